#include "MVLib/graphviews/XG_Contour_Utils.h"

#include "MVLib/graph/XG_Ranging.h"
#include "platform/P_Cpu.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(P_AVX2_FORMS)
#include <immintrin.h>
#endif

namespace {

// Column and row offset of each corner from node (i, j).
constexpr std::array<int32_t, 4> cCornerCol{0, 1, 1, 0};
constexpr std::array<int32_t, 4> cCornerRow{0, 0, 1, 1};
// The corners at the lower-index and the higher-index end of edges e1..e4.
constexpr std::array<int32_t, 4> cEdgeLow{0, 1, 3, 0};
constexpr std::array<int32_t, 4> cEdgeHigh{1, 2, 2, 3};
// The corner that closes a lone crossing, by the crossing code s + 4
// (s = -4..4, 0 unused).
constexpr std::array<int32_t, 9> cCompletionCorner{1, 0, 3, 2, -1, 3, 0, 1, 2};

bool Reaches(double v, double aLevel)
{
    return v >= aLevel; // false for NaN
}

// Round (halves to even) of a value far inside the int32 range, without a
// library call: adding 1.5 * 2^52 leaves no bits below the units, and the
// default rounding mode rounds the sum half to even.
int32_t Round_Bounded(double v)
{
    constexpr double cShift = 6755399441055744.0;
    return int32_t((v + cShift) - cShift);
}

// The corner nodes of one cell, read once; x and y only where the walk
// records data coordinates.
struct TCellNodes
{
    std::array<int32_t, 2> Xp{};
    std::array<int32_t, 2> Yp{};
    std::array<double, 2> x{};
    std::array<double, 2> y{};
    std::array<double, 4> z{};

    TPoint Pixel(int32_t c) const { return {Xp[cCornerCol[c]], Yp[cCornerRow[c]]}; }
    T2Vector Absc(int32_t c) const { return {x[cCornerCol[c]], y[cCornerRow[c]]}; }
};

bool Read_CellNodes(const TContourMapRec &aMap, int32_t i, int32_t j, TCellNodes &C)
{
    if (i < 0 || j < 0 || i + 1 >= aMap.Cols || j + 1 >= aMap.Rows)
        return false;
    const auto col = std::size_t(i), row = std::size_t(j);
    if (col + 1 >= aMap.x.size() || col + 1 >= aMap.Xp.size() || row + 1 >= aMap.y.size() ||
        row + 1 >= aMap.Yp.size() || row + 1 >= aMap.z.size() || col + 1 >= aMap.z[row].size() ||
        col + 1 >= aMap.z[row + 1].size())
        return false;
    C.Xp = {aMap.Xp[col], aMap.Xp[col + 1]};
    C.Yp = {aMap.Yp[row], aMap.Yp[row + 1]};
    C.x = {aMap.x[col], aMap.x[col + 1]};
    C.y = {aMap.y[row], aMap.y[row + 1]};
    C.z = {aMap.z[row][col], aMap.z[row][col + 1], aMap.z[row + 1][col + 1], aMap.z[row + 1][col]};
    return true;
}

// The fraction of the level between a and b, which lie on opposite sides of
// it; an infinite end pulls the crossing to the other end.
double Crossing_Fraction(double a, double b, double aLevel)
{
    const double t = (aLevel - a) / (b - a);
    if (std::isfinite(t))
        return std::clamp(t, 0.0, 1.0);
    if (std::isinf(a) && !std::isinf(b))
        return 1.0;
    if (std::isinf(b) && !std::isinf(a))
        return 0.0;
    return 0.5;
}

double Lerp(double a, double b, double t)
{
    return a == b ? a : a + (b - a) * t;
}

int32_t Round_Pixel(int32_t a, int32_t b, double t)
{
    return a == b ? a : Round_Bounded(a + double(b - a) * t);
}

// The walk round one cell that is neither empty nor whole. TIso is the
// iso-line record it fills: the full one, with fractions and data
// coordinates, or the pixels alone for painting.
template <class TIso>
class TCellWalk
{
    static constexpr bool cWithData = std::is_same_v<TIso, TContourOutlineVertices>;

public:
    TCellWalk(const TCellNodes &C, double aLevel, TIso &aIso, TContourCellPolygon &aPoly)
        : FC(C), FLevel(aLevel), FIso(aIso), FPoly(aPoly)
    {}

    int32_t Run()
    {
        if constexpr (cWithData)
            FPoly.fill(TPoint{});
        for (int32_t c = 0; c < 4; ++c) {
            Corner(c);
            Edge(c + 1);
        }
        Complete();
        FIso.m = FK;
        return FN;
    }

private:
    void Corner(int32_t c)
    {
        if (Reaches(FC.z[c], FLevel))
            FPoly[std::size_t(FN++)] = FC.Pixel(c);
    }

    void Edge(int32_t e)
    {
        const int32_t lo = cEdgeLow[e - 1], hi = cEdgeHigh[e - 1];
        const double a = FC.z[lo], b = FC.z[hi];
        if (!((a - FLevel) * (b - FLevel) < 0))
            return;
        const double t = Crossing_Fraction(a, b, FLevel);
        const TPoint p0 = FC.Pixel(lo), p1 = FC.Pixel(hi);
        const TPoint pix{Round_Pixel(p0.X, p1.X, t), Round_Pixel(p0.Y, p1.Y, t)};
        FPoly[std::size_t(FN++)] = pix;
        if constexpr (cWithData) {
            const T2Vector a0 = FC.Absc(lo), a1 = FC.Absc(hi);
            Set_IsoPoint(pix, t, {Lerp(a0.x, a1.x, t), Lerp(a0.y, a1.y, t)});
        } else {
            Set_IsoPoint(pix, t, {});
        }
        FS = Reaches(FC.z[e - 1], FLevel) ? e : -e;
    }

    void Set_IsoPoint(const TPoint &aPix, double aValue, const T2Vector &aAbsc)
    {
        FIso.PixPos[std::size_t(FK)] = aPix;
        if constexpr (cWithData) {
            FIso.Value[std::size_t(FK)] = aValue;
            FIso.Absc[std::size_t(FK)] = aAbsc;
        }
        ++FK;
    }

    void Set_IsoCorner(int32_t c)
    {
        if constexpr (cWithData)
            Set_IsoPoint(FC.Pixel(c), FC.z[c], FC.Absc(c));
        else
            Set_IsoPoint(FC.Pixel(c), 0, {});
    }

    // The iso-line of a lone crossing ends at the corner that lies exactly
    // at the level beside a corner below it: that corner is where the band
    // edge leaves the cell. Without such a corner the table's corner stays.
    int32_t Completion_Corner() const
    {
        for (int32_t c = 0; c < 4; ++c) {
            if (FC.z[c] != FLevel)
                continue;
            if (!Reaches(FC.z[(c + 1) % 4], FLevel) || !Reaches(FC.z[(c + 3) % 4], FLevel))
                return c;
        }
        return cCompletionCorner[std::size_t(FS + 4)];
    }

    void Complete()
    {
        if (FK == 1 && FS != 0 && (FN == 3 || FN == 4)) {
            Set_IsoCorner(Completion_Corner());
        } else if (FK == 0 && FS == 0 && FN == 3) {
            // Two corners at the level and one below: the line joins the two.
            const int32_t c1 = Nth_ReachingCorner(0), c2 = Nth_ReachingCorner(2);
            Set_IsoCorner(c1);
            Set_IsoCorner(c2);
        }
    }

    // The corner that became polygon vertex n (no crossing precedes it here).
    int32_t Nth_ReachingCorner(int32_t n) const
    {
        for (int32_t c = 0; c < 4; ++c)
            if (Reaches(FC.z[c], FLevel) && n-- == 0)
                return c;
        return 0;
    }

