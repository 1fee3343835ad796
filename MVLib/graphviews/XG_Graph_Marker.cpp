/*
 * Adds markers, annotations and a processing window to a graph, and turns mouse, wheel and key
 * input into selecting, moving, creating, zooming and resizing. MouseDown runs the hit tests and
 * stores the outcome in FSelType; MouseMove and Finish_MouseAction branch on that mode, and
 * Finish_MouseAction sets it back to gis_Free. For modes that move something over a still picture,
 * Build_DragCache keeps the still part and Paint_All draws the moving items on top, so the mode
 * must be set before the cache is built. Arrow keys borrow two of these modes with no button held
 * and end in KeyUp. FMarkers, FAnnots and FProcWin hold the items, which the Execute_ commands and
 * the stream methods change.
 */
#include "MVLib/graphviews/XG_Graph_Marker.h"

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Grid_Clipboard.h"
#include "MVLib/graph/XG_Marker_Utils.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphviews/XG_DragObjs.h"
#include "platform/P_Cursors.h"
#include "platform/P_MessageBox.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHideEvent>
#include <QCoreApplication>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The fewest bytes a stored item takes: a marker its type code and the line
// block every marker writes first, an annotation its code and an empty block.
constexpr int64_t cMinMarkerBytes = 4 + 32;
constexpr int64_t cMinAnnotBytes = 4 + 16;

// The right and bottom edges are outside: {0, 0, 10, 10} holds (9, 9) but not (10, 10). Touching
// rectangles therefore never both claim a point, and an empty rectangle holds none.
bool Contains(const TRect &R, TPoint P)
{
    return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

// Zero or negative extent in either direction counts as empty. An empty rectangle is how a pool
// that the graph does not show is reported, so callers test this before they grow a rectangle.
bool IsEmptyRect(const TRect &R)
{
    return R.Right <= R.Left || R.Bottom <= R.Top;
}

// A negative d shrinks the rectangle, which is how the sizing strips get their inner edge. Growing
// an empty one makes it hittable: {0, 0, 0, 0} with d = 2 becomes {-2, -2, 2, 2}.
TRect Inflated(const TRect &R, int32_t d)
{
    return {R.Left - d, R.Top - d, R.Right + d, R.Bottom + d};
}

// Takes two opposite corners in any order, since a drag may run up or to the left: (50, 80) and
// (20, 90) give {20, 80, 50, 90}.
TRect Normalized(TPoint A, TPoint B)
{
    return {std::min(A.X, B.X), std::min(A.Y, B.Y), std::max(A.X, B.X), std::max(A.Y, B.Y)};
}

// The result is null when the entry is no graph item, so callers test it before use.
TGraphItemBase *ItemOf(const TObjList &L, int32_t i)
{
    return dynamic_cast<TGraphItemBase *>(L.Items(i));
}

// Gives -1 for an empty list, 0 for a hidden list that has items, and otherwise the number
// selected. The empty test comes first, so an empty hidden list gives -1 too. Callers depend on
// the difference: below 0 means there is nothing to select, and only a value above 0 allows an
// action on the selection.
int32_t Count_Selected(const TObjList &L, bool aHidden)
{
    if (L.Count() == 0)
        return -1;
    if (aHidden)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < L.Count(); ++i)
        if (TGraphItemBase *g = ItemOf(L, i); g && g->Selected())
            ++n;
    return n;
}

// Applies the pending selection of a press that moved nothing.
void Apply_Pending(TGraphItemBase &g)
{
    // DoSelect holds what a press left undecided: 1 to select, -1 to deselect, 0 for no change. It
    // is cleared afterwards so that the same decision is not applied again at the next release.
    if (g.DoSelect == 1)
        g.Set_Selected(true);
    else if (g.DoSelect == -1)
        g.Set_Selected(false);
    g.DoSelect = 0;
}

// Scales R by aFactor around x0: linearly in values, on logarithmic axes
// geometrically, so that the pointer's abscissa stays put on either.
TMinMaxRec Zoomed_AroundAbscissa(const TMinMaxRec &R, TAxisTypes aAxisType, double x0,
                                 double aFactor)
{
    // On a linear axis the range is first shifted so that x0 lies at zero, then scaled and shifted
    // back. Scaling without the shift would make the value under the pointer drift.
    if (AxisType_LogSign(aAxisType) == 0)
        return MinMax_ScaleOffset({R.min - x0, R.max - x0}, aFactor, x0);
    // For the range 1 to 100, x0 = 10 and a factor of 0.5, the ends become 10 * 0.1^0.5 = 3.16 and
    // 10 * 10^0.5 = 31.6, so 10 stays in the logarithmic middle. The quotients are positive when
    // x0 and the range share a sign; multiplying by x0 then gives that sign back.
    return {x0 * std::pow(R.min / x0, aFactor), x0 * std::pow(R.max / x0, aFactor)};
}

// Stops a damaged count before the reading loop starts to create items. With 100 bytes left, 2
// markers need at least 72 and pass, while 3 need 108 and throw. The product is formed in 64 bits
// because a large count times the item size would overflow 32.
void Check_ItemCount(const TKStreamer &S, int32_t n, int64_t aMinBytes)
{
    const int64_t left = S.Size() - S.Stream()->pos();
    if (n < 0 || int64_t(n) * aMinBytes > left)
        throw EBrokenStream();
}

// The caller gets an object for any code: mt_Line and codes without a case of their own both end
// in the plain line marker. A new marker class needs a case here, or stored markers of its type
// come back as lines.
std::unique_ptr<TGraphMarkerLine> Create_Marker(int32_t aType, TKGraph_Base *aGraph)
{
    switch (aType) {
    case mt_Cross:
        return std::make_unique<TGraphMarkerCross>(aGraph);
    case mt_LevelLegend:
        return std::make_unique<TGraphMarkerLevelLegend>(aGraph);
    case mt_Projection:
        return std::make_unique<TGraphMarkerProjection>(aGraph);
    default:
        return std::make_unique<TGraphMarkerLine>(aGraph);
    }
}

// The window's settings through its own block.
void Copy_ProcWin(const TGraphProcWin &aSource, TGraphProcWin &aTarget)
{
    // Writes the source into a memory stream and reads it back into the target, so exactly what
    // StreamWriter and StreamReader handle gets across. Both brackets must use the same version,
    // and Reset has to come between writing and reading to return to the start.
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(1);
    aSource.StreamWriter(*S);
    S->WriteEnd();
    S->Reset();
    S->ReadBegin(1);
    aTarget.StreamReader(*S);
    S->ReadEnd();
}

// Moves every entry of aFrom to the end of aTo.
void Append_All(TObjList &aFrom, TObjList &aTo)
{
    // Both lists hold the same pointers until DeleteAll empties aFrom. Without that step the
    // entries would have two owners once aFrom is destroyed.
    for (int32_t i = 0; i < aFrom.Count(); ++i)
        aTo.Add(aFrom.Items(i));
    aFrom.DeleteAll();
}

// The static lives inside the function, so it is built at first use and can be filled even by code
// that runs before main. There is one set for the whole program, shared by every graph.
TMarkerGraphDialogHooks &DialogHooks()
{
    static TMarkerGraphDialogHooks hooks;
    return hooks;
}

} // namespace

// Replaces the whole set, so a hook left empty in aHooks is gone afterwards. The commands test
// each hook before calling it, and without one they open no dialog.
void Set_MarkerGraphDialogHooks(const TMarkerGraphDialogHooks &aHooks)
{
    DialogHooks() = aHooks;
}

const TMarkerGraphDialogHooks &MarkerGraphDialogHooks()
{
    return DialogHooks();
}

// ---------------------------------------------------------------------------
// Life cycle

TKGraph_Marker::TKGraph_Marker(QWidget *AOwner)
    : TKGraph_Base(AOwner), FProcWin(std::make_unique<TGraphProcWin>(this))
{
    // Qt sends move events without a pressed button only when tracking is on. MouseMove_Free needs
    // them to show the cursor for whatever lies under the pointer.
    setMouseTracking(true);
}

TKGraph_Marker::~TKGraph_Marker()
{
    // The items hold this graph; they go while it is still whole.
    FAnnots.Clear();
    FMarkers.Clear();
    FProcWin.reset();
}

// Callers use the result without a null test. FMarkers may therefore hold nothing but
// TGraphMarkerLine objects, and i must lie between 0 and Count - 1. Code that adds to the list has
// to check the type first, as Paste_GraphItems does.
TGraphMarkerLine *TKGraph_Marker::Marker(int32_t i) const
{
    return FMarkers.ItemAs<TGraphMarkerLine>(i);
}

TGraphAnnot *TKGraph_Marker::Annot(int32_t i) const
{
    return FAnnots.ItemAs<TGraphAnnot>(i);
}

// A null aItem goes with events about a kind of item as a whole, such as the end of a move of
// several markers. Handlers must expect it.
void TKGraph_Marker::Report(TObject *aItem, TGraphItemSelTypes aSelType)
{
    if (OnMarkerClicked)
        OnMarkerClicked(this, aItem, aSelType);
}

void TKGraph_Marker::Notify(const TNotifyEvent &aEvent)
{
    if (aEvent)
        aEvent(this);
}

void TKGraph_Marker::Fit_Data()
{
    // MouseUp_ProcWin and KeyUp call this once a move of the processing window is over.
    // MouseMove_ProcWin does not, and refreshes only the read-out on the way.
    if (IsContour())
        UpdateGraph({});
    else
        SizeData();
}

// ---------------------------------------------------------------------------
// Counting and finding

int32_t TKGraph_Marker::NumSelectedAnnots() const
{
    return Count_Selected(FAnnots, FHideAnnots);
}

int32_t TKGraph_Marker::NumSelectedMarkers() const
{
    return Count_Selected(FMarkers, FHideMarkers);
}

bool TKGraph_Marker::HasSelectedItems() const
{
    // The comparison must be with 0, not a plain truth test, because an empty list answers -1.
    return NumSelectedAnnots() > 0 || NumSelectedMarkers() > 0;
}

bool TKGraph_Marker::HasVisibleGraphItems() const
{
    return (!FHideMarkers && FMarkers.Count() > 0) || (!FHideAnnots && FAnnots.Count() > 0);
}

bool TKGraph_Marker::HasGraphItems() const
{
    return FMarkers.Count() > 0 || FAnnots.Count() > 0;
}

int32_t TKGraph_Marker::NumMarkersOfType(TMarkerTypes aType) const
{
    int32_t n = 0;
    for (int32_t i = 0; i < FMarkers.Count(); ++i)
        if (Marker(i)->MarkerType() == aType)
            ++n;
    return n;
}

// Returns the marker a command should act on when none was named. Exactly one selected marker
// wins; failing that, a graph with a single marker offers it even if it is not selected. With
// three markers of which two are selected the result is null, because the choice would be
// ambiguous.
TGraphMarkerLine *TKGraph_Marker::Get_SelMarker() const
{
    TGraphMarkerLine *sel = nullptr;
    int32_t n = 0;
    for (int32_t i = 0; i < FMarkers.Count(); ++i)
        if (Marker(i)->Selected()) {
            sel = Marker(i);
            ++n;
        }
    if (n == 1)
        return sel;
    return FMarkers.Count() == 1 ? Marker(0) : nullptr;
}

// aAbsc keeps its old value when the result is false, so the caller must look at the result first.
bool TKGraph_Marker::Get_SelMarker_Absc(T2Vector &aAbsc) const
{
    const TGraphMarkerLine *M = Get_SelMarker();
    if (M)
        aAbsc = M->Absc();
    return M != nullptr;
}

// Starts from the full axis range and replaces the ends by the abscissas of the chosen markers. On
// an axis from 0 to 10, markers at 7 and 3 first give {7, 3} and after the swap 3 to 7; a single
// marker at 4 gives 4 to 10. If both ends coincide the range would be empty, so the full axis is
// returned instead.
TMinMaxRec TKGraph_Marker::Get_MarkerRange_xAxis()
{
    const TMinMaxRec X = Get_xRange();
    TMinMaxRec R = X;
    TGraphMarkerLine *M1 = nullptr, *M2 = nullptr;
    int32_t n = 0;
    if (Get_SelectedMarkerPair(FMarkers, M1, M2, n)) {
        R.min = M1->Absc().x;
        if (M2)
            R.max = M2->Absc().x;
    }
    if (R.min > R.max)
        std::swap(R.min, R.max);
    if (R.min == R.max)
        R = X;
    return R;
}

// Each end is taken over on its own: where the window has no bound on one side, the end of the
// axis stands in. Whether the window is active plays no part here.
TMinMaxRec TKGraph_Marker::Get_ProcWinRange_xAxis()
{
    TMinMaxRec R = Get_xRange();
    double x = 0;
    if (FProcWin->Get_LowerBound(x))
        R.min = x;
    if (FProcWin->Get_UpperBound(x))
        R.max = x;
    return R;
}

// ---------------------------------------------------------------------------
// Level and projection markers

void TKGraph_Marker::GetLevelLegendMarkers(std::vector<TGraphMarkerLine *> &aList) const
{
    // Appends to aList without clearing it, so the caller passes in an empty list if it wants
    // these markers alone.
    for (int32_t i = 0; i < FMarkers.Count(); ++i)
        if (Marker(i)->MarkerType() == mt_LevelLegend)
            aList.push_back(Marker(i));
}

// Prefers the first selected level marker and falls back to the first one in the list. The result
// is null only if the graph has no level marker.
TGraphMarkerLine *TKGraph_Marker::GetLevelLegendMarkerSelected() const
{
    std::vector<TGraphMarkerLine *> L;
    GetLevelLegendMarkers(L);
    for (TGraphMarkerLine *M : L)
        if (M->Selected())
            return M;
    return L.empty() ? nullptr : L.front();
}

void TKGraph_Marker::SetLevelLegendMarkerValue(double azValue)
{
    // The level travels in the x part of the abscissa and y is unused. Markers are shown again
    // first, as a value set from outside would otherwise change something the user can't see. A
    // missing marker is created by New_Marker, which also makes it the only selected item.
    FHideMarkers = false;
    TGraphMarkerLine *M = GetLevelLegendMarkerSelected();
    if (!M)
        M = New_Marker(mt_LevelLegend, {});
    M->Set_Absc({azValue, 0});
    Update_MarkerLegend();
    Repaint();
    Set_Modified();
    Report(M, gis_EditMarker);
}

