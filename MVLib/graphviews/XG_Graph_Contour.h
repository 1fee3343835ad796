#pragma once
// The contour graph: a curve family on one shared abscissa shown as a map.
// x is the abscissa, y the family's parameter (one curve per y value), z the
// curve values in one of the ten views, painted as coloured level bands with
// iso-lines and explained by a colour bar beside the plot. Every z setting
// (axis type, range, log gap, step, zoom history, render level) is kept for
// each view; switching the view brings that view's settings back.

#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphviews/XG_Contour_Grid.h"
#include "MVLib/graphviews/XG_Contour_LevelLegend.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"

#include <functional>
#include <memory>

class TKAxisY;
class TKGraph_Contour;

// The block version the contour graph writes after the marker layer's.
inline constexpr int32_t cContourGraphVersion = 14;
// Reset axis range (cMsg_ResetAxisRange): WParam the axis (0 x, 1 y, 4 z).

// The dialogs the contour commands open; the dialog units install them, and
// until then the commands open nothing, so that graphs in tests and tools
// stay modeless. Each creates its dialog with the graph as owner, places and
// shows it modally and frees it; the graph does the rest of its command
// around the call.
struct TContourGraphDialogHooks
{
    std::function<void(TKGraph_Contour &aGraph, TGraphAxisTypes aAxis)> Range;
    std::function<void(TKGraph_Contour &aGraph, TGraphAxisTypes aAxis)> Layout;
    std::function<void(TKGraph_Contour &aGraph, int32_t aX, int32_t aY)> GraphProperty;
    std::function<void(TKGraph_Contour &aGraph)> Scaling;
    // True on OK, after the dialog's settings were taken.
    std::function<bool(TKGraph_Contour &aGraph, TGraphLegendItemTypes aLegendType)> EditLegends;
};
void Set_ContourGraphDialogHooks(const TContourGraphDialogHooks &aHooks);
const TContourGraphDialogHooks &ContourGraphDialogHooks();

class TKGraph_Contour : public TKGraph_Marker
{
public:
    explicit TKGraph_Contour(QWidget *AOwner = nullptr);
    ~TKGraph_Contour() override;

    // --- parts
    TContourGrid &Grid() const { return *FGrid; }
    TContourLevelLegend &LevelLegend() const { return *FLevelLegend; }
    TKAxisY &yAxis() const { return *FYAxis; }
    TCurveDataListGraph &CurveDataList() const { return *FCurveDataList; }

    // --- y axis (every writer marks the graph modified, but yScaling)
    TAxisTypes Get_yAxisType() const;
    // A type other than dat_lin switches the family's periodic flag off.
    void Set_yAxisType(TAxisTypes Value);
    bool Get_yLinOnly() const;
    void Set_yLinOnly(bool Value);
    TMinMaxRec Get_yRange() const;
    void Set_yRange(const TMinMaxRec &Value);
    TCurveParamTypes Get_yParameter() const;
    TCurveScaleAxisRec Get_yScaling() const;
    void Set_yScaling(const TCurveScaleAxisRec &Value);
    TGraphStepRec Get_yStep() const;
    void Set_yStep(const TGraphStepRec &Value);
    TIsoGridRec Get_yIsoGrid() const;
    void Set_yIsoGrid(const TIsoGridRec &Value);
    double Get_yLigShift() const;
    void Set_yLigShift(double Value);
    // One undo step of the y range.
    void ResetRange_yAxis();

    // --- z settings of the current view
    TBodeTypes Get_zBodeType() const { return FBodeType; }
    void Set_zBodeType(TBodeTypes Value);
    TAxisTypes Get_zAxisType() const;
    // Only dat_lin, dat_lib and dat_liz are kept; any other is dat_lin.
    void Set_zAxisType(TAxisTypes Value);
    TGraphStepRec Get_zStep() const;
    void Set_zStep(const TGraphStepRec &Value);
    double Get_zLigShift() const { return FLigShift_zAxis; }
    void Set_zLigShift(double Value);
    TContourRenderLevelRec Get_zContourRenderLevel() const;
    void Set_zContourRenderLevel(const TContourRenderLevelRec &Value);
    // Every view's render level type becomes crl_All; the values stay.
    void Reset_ContourRenderLevel();
    // A range not valid for the view's axis type is refused.
    void Set_zRange(const TMinMaxRec &Value) override;
    TMinMaxRec Get_zRange() const override;
    // One undo step of the current view's z range (not marked modified).
    void ResetRange_zAxis();
    // The histories of x, y and every view with a range start anew.
    void Reset_PrevRange();
    bool Get_RangeShifting(TGraphAxisTypes GraphAxisType) const override;
    void Set_RangeShifting(TGraphAxisTypes GraphAxisType, bool Value) override;

