/*
 * Supplies free functions that convert between graph records, screen pixels, texts and curve
 * memory. They keep no state between calls: results go back as return values, reference arguments
 * or changes to the record passed in. Pixel and value conversions build a scale map from a range
 * record and run through it, so both directions use the same ends. Scale flags in a curve record
 * have to be refreshed before the scaling texts are made from them. Curve buffers are raw C
 * allocations sized from the record's own count and vector flag; sorting works out one order from
 * the abscissas and applies it to the values.
 */
#include "MVLib/graph/XG_Utils_Procs.h"

#include "MVLib/K_Acoustics.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_SysInfo.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <new>
#include <numeric>
#include <vector>

// The -1 for failure is also an ordinary result, so a caller that can meet negative values cannot
// tell the two apart. MulDiv(-7, 1, 2) gives quotient -3 and remainder -1; twice 1 reaches 2, so
// the result moves away from zero to -4.
int32_t MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    // The product of two 32-bit values always fits in 64 bits, so only the final quotient needs a
    // range check.
    const int64_t p = int64_t(a) * int64_t(b);
    const int64_t q = p / c;
    const int64_t r = p % c;
    int64_t result = q;
    // Half away from zero: compare twice the remainder with the divisor.
    if (2 * (r < 0 ? -r : r) >= (c < 0 ? -int64_t(c) : int64_t(c)))
        result += ((p < 0) != (c < 0)) ? -1 : 1;
    if (result < std::numeric_limits<int32_t>::min() || result > std::numeric_limits<int32_t>::max())
        return -1;
    return int32_t(result);
}

// ---------------------------------------------------------------------------
// Predicates and accessors

bool IsCartesianGraph(TGraphTypes t)
{
    return t == gt_Cartesian;
}

bool IsPolarGraph(TGraphTypes t)
{
    return t == gt_Polar;
}

bool IsContourGraph(TGraphTypes t)
{
    return t == gt_Contour;
}

bool IsBallonGraph(TGraphTypes t)
{
    return t == gt_Ballon;
}

bool IsCurveGraph(TGraphTypes t)
{
    return t == gt_Cartesian || t == gt_Polar;
}

TGraphAxisTypes Get_OrdiLocAxisType(TOrdiLocTypes t)
{
    return t == olt_Right ? gar_zRAxis : gar_zLAxis;
}

// A combined level and phase plot reports the level unit; only the pure phase plot is in degrees.
// Other types keep the unit of the data.
TUnitTypes Get_BodeUnits(TBodeTypes aBodeType, TUnitTypes aDataUnit)
{
    switch (aBodeType) {
    case btLevel:
    case btLevelPhase:
        return ut_Level;
    case btPhase:
        return ut_Degree;
    default:
        return aDataUnit;
    }
}

TGraphLegendTypes Get_LegendGroup(TGraphLegendItemTypes t)
{
    switch (t) {
    case glt_xAxis:
    case glt_yAxis:
    case glt_zLAxis:
    case glt_zRAxis:
    case glt_zAxis:
        return glg_Legends;
    case glt_Marker:
        return glg_Marker;
    case glt_Header:
        return glg_Header;
    default:
        return glg_Numbers;
    }
}

bool InPropertySet(TGraphPropertyTypes aProperty, TGraphPropertySet aSet)
{
    return aSet.isEmpty() || aSet.contains(aProperty);
}

// A circle survives only on an isometric graph, where both axes share a scale; elsewhere it
// becomes an ellipse. Other styles pass unchanged.
TRectStyleTypes Fix_FrameStyle(bool aIsometric, TRectStyleTypes aStyle)
{
    return aStyle == rst_Circle && !aIsometric ? rst_Ellipse : aStyle;
}

// ---------------------------------------------------------------------------
// Steps

void Set_StepLogOct(TAxisTypes aAxisType, TGraphStepLogTypes aStep, TGraphStepRec &aRec)
{
    // An axis type with neither log nor band steps leaves the record untouched, and Get_StepLogOct
    // then answers gsl_None for it.
    if (AxisType_HasLogStep(aAxisType))
        aRec.Log = aStep;
    else if (AxisType_HasBandStep(aAxisType))
        aRec.Oct = aStep;
}

TGraphStepLogTypes Get_StepLogOct(TAxisTypes aAxisType, const TGraphStepRec &aRec)
{
    if (AxisType_HasLogStep(aAxisType))
        return aRec.Log;
    if (AxisType_HasBandStep(aAxisType))
        return aRec.Oct;
    return gsl_None;
}

void Set_StepLinRatio(TAxisTypes aAxisType, TGraphStepRec &aRec, double x)
{
    if (AxisType_HasLinStep(aAxisType))
        aRec.Lin = x;
    else if (AxisType_HasRatioStep(aAxisType))
        aRec.Ratio = x;
}

double Get_StepLinRatio(TAxisTypes aAxisType, const TGraphStepRec &aRec)
{
    if (AxisType_HasLinStep(aAxisType))
        return aRec.Lin;
    if (AxisType_HasRatioStep(aAxisType))
        return aRec.Ratio;
    return 0;
}

// Exactly one of the step fields is written, chosen by axis type; the values meant for the other
// kinds are ignored.
void Set_StepByAxisType(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, TGraphStepRec &aRec,
                        double aRatio, double aLin)
{
    if (AxisType_HasLinStep(aAxisType))
        aRec.Lin = aLin;
    else if (AxisType_HasRatioStep(aAxisType))
        aRec.Ratio = aRatio;
    else
        Set_StepLogOct(aAxisType, aLogStep, aRec);
}