    const TCellNodes &FC;
    double FLevel;
    TIso &FIso;
    TContourCellPolygon &FPoly;
    int32_t FN = 0;
    int32_t FK = 0;
    int32_t FS = 0;
};

int32_t Reaching_Corners(const std::array<double, 4> &z, double aLevel)
{
    return int32_t(Reaches(z[0], aLevel)) + int32_t(Reaches(z[1], aLevel)) +
           int32_t(Reaches(z[2], aLevel)) + int32_t(Reaches(z[3], aLevel));
}

// What the walk makes of one mix of corners: for each corner whether it lies
// below the level (or is missing), at it or above it, and for each edge
// whether it is crossed. The walk takes its turns from these alone; the
// pixels of the crossings follow from the values.
struct TCellShape
{
    bool Known = false;
    int8_t N = 0;
    int8_t M = 0;
    // Points 0 .. 3 are the corners, 4 .. 7 the crossings on e1 .. e4.
    std::array<uint8_t, 8> Poly{};
    std::array<uint8_t, 4> Iso{};
};
constexpr int32_t cCornerMixes = 81;
using TCellShapes = std::array<TCellShape, cCornerMixes * 16>;

int32_t Corner_State(double v, double aLevel)
{
    return int32_t(v >= aLevel) + int32_t(v > aLevel);
}

int32_t Crossed_Edges(const std::array<double, 4> &z, double aLevel)
{
    int32_t bits = 0;
    for (int32_t e = 0; e < 4; ++e)
        bits |= int32_t((z[cEdgeLow[e]] - aLevel) * (z[cEdgeHigh[e]] - aLevel) < 0) << e;
    return bits;
}

int32_t Corner_States(const std::array<double, 4> &z, double aLevel)
{
    return Corner_State(z[0], aLevel) + 3 * Corner_State(z[1], aLevel) +
           9 * Corner_State(z[2], aLevel) + 27 * Corner_State(z[3], aLevel);
}

int32_t Shape_Index(const std::array<double, 4> &z, double aLevel)
{
    return Corner_States(z, aLevel) + cCornerMixes * Crossed_Edges(z, aLevel);
}

// The shapes are read off the walk itself, on a cell whose corners and edge
// midpoints lie on pixels of their own: -1, 0 and 1 at level 0 (a corner
// below may be missing, which leaves its edges uncrossed). A mix no such cell
// gives (crossings lost to underflow) stays unknown and takes the walk.
TCellShapes Make_CellShapes()
{
    TCellShapes shapes{};
    const std::array<TPoint, 8> points{TPoint{0, 0},  TPoint{100, 0},  TPoint{100, 100},
                                       TPoint{0, 100}, TPoint{50, 0},   TPoint{100, 50},
                                       TPoint{50, 100}, TPoint{0, 50}};
    const auto pointOf = [&](const TPoint &p, uint8_t &aItem) {
        for (std::size_t k = 0; k < points.size(); ++k)
            if (points[k] == p) {
                aItem = uint8_t(k);
                return true;
            }
        return false;
    };
    TCellNodes C;
    C.Xp = {0, 100};
    C.Yp = {0, 100};
    for (int32_t mix = 0; mix < cCornerMixes; ++mix)
        for (int32_t missing = 0; missing < 16; ++missing) {
            bool usable = true;
            for (int32_t c = 0, rest = mix; c < 4; ++c, rest /= 3) {
                const int32_t state = rest % 3;
                const bool gone = (missing >> c) & 1;
                usable = usable && (!gone || state == 0);
                C.z[std::size_t(c)] = gone ? NAN : double(state - 1);
            }
            if (!usable)
                continue;
            TCellShape &S = shapes[std::size_t(Shape_Index(C.z, 0))];
            const int32_t reaching = Reaching_Corners(C.z, 0);
            S.Known = true;
            if (reaching == 0 || reaching == 4) {
                S.N = int8_t(reaching == 0 ? 0 : -1);
                continue;
            }
            TContourCellPixels iso;
            TContourCellPolygon poly;
            S.N = int8_t(TCellWalk<TContourCellPixels>(C, 0, iso, poly).Run());
            S.M = int8_t(iso.m);
            for (int32_t v = 0; v < S.N; ++v)
                S.Known = pointOf(poly[std::size_t(v)], S.Poly[std::size_t(v)]) && S.Known;
            for (int32_t p = 0; p < S.M; ++p)
                S.Known = pointOf(iso.PixPos[std::size_t(p)], S.Iso[std::size_t(p)]) && S.Known;
        }
    return shapes;
}

const TCellShapes &Cell_Shapes()
{
    static const TCellShapes shapes = Make_CellShapes();
    return shapes;
}

const TContourOutlineVertices *With_Segment(const TContourOutlineVertices *P, int32_t aSegment)
{
    return aSegment >= 0 && aSegment < Get_OutlineSegmentCount(P) ? P : nullptr;
}

// The segment the one-segment readers give: the last one of the record.
int32_t Last_Segment(const TContourOutlineVertices *P)
{
    return Get_OutlineSegmentCount(P) - 1;
}

} // namespace

void New_OutlineVertices(std::unique_ptr<TContourOutlineVertices> &P)
{
    P = std::make_unique<TContourOutlineVertices>();
}

int32_t Calc_ContourCell(const TContourMapRec &aMap, int32_t i, int32_t j, TRect &aRect,
                         TContourOutlineVertices &aIso, TContourCellPolygon &aPoly, double aLevel)
{
    TCellNodes C;
    if (!Read_CellNodes(aMap, i, j, C))
        return 0;
    const int32_t reaching = Reaching_Corners(C.z, aLevel);
    if (reaching == 0)
        return 0;
    if (reaching == 4) {
        aRect = {C.Xp[0], C.Yp[1], C.Xp[1] + 1, C.Yp[0] + 1};
        return -1;
    }
    return TCellWalk<TContourOutlineVertices>(C, aLevel, aIso, aPoly).Run();
}

namespace {

// The painter's cell by the walk itself: for mixes the shapes do not know,
// and for crossings an infinite value places.
int32_t Walk_CellPix(const std::array<double, 4> &z, const std::array<int32_t, 2> &Xp,
                     const std::array<int32_t, 2> &Yp, double aLevel, TContourCellPixels &aIso,
                     TContourCellPolygon &aPoly)
{
    const int32_t reaching = Reaching_Corners(z, aLevel);
    if (reaching == 0 || reaching == 4)
        return reaching == 0 ? 0 : -1;
    TCellNodes C;
    C.Xp = Xp;
    C.Yp = Yp;
    C.z = z;
    return TCellWalk<TContourCellPixels>(C, aLevel, aIso, aPoly).Run();
}

// A point held as one word, X in the low half as in memory: the eight
// points are written and read a word at a time, so that reading one does
// not wait for two halves written apart.
using TPointWord = uint64_t;
static_assert(sizeof(TPoint) == sizeof(TPointWord) && offsetof(TPoint, Y) == 4);
static_assert(std::endian::native == std::endian::little);

TPointWord Point_Word(int32_t x, int32_t y)
{
    return TPointWord(uint32_t(x)) | (TPointWord(uint32_t(y)) << 32);
}

// The eight points of a cell.
using TCellPoints = std::array<TPointWord, 8>;

// The polygon and iso-line of a known shape from its eight points.
int32_t Shape_Pixels(const TCellShape &S, const TCellPoints &points, TContourCellPixels &aIso,
                     TContourCellPolygon &aPoly)
{
    // Every place is written, the ones beyond the shape's points too: a
    // loop of fixed length leaves the processor no exit to guess.
    for (std::size_t v = 0; v < aPoly.size(); ++v)
        std::memcpy(static_cast<void *>(&aPoly[v]), &points[S.Poly[v]], sizeof(TPointWord));
    for (std::size_t p = 0; p < aIso.PixPos.size(); ++p)
        std::memcpy(static_cast<void *>(&aIso.PixPos[p]), &points[S.Iso[p]], sizeof(TPointWord));
    aIso.m = S.M;
    return S.N;
}

// A known shape on a cell one pixel row high, for one pair of rows of its
// crossings on e2 and e4 (each rounds to the row of c0 or to that of c3).
// The walk meets the points in their order round the cell, c0's row, e2,
// c3's row, e4, so its polygon goes from one row to the other and back at
// most once: the row's pixels are one run between the two edges that do.
// Each meets the row's centre line halfway, so the run follows from the sums
// of their ends' columns: Xp[0], Xp[1], the columns of the crossings on e1
// and e3, or, for the ends of edges a polygon on one row lacks, a column
// beyond them all, whose sums leave the run empty.
// The way of a mix, the same for every pair of rows: by its points, by
// its result alone (nothing of the cell, or all of it, reaches the level) or,
// for a mix the shapes do not know, by the polygon.
enum TFlatCellWay : uint8_t
{
    fcw_Points,
    fcw_Result,
    fcw_Polygon
};

struct alignas(16) TFlatCellShape
{
    int8_t N = 0;
    int8_t M = 0;
    TFlatCellWay Way = fcw_Polygon;
    std::array<uint8_t, 4> Iso{};
    std::array<uint8_t, 4> Ends{};
};
static_assert(sizeof(TFlatCellShape) == 16);
// By shape index and the rows of the crossings on e2 (bit 0) and e4 (bit 1);
// the four of a mix share a cache line.
struct alignas(64) TFlatCellShapes
{
    std::array<TFlatCellShape, cCornerMixes * 16 * 4> Shapes;
};

// 0 for the row of c0, 1 for that of c3.
int32_t Point_Row(uint8_t p, int32_t aCrossingRows)
{
    constexpr std::array<int32_t, 8> cCornerAndCrossingRows{0, 0, 1, 1, 0, 0, 1, 0};
    if (p == 5)
        return aCrossingRows & 1;
    if (p == 7)
        return aCrossingRows >> 1;
    return cCornerAndCrossingRows[p];
}

constexpr uint8_t cBeyondColumn = 4;
using TCellColumns = std::array<int32_t, 5>;

uint8_t Point_Column(uint8_t p)
{
    constexpr std::array<uint8_t, 8> cColumns{0, 1, 1, 0, 2, 1, 3, 0};
    return cColumns[p];
}

TFlatCellShape Flat_Shape(const TCellShape &S, int32_t aCrossingRows)
{
    TFlatCellShape F;
    F.N = S.N;
    F.M = S.M;
    F.Iso = S.Iso;
    F.Ends.fill(cBeyondColumn);
    F.Way = !S.Known ? fcw_Polygon : (S.N <= 0 ? fcw_Result : fcw_Points);
    // Fewer than three vertices fill nothing.
    if (!S.Known || S.N < 3)
        return F;
    std::size_t end = 0;
    for (int32_t v = 0; v < S.N; ++v) {
        const uint8_t a = S.Poly[std::size_t(v)], b = S.Poly[std::size_t((v + 1) % S.N)];
        if (Point_Row(a, aCrossingRows) != Point_Row(b, aCrossingRows)) {
            F.Ends[end++] = Point_Column(a);
            F.Ends[end++] = Point_Column(b);
        }
    }
    return F;
}

TFlatCellShapes Make_FlatCellShapes()
{
    TFlatCellShapes flat;
    const TCellShapes &shapes = Cell_Shapes();
    for (std::size_t s = 0; s < shapes.size(); ++s)
        for (int32_t rows = 0; rows < 4; ++rows)
            flat.Shapes[4 * s + std::size_t(rows)] = Flat_Shape(shapes[s], rows);
    return flat;
}

// Built at start-up, so that a cell takes it without asking whether it is
// built yet.
const TFlatCellShapes FlatCellShapes = Make_FlatCellShapes();

// The four shapes of a mix.
const TFlatCellShape *Flat_Shapes(std::size_t aShape)
{
    return &FlatCellShapes.Shapes[4 * aShape];
}

// A column plus 2^31, never negative: halving a sum of two is then a plain
// shift, whatever the signs.
uint64_t Biased_Column(int32_t x)
{
    return uint32_t(x) ^ 0x80000000u;
}

// The pixels x with s / 2 <= x + 1/2 <= t / 2, for the biased sums s and t
// of the two edges: floor(s / 2) up to, without, ceil(t / 2).
void Set_Run(uint64_t s, uint64_t t, TContourFlatCellFill &aFill)
{
    constexpr int64_t cBias = int64_t(1) << 31;
    // Which edge is left varies from cell to cell: a jump would be guessed
    // wrong half the time.
    const uint64_t swap = (s ^ t) & (uint64_t(0) - uint64_t(t < s));
    const uint64_t lo = s ^ swap, hi = t ^ swap;
    aFill.X0 = int32_t(int64_t(lo >> 1) - cBias);
    aFill.X1 = int32_t(int64_t((hi + 1) >> 1) - cBias);
}

void Flat_IsoPixels(const TFlatCellShape &F, const TCellPoints &points, TContourCellPixels &aIso)
{
    for (std::size_t p = 0; p < aIso.PixPos.size(); ++p)
        std::memcpy(static_cast<void *>(&aIso.PixPos[p]), &points[F.Iso[p]], sizeof(TPointWord));
    aIso.m = F.M;
}

// A flat cell by way of its polygon: for mixes the flat shapes do not know,
// and for crossings an infinite value places. The polygon changes rows at
// most twice here too.
int32_t Flat_ByPolygon(const double *aLow, const double *aHigh, const std::array<int32_t, 2> &Xp,
                       const std::array<int32_t, 2> &Yp, double aLevel, TContourCellPixels &aIso,
                       TContourFlatCellFill &aFill)
{
    TContourCellPolygon poly;
    const int32_t n = Calc_ContourCellPixRows(aLow, aHigh, Xp, Yp, aLevel, aIso, poly);
    aFill = {};
    if (n < 3)
        return n;
    std::array<uint64_t, 2> sums{};
    std::size_t m = 0;
    for (int32_t v = 0; v < n && m < sums.size(); ++v) {
        const TPoint &a = poly[std::size_t(v)], &b = poly[std::size_t((v + 1) % n)];
        if (a.Y != b.Y)
            sums[m++] = Biased_Column(a.X) + Biased_Column(b.X);
    }
    if (m == sums.size())
        Set_Run(sums[0], sums[1], aFill);
    return n;
}

// The columns x0 .. x1 - 1 of the row showing a level below aLevel take it.
// A short run reads and writes back eight columns, the ones past it
// unchanged, so that it takes no branch that depends on its length.
inline void Raise_Run(const TContourFlatCellsDraw &D, int32_t x0, int32_t x1, uint16_t aLevel)
{
#if defined(__SSE2__)
    if (x1 - x0 <= 8 && x0 + 8 <= D.Reach) {
        const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
        const __m128i in = _mm_cmplt_epi16(lanes, _mm_set1_epi16(int16_t(std::max(x1 - x0, 0))));
        const __m128i level = _mm_set1_epi16(int16_t(aLevel));
        __m128i *shown = reinterpret_cast<__m128i *>(D.Shown + x0);
        const __m128i before = _mm_loadu_si128(shown);
        const __m128i raised = _mm_and_si128(in, _mm_cmplt_epi16(before, level));
        _mm_storeu_si128(shown, _mm_or_si128(_mm_andnot_si128(raised, before),
                                             _mm_and_si128(raised, level)));
        const __m128i color = _mm_set1_epi32(int32_t(D.Colors[aLevel]));
        __m128i *pixels = reinterpret_cast<__m128i *>(D.Pixels + x0);
        const auto blend = [&](__m128i *p, __m128i aMask) {
            _mm_storeu_si128(p, _mm_or_si128(_mm_andnot_si128(aMask, _mm_loadu_si128(p)),
                                             _mm_and_si128(aMask, color)));
        };
        blend(pixels, _mm_unpacklo_epi16(raised, raised));
        blend(pixels + 1, _mm_unpackhi_epi16(raised, raised));
        return;
    }
#endif
    for (int32_t x = x0; x < x1; ++x)
        if (D.Shown[x] < aLevel) {
            D.Shown[x] = aLevel;
            D.Pixels[x] = D.Colors[aLevel];
        }
}

// The runs of n cells clipped to the row, each raised to its cell's level.
// Runs side by side in a row mostly share columns, and a run's read right
// after the write of the one before, over other columns, would wait for
// that write to reach the cache. Taken in passes, every eighth run in each,
// a run follows one mostly too far along to share any, and the writes it
// shares were done a pass before. Raising to the greatest level comes to
// the same in any order.
inline void Raise_Runs(const TContourFlatCellsDraw &D, const TContourFlatCellFill *aRuns,
                       const TContourCrossing *aCells, std::size_t n)
{
    if (D.Shown == nullptr)
        return;
    constexpr std::size_t cPasses = 8;
    for (std::size_t pass = 0; pass < cPasses; ++pass)
        for (std::size_t c = pass; c < n; c += cPasses)
            Raise_Run(D, std::clamp(aRuns[c].X0, 0, D.Width), std::min(aRuns[c].X1, D.Width),
                      uint16_t(aCells[c].Level + 1));
}

// A cell's iso-line at level k: both places written, its own segments
// counted.
inline void Keep_Segments(TContourFlatCellsDraw &D, const TContourCellPixels &aIso, int32_t k)
{
    const std::size_t segments = std::size_t(Contour_IsoSegments(aIso.m));
    D.SegmentCells += int32_t(D.Counted) & int32_t(segments != 0);
    if (D.Segments == nullptr)
        return;
    std::memcpy(static_cast<void *>(D.Segments[k] + D.Counts[k]), aIso.PixPos.data(),
                2 * sizeof(TContourSegmentPix));
    D.Counts[k] += segments;
}

} // namespace

