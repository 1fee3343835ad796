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
    return aParent.isValid() ? 0 : int(FNodes.size());
}

QVariant TLegendNodesModel::data(const QModelIndex &aIndex, int aRole) const
{
    if (!aIndex.isValid() || aIndex.row() >= Count())
        return {};
    const TNode &n = FNodes[size_t(aIndex.row())];
    switch (aRole) {
    case Qt::DisplayRole:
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
    const bool checked = aValue.toInt() == Qt::Checked;
    if (checked == n.Checked)
        return true;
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
    if (FNodes[size_t(aIndex.row())].HasCheckBox)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

TCurveDataGraph *TLegendNodesModel::Curve(int32_t aRow) const
{
    return aRow >= 0 && aRow < Count() ? FNodes[size_t(aRow)].CD : nullptr;
}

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
    return {QStyledItemDelegate::sizeHint(aOption, aIndex).width(), cLegendRowHeight};
}

// ---------------------------------------------------------------------------
// Creation and the graph

TKGTreeview::TKGTreeview(QWidget *AOwner) : QTreeView(AOwner), FNodes(new TLegendNodesModel(this))
{
    setModel(FNodes);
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
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover, false);
    setFont(Legend_DefaultFont());
}

TKGTreeview::~TKGTreeview()
{
    // The graph lets go of a list it holds; then the link is cut.
    if (TKGraph_Curves *graph = Graph())
        Release_LegendLink(*graph, this);
    QObject::disconnect(FGraphLink);
}

bool TKGTreeview::IsLinkOf(const TKGraph_Curves &aGraph) const
{
    return IsLegendLinkOf(aGraph, this);
}

void TKGTreeview::Set_Graph(TKGraph_Curves *aGraph)
{
    if (!aGraph) {
        if (FGraph && !IsLinkOf(*FGraph))
            Graph_Gone();
        return;
    }
    if (aGraph == FGraph.data())
        return;
    // A graph that still holds the list lets go of it first.
    if (TKGraph_Curves *old = Graph()) {
        Release_LegendLink(*old, this);
        Graph_Gone();
    }
    FGraph = aGraph;
    FGraphLink = QObject::connect(aGraph, &QObject::destroyed, this, [this] { Graph_Gone(); });
    Set_LegendFontSize(*this);
}

void TKGTreeview::Graph_Gone()
{
    QObject::disconnect(FGraphLink);
    FGraph = nullptr;
    HideItemHint();
    FNodes->Reset_Nodes({});
}

void TKGTreeview::Post_ToGraph(int32_t aMsg) const
{
    Post_LegendMsg(FGraph.data(), aMsg);
}

// ---------------------------------------------------------------------------
// Nodes

TLegendNodesModel::TNode TKGTreeview::Make_Node(TCurveDataGraph *aCD) const
{
    TLegendNodesModel::TNode n;
    n.CD = aCD;
    n.LegendStr = aCD->LegendStr();
    n.HasCheckBox = FShowCheckboxes;
    n.Checked = !aCD->HideCurve();
    return n;
}

void TKGTreeview::Build_Nodes(const std::vector<TCurveDataGraph *> &aCurves)
{
    std::vector<TLegendNodesModel::TNode> nodes;
    nodes.reserve(aCurves.size());
    for (TCurveDataGraph *CD : aCurves)
        nodes.push_back(Make_Node(CD));
    FNodes->Reset_Nodes(std::move(nodes));
}

void TKGTreeview::UpdateLegends()
{
    TKGraph_Curves *graph = Graph();
    if (!graph)
        return;
    Rebuild_Nodes(*graph);
    Apply_Colors();
    viewport()->update();
}

void TKGTreeview::Rebuild_Nodes(const TKGraph_Curves &aGraph)
{
    TUpdateBlock block(this);
    TCurveDataGraph *top = FNodes->Curve(NodeAt(QPoint(0, 0)));
    std::vector<TCurveDataGraph *> selected;
    GetSelCurves(selected);
    std::vector<TCurveDataGraph *> curves;
    for (const TCurveDataListGraph *list : {aGraph.zLCurveDataList(), aGraph.zRCurveDataList()})
        if (list)
            list->Get_AllCurves(curves, false);
    Build_Nodes(curves);
    SortOnCDSortingIndex(false);
    Select_Nodes(selected);
    const int32_t topRow = FNodes->RowOf(top);
    if (topRow >= 0)
        scrollTo(FNodes->index(topRow), QAbstractItemView::PositionAtTop);
}

