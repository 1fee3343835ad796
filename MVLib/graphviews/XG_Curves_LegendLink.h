#pragma once
// What the legend list box and the legend tree share as legend controls of a
// curve graph: cutting the graph's hold on a control, the control's font and
// colours, and the row geometry and selection of their curve rows. A row
// model here is any list model with Count(), Curve(row) (null for a row with
// no curve) and index(row).

#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

class QFont;
class QKeyEvent;
class TClipCurvesBase;

// Holds a control's painting off for a block, on again however it ends.
class TUpdateBlock
{
public:
    explicit TUpdateBlock(QWidget *aWidget, bool aOn = true) : FWidget(aOn ? aWidget : nullptr)
    {
        if (FWidget)
            FWidget->setUpdatesEnabled(false);
    }
    ~TUpdateBlock()
    {
        if (FWidget)
            FWidget->setUpdatesEnabled(true);
    }
    TUpdateBlock(const TUpdateBlock &) = delete;
    TUpdateBlock &operator=(const TUpdateBlock &) = delete;

private:
    QWidget *FWidget;
};

TRect ToTRect(const QRect &R);
// The keys that move the current row.
bool IsNavigationKey(int aKey);

// The graph lets go of the control wherever it holds it, list or tree.
void Release_LegendLink(TKGraph_Curves &aGraph, TCurveLegendLink *aLink);
bool IsLegendLinkOf(const TKGraph_Curves &aGraph, const TCurveLegendLink *aLink);

// The graph's default font at the graph's default size.
QFont Legend_DefaultFont();
// Keeps the control's font family and sets the graph's default size.
void Set_LegendFontSize(QWidget &aControl);
// Paints the control's background in the graph's legend list colour.
void Apply_LegendListColors(QWidget &aControl, const TKGraph_Curves &aGraph);
// Return or Enter edits the curve legends, Escape unselects the curves and
// Delete deletes them; the key is accepted then.
void Run_LegendKeyCommand(TKGraph_Curves &aGraph, QKeyEvent &e);
// Posts a message without parameters to the graph, if there is one.
void Post_LegendMsg(TKGraph_Curves *aGraph, int32_t aMsg);

// The row's rectangle in client coordinates across the viewport's width;
// empty for a row out of range.
QRect LegendRowRect(const QAbstractItemView &aView, int32_t aRow, int32_t aCount);
int32_t LegendRowAt(const QAbstractItemView &aView, const QPoint &aClientPos);
// Puts the form over the current row, or beside the control without one.
void Move_FormToLegendRow(QAbstractItemView &aView, const QRect &aRowRect, bool aHasRow,
                          QWidget *aSubCtrl);
void Add_CurvesToClipList(const std::vector<TCurveDataGraph *> &aCurves,
                          TClipCurvesBase &aClipList);

template <class TRows>
bool IsLegendRowSelected(const QAbstractItemView &aView, const TRows &aRows, int32_t aRow)
{
    return aView.selectionModel()->isSelected(aRows.index(aRow));
}

// Selects exactly the rows of the curves; none given leaves the selection.
template <class TRows>
void Select_LegendRows(QAbstractItemView &aView, const TRows &aRows,
                       const std::vector<TCurveDataGraph *> &aCurves)
{
    if (aCurves.empty())
        return;
    QItemSelection sel;
    for (int32_t row = 0; row < aRows.Count(); ++row) {
        const TCurveDataGraph *CD = aRows.Curve(row);
        if (CD && std::find(aCurves.begin(), aCurves.end(), CD) != aCurves.end())
            sel.select(aRows.index(row), aRows.index(row));
    }
    aView.selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
}

template <class TRows>
int32_t Count_SelectedLegendCurves(const QAbstractItemView &aView, const TRows &aRows)
{
    int32_t n = 0;
    for (int32_t row = 0; row < aRows.Count(); ++row)
        if (aRows.Curve(row) && IsLegendRowSelected(aView, aRows, row))
            ++n;
    return n;
}

// Appends the curves of the selected rows, in row order.
template <class TRows>
void Append_SelectedLegendCurves(const QAbstractItemView &aView, const TRows &aRows,
                                 std::vector<TCurveDataGraph *> &aList)
{
    for (int32_t row = 0; row < aRows.Count(); ++row)
        if (TCurveDataGraph *CD = aRows.Curve(row); CD && IsLegendRowSelected(aView, aRows, row))
            aList.push_back(CD);
}

template <class TRows>
void Set_LegendRowSelected(QAbstractItemView &aView, const TRows &aRows, int32_t aRow, bool aValue)
{
    if (aRow >= 0)
        aView.selectionModel()->select(aRows.index(aRow), aValue ? QItemSelectionModel::Select
                                                                 : QItemSelectionModel::Deselect);
}

template <class TRows>
void Set_LegendFocusRow(QAbstractItemView &aView, const TRows &aRows, int32_t aRow)
{
    if (aRow >= 0)
        aView.selectionModel()->setCurrentIndex(aRows.index(aRow), QItemSelectionModel::NoUpdate);
}