// Unlike Get_SelMarker_Absc, this does overwrite aValue on failure, with 0. As 0 can also be a
// real level, only the result tells the two apart.
bool TKGraph_Marker::GetLevelLegendMarkerValue(double &aValue) const
{
    const auto *M = dynamic_cast<TGraphMarkerLevelLegend *>(GetLevelLegendMarkerSelected());
    aValue = M ? M->Get_Level() : 0;
    return M != nullptr;
}

TGraphMarkerLine *TKGraph_Marker::Get_ProjectionMarker() const
{
    // The first projection marker found stands for the graph. The setter below reuses it and
    // creates one only if there is none, so repeated calls do not pile up markers.
    for (int32_t i = 0; i < FMarkers.Count(); ++i)
        if (Marker(i)->MarkerType() == mt_Projection)
            return Marker(i);
    return nullptr;
}

void TKGraph_Marker::Set_ProjectionMarker_Value(const T2Vector &aValue)
{
    // An existing marker is moved without a change to FHideMarkers or the selection and without a
    // report to OnMarkerClicked. Only the branch that creates one goes through New_Marker, which
    // shows the markers and selects the new one.
    TGraphMarkerLine *M = Get_ProjectionMarker();
    if (!M)
        M = New_Marker(mt_Projection, {});
    M->Set_Absc(aValue);
    Update_MarkerLegend();
    Repaint();
    Set_Modified();
}

T2Vector TKGraph_Marker::Get_ProjectionMarker_Value() const
{
    const TGraphMarkerLine *M = Get_ProjectionMarker();
    return M ? M->Absc() : T2Vector{};
}

TGraphMarkerLine *TKGraph_Marker::New_Marker(int32_t aType, const T2Vector &aAbsc, bool aAtPixel,
                                             TPoint aPixel)
{
    // Deselecting the rest leaves the new marker as the only selected item. That call also sets
    // FSelType to gis_Free, so a caller that wants to go on dragging the marker, such as
    // MouseDown_Left, must set its mode after New_Marker returns.
    FHideMarkers = false;
    Execute_GraphItems_UnSelAll(false);
    TGraphMarkerLine *M = Create_Marker(aType, this).release();
    // The list owns the marker from here on. Inserting at the front moves all other indexes up by
    // one, and the loops that search from 0 find the new marker first.
    FMarkers.Insert(0, M);
    M->ResizeMarker();
    M->Set_Selected(true);
    if (aAtPixel)
        M->MoveMarker_Mouse(aPixel, false, true);
    else
        M->Set_Absc(aAbsc);
    Update_MarkerLegend();
    Repaint();
    Set_Modified();
    return M;
}

// ---------------------------------------------------------------------------
// Processing window

bool TKGraph_Marker::Get_ProcWinEnabled() const
{
    // The stored flag alone is not enough: a polar graph has no processing window even if the flag
    // is set. Painting, hit tests and commands ask this method rather than the flag.
    return FProcWin->GenerallyEnabled && !IsPolar();
}

void TKGraph_Marker::Set_ProcWinEnabled(bool Value)
{
    // Enabling is refused on a polar graph and stored as false, so it does not take effect later
    // if the graph changes its type. Switching off also deactivates the window, while switching on
    // leaves it inactive or active as it was.
    FProcWin->GenerallyEnabled = Value && !IsPolar();
    if (!Value)
        FProcWin->Set_Active(false);
}

bool TKGraph_Marker::Get_ProcWinActive() const
{
    return Get_ProcWinEnabled() && FProcWin->Active();
}

void TKGraph_Marker::Set_ProcWinActive(bool Value)
{
    // A request to activate a disabled window ends up as inactive; nothing is remembered for
    // later.
    FProcWin->Set_Active(Get_ProcWinEnabled() && Value);
}

// ---------------------------------------------------------------------------
// Read-out line

void TKGraph_Marker::Update_MarkerLegend()
{
    // With hidden markers only their own text is cleared, because the processing window keeps its
    // text in the same structure. Otherwise the selected pair decides: none gives an empty
    // read-out, and two are put in order of abscissa so that the text does not depend on which was
    // selected first.
    if (FHideMarkers) {
        FMarkerLegend.MarkerStr.clear();
        return;
    }
    TGraphMarkerLine *M1 = nullptr, *M2 = nullptr;
    int32_t n = 0;
    if (!Get_SelectedMarkerPair(FMarkers, M1, M2, n)) {
        Set_MarkerLegend(nullptr, nullptr);
        return;
    }
    if (M2)
        Order_MarkersByAbsc(M1, M2);
    Set_MarkerLegend(M1, M2);
}

void TKGraph_Marker::Update_ProcWinLegend()
{
    FMarkerLegend.ProcWinStr = FProcWin->Create_Legend();
    Repaint();
}

void TKGraph_Marker::Paint_MarkerLegend(QPainter *aCanvas)
{
    // A null argument means the painter of the paint event in progress. If there is none either,
    // the call comes from outside painting and there is nothing to draw on.
    QPainter *p = aCanvas ? aCanvas : Canvas();
    if (!p)
        return;
    const TBkGroundColorRec bk = Get_BkGroundColor(gbk_BkGround);
    const TStyleGraphFontSubRec F = Get_FontStyle(glg_Marker);
    TColor c = F.Color;
    // A fixed colour equal to the background would make the text vanish, so it is treated like the
    // automatic colour and replaced by a contrasting one.
    if (F.ColorAuto || c == bk.C)
        c = Get_ContrastColor(bk.C);
    p->save();
    Setup_CanvasFont(*p, glg_Marker);
    p->setPen(Color_ToQColor(ColorToRGB(c)));
    Draw_MarkerLegend(*p, bk.C, bk.PaintType == bp_Transparent, FMarkerLegend, FGraphRects.Env);
    p->restore();
}

void TKGraph_Marker::Draw_AnnotsExternal(QPainter &aCanvas)
{
    if (FHideAnnots)
        return;
    // Drawn from the end of the list, so that entry 0 comes last and lies on top.
    // Sort_AnnotsSelectedFirst moves selected annotations to the front of the list and thereby to
    // the top of the picture; Draw_Annots uses the same order.
    for (int32_t i = FAnnots.Count() - 1; i >= 0; --i)
        Annot(i)->Draw_External(aCanvas);
}

// ---------------------------------------------------------------------------
// Pools and sizing strips

TRect TKGraph_Marker::Get_ClickRectMarkerPool1(bool ForClick) const
{
    // On a straight graph the pool stands left of the plot's lower corner with a gap of 2 pixels.
    // With the plot's left edge at 100, its bottom at 400 and a pool of 10 by 20, it is {88, 380,
    // 98, 400}, and for clicks {86, 378, 100, 402}. A polar graph has it centred, under the plot
    // for dpt_SemiLo and above it otherwise.
    const TWHRec P = Get_PoolSize();
    const TRect &G = FGraphRects.Graph;
    const TPoint &C = FGraphCenter;
    TRect R;
    if (!IsPolar())
        R = {G.Left - P.W - 2, G.Bottom - P.H, G.Left - 2, G.Bottom};
    else if (Get_PolarType() == dpt_SemiLo)
        R = {C.X - P.W, G.Bottom + 1, C.X + P.W, G.Bottom + P.H / 2 + 1};
    else
        R = {C.X - P.W, G.Top - P.H / 2 - 1, C.X + P.W, G.Top - 1};
    return ForClick ? Inflated(R, 2) : R;
}

TRect TKGraph_Marker::Get_ClickRectMarkerPool2(bool ForClick) const
{
    // A polar graph has only the first pool. The empty rectangle is returned before the growth for
    // clicks, so it stays empty with either value of ForClick.
    if (IsPolar())
        return {};
    const TWHRec P = Get_PoolSize();
    const TRect &G = FGraphRects.Graph;
    const TRect R{G.Right + 2, G.Bottom - P.H, G.Right + P.W + 2, G.Bottom};
    return ForClick ? Inflated(R, 2) : R;
}

// Tests the four edge strips and, on a hit, also stores the side in FSizeSide; a caller that only
// wants to look, such as MouseMove_Free, has to put the old value back. The array is indexed by
// direction, so its order must match the values of dtLeft, dtRight, dtTop and dtBottom.
bool TKGraph_Marker::CheckForClick_Sizer(TPoint P, TRect &Strip)
{
    const TRect R = FSizingMode == gsm_GraphArea ? FGraphRects.Graph : Get_OuterRect();
    const int32_t h = Get_HandleSize();
    // The strips run only along the inner part of each edge, which leaves the corners out. For R =
    // {0, 0, 200, 100} and h = 8 the left strip is {0, 8, 8, 92}, and a press at (4, 4) hits none.
    const TRect I = Inflated(R, -h);
    const TRect strips[] = {{R.Left, I.Top, I.Left, I.Bottom},
                            {I.Right, I.Top, R.Right, I.Bottom},
                            {I.Left, R.Top, I.Right, I.Top},
                            {I.Left, I.Bottom, I.Right, R.Bottom}};
    for (TDirTypes d : {dtLeft, dtRight, dtTop, dtBottom})
        if (FSizingSet.contains(d) && Contains(strips[d], P)) {
            FSizeSide = d;
            Strip = strips[d];
            return true;
        }
    return false;
}

// ---------------------------------------------------------------------------
// Overrides of the base

void TKGraph_Marker::SizeItems()
{
    // A new layout leaves the cached picture of a drag behind.
    Drop_DragCache();
    // A disabled window is left alone and gets its layout when it is next resized while enabled.
    // The read-outs below come last so that they are built after the items have taken on the new
    // layout.
    if (Get_ProcWinEnabled())
        FProcWin->ResizeMarker();
    for (int32_t i = 0; i < FMarkers.Count(); ++i)
        Marker(i)->ResizeMarker();
    for (int32_t i = 0; i < FAnnots.Count(); ++i)
        Annot(i)->ResizeAnnot();
    Update_MarkerLegend();
    Update_ProcWinLegend();
}

void TKGraph_Marker::Paint_Handles()
{
    if (FNoDialogs || !HasSizing() || !Canvas())
        return;
    const TRect R = FSizingMode == gsm_GraphArea ? FGraphRects.Graph : Get_OuterRect();
    const int32_t h = Get_HandleSize();
    const TRect I = Inflated(R, -h);
    // The same geometry as in CheckForClick_Sizer. The two must be changed together, or the
    // handles appear in a different place from where they react.
    const TRect strips[] = {{R.Left, I.Top, I.Left, I.Bottom},
                            {I.Right, I.Top, R.Right, I.Bottom},
                            {I.Left, R.Top, I.Right, I.Top},
                            {I.Left, I.Bottom, I.Right, R.Bottom}};
    const TColor bk = Get_BkGroundColor(gbk_BkGround).C;
    for (TDirTypes d : {dtLeft, dtRight, dtTop, dtBottom})
        if (FSizingSet.contains(d))
            Draw_SizingHandle(*Canvas(), strips[d], bk);
}

void TKGraph_Marker::Paint_HandleAreas(QPainter &Canvas)
{
    const TBkGroundColorRec bk = Get_BkGroundColor(gbk_Handles);
    if (bk.PaintType == bp_Transparent)
        return;
    Canvas.save();
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(Color_ToQColor(ColorToRGB(bk.C)));
    // These are the visible sizes; the area that takes a click is 2 pixels larger on each side for
    // the marker pools. Pools the graph does not have come back empty and are skipped when
    // filling.
    std::vector<TRect> pools{Get_ClickRectMarkerPool1(false)};
    if (!IsPolar())
        pools.push_back(Get_ClickRectMarkerPool2(false));
    pools.push_back(Get_ClickRectMarkerPoolLevel(false));
    if (Get_ProcWinEnabled()) {
        pools.push_back(FProcWin->Get_ClickRectPool1(false));
        pools.push_back(FProcWin->Get_ClickRectPool2(false));
    }
    for (const TRect &R : pools)
        if (!IsEmptyRect(R))
            FillRect_Incl(Canvas, R);
    Canvas.restore();
}

bool TKGraph_Marker::IsMovingItem(const TObject *aItem) const
{
    // Only the selected items of the kind being dragged count as moving, and the processing window
    // is recognised by its address. In modes such as a zoom or a rubber band nothing moves, so the
    // cached picture then contains every item.
    switch (FSelType) {
    case gis_MoveMarker:
        if (const auto *M = dynamic_cast<const TGraphMarkerLine *>(aItem))
            return M->Selected();
        return false;
    case gis_MoveAnnot:
        if (const auto *A = dynamic_cast<const TGraphAnnot *>(aItem))
            return A->Selected();
        return false;
    case gis_MoveProcWin:
        return aItem == FProcWin.get();
    default:
        return false;
    }
}

bool TKGraph_Marker::InPass(const TObject *aItem) const
{
    // The static pass leaves out the moving items and the moving pass draws only those. Together
    // they show each item once; pp_All is ordinary painting without a split.
    switch (FPaintPass) {
    case pp_Static:
        return !IsMovingItem(aItem);
    case pp_Moving:
        return IsMovingItem(aItem);
    default:
        return true;
    }
}

void TKGraph_Marker::Draw_ProcWin()
{
    // While it is being moved the window is drawn with pmNotXor, at other times with pmCopy.
    // Draw_Markers makes the same choice for each marker.
    if (Get_ProcWinEnabled() && InPass(FProcWin.get()))
        FProcWin->Draw(FSelType == gis_MoveProcWin ? pmNotXor : pmCopy);
}

void TKGraph_Marker::Draw_Markers()
{
    // The hide flag covers only the markers. The read-out below is painted even when they are
    // hidden, since it can still carry the text of the processing window.
    if (!FHideMarkers)
        for (int32_t i = 0; i < FMarkers.Count(); ++i) {
            TGraphMarkerLine *M = Marker(i);
            if (InPass(M))
                M->Draw(IsMovingItem(M) ? pmNotXor : pmCopy);
        }
    // The read-out changes with every move: never part of the cached picture.
    if (FPaintPass != pp_Static)
        Paint_MarkerLegend(nullptr);
}

void TKGraph_Marker::Draw_Annots()
{
    if (!Canvas())
        return;
    // The hide flag is handed on to Draw_Copy rather than ending the loop here, so each annotation
    // deals with it itself. Draw_AnnotsExternal differs: it draws nothing when annotations are
    // hidden.
    for (int32_t i = FAnnots.Count() - 1; i >= 0; --i)
        if (InPass(Annot(i)))
            Annot(i)->Draw_Copy(*Canvas(), FHideAnnots);
}

