#pragma once
// The axes of a graph: what the user sees along one direction of the plot.
// An axis holds its scale kind, its shown range, its grid step and a ring of
// ten earlier ranges for undoing zooms; value axes hold their curves and keep
// all of it once for each of the ten views of a value.
//
// A range is kept as the linear range and the log gap, the stretch around
// zero that a log scale leaves out: positive log scales show (gap.max,
// range.max), negative ones (range.min, gap.min), all others the range. So a
// switch between linear and log scales keeps both ranges.
//
// An axis draws nothing and reaches its graph only through TAxisGraphLink,
// which the graph controls implement; so the axes stay free of widgets.

#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graph/XG_Utils.h"

#include <memory>

class TKStreamer;
class TCurveDataGraph;
class TCurveGraphLink;

// What an axis asks of its graph, and of the graph's layout style.
class TAxisGraphLink
{
public:
    virtual ~TAxisGraphLink() = default;

    virtual TGraphTypes Get_GraphType() const = 0;
    // Old axis blocks carry the graph type.
    virtual void Set_GraphType(TGraphTypes aValue) = 0;
    // The plot's size in pixels.
    virtual TWHRec GraphRectSize() const = 0;
    // The full range records the graph keeps for its axes.
    virtual TGraphRangeRec Get_xRangeEx() = 0;
    virtual TGraphRangeRec Get_yRangeEx() = 0;
    virtual TGraphRangeRec Get_zLRangeEx() = 0;
    virtual TGraphRangeRec Get_zRRangeEx() = 0;
    // The graph as the curves of the axes' families see it.
    virtual TCurveGraphLink *CurveLink() = 0;

    // The layout style. A pair (graph type, axis role) the style keeps no
    // record for leaves the record unchanged.
    virtual void Get_DefaultRangeAxis(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                      TStyleRangeRec &aRange) const = 0;
    virtual void Get_DefaultIsoGrid(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                    TIsoGridRec &aIsoGrid) const = 0;
    virtual TGraphPolarTypes Get_PolarType() const = 0;
    virtual bool Has_PolarType() const = 0;
    virtual TGraphLegendFormatRec Get_LegendFormat(TGraphTypes aGraphType,
                                                   TGraphAxisTypes aGraphAxisType) const = 0;
    virtual void Set_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                                  const TGraphLegendFormatRec &aFormat) = 0;
    virtual TGridStyleTypes Get_GridStyle(TGraphTypes aGraphType) const = 0;
    virtual void Set_GridStyle(TGraphTypes aGraphType, TGridStyleTypes aValue) = 0;
    virtual TStyleOldAxisCompatibilityRec Get_OldAxisCompatibility() const = 0;
};

// ---------------------------------------------------------------------------

class TKAxisBase : public TObject
{
public:
    TKAxisBase(TAxisGraphLink *aGraph, TGraphAxisTypes aGraphAxisType);
    TKAxisBase(const TKAxisBase &) = delete;
    TKAxisBase &operator=(const TKAxisBase &) = delete;

    // The base block; descendants write theirs after it.
    virtual void StreamWriter(TKStreamer &S) const;
    virtual void StreamReader(TKStreamer &S);
    virtual void AfterLoad();
    virtual void Initialize(TGraphTypes aGraphType);
    virtual void Assign_Style_DefRange();
    // Takes every setting of an axis of the same class, through a stream.
    virtual void AssignProperties(const TKAxisBase &Source);
    virtual void CalcAxis();

    TAxisGraphLink *Graph() const { return FGraph; }
    TGraphAxisTypes GraphAxisType() const { return FGraphAxisType; }
    // dat_lin on a linear-only axis, whatever is stored.
    virtual TAxisTypes Get_AxisType() const;
    virtual void Set_AxisType(TAxisTypes Value);
    bool Get_LinOnlyAxis() const { return FAxisLinOnly; }
    void Set_LinOnlyAxis(bool Value) { FAxisLinOnly = Value; }
    double Get_LigShift() const { return FLigShift; }
    void Set_LigShift(double Value) { FLigShift = Value; }
    TGraphPolarTypes Get_PolarType() const { return FPolarType; }
    void Set_PolarType(TGraphPolarTypes Value) { FPolarType = Value; }
    bool RangeShifting() const { return FRangeShifting; }
    void Set_RangeShifting(bool Value) { FRangeShifting = Value; }
    bool GridError() const { return FGridError; }
    void Set_GridError() { FGridError = true; }

    void Get_StyleDefRange(TGraphTypes aGraphType, TStyleRangeRec &aRange) const;
    void Get_StyleDefIsoGrid(TGraphTypes aGraphType, TIsoGridRec &aIsoGrid) const;
    TGridStyleTypes Get_GridStyle() const;
    TGraphTypes Get_GraphType() const;
    bool IsPolarGraph() const;
    // The graph's record for this axis' role; true when its range R is valid
    // for its axis type.
    bool Get_RangeEx(TGraphRangeRec &aRE) const;

protected:
    TAxisGraphLink *FGraph;
    TGraphAxisTypes FGraphAxisType;
    TAxisTypes FAxisType = dat_lin;
    double FLigShift = 0;
    TGraphPolarTypes FPolarType = dpt_Full;
    bool FAxisLinOnly = false;
    bool FRangeShifting = false;
    bool FGridError = false;
};

