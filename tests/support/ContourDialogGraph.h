#pragma once

// A small real contour graph for the tests of the contour dialogs.

#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"

#include <memory>

namespace dialoggraphs {

// A contour graph of 9 by 5 points, z = x + y.
inline std::unique_ptr<TKGraph_Contour> Make_ContourGraph()
{
    auto G = std::make_unique<TKGraph_Contour>();
    G->resize(400, 300);
    const int32_t nx = 9, ny = 5;
    TCurveDataListGraph &L = G->CreateCurves(nx, ny, TDataPropRec{dom_Freq, dbl_Rms, 1.0}, false);
    for (int32_t k = 0; k < ny; ++k) {
        const double y = 90.0 * k / (ny - 1);
        TCurveDataGraph *C = L.Get_Curve(k);
        for (int32_t i = 0; i < nx; ++i) {
            const double x = 100.0 * i / (nx - 1);
            C->Point_Add(x, x + y, 0);
        }
        C->Set_yAxisOrgValue(y);
    }
    L.Check_Curves();
    G->UpdateGraph();
    return G;
}

// The y axis becomes an azimuth: each curve's parameter is its angle in
// degrees, 75 apart, and the y axis shows degrees.
inline void Make_AzimuthGraph(TKGraph_Contour &aGraph)
{
    TCurveDataListGraph &L = aGraph.CurveDataList();
    for (int32_t k = 0; k < L.Get_NumCurves(); ++k) {
        L.Get_Curve(k)->ExtParam.CoordType = gcs_Spherical;
        L.Get_Curve(k)->ExtParam.AsYAxis = cpy_x3;
        L.Get_Curve(k)->Set_yAxisOrgValue(75.0 * k);
    }
    L.Set_yUnit(ut_Degree);
    L.Check_Curves();
    TGraphLegendFormatRec F = aGraph.Get_LegendFormat(gar_yAxis, false);
    F.DeciUnits.U = ut_Degree;
    aGraph.Set_LegendFormat(gar_yAxis, F);
    aGraph.UpdateGraph(TGraphAxisSet{gar_yAxis});
}

} // namespace dialoggraphs
