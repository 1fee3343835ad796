/*
 * Turns curve data into pixels for three uses: a single value, the polyline of one curve, and a
 * curve family resampled onto a contour grid. Values pass through an axis map to a floating
 * position, and one rounding step then makes the pixel or substitutes a fallback. The Cartesian
 * path thins points to new pixel columns while walking the curve; the polar path keeps the points
 * unthinned. The contour path first finds index ranges and thins rows and columns, then writes
 * nodes in a fixed order, because row and column numbers come from counters in the target map.
 */
#include "MVLib/graphviews/XG_Curves_Mapping.h"

#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Math.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The phase always runs over a linear scale, whatever the value axis shows.
TAxisTypes ComponentAxisType(int32_t aComponent, TBodeTypes aBodeType, TAxisTypes aAxisType)
{
    if (aComponent == 2 && BodeType_Component(aBodeType, 2) == btPhase)
        return dat_lin;
    return aAxisType;
}

TAxisScaleMap Map_Horizontal(TAxisTypes aAxisType, const TMinMaxRec &aRange, double aLo, double aHi,
                             double aLigCenter)
{
    return TAxisScaleMap(aAxisType, 0, aRange, {aLo, aHi}, aLigCenter, c0_1);
}

// The 1 selects the reversed direction: pixel Y grows downwards, so the range maximum has to land
// on aLo and the minimum on aHi, although the ends are passed in the same order as for the
// horizontal map.
TAxisScaleMap Map_Vertical(TAxisTypes aAxisType, const TMinMaxRec &aRange, double aLo, double aHi,
                           double aLigCenter)
{
    return TAxisScaleMap(aAxisType, 1, aRange, {aLo, aHi}, aLigCenter, c0_1);
}

// aFallback is used just for a position that is NaN; a value outside the range still gets a pixel
// on its own side, so callers that need it inside a rectangle must clamp afterwards.
int32_t Pixel(const TAxisScaleMap &aMap, double aValue, int32_t aFallback)
{
    return TAxisScaleMap::PosToPixel(aMap.ToPos(aValue), aFallback);
}

// One run of a Cartesian curve: the maps are built once, and the thinning
// keeps the first point of each pixel column.
class TCartesianRun
{
public:
    // Rectangles, maps, curve and output are held by reference, so the object must not outlive the
    // call that builds it. The window has to be computed here because Run compares positions
    // against it.
    TCartesianRun(const TRect &aGraphRect, const TRect &aClipRect, const TAxisScaleMap &axMap,
                  const TAxisScaleMap &azMap, const TCurveDataGraph &CD, int32_t aComponent,
                  TBodeTypes aBodeType, int32_t &aCount, std::vector<TPoint> &aPoints)
        : FGraphRect(aGraphRect), FClipRect(aClipRect), FxMap(axMap), FzMap(azMap), FCD(CD),
          FComponent(aComponent), FBodeType(aBodeType), FCount(aCount), FPoints(aPoints)
    {
        Update_Window();
    }

    void Run(int32_t i1, int32_t i2)
    {
        // The end points i1 and i2 are tried without the new-column test. With i1 = 0 and i2 =
        // 1000 the blocks cover 1..512 and 513..999, and point 1000 is handled by itself.
        Take_IfInPlot(i1, Column(FCD.Get_xAxisValue(i1)));
        // The points between run in blocks through the whole-array map.
        double pos[cBlock];
        for (int32_t i0 = i1 + 1; i0 < i2; i0 += cBlock) {
            const int32_t n = std::min(cBlock, i2 - i0);
            FCD.Get_xAxisValues(i0, n, pos);
            // The conversion runs in place: pos holds abscissas before this call and positions
            // after it.
            FxMap.ToPos(pos, pos, std::size_t(n));
            Take_NewColumns(i0, pos, n);
        }
        // The last point is added even when its column was already taken, so the line ends at the
        // curve's own end value. The test keeps a run of one point from storing it twice.
        if (i2 > i1)
            Take_IfInPlot(i2, Column(FCD.Get_xAxisValue(i2)));
    }

private:
    static constexpr int32_t cBlock = 512;

