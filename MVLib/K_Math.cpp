/*
 * Stateless numeric helpers for comparison, clamping, running extrema, rounding, logarithms,
 * angles and frequency bands. Results depend on the arguments alone; functions that change a
 * variable take it by reference and mostly report whether it changed. The extrema functions share
 * the strict comparisons of RaiseTo and LowerTo, while the index and abscissa variants share
 * TakesExtremum, which accepts ties. Rounding to leading digits scales a value to a small number,
 * steps it to a whole one and scales it back through exact powers of ten. The band searches
 * compute each centre through Band_Value instead of keeping tables per type.
 */
#include "MVLib/K_Math.h"

#include <algorithm>
#include <charconv>
#include <cmath>

// ---------------------------------------------------------------------------
// Integers and comparison

bool IsEvenInt(int32_t n)
{
    return Int_Abs(n) % 2 == 0;
}

bool IsOddInt(int32_t n)
{
    return Int_Abs(n) % 2 != 0;
}

// Even numbers move to the next larger one, negative ones too: 4 gives 5 and -4 gives -3, while 5
// stays 5.
int32_t MakeOddUp(int32_t n)
{
    return IsOddInt(n) ? n : Int_Add(n, 1);
}

bool FitsIntRange(double x)
{
    // The limit lies 10000 below the largest int32_t, on both sides of zero. NaN fails the
    // comparison and so does not fit.
    return std::fabs(x) < 2147473647.0;
}

int32_t CompareZahl(double a, double b)
{
    if (a > b)
        return 1;
    if (a == b)
        return 0;
    // NaN also ends here, whichever argument it is in, so a sort with this comparison needs its
    // input free of NaN.
    return -1;
}

bool SameValueRel(double x, double y, double aRelTol)
{
    // The difference is measured against the sum of the magnitudes, not their mean: 99 and 101
    // give 2 / 200 = 0.01. Pairs with a sum below cFloor20 count as the same before the division
    // is tried.
    const double sum = std::fabs(x) + std::fabs(y);
    return sum < cFloor20 || std::fabs(x - y) / sum < aRelTol;
}

bool SameToDigits(int32_t aDigits, double aRef, double x)
{
    // A reference without a decade (0, NaN, infinity) has no leading digits to
    // compare: only the same value matches it.
    if (aRef == 0 || !std::isfinite(aRef))
        return x == aRef;
    const double d = std::floor(std::log10(std::fabs(aRef)));
    // One digit more than aDigits is compared, since the leading digit sits before the scaled
    // ones. With aRef 1234 and aDigits 2, d is 3 and s is 0.1: x = 1239 matches (123 and 123),
    // 1240 does not (124). Digits are cut off, not rounded.
    const double s = std::pow(10.0, double(aDigits) - d);
    return std::trunc(aRef * s) == std::trunc(x * s);
}

// ---------------------------------------------------------------------------
// Swaps

void Swap_Zahl(double &a, double &b)
{
    std::swap(a, b);
}
void Swap_Complex(Complex &a, Complex &b)
{
    std::swap(a, b);
}
void Swap_Int(int32_t &a, int32_t &b)
{
    std::swap(a, b);
}
void Swap_2Vector(T2Vector &a, T2Vector &b)
{
    std::swap(a, b);
}
void Swap_MinMaxRec(TMinMaxRec &a, TMinMaxRec &b)
{
    std::swap(a, b);
}
void Swap_Point(TPoint &a, TPoint &b)
{
    std::swap(a, b);
}
void MinMax_Reverse(TMinMaxRec &r)
{
    std::swap(r.min, r.max);
}

// ---------------------------------------------------------------------------
// Clamps and running extrema

bool MinMax_ClampValue(const TMinMaxRec &range, double &x)
{
    if (x > range.max) {
        x = range.max;
        return true;
    }
    if (x < range.min) {
        x = range.min;
        return true;
    }
    return false;
}

// The lower bound is applied last, so aMin wins if the bounds are crossed. Clamp_Int works in the
// other order, and there aMax wins.
bool Clamp_Zahl(double &x, double aMin, double aMax)
{
    const double old = x;
    if (x > aMax)
        x = aMax;
    if (x < aMin)
        x = aMin;
    return x != old;
}

bool Clamp_Int(int32_t aMin, int32_t aMax, int32_t &n)
{
    const int32_t old = n;
    if (n < aMin)
        n = aMin;
    if (n > aMax)
        n = aMax;
    return n != old;
}

