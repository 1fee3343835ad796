#include "MVLib/graphviews/XG_Contour_Utils.h"
#include "support/NaN.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <limits>
#include <ostream>
#include <vector>

// Points read as (X, Y) in failure messages.
inline void PrintTo(const TPoint &p, std::ostream *os)
{
    *os << "(" << p.X << ", " << p.Y << ")";
}

namespace {


// A grid of nodes with the given pixel columns and rows; x counts columns
// from 0 in steps of 1 and y rows from 100 in steps of 100.
TContourMapRec Make_Map(const std::vector<int32_t> &Xp, const std::vector<int32_t> &Yp,
                        const std::vector<std::vector<double>> &z)
{
    TContourMapRec M;
    M.Rows = M.RowsMem = int32_t(Yp.size());
    M.Cols = int32_t(Xp.size());
    M.Xp = Xp;
    M.Yp = Yp;
    for (std::size_t i = 0; i < Xp.size(); ++i)
        M.x.push_back(double(i));
    for (std::size_t j = 0; j < Yp.size(); ++j)
        M.y.push_back(100.0 * double(j + 1));
    M.z = z;
    return M;
}

// One cell from its corner values c0 (i, j), c1 (i+1, j), c2 (i+1, j+1),
// c3 (i, j+1), at pixel columns 0 and W and rows 20 (row j) and 0 (row j+1).
TContourMapRec Make_Cell(double c0, double c1, double c2, double c3, int32_t W = 10)
{
    return Make_Map({0, W}, {20, 0}, {{c0, c1}, {c3, c2}});
}

std::vector<TPoint> Iso_Points(const TContourOutlineVertices &V)
{
    return std::vector<TPoint>(V.PixPos.begin(), V.PixPos.begin() + std::max(V.m, 0));
}

struct TCellCase
{
    const char *Name;
    std::array<double, 4> Corners;
    double Level;
    int32_t Width;
    int32_t Result;
    std::vector<TPoint> Polygon;
    std::vector<TPoint> Iso;
};

std::ostream &operator<<(std::ostream &os, const TCellCase &c)
{
    return os << c.Name;
}

class ContourCell : public testing::TestWithParam<TCellCase>
{};

TEST_P(ContourCell, GivesThePolygonAtOrAboveTheLevelAndItsIsoLine)
{
    const TCellCase &c = GetParam();
    const TContourMapRec M =
        Make_Cell(c.Corners[0], c.Corners[1], c.Corners[2], c.Corners[3], c.Width);
    TRect R{-1, -1, -1, -1};
    TContourOutlineVertices V;
    TContourCellPolygon P;
    P.fill({99, 99});
    ASSERT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, c.Level), c.Result);
    EXPECT_EQ(R, (TRect{-1, -1, -1, -1})); // only a whole cell sets the rectangle
    EXPECT_EQ(std::vector<TPoint>(P.begin(), P.begin() + c.Result), c.Polygon);
    for (int32_t k = c.Result; k < 8; ++k)
        EXPECT_EQ(P[std::size_t(k)], (TPoint{0, 0})) << k; // the rest is cleared
    EXPECT_EQ(Iso_Points(V), c.Iso);
    // The painter's form gives the same pixels.
    TContourCellPixels pix;
    TContourCellPolygon Q;
    ASSERT_EQ(Calc_ContourCellPix(c.Corners, {0, c.Width}, {20, 0}, c.Level, pix, Q), c.Result);
    EXPECT_EQ(std::vector<TPoint>(Q.begin(), Q.begin() + c.Result), c.Polygon);
    EXPECT_EQ(std::vector<TPoint>(pix.PixPos.begin(), pix.PixPos.begin() + pix.m), c.Iso);
}

