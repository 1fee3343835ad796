/*
 * Checks the arithmetic that turns a data range into axis ends and grid steps, from interpolation
 * and unit spans up to complete rounding of linear, decade, ratio and octave axes. The rounding
 * tests build a TGraphRangeRec with RangeRec, let Calc_RoundedRange fill its rounded range RR and
 * its Step, and read both back. Logarithmic ranges also appear split in two, with the end far from
 * zero in the range and the near one in the gap. The later tests cover the fixed-decade,
 * grid-trimming and iso-grid helpers, whose results depend on which end of a range is held in
 * place.
 */
#include "MVLib/graph/XG_Ranging.h"

#include "MVLib/graph/XG_Utils_Procs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The tolerance is relative for expected values above 1 in magnitude and absolute below that, so
// an expected 0 can still be compared. With the default, 20000 may be off by 2e-5.
void ExpectRange(const TMinMaxRec &r, double min, double max, double tol = 1e-9)
{
    EXPECT_NEAR(r.min, min, tol * std::max(1.0, std::fabs(min)));
    EXPECT_NEAR(r.max, max, tol * std::max(1.0, std::fabs(max)));
}

TEST(Interpolation, LinearAndBilinear)
{
    // Arguments come as value, position, value, position and then the position wanted: 20 at 2 and
    // 10 at 1 give 15 at 1.5.
    EXPECT_DOUBLE_EQ(InterpolateLin(20, 2, 10, 1, 1.5), 15);
    EXPECT_DOUBLE_EQ(InterpolateLin(20, 2, 10, 1, 3), 30); // beyond: extrapolated
    // With equal positions there is no slope to follow, and the second value is returned. The
    // complex variant below returns its first value in that case.
    EXPECT_EQ(InterpolateLin(20, 1, 10, 1, 7), 10);
    const Complex c = InterpolateLin_Complex({0, 10}, 0, {4, 2}, 2, 1);
    EXPECT_DOUBLE_EQ(c.x, 2);
    EXPECT_DOUBLE_EQ(c.y, 6);
    EXPECT_EQ(InterpolateLin_Complex({1, 2}, 5, {4, 2}, 5, 9), (Complex{1, 2}));

    // a at (e, h), b at (e, g), c at (f, g), d at (f, h).
    const double a = 1, b = 2, cc = 3, d = 4, e = 10, f = 0, g = 100, h = 0;
    EXPECT_DOUBLE_EQ(InterpolateBilin(a, b, cc, d, e, f, g, h, 10, 0), a);
    EXPECT_DOUBLE_EQ(InterpolateBilin(a, b, cc, d, e, f, g, h, 10, 100), b);
    EXPECT_DOUBLE_EQ(InterpolateBilin(a, b, cc, d, e, f, g, h, 0, 100), cc);
    EXPECT_DOUBLE_EQ(InterpolateBilin(a, b, cc, d, e, f, g, h, 0, 0), d);
    // In the middle of the cell the four corners weigh the same: (1 + 2 + 3 + 4) / 4 = 2.5.
    EXPECT_DOUBLE_EQ(InterpolateBilin(a, b, cc, d, e, f, g, h, 5, 50), 2.5);
    // A flat cell interpolates along its other side only.
    EXPECT_DOUBLE_EQ(InterpolateBilin(a, b, cc, d, e, f, 7, 7, 5, 99), 2.5);
    // With e equal to f the edge from d to c is used: a quarter of the way from 4 to 3 is 3.75.
    // The edge from a to b would give 1.25.
    EXPECT_DOUBLE_EQ(InterpolateBilin(a, b, cc, d, 3, 3, g, h, 99, 25), 3.75);
    const Complex z = InterpolateBilin_Complex({1, -1}, {2, -2}, {3, -3}, {4, -4}, e, f, g, h,
                                               5, 50);
    EXPECT_DOUBLE_EQ(z.x, 2.5);
    EXPECT_DOUBLE_EQ(z.y, -2.5);
    const Complex flat = InterpolateBilin_Complex({1, -1}, {2, -2}, {3, -3}, {4, -4}, e, f, 7, 7,
                                                  5, 99);
    EXPECT_DOUBLE_EQ(flat.y, -2.5);
}

