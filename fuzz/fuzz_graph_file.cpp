// Arbitrary bytes read as a graph file, as the open command reads it without
// its dialog, into a fresh curve graph and a fresh contour graph. Reading may
// only fail with the library's own exceptions, no allocation may exceed what
// the input can account for, and a refused file leaves the graph's own stream
// as it was. A file that was taken is written back and read again.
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

// Reads the file into the graph; true when it was taken.
bool Read_Into(TKGraph_Base &G, const QByteArray &aBytes, size_t aInputSize, const char *aKind)
{
    fuzzsupport::gReading = aKind;
    const QByteArray Before = OwnStream(G);
    // The layout after a read draws the graph's picture, whatever the input.
    const size_t Picture = 4 * size_t(G.width() + 2) * size_t(G.height() + 2);
    try {
        fuzzsupport::TAllocWatch Watch(aInputSize, fuzzsupport::cFixedBuffers + Picture);
        auto S = Reader(aBytes);
        ReadGraphFile(G, *S);
    } catch (const EMVException &) {
        Require(OwnStream(G) == Before);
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
    {
        TKGraph_Curves Curves;
        if (Read_Into(Curves, Bytes, aSize, "curve graph"))
            Check_WritesBack(Curves);
    }
    {
        TKGraph_Contour Contour;
        if (Read_Into(Contour, Bytes, aSize, "contour graph"))
            Check_WritesBack(Contour);
    }
    fuzzsupport::gReading = "";
    return 0;
}
