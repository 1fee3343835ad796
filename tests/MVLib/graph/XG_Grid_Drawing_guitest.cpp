/*
 * Checks the lines, ticks, arcs and axis numbers drawn for a graph's grid, and the rounding of
 * values to that grid. The fixtures share one order of calls: the graph is sized first, then the
 * line list initializes its sizes from it, and only then are lines added. Line tests compare
 * stored coordinates, while paint tests draw into a small white image and look at pixels. Axis
 * texts get their measurements during a paint, so tests on overlaps and bounds paint first and
 * look at positions or ink afterwards.
 */
#include "MVLib/graph/XG_Grid_Drawing.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "platform/P_Bitmap32.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// Supplies a sized graph and an initialized line list. The derived fixtures inherit the static
// pair below, so startup and shutdown run once around each suite built on this class.
class GridListFixture : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    void SetUp() override
    {
        Graph = std::make_unique<TKGraph_Base>();
        // Must come before Size_Initialize, because the tick size depends on the size of the plot.
        Graph->SizeAll();
        List = std::make_unique<TDrawGridList>(Graph.get());
        List->Size_Initialize();
    }
    std::unique_ptr<TKGraph_Base> Graph;
    // Declared after Graph, so it is destroyed first and does not outlive the graph whose plain
    // pointer it was given.
    std::unique_ptr<TDrawGridList> List;
};

TEST_F(GridListFixture, TickSizeFollowsSpacerAndPlot)
{
    // Spacer 13 div 4 = 3; the plot's smaller side 57 div 40 = 1.
    EXPECT_EQ(List->TickSize(), 1);
    Graph->resize(1000, 800);
    Graph->SizeAll();
    // Resizing the graph does not reach the list by itself in these tests; the sizes are taken
    // over again here. The plot is now large enough for the spacer's 3 to be the smaller limit.
    List->Size_Initialize();
    EXPECT_EQ(List->TickSize(), 3);
}

TEST_F(GridListFixture, TicksSitAtBothEndsAndTheFirstCarriesTheValue)
{
    Graph->resize(1000, 800);
    Graph->SizeAll();
    List->Size_Initialize();
    const int32_t T = List->TickSize();
    // Drawn upwards, from y 200 to y 50. With a tick of 3 the first tick runs from 200 to 197 and
    // the second from 53 to 50, both inside the line.
    List->Add_Line(5.0, 100, 200, 100, 50, gtt_Tick, false);
    List->Add_Line(7.0, 10, 60, 90, 60, gtt_Tick, false);
    ASSERT_EQ(List->Count(), 4);
    EXPECT_EQ(List->Line(0)->Pt, (T4Point{100, 200, 100, 200 - T}));
    EXPECT_EQ(List->Line(1)->Pt, (T4Point{100, 50 + T, 100, 50}));
    EXPECT_EQ(List->Line(2)->Pt, (T4Point{10, 60, 10 + T, 60}));
    EXPECT_EQ(List->Line(3)->Pt, (T4Point{90 - T, 60, 90, 60}));
    EXPECT_EQ(List->Line(0)->NumValues(), 1);
    // One call gives two ticks but a single value. A lookup by value therefore meets the line
    // once, at its first tick.
    EXPECT_EQ(List->Line(1)->NumValues(), 0);
    EXPECT_DOUBLE_EQ(List->Line(2)->Get_Value(0), 7.0);
}