#if defined(__SSE2__)

namespace {

// The general cell, two corners or two edges to a register: the same
// comparisons, quotients, products and sums as one at a time, so the same
// pixels. z01 holds corners c0, c1 and z23 corners c2, c3.
int32_t Cell_Pix(__m128d z01, __m128d z23, const std::array<int32_t, 2> &Xp,
                 const std::array<int32_t, 2> &Yp, double aLevel, TContourCellPixels &aIso,
                 TContourCellPolygon &aPoly)
{
    // The corner mix of the corners at or above (ge) and above (gt) the
    // level: a corner's state is ge + gt, weighted 3^c.
    static constexpr std::array<int8_t, 16> cWeights{0,  1,  3,  4,  9,  10, 12, 13,
                                                     27, 28, 30, 31, 36, 37, 39, 40};
    const __m128d level = _mm_set1_pd(aLevel);
    const int32_t ge = _mm_movemask_pd(_mm_cmpge_pd(z01, level)) |
                       (_mm_movemask_pd(_mm_cmpge_pd(z23, level)) << 2);
    const int32_t gt = _mm_movemask_pd(_mm_cmpgt_pd(z01, level)) |
                       (_mm_movemask_pd(_mm_cmpgt_pd(z23, level)) << 2);
    // Edges e1, e2 run from corners 0, 1 to 1, 2; e3, e4 from 3, 0 to 2, 3.
    const __m128d lo12 = z01, hi12 = _mm_shuffle_pd(z01, z23, 1);
    const __m128d lo34 = _mm_shuffle_pd(z23, z01, 1), hi34 = z23;
    const __m128d zero = _mm_setzero_pd();
    const __m128d p12 = _mm_mul_pd(_mm_sub_pd(lo12, level), _mm_sub_pd(hi12, level));
    const __m128d p34 = _mm_mul_pd(_mm_sub_pd(lo34, level), _mm_sub_pd(hi34, level));
    const int32_t crossed =
        _mm_movemask_pd(_mm_cmplt_pd(p12, zero)) | (_mm_movemask_pd(_mm_cmplt_pd(p34, zero)) << 2);
    const TCellShape &S = Cell_Shapes()[std::size_t(
        cWeights[std::size_t(ge)] + cWeights[std::size_t(gt)] + cCornerMixes * crossed)];
    if (S.Known && S.N <= 0)
        return S.N;
    const __m128d t12 = _mm_div_pd(_mm_sub_pd(level, lo12), _mm_sub_pd(hi12, lo12));
    const __m128d t34 = _mm_div_pd(_mm_sub_pd(level, lo34), _mm_sub_pd(hi34, lo34));
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m128d inf = _mm_set1_pd(INFINITY);
    const int32_t finite = _mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(t12, magnitude), inf)) |
                           (_mm_movemask_pd(_mm_cmplt_pd(_mm_and_pd(t34, magnitude), inf)) << 2);
    if (!S.Known || (crossed & ~finite) != 0) {
        std::array<double, 4> z{};
        _mm_storeu_pd(&z[0], z01);
        _mm_storeu_pd(&z[2], z23);
        return Walk_CellPix(z, Xp, Yp, aLevel, aIso, aPoly);
    }
    // The fractions held in 0 .. 1 (NaN, of an edge the level does not
    // cross, as 0), and each crossing's pixel along its edge as Round_Pixel
    // gives it.
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d f12 = _mm_min_pd(_mm_max_pd(t12, zero), one);
    const __m128d f34 = _mm_min_pd(_mm_max_pd(t34, zero), one);
    const __m128d base = _mm_set_pd(double(Yp[0]), double(Xp[0]));
    const __m128d span = _mm_set_pd(double(Yp[1] - Yp[0]), double(Xp[1] - Xp[0]));
    const __m128d shift = _mm_set1_pd(6755399441055744.0);
    const auto round = [&](__m128d f) {
        const __m128d v = _mm_add_pd(base, _mm_mul_pd(span, f));
        return _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(v, shift), shift));
    };
    const __m128i r12 = round(f12), r34 = round(f34);
    const std::array<TPointWord, 8> points{
        Point_Word(Xp[0], Yp[0]),
        Point_Word(Xp[1], Yp[0]),
        Point_Word(Xp[1], Yp[1]),
        Point_Word(Xp[0], Yp[1]),
        Point_Word(_mm_cvtsi128_si32(r12), Yp[0]),
        Point_Word(Xp[1], _mm_cvtsi128_si32(_mm_srli_si128(r12, 4))),
        Point_Word(_mm_cvtsi128_si32(r34), Yp[1]),
        Point_Word(Xp[0], _mm_cvtsi128_si32(_mm_srli_si128(r34, 4)))};
    return Shape_Pixels(S, points, aIso, aPoly);
}

