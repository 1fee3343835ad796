#pragma once
// The y values of a family's curves, counted, for the y range that a walk
// over the curves in their order gives: the first curve's value widened by
// every value below or above it. Curves that come and go add and take out
// their own values, so that the range after a curve went needs no walk over
// the others.

#include "MVLib/K_Math.h"

#include <cstdint>
#include <map>

class TCurveYValues
{
public:
    void Clear();
    void Add(double y);
    // A value that is not counted is ignored.
    void Remove(double y);

    // The range the walk gives, aFirst being the first curve's value, which
    // must be counted. False where only the order of the curves decides:
    // zeros of both signs at an end, neither of them the first curve's.
    bool Get_Range(double aFirst, TMinMaxRec &aRange) const;

private:
    // An end as the walk leaves it: among equal values, the first in order.
    bool Get_End(double aValue, double aFirst, double &aEnd) const;

    // Value -> number of curves holding it. NaN widens nothing and is left
    // out; both zeros count under +0, their signs apart.
    std::map<double, int32_t> FValues;
    int32_t FNegativeZeros = 0;
    int32_t FPositiveZeros = 0;
};
