/*
 * Checks the contour painter pixel by pixel, and the stream form of its colour map. A test sets
 * the style on the fixture's Graph, sizes a TContourBitmap and calls DrawContour, which fills or
 * reads the level list L. The pixels are then compared with rows worked out by hand or with a
 * second, slower drawing of the same map. Reference_Rendering fills with QPainter and is compared
 * with a tolerance at band edges, while TPlainContourPicture has to match exactly. Both take their
 * cells from Calc_ContourCell, so they judge the painting and not the cell geometry.
 */
#include "MVLib/graphviews/XG_Contour_Bitmap.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "platform/P_Bitmap32.h"
#include "support/BaselineOnly.h"
#include "support/ContourMaps.h"
#include "support/StreamBytes.h"

#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

using namespace streambytes;

namespace {

// The graph units are started once for the whole suite, while Graph is built anew for each test,
// so a style changed in one test does not reach the next. The constructor picks colours only, and
// tests that need another type set it before DrawContour.
class ContourBitmap : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    ContourBitmap() { Graph.StyleLayout().FContours->FContourType = con_ColorsOnly; }

    void Set_ContourType(TContourTypes t) { Graph.StyleLayout().FContours->FContourType = t; }

    TKGraph_Base Graph;
};

QRgb Rgb(TColor c)
{
    // QColor::rgb() gives an opaque value, so the result can be compared directly with a pixel of
    // the painted image.
    return Color_ToQColor(ColorToRGB(c)).rgb();
}

QRgb Pixel(const TContourBitmap &B, int x, int y)
{
    return B.Image().pixel(x, y);
}

// Nodes at pixel columns 0, 10, 20 and rows 20, 10, 0 (row 0 at the bottom),
// z[row][col].
TContourMapRec Make_Map(const std::vector<std::vector<double>> &z)
{
    return Make_ContourMap(z);
}

// Levels 0, 10 and 20 over a linear z range of 0 .. 30 in steps of 10.
TGraphRangeRec Linear_zRange(double aStep = 10, TAxisTypes aType = dat_lin)
{
    // On a linear axis DrawContour makes the levels from this range and step, leaving out the
    // upper end: step 3 gives the ten levels 0 .. 27 and step 2.5 the twelve levels 0 .. 27.5.
    // With another axis type the list passed in L is used as it stands.
    TGraphRangeRec RE;
    RE.AxisType = aType;
    RE.R = {0, 30};
    RE.RR = {0, 30};
    RE.Step.Lin = aStep;
    return RE;
}

// Bands 5 (row 0 to 1) and 5 .. 25 (row 1 to 2): level 10 crosses at pixel
// row 8, level 20 at row 2.
TContourMapRec Ramp()
{
    // Level 10 is a quarter of the way from 5 to 25, which is row 10 - 2.5 = 7.5, and level 20
    // three quarters, row 2.5. The tests expect these halves on the even rows 8 and 2.
    return Make_Map({{5, 5, 5}, {5, 5, 5}, {25, 25, 25}});
}

TEST_F(ContourBitmap, AColourRenderingPaintsEveryBandInTheColourOfItsLowerLevel)
{
    TContourBitmap B(&Graph);
    B.SetSize(21, 21);
    B.DrawClear();
    EXPECT_FALSE(B.IsValid());
    TContourLevelsRec L;
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    EXPECT_TRUE(B.IsValid());
    ASSERT_EQ(L.N, 3);
    EXPECT_EQ(L.Ls, (TZahlVector{0, 10, 20}));
    ASSERT_EQ(L.Cs.size(), 3u);
    // The bitmap's own colour map is set to as many colours as there are levels, and the list
    // receives exactly those.
    EXPECT_EQ(L.Cs, B.ContourColor().Colors());
    EXPECT_EQ(B.ContourColor().NumColors(), 3);
    EXPECT_FALSE(B.ContourError());
    // Polygons leave out their right edge, as the platform fills them: column
    // 20 keeps the colour of the whole cells below.
    for (const int x : {0, 5, 15}) {
        // Rows 15 and 10 lie at value 5, between levels 0 and 10. Row 5 has the value 5 + 20 x 5 /
        // 10 = 15 and row 1 the value 23, so they belong to the bands of levels 10 and 20.
        EXPECT_EQ(Pixel(B, x, 15), Rgb(L.Cs[0])) << x;
        EXPECT_EQ(Pixel(B, x, 10), Rgb(L.Cs[0])) << x;
        EXPECT_EQ(Pixel(B, x, 5), Rgb(L.Cs[1])) << x;
        EXPECT_EQ(Pixel(B, x, 1), Rgb(L.Cs[2])) << x;
        // The band edges are smoothed in the colour of the band above them.
        EXPECT_EQ(Pixel(B, x, 8), Rgb(L.Cs[1])) << x;
        EXPECT_EQ(Pixel(B, x, 2), Rgb(L.Cs[2])) << x;
    }
}

TEST_F(ContourBitmap, ValuesBelowTheFirstLevelShowTheNearestOfBlackAndWhite)
{
    TContourBitmap B(&Graph);
    B.SetSize(21, 21);
    TContourLevelsRec L;
    B.DrawContour(Linear_zRange(), Make_Map({{-5, -5, -5}, {-5, -5, -5}, {-5, -5, -5}}), {}, L);
    ASSERT_EQ(L.N, 3);
    // -5 is below level 0, so no band is painted here and the background stays. It is black or
    // white, whichever is nearer to the colour of the first level.
    EXPECT_EQ(Pixel(B, 10, 10), Rgb(Get_NearestBWColor(L.Cs[0])));
    // A map with a single colour nearer to white shows white below it.
    TContourColor light(QStringLiteral("light"), QStringLiteral("0,1;1,1"),
                        QStringLiteral("0,1;1,1"), QStringLiteral("0,0.9;1,0.9"));
    B.Assign_ContourColor(&light);
    B.DrawContour(Linear_zRange(), Make_Map({{-5, -5}, {-5, -5}}), {}, L);
    EXPECT_EQ(Pixel(B, 5, 5), qRgb(255, 255, 255));
}

