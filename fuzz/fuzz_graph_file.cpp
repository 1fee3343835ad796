// Arbitrary bytes read as a graph file into one graph kept for the run: the
// first byte picks the graph's kind (even a curve graph, odd a contour graph),
// the rest is the file. Reading may only fail with the library's own
// exceptions, no allocation may exceed what the input can account for, and a
// refused file leaves the graph's own stream as it was. A file that was taken
// is written back and read again.
//
// ORYX_WRITE_SEEDS=<folder> writes the seed corpus there and exits.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_GraphFile.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/StreamBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {


QApplication *gApp = nullptr;
TKGraph_Base *gCurveGraph = nullptr;
TKGraph_Base *gContourGraph = nullptr;

QByteArray OwnStream(const TKGraph_Base &aGraph)
{
    return streambytes::Written([&](TKStreamer &S) { aGraph.StreamWriter(S); });
}

std::unique_ptr<TKStreamer> Reader(const QByteArray &aBytes)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    return TKStreamer::Create_Memory(&Source, true);
}

void Write_Seeds(const QString &aDir)
{
    QDir().mkpath(aDir);
    const TGraphTypes Types[] = {gt_Cartesian, gt_Polar, gt_Contour, gt_Ballon};
    for (const TGraphTypes Type : Types) {
        TKGraph_Base G;
        G.Set_GraphType(Type);
        G.Set_InfoStr("Seed");
        G.xAxis().Set_Range({20, 20000});
        QFile f(aDir + QStringLiteral("/graph_type%1").arg(int(Type)));
        if (f.open(QIODevice::WriteOnly))
            f.write(QByteArray(1, char(Type == gt_Contour)) +
                    streambytes::Written([&](TKStreamer &S) { WriteGraphFile(G, S); }));
    }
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
    gCurveGraph = new TKGraph_Base;
    gContourGraph = new TKGraph_Base;
    gContourGraph->Set_GraphType(gt_Contour);
    if (!fuzzsupport::Install_AllocWatch("fuzz_graph_file"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize == 0)
        return 0;
    TKGraph_Base &G = (aData[0] & 1) ? *gContourGraph : *gCurveGraph;
    const QByteArray Bytes(reinterpret_cast<const char *>(aData + 1), qsizetype(aSize - 1));
    const QByteArray Before = OwnStream(G);
    try {
        fuzzsupport::TAllocWatch Watch(aSize);
        auto S = Reader(Bytes);
        ReadGraphFile(G, *S);
    } catch (const EMVException &) {
        if (OwnStream(G) != Before) {
            std::fprintf(stderr, "fuzz_graph_file: a refused file changed the graph\n");
            std::abort();
        }
        return 0;
    }
    const QByteArray Written = streambytes::Written([&](TKStreamer &S) { WriteGraphFile(G, S); });
    try {
        auto S = Reader(Written);
        ReadGraphFile(G, *S);
    } catch (const EMVException &E) {
        std::fprintf(stderr, "fuzz_graph_file: a written file did not read back: %s\n", E.what());
        std::abort();
    }
    return 0;
}
