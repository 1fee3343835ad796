/*
 * Pins down the results a graph draws its axes from: tick and legend texts, grid values with their
 * pixels, offset-to-value mapping and contour levels. The grid tests share one path: a TGrid lends
 * its arrays to a Calc_GridValues_ routine, which fills them from the front and reports through
 * Out.Count and Out.Full. On decade axes Get_LogRange has to run first, because its logarithmic
 * range and decade count feed the grid, the label mode and the line flags. AxisPosToValueEx
 * likewise needs the record that Get_AxisScale filled. Several tests reuse one grid or record, so
 * a block can depend on what the block before it left behind.
 */
#include "MVLib/graph/XG_Graph_Axis_Utils.h"

#include "MVLib/K_Format.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A grid with room for n values and every optional array.
struct TGrid
{
    // Points Out at this object's own arrays, so n is the number of values a calculation can
    // store. Keep the object where it was built: a copy would carry the old addresses, and a call
    // through its Out would write into the source's arrays.
    explicit TGrid(std::size_t n)
        : Values(n), Pixels(n), Positions(n), Levels(n), SubLevels(n), Indexes(n)
    {
        Out.Values = &Values;
        Out.Pixels = &Pixels;
        Out.Positions = &Positions;
        Out.Levels = &Levels;
        Out.SubLevels = &SubLevels;
        Out.Indexes = &Indexes;
    }
    // Cuts the array at Out.Count, since a reused grid can still hold values of an earlier, longer
    // run behind that point.
    std::vector<double> Got() const { return {Values.begin(), Values.begin() + Out.Count}; }
    std::vector<int32_t> GotPixels() const { return {Pixels.begin(), Pixels.begin() + Out.Count}; }

    TZahlVector Values;
    TIntegerVector Pixels;
    TZahlVector Positions;
    TGridLevelTypeArr Levels;
    // Used by the decade grid: SubLevels and Indexes tell which table entry a value came from, and
    // Get_LogGridFlags needs both to choose line and number.
    TIntegerVector SubLevels;
    TIntegerVector Indexes;
    TGridValuesRec Out;
};

// Builds local midnight. Expected grid dates are compared with exact equality, so they have to be
// whole days.
TDateTime AxisDate(int y, int m, int d)
{
    return DateTime_FromQt(QDateTime(QDate(y, m, d), QTime(0, 0)));
}

