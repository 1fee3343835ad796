/*
 * Checks a curve that pairs an abscissa array with real or complex values: filling and sorting,
 * shared abscissas, searching, scaling, the views of a value, the processing window and the byte
 * stream. A curve is filled point by point and closed with Check_Curve, which sorts an abscissa of
 * its own and sets the range. Where tests write scaling fields directly, Update_CurveScaleFlags
 * brings the Has flags in line with them before values are read. The stream tests compare written
 * bytes with a layout spelled out by hand and read blocks of each version from 1 to 14.
 */
#include "MVLib/graph/XG_CurveDataBase.h"

#include "MVLib/K_Acoustics.h"
#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A real curve with the given abscissas and values, closed with Check_Curve.
std::unique_ptr<TCurveDataBase> RealCurve(const std::vector<double> &x,
                                          const std::vector<double> &v)
{
    // The capacity is exactly x.size(), so the curve is full afterwards and a further Point_Add
    // raises an error. v needs at least as many entries as x.
    auto c = std::make_unique<TCurveDataBase>(int32_t(x.size()), false);
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], v[i], 0);
    c->Check_Curve();
    return c;
}

// Does for complex values what RealCurve does for real ones. On a curve that is later marked as
// continuous phase, the same pairs mean amplitude and degrees instead of real and imaginary part.
std::unique_ptr<TCurveDataBase> ComplexCurve(const std::vector<double> &x,
                                             const std::vector<Complex> &v)
{
    auto c = std::make_unique<TCurveDataBase>(int32_t(x.size()), true);
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], v[i]);
    c->Check_Curve();
    return c;
}

// Returns 0 when nothing is thrown, so a test expecting a code also fails if the call simply
// succeeds. Exceptions other than EMVSystem are not caught.
int32_t SystemCode(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EMVSystem &e) {
        return e.code();
    }
    return 0;
}

// A family's shared abscissa, owned by the test.
struct TSharedAbsc
{
    explicit TSharedAbsc(const std::vector<double> &x)
    {
        P.N = int32_t(x.size());
        // N has to be set before this call, which gets nothing but P and must leave room in P.R
        // for the N entries written below.
        Realloc_CurvePoints(P);
        for (std::size_t i = 0; i < x.size(); ++i)
            P.R[i] = x[i];
        P.IsShared = true;
    }
    // The array belongs to this struct, so a curve that refers to it has to be gone, or have left
    // the abscissa, by the time this runs.
    ~TSharedAbsc() { Free_CurvePoints(P); }
    TCurvePointsRec P;
};

} // namespace

// ---------------------------------------------------------------------------
// Construction and filling

TEST(CurveDataBase, NewCurveIsEmptyWithNeutralScalingAndFrontCoordinates)
{
    // Curve a has room for five points and b for none. Capacity is not count: a still has no
    // points and no valid data.
    TCurveDataBase a(5, true);
    TCurveDataBase b(0, false);
    EXPECT_NE(a.ID(), 0);
    EXPECT_NE(a.ID(), b.ID());
    // A new curve names itself as its predecessor. After Assign or a read from a stream, IDPrev
    // holds the ID of the curve the data came from.
    EXPECT_EQ(a.IDPrev(), a.ID());
    EXPECT_TRUE(a.IsVector());
    EXPECT_FALSE(b.IsVector());
    EXPECT_EQ(a.NumPoints(), 0);
    EXPECT_EQ(a.NumPoints_Allocated(), 5);
    EXPECT_EQ(a.Values().N, 5);
    EXPECT_FALSE(a.ValidData());
    EXPECT_EQ(a.Scaling.Props.Domain, dom_Other);
    EXPECT_EQ(a.Scaling.Props.LevelType, dbl_Peak);
    EXPECT_EQ(a.Scaling.Props.LevelRef, 1);
    EXPECT_EQ(a.Scaling.Amplification, 1);
    EXPECT_EQ(a.Scaling.ScaleXAxis.Stretch, 1);
    EXPECT_FALSE(a.Scaling.ScaleValue.HasScale);
    EXPECT_EQ(a.ExtParam.CoordType, gcs_Spherical);
    EXPECT_EQ(a.ExtParam.Coord, (T3Vector{1, 90, 0}));
    // cpy_x3 makes the third coordinate the y value of the curve, so with (1, 90, 0) that value
    // starts at 0.
    EXPECT_EQ(a.ExtParam.AsYAxis, cpy_x3);
    EXPECT_GT(a.ExtParam.Date, 0);
    // Without points there is nothing to sort or measure, so the check reports false and the range
    // stays zero.
    EXPECT_FALSE(a.Check_Curve());
    EXPECT_EQ(a.xRange(), TMinMaxRec{});
}

TEST(CurveDataBase, CheckCurveSortsOwnPointsWithTheirValues)
{
    // Each value is ten times its abscissa, so a value that lost its abscissa while sorting shows
    // at once.
    auto c = RealCurve({5, 1, 3, 2, 4}, {50, 10, 30, 20, 40});
    ASSERT_EQ(c->NumPoints(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(c->Get_xAxisValue(i), i + 1);
        EXPECT_EQ(c->Get_Value_Org(i).x, 10 * (i + 1));
    }
    EXPECT_EQ(c->xRange(), (TMinMaxRec{1, 5}));

    // Complex values must move as pairs: both parts have to follow the abscissa when the two
    // points change places.
    auto z = ComplexCurve({2, 1}, {{2, -2}, {1, -1}});
    EXPECT_EQ(z->Get_Value_Org(0), (Complex{1, -1}));
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{2, -2}));
}

TEST(CurveDataBase, CheckCurveOnSharedAbscissaOnlySetsTheRange)
{
    // Unsorted on purpose. Sorting this array would reorder the abscissa under the other curves of
    // the family, whose values would not follow.
    TSharedAbsc absc({3, 1, 2});
    TCurveDataBase c(0, false);
    // The second argument is the value kind, false for real. The third, when true, makes the curve
    // leave the shared abscissa instead of joining it.
    c.Reset_Shared(absc.P, false, false);
    // Joining in this form leaves the count at 0; this call gives the curve a zero value for each
    // of the three abscissa entries, so that Value_Mod has a point to change.
    c.Points_Add_Zero();
    c.Value_Mod(0, 30, 0);
    EXPECT_TRUE(c.Check_Curve());
    EXPECT_EQ(absc.P.R[0], 3); // the family's array is left as it is
    EXPECT_EQ(c.Get_Value_Org(0).x, 30);
    // The range is simply the first and last entry. It is right only if the family keeps its
    // abscissa sorted; here it comes out as 3 .. 2.
    EXPECT_EQ(c.xRange(), (TMinMaxRec{3, 2}));
}

TEST(CurveDataBase, IndexAndCapacityErrorsRaiseTheirCodesAndLeaveTheCurve)
{
    auto c = RealCurve({1, 2}, {10, 20});
    // The code tells which operation refused: 612 for Point_Mod, 685 for Value_Mod, 731 for
    // Absc_Mod, 797 for adding beyond the capacity, 984 for searching an empty curve and 577 for
    // joining an abscissa of another length.
    EXPECT_EQ(SystemCode([&] { c->Point_Mod(2, 0, 0, 0); }), 612);
    EXPECT_EQ(SystemCode([&] { c->Point_Mod(-1, 0, 0, 0); }), 612);
    EXPECT_EQ(SystemCode([&] { c->Value_Mod(2, 0, 0); }), 685);
    EXPECT_EQ(SystemCode([&] { c->Absc_Mod(5, 0); }), 731);
    EXPECT_EQ(SystemCode([&] { c->Point_Add(3, 30, 0); }), 797);
    EXPECT_EQ(c->NumPoints(), 2);
    TCurveDataBase empty(4, false);
    EXPECT_EQ(SystemCode([&] { empty.Get_xAxisIndex(1); }), 984);
    TSharedAbsc absc({1, 2, 3});
    // The curve holds two points and the family three. This form keeps the values, so a different
    // length cannot be matched up, and the curve must go on using its own abscissa.
    EXPECT_EQ(SystemCode([&] { c->Reset_Shared(absc.P); }), 577);
    EXPECT_FALSE(c->xAxisShared());
}

TEST(CurveDataBase, PointModOnASharedCurveChecksItsTrimmedValues)
{
    TSharedAbsc absc({1, 2, 3, 4});
    TCurveDataBase c(0, true);
    c.Reset_Shared(absc.P, true, false);
    c.Point_Add(1, 1, 1);
    c.Point_Add(2, 2, 2);
    c.Adjust_Alloc_Data(); // values trimmed to two points, abscissa still four
    EXPECT_EQ(c.Values().N, 2);
    EXPECT_EQ(c.NumPoints_Allocated(), 4);
    // Index 3 lies inside the abscissa of four points but outside the two values left after
    // trimming. A check against the abscissa alone would let the write run past the end of the
    // values.
    EXPECT_EQ(SystemCode([&] { c.Point_Mod(3, 4, 0, 0); }), 612);
    EXPECT_EQ(absc.P.R[3], 4);
}

TEST(CurveDataBase, ResetAddTurnsTheValueKindAndKeepsTheCount)
{
    auto c = RealCurve({1, 2, 3}, {1, 2, 3});
    // Minus one keeps the allocated size, and 1 asks for complex values. The three places remain
    // and turn complex, while the count and the range go back to nothing, so the points have to be
    // added again.
    c->Reset_Add(-1, 1);
    EXPECT_TRUE(c->IsVector());
    EXPECT_EQ(c->Values().N, 3);
    EXPECT_EQ(c->NumPoints(), 0);
    EXPECT_EQ(c->xRange(), TMinMaxRec{});
    c->Point_Add(1, 5, 6);
    c->Point_Add(2, 7, 8);
    c->Point_Add(3, 9, 10);
    EXPECT_EQ(c->Get_Value_Org(2), (Complex{9, 10}));
    c->Reset_Add(10, -1);
    EXPECT_TRUE(c->IsVector());
    EXPECT_EQ(c->NumPoints_Allocated(), 10);
    // Index 2 can be read although no point was added since: it lies within the ten allocated
    // places, and the reset has cleared the (9, 10) stored there.
    EXPECT_EQ(c->Get_Value_Org(2), Complex{});
    c->Reset_Mod();
    EXPECT_EQ(c->NumPoints(), 0);
}

TEST(CurveDataBase, OutOfMemoryLeavesTheArrayEmpty)
{
    // A family abscissa that claims 2^31 - 1 points asks for 32 GB of
    // complex values; the abscissa itself is never touched.
    double dummy = 0;
    TCurvePointsRec huge;
    // The request is 16 * (2^31 - 1) bytes and has to be worked out in 64 bits; in 32 bits it
    // would wrap to -16.
    huge.N = std::numeric_limits<int32_t>::max();
    huge.R = &dummy;
    huge.IsShared = true;
    TCurveDataBase c(2, true);
    c.Point_Add(1, 1, 1);
    try {
        c.Extend_SharedxAxis(huge);
        FAIL() << "32 GB were allocated";
    } catch (const EOutOfMemory &e) {
        EXPECT_STREQ(e.what(), "Out of memory");
    }
    // The size must drop to 0 together with the array. If the old size of 2 stayed, Value_Mod
    // would accept index 0 and write to memory that is gone.
    EXPECT_EQ(c.Values().N, 0);
    EXPECT_EQ(c.NumPoints(), 0);
    EXPECT_EQ(SystemCode([&] { c.Value_Mod(0, 1, 1); }), 685);
}

