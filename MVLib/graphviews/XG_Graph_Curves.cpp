/*
 * Shows a graph whose curves form two families, one for the left and one for the right value axis,
 * on top of what TKGraph_Marker does. UpdateGraph is the usual end of a change: it sets the
 * asked-for ranges, x first, then sizes, repaints and refreshes the legends. Sizing fills the grid
 * and number lists in SizeAxis and maps the curves to pixels in SizeData; Paint_Data just paints
 * that mapped list. The list points at curves the families own, so it must drop them before they
 * go. Both families share FNumbering. Selections live in the legend controls, while dialogs and
 * clipboard are reached through installed hooks.
 */
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Marker_Utils.h"
#include "MVLib/graph/XG_RangeForm_Utils.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_DragObjs.h"
#include "platform/P_Bitmap32.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The local static is built on first use, so hooks can be set or read during start-up whatever the
// order in which globals are initialised. Entries may be unset, so the callers here test each one
// before they use it.
TCurveClipboardHooks &Hooks()
{
    static TCurveClipboardHooks hooks;
    return hooks;
}

// Works like Hooks(), for the dialogs. Where an entry is unset the command skips its dialog, so
// the graph can run without dialogs installed.
TCurveGraphDialogHooks &CurveDialogHooks()
{
    static TCurveGraphDialogHooks hooks;
    return hooks;
}

// Clears the graph's draw-non-bold state in every case, with a repaint.
class TNonBoldScope
{
public:
    // The flag is switched off at the end, not put back to its former value. Two nested scopes on
    // one graph would therefore lose the state when the inner one ends.
    explicit TNonBoldScope(TKGraph_Base &aGraph) : FGraph(aGraph) { FGraph.Set_DrawNonBold(true); }
    ~TNonBoldScope() { FGraph.Set_DrawNonBold(false); }
    TNonBoldScope(const TNonBoldScope &) = delete;
    TNonBoldScope &operator=(const TNonBoldScope &) = delete;

private:
    TKGraph_Base &FGraph;
};

// Re-enables the graph in every case.
class TEnableScope
{
public:
    // A disabled widget gets no mouse or keyboard input, so nothing the user does can meet
    // half-cleared data. The end of the scope enables the widget even if it was disabled on entry.
    explicit TEnableScope(QWidget &aWidget) : FWidget(aWidget) { FWidget.setEnabled(false); }
    ~TEnableScope() { FWidget.setEnabled(true); }
    TEnableScope(const TEnableScope &) = delete;
    TEnableScope &operator=(const TEnableScope &) = delete;

private:
    QWidget &FWidget;
};

// Shows the hourglass until the enclosing block is left by whatever path. Execute_CurvesCopyCut
// has several early returns and would otherwise have to reset the cursor at each.
class TCursorScope
{
public:
    TCursorScope() { Cursor_HourGlass(); }
    ~TCursorScope() { Cursor_Default(); }
    TCursorScope(const TCursorScope &) = delete;
    TCursorScope &operator=(const TCursorScope &) = delete;
};

// Drops null and repeated pointers and keeps the order of first appearance. The search is linear,
// which suits selections rather than very long lists.
void Append_Unique(std::vector<TCurveDataGraph *> &aList, TCurveDataGraph *CD)
{
    if (CD != nullptr && std::find(aList.begin(), aList.end(), CD) == aList.end())
        aList.push_back(CD);
}

} // namespace

// Replaces the whole set at once: an entry that is empty in aHooks also switches off the function
// that was installed before.
void Set_CurveClipboardHooks(const TCurveClipboardHooks &aHooks)
{
    Hooks() = aHooks;
}

// The reference points at the shared set itself, so a caller that keeps it also sees hooks that
// are installed later.
const TCurveClipboardHooks &CurveClipboardHooks()
{
    return Hooks();
}

// As with the clipboard hooks the whole set is replaced, so a caller that wants to change one
// dialog starts from a copy of CurveGraphDialogHooks().
void Set_CurveGraphDialogHooks(const TCurveGraphDialogHooks &aHooks)
{
    CurveDialogHooks() = aHooks;
}

const TCurveGraphDialogHooks &CurveGraphDialogHooks()
{
    return CurveDialogHooks();
}

// ---------------------------------------------------------------------------
// Life cycle

TKGraph_Curves::TKGraph_Curves(QWidget *AOwner) : TKGraph_Marker(AOwner)
{
    FDrawGridList_Main->Set_GridLineType(ggl_GraphGrid0);
    FDrawGridList_Sub1->Set_GridLineType(ggl_GraphGrid1);
    FDrawGridList_Sub2->Set_GridLineType(ggl_GraphGrid2);
    FDrawGridList_Phase->Set_GridLineType(ggl_GraphGridPhase);
    // The value axis is built on the x axis and then handed back to it, so the two refer to each
    // other. The destructor has to undo this link before the value axis is deleted.
    FZAxis = std::make_unique<TKAxisZLR>(FXAxis.get(), this);
    // One numbering serves both families, so colours, default names and sorting indices are
    // counted across the whole graph and not per side.
    FZAxis->Get_CurveDataList_Left()->Set_Numbering(&FNumbering);
    FZAxis->Get_CurveDataList_Right()->Set_Numbering(&FNumbering);
    FXAxis->Set_YAxis(FZAxis.get());
    FDrawCurveList = std::make_unique<TDrawCurveList>(this);
    // A call made in a constructor stays with this class's version, even for a derived graph. It
    // comes after FZAxis is created, because Initialize skips the value axis as long as there is
    // none.
    Initialize();
    setAcceptDrops(true);
    Install_CurveClipboardHooks();
}

TKGraph_Curves::~TKGraph_Curves()
{
    // From here on the graph takes no more user input, which could otherwise reach members that
    // are already gone.
    setEnabled(false);
    // The draw items point at curves; the curves tell the legend controls
    // while they are still attached; then the controls let go of the graph.
    FDrawCurveList.reset();
    // The x axis belongs to the base class and outlives this destructor's body, so it must not
    // keep a pointer to the value axis deleted next.
    FXAxis->Set_YAxis(nullptr);
    // Deleting the axis frees both families. Meanwhile FDrawCurveList and FZAxis already read as
    // null, which is why NotifyCurveDestroyed and HasValuesLeft test them first.
    FZAxis.reset();
    // The links are read into locals and the fields cleared before any control is told, so a
    // control that calls back from Set_Graph finds a graph without legends.
    TCurveLegendLink *box = LegendListbox();
    TCurveLegendLink *tree = LegendTreeview();
    FLegendListbox = nullptr;
    FLegendTreeview = nullptr;
    if (box != nullptr)
        box->Set_Graph(nullptr);
    // One control may serve as both list box and tree view; it is then told once.
    if (tree != nullptr && tree != box)
        tree->Set_Graph(nullptr);
}

// The new graph gets the graph type but no curves and no axis settings of this one.
// AssignGraphProperties is the call that brings the settings over.
TKGraph_Base *TKGraph_Curves::Create_SameKind(QWidget *aParent) const
{
    auto *G = new TKGraph_Curves(aParent);
    G->Set_GraphType(Get_GraphType());
    return G;
}

// Get_GraphType() is read after the base class has initialised itself, so the value axis is set up
// for the type that holds from now on.
void TKGraph_Curves::Initialize()
{
    TKGraph_Marker::Initialize();
    if (FZAxis)
        FZAxis->Initialize(Get_GraphType());
}

// ---------------------------------------------------------------------------
// Families and value-axis settings

TCurveDataListGraph *TKGraph_Curves::zLCurveDataList() const
{
    return FZAxis->Get_CurveDataList_Left();
}

TCurveDataListGraph *TKGraph_Curves::zRCurveDataList() const
{
    return FZAxis->Get_CurveDataList_Right();
}

// Code that knows of a single family works on the left one.
TCurveDataListBase *TKGraph_Curves::Get_CurveDataList() const
{
    return zLCurveDataList();
}

// FZAxis itself stands for the left axis and zRAxis() for the right one. The getters and setters
// below keep to this pairing, so a change to one side usually needs its twin on the other.
TBodeTypes TKGraph_Curves::zLBodeType() const { return FZAxis->Get_BodeType(); }
TBodeTypes TKGraph_Curves::zRBodeType() const { return zRAxis().Get_BodeType(); }
TAxisTypes TKGraph_Curves::zLAxisType() const { return FZAxis->Get_AxisType(); }
TAxisTypes TKGraph_Curves::zRAxisType() const { return zRAxis().Get_AxisType(); }
TMinMaxRec TKGraph_Curves::zLRange() const { return FZAxis->Get_Range(); }
TMinMaxRec TKGraph_Curves::zRRange() const { return zRAxis().Get_Range(); }
TGraphStepRec TKGraph_Curves::zLStep() const { return FZAxis->Get_Step(); }
TGraphStepRec TKGraph_Curves::zRStep() const { return zRAxis().Get_Step(); }
double TKGraph_Curves::zLLigShift() const { return FZAxis->Get_LigShift(); }
double TKGraph_Curves::zRLigShift() const { return zRAxis().Get_LigShift(); }
TIsoGridRec TKGraph_Curves::zLIsoGrid() const { return FZAxis->Get_IsoGrid(); }
TIsoGridRec TKGraph_Curves::zRIsoGrid() const { return zRAxis().Get_IsoGrid(); }

