// The crossed cells of the contour picture's grid, one pixel row high each:
// a grid of 1000 x 1000 nodes in 1600 x 1000 pixels at the levels 0 .. 19,
// as bench_contour_bitmap paints it. Every iteration takes every crossed
// cell once, in the painter's order (band by band of 16 rows, level by level
// in a band, cell by cell in row order), and fills its pixels into the
// picture:
//   BM_CellPolygon: Calc_ContourCellPixRows, then Fill_ContourPolygon of
//     its polygon into the band;
//   BM_FlatCell: Calc_ContourFlatCellPix, then its run clipped and filled;
//   BM_FlatCellsRow: Calc_ContourFlatCellsPix for each cell row's crossed
//     cells at once (in column order, as the painter lists them), then the
//     runs clipped and filled; in the widest form the processor runs and in
//     the baseline one.
// Before its cells, untimed, a band's rows of values are read and its rows
// of pixels cleared, as the painter sorts and clears a band before it
// paints it: the cells find them in the cache as they do there.
// The cost of a cell is the counter ns_per_cell. Run a Release build on one
// core:
//   taskset -c 5 build-rel/bench/bench_contour_cells --benchmark_repetitions=5

#include "MVLib/graphviews/XG_Contour_Raster.h"
#include "MVLib/graphviews/XG_Contour_Utils.h"
#include "platform/P_Cpu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t cNodes = 1000;
constexpr int32_t cWidth = 1600;
constexpr int32_t cHeight = 1000;
constexpr int32_t cLevels = 20;
constexpr int32_t cBandHeight = 16;
constexpr QRgb cColor = 0xFF3060C0u;

struct TCrossedCell
{
    int32_t i, j, Level;
};

struct TCellGrid
{
    // Node (i, j) at Z[j * cNodes + i].
    std::vector<double> Z;
    std::vector<int32_t> Xp, Yp;
    // The cells of band b: Cells[BandStart[b] .. BandStart[b + 1]).
    std::vector<TCrossedCell> Cells;
    std::vector<std::size_t> BandStart;
    // The crossed cells of cell row j in column order, levels in order.
    std::vector<std::vector<TContourCrossing>> RowCells;
    std::vector<double> Levels;
    std::vector<QRgb> Picture;

    TCellGrid() : Z(std::size_t(cNodes) * cNodes), Xp(cNodes), Yp(cNodes)
    {
        for (int32_t i = 0; i < cNodes; ++i) {
            Xp[std::size_t(i)] = int32_t(std::lround(double(i) * (cWidth - 1) / (cNodes - 1)));
            Yp[std::size_t(i)] = cHeight - 1 - i;
        }
        for (int32_t j = 0; j < cNodes; ++j)
            for (int32_t i = 0; i < cNodes; ++i)
                Z[Node(i, j)] = 10 + 9.5 * std::sin(i / 90.0) * std::cos(j / 70.0) +
                                0.4 * std::sin(i * j / 5000.0);
        Collect_Cells();
        RowCells.resize(std::size_t(cNodes) - 1);
        for (const TCrossedCell &C : Cells)
            RowCells[std::size_t(C.j)].push_back({C.i, C.Level});
        for (auto &row : RowCells)
            std::sort(row.begin(), row.end(),
                      [](const TContourCrossing &a, const TContourCrossing &b) {
                          return a.Col != b.Col ? a.Col < b.Col : a.Level < b.Level;
                      });
        for (int32_t k = 0; k < cLevels; ++k)
            Levels.push_back(k);
        Picture.assign(std::size_t(cWidth) * cHeight, 0);
    }

