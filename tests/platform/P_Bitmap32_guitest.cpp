#include "platform/P_Bitmap32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr TColor32 cBlack = 0xFF000000u;
constexpr TColor32 cRed = 0xFFFF0000u;
constexpr TColor32 cBlue = 0xFF0000FFu;

TEST(Bitmap32, AxisLineLeavesOutItsEndPixelUnlessAsked)
{
    TBitmap32 bmp(10, 3, cBlack);
    bmp.LineFS(1, 1, 5, 1, cRed, false);
    for (int x = 1; x <= 4; ++x)
        EXPECT_EQ(bmp.Pixel(x, 1), cRed) << x;
    EXPECT_EQ(bmp.Pixel(5, 1), cBlack);
    EXPECT_EQ(bmp.Pixel(1, 0), cBlack); // a line on pixel centres touches one row
    bmp.LineFS(1, 1, 5, 1, cRed, true);
    EXPECT_EQ(bmp.Pixel(5, 1), cRed);
}

TEST(Bitmap32, BlendedChannelsRoundHalvesToEven)
{
    // Half the ink on black: 3 / 2 = 1.5 gives 2, 1 / 2 = 0.5 gives 0 and
    // 5 / 2 = 2.5 gives 2; 4.5 and 253.5 (ink 9 and 507 / 2) give 4 and 254.
    TBitmap32 bmp(3, 3, cBlack);
    bmp.LineFS(1, 0.5, 1, 0.5, qRgba(3, 1, 5, 255), true);
    EXPECT_EQ(bmp.Pixel(1, 0), qRgba(2, 0, 2, 255));
    EXPECT_EQ(bmp.Pixel(1, 1), qRgba(2, 0, 2, 255));
    TBitmap32 white(3, 3, qRgba(0, 0, 252, 255));
    white.LineFS(1, 1.5, 1, 1.5, qRgba(9, 0, 255, 255), true);
    EXPECT_EQ(white.Pixel(1, 1), qRgba(4, 0, 254, 255));
}

// A pixel a line covers fully takes an opaque colour as it is, whatever lay
// below, and mixes a translucent one by its alpha.
TEST(Bitmap32, FullInkTakesAnOpaqueColourAndMixesATranslucentOne)
{
    QImage I(4, 1, QImage::Format_ARGB32_Premultiplied);
    I.fill(0x00000000u);
    const TImageRows rows{I.bits(), I.bytesPerLine(), 4, 1, 0, 1};
    LineFS_RowsPix(rows, 0, 0, 1, 0, 0xFF123456u);
    LineFS_RowsPix(rows, 2, 0, 3, 0, qRgba(200, 100, 51, 51));
    EXPECT_EQ(I.pixel(0, 0), 0xFF123456u);
    EXPECT_EQ(I.pixel(1, 0), 0xFF123456u);
    // A fifth of the ink over transparent black: 40, 20, 10.2 and alpha 51.
    EXPECT_EQ(QRgb(reinterpret_cast<const QRgb *>(I.constScanLine(0))[2]), qRgba(40, 20, 10, 51));
}

TEST(Bitmap32, LineBetweenPixelRowsSharesItsInk)
{
    TBitmap32 bmp(6, 4, cBlack);
    bmp.LineFS(0, 1.5, 4, 1.5, 0xFFFFFFFFu, false);
    const QRgb upper = bmp.Pixel(2, 1);
    const QRgb lower = bmp.Pixel(2, 2);
    EXPECT_NEAR(qRed(upper), 128, 1);
    EXPECT_NEAR(qRed(lower), 128, 1);
}

TEST(Bitmap32, StippleRunsOnAcrossSegments)
{
    TBitmap32 bmp(12, 1, cBlack);
    bmp.Set_StipplePattern({cRed, cRed, cBlue});
    bmp.LineFSP(0, 0, 4, 0, false); // pixels 0..3: R R B R
    bmp.LineFSP(4, 0, 8, 0, false); // pixels 4..7: R B R R
    const TColor32 expected[] = {cRed, cRed, cBlue, cRed, cRed, cBlue, cRed, cRed};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bmp.Pixel(x, 0), expected[x]) << x;
}

