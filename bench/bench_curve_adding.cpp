// Curves of 100 points added one by one to a curve graph, as a caller that
// fills a graph does (each curve added, filled and closed, every fourth on the
// right ordinate, the graph updated once at the end), beside opening the
// 8000-curve graph from its file, in turns in one run:
//   add1000_ms, add8000_ms: building the graph of 1000 and of 8000 curves.
//   open8000_ms: opening the file of the 8000-curve graph into a graph.
// Targets: add8000 / open8000 at most 3, add8000 / add1000 at most 12 (the
// adding grows linearly).
//
// Three paths whose work per curve must not grow with the curves held, each
// in turns in the same run:
//   first1000_ms, first8000_ms: the graphs built with every curve put first
//   (AsFirst), beside add8000_ms of the plain adds. Targets: first8000 /
//   add8000 at most 3, first8000 / first1000 at most 12.
//   delete4000_ms, delete16000_ms: every curve of a graph of 4000 and of
//   16000 deleted one by one in the order it was added, the update suppressed
//   and the graph updated once at the end. Target: delete16000 / delete4000
//   at most 6.
//   getparam2000_ms, getparam16000_ms: the OK of the legends dialog
//   (GetParam) on a graph of 2000 and of 16000 curves with a legend list,
//   names shown, both dialogs filled beforehand. Target: getparam16000 /
//   getparam2000 at most 12.
// Run a Release build:
//   build-rel/bench/bench_curve_adding

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_GraphFile.h"
#include "MVLib/graphforms/XG_Curves_Legends_Form.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "bench/BenchSupport.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int cPoints = 100;
constexpr int cFewCurves = 1000;
constexpr int cManyCurves = 8000;
constexpr int cFewDeletes = 4000;
constexpr int cManyDeletes = 16000;
constexpr int cFewRows = 2000;
constexpr int cManyRows = 16000;

using TClock = std::chrono::steady_clock;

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

// aAdded, when given, receives the curves in the order they were added.
std::unique_ptr<TKGraph_Curves> Build(int aCurves, bool aAsFirst = false,
                                      std::vector<TCurveDataGraph *> *aAdded = nullptr)
{
    auto G = NewGraph();
    for (int c = 0; c < aCurves; ++c) {
        const QString legend = QStringLiteral("curve %1").arg(c);
        TCurveDataGraph *CD = c % 4 == 3 ? G->AddRightCurve(cPoints, false, legend, aAsFirst)
                                         : G->AddLeftCurve(cPoints, false, legend, aAsFirst);
        Fill(*CD, c);
        if (aAdded)
            aAdded->push_back(CD);
    }
    G->UpdateGraph({});
    return G;
}

// Runs aRun with the clock going and adds its time to t; what it returns is
// freed outside the timing.
template <typename TRun>
void Timed(TRun aRun, TClock::duration &t)
{
    const auto t0 = TClock::now();
    auto kept = aRun();
    benchmark::DoNotOptimize(kept.get());
    t += TClock::now() - t0;
}

double Ms(TClock::duration t, const benchmark::State &state)
{
    return std::chrono::duration<double, std::milli>(t).count() / double(state.iterations());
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
    const QTemporaryDir dir;
    const QString file = SavedManyCurves(dir);
    TClock::duration tFew{}, tMany{}, tOpen{};
    for (auto _ : state) {
        Timed([&] { return Build(cFewCurves); }, tFew);
        Timed([&] { return Open(file); }, tOpen);
        Timed([&] { return Build(cManyCurves); }, tMany);
    }
    const auto ms = [&](TClock::duration t) { return Ms(t, state); };
    state.counters["add1000_ms"] = ms(tFew);
    state.counters["add8000_ms"] = ms(tMany);
    state.counters["open8000_ms"] = ms(tOpen);
    state.counters["add8000_over_open"] = ms(tMany) / ms(tOpen);
    state.counters["add8000_over_add1000"] = ms(tMany) / ms(tFew);
}