void TKGraph_Marker::Paint_Markers(bool SkipMarkers)
{
    if (SkipMarkers)
        return;
    Draw_ProcWin();
    Draw_Markers();
}

void TKGraph_Marker::Paint_Annots(bool SkipAnnots)
{
    if (!SkipAnnots)
        Draw_Annots();
}

void TKGraph_Marker::Paint_All(bool SkipMarkers, bool SkipAnnots)
{
    QPainter *p = Canvas();
    // In the static pass the picture for the cache is being made. It takes the full route of the
    // base class and returns before Paint_Bands, otherwise the rubber band would be frozen into
    // the cache.
    if (FPaintPass == pp_Static || !p) {
        TKGraph_Base::Paint_All(SkipMarkers, SkipAnnots);
        return;
    }
    // The size is compared because a cache from before a resize would not cover the widget. If it
    // does not fit, the whole graph is painted as usual, which is slower but shows the same items.
    if (!FDragCache.isNull() && FDragCache.size() == size()) {
        // A drag: the picture without the moving items, then those items.
        p->drawImage(0, 0, FDragCache);
        FPaintPass = pp_Moving;
        Paint_Markers(SkipMarkers);
        Paint_Annots(SkipAnnots);
        FPaintPass = pp_All;
    } else
        TKGraph_Base::Paint_All(SkipMarkers, SkipAnnots);
    Paint_Bands(*p);
}

void TKGraph_Marker::Build_DragCache()
{
    FDragCache = QImage();
    // The old cache is dropped first, so an early return leaves none behind and Paint_All falls
    // back to full painting. That happens while there is no grid picture yet or the widget has no
    // area.
    if (GridImage().isNull() || width() <= 0 || height() <= 0)
        return;
    QImage cache(size(), QImage::Format_ARGB32_Premultiplied);
    cache.fill(Qt::transparent);
    // render() paints the widget into the image at once and ends up in Paint_All, which sees
    // pp_Static. FSelType must already hold the new mode, since IsMovingItem decides by it what to
    // leave out. The pass is set back before the cache is stored, so that later paint events use
    // it.
    FPaintPass = pp_Static;
    render(&cache);
    FPaintPass = pp_All;
    FDragCache = std::move(cache);
}

void TKGraph_Marker::Drop_DragCache()
{
    FDragCache = QImage();
}

void TKGraph_Marker::Paint_Bands(QPainter &p)
{
    // Bands belong to a held button. Key moves also use FSelType but never show one.
    if (!FIsMouseDown)
        return;
    p.save();
    if (FSelType == gis_FocusRect) {
        // FFocusRect supplies only the fixed corner here. Its other corner stays at the press
        // point, because MouseMove_FocusRect merely repaints, and the live corner is FMousePos1.
        const TRect R = Normalized({FFocusRect.Left, FFocusRect.Top}, FMousePos1);
        QPen pen(Qt::black);
        pen.setStyle(Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top));
    } else if (FSelType == gis_Zoom || FSelType == gis_ZoomContour) {
        TRect R;
        Get_NormalRect(FFocusRect, R);
        InvertRubberBandRect(p, R);
    } else if (FSelType == gis_Sizing && FHasMovedSizer) {
        // The line shows up only after a real move, so a plain click on a handle does not flash
        // it. It is 5 pixels thick around the pointer and crosses the whole widget: at X = 100 it
        // covers 98 to 102.
        const bool horiz = FSizeSide == dtLeft || FSizeSide == dtRight;
        const TRect R = horiz ? TRect{FMousePos1.X - 2, 0, FMousePos1.X + 3, height()}
                              : TRect{0, FMousePos1.Y - 2, width(), FMousePos1.Y + 3};
        InvertRubberBandRect(p, R);
    }
    p.restore();
}

void TKGraph_Marker::ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp, TGraphDoExtPaintSet DoItems,
                                   TGraphCtrlExtPaintSet Ctrl)
{
    TKGraph_Base::ExternalPaint(aCanvas, aBmp, DoItems, Ctrl);
    if (DoItems.contains(dxp_ProcWin) && Get_ProcWinEnabled())
        FProcWin->DrawExternal(aCanvas);
    if (DoItems.contains(dxp_Marker) && !FHideMarkers) {
        for (int32_t i = 0; i < FMarkers.Count(); ++i)
            if (Marker(i)->MarkerType() != mt_Projection)
                Marker(i)->DrawExternal(aCanvas);
        Paint_MarkerLegend(&aCanvas);
    }
    // Projection markers have an item flag of their own and are skipped in the loop above, so a
    // caller can print them with or without the others. This branch does not look at FHideMarkers.
    if (DoItems.contains(dxp_Projection))
        for (int32_t i = 0; i < FMarkers.Count(); ++i)
            if (Marker(i)->MarkerType() == mt_Projection)
                Marker(i)->DrawExternal(aCanvas);
}

void TKGraph_Marker::Clear()
{
    TKGraph_Base::Clear();
    // The window object itself stays, only switched off. The hide flags and the style name are not
    // reset here, so items added later follow them.
    FProcWin->Set_Active(false);
    FAnnots.Clear();
    FMarkers.Clear();
}

void TKGraph_Marker::AssignGraphProperties(const TKGraph_Base &Source)
{
    TKGraph_Base::AssignGraphProperties(Source);
    const auto *M = dynamic_cast<const TKGraph_Marker *>(&Source);
    // A source without a marker layer has given all it can through the base class, and a graph
    // assigned to itself needs no copy. Markers and annotations are not taken over, only the
    // window's settings and the name of the annotation style.
    if (!M || M == this)
        return;
    {
        TCurveDataLock lock;
        Copy_ProcWin(*M->FProcWin, *FProcWin);
    }
    FStylename_Annot = M->FStylename_Annot;
}

bool TKGraph_Marker::Get_AnnotParams(TObjList &List)
{
    // The list receives pointers into the annotations, not copies. They hold only as long as the
    // annotations live, and the list must not free them.
    for (int32_t i = 0; i < FAnnots.Count(); ++i)
        List.Add(const_cast<TAnnotParamClass *>(&Annot(i)->AnnotParam()));
    return List.Count() > 0;
}

void TKGraph_Marker::NotifyCurveDestroyed(TCurveDataGraph *CD)
{
    TKGraph_Base::NotifyCurveDestroyed(CD);
    // Drops the curve that a press has taken hold of. Without this, Finish_MouseAction or
    // contextMenuEvent would follow a pointer to an object that is gone.
    if (FManuDC == CD)
        FManuDC = nullptr;
}

void TKGraph_Marker::LayoutChanged()
{
    Update_MarkerLegend();
    TKGraph_Base::LayoutChanged();
}

void TKGraph_Marker::SetMarkerLegendPosition(int32_t X, int32_t Y, int32_t W, int32_t HorizAlign)
{
    FMarkerLegend.X = X;
    FMarkerLegend.Y = Y;
    FMarkerLegend.W = W;
    FMarkerLegend.HorizAlign = HorizAlign;
    FMarkerLegend.H = Get_FontHeight(glg_Marker);
}

// ---------------------------------------------------------------------------
// Stream

void TKGraph_Marker::StreamWriter(TKStreamer &S) const
{
    TKGraph_Base::StreamWriter(S);
    // The order is a contract with StreamReader: marker count, then type code and block for each
    // marker, the window, the annotations in the same manner, the two flags and the style name. A
    // new field goes at the end under a higher cMarkerLayerVersion, with a fallback in the reader
    // for older blocks.
    S.WriteBegin(cMarkerLayerVersion);
    S.WriteInt(FMarkers.Count());
    for (int32_t i = 0; i < FMarkers.Count(); ++i) {
        S.WriteInt(Marker(i)->MarkerType());
        Marker(i)->StreamWriter(S);
    }
    FProcWin->StreamWriter(S);
    S.WriteInt(FAnnots.Count());
    for (int32_t i = 0; i < FAnnots.Count(); ++i) {
        S.WriteInt(Annot(i)->AnnotType());
        Annot(i)->StreamWriter(S);
    }
    S.WriteBoolean(FHideMarkers);
    S.WriteBoolean(FHideAnnots);
    S.WriteString(FStylename_Annot);
    S.WriteEnd();
}

void TKGraph_Marker::StreamReader(TKStreamer &S, bool WithID)
{
    TKGraph_Base::StreamReader(S, WithID);
    // Everything is read aside first, so that a broken block changes nothing.
    TObjList markers, annots;
    // The temporary window begins as a copy of the present one, so settings that the block does
    // not provide stay as they are instead of falling back to those of a new window.
    TGraphProcWin win(this);
    win.GenerallyEnabled = FProcWin->GenerallyEnabled;
    Copy_ProcWin(*FProcWin, win);
    bool hideMarkers = FHideMarkers, hideAnnots = FHideAnnots;
    QString stylename = FStylename_Annot;

    const int32_t version = S.ReadBegin(cMarkerLayerVersion);
    int32_t n = 0;
    // The count is checked against the bytes left before the loop runs, as a damaged value could
    // otherwise ask for millions of markers.
    S.ReadInt(n, 1, 0);
    Check_ItemCount(S, n, cMinMarkerBytes);
    for (int32_t i = 0; i < n; ++i) {
        int32_t type = 0;
        S.ReadInt(type, 1, 0);
        // The unique pointer owns the marker until its block has been read, so a read that throws
        // frees it. Only a complete marker is handed to the list.
        auto M = Create_Marker(type, this);
        M->StreamReader(S);
        markers.Add(M.release());
        // Version 1 stored the window once behind each marker, so the last one read counts, and a
        // block without markers leaves the window unchanged. From version 2 on it follows once
        // after all markers. Skipping these blocks would throw off everything read after them.
        if (version == 1)
            win.StreamReader(S);
    }
    if (version >= 2)
        win.StreamReader(S);
    // Set back because n still holds the number of markers; it must not be mistaken for a number
    // of annotations.
    n = 0;
    S.ReadInt(n, 3, 0);
    Check_ItemCount(S, n, cMinAnnotBytes);
    for (int32_t i = 0; i < n; ++i) {
        // The type code has to be read to keep the position in the stream, but it decides nothing:
        // each entry becomes a TGraphAnnot.
        int32_t type = 0;
        S.ReadInt(type, 3, 0);
        auto A = std::make_unique<TGraphAnnot>(this, QString());
        A->StreamReader(S);
        annots.Add(A.release());
    }
    S.ReadBoolean(hideMarkers, 4, 0);
    S.ReadBoolean(hideAnnots, 4, 0);
    // Older blocks hold no style name: the graph keeps its own.
    if (version >= 5)
        S.ReadString(stylename, 5, 0, 0);
    S.ReadEnd();

    // From here on the graph itself changes. The items read are added behind those already present
    // and do not replace them, so a caller that wants only the stored ones clears the graph first.
    Append_All(markers, FMarkers);
    Append_All(annots, FAnnots);
    Copy_ProcWin(win, *FProcWin);
    FHideMarkers = hideMarkers;
    FHideAnnots = hideAnnots;
    FStylename_Annot = stylename;
}

void TKGraph_Marker::AfterLoad()
{
    TKGraph_Base::AfterLoad();
    for (int32_t i = 0; i < FMarkers.Count(); ++i)
        Marker(i)->AfterLoad();
    for (int32_t i = 0; i < FAnnots.Count(); ++i)
        Annot(i)->AfterLoad();
}

// ---------------------------------------------------------------------------
// Commands: new and edit

void TKGraph_Marker::Execute_Marker_Edit(TGraphMarkerLine *aMarker)
{
    // Showing the markers must come before counting them, because hidden ones count as 0 selected
    // and the command would then do nothing. Without a named marker the command needs exactly one
    // selected.
    FHideMarkers = false;
    if (!aMarker) {
        if (NumSelectedMarkers() != 1)
            return;
        aMarker = Get_SelMarker();
    }
    if (!aMarker)
        return;
    // A projection marker has no dialog of its own here. The form that hosts the graph is told by
    // a message instead, and the command ends.
    if (aMarker->MarkerType() == mt_Projection) {
        PostToHostingForm(0x8814, 0, 0);
        return;
    }
    // The dialog runs its own event loop, in which this graph can be destroyed. The guarded
    // pointer turns null in that case, and no member may be touched before it has been tested.
    QPointer<TKGraph_Marker> self(this);
    const TGraphViewRec view = Get_GraphView();
    T2Vector absc = aMarker->Absc();
    const TMarkerTypes type = aMarker->MarkerType();
    Set_DrawNonBold(true);
    const TMarkerGraphDialogHooks &hooks = MarkerGraphDialogHooks();
    // A missing hook counts as a cancelled dialog. The hook edits the local copy in absc, so a
    // cancel leaves the marker as it was.
    const bool ok = IsContour()
                        ? hooks.EditContourMarker && hooks.EditContourMarker(this, type, view, absc)
                        : hooks.EditGraphMarker && hooks.EditGraphMarker(this, view, absc);
    if (!self)
        return;
    Set_DrawNonBold(false);
    // The marker may have gone while the dialog was open.
    if (!ok || FMarkers.IndexOf(aMarker) < 0)
        return;
    aMarker->Set_Absc(absc);
    Update_MarkerLegend();
    Repaint();
    Set_Modified();
    Report(aMarker, gis_EditMarker);
}

void TKGraph_Marker::Execute_Marker_New()
{
    QPointer<TKGraph_Marker> self(this);
    const TGraphViewRec view = Get_GraphView();
    T2Vector absc;
    TMarkerTypes type = mt_Line;
    Set_DrawNonBold(true);
    bool ok = false;
    const TMarkerGraphDialogHooks &hooks = MarkerGraphDialogHooks();
    if (IsContour())
        ok = hooks.NewContourMarker &&
             hooks.NewContourMarker(this, view, NumMarkersOfType(mt_Cross), absc, type,
                                    NumMarkersOfType(mt_LevelLegend));
    else
        ok = hooks.NewGraphMarker && hooks.NewGraphMarker(this, view, FMarkers.Count(), absc);
    if (!self)
        return;
    Set_DrawNonBold(false);
    if (!ok)
        return;
    TGraphMarkerLine *M = New_Marker(type, absc);
    if (M)
        Report(M, gis_NewMarker);
}