TEST(LogGap, JoinSplitAndInit)
{
    // On a positive axis the two max fields are joined, on a negative one the two min fields. A
    // gap of the wrong sign gives the zero range, while a linear range passes through even when
    // its ends are reversed.
    EXPECT_EQ(Join_RangeLogGap(dat_log, {0, 1000}, {0, 10}), (TMinMaxRec{10, 1000}));
    EXPECT_EQ(Join_RangeLogGap(dat_rne, {-1000, 0}, {-10, 0}), (TMinMaxRec{-1000, -10}));
    EXPECT_EQ(Join_RangeLogGap(dat_log, {0, 1000}, {0, -10}), cZeroMinMax);
    EXPECT_EQ(Join_RangeLogGap(dat_lin, {5, 1}, {0, 10}), (TMinMaxRec{5, 1}));

    TMinMaxRec range{0, 0}, gap{0, 0};
    // Splitting is the inverse of joining: the end of larger magnitude goes to the range and the
    // other to the gap, in max for positive types and in min for negative ones.
    Split_RangeLogGap(dat_oct, {20, 20000}, range, gap);
    EXPECT_EQ(range.max, 20000);
    EXPECT_EQ(gap.max, 20);
    Split_RangeLogGap(dat_one, {-20000, -20}, range, gap);
    EXPECT_EQ(range.min, -20000);
    EXPECT_EQ(gap.min, -20);
    Split_RangeLogGap(dat_Po4, {1, 2}, range, gap);
    EXPECT_EQ(range, (TMinMaxRec{1, 2}));

    // The gap is cleared before these calls because a gap that is already set is left alone, as
    // {1, 2} shows further down.
    gap = {0, 0};
    Init_LogGapFromRange({5, 50}, gap);
    EXPECT_EQ(gap.max, 5);
    gap = {0, 0};
    Init_LogGapFromRange({-50, -5}, gap);
    EXPECT_EQ(gap.min, -5);
    gap = {1, 2};
    Init_LogGapFromRange({5, 50}, gap);
    EXPECT_EQ(gap, (TMinMaxRec{1, 2}));
    // A range that crosses zero offers no end that could serve as a gap, so the gap stays zero.
    gap = {0, 0};
    Init_LogGapFromRange({-5, 50}, gap);
    EXPECT_EQ(gap, cZeroMinMax);
}

TEST(Widening, DegenerateAndIncreasedRanges)
{
    // A single nonzero value gets zero as one end and is rounded away from zero for the other, so
    // 3.4 gives 0 to 3.5. Zero itself has no such side and becomes -1 to 1.
    const struct
    {
        TMinMaxRec In, Out;
    } degenerate[] = {{{3.4, 3.4}, {0, 3.5}},
                      {{7.2, 7.2}, {0, 10}},
                      {{-3.4, -3.4}, {-3.5, 0}},
                      {{0, 0}, {-1, 1}}};
    for (const auto &c : degenerate) {
        TMinMaxRec r = c.In;
        Widen_DegenerateRange(r);
        EXPECT_DOUBLE_EQ(r.min, c.Out.min) << c.In.min;
        EXPECT_DOUBLE_EQ(r.max, c.Out.max) << c.In.min;
    }
    TMinMaxRec same{-1, 1};
    // The return value tells whether the range was changed; one that already has a width is
    // refused.
    EXPECT_FALSE(Widen_DegenerateRange(same));

    // A linear range grows by a twentieth of its width at each end: 10 * 0.05 = 0.5.
    TMinMaxRec r{0, 10}, gap{0, 0};
    EXPECT_TRUE(Increase_Range(dat_lin, r, gap));
    ExpectRange(r, -0.5, 10.5);

    // Growth factor for 20 to 20000: 1 + ln(1000) / ln(20) is about 3.306. The far end is
    // multiplied by it and the gap divided by it, so neither end can reach or cross zero. The
    // plain numbers 6.05 and 66118 below guard against an error shared by this formula and the
    // code.
    const double a = 1 + std::log(1000.0) / std::log(20.0);
    r = {0, 20000};
    gap = {0, 20};
    Increase_Range(dat_log, r, gap);
    EXPECT_NEAR(gap.max, 20 / a, 1e-9);
    EXPECT_NEAR(r.max, 20000 * a, 1e-6);
    EXPECT_NEAR(gap.max, 6.05, 0.01);
    EXPECT_NEAR(r.max, 66118, 1);

    // A negative log range widens the same way and stays negative.
    r = {-20000, 0};
    gap = {-20, 0};
    Increase_Range(dat_lon, r, gap);
    EXPECT_NEAR(r.min, -20000 * a, 1e-6);
    EXPECT_NEAR(gap.min, -20 / a, 1e-9);
    EXPECT_TRUE(MinMax_IsValid(Join_RangeLogGap(dat_lon, r, gap), dat_lon));
}