// ---------------------------------------------------------------------------

class TKAxisX : public TKAxisBase
{
public:
    explicit TKAxisX(TAxisGraphLink *aGraph);

    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S) override;
    void Initialize(TGraphTypes aGraphType) override;
    void Assign_Style_DefRange() override;

    // The contour graph's y axis or the curve graph's left value axis.
    void Set_YAxis(TKAxisBase *aAxis) { FYAxis = aAxis; }
    TKAxisBase *YAxis() const { return FYAxis; }
    const TGraphStepRec &Get_Step() const { return FStep; }
    void Set_Step(const TGraphStepRec &Value) { FStep = Value; }

    // Seeds an unset log gap from the range first.
    void Get_RangeOrg(TMinMaxRec &aRange, TMinMaxRec &aLogGap);
    // The shown range; the polar type's angles on a polar graph.
    TMinMaxRec Get_Range();
    // An invalid range is refused; a changed one pushes the history.
    void Set_Range(const TMinMaxRec &Value);
    // One zoom undo.
    void Reset_Range();
    void Reset_PrevRange();
    void Set_AutoRange(TMaximizingTypes MaxType, const TMinMaxRec &RangeData);
    void IncreaseRange();

    // As held, without seeding.
    const TMinMaxRec &StoredRange() const { return FRange; }
    const TMinMaxRec &StoredLogGap() const { return FLogGap; }
    const TAxisPrevRangeArr &PrevRanges() const { return FPrevRanges; }
    const TAxisPrevRangeArr &PrevLogGaps() const { return FPrevLogGaps; }

protected:
    TKAxisBase *FYAxis = nullptr;
    TAxisPrevRangeArr FPrevRanges{};
    TAxisPrevRangeArr FPrevLogGaps{};
    TMinMaxRec FRange;
    TMinMaxRec FLogGap;
    TGraphStepRec FStep;
};

// ---------------------------------------------------------------------------

// The contour graph's y axis. With an iso-grid on, its shown range follows
// the x range and the plot size so that both axes keep one scale.
class TKAxisY : public TKAxisBase
{
public:
    TKAxisY(TKAxisX *aXAxis, TAxisGraphLink *aGraph);

    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S) override;
    void Initialize(TGraphTypes aGraphType) override;
    void Assign_Style_DefRange() override;

    TKAxisX *XAxis() const { return FXAxis; }
    const TGraphStepRec &Get_Step() const { return FStep; }
    void Set_Step(const TGraphStepRec &Value) { FStep = Value; }
    const TIsoGridRec &Get_IsoGrid() const { return FIsoGrid; }
    void Set_IsoGrid(const TIsoGridRec &Value) { FIsoGrid = Value; }

    void Get_RangeOrg(TMinMaxRec &aRange, TMinMaxRec &aLogGap);
    // With an iso-grid whose ratio is not yet known, the first call measures
    // and keeps the ratio the ranges show now.
    TMinMaxRec Get_Range();
    void Set_Range(const TMinMaxRec &Value);
    void Reset_Range();
    void Reset_PrevRange();
    void Set_AutoRange(TMaximizingTypes MaxType, const TMinMaxRec &RangeData);
    // With an iso-grid the x range widens and the y range follows.
    void IncreaseRange();

    const TMinMaxRec &StoredRange() const { return FRange; }
    const TMinMaxRec &StoredLogGap() const { return FLogGap; }
    const TAxisPrevRangeArr &PrevRanges() const { return FPrevRanges; }
    const TAxisPrevRangeArr &PrevLogGaps() const { return FPrevLogGaps; }

protected:
    TKAxisX *FXAxis;
    TAxisPrevRangeArr FPrevRanges{};
    TAxisPrevRangeArr FPrevLogGaps{};
    TMinMaxRec FRange;
    TMinMaxRec FLogGap;
    TGraphStepRec FStep;
    TIsoGridRec FIsoGrid;
};

// ---------------------------------------------------------------------------