// A linear axis gives false here even when it has a step, because only log, band and ratio steps
// are asked about.
bool IsLogStepSet(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, double aRatio)
{
    if (AxisType_HasLogStep(aAxisType) || AxisType_HasBandStep(aAxisType))
        return aLogStep != gsl_None;
    if (AxisType_HasRatioStep(aAxisType))
        return aRatio != 0;
    return false;
}

// A linear step must be positive, while a ratio step only has to differ from 0. An axis type
// without any step kind counts as not set, which makes IsValid_GraphRange reject it.
bool IsStepSet(const TGraphRangeRec &aRec)
{
    const TAxisTypes t = aRec.AxisType;
    if (AxisType_HasLinStep(t))
        return aRec.Step.Lin > 0;
    if (AxisType_HasLogStep(t))
        return aRec.Step.Log != gsl_None;
    if (AxisType_HasBandStep(t))
        return aRec.Step.Oct != gsl_None;
    if (AxisType_HasRatioStep(t))
        return aRec.Step.Ratio != 0;
    return false;
}

bool IsValid_GraphRange(const TGraphRangeRec &aRec)
{
    return MinMax_IsValid(aRec.R, aRec.AxisType) && IsStepSet(aRec);
}

// ---------------------------------------------------------------------------
// Polar geometry

TGraphPolarTypes Get_PolarTypeOfRange(const TMinMaxRec &aRange)
{
    // The span is tested before the halves, so 100..300 is full although both ends exceed 90.
    // Otherwise 100..170 gives the lower half and -45..60 the upper one, while 45..120 lies in
    // neither alone and falls through to the full circle.
    const double a = aRange.min, b = aRange.max;
    if ((a < -90 && b > 90) || std::fabs(b - a) > 180)
        return dpt_Full;
    if ((a < -90 && b < -90) || (a > 90 && b > 90))
        return dpt_SemiLo;
    if (a >= -90 && b <= 90)
        return dpt_SemiHi;
    return dpt_Full;
}

TMinMaxRec Get_PolarTypeRange(TGraphPolarTypes t)
{
    if (t == dpt_SemiHi || t == dpt_SemiLo)
        return {-90, 90};
    return {-180, 180};
}

// The lower half runs from 180 down to 90, so min is greater than max here; do not treat the
// result as an ordered range.
TMinMaxRec Get_PolarMarkerEnds(TGraphPolarTypes t)
{
    switch (t) {
    case dpt_Full:
        return {0, 180};
    case dpt_SemiHi:
        return {0, 90};
    case dpt_SemiLo:
        return {180, 90};
    default:
        return cZeroMinMax;
    }
}

// Wrapping alone does not count as a limit: on the lower half 200 becomes -160 and the result is
// false.
bool Limit_PolarAngle(TGraphPolarTypes t, double &aAngle)
{
    aAngle = WrapAngleDeg(aAngle, 180);
    switch (t) {
    case dpt_SemiHi:
        return Clamp_Zahl(aAngle, -90, 90);
    case dpt_SemiLo:
        // Angles of the upper half move to the horizontal end on their own side: -30 becomes -90
        // and 30 becomes 90. An angle of exactly 0 has no side and goes to 90 through the next
        // test.
        if (aAngle > -90 && aAngle < 0) {
            aAngle = -90;
            return true;
        }
        if (aAngle >= 0 && aAngle < 90) {
            aAngle = 90;
            return true;
        }
        return false;
    default:
        return false;
    }
}

// The radius decides first, then the half. Rows grow downwards, so the upper half has Y up to Y0;
// the centre row belongs to both halves.
bool PtInPolarArea(const TPoint &P, const T4Point &aCircle)
{
    const double dx = double(P.X) - aCircle.X0, dy = double(P.Y) - aCircle.Y0;
    if (std::hypot(dx, dy) > aCircle.R0())
        return false;
    switch (aCircle.PolarType()) {
    case dpt_SemiHi:
        return P.Y <= aCircle.Y0;
    case dpt_SemiLo:
        return P.Y >= aCircle.Y0;
    default:
        return true;
    }
}

// aPos is set even when the result is false. Unlike PtInPolarArea, a row exactly on the centre
// counts as outside either half.
bool Get_PolarOrdiLegendPos(bool aFlag, const T4Point &aCircle, int32_t a, int32_t b,
                            int32_t &aPos)
{
    aPos = aFlag ? a : b;
    switch (aCircle.PolarType()) {
    case dpt_SemiHi:
        return aPos < aCircle.Y0;
    case dpt_SemiLo:
        return aPos > aCircle.Y0;
    default:
        return true;
    }
}

