/*
 * Checks complex arithmetic, the sorting of number vectors and lists, and the acoustic constants
 * and level offsets, mainly against values that can be worked out by hand. The arithmetic and
 * sorting tests also cover underflow, overflow, division by zero, NaN and bad index ranges. The
 * air state is shared by the whole program, so the test that changes it puts the old values back.
 */
#include "MVLib/K_Acoustics.h"

#include "MVLib/K_Procs.h"
#include "support/NaN.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {


// The tolerance is absolute and applies to each part separately, so results far from 1 need one of
// their own.
void ExpectComplex(const Complex &z, double x, double y, double tol = 1e-15)
{
    EXPECT_NEAR(z.x, x, tol);
    EXPECT_NEAR(z.y, y, tol);
}

TEST(ComplexArithmetic, Operations)
{
    const Complex a{1, 2}, b{3, 4};
    // (1+2j)/(3+4j) is (1+2j)(3-4j)/25 = (11+2j)/25, hence 0.44 and 0.08.
    ExpectComplex(ComplexDiv(a, b), 0.44, 0.08);
    ExpectComplex(ComplexMul(a, b), -5, 10);
    ExpectComplex(ComplexSub(a, b), -2, -2);
    ExpectComplex(ComplexScale(a, -2), -2, -4);
    ExpectComplex(ComplexConj(a), 1, -2);
    ExpectComplex(ComplexExpJ(cPi / 2), 0, 1);
    ExpectComplex(ComplexFromPolarDeg(2, 90), 0, 2);
    ExpectComplex(ComplexFromPolarDeg(2, -180), -2, 0);
    EXPECT_DOUBLE_EQ(ComplexAbs({3, 4}), 5);
    EXPECT_DOUBLE_EQ(ComplexAbs2({3, 4}), 25);
    EXPECT_DOUBLE_EQ(ComplexLevelDB({0, 10}), 20);
    // Zero has no logarithm; the level ends at a finite -400 instead of minus infinity.
    EXPECT_EQ(ComplexLevelDB({0, 0}), -400);
    EXPECT_TRUE(ComplexIsZero({1e-101, 0}));
    EXPECT_FALSE(ComplexIsZero({0, 1e-99}));
    double s = 0, c = 0;
    SinCosD(cPi / 6, s, c);
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(c, std::sqrt(3.0) / 2);

    // A product divided by one factor gives the other.
    const Complex p = ComplexMul(a, b);
    ExpectComplex(ComplexDiv(p, a), 3, 4, 1e-14);
    // (-5+10j)/4j gives 10/4 and 5/4: a divisor without a real part.
    ExpectComplex(ComplexDiv(p, {0, 4}), 2.5, 1.25, 1e-15);
}

TEST(ComplexArithmetic, DivisionAtTheEdgesOfTheDoubles)
{
    // |b|^2 underflows or overflows although the quotient is ordinary.
    ExpectComplex(ComplexDiv({1e-200, 1e-200}, {1e-200, 0}), 1, 1);
    ExpectComplex(ComplexDiv({1e200, 0}, {1e200, 1e200}), 0.5, -0.5);
    ExpectComplex(ComplexDiv({2e-300, 0}, {0, 1e-300}), 0, -2);

    // By zero: infinities in the directions of the numerator, NaN for zero parts.
    const Complex z = ComplexDiv({1, -2}, {0, 0});
    EXPECT_EQ(z.x, kInf);
    EXPECT_EQ(z.y, -kInf);
    // The sign of the zero real part counts: 3 divided by -0.0 is minus infinity, and 0 divided by
    // it is NaN.
    const Complex n = ComplexDiv({0, 3}, {-0.0, 0});
    EXPECT_TRUE(std::isnan(n.x));
    EXPECT_EQ(n.y, -kInf);
}

TEST(Sorting, ZahlVectorRangesAndHostileInput)
{
    TZahlVector v = {5, 3, 9, 1, 7};
    // The pair -1, 0 asks for the whole vector.
    SortZahlVector(v, -1, 0);
    EXPECT_EQ(v, (TZahlVector{1, 3, 5, 7, 9}));

    v = {5, 3, 9, 1, 7};
    SortZahlVector(v, 3, 3);
    EXPECT_EQ(v, (TZahlVector{5, 3, 9, 1, 7}));
    // Both bounds are included: positions 1 to 3 hold 3, 9, 1 and become 1, 3, 9, while 5 and 7
    // stay. Equal or reversed bounds change nothing, and an end beyond the vector raises an error.
    SortZahlVector(v, 1, 3);
    EXPECT_EQ(v, (TZahlVector{5, 1, 3, 9, 7}));
    SortZahlVector(v, 4, 2);
    EXPECT_EQ(v, (TZahlVector{5, 1, 3, 9, 7}));
    EXPECT_THROW(SortZahlVector(v, 2, 5), ERangeError);
    TZahlVector one = {1};
    // A vector with a single element is left alone before the bounds matter, so 5 raises nothing
    // here.
    SortZahlVector(one, 0, 5);
    EXPECT_EQ(one, TZahlVector{1});

    // NaN goes last and the rest is still ordered.
    v = {3, kNaN, 1, kNaN, 2};
    SortZahlVector(v, -1, 0);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v[2], 3);
    EXPECT_TRUE(std::isnan(v[3]) && std::isnan(v[4]));

    // Many values, half of them equal, organ-pipe ordered: no deep recursion.
    TZahlVector big(300'000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = i % 2 ? 7 : double(std::min(i, big.size() - i));
    SortZahlVector(big, -1, 0);
    EXPECT_TRUE(std::is_sorted(big.begin(), big.end()));
}

