/*
 * Checks the 3-D coordinate conversions, the 2-D and 3-D vector and matrix helpers and the quad
 * routines against values worked out by hand. Single conversions come from one table and run
 * through a parameterized fixture twice, first into a separate output and then in place. The other
 * tests call the routines directly and chain them into round trips or composed rotations. Results
 * that pass through trigonometry go to the ExpectNear overloads, while copies and simple
 * arithmetic are mostly compared exactly. The tests share no mutable state and may run in any
 * order.
 */
#include "MVLib/K_Vectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

// Sines and cosines of a rounded multiple of pi miss zero by about 1e-16, well inside this.
constexpr double cEps = 1e-12;
const double cSqrt2 = std::sqrt(2.0);

// Within cEps, relative to the expected value where that exceeds 1.
void ExpectNear(const T3Vector &actual, const T3Vector &expected)
{
    // An expected 5e300 allows an error of 5e288, while an expected 0 still allows 1e-12 because
    // the factor never drops below 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], cEps * std::max(1.0, std::abs(expected[i])))
            << "component " << i;
}

void ExpectNear(const T3Matrix &a, const T3Matrix &b)
{
    // Row by row, so the index in a failure message gives the position: element 5 is a23.
    const double actual[] = {a.a11, a.a12, a.a13, a.a21, a.a22, a.a23, a.a31, a.a32, a.a33};
    const double expected[] = {b.a11, b.a12, b.a13, b.a21, b.a22, b.a23, b.a31, b.a32, b.a33};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(actual[i], expected[i], cEps) << "element " << i;
}

using TConversion = void (*)(const T3Vector &, bool, T3Vector &);

struct ConversionCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *Name;
    TConversion Convert;
    // Spherical triples hold radius, theta from the +z axis, then phi. Cylindrical triples hold
    // the position along the x axis, the distance from it, then the angle from +y towards +z.
    T3Vector Src;
    // Gives the unit of the angles on whichever side of the conversion has them; lengths are
    // unaffected.
    bool Degrees;
    T3Vector Expected;
};

// GoogleTest prints a failing parameter through this operator; without it the report would show
// the raw bytes of the struct.
std::ostream &operator<<(std::ostream &os, const ConversionCase &c)
{
    return os << c.Name;
}

class CoordConversion : public testing::TestWithParam<ConversionCase>
{};

TEST_P(CoordConversion, GivesTheExpectedCoordinates)
{
    const ConversionCase &c = GetParam();
    // No expected value is -99, so a component the conversion forgets to write shows up.
    T3Vector dst{-99, -99, -99};
    c.Convert(c.Src, c.Degrees, dst);
    ExpectNear(dst, c.Expected);
}

// Output written over its own input must give the same result.
TEST_P(CoordConversion, MayWriteOverItsInput)
{
    const ConversionCase &c = GetParam();
    T3Vector v = c.Src;
    // A conversion that stored its first result before reading all its inputs would fail here:
    // turning {2, 90, 270} into x = 0 would lose the radius 2 needed for y.
    c.Convert(v, c.Degrees, v);
    ExpectNear(v, c.Expected);
}

