/*
 * Paints with the canvas helpers onto small images in memory and judges the outcome by pixel,
 * while the geometry, colour and grid helpers are checked by value. Draw hands a painter on white
 * paper to a callback; Inked, InkBounds and InkCount then read the result, taking a pixel that is
 * not pure white as ink. The rubber band tests use a coloured pattern instead, since those bands
 * invert what lies beneath. Text and palette need a running QGuiApplication. The grid step
 * outlives a test, so a test that sets it has to put it back.
 */
#include "MVLib/K_Procs_Canvas.h"

#include "platform/P_Bitmap32.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Pictures to look at

constexpr QRgb cPaper = 0xFFFFFFFF;

QImage Paper(int W = 60, int H = 40)
{
    // RGB32 keeps the alpha byte at 0xFF, so white compares equal to cPaper. A new QImage has
    // undefined pixels until it is filled.
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(cPaper);
    return image;
}

// Draws on fresh paper with a cosmetic black pen and no brush.
QImage Draw(const std::function<void(QPainter &)> &Paint, int W = 60, int H = 40)
{
    QImage image = Paper(W, H);
    QPainter canvas(&image);
    canvas.setPen(QPen(Qt::black, 0));
    canvas.setBrush(Qt::NoBrush);
    Paint(canvas);
    return image;
}

// A point outside the image counts as not inked, so a test may ask for one without a bounds check
// of its own. Grey pixels from smoothing count as ink.
bool Inked(const QImage &Image, int X, int Y)
{
    return Image.valid(X, Y) && Image.pixel(X, Y) != cPaper;
}

// The smallest inclusive rectangle holding every inked pixel.
std::optional<TRect> InkBounds(const QImage &Image)
{
    // Stays empty when nothing was drawn. Comparing it with a TRect then simply fails the test,
    // but dereferencing it needs ink to be there.
    std::optional<TRect> r;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (Inked(Image, x, y)) {
                if (!r)
                    r = TRect{x, y, x, y};
                r->Left = std::min(r->Left, x);
                r->Right = std::max(r->Right, x);
                r->Top = std::min(r->Top, y);
                r->Bottom = std::max(r->Bottom, y);
            }
    return r;
}