TEST(Sorting, ZahlListBothOrders)
{
    TObjList list;
    const double values[] = {2, -1, 8, 3};
    // The second argument records the original position. Finding Tag1 equal to 1 beside -1 shows
    // that the objects themselves moved, not just their numbers.
    for (int i = 0; i < 4; ++i)
        list.Add(new TZahl(values[i], i));
    SortZahlList(list, 0);
    EXPECT_EQ(list.ItemAs<TZahl>(0)->x, -1);
    EXPECT_EQ(list.ItemAs<TZahl>(0)->Tag1, 1);
    EXPECT_EQ(list.ItemAs<TZahl>(3)->x, 8);
    SortZahlList(list, 1);
    EXPECT_EQ(list.ItemAs<TZahl>(0)->x, 8);
    EXPECT_EQ(list.ItemAs<TZahl>(1)->x, 3);
    EXPECT_EQ(list.ItemAs<TZahl>(3)->x, -1);
    EXPECT_EQ(list.Count(), 4);
}

TEST(Acoustics, StartUpAirStateAndReferences)
{
    EXPECT_NEAR(AirState().c, 343.3, 0.05);
    EXPECT_NEAR(AirState().rho, 1.205, 0.0005);
    EXPECT_DOUBLE_EQ(AirState().WaveFactor, 2 * cPi / AirState().c);
    EXPECT_NEAR(WaveNumber(1000), 18.30, 0.005);
    EXPECT_DOUBLE_EQ(Acou_PeakRefPressure(), std::sqrt(2.0) * 2e-5);
    EXPECT_DOUBLE_EQ(Get_SpeedOfSound(0), 331.4);
    EXPECT_DOUBLE_EQ(Get_AirDensity(0, 101325), 1.293);
    // Density is proportional to pressure: twice the pressure doubles 1.293 to 2.586.
    EXPECT_NEAR(Get_AirDensity(0, 2 * 101325), 2.586, 1e-12);
}

TEST(Acoustics, SettingTheAirStateMovesTheWaveNumber)
{
    // A copy, not a reference, since the call below overwrites the shared state. The checks in
    // between do not end the test on failure, so the restoring call is reached either way.
    const TAirStateRec saved = AirState();
    Set_AirState(1.2, 340);
    EXPECT_DOUBLE_EQ(WaveNumber(340), 2 * cPi);
    EXPECT_EQ(AirState().rho, 1.2);
    Set_AirState(saved.rho, saved.c);
    EXPECT_EQ(AirState().WaveFactor, saved.WaveFactor);
}

TEST(Acoustics, LevelOffsets)
{
    // Each offset is a fixed part for the type plus the level of the reference. Sound pressure
    // with reference 2 gives -90.9691 + 20 log10(2) = -84.9485. A reference of zero or below
    // counts as 1, and an unknown type has no fixed part and uses the factor 20.
    const struct
    {
        TdBLevelTypes Type;
        double LevelRef;
        double Offset;
    } cases[] = {
        {dbl_Peak, 1, 0},
        {dbl_Rms, 1, 3},
        {dbl_Power, 1, 0},
        {dbl_Sound_Pressure, 1, -90.9691},
        {dbl_Sound_Pressure, 2, -84.9485},
        {dbl_Sound_Pressure, 0, -90.9691},
        {dbl_Sound_Pressure, -3, -90.9691},
        {dbl_Sound_Power, 1, -120},
        {dbl_Intensity_1m, 1, -109.0079},
        {dbl_Impedance10, 100, 20},
        {dbl_Impedance20, 100, 40},
        // References below the floor of the level routines count at their level.
        {dbl_Power, 1e-12, -120},
        {dbl_Peak, 1e-25, -500},
        {dbl_Rms, 1e-20, -397},
        {TdBLevelTypes(42), 10, 20},
    };
    for (const auto &c : cases) {
        TDataPropRec rec;
        rec.LevelType = c.Type;
        rec.LevelRef = c.LevelRef;
        EXPECT_NEAR(DataProp_dBOffset(rec), c.Offset, 5e-5) << c.Type << " " << c.LevelRef;
    }
    EXPECT_EQ(LevelType_dBOffset(dbl_Impedance20), 0);
    TDataPropRec nan;
    nan.LevelRef = kNaN;
    EXPECT_EQ(DataProp_dBOffset(nan), 0);
}

} // namespace