void TKGTreeview::Apply_Colors()
{
    if (FGraph)
        Apply_LegendListColors(*this, *FGraph);
}

void TKGTreeview::SortOnCDSortingIndex(bool aDo_Lock)
{
    std::vector<TCurveDataGraph *> curves;
    for (const auto &n : FNodes->Nodes())
        if (n.CD)
            curves.push_back(n.CD);
    // A single curve keeps its node and its index.
    if (curves.size() < 2)
        return;
    TUpdateBlock block(this, aDo_Lock);
    std::vector<TCurveDataGraph *> selected;
    GetSelCurves(selected);
    Sort_LegendCurves(curves);
    Build_Nodes(curves);
    Select_Nodes(selected);
}

void TKGTreeview::Select_Nodes(const std::vector<TCurveDataGraph *> &aCurves)
{
    Select_LegendRows(*this, *FNodes, aCurves);
}

TCurveDataGraph *TKGTreeview::NodeToCurve(const QModelIndex &aNode) const
{
    return aNode.isValid() ? FNodes->Curve(aNode.row()) : nullptr;
}

QModelIndex TKGTreeview::CurveToNode(const TCurveDataGraph *aCD) const
{
    const int32_t row = FNodes->RowOf(aCD);
    return row >= 0 ? FNodes->index(row) : QModelIndex();
}

int32_t TKGTreeview::NumLegends(bool aIgnoreHidden) const
{
    int32_t n = 0;
    for (const auto &node : FNodes->Nodes())
        if (node.CD && !(aIgnoreHidden && node.CD->HideCurve()))
            ++n;
    return n;
}

int32_t TKGTreeview::NumSelectedCurves() const
{
    if (!HasLegends(true))
        return -1;
    return Count_SelectedLegendCurves(*this, *FNodes);
}

TCurveDataGraph *TKGTreeview::Get_Curve(int32_t aIndex) const
{
    return FNodes->Curve(aIndex);
}

void TKGTreeview::NotifyCurveDestroyed(TCurveDataGraph *aCD)
{
    const int32_t row = FNodes->RowOf(aCD);
    if (row < 0)
        return;
    HideItemHint();
    FNodes->Remove_Row(row);
}

QRect TKGTreeview::NodeRect(int32_t aRow) const
{
    return LegendRowRect(*this, aRow, FNodes->Count());
}

int32_t TKGTreeview::NodeAt(const QPoint &aClientPos) const
{
    return LegendRowAt(*this, aClientPos);
}

bool TKGTreeview::IsRowSelected(int32_t aRow) const
{
    return IsLegendRowSelected(*this, *FNodes, aRow);
}

// ---------------------------------------------------------------------------
// Selection

bool TKGTreeview::Get_CurveSelected(const TCurveDataGraph *aCD) const
{
    const int32_t row = FNodes->RowOf(aCD);
    return row >= 0 && IsRowSelected(row);
}

void TKGTreeview::Set_CurveSelected(TCurveDataGraph *aCD, bool aValue)
{
    Set_LegendRowSelected(*this, *FNodes, FNodes->RowOf(aCD), aValue);
}

void TKGTreeview::SetFocusCurve(TCurveDataGraph *aCD)
{
    const int32_t row = FNodes->RowOf(aCD);
    Set_LegendFocusRow(*this, *FNodes, row);
}

TCurveDataGraph *TKGTreeview::GetSelCurve() const
{
    return NodeToCurve(currentIndex());
}

TCurveDataGraph *TKGTreeview::GetSelOrFirstCurve() const
{
    if (TCurveDataGraph *CD = GetSelCurve())
        return CD;
    return HasLegends(true) ? FNodes->Curve(0) : nullptr;
}

void TKGTreeview::GetSelCurves(std::vector<TCurveDataGraph *> &aList) const
{
    Append_SelectedLegendCurves(*this, *FNodes, aList);
}

void TKGTreeview::GetSelCurvesToClipList(TClipCurvesBase &aClipList) const
{
    std::vector<TCurveDataGraph *> list;
    GetSelCurves(list);
    Add_CurvesToClipList(list, aClipList);
}