int InkCount(const QImage &Image)
{
    int n = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            n += Inked(Image, x, y) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------
// Shapes

TEST(CanvasShapes, EveryStyleSpansItsInclusiveRectangle)
{
    // The sides are inclusive, so this is 19 by 12 pixels. The circle takes its diameter of 16
    // from the mean of the widened sides and hangs at the top left corner, which lets it reach
    // down to row 18, below the rectangle's 14.
    const TRect r{2, 3, 20, 14};
    struct Case
    {
        TRectStyleTypes Style;
        TRect Bounds;
    } cases[] = {
        {rst_Rectangle, r},
        {rst_Rounded, r},
        {rst_Ellipse, r},
        // Diameter: half the sum of the widened rectangle's inclusive sides, (20 + 13) div 2.
        {rst_Circle, {2, 3, 2 + 16 - 1, 3 + 16 - 1}},
    };
    for (const Case &c : cases) {
        const QImage framed = Draw([&](QPainter &p) { DrawRectStyleFrame(p, r, c.Style); });
        const QImage filled = Draw([&](QPainter &p) { FillRectStyleShape(p, clRed, r, c.Style); });
        EXPECT_EQ(InkBounds(framed), c.Bounds) << "frame " << c.Style;
        EXPECT_EQ(InkBounds(filled), c.Bounds) << "fill " << c.Style;
        EXPECT_FALSE(Inked(framed, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2)) << c.Style;
    }
}

TEST(CanvasShapes, RectangleFrameAndFillCoverExactlyTheEdges)
{
    const TRect r{5, 4, 9, 7};
    const QImage framed = Draw([&](QPainter &p) { DrawRectStyleFrame(p, r, rst_Rectangle); });
    const QImage filled =
        Draw([&](QPainter &p) { FillRectStyleShape(p, clBlue, r, rst_Rectangle); });
    // For 5 by 4 pixels: two full rows of 5, plus both sides in the two rows between them, 14 in
    // all.
    EXPECT_EQ(InkCount(framed), 2 * 5 + 2 * 2);
    EXPECT_EQ(InkCount(filled), 5 * 4);
    // The far corner is part of the fill, and clBlue must arrive as blue, with red and blue not
    // swapped.
    EXPECT_EQ(filled.pixel(9, 7), 0xFF0000FFu);
}

TEST(CanvasShapes, RoundedCornersFollowTheTenthOfTheShorterSide)
{
    // The widened rectangle is 61 by 41 pixels: a corner ellipse of 4.
    const QImage image = Draw(
        [](QPainter &p) {
            DrawRectStyleFrame(p, {0, 0, 59, 39}, rst_Rounded);
        },
        62, 42);
    EXPECT_FALSE(Inked(image, 0, 0));
    EXPECT_TRUE(Inked(image, 30, 0));
    EXPECT_TRUE(Inked(image, 0, 20));
}

TEST(CanvasShapes, ShapesLeaveThePenAndBrushAsTheyWere)
{
    QImage image = Paper();
    QPainter canvas(&image);
    // An unusual pen and brush, so that a helper resetting them to defaults would not go
    // unnoticed.
    const QPen pen(Qt::darkGreen, 2, Qt::DashLine);
    const QBrush brush(Qt::yellow, Qt::Dense4Pattern);
    canvas.setPen(pen);
    canvas.setBrush(brush);
    DrawRectStyleFrame(canvas, {1, 1, 10, 10}, rst_Ellipse);
    FillRectStyleShape(canvas, clRed, {1, 1, 10, 10}, rst_Circle);
    DrawSelectionHandles(canvas, {5, 5, 20, 20}, 5, false, true, clBlue);
    DrawLineXY(canvas, 0, 0, 5, 5);
    EXPECT_EQ(canvas.pen(), pen);
    EXPECT_EQ(canvas.brush(), brush);
}

TEST(CanvasShapes, RoundRectAspectWithoutDivisorDrawsSquareCorners)
{
    const QImage image = Draw([](QPainter &p) { RoundRectAspect(p, {0, 0, 30, 20}, 0); });
    EXPECT_TRUE(Inked(image, 0, 0));
    // Here right and bottom are exclusive, 30 and 20 giving 29 and 19, unlike the rectangles of
    // the style helpers.
    EXPECT_EQ(InkBounds(image), (TRect{0, 0, 29, 19}));
}

TEST(CanvasLines, LinesLeaveOutTheirEndPixel)
{
    const QImage image = Draw([](QPainter &p) {
        // Covers x = 1 to 7. With the end point left out, lines joined end to start do not paint a
        // pixel twice.
        DrawLineXY(p, 1, 1, 8, 1);
        DrawLinePts(p, {1, 5}, {6, 10});
    });
    EXPECT_TRUE(Inked(image, 1, 1));
    EXPECT_TRUE(Inked(image, 7, 1));
    EXPECT_FALSE(Inked(image, 8, 1));
    EXPECT_TRUE(Inked(image, 5, 9));
    EXPECT_FALSE(Inked(image, 6, 10));
}

TEST(CanvasLines, LinesRunningLeftOrUpLeaveOutTheirOwnEnd)
{
    const QImage image = Draw([](QPainter &p) {
        // Running left, the line covers 8 down to 2, so it is the given end that is left out, not
        // the larger coordinate.
        DrawLineXY(p, 8, 1, 1, 1);
        DrawLineXY(p, 20, 9, 20, 2);
        DrawLineXY(p, 30, 9, 33, 6);
        DrawLineXY(p, 40, 4, 40, 4);
    });
    EXPECT_TRUE(Inked(image, 8, 1));
    EXPECT_TRUE(Inked(image, 2, 1));
    EXPECT_FALSE(Inked(image, 1, 1));
    EXPECT_TRUE(Inked(image, 20, 9));
    EXPECT_TRUE(Inked(image, 20, 3));
    EXPECT_FALSE(Inked(image, 20, 2));
    EXPECT_TRUE(Inked(image, 30, 9));
    EXPECT_FALSE(Inked(image, 33, 6));
    EXPECT_FALSE(Inked(image, 40, 4));
}

// ---------------------------------------------------------------------------
// Text

TEST(CanvasText, LineHeightAndTextRectFollowTheFont)
{
    QImage image = Paper();
    QPainter canvas(&image);
    canvas.setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    const QFontMetrics fm(canvas.font(), &image);
    const int h = Get_LineHeight(canvas, 0);
    EXPECT_EQ(h, fm.height());
    EXPECT_EQ(Get_LineHeight(canvas, 30), static_cast<int>(std::nearbyint(1.3 * h)));

    // Only left and top go in; right and bottom come out. The "&" is measured as a plain
    // character, not as a shortcut mark that takes no width.
    TRect r{7, 9, 0, 0};
    CalcTextRect(canvas, QStringLiteral("Venue & stage"), r);
    EXPECT_EQ(r.Left, 7);
    EXPECT_EQ(r.Top, 9);
    EXPECT_EQ(r.Right - r.Left, fm.horizontalAdvance(QStringLiteral("Venue & stage")));
    EXPECT_EQ(r.Bottom - r.Top, fm.height());
}

TEST(CanvasText, RotatedTextHangsFromTheMiddleOfItsTopEdge)
{
    const int X = 60, Y = 60;
    auto drawn = [&](int direction) {
        return Draw(
            [&](QPainter &p) {
                p.setFont(QFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold));
                TextOutRotated(p, X, Y, QStringLiteral("Height"), direction);
                EXPECT_TRUE(p.font().bold()); // the canvas font comes back
            },
            120, 120);
    };
    const TRect up = *InkBounds(drawn(0));
    const TRect down = *InkBounds(drawn(1));
    const TRect flat = *InkBounds(drawn(2));
    // Tells turned text from flat text: the word is much longer than it is high, so turning it
    // makes the ink more than twice as high as wide.
    auto tall = [](const TRect &r) { return Rect_Height(r) > 2 * Rect_Width(r); };

    EXPECT_TRUE(tall(up));
    EXPECT_GE(up.Left, X - 1); // reads upwards, its top edge to the left
    EXPECT_NEAR((up.Top + up.Bottom) / 2, Y, 4);

    EXPECT_TRUE(tall(down));
    EXPECT_LE(down.Right, X + 1); // reads downwards, its top edge to the right
    EXPECT_NEAR((down.Top + down.Bottom) / 2, Y, 4);

    EXPECT_FALSE(tall(flat));
    EXPECT_GE(flat.Top, Y - 1);
    EXPECT_NEAR((flat.Left + flat.Right) / 2, X, 4);
}