// Pixels: c0 (0, 20), c1 (W, 20), c2 (W, 0), c3 (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Cells, ContourCell,
    testing::Values(
        // e1 and e4 interpolate from c0: t = 0.8 puts the crossings near c1 and c3.
        TCellCase{"OneCornerAbove",
                  {10, 0, 0, 0},
                  2,
                  10,
                  3,
                  {{0, 20}, {8, 20}, {0, 4}},
                  {{8, 20}, {0, 4}}},
        // e2 interpolates from c1, e3 from c3: t = 0.2 lies near those corners.
        TCellCase{"EdgesTwoAndThree",
                  {0, 0, 10, 0},
                  2,
                  10,
                  3,
                  {{10, 16}, {10, 0}, {2, 0}},
                  {{10, 16}, {2, 0}}},
        TCellCase{"EdgeOneFromBelow",
                  {0, 10, 0, 0},
                  2,
                  10,
                  3,
                  {{2, 20}, {10, 20}, {10, 4}},
                  {{2, 20}, {10, 4}}},
        TCellCase{"HalfSpan",
                  {10, 10, 0, 0},
                  5,
                  10,
                  4,
                  {{0, 20}, {10, 20}, {10, 10}, {0, 10}},
                  {{10, 10}, {0, 10}}},
        // 2.5 and 1.5 pixels round to the even neighbour.
        TCellCase{"HalfPixelDown",
                  {10, 0, 0, 0},
                  5,
                  5,
                  3,
                  {{0, 20}, {2, 20}, {0, 10}},
                  {{2, 20}, {0, 10}}},
        TCellCase{
            "HalfPixelUp", {10, 0, 0, 0}, 5, 3, 3, {{0, 20}, {2, 20}, {0, 10}}, {{2, 20}, {0, 10}}},
        // A corner at the level counts as reaching it; its edges have no crossing.
        TCellCase{"CornerAtLevelAlone", {5, 0, 0, 0}, 5, 10, 1, {{0, 20}}, {}},
        // A lone crossing is closed by the table's corner when that one lies at
        // the level (three vertices) ...
        TCellCase{"LoneCrossingThreeVertices",
                  {10, 0, 0, 5},
                  5,
                  10,
                  3,
                  {{0, 20}, {5, 20}, {0, 0}},
                  {{5, 20}, {0, 0}}},
        // ... and by the corner at the level beside a lower corner when the
        // table would pick one above it (four vertices).
        TCellCase{"LoneCrossingFourVertices",
                  {10, 10, 0, 5},
                  5,
                  10,
                  4,
                  {{0, 20}, {10, 20}, {10, 10}, {0, 0}},
                  {{10, 10}, {0, 0}}},
        TCellCase{"LoneCrossingOtherSide",
                  {5, 0, 10, 10},
                  5,
                  10,
                  4,
                  {{0, 20}, {10, 10}, {10, 0}, {0, 0}},
                  {{10, 10}, {0, 20}}},
        // Without a corner at the level (a missing value breaks the ring of
        // crossings) the table's corner stays.
        TCellCase{"LoneCrossingMissingValue",
                  {10, 0, kNaN, 10},
                  5,
                  10,
                  3,
                  {{0, 20}, {5, 20}, {0, 0}},
                  {{5, 20}, {0, 0}}},
        // Two corners at the level and one below: the line joins vertices 0 and 2.
        TCellCase{"TwoCornersAtLevel",
                  {5, 10, 5, 0},
                  5,
                  10,
                  3,
                  {{0, 20}, {10, 20}, {10, 0}},
                  {{0, 20}, {10, 0}}},
        // A saddle has two crossing pairs.
        TCellCase{"Saddle",
                  {10, 0, 10, 0},
                  5,
                  10,
                  6,
                  {{0, 20}, {5, 20}, {10, 10}, {10, 0}, {5, 0}, {0, 10}},
                  {{5, 20}, {10, 10}, {5, 0}, {0, 10}}},
        TCellCase{"MissingCornersCountAsBelow",
                  {kNaN, 10, 10, 10},
                  5,
                  10,
                  3,
                  {{10, 20}, {10, 0}, {0, 0}},
                  {{10, 20}, {0, 0}}}),
    [](const testing::TestParamInfo<TCellCase> &info) { return std::string(info.param.Name); });

TEST(ContourCell, AWholeCellGivesItsExclusiveRectangleAndNothingElse)
{
    for (const double level : {5.0, -1e300}) {
        const TContourMapRec M = Make_Cell(5, 6, 7, 5);
        TRect R;
        TContourOutlineVertices V;
        V.m = 77;
        TContourCellPolygon P;
        P.fill({3, 3});
        ASSERT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, level), -1);
        EXPECT_EQ(R, (TRect{0, 0, 11, 21}));
        EXPECT_EQ(V.m, 77);
        EXPECT_EQ(P[0], (TPoint{3, 3}));
    }
}

TEST(ContourCell, ACellBelowTheLevelWritesNothing)
{
    for (const auto &c : std::vector<std::array<double, 4>>{
             {1, 2, 3, 4.999}, {kNaN, kNaN, kNaN, kNaN}, {kNaN, 1, 1, 1}}) {
        const TContourMapRec M = Make_Cell(c[0], c[1], c[2], c[3]);
        TRect R{1, 2, 3, 4};
        TContourOutlineVertices V;
        V.m = 77;
        TContourCellPolygon P;
        P.fill({3, 3});
        EXPECT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, 5), 0);
        EXPECT_EQ(V.m, 77);
        EXPECT_EQ(R, (TRect{1, 2, 3, 4}));
        EXPECT_EQ(P[0], (TPoint{3, 3}));
    }
}