TEST_F(ContourBitmap, AZeroStepGivesNoLevelsAndAWhitePicture)
{
    TContourBitmap B(&Graph);
    B.SetSize(21, 21);
    TContourLevelsRec L;
    // The list starts out filled to show that the call empties it and does not leave old levels
    // standing.
    L.N = 2;
    L.Ls = {1, 2};
    L.Cs = {clRed, clBlue};
    B.DrawContour(Linear_zRange(0), Ramp(), {}, L);
    EXPECT_EQ(L.N, 0);
    EXPECT_TRUE(L.Ls.empty());
    EXPECT_TRUE(L.Cs.empty());
    // With no levels the colour map still reports ten colours rather than none, and the picture
    // counts as valid although it shows only the background.
    EXPECT_EQ(B.ContourColor().NumColors(), 10);
    EXPECT_TRUE(B.IsValid());
    for (int y = 0; y < 21; y += 4)
        for (int x = 0; x < 21; x += 4)
            EXPECT_EQ(Pixel(B, x, y), qRgb(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(B.Segment_Count(), 0);
}

TEST_F(ContourBitmap, OtherAxisTypesRenderTheLevelsTheyCameWith)
{
    TContourBitmap B(&Graph);
    B.SetSize(21, 21);
    TContourLevelsRec L;
    // On a logarithmic axis L is input: its level and colour must come back unchanged. Level 15
    // crosses the ramp at row 5, so row 2 is red and row 15 shows the background.
    L.N = 1;
    L.Ls = {15};
    L.Cs = {clRed};
    B.DrawContour(Linear_zRange(10, dat_log), Ramp(), {}, L);
    EXPECT_EQ(L.N, 1);
    EXPECT_EQ(L.Cs, (TColorVector{clRed}));
    EXPECT_EQ(Pixel(B, 10, 2), Rgb(clRed));
    EXPECT_EQ(Pixel(B, 10, 15), Rgb(Get_NearestBWColor(clRed)));
}

TEST_F(ContourBitmap, WithoutColoursOnlyTheBackgroundAndTheOutlinesArePainted)
{
    TContourBitmap B(&Graph);
    B.SetSize(21, 21);
    TContourLevelsRec L;
    const TContourOutlineRec pen = Graph.Get_ContourOutlineColor(cou_Outline);
    const TBkGroundColorRec back = Graph.Get_BkGroundColor(gbk_Contour);
    // Both conditions are needed for the background colour to be used as it is. A transparent
    // background, or one equal to the pen, is replaced by the pen's contrast colour, and the
    // expectations below would not hold.
    ASSERT_EQ(back.PaintType, bp_Opaque);
    ASSERT_NE(ColorToRGB(back.C), ColorToRGB(pen.C));

    // Row 8 is on an iso-line, so the background colour there shows that this type leaves out the
    // lines as well as the fills.
    Set_ContourType(con_None);
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    for (const int y : {1, 5, 8, 15})
        EXPECT_EQ(Pixel(B, 10, y), Rgb(back.C)) << y;

    Set_ContourType(con_OutlinesOnly);
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    // Row 5 lies between the two iso-lines, inside the band of level 10: it shows the background
    // because this type fills no bands.
    EXPECT_EQ(Pixel(B, 10, 5), Rgb(back.C));
    // The iso-lines of levels 10 and 20 in their level colours, or all in the
    // outline colour when the style asks for black-and-white outlines.
    EXPECT_EQ(Pixel(B, 5, 8), Rgb(L.Cs[1]));
    EXPECT_EQ(Pixel(B, 5, 2), Rgb(L.Cs[2]));
    // The style is read again by each DrawContour, so changing it on Graph is enough and the
    // bitmap need not be made anew.
    Graph.StyleLayout().FContours->FContourOutlineBW = true;
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    EXPECT_EQ(Pixel(B, 5, 8), Rgb(pen.C));
    EXPECT_EQ(Pixel(B, 5, 2), Rgb(pen.C));

    // On a transparent background the outlines stand on their contrast colour.
    Graph.StyleLayout().FGrid.BkGroundHSLs[gbk_Contour].PaintType = bp_Transparent;
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    EXPECT_EQ(Pixel(B, 10, 5), Rgb(Get_ContrastColor(pen.C)));
}

TEST_F(ContourBitmap, ColoursWithOutlinesDrawTheOutlinesInTheOutlinePen)
{
    TContourBitmap B(&Graph);
    B.SetSize(21, 21);
    TContourLevelsRec L;
    Set_ContourType(con_ColorsOutlines);
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    const TContourOutlineRec pen = Graph.Get_ContourOutlineColor(cou_Outline);
    // The outline takes the pen's colour although black-and-white outlines are not asked for: over
    // filled bands a line in its level's colour could not be told from the band.
    EXPECT_EQ(Pixel(B, 5, 8), Rgb(pen.C));
    EXPECT_EQ(Pixel(B, 5, 5), Rgb(L.Cs[1]));
    // A merged pen inverts what lies below it: on the edge row the band below,
    // as the filled region leaves out its bottom edge.
    Graph.StyleLayout().FContours->FOutlineHSLs[cou_Outline].PaintType = coup_Merge;
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    const QRgb below = Rgb(L.Cs[0]), ink = Rgb(pen.C);
    // The raster operation keeps, for each channel, the complement of below XOR ink. Black ink
    // turns 255 into 255 - (255 ^ 0) = 0 and so inverts, while white ink would leave the colour as
    // it is.
    const QRgb inverted = qRgb(255 - (qRed(below) ^ qRed(ink)), 255 - (qGreen(below) ^ qGreen(ink)),
                               255 - (qBlue(below) ^ qBlue(ink)));
    EXPECT_EQ(Pixel(B, 5, 8), inverted);
}

TEST_F(ContourBitmap, WideOutlinesAreDrawnOnTheCanvasWithTheirEndPixel)
{
    TContourBitmap B(&Graph);
    B.SetSize(21, 21);
    TContourLevelsRec L;
    Set_ContourType(con_OutlinesOnly);
    Graph.StyleLayout().FContours->FOutlineHSLs[cou_Outline].PenWidth = 3;
    const TContourOutlineRec pen = Graph.Get_ContourOutlineColor(cou_Outline);
    ASSERT_EQ(pen.PenWidth, 3);
    B.DrawContour(Linear_zRange(), Ramp(), {}, L);
    // The iso-line of level 10 at row 8, three rows thick, in the outline pen.
    for (const int y : {7, 8, 9})
        EXPECT_EQ(Pixel(B, 5, y), Rgb(pen.C)) << y;
    // Row 5 is two rows above the thick line and, with the line of level 20 covering rows 1 to 3,
    // two rows below the next one.
    EXPECT_NE(Pixel(B, 5, 5), Rgb(pen.C));
}

TEST_F(ContourBitmap, ASaddleCellSmoothsBothBandEdges)
{
    TContourBitmap B(&Graph);
    B.SetSize(11, 11);
    TContourLevelsRec L;
    // The high corners are bottom left and top right. Level 5 crosses all four sides at their
    // middle, so the band runs between the high corners and the two low corners are cut off by one
    // line each.
    L.N = 1;
    L.Ls = {5};
    L.Cs = {clRed};
    B.DrawContour(Linear_zRange(10, dat_log), Make_Map({{10, 0}, {0, 10}}), {}, L);
    // A record belongs to a cell and a level and holds both lines of the saddle, hence 1 and not
    // 2. Column 10 is the right edge which the fill leaves out, so the red there comes from the
    // smoothed line.
    EXPECT_EQ(B.Segment_Count(), 1);
    // The iso-line ends (5, 10)-(10, 5) and (5, 0)-(0, 5) are both drawn.
    EXPECT_EQ(Pixel(B, 10, 5), Rgb(clRed));
    EXPECT_EQ(Pixel(B, 0, 5), Rgb(clRed));
}

TEST_F(ContourBitmap, TooManyLevelsWriteTheErrorLineOverTheRendering)
{
    TContourBitmap B(&Graph);
    B.SetSize(200, 40);
    TContourLevelsRec L;
    // Step 0.01 over 0 .. 30 would make about 3000 levels. The painter reports the error and keeps
    // at most 100.
    TGraphRangeRec RE = Linear_zRange(0.01);
    B.DrawContour(RE, Ramp(), {}, L);
    EXPECT_TRUE(B.ContourError());
    EXPECT_LE(L.N, 100);
    // Counting pure red pixels in the area of the text, instead of comparing glyphs, keeps the
    // check independent of the font.
    int red = 0;
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 60; ++x)
            red += Pixel(B, x, y) == qRgb(255, 0, 0);
    EXPECT_GT(red, 20);
    EXPECT_NE(Pixel(B, 5, 5), qRgb(255, 0, 0));
    // Clearing the picture takes back the error too, so it does not outlive the rendering that
    // caused it.
    B.DrawClear();
    EXPECT_FALSE(B.ContourError());
}

TEST_F(ContourBitmap, OnlyCellsWithASegmentKeepARecord)
{
    std::vector<std::vector<double>> z(100, std::vector<double>(100, 0));
    // Level 0 is not above any node, so its cells are whole and have no segment. Levels 10 and 20
    // each cross the four cells around the peak, which makes 2 x 4 = 8 records out of 99 x 99
    // cells.
    z[50][50] = 30;
    TContourBitmap B(&Graph);
    B.SetSize(1000, 1000);
    TContourMapRec M = Make_Map(z);
    TContourLevelsRec L;
    B.DrawContour(Linear_zRange(), M, {}, L);
    // Three levels around one peak: four cells each.
    EXPECT_EQ(B.Segment_Count(), 8);
}

TEST_F(ContourBitmap, TheColourMapBlockHoldsOneMapAndSkipsFurtherOnes)
{
    TContourBitmap B(nullptr);
    EXPECT_EQ(B.ContourColor().MapName(), QStringLiteral("Rainbow (build-in)"));
    const QByteArray written = Written([&](TKStreamer &S) { B.StreamWriter(S); });
    // The map is written behind 16 dummy bytes, which are cut off again, so that it stands at the
    // same offset as inside the block and any position it stores comes out the same.
    const QByteArray map = Written([&](TKStreamer &S) {
                               S.WriteDummyBytes(16);
                               B.ContourColor().StreamWriter(S);
                           }).mid(16);
    // The header is 4 bytes of tag, 8 of end position and 4 of count, together 16. The end
    // position is therefore 16 plus the size of the map and points at the closing tag.
    EXPECT_EQ(Hex(written),
              Hex(TBytes().I32(102).I64(16 + map.size()).I32(1).Append(map).I32(102).B));

    const auto grey = TContourColor::Create_BuildIn(3);
    // The first map is the grey one and the others are the bitmap's default, so the name read back
    // tells which of them was kept.
    const auto blockOf = [&](int32_t count, int32_t maps) {
        return Written([&](TKStreamer &S) {
            S.WriteBegin(2);
            S.WriteInt(count);
            for (int32_t k = 0; k < maps; ++k)
                (k == 0 ? grey.get() : &B.ContourColor())->StreamWriter(S);
            S.WriteEnd();
        });
    };
    // A count of 0 or -4 still reads the one map that is there. Reaching the end of the stream
    // shows that the further maps and the closing tag were consumed.
    for (const auto &[count, maps] : std::vector<std::pair<int, int>>{{3, 3}, {0, 1}, {-4, 1}}) {
        TContourBitmap R(nullptr);
        auto S = Reader(blockOf(count, maps));
        R.StreamReader(*S);
        EXPECT_EQ(R.ContourColor().MapName(), grey->MapName()) << count;
        EXPECT_TRUE(S->Eof()) << count;
    }
}

TEST_F(ContourBitmap, AColourMapCountTheBlockCannotHoldIsABrokenStream)
{
    // One map is written whatever the count says, so 2 is the smallest count that asks for too
    // much and the largest int32 checks the extreme.
    for (const int32_t count : {2, 1000, std::numeric_limits<int32_t>::max()}) {
        const QByteArray bytes = Written([&](TKStreamer &S) {
            S.WriteBegin(2);
            S.WriteInt(count);
            TContourColor::Create_Rainbow()->StreamWriter(S);
            S.WriteEnd();
        });
        TContourBitmap R(nullptr);
        auto S = Reader(bytes);
        EXPECT_THROW(R.StreamReader(*S), EBrokenStream) << count;
    }
}

TEST_F(ContourBitmap, TheFuzzSeedsAreColourMapBlocksOfEveryCount)
{
    const QString dir =
        QStringLiteral(ORYX_TEST_SOURCE_DIR "/../fuzz/corpus/fuzz_contour_colours/");
    const auto bytesOf = [&](const char *aName) {
        QFile f(dir + QLatin1String(aName));
        // A fatal assertion cannot be used in a function that returns a value. A file that does
        // not open is reported here and read as empty bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << aName;
        return f.readAll();
    };
    for (const auto &[name, map] :
         std::vector<std::pair<const char *, const char *>>{{"one-map", "Rainbow (build-in)"},
                                                            {"three-maps", "first"},
                                                            {"count-zero", "only"},
                                                            {"count-negative", "only"}}) {
        TContourBitmap R(nullptr);
        auto S = Reader(bytesOf(name));
        R.StreamReader(*S);
        EXPECT_EQ(R.ContourColor().MapName(), QString::fromLatin1(map)) << name;
        EXPECT_TRUE(S->Eof()) << name;
    }
    TContourBitmap R(nullptr);
    // This seed claims more maps than its block holds and must end in the exception, not in a
    // default colour map.
    auto S = Reader(bytesOf("count-too-large"));
    EXPECT_THROW(R.StreamReader(*S), EBrokenStream);
}

TEST_F(ContourBitmap, MarkerOutlinesAreKeptUntilUntaggedOrReset)
{
    TContourBitmap B(&Graph);
    const TContourMapRec M = Ramp();
    // Reset tells whether there was anything to drop, so on a new bitmap it returns false.
    EXPECT_FALSE(B.MarkerOutLines_Reset());
    B.MarkerOutLines_AddAndCalc(10, false, M);
    B.MarkerOutLines_AddAndCalc(20, true, M);
    ASSERT_EQ(B.MarkerOutLines_Count(), 2);
    EXPECT_EQ(B.MarkerOutLines_Level(1), 20);
    // An index past the end is allowed and gives level 0. SetTag answers such an index with false.
    EXPECT_EQ(B.MarkerOutLines_Level(2), 0);
    EXPECT_NE(B.MarkerOutLines_Generation(0), B.MarkerOutLines_Generation(1));
    const TContourMarkerOutline *O = B.MarkerOutLines_Get(0);
    ASSERT_NE(O, nullptr);
    // One entry for each of the 2 x 2 cells, the lower row first. Level 10 lies between rows 1 and
    // 2, so cells 0 and 1 have no line and cells 2 and 3 have one.
    EXPECT_EQ(O->Count(), 4);
    EXPECT_EQ(O->Line(0), nullptr); // the lower band has no crossing
    EXPECT_NE(O->Line(2), nullptr);
    // The second argument sets the selection and not the tag: the outline of level 20 becomes
    // tagged and deselected at once. The one of level 10 was not tagged since it was added, so
    // DeleteNonTagged drops it.
    EXPECT_TRUE(B.MarkerOutLines_SetTag(1, false));
    EXPECT_FALSE(B.MarkerOutLines_SetTag(5, false));
    EXPECT_TRUE(B.MarkerOutLines_DeleteNonTagged());
    ASSERT_EQ(B.MarkerOutLines_Count(), 1);
    EXPECT_EQ(B.MarkerOutLines_Level(0), 20);
    EXPECT_FALSE(B.MarkerOutLines_Get(0)->IsSelected());
    // The outlines were computed from the map that the reset declares out of date, so they go with
    // it.
    B.ResetValid();
    EXPECT_EQ(B.MarkerOutLines_Count(), 0);
}

TEST_F(ContourBitmap, MarkerOutlinesAreDrawnOverTheGraphRectangle)
{
    TContourBitmap B(&Graph);
    // No size is set and no contour is drawn first: marker outlines are computed from the map
    // alone and can be drawn without a rendering.
    B.MarkerOutLines_AddAndCalc(15, false, Ramp());
    TBitmap32 Bmp(40, 40, 0xFFFFFFFFu);
    QImage canvasImage(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    B.DrawOutlineMarker(canvas, &Bmp, {10, 10, 30, 30});
    canvas.end();
    const TColor c = Graph.Get_ContourOutlineColor(cou_LevelMarker).C;
    // Level 15 lies halfway up the upper band: pixel row 5, shifted by 10.
    EXPECT_EQ(Bmp.Pixel(20, 15), Color32(c));
    // Row 20 is the rectangle's offset plus row 10, away from the line, so the marker must leave
    // it white.
    EXPECT_EQ(Bmp.Pixel(20, 20), 0xFFFFFFFFu);
}

// The rendering as the level list reads: every level painted over the ones
// before it, cell by cell, whole cells as rectangles and crossed cells as
// polygons, then every band edge smoothed in its level's colour.
QImage Reference_Rendering(const TContourMapRec &M, const TContourLevelsRec &L, int W, int H)
{
    QImage I(W, H, QImage::Format_ARGB32_Premultiplied);
    I.fill(Rgb(Get_NearestBWColor(L.Cs[0])));
    // The segments wait until all levels are filled. Drawn at once, they would be painted over by
    // the fills of the following levels.
    std::vector<TContourOutlineVertices> segments;
    {
        QPainter p(&I);
        p.setPen(Qt::NoPen);
        for (int k = 0; k < L.N; ++k) {
            p.setBrush(QColor::fromRgb(Rgb(L.Cs[std::size_t(k)])));
            for (int j = 0; j + 1 < M.Rows; ++j)
                for (int i = 0; i + 1 < M.Cols; ++i) {
                    TRect R;
                    TContourOutlineVertices V;
                    TContourCellPolygon P;
                    // The result selects the fill: -1 is a whole cell given by R, a positive
                    // number is the count of polygon corners in P, and with 0 there is nothing to
                    // fill. V carries the iso-line on its own, with m above 0 when there is one.
                    const int n = Calc_ContourCell(M, i, j, R, V, P, L.Ls[std::size_t(k)]);
                    if (n == -1)
                        p.fillRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top),
                                   p.brush());
                    if (n > 0) {
                        QPolygon poly;
                        for (int v = 0; v < n; ++v)
                            poly << QPoint(P[std::size_t(v)].X, P[std::size_t(v)].Y);
                        p.drawPolygon(poly, Qt::OddEvenFill);
                    }
                    if (V.m > 0) {
                        V.PenColor = Color32(L.Cs[std::size_t(k)]);
                        segments.push_back(V);
                    }
                }
        }
    }
    for (const TContourOutlineVertices &V : segments) {
        TPoint a, b;
        // The loop ends when the function finds no segment at index s, so a plain cell gives one
        // line and a saddle two.
        for (int s = 0; Get_OutlineSegmentPixAt(&V, s, a, b); ++s)
            LineFS_Image(I, a.X, a.Y, b.X, b.Y, V.PenColor, true);
    }
    return I;
}