// The setters here store the value on the axis and mark the graph modified, but they do not call
// UpdateGraph. A caller that wants the new value laid out does so afterwards, as Apply_ZoomRange
// shows.
void TKGraph_Curves::Set_zLBodeType(TBodeTypes Value)
{
    FZAxis->Set_BodeType(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zRBodeType(TBodeTypes Value)
{
    zRAxis().Set_BodeType(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zLAxisType(TAxisTypes Value)
{
    FZAxis->Set_AxisType(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zRAxisType(TAxisTypes Value)
{
    zRAxis().Set_AxisType(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zLRange(const TMinMaxRec &Value)
{
    FZAxis->Set_Range(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zRRange(const TMinMaxRec &Value)
{
    zRAxis().Set_Range(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zLStep(const TGraphStepRec &Value)
{
    FZAxis->Set_Step(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zRStep(const TGraphStepRec &Value)
{
    zRAxis().Set_Step(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zLLigShift(double Value)
{
    FZAxis->Set_LigShift(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zRLigShift(double Value)
{
    zRAxis().Set_LigShift(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zLIsoGrid(const TIsoGridRec &Value)
{
    FZAxis->Set_IsoGrid(Value);
    Set_Modified();
}

void TKGraph_Curves::Set_zRIsoGrid(const TIsoGridRec &Value)
{
    zRAxis().Set_IsoGrid(Value);
    Set_Modified();
}

// The Bode type comes as an argument, so the caller can address a range for a type other than the
// one zLBodeType() returns at the moment.
void TKGraph_Curves::Set_Range_zLAxis_Bode(TBodeTypes BodeType, const TMinMaxRec &Value)
{
    FZAxis->Set_Range_Bode(BodeType, Value);
    Set_Modified();
}

void TKGraph_Curves::Set_Range_zRAxis_Bode(TBodeTypes BodeType, const TMinMaxRec &Value)
{
    zRAxis().Set_Range_Bode(BodeType, Value);
    Set_Modified();
}

TMinMaxRec TKGraph_Curves::Get_Range_zLAxis_Bode(TBodeTypes BodeType) const
{
    return FZAxis->Get_Range_Bode(BodeType);
}

TMinMaxRec TKGraph_Curves::Get_Range_zRAxis_Bode(TBodeTypes BodeType) const
{
    return zRAxis().Get_Range_Bode(BodeType);
}

void TKGraph_Curves::ResetRange_zLAxis()
{
    FZAxis->Reset_Range();
    Set_Modified();
}

void TKGraph_Curves::ResetRange_zRAxis()
{
    zRAxis().Reset_Range();
    Set_Modified();
}

// The draw list goes first because its items point at the curves about to be freed. It loses the
// right side's items as well; these return with the next SizeData.
void TKGraph_Curves::Clear_zLAxis()
{
    FDrawCurveList->Clear();
    zLCurveDataList()->Clear();
    Set_Modified();
}

void TKGraph_Curves::Clear_zRAxis()
{
    FDrawCurveList->Clear();
    zRCurveDataList()->Clear();
    Set_Modified();
}

// Takes the side's full range record but puts the given window in place of the x range. With an
// axis from 0 to 100 and a window from 20 to 40, the autorange is asked about 20 to 40.
TGraphRangeRec TKGraph_Curves::SideRangeForAutoRange(bool aLeft, const TMinMaxRec &axRange)
{
    TGraphRangeRec RE = aLeft ? Get_zLRangeEx() : Get_zRRangeEx();
    RE.xR = axRange;
    return RE;
}

// The window is read from the x axis at this moment. When both axes are to change, the x range has
// to be set first.
void TKGraph_Curves::AutoRange_zLAxis(TMaximizingTypes MaxType)
{
    const TGraphRangeRec RE = SideRangeForAutoRange(true, Get_ProcWinRange_xAxis());
    FZAxis->AutoRange_Values(MaxType, RE);
    Set_Modified();
}

void TKGraph_Curves::AutoRange_zRAxis(TMaximizingTypes MaxType)
{
    const TGraphRangeRec RE = SideRangeForAutoRange(false, Get_ProcWinRange_xAxis());
    zRAxis().AutoRange_Values(MaxType, RE);
    Set_Modified();
}

void TKGraph_Curves::Reset_PrevRange()
{
    FXAxis->Reset_PrevRange();
    FZAxis->Reset_PrevRange();
    zRAxis().Reset_PrevRange();
    Set_Modified();
}

// On a graph that is not polar the call has no effect and does not mark the graph modified. The
// polar type is kept by the x axis.
void TKGraph_Curves::Set_PolarType(TGraphPolarTypes Value)
{
    if (!IsPolar())
        return;
    FXAxis->Set_PolarType(Value);
    Set_Modified();
}

TGraphPolarTypes TKGraph_Curves::Get_PolarType() const
{
    return FXAxis->Get_PolarType();
}

void TKGraph_Curves::Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value)
{
    // Tested before the base class is called, so a failure leaves the flag unchanged on every
    // axis.
    if (!FZAxis)
        throw EMVSystem(2270);
    // The base class hears of every axis, and a value axis then also keeps the flag itself.
    // Get_RangeShifting reads the value axes here and leaves the others to the base class.
    TKGraph_Marker::Set_RangeShifting(GraphAxisType, Value);
    if (GraphAxisType == gar_zLAxis)
        FZAxis->Set_RangeShifting(Value);
    else if (GraphAxisType == gar_zRAxis)
        zRAxis().Set_RangeShifting(Value);
    Set_Modified();
}

bool TKGraph_Curves::Get_RangeShifting(TGraphAxisTypes GraphAxisType) const
{
    if (!FZAxis)
        throw EMVSystem(2270);
    if (GraphAxisType == gar_zLAxis)
        return FZAxis->RangeShifting();
    if (GraphAxisType == gar_zRAxis)
        return zRAxis().RangeShifting();
    return TKGraph_Marker::Get_RangeShifting(GraphAxisType);
}

// The base class decides whether the text is accepted. A refused text does not reach the family,
// so graph and curves keep matching titles.
bool TKGraph_Curves::Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const QString &Value)
{
    const bool accepted = TKGraph_Marker::Set_UserLegendStr(GraphAxisType, Value);
    if (accepted) {
        if (GraphAxisType == gar_zLAxis)
            zLCurveDataList()->Set_UserLegendStr(Value);
        else if (GraphAxisType == gar_zRAxis)
            zRCurveDataList()->Set_UserLegendStr(Value);
    }
    return accepted;
}

// Here the base class has no veto: a text for a value axis is passed on to its family in every
// case.
void TKGraph_Curves::Set_LegendStr(TGraphAxisTypes GraphAxisType, const QString &Value)
{
    TKGraph_Marker::Set_LegendStr(GraphAxisType, Value);
    if (GraphAxisType == gar_zLAxis)
        zLCurveDataList()->Set_LegendStr(Value);
    else if (GraphAxisType == gar_zRAxis)
        zRCurveDataList()->Set_LegendStr(Value);
}

// ---------------------------------------------------------------------------
// Range records and the graph view

TGraphRangeRec TKGraph_Curves::Get_zRangeEx()
{
    return Get_zLRangeEx();
}

// Starts from the base class's record and overwrites what the value axis knows better. The right
// side's method does the same and must fill the same fields.
TGraphRangeRec TKGraph_Curves::Get_zLRangeEx()
{
    if (!FZAxis)
        throw EMVSystem(2346);
    TGraphRangeRec RE = TKGraph_Marker::Get_zLRangeEx();
    RE.AxisType = zLAxisType();
    RE.LigShift = zLLigShift();
    RE.Step = zLStep();
    // The Bode type has to be in place before the units are looked up with it, and IsEng is then
    // derived from the unit just found.
    RE.BodeType = zLBodeType();
    RE.DeciUnits = Get_DeciUnits(gar_zLAxis, RE.BodeType);
    RE.IsEng = UnitType_Notation(RE.DeciUnits.U) == ut_Eng;
    RE.IsoGrid = zLIsoGrid();
    RE.R = zLRange();
    RE.GridError = FZAxis->GridError();
    // Comes last, because it is given the finished record with range, step and units in it.
    Calc_RoundedRange(RE);
    return RE;
}

TGraphRangeRec TKGraph_Curves::Get_zRRangeEx()
{
    // The left side's check holds for the right side as well.
    if (!FZAxis)
        throw EMVSystem(2346);
    TGraphRangeRec RE = TKGraph_Marker::Get_zRRangeEx();
    RE.AxisType = zRAxisType();
    RE.LigShift = zRLigShift();
    RE.Step = zRStep();
    RE.BodeType = zRBodeType();
    RE.DeciUnits = Get_DeciUnits(gar_zRAxis, RE.BodeType);
    RE.IsEng = UnitType_Notation(RE.DeciUnits.U) == ut_Eng;
    RE.IsoGrid = zRIsoGrid();
    RE.R = zRRange();
    RE.GridError = zRAxis().GridError();
    Calc_RoundedRange(RE);
    return RE;
}

TGraphViewRec TKGraph_Curves::Get_GraphView()
{
    TGraphViewRec V = TKGraph_Marker::Get_GraphView();
    // The argument false means that hidden curves count too, so a side whose curves are all hidden
    // still reports values.
    V.zHasValues = FZAxis->HasValuesL(false);
    V.zHasValuesR = FZAxis->HasValuesR(false);
    V.zAxisType = zLAxisType();
    V.zRAxisType = zRAxisType();
    V.zRange = zLRange();
    V.zRRange = zRRange();
    V.zLigShift = zLLigShift();
    V.zRLigShift = zRLigShift();
    V.zUnits = Get_Units(gar_zLAxis, btReal);
    V.zRUnits = Get_Units(gar_zRAxis, btReal);
    V.zBodeType = zLBodeType();
    V.zRBodeType = zRBodeType();
    if (Get_GraphType() == gt_Polar)
        V.Pol = Get_PolarData();
    // The data properties describe the left family alone, the same one Get_CurveDataList returns.
    V.DataProps = zLCurveDataList()->DataProps();
    return V;
}

// Null, or a curve of another class, fails the cast and ends in std::bad_cast. A graph curve that
// sits on neither side reads as btReal.
TBodeTypes TKGraph_Curves::CurveToBodeType(const TCurveDataBase *CD) const
{
    const auto *G = dynamic_cast<const TCurveDataGraph *>(CD);
    if (G == nullptr)
        throw std::bad_cast();
    switch (G->OrdiLocation()) {
    case olt_Left:
        return zLBodeType();
    case olt_Right:
        return zRBodeType();
    default:
        return btReal;
    }
}

// ---------------------------------------------------------------------------
// Legend controls

TCurveLegendLink *TKGraph_Curves::Link_OrNull(TCurveLegendLink *aLink,
                                              const QPointer<QWidget> &aWidget,
                                              bool aHadWidget) const
{
    // A control whose widget is gone is no longer asked.
    if (aLink == nullptr || (aHadWidget && aWidget.isNull()))
        return nullptr;
    // A link that had no widget when it was set is returned as it stands, since no QPointer can
    // tell that it has gone. Such a link must be unset before it is destroyed.
    return aLink;
}

// Use this getter rather than the field. A QPointer turns null when its widget is destroyed,
// whereas FLegendListbox keeps the old address.
TCurveLegendLink *TKGraph_Curves::LegendListbox() const
{
    return Link_OrNull(FLegendListbox, FLegendListboxWidget, FListboxHadWidget);
}

TCurveLegendLink *TKGraph_Curves::LegendTreeview() const
{
    return Link_OrNull(FLegendTreeview, FLegendTreeviewWidget, FTreeviewHadWidget);
}

void TKGraph_Curves::Set_LegendListbox(TCurveLegendLink *Value)
{
    // Asked through the getter, so a former control whose widget is already gone is not called any
    // more.
    TCurveLegendLink *old = LegendListbox();
    // Equal addresses alone are not enough: a new control may lie where a destroyed one was. It
    // must still be attached, and then old is null and differs from Value.
    if (Value == FLegendListbox && old == Value)
        return;
    // All fields are set before either control is told, so a callback from Set_Graph already sees
    // the new state.
    FLegendListbox = Value;
    FLegendListboxWidget = Value ? Value->LegendControl() : nullptr;
    FListboxHadWidget = !FLegendListboxWidget.isNull();
    // A control that still serves as the tree view keeps its graph.
    if (old != nullptr && old != Value && old != LegendTreeview())
        old->Set_Graph(nullptr);
    if (Value != nullptr)
        Value->Set_Graph(this);
}

// Mirrors Set_LegendListbox with the roles exchanged; the order of steps matters here for the same
// reasons.
void TKGraph_Curves::Set_LegendTreeview(TCurveLegendLink *Value)
{
    TCurveLegendLink *old = LegendTreeview();
    if (Value == FLegendTreeview && old == Value)
        return;
    FLegendTreeview = Value;
    FLegendTreeviewWidget = Value ? Value->LegendControl() : nullptr;
    FTreeviewHadWidget = !FLegendTreeviewWidget.isNull();
    if (old != nullptr && old != Value && old != LegendListbox())
        old->Set_Graph(nullptr);
    if (Value != nullptr)
        Value->Set_Graph(this);
}

// When a list box is attached it alone answers, and the tree view is asked just when there is no
// box.
bool TKGraph_Curves::HasLegends(bool CheckOnItems) const
{
    if (TCurveLegendLink *box = LegendListbox())
        return box->HasLegends(CheckOnItems);
    if (TCurveLegendLink *tree = LegendTreeview())
        return tree->HasLegends(CheckOnItems);
    return false;
}

int32_t TKGraph_Curves::NumLegends(bool IgnoreHidden) const
{
    if (!HasLegends(false))
        return 0;
    if (TCurveLegendLink *tree = LegendTreeview())
        return tree->NumLegends(IgnoreHidden);
    // HasLegends was true and there is no tree view, so the list box must exist and needs no null
    // test.
    return LegendListbox()->NumLegends(IgnoreHidden);
}

QObject *TKGraph_Curves::GetLegendObject() const
{
    if (TCurveLegendLink *tree = LegendTreeview())
        return tree->LegendControl();
    if (TCurveLegendLink *box = LegendListbox())
        return box->LegendControl();
    return nullptr;
}

QPainter *TKGraph_Curves::GetLegendCanvas() const
{
    auto *w = qobject_cast<QWidget *>(GetLegendObject());
    // Also covers a legend object that is no widget, as the cast then gives null.
    if (w == nullptr)
        return nullptr;
    // A widget is painted only in its paint event: the legends are measured
    // on an image with the control's font.
    if (!FLegendCanvasImage)
        FLegendCanvasImage = std::make_unique<QImage>(1, 1, QImage::Format_ARGB32_Premultiplied);
    // The painter stays open on the image between calls, so the image must not be replaced or
    // freed before the painter. Font and brush are refreshed each time because the control's look
    // may have changed.
    if (!FLegendCanvas)
        FLegendCanvas = std::make_unique<QPainter>(FLegendCanvasImage.get());
    FLegendCanvas->setFont(w->font());
    // The brush carries the control's background colour. ExternalPaint takes it over, and
    // DrawLegend reads its canvas brush to find a contrasting text colour for a selected legend.
    FLegendCanvas->setBrush(QBrush(w->palette().color(w->backgroundRole())));
    return FLegendCanvas.get();
}

bool TKGraph_Curves::GetLegendRect(TRect &aRect) const
{
    if (!TKGraph_Marker::GetLegendRect(aRect))
        return false;
    if (auto *w = qobject_cast<QWidget *>(GetLegendObject())) {
        const QRect r = w->rect();
        // QRect's right() and bottom() name the last pixel inside, while TRect ends one beyond it.
        // A control 100 pixels wide has right() 99 and gives an edge of 100.
        aRect = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    }
    return true;
}

void TKGraph_Curves::MoveFormToSelLegend(QWidget *aForm)
{
    if (TCurveLegendLink *box = LegendListbox())
        box->MoveFormToSelLegend(aForm);
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->MoveFormToSelLegend(aForm);
}

void TKGraph_Curves::UpdateLegends()
{
    if (TCurveLegendLink *box = LegendListbox())
        box->UpdateLegends();
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->UpdateLegends();
}

// With both controls attached the tree view answers first, as in NumSelectedCurves and
// Get_CurveSelected, so these queries speak of the same control.
TCurveDataGraph *TKGraph_Curves::GetSelectedCurve() const
{
    if (TCurveLegendLink *tree = LegendTreeview())
        return tree->GetSelCurve();
    if (TCurveLegendLink *box = LegendListbox())
        return box->GetSelCurve();
    return nullptr;
}

// The result -1 means that no legend control is attached, and 0 that one is there with nothing
// selected. HasSelectedCurves relies on this difference.
int32_t TKGraph_Curves::NumSelectedCurves() const
{
    if (TCurveLegendLink *tree = LegendTreeview())
        return tree->NumSelectedCurves();
    if (TCurveLegendLink *box = LegendListbox())
        return box->NumSelectedCurves();
    return -1;
}

bool TKGraph_Curves::HasSelectedCurves(bool SingleCountsAsSelected) const
{
    const int32_t n = NumSelectedCurves();
    // A lone curve may stand in for a selection: a count of 0 with one legend gives true if the
    // caller allows it. Without a control the count is -1 and the result stays false.
    return n > 0 || (SingleCountsAsSelected && n >= 0 && NumLegends(false) == 1);
}

bool TKGraph_Curves::Get_CurveSelected(const TCurveDataGraph *CD) const
{
    if (!HasLegends(false))
        return false;
    if (TCurveLegendLink *tree = LegendTreeview())
        return tree->Get_CurveSelected(CD);
    return LegendListbox()->Get_CurveSelected(CD);
}

void TKGraph_Curves::Set_CurveSelected(TCurveDataGraph *CD, bool Value)
{
    if (!HasLegends(false))
        return;
    if (TCurveLegendLink *box = LegendListbox())
        box->Set_CurveSelected(CD, Value);
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->Set_CurveSelected(CD, Value);
}

TCurveDataGraph *TKGraph_Curves::Get_Curve(int32_t aIndex) const
{
    if (TCurveLegendLink *tree = LegendTreeview())
        return tree->Get_Curve(aIndex);
    if (TCurveLegendLink *box = LegendListbox())
        return box->Get_Curve(aIndex);
    return nullptr;
}

// Adds to aList without clearing it, so a curve that the caller already put there is not added
// again. The list box's selection comes before the tree view's.
void TKGraph_Curves::GetSelCurves(std::vector<TCurveDataGraph *> &aList) const
{
    // A curve selected in both controls comes once.
    std::vector<TCurveDataGraph *> sel;
    if (TCurveLegendLink *box = LegendListbox())
        box->GetSelCurves(sel);
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->GetSelCurves(sel);
    for (TCurveDataGraph *CD : sel)
        Append_Unique(aList, CD);
}

void TKGraph_Curves::SetFocusCurve(TCurveDataGraph *aCD)
{
    if (TCurveLegendLink *box = LegendListbox())
        box->SetFocusCurve(aCD);
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->SetFocusCurve(aCD);
}

void TKGraph_Curves::GraphLegendListSelChanged()
{
    // The selection affects the drawing order but not the pixel positions, so the mapped items are
    // re-sorted and no SizeData is needed.
    FDrawCurveList->SortOnLastSelected();
    // Drawing happens in the paint event.
    update();
    // update() just schedules a paint event, so the handler runs before the graph is drawn again
    // and its own changes still make it into that painting.
    Fire(OnSelChangedCurves);
}

// GetLegendObject returns the tree view if there is one, so the list box is asked separately. With
// a list box alone it is asked twice, which Qt merges into one paint event.
void TKGraph_Curves::RedrawLegends()
{
    if (!HasLegends(false))
        return;
    if (auto *w = qobject_cast<QWidget *>(GetLegendObject()))
        w->update();
    if (TCurveLegendLink *box = LegendListbox())
        if (QWidget *w = box->LegendControl())
            w->update();
}

// Takes CD out of the places where this class and its legend controls hold it by pointer. The draw
// list may already be gone, because deleting the families in the destructor leads here too.
void TKGraph_Curves::NotifyCurveDestroyed(TCurveDataGraph *CD)
{
    TKGraph_Marker::NotifyCurveDestroyed(CD);
    if (FDrawCurveList)
        FDrawCurveList->Remove_Curve(CD);
    if (!HasLegends(false))
        return;
    if (TCurveLegendLink *box = LegendListbox())
        box->NotifyCurveDestroyed(CD);
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->NotifyCurveDestroyed(CD);
}

void TKGraph_Curves::AfterShowHideCurves()
{
    Fire(OnAfterShowHideCurves);
}

// A handler may delete or add curves, so pointers fetched before the call must not be used after
// it. Execute_CurvesDelete keeps identifiers for this reason.
void TKGraph_Curves::Fire(const TNotifyEvent &aEvent)
{
    if (aEvent)
        aEvent(this);
}

// ---------------------------------------------------------------------------
// Finding curves

void TKGraph_Curves::Get_AllCurves(std::vector<TCurveDataBase *> &aList, bool aOnlyVisible) const
{
    // Collects left before right in a separate vector, so that on a curve graph the sort covers
    // both families together but leaves what aList already held in its place at the front.
    std::vector<TCurveDataGraph *> all;
    zLCurveDataList()->Get_AllCurves(all, aOnlyVisible);
    zRCurveDataList()->Get_AllCurves(all, aOnlyVisible);
    std::vector<TCurveDataBase *> found(all.begin(), all.end());
    if (IsCurveGraph())
        SortCurvesOnSortingIndex(found);
    aList.insert(aList.end(), found.begin(), found.end());
}

void TKGraph_Curves::Get_AllCurves(std::vector<TCurveDataBase *> &aList,
                                   TCurveSourceTypes aCurveSourceType, bool aOnlyVisible) const
{
    std::vector<TCurveDataGraph *> all;
    zLCurveDataList()->Get_AllCurves(all, aCurveSourceType, aOnlyVisible);
    zRCurveDataList()->Get_AllCurves(all, aCurveSourceType, aOnlyVisible);
    std::vector<TCurveDataBase *> found(all.begin(), all.end());
    if (IsCurveGraph())
        SortCurvesOnSortingIndex(found);
    aList.insert(aList.end(), found.begin(), found.end());
}

void TKGraph_Curves::Get_AllCurves(TObjList &aList, bool aOnlyVisible) const
{
    std::vector<TCurveDataBase *> found;
    Get_AllCurves(found, aOnlyVisible);
    for (TCurveDataBase *CD : found)
        aList.Add(CD);
}

void TKGraph_Curves::Get_AllCurves(TObjList &aList, TCurveSourceTypes aCurveSourceType,
                                   bool aOnlyVisible) const
{
    std::vector<TCurveDataBase *> found;
    Get_AllCurves(found, aCurveSourceType, aOnlyVisible);
    for (TCurveDataBase *CD : found)
        aList.Add(CD);
}

// The left family is searched first, and null means that neither has the identifier. Looking a
// curve up again here is the way to get a valid pointer after events have run.
TCurveDataGraph *TKGraph_Curves::Get_CurveOnID(int64_t anID) const
{
    if (TCurveDataGraph *CD = zLCurveDataList()->Get_CurveOnID(anID))
        return CD;
    return zRCurveDataList()->Get_CurveOnID(anID);
}

// A snapshot for many lookups in a row. Curves added or deleted later do not show in it, so it
// should not outlive such a change.
std::unordered_map<int64_t, TCurveDataGraph *> TKGraph_Curves::Get_CurvesOnID() const
{
    std::vector<TCurveDataGraph *> all;
    zLCurveDataList()->Get_AllCurves(all, false);
    zRCurveDataList()->Get_AllCurves(all, false);
    std::unordered_map<int64_t, TCurveDataGraph *> found;
    found.reserve(all.size());
    // The first curve with an identifier wins, the left family's first.
    for (TCurveDataGraph *CD : all)
        found.emplace(CD->ID(), CD);
    return found;
}

TCurveDataGraph *TKGraph_Curves::Get_CurveOnLinkIDStr(const QString &aLinkIDStr) const
{
    if (TCurveDataGraph *CD = zLCurveDataList()->Get_CurveOnLinkIDStr(aLinkIDStr))
        return CD;
    return zRCurveDataList()->Get_CurveOnLinkIDStr(aLinkIDStr);
}

TCurveDataGraph *TKGraph_Curves::Get_CurveOnRefID(int64_t aRefID, int32_t Occurance,
                                                  int32_t TagIndex, int32_t TagValue) const
{
    if (TCurveDataGraph *CD =
            zLCurveDataList()->Get_CurveOnRefID(aRefID, Occurance, TagIndex, TagValue))
        return CD;
    // Occurance is handed on unchanged: matches found in the left family are not deducted before
    // the right one is asked.
    return zRCurveDataList()->Get_CurveOnRefID(aRefID, Occurance, TagIndex, TagValue);
}

TCurveDataGraph *TKGraph_Curves::Get_CurveOnTag(int32_t TagIndex, int32_t TagValue) const
{
    if (TCurveDataGraph *CD = zLCurveDataList()->Get_CurveOnTag(TagIndex, TagValue))
        return CD;
    return zRCurveDataList()->Get_CurveOnTag(TagIndex, TagValue);
}

// ---------------------------------------------------------------------------
// Numbering

int32_t TKGraph_Curves::GetNextColorIndex() const
{
    // Negative indices count for nothing: the result is never negative.
    return FNumbering.NextColorIndex();
}

// Gaps are not filled: with names numbered 1, 2 and 7 the next number is 8.
int32_t TKGraph_Curves::GetNextCurveIndex() const
{
    // Numbers beyond the Integer range are left out.
    return FNumbering.LargestNameNumber() + 1;
}

// With AsFirst this can renumber the existing curves, and the shift is not reported. A caller that
// may still fail to add its curve should use NextSortingIndex, as AddCurve does.
int32_t TKGraph_Curves::GetNextSortingIndex(bool AsFirst)
{
    int64_t shift = 0;
    return NextSortingIndex(AsFirst, shift);
}

// Gives the index for a new curve and reports in aShift by how much the others were moved, so that
// the caller can move them back. An empty graph starts at 1.
int32_t TKGraph_Curves::NextSortingIndex(bool AsFirst, int64_t &aShift)
{
    aShift = 0;
    if (FNumbering.NumCurves() == 0)
        return 1;
    if (!AsFirst) {
        // Computed in 64 bits, because one more than the largest 32-bit index would overflow. In
        // that case the result stays at the maximum and ties with the last curve.
        const int64_t hi = FNumbering.LargestSortingIndex();
        return int32_t(std::min<int64_t>(hi + 1, std::numeric_limits<int32_t>::max()));
    }
    // If the lowest index is above 1 there is room in front: a lowest index of 5 gives 4 and
    // nobody moves.
    const int64_t lo = FNumbering.SmallestSortingIndex();
    if (lo > 1)
        return int32_t(lo - 1);
    // Every curve of both families is a member of the numbering.
    aShift = 2 - lo;
    // Lifts the lowest index to 2 and leaves 1 for the new curve. Indices -3, 0 and 4 give a shift
    // of 5 and become 2, 5 and 9, so the order is kept.
    FNumbering.Shift_SortingIndices(aShift);
    return 1;
}

// ---------------------------------------------------------------------------
// Adding and removing curves

TCurveDataGraph *TKGraph_Curves::AddCurve(TCurveDataListGraph &aCDs, TOrdiLocTypes aLoc,
                                          TGraphAxisTypes aValAxis, int32_t NumPoints,
                                          bool IsVector, const QString &LegendStr, bool AsFirst)
{
    // Both numbers are taken before the curve is added, so that the new curve cannot be counted in
    // its own colour and name number.
    const int32_t color = GetNextColorIndex();
    const int32_t index = GetNextCurveIndex();
    // Computed first; a refused curve leaves the others' indices untouched.
    // Only a curve put first can move them, all by one shift.
    int64_t shift = 0;
    const int32_t sorting = NextSortingIndex(AsFirst, shift);
    TCurveDataGraph *CD = nullptr;
    try {
        CD = aCDs.Add_Curve(NumPoints, IsVector, LegendStr);
    } catch (const std::exception &) {
        // A family that refuses the curve (a shared one) gets none.
        CD = nullptr;
    }
    if (CD == nullptr) {
        // Gives the other curves their former indices back. The shift is 0 unless this call moved
        // them, and then nothing changes here.
        FNumbering.Shift_SortingIndices(-shift);
        return nullptr;
    }
    CD->Set_SortingIndex(sorting);
    CD->Set_ColorIndex(color);
    CD->Set_DefaultNameStr(index);
    // The curve starts with the units its axes show at this moment; the caller may replace them
    // once it fills the curve.
    CD->xUnits = Get_Units(gar_xAxis, btReal);
    CD->ValUnits = Get_Units(aValAxis, btReal);
    CD->Set_OrdiLocation(aLoc);
    Set_Modified();
    return CD;
}

TCurveDataGraph *TKGraph_Curves::AddLeftCurve(int32_t NumPoints, bool IsVector,
                                              const QString &LegendStr, bool AsFirst)
{
    // Family, location and axis must name the same side. Delete_Curve and Remove_Curve later find
    // the family by the curve's location alone.
    return AddCurve(*zLCurveDataList(), olt_Left, gar_zLAxis, NumPoints, IsVector, LegendStr,
                    AsFirst);
}

TCurveDataGraph *TKGraph_Curves::AddRightCurve(int32_t NumPoints, bool IsVector,
                                               const QString &LegendStr, bool AsFirst)
{
    return AddCurve(*zRCurveDataList(), olt_Right, gar_zRAxis, NumPoints, IsVector, LegendStr,
                    AsFirst);
}

void TKGraph_Curves::AddCurveDataList(TCurveDataListGraph &aTarget, TOrdiLocTypes aLoc,
                                      const TCurveDataListGraph &aCDs)
{
    // Taken once, so that the copies line up behind the existing curves in their source order:
    // with a largest index of 7, three copies get 8, 9 and 10. A refused copy leaves a gap.
    const int32_t s = GetNextSortingIndex(false);
    for (int32_t i = 0; i < aCDs.Get_NumCurves(); ++i) {
        // The target takes ownership of a copy, so aCDs keeps its own curves and may be freed
        // afterwards.
        TCurveDataGraph *CD = aTarget.Add_Curve(aCDs.TCurveDataListBase::Get_Curve(i)->MakeCopy(true, this));
        if (CD == nullptr)
            continue;
        CD->Set_SortingIndex(s + i);
        // Asked anew for each copy, because the one before it has joined the numbering by now.
        CD->Set_ColorIndex(GetNextColorIndex());
        CD->Set_DefaultNameStr(GetNextCurveIndex());
        CD->Set_OrdiLocation(aLoc);
    }
    aTarget.Check_Curves();
    Set_Modified();
}

void TKGraph_Curves::AddLeftCurveDataList(const TCurveDataListGraph &aCDs)
{
    AddCurveDataList(*zLCurveDataList(), olt_Left, aCDs);
}

void TKGraph_Curves::AddRightCurveDataList(const TCurveDataListGraph &aCDs)
{
    AddCurveDataList(*zRCurveDataList(), olt_Right, aCDs);
}

// The family is found by the curve's side, and null is ignored. CD must not be used after the
// call. With SuppressUpdate the caller runs UpdateGraph itself after the last deletion, as
// Execute_CurvesCopyCut does.
void TKGraph_Curves::Delete_Curve(TCurveDataGraph *CD, bool SuppressUpdate)
{
    if (CD == nullptr)
        return;
    if (CD->OrdiLocation() == olt_Left)
        zLCurveDataList()->Delete_Curve(CD);
    else if (CD->OrdiLocation() == olt_Right)
        zRCurveDataList()->Delete_Curve(CD);
    if (!SuppressUpdate)
        UpdateGraph(TGraphAxisSet{});
    Set_Modified();
}

// An unknown identifier gives null, which the other overload ignores.
void TKGraph_Curves::Delete_Curve(int64_t anID, bool SuppressUpdate)
{
    Delete_Curve(Get_CurveOnID(anID), SuppressUpdate);
}

void TKGraph_Curves::Remove_Curve(TCurveDataGraph *CD)
{
    if (CD == nullptr)
        return;
    std::unique_ptr<TCurveDataGraph> taken;
    // The side alone would also fit a curve of another graph, so the family is asked whether it
    // really holds this one. If not, taken stays null and no ownership changes.
    if (CD->OrdiLocation() == olt_Left && zLCurveDataList()->Has_Curve(CD))
        taken = zLCurveDataList()->Remove_Curve(CD);
    else if (CD->OrdiLocation() == olt_Right && zRCurveDataList()->Has_Curve(CD))
        taken = zRCurveDataList()->Remove_Curve(CD);
    // The caller owns the curve from now on.
    (void)taken.release();
    // The curve lives on, so no destruction will report it to the draw list. Its item has to be
    // removed here, before the caller changes or frees the curve.
    FDrawCurveList->Remove_Curve(CD);
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
}

// The bulk deletions work on both families first and update once at the end, so the graph is not
// laid out with just one side done.
void TKGraph_Curves::Delete_NonCopiedCurves()
{
    zLCurveDataList()->Delete_NonCopiedCurves();
    zRCurveDataList()->Delete_NonCopiedCurves();
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
}

void TKGraph_Curves::Delete_OrgCurves()
{
    zLCurveDataList()->Delete_OrgCurves();
    zRCurveDataList()->Delete_OrgCurves();
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
}

void TKGraph_Curves::Delete_FlaggedCurves()
{
    zLCurveDataList()->Delete_FlaggedCurves();
    zRCurveDataList()->Delete_FlaggedCurves();
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
}

void TKGraph_Curves::Clear()
{
    TEnableScope enable(*this);
    TKGraph_Marker::Clear();
    // Must come before Clear_Data, which frees the curves the items point at.
    FDrawCurveList->Clear();
    FZAxis->Clear_Data();
}

// Takes the same steps as Clear and differs only in what the base class is asked to clear.
void TKGraph_Curves::Clear_Data()
{
    TEnableScope enable(*this);
    TKGraph_Marker::Clear_Data();
    FDrawCurveList->Clear();
    FZAxis->Clear_Data();
}

void TKGraph_Curves::ClearCurveFlags()
{
    zLCurveDataList()->ClearCurveFlags();
    zRCurveDataList()->ClearCurveFlags();
}

// The test of FZAxis makes this answer false while the graph is being built or torn down, when
// there is no value axis.
bool TKGraph_Curves::HasValuesLeft(bool IgnoreHidden) const
{
    return FZAxis && FZAxis->HasValuesL(IgnoreHidden);
}

bool TKGraph_Curves::HasValuesRight(bool IgnoreHidden) const
{
    return FZAxis && FZAxis->HasValuesR(IgnoreHidden);
}

bool TKGraph_Curves::HasValues() const
{
    return HasValuesLeft(false) || HasValuesRight(false);
}

bool TKGraph_Curves::ValidData(bool AllValid) const
{
    return FZAxis->ValidData(AllValid);
}

void TKGraph_Curves::Reset_SourceType()
{
    zLCurveDataList()->Reset_SourceType();
    zRCurveDataList()->Reset_SourceType();
    UpdateLegends();
    Set_Modified();
}

// ---------------------------------------------------------------------------
// Updates

void TKGraph_Curves::UpdateCurves()
{
    // Maps the curves again but leaves axes and grid alone. This is enough when curve data changed
    // and the ranges did not; otherwise UpdateGraph is needed.
    SizeData();
    update();
    RedrawLegends();
}

// Goes through the value axis, since that is where both curve families live and their x values
// decide the range.
void TKGraph_Curves::AutoRange_xAxis(TMaximizingTypes MaxType)
{
    FZAxis->AutoRange_xAxis(MaxType);
    Set_Modified();
}

// The set names the axes to autorange. An empty set keeps the ranges as they are and just lays out
// and repaints, which is how most commands here use it.
void TKGraph_Curves::UpdateGraph(TGraphAxisSet AutoRangeSet)
{
    if (AutoRangeSet.contains(gar_xAxis))
        AutoRange_xAxis(max_Full);
    if (AutoRangeSet.contains(gar_zLAxis) || AutoRangeSet.contains(gar_zRAxis)) {
        // Read after the x axis has been autoranged, because the values are searched within this
        // window. In the other order they would fit the old x range.
        const TMinMaxRec xR = Get_ProcWinRange_xAxis();
        if (AutoRangeSet.contains(gar_zLAxis)) {
            const TGraphRangeRec RE = SideRangeForAutoRange(true, xR);
            FZAxis->AutoRange_Values(Get_FullMaximizing(RE.AxisType, RE.BodeType), RE);
        }
        if (AutoRangeSet.contains(gar_zRAxis)) {
            const TGraphRangeRec RE = SideRangeForAutoRange(false, xR);
            zRAxis().AutoRange_Values(Get_FullMaximizing(RE.AxisType, RE.BodeType), RE);
        }
    }
    // The ranges must be final here, since sizing turns them into pixel positions.
    SizeAllAndUpdate();
    UpdateLegends();
    TKGraph_Marker::UpdateGraph(AutoRangeSet);
}

// Also ranges a value axis that is not in the set if its range record is invalid, so that both
// sides end up usable. Unlike UpdateGraph it does not lay out or repaint here.
void TKGraph_Curves::AutoRange(TGraphAxisSet AutoRangeSet)
{
    TKGraph_Marker::AutoRange(AutoRangeSet);
    const TMinMaxRec xR = Get_ProcWinRange_xAxis();
    TGraphRangeRec RE = SideRangeForAutoRange(true, xR);
    if (!IsValid_GraphRange(RE) || AutoRangeSet.contains(gar_zLAxis))
        FZAxis->AutoRange_Values(Get_FullMaximizing(RE.AxisType, RE.BodeType), RE);
    RE = SideRangeForAutoRange(false, xR);
    if (!IsValid_GraphRange(RE) || AutoRangeSet.contains(gar_zRAxis))
        zRAxis().AutoRange_Values(Get_FullMaximizing(RE.AxisType, RE.BodeType), RE);
}

// The column count lives in the style, and of the two legend controls just the list box has
// columns.
void TKGraph_Curves::LayoutChanged()
{
    TKGraph_Marker::LayoutChanged();
    if (TCurveLegendLink *box = LegendListbox())
        box->Set_NumColumns(StyleLayout().FCurves.NumColumns);
}

void TKGraph_Curves::Assign_Style(const TGraphStyle_Layout &aStyle, bool aWithLegends,
                                  bool aWithDefRanges)
{
    if (aWithDefRanges)
        FZAxis->Assign_Style_DefRange();
    // Read from aStyle rather than from StyleLayout(), because the base class takes the new style
    // over in the call below.
    if (TCurveLegendLink *box = LegendListbox())
        box->Set_NumColumns(aStyle.FCurves.NumColumns);
    TKGraph_Marker::Assign_Style(aStyle, aWithLegends, aWithDefRanges);
}

// ---------------------------------------------------------------------------
// Streams and copies

void TKGraph_Curves::StreamWriter(TKStreamer &S) const
{
    // The order of the writes is the stream format: base part, block version, symbols, axis, curve
    // data, outline. StreamReader has to read in exactly this order.
    TKGraph_Marker::StreamWriter(S);
    S.WriteBegin(cCurveGraphBlockVersion);
    // Symbols and outline are still written although newer blocks take them from the style,
    // because the reader expects them at this place.
    S.WriteInt(StyleLayout().FCurves.HaveSymbols ? 1 : 0);
    FZAxis->StreamWriter(S);
    FZAxis->StreamWriter_CurveData(S);
    S.WriteType(StyleLayout().FCurves.Outline);
    S.WriteEnd();
}

void TKGraph_Curves::StreamReader(TKStreamer &S, bool WithID)
{
    TKGraph_Marker::StreamReader(S, WithID);
    // The items point at curves that reading is about to replace, so they go before the curve data
    // are read.
    FDrawCurveList->Clear();
    const int32_t version = S.ReadBegin(cCurveGraphBlockVersion);
    int32_t haveSymbols = 0;
    S.ReadInt(haveSymbols, 1, 0);
    FZAxis->StreamReader(S);
    FZAxis->StreamReader_CurveData(S, WithID);
    TCurveOutlineTypes outline = StyleLayout().FCurves.Outline;
    S.ReadType(outline, 2, 0);
    // Checked in every version, even where the style overrides the value, so that a damaged stream
    // is refused.
    if (outline < go_Line || outline > go_LineManu)
        throw EBrokenStream();
    S.ReadEnd();
    // From version 3 on the style is authoritative.
    if (version < 3) {
        // A version 1 block supplies the symbols flag only; a version 2 block supplies the outline
        // as well.
        StyleLayout().FCurves.HaveSymbols = haveSymbols != 0;
        if (version >= 2)
            StyleLayout().FCurves.Outline = outline;
    }
}

void TKGraph_Curves::AfterLoad()
{
    TKGraph_Marker::AfterLoad();
    FZAxis->AfterLoad();
    // The legends are refreshed last, when the base class and the value axis have finished with
    // the loaded curves.
    UpdateLegends();
    RedrawLegends();
}

// Writes the axis settings without the curve data, unlike StreamWriter.
// StreamReader_GraphProperties has to read the same base part and block.
void TKGraph_Curves::StreamWriter_GraphProperties(TKStreamer &S) const
{
    TCurveDataLock lock;
    TKGraph_Marker::StreamWriter_GraphProperties(S);
    S.WriteBegin(1);
    FZAxis->StreamWriter(S);
    S.WriteEnd();
}

void TKGraph_Curves::StreamReader_GraphProperties(TKStreamer &S)
{
    TKGraph_Marker::StreamReader_GraphProperties(S);
    TCurveDataLock lock;
    S.ReadBegin(1);
    FZAxis->StreamReader(S);
    S.ReadEnd();
}

void TKGraph_Curves::AssignGraphProperties(const TKGraph_Base &Source)
{
    TKGraph_Marker::AssignGraphProperties(Source);
    const auto *C = dynamic_cast<const TKGraph_Curves *>(&Source);
    // A graph of another kind has no value axis to copy from, and a copy onto itself has nothing
    // to do. The base class part has been assigned by then.
    if (C == nullptr || C == this)
        return;
    {
        TCurveDataLock lock;
        // The settings travel through a memory stream, so what the axis streams is also what gets
        // copied, and no second list of fields has to be kept here. The curves do not come along.
        std::unique_ptr<TKStreamer> S = TKStreamer::Create_Memory();
        S->WriteBegin(1);
        C->FZAxis->StreamWriter(*S);
        S->WriteEnd();
        S->Reset();
        S->ReadBegin(1);
        FZAxis->StreamReader(*S);
        S->ReadEnd();
    }
    // These flags are not part of the axis stream and have to be copied by hand.
    FShowFormulaNames = C->FShowFormulaNames;
    FShowOnlyLegends = C->FShowOnlyLegends;
}

// Copies each family by writing it to a memory stream and reading it into the target, so the
// targets share no curves with the graph. AfterLoad has to follow each read.
void TKGraph_Curves::AssignToCurveDataLists(TCurveDataListGraph &aCDs1, TCurveDataListGraph &aCDs2)
{
    TCurveDataLock lock;
    std::unique_ptr<TKStreamer> S = TKStreamer::Create_Memory();
    zLCurveDataList()->StreamWriter(*S);
    S->Reset();
    aCDs1.StreamReader(*S, false);
    aCDs1.AfterLoad();
    // Empties the stream, so that the right family is not written behind the left one and the
    // second target does not read the first family again.
    S->Clear();
    zRCurveDataList()->StreamWriter(*S);
    S->Reset();
    aCDs2.StreamReader(*S, false);
    aCDs2.AfterLoad();
}

// The targets are the first items of the two lists. If a list is empty or an item does not come
// back as a curve list, neither target is touched.
void TKGraph_Curves::AssignToCurveDataLists(TObjList &aCDs1, TObjList &aCDs2)
{
    if (aCDs1.Count() < 1 || aCDs2.Count() < 1)
        return;
    auto *L1 = aCDs1.ItemAs<TCurveDataListGraph>(0);
    auto *L2 = aCDs2.ItemAs<TCurveDataListGraph>(0);
    if (L1 != nullptr && L2 != nullptr)
        AssignToCurveDataLists(*L1, *L2);
}

// ---------------------------------------------------------------------------
// Marker read-outs and other hooks

namespace {

// Every curve of the family takes its read-out. The family refuses to forward
// it when its curves share one abscissa; a read-out only reads the curves, so
// each is asked itself and a shared family shows its values like any other.
void Setup_CurveMarkerStrings(TCurveDataListGraph &aCDs, bool aShowMarker, bool aShowDiff,
                              double ax1, double ax2, TBodeTypes aBodeType, int32_t aDeci)
{
    const TCurveDataLock lock;
    for (int32_t i = 0; i < aCDs.Get_NumCurves(); ++i)
        aCDs.Get_Curve(i)->Setup_MarkerStrings(aShowMarker, aShowDiff, ax1, ax2, aBodeType, aDeci);
}

} // namespace

void TKGraph_Curves::Set_MarkerLegend(TGraphMarkerLine *M1, TGraphMarkerLine *M2)
{
    // Cleared first, so that the old text disappears when no marker is left.
    Set_MarkerStr(QString());
    double x1 = 0, x2 = 0;
    // The same marker passed twice counts as one, so its position is shown and not a difference of
    // zero.
    const bool two = M1 != nullptr && M2 != nullptr && M2 != M1;
    if (M1 != nullptr) {
        const TDeciUnitsRec du = Get_DeciUnits(gar_xAxis, btReal);
        x1 = M1->Absc().x;
        QString text;
        if (two) {
            x2 = M2->Absc().x;
            text = Format_MarkerDiffX(du, x1, x2);
        } else {
            text = Format_MarkerX(du, x1);
        }
        Set_MarkerStr(QStringLiteral("M:  %1").arg(text));
    }
    Paint_MarkerLegend(nullptr);
    if (HasLegends(true)) {
        // Called without a marker too, with aShowMarker false, so that the curves learn that their
        // read-outs are to go.
        Setup_CurveMarkerStrings(*zLCurveDataList(), M1 != nullptr, two, x1, x2, zLBodeType(),
                                 Get_Decimals(gar_zLAxis));
        Setup_CurveMarkerStrings(*zRCurveDataList(), M1 != nullptr, two, x1, x2, zRBodeType(),
                                 Get_Decimals(gar_zRAxis));
        RedrawLegends();
    }
}

// Turns a pixel into values on the curve's own axis. On false the outputs are not all defaults,
// since x may be set before the ordinate fails, so callers use them on true only.
bool TKGraph_Curves::CurveManu_PixelToValues(TPoint Point, TCurveDataGraph *Curve, double &x,
                                             double &z, TBodeTypes &BodeType)
{
    x = 0;
    z = 0;
    BodeType = btReal;
    try {
        // Thrown to the handler below, so a missing curve ends like a failed conversion: with
        // false and no exception for the caller.
        if (Curve == nullptr)
            throw EMVSystem(1757);
        x = PixelToAbscissa(Point, Get_xRangeEx());
        // A curve that is not on the right side is measured against the left axis.
        const TGraphRangeRec RE =
            Curve->OrdiLocation() == olt_Right ? Get_zRRangeEx() : Get_zLRangeEx();
        z = PixelToOrdinate(Point, RE);
        BodeType = RE.BodeType;
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void TKGraph_Curves::Set_ManuLegend(TPoint P, TCurveDataGraph *Curve)
{
    double x = 0, z = 0;
    TBodeTypes bt = btReal;
    if (CurveManu_PixelToValues(P, Curve, x, z, bt)) {
        const TGraphAxisTypes side = Get_OrdiLocAxisType(Curve->OrdiLocation());
        TDeciUnitsRec zdu = Get_DeciUnits(side, bt);
        // Takes the decimals from the axis but the unit from the curve itself, adapted to the Bode
        // type, so a curve with its own unit is read out in that unit.
        zdu.U = Get_BodeUnits(bt, Curve->ValUnits);
        const QString xs = Zahl_ToDeciUnitsStr(Get_DeciUnits(gar_xAxis, btReal), true, false, x);
        const QString zs = Zahl_ToDeciUnitsStr(zdu, true, false, z);
        Set_ManuStr(QStringLiteral("P:  x= %1,  z= %2").arg(xs, zs));
    } else {
        // Without a curve or a valid position the old read-out is cleared rather than left
        // standing.
        Set_ManuStr(QString());
    }
    Paint_MarkerLegend(nullptr);
}

bool TKGraph_Curves::CurveManu_Apply(TPoint P, TCurveDataGraph *Curve)
{
    double x = 0, z = 0;
    TBodeTypes bt = btReal;
    if (!CurveManu_PixelToValues(P, Curve, x, z, bt))
        return false;
    // Which component and point to move is read from Curve->CurveManu, which must be filled before
    // this call. P supplies the new values.
    Curve->Point_Mod_BodeType(bt, Curve->CurveManu.Comp, Curve->CurveManu.Index, x, z);
    Curve->Check_Curve();
    // Maps the curves again but leaves the ranges alone, so the scale between pixels and values
    // does not change while a point is being moved.
    SizeData();
    update();
    Set_Modified();
    return true;
}

// Searches the mapped items, so the answer fits the screen only as long as SizeData has run since
// the last change.
bool TKGraph_Curves::CurveManu_Find(TPoint P, TCurveDataGraph *&Curve)
{
    return FDrawCurveList->IsPixPointOnCurveManu(P, Curve);
}

void TKGraph_Curves::Apply_ZoomRange(const TMinMaxRec &Range, bool /*CtrlDown*/,
                                     TGraphAxisTypes AxisType)
{
    // An unusable range is dropped before anything is stored, and the graph is not marked
    // modified.
    if (!MinMax_IsValid(Range, dat_lin))
        return;
    if (AxisType == gar_xAxis) {
        Set_xRange(Range);
        // The empty set matters: autoranging here would undo the zoom. The notification follows
        // the layout, so listeners find the new range already in place.
        UpdateGraph(TGraphAxisSet{});
        NotifyRangeSet(grt_xAxisRange);
    } else if (AxisType == gar_zLAxis) {
        // A side without curves keeps its range, since there are no values to zoom into. Hidden
        // curves do count.
        if (HasValuesLeft(false)) {
            Set_zLRange(Range);
            UpdateGraph(TGraphAxisSet{});
            NotifyRangeSet(grt_zLAxisRange);
        }
    } else if (AxisType == gar_zRAxis) {
        if (HasValuesRight(false)) {
            Set_zRRange(Range);
            UpdateGraph(TGraphAxisSet{});
            NotifyRangeSet(grt_zRAxisRange);
        }
    }
    Set_Modified();
}

void TKGraph_Curves::ProcWin_Replace()
{
    TCurveDataLock lock;
    // If the option asks for selected curves but none is selected, all curves are cropped. The
    // argument false keeps a lone unselected curve from counting as a selection.
    const bool onlySel = ProcWin().OnlyOnSelectedCurves() && HasSelectedCurves(false);
    Crop_CurvesToProcWin(onlySel, false, *zLCurveDataList());
    Crop_CurvesToProcWin(onlySel, false, *zRCurveDataList());
}

bool TKGraph_Curves::Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase,
                                         T2Vector &aAbsc, Complex &aValue) const
{
    aValue = Complex{};
    TCurveDataGraph *CD = GetSelectedCurve();
    // Leaves with aValue at zero when there is no selected curve or no marker. The marker is asked
    // second, so aAbsc is not touched when the curve is missing.
    if (CD == nullptr || !Get_SelMarker_Absc(aAbsc))
        return false;
    aValue = CD->Get_Value_BodeType(aBodeType, aAbsc.x, aKeepContPhase);
    return true;
}

// A curve drag object is dropped by the built-in routine, and other objects are offered to the
// hook if one is installed.
void TKGraph_Curves::Do_DragDrop(QObject *aDragObj)
{
    TKGraph_Marker::Do_DragDrop(aDragObj);
    if (auto *curves = dynamic_cast<TCurveDragObj *>(aDragObj))
        Drop_CurveDragObj(*this, *curves);
    else if (Hooks().DropCurves)
        Hooks().DropCurves(*this, aDragObj);
}

namespace {

// Curves can arrive in two ways: as a drag object of this process, or as data that the installed
// hook recognises.
bool IsCurveDrag(const QMimeData *aData)
{
    return IsCurveDragObj(DragObjectOf(aData)) ||
           (Hooks().HasCurveData && Hooks().HasCurveData(aData));
}

} // namespace

// The base class has the first say, and only what it left unaccepted is tested for curves.
void TKGraph_Curves::dragEnterEvent(QDragEnterEvent *e)
{
    TKGraph_Marker::dragEnterEvent(e);
    if (!e->isAccepted() && IsCurveDrag(e->mimeData()))
        e->acceptProposedAction();
}

// Needs the same test as dragEnterEvent, because Qt lets each move decide whether a drop would be
// taken at the current position.
void TKGraph_Curves::dragMoveEvent(QDragMoveEvent *e)
{
    TKGraph_Marker::dragMoveEvent(e);
    if (!e->isAccepted() && IsCurveDrag(e->mimeData()))
        e->acceptProposedAction();
}

void TKGraph_Curves::dropEvent(QDropEvent *e)
{
    // Curves dragged from a legend of this process come as their drag object.
    if (TDragControlObject *obj = DragObjectOf(e->mimeData()); IsCurveDragObj(obj)) {
        e->acceptProposedAction();
        // The event gives a position relative to this widget, while the drag object expects screen
        // coordinates.
        obj->Set_DropScreenPos(mapToGlobal(e->position().toPoint()));
        Do_DragDrop(obj);
        return;
    }
    // Both hooks must be installed and the data recognised. Otherwise the event is left to the
    // base class unaccepted, so that it can judge it afresh.
    if (!Hooks().HasCurveData || !Hooks().HasCurveData(e->mimeData()) || !Hooks().DropCurveData) {
        TKGraph_Marker::dropEvent(e);
        return;
    }
    e->acceptProposedAction();
    const QPoint At = mapToGlobal(e->position().toPoint());
    Hooks().DropCurveData(*this, e->mimeData(), TPoint{At.x(), At.y()});
}

void TKGraph_Curves::KeyDown(QKeyEvent *e)
{
    TKGraph_Marker::KeyDown(e);
    // Tested after the base class has had the key, so switching the keyboard off here stops just
    // the unselecting with Escape or Cancel.
    if (KeyBoardOff())
        return;
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Cancel)
        Execute_CurvesUnSelectAll();
}

// aWParam holds the axis as a number taken from the message. Each case resets the range, lays out
// without autoranging, which would replace the reset range, and then notifies.
void TKGraph_Curves::ResetAxisRange(int32_t aWParam)
{
    switch (aWParam) {
    case gar_xAxis:
        ResetRange_xAxis();
        UpdateGraph(TGraphAxisSet{});
        NotifyRangeSet(grt_xAxisRange);
        break;
    case gar_zLAxis:
        ResetRange_zLAxis();
        UpdateGraph(TGraphAxisSet{});
        NotifyRangeSet(grt_zLAxisRange);
        break;
    case gar_zRAxis:
        ResetRange_zRAxis();
        UpdateGraph(TGraphAxisSet{});
        NotifyRangeSet(grt_zRAxisRange);
        break;
    default:
        break;
    }
    Set_Modified();
}

bool TKGraph_Curves::event(QEvent *e)
{
    // Switched on as int, because the message numbers are the program's own and not named values
    // of QEvent::Type.
    switch (int(e->type())) {
    case cMsg_CurveColors:
        Execute_CurveColors();
        return true;
    case cMsg_ResetAxisRange:
        // The axis is read only if the event really is a message event. Another event with the
        // same number counts as handled but changes nothing.
        if (const auto *m = dynamic_cast<const TMVMessageEvent *>(e))
            ResetAxisRange(m->WParam());
        return true;
    case cMsg_CurvesUnSelectAll:
        Execute_CurvesUnSelectAll();
        return true;
    case cMsg_LegendSelChanged:
        GraphLegendListSelChanged();
        return true;
    default:
        return TKGraph_Marker::event(e);
    }
}

// ---------------------------------------------------------------------------
// Commands

void TKGraph_Curves::Execute_CurvesCopyCut(bool aWithCut)
{
    if (!HasLegends(true))
        return;
    TCursorScope cursor;
    std::vector<TCurveDataGraph *> sel;
    GetSelCurves(sel);
    if (sel.empty() || !Hooks().CopyCurves)
        return;
    // Identifiers instead of pointers, taken before the hook runs, because the curves may have
    // changed by the time they are cut. All selected curves are copied, but only those that may be
    // deleted are cut.
    std::vector<int64_t> toCut;
    if (aWithCut)
        for (TCurveDataGraph *CD : sel)
            if (CD->CanBeDeleted())
                toCut.push_back(CD->ID());
    // The cut curves go only once their data are on the clipboard.
    if (!Hooks().CopyCurves(*this, sel, aWithCut) || !aWithCut)
        return;
    // Deletes without updating, as one UpdateGraph follows for all. A curve that has gone in the
    // meantime gives null, which Delete_Curve ignores.
    for (int64_t id : toCut)
        Delete_Curve(Get_CurveOnID(id), true);
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
    Fire(OnAfterDeleteCurves);
    Fire(OnSelChangedCurves);
}

void TKGraph_Curves::Execute_Paste(bool aWantsHere, const TPoint &aPopupPoint)
{
    // The axis under the popup point is passed on just when the user asked to paste at that place;
    // otherwise the hook is free to choose.
    const TGraphAxisTypes hint =
        aWantsHere ? ScreenPointToGraphAxisType(aPopupPoint) : gar_DontCare;
    bool Pasted = false;
    // Cancelling the dialog must end the whole command. If it merely counted as nothing pasted,
    // the base class would go on with a paste of its own.
    try {
        Pasted = Hooks().PasteCurves && Hooks().PasteCurves(*this, true, hint);
    } catch (const EAbort &) {
        return; // the paste dialog was cancelled
    }
    if (Pasted) {
        UpdateGraph(TGraphAxisSet{});
        Fire(OnAfterPasteCurves);
        Fire(OnSelChangedCurves);
        Set_Modified();
        return;
    }
    // No curves were pasted, or no hook is installed, so the base class may still find something
    // it can use.
    TKGraph_Marker::Execute_Paste(aWantsHere, aPopupPoint);
}

void TKGraph_Curves::Execute_CurvesDuplicate()
{
    if (!HasLegends(true))
        return;
    std::vector<TCurveDataGraph *> sel;
    GetSelCurves(sel);
    // The selection was copied beforehand, so the duplicates added in this loop are not duplicated
    // themselves.
    for (TCurveDataGraph *src : sel) {
        TCurveDataLock lock;
        std::unique_ptr<TCurveDataGraph> copy = src->MakeCopy(true, src->Graph());
        copy->Set_IsCopy();
        // Asked for after the previous copy has joined its family, so each copy moves on to the
        // next free colour and name number.
        copy->Set_ColorIndex(GetNextColorIndex());
        copy->Set_DefaultNameStr(GetNextCurveIndex());
        // An index of 3 becomes -3. The smallest 32-bit number has no positive counterpart and
        // negating it would overflow, so the largest one is used instead.
        copy->Set_SortingIndex(src->SortingIndex() == std::numeric_limits<int32_t>::min()
                                   ? std::numeric_limits<int32_t>::max()
                                   : -src->SortingIndex());
        // The family takes ownership of the copy. For a source on neither side no family does, and
        // the copy is freed at the end of the round.
        if (src->OrdiLocation() == olt_Right) {
            copy->Set_OrdiLocation(olt_Right);
            zRCurveDataList()->Add_Curve(std::move(copy));
        } else if (src->OrdiLocation() == olt_Left) {
            copy->Set_OrdiLocation(olt_Left);
            zLCurveDataList()->Add_Curve(std::move(copy));
        }
    }
    if (sel.empty())
        return;
    UpdateGraph(TGraphAxisSet{});
    // Comes after UpdateGraph, which refreshes the legend controls and could disturb a focus set
    // earlier.
    SetFocusCurve(sel.front());
    Set_Modified();
    Fire(OnAfterPasteCurves);
}

void TKGraph_Curves::Execute_CurvesDelete()
{
    if (!HasLegends(false))
        return;
    std::vector<TCurveDataGraph *> sel;
    GetSelCurves(sel);
    if (sel.empty())
        return;
    // A single curve is named in the question, and a refusal is explained. With several curves,
    // those that may not be deleted are passed over in the loop below.
    if (sel.size() == 1) {
        TCurveDataGraph *CD = sel.front();
        if (!CD->CanBeDeleted()) {
            ShowInfoMsg(QStringLiteral("Processed and original curves cannot be deleted"));
            return;
        }
        if (!Confirm_DeleteItems(QStringLiteral("Curve: ") + CD->LegendStr()))
            return;
        Delete_Curve(CD, false);
        Set_Modified();
        Fire(OnAfterDeleteCurves);
        Fire(OnSelChangedCurves);
        return;
    }
    if (!Confirm_DeleteItems(QStringLiteral("(Multiple curves...)")))
        return;
    std::vector<int64_t> ids;
    for (TCurveDataGraph *CD : sel)
        ids.push_back(CD->ID());
    for (int64_t id : ids) {
        // A handler of the events below may have freed curves of the list.
        TCurveDataGraph *CD = Get_CurveOnID(id);
        if (CD != nullptr && CD->CanBeDeleted())
            Delete_Curve(CD, true);
        // Done in every round rather than once at the end, so the handlers fired next find a
        // layout that matches the curves still present.
        UpdateGraph(TGraphAxisSet{});
        Set_Modified();
        Fire(OnAfterDeleteCurves);
        Fire(OnSelChangedCurves);
    }
}

void TKGraph_Curves::Execute_CurvesShowHide(TCurveDataGraph *aCD)
{
    std::vector<TCurveDataGraph *> list;
    if (aCD != nullptr)
        list.push_back(aCD);
    else
        GetSelCurves(list);
    // A visible curve with valid data is hidden and a hidden one is shown. A visible curve without
    // valid data stays visible, because the second condition fails.
    for (TCurveDataGraph *CD : list)
        CD->Set_HideCurve(!CD->HideCurve() && CD->ValidData());
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
    Fire(OnAfterShowHideCurves);
    Fire(OnSelChangedCurves);
}

void TKGraph_Curves::Execute_CurvesSwapAxis()
{
    std::vector<TCurveDataGraph *> sel;
    GetSelCurves(sel);
    CurveSwapAxis(sel, nullptr, false);
}

// A given CD takes precedence over the list. SkipProperties moves the curves without preparing an
// empty side for them.
void TKGraph_Curves::CurveSwapAxis(const std::vector<TCurveDataGraph *> &CDs, TCurveDataGraph *CD,
                                   bool SkipProperties)
{
    if (CDs.empty() && CD == nullptr)
        return;
    {
        TCurveDataLock lock;
        if (!SkipProperties) {
            // An empty right side without an active default range takes over the left side's
            // settings, so the curves look the same after the move. This must come before the
            // swap, when the side is still known to be empty.
            if (!HasValuesRight(false) && !Get_DefRangeActive(gar_zRAxis)) {
                // The legend format is kept in the style and not on the axis, so it has to be
                // copied separately.
                StyleLayout().Set_LegendFormat(Get_GraphType(), gar_zRAxis,
                                               TKGraph_Marker::Get_LegendFormat(gar_zLAxis, false));
                FZAxis->PropertiesToRightYAxis();
            }
            if (!HasValuesLeft(false) && !Get_DefRangeActive(gar_zLAxis)) {
                StyleLayout().Set_LegendFormat(Get_GraphType(), gar_zLAxis,
                                               TKGraph_Marker::Get_LegendFormat(gar_zRAxis, false));
                FZAxis->PropertiesToLeftYAxis();
            }
        }
        if (CD != nullptr)
            FZAxis->SwapAxis(CD);
        else
            for (TCurveDataGraph *C : CDs)
                FZAxis->SwapAxis(C);
    }
    // Outside the block on purpose: the curve data lock is released before the graph lays itself
    // out again.
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
}

// At least one selected curve must be free to delete. An empty selection gives false, as any_of
// does on an empty range.
bool TKGraph_Curves::CanCurvesSwapAxis() const
{
    std::vector<TCurveDataGraph *> sel;
    GetSelCurves(sel);
    return std::any_of(sel.begin(), sel.end(),
                       [](const TCurveDataGraph *CD) { return CD->CanBeDeleted(); });
}

void TKGraph_Curves::Execute_CurvesSelectAll()
{
    if (!HasLegends(false))
        return;
    if (TCurveLegendLink *box = LegendListbox())
        box->SelectAll();
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->SelectAll();
    // The graph is told directly, not through cMsg_LegendSelChanged, so the new drawing order
    // holds as soon as the command returns.
    GraphLegendListSelChanged();
    RedrawLegends();
}

void TKGraph_Curves::Execute_CurvesUnSelectAll()
{
    if (!HasLegends(false))
        return;
    if (TCurveLegendLink *box = LegendListbox())
        box->UnSelectAll();
    if (TCurveLegendLink *tree = LegendTreeview())
        tree->UnSelectAll();
    GraphLegendListSelChanged();
    RedrawLegends();
}

void TKGraph_Curves::Execute_CurveColors()
{
    if (!HasLegends(true) || NoDialogs())
        return;
    TCurveDataGraph *CD = GetSelectedCurve();
    if (CD == nullptr || !CurveDialogHooks().CurveColors)
        return;
    // The dialog works on copies, so cancelling it leaves curve and style as they were.
    int32_t colorIndex = CD->ColorIndex();
    bool haveSymbols = HaveSymbols();
    if (!CurveDialogHooks().CurveColors(*this, *CD, colorIndex, haveSymbols))
        return;
    CD->Set_ColorIndex(colorIndex);
    // The colour belongs to this one curve, whereas the symbols switch sits in the style and
    // applies to all curves of the graph.
    StyleLayout().FCurves.HaveSymbols = haveSymbols;
    UpdateGraph(TGraphAxisSet{});
    Set_Modified();
    if (OnCurveColorChanged)
        OnCurveColorChanged(this, CD, Get_CurveColor(colorIndex).C, HaveSymbols());
}

void TKGraph_Curves::Execute_EditLegends(TGraphLegendItemTypes aLegendType)
{
    if (NoDialogs() || !CurveDialogHooks().EditLegends)
        return;
    if (!CurveDialogHooks().EditLegends(*this, aLegendType))
        return;
    if (HasLegends(false)) {
        // The dialog may have changed the sorting indices, so both controls put their entries in
        // order again.
        if (TCurveLegendLink *box = LegendListbox())
            box->SortOnCDSortingIndex(true);
        if (TCurveLegendLink *tree = LegendTreeview())
            tree->SortOnCDSortingIndex(true);
        Fire(OnCurveLegendChanged);
    }
    LayoutChanged();
    Set_Modified();
}

void TKGraph_Curves::Execute_Range(TGraphAxisTypes GraphAxisType)
{
    {
        // The inner block ends this scope as soon as the dialog closes, also by an exception, so
        // the curves are not left in their non-bold drawing.
        TNonBoldScope nonBold(*this);
        if (CurveDialogHooks().Range)
            CurveDialogHooks().Range(*this, GraphAxisType);
    }
    Set_Modified();
}

void TKGraph_Curves::Execute_Layout(TGraphAxisTypes GraphAxisType)
{
    if (CurveDialogHooks().Layout)
        CurveDialogHooks().Layout(*this, GraphAxisType);
    Set_Modified();
}

void TKGraph_Curves::Execute_GraphProperty(int32_t aX, int32_t aY)
{
    if (CurveDialogHooks().GraphProperty)
        CurveDialogHooks().GraphProperty(*this, aX, aY);
}

void TKGraph_Curves::Execute_CurveProperty()
{
    if (!HasLegends(true))
        return;
    // A read-only view: looking leaves the document as it was.
    if (CurveDialogHooks().CurveProperty)
        CurveDialogHooks().CurveProperty(*this);
}

void TKGraph_Curves::Execute_CurvesScaling()
{
    {
        TNonBoldScope nonBold(*this);
        if (CurveDialogHooks().Scaling)
            CurveDialogHooks().Scaling(*this);
        Set_Modified();
    }
}

// ---------------------------------------------------------------------------
// Layout

void TKGraph_Curves::Take_LegendLook(TCurveLegendLink &aLink)
{
    // Brings the style's legend font and colours to the control, so that the list on screen
    // matches the legends painted below an exported graph. A link without a widget is skipped.
    QWidget *w = aLink.LegendControl();
    if (w == nullptr)
        return;
    const TColor bk = ColorToRGB(Get_BkGroundColor(gbk_LegendList).C);
    const TStyleGraphFontSubRec fs = Get_FontStyle(glg_CurveLegends);
    const TFontStyleSet styles = Get_FontStyles(fs.StyleSet);
    QFont f(Get_FontName());
    // Qt rejects point sizes of zero or less, so the size is at least 1.
    f.setPointSize(std::max(Get_FontSize(glg_CurveLegends), 1));
    f.setBold(styles.contains(gfsBold));
    f.setItalic(styles.contains(gfsItalic));
    f.setUnderline(styles.contains(gfsUnderline));
    w->setFont(f);
    const TColor fc = ColorToRGB(fs.Color);
    // Text in the background colour could not be read, so it is replaced by a contrasting colour.
    // ExternalPaint uses the same rule and should be changed together with this one.
    const TColor text = (fs.ColorAuto || fc == bk) ? Get_ContrastColor(bk) : fc;
    QPalette pal = w->palette();
    // Item views paint their background with Base and plain widgets with Window. Setting both, and
    // both text roles, suits either kind of control.
    pal.setColor(QPalette::Base, Color_ToQColor(bk));
    pal.setColor(QPalette::Window, Color_ToQColor(bk));
    pal.setColor(QPalette::Text, Color_ToQColor(text));
    pal.setColor(QPalette::WindowText, Color_ToQColor(text));
    w->setPalette(pal);
}

void TKGraph_Curves::SizeLayout()
{
    TKGraph_Marker::SizeLayout();
    if (!HasLegends(false))
        return;
    if (TCurveLegendLink *box = LegendListbox())
        Take_LegendLook(*box);
    if (TCurveLegendLink *tree = LegendTreeview())
        Take_LegendLook(*tree);
}

// The second sub level is drawn as ticks in every grid style; the other levels follow the style.
TGridTickTypes TKGraph_Curves::TickKind(TGraphGridLevelTypes GridLevel) const
{
    const TGridStyleTypes gs = Get_GridStyle();
    return GridLevel == glt_Sub2 || gs == gs_OutsideTicks || gs == gs_InsideTicks ? gtt_Tick
                                                                                 : gtt_Line;
}

namespace {

bool IsOutsideGrid(TGridStyleTypes gs)
{
    return gs == gs_Outside || gs == gs_OutsideTicks;
}

bool IsInsideGrid(TGridStyleTypes gs)
{
    return gs == gs_Inside || gs == gs_InsideTicks;
}

QString TickText(const TGraphRangeRec &RE, TGraphGridLevelTypes GridLevel, double Raster)
{
    return RE.AxisType == dat_Date ? Format_DateTick(GridLevel, Raster)
                                   : Format_TickNumber(RE, Raster, 1.0);
}

// Halves go to the even number in the default rounding mode, so 2.5 gives 2. NaN and infinity give
// 0, and the limit of 32000 keeps later pixel sums far from overflow.
int32_t RoundPixel(double v)
{
    const double r = std::nearbyint(v);
    return int32_t(std::clamp(std::isfinite(r) ? r : 0.0, -32000.0, 32000.0));
}

// One phase line: its angle in degrees, its label in UTF-8, and whether the cartesian layout
// writes that label. The polar layout writes all of them.
struct TPhaseAngle
{
    int32_t Angle;
    const char *Text;
    bool Cartesian;
};

constexpr TPhaseAngle cPhaseAngles[] = {
    {-180, " -180\u00B0 ", false}, {-90, " -90\u00B0 ", true}, {0, " 0\u00B0 ", true},
    {90, " +90\u00B0 ", true},     {180, " +180\u00B0 ", false},
};

} // namespace

void TKGraph_Curves::SizeAxis()
{
    TKGraph_Marker::SizeAxis();
    // The room right of the plot is narrower than a long last x number: it
    // moves in from the control's edge rather than being cut.
    const TRect &E = FGraphRects.Env;
    FDrawAxisLegendList->Set_NumberBounds(Int_Add(E.Left, 2), Int_Sub(E.Right, 2));
    // A side counts when it is switched on and its range is valid, so the layout methods below
    // need not test the ranges again.
    const bool HasLeft = ShowOrdiLeft() && MinMax_IsValid(zLRange(), dat_lin);
    const bool HasRight = ShowOrdiRight() && MinMax_IsValid(zRRange(), dat_lin);
    if (!HasLeft && !HasRight)
        return;
    const bool LeftAP = HasLeft && FZAxis->IsAmplPhase();
    const bool RightAP = HasRight && zRAxis().IsAmplPhase();
    if (IsCartesian())
        SizeAxis_Cartesian(HasLeft, HasRight, LeftAP, RightAP);
    else if (IsPolar())
        SizeAxis_Polar(HasLeft, HasRight, LeftAP, RightAP);
}

void TKGraph_Curves::SizeAxis_Cartesian(bool HasLeft, bool HasRight, bool LeftAP, bool RightAP)
{
    const TGraphRightOrdiTypes rot = StyleLayout().FGrid.RightOrdi;
    const bool inside = IsInsideGrid(Get_GridStyle());
    const int32_t fh = Get_FontHeight(glg_Legends);
    const int32_t s = Get_Spacer(), s2 = s / 2;
    const TRect &AL = FGraphRects.AxisLeg;
    const TRect &GR = FGraphRects.Graph;
    // The part of the graph given to the right axis when it is detached from the left one.
    const TRect zone = Get_RightOrdiZoneRect(rot, GR, FGraphRects.NumLeg, s);
    const int32_t xl = Int_Add(AL.Left, s2), xr = Int_Sub(AL.Right, s2);
    const int32_t yt = Int_Sub(AL.Top, fh);
    // The value axis works out its raster and passes it line by line to the SizeAxis_Ordi methods
    // further down, which fill the grid and number lists.
    FZAxis->CalcAxis_Cartesian(HasLeft, HasRight, rot);
    TDrawAxisLegendList &L = *FDrawAxisLegendList;
    QString title;
    if (Get_LegendLayout() == gll_Horiz) {
        // Two titles in one row get half the graph each. A width of 600 and a font height of 12
        // leave 288 per title, while a left title on its own gets 588.
        const int32_t W = HasRight ? Int_Sub(Rect_Width(GR) / 2, fh) : Int_Sub(Rect_Width(GR), fh);
        if (HasLeft) {
            // With an inside grid style the title leaves out its units. In this row the left title
            // puts them first and the right one does not.
            Get_zLAxisLegend(inside, true, title);
            L.AddLegend(GR.Left, yt, W, 0, false, title, glt_zLAxis, false);
        }
        if (HasRight) {
            Get_zRAxisLegend(inside, false, title);
            L.AddLegend(GR.Right, yt, W, 2, false, title, glt_zRAxis, false);
        }
    } else {
        const int32_t H = Rect_Height(GR);
        if (HasLeft) {
            Get_zLAxisLegend(inside, false, title);
            L.AddLegend(xl, FGraphCenter.Y, H, 0, false, title, glt_zLAxis, true);
        }
        if (HasRight) {
            Get_zRAxisLegend(inside, false, title);
            L.AddLegend(xr, FGraphCenter.Y, H, 2, false, title, glt_zRAxis, true);
        }
    }
    // A detached right axis gets a line along the edge of its own zone; a coupled one shares the
    // frame of the graph.
    if (HasRight && rot != gro_Coupled)
        FDrawGridList_Main->Add_Line(zone.Right, zone.Top, zone.Right, zone.Bottom, gtt_Line, true);
    if (LeftAP || RightAP)
        SizeAxis_PhaseGrid_Cartesian(LeftAP, RightAP, zone, GR, rot);
    // In the inside styles the two ends of the range are written into the plot instead of a number
    // at each grid line.
    if (inside)
        SizeAxis_OrdiRangeNumbers(rot != gro_Coupled);
}

void TKGraph_Curves::SizeAxis_Polar(bool HasLeft, bool HasRight, bool LeftAP, bool RightAP)
{
    const bool inside = IsInsideGrid(Get_GridStyle());
    const int32_t fh = Get_FontHeight(glg_Legends);
    const int32_t s = Get_Spacer(), s2 = s / 2, s4 = (s / 2) / 2;
    const TRect &AL = FGraphRects.AxisLeg;
    const TRect &GR = FGraphRects.Graph;
    const int32_t xl = Int_Add(AL.Left, s2), xr = Int_Sub(AL.Right, s2);
    const int32_t yt = Int_Sub(AL.Top, fh);
    const T4Point Pol = Get_PolarData();
    const TGraphPolarTypes pt = Pol.PolarType();
    // Two rows for the numbers, one just below and one just above the horizontal line through the
    // centre. With Y0 200, font height 12 and s4 2, they start at 202 and 186.
    int32_t YL1 = Int_Add(Pol.Y0, s4), YL2 = Int_Sub(Int_Sub(Pol.Y0, fh), s4);
    // In the lower half circle the rows change places, so the first choice lies on the other side
    // of the line.
    if (pt == dpt_SemiLo)
        std::swap(YL1, YL2);
    FZAxis->CalcAxis_Polar(HasLeft, HasRight, YL1, YL2);
    TDrawAxisLegendList &L = *FDrawAxisLegendList;
    if (Get_LegendLayout() == gll_Horiz) {
        const bool low = pt == dpt_SemiLo;
        // The lower half circle leaves its free corners at the bottom, so the titles go there,
        // with the units above the legend instead of below it.
        const int32_t yLegend = low ? Int_Sub(AL.Bottom, fh) : yt;
        const int32_t yUnit = low ? Int_Sub(AL.Bottom, Int_Mul(2, fh)) : AL.Top;
        const auto place = [&](bool aLeft) {
            QString legend, units;
            if (aLeft)
                Get_zLAxisLegendSplit(false, false, legend, units);
            else
                Get_zRAxisLegendSplit(false, false, legend, units);
            const int32_t W1 = aLeft ? Int_Sub(Int_Sub(Pol.X0, AL.Left), s)
                                     : Int_Sub(Int_Sub(AL.Right, Pol.X0), s);
            // The unit row lies closer to the wide part of the circle than the legend row, so it
            // gets two thirds of the width: 200 where the legend has 300.
            const int32_t W2 = MulDiv(2, W1, 3);
            const int32_t x = aLeft ? xl : xr;
            const int32_t align = aLeft ? 0 : 2;
            const TGraphLegendItemTypes item = aLeft ? glt_zLAxis : glt_zRAxis;
            if (!legend.isEmpty())
                L.AddLegend(x, yLegend, W1, align, false, legend, item, false);
            if (!units.isEmpty())
                L.AddLegend(x, yUnit, W2, align, false, units, item, false);
        };
        if (HasLeft)
            place(true);
        if (HasRight)
            place(false);
    } else {
        const int32_t H = Rect_Height(GR);
        QString title;
        if (HasLeft) {
            Get_zLAxisLegend(false, false, title);
            L.AddLegend(xl, FGraphCenter.Y, H, 0, false, title, glt_zLAxis, true);
        }
        if (HasRight) {
            Get_zRAxisLegend(inside, false, title);
            L.AddLegend(xr, FGraphCenter.Y, H, 2, false, title, glt_zRAxis, true);
        }
    }
    if (LeftAP || RightAP)
        SizeAxis_PhaseGrid_Polar(Pol);
}

void TKGraph_Curves::SizeAxis_PhaseGrid_Cartesian(bool LeftAP, bool RightAP, const TRect &Zone,
                                                  const TRect &GR,
                                                  TGraphRightOrdiTypes RightOrdiType)
{
    // In these two layouts the right axis has a zone of its own. If both sides then show amplitude
    // and phase, one phase grid cannot fit both scales, and none is drawn.
    const bool half = RightOrdiType == gro_Detached_Bottom || RightOrdiType == gro_Detached_Top;
    if (LeftAP && RightAP && half)
        return;
    const int32_t fh = Get_FontHeight(glg_Numbers);
    const bool onZone = RightAP && half;
    const TRect &S = onZone ? Zone : GR;
    // The numbers and short ticks end here: nine font heights in from the left edge, or seven from
    // the right edge when the grid belongs to the right axis's zone.
    const int32_t d = onZone ? Int_Sub(GR.Right, Int_Mul(7, fh)) : Int_Add(GR.Left, Int_Mul(9, fh));
    const double centre = (double(S.Top) + S.Bottom) * 0.5;
    // The height stands for 400 degrees, which leaves a margin beyond 180 on both sides. With S
    // from 0 to 400 the scale is 1, so +90 lies at 110 and -180 at 380.
    const double k = (double(S.Bottom) - S.Top) / 400.0;
    const TGridStyleTypes gs = Get_GridStyle();
    const bool ticks = gs == gs_OutsideTicks || gs == gs_InsideTicks;
    for (const TPhaseAngle &a : cPhaseAngles) {
        const int32_t y = RoundPixel(centre - a.Angle * k);
        // The tick styles get a short stroke beside the number, the others a line across the whole
        // graph.
        if (ticks)
            FDrawGridList_Phase->Add_Line(Int_Sub(d, Int_Mul(3, fh)), y, d, y, gtt_Line, false);
        else
            FDrawGridList_Phase->Add_Line(GR.Left, y, GR.Right, y, gtt_Line, false);
        if (a.Cartesian)
            FDrawAxisLegendList->AddNumLegend(d, Int_Sub(y, Int_Add(fh, 1)), 2, gar_Phase,
                                              glt_Main, QString::fromUtf8(a.Text), true);
    }
}

void TKGraph_Curves::SizeAxis_PhaseGrid_Polar(const T4Point &Pol)
{
    const int32_t fh = Get_FontHeight(glg_Numbers);
    T4Point P = Pol;
    const double R0 = P.R0();
    const double inner = R0 * 0.02;
    // The phase scale starts at 2 percent of the radius, not at the centre. For a radius of 200
    // the scale is 0.49: 0 degrees lies at 102, +180 at 190 and -180 at 14.
    const double k = (R0 - inner) / 400.0;
    const TGridStyleTypes gs = Get_GridStyle();
    const TGridTickTypes tick =
        gs == gs_OutsideTicks || gs == gs_InsideTicks ? gtt_Tick : gtt_Line;
    const int32_t x = Int_Add(Pol.X0, Get_Spacer() / 2);
    for (const TPhaseAngle &a : cPhaseAngles) {
        const int32_t r = RoundPixel((R0 + inner) * 0.5 + a.Angle * k);
        FDrawGridList_Phase->Add_Arc(Pol.P(), r, Pol.PolarType(), tick, false);
        // In the lower half circle the radius runs down the screen, so the sign is turned to keep
        // each number at its arc.
        const int32_t rr = Pol.PolarType() == dpt_SemiLo ? -r : r;
        FDrawAxisLegendList->AddNumLegend(x, Int_Sub(Int_Sub(Pol.Y0, rr), Get_TwoThirds(fh)), 0,
                                          gar_Phase, glt_Main, QString::fromUtf8(a.Text), true);
    }
}

void TKGraph_Curves::SizeAxis_OrdiRangeNumbers(bool RightDetached)
{
    const int32_t fh = Get_FontHeight(glg_Numbers);
    const int32_t h = Get_Spacer() / 2;
    const int32_t o = Get_TwoThirds(fh);
    const TRect &GR = FGraphRects.Graph;
    // Both rows keep off the edges of the plot. With a bottom of 300, a top of 20, a font height
    // of 12 and two thirds of it being 8, the numbers start at 280 and 24.
    const int32_t yLow = Int_Sub(Int_Sub(GR.Bottom, fh), o);
    const int32_t yHigh = Int_Sub(Int_Add(GR.Top, fh), o);
    const auto numbers = [&](TGraphAxisTypes at, TBodeTypes bt, const TMinMaxRec &R, int32_t x,
                             int32_t align) {
        const TDeciUnitsRec du = Get_DeciUnits(at, bt);
        FDrawAxisLegendList->AddNumLegend(x, yLow, align, at, glt_Main,
                                          Zahl_ToDeciUnitsStr(du, false, false, R.min), true);
        FDrawAxisLegendList->AddNumLegend(x, yHigh, align, at, glt_Main,
                                          Zahl_ToDeciUnitsStr(du, false, false, R.max), true);
    };
    if (ShowOrdiLeft())
        numbers(gar_zLAxis, zLBodeType(), zLRange(), Int_Add(GR.Left, h), 0);
    // A detached right axis is numbered line by line in SizeAxis_OrdiRight_Cartesian, in the
    // inside styles too, so it gets no range ends here.
    if (ShowOrdiRight() && !RightDetached)
        numbers(gar_zRAxis, zRBodeType(), zRRange(), Int_Sub(GR.Right, h), 2);
}

// ---------------------------------------------------------------------------
// Grid sinks of the value axes

void TKGraph_Curves::SizeAxis_OrdiRight_Cartesian(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                                                  TGraphRightOrdiTypes RightOrdiType,
                                                  TGraphGridLevelTypes GridLevel, bool DoLegend)
{
    // A hidden grid level gets neither line nor number.
    if (!IsGridLineVisible(GridLevel))
        return;
    // A detached axis has its own scale, so it marks its values with ticks at the right edge;
    // lines across the graph would seem to belong to the left axis.
    const bool detached = RightOrdiType != gro_Coupled;
    if (detached)
        GridListOfLevel(GridLevel).Add_Tickes_Right(Raster, RE.GRR.Right, Rast, false);
    else
        GridListOfLevel(GridLevel).Add_Line(Raster, RE.GR.Left, Rast, RE.GR.Right, Rast,
                                            TickKind(GridLevel), false);
    // A detached axis is numbered in each grid style, a coupled one just where the numbers stand
    // outside the plot.
    if (!DoLegend || (!detached && !IsOutsideGrid(Get_GridStyle())))
        return;
    FDrawAxisLegendList->AddNumLegend(FGraphRects.NumLeg.Right, Int_Sub(Rast, RE.YLegOffset), 0,
                                      gar_zRAxis, GridLevel, TickText(RE, GridLevel, Raster),
                                      false);
}

void TKGraph_Curves::SizeAxis_OrdiBoth_Cartesian(TGraphRangeRec &REL, TGraphRangeRec &RER,
                                                 double &RasterL, double &RasterR, int32_t Rast,
                                                 TGraphGridLevelTypes GridLevel, bool DoLegend)
{
    if (!IsGridLineVisible(GridLevel))
        return;
    // One line serves both axes and carries both values, so the two rasters have to fall on the
    // same pixel row.
    GridListOfLevel(GridLevel).Add_Line(RasterL, RasterR, REL.GR.Left, Rast, REL.GR.Right, Rast,
                                        TickKind(GridLevel), false);
    if (!DoLegend || !IsOutsideGrid(Get_GridStyle()))
        return;
    FDrawAxisLegendList->AddNumLegend(REL.NLR.Left, Int_Sub(Rast, REL.YLegOffset), 2, gar_zLAxis,
                                      GridLevel, TickText(REL, GridLevel, RasterL), false);
    FDrawAxisLegendList->AddNumLegend(RER.NLR.Right, Int_Sub(Rast, RER.YLegOffset), 0,
                                      gar_zRAxis, GridLevel, TickText(RER, GridLevel, RasterR),
                                      false);
}

void TKGraph_Curves::Add_PolarNumber(TGraphRangeRec &RE, double Raster, const T4Point &Pol,
                                     int32_t YL1, int32_t YL2, bool aChoice, int32_t Rast,
                                     TGraphGridLevelTypes GridLevel, TGraphAxisTypes GraphAxisType)
{
    int32_t y = 0;
    // aChoice picks between the two rows above and below the centre line, and the result tells
    // whether the number is to be shown.
    const bool shown = Get_PolarOrdiLegendPos(aChoice, Pol, YL1, YL2, y);
    // Rast is a radius, counted to the left for the left axis and to the right for the right one.
    // With the centre at 300, a radius of 80 gives 220 and 380.
    const int32_t x = GraphAxisType == gar_zRAxis ? Int_Add(Pol.X0, Rast) : Int_Sub(Pol.X0, Rast);
    FDrawAxisLegendList->AddNumLegend(x, y, 0, GraphAxisType, GridLevel,
                                      TickText(RE, GridLevel, Raster), shown);
}

bool TKGraph_Curves::SizeAxis_Ordi_Polar(TGraphRangeRec &RE, double &Raster, const T4Point & /*Pol*/,
                                         int32_t YL1, int32_t YL2, int32_t Index, int32_t Rast,
                                         TGraphGridLevelTypes GridLevel,
                                         TGraphAxisTypes GraphAxisType, bool DoLegend)
{
    // The result false tells the calling axis that nothing was added for this hidden level.
    if (!IsGridLineVisible(GridLevel))
        return false;
    GridListOfLevel(GridLevel).Add_Arc(RE.Pol.P(), Rast, RE.Pol.PolarType(), TickKind(GridLevel),
                                       false);
    if (DoLegend) {
        // Neighbouring arcs change rows, so numbers at close radii do not overprint each other.
        // Indices 0, 1, 2 give true, false, true on the left and the opposite on the right.
        const bool choice = GraphAxisType == gar_zRAxis ? IsOddInt(Index) : IsEvenInt(Index);
        Add_PolarNumber(RE, Raster, RE.Pol, YL1, YL2, choice, Rast, GridLevel, GraphAxisType);
    }
    return true;
}

bool TKGraph_Curves::SizeAxis_Ordi_Polar(TGraphRangeRec &REL, TGraphRangeRec &RER, double &RasterL,
                                         double &RasterR, const T4Point & /*Pol*/, int32_t YL1,
                                         int32_t YL2, int32_t Index, int32_t Rast,
                                         TGraphGridLevelTypes GridLevel, bool DoLegend)
{
    if (!IsGridLineVisible(GridLevel))
        return false;
    // One arc serves both axes, as both values lie on the same radius; the numbers are then placed
    // on either side of the centre.
    GridListOfLevel(GridLevel).Add_Arc(REL.Pol.P(), Rast, REL.Pol.PolarType(),
                                       TickKind(GridLevel), false);
    if (DoLegend) {
        Add_PolarNumber(REL, RasterL, REL.Pol, YL1, YL2, IsEvenInt(Index), Rast, GridLevel,
                        gar_zLAxis);
        Add_PolarNumber(RER, RasterR, RER.Pol, YL1, YL2, IsOddInt(Index), Rast, GridLevel,
                        gar_zRAxis);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Ordinate titles

void TKGraph_Curves::Get_AxisLegend(bool aLeft, bool OmitUnits, bool UnitsFirst, QString *S,
                                    QString *LegendPart, QString *UnitPart) const
{
    // One builder for both sides and both forms: S receives the whole title, the other two
    // pointers its split parts. The four small methods below just choose side and form.
    const TKAxisZ &axis = aLeft ? static_cast<const TKAxisZ &>(*FZAxis) : zRAxis();
    TAxisLegendTextRec rec;
    rec.Format = TKGraph_Marker::Get_LegendFormat(aLeft ? gar_zLAxis : gar_zRAxis, true);
    rec.BodeType = axis.Get_BodeType();
    rec.Bracket = StyleLayout().FGrid.UnitBracketType;
    rec.UnitOff = OmitUnits;
    rec.ShowBodeType = StyleLayout().FGrid.ShowBodeType;
    rec.AllScalar = axis.CurveDataList()->AreAllScalar();
    rec.UnitsFirst = UnitsFirst;
    rec.GridError = axis.GridError();
    if (S != nullptr)
        *S = Get_zAxisLegendText(rec);
    // The split form needs both targets; with one of them null it is skipped.
    if (LegendPart != nullptr && UnitPart != nullptr)
        Get_zAxisLegendSplit(rec, *LegendPart, *UnitPart);
}

void TKGraph_Curves::Get_zLAxisLegend(bool OmitUnits, bool UnitsFirst, QString &S) const
{
    Get_AxisLegend(true, OmitUnits, UnitsFirst, &S, nullptr, nullptr);
}

void TKGraph_Curves::Get_zRAxisLegend(bool OmitUnits, bool UnitsFirst, QString &S) const
{
    Get_AxisLegend(false, OmitUnits, UnitsFirst, &S, nullptr, nullptr);
}

void TKGraph_Curves::Get_zLAxisLegendSplit(bool OmitUnits, bool UnitsFirst, QString &LegendPart,
                                           QString &UnitPart) const
{
    Get_AxisLegend(true, OmitUnits, UnitsFirst, nullptr, &LegendPart, &UnitPart);
}

void TKGraph_Curves::Get_zRAxisLegendSplit(bool OmitUnits, bool UnitsFirst, QString &LegendPart,
                                           QString &UnitPart) const
{
    Get_AxisLegend(false, OmitUnits, UnitsFirst, nullptr, &LegendPart, &UnitPart);
}

// ---------------------------------------------------------------------------
// Data and background

void TKGraph_Curves::SizeData()
{
    // The list is rebuilt from nothing each time, so this must run again after each change of
    // range, graph rectangle or curve data.
    FDrawCurveList->Clear();
    TCurveDataLock lock;
    const TRect &GR = FGraphRects.Graph;
    const TCurveOutlineTypes outline = StyleLayout().FCurves.Outline;
    const auto side = [&](bool aLeft) {
        TKAxisZ &axis = aLeft ? static_cast<TKAxisZ &>(*FZAxis) : zRAxis();
        const TCurveDataListGraph &CDs = *axis.CurveDataList();
        const TMinMaxRec zR = axis.Get_Range();
        if (IsCartesian()) {
            // A detached right family is mapped into its own part of the graph, while the full
            // rectangle is passed along as well.
            const TRect R = aLeft ? GR : Get_RightOrdiGraphRect(StyleLayout().FGrid.RightOrdi, GR);
            FDrawCurveList->MapGraphData_Cartesian(CDs, Get_xAxisType(), axis.Get_AxisType(),
                                                   axis.Get_BodeType(), Get_xRange(), zR,
                                                   Get_xLigShift(), axis.Get_LigShift(), outline,
                                                   R, GR);
        } else if (IsPolar()) {
            FDrawCurveList->MapGraphData_Polar(CDs, axis.Get_AxisType(), axis.Get_BodeType(),
                                               Get_PolarData(), zR, axis.Get_LigShift(), outline,
                                               GR);
        }
    };
    // Hidden curves count here, so their side is still handed to the mapping.
    if (FZAxis->HasValuesL(false))
        side(true);
    if (FZAxis->HasValuesR(false))
        side(false);
}

void TKGraph_Curves::Paint_Background(QPainter &Canvas, TBitmap32 *Bmp32)
{
    Canvas.save();
    const TBkGroundColorRec env = Get_BkGroundColor(gbk_BkGround);
    Canvas.setPen(Qt::NoPen);
    // A transparent background is left unpainted, so whatever lies beneath the graph stays
    // visible.
    if (env.PaintType != bp_Transparent) {
        Canvas.setBrush(QBrush(Color_ToQColor(ColorToRGB(env.C))));
        FillRect_Incl(Canvas, FGraphRects.Env);
    }
    const TBkGroundColorRec plot = Get_BkGroundColor(gbk_GraphRect);
    if (plot.PaintType != bp_Transparent) {
        const QColor c = Color_ToQColor(ColorToRGB(plot.C));
        Canvas.setBrush(QBrush(c));
        if (IsCartesian()) {
            FillRect_Incl(Canvas, FGraphRects.Graph);
        } else if (IsPolar()) {
            // With a 32-bit bitmap the circle is drawn there as well as on the canvas, and the
            // bitmap needs its colour set separately because it does not use the brush.
            if (Bmp32 != nullptr) {
                Bmp32->Set_PenColor(c.rgba());
                Draw_PolarCircle32(*Bmp32, Get_PolarData(), true, false);
            }
            Draw_PolarCircle(Canvas, Get_PolarData(), true);
        }
    }
    Canvas.restore();
}

void TKGraph_Curves::Paint_Data()
{
    // Without a canvas nothing is painted. Positions are not worked out here, so painting shows
    // the state of the last SizeData.
    if (QPainter *p = Canvas())
        FDrawCurveList->Paint(*p, DrawNonBold(), HasSelectedCurves(false), false);
}

// ---------------------------------------------------------------------------
// Curve legends

QString TKGraph_Curves::CurveLegendText(const TCurveDataGraph &CD) const
{
    TCurveDataLock lock;
    // The side is added to the text just when both families have curves, because with one family
    // it would tell nothing new.
    const bool withLoc = FZAxis->HasValuesL(false) && FZAxis->HasValuesR(false);
    return CD.FormatGraphLegend(withLoc, FShowFormulaNames, FShowOnlyLegends);
}

namespace {

// QFontInfo describes the font really in use. QFont::pixelSize() would give -1 for a font that was
// set in points, as the legend font is.
int32_t FontPixelHeight(const QPainter &aCanvas)
{
    return std::abs(QFontInfo(aCanvas.font()).pixelSize());
}

} // namespace

// Draws one legend for both the control on screen and the external painting. The external form
// neither shortens the text nor writes LegendWidth, since it uses another canvas than the control.
void TKGraph_Curves::DrawLegend(TCurveDataGraph *CD, QPainter &aCanvas, const TRect &Rect,
                                bool WithText, bool IsSelected, bool IsExternal)
{
    if (CD == nullptr)
        return;
    const QString text = CurveLegendText(*CD);
    QPen pen = aCanvas.pen();
    static constexpr Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                              Qt::DashDotLine, Qt::DashDotDotLine};
    const int32_t sm = StyleLayout().FCurves.StyleMain;
    // The limit keeps a style number outside 0 to 4 from reading beyond the table.
    pen.setStyle(styles[std::clamp(sm, 0, 4)]);
    aCanvas.setPen(pen);
    int32_t x = Rect.Left;
    // A hidden curve gets no sample, so its text begins near the left edge. Otherwise x becomes
    // the end of the sample.
    if (!CD->HideCurve())
        x = Draw_CurveLegendSample(aCanvas, Rect, Get_CurveColor(CD->ColorIndex()), false,
                                   IsSelected, WithText, StyleLayout().FCurves.HaveSymbols);
    if (!WithText) {
        if (!IsExternal)
            CD->LegendWidth = x;
        return;
    }
    aCanvas.save();
    aCanvas.setBackgroundMode(Qt::TransparentMode);
    if (IsSelected) {
        // The canvas brush holds the background colour. TColor keeps red in the lowest byte and
        // blue in the third, hence the shifts.
        const QColor b = aCanvas.brush().color();
        const TColor bk = TColor(b.red()) | (TColor(b.green()) << 8) | (TColor(b.blue()) << 16);
        QPen tp = aCanvas.pen();
        tp.setColor(IsDarkColor(bk) ? Qt::white : Qt::black);
        tp.setStyle(Qt::SolidLine);
        aCanvas.setPen(tp);
        QFont f = aCanvas.font();
        // Bold is switched over rather than switched on, so a selected legend stands out even when
        // the legend font is bold already.
        f.setBold(!f.bold());
        aCanvas.setFont(f);
    } else {
        QPen tp = aCanvas.pen();
        tp.setStyle(Qt::SolidLine);
        aCanvas.setPen(tp);
    }
    // One font height separates sample and text. It is measured after a selected legend has
    // changed its font.
    const TRect tr{Int_Add(x, FontPixelHeight(aCanvas)), Rect.Top, Rect.Right, Rect.Bottom};
    if (IsExternal) {
        TextOut_Rect(aCanvas, text, tr, 0);
    } else {
        // A sample that reaches beyond the cell would give a negative width, which is cut to 0.
        const QRect qr(tr.Left, tr.Top, std::max(tr.Right - tr.Left, 0),
                       std::max(tr.Bottom - tr.Top, 0));
        const QString shown =
            aCanvas.fontMetrics().elidedText(text, Qt::ElideRight, qr.width(), Qt::TextSingleLine);
        aCanvas.drawText(qr, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // The whole legend is measured, not its shortened form, so that the
        // legend list knows which legends need a hint.
        TRect m = tr;
        CalcTextRect(aCanvas, text, m);
        CD->LegendWidth = m.Right;
    }
    aCanvas.restore();
}

// Repeats the arithmetic of DrawLegend without painting, so the gap between sample and text must
// be changed in both places.
void TKGraph_Curves::DrawLegendMeasure(TCurveDataGraph *CD, QPainter &aCanvas, TRect &Rect)
{
    if (CD == nullptr)
        return;
    const QString text = CurveLegendText(*CD);
    // The first flag after the colour is true here and false in DrawLegend: the sample is
    // measured, not drawn.
    const int32_t end =
        CD->HideCurve() ? 0
                        : Draw_CurveLegendSample(aCanvas, Rect, Get_CurveColor(CD->ColorIndex()),
                                                 true, false, true,
                                                 StyleLayout().FCurves.HaveSymbols);
    TRect tr{Int_Add(end, FontPixelHeight(aCanvas)), Rect.Top, Rect.Right, Rect.Bottom};
    CalcTextRect(aCanvas, text, tr);
    Rect.Right = tr.Right;
    // Adds half as much again for line spacing, so a text bottom of 14 gives 21. The coordinate is
    // scaled and not the height, so the result is a height just for a legend that starts at 0.
    Rect.Bottom = MulDiv(tr.Bottom, 3, 2);
}

bool TKGraph_Curves::DrawLegendsMeasure(TRect &R, int32_t &LegendHeight, int32_t &NumColumns)
{
    if (!HasLegends(true))
        return false;
    std::vector<TCurveDataBase *> curves;
    {
        TCurveDataLock lock;
        Get_AllCurves(curves, true);
    }
    QPainter *canvas = GetLegendCanvas();
    // Without a visible curve the band would have no height.
    if (curves.empty() || canvas == nullptr)
        return false;
    const int32_t outerW = OuterRectWidth();
    const int32_t fh = FontPixelHeight(*canvas);
    int32_t top = 0, M = 0;
    LegendHeight = 0;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        TRect r{0, top, outerW, Int_Add(top, fh)};
        DrawLegendMeasure(static_cast<TCurveDataGraph *>(curves[i]), *canvas, r);
        // Only the first legend, whose top is 0, sets the row height, because DrawLegendMeasure
        // scales the bottom coordinate. The minimum of 1 keeps the rows apart.
        if (i == 0)
            LegendHeight = std::max(Int_Sub(r.Bottom, r.Top), 1);
        M = std::max(M, r.Right);
        top = Int_Add(top, LegendHeight);
    }
    const int64_t gw = GraphRectWidth();
    // Mode 2 means two columns, 1 a single column within the graph, 0 a single one over the outer
    // width. With a graph width of 400 and row height 20, a widest legend of 150 gives 2, 300
    // gives 1 and 450 gives 0.
    const int32_t mode = 2 * int64_t(M) + 2 * int64_t(LegendHeight) < gw ? 2 : (M < gw ? 1 : 0);
    // The number of rows is capped at one more than the drawing limit, so many curves do not make
    // the band grow without end.
    int32_t n = int32_t(std::min<int64_t>(int64_t(curves.size()),
                                           int64_t(CurveDefaults.LegendsDrawLimit) + 1));
    NumColumns = 1;
    if (mode == 2) {
        // An odd number is rounded up so that the last row counts in full: 5 legends in two
        // columns take 3 rows.
        if (n % 2 != 0)
            ++n;
        NumColumns = 2;
    }
    const int32_t rows = std::max(n / NumColumns, 1);
    R.Top = 0;
    // The spare row belongs to DrawLegends, which keeps the last row free for the dots. Three rows
    // of 20 give a bottom of 80.
    R.Bottom = Int_Add(Int_Mul(LegendHeight, rows), LegendHeight);
    const TRect outer = Get_OuterRect();
    if (mode == 0) {
        R.Left = Int_Add(outer.Left, Get_Spacer());
        R.Right = Int_Sub(outer.Right, Get_Spacer());
    } else {
        R.Left = FGraphRects.Graph.Left;
        R.Right = FGraphRects.Graph.Right;
    }
    return true;
}

void TKGraph_Curves::DrawLegends(QPainter &aCanvas, const TRect &R0, int32_t aLegendHeight,
                                 int32_t aNumColumns)
{
    // With no height the rows would not move on and all legends would land on the same spot.
    if (aLegendHeight <= 0)
        return;
    std::vector<TCurveDataBase *> curves;
    {
        TCurveDataLock lock;
        Get_AllCurves(curves, true);
    }
    int32_t column = 1, left = R0.Left, top = R0.Top;
    bool overflow = false;
    for (TCurveDataBase *C : curves) {
        // The last row of the band stays free. With a bottom of 80 and a height of 20, rows start
        // at 0, 20 and 40, and at 60 the next column begins.
        if (top >= Int_Sub(R0.Bottom, aLegendHeight)) {
            if (++column > aNumColumns) {
                overflow = true;
                break;
            }
            // The next column starts halfway to the right edge: from 0 and 400 it starts at 200.
            // The sum is taken in 64 bits so that it cannot overflow.
            left = int32_t((int64_t(left) + R0.Right) / 2);
            top = R0.Top;
        }
        // The cell reaches to the right edge even in the first column. The width test in
        // DrawLegendsMeasure allows two columns just when the widest legend fits into half the
        // graph.
        DrawLegend(static_cast<TCurveDataGraph *>(C), aCanvas,
                   {left, top, R0.Right, Int_Add(top, aLegendHeight)}, true, false, true);
        top = Int_Add(top, aLegendHeight);
    }
    // Dots in the reserved row show that some legends did not fit.
    if (overflow)
        TextOut_Rect(aCanvas, QStringLiteral("..."),
                     {R0.Left, Int_Sub(R0.Bottom, aLegendHeight), R0.Right, R0.Bottom}, 0);
}

// Gives one line per visible curve, each closed by CR and LF, the last one included. The texts
// follow the same flags as the legends on screen.
QString TKGraph_Curves::LegendsToText() const
{
    if (!HasLegends(true))
        return QString();
    TCurveDataLock lock;
    std::vector<TCurveDataBase *> curves;
    Get_AllCurves(curves, true);
    QString text;
    for (TCurveDataBase *C : curves)
        text += CurveLegendText(*static_cast<TCurveDataGraph *>(C)) + QStringLiteral("\r\n");
    return text;
}

void TKGraph_Curves::ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp, TGraphDoExtPaintSet DoItems,
                                   TGraphCtrlExtPaintSet Ctrl)
{
    TKGraph_Marker::ExternalPaint(aCanvas, aBmp, DoItems, Ctrl);
    // The legend flags come back in every case.
    struct TRestore
    {
        TKGraph_Curves &G;
        bool Names, Only;
        ~TRestore()
        {
            G.FShowFormulaNames = Names;
            G.FShowOnlyLegends = Only;
        }
    } restore{*this, FShowFormulaNames, FShowOnlyLegends};
    // Set before the legends are measured, because CurveLegendText reads these flags both then and
    // when drawing. Otherwise the band could be too small for the text.
    FShowFormulaNames = DoItems.contains(dxp_CurveNames);
    FShowOnlyLegends = DoItems.contains(dxp_OnlyLegends);
    FDrawCurveList->Paint(aCanvas, true, false, true);
    Paint_UserIcons(aCanvas, true);
    Draw_AnnotsExternal(aCanvas);
    TRect R;
    int32_t LH = 0, NC = 1;
    if (!DoItems.contains(dxp_DrawLegends) || !HasLegends(false) || !DrawLegendsMeasure(R, LH, NC))
        return;
    const int32_t dy = OuterRectHeight();
    // The band was measured from 0 and is moved below the graph. With a height of 500 a band from
    // 0 to 80 lands at 500 to 580, so the target needs that room under the graph.
    R.Top = Int_Add(R.Top, dy);
    R.Bottom = Int_Add(R.Bottom, dy);
    aCanvas.save();
    // The legends were measured with this font, so they have to be drawn with it as well.
    if (QPainter *lc = GetLegendCanvas()) {
        aCanvas.setFont(lc->font());
        aCanvas.setBrush(lc->brush());
    }
    const TBkGroundColorRec bk = Get_BkGroundColor(gbk_LegendList);
    const TColor bkc = ColorToRGB(bk.C);
    if (bk.PaintType != bp_Transparent) {
        const TRect outer = Get_OuterRect();
        // A QRect made from two points includes both corners, hence the subtraction of 1: an outer
        // width from 0 to 600 fills the pixels 0 to 599.
        aCanvas.fillRect(QRect(QPoint(outer.Left, R.Top), QPoint(outer.Right - 1, R.Bottom - 1)),
                         Color_ToQColor(bkc));
    }
    const TStyleGraphFontSubRec fs = Get_FontStyle(glg_CurveLegends);
    const TColor fc = ColorToRGB(fs.Color);
    aCanvas.setPen(Color_ToQColor((fs.ColorAuto || fc == bkc) ? Get_ContrastColor(bkc) : fc));
    DrawLegends(aCanvas, R, LH, NC);
    aCanvas.restore();
}
