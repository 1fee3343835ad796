#include "MVLib/graphviews/XG_Contour_Raster.h"

#include "platform/P_Bitmap32.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <exception>
#include <mutex>
#include <thread>

namespace {

// Below this many pixels per thread, starting a thread costs more than it
// gains.
constexpr int64_t cPixelsPerThread = 200000;
constexpr int32_t cMaxThreads = 8;

int32_t Thread_Count()
{
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(int32_t(cores), 1, cMaxThreads);
}

// Helper threads kept waiting between paintings: starting a thread costs
// a good part of the painting of a large picture. One painting at a time has
// them; another painting meanwhile paints on its own thread alone.
class TBandHelpers
{
public:
    static TBandHelpers &Instance()
    {
        static TBandHelpers helpers;
        return helpers;
    }

    ~TBandHelpers()
    {
        {
            const std::lock_guard<std::mutex> guard(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread &T : FThreads)
            T.join();
    }

    // Runs aWork on the calling thread and on up to aHelpers helpers; it
    // returns when every helper that took it has returned. A helper that
    // wakes after the caller's own run has ended does not take it: aWork
    // must share its work out, so that any number of runners does it all.
    void Run(int32_t aHelpers, const std::function<void()> &aWork)
    {
        const std::unique_lock<std::mutex> turn(FTurn, std::try_to_lock);
        if (!turn.owns_lock() || aHelpers <= 0) {
            aWork();
            return;
        }
        {
            const std::lock_guard<std::mutex> guard(FLock);
            while (int32_t(FThreads.size()) < aHelpers)
                FThreads.emplace_back([this] { Serve(); });
            FWork = &aWork;
            ++FGeneration;
            FWanted = aHelpers;
        }
        FWake.notify_all();
        aWork();
        std::unique_lock<std::mutex> lock(FLock);
        FWanted = 0;
        FDone.wait(lock, [this] { return FRunning == 0; });
        FWork = nullptr;
    }

private:
    TBandHelpers() = default;

    void Serve()
    {
        uint64_t done = 0;
        std::unique_lock<std::mutex> lock(FLock);
        for (;;) {
            FWake.wait(lock, [&] { return FStop || (FGeneration != done && FWanted > 0); });
            if (FStop)
                return;
            done = FGeneration;
            --FWanted;
            ++FRunning;
            const std::function<void()> *work = FWork;
            lock.unlock();
            (*work)();
            lock.lock();
            if (--FRunning == 0)
                FDone.notify_all();
        }
    }

    std::mutex FTurn;
    std::mutex FLock;
    std::condition_variable FWake, FDone;
    std::vector<std::thread> FThreads;
    const std::function<void()> *FWork = nullptr;
    uint64_t FGeneration = 0;
    int32_t FWanted = 0;
    int32_t FRunning = 0;
    bool FStop = false;
};

// The smallest and largest of the two values of each column of a pair of
// rows: a cell's bounds are then those of its two columns. A missing value
// makes the smallest NaN (such a cell is never whole) and is left out of the
// largest (-inf when both are missing: it never reaches a level).
void Calc_ColumnBounds(const TZahlVector &lo, const TZahlVector &hi, int32_t aCols,
                       std::vector<double> &aMin, std::vector<double> &aMax)
{
    aMin.resize(std::size_t(aCols));
    aMax.resize(std::size_t(aCols));
    for (std::size_t i = 0; i < std::size_t(aCols); ++i) {
        const double a = lo[i], b = hi[i];
        const bool na = std::isnan(a), nb = std::isnan(b);
        aMin[i] = na || nb ? NAN : std::min(a, b);
        aMax[i] = na ? (nb ? -INFINITY : b) : (nb ? a : std::max(a, b));
    }
}

} // namespace

// The number of ascending levels at or below each value of a row. Values
// side by side mostly lie between the same two levels: a value between the
// levels of its left neighbour takes its count, with two comparisons and no
// wait for the neighbour's answer; the others are counted anew, from their
// distance to the first level where the levels are spread evenly, or nearly
// so, and by a search where they are not.
class TContourRaster::TLevelSpread
{
public:
    TLevelSpread() = default;
    TLevelSpread(const double *Ls, int32_t n) : FLs(Ls), FN(n)
    {
        // The levels between a lower and an upper guard: count c holds the
        // values from FPadded[c] up to, without, FPadded[c + 1].
        FPadded.resize(std::size_t(n) + 2);
        FPadded[0] = -INFINITY;
        std::copy(Ls, Ls + n, FPadded.begin() + 1);
        FPadded[std::size_t(n) + 1] = INFINITY;
        if (n < 2)
            return;
        const double span = Ls[n - 1] - Ls[0];
        FScale = double(n - 1) / span;
        FSpread = std::isfinite(Ls[0]) && std::isfinite(span) && span > 0 && std::isfinite(FScale);
    }