// Inside the bands the pictures agree pixel for pixel; where a band edge
// crosses a pixel the two fills may round it to different sides, which the
// smoothing then blends differently.
void Expect_SamePicture(const QImage &aImage, const QImage &expected)
{
    // A pixel is on an edge when one of its up to eight neighbours in the expected picture has
    // another colour. Neighbours outside the image are passed over.
    const auto onEdge = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (expected.valid(x + dx, y + dy) &&
                    expected.pixel(x + dx, y + dy) != expected.pixel(x, y))
                    return true;
        return false;
    };
    int differ = 0, inside = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (aImage.pixel(x, y) != expected.pixel(x, y)) {
                ++differ;
                inside += !onEdge(x, y);
            }
    EXPECT_EQ(inside, 0);
    // Fewer than one pixel in a hundred may differ, and those only on edges: for 157 x 101 pixels
    // the limit is 158.
    EXPECT_LT(differ, expected.width() * expected.height() / 100);
}

TEST_F(ContourBitmap, TheRenderingIsThePictureOfEveryLevelPaintedInTurn)
{
    // A wavy surface on an uneven grid of 40 x 30 nodes over 157 x 101 pixels.
    std::vector<int32_t> Xp, Yp;
    for (int i = 0; i < 40; ++i)
        Xp.push_back(int(std::lround(i * 156.0 / 39 + (i % 3 == 1 ? 0.4 : 0))));
    // 29 steps over 100 pixels are about 3.45 each, so after rounding the rows are 3 or 4 pixels
    // apart. The subtraction puts row 0 at the bottom.
    for (int j = 0; j < 30; ++j)
        Yp.push_back(100 - int(std::lround(j * 100.0 / 29)));
    std::vector<std::vector<double>> z(30, std::vector<double>(40));
    for (int j = 0; j < 30; ++j)
        for (int i = 0; i < 40; ++i)
            z[std::size_t(j)][std::size_t(i)] =
                15 + 12 * std::sin(i / 5.0) * std::cos(j / 4.0) + (i * j % 7 == 0 ? 3 : 0);
    // A single missing node in the middle, which touches the four cells around it.
    z[12][17] = std::numeric_limits<double>::quiet_NaN();
    TContourMapRec M;
    M.Rows = M.RowsMem = 30;
    M.Cols = 40;
    M.Xp = Xp;
    M.Yp = Yp;
    M.x.assign(40, 0);
    M.y.assign(30, 0);
    M.z = z;
    TContourBitmap B(&Graph);
    B.SetSize(157, 101);
    TContourLevelsRec L;
    B.DrawContour(Linear_zRange(3), M, {}, L);
    ASSERT_EQ(L.N, 10);
    Expect_SamePicture(B.Image(), Reference_Rendering(M, L, 157, 101));
    // Levels in another order are painted in theirs.
    TContourLevelsRec R = L;
    // Level 0 is now painted last and covers the other fills, as the surface does not fall below
    // 3. The lines of all levels follow after it. The logarithmic axis makes DrawContour take this
    // list instead of building its own.
    std::reverse(R.Ls.begin(), R.Ls.end());
    std::rotate(R.Cs.begin(), R.Cs.begin() + 3, R.Cs.end());
    B.DrawContour(Linear_zRange(3, dat_log), M, {}, R);
    Expect_SamePicture(B.Image(), Reference_Rendering(M, R, 157, 101));
}