TEST(Spans, DecadesAndOctaves)
{
    EXPECT_DOUBLE_EQ(Get_RangeDecades(dat_log, {20, 20000}), 3);
    EXPECT_DOUBLE_EQ(Get_RangeDecades(dat_one, {-20000, -20}), 3);
    // Zero stands for "no span": it is returned for a linear type and for ends of different sign,
    // where no ratio exists.
    EXPECT_EQ(Get_RangeDecades(dat_lin, {20, 20000}), 0);
    EXPECT_EQ(Get_RangeDecades(dat_log, {-20, 20000}), 0);
    // 1000 / 125 = 8 = 2^3, hence three octaves.
    EXPECT_DOUBLE_EQ(Get_RangeOctaves(dat_oct, {125, 1000}), 3);
    EXPECT_DOUBLE_EQ(Get_RangeOctaves(dat_rne, {-1000, -125}), 3);
}

// Init_GraphRangeRec has to run first, since the assignments after it replace some of the values
// it sets. Fields not named here keep their initial values unless a test changes them.
TGraphRangeRec RangeRec(TAxisTypes t, TMinMaxRec R, TRoundingModeTypes mode = rmt_Auto)
{
    TGraphRangeRec r;
    Init_GraphRangeRec(r);
    r.AxisType = t;
    r.R = R;
    r.Step.RoundingMode = mode;
    return r;
}

TEST(RoundedRanges, LinearAutoManualAndExact)
{
    TGraphRangeRec r = RangeRec(dat_lin, {0.3, 9.7});
    Calc_RoundedRange(r);
    EXPECT_EQ(r.Step.Lin, 1);
    ExpectRange(r.RR, 0, 10);

    // Exact mode keeps both the ends and the step supplied.
    r = RangeRec(dat_lin, {0.3, 9.7}, rmt_Exact);
    r.Step.Lin = 2;
    Calc_RoundedRange(r);
    EXPECT_EQ(r.Step.Lin, 2);
    EXPECT_EQ(r.RR, (TMinMaxRec{0.3, 9.7}));

    // Manual mode keeps the step and moves the ends outward to its multiples: with step 4, 0.3
    // goes to 0 and 9.7 to 12.
    r = RangeRec(dat_lin, {0.3, 9.7}, rmt_Manual);
    r.Step.Lin = 4;
    Calc_RoundedRange(r);
    ExpectRange(r.RR, 0, 12);

    // Angles step by 5, 15 or 30 degrees; dates keep their ends.
    r = RangeRec(dat_lin, {-170, 175});
    r.DeciUnits.U = ut_Degree;
    Calc_RoundedRange(r);
    EXPECT_EQ(r.Step.Lin, 30);
    ExpectRange(r.RR, -180, 180);
    r = RangeRec(dat_Date, {43800.2, 43830.7});
    Calc_RoundedRange(r);
    EXPECT_EQ(r.RR, (TMinMaxRec{43800.2, 43830.7}));

    // An empty range gives a zero RR, and the step set beforehand must survive.
    r = RangeRec(dat_lin, {5, 5});
    r.Step.Lin = 3;
    Calc_RoundedRange(r);
    EXPECT_EQ(r.RR, cZeroMinMax);
    EXPECT_EQ(r.Step.Lin, 3);
}

