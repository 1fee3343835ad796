#pragma once
// The layer of a graph control that holds what is drawn over the data:
// markers, text-box annotations and the processing window, the read-out line
// of marker values, the pools new markers are dragged from and the sizing
// strips. It turns presses, drags, releases, the wheel and keys into actions
// on them, streams them after the base graph's block and copies them through
// the graph-items clipboard. The curve and contour graphs derive from it.
//
// Everything is painted inside the paint event: the base's cached picture of
// the static part, then the items, the moving ones included, and the rubber
// or zoom band over all. Nothing is drawn twice to erase it.

#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Marker_Items.h"
#include "MVLib/graph/XG_Marker_ProcWin.h"

#include <functional>
#include <memory>
#include <vector>

class TGraphDragObj;
class TGraphStyle_Base;
class TKGraph_Marker;

// The block version the layer writes.
inline constexpr int32_t cMarkerLayerVersion = 6;
// Posted to a curve or contour graph: reset one axis' range. WParam names the
// axis (the graph axis type); on a contour graph LParam's low byte 1 keeps the
// siblings uninformed.
inline constexpr int cMsg_ResetAxisRange = 0x8806;

// The dialogs the layer's commands open; the dialog units install them, and
// without them the commands open nothing. Each creates its dialog with the
// graph as owner, shows it modally and frees it; the layer does the rest of
// its command around the call.
struct TMarkerGraphDialogHooks
{
    // A marker of a curve graph: true on OK, with the abscissa typed.
    std::function<bool(TKGraph_Base *aGraph, const TGraphViewRec &aView, int32_t aNumMarkers,
                       T2Vector &aAbsc)>
        NewGraphMarker;
    std::function<bool(TKGraph_Base *aGraph, const TGraphViewRec &aView, T2Vector &aAbsc)>
        EditGraphMarker;
    // A marker of a contour graph: true on OK, with its place (and, when new,
    // its type).
    std::function<bool(TKGraph_Base *aGraph, const TGraphViewRec &aView, int32_t aNumCross,
                       T2Vector &aAbsc, TMarkerTypes &aType, int32_t aNumLevel)>
        NewContourMarker;
    std::function<bool(TKGraph_Base *aGraph, TMarkerTypes aType, const TGraphViewRec &aView,
                       T2Vector &aAbsc)>
        EditContourMarker;
    std::function<void(TKGraph_Marker &aGraph, const std::vector<TGraphAnnot *> &aAnnots)>
        EditAnnots;
    // Placed beside the graph; it applies its settings through
    // Set_ProcWinFromForm while it is open.
    std::function<void(TKGraph_Marker &aGraph, const TGraphViewRec &aView, bool aHasSelCurves)>
        ProcWin;
};
void Set_MarkerGraphDialogHooks(const TMarkerGraphDialogHooks &aHooks);
const TMarkerGraphDialogHooks &MarkerGraphDialogHooks();

// What the processing-window dialog hands the layer: its settings, written
// into the layer's window.
class TProcWinParamSource
{
public:
    virtual ~TProcWinParamSource() = default;
    virtual void GetParam(TGraphProcWin &aProcWin) = 0;
};

class TKGraph_Marker : public TKGraph_Base
{
public:
    ~TKGraph_Marker() override;

    // --- items and their lists
    TGraphProcWin &ProcWin() const { return *FProcWin; }
    const TObjList &MarkerList() const { return FMarkers; }
    const TObjList &AnnotList() const { return FAnnots; }
    TGraphMarkerLine *Marker(int32_t i) const;
    TGraphAnnot *Annot(int32_t i) const;
    bool HideMarkers() const { return FHideMarkers; }
    bool HideAnnots() const { return FHideAnnots; }
    const QString &Stylename_Annot() const { return FStylename_Annot; }
    const TGraphMarkerLegendRec &MarkerLegend() const { return FMarkerLegend; }
    TGraphItemSelTypes SelType() const { return FSelType; }
    const TRect &FocusRect() const { return FFocusRect; }
    TGraphAxisTypes ZoomAxisType() const { return FZoomAxisType; }
    // While a drag runs: the picture of the graph without the moving items.
    const QImage &DragCache() const { return FDragCache; }

    // -1 for an empty list, 0 for a hidden kind, else the selected ones.
    int32_t NumSelectedAnnots() const;
    int32_t NumSelectedMarkers() const;
    bool HasSelectedItems() const;
    bool IsSingleMarkerSelected() const { return NumSelectedMarkers() == 1; }
    bool HasVisibleGraphItems() const;
    bool HasGraphItems() const;
    int32_t NumMarkersOfType(TMarkerTypes aType) const;
    TGraphMarkerLine *Get_SelMarker() const;
    bool Get_SelMarker_Absc(T2Vector &aAbsc) const;
    TMinMaxRec Get_MarkerRange_xAxis();
    TMinMaxRec Get_ProcWinRange_xAxis();

