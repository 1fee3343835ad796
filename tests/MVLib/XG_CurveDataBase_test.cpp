/*
 * Checks how a curve object keeps its points, searches its abscissa, scales and converts its
 * values, shares an abscissa with a family and applies its processing window. Most tests take one
 * path: a helper allocates a curve, adds the points and closes it with Check_Curve, then the test
 * changes scaling or properties and reads the result back. Raw reads go through the functions with
 * Org in their names, while the other reads apply the scaling. Scaling fields written directly are
 * usually followed by Update_CurveScaleFlags. Failures are compared by exception code, and results
 * worked out in floating point mostly with a tolerance.
 */
#include "MVLib/XG_CurveDataBase.h"

#include "MVLib/K_Acoustics.h"
#include "MVLib/K_Utils.h"
#include "MVLib/XG_Utils_Procs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A real curve with the given abscissas and values, closed with Check_Curve.
std::unique_ptr<TCurveDataBase> RealCurve(const std::vector<double> &x,
                                          const std::vector<double> &v)
{
    // The capacity is exactly the number of points given, so a curve from this helper is full: one
    // more Point_Add raises code 797. The flag false asks for real values, which is why the
    // imaginary argument of Point_Add below is 0.
    auto c = std::make_unique<TCurveDataBase>(int32_t(x.size()), false);
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], v[i], 0);
    // Points may arrive in any order. This call sorts them and sets the range, on which the
    // searches and range tests depend, so it has to come after the last Point_Add.
    c->Check_Curve();
    return c;
}

std::unique_ptr<TCurveDataBase> ComplexCurve(const std::vector<double> &x,
                                             const std::vector<Complex> &v)
{
    // Same steps as in RealCurve, but the flag true gives the curve room for two parts per value.
    // For a curve later marked with Set_IsContPhase the pair is read as amplitude and phase in
    // degrees instead of real and imaginary part.
    auto c = std::make_unique<TCurveDataBase>(int32_t(x.size()), true);
    for (std::size_t i = 0; i < x.size(); ++i)
        c->Point_Add(x[i], v[i]);
    c->Check_Curve();
    return c;
}

// Runs f and turns a thrown EMVSystem into its code, so that a test can compare numbers. The
// result 0 means that f returned normally. An exception of another type is not caught here and
// fails the calling test.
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
        // N has to be set before the allocation, because Realloc_CurvePoints is handed nothing but
        // this record and must find the wanted size in it.
        P.N = int32_t(x.size());
        Realloc_CurvePoints(P);
        for (std::size_t i = 0; i < x.size(); ++i)
            P.R[i] = x[i];
        P.IsShared = true;
    }
    // Curves that share this abscissa refer to the same array, so it must outlive their use of it.
    // Locals are destroyed in reverse order, so declare it before the curve, or let the curve
    // leave it before the scope ends.
    ~TSharedAbsc() { Free_CurvePoints(P); }
    TCurvePointsRec P;
};

} // namespace

// ---------------------------------------------------------------------------
// Construction and filling

TEST(CurveDataBase, NewCurveIsEmptyWithNeutralScalingAndFrontCoordinates)
{
    TCurveDataBase a(5, true);
    TCurveDataBase b(0, false);
    EXPECT_NE(a.ID(), 0);
    EXPECT_NE(a.ID(), b.ID());
    EXPECT_EQ(a.IDPrev(), a.ID());
    EXPECT_TRUE(a.IsVector());
    EXPECT_FALSE(b.IsVector());
    EXPECT_EQ(a.NumPoints(), 0);
    // Capacity and count are separate: room for five points is allocated, yet none is valid until
    // it has been added.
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
    EXPECT_EQ(a.ExtParam.AsYAxis, cpy_x3);
    EXPECT_GT(a.ExtParam.Date, 0);
    // Closing a curve without points reports false and leaves the range at its default, so callers
    // must look at the result before they use xRange.
    EXPECT_FALSE(a.Check_Curve());
    EXPECT_EQ(a.xRange(), TMinMaxRec{});
}

TEST(CurveDataBase, CheckCurveSortsOwnPointsWithTheirValues)
{
    // Every value is ten times its abscissa, so a value that did not move with its point would
    // show. The pair (5, 50), entered first, must end at index 4.
    auto c = RealCurve({5, 1, 3, 2, 4}, {50, 10, 30, 20, 40});
    ASSERT_EQ(c->NumPoints(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(c->Get_xAxisValue(i), i + 1);
        EXPECT_EQ(c->Get_Value_Org(i).x, 10 * (i + 1));
    }
    EXPECT_EQ(c->xRange(), (TMinMaxRec{1, 5}));

    auto z = ComplexCurve({2, 1}, {{2, -2}, {1, -1}});
    EXPECT_EQ(z->Get_Value_Org(0), (Complex{1, -1}));
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{2, -2}));
}

TEST(CurveDataBase, CheckCurveOnSharedAbscissaOnlySetsTheRange)
{
    TSharedAbsc absc({3, 1, 2});
    TCurveDataBase c(0, false);
    // The second argument chooses complex or real values. With false as the third, the curve takes
    // over the shared array even though it had no room of its own before.
    c.Reset_Shared(absc.P, false, false);
    // Takes up as many points as the shared abscissa has, with zero values. Without it the count
    // would still be 0, and index 0 would not be a point to modify.
    c.Points_Add_Zero();
    c.Value_Mod(0, 30, 0);
    EXPECT_TRUE(c.Check_Curve());
    EXPECT_EQ(absc.P.R[0], 3); // the family's array is left as it is
    EXPECT_EQ(c.Get_Value_Org(0).x, 30);
    // The range is simply the first and the last element, here 3 and 2, so min exceeds max.
    // Sorting one curve would disturb the other users of the array; whoever owns a shared abscissa
    // must therefore keep it ascending.
    EXPECT_EQ(c.xRange(), (TMinMaxRec{3, 2}));
}

