// Arbitrary bytes read as the stream block of a curve family, in whatever
// block versions the headers claim, then completed and searched as a graph
// would. Input: one flag byte (bit 0: read with the identity; bit 1: make the
// family periodic where it can be), then the stream. The only failures
// allowed are the library's exceptions.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataList.h"

#include <QBuffer>

#include <cstdint>

// Keeps the results from being optimised away.
volatile double gSink = 0;

namespace {

void Probe(const TCurveDataListGraph &L)
{
    double sum = 0;
    TMinMaxRec r;
    for (TAxisTypes t : {dat_lin, dat_log, dat_lon})
        if (L.Get_yRange_Show(t, r))
            sum += r.min + r.max;
    sum += L.yCenter() + L.LinearGrid_dy() + L.Min_dy();
    if (L.Get_NumCurves() == 0)
        return;
    const TMinMaxRec y = L.yRange();
    for (double ay : {y.min, y.max, (y.min + y.max) / 2, -5.0, 355.0, 715.0}) {
        int32_t k = 0;
        double v = ay;
        L.Get_yAxisIndex(k, v);
        sum += k + L.Get_yAxisValue(k, true);
        sum += L.Get_InterValue_BodeType(btLevel, 0, ay, false).x;
        sum += L.Get_InterValue_BodeType(btComplex, L.xRange().max * 0.5, ay, false).y;
        sum += L.Get_Ampl(0, ay);
    }
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (L.RangeToIndex({y.min + 1, y.max - 1}, i1, i2, imin, imax))
        sum += L.Get_yAxisValue(i1, false) + L.Get_yAxisValue(imax, false);
    TMinMaxRec z;
    if (L.Get_Extrema(btAmpl, L.xRange(), {-10, 10}, false, z))
        sum += z.min + z.max;
    int32_t ax = 0, ayi = 0;
    if (L.Get_xyAxisIndex_MinMax(btReal, mm_Max, L.xRange(), {350, 370}, ax, ayi))
        sum += ax + ayi;
    gSink = sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize < 1)
        return 0;
    const bool withID = (aData[0] & 1) != 0;
    const bool periodic = (aData[0] & 2) != 0;
    QBuffer source;
    source.setData(reinterpret_cast<const char *>(aData + 1), qsizetype(aSize - 1));
    source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&source, false);
    TCurveDataListGraph family(nullptr);
    try {
        family.StreamReader(*S, withID);
        family.AfterLoad();
        family.Check_Curves();
        if (periodic)
            family.Set_IsPeriodic(true);
    } catch (const EMVException &) {
        return 0;
    }
    try {
        Probe(family);
    } catch (const EMVException &) {
    }
    return 0;
}