// The tests run in order of priority: the level legend first, then the bottom strip, then the
// sides. A point in the legend therefore gives the z axis even where it also lies low in the plot.
TGraphAxisTypes PointToGraphAxisType(const TPoint &P, TGraphTypes aGraphType,
                                     const TRect &aGraphRect, const TRect &aLevelLegendRect)
{
    if ((aGraphType == gt_Contour || aGraphType == gt_Ballon) &&
        Rect_ContainsPoint(aLevelLegendRect, P))
        return gar_zAxis;
    // The limit lies three quarters of the way down: Top 100 and Bottom 500 give 375 + 25 = 400,
    // and rows below that belong to the x axis.
    const int32_t ym = MulDiv(aGraphRect.Bottom, 3, 4) + MulDiv(aGraphRect.Top, 1, 4);
    if (P.Y > ym)
        return gar_xAxis;
    if (aGraphType == gt_Contour)
        return gar_yAxis;
    return P.X > MulDiv(aGraphRect.Left + aGraphRect.Right, 1, 2) ? gar_zRAxis : gar_zLAxis;
}

// ---------------------------------------------------------------------------
// Values and pixels

TAxisScaleMap Get_AxisScaleMap_X(const TGraphRangeRec &aRec)
{
    // A range record describes one axis: the same type, range and shift serve the horizontal and
    // the vertical map, which differ in the GR edges they take and in the second argument.
    return TAxisScaleMap(aRec.AxisType, 0, aRec.R, {double(aRec.GR.Left), double(aRec.GR.Right)},
                         aRec.LigShift, c0_1);
}

TAxisScaleMap Get_AxisScaleMap_Y(const TGraphRangeRec &aRec)
{
    return TAxisScaleMap(aRec.AxisType, 1, aRec.R, {double(aRec.GR.Top), double(aRec.GR.Bottom)},
                         aRec.LigShift, c0_1);
}

double PixelToValue_X(int32_t aColumn, const TGraphRangeRec &aRec)
{
    return Get_AxisScaleMap_X(aRec).ToValue(aColumn);
}

double PixelToValue_Y(int32_t aRow, const TGraphRangeRec &aRec)
{
    return Get_AxisScaleMap_Y(aRec).ToValue(aRow);
}

int32_t ValueToPixel_X(const TGraphRangeRec &aRec, double x)
{
    return TAxisScaleMap::PosToPixel(Get_AxisScaleMap_X(aRec).ToPos(x), aRec.GR.Left);
}

int32_t ValueToPixel_Y(const TGraphRangeRec &aRec, double y)
{
    return TAxisScaleMap::PosToPixel(Get_AxisScaleMap_Y(aRec).ToPos(y), aRec.GR.Bottom);
}

namespace {
// Needed because a greater pixel can mean a smaller value, and because a and b may come in either
// order.
TMinMaxRec Ordered(double a, double b)
{
    return a <= b ? TMinMaxRec{a, b} : TMinMaxRec{b, a};
}
} // namespace

TMinMaxRec PixelToRange_X(int32_t a, int32_t b, const TGraphRangeRec &aRec)
{
    // One map serves both ends, so they are converted on exactly the same scale.
    const TAxisScaleMap map = Get_AxisScaleMap_X(aRec);
    return Ordered(map.ToValue(a), map.ToValue(b));
}

TMinMaxRec PixelToRange_Y(int32_t a, int32_t b, const TGraphRangeRec &aRec)
{
    const TAxisScaleMap map = Get_AxisScaleMap_Y(aRec);
    return Ordered(map.ToValue(a), map.ToValue(b));
}

double PixelToAbscissa(const TPoint &P, const TGraphRangeRec &aRec)
{
    switch (aRec.GraphType) {
    case gt_Cartesian:
    case gt_Contour:
        return PixelToValue_X(P.X, aRec);
    case gt_Polar:
        // Passing the horizontal distance first puts 0 straight up, and the minus sign makes left
        // positive. With the centre at (100, 100), the point (50, 100) gives atan2(-50, 0) = -90
        // degrees, hence 90.
        return -std::atan2(double(P.X) - aRec.Pol.X0, double(aRec.Pol.Y0) - P.Y) * 180 / cPi;
    default:
        return 0;
    }
}

double PixelToOrdinate(const TPoint &P, const TGraphRangeRec &aRec)
{
    switch (aRec.GraphType) {
    case gt_Cartesian:
    case gt_Contour:
        return PixelToValue_Y(P.Y, aRec);
    case gt_Polar: {
        // On a polar graph the ordinate is the distance from the centre, mapped on an axis that
        // runs from pixel 0 to the radius. The direction of the point plays no part.
        const double d = std::hypot(double(P.X) - aRec.Pol.X0, double(P.Y) - aRec.Pol.Y0);
        return AxisPosToValue(aRec.AxisType, 0, {0, double(aRec.Pol.R0())}, d, aRec.R,
                              aRec.LigShift, c0_1);
    }
    default:
        return 0;
    }
}

TArSinhPairRec Get_ArSinhPair(const TMinMaxRec &aRange, double aCentre)
{
    TArSinhPairRec r;
    r.Centre = aCentre;
    // This call also fills r.Scale, and the next line needs the scaled ends it returns, so the
    // order matters.
    r.Scaled = ArSinh_ScaleRange(aRange, aCentre, c0_1, r.Scale);
    r.ArSinh = ArSinh_Pair(r.Scaled);
    return r;
}

// ---------------------------------------------------------------------------
// Snapping

double Get_SnapStep(int32_t aSize, int32_t aPixels, bool aCoarse, double aSpan)
{
    if (aSize <= 0)
        return 0;
    const double a = std::fabs(aSpan);
    // A bracket that is small on screen gets the larger fraction of its span. With a plot of 400
    // pixels and a span of 50, a bracket of 80 pixels (0.2) steps by 5 coarse or 0.5 fine; one of
    // 200 pixels steps by 0.5 or 0.05. Exactly a quarter belongs to the second group.
    if (double(aPixels) / aSize < 0.25)
        return a * (aCoarse ? 0.1 : 0.01);
    return a * (aCoarse ? 0.01 : 0.001);
}