// The picture as the painter's rules read, drawn the plain way: the
// background, then every level over the ones before it, cell by cell in row
// order, a whole cell as its exclusive rectangle and a crossed cell as the
// pixels whose centres lie in its polygon (edges included), then every
// segment in that order, anti-aliased or on the canvas as the pen asks.
class TPlainContourPicture
{
public:
    TPlainContourPicture(const TContourPaintSettings &aSettings, int W, int H)
        : FS(aSettings), FImage(W, H, QImage::Format_ARGB32_Premultiplied)
    {}

    // Draw adds to FSegments without clearing it, so an object is good for one picture. The
    // callers use a temporary each time.
    QImage Draw(const TContourMapRec &M, const TContourLevelsRec &L)
    {
        Fill_Background(L);
        if (FS.ContourType == con_None)
            return FImage;
        // The level is the outer loop because a later level covers an earlier one. The order also
        // fixes that of the segments, which matters where they overlap: blending and inverting
        // give other pixels in another order.
        for (int k = 0; k < L.N; ++k)
            for (int j = 0; j + 1 < M.Rows; ++j)
                for (int i = 0; i + 1 < M.Cols; ++i)
                    Paint_Cell(M, i, j, L.Ls[std::size_t(k)], Color32(L.Cs[std::size_t(k)]));
        // With colours only, the lines smooth the band edges in their level's colour and the pen
        // plays no part. In the other types they are outlines and follow the pen.
        if (FS.ContourType == con_ColorsOnly)
            Draw_Lines(FSegments);
        else
            Draw_PenOutlines(FS.ContourType == con_ColorsOutlines || FS.OutlinesBW);
        return FImage;
    }

private:
    struct TSegment
    {
        TPoint P0, P1;
        TColor32 Color;
    };

