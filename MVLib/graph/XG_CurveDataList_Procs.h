#pragma once
// Procedures on whole curves and families from outside the curve classes:
// cropping one curve to an index range, cropping a shared family to its
// processing window, and the two limit curves along which the contour grid
// draws the processing window's outline.
//
// The crops read each point raw, with the graph's processing window alone,
// and leave the curves' scaling in place: a cropped curve shows inside the
// window what it showed before, and the window is applied once.

#include "MVLib/graph/XG_CurveDataList.h"

// Crop_CurveToRange under the name the curve procedures call it by.
void Crop_CurveToIndexRange(const TMinMaxRec &xR, int32_t i1, int32_t i2, int32_t imin,
                            int32_t imax, TCurveDataBase &CD);

// Cuts every curve of a shared family to the processing window of its first
// curve, with interpolated points at edges between samples; a window between
// two samples changes nothing. A family without a shared abscissa has its
// curves cut one by one. Check_Curves runs in any case. The caller holds the
// curve-data lock.
void Crop_CurveFamilyToProcWin(TCurveDataListGraph &aCDs);

// Fills both curves with 100 points spread across the first curve's
// processing window in the basic scale of aAxisType (aLigShift shapes the
// lin-log scale), at the constant values aRange.max and aRange.min. Nothing
// for an empty family or a window that is not a range.
void Set_ProcWinLimitCurves(const TCurveDataListGraph &aCDs, const TMinMaxRec &aRange,
                            TAxisTypes aAxisType, double aLigShift, TCurveDataBase &aCDUpper,
                            TCurveDataBase &aCDLower);
