#include "MVLib/graphviews/XG_Contour_LevelLegend.h"

#include "MVLib/K_Procs_Canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The bar at x 100 .. 140 and rows 0 .. 220, with a 10-pixel font: the inner
// bar runs from row 10 (the maximum) to row 210 (the minimum).
void Size_Legend(TContourLevelLegend &L)
{
    L.Set_Sizes({100, 0, 140, 220}, {8, 12}, 10);
}

// 0 .. 100 in steps of 20: ticks at rows 210, 170, 130, 90, 50, 10.
TGraphRangeRec zRange(double aStep = 20)
{
    TGraphRangeRec RE;
    RE.AxisType = dat_lin;
    RE.R = {0, 100};
    RE.RR = {0, 100};
    RE.Step.Lin = aStep;
    return RE;
}

TContourLevelsRec Levels(const std::vector<double> &Ls, const std::vector<TColor> &Cs)
{
    TContourLevelsRec L;
    L.N = int32_t(Ls.size());
    L.Ls = Ls;
    L.Cs = Cs;
    return L;
}

std::vector<int32_t> Rows(const TLevelLegendItems &Items)
{
    std::vector<int32_t> v;
    for (const auto &I : Items)
        v.push_back(I->Rast);
    return v;
}

QRgb LegendRgb(TColor c)
{
    return Color_ToQColor(ColorToRGB(c)).rgb();
}

TEST(ContourLevelLegend, SizesGiveTheInnerBarOneFontHeightInside)
{
    TContourLevelLegend L;
    Size_Legend(L);
    EXPECT_EQ(L.RectOuter(), (TRect{100, 0, 140, 220}));
    EXPECT_EQ(L.RectInner(), (TRect{100, 10, 140, 210}));
    // An outer rectangle turned inside out collapses onto its corner.
    L.Set_Sizes({50, 100, 40, 90}, {8, 12}, 10);
    EXPECT_EQ(L.RectOuter(), (TRect{50, 100, 50, 100}));
    L.Set_ContourLevels(Levels({50}, {clRed}));
    L.CalcLevels(zRange());
    EXPECT_FALSE(L.HasLevels());
    EXPECT_EQ(L.PixelToValue(100, zRange()), 0);
    TMinMaxRec Z{-1, -1};
    L.PixelToRange(zRange(), 0, 5, Z);
    EXPECT_EQ(Z, (TMinMaxRec{0, 100}));
}

TEST(ContourLevelLegend, TicksStandAtTheGridValuesSortedByRow)
{
    TContourLevelLegend L;
    Size_Legend(L);
    L.CalcLevels(zRange());
    EXPECT_FALSE(L.GridError());
    EXPECT_EQ(Rows(L.LevelLegends()), (std::vector<int32_t>{10, 50, 90, 130, 170, 210}));
    EXPECT_EQ(L.LevelLegends()[0]->Raster, 100);
    EXPECT_EQ(L.LevelLegends()[5]->Raster, 0);
    EXPECT_FALSE(L.LevelLegends()[0]->Legend.isEmpty());
    EXPECT_EQ(L.LevelLegends()[0]->Color, 0u);
    // Without levels there is no colour boundary, and so no bar.
    EXPECT_TRUE(L.LevelColors().empty());
    EXPECT_FALSE(L.HasLevels());
    // An unusable range gives no items.
    L.Clear_DrawBuffers();
    L.CalcLevels(zRange(0));
    EXPECT_TRUE(L.LevelLegends().empty());
}

TEST(ContourLevelLegend, MoreThanTheTickCapacityIsAGridError)
{
    TContourLevelLegend L;
    Size_Legend(L);
    L.CalcLevels(zRange(0.1));
    EXPECT_TRUE(L.GridError());
    EXPECT_EQ(int32_t(L.LevelLegends().size()), TContourLevelLegend::MaxTicks);
    L.CalcLevels(zRange(0));
    EXPECT_FALSE(L.GridError());
}

TEST(ContourLevelLegend, ColourBoundariesStandAtTheLevelsAboveABottomItem)
{
    TContourLevelLegend L;
    Size_Legend(L);
    L.Set_ContourLevels(Levels({25, 75}, {clRed, clBlue}));
    L.CalcLevels(zRange());
    // Rows of the outer rectangle: 25 at 160, 75 at 60, the bottom at 220.
    EXPECT_EQ(Rows(L.LevelColors()), (std::vector<int32_t>{60, 160, 220}));
    EXPECT_EQ(L.LevelColors()[0]->Color, clBlue);
    EXPECT_EQ(L.LevelColors()[2]->Color, Get_NearestBWColor(clRed));
    EXPECT_EQ(L.LevelColors()[2]->Raster, 0);
    EXPECT_TRUE(L.HasLevels());
}

