/*
 * Checks the graph library's helper functions against fixed inputs and worked results: predicates,
 * axis steps, polar geometry, value and pixel conversion, snapping, layout, curve texts and
 * scaling, curve buffers and line texts. The records are local to their test, so no state passes
 * from one test to another. Within a test, though, one record is often changed step by step, and
 * later expectations rest on what earlier calls left in it, so statements can't be reordered
 * freely. RangeRec builds the axis records for the conversion tests, and TCurveFixture owns the
 * abscissa and value buffers for the sorting tests.
 */
#include "MVLib/graph/XG_Utils_Procs.h"

#include "MVLib/K_Acoustics.h"
#include "support/NaN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {


TEST(GraphPredicates, KindsGroupsAndUnits)
{
    EXPECT_TRUE(IsCurveGraph(gt_Cartesian));
    EXPECT_TRUE(IsCurveGraph(gt_Polar));
    EXPECT_FALSE(IsCurveGraph(gt_Contour));
    EXPECT_TRUE(IsBallonGraph(gt_Ballon) && IsContourGraph(gt_Contour) && IsPolarGraph(gt_Polar) &&
                IsCartesianGraph(gt_Cartesian));
    EXPECT_EQ(Get_OrdiLocAxisType(olt_Right), gar_zRAxis);
    EXPECT_EQ(Get_OrdiLocAxisType(olt_Both), gar_zLAxis);
    EXPECT_EQ(Get_BodeUnits(btLevelPhase, ut_Pressure), ut_Level);
    EXPECT_EQ(Get_BodeUnits(btPhase, ut_Pressure), ut_Degree);
    EXPECT_EQ(Get_BodeUnits(btAmplPhase, ut_Pressure), ut_Pressure);
    // Indexed by the enumerator's number, so the table needs an entry in enum order for every
    // number up to glt_Header; a missing one would make the loop read past its end.
    const TGraphLegendTypes groups[] = {glg_Numbers, glg_Legends, glg_Legends,
                                        glg_Legends, glg_Legends, glg_Legends,
                                        glg_Marker,  glg_Numbers, glg_Header};
    for (int i = 0; i <= glt_Header; ++i)
        EXPECT_EQ(Get_LegendGroup(TGraphLegendItemTypes(i)), groups[i]) << i;
    // An empty set counts as holding every property, unlike a set that merely lists others.
    EXPECT_TRUE(InPropertySet(gpy_Values, {}));
    EXPECT_TRUE(InPropertySet(gpy_Values, {gpy_xAxis, gpy_Values}));
    EXPECT_FALSE(InPropertySet(gpy_Status, {gpy_xAxis}));
    // The flag decides whether a circle may stay one; without it the circle becomes an ellipse,
    // while other styles such as rst_Rounded pass through.
    EXPECT_EQ(Fix_FrameStyle(false, rst_Circle), rst_Ellipse);
    EXPECT_EQ(Fix_FrameStyle(true, rst_Circle), rst_Circle);
    EXPECT_EQ(Fix_FrameStyle(false, rst_Rounded), rst_Rounded);
}

TEST(GraphSteps, FieldsFollowTheAxisType)
{
    TGraphStepRec s;
    // All four calls write to the same record, and each may touch just the field its axis type
    // uses. The last passes gsl_oct6 and 7 for a date axis, yet Oct stays gsl_oct3 and Ratio stays
    // 4; only Lin takes the 0.5.
    Set_StepByAxisType(dat_lon, gsl_Dec0125, s, 2, 5);
    Set_StepByAxisType(dat_one, gsl_oct3, s, 2, 5);
    Set_StepByAxisType(dat_rne, gsl_oct6, s, 4, 5);
    Set_StepByAxisType(dat_Date, gsl_oct6, s, 7, 0.5);
    EXPECT_EQ(s.Log, gsl_Dec0125);
    EXPECT_EQ(s.Oct, gsl_oct3);
    EXPECT_EQ(s.Ratio, 4);
    EXPECT_EQ(s.Lin, 0.5);
    EXPECT_EQ(Get_StepLogOct(dat_log, s), gsl_Dec0125);
    EXPECT_EQ(Get_StepLogOct(dat_oct, s), gsl_oct3);
    // A ratio axis has no decade or octave step, and further down a logarithmic axis has no linear
    // or ratio step, so the getters answer gsl_None and 0 instead of another axis type's field.
    EXPECT_EQ(Get_StepLogOct(dat_rat, s), gsl_None);
    EXPECT_EQ(Get_StepLinRatio(dat_lig, s), 0.5);
    EXPECT_EQ(Get_StepLinRatio(dat_rat, s), 4);
    EXPECT_EQ(Get_StepLinRatio(dat_log, s), 0);
    // Setting a field the axis type doesn't use must do nothing: 99 may land in neither Lin nor
    // Ratio, and gsl_oct24 may not replace the octave step.
    Set_StepLinRatio(dat_log, s, 99);
    Set_StepLogOct(dat_lin, gsl_oct24, s);
    EXPECT_EQ(s.Lin, 0.5);
    EXPECT_EQ(s.Ratio, 4);
    EXPECT_EQ(s.Oct, gsl_oct3);

    // Logarithmic and octave axes need a named step and ignore the number, a ratio axis needs the
    // number, and a linear axis is never a log step, whatever is passed.
    EXPECT_TRUE(IsLogStepSet(dat_log, gsl_Dec10, 0));
    EXPECT_FALSE(IsLogStepSet(dat_oct, gsl_None, 2));
    EXPECT_TRUE(IsLogStepSet(dat_rne, gsl_None, 2));
    EXPECT_FALSE(IsLogStepSet(dat_lin, gsl_Dec10, 2));

    TGraphRangeRec r;
    r.AxisType = dat_lin;
    r.R = {0, 10};
    // The range 0 to 10 is fine by itself; it is the missing linear step that makes the record
    // invalid.
    EXPECT_FALSE(IsValid_GraphRange(r));
    r.Step.Lin = 1;
    EXPECT_TRUE(IsValid_GraphRange(r));
    r.AxisType = dat_log;
    EXPECT_FALSE(IsValid_GraphRange(r)); // 0 is no log range, and no decade step
    r.R = {1, 10};
    r.Step.Log = gsl_Dec01;
    EXPECT_TRUE(IsValid_GraphRange(r));
    r.AxisType = dat_rat;
    // Lin and Log are both set by now, but a ratio axis looks at Ratio alone, which was never
    // assigned.
    EXPECT_FALSE(IsStepSet(r));
}

