/*
 * Collects curve pointers in the order they are added and hands them out as one list; clearing or
 * destroying it drops the pointers without deleting the curves, which must outlive their stay
 * here.
 */
#pragma once
// Placeholder of the curve clip lists until the curve clipboard lands.
#include "MVLib/graph/XG_CurveDataGraph.h"
#include <vector>
class TKGraph_Curves;
class TClipCurvesBase
{
public:
    virtual ~TClipCurvesBase() = default;
    virtual void Clear() { FCDs.clear(); }
    void Add_ExternalCurve(TCurveDataGraph *aCD) { FCDs.push_back(aCD); }
    int32_t Get_NumCurves() const { return int32_t(FCDs.size()); }
    const std::vector<TCurveDataGraph *> &CDs() const { return FCDs; }
    void MakeCopy(TKGraph_Curves *, TKGraph_Curves *) { FCDs.clear(); }

private:
    std::vector<TCurveDataGraph *> FCDs;
};
class TClipCurvesPaste : public TClipCurvesBase
{
};
