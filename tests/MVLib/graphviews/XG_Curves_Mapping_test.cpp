#include "MVLib/graphviews/XG_Curves_Mapping.h"

#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Math.h"
#include "support/NaN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace {


// A marker-layer graph whose processing window has fixed bounds and a weight
// per abscissa.
class TWindowGraph : public TCurveGraphLink, public TCurveProcWinLink
{
public:
    bool Active = false;
    bool HasLower = false, HasUpper = false;
    double Lower = 0, Upper = 0;
    std::function<double(double)> Weight = [](double) { return 1.0; };

    void NotifyCurveDestroyed(TCurveDataGraph *) override {}
    TCurveProcWinLink *ProcWin() const override { return const_cast<TWindowGraph *>(this); }
    bool ProcWinActive() const override { return Active; }

    bool OnlyPhase() const override { return false; }
    double Calc_Window(double x) const override { return Weight(x); }
    bool Get_LowerBound(double &x) const override
    {
        x = Lower;
        return HasLower;
    }
    bool Get_UpperBound(double &x) const override
    {
        x = Upper;
        return HasUpper;
    }
    void Set_ApplyRectWin(bool) override {}
};

std::unique_ptr<TCurveDataGraph> RealCurve(TCurveGraphLink *aGraph, const std::vector<double> &x,
                                           const std::vector<double> &v)
{
    auto c = std::make_unique<TCurveDataGraph>(aGraph, int32_t(x.size()), false, QString());
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], v[i], 0);
    c->Check_Curve();
    return c;
}

std::unique_ptr<TCurveDataGraph> ComplexCurve(const std::vector<double> &x,
                                              const std::vector<Complex> &v)
{
    auto c = std::make_unique<TCurveDataGraph>(nullptr, int32_t(x.size()), true, QString());
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], v[i]);
    c->Check_Curve();
    return c;
}

// The polyline of a curve as each point maps on its own, point by point, in
// the order the points come: the rule the mapping must keep however it gets
// there.
std::vector<TPoint> PointByPoint(const TRect &aGraphRect, const TRect &aClipRect,
                                 const TMinMaxRec &axRange, const TCurveDataGraph &CD,
                                 int32_t aComponent, TBodeTypes aBodeType, TAxisTypes azAxisType,
                                 TAxisTypes axAxisType, double azLig, double axLig,
                                 const TMinMaxRec &azRange)
{
    std::vector<TPoint> line;
    TMinMaxRec shown = axRange;
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (!CD.Correct_Range_ProcWin(shown) || !MinMax_Overlap(shown, axRange) ||
        !CD.CorrectRange(shown, i1, i2, imin, imax))
        return line;
    if (aComponent == 2 && BodeType_Component(aBodeType, 2) == btPhase)
        azAxisType = dat_lin;
    int32_t last = 0;
    for (int32_t i = i1; i <= i2; ++i) {
        const int32_t px = MapValue_X(axAxisType, axRange, aGraphRect, CD.Get_xAxisValue(i), axLig);
        const double v = Get_BodeComponent(aComponent, CD.Get_Value_BodeType(aBodeType, i, false));
        int32_t py = MapValue_Y(azAxisType, azRange, aGraphRect, v, azLig);
        if (px < aGraphRect.Left || px > aGraphRect.Right)
            continue;
        if (i == i1 || i == i2 || px > last) {
            py = std::clamp(py, aClipRect.Top, aClipRect.Bottom);
            line.push_back({px, py});
            last = px;
        }
    }
    return line;
}

std::vector<TPoint> Cartesian(const TRect &aGraphRect, const TRect &aClipRect,
                              const TMinMaxRec &axRange, const TCurveDataGraph &CD,
                              int32_t aComponent, TBodeTypes aBodeType, TAxisTypes azAxisType,
                              TAxisTypes axAxisType, double azLig, double axLig,
                              const TMinMaxRec &azRange)
{
    // Room for twice the points, as the curve drawing allocates, and some
    // stale contents that must not show.
    std::vector<TPoint> points(std::size_t(2 * CD.NumPoints()), TPoint{-7, -7});
    int32_t count = -1;
    Map_CurveCartesian(aGraphRect, aClipRect, axRange, count, points, CD, aComponent, aBodeType,
                       azAxisType, axAxisType, azLig, axLig, azRange);
    EXPECT_GE(count, 0);
    points.resize(std::size_t(std::max(count, 0)));
    return points;
}

std::vector<TPoint> Cartesian(const TRect &aRect, const TMinMaxRec &axRange,
                              const TCurveDataGraph &CD, const TMinMaxRec &azRange)
{
    return Cartesian(aRect, aRect, axRange, CD, 1, btReal, dat_lin, dat_lin, 0, 0, azRange);
}

std::vector<TPoint> Polar(const T4Point &aPol, const TMinMaxRec &azRange, const TCurveDataGraph &CD,
                          const TRect &aRect = {0, 0, 200, 200}, int32_t aComponent = 1,
                          TBodeTypes aBodeType = btReal, TAxisTypes azAxisType = dat_lin)
{
    std::vector<TPoint> points(3, TPoint{-7, -7});
    Map_CurvePolar(aRect, aPol, azRange, points, CD, aComponent, aBodeType, azAxisType, 0);
    return points;
}