TEST(ContourCell, CrossingsCarryTheirFractionAndDataPoint)
{
    const TContourMapRec M = Make_Cell(10, 0, 0, 0);
    TRect R;
    TContourOutlineVertices V;
    TContourCellPolygon P;
    ASSERT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, 2), 3);
    ASSERT_EQ(V.m, 2);
    EXPECT_DOUBLE_EQ(V.Value[0], 0.8);
    EXPECT_DOUBLE_EQ(V.Absc[0].x, 0.8);
    EXPECT_DOUBLE_EQ(V.Absc[0].y, 100);
    EXPECT_DOUBLE_EQ(V.Value[1], 0.8);
    EXPECT_DOUBLE_EQ(V.Absc[1].x, 0);
    EXPECT_DOUBLE_EQ(V.Absc[1].y, 180);
}

TEST(ContourCell, ACornerTakenAsPointCarriesItsValue)
{
    const TContourMapRec M = Make_Cell(10, 10, 0, 5);
    TRect R;
    TContourOutlineVertices V;
    TContourCellPolygon P;
    ASSERT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, 5), 4);
    EXPECT_DOUBLE_EQ(V.Value[1], 5);
    EXPECT_DOUBLE_EQ(V.Absc[1].x, 0);
    EXPECT_DOUBLE_EQ(V.Absc[1].y, 200);
}

TEST(ContourCell, ACellOfAWiderGridReadsItsOwnNodes)
{
    // Rows 0..2 at pixels 40, 20, 0; columns at 0, 10, 30.
    const TContourMapRec M =
        Make_Map({0, 10, 30}, {40, 20, 0}, {{0, 0, 0}, {0, 0, 10}, {0, 10, 10}});
    TRect R;
    TContourOutlineVertices V;
    TContourCellPolygon P;
    // Cell (1, 1): c0 = z[1][1] = 0, c1 = z[1][2] = 10, c2 = z[2][2] = 10, c3 = z[2][1] = 10.
    ASSERT_EQ(Calc_ContourCell(M, 1, 1, R, V, P, 5), 5);
    EXPECT_EQ(std::vector<TPoint>(P.begin(), P.begin() + 5),
              (std::vector<TPoint>{{20, 20}, {30, 20}, {30, 0}, {10, 0}, {10, 10}}));
    EXPECT_DOUBLE_EQ(V.Absc[0].x, 1.5);
    EXPECT_DOUBLE_EQ(V.Absc[1].y, 250);
    // Cell (0, 0) lies wholly below; cell (1, 0) has one corner above.
    EXPECT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, 5), 0);
    EXPECT_EQ(Calc_ContourCell(M, 1, 0, R, V, P, 5), 3);
}

TEST(ContourCell, CellsOutsideTheGridGiveNothing)
{
    TContourMapRec M = Make_Map({0, 10, 20}, {20, 0}, {{9, 9, 9}, {9, 9, 9}});
    TRect R;
    TContourOutlineVertices V;
    TContourCellPolygon P;
    for (const auto &[i, j] : std::vector<std::pair<int, int>>{{2, 0}, {0, 1}, {-1, 0}, {0, -1}})
        EXPECT_EQ(Calc_ContourCell(M, i, j, R, V, P, 5), 0) << i << "," << j;
    // Counts that claim more nodes than the buffers hold are not trusted.
    M.Cols = 5;
    EXPECT_EQ(Calc_ContourCell(M, 2, 0, R, V, P, 5), 0);
    M.Rows = 4;
    EXPECT_EQ(Calc_ContourCell(M, 0, 1, R, V, P, 5), 0);
    EXPECT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, 5), -1);
}

TEST(ContourCell, InfiniteValuesPlaceTheirCrossingAtTheFiniteEnd)
{
    const double inf = std::numeric_limits<double>::infinity();
    const TContourMapRec M = Make_Cell(inf, 0, 0, -inf);
    TRect R;
    TContourOutlineVertices V;
    TContourCellPolygon P;
    ASSERT_EQ(Calc_ContourCell(M, 0, 0, R, V, P, 5), 3);
    EXPECT_EQ(Iso_Points(V), (std::vector<TPoint>{{10, 20}, {0, 10}}));
}

// ---------------------------------------------------------------------------
// Segments of a record

TContourOutlineVertices Make_Record(int32_t m)
{
    TContourOutlineVertices V;
    V.m = m;
    V.PixPos = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
    V.Absc = {{{0, 10}, {2, 30}, {4, 50}, {2, 70}}};
    return V;
}

