// A value grid of 1000 x 1000 nodes rendered with 20 linear levels into an
// image of 1600 x 1000 pixels, in turns in the same run:
//   BM_RenderContour: TContourBitmap::DrawContour with colours only (the
//     bands and their smoothed edges), beside QCustomPlot's QCPColorMap of
//     the same grid with a gradient of 20 levels replotted into an image of
//     the same size (axes and margins switched off; its map picture made
//     anew each time, as ours is). Targets: a ratio of at most 1.0 on all
//     cores and on two, of at most 1.5 on one.
// The grid is one the contour graph would hand its picture as it stands: it
// keeps at most a node per pixel column and row (and a border), and both
// plots are given the same nodes.
// Ours paints a picture this large in bands of rows on up to eight threads;
// both times are wall-clock times of the call. The ratio counter is our time
// over the other's. Run a Release build on all cores, on two and on one, the
// ratio the median of five runs or more:
//   build-rel/bench/bench_contour_bitmap --benchmark_repetitions=5
//   taskset -c 2,3 build-rel/bench/bench_contour_bitmap --benchmark_repetitions=5
//   taskset -c 2 build-rel/bench/bench_contour_bitmap --benchmark_repetitions=5
// On one core the threads share it: the ratio there is the cost of the work
// itself.

#include "MVLib/graphviews/XG_Contour_Bitmap.h"
#include "bench/BenchSupport.h"
#include "bench/OtherPlotSupport.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>

namespace {

constexpr int32_t cNodes = 1000;
constexpr int32_t cWidth = 1600;
constexpr int32_t cHeight = 1000;
constexpr int32_t cLevels = 20;

double Value(int32_t i, int32_t j)
{
    return 10 + 9.5 * std::sin(i / 90.0) * std::cos(j / 70.0) + 0.4 * std::sin(i * j / 5000.0);
}

// Nodes spread over the whole image, row 0 at the bottom.
TContourMapRec Make_Map()
{
    TContourMapRec M;
    Alloc_ContourMapRec(cNodes, cNodes, M);
    M.Rows = M.Cols = cNodes;
    for (int32_t i = 0; i < cNodes; ++i) {
        M.x[std::size_t(i)] = i;
        M.Xp[std::size_t(i)] = int32_t(std::lround(double(i) * (cWidth - 1) / (cNodes - 1)));
        M.y[std::size_t(i)] = i;
        M.Yp[std::size_t(i)] = cHeight - 1 - i;
    }
    for (int32_t j = 0; j < cNodes; ++j)
        for (int32_t i = 0; i < cNodes; ++i)
            M.z[std::size_t(j)][std::size_t(i)] = Value(i, j);
    return M;
}

TGraphRangeRec Levels_Range()
{
    TGraphRangeRec RE;
    RE.AxisType = dat_lin;
    RE.R = {0, double(cLevels)};
    RE.RR = RE.R;
    RE.Step.Lin = 1;
    return RE;
}

// The other plot's colour map; it keeps its picture while its data stay, so
// each replot marks the data changed to have the grid rendered again.
QCPColorMap *Setup_OtherPlot(QCustomPlot &aPlot)
{
    benchsupport::Strip_OtherPlot(aPlot, cWidth, cHeight);
    auto *map = new QCPColorMap(aPlot.xAxis, aPlot.yAxis);
    map->data()->setSize(cNodes, cNodes);
    map->data()->setRange(QCPRange(0, cNodes - 1), QCPRange(0, cNodes - 1));
    for (int32_t j = 0; j < cNodes; ++j)
        for (int32_t i = 0; i < cNodes; ++i)
            map->data()->setCell(i, j, Value(i, j));
    QCPColorGradient gradient(QCPColorGradient::gpJet);
    gradient.setLevelCount(cLevels);
    map->setGradient(gradient);
    map->setDataRange(QCPRange(0, cLevels));
    map->setInterpolate(false);
    aPlot.xAxis->setRange(0, cNodes - 1);
    aPlot.yAxis->setRange(0, cNodes - 1);
    return map;
}

void BM_RenderContour(benchmark::State &state)
{
    const TContourMapRec map = Make_Map();
    TContourBitmap ours(nullptr);
    ours.SetSize(cWidth, cHeight);
    TContourLevelsRec levels;
    QImage other(cWidth, cHeight, QImage::Format_ARGB32_Premultiplied);
    QCustomPlot plot;
    QCPColorMap *colorMap = Setup_OtherPlot(plot);
    benchsupport::Paired(
        state, [&] { ours.DrawContour(Levels_Range(), map, {}, levels); },
        [&] {
            colorMap->data()->setCell(0, 0, Value(0, 0));
            other.fill(Qt::white);
            QCPPainter p(&other);
            plot.toPainter(&p, cWidth, cHeight);
        });
    state.counters["levels"] = levels.N;
    state.counters["segments"] = ours.Segment_Count();
    if (levels.N != cLevels)
        state.SkipWithError("the level list is not the one asked for");
}

} // namespace

BENCHMARK(BM_RenderContour)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchsupport::Run_PaintingBenchmarks(argc, argv);
}