TEST(TickNumbers, FormatsByDecimalsPrefixesAndRange)
{
    const struct
    {
        // Number of decimals, with halves rounded up: 0.25 at one decimal reads "0.3".
        int32_t D;
        bool Eng;
        TAxisTypes Type;
        // The range takes part in the text, not just the value: 1e-12 on 0..1 reads "0", while an
        // empty range 0..0 or one up to 1e17 gives the "xxx " placeholder, as NaN does.
        TMinMaxRec Range;
        double Value;
        // Exponents move in steps of three, so 10000 reads "10e3" and not "1e4". With prefixes,
        // 1e14 is still "100T", but 1e15 falls back to "1e15". A zero with prefixes keeps a
        // trailing blank.
        const char *Text;
    } cases[] = {
        {3, false, dat_lin, {0, 1}, 0, "0"},
        {3, true, dat_lin, {0, 1}, 0, "0 "},
        {3, true, dat_lin, {0, 1}, 0.25, "0.25"},
        {3, false, dat_lin, {0, 1}, 0.5, "0.5"},
        {3, true, dat_lin, {0, 1}, 1, "1"},
        {3, true, dat_lin, {0, 0.001}, 0.0005, "0.5m"},
        {3, false, dat_lin, {0, 0.001}, 0.0005, "0.5e-3"},
        {3, false, dat_lin, {0, 0}, 0.5, "xxx "},
        {3, true, dat_log, {20, 20000}, 1000, "1k"},
        {3, false, dat_log, {20, 20000}, 1000, "1e3"},
        {3, false, dat_log, {20, 20000}, 10000, "10e3"},
        {3, true, dat_log, {20, 20000}, 20, "20"},
        {3, false, dat_lin, {0, 1e17}, 1e16, "xxx "},
        {3, false, dat_lin, {0, 1}, 1e-12, "0"},
        {3, true, dat_lin, {0, 1e15}, 1e14, "100T"},
        {3, true, dat_lin, {0, 1e15}, 1e15, "1e15"},
        {3, true, dat_lin, {-5000, 5000}, -2500, "-2.5k"},
        {1, false, dat_lin, {0, 1}, 0.25, "0.3"},
        {3, false, dat_lin, {0, 1}, std::nan(""), "xxx "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Format_TickNumberEx(c.D, c.Eng, c.Type, c.Range, c.Value, 1.0), c.Text)
            << c.Value << " on " << c.Range.min << ".." << c.Range.max;

    // The last argument scales the value before formatting: 0.5 times 0.001 is 0.0005, hence
    // "0.5m". The range in the record is already in unscaled terms.
    TGraphRangeRec rec;
    rec.R = {0, 0.001};
    rec.DeciUnits.D = 3;
    rec.IsEng = true;
    EXPECT_EQ(Format_TickNumber(rec, 0.5, 0.001), "0.5m");
}

TEST(TickNumbers, DatesErrorsAndSmallHelpers)
{
    EXPECT_EQ(Format_DateTick(glt_Main, AxisDate(2020, 1, 1)), "2020");
    // The expected name comes from QLocale, so the test holds in whatever language it runs.
    EXPECT_EQ(Format_DateTick(glt_Sub1, AxisDate(2020, 3, 1)), QLocale().monthName(3, QLocale::ShortFormat));
    EXPECT_EQ(Format_DateTick(glt_Sub2, AxisDate(2020, 3, 15)), "15");
    // A level outside the enum and a number too large for a date both give an empty text rather
    // than an error.
    EXPECT_EQ(Format_DateTick(TGraphGridLevelTypes(5), AxisDate(2020, 3, 15)), "");
    EXPECT_EQ(Format_DateTick(glt_Main, 1e300), "");
    EXPECT_EQ(Get_GridErrorText(true), "! Grid error !");
    EXPECT_EQ(Get_GridErrorText(false), "");
    EXPECT_EQ(Get_ContourLevelErrorText(true), "! Error: Too many contour levels !");
    EXPECT_EQ(Get_ContourLevelErrorText(false), "");
    EXPECT_TRUE(IsTickGridStyle(gs_OutsideTicks));
    EXPECT_TRUE(IsTickGridStyle(gs_InsideTicks));
    EXPECT_FALSE(IsTickGridStyle(gs_Inside));
    // Rounds to the nearest integer instead of cutting off: two thirds of 10 is 6.67, which gives
    // 7, and the negative side mirrors it.
    EXPECT_EQ(Get_TwoThirds(10), 7);
    EXPECT_EQ(Get_TwoThirds(-10), -7);
    EXPECT_EQ(Get_LevelAxisBodeName(btLevel), "Level");
    EXPECT_EQ(Get_LevelAxisBodeName(btLevelPhase), "Level + Phase");
    EXPECT_EQ(Get_LevelAxisBodeName(btAmpl), "Amplitude");
}

TEST(AxisLegends, PartsInTheStylesOrder)
{
    TAxisLegendTextRec r;
    r.Format.DeciUnits.U = ut_Pressure;
    r.Format.LegendStr = "Response";
    r.BodeType = btAmpl;
    r.Bracket = ubt_Round;
    r.ShowBodeType = true;
    // The unit text is fetched, not spelled out, so the cases fix the order and the separators and
    // leave the wording of units free.
    const QString U = Get_UnitLabel(ut_Pressure, false, ubt_Round, false);
    ASSERT_FALSE(U.isEmpty());

    const struct
    {
        // UnitsFirst reverses the whole sequence: unit, Bode name, legend becomes legend, Bode
        // name, unit. Two blanks set the unit apart, a comma joins the other two, and a part that
        // is left out takes its separator with it.
        bool UnitsFirst, UnitOff, ShowBode;
        QString Text;
    } cases[] = {
        {true, false, true, U + "  Amplitude, Response"},
        {false, false, true, "Response, Amplitude  " + U},
        {true, false, false, U + "  Response"},
        {false, false, false, "Response  " + U},
        {true, true, true, "Amplitude, Response"},
        {false, true, true, "Response, Amplitude"},
        {true, true, false, "Response"},
    };
    for (const auto &c : cases) {
        r.UnitsFirst = c.UnitsFirst;
        r.UnitOff = c.UnitOff;
        r.ShowBodeType = c.ShowBode;
        EXPECT_EQ(Get_zAxisLegendText(r), c.Text);
    }
    // The loop ended with the unit off and the Bode name hidden, so the flags have to be set again
    // before the next checks.
    r.UnitOff = false;
    r.ShowBodeType = true;
    r.UnitsFirst = true;
    r.Format.LegendStr.clear();
    EXPECT_EQ(Get_zAxisLegendText(r), U + "  Amplitude");
    // With AllScalar set, the name of btReal is dropped although ShowBodeType is on; btLevel below
    // still shows its name.
    r.AllScalar = true;
    r.BodeType = btReal;
    EXPECT_EQ(Get_zAxisLegendText(r), U);
    r.BodeType = btLevel; // the unit follows the view
    EXPECT_EQ(Get_zAxisLegendText(r), Get_UnitLabel(ut_Level, false, ubt_Round, false) + "  Level");
    // The error text replaces the complete legend, whatever parts are set.
    r.GridError = true;
    EXPECT_EQ(Get_zAxisLegendText(r), "! Grid error !");

    // A fresh record clears GridError and AllScalar. It also resets Bracket, and since U was built
    // with ubt_Round, the checks below rely on the default bracket giving the same text.
    r = TAxisLegendTextRec{};
    r.Format.DeciUnits.U = ut_Pressure;
    r.Format.LegendStr = "Response";
    r.BodeType = btAmpl;
    r.ShowBodeType = true;
    QString legend, units;
    r.UnitsFirst = true;
    // The split form keeps the legend string by itself and puts the unit together with the Bode
    // name, in the order UnitsFirst asks for.
    Get_zAxisLegendSplit(r, legend, units);
    EXPECT_EQ(legend, "Response");
    EXPECT_EQ(units, U + "  Amplitude");
    r.UnitsFirst = false;
    Get_zAxisLegendSplit(r, legend, units);
    EXPECT_EQ(units, "Amplitude  " + U);
    // Without a legend string the unit part moves up into the legend and units comes back empty,
    // so a stale text from the previous call can't remain.
    r.Format.LegendStr.clear();
    Get_zAxisLegendSplit(r, legend, units);
    EXPECT_EQ(legend, "Amplitude  " + U);
    EXPECT_EQ(units, "");
    r.ShowBodeType = false;
    r.Format.LegendStr = "Response";
    Get_zAxisLegendSplit(r, legend, units);
    EXPECT_EQ(units, U);

    r.UnitsFirst = true;
    EXPECT_EQ(Get_yAxisLegendText(r), U + "  Response");
    r.UnitsFirst = false;
    EXPECT_EQ(Get_yAxisLegendText(r), "Response  " + U);
    EXPECT_EQ(Get_LegendFormatText(r), "Response  " + U);
    r.IsDate = true;
    EXPECT_EQ(Get_LegendFormatText(r), "Response  (Date)");
    // IsDate is still set here: ubt_NoUnit suppresses the "(Date)" mark as well as the unit.
    r.Bracket = ubt_NoUnit;
    EXPECT_EQ(Get_yAxisLegendText(r), "Response");
    EXPECT_EQ(Get_LegendFormatText(r), "Response");
    r.GridError = true;
    EXPECT_EQ(Get_yAxisLegendText(r), "! Grid error !");
    EXPECT_EQ(Get_LegendFormatText(r), "! Grid error !");
}

TEST(GridPixels, DirectionsAndNegativeScales)
{
    const struct
    {
        TAxisTypes Type;
        THorizVertTypes Dir;
        // Offset along the axis, turned into a pixel between 100 and 500. Horizontal axes count
        // from 100 and vertical ones from 500, and a negative logarithmic type swaps the two: 25.4
        // becomes 125 or 475. Halves go to the even neighbour, so 0.5 gives 100 and 1.5 gives 102.
        double Pos;
        int32_t Pixel;
        bool Inside;
    } cases[] = {
        {dat_lin, hv_Horiz, 25.4, 125, true}, {dat_lin, hv_Vert, 25.4, 475, true},
        {dat_lon, hv_Horiz, 25.4, 475, true}, {dat_one, hv_Vert, 25.4, 125, true},
        {dat_log, hv_Horiz, 0.5, 100, true},  {dat_log, hv_Horiz, 1.5, 102, true},
        {dat_lin, hv_Horiz, 401, 501, false}, {dat_lin, hv_Vert, 401, 99, false},
        {dat_lin, hv_Horiz, 1e300, -7, false},
    };
    for (const auto &c : cases) {
        // The odd start value shows whether the call wrote anything. An offset of 401 yields pixel
        // 501 along with false, but 1e300 leaves -7 in place.
        int32_t pixel = -7;
        EXPECT_EQ(Place_GridPixel(c.Type, c.Dir, c.Pos, 100, 500, pixel), c.Inside) << c.Pos;
        EXPECT_EQ(pixel, c.Pixel) << c.Pos;
    }
    // With an unknown direction the pixel is left alone, and 300 lies inside 100..500, so the call
    // reports true.
    int32_t pixel = 300;
    EXPECT_TRUE(Place_GridPixel(dat_lin, THorizVertTypes(5), 10, 100, 500, pixel));
    EXPECT_EQ(pixel, 300);
}

TEST(LinearGrid, WalksFromZeroOrFromTheGridEnd)
{
    TGrid g(210);
    // The first range is the one shown and sets the pixel scale; the second is the one the grid
    // walks through.
    Calc_GridValues_Lin(dat_lin, {0, 1}, {0, 1}, 0.25, hv_Horiz, 100, 500, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));
    EXPECT_EQ(g.GotPixels(), (std::vector<int32_t>{100, 200, 300, 400, 500}));
    EXPECT_FALSE(g.Out.Full);
    QStringList texts;
    for (double v : g.Got())
        texts << Format_TickNumberEx(3, false, dat_lin, {0, 1}, v, 1);
    EXPECT_EQ(texts, (QStringList{"0", "0.25", "0.5", "0.75", "1"}));

    Calc_GridValues_Lin(dat_lin, {0, 1}, {0, 1}, 0.25, hv_Vert, 100, 500, g.Out);
    EXPECT_EQ(g.GotPixels(), (std::vector<int32_t>{500, 400, 300, 200, 100}));

    // Without zero in the range the walk starts at the grid end nearest to it, here 20. One step
    // of 10 on a span of 60 over 600 pixels is 100 pixels.
    Calc_GridValues_Lin(dat_lin, {20, 80}, {20, 80}, 10, hv_Horiz, 0, 600, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{20, 30, 40, 50, 60, 70, 80}));
    EXPECT_EQ(g.Pixels[1], 100);

    // Steps double on this type: 10, 20, 40, 80, and 160 would leave the range. Zero comes first,
    // then the negative side, then the positive one, so callers can't expect ascending values.
    Calc_GridValues_Lin(dat_lib, {-100, 100}, {-100, 100}, 10, hv_Horiz, 0, 200, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{0, -10, -20, -40, -80, 10, 20, 40, 80}));

    // Below zero the nearest end is -20, so the values run downwards.
    Calc_GridValues_Lin(dat_liz, {-80, -20}, {-80, -20}, 10, hv_Horiz, 0, 60, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{-20, -30, -40, -50, -60, -70, -80}));

    // The grid range reaches beyond the shown one: values outside drop out.
    Calc_GridValues_Lin(dat_lin, {3.7, 9.2}, {2, 10}, 1, hv_Horiz, 0, 550, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{4, 5, 6, 7, 8, 9}));

    // Fourth-power scales place by the warp.
    Calc_GridValues_Lin(dat_Po4, {0, 1}, {0, 1}, 0.5, hv_Horiz, 0, 1600, g.Out);
    // 0.5 to the fourth power is 0.0625, and 0.0625 of 1600 pixels is 100. The Ro4 type below
    // warps the other way: the fourth root of 0.0625 is 0.5, half of 1000 pixels.
    EXPECT_EQ(g.GotPixels(), (std::vector<int32_t>{0, 100, 1600}));
    EXPECT_DOUBLE_EQ(g.Positions[1], 100);
    Calc_GridValues_Lin(dat_Ro4, {0, 1}, {0, 1}, 0.0625, hv_Horiz, 0, 1000, g.Out);
    EXPECT_EQ(g.Pixels[1], 500);
}