    // Only a position inside the window can round to a new column inside the
    // plot, and only such a position is rounded; NaN fails both tests and is
    // rounded too, to land on its fallback column.
    void Take_NewColumns(int32_t i0, const double *pos, int32_t n)
    {
        for (int32_t k = 0; k < n; ++k) {
            // These are the limits of the pixel rounding too, so clamping early does not change
            // the resulting pixel. A NaN passes through std::clamp unchanged.
            const double p = std::clamp(pos[k], -32000.0, 32000.0);
            if (p < FLow || p > FHigh)
                continue;
            const int32_t px = TAxisScaleMap::PosToPixel(p, FGraphRect.Left);
            // The window is only a quick filter and this test decides. After column 50 FLow is
            // 50.5, which rounds to the even 50 and is refused here; after column 51 it is 51.5,
            // which rounds to 52 and is taken.
            if (px > FLast)
                Take_IfInPlot(i0 + k, px);
        }
    }

    int32_t Column(double x) const { return Pixel(FxMap, x, FGraphRect.Left); }

    // The curve value is fetched after the column test, so skipped points cost no value lookup. A
    // point outside the plot leaves FLast and the window as they were.
    void Take_IfInPlot(int32_t i, int32_t px)
    {
        if (px < FGraphRect.Left || px > FGraphRect.Right)
            return;
        const double v = Get_BodeComponent(FComponent, FCD.Get_Value_BodeType(FBodeType, i, false));
        int32_t py = Pixel(FzMap, v, FGraphRect.Bottom);
        // Held to the clip rectangle rather than the plot, so a line may run beyond the plot edge
        // as far as the clip area reaches.
        Clamp_Int(FClipRect.Top, FClipRect.Bottom, py);
        Append_Point({px, py}, FCount, FPoints);
        FLast = px;
        // The window depends on FLast and must follow each change of it; otherwise later points of
        // the same column would pass the quick filter and be rounded for nothing.
        Update_Window();
    }

    // A position below FLow rounds to a column at or left of the last one
    // taken or the plot's left edge; one above FHigh to a column right of
    // the plot. Rounding goes half to even, so the ends themselves are tried.
    void Update_Window()
    {
        // With the plot at 50..450 and nothing taken yet, the window is 49.5..450.5. Once column
        // 120 is taken it becomes 120.5..450.5.
        FLow = double(std::max(FLast, FGraphRect.Left - 1)) + 0.5;
        FHigh = double(FGraphRect.Right) + 0.5;
    }

    const TRect &FGraphRect;
    const TRect &FClipRect;
    const TAxisScaleMap &FxMap;
    const TAxisScaleMap &FzMap;
    const TCurveDataGraph &FCD;
    const int32_t FComponent;
    const TBodeTypes FBodeType;
    int32_t &FCount;
    std::vector<TPoint> &FPoints;
    int32_t FLast = 0;
    double FLow = 0;
    double FHigh = 0;
};

// A thinned row (curve k) or column (point k) with its pixel.
struct TGridLine
{
    // Index of the curve or point in the family, not its place in the thinned list; the two differ
    // as soon as one line is dropped.
    int32_t k = 0;
    int32_t Pixel = 0;
};

// Writes nodes into a contour map within the room it was allocated with.
class TMapWriter
{
public:
    // Add_Row and Add_Col hand out the next free index and advance the map's counters; the Set
    // methods write at a given index and leave the counters alone. Both check before touching the
    // arrays, so running out of room ends in an exception instead of a write past the end.
    explicit TMapWriter(TContourMapRec &aMap) : FMap(aMap) {}

