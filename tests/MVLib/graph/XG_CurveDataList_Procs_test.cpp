/*
 * Exercises cropping of curves to an index range or to the graph's processing window, and the pair
 * of limit curves that span this window. Fill and MakeShared load curves with simple functions of
 * x, a fake graph supplies the window, and results are read back as plain vectors of abscissas and
 * stored values. Curves with their own abscissas can be cut one at a time, while curves on one
 * shared abscissa must be cut together. The window belongs to the graph, not to a family, so the
 * crop tests switch it on before the crop and off before they read the result.
 */
#include "MVLib/graph/XG_CurveDataList_Procs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A processing window between two bounds with a constant weight.
class TProcsFakeProcWin : public TCurveProcWinLink
{
public:
    // Both bounds belong to the window: Calc_Window gives Weight at x == Lower and at x == Upper,
    // and 0 only strictly outside them.
    double Lower = 0, Upper = 0;
    double Weight = 1;

    bool OnlyPhase() const override { return false; }
    double Calc_Window(double x) const override { return x < Lower || x > Upper ? 0 : Weight; }
    bool Get_LowerBound(double &x) const override
    {
        x = Lower;
        return true;
    }
    bool Get_UpperBound(double &x) const override
    {
        x = Upper;
        return true;
    }
    void Set_ApplyRectWin(bool) override {}
};

// A graph reduced to one selected curve and one processing window. Window() sets the bounds and
// the weight and switches the window on; a test ends it by clearing Active, and the bounds then
// stay in Win without being in force.
class TProcsFakeGraph : public TCurveGraphLink
{
public:
    bool Active = false;
    TProcsFakeProcWin Win;
    const TCurveDataGraph *SelectedCurve = nullptr;

    void NotifyCurveDestroyed(TCurveDataGraph *) override {}
    bool IsCurveGraph() const override { return true; }
    bool Get_CurveSelected(const TCurveDataGraph *aCurve) const override
    {
        return aCurve == SelectedCurve;
    }
    // The interface hands out a non-const window from a const method, hence the cast; Win itself
    // is not a const object, so writing through the pointer is allowed.
    TCurveProcWinLink *ProcWin() const override { return const_cast<TProcsFakeProcWin *>(&Win); }
    bool ProcWinActive() const override { return Active; }

    void Window(double aLower, double aUpper, double aWeight)
    {
        Active = true;
        Win.Lower = aLower;
        Win.Upper = aUpper;
        Win.Weight = aWeight;
    }
};

// Points x = x0, x0 + 1, ... with the values f(x).
TCurveDataGraph &Fill(TCurveDataGraph &c, double x0, int32_t n,
                      const std::function<Complex(double)> &f)
{
    c.Reset_Add(n, -1);
    for (int32_t i = 0; i < n; ++i)
        c.Point_Add(x0 + i, f(x0 + i));
    c.Check_Curve();
    return c;
}

std::vector<double> Abscissas(const TCurveDataBase &c)
{
    std::vector<double> x;
    for (int32_t i = 0; i < c.NumPoints(); ++i)
        x.push_back(c.Get_xAxisValue(i));
    return x;
}

std::vector<double> Reals(const TCurveDataBase &c)
{
    std::vector<double> v;
    for (int32_t i = 0; i < c.NumPoints(); ++i)
        v.push_back(c.Get_Value_Org(i).x);
    return v;
}

const auto Double = [](double x) { return Complex{2 * x, 0}; };

// The crop of a curve to a range, with the indexes the curve gives for it.
void CropTo(TCurveDataBase &c, const TMinMaxRec &r)
{
    // The indexes come from the curve itself, so range and indexes agree. Tests that call
    // Crop_CurveToIndexRange directly pass index sets that RangeToIndex need not give.
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    TMinMaxRec range = r;
    c.RangeToIndex(r, i1, i2, imin, imax);
    Crop_CurveToIndexRange(range, i1, i2, imin, imax, c);
}

} // namespace

// ---------------------------------------------------------------------------
// One curve

