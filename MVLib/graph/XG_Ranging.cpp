/*
 * Turns the data range of a graph axis into the range and step that are drawn, and supplies the
 * interpolation and scaling arithmetic around it. Logarithmic work branches on the sign of the
 * axis type: a positive axis has its far end in max, a negative one in min, and types without a
 * sign fall through to the linear or do-nothing case. Rounding starts from the record's raw range
 * R: a step is found first, the stored one or one fitted to the span, and the ends are then moved
 * outward to it. No state is kept between calls; results go back through reference parameters or
 * as values. Ranges that are invalid for the axis type are mostly passed over or answered with the
 * zero range.
 */
#include "MVLib/graph/XG_Ranging.h"

#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Math.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <cmath>

namespace {
constexpr double cWidenShare = 0.05;
// Increase_Range divides by this to get logarithms to base 20, so its factor grows by 1 for each
// factor of 20 between the shown ends.
const double cLn20 = std::log(20.0);
constexpr double cDefaultDecades = 3;

// Gives the sign back to a magnitude that was rounded on its own. Zero counts as positive, but the
// rounding functions return before they reach this for 0.
double SignOf(double x)
{
    return x < 0 ? -1 : 1;
}

} // namespace

// ---------------------------------------------------------------------------
// Interpolation

double InterpolateLin(double y1, double x1, double y0, double x0, double x)
{
    // Coinciding abscissas would divide by zero, so the value at point 0 stands for the whole
    // line.
    if (x1 == x0)
        return y0;
    return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

Complex InterpolateLin_Complex(const Complex &c0, double x0, const Complex &c1, double x1,
                               double x)
{
    // Point 0 comes first in this signature but second in the scalar one, so the arguments swap
    // places here. Real and imaginary parts are interpolated independently.
    return {InterpolateLin(c1.x, x1, c0.x, x0, x), InterpolateLin(c1.y, x1, c0.y, x0, x)};
}

double InterpolateBilin(double a, double b, double c, double d, double e, double f, double g,
                        double h, double l, double m)
{
    // With g and h practically equal, the division by g - h below would blow up. The corners a and
    // d, both at h, then carry the line from e to f. The next test does the same for e and f with
    // the corners c and d at f.
    if (std::fabs(g - h) < 1e-100)
        return InterpolateLin(a, e, d, f, l);
    if (std::fabs(e - f) < 1e-100)
        return InterpolateLin(c, g, d, h, m);
    // u runs from 0 at h to 1 at g, and v from 0 at f to 1 at e. At l = f, m = h both are 0 and
    // only d counts; in the middle of the cell each corner weighs 0.25.
    const double u = (m - h) / (g - h);
    const double v = (l - f) / (e - f);
    return (1 - u) * (1 - v) * d + u * (1 - v) * c + u * v * b + (1 - u) * v * a;
}

Complex InterpolateBilin_Complex(const Complex &a, const Complex &b, const Complex &c,
                                 const Complex &d, double e, double f, double g, double h,
                                 double l, double m)
{
    // Repeats the scalar tests so that both parts of the complex value take the same collapsed
    // side in one step.
    if (std::fabs(g - h) < 1e-100)
        return InterpolateLin_Complex(d, f, a, e, l);
    if (std::fabs(e - f) < 1e-100)
        return InterpolateLin_Complex(d, h, c, g, m);
    return {InterpolateBilin(a.x, b.x, c.x, d.x, e, f, g, h, l, m),
            InterpolateBilin(a.y, b.y, c.y, d.y, e, f, g, h, l, m)};
}

// ---------------------------------------------------------------------------
// Log gap, widening and spans

TMinMaxRec Join_RangeLogGap(TAxisTypes aAxisType, const TMinMaxRec &aRange,
                            const TMinMaxRec &aGap)
{
    // Only log axes are checked: a pair that is invalid for the axis type becomes the zero range,
    // while other axes get aRange back untested.
    TMinMaxRec shown;
    switch (AxisType_LogSign(aAxisType)) {
    case 1:
        shown = {aGap.max, aRange.max};
        break;
    case -1:
        shown = {aRange.min, aGap.min};
        break;
    default:
        return aRange;
    }
    return MinMax_IsValid(shown, aAxisType) ? shown : cZeroMinMax;
}

// The inverse of Join_RangeLogGap. On log axes one end of each record is written and the other end
// keeps its value, so what is stored for the opposite sign survives.
void Split_RangeLogGap(TAxisTypes aAxisType, const TMinMaxRec &aShown, TMinMaxRec &aRange,
                       TMinMaxRec &aGap)
{
    switch (AxisType_LogSign(aAxisType)) {
    case 1:
        aGap.max = aShown.min;
        aRange.max = aShown.max;
        break;
    case -1:
        aGap.min = aShown.max;
        aRange.min = aShown.min;
        break;
    default:
        aRange = aShown;
        break;
    }
}

void Init_LogGapFromRange(const TMinMaxRec &aRange, TMinMaxRec &aGap)
{
    // A gap that is already valid is left alone, so a gap set earlier is not overwritten.
    // Otherwise the end nearer zero becomes the gap: 2 to 50 sets gap.max to 2, and -50 to -2 sets
    // gap.min to -2. A range that touches or spans zero offers no such end and changes nothing.
    if (MinMax_IsValid(aGap, dat_lin) || !MinMax_IsValid(aRange, dat_lin))
        return;
    if (aRange.min > 0)
        aGap.max = aRange.min;
    else if (aRange.max < 0)
        aGap.min = aRange.max;
}

bool Widen_DegenerateRange(TMinMaxRec &aRange)
{
    // The caller must already know that the ends coincide, because this is not tested here: a
    // range such as -5 to 8 would become -1 to 1. The result is true only if the range really
    // changed.
    const TMinMaxRec old = aRange;
    if (aRange.min > 0) {
        const double m = CeilLeadDigits5(aRange.max);
        aRange = {0, m == 0 ? 1 : m};
    } else if (aRange.max < 0) {
        const double m = CeilLeadDigits5(std::fabs(aRange.max));
        aRange = {m == 0 ? -1 : -m, 0};
    } else
        aRange = {-1, 1};
    return !(aRange == old);
}

double Get_RangeDecades(TAxisTypes aAxisType, const TMinMaxRec &aRange)
{
    if (!MinMax_IsValid(aRange, aAxisType))
        return 0;
    // The end farther from zero is divided by the nearer one, so the ratio is positive on both
    // signs: 10 to 1000 and -1000 to -10 both give 2.
    switch (AxisType_LogSign(aAxisType)) {
    case 1:
        return std::log10(aRange.max / aRange.min);
    case -1:
        return std::log10(aRange.min / aRange.max);
    default:
        return 0;
    }
}

double Get_RangeOctaves(TAxisTypes aAxisType, const TMinMaxRec &aRange)
{
    // An invalid range must be caught before the division, as its ends may be zero or differ in
    // sign.
    if (!MinMax_IsValid(aRange, aAxisType))
        return 0;
    switch (AxisType_LogSign(aAxisType)) {
    case 1:
        return std::log2(aRange.max / aRange.min);
    case -1:
        return std::log2(aRange.min / aRange.max);
    default:
        return 0;
    }
}

bool Increase_Range(TAxisTypes aAxisType, TMinMaxRec &aRange, TMinMaxRec &aGap)
{
    const TMinMaxRec oldRange = aRange, oldGap = aGap;
    switch (AxisType_LogSign(aAxisType)) {
    case 1: {
        // For a shown range of 1 to 20 the logarithm term is 1 and a is 2, which gives 0.5 to 40.
        // Dividing the near end and multiplying the far end by the same factor keeps the geometric
        // centre in place and never crosses zero.
        const double a = std::log(aRange.max / aGap.max) / cLn20 + 1;
        aGap.max /= a;
        aRange.max *= a;
        break;
    }
    case -1: {
        // The far end over the near end, as on the positive side: both are
        // negative, so the factor stays above 1 and the range negative.
        const double a = std::log(aRange.min / aGap.min) / cLn20 + 1;
        aGap.min /= a;
        aRange.min *= a;
        break;
    }
    default: {
        // A span of 10 gains 0.5 at each end. A range without a span has b = 0, stays as it is and
        // makes the function return false.
        const double b = cWidenShare * std::fabs(aRange.max - aRange.min);
        aRange.min -= b;
        aRange.max += b;
        break;
    }
    }
    return !(aRange == oldRange) || !(aGap == oldGap);
}

// ---------------------------------------------------------------------------
// Iso-grid

namespace {
// Picks one of four factors by whether each axis has linear steps, so a graph keeps a separate
// scale for each combination. IsoFactorRef must choose in the same way, or a stored factor would
// not be found again.
double IsoFactor(TAxisTypes xType, TAxisTypes yType, const TIsoGridRec &aIso)
{
    const bool xLin = AxisType_HasLinStep(xType), yLin = AxisType_HasLinStep(yType);
    if (yLin)
        return xLin ? aIso.yLin_xLin : aIso.yLin_xLog;
    return xLin ? aIso.yLog_xLin : aIso.yLog_xLog;
}

double &IsoFactorRef(TAxisTypes xType, TAxisTypes yType, TIsoGridRec &aIso)
{
    const bool xLin = AxisType_HasLinStep(xType), yLin = AxisType_HasLinStep(yType);
    if (yLin)
        return xLin ? aIso.yLin_xLin : aIso.yLin_xLog;
    return xLin ? aIso.yLog_xLin : aIso.yLog_xLog;
}

// Linear spans are in axis units and the others in decades, which is why the factors cannot be
// shared between axis types.
double IsoSpan(TAxisTypes t, const TMinMaxRec &r)
{
    return AxisType_HasLinStep(t) ? r.max - r.min : MinMax_Decades(r);
}

bool IsFiniteRange(const TMinMaxRec &r)
{
    return std::isfinite(r.min) && std::isfinite(r.max);
}
} // namespace

bool IsIsoGridSet(TAxisTypes xType, TAxisTypes yType, const TIsoGridRec &aIso)
{
    return IsoFactor(xType, yType, aIso) > 0;
}

TMinMaxRec Calc_IsoRange(TAxisTypes xType, TAxisTypes yType, const TMinMaxRec &xRange,
                         const TIsoGridRec &aIso, const TWHRec &aGraphSize,
                         const TMinMaxRec &yRange)
{
    if (aGraphSize.W < 1 || aGraphSize.H <= 0)
        return cZeroMinMax;
    const double o = double(aGraphSize.H) / aGraphSize.W;
    // The y span follows from the x span, the shape of the graph and the factor. For x from 0 to
    // 10, a graph 200 wide and 100 high and a factor of 1, s is 10 * 0.5 * 1 = 5; with ism_min and
    // y.min = 2 the result is 2 to 7.
    const double s = IsoSpan(xType, xRange) * o * IsoFactor(xType, yType, aIso);
    const TMinMaxRec &y = yRange;
    const bool lin = AxisType_HasLinStep(yType);
    const int32_t sign = AxisType_LogSign(yType);
    TMinMaxRec r = cZeroMinMax;
    switch (aIso.Mode) {
    case ism_min:
        if (lin)
            r = {y.min, y.min + s};
        else if (sign > 0)
            r = {y.min, y.min * Pow10(s)};
        else
            r = {y.max * Pow10(s), y.max};
        break;
    case ism_max:
        if (lin)
            r = {y.max - s, y.max};
        else if (sign > 0)
            r = {y.max * Pow10(-s), y.max};
        else
            r = {y.min, y.min * Pow10(-s)};
        break;
    case ism_center:
        if (lin) {
            const double c = MinMax_Center(y);
            r = {c - s / 2, c + s / 2};
        } else {
            // Half of the decades go to each side of the geometric centre: m = 10 and s = 2 give v
            // = 0.1 and the range 1 to 100. The negative branch uses m as a magnitude and mirrors
            // this to -100 to -1.
            const double m = MinMax_GeoCenter(y), v = Pow10(-s / 2);
            r = sign > 0 ? TMinMaxRec{m * v, m / v} : TMinMaxRec{-m / v, -m * v};
        }
        break;
    default:
        break;
    }
    // A large s can overflow the power of ten; such a result is answered with the zero range.
    return IsFiniteRange(r) ? r : cZeroMinMax;
}

void Calc_IsoFactors(TAxisTypes xType, TAxisTypes yType, const TMinMaxRec &xRange,
                     TIsoGridRec &aIso, const TWHRec &aGraphSize, const TMinMaxRec &yRange)
{
    if (aGraphSize.W <= 0 || aGraphSize.H <= 0)
        return;
    // Solves the formula of Calc_IsoRange for the factor. A y span of 5 over an x span of 10 on a
    // graph 200 by 100 gives 5 * 200 / 100 / 10 = 1.
    const double factor = std::fabs(IsoSpan(yType, yRange) * aGraphSize.W / aGraphSize.H /
                                    IsoSpan(xType, xRange));
    // An x range without a span gives no scale to keep.
    if (std::isfinite(factor))
        IsoFactorRef(xType, yType, aIso) = factor;
}

// ---------------------------------------------------------------------------
// Rounding ranges to their steps

double Get_LinStep(const TGraphRangeRec &aRec, double aSpan)
{
    if (aRec.Step.RoundingMode != rmt_Auto && aRec.Step.Lin != 0)
        return aRec.Step.Lin;
    // Callers divide by the step, so a span that yields no nice step falls back to 1.
    const double h = NiceTickStep(aRec.DeciUnits.U == ut_Degree, std::fabs(aSpan));
    return h == 0 ? 1 : h;
}

bool Round_RangeToStep(TMinMaxRec &aRange, double h)
{
    if (h == 0 || !MinMax_IsValid(aRange, dat_lin))
        return false;
    const TMinMaxRec old = aRange;
    // With h = 5, a range of 3 to 12 becomes 0 to 15. Ends that already lie on the step leave the
    // result false.
    aRange.max = Ceil_ToStep(aRange.max, h);
    aRange.min = h * FloorEps(aRange.min / h);
    return !(aRange == old);
}

void Calc_RoundedRange_Lin(const TGraphRangeRec &aRec, TMinMaxRec &RR, double &aStep)
{
    if (!MinMax_IsValid(aRec.R, dat_lin)) {
        RR = cZeroMinMax;
        aStep = aRec.Step.Lin;
        return;
    }
    RR = aRec.R;
    // The step is worked out even when the ends stay as they are, because exact rounding and date
    // axes still need one for their grid.
    aStep = Get_LinStep(aRec, aRec.R.max - aRec.R.min);
    if (aRec.Step.RoundingMode != rmt_Exact && aRec.AxisType != dat_Date)
        Round_RangeToStep(RR, aStep);
}

void Get_AutoLogStep(TAxisTypes aAxisType, double aDecades, TGraphStepRec &aStep)
{
    // Only the field that belongs to the axis type is written. Wider spans get coarser steps: on a
    // ratio axis 5 decades still use 2, and anything above uses 10.
    const double x = aDecades;
    if (AxisType_HasLogStep(aAxisType))
        aStep.Log = x <= 4 ? gsl_Dec01 : (x <= 8 ? gsl_Dec0125 : gsl_Dec10);
    else if (AxisType_HasRatioStep(aAxisType))
        aStep.Ratio = x <= 5 ? 2.0 : 10.0;
    else if (AxisType_HasBandStep(aAxisType))
        aStep.Oct = x <= 3 ? gsl_oct6 : (x <= 5 ? gsl_oct3 : gsl_oct1);
}

double Round_DecadeValue(TGraphStepLogTypes aStep, bool aUp, double x)
{
    if (x == 0 || !std::isfinite(x))
        return x == 0 ? 0 : x;
    // Rounding works on the magnitude, so a negative x turns the direction round: -3.5 rounded up
    // with gsl_Dec01 floors 3.5 to 3 and gives -3.
    const bool up = x < 0 ? !aUp : aUp;
    double a = std::fabs(x);
    int32_t e = 0;
    // Magnitudes outside 1 to 10 are scaled to their leading decade, and the exponent is put back
    // at the end.
    if (a < 1 || a > 10) {
        e = DecadeExponent(a);
        a = ScaleByDecade(a, -e);
    }
    double r = 0;
    switch (aStep) {
    case gsl_Dec01:
        r = up ? CeilEps(a) : FloorEps(a);
        break;
    case gsl_Dec0125:
        if (up)
            r = a <= 1 ? 1 : (a <= 2 ? 2 : (a <= 5 ? 5 : (a <= 10 ? 10 : 20)));
        else
            r = a <= 1 ? 0.5 : (a <= 2 ? 1 : (a <= 5 ? 2 : (a <= 10 ? 5 : 10)));
        break;
    case gsl_Dec10:
        if (up)
            r = a <= 1 ? 1 : (a <= 10 ? 10 : 100);
        else
            r = a <= 1 ? 0.1 : (a <= 10 ? 1 : 10);
        break;
    default:
        return 0;
    }
    return SignOf(x) * ScaleByDecade(r, e);
}

double Round_RatioValue(bool aUp, double x, double aRatio)
{
    if (x == 0)
        return 0;
    const bool up = x < 0 ? !aUp : aUp;
    // With a ratio of 2, x = 10 gives n = 3.32, so up yields 16 and down 8. The ratio must be
    // above 1: its logarithm is the divisor, and below 1 the directions would swap.
    double n = std::log(std::fabs(x)) / std::log(aRatio);
    // A power of the ratio stays itself despite the rounding of the logarithms.
    const double whole = std::nearbyint(n);
    if (std::fabs(n - whole) < 1e-9)
        n = whole;
    return SignOf(x) * std::pow(aRatio, up ? CeilEps(n) : FloorEps(n));
}

double Round_BandValue(TGraphStepLogTypes aStep, bool aUp, double x)
{
    if (x == 0)
        return 0;
    const bool up = x < 0 ? !aUp : aUp;
    const int32_t bandType = Get_BandType(aStep);
    const double a = std::fabs(x);
    int32_t i = up ? Band_IndexAtOrAbove(bandType, a) : Band_IndexAtOrBelow(bandType, a);
    // A negative index means that no band lies on that side. The end band of the table is used, so
    // a value beyond the last band is pulled back to it.
    if (i < 0)
        i = up ? Band_LastIndex(bandType) : Band_FirstIndex(bandType);
    return SignOf(x) * Band_Value(bandType, i);
}

void Round_LogRange(TAxisTypes aAxisType, TGraphStepLogTypes aStep, TMinMaxRec &aRange,
                    double aRatio)
{
    // The step is checked before the range, so a missing step throws even when the range is
    // invalid and would be left alone.
    if (!IsLogStepSet(aAxisType, aStep, aRatio))
        throw EMVSystem(29);
    if (!MinMax_IsValid(aRange, aAxisType))
        return;
    if (AxisType_HasLogStep(aAxisType)) {
        aRange.max = Round_DecadeValue(aStep, true, aRange.max);
        aRange.min = Round_DecadeValue(aStep, false, aRange.min);
    } else if (AxisType_HasRatioStep(aAxisType)) {
        aRange.max = Round_RatioValue(true, aRange.max, aRatio);
        aRange.min = Round_RatioValue(false, aRange.min, aRatio);
    } else if (AxisType_HasBandStep(aAxisType)) {
        aRange.max = Round_BandValue(aStep, true, aRange.max);
        aRange.min = Round_BandValue(aStep, false, aRange.min);
    }
}

void Calc_RoundedRange_Log(const TGraphRangeRec &aRec, TMaximizingTypes aMode, TMinMaxRec &RR,
                           TGraphStepRec &aStep)
{
    aStep = aRec.Step;
    if (!MinMax_IsValid(aRec.R, dat_lin)) {
        RR = cZeroMinMax;
        return;
    }
    RR = aRec.R;
    // A range that is valid as linear but not for the log type, such as -1 to 100, has no decades
    // to measure. The step is then chosen for 3 decades and Round_LogRange leaves the ends alone.
    double decades = cDefaultDecades;
    if (aMode == max_Full_FixedDecades && aRec.FixedDecades > 0)
        decades = aRec.FixedDecades;
    else if (MinMax_IsValid(aRec.R, aRec.AxisType))
        decades = MinMax_Decades(aRec.R);
    const TAxisTypes t = aRec.AxisType;
    // A missing step is filled in under every rounding mode, since Round_LogRange would throw
    // without one.
    if (aStep.RoundingMode == rmt_Auto || !IsLogStepSet(t, Get_StepLogOct(t, aStep), aStep.Ratio))
        Get_AutoLogStep(t, decades, aStep);
    if (aStep.RoundingMode != rmt_Exact)
        Round_LogRange(t, Get_StepLogOct(t, aStep), RR, aStep.Ratio);
}

void Calc_RoundedRange(TGraphRangeRec &aRec)
{
    const TAxisTypes t = aRec.AxisType;
    if (AxisType_HasLinStep(t)) {
        double h = 0;
        // RR may be passed as the output while the record is the input, because the calculation
        // reads R and the step but not RR.
        Calc_RoundedRange_Lin(aRec, aRec.RR, h);
        Set_StepByAxisType(t, gsl_None, aRec.Step, aRec.Step.Ratio, h);
        return;
    }
    TGraphStepRec step;
    Calc_RoundedRange_Log(aRec, max_Full, aRec.RR, step);
    Set_StepByAxisType(t, Get_StepLogOct(t, step), aRec.Step, step.Ratio, aRec.Step.Lin);
}

TMinMaxRec Make_SymRange(const TMinMaxRec &aRange)
{
    const double m = std::max(std::fabs(aRange.min), std::fabs(aRange.max));
    return {-m, m};
}

double Ceil_ToStep(double x, double h)
{
    return h * CeilEps(x / h);
}

void Round_ZeroBased(TMinMaxRec &aRange, double h, bool aRound)
{
    aRange.min = 0;
    if (aRound && h != 0)
        aRange.max = Ceil_ToStep(aRange.max, h);
}

void Calc_RoundedRange_LinFull(TMaximizingTypes aMode, const TGraphRangeRec &aRec,
                               TMinMaxRec &aRange, double &aStep)
{
    // Unlike Calc_RoundedRange_Lin, an invalid range leaves both outputs as they were.
    if (!MinMax_IsValid(aRec.R, dat_lin))
        return;
    aRange = aRec.R;
    const bool round = aRec.Step.RoundingMode != rmt_Exact;
    switch (aMode) {
    case max_Full_SymRange: {
        const double m = std::max(std::fabs(aRec.R.min), std::fabs(aRec.R.max));
        // The step is fitted to the full mirrored span: -3 to 5 becomes -5 to 5 and is measured as
        // 10.
        aStep = Get_LinStep(aRec, 2 * m);
        aRange = Make_SymRange(aRec.R);
        if (round)
            Round_RangeToStep(aRange, aStep);
        break;
    }
    case max_Full_ZeroBased:
        aStep = Get_LinStep(aRec, std::fabs(aRec.R.max));
        Round_ZeroBased(aRange, aStep, round);
        break;
    case max_Full_FixedLevel:
        aStep = Get_LinStep(aRec, aRec.FixeddB);
        if (round)
            aRange.max = Ceil_ToStep(aRange.max, aStep);
        // Only the top is rounded and the bottom follows from it, which keeps the span exact. A
        // top of 7 with a step of 10 and a FixeddB of 60 gives -50 to 10.
        aRange.min = aRange.max - aRec.FixeddB;
        break;
    default:
        break;
    }
}

bool Apply_FixedDecades(TAxisTypes aAxisType, TMinMaxRec &aRange, double aDecades)
{
    if (!MinMax_IsValid(aRange, aAxisType) || aDecades == 0)
        return false;
    // The end farther from zero stays and the nearer one moves: 3 decades below a max of 1000 put
    // min at 1.
    const double a = Pow10(aDecades);
    switch (AxisType_LogSign(aAxisType)) {
    case 1:
        aRange.min = aRange.max / a;
        return true;
    case -1:
        aRange.max = aRange.min / a;
        return true;
    default:
        return false;
    }
}

void Trim_GridRange(const TMinMaxRec &S, TMinMaxRec &G, double h)
{
    // Whole steps between a grid end and the shown range; none without a step.
    const auto steps = [h](double d) {
        if (!(h > 0) || !std::isfinite(h))
            return 0.0;
        // One step fewer than fits is taken, so the grid still reaches past the shown range. For
        // G.min = 0, S.min = 37 and h = 10 this is 3 - 1 = 2 steps, and G.min moves to 20.
        const double n = std::trunc(std::fabs(d) / h) - 1;
        return std::isfinite(n) ? h * std::max(n, 0.0) : 0.0;
    };
    // A grid end inside the shown range is pulled out to the shown end, so the grid covers the
    // whole range.
    if (G.min >= S.min)
        G.min = S.min;
    else
        G.min += steps(S.min - G.min);
    if (G.max > S.max)
        G.max -= steps(S.max - G.max);
    else
        G.max = S.max;
}
