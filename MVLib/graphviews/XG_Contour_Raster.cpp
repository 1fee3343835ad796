#include "MVLib/graphviews/XG_Contour_Raster.h"

#include "platform/P_Bitmap32.h"
#include "platform/P_Cpu.h"

#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <exception>
#include <mutex>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The wider forms of the hottest loops, taken only where the processor runs
// them.
#if defined(P_AVX2_FORMS)
#include <immintrin.h>
#endif

namespace {

// Below this many pixels per thread, starting a thread costs more than it
// gains.
constexpr int64_t cPixelsPerThread = 200000;
constexpr int32_t cMaxThreads = 8;
// The most levels a picture paints: their counts are held in 16 bits, and
// compared as signed ones.
constexpr int32_t cMaxLevels = 0x7FFF;

// The cores this process may run on: where it is pinned to fewer than the
// machine has, further threads would only take turns with the others.
int32_t Thread_Count()
{
    return std::clamp(QThread::idealThreadCount(), 1, cMaxThreads);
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

// The number of ascending levels at or below each value of a row. Where
// the levels are spread evenly, or nearly so, a value's count is its
// distance to the first level in level steps, rounded down, unless that
// distance lies so near a whole number that the levels' own unevenness
// could tip it: those few values are counted exactly. Elsewhere values side
// by side mostly lie between the same two levels: four that lie between the
// levels of the value before them take its count with two comparisons each,
// and the others are counted anew.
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
        FNearEstimate = FSpread && Estimate_IsNear();
        FEven = FSpread && Measure_Unevenness();
    }

    void Count_Row(const double *z, std::size_t n, uint16_t *aCounts) const
    {
#if defined(__SSE2__)
        if (FEven) {
#if defined(P_AVX2_FORMS)
            if (Cpu_HasAvx2()) {
                Count_RowEvenAvx2(z, n, aCounts);
                return;
            }
#endif
            Count_RowEven(z, n, aCounts);
            return;
        }
#endif
        Count_RowFromNeighbours(z, n, aCounts);
    }

private:
#if defined(__SSE2__)
    // With t the distance in level steps, held in -1/2 .. N - 1/2 (NaN as
    // -1/2), the count is floor(t + 1) wherever t + 1 lies more than the
    // unevenness away from a whole number: t then lies beyond the place of
    // the level below and short of the place of the level above, and t
    // only rises with the value.
    void Count_RowEven(const double *z, std::size_t n, uint16_t *aCounts) const
    {
        const __m128d first = _mm_set1_pd(FLs[0]), scale = _mm_set1_pd(FScale);
        const __m128d low = _mm_set1_pd(-0.5), high = _mm_set1_pd(FN - 0.5);
        const __m128d one = _mm_set1_pd(1.0), near = _mm_set1_pd(FUnevenness),
                      far = _mm_set1_pd(1.0 - FUnevenness);
        const auto counts = [&](const double *v, __m128d &aDoubtful) {
            __m128d t = _mm_mul_pd(_mm_sub_pd(_mm_loadu_pd(v), first), scale);
            t = _mm_add_pd(_mm_min_pd(_mm_max_pd(t, low), high), one);
            const __m128i k = _mm_cvttpd_epi32(t);
            const __m128d rest = _mm_sub_pd(t, _mm_cvtepi32_pd(k));
            aDoubtful = _mm_or_pd(_mm_cmple_pd(rest, near), _mm_cmpge_pd(rest, far));
            return k;
        };
        std::size_t i = 0;
        for (; i + 4 <= n; i += 4) {
            __m128d doubtA, doubtB;
            const __m128i a = counts(z + i, doubtA), b = counts(z + i + 2, doubtB);
            const __m128i four = _mm_unpacklo_epi64(a, b);
            _mm_storel_epi64(reinterpret_cast<__m128i *>(aCounts + i), _mm_packs_epi32(four, four));
            if (_mm_movemask_pd(_mm_or_pd(doubtA, doubtB)) != 0)
                for (std::size_t k = i; k < i + 4; ++k)
                    aCounts[k] = Count(z[k]);
        }
        for (; i < n; ++i)
            aCounts[i] = Count(z[i]);
    }
#endif

#if defined(P_AVX2_FORMS)
    // Count_RowEven eight values at a time, by the same steps in the same
    // order (no fused multiply-add), so the counts are the same to the bit.
    P_TARGET_AVX2 void Count_RowEvenAvx2(const double *z, std::size_t n, uint16_t *aCounts) const
    {
        const __m256d first = _mm256_set1_pd(FLs[0]), scale = _mm256_set1_pd(FScale);
        const __m256d low = _mm256_set1_pd(-0.5), high = _mm256_set1_pd(FN - 0.5);
        const __m256d one = _mm256_set1_pd(1.0), near = _mm256_set1_pd(FUnevenness),
                      far = _mm256_set1_pd(1.0 - FUnevenness);
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            // A row is read once, from memory: well ahead of the hardware.
            _mm_prefetch(reinterpret_cast<const char *>(z + i + 128), _MM_HINT_T0);
            __m256d ta = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(z + i), first), scale);
            __m256d tb = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(z + i + 4), first), scale);
            ta = _mm256_add_pd(_mm256_min_pd(_mm256_max_pd(ta, low), high), one);
            tb = _mm256_add_pd(_mm256_min_pd(_mm256_max_pd(tb, low), high), one);
            const __m128i ka = _mm256_cvttpd_epi32(ta), kb = _mm256_cvttpd_epi32(tb);
            const __m256d ra = _mm256_sub_pd(ta, _mm256_cvtepi32_pd(ka));
            const __m256d rb = _mm256_sub_pd(tb, _mm256_cvtepi32_pd(kb));
            const __m256d doubtful =
                _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(ra, near, _CMP_LE_OS),
                                          _mm256_cmp_pd(ra, far, _CMP_GE_OS)),
                             _mm256_or_pd(_mm256_cmp_pd(rb, near, _CMP_LE_OS),
                                          _mm256_cmp_pd(rb, far, _CMP_GE_OS)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(aCounts + i), _mm_packs_epi32(ka, kb));
            if (_mm256_movemask_pd(doubtful) != 0)
                for (std::size_t k = i; k < i + 8; ++k)
                    aCounts[k] = Count(z[k]);
        }
        if (i < n)
            Count_RowEven(z + i, n - i, aCounts + i);
    }
