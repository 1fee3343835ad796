/*
 * Checks the grids of a graph's axes by letting a recorder stand in for the drawing surface and
 * comparing the calls it collects. A test builds a range record, turns it into a placement and has
 * Calc_AxisGrid walk the scale, after which the recorder holds the values, pixels, levels and
 * decimals of the lines. Polar spokes and angle labels take a separate path through
 * Calc_PolarAngleGrid, with the disc set on the recorder beforehand. The last group starts the
 * same walks from axis objects wired to the recorder. Recorded calls pile up until Clear, so a
 * count covers everything drawn since then.
 */
#include "MVLib/graph/XG_Graph_Axis_Grid.h"

#include "MVLib/K_Format.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include "../../support/GridRecorder.h"

#include <QDate>
#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace axislink;

namespace {

constexpr TGraphGridLevelTypes M = glt_Main, S1 = glt_Sub1, S2 = glt_Sub2;

// A record on a plot from (10, 20) to (110, 120), a right ordinate from 0 to
// 200 and a polar disc of radius 102 around (200, 150), whose radial span
// starts at 2: 100 pixels on either axis, 200 on the right one.
TGraphRangeRec Rec(TAxisTypes aType, const TMinMaxRec &R)
{
    TGraphRangeRec RE;
    Init_GraphRangeRec(RE);
    RE.AxisType = aType;
    RE.R = R;
    // The rounded range equals the shown one, so a grid starts and ends exactly on the plot's
    // edges. A test that needs them to differ overwrites RR afterwards.
    RE.RR = R;
    RE.GR = {10, 20, 110, 120};
    RE.GRR = {0, 0, 300, 200};
    RE.NLR = {0, 0, 300, 140};
    RE.Pol.Set_P({200, 150});
    RE.Pol.R0() = 102;
    RE.Spacer = 10;
    return RE;
}

TGraphRangeRec LinRec(const TMinMaxRec &R, double h)
{
    TGraphRangeRec RE = Rec(dat_lin, R);
    RE.Step.Lin = h;
    return RE;
}

using TPlaceFn = std::function<TGridPlacement(TGridRecorder &, const TGraphRangeRec &)>;

// One way of laying a scale onto pixels, with the numbers to predict the result: a value v of a
// 0..10 range belongs at Origin + PerUnit * v. On the vertical axis 10 gives 120 - 10 * 10 = 20,
// the top of the plot. Tests with other ranges use PerUnit * 10 as the signed length of the whole
// span.
struct TPlacementCase
{
    const char *Name;
    TPlaceFn Place;
    TGridSinks Sink;
    int32_t Origin;  // pixel of the range's start
    int32_t PerUnit; // pixels per unit of a 0..10 range
};

// The order is fixed, because tests pick single entries by index: 0 is the x axis, 1 the vertical
// axis, 2 the right axis and 3 the polar side.
const std::vector<TPlacementCase> &Placements()
{
    static const std::vector<TPlacementCase> cases = {
        {"x axis", [](TGridRecorder &G, const TGraphRangeRec &RE) { return Place_XAxis(G, RE); },
         gsn_Horiz, 10, 10},
        {"vertical axis",
         [](TGridRecorder &G, const TGraphRangeRec &RE) { return Place_VertLeft(G, RE); },
         gsn_VertLeft, 120, -10},
        {"right axis",
         [](TGridRecorder &G, const TGraphRangeRec &RE) {
             // The right axis is measured on GRR, not GR: its 200 pixels run upwards from 200 to
             // 0, which makes 20 pixels per unit.
             return Place_Right(G, RE, gro_Detached_Top);
         },
         gsn_Right, 200, -20},
        {"polar side",
         [](TGridRecorder &G, const TGraphRangeRec &RE) {
             // The values 7 and 9 and the role are markers, chosen to differ from each other so
             // that PlacementsPassTheirOwnArguments can find them again in the recorded calls.
             return Place_PolarSide(G, RE, 7, 9, gar_zRAxis);
         },
         gsn_Polar, 2, 10},
    };
    return cases;
}

// Builds the placement and walks the scale with one and the same record, so both agree on range
// and type. The record is a copy, which keeps the caller's own untouched and lets one record serve
// several placements. aError is handed through without being reset, so the caller must start it at
// false.
void Walk(TGridRecorder &G, TGridScaleKinds aKind, TGraphRangeRec RE, const TPlaceFn &aPlace,
          bool &aError)
{
    const TGridPlacement P = aPlace(G, RE);
    Calc_AxisGrid(aKind, RE, P, G, aError);
}

void RunX(TGridRecorder &G, TGridScaleKinds aKind, const TGraphRangeRec &RE, bool &aError)
{
    Walk(G, aKind, RE, Placements()[0].Place, aError);
}

// Gives midnight at the start of the day. Date grids are compared for exact equality, so expected
// and drawn dates must come from the same conversion.
TDateTime Date(int y, int m, int d)
{
    return DateTime_FromQt(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

// ---------------------------------------------------------------------------
// Scales on every placement

TEST(AxisGrid, LinearGridOnEveryPlacement)
{
    for (const TPlacementCase &c : Placements()) {
        SCOPED_TRACE(c.Name);
        TGridRecorder G;
        bool error = false;
        Walk(G, gsk_Lin, LinRec({0, 10}, 1), c.Place, error);
        EXPECT_FALSE(error);
        ASSERT_EQ(G.Calls.size(), 11u);
        for (int32_t v = 0; v <= 10; ++v) {
            const TGridCall &call = G.Calls[std::size_t(v)];
            EXPECT_EQ(call.Sink, c.Sink);
            EXPECT_DOUBLE_EQ(call.V, v);
            EXPECT_EQ(call.Pixel, c.Origin + c.PerUnit * v);
            // Levels follow the step multiple: with a step of 1 the even values are main lines and
            // the odd ones first sub lines.
            EXPECT_EQ(call.Level, v % 2 == 0 ? M : S1) << v;
            EXPECT_TRUE(call.DoLegend);
        }
    }
}

TEST(AxisGrid, PlacementsPassTheirOwnArguments)
{
    TGridRecorder G;
    bool error = false;
    Walk(G, gsk_Lin, LinRec({0, 10}, 1), Placements()[2].Place, error);
    ASSERT_FALSE(G.Calls.empty());
    EXPECT_EQ(G.Calls[0].RightOrdi, gro_Detached_Top);

    G.Clear();
    // A refused circle is still recorded and does not end the walk, hence 11 calls below; it
    // merely fails to advance the index. The call for 3 carries index 3, and so does the call for
    // 4 after it.
    G.PlacesCircle = [](double v) { return v != 3; };
    Walk(G, gsk_Lin, LinRec({0, 10}, 1), Placements()[3].Place, error);
    ASSERT_EQ(G.Calls.size(), 11u);
    for (const TGridCall &call : G.Calls) {
        EXPECT_EQ(call.YL1, 7);
        EXPECT_EQ(call.YL2, 9);
        EXPECT_EQ(call.Role, gar_zRAxis);
        EXPECT_EQ(call.Pol.R0(), 102);
    }
    // Circles placed so far: the sink refused the one at 3.
    const std::vector<int32_t> index = {0, 1, 2, 3, 3, 4, 5, 6, 7, 8, 9};
    for (std::size_t i = 0; i < index.size(); ++i)
        EXPECT_EQ(G.Calls[i].Index, index[i]) << i;
}

TEST(AxisGrid, LinearLevelsAreTwoSided)
{
    // 0.5 + 8 x 0.01 halved by the step pair reads 28.999999999999996.
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Lin, LinRec({0.5, 0.6}, 0.01), error);
    ASSERT_EQ(G.Calls.size(), 11u);
    EXPECT_NEAR(G.Calls[8].V, 0.58, 1e-12);
    // The start 0.5 is 50 steps of 0.01, an even multiple, so the parity of the index equals the
    // parity of the step multiple. At 0.58, step 58, plain truncation of the quotient just below
    // 29 would give 28 and lose the main line; the level test has to accept a deviation on either
    // side of the whole number.
    for (std::size_t i = 0; i < G.Calls.size(); ++i)
        EXPECT_EQ(G.Calls[i].Level, i % 2 == 0 ? M : S1) << G.Calls[i].V;
}

TEST(AxisGrid, FourthPowerLinesSitOnTheWarpedScale)
{
    TGraphRangeRec RE = LinRec({0, 2}, 1);
    // Only the axis type changes. The walk stays linear and still yields 0, 1 and 2, while the
    // type bends the positions: 1 lies 6.25 of 100 pixels in, and 16.25 rounds to 16.
    RE.AxisType = dat_Po4;
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Lin, RE, error);
    EXPECT_EQ(G.Values(), (std::vector<double>{0, 1, 2}));
    // (1/2)^4 of the way along
    EXPECT_EQ(G.Pixels(), (std::vector<int32_t>{10, 16, 110}));
}

TEST(AxisGrid, LinLogDrawsOnlyValuesInsideTheShownRange)
{
    // The rounded range reaches a step beyond each end and the linear walk
    // keeps -95 and 95, which round onto the span's edges.
    TGraphRangeRec RE = LinRec({-94.9, 94.9}, 5);
    RE.AxisType = dat_lig;
    // RR is wider than R by a tenth at both ends. Lines are generated from the rounded range but
    // may be drawn only inside the shown one, so -95 and 95 have to drop out.
    RE.RR = {-95, 95};
    for (const TPlacementCase &c : Placements()) {
        SCOPED_TRACE(c.Name);
        TGridRecorder G;
        bool error = false;
        Walk(G, gsk_Lig, RE, c.Place, error);
        // The multiples of 5 from -90 to 90 make 37 lines. The first one recorded is 0, so the
        // calls do not simply run from the low end to the high end.
        ASSERT_EQ(G.Calls.size(), 37u);
        EXPECT_DOUBLE_EQ(G.Calls.front().V, 0);
        for (const TGridCall &call : G.Calls)
            EXPECT_LE(std::fabs(call.V), 90);
        const TArSinhPairRec a = Get_ArSinhPair(RE.R, 0);
        // Recomputes the expected position independently of the walk. The quotient u runs from -1
        // to 1 over the range, and half a span is PerUnit * 5; on the x axis 0 has u = 0 and
        // belongs at 10 + 50 = 60.
        const auto at = [&](double v) {
            const double u = std::asinh(v * a.Scale) / std::asinh(94.9 * a.Scale);
            return c.Origin + c.PerUnit * 5 * (1 + u);
        };
        for (const TGridCall &call : G.Calls) {
            // The recorded pixel is a rounded number, so it may lie up to half a pixel from the
            // exact position; the extra 1e-9 absorbs floating point noise at a tie.
            EXPECT_NEAR(call.Pixel, at(call.V), 0.5 + 1e-9) << call.V;
            EXPECT_EQ(call.Level, IsOddStepMultiple(call.V, 5) ? S1 : M);
        }
    }
}

TEST(AxisGrid, LinLogAroundItsShift)
{
    TGraphRangeRec RE = LinRec({0, 100}, 10);
    RE.AxisType = dat_lig;
    RE.LigShift = 50;
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Lig, RE, error);
    ASSERT_EQ(G.Calls.size(), 11u);
    // The shift sits in the middle; lines crowd away from it.
    EXPECT_EQ(G.Calls[5].V, 50);
    EXPECT_EQ(G.Calls[5].Pixel, 60);
    EXPECT_EQ(G.Calls[0].Pixel, 10);
    EXPECT_EQ(G.Calls[10].Pixel, 110);
    // The scale is steepest at the shift, so the step from 50 to 60 must cover more pixels than
    // the equally large step from 90 to 100.
    EXPECT_GT(G.Calls[6].Pixel - G.Calls[5].Pixel, G.Calls[10].Pixel - G.Calls[9].Pixel);
}