TEST(CurveDataBase, FailedResetAddLeavesBothArraysEmptyAndTheKindAsItWas)
{
    // 2^31 - 1 points ask for 16 GB of abscissas alone: the first request
    // fails, before the values are touched.
    struct TCase
    {
        bool fromVector;
        int32_t toVector;
    };
    // toVector goes to Reset_Add: 1 asks for complex values, 0 for real ones, and -1 keeps the
    // kind the curve has. The cases cover a change in either direction and three requests that
    // change nothing.
    const TCase cases[] = {{false, 1}, {true, 0}, {false, -1}, {true, -1}, {false, 0}};
    for (const TCase &k : cases) {
        SCOPED_TRACE(testing::Message() << k.fromVector << " to " << k.toVector);
        TCurveDataBase c(10, k.fromVector);
        for (int32_t i = 0; i < 10; ++i)
            c.Point_Add(i, i, i);
        EXPECT_THROW(c.Reset_Add(std::numeric_limits<int32_t>::max(), k.toVector), EOutOfMemory);
        // The new kind may be taken over only after the memory was obtained, or IsVector would
        // report a kind that was never set up.
        EXPECT_EQ(c.IsVector(), k.fromVector);
        EXPECT_EQ(c.NumPoints(), 0);
        EXPECT_EQ(c.NumPoints_Allocated(), 0);
        EXPECT_EQ(c.Values().N, 0);
        EXPECT_EQ(c.Values().R, nullptr);
        // Index 9 was valid before the failed reset, so refusing it shows that the old bounds went
        // away with the old array.
        EXPECT_EQ(SystemCode([&] { c.Value_Mod(9, 1, 1); }), 685);
        // The curve is whole again after the next reset that can be had.
        c.Reset_Add(10, k.toVector);
        // Works out the expected kind by the same rule: a negative request keeps the former kind,
        // any other value decides it.
        const bool isVector = k.toVector < 0 ? k.fromVector : k.toVector != 0;
        EXPECT_EQ(c.IsVector(), isVector);
        for (int32_t i = 0; i < 10; ++i)
            c.Point_Add(i, 2.0 * i, 3.0 * i);
        c.Value_Mod(9, 7, 8);
        // A real curve has no place for a second part, so the 8 handed to Value_Mod reads back as
        // 0.
        EXPECT_EQ(c.Get_Value_Org(9), (Complex{7, isVector ? 8.0 : 0.0}));
    }
}

// ---------------------------------------------------------------------------
// Abscissa, search and ranges

TEST(CurveDataBase, xAxisIndexFindsTheLastPointAtOrBelow)
{
    // The gaps grow from 1 to 4, so an index worked out from an even step would be wrong.
    auto c = RealCurve({0, 1, 2, 4, 8}, {0, 0, 0, 0, 0});
    struct TCase
    {
        double x;
        int32_t index;
    };
    // 3.99 lies between the abscissas 2 and 4 and gives index 2, the point below it. Outside the
    // curve the index stops at the ends, so -5 gives 0 and 100 gives 4, and callers have to check
    // the range themselves if that matters.
    for (const TCase &t : {TCase{-5, 0}, TCase{0, 0}, TCase{0.5, 0}, TCase{1, 1}, TCase{3.99, 2},
                           TCase{4, 3}, TCase{7.9, 3}, TCase{8, 4}, TCase{100, 4}})
        EXPECT_EQ(c->Get_xAxisIndex(t.x), t.index) << t.x;
    auto one = RealCurve({3}, {1});
    for (double x : {-1.0, 3.0, 10.0})
        EXPECT_EQ(one->Get_xAxisIndex(x), 0);
}

TEST(CurveDataBase, AbscissaScalingStretchesThenShifts)
{
    auto c = RealCurve({1, 5, 9}, {0, 0, 0});
    // The shown abscissa is 5 * 2 + 10 = 20; shifting first would give 30. Searches and ranges
    // take and give shown values, while the _Org reader still returns the stored 5.
    c->Scaling.ScaleXAxis = TCurveScaleAxisRec{false, 2, 10};
    Update_CurveScaleFlags(c->Scaling);
    EXPECT_EQ(c->Get_xAxisValue(1), 20);
    EXPECT_EQ(c->Get_xAxisValue_Org(1), 5);
    EXPECT_EQ(c->Get_xAxisIndex(20), 1);
    EXPECT_EQ(c->Get_xAxisIndex(19.9), 0);
    EXPECT_EQ(c->xRange(), (TMinMaxRec{12, 28}));
    // The points show at 12, 20 and 28. Both ends of the range count, which gives two points.
    EXPECT_EQ(c->Get_NumPointsInRange(12, 20), 2);
}

TEST(CurveDataBase, AbscissaRunsReadAsSinglePointsDo)
{
    auto c = RealCurve({1, 5, 9, 13}, {0, 0, 0, 0});
    // Reading a run must follow the same rules as reading single points, including the last case,
    // where a stretch of 0 counts as no stretch.
    for (const TCurveScaleAxisRec &s : {TCurveScaleAxisRec{}, TCurveScaleAxisRec{false, 2, 10},
                                        TCurveScaleAxisRec{false, 0, 5}}) {
        c->Scaling.ScaleXAxis = s;
        Update_CurveScaleFlags(c->Scaling);
        double x[3] = {-1, -1, -1};
        c->Get_xAxisValues(1, 3, x);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(x[i], c->Get_xAxisValue(i + 1)) << s.Stretch;
    }
    double x[4] = {};
    c->Get_xAxisValues(2, 0, x); // nothing to read
    // Three values from index 2 would need index 4, one past the last point; the whole request is
    // refused.
    EXPECT_THROW(c->Get_xAxisValues(2, 3, x), ERangeError);
    EXPECT_THROW(c->Get_xAxisValues(-1, 2, x), ERangeError);
    // 1 plus the largest int32 does not fit an int32. An end index summed that way would wrap to a
    // negative number and pass a plain upper limit.
    EXPECT_THROW(c->Get_xAxisValues(1, std::numeric_limits<int32_t>::max(), x), ERangeError);
    TCurveDataBase empty(0, false);
    EXPECT_THROW(empty.Get_xAxisValues(0, 1, x), ERangeError);
}

TEST(CurveDataBase, StretchZeroIsNoStretchAndANegativeOneIsRefused)
{
    auto c = RealCurve({1, 2, 3}, {0, 0, 0});
    // The stretch is stored as 0 but read as 1, so only the shift acts and the points show at 6, 7
    // and 8. Multiplying by 0 would put them all at 5.
    EXPECT_TRUE(c->Set_ScaleXAxis(TCurveScaleAxisRec{false, 0, 5}));
    EXPECT_TRUE(c->Scaling.ScaleXAxis.HasScale);
    EXPECT_EQ(c->Get_xAxisValue(0), 6);
    EXPECT_EQ(c->Get_xAxisValue(2), 8);
    EXPECT_EQ(c->Get_xAxisIndex(7.5), 1);

    // A negative stretch would turn the order of the abscissa round, on which the search depends.
    // A refused scaling changes nothing, so the stretch is still the 0 set before; NaN is refused
    // as well.
    EXPECT_FALSE(c->Set_ScaleXAxis(TCurveScaleAxisRec{true, -2, 0}));
    EXPECT_EQ(c->Scaling.ScaleXAxis.Stretch, 0);
    EXPECT_FALSE(c->Set_ScaleXAxis(TCurveScaleAxisRec{true, std::nan(""), 0}));

    // Written past the setter, a negative stretch still keeps the abscissa ascending.
    c->Scaling.ScaleXAxis = TCurveScaleAxisRec{true, -2, 0};
    EXPECT_LT(c->xMin(), c->xMax());
    // The points still show at 1, 2 and 3, so 2 finds index 1. With a stretch of 2 they would show
    // at 2, 4 and 6, and the result would be 0.
    EXPECT_EQ(c->Get_xAxisIndex(2), 1);
}

TEST(CurveDataBase, StepStatisticsOfLinearAndLogarithmicAbscissas)
{
    auto lin = RealCurve({10, 20, 30, 40}, {0, 0, 0, 0});
    EXPECT_EQ(lin->Get_DeltaX(), 10);
    EXPECT_EQ(lin->Calc_DeltaXMinMax(false), (TMinMaxRec{10, 10}));
    EXPECT_TRUE(lin->IsXAxisLinear());
    EXPECT_FALSE(lin->IsXAxisLogarithmic());
    EXPECT_TRUE(lin->UniqueAbscPoints());

    // Each step doubles the abscissa. From 100 to 800 there are three octaves and three steps,
    // hence one point per octave.
    auto log = RealCurve({100, 200, 400, 800}, {0, 0, 0, 0});
    EXPECT_FALSE(log->IsXAxisLinear());
    EXPECT_TRUE(log->IsXAxisLogarithmic());
    EXPECT_NEAR(log->PointsPerOctave(), 1, 1e-12);
    EXPECT_NEAR(log->PointsPerOctave(0, 1), 1, 1e-12);
    // Minus one means that no density can be given: the index pair spans no step or passes the
    // end, or, as checked below, the curve has one point or starts at a negative abscissa.
    EXPECT_EQ(log->PointsPerOctave(1, 1), -1);
    EXPECT_EQ(log->PointsPerOctave(0, 9), -1);

    auto dup = RealCurve({1, 2, 2, 5}, {0, 0, 0, 0});
    // The steps are 1, 0 and 3. The argument true leaves out the zero step between the duplicates,
    // so the minimum becomes 1.
    EXPECT_EQ(dup->Calc_DeltaXMinMax(false), (TMinMaxRec{0, 3}));
    EXPECT_EQ(dup->Calc_DeltaXMinMax(true), (TMinMaxRec{1, 3}));
    EXPECT_FALSE(dup->UniqueAbscPoints());
    // Within four significant digits of the first step counts as linear.
    EXPECT_TRUE(RealCurve({0, 1, 2.0001, 3.0001}, {0, 0, 0, 0})->IsXAxisLinear());
    // The second step of 1.01 differs from the first in its third digit, which is too much.
    EXPECT_FALSE(RealCurve({0, 1, 2.01, 3.01}, {0, 0, 0, 0})->IsXAxisLinear());

    // A single point has no step. It still counts as linear but not as logarithmic, so callers
    // that try both get one clear answer.
    auto one = RealCurve({7}, {0});
    EXPECT_EQ(one->Get_DeltaX(), 0);
    EXPECT_EQ(one->Calc_DeltaXMinMax(false), TMinMaxRec{});
    EXPECT_TRUE(one->IsXAxisLinear());
    EXPECT_FALSE(one->IsXAxisLogarithmic());
    EXPECT_EQ(one->PointsPerOctave(), -1);
    EXPECT_EQ(RealCurve({-1, 1, 2}, {0, 0, 0})->PointsPerOctave(), -1);
}

TEST(CurveDataBase, CorrectRangeSnapsToThePointsItCovers)
{
    auto c = RealCurve({0, 1, 2, 3, 4}, {0, 0, 0, 0, 0});
    struct TCase
    {
        TMinMaxRec in;
        bool ok;
        int32_t i1, i2;
        TMinMaxRec out;
    };
    // The ends move inwards to points: 0.5 .. 2.5 becomes 1 .. 2. On failure both indices are -1
    // and the range is left alone. A zero-width range between two points succeeds with crossed
    // indices, 3 and 2 for 2.5, so a loop from i1 to i2 reads nothing, but i2 - i1 is negative.
    const TCase cases[] = {
        {{0.5, 2.5}, true, 1, 2, {1, 2}},
        {{-3, 10}, true, 0, 4, {0, 4}},
        {{1 + 1e-13, 3}, true, 1, 3, {1, 3}}, // a hair above a point counts as on it
        {{1.001, 3}, true, 2, 3, {2, 3}},
        {{5, 9}, false, -1, -1, {5, 9}},
        {{-9, -5}, false, -1, -1, {-9, -5}},
        {{2, 2}, true, 2, 2, {2, 2}},             // a zero-width range on a point
        {{2.5, 2.5}, true, 3, 2, {3, 2}},         // between two points: no point
        {{4, 7}, false, -1, -1, {4, 7}},          // wide ranges that only touch
        {{4, 4}, true, 4, 4, {4, 4}},             // a zero-width range on the last point
    };
    for (const TCase &t : cases) {
        TMinMaxRec r = t.in;
        // No case expects a 7, so an output that the call leaves unset shows up.
        int32_t i1 = 7, i2 = 7, imin = 7, imax = 7;
        EXPECT_EQ(c->CorrectRange(r, i1, i2, imin, imax), t.ok) << t.in.min;
        EXPECT_EQ(i1, t.i1) << t.in.min;
        EXPECT_EQ(i2, t.i2) << t.in.min;
        EXPECT_EQ(r, t.out) << t.in.min;
        EXPECT_EQ(imin, 0);
        EXPECT_EQ(imax, 4);
        // RangeToIndex must reach the same verdict as CorrectRange without moving the ends of the
        // range it is given.
        TMinMaxRec keep = t.in;
        EXPECT_EQ(c->RangeToIndex(keep, i1, i2), t.ok);
        EXPECT_EQ(keep, t.in);
    }
}