#endif

    // The greatest distance between a level's place in level steps and its
    // number, with room for the rounding of t + 1; the counts are taken
    // from the places only while it stays well below half a step.
    bool Measure_Unevenness()
    {
        double most = 0;
        for (int32_t k = 0; k < FN; ++k)
            most = std::max(most, std::fabs((FLs[k] - FLs[0]) * FScale - double(k)));
        FUnevenness = most + 1e-9;
        return FUnevenness < 0.25;
    }

    void Count_RowFromNeighbours(const double *z, std::size_t n, uint16_t *aCounts) const
    {
        if (n == 0)
            return;
        uint16_t c = Count(z[0]);
        double lo = FPadded[c], hi = FPadded[std::size_t(c) + 1];
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + 4 <= n; i += 4) {
            const __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi);
            const __m128d a = _mm_loadu_pd(z + i), b = _mm_loadu_pd(z + i + 2);
            const __m128d in =
                _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(a, vlo), _mm_cmplt_pd(a, vhi)),
                           _mm_and_pd(_mm_cmpge_pd(b, vlo), _mm_cmplt_pd(b, vhi)));
            if (_mm_movemask_pd(in) == 3) {
                const uint64_t four = uint64_t(c) * 0x0001000100010001ull;
                std::memcpy(aCounts + i, &four, sizeof four);
                continue;
            }
            for (std::size_t k = i; k < i + 4; ++k)
                aCounts[k] = Count_Next(z[k], c, lo, hi);
        }
#endif
        for (; i < n; ++i)
            aCounts[i] = Count_Next(z[i], c, lo, hi);
    }

    // The count of v, from c while v lies in [lo, hi), which follow it.
    uint16_t Count_Next(double v, uint16_t &c, double &lo, double &hi) const
    {
        if (!(v >= lo && v < hi)) {
            c = Count(v);
            lo = FPadded[c];
            hi = FPadded[std::size_t(c) + 1];
        }
        return c;
    }

    // 0 for NaN.
    uint16_t Count(double v) const
    {
        if (FNearEstimate)
            return Count_FromEstimate(v);
        if (!(v >= FLs[0]))
            return 0;
        return uint16_t(std::upper_bound(FLs, FLs + FN, v) - FLs);
    }

    // The count from the distance to the first level, held in 0 .. N; NaN
    // gives 0. It never falls as v grows, and neither does the count.
    int32_t Estimate(double v) const
    {
        double t = (v - FLs[0]) * FScale;
        t = t > -1.0 ? t : -1.0;
        t = t < double(FN) ? t : double(FN);
        return std::min(int32_t(t + 1.0), FN);
    }

    // Without a branch to guess: the estimate is at most one level off.
    uint16_t Count_FromEstimate(double v) const
    {
        int32_t k = Estimate(v);
        k += int32_t(k < FN) & int32_t(v >= FPadded[std::size_t(k) + 1]);
        k -= int32_t(k > 0) & int32_t(!(v >= FPadded[std::size_t(k)]));
        return uint16_t(k);
    }

    // Both the estimate and the count only rise with v, so where the
    // estimate is at most one off at each level and just below it, it is
    // so between them too.
    bool Estimate_IsNear() const
    {
        const auto near = [this](double v) {
            const int32_t count = int32_t(std::upper_bound(FLs, FLs + FN, v) - FLs);
            return std::abs(Estimate(v) - count) <= 1;
        };
        for (int32_t k = 0; k < FN; ++k)
            if (!near(FLs[k]) || !near(std::nextafter(FLs[k], -INFINITY)))
                return false;
        return true;
    }

    std::vector<double> FPadded;
    const double *FLs = nullptr;
    int32_t FN = 0;
    double FScale = 0;
    bool FSpread = false;
    bool FNearEstimate = false;
    bool FEven = false;
    double FUnevenness = 0;
};

namespace {

QRgb *Row_Of(const TContourPixelRows &R, int32_t y)
{
    return reinterpret_cast<QRgb *>(R.Bits + y * R.Stride);
}

// The one row of a polygon whose vertices lie on two neighbouring rows, as
// the general row finds it: an edge from one row to the other meets the
// centre line halfway, at (a.X + b.X) / 2, so the bounds follow from the
// sum of its ends in integers. aSpan(x0, x1) takes each run of columns.
template <class TSpan>
void Flat_PolygonSpans(const TContourCellPolygon &V, int32_t n, int32_t aWidth, TSpan aSpan)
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
        const int64_t x1 = std::min<int64_t>(((sums[k + 1] - 1) >> 1) + 1, aWidth);
        if (x0 < x1)
            aSpan(int32_t(x0), int32_t(x1));
    }
}

template <class TSpan>
void Polygon_RowSpans(const TContourCellPolygon &V, int32_t n, int32_t y, int32_t aWidth,
                      TSpan aSpan)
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
        const int32_t x1 = std::min(int32_t(std::floor(xs[k + 1] - 0.5)) + 1, aWidth);
        if (x0 < x1)
            aSpan(x0, x1);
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

