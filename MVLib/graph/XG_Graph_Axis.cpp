/*
 * Keeps the ranges, steps, axis types and range histories of the x, y and value axes, stores them
 * in versioned blocks and starts the drawing of their grids. A range lives in two records, the
 * linear range and the log gap; Range_Shown joins them for the axis type and Range_Set splits a
 * new value back. The axes reach the graph through TAxisGraphLink, which also supplies the record
 * that Get_RangeEx returns. With an iso-grid on, the y and value axes derive their range from the
 * x axis. TKAxisZLR is the left value axis and owns the right one.
 */
#include "MVLib/graph/XG_Graph_Axis.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_RangeForm_Utils.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Each writer stamps its block with one of these and the reader hands the same number to
// ReadBegin. A new field needs a higher number here and a matching bound in the reader; the fixed
// numbers in the readers' branches describe stored blocks and stay.
constexpr int32_t cBaseVersion = 6;
constexpr int32_t cXAxisVersion = 5;
constexpr int32_t cYAxisVersion = 5;
constexpr int32_t cZAxisVersion = 8;
constexpr int32_t cRightAxisVersion = 1;
constexpr int32_t cCurveDataVersion = 2;

constexpr int32_t cHistoryDepth = std::tuple_size_v<TAxisPrevRangeArr>;

// ---------------------------------------------------------------------------
// A range with its log gap and history ring. Entry(i) gives history entry i;
// for the value axes it reaches into the column of one view.

template <typename Entry>
void Ring_Push(TMinMaxRec &R, TMinMaxRec &G, Entry PR, Entry PG)
{
    Init_LogGapFromRange(R, G);
    // The swaps run from the back and carry the oldest entry to slot 0, where the current range
    // overwrites it. With four entries A B C D the ring becomes D A B C and then R A B C.
    // Range_Set pushes before it changes R and G, so the history receives the range being left.
    for (int32_t i = cHistoryDepth - 2; i >= 0; --i) {
        std::swap(PR(i), PR(i + 1));
        std::swap(PG(i), PG(i + 1));
    }
    PR(0) = R;
    PG(0) = G;
}

// Entry 0 comes back when the axis can show it; the ring turns either way.
template <typename Entry>
void Ring_Pop(TAxisTypes aAxisType, TMinMaxRec &R, TMinMaxRec &G, Entry PR, Entry PG)
{
    if (MinMax_IsValid(Join_RangeLogGap(aAxisType, PR(0), PG(0)), aAxisType)) {
        R = PR(0);
        G = PG(0);
    }
    // Entry 0 moves to the end instead of being lost: A B C D becomes B C D A, so repeated calls
    // walk round the whole history. The range being left is not saved, and an entry the axis
    // cannot show costs one call without a visible change.
    for (int32_t i = 1; i < cHistoryDepth; ++i) {
        std::swap(PR(i - 1), PR(i));
        std::swap(PG(i - 1), PG(i));
    }
}

template <typename Entry>
void Ring_Reset(TMinMaxRec &R, TMinMaxRec &G, Entry PR, Entry PG)
{
    Init_LogGapFromRange(R, G);
    for (int32_t i = 1; i < cHistoryDepth; ++i) {
        PR(i) = cZeroMinMax;
        PG(i) = cZeroMinMax;
    }
    PR(0) = R;
    PG(0) = G;
}

// The shown range Value goes into the half of range and gap that the axis
// type shows; an unchanged range leaves the history alone.
template <typename Entry>
void Range_Set(TAxisTypes aAxisType, const TMinMaxRec &Value, TMinMaxRec &R, TMinMaxRec &G,
               Entry PR, Entry PG)
{
    if (!MinMax_IsValid(Value, aAxisType))
        return;
    switch (AxisType_LogSign(aAxisType)) {
    // The positive part of the axis runs from G.max to R.max. With R at -5 to 100 and G.max at 1,
    // setting 10 to 1000 stores G.max 10 and R.max 1000; R.min stays -5 and is there again when
    // the axis turns linear.
    case 1:
        if (Value.min == G.max && Value.max == R.max)
            return;
        Ring_Push(R, G, PR, PG);
        R.max = Value.max;
        G.max = Value.min;
        break;
    case -1:
        if (Value.min == R.min && Value.max == G.min)
            return;
        Ring_Push(R, G, PR, PG);
        R.min = Value.min;
        G.min = Value.max;
        break;
    default:
        if (Value.min == R.min && Value.max == R.max)
            return;
        Ring_Push(R, G, PR, PG);
        R = Value;
        break;
    }
}

TMinMaxRec Range_Shown(TAxisTypes aAxisType, TMinMaxRec &R, TMinMaxRec &G)
{
    // Preparing the gap can write to G, so merely asking for the range may change the stored pair;
    // the getters that use this cannot be const.
    Init_LogGapFromRange(R, G);
    return Join_RangeLogGap(aAxisType, R, G);
}

void Range_Increase(TAxisTypes aAxisType, TMinMaxRec &R, TMinMaxRec &G)
{
    // Works on copies, so R changes only once the joined range has proved valid, while the
    // prepared gap is kept in either case. No history entry is made of the range before the
    // increase.
    TMinMaxRec range = R, gap = G;
    Init_LogGapFromRange(range, gap);
    G = gap;
    if (!MinMax_IsValid(Join_RangeLogGap(aAxisType, range, gap), aAxisType))
        return;
    Increase_Range(aAxisType, range, gap);
    R = range;
    G = gap;
}

auto ArrEntry(TAxisPrevRangeArr &A)
{
    return [&A](int32_t i) -> TMinMaxRec & { return A[std::size_t(i)]; };
}

auto MatEntry(TAxisPrevRangeMat &M, TBodeTypes v)
{
    return [&M, v](int32_t i) -> TMinMaxRec & { return M[std::size_t(i)][v]; };
}

// ---------------------------------------------------------------------------

// With an iso-grid on, the y range that keeps the scale of the x range at the
// plot's size; while the ratio is unknown, the ratio R shows now is kept.
TMinMaxRec IsoGrid_Range(TAxisGraphLink &aGraph, TKAxisX *aXAxis, TIsoGridRec &aIso,
                         TAxisTypes yType, const TMinMaxRec &R)
{
    if (aIso.Mode == ism_off || aXAxis == nullptr)
        return R;
    const TAxisTypes xType = aXAxis->Get_AxisType();
    const TMinMaxRec xRange = aXAxis->Get_Range();
    if (!MinMax_IsValid(xRange, xType))
        return R;
    const TWHRec size = aGraph.GraphRectSize();
    if (IsIsoGridSet(xType, yType, aIso))
        return Calc_IsoRange(xType, yType, xRange, aIso, size, R);
    // While no ratio is set for this pair of axis types, the call records one in aIso and still
    // returns R; later calls take the branch above and compute y from x. A getter can thus change
    // the iso-grid record.
    Calc_IsoFactors(xType, yType, xRange, aIso, size, R);
    return R;
}

