/*
 * Crops curves to an index range or to the processing window, and fills a pair of constant curves
 * across that window. The family crop takes the window and its index limits from the first curve,
 * copies abscissas and values into local vectors, then resets the family and refills it from them.
 * Small guard objects run the curve checks at scope end, once the points are in place.
 */
#include "MVLib/graph/XG_CurveDataList_Procs.h"

#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Math.h"

#include <vector>

void Crop_CurveToIndexRange(const TMinMaxRec &xR, int32_t i1, int32_t i2, int32_t imin,
                            int32_t imax, TCurveDataBase &CD)
{
    Crop_CurveToRange(xR, i1, i2, imin, imax, CD);
}

namespace {

struct TCheckCurvesOnExit
{
    TCurveDataListGraph &CDs;
    ~TCheckCurvesOnExit() { CDs.Check_Curves(); }
};

struct TCheckCurveOnExit
{
    TCurveDataBase &Curve;
    ~TCheckCurveOnExit() { Curve.Check_Curve(); }
};

} // namespace

void Crop_CurveFamilyToProcWin(TCurveDataListGraph &aCDs)
{
    if (aCDs.Get_NumCurves() == 0)
        return;
    if (!aCDs.HasSharedxAxis()) {
        Crop_CurvesToProcWin(false, false, aCDs);
        return;
    }
    const TCurveDataGraph &cd0 = *aCDs.Get_Curve(0);
    TMinMaxRec xR;
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (!cd0.Get_Range_ProcWin(xR, i1, i2, imin, imax) || i2 < i1)
        return;
    // Built before the throw below, so Check_Curves also runs when the bounds test or a later read
    // fails.
    TCheckCurvesOnExit check{aCDs};
    if (i1 < 0 || i2 >= cd0.NumPoints())
        throw ERangeError();
    // An edge point is added only when a sample lies beyond the edge and the outermost kept sample
    // isn't already on it. With samples at 2 and 3 and a lower edge of 2.5, i1 at 3 and imin at 2
    // add a point at 2.5; an edge at 3 adds none, which avoids a doubled abscissa.
    const bool addLow = imin < i1 && !SameValueRel(cd0.Get_xAxisValue(i1), xR.min, 1e-12);
    const bool addHigh = i2 < imax && !SameValueRel(cd0.Get_xAxisValue(i2), xR.max, 1e-12);

    // The new abscissa as stored; each curve reads its edges at the stored
    // edge through its own abscissa scaling.
    std::vector<double> xs;
    if (addLow)
        xs.push_back(cd0.Unscale_xAxis(xR.min));
    for (int32_t i = i1; i <= i2; ++i)
        xs.push_back(cd0.Get_xAxisValue_Org(i));
    if (addHigh)
        xs.push_back(cd0.Unscale_xAxis(xR.max));

    // Everything is read before the family is reset, so that a failure
    // leaves it as it was.
    std::vector<std::vector<Complex>> values;
    values.reserve(std::size_t(aCDs.Get_NumCurves()));
    for (int32_t k = 0; k < aCDs.Get_NumCurves(); ++k) {
        const TCurveDataGraph &cd = *aCDs.Get_Curve(k);
        std::vector<Complex> v;
        v.reserve(xs.size());
        // xs.front() is the lower edge only when addLow put it there, so the same flag guards
        // both. Each v thus lines up with xs index by index, which the refill relies on.
        if (addLow)
            v.push_back(cd.Get_Value_Org(cd.Scale_xAxis(xs.front()), true));
        for (int32_t i = i1; i <= i2; ++i)
            v.push_back(cd.Get_Value_Org(i));
        if (addHigh)
            v.push_back(cd.Get_Value_Org(cd.Scale_xAxis(xs.back()), true));
        values.push_back(std::move(v));
    }

    aCDs.Reset_Add(int32_t(xs.size()), cd0.IsVector());
    for (int32_t k = 0; k < aCDs.Get_NumCurves(); ++k) {
        TCurveDataGraph &cd = *aCDs.Get_Curve(k);
        for (std::size_t j = 0; j < xs.size(); ++j)
            cd.Point_Add(xs[j], values[std::size_t(k)][j]);
    }
}

void Set_ProcWinLimitCurves(const TCurveDataListGraph &aCDs, const TMinMaxRec &aRange,
                            TAxisTypes aAxisType, double aLigShift, TCurveDataBase &aCDUpper,
                            TCurveDataBase &aCDLower)
{
    const TCurveDataGraph *cd0 = aCDs.Get_FirstCurve();
    if (cd0 == nullptr)
        return;
    const TAxisTypes t = AxisType_Basic(aAxisType);
    TMinMaxRec xR = cd0->Get_Range_ProcWin();
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (t == dat_log)
        cd0->CorrectLogRange(xR, i1, i2, imin);
    else if (t == dat_lon)
        cd0->CorrectLonRange(xR, i1, i2, imax);
    // Tested after the log or lon correction, which may change xR. Returning here, ahead of the
    // resets, leaves both output curves as they were.
    if (!MinMax_IsValid(xR, dat_lin))
        return;
    TCheckCurveOnExit checkUpper{aCDUpper};
    TCheckCurveOnExit checkLower{aCDLower};
    constexpr int32_t cPoints = 100;
    aCDUpper.Reset_Add(cPoints, -1);
    aCDLower.Reset_Add(cPoints, -1);
    for (int32_t k = 0; k < cPoints; ++k) {
        double x = 0;
        // One x serves both curves, so point k of the upper limit sits directly above point k of
        // the lower.
        AxisSpacedValue(k, cPoints, t, xR, x, aLigShift, 0.1);
        aCDUpper.Point_Add(x, aRange.max, 0);
        aCDLower.Point_Add(x, aRange.min, 0);
    }
}