TEST(CurveDataBase, AOnePointCurveLiesInARangeAroundItsPoint)
{
    // With one point the curve starts and ends at 5 and has no width. A test that asks for an
    // overlap wider than zero would wrongly turn down 0 .. 10.
    auto c = RealCurve({5}, {1});
    EXPECT_TRUE(c->ValidData(TMinMaxRec{0, 10}));
    EXPECT_TRUE(c->ValidData(TMinMaxRec{5, 5}));
    EXPECT_FALSE(c->ValidData(TMinMaxRec{6, 10}));
    int32_t i1 = 0, i2 = 0;
    EXPECT_TRUE(c->RangeToIndex(TMinMaxRec{0, 10}, i1, i2));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 0);
    auto wide = RealCurve({0, 10}, {0, 0});
    // A zero-width range inside the curve is valid even though no point lies at 3.
    EXPECT_TRUE(wide->ValidData(TMinMaxRec{3, 3}));
    EXPECT_FALSE(wide->ValidData(TMinMaxRec{11, 11}));
}

TEST(CurveDataBase, RangesShownOnLogarithmicAxes)
{
    auto c = RealCurve({-4, -2, 0, 3, 6}, {0, 0, 0, 0, 0});
    TMinMaxRec r;
    // The logarithmic axis can show only the positive points 3 and 6, and dat_lon only the
    // negative ones, -4 and -2. Zero belongs to neither; the linear axis takes all five.
    EXPECT_TRUE(c->Get_xRange_Show(dat_log, r));
    EXPECT_EQ(r, (TMinMaxRec{3, 6}));
    EXPECT_TRUE(c->Get_xRange_Show(dat_lon, r));
    EXPECT_EQ(r, (TMinMaxRec{-4, -2}));
    EXPECT_TRUE(c->Get_xRange_Show(dat_lin, r));
    EXPECT_EQ(r, (TMinMaxRec{-4, 6}));

    TMinMaxRec x{-4, 6};
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    // Zero and negative abscissas have no logarithm, so the lower end moves up to the first
    // positive point: abscissa 3 at index 3, which also becomes the smallest usable index.
    EXPECT_TRUE(c->CorrectLogRange(x, i1, i2, imin));
    EXPECT_EQ(x.min, 3);
    EXPECT_EQ(i1, 3);
    EXPECT_EQ(imin, 3);
    x = TMinMaxRec{-4, 6};
    EXPECT_TRUE(c->CorrectLonRange(x, i1, i2, imax));
    EXPECT_EQ(x.max, -2);
    EXPECT_EQ(i2, 1);
    EXPECT_EQ(imax, 1);
    // The range 1 .. 6 is positive already and needs no correction. Here false goes with an
    // unchanged range and does not mean that the range holds no points.
    x = TMinMaxRec{1, 6};
    EXPECT_FALSE(c->CorrectLogRange(x, i1, i2, imin));
    EXPECT_EQ(x, (TMinMaxRec{1, 6}));

    auto fromZero = RealCurve({0, 2, 4}, {0, 0, 0});
    EXPECT_TRUE(fromZero->Get_xRange_Show(dat_log, r));
    EXPECT_EQ(r, (TMinMaxRec{2, 4}));
    auto negative = RealCurve({-8, -4}, {0, 0});
    EXPECT_FALSE(negative->Get_xRange_Show(dat_log, r)); // -0.4 .. -4 is no range
}

// ---------------------------------------------------------------------------
// Shared abscissas

TEST(CurveDataBase, SharingJoiningAndLeavingAFamilyAbscissa)
{
    TSharedAbsc absc({1, 2, 3});
    auto c = RealCurve({7, 8, 9}, {1, 2, 3});
    // This form keeps the values and the count and swaps only the abscissa: value 3 stays at index
    // 2, while the first abscissa changes from 7 to 1.
    c->Reset_Shared(absc.P);
    EXPECT_TRUE(c->xAxisShared());
    EXPECT_TRUE(c->IsSameSharedAbsc(absc.P));
    EXPECT_EQ(c->NumPoints(), 3);
    EXPECT_TRUE(c->Check_Curve());
    EXPECT_EQ(c->Get_xAxisValue(0), 1);
    EXPECT_EQ(c->Get_Value_Org(2).x, 3);

    // The family's abscissa grew: values follow, the count stays.
    TSharedAbsc grown({1, 2, 3, 4, 5});
    c->Extend_SharedxAxis(grown.P);
    EXPECT_TRUE(c->IsSameSharedAbsc(grown.P));
    EXPECT_FALSE(c->IsSameSharedAbsc(absc.P));
    EXPECT_EQ(c->Values().N, 5);
    EXPECT_EQ(c->NumPoints(), 3);
    EXPECT_EQ(c->Get_Value_Org(2).x, 3);

    // Joining with a given value kind starts afresh: the count goes to 0, and the values get the
    // size of the family's abscissa, five.
    c->Reset_Shared(grown.P, true, false);
    EXPECT_TRUE(c->IsVector());
    EXPECT_EQ(c->NumPoints(), 0);
    EXPECT_EQ(c->Values().N, 5);
    c->Reset_Add(10, 0); // a shared curve only clears its values
    EXPECT_EQ(c->NumPoints_Allocated(), 5);

    c->Reset_Shared(grown.P, false, true);
    EXPECT_FALSE(c->xAxisShared());
    EXPECT_EQ(c->NumPoints_Allocated(), 0);
    EXPECT_FALSE(c->ValidData());
    // Leaving the family drops the reference only. The array still belongs to the test and must be
    // neither freed nor cleared.
    EXPECT_EQ(grown.P.R[4], 5);
}

TEST(CurveDataBase, AssignCopiesDeeplyAndKeepsItsOwnIdentity)
{
    auto src = ComplexCurve({1, 2}, {{1, 2}, {3, 4}});
    src->LinkIDStr = "link";
    src->Tags = {1, 2, 3};
    src->Alloc_UserParam("user", 3);
    // Set to show that a copy leaves TmpI1 at 0, while the link, the tags and the user block are
    // taken over.
    src->TmpI1 = 9;
    TCurveDataBase dst(0, false);
    dst.Assign(*src, false, false);
    EXPECT_NE(dst.ID(), src->ID());
    // The copy keeps an ID of its own and remembers the source through IDPrev.
    EXPECT_EQ(dst.IDPrev(), src->ID());
    EXPECT_TRUE(dst.IsVector());
    EXPECT_EQ(dst.NumPoints(), 2);
    EXPECT_EQ(dst.Get_Value_Org(1), (Complex{3, 4}));
    EXPECT_EQ(dst.xRange(), (TMinMaxRec{1, 2}));
    EXPECT_EQ(dst.LinkIDStr, "link");
    EXPECT_EQ(dst.Tags, src->Tags);
    EXPECT_EQ(dst.UserParam, src->UserParam);
    EXPECT_EQ(dst.TmpI1, 0);
    // Changing the source afterwards shows that the two curves do not share one array of values.
    src->Value_Mod(1, 0, 0);
    EXPECT_EQ(dst.Get_Value_Org(1), (Complex{3, 4}));

    const int64_t id = dst.ID();
    // Assigning a curve to itself must change nothing. Releasing the arrays of the target first
    // would destroy the source as well, since they are the same.
    dst.Assign(dst, true, false);
    EXPECT_EQ(dst.ID(), id);
    EXPECT_EQ(dst.NumPoints(), 2);
    EXPECT_EQ(dst.Get_Value_Org(1), (Complex{3, 4}));
}

TEST(CurveDataBase, AssignOfASharedCurveRefersOrCopiesTheAbscissa)
{
    TSharedAbsc absc({1, 2, 3});
    TCurveDataBase src(0, false);
    src.Reset_Shared(absc.P, false, false);
    src.Points_Add_Zero();
    src.Check_Curve();
    TCurveDataBase shared(0, false);
    // With false as second argument the copy refers to the family's abscissa. With true, further
    // down, it gets three points of its own and no longer counts as shared.
    shared.Assign(src, false, false);
    EXPECT_TRUE(shared.IsSameSharedAbsc(absc.P));
    EXPECT_EQ(shared.NumPoints(), 3);
    TCurveDataBase own(0, false);
    own.Assign(src, true, false);
    EXPECT_FALSE(own.xAxisShared());
    EXPECT_EQ(own.NumPoints_Allocated(), 3);
    EXPECT_EQ(own.xRange(), TMinMaxRec{}); // until the next Check_Curve
    // Moves the last abscissa of the family from 3 to 30. The curve with its own copy must not
    // notice, so its range, once checked, still ends at 3.
    absc.P.R[2] = 30;
    EXPECT_TRUE(own.Check_Curve());
    EXPECT_EQ(own.xRange(), (TMinMaxRec{1, 3}));
}

// ---------------------------------------------------------------------------
// Data properties, coordinates and parameters

TEST(CurveDataBase, DataPropertiesAndTheirComparison)
{
    TCurveDataBase a(0, true);
    TCurveDataBase b(0, true);
    EXPECT_TRUE(a.SameDataProp(b));
    a.Set_DataProps(dom_Freq, dbl_Sound_Power, 2);
    EXPECT_FALSE(a.SameDataProp(b));
    b.Set_DataProps(a.Get_DataProps());
    EXPECT_TRUE(a.SameDataProp(b));
    EXPECT_TRUE(a.Is10LogLevel());
    EXPECT_FALSE(a.Is20LogLevel());
    // Units take part in the comparison: domain, level type and reference are equal here, yet the
    // curves no longer count as the same.
    b.Set_DataProps(a.Get_DataProps(), ut_Frequency, ut_SCI);
    EXPECT_FALSE(a.SameDataProp(b));
    // Setting the level type alone keeps the domain. It also changes the logarithm rule, since
    // sound power is a 10-log type and rms a 20-log type.
    a.Set_DataProps(dbl_Rms);
    EXPECT_EQ(a.Domain(), dom_Freq);
    EXPECT_TRUE(a.Is20LogLevel());
    // Complex values alone are not enough for this; the curve must also be marked as continuous
    // phase.
    EXPECT_FALSE(a.CanUseAmplPhase());
    a.Set_IsContPhase(true);
    EXPECT_TRUE(a.CanUseAmplPhase());
    EXPECT_NEAR(a.LevelRefdB(), DataProp_dBOffset(a.Scaling.Props), 1e-15);
}

TEST(CurveDataBase, CoordinatesInEachSystemAndTransposedAngles)
{
    TCurveDataBase c(0, false);
    // A radius of 2 with both angles at 90 degrees points along the y axis, which gives (0, 2, 0)
    // up to rounding.
    c.ExtParam.Coord = T3Vector{2, 90, 90};
    const T3Vector cart = c.Get_CartesianCoord();
    EXPECT_NEAR(cart.x, 0, 1e-12);
    EXPECT_NEAR(cart.y, 2, 1e-12);
    EXPECT_NEAR(cart.z, 0, 1e-12);
    EXPECT_EQ(c.Get_SphCoordDegree(), (T3Vector{2, 90, 90}));
    // Only the two angles are converted to radians; the radius in x stays 2.
    const T3Vector rad = c.Get_SphCoordRadiant();
    EXPECT_NEAR(rad.y, 3.14159265358979 / 2, 1e-12);
    EXPECT_EQ(rad.x, 2);
    const T3Vector cyl = c.Get_CylindricalCoord();
    EXPECT_NEAR(cyl.x, 0, 1e-12); // axial
    EXPECT_NEAR(cyl.y, 2, 1e-12); // radial

    c.ExtParam.Coord = T3Vector{1, 30, 60};
    // The choice of the y value moves along with the swapped angle. It pointed at the third
    // coordinate, 60, and now points at the second, so the y value is still 60.
    c.TransposeSphAngles();
    EXPECT_EQ(c.ExtParam.Coord, (T3Vector{1, 60, 30}));
    EXPECT_EQ(c.ExtParam.AsYAxis, cpy_x2);
    EXPECT_EQ(c.yAxisOrgValue(), 60);
    c.Set_yAxisOrgValue(45);
    c.CopyYAxisToParam();
    EXPECT_EQ(c.ExtParam.Coord.y, 45);

    c.ExtParam.CoordType = gcs_Cartesian;
    // Cartesian coordinates hold no angles, so the swap has to leave (1, 45, 30) alone.
    c.TransposeSphAngles();
    EXPECT_EQ(c.ExtParam.Coord, (T3Vector{1, 45, 30}));
}

