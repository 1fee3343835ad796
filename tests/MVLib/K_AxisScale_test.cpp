/*
 * Checks the mapping between axis values and pixel positions for linear, logarithmic, lin-log and
 * fourth-power scales, together with the helpers for spans, centres, spacing and tick steps. The
 * general test sends values to positions and back over a table of axis types; the tables of known
 * results then fix single points and the answers for invalid ranges, directions and types. The
 * last test covers the map object that converts whole arrays, and requires it to agree exactly
 * with its conversion of single values.
 */
#include "MVLib/K_AxisScale.h"
#include "support/NaN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {


struct TScaleCase
{
    TAxisTypes Type;
    TMinMaxRec V;
    double Centre;
};

// Every axis type on a range its scale accepts; the lin-log scale off-centre
// as well as centred.
const TScaleCase kScaleCases[] = {
    {dat_lin, {-5, 20}, 0},          {dat_log, {20, 20000}, 0},
    {dat_lig, {-1000, 1000}, 0},     {dat_lig, {-3, 800}, 150},
    {dat_lon, {-20000, -20}, 0},     {dat_rat, {3, 300}, 0},
    {dat_rne, {-300, -3}, 0},        {dat_oct, {16, 31500}, 0},
    {dat_one, {-31500, -16}, 0},     {dat_Po4, {-2, 6}, 0},
    {dat_Ro4, {0, 1}, 0},            {dat_lib, {-100, 100}, 0},
    {dat_liz, {-25, 25}, 0},         {dat_Date, {43800, 43900.5}, 0},
};

// Starts at 10 instead of 0, so a mapping that forgets the start of the position range cannot
// pass.
constexpr TMinMaxRec kPixels{10, 610};

// Positions and values run through one map and back for every type and both
// directions: the two routines undo each other, the ends meet the ends, and
// the position grows with the value in direction 0.
TEST(AxisScale, ValueAndPositionAreInversesOnEveryTypeAndDirection)
{
    for (const TScaleCase &c : kScaleCases) {
        for (int32_t dir = 0; dir <= 1; ++dir) {
            SCOPED_TRACE(testing::Message() << AxisTypeNames[c.Type] << " direction " << dir);
            const double span = c.V.max - c.V.min;
            EXPECT_NEAR(AxisValueToPos(c.Type, dir, c.V, c.V.min, kPixels, c.Centre, 0.1),
                        dir == 0 ? kPixels.min : kPixels.max, 1e-9);
            EXPECT_NEAR(AxisValueToPos(c.Type, dir, c.V, c.V.max, kPixels, c.Centre, 0.1),
                        dir == 0 ? kPixels.max : kPixels.min, 1e-9);
            // Lies beyond any position on the side the run comes from, so the first comparison
            // holds without a special case.
            double lastPos = dir == 0 ? -1e300 : 1e300;
            for (int i = 0; i <= 100; ++i) {
                // Values spread geometrically on log scales, linearly elsewhere.
                const double f = i / 100.0;
                double v = c.V.min + f * span;
                // The ratio of the ends is positive on negative ranges too: from -300 to -3, f =
                // 0.5 gives -300 * 0.01^0.5 = -30.
                if (AxisType_IsLog(c.Type))
                    v = c.V.min * std::pow(c.V.max / c.V.min, f);
                const double pos = AxisValueToPos(c.Type, dir, c.V, v, kPixels, c.Centre, 0.1);
                const double back = AxisPosToValue(c.Type, dir, kPixels, pos, c.V, c.Centre, 0.1);
                // A position holds the value only as finely as the scale spreads
                // it there: near the start of a fourth-power axis a pixel spans
                // far more value than elsewhere.
                const double slope =
                    (AxisPosToValue(c.Type, dir, kPixels, pos + 1e-3, c.V, c.Centre, 0.1) -
                     AxisPosToValue(c.Type, dir, kPixels, pos - 1e-3, c.V, c.Centre, 0.1)) /
                    2e-3;
                // The first term allows for rounding in the value, the second for rounding in the
                // position, turned into value by the slope. A fixed tolerance would be too strict
                // where the scale is stretched or too lax elsewhere.
                EXPECT_NEAR(back, v,
                            1e-12 * std::max(std::fabs(v), span) +
                                std::fabs(slope) * 1e-12 * kPixels.max)
                    << "value " << v;
                if (dir == 0)
                    EXPECT_GT(pos, lastPos);
                else
                    EXPECT_LT(pos, lastPos);
                lastPos = pos;

                // The shift of 0.37 keeps positions off the whole pixels and takes the last one to
                // 610.37, just past the end, so the inverse is tested slightly outside the range
                // as well.
                const double p = kPixels.min + f * (kPixels.max - kPixels.min) + 0.37;
                const double value = AxisPosToValue(c.Type, dir, kPixels, p, c.V, c.Centre, 0.1);
                EXPECT_NEAR(AxisValueToPos(c.Type, dir, c.V, value, kPixels, c.Centre, 0.1), p,
                            1e-9)
                    << "position " << p;
            }
        }
    }
}