TEST(LinearGrid, CapacityStepsAndArrays)
{
    // Eleven values meet room for three: the walk stops at the capacity and sets Full instead of
    // throwing. The zero step that follows gives no values and also has to clear Full.
    TGrid g(3);
    Calc_GridValues_Lin(dat_lin, {0, 10}, {0, 10}, 1, hv_Horiz, 0, 100, g.Out);
    EXPECT_EQ(g.Out.Count, 3);
    EXPECT_TRUE(g.Out.Full);
    Calc_GridValues_Lin(dat_lin, {0, 10}, {0, 10}, 0, hv_Horiz, 0, 100, g.Out);
    EXPECT_EQ(g.Out.Count, 0);
    EXPECT_FALSE(g.Out.Full);

    // Only the values are required; optional arrays shorter than them are refused.
    TZahlVector values(10);
    TGridValuesRec bare;
    bare.Values = &values;
    Calc_GridValues_Lin(dat_lin, {0, 10}, {0, 10}, 5, hv_Horiz, 0, 100, bare);
    EXPECT_EQ(bare.Count, 3);
    TIntegerVector pixels(2);
    bare.Pixels = &pixels;
    EXPECT_THROW(Calc_GridValues_Lin(dat_lin, {0, 10}, {0, 10}, 5, hv_Horiz, 0, 100, bare),
                 ERangeError);
    // A missing Values array is refused outright, unlike the missing optional arrays above.
    TGridValuesRec none;
    EXPECT_THROW(Calc_GridValues_Lin(dat_lin, {0, 10}, {0, 10}, 5, hv_Horiz, 0, 100, none),
                 ERangeError);
}