    void Count_Row(const double *z, std::size_t n, uint16_t *aCounts) const
    {
        if (n == 0)
            return;
        const double *Q = FPadded.data();
        uint16_t c = Count(z[0]);
        double lo = Q[c], hi = Q[c + 1];
        for (std::size_t i = 0; i < n; ++i) {
            const double v = z[i];
            if (!(v >= lo && v < hi)) {
                c = Count(v);
                lo = Q[c];
                hi = Q[c + 1];
            }
            aCounts[i] = c;
        }
    }

private:
    // 0 for NaN.
    uint16_t Count(double v) const
    {
        if (!(v >= FLs[0]))
            return 0;
        if (!FSpread)
            return uint16_t(std::upper_bound(FLs, FLs + FN, v) - FLs);
        // Not negative here, so truncation is the floor.
        int32_t k = int32_t(std::min((v - FLs[0]) * FScale, double(FN - 1))) + 1;
        while (k < FN && FLs[k] <= v)
            ++k;
        while (k > 1 && !(FLs[k - 1] <= v))
            --k;
        return uint16_t(k);
    }

    std::vector<double> FPadded;
    const double *FLs = nullptr;
    int32_t FN = 0;
    double FScale = 0;
    bool FSpread = false;
};

namespace {

QRgb *Row_Of(const TContourPixelRows &R, int32_t y)
{
    return reinterpret_cast<QRgb *>(R.Bits + y * R.Stride);
}

// The one row y of a polygon whose vertices lie on rows y and y + 1, as
// the general row fills it: an edge from one row to the other meets the
// centre line halfway, at (a.X + b.X) / 2, so the bounds follow from the
// sum of its ends in integers.
void Fill_FlatPolygonRow(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                         int32_t y, QRgb c)
{
    std::array<int64_t, 8> sums{};
    std::size_t m = 0;
    for (int32_t v = 0; v < n; ++v) {
        const TPoint &a = V[std::size_t(v)], &b = V[v + 1 < n ? std::size_t(v) + 1 : 0];
        if (a.Y == b.Y)
            continue;
        const int64_t sum = int64_t(a.X) + b.X;
        std::size_t at = m++;
        for (; at > 0 && sums[at - 1] > sum; --at)
            sums[at] = sums[at - 1];
        sums[at] = sum;
    }
    for (std::size_t k = 0; k + 1 < m; k += 2) {
        // ceil(s / 2 - 1/2) and floor(s / 2 - 1/2) + 1.
        const int64_t x0 = std::max<int64_t>(sums[k] >> 1, 0);
        const int64_t x1 = std::min<int64_t>(((sums[k + 1] - 1) >> 1) + 1, R.W);
        if (x0 < x1)
            std::fill_n(Row_Of(R, y) + x0, x1 - x0, c);
    }
}

void Fill_PolygonRow(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                     int32_t y, QRgb c)
{
    const double yc = y + 0.5;
    std::array<double, 8> xs{};
    std::size_t m = 0;
    for (int32_t v = 0; v < n && m < xs.size(); ++v) {
        const TPoint &a = V[std::size_t(v)], &b = V[v + 1 < n ? std::size_t(v) + 1 : 0];
        if ((a.Y <= yc) == (b.Y <= yc))
            continue;
        // Insertion keeps the few crossings of a row in order.
        const double x = a.X + (yc - a.Y) * double(b.X - a.X) / double(b.Y - a.Y);
        std::size_t at = m++;
        for (; at > 0 && xs[at - 1] > x; --at)
            xs[at] = xs[at - 1];
        xs[at] = x;
    }
    for (std::size_t k = 0; k + 1 < m; k += 2) {
        const int32_t x0 = std::max(int32_t(std::ceil(xs[k] - 0.5)), 0);
        const int32_t x1 = std::min(int32_t(std::floor(xs[k + 1] - 0.5)) + 1, R.W);
        if (x0 < x1)
            std::fill_n(Row_Of(R, y) + x0, x1 - x0, c);
    }
}

// The polygon's rows yMin .. yMax - 1 (centres y + 0.5 in [yMin, yMax)).
void Polygon_Rows(const TContourCellPolygon &V, int32_t n, int32_t &yMin, int32_t &yMax)
{
    yMin = V[0].Y;
    yMax = V[0].Y;
    for (int32_t v = 1; v < n; ++v) {
        yMin = std::min(yMin, V[std::size_t(v)].Y);
        yMax = std::max(yMax, V[std::size_t(v)].Y);
    }
}

} // namespace

void Fill_ContourPolygon(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                         QRgb c)
{
    if (n < 3)
        return;
    int32_t yMin = 0, yMax = 0;
    Polygon_Rows(V, n, yMin, yMax);
    if (yMax - yMin == 1) {
        if (yMin >= R.Top && yMin < R.Bottom)
            Fill_FlatPolygonRow(R, V, n, yMin, c);
        return;
    }
    for (int32_t y = std::max(yMin, R.Top); y < std::min(yMax, R.Bottom); ++y)
        Fill_PolygonRow(R, V, n, y, c);
}

void Fill_ContourPolygonRows(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                             QRgb c)
{
    if (n < 3)
        return;
    int32_t yMin = 0, yMax = 0;
    Polygon_Rows(V, n, yMin, yMax);
    for (int32_t y = std::max(yMin, R.Top); y < std::min(yMax, R.Bottom); ++y)
        Fill_PolygonRow(R, V, n, y, c);
}

struct TCellEntry
{
    int32_t Col;
    // Count whole cells from Col on, or 0 for the crossed cell Col.
    int32_t Count;
};

// What each level paints of a list of cell rows. Each level is painted over
// the ones before it. A whole cell would be painted again, wholly, at every
// higher level at which it is whole, so it is painted once, at the last of
// them: the picture is the same, cell for cell and in the same order, without
// the overdraw. Whole cells side by side that end at the same level go into
// their level's list as one run. The rows give their entries in column
// order; one counting pass then places them level by level, row by row.
// Every fill of a level is in its colour, so the whole cells and the
// crossed ones of a level are kept apart: which of them is filled first
// does not change the picture.
struct TContourRaster::TCellSort
{
    // The entries of one kind of listed row r at level k, of R listed rows:
    // Entries[Start[k * R + r] .. Start[k * R + r + 1]).
    struct TLists
    {
        std::vector<TCellEntry> Entries;
        std::vector<uint32_t> Start;
        // The entries as the rows give them, with the place of their list.
        struct TListed
        {
            uint32_t List;
            TCellEntry E;
        };
        std::vector<TListed> Listed;
        std::vector<uint32_t> Next;

