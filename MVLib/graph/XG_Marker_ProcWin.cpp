/*
 * Weights data along the x axis with a window of one or two edges, each a hard step or a Hann
 * slope, and lets the user set those edges with handles at the top of the plot. The values in
 * FParam are the master copy; the pixel points FM1, FS1, FM2 and FS2 are derived from them by
 * ResizeMarker and used for hit tests and drawing. A press runs through MouseDownCheck, then
 * EnableFromPoolClick when a pool was hit, then SetClickOffset; Move_Mouse drags and MouseUpSelect
 * finishes. These steps share FClickType, which counts only while FHasClick is set, and the
 * pending selection marks in FDoSelect.
 */
#include "MVLib/graph/XG_Marker_ProcWin.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Marker_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// Loops over this list reach the four draggable handles and leave out the two pools, which are
// never selected themselves.
constexpr std::array<TGraphProcWinCompTypes, 4> cHandles = {gpwc_Main1, gpwc_Sub1, gpwc_Main2,
                                                            gpwc_Sub2};
constexpr TColor cMarkYellow = 0x00FFFF;

bool IsHandle(TGraphProcWinCompTypes c)
{
    return c != gpwc_Pool1 && c != gpwc_Pool2;
}

bool IsLowerComp(TGraphProcWinCompTypes c)
{
    return c == gpwc_Main1 || c == gpwc_Sub1 || c == gpwc_Pool1;
}

// The rising (lower edge) or falling (upper edge) Hann half: 1 at the inner
// value, 0 at the outer one.
double HannHalf(double x, double aInner, double aOuter)
{
    // A slope of no width would divide by zero below, so it counts as fully outside.
    if (std::fabs(aOuter - aInner) <= 1e-100)
        return 0;
    // Halved, the differences of finite edges cannot overflow into inf / inf.
    const double t = (x / 2 - aInner / 2) / (aOuter / 2 - aInner / 2);
    // The clamp holds x beyond either end at that end's weight. With aInner 3 and aOuter 1, x =
    // 2.5 gives t = 0.25 and a weight of about 0.854; x = 2 gives t = 0.5 and 0.5.
    return 0.5 * (1 + std::cos(cPi * std::clamp(t, 0.0, 1.0)));
}