TEST(DecadeGrid, TheFortyValuesFrom20To20000)
{
    TMinMaxRec L;
    // Start values that can't be right answers, so an output that was never written shows up.
    int32_t N = -1;
    double factor = 0;
    // L holds base-10 logarithms for this type: log10 of 20 is 1.30103. The span up to 4.30103
    // gives N = 3 decades, and both go straight into the calls below.
    Get_LogRange(dat_log, {20, 20000}, L, N, factor);
    EXPECT_EQ(factor, 1);
    EXPECT_NEAR(L.min, 1.30103, 1e-5);
    EXPECT_NEAR(L.max, 4.30103, 1e-5);
    EXPECT_EQ(N, 3);
    // The mode depends on the room for labels. Three decades on 600 pixels leave 200 each: enough
    // for mode 4 at a size of 30, while 60 drops it to mode 1. With the first argument false the
    // size of 60 doesn't reduce it.
    EXPECT_EQ(Get_LogLabelMode(true, L, 600, 30, N), 4);
    EXPECT_EQ(Get_LogLabelMode(true, L, 600, 60, N), 1);
    EXPECT_EQ(Get_LogLabelMode(false, L, 600, 60, N), 4);

    TGrid g(210);
    Calc_GridValues_Log(dat_log, gsl_Dec01, L, N, hv_Horiz, 0, 600, g.Out);
    // The table is finer up to 5 than above: half steps from 1 to 5, whole ones from 5 to 10. That
    // makes 11 values from 20 to 90, 13 in each of the next two decades, and 3 from 10000 on.
    const std::vector<double> expected = {
        20,   25,   30,   35,   40,   45,   50,   60,   70,   80,    90,    100,   150,  200,
        250,  300,  350,  400,  450,  500,  600,  700,  800,  900,   1000,  1500,  2000, 2500,
        3000, 3500, 4000, 4500, 5000, 6000, 7000, 8000, 9000, 10000, 15000, 20000};
    EXPECT_EQ(g.Got(), expected);
    EXPECT_EQ(g.Pixels[0], 0);
    EXPECT_EQ(g.Pixels[39], 600);
    EXPECT_EQ(g.Pixels[11], 140); // 100: (2 - log10 20) of three decades

    QStringList eng, plain;
    std::vector<TGraphGridLevelTypes> levels;
    for (int32_t i = 0; i < g.Out.Count; ++i) {
        bool line = false, number = false;
        // Mode 4 draws a line for each of the forty values but numbers just those at 1, 2 and 5
        // times a power of ten when three decades are shown.
        Get_LogGridFlags(4, g.SubLevels[i], g.Indexes[i], N, line, number);
        EXPECT_TRUE(line);
        if (number) {
            eng << Format_TickNumberEx(3, true, dat_log, {20, 20000}, g.Values[i], 1);
            plain << Format_TickNumberEx(3, false, dat_log, {20, 20000}, g.Values[i], 1);
        }
        levels.push_back(Get_LogGridLevel(g.SubLevels[i]));
    }
    EXPECT_EQ(eng, (QStringList{"20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k"}));
    EXPECT_EQ(plain,
              (QStringList{"20", "50", "100", "200", "500", "1e3", "2e3", "5e3", "10e3", "20e3"}));
    EXPECT_EQ(levels[0], glt_Sub1);  // 20
    EXPECT_EQ(levels[1], glt_Sub2);  // 25
    EXPECT_EQ(levels[11], glt_Main); // 100
    // Shares its level with 20 but carries no number, so the level of a line alone doesn't decide
    // its label.
    EXPECT_EQ(levels[7], glt_Sub1);  // 60

    // Coarser steps take fewer entries of the table.
    Calc_GridValues_Log(dat_log, gsl_Dec0125, L, N, hv_Horiz, 0, 600, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}));
    Calc_GridValues_Log(dat_log, gsl_Dec10, L, N, hv_Horiz, 0, 600, g.Out);
    // Range ends aren't added to the grid: 20 and 20000 are missing because they are no powers of
    // ten.
    EXPECT_EQ(g.Got(), (std::vector<double>{100, 1000, 10000}));
    // Octave steps are not served by this routine and leave the grid empty.
    Calc_GridValues_Log(dat_log, gsl_oct3, L, N, hv_Horiz, 0, 600, g.Out);
    EXPECT_EQ(g.Out.Count, 0);

    // A negative decade axis writes negative values, mirrored on the axis.
    Get_LogRange(dat_lon, {-20000, -20}, L, N, factor);
    EXPECT_NEAR(L.min, std::log10(20.0), 1e-12);
    Calc_GridValues_Log(dat_lon, gsl_Dec10, L, N, hv_Horiz, 0, 600, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{-100, -1000, -10000}));
    EXPECT_EQ(g.Pixels[1], 260); // 1000, counted from the right
}