void TKGTreeview::GetSelOrFirstCurves(std::vector<TCurveDataGraph *> &aList) const
{
    const size_t before = aList.size();
    GetSelCurves(aList);
    if (aList.size() == before)
        if (TCurveDataGraph *CD = GetSelOrFirstCurve())
            aList.push_back(CD);
}

void TKGTreeview::GetAllOrSelCurves(std::vector<TCurveDataGraph *> &aList) const
{
    const size_t before = aList.size();
    GetSelCurves(aList);
    if (aList.size() != before)
        return;
    for (const auto &n : FNodes->Nodes())
        if (n.CD)
            aList.push_back(n.CD);
}

void TKGTreeview::SelectAll()
{
    HideItemHint();
    selectAll();
}

void TKGTreeview::UnSelectAll()
{
    HideItemHint();
    clearSelection();
}

void TKGTreeview::MoveFormToSelLegend(QWidget *aSubCtrl)
{
    const QModelIndex i = currentIndex();
    Move_FormToLegendRow(*this, NodeRect(i.row()), i.isValid(), aSubCtrl);
}

// ---------------------------------------------------------------------------
// Check boxes

void TKGTreeview::CheckStateChanged(int32_t aRow)
{
    HideItemHint();
    // Posted, so that the click ends before the graph is drawn anew; the
    // curve travels by identifier, since it may be freed meanwhile.
    if (const TCurveDataGraph *CD = FNodes->Curve(aRow))
        QCoreApplication::postEvent(this, new TCurveCheckEvent(CD->ID()));
}

bool TKGTreeview::event(QEvent *e)
{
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
    const QModelIndex index = FNodes->index(aRow);
    if (!graph) {
        delegate->QStyledItemDelegate::paint(&aPainter, aOption, index);
        return;
    }
    const TBkGroundColorRec bk = graph->Get_BkGroundColor(gbk_LegendList);
    const QColor fill = bk.PaintType == bp_Transparent ? palette().color(QPalette::Base)
                                                        : Color_ToQColor(bk.C);
    aPainter.fillRect(opt.rect, fill);
    delegate->InitOption(&opt, index);
    QStyle *st = style();
    QRect content = opt.rect;
    if (opt.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) {
        QStyleOptionViewItem check = opt;
        check.rect = st->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
        check.state = check.state & ~QStyle::State_HasFocus;
        check.state |= opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        st->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, &aPainter, this);
        content.setLeft(check.rect.right() + 4);
    }
    TCurveDataGraph *CD = FNodes->Curve(aRow);
    if (!CD)
        return;
    aPainter.save();
    aPainter.setFont(font());
    aPainter.setBrush(fill);
    graph->DrawLegend(CD, aPainter, ToTRect(content), true, IsRowSelected(aRow), false);
    aPainter.restore();
}

// ---------------------------------------------------------------------------
// Hints

void TKGTreeview::ShowItemHint(const QPoint &aClientPos)
{
    if (!FShowItemHints || !hasFocus())
        return;
    const int32_t row = NodeAt(aClientPos);
    if (row < 0)
        return;
    if (FHintWnd && FHintWnd->isVisible() && FHintRow == row)
        return;
    const TCurveDataGraph *CD = FNodes->Curve(row);
    if (!CD)
        return;
    const bool all = IsCtrlShiftDown();
    if (!all && viewport()->width() >= CD->LegendWidth + 2) {
        HideItemHint();
        return;
    }
    if (!FHintWnd)
        FHintWnd = Create_LegendHintWnd(this);
    FHintText = LegendHintText(*CD, all);
    FHintRow = row;
    Set_LegendHintText(*FHintWnd, FHintText, font());
    // Directly below the row.
    const QRect r = NodeRect(row);
    const QPoint at =
        viewport()->mapToGlobal(QPoint(r.left() + r.width() - 20, r.top() + cLegendRowHeight));
    if (!FHintWnd->isVisible() || FHintWnd->pos() != at) {
        FHintWnd->move(at);
        FHintWnd->show();
    }
}

void TKGTreeview::HideItemHint()
{
    if (FHintWnd)
        FHintWnd->hide();
    FHintRow = -1;
}