    int32_t Add_Row()
    {
        if (FMap.Rows >= RowRoom())
            throw ERangeError();
        return FMap.Rows++;
    }
    int32_t Add_Col()
    {
        if (FMap.Cols >= ColRoom())
            throw ERangeError();
        return FMap.Cols++;
    }
    void Set_Row(int32_t row, int32_t aPixel, double y)
    {
        // Checked against the allocated room, not against FMap.Rows: the left border fills its
        // rows before Put_Inner counts them.
        Check(row, RowRoom());
        FMap.Yp[std::size_t(row)] = aPixel;
        FMap.y[std::size_t(row)] = y;
    }
    void Set_Col(int32_t col, int32_t aPixel, double x)
    {
        Check(col, ColRoom());
        FMap.Xp[std::size_t(col)] = aPixel;
        FMap.x[std::size_t(col)] = x;
    }
    void Set_z(int32_t row, int32_t col, double z)
    {
        Check(row, RowRoom());
        TZahlVector &r = FMap.z[std::size_t(row)];
        // A row of z may be shorter than the x and Xp arrays, so the smaller of the two lengths
        // limits the column.
        Check(col, int32_t(std::min(r.size(), std::size_t(ColRoom()))));
        r[std::size_t(col)] = z;
    }

private:
    static void Check(int32_t i, int32_t aRoom)
    {
        if (i < 0 || i >= aRoom)
            throw ERangeError();
    }
    int32_t RowRoom() const
    {
        const std::size_t n = std::min({FMap.z.size(), FMap.y.size(), FMap.Yp.size()});
        // A negative RowsMem counts as no room; cast directly to an unsigned size it would become
        // a huge one.
        return int32_t(std::min(n, std::size_t(std::max(FMap.RowsMem, 0))));
    }
    int32_t ColRoom() const
    {
        return int32_t(std::min({FMap.x.size(), FMap.Xp.size(), std::size_t(INT32_MAX)}));
    }

    TContourMapRec &FMap;
};

// One resampling of a family: the walks over curves and points, the maps of
// both axes built once, and the node writes in the order the borders need.
class TContourResampling
{
public:
    // The family must hold at least one curve, because curve 0 is dereferenced here to supply the
    // abscissas of the grid. Both plot edges count: Left 50 and Right 449 give a width of 400, and
    // the map then runs over 0..400.
    TContourResampling(const TRect &aGraphRect, const TMinMaxRec &axRange,
                       const TMinMaxRec &ayRange, double axLigCenter, double ayLigCenter,
                       TAxisTypes axAxisType, TAxisTypes ayAxisType, TBodeTypes aBodeType,
                       const TCurveDataListGraph &CDs, TContourMapRec &aMap)
        : FxRange(axRange), FyRange(ayRange), FW(aGraphRect.Right - aGraphRect.Left + 1),
          FH(aGraphRect.Bottom - aGraphRect.Top + 1),
          FxMap(Map_Horizontal(axAxisType, axRange, 0, FW, axLigCenter)),
          FyMap(Map_Vertical(ayAxisType, ayRange, 0, FH, ayLigCenter)), FBodeType(aBodeType),
          FCDs(CDs), FC0(*CDs.Get_Curve(0)), FMap(aMap)
    {}

    // False when the ranges hold no point or no curve.
    bool Find_Indexes()
    {
        // Fills the index members that the border tests and thinning read, so it must succeed
        // before Run. The x side does not need imin, since the left border is tested against point
        // 0.
        int32_t imin = 0;
        return FC0.RangeToIndex(FxRange, Fix1, Fix2, imin, Fixmax) &&
               FCDs.RangeToIndex(FyRange, Fiy1, Fiy2, Fiymin, Fiymax);
    }

    // The order fixes the numbering. With all four borders, 3 thinned rows and 4 thinned columns,
    // the left border is column 0, the bottom row 0, the inner nodes rows 1..3 and columns 1..4,
    // the right border column 5 and the top row 4. Moving a step would make the counters disagree
    // with RowOf and ColOf.
    void Run()
    {
        Thin_Rows();
        Thin_Cols();
        FRow0 = HasBottom() ? 1 : 0;
        FCol0 = HasLeft() ? 1 : 0;
        if (HasLeft())
            Put_LeftColumn();
        if (HasBottom())
            Put_BottomRow();
        Put_Inner();
        if (HasRight())
            Put_RightColumn();
        if (HasTop())
            Put_TopRow();
        // Done after the right column exists, since its index is read back as Cols - 1. Row 0 is
        // the bottom row here.
        if (HasRight() && HasBottom())
            Put_Corner(0, FMap.Cols - 1, FW, FH, FxRange.max, FyRange.min,
                       FC0.Get_xAxisValue(Fixmax), Param(Fiymin));
    }

private:
    bool HasLeft() const { return Fix1 > 0; }
    bool HasRight() const { return Fix2 < Fixmax; }
    bool HasBottom() const { return Fiy1 > Fiymin; }
    bool HasTop() const { return Fiy2 < Fiymax; }

