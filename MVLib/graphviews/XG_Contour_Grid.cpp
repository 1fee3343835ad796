/*
 * Resamples the graph's family of curves onto a grid of nodes, renders that grid through the base
 * class and derives curves from the marker iso-lines. MapToGrid has to fill FMap first: without
 * values DrawContourGraph does nothing and MarkerOutLines_Calc only drops the outlines. The limit
 * curves are made from the newest outline and carry a record of their source, so that an unchanged
 * request is answered without new work. ResetValid empties the grid along with the base class's
 * state.
 */
#include "MVLib/graphviews/XG_Contour_Grid.h"

#include "MVLib/K_Math.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_CurveDataList_Procs.h"
#include "MVLib/graph/XG_GraphItemBase.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Marker_Items.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphviews/XG_Curves_Mapping.h"

#include <algorithm>
#include <cmath>

namespace {

// The resampling keeps one node per pixel row and column (0 .. extent) and
// adds a border on either side.
int32_t Nodes_ForPixels(int32_t aRequested, int32_t aExtent)
{
    // For 400 pixels the nodes 0 to 400 make 401, and two borders give 403. A request for 1000 is
    // cut to 403, 200 stays, and a negative one becomes 0.
    return std::clamp(aRequested, 0, std::max(aExtent, 0) + 3);
}

// The curves remember the outline, rule and reference they were made from.
bool Made_From(const TCurveDataGraph &CD, double aLevel, uint64_t aOutline, int32_t aProcType,
               double ayRef)
{
    // The values are compared exactly because they are stored copies, not results of a
    // calculation. The outline number tells a recalculated outline from an earlier one at the same
    // level.
    return CD.ExtParam.Param == aLevel && CD.TmpI1 == aProcType && CD.Tmpx1 == ayRef &&
           CD.Tmpx2 == double(aOutline);
}

void Mark_MadeFrom(TCurveDataGraph &CD, double aLevel, uint64_t aOutline, int32_t aProcType,
                   double ayRef)
{
    CD.ExtParam.Param = aLevel;
    CD.TmpI1 = aProcType;
    CD.Tmpx1 = ayRef;
    CD.Tmpx2 = double(aOutline);
}

} // namespace

TContourGrid::TContourGrid(TKGraph_Base *aGraph) : TContourBitmap(aGraph) {}

TContourGrid::~TContourGrid()
{
    // Virtual calls in a destructor do not reach derived classes; the qualified name makes plain
    // which version runs.
    TContourGrid::ResetValid();
}

void TContourGrid::ResetValid()
{
    TContourBitmap::ResetValid();
    Alloc_ContourMapRec(0, 0, FMap);
    Init_ContourMapRec(FMap);
}

bool TContourGrid::HasValues() const
{
    // Multiplied in 64 bits, so that large dimensions cannot overflow.
    return !FMap.z.empty() && FMap.RowsMem > 0 && int64_t(FMap.Rows) * FMap.Cols > 0;
}

TMinMaxRec TContourGrid::CalcExtrema() const
{
    TMinMaxRec R;
    if (!HasValues())
        return R;
    bool first = true;
    const int32_t rows = std::min(FMap.Rows, int32_t(FMap.z.size()));
    for (int32_t j = 0; j < rows; ++j) {
        const TZahlVector &row = FMap.z[std::size_t(j)];
        const int32_t cols = std::min(FMap.Cols, int32_t(row.size()));
        for (int32_t i = 0; i < cols; ++i) {
            const double v = row[std::size_t(i)];
            // The first value sets both ends, so the initial content of the record plays no part:
            // -4 and -2 give -4 to -2, without a 0 slipping in.
            if (first)
                R = {v, v};
            else
                MinMax_IncludeValue(R, v);
            first = false;
        }
    }
    return R;
}

void TContourGrid::MapToGrid(int32_t RowsMem, int32_t ColsMem, const TMinMaxRec &xRange,
                             const TMinMaxRec &yRange, double xLigCenter, double yLigCenter,
                             TAxisTypes xAxisType, TAxisTypes yAxisType, TBodeTypes BodeType)
{
    if (FGraph != nullptr) {
        RowsMem = Nodes_ForPixels(RowsMem, FGraph->GraphRectHeight());
        ColsMem = Nodes_ForPixels(ColsMem, FGraph->GraphRectWidth());
    }
    // Allocated before the exits below, so the map takes the new size even when there is no graph
    // or no family to fill it from. The marker outlines are not touched here.
    Alloc_ContourMapRec(RowsMem, ColsMem, FMap);
    if (int64_t(RowsMem) * ColsMem <= 0 || FGraph == nullptr)
        return;
    // The cast gives null for a missing list as well as for one of another kind, so a single test
    // covers both.
    const auto *family = dynamic_cast<const TCurveDataListGraph *>(FGraph->Get_CurveDataList());
    if (family == nullptr)
        return;
    Resample_ToContourMap(FGraph->GraphRect(), xRange, yRange, xLigCenter, yLigCenter, xAxisType,
                          yAxisType, BodeType, *family, FMap);
}