bool MinMax_IncludeValue(TMinMaxRec &range, double x)
{
    // Both updates run before the results are combined; a direct || would skip the maximum
    // whenever the minimum changed. A range that starts with min above max needs both ends set by
    // its first value.
    const bool lower = UpdateMin_Zahl(range.min, x);
    const bool upper = UpdateMax_Zahl(range.max, x);
    return lower || upper;
}

bool MinMax_IncludeRange(const TMinMaxRec &src, TMinMaxRec &dst)
{
    // The result spans any gap between the two ranges: 0..1 and 5..6 give 0..6.
    const bool lower = UpdateMin_Zahl(dst.min, src.min);
    const bool upper = UpdateMax_Zahl(dst.max, src.max);
    return lower || upper;
}

namespace {
template <typename T>
bool RaiseTo(T &v, T x)
{
    // Strict, so an equal value reports no change and a NaN x never replaces v.
    if (x > v) {
        v = x;
        return true;
    }
    return false;
}

template <typename T>
bool LowerTo(T &v, T x)
{
    if (x < v) {
        v = x;
        return true;
    }
    return false;
}
} // namespace

bool UpdateMax_Zahl(double &v, double x)
{
    return RaiseTo(v, x);
}

bool UpdateMax_Int(int32_t &v, int32_t x)
{
    return RaiseTo(v, x);
}

bool UpdateMin_Zahl(double &v, double x)
{
    return LowerTo(v, x);
}

bool UpdateMin_Int(int32_t &v, int32_t x)
{
    return LowerTo(v, x);
}

namespace {
// Ties go to the later point.
bool TakesExtremum(TMinMaxTypes mode, double x, double best)
{
    // A NaN x fails both comparisons, and modes other than these two accept nothing, so the stored
    // extremum then stays as it is.
    switch (mode) {
    case mm_Min:
        return x <= best;
    case mm_Max:
        return x >= best;
    default:
        return false;
    }
}
} // namespace

// best is read before it is written, so the caller must seed it before the first point. Value and
// index change together or not at all.
bool UpdateExtremum_Index(TMinMaxTypes mode, int32_t index, int32_t &bestIndex, double x,
                          double &best)
{
    if (!TakesExtremum(mode, x, best))
        return false;
    best = x;
    bestIndex = index;
    return true;
}

// Here x is the candidate value and absc the position stored with it.
bool UpdateExtremum_Absc(TMinMaxTypes mode, double &bestAbsc, double &best, double x, double absc)
{
    if (!TakesExtremum(mode, x, best))
        return false;
    best = x;
    bestAbsc = absc;
    return true;
}

// ---------------------------------------------------------------------------
// Ranges

double MinMax_Width(const TMinMaxRec &r)
{
    return r.max - r.min;
}

int32_t MinMaxInt_Width(const TMinMaxIntRec &r)
{
    return Int_Sub(r.max, r.min);
}

bool MinMax_Same(const TMinMaxRec &r)
{
    return r.min == r.max;
}

double MinMax_Center(const TMinMaxRec &r)
{
    return (r.min + r.max) / 2;
}

double Mean2_Zahl(double a, double b)
{
    return (a + b) / 2;
}

double MinMax_GeoCenter(const TMinMaxRec &r)
{
    // The product's magnitude is used, so -100..-1 gives 10 just as 1..100 does.
    return std::sqrt(std::fabs(r.min * r.max));
}

void MinMax_Negate(const TMinMaxRec &src, TMinMaxRec &dst)
{
    // Negation swaps the ends: 1..3 becomes -3..-1. Both are computed before dst is written, so
    // src and dst may be the same record.
    const TMinMaxRec negated{-src.max, -src.min};
    dst = negated;
}

bool MinMax_Overlap(const TMinMaxRec &r1, const TMinMaxRec &r2)
{
    const double w1 = std::fabs(MinMax_Width(r1));
    const double w2 = std::fabs(MinMax_Width(r2));
    // Two ranges overlap when their centres are closer than half the summed widths. For 0..2 and
    // 1..5 that is 2 * 2 < 2 + 4. Ranges that merely touch do not count, nor does one of
    // practically no width, even inside the other.
    return 2 * std::fabs(MinMax_Center(r1) - MinMax_Center(r2)) < w1 + w2 && w1 > 1e-100 &&
           w2 > 1e-100;
}