TEST(CanvasText, TabsStopAtMultiplesOfTheAverageCharacterFromTheOrigin)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    // Two start points, but the expected stops below do not move with them: "B" stands at one tab
    // and "C" at two, counted from x = 0 of the canvas and not from the start of the text.
    for (int x : {0, 3}) {
        const QImage tabbed = Draw(
            [&](QPainter &p) {
                p.setFont(font);
                TabbedTextOutAvgChar(p, x, 2, QStringLiteral("A\tB\tC"), 4);
            },
            200, 30);
        const QImage placed = Draw(
            [&](QPainter &p) {
                p.setFont(font);
                const QFontMetrics fm(font, p.device());
                const int tab = 4 * fm.averageCharWidth();
                // drawText wants the baseline, whereas the tabbed helper takes the top of the
                // line, so the ascent is added to the 2.
                const int ascent = fm.ascent();
                p.drawText(x, 2 + ascent, QStringLiteral("A"));
                p.drawText(tab, 2 + ascent, QStringLiteral("B"));
                p.drawText(2 * tab, 2 + ascent, QStringLiteral("C"));
            },
            200, 30);
        EXPECT_EQ(tabbed, placed) << "start at " << x;
    }
}

// ---------------------------------------------------------------------------
// Bitmaps, fitting and rectangles

TEST(CanvasBitmaps, StretchDrawFillsTheInclusiveRectangle)
{
    QImage quad(2, 2, QImage::Format_RGB32);
    quad.setPixel(0, 0, 0xFFFF0000u);
    quad.setPixel(1, 0, 0xFF00FF00u);
    quad.setPixel(0, 1, 0xFF0000FFu);
    quad.setPixel(1, 1, 0xFF000000u);
    const QImage image = Draw([&](QPainter &p) { StretchDrawDIB(p, {10, 10, 19, 19}, quad); });
    EXPECT_EQ(InkBounds(image), (TRect{10, 10, 19, 19}));
    EXPECT_EQ(image.pixel(10, 10), 0xFFFF0000u);
    EXPECT_EQ(image.pixel(19, 10), 0xFF00FF00u);
    EXPECT_EQ(image.pixel(10, 19), 0xFF0000FFu);
    EXPECT_EQ(image.pixel(19, 19), 0xFF000000u);
}

TEST(CanvasGeometry, FitRectInRect)
{
    // Fitting keeps the proportions of the source and centres it in the target: a square in 200 by
    // 400 becomes 200 by 200 with (400 - 200) / 2 = 100 above it. In the third row a height of 25
    // leaves (50 - 25) div 2 = 12 above, so it starts at 20 + 12 = 32. Where a needed side is
    // zero, the target comes back whole. With Center set nothing is scaled: 20 by 10 is put around
    // (50, 50), starting at (40, 45).
    struct Case
    {
        TRect Target, Source;
        bool Center;
        TRect Expected;
    } cases[] = {
        {{0, 0, 200, 400}, {0, 0, 50, 50}, false, {0, 100, 200, 300}}, // square into tall
        {{0, 0, 400, 200}, {0, 0, 50, 50}, false, {100, 0, 300, 200}}, // square into wide
        {{10, 20, 110, 70}, {0, 0, 40, 10}, false, {10, 32, 110, 57}}, // h = Round(100 / 4) = 25
        {{0, 0, 100, 0}, {0, 0, 50, 50}, false, {0, 0, 100, 0}},       // target without height
        {{0, 0, 100, 100}, {0, 0, 50, 0}, false, {0, 0, 100, 100}},    // source without height
        {{0, 0, 0, 100}, {0, 0, 0, 50}, false, {0, 0, 0, 100}},        // nothing has width
        {{0, 0, 100, 100}, {0, 0, 20, 10}, true, {40, 45, 61, 56}},
        {{-10, -10, 10, 10}, {100, 100, 104, 108}, true, {-102, -104, -97, -95}},
    };
    for (const Case &c : cases) {
        TRect result;
        FitRectInRect(c.Target, c.Source, c.Center, result);
        EXPECT_EQ(result, c.Expected) << c.Target.Right << "x" << c.Target.Bottom;
    }
}

