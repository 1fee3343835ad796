/*
 * Shows a graph's curves as rows of a flat tree, where a row's check box shows or hides its curve.
 * UpdateLegends collects the curves from the graph's two lists, turns them into nodes, sorts them
 * and puts the selection and scroll position back. The model keeps the nodes and reports check
 * changes to the tree, while the delegate hands painting to Paint_Node. Nodes hold plain curve
 * pointers, so NotifyCurveDestroyed has to be called for a curve that goes away. Each rebuild
 * resets the model, which clears the view's selection; it is therefore carried across as curves,
 * not as row numbers.
 */
#include "MVLib/graphviews/XG_Curves_LegendTree.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_Curves_LegendLink.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

// ---------------------------------------------------------------------------
// TLegendNodesModel

TLegendNodesModel::TLegendNodesModel(TKGTreeview *aTree) : QAbstractListModel(aTree), FTree(aTree)
{
}

int TLegendNodesModel::rowCount(const QModelIndex &aParent) const
{
    // A valid parent means the children of a node, and a flat list has none.
    return aParent.isValid() ? 0 : int(FNodes.size());
}

QVariant TLegendNodesModel::data(const QModelIndex &aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= Count())
        return {};
    const TNode &n = FNodes[size_t(aIndex.row())];
    switch (aRole) {
    case Qt::DisplayRole:
        // The text is formatted anew from the curve; the LegendStr saved in the node is not used
        // here.
        return n.CD ? n.CD->FormatGraphLegend(true, true, true) : QString();
    case Qt::CheckStateRole:
        // A node without a check box has nothing in this role.
        if (!n.HasCheckBox)
            return {};
        return n.Checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

bool TLegendNodesModel::setData(const QModelIndex &aIndex, const QVariant &aValue, int aRole)
{
    if (aRole != Qt::CheckStateRole || !aIndex.isValid() || aIndex.row() >= Count())
        return false;
    TNode &n = FNodes[size_t(aIndex.row())];
    if (!n.HasCheckBox)
        return false;
    // Anything other than Qt::Checked, a partial state included, counts as unchecked.
    const bool checked = aValue.toInt() == Qt::Checked;
    // An unchanged state is accepted without a word to the tree, so no message reaches the graph.
    if (checked == n.Checked)
        return true;
    // The node takes its new state before anyone is told, since the views read it back on
    // dataChanged.
    n.Checked = checked;
    emit dataChanged(aIndex, aIndex, {Qt::CheckStateRole});
    FTree->CheckStateChanged(aIndex.row());
    return true;
}

Qt::ItemFlags TLegendNodesModel::flags(const QModelIndex &aIndex) const
{
    if (!aIndex.isValid() || aIndex.row() >= Count())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    // The standard delegate toggles a box on a click only if this flag is set; the click then
    // arrives in setData.
    if (FNodes[size_t(aIndex.row())].HasCheckBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

// Out-of-range rows give null, so the -1 of NodeAt or RowOf can be passed straight in.
TCurveDataGraph *TLegendNodesModel::Curve(int32_t aRow) const
{
    return aRow >= 0 && aRow < Count() ? FNodes[size_t(aRow)].CD : nullptr;
}

// Compares addresses only and never reads the curve, so it also works for a curve that is being
// destroyed.
int32_t TLegendNodesModel::RowOf(const TCurveDataGraph *aCD) const
{
    if (!aCD)
        return -1;
    for (int32_t i = 0; i < Count(); ++i)
        if (FNodes[size_t(i)].CD == aCD)
            return i;
    return -1;
}

void TLegendNodesModel::Reset_Nodes(std::vector<TNode> aNodes)
{
    beginResetModel();
    FNodes = std::move(aNodes);
    endResetModel();
}

void TLegendNodesModel::Remove_Row(int32_t aRow)
{
    if (aRow < 0 || aRow >= Count())
        return;
    // The begin and end calls must enclose the erase, so that views can move their indexes.
    // Removing row 2 of 5 turns rows 3 and 4 into 2 and 3, and their selection moves along.
    beginRemoveRows(QModelIndex(), aRow, aRow);
    FNodes.erase(FNodes.begin() + aRow);
    endRemoveRows();
}

// ---------------------------------------------------------------------------
// TLegendNodeDelegate

TLegendNodeDelegate::TLegendNodeDelegate(TKGTreeview *aTree)
    : QStyledItemDelegate(aTree), FTree(aTree)
{
}

void TLegendNodeDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                                const QModelIndex &aIndex) const
{
    FTree->Paint_Node(*aPainter, aOption, aIndex.row());
}

QSize TLegendNodeDelegate::sizeHint(const QStyleOptionViewItem &aOption,
                                    const QModelIndex &aIndex) const
{
    // The height is the same for every row, which setUniformRowHeights in the tree's constructor
    // relies on.
    return {QStyledItemDelegate::sizeHint(aOption, aIndex).width(), cLegendRowHeight};
}

// ---------------------------------------------------------------------------
// Creation and the graph

TKGTreeview::TKGTreeview(QWidget *AOwner) : TKGLegendView(AOwner)
{
    FRows = new TLegendNodesModel(this);
    setModel(FRows);
    setItemDelegate(new TLegendNodeDelegate(this));
    setHeaderHidden(true);
    header()->setStretchLastSection(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // This stops text editing only. A check box still answers clicks, because the delegate handles
    // them without opening an editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setMouseTracking(true);
    // Paint_Node hides the hint, so repainting a row merely because the mouse entered it would
    // take the hint away.
    viewport()->setAttribute(Qt::WA_Hover, false);
    setFont(Legend_DefaultFont());
}

// ---------------------------------------------------------------------------
// Nodes

TLegendNodesModel::TNode TKGTreeview::Make_Node(TCurveDataGraph *aCD) const
{
    // The curve must not be null, as it is read at once. The box starts as the inverse of
    // HideCurve.
    TLegendNodesModel::TNode n;
    n.CD = aCD;
    n.LegendStr = aCD->LegendStr();
    n.HasCheckBox = FShowCheckboxes;
    n.Checked = !aCD->HideCurve();
    return n;
}

// Replaces all nodes and reads every check state again from its curve. The selection is lost in
// the reset, so callers save it before and restore it after.
void TKGTreeview::Build_Nodes(const std::vector<TCurveDataGraph *> &aCurves)
{
    std::vector<TLegendNodesModel::TNode> nodes;
    nodes.reserve(aCurves.size());
    for (TCurveDataGraph *CD : aCurves)
        nodes.push_back(Make_Node(CD));
    FRows->Reset_Nodes(std::move(nodes));
}

void TKGTreeview::UpdateLegends()
{
    TKGraph_Curves *graph = Graph();
    // Without a graph the present nodes stay as they are.
    if (!graph)
        return;
    Rebuild_Nodes(*graph);
    Apply_Colors();
    viewport()->update();
}

void TKGTreeview::Rebuild_Nodes(const TKGraph_Curves &aGraph)
{
    TUpdateBlock block(this);
    // The top row is remembered as a curve because rows may move. In an empty tree NodeAt gives a
    // negative row, Curve gives null and RowOf gives -1, so nothing is scrolled at the end.
    TCurveDataGraph *top = FRows->Curve(NodeAt(QPoint(0, 0)));
    std::vector<TCurveDataGraph *> selected;
    GetSelCurves(selected);
    std::vector<TCurveDataGraph *> curves;
    for (const TCurveDataListGraph *list : {aGraph.zLCurveDataList(), aGraph.zRCurveDataList()})
        if (list)
            list->Get_AllCurves(curves, false);
    Build_Nodes(curves);
    // The update block opened above already spans the sort, hence false.
    SortOnCDSortingIndex(false);
    // Comes after the sort, since both Build_Nodes and the sort may reset the model and clear the
    // selection.
    Select_Rows(selected);
    const int32_t topRow = FRows->RowOf(top);
    if (topRow >= 0)
        scrollTo(FRows->index(topRow), QAbstractItemView::PositionAtTop);
}

void TKGTreeview::SortOnCDSortingIndex(bool aDo_Lock)
{
    std::vector<TCurveDataGraph *> curves;
    for (const auto &n : FRows->Nodes())
        if (n.CD)
            curves.push_back(n.CD);
    // A single curve keeps its node and its index.
    if (curves.size() < 2)
        return;
    TUpdateBlock block(this, aDo_Lock);
    // Has to be read before Build_Nodes. Sort_LegendCurves also renumbers the curves' sorting
    // indexes, not just the list.
    std::vector<TCurveDataGraph *> selected;
    GetSelCurves(selected);
    Sort_LegendCurves(curves);
    Build_Nodes(curves);
    Select_Rows(selected);
}

TCurveDataGraph *TKGTreeview::NodeToCurve(const QModelIndex &aNode) const
{
    return aNode.isValid() ? FRows->Curve(aNode.row()) : nullptr;
}

QModelIndex TKGTreeview::CurveToNode(const TCurveDataGraph *aCD) const
{
    const int32_t row = FRows->RowOf(aCD);
    return row >= 0 ? FRows->index(row) : QModelIndex();
}

TCurveDataGraph *TKGTreeview::Get_Curve(int32_t aIndex) const
{
    return FRows->Curve(aIndex);
}

void TKGTreeview::NotifyCurveDestroyed(TCurveDataGraph *aCD)
{
    const int32_t row = FRows->RowOf(aCD);
    if (row < 0)
        return;
    // The hint goes first, because removing the row moves the rows behind it up by one.
    HideItemHint();
    FRows->Remove_Row(row);
}

QRect TKGTreeview::NodeRect(int32_t aRow) const
{
    return LegendRowRect(*this, aRow, FRows->Count());
}

int32_t TKGTreeview::NodeAt(const QPoint &aClientPos) const
{
    return LegendRowAt(*this, aClientPos);
}

// ---------------------------------------------------------------------------
// Selection

bool TKGTreeview::Get_CurveSelected(const TCurveDataGraph *aCD) const
{
    const int32_t row = FRows->RowOf(aCD);
    return row >= 0 && IsRowSelected(row);
}

void TKGTreeview::Set_CurveSelected(TCurveDataGraph *aCD, bool aValue)
{
    Set_LegendRowSelected(*this, *FRows, FRows->RowOf(aCD), aValue);
}

void TKGTreeview::SetFocusCurve(TCurveDataGraph *aCD)
{
    const int32_t row = FRows->RowOf(aCD);
    Set_LegendFocusRow(*this, *FRows, row);
}

TCurveDataGraph *TKGTreeview::GetSelOrFirstCurve() const
{
    // Only reads: neither the selection nor the focus moves to the first node.
    if (TCurveDataGraph *CD = GetSelCurve())
        return CD;
    return HasLegends(true) ? FRows->Curve(0) : nullptr;
}

void TKGTreeview::GetSelCurves(std::vector<TCurveDataGraph *> &aList) const
{
    Append_SelectedLegendCurves(*this, *FRows, aList);
}

void TKGTreeview::GetSelOrFirstCurves(std::vector<TCurveDataGraph *> &aList) const
{
    // The curves are appended, so the size before tells whether the selection added any. If the
    // list arrives with 3 entries and still has 3, the first curve becomes the fourth.
    const size_t before = aList.size();
    GetSelCurves(aList);
    if (aList.size() == before)
        if (TCurveDataGraph *CD = GetSelOrFirstCurve())
            aList.push_back(CD);
}

// ---------------------------------------------------------------------------
// Check boxes

void TKGTreeview::CheckStateChanged(int32_t aRow)
{
    // Called from setData once the node holds its new state. The event queue owns the posted event
    // and deletes it, so it has to be created with new.
    HideItemHint();
    // Posted, so that the click ends before the graph is drawn anew; the
    // curve travels by identifier, since it may be freed meanwhile.
    if (const TCurveDataGraph *CD = FRows->Curve(aRow))
        QCoreApplication::postEvent(this, new TCurveCheckEvent(CD->ID()));
}

bool TKGTreeview::event(QEvent *e)
{
    // The message is consumed here; all other events go on to QTreeView.
    if (int(e->type()) == cMsg_TreeCheckChanged) {
        if (const auto *m = dynamic_cast<const TCurveCheckEvent *>(e))
            Handle_CheckChanged(*m);
        e->accept();
        return true;
    }
    return QTreeView::event(e);
}

void TKGTreeview::Handle_CheckChanged(const TCurveCheckEvent &m)
{
    // The graph is asked for again, since it may have been detached between the click and this
    // message. It receives the curve but not the state of the box.
    TKGraph_Curves *graph = Graph();
    if (!graph)
        return;
    if (TCurveDataGraph *CD = graph->Get_CurveOnID(m.CurveID()))
        graph->Execute_CurvesShowHide(CD);
}

// ---------------------------------------------------------------------------
// Drawing

void TKGTreeview::Paint_Node(QPainter &aPainter, const QStyleOptionViewItem &aOption,
                             int32_t aRow)
{
    HideItemHint();
    TKGraph_Curves *graph = Graph();
    QStyleOptionViewItem opt = aOption;
    auto *delegate = static_cast<TLegendNodeDelegate *>(itemDelegate());
    const QModelIndex index = FRows->index(aRow);
    if (!graph) {
        // The qualified call goes to the base class's paint. A plain call would run
        // TLegendNodeDelegate::paint, which comes back here without end.
        delegate->QStyledItemDelegate::paint(&aPainter, aOption, index);
        return;
    }
    const QColor fill = LegendRowFill(*graph, *this);
    aPainter.fillRect(opt.rect, fill);
    // Fills in the check box feature and state from the model. The test below and the style's
    // rectangle for the box depend on it.
    delegate->InitOption(&opt, index);
    QStyle *st = style();
    QRect content = opt.rect;
    if (opt.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) {
        QStyleOptionViewItem check = opt;
        check.rect = st->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
        // Without the focus state the style draws no focus mark around the box.
        check.state = check.state & ~QStyle::State_HasFocus;
        check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        st->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, &aPainter, this);
        // QRect::right is the last pixel inside the box. A box at left 3 with width 13 ends at 15,
        // so the legend starts at 19, leaving three pixels free.
        content.setLeft(check.rect.right() + 4);
    }
    Draw_RowLegend(aPainter, *graph, fill, content, aRow);
}

// The hint starts 20 pixels before the row's right end: a row at left 0 with width 200 gives x =
// 180. Its height plays no part.
QPoint TKGTreeview::HintPos(const QRect &aRowRect, int32_t /*aHintHeight*/) const
{
    // Directly below the row.
    return {aRowRect.left() + aRowRect.width() - 20, aRowRect.top() + cLegendRowHeight};
}

// ---------------------------------------------------------------------------
// Mouse

void TKGTreeview::mousePressEvent(QMouseEvent *e)
{
    // Cleared on every press and set only by a right press on a node, so that the release after it
    // does nothing more.
    FNoMouseUpAction = false;
    if (e->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(e);
        return;
    }
    const int32_t row = NodeAt(e->position().toPoint());
    // Beside the nodes the flag stays false, so the release goes on to unselect all curves.
    if (!FGraph || row < 0)
        return;
    FNoMouseUpAction = true;
    // A right press inside a multiple selection leaves it whole.
    if (IsRowSelected(row))
        return;
    // Selects the node alone; the focus stays where it was.
    HideItemHint();
    // The base class does not see this press and the release is muted, so the graph is told of the
    // new selection right here.
    selectionModel()->select(FRows->index(row), QItemSelectionModel::ClearAndSelect);
    FGraph->GraphLegendListSelChanged();
}

void TKGTreeview::mouseReleaseEvent(QMouseEvent *e)
{
    // The base class goes first, so that its own handling of the release is done before the graph
    // hears of it.
    QTreeView::mouseReleaseEvent(e);
    if (FNoMouseUpAction || !FGraph || FCurveDragObj)
        return;
    // Looks at x = 0, so only the height of the click decides whether it hit a node.
    const bool onNode = NodeAt(QPoint(0, e->position().toPoint().y())) >= 0;
    Post_ToGraph(onNode ? cMsg_LegendSelChanged : cMsg_CurvesUnSelectAll);
}
