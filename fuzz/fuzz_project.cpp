// Arbitrary bytes as a venue project file, read as File > Open reads it: the
// principal signature and program-version block, then the content block with
// the 3D view's block, the venue records and the unit. A damaged file may
// only raise the broken-stream, file-version or stream errors; the content it
// is read into changes only when its whole block was read (the envelope
// around it may still fail afterwards, and the filer then restores the open
// project).

#include "MVLib/K_FileVersion.h"
#include "app/Oryx_Filer.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const QString OwnIdent = QStringLiteral("Velmar Tidesoft 000 2.000");

// The 3D view form's block as the view writes it: the form's block holding
// the view control's block (rotation angles and show set).
void ReadViewBlock(TKStreamer &S)
{
    S.ReadBegin(1);
    S.ReadBegin(1);
    T3Vector Angles;
    S.Read3Vector(Angles, 0, 0);
    TOryxShowSet ShowSet;
    ReadShowSet(S, ShowSet);
    S.ReadEnd();
    S.ReadEnd();
}

QByteArray Bytes_Of(const TOryxProjectContent &aContent)
{
    auto S = TKStreamer::Create_Memory();
    Write_ProjectContent(*S, aContent, [](TKStreamer &) {});
    return QByteArray(S->Memory(), S->Size());
}

[[noreturn]] void Fail(const char *aWhat)
{
    std::fprintf(stderr, "unexpected %s\n", aWhat);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    QBuffer Source;
    Source.setData(Bytes);
    Source.open(QIODevice::ReadOnly);
    // Opening allows partial reading.
    auto S = TKStreamer::Create_Memory(&Source, true);
    TOryxProjectContent Content;
    Init_VenueDim(Content.VenueDim);
    Init_Speaker(Content.Speaker);
    const QByteArray Before = Bytes_Of(Content);
    bool ContentRead = false;
    try {
        ReadProjectFile(*S, OwnIdent, OwnIdent,
                        [&Content, &ContentRead](TKStreamer &R, const TFileVersionRec &) {
                            ContentRead = false;
                            Read_ProjectContent(R, Content, ReadViewBlock);
                            ContentRead = true;
                        });
        if (Content.VenueDim.AudienceType != aud_Seated &&
            Content.VenueDim.AudienceType != aud_Standing)
            Fail("audience");
        if (Content.UnitType != ztu_Meter && Content.UnitType != ztu_Feet)
            Fail("unit");
        return 0;
    } catch (const EBrokenStream &) {
    } catch (const EFileVersion &) {
    } catch (const EStreamError &) {
    } catch (const std::exception &E) {
        Fail(E.what());
    }
    if (!ContentRead && Bytes_Of(Content) != Before)
        Fail("change of the content after a failed read");
    if (Content.VenueDim.AudienceType != aud_Seated && Content.VenueDim.AudienceType != aud_Standing)
        Fail("audience");
    return 0;
}
