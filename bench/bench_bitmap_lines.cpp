// The iso-lines of a contour picture drawn as the painter draws them: a
// smooth field of 1000 x 1000 nodes over an image of 1600 x 1000 pixels, 20
// levels, each cell's crossings rounded to whole pixels, the picture painted
// in bands of 16 rows and each band drawing, level by level and cell by cell,
// the segments of the cells that reach into it (a cell across two bands is
// drawn in both). One iteration draws all of them, about 124,000 segments,
// into the same image; ns_per_segment is the time per call. About 84% lie
// along an axis or a diagonal, 8% make a knight's move, 9% have an end
// outside their band.
//   BM_LinesInBands:         LineFS_RowsPix per segment
//   BM_LinesInBands_Many:    LineFS_RowsPix_Many per level of a band, as
//     the contour painter draws them
//   BM_LinesInBands_Rows:    the general LineFS_Rows, for scale
//   BM_LinesInBands_Kind/k:  LineFS_RowsPix on the segments of one kind
//     (Kind_Of), each its own share of the whole
// Run a Release build on one core:
//   taskset -c 5 build-rel/bench/bench_bitmap_lines --benchmark_repetitions=5

#include "platform/P_Bitmap32.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int cNodes = 1000;
constexpr int cWidth = 1600;
constexpr int cHeight = 1000;
constexpr int cLevels = 20;
constexpr int cBandRows = 16;

struct TSegment
{
    int X1, Y1, X2, Y2;
    TColor32 Color;
};

struct TBand
{
    int Top, Bottom;
    std::vector<TSegment> Segments;
};

double Value(int i, int j)
{
    return 10 + 9.5 * std::sin(i / 90.0) * std::cos(j / 70.0) + 0.4 * std::sin(i * j / 5000.0);
}

int Node_X(int i)
{
    return int(std::lround(double(i) * (cWidth - 1) / (cNodes - 1)));
}

int Node_Y(int j)
{
    return cHeight - 1 - j;
}

// Where level L crosses the cell edge from corner a to corner b, in whole
// pixels.
std::array<int, 2> Crossing(double L, double za, double zb, std::array<int, 2> a,
                            std::array<int, 2> b)
{
    const double t = (L - za) / (zb - za);
    return {int(std::lround(a[0] + t * (b[0] - a[0]))), int(std::lround(a[1] + t * (b[1] - a[1])))};
}

// The segments of level L in cell (i, j): the crossings of its four edges
// taken in pairs, as a plain marching-squares walk takes them.
void Cell_Segments(int i, int j, double L, TColor32 Color, std::vector<TSegment> &Out)
{
    const std::array<std::array<int, 2>, 4> p{{{Node_X(i), Node_Y(j)},
                                               {Node_X(i + 1), Node_Y(j)},
                                               {Node_X(i + 1), Node_Y(j + 1)},
                                               {Node_X(i), Node_Y(j + 1)}}};
    const std::array<double, 4> z{Value(i, j), Value(i + 1, j), Value(i + 1, j + 1),
                                  Value(i, j + 1)};
    std::array<std::array<int, 2>, 4> cross{};
    int n = 0;
    for (int e = 0; e < 4; ++e) {
        const int f = (e + 1) % 4;
        if ((z[e] < L) != (z[f] < L))
            cross[n++] = Crossing(L, z[e], z[f], p[e], p[f]);
    }
    for (int s = 0; s + 1 < n; s += 2)
        Out.push_back({cross[s][0], cross[s][1], cross[s + 1][0], cross[s + 1][1], Color});
}

std::vector<TBand> Make_Bands()
{
    std::vector<TBand> bands;
    for (int top = 0; top < cHeight; top += cBandRows)
        bands.push_back({top, std::min(top + cBandRows, cHeight), {}});
    for (int k = 0; k < cLevels; ++k) {
        const double L = 0.5 + 19.0 * (k + 0.5) / cLevels;
        const TColor32 color = 0xFF000000u | TColor32(0x0F0F0F * (k % 16));
        for (TBand &B : bands)
            for (int j = 0; j + 1 < cNodes; ++j) {
                // The cell's rows, Node_Y(j + 1) .. Node_Y(j), reach into the band.
                if (Node_Y(j) < B.Top || Node_Y(j + 1) >= B.Bottom)
                    continue;
                for (int i = 0; i + 1 < cNodes; ++i)
                    Cell_Segments(i, j, L, color, B.Segments);
            }
    }
    return bands;
}

