/*
 * Shows a graph's curves as a list of rows as wide as the view, and holds Sort_LegendCurves, the
 * ordering that the legend tree uses too. UpdateLegends gathers the curves from the graph's two
 * lists, fills the model, sorts it and restores the selection and the top row. The model supplies
 * no legend text; painting runs from the delegate to Paint_Row. A destroyed curve leaves an empty
 * row until the next sort or rebuild, so a row in range may still have no curve. Mouse press and
 * release work together through FNoMouseUpAction, which keeps a handled right press from being
 * handled again on release.
 */
#include "MVLib/graphviews/XG_Curves_Legends.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_Curves_LegendLink.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------
// Sorting

void Sort_LegendCurves(std::vector<TCurveDataGraph *> &aList)
{
    // The sort takes base pointers, so the list is copied to that type and back. The cast down
    // holds because each element came from aList. Entries must not be null, since their indexes
    // are read below.
    std::vector<TCurveDataBase *> base(aList.begin(), aList.end());
    SortCurvesOnSortingIndex(base);
    for (size_t i = 0; i < base.size(); ++i)
        aList[i] = static_cast<TCurveDataGraph *>(base[i]);
    // A copy carries the negated index of the curve it was copied from and
    // goes directly behind it; a copy whose source is gone stays in front.
    size_t pos = 0;
    // Relies on negative indexes standing in front after the sort. With indexes -2, 1, 2, 3 the
    // copy looks for 2, finds it at position 2 and ends up as 1, 2, copy, 3; the renumbering then
    // makes this 1, 2, 3, 4.
    while (pos < aList.size() && aList[pos]->SortingIndex() < 0) {
        const int32_t k = -aList[pos]->SortingIndex();
        // Finds the first match. A copy already placed has the same index k but stands behind its
        // source, so a second copy also goes directly behind the source, ahead of the first.
        const auto found = std::find_if(aList.begin(), aList.end(), [k](const TCurveDataGraph *CD) {
            return CD->SortingIndex() == k;
        });
        if (found == aList.end()) {
            ++pos;
            continue;
        }
        // Kept as a number because the erase invalidates the iterator. The erase also moves the
        // source one place forward, so the old position is now the one just behind it.
        const auto at = found - aList.begin();
        TCurveDataGraph *copy = aList[pos];
        aList.erase(aList.begin() + std::ptrdiff_t(pos));
        aList.insert(aList.begin() + at, copy);
        // A positive index marks the copy as placed. pos stays, because the next entry has moved
        // into it.
        copy->Set_SortingIndex(k);
    }
    // Leaves the indexes 1 to n without gaps or negative values, so sorting again keeps this
    // order.
    for (size_t i = 0; i < aList.size(); ++i)
        aList[i]->Set_SortingIndex(int32_t(i + 1));
}

// ---------------------------------------------------------------------------
// TLegendRowsModel

int TLegendRowsModel::rowCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : int(FCurves.size());
}

QVariant TLegendRowsModel::data(const QModelIndex &aIndex, int aRole) const
{
    // One blank stands in for the text, as the delegate paints the legend itself.
    if (aRole == Qt::DisplayRole && aIndex.isValid())
        return QStringLiteral(" ");
    return {};
}

Qt::ItemFlags TLegendRowsModel::flags(const QModelIndex &aIndex) const
{
    if (!aIndex.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// Null means either a row out of range or a row whose curve was forgotten.
TCurveDataGraph *TLegendRowsModel::Curve(int32_t aRow) const
{
    return aRow >= 0 && aRow < Count() ? FCurves[size_t(aRow)] : nullptr;
}

int32_t TLegendRowsModel::RowOf(const TCurveDataGraph *aCD) const
{
    // Needed because forgotten rows hold null: a search for null would find one of them.
    if (!aCD)
        return -1;
    const auto it = std::find(FCurves.begin(), FCurves.end(), aCD);
    return it == FCurves.end() ? -1 : int32_t(it - FCurves.begin());
}

void TLegendRowsModel::Reset_Rows(std::vector<TCurveDataGraph *> aCurves)
{
    // The reset clears the view's selection, so callers save it as curves beforehand.
    beginResetModel();
    FCurves = std::move(aCurves);
    endResetModel();
}

bool TLegendRowsModel::Forget_Curve(const TCurveDataGraph *aCD)
{
    const int32_t row = RowOf(aCD);
    if (row < 0)
        return false;
    // The row is emptied, not removed, so other rows keep their numbers and selection. Forgetting
    // row 1 of 4 leaves four rows, with rows 2 and 3 in place.
    FCurves[size_t(row)] = nullptr;
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
    return true;
}

// ---------------------------------------------------------------------------
// TLegendRowDelegate

TLegendRowDelegate::TLegendRowDelegate(TKGListbox *aList) : QStyledItemDelegate(aList), FList(aList)
{
}

void TLegendRowDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                               const QModelIndex &aIndex) const
{
    FList->Paint_Row(*aPainter, aOption, aIndex.row());
}

QSize TLegendRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width follows the view, which is why resizeEvent lays the rows out again. It is at least
    // 1 even when the view has no width yet.
    return {std::max(1, FList->viewport()->width()), cLegendRowHeight};
}

