#pragma once
// Axis scales: the mapping of values to positions along an axis and back for
// every axis type, span measures for spreading points evenly, the repair of
// ranges that touch zero on log axes, and "nice" tick steps.
//
// The arithmetic of each scale kind lives once, in TAxisScaleMap: the
// position routines below, the graph's pixel helpers and the curve drawing
// all prepare a map for an axis and run values through it, so that no caller
// writes a scale formula of its own.

#include "MVLib/K_Utils.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The mapping an axis type uses.
enum TAxisScaleKinds : int32_t
{
    ask_None,   // not an axis type: every value maps to the start
    ask_Linear, // dat_lin, dat_lib, dat_liz, dat_Date
    ask_LinLog, // dat_lig: arsinh around a centre
    ask_PosLog, // dat_log, dat_rat, dat_oct
    ask_NegLog, // dat_lon, dat_rne, dat_one
    ask_Pow4    // dat_Po4, dat_Ro4
};
TAxisScaleKinds AxisType_ScaleKind(TAxisTypes t);

// The fourth-power distortion of a fraction u of the axis: u^4 for dat_Po4,
// its fourth root for dat_Ro4 (both keeping the sign of u); other types keep u.
inline double AxisWarp_Pow4(TAxisTypes t, double u)
{
    const double a = std::fabs(u);
    if (t == dat_Po4)
        return std::copysign(a * a * a * a, u);
    if (t == dat_Ro4)
        return std::copysign(std::sqrt(std::sqrt(a)), u);
    return u;
}

inline double AxisUnwarp_Pow4(TAxisTypes t, double u)
{
    return AxisWarp_Pow4(t == dat_Po4 ? dat_Ro4 : (t == dat_Ro4 ? dat_Po4 : t), u);
}

// Lin-log scaling of a range around the centre c with the factor f (1 when
// f <= 0): scale s = 100 f / max(|Vmin|, |Vmax|); the result is the pair of
// scaled ends ((Vmin - c) s, (Vmax - c) s).
TMinMaxRec ArSinh_ScaleRange(const TMinMaxRec &V, double c, double f, double &s);
// x + sqrt(1 + x^2) of both ends, in a form that keeps its precision for
// large negative x.
TMinMaxRec ArSinh_ExpPair(const TMinMaxRec &ab);
// arsinh of both ends.
TMinMaxRec ArSinh_Pair(const TMinMaxRec &ab);

// The map of one axis from values to positions and back. Direction 0 lets
// positions grow with values, 1 reverses them (a vertical pixel axis); on the
// negative log types the two directions swap, so that Vmin sits at Pmin in
// direction 0 on every type. An invalid value or position range, or any other
// direction, maps every value to the start of the position range and every
// position to Vmin; a value outside a log domain maps to the start.
class TAxisScaleMap
{
public:
    TAxisScaleMap() = default;
    TAxisScaleMap(TAxisTypes axisType, int32_t direction, const TMinMaxRec &V,
                  const TMinMaxRec &P, double c, double f);

    bool IsValid() const { return FKind != ask_None; }
    TAxisScaleKinds Kind() const { return FKind; }

    double ToPos(double v) const { return FOrigin + FSign * Offset(v); }
    double ToValue(double p) const { return ValueAt((p - FOrigin) * FSignPerDP); }

    // Whole arrays at once, one switch per call, for curves of many points.
    void ToPos(const double *v, double *pos, std::size_t n) const;
    // Positions rounded half to even and clamped to -32000..32000 on the side
    // they lie; a value that maps to no position (NaN) lands on `nanPixel`.
    void ToPixels(const double *v, int32_t *pix, std::size_t n, int32_t nanPixel) const;

    // The pixel of one position, as ToPixels rounds it.
    static int32_t PosToPixel(double pos, int32_t nanPixel)
    {
        if (std::isnan(pos))
            return nanPixel;
        return int32_t(std::nearbyint(std::clamp(pos, -32000.0, 32000.0)));
    }

private:
    // Offset from the start of the position range, before the direction.
    template <TAxisScaleKinds K>
    double OffsetOf(double v) const
    {
        if constexpr (K == ask_Linear)
            return (v - FVmin) * FK;
        else if constexpr (K == ask_PosLog)
            return v > 0 ? std::log(v / FVmin) * FK : 0;
        else if constexpr (K == ask_NegLog)
            return v < 0 ? std::log(v / FVmax) * FK : 0;
        else if constexpr (K == ask_Pow4)
            return AxisWarp_Pow4(FType, (v - FVmin) * FInvDV) * FDP;
        else if constexpr (K == ask_LinLog)
            return (std::asinh((v - FCentre) * FS) - FAsA) * FK;
        else
            return 0;
    }

