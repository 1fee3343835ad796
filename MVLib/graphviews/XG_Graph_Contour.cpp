/*
 * Draws a family of curves as a contour picture over an x and a y axis, with a level legend for z,
 * and handles its ranges, zoom, markers and streaming. The curve list holds the values; the grid
 * renders them into an image as large as the graph rectangle, and the levels found in that
 * rendering feed the legend. Setters mostly store a value and mark the graph modified; the picture
 * follows when UpdateGraph or a layout pass reaches SizeData. Most z settings exist once per view
 * and are indexed by body type, so changing the view brings back its own range, step and history.
 * Dialogs are reached through hooks shared by all graphs of this class.
 */
#include "MVLib/graphviews/XG_Graph_Contour.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataList_Procs.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Marker_Utils.h"
#include "MVLib/graph/XG_RangeForm_Utils.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// What the family asks of the graph it belongs to.
class TKGraph_Contour::TCurveLink : public TCurveGraphLink
{
public:
    // The pointer back to the graph is not owned. The graph holds this link in FCurveLink, so the
    // link does not outlive the graph it points to.
    explicit TCurveLink(TKGraph_Contour *aGraph) : FGraph(aGraph) {}

    void NotifyCurveDestroyed(TCurveDataGraph *aCurve) override
    {
        FGraph->NotifyCurveDestroyed(aCurve);
    }
    TCurveProcWinLink *ProcWin() const override { return &FGraph->ProcWin(); }
    bool ProcWinActive() const override { return FGraph->Get_ProcWinActive(); }
    int64_t ID() const override { return FGraph->ID(); }
    QString InfoStr() const override { return FGraph->InfoStr(); }

private:
    TKGraph_Contour *FGraph;
};

namespace {

bool Is_AllowedzAxisType(TAxisTypes t)
{
    return t == dat_lin || t == dat_lib || t == dat_liz;
}

// Defaults, the setter and the stream reader all pass the z axis type through here, so a type the
// z axis does not take becomes linear before it is stored.
TAxisTypes Allowed_zAxisType(TAxisTypes t)
{
    return Is_AllowedzAxisType(t) ? t : dat_lin;
}

// The level markers of the layer, as the grid's outlines take them.
std::vector<TGraphMarkerLine *> Level_Markers(const TKGraph_Marker &G)
{
    // The markers stay with the marker layer and only their addresses are collected. The callers
    // gather the list anew for each calculation and do not keep it.
    std::vector<TGraphMarkerLine *> markers;
    G.GetLevelLegendMarkers(markers);
    return markers;
}

// The control is disabled while it is cleared, and enabled again whatever
// happens (a clear inside a clear leaves that to the outer one).
class TDisabledGuard
{
public:
    // The old state is read in the initialiser list, before the body disables the widget. Read
    // after that, it would come out as false and the destructor would leave the control disabled.
    explicit TDisabledGuard(QWidget &aWidget) : FWidget(aWidget), FWasEnabled(aWidget.isEnabled())
    {
        FWidget.setEnabled(false);
    }
    ~TDisabledGuard() { FWidget.setEnabled(FWasEnabled); }
    // A copy would restore the state a second time, possibly while the first guard is still meant
    // to hold it.
    TDisabledGuard(const TDisabledGuard &) = delete;
    TDisabledGuard &operator=(const TDisabledGuard &) = delete;

private:
    QWidget &FWidget;
    bool FWasEnabled;
};

// The processing window applies its rectangle while the grid is sampled.
class TRectWinGuard
{
public:
    // Pairing the two calls in an object matters because rendering may throw: the window is reset
    // while the exception leaves Render_Data, before SizeData draws the error picture.
    explicit TRectWinGuard(TKGraph_Marker &aGraph) : FGraph(aGraph) { FGraph.RectWin_Apply(); }
    ~TRectWinGuard() { FGraph.RectWin_Reset(); }
    TRectWinGuard(const TRectWinGuard &) = delete;
    TRectWinGuard &operator=(const TRectWinGuard &) = delete;

private:
    TKGraph_Marker &FGraph;
};

// A count that becomes a row or column count of the grid; anything that is
// not a sensible count gives 0.
int32_t Grid_Count(int64_t n)
{
    // The count comes in as 64 bits so that a caller can add to a 32-bit number without overflow.
    // 2147483647 points plus 2 arrive as 2147483649 and give 0, while 100 points plus 2 give 102.
    return n > 0 && n < int64_t(INT32_MAX) ? int32_t(n) : 0;
}

// Reads a stored ordinal; one outside the enumeration leaves aValue.
template <typename E>
void Read_Ordinal(TKStreamer &S, E &aValue, int32_t Vmin)
{
    StreamReader_Enum(S, aValue, Vmin, 0);
}

TContourGraphDialogHooks &DialogHooks()
{
    // A local static is built at the first call, so hooks may be set during program start without
    // depending on the order in which other files initialise their globals.
    static TContourGraphDialogHooks hooks;
    return hooks;
}

} // namespace

// The set is replaced as a whole. To change one hook, take the present set from
// ContourGraphDialogHooks, alter it and pass it back, or the others are lost. The commands test a
// hook before calling it, so one left unset is skipped.
void Set_ContourGraphDialogHooks(const TContourGraphDialogHooks &aHooks)
{
    DialogHooks() = aHooks;
}

const TContourGraphDialogHooks &ContourGraphDialogHooks()
{
    return DialogHooks();
}

// ---------------------------------------------------------------------------
// Life cycle

TKGraph_Contour::TKGraph_Contour(QWidget *AOwner)
    : TKGraph_Marker(AOwner), FCurveLink(std::make_unique<TCurveLink>(this))
{
    // The type must stand before Initialize runs, which looks up the default z range by it.
    FGraphType = gt_Contour;
    FDrawGridList_Main->Set_GridLineType(ggl_ContourGrid0);
    FDrawGridList_Sub1->Set_GridLineType(ggl_ContourGrid1);
    FDrawGridList_Sub2->Set_GridLineType(ggl_ContourGrid2);
    // The y axis is built on the x axis, which the base class has already made. The destructor
    // undoes this tie before the y axis goes.
    FYAxis = std::make_unique<TKAxisY>(FXAxis.get(), this);
    // The grid has to exist before the style's colours are assigned, since Assign_ContourColor
    // hands them straight to it.
    FGrid = std::make_unique<TContourGrid>(this);
    if (const TStyleContours *style = FStyleLayout->FContours.get())
        if (style->FColorSelected)
            Assign_ContourColor(style->FColorSelected.get());
    FCurveDataList = std::make_unique<TCurveDataListGraph>(FCurveLink.get());
    FLevelLegend = std::make_unique<TContourLevelLegend>();
    // Comes last because it uses the y axis made above. Called from a constructor, it runs this
    // class's Initialize even if a derived class has its own.
    Initialize();
}

TKGraph_Contour::~TKGraph_Contour()
{
    // The marker layer's items go while the parts they may ask are whole.
    FGrid.reset();
    Alloc_UserParamRec(QString(), 0, FUserParam);
    // Curves destroyed here can still report to the graph: FCurveLink is a member and goes only
    // after this body has ended.
    FCurveDataList.reset();
    // The x axis belongs to the base and lives longer than the y axis. It is told to forget the y
    // axis first, so that it is not left with a dangling pointer.
    if (FXAxis)
        FXAxis->Set_YAxis(nullptr);
    FYAxis.reset();
    FLevelLegend.reset();
}

TKGraph_Base *TKGraph_Contour::Create_SameKind(QWidget *aParent) const
{
    // The new graph has the defaults of its constructor; neither curves nor settings of this graph
    // are copied.
    return new TKGraph_Contour(aParent);
}

void TKGraph_Contour::Initialize()
{
    TKGraph_Marker::Initialize();
    FYAxis->Initialize(FGraphType);
    TStyleRangeRec R;
    Init_StyleRangeRec(R);
    Get_DefaultRangeAxis(FGraphType, gar_zAxis, R);
    // A default ordinal outside the enumeration becomes btReal. The value is then used as an array
    // index, so it has to be valid before the lines below. Only this one view receives the
    // defaults; the slots of the other views are left as they are.
    FBodeType = Enum_FromOrdinal<TBodeTypes>(R.BodeType, btReal);
    const TBodeTypes v = FBodeType;
    FAxisTypes[v] = Allowed_zAxisType(R.AxisType);
    FRanges_zAxis[v] = R.Range;
    // The default also goes into the first history slot, so a reset with no earlier range to
    // return to lands on the default.
    FPrevRanges_zAxis[0][v] = R.Range;
    FPrevLogGaps_zAxis[0][v] = FLogGaps_zAxis[v];
    FSteps_zAxis[v] = R.Step;
}

void TKGraph_Contour::Assign_Style(const TGraphStyle_Layout &aStyle, bool aWithLegends,
                                   bool aWithDefRanges)
{
    // The y and z defaults are renewed before the base applies the style. For z only the view and
    // its axis type are taken from the default record here, not its range or step.
    if (aWithDefRanges) {
        FYAxis->Assign_Style_DefRange();
        TStyleRangeRec R;
        Init_StyleRangeRec(R);
        Get_DefaultRangeAxis(FGraphType, gar_zAxis, R);
        FBodeType = Enum_FromOrdinal<TBodeTypes>(R.BodeType, btReal);
        FAxisTypes[FBodeType] = Allowed_zAxisType(R.AxisType);
    }
    TKGraph_Marker::Assign_Style(aStyle, aWithLegends, aWithDefRanges);
}