double Snap_Value(int32_t aSize, int32_t aPixels, bool aCoarse, double aSpan, double x)
{
    const double s = Get_SnapStep(aSize, aPixels, aCoarse, aSpan);
    // An empty plot or a zero span gives step 0; the value is then returned as it is instead of
    // dividing by 0.
    if (std::fabs(s) <= 1e-100)
        return x;
    // With step 0.5, 3.3 becomes 6.6 steps, rounds to 7 and lands on 3.5.
    return s * RoundHalfAway(x / s);
}

double Snap_Next(TDirTypes aDir, int32_t aSize, int32_t aPixels, bool aCoarse, double aSpan,
                 double x)
{
    const double s = Get_SnapStep(aSize, aPixels, aCoarse, aSpan);
    if (std::fabs(s) < 1e-100)
        return x;
    // A value on the grid moves one step: with step 0.5, 3.0 goes to 2.5 or 3.5. A value between
    // grid lines first goes to the neighbouring line and then one step further, so 3.3 goes to 2.5
    // or 4.0.
    switch (aDir) {
    case dtLeft:
    case dtBottom:
        return s * FloorEps(x / s) - s;
    case dtRight:
    case dtTop:
        return s * CeilEps(x / s) + s;
    }
    return x;
}

double Round_ToTenth(bool aWhole, double x)
{
    return aWhole ? RoundHalfAway(x) : RoundHalfAway(x * 10) / 10;
}

// ---------------------------------------------------------------------------
// Layout

TRect Get_RightOrdiGraphRect(TGraphRightOrdiTypes t, const TRect &aGraphRect)
{
    TRect r = aGraphRect;
    // The sum is formed in 64 bits so that large coordinates cannot overflow before the halving.
    // Any type other than the two detached ones keeps the full height.
    const int32_t mid = int32_t((int64_t(r.Top) + r.Bottom) / 2);
    if (t == gro_Detached_Bottom)
        r.Top = mid;
    else if (t == gro_Detached_Top)
        r.Bottom = mid;
    return r;
}

// The rows follow Get_RightOrdiGraphRect. Unless the right ordinate is coupled, the right edge is
// placed half of w inside the number legend's right edge instead of at the plot's.
TRect Get_RightOrdiZoneRect(TGraphRightOrdiTypes t, const TRect &aGraphRect,
                            const TRect &aNumLegRect, int32_t w)
{
    TRect r = Get_RightOrdiGraphRect(t, aGraphRect);
    if (t != gro_Coupled)
        r.Right = Int_Sub(aNumLegRect.Right, w / 2);
    return r;
}

// The bottom and left zones are strips of width w along the plot. The right one takes its rows
// from aRightRect, so a right plot of half height gets a zone of half height, and it reaches w
// beyond that rectangle's right edge.
void Get_AxisZoneRects(const TRect &aGraphRect, const TRect &aRightRect, int32_t w,
                       TRect &aBottom, TRect &aLeft, TRect &aRight)
{
    const TRect &g = aGraphRect;
    aBottom = {g.Left, g.Bottom, g.Right, Int_Add(g.Bottom, w)};
    aLeft = {Int_Sub(g.Left, w), g.Top, g.Left, g.Bottom};
    aRight = {g.Right, aRightRect.Top, Int_Add(aRightRect.Right, w), aRightRect.Bottom};
}

TGraphRectRec Set_GraphRects(const TRect &R)
{
    return {R, R, R, R, R, R, R};
}

int32_t Get_ScreenSpacer()
{
    // A point is 1/72 inch, so 96 dots per inch give 13.33, rounded to 13 pixels.
    return Round_Int(Get_MarginDPI() * 10.0 / 72);
}

// The quarter comes from the already truncated half, while two thirds is rounded: a spacer of 13
// gives 6, 3 and 9.
void Get_SpacerSizes(int32_t &s, int32_t &aHalf, int32_t &aQuarter, int32_t &aTwoThirds)
{
    s = Get_ScreenSpacer();
    aHalf = s / 2;
    aQuarter = aHalf / 2;
    aTwoThirds = MulDiv(2, s, 3);
}

// The side opposite the dragged one stays where it is, and only the dragged dimension changes. The
// added 1 counts the pixel under the mouse: a right edge at 500 and the mouse at 401 give a width
// of 100.
TWHRec Get_SizedExtent(TDirTypes aSide, const TPoint &aMouse, const TRect &R)
{
    TWHRec wh = Rect_Size(R);
    switch (aSide) {
    case dtLeft:
        wh.W = Int_Add(Int_Sub(R.Right, aMouse.X), 1);
        break;
    case dtRight:
        wh.W = Int_Add(Int_Sub(aMouse.X, R.Left), 1);
        break;
    case dtTop:
        wh.H = Int_Add(Int_Sub(R.Bottom, aMouse.Y), 1);
        break;
    case dtBottom:
        wh.H = Int_Add(Int_Sub(aMouse.Y, R.Top), 1);
        break;
    }
    return wh;
}

