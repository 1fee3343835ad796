/*
 * Gives the graph records their starting values, turns enum values into names, sizes contour maps
 * and user-parameter buffers, and holds process-wide curve, font and balloon defaults.
 * Initialisers fill a record the caller owns, often by resetting it whole and then setting the
 * fields whose start value differs. Nested records go through their own initialisers, and the
 * shorter set-up routines build on the longer ones. The defaults at the end are mutable globals;
 * the curve and balloon ones can be put back by the two functions that close the code.
 */
#include "MVLib/graph/XG_Utils.h"

#include "MVLib/K_Procs_SysInfo.h"

#include <utility>

namespace {

template <typename E, size_t N>
QString Table_Name(const std::array<const char *, N> &aTable, E aType)
{
    // The value indexes the table directly, so one cast from outside the enum has to throw here
    // before it can read past the array.
    if (!Enum_InRange<E>(aType))
        throw ERangeError();
    return QString::fromUtf8(aTable[size_t(aType)]);
}

} // namespace

// ---------------------------------------------------------------------------
// Name look-ups

QString Get_CurveParamShortName(TCurveParamTypes aType)
{
    return Table_Name(CurveParamShortNames, aType);
}

QString Get_CurveSourceName(TCurveSourceTypes aType)
{
    return Table_Name(CurveSourceNames, aType);
}

QString Get_StepLogName(TGraphStepLogTypes aType)
{
    return Table_Name(StepLogNames, aType);
}

// ---------------------------------------------------------------------------
// Records

TCurveParamValueArr TCurveExtParamRec::Get_Params() const
{
    // The order must match the cpy_ indices that Set_Params reads, or a get followed by a set
    // would swap values.
    return {Coord.x, Coord.y, Coord.z, Driving, Param, Date};
}

void TCurveExtParamRec::Set_Params(const TCurveParamValueArr &aParams)
{
    Coord = {aParams[cpy_x1], aParams[cpy_x2], aParams[cpy_x3]};
    Driving = aParams[cpy_Drv];
    Param = aParams[cpy_Param];
    Date = aParams[cpy_Date];
}

// ---------------------------------------------------------------------------
// Initialisers

void Init_GraphRangeRec(TGraphRangeRec &aRec)
{
    aRec = TGraphRangeRec{};
    // The nested initialisers must follow the whole-record reset, which would otherwise overwrite
    // what they set.
    Init_GraphStepRec(aRec.Step);
    Init_IsoGridRec(aRec.IsoGrid);
}

void Init_GraphStepRec(TGraphStepRec &aRec)
{
    aRec = TGraphStepRec{0, 0, gsl_None, gsl_None, rmt_Auto};
}

void Init_IsoGridRec(TIsoGridRec &aRec)
{
    aRec = TIsoGridRec{ism_off, 0, 0, 0, 0};
}

void Init_LegendFormatRec(TGraphLegendFormatRec &aRec, TUnitTypes aUnit)
{
    // Fields are set one by one with no reset of the whole record, so a field added to it needs
    // its own line here.
    aRec.DeciUnits = {3, aUnit};
    aRec.LegendStr.clear();
    aRec.DefRangeActive = false;
}

void Init_CurveScaleAxisRec(TCurveScaleAxisRec &aRec)
{
    aRec = TCurveScaleAxisRec{false, 1.0, 0};
}

void Init_CurveScaleValueRec(TCurveScaleValueRec &aRec)
{
    aRec = TCurveScaleValueRec{false, 1.0, 0, 0};
}

void Init_CurveScaleRec(TCurveScaleRec &aRec)
{
    Init_DataPropRec(aRec.Props);
    Reset_CurveScaleRec(aRec);
}

// Leaves Props alone, so a curve can drop its scaling and keep its data properties;
// Init_CurveScaleRec sets Props first and then calls this.
void Reset_CurveScaleRec(TCurveScaleRec &aRec)
{
    aRec.Amplification = 1.0;
    aRec.Phase = TCurveScalePhaseRec{false, false, 0, 0, 0};
    Init_CurveScaleValueRec(aRec.ScaleValue);
    Init_CurveScaleAxisRec(aRec.ScaleXAxis);
}

void Init_CreateSharedCurveRec(int32_t aNumAbscPoints, int32_t aNumCurves,
                               const TDataPropRec &aDataProps, bool aIsVector,
                               TUnitTypes aAbscUnits, TUnitTypes aValUnits,
                               TCreateSharedCurveRec &aRec)
{
    // Clears fields that have no parameter. aDataProps must not refer to aRec's own DataProps,
    // which this line resets before the copy below.
    aRec = TCreateSharedCurveRec{};
    aRec.NumAbscPoints = aNumAbscPoints;
    aRec.NumCurves = aNumCurves;
    aRec.DataProps = aDataProps;
    aRec.IsVector = aIsVector;
    aRec.AbscUnits = aAbscUnits;
    aRec.ValUnits = aValUnits;
}

