/*
 * Maps axis values to positions and back for linear, logarithmic, lin-log and fourth-power axes,
 * and offers ranges, spacing and tick steps to go with them. The constructor of TAxisScaleMap
 * derives origin, sign, span and scale once and sets the kind after its checks; the array methods
 * then pick the loop for that kind. AxisPosToValue and AxisValueToPos build such a map for a
 * single value, and AxisSpacedValue goes through the former. The functions for spans and nice
 * steps work without a map.
 */
#include "MVLib/K_AxisScale.h"

#include "MVLib/K_Math.h"

#include <cmath>

TAxisScaleKinds AxisType_ScaleKind(TAxisTypes t)
{
    switch (t) {
    case dat_lin:
    case dat_lib:
    case dat_liz:
    case dat_Date:
        return ask_Linear;
    case dat_lig:
        return ask_LinLog;
    case dat_log:
    case dat_rat:
    case dat_oct:
        return ask_PosLog;
    case dat_lon:
    case dat_rne:
    case dat_one:
        return ask_NegLog;
    case dat_Po4:
    case dat_Ro4:
        return ask_Pow4;
    // The constructor of the map stops early for this kind, and AxisSpan gives 0 for it.
    default:
        return ask_None;
    }
}

// ---------------------------------------------------------------------------
// Lin-log scaling

TMinMaxRec ArSinh_ScaleRange(const TMinMaxRec &V, double c, double f, double &s)
{
    const double factor = f > 0 ? f : 1;
    // Scales the larger end to 100 f before the centre is taken off: -10 to 20 with c = 0 and f =
    // 1 has s = 5 and gives -50 to 100. A range of two zeros makes s infinite, which the map's
    // constructor rejects.
    s = 100 * factor / std::max(std::fabs(V.min), std::fabs(V.max));
    return {(V.min - c) * s, (V.max - c) * s};
}

namespace {
// x + sqrt(1 + x^2) is exp(arsinh x); for x < 0 the sum cancels, so the
// reciprocal of the form for -x is taken there.
double ArSinh_Exp(double x)
{
    const double a = std::fabs(x);
    // hypot avoids the overflow that squaring a large x would bring.
    const double l = a + std::hypot(1.0, a);
    return x < 0 ? 1 / l : l;
}

// ln(a / b), also where the quotient leaves the doubles.
double LogRatio(double a, double b)
{
    // Two negative ends work as well, since their quotient is positive. 1e300 / 1e-300 overflows,
    // and the difference of the logarithms gives about 1381.6 instead.
    const double q = a / b;
    if (q > 0 && std::isfinite(q))
        return std::log(q);
    return std::log(std::fabs(a)) - std::log(std::fabs(b));
}
} // namespace

TMinMaxRec ArSinh_ExpPair(const TMinMaxRec &ab)
{
    return {ArSinh_Exp(ab.min), ArSinh_Exp(ab.max)};
}

TMinMaxRec ArSinh_Pair(const TMinMaxRec &ab)
{
    return {std::asinh(ab.min), std::asinh(ab.max)};
}

// ---------------------------------------------------------------------------
// The map

TAxisScaleMap::TAxisScaleMap(TAxisTypes axisType, int32_t direction, const TMinMaxRec &V,
                             const TMinMaxRec &P, double c, double f)
    : FType(axisType), FVmin(V.min), FVmax(V.max), FStartValue(V.min)
{
    // Which end the axis starts at: Vmin lies at Pmin in direction 0, and the
    // negative log types count their offsets from the other end.
    const bool fromMin = AxisType_IsNegLog(axisType) ? direction == 1 : direction == 0;
    const bool hasDirection = direction == 0 || direction == 1;
    FOrigin = !hasDirection || fromMin ? P.min : P.max;
    // The sign tells which way offsets run from the origin. With P from 0 to 100 a linear axis
    // starts at 0 and adds in direction 0, and starts at 100 and subtracts in direction 1. A
    // direction other than these gets 0, which pins positions to P.min.
    FSign = !hasDirection ? 0 : (fromMin ? 1 : -1);

    const TAxisScaleKinds kind = AxisType_ScaleKind(axisType);
    if (kind == ask_None || !MinMax_IsValid(P, dat_lin) || !MinMax_IsValid(V, axisType))
        return;

    FDP = P.max - P.min;
    FDV = V.max - V.min;
    switch (kind) {
    case ask_Linear:
        FSpan = FDV;
        break;
    case ask_PosLog:
        FSpan = LogRatio(V.max, V.min);
        break;
    case ask_NegLog:
        // Both ends are negative and min has the larger magnitude, so the quotient is above 1:
        // -100 to -1 spans ln 100, about 4.6.
        FSpan = LogRatio(V.min, V.max);
        break;
    case ask_Pow4:
        FSpan = FDV;
        FInvDV = 1 / FDV;
        break;
    case ask_LinLog: {
        FCentre = c;
        // ArSinh_ScaleRange also writes FS, the scale that belongs to this arsinh range.
        const TMinMaxRec as = ArSinh_Pair(ArSinh_ScaleRange(V, c, f, FS));
        FAsA = as.min;
        FSpan = as.max - as.min;
        break;
    }
    default:
        break;
    }
    // Position units per unit of span: 300 pixels over ln 100 give about 65.1. A span of 0 gives
    // no finite factor here and is sorted out by the test below, whose negated comparisons catch
    // NaN too.
    FK = FDP / FSpan;
    // Spans beyond the doubles, or a lin-log range too narrow for its centre,
    // leave nothing to map.
    if (!(FSpan > 0) || !std::isfinite(FSpan) || !std::isfinite(FDP) || !std::isfinite(FDV) ||
        !(FK > 0) || !std::isfinite(FK) || (kind == ask_LinLog && !std::isfinite(FS)))
        return;
    // Past the test FK is above 0 and so FDP is not 0, which makes this division sound.
    FSignPerDP = FSign / FDP;
    FKind = kind;
    if (!hasDirection) {
        // Every position is the fraction 0 of the axis.
        FStartValue = ValueAt(0);
        FKind = ask_None;
    }
}

