// Arbitrary bytes read as the "MVLib Curves" payload of the clipboard or of a
// drop, and pasted without asking into an empty and into a non-empty curve
// graph. Reading and pasting may only fail with the library's own
// exceptions, never seek outside the data nor allocate beyond what the input
// can account for; a refused payload changes neither graph.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "fuzz/FuzzGraphSupport.h"
#include "tests/support/StreamBytes.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

TKGraph_Curves *gEmpty = nullptr;
TKGraph_Curves *gFilled = nullptr;

using fuzzgraph::OwnStream;

void Add_Curve(TKGraph_Curves &G, bool aLeft, bool aComplex)
{
    TCurveDataGraph *CD =
        aLeft ? G.AddLeftCurve(4, aComplex, "Left") : G.AddRightCurve(4, aComplex, "Right");
    for (int k = 0; k < 4; ++k)
        CD->Point_Add(100.0 * (k + 1), 1.0 + k, 0.5);
    CD->Check_Curve();
}

std::vector<TCurveDataGraph *> All_Curves(const TKGraph_Curves &G)
{
    std::vector<TCurveDataGraph *> All;
    for (TCurveDataListGraph *L : {G.zLCurveDataList(), G.zRCurveDataList()})
        for (int32_t i = 0; i < L->Get_NumCurves(); ++i)
            All.push_back(L->Get_Curve(i));
    return All;
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    const struct
    {
        const char *Name;
        int Left, Right;
        bool Cut;
    } Seeds[] = {{"left_one", 1, 0, false},
                 {"both_sides", 2, 1, false},
                 {"right_cut", 0, 2, true},
                 {"no_curves", 0, 0, false}};
    for (const auto &Seed : Seeds) {
        TKGraph_Curves G;
        for (int i = 0; i < Seed.Left; ++i)
            Add_Curve(G, true, i % 2 == 1);
        for (int i = 0; i < Seed.Right; ++i)
            Add_Curve(G, false, i % 2 == 0);
        TClipCurvesCopy Copy;
        Copy.Setup_CopyOperation(&G, Seed.Cut);
        for (TCurveDataGraph *CD : All_Curves(G))
            Copy.Add_ExternalCurve(CD);
        Copy.CDsToCurveStream(G);
        QFile f(aDir + u'/' + QString::fromLatin1(Seed.Name));
        if (f.open(QIODevice::WriteOnly))
            f.write(Copy.Get_CurvesStream());
    }
}

void Paste_Into(TKGraph_Curves &G, const QByteArray &aPayload, size_t aSize, const char *aKind)
{
    fuzzsupport::gReading = aKind;
    const QByteArray Before = OwnStream(G);
    try {
        fuzzsupport::TAllocWatch Watch(aSize);
        TClipCurvesPaste List;
        List.Set_CurvesStream(aPayload);
        List.CurveStreamToCDs(G);
        PasteCurves(&G, false, &List, gar_DontCare);
        Require(List.Get_NumCurves() == 0);
    } catch (const EMVException &) {
        Require(OwnStream(G) == Before);
    }
}

// Pasted curves go again, so that the graphs stay as they started.
void Reset_Graphs()
{
    for (TCurveDataGraph *CD : All_Curves(*gEmpty))
        gEmpty->Delete_Curve(CD, true);
    const std::vector<TCurveDataGraph *> Filled = All_Curves(*gFilled);
    for (size_t i = 2; i < Filled.size(); ++i)
        gFilled->Delete_Curve(Filled[i], true);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzgraph::Start(argc, argv, Write_Seeds);
    gEmpty = new TKGraph_Curves;
    gFilled = new TKGraph_Curves;
    Add_Curve(*gFilled, true, false);
    Add_Curve(*gFilled, false, true);
    fuzzgraph::Watch_Allocations("fuzz_curve_paste");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Payload(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    Paste_Into(*gEmpty, Payload, aSize, "empty graph");
    Paste_Into(*gFilled, Payload, aSize, "graph with curves");
    fuzzsupport::gReading = "";
    Reset_Graphs();
    return 0;
}