TEST(CropCurve, KeepsTheRangeWithInterpolatedEnds)
{
    struct TCase
    {
        TMinMaxRec range;
        std::vector<double> x;
    };
    // In the first case 2.5 lies between the samples 2 and 3, so the crop adds a point there,
    // while 7 is a sample already. The last range is wider than the data, and the curve keeps its
    // ends 0 and 10 instead of being extended.
    for (const TCase &t : {TCase{{2.5, 7}, {2.5, 3, 4, 5, 6, 7}},
                           TCase{{3, 7.5}, {3, 4, 5, 6, 7, 7.5}}, // a bound on a sample adds none
                           TCase{{-5, 20}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}) {
        TCurveDataGraph c(nullptr, 11, false, QString());
        Fill(c, 0, 11, Double);
        CropTo(c, t.range);
        EXPECT_EQ(Abscissas(c), t.x) << t.range.min << " " << t.range.max;
        std::vector<double> v;
        for (double x : t.x)
            v.push_back(2 * x);
        EXPECT_EQ(Reals(c), v) << t.range.min << " " << t.range.max;
        EXPECT_EQ(c.xRange(), (TMinMaxRec{t.x.front(), t.x.back()}));
    }
}

TEST(CropCurve, NegativeIndexesEmptyTheCurveAndReversedOnesKeepIt)
{
    TCurveDataGraph c(nullptr, 5, true, QString());
    Fill(c, 0, 5, Double);
    // Index 3 before index 2 means that no sample lies between them, and the curve keeps all 5
    // points. A negative index, as in the next call, empties it instead, yet leaves it a vector
    // curve.
    Crop_CurveToIndexRange({2, 3}, 3, 2, 0, 4, c);
    EXPECT_EQ(c.NumPoints(), 5);
    Crop_CurveToIndexRange({2, 3}, -1, 2, 0, 4, c);
    EXPECT_EQ(c.NumPoints(), 0);
    EXPECT_TRUE(c.IsVector());
    EXPECT_FALSE(c.ValidData());
    TCurveDataGraph d(nullptr, 5, false, QString());
    Fill(d, 0, 5, Double);
    // Index 9 is beyond the 5 points. The exception has to come before the curve is touched, which
    // the unchanged count shows.
    EXPECT_THROW(Crop_CurveToIndexRange({0, 9}, 0, 9, 0, 9, d), ERangeError);
    EXPECT_EQ(d.NumPoints(), 5);
}

TEST(CropCurve, ScaledCurveShowsWhatItShowedBefore)
{
    TCurveDataGraph c(nullptr, 11, true, QString());
    Fill(c, 0, 11, [](double x) { return Complex{x, 1}; });
    ASSERT_TRUE(c.Set_ScaleXAxis({true, 2, 1})); // shown x = 2 x + 1
    c.Scaling.Amplification = 3;
    c.Scaling.Phase.phi = 90;
    Update_CurveScaleFlags(c.Scaling);
    std::vector<Complex> before;
    // The probes take in both new ends (4 and 12), samples (5 and 9) and places between points
    // (6.5 and 11.5), so a wrong edge value or a scaling applied twice would show.
    const std::vector<double> probes{4, 5, 6.5, 9, 11.5, 12};
    for (double x : probes)
        before.push_back(c.Get_Value(x, false, false));
    const TCurveScaleRec scaling = c.Scaling;

    // The range is in shown x. Shown 4 .. 12 is stored 1.5 .. 5.5, which holds the stored samples
    // 2 .. 5, shown as 5, 7, 9 and 11; the two ends are added between samples.
    CropTo(c, {4, 12});
    EXPECT_EQ(c.Scaling, scaling);
    EXPECT_EQ(c.xRange(), (TMinMaxRec{4, 12}));
    EXPECT_EQ(Abscissas(c), (std::vector<double>{4, 5, 7, 9, 11, 12}));
    for (std::size_t k = 0; k < probes.size(); ++k) {
        const Complex z = c.Get_Value(probes[k], false, false);
        EXPECT_NEAR(z.x, before[k].x, 1e-12) << probes[k];
        EXPECT_NEAR(z.y, before[k].y, 1e-12) << probes[k];
    }
}

TEST(CropCurve, ComplexEndsComeInTheStoredForm)
{
    // A continuous-phase curve stores amplitude and phase: the edge keeps the
    // pair, interpolated as a pair.
    TCurveDataGraph polar(nullptr, 2, true, QString());
    polar.Set_IsContPhase(true);
    polar.Point_Add(0, Complex{1, 10});
    polar.Point_Add(1, Complex{3, 50});
    polar.Check_Curve();
    // Sample 1 is the only one inside, hence both inner indexes are 1, and 0 .. 1 are the outer
    // ones. The new end lies halfway: amplitude (1 + 3) / 2 = 2 and phase (10 + 50) / 2 = 30.
    Crop_CurveToIndexRange({0.5, 1}, 1, 1, 0, 1, polar);
    ASSERT_EQ(polar.NumPoints(), 2);
    EXPECT_EQ(polar.Get_Value_Org(0), (Complex{2, 30}));
    EXPECT_EQ(polar.Get_Value_Org(1), (Complex{3, 50}));
    EXPECT_TRUE(polar.IsContPhase());

    TCurveDataGraph cartesian(nullptr, 2, true, QString());
    cartesian.Point_Add(0, Complex{1, 1});
    cartesian.Point_Add(1, Complex{3, -1});
    cartesian.Check_Curve();
    // The mirrored case with the added point at the upper end: halfway between (1, 1) and (3, -1)
    // lies (2, 0), real and imaginary parts each interpolated.
    Crop_CurveToIndexRange({0, 0.5}, 0, 0, 0, 1, cartesian);
    ASSERT_EQ(cartesian.NumPoints(), 2);
    EXPECT_EQ(cartesian.Get_Value_Org(1), (Complex{2, 0}));
}

TEST(CropCurve, GraphWindowIsAppliedOnce)
{
    TProcsFakeGraph g;
    TCurveDataListGraph L(&g);
    TCurveDataGraph *a = L.Add_Curve(10, false, QString());
    TCurveDataGraph *b = L.Add_Curve(10, false, QString());
    Fill(*a, 0, 10, Double);
    Fill(*b, 0, 10, Double);
    g.SelectedCurve = a;
    g.Window(2.5, 6, 0.5);
    // The first flag limits the crop to the selected curve, so b keeps its 10 points. The weight
    // goes into the stored values: 2 x times 0.5 leaves x.
    Crop_CurvesToProcWin(true, false, L);
    g.Active = false; // as the caller does after cropping
    EXPECT_EQ(Abscissas(*a), (std::vector<double>{2.5, 3, 4, 5, 6}));
    EXPECT_EQ(Reals(*a), (std::vector<double>{2.5, 3, 4, 5, 6}));
    EXPECT_EQ(b->NumPoints(), 10);

    g.Window(2.5, 6, 0.5);
    // Now every curve is cropped. a already has these abscissas, so its points stay, but the
    // weight is multiplied in once more: 2.5 becomes 1.25. Each crop applies the window exactly
    // once.
    Crop_CurvesToProcWin(false, false, L);
    g.Active = false;
    EXPECT_EQ(Abscissas(*b), (std::vector<double>{2.5, 3, 4, 5, 6}));
    EXPECT_EQ(Reals(*a), (std::vector<double>{1.25, 1.5, 2, 2.5, 3}));
}

// ---------------------------------------------------------------------------
// A family on one abscissa

namespace {

// Builds nCurves curves on one abscissa 0 .. nPoints - 1, curve k holding 10 k + i. Every curve
// writes the same x at point i, because they all write into one array.
void MakeShared(TCurveDataListGraph &L, int32_t nPoints, int32_t nCurves)
{
    TCreateSharedCurveRec p;
    Init_CreateSharedCurveRec(nPoints, nCurves, TDataPropRec{}, false, ut_SCI, ut_SCI, p);
    L.Create_SharedCurves(p);
    for (int32_t k = 0; k < nCurves; ++k)
        for (int32_t i = 0; i < nPoints; ++i)
            L.Get_Curve(k)->Point_Add(i, 10.0 * k + i, 0);
    L.Check_Curves();
}

} // namespace

TEST(CropFamily, EveryCurveIsCutOnTheNewAbscissa)
{
    TProcsFakeGraph g;
    TCurveDataListGraph L(&g);
    MakeShared(L, 10, 3);
    g.Window(2.5, 6.5, 1);
    Crop_CurveFamilyToProcWin(L);
    g.Active = false;
    const std::vector<double> x{2.5, 3, 4, 5, 6, 6.5};
    const TCurvePointsRec &axis = L.SharedxAxis();
    // Four samples, 3 .. 6, lie inside, and the two bounds are added as points: 6 in all.
    ASSERT_EQ(axis.N, 6);
    EXPECT_EQ((std::vector<double>(axis.R, axis.R + 6)), x);
    for (int32_t k = 0; k < 3; ++k) {
        const TCurveDataGraph &c = *L.Get_Curve(k);
        EXPECT_TRUE(c.IsSameSharedAbsc(axis)) << k;
        EXPECT_EQ(Abscissas(c), x) << k;
        std::vector<double> v;
        for (double xi : x)
            v.push_back(10.0 * k + xi);
        EXPECT_EQ(Reals(c), v) << k;
    }
    // The family path of the crop of every curve gives the same.
    TCurveDataListGraph M(&g);
    MakeShared(M, 10, 2);
    g.Window(2.5, 6.5, 1);
    Crop_CurvesToProcWin(false, false, M);
    g.Active = false;
    EXPECT_EQ(Abscissas(*M.Get_Curve(1)), x);
}

TEST(CropFamily, WindowBetweenTwoSamplesChangesNothing)
{
    TProcsFakeGraph g;
    TCurveDataListGraph L(&g);
    MakeShared(L, 10, 2);
    // The address of the array is kept, so the test tells an untouched abscissa from one rebuilt
    // with equal values.
    const double *before = L.SharedxAxis().R;
    // No sample lies between 2.2 and 2.8. The family is then left whole rather than reduced to two
    // interpolated ends.
    g.Window(2.2, 2.8, 1);
    Crop_CurveFamilyToProcWin(L);
    g.Active = false;
    EXPECT_EQ(L.SharedxAxis().R, before);
    EXPECT_EQ(L.SharedxAxis().N, 10);
    EXPECT_EQ(L.Get_Curve(1)->NumPoints(), 10);
    TCurveDataListGraph empty(&g);
    Crop_CurveFamilyToProcWin(empty);
    EXPECT_EQ(empty.Get_NumCurves(), 0);
}

// ---------------------------------------------------------------------------
// Limit curves

TEST(ProcWinLimitCurves, SpanTheWindowInTheAxisScale)
{
    struct TCase
    {
        const char *what;
        double x0;
        int32_t n;
        bool window;
        TAxisTypes axis;
        double first, last;
    };
    // Samples run from x0 in steps of 1. Without a window the data give the range: on 0 .. 10 a
    // logarithmic axis starts at 1, since 0 has no logarithm, and on -10 .. 5 the negative one
    // ends at -1.
    for (const TCase &t :
         {TCase{"linear window", 0, 11, true, dat_lin, 2, 8},
          TCase{"log from the first positive sample", 0, 11, false, dat_log, 1, 10},
          TCase{"log bands are log", 0, 11, false, dat_oct, 1, 10},
          TCase{"lin-log window", 0, 11, true, dat_lig, 2, 8},
          TCase{"negative log to the last sample below zero", -10, 16, false, dat_lon, -10, -1}}) {
        TProcsFakeGraph g;
        TCurveDataListGraph L(&g);
        Fill(*L.Add_Curve(t.n, false, QString()), t.x0, t.n, Double);
        if (t.window)
            g.Window(2, 8, 1);
        TCurveDataGraph upper(nullptr), lower(nullptr);
        // The value range {-3, 7} is split: its minimum becomes the constant value of lower and
        // its maximum that of upper. Both curves get the same 100 abscissas.
        Set_ProcWinLimitCurves(L, {-3, 7}, t.axis, 0, upper, lower);
        ASSERT_EQ(upper.NumPoints(), 100) << t.what;
        ASSERT_EQ(lower.NumPoints(), 100) << t.what;
        EXPECT_DOUBLE_EQ(upper.Get_xAxisValue(0), t.first) << t.what;
        EXPECT_DOUBLE_EQ(upper.Get_xAxisValue(99), t.last) << t.what;
        EXPECT_EQ(Abscissas(upper), Abscissas(lower)) << t.what;
        for (int32_t k = 0; k < 100; ++k) {
            EXPECT_EQ(upper.Get_Value_Org(k).x, 7);
            EXPECT_EQ(lower.Get_Value_Org(k).x, -3);
        }
        const double x1 = upper.Get_xAxisValue(1), x2 = upper.Get_xAxisValue(2);
        // Linear spacing is told by equal steps and logarithmic spacing by equal ratios, the
        // latter also for negative x, where both quotients are positive.
        if (t.axis == dat_lin) {
            EXPECT_NEAR(x2 - x1, x1 - t.first, 1e-12) << t.what;
        } else if (t.axis == dat_lig) {
            // Lin-log: steps neither equal nor of equal ratio, but growing.
            EXPECT_GT(x2 - x1, x1 - t.first) << t.what;
        } else {
            EXPECT_NEAR(x2 / x1, x1 / t.first, 1e-12) << t.what;
        }
    }
}

TEST(ProcWinLimitCurves, NothingWithoutAWindowRange)
{
    // Both curves start with 3 points, so an early return can be told from a fill, which would
    // give 100.
    TCurveDataGraph upper(nullptr, 3, false, QString()), lower(nullptr, 3, false, QString());
    Fill(upper, 0, 3, Double);
    Fill(lower, 0, 3, Double);
    TCurveDataListGraph empty(nullptr);
    Set_ProcWinLimitCurves(empty, {0, 1}, dat_lin, 0, upper, lower);
    EXPECT_EQ(upper.NumPoints(), 3);
    TCurveDataListGraph one(nullptr);
    // A single sample at x = 5 gives a range of no width, which is treated like an empty family.
    Fill(*one.Add_Curve(1, false, QString()), 5, 1, Double);
    Set_ProcWinLimitCurves(one, {0, 1}, dat_lin, 0, upper, lower);
    EXPECT_EQ(upper.NumPoints(), 3);
    EXPECT_EQ(lower.NumPoints(), 3);
}

TEST(CropFamily, WindowRangesOfTheFamily)
{
    TProcsFakeGraph g;
    TCurveDataListGraph L(&g);
    Fill(*L.Add_Curve(5, false, QString()), 0, 5, Double);
    Fill(*L.Add_Curve(5, false, QString()), 10, 5, Double);
    EXPECT_FALSE(L.IsProcWinActive(false));
    EXPECT_EQ(L.Get_Range_xAxisProcWin(), (TMinMaxRec{0, 14}));
    g.Window(2, 12, 1);
    EXPECT_TRUE(L.IsProcWinActive(true));
    EXPECT_TRUE(L.HasDataProcWin());
    // Each curve's window range, joined.
    EXPECT_EQ(L.Get_Range_xAxisProcWin(), (TMinMaxRec{2, 12}));
    int32_t i1 = 0, i2 = 0;
    // Samples 2 .. 4 of the first curve lie in the window; in the second curve the samples inside
    // are 0 .. 2. The indexes returned fit the first curve.
    EXPECT_TRUE(L.Get_Range_xAxisProcWin(i1, i2));
    EXPECT_EQ(i1, 2);
    EXPECT_EQ(i2, 4);

    TCurveDataListGraph S(&g);
    MakeShared(S, 10, 2);
    g.Window(2.5, 20, 1);
    // The upper bound 20 is cut back to the last sample 9, while the lower bound 2.5 stays as it
    // is, although no sample lies there.
    EXPECT_EQ(S.Get_Range_xAxisProcWin(), (TMinMaxRec{2.5, 9}));
    TCurveDataListGraph empty(&g);
    EXPECT_EQ(empty.Get_Range_xAxisProcWin(), TMinMaxRec{});
    // i1 and i2 still hold 2 and 4 from above, so the zeros show that the failing call resets
    // them.
    EXPECT_FALSE(empty.Get_Range_xAxisProcWin(i1, i2));
    EXPECT_EQ(i1, 0);
    EXPECT_EQ(i2, 0);
}

TEST(CropFamily, ACurveOnTheSharedAbscissaIsNotCutAlone)
{
    TCurveDataListGraph L(nullptr);
    MakeShared(L, 10, 2);
    TCurveDataGraph &c = *L.Get_Curve(0);
    try {
        // Cutting the one curve would change the x values under the other curve as well, so the
        // call is refused with code 226 and the array keeps its 10 points.
        Crop_CurveToIndexRange({2, 5}, 2, 5, 0, 9, c);
        FAIL() << "cut alone";
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 226);
    }
    EXPECT_EQ(L.SharedxAxis().N, 10);
    EXPECT_EQ(c.NumPoints(), 10);
    EXPECT_EQ(L.Get_Curve(1)->Get_xAxisValue(5), 5);
}