    // The stored per-view settings.
    const TAxisTypeArr &AxisTypes_zAxis() const { return FAxisTypes; }
    const TAxisRangeArr &Ranges_zAxis() const { return FRanges_zAxis; }
    const TAxisRangeArr &LogGaps_zAxis() const { return FLogGaps_zAxis; }
    const TAxisStepArr &Steps_zAxis() const { return FSteps_zAxis; }
    const TAxisPrevRangeMat &PrevRanges_zAxis() const { return FPrevRanges_zAxis; }
    const TAxisPrevRangeMat &PrevLogGaps_zAxis() const { return FPrevLogGaps_zAxis; }
    const TContourRenderLevelArr &ContourRenderLevels() const { return FContourRenderLevels; }

    // --- family, scaling, user block
    TCurveScaleRec Get_Scaling() const;
    void Set_Scaling(const TCurveScaleRec &Value);
    bool IsDirectivity() const;
    bool CanPeriodic() const;
    // Reading with a y axis that is not linear switches the flag off first.
    bool Get_IsPeriodic();
    void Set_IsPeriodic(bool Value);
    TDomainTypes Get_Domain() const;
    // The family of aNx abscissa points and aNy curves, in the x and z units;
    // the caller fills abscissa, y values and curve values.
    TCurveDataListGraph &CreateCurves(int32_t aNx, int32_t aNy, const TDataPropRec &aDataProps,
                                      bool aIsVector);
    // The old bytes go; aSize zero-filled bytes (none for aSize <= 0).
    uint8_t *Alloc_UserParam(const QString &aIDStr, int32_t aSize);
    const TCurveUserParamRec &UserParam() const { return FUserParam; }

    // --- colour map, legends
    TContourColor &Get_ContourColor() const;
    // The rendering is invalidated.
    void Assign_ContourColor(const TContourColor *Source);
    bool ShowContourLevelLegend() const { return FShowContourLevelLegend; }
    void Set_ShowContourLevelLegend(bool Value);
    bool Set_UserLegendStr(TGraphAxisTypes GraphAxisType, const QString &Value);
    void Set_LegendStr(TGraphAxisTypes GraphAxisType, const QString &Value);

    // --- polar type: the y range is it
    void Set_PolarType(TGraphPolarTypes Value) override;
    TGraphPolarTypes Get_PolarType() const override;

    // --- range records and view
    TGraphRangeRec Get_yRangeEx() override;
    TGraphRangeRec Get_zRangeEx() override;
    TGraphViewRec Get_GraphView() override;

    // --- marker iso-lines, for a host
    // aCD1 and aCD2 become the iso-line of the newest level marker above and
    // below the reference ordinate.
    void MarkerOutLines_Get_CDs(const TContourMapZRec &aMapZParams, TCurveDataGraph &aCD1,
                                TCurveDataGraph &aCD2);
    TNotifyEvent OnContourMarkerOutlineChange;