// Every run of pixels of rows aTop .. aBottom - 1 whose centres lie in the
// polygon, as aSpan(y, x0, x1); a polygon within one row of pixels takes the
// shorter way.
template <class TSpan>
void Polygon_Spans(const TContourCellPolygon &V, int32_t n, int32_t aTop, int32_t aBottom,
                   int32_t aWidth, TSpan aSpan)
{
    if (n < 3)
        return;
    int32_t yMin = 0, yMax = 0;
    Polygon_Rows(V, n, yMin, yMax);
    if (yMax - yMin == 1) {
        if (yMin >= aTop && yMin < aBottom)
            Flat_PolygonSpans(V, n, aWidth, [&](int32_t x0, int32_t x1) { aSpan(yMin, x0, x1); });
        return;
    }
    for (int32_t y = std::max(yMin, aTop); y < std::min(yMax, aBottom); ++y)
        Polygon_RowSpans(V, n, y, aWidth, [&](int32_t x0, int32_t x1) { aSpan(y, x0, x1); });
}

} // namespace

void Fill_ContourPolygon(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                         QRgb c)
{
    Polygon_Spans(V, n, R.Top, R.Bottom, R.W, [&](int32_t y, int32_t x0, int32_t x1) {
        std::fill_n(Row_Of(R, y) + x0, x1 - x0, c);
    });
}

void Fill_ContourPolygonRows(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                             QRgb c)
{
    if (n < 3)
        return;
    int32_t yMin = 0, yMax = 0;
    Polygon_Rows(V, n, yMin, yMax);
    for (int32_t y = std::max(yMin, R.Top); y < std::min(yMax, R.Bottom); ++y)
        Polygon_RowSpans(V, n, y, R.W, [&](int32_t x0, int32_t x1) {
            std::fill_n(Row_Of(R, y) + x0, x1 - x0, c);
        });
}

namespace {

// Per mask of eight lanes, the lanes set in it, in order, and how many.
struct TLaneLists
{
    std::array<uint64_t, 256> Lanes{};
    std::array<uint8_t, 256> Count{};
};

constexpr TLaneLists Make_LaneLists()
{
    TLaneLists L;
    for (uint32_t mask = 0; mask < 256; ++mask)
        for (uint32_t lane = 0; lane < 8; ++lane)
            if ((mask >> lane) & 1u)
                L.Lanes[mask] |= uint64_t(lane) << (8 * L.Count[mask]++);
    return L;
}

constexpr TLaneLists LaneLists = Make_LaneLists();

// Every i from 1 up to n - 1 where a[i] differs from a[i - 1], in order,
// into aAt (with room for eight past them): listed eight at a time without
// a branch per change, which a row's changes leave no way to guess.
std::size_t List_Changes(const uint16_t *a, std::size_t n, std::vector<uint32_t> &aAt)
{
    aAt.resize(n + 8);
    uint32_t *at = aAt.data();
    std::size_t m = 0, i = 1;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i));
        const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + i - 1));
        const __m128i same = _mm_cmpeq_epi16(here, before);
        const uint32_t changed = ~uint32_t(_mm_movemask_epi8(_mm_packs_epi16(same, same))) & 0xFFu;
        const __m128i lanes =
            _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(LaneLists.Lanes[changed])), zero);
        const __m128i base = _mm_set1_epi32(int32_t(i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at + m),
                         _mm_add_epi32(_mm_unpacklo_epi16(lanes, zero), base));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(at + m + 4),
                         _mm_add_epi32(_mm_unpackhi_epi16(lanes, zero), base));
        m += LaneLists.Count[changed];
    }
#endif
    for (; i < n; ++i) {
        at[m] = uint32_t(i);
        m += std::size_t(a[i] != a[i - 1]);
    }
    return m;
}

} // namespace

// The levels each cell of one row of cells fills at. Whole[i] is the number
// of the last level, counted from 1, at which cell i is whole (0 for none):
// its rectangle shows at least that level. The crossed cells are listed in
// column order, each with the levels that cross it in list order.
struct TContourRaster::TCellRow
{
    std::vector<uint16_t> Whole;

    // aBelow, when not null, is the row scanned just before, whose upper
    // node counts may serve as this row's lower ones; it may be this row.
    void Scan(const TContourRasterJob &J, const TLevelSpread &aSpread, bool aAscending, int32_t j,
              TCellRow *aBelow)
    {
        const std::size_t cells = std::size_t(J.Cols - 1);
        Whole.resize(cells);
        FCount = 0;
        if (aAscending) {
            Scan_Ascending(J, aSpread, j, cells, aBelow);
        } else {
            FUpperRow = -1;
            Scan_AnyOrder(J, j);
        }
    }

    // aCrossed(i, k) for every cell i crossed by level k, in column order,
    // the levels of a cell in list order. The list is walked without a
    // branch that depends on the cells, so that the work on one cell runs
    // on while the next one starts.
    template <class TCrossed>
    void For_Crossed(TCrossed aCrossed) const
    {
        for (std::size_t c = 0; c < FCount; ++c)
            aCrossed(std::size_t(FList[c].Col), FList[c].Level);
    }

    bool Any_Crossed() const { return FCount > 0; }
    const TContourCrossing *Crossed() const { return FList.data(); }
    std::size_t Crossed_Count() const { return FCount; }

private:
    void Node_Levels(const TContourRasterJob &J, const TLevelSpread &aSpread, int32_t aRow,
                     std::vector<uint16_t> &aLevels)
    {
        aLevels.resize(std::size_t(J.Cols));
        aSpread.Count_Row(J.Map->z[std::size_t(aRow)].data(), std::size_t(J.Cols), aLevels.data());
    }