    // --- level and projection markers, for a host
    void GetLevelLegendMarkers(std::vector<TGraphMarkerLine *> &aList) const;
    TGraphMarkerLine *GetLevelLegendMarkerSelected() const;
    void SetLevelLegendMarkerValue(double azValue);
    bool GetLevelLegendMarkerValue(double &aValue) const;
    TGraphMarkerLine *Get_ProjectionMarker() const;
    void Set_ProjectionMarker_Value(const T2Vector &aValue);
    T2Vector Get_ProjectionMarker_Value() const;

    // A type code other than mt_Cross, mt_LevelLegend and mt_Projection makes
    // a line marker. At a pixel the marker is placed without snapping, ready
    // to be dragged.
    TGraphMarkerLine *New_Marker(int32_t aType, const T2Vector &aAbsc, bool aAtPixel = false,
                                 TPoint aPixel = {});

    // --- processing window
    bool Get_ProcWinEnabled() const override;
    void Set_ProcWinEnabled(bool Value) override;
    bool Get_ProcWinActive() const override;
    void Set_ProcWinActive(bool Value) override;
    void RectWin_Apply() { FProcWin->ApplyRectWin = true; }
    void RectWin_Reset() { FProcWin->ApplyRectWin = false; }

    // --- read-out line
    void Set_MarkerStr(const QString &Text) { FMarkerLegend.MarkerStr = Text; }
    void Set_ManuStr(const QString &Text) { FMarkerLegend.ManuStr = Text; }
    void Update_MarkerLegend();
    void Update_ProcWinLegend();
    // On the graph's canvas during a paint when aCanvas is null.
    void Paint_MarkerLegend(QPainter *aCanvas);
    void Draw_AnnotsExternal(QPainter &aCanvas);

    // --- pools and sizing strips
    TRect Get_ClickRectMarkerPool1(bool ForClick) const;
    TRect Get_ClickRectMarkerPool2(bool ForClick) const;
    bool CheckForClick_Sizer(TPoint P, TRect &Strip);

