#pragma once

// Small value grids for the contour tests.

#include "MVLib/graph/XG_Utils.h"

#include <vector>

// Nodes at x = 0, 1, 2 ... and y = 0, aRowStep, 2 aRowStep ..., z[row][col];
// on pixel columns 0, 10, 20 ... and rows 10 apart with row 0 at the bottom.
inline TContourMapRec Make_ContourMap(const std::vector<std::vector<double>> &z,
                                      double aRowStep = 1)
{
    TContourMapRec M;
    M.Rows = M.RowsMem = int32_t(z.size());
    M.Cols = int32_t(z[0].size());
    for (int32_t i = 0; i < M.Cols; ++i) {
        M.x.push_back(i);
        M.Xp.push_back(10 * i);
    }
    for (int32_t j = 0; j < M.Rows; ++j) {
        M.y.push_back(aRowStep * j);
        M.Yp.push_back(10 * (M.Rows - 1 - j));
    }
    M.z = z;
    return M;
}
