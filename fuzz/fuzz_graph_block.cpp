// Arbitrary bytes read into one graph kept for the run: the first byte picks
// the block (0 the graph block with its identifier, 1 without it, 2 the
// graph-properties block), the rest is the stream. Reading may only fail with
// the library's own exceptions and no allocation of the read may exceed what
// the input can account for; after each successful read the graph is laid out
// at 250 x 120 and painted into an image.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus (blocks of every version)
// there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/StreamBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

QApplication *gApp = nullptr;
TKGraph_Base *gGraph = nullptr;

// --- seeds ---

QByteArray WrittenAt(int64_t aOffset, const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteDummyBytes(int32_t(aOffset));
    aWrite(*S);
    return streambytes::BytesOf(*S).mid(aOffset);
}

QByteArray OldBlock(int32_t aVersion, const TKGraph_Base &G)
{
    streambytes::TBytes T;
    T.Block(aVersion, [&] {
        if (aVersion >= 1)
            T.I64(G.ID());
        if (aVersion <= 1)
            T.Zeros(4);
        if (aVersion >= 2)
            T.I32(gsz_AspectRatio);
        if (aVersion >= 1) {
            T.F64(0.5).Str("Seed");
            T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.xAxis().StreamWriter(S); }));
        }
        if (aVersion >= 3)
            T.Append(
                WrittenAt(T.B.size(), [&](TKStreamer &S) { G.StyleLayout().StreamWriter(S); }));
        if (aVersion >= 4)
            T.I32(gt_Polar);
    });
    return T.B;
}

void Write_Seed(const QString &aDir, const QString &aName, char aKind, const QByteArray &aBytes)
{
    QFile f(aDir + "/" + aName);
    if (f.open(QIODevice::WriteOnly))
        f.write(QByteArray(1, aKind) + aBytes);
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    TKGraph_Base G;
    G.Set_InfoStr("Seed");
    G.xAxis().Set_Range({20, 20000});
    for (int32_t v = 0; v <= 3; ++v)
        Write_Seed(aDir, QString("graph_v%1").arg(v), 0, OldBlock(v, G));
    G.Set_GraphType(gt_Contour);
    const QByteArray current = streambytes::Written([&](TKStreamer &S) { G.StreamWriter(S); });
    Write_Seed(aDir, "graph_v4", 0, current);
    Write_Seed(aDir, "graph_v4_noid", 1, current);
    streambytes::TBytes newer;
    newer.Block(5, [&] {
        newer.Append(current.mid(12, current.size() - 16));
        newer.I32(7);
    });
    Write_Seed(aDir, "graph_v5", 0, newer.B);
    Write_Seed(aDir, "properties_v1", 2,
               streambytes::Written([&](TKStreamer &S) { G.StreamWriter_GraphProperties(S); }));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    gApp = new QApplication(*argc, *argv);
    GraphUnits_Startup();
    if (const QByteArray dir = qgetenv("ORYX_WRITE_SEEDS"); !dir.isEmpty()) {
        Write_Seeds(QString::fromLocal8Bit(dir));
        std::exit(0);
    }
    gGraph = new TKGraph_Base;
    if (!fuzzsupport::Install_AllocWatch("fuzz_graph_block"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize == 0 || aData[0] > 2)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(aData + 1), qsizetype(aSize - 1));
    QBuffer source;
    source.setData(bytes);
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    try {
        fuzzsupport::TAllocWatch watch(aSize);
        if (aData[0] == 2)
            gGraph->StreamReader_GraphProperties(*S);
        else
            gGraph->StreamReader(*S, aData[0] == 0);
    } catch (const EMVException &) {
        return 0;
    }
    try {
        gGraph->AfterLoad();
        gGraph->resize(250, 120);
        gGraph->SizeAll();
        QImage image(250, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        gGraph->ExternalPaint(p, nullptr, {}, {cxp_Bitmap});
    } catch (const EMVException &) {
        // Lengths of a damaged style beyond the pixel range are the library's errors.
    }
    return 0;
}