void TKGraph_Contour::Clear()
{
    // Declared first and so released last: the control stays disabled until curves and legend
    // buffers are cleared, and comes back also when one of the steps throws.
    TDisabledGuard disabled(*this);
    TKGraph_Marker::Clear();
    FCurveDataList->Clear();
    FLevelLegend->Clear_DrawBuffers();
}

void TKGraph_Contour::Clear_Data()
{
    TDisabledGuard disabled(*this);
    TKGraph_Marker::Clear_Data();
    FCurveDataList->Clear();
    FLevelLegend->Clear_DrawBuffers();
}

void TKGraph_Contour::AfterLoad()
{
    TKGraph_Marker::AfterLoad();
    FYAxis->AfterLoad();
    FCurveDataList->AfterLoad();
    // The image still shows the curves from before the load. Marking it invalid forces a new
    // rendering even in a sizing pass, which would otherwise reuse a picture of matching size.
    FGrid->ResetValid();
    FLevelLegend->Clear_DrawBuffers();
    // The style's colours win over those the grid has just read from its stream. For blocks up to
    // version 9 the reader has copied the grid's colours into the style beforehand, so these
    // survive this step.
    if (const TStyleContours *style = FStyleLayout->FContours.get())
        if (style->FColorSelected)
            Assign_ContourColor(style->FColorSelected.get());
}

// ---------------------------------------------------------------------------
// Data

TCurveGraphLink *TKGraph_Contour::CurveLink()
{
    return FCurveLink.get();
}

TCurveDataListBase *TKGraph_Contour::Get_CurveDataList() const
{
    return FCurveDataList.get();
}

// Creates the family with the x and z units of the graph and then sets the y unit on the list. The
// returned list stays with the graph; the caller fills in the values and must not delete it.
TCurveDataListGraph &TKGraph_Contour::CreateCurves(int32_t aNx, int32_t aNy,
                                                   const TDataPropRec &aDataProps, bool aIsVector)
{
    TCreateSharedCurveRec P;
    Init_CreateSharedCurveRec(aNx, aNy, aDataProps, aIsVector, Get_Units(gar_xAxis, btReal),
                              Get_Units(gar_zAxis, btReal), P);
    FCurveDataList->Create_SharedCurves(P);
    FCurveDataList->Set_yUnit(Get_Units(gar_yAxis, btReal));
    Set_Modified();
    return *FCurveDataList;
}

bool TKGraph_Contour::HasValues() const
{
    return FCurveDataList->HasValues(false);
}

bool TKGraph_Contour::HasValuesLeft(bool /*IgnoreHidden*/) const
{
    // The graph has one family only, so the left side is the whole of it, and the hidden flag
    // makes no difference.
    return HasValues();
}

bool TKGraph_Contour::ValidData(bool AllValid) const
{
    return FCurveDataList->ValidData(AllValid);
}

void TKGraph_Contour::ClearCurveFlags()
{
    FCurveDataList->ClearCurveFlags();
}

void TKGraph_Contour::Reset_SourceType()
{
    FCurveDataList->Reset_SourceType();
    Set_Modified();
}

void TKGraph_Contour::Get_AllCurves(TObjList &aList, bool aOnlyVisible) const
{
    std::vector<TCurveDataGraph *> curves;
    FCurveDataList->Get_AllCurves(curves, aOnlyVisible);
    // The curves are appended; whatever aList held before stays in it. The entries are the
    // pointers the family hands out, not copies.
    for (TCurveDataGraph *CD : curves)
        aList.Add(CD);
}

void TKGraph_Contour::Get_AllCurves(TObjList &aList, TCurveSourceTypes aCurveSourceType,
                                    bool aOnlyVisible) const
{
    std::vector<TCurveDataGraph *> curves;
    FCurveDataList->Get_AllCurves(curves, aCurveSourceType, aOnlyVisible);
    for (TCurveDataGraph *CD : curves)
        aList.Add(CD);
}

void TKGraph_Contour::AssignToCurveDataList(TCurveDataListGraph &aCDs)
{
    // The copy goes through a memory stream, with the lock held for the whole round trip. The
    // family is written before the target is cleared, so its data are already in the stream when
    // the target is emptied. AfterLoad then completes the target as after a normal load.
    TCurveDataLock lock;
    std::unique_ptr<TKStreamer> S = TKStreamer::Create_Memory();
    FCurveDataList->StreamWriter(*S);
    S->Reset();
    aCDs.Clear();
    aCDs.StreamReader(*S, false);
    aCDs.AfterLoad();
}

void TKGraph_Contour::AssignToCurveDataLists(TObjList &aCDs1, TObjList & /*aCDs2*/)
{
    // The list holds curves of its own: each copy owns its values.
    TCurveDataListGraph copy(nullptr);
    AssignToCurveDataList(copy);
    // The snapshot and its curves go at the end of this method. Each curve is therefore assigned
    // to a new one without a graph link, which is then released into aCDs1. The second list is
    // left untouched, as there is only one family.
    for (int32_t i = 0; i < copy.Get_NumCurves(); ++i) {
        auto CD = std::make_unique<TCurveDataGraph>(nullptr);
        CD->Assign(*copy.Get_Curve(i), true, false);
        aCDs1.Add(CD.release());
    }
}

TBodeTypes TKGraph_Contour::CurveToBodeType(const TCurveDataBase * /*CD*/) const
{
    // All curves are shown in the same view, so the curve passed in does not matter.
    return FBodeType;
}

bool TKGraph_Contour::CanPeriodic() const
{
    return FCurveDataList->CanPeriodic();
}

bool TKGraph_Contour::Get_IsPeriodic()
{
    // This getter can change the family: with a y axis that is not linear the periodic flag is
    // cleared for good, and going back to a linear axis does not bring it back. The check also
    // covers axis types that arrive without Set_yAxisType, for example by stream.
    if (Get_yAxisType() != dat_lin)
        FCurveDataList->Set_IsPeriodic(false);
    return FCurveDataList->IsPeriodic();
}

void TKGraph_Contour::Set_IsPeriodic(bool Value)
{
    // A request for true is turned into false unless the y axis is linear, which keeps the rule
    // that only a linear y axis can be periodic.
    FCurveDataList->Set_IsPeriodic(Value && Get_yAxisType() == dat_lin);
}

TDomainTypes TKGraph_Contour::Get_Domain() const
{
    return FCurveDataList->Domain();
}

TCurveScaleRec TKGraph_Contour::Get_Scaling() const
{
    return FCurveDataList->CurveScaling();
}

void TKGraph_Contour::Set_Scaling(const TCurveScaleRec &Value)
{
    FCurveDataList->Set_CurveScaling(Value);
    Update_AtDesignTime();
    Set_Modified();
}

bool TKGraph_Contour::IsDirectivity() const
{
    // Directivity is not stored anywhere; it follows from a y axis measured in degrees.
    return Get_Units(gar_yAxis, btReal) == ut_Degree;
}

uint8_t *TKGraph_Contour::Alloc_UserParam(const QString &aIDStr, int32_t aSize)
{
    // The bytes belong to FUserParam. Another call, or loading a block with user data, may replace
    // them, so the pointer should not be kept.
    return static_cast<uint8_t *>(Alloc_UserParamRec(aIDStr, aSize, FUserParam));
}

// ---------------------------------------------------------------------------
// Colour map and legends

TContourColor &TKGraph_Contour::Get_ContourColor() const
{
    return FGrid->ContourColor();
}

void TKGraph_Contour::Assign_ContourColor(const TContourColor *Source)
{
    FGrid->Assign_ContourColor(Source);
    // The colours are part of the finished image, so a new colour map needs a new rendering.
    FGrid->ResetValid();
}

void TKGraph_Contour::Set_ShowContourLevelLegend(bool Value)
{
    FShowContourLevelLegend = Value;
}

void TKGraph_Contour::Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value)
{
    // The base is told for every axis, but the y flag lives in the y axis and the z flag in this
    // class. Get_RangeShifting answers those two itself and passes the others on.
    TKGraph_Marker::Set_RangeShifting(GraphAxisType, Value);
    if (GraphAxisType == gar_yAxis)
        FYAxis->Set_RangeShifting(Value);
    else if (GraphAxisType == gar_zAxis)
        FRangeShifting = Value;
    Set_Modified();
}

bool TKGraph_Contour::Get_RangeShifting(TGraphAxisTypes GraphAxisType) const
{
    if (GraphAxisType == gar_yAxis)
        return FYAxis->RangeShifting();
    if (GraphAxisType == gar_zAxis)
        return FRangeShifting;
    return TKGraph_Marker::Get_RangeShifting(GraphAxisType);
}

bool TKGraph_Contour::Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const QString &Value)
{
    const bool set = TKGraph_Marker::Set_UserLegendStr(GraphAxisType, Value);
    // The family keeps its own copy of the z text and gets it only when the base has accepted the
    // change.
    if (set && GraphAxisType == gar_zAxis)
        FCurveDataList->Set_UserLegendStr(Value);
    return set;
}