        void Reset(std::size_t aLists)
        {
            Listed.clear();
            // Each list's size first, one place further on.
            Start.assign(aLists + 1, 0);
        }

        void Add(uint32_t aList, TCellEntry aEntry)
        {
            Listed.push_back({aList, aEntry});
            ++Start[aList + 1];
        }

        void Place()
        {
            for (std::size_t l = 1; l < Start.size(); ++l)
                Start[l] += Start[l - 1];
            Next.assign(Start.begin(), Start.end() - 1);
            Entries.resize(Listed.size());
            for (const TListed &L : Listed)
                Entries[Next[L.List]++] = L.E;
        }
    };
    TLists Whole, Crossed;
    // Per node of the two node rows of the cell row being sorted: the number
    // of levels at or below it.
    std::vector<uint16_t> Lower, Upper;
    int32_t UpperRow = -1;
    // Per cell of the row: the counts of its lowest and highest corner.
    std::vector<uint16_t> W, T;
    std::vector<double> ColMin, ColMax;

    void Sort(const TContourRasterJob &J, const TLevelSpread &aSpread,
              const std::vector<int32_t> &aRows)
    {
        const std::size_t levels = std::size_t(J.Levels), rows = aRows.size();
        Whole.Reset(levels * rows);
        Crossed.Reset(levels * rows);
        UpperRow = -1;
        // Counts of levels are held in 16 bits.
        const bool ascending =
            levels <= 0xFFFF && std::is_sorted(J.Ls, J.Ls + levels) &&
            std::none_of(J.Ls, J.Ls + levels, [](double v) { return std::isnan(v); });
        for (std::size_t r = 0; r < rows; ++r) {
            if (ascending)
                Sort_RowAscending(J, aSpread, aRows[r], uint32_t(r), uint32_t(rows));
            else
                Sort_RowAnyOrder(J, aRows[r], uint32_t(r), uint32_t(rows));
        }
        Whole.Place();
        Crossed.Place();
    }