    // With colours drawn the background depends on the first level in the list, and is white if
    // there is none. Otherwise it is the style's background, replaced by the pen's contrast colour
    // where that background is transparent or would hide the pen.
    void Fill_Background(const TContourLevelsRec &L)
    {
        TColor back = clWhite;
        if (FS.ColorsDrawn) {
            if (L.N > 0)
                back = Get_NearestBWColor(L.Cs[0]);
        } else if (FS.Background.PaintType == bp_Transparent ||
                   ColorToRGB(FS.Background.C) == ColorToRGB(FS.OutlinePen.C)) {
            back = Get_ContrastColor(FS.OutlinePen.C);
        } else {
            back = FS.Background.C;
        }
        FImage.fill(Rgb(back));
    }

    void Paint_Cell(const TContourMapRec &M, int i, int j, double aLevel, TColor32 aColor)
    {
        TRect R;
        TContourOutlineVertices V;
        TContourCellPolygon P;
        const int n = Calc_ContourCell(M, i, j, R, V, P, aLevel);
        // The right and bottom edges are left out, so neighbouring cells meet without painting a
        // shared column or row twice.
        if (FS.ColorsDrawn && n == -1)
            for (int y = R.Top; y < R.Bottom; ++y)
                for (int x = R.Left; x < R.Right; ++x)
                    Set(x, y, aColor);
        if (FS.ColorsDrawn && n > 0)
            Fill_Polygon(P, n, aColor);
        // Segments are kept even when no colours are drawn, since the outline types need them
        // without the fills.
        TPoint a, b;
        for (int s = 0; Get_OutlineSegmentPixAt(&V, s, a, b); ++s)
            FSegments.push_back({a, b, aColor});
    }