// The segments of one kind: 0 those along an axis or a diagonal, 1 the rest,
// both with their ends in the band; 2 those with an end outside it.
int Kind_Of(const TBand &B, const TSegment &S)
{
    if (std::min(S.Y1, S.Y2) < B.Top || std::max(S.Y1, S.Y2) >= B.Bottom)
        return 2;
    const int dx = std::abs(S.X2 - S.X1), dy = std::abs(S.Y2 - S.Y1);
    return dx == 0 || dy == 0 || dx == dy ? 0 : 1;
}

template <typename TDraw>
void Draw_Bands(benchmark::State &state, const std::vector<TBand> &bands, TDraw draw)
{
    QImage image(cWidth, cHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    std::size_t segments = 0;
    for (const TBand &B : bands)
        segments += B.Segments.size();
    for (auto _ : state) {
        for (const TBand &B : bands) {
            const TImageRows rows{image.bits(), image.bytesPerLine(), cWidth, cHeight, B.Top,
                                  B.Bottom};
            for (const TSegment &S : B.Segments)
                draw(rows, S);
        }
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = double(segments);
    state.counters["ns_per_segment"] =
        benchmark::Counter(double(segments) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

const std::vector<TBand> &All_Bands()
{
    static const std::vector<TBand> bands = Make_Bands();
    return bands;
}

void Draw_Pix(const TImageRows &R, const TSegment &S)
{
    LineFS_RowsPix(R, S.X1, S.Y1, S.X2, S.Y2, S.Color);
}

void BM_LinesInBands(benchmark::State &state)
{
    Draw_Bands(state, All_Bands(), Draw_Pix);
}
BENCHMARK(BM_LinesInBands)->Unit(benchmark::kMillisecond);

// A band's segments of one colour.
struct TRun
{
    TColor32 Color;
    std::vector<TPixEnds> Lines;
};

void BM_LinesInBands_Many(benchmark::State &state)
{
    const std::vector<TBand> &bands = All_Bands();
    std::vector<std::vector<TRun>> runs(bands.size());
    std::size_t segments = 0;
    for (std::size_t b = 0; b < bands.size(); ++b)
        for (const TSegment &S : bands[b].Segments) {
            if (runs[b].empty() || runs[b].back().Color != S.Color)
                runs[b].push_back({S.Color, {}});
            runs[b].back().Lines.push_back({S.X1, S.Y1, S.X2, S.Y2});
            ++segments;
        }
    QImage image(cWidth, cHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(0xFFFFFFFFu);
    for (auto _ : state) {
        for (std::size_t b = 0; b < bands.size(); ++b) {
            const TImageRows rows{image.bits(), image.bytesPerLine(), cWidth, cHeight,
                                  bands[b].Top, bands[b].Bottom};
            for (const TRun &R : runs[b])
                LineFS_RowsPix_Many(rows, R.Lines.data(), R.Lines.size(), R.Color,
                                    [](const TPixEnds &E) { return E; });
        }
        benchmark::ClobberMemory();
    }
    state.counters["segments"] = double(segments);
    state.counters["ns_per_segment"] =
        benchmark::Counter(double(segments) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LinesInBands_Many)->Unit(benchmark::kMillisecond);

void BM_LinesInBands_Rows(benchmark::State &state)
{
    Draw_Bands(state, All_Bands(), [](const TImageRows &R, const TSegment &S) {
        LineFS_Rows(R, S.X1, S.Y1, S.X2, S.Y2, S.Color, true);
    });
}
BENCHMARK(BM_LinesInBands_Rows)->Unit(benchmark::kMillisecond);

void BM_LinesInBands_Kind(benchmark::State &state)
{
    std::vector<TBand> bands = All_Bands();
    for (TBand &B : bands)
        std::erase_if(B.Segments,
                      [&](const TSegment &S) { return Kind_Of(B, S) != state.range(0); });
    Draw_Bands(state, bands, Draw_Pix);
}
BENCHMARK(BM_LinesInBands_Kind)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