T4Point PolarCircle(int32_t x, int32_t y, int32_t R0, TGraphPolarTypes t = dpt_Full)
{
    T4Point p;
    p.Set_P({x, y});
    p.R0() = R0;
    p.Set_PolarType(t);
    return p;
}

std::vector<double> Ramp(int32_t n, double x0, double step)
{
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        x[std::size_t(i)] = x0 + i * step;
    return x;
}

} // namespace

// ---------------------------------------------------------------------------
// Single values

TEST(ValueToPixel, RectangleAndSizeMappingsWithTheirFallbacks)
{
    // Left 10, Top 20, Right 110, Bottom 220: one pixel per unit on both axes.
    const TRect r{10, 20, 110, 220};
    const TWHRec size{100, 200};
    struct TCase
    {
        double v;
        int32_t x, y, w, h;
    };
    const TCase cases[] = {
        {0, 10, 220, 0, 200},
        {100, 110, 120, 100, 100},
        {200, 210, 20, 200, 0},
        {2.5, 12, 218, 2, 198}, // halves go to the even neighbour
        {3.5, 14, 216, 4, 196},
        {-0.5, 10, 220, 0, 200},
        // Far beyond the plot: the limit on the value's own side
        {1e12, 32000, -32000, 32000, -32000},
        {-1e12, -32000, 32000, -32000, 32000},
        {kInf, 32000, -32000, 32000, -32000},
        {-kInf, -32000, 32000, -32000, 32000},
        // No position at all: the fallback
        {kNaN, 10, 220, 0, 200},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(MapValue_X(dat_lin, {0, 100}, r, c.v, 0), c.x);
        EXPECT_EQ(MapValue_Y(dat_lin, {0, 200}, r, c.v, 0), c.y);
        EXPECT_EQ(MapValue_Width(dat_lin, {0, 100}, size, c.v, 0), c.w);
        EXPECT_EQ(MapValue_Height(dat_lin, {0, 200}, size, c.v, 0), c.h);
    }
}

TEST(ValueToPixel, LogAxesAndRangesThatCannotMap)
{
    const TRect r{0, 0, 200, 200};
    const TWHRec size{200, 200};
    EXPECT_EQ(MapValue_X(dat_log, {1, 100}, r, 10, 0), 100);
    EXPECT_EQ(MapValue_Y(dat_log, {1, 100}, r, 10, 0), 100);
    EXPECT_EQ(MapValue_Height(dat_log, {1, 100}, size, 100, 0), 0);
    // 0 has no place on a log scale: the start of the axis, the bottom edge
    // of a value axis.
    EXPECT_EQ(MapValue_X(dat_log, {1, 100}, r, 0, 0), 0);
    EXPECT_EQ(MapValue_Y(dat_log, {1, 100}, r, 0, 0), 200);
    EXPECT_EQ(MapValue_Height(dat_log, {1, 100}, size, -3, 0), 200);
    // An empty or reversed range maps everything to the start.
    EXPECT_EQ(MapValue_X(dat_lin, {5, 5}, r, 5, 0), 0);
    EXPECT_EQ(MapValue_Y(dat_lin, {9, 1}, r, 5, 0), 200);
    EXPECT_EQ(MapValue_Width(dat_lin, {9, 1}, size, 5, 0), 0);
    // The lin-log scale with its centre: symmetric about it.
    const int32_t lo = MapValue_X(dat_lig, {-100, 100}, r, -50, 0);
    const int32_t hi = MapValue_X(dat_lig, {-100, 100}, r, 50, 0);
    EXPECT_EQ(MapValue_X(dat_lig, {-100, 100}, r, 0, 0), 100);
    EXPECT_EQ(lo + hi, 200);
    EXPECT_GT(hi, 150); // the scale opens up around the centre
}

TEST(ValueToPixel, ComponentsAndAppendedPoints)
{
    const Complex z{3, -4};
    EXPECT_EQ(Get_BodeComponent(1, z), 3);
    EXPECT_EQ(Get_BodeComponent(2, z), -4);

    std::vector<TPoint> points(1);
    int32_t count = 0;
    Append_Point({1, 2}, count, points);
    Append_Point({3, 4}, count, points); // beyond the room: the array grows
    ASSERT_EQ(count, 2);
    EXPECT_EQ(points[0], (TPoint{1, 2}));
    EXPECT_EQ(points[1], (TPoint{3, 4}));
}