void TKGraph_Contour::Set_LegendStr(TGraphAxisTypes GraphAxisType, const QString &Value)
{
    TKGraph_Marker::Set_LegendStr(GraphAxisType, Value);
    if (GraphAxisType == gar_zAxis)
        FCurveDataList->Set_LegendStr(Value);
}

// ---------------------------------------------------------------------------
// y axis

TAxisTypes TKGraph_Contour::Get_yAxisType() const
{
    return FYAxis->Get_AxisType();
}

void TKGraph_Contour::Set_yAxisType(TAxisTypes Value)
{
    FYAxis->Set_AxisType(Value);
    if (Value != dat_lin)
        FCurveDataList->Set_IsPeriodic(false);
    Set_Modified();
}

bool TKGraph_Contour::Get_yLinOnly() const
{
    return FYAxis->Get_LinOnlyAxis();
}

void TKGraph_Contour::Set_yLinOnly(bool Value)
{
    FYAxis->Set_LinOnlyAxis(Value);
    Set_Modified();
}

TMinMaxRec TKGraph_Contour::Get_yRange() const
{
    return FYAxis->Get_Range();
}

void TKGraph_Contour::Set_yRange(const TMinMaxRec &Value)
{
    FYAxis->Set_Range(Value);
    Set_Modified();
}

TCurveParamTypes TKGraph_Contour::Get_yParameter() const
{
    // Without curves there is nothing to ask, and the parameter type with ordinal 0 is returned.
    if (FCurveDataList->Get_NumCurves() == 0)
        return TCurveParamTypes(0);
    TCurveExtParamRec P;
    FCurveDataList->Get_CurveExtParam(P);
    return P.AsYAxis;
}

TCurveScaleAxisRec TKGraph_Contour::Get_yScaling() const
{
    return FCurveDataList->yScaling();
}

void TKGraph_Contour::Set_yScaling(const TCurveScaleAxisRec &Value)
{
    FCurveDataList->Set_yScaling(Value);
}

TGraphStepRec TKGraph_Contour::Get_yStep() const
{
    return FYAxis->Get_Step();
}

void TKGraph_Contour::Set_yStep(const TGraphStepRec &Value)
{
    FYAxis->Set_Step(Value);
    Set_Modified();
}

TIsoGridRec TKGraph_Contour::Get_yIsoGrid() const
{
    return FYAxis->Get_IsoGrid();
}

void TKGraph_Contour::Set_yIsoGrid(const TIsoGridRec &Value)
{
    FYAxis->Set_IsoGrid(Value);
    Set_Modified();
}

double TKGraph_Contour::Get_yLigShift() const
{
    return FYAxis->Get_LigShift();
}

void TKGraph_Contour::Set_yLigShift(double Value)
{
    FYAxis->Set_LigShift(Value);
    Set_Modified();
}

void TKGraph_Contour::ResetRange_yAxis()
{
    FYAxis->Reset_Range();
    Set_Modified();
}

void TKGraph_Contour::Set_PolarType(TGraphPolarTypes Value)
{
    // The polar type is not a setting of its own but a y range. Get_PolarType recognises it from
    // the range, so any other change of the y range can change the polar type too.
    FYAxis->Set_Range(Get_PolarTypeRange(Value));
    Set_Modified();
}

TGraphPolarTypes TKGraph_Contour::Get_PolarType() const
{
    return Get_PolarTypeOfRange(FYAxis->Get_Range());
}

// ---------------------------------------------------------------------------
// z settings

TBodeTypes TKGraph_Contour::View() const
{
    // The z accessors index their arrays with this value. An ordinal outside the enumeration leads
    // to the btReal slot rather than past the end of an array.
    return Enum_FromOrdinal<TBodeTypes>(FBodeType, btReal);
}

void TKGraph_Contour::Set_zBodeType(TBodeTypes Value)
{
    // A value outside the enumeration keeps the present view. A valid one switches range, step,
    // axis type and render level together, since each of them is stored per view.
    FBodeType = Enum_FromOrdinal<TBodeTypes>(Value, FBodeType);
    Set_Modified();
}

TAxisTypes TKGraph_Contour::Get_zAxisType() const
{
    return FAxisTypes[View()];
}

void TKGraph_Contour::Set_zAxisType(TAxisTypes Value)
{
    FAxisTypes[View()] = Allowed_zAxisType(Value);
    Set_Modified();
}

TGraphStepRec TKGraph_Contour::Get_zStep() const
{
    return FSteps_zAxis[View()];
}

void TKGraph_Contour::Set_zStep(const TGraphStepRec &Value)
{
    FSteps_zAxis[View()] = Value;
    Set_Modified();
}

void TKGraph_Contour::Set_zLigShift(double Value)
{
    // One shift serves all views, unlike the step or the range.
    FLigShift_zAxis = Value;
    Set_Modified();
}

TContourRenderLevelRec TKGraph_Contour::Get_zContourRenderLevel() const
{
    return FContourRenderLevels[View()];
}

void TKGraph_Contour::Set_zContourRenderLevel(const TContourRenderLevelRec &Value)
{
    FContourRenderLevels[View()] = Value;
    Set_Modified();
}

void TKGraph_Contour::Reset_ContourRenderLevel()
{
    // All views are reset, not just the current one. Only the level type changes; the other fields
    // of each record keep their values.
    for (TContourRenderLevelRec &R : FContourRenderLevels)
        R.RenderLevelType = crl_All;
    Set_Modified();
}

void TKGraph_Contour::Set_zRange(const TMinMaxRec &Value)
{
    const TBodeTypes v = View();
    const TAxisTypes t = FAxisTypes[v];
    // An invalid range is dropped without notice: neither the range, its history nor the modified
    // flag changes.
    if (!MinMax_IsValid(Value, t))
        return;
    TMinMaxRec &R = FRanges_zAxis[v];
    TMinMaxRec &G = FLogGaps_zAxis[v];
    // A range on a logarithmic axis is split over two records. R holds the outer ends and G the
    // ends next to zero, so both signs can be kept side by side. In each case an unchanged range
    // returns before the push, so repeated calls do not fill the history with equal entries.
    switch (AxisType_LogSign(t)) {
    case 0:
        if (Value == R)
            return;
        Push_zRange();
        R = Value;
        break;
    // Positive side: with R = {-5, 10} a new range {0.1, 100} gives G.max = 0.1 and R.max = 100.
    // R.min stays at -5 for an axis type that uses it.
    case 1:
        if (Value.min == G.max && Value.max == R.max)
            return;
        Push_zRange();
        R.max = Value.max;
        G.max = Value.min;
        break;
    // Negative side, mirrored: {-100, -0.1} gives R.min = -100 and G.min = -0.1, while R.max and
    // G.max stay.
    default:
        if (Value.min == R.min && Value.max == G.min)
            return;
        Push_zRange();
        R.min = Value.min;
        G.min = Value.max;
        break;
    }
    Set_Modified();
}

TMinMaxRec TKGraph_Contour::Get_zRange() const
{
    const TBodeTypes v = View();
    // The reverse of the split in Set_zRange: the axis type decides which ends are taken from the
    // range and which from the gap.
    return Join_RangeLogGap(FAxisTypes[v], FRanges_zAxis[v], FLogGaps_zAxis[v]);
}

void TKGraph_Contour::Push_zRange()
{
    const TBodeTypes v = View();
    // Swapping from the far end moves each entry one slot on and brings the last one to the front:
    // a, b, ..., i, j becomes j, a, b, ..., i. The front is then overwritten with the current
    // range, so of the ten entries the oldest is lost. Ranges and gaps must move in step, since an
    // entry is only complete with both.
    for (int32_t e = 8; e >= 0; --e) {
        std::swap(FPrevRanges_zAxis[std::size_t(e)][v], FPrevRanges_zAxis[std::size_t(e) + 1][v]);
        std::swap(FPrevLogGaps_zAxis[std::size_t(e)][v],
                  FPrevLogGaps_zAxis[std::size_t(e) + 1][v]);
    }
    FPrevRanges_zAxis[0][v] = FRanges_zAxis[v];
    FPrevLogGaps_zAxis[0][v] = FLogGaps_zAxis[v];
}

void TKGraph_Contour::Pop_zRange()
{
    const TBodeTypes v = View();
    const TAxisTypes t = FAxisTypes[v];
    // The stored range is checked with the present axis type, which may differ from the one it was
    // saved under. If it does not fit, the current range stays.
    if (MinMax_IsValid(Join_RangeLogGap(t, FPrevRanges_zAxis[0][v], FPrevLogGaps_zAxis[0][v]), t)) {
        FRanges_zAxis[v] = FPrevRanges_zAxis[0][v];
        FLogGaps_zAxis[v] = FPrevLogGaps_zAxis[0][v];
    }
    // The front entry goes to the back: a, b, ..., j becomes b, ..., j, a. This happens even if
    // the entry was not usable, so an empty slot does not block the next reset. The range being
    // left is not saved.
    for (std::size_t e = 1; e < FPrevRanges_zAxis.size(); ++e) {
        std::swap(FPrevRanges_zAxis[e - 1][v], FPrevRanges_zAxis[e][v]);
        std::swap(FPrevLogGaps_zAxis[e - 1][v], FPrevLogGaps_zAxis[e][v]);
    }
}