// The x and y axes range alike.
template <typename Axis>
void AutoRange_Axis(Axis &A, TMaximizingTypes MaxType, const TMinMaxRec &RangeData)
{
    TGraphRangeRec RE;
    A.Get_RangeEx(RE);
    // The data is judged as a linear range, because the axis type may still change to suit it. The
    // type is set before the range, since Set_Range checks and stores its value by the type then
    // in force.
    if (MinMax_IsValid(RangeData, dat_lin)) {
        if (Adapt_AxisTypeToRange(RangeData, RE.AxisType))
            A.Set_AxisType(RE.AxisType);
        const TMinMaxRec Old = RE.R;
        RE.R = RangeData;
        Calc_RoundedRange(RE);
        A.Set_Step(RE.Step);
        if (MinMax_IsValid(Old, RE.AxisType))
            Adjust_AutoRange(MaxType, RE.AxisType, Old, RE.RR);
        A.Set_Range(RE.RR);
    } else if (MinMax_IsValid(RE.R, dat_lin)) {
        // Without valid data the present range stays, and only the type and the step are fitted to
        // it.
        if (Adapt_AxisTypeToRange(RE.R, RE.AxisType))
            A.Set_AxisType(RE.AxisType);
        Calc_RoundedRange(RE);
        A.Set_Step(RE.Step);
    }
}

// The fields the x and y blocks share.
void Write_RangeFields(TKStreamer &S, const TGraphStepRec &aStep, const TMinMaxRec &R,
                       const TMinMaxRec &G, const TAxisPrevRangeArr &PR,
                       const TAxisPrevRangeArr &PG)
{
    // Lin and the rounding mode stand here at the place where blocks of every version have them,
    // and the step record follows at the end. The x and y blocks share this sequence, so
    // Read_RangeFields has to change together with it.
    S.WriteZahl(aStep.Lin);
    S.WriteType(aStep.RoundingMode);
    S.WriteZahl(R.min);
    S.WriteZahl(R.max);
    StreamWriter_AxisPrevRangeArr(PR, S);
    S.WriteZahl(G.min);
    S.WriteZahl(G.max);
    StreamWriter_AxisPrevRangeArr(PG, S);
    StreamWriter_GraphStepRec(aStep, S);
}

void Read_RangeFields(TKStreamer &S, int32_t aVersion, TGraphStepRec &aStep, TMinMaxRec &R,
                      TMinMaxRec &G, TAxisPrevRangeArr &PR, TAxisPrevRangeArr &PG)
{
    // The last two arguments bound the block versions that hold a field, and 0 sets no bound: 4, 0
    // takes the gap from version 4 on, while 2, 2 steps over four bytes found in version 2 alone.
    // What a block lacks keeps its value from before the reading.
    S.ReadZahl(aStep.Lin, 0, 0);
    StreamReader_Enum(S, aStep.RoundingMode, 0, 0);
    S.ReadZahl(R.min, 0, 0);
    S.ReadZahl(R.max, 0, 0);
    if (aVersion >= 0)
        StreamReader_AxisPrevRangeArr(S, PR);
    S.ReadDummyBytes(4, 2, 2);
    S.ReadZahl(G.min, 4, 0);
    S.ReadZahl(G.max, 4, 0);
    if (aVersion >= 4)
        StreamReader_AxisPrevRangeArr(S, PG);
    if (aVersion >= 5)
        StreamReader_GraphStepRec(S, aStep);
}