TEST(CanvasGeometry, NormalRectangles)
{
    TRect r;
    EXPECT_TRUE(Get_NormalRectXY(30, 5, 10, 25, r));
    EXPECT_EQ(r, (TRect{10, 5, 30, 25}));
    EXPECT_FALSE(Get_NormalRectXY(10, 5, 10, 25, r)); // no width
    EXPECT_FALSE(Get_NormalRect({4, 4, 4, 4}, r));
    EXPECT_TRUE(Get_NormalRect({8, 9, 1, 2}, r));
    EXPECT_EQ(r, (TRect{1, 2, 8, 9}));
}

TEST(CanvasGeometry, ExcessOverAReference)
{
    const TRect ref{0, 0, 99, 49}; // 100 by 50
    // Excess is the inclusive size less that of the reference and the margin: 130 - 100 - 10 = 20
    // in the first row. Exactly 0, as in the second, gives false. A smaller rectangle counts as 0
    // over, so the result is -10 and does not fall further with its size.
    struct Case
    {
        TRect R;
        int32_t Margin;
        bool Width, Height;
        int32_t WidthExcess, HeightExcess;
    } cases[] = {
        {{0, 0, 129, 79}, 10, true, true, 20, 20},
        {{0, 0, 109, 59}, 10, false, false, 0, 0},
        {{0, 0, 9, 9}, 10, false, false, -10, -10}, // smaller: no excess, less the margin
        {{0, 0, 101, 49}, 0, true, false, 2, 0},
    };
    for (const Case &c : cases) {
        int32_t w = 99, h = 99;
        EXPECT_EQ(Get_RectWidthExcess(c.R, ref, c.Margin, w), c.Width);
        EXPECT_EQ(Get_RectHeightExcess(c.R, ref, c.Margin, h), c.Height);
        EXPECT_EQ(w, c.WidthExcess);
        EXPECT_EQ(h, c.HeightExcess);
    }
}

TEST(CanvasGeometry, PullInOffsetBringsARectangleBackToOverlap)
{
    const TRect ref{0, 0, 100, 100};
    // The offset leaves 10 units of overlap. A left edge at 150 has to go to 100 - 10 = 90, so DX
    // is -60; a right edge at -30 has to go to 10, so DX is 40. The axes are settled separately,
    // and the rectangle beyond the corner moves on both.
    struct Case
    {
        TRect R;
        bool Moves;
        int32_t DX, DY;
    } cases[] = {
        {{150, 20, 200, 40}, true, -60, 0}, // right of it
        {{-80, 20, -30, 40}, true, 40, 0},  // left of it
        {{20, 120, 40, 160}, true, 0, -30}, // below it
        {{20, -60, 40, -5}, true, 0, 15},   // above it
        {{120, 120, 130, 130}, true, -30, -30},
        {{50, 50, 150, 150}, false, 0, 0},  // overlapping already
        {{100, 10, 120, 20}, true, -10, 0}, // touching the right edge counts as outside
    };
    for (const Case &c : cases) {
        int32_t dx = 7, dy = 7;
        EXPECT_EQ(Get_RectPullInOffset(c.R, ref, 10, dx, dy), c.Moves) << c.R.Left;
        EXPECT_EQ(dx, c.DX) << c.R.Left;
        EXPECT_EQ(dy, c.DY) << c.R.Left;
    }
}

TEST(CanvasGeometry, OverflowingCoordinatesRaiseInsteadOfWrapping)
{
    TRect r;
    // A handle of 7 reaches three pixels past its centre, which INT_MAX has no room for.
    EXPECT_THROW(Get_HandleRect(7, INT_MAX, 0, r), EIntOverflow);
    int32_t dx, dy;
    // The right edge, INT_MIN + 1, would have to move by 2147483657 to reach 10, more than an
    // int32_t holds.
    EXPECT_THROW(Get_RectPullInOffset({INT_MIN, 0, INT_MIN + 1, 1}, {0, 0, INT_MAX, 1}, 10, dx, dy),
                 EIntOverflow);
}

// ---------------------------------------------------------------------------
// Rubber bands

QImage Pattern()
{
    // No two pixels share a colour, as 39 * 6 and 29 * 8 stay below 256, so a change in the wrong
    // place cannot go unseen.
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 6, y * 8, 128));
    return image;
}

