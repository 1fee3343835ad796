#pragma once
// A curve as a graph shows it: its graph, name and legend, history and
// origin, where it came from, the ordinate it is drawn on, its paint style,
// whether it is a copy and whether a computation runs on it; the texts that
// legends, hints, marker read-outs and property sheets show for it; and the
// graph's processing window applied to its values.
//
// The curve reaches its graph only through TCurveGraphLink, which the graph
// controls implement, so that curves and their families stay free of widgets.

#include "MVLib/graph/XG_CurveDataBase.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_set>

class TCurveDataGraph;
class TCurveNumbering;

// The processing window of a marker-layer graph, as its curves see it.
class TCurveProcWinLink
{
public:
    virtual ~TCurveProcWinLink() = default;
    virtual bool OnlyPhase() const = 0;
    // The weight at abscissa x, 0 .. 1.
    virtual double Calc_Window(double x) const = 0;
    // The window's inner bounds; false where it has none on that side.
    virtual bool Get_LowerBound(double &x) const = 0;
    virtual bool Get_UpperBound(double &x) const = 0;
    virtual void Set_ApplyRectWin(bool aValue) = 0;
};

// What a curve asks of the graph that holds it. Curve graphs answer the
// selection and removal; marker-layer graphs give their processing window.
//
// The link knows every curve that names it, in a family or not (a curve taken
// out, a copy made for the graph but not yet added): when the link goes, each
// such curve loses its graph, so that no call reaches a freed graph.
class TCurveGraphLink
{
public:
    TCurveGraphLink() = default;
    // A copied link names no curve.
    TCurveGraphLink(const TCurveGraphLink &) {}
    TCurveGraphLink &operator=(const TCurveGraphLink &) { return *this; }
    virtual ~TCurveGraphLink();
    virtual void NotifyCurveDestroyed(TCurveDataGraph *aCurve) = 0;
    virtual bool IsCurveGraph() const { return false; }
    virtual bool Get_CurveSelected(const TCurveDataGraph * /*aCurve*/) const { return false; }
    virtual void Set_CurveSelected(TCurveDataGraph * /*aCurve*/, bool /*aValue*/) {}
    // Takes the curve out of the graph without freeing it.
    virtual void Remove_Curve(TCurveDataGraph * /*aCurve*/) {}
    // Fires the graph's OnAfterShowHideCurves where one is assigned.
    virtual void AfterShowHideCurves() {}
    // The graph's processing window; nullptr on graphs without a marker layer.
    virtual TCurveProcWinLink *ProcWin() const { return nullptr; }
    virtual bool ProcWinActive() const { return false; }
    // The graph's identifier and its information text, whose line breaks are
    // written as " \n ".
    virtual int64_t ID() const { return 0; }
    virtual QString InfoStr() const { return QString(); }

    int32_t NumLinkedCurves() const { return int32_t(FLinkedCurves.size()); }

private:
    friend class TCurveDataGraph;
    std::unordered_set<TCurveDataGraph *> FLinkedCurves;
};

using TCurveFreeEvent = std::function<void(TCurveDataGraph *)>;

// What a curve added to the counts of the numbering that counts it
// (TCurveNumbering), kept with the curve, so that it takes out exactly that
// when it leaves. Negative colour indices and name numbers of 0 or below
// count for nothing (0 stands for none); the sorting index is held against
// the numbering's shift. The name the number was read from spares reading
// it again while the name stays.
struct TCurveCountedRec
{
    int32_t ColorIndex = -1;
    int32_t NameNumber = 0;
    int64_t SortingIndex = 0;
    QString Name;
};

