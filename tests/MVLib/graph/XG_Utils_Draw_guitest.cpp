#include "MVLib/graph/XG_Utils_Draw.h"

#include "platform/P_Bitmap32.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGrey = qRgb(128, 128, 128);
constexpr TColor cBlue = 0xFF0000; // 0x00BBGGRR
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kGreen = qRgb(0, 255, 0);

// A white image with a painter: black one-pixel pen, red brush, no smoothing.
class DrawFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        Image = QImage(80, 80, QImage::Format_RGB32);
        Image.fill(kWhite);
        Canvas = std::make_unique<QPainter>(&Image);
        Canvas->setPen(QPen(Qt::black, 0));
        Canvas->setBrush(QColor(kRed));
    }
    // The raster engine draws straight into the image, so it can be read
    // while the painter stays active with all its state.
    QRgb At(int x, int y) const { return Image.pixel(x, y) | 0xFF000000u; }
    // Whether the colour shows within one pixel of (x, y).
    bool Near(int x, int y, QRgb c) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (At(x + dx, y + dy) == c)
                    return true;
        return false;
    }
    int Count(QRgb c) const
    {
        int n = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                n += At(x, y) == c;
        return n;
    }
    void Fill(QRgb c) { Canvas->fillRect(Image.rect(), QColor(c)); }

    QImage Image;
    std::unique_ptr<QPainter> Canvas;
};

TEST_F(DrawFixture, SymbolsFillWithTheBrushAndLeaveOutLineEnds)
{
    QPen dashed(Qt::black, 0, Qt::DashLine);
    Canvas->setPen(dashed);
    Draw_CurveSymbol(*Canvas, cst_square, 20, 20, 6); // d = 4
    EXPECT_EQ(Canvas->pen().style(), Qt::DashLine);
    EXPECT_EQ(At(20, 20), kRed);
    EXPECT_EQ(At(16, 20), kBlack); // solid outline despite the dashed pen
    EXPECT_EQ(At(16, 17), kBlack);
    EXPECT_EQ(At(25, 20), kWhite);

    Draw_CurveSymbol(*Canvas, cst_plus, 50, 20, 3);
    for (int x = 47; x <= 53; ++x)
        EXPECT_EQ(At(x, 20), kBlack) << x;
    EXPECT_EQ(At(54, 20), kWhite);
    EXPECT_EQ(At(50, 23), kBlack);
    EXPECT_EQ(At(50, 16), kWhite);
    EXPECT_EQ(At(46, 20), kWhite);

    Draw_CurveSymbol(*Canvas, cst_vert, 10, 60, 2);
    EXPECT_EQ(At(10, 58), kBlack);
    EXPECT_EQ(At(10, 57), kWhite);

    // Size 0 draws one pixel, whatever the shape.
    const int before = Count(kBlack) + Count(kRed);
    Draw_CurveSymbol(*Canvas, cst_circle, 70, 70, 0);
    Draw_CurveSymbol(*Canvas, cst_cross, 70, 60, 0);
    Draw_CurveSymbol(*Canvas, cst_square, 70, 50, 0);
    EXPECT_EQ(Count(kBlack) + Count(kRed), before + 3);
    EXPECT_EQ(At(70, 70), kBlack);
    EXPECT_EQ(At(70, 50), kBlack);
    Draw_CurveSymbol(*Canvas, cst_none, 30, 60, 5);
    EXPECT_EQ(At(30, 60), kWhite);
}

TEST_F(DrawFixture, FramesDrawTheirEdgesInTheirColours)
{
    const TRect r{10, 10, 30, 20};
    Draw_GraphFrame(*Canvas, r, gft_Line, cBlue);
    EXPECT_EQ(At(10, 10), kBlue);
    EXPECT_EQ(At(30, 20), kBlue);
    EXPECT_EQ(At(30, 10), kBlue);
    EXPECT_EQ(At(11, 11), kWhite);
    EXPECT_EQ(Canvas->pen().color(), QColor(Qt::black));

    const TRect l{40, 40, 60, 50};
    Draw_GraphFrame(*Canvas, l, gft_Lowered, cBlue);
    EXPECT_EQ(At(39, 45), kGrey);
    EXPECT_EQ(At(50, 39), kGrey);
    EXPECT_EQ(At(40, 45), kBlue);
    EXPECT_EQ(At(50, 40), kBlue);
    Fill(kBlack);
    Draw_GraphFrame(*Canvas, l, gft_Lowered, cBlue);
    EXPECT_EQ(At(61, 45), kWhite);
    // Each line stops short of its last point: the corners where grey and
    // white would end stay empty.
    EXPECT_EQ(At(50, 51), kWhite);
    EXPECT_EQ(At(60, 39), kBlack);
    EXPECT_EQ(At(39, 51), kBlack);

    Draw_GraphFrame(*Canvas, {5, 5, 4, 9}, gft_Bump, cBlue); // empty: nothing
    EXPECT_EQ(At(4, 4), kBlack);
    Draw_GraphFrame(*Canvas, {5, 5, 15, 15}, gft_Transparent, cBlue);
    EXPECT_EQ(At(5, 5), kBlack);
    Draw_GraphFrame(*Canvas, {5, 5, 15, 15}, gft_Raised, cBlue);
    EXPECT_EQ(At(5, 10), kWhite);
    EXPECT_EQ(At(15, 10), kGrey);
    EXPECT_EQ(At(16, 10), kBlue);
}