bool InRectExcl(const TRect &R, TPoint P)
{
    return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

// Pixel sums are formed in 64 bits and brought back here, so that a shift near the ends of the int
// range saturates instead of overflowing.
int32_t ClampToInt(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The pixel of a value on the x range, clamped into the plot; false when the
// range maps nothing.
bool Value_ToPlotColumn(const TGraphRangeRec &RE, double x, int32_t &aColumn)
{
    if (!std::isfinite(x) || !MinMax_IsValid(RE.R, RE.AxisType) ||
        !Get_AxisScaleMap_X(RE).IsValid())
        return false;
    // A value outside the visible range lands on the nearer plot edge, so its handle stays within
    // reach. The inner max keeps the upper limit from falling below the lower one on an empty
    // plot, where std::clamp would be undefined.
    aColumn = std::clamp(ValueToPixel_X(RE, x), RE.GR.Left, std::max(RE.GR.Left, RE.GR.Right));
    return true;
}

} // namespace

TGraphProcWin::TGraphProcWin(TKGraph_Base *aGraph) : FGraph(aGraph)
{
    FParam.WinType1 = pwt_Heav;
    FParam.WinType2 = pwt_Heav;
    FParam.SideType = pwst_Down;
}

// ---------------------------------------------------------------------------
// Weights and bounds

bool TGraphProcWin::HasEdge1() const
{
    // pwst_Up passes what lies above v1main and so has a lower edge only; pwst_Down passes what
    // lies below v2main and has an upper edge only.
    return FParam.SideType == pwst_Up || FParam.SideType == pwst_Both;
}

bool TGraphProcWin::HasEdge2() const
{
    return FParam.SideType == pwst_Down || FParam.SideType == pwst_Both;
}

bool TGraphProcWin::IsHann1() const
{
    return FParam.WinType1 == pwt_Cos;
}

bool TGraphProcWin::IsHann2() const
{
    return FParam.WinType2 == pwt_Cos;
}

// Works in three steps: a base weight, then what each existing edge says about x, then the pass
// region, which overrides both with 1. An inactive window weighs everything 1.
double TGraphProcWin::Calc_Window(double x) const
{
    if (!Active())
        return 1;
    const TGraphProcWinRec &P = FParam;
    // With ApplyRectWin a hard edge cuts: 0 outside and 0.5 exactly on the edge. Without it a hard
    // edge leaves the outside at 1, and only Hann slopes reduce the weight.
    double w = ApplyRectWin ? 0 : 1;
    if (HasEdge1()) {
        // A Hann edge whose outer value does not lie outside its inner value has no slope and is
        // treated as a hard edge. With v1sub = 1 and v1main = 3, x = 0 gives 0, x = 2 gives 0.5
        // and x = 3 gives 1.
        if (IsHann1() && P.v1sub < P.v1main) {
            if (x < P.v1sub)
                w = 0;
            else if (x <= P.v1main)
                w = HannHalf(x, P.v1main, P.v1sub);
        } else if (ApplyRectWin) {
            if (x == P.v1main)
                w = 0.5;
        } else if (x <= P.v1main) {
            w = 1;
        }
    }
    if (HasEdge2()) {
        if (IsHann2() && P.v2sub > P.v2main) {
            if (x > P.v2sub)
                w = 0;
            else if (x >= P.v2main)
                w = HannHalf(x, P.v2main, P.v2sub);
        } else if (ApplyRectWin) {
            if (x == P.v2main)
                w = 0.5;
        } else if (x >= P.v2main) {
            w = 1;
        }
    }
    // The comparisons are strict so that a point exactly on a hard edge keeps the 0.5 set above.
    switch (P.SideType) {
    case pwst_Up:
        if (x > P.v1main)
            w = 1;
        break;
    case pwst_Down:
        if (x < P.v2main)
            w = 1;
        break;
    case pwst_Both:
        if (P.v1main < x && x < P.v2main)
            w = 1;
        break;
    }
    return w;
}

// The bound is the outer end of the slope if there is one, else the edge itself: v1sub = 1 and
// v1main = 3 give 1 for Hann and 3 for a hard edge. x is written even when the result is false, so
// the result must be tested before x is used.
bool TGraphProcWin::Get_LowerBound(double &x) const
{
    x = IsHann1() && FParam.v1sub < FParam.v1main ? FParam.v1sub : FParam.v1main;
    return Active() && HasEdge1();
}

bool TGraphProcWin::Get_UpperBound(double &x) const
{
    x = IsHann2() && FParam.v2sub > FParam.v2main ? FParam.v2sub : FParam.v2main;
    return Active() && HasEdge2();
}

// ---------------------------------------------------------------------------
// Parameters

void TGraphProcWin::Force_HannForPhase()
{
    if (FParam.OnlyPhase) {
        FParam.WinType1 = pwt_Cos;
        FParam.WinType2 = pwt_Cos;
    }
}

// Phase-only operation needs Hann slopes on both edges. Switching it off again leaves both types
// at Hann, as the earlier ones are not kept.
void TGraphProcWin::Set_OnlyPhase(bool aValue)
{
    FParam.OnlyPhase = aValue;
    Force_HannForPhase();
}

void TGraphProcWin::Set_ParamRec(const TGraphProcWinRec &aValue)
{
    FParam = aValue;
    Force_HannForPhase();
}

// A contour graph reports false whatever is stored. The stored flag itself is left alone and is
// what StreamWriter saves.
bool TGraphProcWin::OnlyOnSelectedCurves() const
{
    return FOnlyOnSelectedCurves && !(FGraph != nullptr && FGraph->IsContour());
}

// A handle waiting to be selected already shows as selected, while one waiting to be deselected
// keeps its look until it leaves FSelectedSet. Move_Edges uses the same test to decide which
// handles travel together.
bool TGraphProcWin::IsHandleShownSelected(TGraphProcWinCompTypes aComp) const
{
    return FSelectedSet.contains(aComp) || DoSelect(aComp) == 1;
}

bool TGraphProcWin::Selected() const
{
    if (!Active())
        return false;
    return std::any_of(cHandles.begin(), cHandles.end(),
                       [this](TGraphProcWinCompTypes c) { return IsHandleShownSelected(c); });
}

// The pending mark is 1 for select on release, -1 for deselect on release and 0 for no change.
// Pools answer 0 without indexing the array.
int32_t TGraphProcWin::DoSelect(TGraphProcWinCompTypes aComp) const
{
    return IsHandle(aComp) ? FDoSelect[size_t(aComp)] : 0;
}

TPoint TGraphProcWin::HandlePoint(TGraphProcWinCompTypes aComp) const
{
    switch (aComp) {
    case gpwc_Main1:
        return FM1;
    case gpwc_Sub1:
        return FS1;
    case gpwc_Main2:
        return FM2;
    case gpwc_Sub2:
        return FS2;
    default:
        return {};
    }
}

TPoint TGraphProcWin::Position() const
{
    return FHasClick ? HandlePoint(FClickType) : TPoint{};
}

// Returns a reference into FParam, so assigning to it moves the edge. Everything that is not one
// of the other three handles falls through to v1main; callers therefore check IsHandle first.
double &TGraphProcWin::ValueOf(TGraphProcWinCompTypes aComp)
{
    switch (aComp) {
    case gpwc_Sub1:
        return FParam.v1sub;
    case gpwc_Main2:
        return FParam.v2main;
    case gpwc_Sub2:
        return FParam.v2sub;
    default:
        return FParam.v1main;
    }
}

QString TGraphProcWin::Create_Legend() const
{
    // The legend appears only while a handle shows as selected. Two Hann edges at 1, 3, 7 and 9
    // read as "W:  x10= 1, x11= 3,  x21= 7, x20= 9", that is, in rising order of x, before unit
    // formatting.
    if (!Selected())
        return QString();
    const TDeciUnitsRec DU = FGraph ? FGraph->Get_DeciUnits(gar_xAxis, btReal) : TDeciUnitsRec{};
    auto num = [&DU](double v) { return Zahl_ToDeciUnitsStr(DU, true, true, v).trimmed(); };
    QString s = QStringLiteral("W:  ");
    if (HasEdge1()) {
        if (IsHann1())
            s += QStringLiteral("x10= %1, ").arg(num(FParam.v1sub));
        s += QStringLiteral("x11= ") + num(FParam.v1main);
        if (FParam.SideType == pwst_Both)
            s += QStringLiteral(",  ");
    } else {
        s.clear();
    }
    if (HasEdge2()) {
        s += QStringLiteral("x21= ") + num(FParam.v2main);
        if (IsHann2())
            s += QStringLiteral(", x20= ") + num(FParam.v2sub);
    }
    return s;
}

// ---------------------------------------------------------------------------
// Stream

void TGraphProcWin::StreamWriter(TKStreamer &S) const
{
    // The order and kinds of the fields must stay in step with StreamReader, including the dummy
    // byte.
    S.WriteBegin(3);
    S.WriteZahl(FParam.v1main);
    S.WriteZahl(FParam.v1sub);
    S.WriteZahl(FParam.v2main);
    S.WriteZahl(FParam.v2sub);
    S.WriteInt(FParam.WinType1);
    S.WriteInt(FParam.WinType2);
    S.WriteInt(FParam.SideType);
    S.WriteBoolean(FParam.Active);
    S.WriteDummyBytes(1);
    S.WriteBoolean(FIsUsed1);
    S.WriteBoolean(FIsUsed2);
    S.WriteBoolean(FOnlyOnSelectedCurves);
    S.WriteBoolean(FParam.OnlyPhase);
    S.WriteEnd();
}

void TGraphProcWin::StreamReader(TKStreamer &S)
{
    // Everything is read into local copies and taken over only after ReadEnd, so an exception on
    // the way leaves the window as it was. The copies start from the present values.
    TGraphProcWinRec P = FParam;
    bool Used1 = FIsUsed1, Used2 = FIsUsed2, OnSelected = FOnlyOnSelectedCurves;
    S.ReadBegin(3);
    for (double *v : {&P.v1main, &P.v1sub, &P.v2main, &P.v2sub}) {
        S.ReadZahl(*v, 1, 0);
        // An infinite or NaN edge would spoil each later weight and pixel calculation, so it
        // counts as a broken stream.
        if (!std::isfinite(*v))
            throw EBrokenStream();
    }
    StreamReader_Enum(S, P.WinType1, 1, 0);
    StreamReader_Enum(S, P.WinType2, 1, 0);
    StreamReader_Enum(S, P.SideType, 1, 0);
    S.ReadBoolean(P.Active, 1, 0);
    S.ReadDummyBytes(1, 1, 0);
    S.ReadBoolean(Used1, 1, 0);
    S.ReadBoolean(Used2, 1, 0);
    S.ReadBoolean(OnSelected, 2, 0);
    S.ReadBoolean(P.OnlyPhase, 3, 0);
    S.ReadEnd();

    FParam = P;
    FIsUsed1 = Used1;
    FIsUsed2 = Used2;
    FOnlyOnSelectedCurves = OnSelected;
    // The stream can hold hard edge types together with the phase-only flag, so the rule is
    // applied again. The pixel points are not recomputed here; ResizeMarker does that.
    Force_HannForPhase();
}

// ---------------------------------------------------------------------------
// Geometry

void TGraphProcWin::SetAbsc1(double xsub, double xmain)
{
    FParam.v1sub = xsub;
    FParam.v1main = xmain;
    FM1 = FS1 = {};
    FIsUsed1 = false;
    if (FGraph == nullptr)
        return;
    const TGraphRangeRec RE = FGraph->Get_xRangeEx();
    int32_t m = 0, s = 0;
    FIsUsed1 = Value_ToPlotColumn(RE, xmain, m) && Value_ToPlotColumn(RE, xsub, s);
    // If either value cannot be mapped, both handles of the lower edge rest on the left plot
    // border, the side from which that edge is pulled in; the upper edge does the same on the
    // right.
    if (!FIsUsed1)
        m = s = RE.GR.Left;
    FM1 = {m, RE.GR.Top};
    FS1 = {s, RE.GR.Top};
}

void TGraphProcWin::SetAbsc2(double xsub, double xmain)
{
    FParam.v2sub = xsub;
    FParam.v2main = xmain;
    FM2 = FS2 = {};
    FIsUsed2 = false;
    if (FGraph == nullptr)
        return;
    const TGraphRangeRec RE = FGraph->Get_xRangeEx();
    int32_t m = 0, s = 0;
    FIsUsed2 = Value_ToPlotColumn(RE, xmain, m) && Value_ToPlotColumn(RE, xsub, s);
    if (!FIsUsed2)
        m = s = RE.GR.Right;
    FM2 = {m, RE.GR.Top};
    FS2 = {s, RE.GR.Top};
}

void TGraphProcWin::ResizeMarker()
{
    // An inactive window keeps its old pixel points, so it has to be made active before this call
    // for the call to have any effect.
    if (!Active())
        return;
    SetAbsc1(FParam.v1sub, FParam.v1main);
    SetAbsc2(FParam.v2sub, FParam.v2main);
}

// Main handles sit above the plot top, Sub handles below it. With a 9 by 9 pool, x = 100 and top =
// 50, Main spans 96..104 by 40..48 and Sub 96..104 by 52..60, right and bottom excluded when hit
// or filled.
TRect TGraphProcWin::Get_HandleRect(TGraphProcWinCompTypes aComp, bool ForClick) const
{
    if (!IsHandle(aComp))
        return {};
    const TWHRec PS = FGraph ? FGraph->Get_PoolSize() : TWHRec{};
    const bool lower = IsLowerComp(aComp);
    const bool hann = lower ? IsHann1() : IsHann2();
    const TPoint M = lower ? FM1 : FM2;
    const bool isMain = aComp == gpwc_Main1 || aComp == gpwc_Main2;
    // The Sub handle of a hard edge has no position of its own and follows its Main handle.
    const int32_t x = isMain || !hann ? M.X : HandlePoint(aComp).X;
    const int32_t top = M.Y;
    TRect R;
    R.Left = x - PS.W / 2;
    R.Right = R.Left + PS.W - 1;
    if (isMain) {
        R.Top = top - PS.H - 1;
        // On a hard edge the click area of Main also covers the Sub handle below it, because
        // CheckForClick tests Sub on Hann edges only.
        R.Bottom = ForClick && !hann ? top + PS.H + 1 : top - 2;
    } else {
        R.Top = top + 2;
        R.Bottom = top + PS.H + 1;
    }
    return R;
}

TRect TGraphProcWin::Get_ClickRectPool1(bool ForClick) const
{
    if (FGraph == nullptr)
        return {};
    const TWHRec PS = FGraph->Get_PoolSize();
    const TRect &G = FGraph->GraphRect();
    TRect R{G.Left - 2 - PS.W, G.Top, G.Left - 2, G.Top + PS.H};
    // The click area extends the drawn one by a full pool size on each side, making it three times
    // as wide and high. With a 9 by 9 pool, G.Left = 100 and G.Top = 50, the drawn 89..98 by
    // 50..59 grows to 80..107 by 41..68.
    if (ForClick)
        R = {R.Left - PS.W, R.Top - PS.H, R.Right + PS.W, R.Bottom + PS.H};
    return R;
}

TRect TGraphProcWin::Get_ClickRectPool2(bool ForClick) const
{
    if (FGraph == nullptr)
        return {};
    const TWHRec PS = FGraph->Get_PoolSize();
    const TRect &G = FGraph->GraphRect();
    TRect R{G.Right + 2, G.Top, G.Right + 2 + PS.W, G.Top + PS.H};
    if (ForClick)
        R = {R.Left - PS.W, R.Top - PS.H, R.Right + PS.W, R.Bottom + PS.H};
    return R;
}

// ---------------------------------------------------------------------------
// The mouse and the keys

bool TGraphProcWin::HitHandle(TGraphProcWinCompTypes aComp, TPoint aMousePos) const
{
    return InRectExcl(Get_HandleRect(aComp, true), aMousePos);
}

bool TGraphProcWin::CheckForClick(TPoint aMousePos)
{
    FSignDeletion = false;
    // A miss leaves FClickType at its former value, so FHasClick must be asked before FClickType
    // is used.
    FHasClick = false;
    if (!GenerallyEnabled || FGraph == nullptr)
        return false;
    auto take = [this](TGraphProcWinCompTypes c) {
        FClickType = c;
        FHasClick = true;
    };
    // Handles are tested before the pools because the enlarged pool areas reach into the plot and
    // can cover a handle near its border. Where handles overlap, the lower edge wins over the
    // upper one and Main over Sub.
    if (Active()) {
        if (HasEdge1()) {
            if (HitHandle(gpwc_Main1, aMousePos))
                take(gpwc_Main1);
            else if (IsHann1() && HitHandle(gpwc_Sub1, aMousePos))
                take(gpwc_Sub1);
        }
        if (!FHasClick && HasEdge2()) {
            if (HitHandle(gpwc_Main2, aMousePos))
                take(gpwc_Main2);
            else if (IsHann2() && HitHandle(gpwc_Sub2, aMousePos))
                take(gpwc_Sub2);
        }
    }
    if (!FHasClick) {
        if (InRectExcl(Get_ClickRectPool1(true), aMousePos))
            take(gpwc_Pool1);
        else if (InRectExcl(Get_ClickRectPool2(true), aMousePos))
            take(gpwc_Pool2);
    }
    return FHasClick;
}

void TGraphProcWin::Clear_Pending()
{
    FDoSelect.fill(0);
}

// Decides what the press does to the selection. Most changes are only marked in FDoSelect and take
// effect in MouseUpSelect, so that the group stays whole while it is dragged.
bool TGraphProcWin::MouseDownCheck(TPoint aMousePos, bool CtrlKey)
{
    if (!GenerallyEnabled)
        return false;
    const bool hit = CheckForClick(aMousePos);
    if (hit && !IsHandle(FClickType)) {
        // A pool press selects the Main handle that EnableFromPoolClick is about to create.
        // FClickType still names the pool here, which that method relies on.
        FSelectedSet = {FClickType == gpwc_Pool1 ? gpwc_Main1 : gpwc_Main2};
        Clear_Pending();
        return true;
    }
    if (!Active())
        return hit;
    auto markSelectedForDeselection = [this] {
        for (TGraphProcWinCompTypes c : cHandles)
            if (FSelectedSet.contains(c))
                FDoSelect[size_t(c)] = -1;
    };
    if (!hit) {
        if (!CtrlKey)
            markSelectedForDeselection();
    } else if (CtrlKey) {
        // Ctrl toggles the pressed handle alone and leaves the others as they are.
        FDoSelect[size_t(FClickType)] = IsHandleShownSelected(FClickType) ? -1 : 1;
    } else if (FSelectedSet.contains(FClickType)) {
        // A press on a handle that is already selected drops pending marks and keeps the whole
        // selection, so the group can be dragged together.
        Clear_Pending();
    } else {
        // A newly pressed handle replaces the selection at once, not on release; otherwise the
        // handles selected before would be carried along by the drag.
        markSelectedForDeselection();
        FDoSelect[size_t(FClickType)] = 1;
        FSelectedSet.include(FClickType);
        for (TGraphProcWinCompTypes c : cHandles)
            if (FDoSelect[size_t(c)] == -1) {
                FSelectedSet.exclude(c);
                FDoSelect[size_t(c)] = 0;
            }
    }
    return hit;
}

// Turns a pool press into a new edge at the end of the visible range. It refuses when the active
// window already has that edge; when only the opposite edge exists, the window becomes two-sided.
bool TGraphProcWin::EnableFromPoolClick(bool CtrlKey)
{
    if (!FHasClick || IsHandle(FClickType) || FGraph == nullptr)
        return false;
    const TMinMaxRec R = FGraph->Get_xRangeEx().R;
    const bool wasOn = Active();
    if (FClickType == gpwc_Pool1) {
        if (wasOn && FParam.SideType != pwst_Down)
            return false;
        // From here the press counts as one on the new Main handle, so the same mouse movement
        // goes on to drag it.
        FClickType = gpwc_Main1;
        FParam.SideType = wasOn ? pwst_Both : pwst_Up;
        if (CtrlKey)
            FParam.WinType1 = pwt_Cos;
        // Sub and Main start together, so a Hann edge has no slope until its handles are pulled
        // apart.
        FParam.v1sub = FParam.v1main = R.min;
    } else {
        if (wasOn && FParam.SideType != pwst_Up)
            return false;
        FClickType = gpwc_Main2;
        FParam.SideType = wasOn ? pwst_Both : pwst_Down;
        if (CtrlKey)
            FParam.WinType2 = pwt_Cos;
        FParam.v2sub = FParam.v2main = R.max;
    }
    // Activation must come before ResizeMarker, which skips an inactive window and would leave the
    // new handle without its pixel position.
    Set_Active(true);
    Force_HannForPhase();
    ResizeMarker();
    return true;
}

void TGraphProcWin::MouseUpSelect(bool /*HasMoved*/, TPoint aMousePos)
{
    FSignDeletion = false;
    const TWHRec PS = FGraph ? FGraph->Get_PoolSize() : TWHRec{};
    const TRect G = FGraph ? FGraph->GraphRect() : TRect{};
    // Only x decides, with a margin of one pool width on either side of the plot; the pointer may
    // be at any height.
    const bool inside = aMousePos.X >= G.Left - PS.W && aMousePos.X <= G.Right + PS.W;
    if (inside) {
        for (TGraphProcWinCompTypes c : cHandles) {
            if (FDoSelect[size_t(c)] == 1)
                FSelectedSet.include(c);
            else if (FDoSelect[size_t(c)] == -1)
                FSelectedSet.exclude(c);
        }
        Clear_Pending();
        FOff = {};
        return;
    }
    Clear_Pending();
    if (!FHasClick || !IsHandle(FClickType))
        return;
    const bool leftOf = aMousePos.X < G.Left - PS.W;
    const bool both = FParam.SideType == pwst_Both;
    // Releasing a handle beyond the margin removes something. A Main handle takes its edge with
    // it, or switches the window off if that was the only edge. A Sub handle pulled away outward,
    // left for Sub1 and right for Sub2, turns its edge into a hard one, while one pulled out
    // across the plot switches the window off.
    switch (FClickType) {
    case gpwc_Main1:
        if (both)
            FParam.SideType = pwst_Down;
        else
            FParam.Active = false;
        FSelectedSet.exclude(gpwc_Main1);
        FSelectedSet.exclude(gpwc_Sub1);
        break;
    case gpwc_Main2:
        if (both)
            FParam.SideType = pwst_Up;
        else
            FParam.Active = false;
        FSelectedSet.exclude(gpwc_Main2);
        FSelectedSet.exclude(gpwc_Sub2);
        break;
    case gpwc_Sub1:
        if (leftOf)
            FParam.WinType1 = pwt_Heav;
        else
            FParam.Active = false;
        FSelectedSet.exclude(gpwc_Sub1);
        break;
    case gpwc_Sub2:
        if (leftOf)
            FParam.Active = false;
        else
            FParam.WinType2 = pwt_Heav;
        FSelectedSet.exclude(gpwc_Sub2);
        break;
    default:
        break;
    }
    // In phase-only operation this puts back the Hann type that dropping a Sub handle outward has
    // just taken away.
    Force_HannForPhase();
}

void TGraphProcWin::SetClickOffset(TPoint aMousePos)
{
    if (FHasClick && IsHandle(FClickType)) {
        const TPoint P = HandlePoint(FClickType);
        // Keeps the distance from pointer to handle so that the handle does not jump to the
        // pointer. Pressing at 103 on a handle at 100 stores 3, and a pointer at 120 then puts the
        // handle at 117.
        FOff = {double(aMousePos.X) - P.X, double(aMousePos.Y) - P.Y};
    } else {
        FOff = {};
    }
}

// Moves the clicked handle to aValue, takes the other selected handles along and then restores the
// order v1sub <= v1main < v2main <= v2sub. The graph must be set and the clicked component must be
// a handle.
void TGraphProcWin::Move_Edges(double aValue)
{
    const TGraphRangeRec RE = FGraph->Get_xRangeEx();
    const double old = ValueOf(FClickType);
    // On logarithmic axes the group keeps its ratios, on others its distances. If the clicked
    // handle goes from 10 to 20, another at 30 goes to 60 by ratio or to 40 by distance. An old
    // value of zero has no ratio and uses the distance.
    const bool byRatio = AxisType_LogSign(RE.AxisType) != 0 && old != 0;
    for (TGraphProcWinCompTypes c : cHandles)
        if (c != FClickType && IsHandleShownSelected(c)) {
            double &v = ValueOf(c);
            v = byRatio ? v * (aValue / old) : v + (aValue - old);
        }
    ValueOf(FClickType) = aValue;

    TGraphProcWinRec &P = FParam;
    const int32_t W = FGraph->Get_PoolSize().W;
    // The gap between the edges is one pool width in pixels, converted back to a value, so it
    // looks the same on linear and logarithmic axes.
    auto valueBeside = [&RE](double x, int32_t aShift) {
        const int64_t px = int64_t(ValueToPixel_X(RE, x)) + aShift;
        return PixelToValue_X(ClampToInt(px), RE);
    };
    // If the lower edge comes too close, it pushes the upper one ahead. With 0.1 per pixel and a
    // pool width of 9, v1main = 5 moves v2main from 5.2 to 5.9 and then v2sub from 5.5 to 5.9.
    auto lowerPushesUpper = [&] {
        P.v2main = std::max(P.v2main, valueBeside(P.v1main, W));
        P.v2sub = std::max(P.v2sub, P.v2main);
    };
    auto upperPushesLower = [&] {
        P.v1main = std::min(P.v1main, valueBeside(P.v2main, -W));
        P.v1sub = std::min(P.v1sub, P.v1main);
    };
    // The clicked handle wins: its partner on the same edge gives way first, and only then is the
    // opposite edge pushed, since the gap is measured from the settled Main value.
    switch (FClickType) {
    case gpwc_Main1:
        P.v1sub = std::min(P.v1sub, P.v1main);
        lowerPushesUpper();
        break;
    case gpwc_Sub1:
        P.v1main = std::max(P.v1main, P.v1sub);
        lowerPushesUpper();
        break;
    case gpwc_Main2:
        P.v2sub = std::max(P.v2sub, P.v2main);
        upperPushesLower();
        break;
    case gpwc_Sub2:
        P.v2main = std::min(P.v2main, P.v2sub);
        upperPushesLower();
        break;
    default:
        break;
    }
}

void TGraphProcWin::Move_Mouse(TPoint aMousePos, bool aIsCtrlKey, bool aIsShiftKey)
{
    if (!Active() || !FHasClick || !IsHandle(FClickType) || FGraph == nullptr)
        return;
    // Mapping and snapping may throw, so the parameters are kept to undo a half-finished move.
    const TGraphProcWinRec saved = FParam;
    try {
        const TGraphRangeRec RE = FGraph->Get_xRangeEx();
        const TRect &G = RE.GR;
        int32_t x = ClampToInt(int64_t(aMousePos.X) - Marker_RoundOffset(FOff.x));
        // Tested before the clamp, which would hide that the handle has left the plot.
        // Draw_Handles uses the flag to turn the handles red.
        FSignDeletion = x < G.Left || x > G.Right;
        x = std::clamp(x, G.Left, std::max(G.Left, G.Right));
        double v;
        if (G.Right > G.Left) {
            v = PixelToValue_X(x, RE);
            // Shift turns the snapping off; Ctrl is handed on to RoundToGridLines to control it.
            if (!aIsShiftKey)
                FGraph->RoundToGridLines(hv_Horiz, x, aIsCtrlKey, v);
        } else {
            // A plot without width cannot turn a pixel into a value, so an end of the range is
            // used.
            v = HasEdge1() ? RE.R.min : RE.R.max;
        }
        if (!std::isfinite(v))
            return;
        Move_Edges(v);
        // One infinite or NaN term makes the whole sum non-finite, so a single test covers all
        // four edges.
        if (!std::isfinite(FParam.v1sub + FParam.v1main + FParam.v2sub + FParam.v2main))
            FParam = saved;
        ResizeMarker();
    } catch (const std::exception &) {
        FParam = saved;
    }
}

bool TGraphProcWin::Move_Key(TDirTypes aDirType, bool aIsLargeStep)
{
    if (!Active() || !FHasClick || !IsHandle(FClickType) || FGraph == nullptr)
        return false;
    if (aDirType != dtLeft && aDirType != dtRight)
        return false;
    const TGraphProcWinRec saved = FParam;
    try {
        const TGraphRangeRec RE = FGraph->Get_xRangeEx();
        if (RE.GR.Right <= RE.GR.Left)
            return false;
        double v = ValueOf(FClickType);
        // The step starts at the handle's pixel column and the grid-line search supplies the new
        // value; if it finds none, the edges stay put.
        if (FGraph->RoundToGridLines(aDirType, HandlePoint(FClickType).X, aIsLargeStep, v) &&
            std::isfinite(v)) {
            Move_Edges(v);
            ResizeMarker();
        }
    } catch (const std::exception &) {
        FParam = saved;
    }
    return false;
}

// Replaces the selection with the handles whose anchor points, which lie on the plot's top line,
// fall in R. The drawn boxes do not count, and the Sub point of a hard edge is left out. An active
// window returns true even when nothing was caught.
bool TGraphProcWin::SelectInRect(const TRect &R)
{
    if (!Active())
        return false;
    FSelectedSet = {};
    auto take = [&](TGraphProcWinCompTypes c) {
        if (InRectExcl(R, HandlePoint(c)))
            FSelectedSet.include(c);
    };
    if (HasEdge1()) {
        take(gpwc_Main1);
        if (IsHann1())
            take(gpwc_Sub1);
    }
    if (HasEdge2()) {
        take(gpwc_Main2);
        if (IsHann2())
            take(gpwc_Sub2);
    }
    return true;
}

bool TGraphProcWin::DeSelectAll()
{
    if (!Active())
        return false;
    // Must be asked before the clearing below, since the result tells the caller whether anything
    // was shown as selected.
    const bool was = Selected();
    FSelectedSet = {};
    Clear_Pending();
    return was;
}

int32_t TGraphProcWin::Get_CursorID() const
{
    if (!FHasClick)
        return 0;
    return IsLowerComp(FClickType) ? crGraph_MoveProcWin1 : crGraph_MoveProcWin2;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {

// The platform's filled rectangle: right and bottom excluded, outline in the
// pen colour.
void Rectangle_Excl(QPainter &C, const TRect &R, TColor aFill, TColor aOutline)
{
    const int32_t w = R.Right - R.Left, h = R.Bottom - R.Top;
    if (w <= 0 || h <= 0)
        return;
    C.fillRect(QRect(R.Left, R.Top, w, h), Marker_QColor(aFill));
    C.setPen(QPen(Marker_QColor(aOutline), 0));
    C.setBrush(Qt::NoBrush);
    // QPainter's drawRect with a one-pixel pen covers one more column and row than its size, so
    // the outline is drawn one smaller to match the fill: 8 columns need a width of 7.
    C.drawRect(QRect(R.Left, R.Top, w - 1, h - 1));
}

void Line(QPainter &C, TColor aColor, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    C.setPen(QPen(Marker_QColor(aColor), 0));
    DrawLineXY(C, x1, y1, x2, y2);
}

int32_t MidHeight(const TRect &R)
{
    return (R.Top + R.Bottom) / 2;
}

} // namespace

void TGraphProcWin::Draw_Handles(QPainter &C) const
{
    TColor handle = 0, stop = 0, trans = 0, pass = 0;
    FGraph->Get_ProcWinColors(handle, stop, trans, pass);
    const TColor fill = FSignDeletion ? cMarkerDeletionRed : handle;
    const TColor contrast = Get_ContrastColor(ColorToRGB(fill));
    // A hard edge's Sub handle sits under its Main handle and shows as it does.
    auto one = [&](TGraphProcWinCompTypes c, bool lower) {
        const TRect R = Get_HandleRect(c, false);
        const bool hann = lower ? IsHann1() : IsHann2();
        const bool isSub = c == gpwc_Sub1 || c == gpwc_Sub2;
        const TGraphProcWinCompTypes shown = isSub && !hann ? (lower ? gpwc_Main1 : gpwc_Main2) : c;
        // An unselected handle gets an outline in its own fill colour, so only selected ones show
        // a border.
        Rectangle_Excl(C, R, fill, IsHandleShownSelected(shown) ? contrast : fill);
        // Phase-only windows are marked by a diagonal on each handle, rising to the right on the
        // lower edge and falling on the upper one, like the slopes themselves.
        if (FParam.OnlyPhase) {
            if (lower)
                Line(C, clBlack, R.Right - 2, R.Top + 1, R.Left + 1, R.Bottom - 2);
            else
                Line(C, clBlack, R.Left + 1, R.Top + 1, R.Right - 2, R.Bottom - 2);
        }
    };
    if (HasEdge1()) {
        one(gpwc_Main1, true);
        one(gpwc_Sub1, true);
    }
    if (HasEdge2()) {
        one(gpwc_Main2, false);
        one(gpwc_Sub2, false);
    }
}

void TGraphProcWin::Draw_Lines(QPainter &C) const
{
    TColor handle = 0, stop = 0, trans = 0, pass = 0;
    FGraph->Get_ProcWinColors(handle, stop, trans, pass);
    const TRect &G = FGraph->GraphRect();
    const TRect M1 = Get_HandleRect(gpwc_Main1, false), M2 = Get_HandleRect(gpwc_Main2, false);
    const TRect S1 = Get_HandleRect(gpwc_Sub1, false), S2 = Get_HandleRect(gpwc_Sub2, false);
    // The pass line runs at the height of the Main handles and the stop lines at that of the Sub
    // handles, so the transitions have two levels to join. Both edges share the plot top, so
    // either Main handle gives the same height.
    const int32_t yPass = MidHeight(HasEdge1() ? M1 : M2);
    switch (FParam.SideType) {
    case pwst_Up:
        Line(C, pass, M1.Right + 1, yPass, G.Right, yPass);
        break;
    case pwst_Down:
        Line(C, pass, G.Left, yPass, M2.Left, yPass);
        break;
    case pwst_Both:
        Line(C, pass, M1.Right + 1, yPass, M2.Left, yPass);
        break;
    }
    if (HasEdge1())
        Line(C, stop, G.Left, MidHeight(S1), S1.Left, MidHeight(S1));
    if (HasEdge2())
        Line(C, stop, S2.Right + 1, MidHeight(S2), G.Right, MidHeight(S2));
}

void TGraphProcWin::Draw_Transitions(QPainter &C) const
{
    TColor handle = 0, stop = 0, trans = 0, pass = 0;
    FGraph->Get_ProcWinColors(handle, stop, trans, pass);
    const bool logLike = !AxisType_IsLinLike(FGraph->Get_xRangeEx().AxisType);
    // On log-like axes the bend sits at the geometric mean of the two columns: 100 and 400 give
    // 200 instead of 250. Columns that are not positive use the plain mean, summed in 64 bits
    // against overflow.
    auto middle = [logLike](int32_t a, int32_t b) {
        if (logLike && a > 0 && b > 0)
            return Round_Int(std::sqrt(double(a) * double(b)));
        return int32_t((int64_t(a) + b) / 2);
    };
    auto bezier = [&](TPoint from, TPoint to) {
        const int32_t xm = middle(from.X, to.X);
        QPainterPath path(QPointF(from.X, from.Y));
        // Both control points share the middle column and take the heights of their own ends, so
        // the curve leaves and arrives horizontally and resembles the Hann slope.
        path.cubicTo(QPointF(xm, from.Y), QPointF(xm, to.Y), QPointF(to.X, to.Y));
        C.setPen(QPen(Marker_QColor(trans), 0));
        C.setBrush(Qt::NoBrush);
        C.drawPath(path);
    };
    auto edge = [&](bool lower) {
        const TRect M = Get_HandleRect(lower ? gpwc_Main1 : gpwc_Main2, false);
        const TRect S = Get_HandleRect(lower ? gpwc_Sub1 : gpwc_Sub2, false);
        const bool hann = lower ? IsHann1() : IsHann2();
        if (!hann) {
            const int32_t x = (lower ? FM1 : FM2).X;
            Line(C, trans, x, M.Bottom + 1, x, S.Top);
        } else if (lower) {
            bezier({S.Right + 1, MidHeight(S)}, {M.Left, MidHeight(M)});
        } else {
            bezier({M.Right + 1, MidHeight(M)}, {S.Left, MidHeight(S)});
        }
    };
    if (HasEdge1())
        edge(true);
    if (HasEdge2())
        edge(false);
}

void TGraphProcWin::Draw(TPenMode PenMode)
{
    // A canvas given by DrawExternal takes precedence over the graph's own. The helpers called
    // below use FGraph without a check, so the test that follows has to come first.
    QPainter *C = FCanvas ? FCanvas : FGraph ? FGraph->Canvas() : nullptr;
    if (!Active() || C == nullptr || FGraph == nullptr)
        return;
    C->save();
    if (FGraph->Get_BkGroundColor(gbk_Handles).PaintType == bp_Opaque)
        Draw_Handles(*C);
    Draw_Lines(*C);
    Draw_Transitions(*C);
    // The yellow lines from selected handles down to the plot bottom belong to the screen overlay
    // only and are left out of copied pictures.
    if (PenMode != pmCopy) {
        const int32_t bottom = FGraph->GraphRect().Bottom;
        for (TGraphProcWinCompTypes c : cHandles) {
            const bool exists = IsLowerComp(c) ? HasEdge1() : HasEdge2();
            if (exists && IsHandleShownSelected(c)) {
                const TRect R = Get_HandleRect(c, false);
                const int32_t x = HandlePoint(c).X;
                Line(*C, cMarkYellow, x, R.Bottom, x, bottom);
            }
        }
    }
    C->restore();
}

void TGraphProcWin::DrawExternal(QPainter &Canvas)
{
    if (!Active())
        return;
    QPainter *previous = FCanvas;
    FCanvas = &Canvas;
    // The destructor puts the former canvas back even if Draw throws, so FCanvas never keeps
    // pointing at the caller's painter after this call.
    struct TRestore
    {
        QPainter *&C;
        QPainter *P;
        ~TRestore() { C = P; }
    } restore{FCanvas, previous};
    Draw(pmCopy);
}
