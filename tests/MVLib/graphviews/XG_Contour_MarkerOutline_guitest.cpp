/*
 * Builds outlines of one contour level from small hand-made height grids and checks where they are
 * drawn and what curves they yield. Each grid goes cell by cell through the contour routine into a
 * per-cell record, and that finished outline is then either drawn or sampled along x. Drawing
 * tests pass both a white bitmap and a canvas and read pixels back, to show which of the two
 * received the line. Curve tests start from a marker value, so an untouched point can be told from
 * a computed one.
 */
#include "MVLib/graphviews/XG_Contour_MarkerOutline.h"

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "platform/P_Bitmap32.h"
#include "support/ContourMaps.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr TColor32 kWhite = 0xFFFFFFFFu;
constexpr TColor32 kBlack = 0xFF000000u;

// A grid over x = 0, 1, 2 ... and y = 0, 10, 20 ... with z[row][col], at pixel
// columns 10 apart and rows 10 apart from the bottom row up.
TContourMapRec Make_OutlineMap(const std::vector<std::vector<double>> &z)
{
    return Make_ContourMap(z, 10);
}

// The outline of aLevel over every cell of the map; cells without a segment
// keep no record.
std::unique_ptr<TContourMarkerOutline> Make_Outline(const TContourMapRec &M, double aLevel,
                                                    bool aSelected = false)
{
    // There is one slot per cell, not per node: a 3 x 3 grid has 4 cells and so 4 slots.
    auto O =
        std::make_unique<TContourMarkerOutline>((M.Rows - 1) * (M.Cols - 1), aLevel, aSelected);
    // Slots are numbered row by row from the bottom row, so cell (i, j) has index j * (Cols - 1) +
    // i.
    int32_t index = 0;
    for (int32_t j = 0; j < M.Rows - 1; ++j)
        for (int32_t i = 0; i < M.Cols - 1; ++i, ++index) {
            TRect R;
            TContourCellPolygon P;
            // The record has to exist before the call, which writes the cell's vertices into it. R
            // and P are outputs the outline does not need.
            Calc_ContourCell(M, i, j, R, *O->Create_Line(index), P, aLevel);
            if (Get_OutlineSegmentCount(O->Line(index)) == 0)
                O->Drop_Line(index);
        }
    return O;
}

// Every point starts at aValue, so a point that still holds it afterwards was left alone by the
// code under test.
std::unique_ptr<TCurveDataGraph> Make_Curve(const std::vector<double> &x, double aValue)
{
    auto CD = std::make_unique<TCurveDataGraph>(nullptr);
    CD->Reset_Add(int32_t(x.size()), 0);
    for (const double v : x)
        CD->Point_Add(v, aValue, 0);
    CD->Check_Curve();
    return CD;
}

std::vector<double> Values(const TCurveDataGraph &CD)
{
    std::vector<double> v;
    // The x member of the returned value holds the curve's value here, not the abscissa.
    for (int32_t i = 0; i < CD.NumPoints(); ++i)
        v.push_back(CD.Get_Value(i, false).x);
    return v;
}

TEST(ContourMarkerOutline, EntriesAreMadeOnlyInsideTheOutline)
{
    TContourMarkerOutline O(3, 2.5, true);
    EXPECT_EQ(O.Count(), 3);
    EXPECT_EQ(O.MarkerLevel(), 2.5);
    EXPECT_TRUE(O.IsSelected());
    EXPECT_EQ(O.Line(0), nullptr);
    TContourOutlineVertices *P = O.Create_Line(2);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->m, 0);
    EXPECT_EQ(O.Line(2), P);
    // With 3 slots, 3 is the first index past the end and -1 the first below the start.
    for (const int32_t index : {3, -1}) {
        try {
            O.Create_Line(index);
            ADD_FAILURE() << index;
        } catch (const EMVSystem &e) {
            EXPECT_EQ(e.code(), 126);
        }
    }
    O.Drop_Line(2);
    EXPECT_EQ(O.Line(2), nullptr);
    // Reading is more lenient than creating: an index past the end gives null where Create_Line
    // throws.
    EXPECT_EQ(O.Line(7), nullptr);
}

