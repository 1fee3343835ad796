#pragma once
// The processing window of a graph: an abscissa band with a lower and an upper
// edge, each a hard cut or a Hann taper, that weights and crops the graph's
// curves. It shows as handles above the plot, which the user drags, and two
// pools beside the plot from which a missing edge is switched on.
//
// The window holds its graph (never owned, may be null: then it keeps its
// values and has no pixel geometry). Drawing happens inside the graph's paint
// event or onto a picture's painter.

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <array>
#include <cstdint>

class QPainter;
class TKGraph_Base;
class TKStreamer;

class TGraphProcWin : public TObject, public TCurveProcWinLink
{
public:
    explicit TGraphProcWin(TKGraph_Base *aGraph);

    // --- what the curves ask
    bool OnlyPhase() const override { return FParam.OnlyPhase; }
    // 1 when inactive; else 0 .. 1, exactly 1 in the pass region.
    double Calc_Window(double x) const override;
    // The crop bounds: an edge that weights as a step bounds at its inner value.
    bool Get_LowerBound(double &x) const override;
    bool Get_UpperBound(double &x) const override;
    void Set_ApplyRectWin(bool aValue) override { ApplyRectWin = aValue; }

    // --- parameters
    void Set_OnlyPhase(bool aValue);
    bool Active() const { return FParam.Active && GenerallyEnabled; }
    void Set_Active(bool aValue) { FParam.Active = aValue && GenerallyEnabled; }
    const TGraphProcWinRec &ParamRec() const { return FParam; }
    void Set_ParamRec(const TGraphProcWinRec &aValue);
    bool OnlyOnSelectedCurves() const;
    void Set_OnlyOnSelectedCurves(bool aValue) { FOnlyOnSelectedCurves = aValue; }
    bool Selected() const;
    // The reference point of the clicked handle; (0, 0) for a pool or none.
    TPoint Position() const;
    bool IsUsed1() const { return FIsUsed1; }
    bool IsUsed2() const { return FIsUsed2; }
    QString Create_Legend() const;

    // A refused block (broken stream, an edge that is not a finite number)
    // leaves the window as it was.
    void StreamWriter(TKStreamer &S) const;
    void StreamReader(TKStreamer &S);

    // --- geometry and the mouse
    void SetAbsc1(double xsub, double xmain);
    void SetAbsc2(double xsub, double xmain);
    void ResizeMarker();
    bool CheckForClick(TPoint aMousePos);
    bool MouseDownCheck(TPoint aMousePos, bool CtrlKey);
    bool EnableFromPoolClick(bool CtrlKey);
    void MouseUpSelect(bool HasMoved, TPoint aMousePos);
    void SetClickOffset(TPoint aMousePos);
    void Move_Mouse(TPoint aMousePos, bool aIsCtrlKey, bool aIsShiftKey);
    bool Move_Key(TDirTypes aDirType, bool aIsLargeStep);
    bool SelectInRect(const TRect &R);
    bool DeSelectAll();
    int32_t Get_CursorID() const;
    TRect Get_ClickRectPool1(bool ForClick) const;
    TRect Get_ClickRectPool2(bool ForClick) const;

    // aPenMode pmCopy draws a picture; otherwise the screen overlay, which also
    // marks the selected handles down to the plot's bottom.
    void Draw(TPenMode PenMode);
    // Draws with pmCopy on Canvas; the window's own canvas is kept.
    void DrawExternal(QPainter &Canvas);

    // --- state the graph and the tests read
    bool HasClick() const { return FHasClick; }
    TGraphProcWinCompTypes ClickType() const { return FClickType; }
    TGraphProcWinCompSet SelectedSet() const { return FSelectedSet; }
    int32_t DoSelect(TGraphProcWinCompTypes aComp) const;
    bool ToBeDeleted() const { return FSignDeletion; }
    TPoint HandlePoint(TGraphProcWinCompTypes aComp) const;
    // A handle's rectangle (right and bottom excluded); ForClick gives a hard
    // edge's Main handle the height that also covers its Sub position.
    TRect Get_HandleRect(TGraphProcWinCompTypes aComp, bool ForClick) const;

    bool GenerallyEnabled = false;
    bool ApplyRectWin = false;

private:
    bool HasEdge1() const;
    bool HasEdge2() const;
    bool IsHann1() const;
    bool IsHann2() const;
    double &ValueOf(TGraphProcWinCompTypes aComp);
    void Force_HannForPhase();
    void Move_Edges(double aValue);
    bool HitHandle(TGraphProcWinCompTypes aComp, TPoint aMousePos) const;
    bool IsHandleShownSelected(TGraphProcWinCompTypes aComp) const;
    void Clear_Pending();
    void Draw_Handles(QPainter &C) const;
    void Draw_Lines(QPainter &C) const;
    void Draw_Transitions(QPainter &C) const;

    QPainter *FCanvas = nullptr;
    TKGraph_Base *FGraph;
    T2Vector FOff;
    TPoint FM1, FS1, FM2, FS2;
    bool FIsUsed1 = false;
    bool FIsUsed2 = false;
    bool FHasClick = false;
    TGraphProcWinCompTypes FClickType = gpwc_Main1;
    TGraphProcWinCompSet FSelectedSet;
    // Pending changes of Main1, Sub1, Main2, Sub2 in that order.
    std::array<int32_t, 4> FDoSelect{};
    bool FSignDeletion = false;
    bool FOnlyOnSelectedCurves = true;
    TGraphProcWinRec FParam;
};