    // A cell is whole up to level w, the least of its corners' counts, and
    // crossed from w up to top - 1, top the greatest of them; eight cells
    // are weighed at a time.
    void Scan_Ascending(const TContourRasterJob &J, const TLevelSpread &aSpread, int32_t j,
                        std::size_t cells, TCellRow *aBelow)
    {
        if (aBelow != nullptr && aBelow->FUpperRow == j) {
            // The row below has no more use for its counts: both of its
            // buffers, still in the cache, serve this row.
            std::swap(FLower, aBelow->FUpper);
            if (aBelow != this)
                std::swap(FUpper, aBelow->FLower);
            aBelow->FUpperRow = -1;
        } else {
            Node_Levels(J, aSpread, j, FLower);
        }
        Node_Levels(J, aSpread, j + 1, FUpper);
        FUpperRow = j + 1;
#if defined(__SSE2__)
        // The first values of the next row, ahead of its count: the
        // hardware only finds a row's stream once it is read on.
        constexpr std::size_t cAhead = 2048;
        if (j + 2 < J.Rows) {
            const char *next =
                reinterpret_cast<const char *>(J.Map->z[std::size_t(j) + 2].data());
            const std::size_t bytes = std::min(std::size_t(J.Cols) * sizeof(double), cAhead);
            for (std::size_t k = 0; k < bytes; k += 64)
                _mm_prefetch(next + k, _MM_HINT_T0);
        }
#endif
        const uint16_t *lo = FLower.data(), *hi = FUpper.data();
        uint16_t *whole = Whole.data();
        std::size_t i = 0;
#if defined(P_AVX2_FORMS)
        if (Cpu_HasAvx2())
            i = Weigh_CellsAvx2(lo, hi, cells);
#endif
#if defined(__SSE2__)
        const auto load = [](const uint16_t *p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        };
        for (; i + 8 <= cells; i += 8) {
            const __m128i a = load(lo + i), b = load(lo + i + 1), c = load(hi + i),
                          d = load(hi + i + 1);
            const __m128i w = _mm_min_epi16(_mm_min_epi16(a, b), _mm_min_epi16(c, d));
            const __m128i t = _mm_max_epi16(_mm_max_epi16(a, b), _mm_max_epi16(c, d));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(whole + i), w);
            const __m128i levels = _mm_sub_epi16(t, w);
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(levels, _mm_setzero_si128())) == 0xFFFF)
                continue;
            alignas(16) std::array<uint16_t, 8> crossing{};
            _mm_store_si128(reinterpret_cast<__m128i *>(crossing.data()), levels);
            if (_mm_movemask_epi8(_mm_cmpgt_epi16(levels, _mm_set1_epi16(1))) != 0) {
                for (std::size_t at = 0; at < 8; ++at)
                    Add_Crossed(i + at, whole[i + at], whole[i + at] + crossing[at]);
                continue;
            }
            // Each cell crossed once at the most: every cell is written and
            // only the crossed ones are kept, without a branch per cell.
            Make_Room(8);
            for (std::size_t at = 0; at < 8; ++at) {
                FList[FCount] = {int32_t(i + at), whole[i + at]};
                FCount += crossing[at];
            }
        }
#endif
        for (; i < cells; ++i) {
            whole[i] = std::min(std::min(lo[i], lo[i + 1]), std::min(hi[i], hi[i + 1]));
            const uint16_t top = std::max(std::max(lo[i], lo[i + 1]), std::max(hi[i], hi[i + 1]));
            Add_Crossed(i, whole[i], top);
        }
    }

#if defined(P_AVX2_FORMS)
    P_TARGET_AVX2 static __m256i Load_Avx2(const uint16_t *p)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    }

    // A bit per lane of sixteen, in column order.
    P_TARGET_AVX2 static uint64_t Lane_Bits(__m256i aTrue)
    {
        const __m128i bytes =
            _mm_packs_epi16(_mm256_castsi256_si128(aTrue), _mm256_extracti128_si256(aTrue, 1));
        return uint32_t(_mm_movemask_epi8(bytes));
    }

    // Sixteen cells at a time; the crossed ones among each 64 are then
    // picked from a mask, without the branch per group that could not be
    // foreseen. Returns the cells weighed.
    P_TARGET_AVX2 std::size_t Weigh_CellsAvx2(const uint16_t *lo, const uint16_t *hi,
                                               std::size_t cells)
    {
        uint16_t *whole = Whole.data();
        // The number of levels crossing each cell of the 64.
        alignas(32) std::array<uint16_t, 64> levels;
        const __m256i one = _mm256_set1_epi16(1);
        Make_Room(cells + 64);
        std::size_t i = 0;
        while (i + 16 <= cells) {
            const std::size_t base = i;
            uint64_t crossed = 0, several = 0;
            for (; i + 16 <= cells && i - base < 64; i += 16) {
                const __m256i a = Load_Avx2(lo + i), b = Load_Avx2(lo + i + 1),
                              c = Load_Avx2(hi + i), d = Load_Avx2(hi + i + 1);
                const __m256i w = _mm256_min_epi16(_mm256_min_epi16(a, b), _mm256_min_epi16(c, d));
                const __m256i t = _mm256_max_epi16(_mm256_max_epi16(a, b), _mm256_max_epi16(c, d));
                const __m256i n = _mm256_sub_epi16(t, w);
                _mm256_storeu_si256(reinterpret_cast<__m256i *>(whole + i), w);
                _mm256_store_si256(reinterpret_cast<__m256i *>(levels.data() + (i - base)), n);
                crossed |= (Lane_Bits(_mm256_cmpeq_epi16(t, w)) ^ 0xFFFFu) << (i - base);
                several |= Lane_Bits(_mm256_cmpgt_epi16(n, one)) << (i - base);
            }
            if (several == 0) {
                List_CrossedOnce(crossed, base);
            } else {
                for (; crossed != 0; crossed &= crossed - 1) {
                    const std::size_t at = std::size_t(std::countr_zero(crossed));
                    Add_Crossed(base + at, whole[base + at], whole[base + at] + levels[at]);
                }
                Make_Room(cells + 64);
            }
        }
        return i;
    }