void TKGraph_Contour::ResetRange_zAxis()
{
    Pop_zRange();
}

void TKGraph_Contour::Reset_PrevRange()
{
    FXAxis->Reset_PrevRange();
    FYAxis->Reset_PrevRange();
    for (std::size_t v = 0; v < FRanges_zAxis.size(); ++v) {
        const TMinMaxRec &R = FRanges_zAxis[v];
        // Written as a negation so that a range with a NaN end is skipped like an empty one. Such
        // a view keeps its history.
        if (!(R.min < R.max))
            continue;
        for (std::size_t e = 1; e < FPrevRanges_zAxis.size(); ++e)
            FPrevRanges_zAxis[e][v] = TMinMaxRec{};
        // The current range becomes the first entry of its own history, with empty ones behind it.
        FPrevRanges_zAxis[0][v] = R;
    }
    Set_Modified();
}

// ---------------------------------------------------------------------------
// Range records and view

TGraphRangeRec TKGraph_Contour::Get_yRangeEx()
{
    TGraphRangeRec RE;
    // Fills the fields common to all axes; the y axis then overwrites its own. Range, step and
    // axis type must be in place before Calc_RoundedRange, which works from this record alone.
    Fill_RangeEx(gar_yAxis, RE);
    RE.AxisType = RE.yAxisType = FYAxis->Get_AxisType();
    RE.LigShift = FYAxis->Get_LigShift();
    RE.Step = FYAxis->Get_Step();
    RE.IsoGrid = FYAxis->Get_IsoGrid();
    RE.DeciUnits = Get_DeciUnits(gar_yAxis, btReal);
    RE.IsEng = UnitType_Notation(RE.DeciUnits.U) == ut_Eng;
    RE.R = RE.yR = FYAxis->Get_Range();
    RE.GridError = FYAxis->GridError();
    Calc_RoundedRange(RE);
    return RE;
}

TGraphRangeRec TKGraph_Contour::Get_zRangeEx()
{
    TGraphRangeRec RE;
    Fill_RangeEx(gar_zAxis, RE);
    RE.GraphType = gt_Contour;
    RE.AxisType = Get_zAxisType();
    RE.yAxisType = FYAxis->Get_AxisType();
    RE.BodeType = View();
    RE.Step = Get_zStep();
    RE.R = Get_zRange();
    RE.yR = FYAxis->Get_Range();
    RE.LigShift = FLigShift_zAxis;
    Calc_RoundedRange(RE);
    RE.DeciUnits = Get_DeciUnits(gar_zAxis, View());
    RE.IsEng = UnitType_Notation(RE.DeciUnits.U) == ut_Eng;
    RE.GridError = FGrid->ContourError();
    // With the legend shown, its inner rectangle is the pixel area for z, and a grid error in
    // either the contours or the legend counts.
    if (HasLegends(false)) {
        RE.GR = FLevelLegend->RectInner();
        RE.GridError = RE.GridError || FLevelLegend->GridError();
    }
    return RE;
}

TGraphViewRec TKGraph_Contour::Get_GraphView()
{
    TGraphViewRec V = TKGraph_Marker::Get_GraphView();
    V.zHasValues = HasValues();
    // There is one z axis only. The fields of the right axis repeat the left one's values, while
    // this flag says that the right side has no data.
    V.zHasValuesR = false;
    V.zAxisType = Get_zAxisType();
    V.zRange = V.zRRange = Get_zRange();
    V.zBodeType = V.zRBodeType = View();
    V.zUnits = V.zRUnits = Get_Units(gar_zAxis, btReal);
    V.yAxisType = FYAxis->Get_AxisType();
    V.yRange = FYAxis->Get_Range();
    V.yUnits = Get_Units(gar_yAxis, btReal);
    if (V.HasLegend)
        V.LevelLegendRect = FLevelLegend->RectInner();
    V.DataProps = FCurveDataList->DataProps();
    return V;
}

// ---------------------------------------------------------------------------
// Copying

void TKGraph_Contour::AssignGraphProperties(const TKGraph_Base &Source)
{
    TKGraph_Marker::AssignGraphProperties(Source);
    const auto *C = dynamic_cast<const TKGraph_Contour *>(&Source);
    // A source of another kind gives only what the base can copy. A graph assigned to itself stops
    // here as well.
    if (C == nullptr || C == this)
        return;
    {
        // Grid and y axis are copied through a memory stream, written and read in the same order
        // within a block. The curves are not part of the properties and stay as they are.
        TCurveDataLock lock;
        std::unique_ptr<TKStreamer> S = TKStreamer::Create_Memory();
        S->WriteBegin(1);
        C->FGrid->StreamWriter(*S);
        C->FYAxis->StreamWriter(*S);
        S->WriteEnd();
        S->Reset();
        S->ReadBegin(1);
        FGrid->StreamReader(*S);
        FYAxis->StreamReader(*S);
        S->ReadEnd();
    }
    FBodeType = C->FBodeType;
    FAxisTypes = C->FAxisTypes;
    FLigShift_zAxis = C->FLigShift_zAxis;
    FSteps_zAxis = C->FSteps_zAxis;
    FRanges_zAxis = C->FRanges_zAxis;
    FLogGaps_zAxis = C->FLogGaps_zAxis;
    FRangeShifting = C->FRangeShifting;
    FPrevRanges_zAxis = C->FPrevRanges_zAxis;
    FPrevLogGaps_zAxis = C->FPrevLogGaps_zAxis;
    FContourRenderLevels = C->FContourRenderLevels;
    // The image belongs to the old ranges and colours and must be rendered again.
    FGrid->ResetValid();
}

// ---------------------------------------------------------------------------
// Stream

void TKGraph_Contour::StreamWriter(TKStreamer &S) const
{
    // The base writes its block first, and StreamReader reads in the same order. Fields within the
    // contour block are found by position, so a new one belongs at the end with a higher version.
    TKGraph_Marker::StreamWriter(S);
    const TDeciUnitsRec zUnits = Get_DeciUnits(gar_zAxis, btReal);
    const TContourTypes kind =
        FStyleLayout->FContours ? FStyleLayout->FContours->FContourType : con_ColorsOnly;
    S.WriteBegin(cContourGraphVersion);
    S.WriteType(FBodeType);
    S.WriteType(zUnits.U);
    S.WriteInt(0);
    StreamWriter_AxisRangeArr(FRanges_zAxis, S);
    StreamWriter_AxisPrevRangeMat(FPrevRanges_zAxis, S);
    StreamWriter_AxisStepArr(FSteps_zAxis, S);
    FYAxis->StreamWriter(S);
    FCurveDataList->StreamWriter(S);
    FGrid->StreamWriter(S);
    // The format has room for two grids, and the same one fills both places.
    FGrid->StreamWriter(S);
    // The contour type is stored as two flags, 1 or -1: con_ColorsOnly gives -1 and -1,
    // con_ColorsOutlines gives 1 and -1, con_OutlinesOnly gives 1 and 1. The reader turns them
    // back the same way for blocks up to version 9.
    S.WriteInt(kind == con_OutlinesOnly || kind == con_ColorsOutlines ? 1 : -1);
    S.WriteInt(kind == con_OutlinesOnly ? 1 : -1);
    S.WriteInt(zUnits.D);
    S.WriteDummyBytes(1);
    // The size is limited to the bytes really held: a Size of 100 over 40 stored bytes writes 40,
    // and both the count and the data that follow agree with it.
    const int32_t size = std::clamp<int32_t>(FUserParam.Size, 0, int32_t(FUserParam.Data.size()));
    S.WriteInt(size);
    S.WriteString(FUserParam.IDStr);
    if (size > 0)
        S.WriteBytes(FUserParam.Data.data(), size);
    S.WriteBoolean(FRangeShifting);
    StreamWriter_AxisTypeArr(FAxisTypes, S);
    StreamWriter_AxisRangeArr(FLogGaps_zAxis, S);
    StreamWriter_AxisPrevRangeMat(FPrevLogGaps_zAxis, S);
    S.WriteZahl(FLigShift_zAxis);
    S.WriteDummyBytes(1);
    StreamWriter_ContourRenderLevelArr(FContourRenderLevels, S);
    S.WriteEnd();
}

void TKGraph_Contour::StreamReader(TKStreamer &S, bool WithID)
{
    TKGraph_Marker::StreamReader(S, WithID);
    StreamReader_Block(S, WithID);
}