TEST(Bitmap32, FarAndInvalidCoordinatesAreClippedWithoutHarm)
{
    TBitmap32 bmp(8, 8, cBlack);
    bmp.LineFS(-1e12, 3, 1e12, 3, cRed, true);
    EXPECT_EQ(bmp.Pixel(0, 3), cRed);
    EXPECT_EQ(bmp.Pixel(7, 3), cRed);
    // So far off that a double no longer counts single pixels there.
    bmp.LineFS(-1e17, 5, 1e17, 5, cRed, false);
    bmp.LineFS(1e17, 6, -1e17, 6, cRed, false);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(bmp.Pixel(x, 5), cRed) << x;
        EXPECT_EQ(bmp.Pixel(x, 6), cRed) << x;
    }
    bmp.LineFS(0, 0, std::numeric_limits<double>::quiet_NaN(), 5, cBlue, true);
    bmp.LineFS(0, 0, std::numeric_limits<double>::infinity(), 5, cBlue, true);
    EXPECT_EQ(bmp.Pixel(0, 0), cBlack);
}

TEST(Bitmap32, LinesIntoOtherImagesMatchTheBitmapsOwn)
{
    TBitmap32 bmp(12, 8, cBlack);
    bmp.LineFS(1, 1.5, 10, 6.25, cBlue, true);
    QImage premultiplied(12, 8, QImage::Format_ARGB32_Premultiplied);
    premultiplied.fill(cBlack);
    LineFS_Image(premultiplied, 1, 1.5, 10, 6.25, cBlue, true);
    EXPECT_EQ(premultiplied.convertToFormat(QImage::Format_ARGB32), bmp.Image());
    // Only 32-bit images are drawn into.
    QImage grey(12, 8, QImage::Format_Grayscale8);
    grey.fill(0);
    LineFS_Image(grey, 1, 1, 10, 1, cBlue, true);
    EXPECT_EQ(grey.pixelColor(5, 1).value(), 0);
}

// Lines drawn band by band of rows, each band on its own, give the picture
// of the whole lines: between whole pixels also through the shorter way.
TEST(Bitmap32, LinesDrawnInBandsOfRowsGiveTheWholeLines)
{
    struct TLine
    {
        int X1, Y1, X2, Y2;
        TColor32 Color;
    };
    const std::vector<TLine> lines{
        {1, 1, 17, 6, cBlue},         {17, 12, 2, 3, 0xC0FF8000u}, {4, 0, 7, 13, cRed},
        {9, 13, 9, 0, 0x80FFFFFFu},   {3, 8, 3, 8, cRed},          {-5, -3, 30, 20, cBlue},
        {12, 11, 0, 11, 0xFF00FF00u}, {18, 0, 0, 13, 0x4000FF00u}, {-40, 7, 6, 4, cRed},
        {5, 2, 6, 3, 0xFF123456u},    {2, 12, 8, 1, 0xFF654321u},  {20, 20, 25, -9, cBlue},
    };
    QImage whole(18, 13, QImage::Format_ARGB32_Premultiplied);
    whole.fill(cBlack);
    for (const TLine &L : lines)
        LineFS_Image(whole, L.X1, L.Y1, L.X2, L.Y2, L.Color, true);
    for (const int band : {1, 3, 5, 13}) {
        QImage general = QImage(18, 13, QImage::Format_ARGB32_Premultiplied);
        general.fill(cBlack);
        QImage pixels = general.copy();
        for (int top = 0; top < 13; top += band) {
            const TImageRows g{general.bits(), general.bytesPerLine(), 18, 13, top, top + band};
            const TImageRows p{pixels.bits(), pixels.bytesPerLine(), 18, 13, top, top + band};
            for (const TLine &L : lines) {
                LineFS_Rows(g, L.X1, L.Y1, L.X2, L.Y2, L.Color, true);
                LineFS_RowsPix(p, L.X1, L.Y1, L.X2, L.Y2, L.Color);
            }
        }
        EXPECT_EQ(general, whole) << band;
        EXPECT_EQ(pixels, whole) << band;
    }
}

// A random line between whole pixels and a band to draw it into, for a
// picture of W x H: short and long lines, of one pixel, partly or wholly off
// the picture or far off, opaque and translucent, into bands anywhere, empty
// ones and ones the line only touches at an edge among them.
struct TRandomPixLine
{
    int X1, Y1, X2, Y2;
    TColor32 Color;
    int RowFrom, RowTo;
};

