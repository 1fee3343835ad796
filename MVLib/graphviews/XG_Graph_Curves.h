#pragma once
// The curve graph: curves of two families over one x axis, against a left and
// a right ordinate, in a Cartesian or a polar layout. The families belong to
// the value-axis pair the graph owns; the selection lives in the attached
// legend list box or tree, which the graph reaches through TCurveLegendLink.
// The graph lays out its value axes, the phase scale and the curve legends,
// draws its curves through its draw list, streams them after the marker layer
// and offers the user's curve commands.

#include "MVLib/graph/XG_CurveNumbering.h"
#include "MVLib/graphviews/XG_Curves_Drawing.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QMimeData;
class TKGraph_Curves;

// The block version the curve graph writes after the marker layer.
inline constexpr int32_t cCurveGraphBlockVersion = 3;

// Private messages of the curve graph; each is a TMVMessageEvent of that type.
inline constexpr int cMsg_CurveColors = 0x8801;
inline constexpr int cMsg_CurvesUnSelectAll = 0x880E;
inline constexpr int cMsg_LegendSelChanged = 0x880F;

// What the graph asks of a legend control (the list box or the tree). The
// control detaches itself (Set_LegendListbox or Set_LegendTreeview with
// nullptr) before it goes; the graph calls Set_Graph(nullptr) on a control it
// lets go.
class TCurveLegendLink
{
public:
    virtual ~TCurveLegendLink() = default;

    virtual void Set_Graph(TKGraph_Curves *aGraph) = 0;
    // The widget: canvas, font, rectangle, colours and repaint.
    virtual QWidget *LegendControl() const = 0;
    // The control exists and, when CheckOnItems, has rows.
    virtual bool HasLegends(bool CheckOnItems) const = 0;
    virtual int32_t NumLegends(bool IgnoreHidden) const = 0;
    // -1 without rows.
    virtual int32_t NumSelectedCurves() const = 0;
    virtual TCurveDataGraph *GetSelCurve() const = 0;
    virtual TCurveDataGraph *Get_Curve(int32_t aIndex) const = 0;
    virtual bool Get_CurveSelected(const TCurveDataGraph *CD) const = 0;
    virtual void Set_CurveSelected(TCurveDataGraph *CD, bool Value) = 0;
    // Appends the selected curves in row order.
    virtual void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const = 0;
    virtual void SetFocusCurve(TCurveDataGraph *CD) = 0;
    virtual void SelectAll() = 0;
    virtual void UnSelectAll() = 0;
    virtual void UpdateLegends() = 0;
    virtual void SortOnCDSortingIndex(bool Do_Lock) = 0;
    virtual void Set_NumColumns(int32_t n) = 0;
    virtual void NotifyCurveDestroyed(TCurveDataGraph *CD) = 0;
    virtual void MoveFormToSelLegend(QWidget *aForm) = 0;
};

// The curve clipboard's part of the copy, cut, paste and drop commands. The
// clipboard unit installs them; without them the commands do nothing.
struct TCurveClipboardHooks
{
    // Puts the curves on the clipboard; true only once the "MVLib Curves"
    // data are there, so that a cut deletes nothing it could not place.
    std::function<bool(TKGraph_Curves &aGraph, const std::vector<TCurveDataGraph *> &aCurves,
                       bool aWithCut)>
        CopyCurves;
    // Pastes curves from the clipboard (with the paste dialog when
    // aShowDialog); true when curves of the curve format were there.
    std::function<bool(TKGraph_Curves &aGraph, bool aShowDialog, TGraphAxisTypes aHint)>
        PasteCurves;
    // Drops dragged curves on the graph.
    std::function<void(TKGraph_Curves &aGraph, QObject *aDragObj)> DropCurves;
    // Whether dragged data hold curves, and their drop at a screen point.
    std::function<bool(const QMimeData *aData)> HasCurveData;
    std::function<void(TKGraph_Curves &aGraph, const QMimeData *aData, const TPoint &aScreenPoint)>
        DropCurveData;
};
void Set_CurveClipboardHooks(const TCurveClipboardHooks &aHooks);
const TCurveClipboardHooks &CurveClipboardHooks();

