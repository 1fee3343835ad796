#pragma once
// Curve families: the curves of one graph, each with an abscissa of its own or
// all on one abscissa array that the family owns (a shared family), with the
// family's identity, texts and stream block. TCurveDataListGraph adds the
// second coordinate that each curve stands for (an angle, a distance, a
// level): its unit, scaling and range, whether it wraps every 360 degrees,
// lookups and interpolation between curves, and extremum searches over
// windows in x and y.
//
// The shared abscissa belongs to the family alone. Every curve of a shared
// family holds a record pointing at it, and every operation that moves,
// resizes or frees the array points every curve at the new one before it
// returns, so that no curve is ever left holding a released array.
//
// Operations that walk or read curves hold the curve-data lock, which is
// re-entrant, so that nested operations take it again.

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_CurveYValues.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class TKStreamer;
class TCurveNumbering;

// Holds the process-wide curve-data lock for its lifetime.
class TCurveDataLock
{
public:
    TCurveDataLock() { Enter_CurveDataLock(); }
    ~TCurveDataLock() { Leave_CurveDataLock(); }
    TCurveDataLock(const TCurveDataLock &) = delete;
    TCurveDataLock &operator=(const TCurveDataLock &) = delete;
};

// Negative when a goes before b, 0 when they are equal, positive otherwise.
using TCurveSortCompare =
    std::function<int32_t(const TCurveDataGraph *a, const TCurveDataGraph *b)>;

class TCurveDataListBase : public TObject
{
public:
    explicit TCurveDataListBase(TCurveGraphLink *aGraph);
    ~TCurveDataListBase() override;
    TCurveDataListBase(const TCurveDataListBase &) = delete;
    TCurveDataListBase &operator=(const TCurveDataListBase &) = delete;

    // Virtual operations, in the order descendants override them.
    virtual void Set_yAxisParams(TUnitTypes aYUnit, const TCurveScaleAxisRec &aScaling,
                                 bool aIsPeriodic);
    virtual void Get_yAxisParams(TUnitTypes &aYUnit, TCurveScaleAxisRec &aScaling,
                                 bool &aIsPeriodic) const;
    // A curve on the family's graph; on the shared abscissa in a shared family.
    // The caller owns it until it is added.
    virtual std::unique_ptr<TCurveDataGraph> Create_Curve(bool aIsVector, int32_t aNumPoints,
                                                          const QString &aLegendStr);
    virtual void StreamWriter(TKStreamer &S) const;
    // A family that holds curves refuses to read (EMVSystem 224). A stream
    // that fails leaves the family empty.
    virtual void StreamReader(TKStreamer &S, bool WithID);
    virtual void AfterLoad();
    // Frees every curve and the shared abscissa; the history becomes empty.
    virtual void Clear();
    // Replaces the curves by aParam.NumCurves curves on one abscissa of
    // aParam.NumAbscPoints points, numbered 0 .. NumCurves - 1 in y.
    virtual void Create_SharedCurves(const TCreateSharedCurveRec &aParam);
    virtual bool Check_Curves();
    virtual void Check_YRange();
    // An index outside the list raises ERangeError.
    virtual TCurveDataGraph *Get_Curve(int32_t aCurveIndex) const;
    virtual void Add_DataProperties(QStringList &aLines,
                                    const TGraphPropertySet &aPropertySet) const;

    // A copy through a memory stream: this family keeps its identity, the
    // curves get new ones, and shared curves point at this family's own array.
    void Assign(const TCurveDataListBase &aSource);

    // Shared abscissa. A failed allocation raises EOutOfMemory and keeps the
    // old array, its count and every curve on it.
    bool HasSharedxAxis() const { return FSharedxAxis.N > 0; }
    const TCurvePointsRec &SharedxAxis() const { return FSharedxAxis; }
    void Alloc_SharedxAxis(int32_t aNumPoints);
    void Adjust_SharedxAxis();
    void Extend_SharedxAxis(int32_t aExtendBy);
    TCreateSharedCurveRec Get_CreateSharedCurveRec() const;
    // A curve appended on the shared abscissa, with the y value of its index;
    // EMVSystem 393 on an empty or unshared family.
    TCurveDataGraph *Add_SharedCurve();
    void Adjust_Curves();
    void Reset_Add(int32_t aNumPoints, bool aIsVector);
    void Reset_Mod();
    void Points_Add_Zero();
    int32_t Get_NumAbscPoints_Allocated() const;
    int32_t Get_NumAbscPoints() const;
    // Sorts the shared abscissa with every curve's values.
    void Sort_SharedxAxis();