TEST(DecadeGrid, ModesFlagsAndNormalisation)
{
    double factor = 0;
    // Lifts a range that starts below 1 by a power of ten and returns the divisor: 0.002 / 0.001
    // is 2. Multiplying by factor leads back to the original, and a negative range is handled by
    // its magnitudes.
    const TMinMaxRec n = Normalize_DecadeRange({0.002, 0.5}, factor);
    EXPECT_DOUBLE_EQ(factor, 0.001);
    EXPECT_DOUBLE_EQ(n.min, 2);
    EXPECT_DOUBLE_EQ(n.max, 500);
    const TMinMaxRec neg = Normalize_DecadeRange({-0.5, -0.002}, factor);
    EXPECT_DOUBLE_EQ(factor, 0.001);
    EXPECT_DOUBLE_EQ(neg.min, -500);
    EXPECT_EQ(Normalize_DecadeRange({2, 500}, factor), (TMinMaxRec{2, 500}));
    EXPECT_EQ(factor, 1);

    TMinMaxRec L;
    int32_t N = 0;
    // The ratio type works with natural logarithms, not base 10, so L from different axis types
    // must not be mixed.
    Get_LogRange(dat_rat, {3, 300}, L, N, factor);
    EXPECT_NEAR(L.max, std::log(300.0), 1e-12);
    Get_LogRange(dat_oct, {20, 20000}, L, N, factor);
    // N counts decades on an octave axis too; the same range spans almost ten octaves.
    EXPECT_EQ(N, 3);
    // Both ranges lie inside one decade; the narrower one, 0.3 wide against 0.7, gets mode 3.
    EXPECT_EQ(Get_LogLabelMode(true, {1.2, 1.5}, 600, 30, 0), 3);
    EXPECT_EQ(Get_LogLabelMode(true, {1.2, 1.9}, 600, 30, 0), 4);
    // L still comes from the dat_oct call above. At the same label size, 200 pixels give mode 0
    // and 500 give mode 2.
    EXPECT_EQ(Get_LogLabelMode(true, L, 200, 30, 3), 0);
    EXPECT_EQ(Get_LogLabelMode(true, L, 500, 30, 3), 2);

    const struct
    {
        // The answer depends on these four together. In mode 4, index 4 at level 2 keeps its line
        // but has a number only with N = 1, not with N = 3.
        int32_t Mode, Level, Index, N;
        bool Line, Number;
    } flags[] = {
        {0, 0, 0, 3, true, true},  {0, 1, 2, 3, false, false}, {1, 1, 2, 3, true, false},
        {1, 2, 4, 3, false, false}, {2, 3, 1, 3, true, false}, {3, 3, 1, 3, true, true},
        {4, 2, 4, 3, true, false}, {4, 2, 4, 1, true, true},   {4, 1, 8, 3, true, true},
        {4, 3, 3, 1, true, false},
    };
    for (const auto &f : flags) {
        // Both start as the opposite of the expected answer, so an output left unwritten fails the
        // check.
        bool line = !f.Line, number = !f.Number;
        Get_LogGridFlags(f.Mode, f.Level, f.Index, f.N, line, number);
        EXPECT_EQ(line, f.Line) << f.Mode << " " << f.Level << " " << f.Index;
        EXPECT_EQ(number, f.Number) << f.Mode << " " << f.Level << " " << f.Index;
    }
    // Index 8 is the entry for 5 and belongs to the 1-2-5 steps; index 9, the entry for 6,
    // doesn't. The table ends at index 13, so 14 is refused even for the finest steps.
    EXPECT_TRUE(IsLogSubValue(gsl_Dec0125, 8));
    EXPECT_FALSE(IsLogSubValue(gsl_Dec0125, 9));
    EXPECT_FALSE(IsLogSubValue(gsl_Dec10, 2));
    EXPECT_FALSE(IsLogSubValue(gsl_Dec01, 14));

    EXPECT_EQ(LogSubGrid()[0].Log, 0);
    EXPECT_EQ(LogSubGrid()[13].Log, 1.0);
    EXPECT_DOUBLE_EQ(LogSubGrid()[8].Log, std::log10(5.0));
    EXPECT_EQ(LogSubGrid()[8].Level, 1);

    // Octave fractions map to rising band numbers; a decade step has none of its own and gives 0,
    // like gsl_oct1.
    const TGraphStepLogTypes steps[] = {gsl_oct1, gsl_oct3, gsl_oct6, gsl_oct12, gsl_oct24, gsl_Dec01};
    const int32_t types[] = {0, 1, 2, 3, 4, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(Get_BandType(steps[i]), types[i]);
    EXPECT_EQ(IsOddStepMultiple(30, 10), 1);
    EXPECT_EQ(IsOddStepMultiple(-40, 10), 0);
    // In floating point 0.3 / 0.1 comes out slightly below 3, so the quotient has to be rounded
    // before its parity is taken.
    EXPECT_EQ(IsOddStepMultiple(0.3, 0.1), 1);
    // Judges the exponent, not the value: 8 is 2 to the third, so odd; 16 is 2 to the fourth, so
    // even. The sign is ignored.
    EXPECT_EQ(IsOddRatioPower(8, 2), 1);
    EXPECT_EQ(IsOddRatioPower(-16, 2), 0);
}

TEST(RatioGrid, PowersOfTheRatio)
{
    TGrid g(100);
    // Starts from the grid end 2 and multiplies, dropping 2 and 512 because they lie outside the
    // shown 3..300.
    Calc_GridValues_Ratio(dat_rat, {3, 300}, {2, 512}, 2, hv_Horiz, 0, 400, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{4, 8, 16, 32, 64, 128, 256}));
    const double k = 400 / std::log(100.0);
    EXPECT_EQ(g.Pixels[0], int32_t(std::nearbyint(std::log(4.0 / 3) * k)));

    Calc_GridValues_Ratio(dat_rne, {-300, -3}, {-512, -2}, 2, hv_Horiz, 0, 400, g.Out);
    EXPECT_EQ(g.Got(), (std::vector<double>{-4, -8, -16, -32, -64, -128, -256}));
    // Mirrors the pixel above: about 25 from the left on the positive axis becomes 375 here.
    EXPECT_EQ(g.Pixels[0], 400 - int32_t(std::nearbyint(std::log(4.0 / 3) * k)));
    EXPECT_GT(g.Positions[0], 0);

    Calc_GridValues_Ratio(dat_rat, {0.25, 8}, {0.25, 8}, 2, hv_Horiz, 0, 500, g.Out);
    // A range containing 1 is walked from there, first down to 0.25, then up to 8.
    EXPECT_EQ(g.Got(), (std::vector<double>{1, 0.5, 0.25, 2, 4, 8}));
    Calc_GridValues_Ratio(dat_rat, {0.01, 0.8}, {0.01, 0.8}, 3, hv_Horiz, 0, 500, g.Out);
    // A range entirely below 1 starts at its upper end and divides, so the values follow 0.8 and
    // not the powers of 3.
    EXPECT_DOUBLE_EQ(g.Values[0], 0.8);
    EXPECT_DOUBLE_EQ(g.Values[1], 0.8 / 3);
    // A ratio of 1 would never move on, so it yields no values.
    Calc_GridValues_Ratio(dat_rat, {3, 300}, {2, 512}, 1, hv_Horiz, 0, 400, g.Out);
    EXPECT_EQ(g.Out.Count, 0);
}