void BM_CurvesAddedFirst(benchmark::State &state)
{
    TClock::duration tFew{}, tMany{}, tPlain{};
    for (auto _ : state) {
        Timed([&] { return Build(cFewCurves, true); }, tFew);
        Timed([&] { return Build(cManyCurves); }, tPlain);
        Timed([&] { return Build(cManyCurves, true); }, tMany);
    }
    const auto ms = [&](TClock::duration t) { return Ms(t, state); };
    state.counters["first1000_ms"] = ms(tFew);
    state.counters["first8000_ms"] = ms(tMany);
    state.counters["add8000_ms"] = ms(tPlain);
    state.counters["first8000_over_add8000"] = ms(tMany) / ms(tPlain);
    state.counters["first8000_over_first1000"] = ms(tMany) / ms(tFew);
}

// Deletes every curve of a graph of aCurves built beforehand.
TClock::duration DeleteAll(int aCurves)
{
    std::vector<TCurveDataGraph *> added;
    auto G = Build(aCurves, false, &added);
    TClock::duration t{};
    Timed(
        [&] {
            for (TCurveDataGraph *CD : added)
                G->Delete_Curve(CD, true);
            G->UpdateGraph({});
            return std::make_unique<int>(G->zLCurveDataList()->Get_NumCurves());
        },
        t);
    return t;
}

void BM_CurvesDeletedOneByOne(benchmark::State &state)
{
    TClock::duration tFew{}, tMany{};
    for (auto _ : state) {
        tFew += DeleteAll(cFewDeletes);
        tMany += DeleteAll(cManyDeletes);
    }
    const auto ms = [&](TClock::duration t) { return Ms(t, state); };
    state.counters["delete4000_ms"] = ms(tFew);
    state.counters["delete16000_ms"] = ms(tMany);
    state.counters["delete16000_over_delete4000"] = ms(tMany) / ms(tFew);
}

// A graph of aCurves with a legend list, names shown, and its legends
// dialog filled.
struct TLegendsDialog
{
    explicit TLegendsDialog(int aCurves) : G(Build(aCurves))
    {
        G->Set_ShowFormulaNames(true);
        G->Set_LegendListbox(&Legends);
        Legends.UpdateLegends();
        Form = std::make_unique<TForm_CurveLegends>(nullptr, glt_Curve, G.get());
        Form->SetParam();
    }
    ~TLegendsDialog()
    {
        Form.reset();
        G->Set_LegendListbox(nullptr);
    }

    std::unique_ptr<TKGraph_Curves> G;
    TKGListbox Legends;
    std::unique_ptr<TForm_CurveLegends> Form;
};

void BM_CurveLegendsGetParam(benchmark::State &state)
{
    // Both dialogs are made beforehand, so that the OKs in turns find the
    // memory as the other left it, not grown or given back by making a graph.
    TLegendsDialog few(cFewRows), many(cManyRows);
    const auto ok = [](TLegendsDialog &aDialog) {
        return [&aDialog] {
            aDialog.Form->GetParam();
            return std::make_unique<int>(aDialog.Form->RowCount());
        };
    };
    TClock::duration tFew{}, tMany{};
    for (auto _ : state) {
        Timed(ok(few), tFew);
        Timed(ok(many), tMany);
    }
    const auto ms = [&](TClock::duration t) { return Ms(t, state); };
    state.counters["getparam2000_ms"] = ms(tFew);
    state.counters["getparam16000_ms"] = ms(tMany);
    state.counters["getparam16000_over_getparam2000"] = ms(tMany) / ms(tFew);
}

} // namespace

BENCHMARK(BM_CurvesAddedOneByOne)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurvesAddedFirst)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CurvesDeletedOneByOne)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CurveLegendsGetParam)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char **argv)
{
    return benchsupport::Run_PaintingBenchmarks(argc, argv);
}