TEST(PolarGeometry, TypesLimitsAndAreas)
{
    EXPECT_EQ(Get_PolarTypeOfRange({-90, 90}), dpt_SemiHi);
    // Leaving -90 to 90 is not enough for the lower half: -100 to 0 covers parts of both halves
    // and needs the full circle, whereas 100 to 170 lies wholly beyond 90.
    EXPECT_EQ(Get_PolarTypeOfRange({-100, 0}), dpt_Full);
    EXPECT_EQ(Get_PolarTypeOfRange({100, 170}), dpt_SemiLo);
    EXPECT_EQ(Get_PolarTypeOfRange({-170, -100}), dpt_SemiLo);
    EXPECT_EQ(Get_PolarTypeOfRange({0, 200}), dpt_Full);
    EXPECT_EQ(Get_PolarTypeRange(dpt_SemiLo), (TMinMaxRec{-90, 90}));
    EXPECT_EQ(Get_PolarTypeRange(dpt_Full), (TMinMaxRec{-180, 180}));
    // The ends of the lower half come as 180 and 90, so min is larger than max here; don't treat
    // this result as an ordered range.
    EXPECT_EQ(Get_PolarMarkerEnds(dpt_SemiLo), (TMinMaxRec{180, 90}));
    // A number outside the enum yields the zero pair.
    EXPECT_EQ(Get_PolarMarkerEnds(TGraphPolarTypes(7)), cZeroMinMax);

    // Angles are first wrapped to -180 to 180 and then held to the half shown, on the side of
    // their sign. For the upper half, -400 wraps to -40 and fits, while 200 wraps to -160 and is
    // held at -90. The result is true only if the angle had to be held, not for wrapping alone.
    const struct
    {
        TGraphPolarTypes Type;
        double In, Out;
        bool Limited;
    } limits[] = {{dpt_SemiLo, 30, 90, true},    {dpt_SemiLo, 120, 120, false},
                  {dpt_SemiLo, -30, -90, true},  {dpt_Full, 270, -90, false},
                  {dpt_SemiHi, 135, 90, true},   {dpt_SemiHi, -400, -40, false},
                  {dpt_SemiHi, 200, -90, true}};
    for (const auto &c : limits) {
        double a = c.In;
        EXPECT_EQ(Limit_PolarAngle(c.Type, a), c.Limited) << c.Type << " " << c.In;
        EXPECT_DOUBLE_EQ(a, c.Out) << c.Type << " " << c.In;
    }

    T4Point circle;
    circle.X0 = 100, circle.Y0 = 100, circle.R0() = 50;
    circle.Set_PolarType(dpt_SemiHi);
    // Pixel y grows downwards, so y = 60 is 40 above the centre and inside the upper half. The
    // point at x = 160 is 60 from the centre, outside the radius of 50.
    EXPECT_TRUE(PtInPolarArea({100, 60}, circle));
    EXPECT_FALSE(PtInPolarArea({100, 140}, circle));
    EXPECT_FALSE(PtInPolarArea({160, 100}, circle));
    int32_t pos = 0;
    EXPECT_TRUE(Get_PolarOrdiLegendPos(true, circle, 80, 120, pos));
    EXPECT_EQ(pos, 80);
    // The position is filled in even when the answer is false, so callers must look at the result,
    // not at pos. Position 120 lies below the centre at 100 and is refused for the upper half,
    // then accepted for the lower one.
    EXPECT_FALSE(Get_PolarOrdiLegendPos(false, circle, 80, 120, pos));
    EXPECT_EQ(pos, 120);
    circle.Set_PolarType(dpt_SemiLo);
    EXPECT_TRUE(PtInPolarArea({100, 140}, circle));
    EXPECT_TRUE(Get_PolarOrdiLegendPos(false, circle, 80, 120, pos));

    const TRect plot{100, 0, 500, 400}, legend{520, 0, 540, 400};
    // The same point over the legend means the z axis on a contour but the right ordinate on a
    // Cartesian graph.
    EXPECT_EQ(PointToGraphAxisType({530, 10}, gt_Contour, plot, legend), gar_zAxis);
    EXPECT_EQ(PointToGraphAxisType({530, 10}, gt_Cartesian, plot, legend), gar_zRAxis);
    // Near the bottom of a Cartesian plot the x axis wins; 50 pixels higher the point belongs to
    // an ordinate, and x = 200, left of the middle at 300, makes it the left one.
    EXPECT_EQ(PointToGraphAxisType({200, 350}, gt_Cartesian, plot, legend), gar_xAxis);
    EXPECT_EQ(PointToGraphAxisType({200, 300}, gt_Cartesian, plot, legend), gar_zLAxis);
    EXPECT_EQ(PointToGraphAxisType({350, 100}, gt_Polar, plot, legend), gar_zRAxis);
    EXPECT_EQ(PointToGraphAxisType({350, 100}, gt_Contour, plot, legend), gar_yAxis);
}