    // Membership. A curve on a shared abscissa joins only the family that owns
    // that array, and a shared family takes only such curves (EMVSystem 359);
    // a refused curve is freed.
    TCurveDataGraph *Add_Curve(std::unique_ptr<TCurveDataGraph> aCD);
    // Whether Add_Curve would take aCD, for callers that must refuse before
    // they change anything.
    bool CanAdd_Curve(const TCurveDataGraph &aCD) const;
    // EMVSystem 370 on a shared family.
    TCurveDataGraph *Add_Curve(int32_t aNumPoints, bool aIsVector, const QString &aLegendStr);
    bool Has_Curve(const TCurveDataBase *aCD) const;
    void Delete_FlaggedCurves_Basic();
    void Sort_Curves(const TCurveSortCompare &aCompareFunc);

    // Lookups: the curve, or nullptr.
    TCurveDataGraph *Get_FirstCurve() const;
    TCurveDataGraph *Get_LastCurve() const;
    TCurveDataGraph *Get_CenterCurve() const;
    TCurveDataGraph *Get_FirstValidCurve() const;
    TCurveDataGraph *Get_CurveOnID(int64_t aID) const;
    TCurveDataGraph *Get_CurveOnIDPrev(int64_t aIDPrev) const;
    TCurveDataGraph *Get_CurveOnLinkIDStr(const QString &aLinkIDStr) const;
    // The first candidate for an occurrence of 0, else the occurrence-th
    // counted from 1; a tag index above 2 raises ERangeError.
    TCurveDataGraph *Get_CurveOnRefID(int64_t aRefID, int32_t aOccurance, int32_t aTagIndex,
                                      int32_t aTagValue) const;
    // A tag index outside 0 .. 2 raises ERangeError.
    TCurveDataGraph *Get_CurveOnTag(int32_t aTagIndex, int32_t aTagValue) const;
    void Get_AllCurves(std::vector<TCurveDataGraph *> &aList, bool aOnlyVisible) const;
    void Get_AllCurves(std::vector<TCurveDataGraph *> &aList, TCurveSourceTypes aCurveSourceType,
                       bool aOnlyVisible) const;
    int32_t Get_NumCurves() const { return int32_t(FCurves.size()); }

    // Validity and classification
    bool ValidData(int32_t aCurveIndex, bool aIgnoreHidden) const;
    bool ValidData(bool aAllValid) const;
    bool ValidData(const TMinMaxRec &axRange, bool aAllValid) const;
    bool HasValues(bool aIgnoreHidden) const;
    int32_t NumVectorCurves() const;
    bool AreAllScalar() const;
    bool AreAllVector() const;
    bool IsThereAnOriginal() const;
    bool CompareLinkIDStr(const QString &aLinkIDStr) const;
    bool IsXAxisLinear() const;
    bool Is10LogLevel() const;
    bool HasDataProcWin() const;
    bool IsProcWinActive(bool aCheckOnlyPhase) const;

    // Properties of the first curve, or of every curve when set.
    int64_t ID() const { return FID; }
    TDomainTypes Domain() const;
    TUnitTypes xUnit() const;
    TUnitTypes ValUnit() const;
    bool IsVector() const;
    bool IsContPhase() const;
    void Set_IsContPhase(bool aValue);
    TDataPropRec DataProps() const;
    // Domain, level type and level reference of every curve; units stay.
    void Set_DataProps(const TDataPropRec &aValue);
    // EMVSystem 1766 on an empty family.
    TCurveScaleRec CurveScaling() const;
    void Set_CurveScaling(const TCurveScaleRec &aValue);
    // The first curve's scaling as it was; every curve's scaling becomes
    // neutral. EMVSystem 1779 on an empty family.
    TCurveScaleRec ResetCurveScaling();
    void Get_CurveParam(TCurveParamRec &aCurveParam) const;
    void ClearCurveFlags();
    void Reset_SourceType();
    void TransposeSphAngles();