    static std::size_t Node(int32_t i, int32_t j) { return std::size_t(j) * cNodes + i; }
    const double *Low(const TCrossedCell &C) const { return &Z[Node(C.i, C.j)]; }
    const double *High(const TCrossedCell &C) const { return &Z[Node(C.i, C.j + 1)]; }
    std::array<int32_t, 2> Cols(const TCrossedCell &C) const
    {
        return {Xp[std::size_t(C.i)], Xp[std::size_t(C.i) + 1]};
    }
    std::array<int32_t, 2> Rows(const TCrossedCell &C) const
    {
        return {Yp[std::size_t(C.j)], Yp[std::size_t(C.j) + 1]};
    }
    // Cell row j fills pixel row 998 - j.
    static int32_t Fill_Row(int32_t j) { return cHeight - 2 - j; }
    static int32_t Band_Of(int32_t j) { return Fill_Row(j) / cBandHeight; }
    static int32_t Bands() { return (cHeight + cBandHeight - 1) / cBandHeight; }
    TContourPixelRows Band_Rows(int32_t b)
    {
        return {reinterpret_cast<uchar *>(Picture.data()), qsizetype(cWidth * sizeof(QRgb)), cWidth,
                b * cBandHeight, std::min((b + 1) * cBandHeight, cHeight)};
    }
    QRgb *Row(int32_t y) { return &Picture[std::size_t(y) * cWidth]; }

    // A cell is crossed at level k when its least corner lies below k and
    // its greatest at or above it.
    void Collect_Cells()
    {
        for (int32_t j = 0; j + 1 < cNodes; ++j)
            for (int32_t k = 0; k < cLevels; ++k)
                for (int32_t i = 0; i + 1 < cNodes; ++i) {
                    const double a = Z[Node(i, j)], b = Z[Node(i + 1, j)];
                    const double c = Z[Node(i + 1, j + 1)], d = Z[Node(i, j + 1)];
                    const double lo = std::min({a, b, c, d}), hi = std::max({a, b, c, d});
                    if (lo < k && hi >= k)
                        Cells.push_back({i, j, k});
                }
        std::stable_sort(Cells.begin(), Cells.end(),
                         [](const TCrossedCell &a, const TCrossedCell &b) {
                             const int32_t ba = Band_Of(a.j), bb = Band_Of(b.j);
                             return ba != bb ? ba < bb : a.Level < b.Level;
                         });
        BandStart.assign(std::size_t(Bands()) + 1, Cells.size());
        for (std::size_t c = Cells.size(); c-- > 0;)
            BandStart[std::size_t(Band_Of(Cells[c].j))] = c;
        for (std::size_t b = BandStart.size() - 1; b-- > 0;)
            BandStart[b] = std::min(BandStart[b], BandStart[b + 1]);
    }

    // The band's values and pixels into the cache, untimed.
    void Warm_Band(benchmark::State &state, int32_t b)
    {
        state.PauseTiming();
        const TContourPixelRows R = Band_Rows(b);
        double sum = 0;
        for (int32_t y = R.Top; y < R.Bottom; ++y) {
            std::fill_n(Row(y), cWidth, 0xFFFFFFFFu);
            const int32_t j = std::clamp(cHeight - 2 - y, 0, cNodes - 1);
            for (int32_t i = 0; i < cNodes; ++i)
                sum += Z[Node(i, j)] + Z[Node(i, std::min(j + 1, cNodes - 1))];
        }
        benchmark::DoNotOptimize(sum);
        state.ResumeTiming();
    }
};

TCellGrid &Grid()
{
    static TCellGrid grid;
    return grid;
}

