/*
 * Tests small numeric helpers: parity, comparison, clamping, extrema, ranges, rounding, decibels,
 * angles and tables of band values. The functions are called directly and share no state, so each
 * test stands alone. Much of it pins down behaviour at the edges, such as NaN, zero, inverted
 * ranges, the ends of int32 and indexes outside a table. Where a result is compared exactly and
 * not within a tolerance, the very same double is required.
 */
#include "MVLib/K_Math.h"
#include "support/NaN.h"

#include <gtest/gtest.h>

#include <limits>

namespace {


TEST(Parity, EvenOddAndOverflow)
{
    EXPECT_TRUE(IsEvenInt(-4));
    EXPECT_TRUE(IsOddInt(-3));
    EXPECT_EQ(MakeOddUp(4), 5);
    EXPECT_EQ(MakeOddUp(5), 5);
    // The smallest int32 has no positive counterpart, so it is reported as an overflow though it
    // is even. The largest one is odd already, and MakeOddUp need not add anything.
    EXPECT_THROW(IsEvenInt(std::numeric_limits<int32_t>::min()), EIntOverflow);
    EXPECT_EQ(MakeOddUp(std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
}

// FitsIntRange stops 10000 short of the largest int32, and the bound itself is outside.
// SameValueRel treats values very close to zero as equal, since 0 and 1e-21 would differ by 100
// percent. SameToDigits counts the digits after the leading one and cuts instead of rounding: with
// 2, both 123.4 and 123.9 give 123, but 124.0 does not.
TEST(Comparison, RelativeAndLeadingDigits)
{
    EXPECT_TRUE(FitsIntRange(2147473646.0));
    EXPECT_FALSE(FitsIntRange(2147473647.0));
    EXPECT_FALSE(FitsIntRange(kNaN));
    EXPECT_EQ(CompareZahl(2, 1), 1);
    EXPECT_EQ(CompareZahl(1, 1), 0);
    EXPECT_EQ(CompareZahl(1, 2), -1);
    EXPECT_TRUE(SameValueRel(0, 1e-21, 1e-9));
    EXPECT_TRUE(SameValueRel(1000, 1000.0000001, 1e-9));
    EXPECT_FALSE(SameValueRel(1000, 1000.1, 1e-9));
    EXPECT_TRUE(SameToDigits(2, 123.4, 123.9));
    EXPECT_FALSE(SameToDigits(2, 123.4, 124.0));
    EXPECT_TRUE(SameToDigits(3, 0.012345, 0.0123459));
}

// Zero, NaN and infinity have no leading digit to compare. Equal values still match, infinity
// included, while NaN matches nothing, not even itself.
TEST(Comparison, SameToDigitsWithoutADecadeIsDefined)
{
    EXPECT_TRUE(SameToDigits(3, 0, 0));
    EXPECT_FALSE(SameToDigits(3, 0, 1e-300));
    EXPECT_FALSE(SameToDigits(3, kNaN, kNaN));
    EXPECT_TRUE(SameToDigits(3, kInf, kInf));
    EXPECT_FALSE(SameToDigits(3, 1, kNaN));
}

TEST(Clamps, ReportWhetherTheyChanged)
{
    double x = 5;
    EXPECT_TRUE(Clamp_Zahl(x, 0, 3));
    EXPECT_EQ(x, 3);
    EXPECT_FALSE(Clamp_Zahl(x, 0, 3));
    // max first, then min: an inverted range ends at the minimum.
    x = 5;
    // 5 is cut to the maximum 2 and then raised to the minimum 4. Clamp_Int below works the other
    // way round and ends at its maximum 2. It also takes the value last, not first.
    Clamp_Zahl(x, 4, 2);
    EXPECT_EQ(x, 4);
    int32_t n = -1;
    EXPECT_TRUE(Clamp_Int(0, 10, n));
    EXPECT_EQ(n, 0);
    n = 20;
    Clamp_Int(4, 2, n); // min first, then max
    EXPECT_EQ(n, 2);
    double v = 7;
    EXPECT_TRUE(MinMax_ClampValue({0, 5}, v));
    EXPECT_EQ(v, 5);
    TMinMaxRec r{1, 2};
    EXPECT_TRUE(MinMax_IncludeValue(r, -1));
    EXPECT_FALSE(MinMax_IncludeValue(r, 1.5));
    EXPECT_TRUE(MinMax_IncludeRange({0, 9}, r));
    EXPECT_EQ(r, (TMinMaxRec{-1, 9}));
}

// The value 3 occurs at index 1 and 3, and index 3 wins; among the lows, 1 occurs at 20 and 30,
// and 30 wins. The starting values are extreme enough for the first point to replace them. A kind
// that is neither minimum nor maximum changes nothing.
TEST(Extrema, TiesGoToTheLaterPoint)
{
    int32_t bestIndex = -1;
    double best = -1e300;
    const double values[] = {1, 3, 2, 3};
    for (int i = 0; i < 4; ++i)
        UpdateExtremum_Index(mm_Max, i, bestIndex, values[i], best);
    EXPECT_EQ(bestIndex, 3);
    EXPECT_EQ(best, 3);
    double bestAbsc = 0;
    best = 1e300;
    const double absc[] = {10, 20, 30, 40};
    const double lows[] = {2, 1, 1, 5};
    for (int i = 0; i < 4; ++i)
        UpdateExtremum_Absc(mm_Min, bestAbsc, best, lows[i], absc[i]);
    EXPECT_EQ(bestAbsc, 30);
    EXPECT_FALSE(UpdateExtremum_Index(TMinMaxTypes(7), 0, bestIndex, 1e9, best));
}

TEST(Ranges, WidthsCentresAndOverlap)
{
    EXPECT_EQ(MinMax_Width({3, 1}), -2);
    EXPECT_TRUE(MinMax_Same({2, 2}));
    EXPECT_FALSE(MinMax_Same({2, 2.0000001}));
    // The root of the magnitude of -4 * 9, which is 6; the sign is dropped.
    EXPECT_EQ(MinMax_GeoCenter({-4, 9}), 6);
    TMinMaxRec n;
    MinMax_Negate({1, 3}, n);
    EXPECT_EQ(n, (TMinMaxRec{-3, -1}));
    // Source and target are the same record here, so both ends must be read before either is
    // written. From {-3, -1}, setting the minimum to 1 first would make the maximum -1 instead of
    // 3.
    MinMax_Negate(n, n);
    EXPECT_EQ(n, (TMinMaxRec{1, 3}));
    EXPECT_TRUE(MinMax_Overlap({0, 2}, {1, 3}));
    // Ranges that merely touch do not overlap, nor does one without width at the edge of another.
    EXPECT_FALSE(MinMax_Overlap({0, 1}, {1, 3}));
    EXPECT_FALSE(MinMax_Overlap({0, 0}, {0, 3}));
    EXPECT_DOUBLE_EQ(MinMax_Decades({10, 1000}), 2);
    EXPECT_DOUBLE_EQ(MinMax_Decades({-1000, -10}), 2);
    // A range across zero or an inverted one has no width in decades and gives 0.
    EXPECT_EQ(MinMax_Decades({-1, 10}), 0);
    EXPECT_EQ(MinMax_Decades({10, 1}), 0);
    EXPECT_NEAR(DecadesToOctaves(1), 3.3219, 1e-4);
}

// The number beside 2 is the next double above it, which a plain ceil would raise to 3; 2.00001 is
// beyond the tolerance and does go up. DecadeValue gives the power of ten at or below the
// magnitude, so -340 gives 100, and zero gives 1.
TEST(Rounding, EpsilonCeilAndFloor)
{
    EXPECT_EQ(CeilEps(2.0000000000000004), 2);
    EXPECT_EQ(CeilEps(2.00001), 3);
    EXPECT_EQ(CeilEps(-1.5), -1);
    EXPECT_EQ(FloorEps(-1.5), -2);
    EXPECT_EQ(FloorEps(-2.0000000000000004), -2);
    EXPECT_EQ(FloorEps(1.9), 1);
    EXPECT_EQ(DecadeExponent(0.034), -2);
    EXPECT_EQ(DecadeExponent(0), 0);
    EXPECT_EQ(DecadeExponent(kNaN), 0);
    EXPECT_EQ(DecadeExponent(-kInf), 0);
    EXPECT_EQ(DecadeValue(-340), 100);
    EXPECT_EQ(DecadeValue(0), 1);
}

TEST(Rounding, LeadDigitsComeOutAsWritten)
{
    struct Case
    {
        double x, ceil, floor;
    } cases[] = {
        {0.034, 0.04, 0.03},      {3.4, 4, 3},      {34, 34, 34},
        {341, 350, 340},          {0.3, 0.3, 0.3},  {1e-5, 1e-5, 1e-5},
        {0.7, 0.7, 0.7},          {1.1, 2, 1},      {12.3, 13, 12},
        {-0.034, -0.03, -0.04},   {0, 0, 0},        {6e-7, 6e-7, 6e-7},
        {2.9e12, 2.9e12, 2.9e12}, {0.29, 0.3, 0.2}, {1e300, 1e300, 1e300},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CeilLeadDigits(c.x), c.ceil) << c.x;
        EXPECT_EQ(FloorLeadDigits(c.x), c.floor) << c.x;
    }
    EXPECT_DOUBLE_EQ(CeilLeadDigits5(0.034), 0.035);
    EXPECT_EQ(CeilLeadDigits5(34), 35);
    // The smallest double above zero. Scaling it up by its own power of ten would need 1e324,
    // which is infinite.
    EXPECT_EQ(CeilLeadDigits(4.9e-324), 4.9e-324);
    EXPECT_TRUE(std::isnan(CeilLeadDigits(kNaN)));
}

TEST(Rounding, HalfAwayAndPowers)
{
    EXPECT_EQ(RoundHalfAway(2.5), 3);
    EXPECT_EQ(RoundHalfAway(-2.5), -3);
    // The largest double below one half. Adding 0.5 and cutting would give 1, because the sum is
    // rounded up to 1.
    EXPECT_EQ(RoundHalfAway(0.49999999999999994), 0);
    EXPECT_EQ(IntPow(3, 2), 8);
    EXPECT_EQ(IntPow(-2, 2), 0.25);
    EXPECT_EQ(IntPow(0, 7), 1);
    // The exponent comes first, the base second. Turning this exponent positive would overflow,
    // while the true result is too small for a double and so 0.
    EXPECT_EQ(IntPow(std::numeric_limits<int32_t>::min(), 2), 0);
    EXPECT_EQ(Pow10(3), 1000);
}

TEST(Decibels, FloorsAndConversions)
{
    EXPECT_EQ(To_dB20(1e-20), -400);
    EXPECT_NEAR(To_dB20(1e-19), -380, 1e-9);
    EXPECT_NEAR(To_dB10(2e-10), -96.99, 0.01);
    // At the threshold the result drops straight to the floor of -400; the formula itself would
    // give -100. Zero, negative numbers and NaN end at the same floor in Log10Safe.
    EXPECT_EQ(To_dB10(1e-10), -400);
    EXPECT_EQ(Log10Safe(0), -400);
    EXPECT_EQ(Log10Safe(-1), -400);
    EXPECT_EQ(Log10Safe(kNaN), -400);
    EXPECT_NEAR(To_dB20(-10), 20, 1e-12);
    EXPECT_NEAR(From_dB20(20), 10, 1e-12);
    EXPECT_NEAR(From_dB10(20), 100, 1e-12);
}

TEST(ArSinh, BranchesAndSymmetry)
{
    EXPECT_EQ(ArSinh(0), 0);
    EXPECT_NEAR(ArSinh(1), std::asinh(1.0), 1e-15);
    EXPECT_NEAR(ArSinh(-3), -std::asinh(3.0), 1e-14);
    EXPECT_NEAR(ArSinh(1e12), std::log(2e12), 1e-12);
    // 1 + 1e-12 is rounded before the logarithm is taken, so the expected value lies about 9e-17
    // from 1e-12. With a tolerance of 1e-24 only a result computed in the same way passes.
    EXPECT_NEAR(ArSinh(1e-12), std::log(1 + 1e-12), 1e-24);
    EXPECT_NEAR(ArSinh_Diff(2, 1), std::asinh(2.0) - std::asinh(1.0), 1e-15);
}

// ArcTan2Pos gives angles from 0 up to a full turn, so (-1, -1) is 5/4 of pi where ArcTan2Safe
// gives -3/4. ArcTanOverAbs ignores the sign of its second argument.
TEST(Angles, GuardedArcTangents)
{
    EXPECT_DOUBLE_EQ(ArcTan2Pos(-1, 0), 3 * cPi / 2);
    EXPECT_DOUBLE_EQ(ArcTan2Pos(0, -5), cPi);
    EXPECT_DOUBLE_EQ(ArcTan2Pos(0, 5), 0);
    EXPECT_DOUBLE_EQ(ArcTan2Pos(-1, -1), 5 * cPi / 4);
    EXPECT_DOUBLE_EQ(ArcTan2Safe(1, 1e-31), cPi / 2);
    EXPECT_DOUBLE_EQ(ArcTan2Safe(0, 0), 0);
    EXPECT_DOUBLE_EQ(ArcTan2Safe(-1, -1), -3 * cPi / 4);
    EXPECT_DOUBLE_EQ(ArcTanOverAbs(1, -1), cPi / 4);
    EXPECT_DOUBLE_EQ(ArcTanOverAbs(-2, 0), -cPi / 2);
}

// With 180 the result is brought to within half a turn of zero, 190 - 360 = -170. With 0 only
// whole turns are taken off and the sign stays, so -400 becomes -40.
TEST(Angles, WrapAngleDeg)
{
    EXPECT_EQ(WrapAngleDeg(190, 180), -170);
    EXPECT_EQ(WrapAngleDeg(-190, 180), 170);
    EXPECT_EQ(WrapAngleDeg(400, 0), 40);
    EXPECT_EQ(WrapAngleDeg(-400, 0), -40);
    EXPECT_EQ(WrapAngleDeg(0, 180), 0);
}

TEST(Bands, ValuesOfEveryType)
{
    // Type 0 moves an index outside its table to the nearest end, so -5 gives 8 and 99 gives
    // 31500; the other types raise an error there.
    EXPECT_EQ(Band_Value(0, 7), 1000);
    EXPECT_EQ(Band_Value(0, 2), 31.5);
    EXPECT_EQ(Band_Value(0, -5), 8);
    EXPECT_EQ(Band_Value(0, 99), 31500);
    EXPECT_EQ(Band_Value(1, 0), 1);
    EXPECT_EQ(Band_Value(1, 1), 1.25);
    EXPECT_EQ(Band_Value(1, 10), 10);
    EXPECT_EQ(Band_Value(1, 13), 20);
    EXPECT_EQ(Band_Value(1, 49), 80000);
    EXPECT_EQ(Band_Value(1, 40), 10000);
    EXPECT_EQ(Band_Value(2, 21), 11.2);
    EXPECT_EQ(Band_Value(4, 1), 1.03);
    EXPECT_EQ(Band_Value(4, 399), 97500);
    for (int type = 1; type <= 4; ++type) {
        for (int i = 1; i <= Band_LastIndex(type); ++i)
            ASSERT_LT(Band_Value(type, i - 1), Band_Value(type, i)) << type << " " << i;
    }
}

// Only Band_Value raises. For an unknown type the index functions answer -1, so a loop up to
// Band_LastIndex simply does not run.
TEST(Bands, IndexesOutsideTheTableAreRangeErrors)
{
    EXPECT_THROW(Band_Value(1, 50), ERangeError);
    EXPECT_THROW(Band_Value(1, -1), ERangeError);
    EXPECT_THROW(Band_Value(4, 400), ERangeError);
    EXPECT_THROW(Band_Value(5, 0), ERangeError);
    EXPECT_EQ(Band_LastIndex(7), -1);
    EXPECT_EQ(Band_IndexOf(7, 100), -1);
    EXPECT_EQ(Band_IndexAtOrAbove(-1, 100), -1);
}

// In type 0 the end values 8 and 31500 are not found by Band_IndexOf, although Band_Value returns
// them. Between two bands the lookups go to either side: 1001 leads up to index 8, 999 down to
// index 6. Beyond the table on the side searched, the answer is -1.
TEST(Bands, IndexLookups)
{
    EXPECT_EQ(Band_IndexOf(0, 8), -1);
    EXPECT_EQ(Band_IndexOf(0, 1000), 7);
    EXPECT_EQ(Band_IndexOf(0, 31500), -1);
    EXPECT_EQ(Band_IndexOf(1, 1000), 30);
    EXPECT_EQ(Band_IndexAtOrAbove(0, 1000), 7);
    EXPECT_EQ(Band_IndexAtOrAbove(0, 1001), 8);
    EXPECT_EQ(Band_IndexAtOrAbove(0, 40000), -1);
    EXPECT_EQ(Band_IndexAtOrBelow(0, 999), 6);
    EXPECT_EQ(Band_IndexAtOrBelow(0, 1), -1);
    EXPECT_EQ(Band_FirstIndex(3), 0);
    EXPECT_EQ(Band_LastIndex(2), 99);
}

} // namespace