// The dialogs the curve commands open; the dialog units install them. Each
// creates its dialog with the graph as owner, places and shows it modally and
// frees it; the graph does the rest of its command around the call.
struct TCurveGraphDialogHooks
{
    std::function<void(TKGraph_Curves &aGraph, TGraphAxisTypes aAxis)> Range;
    std::function<void(TKGraph_Curves &aGraph, TGraphAxisTypes aAxis)> Layout;
    std::function<void(TKGraph_Curves &aGraph, int32_t aX, int32_t aY)> GraphProperty;
    std::function<void(TKGraph_Curves &aGraph)> CurveProperty;
    std::function<void(TKGraph_Curves &aGraph)> Scaling;
    // True on OK, after the dialog's settings were taken.
    std::function<bool(TKGraph_Curves &aGraph, TGraphLegendItemTypes aLegendType)> EditLegends;
    // True on OK, with the chosen colour index and symbol setting.
    std::function<bool(TKGraph_Curves &aGraph, TCurveDataGraph &aCurve, int32_t &aColorIndex,
                       bool &aHaveSymbols)>
        CurveColors;
    // The curve clipboard's question before curves of one ordinate are
    // pasted: true on OK, with the colour index (-1: none given) and the side.
    std::function<bool(TKGraph_Curves &aGraph, int32_t aNumCurves, int32_t &aColorIndex,
                       TOrdiLocTypes &aOrdiLoc)>
        PasteCurves;
};
void Set_CurveGraphDialogHooks(const TCurveGraphDialogHooks &aHooks);
const TCurveGraphDialogHooks &CurveGraphDialogHooks();

// The curve link's processing window under a name of its own, so that the
// graph keeps the marker layer's ProcWin().
class TCurveGraphLinkBridge : public TCurveGraphLink
{
public:
    TCurveProcWinLink *ProcWin() const final { return Link_ProcWin(); }

protected:
    virtual TCurveProcWinLink *Link_ProcWin() const = 0;
};

class TKGraph_Curves : public TKGraph_Marker, public TCurveGraphLinkBridge
{
public:
    explicit TKGraph_Curves(QWidget *AOwner = nullptr);
    ~TKGraph_Curves() override;

    using TKGraph_Marker::ProcWin;

    // --- axis pair and families
    TKAxisZLR &zAxis() const { return *FZAxis; }
    TCurveDataListGraph *zLCurveDataList() const;
    TCurveDataListGraph *zRCurveDataList() const;
    TDrawCurveList &DrawCurveList() const { return *FDrawCurveList; }

    // --- value-axis settings; every setter marks the graph modified
    TBodeTypes zLBodeType() const;
    void Set_zLBodeType(TBodeTypes Value);
    TBodeTypes zRBodeType() const;
    void Set_zRBodeType(TBodeTypes Value);
    TAxisTypes zLAxisType() const;
    void Set_zLAxisType(TAxisTypes Value);
    TAxisTypes zRAxisType() const;
    void Set_zRAxisType(TAxisTypes Value);
    TMinMaxRec zLRange() const;
    void Set_zLRange(const TMinMaxRec &Value);
    TMinMaxRec zRRange() const;
    void Set_zRRange(const TMinMaxRec &Value);
    TGraphStepRec zLStep() const;
    void Set_zLStep(const TGraphStepRec &Value);
    TGraphStepRec zRStep() const;
    void Set_zRStep(const TGraphStepRec &Value);
    double zLLigShift() const;
    void Set_zLLigShift(double Value);
    double zRLigShift() const;
    void Set_zRLigShift(double Value);
    TIsoGridRec zLIsoGrid() const;
    void Set_zLIsoGrid(const TIsoGridRec &Value);
    TIsoGridRec zRIsoGrid() const;
    void Set_zRIsoGrid(const TIsoGridRec &Value);
    void Set_Range_zLAxis_Bode(TBodeTypes BodeType, const TMinMaxRec &Value);
    void Set_Range_zRAxis_Bode(TBodeTypes BodeType, const TMinMaxRec &Value);
    TMinMaxRec Get_Range_zLAxis_Bode(TBodeTypes BodeType) const;
    TMinMaxRec Get_Range_zRAxis_Bode(TBodeTypes BodeType) const;
    void ResetRange_zLAxis();
    void ResetRange_zRAxis();
    void Clear_zLAxis();
    void Clear_zRAxis();
    void AutoRange_zLAxis(TMaximizingTypes MaxType);
    void AutoRange_zRAxis(TMaximizingTypes MaxType);
    void Reset_PrevRange();