// Range of values, range of positions, the value put in and the position expected for it. The
// centre is 0 for all rows.
struct TPosCase
{
    TAxisTypes Type;
    int32_t Dir;
    TMinMaxRec V;
    TMinMaxRec P;
    double v;
    double Pos;
};

TEST(AxisScale, PositionsOfKnownValues)
{
    // On the linear axis 2.5 is a quarter of 0 to 10, so it lands at 25, or at 75 when direction 1
    // mirrors it. On the log axis 100 is halfway between 10 and 1000. Zero and negative values
    // have no logarithm and go to the start end, which is 200 in direction 1. The fourth-power
    // rows are 0.5^4 and 0.5^(1/4).
    const TPosCase cases[] = {
        {dat_lin, 0, {0, 10}, {0, 100}, 2.5, 25},
        {dat_lin, 1, {0, 10}, {0, 100}, 2.5, 75},
        {dat_log, 0, {10, 1000}, {0, 200}, 100, 100},
        {dat_log, 0, {10, 1000}, {0, 200}, 0, 0},
        {dat_log, 0, {10, 1000}, {0, 200}, -5, 0},
        {dat_log, 1, {10, 1000}, {0, 200}, 0, 200},
        {dat_lon, 0, {-1000, -10}, {0, 200}, -1000, 0},
        {dat_lon, 0, {-1000, -10}, {0, 200}, -10, 200},
        {dat_lon, 0, {-1000, -10}, {0, 200}, -100, 100},
        {dat_lon, 1, {-1000, -10}, {0, 200}, -1000, 200},
        // A value outside the negative log domain lands where the offset 0 does.
        {dat_lon, 0, {-1000, -10}, {0, 200}, 5, 200},
        {dat_Po4, 0, {0, 1}, {0, 1}, 0.5, 0.0625},
        {dat_Ro4, 0, {0, 1}, {0, 1}, 0.5, 0.8408964152537145},
        {dat_lig, 0, {-10, 10}, {0, 100}, 0, 50},
        // Degenerate ranges map to the start end.
        {dat_lin, 0, {5, 5}, {0, 100}, 7, 0},
        {dat_lin, 1, {5, 5}, {0, 100}, 7, 100},
        {dat_log, 0, {10, 1000}, {50, 50}, 100, 50},
        {dat_log, 0, {-10, 1000}, {0, 200}, 100, 0},
        // Any other direction gives the start of the position range.
        {dat_lin, 2, {0, 10}, {0, 100}, 2.5, 0},
        {dat_lon, -1, {-1000, -10}, {0, 200}, -100, 0},
    };
    for (const TPosCase &c : cases) {
        SCOPED_TRACE(testing::Message() << AxisTypeNames[c.Type] << " dir " << c.Dir << " v " << c.v);
        EXPECT_NEAR(AxisValueToPos(c.Type, c.Dir, c.V, c.v, c.P, 0, 0.1), c.Pos, 1e-12);
    }
}