void Init_CreateSharedCurveRec(int32_t aNumAbscPoints, int32_t aNumCurves, TDomainTypes aDomain,
                               TdBLevelTypes aLevelType, bool aIsVector, TUnitTypes aAbscUnits,
                               TUnitTypes aValUnits, TCreateSharedCurveRec &aRec)
{
    TDataPropRec props;
    Init_DataPropRec(props);
    props.Domain = aDomain;
    props.LevelType = aLevelType;
    Init_CreateSharedCurveRec(aNumAbscPoints, aNumCurves, props, aIsVector, aAbscUnits, aValUnits,
                              aRec);
}

void Init_CurveExtParamRec(TCurveExtParamRec &aRec)
{
    aRec = TCurveExtParamRec{};
    aRec.CoordType = gcs_Spherical;
    aRec.Coord = {1.0, 90.0, 0};
    aRec.CoordFront = {1.0, 90.0, 0};
    aRec.CoordTop = {1.0, 0, 0};
    aRec.AsYAxis = cpy_x3;
    // Takes the moment of the call, so two freshly initialised records can differ in Date.
    aRec.Date = DateTime_Now();
}

void Init_GraphCopyPicRec(TGraphCopyPicRec &aRec)
{
    aRec = TGraphCopyPicRec{};
    // Must come before the width, whose conversion from 100 mm reads aRec.Units as its target.
    aRec.Units = Prg_MarginUnit;
    aRec.GraphWidth = ConvertMarginValue(mu_Millimeter, aRec.Units, 100);
    aRec.GraphHeight = aRec.GraphWidth;
    aRec.SizingMode = gsm_GraphArea;
    aRec.DoItems = {dxp_ShowHeader};
    aRec.UserIconPos = qct_TopLeft;
    aRec.Bmp_PixelFormat = pfDevice;
    aRec.CopyFormat = cpf_JPG;
    aRec.GraphType = gt_Cartesian;
    aRec.Ctrl = {};
}

void Init_ContourLevelsRec(TContourLevelsRec &aRec)
{
    aRec = TContourLevelsRec{};
}

void Free_ContourLevelsRec(TContourLevelsRec &aRec)
{
    // A count above the emptied arrays would send readers past their ends.
    aRec.Ls = {};
    aRec.Cs = {};
    aRec.N = 0;
}

void Init_ContourMapRec(TContourMapRec &aMap)
{
    aMap = TContourMapRec{};
}

// For n = 3 and m = 2, z gets 3 rows of 2 zeros, x and Xp get 2 entries, y and Yp get 3, and
// RowsMem is 3. With n at or below 0 the map stays empty.
void Alloc_ContourMapRec(int32_t n, int32_t m, TContourMapRec &aMap)
{
    aMap = TContourMapRec{};
    if (n <= 0)
        return;
    // A negative m cast straight to size_t would become a huge count; here it gives n rows without
    // columns.
    const size_t cols = m > 0 ? size_t(m) : 0;
    // Built aside, so that a failed allocation leaves the record empty.
    TContourMapRec map;
    map.z.assign(size_t(n), TZahlVector(cols, 0.0));
    map.x.assign(cols, 0.0);
    map.y.assign(size_t(n), 0.0);
    map.Xp.assign(cols, 0);
    map.Yp.assign(size_t(n), 0);
    map.RowsMem = n;
    aMap = std::move(map);
}

// Returns a pointer into aRec.Data, zero-filled and owned by the record, so it must not be used
// after Data is replaced or resized. A size of 0 or less yields null and an empty buffer, but
// IDStr is still set.
void *Alloc_UserParamRec(const QString &aIDStr, int32_t aSize, TCurveUserParamRec &aRec)
{
    aRec.Data = {};
    aRec.Size = 0;
    aRec.IDStr = aIDStr;
    if (aSize <= 0)
        return nullptr;
    aRec.Data.assign(size_t(aSize), 0);
    aRec.Size = aSize;
    return aRec.Data.data();
}

// ---------------------------------------------------------------------------
// Process-wide defaults

TCurveDefaultsRec CurveDefaults{QStringLiteral("G"), csd_Bold, 0, 32};
QString GraphDefFontName = QStringLiteral("Verdana");
TBallonDefaultsRec BallonDefaults = cBallonDefaults;

void Init_CurveDefaults()
{
    // Repeats the values of the global's initialiser above; change both together, or a reset will
    // differ from the state at program start.
    CurveDefaults = TCurveDefaultsRec{QStringLiteral("G"), csd_Bold, 0, 32};
}

void Reset_BallonDefaults()
{
    BallonDefaults = cBallonDefaults;
}
