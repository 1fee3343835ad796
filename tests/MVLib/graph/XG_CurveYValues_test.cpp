/*
 * Checks that TCurveYValues, which has values added and removed one at a time, gives the same
 * range as a walk over the remaining values in order. The test keeps the values in a vector beside
 * the counts and compares the two bit by bit after each step. Where zeros of both signs make the
 * result depend on the order of the values, Get_Range has to decline instead.
 */
#include "MVLib/graph/XG_CurveYValues.h"

#include "support/StepSequence.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr double cNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double cInf = std::numeric_limits<double>::infinity();

// The walk the counts stand for: the first value widened by every later one.
TMinMaxRec Walked(const std::vector<double> &aYs)
{
    // Needs at least one value, since front() of an empty vector is undefined; the callers skip
    // empty lists.
    TMinMaxRec r{aYs.front(), aYs.front()};
    for (std::size_t i = 1; i < aYs.size(); ++i)
        MinMax_IncludeValue(r, aYs[i]);
    return r;
}

// Plain == would take 0.0 and -0.0 as equal and a NaN as different from itself; comparing the bit
// patterns tells the zeros apart and lets equal NaNs match.
bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Zeros of both signs at an end that the first value does not hold: only
// the order of the values decides which the walk keeps.
bool OrderDecides(const std::vector<double> &aYs)
{
    bool negative = false, positive = false;
    for (double y : aYs)
        if (y == 0)
            (std::signbit(y) ? negative : positive) = true;
    const TMinMaxRec r = Walked(aYs);
    // For 5, -0.0, 0.0 the minimum is a zero, both signs occur and the first value is not zero, so
    // the range cannot be given. With a zero in front, that zero settles the sign.
    return negative && positive && aYs.front() != 0 && (r.min == 0 || r.max == 0);
}

// A step adds a value at the end (add) or takes out the value at an index.
struct TYValuesStep
{
    bool Add;
    double y;
    std::size_t Index;
};
TYValuesStep Add(double y)
{
    return {true, y, 0};
}
TYValuesStep Take(std::size_t aIndex)
{
    return {false, 0, aIndex};
}

} // namespace

TEST(CurveYValues, GiveTheRangeAWalkOverTheValuesInOrderGivesAfterEveryStep)
{
    const TStepSequence<TYValuesStep> cases[] = {
        {"the ends taken out, with equal values left",
         {Add(3), Add(-2), Add(8), Add(-2), Add(8), Add(5), Take(2), Take(1), Take(2), Take(1),
          Take(0)}},
        {"from the first on, as curves are deleted in order",
         {Add(1), Add(2), Add(3), Add(4), Take(0), Take(0), Take(0), Add(-1), Take(0)}},
        {"a first value that compares false holds both ends",
         {Add(cNaN), Add(4), Add(-4), Take(0), Add(cNaN), Take(0), Take(0)}},
        {"values that compare false never widen",
         {Add(2), Add(cNaN), Add(-3), Add(cNaN), Take(2), Take(0)}},
        {"infinities", {Add(0.5), Add(cInf), Add(-cInf), Add(cInf), Take(1), Take(1), Take(1)}},
        {"zeros of one sign, and the first zero as the first value",
         {Add(-0.0), Add(0.0), Add(1), Take(0), Add(-0.0), Take(0), Add(-0.0), Take(1)}},
        {"zeros of both signs behind another first value",
         {Add(5), Add(-0.0), Add(0.0), Take(1), Add(-0.0), Take(2), Take(0), Take(0)}},
    };
    for (const auto &c : cases) {
        TCurveYValues counts;
        std::vector<double> ys;
        for (std::size_t i = 0; i < c.Steps.size(); ++i) {
            const TYValuesStep &s = c.Steps[i];
            if (s.Add) {
                ys.push_back(s.y);
                counts.Add(s.y);
            } else {
                // The counts are told the value and not its place, so of several equal values it
                // makes no difference which one leaves. The value has to be read before erase
                // moves the others up.
                counts.Remove(ys[s.Index]);
                ys.erase(ys.begin() + std::ptrdiff_t(s.Index));
            }
            const std::string where = std::string(c.Name) + ", step " + std::to_string(i);
            if (ys.empty())
                continue;
            // 77 does not occur in the cases, so it shows whether a declined call has left the
            // record alone.
            TMinMaxRec r{77, 77};
            const bool given = counts.Get_Range(ys.front(), r);
            EXPECT_EQ(given, !OrderDecides(ys)) << where;
            if (!given) {
                EXPECT_TRUE(SameBits(r.min, 77) && SameBits(r.max, 77)) << where;
                continue;
            }
            const TMinMaxRec w = Walked(ys);
            EXPECT_TRUE(SameBits(r.min, w.min) && SameBits(r.max, w.max))
                << where << ": " << r.min << " .. " << r.max << ", walked " << w.min << " .. "
                << w.max;
        }
    }
}

TEST(CurveYValues, ValuesNeverCountedAreIgnoredAndClearForgetsAll)
{
    TCurveYValues counts;
    counts.Add(2);
    counts.Add(0.0);
    counts.Remove(7);
    // Zeros are counted by sign: removing -0.0 must leave the counted 0.0, which is still the
    // minimum below.
    counts.Remove(-0.0);
    counts.Remove(cNaN);
    TMinMaxRec r;
    ASSERT_TRUE(counts.Get_Range(2, r));
    EXPECT_TRUE(SameBits(r.min, 0.0));
    EXPECT_EQ(r.max, 2);
    counts.Clear();
    // With nothing counted there is no range to give.
    EXPECT_FALSE(counts.Get_Range(2, r));
    counts.Add(-1);
    ASSERT_TRUE(counts.Get_Range(-1, r));
    EXPECT_EQ(r, (TMinMaxRec{-1, -1}));
}