TEST(ValueToPixel, OriginPixelStaysInsideTheRectangle)
{
    const TRect r{10, 20, 110, 220};
    TPoint p;
    Get_OriginPixel(r, {-50, 50}, {-100, 100}, dat_lin, dat_lin, 0, 0, p);
    EXPECT_EQ(p, (TPoint{60, 120}));
    // Zero left of and above the ranges: the nearest edges.
    Get_OriginPixel(r, {10, 110}, {-300, -100}, dat_lin, dat_lin, 0, 0, p);
    EXPECT_EQ(p, (TPoint{10, 20}));
    Get_OriginPixel(r, {-110, -10}, {100, 300}, dat_lin, dat_lin, 0, 0, p);
    EXPECT_EQ(p, (TPoint{110, 220}));
    // On a log value axis the base line of spikes and bars is the bottom.
    Get_OriginPixel(r, {-50, 50}, {1, 1000}, dat_log, dat_lin, 0, 0, p);
    EXPECT_EQ(p, (TPoint{60, 220}));
}

// ---------------------------------------------------------------------------
// Cartesian curves

TEST(CartesianCurve, FirstPointOfEachColumnAndTheLastPoint)
{
    // Three points to a pixel column: x = i / 3 over 0..9, value i.
    std::vector<double> x, v;
    for (int32_t i = 0; i <= 27; ++i) {
        x.push_back(i / 3.0);
        v.push_back(i);
    }
    const auto c = RealCurve(nullptr, x, v);
    const std::vector<TPoint> line = Cartesian({0, 0, 9, 27}, {0, 9}, *c, {0, 27});
    // Column 0 starts with point 0; column k >= 1 with point 3k - 1, the
    // first x that rounds to k; the last point closes the run in column 9.
    std::vector<TPoint> expected{{0, 27}};
    for (int32_t k = 1; k <= 9; ++k)
        expected.push_back({k, 27 - (3 * k - 1)});
    expected.push_back({9, 0});
    EXPECT_EQ(line, expected);
}

TEST(CartesianCurve, ValuesBeyondThePlotAreHeldInTheClipRectangle)
{
    // The plot is the lower half of the clip rectangle, as a detached right
    // ordinate has it.
    const TRect plot{0, 100, 10, 200};
    const TRect clip{0, 0, 10, 200};
    const auto c = RealCurve(nullptr, Ramp(6, 0, 2), {50, 150, 1e300, kInf, -1e300, kNaN});
    const std::vector<TPoint> line =
        Cartesian(plot, clip, {0, 10}, *c, 1, btReal, dat_lin, dat_lin, 0, 0, {0, 100});
    const std::vector<TPoint> expected{
        {0, 150},  {2, 50}, // above the plot but inside the clip rectangle
        {4, 0},    {6, 0},  // far above: the clip rectangle's top, never its bottom
        {8, 200},           // far below
        {10, 200},          // no position: the plot's bottom
    };
    EXPECT_EQ(line, expected);
}

TEST(CartesianCurve, RangesWindowsAndPointsOutsideThePlot)
{
    TWindowGraph g;
    const auto c = RealCurve(&g, Ramp(11, 0, 1), Ramp(11, 0, 1));
    const TRect r{0, 0, 100, 100};
    // The x range picks the points, the plot spreads that range.
    EXPECT_EQ(Cartesian(r, {2, 4}, *c, {0, 10}),
              (std::vector<TPoint>{{0, 80}, {50, 70}, {100, 60}}));
    EXPECT_TRUE(Cartesian(r, {20, 30}, *c, {0, 10}).empty());

    // An active processing window narrows the points, not the scale.
    g.Active = true;
    g.HasLower = g.HasUpper = true;
    g.Lower = 3, g.Upper = 5;
    EXPECT_EQ(Cartesian(r, {0, 10}, *c, {0, 10}),
              (std::vector<TPoint>{{30, 70}, {40, 60}, {50, 50}}));
    g.Lower = 12, g.Upper = 15; // beside the x range: nothing
    EXPECT_TRUE(Cartesian(r, {0, 10}, *c, {0, 10}).empty());
    g.Active = false;

    // Abscissas moved after sorting: points that map beside the plot are
    // dropped, the first and the last among them; halves round to the even
    // column, which may be new (1.5 after column 1) or not (2.5 after 2), and
    // may lie inside the plot (10.5 on a plot that ends at 10).
    c->Absc_Mod(0, -5);
    c->Absc_Mod(2, 1.5);
    c->Absc_Mod(3, 2.5);
    c->Absc_Mod(4, 50);
    c->Absc_Mod(9, 10.5);
    c->Absc_Mod(10, 15);
    EXPECT_EQ(Cartesian({0, 0, 10, 10}, {0, 10}, *c, {0, 10}),
              (std::vector<TPoint>{{1, 9}, {2, 8}, {5, 5}, {6, 4}, {7, 3}, {8, 2}, {10, 1}}));
}

TEST(CartesianCurve, AnAbscissaWithoutPositionFallsOnTheLeftEdge)
{
    const auto c = RealCurve(nullptr, Ramp(5, 0, 1), Ramp(5, 0, 1));
    c->Absc_Mod(0, -100); // beside the plot: not taken
    c->Absc_Mod(1, kNaN);
    EXPECT_EQ(Cartesian({5, 0, 9, 4}, {0, 4}, *c, {0, 4}),
              (std::vector<TPoint>{{5, 3}, {7, 2}, {8, 1}, {9, 0}}));
}

