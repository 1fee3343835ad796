/*
 * Converts points between Cartesian, spherical and cylindrical coordinates and supplies the small
 * vector, matrix and quad operations that go with them. The conversions work in radians inside and
 * translate angles only on the way in or out, depending on a flag. A table indexed by source and
 * target system picks the conversion when the systems are known only at run time. Matrices act on
 * column vectors, so in a product the right-hand factor takes effect first. The functions share no
 * mutable state and can be called in any order.
 */
#include "MVLib/K_Vectors.h"

#include "MVLib/K_Math.h"

#include <cmath>

namespace {

constexpr double cDegPerRad = 180.0 / cPi;
constexpr double cRadPerDeg = cPi / 180.0;

// Below this squared distance from the z axis a point counts as on it.
constexpr double cOnAxisSqr = 1e-30;

// The input is in radians; with the flag off it passes through unchanged, so callers need no
// branch of their own.
double ToDegreesIf(bool aDegrees, double aAngle)
{
    return aDegrees ? aAngle * cDegPerRad : aAngle;
}

double ToRadiansIf(bool aDegrees, double aAngle)
{
    return aDegrees ? aAngle * cRadPerDeg : aAngle;
}

} // namespace

// ---------------------------------------------------------------------------
// Coordinate conversions

void Cart_ToSpherical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst)
{
    const double rhoSqr = aSrc.x * aSrc.x + aSrc.y * aSrc.y;
    T3Vector s;
    s.r() = std::sqrt(rhoSqr + aSrc.z * aSrc.z);
    // On the z axis phi has no defined direction, so it is set to 0 and theta follows from the
    // sign of z alone. The limit applies to the squared distance, so it corresponds to 1e-15 in
    // length units, however large z is. For example (0, 0, -2) gives r = 2, phi = 0 and theta =
    // pi, or 180 with aDegrees; the origin gives all zeros.
    if (rhoSqr <= cOnAxisSqr) {
        s.phi() = 0;
        s.theta() = aSrc.z >= 0 ? 0 : cPi;
    } else {
        s.phi() = ArcTan2Pos(aSrc.y, aSrc.x);
        // Theta is a quarter turn minus the elevation above the x-y plane: (1, 0, 1) has an
        // elevation of 45 degrees and so a theta of 45.
        s.theta() = cPiHalf - ArcTanOverAbs(aSrc.z, std::sqrt(rhoSqr));
    }
    s.theta() = ToDegreesIf(aDegrees, s.theta());
    s.phi() = ToDegreesIf(aDegrees, s.phi());
    aDst = s;
}

void Spherical_ToCart(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst)
{
    const double r = aSrc.r();
    const double theta = ToRadiansIf(aDegrees, aSrc.theta());
    const double phi = ToRadiansIf(aDegrees, aSrc.phi());
    aDst = {r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
            r * std::cos(theta)};
}

void Cart_ToCylindrical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst)
{
    T3Vector c;
    c.Axial() = aSrc.x;
    c.Radial() = std::hypot(aSrc.y, aSrc.z);
    c.Angular() = ToDegreesIf(aDegrees, ArcTan2Pos(aSrc.z, aSrc.y));
    aDst = c;
}

void Cylindrical_ToCart(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst)
{
    const double angular = ToRadiansIf(aDegrees, aSrc.Angular());
    aDst = {aSrc.Axial(), aSrc.Radial() * std::cos(angular), aSrc.Radial() * std::sin(angular)};
}

// Because the cylinder axis here is the polar axis, going from Cartesian through spherical differs
// from Cart_ToCylindrical. The point (1, 0, 0) gives Axial 0 and Radial 1 by this route, but Axial
// 1 and Radial 0 directly.
void Spherical_ToCylindrical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst)
{
    const double theta = ToRadiansIf(aDegrees, aSrc.theta());
    T3Vector c;
    c.Axial() = aSrc.r() * std::cos(theta);
    c.Radial() = aSrc.r() * std::sin(theta);
    // The azimuth is the same angle in both systems and aDegrees covers both sides, so it is
    // copied without a unit change.
    c.Angular() = aSrc.phi();
    aDst = c;
}

