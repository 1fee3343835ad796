#pragma once
// A graph control with fixed axis ranges and plot rectangles, for the tests
// of the items that sit on a graph: no layout runs, so the grid-line snapping
// finds no grid lines and leaves values as they are.

#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Procs.h"

class TMarkerTestGraph : public TKGraph_Base
{
public:
    TMarkerTestGraph()
    {
        FGraphRects.Graph = {100, 50, 600, 350};
        FGraphRects.LevelLeg = {620, 60, 639, 339};
        X.GR = Y.GR = FGraphRects.Graph;
        X.R = {0, 10};
        Y.R = {-5, 5};
        Z.R = {0, 100};
        Z.GR = FGraphRects.LevelLeg;
        Z.GraphType = gt_Contour;
        Set_Kind(gt_Cartesian);
    }
    void Set_Kind(TGraphTypes t)
    {
        X.GraphType = Y.GraphType = t;
        if (t == gt_Polar) {
            X.R = {-180, 180};
            X.Pol.X0 = 350;
            X.Pol.Y0 = 200;
            X.Pol.R0() = 150;
            X.Pol.Set_PolarType(dpt_Full);
        }
    }
    TGraphRangeRec Get_xRangeEx() override { return X; }
    TGraphRangeRec Get_yRangeEx() override { return Y; }
    TGraphRangeRec Get_zRangeEx() override { return Z; }
    bool HasLegends(bool) const override { return Legends; }
    bool LevelLegendGridLinesToRange(int32_t, int32_t, TMinMaxRec &aValRange,
                                     TMinMaxIntRec &aFullPixRange,
                                     TMinMaxIntRec &aPixRange) override
    {
        if (!LevelGrid)
            return false;
        aValRange = {40, 50};
        aFullPixRange = {Z.GR.Top, Z.GR.Bottom};
        aPixRange = {ValueToPixel_Y(Z, 50), ValueToPixel_Y(Z, 40)};
        return true;
    }

    TGraphRangeRec X, Y, Z;
    bool Legends = true;
    bool LevelGrid = false;
};