    void Fill_Polygon(const TContourCellPolygon &P, int n, TColor32 aColor)
    {
        const auto [yLo, yHi] = std::minmax_element(P.begin(), P.begin() + n,
                                                    [](auto &a, auto &b) { return a.Y < b.Y; });
        const auto [xLo, xHi] = std::minmax_element(P.begin(), P.begin() + n,
                                                    [](auto &a, auto &b) { return a.X < b.X; });
        // Scan conversion at pixel centres. For the triangle (0,0), (4,0), (0,4) the row y = 1 has
        // its centre at 1.5, where the sides are crossed at x = 0 and x = 2.5. Columns 0, 1 and 2
        // are set, the last because its centre 2.5 lies exactly on the edge.
        for (int y = yLo->Y - 1; y <= yHi->Y; ++y) {
            const double yc = y + 0.5;
            std::vector<double> xs;
            for (int v = 0; v < n; ++v) {
                const TPoint &a = P[std::size_t(v)], &b = P[std::size_t((v + 1) % n)];
                // An edge counts only if its ends lie on different sides of the centre line. This
                // leaves out horizontal edges, which would divide by zero below.
                if ((a.Y <= yc) != (b.Y <= yc))
                    xs.push_back(a.X + (yc - a.Y) * double(b.X - a.X) / double(b.Y - a.Y));
            }
            // A closed outline crosses a line an even number of times. Once sorted, the crossings
            // pair up as entry and exit.
            std::sort(xs.begin(), xs.end());
            for (int x = xLo->X - 1; x <= xHi->X; ++x)
                for (std::size_t k = 0; k + 1 < xs.size(); k += 2)
                    if (x + 0.5 >= xs[k] && x + 0.5 <= xs[k + 1])
                        Set(x, y, aColor);
        }
    }

    void Set(int x, int y, TColor32 aColor)
    {
        // Nodes may lie beyond the image, so cells are clipped here, pixel by pixel.
        if (FImage.valid(x, y))
            FImage.setPixel(x, y, aColor);
    }

    void Draw_Lines(const std::vector<TSegment> &aSegments)
    {
        for (const TSegment &S : aSegments)
            LineFS_Image(FImage, S.P0.X, S.P0.Y, S.P1.X, S.P1.Y, S.Color, true);
    }

    void Draw_PenOutlines(bool aForce)
    {
        const TContourOutlineRec &pen = FS.OutlinePen;
        // Forcing gives each line the pen's colour. Without it thin lines keep the colour of their
        // level.
        if (aForce)
            for (TSegment &S : FSegments)
                S.Color = Color32(pen.C);
        // Merging needs colours to invert. On a plain background the same pen draws normally.
        const bool invert = pen.PaintType == coup_Merge && FS.ColorsDrawn;
        if (!invert && pen.PenWidth <= 1) {
            Draw_Lines(FSegments);
            return;
        }
        // On this path the lines are drawn in the pen's colour even when aForce is false, so wide
        // outlines do not show their level colours.
        const QColor ink = QColor::fromRgb(Rgb(pen.C));
        QPainter canvas(&FImage);
        if (invert)
            canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        canvas.setPen(QPen(ink, pen.PenWidth));
        for (const TSegment &S : FSegments) {
            DrawLinePts(canvas, S.P0, S.P1);
            // The end pixel is set on its own in plain ink, also under a merged pen, where the
            // rest of the line inverts. Saving and restoring brings the raster operation back for
            // the next line, which may start on this pixel and invert it again.
            canvas.save();
            canvas.setCompositionMode(QPainter::CompositionMode_Source);
            canvas.fillRect(QRect(S.P1.X, S.P1.Y, 1, 1), ink);
            canvas.restore();
        }
    }