double MinMax_Decades(const TMinMaxRec &r)
{
    if (!MinMax_IsValid(r, dat_lin))
        return 0;
    if (r.min > 0)
        return std::log10(r.max / r.min);
    // Below zero min has the larger magnitude, so the quotient is turned round: -100..-1 spans 2
    // decades. A range that touches or crosses zero has no ratio and gives 0.
    if (r.max < 0)
        return std::log10(r.min / r.max);
    return 0;
}

double DecadesToOctaves(double x)
{
    return x * cLn10 / cLn2;
}

// ---------------------------------------------------------------------------
// Rounding

int32_t DecadeExponent(double x)
{
    // NaN and infinities have no decade; like 0 they give the exponent 0.
    if (x == 0 || !std::isfinite(x))
        return 0;
    // Floor, not truncation, keeps fractions in their own decade: 0.05 has the logarithm -1.3 and
    // gives -2.
    return int32_t(std::floor(std::log10(std::fabs(x))));
}

// The power of ten at or below the magnitude of x: 350 gives 100 and 0.05 gives 0.01. The result
// is positive for negative x too, and 1 for 0.
double DecadeValue(double x)
{
    return IntPow(DecadeExponent(x), 10.0);
}

// A rest of up to 1e-15 above a whole number is taken as rounding noise, so 2.0000000000000004
// stays 2 while 2.3 becomes 3. For negative x truncation already rounds up. The tolerance is
// absolute: from 8 on, neighbouring doubles lie further apart than that.
double CeilEps(double x)
{
    const double i = std::trunc(x);
    if (x > 0)
        return x - i <= 1e-15 ? i : i + 1;
    return i;
}

// Mirror image of CeilEps: the tolerance applies to negative x, where -2.3 becomes -3, and
// truncation serves for the rest.
double FloorEps(double x)
{
    const double i = std::trunc(x);
    if (x < 0)
        return x - i >= -1e-15 ? i : i - 1;
    return i;
}

namespace {
// x / 10^e with the power applied exactly, so that decimal results come out as
// written (10 / 10^6 is 1e-5, where 10 * 1e-6 is not).
double ScaleDecimal(double x, int e)
{
    // Powers beyond 1e308 overflow: scale the extremes in two steps.
    if (e > 300)
        return ScaleDecimal(x * 1e300, e - 300);
    // For e = -324 this divides by 1e300 first and then by 1e24, so no power on the way becomes
    // infinite.
    if (e < -300)
        return ScaleDecimal(x / 1e300, e + 300);
    return e >= 0 ? x * IntPow(e, 10.0) : x / IntPow(-e, 10.0);
}

// The double nearest to the whole number q times 10^e. Powers up to 1e22 are
// exact, so one correctly rounded operation gives it; beyond them the decimal
// text is converted.
double DecimalValue(double q, int e)
{
    if (e >= -22 && e <= 22)
        return ScaleDecimal(q, e);
    char text[64];
    // The text reads like 35e-27. An int64_t takes at most 20 characters and the exponent a few
    // more, so the buffer has room. q must be whole, as its fraction would be lost in the cast.
    auto end = std::to_chars(text, text + 30, int64_t(q)).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, e).ptr;
    double value = 0;
    std::from_chars(text, end, value);
    return value;
}

// The lead digits of x: one significant digit below 10, two from 10 up, rounded
// by `step`. A quotient within a relative 1e-13 of a whole number counts as that
// number, since decimal fractions are inexact in binary (0.3 / 0.1 is
// 2.9999999999999996).
template <typename Step>
double LeadDigits(double x, Step step)
{
    if (x == 0 || !std::isfinite(x))
        return x;
    // Truncating toward zero after subtracting 1 gives the digit count. 347 has 2.54 - 1, so e is
    // 1 and q is 34.7; 5 has 0.7 - 1, so e is 0 and q is 5; 0.034 has -1.47 - 1, so e is -2 and q
    // is 3.4.
    const double e = std::trunc(Log10Safe(std::fabs(x)) - 1);
    const int exponent = int(e); // |e| <= 325 for finite non-zero doubles
    double q = ScaleDecimal(x, -exponent);
    const double whole = std::nearbyint(q);
    if (std::fabs(q - whole) <= 1e-13 * std::fabs(q))
        q = whole;
    // step sees q with its sign, so rounding up takes 347 to 350 but -347 to -340.
    return DecimalValue(step(q), exponent);
}
} // namespace