#endif

    // The cells base + k for every bit k of aCrossed, each crossed by the
    // one level Whole names. The first eight places are written whatever the
    // bits, so that most groups take no branch that depends on them; there
    // must be room for 64 beyond FCount.
    void List_CrossedOnce(uint64_t aCrossed, std::size_t base)
    {
        TContourCrossing *list = FList.data() + FCount;
        const uint16_t *whole = Whole.data();
        FCount += std::size_t(std::popcount(aCrossed));
        for (std::size_t k = 0; k < 8; ++k, aCrossed &= aCrossed - 1) {
            // No bit left gives 64, taken as 0: a place beyond the count.
            const std::size_t at = base + (std::size_t(std::countr_zero(aCrossed)) & 63);
            list[k] = {int32_t(at), whole[at]};
        }
        for (std::size_t k = 8; aCrossed != 0; ++k, aCrossed &= aCrossed - 1) {
            const std::size_t at = base + std::size_t(std::countr_zero(aCrossed));
            list[k] = {int32_t(at), whole[at]};
        }
    }

    void Make_Room(std::size_t aMore)
    {
        if (FCount + aMore > FList.size())
            FList.resize(2 * (FCount + aMore));
    }

    void Add_Crossed(std::size_t i, int32_t aWhole, int32_t aTop)
    {
        for (int32_t k = aWhole; k < aTop; ++k) {
            Make_Room(1);
            FList[FCount++] = {int32_t(i), k};
        }
    }

    void Scan_AnyOrder(const TContourRasterJob &J, int32_t j)
    {
        const TContourMapRec &M = *J.Map;
        Calc_ColumnBounds(M.z[std::size_t(j)], M.z[std::size_t(j) + 1], J.Cols, FColMin, FColMax);
        for (int32_t i = 0; i + 1 < J.Cols; ++i) {
            const double m0 = FColMin[std::size_t(i)], m1 = FColMin[std::size_t(i) + 1];
            const double mn = std::isnan(m0) || std::isnan(m1) ? NAN : std::min(m0, m1);
            const double mx = std::max(FColMax[std::size_t(i)], FColMax[std::size_t(i) + 1]);
            uint16_t whole = 0;
            for (int32_t k = 0; k < J.Levels; ++k) {
                if (mn >= J.Ls[k])
                    whole = uint16_t(k + 1);
                else if (mx >= J.Ls[k])
                    Add_Crossed(std::size_t(i), k, k + 1);
            }
            Whole[std::size_t(i)] = whole;
        }
    }

    // Per node of the two node rows of the last row scanned: the number of
    // levels at or below it.
    std::vector<uint16_t> FLower, FUpper;
    int32_t FUpperRow = -1;
    // FList[0 .. FCount) is in use; Make_Room keeps the room beyond it.
    std::vector<TContourCrossing> FList;
    std::size_t FCount = 0;
    std::vector<double> FColMin, FColMax;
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
    // The cell rows that reach into the band, in ascending order, and what
    // their cells fill.
    std::vector<int32_t> CellRows;
    std::vector<TCellRow> Rows;
    // Per pixel of the band, the number of the last level that fills it,
    // counted from 1 (0 for none); per cell, the levels of the cell rows
    // over one pixel row.
    std::vector<uint16_t> Shown, Levels;
    // The cell rows over one pixel row and the one before it.
    std::vector<std::size_t> Over, OverBefore;
    // The cells of a pixel row where the level of the whole cells changes.
    std::vector<uint32_t> Changes;
    // The segments of each level, in the order the rule draws them: the
    // first SegmentCount[k] of Segments[k], with room kept beyond them for
    // the two of any cell, so that a cell writes both and counts only its
    // own without a branch.
    std::vector<std::vector<TContourSegmentPix>> Segments;
    std::vector<std::size_t> SegmentCount;
    // Segments[k].data() per level, as Make_SegmentRoom last left them.
    std::vector<TContourSegmentPix *> SegmentBase;
    int32_t SegmentCells = 0;

    uint16_t *Shown_Row(int32_t y, int32_t W)
    {
        return Shown.data() + std::size_t(y - Top) * std::size_t(W);
    }

    // Pixels x0 .. x1 - 1 of row y that show a level below aLevel take it.
    void Raise(const TPixels &P, const QRgb *aColors, int32_t y, int32_t x0, int32_t x1,
               uint16_t aLevel)
    {
        uint16_t *shown = Shown_Row(y, P.W);
        QRgb *pixels = P.Row(y);
        for (int32_t x = x0; x < x1; ++x)
            if (shown[x] < aLevel) {
                shown[x] = aLevel;
                pixels[x] = aColors[aLevel];
            }
    }

    // Room for the two segments of n more cells at every level.
    void Make_SegmentRoom(std::size_t n)
    {
        SegmentBase.resize(Segments.size());
        for (std::size_t k = 0; k < Segments.size(); ++k) {
            if (Segments[k].size() < SegmentCount[k] + 2 * n)
                Segments[k].resize(2 * (SegmentCount[k] + 2 * n));
            SegmentBase[k] = Segments[k].data();
        }
    }

    // The iso-line's segments, one for two points and two for four; none
    // for any other count. Room for two must be kept.
    void Add_Segments(const TContourCellPixels &aIso, int32_t aLevel)
    {
        const std::size_t k = std::size_t(aLevel);
        TContourSegmentPix *at = Segments[k].data() + SegmentCount[k];
        std::memcpy(static_cast<void *>(at), &aIso.PixPos[0], sizeof(TContourSegmentPix));
        std::memcpy(static_cast<void *>(at + 1), &aIso.PixPos[2], sizeof(TContourSegmentPix));
        SegmentCount[k] += std::size_t(Contour_IsoSegments(aIso.m));
    }
};