TEST(AxisGrid, RatioLevelsMakeTheEvenPowersMainLines)
{
    for (const TPlacementCase &c : Placements()) {
        SCOPED_TRACE(c.Name);
        TGraphRangeRec RE = Rec(dat_rat, {1, 16});
        // The powers of two from 1 to 16 have the exponents 0 to 4. Even exponents give main lines
        // (1, 4, 16), odd ones sub lines (2, 8).
        RE.Step.Ratio = 2;
        TGridRecorder G;
        bool error = false;
        Walk(G, gsk_Ratio, RE, c.Place, error);
        EXPECT_EQ(G.Values(), (std::vector<double>{1, 2, 4, 8, 16}));
        EXPECT_EQ(G.Levels(), (std::vector<TGraphGridLevelTypes>{M, S1, M, S1, M}));
        EXPECT_EQ(G.Numbered(), std::vector<bool>(5, true));
        // Equal ratios are equally far apart: four doublings share the span, a quarter for each.
        // The product is formed before the division, so the x axis gets 10, 35, 60, 85 and 110
        // without a rounding loss.
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(G.Calls[std::size_t(i)].Pixel, c.Origin + c.PerUnit * 10 * i / 4);
    }
}

TEST(AxisGrid, NegativeRatioScaleRunsFromItsSmallestMagnitude)
{
    TGraphRangeRec RE = Rec(dat_rne, {-16, -1});
    RE.Step.Ratio = 2;
    TGridRecorder G;
    bool error = false;
    Walk(G, gsk_Ratio, RE, Placements()[1].Place, error);
    // The calls come in order of growing magnitude, against the direction of the range. With -1 at
    // pixel 20 and 25 pixels for a doubling, -4 is two doublings away and lands on 70.
    EXPECT_EQ(G.Values(), (std::vector<double>{-1, -2, -4, -8, -16}));
    EXPECT_EQ(G.Levels(), (std::vector<TGraphGridLevelTypes>{M, S1, M, S1, M}));
    // -1 at the top, -16 at the bottom
    EXPECT_EQ(G.Pixels(), (std::vector<int32_t>{20, 45, 70, 95, 120}));
}

// The expected outcome for one line of a decade grid. Number tells whether the line carries a
// legend, Decimals how many places are passed along with it.
struct TDecadeLine
{
    double V;
    int32_t Pixel;
    TGraphGridLevelTypes Level;
    bool Number;
    int32_t Decimals;
};

TEST(AxisGrid, DecadeGridLevelsNumbersAndDecimals)
{
    TGraphRangeRec RE = Rec(dat_log, {10, 1000});
    RE.Step.Log = gsl_Dec01;
    // The 7 must not appear in the calls checked below. For this range the decimals follow the
    // kind of line instead: 0 on decades, 1 on the numbered 2 and 5, 2 on the other whole
    // multiples and 3 on the halves.
    RE.DeciUnits.D = 7;
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Log, RE, error);
    EXPECT_FALSE(error);
    // Two decades over 100 pixels; label mode 4 numbers 1, 2 and 5.
    const std::vector<TDecadeLine> first = {
        {10, 10, M, true, 0},   {15, 19, S2, false, 3}, {20, 25, S1, true, 1},
        {25, 30, S2, false, 3}, {30, 34, S1, false, 2}, {35, 37, S2, false, 3},
        {40, 40, S1, false, 2}, {45, 43, S2, false, 3}, {50, 45, S1, true, 1},
        {60, 49, S1, false, 2}, {70, 52, S1, false, 2}, {80, 55, S1, false, 2},
        {90, 58, S1, false, 2}, {100, 60, M, true, 0},  {150, 69, S2, false, 3},
    };
    // A decade contributes 13 lines: the multiples 1 to 9 and the halves 1.5, 2.5, 3.5 and 4.5.
    // Two decades and the closing 1000 make 27.
    ASSERT_EQ(G.Calls.size(), 27u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        const TGridCall &c = G.Calls[i];
        EXPECT_NEAR(c.V, first[i].V, 1e-9) << i;
        // A decade takes 50 pixels, so 20 lies at 10 + 50 * log10(2) = 25.05, which rounds to 25.
        EXPECT_EQ(c.Pixel, first[i].Pixel) << c.V;
        EXPECT_EQ(c.Level, first[i].Level) << c.V;
        EXPECT_EQ(c.DoLegend, first[i].Number) << c.V;
        EXPECT_EQ(c.Decimals, first[i].Decimals) << c.V;
    }
    EXPECT_NEAR(G.Calls.back().V, 1000, 1e-9);
    EXPECT_EQ(G.Calls.back().Pixel, 110);
}