TEST(MulDivision, RoundsHalfAwayAndReportsFailures)
{
    EXPECT_EQ(MulDiv(2, 10, 3), 7);
    // 5/2 is 2.5 and goes to 3, and -2.5 goes to -3: halves move away from zero for both signs.
    EXPECT_EQ(MulDiv(1, 5, 2), 3);
    EXPECT_EQ(MulDiv(-1, 5, 2), -3);
    EXPECT_EQ(MulDiv(1, -7, -2), 4);
    // The product 2^33 divided by 4 is 2^31, one more than an int32_t can hold, hence -1. Divided
    // by 16 it fits, so the product itself must be formed in more than 32 bits. A zero divisor
    // also gives -1.
    EXPECT_EQ(MulDiv(1 << 30, 8, 4), -1);
    EXPECT_EQ(MulDiv(1 << 30, 8, 16), 1 << 29);
    EXPECT_EQ(MulDiv(5, 5, 0), -1);
}

// Leaves Step and GraphType at their defaults; the polar test sets GraphType itself afterwards.
TGraphRangeRec RangeRec(TAxisTypes t, TMinMaxRec R, TRect GR)
{
    TGraphRangeRec r;
    r.AxisType = t;
    r.R = R;
    r.GR = GR;
    return r;
}

TEST(ValueAndPixel, BothAxesAndTheirEdges)
{
    const TGraphRangeRec x = RangeRec(dat_lin, {0, 100}, {50, 10, 150, 210});
    // A quarter of the range is 25 of the 100 pixels across, so 50 + 25 = 75. Upwards it is 50 of
    // 200 pixels, counted from the bottom edge: 210 - 50 = 160.
    EXPECT_EQ(ValueToPixel_X(x, 25), 75);
    EXPECT_EQ(ValueToPixel_Y(x, 25), 160);
    EXPECT_DOUBLE_EQ(PixelToValue_X(75, x), 25);
    EXPECT_DOUBLE_EQ(PixelToValue_Y(160, x), 25);
    // Far outside: the side of the value, never the other one.
    EXPECT_EQ(ValueToPixel_X(x, 1e300), 32000);
    EXPECT_EQ(ValueToPixel_X(x, -1e300), -32000);
    EXPECT_EQ(ValueToPixel_Y(x, 1e300), -32000);
    EXPECT_EQ(ValueToPixel_Y(x, -1e300), 32000);
    // NaN lands on the pixel of the axis minimum, the left or bottom edge, rather than on either
    // far limit.
    EXPECT_EQ(ValueToPixel_X(x, kNaN), 50);
    EXPECT_EQ(ValueToPixel_Y(x, kNaN), 210);

    const TGraphRangeRec lg = RangeRec(dat_log, {10, 1000}, {0, 0, 200, 200});
    // The range 10 to 1000 spans two decades over 200 pixels, so 100 sits in the middle. A
    // negative value has no logarithm and goes to the minimum's edge.
    EXPECT_EQ(ValueToPixel_X(lg, 100), 100);
    EXPECT_EQ(ValueToPixel_X(lg, -5), 0);
    EXPECT_EQ(ValueToPixel_Y(lg, -5), 200);
    // The pixels may come in either order, as from a drag to the left; the result is still ordered
    // by value.
    EXPECT_EQ(PixelToRange_X(150, 50, lg).min, PixelToValue_X(50, lg));
    const TMinMaxRec y = PixelToRange_Y(150, 50, lg);
    EXPECT_LT(y.min, y.max);
    // Pixel 50 is 150 of 200 pixels above the bottom, three quarters of two decades: 10 * 10^1.5 =
    // 316.227766.
    EXPECT_NEAR(y.max, 316.227766, 1e-5);

    // The map that whole curves run through gives the same pixels.
    const TAxisScaleMap map = Get_AxisScaleMap_Y(lg);
    const double values[] = {10, 55, 999};
    int32_t pix[3] = {};
    map.ToPixels(values, pix, 3, lg.GR.Bottom);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pix[i], ValueToPixel_Y(lg, values[i]));
}

