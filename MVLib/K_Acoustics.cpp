/*
 * Supplies complex arithmetic, sorts that put up with NaN, and the acoustic reference values
 * behind levels and wave numbers. The air state and the dB references are globals of this file,
 * filled by the constructor of gUnitInit during static initialization. Afterwards Set_AirState
 * replaces density, speed of sound and wave factor together, and WaveNumber reads the result. The
 * dB references stay as they were computed at the start.
 */
#include "MVLib/K_Acoustics.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_Procs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// ---------------------------------------------------------------------------
// Complex numbers

bool ComplexIsZero(const Complex &z)
{
    // Magnitudes below this bound count as zero, not just an exact 0.
    return ComplexAbs(z) < 1e-100;
}

Complex ComplexSub(const Complex &a, const Complex &b)
{
    return {a.x - b.x, a.y - b.y};
}

Complex ComplexMul(const Complex &a, const Complex &b)
{
    return {a.x * b.x - a.y * b.y, a.y * b.x + a.x * b.y};
}

Complex ComplexScale(const Complex &z, double r)
{
    return {z.x * r, z.y * r};
}

Complex ComplexDiv(const Complex &a, const Complex &b)
{
    if (b.x == 0 && b.y == 0) {
        // The sign of the infinity comes from b.x, so a negative zero there turns the result
        // round.
        const double inf = std::copysign(std::numeric_limits<double>::infinity(), b.x);
        return {inf * a.x, inf * a.y};
    }
    // Scaled by the larger part of b, so that |b|^2 neither overflows nor
    // underflows where the quotient itself is representable.
    if (std::fabs(b.x) >= std::fabs(b.y)) {
        const double r = b.y / b.x;
        const double d = b.x + b.y * r;
        return {(a.x + a.y * r) / d, (a.y - a.x * r) / d};
    }
    // Here the imaginary part is the larger one. (1, 2) / (3, 4) has r = 0.75 and d = 6.25, which
    // gives (0.44, 0.08).
    const double r = b.x / b.y;
    const double d = b.x * r + b.y;
    return {(a.x * r + a.y) / d, (a.y * r - a.x) / d};
}

Complex ComplexConj(const Complex &z)
{
    return {z.x, -z.y};
}

Complex ComplexExpJ(double phi)
{
    return {std::cos(phi), std::sin(phi)};
}

void SinCosD(double phi, double &s, double &c)
{
    s = std::sin(phi);
    c = std::cos(phi);
}

double ComplexAbs(const Complex &z)
{
    return std::hypot(z.x, z.y);
}

double ComplexAbs2(const Complex &z)
{
    return z.x * z.x + z.y * z.y;
}

double ComplexLevelDB(const Complex &z)
{
    return To_dB20(ComplexAbs(z));
}

Complex ComplexFromPolarDeg(double m, double phiDeg)
{
    const double phi = phiDeg * cPi / 180;
    return {m * std::cos(phi), m * std::sin(phi)};
}

// ---------------------------------------------------------------------------
// Sorting

namespace {
// A strict order also for NaN, which goes last: a sort given a plain < and
// a NaN may run off the array.
bool ZahlLess(double a, double b)
{
    return a < b || (std::isnan(b) && !std::isnan(a));
}
} // namespace

void SortZahlVector(TZahlVector &v, int32_t lo, int32_t hi)
{
    if (v.size() < 2)
        return;
    if (lo < 0) {
        std::sort(v.begin(), v.end(), ZahlLess);
        return;
    }
    if (lo >= hi)
        return;
    // Checked after the early returns, so a range with lo >= hi passes without an error.
    if (std::size_t(hi) >= v.size())
        throw ERangeError();
    // hi is included, hence the + 1 for the end iterator: {3, 1, 2} with lo 0 and hi 1 becomes {1,
    // 3, 2}.
    std::sort(v.begin() + lo, v.begin() + hi + 1, ZahlLess);
}

void SortZahlList(TObjList &list, int32_t order)
{
    const int32_t n = list.Count();
    if (n < 2)
        return;
    std::vector<TZahl *> items(std::size_t(n), nullptr);
    for (int32_t i = 0; i < n; ++i)
        items[std::size_t(i)] = static_cast<TZahl *>(list.Items(i));
    const bool descending = order == 1;
    std::stable_sort(items.begin(), items.end(), [descending](const TZahl *a, const TZahl *b) {
        // Descending swaps the arguments instead of negating the result, which keeps the order
        // strict and lets equal values stay in their sequence. It also puts NaN first.
        return descending ? ZahlLess(b->x, a->x) : ZahlLess(a->x, b->x);
    });
    for (int32_t i = 0; i < n; ++i)
        list.Put(i, items[std::size_t(i)]);
}

// ---------------------------------------------------------------------------
// Acoustics

namespace {
TAirStateRec gAirState;
double gPeakRefPressure = 0;
double gdBSoundPressure = 0;
double gdBIntensity1m = 0;
} // namespace

const TAirStateRec &AirState()
{
    return gAirState;
}

double Acou_PeakRefPressure()
{
    return gPeakRefPressure;
}

double Get_SpeedOfSound(double T)
{
    // At 20 degrees this gives about 343.3 m/s.
    return cAcou_c0 * std::sqrt(1 + T / 273.15);
}

double Get_AirDensity(double T, double P)
{
    // Proportional to the pressure and inverse to the absolute temperature: about 1.205 kg/m^3 at
    // 20 degrees and 101325 Pa.
    return cAcou_rho0 * P / 101325 * 273.15 / (T + 273.15);
}

void Set_AirState(double rho, double c)
{
    gAirState.rho = rho;
    gAirState.c = c;
    // Kept in step with c here, since WaveNumber uses the factor and not c; a c of 0 would make it
    // infinite.
    gAirState.WaveFactor = c2Pi / c;
}

double WaveNumber(double f)
{
    return gAirState.WaveFactor * f;
}

double LevelType_dBOffset(TdBLevelTypes type)
{
    switch (type) {
    case dbl_Rms:
        return 3.0;
    case dbl_Sound_Pressure:
        return gdBSoundPressure;
    case dbl_Intensity_1m:
        return gdBIntensity1m;
    case dbl_Sound_Power:
        return cAcou_dBSoundPower;
    default:
        return 0;
    }
}

double DataProp_dBOffset(const TDataPropRec &rec)
{
    // The level of the reference is added because the offset is later subtracted: a LevelRef of 2
    // adds about 6.02 dB, or 3.01 dB for a 10 log type. A zero, negative or NaN reference adds
    // nothing.
    double offset = LevelType_dBOffset(rec.LevelType);
    // The true level of the reference: a reference below the floor of the
    // level routines is still a reference, not silence.
    if (rec.LevelRef > 0 && rec.LevelRef != 1)
        offset += (Is10LogLevelType(rec.LevelType) ? 10 : 20) * std::log10(rec.LevelRef);
    return offset;
}

namespace {
struct TUnitInit
{
    // Runs after the globals above, which stand earlier in this file. A static initializer in
    // another source file may run before it and would still read zeros.
    TUnitInit()
    {
        Set_AirState(Get_AirDensity(cAcou_T0, cAcou_P0), Get_SpeedOfSound(cAcou_T0));
        gPeakRefPressure = cSqrt2 * cAcou_p0;
        // About -90.97 dB; the line needs gPeakRefPressure from the line before.
        gdBSoundPressure = 20 * std::log10(gPeakRefPressure);
        // About -109.01 dB, the reference intensity over a sphere of 1 m radius.
        gdBIntensity1m = 10 * std::log10(4 * cPi * cAcou_I0);
    }
} gUnitInit;
} // namespace