// The expected values follow from the axis conventions. For {5, 0, -3} the cylinder axis is x, the
// distance is hypot(0, -3) = 3, and atan2(-3, 0) = -90 degrees is brought up to 270. For {2, 120,
// 30} the axial part is 2 cos 120 = -1 and the distance 2 sin 120 = sqrt(3). At the origin theta
// is 0 when coming from Cartesian but 90 when coming from cylindrical, and a negative distance
// counts by its size.
INSTANTIATE_TEST_SUITE_P(
    Table, CoordConversion,
    testing::Values(
        // Points on the z axis: phi 0, theta 0 above and pi below the origin.
        ConversionCase{"SphOfNegZ", Cart_ToSpherical, {0, 0, -2}, false, {2, M_PI, 0}},
        ConversionCase{"SphOfNegZDeg", Cart_ToSpherical, {0, 0, -2}, true, {2, 180, 0}},
        ConversionCase{"SphOfOrigin", Cart_ToSpherical, {0, 0, 0}, true, {0, 0, 0}},
        ConversionCase{"SphNearAxis", Cart_ToSpherical, {1e-16, 0, 3}, false, {3, 0, 0}},
        ConversionCase{"SphOfXNegY", Cart_ToSpherical, {1, -1, 0}, true, {cSqrt2, 90, 315}},
        ConversionCase{"SphAboveNegX", Cart_ToSpherical, {-1, 0, 1}, true, {cSqrt2, 45, 180}},
        ConversionCase{"CartOfSph", Spherical_ToCart, {2, 90, 270}, true, {0, -2, 0}},
        ConversionCase{
            "CartOfSphRad", Spherical_ToCart, {2, M_PI / 4, 0}, false, {cSqrt2, 0, cSqrt2}},
        ConversionCase{"CylOfCart", Cart_ToCylindrical, {5, 0, -3}, true, {5, 3, 270}},
        ConversionCase{
            "CylOfCartRad", Cart_ToCylindrical, {-1, -1, 1}, false, {-1, cSqrt2, 3 * M_PI / 4}},
        // The platform hypotenuse does not overflow.
        ConversionCase{"CylOfHugeCart",
                       Cart_ToCylindrical,
                       {0, 3e300, 4e300},
                       false,
                       {0, 5e300, std::atan2(4.0, 3.0)}},
        ConversionCase{"CartOfCyl", Cylindrical_ToCart, {5, 3, 270}, true, {5, 0, -3}},
        // Between spherical and cylindrical the axis is the polar axis; the
        // angle is copied as it stands.
        ConversionCase{
            "CylOfSph", Spherical_ToCylindrical, {2, 120, 30}, true, {-1, std::sqrt(3.0), 30}},
        ConversionCase{
            "SphOfCyl", Cylindrical_ToSpherical, {-1, std::sqrt(3.0), 30}, true, {2, 120, 30}},
        ConversionCase{"SphOfCylOnAxisUp", Cylindrical_ToSpherical, {2, 0, 7}, true, {2, 0, 7}},
        ConversionCase{
            "SphOfCylOnAxisDown", Cylindrical_ToSpherical, {-2, 0, 7}, true, {2, 180, 7}},
        ConversionCase{"SphOfCylAtOrigin", Cylindrical_ToSpherical, {0, 0, 7}, true, {0, 90, 7}},
        ConversionCase{
            "SphOfCylNegRadial", Cylindrical_ToSpherical, {1, -1, 0}, true, {cSqrt2, 45, 0}}),
    [](const auto &info) { return std::string(info.param.Name); });

// A plain TEST beside the parameterized ones: the table's tests are registered as
// Table/CoordConversion, so the two suites do not clash.
TEST(CoordConversion, RoundTripsReturnTheStartingPoint)
{
    // The points lie in different octants, so the way back has to recover each sign from the
    // angles alone.
    const T3Vector points[] = {{1, 2, 3}, {-4, 0.5, -2}, {0.25, -7, 1e-3}, {-1, -1, -1}};
    for (const T3Vector &p : points) {
        for (bool degrees : {false, true}) {
            T3Vector s, c, back;
            Cart_ToSpherical(p, degrees, s);
            Spherical_ToCart(s, degrees, back);
            ExpectNear(back, p);
            Cart_ToCylindrical(p, degrees, c);
            Cylindrical_ToCart(c, degrees, back);
            ExpectNear(back, p);
        }
    }
    T3Vector cyl, sph;
    // With theta above 90 degrees the axial part is negative, so the way back must not lose its
    // sign.
    Spherical_ToCylindrical({2, 120, 30}, true, cyl);
    Cylindrical_ToSpherical(cyl, true, sph);
    ExpectNear(sph, {2, 120, 30});
}

