// Arbitrary bytes read as the picture window's stream block: the saved file
// format, the folder of the last picture, the picture style and its name, in
// whatever block version the header claims. Reading may only fail with the
// library's own exceptions, and no allocation of the read may exceed what the
// input can account for. A block that was read is written again, read into a
// second window, and must write the same bytes; its formats must lie within
// their enumerations.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus (blocks of version 1 and
// 2) there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphforms/XG_Picture_Form.h"
#include "fuzz/FuzzGraphSupport.h"
#include "tests/support/StreamBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

TForm_Picture *gWindow = nullptr;
TForm_Picture *gSecond = nullptr;

QByteArray Written(const TForm_Picture &aWindow)
{
    return streambytes::Written([&](TKStreamer &S) { aWindow.StreamWriter(S); });
}

bool Read(TForm_Picture &aWindow, const QByteArray &aBytes)
{
    QBuffer source;
    source.setData(aBytes);
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    try {
        aWindow.StreamReader(*S);
    } catch (const EMVException &) {
        return false;
    }
    return true;
}

void Write_Seed(const QString &aFile, const QByteArray &aBytes)
{
    QFile f(aFile);
    if (f.open(QIODevice::WriteOnly))
        f.write(aBytes);
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    TForm_Picture window(nullptr);
    Write_Seed(aDir + "/window_v2", Written(window));
    TGraphStyle_Picture style("Stored");
    style.Init_Base();
    style.FPic.GraphWidth = 120;
    style.FPic.DoItems = {dxp_DrawLegends, dxp_Marker};
    style.FPic.CopyFormat = cpf_PNG;
    Write_Seed(aDir + "/window_v1", streambytes::Written([&](TKStreamer &S) {
                   S.WriteBegin(1);
                   S.WriteInt(spf_BMP);
                   S.WriteInt(0);
                   S.WriteString("/home/user/pictures/");
                   style.StreamWriter(S);
                   S.WriteEnd();
               }));
}

bool Formats_InRange(const TForm_Picture &aWindow)
{
    const TGraphCopyPicRec &P = aWindow.StyleManager_Get_StylePic().FPic;
    return Enum_InRange<TSavePicFormatTypes>(aWindow.SavePicFormatType()) &&
           Enum_InRange<TCopyPicFormatTypes>(P.CopyFormat) &&
           Enum_InRange<TPixelFormat>(P.Bmp_PixelFormat) &&
           Enum_InRange<TGraphSizingModeTypes>(P.SizingMode);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The window reads and writes the program's settings: keep them apart.
    qputenv("XDG_CONFIG_HOME", (QDir::tempPath() + "/fuzz_picture_form_config").toUtf8());
    fuzzgraph::Start(argc, argv, Write_Seeds);
    gWindow = new TForm_Picture(nullptr);
    gSecond = new TForm_Picture(nullptr);
    fuzzgraph::Watch_Allocations("fuzz_picture_form");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    bool read = false;
    {
        fuzzsupport::TAllocWatch watch(aSize, fuzzgraph::cGraphBuffers);
        read = Read(*gWindow, bytes);
    }
    if (!read)
        return 0;
    if (!Formats_InRange(*gWindow)) {
        std::fprintf(stderr, "fuzz_picture_form: a format outside its enumeration was taken\n");
        std::abort();
    }
    const QByteArray written = Written(*gWindow);
    if (!Read(*gSecond, written) || Written(*gSecond) != written) {
        std::fprintf(stderr, "fuzz_picture_form: a written block does not read back the same\n");
        std::abort();
    }
    return 0;
}