void Set_Counters(benchmark::State &state, std::size_t aCells, int64_t aIsoPoints)
{
    state.counters["cells"] = double(aCells);
    state.counters["iso_points"] = double(aIsoPoints);
    state.counters["ns_per_cell"] =
        benchmark::Counter(double(aCells) * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

// Times aCell(band, cell) over every crossed cell, band by band, each band's
// rows warmed first as the painter finds them; aCell gives the iso-line's
// point count.
template <class TCell>
void Time_Cells(benchmark::State &state, TCell aCell)
{
    TCellGrid &G = Grid();
    int64_t isoPoints = 0;
    for (auto _ : state) {
        isoPoints = 0;
        for (int32_t b = 0; b < G.Bands(); ++b) {
            G.Warm_Band(state, b);
            for (std::size_t c = G.BandStart[std::size_t(b)]; c < G.BandStart[std::size_t(b) + 1];
                 ++c)
                isoPoints += aCell(b, G.Cells[c]);
        }
        benchmark::ClobberMemory();
    }
    Set_Counters(state, G.Cells.size(), isoPoints);
}

void BM_CellPolygon(benchmark::State &state)
{
    TCellGrid &G = Grid();
    // Kept from cell to cell, as the painter keeps them.
    TContourCellPixels iso;
    TContourCellPolygon poly;
    Time_Cells(state, [&](int32_t b, const TCrossedCell &C) {
        iso.m = 0;
        const int32_t n =
            Calc_ContourCellPixRows(G.Low(C), G.High(C), G.Cols(C), G.Rows(C), C.Level, iso, poly);
        if (n > 0)
            Fill_ContourPolygon(G.Band_Rows(b), poly, n, cColor);
        benchmark::DoNotOptimize(iso);
        return iso.m;
    });
}

void BM_FlatCell(benchmark::State &state)
{
    TCellGrid &G = Grid();
    TContourCellPixels iso;
    TContourFlatCellFill fill;
    Time_Cells(state, [&](int32_t, const TCrossedCell &C) {
        iso.m = 0;
        Calc_ContourFlatCellPix(G.Low(C), G.High(C), G.Cols(C), G.Rows(C), C.Level, iso, fill);
        const int32_t x0 = std::max(fill.X0, 0), x1 = std::min(fill.X1, cWidth);
        QRgb *row = G.Row(G.Fill_Row(C.j));
        for (int32_t x = x0; x < x1; ++x)
            row[x] = cColor;
        benchmark::DoNotOptimize(iso);
        return iso.m;
    });
}

void BM_FlatCellsRow(benchmark::State &state, bool aBaseline)
{
    TCellGrid &G = Grid();
    Cpu_UseBaselineOnly(aBaseline);
    std::vector<TContourCellPixels> isos(cNodes * cLevels);
    std::vector<TContourFlatCellFill> fills(isos.size());
    int64_t isoPoints = 0;
    for (auto _ : state) {
        isoPoints = 0;
        for (int32_t b = 0; b < G.Bands(); ++b) {
            G.Warm_Band(state, b);
            for (int32_t j = 0; j + 1 < cNodes; ++j) {
                const std::vector<TContourCrossing> &cells = G.RowCells[std::size_t(j)];
                if (G.Band_Of(j) != b || cells.empty())
                    continue;
                const double *low = &G.Z[G.Node(0, j)], *high = &G.Z[G.Node(0, j + 1)];
                const std::array<int32_t, 2> Yp{G.Yp[std::size_t(j)], G.Yp[std::size_t(j) + 1]};
                Calc_ContourFlatCellsPix(low, high, G.Xp.data(), Yp, G.Levels.data(), cells.data(),
                                         cells.size(), isos.data(), fills.data());
                QRgb *row = G.Row(G.Fill_Row(j));
                for (std::size_t c = 0; c < cells.size(); ++c) {
                    const int32_t x0 = std::max(fills[c].X0, 0), x1 = std::min(fills[c].X1, cWidth);
                    for (int32_t x = x0; x < x1; ++x)
                        row[x] = cColor;
                    isoPoints += isos[c].m;
                }
            }
        }
        benchmark::ClobberMemory();
    }
    Cpu_UseBaselineOnly(false);
    Set_Counters(state, G.Cells.size(), isoPoints);
}

} // namespace

BENCHMARK(BM_CellPolygon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlatCell)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlatCellsRow, widest, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FlatCellsRow, baseline, true)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