TEST(DateGrid, DaysMonthsAndYears)
{
    TGrid g(210);
    Calc_GridValues_Date({AxisDate(2020, 1, 15), AxisDate(2020, 3, 10)}, hv_Horiz, 0, 550, g.Out);
    // Both end days count: 17 days of January, 29 of the leap-year February and 10 of March make
    // 56. Index 17 is therefore 1 February and index 46 is 1 March.
    EXPECT_EQ(g.Out.Count, 17 + 29 + 10);
    EXPECT_EQ(g.Values[0], AxisDate(2020, 1, 15));
    EXPECT_EQ(g.Values[g.Out.Count - 1], AxisDate(2020, 3, 10));
    EXPECT_EQ(g.Levels[17], glt_Sub1); // 1 February
    EXPECT_EQ(g.Levels[46], glt_Sub1); // 1 March
    EXPECT_EQ(g.Levels[18], glt_Sub2);
    EXPECT_EQ(g.Pixels[0], 0);
    EXPECT_EQ(g.Pixels[g.Out.Count - 1], 550);
    // The level stored with a value selects its text: a month name for the first day of a month, a
    // day number otherwise.
    EXPECT_EQ(Format_DateTick(g.Levels[17], g.Values[17]),
              QLocale().monthName(2, QLocale::ShortFormat));
    EXPECT_EQ(Format_DateTick(g.Levels[18], g.Values[18]), "2");

    Calc_GridValues_Date({AxisDate(2018, 6, 1), AxisDate(2022, 6, 1)}, hv_Horiz, 0, 1000, g.Out);
    // Over four years just 1 January and 1 June remain, January as the main level and June as a
    // sublevel.
    const std::vector<double> years = {AxisDate(2018, 6, 1), AxisDate(2019, 1, 1), AxisDate(2019, 6, 1),
                                       AxisDate(2020, 1, 1), AxisDate(2020, 6, 1), AxisDate(2021, 1, 1),
                                       AxisDate(2021, 6, 1), AxisDate(2022, 1, 1), AxisDate(2022, 6, 1)};
    EXPECT_EQ(g.Got(), years);
    EXPECT_EQ(g.Levels[1], glt_Main);
    EXPECT_EQ(g.Levels[2], glt_Sub1);
    EXPECT_EQ(Format_DateTick(g.Levels[1], g.Values[1]), "2019");

    Calc_GridValues_Date({AxisDate(2020, 1, 31), AxisDate(2020, 2, 1)}, hv_Horiz, 0, 100, g.Out);
    // Two neighbouring days are too short a span: the grid stays empty although both are whole
    // dates.
    EXPECT_EQ(g.Out.Count, 0);

    // Three years: every other month; months span six or more: first days only.
    Calc_GridValues_Date({AxisDate(2019, 12, 1), AxisDate(2021, 2, 1)}, hv_Horiz, 0, 1000, g.Out);
    // The range begins on 1 December 2019, yet the first value is 1 January: the months kept are
    // the odd ones.
    EXPECT_EQ(g.Got().front(), AxisDate(2020, 1, 1));
    EXPECT_EQ(g.Values[1], AxisDate(2020, 3, 1));
    Calc_GridValues_Date({AxisDate(2020, 2, 1), AxisDate(2020, 9, 1)}, hv_Horiz, 0, 1000, g.Out);
    EXPECT_EQ(g.Out.Count, 8);
    // Numbers beyond the calendar end in an empty grid, not in an exception.
    Calc_GridValues_Date({1e300, 2e300}, hv_Horiz, 0, 1000, g.Out);
    EXPECT_EQ(g.Out.Count, 0);
}