TEST(CanvasRubberBands, FocusFrameIsDottedAndDrawingItTwiceRemovesIt)
{
    const QImage original = Pattern();
    QImage image = original;
    // In order this is (5, 4) to (25, 20) with right and bottom exclusive, so the frame lies on
    // columns 5 and 24 and rows 4 and 19.
    const TRect band{25, 20, 5, 4}; // given in any order
    {
        QPainter canvas(&image);
        DrawRubberBandRect(canvas, band, clRed);
        // The call leaves its pen and brush set on the canvas, unlike the shape helpers, which put
        // the old ones back.
        EXPECT_EQ(canvas.pen().color(), QColor(Qt::red));
        EXPECT_EQ(canvas.pen().width(), 0);
        EXPECT_EQ(canvas.brush().style(), Qt::SolidPattern);
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool onFrame = (x == 5 || x == 24) && y >= 4 && y <= 19;
            const bool onTopOrBottom = (y == 4 || y == 19) && x >= 5 && x <= 24;
            // Dots follow the position on the image, not the distance along the frame: (5, 5) has
            // an even sum and is inverted, (5, 4) is not. A second call therefore hits the same
            // pixels, and inverting them again brings back the colours.
            const bool dotted = (onFrame || onTopOrBottom) && ((x + y) % 2 == 0);
            const QRgb expected =
                dotted ? (original.pixel(x, y) ^ 0x00FFFFFFu) : original.pixel(x, y);
            ASSERT_EQ(image.pixel(x, y), expected) << x << "," << y;
        }
    {
        QPainter canvas(&image);
        DrawRubberBandRect(canvas, band, clRed);
    }
    EXPECT_EQ(image, original);
}

TEST(CanvasRubberBands, InvertingTwiceRestoresTheArea)
{
    const QImage original = Pattern();
    QImage image = original;
    {
        QPainter canvas(&image);
        InvertRubberBandRect(canvas, {30, 20, 10, 5});
    }
    EXPECT_EQ(image.pixel(10, 5), original.pixel(10, 5) ^ 0x00FFFFFFu);
    EXPECT_EQ(image.pixel(29, 19), original.pixel(29, 19) ^ 0x00FFFFFFu);
    EXPECT_EQ(image.pixel(30, 19), original.pixel(30, 19));
    EXPECT_EQ(image.pixel(29, 20), original.pixel(29, 20));
    {
        QPainter canvas(&image);
        InvertRubberBandRect(canvas, {10, 5, 30, 20});
    }
    EXPECT_EQ(image, original);
}

TEST(CanvasRubberBands, EmptyBandsAndHugeBandsAreSafe)
{
    const QImage original = Pattern();
    QImage image = original;
    {
        QPainter canvas(&image);
        DrawRubberBandRect(canvas, {10, 10, 10, 30}, clRed);
        InvertRubberBandRect(canvas, {10, 10, 30, 10});
    }
    EXPECT_EQ(image, original);
    {
        QPainter canvas(&image);
        // The band is 4000000000 wide, more than an int32_t can hold, so its size must not wrap
        // around on the way to the visible part.
        DrawRubberBandRect(canvas, {-2000000000, -2000000000, 2000000000, 2000000000}, clRed);
        DrawRubberBandRect(canvas, {-2000000000, -2000000000, 2000000000, 2000000000}, clRed);
    }
    EXPECT_EQ(image, original);
    {
        QPainter canvas(&image);
        InvertRubberBandRect(canvas, {-2000000000, 10, 2000000000, 2000000000});
    }
    // The top edge at row 10 is the only one inside the image: rows 10 to 29 are inverted over the
    // full width, row 9 is not.
    EXPECT_EQ(image.pixel(0, 10), original.pixel(0, 10) ^ 0x00FFFFFFu);
    EXPECT_EQ(image.pixel(39, 29), original.pixel(39, 29) ^ 0x00FFFFFFu);
    EXPECT_EQ(image.pixel(39, 9), original.pixel(39, 9));
}

// ---------------------------------------------------------------------------
// Selection handles

TEST(CanvasHandles, HandleRectangles)
{
    // The half size is S div 2, and right and bottom are exclusive: 7 gives 3, so 100 becomes 97
    // to 104, seven pixels. Size 6 has the same half and also covers seven.
    struct Case
    {
        int32_t S, X, Y;
        TRect Expected;
    } cases[] = {
        {7, 100, 50, {97, 47, 104, 54}},
        {1, 10, 10, {9, 9, 12, 12}}, // the half size is at least 1
        {0, 0, 0, {-1, -1, 2, 2}},
        {6, 0, 0, {-3, -3, 4, 4}},
    };
    for (const Case &c : cases) {
        TRect r;
        Get_HandleRect(c.S, c.X, c.Y, r);
        EXPECT_EQ(r, c.Expected) << c.S;
    }
}

