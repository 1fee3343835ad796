// Repainting an empty, shown 1600 x 1000 graph from scratch: layout, x grid
// (0 to 10, main lines every 1, sub lines every 0.5, tick numbers), frame and
// x title, then an immediate repaint; beside a QCustomPlot of the same size
// with the same x range, ticks, sub-grid and label and its y axis switched
// off. BM_RepaintRatio reports our time over QCustomPlot's. Run a Release
// build; the offscreen platform is used unless another is set:
//   build-rel/bench/bench_graph_repaint

#include "MVLib/graph/XG_Graph_Base.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <chrono>
#include <memory>

namespace {

constexpr int cWidth = 1600;
constexpr int cHeight = 1000;

// The grid the x axis hands over through its sinks.
class TBenchGraph : public TKGraph_Base
{
public:
    void SizeAxis() override
    {
        TKGraph_Base::SizeAxis();
        TGraphRangeRec RE = Get_xRangeEx();
        RE.R = {0, 10};
        RE.DeciUnits.D = 1;
        const int32_t left = RE.GR.Left, span = RE.GR.Right - RE.GR.Left;
        for (int i = 0; i <= 20; ++i) {
            double v = i * 0.5;
            SizeAxis_Horiz(RE, v, left + span * i / 20, i % 2 ? glt_Sub1 : glt_Main, true);
        }
    }
};

std::unique_ptr<TBenchGraph> Make_Graph()
{
    auto G = std::make_unique<TBenchGraph>();
    G->StyleLayout().FGrid.SizingType = gsz_Window;
    TGraphLegendFormatRec f = G->Get_LegendFormat(gar_xAxis, false);
    f.LegendStr = "Frequency";
    f.DeciUnits.D = 1;
    G->Set_LegendFormat(gar_xAxis, f);
    G->resize(cWidth, cHeight);
    G->show();
    QCoreApplication::processEvents();
    return G;
}

std::unique_ptr<QCustomPlot> Make_Plot()
{
    auto P = std::make_unique<QCustomPlot>();
    P->resize(cWidth, cHeight);
    P->xAxis->setRange(0, 10);
    auto ticker = QSharedPointer<QCPAxisTickerFixed>::create();
    ticker->setTickStep(1.0);
    ticker->setScaleStrategy(QCPAxisTickerFixed::ssNone);
    P->xAxis->setTicker(ticker);
    P->xAxis->setSubTicks(true);
    P->xAxis->grid()->setSubGridVisible(true);
    P->xAxis->setLabel("Frequency");
    P->yAxis->setVisible(false);
    P->yAxis->grid()->setVisible(false);
    P->show();
    QCoreApplication::processEvents();
    return P;
}

void Repaint(TBenchGraph &G)
{
    G.SizeAllAndUpdate();
    G.repaint();
}

void Repaint(QCustomPlot &P)
{
    P.replot(QCustomPlot::rpImmediateRefresh);
}

void BM_GraphRepaint(benchmark::State &state)
{
    GraphUnits_Startup();
    {
        auto G = Make_Graph();
        for (auto _ : state)
            Repaint(*G);
    }
    GraphUnits_Shutdown();
}
BENCHMARK(BM_GraphRepaint)->Unit(benchmark::kMillisecond);

void BM_QCustomPlotReplot(benchmark::State &state)
{
    auto P = Make_Plot();
    for (auto _ : state)
        Repaint(*P);
}
BENCHMARK(BM_QCustomPlotReplot)->Unit(benchmark::kMillisecond);

// Both in turns, so that both see the same machine.
void BM_RepaintRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    GraphUnits_Startup();
    {
        auto G = Make_Graph();
        auto P = Make_Plot();
        Clock::duration ours{}, theirs{};
        for (auto _ : state) {
            const auto t0 = Clock::now();
            Repaint(*G);
            const auto t1 = Clock::now();
            Repaint(*P);
            const auto t2 = Clock::now();
            ours += t1 - t0;
            theirs += t2 - t1;
        }
        state.counters["ratio"] = double(ours.count()) / double(std::max<int64_t>(theirs.count(), 1));
    }
    GraphUnits_Shutdown();
}
BENCHMARK(BM_RepaintRatio)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