TEST(CurveDataBase, IndexAndCapacityErrorsRaiseTheirCodesAndLeaveTheCurve)
{
    auto c = RealCurve({1, 2}, {10, 20});
    // Valid indexes run from 0 to the count less one, so with two points both 2 and -1 are
    // refused. Each operation raises a number of its own, which tells the caller which access
    // failed.
    EXPECT_EQ(SystemCode([&] { c->Point_Mod(2, 0, 0, 0); }), 612);
    EXPECT_EQ(SystemCode([&] { c->Point_Mod(-1, 0, 0, 0); }), 612);
    EXPECT_EQ(SystemCode([&] { c->Value_Mod(2, 0, 0); }), 685);
    EXPECT_EQ(SystemCode([&] { c->Absc_Mod(5, 0); }), 731);
    EXPECT_EQ(SystemCode([&] { c->Point_Add(3, 30, 0); }), 797);
    EXPECT_EQ(c->NumPoints(), 2);
    TCurveDataBase empty(4, false);
    EXPECT_EQ(SystemCode([&] { empty.Get_xAxisIndex(1); }), 984);
    TSharedAbsc absc({1, 2, 3});
    // Called with the abscissa alone, Reset_Shared keeps the existing values, so the sizes have to
    // agree: two points against three raise 577. The curve must still own its abscissa after the
    // refusal.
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
    // Index 3 exists in the shared abscissa but lies beyond the two values left after trimming. A
    // check against NumPoints_Allocated, which is still 4, would let the write run past the end of
    // the value array.
    EXPECT_EQ(SystemCode([&] { c.Point_Mod(3, 4, 0, 0); }), 612);
    EXPECT_EQ(absc.P.R[3], 4);
}

TEST(CurveDataBase, ResetAddTurnsTheValueKindAndKeepsTheCount)
{
    auto c = RealCurve({1, 2, 3}, {1, 2, 3});
    // The first argument is the new capacity and the second the value kind, with -1 meaning
    // unchanged in both. Here the room for three points stays and the values turn from real to
    // complex; the points themselves are dropped.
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
    // Index 2 held (9, 10) before the reset. Reading zero shows that the new storage is cleared
    // and carries nothing over from the old values.
    EXPECT_EQ(c->Get_Value_Org(2), Complex{});
    c->Reset_Mod();
    EXPECT_EQ(c->NumPoints(), 0);
}

TEST(CurveDataBase, OutOfMemoryLeavesTheArrayEmpty)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer aborts on a failed allocation of this size";
#else
    TCurveDataBase c(2, true);
    try {
        // A complex value takes two doubles, 16 bytes, so 2147483647 points need about 34 * 10^9
        // bytes, or 32 GiB, for the values alone. The byte count has to be worked out in more than
        // 32 bits, or it would wrap to a small size that could be allocated.
        c.Reset_Add(std::numeric_limits<int32_t>::max(), 1);
        FAIL() << "32 GB were allocated";
    } catch (const EOutOfMemory &e) {
        EXPECT_STREQ(e.what(), "Out of memory");
    }
    // The sizes must not stay at the requested count after the failure, since index checks would
    // then admit points for which no memory was obtained.
    EXPECT_EQ(c.Values().N + c.NumPoints_Allocated() < std::numeric_limits<int32_t>::max(), true);
    EXPECT_FALSE(c.ValidData());
#endif
}

// ---------------------------------------------------------------------------
// Abscissa, search and ranges

TEST(CurveDataBase, xAxisIndexFindsTheLastPointAtOrBelow)
{
    auto c = RealCurve({0, 1, 2, 4, 8}, {0, 0, 0, 0, 0});
    struct TCase
    {
        double x;
        int32_t index;
    };
    // The answer is clamped at both ends: -5 gives 0 and 100 gives 4. The index alone therefore
    // does not tell whether x lies inside the curve. Between points the lower neighbour wins, as
    // with 3.99, which gives index 2 for the point at 2.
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
    c->Scaling.ScaleXAxis = TCurveScaleAxisRec{false, 2, 10};
    // HasScale was given as false, so the flag has to be derived from the numbers after a direct
    // write. Set_ScaleXAxis does this itself.
    Update_CurveScaleFlags(c->Scaling);
    // Point 1 is stored at 5 and shown at 5 * 2 + 10 = 20. Shifting first would give (5 + 10) * 2
    // = 30.
    EXPECT_EQ(c->Get_xAxisValue(1), 20);
    EXPECT_EQ(c->Get_xAxisValue_Org(1), 5);
    // The search takes shown abscissas, not stored ones: 20 hits point 1 exactly, and 19.9 still
    // belongs to the point shown at 12.
    EXPECT_EQ(c->Get_xAxisIndex(20), 1);
    EXPECT_EQ(c->Get_xAxisIndex(19.9), 0);
    EXPECT_EQ(c->xRange(), (TMinMaxRec{12, 28}));
    // Both limits belong to the range, so the points shown at 12 and 20 count and the one at 28
    // does not.
    EXPECT_EQ(c->Get_NumPointsInRange(12, 20), 2);
}