// Ticks stay on their segment whichever way it is drawn: each runs from its
// end point towards the other end.
TEST_F(GridListFixture, TicksStayOnTheSegmentInEveryDirection)
{
    Graph->resize(1000, 800);
    Graph->SizeAll();
    List->Size_Initialize();
    const int32_t T = List->TickSize();
    // The checks below allow an error of one pixel, so a tick of a single pixel would pass them in
    // the wrong direction too.
    ASSERT_GE(T, 3);
    const T4Point cases[] = {
        {10, 60, 90, 60},    {90, 60, 10, 60},    // horizontal, both ways
        {100, 200, 100, 50}, {100, 50, 100, 200}, // vertical, both ways
        {10, 10, 110, 110},  {110, 110, 10, 10},  // sloped down-right and up-left
        {10, 110, 110, 10},  {110, 10, 10, 110},  // sloped up-right and down-left
    };
    for (const T4Point &c : cases) {
        List->Clear();
        List->Add_Line(c.X0, c.Y0, c.X1, c.Y1, gtt_Tick, false);
        ASSERT_EQ(List->Count(), 2);
        // For the line from 90 to 10 the length is 80. A correct first tick ends at 87, with
        // distances 3 + 77 = 80; one running outwards would end at 93 and give 3 + 83 = 86, well
        // beyond the tolerance.
        const double len = std::hypot(double(c.X1 - c.X0), double(c.Y1 - c.Y0));
        for (int i = 0; i < 2; ++i) {
            const T4Point &p = List->Line(i)->Pt;
            // Both tick ends lie on the segment: their distances to the
            // segment's ends add up to its length.
            for (const auto &[x, y] : {std::pair{p.X0, p.Y0}, std::pair{p.X1, p.Y1}}) {
                const double a = std::hypot(double(x - c.X0), double(y - c.Y0));
                const double b = std::hypot(double(x - c.X1), double(y - c.Y1));
                EXPECT_NEAR(a + b, len, 1.0)
                    << c.X0 << "," << c.Y0 << " -> " << c.X1 << "," << c.Y1 << " tick " << i;
            }
            // Sloped ticks are rounded to whole pixels. At 45 degrees a tick of 3 has sides of
            // about 2.1, stored as 2, which makes a length of about 2.8.
            EXPECT_NEAR(std::hypot(double(p.X1 - p.X0), double(p.Y1 - p.Y0)), T, 1.0);
        }
        // The first tick starts at the first end, the second ends at the last.
        EXPECT_EQ(List->Line(0)->Pt.X0, c.X0);
        EXPECT_EQ(List->Line(0)->Pt.Y0, c.Y0);
        EXPECT_EQ(List->Line(1)->Pt.X1, c.X1);
        EXPECT_EQ(List->Line(1)->Pt.Y1, c.Y1);
    }
}

TEST(GridLine, ValuesOutsideTheIndexesReadZero)
{
    // Built without a value, unlike the next line, which carries two; valid indexes there are 0
    // and 1, and anything else reads as 0.
    const TGridLine none(0, 0, 0, 10, false, false);
    const TGridLine two(1.5, 2.5, 0, 5, 10, 5, false, false);
    EXPECT_EQ(none.Get_Value(0), 0);
    EXPECT_EQ(two.Get_Value(-1), 0);
    EXPECT_EQ(two.Get_Value(2), 0);
    EXPECT_EQ(two.Get_Value(1), 2.5);
    // Starts with the opposite of the expected answer, so the check shows that the call really
    // wrote it.
    THorizVertTypes hv = hv_Vert;
    EXPECT_TRUE(none.HVType(hv));
    // The type names the axis the line belongs to, not its direction on screen: constant X marks a
    // position on the horizontal axis.
    EXPECT_EQ(hv, hv_Horiz);
    EXPECT_TRUE(two.HVType(hv));
    EXPECT_EQ(hv, hv_Vert);
    const TGridLine sloped(0, 0, 4, 4, false, false);
    // A sloped line belongs to neither axis, so the answer is in the return value and hv is not
    // looked at.
    EXPECT_FALSE(sloped.HVType(hv));
}