TEST(CurveDataBase, CurvesSortOnTheirSortingIndexKeepingTies)
{
    TCurveDataBase a(0, false), b(0, false), c(0, false);
    // Curves a and c tie at 3. Only a stable sort is bound to keep a ahead of c, as in the list.
    a.Set_SortingIndex(3);
    b.Set_SortingIndex(1);
    c.Set_SortingIndex(3);
    std::vector<TCurveDataBase *> list{&a, &b, &c};
    SortCurvesOnSortingIndex(list);
    EXPECT_EQ(list, (std::vector<TCurveDataBase *>{&b, &a, &c}));
}

// ---------------------------------------------------------------------------
// Scaled values and views

namespace {

constexpr double cPhase34 = 53.13010235415598; // degrees of (3, 4)

void ExpectComplexNear(const Complex &a, const Complex &b, double tol, const char *what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

} // namespace

TEST(CurveValues, EveryViewOfARealAndAComplexValue)
{
    // (3, 4) has an amplitude of exactly 5. The real curve holds a negative value, which shows
    // which views take the absolute value.
    auto z = ComplexCurve({1}, {{3, 4}});
    auto r = RealCurve({1}, {-2});
    const double l5 = 20 * std::log10(5.0);
    const double l2 = 20 * std::log10(2.0);
    struct TCase
    {
        TBodeTypes view;
        Complex complex;
        double real;
    };
    // Views with a single part leave y at 0. On a real curve the imaginary and phase views return
    // the stored -2 itself, not 0 or 180, while the amplitude and level views work with 2.
    const TCase cases[] = {
        {btReal, {3, 0}, -2},           {btAmpl, {5, 0}, 2},
        {btMag, {5, 0}, 2},             {btLevel, {l5, 0}, l2},
        {btImag, {4, 0}, -2},           {btPhase, {cPhase34, 0}, -2},
        {btComplex, {3, 4}, -2},        {btAmplPhase, {5, cPhase34}, 2},
        {btMagPhase, {5, cPhase34}, 2}, {btLevelPhase, {l5, cPhase34}, l2},
    };
    for (const TCase &t : cases) {
        const char *name = BodeTypeNames[t.view];
        ExpectComplexNear(z->Get_Value_BodeType(t.view, 0, false), t.complex, 1e-12, name);
        ExpectComplexNear(r->Get_Value_BodeType(t.view, 0, false), Complex{t.real, 0}, 1e-12, name);
        ExpectComplexNear(z->Get_Value_Org_BodeType(t.view, 0, false), t.complex, 1e-12, name);
    }
}

namespace {

// Reads every value through Get_Value_Org, as a descendant that changes the
// values does, and counts the reads; its override changes none.
class TReadThroughCurve : public TCurveDataBase
{
public:
    using TCurveDataBase::TCurveDataBase;
    // Counts first and then delegates, so Reads tells whether the base class asked for the value
    // here or went straight to its array.
    Complex Get_Value_Org(int32_t aIndex) const override
    {
        ++Reads;
        return TCurveDataBase::Get_Value_Org(aIndex);
    }
    using TCurveDataBase::Get_Value_Org;
    // Has to be mutable because the counting happens in a const reader.
    mutable int32_t Reads = 0;
};

// NaN is not equal to itself, so a plain comparison would report a difference where both curves
// gave NaN.
bool SameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

TEST(CurveValues, StoredValuesReadAtOnceViewAsThroughTheOverride)
{
    const std::vector<double> x{1, 10, 100, 1000, 1e4};
    // The values include exact zero, for which the logarithm needs care, a real part of -1e-25
    // that is tiny beside its imaginary part, and large parts of opposite sign.
    const std::vector<Complex> v{{3, 4}, {0, 0}, {-1e-25, 2}, {-5, -0.5}, {1e6, -1e6}};
    struct TScaling
    {
        const char *name;
        std::function<void(TCurveDataBase &)> apply;
    };
    const TScaling scalings[] = {
        {"none", [](TCurveDataBase &) {}},
        {"amplification", [](TCurveDataBase &c) { c.Scaling.Amplification = 2; }},
        {"dB level, 10-log",
         [](TCurveDataBase &c) {
             c.Scaling.ScaleValue.dBLevel = 6;
             c.Set_DataProps(dom_Freq, dbl_Power, 2);
         }},
        {"negative zero",
         [](TCurveDataBase &c) {
             // Negative zero compares equal to 0 but has other bits, so both ways of reading must
             // agree on whether it counts as a scaling.
             c.Scaling.ScaleValue.dBLevel = -0.0;
             c.Scaling.ScaleValue.DCOffset = -0.0;
         }},
        {"DC offset", [](TCurveDataBase &c) { c.Scaling.ScaleValue.DCOffset = 3; }},
        {"conjugation", [](TCurveDataBase &c) { c.Scaling.Phase.Conj = true; }},
        {"delay", [](TCurveDataBase &c) { c.Scaling.Phase.t = 1e-4; }},
        {"level reference", [](TCurveDataBase &c) { c.Set_DataProps(dom_Freq, dbl_Peak, 2); }},
        {"own window",
         [](TCurveDataBase &c) {
             // The edge from 5 to 50 has the abscissa 10 inside it and the other four outside.
             TGraphProcWinRec w;
             w.Active = true;
             w.WinType1 = pwt_Cos;
             w.v1sub = 5;
             w.v1main = 50;
             c.Set_BaseProcWin(w);
         }},
    };
    struct TKind
    {
        const char *name;
        bool isVector, contPhase;
    };
    const TKind kinds[] = {
        {"real", false, false}, {"complex", true, false}, {"continuous phase", true, true}};
    for (const TKind &k : kinds) {
        for (const TScaling &sc : scalings) {
            SCOPED_TRACE(testing::Message() << k.name << ", scaling " << sc.name);
            TCurveDataBase stored(int32_t(x.size()), k.isVector);
            TReadThroughCurve through(int32_t(x.size()), k.isVector);
            // Both curves get the same points, kind and scaling and differ only in how their
            // values are read. The flags are updated last because apply writes the fields
            // directly.
            for (TCurveDataBase *c : {&stored, static_cast<TCurveDataBase *>(&through)}) {
                for (std::size_t i = 0; i < x.size(); ++i)
                    c->Point_Add(x[i], v[i]);
                c->Check_Curve();
                c->Set_IsContPhase(k.contPhase);
                sc.apply(*c);
                Update_CurveScaleFlags(c->Scaling);
            }
            // For each point, every view is read twice from the second curve, scaled and unscaled,
            // and Get_Value and Get_Ampl add one read each. The total after the loop, 2 *
            // (btLevelPhase + 1) + 2 per point, falls short if any reader skips the override, so
            // another reading added here must be added there too.
            for (int32_t i = 0; i < int32_t(x.size()); ++i) {
                for (int t = btReal; t <= btLevelPhase; ++t) {
                    const TBodeTypes view = TBodeTypes(t);
                    const Complex a = stored.Get_Value_BodeType(view, i, false);
                    const Complex b = through.Get_Value_BodeType(view, i, false);
                    EXPECT_TRUE(SameNumber(a.x, b.x) && SameNumber(a.y, b.y))
                        << BodeTypeNames[t] << " at " << i << ": (" << a.x << ", " << a.y
                        << ") against (" << b.x << ", " << b.y << ")";
                    const Complex ao = stored.Get_Value_Org_BodeType(view, i, false);
                    const Complex bo = through.Get_Value_Org_BodeType(view, i, false);
                    EXPECT_TRUE(SameNumber(ao.x, bo.x) && SameNumber(ao.y, bo.y))
                        << BodeTypeNames[t] << " unscaled at " << i;
                }
                EXPECT_EQ(stored.Get_Value(i, false), through.Get_Value(i, false)) << i;
                EXPECT_TRUE(SameNumber(stored.Get_Ampl(i), through.Get_Ampl(i))) << i;
            }
            // Every reading of the second curve went through its override.
            EXPECT_EQ(through.Reads, int32_t(x.size()) * (2 * (btLevelPhase + 1) + 2));
        }
    }
}

TEST(CurveValues, LevelsOfZeroAndLevelReferences)
{
    auto z = ComplexCurve({1}, {{0, 0}});
    z->Set_DataProps(dom_Freq, dbl_Peak, 2);
    const double ref20 = z->LevelRefdB();
    // Zero has no logarithm and shows at a floor that stands for an amplitude of 1e-20: 20 log10
    // makes it -400 dB, and 10 log10, used for dbl_Power further down, -200 dB. The reference is
    // taken off afterwards.
    EXPECT_NEAR(z->Get_Value_BodeType(btLevel, 0, false).x, -400 - ref20, 1e-9);
    z->Set_DataProps(dom_Freq, dbl_Power, 2);
    const double ref10 = z->LevelRefdB();
    EXPECT_NEAR(z->Get_Value_BodeType(btLevel, 0, false).x, -200 - ref10, 1e-9);

    auto r = RealCurve({1}, {10});
    r->Set_DataProps(dom_Freq, dbl_Peak, 10);
    EXPECT_NEAR(r->Get_Value_BodeType(btLevel, 0, false).x, 20 - r->LevelRefdB(), 1e-12);
    // A reference of 10 adds 20 log10(10) = 20 dB to the offset that the level type has by itself.
    EXPECT_NEAR(r->LevelRefdB() - LevelType_dBOffset(dbl_Peak), 20, 1e-12);
}

TEST(CurveValues, ARealLevelViewFollowsEachChangeOfTheDataProperties)
{
    auto r = RealCurve({1}, {10});
    struct TCase
    {
        TdBLevelTypes type;
        double ref;
        double dB; // of the value 10, before the reference
    };
    // The value 10 is 20 dB by 20 log10 and 10 dB by 10 log10. Type and reference change in turn
    // and together, and the last case returns to the first, so a conversion kept from an earlier
    // setting would show.
    const TCase cases[] = {
        {dbl_Peak, 1, 20}, {dbl_Power, 1, 10}, {dbl_Power, 2, 10},
        {dbl_Peak, 5, 20}, {dbl_Peak, 1, 20},
    };
    for (const TCase &c : cases) {
        r->Set_DataProps(dom_Freq, c.type, c.ref);
        // Reads twice, so that a repeated reading without a change in between is checked along
        // with the first one after the change.
        for (int reads = 0; reads < 2; ++reads) {
            EXPECT_NEAR(r->Get_Value_BodeType(btLevel, 0, false).x, c.dB - r->LevelRefdB(), 1e-12)
                << c.type << " " << c.ref;
            EXPECT_NEAR(r->Get_Value_BodeType(btLevelPhase, 0, false).x, c.dB - r->LevelRefdB(),
                        1e-12);
        }
    }
}

TEST(CurveValues, DCOffsetAndFactorShowAndSetBack)
{
    auto r = RealCurve({1, 2}, {1, 2});
    // The factor acts before the offset: the stored 1 shows as 1 * 2 + 3 = 5.
    r->Scaling.ScaleValue.DCOffset = 3;
    r->Scaling.ScaleValue.Ampl = 2;
    Update_CurveScaleFlags(r->Scaling);
    EXPECT_EQ(r->Get_Value_BodeType(btReal, 0, false).x, 5);
    // Setting a shown value goes backwards through the scaling: (5 - 3) / 2 = 1 is stored here,
    // and (11 - 3) / 2 = 4 at the second point.
    r->Point_Mod_BodeType(btReal, 1, 0, 1, 5);
    EXPECT_EQ(r->Get_Value_Org(0).x, 1);
    r->Point_Mod_BodeType(btReal, 1, 1, 2, 11);
    EXPECT_EQ(r->Get_Value_Org(1).x, 4);
    // A complex curve takes no DC offset.
    auto z = ComplexCurve({1}, {{1, 1}});
    z->Scaling.ScaleValue.DCOffset = 3;
    Update_CurveScaleFlags(z->Scaling);
    EXPECT_EQ(z->Get_Value(0, false), (Complex{1, 1}));
}

TEST(CurveValues, dBLevelScalesByTheLevelTypesRule)
{
    struct TCase
    {
        TdBLevelTypes type;
        double amplification;
        double factor;
    };
    // 6 dB is a factor of 10^(6/20) for 20-log types and 10^(6/10) for 10-log types. The
    // amplification counts squared for the power types, so 3 becomes 9, but only once for
    // dbl_Impedance10, although that is a 10-log type too. The two rules must not be merged.
    const TCase cases[] = {
        {dbl_Sound_Pressure, 1, std::pow(10, 6.0 / 20)},
        {dbl_Peak, 3, 3 * std::pow(10, 6.0 / 20)},
        {dbl_Power, 3, 9 * std::pow(10, 6.0 / 10)},
        {dbl_Sound_Power, 2, 4 * std::pow(10, 6.0 / 10)},
        {dbl_Impedance10, 3, 3 * std::pow(10, 6.0 / 10)},
        {dbl_Impedance20, 3, 3 * std::pow(10, 6.0 / 20)},
    };
    for (const TCase &t : cases) {
        auto z = ComplexCurve({1}, {{1, -1}});
        z->Set_DataProps(t.type);
        z->Scaling.Amplification = t.amplification;
        z->Scaling.ScaleValue.dBLevel = 6;
        Update_CurveScaleFlags(z->Scaling);
        ExpectComplexNear(z->Get_Value(0, false), Complex{t.factor, -t.factor}, 1e-12,
                          "level type");
        // The amplitude includes the scaling: the stored (1, -1) has the amplitude sqrt(2),
        // multiplied here by the full factor.
        EXPECT_NEAR(z->Get_Ampl(0), t.factor * std::sqrt(2.0), 1e-12);
    }
}

TEST(CurveValues, ConjugationAndPhaseDelayTurnTheValue)
{
    auto z = ComplexCurve({1, 2}, {{1, 0}, {0, 1}});
    z->Scaling.Phase.Conj = true;
    z->Scaling.Phase.phi = 90;
    Update_CurveScaleFlags(z->Scaling);
    ExpectComplexNear(z->Get_Value(0, false), Complex{0, 1}, 1e-12, "(1, 0)");
    // The value is conjugated first and then turned: (0, 1) becomes (0, -1), and 90 degrees take
    // that to (1, 0). The other order would end at (-1, 0).
    ExpectComplexNear(z->Get_Value(1, false), Complex{1, 0}, 1e-12, "(0, 1)");

    // A delay of a quarter period at the point's frequency.
    auto d = ComplexCurve({2}, {{1, 0}});
    // The abscissa 2 is the frequency, so the turn is 360 * 2 * 0.125 = 90 degrees, and a positive
    // t turns (1, 0) to (0, 1).
    d->Scaling.Phase.t = 0.125;
    Update_CurveScaleFlags(d->Scaling);
    ExpectComplexNear(d->Get_Value(0, false), Complex{0, 1}, 1e-12, "t");
    // A distance delays by the wave number.
    auto k = ComplexCurve({100}, {{1, 0}});
    // Makes wave number times distance a quarter turn at abscissa 100. A positive distance turns
    // the opposite way to a positive t, hence (0, -1).
    k->Scaling.Phase.x = 3.14159265358979323846 / (2 * WaveNumber(100));
    Update_CurveScaleFlags(k->Scaling);
    ExpectComplexNear(k->Get_Value(0, false), Complex{0, -1}, 1e-12, "x");
    // The abscissa stretch counts in the frequency of the delay.
    d->Set_ScaleXAxis(TCurveScaleAxisRec{false, 2, 0});
    // The stretch of 2 doubles the frequency to 4, so the same t now turns by 180 degrees.
    ExpectComplexNear(d->Get_Value(0, false), Complex{-1, 0}, 1e-12, "stretched");
}

TEST(CurveValues, ValuesAtAnAbscissaInsideAndOutside)
{
    auto z = ComplexCurve({0, 2, 4}, {{1, 0}, {0, 1}, {2, 2}});
    ExpectComplexNear(z->Get_Value_Org(1.0, false), Complex{0.5, 0.5}, 1e-15, "org");
    ExpectComplexNear(z->Get_Value(1.0, false, false), Complex{0.5, 0.5}, 1e-15, "Cartesian");
    EXPECT_EQ(z->Get_Value(4.0, false, false), (Complex{2, 2}));
    // Outside the curve the last argument decides: false gives zero, true the value of the nearest
    // end point.
    EXPECT_EQ(z->Get_Value(-1.0, false, false), Complex{});
    EXPECT_EQ(z->Get_Value(-1.0, false, true), (Complex{1, 0}));
    EXPECT_EQ(z->Get_Value(9.0, false, true), (Complex{2, 2}));
    EXPECT_EQ(z->Get_Value_Org(9.0, false), Complex{});
    EXPECT_EQ(z->Get_Value_Org(9.0, true), (Complex{2, 2}));
    // The amplitudes 1 and sqrt(8) are interpolated, giving about 1.91. The amplitude of the
    // interpolated value (1, 1.5) would be about 1.80.
    EXPECT_NEAR(z->Get_Ampl(3.0, false), (1 + std::sqrt(8.0)) / 2, 1e-15);
    EXPECT_EQ(z->Get_Ampl(-1.0, false), 0);
    EXPECT_EQ(z->Get_Ampl(-1.0, true), 1);

    // This overload interpolates the caller's own numbers over the curve's abscissa. At 3, halfway
    // between the points at 2 and 4, it gives (20 + 30) / 2 = 25; outside it gives 0.
    const TZahlVector h{10, 20, 30};
    EXPECT_EQ(z->Get_Value(3.0, h), 25);
    EXPECT_EQ(z->Get_Value(4.0, h), 30);
    EXPECT_EQ(z->Get_Value(5.0, h), 0);
    EXPECT_EQ(z->Get_Value(3.0, TZahlVector{10}), 0); // the caller's array is too short

    // Room for three points does not count as data, so even a request for the nearest end value
    // returns zero.
    TCurveDataBase empty(3, true);
    EXPECT_EQ(empty.Get_Value(1.0, false, true), Complex{});
    EXPECT_EQ(empty.Get_Value_BodeType(btLevel, 1.0, false, true), Complex{});
}

TEST(CurveValues, AContinuousPhaseCurveInterpolatesAmplitudeAndPhase)
{
    auto c = ComplexCurve({0, 2}, {{2, 0}, {4, 90}});
    c->Set_IsContPhase(true);
    // Kept as the curve stores it, for callers that store it back.
    ExpectComplexNear(c->Get_Value(1.0, true, false), Complex{3, 45}, 1e-12, "kept");
    // Amplitude and phase are interpolated first, 3 at 45 degrees, and only then turned into real
    // and imaginary part. Interpolating the Cartesian values (2, 0) and (0, 4) would give (1, 2)
    // instead.
    ExpectComplexNear(c->Get_Value(1.0, false, false),
                      ComplexFromPolarDeg(3, 45), 1e-12, "read as polar");
}

TEST(CurveValues, ViewsInterpolateInTheView)
{
    // The levels are 0 and 40 dB, so the level halfway is 20 dB. Interpolating the values first
    // would give 50.5, about 34 dB.
    auto r = RealCurve({0, 1}, {1, 100});
    EXPECT_NEAR(r->Get_Value_BodeType(btLevel, 0.5, false, false).x, 20, 1e-12);
    EXPECT_NEAR(r->Get_Value_BodeType(btReal, 0.5, false, false).x, 50.5, 1e-12);
    EXPECT_NEAR(r->Get_Value_BodeType(btLevel, -1.0, false, true).x, 0, 1e-12);
    // Outside the curve the answer is plain zero, not the level of a zero value. In this view 0 is
    // also the level of the amplitude 1, so the result alone does not tell a caller that the
    // abscissa was outside.
    EXPECT_EQ(r->Get_Value_BodeType(btLevel, -1.0, false, false), Complex{});
    auto z = ComplexCurve({0, 1}, {{1, 0}, {0, 1}});
    EXPECT_NEAR(z->Get_Value_BodeType(btPhase, 0.5, false, false).x, 45, 1e-12);
    // The phase part is interpolated in degrees like the amplitude: a quarter of the way from 0 to
    // 90 gives 22.5.
    EXPECT_NEAR(z->Get_Value_BodeType(btAmplPhase, 0.25, false, false).y, 22.5, 1e-12);
}

TEST(CurveValues, ExtremaAndTheirAbscissas)
{
    auto r = RealCurve({1, 2, 3, 4}, {5, -1, 5, -1});
    TMinMaxRec x, z;
    r->Get_Extrema(btReal, false, x, z);
    EXPECT_EQ(z, (TMinMaxRec{-1, 5}));
    // x holds the abscissas of the minimum and the maximum in z, not an ordered range, so x.min
    // can be the larger one. Here -1 is last met at 4 and 5 at 3.
    EXPECT_EQ(x, (TMinMaxRec{4, 3})); // ties go to the later point
    r->Get_Extrema(btReal, 0, 1, false, x, z);
    EXPECT_EQ(z, (TMinMaxRec{-1, 5}));
    EXPECT_EQ(x, (TMinMaxRec{2, 1}));
    int32_t i = -1;
    EXPECT_TRUE(r->Get_xAxisIndex_MinMax(btReal, mm_Max, i));
    EXPECT_EQ(i, 2);
    // In the amplitude view the values are 5, 1, 5, 1, and the later of the two ones wins again,
    // at index 3.
    EXPECT_TRUE(r->Get_xAxisIndex_MinMax(btAmpl, mm_Min, i));
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(r->Get_xAxisIndex_MinMax(-1, 3, btReal, mm_Max, i));

    auto c = ComplexCurve({1, 2}, {{1, -7}, {9, 2}});
    c->Get_Extrema(btComplex, false, x, z);
    EXPECT_EQ(z, (TMinMaxRec{-7, 9})); // both parts count in the complex view
    EXPECT_EQ(x, (TMinMaxRec{1, 2}));

    // An empty curve leaves both outputs as they were, so a caller has to give them sensible
    // values beforehand.
    TMinMaxRec keepX{7, 7}, keepZ{7, 7};
    TCurveDataBase empty(0, false);
    empty.Get_Extrema(btReal, false, keepX, keepZ);
    EXPECT_EQ(keepZ, (TMinMaxRec{7, 7}));
    EXPECT_FALSE(empty.Get_xAxisIndex_MinMax(btReal, mm_Max, i));
}

TEST(CurveValues, SettingPointsFromViewValues)
{
    auto z = ComplexCurve({1, 2}, {{3, 4}, {0, 0}});
    // The arguments are the view, the part of the view, the index, the abscissa and the value. (3,
    // 4) has the amplitude 5, so setting 10 doubles both parts and keeps the angle.
    z->Point_Mod_BodeType(btAmpl, 1, 0, 1, 10);
    ExpectComplexNear(z->Get_Value_Org(0), Complex{6, 8}, 1e-12, "amplitude keeps the phase");
    z->Point_Mod_BodeType(btLevel, 1, 0, 1, 20 * std::log10(5.0));
    ExpectComplexNear(z->Get_Value_Org(0), Complex{3, 4}, 1e-12, "level");
    // Zero has no direction to keep, so the new amplitude goes to the real part.
    z->Point_Mod_BodeType(btAmpl, 1, 1, 2, 2);
    ExpectComplexNear(z->Get_Value_Org(1), Complex{2, 0}, 1e-12, "from zero");
    z->Point_Mod_BodeType(btImag, 1, 1, 2, 7);
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{2, 7}));
    // Part 1 of the complex view is the real part and part 2 the imaginary one; the other part
    // stays as it is. The abscissa is set along with the value, here to 2.5.
    z->Point_Mod_BodeType(btComplex, 1, 1, 2.5, -1);
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, 7}));
    EXPECT_EQ(z->Get_xAxisValue_Org(1), 2.5);
    z->Point_Mod_BodeType(btComplex, 2, 1, 2.5, -2);
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, -2}));
    z->Point_Mod_BodeType(btComplex, 3, 1, 9, 100); // no part: only the abscissa moves
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, -2}));
    EXPECT_EQ(z->Get_xAxisValue_Org(1), 9);
    z->Point_Mod_BodeType(btPhase, 1, 1, 2.5, 100); // the phase alone sets nothing
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, -2}));
    // Unlike the call with part 3, the call for the phase does not move the abscissa either: it
    // stays at 9 instead of going to 2.5.
    EXPECT_EQ(z->Get_xAxisValue_Org(1), 9);

    // 10-log level types turn a level into an amplitude by 10 log10.
    auto p = ComplexCurve({1}, {{1, 0}});
    p->Set_DataProps(dom_Other, dbl_Impedance10, 1);
    // For this type 20 dB means 10^(20/10) = 100; a 20-log type would make it 10.
    p->Point_Mod_BodeType(btLevel, 1, 0, 1, 20);
    ExpectComplexNear(p->Get_Value_Org(0), Complex{100, 0}, 1e-9, "10-log");
    EXPECT_EQ(SystemCode([&] { p->Point_Mod_BodeType(btReal, 1, 1, 0, 0); }), 612);
}

