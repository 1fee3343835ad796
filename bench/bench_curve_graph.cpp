// A curve graph laid out and redrawn into an 1800 x 1000 image, as a resize
// and a repaint do (the curves mapped to their draw items, then painted), in
// turns in the same run beside QCustomPlot replotting the same data with its
// adaptive sampling into an image of the same size (its axes, grid and
// margins switched off, so that both draw the curves alone):
//   BM_CurveGraph_OneMillion: one real curve of 1,000,000 points.
//   BM_CurveGraph_TenCurves: ten real curves of 100,000 points each.
// Target: a ratio of at most 1.0 in both. The ratio counter is our time over
// the other's. Run a Release build:
//   build-rel/bench/bench_curve_graph

#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "bench/BenchSupport.h"
#include "bench/OtherPlotSupport.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int cWidth = 1800;
constexpr int cHeight = 1000;
constexpr TMinMaxRec cXRange{0, 100};
constexpr TMinMaxRec cZRange{-1.5, 1.5};

struct TData
{
    std::vector<double> x;
    std::vector<std::vector<double>> z;
};

// Noisy sines over the whole x range, each curve shifted a little.
TData MakeData(int aCurves, int aPoints)
{
    TData d;
    std::mt19937_64 gen(20261216);
    std::normal_distribution<double> noise(0, 0.2);
    d.x.resize(std::size_t(aPoints));
    for (int i = 0; i < aPoints; ++i)
        d.x[std::size_t(i)] = cXRange.min + (cXRange.max - cXRange.min) * i / (aPoints - 1);
    d.z.resize(std::size_t(aCurves));
    for (int c = 0; c < aCurves; ++c) {
        auto &z = d.z[std::size_t(c)];
        z.resize(std::size_t(aPoints));
        for (int i = 0; i < aPoints; ++i)
            z[std::size_t(i)] = std::sin(d.x[std::size_t(i)] / 4 + c * 0.3) + noise(gen);
    }
    return d;
}

std::unique_ptr<TKGraph_Curves> MakeGraph(const TData &d)
{
    auto G = std::make_unique<TKGraph_Curves>();
    G->StyleLayout().FGrid.SizingType = gsz_Window;
    G->StyleLayout().FCurves.LineWidth = 1;
    G->resize(cWidth, cHeight);
    G->Set_xRange(cXRange);
    const int n = int(d.x.size());
    for (const auto &z : d.z) {
        TCurveDataGraph *CD = G->AddLeftCurve(n, false, QStringLiteral("curve"));
        CD->Reset_Add(n, 0);
        for (int i = 0; i < n; ++i)
            CD->Point_Add(d.x[std::size_t(i)], z[std::size_t(i)], 0);
        CD->Check_Curve();
    }
    G->Set_zLRange(cZRange);
    G->SizeAll();
    return G;
}

void Setup_OtherPlot(QCustomPlot &aPlot, const TData &d)
{
    benchsupport::Strip_OtherPlot(aPlot, cWidth, cHeight);
    aPlot.setNotAntialiasedElements(QCP::aeAll);
    const QVector<double> x(d.x.begin(), d.x.end());
    for (const auto &z : d.z) {
        QCPGraph *graph = aPlot.addGraph();
        graph->setAdaptiveSampling(true);
        graph->setPen(QPen(Qt::blue, 1));
        graph->setData(x, QVector<double>(z.begin(), z.end()), true);
    }
    aPlot.xAxis->setRange(cXRange.min, cXRange.max);
    aPlot.yAxis->setRange(cZRange.min, cZRange.max);
}

void Run(benchmark::State &state, int aCurves, int aPoints)
{
    const TData d = MakeData(aCurves, aPoints);
    auto G = MakeGraph(d);
    QCustomPlot plot;
    Setup_OtherPlot(plot, d);
    QImage ours(cWidth, cHeight, QImage::Format_ARGB32_Premultiplied);
    QImage other(cWidth, cHeight, QImage::Format_ARGB32_Premultiplied);
    benchsupport::Paired(
        state,
        [&] {
            G->SizeData();
            ours.fill(Qt::white);
            QPainter p(&ours);
            G->DrawCurveList().Paint(p, G->DrawNonBold(), G->HasSelectedCurves(false), false);
        },
        [&] {
            other.fill(Qt::white);
            QCPPainter p(&other);
            plot.toPainter(&p, cWidth, cHeight);
        });
    int points = 0;
    for (int32_t i = 0; i < G->DrawCurveList().Count(); ++i)
        points += G->DrawCurveList().Items(i)->Count();
    state.counters["points"] = points;
}

void BM_CurveGraph_OneMillion(benchmark::State &state)
{
    Run(state, 1, 1'000'000);
}

void BM_CurveGraph_TenCurves(benchmark::State &state)
{
    Run(state, 10, 100'000);
}

} // namespace

BENCHMARK(BM_CurveGraph_OneMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveGraph_TenCurves)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchsupport::Run_PaintingBenchmarks(argc, argv);
}
