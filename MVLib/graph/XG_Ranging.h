#pragma once
// Arithmetic on axis ranges before a grid is built: interpolation, the log gap
// that keeps a log axis' range apart from its shown range, widening, spans in
// decades and octaves, the iso-grid, rounding a range to its step (the rounded
// range RR and the step of a range record), and the maximizing modes that
// derive a range from the data.
//
// A log axis keeps its range in two records, the range proper and the log
// gap: on positive log axes it shows (gap.max, range.max), on negative ones
// (range.min, gap.min), on all others the range itself.

#include "MVLib/graph/XG_Utils.h"

// ---------------------------------------------------------------------------
// Interpolation

// The value at x on the line through (x0, y0) and (x1, y1); y0 when x1 = x0.
double InterpolateLin(double y1, double x1, double y0, double x0, double x);
Complex InterpolateLin_Complex(const Complex &c0, double x0, const Complex &c1, double x1,
                               double x);
// Corner values a at (e, h), b at (e, g), c at (f, g) and d at (f, h) of a
// cell with edges e, f on the first axis and g, h on the second, at (l, m); a
// cell without height or width interpolates along its other side.
double InterpolateBilin(double a, double b, double c, double d, double e, double f, double g,
                        double h, double l, double m);
Complex InterpolateBilin_Complex(const Complex &a, const Complex &b, const Complex &c,
                                 const Complex &d, double e, double f, double g, double h,
                                 double l, double m);

// ---------------------------------------------------------------------------
// Log gap, widening and spans

TMinMaxRec Join_RangeLogGap(TAxisTypes aAxisType, const TMinMaxRec &aRange,
                            const TMinMaxRec &aGap);
void Split_RangeLogGap(TAxisTypes aAxisType, const TMinMaxRec &aShown, TMinMaxRec &aRange,
                       TMinMaxRec &aGap);
void Init_LogGapFromRange(const TMinMaxRec &aRange, TMinMaxRec &aGap);
// A range whose ends coincide becomes one from zero to a round value beyond it.
bool Widen_DegenerateRange(TMinMaxRec &aRange);
double Get_RangeDecades(TAxisTypes aAxisType, const TMinMaxRec &aRange);
double Get_RangeOctaves(TAxisTypes aAxisType, const TMinMaxRec &aRange);
// One notch wider: 5 % of the span at each end on linear axes, a factor
// growing with the decades shown on log axes, which keep their sign.
bool Increase_Range(TAxisTypes aAxisType, TMinMaxRec &aRange, TMinMaxRec &aGap);

// ---------------------------------------------------------------------------
// Iso-grid: the same scale on both axes

bool IsIsoGridSet(TAxisTypes xType, TAxisTypes yType, const TIsoGridRec &aIso);
// The y range that gives the iso-grid's scale, or the empty range.
TMinMaxRec Calc_IsoRange(TAxisTypes xType, TAxisTypes yType, const TMinMaxRec &xRange,
                         const TIsoGridRec &aIso, const TWHRec &aGraphSize,
                         const TMinMaxRec &yRange);
// Stores the factor that the two ranges show at the graph size.
void Calc_IsoFactors(TAxisTypes xType, TAxisTypes yType, const TMinMaxRec &xRange,
                     TIsoGridRec &aIso, const TWHRec &aGraphSize, const TMinMaxRec &yRange);

// ---------------------------------------------------------------------------
// Rounding ranges to their steps

// Recomputes RR and the step of the record for its axis type.
void Calc_RoundedRange(TGraphRangeRec &aRec);
void Calc_RoundedRange_Lin(const TGraphRangeRec &aRec, TMinMaxRec &RR, double &aStep);
// The step comes back in the field of its axis type (Log, Oct or Ratio).
void Calc_RoundedRange_Log(const TGraphRangeRec &aRec, TMaximizingTypes aMode, TMinMaxRec &RR,
                           TGraphStepRec &aStep);
// The maximizing modes that fix a linear range's shape: symmetric about
// zero, from zero, or a fixed level span below the top.
void Calc_RoundedRange_LinFull(TMaximizingTypes aMode, const TGraphRangeRec &aRec,
                               TMinMaxRec &aRange, double &aStep);
bool Apply_FixedDecades(TAxisTypes aAxisType, TMinMaxRec &aRange, double aDecades);
// Moves grid ends that lie outside the shown range to within one or two steps
// of it, keeping them on the step.
void Trim_GridRange(const TMinMaxRec &S, TMinMaxRec &G, double h);

// The stored linear step unless the rounding is automatic, else a nice step
// for the span (in degrees for angle units); never 0.
double Get_LinStep(const TGraphRangeRec &aRec, double aSpan);
// The automatic decade, band or ratio step for a span in decades.
void Get_AutoLogStep(TAxisTypes aAxisType, double aDecades, TGraphStepRec &aStep);
// max up and min down to multiples of h; false when nothing could be rounded.
bool Round_RangeToStep(TMinMaxRec &aRange, double h);
// Rounds a log range outward to its step; EMVSystem 29 without a step.
void Round_LogRange(TAxisTypes aAxisType, TGraphStepLogTypes aStep, TMinMaxRec &aRange,
                    double aRatio);
// Each rounds the magnitude and flips the direction for a negative x; 0 stays 0.
double Round_DecadeValue(TGraphStepLogTypes aStep, bool aUp, double x);
double Round_RatioValue(bool aUp, double x, double aRatio);
double Round_BandValue(TGraphStepLogTypes aStep, bool aUp, double x);
TMinMaxRec Make_SymRange(const TMinMaxRec &aRange);
void Round_ZeroBased(TMinMaxRec &aRange, double h, bool aRound);
double Ceil_ToStep(double x, double h);