TEST(CanvasHandles, HitTest)
{
    const TRect r{100, 100, 200, 160};
    // With size 7 a handle reaches three pixels to each side, so (203, 97) still hits the top
    // right one and (204, 100) misses. Handles go before the inside: (100, 100) lies in the
    // rectangle as well but counts as the corner. The inside includes the right edge, as (200,
    // 110) shows.
    struct Case
    {
        TPoint P;
        bool Hit;
        TRectHandleTypes Handle;
    } cases[] = {
        {{100, 100}, true, grh_TopLeft},     {{150, 98}, true, grh_TopCenter},
        {{203, 97}, true, grh_TopRight},     {{200, 130}, true, grh_RightCenter},
        {{197, 163}, true, grh_BottomRight}, {{150, 160}, true, grh_BottomCenter},
        {{100, 160}, true, grh_BottomLeft},  {{97, 130}, true, grh_LeftCenter},
        {{120, 120}, true, grh_Center},      {{200, 110}, true, grh_Center}, // on the edge
        {{205, 110}, false, grh_Outside}, // near the edge, off every handle
        {{120, 95}, false, grh_Outside},     {{300, 300}, false, grh_Outside},
        {{204, 100}, false, grh_Outside}, // just right of the top-right handle
    };
    for (const Case &c : cases) {
        TRectHandleTypes handle = grh_Center;
        EXPECT_EQ(HitTestSelectionHandles(c.P, r, 7, handle), c.Hit) << c.P.X << "," << c.P.Y;
        EXPECT_EQ(handle, c.Handle) << c.P.X << "," << c.P.Y;
    }
}

TEST(CanvasHandles, DrawnHandlesSitOnCornersAndMiddles)
{
    const TRect r{10, 10, 40, 30};
    const QImage all =
        Draw([&](QPainter &p) { DrawSelectionHandles(p, r, 5, false, true, clRed); });
    const QImage three =
        Draw([&](QPainter &p) { DrawSelectionHandles(p, r, 5, true, false, clBlue); });
    EXPECT_EQ(InkCount(all), 8 * 5 * 5);
    EXPECT_EQ(all.pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(all.pixel(27, 32), 0xFFFF0000u);
    EXPECT_FALSE(Inked(all, 7, 7));
    EXPECT_EQ(InkCount(three), 3 * 16); // three outlined 5 by 5 squares
    EXPECT_FALSE(Inked(three, 10, 10)); // no top-left handle
    EXPECT_TRUE(Inked(three, 38, 20));  // right middle
    EXPECT_FALSE(Inked(three, 40, 20)); // outlined: the middle stays clear
}

// ---------------------------------------------------------------------------
// Colours

TEST(CanvasColours, ContrastAndDarkness)
{
    // The answers rest on the plain mean of the three channels, in whole numbers.
    // Get_ContrastColor3 changes at 85 and 170, Get_ContrastColor and Get_NearestBWColor at 128,
    // and IsDarkColor holds below 100; the table has a row on both sides of each limit. The two
    // that change at 128 give opposite answers: one the colour that stands out, the other the one
    // that comes closest.
    struct Case
    {
        TColor Color;
        TColor Contrast3, Contrast, NearestBW;
        bool Dark;
    } cases[] = {
        {0x000000, clWhite, clWhite, clBlack, true},
        {0x808080, clGray, clBlack, clWhite, false}, // mean 128
        {0xC0C0C0, clBlack, clBlack, clWhite, false},
        {0x545454, clWhite, clWhite, clBlack, true},  // mean 84
        {0x555555, clGray, clWhite, clBlack, true},   // mean 85
        {0xA9A9A9, clGray, clBlack, clWhite, false},  // mean 169
        {0xAAAAAA, clBlack, clBlack, clWhite, false}, // mean 170
        {0x7F7F7F, clGray, clWhite, clBlack, false},  // mean 127
        {0x636363, clGray, clWhite, clBlack, true},   // mean 99
        {0x646464, clGray, clWhite, clBlack, false},  // mean 100
        {0x0000FF, clGray, clWhite, clBlack, true},   // pure red: 255 div 3 = 85
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Get_ContrastColor3(c.Color), c.Contrast3) << std::hex << c.Color;
        EXPECT_EQ(Get_ContrastColor(c.Color), c.Contrast) << std::hex << c.Color;
        EXPECT_EQ(Get_NearestBWColor(c.Color), c.NearestBW) << std::hex << c.Color;
        EXPECT_EQ(IsDarkColor(c.Color), c.Dark) << std::hex << c.Color;
    }
}

TEST(CanvasColours, FadeRoundsHalvesToEvenAndStaysInRange)
{
    // The result is Color * Weight + Grey * (1 - Weight) per channel, rounded and kept within 0 to
    // 255. In the first row red is 127.5 + 64 = 191.5, and the even neighbour is 192, 0xC0. Red
    // sits in the lowest byte.
    struct Case
    {
        TColor Color;
        int32_t Grey;
        double Weight;
        TColor Expected;
    } cases[] = {
        {0x0000FF, 128, 0.5, 0x4040C0}, // 191.5 → 192, 64 → 64
        {0x030101, 0, 0.5, 0x020000},   // 1.5 → 2, 0.5 → 0
        {0xFFFFFF, 0, 1.0, 0xFFFFFF},   {0x123456, 200, 0.0, 0xC8C8C8},
        {0x00FF00, 0, 2.0, 0x00FF00},  // 510 kept at 255
        {0x00FF00, 0, -1.0, 0x000000}, // -255 kept at 0
    };
    for (const Case &c : cases)
        EXPECT_EQ(FadeColor(c.Color, c.Grey, c.Weight), c.Expected) << std::hex << c.Color;
    // C++ does not define turning NaN into an integer, so this weight needs a result of its own:
    // 0, black.
    EXPECT_EQ(FadeColor(0x808080, 10, std::numeric_limits<double>::quiet_NaN()), 0u);
}