    int32_t Col(double x) const { return Pixel(FxMap, x, 0); }
    int32_t Row(double y) const { return Pixel(FyMap, y, FH); }
    double Param(int32_t k) const { return FCDs.Get_yAxisValue(k, true); }
    double Abscissa(int32_t i) const { return FC0.Get_xAxisValue(i); }
    double Value(TCurveDataGraph *CD, double x) const
    {
        return CD->Get_Value_BodeType(FBodeType, x, false, false).x;
    }
    // The argument type picks the meaning: an int32_t is a point index, a double in the overload
    // below is an abscissa. Passing an index as a double would silently interpolate at the wrong
    // place.
    double InterValue(int32_t i, double y) const
    {
        return FCDs.Get_InterValue_BodeType(FBodeType, i, y, false).x;
    }
    double InterValue(double x, double y) const
    {
        return FCDs.Get_InterValue_BodeType(FBodeType, x, y, false).x;
    }

    // Rows go up the plot: a curve gives a row when its pixel lies above the
    // last row's.
    void Thin_Rows()
    {
        // One beyond the bottom pixel, so a curve lying exactly on FH can still open the first
        // row. With FH = 400, pixels 400, 400, 398, 399, 390 keep the first, third and fifth
        // curve.
        int32_t prev = FH + 1;
        for (int32_t k = Fiy1; k <= Fiy2; ++k) {
            const int32_t p = Row(Param(k));
            if (p < prev) {
                FRows.push_back({k, p});
                prev = p;
            }
        }
    }

    void Thin_Cols()
    {
        // Starting at -1 lets pixel 0 open the first column. Pixels 0, 0, 1, 3, 3 keep the first,
        // third and fourth point.
        int32_t prev = -1;
        for (int32_t i = Fix1; i <= Fix2; ++i) {
            const int32_t p = Col(Abscissa(i));
            if (p > prev) {
                FCols.push_back({i, p});
                prev = p;
            }
        }
    }

    // Converts a place in the thinned list to a map row. It must match what Add_Row returns in
    // Put_Inner, which holds because at most the bottom row is counted before it.
    int32_t RowOf(std::size_t j) const { return FRow0 + int32_t(j); }
    int32_t ColOf(std::size_t j) const { return FCol0 + int32_t(j); }

    void Put_LeftColumn()
    {
        // The column is drawn at pixel 0 with values taken at the range minimum, but its x label
        // is the curve's first abscissa, which lies further left.
        FWriter.Set_Col(FWriter.Add_Col(), 0, Abscissa(0));
        for (std::size_t j = 0; j < FRows.size(); ++j) {
            const int32_t row = RowOf(j);
            // These rows are not counted yet; Put_Inner later counts the same indexes and writes
            // the same pixels and parameters to them.
            FWriter.Set_z(row, 0, Value(FCDs.Get_Curve(FRows[j].k), FxRange.min));
            FWriter.Set_Row(row, FRows[j].Pixel, Param(FRows[j].k));
        }
    }

    void Put_BottomRow()
    {
        // Must be the first Add_Row of the run, because the row is addressed as 0 below and FRow0
        // reserves that index. The inner columns written next are likewise still uncounted.
        FWriter.Set_Row(FWriter.Add_Row(), FH, Param(Fiymin));
        for (std::size_t j = 0; j < FCols.size(); ++j) {
            const int32_t col = ColOf(j);
            FWriter.Set_z(0, col, InterValue(FCols[j].k, FyRange.min));
            FWriter.Set_Col(col, FCols[j].Pixel, Abscissa(FCols[j].k));
        }
        // The corner needs interpolation in both directions. Its Set_Col and Set_Row repeat the
        // values already stored for column 0 and row 0.
        if (HasLeft())
            Put_Corner(0, 0, 0, FH, FxRange.min, FyRange.min, Abscissa(0), Param(Fiymin));
    }