namespace {

// Sixteen levels and eight colours of a row, as the processor's widest
// stores take them: two stores each on the baseline, one with AVX2.
using TSixteenLevels = uint16_t __attribute__((vector_size(32)));
using TEightColors = uint32_t __attribute__((vector_size(32)));

// Ascending columns: the cells of a run of one level cover the columns from
// its first node to its last, and only its first column can have been shown
// before. Levels and colours are written sixteen columns at a time, past the
// run's end into columns that later runs write, as long as the sixteen stay
// in the row: beyond it lie rows another band may be painting. The first
// sixteen are written whatever the run's length, so that most runs take no
// loop. Inlined into a baseline and a wider caller, it takes the stores each
// may use.
[[gnu::always_inline]] inline void Show_AscendingRow(const int32_t *Xp, const uint16_t *aLevels,
                                                     std::size_t aCells, const QRgb *aColors,
                                                     int32_t W, uint16_t *aShown, QRgb *aRow,
                                                     const uint32_t *aEnds, std::size_t aChanges)
{
    const int32_t wideUpTo = W - 16;
    int32_t written = 0;
    std::size_t i0 = 0;
    for (std::size_t c = 0; c <= aChanges; ++c) {
        const std::size_t i1 = c < aChanges ? aEnds[c] : aCells;
        const uint16_t w = aLevels[i0];
        const int32_t a = std::max(Xp[i0], 0), b = std::min(Xp[i1], W - 1);
        i0 = i1;
        if (a > b)
            continue;
        const uint16_t before = a < written ? aShown[a] : uint16_t(0);
        if (a > written) {
            std::fill(aShown + written, aShown + a, uint16_t(0));
            std::fill(aRow + written, aRow + a, aColors[0]);
        }
        const QRgb color = aColors[w];
        const TSixteenLevels levels = TSixteenLevels{} + w;
        const TEightColors colors = TEightColors{} + color;
        int32_t x = a;
        for (bool first = true; x <= wideUpTo && (first || x <= b); x += 16, first = false) {
            std::memcpy(aShown + x, &levels, sizeof levels);
            std::memcpy(aRow + x, &colors, sizeof colors);
            std::memcpy(aRow + x + 8, &colors, sizeof colors);
        }
        for (; x <= b; ++x) {
            aShown[x] = w;
            aRow[x] = color;
        }
        const uint16_t shown = std::max(before, w);
        aShown[a] = shown;
        aRow[a] = aColors[shown];
        written = b + 1;
    }
    std::fill(aShown + written, aShown + W, uint16_t(0));
    std::fill(aRow + written, aRow + W, aColors[0]);
}

void Show_AscendingRowBaseline(const int32_t *Xp, const uint16_t *aLevels, std::size_t aCells,
                               const QRgb *aColors, int32_t W, uint16_t *aShown, QRgb *aRow,
                               const uint32_t *aEnds, std::size_t aChanges)
{
    Show_AscendingRow(Xp, aLevels, aCells, aColors, W, aShown, aRow, aEnds, aChanges);
}

#if defined(P_AVX2_FORMS)
P_TARGET_AVX2 void Show_AscendingRowAvx2(const int32_t *Xp, const uint16_t *aLevels,
                                          std::size_t aCells, const QRgb *aColors, int32_t W,
                                          uint16_t *aShown, QRgb *aRow, const uint32_t *aEnds,
                                          std::size_t aChanges)
{
    Show_AscendingRow(Xp, aLevels, aCells, aColors, W, aShown, aRow, aEnds, aChanges);
}
#endif

// A pixel row as the whole cells over it show it: each cell's rectangle
// takes its columns Xp[i] .. Xp[i + 1], ends included, with the greatest of
// aLevels[i] of the cell rows over the pixel row, so a column where two
// cells meet shows the later level of the two.
void Show_WholeRow(const TIntegerVector &Xp, const uint16_t *aLevels, std::size_t aCells,
                   bool aAscending, const QRgb *aColors, int32_t W, uint16_t *aShown, QRgb *aRow,
                   std::vector<uint32_t> &aChanges)
{
    if (!aAscending) {
        std::fill_n(aShown, W, uint16_t(0));
        for (std::size_t i = 0; i < aCells; ++i)
            for (int32_t x = std::max(Xp[i], 0); x <= std::min(Xp[i + 1], W - 1); ++x)
                aShown[x] = std::max(aShown[x], aLevels[i]);
        for (int32_t x = 0; x < W; ++x)
            aRow[x] = aColors[aShown[x]];
        return;
    }
    const std::size_t changes = List_Changes(aLevels, aCells, aChanges);
#if defined(P_AVX2_FORMS)
    if (Cpu_HasAvx2()) {
        Show_AscendingRowAvx2(Xp.data(), aLevels, aCells, aColors, W, aShown, aRow,
                              aChanges.data(), changes);
        return;
    }
#endif
    Show_AscendingRowBaseline(Xp.data(), aLevels, aCells, aColors, W, aShown, aRow,
                              aChanges.data(), changes);
}

} // namespace