TWHRec Get_AspectExtent(const TWHRec &aSize, int32_t aMode, double aRatio)
{
    TWHRec wh = aSize;
    // Written as a negation so that a NaN ratio is rejected along with 0 and negative ones; the
    // size then stays as it was.
    if (!(aRatio > 0))
        return wh;
    // Mode 0 shrinks one side so that the result fits into the given size. For 400 x 300, ratio
    // 0.5 is flatter than 0.75, so the width stays and the height becomes 200; ratio 1 keeps the
    // height and makes the width 300.
    int32_t mode = aMode;
    // A side below 1 cannot serve as the base, so it is computed from the other one whatever mode
    // was asked for. This also keeps the later division by the width away from 0.
    if (wh.W < 1)
        mode = 1;
    else if (wh.H < 1)
        mode = 2;
    const auto fromHeight = [&] { wh.W = Round_Int(wh.H / aRatio); };
    const auto fromWidth = [&] { wh.H = Round_Int(aRatio * wh.W); };
    if (mode == 1)
        fromHeight();
    else if (mode == 2)
        fromWidth();
    // A size that already has the ratio to the pixel stays: a fitted size
    // fits again unchanged, whichever side was rounded.
    else if (std::nearbyint(aRatio * wh.W) == wh.H || std::nearbyint(wh.H / aRatio) == wh.W)
        return wh;
    else if (aRatio <= double(wh.H) / wh.W)
        fromWidth();
    else
        fromHeight();
    return wh;
}

// The size change of the plot is applied to the legend and envelope rectangles too, which keeps
// the margins between them. A wanted size is taken as given; only a size derived from the ratio is
// afterwards centred horizontally in the outer rectangle.
void Resize_GraphRects(int32_t aMode, const TRect &aOuterRect, const TWHRec &aWanted,
                       TGraphRectRec &aRects, double aRatio)
{
    const TWHRec old = Rect_Size(aRects.Graph);
    // A wanted width and height that add up to 0 or less ask for the ratio instead.
    const bool fromRatio = int64_t(aWanted.W) + aWanted.H <= 0;
    const TWHRec size = fromRatio ? Get_AspectExtent(old, aMode, aRatio) : aWanted;
    const int32_t dw = Int_Sub(size.W, old.W), dh = Int_Sub(size.H, old.H);
    // Pointers into aRects, so that both loops change the caller's rectangles. Each moves by the
    // same amount; treating one differently would shift it against the others.
    TRect *const moved[] = {&aRects.Graph,  &aRects.NumLeg,   &aRects.AxisLeg,
                            &aRects.ExLeg,  &aRects.AnnotLeg, &aRects.Env};
    for (TRect *r : moved) {
        r->Right = Int_Add(r->Right, dw);
        r->Bottom = Int_Add(r->Bottom, dh);
    }
    if (!fromRatio)
        return;
    // Measured after the resize: an outer width of 1000 and an envelope of 800 move everything
    // right by 100. Without spare width the left edges stay.
    const int32_t shift = Int_Sub(Rect_Width(aOuterRect), Rect_Width(aRects.Env)) / 2;
    if (shift <= 0)
        return;
    for (TRect *r : moved) {
        r->Left = Int_Add(r->Left, shift);
        r->Right = Int_Add(r->Right, shift);
    }
}

// ---------------------------------------------------------------------------
// Curve parameters

namespace {
struct TCurveParamNamesRec
{
    const char *Cartesian;
    const char *Spherical;
    const char *Cylindrical;
};
// Rows are looked up by the numeric value of TCurveParamTypes, so their order must follow that
// enumeration. A new enumerator without a row would leave null pointers here and show as an empty
// name.
constexpr std::array<TCurveParamNamesRec, EnumCount<TCurveParamTypes>> cCurveParamNames = {{
    {"X", "Distance", "Axial distance"},
    {"Y", "Polar angle", "Radial position"},
    {"Z", "Axial angle", "Angle"},
    {"Driving", "Driving", "Driving"},
    {"Parameter", "Parameter", "Parameter"},
    {"Date", "Date", "Date"},
}};
} // namespace

QString Get_CurveParamName(TCurveParamTypes aParam, TCoordSystemTypes aSystem, bool aWithDate)
{
    // Must come before the table access, which has no bounds check of its own.
    if (!Enum_InRange<TCurveParamTypes>(aParam))
        throw ERangeError();
    if (aParam == cpy_Date && !aWithDate)
        return {};
    const TCurveParamNamesRec &n = cCurveParamNames[size_t(aParam)];
    switch (aSystem) {
    case gcs_Cartesian:
        return QString::fromUtf8(n.Cartesian);
    case gcs_Spherical:
        return QString::fromUtf8(n.Spherical);
    case gcs_Cylindrical:
        return QString::fromUtf8(n.Cylindrical);
    }
    return {};
}

TUnitTypes Get_CurveParamUnits(TCurveParamTypes aParam, TCoordSystemTypes aSystem)
{
    // Has to agree with the table of names and with IsAngleCurveParam: the second coordinate is an
    // angle only in spherical systems, the third in both spherical and cylindrical ones.
    switch (aParam) {
    case cpy_x1:
        return ut_Distance;
    case cpy_x2:
        return aSystem == gcs_Spherical ? ut_Degree : ut_Distance;
    case cpy_x3:
        return aSystem == gcs_Cartesian ? ut_Distance : ut_Degree;
    case cpy_Date:
        return ut_Time;
    default:
        return ut_SCI;
    }
}