TEST(CurveDataBase, StretchZeroIsNoStretchAndANegativeOneIsRefused)
{
    auto c = RealCurve({1, 2, 3}, {0, 0, 0});
    // A stretch of 0 is accepted and read as 1; it would otherwise put all points on one spot. The
    // abscissas 1 and 3 thus show as 6 and 8, while the field itself keeps the 0.
    EXPECT_TRUE(c->Set_ScaleXAxis(TCurveScaleAxisRec{false, 0, 5}));
    EXPECT_TRUE(c->Scaling.ScaleXAxis.HasScale);
    EXPECT_EQ(c->Get_xAxisValue(0), 6);
    EXPECT_EQ(c->Get_xAxisValue(2), 8);
    EXPECT_EQ(c->Get_xAxisIndex(7.5), 1);

    // A refused scaling changes nothing, so Stretch still holds the 0 of the accepted call above.
    // NaN has to be refused explicitly, since a plain test for less than zero is false for it.
    EXPECT_FALSE(c->Set_ScaleXAxis(TCurveScaleAxisRec{true, -2, 0}));
    EXPECT_EQ(c->Scaling.ScaleXAxis.Stretch, 0);
    EXPECT_FALSE(c->Set_ScaleXAxis(TCurveScaleAxisRec{true, std::nan(""), 0}));

    // Written past the setter, a negative stretch still keeps the abscissa ascending.
    c->Scaling.ScaleXAxis = TCurveScaleAxisRec{true, -2, 0};
    EXPECT_LT(c->xMin(), c->xMax());
    // Index 1 shows that the points are read as 1, 2 and 3, with the negative stretch counted as
    // none. Taking its size instead would put them at 2, 4 and 6 and give index 0.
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

    auto log = RealCurve({100, 200, 400, 800}, {0, 0, 0, 0});
    EXPECT_FALSE(log->IsXAxisLinear());
    EXPECT_TRUE(log->IsXAxisLogarithmic());
    // Neighbouring abscissas double, so one step spans one octave. Given two indexes, the function
    // looks only at the part between them; the result -1 stands for no answer, as with equal
    // indexes or one past the end.
    EXPECT_NEAR(log->PointsPerOctave(), 1, 1e-12);
    EXPECT_NEAR(log->PointsPerOctave(0, 1), 1, 1e-12);
    EXPECT_EQ(log->PointsPerOctave(1, 1), -1);
    EXPECT_EQ(log->PointsPerOctave(0, 9), -1);

    auto dup = RealCurve({1, 2, 2, 5}, {0, 0, 0, 0});
    // The steps are 1, 0 and 3. With false the zero step of the doubled abscissa counts and the
    // minimum is 0; with true zero steps are left out and the minimum is 1.
    EXPECT_EQ(dup->Calc_DeltaXMinMax(false), (TMinMaxRec{0, 3}));
    EXPECT_EQ(dup->Calc_DeltaXMinMax(true), (TMinMaxRec{1, 3}));
    EXPECT_FALSE(dup->UniqueAbscPoints());
    // Within four significant digits of the first step counts as linear.
    EXPECT_TRUE(RealCurve({0, 1, 2.0001, 3.0001}, {0, 0, 0, 0})->IsXAxisLinear());
    // The middle step is 1.01 against a first step of 1, a deviation of one percent. In the case
    // above it is 1.0001, which is still close enough.
    EXPECT_FALSE(RealCurve({0, 1, 2.01, 3.01}, {0, 0, 0, 0})->IsXAxisLinear());

    auto one = RealCurve({7}, {0});
    EXPECT_EQ(one->Get_DeltaX(), 0);
    EXPECT_EQ(one->Calc_DeltaXMinMax(false), TMinMaxRec{});
    // With a single point there is no step to contradict a linear axis, so the answer is yes,
    // while a logarithmic axis needs evidence and is denied. Callers must not divide by Get_DeltaX
    // here, since it is 0.
    EXPECT_TRUE(one->IsXAxisLinear());
    EXPECT_FALSE(one->IsXAxisLogarithmic());
    EXPECT_EQ(one->PointsPerOctave(), -1);
    // The first abscissa is negative and has no logarithm, so the octave count gives -1 instead of
    // NaN.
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
    // On success i1 is the first point at or above the lower limit and i2 the last at or below the
    // upper one: 0.5 to 2.5 covers points 1 and 2, and the range becomes 1 to 2. On failure both
    // indexes are -1 and the range stays. A zero-width range between points succeeds with i1 = 3
    // and i2 = 2, so a loop from i1 to i2 runs over nothing.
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
        // The start value 7 is no expected result, so an output that the function forgot to write
        // would be noticed.
        int32_t i1 = 7, i2 = 7, imin = 7, imax = 7;
        EXPECT_EQ(c->CorrectRange(r, i1, i2, imin, imax), t.ok) << t.in.min;
        EXPECT_EQ(i1, t.i1) << t.in.min;
        EXPECT_EQ(i2, t.i2) << t.in.min;
        EXPECT_EQ(r, t.out) << t.in.min;
        EXPECT_EQ(imin, 0);
        EXPECT_EQ(imax, 4);
        TMinMaxRec keep = t.in;
        // RangeToIndex finds the same indexes but leaves the caller's range as it was given, where
        // CorrectRange snaps it.
        EXPECT_EQ(c->RangeToIndex(keep, i1, i2), t.ok);
        EXPECT_EQ(keep, t.in);
    }
}