TEST(ValueAndPixel, PolarAbscissaAndOrdinate)
{
    TGraphRangeRec r = RangeRec(dat_lin, {0, 40}, {0, 0, 200, 200});
    r.GraphType = gt_Polar;
    r.Pol.X0 = 100, r.Pol.Y0 = 100, r.Pol.R0() = 80;
    // Angles start at 0 straight up and grow anticlockwise, so left is 90 and right is -90.
    EXPECT_DOUBLE_EQ(PixelToAbscissa({100, 20}, r), 0);
    EXPECT_DOUBLE_EQ(PixelToAbscissa({20, 100}, r), 90);
    EXPECT_DOUBLE_EQ(PixelToAbscissa({180, 100}, r), -90);
    // Straight down is both 180 and -180, so the sign is left open.
    EXPECT_DOUBLE_EQ(std::fabs(PixelToAbscissa({100, 180}, r)), 180);
    // The ordinate comes from the distance to the centre: 40 of 80 pixels is half of the range 0
    // to 40. The next point is 48 and 64 away, which makes 80, the full radius.
    EXPECT_DOUBLE_EQ(PixelToOrdinate({100, 60}, r), 20);
    EXPECT_DOUBLE_EQ(PixelToOrdinate({148, 164}, r), 40);
    r.GraphType = gt_Ballon;
    EXPECT_EQ(PixelToAbscissa({100, 20}, r), 0);
    EXPECT_EQ(PixelToOrdinate({100, 20}, r), 0);
    r.GraphType = gt_Contour;
    EXPECT_DOUBLE_EQ(PixelToAbscissa({50, 20}, r), 10);

    const TArSinhPairRec p = Get_ArSinhPair({-50, 100}, 0);
    // The factor 0.1 brings -50 to 100 down to -5 to 10 before the inverse hyperbolic sine is
    // taken.
    EXPECT_DOUBLE_EQ(p.Scale, 0.1);
    EXPECT_DOUBLE_EQ(p.Scaled.min, -5);
    EXPECT_DOUBLE_EQ(p.ArSinh.max, std::asinh(10.0));
}

TEST(Snapping, StepsAndNeighbours)
{
    // An empty range gives step 0, meaning no grid.
    EXPECT_EQ(Get_SnapStep(0, 10, true, 10), 0);
    // Steps are powers of ten: 100/10/10 is 1, while 100/50/10 is 0.2 and comes down to 0.1. The
    // sign of the last argument doesn't matter, and false gives a step ten times finer.
    EXPECT_DOUBLE_EQ(Get_SnapStep(100, 10, true, -10), 1);
    EXPECT_DOUBLE_EQ(Get_SnapStep(100, 10, false, 10), 0.1);
    EXPECT_DOUBLE_EQ(Get_SnapStep(100, 50, true, 10), 0.1);
    EXPECT_DOUBLE_EQ(Get_SnapStep(100, 50, false, 10), 0.01);
    EXPECT_DOUBLE_EQ(Snap_Value(100, 10, true, 10, 2.5), 3);
    EXPECT_DOUBLE_EQ(Snap_Value(100, 10, true, 10, -2.5), -3);
    // With 0 as the divisor there is no grid, and the value comes back untouched.
    EXPECT_EQ(Snap_Value(100, 10, true, 0, 2.37), 2.37);
    // A value between grid lines first goes to the next line in the direction of travel and then
    // one step further: 2.5 to 3 to 4 rightwards, 2.5 to 2 to 1 leftwards. A value already on the
    // grid moves a single step.
    EXPECT_DOUBLE_EQ(Snap_Next(dtRight, 100, 10, true, 10, 2.5), 4);
    EXPECT_DOUBLE_EQ(Snap_Next(dtRight, 100, 10, true, 10, 2), 3);
    EXPECT_DOUBLE_EQ(Snap_Next(dtTop, 100, 10, true, 10, 2), 3);
    EXPECT_DOUBLE_EQ(Snap_Next(dtLeft, 100, 10, true, 10, 2.5), 1);
    EXPECT_DOUBLE_EQ(Snap_Next(dtLeft, 100, 10, true, 10, 2), 1);
    EXPECT_DOUBLE_EQ(Snap_Next(dtBottom, 100, 10, true, 10, -2.5), -4);
    // True rounds to whole numbers and false to tenths, both with halves away from zero.
    EXPECT_EQ(Round_ToTenth(true, 2.5), 3);
    EXPECT_DOUBLE_EQ(Round_ToTenth(false, -0.25), -0.3);
}

