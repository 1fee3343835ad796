// A curve of a million points drawn on a plot 1800 pixels wide, in turns in
// the same run:
//   BM_DrawCurve: the curve mapped to its pixel polyline (Map_CurveCartesian)
//     and drawn into an image, beside QCustomPlot's adaptive sampling of the
//     same data replotted into an image of the same size (its axes, grid and
//     margins switched off, so that both draw the curve alone). Target: a
//     ratio of at most 1.0.
//   BM_MapCurve: Map_CurveCartesian alone, beside a plain loop over
//     std::vector<double> doing the same linear arithmetic and keeping the
//     first point of each pixel column. Target: a ratio of at most 1.5.
// The ratio counter is our time over the other's. Run a Release build:
//   build-rel/bench/bench_curve_mapping

#include "MVLib/graphviews/XG_Curves_Mapping.h"
#include "bench/BenchSupport.h"
#include "bench/OtherPlotSupport.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int32_t cCount = 1'000'000;
constexpr int32_t cWidth = 1800;
constexpr int32_t cHeight = 600;
constexpr TRect cPlot{0, 0, cWidth - 1, cHeight - 1};
constexpr TMinMaxRec cXRange{0, 100};
constexpr TMinMaxRec cZRange{-1.5, 1.5};

struct TData
{
    std::vector<double> x;
    std::vector<double> z;
};

// A noisy sine over the whole x range, a little beyond the value range at
// its peaks.
const TData &Data()
{
    static const TData data = [] {
        TData d;
        std::mt19937_64 gen(20261216);
        std::normal_distribution<double> noise(0, 0.2);
        d.x.resize(cCount);
        d.z.resize(cCount);
        for (int32_t i = 0; i < cCount; ++i) {
            const double x = cXRange.min + (cXRange.max - cXRange.min) * i / (cCount - 1);
            d.x[std::size_t(i)] = x;
            d.z[std::size_t(i)] = std::sin(x / 4) + noise(gen);
        }
        return d;
    }();
    return data;
}

std::unique_ptr<TCurveDataGraph> MakeCurve()
{
    const TData &d = Data();
    auto c = std::make_unique<TCurveDataGraph>(nullptr, cCount, false, QString());
    for (int32_t i = 0; i < cCount; ++i)
        c->Point_Add(d.x[std::size_t(i)], d.z[std::size_t(i)], 0);
    c->Check_Curve();
    return c;
}

int32_t MapCurve(const TCurveDataGraph &CD, std::vector<TPoint> &aPoints)
{
    int32_t count = 0;
    Map_CurveCartesian(cPlot, cPlot, cXRange, count, aPoints, CD, 1, btReal, dat_lin, dat_lin, 0, 0,
                       cZRange);
    return count;
}

inline int32_t Pixel(double pos, int32_t aNanPixel)
{
    if (std::isnan(pos))
        return aNanPixel;
    return int32_t(std::nearbyint(std::clamp(pos, -32000.0, 32000.0)));
}

// The same line written by hand: x and z onto the plot, the first point of
// each column and the last point.
int32_t MapPlain(const TData &d, std::vector<TPoint> &aPoints)
{
    const double kx = (cPlot.Right - cPlot.Left) / (cXRange.max - cXRange.min);
    const double kz = (cPlot.Bottom - cPlot.Top) / (cZRange.max - cZRange.min);
    const std::size_t n = d.x.size();
    int32_t count = 0;
    int32_t last = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const int32_t px = Pixel(cPlot.Left + (d.x[i] - cXRange.min) * kx, cPlot.Left);
        if (px < cPlot.Left || px > cPlot.Right || !(i == 0 || i == n - 1 || px > last))
            continue;
        const int32_t py =
            std::clamp(Pixel(cPlot.Bottom - (d.z[i] - cZRange.min) * kz, cPlot.Bottom), cPlot.Top,
                       cPlot.Bottom);
        aPoints[std::size_t(count++)] = {px, py};
        last = px;
    }
    return count;
}

void BM_MapCurve(benchmark::State &state)
{
    const TData &d = Data();
    const auto curve = MakeCurve();
    std::vector<TPoint> ours(2 * std::size_t(cCount)), plain(2 * std::size_t(cCount));
    int32_t nOurs = 0, nPlain = 0;
    benchsupport::Paired(
        state,
        [&] {
            nOurs = MapCurve(*curve, ours);
            benchmark::DoNotOptimize(ours.data());
        },
        [&] {
            nPlain = MapPlain(d, plain);
            benchmark::DoNotOptimize(plain.data());
        });
    if (nOurs != nPlain || !std::equal(ours.begin(), ours.begin() + nOurs, plain.begin()))
        state.SkipWithError("the mapping and the plain loop disagree");
    state.counters["points"] = nOurs;
}

void Draw_Polyline(QImage &aImage, const std::vector<TPoint> &aPoints, int32_t aCount)
{
    std::vector<QPoint> line(static_cast<std::size_t>(aCount));
    for (int32_t i = 0; i < aCount; ++i)
        line[std::size_t(i)] = QPoint(aPoints[std::size_t(i)].X, aPoints[std::size_t(i)].Y);
    aImage.fill(Qt::white);
    QPainter p(&aImage);
    p.setPen(QPen(Qt::blue, 1));
    p.drawPolyline(line.data(), aCount);
}

// The other plot: the graph alone over the whole image, without antialiasing
// as our line is drawn.
void Setup_OtherPlot(QCustomPlot &aPlot)
{
    const TData &d = Data();
    benchsupport::Strip_OtherPlot(aPlot, cWidth, cHeight);
    aPlot.setNotAntialiasedElements(QCP::aeAll);
    QCPGraph *graph = aPlot.addGraph();
    graph->setAdaptiveSampling(true);
    graph->setPen(QPen(Qt::blue, 1));
    graph->setData(QVector<double>(d.x.begin(), d.x.end()), QVector<double>(d.z.begin(), d.z.end()),
                   true);
    aPlot.xAxis->setRange(cXRange.min, cXRange.max);
    aPlot.yAxis->setRange(cZRange.min, cZRange.max);
}

void BM_DrawCurve(benchmark::State &state)
{
    const auto curve = MakeCurve();
    std::vector<TPoint> points(2 * std::size_t(cCount));
    QImage ours(cWidth, cHeight, QImage::Format_ARGB32_Premultiplied);
    QImage other(cWidth, cHeight, QImage::Format_ARGB32_Premultiplied);
    QCustomPlot plot;
    Setup_OtherPlot(plot);
    int32_t count = 0;
    benchsupport::Paired(
        state,
        [&] {
            count = MapCurve(*curve, points);
            Draw_Polyline(ours, points, count);
        },
        [&] {
            other.fill(Qt::white);
            QCPPainter p(&other);
            plot.toPainter(&p, cWidth, cHeight);
        });
    state.counters["points"] = count;
}

} // namespace

BENCHMARK(BM_DrawCurve)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapCurve)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return benchsupport::Run_PaintingBenchmarks(argc, argv);
}
