#include "MVLib/graphviews/XG_Contour_Raster.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr TColor32 kColors[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
constexpr QRgb kBackground = 0xFFFFFFFFu;

// One row of cells, 10 pixels wide and 20 high, both node rows holding the
// same values: a cell between two equal values is whole at the levels they
// reach.
TContourMapRec Row_Map(const std::vector<double> &aValues)
{
    TContourMapRec M;
    M.Rows = M.RowsMem = 2;
    M.Cols = int32_t(aValues.size());
    for (int32_t i = 0; i < M.Cols; ++i) {
        M.Xp.push_back(10 * i);
        M.x.push_back(i);
    }
    M.Yp = {20, 0};
    M.y = {0, 1};
    M.z = {aValues, aValues};
    return M;
}

struct TRowCase
{
    const char *Name;
    std::vector<double> Levels;
    std::vector<double> Values;
    // Per cell: the index of the level whose colour its middle shows, -1 for
    // the background, -2 where the cell is crossed and not looked at.
    std::vector<int> Shown;
};

// The level a node reaches is found from its left neighbour's where it can
// be: a value on the border of the neighbour's levels belongs to the upper
// one, as it does when counted on its own.
TEST(ContourRaster, AWholeCellShowsTheLastLevelItsCornersReach)
{
    const std::vector<TRowCase> cases{
        {"a value on the next level after one below it",
         {0, 5, 10},
         {3, 3, 5, 5, 5, 5},
         {0, -2, 1, 1, 1}},
        {"a value on its level after one above it", {0, 5, 10}, {7, 7, 5, 5, 5}, {1, -2, 1, 1}},
        {"a value on the last level after one below it",
         {0, 5, 10},
         {7, 7, 10, 10, 10},
         {1, -2, 2, 2}},
        {"a missing value between equal ones", {0, 5, 10}, {6, 6, kNaN, 6, 6}, {1, -2, -2, 1}},
        {"values below the first level", {0, 5, 10}, {-1, -1, 0, 0}, {-1, -2, 0}},
        {"levels spread unevenly", {0, 1, 5, 100}, {4.5, 4.5, 5, 5, 99, 99, 100, 100},
         {1, -2, 2, -2, 2, -2, 3}},
        {"infinite levels and values",
         {-kInf, 0, kInf},
         {-kInf, -kInf, 1, 1, kInf, kInf},
         {0, -2, 1, -2, 2}},
    };
    for (const TRowCase &C : cases) {
        const TContourMapRec M = Row_Map(C.Values);
        TContourRasterJob J;
        J.Map = &M;
        J.Rows = M.Rows;
        J.Cols = M.Cols;
        J.Ls = C.Levels.data();
        J.Cs = kColors;
        J.Levels = int32_t(C.Levels.size());
        J.Background = kBackground;
        QImage I(10 * (M.Cols - 1) + 1, 21, QImage::Format_ARGB32_Premultiplied);
        TContourRaster R;
        R.Paint(I, J);
        for (std::size_t c = 0; c < C.Shown.size(); ++c) {
            if (C.Shown[c] == -2)
                continue;
            const QRgb expected = C.Shown[c] < 0 ? kBackground : kColors[C.Shown[c]];
            EXPECT_EQ(I.pixel(int(10 * c + 5), 10), expected) << C.Name << ", cell " << c;
        }
    }
}

} // namespace