TEST_F(GridListFixture, PolarTicksAndRadialsFollowThePolarType)
{
    List->Add_Arc({50, 50}, 20, dpt_SemiHi, gtt_Tick, true);
    ASSERT_EQ(List->Count(), 3);
    // At the graph's default size the tick is 1, and half of it would be 0; the lower limit of 1
    // keeps the top tick visible.
    const int32_t T = List->TickSize(), d = std::max(1, T / 2);
    EXPECT_EQ(List->Line(0)->Pt, (T4Point{30, 50, 30, 50 - T}));
    // The top of the arc is at 50 - 20 = 30. Its tick lies across that point, from 49 to 51, while
    // the tick at the left end points up from the baseline.
    EXPECT_EQ(List->Line(2)->Pt, (T4Point{50 - d, 30, 50 + d, 30}));
    EXPECT_TRUE(List->Line(2)->ForceSolid);
    List->Clear();
    // The four fields are used as centre X, centre Y, radius and polar type.
    T4Point pol{50, 50, 20, dpt_Full};
    List->Add_Radial(pol, 1, 0, 0, 0, 20, 0, false);
    ASSERT_EQ(List->Count(), 2); // both halves on a full disc
    // The outer end is 50 + 20 = 70, and the line runs from the rim to the centre.
    EXPECT_EQ(List->Line(0)->Pt, (T4Point{70, 50, 50, 50}));
    List->Clear();
    List->Add_Arc({50, 50}, 20, dpt_Full, gtt_Line, false);
    ASSERT_EQ(List->Count(), 1);
    EXPECT_TRUE(List->Line(0)->IsArc);
}