TEST(CurveDataBase, AOnePointCurveLiesInARangeAroundItsPoint)
{
    auto c = RealCurve({5}, {1});
    // First and last point coincide here, so the rule that a wide range must do more than touch
    // the curve cannot apply; it would reject every one-point curve.
    EXPECT_TRUE(c->ValidData(TMinMaxRec{0, 10}));
    EXPECT_TRUE(c->ValidData(TMinMaxRec{5, 5}));
    EXPECT_FALSE(c->ValidData(TMinMaxRec{6, 10}));
    int32_t i1 = 0, i2 = 0;
    EXPECT_TRUE(c->RangeToIndex(TMinMaxRec{0, 10}, i1, i2));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 0);
    auto wide = RealCurve({0, 10}, {0, 0});
    // A zero-width range is valid when it lies within the curve, even with no point on it: 3 falls
    // between the points at 0 and 10. Code that needs an actual point must check the indexes as
    // well.
    EXPECT_TRUE(wide->ValidData(TMinMaxRec{3, 3}));
    EXPECT_FALSE(wide->ValidData(TMinMaxRec{11, 11}));
}

TEST(CurveDataBase, RangesShownOnLogarithmicAxes)
{
    auto c = RealCurve({-4, -2, 0, 3, 6}, {0, 0, 0, 0, 0});
    TMinMaxRec r;
    // A logarithmic axis can show only one sign. dat_log takes the positive points, 3 and 6, and
    // dat_lon the negative ones, -4 and -2; zero belongs to neither.
    EXPECT_TRUE(c->Get_xRange_Show(dat_log, r));
    EXPECT_EQ(r, (TMinMaxRec{3, 6}));
    EXPECT_TRUE(c->Get_xRange_Show(dat_lon, r));
    EXPECT_EQ(r, (TMinMaxRec{-4, -2}));
    EXPECT_TRUE(c->Get_xRange_Show(dat_lin, r));
    EXPECT_EQ(r, (TMinMaxRec{-4, 6}));

    TMinMaxRec x{-4, 6};
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    // The lower limit moves up to the first positive point, 3 at index 3, and the return value
    // true tells that something was corrected. The range is both input and output, so it is set
    // afresh before the next call.
    EXPECT_TRUE(c->CorrectLogRange(x, i1, i2, imin));
    EXPECT_EQ(x.min, 3);
    EXPECT_EQ(i1, 3);
    EXPECT_EQ(imin, 3);
    x = TMinMaxRec{-4, 6};
    EXPECT_TRUE(c->CorrectLonRange(x, i1, i2, imax));
    EXPECT_EQ(x.max, -2);
    EXPECT_EQ(i2, 1);
    EXPECT_EQ(imax, 1);
    x = TMinMaxRec{1, 6};
    // The range is already positive, so nothing needs correcting. False here means unchanged, not
    // failed.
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
    // Only the abscissa is exchanged: the curve's own 7, 8, 9 give way to the family's 1, 2, 3,
    // and the three values stay with their indexes.
    c->Reset_Shared(absc.P);
    EXPECT_TRUE(c->xAxisShared());
    EXPECT_TRUE(c->IsSameSharedAbsc(absc.P));
    EXPECT_EQ(c->NumPoints(), 3);
    EXPECT_TRUE(c->Check_Curve());
    EXPECT_EQ(c->Get_xAxisValue(0), 1);
    EXPECT_EQ(c->Get_Value_Org(2).x, 3);

    // The family's abscissa grew: values follow, the count stays.
    TSharedAbsc grown({1, 2, 3, 4, 5});
    // The values are enlarged to five places to match the new abscissa, but the two added places
    // are not yet points, so the count remains 3.
    c->Extend_SharedxAxis(grown.P);
    EXPECT_TRUE(c->IsSameSharedAbsc(grown.P));
    EXPECT_FALSE(c->IsSameSharedAbsc(absc.P));
    EXPECT_EQ(c->Values().N, 5);
    EXPECT_EQ(c->NumPoints(), 3);
    EXPECT_EQ(c->Get_Value_Org(2).x, 3);

    c->Reset_Shared(grown.P, true, false);
    EXPECT_TRUE(c->IsVector());
    EXPECT_EQ(c->NumPoints(), 0);
    EXPECT_EQ(c->Values().N, 5);
    c->Reset_Add(10, 0); // a shared curve only clears its values
    EXPECT_EQ(c->NumPoints_Allocated(), 5);

    // With true as the third argument the curve lets go of the shared array and ends up empty,
    // leaving the array itself intact. This also has to happen before the scope ends, because
    // grown was declared after c and is freed first.
    c->Reset_Shared(grown.P, false, true);
    EXPECT_FALSE(c->xAxisShared());
    EXPECT_EQ(c->NumPoints_Allocated(), 0);
    EXPECT_FALSE(c->ValidData());
    EXPECT_EQ(grown.P.R[4], 5);
}