TEST(RoundedRanges, LogarithmicDecadesRatiosAndBands)
{
    // In automatic mode the span selects the step: 3 decades give gsl_Dec01, 5 give gsl_Dec0125
    // and 9 give gsl_Dec10. Octave ends move to band values, and those outside the bands move
    // inward: with gsl_oct1, 5 becomes 8 and 40000 becomes 31500.
    const struct
    {
        TAxisTypes Type;
        TMinMaxRec R;
        TRoundingModeTypes Mode;
        TGraphStepLogTypes Step;
        TMinMaxRec RR;
        TGraphStepLogTypes ResultStep;
    } cases[] = {
        {dat_log, {20, 20000}, rmt_Auto, gsl_None, {20, 20000}, gsl_Dec01},
        {dat_log, {20, 2000000}, rmt_Auto, gsl_None, {10, 2000000}, gsl_Dec0125},
        {dat_log, {20, 2e10}, rmt_Auto, gsl_None, {10, 1e11}, gsl_Dec10},
        {dat_log, {23, 470}, rmt_Manual, gsl_None, {20, 500}, gsl_Dec01},
        {dat_lon, {-470, -23}, rmt_Auto, gsl_None, {-500, -20}, gsl_Dec01},
        {dat_oct, {20, 20000}, rmt_Auto, gsl_None, {20, 20000}, gsl_oct6},
        {dat_oct, {20, 20000}, rmt_Manual, gsl_oct1, {16, 31500}, gsl_oct1},
        {dat_oct, {22, 18000}, rmt_Manual, gsl_oct3, {20, 20000}, gsl_oct3},
        {dat_oct, {5, 40000}, rmt_Manual, gsl_oct1, {8, 31500}, gsl_oct1},
        {dat_one, {-20000, -20}, rmt_Manual, gsl_oct3, {-20000, -20}, gsl_oct3},
        {dat_one, {-18000, -22}, rmt_Manual, gsl_oct3, {-20000, -20}, gsl_oct3},
    };
    for (const auto &c : cases) {
        TGraphRangeRec r = RangeRec(c.Type, c.R, c.Mode);
        // The step goes in and out through the Set and Get helpers, which take the axis type as
        // well, so one table can serve both decade and octave types.
        Set_StepLogOct(c.Type, c.Step, r.Step);
        Calc_RoundedRange(r);
        SCOPED_TRACE(testing::Message() << AxisTypeNames[c.Type] << " " << c.R.min << ".."
                                        << c.R.max);
        ExpectRange(r.RR, c.RR.min, c.RR.max);
        EXPECT_EQ(Get_StepLogOct(c.Type, r.Step), c.ResultStep);
    }

    // Ratio axes round to powers of the step ratio. Two decades select ratio 2, so 3 drops to 2^1
    // and 300 rises to 2^9 = 512; the six decades further down select ratio 10.
    TGraphRangeRec ratio = RangeRec(dat_rat, {3, 300});
    Calc_RoundedRange(ratio);
    EXPECT_EQ(ratio.Step.Ratio, 2);
    ExpectRange(ratio.RR, 2, 512);
    ratio = RangeRec(dat_rat, {1000, 1e9});
    Calc_RoundedRange(ratio);
    EXPECT_EQ(ratio.Step.Ratio, 10);
    ExpectRange(ratio.RR, 1000, 1e9); // powers of the ratio stay where they are

    // Exact rounding keeps the range but still chooses a step.
    TGraphRangeRec exact = RangeRec(dat_log, {23, 470}, rmt_Exact);
    Calc_RoundedRange(exact);
    EXPECT_EQ(exact.RR, (TMinMaxRec{23, 470}));
    EXPECT_EQ(exact.Step.Log, gsl_Dec01);

    // A range of the wrong sign keeps its ends and takes the default span.
    TGraphRangeRec wrong = RangeRec(dat_log, {-5, 50});
    Calc_RoundedRange(wrong);
    EXPECT_EQ(wrong.RR, (TMinMaxRec{-5, 50}));
    EXPECT_EQ(wrong.Step.Log, gsl_Dec01);
    // Reversed ends count as invalid and yield the zero range, unlike the wrong sign above.
    TGraphRangeRec invalid = RangeRec(dat_log, {50, 5});
    Calc_RoundedRange(invalid);
    EXPECT_EQ(invalid.RR, cZeroMinMax);

    // Fixed decades choose the step from the decades given.
    TGraphRangeRec fixed = RangeRec(dat_log, {20, 20000});
    // Nine decades lead to gsl_Dec10 although the range itself spans three. With max_Full the
    // field is ignored and the three decades give gsl_Dec01.
    fixed.FixedDecades = 9;
    TMinMaxRec RR;
    TGraphStepRec step;
    Calc_RoundedRange_Log(fixed, max_Full_FixedDecades, RR, step);
    EXPECT_EQ(step.Log, gsl_Dec10);
    Calc_RoundedRange_Log(fixed, max_Full, RR, step);
    EXPECT_EQ(step.Log, gsl_Dec01);

    TMinMaxRec noStep{20, 2000};
    EXPECT_THROW(Round_LogRange(dat_log, gsl_None, noStep, 0), EMVSystem);
    // Written as try and catch so that the error code can be inspected; ADD_FAILURE reports a call
    // that returns without throwing.
    try {
        Round_LogRange(dat_rat, gsl_Dec01, noStep, 0);
        ADD_FAILURE();
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 29);
    }
}

