#pragma once
// The base of every graph control: a widget that holds the static part of its
// picture (background, grid lines, axis texts, frame) in a bitmap and paints
// the live items over it, divides its area into plot, number zones, titles and
// header, streams, copies and restyles itself, and registers with the one
// process-wide graph registry. The base draws no data; its hooks are filled by
// the marker layer and the curve and contour graphs.

#include "MVLib/K_Files.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Grid_Drawing.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graph/XG_Utils_Draw.h"

#include <QImage>
#include <QList>
#include <QPicture>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QPainter;
class TBitmap32;
class QKeyEvent;
class QMouseEvent;
class TCurveDataListBase;
class TKGraph_Base;
class TKStreamer;
class TMVMessageEvent;

// ---------------------------------------------------------------------------
// The registry

class TKGraph_Server : public TObject
{
public:
    TKGraph_Server() = default;

    // Appends the graph and gives it the next handle; handles count from 0 and
    // are never reused in a run.
    void Add_Graph(TKGraph_Base *Graph);
    // Resets the picture window first when it shows the graph.
    void Remove_Graph(TKGraph_Base *Graph);
    int32_t Count() const { return int32_t(FGraphs.size()); }
    const QList<TKGraph_Base *> &Graphs() const { return FGraphs; }
    // Re-lays out every visible graph but ExcludeGraph; graphs destroyed or
    // created by the handlers during the walk are skipped.
    void LayoutChanged(TKGraph_Base *ExcludeGraph);
    TKGraph_Base *Get_GraphOnID(int64_t anID) const;
    TKGraph_Base *Get_GraphOnHandle(int32_t aHandle) const;
    int64_t Get_GraphIDOnHandle(int32_t aHandle) const;
    // The last registered graph that shows the linked data set.
    bool Get_DataLinkIDClass(TGraphLinkIDClass *aLID) const;
    // The picture window and how it lets go of a graph it shows; the window
    // clears this before it deletes its own graphs.
    void Set_PictureForm(QWidget *aForm, std::function<void(TKGraph_Base *)> aReset);
    QWidget *PictureForm() const { return FPictureForm.data(); }

private:
    QList<TKGraph_Base *> FGraphs;
    int32_t FGraphServerHandles = -1;
    QPointer<QWidget> FPictureForm;
    std::function<void(TKGraph_Base *)> FPictureFormReset;
};

// Null before the graph units start and after they shut down.
extern TKGraph_Server *GraphServer;

// Clipboard format numbers of "MVLib Curves" and "MVLib Graph Items".
extern uint32_t CF_MVLibCurves;
extern uint32_t CF_MVLibGraphItems;

// Graph cursors in the platform's cursor table.
inline constexpr int32_t crGraph_Move = 1000;
inline constexpr int32_t crGraph_MoveLR = 1001;
inline constexpr int32_t crGraph_MoveUD = 1002;
inline constexpr int32_t crGraph_MoveProcWin1 = 1003;
inline constexpr int32_t crGraph_MoveProcWin2 = 1004;
inline constexpr int32_t crGraph_DragCurves = 1005;
inline constexpr int32_t crGraph_CreateMarker = 1006;

// Counted: the first start-up prepares the graph units' process-wide state,
// the last shut-down frees it. Call once the application object exists.
void GraphUnits_Startup();
void GraphUnits_Shutdown();

// Units above the graph model that keep process-wide state of their own hand
// in their start-up and shut-down: start-ups run after the graph units' own,
// in the order given, shut-downs before theirs, in the reverse order. A unit
// that registers while the graph units run starts at once.
using TGraphUnitsHook = void (*)();
void Register_GraphUnitsHooks(TGraphUnitsHook aStartup, TGraphUnitsHook aShutdown);

// The picture window lives above the graph model: it registers how a graph
// reaches it (null: no window). The previous procedure is returned.
using TExportAsPictureProc = void (*)(TKGraph_Base *Graph);
TExportAsPictureProc Register_ExportAsPicture(TExportAsPictureProc aProc);

// ---------------------------------------------------------------------------
// The base graph control