    // Abscissa of the first curve; 0 for an empty family.
    double Get_xAxisValue_Org(int32_t aAbscIndex) const;
    double Get_xAxisValue(int32_t aAbscIndex) const;
    int32_t Get_xAxisIndex(double ax) const;

    // Values of the curve at aCurveIndex, as Get_Curve finds it.
    Complex Get_CurveValue_Org(int32_t aAbscIndex, int32_t aCurveIndex) const;
    Complex Get_CurveValue_Org_BodeType(TBodeTypes aBodeType, int32_t aAbscIndex,
                                        int32_t aCurveIndex, bool aKeepContPhase) const;
    Complex Get_CurveValue(int32_t aAbscIndex, int32_t aCurveIndex, bool aKeepContPhase) const;
    Complex Get_CurveValue_BodeType(TBodeTypes aBodeType, int32_t aAbscIndex, int32_t aCurveIndex,
                                    bool aKeepContPhase) const;
    double Get_CurveAmpl(int32_t aAbscIndex, int32_t aCurveIndex) const;
    // 0 beyond the curve's ends.
    double Get_CurveAmpl(double ax, int32_t aCurveIndex) const;

    // Ranges
    bool Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec &aRange) const;
    TMinMaxRec xRange() const;
    TMinMaxRec Get_Range_xAxisProcWin() const;
    bool Get_Range_xAxisProcWin(int32_t &ai1, int32_t &ai2) const;
    bool Get_Extrema(TBodeTypes aBodeType, bool aKeepContPhase, TMinMaxRec &azRange) const;

    // Texts. A legend that ends with a line break was set by the user and is
    // never replaced by an automatic one.
    QString LegendStr() const;
    void Set_LegendStr(const QString &aValue);
    QString UserLegendStr() const { return LegendStr(); }
    void Set_UserLegendStr(const QString &aValue);
    const QString &HistoryStr() const { return FHistoryStr; }
    // Appended on a new line; a text that starts with the character 0
    // replaces the history by the rest of it.
    void Set_HistoryStr(const QString &aValue);
    const QString &NameStr() const { return FNameStr; }
    void Set_NameStr(const QString &aValue);
    const QString &OrgInfoStr() const { return FOrgInfoStr; }
    void Set_OrgInfoStr(const QString &aValue) { FOrgInfoStr = aValue; }
    TDateTime OrgDate() const { return FOrgDate; }
    double MergeAngle() const { return FMergeAngle; }
    void Set_MergeAngle(double aValue) { FMergeAngle = aValue; }
    void Add_OrgProperties(QStringList &aLines) const;
    // The same lines, each followed by a line break.
    QString Add_OrgProperties() const;

    TCurveGraphLink *Graph() const { return FGraph; }
    // The numbering that counts the family's curves from now on, and each
    // curve that joins it; nullptr for none. The numbering must outlive the
    // family or be taken off first.
    void Set_Numbering(TCurveNumbering *aNumbering);

    int64_t FRefID = 0;
    QString FLinkIDStr;

protected:
    // The curve at an index of the list itself.
    TCurveDataGraph *Curve(int32_t i) const { return FCurves[std::size_t(i)].get(); }
    // The curve's index in the list; -1 for one not held.
    int32_t IndexOf_Curve(const TCurveDataBase *aCD) const;
    // Points every shared curve at the family's array as it is now.
    void Repoint_SharedCurves();
    void Resize_SharedxAxis(int32_t aNumPoints);
    // Frees the curves from index aFirst on.
    void Free_CurvesFrom(int32_t aFirst);
    std::unique_ptr<TCurveDataGraph> Take_Curve(int32_t aIndex);
    // The curve at aIndex is about to leave the list; by default whatever was
    // worked out over the curves held no longer holds.
    virtual void Curve_Leaving(int32_t aIndex);
    void Free_Curve(int32_t aIndex);
    // Frees, from the last on, the curves aPick chooses, then sets the y range
    // anew.
    template <typename TPick>
    void Free_CurvesWhere(TPick aPick);
    // The first curve aPick chooses; nullptr when none.
    template <typename TPick>
    TCurveDataGraph *First_CurveWhere(TPick aPick) const;
    void Append_Curve(std::unique_ptr<TCurveDataGraph> aCD);

    // Curves taken out at either end leave the others where they are.
    std::deque<std::unique_ptr<TCurveDataGraph>> FCurves;
    QString FOrgInfoStr;
    TDateTime FOrgDate = 0;
    QString FNameStr;
    QString FLegendStr;
    QString FHistoryStr;
    int64_t FID = 0;
    TCurvePointsRec FSharedxAxis;
    double FMergeAngle = 0;
    TCurveGraphLink *FGraph = nullptr;
    TCurveNumbering *FNumbering = nullptr;
    // Rises with every change of the curves held other than one appended
    // behind the others.
    uint64_t FRearranged = 0;
};