// ---------------------------------------------------------------------------
// Creation and the graph

TKGListbox::TKGListbox(QWidget *AOwner) : TKGLegendView(AOwner)
{
    FRows = new TLegendRowsModel(this);
    setModel(FRows);
    setItemDelegate(new TLegendRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Holds because sizeHint gives the same size for every row.
    setUniformItemSizes(true);
    setResizeMode(QListView::Adjust);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setMouseTracking(true);
    // A hovered row is not drawn apart; a repaint would only hide the hint.
    viewport()->setAttribute(Qt::WA_Hover, false);
    setAutoFillBackground(true);
    setFont(Legend_DefaultFont());
}

// ---------------------------------------------------------------------------
// Rows

void TKGListbox::UpdateLegends()
{
    TKGraph_Curves *graph = Graph();
    if (!graph)
        return;
    // The column count comes from the graph's layout and is set before the repaint at the end.
    Set_NumColumns(graph->StyleLayout().FCurves.NumColumns);
    Rebuild_Rows(*graph);
    Apply_Colors();
    viewport()->update();
}

void TKGListbox::Rebuild_Rows(const TKGraph_Curves &aGraph)
{
    TUpdateBlock block(this);
    std::vector<TCurveDataGraph *> selected;
    TCurveDataGraph *top = nullptr;
    // An empty list has neither a selection nor a top row to bring back.
    if (FRows->Count() > 0) {
        top = FRows->Curve(RowAt(QPoint(0, 0)));
        GetSelCurves(selected);
    }
    std::vector<TCurveDataGraph *> curves;
    // The inner loop tests the list first, so a missing list is passed over without asking for its
    // count.
    for (const TCurveDataListGraph *list : {aGraph.zLCurveDataList(), aGraph.zRCurveDataList()})
        for (int32_t i = 0; list && i < list->Get_NumCurves(); ++i)
            if (TCurveDataGraph *CD = list->Get_Curve(i))
                curves.push_back(CD);
    FRows->Reset_Rows(std::move(curves));
    SortOnCDSortingIndex(false);
    // Must follow the sort. The reset above has already cleared the selection, so the sort finds
    // none to restore itself.
    Select_Rows(selected);
    // The old top curve is only compared by address. If it is no longer listed the row is -1 and
    // the scroll position is left alone.
    const int32_t topRow = FRows->RowOf(top);
    if (topRow >= 0)
        scrollTo(FRows->index(topRow), QAbstractItemView::PositionAtTop);
}

void TKGListbox::SortOnCDSortingIndex(bool Do_Lock)
{
    if (FRows->Count() == 0)
        return;
    TUpdateBlock block(this, Do_Lock);
    std::vector<TCurveDataGraph *> selected;
    GetSelCurves(selected);
    std::vector<TCurveDataGraph *> curves;
    // Forgotten rows are dropped here, because Sort_LegendCurves reads every entry. The list can
    // therefore come out shorter.
    for (TCurveDataGraph *CD : FRows->Curves())
        if (CD)
            curves.push_back(CD);
    Sort_LegendCurves(curves);
    FRows->Reset_Rows(std::move(curves));
    Select_Rows(selected);
}

void TKGListbox::Set_NumColumns(int32_t aNumColumns)
{
    // Limits the count to 0 to 255: 300 becomes 255 and -1 becomes 0. Nothing is repainted here.
    const int32_t n = std::clamp(aNumColumns, 0, 255);
    if (n != FColumns)
        FColumns = n;
}

TCurveDataGraph *TKGListbox::Get_Curve(int32_t aIndex) const
{
    // The lock object lives until the return, so it spans the lookup but not the caller's later
    // use of the curve.
    TCurveDataLock lock;
    return FRows->Curve(aIndex);
}

void TKGListbox::NotifyCurveDestroyed(TCurveDataGraph *CD)
{
    if (!CD || !FRows->Forget_Curve(CD))
        return;
    // Rows keep their numbers, so a hint on a row that still has its curve can stay.
    if (HintRow() >= 0 && !FRows->Curve(HintRow()))
        HideItemHint();
}

QRect TKGListbox::RowRect(int32_t aRow) const
{
    return LegendRowRect(*this, aRow, FRows->Count());
}

int32_t TKGListbox::RowAt(const QPoint &aClientPos) const
{
    return LegendRowAt(*this, aClientPos);
}

// ---------------------------------------------------------------------------
// Selection

bool TKGListbox::Get_CurveSelected(const TCurveDataGraph *aCD) const
{
    TCurveDataLock lock;
    const int32_t row = FRows->RowOf(aCD);
    return row >= 0 && IsRowSelected(row);
}

void TKGListbox::Set_CurveSelected(TCurveDataGraph *aCD, bool Value)
{
    TCurveDataLock lock;
    Set_LegendRowSelected(*this, *FRows, FRows->RowOf(aCD), Value);
}

void TKGListbox::SetFocusCurve(TCurveDataGraph *aCD)
{
    TCurveDataLock lock;
    const int32_t row = FRows->RowOf(aCD);
    Set_LegendFocusRow(*this, *FRows, row);
}

TCurveDataGraph *TKGListbox::GetSelOrFirstCurve()
{
    // Unlike the tree's method, this one moves the current row to the first when there is none.
    // NoUpdate leaves the selection as it is.
    if (!currentIndex().isValid() && FRows->Count() > 0)
        selectionModel()->setCurrentIndex(FRows->index(0), QItemSelectionModel::NoUpdate);
    return GetSelCurve();
}

void TKGListbox::GetSelCurves(std::vector<TCurveDataGraph *> &aList) const
{
    if (selectionMode() == QAbstractItemView::SingleSelection) {
        if (TCurveDataGraph *CD = GetSelCurve())
            aList.push_back(CD);
        return;
    }
    Append_SelectedLegendCurves(*this, *FRows, aList);
}

void TKGListbox::GetSelOrFirstCurves(std::vector<TCurveDataGraph *> &aList)
{
    const size_t before = aList.size();
    GetSelCurves(aList);
    // The size before tells whether the selection added a curve. If the first row is a forgotten
    // one, nothing is appended.
    if (aList.size() == before && FRows->Count() > 0)
        if (TCurveDataGraph *CD = FRows->Curve(0))
            aList.push_back(CD);
}

// ---------------------------------------------------------------------------
// Drawing

void TKGListbox::Paint_Row(QPainter &aPainter, const QStyleOptionViewItem &aOption, int32_t aRow)
{
    HideItemHint();
    QRect r = aOption.rect;
    // The left edge is set first, since setWidth measures from it. The row then covers the full
    // view whatever rectangle came in.
    r.setLeft(0);
    r.setWidth(viewport()->width());
    TKGraph_Curves *graph = Graph();
    if (!graph) {
        // Without a graph the row gets the plain background and no legend.
        aPainter.fillRect(r, palette().brush(QPalette::Base));
        return;
    }
    const QColor fill = LegendRowFill(*graph, *this);
    aPainter.fillRect(r, fill);
    Draw_RowLegend(aPainter, *graph, fill, r, aRow);
}

void TKGListbox::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    // The rows span the client width.
    doItemsLayout();
}