void TKGTreeview::mouseMoveEvent(QMouseEvent *e)
{
    QTreeView::mouseMoveEvent(e);
    ShowItemHint(e->position().toPoint());
}

void TKGTreeview::enterEvent(QEnterEvent *e)
{
    QTreeView::enterEvent(e);
    ShowItemHint(viewport()->mapFromGlobal(QCursor::pos()));
}

void TKGTreeview::leaveEvent(QEvent *e)
{
    QTreeView::leaveEvent(e);
    HideItemHint();
}

void TKGTreeview::focusOutEvent(QFocusEvent *e)
{
    QTreeView::focusOutEvent(e);
    HideItemHint();
}

void TKGTreeview::showEvent(QShowEvent *e)
{
    QTreeView::showEvent(e);
    HideItemHint();
}

void TKGTreeview::hideEvent(QHideEvent *e)
{
    QTreeView::hideEvent(e);
    HideItemHint();
}

// ---------------------------------------------------------------------------
// Mouse and keys

void TKGTreeview::mousePressEvent(QMouseEvent *e)
{
    FNoMouseUpAction = false;
    if (e->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(e);
        return;
    }
    const int32_t row = NodeAt(e->position().toPoint());
    if (!FGraph || row < 0)
        return;
    FNoMouseUpAction = true;
    if (IsRowSelected(row))
        return;
    // Selects the node alone; the focus stays where it was.
    HideItemHint();
    selectionModel()->select(FNodes->index(row), QItemSelectionModel::ClearAndSelect);
    FGraph->GraphLegendListSelChanged();
}

void TKGTreeview::mouseDoubleClickEvent(QMouseEvent *e)
{
    FNoMouseUpAction = false;
    if (e->button() != Qt::LeftButton || !FGraph) {
        QTreeView::mouseDoubleClickEvent(e);
        return;
    }
    FNoMouseUpAction = true;
    DoubleClick(e->position().toPoint());
}

void TKGTreeview::DoubleClick(const QPoint &aPos)
{
    TCurveDataGraph *CD = GetSelCurve();
    if (!CD)
        return;
    if (CD->HideCurve()) {
        FGraph->Execute_CurvesShowHide(nullptr);
        return;
    }
    const int32_t colWidth = std::max(1, viewport()->width());
    const int32_t sample = 4 * std::abs(QFontInfo(font()).pixelSize());
    if (aPos.x() % colWidth < sample)
        Post_ToGraph(cMsg_CurveColors);
    else
        FGraph->Execute_CurvesDuplicate();
}

void TKGTreeview::mouseReleaseEvent(QMouseEvent *e)
{
    QTreeView::mouseReleaseEvent(e);
    if (FNoMouseUpAction || !FGraph || FCurveDragObj)
        return;
    const bool onNode = NodeAt(QPoint(0, e->position().toPoint().y())) >= 0;
    Post_ToGraph(onNode ? cMsg_LegendSelChanged : cMsg_CurvesUnSelectAll);
}

void TKGTreeview::contextMenuEvent(QContextMenuEvent *e)
{
    if (FPopupMenu && FGraph) {
        HideItemHint();
        FPopupMenu->popup(e->globalPos());
        e->accept();
        return;
    }
    QTreeView::contextMenuEvent(e);
}

void TKGTreeview::keyPressEvent(QKeyEvent *e)
{
    QTreeView::keyPressEvent(e);
    if (!FGraph)
        return;
    Run_LegendKeyCommand(*FGraph, *e);
}

void TKGTreeview::keyReleaseEvent(QKeyEvent *e)
{
    QTreeView::keyReleaseEvent(e);
    if (FGraph && IsNavigationKey(e->key()) && !e->isAutoRepeat())
        FGraph->GraphLegendListSelChanged();
}

// ---------------------------------------------------------------------------
// Drag

void TKGTreeview::startDrag(Qt::DropActions /*aSupportedActions*/)
{
    if (!FGraph || FCurveDragObj)
        return;
    HideItemHint();
    FCurveDragObj = std::make_unique<TCurveDragObj>(this);
    if (FCurveDragObj->ClipCurves().Get_NumCurves() == 0) {
        FCurveDragObj.reset();
        return;
    }
    QPointer<TKGTreeview> self(this);
    Exec_DragObject(this, FCurveDragObj.get());
    if (self)
        FCurveDragObj.reset();
}