// Painting on a white image with the graph's grid colour record replaced.
class GridPaintFixture : public GridListFixture
{
protected:
    // Draws one vertical line at x 10 from y 5 to y 30. Passing a bitmap selects the smoothed way
    // of painting, a null pointer the plain one.
    QImage Paint(TGridLinePaintTypes aPaint, bool aSmooth)
    {
        QImage img(40, 40, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        // A reference into the graph's own style, changed before the sizes are initialized and the
        // line is added, so that both steps see the new paint type and pen.
        TGridLineHSLRec &E = Graph->StyleLayout().FGrid.GridLineHSLs[ggl_GraphGrid0];
        E.PaintType = aPaint;
        E.PenStyle = gps_Solid;
        E.PenWidth = 1;
        List->Size_Initialize();
        List->Add_Line(10, 5, 10, 30, gtt_Line, false);
        QPainter p(&img);
        TBitmap32 bmp(1, 1);
        List->Paint(p, aSmooth ? &bmp : nullptr);
        return img;
    }
};

TEST_F(GridPaintFixture, OpaqueLinesSetBothEndPixelsAndTransparentOnesNothing)
{
    const QRgb c = Color_ToQColor(List->GridLineColor().C).rgb();
    // Both ways of painting must cover the same pixels: rows 5 to 30 inclusive in column 10, with
    // row 31 and column 11 left white.
    for (bool smooth : {false, true}) {
        const QImage img = Paint(gp_Opaque, smooth);
        EXPECT_EQ(img.pixel(10, 5), c) << smooth;
        EXPECT_EQ(img.pixel(10, 30), c) << smooth;
        EXPECT_EQ(img.pixel(10, 31), qRgb(255, 255, 255)) << smooth;
        EXPECT_EQ(img.pixel(11, 20), qRgb(255, 255, 255)) << smooth;
    }
    const QImage none = Paint(gp_Transparent, false);
    EXPECT_EQ(none.pixel(10, 20), qRgb(255, 255, 255));
}

TEST_F(GridPaintFixture, MergedLinesInvertWithTheColour)
{
    const QImage img = Paint(gp_Merge, false);
    // Not (source xor white) is the source itself.
    const QRgb c = Color_ToQColor(List->GridLineColor().C).rgb();
    // For one channel, 0x40 xor 0xFF is 0xBF, and its inverse is 0x40 again. Alpha is forced to
    // opaque on both sides, so only the colour is compared.
    EXPECT_EQ(img.pixel(10, 20) | 0xFF000000u, c | 0xFF000000u);
}

// ---------------------------------------------------------------------------
// Texts

class LegendFixture : public GridListFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, because the legend list needs the graph created there.
        GridListFixture::SetUp();
        Legends = std::make_unique<TDrawAxisLegendList>(Graph.get());
        Image = QImage(400, 100, QImage::Format_ARGB32_Premultiplied);
        Image.fill(Qt::white);
    }
    void Paint()
    {
        QPainter p(&Image);
        Legends->Paint(p);
    }
    // Which of the numbers got ink in their own boxes.
    bool Inked(const TAxisLegend &L) const
    {
        // The box may reach past the image, so the loops are clipped to it. Right and bottom are
        // exclusive here, unlike x1 in InkIn.
        const TRect r = L.Get_TextRect();
        for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, Image.height()); ++y)
            for (int x = std::max(r.Left, 0); x < std::min(r.Right, Image.width()); ++x)
                if (qGray(Image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
    // The measured width of a tick number.
    int Width(const QString &aText)
    {
        // A separate list keeps the measuring from adding an entry to Legends. The extent is known
        // only after a paint, which is why a small throwaway image is painted.
        TDrawAxisLegendList probe(Graph.get());
        probe.AddNumLegend(0, 0, 0, gar_xAxis, glt_Main, aText, false);
        QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        probe.Paint(p);
        return probe.Legend(0)->FTextExtent.width();
    }
    // Searches whole columns from x0 to x1, both included, over the full height of the image,
    // whichever text the ink belongs to.
    bool InkIn(int x0, int x1) const
    {
        for (int y = 0; y < Image.height(); ++y)
            for (int x = x0; x <= x1; ++x)
                if (qGray(Image.pixel(x, y)) < 128)
                    return true;
        return false;
    }
    std::unique_ptr<TDrawAxisLegendList> Legends;
    QImage Image;
};

TEST_F(LegendFixture, ChainedOverlapsDropTheMiddleNumber)
{
    // With a width of 30 the numbers start at 10, 40 and 59. The second touches the first at 40
    // and overlaps the third by 11 pixels, while the first and third are 19 apart. Dropping the
    // second alone is enough.
    const int w = Width("8888");
    // A meets B, B meets C, A is clear of C.
    const int a = 10, b = a + w, c = a + w + w / 2 + 4;
    Legends->AddNumLegend(a, 10, 0, gar_xAxis, glt_Main, "8888", false);
    Legends->AddNumLegend(b, 10, 0, gar_xAxis, glt_Main, "8888", false);
    Legends->AddNumLegend(c, 10, 0, gar_xAxis, glt_Main, "8888", false);
    Legends->AddNumLegend(300, 10, 0, gar_xAxis, glt_Main, "1", false);
    Paint();
    ASSERT_TRUE(Legends->HasDrawMeasures());
    EXPECT_TRUE(Inked(*Legends->Legend(0)));
    EXPECT_TRUE(Inked(*Legends->Legend(2)));
    EXPECT_TRUE(Inked(*Legends->Legend(3)));
    // This strip lies between the first and third number, where only the second could leave ink.
    // Its entry stays in the list, so the indexes above still count it.
    EXPECT_FALSE(InkIn(a + w + 2, c - 1));
}

TEST_F(LegendFixture, SubNumbersTouchingTheNextHigherNumberAreDropped)
{
    const int w = Width("88");
    // The sub number ends exactly where the main number begins. Touching counts as a collision,
    // and the lower level gives way although it comes first.
    Legends->AddNumLegend(100, 10, 0, gar_xAxis, glt_Sub1, "88", false);
    Legends->AddNumLegend(100 + w, 10, 0, gar_xAxis, glt_Main, "88", false);
    Legends->AddNumLegend(200, 10, 0, gar_xAxis, glt_Sub1, "88", false);
    Legends->AddNumLegend(300, 10, 0, gar_xAxis, glt_Main, "88", false);
    Paint();
    // Stops two columns short of the main number, so ink at its edge is not taken for the dropped
    // one.
    EXPECT_FALSE(InkIn(100, 100 + w - 2));
    EXPECT_TRUE(Inked(*Legends->Legend(2))); // the free sub number at 200
}

TEST_F(LegendFixture, SmallListsKeepTheirOrderAndTitlesAnswerClicks)
{
    Legends->AddLegend(200, 50, 100, 2, false, "Title", glt_xAxis, false);
    Legends->AddNumLegend(10, 10, 0, gar_xAxis, glt_Main, "1", false);
    Legends->AddLegend(10, 70, 50, 0, false, "", glt_Header, false);
    Paint();
    // The title was added first and is still first after the paint, although the number lies
    // further left.
    EXPECT_EQ(Legends->Legend(0)->FParams.ItemType, glt_xAxis);
    EXPECT_EQ(Legends->Legend(0)->FParams.LegendType, glg_Legends);
    // Starts as a type that none of the checks expects, so both the hit and the miss must write to
    // it; a miss gives glt_Number.
    TGraphLegendItemTypes t = glt_Curve;
    EXPECT_TRUE(Legends->MouseDownCheck({150, 52}, t));
    EXPECT_EQ(t, glt_xAxis);
    EXPECT_FALSE(Legends->MouseDownCheck({201, 52}, t)); // right edge excluded
    EXPECT_EQ(t, glt_Number);
    EXPECT_FALSE(Legends->MouseDownCheck({12, 12}, t)); // numbers are not hit
    EXPECT_FALSE(Legends->MouseDownCheck({20, 72}, t)); // empty texts neither
}

// ---------------------------------------------------------------------------
// Snapping

TEST_F(GridListFixture, BracketsAndSnappingFollowTheNearestLines)
{
    // Snapping searches a main list and two sub lists together; sub2 stays empty, which must do no
    // harm.
    TDrawGridList sub1(Graph.get()), sub2(Graph.get());
    sub1.Size_Initialize();
    sub2.Size_Initialize();
    List->Add_Line(0.0, 0, 100, 0, 0, gtt_Line, false);
    List->Add_Line(10.0, 100, 100, 100, 0, gtt_Line, false);
    sub1.Add_Line(5.0, 50, 100, 50, 0, gtt_Line, false);
    TMinMaxIntRec px{-1, -1};
    TMinMaxRec v{-1, -1};
    // The search looks outwards from pixels 60 and 61. The main lines at 0 and 100 would bracket
    // them too, but the sub line at 50 is nearer on the left.
    ASSERT_TRUE(Find_GridLinesBracketX(60, 61, *List, sub1, sub2, px, v));
    EXPECT_EQ(px, (TMinMaxIntRec{50, 100}));
    EXPECT_EQ(v, (TMinMaxRec{5.0, 10.0}));

    const TRect plot{0, 0, 100, 100};
    double value = 6.3456;
    RoundToGridLines_HV(plot, {0, 10}, 60, value, true, *List, sub1, sub2, hv_Horiz);
    EXPECT_NEAR(value, 6.35, 1e-12); // span 5 over half the plot: steps of 0.05

    value = 6.3456;
    // Goes one step beyond the rounded value: 6.3456 rounds to 6.35, and a step of 0.05 to the
    // right gives 6.4.
    RoundToGridLines_Dir(plot, {0, 10}, 60, value, true, *List, sub1, sub2, dtRight);
    EXPECT_NEAR(value, 6.4, 1e-12);
    value = 9.99;
    RoundToGridLines_Dir(plot, {0, 10}, 99, value, true, *List, sub1, sub2, dtRight);
    EXPECT_DOUBLE_EQ(value, 9.99); // the step would leave the range

    TDrawGridList empty(Graph.get());
    value = 1.234;
    // Without lines there is no bracket to derive a step from, so the value comes back unchanged.
    RoundToGridLines_HV(plot, {0, 10}, 60, value, true, empty, empty, empty, hv_Horiz);
    EXPECT_DOUBLE_EQ(value, 1.234);
}

TEST_F(GridListFixture, RowBracketsNeedMoreValuesThanTheIndex)
{
    TDrawGridList empty(Graph.get());
    List->Add_Line(1.0, 0, 20, 100, 20, gtt_Line, false);
    List->Add_Line(2.0, 3.0, 0, 80, 100, 80, gtt_Line, false);
    TMinMaxIntRec px{0, 0};
    TMinMaxRec v{0, 0};
    // Index 1 asks for the second value of a line. The line at row 20 has one value and is passed
    // over, the line at row 80 supplies 3.0, and the other side of the bracket stays at 0.
    ASSERT_TRUE(Find_GridLinesBracketY(1, 50, 51, *List, empty, empty, px, v));
    EXPECT_EQ(px, (TMinMaxIntRec{0, 80}));
    EXPECT_EQ(v, (TMinMaxRec{0, 3.0}));
    List->Add_Tickes_Right(4.0, 100, 40, false);
    // The right-hand search uses the tick added for the right side, 4.0 at row 40, and not the
    // lines that cross the plot.
    ASSERT_TRUE(Find_GridLinesBracketYRight(50, 51, *List, empty, empty, px, v));
    EXPECT_EQ(px.max, 40);
    EXPECT_EQ(v.max, 4.0);
}

} // namespace