TEST(CartesianCurve, PhaseRunsOnALinearScaleOverALogValueAxis)
{
    const auto c = ComplexCurve({0, 1, 2}, {{1, 0}, {0, 10}, {-100, 0}});
    const TRect r{0, 0, 2, 400};
    // Amplitudes 1, 10, 100 over the decades 1..100.
    EXPECT_EQ(Cartesian(r, r, {0, 2}, *c, 1, btAmplPhase, dat_log, dat_lin, 0, 0, {1, 100}),
              (std::vector<TPoint>{{0, 400}, {1, 200}, {2, 0}}));
    // Phases 0, 90, 180 over -200..200, linear although the axis is a log axis.
    EXPECT_EQ(Cartesian(r, r, {0, 2}, *c, 2, btAmplPhase, dat_log, dat_lin, 0, 0, {-200, 200}),
              (std::vector<TPoint>{{0, 200}, {1, 110}, {2, 20}}));
    // The imaginary part of the complex view keeps the axis type.
    EXPECT_EQ(Cartesian(r, r, {0, 2}, *c, 2, btComplex, dat_log, dat_lin, 0, 0, {1, 100}),
              (std::vector<TPoint>{{0, 400}, {1, 200}, {2, 400}}));
}

TEST(CartesianCurve, AFailureWhileMappingLeavesNoLine)
{
    TWindowGraph g;
    g.Active = true;
    const auto c = RealCurve(&g, Ramp(5, 0, 1), Ramp(5, 0, 1));
    g.Weight = [](double x) -> double {
        if (x == 3)
            throw std::runtime_error("no weight");
        return 1;
    };
    EXPECT_TRUE(Cartesian({0, 0, 4, 4}, {0, 4}, *c, {0, 4}).empty());
    // Only the points the line keeps are read: a value that fails at a point
    // the thinning drops (x = 3, the second of column 2) is never asked for.
    EXPECT_EQ(Cartesian({0, 0, 3, 4}, {0, 4}, *c, {0, 4}),
              (std::vector<TPoint>{{0, 4}, {1, 3}, {2, 2}, {3, 0}}));
}

TEST(CartesianCurve, AnyWayToTheLineGivesThePointByPointLine)
{
    // Random curves on every scale kind, dense and sparse, partly in range,
    // with values and abscissas beyond the plot and without a position.
    struct TCase
    {
        TAxisTypes xType, zType;
        TMinMaxRec xRange, zRange, data;
        double xLig, zLig;
        int32_t n;
        TRect plot, clip;
    };
    // clang-format off
    const TCase cases[] = {
        {dat_lin, dat_lin, {-3, 7}, {-1, 1}, {-5, 10}, 0, 0, 5000, {3, 4, 401, 300}, {3, 0, 401, 320}},
        {dat_log, dat_log, {20, 20000}, {1e-3, 10}, {10, 30000}, 0, 0, 20000, {0, 0, 999, 500},
         {0, 0, 999, 500}},
        {dat_lon, dat_lin, {-1000, -1}, {-2, 2}, {-2000, -0.5}, 0, 0, 3000, {5, 5, 300, 200},
         {5, 5, 300, 200}},
        {dat_lig, dat_lig, {-50, 400}, {-5, 5}, {-100, 500}, 10, 1, 4000, {0, 0, 640, 480},
         {0, 0, 640, 480}},
        {dat_Po4, dat_lin, {0, 1}, {-1, 1}, {0, 1}, 0, 0, 2000, {0, 0, 300, 300}, {0, 0, 300, 300}},
        {dat_lin, dat_lin, {0, 1}, {-1, 1}, {0, 1}, 0, 0, 50, {0, 0, 1799, 600}, {0, 0, 1799, 600}},
        {dat_lin, dat_lin, {0, 1}, {-1, 1}, {0, 1}, 0, 0, 3000, {-20, 0, 40, 60}, {-20, 0, 40, 60}},
    };
    // clang-format on
    std::mt19937_64 gen(11);
    std::uniform_real_distribution<double> u(0, 1);
    for (const TCase &k : cases) {
        SCOPED_TRACE(k.xType);
        std::vector<double> x(std::size_t(k.n)), v(std::size_t(k.n));
        for (int32_t i = 0; i < k.n; ++i) {
            const double f = u(gen);
            x[std::size_t(i)] = AxisType_IsLog(k.xType) && k.data.min > 0
                                    ? k.data.min * std::pow(k.data.max / k.data.min, f)
                                    : k.data.min + f * (k.data.max - k.data.min);
            v[std::size_t(i)] = k.zRange.min + (u(gen) * 1.4 - 0.2) * (k.zRange.max - k.zRange.min);
        }
        const auto c = RealCurve(nullptr, x, v);
        for (int32_t i = 7; i < k.n; i += 97)
            c->Value_Mod(i, i % 3 == 0 ? kNaN : 1e200 * (i % 2 == 0 ? 1 : -1), 0);
        for (int32_t i = 13; i < k.n; i += 331)
            c->Absc_Mod(i, i % 2 == 0 ? kNaN : -1e250);
        EXPECT_EQ(Cartesian(k.plot, k.clip, k.xRange, *c, 1, btReal, k.zType, k.xType, k.zLig,
                            k.xLig, k.zRange),
                  PointByPoint(k.plot, k.clip, k.xRange, *c, 1, btReal, k.zType, k.xType, k.zLig,
                               k.xLig, k.zRange));
    }
}