    bool ShowFormulaNames() const { return FShowFormulaNames; }
    void Set_ShowFormulaNames(bool Value) { FShowFormulaNames = Value; }
    bool ShowOnlyLegends() const { return FShowOnlyLegends; }
    void Set_ShowOnlyLegends(bool Value) { FShowOnlyLegends = Value; }

    // --- legend controls
    TCurveLegendLink *LegendListbox() const;
    void Set_LegendListbox(TCurveLegendLink *Value);
    TCurveLegendLink *LegendTreeview() const;
    void Set_LegendTreeview(TCurveLegendLink *Value);
    int32_t NumLegends(bool IgnoreHidden) const;
    QPainter *GetLegendCanvas() const;
    void MoveFormToSelLegend(QWidget *aForm);
    void UpdateLegends();
    TCurveDataGraph *GetSelectedCurve() const;
    int32_t NumSelectedCurves() const;
    TCurveDataGraph *Get_Curve(int32_t aIndex) const;
    // Each selected curve once, in the order of the first control that has it.
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const;
    void SetFocusCurve(TCurveDataGraph *aCD);
    void GraphLegendListSelChanged();

    // --- finding curves
    using TKGraph_Marker::Get_AllCurves;
    void Get_AllCurves(TObjList &aList, bool aOnlyVisible) const override;
    void Get_AllCurves(TObjList &aList, TCurveSourceTypes aCurveSourceType,
                       bool aOnlyVisible) const override;
    void Get_AllCurves(std::vector<TCurveDataBase *> &aList, bool aOnlyVisible) const;
    void Get_AllCurves(std::vector<TCurveDataBase *> &aList, TCurveSourceTypes aCurveSourceType,
                       bool aOnlyVisible) const;
    TCurveDataGraph *Get_CurveOnID(int64_t anID) const override;
    // Every identifier with the curve Get_CurveOnID finds for it, for callers
    // that look up many curves at once.
    std::unordered_map<int64_t, TCurveDataGraph *> Get_CurvesOnID() const;
    TCurveDataGraph *Get_CurveOnLinkIDStr(const QString &aLinkIDStr) const override;
    TCurveDataGraph *Get_CurveOnRefID(int64_t aRefID, int32_t Occurance, int32_t TagIndex,
                                      int32_t TagValue) const;
    TCurveDataGraph *Get_CurveOnTag(int32_t TagIndex, int32_t TagValue) const;

    // --- adding and removing curves
    // None when the family refuses the curve.
    TCurveDataGraph *AddLeftCurve(int32_t NumPoints, bool IsVector, const QString &LegendStr,
                                  bool AsFirst = false);
    TCurveDataGraph *AddRightCurve(int32_t NumPoints, bool IsVector, const QString &LegendStr,
                                   bool AsFirst = false);
    void AddLeftCurveDataList(const TCurveDataListGraph &aCDs);
    void AddRightCurveDataList(const TCurveDataListGraph &aCDs);
    void Delete_Curve(TCurveDataGraph *CD, bool SuppressUpdate);
    void Delete_Curve(int64_t anID, bool SuppressUpdate);
    void Delete_NonCopiedCurves();
    void Delete_OrgCurves();
    void Delete_FlaggedCurves();