TEST(AxisGrid, DecadeGridOfASmallRangeIsScaledBackAndKeepsItsDecimals)
{
    TGraphRangeRec RE = Rec(dat_log, {0.01, 1});
    RE.Step.Log = gsl_Dec10;
    // Unlike in the grid from 10 to 1000, the record's own number of decimals has to survive for a
    // range that starts below 1, because 0.01 could not be written with the 0 decimals a decade
    // gets there.
    RE.DeciUnits.D = 4;
    TGridRecorder G;
    bool error = false;
    Walk(G, gsk_Log, RE, Placements()[1].Place, error);
    ASSERT_EQ(G.Calls.size(), 3u);
    // The values must come back in the units of the range: 0.01, 0.1 and 1, not multiples of them
    // by some power of ten.
    EXPECT_NEAR(G.Calls[0].V, 0.01, 1e-15);
    EXPECT_NEAR(G.Calls[1].V, 0.1, 1e-15);
    EXPECT_NEAR(G.Calls[2].V, 1, 1e-15);
    // Two decades on 100 vertical pixels are 50 apart, counted upwards from 120.
    EXPECT_EQ(G.Pixels(), (std::vector<int32_t>{120, 70, 20}));
    for (const TGridCall &c : G.Calls)
        EXPECT_EQ(c.Decimals, 4);
}

TEST(AxisGrid, DecadeLabelModesThinTheGridOnShortSpans)
{
    // Spacer is the only input that varies, Lines counts all lines and Numbers those with a
    // legend. The span is 100 pixels for two decades, so the limits are multiples of 2 * Spacer. A
    // case falls through to the next wider limit when its span is not short enough: with 15 the
    // span passes 3 x 2 x 15 = 90 but not 120.
    struct
    {
        int32_t Spacer;
        std::size_t Lines;
        std::size_t Numbers;
    } cases[] = {
        {40, 3, 3},  // 100 < 3 x 2 x 40: decades only
        {15, 7, 3},  // 100 < 4 x 2 x 15: decades, 2 and 5
        {10, 27, 3}, // 100 < 6 x 2 x 10: every line, numbered decades
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Spacer);
        TGraphRangeRec RE = Rec(dat_log, {10, 1000});
        RE.Step.Log = gsl_Dec01;
        // Turns the thinning on. DecadeGridLevelsNumbersAndDecimals uses the same range, step and
        // spacer of 10 without setting it, and there 2 and 5 are numbered as well.
        RE.LogDyn = true;
        RE.Spacer = c.Spacer;
        TGridRecorder G;
        bool error = false;
        RunX(G, gsk_Log, RE, error);
        EXPECT_EQ(G.Calls.size(), c.Lines);
        const std::vector<bool> n = G.Numbered();
        EXPECT_EQ(std::size_t(std::count(n.begin(), n.end(), true)), c.Numbers);
    }
}

TEST(AxisGrid, NegativeDecadesOnAVerticalAxis)
{
    TGraphRangeRec RE = Rec(dat_lon, {-1000, -10});
    RE.Step.Log = gsl_Dec10;
    TGridRecorder G;
    bool error = false;
    Walk(G, gsk_Log, RE, Placements()[1].Place, error);
    // As on the negative ratio scale, the smallest magnitude comes first; -10 sits at the top and
    // -1000, the start of the range, at the bottom.
    EXPECT_EQ(G.Values(), (std::vector<double>{-10, -100, -1000}));
    EXPECT_EQ(G.Pixels(), (std::vector<int32_t>{20, 70, 120}));
}

TEST(AxisGrid, DecadesOnEveryPlacement)
{
    for (const TPlacementCase &c : Placements()) {
        SCOPED_TRACE(c.Name);
        TGraphRangeRec RE = Rec(dat_log, {1, 100});
        RE.Step.Log = gsl_Dec0125;
        TGridRecorder G;
        bool error = false;
        Walk(G, gsk_Log, RE, c.Place, error);
        // The lines are 1, 2, 5, 10, 20, 50 and 100, so index 3 is the middle decade, halfway
        // along the span, and index 1 is the sub line at 2.
        ASSERT_EQ(G.Calls.size(), 7u);
        EXPECT_NEAR(G.Calls[3].V, 10, 1e-12);
        EXPECT_EQ(G.Calls[3].Pixel, c.Origin + c.PerUnit * 5);
        EXPECT_EQ(G.Calls[3].Level, M);
        EXPECT_EQ(G.Calls[1].Level, S1);
        for (const TGridCall &call : G.Calls)
            EXPECT_EQ(call.Sink, c.Sink);
    }
}

TEST(AxisGrid, ThirdOctaveBandsAcrossTheAudioRangeAreNumberedMainLines)
{
    TGraphRangeRec RE = Rec(dat_oct, {20, 20000});
    RE.Step.Oct = gsl_oct3;
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Oct, RE, error);
    // Three decades with ten bands in each, plus the closing 20000, make 31 lines.
    ASSERT_EQ(G.Calls.size(), 31u);
    // These are the rounded standard centres such as 31.5 and 63, not computed powers, so they can
    // be compared almost exactly.
    const std::vector<double> some = {20, 25, 31.5, 40, 50, 63, 80, 100};
    for (std::size_t i = 0; i < some.size(); ++i)
        EXPECT_DOUBLE_EQ(G.Calls[i].V, some[i]);
    EXPECT_DOUBLE_EQ(G.Calls[30].V, 20000);
    EXPECT_EQ(G.Calls[0].Pixel, 10);
    // One decade of three covers a third of 100 pixels: 10 + 33.3 rounds to 43.
    EXPECT_EQ(G.Calls[10].Pixel, 43); // 200 Hz, a decade on
    EXPECT_EQ(G.Calls[30].Pixel, 110);
    for (const TGridCall &c : G.Calls) {
        EXPECT_EQ(c.Level, M) << c.V;
        EXPECT_TRUE(c.DoLegend) << c.V;
        EXPECT_EQ(c.Decimals, 1);
    }
    // The lines carry their own legend here, so separate number calls would print the labels
    // twice.
    EXPECT_TRUE(G.Numbers.empty());
}

TEST(AxisGrid, BandsWithoutAWholeOctaveAreNumberedOneByOne)
{
    TGraphRangeRec RE = Rec(dat_oct, {25000, 40000});
    RE.Step.Oct = gsl_oct3;
    // Engineering notation shortens the texts: 25000 is written as 25k.
    RE.IsEng = true;
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Oct, RE, error);
    EXPECT_EQ(G.Values(), (std::vector<double>{25000, 31500, 40000}));
    EXPECT_EQ(G.Levels(), std::vector<TGraphGridLevelTypes>(3, S1));
    // Without a main line in view the lines carry no legend at all. The labels have to arrive as
    // separate number calls instead, one for each line and in the same order.
    EXPECT_EQ(G.Numbered(), std::vector<bool>(3, false));
    ASSERT_EQ(G.Numbers.size(), 3u);
    const std::vector<QString> texts = {"25k", "31.5k", "40k"};
    for (std::size_t i = 0; i < 3; ++i) {
        const TNumLegendCall &n = G.Numbers[i];
        EXPECT_EQ(n.X, G.Calls[i].Pixel);
        // The text's height is 140, the lower edge of NLR, and not 120, the lower edge of the
        // plot; across, it uses the pixel of its line.
        EXPECT_EQ(n.Y, 140);
        EXPECT_EQ(n.Align, 0);
        EXPECT_EQ(n.Role, gar_xAxis);
        EXPECT_EQ(n.Level, S1);
        EXPECT_FALSE(n.IsInside);
        EXPECT_EQ(n.Text, texts[i]);
    }
}