void TKGraph_Contour::StreamReader_Block(TKStreamer &S, bool WithID)
{
    // The position is taken before ReadBegin moves on, since the end of the block is worked out
    // from its start.
    const int64_t start = S.Stream() ? S.Stream()->pos() : 0;
    const int32_t version = S.ReadBegin(cContourGraphVersion);
    const int64_t end = Contour_BlockEnd(S, start);

    // The settings are read aside and take effect once the block is read.
    TBodeTypes view = FBodeType;
    Read_Ordinal(S, view, 0);
    TUnitTypes zUnit = Get_DeciUnits(gar_zAxis, btReal).U;
    // The unit counts as read only if its ordinal is a real one. Otherwise the present unit stands
    // in, its ordinal differs from u, and the legend format below keeps its own unit.
    const bool hasUnit = [&] {
        int32_t u = -1;
        S.ReadInt(u, 0, 0);
        const TUnitTypes read = Enum_FromOrdinal<TUnitTypes>(u, zUnit);
        const bool valid = int32_t(read) == u;
        zUnit = read;
        return valid;
    }();
    S.ReadDummyBytes(1, 0, 8);
    S.ReadDummyBytes(4, 0, 0);
    TAxisRangeArr ranges = FRanges_zAxis;
    StreamReader_AxisRangeArr(S, ranges);
    TAxisPrevRangeMat prevRanges = FPrevRanges_zAxis;
    StreamReader_AxisPrevRangeMat(S, prevRanges);
    TAxisStepArr steps = FSteps_zAxis;
    StreamReader_AxisStepArr(S, steps);
    FYAxis->StreamReader(S);
    FCurveDataList->Clear();
    FCurveDataList->StreamReader(S, WithID);
    if (version >= 2) {
        FGrid->StreamReader(S);
        // The second stored grid is not used, but it has to be read to bring the stream to the
        // fields behind it.
        TContourGrid scratch(nullptr);
        scratch.StreamReader(S);
    }
    // These values stand if a read leaves them alone: two flags of -1 lead to con_ColorsOnly
    // below.
    int32_t outlines = -1, outlinesOnly = -1, decimals = 3;
    S.ReadInt(outlines, 3, 0);
    S.ReadInt(outlinesOnly, 6, 0);
    S.ReadInt(decimals, 4, 0);
    // The older blocks' own decimals go into the style's legend format.
    if (version <= 9 && !Style_DecimalsFit(decimals))
        throw EBrokenStream();
    S.ReadDummyBytes(1, 4, 0);
    S.ReadDummyBytes(48, 5, 6);
    bool userRead = false;
    TCurveUserParamRec user;
    if (version >= 8) {
        int32_t size = 0;
        S.ReadInt(size, 8, 0);
        const auto bytesLeft = [&] { return S.Stream() ? end - S.Stream()->pos() : 0; };
        // The stored size is checked before memory is reserved for it, so a damaged count cannot
        // ask for more than the block still holds.
        if (size < 0 || int64_t(size) > bytesLeft())
            throw EBrokenStream();
        QString id;
        S.ReadString(id, 8, 0, 0);
        // Checked again because the ID string has used up part of the block. With size 50 and 60
        // bytes left the first check passes; after an ID of 20 bytes only 40 are left, and the
        // block is broken.
        if (int64_t(size) > bytesLeft())
            throw EBrokenStream();
        uint8_t *data = static_cast<uint8_t *>(Alloc_UserParamRec(id, size, user));
        if (size > 0)
            S.ReadBytes(data, size, 8, 0);
        userRead = true;
    }
    // This and the following locals start from the present settings, so a field that an older
    // block does not have keeps its current value.
    bool rangeShifting = FRangeShifting;
    S.ReadBoolean(rangeShifting, 11, 0);
    TAxisTypeArr types = FAxisTypes;
    TAxisRangeArr logGaps = FLogGaps_zAxis;
    TAxisPrevRangeMat prevLogGaps = FPrevLogGaps_zAxis;
    double ligShift = FLigShift_zAxis;
    if (version >= 12) {
        StreamReader_AxisTypeArr(S, types);
        StreamReader_AxisRangeArr(S, logGaps);
        StreamReader_AxisPrevRangeMat(S, prevLogGaps);
        S.ReadZahl(ligShift, 12, 0);
    }
    S.ReadDummyBytes(1, 13, 0);
    TContourRenderLevelArr renderLevels = FContourRenderLevels;
    if (version >= 14)
        StreamReader_ContourRenderLevelArr(S, renderLevels);
    S.ReadEnd();

    // Past ReadEnd the z settings are taken over. A block that breaks off earlier throws before
    // this point and leaves these fields unchanged.
    FBodeType = view;
    FRanges_zAxis = ranges;
    FPrevRanges_zAxis = prevRanges;
    FSteps_zAxis = steps;
    FRangeShifting = rangeShifting;
    for (TAxisTypes &t : types)
        t = Allowed_zAxisType(t);
    FAxisTypes = types;
    FLogGaps_zAxis = logGaps;
    FPrevLogGaps_zAxis = prevLogGaps;
    FLigShift_zAxis = ligShift;
    FContourRenderLevels = renderLevels;
    // Blocks before version 8 carry no user data, and those already held are then kept.
    if (userRead)
        FUserParam = std::move(user);

    // Up to version 9 the contour type and colours come from this block and are moved into the
    // style here. Without this AfterLoad would put the style's colours over the ones just read.
    if (version <= 9 && FStyleLayout->FContours) {
        TStyleContours &style = *FStyleLayout->FContours;
        if (outlines == 1 && outlinesOnly == 1)
            style.FContourType = con_OutlinesOnly;
        else if (outlines == 1 && outlinesOnly == -1)
            style.FContourType = con_ColorsOutlines;
        else
            style.FContourType = con_ColorsOnly;
        if (!style.FColorSelected)
            style.FColorSelected = std::make_unique<TContourColor>();
        style.FColorSelected->Assign(&FGrid->ContourColor());
    }
    // Up to version 11 the z unit and legend text also come from this block and go into the legend
    // format. The decimals follow only up to version 9, so versions 10 and 11 keep those the
    // format already has.
    if (version <= 11) {
        TGraphLegendFormatRec F = Get_LegendFormat(gar_zAxis, false);
        if (hasUnit)
            F.DeciUnits.U = zUnit;
        F.LegendStr = FCurveDataList->LegendStr();
        if (version <= 9)
            F.DeciUnits.D = decimals;
        Set_LegendFormat(gar_zAxis, F);
    }
}

// ---------------------------------------------------------------------------
// Layout and rendering

bool TKGraph_Contour::HasLegends(bool CheckOnItems) const
{
    if (!FShowContourLevelLegend)
        return false;
    // The layout asks with false, since room for the legend is needed before its levels are known.
    // With true there must also be levels to show.
    return !CheckOnItems || FLevelLegend->HasLevels();
}

QObject *TKGraph_Contour::GetLegendObject() const
{
    // The level legend is drawn by the graph itself: there is no legend
    // widget to hand out; LevelLegend() gives the colour bar.
    return nullptr;
}

bool TKGraph_Contour::GetLegendRect(TRect &aRect) const
{
    // The base decides whether there is a legend at all; its rectangle is then replaced by that of
    // the colour bar.
    const bool has = TKGraph_Marker::GetLegendRect(aRect);
    if (has)
        aRect = FLevelLegend->RectInner();
    return has;
}

void TKGraph_Contour::SizeLayout()
{
    // The base must run first, as it lays out the rectangles that the legend is sized from.
    TKGraph_Marker::SizeLayout();
    if (HasLegends(false))
        FLevelLegend->Set_Sizes(FGraphRects.LevelLeg, Get_PoolSize(),
                                Get_FontHeight(glg_Numbers));
}

void TKGraph_Contour::SizeAxis()
{
    TKGraph_Marker::SizeAxis();
    // The axis is calculated before the titles are added, because the y title takes the axis's
    // grid error into account.
    FYAxis->CalcAxis();
    Add_AxisTitles();
}

void TKGraph_Contour::Add_AxisTitles()
{
    const int32_t hL = Get_FontHeight(glg_Legends);
    int32_t S = 0, S2 = 0, S4 = 0, S23 = 0;
    Get_Spacers(S, S2, S4, S23);
    TAxisLegendTextRec Z;
    Z.GridError = HasLegends(false) && FLevelLegend->GridError();
    Z.Format = Get_LegendFormat(gar_zAxis, true);
    Z.Bracket = FStyleLayout->FGrid.UnitBracketType;
    Z.BodeType = View();
    Z.ShowBodeType = FStyleLayout->FGrid.ShowBodeType;
    Z.AllScalar = FCurveDataList->AreAllScalar();
    const QString zTitle = Get_zAxisLegendText(Z);
    const bool horiz = Get_LegendLayout() == gll_Horiz;
    TAxisLegendTextRec Y;
    Y.GridError = FYAxis->GridError();
    Y.UnitsFirst = horiz;
    Y.IsDate = FYAxis->Get_AxisType() == dat_Date;
    Y.Format = Get_LegendFormat(gar_yAxis, true);
    Y.Bracket = FStyleLayout->FGrid.UnitBracketType;
    const QString yTitle = Get_yAxisLegendText(Y);
    const TRect &G = FGraphRects.Graph, &AL = FGraphRects.AxisLeg;
    // The rectangle includes its last pixel, hence the 1: from 100 to 500 is a width of 401.
    const int32_t w = Int_Add(Int_Sub(G.Right, G.Left), 1);
    const int32_t h = Int_Add(Int_Sub(G.Bottom, G.Top), 1);
    const int32_t top = Int_Sub(AL.Top, hL);
    TDrawAxisLegendList &L = DrawAxisLegendList();
    // In this layout both titles share the row above the graph, y from the left and z from the
    // right. Each gets half the width less one font height: width 401 and font height 14 leave 186
    // pixels. In the other layouts z has the whole width and y runs along the height of the graph.
    if (horiz) {
        L.AddLegend(G.Right, top, Int_Sub(w / 2, hL), 2, false, zTitle, glt_zAxis, false);
        L.AddLegend(G.Left, top, Int_Sub(w / 2, hL), 0, false, yTitle, glt_yAxis, false);
    } else {
        L.AddLegend(G.Left, top, w, 6, false, zTitle, glt_zAxis, false);
        L.AddLegend(Int_Add(AL.Left, S2), GraphCenter().Y, h, 0, false, yTitle, glt_yAxis, true);
    }
}