// A row at top 40 with height 20 and a hint of height 16 give y = 40 + 2 - 2 = 40. A hint of
// height 30 gives 40 - 5 - 2 = 33, above the row's top.
QPoint TKGListbox::HintPos(const QRect &aRowRect, int32_t aHintHeight) const
{
    // Centred on the row.
    return {aRowRect.left() + aRowRect.width() - 20,
            aRowRect.top() + (aRowRect.height() - aHintHeight) / 2 - 2};
}

// ---------------------------------------------------------------------------
// Mouse

void TKGListbox::mousePressEvent(QMouseEvent *e)
{
    FNoMouseUpAction = false;
    const QPoint pos = e->position().toPoint();
    if (e->button() != Qt::RightButton) {
        QListView::mousePressEvent(e);
        return;
    }
    // The view would select on the press: the row's state is read first, and
    // a right press leaves the selection to the popup rule below.
    const int32_t row = RowAt(pos);
    const bool wasSelected = row >= 0 && IsRowSelected(row);
    // Without a graph, a row or a popup menu the flag stays false, and the release takes its usual
    // course.
    if (FGraph && row >= 0 && FPopupMenu)
        RightPress(pos, wasSelected);
}

void TKGListbox::RightPress(const QPoint &aPos, bool aWasSelected)
{
    // Set even for a selected row, whose selection then stays whole.
    FNoMouseUpAction = true;
    if (aWasSelected)
        return;
    HideItemHint();
    // The row and FGraph are not tested again: mousePressEvent calls this only when both are
    // there.
    const QModelIndex i = FRows->index(RowAt(aPos));
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    // The current row follows the selection here, whereas the tree leaves it in place.
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    FGraph->GraphLegendListSelChanged();
}

void TKGListbox::mouseReleaseEvent(QMouseEvent *e)
{
    QListView::mouseReleaseEvent(e);
    // Nothing is reported after a right press handled above or while a curve drag object exists.
    if (FNoMouseUpAction || !FGraph || FCurveDragObj)
        return;
    // A release beside the rows posts its message, while one on a row tells the graph directly.
    if (RowAt(e->position().toPoint()) < 0)
        Post_ToGraph(cMsg_CurvesUnSelectAll);
    else
        FGraph->GraphLegendListSelChanged();
}
