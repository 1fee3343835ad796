#include "MVLib/graph/XG_Style_Contours_Draw.h"

#include "MVLib/K_Procs_Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr QRgb cMark = 0xFFFF00FF; // what the line leaves undrawn

struct Drawn
{
    QImage Image;
    int W = 0; // the width of "W" in the canvas font
};

Drawn Draw(const TRect &R, bool aSelected, const TContourColor *Map, const QString &Text)
{
    Drawn D{QImage(260, 40, QImage::Format_RGB32), 0};
    D.Image.fill(cMark);
    QPainter P(&D.Image);
    D.W = P.fontMetrics().horizontalAdvance(QLatin1Char('W'));
    Draw_ContourColorItem(P, R, aSelected, Map, Text);
    return D;
}

QRgb Rgb(TColor C)
{
    return Color_ToQColor(C).rgb();
}

TEST(ContourColorItem, MapLineShowsItsPaletteAndInvertedText)
{
    const auto Gray = TContourColor::Create_BuildIn(3);
    const TRect R{4, 2, 244, 32};
    const Drawn D = Draw(R, true, Gray.get(), "Gray");
    D.Image.save("/tmp/contour_color_item.png");
    const int Left = R.Left + D.W;
    const int w = (R.Right - Left + 5) / 10; // rounded cell width
    // The bottom row of every cell lies below the text.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(D.Image.pixel(Left + i * w + w / 2, R.Bottom - 1), Rgb(Gray->Colors()[i])) << i;
    // Outside the line nothing is touched; its left margin is white but for the dot.
    EXPECT_EQ(D.Image.pixel(R.Left, R.Bottom), cMark);
    EXPECT_EQ(D.Image.pixel(R.Right, R.Top), cMark);
    EXPECT_EQ(D.Image.pixel(R.Left, R.Top), qRgb(255, 255, 255));
    EXPECT_EQ(D.Image.pixel((R.Left + D.W) / 2, (R.Top + R.Bottom) / 2), qRgb(0, 0, 0));

    // The text shows as inverted cell colours: white on the black first cell.
    int Inverted = 0;
    const QRgb First = Rgb(Gray->Colors()[0]);
    for (int y = R.Top; y < R.Top + 12; ++y)
        for (int x = Left; x < Left + w; ++x)
            Inverted += D.Image.pixel(x, y) == (First ^ 0x00FFFFFFu);
    EXPECT_GT(Inverted, 3);

    // Without the selection there is no dot; a built-in map says so in its text.
    const Drawn Plain = Draw(R, false, Gray.get(), "Gray");
    EXPECT_EQ(Plain.Image.pixel((R.Left + D.W) / 2, (R.Top + R.Bottom) / 2), qRgb(255, 255, 255));
    TContourColor Copy(Gray.get());
    EXPECT_NE(Draw(R, false, &Copy, "Gray").Image, Plain.Image);
}

TEST(ContourColorItem, HeadingIsPlainText)
{
    const TRect R{0, 0, 200, 24};
    const Drawn D = Draw(R, false, nullptr, "Current selection");
    int Black = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 200; ++x)
            Black += D.Image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(Black, 20);
    EXPECT_EQ(D.Image.pixel(D.W - 1, 3), qRgb(255, 255, 255));
}

TEST(ContourColorItem, MapWithoutColoursDrawsNothing)
{
    TContourColor Map("Empty", "0 0 1 1", "0 0 1 1", "0 0 1 1");
    Map.Set_NumColors(0);
    QImage Before(260, 40, QImage::Format_RGB32);
    Before.fill(cMark);
    EXPECT_EQ(Draw({0, 0, 200, 24}, true, &Map, "Empty").Image, Before);
}

} // namespace