bool IsAngleCurveParam(TCurveParamTypes aParam, TCoordSystemTypes aSystem)
{
    return (aSystem == gcs_Spherical && (aParam == cpy_x2 || aParam == cpy_x3)) ||
           (aSystem == gcs_Cylindrical && aParam == cpy_x3);
}

bool IsAngleYAxisParam(const TCurveExtParamRec &aRec)
{
    return IsAngleCurveParam(aRec.AsYAxis, aRec.CoordType);
}

QString Get_CurveParamValueStr(TCurveParamTypes aParam, const TCurveExtParamRec &aRec)
{
    // The date has its own field and is shown in the default locale's short form; the other
    // parameters are read from Params() and formatted with their unit.
    if (aParam == cpy_Date)
        return QLocale().toString(DateTime_ToQt(aRec.Date), QLocale::ShortFormat);
    return Zahl_ToUnitStr(aRec.Params()[aParam], 3, Get_CurveParamUnits(aParam, aRec.CoordType));
}

QString Get_CurveParamText(TCurveParamTypes aParam, const TCurveExtParamRec &aRec)
{
    // The name is asked for with the date allowed, otherwise a date would read as a bare "=value".
    // Both texts are inserted in one pass, so a percent sign in the name cannot be taken for a
    // placeholder.
    return QStringLiteral("%1=%2").arg(Get_CurveParamName(aParam, aRec.CoordType, true),
                                       Get_CurveParamValueStr(aParam, aRec));
}

// Brings cylindrical coordinates into the order of the parameter names, axial distance, radius,
// angle: (1, 2, 3) becomes (3, 1, 2).
T3Vector Reorder_CylCoords(TCoordSystemTypes aSystem, const T3Vector &v)
{
    if (aSystem == gcs_Cylindrical)
        return {v.z, v.x, v.y};
    return v;
}

// ---------------------------------------------------------------------------
// Curve scaling

bool Update_ScaleAxisFlag(TCurveScaleAxisRec &aRec)
{
    // A stretch of 0 counts as not set, the same as 1.
    aRec.HasScale = aRec.Shift != 0 || (aRec.Stretch != 0 && aRec.Stretch != 1);
    return aRec.HasScale;
}

bool Update_ScaleValueFlag(TCurveScaleValueRec &aRec)
{
    // This changes the record: an amplification of practically 0 becomes 1, so it means no scaling
    // and never wipes out the curve.
    if (std::fabs(aRec.Ampl) < 1e-100)
        aRec.Ampl = 1;
    aRec.HasScale = aRec.DCOffset != 0 || aRec.Ampl != 1 || aRec.dBLevel != 0;
    return aRec.HasScale;
}

bool Update_ScalePhaseFlag(TCurveScalePhaseRec &aRec)
{
    aRec.HasPhase = aRec.t != 0 || aRec.x != 0 || aRec.phi != 0;
    return aRec.HasPhase;
}

// All three flags are refreshed in the record, but the result speaks only for the x axis; read the
// others from the record.
bool Update_CurveScaleFlags(TCurveScaleRec &aRec)
{
    Update_ScalePhaseFlag(aRec.Phase);
    Update_ScaleValueFlag(aRec.ScaleValue);
    return Update_ScaleAxisFlag(aRec.ScaleXAxis);
}

namespace {
// 20 dB make a factor of 100 on a ten-log scale and 10 on a twenty-log scale. A level of 0 returns
// exactly 1.
double dBFactor(const TCurveScaleValueRec &aRec, bool aTenLog)
{
    if (aRec.dBLevel == 0)
        return 1;
    return aTenLog ? From_dB10(aRec.dBLevel) : From_dB20(aRec.dBLevel);
}
} // namespace

double Get_ScaleValueFactor(const TCurveScaleValueRec &aRec, const TDataPropRec &aProps)
{
    return aRec.Ampl * dBFactor(aRec, Is10LogLevelType(aProps.LevelType));
}

// Power level types square the value first and then always use the ten-log factor: v = 3 with Ampl
// = 2 and 0 dB gives 18, against 6 for other types. Get_ScaleValueFactor matches only the
// unsquared case. The DC offset is not added in either.
double Apply_ScaleValue(const TCurveScaleValueRec &aRec, const TDataPropRec &aProps, double v)
{
    if (IsPowerLevelType(aProps.LevelType))
        return v * v * aRec.Ampl * dBFactor(aRec, true);
    return v * aRec.Ampl * dBFactor(aRec, Is10LogLevelType(aProps.LevelType));
}

// Sums the time shift, the distance shift with opposite sign, and the fixed angle converted from
// degrees; phi = 90 alone gives pi / 2 at every frequency.
double Get_ScalePhase(const TCurveScalePhaseRec &aRec, double f)
{
    return Get_Omega(f) * aRec.t - WaveNumber(f) * aRec.x + aRec.phi * cPi / 180;
}

void Add_CurveFormatText(bool aIsVector, bool aIsContPhase, QStringList &aLines)
{
    QString format = QStringLiteral("Scalar");
    if (aIsVector)
        format = aIsContPhase ? QStringLiteral("Complex with continuous phase")
                              : QStringLiteral("Complex");
    aLines.append(QStringLiteral("  Format = ") + format);
}

