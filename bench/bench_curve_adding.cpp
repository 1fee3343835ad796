// Curves of 100 points added one by one to a curve graph, as a caller that
// fills a graph does (each curve added, filled and closed, every fourth on the
// right ordinate, the graph updated once at the end), beside opening the
// 8000-curve graph from its file, in turns in one run:
//   add1000_ms, add8000_ms: building the graph of 1000 and of 8000 curves.
//   open8000_ms: opening the file of the 8000-curve graph into a graph.
// Targets: add8000 / open8000 at most 3, add8000 / add1000 at most 12 (the
// adding grows linearly). Run a Release build:
//   build-rel/bench/bench_curve_adding

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_GraphFile.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "bench/BenchSupport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int cPoints = 100;
constexpr int cFewCurves = 1000;
constexpr int cManyCurves = 8000;

std::unique_ptr<TKGraph_Curves> NewGraph()
{
    auto G = std::make_unique<TKGraph_Curves>();
    G->resize(1800, 1000);
    return G;
}

void Fill(TCurveDataGraph &aCD, int aCurve)
{
    aCD.Reset_Add(cPoints, 0);
    for (int i = 0; i < cPoints; ++i) {
        const double x = 20.0 * std::pow(1000.0, double(i) / (cPoints - 1));
        aCD.Point_Add(x, std::sin(i * 0.1 + aCurve * 0.01), 0);
    }
    aCD.Check_Curve();
}

std::unique_ptr<TKGraph_Curves> Build(int aCurves)
{
    auto G = NewGraph();
    for (int c = 0; c < aCurves; ++c) {
        const QString legend = QStringLiteral("curve %1").arg(c);
        TCurveDataGraph *CD = c % 4 == 3 ? G->AddRightCurve(cPoints, false, legend)
                                         : G->AddLeftCurve(cPoints, false, legend);
        Fill(*CD, c);
    }
    G->UpdateGraph({});
    return G;
}

QString SavedManyCurves(const QTemporaryDir &aDir)
{
    const QString name = aDir.filePath(QStringLiteral("curves.grf"));
    const auto G = Build(cManyCurves);
    auto S = TKStreamer::Create_SaveFile(name);
    WriteGraphFile(*G, *S);
    S->Close();
    return name;
}

std::unique_ptr<TKGraph_Curves> Open(const QString &aFilename)
{
    auto G = NewGraph();
    auto S = TKStreamer::Create_OpenFile(aFilename, false);
    ReadGraphFile(*G, *S);
    return G;
}

void BM_CurvesAddedOneByOne(benchmark::State &state)
{
    using TClock = std::chrono::steady_clock;
    const QTemporaryDir dir;
    const QString file = SavedManyCurves(dir);
    TClock::duration tFew{}, tMany{}, tOpen{};
    // Each graph is freed outside the timing.
    const auto timed = [](auto run, TClock::duration &t) {
        const auto t0 = TClock::now();
        auto G = run();
        benchmark::DoNotOptimize(G.get());
        t += TClock::now() - t0;
    };
    for (auto _ : state) {
        timed([&] { return Build(cFewCurves); }, tFew);
        timed([&] { return Open(file); }, tOpen);
        timed([&] { return Build(cManyCurves); }, tMany);
    }
    const double n = double(state.iterations());
    const auto ms = [n](TClock::duration t) {
        return std::chrono::duration<double, std::milli>(t).count() / n;
    };
    state.counters["add1000_ms"] = ms(tFew);
    state.counters["add8000_ms"] = ms(tMany);
    state.counters["open8000_ms"] = ms(tOpen);
    state.counters["add8000_over_open"] = ms(tMany) / ms(tOpen);
    state.counters["add8000_over_add1000"] = ms(tMany) / ms(tFew);
}

} // namespace

BENCHMARK(BM_CurvesAddedOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return benchsupport::Run_PaintingBenchmarks(argc, argv);
}