void Cylindrical_ToSpherical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst)
{
    const double axial = aSrc.Axial();
    const double radial = aSrc.Radial();
    T3Vector s;
    s.r() = std::sqrt(axial * axial + radial * radial);
    s.theta() = ToDegreesIf(aDegrees, cPiHalf - ArcTanOverAbs(axial, radial));
    s.phi() = aSrc.Angular();
    aDst = s;
}

namespace {

bool IsCoordSystem(TCoordSystemTypes aSystem)
{
    return aSystem == gcs_Cartesian || aSystem == gcs_Spherical || aSystem == gcs_Cylindrical;
}

using TConversion = void (*)(const T3Vector &, bool, T3Vector &);

// Conversion from system [from] to system [to]; the diagonal is a copy.
constexpr TConversion cConversions[3][3] = {
    {nullptr, Cart_ToSpherical, Cart_ToCylindrical},
    {Spherical_ToCart, nullptr, Spherical_ToCylindrical},
    {Cylindrical_ToCart, Cylindrical_ToSpherical, nullptr},
};

} // namespace

void ConvertCoordSystem(TCoordSystemTypes aFrom, TCoordSystemTypes aTo, const T3Vector &aSrc,
                        T3Vector &aDst, bool aDegrees)
{
    // The enumerators index cConversions directly, so this check keeps the lookup in bounds. Their
    // values must match the table's order of Cartesian, spherical, cylindrical.
    if (!IsCoordSystem(aFrom) || !IsCoordSystem(aTo))
        return;
    // Equal systems have to be caught here, since the diagonal entries of the table are null
    // pointers.
    if (aFrom == aTo)
        aDst = aSrc;
    else
        cConversions[aFrom][aTo](aSrc, aDegrees, aDst);
}

void CoordDegToRad(const T3Vector &aSrc, TCoordSystemTypes aSystem, T3Vector &aDst)
{
    T3Vector v = aSrc;
    switch (aSystem) {
    case gcs_Cartesian:
        break;
    case gcs_Spherical:
        v.theta() *= cRadPerDeg;
        v.phi() *= cRadPerDeg;
        break;
    case gcs_Cylindrical:
        v.Angular() *= cRadPerDeg;
        break;
    default:
        // An unknown system leaves aDst untouched, whereas Cartesian input is still copied to it.
        return;
    }
    aDst = v;
}

// ---------------------------------------------------------------------------
// 2-D helpers

void RotMatrix2(T2Matrix &m, double aAngle)
{
    const double c = std::cos(aAngle);
    const double s = std::sin(aAngle);
    m = {c, -s, s, c};
}

void RotMatrix2_Apply(const T2Matrix &m, const T2Vector &v, T2Vector &aOut)
{
    aOut = {m.m11 * v.x + m.m12 * v.y, m.m21 * v.x + m.m22 * v.y};
}

void PointToVec2(const TPoint &p, T2Vector &aOut)
{
    aOut = {double(p.X), double(p.Y)};
}

void Vec2_Add(const T2Vector &a, const T2Vector &b, T2Vector &aOut)
{
    aOut = {a.x + b.x, a.y + b.y};
}

void Vec2_Sub(const T2Vector &a, const T2Vector &b, T2Vector &aOut)
{
    aOut = {a.x - b.x, a.y - b.y};
}

void Vec2_Scale(const T2Vector &v, T2Vector &aOut, double s)
{
    aOut = {v.x * s, v.y * s};
}

// ---------------------------------------------------------------------------
// 3-D helpers

void RotMatrixX(T3Matrix &m, double aAngle)
{
    const double c = std::cos(aAngle);
    const double s = std::sin(aAngle);
    m = {1, 0, 0, 0, c, -s, 0, s, c};
}

// The minus sign sits below the diagonal, unlike in the x and z matrices, because a positive turn
// about y takes +z towards +x.
void RotMatrixY(T3Matrix &m, double aAngle)
{
    const double c = std::cos(aAngle);
    const double s = std::sin(aAngle);
    m = {c, 0, s, 0, 1, 0, -s, 0, c};
}

void RotMatrixZ(T3Matrix &m, double aAngle)
{
    const double c = std::cos(aAngle);
    const double s = std::sin(aAngle);
    m = {c, -s, 0, s, c, 0, 0, 0, 1};
}

