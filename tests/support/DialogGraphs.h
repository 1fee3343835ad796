#pragma once

// Small real graphs for the tests of the graph dialogs: a curve graph with a
// few curves and a legend control that lists them; message boxes answered.

#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "platform/P_MessageBox.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace dialoggraphs {

// A legend control as the list box is to the graph: one row per curve in
// sorting order, a focused row and a selection.
class TRowsLegend : public QWidget, public TCurveLegendLink
{
public:
    void Set_Graph(TKGraph_Curves *aGraph) override { Graph = aGraph; }
    QWidget *LegendControl() const override { return const_cast<TRowsLegend *>(this); }
    bool HasLegends(bool CheckOnItems) const override { return !CheckOnItems || !Rows.empty(); }
    int32_t NumLegends(bool) const override { return int32_t(Rows.size()); }
    int32_t NumSelectedCurves() const override
    {
        return Rows.empty() ? -1 : int32_t(Selected.size());
    }
    TCurveDataGraph *GetSelCurve() const override { return Focus; }
    TCurveDataGraph *Get_Curve(int32_t i) const override
    {
        return i >= 0 && i < int32_t(Rows.size()) ? Rows[std::size_t(i)] : nullptr;
    }
    bool Get_CurveSelected(const TCurveDataGraph *CD) const override
    {
        return std::find(Selected.begin(), Selected.end(), CD) != Selected.end();
    }
    void Set_CurveSelected(TCurveDataGraph *CD, bool Value) override
    {
        Selected.erase(std::remove(Selected.begin(), Selected.end(), CD), Selected.end());
        if (Value)
            Selected.push_back(CD);
    }
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override
    {
        aList.insert(aList.end(), Selected.begin(), Selected.end());
    }
    void SetFocusCurve(TCurveDataGraph *CD) override { Focus = CD; }
    void SelectAll() override { Selected = Rows; }
    void UnSelectAll() override { Selected.clear(); }
    void UpdateLegends() override { SortOnCDSortingIndex(false); }
    void SortOnCDSortingIndex(bool) override
    {
        Rows.clear();
        if (!Graph)
            return;
        std::vector<TCurveDataBase *> all;
        Graph->Get_AllCurves(all, false);
        for (TCurveDataBase *C : all)
            Rows.push_back(static_cast<TCurveDataGraph *>(C));
    }
    void Set_NumColumns(int32_t n) override { Columns = n; }
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override
    {
        Rows.erase(std::remove(Rows.begin(), Rows.end(), CD), Rows.end());
        Selected.erase(std::remove(Selected.begin(), Selected.end(), CD), Selected.end());
        if (Focus == CD)
            Focus = nullptr;
    }
    void MoveFormToSelLegend(QWidget *) override {}

    TKGraph_Curves *Graph = nullptr;
    std::vector<TCurveDataGraph *> Rows;
    std::vector<TCurveDataGraph *> Selected;
    TCurveDataGraph *Focus = nullptr;
    int32_t Columns = -1;
};

// A curve graph that counts the searches for a curve by its identifier.
class TSearchCountingGraph : public TKGraph_Curves
{
public:
    TCurveDataGraph *Get_CurveOnID(int64_t anID) const override
    {
        ++Searches;
        return TKGraph_Curves::Get_CurveOnID(anID);
    }
    mutable int32_t Searches = 0;
};

// A curve graph of aCount real curves over 0 .. 10 named "C1", "C2", ...
// with legends "Curve 1", ...; with a legend control when aWithLegend.
template <class TGraph = TKGraph_Curves>
struct TCurveGraphOf
{
    explicit TCurveGraphOf(int32_t aCount = 3, bool aWithLegend = true)
    {
        G = std::make_unique<TGraph>();
        G->resize(400, 300);
        G->Set_xRange({0, 10});
        for (int32_t k = 0; k < aCount; ++k) {
            TCurveDataGraph *CD = G->AddLeftCurve(11, false, QStringLiteral("Curve %1").arg(k + 1));
            CD->Reset_Add(11, 0);
            for (int32_t i = 0; i <= 10; ++i)
                CD->Point_Add(i, Complex{(k + 1) * std::sin(i * 0.5), 0});
            CD->Check_Curve();
            Curves.push_back(CD);
        }
        if (aWithLegend) {
            Legend = std::make_unique<TRowsLegend>();
            G->Set_LegendListbox(Legend.get());
            Legend->SortOnCDSortingIndex(false);
        }
        G->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
    }
    ~TCurveGraphOf()
    {
        if (G && Legend)
            G->Set_LegendListbox(nullptr);
    }

    std::unique_ptr<TGraph> G;
    std::unique_ptr<TRowsLegend> Legend;
    std::vector<TCurveDataGraph *> Curves;
};
using TCurveGraph = TCurveGraphOf<>;

// Answers every message box with aAnswer and counts the boxes; the real box
// comes back when it goes.
struct TMessageAnswers
{
    explicit TMessageAnswers(QMessageBox::StandardButton aAnswer = QMessageBox::Ok)
        : Answer(aAnswer)
    {
        Old = Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Texts.push_back(aRequest.Text);
            return Answer;
        });
    }
    ~TMessageAnswers() { Set_MessageBoxDisplay(Old); }

    QMessageBox::StandardButton Answer;
    std::vector<QString> Texts;
    TMessageBoxDisplay Old;
};

} // namespace dialoggraphs