TEST(AxisScale, PositionsBackToValuesAtTheEdgesAndWhenNothingMaps)
{
    // The ranges come in the opposite order here: positions first, then values.
    EXPECT_DOUBLE_EQ(AxisPosToValue(dat_lin, 0, {0, 100}, 25, {0, 10}, 0, 0.1), 2.5);
    EXPECT_DOUBLE_EQ(AxisPosToValue(dat_lon, 0, {0, 200}, 100, {-1000, -10}, 0, 0.1), -100);
    // Direction 1 reverses the axis, so position 0 belongs to the upper end, -10.
    EXPECT_DOUBLE_EQ(AxisPosToValue(dat_lon, 1, {0, 200}, 0, {-1000, -10}, 0, 0.1), -10);
    // Invalid ranges give Vmin, whatever the position.
    EXPECT_EQ(AxisPosToValue(dat_lin, 0, {0, 100}, 42, {5, 5}, 0, 0.1), 5);
    EXPECT_EQ(AxisPosToValue(dat_log, 0, {0, 100}, 42, {0, 10}, 0, 0.1), 0);
    EXPECT_EQ(AxisPosToValue(dat_lin, 0, {100, 0}, 42, {0, 10}, 0, 0.1), 0);
    // Another direction reads every position as the start of the axis.
    EXPECT_EQ(AxisPosToValue(dat_lin, 7, {0, 100}, 42, {1, 10}, 0, 0.1), 1);
    // On the negative log scale the start that an unknown direction falls back to is the end
    // nearest zero, not the minimum.
    EXPECT_DOUBLE_EQ(AxisPosToValue(dat_lon, 7, {0, 100}, 42, {-1000, -10}, 0, 0.1), -10);
    // A type outside the enumeration maps nothing.
    EXPECT_EQ(AxisValueToPos(TAxisTypes(99), 0, {0, 10}, 5, {0, 100}, 0, 0.1), 0);
    // The fallback is the minimum of the target range: 0 for a position above, 2 for a value here.
    EXPECT_EQ(AxisPosToValue(TAxisTypes(99), 0, {0, 100}, 50, {2, 10}, 0, 0.1), 2);
}

TEST(AxisScale, LinLogStaysPreciseFarFromItsCentre)
{
    // x + sqrt(1 + x^2) of -1e9 cancels to 0 when summed directly.
    const TMinMaxRec l = ArSinh_ExpPair({-1e9, 1e9});
    // The pair holds exp(asinh(x)) for both ends; for opposite arguments these are reciprocal, so
    // the product is 1 only if the small one kept its digits.
    EXPECT_NEAR(l.min * l.max, 1, 1e-12);
    EXPECT_GT(l.min, 0);
    EXPECT_NEAR(std::log(l.min), std::asinh(-1e9), 1e-12);
    const TMinMaxRec as = ArSinh_Pair({-2, 3});
    EXPECT_DOUBLE_EQ(as.min, std::asinh(-2));
    EXPECT_DOUBLE_EQ(as.max, std::asinh(3));

    double s = 0;
    // The factor is returned through s and applied to the distance from the centre: (-50 - 10) *
    // 0.05 = -3 and (200 - 10) * 0.05 = 9.5.
    const TMinMaxRec ab = ArSinh_ScaleRange({-50, 200}, 10, 0.1, s);
    EXPECT_DOUBLE_EQ(s, 0.05);
    EXPECT_DOUBLE_EQ(ab.min, -3);
    EXPECT_DOUBLE_EQ(ab.max, 9.5);
    // A scale of 0 would squeeze the whole range to one point; the factor becomes 0.5 instead.
    ArSinh_ScaleRange({-50, 200}, 0, 0, s);
    EXPECT_DOUBLE_EQ(s, 0.5);

    // A wide range far off its centre keeps both ends apart and maps back.
    const TMinMaxRec V{-1e12, -1e3};
    const double pos = AxisValueToPos(dat_lig, 0, V, -1e6, kPixels, 1e9, 1000);
    EXPECT_GT(pos, kPixels.min);
    EXPECT_LT(pos, kPixels.max);
    EXPECT_NEAR(AxisPosToValue(dat_lig, 0, kPixels, pos, V, 1e9, 1000), -1e6, 1e-3);
}