void Mat3_Mul(const T3Matrix &A, const T3Matrix &B, T3Matrix &aOut)
{
    aOut = {
        A.a11 * B.a11 + A.a12 * B.a21 + A.a13 * B.a31,
        A.a11 * B.a12 + A.a12 * B.a22 + A.a13 * B.a32,
        A.a11 * B.a13 + A.a12 * B.a23 + A.a13 * B.a33,
        A.a21 * B.a11 + A.a22 * B.a21 + A.a23 * B.a31,
        A.a21 * B.a12 + A.a22 * B.a22 + A.a23 * B.a32,
        A.a21 * B.a13 + A.a22 * B.a23 + A.a23 * B.a33,
        A.a31 * B.a11 + A.a32 * B.a21 + A.a33 * B.a31,
        A.a31 * B.a12 + A.a32 * B.a22 + A.a33 * B.a32,
        A.a31 * B.a13 + A.a32 * B.a23 + A.a33 * B.a33,
    };
}

void Mat3_Mul3(const T3Matrix &A, const T3Matrix &B, const T3Matrix &C, T3Matrix &aOut)
{
    // The inner product goes into a local, so aOut may be the same matrix as A without A being
    // overwritten before it is used.
    T3Matrix bc;
    Mat3_Mul(B, C, bc);
    Mat3_Mul(A, bc, aOut);
}

void Mat3_MulVec(const T3Matrix &M, const T3Vector &v, T3Vector &aOut)
{
    aOut = {M.a11 * v.x + M.a12 * v.y + M.a13 * v.z, M.a21 * v.x + M.a22 * v.y + M.a23 * v.z,
            M.a31 * v.x + M.a32 * v.y + M.a33 * v.z};
}

double Vec3_Length(const T3Vector &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

void Vec3_Lerp(const T3Vector &a, const T3Vector &b, T3Vector &aOut, double t)
{
    aOut = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

void Vec3_Add(const T3Vector &a, const T3Vector &b, T3Vector &aOut)
{
    aOut = {a.x + b.x, a.y + b.y, a.z + b.z};
}

void Vec3_Scale(const T3Vector &v, T3Vector &aOut, double s)
{
    aOut = {v.x * s, v.y * s, v.z * s};
}

void Vec3_Div(const T3Vector &v, T3Vector &aOut, double s)
{
    aOut = {v.x / s, v.y / s, v.z / s};
}

void Vec3_RotateEuler(const T3Vector &v, const T3Vector &aAngles, T3Vector &aOut)
{
    // With no rotation the vector is copied exactly and the trigonometry and matrix products are
    // skipped.
    if (aAngles.x == 0 && aAngles.y == 0 && aAngles.z == 0) {
        aOut = v;
        return;
    }
    T3Matrix rx, ry, rz, zy, m;
    RotMatrixX(rx, aAngles.x);
    RotMatrixY(ry, aAngles.y);
    RotMatrixZ(rz, aAngles.z);
    // The order of the factors matters. With quarter turns about x and y, (0, 1, 0) first becomes
    // (0, 0, 1) and then (1, 0, 0); turning about y first would end at (0, 0, 1).
    Mat3_Mul(rz, ry, zy);
    Mat3_Mul(zy, rx, m);
    Mat3_MulVec(m, v, aOut);
}

// This is the mean of the four corners, which for an irregular quad need not be its centre of
// area.
void Quad_Center(const TQuadRec &q, T3Vector &aOut)
{
    aOut = {(q.P1.x + q.P2.x + q.P3.x + q.P4.x) * 0.25, (q.P1.y + q.P2.y + q.P3.y + q.P4.y) * 0.25,
            (q.P1.z + q.P2.z + q.P3.z + q.P4.z) * 0.25};
}

void Quad_Shift(const T3Vector &aOffset, TQuadRec &q)
{
    // If aOffset were q[0] = (1, 0, 0), the first pass would double it, and without the copy the
    // other corners would move by 2 instead of 1.
    const T3Vector offset = aOffset; // may be one of the corners
    for (int i = 0; i < 4; ++i)
        Vec3_Add(q[i], offset, q[i]);
}