class TCurveDataListGraph : public TCurveDataListBase
{
public:
    explicit TCurveDataListGraph(TCurveGraphLink *aGraph);

    void Set_yAxisParams(TUnitTypes aYUnit, const TCurveScaleAxisRec &aScaling,
                         bool aIsPeriodic) override;
    void Get_yAxisParams(TUnitTypes &aYUnit, TCurveScaleAxisRec &aScaling,
                         bool &aIsPeriodic) const override;
    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S, bool WithID) override;
    void AfterLoad() override;
    void Clear() override;
    void Create_SharedCurves(const TCreateSharedCurveRec &aParam) override;
    // Sorts the curves ascending in y when the family has a y range.
    bool Check_Curves() override;
    void Check_YRange() override;
    // A periodic family wraps every index into the list; an empty one raises
    // ERangeError.
    TCurveDataGraph *Get_Curve(int32_t aCurveIndex) const override;
    void Add_DataProperties(QStringList &aLines,
                            const TGraphPropertySet &aPropertySet) const override;

    using TCurveDataListBase::Get_Extrema;
    using TCurveDataListBase::Get_NumCurves;
    using TCurveDataListBase::ValidData;

    // Membership; each refuses a shared family with its own EMVSystem code
    // (240, 559, 470, 491, 514, 538, 865) and refreshes the y range.
    void Move_Curves(TCurveDataListGraph &aSourceCDs);
    // Takes the curve out without freeing it; one not in the family raises
    // ERangeError.
    std::unique_ptr<TCurveDataGraph> Remove_Curve(const TCurveDataBase *aCD);
    // A curve that is not in the family is ignored.
    void Delete_Curve(const TCurveDataBase *aCD);
    void Delete_OrgCurves();
    void Delete_NonCopiedCurves();
    void Delete_FlaggedCurves();
    void Setup_MarkerStrings(bool aShowMarker, bool aShowDiff, double ax1, double ax2,
                             TBodeTypes aBodeType, int32_t aDeci);

    // The y parameter. Stored values are the curves' own; internal values
    // add 180 to a periodic family stored as -180 .. 180, and 360 per period
    // to unrolled indexes; shown values are internal ones through the scaling.
    TUnitTypes yUnit() const;
    void Set_yUnit(TUnitTypes aValue);
    TCurveScaleAxisRec yScaling() const { return FScalingYAxis; }
    void Set_yScaling(const TCurveScaleAxisRec &aValue);
    bool IsPeriodic() const { return FIsPeriodic; }
    // True takes effect only where CanPeriodic holds.
    void Set_IsPeriodic(bool aValue);
    bool Needs180Shift() const { return FNeeds180Shift; }
    double Get_yOffset180() const;
    double Scale_yValue(double ay) const;
    double Unscale_yValue(double ay) const;
    TMinMaxRec Get_yRangeInternal() const;
    double Get_yAxisValue(int32_t aCurveIndex, bool aWithScaling) const;
    // The curve at or below the shown value ay, which becomes the internal
    // value (wrapped into one period when periodic); true when it lies in the
    // family's range. EMVSystem 1255 on an empty family.
    bool Get_yAxisIndex(int32_t &ayi, double &ay) const;
    int32_t Get_yAxisIndex(double ay) const;
    bool Get_yAxisIndex(int32_t &ayi1, int32_t &ayi2, TMinMaxRec &ayR1) const;
    bool IsValueInyAxisRange(double ay, TAxisTypes aAxisType) const;
    bool ValidData(const TMinMaxRec &axRange, const TMinMaxRec &yR, bool AllValid) const;
    bool Check_YAxisValues() const;
    void Default_YAxisValues();
    void Set_AsYAxis(TCurveParamTypes aValue);
    void Get_CurveExtParam(TCurveExtParamRec &aCurveExtParam) const;
    bool CanPeriodic() const;
    TMinMaxRec yRange() const;
    double yMin() const { return yRange().min; }
    double yMax() const { return yRange().max; }
    double yCenter() const;
    TMinMaxRec Get_yRange_180() const;
    bool Get_yRange_Show(TAxisTypes aAxisType, TMinMaxRec &aRange) const;
    // A periodic family counts its curves once per period the range touches.
    int32_t Get_NumCurves(const TMinMaxRec &ayRange) const;
    double LinearGrid_dy() const;
    double Min_dy() const;

    // Values between curves: extrapolated below the first curve, the last
    // curve's beyond the last one, and in a periodic family the seam between
    // the last curve and the first one a period later. The curves' values
    // keep a continuous phase whatever aKeepContPhase says.
    Complex Get_InterValue_BodeType(TBodeTypes aBodeType, int32_t aAbscIndex, double ay,
                                    bool aKeepContPhase) const;
    Complex Get_InterValue_BodeType(TBodeTypes aBodeType, double ax, double ay,
                                    bool aKeepContPhase) const;
    double Get_Ampl(int32_t aAbscIndex, double ay) const;
    double Get_Ampl(double ax, double ay) const;
    double Get_Ampl_Rear(int32_t aAbscIndex) const;
    double Get_Ampl_Rear(double ax) const;

    // The curves ai1 .. ai2 inside a shown y range and aimin, aimax bracketing
    // it; in a periodic family they may lie outside the list and address the
    // curves through the wrapping Get_Curve.
    bool CorrectRange(TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2, int32_t &aimin,
                      int32_t &aimax) const;
    bool RangeToIndex(const TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2, int32_t &aimin,
                      int32_t &aimax) const;
    bool RangeToIndex(const TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2) const;
    // Over the points in axRange of the visible curves in ayRange (all curves
    // when ayRange is not a range).
    bool Get_Extrema(TBodeTypes aBodeType, const TMinMaxRec &axRange, const TMinMaxRec &ayRange,
                     bool aKeepContPhase, TMinMaxRec &azRange) const;
    bool Get_xyAxisIndex_MinMax(TBodeTypes aBodeType, TMinMaxTypes aMinMaxType,
                                const TMinMaxRec &axRange, const TMinMaxRec &ayRange,
                                int32_t &axIndex, int32_t &ayIndex) const;

