#include "MVLib/graphviews/XG_Contour_Grid.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_GraphItemBase.h"
#include "MVLib/graph/XG_Marker_Items.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "MVLib/graphviews/XG_Contour_LevelLegend.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A graph that shows a curve family over a plot of a fixed size and answers
// its z range record as a contour graph would.
class TFamilyGraph : public TKGraph_Base
{
public:
    TFamilyGraph() { Set_GraphType(gt_Contour); }

    void Set_Plot(const TRect &R) { FGraphRects.Graph = R; }
    TGraphRangeRec Get_zRangeEx() override { return zRE; }
    TCurveDataListBase *Get_CurveDataList() const override { return Family.get(); }

    // Curve k at y = ys[k] with points at xs, value z(x, y).
    void Fill(const std::vector<double> &ys, const std::vector<double> &xs,
              const std::function<double(double, double)> &z)
    {
        for (const double y : ys) {
            TCurveDataGraph *c = Family->Add_Curve(int32_t(xs.size()), false, QString());
            for (const double x : xs)
                c->Point_Add(x, z(x, y), 0);
            c->Set_yAxisOrgValue(y);
        }
        Family->Check_Curves();
    }

    TGraphRangeRec zRE;
    std::unique_ptr<TCurveDataListGraph> Family = std::make_unique<TCurveDataListGraph>(nullptr);
};

// Level markers and a cross on a graph, as the marker layer hands them over.
class TMarkers
{
public:
    explicit TMarkers(TKGraph_Base &aGraph) : FGraph(aGraph) {}

    TGraphMarkerLine *Level(double aLevel)
    {
        auto M = std::make_unique<TGraphMarkerLevelLegend>(&FGraph);
        M->Set_Absc({aLevel, 0});
        FItems.push_back(std::move(M));
        return FItems.back().get();
    }
    TGraphMarkerLine *Cross()
    {
        FItems.push_back(std::make_unique<TGraphMarkerCross>(&FGraph));
        return FItems.back().get();
    }

private:
    TKGraph_Base &FGraph;
    std::vector<std::unique_ptr<TGraphMarkerLine>> FItems;
};

std::vector<double> Ramp(int n, double a, double step)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(a + step * i);
    return v;
}

class ContourGrid : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    ContourGrid()
    {
        G.Set_Plot({0, 0, 99, 39});
        // z = y over x = 0 .. 10 and y = 0 .. 40, levels every 10.
        G.Fill(Ramp(41, 0, 1), Ramp(11, 0, 1), [](double, double y) { return y; });
        G.zRE.AxisType = dat_lin;
        G.zRE.R = {0, 40};
        G.zRE.RR = {0, 40};
        G.zRE.Step.Lin = 10;
    }

    void Map(TContourGrid &Grid)
    {
        Grid.MapToGrid(41 + 2, 11 + 2, {0, 10}, {0, 40}, 0, 0, dat_lin, dat_lin, btReal);
    }

    TFamilyGraph G;
};

TEST_F(ContourGrid, TheFamilyIsResampledAndRenderedInThePlotsSize)
{
    TContourGrid Grid(&G);
    EXPECT_FALSE(Grid.HasValues());
    EXPECT_EQ(Grid.CalcExtrema(), (TMinMaxRec{0, 0}));
    Map(Grid);
    ASSERT_TRUE(Grid.HasValues());
    EXPECT_EQ(Grid.Map().Cols, 11);
    EXPECT_EQ(Grid.Map().Rows, 41);
    EXPECT_EQ(Grid.CalcExtrema(), (TMinMaxRec{0, 40}));
    TContourLevelsRec L;
    Grid.DrawContourGraph({}, L);
    ASSERT_TRUE(Grid.IsValid());
    EXPECT_EQ(Grid.Width(), 100);
    EXPECT_EQ(Grid.Height(), 40);
    ASSERT_EQ(L.N, 4);
    // z = y: the top quarter holds values of 30 and more.
    EXPECT_EQ(Grid.Image().pixel(50, 3), Color_ToQColor(L.Cs[3]).rgb());
    EXPECT_EQ(Grid.Image().pixel(50, 15), Color_ToQColor(L.Cs[2]).rgb());
    EXPECT_EQ(Grid.Image().pixel(50, 35), Color_ToQColor(L.Cs[0]).rgb());
    Grid.ResetValid();
    EXPECT_FALSE(Grid.HasValues());
    EXPECT_FALSE(Grid.IsValid());
}