    // --- automatic ranges
    void AutoRange_xAxis(TMaximizingTypes MaxType) override;
    void AutoRange_yAxis(TMaximizingTypes MaxType);
    void AutoRange_zAxis(TMaximizingTypes MaxType);
    void AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec &zREAxis);
    void AutoRange(TGraphAxisSet AutoRangeSet) override;
    void UpdateGraph(TGraphAxisSet AutoRangeSet) override;
    using TKGraph_Base::UpdateGraph;

    // --- overrides of the base and the marker layer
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
    bool HasValues() const override;
    bool ValidData(bool AllValid) const override;
    void Reset_SourceType() override;
    void AssignGraphProperties(const TKGraph_Base &Source) override;
    TKGraph_Base *Create_SameKind(QWidget *aParent) const override;
    void ExternalPaint(QPainter &aCanvas, TBitmap32 *aBmp, TGraphDoExtPaintSet DoItems,
                       TGraphCtrlExtPaintSet Ctrl) override;
    void Get_AllCurves(TObjList &aList, bool aOnlyVisible) const override;
    void Get_AllCurves(TObjList &aList, TCurveSourceTypes aCurveSourceType,
                       bool aOnlyVisible) const override;
    // aCDs becomes a copy of the family.
    void AssignToCurveDataList(TCurveDataListGraph &aCDs);
    // Copies of the family's curves go to aCDs1; aCDs2 is not used.
    void AssignToCurveDataLists(TObjList &aCDs1, TObjList &aCDs2) override;
    QObject *GetLegendObject() const override;
    bool GetLegendRect(TRect &aRect) const override;
    bool HasLegends(bool CheckOnItems) const override;
    bool Get_SelMarker_Value(TBodeTypes aBodeType, bool aKeepContPhase, T2Vector &aAbsc,
                             Complex &aValue) const override;
    void LayoutChanged() override;
    // The current z view, whatever the curve.
    TBodeTypes CurveToBodeType(const TCurveDataBase *CD) const override;
    TCurveGraphLink *CurveLink() override;
    bool LevelLegendGridLinesToRange(int32_t aTop, int32_t aBottom, TMinMaxRec &aValRange,
                                     TMinMaxIntRec &aFullPixRange,
                                     TMinMaxIntRec &aPixRange) override;

    // --- commands; the dialogs they open come later: until then they mark
    // the graph modified and invalidate it.
    void Execute_Range(TGraphAxisTypes GraphAxisType) override;
    void Execute_Layout(TGraphAxisTypes GraphAxisType) override;
    void Execute_GraphProperty(int32_t aX, int32_t aY) override;
    void Execute_EditLegends(TGraphLegendItemTypes aLegendType) override;
    void Execute_Parameter() override {}
    void Execute_CurvesScaling();

    // The marker part of the read-out line for one or two markers, then the
    // level markers' iso-lines follow them. Public for the hosts' read-outs.
    void Set_MarkerLegend(TGraphMarkerLine *Marker1, TGraphMarkerLine *Marker2) override;
    // A zoom band: x or y ranges, or for z the band's top and bottom rows on
    // the colour bar.
    void Apply_ZoomRange(const TMinMaxRec &Range, bool CtrlDown,
                         TGraphAxisTypes AxisType) override;

protected:
    bool event(QEvent *e) override;
    void SizeLayout() override;
    void SizeAxis() override;
    void SizeData() override;
    void Paint_Background(QPainter &Canvas, TBitmap32 *Bmp32) override;
    bool Get_zZoomRect(TPoint P, TRect &R) override;
    TRect Get_ClickRectMarkerPoolLevel(bool ForClick) const override;
    void ProcWin_Replace() override;

private:
    class TCurveLink;

    void Handle_ResetAxisRange(int32_t aAxis, int32_t aLParam);
    void Update_MarkerOutlines();
    void Fire_MarkerOutlineChange();
    void Render_Data(const TGraphRangeRec &zRE, const std::vector<TGraphMarkerLine *> &aMarkers,
                     bool aShowLegend);
    void Render_Failed(const QString &aMessage);
    void Add_AxisTitles();
    void Push_zRange();
    void Pop_zRange();
    TBodeTypes View() const;
    void StreamReader_Block(TKStreamer &S, bool WithID);
    void Apply_ZoomRange_z(TMinMaxRec Range, bool CtrlDown);
    QString ReadOut_Level(TGraphMarkerLine *M1, TGraphMarkerLine *M2, bool aPair) const;
    QString ReadOut_Cross(TGraphMarkerLine *M1, TGraphMarkerLine *M2, bool aPair) const;
    bool Value_At(const T2Vector &aAbsc, double &z) const;

    std::unique_ptr<TCurveLink> FCurveLink;
    std::unique_ptr<TContourGrid> FGrid;
    std::unique_ptr<TKAxisY> FYAxis;
    std::unique_ptr<TCurveDataListGraph> FCurveDataList;
    TBodeTypes FBodeType = btReal;
    TAxisTypeArr FAxisTypes{};
    double FLigShift_zAxis = 0;
    TAxisStepArr FSteps_zAxis{};
    TAxisRangeArr FRanges_zAxis{};
    TAxisRangeArr FLogGaps_zAxis{};
    bool FRangeShifting = false;
    TAxisPrevRangeMat FPrevRanges_zAxis{};
    TAxisPrevRangeMat FPrevLogGaps_zAxis{};
    TContourRenderLevelArr FContourRenderLevels{};
    bool FShowContourLevelLegend = false;
    std::unique_ptr<TContourLevelLegend> FLevelLegend;
    TCurveUserParamRec FUserParam;
};