// ---------------------------------------------------------------------------
// Polar curves

TEST(PolarCurve, AnglesTurnCounterClockwiseFromStraightUp)
{
    // Centre (100, 100), radius 50, values 0..10 over 1..50 pixels.
    const T4Point pol = PolarCircle(100, 100, 50);
    const auto c = RealCurve(nullptr, {-90, 0, 90, 180}, {10, 10, 10, 0});
    EXPECT_EQ(Polar(pol, {0, 10}, *c),
              (std::vector<TPoint>{{150, 100}, {100, 50}, {50, 100}, {100, 101}}));
}

TEST(PolarCurve, RadiiAreHeldBetweenCentreAndRim)
{
    const T4Point pol = PolarCircle(100, 100, 50);
    const auto c = RealCurve(nullptr, Ramp(6, 0, 0.1), {0, -5, 5, 1e300, kInf, kNaN});
    const std::vector<TPoint> line = Polar(pol, {0, 10}, *c);
    ASSERT_EQ(line.size(), 6u);
    EXPECT_EQ(line[0], (TPoint{100, 99}));  // the range minimum: 2 % of the radius
    EXPECT_EQ(line[1], (TPoint{100, 100})); // below it: down to the centre
    EXPECT_EQ(line[2].Y, 100 - 25);
    EXPECT_EQ(line[3].Y, 50); // far beyond: the rim
    EXPECT_EQ(line[4].Y, 50);
    // No position: the inner circle, as the range minimum, and the line goes on.
    EXPECT_EQ(line[5], (TPoint{100, 99}));
}

TEST(PolarCurve, HalfCirclesKeepToTheirHalfOfThePlot)
{
    const TRect r{0, 0, 200, 100};
    const auto c = RealCurve(nullptr, {0, 180}, {10, 10});
    // The lower half hangs from a centre near the top: nothing rises above it.
    EXPECT_EQ(Polar(PolarCircle(100, 10, 80, dpt_SemiLo), {0, 10}, *c, r),
              (std::vector<TPoint>{{100, 0}, {100, 90}}));
    // The upper half stands on a centre near the bottom.
    EXPECT_EQ(Polar(PolarCircle(100, 90, 80, dpt_SemiHi), {0, 10}, *c, r),
              (std::vector<TPoint>{{100, 10}, {100, 100}}));
}

TEST(PolarCurve, PhaseOnALogAxisAndAnglesWithoutDirection)
{
    const T4Point pol = PolarCircle(100, 100, 50);
    const auto c = ComplexCurve({0, 90, kInf}, {{0, 100}, {0, -1}, {0, 100}});
    // Phase 90 of -200..200 on a linear scale: 1 + 49 * 290 / 400 pixels out.
    const std::vector<TPoint> phase =
        Polar(pol, {-200, 200}, *c, {0, 0, 200, 200}, 2, btAmplPhase, dat_log);
    ASSERT_EQ(phase.size(), 3u);
    EXPECT_EQ(phase[0], (TPoint{100, 100 - 37}));
    EXPECT_EQ(phase[1], (TPoint{100 - 14, 100}));
    // An angle that points nowhere leaves the point at the centre.
    EXPECT_EQ(phase[2], (TPoint{100, 100}));
}

TEST(PolarCurve, AFailureCutsTheLineBeforeIt)
{
    TWindowGraph g;
    g.Active = true;
    const auto c = RealCurve(&g, {0, 90, 180, 270}, {10, 10, 10, 10});
    g.Weight = [](double x) -> double {
        if (x == 180)
            throw std::runtime_error("no weight");
        return 1;
    };
    EXPECT_EQ(Polar(PolarCircle(100, 100, 50), {0, 10}, *c),
              (std::vector<TPoint>{{100, 50}, {50, 100}}));
}

// ---------------------------------------------------------------------------
// Contour grid