TEST(RoundedRanges, EndRoundingRoutines)
{
    // Up and down follow the signed value, not the magnitude, so -0.37 goes up to -0.3. Rounding
    // down with gsl_Dec0125 or gsl_Dec10 moves a value already on a line to the next lower one, 2
    // to 1 or 10 to 1, while rounding up leaves it. Zero stays zero, and an octave step, which has
    // no decade lines, returns 0.
    const struct
    {
        TGraphStepLogTypes Step;
        bool Up;
        double x, Result;
    } decades[] = {
        {gsl_Dec0125, false, 1.0, 0.5}, {gsl_Dec0125, true, 1.0, 1},   {gsl_Dec01, false, 0.37, 0.3},
        {gsl_Dec01, true, 0.37, 0.4},   {gsl_Dec0125, false, 2, 1},    {gsl_Dec0125, true, 2, 2},
        {gsl_Dec10, false, 10, 1},      {gsl_Dec10, true, 10, 10},     {gsl_Dec10, true, 0.002, 0.01},
        {gsl_Dec01, true, -0.37, -0.3}, {gsl_Dec01, false, -0.37, -0.4}, {gsl_Dec01, true, 0, 0},
        {gsl_oct3, true, 5, 0},         {gsl_Dec0125, true, 7300, 10000},
    };
    for (const auto &c : decades)
        EXPECT_DOUBLE_EQ(Round_DecadeValue(c.Step, c.Up, c.x), c.Result)
            << c.Step << " " << c.Up << " " << c.x;

    EXPECT_DOUBLE_EQ(Round_RatioValue(false, 3, 2), 2);
    EXPECT_DOUBLE_EQ(Round_RatioValue(true, 300, 2), 512);
    EXPECT_DOUBLE_EQ(Round_RatioValue(false, -300, 2), -512);
    // A quotient of logarithms can land just below 3 for 1000, and a plain floor would then give
    // 100. Exact powers must stay put.
    EXPECT_DOUBLE_EQ(Round_RatioValue(false, 1000, 10), 1000);
    EXPECT_EQ(Round_RatioValue(true, 0, 10), 0);

    // 16 and 31.5 are neighbouring bands around 20. For negative values they swap roles, since
    // -31.5 is the lower one.
    EXPECT_DOUBLE_EQ(Round_BandValue(gsl_oct1, false, 20), 16);
    EXPECT_DOUBLE_EQ(Round_BandValue(gsl_oct1, true, 20), 31.5);
    EXPECT_DOUBLE_EQ(Round_BandValue(gsl_oct1, false, -20), -31.5);
    EXPECT_DOUBLE_EQ(Round_BandValue(gsl_oct1, true, 1e9), 31500);

    TMinMaxRec r{-3.7, 9.2};
    EXPECT_TRUE(Round_RangeToStep(r, 2));
    ExpectRange(r, -4, 10);
    // A zero step has no multiples to round to, so the call reports false.
    EXPECT_FALSE(Round_RangeToStep(r, 0));
    EXPECT_DOUBLE_EQ(Ceil_ToStep(83, 5), 85);
    EXPECT_EQ(Make_SymRange({-3, 7}), (TMinMaxRec{-7, 7}));
}

