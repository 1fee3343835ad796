/*
 * Table-driven checks of two routines that choose and apply the way an axis follows new data.
 * Get_FullMaximizing maps an axis type and a view to a full-range mode, and Adjust_AutoRange
 * combines an old and a new range according to a mode. The new range is passed in and overwritten
 * with the result, so the tests hand over a copy and compare it with the expected ends. Ranges
 * that cannot be combined into finite ends must come back as they went in.
 */
#include "MVLib/graph/XG_RangeForm_Utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double cInf = std::numeric_limits<double>::infinity();
const double cNaN = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(FullMaximizing, FollowsTheViewOnLinearStepsAndFixesDecadesElsewhere)
{
    // The position in this table is cast to TBodeTypes below, so the rows must stay in the order
    // of the enumerator values.
    const TMaximizingTypes byView[10] = {
        max_Full_SymRange,   // btReal
        max_Full_ZeroBased,  // btAmpl
        max_Full,            // btMag
        max_Full_FixedLevel, // btLevel
        max_Full_SymRange,   // btImag
        max_Full_SymRange,   // btPhase
        max_Full_SymRange,   // btComplex
        max_Full_ZeroBased,  // btAmplPhase
        max_Full,            // btMagPhase
        max_Full_FixedLevel, // btLevelPhase
    };
    const TAxisTypes linearSteps[] = {dat_lin, dat_lig, dat_Po4, dat_Ro4,
                                      dat_lib, dat_liz, dat_Date};
    // For these types the view has no influence: the answer is max_Full_FixedDecades whichever of
    // the ten views is passed.
    const TAxisTypes otherSteps[] = {dat_log, dat_lon, dat_rat, dat_rne, dat_oct, dat_one};
    for (int b = 0; b < 10; ++b) {
        for (TAxisTypes t : linearSteps)
            EXPECT_EQ(Get_FullMaximizing(t, TBodeTypes(b)), byView[b])
                << "type " << t << ", view " << b;
        for (TAxisTypes t : otherSteps)
            EXPECT_EQ(Get_FullMaximizing(t, TBodeTypes(b)), max_Full_FixedDecades)
                << "type " << t << ", view " << b;
    }
}

