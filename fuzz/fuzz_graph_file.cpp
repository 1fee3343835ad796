// Arbitrary bytes read as a graph file from memory, as the open command reads
// it without its dialog, into a curve graph and a contour graph. Reading may
// only fail with the library's own exceptions, no allocation may exceed what
// the input can account for, and a refused file leaves the graph's own stream
// as it was. A file that was taken is written back and read again. The path
// through a file on disk is the graph-file tests' to cover.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_GraphFile.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "fuzz/FuzzGraphSupport.h"
#include "tests/support/StreamBytes.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {


using fuzzgraph::OwnStream;

QByteArray FileBytes(const TKGraph_Base &aGraph)
{
    return streambytes::Written([&](TKStreamer &S) { WriteGraphFile(aGraph, S); });
}

std::unique_ptr<TKStreamer> Reader(const QByteArray &aBytes)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&Source, true);
}

void Write_Seed(const QString &aDir, const QString &aName, const QByteArray &aBytes)
{
    QFile f(aDir + u'/' + aName);
    if (f.open(QIODevice::WriteOnly))
        f.write(aBytes);
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    for (const TGraphTypes Type : {gt_Cartesian, gt_Polar, gt_Ballon}) {
        TKGraph_Curves G;
        G.Set_GraphType(Type);
        G.Set_InfoStr("Seed");
        TCurveDataGraph *L = G.AddLeftCurve(3, false, "Left");
        TCurveDataGraph *R = G.AddRightCurve(2, true, "Right");
        for (int k = 0; k < 3; ++k)
            L->Point_Add(100.0 * (k + 1), k, 0);
        for (int k = 0; k < 2; ++k)
            R->Point_Add(100.0 * (k + 1), k, 1);
        G.UpdateGraph(TGraphAxisSet{});
        Write_Seed(aDir, QStringLiteral("curves_type%1").arg(int(Type)), FileBytes(G));
    }
    TKGraph_Contour C;
    C.Set_InfoStr("Seed");
    TCurveDataListGraph &L = C.CreateCurves(3, 2, TDataPropRec{dom_Freq, dbl_Rms, 1.0}, false);
    for (int32_t k = 0; k < 2; ++k) {
        for (int32_t i = 0; i < 3; ++i)
            L.Get_Curve(k)->Point_Add(10.0 * (i + 1), i + k, 0);
        L.Get_Curve(k)->Set_yAxisOrgValue(k);
    }
    L.Check_Curves();
    C.UpdateGraph(TGraphAxisSet{});
    Write_Seed(aDir, QStringLiteral("contour"), FileBytes(C));
}

// A graph of that kind that notes whether anything could have changed it: a
// read reaches a graph only through these, the rest of it takes the graph as
// const.
template <typename TBase>
class TNoted : public TBase
{
public:
    void Clear() override
    {
        Touched = true;
        TBase::Clear();
    }
    void StreamReader(TKStreamer &S, bool WithID = true) override
    {
        Touched = true;
        TBase::StreamReader(S, WithID);
    }
    void AfterLoad() override
    {
        Touched = true;
        TBase::AfterLoad();
    }
    using TBase::UpdateGraph;
    void UpdateGraph(TGraphAxisSet AutoRangeSet) override
    {
        Touched = true;
        TBase::UpdateGraph(AutoRangeSet);
    }
    bool Touched = false;
};

// Reads the file into the graph, whose own stream was aBefore; true when it
// was taken.
template <typename TBase>
bool Read_Into(TNoted<TBase> &G, const QByteArray &aBefore, int64_t aBeforeID,
               const QByteArray &aBytes, size_t aInputSize, const char *aKind)
{
    fuzzsupport::gReading = aKind;
    // The layout after a read draws the graph's picture, whatever the input.
    const size_t Picture = 4 * size_t(G.width() + 2) * size_t(G.height() + 2);
    G.Touched = false;
    try {
        fuzzsupport::TAllocWatch Watch(aInputSize, fuzzsupport::cFixedBuffers + Picture);
        auto S = Reader(aBytes);
        ReadGraphFile(G, *S);
    } catch (const EMVException &) {
        // Most files are refused before the graph is reached; writing the
        // graph's stream again would cost more than their reading.
        Require(G.ID() == aBeforeID && G.InfoStr().isEmpty());
        if (G.Touched)
            Require(OwnStream(G) == aBefore);
        return false;
    }
    return true;
}

void Check_WritesBack(TKGraph_Base &G)
{
    const QByteArray Written = FileBytes(G);
    try {
        auto S = Reader(Written);
        ReadGraphFile(G, *S);
    } catch (const EMVException &E) {
        std::fprintf(stderr, "fuzz_graph_file: a written file did not read back: %s\n", E.what());
        std::abort();
    }
}

// One graph of each kind serves every input, as making one costs more than
// most reads: a refused file leaves it as it was, which Read_Into requires,
// and a graph that took a file is made anew. The last one stays: the
// application outlives the inputs.
template <typename TBase>
struct TGraphSlot
{
    TNoted<TBase> *G = nullptr;
    QByteArray Before;
    int64_t BeforeID = 0;

    void Run(const QByteArray &aBytes, size_t aInputSize, const char *aKind)
    {
        if (G == nullptr) {
            G = new TNoted<TBase>;
            Before = OwnStream(*G);
            BeforeID = G->ID();
        }
        if (!Read_Into(*G, Before, BeforeID, aBytes, aInputSize, aKind))
            return;
        Check_WritesBack(*G);
        delete G;
        G = nullptr;
    }
};

TGraphSlot<TKGraph_Curves> gCurves;
TGraphSlot<TKGraph_Contour> gContour;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzgraph::Start(argc, argv, Write_Seeds);
    fuzzgraph::Watch_Allocations("fuzz_graph_file");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    gCurves.Run(Bytes, aSize, "curve graph");
    gContour.Run(Bytes, aSize, "contour graph");
    fuzzsupport::gReading = "";
    return 0;
}