void TKGraph_Contour::Fire_MarkerOutlineChange()
{
    if (OnContourMarkerOutlineChange)
        OnContourMarkerOutlineChange(this);
}

void TKGraph_Contour::SizeData()
{
    const bool hasValues = HasValues();
    const TGraphRangeRec zRE = Get_zRangeEx();
    const bool legend = HasLegends(false);
    std::vector<TGraphMarkerLine *> markers;
    if (legend) {
        FLevelLegend->Clear_DrawBuffers();
        markers = Level_Markers(*this);
        // Without values Render_Data returns before it reaches the legend, so the levels are
        // calculated here from the z range alone.
        if (!hasValues)
            FLevelLegend->CalcLevels(zRE);
    }
    // During a sizing pass a valid image of the right size is reused, and only the legend and the
    // marker outlines are calculated again. Outside such a pass the data or ranges may have
    // changed, so the image is always rendered anew.
    if (FSizing) {
        if (FGrid->Width() == GraphRectWidth() && FGrid->Height() == GraphRectHeight() &&
            FGrid->IsValid()) {
            if (legend) {
                FLevelLegend->CalcLevels(zRE);
                FGrid->MarkerOutLines_Calc(markers, true);
                Fire_MarkerOutlineChange();
            }
            return;
        }
    } else {
        FGrid->ResetValid();
    }
    // A failure while sampling becomes a message in the picture instead of leaving the layout pass
    // half done.
    try {
        Render_Data(zRE, markers, legend);
    } catch (const std::exception &e) {
        Render_Failed(QString::fromUtf8(e.what()));
    }
}

void TKGraph_Contour::Render_Data(const TGraphRangeRec &zRE,
                                  const std::vector<TGraphMarkerLine *> &aMarkers, bool aShowLegend)
{
    TRectWinGuard rectWin(*this);
    FGrid->ResetValid();
    FGrid->SetSize(GraphRectWidth(), GraphRectHeight());
    FGrid->DrawClear();
    // With no values the grid stays invalid, and Paint_Background fills the graph rectangle with
    // its plain colour instead. Outlines of earlier data are dropped and the listeners are told.
    if (!HasValues()) {
        FGrid->ResetValid();
        FGrid->DrawClear();
        FGrid->MarkerOutLines_Reset();
        Fire_MarkerOutlineChange();
        return;
    }
    TContourLevelsRec levels;
    Init_ContourLevelsRec(levels);
    const int32_t cols = Grid_Count(int64_t(FCurveDataList->Get_NumAbscPoints()) + 2);
    // Only curves within the visible y range count: 19 of them give 21 rows.
    const int32_t rows = Grid_Count(int64_t(FCurveDataList->Get_NumCurves(zRE.yR)) + 2);
    FGrid->MapToGrid(rows, cols, zRE.xR, zRE.yR, Get_xLigShift(), FYAxis->Get_LigShift(),
                     zRE.xAxisType, zRE.yAxisType, zRE.BodeType);
    // The steps depend on each other: mapping fills the grid, drawing returns the levels it used,
    // the legend is built from these, and the marker outlines come last.
    FGrid->DrawContourGraph(Get_zContourRenderLevel(), levels);
    if (aShowLegend) {
        FLevelLegend->Set_ContourLevels(levels);
        FLevelLegend->CalcLevels(zRE);
        FGrid->MarkerOutLines_Calc(aMarkers, false);
    }
    Fire_MarkerOutlineChange();
}

void TKGraph_Contour::Render_Failed(const QString &aMessage)
{
    // The partial picture is wiped before the message is drawn, and the outlines go too, since
    // they would belong to a rendering that was not finished.
    FGrid->ResetValid();
    FGrid->DrawClear();
    FGrid->MarkerOutLines_Reset();
    FGrid->Draw_ContourError(aMessage);
    Fire_MarkerOutlineChange();
}

void TKGraph_Contour::Paint_Background(QPainter &Canvas, TBitmap32 *Bmp32)
{
    const TBkGroundColorRec back = Get_BkGroundColor(gbk_BkGround);
    Canvas.save();
    Canvas.setPen(Qt::NoPen);
    if (back.PaintType != bp_Transparent) {
        Canvas.setBrush(Color_ToQColor(ColorToRGB(back.C)));
        FillRect_Incl(Canvas, FGraphRects.Env);
    }
    const TRect &G = FGraphRects.Graph;
    // The finished image is simply copied to the graph rectangle. The plain background is needed
    // only while there is none.
    if (FGrid->IsValid()) {
        Canvas.drawImage(QPoint(G.Left, G.Top), FGrid->Image());
    } else {
        const TBkGroundColorRec graph = Get_BkGroundColor(gbk_GraphRect);
        if (graph.PaintType != bp_Transparent) {
            Canvas.setBrush(Color_ToQColor(ColorToRGB(graph.C)));
            FillRect_Incl(Canvas, G);
        }
    }
    Canvas.restore();
    // Everything below, the marker outlines included, needs the legend, because the outlines
    // belong to markers placed on it.
    if (!HasLegends(false))
        return;
    Canvas.save();
    const TStyleGridStyleRec &grid = FStyleLayout->FGrid;
    Setup_CanvasFont(Canvas, glg_Numbers);
    FLevelLegend->Draw_LevelColors(Canvas, false);
    FLevelLegend->Draw_LevelLegends(Canvas, grid.GraphFrameType, grid.GraphLineWidth,
                                    Get_GridItemColor(ggi_FrameRect),
                                    Get_GridLineColor(ggl_ContourGrid0), false);
    Canvas.restore();
    Canvas.save();
    FGrid->DrawOutlineMarker(Canvas, Bmp32, G);
    Canvas.restore();
}

void TKGraph_Contour::ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp,
                                    TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl)
{
    TKGraph_Marker::ExternalPaint(aCanvas, aBmp, DoItems, Ctrl);
    // Icons and annotations come after the base so that they lie on top of the graph.
    Paint_UserIcons(aCanvas, true);
    Draw_AnnotsExternal(aCanvas);
}

void TKGraph_Contour::LayoutChanged()
{
    // The new colours are assigned before the base reacts, so anything it redraws already uses
    // them.
    if (const TStyleContours *style = FStyleLayout->FContours.get())
        if (style->FColorSelected)
            Assign_ContourColor(style->FColorSelected.get());
    TKGraph_Marker::LayoutChanged();
}

// ---------------------------------------------------------------------------
// Marker iso-lines and read-out

void TKGraph_Contour::Update_MarkerOutlines()
{
    const std::vector<TGraphMarkerLine *> markers = Level_Markers(*this);
    // With the legend hidden the outlines are removed instead. Both calls tell whether something
    // changed, so moving a marker without effect costs no redraw and no event.
    const bool changed = HasLegends(false) ? FGrid->MarkerOutLines_Calc(markers, true)
                                           : FGrid->MarkerOutLines_Reset();
    if (!changed)
        return;
    Update_GridBitmap();
    Fire_MarkerOutlineChange();
}

void TKGraph_Contour::MarkerOutLines_Get_CDs(const TContourMapZRec &aMapZParams,
                                             TCurveDataGraph &aCD1, TCurveDataGraph &aCD2)
{
    FGrid->MarkerOutLines_Get_CDs(*FCurveDataList, FYAxis->Get_Range(), aMapZParams, Get_xRange(),
                                  Get_xAxisType(), Get_xLigShift(), aCD1, aCD2);
}

bool TKGraph_Contour::Value_At(const T2Vector &aAbsc, double &z) const
{
    // Callers get 0 along with false when there is no valid data.
    z = 0;
    if (!FCurveDataList->ValidData(false))
        return false;
    z = FCurveDataList->Get_InterValue_BodeType(View(), aAbsc.x, aAbsc.y, false).x;
    return true;
}

bool TKGraph_Contour::Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase,
                                          T2Vector &aAbsc, Complex &aValue) const
{
    // Both results are cleared first, so they never hold old values on failure. When a marker is
    // selected but there is no valid data, aAbsc may already hold its position although false is
    // returned. The view is the caller's choice here, not the one shown.
    aAbsc = {};
    aValue = {};
    if (!Get_SelMarker_Absc(aAbsc) || !FCurveDataList->ValidData(false))
        return false;
    aValue = FCurveDataList->Get_InterValue_BodeType(aBodeType, aAbsc.x, aAbsc.y, aKeepContPhase);
    return true;
}

// The difference and the ratio are always of the second marker to the first.
QString TKGraph_Contour::ReadOut_Level(TGraphMarkerLine *M1, TGraphMarkerLine *M2,
                                       bool aPair) const
{
    TDeciUnitsRec zUnits = Get_DeciUnits(gar_zAxis, btReal);
    // The unit depends on the view shown, so it is derived from the stored z unit rather than used
    // directly.
    zUnits.U = Get_BodeUnits(View(), zUnits.U);
    // A level marker carries its z level in x, so no curve has to be looked up. M2 is read only
    // for a pair and must not be null then.
    const double level1 = M1->Absc().x;
    const QString text = aPair ? Format_MarkerRelZ(View(), zUnits, level1, M2->Absc().x)
                               : Format_MarkerZ(zUnits, level1);
    return QStringLiteral("Level Marker:  %1").arg(text);
}