void Add_ScalingText(const TCurveScaleValueRec &aValue, const TCurveScalePhaseRec &aPhase,
                     bool aWithDC, int32_t aIndent, QStringList &aLines, TUnitTypes aDCUnit)
{
    // A negative indent is treated as none.
    const QString indent(std::max(aIndent, 0), QLatin1Char(' '));
    const auto add = [&](const char *aLabel, double x, TUnitTypes aUnit) {
        aLines.append(indent + QString::fromUtf8(aLabel) + Zahl_ToUnitStr(x, 6, aUnit));
    };
    // The stored flags decide what is written, not the values themselves, so a record whose flags
    // were not updated after a change gives outdated lines.
    if (aValue.HasScale) {
        add("dBLevel       = ", aValue.dBLevel, ut_Level);
        add("Amplification = ", aValue.Ampl, ut_SCI);
        if (aWithDC)
            add("DC-offset     = ", aValue.DCOffset, aDCUnit);
    }
    if (aPhase.HasPhase) {
        add("Phase shift t = ", aPhase.t, ut_Time);
        add("Phase shift x = ", aPhase.x, ut_Distance);
        add("Phase angle   = ", aPhase.phi, ut_Degree);
        if (aPhase.Conj)
            aLines.append(indent + QStringLiteral("Conjugate complex"));
    }
}

// ---------------------------------------------------------------------------
// Processing window

bool ProcWin_HasEdge1(const TGraphProcWinRec &aRec)
{
    return aRec.SideType == pwst_Up || aRec.SideType == pwst_Both;
}

bool ProcWin_HasEdge2(const TGraphProcWinRec &aRec)
{
    return aRec.SideType == pwst_Down || aRec.SideType == pwst_Both;
}

// The abscissa is written even when the result is false. A pwt_Heav edge lies at the main
// position; the other window types reach out to the sub position.
bool ProcWin_OuterEdge1(const TGraphProcWinRec &aRec, double &aAbscissa)
{
    aAbscissa = aRec.WinType1 == pwt_Heav ? aRec.v1main : aRec.v1sub;
    return aRec.Active && ProcWin_HasEdge1(aRec);
}

bool ProcWin_OuterEdge2(const TGraphProcWinRec &aRec, double &aAbscissa)
{
    aAbscissa = aRec.WinType2 == pwt_Heav ? aRec.v2main : aRec.v2sub;
    return aRec.Active && ProcWin_HasEdge2(aRec);
}

// ---------------------------------------------------------------------------
// User icons

namespace {
bool IconPresent(const QByteArray &aStream, TUserIconFormatTypes aFormat, const QString &aName)
{
    return !aStream.isEmpty() && aFormat != uif_Unknown && !aName.isEmpty();
}
} // namespace

bool HasUserIcon(const TGraphUserIconsRec &aRec, int32_t n)
{
    const bool first = IconPresent(aRec.Stream1, aRec.IconFormat1, aRec.Name1);
    const bool second = IconPresent(aRec.Stream2, aRec.IconFormat2, aRec.Name2);
    if (n == 1)
        return first;
    if (n == 2)
        return second;
    return first || second;
}