// The deferred re-layout after a resize.
inline constexpr int cMsg_GraphResize = 0x8803;
// Posted to the graph itself: WParam the graph axis type, LParam 0 for the
// range dialog and 1 for the layout dialog.
inline constexpr int cMsg_Dialog = 0x8805;
// Posted to the graph itself: WParam the legend item type.
inline constexpr int cMsg_EditLegends = 0x8807;
// Requests to the main form: WParam the graph axis type (gar_DontCare for no
// place; 0 for the export), LParam the graph's server handle.
inline constexpr int cMsg_MainForm_Import = 0x880A;
inline constexpr int cMsg_MainForm_Paste = 0x880B;
inline constexpr int cMsg_MainForm_Export = 0x880C;

// The 16 colours of 4-bit bitmaps, in the order of their colour table.
QList<QRgb> Standard16Colors();

class TKGraph_Base : public QWidget, public TAxisGraphLink
{
public:
    explicit TKGraph_Base(QWidget *AOwner = nullptr);
    ~TKGraph_Base() override;

    // --- identity, registry and host links
    int64_t ID() const { return FID; }
    int32_t GraphServerHandle() const { return FGraphServerHandle; }
    void Set_GraphServerHandle(int32_t aHandle) { FGraphServerHandle = aHandle; }
    bool IsActive() const { return FGraphActive; }
    QString InfoStr() const { return FInfoStr; }
    void Set_InfoStr(const QString &Value) { FInfoStr = Value; }
    TColor Color() const { return FColor; }
    void Set_Color(TColor Value);
    TColor NonCrtBkColor() const { return FNonCrtBkColor; }
    void Set_NonCrtBkColor(TColor Value) { FNonCrtBkColor = Value; }
    TGraphThemePortTypes ThemePortType() const { return FThemePortType; }
    void Set_ThemePortType(TGraphThemePortTypes Value) { FThemePortType = Value; }
    TGraphAlignTypes GraphAlignType() const { return FGraphAlignType; }
    void Set_GraphAlignType(TGraphAlignTypes Value);
    bool NoDialogs() const { return FNoDialogs; }
    void Set_NoDialogs(bool Value) { FNoDialogs = Value; }
    TDirSet SizingSet() const { return FSizingSet; }
    bool DrawNonBold() const { return FDrawNonBold; }
    void Set_DrawNonBold(bool Value);

    // --- graph type
    TGraphTypes Get_GraphType() const override { return FGraphType; }
    // Marks the graph modified.
    void Set_GraphType(TGraphTypes Value) override;
    bool IsCartesian() const { return FGraphType == gt_Cartesian; }
    bool IsPolar() const { return FGraphType == gt_Polar; }
    bool IsCurveGraph() const { return IsCartesian() || IsPolar(); }
    bool IsContour() const { return FGraphType == gt_Contour; }
    bool IsBallon() const { return FGraphType == gt_Ballon; }
    bool IsContourForm() const;
    bool IsContourBallonForm() const;
    bool IsGraphCombiForm() const;
    bool IsRightOrdiDetached() const;

    // --- sizes and rectangles
    TWHRec ScreenSize() const { return FScreenSize; }
    void Set_ScreenSize(const TWHRec &Value);
    void Set_ScreenSizeToCRT();
    TRect Get_OuterRect() const;
    void Set_OuterRect(const TRect &Value) { FOuterRect = Value; }
    int32_t OuterRectWidth() const;
    int32_t OuterRectHeight() const;
    TWHRec OuterRectSize() const;
    const TGraphRectRec &GraphRects() const { return FGraphRects; }
    const TRect &GraphRect() const { return FGraphRects.Graph; }
    int32_t GraphRectWidth() const;
    int32_t GraphRectHeight() const;
    TWHRec GraphRectSize() const override;
    const TPoint &GraphCenter() const { return FGraphCenter; }
    int32_t Get_Spacer() const;
    void Get_Spacers(int32_t &S, int32_t &S2, int32_t &S4, int32_t &S23) const;
    int32_t Get_DefaultSpacer() const;
    TRect Get_Space() const;
    int32_t Get_LevelLegendWidth() const;
    int32_t Get_HandleSize() const { return 5; }
    TWHRec Get_PoolSize() const;
    double Get_AspectRatio() const;
    bool Get_AspectRatioEnabled() const;
    T4Point Get_PolarData() const override;
    const TPoint &ExternalDrawOffset() const { return FExternalDrawOffset; }
    void Set_ExternalDrawOffset(const TPoint &Value) { FExternalDrawOffset = Value; }
    // The offscreen picture of the static part.
    const QImage &GridImage() const;