TEST(CoordConversion, AnglesStayInTheirRanges)
{
    // The 27 combinations cover the origin, both directions of each axis and every diagonal.
    for (double x : {-1.0, 0.0, 1.0})
        for (double y : {-1.0, 0.0, 1.0})
            for (double z : {-1.0, 0.0, 1.0}) {
                T3Vector s, c;
                Cart_ToSpherical({x, y, z}, false, s);
                EXPECT_GE(s.theta(), 0);
                EXPECT_LE(s.theta(), M_PI);
                EXPECT_GE(s.phi(), 0);
                // The upper limit is excluded because 2 pi is the same direction as 0. For x = 1,
                // y = -1 the raw atan2 of -pi/4 has to come out as 7 pi/4. Theta, in contrast, may
                // reach pi, which is the negative z axis.
                EXPECT_LT(s.phi(), 2 * M_PI);
                Cart_ToCylindrical({x, y, z}, false, c);
                EXPECT_GE(c.Angular(), 0);
                EXPECT_LT(c.Angular(), 2 * M_PI);
            }
}

TEST(ConvertCoordSystem, DispatchesCopiesAndIgnoresUnknownSystems)
{
    const T3Vector src{5, 0, -3};
    T3Vector dst;
    ConvertCoordSystem(gcs_Cartesian, gcs_Cylindrical, src, dst, true);
    ExpectNear(dst, {5, 3, 270});
    // The same variable is source and destination, so the dispatcher must keep the in-place
    // promise of the conversions too.
    ConvertCoordSystem(gcs_Cylindrical, gcs_Cartesian, dst, dst, true);
    ExpectNear(dst, src);
    ConvertCoordSystem(gcs_Spherical, gcs_Cylindrical, {2, 120, 30}, dst, true);
    ExpectNear(dst, {-1, std::sqrt(3.0), 30});

    // The same system copies, whatever the degrees flag says.
    ConvertCoordSystem(gcs_Cylindrical, gcs_Cylindrical, {1, 2, 3}, dst, true);
    EXPECT_EQ(dst, (T3Vector{1, 2, 3}));

    const T3Vector untouched{7, 8, 9};
    dst = untouched;
    // An unknown system on either side leaves the destination as it was, so callers cannot count
    // on it having been written.
    ConvertCoordSystem(TCoordSystemTypes(3), gcs_Cartesian, src, dst, false);
    EXPECT_EQ(dst, untouched);
    ConvertCoordSystem(gcs_Cartesian, TCoordSystemTypes(-1), src, dst, false);
    EXPECT_EQ(dst, untouched);
}

TEST(CoordDegToRad, ConvertsOnlyTheAnglesOfTheSystem)
{
    // Every component would change visibly if converted, so a length wrongly taken for an angle is
    // caught: 180 would become pi.
    const T3Vector src{180, 90, 45};
    T3Vector dst;
    CoordDegToRad(src, gcs_Cartesian, dst);
    EXPECT_EQ(dst, src);
    CoordDegToRad(src, gcs_Spherical, dst);
    ExpectNear(dst, {180, M_PI / 2, M_PI / 4});
    CoordDegToRad(src, gcs_Cylindrical, dst);
    ExpectNear(dst, {180, 90, M_PI / 4});
    dst = {1, 2, 3};
    CoordDegToRad(src, TCoordSystemTypes(5), dst);
    EXPECT_EQ(dst, (T3Vector{1, 2, 3}));
}

// ---------------------------------------------------------------------------
// 2-D

TEST(Vec2, RotationAboutACentre)
{
    // A quarter turn of (3, 1) about (1, 1) gives (1, 3).
    const T2Vector centre{1, 1};
    T2Matrix m;
    RotMatrix2(m, M_PI / 2);
    T2Vector v{3, 1};
    // Turning about a point means moving it to the origin, rotating and moving back: (3, 1)
    // becomes (2, 0), then (0, 2), then (1, 3).
    Vec2_Sub(v, centre, v);
    RotMatrix2_Apply(m, v, v);
    Vec2_Add(v, centre, v);
    EXPECT_NEAR(v.x, 1, cEps);
    EXPECT_NEAR(v.y, 3, cEps);

    // At 30 degrees sine and cosine differ, so swapped elements show; the minus sign in m12 makes
    // the turn counterclockwise for column vectors.
    RotMatrix2(m, M_PI / 6);
    EXPECT_NEAR(m.m11, std::sqrt(3.0) / 2, cEps);
    EXPECT_NEAR(m.m12, -0.5, cEps);
    EXPECT_NEAR(m.m21, 0.5, cEps);
    EXPECT_NEAR(m.m22, std::sqrt(3.0) / 2, cEps);
}