void TKGraph_Marker::Execute_Annots_Edit(TGraphAnnot *A)
{
    FHideAnnots = false;
    std::vector<TGraphAnnot *> annots;
    // A named annotation is edited alone, even if others are selected. Without one the whole
    // selection is passed on, and an empty selection opens no dialog.
    if (A)
        annots.push_back(A);
    else
        Get_SelectedAnnots(FAnnots, annots);
    if (annots.empty() || !MarkerGraphDialogHooks().EditAnnots)
        return;
    QPointer<TKGraph_Marker> self(this);
    MarkerGraphDialogHooks().EditAnnots(*this, annots);
    if (self)
        Repaint();
}

void TKGraph_Marker::Execute_ProcWin()
{
    Execute_GraphItems_UnSelAll(false);
    if (!MarkerGraphDialogHooks().ProcWin)
        return;
    // As with the marker dialogs, the graph may be gone when the hook returns. Taking the dialog's
    // thin drawing back is therefore tied to self.
    QPointer<TKGraph_Marker> self(this);
    const TGraphViewRec view = Get_GraphView();
    const bool hasSelCurves = HasSelectedCurves(false);
    Set_DrawNonBold(true);
    MarkerGraphDialogHooks().ProcWin(*this, view, hasSelCurves);
    if (self)
        Set_DrawNonBold(false);
}

void TKGraph_Marker::Set_ProcWinFromForm(TProcWinParamSource *aForm, bool aIsReplacement)
{
    if (!aForm)
        return;
    aForm->GetParam(*FProcWin);
    // For a replacement, ProcWin_Replace runs while the window still holds what the form has just
    // delivered. Only then is the window switched off; the other order would run the replacement
    // with an inactive window.
    if (aIsReplacement) {
        ProcWin_Replace();
        FProcWin->Set_Active(false);
        FProcWin->Set_OnlyPhase(false);
    }
    FProcWin->ResizeMarker();
    if (IsContour())
        UpdateGraph();
    else
        SizeData();
    Repaint();
    Update_ProcWinLegend();
    Notify(OnProcWinChange);
    Set_Modified();
}

void TKGraph_Marker::Execute_Marker_New_Auto()
{
    const TMarkerTypes type = IsContour() ? mt_Cross : mt_Line;
    const TGraphMarkerLine *last = nullptr;
    // Searches from the end and duplicates the last marker of the type that suits the graph. If
    // there is none, New_Marker puts a fresh one at the centre of the plot.
    for (int32_t i = FMarkers.Count() - 1; i >= 0 && !last; --i)
        if (Marker(i)->MarkerType() == type)
            last = Marker(i);
    TGraphMarkerLine *M = nullptr;
    if (last) {
        // The copy stays owned by dup until its type is confirmed, so a failed cast frees it.
        // After release() the list is the owner.
        std::unique_ptr<TGraphItemBase> dup = last->Duplicate();
        M = dynamic_cast<TGraphMarkerLine *>(dup.get());
        if (!M)
            return;
        dup.release();
        FMarkers.Add(M);
        M->ResizeMarker();
        M->Set_Selected(true);
    } else
        M = New_Marker(type, {}, true, FGraphCenter);
    Update_MarkerLegend();
    Repaint();
    Set_Modified();
    Report(M, gis_NewMarker);
}

void TKGraph_Marker::Execute_Marker_New_Projection()
{
    New_Marker(mt_Projection, {});
}

void TKGraph_Marker::Execute_Annot_New(const TGraphStyle_Base *aStyle)
{
    FHideAnnots = false;
    Execute_GraphItems_UnSelAll(false);
    std::unique_ptr<TGraphAnnot> A;
    // Without a style the new annotation is a duplicate of the selected or last one, so it looks
    // like its predecessor. With a style, or when the graph has no annotation to copy, a new one
    // is built and given the style's parameters.
    if (!aStyle)
        if (const TGraphAnnot *T = Get_SelectedOrLastAnnot(FAnnots)) {
            std::unique_ptr<TGraphItemBase> dup = T->Duplicate();
            if (auto *D = dynamic_cast<TGraphAnnot *>(dup.get())) {
                dup.release();
                A.reset(D);
            }
        }
    if (!A) {
        A = std::make_unique<TGraphAnnot>(this, QString());
        if (const auto *st = dynamic_cast<const TGraphStyle_Annot *>(aStyle); st && st->FAnnot) {
            TAnnotParamClass P;
            A->Get_Param(P);
            P.Assign(*st->FAnnot);
            P.FStylename = st->FStylename;
            A->Set_Param(P);
        }
        A->ResizeAnnot();
        // The count is taken before the annotation is added, so the first gets 1 and the fourth
        // gets 4. Each is shifted by a different step and new annotations do not cover one
        // another.
        A->Offset_Annot(FAnnots.Count() + 1);
    }
    TGraphAnnot *a = A.release();
    FAnnots.Add(a);
    // Remembers the style name of the newest annotation for the graph; it is also stored with the
    // graph. Selecting before sorting then brings the new annotation to the front of the list and
    // so to the top.
    FStylename_Annot = a->AnnotParam().FStylename;
    a->Set_Selected(true);
    Sort_AnnotsSelectedFirst(FAnnots);
    Repaint();
    Set_Modified();
    Notify(OnAfterNewAnnotation);
}

void TKGraph_Marker::Execute_Annots_AssignStyle(const TGraphStyle_Base &aStyle, bool SkipUpdate)
{
    const auto *st = dynamic_cast<const TGraphStyle_Annot *>(&aStyle);
    if (!st || !st->FAnnot)
        return;
    FHideAnnots = false;
    // Goes through every annotation, whether selected or not. SkipUpdate only leaves out the
    // read-out and the repaint, for callers that do this themselves; the graph is marked as
    // modified in both cases.
    for (int32_t i = 0; i < FAnnots.Count(); ++i) {
        TAnnotParamClass P;
        Annot(i)->Get_Param(P);
        P.Assign(*st->FAnnot);
        Annot(i)->Set_Param(P);
    }
    FStylename_Annot = st->FStylename;
    if (!SkipUpdate) {
        Update_MarkerLegend();
        Repaint();
    }
    Set_Modified();
}

// ---------------------------------------------------------------------------
// Commands: delete, copy, cut, paste, duplicate

void TKGraph_Marker::Free_SelectedItems(TObjList &aList)
{
    // Runs backwards because removing an entry shifts the later ones down. Going forwards with
    // entries 1 and 2 selected, entry 2 would slip to place 1 after the first removal and be
    // passed over.
    for (int32_t i = aList.Count() - 1; i >= 0; --i)
        if (TGraphItemBase *g = ItemOf(aList, i); g && g->Selected())
            aList.FreeObject(i);
}

void TKGraph_Marker::Execute_GraphItems_Delete()
{
    if (FHideMarkers && FHideAnnots)
        return;
    // Both counts are taken before anything is deleted and steer every step below, including the
    // notifications. The user is asked only when annotations are involved; selected markers on
    // their own go without a question.
    const int32_t A = NumSelectedAnnots(), M = NumSelectedMarkers();
    if (A > 0 && M > 0 && !Confirm_DeleteItems("Delete all selected annotations and markers ?"))
        return;
    if (A > 0 && M <= 0 && !Confirm_DeleteItems("Delete all selected annotations ?"))
        return;
    // A hidden kind counts as having no selection and keeps its items.
    if (M > 0)
        Free_SelectedItems(FMarkers);
    if (A > 0)
        Free_SelectedItems(FAnnots);
    if (M > 0)
        Update_MarkerLegend();
    if (M > 0 || A > 0)
        Repaint();
    if (M > 0)
        Notify(OnAfterDeleteMarker);
    if (M > 0 || A > 0)
        Set_Modified();
}

void TKGraph_Marker::Execute_Markers_Delete()
{
    if (NumSelectedMarkers() <= 0)
        return;
    Free_SelectedItems(FMarkers);
    Update_MarkerLegend();
    Repaint();
    Notify(OnAfterDeleteMarker);
    Set_Modified();
}

void TKGraph_Marker::Execute_Annots_Delete()
{
    // The question comes second in the condition, so it is not shown when no annotation is
    // selected.
    if (NumSelectedAnnots() <= 0 || !Confirm_DeleteItems("Delete all selected annotations ?"))
        return;
    Free_SelectedItems(FAnnots);
    Repaint();
    Set_Modified();
}

namespace {

void Add_Selected(TGraphItemsClipboardList &CL, const TObjList &L)
{
    for (int32_t i = 0; i < L.Count(); ++i)
        if (TGraphItemBase *g = ItemOf(L, i); g && g->Selected())
            CL.Add_Item(g);
}

} // namespace

void TKGraph_Marker::Execute_GraphItems_CopyCut(bool WithCut)
{
    const bool markers = NumSelectedMarkers() > 0, annots = NumSelectedAnnots() > 0;
    if (!markers && !annots)
        return;
    // The destructor refreshes the read-out and the picture on each way out, even if the clipboard
    // throws. It is declared before the list and therefore runs after that has been destroyed,
    // when the cut is finished as well.
    struct TUpdate
    {
        TKGraph_Marker *G;
        ~TUpdate()
        {
            G->Update_MarkerLegend();
            G->Repaint();
        }
    } update{this};
    TGraphItemsClipboardList CL(this);
    if (markers)
        Add_Selected(CL, FMarkers);
    if (annots)
        Add_Selected(CL, FAnnots);
    // The clipboard must be written before the cut frees the items that were put into the list.
    CL.WriteToClipboard();
    if (WithCut) {
        if (markers)
            Free_SelectedItems(FMarkers);
        if (annots)
            Free_SelectedItems(FAnnots);
        Set_Modified();
    }
}

void TKGraph_Marker::Execute_Marker_CopyCut(bool WithCut)
{
    if (NumSelectedMarkers() <= 0)
        return;
    TGraphItemsClipboardList CL(this);
    Add_Selected(CL, FMarkers);
    CL.WriteToClipboard();
    if (WithCut) {
        Free_SelectedItems(FMarkers);
        Update_MarkerLegend();
        Set_Modified();
    }
    Repaint();
}

void TKGraph_Marker::Execute_Annots_CopyCut(bool WithCut)
{
    if (NumSelectedAnnots() <= 0)
        return;
    TGraphItemsClipboardList CL(this);
    Add_Selected(CL, FAnnots);
    CL.WriteToClipboard();
    if (WithCut) {
        Free_SelectedItems(FAnnots);
        Set_Modified();
    }
    Repaint();
}

bool TKGraph_Marker::Paste_GraphItems()
{
    TGraphItemsClipboardList CL(this);
    if (!CL.ReadFromClipboard())
        return false;
    bool pasted = false;
    TGraphStyle_Layout *layout = nullptr;
    for (int32_t i = 0; i < CL.Count(); ++i) {
        TGraphItemBase *g = CL.Item(i);
        // Items that do not suit this type of graph are passed over silently. If nothing else is
        // found, the method returns false.
        if (!g || !g->SuitableFor().contains(Get_GraphType()))
            continue;
        if (g->GraphItemType() == gi_Marker && dynamic_cast<TGraphMarkerLine *>(g)) {
            FMarkers.Add(g);
            FHideMarkers = false;
        } else if (g->GraphItemType() == gi_Annotation && dynamic_cast<TGraphAnnot *>(g)) {
            FAnnots.Add(g);
            FHideAnnots = false;
        } else {
            // Only the first layout is noted, and it stays owned by the clipboard list. It matters
            // later only if no marker or annotation was pasted.
            if (!layout)
                layout = dynamic_cast<TGraphStyle_Layout *>(g);
            continue;
        }
        // Takes the item out of the clipboard list, because FMarkers or FAnnots owns it now.
        // Otherwise both would hold the same object when CL is destroyed.
        CL.Put(i, nullptr);
        g->Set_Selected(true);
        pasted = true;
    }
    if (pasted) {
        Sort_AnnotsSelectedFirst(FAnnots);
        SizeAllAndUpdate();
        Set_Modified();
        return true;
    }
    if (!layout)
        return false;
    TMessageBoxRequest Q;
    Q.Icon = QMessageBox::Question;
    Q.Caption = QCoreApplication::applicationName();
    Q.Text = "The clipboard contains a graph-layout.\r\nDo you want to assign the layout to this "
             "graph ?";
    Q.Buttons = QMessageBox::Ok | QMessageBox::Cancel;
    // A layout changes the look of the whole graph, so the user is asked first. The method returns
    // true even after a cancel, as the content of the clipboard was recognised and dealt with.
    if (Show_MessageBox(Q) == QMessageBox::Ok) {
        StyleLayout().Assign(*layout, false);
        StyleLayout().Update_ID();
        LayoutChanged();
    }
    return true;
}

namespace {

// Deselects every item of L and gathers the duplicates of the selected ones.
void Gather_Duplicates(const TObjList &L, std::vector<std::unique_ptr<TGraphItemBase>> &aDups)
{
    // Copies are gathered apart rather than added to L, which would grow during the loop. DoSelect
    // is cleared along with the selection, so that a press still pending cannot select the
    // original again at its release.
    for (int32_t i = 0; i < L.Count(); ++i) {
        TGraphItemBase *g = ItemOf(L, i);
        if (!g)
            continue;
        if (g->Selected())
            if (auto d = g->Duplicate())
                aDups.push_back(std::move(d));
        g->DoSelect = 0;
        g->Set_Selected(false);
    }
}

} // namespace

void TKGraph_Marker::Execute_GraphItems_Duplicate()
{
    if (!HasSelectedItems())
        return;
    std::vector<std::unique_ptr<TGraphItemBase>> dups;
    // A hidden kind is left alone, including its selection. Afterwards the originals are
    // deselected and the copies selected, so a following move acts on the copies.
    if (!FHideMarkers)
        Gather_Duplicates(FMarkers, dups);
    if (!FHideAnnots)
        Gather_Duplicates(FAnnots, dups);
    for (auto &d : dups) {
        d->Set_Selected(true);
        if (auto *M = dynamic_cast<TGraphMarkerLine *>(d.get()))
            M->ResizeMarker();
        (d->GraphItemType() == gi_Marker ? FMarkers : FAnnots).Add(d.release());
    }
    Sort_AnnotsSelectedFirst(FAnnots);
    Update_MarkerLegend();
    Repaint();
    Set_Modified();
}

