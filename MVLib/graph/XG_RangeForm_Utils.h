#pragma once
// How an axis that ranges itself keeps or moves its range: the full mode of a
// value axis, and the reshaping of a freshly computed automatic range against
// the range shown before.

#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Utils.h"

// Axes without linear steps fill fixed decades; the others by view: signed
// views symmetric, amplitudes from zero, levels a fixed span in dB, magnitudes
// in full.
TMaximizingTypes Get_FullMaximizing(TAxisTypes aAxisType, TBodeTypes aBodeType);

// Reshapes aNew, the range computed from the data, against aOld by aMode.
// Logarithmic types keep ratios where linear ones keep differences, and do
// not shift. A result with an end that is not finite (a logarithmic bound of
// 0) leaves aNew as it was.
void Adjust_AutoRange(TMaximizingTypes aMode, TAxisTypes aAxisType, const TMinMaxRec &aOld,
                      TMinMaxRec &aNew);