TRandomPixLine Random_PixLine(std::mt19937 &random, int W, int H)
{
    const auto uniform = [&](int From, int To) {
        return std::uniform_int_distribution<int>(From, To)(random);
    };
    int X1 = uniform(-3, W + 2), Y1 = uniform(-3, H + 2);
    int X2 = X1 + uniform(-3, 3), Y2 = Y1 + uniform(-3, 3);
    switch (uniform(0, 10)) {
    case 0: // long
        X2 = uniform(-2 * W, 3 * W);
        Y2 = uniform(-2 * H, 3 * H);
        break;
    case 1: // long, on the picture
        X1 = uniform(0, W - 1);
        Y1 = uniform(0, H - 1);
        X2 = uniform(0, W - 1);
        Y2 = uniform(0, H - 1);
        break;
    case 2: // one pixel
        X2 = X1;
        Y2 = Y1;
        break;
    case 3: { // far off, beyond the counts of the shorter way
        const int far[] = {INT_MIN, -(1 << 24) - 1, (1 << 24) + 1, INT_MAX};
        (uniform(0, 1) ? X2 : Y2) = far[uniform(0, 3)];
        break;
    }
    case 4: { // short and far off, where a step from an end leaves int
        const int far[] = {INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX};
        int &a1 = uniform(0, 1) ? X1 : Y1;
        int &a2 = &a1 == &X1 ? X2 : Y2;
        a1 = far[uniform(0, 3)];
        a2 = int(std::clamp<int64_t>(int64_t(a1) + uniform(-2, 2), INT_MIN, INT_MAX));
        break;
    }
    default:
        break;
    }
    const int alpha = uniform(0, 3) == 0 ? uniform(0, 255) : 255;
    const TColor32 color = (TColor32(alpha) << 24) | (TColor32(random()) & 0xFFFFFFu);
    // Bands around the line's ends as often as anywhere, and the whole
    // picture.
    const int end = std::clamp(uniform(0, 1) ? Y1 : Y2, -4, H + 4);
    int rowFrom = uniform(-2, 0), rowTo = H + uniform(0, 2);
    switch (uniform(0, 3)) {
    case 0:
        rowFrom = uniform(-2, H + 2);
        rowTo = rowFrom + uniform(-1, 6);
        break;
    case 1:
        rowFrom = end + uniform(-2, 2);
        rowTo = rowFrom + uniform(-1, 6);
        break;
    case 2:
        rowTo = end + uniform(-1, 3);
        rowFrom = rowTo - uniform(-1, 6);
        break;
    default:
        break;
    }
    return {X1, Y1, X2, Y2, color, rowFrom, rowTo};
}

// A picture of random pixels, W + Beyond wide: the lines are drawn into its
// left W columns, and rows longer than the lines' picture keep their columns
// beyond it.
QImage Random_Picture(std::mt19937 &random, int W, int Beyond, int H)
{
    QImage image(W + Beyond, H, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W + Beyond; ++x)
            reinterpret_cast<QRgb *>(image.scanLine(y))[x] = QRgb(random());
    return image;
}

// Random pictures of random sizes, with columns beyond their width that no
// line may touch: aDraw(random, W, H, general, other) draws into both
// copies of each, the general line into the first.
template <class TDraw>
void For_RandomPictures(uint32_t aSeed, TDraw aDraw)
{
    std::mt19937 random(aSeed);
    for (int picture = 0; picture < 100; ++picture) {
        const auto uniform = [&](int From, int To) {
            return std::uniform_int_distribution<int>(From, To)(random);
        };
        const int W = uniform(1, 24), H = uniform(1, 20), beyond = uniform(0, 2);
        QImage general = Random_Picture(random, W, beyond, H);
        const QImage before = general.copy();
        QImage other = general.copy();
        aDraw(random, W, H, general, other);
        EXPECT_EQ(other.copy(W, 0, beyond, H), before.copy(W, 0, beyond, H));
    }
}

// Random lines between whole pixels, drawn one after another into one picture
// through both ways, give the same pixels after every line.
TEST(Bitmap32, LinesBetweenWholePixelsMatchTheGeneralLine)
{
    For_RandomPictures(20261216, [](std::mt19937 &random, int W, int H, QImage &general,
                                    QImage &pixels) {
        for (int line = 0; line < 400; ++line) {
            const TRandomPixLine L = Random_PixLine(random, W, H);
            const TImageRows g{general.bits(), general.bytesPerLine(), W, H, L.RowFrom, L.RowTo};
            const TImageRows p{pixels.bits(), pixels.bytesPerLine(), W, H, L.RowFrom, L.RowTo};
            LineFS_Rows(g, L.X1, L.Y1, L.X2, L.Y2, L.Color, true);
            LineFS_RowsPix(p, L.X1, L.Y1, L.X2, L.Y2, L.Color);
            ASSERT_EQ(pixels, general)
                << "(" << L.X1 << ", " << L.Y1 << ") to (" << L.X2 << ", " << L.Y2 << ") in "
                << std::hex << L.Color << std::dec << ", rows " << L.RowFrom << " to " << L.RowTo
                << " of " << W << " x " << H;
        }
    });
}