    // --- overrides of the base
    void SizeItems() override;
    void Paint_Handles() override;
    void Paint_HandleAreas(QPainter &Canvas) override;
    void Paint_Markers(bool SkipMarkers) override;
    void Paint_Annots(bool SkipAnnots) override;
    void Paint_All(bool SkipMarkers, bool SkipAnnots) override;
    void Finish_MouseAction(bool CtrlDown) override;
    bool Paste_GraphItems() override;
    void StreamWriter(TKStreamer &S) const override;
    // A broken block leaves the items and the window as they were.
    void StreamReader(TKStreamer &S, bool WithID = true) override;
    void AfterLoad() override;
    void Clear() override;
    void AssignGraphProperties(const TKGraph_Base &Source) override;
    bool Get_AnnotParams(TObjList &List) override;
    void ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp, TGraphDoExtPaintSet DoItems,
                       TGraphCtrlExtPaintSet Ctrl) override;
    void LayoutChanged() override;
    // The point being edited by hand goes with its curve.
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override;
    void SetMarkerLegendPosition(int32_t X, int32_t Y, int32_t W, int32_t HorizAlign) override;

    // --- commands
    // The marker, annotation and processing-window dialogs, modal, with the
    // graph drawn without emphasis while they are open.
    virtual void Execute_Marker_New();
    virtual void Execute_Marker_Edit(TGraphMarkerLine *aMarker);
    virtual void Execute_Annots_Edit(TGraphAnnot *A);
    virtual void Execute_ProcWin();
    // The dialog's settings into the window; a replacement crops the data to it.
    void Set_ProcWinFromForm(TProcWinParamSource *aForm, bool aIsReplacement);
    void Execute_Marker_New_Auto();
    void Execute_Marker_New_Projection();
    void Execute_Annot_New(const TGraphStyle_Base *aStyle);
    void Execute_Annots_AssignStyle(const TGraphStyle_Base &aStyle, bool SkipUpdate);
    void Execute_GraphItems_Delete();
    void Execute_Markers_Delete();
    void Execute_Annots_Delete();
    void Execute_GraphItems_CopyCut(bool WithCut);
    void Execute_Marker_CopyCut(bool WithCut);
    void Execute_Annots_CopyCut(bool WithCut);
    void Execute_GraphItems_Duplicate();
    void Execute_Markers_Duplicate();
    void Execute_Annots_Duplicate();
    void Execute_GraphItems_SelAll();
    void Execute_Markers_SelAll();
    void Execute_Annots_SelAll();
    void Execute_GraphItems_UnSelAll(bool SkipRePaint);
    void Execute_Markers_UnSelAll(bool SkipRePaint);
    void Execute_Annots_UnSelAll(bool SkipRePaint);
    void Execute_GraphItems_ShowHide();
    void Execute_Markers_ShowHide();
    void Execute_Annots_ShowHide();
    void Execute_Styles() {}

    // --- interaction entry points (the widget events call them)
    using TKGraph_Base::KeyDown;
    using TKGraph_Base::MouseDown;
    using TKGraph_Base::MouseUp;
    void MouseDown(QMouseEvent *e) override;
    void MouseUp(QMouseEvent *e) override;
    void KeyDown(QKeyEvent *e) override;
    void MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, bool DoubleClick, int32_t X,
                   int32_t Y);
    void MouseMove(Qt::KeyboardModifiers Shift, int32_t X, int32_t Y);
    // True: the wheel was handled.
    bool DoMouseWheel(Qt::KeyboardModifiers Shift, int32_t WheelDelta, TPoint MousePos);
    void KeyDown(int32_t &Key, Qt::KeyboardModifiers Shift);
    void KeyUp(int32_t &Key, Qt::KeyboardModifiers Shift);
    void MouseUp_Zoom(bool CtrlDown);

    // --- events
    TGraphItemSelEvent OnMarkerClicked;
    TNotifyEvent OnProcWinChange;
    TNotifyEvent OnAfterDeleteMarker;
    TNotifyEvent OnAfterNewAnnotation;
    void Set_OnDblClickGraphAreaProc(TDblClickGraphAreaProc aProc)
    {
        FOnDblClickGraphAreaProc = std::move(aProc);
    }

    // True from a press until its release, or until the layer ends it itself.
    bool PressIsOpen() const { return FIsMouseDown; }

    // The drag of the whole graph: its object exists from the start to the
    // end of the drag.
    void DoStartDrag(TGraphDragObj *&DragObject);
    void DoEndDrag(QObject *Target, int32_t X, int32_t Y);
    TGraphDragObj *GraphDragObj() const { return FGraphDragObj.get(); }