void TContourGrid::DrawContourGraph(const TContourRenderLevelRec &aContourRenderLevel,
                                    TContourLevelsRec &aContourLevels)
{
    if (FGraph == nullptr || !HasValues())
        return;
    // An invalid z range ends the call before the picture is resized or repainted.
    const TGraphRangeRec RE = FGraph->Get_zRangeEx();
    if (!IsValid_GraphRange(RE))
        return;
    // An empty graph rectangle leaves a null image, which the next test catches.
    SetSize(FGraph->GraphRectWidth(), FGraph->GraphRectHeight());
    if (Image().isNull())
        return;
    DrawContour(RE, FMap, aContourRenderLevel, aContourLevels);
}

bool TContourGrid::MarkerOutLines_Calc(const std::vector<TGraphMarkerLine *> &aMarkerList,
                                       bool aCached)
{
    if (!HasValues())
        return MarkerOutLines_Reset();
    // The whole list is checked before any outline changes, so a null or wrong marker throws with
    // the outlines intact. Tag is set to 0 here because the last loop reads it.
    for (TGraphMarkerLine *M : aMarkerList) {
        if (M != nullptr)
            M->Tag = 0;
        if (M == nullptr || M->MarkerType() != mt_LevelLegend)
            throw EMVSystem(137);
    }
    // A level marker's level is the x of its position.
    const auto level = [](const TGraphMarkerLine *M) { return M->Absc().x; };
    bool changed = false;
    // Outlines at 1 and 2 with markers at 2 and 3: outline 2 is tagged and kept, 1 is deleted and
    // 3 is calculated below. Levels must match exactly. Kept outlines are not recalculated, so
    // after a change of the grid the caller has to pass false or reset first.
    if (aCached) {
        for (int32_t k = 0; k < MarkerOutLines_Count(); ++k)
            for (TGraphMarkerLine *M : aMarkerList)
                if (level(M) == MarkerOutLines_Level(k)) {
                    changed = MarkerOutLines_SetTag(k, M->Selected()) || changed;
                    // Marks the marker as served, so that the last loop makes no second outline
                    // for it.
                    M->Tag = -1;
                }
        changed = MarkerOutLines_DeleteNonTagged() || changed;
    } else {
        changed = MarkerOutLines_Reset();
    }
    for (TGraphMarkerLine *M : aMarkerList)
        if (M->Tag != -1) {
            MarkerOutLines_AddAndCalc(level(M), M->Selected(), FMap);
            changed = true;
        }
    return changed;
}

void TContourGrid::MarkerOutLines_Get_CDs(const TCurveDataListGraph &aCDs,
                                          const TMinMaxRec &aGraphRangeY,
                                          const TContourMapZRec &aMapZParams,
                                          const TMinMaxRec &aGraphRangeX, TAxisTypes axAxisType,
                                          double axLigShift, TCurveDataGraph &aCD1,
                                          TCurveDataGraph &aCD2)
{
    const double yRef =
        aMapZParams.IsSpec_yValue ? aMapZParams.yValue : MinMax_Center(aGraphRangeY);
    const int32_t newest = MarkerOutLines_Count() - 1;
    if (newest < 0) {
        Set_ProcWinLimitCurves(aCDs, aGraphRangeY, axAxisType, axLigShift, aCD1, aCD2);
        return;
    }
    const TContourMarkerOutline &O = *MarkerOutLines_Get(newest);
    const uint64_t outline = MarkerOutLines_Generation(newest);
    // Testing the first curve is enough, since both are marked together below.
    if (Made_From(aCD1, O.MarkerLevel(), outline, aMapZParams.ProcType, yRef))
        return;
    // The limit curves are set first; the outline then works on these same two curves.
    Set_ProcWinLimitCurves(aCDs, aGraphRangeY, axAxisType, axLigShift, aCD1, aCD2);
    O.Get_CDs(aMapZParams, aGraphRangeX, yRef, aCD1, aCD2);
    // Marked last, so that a call that throws above leaves no record of curves that were not
    // finished.
    Mark_MadeFrom(aCD1, O.MarkerLevel(), outline, aMapZParams.ProcType, yRef);
    Mark_MadeFrom(aCD2, O.MarkerLevel(), outline, aMapZParams.ProcType, yRef);
}