// Two corners or two edges to a register: the same comparisons, quotients,
// products and sums as one at a time, so the same pixels. z01 holds corners
// c0, c1 and z23 corners c2, c3.
struct TCellValues
{
    __m128d z01, z23;
    __m128d Level;

    // Edges e1, e2 run from corners 0, 1 to 1, 2; e3, e4 from 3, 0 to 2, 3.
    __m128d Low12() const { return z01; }
    __m128d High12() const { return _mm_shuffle_pd(z01, z23, 1); }
    __m128d Low34() const { return _mm_shuffle_pd(z23, z01, 1); }
    __m128d High34() const { return z23; }
};

// The signs of two pairs of comparisons, as the bits of c0 .. c3 or e1 .. e4.
int32_t Mask_Bits(__m128d a01, __m128d a23)
{
    return _mm_movemask_ps(
        _mm_shuffle_ps(_mm_castpd_ps(a01), _mm_castpd_ps(a23), _MM_SHUFFLE(2, 0, 2, 0)));
}

// The shape index of the cell, and its crossed edges as lane masks.
struct TCellMix
{
    std::size_t Shape;
    __m128d Crossed12, Crossed34;
};

TCellMix Cell_Mix(const TCellValues &V)
{
    // The corner mix of the corners at or above (ge) and above (gt) the
    // level: a corner's state is ge + gt, weighted 3^c.
    static constexpr std::array<int8_t, 16> cWeights{0, 1, 3, 4, 9, 10, 12, 13,
                                                     27, 28, 30, 31, 36, 37, 39, 40};
    const int32_t ge = Mask_Bits(_mm_cmpge_pd(V.z01, V.Level), _mm_cmpge_pd(V.z23, V.Level));
    const int32_t gt = Mask_Bits(_mm_cmpgt_pd(V.z01, V.Level), _mm_cmpgt_pd(V.z23, V.Level));
    const __m128d zero = _mm_setzero_pd();
    const __m128d p12 = _mm_mul_pd(_mm_sub_pd(V.Low12(), V.Level), _mm_sub_pd(V.High12(), V.Level));
    const __m128d p34 = _mm_mul_pd(_mm_sub_pd(V.Low34(), V.Level), _mm_sub_pd(V.High34(), V.Level));
    const __m128d crossed12 = _mm_cmplt_pd(p12, zero), crossed34 = _mm_cmplt_pd(p34, zero);
    const int32_t crossed = Mask_Bits(crossed12, crossed34);
    return {
        std::size_t(cWeights[std::size_t(ge)] + cWeights[std::size_t(gt)] + cCornerMixes * crossed),
        crossed12, crossed34};
}

// The fractions of the level along e1, e2 and e3, e4, held in 0 .. 1 (NaN,
// of an edge the level does not cross, as 0). Unplaced holds the crossed
// edges whose fraction is not finite: a finite one of a crossed edge lies in
// 0 .. 1 already, so those are the ones the holding changed.
struct TCellFractions
{
    __m128d f12, f34;
    int32_t Unplaced;
};

TCellFractions Cell_Fractions(const TCellValues &V, const TCellMix &aMix)
{
    const __m128d t12 =
        _mm_div_pd(_mm_sub_pd(V.Level, V.Low12()), _mm_sub_pd(V.High12(), V.Low12()));
    const __m128d t34 =
        _mm_div_pd(_mm_sub_pd(V.Level, V.Low34()), _mm_sub_pd(V.High34(), V.Low34()));
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    const __m128d f12 = _mm_min_pd(_mm_max_pd(t12, zero), one);
    const __m128d f34 = _mm_min_pd(_mm_max_pd(t34, zero), one);
    return {f12, f34,
            Mask_Bits(_mm_and_pd(aMix.Crossed12, _mm_cmpneq_pd(f12, t12)),
                      _mm_and_pd(aMix.Crossed34, _mm_cmpneq_pd(f34, t34)))};
}

// The columns X (Xp[0], Xp[1], those of the crossings on e1 and e3) and the
// rows Y (Yp[0], Yp[1], those of the crossings on e2 and e4) of a cell's
// points.
struct TCellLines
{
    __m128i X, Y;
    // Xp[0], Xp[1] and the crossings' columns on e1, e3 as doubles.
    __m128d CornerX, CrossingX;
};

__m128i Load_Pair(const std::array<int32_t, 2> &aPair)
{
    __m128i v = _mm_setzero_si128();
    std::memcpy(&v, aPair.data(), sizeof aPair);
    return v;
}

// Each crossing's pixel along its edge as Round_Pixel gives it.
TCellLines Cell_Lines(const TCellFractions &f, const std::array<int32_t, 2> &Xp,
                      const std::array<int32_t, 2> &Yp)
{
    const __m128i xp = Load_Pair(Xp), yp = Load_Pair(Yp);
    // Xp[0], Yp[0], Xp[1], Yp[1].
    const __m128i corners = _mm_unpacklo_epi32(xp, yp);
    const __m128d base = _mm_cvtepi32_pd(corners);
    const __m128d span = _mm_cvtepi32_pd(_mm_sub_epi32(_mm_srli_si128(corners, 8), corners));
    const __m128d shift = _mm_set1_pd(6755399441055744.0);
    const auto round = [&](__m128d aFraction) {
        const __m128d v = _mm_add_pd(base, _mm_mul_pd(span, aFraction));
        return _mm_sub_pd(_mm_add_pd(v, shift), shift);
    };
    const __m128d r12 = round(f.f12), r34 = round(f.f34);
    // e1's column and e2's row, then e3's and e4's, side by side.
    const __m128i crossings = _mm_unpacklo_epi32(_mm_cvttpd_epi32(r12), _mm_cvttpd_epi32(r34));
    const __m128i ends = _mm_unpacklo_epi64(xp, yp);
    return {_mm_unpacklo_epi64(ends, crossings), _mm_unpackhi_epi64(ends, crossings),
            _mm_cvtepi32_pd(xp), _mm_unpacklo_pd(r12, r34)};
}

// The points, put together two at a time.
TCellPoints Cell_Points(const TCellLines &L)
{
    const __m128i cornerX = _mm_shuffle_epi32(L.X, _MM_SHUFFLE(0, 1, 1, 0));
    const __m128i cornerY = _mm_shuffle_epi32(L.Y, _MM_SHUFFLE(1, 1, 0, 0));
    const __m128i crossingX = _mm_shuffle_epi32(L.X, _MM_SHUFFLE(0, 3, 1, 2));
    const __m128i crossingY = _mm_shuffle_epi32(L.Y, _MM_SHUFFLE(3, 1, 2, 0));
    TCellPoints points;
    const auto put = [&](std::size_t p, __m128i aPair) {
        std::memcpy(&points[p], &aPair, sizeof aPair);
    };
    put(0, _mm_unpacklo_epi32(cornerX, cornerY));
    put(2, _mm_unpackhi_epi32(cornerX, cornerY));
    put(4, _mm_unpacklo_epi32(crossingX, crossingY));
    put(6, _mm_unpackhi_epi32(crossingX, crossingY));
    return points;
}

// The run of a known shape, in doubles: the sums are exact, their halves
// whole or half, and a quarter towards the side wanted makes rounding to
// nearest the floor of the left half and the ceiling of the right one.
void Flat_Run(const TFlatCellShape &F, const TCellLines &L, TContourFlatCellFill &aFill)
{
    alignas(16) std::array<double, 6> columns{};
    _mm_store_pd(&columns[0], L.CornerX);
    _mm_store_pd(&columns[2], L.CrossingX);
    columns[cBeyondColumn] = INT32_MAX;
    const __m128d sums = _mm_add_pd(_mm_set_pd(columns[F.Ends[2]], columns[F.Ends[0]]),
                                    _mm_set_pd(columns[F.Ends[3]], columns[F.Ends[1]]));
    const __m128d swapped = _mm_shuffle_pd(sums, sums, 1);
    const __m128d ends = _mm_unpacklo_pd(_mm_min_pd(sums, swapped), _mm_max_pd(sums, swapped));
    const __m128d halves = _mm_add_pd(_mm_mul_pd(ends, _mm_set1_pd(0.5)), _mm_set_pd(0.25, -0.25));
    const __m128i run = _mm_cvtpd_epi32(halves);
    aFill.X0 = _mm_cvtsi128_si32(run);
    aFill.X1 = _mm_cvtsi128_si32(_mm_srli_si128(run, 4));
}

// The rows of the crossings on e2 and e4, as FlatCellShapes takes them.
int32_t Crossing_Rows(const TCellLines &L)
{
    const __m128i row0 = _mm_shuffle_epi32(L.Y, _MM_SHUFFLE(0, 0, 0, 0));
    return (_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(L.Y, row0))) >> 2) ^ 3;
}

// The iso-line and run of a known flat shape from its crossings' places.
int32_t Finish_FlatCell(const TFlatCellShape *aShapes, const TCellLines &L,
                        TContourCellPixels &aIso, TContourFlatCellFill &aFill)
{
    const TFlatCellShape &F = aShapes[Crossing_Rows(L)];
    Flat_IsoPixels(F, Cell_Points(L), aIso);
    Flat_Run(F, L, aFill);
    return F.N;
}