namespace {

// Curve k at parameter ys[k] with points at xs, value z(k, i) at point i.
void AddCurves(TCurveDataListGraph &L, const std::vector<double> &ys, const std::vector<double> &xs,
               const std::function<double(int32_t, int32_t)> &z)
{
    for (std::size_t k = 0; k < ys.size(); ++k) {
        TCurveDataGraph *c = L.Add_Curve(int32_t(xs.size()), false, QString());
        for (std::size_t i = 0; i < xs.size(); ++i)
            c->Point_Add(xs[i], z(int32_t(k), int32_t(i)), 0);
        c->Set_yAxisOrgValue(ys[k]);
    }
    L.Check_Curves();
}

// The nodes in use, as the contour rendering reads them.
struct TGrid
{
    std::vector<int32_t> Xp, Yp;
    std::vector<double> x, y;
    std::vector<std::vector<double>> z;
    bool operator==(const TGrid &) const = default;
};

void PrintTo(const TGrid &g, std::ostream *os)
{
    *os << g.Yp.size() << " rows x " << g.Xp.size() << " columns\n Xp:";
    for (int32_t v : g.Xp)
        *os << ' ' << v;
    *os << "\n x:";
    for (double v : g.x)
        *os << ' ' << v;
    for (std::size_t r = 0; r < g.Yp.size(); ++r) {
        *os << "\n Yp " << g.Yp[r] << " y " << g.y[r] << " z:";
        for (double v : g.z[r])
            *os << ' ' << v;
    }
}

TGrid UsedGrid(const TContourMapRec &m)
{
    TGrid g;
    const auto cols = std::size_t(m.Cols);
    const auto rows = std::size_t(m.Rows);
    g.Xp.assign(m.Xp.begin(), m.Xp.begin() + std::ptrdiff_t(cols));
    g.x.assign(m.x.begin(), m.x.begin() + std::ptrdiff_t(cols));
    g.Yp.assign(m.Yp.begin(), m.Yp.begin() + std::ptrdiff_t(rows));
    g.y.assign(m.y.begin(), m.y.begin() + std::ptrdiff_t(rows));
    for (std::size_t r = 0; r < rows; ++r)
        g.z.emplace_back(m.z[r].begin(), m.z[r].begin() + std::ptrdiff_t(cols));
    return g;
}

// A grid of rows (pixel, y) by columns (pixel, x) with z(row, col).
TGrid Grid(const std::vector<std::pair<int32_t, double>> &rows,
           const std::vector<std::pair<int32_t, double>> &cols,
           const std::function<double(std::size_t, std::size_t)> &z)
{
    TGrid g;
    for (const auto &[p, x] : cols) {
        g.Xp.push_back(p);
        g.x.push_back(x);
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        g.Yp.push_back(rows[r].first);
        g.y.push_back(rows[r].second);
        g.z.emplace_back();
        for (std::size_t c = 0; c < cols.size(); ++c)
            g.z.back().push_back(z(r, c));
    }
    return g;
}

TContourMapRec Resampled(const TCurveDataListGraph &L, const TRect &aRect, const TMinMaxRec &xr,
                         const TMinMaxRec &yr, int32_t aRowsMem, int32_t aColsMem)
{
    TContourMapRec m;
    Alloc_ContourMapRec(aRowsMem, aColsMem, m);
    Resample_ToContourMap(aRect, xr, yr, 0, 0, dat_lin, dat_lin, btReal, L, m);
    return m;
}

// Five curves at y = 0, 10, .. 40 over x = 0 .. 10, holding 10 y + x: the
// bilinear interpolation is exact. The plot is 100 x 40 pixels (W = 100,
// H = 40).
class ContourGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddCurves(L, Ramp(5, 0, 10), Ramp(11, 0, 1),
                  [](int32_t k, int32_t i) { return 100.0 * k + i; });
    }

    TGrid Resample(const TMinMaxRec &xr, const TMinMaxRec &yr)
    {
        const TContourMapRec m = Resampled(L, cRect, xr, yr, 5 + 2, 11 + 2);
        EXPECT_EQ(m.RowsMem, 7);
        return UsedGrid(m);
    }

    static double z(double x, double y) { return 10 * y + x; }

    static constexpr TRect cRect{10, 20, 109, 59};
    TCurveDataListGraph L{nullptr};
};

} // namespace

TEST_F(ContourGrid, RangesOverAllDataGiveNoBorders)
{
    std::vector<std::pair<int32_t, double>> rows, cols;
    for (int32_t k = 0; k < 5; ++k)
        rows.push_back({40 - 10 * k, 10.0 * k});
    for (int32_t i = 0; i <= 10; ++i)
        cols.push_back({10 * i, double(i)});
    EXPECT_EQ(Resample({0, 10}, {0, 40}), Grid(rows, cols, [&](std::size_t r, std::size_t c) {
                  return z(cols[c].second, rows[r].second);
              }));
}

TEST_F(ContourGrid, ZoomedInXGivesLeftAndRightBorderColumns)
{
    // Points 3 .. 7 lie in 2.5 .. 7.5; the borders hold the values at the
    // range's ends, at pixels 0 and W, labelled with the first and the last
    // abscissa of the data.
    std::vector<std::pair<int32_t, double>> rows, cols{{0, 0}};
    for (int32_t k = 0; k < 5; ++k)
        rows.push_back({40 - 10 * k, 10.0 * k});
    for (int32_t i = 3; i <= 7; ++i)
        cols.push_back({20 * i - 50, double(i)});
    cols.push_back({100, 10});
    const std::vector<double> xAt{2.5, 3, 4, 5, 6, 7, 7.5};
    EXPECT_EQ(Resample({2.5, 7.5}, {0, 40}), Grid(rows, cols, [&](std::size_t r, std::size_t c) {
                  return z(xAt[c], rows[r].second);
              }));
}