TEST(AxisScales, CoupledAxesMapOffsetsBack)
{
    const TArSinhPairRec none;
    TAxisScaleRec s;
    // Scale is pixels per warped unit: 500 / 10 is 50, so offset 100 maps back to 2. On the Po4
    // axis 2 to the fourth is 16, and 160 / 16 gives 10.
    Get_AxisScale(dat_lin, {0, 10}, none, 500, s);
    EXPECT_DOUBLE_EQ(s.Scale, 50);
    EXPECT_DOUBLE_EQ(AxisPosToValueEx(dat_lin, dat_lin, 100, 500, s, none, {0, 10}), 2);
    Get_AxisScale(dat_Po4, {0, 2}, none, 160, s);
    EXPECT_DOUBLE_EQ(s.Scale, 10);
    EXPECT_DOUBLE_EQ(AxisPosToValueEx(dat_Po4, dat_lin, 10, 160, s, none, {0, 2}), 1);

    TAxisScaleRec l;
    Get_AxisScale(dat_log, {10, 1000}, none, 200, l);
    EXPECT_DOUBLE_EQ(l.Factor, 1);
    EXPECT_DOUBLE_EQ(l.LowerLog, std::log(10.0));
    // Halfway along two decades lies the geometric mean of 10 and 1000, not the arithmetic one.
    EXPECT_NEAR(AxisPosToValueEx(dat_log, dat_log, 100, 200, l, none, {10, 1000}), 100, 1e-9);
    TAxisScaleRec n;
    Get_AxisScale(dat_lon, {-1000, -10}, none, 200, n);
    EXPECT_NEAR(AxisPosToValueEx(dat_lon, dat_lon, 100, 200, n, none, {-1000, -10}), -100, 1e-9);
    // Beside a linear axis the offset counts from the -1000 edge: 50 of 200 pixels is half a
    // decade, so the magnitude is 10 to the power 2.5, about 316.
    EXPECT_NEAR(AxisPosToValueEx(dat_lon, dat_lin, 50, 200, n, none, {-1000, -10}),
                -10 * std::pow(10, 1.5), 1e-9);
    TAxisScaleRec small;
    Get_AxisScale(dat_log, {0.002, 0.5}, none, 200, small);
    EXPECT_DOUBLE_EQ(small.Factor, 0.001);
    // The mapping answers in the normalised range, here 2 at offset 0. The caller has to multiply
    // by Factor to get 0.002.
    EXPECT_NEAR(AxisPosToValueEx(dat_log, dat_log, 0, 200, small, none, {0.002, 0.5}) * small.Factor,
                0.002, 1e-15);

    // The range ends enter asinh divided by 10, as -5 and 10. The same pair has to go to both
    // functions, or the mapping back won't meet the ends.
    const TArSinhPairRec ars = Get_ArSinhPair({-50, 100}, 0);
    TAxisScaleRec g;
    Get_AxisScale(dat_lig, {-50, 100}, ars, 300, g);
    EXPECT_DOUBLE_EQ(g.Scale, 300 / (std::asinh(10.0) - std::asinh(-5.0)));
    EXPECT_NEAR(AxisPosToValueEx(dat_lig, dat_lig, 0, 300, g, ars, {-50, 100}), -50, 1e-9);
    EXPECT_NEAR(AxisPosToValueEx(dat_lig, dat_lig, 300, 300, g, ars, {-50, 100}), 100, 1e-9);

    // An unknown type leaves the record as it was, so the caller keeps whatever it held before.
    TAxisScaleRec untouched{7, 8, 9};
    Get_AxisScale(TAxisTypes(42), {0, 1}, none, 100, untouched);
    EXPECT_EQ(untouched.Scale, 7);
    EXPECT_EQ(AxisPosToValueEx(TAxisTypes(42), dat_lin, 1, 100, untouched, none, {0, 1}), 0);
}

TEST(AxisScales, CoupledAxesCountFromTheOtherEdgeOnlyAcrossANegativeLog)
{
    const TArSinhPairRec none;
    const struct
    {
        // The starting edge switches when exactly one of the two types is a negative logarithmic
        // one. With dat_lon beside dat_rne both are mirrored, so offset 0 stays at the end nearest
        // zero, -0.01.
        TAxisTypes Type, Other;
        TMinMaxRec Range;
        double AtStart; // the value at offset 0, scaled back
    } cases[] = {
        {dat_log, dat_lin, {0.01, 10}, 0.01},    {dat_log, dat_log, {0.01, 10}, 0.01},
        {dat_rat, dat_lin, {1, 1024}, 1},        {dat_log, dat_lon, {0.01, 10}, 10},
        {dat_lon, dat_lin, {-10, -0.01}, -10},   {dat_lon, dat_rat, {-10, -0.01}, -10},
        {dat_lon, dat_rne, {-10, -0.01}, -0.01}, {dat_lin, dat_lon, {0, 1}, 1},
        {dat_lin, dat_log, {0, 1}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Type << " beside " << c.Other);
        TAxisScaleRec s;
        Get_AxisScale(c.Type, c.Range, none, 100, s);
        EXPECT_NEAR(AxisPosToValueEx(c.Type, c.Other, 0, 100, s, none, c.Range) * s.Factor,
                    c.AtStart, 1e-12);
    }
}