QString TKGraph_Contour::ReadOut_Cross(TGraphMarkerLine *M1, TGraphMarkerLine *M2,
                                       bool aPair) const
{
    const TDeciUnitsRec xUnits = Get_DeciUnits(gar_xAxis, btReal);
    const TDeciUnitsRec yUnits = Get_DeciUnits(gar_yAxis, btReal);
    TDeciUnitsRec zUnits = Get_DeciUnits(gar_zAxis, btReal);
    zUnits.U = Get_BodeUnits(View(), zUnits.U);
    const QString notValid = QStringLiteral("z= (not valid)");
    double z1 = 0;
    const bool valid1 = Value_At(M1->Absc(), z1);
    QString position, zText;
    if (aPair) {
        double z2 = 0;
        const bool valid2 = Value_At(M2->Absc(), z2);
        position = Format_MarkerDiffXY(M1->Absc(), M2->Absc(), xUnits, yUnits);
        // A difference needs both values. If one marker has none, the position is still shown and
        // only the z part says that it is not valid.
        zText = valid1 && valid2 ? Format_MarkerRelZ(View(), zUnits, z1, z2) : notValid;
    } else {
        position = Format_MarkerXY(M1->Absc(), xUnits, yUnits);
        zText = valid1 ? Format_MarkerZ(zUnits, z1) : notValid;
    }
    return QStringLiteral("M:  %1, %2").arg(position, zText);
}

void TKGraph_Contour::Set_MarkerLegend(TGraphMarkerLine *Marker1, TGraphMarkerLine *Marker2)
{
    Set_MarkerStr(QString());
    if (Marker1 != nullptr) {
        // Two markers are compared only if they are different and of the same type: a level and a
        // crosshair position have no common difference. Otherwise the first is shown alone.
        const bool pair = Marker2 != nullptr && Marker2 != Marker1 &&
                          Marker2->MarkerType() == Marker1->MarkerType();
        Set_MarkerStr(Marker1->MarkerType() == mt_LevelLegend
                          ? ReadOut_Level(Marker1, Marker2, pair)
                          : ReadOut_Cross(Marker1, Marker2, pair));
        Paint_MarkerLegend(nullptr);
    }
    // Done also without a marker, so that outlines of markers no longer there disappear.
    Update_MarkerOutlines();
}

// ---------------------------------------------------------------------------
// Marker-layer hooks

bool TKGraph_Contour::Get_zZoomRect(TPoint P, TRect &R)
{
    // Without a legend there is no area to zoom z in, and R is left as it was.
    if (!HasLegends(false))
        return false;
    return FLevelLegend->Get_ZoomRect(P, Get_Spacer(), R);
}

TRect TKGraph_Contour::Get_ClickRectMarkerPoolLevel(bool ForClick) const
{
    TRect R = TKGraph_Marker::Get_ClickRectMarkerPoolLevel(ForClick);
    if (HasLegends(false))
        R = FLevelLegend->Get_ClickRectMarkerPool(ForClick);
    return R;
}

bool TKGraph_Contour::LevelLegendGridLinesToRange(int32_t aTop, int32_t aBottom,
                                                  TMinMaxRec &aValRange,
                                                  TMinMaxIntRec &aFullPixRange,
                                                  TMinMaxIntRec &aPixRange)
{
    if (!HasLegends(false))
        return false;
    return FLevelLegend->GridLinesToRange(aTop, aBottom, aValRange, aFullPixRange, aPixRange);
}

void TKGraph_Contour::ProcWin_Replace()
{
    // This changes the curves themselves and not just what is shown, so the lock is held during
    // the crop.
    TCurveDataLock lock;
    Crop_CurveFamilyToProcWin(*FCurveDataList);
}

namespace {

// The tick a band end snaps to: for the bottom the first tick below it, for
// the top the last tick at or above it (when a tick lies below the top).
const TLevelLegendItem *Snap_Bottom(const TLevelLegendItems &aTicks, int32_t aBottom)
{
    // Relies on the ticks being in order of rising rows. With ticks at rows 10, 50 and 90 a bottom
    // at 60 gives the one at 90, and a bottom at 95 gives none.
    for (const auto &T : aTicks)
        if (T->Rast > aBottom)
            return T.get();
    return nullptr;
}

const TLevelLegendItem *Snap_Top(const TLevelLegendItems &aTicks, int32_t aTop)
{
    // With the same ticks a top at 30 stops at 50 and gives the one before it, at 10. A top at 5
    // has no tick above it, and one at 95 has none below, so both give null.
    for (std::size_t k = 0; k < aTicks.size(); ++k)
        if (aTicks[k]->Rast > aTop)
            return k > 0 ? aTicks[k - 1].get() : nullptr;
    return nullptr;
}

// A row that is not a sensible pixel row gives no zoom.
bool Band_Row(double v, int32_t &aRow)
{
    if (!std::isfinite(v))
        return false;
    const double r = std::nearbyint(v);
    // The limit is tested before the cast, because converting a double too large for the integer
    // type is undefined in C++. On false aRow is not written.
    if (r < -1.0e6 || r > 1.0e6)
        return false;
    aRow = int32_t(r);
    return true;
}

} // namespace

void TKGraph_Contour::Apply_ZoomRange_z(TMinMaxRec Range, bool /*CtrlDown*/)
{
    // For z the band arrives in pixel rows, not in values: min is the upper row and max the lower
    // one.
    int32_t top = 0, bottom = 0;
    if (!Band_Row(Range.min, top) || !Band_Row(Range.max, bottom))
        return;
    // Only full is used later, to tell whether a row lies beyond the bar. Range serves again as an
    // output here, its rows having been taken out above.
    TMinMaxIntRec full, pix;
    if (!LevelLegendGridLinesToRange(top, bottom, Range, full, pix))
        return;
    const TGraphRangeRec zRE = Get_zRangeEx();
    const TLevelLegendItems &ticks = FLevelLegend->LevelLegends();
    // Each end on its own: a tick's value where it snaps, else the value of
    // its row, rounded to leading digits beyond the bar.
    double lo = 0, hi = 0;
    // Rows grow downwards while levels grow upwards, so the bottom row gives the low end. With
    // ticks at rows 10, 50 and 90 for levels 30, 20 and 10, a band from row 30 to 60 snaps to 90
    // and 10 and zooms to levels 10 to 30.
    if (const TLevelLegendItem *T = Snap_Bottom(ticks, bottom)) {
        lo = T->Raster;
    } else {
        lo = FLevelLegend->PixelToValue(bottom, zRE);
        if (bottom > full.max)
            lo = FloorLeadDigits(lo);
    }
    if (const TLevelLegendItem *T = Snap_Top(ticks, top)) {
        hi = T->Raster;
    } else {
        hi = FLevelLegend->PixelToValue(top, zRE);
        if (top < full.min)
            hi = CeilLeadDigits(hi);
    }
    TMinMaxRec R{lo, hi};
    MinMax_Order(R);
    // If both ends came out equal there is no range to zoom to, and it is taken from the rows
    // directly.
    if (R.min == R.max)
        FLevelLegend->PixelToRange(zRE, top, bottom, R);
    // The setter still refuses an invalid range, and it saves the old one, so a z reset undoes the
    // zoom.
    Set_zRange(R);
}

void TKGraph_Contour::Apply_ZoomRange(const TMinMaxRec &Range, bool CtrlDown,
                                      TGraphAxisTypes AxisType)
{
    if (!MinMax_IsValid(Range, dat_lin))
        return;
    TGraphRangeTypes rangeType = grt_xAxisRange;
    switch (AxisType) {
    case gar_xAxis:
        Set_xRange(Range);
        // The empty set redraws without automatic ranging, which would override the range just
        // chosen.
        UpdateGraph(TGraphAxisSet{});
        rangeType = grt_xAxisRange;
        break;
    case gar_yAxis:
        Set_yRange(Range);
        UpdateGraph(TGraphAxisSet{});
        rangeType = grt_yAxisRange;
        break;
    case gar_zAxis:
        // The rows of a z zoom can only be read against the legend, so without one nothing is
        // zoomed and nobody is notified.
        if (!HasLegends(false)) {
            Set_Modified();
            return;
        }
        Apply_ZoomRange_z(Range, CtrlDown);
        UpdateGraph(TGraphAxisSet{});
        rangeType = grt_zAxisRange;
        break;
    default:
        Set_Modified();
        return;
    }
    // Listeners hear of the range after the redraw, when the graph already shows it. Holding Ctrl
    // limits the change to this graph and leaves its siblings alone.
    NotifyRangeSet(rangeType);
    if (!CtrlDown)
        NotifyRangeSetForSibling(rangeType);
    Set_Modified();
}

bool TKGraph_Contour::event(QEvent *e)
{
    // The message counts as handled even if the event is not of the expected class; its parameters
    // are then not read.
    if (int(e->type()) == cMsg_ResetAxisRange) {
        if (const auto *m = dynamic_cast<const TMVMessageEvent *>(e))
            Handle_ResetAxisRange(m->WParam(), m->LParam());
        return true;
    }
    return TKGraph_Marker::event(e);
}