    // --- numbering
    int32_t GetNextColorIndex() const;
    int32_t GetNextCurveIndex() const;
    int32_t GetNextSortingIndex(bool AsFirst);

    // --- refresh
    void UpdateCurves();

    // --- range records and read-outs
    TGraphRangeRec Get_zRangeEx() override;
    TGraphRangeRec Get_zLRangeEx() override;
    TGraphRangeRec Get_zRRangeEx() override;
    bool CurveManu_PixelToValues(TPoint Point, TCurveDataGraph *Curve, double &x, double &z,
                                 TBodeTypes &BodeType);

    // --- ordinate titles and curve legends
    void Get_zLAxisLegend(bool OmitUnits, bool UnitsFirst, QString &S) const;
    void Get_zRAxisLegend(bool OmitUnits, bool UnitsFirst, QString &S) const;
    void Get_zLAxisLegendSplit(bool OmitUnits, bool UnitsFirst, QString &LegendPart,
                               QString &UnitPart) const;
    void Get_zRAxisLegendSplit(bool OmitUnits, bool UnitsFirst, QString &LegendPart,
                               QString &UnitPart) const;
    QString CurveLegendText(const TCurveDataGraph &CD) const;
    void DrawLegend(TCurveDataGraph *CD, QPainter &aCanvas, const TRect &Rect, bool WithText,
                    bool IsSelected, bool IsExternal);
    void DrawLegendMeasure(TCurveDataGraph *CD, QPainter &aCanvas, TRect &Rect);
    void DrawLegends(QPainter &aCanvas, const TRect &R0, int32_t aLegendHeight,
                     int32_t aNumColumns);
    QString LegendsToText() const;

    // --- commands
    void Execute_CurvesCopyCut(bool aWithCut);
    void Execute_Paste(bool aWantsHere, const TPoint &aPopupPoint);
    void Execute_CurvesDuplicate();
    void Execute_CurvesDelete();
    void Execute_CurvesShowHide(TCurveDataGraph *aCD = nullptr);
    void Execute_CurvesSwapAxis();
    void CurveSwapAxis(const std::vector<TCurveDataGraph *> &CDs, TCurveDataGraph *CD,
                       bool SkipProperties);
    bool CanCurvesSwapAxis() const;
    void Execute_CurvesSelectAll();
    void Execute_CurvesUnSelectAll();
    void Execute_CurveColors();
    void Execute_CurveProperty();
    void Execute_CurvesScaling();
    void Execute_Range(TGraphAxisTypes GraphAxisType) override;
    void Execute_Layout(TGraphAxisTypes GraphAxisType) override;
    void Execute_GraphProperty(int32_t aX, int32_t aY) override;
    void Execute_EditLegends(TGraphLegendItemTypes aLegendType) override;
    void Execute_Parameter() override {}