TEST(AxisGrid, NegativeBandsCarryNegatedCentres)
{
    TGraphRangeRec RE = Rec(dat_one, {-1000, -100});
    RE.Step.Oct = gsl_oct1;
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Oct, RE, error);
    // The walk starts at 63 Hz, below the range, which is off the span.
    EXPECT_EQ(G.Values(), (std::vector<double>{-125, -250, -500, -1000}));
    EXPECT_EQ(G.Levels(), std::vector<TGraphGridLevelTypes>(4, M));
    // -1000 on the left, -100 on the right
    EXPECT_EQ(G.Pixels(), (std::vector<int32_t>{100, 70, 40, 10}));
}

TEST(AxisGrid, BandsBelowOneHertzSitAtTheirOwnFrequencies)
{
    // A range starting below 1 is scaled by a decade for its numbers; the
    // band centres are not.
    TGraphRangeRec RE = Rec(dat_oct, {0.5, 100});
    RE.Step.Oct = gsl_oct1;
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Oct, RE, error);
    EXPECT_EQ(G.Values(), (std::vector<double>{8, 16, 31.5, 63}));
    // From 0.5 to 100 is a factor of 200. The band at 8 is a factor of 16 above the start,
    // log10(16) / log10(200) = 0.523 of the way, which gives pixel 62. Scaling the centre along
    // with the range would shift it by a whole decade.
    EXPECT_EQ(G.Pixels(), (std::vector<int32_t>{62, 75, 88, 101}));
}

TEST(AxisGrid, DateGridOfTwoYears)
{
    TGridRecorder G;
    bool error = false;
    RunX(G, gsk_Date, Rec(dat_Date, {Date(2020, 1, 1), Date(2021, 12, 31)}), error);
    // Two years give one line per month. The last day shown is 31 December 2021, so the next
    // January is no longer part of the grid.
    ASSERT_EQ(G.Calls.size(), 24u);
    for (int32_t i = 0; i < 24; ++i) {
        const TGridCall &c = G.Calls[std::size_t(i)];
        // The index counts months from January 2020: i = 14 means 2020 + 1 and month 2 + 1, so
        // March 2021. January lines are main lines.
        EXPECT_EQ(c.V, Date(2020 + i / 12, i % 12 + 1, 1));
        EXPECT_EQ(c.Level, i % 12 == 0 ? M : S1);
        EXPECT_TRUE(c.DoLegend);
    }
    EXPECT_EQ(G.Calls[0].Pixel, 10);
    // January 2021 is 366 of 730 days into the range because 2020 is a leap year: 10 + 50.1 rounds
    // to 60.
    EXPECT_EQ(G.Calls[12].Pixel, 60);
}

TEST(AxisGrid, DaysOfAMonthAreSecondLevelLines)
{
    TGridRecorder G;
    bool error = false;
    Walk(G, gsk_Date, Rec(dat_Date, {Date(2021, 3, 1), Date(2021, 3, 31)}), Placements()[1].Place,
         error);
    ASSERT_EQ(G.Calls.size(), 31u);
    // The first of the month keeps the level of a month line, while the following day drops to the
    // second sub level.
    EXPECT_EQ(G.Calls[0].Level, S1);
    EXPECT_EQ(G.Calls[0].Pixel, 120);
    EXPECT_EQ(G.Calls[1].Level, S2);
    EXPECT_EQ(G.Calls[30].Pixel, 20);
}

// ---------------------------------------------------------------------------
// Limits and failures

TEST(AxisGrid, AWalkStopsAt210ValuesWithAGridError)
{
    for (const TPlacementCase &c : Placements()) {
        SCOPED_TRACE(c.Name);
        TGridRecorder G;
        bool error = false;
        // A step of 1 would give 1001 lines. The walk hands over 210 of them and then reports the
        // error, so the lines drawn so far remain.
        Walk(G, gsk_Lin, LinRec({0, 1000}, 1), c.Place, error);
        EXPECT_EQ(G.Calls.size(), 210u);
        EXPECT_TRUE(error);
    }
    TGridRecorder G;
    bool error = false;
    // The limit holds for one walk and is not carried over: a new walk with 11 lines ends without
    // an error.
    RunX(G, gsk_Lin, LinRec({0, 10}, 1), error);
    EXPECT_FALSE(error);
}

TEST(AxisGrid, EveryGeneratingScaleStopsAt210)
{
    // All three ranges ask for more than 210 lines: 1e300 is over 996 doublings, 30 decades with
    // 13 lines each make 391, and 300 years are too many even with one line a year.
    struct
    {
        TGridScaleKinds Kind;
        TGraphRangeRec RE;
    } cases[] = {
        {gsk_Ratio, Rec(dat_rat, {1, 1e300})},
        {gsk_Log, Rec(dat_log, {1, 1e30})},
        {gsk_Date, Rec(dat_Date, {Date(1800, 1, 1), Date(2100, 1, 1)})},
    };
    // The steps are filled in afterwards because Rec leaves them at their initial values; the date
    // case needs none.
    cases[0].RE.Step.Ratio = 2;
    cases[1].RE.Step.Log = gsl_Dec01;
    for (auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        TGridRecorder G;
        bool error = false;
        RunX(G, c.Kind, c.RE, error);
        EXPECT_EQ(G.Calls.size(), 210u);
        EXPECT_TRUE(error);
    }
}

TEST(AxisGrid, AFailingSinkEndsTheGridWithAGridError)
{
    struct
    {
        TGridScaleKinds Kind;
        TGraphRangeRec RE;
    } cases[] = {
        {gsk_Lin, LinRec({0, 10}, 1)},
        {gsk_Log, Rec(dat_log, {1, 1000})},
        {gsk_Oct, Rec(dat_oct, {20, 20000})},
    };
    cases[1].RE.Step.Log = gsl_Dec01;
    cases[2].RE.Step.Oct = gsl_oct3;
    for (auto &c : cases) {
        SCOPED_TRACE(c.Kind);
        TGridRecorder G;
        // The recorder accepts three calls and fails on the next. Calc_AxisGrid must still return
        // normally and report the failure through aError, whichever scale is being walked.
        G.FailAfter = 3;
        bool error = false;
        RunX(G, c.Kind, c.RE, error);
        EXPECT_EQ(G.Calls.size(), 3u);
        EXPECT_TRUE(error);
    }
}

TEST(AxisGrid, NoScaleNoGrid)
{
    TGridRecorder G;
    bool error = false;
    // No scale is a valid request for an empty grid, not a failure, so the error flag stays down.
    RunX(G, gsk_None, LinRec({0, 10}, 1), error);
    EXPECT_TRUE(G.Calls.empty());
    EXPECT_FALSE(error);
    EXPECT_EQ(Get_GridScaleKind(dat_Po4), gsk_Lin);
    EXPECT_EQ(Get_GridScaleKind(dat_liz), gsk_Lin);
    EXPECT_EQ(Get_GridScaleKind(dat_rne), gsk_Ratio);
    EXPECT_EQ(Get_GridScaleKind(dat_lon), gsk_Log);
    EXPECT_EQ(Get_GridScaleKind(dat_one), gsk_Oct);
    // A number that stands for no known axis type maps to gsk_None, which the walk above answers
    // with an empty grid. The lines before show several axis types sharing one kind of walk.
    EXPECT_EQ(Get_GridScaleKind(TAxisTypes(99)), gsk_None);
}

// ---------------------------------------------------------------------------
// Coupled ordinates

struct TCoupledCase
{
    const char *Name;
    TAxisTypes RightType;
    TMinMaxRec RightRange;
    double Bottom, Top; // the right values at the left range's ends
};

