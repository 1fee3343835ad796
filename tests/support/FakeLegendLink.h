/*
 * Answers the graph's legend questions without storing rows: Rows() reads the graph's two curve
 * lists afresh on each call, and counts, lookups and the ordered selection follow from it. What it
 * keeps is the graph pointer, a widget to show as its control, and a set of selected curves. The
 * constructor hooks the object into the graph and the destructor unhooks it, so the graph must
 * still exist then unless Set_Graph(nullptr) came first.
 */
#pragma once
// A legend control for curve-graph tests: one row per curve of the graph, in
// family order, with a selection of the test's choosing.

#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QWidget>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

class TFakeLegendLink : public TCurveLegendLink
{
public:
    explicit TFakeLegendLink(TKGraph_Curves &aGraph) : FGraph(&aGraph)
    {
        aGraph.Set_LegendListbox(this);
    }
    ~TFakeLegendLink() override
    {
        if (FGraph != nullptr)
            FGraph->Set_LegendListbox(nullptr);
    }

    void Set_Graph(TKGraph_Curves *aGraph) override { FGraph = aGraph; }
    QWidget *LegendControl() const override { return FWidget.get(); }
    bool HasLegends(bool CheckOnItems) const override { return !CheckOnItems || !Rows().empty(); }
    int32_t NumLegends(bool) const override { return int32_t(Rows().size()); }
    int32_t NumSelectedCurves() const override
    {
        // -1 means there are no rows at all, while 0 means there are rows but none is selected.
        return Rows().empty() ? -1 : int32_t(FSelected.size());
    }
    // Gives the first selected curve in row order, not in order of selection: with rows A, B, C
    // and C selected before B, the result is B.
    TCurveDataGraph *GetSelCurve() const override
    {
        std::vector<TCurveDataGraph *> Sel;
        GetSelCurves(Sel);
        return Sel.empty() ? nullptr : Sel.front();
    }
    TCurveDataGraph *Get_Curve(int32_t aIndex) const override
    {
        const auto R = Rows();
        return aIndex >= 0 && aIndex < int32_t(R.size()) ? R[size_t(aIndex)] : nullptr;
    }
    bool Get_CurveSelected(const TCurveDataGraph *CD) const override
    {
        return FSelected.count(CD) > 0;
    }
    void Set_CurveSelected(TCurveDataGraph *CD, bool Value) override
    {
        if (Value)
            FSelected.insert(CD);
        else
            FSelected.erase(CD);
    }
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override
    {
        // Walking the rows gives a stable order; the set itself is sorted by pointer value, which
        // can change between runs. Found curves are appended, and what aList already holds stays.
        for (TCurveDataGraph *CD : Rows())
            if (FSelected.count(CD))
                aList.push_back(CD);
    }
    void SetFocusCurve(TCurveDataGraph *) override {}
    void SelectAll() override
    {
        for (TCurveDataGraph *CD : Rows())
            FSelected.insert(CD);
    }
    void UnSelectAll() override { FSelected.clear(); }
    void UpdateLegends() override {}
    void SortOnCDSortingIndex(bool) override {}
    void Set_NumColumns(int32_t) override {}
    // The pointer serves only as a key here and is not dereferenced. Left in the set, it would
    // dangle, and a later curve at the same address would seem selected.
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override { FSelected.erase(CD); }
    void MoveFormToSelLegend(QWidget *) override {}

    std::vector<TCurveDataGraph *> Rows() const
    {
        std::vector<TCurveDataGraph *> R;
        if (FGraph == nullptr)
            return R;
        // The zL list comes before the zR list, so with two zL curves and one zR curve, index 2 is
        // the zR curve.
        for (TCurveDataListGraph *L : {FGraph->zLCurveDataList(), FGraph->zRCurveDataList()})
            for (int32_t i = 0; i < L->Get_NumCurves(); ++i)
                R.push_back(L->Get_Curve(i));
        return R;
    }

private:
    TKGraph_Curves *FGraph;
    std::unique_ptr<QWidget> FWidget = std::make_unique<QWidget>();
    std::set<const TCurveDataGraph *> FSelected;
};