class TCurveDataGraph : public TCurveDataBase
{
public:
    explicit TCurveDataGraph(TCurveGraphLink *aGraph);
    TCurveDataGraph(TCurveGraphLink *aGraph, int32_t NumPoints, bool anIsVector,
                    const QString &aLegendStr);
    TCurveDataGraph(TCurveGraphLink *aGraph, const TCurvePointsRec &SharedXAxis, bool anIsVector);
    ~TCurveDataGraph() override;

    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S, bool WithID) override;
    void AfterLoad() override;
    // KeepAnnots keeps the origin, name, file, legend and history of this curve.
    void Assign(const TCurveDataBase &Source, bool ForceUnshared, bool KeepAnnots) override;
    Complex Get_Value_Org(int32_t aIndex) const override;
    Complex Get_Value_Org(double ax, bool aContinued) const override;
    void Adjust_Alloc_Data() override;
    void Extend_SharedxAxis(const TCurvePointsRec &aSharedXAxis) override;
    void Reset_Shared(const TCurvePointsRec &aSharedXAxis, bool aIsVector,
                      bool aSharedOff) override;
    void Reset_Shared(const TCurvePointsRec &aSharedXAxis) override;
    void Reset_Add(int32_t NumPoints, int32_t aIsVector) override;
    void Reset_Mod() override;

    // Frees the curve after its graph let it go: EMVSystem 225 without a
    // graph, 226 on a shared abscissa. The curve must come from new.
    void Delete();
    // Attaches the family's abscissa after reading. A curve that counts more
    // points than the family's abscissa holds is a broken stream.
    void AfterLoad_SetSharedXAxis(const TCurvePointsRec &aXAxis);
    // A copy read back from a memory stream, with an identity of its own.
    std::unique_ptr<TCurveDataGraph> MakeCopy(bool aForceUnshared, TCurveGraphLink *aGraph) const;

    // Names and texts
    void Set_DefaultNameStr(int32_t Index);
    const QString &Curvename() const { return FCurvename; }
    void Set_Curvename(const QString &aValue);
    QString LegendStr() const;
    void Set_LegendStr(const QString &aValue);
    QString UserLegendStr() const { return LegendStr(); }
    void Set_UserLegendStr(const QString &aValue);
    void Setup_LegendStr(const QString &aLegendStr);
    const QString &HistoryStr() const { return FHistoryStr; }
    void Set_HistoryStr(const QString &aValue) { Append_Line(aValue, FHistoryStr); }
    const QString &OrgInfoStr() const { return FOrgInfoStr; }
    void Set_OrgInfoStr(const QString &aValue) { Append_Line(aValue, FOrgInfoStr); }
    void Set_Filename(const QString &aFilename, int32_t DataSetIndex);
    const QString &Filename() const { return FFilename; }
    int32_t DataSetIndex() const { return FDataSetIndex; }
    TDateTime OrgDate() const { return FOrgDate; }
    bool IsCopy() const { return FIsCopy; }
    void Set_IsCopy();
    const QString &MarkerStr() const { return FMarkerStr; }

    // Legends: prefix S1, legend S2 and state suffix S3.
    void FormatGraphLegend(bool WithLoc, bool WithName, bool OnlyLegend, QString &S1, QString &S2,
                           QString &S3) const;
    QString FormatGraphLegend(bool WithLoc, bool WithName, bool OnlyLegend) const;
    QString FormatGraphLegend_Hint() const;

    // The marker read-out: the value at ax1, or with aShowDiff the difference
    // between ax1 and ax2; empty when the text cannot be built.
    void Setup_MarkerStrings(bool aShowMarker, bool aShowDiff, double ax1, double ax2,
                             TBodeTypes aBodeType, int32_t aDeci);

    // Property sheets; an empty set means every section.
    void Add_DataProperties(QStringList &aLines, const TGraphPropertySet &aPropertySet) const;
    void Add_OrgProperties(QStringList &aLines) const;

    // State
    bool IsSystemCurve() const { return FCurveSourceType == gst_System && !FIsCopy; }
    bool CanBeManipulated() const { return !IsProcessing() && !IsSystemCurve(); }
    bool CanBeDeleted() const { return CanBeManipulated(); }
    bool CompareInterfaced(const QString &aLinkIDStr) const;
    void Set_Processing() { ++FProcessing; }
    void Reset_Processing() { FProcessing = std::max(FProcessing - 1, 0); }
    bool IsProcessing() const { return FProcessing > 0; }
    void Get_CurveParam(TCurveParamRec &P) const;
    bool HideCurve() const { return FCurvePaintStyle.Hide; }
    void Set_HideCurve(bool aValue);
    const TCurvePaintStyleRec &CurvePaintStyle() const { return FCurvePaintStyle; }
    void Set_CurvePaintStyle(const TCurvePaintStyleRec &aValue);
    int32_t ColorIndex() const { return FCurvePaintStyle.ColorIndex; }
    void Set_ColorIndex(int32_t aValue);
    // EMVSystem 221 (reading) and 215 (writing) without a graph.
    bool Selected() const;
    void Set_Selected(bool aValue);
    TCurveGraphLink *Graph() const { return FGraph; }

    TOrdiLocTypes OrdiLocation() const { return FOrdiLocation; }
    void Set_OrdiLocation(TOrdiLocTypes aValue) { FOrdiLocation = aValue; }
    TCurveSourceTypes CurveSourceType() const { return FCurveSourceType; }
    void Set_CurveSourceType(TCurveSourceTypes aValue) { FCurveSourceType = aValue; }
    const QString &ExtStr() const { return FExtStr; }
    void Set_ExtStr(const QString &aValue) { FExtStr = aValue; }
    const TCurveFreeEvent &OnFree() const { return FOnFree; }
    void Set_OnFree(const TCurveFreeEvent &aValue) { FOnFree = aValue; }

    // The graph's processing window on this curve.
    bool IsProcWinActive(bool aCheckOnlyPhase) const;
    void RectWin_Apply();
    void RectWin_Reset();
    bool Correct_Range_ProcWin(TMinMaxRec &axRange) const;
    bool Get_Range_ProcWin(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2, int32_t &aimin,
                           int32_t &aimax) const;
    bool Get_Range_ProcWin(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2) const;
    bool Get_Range_ProcWin(int32_t &ai1, int32_t &ai2) const;
    bool Get_Range_ProcWin(TMinMaxRec &axRange) const;
    TMinMaxRec Get_Range_ProcWin() const;
    bool IsInProcWinRange(double x) const;
    bool HasDataProcWin() const;
    double DistanceToZeroForLogGrids() const;
    bool HasSameAbscissa(const TCurveDataGraph &CD1) const;

    TCurveManuRec CurveManu;
    int64_t RefID = 0;
    int32_t LegendWidth = 0;
    bool FIgnoreProcWindow = false;