TEST(ContourLevelLegend, LevelRowsFarOffTheBarAreHeldOrFallBackToTheTop)
{
    TContourLevelLegend L;
    Size_Legend(L);
    L.Set_ContourLevels(Levels({1e6, -1e6, 1e15}, {clRed, clRed, clRed}));
    L.CalcLevels(zRange());
    EXPECT_EQ(Rows(L.LevelColors()), (std::vector<int32_t>{-32000, 10, 220, 32000}));
}

TEST(ContourLevelLegend, TheBarPaintsEachBandInTheColourOfTheBoundaryBelowIt)
{
    TContourLevelLegend L;
    Size_Legend(L);
    L.Set_ContourLevels(Levels({25, 75}, {clRed, clBlue}));
    L.CalcLevels(zRange());
    QImage canvasImage(200, 240, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    L.Draw_LevelColors(canvas, false);
    canvas.end();
    const QImage &bar = L.LevelColorsBitmap();
    ASSERT_EQ(bar.size(), QSize(41, 221));
    EXPECT_EQ(bar.pixel(5, 0), LegendRgb(clBlue));
    EXPECT_EQ(bar.pixel(5, 59), LegendRgb(clBlue));
    EXPECT_EQ(bar.pixel(5, 60), LegendRgb(clRed));
    EXPECT_EQ(bar.pixel(39, 159), LegendRgb(clRed));
    EXPECT_EQ(bar.pixel(5, 160), LegendRgb(clBlack));
    EXPECT_EQ(bar.pixel(5, 219), LegendRgb(clBlack));
    EXPECT_EQ(bar.pixel(5, 220), LegendRgb(clWhite));
    EXPECT_EQ(bar.pixel(40, 100), LegendRgb(clWhite));
    // Drawn at the outer rectangle's corner.
    EXPECT_EQ(canvasImage.pixel(105, 30), LegendRgb(clBlue));
    EXPECT_EQ(canvasImage.pixel(95, 30), LegendRgb(clWhite));
}

TEST(ContourLevelLegend, OneBoundaryFillsTheInnerBarAndNoneLeavesItWhite)
{
    TContourLevelLegend L;
    Size_Legend(L);
    QImage canvasImage(200, 240, QImage::Format_ARGB32_Premultiplied);
    QPainter canvas(&canvasImage);
    L.Draw_LevelColors(canvas, true);
    EXPECT_EQ(L.LevelColorsBitmap().pixel(20, 100), LegendRgb(clWhite));
    L.CalcLevels(zRange()); // ticks, but no level: still no boundary
    L.Draw_LevelColors(canvas, true);
    EXPECT_EQ(L.LevelColorsBitmap().pixel(20, 100), LegendRgb(clWhite));
    // A single boundary cannot come from a level list (which adds a bottom
    // item), but a bar of one boundary takes its colour whole.
    TContourLevelLegend One;
    Size_Legend(One);
    One.Set_ContourLevels(Levels({50}, {clGreen}));
    One.CalcLevels(zRange());
    ASSERT_EQ(One.LevelColors().size(), 2u);
    One.Draw_LevelColors(canvas, true);
    EXPECT_EQ(One.LevelColorsBitmap().pixel(20, 100), LegendRgb(clGreen));
    EXPECT_EQ(One.LevelColorsBitmap().pixel(20, 150), LegendRgb(Get_NearestBWColor(clGreen)));
    canvas.end();
}

int Count_Pixels(const QImage &I, const QRect &R, QRgb c)
{
    int n = 0;
    for (int y = R.top(); y <= R.bottom(); ++y)
        for (int x = R.left(); x <= R.right(); ++x)
            n += I.pixel(x, y) == c;
    return n;
}

TEST(ContourLevelLegend, TicksNumbersAndFrameAreDrawnOverTheBar)
{
    TContourLevelLegend L;
    Size_Legend(L);
    L.Set_ContourLevels(Levels({25, 75}, {clRed, clBlue}));
    L.CalcLevels(zRange());
    QImage canvasImage(200, 240, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    L.Draw_LevelColors(canvas, false);
    TGridLineColorRec tick;
    tick.C = clLime;
    L.Draw_LevelLegends(canvas, gft_Line, 1, clBlack, tick, false);
    canvas.end();
    // The tick of 80 (row 50) reaches half a font height into the bar.
    EXPECT_EQ(canvasImage.pixel(101, 50), LegendRgb(clLime));
    EXPECT_EQ(canvasImage.pixel(104, 50), LegendRgb(clLime));
    EXPECT_EQ(canvasImage.pixel(106, 50), LegendRgb(clBlue));
    // Its number stands on the blue band in white.
    EXPECT_GT(Count_Pixels(canvasImage, QRect(110, 44, 30, 10), LegendRgb(clWhite)), 0);
    // The frame runs round the outer rectangle.
    EXPECT_EQ(canvasImage.pixel(120, 0), LegendRgb(clBlack));
}

TEST(ContourLevelLegend, NumbersOffTheBarTakeTheContrastOfWhite)
{
    // Ticks computed but the bar not yet drawn: the numbers read no bitmap.
    TContourLevelLegend L;
    Size_Legend(L);
    L.CalcLevels(zRange());
    QImage canvasImage(200, 240, QImage::Format_ARGB32_Premultiplied);
    canvasImage.fill(Qt::white);
    QPainter canvas(&canvasImage);
    TGridLineColorRec tick;
    tick.PaintType = gp_Transparent;
    L.Draw_LevelLegends(canvas, gft_Transparent, 1, clBlack, tick, false);
    canvas.end();
    EXPECT_GT(Count_Pixels(canvasImage, QRect(110, 44, 30, 10), LegendRgb(clBlack)), 0);
    // A transparent tick pen draws no tick.
    EXPECT_EQ(canvasImage.pixel(102, 50), LegendRgb(clWhite));
}

TEST(ContourLevelLegend, RowsAndValuesConvertOverTheInnerBar)
{
    TContourLevelLegend L;
    Size_Legend(L);
    EXPECT_DOUBLE_EQ(L.PixelToValue(10, zRange()), 100);
    EXPECT_DOUBLE_EQ(L.PixelToValue(210, zRange()), 0);
    EXPECT_DOUBLE_EQ(L.PixelToValue(110, zRange()), 50);
    EXPECT_DOUBLE_EQ(L.PixelToValue(230, zRange()), -10);
    TMinMaxRec Z;
    L.PixelToRange(zRange(), 110, 10, Z);
    EXPECT_EQ(Z, (TMinMaxRec{50, 100}));
}

TEST(ContourLevelLegend, ABandSnapsToTheTicksAroundIt)
{
    TContourLevelLegend L;
    Size_Legend(L);
    L.CalcLevels(zRange());
    struct TCase
    {
        int32_t Top, Bottom;
        TMinMaxRec Values;
        TMinMaxIntRec Pixels;
    };
    for (const TCase &c :
         std::vector<TCase>{{60, 120, {40, 80}, {50, 130}},
                            // Above the first tick the upper end keeps what the caller put.
                            {5, 120, {40, 555}, {10, 130}},
                            // Below the last tick the lower end keeps it.
                            {60, 215, {80, 555}, {50, 210}},
                            // A top on a tick snaps to that tick.
                            {50, 120, {40, 80}, {50, 130}}}) {
        TMinMaxRec V{555, 555};
        TMinMaxIntRec Full, Pix;
        ASSERT_TRUE(L.GridLinesToRange(c.Top, c.Bottom, V, Full, Pix)) << c.Top;
        EXPECT_EQ(V, c.Values) << c.Top << ".." << c.Bottom;
        EXPECT_EQ(Pix, c.Pixels) << c.Top << ".." << c.Bottom;
        EXPECT_EQ(Full, (TMinMaxIntRec{10, 210}));
    }
    TContourLevelLegend Empty;
    Size_Legend(Empty);
    TMinMaxRec V;
    TMinMaxIntRec Full, Pix;
    EXPECT_FALSE(Empty.GridLinesToRange(60, 120, V, Full, Pix));
}

TEST(ContourLevelLegend, ThePoolAndTheZoomStripLieBesideAndOnTheBar)
{
    TContourLevelLegend L;
    Size_Legend(L);
    EXPECT_EQ(L.Get_ClickRectMarkerPool(false), (TRect{142, 208, 150, 220}));
    EXPECT_EQ(L.Get_ClickRectMarkerPool(true), (TRect{140, 206, 152, 222}));
    TRect R{1, 2, 3, 4};
    EXPECT_TRUE(L.Get_ZoomRect({105, 220}, 5, R));
    EXPECT_EQ(R, (TRect{100, 2, 140, 4}));
    for (const TPoint &P : std::vector<TPoint>{{106, 50}, {99, 50}, {102, 221}, {102, -1}})
        EXPECT_FALSE(L.Get_ZoomRect(P, 5, R)) << P.X << "," << P.Y;
    // A spacer wider than the bar ends the strip at its right edge.
    EXPECT_TRUE(L.Get_ZoomRect({140, 50}, 100, R));
    EXPECT_FALSE(L.Get_ZoomRect({141, 50}, 100, R));
}

} // namespace