TEST_F(ContourGrid, ZoomedInYGivesBottomAndTopBorderRows)
{
    // Curves 1 .. 3 lie in 5 .. 35; the bottom row holds the values at 5 at
    // pixel H, labelled with the first curve's parameter; the top row those
    // at the range's maximum 35, below the next curve at 40.
    const std::vector<std::pair<int32_t, double>> rows{
        {40, 0}, {33, 10}, {20, 20}, {7, 30}, {0, 35}};
    const std::vector<double> yAt{5, 10, 20, 30, 35};
    std::vector<std::pair<int32_t, double>> cols;
    for (int32_t i = 0; i <= 10; ++i)
        cols.push_back({10 * i, double(i)});
    EXPECT_EQ(Resample({0, 10}, {5, 35}), Grid(rows, cols, [&](std::size_t r, std::size_t c) {
                  return z(cols[c].second, yAt[r]);
              }));
}

TEST_F(ContourGrid, ZoomedInBothWaysFillsTheFourCorners)
{
    const std::vector<std::pair<int32_t, double>> rows{
        {40, 0}, {33, 10}, {20, 20}, {7, 30}, {0, 35}};
    const std::vector<double> yAt{5, 10, 20, 30, 35};
    std::vector<std::pair<int32_t, double>> cols{{0, 0}};
    for (int32_t i = 3; i <= 7; ++i)
        cols.push_back({20 * i - 50, double(i)});
    cols.push_back({100, 10});
    const std::vector<double> xAt{2.5, 3, 4, 5, 6, 7, 7.5};
    const TGrid g = Resample({2.5, 7.5}, {5, 35});
    EXPECT_EQ(g, Grid(rows, cols, [&](std::size_t r, std::size_t c) { return z(xAt[c], yAt[r]); }));
    // The corners spelled out: interpolated in x and y at once.
    ASSERT_EQ(g.z.size(), 5u);
    EXPECT_DOUBLE_EQ(g.z[0][0], 52.5);
    EXPECT_DOUBLE_EQ(g.z[0][6], 57.5);
    EXPECT_DOUBLE_EQ(g.z[4][0], 352.5);
    EXPECT_DOUBLE_EQ(g.z[4][6], 357.5);
}

TEST_F(ContourGrid, OneBorderAtATime)
{
    // Each border on its own: which one exists follows from where the data go
    // on beyond the ranges.
    struct TCase
    {
        TMinMaxRec xr, yr;
        int32_t rows, cols;
        std::vector<int32_t> Xp, Yp;
    };
    // clang-format off
    const TCase cases[] = {
        {{2.5, 10}, {0, 40}, 5, 9, {0, 7, 20, 33, 47, 60, 73, 87, 100}, {40, 30, 20, 10, 0}},
        {{0, 7.5}, {0, 40}, 5, 9, {0, 13, 27, 40, 53, 67, 80, 93, 100}, {40, 30, 20, 10, 0}},
        {{0, 10}, {5, 40}, 5, 11, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {40, 34, 23, 11, 0}},
        {{0, 10}, {0, 35}, 5, 11, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, {40, 29, 17, 6, 0}},
    };
    // clang-format on
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.xr.min + c.xr.max * 100 + c.yr.min * 10000 + c.yr.max * 1000000);
        const TGrid g = Resample(c.xr, c.yr);
        EXPECT_EQ(int32_t(g.Yp.size()), c.rows);
        EXPECT_EQ(int32_t(g.Xp.size()), c.cols);
        EXPECT_EQ(g.Xp, c.Xp);
        EXPECT_EQ(g.Yp, c.Yp);
    }
    // The right border column alone is labelled with the last abscissa, and
    // the bottom-left node of a left border is the value at the range's start.
    EXPECT_EQ(Resample({0, 7.5}, {0, 40}).x.back(), 10);
    EXPECT_DOUBLE_EQ(Resample({2.5, 10}, {0, 40}).z[0][0], 2.5);
}

TEST_F(ContourGrid, RowsAndColumnsKeepTheirFirstCurveAndPoint)
{
    // 30 curves and 41 points onto a 4 x 3 pixel grid: each row takes the
    // first curve whose pixel is new going up, each column the first point
    // whose pixel is new going right (halves to the even pixel).
    TCurveDataListGraph M(nullptr);
    AddCurves(M, Ramp(30, 0, 1), Ramp(41, 0, 0.1),
              [](int32_t k, int32_t i) { return 100.0 * k + i; });
    const TContourMapRec m = Resampled(M, {0, 0, 3, 2}, {0, 4}, {0, 29}, 32, 43);
    const TGrid g = UsedGrid(m);
    const std::vector<int32_t> ks{0, 5, 15, 25}, is{0, 6, 15, 26, 35};
    std::vector<std::pair<int32_t, double>> rows, cols;
    for (std::size_t r = 0; r < ks.size(); ++r)
        rows.push_back({3 - int32_t(r), double(ks[r])});
    for (std::size_t c = 0; c < is.size(); ++c)
        cols.push_back({int32_t(c), M.Get_xAxisValue(is[c])});
    EXPECT_EQ(
        g, Grid(rows, cols, [&](std::size_t r, std::size_t c) { return 100.0 * ks[r] + is[c]; }));
}

