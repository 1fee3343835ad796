/*
 * Checks colour maps that turn a value within a range into a colour: the built-in maps, maps
 * parsed from channel texts, evenly spread palettes and the block they are stored in. Each channel
 * is a list of breakpoints held as complex numbers, with the position in x and the intensity in y;
 * a lookup brings the value to a position in 0 .. 1 and interpolates each channel there. Helpers
 * turn lookups, breakpoint lists and parse failures into values that compare and print well. The
 * stream test builds its bytes by hand, so the layout itself is held in place.
 */
#include "MVLib/graph/XG_ContourColors.h"

#include "MVLib/K_Streamer.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using streambytes::Hex;
using streambytes::Reader;
using streambytes::TBytes;
using streambytes::Written;

namespace {

struct Bytes3
{
    int32_t r, g, b;
    bool operator==(const Bytes3 &) const = default;
};

void PrintTo(const Bytes3 &c, std::ostream *os)
{
    *os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Looks the colour up through both overloads, so each caller also checks that the packed colour
// agrees with the three separate channels.
Bytes3 At(const TContourColor &Map, TMinMaxRec Range, double x)
{
    Bytes3 c{};
    Map.Get_Color(Range, x, c.r, c.g, c.b);
    EXPECT_EQ(Map.Get_Color(Range, x), Color_FromRGB(c.r, c.g, c.b));
    return c;
}

std::vector<Complex> Points(const TObjList &aList)
{
    std::vector<Complex> P;
    // The static_cast is unchecked and holds only as long as the channel lists contain nothing but
    // TComplex objects.
    for (int32_t i = 0; i < aList.Count(); ++i)
        P.push_back(static_cast<const TComplex *>(aList.Get(i))->z);
    return P;
}

// A normal return gives a fixed text that the parse cases compare with. Exceptions that are not an
// EMVException pass through and fail the calling test.
QString MessageOf(const std::function<void()> &aFn)
{
    try {
        aFn();
    } catch (const EMVException &e) {
        return e.message();
    }
    return "no exception";
}

TEST(ContourColorMaps, BuiltInMapsGiveTheirColours)
{
    const auto Gray = TContourColor::Create_BuildIn(3);
    EXPECT_EQ(Gray->MapName(), "Gray (build-in)");
    EXPECT_TRUE(Gray->IsInternal());
    // Listed downwards in the text, sorted upwards.
    EXPECT_EQ(Points(Gray->Rs()), (std::vector<Complex>{{0, 0}, {1, 1}}));
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up. The three equal channels sit in the bytes
    // weighted 1, 256 and 65536.
    EXPECT_EQ(Gray->Get_Color({0, 1}, 0.5), TColor(127 + 256 * 127 + 65536 * 127));

    const auto Rainbow = TContourColor::Create_Rainbow();
    EXPECT_FALSE(Rainbow->IsInternal());
    EXPECT_EQ(At(*Rainbow, {0, 1}, 0), (Bytes3{0, 0, 143}));
    EXPECT_EQ(At(*Rainbow, {0, 1}, 1), (Bytes3{143, 0, 0}));
    // Between breakpoints: red rises from 0 at 0.3651 to 1 at 0.619.
    EXPECT_EQ(At(*Rainbow, {0, 1}, 0.5).r,
              int32_t(std::floor((0.5 - 0.3651) / (0.619 - 0.3651) * 255)));

    // The position in this list is the index given to Create_BuildIn; 4, one past the end, must
    // throw.
    const char *Names[] = {"Rainbow (build-in)", "Nordpol (build-in)", "Quarla (build-in)",
                           "Gray (build-in)"};
    for (int i = 0; i < 4; ++i) {
        const auto Map = TContourColor::Create_BuildIn(i);
        EXPECT_EQ(Map->MapName(), Names[i]);
        EXPECT_EQ(Map->NumColors(), 10);
    }
    EXPECT_THROW(TContourColor::Create_BuildIn(4), ERangeError);
}

TEST(ContourColorMaps, ValuesBeyondTheEndsHoldTheEndValue)
{
    // Red stops at 0.8 and green has a single breakpoint, so lookups fall outside both lists. Red
    // stays at 255 above 0.8 and is 0.4 / 0.8 = 0.5, thus 127, in between; green is 127 at both
    // ends.
    const TContourColor Map("Short", "0 0, 0.8 1", "0.2 0.5", "0 0 1 1");
    for (double x : {0.81, 0.9, 1.0, 7.0})
        EXPECT_EQ(At(Map, {0, 1}, x).r, 255) << x;
    EXPECT_EQ(At(Map, {0, 1}, 0.4).r, 127);
    EXPECT_EQ(At(Map, {0, 1}, 0).g, 127);
    EXPECT_EQ(At(Map, {0, 1}, 1).g, 127);
}

struct RangeCase
{
    TMinMaxRec range;
    double x;
    double t; // where the colour is taken
};

TEST(ContourColorMaps, ValuesMapIntoTheRangeWhicheverWayItRuns)
{
    const auto Gray = TContourColor::Create_BuildIn(3);
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Inf = std::numeric_limits<double>::infinity();
    // A reversed range reads like the ordered one: 2 in {4, -4} lies at (2 + 4) / 8 = 0.75. Values
    // outside and infinities take the nearer end, while NaN and a range with no width, or one as
    // narrow as 1e-101, give position 0.
    const RangeCase cases[] = {
        {{0, 10}, 2.5, 0.25}, {{10, 0}, 2.5, 0.25}, {{-4, 4}, 0, 0.5}, {{4, -4}, 2, 0.75},
        {{0, 10}, -5, 0},     {{0, 10}, 50, 1},     {{5, 5}, 5, 0},    {{5, 5}, 9, 0},
        {{-3, -3}, -3, 0},    {{0, 10}, NaN, 0},    {{0, 10}, Inf, 1}, {{0, 10}, -Inf, 0},
        {{0, 1e-101}, 1, 0},
    };
    for (const RangeCase &c : cases) {
        const int32_t v = int32_t(std::floor(c.t * 255));
        EXPECT_EQ(At(*Gray, c.range, c.x), (Bytes3{v, v, v}))
            << c.range.min << ".." << c.range.max << " at " << c.x;
    }
}

TEST(ContourColorMaps, PalettesSpreadEvenly)
{
    // Constructing from another map drops its internal flag, while Clone, at the end of this test,
    // keeps it.
    TContourColor Gray(TContourColor::Create_BuildIn(3).get());
    EXPECT_FALSE(Gray.IsInternal());
    EXPECT_EQ(Gray.NumColors(), 10);
    EXPECT_EQ(Gray.Colors().front(), clBlack);
    EXPECT_EQ(Gray.Colors().back(), clWhite);
    // Ten colours sit at the positions 0/9 to 9/9, so entry 3 must equal a lookup of 3 in the
    // range 0 .. 9.
    EXPECT_EQ(Gray.Colors()[3], Gray.Get_Color({0, 9}, 3));

    // A negative count spreads that many colours as its absolute value says: -3 takes the
    // positions 0, 0.5 and 1. A count of 1 takes the start of the map alone, with no step to
    // divide by.
    Gray.Set_NumColors(-3);
    EXPECT_EQ(Gray.Colors(), (TColorVector{clBlack, Color_FromRGB(127, 127, 127), clWhite}));
    Gray.Set_NumColors(1);
    EXPECT_EQ(Gray.Colors(), TColorVector{clBlack});
    Gray.Set_NumColors(0);
    EXPECT_TRUE(Gray.Colors().empty());
    Gray.Set_NumColors(-10);
    EXPECT_EQ(Gray.Colors().size(), 10u);

    TContourColor Empty;
    EXPECT_EQ(Empty.NumColors(), 0);
    EXPECT_EQ(Empty.Get_Color({0, 1}, 0.5), clBlack);
    TContourColor FromNothing(nullptr);
    EXPECT_TRUE(FromNothing.IsEmpty());

    const auto BuiltIn = TContourColor::Create_BuildIn(1);
    EXPECT_TRUE(BuiltIn->Clone()->IsInternal());
    EXPECT_EQ(Points(BuiltIn->Clone()->Bs()), Points(BuiltIn->Bs()));
}

struct ParseCase
{
    const char *r, *g, *b;
    const char *message; // empty: parses
};

TEST(ContourColorMaps, ChannelTextsAndTheirErrors)
{
    // Spaces, commas, semicolons, bars and the x= and y= labels all separate numbers. An odd count
    // of numbers is a pair error, an empty text is reported as a clash at abscissa 0, and 1e999,
    // too large for a double, counts as a formatting error.
    const ParseCase cases[] = {
        {"0 0.1; 1 0.9", "0,0,1,1", "x=0 y=.5 | x=1 y=+.25", ""},
        {"0 1e-1 1 2E-1", "-1 0 1 1", "0 0 1 1", ""},
        {"0 0 1", "0 0 1 1", "0 0 1 1", "Contour color map: Paires of values expected in M"},
        {"0 0 1 1", "0 0 1 1", "0.3 0 0.3 1",
         "Contour color map: Non-unique abscissa values (0.3) in M"},
        {"0 0 1 1", "", "0 0 1 1", "Contour color map: Non-unique abscissa values (0) in M"},
        {"0 0 1 1", "0 0 1.2.3 1", "0 0 1 1",
         "Contour color map: Formatting error of numerical value in M"},
        {"0 0 1e999 1", "0 0 1 1", "0 0 1 1",
         "Contour color map: Formatting error of numerical value in M"},
        // A clash found while sorting replaces an earlier report.
        {"0.5 0 0.5", "0 0 1 1", "0 0 1 1", "Contour color map: Paires of values expected in M"},
        {"0.5 0 0.5 1 1", "0 0 1 1", "0 0 1 1",
         "Contour color map: Paires of values expected in M"},
    };
    for (const ParseCase &c : cases) {
        const QString m = MessageOf([&] { TContourColor("M", c.r, c.g, c.b); });
        EXPECT_EQ(m, *c.message ? QString(c.message) : QString("no exception"))
            << c.r << "|" << c.g << "|" << c.b;
    }
    const TContourColor Map("M", "0 0.1; 1 0.9", "1,1,0,0", "x=0 y=.5 | x=1 y=+.25");
    EXPECT_EQ(Points(Map.Rs()), (std::vector<Complex>{{0, 0.1}, {1, 0.9}}));
    // The green text lists position 1 before 0, so this order shows that the breakpoints were
    // sorted.
    EXPECT_EQ(Points(Map.Gs()), (std::vector<Complex>{{0, 0}, {1, 1}}));
    EXPECT_EQ(Points(Map.Bs()), (std::vector<Complex>{{0, 0.5}, {1, 0.25}}));
    EXPECT_EQ(Prg_NumberFormat.DecimalSeparator, QChar('.'));
}

TEST(ContourColorMaps, StreamBlock)
{
    const TContourColor Map("Two", "0 0, 1 1", "0.5 0.25", "0 1, 0.5 0, 1 1");
    TBytes P;
    // Layout of block version 2: the name, one byte, then for red, green and blue in turn a point
    // count followed by that many pairs of doubles.
    P.Str("Two").U8(0);
    P.I32(2).F64(0).F64(0).F64(1).F64(1);
    P.I32(1).F64(0.5).F64(0.25);
    P.I32(3).F64(0).F64(1).F64(0.5).F64(0).F64(1).F64(1);
    const QByteArray Golden = TBytes::Block(2, P.B);
    EXPECT_EQ(Hex(Written([&](TKStreamer &S) { Map.StreamWriter(S); })), Hex(Golden));

    TContourColor Back;
    Back.StreamReader(*Reader(Golden));
    EXPECT_EQ(Back.MapName(), "Two");
    EXPECT_EQ(Points(Back.Bs()), Points(Map.Bs()));
    // The palette is not among the bytes, so equal colours show that reading builds it again from
    // the breakpoints.
    EXPECT_EQ(Back.Colors(), Map.Colors());

    // The first blocks stored no name.
    TBytes V1;
    // One red breakpoint and none for green and blue. Reading must empty the channels that Old had
    // before, and an empty channel counts as 0, which makes palette entry 5 pure red.
    V1.U8(0).I32(1).F64(0).F64(1).I32(0).I32(0);
    TContourColor Old("Old", "0 0 1 1", "0 0 1 1", "0 0 1 1");
    Old.StreamReader(*Reader(TBytes::Block(1, V1.B)));
    EXPECT_EQ(Points(Old.Rs()), (std::vector<Complex>{{0, 1}}));
    EXPECT_TRUE(Old.Gs().Count() == 0 && Old.Bs().Count() == 0);
    EXPECT_EQ(Old.NumColors(), 10);
    EXPECT_EQ(Old.Colors()[5], Color_FromRGB(255, 0, 0));

    // Counts that the single pair of doubles cannot back. The largest int32 times 16 bytes no
    // longer fits 32 bits, so a size worked out in int32 could pass for a small one.
    for (int32_t Count : {-1, 1000000, 0x7FFFFFFF}) {
        TBytes Bad;
        Bad.Str("B").U8(0).I32(Count).F64(0).F64(0);
        TContourColor M;
        EXPECT_THROW(M.StreamReader(*Reader(TBytes::Block(2, Bad.B))), EBrokenStream) << Count;
    }
}

} // namespace
