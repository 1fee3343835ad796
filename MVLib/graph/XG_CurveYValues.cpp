/*
 * Holds a counted multiset of y values from which the range is read at its two ends, without going
 * through the values again. NaN is left out, and zeros share one key while their signs are counted
 * apart, because the sign of a zero end depends on which came first.
 */
#include "MVLib/graph/XG_CurveYValues.h"

#include <cmath>

void TCurveYValues::Clear()
{
    FValues.clear();
    FNegativeZeros = 0;
    FPositiveZeros = 0;
}

void TCurveYValues::Add(double y)
{
    if (std::isnan(y))
        return;
    if (y == 0)
        ++(std::signbit(y) ? FNegativeZeros : FPositiveZeros);
    ++FValues[y == 0 ? 0.0 : y];
}

void TCurveYValues::Remove(double y)
{
    if (std::isnan(y))
        return;
    const auto it = FValues.find(y == 0 ? 0.0 : y);
    if (it == FValues.end())
        return;
    // A zero whose sign was not added leaves both counts untouched.
    if (y == 0) {
        int32_t &zeros = std::signbit(y) ? FNegativeZeros : FPositiveZeros;
        if (zeros == 0)
            return;
        --zeros;
    }
    if (--it->second == 0)
        FValues.erase(it);
}

bool TCurveYValues::Get_Range(double aFirst, TMinMaxRec &aRange) const
{
    // A first value that compares false with everything stays both ends.
    if (std::isnan(aFirst)) {
        aRange = TMinMaxRec{aFirst, aFirst};
        return true;
    }
    if (FValues.empty())
        return false;
    TMinMaxRec r;
    // Both ends go into a local record, so aRange keeps its contents when either is undecided.
    if (!Get_End(FValues.begin()->first, aFirst, r.min) ||
        !Get_End(FValues.rbegin()->first, aFirst, r.max))
        return false;
    aRange = r;
    return true;
}

// Fails only for a zero end when both signs are held and aFirst is not zero: with aFirst 3, the
// counts can't tell whether -0.0 or 0.0 came first.
bool TCurveYValues::Get_End(double aValue, double aFirst, double &aEnd) const
{
    aEnd = aValue;
    if (aValue != 0)
        return true;
    // The walk keeps the first zero it meets.
    if (aFirst == 0)
        aEnd = aFirst;
    else if (FNegativeZeros > 0 && FPositiveZeros > 0)
        return false;
    else
        aEnd = FNegativeZeros > 0 ? -0.0 : 0.0;
    return true;
}