    void Put_Inner()
    {
        for (std::size_t j = 0; j < FRows.size(); ++j) {
            const int32_t row = FWriter.Add_Row();
            const int32_t k = FRows[j].k;
            for (std::size_t m = 0; m < FCols.size(); ++m) {
                const int32_t col = ColOf(m);
                // Columns are counted during the first row only; doing it in later rows would
                // multiply Cols by the number of rows. The index returned equals col, since just
                // the left border can precede it.
                if (j == 0)
                    FWriter.Add_Col();
                // The point index comes before the curve index in this call; both are plain
                // integers, so the compiler would not notice a swap.
                FWriter.Set_z(row, col,
                              FCDs.Get_CurveValue_BodeType(FBodeType, FCols[m].k, k, false).x);
                FWriter.Set_Col(col, FCols[m].Pixel, Abscissa(FCols[m].k));
            }
            FWriter.Set_Row(row, FRows[j].Pixel, Param(k));
        }
    }

    void Put_RightColumn()
    {
        // Taken after the inner columns are counted, so it gets the index directly behind them.
        const int32_t col = FWriter.Add_Col();
        FWriter.Set_Col(col, FW, Abscissa(Fixmax));
        for (std::size_t j = 0; j < FRows.size(); ++j) {
            const int32_t row = RowOf(j);
            FWriter.Set_z(row, col, Value(FCDs.Get_Curve(FRows[j].k), FxRange.max));
            FWriter.Set_Row(row, FRows[j].Pixel, Param(FRows[j].k));
        }
    }

    // Cut to the range where the next curve lies beyond it.
    void Put_TopRow()
    {
        // HasTop guarantees that curve Fiy2 + 1 exists. If the range ends at 10 and the next curve
        // has parameter 12, the row is interpolated at 10 and also labelled 10, unlike the bottom
        // row, which is labelled with a curve's parameter.
        const double ytop = std::min(FyRange.max, Param(Fiy2 + 1));
        const int32_t ptop = Row(ytop);
        const int32_t row = FWriter.Add_Row();
        FWriter.Set_Row(row, ptop, ytop);
        for (std::size_t j = 0; j < FCols.size(); ++j) {
            const int32_t col = ColOf(j);
            FWriter.Set_z(row, col, InterValue(FCols[j].k, ytop));
            FWriter.Set_Col(col, FCols[j].Pixel, Abscissa(FCols[j].k));
        }
        if (HasLeft())
            Put_Corner(row, 0, 0, ptop, FxRange.min, ytop, Abscissa(0), ytop);
        // Relies on the right border being the last column added, so Put_RightColumn has to run
        // before this method.
        if (HasRight())
            Put_Corner(row, FMap.Cols - 1, FW, ptop, FxRange.max, ytop, Abscissa(Fixmax), ytop);
    }

    // A node interpolated at (x, y), placed at the pixel (px, py) and
    // labelled (ax, ay).
    void Put_Corner(int32_t row, int32_t col, int32_t px, int32_t py, double x, double y, double ax,
                    double ay)
    {
        FWriter.Set_z(row, col, InterValue(x, y));
        FWriter.Set_Col(col, px, ax);
        FWriter.Set_Row(row, py, ay);
    }

    const TMinMaxRec FxRange;
    const TMinMaxRec FyRange;
    // FW and FH must stay declared ahead of the two maps: members are initialized in declaration
    // order, and the maps use them as their pixel ends.
    const int32_t FW;
    const int32_t FH;
    const TAxisScaleMap FxMap;
    const TAxisScaleMap FyMap;
    const TBodeTypes FBodeType;
    const TCurveDataListGraph &FCDs;
    const TCurveDataGraph &FC0;
    TContourMapRec &FMap;
    TMapWriter FWriter{FMap};
    int32_t Fix1 = 0, Fix2 = 0, Fixmax = 0;
    int32_t Fiy1 = 0, Fiy2 = 0, Fiymin = 0, Fiymax = 0;
    int32_t FRow0 = 0, FCol0 = 0;
    std::vector<TGridLine> FRows, FCols;
};

} // namespace

// ---------------------------------------------------------------------------
// Single values

