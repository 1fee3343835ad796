/*
 * Stands in for a legend list by reading the curves afresh from the graph at every question, while
 * the selection is a separate list of borrowed curve pointers. The object registers itself with
 * the graph when built and unregisters when destroyed. A curve that goes away must be reported
 * through NotifyCurveDestroyed, or the selection would keep a dangling pointer.
 */
#pragma once
// A legend control for curve-graph tests: it lists the graph's curves and
// keeps a selection of its own, without drawing anything.

#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QWidget>

#include <algorithm>
#include <vector>

class TCurveLegendStub : public QWidget, public TCurveLegendLink
{
public:
    explicit TCurveLegendStub(TKGraph_Curves *aGraph) : FGraph(aGraph)
    {
        aGraph->Set_LegendListbox(this);
    }
    ~TCurveLegendStub() override
    {
        // Skipped once Set_Graph has cleared the pointer, as there is then no graph to unregister
        // from.
        if (FGraph)
            FGraph->Set_LegendListbox(nullptr);
    }

    void Set_Graph(TKGraph_Curves *aGraph) override { FGraph = aGraph; }
    QWidget *LegendControl() const override { return const_cast<TCurveLegendStub *>(this); }
    // Without CheckOnItems the answer is true even for a graph with no curves.
    bool HasLegends(bool CheckOnItems) const override { return !CheckOnItems || !Curves().empty(); }
    int32_t NumLegends(bool) const override { return int32_t(Curves().size()); }
    int32_t NumSelectedCurves() const override
    {
        // -1 means there are no curves at all, 0 that there are some but none is selected.
        return Curves().empty() ? -1 : int32_t(FSelected.size());
    }
    TCurveDataGraph *GetSelCurve() const override
    {
        return FSelected.empty() ? nullptr : FSelected.front();
    }
    TCurveDataGraph *Get_Curve(int32_t aIndex) const override
    {
        const auto all = Curves();
        return aIndex >= 0 && aIndex < int32_t(all.size()) ? all[size_t(aIndex)] : nullptr;
    }
    bool Get_CurveSelected(const TCurveDataGraph *CD) const override
    {
        return std::find(FSelected.begin(), FSelected.end(), CD) != FSelected.end();
    }
    void Set_CurveSelected(TCurveDataGraph *CD, bool Value) override
    {
        // Removing first keeps a curve from being listed twice and moves a reselected one to the
        // end: selecting A, B, then A again leaves B, A, and GetSelCurve gives B.
        FSelected.erase(std::remove(FSelected.begin(), FSelected.end(), CD), FSelected.end());
        if (Value)
            FSelected.push_back(CD);
    }
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override
    {
        // Appends to aList without clearing it.
        aList.insert(aList.end(), FSelected.begin(), FSelected.end());
    }
    // Adds to the selection; curves already selected stay so.
    void SetFocusCurve(TCurveDataGraph *CD) override { Set_CurveSelected(CD, true); }
    void SelectAll() override { FSelected = Curves(); }
    void UnSelectAll() override { FSelected.clear(); }
    void UpdateLegends() override {}
    void SortOnCDSortingIndex(bool) override {}
    void Set_NumColumns(int32_t) override {}
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override { Set_CurveSelected(CD, false); }
    void MoveFormToSelLegend(QWidget *) override { ++FPlaced; }

    int FPlaced = 0;

private:
    // Left-axis curves come before right-axis ones, and a null list is skipped. With two left
    // curves, index 2 is the first right one.
    std::vector<TCurveDataGraph *> Curves() const
    {
        std::vector<TCurveDataGraph *> all;
        if (!FGraph)
            return all;
        for (auto *list : {FGraph->zLCurveDataList(), FGraph->zRCurveDataList()})
            if (list)
                for (int32_t i = 0; i < list->Get_NumCurves(); ++i)
                    all.push_back(list->Get_Curve(i));
        return all;
    }

    TKGraph_Curves *FGraph;
    std::vector<TCurveDataGraph *> FSelected;
};