TEST(OutlineSegments, TwoPointsHoldOneSegmentAndFourHoldTwo)
{
    TPoint p0, p1;
    T2Vector a0, a1;
    const TContourOutlineVertices two = Make_Record(2), four = Make_Record(4);
    EXPECT_EQ(Get_OutlineSegmentCount(&two), 1);
    EXPECT_EQ(Get_OutlineSegmentCount(&four), 2);
    ASSERT_TRUE(Get_OutlineSegmentPixAt(&four, 0, p0, p1));
    EXPECT_EQ(p0, (TPoint{1, 2}));
    EXPECT_EQ(p1, (TPoint{3, 4}));
    ASSERT_TRUE(Get_OutlineSegmentAbscAt(&four, 1, a0, a1));
    EXPECT_EQ(a0.x, 4);
    EXPECT_EQ(a1.y, 70);
    EXPECT_FALSE(Get_OutlineSegmentPixAt(&two, 1, p0, p1));
    EXPECT_FALSE(Get_OutlineSegmentPixAt(&four, 2, p0, p1));
    EXPECT_FALSE(Get_OutlineSegmentPixAt(&four, -1, p0, p1));
}

TEST(OutlineSegments, TheOneSegmentReadersGiveTheLastPair)
{
    TPoint p0, p1;
    T2Vector a0, a1;
    const TContourOutlineVertices two = Make_Record(2), four = Make_Record(4);
    ASSERT_TRUE(Get_OutlineSegmentPix(&two, p0, p1));
    EXPECT_EQ(p1, (TPoint{3, 4}));
    ASSERT_TRUE(Get_OutlineSegmentPix(&four, p0, p1));
    EXPECT_EQ(p0, (TPoint{5, 6}));
    EXPECT_EQ(p1, (TPoint{7, 8}));
    ASSERT_TRUE(Get_OutlineSegmentAbsc(&four, a0, a1));
    EXPECT_EQ(a0.y, 50);
    for (const int32_t m : {0, 1, 3, 5, -2}) {
        const TContourOutlineVertices other = Make_Record(m);
        EXPECT_EQ(Get_OutlineSegmentCount(&other), 0) << m;
        EXPECT_FALSE(Get_OutlineSegmentPix(&other, p0, p1)) << m;
        EXPECT_FALSE(Get_OutlineSegmentAbsc(&other, a0, a1)) << m;
    }
    EXPECT_FALSE(Get_OutlineSegmentPix(nullptr, p0, p1));
    EXPECT_EQ(Get_OutlineSegmentCount(nullptr), 0);
}

TEST(OutlineSegments, TheYAtAnAbscissaInterpolatesInsideTheSegment)
{
    const TContourOutlineVertices two = Make_Record(2); // (0, 10) to (2, 30)
    struct TCase
    {
        TMinMaxRec Range;
        double x;
        bool Ok;
        double y;
    };
    for (const TCase &c : std::vector<TCase>{{{0, 2}, 1, true, 20},
                                             {{0, 2}, 0, true, 10},
                                             {{0, 2}, 2, true, 30},
                                             {{-5, 5}, 2.5, false, 0},
                                             {{0.5, 5}, 1, false, 0},
                                             {{-5, 1.5}, 1, false, 0}}) {
        double y = -1;
        EXPECT_EQ(Get_OutlineSegmentY(&two, c.Range, y, c.x), c.Ok) << c.x;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(y, c.y) << c.x;
        }
    }
    // The ends are ordered by x: the second segment runs from x 4 back to 2.
    const TContourOutlineVertices four = Make_Record(4); // (4, 50) to (2, 70)
    double y = 0;
    ASSERT_TRUE(Get_OutlineSegmentY(&four, {0, 10}, y, 3));
    EXPECT_DOUBLE_EQ(y, 60);
    ASSERT_TRUE(Get_OutlineSegmentYAt(&four, 0, {0, 10}, y, 0.5));
    EXPECT_DOUBLE_EQ(y, 15);
}

TEST(OutlineSegments, AnUprightSegmentGivesTheYOfItsFirstEnd)
{
    TContourOutlineVertices V = Make_Record(2);
    V.Absc = {{{1, 40}, {1, 10}, {}, {}}};
    double y = 0;
    ASSERT_TRUE(Get_OutlineSegmentY(&V, {0, 2}, y, 1));
    EXPECT_EQ(y, 40);
}

TEST(OutlineSegments, NewRecordsAreZeroFilled)
{
    std::unique_ptr<TContourOutlineVertices> P;
    New_OutlineVertices(P);
    ASSERT_TRUE(P);
    EXPECT_EQ(P->m, 0);
    EXPECT_EQ(P->PenColor, 0u);
    EXPECT_EQ(P->Tag, 0);
    EXPECT_EQ(P->PixPos[3], (TPoint{}));
}