    // --- caption and header
    QString Get_GraphCaption() const;
    void Set_GraphCaption(const QString &Value);
    bool HasGraphCaption() const;
    bool Get_Has_Header() const;
    void Set_Has_Header(bool Value) { FHasHeader = Value; }

    // --- style
    TGraphStyle_Layout &StyleLayout() const { return *FStyleLayout; }
    QString Get_Stylename() const { return FStyleLayout->FStylename; }
    TGraphLegendLayoutTypes Get_LegendLayout() const;
    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes aItem) const;
    TGridLineColorRec Get_GridLineColor(TGraphGridLineTypes aItem) const;
    TColor Get_GridItemColor(TGraphGridItemTypes aItem) const;
    TContourOutlineRec Get_ContourOutlineColor(TContourOutlineTypes aItem) const;
    // Entry Index of the twelve, wrapped so that -1 gives entry 11.
    TCurveColorRec Get_CurveColor(int32_t Index) const;
    bool HaveSymbols() const;
    QString Get_FontName() const;
    int32_t Get_FontSize(TGraphLegendTypes LegendType) const;
    int32_t Get_FontHeight(TGraphLegendTypes LegendType) const;
    double FontScaleParameter() const { return FFontScaleParameter; }
    TStyleGraphFontSubRec Get_FontStyle(TGraphLegendTypes LegendType) const;
    TGridStyleTypes Get_GridStyle() const;
    bool IsGridLineVisible(TGraphGridLevelTypes GridLevel) const override;
    void Get_ProcWinColors(TColor &HandleColor, TColor &StopColor, TColor &TransColor,
                           TColor &PassColor) const;

    // --- user icons
    void Setup_UserIcons();
    void Clear_UserIcons();
    bool Has_UserIcons() const;
    const TUserIconGraphic &UserIcon1() const { return FUserIcons_Pic1; }
    const TUserIconGraphic &UserIcon2() const { return FUserIcons_Pic2; }

    // --- lists and axis
    TDrawGridList &DrawGridList_Main() const { return *FDrawGridList_Main; }
    TDrawGridList &DrawGridList_Sub1() const { return *FDrawGridList_Sub1; }
    TDrawGridList &DrawGridList_Sub2() const { return *FDrawGridList_Sub2; }
    TDrawGridList &DrawGridList_Phase() const { return *FDrawGridList_Phase; }
    TDrawAxisLegendList &DrawAxisLegendList() const { return *FDrawAxisLegendList; }
    TKAxisX &xAxis() const { return *FXAxis; }

    // --- x axis, ranges and legend formats (the entries the layout calls)
    TAxisTypes Get_xAxisType() const;
    void Set_xAxisType(TAxisTypes Value);
    TMinMaxRec Get_xRange() const;
    void Set_xRange(const TMinMaxRec &Value);
    void Fill_RangeEx(TGraphAxisTypes GraphAxisType, TGraphRangeRec &RE);
    TGraphRangeRec Get_xRangeEx() override;
    TGraphRangeRec Get_yRangeEx() override;
    virtual TGraphRangeRec Get_zRangeEx();
    TGraphRangeRec Get_zLRangeEx() override;
    TGraphRangeRec Get_zRRangeEx() override;
    virtual void Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value);
    virtual bool Get_RangeShifting(TGraphAxisTypes GraphAxisType) const;
    bool ShowOrdiLeft() const;
    bool ShowOrdiRight() const;
    void Set_LegendFormat(TGraphAxisTypes GraphAxisType, const TGraphLegendFormatRec &Value);
    TGraphLegendFormatRec Get_LegendFormat(TGraphAxisTypes GraphAxisType, bool CleanLegend) const;
    TDeciUnitsRec Get_DeciUnits(TGraphAxisTypes GraphAxisType, TBodeTypes BodeType) const;
    TUnitTypes Get_Units(TGraphAxisTypes GraphAxisType, TBodeTypes BodeType) const;
    int32_t Get_Decimals(TGraphAxisTypes GraphAxisType) const;
    bool Get_DefRangeActive(TGraphAxisTypes GraphAxisType) const;
    bool Get_LogDyn(TGraphAxisTypes GraphAxisType) const;
    void Set_SizingType_Window();
    // The x axis' remaining properties; every setter marks the graph modified.
    bool Get_xLinOnly() const;
    void Set_xLinOnly(bool Value);
    double Get_xLigShift() const;
    void Set_xLigShift(double Value);
    TGraphStepRec Get_xStep() const;
    void Set_xStep(const TGraphStepRec &Value);
    // One zoom undo of the x axis.
    void ResetRange_xAxis();
    // A legend that ends in CR LF was typed by the user: automatic legends
    // leave it alone, and the mark is never shown.
    bool Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const QString &Value);
    void Set_LegendStr(TGraphAxisTypes GraphAxisType, const QString &Value);
    void Set_LegendStrUnits(TGraphAxisTypes GraphAxisType, const QString &Value, TUnitTypes Units);
    QString Get_LegendStr(TGraphAxisTypes GraphAxisType) const;
    void Set_DeciUnits(TGraphAxisTypes GraphAxisType, const TDeciUnitsRec &Value);
    void Set_Units(TGraphAxisTypes GraphAxisType, TUnitTypes Value);
    void Set_Decimals(TGraphAxisTypes GraphAxisType, int32_t Value);
    void Set_DefRangeActive(TGraphAxisTypes GraphAxisType, bool Value);
    void Set_LogDyn(TGraphAxisTypes GraphAxisType, bool Value);
    // The sides the user may drag, what the drag sizes and who answers it.
    void Setup_Sizing(TDirSet aSizingSet, TGraphSizingModeTypes aSizingMode,
                      TGraphSizingEvent aOnSizing);
    bool HasSizing() const;
    TGraphSizingModeTypes SizingMode() const { return FSizingMode; }
    // The axis zone under a point in global screen coordinates.
    TGraphAxisTypes ScreenPointToGraphAxisType(const TPoint &aPoint) const;
    void TransposeSphAngles();
    // Snapping to the grid lines: hv_Horiz on the x range, hv_Vert on y.
    void RoundToGridLines(THorizVertTypes aDirection, int32_t aMousePos, bool aIsLargeStep,
                          double &aValue);
    bool RoundToGridLines(TDirTypes aDirType, int32_t aMousePos, bool aIsLargeStep, double &aValue);

    // --- updates and sibling notices
    // Every axis is ranged anew.
    void UpdateGraph();
    // The value axes only.
    void UpdateGraph_Values();
    // A notice that reaches the graph while its own handler for the same event
    // still runs goes no further, so that mirrored siblings follow once.
    void NotifyRangeSet(TGraphRangeTypes RangeType);
    void NotifyRangeSetForSibling(TGraphRangeTypes RangeType);
    bool HasNotifyRangeSetForSibling() const { return bool(OnRangeSetForSibling); }
    void NotifyLegendForSibling(TGraphAxisTypes GraphAxisType);
    bool HasNotifyLegendForSibling() const { return bool(OnLegendForSibling); }
    void NotifyDataPropForSibling(const TDataPropRec &DataProp);
    bool HasNotifyDataPropForSibling() const { return bool(OnDataPropForSibling); }

    // --- commands
    void Execute_Something() {}
    // Pasted graph items end the paste; else the main form is asked, with the
    // axis under the pop-up point when aWantsHere.
    void Execute_Paste(bool aWantsHere, const TPoint &aPopupPoint);
    void Execute_Import(bool aWantsHere, const TPoint &aPopupPoint);
    void Execute_Export();
    // Shows the graph in the picture window, when one is registered.
    void Execute_ExportAsPicture();
    // Built with the graph files: true only when the graph was written, and
    // modified only after a successful read.
    bool Execute_Save();
    bool Execute_Open();
    // The old contents of a graph file that the graph holds in place of the
    // file's, opened from the copy a cut save kept, until a save writes them
    // there; empty for none.
    TOldContents &OldContents() { return FOldContents; }

    // --- life cycle, modification
    void Set_Modified();
    void Update_AtDesignTime();
    // Once set, the graph ignores keyboard commands for good.
    void NoKeyBoard() { FNoKeyBoard = true; }
    bool KeyBoardOff() const { return FNoKeyBoard; }

    // --- layout and painting
    void SizeAll();
    void SizeAllAndUpdate();
    void SizeAxisAndUpdate();
    void Update_GridBitmap();
    // The outer size for a wanted graph size; the graph's own layout and fonts
    // stay as they are.
    void SizeLayout_CalcOnly(TGraphSizingDirTypes CalcDir, const TWHRec &GSize, TWHRec &NewEnvSize);
    int32_t Calc_FontSizes(const TWHRec &aOuterSize);
    void SizeAxis_Horiz(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                        TGraphGridLevelTypes GridLevel, bool DoLegend) override;
    void SizeAxis_VertLeft(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                           TGraphGridLevelTypes GridLevel, bool DoLegend) override;
    // The polar angle grid and the band numbers write straight into the lists.
    void Add_GridLine(TGraphGridLevelTypes aLevel, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                      TGridTickTypes aTick, bool aForceSolid) override;
    void Add_GridRadial(TGraphGridLevelTypes aLevel, const T4Point &Pol, double cosphi,
                        double sinphi, int32_t Xi, int32_t Yi, int32_t Xr, int32_t Yr,
                        bool IsTick) override;
    void AddNumLegend(int32_t X, int32_t Y, int32_t HorizAlign, TGraphAxisTypes GraphAxisType,
                      TGraphGridLevelTypes GridLevel, const QString &LegendStr,
                      bool IsInside) override;
    void Draw_FocusRect(bool Force);
    // The canvas of the paint or grid picture being drawn, else null.
    QPainter *Canvas() const { return FCanvas; }
    // Pictures of the graph: a recorded picture and bitmaps of the outer
    // frame's size plus the external draw offset.
    void Picture_Metafile(QPicture &MF, TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl);
    void Picture_Bitmap32(TBitmap32 &Bmp32, TGraphDoExtPaintSet DoItems,
                          TGraphCtrlExtPaintSet Ctrl);
    void Picture_Bitmap(QImage &BM, TPixelFormat PixelFormat, TGraphDoExtPaintSet DoItems,
                        TGraphCtrlExtPaintSet Ctrl);
    // The PDF form of a recorded picture, for files and the clipboard.
    QByteArray Picture_Pdf(TGraphDoExtPaintSet DoItems, TGraphCtrlExtPaintSet Ctrl);
    // With a transparent background (bp_Transparent), Picture_Bitmap's
    // 32-bit picture has the pixels of the background colour transparent.
    bool Has_TransparentPicture() const;
    QRgb Picture_TransparentColor() const;
    // The picture size rule: the outer frame's inclusive size plus the draw
    // offset, and the legend block's height when legends are drawn.
    TWHRec Get_PictureSize(TGraphDoExtPaintSet DoItems);

    // --- virtual hooks (in the order of the original table)
    virtual void SizePrepare() {}
    virtual void SizeLayout();
    virtual void SizeAxis();
    virtual void SizeData() {}
    virtual void SizeItems() {}
    virtual void Paint_Handles() {}
    virtual void Paint_HandleAreas(QPainter & /*Canvas*/) {}
    virtual void Paint_Background(QPainter & /*Canvas*/, TBitmap32 * /*Bmp32*/) {}
    virtual void Paint_Data() {}
    virtual void Paint_Sketch(QPainter &Canvas, TBitmap32 *Bmp32);
    virtual void Paint_Markers(bool /*SkipMarkers*/) {}
    virtual void Paint_Annots(bool /*SkipAnnots*/) {}
    virtual void Paint_GraphFrame(QPainter &Canvas, TBitmap32 *Bmp32);
    virtual void Paint_UserIcons(QPainter &Canvas, bool External);
    virtual void Paint_GridBitmap();
    virtual void Finish_MouseAction(bool CtrlDown);
    // The press, release and key handlers the graph layers extend.
    virtual void MouseDown(QMouseEvent *e);
    virtual void MouseUp(QMouseEvent *e);
    virtual void KeyDown(QKeyEvent *e);
    virtual bool DrawLegendsMeasure(TRect & /*aRect*/, int32_t & /*LegendHeight*/,
                                    int32_t & /*NumColumns*/)
    {
        return false;
    }
    virtual bool Paste_GraphItems() { return false; }
    virtual TGraphViewRec Get_GraphView();
    virtual bool Get_ProcWinEnabled() const { return false; }
    virtual void Set_ProcWinEnabled(bool /*Value*/) {}
    virtual bool Get_ProcWinActive() const { return false; }
    virtual void Set_ProcWinActive(bool /*Value*/) {}
    virtual void Set_PolarType(TGraphPolarTypes /*Value*/) {}
    TGraphPolarTypes Get_PolarType() const override { return dpt_Full; }
    virtual void Set_zRange(const TMinMaxRec & /*Value*/) {}
    virtual TMinMaxRec Get_zRange() const { return {}; }
    virtual TCurveDataListBase *Get_CurveDataList() const { return nullptr; }
    virtual void StreamWriter(TKStreamer &S) const;
    virtual void StreamReader(TKStreamer &S, bool WithID = true);
    virtual void AfterLoad();
    virtual void Initialize();
    virtual void Assign_Style(const TGraphStyle_Layout &aStyle, bool aWithLegends,
                              bool aWithDefRanges);
    virtual void Clear();
    virtual void Clear_Data();
    virtual void ClearCurveFlags() {}
    virtual bool HasValuesLeft(bool /*IgnoreHidden*/) const { return false; }
    virtual bool HasValuesRight(bool /*IgnoreHidden*/) const { return false; }
    virtual bool HasValues() const { return false; }
    virtual bool ValidData(bool /*AllValid*/) const { return false; }
    virtual void Reset_SourceType() {}
    virtual void StreamWriter_GraphProperties(TKStreamer &S) const;
    virtual void StreamReader_GraphProperties(TKStreamer &S);
    virtual void AssignGraphProperties(const TKGraph_Base &Source);
    // A deep copy of a graph of the same kind; the copy keeps its identifier.
    virtual void Assign(const TKGraph_Base &Source);
    // A new, empty graph of this graph's own class (the caller owns it), so
    // that a file can be read in full before this graph gives up its data.
    virtual TKGraph_Base *Create_SameKind(QWidget *aParent) const;
    virtual void ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp, TGraphDoExtPaintSet DoItems,
                               TGraphCtrlExtPaintSet Ctrl);
    virtual TCurveDataGraph *Get_CurveOnID(int64_t anID) const;
    virtual TCurveDataGraph *Get_CurveOnLinkIDStr(const QString &aLinkIDStr) const;
    virtual bool HasSelectedCurves(bool /*SingleCountsAsSelected*/) const { return false; }
    virtual void RedrawLegends() {}
    virtual QObject *GetLegendObject() const { return nullptr; }
    virtual bool GetLegendRect(TRect &aRect) const;
    virtual bool HasLegends(bool /*CheckOnItems*/) const { return false; }
    virtual bool CanShowSymbols(bool /*DoShowSymbols*/) const { return false; }
    virtual void Paint_All(bool SkipMarkers, bool SkipAnnots);
    virtual void LayoutChanged();
    virtual void UpdateGraph(TGraphAxisSet AutoRangeSet);
    virtual void AutoRange(TGraphAxisSet AutoRangeSet);
    virtual void AutoRange_xAxis(TMaximizingTypes /*MaxType*/) {}
    virtual void NotifyCurveDestroyed(TCurveDataGraph * /*CD*/) {}
    virtual TBodeTypes CurveToBodeType(const TCurveDataBase * /*CD*/) const { return btReal; }
    virtual void SetMarkerLegendPosition(int32_t /*X*/, int32_t /*Y*/, int32_t /*W*/,
                                         int32_t /*HorizAlign*/)
    {}
    virtual void Do_DragDrop(QObject * /*aDragObj*/) {}
    virtual void Execute_Range(TGraphAxisTypes /*GraphAxisType*/) {}
    // The level-legend grid lines that bracket rows aTop .. aBottom: their
    // values, their rows and the legend's full rows. Only a graph that shows a
    // level legend answers; the level marker snaps and steps with them.
    virtual bool LevelLegendGridLinesToRange(int32_t /*aTop*/, int32_t /*aBottom*/,
                                             TMinMaxRec & /*aValRange*/,
                                             TMinMaxIntRec & /*aFullPixRange*/,
                                             TMinMaxIntRec & /*aPixRange*/)
    {
        return false;
    }
    virtual void Execute_Layout(TGraphAxisTypes /*GraphAxisType*/) {}
    virtual void Execute_GraphProperty(int32_t /*aX*/, int32_t /*aY*/) {}
    virtual void Execute_EditLegends(TGraphLegendItemTypes /*aLegendType*/) {}
    virtual void Execute_Parameter() {}
    virtual bool Get_AnnotParams(TObjList & /*List*/) { return false; }
    virtual void Get_AllCurves(TObjList & /*aList*/, bool /*aOnlyVisible*/) const {}
    virtual void Get_AllCurves(TObjList & /*aList*/, TCurveSourceTypes /*aCurveSourceType*/,
                               bool /*aOnlyVisible*/) const
    {}
    virtual void AssignToCurveDataLists(TObjList & /*aCDs1*/, TObjList & /*aCDs2*/) {}
    virtual bool Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector &aAbsc,
                                     Complex &aValue) const;
    // The host's rich-text view, or null without a handler.
    TObject *Get_PointerToHostingRichView() const;
    // Posts to the hosting contour or balloon form, when the host hands one out.
    void PostToHostingForm(int32_t aMsg, int32_t aWParam, int32_t aLParam) const;

    // --- the axis link
    // The base holds no curves; the curve graphs give their own link.
    TCurveGraphLink *CurveLink() override { return nullptr; }
    void Get_DefaultRangeAxis(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                              TStyleRangeRec &aRange) const override;
    void Get_DefaultIsoGrid(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                            TIsoGridRec &aIsoGrid) const override;
    bool Has_PolarType() const override;
    TGraphLegendFormatRec Get_LegendFormat(TGraphTypes aGraphType,
                                           TGraphAxisTypes aGraphAxisType) const override;
    void Set_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                          const TGraphLegendFormatRec &aFormat) override;
    TGridStyleTypes Get_GridStyle(TGraphTypes aGraphType) const override;
    void Set_GridStyle(TGraphTypes aGraphType, TGridStyleTypes aValue) override;
    TStyleOldAxisCompatibilityRec Get_OldAxisCompatibility() const override;

    // --- events
    TGraphSizingEvent OnOuterSizing;
    TGraphRangeEvent OnRangeSet;
    TGraphRangeEvent OnRangeSetForSibling;
    TGraphLegendEvent OnLegendForSibling;
    TGraphDataPropEvent OnDataPropForSibling;
    TGraphAssignStyleEvent OnAssignStyleForSibling;
    TGraphDrawSketchEvent OnDrawSketch;
    TGraphDrawSketchG32Event OnDrawSketchG32;
    TNotifyEvent OnLayoutChanged;
    TNotifyEvent OnUpdateGraph;
    TNotifyEvent OnSetModified;
    TSetStringProc OnGraphCaptionSet;
    TGetStringProc OnGraphCaptionGet;
    TGetObjectProc OnPointerToHostingRichView;
    TGetObjectProc OnPointerToHostingBallonForm;
    TGetObjectProc OnPointerToHostingContourForm;

    // The number of layouts run since creation; the coalesced resizes end in one.
    int32_t SizeAllCount() const { return FSizeAllCount; }

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

    // The layout routines of the graph types; R the outer rectangle, GSize a
    // wanted graph size (0 by 0: none).
    void SizeLayout_Cartesian(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                              TGraphRectRec &G) const;
    void SizeLayout_Polar(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                          TGraphRectRec &G) const;
    void SizeLayout_Contour(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                            TGraphRectRec &G) const;
    void SizeLayout_Ballon(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                           TGraphRectRec &G) const;
    void SizeLayout_Type(const TRect &R, const TWHRec &GSize, TGraphSizingDirTypes Dir,
                         TGraphRectRec &G) const;
    int32_t Get_HeaderHeight(int32_t aSpacer) const;
    QString Get_xAxisLegendText() const;
    void Setup_CanvasFont(QPainter &aCanvas, TGraphLegendTypes aLegendType) const;

    std::unique_ptr<TBitmap32> FBmp32;
    int64_t FID = 0;
    int32_t FGraphServerHandle = -1;
    bool FGraphActive = false;
    bool FSizing = false;
    bool FIsExternalScreen = false;
    TWHRec FScreenSize;
    TRect FOuterRect;
    TGraphRectRec FGraphRects;
    TPoint FGraphCenter;
    std::array<int32_t, EnumCount<TGraphLegendTypes>> FFontSizes{};
    std::array<int32_t, EnumCount<TGraphLegendTypes>> FFontHeights{};
    double FFontScaleParameter = 1.0;
    TPoint FExternalDrawOffset;
    bool FDrawNonBold = false;
    TColor FNonCrtBkColor = 0xFFFFFF;
    TColor FColor = clBtnFace;
    TDrawGridList &GridListOfLevel(TGraphGridLevelTypes aLevel) const;
    std::unique_ptr<TDrawGridList> FDrawGridList_Main;
    std::unique_ptr<TDrawGridList> FDrawGridList_Sub1;
    std::unique_ptr<TDrawGridList> FDrawGridList_Sub2;
    std::unique_ptr<TDrawGridList> FDrawGridList_Phase;
    std::unique_ptr<TDrawAxisLegendList> FDrawAxisLegendList;
    std::unique_ptr<TKAxisX> FXAxis;
    TGraphAlignTypes FGraphAlignType = gal_Center;
    TGraphThemePortTypes FThemePortType = gtp_Crt;
    TUserIconGraphic FUserIcons_Pic1;
    TUserIconGraphic FUserIcons_Pic2;
    bool FHasHeader = false;
    TDirSet FSizingSet;
    TGraphSizingModeTypes FSizingMode = gsm_GraphArea;
    bool FNoDialogs = false;
    bool FNoKeyBoard = false;
    TGraphTypes FGraphType = gt_Cartesian;
    std::unique_ptr<TGraphStyle_Layout> FStyleLayout;
    QString FInfoStr;

private:
    void Run_PendingResize();
    // The deferred re-layout after resizes, run by their message or by a
    // paint that comes first.
    void Resize_Layout();
    void Paint_Static(QPainter &aCanvas, TBitmap32 *aBmp);
    void Ensure_Bitmap();
    void Set_PictureOrigin(QPainter &aCanvas) const;
    void FocusChanged(QWidget *aNow);
    // A reader hears the graph's header text, or its kind where it has none.
    void Update_AccessibleName();
    void Handle_Message(const TMVMessageEvent &m);
    void Post_MainFormRequest(int32_t aMsg, bool aWantsHere, const TPoint &aPopupPoint);

    QPainter *FCanvas = nullptr;
    TOldContents FOldContents;
    int32_t FPendingResizes = 0;
    int32_t FSizeAllCount = 0;
    bool FFocusRectShown = false;
    QMetaObject::Connection FFocusLink;
    // Set while the handler of that sibling event runs.
    bool FInRangeSetForSibling = false;
    bool FInLegendForSibling = false;
    bool FInDataPropForSibling = false;
};
