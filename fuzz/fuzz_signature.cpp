// Arbitrary bytes as the head of a project file: the quick check whether the
// file is this program's, the whole-file reader with a content reader that
// takes a few fields, and the bare signature readers. A damaged head may only
// raise the broken-stream error, a foreign one the file-version error.

#include "MVLib/K_FileVersion.h"

#include <QBuffer>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const QString OwnIdent = QStringLiteral("Velmar Tidesoft 000 2.000");

std::unique_ptr<TKStreamer> Reader(const QByteArray &aBytes, bool aAllowPartialReading)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&Source, aAllowPartialReading);
}

[[noreturn]] void Fail(const char *aWhere, const char *aWhat)
{
    std::fprintf(stderr, "%s: unexpected %s\n", aWhere, aWhat);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    {
        auto S = Reader(Bytes, false);
        QString Reason;
        try {
            const TFileMatchTypes Match = StreamMatchesApplication(*S, OwnIdent, OwnIdent, Reason);
            if ((Match == fmt_Matches) != Reason.isEmpty())
                Fail("check", "reason");
        } catch (const EBrokenStream &) {
        } catch (const std::exception &E) {
            Fail("check", E.what());
        }
    }
    for (bool Partial : {false, true}) {
        auto S = Reader(Bytes, Partial);
        try {
            ReadProjectFile(*S, OwnIdent, OwnIdent, [](TKStreamer &R, const TFileVersionRec &) {
                int32_t Value = 0;
                R.ReadInt(Value, 0, 0);
                TFontStyleSet Styles;
                ReadFontStyleSet(R, Styles);
                R.ReadString(0, 0, 0);
            });
        } catch (const EBrokenStream &) {
        } catch (const EFileVersion &) {
        } catch (const std::exception &E) {
            Fail("reader", E.what());
        }
    }
    {
        auto S = Reader(Bytes, false);
        S->ReadPrincipalFileVersion(true);
        S->ReadFileVersion(OwnIdent, false);
        S->ReadFileVersion(QStringLiteral("Morvik Graph 000 1.000"), true);
        QString Value;
        S->ReadSignatureStr(Value, 1000);
    }
    return 0;
}