TEST_F(ContourGrid, TheGridHoldsNoMoreNodesThanThePlotsPixelsCanFill)
{
    TContourGrid Grid(&G);
    Grid.MapToGrid(100000, 50000, {0, 10}, {0, 40}, 0, 0, dat_lin, dat_lin, btReal);
    EXPECT_EQ(Grid.Map().RowsMem, 40 + 3);
    EXPECT_EQ(Grid.Map().z[0].size(), 100u + 3);
    EXPECT_EQ(Grid.Map().Rows, 41);
    // Fewer nodes than that are taken as asked.
    Grid.MapToGrid(7, 5, {0, 10}, {0, 40}, 0, 0, dat_lin, dat_lin, btReal);
    EXPECT_EQ(Grid.Map().RowsMem, 7);
}

TEST_F(ContourGrid, NothingIsRenderedWithoutValuesOrAUsableRange)
{
    TContourGrid Grid(&G);
    TContourLevelsRec L;
    Grid.DrawContourGraph({}, L);
    EXPECT_FALSE(Grid.IsValid());
    Map(Grid);
    G.zRE.Step.Lin = 0;
    Grid.DrawContourGraph({}, L);
    EXPECT_FALSE(Grid.IsValid());
    TContourGrid Scratch(nullptr);
    Scratch.MapToGrid(5, 5, {0, 10}, {0, 40}, 0, 0, dat_lin, dat_lin, btReal);
    EXPECT_FALSE(Scratch.HasValues());
    Scratch.DrawContourGraph({}, L);
    EXPECT_FALSE(Scratch.IsValid());
}

TEST_F(ContourGrid, OutlinesFollowTheLevelMarkers)
{
    TContourGrid Grid(&G);
    TMarkers markers(G);
    TGraphMarkerLine *a = markers.Level(5), *b = markers.Level(20), *c = markers.Level(20);
    b->Set_Selected(true);
    // Without values there is nothing to follow.
    EXPECT_FALSE(Grid.MarkerOutLines_Calc({a}, false));
    Map(Grid);
    ASSERT_TRUE(Grid.MarkerOutLines_Calc({a, b}, false));
    ASSERT_EQ(Grid.MarkerOutLines_Count(), 2);
    EXPECT_FALSE(Grid.MarkerOutLines_Get(0)->IsSelected());
    EXPECT_TRUE(Grid.MarkerOutLines_Get(1)->IsSelected());
    const uint64_t first = Grid.MarkerOutLines_Generation(0);

    // Cached: the same markers change nothing and keep their outlines.
    EXPECT_FALSE(Grid.MarkerOutLines_Calc({a, b}, true));
    EXPECT_EQ(Grid.MarkerOutLines_Generation(0), first);
    // A selection change is a change; a second marker at a kept level shares
    // its outline.
    a->Set_Selected(true);
    EXPECT_TRUE(Grid.MarkerOutLines_Calc({a, b, c}, true));
    EXPECT_EQ(Grid.MarkerOutLines_Count(), 2);
    EXPECT_TRUE(Grid.MarkerOutLines_Get(0)->IsSelected());
    // A marker gone drops its outline, a new level adds one.
    c->Set_Absc({30, 0});
    EXPECT_TRUE(Grid.MarkerOutLines_Calc({b, c}, true));
    ASSERT_EQ(Grid.MarkerOutLines_Count(), 2);
    EXPECT_EQ(Grid.MarkerOutLines_Level(0), 20);
    EXPECT_EQ(Grid.MarkerOutLines_Level(1), 30);
    // Uncached, every outline is made anew.
    EXPECT_TRUE(Grid.MarkerOutLines_Calc({b}, false));
    EXPECT_EQ(Grid.MarkerOutLines_Count(), 1);
}

TEST_F(ContourGrid, AMarkerOfAnotherTypeIsRefusedBeforeAnyOutlineChanges)
{
    TContourGrid Grid(&G);
    Map(Grid);
    TMarkers markers(G);
    TGraphMarkerLine *a = markers.Level(5), *cross = markers.Cross();
    Grid.MarkerOutLines_Calc({a}, false);
    a->Tag = 7;
    cross->Tag = 7;
    try {
        Grid.MarkerOutLines_Calc({a, cross}, false);
        ADD_FAILURE();
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 137);
    }
    EXPECT_EQ(a->Tag, 0);
    EXPECT_EQ(cross->Tag, 0);
    EXPECT_EQ(Grid.MarkerOutLines_Count(), 1);
}

std::unique_ptr<TCurveDataGraph> Empty_Curve()
{
    return std::make_unique<TCurveDataGraph>(nullptr);
}