struct TContourCase
{
    const char *Name;
    TAxisTypes Type;
    // R is the axis range and RR the grid range; the cases here use the same limits for both.
    TMinMaxRec R, RR;
    double h;
    TContourRenderLevelRec Rule;
    std::vector<double> Levels;
    // A flag beside the levels, not instead of them: a clamped count still delivers its levels.
    bool Error;
};

TEST(ContourLevels, AscendingLevelsAndTheirErrors)
{
    std::vector<double> oneHundred;
    for (int i = 0; i < 100; ++i)
        oneHundred.push_back(i);
    // Linear levels are counted down from the top: step 40 fits twice into 100, giving 20 and 60.
    // Step 80 fits once, so the count is raised to 2 with step 50 and flagged. Across zero, levels
    // sit half a step off: 5, 15, 25. The binary type adds that half step to doubled distances:
    // 10, 20, 40, 80 become 15, 25, 45, 85.
    const TContourCase cases[] = {
        {"ten", dat_lin, {0, 100}, {0, 100}, 10, {crl_All, 0}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, false},
        {"clamped", dat_lin, {0, 100}, {0, 100}, 0.5, {crl_All, 0}, oneHundred, true},
        {"two", dat_lin, {0, 100}, {0, 100}, 40, {crl_All, 0}, {20, 60}, false},
        {"too few", dat_lin, {0, 100}, {0, 100}, 80, {crl_All, 0}, {0, 50}, true},
        {"below value", dat_lin, {0, 100}, {0, 100}, 10, {crl_BelowValue, 50}, {0, 10, 20, 30, 40}, false},
        {"below relative", dat_lin, {0, 100}, {0, 100}, 10, {crl_BelowRelValue, -30}, {0, 10, 20, 30, 40, 50, 60}, false},
        {"value below range", dat_lin, {0, 100}, {0, 100}, 10, {crl_BelowValue, -20}, {}, true},
        {"relative below range", dat_lin, {0, 100}, {0, 100}, 10, {crl_BelowRelValue, 150}, {}, true},
        {"zero step", dat_lin, {0, 100}, {0, 100}, 0, {crl_All, 0}, {}, false},
        {"half steps", dat_liz, {-25, 25}, {-25, 25}, 10, {crl_All, 0}, {-25, -15, -5, 5, 15}, false},
        {"binary", dat_lib, {-100, 100}, {-100, 100}, 10, {crl_All, 0}, {-85, -45, -25, -15, -5, 5, 15, 25, 45, 85}, false},
        {"positive walk", dat_liz, {10, 50}, {10, 50}, 10, {crl_All, 0}, {10, 20, 30, 40}, false},
        {"negative walk", dat_liz, {-50, -10}, {-50, -10}, 10, {crl_All, 0}, {-50, -40, -30, -20, -10}, false},
        {"no levels on log", dat_log, {1, 100}, {1, 100}, 10, {crl_All, 0}, {}, false},
    };
    for (const TContourCase &c : cases) {
        TZahlVector levels;
        int32_t count = -1;
        bool error = !c.Error;
        Calc_ContourLevels(c.Type, c.R, c.RR, c.h, c.Rule, levels, count, error);
        // The vector is longer than the result, so count marks the valid part; max keeps a count
        // left at -1 from forming an invalid range.
        const std::vector<double> got(levels.begin(), levels.begin() + std::max(count, 0));
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(got.size(), c.Levels.size()) << c.Name;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.Levels[i], 1e-9) << c.Name << " " << i;
        EXPECT_EQ(error, c.Error) << c.Name;
        EXPECT_GE(levels.size(), 100u);
    }

    // A walk that fills the list stops there, flags it, and still ascends.
    TZahlVector levels;
    int32_t count = 0;
    bool error = false;
    Calc_ContourLevels(dat_liz, {-1000, 1000}, {-1000, 1000}, 1, {crl_All, 0}, levels, count, error);
    EXPECT_EQ(count, 100);
    EXPECT_TRUE(error);
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.begin() + count));
    // The negative side is walked first, and a hundred levels from -0.5 down to -99.5 use up the
    // list before a positive one is stored.
    EXPECT_EQ(levels[0], -99.5);

    double h = 0.5;
    // h goes in and out: 100 / 0.5 asks for 200 levels, the count is held at 100 and h is widened
    // to 1 to match. A NaN step ends at the minimum of 2 levels, with h = 50.
    EXPECT_EQ(Calc_ContourLevelCount(100, 0, h, error), 100);
    EXPECT_EQ(h, 1);
    EXPECT_TRUE(error);
    h = std::nan("");
    EXPECT_EQ(Calc_ContourLevelCount(100, 0, h, error), 2);
    EXPECT_EQ(h, 50);
    // The rule's value is ignored for crl_All, taken as it is for crl_BelowValue, and added to the
    // range top for crl_BelowRelValue, so -5 on 80 gives 75.
    EXPECT_EQ(Get_ContourTopLevel({crl_All, 5}, 80), 80);
    EXPECT_EQ(Get_ContourTopLevel({crl_BelowValue, 5}, 80), 5);
    EXPECT_EQ(Get_ContourTopLevel({crl_BelowRelValue, -5}, 80), 75);
}

} // namespace