TEST(CanvasColours, SystemColoursResolveThroughThePalette)
{
    // Taken from the palette, since the colours depend on the desktop's theme. clWindowText maps
    // to Text and clWindow to Base, the colours of text fields, not to the roles WindowText and
    // Window.
    const QColor text = QGuiApplication::palette().color(QPalette::Active, QPalette::Text);
    const QColor base = QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    EXPECT_EQ(ColorToRGB(clWindowText), Color_FromRGB(text.red(), text.green(), text.blue()));
    EXPECT_EQ(ColorToRGB(clWindow), Color_FromRGB(base.red(), base.green(), base.blue()));
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456u);
    EXPECT_EQ(Get_NearestBWColor(clWindow), base.lightness() >= 128 ? clWhite : clBlack);
    EXPECT_EQ(Color_ToQColor(clNone).alpha(), 0);
    // The low byte is red, so 0x0000FF is red here, in contrast to QRgb.
    EXPECT_EQ(Color_ToQColor(0x0000FF), QColor(255, 0, 0));
}

// ---------------------------------------------------------------------------
// Arcs on 32-bit bitmaps

constexpr TColor32 cGround = 0xFF000000u;
constexpr TColor32 cArc = 0xFFFFFFFFu;

// Whether the arc put ink within one pixel of (X, Y).
bool ArcNear(const TBitmap32 &Bitmap, int X, int Y)
{
    // A neighbourhood of 3 by 3 makes up for rounding and smoothing of the curve.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (Bitmap.Pixel(X + dx, Y + dy) != cGround)
                return true;
    return false;
}

TEST(CanvasArcs, AnglesRunFromTheLeftOverTheTop)
{
    const TRect r{10, 10, 50, 50}; // centre (30, 30), radius 20
    // 0 degrees is at the left, 90 at the top, 180 at the right and 270 at the bottom, so 180 to
    // 360 is the lower half. Both ends are drawn: 0 to 90 marks left and top.
    struct Case
    {
        int32_t Start, End;
        bool Left, Top, Right, Bottom;
    } cases[] = {
        {0, 360, true, true, true, true},  {180, 360, true, false, true, true}, // the lower half
        {0, 180, true, true, true, false},                                      // the upper half
        {0, 90, true, true, false, false}, {90, 180, false, true, true, false},
    };
    for (const Case &c : cases) {
        TBitmap32 bmp(60, 60, cGround);
        bmp.Set_PenColor(cArc);
        DrawArc32(bmp, false, false, r, c.Start, c.End);
        EXPECT_EQ(ArcNear(bmp, 10, 30), c.Left) << c.Start << ".." << c.End;
        EXPECT_EQ(ArcNear(bmp, 30, 10), c.Top) << c.Start << ".." << c.End;
        EXPECT_EQ(ArcNear(bmp, 50, 30), c.Right) << c.Start << ".." << c.End;
        EXPECT_EQ(ArcNear(bmp, 30, 50), c.Bottom) << c.Start << ".." << c.End;
        EXPECT_FALSE(ArcNear(bmp, 30, 30)) << c.Start << ".." << c.End;
    }
}

TEST(CanvasArcs, ClosedArcsAreJoinedBackToTheirStart)
{
    TBitmap32 bmp(60, 60, cGround);
    bmp.Set_PenColor(cArc);
    // Runs from the right end (50, 30) over the bottom to the left end (10, 30); the closing line
    // passes through the centre.
    DrawArc32(bmp, false, true, {10, 10, 50, 50}, 180, 360);
    EXPECT_TRUE(ArcNear(bmp, 30, 30)); // the chord across the middle
    EXPECT_TRUE(ArcNear(bmp, 30, 50));
}

TEST(CanvasArcs, PatternedArcsUseTheStipple)
{
    constexpr TColor32 cRed = 0xFFFF0000u, cGreen = 0xFF00FF00u;
    TBitmap32 bmp(60, 60, cGround);
    bmp.Set_StipplePattern({cRed, cRed, cRed, cGreen, cGreen});
    DrawArc32(bmp, true, false, {10, 10, 50, 50}, 0, 360);
    bool red = false, green = false;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor32 p = bmp.Pixel(x, y);
            red = red || (qRed(p) > 0 && qGreen(p) == 0);
            green = green || (qGreen(p) > 0 && qRed(p) == 0);
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(green);
}

// ---------------------------------------------------------------------------
// Grid snapping

