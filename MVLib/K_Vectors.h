#pragma once

// Coordinate systems, 2-D and 3-D vector arithmetic and rotation matrices.
//
// Every routine writes its result into the caller's output record. Results
// are computed into a temporary first, so an output may alias an input.

#include "MVLib/K_Utils.h"

// A 2 x 2 matrix, row by row; multiplies column vectors from the left.
struct T2Matrix
{
    double m11 = 0, m12 = 0;
    double m21 = 0, m22 = 0;
    bool operator==(const T2Matrix &) const = default;
};

// ---------------------------------------------------------------------------
// Coordinate conversions
//
// Spherical: r, theta from +z (0..pi), phi in the x-y plane from +x (0..2pi).
// Cylindrical (from and to Cartesian): Axial along x, Radial from the x axis,
// Angular in the y-z plane from +y towards +z. Between spherical and
// cylindrical the cylinder axis is the polar axis instead (Axial = r cos theta).
// With aDegrees the angles of the spherical or cylindrical side are degrees.

void Cart_ToSpherical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst);
void Spherical_ToCart(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst);
void Cart_ToCylindrical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst);
void Cylindrical_ToCart(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst);
void Spherical_ToCylindrical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst);
void Cylindrical_ToSpherical(const T3Vector &aSrc, bool aDegrees, T3Vector &aDst);

// Dispatches to the conversions above; the same system copies. A system
// outside the three leaves aDst unchanged.
void ConvertCoordSystem(TCoordSystemTypes aFrom, TCoordSystemTypes aTo, const T3Vector &aSrc,
                        T3Vector &aDst, bool aDegrees);

// The angle components of aSystem from degrees to radians; lengths are kept.
void CoordDegToRad(const T3Vector &aSrc, TCoordSystemTypes aSystem, T3Vector &aDst);

// ---------------------------------------------------------------------------
// 2-D helpers

void RotMatrix2(T2Matrix &m, double aAngle);
void RotMatrix2_Apply(const T2Matrix &m, const T2Vector &v, T2Vector &aOut);
void PointToVec2(const TPoint &p, T2Vector &aOut);
void Vec2_Add(const T2Vector &a, const T2Vector &b, T2Vector &aOut);
void Vec2_Sub(const T2Vector &a, const T2Vector &b, T2Vector &aOut);
void Vec2_Scale(const T2Vector &v, T2Vector &aOut, double s);

// ---------------------------------------------------------------------------
// 3-D helpers; angles in radians

void RotMatrixX(T3Matrix &m, double aAngle);
void RotMatrixY(T3Matrix &m, double aAngle);
void RotMatrixZ(T3Matrix &m, double aAngle);
void Mat3_Mul(const T3Matrix &A, const T3Matrix &B, T3Matrix &aOut);
// A * (B * C)
void Mat3_Mul3(const T3Matrix &A, const T3Matrix &B, const T3Matrix &C, T3Matrix &aOut);
void Mat3_MulVec(const T3Matrix &M, const T3Vector &v, T3Vector &aOut);

double Vec3_Length(const T3Vector &v);
// a + (b - a) * t, per component
void Vec3_Lerp(const T3Vector &a, const T3Vector &b, T3Vector &aOut, double t);
void Vec3_Add(const T3Vector &a, const T3Vector &b, T3Vector &aOut);
void Vec3_Scale(const T3Vector &v, T3Vector &aOut, double s);
// Divides each component (rather than multiplying by 1/s), so that exact
// quotients stay exact.
void Vec3_Div(const T3Vector &v, T3Vector &aOut, double s);

// Turns v about x by aAngles.x, then about y by aAngles.y, then about z by
// aAngles.z: aOut = Rz * Ry * Rx * v.
void Vec3_RotateEuler(const T3Vector &v, const T3Vector &aAngles, T3Vector &aOut);

void Quad_Center(const TQuadRec &q, T3Vector &aOut);
void Quad_Shift(const T3Vector &aOffset, TQuadRec &q);