void TKGraph_Contour::Handle_ResetAxisRange(int32_t aAxis, int32_t aLParam)
{
    TGraphRangeTypes rangeType = grt_xAxisRange;
    // The codes 0, 1 and 4 stand for x, y and z. Any other code resets nothing and sends no
    // notification.
    switch (aAxis) {
    case 0:
        ResetRange_xAxis();
        rangeType = grt_xAxisRange;
        break;
    case 1:
        ResetRange_yAxis();
        rangeType = grt_yAxisRange;
        break;
    case 4:
        ResetRange_zAxis();
        rangeType = grt_zAxisRange;
        break;
    default:
        Set_Modified();
        return;
    }
    UpdateGraph(TGraphAxisSet{});
    NotifyRangeSet(rangeType);
    // Only the low byte counts: 0 lets the siblings follow, while 1 keeps the reset to this graph.
    if ((aLParam & 0xFF) == 0)
        NotifyRangeSetForSibling(rangeType);
    Set_Modified();
}

// ---------------------------------------------------------------------------
// Automatic ranges

void TKGraph_Contour::AutoRange_xAxis(TMaximizingTypes MaxType)
{
    TMinMaxRec R;
    // If the curves cannot name a range, R is set back to empty, so the axis does not get the
    // remains of a failed query.
    if (FCurveDataList->ValidData(false) &&
        !FCurveDataList->Get_xRange_Show(FXAxis->Get_AxisType(), R))
        R = {};
    FXAxis->Set_AutoRange(MaxType, R);
    Set_Modified();
}

void TKGraph_Contour::AutoRange_yAxis(TMaximizingTypes MaxType)
{
    TMinMaxRec R;
    if (FCurveDataList->ValidData(false) &&
        !FCurveDataList->Get_yRange_Show(FYAxis->Get_AxisType(), R))
        R = {};
    FYAxis->Set_AutoRange(MaxType, R);
    Set_Modified();
}

void TKGraph_Contour::AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec &zREAxis)
{
    if (!FCurveDataList->ValidData(false))
        return;
    TMinMaxRec X, Y;
    if (!FCurveDataList->Get_xRange_Show(zREAxis.xAxisType, X) ||
        !FCurveDataList->Get_yRange_Show(FYAxis->Get_AxisType(), Y))
        return;
    // The data range is cut to the visible x range, so that extrema outside the picture do not
    // stretch the scale. Data from 20 to 20000 on an axis from 100 to 1000 are searched from 100
    // to 1000 only.
    MinMax_ClampValue(zREAxis.xR, X.min);
    MinMax_ClampValue(zREAxis.xR, X.max);
    // Periodic data repeat beyond their stored y range, so the whole visible range is searched.
    if (FCurveDataList->IsPeriodic()) {
        Y = zREAxis.yR;
    } else {
        MinMax_ClampValue(zREAxis.yR, Y.min);
        MinMax_ClampValue(zREAxis.yR, Y.max);
    }
    const double linStep = zREAxis.Step.Lin;
    double ratio = zREAxis.Step.Ratio;
    TGraphStepLogTypes logStep = Get_StepLogOct(zREAxis.AxisType, zREAxis.Step);
    // A fixed level or number of decades of 0 means that none is set, and the plain full range is
    // used instead.
    if ((MaxType == max_Full_FixedLevel && zREAxis.FixeddB == 0) ||
        (MaxType == max_Full_FixedDecades && zREAxis.FixedDecades == 0))
        MaxType = max_Full;
    TGraphRangeRec RE = zREAxis;
    RE.BodeType = BodeType_Component(View(), 1);
    TMinMaxRec Z;
    if (!FCurveDataList->Get_Extrema(RE.BodeType, X, Y, false, Z))
        return;
    // Constant data have equal extrema, which cannot span an axis, so they are widened first.
    if (!MinMax_IsValid(Z, dat_lin))
        Widen_DegenerateRange(Z);
    TMinMaxRec V;
    if (MinMax_MakeLogValid(RE.AxisType, Z)) {
        RE.R = Z;
        if (AxisType_HasLinStep(RE.AxisType)) {
            double step = linStep;
            if (MaxType == max_Full_SymRange || MaxType == max_Full_ZeroBased ||
                MaxType == max_Full_FixedLevel)
                Calc_RoundedRange_LinFull(MaxType, RE, V, step);
            else
                Calc_RoundedRange_Lin(RE, V, step);
        } else {
            TGraphStepRec step;
            Calc_RoundedRange_Log(RE, MaxType, V, step);
            ratio = step.Ratio;
            logStep = Get_StepLogOct(RE.AxisType, step);
            if (MaxType == max_Full_FixedDecades)
                Apply_FixedDecades(RE.AxisType, V, RE.FixedDecades);
        }
        if (MinMax_IsValid(zREAxis.R, zREAxis.AxisType))
            Adjust_AutoRange(MaxType, RE.AxisType, zREAxis.R, V);
    } else {
        // The values do not fit the axis type. A valid present range is then kept.
        V = MinMax_IsValid(zREAxis.R, zREAxis.AxisType) ? zREAxis.R : TMinMaxRec{};
    }
    // Set through the normal setter, so the previous range goes into the history and a z reset
    // brings it back.
    Set_zRange(V);
    Set_StepByAxisType(RE.AxisType, logStep, RE.Step, ratio, linStep);
    Set_zStep(RE.Step);
}

void TKGraph_Contour::AutoRange_zAxis(TMaximizingTypes MaxType)
{
    TGraphRangeRec zRE = Get_zRangeEx();
    // The extrema are searched within the processing window's x range rather than the full axis.
    zRE.xR = Get_ProcWinRange_xAxis();
    AutoRange_Values(MaxType, zRE);
    Set_Modified();
}

void TKGraph_Contour::AutoRange(TGraphAxisSet AutoRangeSet)
{
    TKGraph_Marker::AutoRange(AutoRangeSet);
    // An axis that was not asked for is still ranged if its current range is unusable.
    if (AutoRangeSet.contains(gar_yAxis) || !IsValid_GraphRange(Get_yRangeEx()))
        AutoRange_yAxis(max_Full);
    // Read only after y has been ranged, because the record carries the y range that limits the
    // search for z extrema.
    TGraphRangeRec zRE = Get_zRangeEx();
    zRE.xR = Get_ProcWinRange_xAxis();
    if (AutoRangeSet.contains(gar_zAxis) || !IsValid_GraphRange(zRE))
        AutoRange_Values(Get_FullMaximizing(zRE.AxisType, zRE.BodeType), zRE);
}

void TKGraph_Contour::UpdateGraph(TGraphAxisSet AutoRangeSet)
{
    // Only the requested axes are ranged. z comes last, since its extrema depend on the x and y
    // ranges just set. With an empty set this is a plain layout and redraw.
    if (AutoRangeSet.contains(gar_xAxis))
        AutoRange_xAxis(max_Full);
    if (AutoRangeSet.contains(gar_yAxis))
        AutoRange_yAxis(max_Full);
    if (AutoRangeSet.contains(gar_zAxis)) {
        TGraphRangeRec zRE = Get_zRangeEx();
        zRE.xR = Get_ProcWinRange_xAxis();
        AutoRange_Values(Get_FullMaximizing(zRE.AxisType, zRE.BodeType), zRE);
    }
    SizeAllAndUpdate();
    TKGraph_Marker::UpdateGraph(AutoRangeSet);
}

// ---------------------------------------------------------------------------
// Commands

void TKGraph_Contour::Execute_Range(TGraphAxisTypes GraphAxisType)
{
    if (!NoDialogs() && DialogHooks().Range) {
        // The graph draws without emphasis while the dialog is open.
        struct TNonBold
        {
            // The destructor takes the flag back also when the dialog throws, so the graph does
            // not stay in the plain style.
            TKGraph_Contour &G;
            ~TNonBold() { G.Set_DrawNonBold(false); }
        } nonBold{*this};
        Set_DrawNonBold(true);
        DialogHooks().Range(*this, GraphAxisType);
    }
    update();
    Set_Modified();
}

void TKGraph_Contour::Execute_Layout(TGraphAxisTypes GraphAxisType)
{
    if (DialogHooks().Layout)
        DialogHooks().Layout(*this, GraphAxisType);
    update();
    Set_Modified();
}

void TKGraph_Contour::Execute_GraphProperty(int32_t aX, int32_t aY)
{
    // Unlike the commands around it, this one neither repaints nor marks the graph modified, so
    // that is left to the hook.
    if (DialogHooks().GraphProperty)
        DialogHooks().GraphProperty(*this, aX, aY);
}

void TKGraph_Contour::Execute_EditLegends(TGraphLegendItemTypes aLegendType)
{
    // When dialogs are switched off the command ends here, with no repaint and no modified mark.
    if (NoDialogs())
        return;
    if (DialogHooks().EditLegends)
        DialogHooks().EditLegends(*this, aLegendType);
    update();
    Set_Modified();
}

void TKGraph_Contour::Execute_CurvesScaling()
{
    if (DialogHooks().Scaling)
        DialogHooks().Scaling(*this);
    update();
    Set_Modified();
}