TEST_F(DrawFixture, FillsTrianglesAndLegendSamples)
{
    FillRect_Incl(*Canvas, {2, 2, 4, 5});
    EXPECT_EQ(At(2, 2), kRed);
    EXPECT_EQ(At(4, 5), kRed);
    EXPECT_EQ(At(5, 2), kWhite);
    EXPECT_EQ(At(2, 6), kWhite);
    FillRect_Incl(*Canvas, {8, 2, 7, 5});
    EXPECT_EQ(At(8, 2), kWhite);

    Draw_ArrowTriangle(*Canvas, {10, 10, 20, 20}, dtRight);
    EXPECT_EQ(At(17, 15), kRed);
    EXPECT_EQ(At(18, 11), kWhite);
    Draw_ArrowTriangle(*Canvas, {30, 10, 40, 20}, dtTop);
    EXPECT_EQ(At(35, 17), kRed);
    EXPECT_EQ(At(31, 11), kWhite);

    const TRect sample{0, 40, 40, 50};
    const TCurveColorRec colour{cst_none, cBlue};
    EXPECT_EQ(Draw_CurveLegendSample(*Canvas, sample, colour, true, false, false, false), 37);
    EXPECT_EQ(Count(kBlue), 0);
    EXPECT_EQ(Draw_CurveLegendSample(*Canvas, sample, colour, false, false, false, false), 37);
    EXPECT_EQ(Canvas->pen().color(), QColor(Qt::black));
    EXPECT_EQ(Canvas->brush().color(), QColor(kRed));
    EXPECT_EQ(At(20, 43), kBlue);
    EXPECT_EQ(At(20, 46), kBlue);
    EXPECT_EQ(At(20, 47), kWhite);
    EXPECT_EQ(At(2, 45), kWhite);
    EXPECT_EQ(At(38, 45), kWhite);

    // A bar over its grey shadow, with a symbol in its middle.
    const TCurveColorRec bar{cst_cross, cBlue};
    Draw_CurveLegendSample(*Canvas, {0, 60, 40, 70}, bar, false, true, false, true);
    EXPECT_EQ(At(10, 64), kBlue);
    EXPECT_EQ(At(39, 69), kGrey);
}

TEST_F(DrawFixture, SizingHandleContrastsWithItsBackground)
{
    Fill(kBlack);
    Canvas->setBrush(Qt::NoBrush);
    Draw_SizingHandle(*Canvas, {10, 10, 30, 30}, clBlack);
    EXPECT_EQ(Canvas->brush().style(), Qt::SolidPattern);
    EXPECT_EQ(Canvas->pen().color(), QColor(Qt::black));
    EXPECT_TRUE(Near(13, 20, kWhite));
    EXPECT_EQ(At(20, 20), kBlack); // a ring, not a disc
}

TEST_F(DrawFixture, PolarCirclesShowTheirHalf)
{
    T4Point c;
    c.X0 = 40, c.Y0 = 40, c.R0() = 20;
    c.Set_PolarType(dpt_SemiHi);
    Draw_PolarCircle(*Canvas, c, false);
    EXPECT_TRUE(Near(40, 20, kBlack));
    EXPECT_FALSE(Near(40, 60, kBlack));
    EXPECT_EQ(At(40, 30), kWhite);

    Fill(kWhite);
    c.Set_PolarType(dpt_SemiLo);
    Draw_PolarCircle(*Canvas, c, true);
    EXPECT_EQ(At(40, 50), kRed);
    EXPECT_EQ(At(40, 30), kWhite);

    Fill(kGreen);
    c.Set_PolarType(dpt_Full);
    Draw_PolarFrame(*Canvas, c, gft_Lowered, cBlue);
    EXPECT_TRUE(Near(20, 40, kBlack));  // left: upper-left inner arc
    EXPECT_TRUE(Near(19, 40, kGrey));   // and its outer arc
    EXPECT_TRUE(Near(61, 40, kWhite));  // right: lower-right outer arc only
    EXPECT_FALSE(Near(60, 40, kBlack)); // no inner arc there
    EXPECT_FALSE(Near(40, 61, kGrey));

    // On a canvas the black of a half circle takes the frame colour; its
    // straight edge faces down in the lower-right colours.
    Fill(kGreen);
    c.Set_PolarType(dpt_SemiHi);
    Draw_PolarFrame(*Canvas, c, gft_Lowered, cBlue);
    EXPECT_TRUE(Near(20, 38, kBlue));
    EXPECT_FALSE(Near(20, 38, kBlack));
    EXPECT_EQ(At(40, 41), kWhite);
    EXPECT_EQ(At(40, 40), kGreen);
    EXPECT_FALSE(Near(40, 61, kWhite));
}