TEST(RoundedRanges, MaximizingModesOnLinearAxes)
{
    // FixeddB is the height kept below the top. For 10 to 83 with 50, the top rounds to 85 at step
    // 5 and the bottom is 85 - 50 = 35; exact mode gives 83 - 50 = 33. The max_Shift row shows a
    // mode that copies the range and leaves the step at its preset 99.
    const struct
    {
        TMaximizingTypes Mode;
        TMinMaxRec R;
        double FixeddB;
        TRoundingModeTypes Rounding;
        TMinMaxRec Result;
        double Step;
    } cases[] = {
        {max_Full_SymRange, {-3, 7}, 0, rmt_Auto, {-8, 8}, 2},
        {max_Full_SymRange, {-3, 7}, 0, rmt_Exact, {-7, 7}, 2},
        {max_Full_ZeroBased, {3, 7}, 0, rmt_Auto, {0, 7}, 1},
        {max_Full_ZeroBased, {3, 7.2}, 0, rmt_Auto, {0, 8}, 1},
        {max_Full_FixedLevel, {10, 83}, 50, rmt_Auto, {35, 85}, 5},
        {max_Full_FixedLevel, {10, 83}, 50, rmt_Exact, {33, 83}, 5},
        {max_Shift, {10, 83}, 50, rmt_Auto, {10, 83}, 99},
    };
    for (const auto &c : cases) {
        TGraphRangeRec r = RangeRec(dat_lin, c.R, c.Rounding);
        r.FixeddB = c.FixeddB;
        // Preset to values that no row expects as a range, so a result that was not written is
        // noticed.
        TMinMaxRec result{-1, -1};
        double step = 99;
        Calc_RoundedRange_LinFull(c.Mode, r, result, step);
        SCOPED_TRACE(testing::Message() << "mode " << c.Mode);
        ExpectRange(result, c.Result.min, c.Result.max);
        EXPECT_DOUBLE_EQ(step, c.Step);
    }
    // For an empty range the routine must leave its output as it was.
    TMinMaxRec untouched{-1, -1};
    double step = 99;
    Calc_RoundedRange_LinFull(max_Full_SymRange, RangeRec(dat_lin, {5, 5}), untouched, step);
    EXPECT_EQ(untouched, (TMinMaxRec{-1, -1}));
}

TEST(RangeHelpers, FixedDecadesAndGridTrim)
{
    TMinMaxRec r{20, 20000};
    // The end of larger magnitude stays and the other is recomputed from it: 20000 / 10^2 = 200.
    // On the negative axis that fixed end is min.
    EXPECT_TRUE(Apply_FixedDecades(dat_log, r, 2));
    ExpectRange(r, 200, 20000);
    r = {-20000, -20};
    EXPECT_TRUE(Apply_FixedDecades(dat_one, r, 1));
    ExpectRange(r, -20000, -2000);
    // Here r still holds negative ends, which do not fit dat_log.
    EXPECT_FALSE(Apply_FixedDecades(dat_log, r, 1));
    r = {1, 10};
    EXPECT_FALSE(Apply_FixedDecades(dat_lin, r, 1));
    EXPECT_FALSE(Apply_FixedDecades(dat_log, r, 0));

    // S is the range that must remain visible, G the grid range being cut and h the grid step.
    // About one spare step is left outside S, so 3.7 gives 2, but the upper end 10 is not pushed
    // outward. A grid range inside S is extended to S, and step 0 changes nothing.
    const struct
    {
        TMinMaxRec S, G;
        double h;
        TMinMaxRec Result;
    } trims[] = {
        {{3.7, 9.2}, {0, 10}, 1, {2, 10}},
        {{3.7, 9.2}, {4, 9}, 1, {3.7, 9.2}},
        {{0, 1}, {-5, 6}, 1, {-1, 2}},
        {{0, 1}, {-5, 6}, 0, {-5, 6}},
    };
    for (const auto &c : trims) {
        TMinMaxRec G = c.G;
        Trim_GridRange(c.S, G, c.h);
        ExpectRange(G, c.Result.min, c.Result.max);
    }
}