TEST(CurveDataBase, AssignCopiesDeeplyAndKeepsItsOwnIdentity)
{
    auto src = ComplexCurve({1, 2}, {{1, 2}, {3, 4}});
    src->LinkIDStr = "link";
    src->Tags = {1, 2, 3};
    src->Alloc_UserParam("user", 3);
    src->TmpI1 = 9;
    TCurveDataBase dst(0, false);
    // The second argument false allows a shared abscissa to be referred to; true asks for an own
    // copy. Here the source owns its abscissa, and the change to the source further down shows
    // that the values were copied.
    dst.Assign(*src, false, false);
    EXPECT_NE(dst.ID(), src->ID());
    // The copy keeps an ID of its own and notes where it came from in IDPrev. The scratch field
    // TmpI1 is left behind, while tags, link and user parameters come along.
    EXPECT_EQ(dst.IDPrev(), src->ID());
    EXPECT_TRUE(dst.IsVector());
    EXPECT_EQ(dst.NumPoints(), 2);
    EXPECT_EQ(dst.Get_Value_Org(1), (Complex{3, 4}));
    EXPECT_EQ(dst.xRange(), (TMinMaxRec{1, 2}));
    EXPECT_EQ(dst.LinkIDStr, "link");
    EXPECT_EQ(dst.Tags, src->Tags);
    EXPECT_EQ(dst.UserParam, src->UserParam);
    EXPECT_EQ(dst.TmpI1, 0);
    src->Value_Mod(1, 0, 0);
    EXPECT_EQ(dst.Get_Value_Org(1), (Complex{3, 4}));

    const int64_t id = dst.ID();
    // Assigning a curve to itself must not clear the target before reading the source, as both are
    // the same object. The ID and the points have to survive.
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
    shared.Assign(src, false, false);
    EXPECT_TRUE(shared.IsSameSharedAbsc(absc.P));
    EXPECT_EQ(shared.NumPoints(), 3);
    TCurveDataBase own(0, false);
    own.Assign(src, true, false);
    EXPECT_FALSE(own.xAxisShared());
    EXPECT_EQ(own.NumPoints_Allocated(), 3);
    EXPECT_EQ(own.xRange(), TMinMaxRec{}); // until the next Check_Curve
    // The shared array changes after the copy was made. The copy still ends at 3, so it holds its
    // own abscissa; a reference would now end at 30.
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
    // The units take part in the comparison: domain, level type and reference are equal here, and
    // only the units set for b make the difference.
    b.Set_DataProps(a.Get_DataProps(), ut_Frequency, ut_SCI);
    EXPECT_FALSE(a.SameDataProp(b));
    // This overload replaces the level type alone. The domain stays dom_Freq, and the level rule
    // changes from 10 log to 20 log.
    a.Set_DataProps(dbl_Rms);
    EXPECT_EQ(a.Domain(), dom_Freq);
    EXPECT_TRUE(a.Is20LogLevel());
    EXPECT_FALSE(a.CanUseAmplPhase());
    a.Set_IsContPhase(true);
    // Complex values alone were not enough a few lines above; the mark for a continuous phase is
    // what makes the difference.
    EXPECT_TRUE(a.CanUseAmplPhase());
    EXPECT_NEAR(a.LevelRefdB(), DataProp_dBOffset(a.Scaling.Props), 1e-15);
}

TEST(CurveDataBase, CoordinatesInEachSystemAndTransposedAngles)
{
    TCurveDataBase c(0, false);
    c.ExtParam.Coord = T3Vector{2, 90, 90};
    const T3Vector cart = c.Get_CartesianCoord();
    EXPECT_NEAR(cart.x, 0, 1e-12);
    EXPECT_NEAR(cart.y, 2, 1e-12);
    EXPECT_NEAR(cart.z, 0, 1e-12);
    EXPECT_EQ(c.Get_SphCoordDegree(), (T3Vector{2, 90, 90}));
    // Only the two angles are converted to radians; the first component is the radius and keeps
    // its value 2.
    const T3Vector rad = c.Get_SphCoordRadiant();
    EXPECT_NEAR(rad.y, 3.14159265358979 / 2, 1e-12);
    EXPECT_EQ(rad.x, 2);
    const T3Vector cyl = c.Get_CylindricalCoord();
    EXPECT_NEAR(cyl.x, 0, 1e-12); // axial
    EXPECT_NEAR(cyl.y, 2, 1e-12); // radial

    c.ExtParam.Coord = T3Vector{1, 30, 60};
    // The angles trade places and AsYAxis moves with them from the third to the second component.
    // The y axis therefore still shows 60, although that number is now stored elsewhere.
    c.TransposeSphAngles();
    EXPECT_EQ(c.ExtParam.Coord, (T3Vector{1, 60, 30}));
    EXPECT_EQ(c.ExtParam.AsYAxis, cpy_x2);
    EXPECT_EQ(c.yAxisOrgValue(), 60);
    c.Set_yAxisOrgValue(45);
    // Set_yAxisOrgValue alone is followed by this call to bring the value into the coordinates. It
    // lands in the component that AsYAxis names, now the second.
    c.CopyYAxisToParam();
    EXPECT_EQ(c.ExtParam.Coord.y, 45);

    c.ExtParam.CoordType = gcs_Cartesian;
    // Cartesian coordinates hold no angles, so the call must leave them alone: swapping would
    // exchange two lengths.
    c.TransposeSphAngles();
    EXPECT_EQ(c.ExtParam.Coord, (T3Vector{1, 45, 30}));
}

TEST(CurveDataBase, CurvesSortOnTheirSortingIndexKeepingTies)
{
    TCurveDataBase a(0, false), b(0, false), c(0, false);
    a.SortingIndex = 3;
    b.SortingIndex = 1;
    c.SortingIndex = 3;
    std::vector<TCurveDataBase *> list{&a, &b, &c};
    SortCurvesOnSortingIndex(list);
    // a and c share the index 3 and must keep their order in the list, which requires a stable
    // sort.
    EXPECT_EQ(list, (std::vector<TCurveDataBase *>{&b, &a, &c}));
}

// ---------------------------------------------------------------------------
// Scaled values and views

namespace {

constexpr double cPhase34 = 53.13010235415598; // degrees of (3, 4)

// The tolerance holds for the real and the imaginary part separately, not for the distance between
// the two numbers.
void ExpectComplexNear(const Complex &a, const Complex &b, double tol, const char *what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
}

} // namespace