TEST(Vec2, PointsAndArithmetic)
{
    T2Vector v;
    // A double holds the largest 32-bit integer exactly, whereas a float would round it to
    // 2147483648.
    PointToVec2({-3, 2147483647}, v);
    EXPECT_EQ(v, (T2Vector{-3, 2147483647.0}));
    // The output stands between the vector and the factor here, unlike in Vec2_Sub, where it comes
    // last.
    Vec2_Scale({1.5, -2}, v, 4);
    EXPECT_EQ(v, (T2Vector{6, -8}));
    Vec2_Sub(v, {1, 1}, v);
    EXPECT_EQ(v, (T2Vector{5, -9}));
}

// ---------------------------------------------------------------------------
// 3-D

TEST(Mat3, ElementaryRotationsTurnTheAxesCounterclockwise)
{
    T3Matrix m;
    T3Vector v;
    // Each quarter turn carries one axis onto the next in the cycle x, y, z; a transposed matrix
    // would give the negated axis instead.
    RotMatrixX(m, M_PI / 2);
    Mat3_MulVec(m, {0, 1, 0}, v);
    ExpectNear(v, {0, 0, 1});
    RotMatrixY(m, M_PI / 2);
    Mat3_MulVec(m, {0, 0, 1}, v);
    ExpectNear(v, {1, 0, 0});
    RotMatrixZ(m, M_PI / 2);
    Mat3_MulVec(m, {1, 0, 0}, v);
    ExpectNear(v, {0, 1, 0});
}

TEST(Mat3, ProductsKeepTheirOrder)
{
    const T3Matrix A{1, 2, 3, 4, 5, 6, 7, 8, 10};
    const T3Matrix B{0, 1, 0, 0, 0, 1, 1, 0, 0}; // cyclic permutation
    const T3Matrix C{2, 0, 0, 0, 3, 0, 0, 0, 4};
    T3Matrix ab;
    // B on the right cycles the columns of A, so row 1, 2, 3 becomes 3, 1, 2; on the left it
    // cycles the rows. Swapped operands therefore cannot pass.
    Mat3_Mul(A, B, ab);
    ExpectNear(ab, {3, 1, 2, 6, 4, 5, 10, 7, 8});
    T3Matrix ba;
    Mat3_Mul(B, A, ba);
    ExpectNear(ba, {4, 5, 6, 7, 8, 10, 1, 2, 3});

    T3Matrix abc, expected;
    Mat3_Mul3(A, B, C, abc);
    Mat3_Mul(ab, C, expected);
    ExpectNear(abc, expected);

    T3Matrix inPlace = A; // the output may be an input
    Mat3_Mul(inPlace, B, inPlace);
    ExpectNear(inPlace, ab);
}

TEST(Vec3, Arithmetic)
{
    T3Vector v;
    EXPECT_DOUBLE_EQ(Vec3_Length({2, -3, 6}), 7);
    Vec3_Add({1, 2, 3}, {-1, 0.5, 4}, v);
    EXPECT_EQ(v, (T3Vector{0, 2.5, 7}));
    Vec3_Scale({1, -2, 3}, v, -2);
    EXPECT_EQ(v, (T3Vector{-2, 4, -6}));
    // Each component is a + t (b - a): 10 + 0.25 * 10 = 12.5. These fractions are exact in binary,
    // so exact comparison holds.
    Vec3_Lerp({0, 10, -2}, {4, 20, 2}, v, 0.25);
    EXPECT_EQ(v, (T3Vector{1, 12.5, -1}));
    Vec3_Lerp({0, 10, -2}, {4, 20, 2}, v, 1.5); // extrapolates
    EXPECT_EQ(v, (T3Vector{6, 25, 4}));
}