double CeilLeadDigits(double x)
{
    return LeadDigits(x, CeilEps);
}

double FloorLeadDigits(double x)
{
    return LeadDigits(x, FloorEps);
}

double CeilLeadDigits5(double x)
{
    // Rounds up to five times a lead-digit number: 12 / 5 = 2.4 goes to 3 and gives 15.
    return 5 * CeilLeadDigits(x / 5);
}

// std::round is the exact half-away rounding; Int(x + 0.5) would turn
// 0.49999999999999994 into 1.
double RoundHalfAway(double x)
{
    return std::round(x);
}

// Square and multiply: each set bit of the exponent multiplies in the matching square, so x^13 is
// x * x^4 * x^8. The exponent comes first in the argument list, and exponent 0 gives 1 for any x.
double IntPow(int32_t n, double x)
{
    // Widened before negation, because the smallest int32_t has no positive counterpart in 32
    // bits.
    int64_t k = n < 0 ? -int64_t(n) : int64_t(n);
    double result = 1;
    double base = x;
    while (k > 0) {
        if (k & 1)
            result *= base;
        base *= base;
        k >>= 1;
    }
    return n < 0 ? 1 / result : result;
}

double ScaleByDecade(double r, int32_t e)
{
    // Applied in one step, unlike ScaleDecimal: past 10^308 the power itself is infinite, so e has
    // to stay within that.
    return e >= 0 ? r * IntPow(e, 10.0) : r / IntPow(-e, 10.0);
}

double Pow10(double x)
{
    return std::pow(10.0, x);
}

// ---------------------------------------------------------------------------
// Logarithms and decibels

double Log10Safe(double x)
{
    // Zero, negative numbers and NaN give the floor. Even the smallest positive double has a
    // logarithm near -324, so the floor stays below every real result.
    return x > 0 ? std::log10(x) : cLogFloor;
}

double From_dB10(double x)
{
    return std::pow(10.0, x / 10);
}

double From_dB20(double x)
{
    return std::pow(10.0, x / 20);
}

double ArSinh(double x)
{
    // The formula ln(a + sqrt(1 + a * a)) is applied to the magnitude and the sign put back, which
    // avoids subtracting nearly equal numbers for negative x. Above 1e10 the 1 no longer matters,
    // and 2 * a also keeps a * a from overflowing.
    if (x == 0)
        return 0;
    const double a = std::fabs(x);
    double l;
    if (a > 1e10)
        l = 2 * a;
    else if (a < 1e-10)
        l = a + 1;
    else
        l = a + std::sqrt(1 + a * a);
    return std::copysign(std::log(l), x);
}

double ArSinh_Diff(double a, double b)
{
    return ArSinh(a) - ArSinh(b);
}

// ---------------------------------------------------------------------------
// Angles

double ArcTan2Safe(double Y, double X)
{
    // Points this close to the vertical axis give exactly a quarter turn or, with Y at 0, the
    // angle 0.
    if (std::fabs(X) < cRangeEps) {
        if (Y > 0)
            return cPiHalf;
        if (Y < 0)
            return -cPiHalf;
        return 0;
    }
    return std::atan2(Y, X);
}

double ArcTan2Pos(double Y, double X)
{
    if (std::fabs(Y) < cRangeEps)
        return X < 0 ? cPi : 0;
    if (std::fabs(X) < cRangeEps)
        return Y < 0 ? c3PiHalf : cPiHalf;
    const double a = std::atan2(Y, X);
    // atan2 is negative below the X axis; a full turn moves it into 0 to 2 pi. Y = X = -1 gives
    // -3/4 pi and returns 5/4 pi.
    return Y < 0 ? a + c2Pi : a;
}

double ArcTanOverAbs(double Y, double X)
{
    if (std::fabs(X) < cRangeEps) {
        if (Y > 0)
            return cPiHalf;
        if (Y < 0)
            return -cPiHalf;
        return 0;
    }
    // The sign of X is dropped, so the left half plane is mirrored onto the right: Y = 1 gives a
    // quarter of pi for X = 1 and X = -1 alike.
    return std::atan(Y / std::fabs(X));
}