TEST(AxisScale, WarpsAndSpans)
{
    // The fourth power alone would lose the sign; the warp keeps it, so the way back restores
    // -0.5. Types other than these two pass through unchanged.
    EXPECT_DOUBLE_EQ(AxisWarp_Pow4(dat_Po4, -0.5), -0.0625);
    EXPECT_DOUBLE_EQ(AxisUnwarp_Pow4(dat_Po4, -0.0625), -0.5);
    EXPECT_DOUBLE_EQ(AxisWarp_Pow4(dat_Ro4, 0.0625), 0.5);
    EXPECT_DOUBLE_EQ(AxisUnwarp_Pow4(dat_Ro4, 0.5), 0.0625);
    EXPECT_EQ(AxisWarp_Pow4(dat_lin, 0.3), 0.3);
    EXPECT_EQ(AxisUnwarp_Pow4(dat_log, 0.3), 0.3);

    EXPECT_DOUBLE_EQ(AxisSpan(dat_lin, {2, 7}), 5);
    EXPECT_DOUBLE_EQ(AxisSpan(dat_Date, {2, 7}), 5);
    // The span is measured on the warped scale: ln(1000/10) for logs, 2^4 = 16 for the fourth
    // power and 16^(1/4) = 2 for the fourth root.
    EXPECT_DOUBLE_EQ(AxisSpan(dat_log, {10, 1000}), std::log(100.0));
    EXPECT_DOUBLE_EQ(AxisSpan(dat_one, {-1000, -10}), std::log(100.0));
    EXPECT_DOUBLE_EQ(AxisSpan(dat_lig, {-1, 2}), std::asinh(2) - std::asinh(-1));
    EXPECT_DOUBLE_EQ(AxisSpan(dat_Po4, {0, 2}), 16);
    EXPECT_DOUBLE_EQ(AxisSpan(dat_Ro4, {0, 16}), 2);
    EXPECT_EQ(AxisSpan(TAxisTypes(13), {0, 16}), 0);

    // Three points have two steps between them, so ln(100)/2 = ln(10). A single point has no step,
    // and the result is 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(AxisStepPerPoint(dat_log, {10, 1000}, 3), std::log(10.0));
    EXPECT_EQ(AxisStepPerPoint(dat_lin, {0, 10}, 1), 0);
    EXPECT_DOUBLE_EQ(PointsPerOctaveOfStep(std::log(2.0) / 12), 12);
}

TEST(AxisScale, SpacedValuesFollowTheScale)
{
    double r = -1;
    // The index counts from 0: point 1 of 3 is the middle one, and on a log axis the middle of 10
    // and 1000 is 100.
    AxisSpacedValue(1, 3, dat_log, {10, 1000}, r, 0, 0.1);
    EXPECT_DOUBLE_EQ(r, 100);
    AxisSpacedValue(2, 5, dat_lin, {0, 10}, r, 0, 0.1);
    EXPECT_DOUBLE_EQ(r, 5);
    AxisSpacedValue(1, 3, dat_lon, {-1000, -10}, r, 0, 0.1);
    EXPECT_DOUBLE_EQ(r, -100);
    // Four points over 0 to 9 are 3 apart, so index 4, one past the last, gives 12.
    AxisSpacedValue(4, 4, dat_lin, {0, 9}, r, 0, 0.1);
    EXPECT_DOUBLE_EQ(r, 12); // beyond the last point the scale goes on
    // With one point there is no spacing, and whatever the index, the start of the range is
    // returned.
    AxisSpacedValue(3, 1, dat_log, {10, 1000}, r, 0, 0.1);
    EXPECT_EQ(r, 10);
}