TContourRaster::TContourRaster()
    : FAllRows(std::make_unique<TCellRow>()), FSpread(std::make_unique<TLevelSpread>())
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
    // Levels are counted in 16 bits.
    TContourRasterJob J = aJob;
    J.Levels = std::min(J.Levels, int32_t(cMaxLevels));
    const TContourMapRec &M = *J.Map;
    const int32_t cellRows = J.Rows - 1;
    FRowTop.resize(std::size_t(cellRows));
    FRowBottom.resize(std::size_t(cellRows));
    for (int32_t j = 0; j < cellRows; ++j) {
        const int32_t a = M.Yp[std::size_t(j)], b = M.Yp[std::size_t(j) + 1];
        FRowTop[std::size_t(j)] = std::min(a, b);
        FRowBottom[std::size_t(j)] = std::max(a, b);
    }
    *FSpread = TLevelSpread(J.Ls, J.Levels);
    FLevelsAscending =
        std::is_sorted(J.Ls, J.Ls + J.Levels) &&
        std::none_of(J.Ls, J.Ls + J.Levels, [](double v) { return std::isnan(v); });
    FXpAscending = std::is_sorted(M.Xp.begin(), M.Xp.begin() + J.Cols);
    FShownColors.resize(std::size_t(J.Levels) + 1);
    FShownColors[0] = J.Background;
    std::copy(J.Cs, J.Cs + J.Levels, FShownColors.begin() + 1);
    const int32_t bands = (P.H + cBandHeight - 1) / cBandHeight;
    FBands.resize(std::size_t(bands));
    for (int32_t b = 0; b < bands; ++b) {
        TBand &B = FBands[std::size_t(b)];
        B.Index = b;
        B.Top = b * cBandHeight;
        B.Bottom = std::min(B.Top + cBandHeight, P.H);
        B.CellRows.clear();
    }
    // A cell row belongs to every band it reaches into; a row off the
    // picture to the band nearest to it, where its segments are counted.
    for (int32_t j = 0; j < cellRows; ++j) {
        const int32_t top = FRowTop[std::size_t(j)], bottom = FRowBottom[std::size_t(j)];
        const int32_t home = std::clamp(top, 0, P.H - 1) / cBandHeight;
        const int32_t first = std::max(top, 0) / cBandHeight;
        const int32_t last = bottom < 0 ? -1 : std::min(bottom, P.H - 1) / cBandHeight;
        for (int32_t b = std::min(first, home); b <= std::max(last, home); ++b)
            if (b == home || (b >= first && b <= last))
                FBands[std::size_t(b)].CellRows.push_back(j);
    }
    Paint_Bands(P, J);
    for (const TBand &B : FBands)
        FSegmentCells += B.SegmentCells;
    if (J.Lines == crl_Kept)
        Keep_Segments(J);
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
        // What a band needs while it is painted stays with the thread, so
        // that the next band it paints finds it in the cache: each band of
        // its own would be cold again by the time it is next painted.
        thread_local TBand scratch;
        try {
            for (std::size_t b = next++; b < FBands.size(); b = next++) {
                TBand &B = FBands[b];
                scratch.Top = B.Top;
                scratch.Bottom = B.Bottom;
                scratch.Index = B.Index;
                std::swap(scratch.CellRows, B.CellRows);
                Paint_Band(aPixels, J, scratch);
                std::swap(scratch.CellRows, B.CellRows);
                B.SegmentCells = scratch.SegmentCells;
            }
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

// Every fill of a level is in its colour and covers the levels before it,
// so a pixel shows the colour of the last level that fills it: the band
// finds that level per pixel and writes each pixel's colour with it, first
// from the whole cells and then where a crossed cell raises it. The
// segments follow, level by level, as the rule draws them.
void TContourRaster::Paint_Band(const TPixels &aPixels, const TContourRasterJob &J,
                                TBand &B) const
{
    B.Rows.resize(B.CellRows.size());
    for (std::size_t r = 0; r < B.CellRows.size(); ++r)
        B.Rows[r].Scan(J, *FSpread, FLevelsAscending, B.CellRows[r],
                       r > 0 ? &B.Rows[r - 1] : nullptr);
    B.Shown.resize(std::size_t(B.Bottom - B.Top) * std::size_t(aPixels.W));
    B.Segments.resize(std::size_t(J.Levels));
    B.SegmentCount.assign(std::size_t(J.Levels), 0);
    B.SegmentCells = 0;
    for (int32_t y = B.Top; y < B.Bottom; ++y) {
        if (J.ColorsDrawn)
            Show_WholeCells(aPixels, J, B, y);
        else
            std::fill_n(aPixels.Row(y), aPixels.W, J.Background);
    }
    for (std::size_t r = 0; r < B.CellRows.size(); ++r)
        Draw_CrossedCells(aPixels, J, B, r);
    const TImageRows rows{aPixels.Bits, aPixels.Stride, aPixels.W, aPixels.H, B.Top, B.Bottom};
    for (std::size_t k = 0; k < B.Segments.size(); ++k) {
        const TColor32 color = J.Lines == crl_OneColor ? J.LineColor : J.Cs[k];
        LineFS_RowsPix_Many(rows, B.Segments[k].data(), B.SegmentCount[k], color,
                            [](const TContourSegmentPix &S) {
                                return TPixEnds{S.P0.X, S.P0.Y, S.P1.X, S.P1.Y};
                            });
    }
}

// Pixel row y as the whole cells over it show it: those of every cell row
// whose rows Yp[j + 1] .. Yp[j], ends included, hold it. A row under the
// same cell rows as the one before it is a copy of it.
void TContourRaster::Show_WholeCells(const TPixels &aPixels, const TContourRasterJob &J, TBand &B,
                                     int32_t y) const
{
    const TContourMapRec &M = *J.Map;
    const int32_t W = aPixels.W;
    std::swap(B.Over, B.OverBefore);
    B.Over.clear();
    for (std::size_t r = 0; r < B.CellRows.size(); ++r) {
        const std::size_t j = std::size_t(B.CellRows[r]);
        if (M.Yp[j + 1] <= y && y <= M.Yp[j])
            B.Over.push_back(r);
    }
    uint16_t *shown = B.Shown_Row(y, W);
    QRgb *row = aPixels.Row(y);
    if (B.Over.empty()) {
        std::fill_n(shown, W, uint16_t(0));
        std::fill_n(row, W, J.Background);
        return;
    }
    if (y > B.Top && B.Over == B.OverBefore) {
        std::copy_n(B.Shown_Row(y - 1, W), W, shown);
        std::copy_n(aPixels.Row(y - 1), W, row);
        return;
    }
    const std::size_t cells = std::size_t(J.Cols - 1);
    const uint16_t *levels = B.Rows[B.Over[0]].Whole.data();
    if (B.Over.size() > 1) {
        B.Levels.resize(cells);
        uint16_t *most = B.Levels.data();
        const uint16_t *second = B.Rows[B.Over[1]].Whole.data();
        for (std::size_t i = 0; i < cells; ++i)
            most[i] = std::max(levels[i], second[i]);
        for (std::size_t o = 2; o < B.Over.size(); ++o) {
            const uint16_t *more = B.Rows[B.Over[o]].Whole.data();
            for (std::size_t i = 0; i < cells; ++i)
                most[i] = std::max(most[i], more[i]);
        }
        levels = most;
    }
    Show_WholeRow(M.Xp, levels, cells, FXpAscending, FShownColors.data(), W, shown, row,
                  B.Changes);
}

// The crossed cells of the band's cell row r: each level that crosses one
// shows on the pixels of its polygon that it raises, and its segments join
// that level's.
void TContourRaster::Draw_CrossedCells(const TPixels &aPixels, const TContourRasterJob &J,
                                       TBand &B, std::size_t r) const
{
    const TCellRow &cells = B.Rows[r];
    if (!cells.Any_Crossed())
        return;
    const TContourMapRec &M = *J.Map;
    const std::size_t row = std::size_t(B.CellRows[r]);
    const bool counted =
        J.Lines != crl_Kept && std::clamp(FRowTop[row], 0, aPixels.H - 1) / cBandHeight == B.Index;
    const double *z0 = M.z[row].data(), *z1 = M.z[row + 1].data();
    const std::array<int32_t, 2> Yp{M.Yp[row], M.Yp[row + 1]};
    const QRgb *colors = FShownColors.data();
    const int32_t countedCells = counted ? 1 : 0;
    const auto segments = [&](const TContourCellPixels &aIso, int32_t aLevel) {
        B.SegmentCells += countedCells & int32_t(Contour_IsoSegments(aIso.m) != 0);
        if (J.Lines != crl_Kept)
            B.Add_Segments(aIso, aLevel);
    };
    if (J.Lines != crl_Kept)
        B.Make_SegmentRoom(cells.Crossed_Count());
    // A cell row one pixel high fills only its upper pixel row, a run in it.
    if (std::abs(Yp[1] - Yp[0]) == 1) {
        const int32_t y = std::min(Yp[0], Yp[1]);
        TContourFlatCellsDraw D;
        D.Segments = J.Lines != crl_Kept ? B.SegmentBase.data() : nullptr;
        D.Counts = B.SegmentCount.data();
        if (J.ColorsDrawn && y >= B.Top && y < B.Bottom) {
            D.Shown = B.Shown_Row(y, aPixels.W);
            D.Pixels = aPixels.Row(y);
            D.Colors = colors;
        }
        D.Width = aPixels.W;
        // Past the end of the band's last row lie pixels another band may be
        // writing.
        D.Reach = y + 1 < B.Bottom ? aPixels.W + 8 : aPixels.W;
        D.Counted = counted;
        Draw_ContourFlatCellsPix(z0, z1, M.Xp.data(), Yp, J.Ls, cells.Crossed(),
                                 cells.Crossed_Count(), D);
        B.SegmentCells += D.SegmentCells;
        return;
    }
    TContourCellPixels iso;
    TContourCellPolygon poly;
    cells.For_Crossed([&](std::size_t i, int32_t aLevel) {
        iso.m = 0;
        const int32_t n = Calc_ContourCellPixRows(z0 + i, z1 + i, {M.Xp[i], M.Xp[i + 1]}, Yp,
                                                  J.Ls[aLevel], iso, poly);
        if (n > 0 && J.ColorsDrawn)
            Polygon_Spans(poly, n, B.Top, B.Bottom, aPixels.W,
                          [&](int32_t y, int32_t x0, int32_t x1) {
                              B.Raise(aPixels, colors, y, x0, x1, uint16_t(aLevel + 1));
                          });
        segments(iso, aLevel);
    });
}

// The segments in the order the plain rule draws them: level by level, cell
// by cell in row order.
void TContourRaster::Keep_Segments(const TContourRasterJob &J)
{
    const TContourMapRec &M = *J.Map;
    std::vector<std::vector<TContourRasterSegment>> levels(std::size_t(J.Levels));
    TCellRow &cells = *FAllRows;
    TContourCellPixels iso;
    TContourCellPolygon poly;
    for (std::size_t row = 0; row + 1 < std::size_t(J.Rows); ++row) {
        cells.Scan(J, *FSpread, FLevelsAscending, int32_t(row), &cells);
        const double *z0 = M.z[row].data(), *z1 = M.z[row + 1].data();
        cells.For_Crossed([&](std::size_t i, int32_t aLevel) {
            iso.m = 0;
            Calc_ContourCellPixRows(z0 + i, z1 + i, {M.Xp[i], M.Xp[i + 1]},
                                    {M.Yp[row], M.Yp[row + 1]}, J.Ls[aLevel], iso, poly);
            if (Contour_IsoSegments(iso.m) == 0)
                return;
            ++FSegmentCells;
            for (std::size_t s = 0; s < std::size_t(iso.m); s += 2)
                levels[std::size_t(aLevel)].push_back(
                    {iso.PixPos[s], iso.PixPos[s + 1], J.Cs[aLevel]});
        });
    }
    for (const auto &level : levels)
        FKept.insert(FKept.end(), level.begin(), level.end());
}