int32_t MapValue_X(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TRect &aRect,
                   double aValue, double aLigCenter)
{
    // Builds a map for one value. Loops over many points should build the map once and reuse it,
    // as the curve routines do.
    return Pixel(Map_Horizontal(aAxisType, aRange, aRect.Left, aRect.Right, aLigCenter), aValue,
                 aRect.Left);
}

int32_t MapValue_Y(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TRect &aRect,
                   double aValue, double aLigCenter)
{
    return Pixel(Map_Vertical(aAxisType, aRange, aRect.Top, aRect.Bottom, aLigCenter), aValue,
                 aRect.Bottom);
}

int32_t MapValue_Width(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TWHRec &aSize,
                       double aValue, double aLigCenter)
{
    return Pixel(Map_Horizontal(aAxisType, aRange, 0, aSize.W, aLigCenter), aValue, 0);
}

int32_t MapValue_Height(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TWHRec &aSize,
                        double aValue, double aLigCenter)
{
    return Pixel(Map_Vertical(aAxisType, aRange, 0, aSize.H, aLigCenter), aValue, aSize.H);
}

double Get_BodeComponent(int32_t aComponent, const Complex &z)
{
    return aComponent == 1 ? z.x : z.y;
}

void Append_Point(const TPoint &P, int32_t &aCount, std::vector<TPoint> &aPoints)
{
    // The array may be longer than aCount and is not shrunk, so entries from aCount on can be left
    // over from an earlier run. Readers must go by the count, not by the size.
    if (std::size_t(aCount) >= aPoints.size())
        aPoints.resize(std::size_t(aCount) + 1);
    aPoints[std::size_t(aCount)] = P;
    ++aCount;
}

void Get_OriginPixel(const TRect &aRect, const TMinMaxRec &axRange, const TMinMaxRec &azRange,
                     TAxisTypes azAxisType, TAxisTypes axAxisType, double azLigCenter,
                     double axLigCenter, TPoint &P)
{
    P.X = MapValue_X(axAxisType, axRange, aRect, 0, axLigCenter);
    P.Y = MapValue_Y(azAxisType, azRange, aRect, 0, azLigCenter);
    // Where the range does not contain 0, the base line moves to the nearest edge. On a linear
    // value range of 5..10 over pixels 100..0, zero maps to 200 and is held at 100.
    Clamp_Int(aRect.Left, aRect.Right, P.X);
    Clamp_Int(aRect.Top, aRect.Bottom, P.Y);
}

// ---------------------------------------------------------------------------
// Curves

void Map_CurveCartesian(const TRect &aGraphRect, const TRect &aClipRect, const TMinMaxRec &axRange,
                        int32_t &aCount, std::vector<TPoint> &aPoints, const TCurveDataGraph &CD,
                        int32_t aComponent, TBodeTypes aBodeType, TAxisTypes azAxisType,
                        TAxisTypes axAxisType, double azLigCenter, double axLigCenter,
                        const TMinMaxRec &azRange)
{
    // Reset first, so that each early return leaves an empty polyline even when aPoints still has
    // old entries.
    aCount = 0;
    const TAxisTypes zType = ComponentAxisType(aComponent, aBodeType, azAxisType);
    TMinMaxRec shown = axRange;
    if (!CD.Correct_Range_ProcWin(shown) || !MinMax_Overlap(shown, axRange))
        return;
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (!CD.CorrectRange(shown, i1, i2, imin, imax))
        return;
    // Built from the axis range, not from the corrected one in shown: the corrected range selects
    // points, while their pixels must stay aligned with the axis.
    const TAxisScaleMap xMap =
        Map_Horizontal(axAxisType, axRange, aGraphRect.Left, aGraphRect.Right, axLigCenter);
    const TAxisScaleMap zMap =
        Map_Vertical(zType, azRange, aGraphRect.Top, aGraphRect.Bottom, azLigCenter);
    try {
        TCartesianRun(aGraphRect, aClipRect, xMap, zMap, CD, aComponent, aBodeType, aCount, aPoints)
            .Run(i1, i2);
    } catch (const std::exception &) {
        // Points already appended stay in the array but no longer count, so a partly mapped curve
        // is not drawn. Map_CurvePolar instead keeps the part it reached.
        aCount = 0;
    }
}