TCellValues Row_Values(const double *aLow, const double *aHigh, double aLevel)
{
    const __m128d high = _mm_loadu_pd(aHigh);
    return {_mm_loadu_pd(aLow), _mm_shuffle_pd(high, high, 1), _mm_set1_pd(aLevel)};
}

} // namespace

int32_t Calc_ContourCellPix(const std::array<double, 4> &z, const std::array<int32_t, 2> &Xp,
                            const std::array<int32_t, 2> &Yp, double aLevel,
                            TContourCellPixels &aIso, TContourCellPolygon &aPoly)
{
    return Cell_Pix(_mm_loadu_pd(&z[0]), _mm_loadu_pd(&z[2]), Xp, Yp, aLevel, aIso, aPoly);
}

int32_t Calc_ContourCellPixRows(const double *aLow, const double *aHigh,
                                const std::array<int32_t, 2> &Xp, const std::array<int32_t, 2> &Yp,
                                double aLevel, TContourCellPixels &aIso,
                                TContourCellPolygon &aPoly)
{
    const __m128d high = _mm_loadu_pd(aHigh);
    return Cell_Pix(_mm_loadu_pd(aLow), _mm_shuffle_pd(high, high, 1), Xp, Yp, aLevel, aIso, aPoly);
}

int32_t Calc_ContourFlatCellPix(const double *aLow, const double *aHigh,
                                const std::array<int32_t, 2> &Xp, const std::array<int32_t, 2> &Yp,
                                double aLevel, TContourCellPixels &aIso,
                                TContourFlatCellFill &aFill)
{
    const TCellValues V = Row_Values(aLow, aHigh, aLevel);
    const TCellMix mix = Cell_Mix(V);
    const TFlatCellShape *shapes = Flat_Shapes(mix.Shape);
    if (shapes->Way == fcw_Result) {
        aFill = {};
        return shapes->N;
    }
    const TCellFractions f = Cell_Fractions(V, mix);
    if (shapes->Way == fcw_Polygon || f.Unplaced != 0) [[unlikely]]
        return Flat_ByPolygon(aLow, aHigh, Xp, Yp, aLevel, aIso, aFill);
    return Finish_FlatCell(shapes, Cell_Lines(f, Xp, Yp), aIso, aFill);
}

namespace {

// A flat cell halfway: its crossings placed, its shape's four row variants
// found, or null where the cell takes the single routine.
struct TFlatCellHalfway
{
    TCellLines L;
    const TFlatCellShape *Shapes;
};

void Flat_CellsPix_Sse2(const double *aLow, const double *aHigh, const int32_t *Xp,
                        const std::array<int32_t, 2> &Yp, const double *Ls,
                        const TContourCrossing *aCells, std::size_t n, TContourCellPixels *aIsos,
                        TContourFlatCellFill *aFills)
{
    thread_local std::vector<TFlatCellHalfway> halfway;
    if (halfway.size() < n)
        halfway.resize(n);
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t i = std::size_t(aCells[c].Col);
        const TCellValues V = Row_Values(aLow + i, aHigh + i, Ls[aCells[c].Level]);
        const TCellMix mix = Cell_Mix(V);
        const TFlatCellShape *shapes = Flat_Shapes(mix.Shape);
        const TCellFractions f = Cell_Fractions(V, mix);
        const bool known = shapes->Way != fcw_Result && shapes->Way != fcw_Polygon && f.Unplaced == 0;
        halfway[c] = {Cell_Lines(f, {Xp[i], Xp[i + 1]}, Yp), known ? shapes : nullptr};
    }
    for (std::size_t c = 0; c < n; ++c) {
        const TFlatCellHalfway &H = halfway[c];
        if (H.Shapes == nullptr) [[unlikely]] {
            const std::size_t i = std::size_t(aCells[c].Col);
            aIsos[c].m = 0;
            Calc_ContourFlatCellPix(aLow + i, aHigh + i, {Xp[i], Xp[i + 1]}, Yp,
                                    Ls[aCells[c].Level], aIsos[c], aFills[c]);
            continue;
        }
        Finish_FlatCell(H.Shapes, H.L, aIsos[c], aFills[c]);
    }
}

#if defined(P_AVX2_FORMS)

// The lines of a cell as one row of eight words: the columns Xp[0], Xp[1]
// and those of the crossings on e1, e3, then the rows Yp[0], Yp[1] and those
// of the crossings on e2, e4. A point is one word of each half, and an
// iso-line's four points are one shuffle of the row.
struct alignas(32) TFlatCellRecord
{
    std::array<int32_t, 8> Words;
};

// A flat shape as the shuffles of a cell's record take it: Iso the record
// word of each word of the four iso points, Ends the columns of the run's
// edge ends in the order E0, E2, E1, E3 (4 and above the column beyond), and
// Single the mixes that take the single routine.
struct alignas(16) TFlatCellPick
{
    std::array<int8_t, 8> Iso{};
    std::array<uint8_t, 4> Ends{};
    int8_t M = 0;
    bool Single = true;
    // The segments of the iso-line: 1 for two points, 2 for four, else 0.
    int8_t Segments = 0;
};
static_assert(sizeof(TFlatCellPick) == 16);

constexpr std::size_t cFlatShapes = cCornerMixes * 16 * 4;
// The last pick, for cells whose crossings the fractions do not place.
constexpr std::size_t cSinglePick = cFlatShapes;

struct alignas(64) TFlatCellPicks
{
    std::array<TFlatCellPick, cFlatShapes + 1> Picks;
};

TFlatCellPicks Make_FlatCellPicks()
{
    // The record word of each point's row.
    constexpr std::array<int8_t, 8> cRowWords{4, 4, 5, 5, 4, 6, 5, 7};
    TFlatCellPicks picks{};
    for (std::size_t s = 0; s < cFlatShapes; ++s) {
        const TFlatCellShape &F = FlatCellShapes.Shapes[s];
        TFlatCellPick &P = picks.Picks[s];
        for (std::size_t p = 0; p < F.Iso.size(); ++p) {
            P.Iso[2 * p] = int8_t(Point_Column(F.Iso[p]));
            P.Iso[2 * p + 1] = cRowWords[F.Iso[p]];
        }
        P.Ends = {F.Ends[0], F.Ends[2], F.Ends[1], F.Ends[3]};
        P.M = F.M;
        P.Single = F.Way != fcw_Points;
        P.Segments = int8_t(Contour_IsoSegments(F.M));
    }
    return picks;
}

const TFlatCellPicks FlatCellPicks = Make_FlatCellPicks();

// Four cells' values, level and columns side by side, a cell to a lane.
struct alignas(32) TFourFlatCells
{
    std::array<double, 4> z0, z1, z2, z3, Level;
    std::array<int32_t, 4> Left, Right;
};

// Scratch of the four-at-a-time form, kept from row to row.
struct TFlatCellsScratch
{
    std::vector<uint32_t> Picks;
    std::vector<TFlatCellRecord> Records;
    std::vector<TContourFlatCellFill> Runs;
};

P_TARGET_AVX2 inline __m256d Load4(const std::array<double, 4> &a)
{
    return _mm256_load_pd(a.data());
}

P_TARGET_AVX2 inline __m128i Load4(const std::array<int32_t, 4> &a)
{
    return _mm_load_si128(reinterpret_cast<const __m128i *>(a.data()));
}

// The cells aCells[0 .. 3] side by side.
P_TARGET_AVX2 inline void Read_FourCells(const double *aLow, const double *aHigh, const int32_t *Xp,
                                   const double *Ls, const TContourCrossing *aCells,
                                   TFourFlatCells &F)
{
    const std::size_t i0 = std::size_t(aCells[0].Col), i1 = std::size_t(aCells[1].Col);
    const std::size_t i2 = std::size_t(aCells[2].Col), i3 = std::size_t(aCells[3].Col);
    // Lane k of A holds node i_k of a row, of B node i_k + 1.
    const __m256d lowA = _mm256_set_m128d(_mm_loadu_pd(aLow + i2), _mm_loadu_pd(aLow + i0));
    const __m256d lowB = _mm256_set_m128d(_mm_loadu_pd(aLow + i3), _mm_loadu_pd(aLow + i1));
    const __m256d highA = _mm256_set_m128d(_mm_loadu_pd(aHigh + i2), _mm_loadu_pd(aHigh + i0));
    const __m256d highB = _mm256_set_m128d(_mm_loadu_pd(aHigh + i3), _mm_loadu_pd(aHigh + i1));
    _mm256_store_pd(F.z0.data(), _mm256_unpacklo_pd(lowA, lowB));
    _mm256_store_pd(F.z1.data(), _mm256_unpackhi_pd(lowA, lowB));
    _mm256_store_pd(F.z2.data(), _mm256_unpackhi_pd(highA, highB));
    _mm256_store_pd(F.z3.data(), _mm256_unpacklo_pd(highA, highB));
    _mm256_store_pd(F.Level.data(), _mm256_setr_pd(Ls[aCells[0].Level], Ls[aCells[1].Level],
                                                   Ls[aCells[2].Level], Ls[aCells[3].Level]));
    const auto columns = [Xp](std::size_t i) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i *>(Xp + i));
    };
    const __m128i cols01 = _mm_unpacklo_epi32(columns(i0), columns(i1));
    const __m128i cols23 = _mm_unpacklo_epi32(columns(i2), columns(i3));
    _mm_store_si128(reinterpret_cast<__m128i *>(F.Left.data()), _mm_unpacklo_epi64(cols01, cols23));
    _mm_store_si128(reinterpret_cast<__m128i *>(F.Right.data()), _mm_unpackhi_epi64(cols01, cols23));
}