TEST(AxisGrid, CoupledRightValuesAtTheLeftLines)
{
    const TCoupledCase cases[] = {
        {"linear", dat_lin, {0, 1}, 0, 1},
        {"positive decades", dat_log, {0.01, 10}, 0.01, 10},
        {"negative decades", dat_lon, {-10, -0.01}, -10, -0.01},
        {"ratio", dat_rat, {1, 1024}, 1, 1024},
        {"negative ratio", dat_rne, {-1024, -1}, -1024, -1},
        {"fourth power", dat_Po4, {0, 2}, 0, 2},
    };
    for (const TCoupledCase &c : cases) {
        SCOPED_TRACE(c.Name);
        for (int32_t polar = 0; polar < 2; ++polar) {
            TGridRecorder G;
            TGraphRangeRec REL = LinRec({0, 100}, 10);
            TGraphRangeRec RER = Rec(c.RightType, c.RightRange);
            // The walk runs over the left record only. The placement is given both records, and
            // the right value belonging to a left line arrives in VR.
            const TGridPlacement P =
                polar ? Place_BothPolar(G, REL, RER, 1, 2) : Place_Both(G, REL, RER);
            bool error = false;
            Calc_AxisGrid(gsk_Lin, REL, P, G, error);
            ASSERT_EQ(G.Calls.size(), 11u);
            EXPECT_EQ(G.Calls[0].Sink, polar ? gsn_BothPolar : gsn_Both);
            EXPECT_DOUBLE_EQ(G.Calls[0].V, 0);
            // The tolerance is relative, so 1024 and 0.01 are judged alike. The added 1e-15 is
            // needed where the expected value is 0 and the relative part vanishes.
            EXPECT_NEAR(G.Calls[0].VR, c.Bottom, 1e-9 * std::fabs(c.Bottom) + 1e-15);
            EXPECT_NEAR(G.Calls[10].VR, c.Top, 1e-9 * std::fabs(c.Top) + 1e-15);
            // The first line sits at the start of the span: 2 pixels from the centre on the
            // radius, or the plot's lower edge at 120.
            EXPECT_EQ(G.Calls[0].Pixel, polar ? 2 : 120);
        }
    }
}

TEST(AxisGrid, CoupledLinearRightReadsTenthsAtTheLeftSteps)
{
    TGridRecorder G;
    TGraphRangeRec REL = LinRec({0, 100}, 10);
    // The right record gets no step of its own. Spacing and levels must come from the left step of
    // 10, so left 30 reads 0.3 on the right.
    TGraphRangeRec RER = Rec(dat_lin, {0, 1});
    bool error = false;
    Calc_AxisGrid(gsk_Lin, REL, Place_Both(G, REL, RER), G, error);
    ASSERT_EQ(G.Calls.size(), 11u);
    for (int32_t i = 0; i <= 10; ++i) {
        EXPECT_NEAR(G.Calls[std::size_t(i)].VR, 0.1 * i, 1e-12);
        EXPECT_EQ(G.Calls[std::size_t(i)].Level, i % 2 == 0 ? M : S1);
    }
}

TEST(AxisGrid, CoupledDecadesShareTheirDecimalsOverOneRange)
{
    TGridRecorder G;
    TGraphRangeRec REL = Rec(dat_log, {10, 1000});
    REL.Step.Log = gsl_Dec0125;
    TGraphRangeRec RER = REL;
    RER.GraphAxisType = gar_zRAxis;
    // A marker that must not show up while both ranges are equal: the right side then takes the
    // left side's decimals, 1 for the line at 20 and 0 for the one at 100.
    RER.DeciUnits.D = 9;
    bool error = false;
    Calc_AxisGrid(gsk_Log, REL, Place_Both(G, REL, RER), G, error);
    ASSERT_EQ(G.Calls.size(), 7u);
    EXPECT_EQ(G.Calls[1].Decimals, 1);
    EXPECT_EQ(G.Calls[1].DecimalsR, 1);
    EXPECT_EQ(G.Calls[3].DecimalsR, 0);
    EXPECT_NEAR(G.Calls[1].VR, 20, 1e-9);

    // Another range keeps the right axis' own decimals.
    G.Clear();
    RER.R = {10, 10000};
    // Set again so that the check below does not depend on what the first walk left in the record.
    // Now the ranges differ, and the 9 has to reach the calls.
    RER.DeciUnits.D = 9;
    Calc_AxisGrid(gsk_Log, REL, Place_Both(G, REL, RER), G, error);
    ASSERT_FALSE(G.Calls.empty());
    EXPECT_EQ(G.Calls[1].DecimalsR, 9);
}

// ---------------------------------------------------------------------------
// Polar angles

struct TAngleLabel
{
    int32_t X, Y, Align;
};

// Reduces the number calls to position and alignment, in the order drawn, and on the way checks
// what angle labels have in common. It uses EXPECT because the fatal ASSERT macros work only in
// functions returning void.
std::vector<TAngleLabel> Labels(const TGridRecorder &G)
{
    std::vector<TAngleLabel> r;
    for (const TNumLegendCall &n : G.Numbers) {
        EXPECT_EQ(n.Role, gar_xAxis);
        EXPECT_EQ(n.Level, M);
        EXPECT_FALSE(n.IsInside);
        r.push_back({n.X, n.Y, n.Align});
    }
    return r;
}

std::vector<QString> Texts(const TGridRecorder &G)
{
    std::vector<QString> r;
    for (const TNumLegendCall &n : G.Numbers)
        r.push_back(n.Text);
    return r;
}

// A disc with the same centre as in Rec but a radius and type of the test's choosing.
T4Point Disc(TGraphPolarTypes t, int32_t R0)
{
    T4Point P;
    P.Set_P({200, 150});
    P.R0() = R0;
    P.Set_PolarType(t);
    return P;
}

QString Deg(const char *s)
{
    // The degree sign is appended by its code point, so the source text needs no character outside
    // ASCII.
    return QString::fromUtf8(s) + QChar(0x00B0);
}

TEST(AxisGrid, FullDiscSpokesAndLabels)
{
    TGridRecorder G;
    G.PolarData = Disc(dpt_Full, 101);
    bool error = false;
    Calc_PolarAngleGrid(G, 13, gs_Outside, error);
    EXPECT_FALSE(error);
    EXPECT_TRUE(G.Lines.empty());
    ASSERT_EQ(G.Radials.size(), 13u);
    // Spokes are 15 degrees apart from 0 to 180. Multiples of 90 are main lines, the other
    // multiples of 30 first sub lines and the rest second sub lines.
    const std::vector<TGraphGridLevelTypes> levels = {M,  S2, S1, S2, S1, S2, M,
                                                      S2, S1, S2, S1, S2, M};
    for (int32_t i = 0; i < 13; ++i) {
        const TGridRadialCall &r = G.Radials[std::size_t(i)];
        const double phi = (15.0 * i) * std::acos(-1.0) / 180;
        EXPECT_EQ(r.Level, levels[std::size_t(i)]) << i;
        EXPECT_NEAR(r.Cos, std::cos(phi), 1e-12);
        EXPECT_NEAR(r.Sin, std::sin(phi), 1e-12);
        EXPECT_FALSE(r.IsTick);
        EXPECT_EQ(r.Pol, G.PolarData);
    }
    // 0 degrees of the screen: right, the graph's -90.
    EXPECT_EQ(G.Radials[0].Xi, 2);
    EXPECT_EQ(G.Radials[0].Xr, 101);
    EXPECT_EQ(G.Radials[0].Yr, 0);
    EXPECT_EQ(G.Radials[6].Xr, 0);
    EXPECT_EQ(G.Radials[6].Yi, 2);
    EXPECT_EQ(G.Radials[6].Yr, 101);
    EXPECT_EQ(G.Radials[2].Xr, 87); // 101 cos 30
    EXPECT_EQ(G.Radials[2].Yr, 50); // 101 sin 30 falls a hair short of 50.5

    // Labels belong to the spokes at multiples of 30 degrees and run from right to left. Away from
    // the two horizontal ends a spoke position has one label above and one below, in that order,
    // which makes 1 + 5 * 2 + 1 = 12.
    const std::vector<QString> texts = {Deg("-90"),  Deg("-60"), Deg("-120"),   Deg("-30"),
                                        Deg("-150"), Deg("0"),   Deg("+/-180"), Deg("+30"),
                                        Deg("+150"), Deg("+60"), Deg("+120"),   Deg("+90")};
    EXPECT_EQ(Texts(G), texts);
    // The spacer's half and quarter are whole pixels: 6 and 3 of 13.
    const std::vector<TAngleLabel> at = {{307, 144, 0}, {293, 87, 0}, {293, 200, 0}, {254, 45, 0},
                                         {254, 240, 0}, {200, 30, 6}, {200, 254, 6}, {147, 45, 2},
                                         {147, 240, 2}, {107, 87, 2}, {107, 200, 2}, {93, 144, 2}};
    // Align depends on the side: 0 right of the centre, 6 on the vertical axis and 2 left of it.
    // The right label starts at 200 + 101 + 6 = 307 and lies at 150 - 6 = 144; the upper one sits
    // at 150 - (101 + 13 + 6) = 30.
    const std::vector<TAngleLabel> got = Labels(G);
    ASSERT_EQ(got.size(), at.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(got[i].X, at[i].X) << i;
        EXPECT_EQ(got[i].Y, at[i].Y) << i;
        EXPECT_EQ(got[i].Align, at[i].Align) << i;
    }
}

