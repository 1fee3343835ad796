#pragma once
// The next colour index and the largest name number of a set of curves,
// worked out the plain way by walking every curve: what a counted numbering
// must always agree with.

#include "MVLib/K_Parse.h"
#include "MVLib/graph/XG_CurveDataGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

template <class TCurves> int32_t Walked_NextColorIndex(const TCurves &aCurves)
{
    std::vector<int32_t> idx;
    for (const TCurveDataGraph *CD : aCurves)
        if (CD->ColorIndex() >= 0)
            idx.push_back(CD->ColorIndex());
    std::sort(idx.begin(), idx.end());
    if (idx.empty() || idx.front() > 0)
        return 0;
    if (idx.size() == 1)
        return 1;
    for (std::size_t i = 1; i < idx.size(); ++i)
        if (int64_t(idx[i]) - idx[i - 1] > 1)
            return idx[i - 1] + 1;
    return idx.back() + 1;
}

// 0 when no name ends in a number above 0 inside the Integer range.
template <class TCurves> int32_t Walked_LargestNameNumber(const TCurves &aCurves)
{
    int32_t best = 0;
    for (const TCurveDataGraph *CD : aCurves) {
        QString before;
        double value = 0;
        if (!Split_LastNumber(CD->Curvename(), before, value) || !std::isfinite(value))
            continue;
        const double r = std::nearbyint(value);
        if (r > double(std::numeric_limits<int32_t>::max() - 1) ||
            r < double(std::numeric_limits<int32_t>::min()))
            continue;
        best = std::max(best, int32_t(r));
    }
    return best;
}