TEST_F(ContourGrid, ParametersCarryTheFamilysYScaling)
{
    L.Set_yScaling(TCurveScaleAxisRec{false, 2, 1});
    const TGrid g = Resample({0, 10}, {1, 81});
    EXPECT_EQ(g.y, (std::vector<double>{1, 21, 41, 61, 81}));
    EXPECT_EQ(g.Yp, (std::vector<int32_t>{40, 30, 20, 10, 0}));
}

TEST_F(ContourGrid, NothingToResampleLeavesTheMapAsItCame)
{
    struct TCase
    {
        TMinMaxRec xr, yr;
    };
    const TCase cases[] = {
        {{5, 5}, {0, 40}},   {{7, 3}, {0, 40}},   {{kNaN, 3}, {0, 40}}, // no x range
        {{20, 30}, {0, 40}}, {{-9, -1}, {0, 40}},                       // no point in it
        {{0, 10}, {50, 60}}, {{0, 10}, {-9, -1}},                       // no curve in it
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.xr.min * 100 + c.yr.min);
        const TContourMapRec m = Resampled(L, cRect, c.xr, c.yr, 7, 13);
        TContourMapRec untouched;
        Alloc_ContourMapRec(7, 13, untouched);
        EXPECT_EQ(m, untouched);
    }
    TCurveDataListGraph empty(nullptr);
    const TContourMapRec m = Resampled(empty, cRect, {0, 10}, {0, 40}, 7, 13);
    EXPECT_EQ(m.Rows, 0);
    EXPECT_EQ(m.Cols, 0);
}

TEST_F(ContourGrid, AMapWithTooLittleRoomKeepsWhatFitted)
{
    // Three rows of room for five curves: the first three inner rows.
    TContourMapRec m = Resampled(L, cRect, {0, 10}, {0, 40}, 3, 13);
    EXPECT_EQ(m.Rows, 3);
    EXPECT_EQ(m.Cols, 11);
    TGrid g = UsedGrid(m);
    EXPECT_EQ(g.Yp, (std::vector<int32_t>{40, 30, 20}));
    EXPECT_DOUBLE_EQ(g.z[2][10], 210);
    // Four columns of room for eleven points: the first row stops there.
    m = Resampled(L, cRect, {0, 10}, {0, 40}, 7, 4);
    EXPECT_EQ(m.Rows, 1);
    EXPECT_EQ(m.Cols, 4);
    g = UsedGrid(m);
    EXPECT_EQ(g.z, (std::vector<std::vector<double>>{{0, 1, 2, 3}}));
    // No room at all.
    m = Resampled(L, cRect, {2.5, 7.5}, {5, 35}, 0, 0);
    EXPECT_EQ(m.Rows, 0);
    EXPECT_EQ(m.Cols, 0);
}

TEST(ContourGridPeriodic, AWindowThroughZeroDegreesTakesCurvesAcrossTheSeam)
{
    // Azimuths 0 .. 350 in steps of 10 over four points, holding 100 k + i.
    TCurveDataListGraph L(nullptr);
    AddCurves(L, Ramp(36, 0, 10), Ramp(4, 0, 1),
              [](int32_t k, int32_t i) { return 100.0 * k + i; });
    for (int32_t k = 0; k < L.Get_NumCurves(); ++k) {
        L.Get_Curve(k)->ExtParam.CoordType = gcs_Spherical;
        L.Get_Curve(k)->ExtParam.AsYAxis = cpy_x3;
    }
    L.Set_IsPeriodic(true);
    ASSERT_TRUE(L.IsPeriodic());
    // -45 .. 45 onto H = 90: row(y) = 45 - y.
    const TContourMapRec m = Resampled(L, {0, 0, 3, 89}, {0, 3}, {-45, 45}, 9 + 2, 4 + 2);
    const TGrid g = UsedGrid(m);
    // Below the window lies the curve at 310 (-50), above it the one at 50.
    std::vector<std::pair<int32_t, double>> rows{{90, -50}};
    std::vector<double> curveAt{31.5};
    for (int32_t a = -40; a <= 40; a += 10) {
        rows.push_back({45 - a, double(a)});
        curveAt.push_back(a < 0 ? 36 + a / 10 : a / 10);
    }
    rows.push_back({0, 45});
    curveAt.push_back(4.5);
    const std::vector<std::pair<int32_t, double>> cols{{0, 0}, {1, 1}, {3, 2}, {4, 3}};
    EXPECT_EQ(g, Grid(rows, cols,
                      [&](std::size_t r, std::size_t c) { return 100 * curveAt[r] + double(c); }));
}