TEST(ContourMarkerOutline, TagsTellMatchedOutlinesAndSelectionChanges)
{
    // No cells are needed, as the tag and the selection belong to the outline as a whole.
    TContourMarkerOutline O(0, 1, false);
    EXPECT_TRUE(O.CheckTag()); // never matched
    // SetTag marks the outline as matched and returns whether the selection changed; it was
    // already false here.
    EXPECT_FALSE(O.SetTag(false));
    EXPECT_FALSE(O.CheckTag());
    EXPECT_TRUE(O.CheckTag()); // the check clears the mark
    EXPECT_TRUE(O.SetTag(true));
    EXPECT_TRUE(O.IsSelected());
    EXPECT_FALSE(O.SetTag(true));
}

// z = |y - 10| on rows 0, 10, 20: level 5 crosses at y 5 and 15.
TContourMapRec Valley()
{
    return Make_OutlineMap({{10, 10, 10}, {0, 0, 0}, {10, 10, 10}});
}

TEST(ContourMarkerOutline, AnUnselectedThinOutlineIsAntiAliasedIntoTheBitmap)
{
    const auto O = Make_Outline(Valley(), 5);
    TBitmap32 B(40, 40, kWhite);
    QImage canvasImage(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    O->Draw(canvas, &B, {5, 3, 30, 30}, {1, coup_Opaque, clBlack});
    canvas.end();
    // The rows of y 5 and 15 lie at pixels 15 and 5, shifted by (5, 3); the
    // whole line from column 5 to 25 is drawn, end pixels included.
    for (const int y : {8, 18}) {
        // The map is 20 pixels wide, so shifted by 5 it covers columns 5 to 25; columns 4 and 26
        // show that the line does not overrun.
        EXPECT_EQ(B.Pixel(4, y), kWhite) << y;
        for (int x = 5; x <= 25; ++x)
            EXPECT_EQ(B.Pixel(x, y), kBlack) << x << "," << y;
        EXPECT_EQ(B.Pixel(26, y), kWhite) << y;
    }
    EXPECT_EQ(B.PenColor(), kBlack);
    EXPECT_EQ(canvasImage.pixel(10, 8), qRgb(255, 255, 255)); // nothing on the canvas
}

TEST(ContourMarkerOutline, ASelectedOutlineIsDrawnWiderOnTheCanvas)
{
    const auto O = Make_Outline(Valley(), 5, true);
    TBitmap32 B(40, 40, kWhite);
    QImage canvasImage(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    // The canvas pen is black while the pen passed to Draw is red, so black pixels tell which of
    // them was used.
    canvas.setPen(QPen(Qt::black));
    O->Draw(canvas, &B, {5, 3, 30, 30}, {1, coup_Opaque, clRed});
    // The pen is read while the painter is still active; Draw leaves the widened pen set on it.
    EXPECT_EQ(canvas.pen().width(), 3);
    canvas.end();
    EXPECT_EQ(B.Pixel(10, 8), kWhite);
    // Three rows thick, in the pen the caller set.
    for (const int y : {7, 8, 9})
        EXPECT_EQ(canvasImage.pixel(15, y), qRgb(0, 0, 0)) << y;
    EXPECT_EQ(canvasImage.pixel(15, 11), qRgb(255, 255, 255));
}

TEST(ContourMarkerOutline, WithoutABitmapOrInAnInvertingModeTheCanvasDraws)
{
    const auto O = Make_Outline(Valley(), 5);
    for (const bool invert : {false, true}) {
        TBitmap32 B(40, 40, kWhite);
        QImage canvasImage(40, 40, QImage::Format_ARGB32_Premultiplied);
        canvasImage.fill(Qt::white);
        QPainter canvas(&canvasImage);
        canvas.setPen(QPen(Qt::black, 0));
        // On white, a black source gives (NOT black) XOR white = black, so the same pixel check
        // serves both modes.
        if (invert)
            canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        O->Draw(canvas, invert ? &B : nullptr, {0, 0, 30, 30}, {1, coup_Opaque, clBlack});
        canvas.end();
        // Column 10 is the border of two cells. In the inverting mode a second stroke over this
        // pixel would turn it white again.
        EXPECT_EQ(canvasImage.pixel(10, 5), qRgb(0, 0, 0)) << invert;
        EXPECT_EQ(B.Pixel(10, 5), kWhite) << invert;
    }
}

TEST(ContourMarkerOutline, BothSegmentsOfASaddleAreDrawn)
{
    // One saddle cell: the level-5 line cuts off corners c1 and c3.
    const auto O = Make_Outline(Make_OutlineMap({{10, 0}, {0, 10}}), 5);
    TBitmap32 B(20, 20, kWhite);
    QImage canvasImage(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&canvasImage);
    O->Draw(canvas, &B, {0, 0, 10, 10}, {1, coup_Opaque, clBlack});
    canvas.end();
    // Segment (5, 10)-(10, 5) and segment (5, 0)-(0, 5).
    EXPECT_EQ(B.Pixel(10, 5), kBlack);
    // Pixel (10, 5) lies on the first segment only, (0, 5) and (5, 0) on the second, so losing
    // either segment fails the test.
    EXPECT_EQ(B.Pixel(0, 5), kBlack);
    EXPECT_EQ(B.Pixel(5, 0), kBlack);
}

TEST(ContourMarkerOutline, CurvesFollowTheNearestCrossingsAboveAndBelow)
{
    const auto O = Make_Outline(Valley(), 5);
    // The points take in both ends of the x range, the inside of each cell and one place beyond
    // the range.
    const std::vector<double> x{0, 0.5, 1.5, 2, 3};
    auto CD1 = Make_Curve(x, 99), CD2 = Make_Curve(x, 99);
    O->Get_CDs({cmz_First, 0, false}, {0, 2}, 10, *CD1, *CD2);
    // x = 3 lies outside the x range and keeps its value.
    EXPECT_EQ(Values(*CD1), (std::vector<double>{15, 15, 15, 15, 99}));
    EXPECT_EQ(Values(*CD2), (std::vector<double>{5, 5, 5, 5, 99}));
    // A reference below both crossings leaves the lower curve alone.
    auto CD3 = Make_Curve(x, 99), CD4 = Make_Curve(x, 99);
    O->Get_CDs({cmz_First, 0, false}, {0, 2}, 2, *CD3, *CD4);
    // Both 5 and 15 lie above the reference 2, and the nearer one is taken.
    EXPECT_EQ(Values(*CD3), (std::vector<double>{5, 5, 5, 5, 99}));
    EXPECT_EQ(Values(*CD4), (std::vector<double>{99, 99, 99, 99, 99}));
}

TEST(ContourMarkerOutline, TheMeanRuleAveragesEveryCrossingOnEachSide)
{
    // Level 5 crosses at y 5, 15 and 25.
    const auto O = Make_Outline(Make_OutlineMap({{10, 10}, {0, 0}, {10, 10}, {0, 0}}), 5);
    const std::vector<double> x{0, 1};
    auto first1 = Make_Curve(x, 0), first2 = Make_Curve(x, 0);
    O->Get_CDs({cmz_First, 0, false}, {0, 1}, 12, *first1, *first2);
    EXPECT_EQ(Values(*first1), (std::vector<double>{15, 15}));
    EXPECT_EQ(Values(*first2), (std::vector<double>{5, 5}));
    auto mean1 = Make_Curve(x, 0), mean2 = Make_Curve(x, 0);
    // Above 12 lie 15 and 25, with mean 20; below it lies only 5, so there both rules agree.
    O->Get_CDs({cmz_Mean, 0, false}, {0, 1}, 12, *mean1, *mean2);
    EXPECT_EQ(Values(*mean1), (std::vector<double>{20, 20}));
    EXPECT_EQ(Values(*mean2), (std::vector<double>{5, 5}));
}

TEST(ContourMarkerOutline, CurvesUseBothSegmentsOfASaddle)
{
    // Segments (0.5, 0)-(1, 5) and (0.5, 10)-(0, 5).
    const auto O = Make_Outline(Make_OutlineMap({{10, 0}, {0, 10}}), 5);
    // At x = 0.25 only the upper segment is met, at y = 5 + 5 * 0.25 / 0.5 = 7.5. At x = 0.75 only
    // the lower one is, at y = 5 * 0.25 / 0.5 = 2.5. Each curve therefore keeps 99 at the other
    // point.
    auto CD1 = Make_Curve({0.25, 0.75}, 99), CD2 = Make_Curve({0.25, 0.75}, 99);
    O->Get_CDs({cmz_First, 0, false}, {0, 1}, 5, *CD1, *CD2);
    EXPECT_EQ(Values(*CD1), (std::vector<double>{7.5, 99}));
    EXPECT_EQ(Values(*CD2), (std::vector<double>{99, 2.5}));
}

} // namespace