TEST(CurveValues, EveryViewOfARealAndAComplexValue)
{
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
    // A view with one number puts it in x and leaves y at 0; paired views fill both. The real
    // curve has no second part, so amplitude and level use the size of -2, while the imaginary and
    // phase views pass -2 through.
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

TEST(CurveValues, LevelsOfZeroAndLevelReferences)
{
    auto z = ComplexCurve({1}, {{0, 0}});
    z->Set_DataProps(dom_Freq, dbl_Peak, 2);
    const double ref20 = z->LevelRefdB();
    // Zero has no logarithm, so its level is held at a floor, as if the value were 1e-20: 20 *
    // log10(1e-20) = -400. With a 10-log type the same floor gives -200.
    EXPECT_NEAR(z->Get_Value_BodeType(btLevel, 0, false).x, -400 - ref20, 1e-9);
    z->Set_DataProps(dom_Freq, dbl_Power, 2);
    const double ref10 = z->LevelRefdB();
    EXPECT_NEAR(z->Get_Value_BodeType(btLevel, 0, false).x, -200 - ref10, 1e-9);

    auto r = RealCurve({1}, {10});
    r->Set_DataProps(dom_Freq, dbl_Peak, 10);
    EXPECT_NEAR(r->Get_Value_BodeType(btLevel, 0, false).x, 20 - r->LevelRefdB(), 1e-12);
    EXPECT_NEAR(r->LevelRefdB() - LevelType_dBOffset(dbl_Peak), 20, 1e-12);
}

TEST(CurveValues, DCOffsetAndFactorShowAndSetBack)
{
    auto r = RealCurve({1, 2}, {1, 2});
    r->Scaling.ScaleValue.DCOffset = 3;
    r->Scaling.ScaleValue.Ampl = 2;
    Update_CurveScaleFlags(r->Scaling);
    EXPECT_EQ(r->Get_Value_BodeType(btReal, 0, false).x, 5);
    // The arguments are view, part of the value, index, abscissa and the value as shown. Setting
    // undoes the scaling: (5 - 3) / 2 = 1, and for the next point (11 - 3) / 2 = 4.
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
    // Two rules act together. The level of 6 dB becomes 10^(6/20), about 2, or 10^(6/10), about 4,
    // depending on the type. The amplification is squared for the two power types, so 3 counts as
    // 9, but stays linear for dbl_Impedance10 although that is a 10-log type too.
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
    // This point fixes the order: (0, 1) is conjugated to (0, -1) and then turned by 90 degrees to
    // (1, 0). Turning first would give (-1, 0).
    ExpectComplexNear(z->Get_Value(1, false), Complex{1, 0}, 1e-12, "(0, 1)");

    // A delay of a quarter period at the point's frequency.
    auto d = ComplexCurve({2}, {{1, 0}});
    // The abscissa is the frequency, so 0.125 at 2 makes 0.25 of a period, a turn of +90 degrees.
    d->Scaling.Phase.t = 0.125;
    Update_CurveScaleFlags(d->Scaling);
    ExpectComplexNear(d->Get_Value(0, false), Complex{0, 1}, 1e-12, "t");
    // A distance delays by the wave number.
    auto k = ComplexCurve({100}, {{1, 0}});
    // The distance is chosen so that wave number times distance is a quarter turn. The expected
    // (0, -1) shows that x turns the phase the opposite way to t.
    k->Scaling.Phase.x = 3.14159265358979323846 / (2 * WaveNumber(100));
    Update_CurveScaleFlags(k->Scaling);
    ExpectComplexNear(k->Get_Value(0, false), Complex{0, -1}, 1e-12, "x");
    // The abscissa stretch counts in the frequency of the delay.
    d->Set_ScaleXAxis(TCurveScaleAxisRec{false, 2, 0});
    // Stretched by 2, the point lies at frequency 4, so the same delay of 0.125 makes half a
    // period and reverses the sign.
    ExpectComplexNear(d->Get_Value(0, false), Complex{-1, 0}, 1e-12, "stretched");
}

TEST(CurveValues, ValuesAtAnAbscissaInsideAndOutside)
{
    auto z = ComplexCurve({0, 2, 4}, {{1, 0}, {0, 1}, {2, 2}});
    ExpectComplexNear(z->Get_Value_Org(1.0, false), Complex{0.5, 0.5}, 1e-15, "org");
    // A floating-point first argument selects the overload that takes an abscissa, where an
    // integer means an index; writing 1 for 1.0 would ask for another point. The last argument
    // decides what happens outside: false gives zero, true holds the value of the nearest end.
    ExpectComplexNear(z->Get_Value(1.0, false, false), Complex{0.5, 0.5}, 1e-15, "Cartesian");
    EXPECT_EQ(z->Get_Value(4.0, false, false), (Complex{2, 2}));
    EXPECT_EQ(z->Get_Value(-1.0, false, false), Complex{});
    EXPECT_EQ(z->Get_Value(-1.0, false, true), (Complex{1, 0}));
    EXPECT_EQ(z->Get_Value(9.0, false, true), (Complex{2, 2}));
    EXPECT_EQ(z->Get_Value_Org(9.0, false), Complex{});
    EXPECT_EQ(z->Get_Value_Org(9.0, true), (Complex{2, 2}));
    // The amplitudes 1 and sqrt(8) are interpolated, giving about 1.91. The amplitude of the
    // interpolated value (1, 1.5) would be only about 1.80.
    EXPECT_NEAR(z->Get_Ampl(3.0, false), (1 + std::sqrt(8.0)) / 2, 1e-15);
    EXPECT_EQ(z->Get_Ampl(-1.0, false), 0);
    EXPECT_EQ(z->Get_Ampl(-1.0, true), 1);

    const TZahlVector h{10, 20, 30};
    // The caller's numbers stand at the curve's abscissas, so 3.0 falls midway between 20 and 30.
    EXPECT_EQ(z->Get_Value(3.0, h), 25);
    EXPECT_EQ(z->Get_Value(4.0, h), 30);
    EXPECT_EQ(z->Get_Value(5.0, h), 0);
    EXPECT_EQ(z->Get_Value(3.0, TZahlVector{10}), 0); // the caller's array is too short

    TCurveDataBase empty(3, true);
    // Holding the end value cannot help when there is no point, so an empty curve gives zero even
    // with the last argument true.
    EXPECT_EQ(empty.Get_Value(1.0, false, true), Complex{});
    EXPECT_EQ(empty.Get_Value_BodeType(btLevel, 1.0, false, true), Complex{});
}

TEST(CurveValues, AContinuousPhaseCurveInterpolatesAmplitudeAndPhase)
{
    auto c = ComplexCurve({0, 2}, {{2, 0}, {4, 90}});
    c->Set_IsContPhase(true);
    // Kept as the curve stores it, for callers that store it back.
    ExpectComplexNear(c->Get_Value(1.0, true, false), Complex{3, 45}, 1e-12, "kept");
    ExpectComplexNear(c->Get_Value(1.0, false, false),
                      ComplexFromPolarDeg(3, 45), 1e-12, "read as polar");
}

TEST(CurveValues, ViewsInterpolateInTheView)
{
    auto r = RealCurve({0, 1}, {1, 100});
    // The conversion comes before the interpolation: levels of 0 and 40 dB meet at 20 dB, an
    // amplitude of 10. The real view of the same place gives 50.5, about 34 dB.
    EXPECT_NEAR(r->Get_Value_BodeType(btLevel, 0.5, false, false).x, 20, 1e-12);
    EXPECT_NEAR(r->Get_Value_BodeType(btReal, 0.5, false, false).x, 50.5, 1e-12);
    EXPECT_NEAR(r->Get_Value_BodeType(btLevel, -1.0, false, true).x, 0, 1e-12);
    EXPECT_EQ(r->Get_Value_BodeType(btLevel, -1.0, false, false), Complex{});
    auto z = ComplexCurve({0, 1}, {{1, 0}, {0, 1}});
    EXPECT_NEAR(z->Get_Value_BodeType(btPhase, 0.5, false, false).x, 45, 1e-12);
    EXPECT_NEAR(z->Get_Value_BodeType(btAmplPhase, 0.25, false, false).y, 22.5, 1e-12);
}

TEST(CurveValues, ExtremaAndTheirAbscissas)
{
    auto r = RealCurve({1, 2, 3, 4}, {5, -1, 5, -1});
    TMinMaxRec x, z;
    r->Get_Extrema(btReal, false, x, z);
    EXPECT_EQ(z, (TMinMaxRec{-1, 5}));
    EXPECT_EQ(x, (TMinMaxRec{4, 3})); // ties go to the later point
    // Limited to the first two points there are no ties. x holds the abscissas of the extrema
    // rather than a range: the minimum lies at 2 and the maximum at 1, so x.min may exceed x.max.
    r->Get_Extrema(btReal, 0, 1, false, x, z);
    EXPECT_EQ(z, (TMinMaxRec{-1, 5}));
    EXPECT_EQ(x, (TMinMaxRec{2, 1}));
    int32_t i = -1;
    EXPECT_TRUE(r->Get_xAxisIndex_MinMax(btReal, mm_Max, i));
    EXPECT_EQ(i, 2);
    // The search runs in the view: as amplitudes the values are 5, 1, 5, 1, so the smallest is 1,
    // and the later of the two points wins.
    EXPECT_TRUE(r->Get_xAxisIndex_MinMax(btAmpl, mm_Min, i));
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(r->Get_xAxisIndex_MinMax(-1, 3, btReal, mm_Max, i));

    auto c = ComplexCurve({1, 2}, {{1, -7}, {9, 2}});
    c->Get_Extrema(btComplex, false, x, z);
    EXPECT_EQ(z, (TMinMaxRec{-7, 9})); // both parts count in the complex view
    EXPECT_EQ(x, (TMinMaxRec{1, 2}));

    TMinMaxRec keepX{7, 7}, keepZ{7, 7};
    TCurveDataBase empty(0, false);
    // Without points there is nothing to report, and the outputs keep what the caller put in.
    // Callers must preset them or check for data first.
    empty.Get_Extrema(btReal, false, keepX, keepZ);
    EXPECT_EQ(keepZ, (TMinMaxRec{7, 7}));
    EXPECT_FALSE(empty.Get_xAxisIndex_MinMax(btReal, mm_Max, i));
}

TEST(CurveValues, SettingPointsFromViewValues)
{
    auto z = ComplexCurve({1, 2}, {{3, 4}, {0, 0}});
    // The amplitude goes from 5 to 10 and the direction stays, so both parts double. The level
    // below is converted back to amplitude 5 in the same way.
    z->Point_Mod_BodeType(btAmpl, 1, 0, 1, 10);
    ExpectComplexNear(z->Get_Value_Org(0), Complex{6, 8}, 1e-12, "amplitude keeps the phase");
    z->Point_Mod_BodeType(btLevel, 1, 0, 1, 20 * std::log10(5.0));
    ExpectComplexNear(z->Get_Value_Org(0), Complex{3, 4}, 1e-12, "level");
    // A zero value has no direction to keep, so the new amplitude is placed on the positive real
    // axis.
    z->Point_Mod_BodeType(btAmpl, 1, 1, 2, 2);
    ExpectComplexNear(z->Get_Value_Org(1), Complex{2, 0}, 1e-12, "from zero");
    z->Point_Mod_BodeType(btImag, 1, 1, 2, 7);
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{2, 7}));
    z->Point_Mod_BodeType(btComplex, 1, 1, 2.5, -1);
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, 7}));
    EXPECT_EQ(z->Get_xAxisValue_Org(1), 2.5);
    // In a paired view the second argument picks the part: 1 is the real part and 2 the imaginary
    // one. The other part is left as it was.
    z->Point_Mod_BodeType(btComplex, 2, 1, 2.5, -2);
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, -2}));
    z->Point_Mod_BodeType(btComplex, 3, 1, 9, 100); // no part: only the abscissa moves
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, -2}));
    EXPECT_EQ(z->Get_xAxisValue_Org(1), 9);
    z->Point_Mod_BodeType(btPhase, 1, 1, 2.5, 100); // the phase alone sets nothing
    EXPECT_EQ(z->Get_Value_Org(1), (Complex{-1, -2}));
    EXPECT_EQ(z->Get_xAxisValue_Org(1), 9);

    // 10-log level types turn a level into an amplitude by 10 log10.
    auto p = ComplexCurve({1}, {{1, 0}});
    p->Set_DataProps(dom_Other, dbl_Impedance10, 1);
    // With 10 log, 20 dB stand for 10^(20/10) = 100; the 20-log rule would give 10.
    p->Point_Mod_BodeType(btLevel, 1, 0, 1, 20);
    ExpectComplexNear(p->Get_Value_Org(0), Complex{100, 0}, 1e-9, "10-log");
    EXPECT_EQ(SystemCode([&] { p->Point_Mod_BodeType(btReal, 1, 1, 0, 0); }), 612);
}