// The kind is a template argument, so it is chosen once per array and not once per value. A value
// is read before its position is written, so pos may be the same array as v.
template <TAxisScaleKinds K>
void TAxisScaleMap::ToPosOf(const double *v, double *pos, std::size_t n) const
{
    for (std::size_t i = 0; i < n; ++i)
        pos[i] = FOrigin + FSign * OffsetOf<K>(v[i]);
}

template <TAxisScaleKinds K>
void TAxisScaleMap::ToPixelsOf(const double *v, int32_t *pix, std::size_t n,
                               int32_t nanPixel) const
{
    for (std::size_t i = 0; i < n; ++i)
        pix[i] = PosToPixel(FOrigin + FSign * OffsetOf<K>(v[i]), nanPixel);
}

void TAxisScaleMap::ToPos(const double *v, double *pos, std::size_t n) const
{
    switch (FKind) {
    case ask_Linear:
        return ToPosOf<ask_Linear>(v, pos, n);
    case ask_PosLog:
        return ToPosOf<ask_PosLog>(v, pos, n);
    case ask_NegLog:
        return ToPosOf<ask_NegLog>(v, pos, n);
    case ask_Pow4:
        return ToPosOf<ask_Pow4>(v, pos, n);
    case ask_LinLog:
        return ToPosOf<ask_LinLog>(v, pos, n);
    default:
        return ToPosOf<ask_None>(v, pos, n);
    }
}

void TAxisScaleMap::ToPixels(const double *v, int32_t *pix, std::size_t n, int32_t nanPixel) const
{
    switch (FKind) {
    case ask_Linear:
        return ToPixelsOf<ask_Linear>(v, pix, n, nanPixel);
    case ask_PosLog:
        return ToPixelsOf<ask_PosLog>(v, pix, n, nanPixel);
    case ask_NegLog:
        return ToPixelsOf<ask_NegLog>(v, pix, n, nanPixel);
    case ask_Pow4:
        return ToPixelsOf<ask_Pow4>(v, pix, n, nanPixel);
    case ask_LinLog:
        return ToPixelsOf<ask_LinLog>(v, pix, n, nanPixel);
    default:
        return ToPixelsOf<ask_None>(v, pix, n, nanPixel);
    }
}

double AxisPosToValue(TAxisTypes axisType, int32_t direction, const TMinMaxRec &P, double p,
                      const TMinMaxRec &V, double c, double f)
{
    // The constructor wants V before P, the reverse of this function's parameters; both have the
    // same type, so the compiler would not notice a swap. A map is built for each call, so for
    // many values one kept TAxisScaleMap saves that work.
    return TAxisScaleMap(axisType, direction, V, P, c, f).ToValue(p);
}

double AxisValueToPos(TAxisTypes axisType, int32_t direction, const TMinMaxRec &V, double v,
                      const TMinMaxRec &P, double c, double f)
{
    return TAxisScaleMap(axisType, direction, V, P, c, f).ToPos(v);
}

// ---------------------------------------------------------------------------
// Spans and spacing

double AxisSpan(TAxisTypes axisType, const TMinMaxRec &V)
{
    // The range is not checked: an end of 0 or ends of different sign give an infinity or NaN for
    // the log types. Lin-log takes the plain arsinh of the ends, without the centre and scale that
    // the map applies.
    switch (AxisType_ScaleKind(axisType)) {
    case ask_Linear:
        return V.max - V.min;
    case ask_PosLog:
        return std::log(V.max / V.min);
    case ask_NegLog:
        return std::log(V.min / V.max);
    case ask_LinLog:
        return std::asinh(V.max) - std::asinh(V.min);
    case ask_Pow4:
        return AxisWarp_Pow4(axisType, V.max - V.min);
    default:
        return 0;
    }
}