TEST(AxisGrid, AngleLabelsTakeTheQuarterOfTheHalvedSpacer)
{
    // With 14 the quarter is 3, not 3.5: the lower 180 sits at 255.
    TGridRecorder G;
    G.PolarData = Disc(dpt_Full, 101);
    bool error = false;
    Calc_PolarAngleGrid(G, 14, gs_Outside, error);
    ASSERT_EQ(G.Numbers.size(), 12u);
    EXPECT_EQ(G.Numbers[6].Text, Deg("+/-180"));
    // Half of 14 is 7 and half of that, in whole pixels, is 3: 150 + 101 + 7 - 3 = 255.
    EXPECT_EQ(G.Numbers[6].Y, 255);
    // The top label keeps the full spacer and its half clear of the rim: 150 - (101 + 14 + 7) =
    // 28.
    EXPECT_EQ(G.Numbers[5].Y, 28);
    EXPECT_EQ(G.Numbers[0].X, 308);
}

TEST(AxisGrid, HalfDiscsLabelTheirHalfOnly)
{
    // A half disc has seven labels, with -90 and +90 in both halves. Their height differs, though:
    // the upper half puts them at 150 - 6 = 144 and the lower half at 150 - 3 = 147, the half and
    // the quarter of the spacer of 12.
    struct
    {
        TGraphPolarTypes Type;
        std::vector<QString> Texts;
        std::vector<int32_t> Y;
    } cases[] = {
        {dpt_SemiHi,
         {Deg("-90"), Deg("-60"), Deg("-30"), Deg("0"), Deg("+30"), Deg("+60"), Deg("+90")},
         {144, 88, 47, 32, 47, 88, 144}},
        {dpt_SemiLo,
         {Deg("-90"), Deg("-120"), Deg("-150"), Deg("+/-180"), Deg("+150"), Deg("+120"),
          Deg("+90")},
         {147, 200, 239, 253, 239, 200, 147}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Type);
        TGridRecorder G;
        G.PolarData = Disc(c.Type, 100);
        bool error = false;
        Calc_PolarAngleGrid(G, 12, gs_Inside, error);
        EXPECT_EQ(Texts(G), c.Texts);
        std::vector<int32_t> y;
        for (const TNumLegendCall &n : G.Numbers)
            y.push_back(n.Y);
        EXPECT_EQ(y, c.Y);
        // The number of spokes does not depend on the half shown, and without a tick style no axis
        // cross is drawn.
        EXPECT_EQ(G.Radials.size(), 13u);
        EXPECT_TRUE(G.Lines.empty());
    }
}

TEST(AxisGrid, TickStylesDrawTheAxisCrossAndRimTicks)
{
    // The expected half-axes as start and end points, in drawing order: left, right, up, down.
    // They begin 2 pixels from the centre and end on the rim, so the left one runs from 198 to
    // 100. A half disc gets only the vertical piece lying in its own half.
    struct
    {
        TGraphPolarTypes Type;
        std::vector<std::array<int32_t, 4>> Lines;
    } cases[] = {
        {dpt_Full,
         {{198, 150, 100, 150}, {202, 150, 300, 150}, {200, 148, 200, 50}, {200, 152, 200, 250}}},
        {dpt_SemiHi, {{200, 148, 200, 50}}},
        {dpt_SemiLo, {{200, 152, 200, 250}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Type);
        for (TGridStyleTypes style : {gs_OutsideTicks, gs_InsideTicks}) {
            TGridRecorder G;
            G.PolarData = Disc(c.Type, 100);
            bool error = false;
            Calc_PolarAngleGrid(G, 12, style, error);
            ASSERT_EQ(G.Lines.size(), c.Lines.size());
            for (std::size_t i = 0; i < c.Lines.size(); ++i) {
                const TGridLineCall &l = G.Lines[i];
                EXPECT_EQ((std::array<int32_t, 4>{l.X0, l.Y0, l.X1, l.Y1}), c.Lines[i]);
                EXPECT_EQ(l.Level, M);
                EXPECT_EQ(l.Tick, gtt_Line);
                EXPECT_FALSE(l.ForceSolid);
            }
            // With a tick style the spokes are asked for as ticks; the cross above replaces the
            // full lines.
            for (const TGridRadialCall &r : G.Radials)
                EXPECT_TRUE(r.IsTick);
        }
    }
}

TEST(AxisGrid, ADiscBeyondThePixelRangeStopsWithAGridError)
{
    TGridRecorder G;
    G.PolarData = Disc(dpt_Full, 100);
    // With a radius of 100 the left end X0 - 100 still fits into 32 bits, while the right end X0 +
    // 100 would exceed the maximum by 50. It must be detected before the spokes are begun.
    G.PolarData.X0 = INT32_MAX - 50;
    bool error = false;
    Calc_PolarAngleGrid(G, 12, gs_OutsideTicks, error);
    EXPECT_TRUE(error);
    // The left half-axis fits; the right one would not.
    EXPECT_EQ(G.Lines.size(), 1u);
    EXPECT_TRUE(G.Radials.empty());
}

TEST(AxisGrid, HiddenLevelsGetNoSpokesButKeepTheirLabels)
{
    TGridRecorder G;
    G.PolarData = Disc(dpt_Full, 100);
    // Of the 13 spokes 3 are main, 4 first sub and 6 second sub lines. Hiding the last group
    // leaves 7, hiding both sub levels leaves 3, and the 12 labels do not depend on it.
    G.Hidden = {glt_Sub2};
    bool error = false;
    Calc_PolarAngleGrid(G, 12, gs_Outside, error);
    EXPECT_EQ(G.Radials.size(), 7u);
    EXPECT_EQ(G.Numbers.size(), 12u);
    G.Clear();
    G.Hidden = {glt_Sub1, glt_Sub2};
    Calc_PolarAngleGrid(G, 12, gs_Outside, error);
    EXPECT_EQ(G.Radials.size(), 3u);
}

} // namespace

// ---------------------------------------------------------------------------
// Through the axes

