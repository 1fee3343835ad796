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

TAxisScaleMap Map_Horizontal(TAxisTypes aAxisType, const TMinMaxRec &aRange, double aLo,
                             double aHi, double aLigCenter)
{
    return TAxisScaleMap(aAxisType, 0, aRange, {aLo, aHi}, aLigCenter, c0_1);
}

TAxisScaleMap Map_Vertical(TAxisTypes aAxisType, const TMinMaxRec &aRange, double aLo, double aHi,
                           double aLigCenter)
{
    return TAxisScaleMap(aAxisType, 1, aRange, {aLo, aHi}, aLigCenter, c0_1);
}

int32_t Pixel(const TAxisScaleMap &aMap, double aValue, int32_t aFallback)
{
    return TAxisScaleMap::PosToPixel(aMap.ToPos(aValue), aFallback);
}

// One run of a Cartesian curve: the maps are built once, and the thinning
// keeps the first point of each pixel column.
class TCartesianRun
{
public:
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
        Take_IfInPlot(i1, Column(FCD.Get_xAxisValue(i1)));
        // The points between run in blocks through the whole-array map.
        double pos[cBlock];
        for (int32_t i0 = i1 + 1; i0 < i2; i0 += cBlock) {
            const int32_t n = std::min(cBlock, i2 - i0);
            FCD.Get_xAxisValues(i0, n, pos);
            FxMap.ToPos(pos, pos, std::size_t(n));
            Take_NewColumns(i0, pos, n);
        }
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
            const double p = std::clamp(pos[k], -32000.0, 32000.0);
            if (p < FLow || p > FHigh)
                continue;
            const int32_t px = TAxisScaleMap::PosToPixel(p, FGraphRect.Left);
            if (px > FLast)
                Take_IfInPlot(i0 + k, px);
        }
    }

    int32_t Column(double x) const { return Pixel(FxMap, x, FGraphRect.Left); }

    void Take_IfInPlot(int32_t i, int32_t px)
    {
        if (px < FGraphRect.Left || px > FGraphRect.Right)
            return;
        const double v = Get_BodeComponent(FComponent, FCD.Get_Value_BodeType(FBodeType, i, false));
        int32_t py = Pixel(FzMap, v, FGraphRect.Bottom);
        Clamp_Int(FClipRect.Top, FClipRect.Bottom, py);
        Append_Point({px, py}, FCount, FPoints);
        FLast = px;
        Update_Window();
    }

    // A position below FLow rounds to a column at or left of the last one
    // taken or the plot's left edge; one above FHigh to a column right of
    // the plot. Rounding goes half to even, so the ends themselves are tried.
    void Update_Window()
    {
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

} // namespace

// ---------------------------------------------------------------------------
// Single values

int32_t MapValue_X(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TRect &aRect,
                   double aValue, double aLigCenter)
{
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
    aCount = 0;
    const TAxisTypes zType = ComponentAxisType(aComponent, aBodeType, azAxisType);
    TMinMaxRec shown = axRange;
    if (!CD.Correct_Range_ProcWin(shown) || !MinMax_Overlap(shown, axRange))
        return;
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (!CD.CorrectRange(shown, i1, i2, imin, imax))
        return;
    const TAxisScaleMap xMap =
        Map_Horizontal(axAxisType, axRange, aGraphRect.Left, aGraphRect.Right, axLigCenter);
    const TAxisScaleMap zMap =
        Map_Vertical(zType, azRange, aGraphRect.Top, aGraphRect.Bottom, azLigCenter);
    try {
        TCartesianRun(aGraphRect, aClipRect, xMap, zMap, CD, aComponent, aBodeType, aCount, aPoints)
            .Run(i1, i2);
    } catch (const std::exception &) {
        aCount = 0;
    }
}

void Map_CurvePolar(const TRect &aGraphRect, const T4Point &aPol, const TMinMaxRec &azRange,
                    std::vector<TPoint> &aPoints, const TCurveDataGraph &CD, int32_t aComponent,
                    TBodeTypes aBodeType, TAxisTypes azAxisType, double azLigCenter)
{
    const double R0 = aPol.R0();
    const double inner = 0.02 * R0;
    const TAxisScaleMap rMap(ComponentAxisType(aComponent, aBodeType, azAxisType), 0, azRange,
                             {inner, R0}, azLigCenter, c0_1);
    const TPoint P = aPol.P();
    const bool lowerHalf = aPol.PolarType() == dpt_SemiLo;
    const int32_t n = std::max(CD.NumPoints(), 0);
    aPoints.resize(std::size_t(n));
    int32_t count = 0;
    try {
        for (; count < n; ++count) {
            const double x = CD.Get_xAxisValue(count);
            const double v =
                Get_BodeComponent(aComponent, CD.Get_Value_BodeType(aBodeType, count, false));
            double r = rMap.ToPos(v);
            if (std::isnan(r))
                r = inner;
            Clamp_Zahl(r, 0, R0);
            const double phi = x * cPi / 180 + cPi / 2;
            double dx = r * std::cos(phi);
            double dy = r * std::sin(phi);
            Clamp_Zahl(dx, -32000, 32000);
            Clamp_Zahl(dy, -32000, 32000);
            TPoint p{TAxisScaleMap::PosToPixel(P.X + dx, P.X),
                     TAxisScaleMap::PosToPixel(P.Y - dy, P.Y)};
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