// Every mix of corners below, at, just off and far off the level, missing
// and infinite, on cells of odd sizes: the painter's form agrees with the
// full routine in result, polygon and iso-line pixels. Around level 0 the
// distances are so small that some crossings are lost to underflow.
TEST(ContourCell, ThePaintersFormAgreesWithTheFullRoutineOnEveryMixOfCorners)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<std::pair<double, std::vector<double>>> levels{
        {7.25,
         {kNaN, -inf, -3, std::nextafter(7.25, 0.0), 7.25, std::nextafter(7.25, 100.0), 9.5,
          1e300, inf}},
        {0, {kNaN, -1, -1e-200, -5e-324, 0, 5e-324, 1e-200, 2, inf}},
    };
    const std::vector<std::pair<std::array<int32_t, 2>, std::array<int32_t, 2>>> cells{
        {{0, 10}, {20, 0}}, {{3, 4}, {7, 6}}, {{-5, 12}, {0, 9}}, {{8, 8}, {5, 5}}};
    int compared = 0;
    for (const auto &[level, values] : levels)
        for (const auto &[Xp, Yp] : cells)
            for (std::size_t code = 0; code < values.size() * values.size() * values.size() *
                                                   values.size();
                 ++code) {
                std::array<double, 4> z{};
                for (std::size_t c = 0, rest = code; c < 4; ++c, rest /= values.size())
                    z[c] = values[rest % values.size()];
                const TContourMapRec M =
                    Make_Map({Xp[0], Xp[1]}, {Yp[0], Yp[1]}, {{z[0], z[1]}, {z[3], z[2]}});
                TRect R;
                TContourOutlineVertices V;
                TContourCellPolygon P;
                const int32_t n = Calc_ContourCell(M, 0, 0, R, V, P, level);
                TContourCellPixels pix;
                TContourCellPolygon Q;
                ASSERT_EQ(Calc_ContourCellPix(z, Xp, Yp, level, pix, Q), n) << level << code;
                if (n <= 0)
                    continue;
                ASSERT_EQ(std::vector<TPoint>(Q.begin(), Q.begin() + n),
                          std::vector<TPoint>(P.begin(), P.begin() + n))
                    << level << " " << code;
                ASSERT_EQ(pix.m, V.m) << level << " " << code;
                ASSERT_EQ(std::vector<TPoint>(pix.PixPos.begin(), pix.PixPos.begin() + pix.m),
                          Iso_Points(V))
                    << level << " " << code;
                ++compared;
            }
    EXPECT_GT(compared, 2 * 4 * 1000);
}

// The painter's form read from the cell's two node rows gives what it gives
// from the four corners, on every mix of corners the test above walks.
TEST(ContourCell, ThePaintersFormReadFromTheRowsIsTheSame)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> values{kNaN, -inf, -3, std::nextafter(7.25, 0.0), 7.25,
                                     std::nextafter(7.25, 100.0), 9.5, 1e300, inf};
    const std::array<int32_t, 2> Xp{3, 5}, Yp{7, 6};
    int compared = 0;
    for (std::size_t code = 0; code < values.size() * values.size() * values.size() * values.size();
         ++code) {
        std::array<double, 4> z{};
        for (std::size_t c = 0, rest = code; c < 4; ++c, rest /= values.size())
            z[c] = values[rest % values.size()];
        // Each row with a value on either side that is not the cell's.
        const std::array<double, 4> low{-1, z[0], z[1], -1}, high{-1, z[3], z[2], -1};
        TContourCellPixels corners, rows;
        TContourCellPolygon P, Q;
        const int32_t n = Calc_ContourCellPix(z, Xp, Yp, 7.25, corners, P);
        ASSERT_EQ(Calc_ContourCellPixRows(&low[1], &high[1], Xp, Yp, 7.25, rows, Q), n) << code;
        if (n <= 0)
            continue;
        ASSERT_EQ(std::vector<TPoint>(Q.begin(), Q.begin() + n),
                  std::vector<TPoint>(P.begin(), P.begin() + n))
            << code;
        ASSERT_EQ(rows.m, corners.m) << code;
        ASSERT_EQ(std::vector<TPoint>(rows.PixPos.begin(), rows.PixPos.begin() + rows.m),
                  std::vector<TPoint>(corners.PixPos.begin(), corners.PixPos.begin() + corners.m))
            << code;
        ++compared;
    }
    EXPECT_GT(compared, 3000);
}

} // namespace