protected:
    void Curve_Leaving(int32_t aIndex) override;
    void Refuse_Shared(int32_t aCode) const;
    // FYRange still covers its leading curves as they stand.
    bool YRangeHolds() const;
    // The first curve's y value widened by every other curve's.
    TMinMaxRec Walked_YRange() const;
    // The last curve whose internal value is at or below ay; -1 when none.
    int32_t Find_yIndex(double ay) const;
    double Get_yMinPositive() const;
    double Get_yMaxNegative() const;
    bool CorrectRange_Periodic(TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2, int32_t &aimin,
                               int32_t &aimax) const;
    // The curves a window search visits, in order, and whether any does.
    std::vector<int32_t> Get_WindowCurves(const TMinMaxRec &ayRange) const;
    bool Qualifies(int32_t aCurveIndex) const;

    TUnitTypes FYUnit = ut_SCI;
    TCurveScaleAxisRec FScalingYAxis;
    bool FIsPeriodic = false;
    TMinMaxRec FYRange;
    // What FYRange was worked out over: the leading curves it covers (0 for
    // none), FRearranged and the curves' y changes at that time. While both
    // still hold, the curves appended since are only taken in, and a covered
    // curve that leaves only takes its value out.
    int32_t FYRangeCurves = 0;
    uint64_t FYRangeRearranged = 0;
    uint64_t FYRangeYChanges = 0;
    // The y values of the covered curves, counted from the first one that
    // left while the range held on, until the range is worked out anew.
    TCurveYValues FYValues;
    bool FYValuesCounted = false;
    bool FNeeds180Shift = false;
};

// Cuts every curve of the family (only the selected ones when asked) to its
// processing window, with an interpolated point at each window edge that
// falls between samples. The second flag has no effect.
void Crop_CurvesToProcWin(bool aOnlySelected, bool aSecond, TCurveDataListGraph &aCDs);