TEST(GraphLayout, RectanglesAndExtents)
{
    const TRect g{100, 50, 500, 451};
    // The middle of 50 and 451 is 250.5, cut to 250; both detached halves use that same line, so
    // they meet without a gap.
    EXPECT_EQ(Get_RightOrdiGraphRect(gro_Detached_Bottom, g), (TRect{100, 250, 500, 451}));
    EXPECT_EQ(Get_RightOrdiGraphRect(gro_Detached_Top, g), (TRect{100, 50, 500, 250}));
    EXPECT_EQ(Get_RightOrdiGraphRect(gro_Detached, g), g);
    EXPECT_EQ(Get_RightOrdiZoneRect(gro_Detached, g, {0, 0, 560, 0}, 9),
              (TRect{100, 50, 556, 451}));
    EXPECT_EQ(Get_RightOrdiZoneRect(gro_Coupled, g, {0, 0, 560, 0}, 9), g);
    TRect b, l, r;
    // The bottom and left zones are strips 20 wide along the plot. The right one starts at the
    // plot's edge, reaches 20 past the legend's right edge (530 + 20 = 550) and takes its top and
    // bottom from the legend.
    Get_AxisZoneRects(g, {510, 40, 530, 460}, 20, b, l, r);
    EXPECT_EQ(b, (TRect{100, 451, 500, 471}));
    EXPECT_EQ(l, (TRect{80, 50, 100, 451}));
    EXPECT_EQ(r, (TRect{500, 40, 550, 460}));
    const TGraphRectRec all = Set_GraphRects(g);
    EXPECT_EQ(all.LevelLeg, g);
    EXPECT_EQ(all.Env, g);

    // Both edges count as part of the rectangle: dragging the left edge to 150 leaves 500 - 150 +
    // 1 = 351 columns. The coordinate across the drag is ignored.
    EXPECT_EQ(Get_SizedExtent(dtLeft, {150, 0}, g), (TWHRec{351, 402}));
    EXPECT_EQ(Get_SizedExtent(dtBottom, {0, 149}, g), (TWHRec{401, 100}));
    // The ratio is height over width. Mode 0 fits inside the given size: 0.5 gives 400 x 200, but
    // 1 would need a height of 400, so the height of 300 limits both sides.
    EXPECT_EQ(Get_AspectExtent({400, 300}, 0, 0.5), (TWHRec{400, 200}));
    EXPECT_EQ(Get_AspectExtent({400, 300}, 0, 1), (TWHRec{300, 300}));
    // Mode 2 keeps the width even if the height must grow. With no width to keep, as in the next
    // case, it is worked out from the height: 300 / 0.5 = 600.
    EXPECT_EQ(Get_AspectExtent({400, 300}, 2, 1), (TWHRec{400, 400}));
    EXPECT_EQ(Get_AspectExtent({0, 300}, 2, 0.5), (TWHRec{600, 300}));
    EXPECT_EQ(Get_AspectExtent({400, 300}, 0, 0), (TWHRec{400, 300}));

    int32_t s, s2, s4, s23;
    Get_SpacerSizes(s, s2, s4, s23);
    EXPECT_EQ(s, Get_ScreenSpacer());
    EXPECT_EQ(s2, s / 2);
    EXPECT_EQ(s4, s / 2 / 2);
    EXPECT_EQ(s23, MulDiv(2, s, 3));
}

TEST(GraphLayout, ResizeMovesRightAndBottomEdgesAndCentresARatio)
{
    TGraphRectRec rects = Set_GraphRects({10, 10, 109, 59}); // 100 x 50
    // Set_GraphRects made all rectangles equal; a different one here shows that resizing leaves
    // the level legend alone.
    rects.LevelLeg = {0, 0, 5, 5};
    Resize_GraphRects(0, {0, 0, 999, 999}, {150, 80}, rects, 0);
    EXPECT_EQ(rects.Graph, (TRect{10, 10, 159, 89}));
    EXPECT_EQ(rects.Env, (TRect{10, 10, 159, 89}));
    EXPECT_EQ(rects.LevelLeg, (TRect{0, 0, 5, 5}));

    // From the ratio: 150 x 80 with height/width 1 becomes 80 x 80, centred in 1000.
    Resize_GraphRects(0, {0, 0, 999, 999}, {0, 0}, rects, 1);
    EXPECT_EQ(Rect_Size(rects.Graph), (TWHRec{80, 80}));
    // The free 920 pixels are split into 460 on each side, and the left one is added to the old
    // edge at 10, giving 470.
    EXPECT_EQ(rects.Graph.Left, 10 + (1000 - 80) / 2);
}

// A size the ratio fit gave keeps it when fitted again: the layout refits
// the graph area that a wanted size produced, and must not lose a pixel of
// a width whose height was rounded down.
TEST(GraphLayout, AFittedSizeFitsAgainUnchanged)
{
    struct TCase
    {
        TWHRec Size;
        int32_t Mode;
        double Ratio;
    } cases[] = {{{265, 0}, 2, 0.5}, {{101, 0}, 2, 0.3}, {{0, 133}, 1, 0.75},
                 {{0, 61}, 1, 2},    {{400, 0}, 2, 0.5}, {{0, 99}, 1, 1.5}};
    for (const TCase &c : cases)
        for (int32_t step = 0; step < 40; ++step) {
            // Only the side given in the case grows; the other stays 0, so the first fit has to
            // derive it.
            TWHRec asked = c.Size;
            (asked.W > 0 ? asked.W : asked.H) += step;
            const TWHRec fitted = Get_AspectExtent(asked, c.Mode, c.Ratio);
            SCOPED_TRACE(testing::Message()
                         << fitted.W << " x " << fitted.H << " ratio " << c.Ratio);
            EXPECT_EQ(Get_AspectExtent(fitted, 0, c.Ratio), fitted);
        }
    // 265 wide at half its width: the height rounds down to 132.
    EXPECT_EQ(Get_AspectExtent({265, 132}, 0, 0.5), (TWHRec{265, 132}));
    // Here the height really is the limit: 131 is less than the 132 that a width of 265 allows, so
    // the width is worked out afresh as 131 / 0.5 = 262.
    EXPECT_EQ(Get_AspectExtent({265, 131}, 0, 0.5), (TWHRec{262, 131}));
    // 61 high at twice its width: the width rounds down to 30.
    EXPECT_EQ(Get_AspectExtent({30, 61}, 0, 2), (TWHRec{30, 61}));
    EXPECT_EQ(Get_AspectExtent({30, 62}, 0, 2), (TWHRec{30, 60}));
}