TEST(AxisScale, CentresLieInsideTheRange)
{
    EXPECT_DOUBLE_EQ(MinMax_AxisCenter(dat_lin, {0, 10}), 5);
    EXPECT_DOUBLE_EQ(MinMax_AxisCenter(dat_Date, {2, 4}), 3);
    // Log axes take the geometric mean, sqrt(10 * 1000) = 100. Negative ones do the same with the
    // sign kept, so -400 and -4 give -40.
    EXPECT_DOUBLE_EQ(MinMax_AxisCenter(dat_log, {10, 1000}), 100);
    EXPECT_DOUBLE_EQ(MinMax_AxisCenter(dat_lon, {-1000, -10}), -100);
    EXPECT_DOUBLE_EQ(MinMax_AxisCenter(dat_rne, {-400, -4}), -40);
}

TEST(AxisScale, ZeroClassesAndLogRepair)
{
    // Class 0 is a range that is empty, reversed or NaN, 1 lies above zero, 2 below, 3 begins at
    // zero, 4 ends at zero and 5 spans it. An end as small as 1e-31 counts as zero.
    const struct
    {
        TMinMaxRec V;
        int32_t Class;
    } classes[] = {{{5, 5}, 0},   {{5, 1}, 0},    {{1, 5}, 1},     {{-5, -1}, 2},
                   {{0, 5}, 3},   {{-5, 0}, 4},   {{-5, 5}, 5},    {{1e-31, 1}, 3},
                   {{-1, -1e-31}, 4}, {{kNaN, 1}, 0}};
    for (const auto &c : classes)
        EXPECT_EQ(MinMax_ZeroClass(c.V), c.Class) << c.V.min << " " << c.V.max;

    // An end on the wrong side of zero is replaced by a thousandth of the good end: 50 gives 0.05.
    // If neither end can serve, the result is false and the range stays as it was. Linear axes
    // need no repair.
    const struct
    {
        TAxisTypes Type;
        TMinMaxRec V;
        bool Result;
        TMinMaxRec After;
    } repairs[] = {
        {dat_log, {0, 50}, true, {0.05, 50}},       {dat_log, {-1, -0.5}, false, {-1, -0.5}},
        {dat_log, {-5, 50}, true, {0.05, 50}},      {dat_log, {2, 50}, true, {2, 50}},
        {dat_rat, {5, 5}, false, {5, 5}},           {dat_lon, {-50, 0}, true, {-50, -0.05}},
        {dat_one, {-50, 5}, true, {-50, -0.05}},    {dat_rne, {-50, -2}, true, {-50, -2}},
        {dat_lon, {0, 5}, false, {0, 5}},           {dat_lin, {-5, 5}, true, {-5, 5}},
    };
    for (const auto &c : repairs) {
        // The call edits the range in place, hence a copy of the table's constant.
        TMinMaxRec V = c.V;
        EXPECT_EQ(MinMax_MakeLogValid(c.Type, V), c.Result) << AxisTypeNames[c.Type];
        EXPECT_DOUBLE_EQ(V.min, c.After.min);
        EXPECT_DOUBLE_EQ(V.max, c.After.max);
    }
}

TEST(NiceSteps, LeadingDigitsAndAngles)
{
    // Plain steps are a tenth of the span rounded up to 1, 2 or 5 times a power of ten: 37 gives
    // 3.7 and so 5, 11 gives 1.1 and so 2. Degrees use angle steps with limits of their own, such
    // as 15 up to a span of 200 and 30 from 201. Spans of zero or below give no step.
    const struct
    {
        bool Degrees;
        double Span;
        double Step;
    } cases[] = {
        {false, 37, 5},     {false, 100, 10},  {false, 10, 1},     {false, 0.37, 0.05},
        {false, 9.4, 1},    {false, 0.2, 0.02}, {false, 1.5e-7, 2e-8}, {false, 2e5, 2e4},
        {false, 11, 2},     {false, 0, 0},     {false, -5, 0},     {true, 90, 15},
        {true, 360, 30},    {true, 10, 1},     {true, 69, 5},      {true, 70, 15},
        {true, 200, 15},    {true, 201, 30},   {true, 720, 30},    {true, 1000, 100},
        {false, 360, 50},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NiceTickStep(c.Degrees, c.Span), c.Step) << c.Degrees << " " << c.Span;

    double step = -1, decade = -1;
    NiceStep_Decade(0, step, decade);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(decade, 1);
    // No division by ten here: 3700 is 3.7 * 1000, rounded up to 5 with decade 1000. An exact 10
    // comes back as 10 with decade 1, not as 1 with decade 10.
    NiceStep_Decade(3700, step, decade);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(decade, 1000);
    NiceStep_Decade(10, step, decade);
    EXPECT_EQ(step, 10);
    EXPECT_EQ(decade, 1);
    NiceStep_Decade(0.015, step, decade);
    EXPECT_EQ(step, 2);
    EXPECT_DOUBLE_EQ(decade, 0.01);
}