    // --- overrides of the base and the marker layer
    void SizeLayout() override;
    void SizeAxis() override;
    void SizeData() override;
    void Paint_Background(QPainter &Canvas, TBitmap32 *Bmp32) override;
    void Paint_Data() override;
    bool DrawLegendsMeasure(TRect &R, int32_t &LegendHeight, int32_t &NumColumns) override;
    TGraphViewRec Get_GraphView() override;
    void Set_PolarType(TGraphPolarTypes Value) override;
    TGraphPolarTypes Get_PolarType() const override;
    void Set_zRange(const TMinMaxRec &Value) override { Set_zLRange(Value); }
    TMinMaxRec Get_zRange() const override { return zLRange(); }
    TCurveDataListBase *Get_CurveDataList() const override;
    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S, bool WithID = true) override;
    void AfterLoad() override;
    void Initialize() override;
    void Assign_Style(const TGraphStyle_Layout &aStyle, bool aWithLegends,
                      bool aWithDefRanges) override;
    void Clear() override;
    void Clear_Data() override;
    void ClearCurveFlags() override;
    bool HasValuesLeft(bool IgnoreHidden) const override;
    bool HasValuesRight(bool IgnoreHidden) const override;
    bool HasValues() const override;
    bool ValidData(bool AllValid) const override;
    void Reset_SourceType() override;
    void StreamWriter_GraphProperties(TKStreamer &S) const override;
    void StreamReader_GraphProperties(TKStreamer &S) override;
    void AssignGraphProperties(const TKGraph_Base &Source) override;
    TKGraph_Base *Create_SameKind(QWidget *aParent) const override;
    void Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) override;
    bool Get_RangeShifting(TGraphAxisTypes GraphAxisType) const override;
    bool Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const QString &Value);
    void Set_LegendStr(TGraphAxisTypes GraphAxisType, const QString &Value);
    void ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp, TGraphDoExtPaintSet DoItems,
                       TGraphCtrlExtPaintSet Ctrl) override;
    void AssignToCurveDataLists(TObjList &aCDs1, TObjList &aCDs2) override;
    void AssignToCurveDataLists(TCurveDataListGraph &aCDs1, TCurveDataListGraph &aCDs2);
    bool HasSelectedCurves(bool SingleCountsAsSelected) const override;
    void RedrawLegends() override;
    QObject *GetLegendObject() const override;
    bool GetLegendRect(TRect &aRect) const override;
    bool HasLegends(bool CheckOnItems) const override;
    bool Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector &aAbsc,
                             Complex &aValue) const override;
    void LayoutChanged() override;
    using TKGraph_Marker::UpdateGraph;
    void UpdateGraph(TGraphAxisSet AutoRangeSet) override;
    void AutoRange(TGraphAxisSet AutoRangeSet) override;
    void AutoRange_xAxis(TMaximizingTypes MaxType) override;
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override;
    TBodeTypes CurveToBodeType(const TCurveDataBase *CD) const override;
    void Do_DragDrop(QObject *aDragObj) override;
    using TKGraph_Marker::KeyDown;
    void KeyDown(QKeyEvent *e) override;

    // --- value-axis grid sinks
    void SizeAxis_OrdiRight_Cartesian(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                                      TGraphRightOrdiTypes RightOrdiType,
                                      TGraphGridLevelTypes GridLevel, bool DoLegend) override;
    void SizeAxis_OrdiBoth_Cartesian(TGraphRangeRec &REL, TGraphRangeRec &RER, double &RasterL,
                                     double &RasterR, int32_t Rast, TGraphGridLevelTypes GridLevel,
                                     bool DoLegend) override;
    bool SizeAxis_Ordi_Polar(TGraphRangeRec &RE, double &Raster, const T4Point &Pol, int32_t YL1,
                             int32_t YL2, int32_t Index, int32_t Rast,
                             TGraphGridLevelTypes GridLevel, TGraphAxisTypes GraphAxisType,
                             bool DoLegend) override;
    bool SizeAxis_Ordi_Polar(TGraphRangeRec &REL, TGraphRangeRec &RER, double &RasterL,
                             double &RasterR, const T4Point &Pol, int32_t YL1, int32_t YL2,
                             int32_t Index, int32_t Rast, TGraphGridLevelTypes GridLevel,
                             bool DoLegend) override;

    // --- the curve link
    TCurveGraphLink *CurveLink() override { return this; }
    int64_t ID() const override { return TKGraph_Marker::ID(); }
    QString InfoStr() const override { return TKGraph_Marker::InfoStr(); }
    bool IsCurveGraph() const override { return TKGraph_Marker::IsCurveGraph(); }
    bool Get_CurveSelected(const TCurveDataGraph *CD) const override;
    void Set_CurveSelected(TCurveDataGraph *CD, bool Value) override;
    void Remove_Curve(TCurveDataGraph *CD) override;
    void AfterShowHideCurves() override;
    bool ProcWinActive() const override { return Get_ProcWinActive(); }

    // --- events
    TNotifyEvent OnAfterPasteCurves;
    TNotifyEvent OnAfterDeleteCurves;
    TNotifyEvent OnAfterShowHideCurves;
    TNotifyEvent OnSelChangedCurves;
    TCurveColorChangedEvent OnCurveColorChanged;
    TNotifyEvent OnCurveLegendChanged;