TEST_F(ContourGrid, CurvesOfTheNewestOutlineAreMadeOnceAndAgainForANewOutline)
{
    TContourGrid Grid(&G);
    Map(Grid);
    auto CD1 = Empty_Curve(), CD2 = Empty_Curve();
    const TContourMapZRec rule{cmz_First, 0, false};
    // Without outlines: the limit curves at the top and bottom of the y range.
    Grid.MarkerOutLines_Get_CDs(*G.Family, {0, 40}, rule, {0, 10}, dat_lin, 0, *CD1, *CD2);
    ASSERT_EQ(CD1->NumPoints(), 100);
    EXPECT_EQ(CD1->Get_Value(0, false).x, 40);
    EXPECT_EQ(CD2->Get_Value(0, false).x, 0);

    TMarkers markers(G);
    TGraphMarkerLine *a = markers.Level(30.5);
    Grid.MarkerOutLines_Calc({a}, false);
    Grid.MarkerOutLines_Get_CDs(*G.Family, {0, 40}, rule, {0, 10}, dat_lin, 0, *CD1, *CD2);
    // z = y: the iso-line of 30.5 lies at y 30.5, above the middle ordinate 20.
    EXPECT_DOUBLE_EQ(CD1->Get_Value(50, false).x, 30.5);
    EXPECT_EQ(CD2->Get_Value(50, false).x, 0);
    EXPECT_EQ(CD1->ExtParam.Param, 30.5);

    // Asked again for the same outline: the curves are left as they are.
    CD1->Value_Mod(50, -1, 0);
    Grid.MarkerOutLines_Get_CDs(*G.Family, {0, 40}, rule, {0, 10}, dat_lin, 0, *CD1, *CD2);
    EXPECT_EQ(CD1->Get_Value(50, false).x, -1);

    // New data with the marker where it was: the new outline is followed.
    G.Family = std::make_unique<TCurveDataListGraph>(nullptr);
    G.Fill(Ramp(41, 0, 1), Ramp(11, 0, 1), [](double, double y) { return y + 5; });
    Map(Grid);
    Grid.MarkerOutLines_Calc({a}, false);
    Grid.MarkerOutLines_Get_CDs(*G.Family, {0, 40}, rule, {0, 10}, dat_lin, 0, *CD1, *CD2);
    EXPECT_DOUBLE_EQ(CD1->Get_Value(50, false).x, 25.5);
}

// The picture a contour graph shows: the rendering in the plot and the level
// legend beside it. With ORYX_SCREENSHOT_DIR set it is saved there to be looked at.
TEST_F(ContourGrid, ARenderedFamilyAndItsLegendShowTheSameBands)
{
    TFamilyGraph H;
    H.Set_Plot({10, 10, 409, 309});
    // A hill over a sloping plain: z = 50 e^(-r^2) + y / 4 on x 0 .. 100, y 0 .. 60.
    H.Fill(Ramp(61, 0, 1), Ramp(201, 0, 0.5), [](double x, double y) {
        const double r2 = ((x - 60) * (x - 60) + (y - 35) * (y - 35)) / 400;
        return 50 * std::exp(-r2) + y / 4;
    });
    H.zRE.AxisType = dat_lin;
    H.zRE.R = {0, 70};
    H.zRE.RR = {0, 70};
    H.zRE.Step.Lin = 5;
    TContourGrid Grid(&H);
    Grid.MapToGrid(61 + 2, 201 + 2, {0, 100}, {0, 60}, 0, 0, dat_lin, dat_lin, btReal);
    TContourLevelsRec L;
    Grid.DrawContourGraph({}, L);
    ASSERT_TRUE(Grid.IsValid());
    ASSERT_EQ(L.N, 14);
    TMarkers markers(H);
    Grid.MarkerOutLines_Calc({markers.Level(32.5)}, false);

    TContourLevelLegend Legend;
    Legend.Set_Sizes({430, 10, 470, 309}, {8, 12}, 12);
    Legend.Set_ContourLevels(L);
    Legend.CalcLevels(H.zRE);
    QImage picture(520, 320, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter canvas(&picture);
    canvas.drawImage(10, 10, Grid.Image());
    Legend.Draw_LevelColors(canvas, false);
    TGridLineColorRec tick;
    Legend.Draw_LevelLegends(canvas, gft_Line, 1, clBlack, tick, false);
    Grid.DrawOutlineMarker(canvas, nullptr, H.GraphRect());
    canvas.end();
    if (const QString dir = qEnvironmentVariable("ORYX_SCREENSHOT_DIR"); !dir.isEmpty())
        picture.save(QDir(dir).filePath(QStringLiteral("contour_grid.png")));

    // The hill's top (60, 35) of 58.75 lies at plot pixel (240, 125) in the
    // band of 55 .. 60, and the legend shows that band's colour at the row of
    // 57.5.
    const QRgb top = Grid.Image().pixel(240, 125);
    EXPECT_EQ(top, Color_ToQColor(L.Cs[11]).rgb());
    const int row = 10 + 12 + int(std::lround((70 - 57.5) / 70 * (309 - 12 - 22)));
    EXPECT_EQ(picture.pixel(440, row), top);
    // The plain at the bottom left lies in the lowest band.
    EXPECT_EQ(Grid.Image().pixel(5, 295), Color_ToQColor(L.Cs[0]).rgb());
}

} // namespace