    TContourPaintSettings FS;
    QImage FImage;
    // The iso-lines in the order they were found: by level, then row, then column.
    std::vector<TSegment> FSegments;
};

// A grid of aCols x aRows nodes spread from pixel (x0, y0) to (x1, y1), row
// 0 at the bottom, its values from aValue(i, j).
template <class TValue>
TContourMapRec Spread_Map(int aCols, int aRows, double x0, double x1, double y0, double y1,
                          TValue aValue)
{
    TContourMapRec M;
    Alloc_ContourMapRec(aRows, aCols, M);
    M.Rows = aRows;
    M.Cols = aCols;
    for (int i = 0; i < aCols; ++i) {
        M.x[std::size_t(i)] = i;
        // Both ends are nodes, so at least two are needed or the division fails. Nine nodes from 0
        // to 239 are 29.875 apart, which puts node 1 at column 30.
        M.Xp[std::size_t(i)] = int32_t(std::lround(x0 + (x1 - x0) * i / (aCols - 1)));
    }
    for (int j = 0; j < aRows; ++j) {
        M.y[std::size_t(j)] = j;
        M.Yp[std::size_t(j)] = int32_t(std::lround(y1 - (y1 - y0) * j / (aRows - 1)));
    }
    for (int j = 0; j < aRows; ++j)
        for (int i = 0; i < aCols; ++i)
            M.z[std::size_t(j)][std::size_t(i)] = aValue(i, j);
    return M;
}

struct TPictureCase
{
    const char *Name;
    TContourMapRec Map;
    int W, H;
    double Step;
};

// Six maps, each stressing another part of the painting. The values mostly lie in the 0 .. 30 of
// Linear_zRange, so each step gives more than three levels.
std::vector<TPictureCase> Picture_Cases()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto smooth = [](int i, int j) {
        return 15 + 12 * std::sin(i / 7.0) * std::cos(j / 5.0) + 0.4 * std::sin(i * j / 50.0);
    };
    std::vector<TPictureCase> cases;
    cases.push_back({"smooth field", Spread_Map(70, 50, 0, 229, 0, 149, smooth), 230, 150, 3});
    // Whole numbers on the levels and alternating corners: lone crossings,
    // corners exactly at a level and saddles.
    cases.push_back({"saddles and corners at the levels",
                     Spread_Map(24, 18, 0, 199, 0, 139,
                                [](int i, int j) {
                                    // Odd nodes are 30 and the even ones 0, 5, 10 or 15. With step
                                    // 5 these values are levels themselves, and a level above 15
                                    // and up to 25 makes a saddle of every cell.
                                    return (i + j) % 2 ? 30.0 : double((i * 7 + j * 3) % 4) * 5;
                                }),
                     200, 140, 5});
    cases.push_back({"missing and infinite values",
                     Spread_Map(40, 30, 0, 179, 0, 119,
                                [&](int i, int j) {
                                    // Scattered single nodes and the whole of row 17 are missing,
                                    // so both small holes and a gap across the picture occur.
                                    if ((i * 13 + j * 7) % 11 == 0 || j == 17)
                                        return nan;
                                    // Column 25 gets plus infinity in the odd rows chosen, such as
                                    // 3, and minus infinity in the even ones, such as 6.
                                    if (i == 25 && j % 3 == 0)
                                        return j % 2 ? inf : -inf;
                                    return smooth(i, j);
                                }),
                     180, 120, 3});
    cases.push_back(
        {"a grid wider than the image", Spread_Map(200, 130, 0, 119, 0, 79, smooth), 120, 80, 6});
    // Cells of about 30 pixels each way, so the long lines and large fills are put to the test. In
    // the case above, 200 columns share 120 pixels and some cells have no width at all.
    cases.push_back(
        {"a grid narrower than the image", Spread_Map(9, 7, 0, 239, 0, 169, smooth), 240, 170, 4});
    cases.push_back({"nodes beyond the image's edges",
                     Spread_Map(30, 25, -37, 191, -21, 130, smooth), 160, 110, 3});
    return cases;
}

struct TPenCase
{
    const char *Name;
    TContourTypes Type;
    bool OutlinesBW;
    TContourOutlinePaintTypes PaintType;
    int32_t PenWidth;
};

TEST_F(ContourBitmap, EveryKindOfRenderingIsThePlainPictureOfItsRules)
{
    // Each kind of contour is paired with the pens that may change its path. The merged pen of
    // width 3 under colours only has to change nothing, as that type does not use the pen.
    const std::vector<TPenCase> pens{
        {"colours", con_ColorsOnly, false, coup_Opaque, 1},
        {"colours, merged pen", con_ColorsOnly, false, coup_Merge, 3},
        {"outlines in level colours", con_OutlinesOnly, false, coup_Opaque, 1},
        {"black-and-white outlines", con_OutlinesOnly, true, coup_Opaque, 1},
        {"wide outlines in level colours", con_OutlinesOnly, false, coup_Opaque, 3},
        {"colours and outlines", con_ColorsOutlines, false, coup_Opaque, 1},
        {"colours and merged outlines", con_ColorsOutlines, false, coup_Merge, 1},
        {"colours and wide outlines", con_ColorsOutlines, true, coup_Opaque, 2},
        {"nothing", con_None, false, coup_Opaque, 1},
    };
    for (const TPictureCase &C : Picture_Cases())
        for (const TPenCase &pen : pens) {
            // All four style fields are set in each round because Graph is kept across the rounds
            // and would carry over the pen of the case before.
            TStyleContours &style = *Graph.StyleLayout().FContours;
            style.FContourType = pen.Type;
            style.FContourOutlineBW = pen.OutlinesBW;
            style.FOutlineHSLs[cou_Outline].PaintType = pen.PaintType;
            style.FOutlineHSLs[cou_Outline].PenWidth = pen.PenWidth;
            TContourBitmap B(&Graph);
            B.SetSize(C.W, C.H);
            TContourLevelsRec L;
            B.DrawContour(Linear_zRange(C.Step), C.Map, {}, L);
            // Guards against an empty comparison: a picture with hardly any level would match too
            // easily.
            ASSERT_GT(L.N, 3) << C.Name;
            // The settings come from the bitmap itself, so the comparison checks how they are
            // painted and not how they are derived from the style.
            const QImage expected =
                TPlainContourPicture(B.Get_PaintSettings(), C.W, C.H).Draw(C.Map, L);
            int differ = 0;
            // All differing pixels are counted but only the first three are printed, which keeps
            // the output of a broken picture readable.
            for (int y = 0; y < C.H; ++y)
                for (int x = 0; x < C.W; ++x)
                    if (B.Image().pixel(x, y) != expected.pixel(x, y) && ++differ <= 3)
                        ADD_FAILURE() << C.Name << ", " << pen.Name << ": pixel " << x << ","
                                      << y << std::hex << " is " << B.Image().pixel(x, y)
                                      << ", not " << expected.pixel(x, y);
            EXPECT_EQ(differ, 0) << C.Name << ", " << pen.Name;
        }
}