    double Offset(double v) const
    {
        switch (FKind) {
        case ask_Linear:
            return OffsetOf<ask_Linear>(v);
        case ask_PosLog:
            return OffsetOf<ask_PosLog>(v);
        case ask_NegLog:
            return OffsetOf<ask_NegLog>(v);
        case ask_Pow4:
            return OffsetOf<ask_Pow4>(v);
        case ask_LinLog:
            return OffsetOf<ask_LinLog>(v);
        default:
            return 0;
        }
    }

    template <TAxisScaleKinds K>
    void ToPosOf(const double *v, double *pos, std::size_t n) const;
    template <TAxisScaleKinds K>
    void ToPixelsOf(const double *v, int32_t *pix, std::size_t n, int32_t nanPixel) const;

    // The value at a fraction t of the axis.
    double ValueAt(double t) const
    {
        switch (FKind) {
        case ask_Linear:
            return FVmin + t * FDV;
        case ask_PosLog:
            return FVmin * std::exp(t * FSpan);
        case ask_NegLog:
            return FVmax * std::exp(t * FSpan);
        case ask_Pow4:
            return FVmin + AxisUnwarp_Pow4(FType, t) * FDV;
        case ask_LinLog:
            return FCentre + std::sinh(FAsA + t * FSpan) / FS;
        default:
            return FStartValue;
        }
    }

    TAxisScaleKinds FKind = ask_None;
    TAxisTypes FType = dat_lin;
    double FVmin = 0, FVmax = 0;
    double FDV = 0, FInvDV = 0; // value span and its inverse
    double FDP = 0;             // position span
    double FSpan = 0;           // span in the scale's own measure
    double FK = 0;              // positions per unit of that measure
    double FOrigin = 0;         // position of the axis start
    double FSign = 0;           // +1 or -1 by direction, 0 for no direction
    double FSignPerDP = 0;      // FSign / FDP
    double FCentre = 0, FS = 0, FAsA = 0; // lin-log centre, scale, arsinh of the start
    double FStartValue = 0; // the value of every position when nothing maps
};

// Interfaces of the foundation: each builds a map for one value.
double AxisPosToValue(TAxisTypes axisType, int32_t direction, const TMinMaxRec &P, double p,
                      const TMinMaxRec &V, double c, double f);
double AxisValueToPos(TAxisTypes axisType, int32_t direction, const TMinMaxRec &V, double v,
                      const TMinMaxRec &P, double c, double f);

// Span of a range in the axis' own measure: the difference, the natural log
// of the ratio, the arsinh difference (unscaled) or the warped difference.
double AxisSpan(TAxisTypes axisType, const TMinMaxRec &V);
// AxisSpan / (n - 1); 0 when fewer than two points leave no step.
double AxisStepPerPoint(TAxisTypes axisType, const TMinMaxRec &V, int32_t n);
// Point i of n spread evenly along the axis (Vmin for n < 2).
void AxisSpacedValue(int32_t i, int32_t n, TAxisTypes axisType, const TMinMaxRec &V,
                     double &result, double c, double f);
// Points per octave of a mean natural-log step x.
double PointsPerOctaveOfStep(double x);
// The middle of a range as the axis shows it: arithmetic on linearly stepped
// types, geometric on the others (negative on the negative log types).
double MinMax_AxisCenter(TAxisTypes axisType, const TMinMaxRec &V);
// 0 empty or reversed, 1 positive, 2 negative, 3 starting at zero, 4 ending at
// zero, 5 crossing zero.
int32_t MinMax_ZeroClass(const TMinMaxRec &V);
// Moves the end of a range that touches or crosses zero to a thousandth of the
// other end, so that a log axis can show it; false when it cannot.
bool MinMax_MakeLogValid(TAxisTypes axisType, TMinMaxRec &V);

// Leading digit of x raised to 1, 2, 5 or 10 (20 above), with its decade.
void NiceStep_Decade(double x, double &step, double &decade);
// About a tenth of the span with a nice leading digit; angle spans step by 5,
// 15 or 30 degrees.
double NiceTickStep(bool Degrees, double span);