    void Node_Levels(const TContourRasterJob &J, const TLevelSpread &aSpread, int32_t aRow,
                     std::vector<uint16_t> &aLevels)
    {
        aLevels.resize(std::size_t(J.Cols));
        aSpread.Count_Row(J.Map->z[std::size_t(aRow)].data(), std::size_t(J.Cols), aLevels.data());
    }

    void Sort_RowAscending(const TContourRasterJob &J, const TLevelSpread &aSpread, int32_t j,
                           uint32_t aRow, uint32_t aRows)
    {
        if (UpperRow == j) {
            std::swap(Lower, Upper);
        } else {
            Node_Levels(J, aSpread, j, Lower);
        }
        Node_Levels(J, aSpread, j + 1, Upper);
        UpperRow = j + 1;
        // A cell is whole below level w, the least of its corners' counts, and
        // crossed from w up to top - 1, top the greatest of them.
        const std::size_t cells = std::size_t(J.Cols - 1);
        W.resize(cells + 4);
        T.resize(cells + 4);
        const uint16_t *lo = Lower.data(), *hi = Upper.data();
        for (std::size_t i = 0; i < cells; ++i) {
            W[i] = std::min(std::min(lo[i], lo[i + 1]), std::min(hi[i], hi[i + 1]));
            T[i] = std::max(std::max(lo[i], lo[i + 1]), std::max(hi[i], hi[i + 1]));
        }
        // Cells that end where their left neighbour ends and cross no level
        // are passed four at a time.
        int32_t runLevel = -1;
        std::size_t runStart = 0;
        uint64_t runLevel4 = ~uint64_t(0);
        const auto endRun = [&](std::size_t aEnd) {
            if (runLevel > 0)
                Whole.Add(uint32_t(runLevel - 1) * aRows + aRow,
                          {int32_t(runStart), int32_t(aEnd - runStart)});
        };
        for (std::size_t i = 0; i < cells;) {
            if (i + 4 <= cells) {
                uint64_t w4, t4;
                std::memcpy(&w4, &W[i], sizeof w4);
                std::memcpy(&t4, &T[i], sizeof t4);
                if (w4 == runLevel4 && t4 == w4) {
                    i += 4;
                    continue;
                }
            }
            const int32_t w = W[i], top = T[i];
            if (w != runLevel) {
                endRun(i);
                runLevel = w;
                runStart = i;
                runLevel4 = uint64_t(uint16_t(w)) * 0x0001000100010001ull;
            }
            for (int32_t k = w; k < top; ++k)
                Crossed.Add(uint32_t(k) * aRows + aRow, {int32_t(i), 0});
            ++i;
        }
        endRun(cells);
    }

