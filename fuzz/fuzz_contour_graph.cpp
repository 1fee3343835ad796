// Arbitrary bytes read as the stream of a contour graph: the base graph's
// block, the marker layer's, then the contour block with its family, colour
// maps and user block. Reading may only fail with the library's own
// exceptions and no allocation of the read may exceed what the input can
// account for. After each successful read the graph is loaded, laid out at
// 260 x 160 with its level legend and painted, written, and read back into a
// second graph, whose stream must be the same but for the graph's identifier.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus (contour blocks of every
// version 1 .. 14, with and without a user block) there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "fuzz/FuzzGraphSupport.h"
#include "tests/support/ContourGraphBytes.h"
#include "tests/support/StreamBytes.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

TKGraph_Contour *gGraph = nullptr;
TKGraph_Contour *gSecond = nullptr;

using fuzzgraph::OwnStream;

// A small family: z = x + y on 6 points and 4 curves.
void Fill_Seed(TKGraph_Contour &G)
{
    TCurveDataListGraph &L = G.CreateCurves(6, 4, TDataPropRec{dom_Freq, dbl_Rms, 1.0}, false);
    for (int32_t k = 0; k < 4; ++k) {
        TCurveDataGraph *C = L.Get_Curve(k);
        for (int32_t i = 0; i < 6; ++i)
            C->Point_Add(20.0 * i, 20.0 * i + 30.0 * k, 0);
        C->Set_yAxisOrgValue(30.0 * k);
    }
    L.Check_Curves();
    G.Set_xRange({0, 100});
    G.Set_yRange({0, 90});
    G.Set_zRange({0, 200});
    G.Set_zStep({20, 0, gsl_None, gsl_None, rmt_Auto});
    G.New_Marker(mt_LevelLegend, {100, 0});
    G.New_Marker(mt_Cross, {40, 45});
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    TKGraph_Contour G;
    Fill_Seed(G);
    for (int32_t v = 1; v <= 14; ++v)
        for (const bool user : {false, true}) {
            if (user && v < 8)
                continue; // older blocks hold no user block
            contourbytes::TOldFields F;
            F.Outlines = 1;
            F.OutlinesOnly = v % 2 ? 1 : -1;
            F.WithUser = user;
            QFile f(aDir + QString("/contour_v%1%2").arg(v).arg(user ? "_user" : ""));
            if (f.open(QIODevice::WriteOnly))
                f.write(contourbytes::OldGraph(G, v, F));
        }
    G.Alloc_UserParam("Host block", 7)[3] = 9;
    QFile f(aDir + "/contour_written_user");
    if (f.open(QIODevice::WriteOnly))
        f.write(OwnStream(G));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzgraph::Start(argc, argv, Write_Seeds);
    gGraph = new TKGraph_Contour;
    gSecond = new TKGraph_Contour;
    fuzzgraph::Watch_Allocations("fuzz_contour_graph");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    fuzzgraph::Run_GraphInput("fuzz_contour_graph", *gGraph, *gSecond, aData, aSize, [] {
        gGraph->Set_ShowContourLevelLegend(true);
        fuzzgraph::Paint(*gGraph, 260, 160, {dxp_Marker, dxp_ProcWin, dxp_Projection, dxp_Annots});
    });
    return 0;
}
