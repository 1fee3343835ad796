#pragma once
// What the legend list box and the legend tree share as legend controls of a
// curve graph: cutting the graph's hold on a control, the control's font and
// colours, the row geometry and selection of their curve rows, the hint, and
// the control base both derive from. A row model here is any list model with
// Count(), Curve(row) (null for a row with no curve) and index(row).

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_DragObjs.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

class QFont;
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

inline constexpr int32_t cLegendRowHeight = 20;

// The hint of a legend: the curve's legend, with aWithProperties followed by
// CR LF CR LF and its whole property sheet.
QString LegendHintText(const TCurveDataGraph &CD, bool aWithProperties);
// A tool-tip window owned by aOwner, hidden.
QLabel *Create_LegendHintWnd(QWidget *aOwner);
// Shows the text with the font, at most the screen's width wide, and sizes
// the window to it.
void Set_LegendHintText(QLabel &aHint, const QString &aText, const QFont &aFont);
// The fill of a legend row: the graph's legend list colour, the control's
// base colour where that is transparent.
QColor LegendRowFill(const TKGraph_Curves &aGraph, const QWidget &aControl);

// What the legend list box and the legend tree do alike, over their view
// (QListView, QTreeView) and their row model: the graph link, the selection
// queries, the hint, the popup, the gestures and keys, and the drag. The
// model answers Count(), Curve(row), RowOf(curve), index(row) and Clear().
template <class TView, class TRows>
class TKGLegendView : public TView, public TCurveLegendLink, public TCurveDragSource
{
public:
    explicit TKGLegendView(QWidget *aOwner) : TView(aOwner) {}
    ~TKGLegendView() override
    {
        // The graph lets go of a control it holds; then the link is cut.
        if (TKGraph_Curves *graph = Graph())
            Release_LegendLink(*graph, this);
        QObject::disconnect(FGraphLink);
    }

    // --- the graph
    TKGraph_Curves *Graph() const { return FGraph.data(); }
    // Attaches a curve graph; the present graph changes nothing. Null lets
    // go of the graph, and of every curve, only once the graph itself let go
    // of the control: a host writing null leaves the graph attached.
    void Set_Graph(TKGraph_Curves *aGraph) override
    {
        if (!aGraph) {
            if (FGraph && !IsLegendLinkOf(*FGraph, this))
                Graph_Gone();
            return;
        }
        if (aGraph == FGraph.data())
            return;
        // A graph that still holds the control lets go of it first.
        if (TKGraph_Curves *old = Graph()) {
            Release_LegendLink(*old, this);
            Graph_Gone();
        }
        FGraph = aGraph;
        FGraphLink = QObject::connect(aGraph, &QObject::destroyed, this, [this] { Graph_Gone(); });
        Set_LegendFontSize(*this);
    }
    QWidget *LegendControl() const override { return const_cast<TKGLegendView *>(this); }
    // How many curves a row of the control shows side by side.
    virtual int32_t Columns() const = 0;

    // --- rows
    // The control exists; with CheckOnItems, it has rows of curves, hidden
    // curves included.
    bool HasLegends(bool CheckOnItems) const override
    {
        return !CheckOnItems || NumLegends(false) > 0;
    }
    int32_t NumLegends(bool IgnoreHidden) const override
    {
        int32_t n = 0;
        for (int32_t row = 0; row < FRows->Count(); ++row)
            if (const TCurveDataGraph *CD = FRows->Curve(row);
                CD && !(IgnoreHidden && CD->HideCurve()))
                ++n;
        return n;
    }
    int32_t NumSelectedCurves() const override
    {
        if (!HasLegends(true))
            return -1;
        return Count_SelectedLegendCurves(*this, *FRows);
    }