TEST(CurveParams, NamesUnitsAndTexts)
{
    EXPECT_EQ(Get_CurveParamName(cpy_x2, gcs_Spherical, false), "Polar angle");
    EXPECT_EQ(Get_CurveParamName(cpy_x1, gcs_Cylindrical, false), "Axial distance");
    EXPECT_EQ(Get_CurveParamName(cpy_x3, gcs_Cartesian, false), "Z");
    // Parameters that aren't coordinates have a name only when the flag asks for them; an unknown
    // coordinate system yields an empty text even then.
    EXPECT_EQ(Get_CurveParamName(cpy_Date, gcs_Cartesian, false), "");
    EXPECT_EQ(Get_CurveParamName(cpy_Date, gcs_Cartesian, true), "Date");
    EXPECT_EQ(Get_CurveParamName(cpy_x1, TCoordSystemTypes(9), true), "");
    EXPECT_EQ(Get_CurveParamUnits(cpy_x2, gcs_Cylindrical), ut_Distance);
    EXPECT_EQ(Get_CurveParamUnits(cpy_x2, gcs_Spherical), ut_Degree);
    EXPECT_EQ(Get_CurveParamUnits(cpy_x3, gcs_Cylindrical), ut_Degree);
    EXPECT_EQ(Get_CurveParamUnits(cpy_Drv, gcs_Cartesian), ut_SCI);
    EXPECT_EQ(Get_CurveParamUnits(cpy_Date, gcs_Cartesian), ut_Time);
    EXPECT_TRUE(IsAngleCurveParam(cpy_x3, gcs_Cylindrical));
    EXPECT_FALSE(IsAngleCurveParam(cpy_x2, gcs_Cylindrical));
    EXPECT_FALSE(IsAngleCurveParam(cpy_x3, gcs_Cartesian));

    TCurveExtParamRec e;
    Init_CurveExtParamRec(e);
    e.Coord.y = 45;
    EXPECT_TRUE(IsAngleYAxisParam(e)); // spherical, y axis is x3
    const QString text = Get_CurveParamText(cpy_x2, e);
    EXPECT_TRUE(text.startsWith("Polar angle=45")) << text.toStdString();
    EXPECT_TRUE(Get_CurveParamText(cpy_Date, e).startsWith("Date="));
    EXPECT_GT(Get_CurveParamValueStr(cpy_Date, e).size(), 4);

    // Cylindrical coordinates move their third component to the front; other systems keep their
    // order.
    EXPECT_EQ(Reorder_CylCoords(gcs_Cylindrical, {1, 2, 3}), (T3Vector{3, 1, 2}));
    EXPECT_EQ(Reorder_CylCoords(gcs_Spherical, {1, 2, 3}), (T3Vector{1, 2, 3}));
}

TEST(CurveScaling, FlagsFactorsAndTexts)
{
    TCurveScaleRec s;
    Init_CurveScaleRec(s);
    EXPECT_FALSE(Update_CurveScaleFlags(s));
    EXPECT_FALSE(s.ScaleValue.HasScale || s.Phase.HasPhase);
    // A stretch of 0 counts as no scaling, so the axis is left unscaled instead of being flattened
    // to a point.
    s.ScaleXAxis.Stretch = 0;
    EXPECT_FALSE(Update_ScaleAxisFlag(s.ScaleXAxis));
    s.ScaleXAxis.Stretch = 2;
    s.ScaleValue.Ampl = 1e-101;
    s.Phase.phi = 90;
    EXPECT_TRUE(Update_CurveScaleFlags(s));
    // An amplification this close to zero is replaced by 1 in the record itself, so the value
    // scaling turns neutral. The true result above comes from the axis stretch and the phase.
    EXPECT_EQ(s.ScaleValue.Ampl, 1);
    EXPECT_FALSE(s.ScaleValue.HasScale);
    EXPECT_TRUE(s.Phase.HasPhase);

    TCurveScaleValueRec v;
    Init_CurveScaleValueRec(v);
    v.Ampl = 2;
    v.dBLevel = 20;
    TDataPropRec pressure, power;
    pressure.LevelType = dbl_Sound_Pressure;
    power.LevelType = dbl_Power;
    // 20 dB is a factor of 10 for pressure but 100 for power, each times the amplification of 2.
    EXPECT_DOUBLE_EQ(Get_ScaleValueFactor(v, pressure), 20);
    EXPECT_DOUBLE_EQ(Get_ScaleValueFactor(v, power), 200);
    EXPECT_DOUBLE_EQ(Apply_ScaleValue(v, pressure, 3), 60);
    // For power the value enters squared: 200 * 3 * 3 = 1800, where pressure gives 20 * 3 = 60.
    EXPECT_DOUBLE_EQ(Apply_ScaleValue(v, power, 3), 1800);
    v.dBLevel = 0;
    EXPECT_DOUBLE_EQ(Apply_ScaleValue(v, pressure, 3), 6);

    TCurveScalePhaseRec ph;
    ph.t = 0.001;
    ph.x = 0;
    ph.phi = 90;
    // A delay of 1 ms at 250 Hz is a quarter period, pi/2, and the 90 degrees add another pi/2. A
    // distance, tested next, counts negatively.
    EXPECT_NEAR(Get_ScalePhase(ph, 250), cPi / 2 + cPi / 2, 1e-12);
    ph.t = 0;
    ph.x = 1;
    ph.phi = 0;
    EXPECT_NEAR(Get_ScalePhase(ph, 1000), -WaveNumber(1000), 1e-12);

    QStringList lines;
    Add_CurveFormatText(true, true, lines);
    Add_CurveFormatText(true, false, lines);
    // Continuous phase means nothing for scalar data, so the flag is ignored there.
    Add_CurveFormatText(false, true, lines);
    EXPECT_EQ(lines, (QStringList{"  Format = Complex with continuous phase",
                                  "  Format = Complex", "  Format = Scalar"}));

    lines.clear();
    v.HasScale = true;
    v.dBLevel = 6;
    ph.HasPhase = true;
    ph.Conj = true;
    Add_ScalingText(v, ph, true, 2, lines, ut_Voltage);
    // Three value lines, three phase lines and the conjugate line. Without value scaling and
    // conjugation, three remain below, and the negative indent gives no leading spaces.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("  dBLevel       = 6")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("  Amplification = 2"));
    EXPECT_TRUE(lines[2].startsWith("  DC-offset     = 0"));
    EXPECT_TRUE(lines[3].startsWith("  Phase shift t = 0"));
    EXPECT_TRUE(lines[5].startsWith("  Phase angle   = 0"));
    EXPECT_EQ(lines[6], "  Conjugate complex");
    lines.clear();
    v.HasScale = false;
    ph.Conj = false;
    Add_ScalingText(v, ph, true, -3, lines, ut_Voltage);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Phase shift t"));
}