void TKGraph_Marker::Execute_Markers_Duplicate()
{
    if (NumSelectedMarkers() <= 0)
        return;
    std::vector<std::unique_ptr<TGraphItemBase>> dups;
    Gather_Duplicates(FMarkers, dups);
    for (auto &d : dups) {
        d->Set_Selected(true);
        static_cast<TGraphMarkerLine *>(d.get())->ResizeMarker();
        FMarkers.Add(d.release());
    }
    Update_MarkerLegend();
    Repaint();
    Set_Modified();
}

void TKGraph_Marker::Execute_Annots_Duplicate()
{
    if (NumSelectedAnnots() <= 0)
        return;
    std::vector<std::unique_ptr<TGraphItemBase>> dups;
    Gather_Duplicates(FAnnots, dups);
    for (auto &d : dups) {
        d->Set_Selected(true);
        FAnnots.Add(d.release());
    }
    Sort_AnnotsSelectedFirst(FAnnots);
    Repaint();
    Set_Modified();
}

// ---------------------------------------------------------------------------
// Commands: selection and hiding

void TKGraph_Marker::Execute_Markers_SelAll()
{
    // Selected markers and a selected window exclude each other, as the arrow keys act on just one
    // of them.
    if (Get_ProcWinEnabled())
        FProcWin->DeSelectAll();
    SelectAll_GraphItems(FMarkers);
    Update_MarkerLegend();
    Repaint();
}

void TKGraph_Marker::Execute_Annots_SelAll()
{
    SelectAll_GraphItems(FAnnots);
    Repaint();
}

void TKGraph_Marker::Execute_GraphItems_SelAll()
{
    // Repeated calls widen the selection. With 3 annotations and 2 markers and nothing selected,
    // the counts are equal and the annotations are taken; the next call finds all 3 selected and
    // selects the markers too, with no deselection before. With a partial selection everything is
    // deselected first and the kind with more selected items wins. A count below 0 means that kind
    // has no items.
    const int32_t A = NumSelectedAnnots(), M = NumSelectedMarkers();
    if (A < 0 && M < 0)
        return;
    if (A < 0)
        Execute_Markers_SelAll();
    else if (M < 0)
        Execute_Annots_SelAll();
    else if (A == FAnnots.Count())
        Execute_Markers_SelAll();
    else if (M == FMarkers.Count())
        Execute_Annots_SelAll();
    else {
        Execute_GraphItems_UnSelAll(true);
        if (A < M)
            Execute_Markers_SelAll();
        else
            Execute_Annots_SelAll();
    }
}

void TKGraph_Marker::Execute_GraphItems_UnSelAll(bool SkipRePaint)
{
    // Also ends a mode left over from the keyboard or a press. Callers that need a mode must set
    // it after this call.
    FSelType = gis_Free;
    bool changed = Get_ProcWinEnabled() && FProcWin->DeSelectAll();
    // The call stands to the left of the || on purpose: with changed first, a true value would
    // skip the deselection of this list.
    changed = DeSelect_GraphItems(FAnnots, false) || changed;
    changed = DeSelect_GraphItems(FMarkers, false) || changed;
    if (changed && !SkipRePaint) {
        Repaint();
        RedrawLegends();
        Update_MarkerLegend();
    }
}

void TKGraph_Marker::Execute_Markers_UnSelAll(bool SkipRePaint)
{
    FSelType = gis_Free;
    bool changed = Get_ProcWinEnabled() && FProcWin->DeSelectAll();
    changed = DeSelect_GraphItems(FMarkers, false) || changed;
    if (changed && !SkipRePaint) {
        Repaint();
        RedrawLegends();
        Update_MarkerLegend();
    }
}

void TKGraph_Marker::Execute_Annots_UnSelAll(bool SkipRePaint)
{
    FSelType = gis_Free;
    if (DeSelect_GraphItems(FAnnots, false) && !SkipRePaint)
        Repaint();
}

void TKGraph_Marker::Execute_GraphItems_ShowHide()
{
    // Hides only if both kinds are visible now. If one of them is hidden, both are shown, so a
    // mixed state ends in everything visible.
    const bool hide = !FHideMarkers && !FHideAnnots;
    FHideMarkers = FHideAnnots = hide;
    Update_MarkerLegend();
    Execute_GraphItems_UnSelAll(true);
    Repaint();
    Set_Modified();
}

void TKGraph_Marker::Execute_Markers_ShowHide()
{
    FHideMarkers = !FHideMarkers;
    Update_MarkerLegend();
    // Hidden markers lose their selection, so that none remains selected without being seen when
    // they are shown again.
    Execute_Markers_UnSelAll(false);
    Repaint();
    Set_Modified();
}

void TKGraph_Marker::Execute_Annots_ShowHide()
{
    FHideAnnots = !FHideAnnots;
    Execute_Annots_UnSelAll(true);
    Repaint();
    Set_Modified();
}

// ---------------------------------------------------------------------------
// Widget events

namespace {

bool HasCtrl(Qt::KeyboardModifiers m)
{
    return m.testFlag(Qt::ControlModifier);
}

TPoint PosOf(const QMouseEvent *e)
{
    const QPoint p = e->position().toPoint();
    return {p.x(), p.y()};
}

} // namespace

void TKGraph_Marker::MouseDown(QMouseEvent *e)
{
    TKGraph_Base::MouseDown(e);
    const TPoint P = PosOf(e);
    FGraphDragPending = false;
    MouseDown(e->button(), e->modifiers(), false, P.X, P.Y);
    // With Ctrl a left press that hit nothing leaves FSelType at gis_Free and may become a drag of
    // the whole graph. It is only noted here; GraphDrag_MouseMove starts the drag once the pointer
    // has gone far enough.
    if (e->button() == Qt::LeftButton && HasCtrl(e->modifiers()) && FSelType == gis_Free) {
        FGraphDragPending = true;
        FGraphDragStart = e->position().toPoint();
    }
}

void TKGraph_Marker::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Qt sends the second press of a double click here and not as another press event, so the
    // layer's press handling is called from here with DoubleClick set.
    const TPoint P = PosOf(e);
    MouseDown(e->button(), e->modifiers(), true, P.X, P.Y);
}

void TKGraph_Marker::mouseMoveEvent(QMouseEvent *e)
{
    if (GraphDrag_MouseMove(e))
        return;
    const TPoint P = PosOf(e);
    MouseMove(e->modifiers(), P.X, P.Y);
}

bool TKGraph_Marker::GraphDrag_MouseMove(const QMouseEvent *e)
{
    if (!FGraphDragPending)
        return false;
    // The release can get lost, for instance to another window. If the button is no longer down
    // the pending drag is given up, and the move is handled normally.
    if (!e->buttons().testFlag(Qt::LeftButton)) {
        FGraphDragPending = false;
        return false;
    }
    // The distance is the sum of both directions: with a start distance of 10, a move by 4 and 5
    // gives 9 and only waits, while 6 and 5 give 11 and start the drag. A waiting move is still
    // reported as used, so no other handling sees it.
    if ((e->position().toPoint() - FGraphDragStart).manhattanLength() <
        QApplication::startDragDistance())
        return true;
    // Cleared before the drag, because its event loop can deliver further moves, which would start
    // a second drag.
    FGraphDragPending = false;
    Run_GraphDrag();
    return true;
}

void TKGraph_Marker::Run_GraphDrag()
{
    TGraphDragObj *obj = nullptr;
    DoStartDrag(obj);
    // The drag runs the event loop: the graph may go before it ends.
    QPointer<TKGraph_Marker> self(this);
    Exec_DragObject(this, obj);
    if (!self)
        return;
    // Frees the drag object, which must live until Exec_DragObject has returned. If the graph was
    // destroyed meanwhile, its member went with it and nothing is left to do.
    DoEndDrag(nullptr, 0, 0);
    // The release went to the drag, not to the graph.
    if (FIsMouseDown)
        Finish_MouseAction(IsCtrlDown());
}

void TKGraph_Marker::DoStartDrag(TGraphDragObj *&DragObject)
{
    FGraphDragObj = std::make_unique<TGraphDragObj>(this);
    DragObject = FGraphDragObj.get();
}

void TKGraph_Marker::DoEndDrag(QObject * /*Target*/, int32_t /*X*/, int32_t /*Y*/)
{
    FGraphDragObj.reset();
}

void TKGraph_Marker::MouseUp(QMouseEvent *e)
{
    FGraphDragPending = false;
    TKGraph_Base::MouseUp(e);
    // The implicit grab ends with the last button.
    if (e->buttons() == Qt::NoButton)
        Finish_MouseAction(IsCtrlDown());
}

void TKGraph_Marker::focusOutEvent(QFocusEvent *e)
{
    TKGraph_Base::focusOutEvent(e);
    // Without focus the release may never reach this widget and the press would stay open.
    // hideEvent and changeEvent end it for the same reason.
    if (FIsMouseDown)
        Finish_MouseAction(IsCtrlDown());
}

void TKGraph_Marker::hideEvent(QHideEvent *e)
{
    TKGraph_Base::hideEvent(e);
    if (FIsMouseDown)
        Finish_MouseAction(IsCtrlDown());
}

void TKGraph_Marker::changeEvent(QEvent *e)
{
    TKGraph_Base::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && FIsMouseDown)
        Finish_MouseAction(IsCtrlDown());
}

void TKGraph_Marker::wheelEvent(QWheelEvent *e)
{
    constexpr int32_t cStep = 120;
    const QPoint p = e->position().toPoint();
    // Fine wheels and touchpads send less than a full notch at a time, so the parts are summed up.
    // Three deltas of 50 make 150, which gives one step and leaves 30; a single -250 gives two
    // steps back and leaves -10.
    FWheelRest += e->angleDelta().y();
    while (FWheelRest >= cStep || FWheelRest <= -cStep) {
        const int32_t step = FWheelRest > 0 ? cStep : -cStep;
        FWheelRest -= step;
        DoMouseWheel(e->modifiers(), step, {p.x(), p.y()});
    }
    e->accept();
}

void TKGraph_Marker::KeyDown(QKeyEvent *e)
{
    TKGraph_Base::KeyDown(e);
    // The overload below takes the key by reference and sets it to 0 when it has used it. Only
    // then is the event accepted.
    int32_t key = e->key();
    KeyDown(key, e->modifiers());
    if (key == 0)
        e->accept();
}

void TKGraph_Marker::contextMenuEvent(QContextMenuEvent *e)
{
    // A right press that found a curve to manipulate has stored it in FManuDC. The context menu is
    // held back in that case and opens everywhere else.
    if (FManuDC && FManuDC->CurveManu.Typ != gmt_Off) {
        e->accept();
        return;
    }
    TKGraph_Base::contextMenuEvent(e);
}

