#pragma once
// The contour bitmap with its value grid: the graph's curve family resampled
// onto one node per pixel column and row of the plot, rendered at the levels
// of the graph's z range, and the level markers' iso-lines kept in step with
// the markers and turned into curves.

#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphviews/XG_Contour_Bitmap.h"

#include <vector>

class TCurveDataGraph;
class TCurveDataListGraph;
class TGraphMarkerLine;

class TContourGrid : public TContourBitmap
{
public:
    explicit TContourGrid(TKGraph_Base *aGraph);
    ~TContourGrid() override;

    const TContourMapRec &Map() const { return FMap; }

    // The inherited reset, and the grid is freed.
    void ResetValid() override;
    bool HasValues() const;
    // The smallest and largest grid value; (0, 0) without values.
    TMinMaxRec CalcExtrema() const;
    // A grid of at most RowsMem rows and ColsMem columns, and no more than the
    // plot's pixel rows and columns plus the borders can fill, filled from the
    // graph's curve family.
    void MapToGrid(int32_t RowsMem, int32_t ColsMem, const TMinMaxRec &xRange,
                   const TMinMaxRec &yRange, double xLigCenter, double yLigCenter,
                   TAxisTypes xAxisType, TAxisTypes yAxisType, TBodeTypes BodeType);
    // The rendering in the graph rectangle's size at the graph's z range;
    // nothing without values or a usable range.
    void DrawContourGraph(const TContourRenderLevelRec &aContourRenderLevel,
                          TContourLevelsRec &aContourLevels);
    // Brings the outlines in step with the level markers; aCached keeps an
    // outline whose level a marker still has. True when anything changed.
    // A marker that is not a level marker (or none) is EMVSystem 137; the
    // markers' Tag is used for the matching.
    bool MarkerOutLines_Calc(const std::vector<TGraphMarkerLine *> &aMarkerList, bool aCached);
    // aCD1 and aCD2 follow the newest outline above and below the reference
    // ordinate (aMapZParams' y, else the middle of aGraphRangeY); without
    // outlines they are the limit curves of the family's processing window.
    // Curves made from the same outline with the same rule and reference are
    // left as they are.
    void MarkerOutLines_Get_CDs(const TCurveDataListGraph &aCDs, const TMinMaxRec &aGraphRangeY,
                                const TContourMapZRec &aMapZParams, const TMinMaxRec &aGraphRangeX,
                                TAxisTypes axAxisType, double axLigShift, TCurveDataGraph &aCD1,
                                TCurveDataGraph &aCD2);

private:
    TContourMapRec FMap;
};