// Each crossing's pixel along its edge, as Cell_Lines rounds it.
P_TARGET_AVX2 inline __m256d Round_Crossing(__m256d aBase, __m256d aSpan, __m256d aFraction)
{
    const __m256d shift = _mm256_set1_pd(6755399441055744.0);
    const __m256d v = _mm256_add_pd(aBase, _mm256_mul_pd(aSpan, aFraction));
    return _mm256_sub_pd(_mm256_add_pd(v, shift), shift);
}

// Four masks, one a lane, as the four 16-bit words of each lane.
P_TARGET_AVX2 inline __m256i Mask_Words(__m256d a0, __m256d a1, __m256d a2, __m256d a3)
{
    const __m256i m01 = _mm256_blend_epi16(_mm256_castpd_si256(a0), _mm256_castpd_si256(a1), 0x22);
    const __m256i m23 = _mm256_blend_epi16(_mm256_castpd_si256(a2), _mm256_castpd_si256(a3), 0x88);
    return _mm256_blend_epi16(m01, m23, 0xCC);
}

P_TARGET_AVX2 inline void Put_Record(TFlatCellRecord &R, __m256i aRecord)
{
    _mm256_store_si256(reinterpret_cast<__m256i *>(R.Words.data()), aRecord);
}

// The rows of a row of cells, as words and doubles.
struct TFlatRows
{
    int32_t Top, Bottom;
    double TopValue;
};

// Four cells: the same comparisons, products, quotients and sums as
// Cell_Mix, Cell_Fractions and Cell_Lines, a cell to a lane. Gives each
// cell's pick and writes its record.
P_TARGET_AVX2 inline __m128i Four_FlatCells(const TFourFlatCells &F, const TFlatRows &Y,
                                      TFlatCellRecord *aRecords)
{
    const __m256d z0 = Load4(F.z0), z1 = Load4(F.z1), z2 = Load4(F.z2), z3 = Load4(F.z3);
    const __m256d L = Load4(F.Level);
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d d0 = _mm256_sub_pd(z0, L), d1 = _mm256_sub_pd(z1, L);
    const __m256d d2 = _mm256_sub_pd(z2, L), d3 = _mm256_sub_pd(z3, L);
    const __m256d p1 = _mm256_mul_pd(d0, d1), p2 = _mm256_mul_pd(d1, d2);
    const __m256d p3 = _mm256_mul_pd(d3, d2), p4 = _mm256_mul_pd(d0, d3);
    // The shape index times four: corner c weighs 3^c for each of at or
    // above and above the level, crossed edge e 81 * 2^(e-1). The masks are
    // all ones, so the weights are negative.
    const __m256i states = _mm256_add_epi16(
        Mask_Words(_mm256_cmp_pd(z0, L, _CMP_GE_OS), _mm256_cmp_pd(z1, L, _CMP_GE_OS),
                   _mm256_cmp_pd(z2, L, _CMP_GE_OS), _mm256_cmp_pd(z3, L, _CMP_GE_OS)),
        Mask_Words(_mm256_cmp_pd(z0, L, _CMP_GT_OS), _mm256_cmp_pd(z1, L, _CMP_GT_OS),
                   _mm256_cmp_pd(z2, L, _CMP_GT_OS), _mm256_cmp_pd(z3, L, _CMP_GT_OS)));
    const __m256i crossed =
        Mask_Words(_mm256_cmp_pd(p1, zero, _CMP_LT_OS), _mm256_cmp_pd(p2, zero, _CMP_LT_OS),
                   _mm256_cmp_pd(p3, zero, _CMP_LT_OS), _mm256_cmp_pd(p4, zero, _CMP_LT_OS));
    const __m256i halves = _mm256_add_epi32(
        _mm256_madd_epi16(states, _mm256_set1_epi64x(int64_t(0xFF94FFDCFFF4FFFCull))),
        _mm256_madd_epi16(crossed, _mm256_set1_epi64x(int64_t(0xF5E0FAF0FD78FEBCull))));
    const __m128i shape = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        _mm256_add_epi32(halves, _mm256_shuffle_epi32(halves, _MM_SHUFFLE(2, 3, 0, 1))),
        _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));

    // The fractions, held in 0 .. 1. With every value and the level finite
    // the fraction of a crossed edge lies in 0 .. 1 already, so that only a
    // cell with a value or level not finite (or far-apart values) may have
    // a crossing the fractions do not place: those take the single routine.
    const __m256d t1 = _mm256_div_pd(_mm256_sub_pd(L, z0), _mm256_sub_pd(z1, z0));
    const __m256d t2 = _mm256_div_pd(_mm256_sub_pd(L, z1), _mm256_sub_pd(z2, z1));
    const __m256d t3 = _mm256_div_pd(_mm256_sub_pd(L, z3), _mm256_sub_pd(z2, z3));
    const __m256d t4 = _mm256_div_pd(_mm256_sub_pd(L, z0), _mm256_sub_pd(z3, z0));
    const __m256d f1 = _mm256_min_pd(_mm256_max_pd(t1, zero), one);
    const __m256d f2 = _mm256_min_pd(_mm256_max_pd(t2, zero), one);
    const __m256d f3 = _mm256_min_pd(_mm256_max_pd(t3, zero), one);
    const __m256d f4 = _mm256_min_pd(_mm256_max_pd(t4, zero), one);
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m256d unsure = _mm256_cmp_pd(_mm256_and_pd(_mm256_add_pd(p1, p3), magnitude),
                                         _mm256_set1_pd(INFINITY), _CMP_NLT_UQ);

    const __m128i left = Load4(F.Left), right = Load4(F.Right);
    const __m128i top = _mm_set1_epi32(Y.Top), bottom = _mm_set1_epi32(Y.Bottom);
    const __m256d baseX = _mm256_cvtepi32_pd(left);
    const __m256d spanX = _mm256_cvtepi32_pd(_mm_sub_epi32(right, left));
    const __m256d baseY = _mm256_set1_pd(Y.TopValue);
    const __m256d spanY = _mm256_cvtepi32_pd(_mm_sub_epi32(bottom, top));
    const __m256d x1 = Round_Crossing(baseX, spanX, f1), x3 = Round_Crossing(baseX, spanX, f3);
    const __m128i cross1 = _mm256_cvttpd_epi32(x1), cross3 = _mm256_cvttpd_epi32(x3);
    const __m128i cross2 = _mm256_cvttpd_epi32(Round_Crossing(baseY, spanY, f2));
    const __m128i cross4 = _mm256_cvttpd_epi32(Round_Crossing(baseY, spanY, f4));
    // The run is summed from the crossings' columns as words: a column
    // beyond the words' range (of far-apart ends) takes the single routine.
    const __m256d beyond =
        _mm256_or_pd(_mm256_cmp_pd(_mm256_cvtepi32_pd(cross1), x1, _CMP_NEQ_UQ),
                     _mm256_cmp_pd(_mm256_cvtepi32_pd(cross3), x3, _CMP_NEQ_UQ));
    // Rows as Crossing_Rows takes them: bit 0 for e2 off c0's row, bit 1 for e4.
    const __m128i rows = _mm_add_epi32(
        _mm_set1_epi32(3), _mm_add_epi32(_mm_cmpeq_epi32(cross2, top),
                                         _mm_slli_epi32(_mm_cmpeq_epi32(cross4, top), 1)));
    const __m128i pick = _mm_add_epi32(shape, rows);

    // The records, two four-by-four transposes side by side.
    const __m256i a = _mm256_set_m128i(top, left), b = _mm256_set_m128i(bottom, right);
    const __m256i c = _mm256_set_m128i(cross2, cross1), d = _mm256_set_m128i(cross4, cross3);
    const __m256i ab0 = _mm256_unpacklo_epi32(a, b), ab1 = _mm256_unpackhi_epi32(a, b);
    const __m256i cd0 = _mm256_unpacklo_epi32(c, d), cd1 = _mm256_unpackhi_epi32(c, d);
    Put_Record(aRecords[0], _mm256_unpacklo_epi64(ab0, cd0));
    Put_Record(aRecords[1], _mm256_unpackhi_epi64(ab0, cd0));
    Put_Record(aRecords[2], _mm256_unpacklo_epi64(ab1, cd1));
    Put_Record(aRecords[3], _mm256_unpackhi_epi64(ab1, cd1));
    const __m256i single = _mm256_castpd_si256(_mm256_or_pd(unsure, beyond));
    return _mm_blendv_epi8(pick, _mm_set1_epi32(int32_t(cSinglePick)),
                           _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
                               single, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6))));
}

// The four points of a cell's iso-line from its record, as Finish_FlatCell
// gives them.
P_TARGET_AVX2 inline __m256i Flat_RecordIso(const TFlatCellPick &P, __m256i aRecord)
{
    return _mm256_permutevar8x32_epi32(
        aRecord, _mm256_cvtepi8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(&P.Iso))));
}

// A cell's run X0, X1 from its record, in the low words, as Flat_Run gives
// it.
P_TARGET_AVX2 inline __m128i Flat_RecordRun(const TFlatCellPick &P, __m256i aRecord)
{
    // Words 4 .. 7 as the column beyond.
    const __m256i columns = _mm256_blend_epi32(aRecord, _mm256_set1_epi32(INT32_MAX), 0xF0);
    int32_t ends = 0;
    std::memcpy(&ends, P.Ends.data(), sizeof ends);
    const __m128i picked = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(
        columns, _mm256_castsi128_si256(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(ends)))));
    const __m128d sums =
        _mm_add_pd(_mm_cvtepi32_pd(picked), _mm_cvtepi32_pd(_mm_srli_si128(picked, 8)));
    const __m128d swapped = _mm_shuffle_pd(sums, sums, 1);
    const __m128d runEnds = _mm_unpacklo_pd(_mm_min_pd(sums, swapped), _mm_max_pd(sums, swapped));
    const __m128d halves =
        _mm_add_pd(_mm_mul_pd(runEnds, _mm_set1_pd(0.5)), _mm_set_pd(0.25, -0.25));
    return _mm_cvtpd_epi32(halves);
}