TEST(PolarFrame32, BlackStaysBlackOnBitmaps)
{
    TBitmap32 bmp(80, 80, 0xFF336699u);
    T4Point c;
    c.X0 = 40, c.Y0 = 40, c.R0() = 20;
    c.Set_PolarType(dpt_SemiHi);
    bmp.Set_PenColor(0xFF00FF00u);
    Draw_PolarFrame32(bmp, c, gft_Lowered, cBlue);
    EXPECT_EQ(bmp.PenColor(), 0xFF00FF00u);
    // Anti-aliased: the arc near the left point has pixels close to black.
    bool black = false;
    for (int y = 30; y <= 40; ++y)
        for (int x = 19; x <= 23; ++x) {
            const TColor32 p = bmp.Pixel(x, y);
            black = black || (qRed(p) < 0x20 && qGreen(p) < 0x20 && qBlue(p) < 0x20);
        }
    EXPECT_TRUE(black);
    // The straight edge takes the frame colour in place of black, facing down.
    EXPECT_EQ(bmp.Pixel(40, 41) & 0xFFFFFFu, 0xFFFFFFu);

    TBitmap32 line(80, 80, 0xFF000000u);
    c.Set_PolarType(dpt_Full);
    Draw_PolarFrame32(line, c, gft_Line, cBlue);
    EXPECT_NE(line.Pixel(40, 20) & 0xFFu, 0u);
}

TEST_F(DrawFixture, UserIconsChooseTheirSizeAndCorner)
{
    TUserIconGraphic large, small;
    large.Bitmap = QImage(30, 30, QImage::Format_RGB32);
    large.Bitmap.fill(kBlue);
    small.Bitmap = QImage(4, 4, QImage::Format_RGB32);
    small.Bitmap.fill(kRed);
    TGraphUserIconsRec rec;
    rec.IconPos = qct_BottomRight;
    Canvas->setBrush(Qt::NoBrush);

    // An 80-pixel plot: a twentieth is 4, too small for any icon.
    Draw_UserIcon(*Canvas, gt_Cartesian, dpt_Full, 10, {0, 0, 79, 79}, rec, large, small);
    EXPECT_EQ(Count(kBlue) + Count(kRed), 0);

    QImage big(400, 400, QImage::Format_RGB32);
    big.fill(kWhite);
    QPainter p(&big);
    // s = 20: the small picture fits and is drawn in the bottom-right corner.
    Draw_UserIcon(p, gt_Cartesian, dpt_Full, 10, {0, 0, 399, 399}, rec, large, small);
    EXPECT_EQ(big.pixel(399 - 5 - 2, 399 - 5 - 2) | 0xFF000000u, kRed);
    // A small picture larger than s leaves the large one.
    small.Bitmap = QImage(25, 25, QImage::Format_RGB32);
    small.Bitmap.fill(kRed);
    rec.IconPos = qct_TopLeft;
    Draw_UserIcon(p, gt_Cartesian, dpt_Full, 10, {0, 0, 399, 399}, rec, large, small);
    EXPECT_EQ(big.pixel(5, 5) | 0xFF000000u, kBlue);
    EXPECT_EQ(big.pixel(4, 4) | 0xFF000000u, kWhite);
    // A full polar circle centres the icon on the corner.
    p.fillRect(big.rect(), Qt::white);
    Draw_UserIcon(p, gt_Polar, dpt_Full, 10, {100, 100, 399, 399}, rec, large, TUserIconGraphic{});
    EXPECT_EQ(big.pixel(86, 86) | 0xFF000000u, kBlue);
    EXPECT_EQ(big.pixel(114, 114) | 0xFF000000u, kBlue);
    EXPECT_EQ(big.pixel(116, 116) | 0xFF000000u, kWhite);
    p.end();
}

TEST_F(DrawFixture, TextStaysInItsRectangleAndFontsShrinkToSmallGraphs)
{
    QFont font("DejaVu Sans");
    font.setPointSize(12);
    Canvas->setFont(font);
    TextOut_Rect(*Canvas, "WWWWWWWWWWWWWWWWWWWW", {10, 10, 40, 30}, cTA_Left);
    int inside = 0, outside = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (At(x, y) != kWhite)
                (x >= 10 && x < 40 && y >= 10 && y < 30 ? inside : outside)++;
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);

    Fill(kWhite);
    TextOut_Aligned(*Canvas, 70, 5, "Ab", cTA_Right);
    int right = 0, left = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (At(x, y) != kWhite) {
                EXPECT_GE(y, 5);
                (x < 70 ? left : right)++;
            }
    EXPECT_GT(left, 0);
    EXPECT_EQ(right, 0);

    EXPECT_EQ(Fit_FontSize(*Canvas, {10000, 0}), 12);
    const int32_t narrow = Fit_FontSize(*Canvas, {60, 5000});
    EXPECT_LT(narrow, 12);
    EXPECT_GE(narrow, 2);
    EXPECT_EQ(Fit_FontSize(*Canvas, {1, 0}), 2);
    EXPECT_EQ(Get_PointHandleRect({10, 10}), (TRect{8, 8, 13, 13}));
}

} // namespace
