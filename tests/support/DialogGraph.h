#pragma once
// A small marker graph for the tests of the graph dialogs: laid out at
// 500 x 300 over x 0 .. 10, with the hooks the dialogs reach recorded and a
// view that a test can shape.

#include "MVLib/graphviews/XG_Graph_Marker.h"

#include <optional>
#include <vector>

class TDialogGraph : public TKGraph_Marker
{
public:
    TDialogGraph()
    {
        StyleLayout().FGrid.SizingType = gsz_Window;
        StyleLayout().FFont.SizeGraphDyn = false;
        resize(500, 300);
        Set_xRange({0, 10});
        Set_ProcWinEnabled(true);
        OnSetModified = [this](TSender) { ++Modified; };
        OnProcWinChange = [this](TSender) { ++ProcWinChanges; };
        OnMarkerClicked = [this](TSender, TObject *aItem, TGraphItemSelTypes t) {
            Clicks.push_back({aItem, t});
        };
        SizeAll();
    }
    TGraphViewRec Get_GraphView() override
    {
        TGraphViewRec V = TKGraph_Marker::Get_GraphView();
        if (View)
            V = *View;
        return V;
    }
    bool HasSelectedCurves(bool) const override { return SelectedCurves; }
    bool HasValuesLeft(bool) const override { return true; }
    void ProcWin_Replace() override { ++Replaced; }
    void SizeData() override { ++Sized; }
    TGraphRangeRec Get_yRangeEx() override
    {
        TGraphRangeRec Y = Get_xRangeEx();
        Y.R = {-5, 5};
        return Y;
    }

    std::optional<TGraphViewRec> View;
    bool SelectedCurves = false;
    int Modified = 0;
    int ProcWinChanges = 0;
    int Replaced = 0;
    int Sized = 0;
    struct TClick
    {
        TObject *Item;
        TGraphItemSelTypes Type;
    };
    std::vector<TClick> Clicks;
};