TEST(AxisScaleMap, PixelsRoundHalfToEvenAndClampToTheirSide)
{
    // Equal ranges make the position the same as the value, so the expected pixels show the
    // rounding alone.
    const TAxisScaleMap horiz(dat_lin, 0, {0, 100}, {0, 100}, 0, 0.1);
    const TAxisScaleMap vert(dat_log, 1, {10, 100}, {0, 200}, 0, 0.1);
    const std::vector<double> v = {2.5, 3.5, 1e9, -1e9, kNaN, 50};
    // Filled with -7, which is not an expected result, so an element that is never written shows
    // up.
    std::vector<int32_t> pix(v.size(), -7);
    horiz.ToPixels(v.data(), pix.data(), v.size(), -5);
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4. Positions too far out stop at 32000
    // on their own side, and NaN takes the substitute passed as the last argument, -5.
    EXPECT_EQ(pix, (std::vector<int32_t>{2, 4, 32000, -32000, -5, 50}));

    // On a vertical axis a value far above the range goes to the top side.
    const std::vector<double> lv = {1e300, 1e-300, 100, -1};
    std::vector<int32_t> lpix(lv.size(), -7);
    vert.ToPixels(lv.data(), lpix.data(), lv.size(), 200);
    // Direction 1 puts large values at small positions, so 1e300 is clamped to the negative side
    // and 1e-300 to the positive one. The -1 gives 200, which is both the start of this axis and
    // the substitute passed in.
    EXPECT_EQ(lpix[0], -32000);
    EXPECT_EQ(lpix[1], 32000);
    EXPECT_EQ(lpix[2], 0);
    EXPECT_EQ(lpix[3], 200);
    EXPECT_EQ(TAxisScaleMap::PosToPixel(std::numeric_limits<double>::infinity(), 9), 32000);
    EXPECT_EQ(TAxisScaleMap::PosToPixel(kNaN, 9), 9);

    // The array form gives exactly what one value at a time gives.
    for (const TScaleCase &c : kScaleCases) {
        const TAxisScaleMap map(c.Type, 1, c.V, kPixels, c.Centre, 0.1);
        EXPECT_TRUE(map.IsValid());
        std::vector<double> values, pos(64);
        // The factor runs from -8/48 to 55/48, so values beyond both ends are compared too,
        // including ones outside a log scale's domain.
        for (int i = 0; i < 64; ++i)
            values.push_back(c.V.min + (c.V.max - c.V.min) * (i - 8) / 48.0);
        map.ToPos(values.data(), pos.data(), values.size());
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(pos[i], map.ToPos(values[i])) << AxisTypeNames[c.Type];
    }
    // A log range may not begin at zero. In the next line both ends are finite, but their
    // difference exceeds the largest double, so the map has to reject it as well.
    EXPECT_FALSE(TAxisScaleMap(dat_log, 0, {0, 1}, kPixels, 0, 0.1).IsValid());
    EXPECT_FALSE(TAxisScaleMap(dat_lin, 0, {-1e308, 1e308}, kPixels, 0, 0.1).IsValid());
}

} // namespace