    // --- selection
    TCurveDataGraph *GetSelCurve() const override
    {
        const QModelIndex i = this->currentIndex();
        return i.isValid() ? FRows->Curve(i.row()) : nullptr;
    }
    void GetSelCurvesToClipList(TClipCurvesBase &aClipList) const override
    {
        std::vector<TCurveDataGraph *> list;
        GetSelCurves(list);
        Add_CurvesToClipList(list, aClipList);
    }
    // The selected curves, or every curve without a selection.
    void GetAllOrSelCurves(std::vector<TCurveDataGraph *> &aList) const
    {
        const size_t before = aList.size();
        GetSelCurves(aList);
        if (aList.size() != before)
            return;
        for (int32_t row = 0; row < FRows->Count(); ++row)
            if (TCurveDataGraph *CD = FRows->Curve(row))
                aList.push_back(CD);
    }
    void SelectAll() override
    {
        HideItemHint();
        this->selectAll();
    }
    void UnSelectAll() override
    {
        HideItemHint();
        this->clearSelection();
    }
    void MoveFormToSelLegend(QWidget *aSubCtrl) override
    {
        const QModelIndex i = this->currentIndex();
        Move_FormToLegendRow(*this, LegendRowRect(*this, i.row(), FRows->Count()), i.isValid(),
                             aSubCtrl);
    }

    // --- hints
    bool ShowItemHints() const { return FShowItemHints; }
    void Set_ShowItemHints(bool aValue) { FShowItemHints = aValue; }
    // Shows the legend of the row under the point when it does not fit, or
    // with Ctrl+Shift held the legend and the curve's properties.
    void ShowItemHint(const QPoint &aClientPos)
    {
        if (!FShowItemHints || !this->hasFocus())
            return;
        const int32_t row = LegendRowAt(*this, aClientPos);
        if (row < 0)
            return;
        if (FHintWnd && FHintWnd->isVisible() && FHintRow == row)
            return;
        const TCurveDataGraph *CD = FRows->Curve(row);
        if (!CD)
            return;
        const bool all = IsCtrlShiftDown();
        if (!all && this->viewport()->width() >= CD->LegendWidth + 2) {
            HideItemHint();
            return;
        }
        if (!FHintWnd)
            FHintWnd = Create_LegendHintWnd(this);
        FHintText = LegendHintText(*CD, all);
        FHintRow = row;
        Set_LegendHintText(*FHintWnd, FHintText, this->font());
        const QPoint at = this->viewport()->mapToGlobal(
            HintPos(LegendRowRect(*this, row, FRows->Count()), FHintWnd->height()));
        if (!FHintWnd->isVisible() || FHintWnd->pos() != at) {
            FHintWnd->move(at);
            FHintWnd->show();
        }
    }
    void HideItemHint()
    {
        if (FHintWnd)
            FHintWnd->hide();
        FHintRow = -1;
    }
    // The hint window, null until first needed; its row, -1 for none.
    QLabel *HintWnd() const { return FHintWnd; }
    int32_t HintRow() const { return FHintRow; }
    // The hint's text as built, with its CR LF line breaks.
    const QString &HintText() const { return FHintText; }

    // --- popup and drag
    QMenu *PopupMenu() const { return FPopupMenu.data(); }
    void Set_PopupMenu(QMenu *aMenu) { FPopupMenu = aMenu; }
    TCurveDragObj *CurveDragObj() const { return FCurveDragObj.get(); }
    TKGraph_Curves *DragSourceGraph() const override { return Graph(); }
    // Drags the selected curves; nothing without a graph or a selection.
    void startDrag(Qt::DropActions /*aSupportedActions*/) override
    {
        if (!FGraph || FCurveDragObj)
            return;
        HideItemHint();
        FCurveDragObj = std::make_unique<TCurveDragObj>(this);
        if (FCurveDragObj->ClipCurves().Get_NumCurves() == 0) {
            FCurveDragObj.reset();
            return;
        }
        // The drag runs the event loop: the control may go before it ends.
        QPointer<TKGLegendView> self(this);
        Exec_DragObject(this, FCurveDragObj.get());
        if (self)
            FCurveDragObj.reset();
    }

protected:
    // Where the hint of a row goes, in client coordinates.
    virtual QPoint HintPos(const QRect &aRowRect, int32_t aHintHeight) const = 0;

