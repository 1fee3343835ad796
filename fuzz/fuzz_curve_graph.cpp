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
#include "fuzz/FuzzGraphSupport.h"
#include "tests/support/StreamBytes.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {


using fuzzgraph::OwnStream;
using fuzzgraph::WrittenAt;

// --- seeds ---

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
        f.write(OwnStream(G));
    TKGraph_Curves polar;
    polar.Set_GraphType(gt_Polar);
    polar.Initialize();
    Fill(*polar.AddLeftCurve(6, true, "polar"), true, 1);
    polar.Set_zLBodeType(btLevelPhase);
    QFile p(aDir + "/curves_polar");
    if (p.open(QIODevice::WriteOnly))
        p.write(OwnStream(polar));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzgraph::Start(argc, argv, Write_Seeds);
    fuzzgraph::Watch_Allocations("fuzz_curve_graph");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    // Fresh graphs: an older block leaves fields as the graph had them.
    auto graph = std::make_unique<TKGraph_Curves>();
    auto second = std::make_unique<TKGraph_Curves>();
    fuzzgraph::Run_GraphInput("fuzz_curve_graph", *graph, *second, aData, aSize, [&] {
        fuzzgraph::Paint(*graph, 250, 120, {dxp_Marker, dxp_ProcWin, dxp_Annots, dxp_DrawLegends});
    });
    return 0;
}