TEST(CurveValues, AZeroFactorLeavesThePointAsItIs)
{
    auto r = RealCurve({1}, {4});
    r->Scaling.Amplification = 0;
    // Setting back divides by the factor, and with 0 no stored value could show as 5. The point
    // keeps its 4 instead of becoming infinite or NaN.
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
    // Only the overload by index is replaced. The using declaration above keeps the overload by
    // abscissa visible, which this declaration would otherwise hide in the class.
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
    c.Point_Mod_BodeType(btReal, 1, 0, 1, 10);
    // The qualified call goes past the override and reads the stored value. The untouched part
    // must stay 6: had the setter filled it in from the windowed reading, 3 would have been
    // stored.
    EXPECT_EQ(c.TCurveDataBase::Get_Value_Org(0), (Complex{10, 6}));
    c.Point_Mod_BodeType(btComplex, 2, 0, 1, 8);
    EXPECT_EQ(c.TCurveDataBase::Get_Value_Org(0), (Complex{10, 8}));
}

TEST(CurveValues, ContinuousPhaseCurvesSetTheirOwnParts)
{
    auto c = ComplexCurve({1}, {{2, 30}});
    c->Set_IsContPhase(true);
    c->Scaling.ScaleValue.Ampl = 2;
    c->Scaling.Phase.Conj = true;
    c->Scaling.Phase.phi = 10;
    Update_CurveScaleFlags(c->Scaling);
    c->Point_Mod_BodeType(btReal, 1, 0, 1, 99);
    // The stored pair is amplitude and phase, so a real part cannot be set on its own and the call
    // changes nothing. An amplitude can: 8 shown with factor 2 is stored as 4.
    EXPECT_EQ(c->Get_Value_Org(0), (Complex{2, 30}));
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
    // The scaling in force before the reset is returned, flags included, so a caller can put it
    // back later. Domain, level type and reference describe the data and are not reset.
    const TCurveScaleRec old = c->ResetScaling();
    EXPECT_EQ(old.Amplification, 4);
    EXPECT_TRUE(old.Phase.HasPhase);
    EXPECT_EQ(c->Scaling.Amplification, 1);
    EXPECT_FALSE(c->Scaling.Phase.HasPhase);
    EXPECT_EQ(c->Scaling.ScaleXAxis.Shift, 0);
    EXPECT_EQ(c->Scaling.Props.LevelRef, 3);
    EXPECT_EQ(c->Get_Value(0, false), (Complex{1, 1}));
}

