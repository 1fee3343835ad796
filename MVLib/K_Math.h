#pragma once
// Small numeric routines used throughout the library in place of open-coded
// arithmetic: parity, clamps, running extrema, significant-digit rounding, safe
// logarithms and decibels, guarded arc tangents, angle wrapping and the
// preferred-number bands of acoustics. The "var" forms change their variable and
// return whether they did.

#include "MVLib/K_Utils.h"

#include <cmath>

// Integers and comparison
bool IsEvenInt(int32_t n);
bool IsOddInt(int32_t n);
int32_t MakeOddUp(int32_t n);
bool FitsIntRange(double x);
int32_t CompareZahl(double a, double b);
bool SameValueRel(double x, double y, double aRelTol);
bool SameToDigits(int32_t aDigits, double aRef, double x);

// Swaps
void Swap_Zahl(double &a, double &b);
void Swap_Complex(Complex &a, Complex &b);
void Swap_Int(int32_t &a, int32_t &b);
void Swap_2Vector(T2Vector &a, T2Vector &b);
void Swap_MinMaxRec(TMinMaxRec &a, TMinMaxRec &b);
void Swap_Point(TPoint &a, TPoint &b);
void MinMax_Reverse(TMinMaxRec &r);

// Clamps and running extrema
bool MinMax_ClampValue(const TMinMaxRec &range, double &x);
bool Clamp_Zahl(double &x, double aMin, double aMax);
bool Clamp_Int(int32_t aMin, int32_t aMax, int32_t &n);
bool MinMax_IncludeValue(TMinMaxRec &range, double x);
bool MinMax_IncludeRange(const TMinMaxRec &src, TMinMaxRec &dst);
bool UpdateMax_Zahl(double &v, double x);
bool UpdateMax_Int(int32_t &v, int32_t x);
bool UpdateMin_Zahl(double &v, double x);
bool UpdateMin_Int(int32_t &v, int32_t x);
bool UpdateExtremum_Index(TMinMaxTypes mode, int32_t index, int32_t &bestIndex, double x,
                          double &best);
bool UpdateExtremum_Absc(TMinMaxTypes mode, double &bestAbsc, double &best, double x, double absc);

// Ranges
double MinMax_Width(const TMinMaxRec &r);
int32_t MinMaxInt_Width(const TMinMaxIntRec &r);
// The range has one value: both ends are equal.
bool MinMax_Same(const TMinMaxRec &r);
double MinMax_Center(const TMinMaxRec &r);
double Mean2_Zahl(double a, double b);
double MinMax_GeoCenter(const TMinMaxRec &r);
void MinMax_Negate(const TMinMaxRec &src, TMinMaxRec &dst);
bool MinMax_Overlap(const TMinMaxRec &r1, const TMinMaxRec &r2);
double MinMax_Decades(const TMinMaxRec &r);
double DecadesToOctaves(double x);

// Rounding
int32_t DecadeExponent(double x);
double DecadeValue(double x);
double CeilEps(double x);
double FloorEps(double x);
double CeilLeadDigits(double x);
double FloorLeadDigits(double x);
double CeilLeadDigits5(double x);
double RoundHalfAway(double x);
double IntPow(int32_t n, double x);
// r * 10^e with the power applied exactly, so that decimal values come out as
// written (3 / 10 is 0.3, 3 * 0.1 is not).
double ScaleByDecade(double r, int32_t e);
double Pow10(double x);

// Logarithms and decibels (-400 is the floor of every logarithm)
inline constexpr double cLogFloor = -400;
double Log10Safe(double x);
// Inline: every point of a level view goes through one of them.
inline double To_dB10(double x)
{
    return std::fabs(x) > cFloor10 ? 10 * std::log10(std::fabs(x)) : cLogFloor;
}
inline double To_dB20(double x)
{
    return std::fabs(x) > cFloor20 ? 20 * std::log10(std::fabs(x)) : cLogFloor;
}
double From_dB10(double x);
double From_dB20(double x);
double ArSinh(double x);
double ArSinh_Diff(double a, double b);

// Angles (Y first, X second)
double ArcTan2Safe(double Y, double X);
double ArcTan2Pos(double Y, double X);
double ArcTanOverAbs(double Y, double X);
double WrapAngleDeg(double aAngle, double aOffset);

// Preferred-number bands: type 0 octaves, 1 to 4 third to twenty-fourth octaves.
double Band_Value(int32_t aBandType, int32_t i);
int32_t Band_FirstIndex(int32_t aBandType);
int32_t Band_LastIndex(int32_t aBandType);
int32_t Band_IndexOf(int32_t aBandType, double x);
int32_t Band_IndexAtOrAbove(int32_t aBandType, double x);
int32_t Band_IndexAtOrBelow(int32_t aBandType, double x);