TEST(CurveValues, AZeroFactorLeavesThePointAsItIs)
{
    auto r = RealCurve({1}, {4});
    // A shown value is turned back by dividing by the factor. With a factor of 0 no stored value
    // could show as 5, and the division would store infinity, so the call has to leave the 4
    // alone.
    r->Scaling.Amplification = 0;
    r->Point_Mod_BodeType(btReal, 1, 0, 1, 5);
    r->Point_Mod_BodeType(btAmpl, 1, 0, 1, 5);
    EXPECT_EQ(r->Get_Value_Org(0).x, 4);
    EXPECT_TRUE(std::isfinite(r->Get_Value_Org(0).x));
}

namespace {

// A curve whose readers see its values through a window that halves them,
// as a graph's processing window does.
class THalvedCurve : public TCurveDataBase
{
public:
    using TCurveDataBase::TCurveDataBase;
    using TCurveDataBase::Get_Value_Org;
    // Only reading is overridden. Points are still stored as they come, so a reader sees half of
    // what the array holds.
    Complex Get_Value_Org(int32_t aIndex) const override
    {
        return ComplexScale(TCurveDataBase::Get_Value_Org(aIndex), 0.5);
    }
};

} // namespace

TEST(CurveValues, SettingAPointUnderAWindowStoresTheRawValue)
{
    THalvedCurve c(1, true);
    c.Point_Add(1, 4, 6);
    c.Check_Curve();
    EXPECT_EQ(c.Get_Value(0, false), (Complex{2, 3}));
    // The real part is stored as given. The part that stays must be taken from the array, 6, and
    // not from the reader, which gives 3; otherwise each change of one part would halve the other.
    c.Point_Mod_BodeType(btReal, 1, 0, 1, 10);
    // The qualified call goes past the override and shows the stored value.
    EXPECT_EQ(c.TCurveDataBase::Get_Value_Org(0), (Complex{10, 6}));
    c.Point_Mod_BodeType(btComplex, 2, 0, 1, 8);
    EXPECT_EQ(c.TCurveDataBase::Get_Value_Org(0), (Complex{10, 8}));
}