void TKGraph_Marker::keyReleaseEvent(QKeyEvent *e)
{
    // While a key is held down the system can send releases for each repeat. KeyUp would take each
    // as the end of the move and refit the graph every time.
    if (e->isAutoRepeat())
        return;
    int32_t key = e->key();
    KeyUp(key, e->modifiers());
    TKGraph_Base::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------
// Press

void TKGraph_Marker::MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                               bool DoubleClick, int32_t X, int32_t Y)
{
    if (Button == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    // A press starts from a clean state: both positions at the pointer, no move flags, no curve
    // and no mode. The hit tests below read FMousePos0 and FMousePos1 and rely on FSelType being
    // gis_Free.
    FMousePos0 = FMousePos1 = {X, Y};
    FClickOffset = {};
    FIsMouseDown = true;
    FHasMovedMarker = FHasMovedMarkerProjection = FHasMovedAnnot = FHasMovedProcWin =
        FHasMovedSizer = false;
    FSingleAnnotSelected = FSingleMarkerSelected = false;
    FManuDC = nullptr;
    FSelType = gis_Free;
    FFocusRect = {X, Y, X, Y};
    unsetCursor();
    const TPoint P{X, Y};
    if (Button == Qt::LeftButton && DoubleClick) {
        MouseDown_Double(Shift, P);
    } else if (Button == Qt::LeftButton) {
        if (!MouseDown_Left(Shift, P)) {
            Repaint();
            // With Ctrl the press starts a drag of the whole graph, which the
            // base control handles; the rubber band is for the plain press.
            if (!HasCtrl(Shift))
                FSelType = gis_FocusRect;
        }
    } else if (!FNoDialogs && Button == Qt::RightButton) {
        MouseDown_Right(Shift, P);
    }
    // Built last, as it depends on the mode the hit tests have chosen. In the modes listed, only
    // selected items or a band move over a picture that otherwise stays the same until the
    // release.
    switch (FSelType) {
    case gis_FocusRect:
    case gis_MoveAnnot:
    case gis_MoveMarker:
    case gis_MoveProcWin:
    case gis_Zoom:
    case gis_ZoomContour:
    case gis_Sizing:
        Build_DragCache();
        break;
    default:
        break;
    }
}

bool TKGraph_Marker::MouseDown_Annots(bool Ctrl)
{
    if (FHideAnnots ||
        !GraphItems_MouseDownCheck(FAnnots, FMousePos0, Ctrl, FSingleAnnotSelected))
        return false;
    if (Get_ProcWinEnabled())
        FProcWin->DeSelectAll();
    DeSelect_GraphItems(FMarkers, true);
    for (int32_t i = FAnnots.Count() - 1; i >= 0; --i)
        if (Annot(i)->Selected())
            Annot(i)->SetClickOffset(FMousePos1, FSingleAnnotSelected);
    // A Ctrl click may have removed the last annotation from the selection. Nothing is left to
    // move then, and the press counts as a mere selection.
    FSelType = NumSelectedAnnots() > 0 ? gis_MoveAnnot : gis_SelectAnnot;
    Update_MarkerLegend();
    Repaint();
    return true;
}

bool TKGraph_Marker::MouseDown_ProcWin(bool Ctrl)
{
    if (FNoDialogs || !Get_ProcWinEnabled() || !FProcWin->MouseDownCheck(FMousePos0, Ctrl))
        return false;
    DeSelect_GraphItems(FMarkers, true);
    DeSelect_GraphItems(FAnnots, true);
    bool started = false;
    // A press on one of the window's pools may switch the window on and pull it into the plot. In
    // that case the same press goes on as a move, just as if the window had been selected already.
    if (FProcWin->HasClick() &&
        (FProcWin->ClickType() == gpwc_Pool1 || FProcWin->ClickType() == gpwc_Pool2))
        started = FProcWin->EnableFromPoolClick(Ctrl);
    if (started || FProcWin->Selected()) {
        FProcWin->SetClickOffset(FMousePos1);
        FSelType = gis_MoveProcWin;
    } else
        FSelType = gis_SelectProcWin;
    Update_MarkerLegend();
    Update_ProcWinLegend();
    return true;
}

bool TKGraph_Marker::MouseDown_Markers(bool Ctrl)
{
    if (FHideMarkers ||
        !GraphItems_MouseDownCheck(FMarkers, FMousePos0, Ctrl, FSingleMarkerSelected))
        return false;
    // A marker press takes the selection away from the window and the annotations. If the press
    // deselected the last marker with Ctrl, the mode below is a selection instead of a move.
    if (Get_ProcWinEnabled())
        FProcWin->DeSelectAll();
    DeSelect_GraphItems(FAnnots, true);
    if (NumSelectedMarkers() > 0) {
        for (int32_t i = 0; i < FMarkers.Count(); ++i)
            if (Marker(i)->Selected())
                Marker(i)->SetClickOffset(FMousePos1);
        FSelType = gis_MoveMarker;
    } else
        FSelType = gis_SelectMarker;
    Update_MarkerLegend();
    Repaint();
    return true;
}

bool TKGraph_Marker::CheckForClick_MarkerPools(int32_t &aType) const
{
    // An absent pool is an empty rectangle; grown for the click it would
    // catch presses around its corner.
    const TRect pools[] = {Get_ClickRectMarkerPool1(false), Get_ClickRectMarkerPool2(false)};
    for (const TRect &R : pools)
        if (!IsEmptyRect(R) && Contains(Inflated(R, 2), FMousePos0)) {
            aType = IsContour() ? mt_Cross : mt_Line;
            return true;
        }
    const TRect L = Get_ClickRectMarkerPoolLevel(false);
    // The level pool exists only on contour graphs and yields a level marker, whereas the two
    // pools above yield a cross there and a line on other graphs. The test reads FMousePos0, so
    // that must hold the position to be checked.
    if (IsContour() && !IsEmptyRect(L) && Contains(Inflated(L, 2), FMousePos0)) {
        aType = mt_LevelLegend;
        return true;
    }
    return false;
}

bool TKGraph_Marker::CheckForClick_AxisZoom(TPoint P)
{
    if (FNoDialogs || IsPolar() || IsBallon())
        return false;
    const TRect &G = FGraphRects.Graph;
    const int32_t s = Get_Spacer();
    const TRect O = Get_RightOrdiZoneRect(StyleLayout().FGrid.RightOrdi, G, FGraphRects.NumLeg, s);
    TRect B, L, R;
    Get_AxisZoneRects(G, O, s, B, L, R);
    // Besides answering, a hit sets FZoomAxisType and stretches the band across the plot. For a
    // plot from 100 to 500 and 50 to 300, a press below it at x = 200 gives {200, 50, 200, 300},
    // and MouseMove_Zoom then moves only the right edge. The band needs its start point from
    // MouseDown in FFocusRect.
    if (Contains(B, P)) {
        FZoomAxisType = gar_xAxis;
        FFocusRect.Top = G.Top;
        FFocusRect.Bottom = G.Bottom;
        return true;
    }
    if (Contains(L, P)) {
        FZoomAxisType = IsContour() ? gar_yAxis : gar_zLAxis;
        FFocusRect.Left = G.Left;
        FFocusRect.Right = G.Right;
        return IsContour() || HasValuesLeft(true);
    }
    if (Contains(R, P) && IsCartesian() && HasValuesRight(true)) {
        FZoomAxisType = gar_zRAxis;
        FFocusRect.Left = O.Left;
        FFocusRect.Right = O.Right;
        return true;
    }
    return false;
}

bool TKGraph_Marker::MouseDown_Left(Qt::KeyboardModifiers Shift, TPoint MousePos)
{
    if (FSelType != gis_Free)
        return false;
    const bool Ctrl = HasCtrl(Shift);
    // The order of the tests is the priority where areas overlap: annotations, sizing strips,
    // curves, the window, markers, pools, then the zoom areas and rotation. The first hit sets the
    // mode and ends the search.
    if (MouseDown_Annots(Ctrl))
        return true;
    TRect strip;
    if (!FNoDialogs && HasSizing() && CheckForClick_Sizer(MousePos, strip)) {
        const TRect R = FSizingMode == gsm_GraphArea ? FGraphRects.Graph : Get_OuterRect();
        // For the left and top sides the offset is the edge itself, for the right and bottom sides
        // the distance from the press to the edge. MouseUp_Sizer subtracts it from the pointer and
        // so gets a shift in the first case and the new edge position in the second.
        if (FSizeSide == dtLeft || FSizeSide == dtTop)
            FClickOffset = {R.Left, R.Top};
        else
            FClickOffset = {FMousePos0.X - R.Right, FMousePos0.Y - R.Bottom};
        FSelType = gis_Sizing;
        return true;
    }
    FManuDC = nullptr;
    if (!FNoDialogs && CurveManu_Find(FMousePos1, FManuDC) && FManuDC) {
        if (FManuDC->CurveManu.Typ == gmt_OnDot)
            setCursor(Qt::PointingHandCursor);
        if (Get_ProcWinEnabled())
            FProcWin->DeSelectAll();
        DeSelect_GraphItems(FMarkers, true);
        DeSelect_GraphItems(FAnnots, true);
        FSelType = gis_CurveManu;
        return true;
    }
    FManuDC = nullptr;
    if (MouseDown_ProcWin(Ctrl) || MouseDown_Markers(Ctrl))
        return true;
    int32_t type = mt_Line;
    if (CheckForClick_MarkerPools(type)) {
        if (Get_ProcWinEnabled())
            FProcWin->DeSelectAll();
        DeSelect_GraphItems(FAnnots, true);
        // The marker appears under the pointer and the press carries on as its move. The mode has
        // to be set after the call, because New_Marker deselects everything and thereby resets it.
        New_Marker(type, {}, true, FMousePos0);
        FSelType = gis_MoveMarker;
        return true;
    }
    if ((IsContour() || IsBallon()) && !FNoDialogs && HasValues() &&
        Get_zZoomRect(FMousePos0, FFocusRect)) {
        FZoomAxisType = gar_zAxis;
        FSelType = gis_ZoomContour;
        return true;
    }
    if (CheckForClick_AxisZoom(MousePos)) {
        FSelType = gis_Zoom;
        return true;
    }
    // CheckForClick_AxisZoom may have stretched the rectangle before it refused the press, for
    // instance on an axis without values. The rubber band needs an empty one at the press point.
    FFocusRect = {MousePos.X, MousePos.Y, MousePos.X, MousePos.Y};
    if (Rotation_MouseDown(MousePos, Ctrl)) {
        FSelType = gis_Rotation;
        return true;
    }
    return false;
}

bool TKGraph_Marker::MouseDown_Right(Qt::KeyboardModifiers /*Shift*/, TPoint /*MousePos*/)
{
    if (FSelType != gis_Free)
        return false;
    FManuDC = nullptr;
    // The curve is kept only to hold back the context menu; FSelType stays gis_Free, so a right
    // press moves nothing. A failed search must leave FManuDC null, or the menu would stay closed.
    if (FNoDialogs || !CurveManu_Find(FMousePos1, FManuDC) || !FManuDC) {
        FManuDC = nullptr;
        return false;
    }
    if (FManuDC->CurveManu.Typ == gmt_OnDot)
        setCursor(Qt::PointingHandCursor);
    return true;
}

bool TKGraph_Marker::MouseDown_Double(Qt::KeyboardModifiers Shift, TPoint MousePos)
{
    const bool Ctrl = HasCtrl(Shift);
    if (Get_ProcWinEnabled() && FProcWin->CheckForClick(MousePos)) {
        End_PressForDialog();
        Execute_ProcWin();
        return true;
    }
    if (!FHideMarkers)
        for (int32_t i = 0; i < FMarkers.Count(); ++i)
            if (Marker(i)->CheckForClick(MousePos)) {
                End_PressForDialog();
                Execute_Marker_Edit(Marker(i));
                return true;
            }
    // Goes upwards from 0, the annotation drawn last, so the topmost one under the pointer is
    // opened.
    if (!FHideAnnots)
        for (int32_t i = 0; i < FAnnots.Count(); ++i)
            if (Annot(i)->CheckForClick(MousePos)) {
                End_PressForDialog();
                Execute_Annots_Edit(Annot(i));
                return true;
            }
    if (DblClick_GraphArea(MousePos, Ctrl))
        return true;
    DblClick_Axis(MousePos, Ctrl);
    return false;
}

// A modal dialog keeps the release from the layer: the press ends before it.
void TKGraph_Marker::End_PressForDialog()
{
    if (FIsMouseDown)
        Finish_MouseAction(IsCtrlDown());
}

bool TKGraph_Marker::DblClick_GraphArea(TPoint P, bool Ctrl)
{
    if (!Contains(FGraphRects.Graph, P))
        return false;
    const TGraphAxisTypes area =
        PointToGraphAxisType(P, FGraphType, FGraphRects.Graph, FGraphRects.LevelLeg);
    // A handler is called directly and may open a dialog, so the press is ended before it. Without
    // one a message is posted, which Qt delivers and frees only after this event has been handled.
    if (FOnDblClickGraphAreaProc) {
        End_PressForDialog();
        FOnDblClickGraphAreaProc(this, P, area, Ctrl);
    }
    else if (!FNoDialogs)
        QCoreApplication::postEvent(this, new TMVMessageEvent(cMsg_Dialog, area, Ctrl ? 1 : 0));
    return true;
}

void TKGraph_Marker::DblClick_Axis(TPoint P, bool Ctrl)
{
    TGraphLegendItemTypes item{};
    if (DrawAxisLegendList().MouseDownCheck(P, item)) {
        if (!FNoDialogs)
            QCoreApplication::postEvent(this, new TMVMessageEvent(cMsg_EditLegends, item, 0));
        return;
    }
    // Works on a copy because only the axis is of interest here; Get_zZoomRect would otherwise
    // write its band into FFocusRect. The axis for the message comes from FZoomAxisType, which one
    // of the two tests has set.
    TRect band = FFocusRect;
    const bool zZoom = (IsContour() || IsBallon()) && !FNoDialogs && HasValues() &&
                       Get_zZoomRect(P, band);
    if (zZoom)
        FZoomAxisType = gar_zAxis;
    if (zZoom || CheckForClick_AxisZoom(P)) {
        QCoreApplication::postEvent(this,
                                    new TMVMessageEvent(0x8806, FZoomAxisType, Ctrl ? 1 : 0));
        return;
    }
    const TGraphAxisTypes area =
        PointToGraphAxisType(P, FGraphType, FGraphRects.Graph, FGraphRects.LevelLeg);
    QCoreApplication::postEvent(this, new TMVMessageEvent(cMsg_Dialog, area, Ctrl ? 1 : 0));
}

// ---------------------------------------------------------------------------
// Moves

void TKGraph_Marker::MouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y)
{
    FMousePos1 = {X, Y};
    if (FSelType == gis_Free)
        FMousePos0 = FMousePos1;
    const bool Ctrl = HasCtrl(Shift), Sh = Shift.testFlag(Qt::ShiftModifier);
    // Compared with the last position that was dealt with, not with the press. Qt can send moves
    // without a change of position, and these must not turn a click into a move.
    const bool moved = !(FMousePos1 == FMousePos0);
    bool handled = false;
    switch (FSelType) {
    case gis_Free:
        MouseMove_Free(Shift, FMousePos1);
        break;
    case gis_FocusRect:
        MouseMove_FocusRect();
        break;
    case gis_MoveAnnot:
        if (moved) {
            MouseMove_Annots();
            handled = true;
        }
        break;
    case gis_MoveMarker:
        if (moved) {
            MouseMove_Markers(Ctrl, Sh);
            handled = true;
        }
        break;
    case gis_MoveProcWin:
        if (moved) {
            MouseMove_ProcWin(Ctrl, Sh);
            handled = true;
        }
        break;
    case gis_CurveManu:
        if (FManuDC) {
            // With Ctrl the point may be moved in both directions, without it only vertically. A
            // pointer within 2 pixels of the plot's edge or outside it shows the forbidden cursor,
            // and Finish_MouseAction does not apply such a target.
            FManuDC->CurveManu.IsMoveXY = Ctrl;
            if (Contains(Inflated(FGraphRects.Graph, -2), FMousePos1)) {
                setCursor(Qt::PointingHandCursor);
                Set_ManuLegend(FMousePos1, FManuDC);
            } else
                setCursor(Qt::ForbiddenCursor);
            Repaint();
        }
        break;
    case gis_Zoom:
    case gis_ZoomContour:
        MouseMove_Zoom();
        break;
    case gis_Sizing:
        unsetCursor();
        if (moved) {
            FHasMovedSizer = true;
            Repaint();
        }
        break;
    case gis_Rotation:
        handled = Rotation_MouseMove(FMousePos0, FMousePos1, Ctrl);
        break;
    default:
        break;
    }
    // Item moves and a rotation that was carried out advance the reference point. In the rubber
    // band, zoom and sizing modes it stays at the press.
    if (handled)
        FMousePos0 = FMousePos1;
}

void TKGraph_Marker::MouseMove_FocusRect()
{
    Repaint();
}

void TKGraph_Marker::MouseMove_Annots()
{
    // The first move only prepares the selected annotations; they follow the pointer from the
    // second move on. The flag also tells MouseUp_Annots that this was no plain click.
    if (!FHasMovedAnnot) {
        for (int32_t i = 0; i < FAnnots.Count(); ++i)
            if (Annot(i)->Selected())
                Annot(i)->StartMoving();
        FHasMovedAnnot = true;
    } else
        for (int32_t i = 0; i < FAnnots.Count(); ++i)
            if (Annot(i)->Selected())
                Annot(i)->Move_Annot(FMousePos1);
    Repaint();
}