void Map_CurvePolar(const TRect &aGraphRect, const T4Point &aPol, const TMinMaxRec &azRange,
                    std::vector<TPoint> &aPoints, const TCurveDataGraph &CD, int32_t aComponent,
                    TBodeTypes aBodeType, TAxisTypes azAxisType, double azLigCenter)
{
    const double R0 = aPol.R0();
    const double inner = 0.02 * R0;
    // Radii run from 2 % of R0 outwards. With R0 = 200 and a linear range of 0..10, the minimum
    // lies at 4 and the value 5 at 4 + 0.5 * 196 = 102.
    const TAxisScaleMap rMap(ComponentAxisType(aComponent, aBodeType, azAxisType), 0, azRange,
                             {inner, R0}, azLigCenter, c0_1);
    const TPoint P = aPol.P();
    const bool lowerHalf = aPol.PolarType() == dpt_SemiLo;
    const int32_t n = std::max(CD.NumPoints(), 0);
    aPoints.resize(std::size_t(n));
    // Declared outside the try block because the final resize needs the number of points finished
    // before an exception.
    int32_t count = 0;
    try {
        for (; count < n; ++count) {
            const double x = CD.Get_xAxisValue(count);
            const double v =
                Get_BodeComponent(aComponent, CD.Get_Value_BodeType(aBodeType, count, false));
            double r = rMap.ToPos(v);
            if (std::isnan(r))
                r = inner;
            // A value below the range may give a negative radius, which would put the point on the
            // opposite side of the centre; it is held at the centre instead.
            Clamp_Zahl(r, 0, R0);
            // The quarter turn puts 0 degrees straight up. At x = 90 phi is 180 degrees, so dx =
            // -r and the point lies to the left.
            const double phi = x * cPi / 180 + cPi / 2;
            double dx = r * std::cos(phi);
            double dy = r * std::sin(phi);
            Clamp_Zahl(dx, -32000, 32000);
            Clamp_Zahl(dy, -32000, 32000);
            // dy is subtracted because pixel Y grows downwards. Sine and cosine of a non-finite
            // angle are NaN, and the fallbacks then place the point on the centre.
            TPoint p{TAxisScaleMap::PosToPixel(P.X + dx, P.X),
                     TAxisScaleMap::PosToPixel(P.Y - dy, P.Y)};
            // Types other than dpt_SemiLo take the second branch, which limits points at the
            // bottom edge only.
            if (lowerHalf)
                p.Y = std::max(p.Y, aGraphRect.Top);
            else
                p.Y = std::min(p.Y, aGraphRect.Bottom);
            aPoints[std::size_t(count)] = p;
        }
    } catch (const std::exception &) {
    }
    aPoints.resize(std::size_t(count));
}

// ---------------------------------------------------------------------------
// Contour grid

void Resample_ToContourMap(const TRect &aGraphRect, const TMinMaxRec &axRange,
                           const TMinMaxRec &ayRange, double axLigCenter, double ayLigCenter,
                           TAxisTypes axAxisType, TAxisTypes ayAxisType, TBodeTypes aBodeType,
                           const TCurveDataListGraph &CDs, TContourMapRec &aMap)
{
    // Written as a negated comparison so that a NaN at either end is refused along with an empty
    // or reversed range. The map is left untouched.
    if (!(axRange.min < axRange.max))
        return;
    // Taken before the family is first read and held until return, because the resampling keeps
    // references to the family and its first curve throughout.
    const TCurveDataLock lock;
    try {
        // Has to precede the constructor below, which dereferences curve 0.
        if (CDs.Get_NumCurves() == 0)
            return;
        TContourResampling resampling(aGraphRect, axRange, ayRange, axLigCenter, ayLigCenter,
                                      axAxisType, ayAxisType, aBodeType, CDs, aMap);
        if (!resampling.Find_Indexes())
            return;
        // The numbering in Run assumes both counters start at 0. They are reset only once points
        // and curves were found, so the returns above leave the map's counts as they came in.
        aMap.Rows = 0;
        aMap.Cols = 0;
        resampling.Run();
    } catch (const std::exception &) {
        // The map keeps the rows and columns filled so far.
    }
}
