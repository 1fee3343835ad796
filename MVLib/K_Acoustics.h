#pragma once
// Complex arithmetic on the Complex record, sorts for lists of numbers, and
// the acoustic reference data of the library: the state of air, the wave
// number and the dB offsets that turn a magnitude into a level of a given
// level type. The air state and the offsets are computed once at start-up.

#include "MVLib/K_Utils.h"

class TObjList;

// ---------------------------------------------------------------------------
// Complex numbers (results are new values)

bool ComplexIsZero(const Complex &z);
Complex ComplexSub(const Complex &a, const Complex &b);
Complex ComplexMul(const Complex &a, const Complex &b);
Complex ComplexScale(const Complex &z, double r);
// Division by zero gives infinities in the directions of a (NaN where a part
// of a is zero), as IEEE division of the parts would.
Complex ComplexDiv(const Complex &a, const Complex &b);
Complex ComplexConj(const Complex &z);
// (cos phi, sin phi), phi in radians.
Complex ComplexExpJ(double phi);
// Sine and cosine of phi (radians) at once.
void SinCosD(double phi, double &s, double &c);
double ComplexAbs(const Complex &z);
double ComplexAbs2(const Complex &z);
// 20 log10 |z|, with the library's floor of -400.
double ComplexLevelDB(const Complex &z);
Complex ComplexFromPolarDeg(double m, double phiDeg);

// ---------------------------------------------------------------------------
// Sorting

// Sorts v ascending between the indexes lo and hi (both included); lo < 0
// sorts the whole array. Indexes beyond the array raise ERangeError.
void SortZahlVector(TZahlVector &v, int32_t lo, int32_t hi);
// Sorts a list of TZahl objects by value: order 0 ascending, 1 descending.
void SortZahlList(TObjList &list, int32_t order);

// ---------------------------------------------------------------------------
// Acoustics

inline constexpr double cAcou_T0 = 20;         // air temperature, degrees Celsius
inline constexpr double cAcou_P0 = 101325;     // static pressure, Pa
inline constexpr double cAcou_c0 = 331.4;      // speed of sound at 0 degrees Celsius, m/s
inline constexpr double cAcou_rho0 = 1.293;    // air density at 0 degrees Celsius, kg/m^3
inline constexpr double cAcou_I0 = 1e-12;      // reference intensity (W/m^2) and power (W)
inline constexpr double cAcou_p0 = 2e-5;       // reference sound pressure, Pa
inline constexpr double cAcou_dBSoundPower = -120;

// The current state of air and what follows from it.
struct TAirStateRec
{
    double rho = 0;        // density, kg/m^3
    double c = 0;          // speed of sound, m/s
    double WaveFactor = 0; // 2 pi / c
};
const TAirStateRec &AirState();

// sqrt(2) p0: the peak of the reference pressure.
double Acou_PeakRefPressure();

double Get_SpeedOfSound(double T);
double Get_AirDensity(double T, double P);
void Set_AirState(double rho, double c);
// k = (2 pi / c) f with the current speed of sound.
double WaveNumber(double f);
// The offset that a plain logarithmic value of the level type loses to become
// its level.
double LevelType_dBOffset(TdBLevelTypes type);
// The level type's offset plus the level of a reference other than 1.
double DataProp_dBOffset(const TDataPropRec &rec);