P_TARGET_AVX2 inline __m256i Load_Record(const TFlatCellRecord &R)
{
    return _mm256_load_si256(reinterpret_cast<const __m256i *>(R.Words.data()));
}

// The iso-line and run of a cell from its record, as Finish_FlatCell gives
// them.
P_TARGET_AVX2 inline void Finish_FlatCellRecord(const TFlatCellPick &P, const TFlatCellRecord &R,
                                          TContourCellPixels &aIso, TContourFlatCellFill &aFill)
{
    const __m256i record = Load_Record(R);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(aIso.PixPos.data()), Flat_RecordIso(P, record));
    aIso.m = P.M;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(&aFill), Flat_RecordRun(P, record));
}

// The first pass of the four-at-a-time form: the cells read side by side
// and their picks and records worked out with no table between the values
// and the crossings' places. The table waits for the second pass, so that
// the first keeps several groups of cells under way at once. n > 0.
P_TARGET_AVX2 void Flat_CellsFirstPass_Avx2(const double *aLow, const double *aHigh, const int32_t *Xp,
                                      const std::array<int32_t, 2> &Yp, const double *Ls,
                                      const TContourCrossing *aCells, std::size_t n,
                                      uint32_t *aPicks, TFlatCellRecord *aRecords)
{
    const std::size_t groups = (n + 3) / 4;
    const TFlatRows Y{Yp[0], Yp[1], double(Yp[0])};
    for (std::size_t g = 0; g < groups; ++g) {
        TFourFlatCells four;
        if (g + 1 < groups) {
            Read_FourCells(aLow, aHigh, Xp, Ls, aCells + 4 * g, four);
        } else {
            // The last cells, with the last one standing in for those missing.
            std::array<TContourCrossing, 4> last{};
            for (std::size_t k = 0; k < 4; ++k)
                last[k] = aCells[std::min(4 * g + k, n - 1)];
            Read_FourCells(aLow, aHigh, Xp, Ls, last.data(), four);
        }
        _mm_store_si128(reinterpret_cast<__m128i *>(aPicks + 4 * g),
                        Four_FlatCells(four, Y, aRecords + 4 * g));
    }
}

// Room in the scratch for the picks and records of n cells.
TFlatCellsScratch &Flat_CellsScratch(std::size_t n)
{
    thread_local TFlatCellsScratch scratch;
    const std::size_t places = 4 * ((n + 3) / 4);
    if (scratch.Picks.size() < places) {
        scratch.Picks.resize(places);
        scratch.Records.resize(places);
        scratch.Runs.resize(places);
    }
    return scratch;
}

// Calc_ContourFlatCellsPix four cells at a time, in two passes: the first
// one, then each cell's pick and record shuffled into its points and run.
P_TARGET_AVX2 void Flat_CellsPix_Avx2(const double *aLow, const double *aHigh, const int32_t *Xp,
                                const std::array<int32_t, 2> &Yp, const double *Ls,
                                const TContourCrossing *aCells, std::size_t n,
                                TContourCellPixels *aIsos, TContourFlatCellFill *aFills)
{
    if (n == 0)
        return;
    TFlatCellsScratch &scratch = Flat_CellsScratch(n);
    const uint32_t *picks = scratch.Picks.data();
    const TFlatCellRecord *records = scratch.Records.data();
    Flat_CellsFirstPass_Avx2(aLow, aHigh, Xp, Yp, Ls, aCells, n, scratch.Picks.data(),
                             scratch.Records.data());
    for (std::size_t c = 0; c < n; ++c) {
        const TFlatCellPick &P = FlatCellPicks.Picks[picks[c]];
        if (P.Single) [[unlikely]] {
            const std::size_t i = std::size_t(aCells[c].Col);
            aIsos[c].m = 0;
            Calc_ContourFlatCellPix(aLow + i, aHigh + i, {Xp[i], Xp[i + 1]}, Yp,
                                    Ls[aCells[c].Level], aIsos[c], aFills[c]);
            continue;
        }
        Finish_FlatCellRecord(P, records[c], aIsos[c], aFills[c]);
    }
}

// Raise_Runs, in its passes, for runs clipped to the row already: a short
// run's levels and colours blended in one go each.
P_TARGET_AVX2 void Raise_ClippedRuns_Avx2(const TContourFlatCellsDraw &D,
                                    const TContourFlatCellFill *aRuns,
                                    const TContourCrossing *aCells, std::size_t n)
{
    const TContourFlatCellsDraw row = D;
    const __m128i lanes = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
    constexpr std::size_t cPasses = 8;
    for (std::size_t pass = 0; pass < cPasses; ++pass)
        for (std::size_t c = pass; c < n; c += cPasses) {
            const int32_t x0 = aRuns[c].X0, x1 = aRuns[c].X1;
            const uint16_t k = uint16_t(aCells[c].Level + 1);
            if (x1 - x0 > 8 || x0 + 8 > row.Reach) [[unlikely]] {
                Raise_Run(row, x0, x1, k);
                continue;
            }
            const __m128i level = _mm_set1_epi16(int16_t(k));
            __m128i *shown = reinterpret_cast<__m128i *>(row.Shown + x0);
            __m256i *pixels = reinterpret_cast<__m256i *>(row.Pixels + x0);
            const __m128i length = _mm_set1_epi16(int16_t(std::max(x1 - x0, 0)));
            const __m128i in = _mm_cmpgt_epi16(length, lanes);
            const __m128i before = _mm_loadu_si128(shown);
            const __m128i raised = _mm_and_si128(in, _mm_cmpgt_epi16(level, before));
            _mm_storeu_si128(shown, _mm_blendv_epi8(before, level, raised));
            const __m256i color = _mm256_set1_epi32(int32_t(row.Colors[k]));
            _mm256_storeu_si256(pixels, _mm256_blendv_epi8(_mm256_loadu_si256(pixels), color,
                                                           _mm256_cvtepi16_epi32(raised)));
        }
}

// Draw_ContourFlatCellsPix in the same two passes, the second taking each
// cell's points straight from its record into its level's segments, and
// its run into the runs raised after.
P_TARGET_AVX2 void Draw_FlatCells_Avx2(const double *aLow, const double *aHigh, const int32_t *Xp,
                                 const std::array<int32_t, 2> &Yp, const double *Ls,
                                 const TContourCrossing *aCells, std::size_t n,
                                 TContourFlatCellsDraw &D)
{
    if (n == 0)
        return;
    TFlatCellsScratch &scratch = Flat_CellsScratch(n);
    const uint32_t *picks = scratch.Picks.data();
    const TFlatCellRecord *records = scratch.Records.data();
    TContourFlatCellFill *runs = scratch.Runs.data();
    Flat_CellsFirstPass_Avx2(aLow, aHigh, Xp, Yp, Ls, aCells, n, scratch.Picks.data(),
                             scratch.Records.data());
    // Held apart from D: as far as the compiler knows, the writes of the
    // segments could change it.
    TContourSegmentPix *const *segments = D.Segments;
    std::size_t *counts = D.Counts;
    const int32_t counted = D.Counted ? 1 : 0;
    const __m128i low = _mm_setzero_si128(), high = _mm_set1_epi32(D.Width);
    int32_t cells = 0;
    for (std::size_t c = 0; c < n; ++c) {
        const int32_t k = aCells[c].Level;
        const TFlatCellPick &P = FlatCellPicks.Picks[picks[c]];
        if (P.Single) [[unlikely]] {
            const std::size_t i = std::size_t(aCells[c].Col);
            TContourCellPixels iso;
            Calc_ContourFlatCellPix(aLow + i, aHigh + i, {Xp[i], Xp[i + 1]}, Yp, Ls[k], iso,
                                    runs[c]);
            runs[c] = {std::clamp(runs[c].X0, 0, D.Width), std::clamp(runs[c].X1, 0, D.Width)};
            Keep_Segments(D, iso, k);
            continue;
        }
        const __m256i record = Load_Record(records[c]);
        cells += counted & int32_t(P.Segments != 0);
        if (segments != nullptr) {
            _mm256_storeu_si256(reinterpret_cast<__m256i *>(segments[k] + counts[k]),
                                Flat_RecordIso(P, record));
            counts[k] += std::size_t(P.Segments);
        }
        // X0 held in 0 .. Width, X1 at most Width.
        _mm_storel_epi64(reinterpret_cast<__m128i *>(runs + c),
                         _mm_min_epi32(_mm_max_epi32(Flat_RecordRun(P, record), low), high));
    }
    D.SegmentCells += cells;
    if (D.Shown != nullptr)
        Raise_ClippedRuns_Avx2(D, runs, aCells, n);
}

#endif

} // namespace

void Calc_ContourFlatCellsPix(const double *aLow, const double *aHigh, const int32_t *Xp,
                              const std::array<int32_t, 2> &Yp, const double *Ls,
                              const TContourCrossing *aCells, std::size_t n,
                              TContourCellPixels *aIsos, TContourFlatCellFill *aFills)
{
#if defined(P_AVX2_FORMS)
    if (Cpu_HasAvx2()) {
        Flat_CellsPix_Avx2(aLow, aHigh, Xp, Yp, Ls, aCells, n, aIsos, aFills);
        return;
    }
#endif
    Flat_CellsPix_Sse2(aLow, aHigh, Xp, Yp, Ls, aCells, n, aIsos, aFills);
}

#else