// Runs of random lines in one colour and band, drawn at once, give the
// pixels of the general line drawing them one by one; the lines of a run
// cross and share pixels, so that each blends what the ones before it left.
TEST(Bitmap32, ManyLinesAtOnceMatchTheGeneralLine)
{
    For_RandomPictures(20261217, [](std::mt19937 &random, int W, int H, QImage &general,
                                    QImage &many) {
        const auto uniform = [&](int From, int To) {
            return std::uniform_int_distribution<int>(From, To)(random);
        };
        for (int run = 0; run < 60; ++run) {
            // The colour and band of the first line are the run's.
            const TRandomPixLine first = Random_PixLine(random, W, H);
            std::vector<TPixEnds> lines{{first.X1, first.Y1, first.X2, first.Y2}};
            for (int n = uniform(0, 15); n > 0; --n) {
                const TRandomPixLine L = Random_PixLine(random, W, H);
                lines.push_back({L.X1, L.Y1, L.X2, L.Y2});
            }
            const TImageRows g{general.bits(), general.bytesPerLine(), W, H, first.RowFrom,
                               first.RowTo};
            const TImageRows m{many.bits(), many.bytesPerLine(), W, H, first.RowFrom, first.RowTo};
            for (const TPixEnds &L : lines)
                LineFS_Rows(g, L.X1, L.Y1, L.X2, L.Y2, first.Color, true);
            LineFS_RowsPix_Many(m, lines.data(), lines.size(), first.Color,
                                [](const TPixEnds &L) { return L; });
            if (many != general) {
                std::ostringstream text;
                for (const TPixEnds &L : lines)
                    text << " (" << L.X1 << ", " << L.Y1 << ") to (" << L.X2 << ", " << L.Y2 << ")";
                FAIL() << "in " << std::hex << first.Color << std::dec << ", rows " << first.RowFrom
                       << " to " << first.RowTo << " of " << W << " x " << H << ":" << text.str();
            }
        }
    });
}

// The middle of a knight's move takes half the ink of an opaque colour on
// two pixels: every pair of channel values, below and in the colour, and
// every alpha below, blends as the general line blends it, one line at a
// time and many at once, whichever way the line runs.
TEST(Bitmap32, HalfInkOfEveryChannelPairMatchesTheGeneralLine)
{
    const TPixEnds knights[] = {{0, 0, 2, 1}, {2, 1, 0, 0}, {0, 1, 2, 0},
                                {0, 0, 1, 2}, {1, 2, 0, 0}, {1, 0, 0, 2}};
    for (const TPixEnds &K : knights) {
        QImage general(3, 3, QImage::Format_ARGB32_Premultiplied);
        QImage one = general.copy(), many = general.copy();
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d) {
                // Each channel meets every pair (s, d) once.
                const TColor32 color = qRgba(s, s ^ 0xAA, 255 - s, 255);
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 3; ++x) {
                        const int e = (d + 37 * (3 * y + x)) & 255;
                        const QRgb below = qRgba(e, e ^ 0x55, 255 - e, (e * 7) & 255);
                        general.setPixel(x, y, below);
                        one.setPixel(x, y, below);
                        many.setPixel(x, y, below);
                    }
                const auto rows = [](QImage &I) {
                    return TImageRows{I.bits(), I.bytesPerLine(), 3, 3, 0, 3};
                };
                LineFS_Rows(rows(general), K.X1, K.Y1, K.X2, K.Y2, color, true);
                LineFS_RowsPix(rows(one), K.X1, K.Y1, K.X2, K.Y2, color);
                LineFS_RowsPix_Many(rows(many), &K, 1, color, [](const TPixEnds &L) { return L; });
                ASSERT_EQ(one, general) << s << " on " << d;
                ASSERT_EQ(many, general) << s << " on " << d;
            }
    }
}

} // namespace