TEST(AutoRange, ReshapesTheNewRangeByMode)
{
    struct Case
    {
        TMaximizingTypes Mode;
        TAxisTypes Type;
        TMinMaxRec Old;
        TMinMaxRec New;
        TMinMaxRec Result;
    };
    const TMinMaxRec o{0, 10}, n{4, 8};         // linear: old width 10, new width 4
    const TMinMaxRec lo{10, 100}, ln{20, 2000}; // logarithmic: ratios 10 and 100
    // Mirror image of the case above: the ratios are again 10 and 100, but min now has the larger
    // magnitude.
    const TMinMaxRec no{-100, -10}, nn{-2000, -20};
    // Shift modes keep the old width and take their position from the new range: max_Shift puts
    // width 10 around the new centre 6, giving 1 to 11. Range modes do the opposite: max_RangeSym
    // puts width 4 around the old centre 5, giving 3 to 7. On logarithmic types widths become
    // factors, so max_RangeMax divides the old maximum 100 by the new ratio 100 and gets 1.
    const Case cases[] = {
        // Linear-like types keep differences.
        {max_Full, dat_lin, o, n, n},
        {max_Full_SymRange, dat_lin, o, n, n},
        {max_Full_ZeroBased, dat_lin, o, n, n},
        {max_Full_FixedLevel, dat_lin, o, n, n},
        {max_Full_FixedDecades, dat_lin, o, n, n},
        {max_Min, dat_lin, o, n, {4, 10}},
        {max_Max, dat_lin, o, n, {0, 8}},
        {max_Shift, dat_lin, o, n, {1, 11}},
        {max_RangeSym, dat_lin, o, n, {3, 7}},
        {max_RangeMin, dat_lin, o, n, {0, 4}},
        {max_RangeMax, dat_lin, o, n, {6, 10}},
        {max_MinShift, dat_lin, o, n, {4, 14}},
        {max_MaxShift, dat_lin, o, n, {-2, 8}},
        {max_Shift, dat_lig, o, n, {1, 11}},
        {max_MaxShift, dat_Date, o, n, {-2, 8}},
        {max_RangeMin, dat_lin, {0, 10}, {8, 4}, {0, 4}}, // widths are absolute
        // Positive logarithmic types keep ratios and do not shift.
        {max_Full, dat_log, lo, ln, ln},
        {max_Full_FixedDecades, dat_log, lo, ln, ln},
        {max_Min, dat_log, lo, ln, {20, 100}},
        {max_Max, dat_log, lo, ln, {10, 2000}},
        {max_Shift, dat_log, lo, ln, ln},
        {max_RangeSym, dat_log, lo, ln, ln},
        {max_RangeMin, dat_log, lo, ln, {10, 1000}},
        {max_RangeMax, dat_log, lo, ln, {1, 100}},
        {max_MinShift, dat_log, lo, ln, {20, 200}},
        {max_MaxShift, dat_log, lo, ln, {200, 2000}},
        {max_RangeMin, dat_oct, lo, ln, {10, 1000}},
        {max_Shift, dat_rat, lo, ln, ln},
        // Negative ones: both ends negative, the result ordered again.
        {max_RangeMin, dat_lon, no, nn, {-100, -1}},
        {max_RangeMax, dat_lon, no, nn, {-1000, -10}},
        {max_MinShift, dat_rne, no, nn, {-2000, -200}},
        {max_MaxShift, dat_one, no, nn, {-200, -20}},
        {max_Shift, dat_lon, no, nn, nn},
        {max_Min, dat_lon, no, nn, {-2000, -10}},
    };
    for (const Case &c : cases) {
        TMinMaxRec R = c.New;
        Adjust_AutoRange(c.Mode, c.Type, c.Old, R);
        EXPECT_DOUBLE_EQ(R.min, c.Result.min) << "mode " << c.Mode << ", type " << c.Type;
        EXPECT_DOUBLE_EQ(R.max, c.Result.max) << "mode " << c.Mode << ", type " << c.Type;
    }
}

TEST(AutoRange, ResultsThatAreNotFiniteKeepTheNewRange)
{
    struct Case
    {
        const char *Name;
        TMaximizingTypes Mode;
        TAxisTypes Type;
        TMinMaxRec Old;
        TMinMaxRec New;
    };
    // Zero ends make a ratio infinite or undefined, as in 2000 / 0 or 0 / 0. The last row fails
    // without any zero: its width would be 2e308, which is beyond the largest double.
    const Case cases[] = {
        {"new minimum 0 under a ratio", max_RangeMin, dat_log, {10, 100}, {0, 2000}},
        {"new maximum 0 under a ratio", max_RangeMax, dat_lon, {-100, -10}, {-2000, 0}},
        {"old minimum 0 under a ratio", max_MinShift, dat_log, {0, 100}, {20, 2000}},
        {"old ends both 0", max_MaxShift, dat_log, {0, 0}, {20, 2000}},
        {"old ends both 0, ratio of new", max_RangeMin, dat_oct, {0, 0}, {0, 2000}},
        {"infinite old end", max_Min, dat_lin, {0, cInf}, {4, 8}},
        {"undefined old end", max_Shift, dat_lin, {cNaN, 10}, {4, 8}},
        {"widths that overflow", max_RangeMax, dat_lin, {-1e308, 1e308}, {-1e308, 1e308}},
    };
    for (const Case &c : cases) {
        TMinMaxRec R = c.New;
        Adjust_AutoRange(c.Mode, c.Type, c.Old, R);
        // Compared exactly, because a fallback has to return the input ends themselves and not
        // recomputed ones.
        EXPECT_EQ(R, c.New) << c.Name;
    }
}