TEST(CanvasGrid, SnapToStep)
{
    // Values go to the next multiple of the step towards zero, not to the nearest: -17 becomes -10
    // and 19 becomes 10. The sign of the step has no effect. A step of 0 leaves the value alone,
    // as does -1 with INT_MIN, where a plain division would give a quotient too large for an
    // int32_t.
    struct Case
    {
        int32_t Step, V, Expected;
        bool Changed;
    } cases[] = {
        {10, -17, -10, true},
        {10, 20, 20, false},
        {10, 19, 10, true},
        {4, 7, 4, true},
        {10, 0, 0, false},
        {-10, 17, 10, true},
        {0, 17, 17, false}, // no step: unchanged
        {-1, INT_MIN, INT_MIN, false},
    };
    for (const Case &c : cases) {
        int32_t v = c.V;
        EXPECT_EQ(SnapToStep(c.Step, v), c.Changed) << c.Step << " " << c.V;
        EXPECT_EQ(v, c.Expected) << c.Step << " " << c.V;
    }
}

TEST(CanvasGrid, PointsSnapToTheLibrarysStep)
{
    EXPECT_EQ(Get_GridStep(), 10);
    TPoint p{23, 40};
    EXPECT_TRUE(SnapPointToGrid(p));
    EXPECT_EQ(p, (TPoint{20, 40}));
    p = {40, 27};
    EXPECT_TRUE(SnapPointToGrid(p));
    EXPECT_EQ(p, (TPoint{40, 20}));
    EXPECT_FALSE(SnapPointToGrid(p));
    Set_GridStep(1);
    p = {23, 27};
    EXPECT_FALSE(SnapPointToGrid(p));
    // Left at 1, the step would break whatever expects 10 later on, this test included when it
    // runs again in the same process.
    Set_GridStep(10);
}

// ---------------------------------------------------------------------------
// A picture of the helpers, written when ORYX_PICTURES names a folder.

TEST(CanvasPicture, Showcase)
{
    // Draws every helper once; with ORYX_PICTURES set to a folder the picture is
    // written there to be looked at.
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    QImage image(420, 220, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
        p.setPen(QPen(Qt::black, 0));
        const TRectStyleTypes styles[] = {rst_Rectangle, rst_Rounded, rst_Ellipse, rst_Circle};
        for (int i = 0; i < 4; ++i) {
            const TRect r{10 + i * 100, 10, 10 + i * 100 + 79, 59};
            FillRectStyleShape(p, FadeColor(0x2060E0, 255, 0.3 + 0.2 * i), r, styles[i]);
            DrawRectStyleFrame(p, r, styles[i]);
        }
        const TRect sel{20, 90, 160, 160};
        DrawRectStyleFrame(p, sel, rst_Rectangle);
        DrawSelectionHandles(p, sel, 7, false, true, 0x0000C0);
        TextOutRotated(p, 190, 125, QStringLiteral("Upwards"), 0);
        TextOutRotated(p, 230, 125, QStringLiteral("Downwards"), 1);
        TextOutRotated(p, 320, 90, QStringLiteral("Flat, centred"), 2);
        TabbedTextOutAvgChar(p, 250, 120, QStringLiteral("L\t12.5\tm"), 6);
        for (int g = 0; g <= 8; ++g) {
            // g * 32 reaches 256 at g = 8, one too many for a channel.
            const TColor c = Color_FromRGB(g * 32 > 255 ? 255 : g * 32, 80, 160);
            p.fillRect(20 + g * 18, 185, 18, 18, Color_ToQColor(c));
            p.setPen(Color_ToQColor(Get_ContrastColor3(c)));
            DrawLineXY(p, 22 + g * 18, 194, 36 + g * 18, 194);
        }
        p.setPen(QPen(Qt::black, 0));
        DrawRubberBandRect(p, {15, 180, 187, 208}, clBlack);
        InvertRubberBandRect(p, {380, 90, 410, 110});
    }
    TBitmap32 arcs(120, 60, 0xFFFFFFFFu);
    arcs.Set_PenColor(0xFF0040C0u);
    DrawArc32(arcs, false, true, {5, 5, 55, 55}, 180, 360);
    arcs.Set_StipplePattern({0xFFC00000u, 0xFFC00000u, 0xFFC00000u, 0xFFFFFFFFu, 0xFFFFFFFFu});
    DrawArc32(arcs, true, false, {62, 5, 112, 55}, 0, 360);
    {
        // This painter is opened only after the first has ended, as an image takes one active
        // painter at a time.
        QPainter p(&image);
        p.drawImage(QPoint(250, 150), arcs.Image());
    }
    // Without a folder this comparison is the one check made here: something was drawn.
    QImage blank(image.size(), image.format());
    blank.fill(Qt::white);
    EXPECT_NE(image, blank);
    if (!folder.isEmpty()) {
        ASSERT_TRUE(image.save(QDir(folder).filePath(QStringLiteral("canvas_helpers.png"))));
    }
}

} // namespace
