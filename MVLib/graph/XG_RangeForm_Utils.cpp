/*
 * Decides which full-range mode suits an axis and its quantity, and merges a newly found range
 * with the old one according to a maximizing mode. Linear axes combine widths and centres,
 * logarithmic ones the ratios of the range ends. Each mode keeps some property of the old range,
 * such as an end or the width, and takes the rest from the new one; modes without a formula return
 * the new range.
 */
#include "MVLib/graph/XG_RangeForm_Utils.h"

#include <cmath>

TMaximizingTypes Get_FullMaximizing(TAxisTypes aAxisType, TBodeTypes aBodeType)
{
    // The axis is tested first, so without a linear step the quantity plays no part.
    if (!AxisType_HasLinStep(aAxisType))
        return max_Full_FixedDecades;
    switch (aBodeType) {
    case btReal:
    case btImag:
    case btPhase:
    case btComplex:
        return max_Full_SymRange;
    case btAmpl:
    case btAmplPhase:
        return max_Full_ZeroBased;
    case btLevel:
    case btLevelPhase:
        return max_Full_FixedLevel;
    case btMag:
    case btMagPhase:
        return max_Full;
    }
    return max_Full;
}

namespace {

double Width(const TMinMaxRec &R)
{
    return std::abs(R.max - R.min);
}

// The ratio of a range's ends, as the logarithmic modes carry it.
double Ratio(double aNumerator, double aDenominator)
{
    return std::abs(aNumerator / aDenominator);
}

TMinMaxRec Adjusted_Lin(TMaximizingTypes aMode, const TMinMaxRec &O, const TMinMaxRec &N)
{
    switch (aMode) {
    case max_Min:
        return {N.min, O.max};
    case max_Max:
        return {O.min, N.max};
    // Old width around the new centre: 0 to 10 with 20 to 24 gives 17 to 27.
    case max_Shift: {
        const double half = Width(O) / 2;
        const double c = (N.min + N.max) / 2;
        return {c - half, c + half};
    }
    // The reverse of the shift, new width around the old centre: the same ranges give 3 to 7.
    case max_RangeSym: {
        const double half = Width(N) / 2;
        const double c = (O.min + O.max) / 2;
        return {c - half, c + half};
    }
    case max_RangeMin:
        return {O.min, O.min + Width(N)};
    case max_RangeMax:
        return {O.max - Width(N), O.max};
    case max_MinShift:
        return {N.min, N.min + Width(O)};
    case max_MaxShift:
        return {N.max - Width(O), N.max};
    default:
        return N;
    }
}

// Both ends of a negative logarithmic range are negative; the same formulas
// keep it ordered.
TMinMaxRec Adjusted_Log(TMaximizingTypes aMode, const TMinMaxRec &O, const TMinMaxRec &N)
{
    switch (aMode) {
    case max_Min:
        return {N.min, O.max};
    case max_Max:
        return {O.min, N.max};
    // Old 1 to 100 with new 10 to 10000 has the ratio 1000 and gives 1 to 1000.
    case max_RangeMin:
        return {O.min, O.min * Ratio(N.max, N.min)};
    case max_RangeMax:
        return {O.max * Ratio(N.min, N.max), O.max};
    case max_MinShift:
        return {N.min, N.min * Ratio(O.max, O.min)};
    case max_MaxShift:
        return {N.max * Ratio(O.min, O.max), N.max};
    default:
        return N;
    }
}

} // namespace

void Adjust_AutoRange(TMaximizingTypes aMode, TAxisTypes aAxisType, const TMinMaxRec &aOld,
                      TMinMaxRec &aNew)
{
    const TMinMaxRec R = AxisType_LogSign(aAxisType) == 0 ? Adjusted_Lin(aMode, aOld, aNew)
                                                          : Adjusted_Log(aMode, aOld, aNew);
    // A zero end can make a ratio infinite or NaN; aNew then keeps the range it came in with.
    if (std::isfinite(R.min) && std::isfinite(R.max))
        aNew = R;
}