TEST(CurveValues, ContinuousPhaseCurvesSetTheirOwnParts)
{
    // With continuous phase the stored pair is amplitude 2 at 30 degrees.
    auto c = ComplexCurve({1}, {{2, 30}});
    c->Set_IsContPhase(true);
    c->Scaling.ScaleValue.Ampl = 2;
    c->Scaling.Phase.Conj = true;
    c->Scaling.Phase.phi = 10;
    Update_CurveScaleFlags(c->Scaling);
    // Such a curve stores no real part, so setting one changes nothing.
    c->Point_Mod_BodeType(btReal, 1, 0, 1, 99);
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{2, 30}));
    // The shown amplitude 8 is divided by the factor 2 before it is stored; the phase stays at 30.
    c->Point_Mod_BodeType(btAmpl, 1, 0, 1, 8);
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{4, 30}));
    c->Point_Mod_BodeType(btPhase, 1, 0, 1, 50);
    EXPECT_NEAR(c->Get_Value_Org(0).y, -60, 1e-12);
    EXPECT_EQ(c->Get_Value_Org(0).x, 4);
}

TEST(CurveValues, ResetScalingKeepsTheDataProperties)
{
    auto c = ComplexCurve({1}, {{1, 1}});
    c->Set_DataProps(dom_Time, dbl_Rms, 3);
    c->Scaling.Amplification = 4;
    c->Scaling.Phase.phi = 5;
    c->Scaling.ScaleXAxis.Shift = 2;
    Update_CurveScaleFlags(c->Scaling);
    // The scaling in force before the reset is returned, so a caller can keep it and put it back.
    const TCurveScaleRec old = c->ResetScaling();
    EXPECT_EQ(old.Amplification, 4);
    EXPECT_TRUE(old.Phase.HasPhase);
    EXPECT_EQ(c->Scaling.Amplification, 1);
    EXPECT_FALSE(c->Scaling.Phase.HasPhase);
    EXPECT_EQ(c->Scaling.ScaleXAxis.Shift, 0);
    // The reference belongs to the data properties, which describe the stored numbers. They stay,
    // while factor, phase and axis scaling go back to neutral.
    EXPECT_EQ(c->Scaling.Props.LevelRef, 3);
    EXPECT_EQ(c->Get_Value(0, false), (Complex{1, 1}));
}

// ---------------------------------------------------------------------------
// The curve's own processing window

TEST(CurveWindow, EdgeWeights)
{
    // The edge rises from 0 at the first value to 1 at the second and passes 0.5 in the middle.
    EXPECT_EQ(Hann_Edge(0, 2, 0), 0);
    EXPECT_NEAR(Hann_Edge(0, 2, 1), 0.5, 1e-15);
    EXPECT_EQ(Hann_Edge(0, 2, 2), 1);
    struct TCase
    {
        TProcWinSideTypes side;
        TProcWinTypes type;
        double e1, e2, x, w;
    };
    // The inner value of an upward edge is the larger of the two, that of the downward edges here
    // the smaller. A step gives full weight only from the inner value on, so 1.5 between 1 and 2
    // weighs 0, where a cosine edge gives a fraction.
    const TCase cases[] = {
        {pwst_Up, pwt_Heav, 1, 2, 1.5, 0},  // a step cuts at its inner value
        {pwst_Up, pwt_Heav, 1, 2, 2, 1},
        {pwst_Up, pwt_Cos, 1, 3, 1, 0},
        {pwst_Up, pwt_Cos, 3, 1, 2, 0.5},   // the values in either order
        {pwst_Up, pwt_Cos, 1, 3, 3, 1},
        {pwst_Up, pwt_Cos, 1, 1, 0.5, 0},   // no width: a step
        {pwst_Up, pwt_Cos, 1, 1, 1, 1},
        {pwst_Down, pwt_Heav, 8, 9, 8.5, 0},
        {pwst_Down, pwt_Heav, 8, 9, 8, 1},
        {pwst_Down, pwt_Cos, 8, 10, 8, 1},
        {pwst_Down, pwt_Cos, 8, 10, 9, 0.5},
        {pwst_Down, pwt_Cos, 8, 10, 10, 0},
    };
    for (const TCase &t : cases)
        EXPECT_NEAR(ProcWin_SideWeight(t.side, t.type, t.e1, t.e2, t.x), t.w, 1e-15)
            << t.side << " " << t.type << " " << t.x;
    // This function weighs one side only; being asked for both raises code 224.
    EXPECT_EQ(SystemCode([] { ProcWin_SideWeight(pwst_Both, pwt_Cos, 0, 1, 0.5); }), 224);
}

TEST(CurveWindow, BothEdges)
{
    struct TCase
    {
        TProcWinTypes t1, t2;
        double x, w;
    };
    // Lower edge 1 .. 3, upper edge 7 .. 9.
    const TCase cases[] = {
        {pwt_Cos, pwt_Cos, 0.5, 0}, {pwt_Cos, pwt_Cos, 2, 0.5}, {pwt_Cos, pwt_Cos, 5, 1},
        {pwt_Cos, pwt_Cos, 8, 0.5}, {pwt_Cos, pwt_Cos, 9.5, 0}, {pwt_Heav, pwt_Heav, 2, 0},
        {pwt_Heav, pwt_Heav, 3, 1}, {pwt_Heav, pwt_Heav, 7, 1}, {pwt_Heav, pwt_Heav, 8, 0},
        {pwt_Heav, pwt_Cos, 8, 0.5},
    };
    // Each edge follows its own type: at 8, between 7 and 9, the upper edge weighs 0.5 as a cosine
    // and 0 as a step, whatever the type of the lower edge is.
    for (const TCase &t : cases)
        EXPECT_NEAR(ProcWin_BothWeight(t.t1, t.t2, 1, 3, 7, 9, t.x), t.w, 1e-15) << t.x;
}

TEST(CurveWindow, TheWindowWeighsValuesAndNarrowsTheRange)
{
    auto r = RealCurve({0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1});
    // The window rises as a cosine from 0 to 2 and ends in a step at 3. The outer value 4 has no
    // say in a step, so the point at 4 already weighs 0, while the point at 1, halfway up the
    // cosine, weighs 0.5.
    TGraphProcWinRec w;
    w.Active = true;
    w.SideType = pwst_Both;
    w.v1sub = 0;
    w.v1main = 2;
    w.WinType1 = pwt_Cos;
    w.v2main = 3;
    w.v2sub = 4;
    w.WinType2 = pwt_Heav;
    r->Set_BaseProcWin(w);
    EXPECT_TRUE(r->IsBaseProcWinActive());
    EXPECT_NEAR(r->Get_Value(1, false).x, 0.5, 1e-15);
    EXPECT_EQ(r->Get_Value(2, false).x, 1);
    EXPECT_EQ(r->Get_Value(4, false).x, 0);
    EXPECT_EQ(r->Get_Ampl(4), 1); // the amplitude leaves the window out

    TMinMaxRec x;
    int32_t i1, i2, imin, imax;
    EXPECT_TRUE(r->Get_Range_BaseProcWin(x, i1, i2, imin, imax));
    // A cosine edge counts up to its outer value, 0, and the step only up to its inner value, 3,
    // which matches the weights.
    EXPECT_EQ(x, (TMinMaxRec{0, 3}));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 3);

    // A step edge below cuts at its inner value, in the range as in the weight.
    w.WinType1 = pwt_Heav;
    w.v1sub = 0.5;
    w.v1main = 1.5;
    r->Set_BaseProcWin(w);
    EXPECT_TRUE(r->Get_Range_BaseProcWin(x, i1, i2, imin, imax));
    // The range keeps the edge of the window, 1.5, and is not moved to a point; i1 = 2 is the
    // first point inside it.
    EXPECT_EQ(x, (TMinMaxRec{1.5, 3}));
    EXPECT_EQ(i1, 2);
    EXPECT_EQ(r->Get_Value(1, false).x, 0);
    EXPECT_EQ(r->Get_Value(2, false).x, 1);

    // A window switched off leaves the whole curve, 0 .. 5, and the stored values, so the point at
    // 4 reads 1 again.
    r->Enable_BaseProcWin(false);
    EXPECT_TRUE(r->Get_Range_BaseProcWin(x, i1, i2, imin, imax));
    EXPECT_EQ(x, (TMinMaxRec{0, 5}));
    EXPECT_EQ(r->Get_Value(4, false).x, 1);
}

// ---------------------------------------------------------------------------
// Stream of the curve

#include "MVLib/K_Streamer.h"
#include "support/CurveStreamBytes.h"