namespace {

// The least a recorder needs as its curve graph: it says yes to being one and ignores curves that
// go away.
class TNoCurveGraph : public TCurveGraphLink
{
public:
    void NotifyCurveDestroyed(TCurveDataGraph *) override {}
    bool IsCurveGraph() const override { return true; }
};

TGraphStepRec LinStep(double h)
{
    TGraphStepRec s;
    s.Lin = h;
    // Manual rounding makes the axis keep the given step, which the expected line counts rely on.
    s.RoundingMode = rmt_Manual;
    return s;
}

// A graph with every axis on the layout of Rec: x 0..10, y 0..10, left
// 0..100 and right 0..1, each with a manual step.
struct TAxesFixture
{
    // The order of the members matters. They are built from top to bottom, so the recorder exists
    // before the axes that take its address, and they are destroyed in reverse, so the axes go
    // before the recorder and the curve link.
    TNoCurveGraph Curves;
    TGridRecorder G;
    TKAxisX X{&G};
    TKAxisY Y{&X, &G};
    std::unique_ptr<TKAxisZLR> L;

    TAxesFixture()
    {
        const TGraphRangeRec layout = Rec(dat_lin, {0, 1});
        G.GR = layout.GR;
        G.GRR = layout.GRR;
        G.NLR = layout.NLR;
        G.Pol = layout.Pol;
        G.Spacer = 10;
        G.Curves = &Curves;
        G.XAxis = &X;
        G.YAxis = &Y;
        // The left ordinate is created once the recorder has its layout and knows X and Y. It
        // holds the right ordinate in a smart pointer, so G.ZRAxis and R() are only borrowed and
        // are valid as long as L is.
        L = std::make_unique<TKAxisZLR>(&X, &G);
        G.ZLAxis = L.get();
        G.ZRAxis = L->ZAxisR.get();
        // Ranges and steps follow last, when the recorder already points to all four axes.
        Set(X, {0, 10}, 1);
        Set(Y, {0, 10}, 1);
        Set(*L, {0, 100}, 10);
        Set(R(), {0, 1}, 0.1);
    }
    TKAxisZ &R() { return *L->ZAxisR; }

    template <typename A>
    static void Set(A &aAxis, const TMinMaxRec &aRange, double h)
    {
        aAxis.Set_Range(aRange);
        aAxis.Set_Step(LinStep(h));
    }
    // Lists the sinks in order of use, with runs of the same sink reduced to one entry. Eleven
    // left lines followed by eleven right ones give two entries, while interleaved lines would
    // show up as a longer list.
    std::vector<TGridSinks> Sinks() const
    {
        std::vector<TGridSinks> r;
        for (const TGridCall &c : G.Calls)
            if (r.empty() || r.back() != c.Sink)
                r.push_back(c.Sink);
        return r;
    }
};

} // namespace

TEST(AxisGridOfAxes, TheXAxisDrawsByGraphType)
{
    TAxesFixture f;
    f.G.GraphType = gt_Cartesian;
    f.X.CalcAxis();
    EXPECT_EQ(f.G.Values(), (std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_Horiz}));

    f.G.Clear();
    f.G.GraphType = gt_Contour;
    f.X.CalcAxis();
    EXPECT_EQ(f.G.Calls.size(), 11u);

    f.G.Clear();
    f.G.GraphType = gt_Polar;
    // On a polar graph the x axis is the angle, so it yields spokes and labels but no lines along
    // a scale.
    f.G.PolarData = Disc(dpt_Full, 100);
    f.X.CalcAxis();
    EXPECT_TRUE(f.G.Calls.empty());
    EXPECT_EQ(f.G.Radials.size(), 13u);
    ASSERT_EQ(f.G.Numbers.size(), 12u);
    // the record's spacer of 10: a half of 5 above the rim
    EXPECT_EQ(f.G.Numbers[5].Y, 150 - (100 + 10 + 5));

    f.G.Clear();
    // This graph type gets neither lines nor spokes nor labels from the x axis, and that must hold
    // for all three lists.
    f.G.GraphType = gt_Ballon;
    f.X.CalcAxis();
    EXPECT_TRUE(f.G.Calls.empty());
    EXPECT_TRUE(f.G.Radials.empty());
    EXPECT_TRUE(f.G.Numbers.empty());
}

TEST(AxisGridOfAxes, TheXAxisPicksTheStepsOfItsScale)
{
    TAxesFixture f;
    f.X.Set_AxisType(dat_oct);
    f.X.Set_Range({20, 20000});
    TGraphStepRec s;
    s.Oct = gsl_oct3;
    s.RoundingMode = rmt_Manual;
    f.X.Set_Step(s);
    f.X.CalcAxis();
    ASSERT_EQ(f.G.Calls.size(), 31u);
    EXPECT_DOUBLE_EQ(f.G.Calls[2].V, 31.5);

    // Linear-only axes keep to the linear grid.
    f.G.Clear();
    // The axis type is still dat_oct at this point. The linear-only setting has to override it,
    // otherwise the walk would look for bands and not for multiples of 5.
    f.X.Set_LinOnlyAxis(true);
    f.X.Set_Range({0, 10});
    f.X.Set_Step(LinStep(5));
    f.X.CalcAxis();
    EXPECT_EQ(f.G.Values(), (std::vector<double>{0, 5, 10}));
}

TEST(AxisGridOfAxes, ARangeTheScaleCannotShowGivesNoGrid)
{
    // A log axis ending at zero: the graph's record is not valid for it.
    struct TInvalidX : TGridRecorder
    {
        TGraphRangeRec Get_xRangeEx() override
        {
            TGraphRangeRec RE = TGridRecorder::Get_xRangeEx();
            RE.R = {0, 10};
            return RE;
        }
    };
    TInvalidX G;
    TKAxisX X(&G);
    G.XAxis = &X;
    X.Set_AxisType(dat_log);
    X.Set_Range({1, 10});
    // The error is raised on purpose beforehand. CalcAxis has to clear it even when it then finds
    // nothing to draw.
    X.Set_GridError();
    X.CalcAxis();
    EXPECT_TRUE(G.Calls.empty());
    EXPECT_FALSE(X.GridError());
}

TEST(AxisGridOfAxes, AFullWalkOrAFailingSinkLeavesTheAxisWithAGridError)
{
    TAxesFixture f;
    f.X.Set_Range({0, 1000});
    f.X.CalcAxis();
    EXPECT_EQ(f.G.Calls.size(), 210u);
    EXPECT_TRUE(f.X.GridError());
    // The error is not just kept in the axis, it also travels in the record the graph gives out.
    EXPECT_TRUE(f.X.Graph()->Get_xRangeEx().GridError);

    f.G.Clear();
    f.X.Set_Range({0, 10});
    f.X.CalcAxis();
    EXPECT_EQ(f.G.Calls.size(), 11u);
    // A successful walk takes back the error of the previous one.
    EXPECT_FALSE(f.X.GridError());

    // The lines handed over before the failure stay.
    f.G.Clear();
    f.G.FailAfter = 4;
    f.X.CalcAxis();
    EXPECT_EQ(f.G.Calls.size(), 4u);
    EXPECT_TRUE(f.X.GridError());

    f.G.Clear();
    // Clear empties the recorded calls but leaves FailAfter at 4, so the y axis runs into the same
    // failure after the same number of lines.
    f.G.GraphType = gt_Contour;
    f.Y.CalcAxis();
    EXPECT_EQ(f.G.Calls.size(), 4u);
    EXPECT_TRUE(f.Y.GridError());
}

TEST(AxisGridOfAxes, TheYAxisDrawsEveryScaleButBands)
{
    TAxesFixture f;
    f.G.GraphType = gt_Contour;
    f.Y.CalcAxis();
    EXPECT_EQ(f.G.Calls.size(), 11u);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_VertLeft}));
    EXPECT_EQ(f.G.Calls[1].Pixel, 110);

    f.G.Clear();
    f.Y.Set_AxisType(dat_oct);
    f.Y.Set_Range({20, 20000});
    f.Y.CalcAxis();
    // Bands are the one scale the y axis leaves out, although the x axis draws this very range.
    // Neither lines nor separate labels may appear.
    EXPECT_TRUE(f.G.Calls.empty());
    EXPECT_TRUE(f.G.Numbers.empty());

    f.G.Clear();
    // The same axis draws again as soon as it has a scale it supports; March has 31 days and
    // therefore 31 lines.
    f.Y.Set_AxisType(dat_Date);
    f.Y.Set_Range({Date(2021, 3, 1), Date(2021, 3, 31)});
    f.Y.CalcAxis();
    EXPECT_EQ(f.G.Calls.size(), 31u);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_VertLeft}));
}