    void Sort_RowAnyOrder(const TContourRasterJob &J, int32_t j, uint32_t aRow, uint32_t aRows)
    {
        const TContourMapRec &M = *J.Map;
        Calc_ColumnBounds(M.z[std::size_t(j)], M.z[std::size_t(j) + 1], J.Cols, ColMin, ColMax);
        for (int32_t i = 0; i + 1 < J.Cols; ++i) {
            const double m0 = ColMin[std::size_t(i)], m1 = ColMin[std::size_t(i) + 1];
            const double mn = std::isnan(m0) || std::isnan(m1) ? NAN : std::min(m0, m1);
            const double mx = std::max(ColMax[std::size_t(i)], ColMax[std::size_t(i) + 1]);
            int32_t lastWhole = -1;
            for (int32_t k = 0; k < J.Levels; ++k)
                if (mn >= J.Ls[k])
                    lastWhole = k;
            for (int32_t k = 0; k < J.Levels; ++k) {
                if (k == lastWhole)
                    Whole.Add(uint32_t(k) * aRows + aRow, {i, 1});
                else if (mx >= J.Ls[k] && !(mn >= J.Ls[k]))
                    Crossed.Add(uint32_t(k) * aRows + aRow, {i, 0});
            }
        }
    }
};

// The pixels of the picture and the band of rows being painted.
struct TContourRaster::TPixels
{
    uchar *Bits = nullptr;
    qsizetype Stride = 0;
    int32_t W = 0;
    int32_t H = 0;

    QRgb *Row(int32_t y) const { return reinterpret_cast<QRgb *>(Bits + y * Stride); }
};

// What one band of rows needs while it is painted.
// Each on a cache line of its own: the threads painting neighbouring bands
// do not share one.
struct alignas(64) TContourRaster::TBand
{
    int32_t Top = 0;
    int32_t Bottom = 0; // exclusive
    int32_t Index = 0;
    // The cell rows that reach into the band, in ascending order, and
    // their cells.
    std::vector<int32_t> CellRows;
    TCellSort Cells;
    std::vector<TContourRasterSegment> Segments;
    int32_t SegmentCells = 0;

    // The exclusive rectangle, clipped to the band and the picture.
    void Fill_Rect(const TPixels &P, int32_t aLeft, int32_t aTop, int32_t aRight,
                   int32_t aBottom, QRgb c) const
    {
        const int32_t l = std::max(aLeft, 0), r = std::min(aRight, P.W);
        const int32_t t = std::max(aTop, Top), b = std::min(aBottom, Bottom);
        for (int32_t y = t; y < b && l < r; ++y)
            std::fill_n(P.Row(y) + l, r - l, c);
    }