namespace {

// A curve whose identity a test can fix.
class TFixedIDCurve : public TCurveDataBase
{
public:
    using TCurveDataBase::TCurveDataBase;
    // The ID is part of the stored bytes and each new curve gets one of its own, so expected bytes
    // can be written down only if the ID can be set.
    void Set_ID(int64_t aID) { FID = aID; }
};

using streambytes::ReadCurve;
using streambytes::WrittenCurve;

// The fields of a base block, written by hand in the layout of any block
// version: each field only where its version holds it, reserved bytes where
// that version had them.
struct TOldCurveBlock
{
    // The defaults make a valid block of the newest version, so a test changes just the fields it
    // is about.
    int32_t Version = 14;
    int32_t PointsVersion = 2;
    int64_t ID = 77;
    int32_t Count = 2;
    bool Circular = true;
    bool Aborted = false;
    TDomainTypes Domain = dom_Freq;
    // Blocks before version 13 have no level type; a reader works it out from these flags.
    bool Power = false, Impedance = false, Acoustic = false, RefIsOne = true;
    double Ampl = 2, t = 0, x = 0, phi = 0;
    bool Conj = false;
    double dBLevel = 0, sAmpl = 1, Shift = 0, Stretch = 1;
    TUnitTypes xUnits = ut_Frequency;
    TMinMaxRec xRange{10, 20};
    TMinMaxRec OptRange{0, 0};
    std::vector<double> xs{10, 20};
    bool xShared = false;
    double yAxis = 45;
    TUnitTypes ValUnits = ut_SCI;
    std::vector<double> vals{1, 2};
    int32_t ValuesN = -1; // stored N of the values; -1: vals.size()
    int32_t Tags[3] = {1, 2, 3};
    int32_t Sorting = 5;
    TCoordSystemTypes CoordType = gcs_Cartesian;
    // The y parameter as versions 3 to 11 know it. From version 12 on AsY, further down, is stored
    // as well and takes precedence.
    int32_t LegacyAsY = cpy_x2;
    T3Vector Coord{1, 2, 3};
    double Driving = 4, Param = 6;
    bool DrvIsRms = true;
    T3Vector Front{7, 8, 9}, Top{10, 11, 12};
    QString Link = QStringLiteral("link");
    // Written independently of UserData, so a test can announce a size that the bytes do not back.
    int32_t UserSize = 2;
    QString UserID = QStringLiteral("user");
    QByteArray UserData = QByteArray("\x05\x06", 2);
    double DCOffset = 0.25, LevelRef = 1;
    int32_t AsY = cpy_x2;
    TDateTime Date = 40000.5;
    TdBLevelTypes LevelType = dbl_Peak;
    T3Vector Coord2{13, 14, 15};

    // The order of the writes is the layout itself. A field moved or given a wrong version
    // condition would shift everything behind it in the block.
    QByteArray Bytes() const
    {
        streambytes::TBytes b;
        const int v = Version;
        // Writes a nested block with a version number of its own: the count, the shared flag, one
        // more flag or two, then the numbers. A shared abscissa stores its count but no numbers. n
        // is passed apart from d so that the two can disagree.
        const auto points = [&](const std::vector<double> &d, bool shared, int32_t n) {
            b.Block(PointsVersion, [&] {
                b.I32(n);
                b.Bool(shared);
                b.Bool(false);
                if (PointsVersion >= 2)
                    b.Bool(false);
                if (!shared)
                    for (double e : d)
                        b.F64(e);
            });
        };
        const auto v3 = [&](const T3Vector &a) { b.V3(a.x, a.y, a.z); };
        b.Block(v, [&] {
            b.I64(ID);
            b.I32(Count);
            b.Bool(Circular);
            b.Bool(Aborted);
            if (v >= 4)
                b.I32(Domain);
            b.Bool(Power);
            b.Bool(Impedance);
            b.Bool(Acoustic);
            b.Bool(RefIsOne);
            for (double d : {Ampl, t, x, phi})
                b.F64(d);
            b.Bool(Conj);
            for (double d : {dBLevel, sAmpl, Shift, Stretch})
                b.F64(d);
            b.I32(xUnits);
            b.F64(xRange.min);
            b.F64(xRange.max);
            if (v <= 8)
                b.Zeros(8);
            b.F64(OptRange.min);
            b.F64(OptRange.max);
            points(xs, xShared, int32_t(xs.size()));
            if (v == 1)
                b.Zeros(4);
            b.F64(yAxis);
            b.I32(ValUnits);
            points(vals, false, ValuesN >= 0 ? ValuesN : int32_t(vals.size()));
            for (int32_t t3 : Tags)
                b.I32(t3);
            if (v >= 7)
                b.I32(Sorting);
            if (v >= 3) {
                b.I32(CoordType);
                b.I32(LegacyAsY);
                v3(Coord);
                b.F64(Driving);
                b.F64(Param);
                b.Bool(DrvIsRms);
                b.Zeros(1);
            }
            if (v >= 5) {
                v3(Front);
                v3(Top);
            }
            if (v >= 8)
                b.Str(Link);
            b.I32(UserSize);
            if (v >= 6)
                b.Str(UserID);
            b.B.append(UserData);
            if (v >= 10)
                b.F64(DCOffset);
            if (v >= 11)
                b.F64(LevelRef);
            if (v >= 12) {
                b.I32(AsY);
                b.F64(Date);
            }
            if (v >= 13)
                b.I32(LevelType);
            if (v >= 14)
                v3(Coord2);
        });
        return b.B;
    }
};

// A curve holding values unlike every field of TOldCurveBlock, so that a
// field kept from before the read shows.
std::unique_ptr<TCurveDataBase> Sentinel()
{
    auto c = std::make_unique<TCurveDataBase>(0, false);
    c->LinkIDStr = QStringLiteral("old link");
    c->Set_SortingIndex(99);
    c->Scaling.ScaleValue.DCOffset = 7;
    // The old blocks stand for dom_Freq, whether stored or taken from the unit, so a domain left
    // over from before the read would show as dom_Time.
    c->Scaling.Props.Domain = dom_Time;
    c->ExtParam.CoordType = gcs_Spherical;
    c->ExtParam.CoordFront = {-1, -2, -3};
    c->ExtParam.Date = 123;
    c->ExtParam.AsYAxis = cpy_x1;
    c->Coord = {-4, -5, -6};
    return c;
}

} // namespace

TEST(CurveStream, EmptyCurveGoldenBytes)
{
    // A new curve has an ID and a date of its own, so both are set by hand before the bytes are
    // compared.
    TFixedIDCurve c(0, false);
    c.Set_ID(0x0102030405060708);
    c.ExtParam.Date = 45000.25;
    streambytes::TBytes b;
    // A points block without points is a count of 0 and three flag bytes, with no numbers after
    // them.
    const auto emptyPoints = [&] {
        b.Block(2, [&] {
            b.I32(0);
            b.Zeros(3);
        });
    };
    b.Block(14, [&] {
        b.I64(0x0102030405060708);
        b.I32(0);              // count
        b.Zeros(2);            // circular, aborted
        b.I32(dom_Other);      // domain
        b.Zeros(3);            // power, impedance, acoustic flags
        b.Bool(true);          // reference 1
        b.F64(1);              // amplification
        b.Zeros(3 * 8 + 1);    // t, x, phi, conjugate
        b.F64(0);              // dB level
        b.F64(1);              // value factor
        b.F64(0);              // shift
        b.F64(1);              // stretch
        b.I32(ut_SCI);         // abscissa unit
        b.Zeros(4 * 8);        // range and optional range
        emptyPoints();
        b.F64(0);              // y value
        b.I32(ut_SCI);         // value unit
        emptyPoints();
        b.Zeros(3 * 4 + 4);    // tags, sorting index
        b.I32(gcs_Spherical);
        b.I32(cpy_x3);         // legacy y parameter
        b.V3(1, 90, 0);
        b.Zeros(8 + 8 + 1 + 1); // driving, parameter, rms, reserved
        b.V3(1, 90, 0);        // front
        b.V3(1, 0, 0);         // top
        b.I32(0);              // link
        b.I32(0);              // user block size
        b.I32(0);              // user block name
        b.F64(0);              // DC offset
        b.F64(1);              // level reference
        b.I32(cpy_x3);
        b.F64(45000.25);
        b.I32(dbl_Peak);
        b.V3(0, 0, 0);
    });
    EXPECT_EQ(WrittenCurve(c).toHex(), b.B.toHex());
}

TEST(CurveStream, RoundTripsEveryKindOfCurve)
{
    struct Case
    {
        const char *Name;
        bool IsVector;
        bool ContPhase;
    };
    for (const Case &k : {Case{"real", false, false}, Case{"complex", true, false},
                          Case{"continuous phase", true, true}}) {
        // Room for four points but only three added, so count and capacity must both survive the
        // stream.
        TCurveDataBase src(4, k.IsVector);
        src.Set_IsContPhase(k.ContPhase);
        // The points come in falling order, 30, 20, 10, and Check_Curve has to sort them before
        // the curve is written.
        for (int i = 0; i < 3; ++i)
            src.Point_Add(10.0 * (3 - i), 1.5 * i, k.IsVector ? -0.5 * i : 0);
        src.Check_Curve();
        src.Scaling.Phase.phi = 30;
        src.Scaling.ScaleValue.DCOffset = 0.5;
        src.Scaling.Props = {dom_Freq, dbl_Sound_Power, 3};
        Update_CurveScaleFlags(src.Scaling);
        src.Tags = {4, 5, 6};
        src.Set_SortingIndex(8);
        // The letter outside ASCII shows whether the text keeps its encoding on the way.
        src.LinkIDStr = QStringLiteral("Ü-link");
        src.ExtParam.AsYAxis = cpy_Date;
        src.ExtParam.Date = 44000.75;
        src.Coord = {1, 2, 3};
        std::memcpy(src.Alloc_UserParam(QStringLiteral("blob"), 3), "abc", 3);

        // The flag decides whether the reader takes the stored ID or keeps its own. IDPrev gets
        // the stored ID either way.
        for (bool withID : {false, true}) {
            TCurveDataBase dst(0, false);
            const int64_t ownID = dst.ID();
            ReadCurve(dst, WrittenCurve(src), withID);
            SCOPED_TRACE(k.Name);
            EXPECT_EQ(dst.ID(), withID ? src.ID() : ownID);
            EXPECT_EQ(dst.IDPrev(), src.ID());
            ASSERT_EQ(dst.NumPoints(), 3);
            EXPECT_EQ(dst.NumPoints_Allocated(), 4);
            EXPECT_EQ(dst.IsVector(), k.IsVector);
            EXPECT_EQ(dst.IsContPhase(), k.ContPhase);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(dst.Get_xAxisValue_Org(i), src.Get_xAxisValue_Org(i));
                EXPECT_EQ(dst.Get_Value_Org(i), src.Get_Value_Org(i));
            }
            EXPECT_EQ(dst.xRange(), src.xRange());
            EXPECT_EQ(dst.Scaling, src.Scaling);
            EXPECT_EQ(dst.Tags, src.Tags);
            EXPECT_EQ(dst.SortingIndex(), 8);
            EXPECT_EQ(dst.LinkIDStr, src.LinkIDStr);
            EXPECT_EQ(dst.ExtParam.AsYAxis, cpy_Date);
            EXPECT_EQ(dst.ExtParam.Date, 44000.75);
            EXPECT_EQ(dst.Coord, src.Coord);
            EXPECT_EQ(dst.UserParam, src.UserParam);
        }
    }
}