namespace {

TCellPoints Cell_Points(const std::array<int32_t, 2> &Xp, const std::array<int32_t, 2> &Yp,
                        int32_t aX1, int32_t aY2, int32_t aX3, int32_t aY4)
{
    return {Point_Word(Xp[0], Yp[0]), Point_Word(Xp[1], Yp[0]), Point_Word(Xp[1], Yp[1]),
            Point_Word(Xp[0], Yp[1]), Point_Word(aX1, Yp[0]),   Point_Word(Xp[1], aY2),
            Point_Word(aX3, Yp[1]),   Point_Word(Xp[0], aY4)};
}

int32_t Point_X(TPointWord p)
{
    return int32_t(uint32_t(p));
}

int32_t Point_Y(TPointWord p)
{
    return int32_t(uint32_t(p >> 32));
}

// The fractions of the level along e1 .. e4, for every edge at once.
using TCellFractions = std::array<double, 4>;

TCellFractions Cell_Fractions(const std::array<double, 4> &z, double aLevel)
{
    return {(aLevel - z[0]) / (z[1] - z[0]), (aLevel - z[1]) / (z[2] - z[1]),
            (aLevel - z[3]) / (z[2] - z[3]), (aLevel - z[0]) / (z[3] - z[0])};
}

// Bit e - 1 for each edge e whose fraction is finite.
int32_t Finite_Fractions(const TCellFractions &t)
{
    int32_t bits = 0;
    for (std::size_t e = 0; e < t.size(); ++e)
        bits |= int32_t(std::isfinite(t[e])) << e;
    return bits;
}

// The fractions held in 0 .. 1, so that the pixels of edges the level does
// not cross stay in range, and each crossing's pixel along its edge as
// Round_Pixel gives it: between equal ends the sum is the end itself.
TCellPoints Cell_Points(const TCellFractions &t, const std::array<int32_t, 2> &Xp,
                        const std::array<int32_t, 2> &Yp)
{
    std::array<double, 4> f{};
    for (std::size_t e = 0; e < 4; ++e)
        f[e] = t[e] >= 0 ? (t[e] <= 1 ? t[e] : 1) : 0;
    const double dx = double(Xp[1] - Xp[0]), dy = double(Yp[1] - Yp[0]);
    return Cell_Points(Xp, Yp, Round_Bounded(Xp[0] + dx * f[0]), Round_Bounded(Yp[0] + dy * f[1]),
                       Round_Bounded(Xp[0] + dx * f[2]), Round_Bounded(Yp[0] + dy * f[3]));
}

// The rows of the crossings on e2 and e4, as FlatCellShapes takes them.
int32_t Crossing_Rows(const TCellPoints &points, const std::array<int32_t, 2> &Yp)
{
    return int32_t(Point_Y(points[5]) != Yp[0]) | (int32_t(Point_Y(points[7]) != Yp[0]) << 1);
}

} // namespace

int32_t Calc_ContourCellPix(const std::array<double, 4> &z, const std::array<int32_t, 2> &Xp,
                            const std::array<int32_t, 2> &Yp, double aLevel,
                            TContourCellPixels &aIso, TContourCellPolygon &aPoly)
{
    const int32_t crossed = Crossed_Edges(z, aLevel);
    const TCellShape &S =
        Cell_Shapes()[std::size_t(Corner_States(z, aLevel) + cCornerMixes * crossed)];
    if (S.Known && S.N <= 0)
        return S.N;
    const TCellFractions t = Cell_Fractions(z, aLevel);
    if (!S.Known || (crossed & ~Finite_Fractions(t)) != 0)
        return Walk_CellPix(z, Xp, Yp, aLevel, aIso, aPoly);
    return Shape_Pixels(S, Cell_Points(t, Xp, Yp), aIso, aPoly);
}

int32_t Calc_ContourCellPixRows(const double *aLow, const double *aHigh,
                                const std::array<int32_t, 2> &Xp, const std::array<int32_t, 2> &Yp,
                                double aLevel, TContourCellPixels &aIso,
                                TContourCellPolygon &aPoly)
{
    return Calc_ContourCellPix({aLow[0], aLow[1], aHigh[1], aHigh[0]}, Xp, Yp, aLevel, aIso,
                               aPoly);
}

int32_t Calc_ContourFlatCellPix(const double *aLow, const double *aHigh,
                                const std::array<int32_t, 2> &Xp, const std::array<int32_t, 2> &Yp,
                                double aLevel, TContourCellPixels &aIso,
                                TContourFlatCellFill &aFill)
{
    const std::array<double, 4> z{aLow[0], aLow[1], aHigh[1], aHigh[0]};
    const int32_t crossed = Crossed_Edges(z, aLevel);
    const TFlatCellShape *shapes =
        Flat_Shapes(std::size_t(Corner_States(z, aLevel) + cCornerMixes * crossed));
    if (shapes->Way == fcw_Result) {
        aFill = {};
        return shapes->N;
    }
    const TCellFractions t = Cell_Fractions(z, aLevel);
    if (shapes->Way == fcw_Polygon || (crossed & ~Finite_Fractions(t)) != 0)
        return Flat_ByPolygon(aLow, aHigh, Xp, Yp, aLevel, aIso, aFill);
    const TCellPoints points = Cell_Points(t, Xp, Yp);
    const TFlatCellShape &F = shapes[Crossing_Rows(points, Yp)];
    Flat_IsoPixels(F, points, aIso);
    const TCellColumns columns{Xp[0], Xp[1], Point_X(points[4]), Point_X(points[6]), INT32_MAX};
    const auto sum = [&](std::size_t a, std::size_t b) {
        return Biased_Column(columns[F.Ends[a]]) + Biased_Column(columns[F.Ends[b]]);
    };
    Set_Run(sum(0, 1), sum(2, 3), aFill);
    return F.N;
}

void Calc_ContourFlatCellsPix(const double *aLow, const double *aHigh, const int32_t *Xp,
                              const std::array<int32_t, 2> &Yp, const double *Ls,
                              const TContourCrossing *aCells, std::size_t n,
                              TContourCellPixels *aIsos, TContourFlatCellFill *aFills)
{
    for (std::size_t c = 0; c < n; ++c) {
        const std::size_t i = std::size_t(aCells[c].Col);
        aIsos[c].m = 0;
        Calc_ContourFlatCellPix(aLow + i, aHigh + i, {Xp[i], Xp[i + 1]}, Yp,
                                Ls[aCells[c].Level], aIsos[c], aFills[c]);
    }
}

#endif

void Draw_ContourFlatCellsPix(const double *aLow, const double *aHigh, const int32_t *Xp,
                              const std::array<int32_t, 2> &Yp, const double *Ls,
                              const TContourCrossing *aCells, std::size_t n,
                              TContourFlatCellsDraw &aDraw)
{
#if defined(P_AVX2_FORMS)
    if (Cpu_HasAvx2()) {
        Draw_FlatCells_Avx2(aLow, aHigh, Xp, Yp, Ls, aCells, n, aDraw);
        return;
    }
#endif
    thread_local std::vector<TContourCellPixels> isos;
    thread_local std::vector<TContourFlatCellFill> fills;
    if (isos.size() < n) {
        isos.resize(n);
        fills.resize(n);
    }
    Calc_ContourFlatCellsPix(aLow, aHigh, Xp, Yp, Ls, aCells, n, isos.data(), fills.data());
    for (std::size_t c = 0; c < n; ++c)
        Keep_Segments(aDraw, isos[c], aCells[c].Level);
    Raise_Runs(aDraw, fills.data(), aCells, n);
}

int32_t Get_OutlineSegmentCount(const TContourOutlineVertices *P)
{
    if (!P)
        return 0;
    return Contour_IsoSegments(P->m);
}

bool Get_OutlineSegmentPixAt(const TContourOutlineVertices *P, int32_t aSegment, TPoint &aP0,
                             TPoint &aP1)
{
    if (!With_Segment(P, aSegment))
        return false;
    aP0 = P->PixPos[std::size_t(2 * aSegment)];
    aP1 = P->PixPos[std::size_t(2 * aSegment + 1)];
    return true;
}

bool Get_OutlineSegmentAbscAt(const TContourOutlineVertices *P, int32_t aSegment, T2Vector &aA0,
                              T2Vector &aA1)
{
    if (!With_Segment(P, aSegment))
        return false;
    aA0 = P->Absc[std::size_t(2 * aSegment)];
    aA1 = P->Absc[std::size_t(2 * aSegment + 1)];
    return true;
}

bool Get_OutlineSegmentYAt(const TContourOutlineVertices *P, int32_t aSegment,
                           const TMinMaxRec &axRange, double &ay, double ax)
{
    T2Vector a0, a1;
    if (!Get_OutlineSegmentAbscAt(P, aSegment, a0, a1))
        return false;
    const auto inRange = [&axRange](double x) { return x >= axRange.min && x <= axRange.max; };
    if (!inRange(a0.x) || !inRange(a1.x))
        return false;
    if (a1.x < a0.x)
        std::swap(a0, a1);
    if (!(ax >= a0.x && ax <= a1.x))
        return false;
    ay = InterpolateLin(a1.y, a1.x, a0.y, a0.x, ax);
    return true;
}

bool Get_OutlineSegmentPix(const TContourOutlineVertices *P, TPoint &aP0, TPoint &aP1)
{
    return Get_OutlineSegmentPixAt(P, Last_Segment(P), aP0, aP1);
}

bool Get_OutlineSegmentAbsc(const TContourOutlineVertices *P, T2Vector &aA0, T2Vector &aA1)
{
    return Get_OutlineSegmentAbscAt(P, Last_Segment(P), aA0, aA1);
}

bool Get_OutlineSegmentY(const TContourOutlineVertices *P, const TMinMaxRec &axRange, double &ay,
                         double ax)
{
    return Get_OutlineSegmentYAt(P, Last_Segment(P), axRange, ay, ax);
}
