// Arbitrary bytes read as the stream of a graph with a marker layer: the
// base graph's block, then the layer's markers, processing window and
// annotations. Reading may only fail with the library's own exceptions and no
// allocation of the read may exceed what the input can account for. After
// each successful read the graph is laid out at 250 x 120 and painted into an
// image, written, and read back into a second graph, whose stream must be the
// same but for the graph's identifier.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus (layer blocks of every
// version with each marker kind, annotations and the window) there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"
#include "fuzz/FuzzGraphSupport.h"
#include "tests/support/StreamBytes.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

class TFuzzGraph : public TKGraph_Marker
{
public:
    TFuzzGraph() { Set_ProcWinEnabled(true); }
};

TFuzzGraph *gGraph = nullptr;
TFuzzGraph *gSecond = nullptr;

using fuzzgraph::OwnStream;
using fuzzgraph::WrittenAt;

// --- seeds ---

// A layer block of an older version holding every item of G.
QByteArray OldLayer(int32_t aVersion, const TKGraph_Marker &G, int64_t aStart)
{
    streambytes::TBytes T;
    T.Zeros(int(aStart));
    T.Block(aVersion, [&] {
        T.I32(G.MarkerList().Count());
        for (int32_t i = 0; i < G.MarkerList().Count(); ++i) {
            T.I32(G.Marker(i)->MarkerType());
            T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.Marker(i)->StreamWriter(S); }));
            if (aVersion == 1)
                T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.ProcWin().StreamWriter(S); }));
        }
        if (aVersion >= 2)
            T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.ProcWin().StreamWriter(S); }));
        if (aVersion >= 3) {
            T.I32(G.AnnotList().Count());
            for (int32_t i = 0; i < G.AnnotList().Count(); ++i) {
                T.I32(G.Annot(i)->AnnotType());
                T.Append(
                    WrittenAt(T.B.size(), [&](TKStreamer &S) { G.Annot(i)->StreamWriter(S); }));
            }
        }
        if (aVersion >= 4)
            T.Bool(false).Bool(false);
        if (aVersion >= 5)
            T.Str("Seed style");
    });
    return T.B.mid(aStart);
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    TFuzzGraph G;
    G.xAxis().Set_Range({0, 10});
    G.New_Marker(mt_Line, {2.5, 0});
    G.New_Marker(mt_Cross, {4, 0.5});
    G.New_Marker(mt_LevelLegend, {30, 0});
    G.New_Marker(mt_Projection, {6, -0.5});
    G.Execute_Annot_New(nullptr);
    G.ProcWin().SetAbsc1(1, 2);
    G.ProcWin().SetAbsc2(8, 7);
    const QByteArray base =
        streambytes::Written([&](TKStreamer &S) { G.TKGraph_Base::StreamWriter(S); });
    for (int32_t v = 1; v <= 6; ++v) {
        QFile f(aDir + QString("/layer_v%1").arg(v));
        if (f.open(QIODevice::WriteOnly))
            f.write(base + OldLayer(v, G, base.size()));
    }
    QFile f(aDir + "/layer_written");
    if (f.open(QIODevice::WriteOnly))
        f.write(OwnStream(G));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzgraph::Start(argc, argv, Write_Seeds);
    gGraph = new TFuzzGraph;
    gSecond = new TFuzzGraph;
    fuzzgraph::Watch_Allocations("fuzz_marker_layer");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzzgraph::Run_GraphInput("fuzz_marker_layer", *gGraph, *gSecond, aData, aSize, [] {
        fuzzgraph::Paint(*gGraph, 250, 120, {dxp_Marker, dxp_ProcWin, dxp_Projection, dxp_Annots},
                         [](QPainter &p) { gGraph->Draw_AnnotsExternal(p); });
    });
    return 0;
}
