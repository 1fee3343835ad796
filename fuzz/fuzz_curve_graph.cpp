// Arbitrary bytes read as the stream of a curve graph: the base graph's
// block, the marker layer's, then the curve graph's block of any version
// (symbols, the value-axis pair, both curve families, the outline). Reading
// may only fail with the library's own exceptions and no allocation of the
// read may exceed what the input can account for. After each successful
// read the graph runs AfterLoad, is laid out at 250 x 120 and painted into an
// image, written, and read back into a second graph, whose stream must be the
// same but for the graph's identifier. Both graphs are fresh for each input.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus (curve-graph blocks of
// every version with real and complex curves on both sides) there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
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
#include <functional>
#include <memory>

namespace {

// The stream's own buffers and a rich-text document's fixed share.
constexpr size_t cFixedBuffers = 256 * 1024;

QApplication *gApp = nullptr;

QByteArray Written(const TKGraph_Base &G)
{
    return streambytes::Written([&](TKStreamer &S) { G.StreamWriter(S); });
}

bool Read(TKGraph_Base &G, const QByteArray &aBytes)
{
    QBuffer source;
    source.setData(aBytes);
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    G.Clear();
    try {
        G.StreamReader(*S, true);
    } catch (const EMVException &) {
        return false;
    }
    return true;
}

// --- seeds ---

QByteArray WrittenAt(int64_t aOffset, const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteDummyBytes(int32_t(aOffset));
    aWrite(*S);
    return streambytes::BytesOf(*S).mid(aOffset);
}

// The curve graph's block of a version holding G's axes and curves.
QByteArray CurveBlock(int32_t aVersion, const TKGraph_Curves &G, int64_t aStart)
{
    streambytes::TBytes T;
    T.Zeros(int(aStart));
    T.Block(aVersion, [&] {
        T.I32(1);
        T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.zAxis().StreamWriter(S); }));
        T.Append(
            WrittenAt(T.B.size(), [&](TKStreamer &S) { G.zAxis().StreamWriter_CurveData(S); }));
        if (aVersion >= 2)
            T.I32(go_Bars);
    });
    return T.B.mid(aStart);
}

void Fill(TCurveDataGraph &CD, bool aComplex, double aScale)
{
    CD.Reset_Add(6, aComplex ? 1 : 0);
    for (int i = 0; i < 6; ++i)
        CD.Point_Add(i, Complex{aScale * i, aComplex ? -i : 0.0});
    CD.Check_Curve();
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    TKGraph_Curves G;
    G.Set_xRange({0, 5});
    Fill(*G.AddLeftCurve(6, false, "left real"), false, 1);
    Fill(*G.AddLeftCurve(6, true, "left complex"), true, 2);
    Fill(*G.AddRightCurve(6, false, "right real"), false, 3);
    Fill(*G.AddRightCurve(6, true, "right complex"), true, 4);
    G.Set_zRBodeType(btAmplPhase);
    G.New_Marker(mt_Line, {2.5, 0});
    const QByteArray head =
        streambytes::Written([&](TKStreamer &S) { G.TKGraph_Marker::StreamWriter(S); });
    for (int32_t v = 1; v <= 3; ++v) {
        QFile f(aDir + QString("/curves_v%1").arg(v));
        if (f.open(QIODevice::WriteOnly))
            f.write(head + CurveBlock(v, G, head.size()));
    }
    QFile f(aDir + "/curves_written");
    if (f.open(QIODevice::WriteOnly))
        f.write(Written(G));
    TKGraph_Curves polar;
    polar.Set_GraphType(gt_Polar);
    polar.Initialize();
    Fill(*polar.AddLeftCurve(6, true, "polar"), true, 1);
    polar.Set_zLBodeType(btLevelPhase);
    QFile p(aDir + "/curves_polar");
    if (p.open(QIODevice::WriteOnly))
        p.write(Written(polar));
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
    if (!fuzzsupport::Install_AllocWatch("fuzz_curve_graph"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    // Fresh graphs: an older block leaves fields as the graph had them.
    auto graph = std::make_unique<TKGraph_Curves>();
    auto second = std::make_unique<TKGraph_Curves>();
    {
        fuzzsupport::TAllocWatch watch(aSize, cFixedBuffers);
        if (!Read(*graph, bytes))
            return 0;
    }
    try {
        graph->AfterLoad();
        graph->resize(250, 120);
        graph->SizeAll();
        QImage image(250, 120, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&image);
        TGraphDoExtPaintSet items;
        for (TGraphDoExtPaintTypes t : {dxp_Marker, dxp_ProcWin, dxp_Annots, dxp_DrawLegends})
            items.include(t);
        graph->ExternalPaint(p, nullptr, items, {cxp_Bitmap});
    } catch (const EMVException &) {
        // Lengths of a damaged style beyond the pixel range are the library's errors.
    }
    const QByteArray first = Written(*graph);
    if (!Read(*second, first)) {
        std::fprintf(stderr, "fuzz_curve_graph: a written graph does not read back\n");
        std::abort();
    }
    // The registry gives the second graph an identifier of its own.
    const qsizetype afterID = 20;
    if (Written(*second).mid(afterID) != first.mid(afterID)) {
        std::fprintf(stderr, "fuzz_curve_graph: a graph read back writes other bytes\n");
        std::abort();
    }
    return 0;
}