protected:
    // Tells the numbering of the family that holds the curve of a new name,
    // colour index or sorting index. A descendant that writes FCurvename
    // itself calls it too.
    void NumberingChanged() override;
    // Changing the data voids the marker text and the aborted state.
    void DataChanged();
    Complex Apply_ProcWin(const Complex &z, double f) const;
    QString MarkerValueText(double ax1, TBodeTypes aBodeType, int32_t aDeci) const;
    QString MarkerDiffText(double ax1, double ax2, TBodeTypes aBodeType, int32_t aDeci) const;

    QString FOrgInfoStr;
    TDateTime FOrgDate = 0;
    QString FCurvename;
    QString FFilename;
    int32_t FDataSetIndex = 0;
    QString FLegendStr;
    QString FHistoryStr;
    QString FMarkerStr;
    QString FExtStr;
    TOrdiLocTypes FOrdiLocation = olt_Left;
    TCurveSourceTypes FCurveSourceType = gst_InDifferent;
    bool FIsCopy = false;
    int32_t FProcessing = 0;
    TCurveFreeEvent FOnFree;
    TCurveGraphLink *FGraph = nullptr;

private:
    friend class TCurveGraphLink;
    friend class TCurveNumbering;
    void Read_GraphStream(TKStreamer &S, bool WithID);
    void Assign_Keeping(const TCurveDataBase &Source, bool ForceUnshared, bool KeepAnnots);

    TCurvePaintStyleRec FCurvePaintStyle;
    // The numbering of the graph whose family holds the curve, if any, and
    // what it counted of the curve.
    TCurveNumbering *FNumbering = nullptr;
    TCurveCountedRec FCounted;
    // Set while a plain curve is assigned, whose stream has no graph block.
    bool FReadBaseOnly = false;
};

// Keeps the points ai1 .. ai2 of the curve and adds a point at axRange.min
// when aimin < ai1 and at axRange.max when ai2 < aimax, where those ends fall
// between samples; the indexes and range are what Get_Range_ProcWin or
// RangeToIndex gave. ai1 or ai2 below 0 empties the curve; ai2 < ai1 keeps
// it. The points are read raw with the graph's processing window alone and
// the curve keeps its scaling, so that it shows inside the range what it
// showed before, with the window applied once. Check_Curve runs in any case.
// A curve on a family's shared abscissa raises EMVSystem 226: its family
// crops all its curves together.
void Crop_CurveToRange(const TMinMaxRec &axRange, int32_t ai1, int32_t ai2, int32_t aimin,
                       int32_t aimax, TCurveDataBase &aCurve);