    bool IsRowSelected(int32_t aRow) const { return IsLegendRowSelected(*this, *FRows, aRow); }
    void Select_Rows(const std::vector<TCurveDataGraph *> &aCurves)
    {
        Select_LegendRows(*this, *FRows, aCurves);
    }
    void Apply_Colors()
    {
        if (FGraph)
            Apply_LegendListColors(*this, *FGraph);
    }
    void Post_ToGraph(int32_t aMsg) const { Post_LegendMsg(FGraph.data(), aMsg); }
    // Draws the row's curve legend into the rectangle over the fill.
    void Draw_RowLegend(QPainter &aPainter, TKGraph_Curves &aGraph, const QColor &aFill,
                        const QRect &aRect, int32_t aRow)
    {
        TCurveDataGraph *CD = FRows->Curve(aRow);
        if (!CD)
            return;
        aPainter.save();
        aPainter.setFont(this->font());
        aPainter.setBrush(aFill);
        aGraph.DrawLegend(CD, aPainter, ToTRect(aRect), true, IsRowSelected(aRow), false);
        aPainter.restore();
    }

    void mouseMoveEvent(QMouseEvent *e) override
    {
        TView::mouseMoveEvent(e);
        ShowItemHint(e->position().toPoint());
    }
    void enterEvent(QEnterEvent *e) override
    {
        TView::enterEvent(e);
        ShowItemHint(this->viewport()->mapFromGlobal(QCursor::pos()));
    }
    void leaveEvent(QEvent *e) override
    {
        TView::leaveEvent(e);
        HideItemHint();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        TView::focusOutEvent(e);
        HideItemHint();
    }
    void showEvent(QShowEvent *e) override
    {
        TView::showEvent(e);
        HideItemHint();
    }
    void hideEvent(QHideEvent *e) override
    {
        TView::hideEvent(e);
        HideItemHint();
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        FNoMouseUpAction = false;
        if (e->button() != Qt::LeftButton || !FGraph) {
            TView::mouseDoubleClickEvent(e);
            return;
        }
        FNoMouseUpAction = true;
        DoubleClick(e->position().toPoint());
    }
    void contextMenuEvent(QContextMenuEvent *e) override
    {
        if (FPopupMenu && FGraph) {
            HideItemHint();
            FPopupMenu->popup(e->globalPos());
            e->accept();
            return;
        }
        TView::contextMenuEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        TView::keyPressEvent(e);
        if (FGraph)
            Run_LegendKeyCommand(*FGraph, *e);
    }
    void keyReleaseEvent(QKeyEvent *e) override
    {
        TView::keyReleaseEvent(e);
        if (FGraph && IsNavigationKey(e->key()) && !e->isAutoRepeat())
            FGraph->GraphLegendListSelChanged();
    }

    TRows *FRows = nullptr;
    QPointer<TKGraph_Curves> FGraph;
    std::unique_ptr<TCurveDragObj> FCurveDragObj;
    bool FNoMouseUpAction = false;
    QPointer<QMenu> FPopupMenu;

private:
    // A hidden curve is shown; on a shown one the line and symbol sample
    // changes the curve colours, the legend text duplicates the curve.
    void DoubleClick(const QPoint &aPos)
    {
        TCurveDataGraph *CD = GetSelCurve();
        if (!CD)
            return;
        if (CD->HideCurve()) {
            FGraph->Execute_CurvesShowHide(nullptr);
            return;
        }
        const int32_t colWidth = std::max(1, this->viewport()->width() / std::max(1, Columns()));
        const int32_t sample = 4 * std::abs(QFontInfo(this->font()).pixelSize());
        if (aPos.x() % colWidth < sample)
            Post_ToGraph(cMsg_CurveColors);
        else
            FGraph->Execute_CurvesDuplicate();
    }
    void Graph_Gone()
    {
        QObject::disconnect(FGraphLink);
        FGraph = nullptr;
        HideItemHint();
        FRows->Clear();
    }

    QMetaObject::Connection FGraphLink;
    bool FShowItemHints = true;
    QLabel *FHintWnd = nullptr;
    int32_t FHintRow = -1;
    QString FHintText;
};