// A value axis: the curves of one ordinate, and a complete set of axis
// settings for each view of a value, of which the current view is shown.
// FAxisType follows the current view's type (dat_lin on a linear-only axis);
// ranges, validity and undo of every view go by that effective type, while
// the stored types stay for when the axis is no longer linear-only.
class TKAxisZ : public TKAxisBase
{
public:
    TKAxisZ(TKAxisX *aXAxis, TAxisGraphLink *aGraph, TGraphAxisTypes aGraphAxisType);
    ~TKAxisZ() override;

    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S) override;
    void Initialize(TGraphTypes aGraphType) override;
    void Assign_Style_DefRange() override;

    TKAxisX *XAxis() const { return FXAxis; }
    TCurveDataListGraph *CurveDataList() const { return FCurveDataList.get(); }

    TBodeTypes Get_BodeType() const { return FBodeType; }
    void Set_BodeType(TBodeTypes Value);
    TAxisTypes Get_AxisType() const override;
    void Set_AxisType(TAxisTypes Value) override;
    // The type a view is ranged and shown with.
    TAxisTypes Get_AxisType_Bode(TBodeTypes aBodeType) const;
    const TGraphStepRec &Get_Step() const { return FSteps[FBodeType]; }
    void Set_Step(const TGraphStepRec &Value) { FSteps[FBodeType] = Value; }
    const TIsoGridRec &Get_IsoGrid() const { return FIsoGrids[FBodeType]; }
    void Set_IsoGrid(const TIsoGridRec &Value) { FIsoGrids[FBodeType] = Value; }

    void Get_RangeOrg_Bode(TBodeTypes aBodeType, TMinMaxRec &aRange, TMinMaxRec &aLogGap);
    void Get_RangeOrg(TMinMaxRec &aRange, TMinMaxRec &aLogGap);
    TMinMaxRec Get_Range_Bode(TBodeTypes aBodeType);
    TMinMaxRec Get_Range();
    void Set_Range_Bode(TBodeTypes aBodeType, const TMinMaxRec &Value);
    void Set_Range(const TMinMaxRec &Value);
    // One undo step of the current view; the other views are not touched.
    void Reset_Range();
    void Reset_PrevRange();

    bool HasValues(bool IgnoreHidden) const;
    bool IsAmplPhase() const;
    // Ranges the view of the record to the curves over the visible abscissa.
    void AutoRange_Values(TMaximizingTypes MaxType, const TGraphRangeRec &zREAxis);
    // Takes the settings of every view from another value axis: ranges, log
    // gaps, their histories, axis types, iso-grids and steps.
    void Assign_Views(const TKAxisZ &Source);

    const TAxisRangeArr &StoredRanges() const { return FRanges; }
    const TAxisRangeArr &StoredLogGaps() const { return FLogGaps; }
    const TAxisTypeArr &AxisTypes() const { return FAxisTypes; }
    const TAxisStepArr &Steps() const { return FSteps; }
    const TIsoGridArr &IsoGrids() const { return FIsoGrids; }
    const TAxisPrevRangeMat &PrevRanges() const { return FPrevRanges; }
    const TAxisPrevRangeMat &PrevLogGaps() const { return FPrevLogGaps; }

protected:
    void Apply_StyleRange(TGraphTypes aGraphType);
    void Update_AxisType() { FAxisType = Get_AxisType(); }

    TKAxisX *FXAxis;
    TAxisRangeArr FRanges{};
    TAxisRangeArr FLogGaps{};
    TBodeTypes FBodeType = btReal;
    TAxisTypeArr FAxisTypes{};
    TAxisStepArr FSteps{};
    TIsoGridArr FIsoGrids{};
    TAxisPrevRangeMat FPrevRanges{};
    TAxisPrevRangeMat FPrevLogGaps{};
    std::unique_ptr<TCurveDataListGraph> FCurveDataList;

private:
    void Read_ZBlock(TKStreamer &S);
};

// ---------------------------------------------------------------------------

// The left value axis of a curve graph, which owns the right one. Both share
// the graph's x axis.
class TKAxisZLR : public TKAxisZ
{
public:
    TKAxisZLR(TKAxisX *aXAxis, TAxisGraphLink *aGraph);
    ~TKAxisZLR() override;

    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S) override;
    void AfterLoad() override;
    void Initialize(TGraphTypes aGraphType) override;

    void StreamWriter_CurveData(TKStreamer &S) const;
    void StreamReader_CurveData(TKStreamer &S, bool WithID);
    void Clear_Data();

    TCurveDataListGraph *Get_CurveDataList_Left() const { return CurveDataList(); }
    TCurveDataListGraph *Get_CurveDataList_Right() const { return ZAxisR->CurveDataList(); }
    // The list with a valid curve at a running index over both lists, or
    // nullptr.
    TCurveDataListGraph *Get_CurveDataList(int32_t GNo) const;
    TCurveDataListGraph *Get_CurveDataList(const TCurveDataGraph *CD) const;
    bool HasValuesL(bool IgnoreHidden) const { return HasValues(IgnoreHidden); }
    bool HasValuesR(bool IgnoreHidden) const { return ZAxisR->HasValues(IgnoreHidden); }
    // All valid: the left list; else one valid curve on either side.
    bool ValidData(bool AllValid) const;
    bool IsThereAnOriginal() const;

    // Moves a curve to the other side, unless it may not be moved.
    void SwapAxis(TCurveDataGraph *CD);
    void PropertiesToRightYAxis();
    void PropertiesToLeftYAxis();
    // Ranges the x axis to the curves of both sides.
    void AutoRange_xAxis(TMaximizingTypes MaxType);

    const std::unique_ptr<TKAxisZ> ZAxisR;
};