TEST(IsoGrid, RangesAndFactors)
{
    TIsoGridRec iso;
    iso.Mode = ism_min;
    iso.yLin_xLin = 1;
    EXPECT_TRUE(IsIsoGridSet(dat_lin, dat_lin, iso));
    // Factors are stored per pair of linear and logarithmic axes, so setting yLin_xLin does not
    // enable a grid with a logarithmic x axis.
    EXPECT_FALSE(IsIsoGridSet(dat_log, dat_lin, iso));
    const TWHRec size{400, 300};
    // Ten x units on 400 pixels are 0.025 per pixel, so 300 pixels of height hold 7.5 y units at
    // factor 1. ism_min counts them up from 2, ism_max down from 5, and ism_center puts them
    // around 3.5.
    ExpectRange(Calc_IsoRange(dat_lin, dat_lin, {0, 10}, iso, size, {2, 5}), 2, 9.5);
    iso.Mode = ism_max;
    ExpectRange(Calc_IsoRange(dat_lin, dat_lin, {0, 10}, iso, size, {2, 5}), -2.5, 5);
    iso.Mode = ism_center;
    ExpectRange(Calc_IsoRange(dat_lin, dat_lin, {0, 10}, iso, size, {2, 5}), -0.25, 7.25);
    iso.Mode = ism_off;
    EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 10}, iso, size, {2, 5}), cZeroMinMax);
    iso.Mode = ism_min;
    EXPECT_EQ(Calc_IsoRange(dat_lin, dat_lin, {0, 10}, iso, {0, 300}, {2, 5}), cZeroMinMax);

    // A log y axis over a linear x: one decade per 4 units at factor 1/4 ...
    iso.yLog_xLin = 0.25;
    ExpectRange(Calc_IsoRange(dat_lin, dat_log, {0, 4}, iso, {300, 300}, {10, 50}), 10, 100);
    iso.Mode = ism_max;
    ExpectRange(Calc_IsoRange(dat_lin, dat_lon, {0, 4}, iso, {300, 300}, {-500, -50}), -500,
                -50);
    iso.Mode = ism_min;
    ExpectRange(Calc_IsoRange(dat_lin, dat_lon, {0, 4}, iso, {300, 300}, {-500, -50}), -500,
                -50);
    iso.Mode = ism_center;
    // The centre of a logarithmic range is geometric, 100 for 10 to 1000. One decade around it
    // reaches half a decade each way, a factor of sqrt(10).
    ExpectRange(Calc_IsoRange(dat_lin, dat_log, {0, 4}, iso, {300, 300}, {10, 1000}),
                100 / std::sqrt(10.0), 100 * std::sqrt(10.0));
    ExpectRange(Calc_IsoRange(dat_lin, dat_lon, {0, 4}, iso, {300, 300}, {-1000, -10}),
                -100 * std::sqrt(10.0), -100 / std::sqrt(10.0));
    // ... and a factor so large that the range leaves the doubles gives none.
    iso.yLog_xLin = 1e300;
    EXPECT_EQ(Calc_IsoRange(dat_lin, dat_log, {0, 4}, iso, {300, 300}, {10, 1000}), cZeroMinMax);

    TIsoGridRec f;
    // This is the reverse calculation: 7.5 units on 300 pixels against 10 on 400 give factor 1.
    // For the logarithmic x axis below, 2 decades on 400 pixels against 3 units on 300 give 0.01 /
    // 0.005 = 2.
    Calc_IsoFactors(dat_lin, dat_lin, {0, 10}, f, size, {2, 9.5});
    EXPECT_DOUBLE_EQ(f.yLin_xLin, 1);
    Calc_IsoFactors(dat_log, dat_lin, {10, 1000}, f, size, {0, 3});
    EXPECT_DOUBLE_EQ(f.yLin_xLog, 2);
    // Neither an x range without width nor a height of 0 yields a usable scale, and the factor
    // must then read 1.
    Calc_IsoFactors(dat_lin, dat_lin, {5, 5}, f, size, {2, 9.5});
    EXPECT_DOUBLE_EQ(f.yLin_xLin, 1);
    Calc_IsoFactors(dat_lin, dat_lin, {0, 10}, f, {400, 0}, {2, 3});
    EXPECT_DOUBLE_EQ(f.yLin_xLin, 1);
}

} // namespace
