#pragma once
// The grid of one axis from its range record: grid values with their pixels
// and levels for every axis scale, tick-number and axis-legend texts, and the
// levels of a contour map.

#include "MVLib/XG_Utils.h"

// The band series of a band step: 1/3, 1/6, 1/12 or 1/24 octave, else octaves.
int32_t Get_BandType(TGraphStepLogTypes aStep);