TEST(CurveStream, SharedAbscissaIsStoredWithoutItsPoints)
{
    // The array is declared before the curve that refers to it and so outlives it; nothing here
    // has to be freed.
    double x[3] = {1, 2, 3};
    TCurvePointsRec family;
    family.N = 3;
    family.R = x;
    TCurveDataBase src(0, true);
    src.Reset_Shared(family, true, false);
    src.Points_Add_Zero();
    src.Value_Mod(1, 5, 6);
    src.Check_Curve();
    const QByteArray bytes = WrittenCurve(src);
    TCurveDataBase dst(0, false);
    ReadCurve(dst, bytes, false);
    EXPECT_TRUE(dst.xAxisShared());
    // The length of the shared abscissa is stored even though its points are not, so the curve can
    // say how many points it needs.
    EXPECT_EQ(dst.NumPoints_Allocated(), 3);
    EXPECT_FALSE(dst.ValidData()); // no abscissa until the family attaches it
    EXPECT_EQ(dst.Values().N, 3);
    EXPECT_EQ(dst.Get_Value_Org(1), (Complex{5, 6}));
    // An own abscissa of three points would add 24 bytes.
    TCurveDataBase own(3, true);
    // Both curves store three complex values and nothing else of differing size, so the difference
    // of 3 * 8 bytes is the abscissa alone.
    EXPECT_EQ(WrittenCurve(own).size(), bytes.size() + 24);
}

TEST(CurveStream, CylindricalCoordinatesSurviveARoundTripAndOldFilesTurn)
{
    TCurveDataBase src(0, false);
    src.ExtParam.CoordType = gcs_Cylindrical;
    src.ExtParam.Coord = {1, 2, 3};
    src.ExtParam.CoordFront = {4, 5, 6};
    src.ExtParam.CoordTop = {7, 8, 9};
    src.Coord = {10, 11, 12};
    TCurveDataBase dst(0, false);
    // Since stored (a, b, c) reads as (c, a, b), the writer has to turn the other way and store
    // (1, 2, 3) as (2, 3, 1). Changing one side alone breaks the round trip and the files already
    // written.
    ReadCurve(dst, WrittenCurve(src), false);
    EXPECT_EQ(dst.ExtParam.Coord, src.ExtParam.Coord);
    EXPECT_EQ(dst.ExtParam.CoordFront, src.ExtParam.CoordFront);
    EXPECT_EQ(dst.ExtParam.CoordTop, src.ExtParam.CoordTop);
    EXPECT_EQ(dst.Coord, src.Coord);

    // Stored (a, b, c) reads as (c, a, b) in every version, also the newest.
    for (int v : {5, 13, 14}) {
        TOldCurveBlock old;
        old.Version = v;
        old.CoordType = gcs_Cylindrical;
        TCurveDataBase c(0, false);
        ReadCurve(c, old.Bytes(), false);
        EXPECT_EQ(c.ExtParam.Coord, (T3Vector{3, 1, 2})) << v;
        EXPECT_EQ(c.ExtParam.CoordFront, (T3Vector{9, 7, 8})) << v;
        EXPECT_EQ(c.ExtParam.CoordTop, (T3Vector{12, 10, 11})) << v;
        // Only version 14 holds this coordinate, and it is turned like the other three.
        if (v == 14) {
            EXPECT_EQ(c.Coord, (T3Vector{15, 13, 14}));
        }
    }
}

TEST(CurveStream, EachFieldComesOnlyFromTheVersionThatHoldsIt)
{
    for (int v = 1; v <= 14; ++v) {
        SCOPED_TRACE(v);
        TOldCurveBlock old;
        old.Version = v;
        // Versions 1 to 5 are tried with points blocks of version 1 and the later ones with
        // version 2, so the loop covers both layouts.
        old.PointsVersion = v < 6 ? 1 : 2;
        // The curve starts with values the block does not contain, so each expectation below tells
        // where a value came from: a sorting index of 5 was read, while 99 was kept from before.
        auto c = Sentinel();
        ReadCurve(*c, old.Bytes(), false);
        // Always present.
        EXPECT_EQ(c->IDPrev(), 77);
        ASSERT_EQ(c->NumPoints(), 2);
        EXPECT_EQ(c->Get_xAxisValue_Org(1), 20);
        EXPECT_EQ(c->Get_Value_Org(1).x, 2);
        EXPECT_EQ(c->xRange(), (TMinMaxRec{10, 20}));
        EXPECT_TRUE(c->IsCircularCompleted);
        EXPECT_EQ(c->Scaling.Amplification, 2);
        EXPECT_EQ(c->Tags, (TTag3Arr{1, 2, 3}));
        EXPECT_EQ(c->UserParam.Size, 2);
        EXPECT_EQ(c->UserParam.Data, (std::vector<uint8_t>{5, 6}));
        // Domain from version 4; before it, from the abscissa unit.
        EXPECT_EQ(c->Domain(), dom_Freq);
        // Versions before 3 have no coordinates, and the curve then ends with spherical ones and a
        // Driving of 0.
        EXPECT_EQ(c->ExtParam.CoordType, v >= 3 ? gcs_Cartesian : gcs_Spherical);
        EXPECT_EQ(c->ExtParam.Driving, v >= 3 ? 4 : 0);
        EXPECT_EQ(c->SortingIndex(), v >= 7 ? 5 : 99);
        EXPECT_EQ(c->ExtParam.CoordFront, v >= 5 ? (T3Vector{7, 8, 9}) : (T3Vector{-1, -2, -3}));
        EXPECT_EQ(c->UserParam.IDStr, v >= 6 ? QStringLiteral("user") : QString());
        // A missing link is cleared, not kept: "old link" must be gone before version 8. The
        // sorting index, the front coordinate, the DC offset and the date do keep what the curve
        // had.
        EXPECT_EQ(c->LinkIDStr, v >= 8 ? QStringLiteral("link") : QString());
        EXPECT_EQ(c->Scaling.ScaleValue.DCOffset, v >= 10 ? 0.25 : 7);
        EXPECT_EQ(c->ExtParam.Date, v >= 12 ? 40000.5 : 123);
        EXPECT_EQ(c->Coord, v >= 14 ? (T3Vector{13, 14, 15}) : (T3Vector{-4, -5, -6}));
        // The y parameter: none before 3, the legacy copy before 12.
        EXPECT_EQ(c->ExtParam.AsYAxis, v >= 3 ? cpy_x2 : cpy_x1);
        // Before 3 the y value becomes the parameter it stands for.
        if (v < 3) {
            // The curve came with cpy_x1 and an old block does not change that, so the stored y
            // value 45 goes to the first coordinate.
            EXPECT_EQ(c->ExtParam.Coord.x, 45);
        }
    }
}

TEST(CurveStream, OlderBlocksTakeTheLevelFromTheirFlags)
{
    struct Case
    {
        const char *Name;
        int32_t Version;
        bool Power, Impedance, Acoustic, RefIsOne;
        double StoredRef;
        // Written only from version 13 on. In the older cases it does not reach the bytes, so it
        // must not come out as the result.
        TdBLevelTypes StoredType;
        TdBLevelTypes Type;
        double Ref;
    };
    // The impedance flag wins even with the other two set; power with acoustic means sound power,
    // and acoustic alone sound pressure. Up to version 12 an absolute reference becomes a multiple
    // of the standard one, so 2e-12 for sound power gives 2. Version 10 stores no reference and
    // gets 1. From 13 on type and reference are taken as stored, except that a reference of 0
    // becomes 1.
    const Case cases[] = {
        {"flags: none", 12, false, false, false, true, 1, dbl_Rms, dbl_Peak, 1},
        {"flags: impedance", 12, true, true, true, true, 1, dbl_Rms, dbl_Impedance10, 1},
        {"flags: power", 12, true, false, false, true, 1, dbl_Rms, dbl_Power, 1},
        {"flags: acoustic", 12, false, false, true, true, 1, dbl_Rms, dbl_Sound_Pressure, 1},
        {"absolute sound power", 12, true, false, true, false, 2e-12, dbl_Rms, dbl_Sound_Power, 2},
        {"absolute sound pressure", 11, false, false, true, false, 2 * Acou_PeakRefPressure(),
         dbl_Rms, dbl_Sound_Pressure, 2},
        {"no stored reference", 10, true, false, true, false, 5, dbl_Rms, dbl_Sound_Power, 1},
        {"zero reference", 13, false, false, false, false, 0, dbl_Rms, dbl_Rms, 1},
        {"type read directly", 13, true, false, true, false, 2e-12, dbl_Intensity_1m,
         dbl_Intensity_1m, 2e-12},
    };
    for (const Case &k : cases) {
        TOldCurveBlock old;
        old.Version = k.Version;
        old.Power = k.Power;
        old.Impedance = k.Impedance;
        old.Acoustic = k.Acoustic;
        old.RefIsOne = k.RefIsOne;
        old.LevelRef = k.StoredRef;
        old.LevelType = k.StoredType;
        TCurveDataBase c(0, false);
        ReadCurve(c, old.Bytes(), false);
        EXPECT_EQ(c.Scaling.Props.LevelType, k.Type) << k.Name;
        EXPECT_NEAR(c.Scaling.Props.LevelRef, k.Ref, 1e-12 * k.Ref) << k.Name;
    }
}

TEST(CurveStream, LegacyFieldsAreWrittenForOlderReaders)
{
    TCurveDataBase c(0, false);
    c.ExtParam.AsYAxis = cpy_Date;
    c.Scaling.Props = {dom_Time, dbl_Intensity_1m, 1};
    const QByteArray bytes = WrittenCurve(c);
    // A reader of version 11 sees only the legacy fields: the date parameter
    // as the parameter, and the level from its flags.
    QByteArray old = bytes;
    // The block starts with its version number plus 100, so 111 makes the reader treat the same
    // bytes as version 11.
    const int32_t v111 = 111;
    std::memcpy(old.data(), &v111, 4);
    TCurveDataBase r(0, false);
    ReadCurve(r, old, false);
    EXPECT_EQ(r.ExtParam.AsYAxis, cpy_Param);
    EXPECT_EQ(r.Scaling.Props.LevelType, dbl_Sound_Power); // power and acoustic
    // The unchanged bytes hold both sets of fields, and the newer ones must win over the legacy
    // ones, also in a curve that has just been read from the older form.
    ReadCurve(r, bytes, false);
    EXPECT_EQ(r.ExtParam.AsYAxis, cpy_Date);
    EXPECT_EQ(r.Scaling.Props.LevelType, dbl_Intensity_1m);
}

TEST(CurveStream, DamagedCountsAreABrokenStream)
{
    struct Case
    {
        const char *Name;
        std::function<void(TOldCurveBlock &)> Damage;
    };
    // Each change makes a count disagree with the data: more points than values or abscissas, a
    // negative count, or sizes far beyond the bytes that follow. The last two must be noticed by
    // comparing with the bytes left, as the numbers by themselves are valid sizes.
    const Case cases[] = {
        {"count beyond the values", [](TOldCurveBlock &b) { b.ValuesN = 1; b.vals = {1}; }},
        {"count beyond the abscissa", [](TOldCurveBlock &b) { b.xs = {1}; b.xRange = {1, 1}; }},
        {"negative count", [](TOldCurveBlock &b) { b.Count = -1; }},
        {"values beyond the bytes", [](TOldCurveBlock &b) { b.ValuesN = 1000000; }},
        {"user block beyond the bytes", [](TOldCurveBlock &b) { b.UserSize = 1 << 30; }},
    };
    for (const Case &k : cases) {
        TOldCurveBlock b;
        k.Damage(b);
        TCurveDataBase c(0, false);
        EXPECT_THROW(ReadCurve(c, b.Bytes(), false), EBrokenStream) << k.Name;
    }
    // A count within a shared abscissa is fine.
    TOldCurveBlock shared;
    // The shared abscissa stores its length of 2 but no points, so the count has to be checked
    // against that length and not against numbers present.
    shared.xShared = true;
    TCurveDataBase c(0, false);
    EXPECT_NO_THROW(ReadCurve(c, shared.Bytes(), false));
    EXPECT_EQ(c.NumPoints(), 2);
}

TEST(CurveStream, EveryTruncationFailsCleanly)
{
    // Three places with one filled, complex values and a link text, so that cuts also fall inside
    // the arrays and the string.
    TCurveDataBase src(3, true);
    src.Point_Add(1, 2, 3);
    src.LinkIDStr = QStringLiteral("x");
    const QByteArray bytes = WrittenCurve(src);
    // Runs from no bytes at all to one byte short of the whole. Any EMVException will do here,
    // while the damaged counts above have to raise EBrokenStream.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        TCurveDataBase c(0, false);
        EXPECT_THROW(ReadCurve(c, bytes.left(n), false), EMVException) << n;
    }
}