protected:
    bool event(QEvent *e) override;
    // Curves dragged from a legend, here or in another running copy.
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    TCurveProcWinLink *Link_ProcWin() const override { return &ProcWin(); }

    // --- marker-layer hooks
    void Set_MarkerLegend(TGraphMarkerLine *M1, TGraphMarkerLine *M2) override;
    void Set_ManuLegend(TPoint P, TCurveDataGraph *Curve) override;
    void Apply_ZoomRange(const TMinMaxRec &Range, bool CtrlDown, TGraphAxisTypes AxisType) override;
    bool CurveManu_Apply(TPoint P, TCurveDataGraph *Curve) override;
    bool CurveManu_Find(TPoint P, TCurveDataGraph *&Curve) override;
    void ProcWin_Replace() override;

private:
    TKAxisZ &zRAxis() const { return *FZAxis->ZAxisR; }
    TCurveDataGraph *AddCurve(TCurveDataListGraph &aCDs, TOrdiLocTypes aLoc,
                              TGraphAxisTypes aValAxis, int32_t NumPoints, bool IsVector,
                              const QString &LegendStr, bool AsFirst);
    void AddCurveDataList(TCurveDataListGraph &aTarget, TOrdiLocTypes aLoc,
                          const TCurveDataListGraph &aCDs);
    // GetNextSortingIndex, telling by how much it raised every curve's index.
    int32_t NextSortingIndex(bool AsFirst, int64_t &aShift);
    TGraphRangeRec SideRangeForAutoRange(bool aLeft, const TMinMaxRec &axRange);
    void ResetAxisRange(int32_t aWParam);
    void Fire(const TNotifyEvent &aEvent);
    void Get_AxisLegend(bool aLeft, bool OmitUnits, bool UnitsFirst, QString *S, QString *LegendPart,
                        QString *UnitPart) const;
    void SizeAxis_Cartesian(bool HasLeft, bool HasRight, bool LeftAP, bool RightAP);
    void SizeAxis_Polar(bool HasLeft, bool HasRight, bool LeftAP, bool RightAP);
    void SizeAxis_PhaseGrid_Cartesian(bool LeftAP, bool RightAP, const TRect &Zone,
                                      const TRect &GR, TGraphRightOrdiTypes RightOrdiType);
    void SizeAxis_PhaseGrid_Polar(const T4Point &Pol);
    void SizeAxis_OrdiRangeNumbers(bool RightDetached);
    void Add_PolarNumber(TGraphRangeRec &RE, double Raster, const T4Point &Pol, int32_t YL1,
                         int32_t YL2, bool aChoice, int32_t Rast, TGraphGridLevelTypes GridLevel,
                         TGraphAxisTypes GraphAxisType);
    TGridTickTypes TickKind(TGraphGridLevelTypes GridLevel) const;
    void Take_LegendLook(TCurveLegendLink &aLink);
    TCurveLegendLink *Link_OrNull(TCurveLegendLink *aLink, const QPointer<QWidget> &aWidget,
                                  bool aHadWidget) const;

    // Counts the curves of both families, which it outlives.
    TCurveNumbering FNumbering;
    std::unique_ptr<TKAxisZLR> FZAxis;
    TCurveLegendLink *FLegendListbox = nullptr;
    TCurveLegendLink *FLegendTreeview = nullptr;
    QPointer<QWidget> FLegendListboxWidget;
    QPointer<QWidget> FLegendTreeviewWidget;
    bool FListboxHadWidget = false;
    bool FTreeviewHadWidget = false;
    std::unique_ptr<TDrawCurveList> FDrawCurveList;
    bool FShowFormulaNames = false;
    bool FShowOnlyLegends = false;
    // The canvas the legend measure and drawing use when the legend control
    // has none open.
    mutable std::unique_ptr<QImage> FLegendCanvasImage;
    mutable std::unique_ptr<QPainter> FLegendCanvas;
};