void TKGraph_Marker::MouseMove_Markers(bool Ctrl, bool Shift)
{
    bool moved = false;
    for (int32_t i = 0; i < FMarkers.Count(); ++i) {
        TGraphMarkerLine *M = Marker(i);
        if (!M->Selected())
            continue;
        // A marker may refuse the move. The press counts as a move only when at least one marker
        // did change; otherwise the release still applies the pending selection of a click.
        if (M->MoveMarker_Mouse(FMousePos1, Ctrl, Shift)) {
            moved = true;
            if (M->MarkerType() == mt_Projection)
                FHasMovedMarkerProjection = true;
        }
    }
    if (moved) {
        FHasMovedMarker = true;
        Update_MarkerLegend();
    }
    Repaint();
}

void TKGraph_Marker::MouseMove_ProcWin(bool Ctrl, bool Shift)
{
    if (!FProcWin->Selected())
        return;
    FProcWin->Move_Mouse(FMousePos1, Ctrl, Shift);
    FHasMovedProcWin = true;
    // Repaints as well, so no separate repaint is needed here. The data are not fitted until the
    // release.
    Update_ProcWinLegend();
    Set_Modified();
}

void TKGraph_Marker::MouseMove_Zoom()
{
    // Only one edge follows the pointer: the right one on the x axis, the bottom one on the
    // others. The remaining sides keep the band that the press has set.
    if (FZoomAxisType == gar_xAxis)
        FFocusRect.Right = FMousePos1.X;
    else
        FFocusRect.Bottom = FMousePos1.Y;
    const int32_t kind = FZoomAxisType == gar_xAxis ? 0 : 1;
    if (!IsValidZoomRect(FFocusRect, FGraphRects.Env, FMousePos1, kind))
        setCursor(Qt::ForbiddenCursor);
    else
        setCursor(kind == 0 ? Qt::SplitHCursor : Qt::SplitVCursor);
    Repaint();
}