namespace {

TEST_F(LegendFixture, NumbersAddedAfterAPaintAreMeasuredAndSortedIn)
{
    const int w = Width("88");
    Legends->AddNumLegend(100, 10, 0, gar_xAxis, glt_Main, "88", false);
    Paint();
    // Added after the first paint has already measured the list, so the next paint must measure
    // these too and put them in order of X.
    Legends->AddNumLegend(100 + w, 10, 0, gar_xAxis, glt_Main, "88", false);
    Legends->AddNumLegend(50, 10, 0, gar_xAxis, glt_Main, "88", false);
    Legends->AddNumLegend(300, 10, 0, gar_xAxis, glt_Main, "88", false);
    // Removes the ink of the first paint, which would otherwise be counted with the second.
    Image.fill(Qt::white);
    Paint();
    EXPECT_EQ(Legends->Legend(0)->FParams.X, 50);
    EXPECT_FALSE(InkIn(100 + w + 2, 100 + 2 * w)); // the one touching its neighbour
}

// Bounds move a number that reaches past them in, whole, and leave the rest;
// titles stay where they are, and Clear drops the bounds.
TEST_F(LegendFixture, NumberBoundsMoveNumbersInWhole)
{
    const int w = Width("18e3");
    Legends->Set_NumberBounds(20, 380);
    Legends->AddNumLegend(370, 10, 0, gar_xAxis, glt_Sub1, "18e3", false); // past the right
    // Alignment 2 makes X the right edge of the text, so this number would start at 25 - w, left
    // of the bound at 20.
    Legends->AddNumLegend(25, 40, 2, gar_zLAxis, glt_Main, "18e3", false); // past the left
    Legends->AddNumLegend(200, 10, 6, gar_xAxis, glt_Main, "18e3", false); // inside
    Legends->AddLegend(395, 70, 100, 0, false, "Title", glt_xAxis, false);
    Paint();
    // Painting may reorder the numbers, so entries are recognized by row, alignment and type and
    // not by index.
    for (int32_t i = 0; i < Legends->Count(); ++i) {
        const TGraphLegendDrawRec &P = Legends->Legend(i)->FParams;
        if (P.Y == 10 && P.HorizAlign == 0) {
            // X is the left edge here. With a width of 28 the number moves from 370 to 352 and
            // ends exactly at 380.
            EXPECT_EQ(P.X, 380 - w);
        }
        if (P.Y == 10 && P.HorizAlign == 6) {
            EXPECT_EQ(P.X, 200);
        }
        if (P.Y == 40) {
            // X is the right edge here, so the same width puts it at 48 and the text starts at the
            // bound.
            EXPECT_EQ(P.X, 20 + w);
        }
        if (P.ItemType == glt_xAxis) {
            EXPECT_EQ(P.X, 395);
        }
    }
    EXPECT_TRUE(InkIn(380 - w, 379));
    EXPECT_FALSE(InkIn(380, 394)); // nothing drawn past the bound before the title
    // The same position as before is used again; it stays at 370 this time, past the old limit,
    // because the bounds went with the entries.
    Legends->Clear();
    Legends->AddNumLegend(370, 10, 0, gar_xAxis, glt_Main, "18e3", false);
    Image.fill(Qt::white);
    Paint();
    EXPECT_EQ(Legends->Legend(0)->FParams.X, 370);
}

} // namespace