TEST(ProcessingWindow, EdgesBySideAndShape)
{
    TGraphProcWinRec w;
    w.Active = true;
    w.SideType = pwst_Down;
    w.v1sub = 1, w.v1main = 2, w.v2main = 8, w.v2sub = 9;
    w.WinType1 = pwt_Cos;
    w.WinType2 = pwt_Heav;
    double a = 0;
    EXPECT_FALSE(ProcWin_HasEdge1(w));
    // The edge is written even when the result is false. A cosine flank reaches out to v1sub, so
    // its outer edge is 1, while the abrupt pwt_Heav side ends at v2main, 8 and not 9.
    EXPECT_FALSE(ProcWin_OuterEdge1(w, a));
    EXPECT_EQ(a, 1);
    EXPECT_TRUE(ProcWin_OuterEdge2(w, a));
    EXPECT_EQ(a, 8);
    w.SideType = pwst_Both;
    w.Active = false;
    // Whether an edge exists depends on the side type alone, even for an inactive window; the
    // outer edge is reported only while the window is active.
    EXPECT_TRUE(ProcWin_HasEdge1(w) && ProcWin_HasEdge2(w));
    EXPECT_FALSE(ProcWin_OuterEdge2(w, a));
}

// A curve whose abscissa and values go through the sort together.
struct TCurveFixture
{
    TCurvePointsRec x, v;
    explicit TCurveFixture(int32_t n, bool vector)
    {
        // The counts and IsVector must be set before the buffers are allocated, since
        // Realloc_CurvePoints takes the wanted size from the record.
        x.N = v.N = n;
        v.IsVector = vector;
        Realloc_CurvePoints(x);
        Realloc_CurvePoints(v);
    }
    ~TCurveFixture()
    {
        // Freed here because a failing ASSERT leaves the test body early.
        Free_CurvePoints(x);
        Free_CurvePoints(v);
    }
};

TEST(CurveBuffers, SortMovesValuesWithTheirAbscissa)
{
    TCurveFixture c(6, true);
    const double xs[] = {3, 1, kNaN, 2, 1, 0};
    for (int i = 0; i < 6; ++i) {
        c.x.R[i] = xs[i];
        // The value carries its original index, so the sorted array shows where each point came
        // from.
        c.v.C()[i] = {double(i), -double(i)};
    }
    Sort_CurvePoints(6, c.x, c.v);
    const double sorted[] = {0, 1, 1, 2, 3};
    // The two points at 1 keep their order, index 1 before 4, so the sort must be stable, and NaN
    // goes to the end.
    const int from[] = {5, 1, 4, 3, 0, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c.x.R[i], sorted[i]);
    EXPECT_TRUE(std::isnan(c.x.R[5]));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(c.v.C()[i], (TCurveComplex{double(from[i]), -double(from[i])})) << i;
    // A count beyond the six points throws here, unlike the family sorts below.
    EXPECT_THROW(Sort_CurvePoints(7, c.x, c.v), ERangeError);

    // Families sharing one abscissa sort every value array alike; a count
    // beyond the abscissa leaves everything as it was.
    TCurveFixture f(4, false);
    std::vector<double> a = {10, 20, 30, 40}, b = {1, 2, 3, 4};
    const double fx[] = {4, 3, 2, 1};
    std::copy(fx, fx + 4, f.x.R);
    Sort_CurvePointsReal(f.x, 5, {a.data(), b.data()});
    EXPECT_EQ(f.x.R[0], 4);
    Sort_CurvePointsReal(f.x, 4, {a.data(), b.data()});
    EXPECT_EQ(a, (std::vector<double>{40, 30, 20, 10}));
    EXPECT_EQ(b, (std::vector<double>{4, 3, 2, 1}));
    std::vector<TCurveComplex> z = {{1, 0}, {2, 0}, {3, 0}, {4, 0}};
    // The previous sort left the abscissa ascending, so it is put back in descending order first.
    std::copy(fx, fx + 4, f.x.R);
    Sort_CurvePointsComplex(f.x, 3, {z.data()});
    EXPECT_EQ(z[0].x, 3);
    // Only three points are sorted; the fourth must stay in place.
    EXPECT_EQ(z[3].x, 4);
}