double AxisStepPerPoint(TAxisTypes axisType, const TMinMaxRec &V, int32_t n)
{
    if (n < 2)
        return 0;
    // n points have n - 1 steps between them: ln 1000 over 301 points gives about 0.02303.
    return AxisSpan(axisType, V) / (double(n) - 1);
}

void AxisSpacedValue(int32_t i, int32_t n, TAxisTypes axisType, const TMinMaxRec &V,
                     double &result, double c, double f)
{
    if (n < 2) {
        result = V.min;
        return;
    }
    // The index serves as a position on an axis from 0 to n - 1, so the points are evenly spaced
    // on the scale: 1 to 100 on a log axis with n = 3 has 10 at i = 1.
    result = AxisPosToValue(axisType, 0, {0, double(n) - 1}, i, V, c, f);
}

double PointsPerOctaveOfStep(double x)
{
    // x is a step in natural logarithm, as AxisStepPerPoint gives it for a log axis; 0.02303 makes
    // about 30.1 points per octave.
    return cLn2 / x;
}

double MinMax_AxisCenter(TAxisTypes axisType, const TMinMaxRec &V)
{
    if (AxisType_HasLinStep(axisType))
        return MinMax_Center(V);
    const double m = MinMax_GeoCenter(V);
    return AxisType_IsNegLog(axisType) ? -m : m;
}

// Sorts a range by where it lies to zero: 1 above it, 2 below it, 3 from about zero upwards, 4
// from below up to about zero, 5 across it. The class 0 stands for an empty or reversed range and,
// through the negated comparison, for NaN.
int32_t MinMax_ZeroClass(const TMinMaxRec &V)
{
    constexpr double eps = 1e-30;
    if (!(V.max - eps > V.min))
        return 0;
    if (V.min > eps)
        return 1;
    if (V.min < 0) {
        if (V.max < -eps)
            return 2;
        if (V.max <= 0)
            return 4;
        return 5;
    }
    return 3;
}

bool MinMax_MakeLogValid(TAxisTypes axisType, TMinMaxRec &V)
{
    const int32_t zeroClass = MinMax_ZeroClass(V);
    if (zeroClass == 0)
        return false;
    switch (AxisType_LogSign(axisType)) {
    case -1:
        // The end at or beyond zero is drawn back to three decades from the other: -50 to 10
        // becomes -50 to -0.05.
        if (zeroClass == 4 || zeroClass == 5)
            V.max = V.min * 0.001;
        return zeroClass == 2 || zeroClass == 4 || zeroClass == 5;
    case 1:
        // Likewise 0 to 200 becomes 0.2 to 200. A range wholly on the wrong side of zero is
        // refused and left unchanged.
        if (zeroClass == 3 || zeroClass == 5)
            V.min = V.max * 0.001;
        return zeroClass == 1 || zeroClass == 3 || zeroClass == 5;
    default:
        return true;
    }
}

// ---------------------------------------------------------------------------
// Nice steps

void NiceStep_Decade(double x, double &step, double &decade)
{
    // Zero, negative and NaN values leave here, before a decade is looked for.
    if (!(x > 0)) {
        step = 0;
        decade = 1;
        return;
    }
    double a = std::fabs(x);
    if (a < 1 || a > 10) {
        decade = DecadeValue(a);
        a /= decade;
    } else
        decade = 1;
    // Rounds up to the next of 1, 2, 5 and 10: an x of 3 gives step 5 with decade 1.
    if (a <= 1)
        step = 1;
    else if (a <= 2)
        step = 2;
    else if (a <= 5)
        step = 5;
    else if (a <= 10)
        step = 10;
    else
        step = 20;
}

double NiceTickStep(bool Degrees, double span)
{
    if (!(span > 0))
        return 0;
    const double a = std::fabs(span);
    // Angles get steps that divide a circle: a span of 360 gives 30, 90 gives 15 and 45 gives 5.
    // Spans outside 20 to 720 take the decimal steps below.
    if (Degrees && a >= 20 && a <= 720) {
        if (span > 200)
            return 30;
        if (span >= 70)
            return 15;
        return 5;
    }
    double step = 0, decade = 1;
    // A span of 3 comes back as step 5 and decade 1, so the ticks are 0.5 apart and make six
    // intervals.
    NiceStep_Decade(span, step, decade);
    // step * decade is exact for decades up to 1e22 and one rounding below
    // 1: dividing by 10 last gives the double nearest to the decimal step.
    return step * decade / 10;
}