    void Fill_Polygon(const TPixels &P, const TContourCellPolygon &V, int32_t n, QRgb c) const
    {
        Fill_ContourPolygon({P.Bits, P.Stride, P.W, Top, Bottom}, V, n, c);
    }
};

TContourRaster::TContourRaster()
    : FAllRows(std::make_unique<TCellSort>()), FSpread(std::make_unique<TLevelSpread>())
{}
TContourRaster::~TContourRaster() = default;

void TContourRaster::Paint(QImage &aImage, const TContourRasterJob &aJob)
{
    FSegmentCells = 0;
    FKept.clear();
    TPixels P{aImage.bits(), aImage.bytesPerLine(), aImage.width(), aImage.height()};
    const bool cells = aJob.Map && aJob.Rows >= 2 && aJob.Cols >= 2 && aJob.Levels > 0 &&
                       aImage.depth() == 32;
    if (!cells) {
        aImage.fill(aJob.Background);
        return;
    }
    const TContourMapRec &M = *aJob.Map;
    const int32_t cellRows = aJob.Rows - 1;
    FRowTop.resize(std::size_t(cellRows));
    FRowBottom.resize(std::size_t(cellRows));
    for (int32_t j = 0; j < cellRows; ++j) {
        const int32_t a = M.Yp[std::size_t(j)], b = M.Yp[std::size_t(j) + 1];
        FRowTop[std::size_t(j)] = std::min(a, b);
        FRowBottom[std::size_t(j)] = std::max(a, b);
    }
    *FSpread = TLevelSpread(aJob.Ls, aJob.Levels);
    FXpAscending = std::is_sorted(M.Xp.begin(), M.Xp.begin() + aJob.Cols);
    const int32_t bands = (P.H + FBandHeight - 1) / FBandHeight;
    FBands.resize(std::size_t(bands));
    for (int32_t b = 0; b < bands; ++b) {
        TBand &B = FBands[std::size_t(b)];
        B.Index = b;
        B.Top = b * FBandHeight;
        B.Bottom = std::min(B.Top + FBandHeight, P.H);
        B.CellRows.clear();
    }
    // A cell row belongs to every band it reaches into; a row off the
    // picture to the band nearest to it, where its segments are counted.
    for (int32_t j = 0; j < cellRows; ++j) {
        const int32_t top = FRowTop[std::size_t(j)], bottom = FRowBottom[std::size_t(j)];
        const int32_t home = std::clamp(top, 0, P.H - 1) / FBandHeight;
        const int32_t first = std::max(top, 0) / FBandHeight;
        const int32_t last = bottom < 0 ? -1 : std::min(bottom, P.H - 1) / FBandHeight;
        for (int32_t b = std::min(first, home); b <= std::max(last, home); ++b)
            if (b == home || (b >= first && b <= last))
                FBands[std::size_t(b)].CellRows.push_back(j);
    }
    Paint_Bands(P, aJob);
    for (const TBand &B : FBands)
        FSegmentCells += B.SegmentCells;
    if (aJob.Lines == crl_Kept)
        Keep_Segments(aJob);
}

// The bands share no pixel and only read the map: a large picture has them
// painted by several threads, each taking the next band not yet taken.
void TContourRaster::Paint_Bands(const TPixels &aPixels, const TContourRasterJob &J)
{
    const int64_t pixels = int64_t(aPixels.W) * aPixels.H;
    const int32_t threads = int32_t(std::min<int64_t>(
        {int64_t(FBands.size()), pixels / cPixelsPerThread + 1, int64_t(Thread_Count())}));
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        try {
            for (std::size_t b = next++; b < FBands.size(); b = next++)
                Paint_Band(aPixels, J, FBands[b]);
        } catch (...) {
            const std::lock_guard<std::mutex> guard(failureLock);
            if (!failure)
                failure = std::current_exception();
            next = FBands.size();
        }
    };
    TBandHelpers::Instance().Run(threads - 1, work);
    if (failure)
        std::rethrow_exception(failure);
}

void TContourRaster::Paint_Band(const TPixels &aPixels, const TContourRasterJob &J,
                                TBand &B) const
{
    // The band's cells are sorted just before they are painted, while their
    // values are still in the cache.
    B.Cells.Sort(J, *FSpread, B.CellRows);
    for (int32_t y = B.Top; y < B.Bottom; ++y)
        std::fill_n(aPixels.Row(y), aPixels.W, J.Background);
    B.Segments.clear();
    B.SegmentCells = 0;
    Paint_Cells(aPixels, J, B);
    const TImageRows rows{aPixels.Bits, aPixels.Stride, aPixels.W, aPixels.H, B.Top, B.Bottom};
    for (const TContourRasterSegment &S : B.Segments)
        LineFS_RowsPix(rows, S.P0.X, S.P0.Y, S.P1.X, S.P1.Y, S.Color);
}