// Levels in any order, unevenly spread or repeated are painted in theirs.
TEST_F(ContourBitmap, LevelsInAnyOrderArePaintedInTheirs)
{
    // The lists are unsorted, with a level repeated, and with one level below and one above all
    // finite values. Of two equal levels the later one must win.
    const std::vector<TZahlVector> lists{{12, 3, 21, 9, 27, 15},
                                         {3, 4, 4, 11, 25, 26},
                                         {-1e9, 14, 14.5, 15, 16, 1e9}};
    for (const TZahlVector &levels : lists)
        for (TPictureCase &C : Picture_Cases()) {
            TContourLevelsRec L;
            L.N = 6;
            L.Ls = levels;
            // Six different colours, so that a level painted out of turn shows in the pixels.
            L.Cs = {clRed, clBlue, clLime, clYellow, clFuchsia, clAqua};
            TContourBitmap B(&Graph);
            B.SetSize(C.W, C.H);
            B.DrawContour(Linear_zRange(C.Step, dat_log), C.Map, {}, L);
            const QImage expected =
                TPlainContourPicture(B.Get_PaintSettings(), C.W, C.H).Draw(C.Map, L);
            // The second level, 3, 4 or 14, is enough to tell the lists apart in the message.
            EXPECT_TRUE(B.Image() == expected) << C.Name << " " << levels[1];
        }
}

// A picture large enough to be painted by several threads at once, band by
// band, is the same plain picture.
TEST_F(ContourBitmap, ALargePictureIsThePlainPictureToo)
{
    const TContourMapRec M = Spread_Map(130, 90, 0, 899, 0, 559, [](int i, int j) {
        return 15 + 12 * std::sin(i / 9.0) * std::cos(j / 6.0) + (i % 17 == 3 ? 2 : 0);
    });
    TContourBitmap B(&Graph);
    B.SetSize(900, 560);
    TContourLevelsRec L;
    B.DrawContour(Linear_zRange(2.5), M, {}, L);
    // 30 / 2.5 = 12 levels, from 0 to 27.5.
    ASSERT_EQ(L.N, 12);
    EXPECT_TRUE(B.Image() == TPlainContourPicture(B.Get_PaintSettings(), 900, 560).Draw(M, L));
}

// The baseline forms of the painter's hot loops paint the same plain
// pictures as the wider forms the processor may run.
TEST_F(ContourBitmap, TheBaselineFormsPaintThePlainPictureToo)
{
    // A named object, so that it lives until the end of the test. A temporary would be gone before
    // the first picture is drawn.
    const TBaselineOnly baseline;
    for (const TPictureCase &C : Picture_Cases()) {
        TContourBitmap B(&Graph);
        B.SetSize(C.W, C.H);
        TContourLevelsRec L;
        B.DrawContour(Linear_zRange(C.Step), C.Map, {}, L);
        EXPECT_TRUE(B.Image() ==
                    TPlainContourPicture(B.Get_PaintSettings(), C.W, C.H).Draw(C.Map, L))
            << C.Name;
    }
}

// Large pictures painted at the same time on several threads share the
// helper threads one painting at a time: each is still the plain picture.
TEST_F(ContourBitmap, LargePicturesPaintedAtOnceAreEachThePlainPicture)
{
    const TContourMapRec M = Spread_Map(130, 90, 0, 899, 0, 559, [](int i, int j) {
        return 15 + 12 * std::sin(i / 9.0) * std::cos(j / 6.0) + (i % 17 == 3 ? 2 : 0);
    });
    // No graph is given here or in the threads, so the painters share no style and all paint with
    // the same default settings.
    TContourBitmap First(nullptr);
    First.SetSize(900, 560);
    TContourLevelsRec L;
    First.DrawContour(Linear_zRange(2.5), M, {}, L);
    const QImage expected = TPlainContourPicture(First.Get_PaintSettings(), 900, 560).Draw(M, L);
    // Checked before a thread is started: a fatal assertion leaves the function, and destroying a
    // thread that is not yet joined would end the program.
    ASSERT_TRUE(First.Image() == expected);
    // One counter for each thread, written by that thread alone and read after the join, so no
    // lock is needed.
    std::array<int, 3> same{};
    std::vector<std::thread> painters;
    for (std::size_t t = 0; t < same.size(); ++t)
        painters.emplace_back([&, t] {
            // Each thread has its own bitmap and level list. The map and the expected picture are
            // shared, but only read.
            TContourBitmap B(nullptr);
            B.SetSize(900, 560);
            for (int round = 0; round < 4; ++round) {
                TContourLevelsRec Lt;
                B.DrawContour(Linear_zRange(2.5), M, {}, Lt);
                same[t] += B.Image() == expected ? 1 : 0;
            }
        });
    for (std::thread &T : painters)
        T.join();
    // Each of the three threads must have matched in all four rounds. The comparison is made here,
    // on the main thread, and shows which painter failed.
    EXPECT_EQ(same, (std::array<int, 3>{4, 4, 4}));
}

} // namespace