bool TKGraph_Marker::MouseMove_Free(Qt::KeyboardModifiers /*Shift*/, TPoint P)
{
    unsetCursor();
    if (Get_ProcWinEnabled() && FProcWin->CheckForClick(P)) {
        setCursor(Cursors_Get(FProcWin->Get_CursorID()));
        return true;
    }
    int32_t type = 0;
    // CheckForClick_MarkerPools reads its point from FMousePos0, so P is lent to it and the old
    // value put back.
    const TPoint keep = FMousePos0;
    FMousePos0 = P;
    const bool pool = CheckForClick_MarkerPools(type);
    FMousePos0 = keep;
    if (pool) {
        setCursor(Cursors_Get(crGraph_CreateMarker));
        return true;
    }
    if (!FHideAnnots)
        for (int32_t i = 0; i < FAnnots.Count(); ++i)
            if (Annot(i)->Selected() && Annot(i)->CheckForClick(P)) {
                setCursor(Annot(i)->Get_CursorId());
                return true;
            }
    if (!FHideMarkers)
        for (int32_t i = 0; i < FMarkers.Count(); ++i)
            if (Marker(i)->CheckForClick(P)) {
                setCursor(Cursors_Get(Marker(i)->CursorMoveId()));
                return true;
            }
    if (FNoDialogs)
        return false;
    TRect strip;
    // The strip test overwrites FSizeSide. The cursor is chosen from the side just found, then the
    // old side is restored, so that hovering leaves no trace.
    const TDirTypes side = FSizeSide;
    if (HasSizing() && CheckForClick_Sizer(P, strip)) {
        setCursor(FSizeSide == dtLeft || FSizeSide == dtRight ? Qt::SizeHorCursor
                                                              : Qt::SizeVerCursor);
        FSizeSide = side;
        return true;
    }
    TGraphLegendItemTypes item{};
    if (DrawAxisLegendList().MouseDownCheck(P, item)) {
        setCursor(Qt::PointingHandCursor);
        return true;
    }
    const TRect &G = FGraphRects.Graph;
    const TRect O =
        Get_RightOrdiZoneRect(StyleLayout().FGrid.RightOrdi, G, FGraphRects.NumLeg, Get_Spacer());
    TRect B, L, R;
    Get_AxisZoneRects(G, O, Get_Spacer(), B, L, R);
    if (!IsPolar() && !IsBallon() && Contains(B, P)) {
        setCursor(Qt::SplitHCursor);
        return true;
    }
    TRect band;
    if ((!IsPolar() && Contains(L, P) && (IsContour() || (IsCartesian() && HasValuesLeft(true)))) ||
        (IsCartesian() && ShowOrdiRight() && Contains(R, P)) ||
        ((IsContour() || IsBallon()) && HasLegends(false) && Get_zZoomRect(P, band))) {
        setCursor(Qt::SplitVCursor);
        return true;
    }
    TCurveDataGraph *C = nullptr;
    if (CurveManu_Find(P, C) && C && C->CurveManu.Typ == gmt_OnDot) {
        setCursor(Qt::PointingHandCursor);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// End of a press

void TKGraph_Marker::Finish_MouseAction(bool CtrlDown)
{
    TKGraph_Base::Finish_MouseAction(CtrlDown);
    // Several events can end the same press: release, loss of focus, hiding, deactivation or an
    // opening dialog. The flag lets only the first through, and it is cleared before the handlers
    // run, so a second call from inside them returns here.
    if (!FIsMouseDown)
        return;
    FIsMouseDown = false;
    switch (FSelType) {
    case gis_FocusRect:
        MouseUp_FocusRect();
        break;
    case gis_SelectAnnot:
    case gis_MoveAnnot:
        MouseUp_Annots();
        break;
    case gis_SelectMarker:
    case gis_MoveMarker:
        MouseUp_Markers();
        break;
    case gis_SelectProcWin:
    case gis_MoveProcWin:
        MouseUp_ProcWin();
        break;
    case gis_CurveManu:
        if (FManuDC) {
            FManuDC->CurveManu.IsMoveXY = CtrlDown;
            TPoint target = FMousePos1;
            // Without Ctrl the abscissa of the starting point is used, so that only the value
            // changes however far the pointer wandered sideways. The inside test then applies to
            // this corrected target.
            if (!CtrlDown)
                target.X = FManuDC->CurveManu.P0.X;
            if (Contains(Inflated(FGraphRects.Graph, -2), target) &&
                FManuDC->CurveManu.Typ == gmt_OnDot)
                CurveManu_Apply(target, FManuDC);
            Set_Modified();
        }
        break;
    case gis_Zoom:
    case gis_ZoomContour:
        MouseUp_Zoom(CtrlDown);
        break;
    case gis_Sizing:
        MouseUp_Sizer();
        break;
    case gis_Rotation:
        Rotation_MouseUp(FMousePos1);
        break;
    default:
        break;
    }
    // The flags are cleared only after the MouseUp_ methods have read them. The mode is reset and
    // the cache dropped before the repaint, which then draws the moved items in their normal way
    // as part of the full picture.
    FHasMovedAnnot = FHasMovedMarker = FHasMovedProcWin = FHasMovedSizer = false;
    FSelType = gis_Free;
    Drop_DragCache();
    unsetCursor();
    Repaint();
}

void TKGraph_Marker::MouseUp_FocusRect()
{
    const TRect R = Normalized({FFocusRect.Left, FFocusRect.Top}, FMousePos1);
    // A rectangle without width or height counts as a click on free ground and clears the
    // selection. This includes a drag that ran exactly along one direction.
    if (R.Right == R.Left || R.Bottom == R.Top) {
        if (GraphItems_DeSelectPending()) {
            Set_MarkerLegend(nullptr, nullptr);
            Repaint();
        }
    } else if (GraphItems_SelectInRect(R)) {
        Update_MarkerLegend();
        Repaint();
    }
}

bool TKGraph_Marker::GraphItems_DeSelectPending()
{
    // The three calls are made one by one and combined afterwards; joined by || directly, the
    // first success would skip the others.
    const bool w = Get_ProcWinEnabled() && FProcWin->DeSelectAll();
    const bool a = DeSelect_GraphItems(FAnnots, false);
    const bool m = DeSelect_GraphItems(FMarkers, false);
    if (m)
        Report(nullptr, gis_Free);
    return w || a || m;
}

bool TKGraph_Marker::GraphItems_SelectInRect(const TRect &R)
{
    bool annotSelected = false, annotsChanged = false;
    if (!FHideAnnots) {
        for (int32_t i = 0; i < FAnnots.Count(); ++i) {
            TGraphAnnot *A = Annot(i);
            const bool in = A->IsInRect(R);
            // The comparison has to come before Set_Selected, as it needs the old state. The
            // result of the method tells whether anything changed, not whether anything lies
            // inside.
            annotsChanged = annotsChanged || in != A->Selected();
            A->DoSelect = 0;
            A->Set_Selected(in);
            annotSelected = annotSelected || in;
        }
        if (annotsChanged)
            Report(nullptr, gis_SelectAnnot);
    }
    bool markerSelected = false, markersChanged = false;
    if (!FHideMarkers && FMarkers.Count() > 0) {
        bool haveGroup = false;
        int32_t group = 0;
        for (int32_t i = 0; i < FMarkers.Count(); ++i) {
            TGraphMarkerLine *M = Marker(i);
            // Annotations take precedence: once one lies in the rectangle, no marker is selected
            // and those selected before lose it. Among markers the first hit fixes the group, so
            // with groups 1, 2, 1 inside the rectangle the first and third are selected.
            bool in = !annotSelected && M->IsInRect(R);
            if (in && haveGroup)
                in = M->GetGroup() == group;
            if (in && !haveGroup) {
                haveGroup = true;
                group = M->GetGroup();
            }
            markersChanged = markersChanged || in != M->Selected();
            M->DoSelect = 0;
            M->Set_Selected(in);
            markerSelected = markerSelected || in;
        }
        if (markersChanged)
            Report(nullptr, gis_SelectMarker);
    }
    bool winChanged = false;
    if (Get_ProcWinEnabled()) {
        // The processing window comes last and is selected only if neither an annotation nor a
        // marker was caught. Otherwise it gives up its selection.
        if (annotSelected || markerSelected)
            winChanged = FProcWin->DeSelectAll();
        else if (FProcWin->SelectInRect(R)) {
            winChanged = true;
            Report(nullptr, gis_SelectProcWin);
        }
    }
    return annotsChanged || markersChanged || winChanged;
}

void TKGraph_Marker::MouseUp_Annots()
{
    for (int32_t i = 0; i < FAnnots.Count(); ++i) {
        TGraphAnnot *A = Annot(i);
        // After a move the pending change is dropped, because the press was meant for moving and
        // the selection should stay. Only a click without a move applies it.
        if (!FHasMovedAnnot)
            Apply_Pending(*A);
        A->DoSelect = 0;
        A->ResetMoving();
    }
    if (!FHasMovedAnnot && FAnnots.Count() > 0)
        Report(nullptr, gis_SelectAnnot);
    else if (FHasMovedAnnot)
        Report(nullptr, gis_MoveAnnot);
    // Sorting changes the indexes and must therefore wait until the loop is through.
    Sort_AnnotsSelectedFirst(FAnnots);
    Repaint();
    Set_Modified();
}

void TKGraph_Marker::MouseUp_Markers()
{
    bool deleted = false;
    // Runs backwards since marked markers are removed on the way. Freed ones skip the rest of the
    // loop body, which would use the deleted object.
    for (int32_t i = FMarkers.Count() - 1; i >= 0; --i) {
        TGraphMarkerLine *M = Marker(i);
        if (M->ToBeDeleted()) {
            FMarkers.FreeObject(i);
            deleted = true;
            continue;
        }
        if (!FHasMovedMarker)
            Apply_Pending(*M);
        M->DoSelect = 0;
        M->ResetClickOffset();
    }
    Repaint();
    Update_MarkerLegend();
    Report(nullptr, FHasMovedMarker ? gis_MoveMarker : gis_SelectMarker);
    if (deleted)
        Notify(OnAfterDeleteMarker);
    // The hosting form follows the projection marker, so it is told only if such a marker was
    // among those moved.
    if (FHasMovedMarkerProjection)
        PostToHostingForm(0x8813, 0, 0);
    Set_Modified();
}

void TKGraph_Marker::MouseUp_ProcWin()
{
    if (!Get_ProcWinEnabled())
        return;
    // Needs to know whether the window was moved, to tell a click from a drag. The data are fitted
    // afterwards and only after a move, as a mere selection does not change the window's range.
    FProcWin->MouseUpSelect(FHasMovedProcWin, FMousePos1);
    if (FHasMovedProcWin)
        Fit_Data();
    Repaint();
    Update_ProcWinLegend();
    if (FHasMovedProcWin) {
        Notify(OnProcWinChange);
        Report(FProcWin.get(), gis_MoveProcWin);
    } else
        Report(FProcWin.get(), gis_SelectProcWin);
    Set_Modified();
}

void TKGraph_Marker::MouseUp_Sizer()
{
    if (!HasSizing() || !FHasMovedSizer)
        return;
    const TRect R = FSizingMode == gsm_GraphArea ? FGraphRects.Graph : Get_OuterRect();
    // With the left edge at 20 and a release at 50 this is a shift of 30. With the right edge at
    // 400, pressed at 397, the stored offset is -3 and a release at 450 gives the new edge 453.
    const TPoint offset{FMousePos1.X - FClickOffset.X, FMousePos1.Y - FClickOffset.Y};
    const TWHRec size = Get_SizedExtent(FSizeSide, offset, R);
    OnOuterSizing(this, FSizeSide == dtLeft || FSizeSide == dtRight ? gsd_Horiz : gsd_Vert, false,
                  size);
    Set_Modified();
}

// ---------------------------------------------------------------------------
// Zoom, wheel and keys

bool TKGraph_Marker::Zoom_X(const TRect &B, TMinMaxRec &R)
{
    const TGraphRangeRec RE = Get_xRangeEx();
    TMinMaxIntRec pix{B.Left, B.Right};
    TMinMaxRec v = RE.R;
    // The band is widened to grid lines so that the zoomed axis gets round ends. If no lines
    // enclose it the zoom is refused and R keeps its value.
    if (!Find_GridLinesBracketX(B.Left, B.Right, DrawGridList_Main(), DrawGridList_Sub1(),
                                DrawGridList_Sub2(), pix, v))
        return false;
    const TRect &G = FGraphRects.Graph;
    // Beyond the plot there are no grid lines to snap to, so the end comes from the pixel position
    // and is rounded to leading digits. If the outcome is no valid range for the axis, the exact
    // pixel range of the band is used instead.
    if (B.Left < G.Left)
        v.min = FloorLeadDigits(PixelToAbscissa({B.Left, G.Top}, RE));
    if (B.Right > G.Right)
        v.max = CeilLeadDigits(PixelToAbscissa({B.Right, G.Top}, RE));
    if (!MinMax_IsValid(v, RE.AxisType))
        v = PixelToRange_X(B.Left, B.Right, RE);
    R = v;
    return true;
}

bool TKGraph_Marker::Zoom_Y(const TRect &B, TGraphRangeRec RE, int32_t aIndex, bool aRight,
                            TMinMaxRec &R)
{
    // Pixel rows grow downwards while values grow upwards, so the bottom of the band belongs to
    // the minimum.
    TMinMaxIntRec pix{B.Bottom, B.Top};
    TMinMaxRec v = RE.R;
    const bool found =
        aRight ? Find_GridLinesBracketYRight(B.Top, B.Bottom, DrawGridList_Main(),
                                             DrawGridList_Sub1(), DrawGridList_Sub2(), pix, v)
               : Find_GridLinesBracketY(aIndex, B.Top, B.Bottom, DrawGridList_Main(),
                                        DrawGridList_Sub1(), DrawGridList_Sub2(), pix, v);
    if (!found)
        return false;
    // The rectangle comes with the range and not from FGraphRects, because each ordinate may have
    // its own area.
    const TRect &G = RE.GR;
    if (B.Bottom > G.Bottom)
        v.min = FloorLeadDigits(PixelToValue_Y(B.Bottom, RE));
    if (B.Top < G.Top)
        v.max = CeilLeadDigits(PixelToValue_Y(B.Top, RE));
    if (!MinMax_IsValid(v, RE.AxisType))
        v = PixelToRange_Y(B.Bottom, B.Top, RE);
    R = v;
    return true;
}

void TKGraph_Marker::MouseUp_Zoom(bool CtrlDown)
{
    // The release can come without a preceding move, so the free edge is set once more. The band
    // is then put in order, since a drag may have gone to the left or upwards.
    if (FZoomAxisType == gar_xAxis)
        FFocusRect.Right = FMousePos1.X;
    else
        FFocusRect.Bottom = FMousePos1.Y;
    TRect B;
    Get_NormalRect(FFocusRect, B);
    const int32_t kind = FZoomAxisType == gar_xAxis ? 0 : 1;
    if (!IsValidZoomRect(B, FGraphRects.Env, FMousePos1, kind))
        return;
    TMinMaxRec R;
    bool ok = false;
    switch (FZoomAxisType) {
    case gar_xAxis:
        ok = Zoom_X(B, R);
        break;
    case gar_yAxis:
        ok = Zoom_Y(B, Get_yRangeEx(), 0, false, R);
        break;
    case gar_zLAxis:
        ok = Zoom_Y(B, Get_zLRangeEx(), 0, false, R);
        break;
    case gar_zRAxis:
        if (!HasValuesRight(true))
            break;
        // With values on the left and no detached right axis the right one shares the main grid
        // and is its second scale, index 1. Alone or detached it has grid lines of its own, which
        // the aRight variant searches.
        if (HasValuesLeft(true) && !IsRightOrdiDetached())
            ok = Zoom_Y(B, Get_zRRangeEx(), 1, false, R);
        else
            ok = Zoom_Y(B, Get_zRRangeEx(), 0, true, R);
        break;
    case gar_zAxis:
        // In this case R carries pixel rows instead of values, and Apply_ZoomRange has to read it
        // that way for gar_zAxis.
        R = {double(B.Top), double(B.Bottom)};
        ok = true;
        break;
    default:
        break;
    }
    if (ok)
        Apply_ZoomRange(R, CtrlDown, FZoomAxisType);
}

bool TKGraph_Marker::DoMouseWheel(Qt::KeyboardModifiers Shift, int32_t WheelDelta,
                                  TPoint MousePos)
{
    const bool Ctrl = HasCtrl(Shift);
    // A turn forwards shortens the range and a turn back lengthens it, more strongly with Ctrl.
    // The steps do not cancel exactly: a range of 10 becomes 9 and then 9.9.
    const double factor = WheelDelta < 0 ? (Ctrl ? 1.4 : 1.1) : (Ctrl ? 0.7 : 0.9);
    const TGraphRangeRec RE = Get_xRangeEx();
    if (WheelDelta == 0 || !MinMax_IsValid(RE.R, RE.AxisType))
        return true;
    const double x0 = PixelToAbscissa(MousePos, RE);
    // A position that has no finite abscissa would spoil both ends of the range. The wheel event
    // counts as handled all the same.
    if (!std::isfinite(x0))
        return true;
    const TMinMaxRec R = Zoomed_AroundAbscissa(RE.R, RE.AxisType, x0, factor);
    // A range the axis cannot show would be refused there after the graph had
    // been updated and the new range announced.
    if (MinMax_IsValid(R, RE.AxisType))
        Apply_ZoomRange(R, false, gar_xAxis);
    return true;
}

void TKGraph_Marker::KeyDown(int32_t &Key, Qt::KeyboardModifiers Shift)
{
    if (FNoKeyBoard)
        return;
    const bool Ctrl = HasCtrl(Shift), Sh = Shift.testFlag(Qt::ShiftModifier);
    const int32_t step = Ctrl ? 10 : 1;
    // Arrow keys with Alt are swallowed without an effect, so nobody further up acts on them.
    // Other keys with Alt pass through untouched.
    if (Shift.testFlag(Qt::AltModifier)) {
        if (Key == Qt::Key_Left || Key == Qt::Key_Right || Key == Qt::Key_Up || Key == Qt::Key_Down)
            Key = 0;
        return;
    }
    switch (Key) {
    case Qt::Key_Escape:
    case Qt::Key_Cancel:
        Execute_GraphItems_UnSelAll(false);
        break;
    case Qt::Key_Delete:
        Execute_GraphItems_Delete();
        break;
    case Qt::Key_Left:
        MoveSelectedKey(-step, Sh, false);
        break;
    case Qt::Key_Right:
        MoveSelectedKey(step, Sh, false);
        break;
    case Qt::Key_Up:
        MoveSelectedKey(step, Sh, true);
        break;
    case Qt::Key_Down:
        MoveSelectedKey(-step, Sh, true);
        break;
    case Qt::Key_Home:
        // Leaving by return keeps Key as it is, so the event stays unhandled and others may use
        // it. Keys that were used reach the end of the method, where Key is set to 0.
        if (!Ctrl)
            return;
        MoveSelectedKey(0, false, false);
        break;
    case Qt::Key_End:
        if (!Ctrl)
            return;
        MoveSelectedKey(INT32_MAX, false, false);
        break;
    default:
        return;
    }
    Key = 0;
}

void TKGraph_Marker::KeyUp(int32_t & /*Key*/, Qt::KeyboardModifiers /*Shift*/)
{
    // A move mode with no button held can only come from the arrow keys, and the release ends it.
    // During a mouse drag the same key event must not interfere.
    if (FSelType == gis_MoveMarker && !FIsMouseDown) {
        FSelType = gis_Free;
        Drop_DragCache();
        Repaint();
    } else if (FSelType == gis_MoveProcWin && !FIsMouseDown) {
        FSelType = gis_Free;
        Drop_DragCache();
        // The fit is done once at the end and not with each repeated key press; the listeners are
        // told afterwards, when the graph fits the new window.
        Fit_Data();
        Repaint();
        Update_ProcWinLegend();
        Notify(OnProcWinChange);
    }
}

void TKGraph_Marker::MoveSelectedKey(int32_t aStep, bool aShift, bool aVertical)
{
    TGraphMarkerLine *M1 = nullptr, *M2 = nullptr;
    int32_t n = 0;
    // Markers have priority, and the window moves only if no marker is selected or markers are
    // hidden. The window moves just sideways, so Up and Down act on it like Right and Left.
    if (!FHideMarkers && Get_SelectedMarkerPair(FMarkers, M1, M2, n))
        MoveMarkersKey(M1, M2, aVertical, aShift, aStep);
    else if (Get_ProcWinEnabled() && FProcWin->Selected())
        MoveProcWinKey(aStep, aShift);
}

bool TKGraph_Marker::MoveMarkersKey(TGraphMarkerLine *M1, TGraphMarkerLine *M2, bool aVertical,
                                    bool aShift, int32_t aStep)
{
    if (M2)
        Order_MarkersByAbsc(M1, M2);
    // Only the first press of a series sets the mode and builds the cache; repeats reuse it until
    // KeyUp. The mode comes first because the cache leaves out what it marks as moving.
    if (FSelType != gis_MoveMarker) {
        FSelType = gis_MoveMarker;
        Update_MarkerLegend();
        Build_DragCache();
    }
    bool moved = false;
    // An exception while stepping counts as no move: the picture is refreshed, but nothing is
    // reported and the graph is not marked as modified.
    try {
        if (IsPolar())
            moved = MoveMarkersKey_Polar(M1, M2, aStep);
        else if (IsContour())
            moved = MoveMarkersKey_Contour(M1, M2, aVertical, aShift, aStep);
        else
            moved = MoveMarkersKey_Cartesian(M1, M2, aShift, aStep);
    } catch (const std::exception &) {
        moved = false;
    }
    Repaint();
    if (!moved)
        return false;
    Set_MarkerLegend(M1, M2);
    Report(M1, gis_MoveMarker);
    if (M1->MarkerType() == mt_Projection)
        PostToHostingForm(0x8813, 0, 0);
    Set_Modified();
    return true;
}

namespace {

// The second marker keeps its pixel distance to the leading one.
void Follow(TGraphMarkerLine *aLead, TGraphMarkerLine *aOther, TPoint aLeadBefore)
{
    if (!aOther)
        return;
    // Sets the click offset to the marker's own position, so the move acts as a drag from there by
    // the distance the leader went. If the leader went from 100 to 103, a marker at 150 goes to
    // 153. The offset is cleared so that it does not affect a later drag.
    const TPoint now = aLead->Position(), p = aOther->Position();
    aOther->SetClickOffset(p);
    aOther->MoveMarker_Mouse({p.X + now.X - aLeadBefore.X, p.Y + now.Y - aLeadBefore.Y}, false,
                             true);
    aOther->ResetClickOffset();
}

} // namespace

bool TKGraph_Marker::MoveMarkersKey_Cartesian(TGraphMarkerLine *M1, TGraphMarkerLine *M2,
                                              bool aShift, int32_t aStep)
{
    TGraphMarkerLine *lead = M1, *other = M2;
    // The marker in front in the direction of travel leads. If it can't move, the other stays too,
    // so the pair does not get squeezed together at the edge.
    const TDirTypes dir = aStep > 0 ? dtRight : dtLeft;
    if (other)
        Order_MarkersByDir(dir, lead, other);
    const TPoint before = lead->Position();
    bool moved;
    // With Shift the step is counted in pixels and carried out like a mouse move. Without it the
    // marker picks its own step, and a step size of 10, which comes from Ctrl, asks for the larger
    // one.
    if (aShift) {
        const TPoint to = Step_MarkerPixelX(FGraphRects.Graph, before, aStep);
        lead->SetClickOffset(before);
        moved = lead->MoveMarker_Mouse(to, false, true);
        lead->ResetClickOffset();
    } else
        moved = lead->MoveMarker_Key(aStep == INT32_MAX || aStep > 0 ? dtRight : dtLeft,
                                     std::abs(aStep) == 10);
    if (moved)
        Follow(lead, other, before);
    return moved;
}

bool TKGraph_Marker::MoveMarkersKey_Polar(TGraphMarkerLine *M1, TGraphMarkerLine *M2,
                                          int32_t aStep)
{
    const TMinMaxRec ends = Get_PolarMarkerEnds(Get_PolarType());
    // Both angles are worked out and checked before either marker changes. If one is rejected
    // neither moves, and the angle between them is kept.
    double a1 = Step_MarkerAngle(aStep, M1->Absc().x, ends.max, ends.min);
    double a2 = M2 ? Step_MarkerAngle(aStep, M2->Absc().x, ends.max, ends.min) : 0;
    if (Limit_PolarAngle(Get_PolarType(), a1) || (M2 && Limit_PolarAngle(Get_PolarType(), a2)))
        return false;
    M1->Set_Absc({a1, M1->Absc().y});
    if (M2)
        M2->Set_Absc({a2, M2->Absc().y});
    return true;
}

bool TKGraph_Marker::MoveMarkersKey_Contour(TGraphMarkerLine *M1, TGraphMarkerLine *M2,
                                            bool aVertical, bool aShift, int32_t aStep)
{
    // A level marker lives in the legend, so its pixel steps refer to the legend's rectangle. The
    // other markers step within the plot.
    TRect ref = FGraphRects.Graph;
    if (M1->MarkerType() == mt_LevelLegend)
        GetLegendRect(ref);
    const TDirTypes dir = aVertical ? (aStep > 0 ? dtTop : dtBottom) : (aStep > 0 ? dtRight : dtLeft);
    TGraphMarkerLine *lead = M1, *other = M2;
    if (other)
        Order_MarkersByDir(dir, lead, other);
    const TPoint before = lead->Position();
    bool moved;
    if (aShift) {
        const TPoint to = Step_MarkerPixelXY(ref, aVertical ? 1 : 0, before, aStep);
        lead->SetClickOffset(before);
        moved = lead->MoveMarker_Mouse(to, false, true);
        lead->ResetClickOffset();
    } else
        moved = lead->MoveMarker_Key(dir, std::abs(aStep) == 10);
    if (moved)
        Follow(lead, other, before);
    return moved;
}

void TKGraph_Marker::MoveProcWinKey(int32_t aStep, bool aShift)
{
    // As with the markers, the mode is set before the cache is built so that the window is left
    // out of the still picture. KeyUp later fits the data and tells the listeners.
    if (FSelType != gis_MoveProcWin) {
        FSelType = gis_MoveProcWin;
        Update_MarkerLegend();
        Build_DragCache();
    }
    try {
        if (aShift) {
            const TPoint before = FProcWin->Position();
            FProcWin->SetClickOffset(before);
            FProcWin->Move_Mouse(Step_MarkerPixelX(FGraphRects.Graph, before, aStep), false,
                                 true);
        } else
            FProcWin->Move_Key(aStep > 0 ? dtRight : dtLeft, std::abs(aStep) == 10);
    } catch (const std::exception &) {
        // The window stays where it was.
    }
    Update_ProcWinLegend();
    Set_Modified();
}