void TContourRaster::Paint_Cells(const TPixels &aPixels, const TContourRasterJob &J,
                                 TBand &B) const
{
    const TContourMapRec &M = *J.Map;
    const std::size_t levels = std::size_t(J.Levels);
    const int32_t lastRow = aPixels.H - 1;
    const TCellSort &cells = B.Cells;
    std::vector<TContourRasterSegment> &segments = B.Segments;
    int32_t segmentCells = 0;
    TContourCellPixels iso;
    TContourCellPolygon poly;
    for (std::size_t k = 0; k < levels; ++k) {
        const double L = J.Ls[k];
        const TColor32 color = J.Cs[k];
        const TColor32 lineColor = J.Lines == crl_OneColor ? J.LineColor : color;
        const std::size_t first = k * B.CellRows.size();
        for (std::size_t r = 0; r < B.CellRows.size() && J.ColorsDrawn; ++r) {
            const std::size_t row = std::size_t(B.CellRows[r]);
            const int32_t top = M.Yp[row + 1], bottom = M.Yp[row] + 1;
            for (std::size_t e = cells.Whole.Start[first + r]; e < cells.Whole.Start[first + r + 1];
                 ++e) {
                const TCellEntry &E = cells.Whole.Entries[e];
                const std::size_t i = std::size_t(E.Col);
                if (FXpAscending) {
                    B.Fill_Rect(aPixels, M.Xp[i], top, M.Xp[i + std::size_t(E.Count)] + 1, bottom,
                                color);
                } else {
                    for (std::size_t c = i; c < i + std::size_t(E.Count); ++c)
                        B.Fill_Rect(aPixels, M.Xp[c], top, M.Xp[c + 1] + 1, bottom, color);
                }
            }
        }
        for (std::size_t r = 0; r < B.CellRows.size(); ++r) {
            const std::size_t from = cells.Crossed.Start[first + r];
            const std::size_t to = cells.Crossed.Start[first + r + 1];
            if (from == to)
                continue;
            const std::size_t row = std::size_t(B.CellRows[r]);
            const bool counted = J.Lines != crl_Kept &&
                                 std::clamp(FRowTop[row], 0, lastRow) / FBandHeight == B.Index;
            const double *z0 = M.z[row].data(), *z1 = M.z[row + 1].data();
            for (std::size_t e = from; e < to; ++e) {
                const std::size_t i = std::size_t(cells.Crossed.Entries[e].Col);
                iso.m = 0;
                const int32_t n = Calc_ContourCellPixRows(z0 + i, z1 + i, {M.Xp[i], M.Xp[i + 1]},
                                                          {M.Yp[row], M.Yp[row + 1]}, L, iso,
                                                          poly);
                if (n > 0 && J.ColorsDrawn)
                    B.Fill_Polygon(aPixels, poly, n, color);
                if (iso.m != 2 && iso.m != 4)
                    continue;
                segmentCells += counted ? 1 : 0;
                if (J.Lines == crl_Kept)
                    continue;
                for (std::size_t s = 0; s < std::size_t(iso.m); s += 2)
                    segments.push_back({iso.PixPos[s], iso.PixPos[s + 1], lineColor});
            }
        }
    }
    B.SegmentCells = segmentCells;
}

// The segments in the order the plain rule draws them: level by level, cell
// by cell in row order.
void TContourRaster::Keep_Segments(const TContourRasterJob &J)
{
    const TContourMapRec &M = *J.Map;
    const std::size_t levels = std::size_t(J.Levels);
    std::vector<int32_t> rows(std::size_t(J.Rows - 1));
    for (std::size_t j = 0; j < rows.size(); ++j)
        rows[j] = int32_t(j);
    TCellSort &cells = *FAllRows;
    cells.Sort(J, *FSpread, rows);
    TContourCellPixels iso;
    TContourCellPolygon poly;
    for (std::size_t k = 0; k < levels; ++k)
        for (std::size_t row = 0; row < rows.size(); ++row) {
            const double *z0 = M.z[row].data(), *z1 = M.z[row + 1].data();
            for (std::size_t e = cells.Crossed.Start[k * rows.size() + row];
                 e < cells.Crossed.Start[k * rows.size() + row + 1]; ++e) {
                const std::size_t i = std::size_t(cells.Crossed.Entries[e].Col);
                iso.m = 0;
                Calc_ContourCellPix({z0[i], z0[i + 1], z1[i + 1], z1[i]}, {M.Xp[i], M.Xp[i + 1]},
                                    {M.Yp[row], M.Yp[row + 1]}, J.Ls[k], iso, poly);
                if (iso.m != 2 && iso.m != 4)
                    continue;
                ++FSegmentCells;
                for (std::size_t s = 0; s < std::size_t(iso.m); s += 2)
                    FKept.push_back({iso.PixPos[s], iso.PixPos[s + 1], J.Cs[k]});
            }
        }
}