TGraphStepLogTypes OldLogAbsc_ToStep(TGraphOldLogAbscTypes t)
{
    switch (t) {
    case gla_oct_3:
        return gsl_oct3;
    case gla_oct_6:
        return gsl_oct6;
    case gla_oct_12:
        return gsl_oct12;
    case gla_oct_24:
        return gsl_oct24;
    default:
        return gsl_oct1;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The link's grid sinks: a graph without an axis of the kind draws nothing.

void TAxisGraphLink::SizeAxis_Horiz(TGraphRangeRec &, double &, int32_t, TGraphGridLevelTypes, bool)
{}

void TAxisGraphLink::SizeAxis_VertLeft(TGraphRangeRec &, double &, int32_t, TGraphGridLevelTypes,
                                       bool)
{}

void TAxisGraphLink::SizeAxis_OrdiRight_Cartesian(TGraphRangeRec &, double &, int32_t,
                                                  TGraphRightOrdiTypes, TGraphGridLevelTypes, bool)
{}

void TAxisGraphLink::SizeAxis_OrdiBoth_Cartesian(TGraphRangeRec &, TGraphRangeRec &, double &,
                                                 double &, int32_t, TGraphGridLevelTypes, bool)
{}

bool TAxisGraphLink::SizeAxis_Ordi_Polar(TGraphRangeRec &, double &, const T4Point &, int32_t,
                                         int32_t, int32_t, int32_t, TGraphGridLevelTypes,
                                         TGraphAxisTypes, bool)
{
    return false;
}

bool TAxisGraphLink::SizeAxis_Ordi_Polar(TGraphRangeRec &, TGraphRangeRec &, double &, double &,
                                         const T4Point &, int32_t, int32_t, int32_t, int32_t,
                                         TGraphGridLevelTypes, bool)
{
    return false;
}

T4Point TAxisGraphLink::Get_PolarData() const
{
    return {};
}

bool TAxisGraphLink::IsGridLineVisible(TGraphGridLevelTypes) const
{
    return true;
}

void TAxisGraphLink::Add_GridLine(TGraphGridLevelTypes, int32_t, int32_t, int32_t, int32_t,
                                  TGridTickTypes, bool)
{}

void TAxisGraphLink::Add_GridRadial(TGraphGridLevelTypes, const T4Point &, double, double, int32_t,
                                    int32_t, int32_t, int32_t, bool)
{}

void TAxisGraphLink::AddNumLegend(int32_t, int32_t, int32_t, TGraphAxisTypes, TGraphGridLevelTypes,
                                  const QString &, bool)
{}

// ---------------------------------------------------------------------------
// TKAxisBase

TKAxisBase::TKAxisBase(TAxisGraphLink *aGraph, TGraphAxisTypes aGraphAxisType)
    : FGraph(aGraph), FGraphAxisType(aGraphAxisType)
{
}

void TKAxisBase::StreamWriter(TKStreamer &S) const
{
    const TGraphTypes graphType = Get_GraphType();
    const TGraphLegendFormatRec format = FGraph->Get_LegendFormat(graphType, FGraphAxisType);
    S.WriteBegin(cBaseVersion);
    // Part of this block serves older readers: the present StreamReader uses the graph type, log
    // flag, unit and legend only from blocks up to version 4, and decimals and grid style only up
    // to version 2. They must still be written, as the fields are read by position.
    S.WriteType(graphType);
    S.WriteType(FPolarType);
    S.WriteType(int32_t(AxisType_IsLog(FAxisType) ? 1 : 0));
    S.WriteInt(format.DeciUnits.D);
    S.WriteBoolean(FRangeShifting);
    S.WriteType(format.DeciUnits.U);
    S.WriteDummyBytes(1);
    S.WriteType(FGraph->Get_GridStyle(graphType));
    S.WriteString(format.LegendStr);
    S.WriteZahl(FLigShift);
    S.WriteType(FAxisType);
    S.WriteDummyBytes(1);
    S.WriteEnd();
}

void TKAxisBase::StreamReader(TKStreamer &S)
{
    const int32_t version = S.ReadBegin(cBaseVersion);
    int32_t graphType = -1, logFlag = -1, decimals = 0, unit = -1, gridStyle = -1;
    QString legend;
    S.ReadInt(graphType, 0, 0);
    StreamReader_Enum(S, FPolarType, 0, 0);
    S.ReadInt(logFlag, 0, 0);
    S.ReadInt(decimals, 0, 0);
    // The older blocks' own decimals go into the style's legend format.
    if (version <= 2 && !Style_DecimalsFit(decimals))
        throw EBrokenStream();
    S.ReadBoolean(FRangeShifting, 0, 0);
    S.ReadInt(unit, 0, 0);
    S.ReadDummyBytes(1, 2, 0);
    S.ReadInt(gridStyle, 0, 0);
    S.ReadString(legend, 0, 0, 0);
    S.ReadZahl(FLigShift, 4, 0);
    StreamReader_Enum(S, FAxisType, 5, 0);
    S.ReadDummyBytes(1, 6, 0);
    S.ReadEnd();

    if (version <= 4) {
        // The graph type goes in first, because the legend format and grid style changed below
        // belong to whatever type the graph then reports.
        if (Enum_InRange<TGraphTypes>(graphType))
            FGraph->Set_GraphType(TGraphTypes(graphType));
        // These blocks have no axis type of their own, only the flag; a value other than 0 or 1
        // leaves FAxisType alone.
        if (logFlag == 0)
            FAxisType = dat_lin;
        else if (logFlag == 1)
            FAxisType = dat_log;
        const TGraphTypes t = Get_GraphType();
        TGraphLegendFormatRec format = FGraph->Get_LegendFormat(t, FGraphAxisType);
        format.DeciUnits.U = Enum_FromOrdinal(unit, format.DeciUnits.U);
        format.LegendStr = legend;
        if (version <= 2)
            format.DeciUnits.D = decimals;
        FGraph->Set_LegendFormat(t, FGraphAxisType, format);
    }
    if (version <= 2 && Enum_InRange<TGridStyleTypes>(gridStyle))
        FGraph->Set_GridStyle(Get_GraphType(), TGridStyleTypes(gridStyle));
    // Last, so that no stored type, old or new, can put an axis restricted to linear on a log
    // scale; the x reader builds on the FAxisType left here.
    if (FAxisLinOnly)
        FAxisType = dat_lin;
}

void TKAxisBase::AfterLoad()
{
}

void TKAxisBase::Initialize(TGraphTypes /*aGraphType*/)
{
}

void TKAxisBase::Assign_Style_DefRange()
{
}

void TKAxisBase::AssignProperties(const TKAxisBase &Source)
{
    Assign_ThroughStream(Source, *this);
}

void TKAxisBase::CalcAxis()
{
    FGridError = false;
}

void TKAxisBase::Run_Grid(TGridScaleKinds aKind, TGraphRangeRec &RE, const TGridPlacement &aPlace)
{
    Calc_AxisGrid(aKind, RE, aPlace, *FGraph, FGridError);
}

TAxisTypes TKAxisBase::Get_AxisType() const
{
    return FAxisLinOnly ? dat_lin : FAxisType;
}

void TKAxisBase::Set_AxisType(TAxisTypes Value)
{
    // A linear-only axis takes any type without complaint and stays linear. Callers that need the
    // outcome must read the type again, as Initialize does for the split.
    FAxisType = FAxisLinOnly ? dat_lin : Value;
}

void TKAxisBase::Get_StyleDefRange(TGraphTypes aGraphType, TStyleRangeRec &aRange) const
{
    FGraph->Get_DefaultRangeAxis(aGraphType, FGraphAxisType, aRange);
}

void TKAxisBase::Get_StyleDefIsoGrid(TGraphTypes aGraphType, TIsoGridRec &aIsoGrid) const
{
    FGraph->Get_DefaultIsoGrid(aGraphType, FGraphAxisType, aIsoGrid);
}

TGridStyleTypes TKAxisBase::Get_GridStyle() const
{
    return FGraph->Get_GridStyle(Get_GraphType());
}

TGraphTypes TKAxisBase::Get_GraphType() const
{
    return FGraph->Get_GraphType();
}

bool TKAxisBase::IsPolarGraph() const
{
    return Get_GraphType() == gt_Polar;
}

bool TKAxisBase::Get_RangeEx(TGraphRangeRec &aRE) const
{
    switch (FGraphAxisType) {
    case gar_xAxis:
        aRE = FGraph->Get_xRangeEx();
        break;
    case gar_yAxis:
        aRE = FGraph->Get_yRangeEx();
        break;
    case gar_zLAxis:
        aRE = FGraph->Get_zLRangeEx();
        break;
    case gar_zRAxis:
        aRE = FGraph->Get_zRRangeEx();
        break;
    default:
        Init_GraphRangeRec(aRE);
        return false;
    }
    return MinMax_IsValid(aRE.R, aRE.AxisType);
}

// ---------------------------------------------------------------------------
// TKAxisX

TKAxisX::TKAxisX(TAxisGraphLink *aGraph) : TKAxisBase(aGraph, gar_xAxis)
{
}

void TKAxisX::StreamWriter(TKStreamer &S) const
{
    TKAxisBase::StreamWriter(S);
    S.WriteBegin(cXAxisVersion);
    Write_RangeFields(S, FStep, FRange, FLogGap, FPrevRanges, FPrevLogGaps);
    S.WriteEnd();
}

void TKAxisX::StreamReader(TKStreamer &S)
{
    TKAxisBase::StreamReader(S);
    const int32_t version = S.ReadBegin(cXAxisVersion);
    Read_RangeFields(S, version, FStep, FRange, FLogGap, FPrevRanges, FPrevLogGaps);
    S.ReadEnd();
    // FAxisType comes from the base block read above. In x blocks up to version 4 an octave axis
    // appears as a log axis plus a layout setting, which the graph must hold already. With
    // gla_oct_3 there, the axis becomes dat_oct with the step gsl_oct3.
    if (version > 4 || FAxisType != dat_log)
        return;
    const TStyleOldAxisCompatibilityRec compat = FGraph->Get_OldAxisCompatibility();
    if (compat.Applicable && compat.LogAbscType != gla_Continuous) {
        Set_AxisType(dat_oct);
        FStep.Oct = OldLogAbsc_ToStep(compat.LogAbscType);
    }
}

void TKAxisX::CalcAxis()
{
    TKAxisBase::CalcAxis();
    TGraphRangeRec RE;
    switch (Get_GraphType()) {
    case gt_Polar:
        // The angle grid needs only the spacer and is drawn whether or not the range is valid, so
        // the result is not tested.
        Get_RangeEx(RE);
        Calc_PolarAngleGrid(*FGraph, RE.Spacer, Get_GridStyle(), FGridError);
        break;
    case gt_Ballon:
        break;
    default:
        if (Get_RangeEx(RE))
            Run_Grid(Get_GridScaleKind(Get_AxisType()), RE, Place_XAxis(*FGraph, RE));
        break;
    }
}

void TKAxisX::Initialize(TGraphTypes /*aGraphType*/)
{
    TStyleRangeRec rec;
    Init_StyleRangeRec(rec);
    Get_StyleDefRange(Get_GraphType(), rec);
    FPolarType = FGraph->Get_PolarType();
    Set_AxisType(rec.AxisType);
    // Split by FAxisType rather than rec.AxisType, because Set_AxisType may have turned the type
    // into linear. Otherwise the halves of range and gap would not match the way Get_Range joins
    // them.
    Split_RangeLogGap(FAxisType, rec.Range, FRange, FLogGap);
    // Only entry 0 is set, so the first Reset_Range returns to the style's range.
    // Assign_Style_DefRange leaves the history as it is, and the range it replaces is not pushed
    // either.
    FPrevRanges[0] = FRange;
    FPrevLogGaps[0] = FLogGap;
    FStep = rec.Step;
    FLigShift = rec.LigShift;
}

void TKAxisX::Assign_Style_DefRange()
{
    TStyleRangeRec rec;
    Init_StyleRangeRec(rec);
    Get_StyleDefRange(Get_GraphType(), rec);
    if (FGraph->Has_PolarType())
        FPolarType = FGraph->Get_PolarType();
    Set_AxisType(rec.AxisType);
    Split_RangeLogGap(FAxisType, rec.Range, FRange, FLogGap);
    FStep = rec.Step;
    FLigShift = rec.LigShift;
}

void TKAxisX::Get_RangeOrg(TMinMaxRec &aRange, TMinMaxRec &aLogGap)
{
    Init_LogGapFromRange(FRange, FLogGap);
    aRange = FRange;
    aLogGap = FLogGap;
}

TMinMaxRec TKAxisX::Get_Range()
{
    // On a polar graph the x axis is the angle, whose range follows from the polar type; the
    // stored pair is not consulted.
    if (IsPolarGraph())
        return Get_PolarTypeRange(FPolarType);
    return Range_Shown(Get_AxisType(), FRange, FLogGap);
}

void TKAxisX::Set_Range(const TMinMaxRec &Value)
{
    Range_Set(Get_AxisType(), Value, FRange, FLogGap, ArrEntry(FPrevRanges),
              ArrEntry(FPrevLogGaps));
}

void TKAxisX::Reset_Range()
{
    Ring_Pop(Get_AxisType(), FRange, FLogGap, ArrEntry(FPrevRanges), ArrEntry(FPrevLogGaps));
}

void TKAxisX::Reset_PrevRange()
{
    Ring_Reset(FRange, FLogGap, ArrEntry(FPrevRanges), ArrEntry(FPrevLogGaps));
}

void TKAxisX::Set_AutoRange(TMaximizingTypes MaxType, const TMinMaxRec &RangeData)
{
    AutoRange_Axis(*this, MaxType, RangeData);
}

void TKAxisX::IncreaseRange()
{
    if (!IsPolarGraph())
        Range_Increase(Get_AxisType(), FRange, FLogGap);
}

// ---------------------------------------------------------------------------
// TKAxisY

TKAxisY::TKAxisY(TKAxisX *aXAxis, TAxisGraphLink *aGraph)
    : TKAxisBase(aGraph, gar_yAxis), FXAxis(aXAxis)
{
    if (FXAxis != nullptr)
        FXAxis->Set_YAxis(this);
}

void TKAxisY::StreamWriter(TKStreamer &S) const
{
    TKAxisBase::StreamWriter(S);
    S.WriteBegin(cYAxisVersion);
    Write_RangeFields(S, FStep, FRange, FLogGap, FPrevRanges, FPrevLogGaps);
    StreamWriter_IsoGridRec(FIsoGrid, S);
    S.WriteEnd();
}

void TKAxisY::StreamReader(TKStreamer &S)
{
    TKAxisBase::StreamReader(S);
    const int32_t version = S.ReadBegin(cYAxisVersion);
    Read_RangeFields(S, version, FStep, FRange, FLogGap, FPrevRanges, FPrevLogGaps);
    if (version >= 5)
        StreamReader_IsoGridRec(S, FIsoGrid);
    S.ReadEnd();
}

void TKAxisY::CalcAxis()
{
    TKAxisBase::CalcAxis();
    const TGridScaleKinds kind = Get_GridScaleKind(Get_AxisType());
    TGraphRangeRec RE;
    if (kind != gsk_Oct && Get_RangeEx(RE))
        Run_Grid(kind, RE, Place_VertLeft(*FGraph, RE));
}

void TKAxisY::Initialize(TGraphTypes /*aGraphType*/)
{
    TStyleRangeRec rec;
    Init_StyleRangeRec(rec);
    Get_StyleDefRange(Get_GraphType(), rec);
    Set_AxisType(rec.AxisType);
    Split_RangeLogGap(FAxisType, rec.Range, FRange, FLogGap);
    FPrevRanges[0] = FRange;
    FPrevLogGaps[0] = FLogGap;
    FStep = rec.Step;
    FLigShift = rec.LigShift;
    Get_StyleDefIsoGrid(Get_GraphType(), FIsoGrid);
}

void TKAxisY::Assign_Style_DefRange()
{
    TStyleRangeRec rec;
    Init_StyleRangeRec(rec);
    Get_StyleDefRange(Get_GraphType(), rec);
    Set_AxisType(rec.AxisType);
    Split_RangeLogGap(FAxisType, rec.Range, FRange, FLogGap);
    FStep = rec.Step;
    FLigShift = rec.LigShift;
    Get_StyleDefIsoGrid(Get_GraphType(), FIsoGrid);
}

void TKAxisY::Get_RangeOrg(TMinMaxRec &aRange, TMinMaxRec &aLogGap)
{
    Init_LogGapFromRange(FRange, FLogGap);
    aRange = FRange;
    aLogGap = FLogGap;
}

TMinMaxRec TKAxisY::Get_Range()
{
    const TAxisTypes t = Get_AxisType();
    // With an iso-grid the stored range need not be what the axis shows: y follows the x axis. The
    // joined range then serves as input to that calculation, and as the answer when x has no valid
    // range.
    return IsoGrid_Range(*FGraph, FXAxis, FIsoGrid, t, Range_Shown(t, FRange, FLogGap));
}

void TKAxisY::Set_Range(const TMinMaxRec &Value)
{
    Range_Set(Get_AxisType(), Value, FRange, FLogGap, ArrEntry(FPrevRanges),
              ArrEntry(FPrevLogGaps));
}

void TKAxisY::Reset_Range()
{
    Ring_Pop(Get_AxisType(), FRange, FLogGap, ArrEntry(FPrevRanges), ArrEntry(FPrevLogGaps));
}

void TKAxisY::Reset_PrevRange()
{
    Ring_Reset(FRange, FLogGap, ArrEntry(FPrevRanges), ArrEntry(FPrevLogGaps));
}

void TKAxisY::Set_AutoRange(TMaximizingTypes MaxType, const TMinMaxRec &RangeData)
{
    AutoRange_Axis(*this, MaxType, RangeData);
}

void TKAxisY::IncreaseRange()
{
    // The y range follows x here, so widening x widens both; a wider stored y range would be
    // hidden by the derived one.
    if (FIsoGrid.Mode != ism_off && FXAxis != nullptr)
        FXAxis->IncreaseRange();
    else
        Range_Increase(Get_AxisType(), FRange, FLogGap);
}

// ---------------------------------------------------------------------------
// TKAxisZ

TKAxisZ::TKAxisZ(TKAxisX *aXAxis, TAxisGraphLink *aGraph, TGraphAxisTypes aGraphAxisType)
    : TKAxisBase(aGraph, aGraphAxisType),
      FXAxis(aXAxis),
      FCurveDataList(std::make_unique<TCurveDataListGraph>(aGraph->CurveLink()))
{
}

TKAxisZ::~TKAxisZ() = default;

void TKAxisZ::StreamWriter(TKStreamer &S) const
{
    TKAxisBase::StreamWriter(S);
    const bool amplOnLog = BodeType_IsAmpl(FBodeType) && AxisType_IsLog(Get_AxisType());
    S.WriteBegin(cZAxisVersion);
    // Older readers know a logarithmic amplitude as a view of its own, so btAmpl on a log axis is
    // stored as btMag. The true view follows near the end of the block, where the reader takes it
    // from version 7 on.
    S.WriteType(amplOnLog ? BodeType_AmplToMag(FBodeType) : FBodeType);
    S.WriteType(int32_t(0));
    StreamWriter_AxisStepArr(FSteps, S);
    StreamWriter_AxisRangeArr(FRanges, S);
    StreamWriter_AxisPrevRangeMat(FPrevRanges, S);
    S.WriteBoolean(Get_AxisType() == dat_Po4);
    StreamWriter_AxisTypeArr(FAxisTypes, S);
    StreamWriter_AxisRangeArr(FLogGaps, S);
    StreamWriter_AxisPrevRangeMat(FPrevLogGaps, S);
    S.WriteType(FBodeType);
    StreamWriter_IsoGridArr(FIsoGrids, S);
    S.WriteEnd();
}

void TKAxisZ::StreamReader(TKStreamer &S)
{
    TKAxisBase::StreamReader(S);
    Read_ZBlock(S);
}

void TKAxisZ::Read_ZBlock(TKStreamer &S)
{
    const int32_t version = S.ReadBegin(cZAxisVersion);
    int32_t oldView = -1, oldSetting = 0;
    bool polar4 = false;
    S.ReadInt(oldView, 0, 0);
    S.ReadInt(oldSetting, 0, 0);
    if (version >= 0) {
        StreamReader_AxisStepArr(S, FSteps);
        StreamReader_AxisRangeArr(S, FRanges);
        StreamReader_AxisPrevRangeMat(S, FPrevRanges);
    }
    S.ReadBoolean(polar4, 2, 0);
    S.ReadDummyBytes(48, 3, 3);
    if (version >= 6) {
        StreamReader_AxisTypeArr(S, FAxisTypes);
        StreamReader_AxisRangeArr(S, FLogGaps);
        StreamReader_AxisPrevRangeMat(S, FPrevLogGaps);
    }
    StreamReader_Enum(S, FBodeType, 7, 0);
    if (version >= 8)
        StreamReader_IsoGridArr(S, FIsoGrids);
    S.ReadEnd();

    // Up to version 6 the view stands only in the first field. Later blocks carry there the
    // ordinal meant for older readers, which must not win over FBodeType.
    if (version <= 6)
        FBodeType = Enum_FromOrdinal(oldView, FBodeType);
    const TStyleOldAxisCompatibilityRec compat = FGraph->Get_OldAxisCompatibility();
    const bool wasMag = FBodeType == btMag || FBodeType == btMagPhase;
    // A magnitude view becomes the amplitude view on a log type. On such an axis the lower end is
    // the gap's maximum, so a stored btMag range that starts at 0.1 gives FLogGaps[btAmpl].max
    // 0.1. The view with phase gets the same treatment, whichever of the two was shown.
    if (wasMag) {
        FBodeType = BodeType_MagToAmpl(FBodeType);
        const TAxisTypes t =
            compat.Applicable && compat.LogOrdiType == glo_LinBinary ? dat_rat : dat_log;
        FAxisTypes[btAmpl] = t;
        FAxisTypes[btAmplPhase] = t;
        FLogGaps[btAmpl].max = FRanges[btMag].min;
        FLogGaps[btAmplPhase].max = FRanges[btMagPhase].min;
    }
    if (compat.Applicable && version <= 8 && oldSetting == 2) {
        TIsoGridRec &iso = FIsoGrids[FBodeType];
        iso.Mode = ism_max;
        // The old slope in dB per octave becomes a ratio per decade of x: 6 dB per octave times
        // about 3.32 octaves gives some 19.9 dB per decade on a level axis, or a factor of about
        // 9.9 on a logarithmic amplitude axis. In any other view only the mode is set here.
        if (BodeType_IsLevel(FBodeType))
            iso.yLin_xLog = DecadesToOctaves(1) * compat.dB_Oct;
        else if (wasMag)
            iso.yLog_xLog = std::pow(10.0, DecadesToOctaves(1) * 0.05 * compat.dB_Oct);
    }
    // Up to version 5 a block holds no axis types per view, and this flag is what tells of the
    // dat_Po4 scale; it counts on polar graphs alone.
    if (version <= 5 && polar4 && IsPolarGraph())
        FAxisTypes[FBodeType] = dat_Po4;
    // Comes last, since the steps above may still change the view and the types stored for it.
    Update_AxisType();
}

namespace {
// Value axes have no band or date grid.
TGridScaleKinds ValueGridKind(TAxisTypes aAxisType)
{
    const TGridScaleKinds kind = Get_GridScaleKind(aAxisType);
    return kind == gsk_Oct || kind == gsk_Date ? gsk_None : kind;
}
} // namespace

void TKAxisZ::CalcAxis_Left()
{
    // The error flag is not cleared here: CalcAxis_Cartesian does that for both axes before it
    // asks either for a grid.
    TGraphRangeRec RE;
    if (Get_RangeEx(RE))
        Run_Grid(ValueGridKind(Get_AxisType()), RE, Place_VertLeft(*FGraph, RE));
}

void TKAxisZ::CalcAxis_Right(TGraphRightOrdiTypes RightOrdiType)
{
    TGraphRangeRec RE;
    if (Get_RangeEx(RE))
        Run_Grid(ValueGridKind(Get_AxisType()), RE, Place_Right(*FGraph, RE, RightOrdiType));
}

void TKAxisZ::CalcAxis_PolarSide(int32_t YL1, int32_t YL2)
{
    TGraphRangeRec RE;
    if (Get_RangeEx(RE))
        Run_Grid(ValueGridKind(Get_AxisType()), RE,
                 Place_PolarSide(*FGraph, RE, YL1, YL2, FGraphAxisType));
}

void TKAxisZ::Initialize(TGraphTypes aGraphType)
{
    Apply_StyleRange(aGraphType);
    // Apply_StyleRange may have switched the view, so the history can be indexed by FBodeType only
    // afterwards. Entry 0 then matches the range of the view now shown.
    FPrevRanges[0][FBodeType] = FRanges[FBodeType];
    FPrevLogGaps[0][FBodeType] = FLogGaps[FBodeType];
    Get_StyleDefIsoGrid(aGraphType, FIsoGrids[FBodeType]);
}

void TKAxisZ::Assign_Style_DefRange()
{
    const TGraphTypes graphType = Get_GraphType();
    Apply_StyleRange(graphType);
    Get_StyleDefIsoGrid(graphType, FIsoGrids[FBodeType]);
}

// The style's view, type, range and step; the other views keep theirs.
void TKAxisZ::Apply_StyleRange(TGraphTypes aGraphType)
{
    TStyleRangeRec rec;
    Init_StyleRangeRec(rec);
    Get_StyleDefRange(aGraphType, rec);
    // The view is chosen first, because Set_AxisType and the lines below write into the entry of
    // FBodeType. An ordinal outside the enumeration keeps the present view or type.
    FBodeType = Enum_FromOrdinal(rec.BodeType, FBodeType);
    Set_AxisType(Enum_FromOrdinal(rec.AxisType, FAxisType));
    Split_RangeLogGap(FAxisType, rec.Range, FRanges[FBodeType], FLogGaps[FBodeType]);
    FSteps[FBodeType] = rec.Step;
}

void TKAxisZ::Set_BodeType(TBodeTypes Value)
{
    FBodeType = Value;
    Update_AxisType();
}

TAxisTypes TKAxisZ::Get_AxisType() const
{
    return Get_AxisType_Bode(FBodeType);
}

void TKAxisZ::Set_AxisType(TAxisTypes Value)
{
    TKAxisBase::Set_AxisType(Value);
    FAxisTypes[FBodeType] = FAxisType;
}

TAxisTypes TKAxisZ::Get_AxisType_Bode(TBodeTypes aBodeType) const
{
    return FAxisLinOnly ? dat_lin : FAxisTypes[aBodeType];
}

void TKAxisZ::Get_RangeOrg_Bode(TBodeTypes aBodeType, TMinMaxRec &aRange, TMinMaxRec &aLogGap)
{
    Init_LogGapFromRange(FRanges[aBodeType], FLogGaps[aBodeType]);
    aRange = FRanges[aBodeType];
    aLogGap = FLogGaps[aBodeType];
}

void TKAxisZ::Get_RangeOrg(TMinMaxRec &aRange, TMinMaxRec &aLogGap)
{
    Get_RangeOrg_Bode(FBodeType, aRange, aLogGap);
}

TMinMaxRec TKAxisZ::Get_Range_Bode(TBodeTypes aBodeType)
{
    const TAxisTypes t = Get_AxisType_Bode(aBodeType);
    const TMinMaxRec R = Range_Shown(t, FRanges[aBodeType], FLogGaps[aBodeType]);
    return IsoGrid_Range(*FGraph, FXAxis, FIsoGrids[aBodeType], t, R);
}

TMinMaxRec TKAxisZ::Get_Range()
{
    return Get_Range_Bode(FBodeType);
}

void TKAxisZ::Set_Range_Bode(TBodeTypes aBodeType, const TMinMaxRec &Value)
{
    Range_Set(Get_AxisType_Bode(aBodeType), Value, FRanges[aBodeType], FLogGaps[aBodeType],
              MatEntry(FPrevRanges, aBodeType), MatEntry(FPrevLogGaps, aBodeType));
}

void TKAxisZ::Set_Range(const TMinMaxRec &Value)
{
    Set_Range_Bode(FBodeType, Value);
}

void TKAxisZ::Reset_Range()
{
    const TBodeTypes v = FBodeType;
    Ring_Pop(Get_AxisType_Bode(v), FRanges[v], FLogGaps[v], MatEntry(FPrevRanges, v),
             MatEntry(FPrevLogGaps, v));
}

void TKAxisZ::Reset_PrevRange()
{
    for (std::size_t i = 0; i < EnumCount<TBodeTypes>; ++i) {
        const TBodeTypes v = TBodeTypes(i);
        Ring_Reset(FRanges[v], FLogGaps[v], MatEntry(FPrevRanges, v), MatEntry(FPrevLogGaps, v));
    }
}

bool TKAxisZ::HasValues(bool IgnoreHidden) const
{
    return FCurveDataList->HasValues(IgnoreHidden);
}

bool TKAxisZ::IsAmplPhase() const
{
    return FBodeType == btAmplPhase || FBodeType == btMagPhase || FBodeType == btLevelPhase;
}

void TKAxisZ::AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec &zREAxis)
{
    if (!FCurveDataList->ValidData(false))
        return;
    TMinMaxRec X;
    if (!FCurveDataList->Get_xRange_Show(zREAxis.xAxisType, X))
        return;
    // Extremes are sought only in the visible part of x: with data from 1 to 1000 and an axis from
    // 10 to 100, X becomes 10 to 100, and a peak at 500 does not stretch the value axis.
    MinMax_ClampValue(zREAxis.xR, X.min);
    MinMax_ClampValue(zREAxis.xR, X.max);

    const double Lin = zREAxis.Step.Lin;
    const double Ratio = zREAxis.Step.Ratio;
    TGraphStepLogTypes LogStep = Get_StepLogOct(zREAxis.AxisType, zREAxis.Step);
    if ((MaxType == max_Full_FixedLevel && zREAxis.FixeddB == 0) ||
        (MaxType == max_Full_FixedDecades && zREAxis.FixedDecades == 0))
        MaxType = max_Full;

    TGraphRangeRec RE = zREAxis;
    // A two-part view is ranged by its first component, so btAmplPhase uses the amplitude;
    // btComplex is the exception and is taken whole.
    const TBodeTypes view =
        zREAxis.BodeType == btComplex ? btComplex : BodeType_Component(zREAxis.BodeType, 1);
    TMinMaxRec Z;
    if (!FCurveDataList->Get_Extrema(view, X, cZeroMinMax, false, Z))
        return;
    // A constant curve has equal minimum and maximum, which leaves an axis no extent; it is
    // widened before type and rounding are derived from it.
    if (!MinMax_IsValid(Z, dat_lin))
        Widen_DegenerateRange(Z);
    if (Adapt_AxisTypeToRange(Z, RE.AxisType))
        Set_AxisType(RE.AxisType);

    TMinMaxRec V = cZeroMinMax;
    double linStep = Lin;
    double ratio = Ratio;
    // If the extremes cannot be made to fit a log type, the present range is kept. When that is
    // invalid too, V stays cZeroMinMax and is left to the check in Range_Set.
    if (MinMax_MakeLogValid(RE.AxisType, Z) && MinMax_IsValid(Z, RE.AxisType)) {
        RE.R = Z;
        if (AxisType_HasLinStep(RE.AxisType)) {
            if (MaxType == max_Full_SymRange || MaxType == max_Full_ZeroBased ||
                MaxType == max_Full_FixedLevel)
                Calc_RoundedRange_LinFull(MaxType, RE, V, linStep);
            else
                Calc_RoundedRange_Lin(RE, V, linStep);
        } else {
            TGraphStepRec step = RE.Step;
            Calc_RoundedRange_Log(RE, MaxType, V, step);
            LogStep = Get_StepLogOct(RE.AxisType, step);
            ratio = step.Ratio;
            if (MaxType == max_Full_FixedDecades)
                Apply_FixedDecades(RE.AxisType, V, zREAxis.FixedDecades);
        }
        if (MinMax_IsValid(zREAxis.R, zREAxis.AxisType))
            Adjust_AutoRange(MaxType, RE.AxisType, zREAxis.R, V);
    } else if (MinMax_IsValid(zREAxis.R, zREAxis.AxisType))
        V = zREAxis.R;

    Set_Range_Bode(view, V);
    // The view with phase shares the scale, so btAmpl and btAmplPhase are given the same range.
    // Each call makes an entry in its own view's history, provided the range is valid there and
    // differs.
    TBodeTypes twin = view;
    if (BodeType_AddPhase(twin))
        Set_Range_Bode(twin, V);
    Set_StepByAxisType(RE.AxisType, LogStep, RE.Step, ratio, linStep);
    Set_Step(RE.Step);
}

void TKAxisZ::Assign_Views(const TKAxisZ &Source)
{
    FRanges = Source.FRanges;
    FPrevRanges = Source.FPrevRanges;
    FLogGaps = Source.FLogGaps;
    FPrevLogGaps = Source.FPrevLogGaps;
    FAxisTypes = Source.FAxisTypes;
    FIsoGrids = Source.FIsoGrids;
    FSteps = Source.FSteps;
    // The view itself is not copied, so the type is taken anew for this axis's own FBodeType;
    // callers that want the same view set it afterwards.
    Update_AxisType();
}

// ---------------------------------------------------------------------------
// TKAxisZLR

TKAxisZLR::TKAxisZLR(TKAxisX *aXAxis, TAxisGraphLink *aGraph)
    : TKAxisZ(aXAxis, aGraph, gar_zLAxis),
      ZAxisR(std::make_unique<TKAxisZ>(aXAxis, aGraph, gar_zRAxis))
{
    if (FXAxis != nullptr)
        FXAxis->Set_YAxis(this);
}

TKAxisZLR::~TKAxisZLR() = default;

void TKAxisZLR::StreamWriter(TKStreamer &S) const
{
    TKAxisZ::StreamWriter(S);
    S.WriteBegin(cRightAxisVersion);
    // The right axis writes its two blocks inside a third, behind those of the left axis. The
    // curves are not part of this stream and go through StreamWriter_CurveData.
    ZAxisR->StreamWriter(S);
    S.WriteEnd();
}

void TKAxisZLR::StreamReader(TKStreamer &S)
{
    TKAxisZ::StreamReader(S);
    S.ReadBegin(cRightAxisVersion);
    ZAxisR->StreamReader(S);
    S.ReadEnd();
}

void TKAxisZLR::AfterLoad()
{
    TKAxisZ::AfterLoad();
    Get_CurveDataList_Left()->AfterLoad();
    Get_CurveDataList_Right()->AfterLoad();
}

void TKAxisZLR::Initialize(TGraphTypes aGraphType)
{
    TKAxisZ::Initialize(aGraphType);
    ZAxisR->Initialize(aGraphType);
}

void TKAxisZLR::StreamWriter_CurveData(TKStreamer &S) const
{
    S.WriteBegin(cCurveDataVersion);
    Get_CurveDataList_Left()->StreamWriter(S);
    Get_CurveDataList_Right()->StreamWriter(S);
    S.WriteEnd();
}

void TKAxisZLR::StreamReader_CurveData(TKStreamer &S, bool WithID)
{
    S.ReadBegin(cCurveDataVersion);
    Get_CurveDataList_Left()->StreamReader(S, WithID);
    S.ReadDummyBytes(4, 0, 1);
    Get_CurveDataList_Right()->StreamReader(S, WithID);
    S.ReadEnd();
}

void TKAxisZLR::Clear_Data()
{
    Get_CurveDataList_Left()->Clear();
    Get_CurveDataList_Right()->Clear();
}

TCurveDataListGraph *TKAxisZLR::Get_CurveDataList(int32_t GNo) const
{
    // Curve numbers run through the left list and on into the right: with 3 curves on the left,
    // number 4 is entry 1 on the right.
    TCurveDataListGraph *left = Get_CurveDataList_Left();
    if (GNo >= 0 && GNo < left->Get_NumCurves() && left->ValidData(GNo, false))
        return left;
    // Widened, so that subtracting the count from a very negative number cannot overflow. For a
    // left curve without valid data the result is negative, and the answer is null.
    const int64_t rightNo = int64_t(GNo) - left->Get_NumCurves();
    TCurveDataListGraph *right = Get_CurveDataList_Right();
    if (rightNo >= 0 && rightNo < right->Get_NumCurves() && right->ValidData(int32_t(rightNo), false))
        return right;
    return nullptr;
}

TCurveDataListGraph *TKAxisZLR::Get_CurveDataList(const TCurveDataGraph *CD) const
{
    // The curve's own location decides, not a search of the lists, so SwapAxis must keep the two
    // in agreement. CD must not be null.
    return CD->OrdiLocation() == olt_Left ? Get_CurveDataList_Left() : Get_CurveDataList_Right();
}

bool TKAxisZLR::ValidData(bool AllValid) const
{
    if (AllValid)
        return Get_CurveDataList_Left()->ValidData(true);
    return Get_CurveDataList_Left()->ValidData(false) ||
           Get_CurveDataList_Right()->ValidData(false);
}

bool TKAxisZLR::IsThereAnOriginal() const
{
    return Get_CurveDataList_Left()->IsThereAnOriginal() ||
           Get_CurveDataList_Right()->IsThereAnOriginal();
}

void TKAxisZLR::SwapAxis(TCurveDataGraph *CD)
{
    if (CD == nullptr || !CD->CanBeDeleted())
        return;
    TCurveDataListGraph *left = Get_CurveDataList_Left();
    TCurveDataListGraph *right = Get_CurveDataList_Right();
    TCurveDataListGraph *from = nullptr, *to = nullptr;
    TOrdiLocTypes side = olt_Left;
    if (left->Has_Curve(CD)) {
        from = left, to = right, side = olt_Right;
    } else if (right->Has_Curve(CD)) {
        from = right, to = left, side = olt_Left;
    } else
        return;
    // Refused before the curve leaves its list, so that it is never lost.
    if (from->HasSharedxAxis() || to->HasSharedxAxis() || CD->xAxisShared())
        throw EMVSystem(359);
    // The curve passes straight from one list to the other, and its location changes only after
    // that; Get_CurveDataList relies on the location.
    to->Add_Curve(from->Remove_Curve(CD));
    CD->Set_OrdiLocation(side);
}

void TKAxisZLR::PropertiesToRightYAxis()
{
    TCurveDataLock lock;
    // The order counts: the arrays come first, then the view, and the type after it, because
    // Set_AxisType writes into the entry of the view in force.
    ZAxisR->Assign_Views(*this);
    ZAxisR->Set_BodeType(Get_BodeType());
    ZAxisR->Set_AxisType(Get_AxisType());
    ZAxisR->Set_LigShift(Get_LigShift());
}

void TKAxisZLR::PropertiesToLeftYAxis()
{
    TCurveDataLock lock;
    Assign_Views(*ZAxisR);
    Set_BodeType(ZAxisR->Get_BodeType());
    Set_AxisType(ZAxisR->Get_AxisType());
    Set_LigShift(ZAxisR->Get_LigShift());
}

void TKAxisZLR::CalcAxis_Cartesian(bool HasLeft, bool HasRight, TGraphRightOrdiTypes RightOrdiType)
{
    // Called for the clearing of the error flag on each side, even on a side that gets no grid, so
    // that no old error remains there.
    TKAxisBase::CalcAxis();
    ZAxisR->CalcAxis();
    if (HasLeft && HasRight && RightOrdiType == gro_Coupled)
        CalcAxis_Coupled([this](TGraphRangeRec &REL, TGraphRangeRec &RER) {
            return Place_Both(*FGraph, REL, RER);
        });
    else {
        if (HasLeft)
            CalcAxis_Left();
        if (HasRight)
            ZAxisR->CalcAxis_Right(RightOrdiType);
    }
}

void TKAxisZLR::CalcAxis_Polar(bool HasLeft, bool HasRight, int32_t YL1, int32_t YL2)
{
    TKAxisBase::CalcAxis();
    ZAxisR->CalcAxis();
    if (HasLeft && HasRight)
        CalcAxis_Coupled([this, YL1, YL2](TGraphRangeRec &REL, TGraphRangeRec &RER) {
            return Place_BothPolar(*FGraph, REL, RER, YL1, YL2);
        });
    else if (HasLeft)
        CalcAxis_PolarSide(YL1, YL2);
    else if (HasRight)
        ZAxisR->CalcAxis_PolarSide(YL1, YL2);
}

void TKAxisZLR::CalcAxis_Coupled(
    const std::function<TGridPlacement(TGraphRangeRec &, TGraphRangeRec &)> &aPlacement)
{
    TGraphRangeRec REL, RER;
    // Both records are filled before either is judged, and one invalid range leaves both axes
    // without a grid. The scale kind comes from the left axis, whose flag is also the one handed
    // to the grid.
    const bool validL = Get_RangeEx(REL);
    if (!ZAxisR->Get_RangeEx(RER) || !validL)
        return;
    Run_Grid(ValueGridKind(Get_AxisType()), REL, aPlacement(REL, RER));
}

void TKAxisZLR::AutoRange_xAxis(TMaximizingTypes MaxType)
{
    if (FXAxis == nullptr)
        return;
    const TAxisTypes xType = FXAxis->Get_AxisType();
    TMinMaxRec range = cZeroMinMax;
    bool any = false;
    for (const TCurveDataListGraph *list : {Get_CurveDataList_Left(), Get_CurveDataList_Right()}) {
        TMinMaxRec r;
        if (!list->ValidData(false) || !list->Get_xRange_Show(xType, r))
            continue;
        // The first valid range is taken as it is, since merging it with the zero start value
        // would pull 0 into the result. A left range of 1 to 100 and a right one of 10 to 1000
        // give 1 to 1000.
        if (any)
            range = {std::min(range.min, r.min), std::max(range.max, r.max)};
        else
            range = r;
        any = true;
    }
    FXAxis->Set_AutoRange(MaxType, range);
}