double WrapAngleDeg(double aAngle, double aOffset)
{
    const double sign = aAngle > 0 ? 1 : (aAngle < 0 ? -1 : 0);
    // Whole turns are removed toward zero. With offset 0 the sign survives: 370 gives 10 and -370
    // gives -10. With offset 180 the result is centred on zero: 270 gives trunc(450 / 360) = 1
    // turn and returns -90.
    return aAngle - 360 * std::trunc((aAngle + sign * aOffset) / 360);
}

// ---------------------------------------------------------------------------
// Bands

namespace {
// Octave centres in tenths of a hertz.
constexpr int32_t cOctaveTenths[13] = {80,    160,   315,   630,   1250,   2500,  5000,
                                       10000, 20000, 40000, 80000, 160000, 315000};

// The R80 preferred numbers, rounded, in hundredths.
constexpr int32_t cR80[80] = {100, 103, 106, 109, 112, 115, 118, 122, 125, 128, 132, 136, 140, 145,
                              150, 155, 160, 165, 170, 175, 180, 185, 190, 195, 200, 206, 212, 218,
                              224, 230, 236, 243, 250, 258, 265, 272, 280, 290, 300, 307, 315, 325,
                              335, 345, 355, 365, 375, 387, 400, 412, 425, 437, 450, 462, 475, 487,
                              500, 515, 530, 545, 560, 580, 600, 615, 630, 650, 670, 690, 710, 730,
                              750, 775, 800, 825, 850, 875, 900, 925, 950, 975};

// Bands per decade of the fractional-octave types; 0 for others.
int32_t BandsPerDecade(int32_t aBandType)
{
    switch (aBandType) {
    case 1:
        return 10;
    case 2:
        return 20;
    case 3:
        return 40;
    case 4:
        return 80;
    default:
        return 0;
    }
}
} // namespace

int32_t Band_FirstIndex(int32_t)
{
    return 0;
}

int32_t Band_LastIndex(int32_t aBandType)
{
    switch (aBandType) {
    case 0:
        return 12;
    case 1:
        return 49;
    case 2:
        return 99;
    case 3:
        return 199;
    case 4:
        return 399;
    default:
        // With -1 the search loops do not run at all, so an unknown type finds no band instead of
        // reaching the exception in Band_Value.
        return -1;
    }
}

double Band_Value(int32_t aBandType, int32_t i)
{
    if (aBandType == 0)
        return cOctaveTenths[std::clamp(i, 0, 12)] / 10.0;
    const int32_t n = BandsPerDecade(aBandType);
    if (n == 0 || i < 0 || i > Band_LastIndex(aBandType))
        throw ERangeError();
    // The coarser series take evenly spaced entries of the finest one. For type 1, i = 13 picks
    // entry 3 * 80 / 10 = 24, which is 200 hundredths; the decade 13 / 10 - 2 = -1 makes it 20.
    const int32_t hundredths = cR80[(i % n) * 80 / n];
    return ScaleDecimal(hundredths, i / n - 2);
}

// A band reaches to the geometric mean with each neighbour, lower edge included and upper edge
// excluded. The octave at 1000, index 7, covers about 707.1 to 1414.2. The first and last bands
// lack a neighbour and are never returned; values outside the rest give -1.
int32_t Band_IndexOf(int32_t aBandType, double x)
{
    const int32_t last = Band_LastIndex(aBandType);
    for (int32_t i = 1; i < last; ++i) {
        const double c = Band_Value(aBandType, i);
        const double lower = std::sqrt(Band_Value(aBandType, i - 1) * c);
        const double upper = std::sqrt(c * Band_Value(aBandType, i + 1));
        if (lower <= x && x < upper)
            return i;
    }
    return -1;
}

int32_t Band_IndexAtOrAbove(int32_t aBandType, double x)
{
    // Centres ascend, so the first hit is the nearest one from above: 900 in octaves gives index
    // 7, the centre 1000. Band_IndexAtOrBelow scans downward and gives 6, the centre 500.
    const int32_t last = Band_LastIndex(aBandType);
    for (int32_t i = 0; i <= last; ++i)
        if (Band_Value(aBandType, i) >= x)
            return i;
    return -1;
}

int32_t Band_IndexAtOrBelow(int32_t aBandType, double x)
{
    for (int32_t i = Band_LastIndex(aBandType); i >= 0; --i)
        if (Band_Value(aBandType, i) <= x)
            return i;
    return -1;
}