TEST(AxisGridOfAxes, DetachedOrdinatesDrawTheirOwnGrids)
{
    for (TGraphRightOrdiTypes t : {gro_Detached, gro_Detached_Bottom, gro_Detached_Top}) {
        SCOPED_TRACE(t);
        TAxesFixture f;
        f.L->CalcAxis_Cartesian(true, true, t);
        // Each side walks its own scale: 11 left lines, then 11 right ones. Index 12 is thus the
        // second right line, 0.1 at 200 - 20 = 180.
        ASSERT_EQ(f.G.Calls.size(), 22u);
        EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_VertLeft, gsn_Right}));
        EXPECT_DOUBLE_EQ(f.G.Calls[1].V, 10);
        EXPECT_EQ(f.G.Calls[1].Pixel, 110);
        EXPECT_EQ(f.G.Calls[1].Role, gar_zLAxis);
        EXPECT_NEAR(f.G.Calls[12].V, 0.1, 1e-12);
        EXPECT_EQ(f.G.Calls[12].Pixel, 180);
        EXPECT_EQ(f.G.Calls[12].RightOrdi, t);
        EXPECT_EQ(f.G.Calls[12].Role, gar_zRAxis);
    }
}

TEST(AxisGridOfAxes, CoupledOrdinatesShareTheLeftGrid)
{
    TAxesFixture f;
    f.L->CalcAxis_Cartesian(true, true, gro_Coupled);
    // Coupling means a single walk over the left scale. One call serves both sides, so there are
    // 11 calls and not 22.
    ASSERT_EQ(f.G.Calls.size(), 11u);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_Both}));
    for (std::size_t i = 0; i < 11; ++i) {
        EXPECT_DOUBLE_EQ(f.G.Calls[i].V, 10.0 * double(i));
        EXPECT_NEAR(f.G.Calls[i].VR, 0.1 * double(i), 1e-12);
    }
}

TEST(AxisGridOfAxes, OneSidedOrdinatesDrawAlone)
{
    TAxesFixture f;
    // Coupling needs both sides. With only one of them shown, that side walks its own scale and
    // uses its own sink.
    f.L->CalcAxis_Cartesian(true, false, gro_Coupled);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_VertLeft}));
    f.G.Clear();
    f.L->CalcAxis_Cartesian(false, true, gro_Coupled);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_Right}));
    // The ordinate type is still passed to the sink unchanged, even though nothing is coupled
    // here.
    EXPECT_EQ(f.G.Calls[0].RightOrdi, gro_Coupled);
    f.G.Clear();
    f.L->CalcAxis_Cartesian(false, false, gro_Coupled);
    EXPECT_TRUE(f.G.Calls.empty());
}

TEST(AxisGridOfAxes, PolarOrdinatesPlaceCirclesOnTheRadius)
{
    TAxesFixture f;
    f.G.GraphType = gt_Polar;
    f.L->CalcAxis_Polar(true, true, 31, 47);
    ASSERT_EQ(f.G.Calls.size(), 11u);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_BothPolar}));
    // The index counts circles placed before this one, so the eleventh call carries 10. Its pixel
    // is 2 + 100 = 102, the outer radius of the disc.
    EXPECT_EQ(f.G.Calls[10].Index, 10);
    EXPECT_EQ(f.G.Calls[10].Pixel, 102);
    EXPECT_NEAR(f.G.Calls[10].VR, 1, 1e-12);
    EXPECT_EQ(f.G.Calls[10].YL1, 31);
    EXPECT_EQ(f.G.Calls[10].YL2, 47);

    f.G.Clear();
    f.L->CalcAxis_Polar(true, false, 31, 47);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_Polar}));
    EXPECT_EQ(f.G.Calls[0].Role, gar_zLAxis);
    f.G.Clear();
    f.L->CalcAxis_Polar(false, true, 31, 47);
    EXPECT_EQ(f.Sinks(), (std::vector<TGridSinks>{gsn_Polar}));
    EXPECT_EQ(f.G.Calls[0].Role, gar_zRAxis);
    EXPECT_EQ(f.G.Calls[0].YL2, 47);
}

TEST(AxisGridOfAxes, ValueAxesDrawNoBandOrDateGridAnywhere)
{
    for (TAxisTypes t : {dat_oct, dat_Date}) {
        SCOPED_TRACE(t);
        TAxesFixture f;
        f.L->Set_AxisType(t);
        f.R().Set_AxisType(t);
        const TMinMaxRec range =
            t == dat_oct ? TMinMaxRec{20, 20000} : TMinMaxRec{Date(2020, 1, 1), Date(2021, 1, 1)};
        f.L->Set_Range(range);
        f.R().Set_Range(range);
        // All ways of drawing an ordinate are tried in a row without clearing the recorder, so the
        // two checks at the end cover them together. One stray line from one of them is enough to
        // fail.
        f.L->CalcAxis_Left();
        f.L->CalcAxis_Right(gro_Detached);
        f.L->CalcAxis_PolarSide(1, 2);
        f.R().CalcAxis_Right(gro_Detached);
        f.L->CalcAxis_Cartesian(true, true, gro_Coupled);
        f.L->CalcAxis_Cartesian(true, true, gro_Detached);
        f.L->CalcAxis_Polar(true, true, 1, 2);
        f.L->CalcAxis_Polar(true, false, 1, 2);
        EXPECT_TRUE(f.G.Calls.empty());
        EXPECT_TRUE(f.G.Numbers.empty());
    }
}

TEST(AxisGridOfAxes, ACoupledPairWithALeftDateAxisHasNoGrid)
{
    TAxesFixture f;
    // Only the left axis changes its type; the right one stays linear. Since a coupled pair
    // follows the left scale, the right axis must not step in with a grid of its own.
    f.L->Set_AxisType(dat_Date);
    f.L->Set_Range({Date(2020, 1, 1), Date(2021, 1, 1)});
    f.L->CalcAxis_Cartesian(true, true, gro_Coupled);
    EXPECT_TRUE(f.G.Calls.empty());
}

TEST(AxisGridOfAxes, TheOrdinatesStartWithoutAGridErrorAndTheCoupledOneGoesLeft)
{
    TAxesFixture f;
    f.L->Set_GridError();
    f.R().Set_GridError();
    // With neither side shown nothing is drawn, yet the errors of both axes are cleared first. The
    // polar call further down is checked for the same on the left axis.
    f.L->CalcAxis_Cartesian(false, false, gro_Coupled);
    EXPECT_FALSE(f.L->GridError());
    EXPECT_FALSE(f.R().GridError());

    // The step is still 10, so this range asks for 1001 lines and hits the limit of 210. The
    // shared walk is the left axis' walk, and the right axis stays free of the error.
    f.L->Set_Range({0, 10000});
    f.L->CalcAxis_Cartesian(true, true, gro_Coupled);
    EXPECT_EQ(f.G.Calls.size(), 210u);
    EXPECT_TRUE(f.L->GridError());
    EXPECT_FALSE(f.R().GridError());

    f.L->Set_GridError();
    f.L->CalcAxis_Polar(false, false, 0, 0);
    EXPECT_FALSE(f.L->GridError());

    // A side's own grid keeps its error to itself.
    f.G.Clear();
    f.R().Set_Range({0, 1000});
    // Now the right axis is the one that overflows, with 1001 lines, while the left one needs only
    // 11.
    f.R().Set_Step(LinStep(1));
    f.L->Set_Range({0, 100});
    f.L->CalcAxis_Cartesian(true, true, gro_Detached);
    EXPECT_FALSE(f.L->GridError());
    EXPECT_TRUE(f.R().GridError());
}