protected:
    explicit TKGraph_Marker(QWidget *AOwner = nullptr);

    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    // Qt tells no widget that it lost the mouse: a press still open ends when
    // the focus, the window's activation or the widget's visibility goes.
    void focusOutEvent(QFocusEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void changeEvent(QEvent *e) override;
    // No pop-up menu while a right press holds a point open to hand editing.
    void contextMenuEvent(QContextMenuEvent *e) override;

    // --- hooks, filled by the curve and contour graphs
    virtual bool Rotation_MouseDown(TPoint /*MousePos*/, bool /*CtrlDown*/) { return false; }
    virtual bool Rotation_MouseMove(TPoint & /*Pos0*/, TPoint /*Pos1*/, bool /*CtrlDown*/)
    {
        return false;
    }
    virtual void Rotation_MouseUp(TPoint /*MousePos*/) {}
    virtual bool MouseDown_Double(Qt::KeyboardModifiers Shift, TPoint MousePos);
    virtual bool MouseDown_Left(Qt::KeyboardModifiers Shift, TPoint MousePos);
    virtual bool MouseDown_Right(Qt::KeyboardModifiers Shift, TPoint MousePos);
    virtual bool MouseMove_Free(Qt::KeyboardModifiers Shift, TPoint MousePos);
    virtual bool GraphItems_SelectInRect(const TRect &R);
    virtual bool GraphItems_DeSelectPending();
    virtual void MouseMove_FocusRect();
    virtual void Draw_Markers();
    virtual bool Get_zZoomRect(TPoint /*P*/, TRect & /*R*/) { return false; }
    virtual TRect Get_ClickRectMarkerPoolLevel(bool /*ForClick*/) const { return {}; }
    virtual void Set_MarkerLegend(TGraphMarkerLine * /*M1*/, TGraphMarkerLine * /*M2*/) {}
    virtual void Set_ManuLegend(TPoint /*P*/, TCurveDataGraph * /*Curve*/) {}
    virtual void Apply_ZoomRange(const TMinMaxRec & /*Range*/, bool /*CtrlDown*/,
                                 TGraphAxisTypes /*AxisType*/)
    {}
    virtual bool CurveManu_Apply(TPoint /*P*/, TCurveDataGraph * /*Curve*/) { return false; }
    virtual bool CurveManu_Find(TPoint /*P*/, TCurveDataGraph *& /*Curve*/) { return false; }
    virtual void ProcWin_Replace() {}

    void Draw_ProcWin();
    void Draw_Annots();
    // A repaint: the paint event paints everything.
    void Repaint() { update(); }

private:
    bool MouseDown_Annots(bool Ctrl);
    bool MouseDown_ProcWin(bool Ctrl);
    bool MouseDown_Markers(bool Ctrl);
    bool CheckForClick_MarkerPools(int32_t &aType) const;
    bool CheckForClick_AxisZoom(TPoint P);
    void MouseMove_Annots();
    void MouseMove_Markers(bool Ctrl, bool Shift);
    void MouseMove_ProcWin(bool Ctrl, bool Shift);
    void MouseMove_Zoom();
    void MouseUp_Annots();
    void MouseUp_Markers();
    void MouseUp_ProcWin();
    void MouseUp_Sizer();
    void MouseUp_FocusRect();
    void End_PressForDialog();
    bool DblClick_GraphArea(TPoint P, bool Ctrl);
    void DblClick_Axis(TPoint P, bool Ctrl);
    void MoveSelectedKey(int32_t aStep, bool aShift, bool aVertical);
    bool MoveMarkersKey(TGraphMarkerLine *M1, TGraphMarkerLine *M2, bool aVertical, bool aShift,
                        int32_t aStep);
    bool MoveMarkersKey_Cartesian(TGraphMarkerLine *M1, TGraphMarkerLine *M2, bool aShift,
                                  int32_t aStep);
    bool MoveMarkersKey_Polar(TGraphMarkerLine *M1, TGraphMarkerLine *M2, int32_t aStep);
    bool MoveMarkersKey_Contour(TGraphMarkerLine *M1, TGraphMarkerLine *M2, bool aVertical,
                                bool aShift, int32_t aStep);
    void MoveProcWinKey(int32_t aStep, bool aShift);
    bool Zoom_X(const TRect &B, TMinMaxRec &R);
    bool Zoom_Y(const TRect &B, TGraphRangeRec RE, int32_t aIndex, bool aRight, TMinMaxRec &R);
    void Paint_Bands(QPainter &p);
    bool IsMovingItem(const TObject *aItem) const;
    bool InPass(const TObject *aItem) const;
    void Build_DragCache();
    void Drop_DragCache();
    void Free_SelectedItems(TObjList &aList);
    void Report(TObject *aItem, TGraphItemSelTypes aSelType);
    void Notify(const TNotifyEvent &aEvent);
    void Fit_Data();
    bool GraphDrag_MouseMove(const QMouseEvent *e);
    void Run_GraphDrag();

    TObjList FAnnots;
    TObjList FMarkers;
    TGraphMarkerLegendRec FMarkerLegend;
    TCurveDataGraph *FManuDC = nullptr;
    std::unique_ptr<TGraphProcWin> FProcWin;
    bool FIsMouseDown = false;
    // Wheel units not yet worth a zoom step: fine wheels send a fraction of one.
    int32_t FWheelRest = 0;
    TPoint FMousePos0;
    TPoint FMousePos1;
    TPoint FClickOffset;
    TRect FFocusRect;
    TGraphItemSelTypes FSelType = gis_Free;
    TGraphAxisTypes FZoomAxisType = gar_xAxis;
    TDirTypes FSizeSide = dtLeft;
    bool FHasMovedMarker = false;
    bool FHasMovedMarkerProjection = false;
    bool FHasMovedAnnot = false;
    bool FHasMovedProcWin = false;
    bool FHasMovedSizer = false;
    bool FSingleMarkerSelected = false;
    bool FSingleAnnotSelected = false;
    bool FHideMarkers = false;
    bool FHideAnnots = false;
    QString FStylename_Annot;
    TDblClickGraphAreaProc FOnDblClickGraphAreaProc;
    // What a paint draws: everything, the cached part of a drag, or the
    // moving items over the cache.
    enum TPaintPass { pp_All, pp_Static, pp_Moving };
    TPaintPass FPaintPass = pp_All;
    QImage FDragCache;
    // A Ctrl press on nothing: the graph is dragged once the pointer moves
    // the start-drag distance from FGraphDragStart.
    bool FGraphDragPending = false;
    QPoint FGraphDragStart;
    std::unique_ptr<TGraphDragObj> FGraphDragObj;
};