// The icon bytes are not compared, only their number, so two different pictures of equal length,
// format and name count as the same. Any n other than 1 compares icon 2.
bool SameUserIcon(const TGraphUserIconsRec &a, const TGraphUserIconsRec &b, int32_t n)
{
    if (n == 1)
        return a.Stream1.size() == b.Stream1.size() && a.IconFormat1 == b.IconFormat1 &&
               a.Name1.compare(b.Name1, Qt::CaseInsensitive) == 0;
    return a.Stream2.size() == b.Stream2.size() && a.IconFormat2 == b.IconFormat2 &&
           a.Name2.compare(b.Name2, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// Curve buffers

namespace {
std::size_t PointBytes(const TCurvePointsRec &aRec)
{
    return aRec.IsVector ? sizeof(TCurveComplex) : sizeof(double);
}

// The order that sorts the first n abscissas; NaN goes last, equal abscissas
// keep their order. A sort of indexes cannot run deep on any input.
std::vector<int32_t> SortOrder(const double *x, int32_t n)
{
    // Abscissas sorted beside their indexes, the index breaking ties, keep
    // the comparisons in one contiguous array.
    struct TKey
    {
        double x;
        int32_t i;
    };
    std::vector<TKey> keys(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        keys[std::size_t(i)] = TKey{x[i], i};
    // NaN needs its own branch: by plain comparison it would be neither less nor greater than any
    // number, which breaks the ordering std::sort requires. Abscissas {3, NaN, 1, 3} give the
    // order {2, 0, 3, 1}.
    std::sort(keys.begin(), keys.end(), [](const TKey &a, const TKey &b) {
        const bool nanA = std::isnan(a.x);
        const bool nanB = std::isnan(b.x);
        if (nanA != nanB)
            return nanB;
        if (!nanA && a.x != b.x)
            return a.x < b.x;
        return a.i < b.i;
    });
    std::vector<int32_t> order(static_cast<std::size_t>(n));
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = keys[k].i;
    return order;
}

// order[i] names the old place of the value that goes to place i: {7, 8, 9} with {2, 0, 1} becomes
// {9, 7, 8}. The copy is needed because writing in place would overwrite values still to be read.
// Values beyond the order's length stay.
template <typename T>
void Permute(T *values, const std::vector<int32_t> &order)
{
    std::vector<T> copy(values, values + order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        values[i] = copy[std::size_t(order[i])];
}

void Check_CurveBuffer(const TCurvePointsRec &aRec, int32_t n)
{
    if (aRec.R == nullptr || n > aRec.N)
        throw ERangeError();
}
} // namespace

// Relies on N and IsVector describing the buffer as it was allocated; changing either without
// Realloc_CurvePoints makes the byte count wrong.
void Clear_CurvePoints(TCurvePointsRec &aRec)
{
    if (aRec.R != nullptr && aRec.N > 0)
        std::memset(static_cast<void *>(aRec.R), 0, std::size_t(aRec.N) * PointBytes(aRec));
}

// The caller sets N and IsVector to the wanted layout first, then calls this. An N of 0 or less
// releases the buffer.
void Realloc_CurvePoints(TCurvePointsRec &aRec)
{
    if (aRec.N <= 0) {
        Free_CurvePoints(aRec);
        return;
    }
    const std::size_t bytes = std::size_t(aRec.N) * PointBytes(aRec);
    const std::size_t old = aRec.R != nullptr ? malloc_usable_size(aRec.R) : 0;
    // The result goes into p first, because a failed realloc returns null while the old block
    // stays valid and still owned by aRec.R.
    void *p = std::realloc(aRec.R, bytes);
    if (p == nullptr)
        throw std::bad_alloc();
    if (bytes > old)
        std::memset(static_cast<char *>(p) + old, 0, bytes - old);
    aRec.R = static_cast<PCurveRealArr>(p);
}

// Resetting the pointer makes a second call harmless. N keeps its value, so R is what tells
// whether a buffer exists.
void Free_CurvePoints(TCurvePointsRec &aRec)
{
    std::free(aRec.R);
    aRec.R = nullptr;
}

void Sort_CurvePoints(int32_t n, TCurvePointsRec &aAbsc, TCurvePointsRec &aValues)
{
    // Fewer than two points need no sorting, and this returns before the buffers are checked, so
    // even missing buffers raise nothing then.
    if (n < 2)
        return;
    // Both checks come before anything moves, so an ERangeError leaves both buffers as they were.
    Check_CurveBuffer(aAbsc, n);
    Check_CurveBuffer(aValues, n);
    const std::vector<int32_t> order = SortOrder(aAbsc.R, n);
    Permute(aAbsc.R, order);
    if (aValues.IsVector)
        Permute(aValues.C(), order);
    else
        Permute(aValues.R, order);
}

// Unsuitable input returns silently here instead of raising ERangeError. The arrays in the list
// carry no length, so the caller must make sure each holds at least n values; null entries are
// skipped.
void Sort_CurvePointsReal(TCurvePointsRec &aAbsc, int32_t n, const TCurveRealArrVector &aList)
{
    if (n < 2 || n > aAbsc.N || aAbsc.R == nullptr)
        return;
    const std::vector<int32_t> order = SortOrder(aAbsc.R, n);
    Permute(aAbsc.R, order);
    for (PCurveRealArr values : aList)
        if (values != nullptr)
            Permute(values, order);
}

void Sort_CurvePointsComplex(TCurvePointsRec &aAbsc, int32_t n,
                             const TCurveComplexArrVector &aList)
{
    if (n < 2 || n > aAbsc.N || aAbsc.R == nullptr)
        return;
    // The order is taken once, before the abscissas move, and reused for each array; computing it
    // again afterwards would find them already sorted.
    const std::vector<int32_t> order = SortOrder(aAbsc.R, n);
    Permute(aAbsc.R, order);
    for (PCurveComplexArr values : aList)
        if (values != nullptr)
            Permute(values, order);
}

// ---------------------------------------------------------------------------
// Texts

namespace {
const QString cCRLF = QStringLiteral("\r\n");
}

bool EndsWithCRLF(const QString &s)
{
    return s.endsWith(cCRLF);
}

QString Add_CRLF(const QString &s)
{
    return EndsWithCRLF(s) ? s : s + cCRLF;
}

// Removes a single break: a text ending in two keeps one.
QString Trim_CRLF(const QString &s)
{
    return EndsWithCRLF(s) ? s.left(s.size() - 2) : s;
}

QString Join_FirstLines(const QString &s, const QString &aAlternative)
{
    if (s.isEmpty())
        return aAlternative;
    // The trailing break first, so that one line with a break stays one line.
    QString r = Trim_CRLF(s);
    // Only the first break left is replaced, so three lines "a", "b", "c" become "a; b" followed
    // by "c" on its own line.
    const qsizetype i = r.indexOf(cCRLF);
    if (i >= 0)
        r.replace(i, 2, QStringLiteral("; "));
    return r;
}

// The break goes in front of each added line, so the text never gains a trailing one. Empty lines
// are dropped first, which also makes reading the first character valid.
void Append_Line(const QString &aLine, QString &s)
{
    if (aLine.isEmpty())
        return;
    if (aLine.at(0) == QChar(0))
        s = aLine.mid(1);
    else if (s.isEmpty())
        s = aLine;
    else
        s += cCRLF + aLine;
}

// Characters are replaced one for one, so the length stays, but different names can become equal:
// "a b" and "a.b" both give "a_b".
QString Make_SafeName(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c == u'\t' || c == u' ' || c == u',' || c == u'.' || c == u':' || c == u';' ||
            c == u'=')
            c = u'_';
    return r;
}