TEST(Vec3, DivDividesEachComponent)
{
    T3Vector v;
    // 5 / 3 and 5 * (1 / 3) differ in the last bit.
    const double five = 5;
    // Guards the comparison below: if both forms gave the same value, it could not tell a true
    // division from multiplying by the reciprocal.
    ASSERT_NE(five / 3, five * (1.0 / 3));
    Vec3_Div({five, 0.9, 2.1}, v, 3);
    EXPECT_EQ(v, (T3Vector{five / 3, 0.9 / 3, 2.1 / 3}));
    // Floating-point exceptions are masked: division by zero gives infinities.
    Vec3_Div({1, -1, 0}, v, 0);
    EXPECT_EQ(v.x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(v.y, -std::numeric_limits<double>::infinity());
    // 0 / 0 gives NaN, which is unequal even to itself, so EXPECT_EQ could not be used.
    EXPECT_TRUE(std::isnan(v.z));
}

struct EulerCase
{
    // Angles holds the turns about x, y and z, in radians.
    T3Vector V, Angles, Expected;
};

TEST(Vec3, RotateEulerTurnsAboutXThenYThenZ)
{
    // Single turns fix the signs and combined ones the order. In the fourth case, turning about y
    // first would leave (0, 1, 0) in place and the result would be +z, not +x.
    const EulerCase cases[] = {
        {{1, 0, 0}, {0, 0, M_PI / 2}, {0, 1, 0}},
        {{1, 0, 0}, {0, M_PI / 2, 0}, {0, 0, -1}},
        {{0, 1, 0}, {M_PI / 2, 0, 0}, {0, 0, 1}},
        // x first: (0, 1, 0) goes to +z, then y turns +z to +x.
        {{0, 1, 0}, {M_PI / 2, M_PI / 2, 0}, {1, 0, 0}},
        // ... and z last: +x to +y.
        {{0, 1, 0}, {M_PI / 2, M_PI / 2, M_PI / 2}, {0, 1, 0}},
        {{1, 2, 3}, {0, 0, 0}, {1, 2, 3}},
    };
    for (const EulerCase &c : cases) {
        T3Vector out;
        Vec3_RotateEuler(c.V, c.Angles, out);
        ExpectNear(out, c.Expected);
    }
}

TEST(Vec3, RotateEulerDoesNotCancelOppositeAngles)
{
    T3Vector out;
    // The x turn leaves (1, 0, 0) where it is; the y turn by -0.1 then gives (cos 0.1, 0, sin
    // 0.1). A shortcut taken when the angles add up to zero would return the input.
    Vec3_RotateEuler({1, 0, 0}, {0.1, -0.1, 0}, out);
    EXPECT_NEAR(out.x, std::cos(0.1), cEps);
    EXPECT_NEAR(out.z, std::sin(0.1), cEps);
    EXPECT_NEAR(Vec3_Length(out), 1, cEps);

    T3Vector v{1, 2, 3}; // in place
    Vec3_RotateEuler(v, {0.3, 0.2, 0.1}, v);
    EXPECT_NEAR(Vec3_Length(v), std::sqrt(14.0), cEps);
    T3Vector expected;
    T3Matrix rx, ry, rz, m;
    RotMatrixX(rx, 0.3);
    RotMatrixY(ry, 0.2);
    RotMatrixZ(rz, 0.1);
    // With column vectors the rightmost matrix acts first, so x, y, z order is written rz, ry, rx.
    Mat3_Mul3(rz, ry, rx, m);
    Mat3_MulVec(m, {1, 2, 3}, expected);
    ExpectNear(v, expected);
}

TEST(Quad, CentreAndShift)
{
    // The centre is the mean of all four corners. P4 lies out of the plane of the others, so z is
    // 8 / 4 = 2, while the midpoint of P1 and P3 would give 0.
    TQuadRec q{{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 8}};
    T3Vector centre;
    Quad_Center(q, centre);
    EXPECT_EQ(centre, (T3Vector{2, 1, 2}));

    Quad_Shift({1, -1, 0.5}, q);
    EXPECT_EQ(q.P1, (T3Vector{1, -1, 0.5}));
    EXPECT_EQ(q.P4, (T3Vector{1, 1, 8.5}));

    // Shifting by one of its own corners moves every corner by the same amount.
    TQuadRec r{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}};
    // If the shift were read again after P1 had changed to 2, the last corner would end at 6
    // instead of 5.
    Quad_Shift(r.P1, r);
    EXPECT_EQ(r.P1, (T3Vector{2, 2, 2}));
    EXPECT_EQ(r.P4, (T3Vector{5, 5, 5}));
}

} // namespace