TEST(CurveBuffers, LargeAdversarialCurvesSortWithoutDeepRecursion)
{
    // Organ-pipe abscissas with long runs of equal values drive a middle-pivot
    // quicksort to its worst case.
    const int32_t n = 400'000;
    TCurveFixture c(n, false);
    for (int32_t i = 0; i < n; ++i) {
        c.x.R[i] = i % 3 ? 5.0 : double(std::min(i, n - i));
        c.v.R[i] = c.x.R[i] * 2;
    }
    Sort_CurvePoints(n, c.x, c.v);
    for (int32_t i = 1; i < n; ++i)
        ASSERT_LE(c.x.R[i - 1], c.x.R[i]);
    for (int32_t i = 0; i < n; ++i)
        ASSERT_EQ(c.v.R[i], c.x.R[i] * 2);
}

TEST(CurveBuffers, ReallocKeepsValuesAndZeroesGrowth)
{
    TCurvePointsRec r;
    r.N = 3;
    Realloc_CurvePoints(r);
    r.R[0] = 1, r.R[1] = 2, r.R[2] = 3;
    r.N = 1000;
    Realloc_CurvePoints(r);
    EXPECT_EQ(r.R[2], 3);
    EXPECT_EQ(r.R[999], 0);
    Clear_CurvePoints(r);
    EXPECT_EQ(r.R[0], 0);
    r.N = 0;
    Realloc_CurvePoints(r);
    // A count of 0 releases the buffer, so nothing is left to free, and clearing the empty record
    // must still work.
    EXPECT_EQ(r.R, nullptr);
    Clear_CurvePoints(r);
}

TEST(UserIcons, PresenceAndSameness)
{
    TGraphUserIconsRec rec;
    EXPECT_FALSE(HasUserIcon(rec, 0));
    rec.Stream1 = "x";
    rec.IconFormat1 = uif_Png;
    rec.Name1 = "Logo";
    EXPECT_TRUE(HasUserIcon(rec, 1));
    EXPECT_FALSE(HasUserIcon(rec, 2));
    // Index 0 asks whether either icon is present; 1 and 2 ask for one of them.
    EXPECT_TRUE(HasUserIcon(rec, 0));
    TGraphUserIconsRec other = rec;
    other.Name1 = "LOGO";
    // Names are compared without regard to case, but the bytes must match. Two absent icons, as
    // for index 2, count as the same.
    EXPECT_TRUE(SameUserIcon(rec, other, 1));
    other.Stream1 = "xy";
    EXPECT_FALSE(SameUserIcon(rec, other, 1));
    EXPECT_TRUE(SameUserIcon(rec, other, 2));
    rec.Name2 = "Small";
    EXPECT_FALSE(HasUserIcon(rec, 2)); // a name without bytes or format is no icon
}

TEST(GraphTexts, LineBreaksAndNames)
{
    EXPECT_TRUE(EndsWithCRLF("a\r\n"));
    EXPECT_FALSE(EndsWithCRLF("a\n"));
    EXPECT_FALSE(EndsWithCRLF("\r"));
    EXPECT_EQ(Add_CRLF("a"), "a\r\n");
    EXPECT_EQ(Add_CRLF("a\r\n"), "a\r\n");
    // Only one line break is removed, so a trailing blank line survives.
    EXPECT_EQ(Trim_CRLF("a\r\n\r\n"), "a\r\n");
    EXPECT_EQ(Trim_CRLF("a"), "a");
    EXPECT_EQ(Join_FirstLines("", "none"), "none");
    // The final break is dropped and just the first of the others becomes a semicolon; the second
    // text is used when there are no lines at all.
    EXPECT_EQ(Join_FirstLines("a\r\nb\r\nc\r\n", "none"), "a; b\r\nc");
    EXPECT_EQ(Join_FirstLines("a\r\n", "none"), "a");
    QString s;
    Append_Line("", s);
    EXPECT_EQ(s, "");
    Append_Line("one", s);
    Append_Line("two", s);
    EXPECT_EQ(s, "one\r\ntwo");
    // A leading null character discards the text gathered so far. It has to be a QChar, because a
    // null inside a plain literal would end the string there.
    Append_Line(QString(QChar(0)) + "new", s);
    EXPECT_EQ(s, "new");
    Append_Line("", s);
    EXPECT_EQ(s, "new");
    EXPECT_EQ(Make_SafeName("a b.c=d"), "a_b_c_d");
    // Each unsuitable character becomes its own underscore; runs are not merged, so the length
    // stays the same.
    EXPECT_EQ(Make_SafeName("x\t,:;y"), "x____y");
}

} // namespace