// ---------------------------------------------------------------------------
// The curve's own processing window

TEST(CurveWindow, EdgeWeights)
{
    // The first argument is where the weight is 0 and the second where it is 1, with one half
    // midway between them.
    EXPECT_EQ(Hann_Edge(0, 2, 0), 0);
    EXPECT_NEAR(Hann_Edge(0, 2, 1), 0.5, 1e-15);
    EXPECT_EQ(Hann_Edge(0, 2, 2), 1);
    struct TCase
    {
        TProcWinSideTypes side;
        TProcWinTypes type;
        double e1, e2, x, w;
    };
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
    for (const TCase &t : cases)
        EXPECT_NEAR(ProcWin_BothWeight(t.t1, t.t2, 1, 3, 7, 9, t.x), t.w, 1e-15) << t.x;
}

TEST(CurveWindow, TheWindowWeighsValuesAndNarrowsTheRange)
{
    auto r = RealCurve({0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1});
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
    EXPECT_EQ(x, (TMinMaxRec{0, 3}));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 3);

    // A step edge below cuts at its inner value, in the range as in the weight.
    w.WinType1 = pwt_Heav;
    w.v1sub = 0.5;
    w.v1main = 1.5;
    r->Set_BaseProcWin(w);
    EXPECT_TRUE(r->Get_Range_BaseProcWin(x, i1, i2, imin, imax));
    EXPECT_EQ(x, (TMinMaxRec{1.5, 3}));
    EXPECT_EQ(i1, 2);
    EXPECT_EQ(r->Get_Value(1, false).x, 0);
    EXPECT_EQ(r->Get_Value(2, false).x, 1);

    r->Enable_BaseProcWin(false);
    EXPECT_TRUE(r->Get_Range_BaseProcWin(x, i1, i2, imin, imax));
    EXPECT_EQ(x, (TMinMaxRec{0, 5}));
    EXPECT_EQ(r->Get_Value(4, false).x, 1);
}
