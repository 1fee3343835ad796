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
    std::vector<TCurveDataBase *> base(aList.begin(), aList.end());
    SortCurvesOnSortingIndex(base);
    for (size_t i = 0; i < base.size(); ++i)
        aList[i] = static_cast<TCurveDataGraph *>(base[i]);
    // A copy carries the negated index of the curve it was copied from and
    // goes directly behind it; a copy whose source is gone stays in front.
    size_t pos = 0;
    while (pos < aList.size() && aList[pos]->SortingIndex < 0) {
        const int32_t k = -aList[pos]->SortingIndex;
        const auto found = std::find_if(aList.begin(), aList.end(), [k](const TCurveDataGraph *CD) {
            return CD->SortingIndex == k;
        });
        if (found == aList.end()) {
            ++pos;
            continue;
        }
        const auto at = found - aList.begin();
        TCurveDataGraph *copy = aList[pos];
        aList.erase(aList.begin() + std::ptrdiff_t(pos));
        aList.insert(aList.begin() + at, copy);
        copy->SortingIndex = k;
    }
    for (size_t i = 0; i < aList.size(); ++i)
        aList[i]->SortingIndex = int32_t(i + 1);
}

// ---------------------------------------------------------------------------
// Hints

QString LegendHintText(const TCurveDataGraph &CD, bool aWithProperties)
{
    QString text = CD.LegendStr();
    if (aWithProperties) {
        QStringList sheet;
        CD.Add_DataProperties(sheet, {});
        text += QStringLiteral("\r\n\r\n") + sheet.join(QStringLiteral("\r\n"));
    }
    return text;
}

QLabel *Create_LegendHintWnd(QWidget *aOwner)
{
    // Input passes through the hint, so that it never takes the pointer from
    // the row it describes.
    auto *hint = new QLabel(aOwner, Qt::ToolTip | Qt::WindowTransparentForInput);
    hint->setObjectName(QStringLiteral("LegendHint"));
    hint->setPalette(QToolTip::palette());
    hint->setForegroundRole(QPalette::ToolTipText);
    hint->setBackgroundRole(QPalette::ToolTipBase);
    hint->setAutoFillBackground(true);
    hint->setMargin(2);
    hint->setFrameShape(QFrame::Box);
    hint->setTextFormat(Qt::PlainText);
    return hint;
}

void Set_LegendHintText(QLabel &aHint, const QString &aText, const QFont &aFont)
{
    aHint.setFont(aFont);
    QString shown = aText;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    aHint.setText(shown);
    const QScreen *scr = aHint.screen();
    aHint.setMaximumWidth(scr ? scr->geometry().width() : QWIDGETSIZE_MAX);
    aHint.adjustSize();
}

// ---------------------------------------------------------------------------
// TLegendRowsModel

int TLegendRowsModel::rowCount(const QModelIndex &aParent) const
{
    return aParent.isValid() ? 0 : int(FCurves.size());
}

QVariant TLegendRowsModel::data(const QModelIndex &aIndex, int aRole) const
{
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

TCurveDataGraph *TLegendRowsModel::Curve(int32_t aRow) const
{
    return aRow >= 0 && aRow < Count() ? FCurves[size_t(aRow)] : nullptr;
}

int32_t TLegendRowsModel::RowOf(const TCurveDataGraph *aCD) const
{
    if (!aCD)
        return -1;
    const auto it = std::find(FCurves.begin(), FCurves.end(), aCD);
    return it == FCurves.end() ? -1 : int32_t(it - FCurves.begin());
}

void TLegendRowsModel::Reset_Rows(std::vector<TCurveDataGraph *> aCurves)
{
    beginResetModel();
    FCurves = std::move(aCurves);
    endResetModel();
}

bool TLegendRowsModel::Forget_Curve(const TCurveDataGraph *aCD)
{
    const int32_t row = RowOf(aCD);
    if (row < 0)
        return false;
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
    return {std::max(1, FList->viewport()->width()), cLegendRowHeight};
}

// ---------------------------------------------------------------------------
// Creation and the graph

TKGListbox::TKGListbox(QWidget *AOwner) : QListView(AOwner), FRows(new TLegendRowsModel(this))
{
    setModel(FRows);
    setItemDelegate(new TLegendRowDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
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

TKGListbox::~TKGListbox()
{
    // The graph lets go of a list it holds; then the link is cut.
    if (TKGraph_Curves *graph = Graph())
        Release_LegendLink(*graph, this);
    QObject::disconnect(FGraphLink);
}

bool TKGListbox::IsLinkOf(const TKGraph_Curves &aGraph) const
{
    return IsLegendLinkOf(aGraph, this);
}

void TKGListbox::Set_Graph(TKGraph_Curves *aGraph)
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

void TKGListbox::Graph_Gone()
{
    QObject::disconnect(FGraphLink);
    FGraph = nullptr;
    HideItemHint();
    FRows->Reset_Rows({});
}

void TKGListbox::Post_ToGraph(int32_t aMsg) const
{
    Post_LegendMsg(FGraph.data(), aMsg);
}

// ---------------------------------------------------------------------------
// Rows

void TKGListbox::UpdateLegends()
{
    TKGraph_Curves *graph = Graph();
    if (!graph)
        return;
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
    if (FRows->Count() > 0) {
        top = FRows->Curve(RowAt(QPoint(0, 0)));
        GetSelCurves(selected);
    }
    std::vector<TCurveDataGraph *> curves;
    for (const TCurveDataListGraph *list : {aGraph.zLCurveDataList(), aGraph.zRCurveDataList()})
        for (int32_t i = 0; list && i < list->Get_NumCurves(); ++i)
            if (TCurveDataGraph *CD = list->Get_Curve(i))
                curves.push_back(CD);
    FRows->Reset_Rows(std::move(curves));
    SortOnCDSortingIndex(false);
    Select_Rows(selected);
    const int32_t topRow = FRows->RowOf(top);
    if (topRow >= 0)
        scrollTo(FRows->index(topRow), QAbstractItemView::PositionAtTop);
}

void TKGListbox::Apply_Colors()
{
    if (FGraph)
        Apply_LegendListColors(*this, *FGraph);
}

void TKGListbox::SortOnCDSortingIndex(bool Do_Lock)
{
    if (FRows->Count() == 0)
        return;
    TUpdateBlock block(this, Do_Lock);
    std::vector<TCurveDataGraph *> selected;
    GetSelCurves(selected);
    std::vector<TCurveDataGraph *> curves;
    for (TCurveDataGraph *CD : FRows->Curves())
        if (CD)
            curves.push_back(CD);
    Sort_LegendCurves(curves);
    FRows->Reset_Rows(std::move(curves));
    Select_Rows(selected);
}

void TKGListbox::Select_Rows(const std::vector<TCurveDataGraph *> &aCurves)
{
    Select_LegendRows(*this, *FRows, aCurves);
}

void TKGListbox::Set_NumColumns(int32_t aNumColumns)
{
    const int32_t n = std::clamp(aNumColumns, 0, 255);
    if (n != FColumns)
        FColumns = n;
}

int32_t TKGListbox::NumLegends(bool IgnoreHidden) const
{
    int32_t n = 0;
    for (const TCurveDataGraph *CD : FRows->Curves())
        if (CD && !(IgnoreHidden && CD->HideCurve()))
            ++n;
    return n;
}

int32_t TKGListbox::NumSelectedCurves() const
{
    if (!HasLegends(true))
        return -1;
    return Count_SelectedLegendCurves(*this, *FRows);
}

TCurveDataGraph *TKGListbox::Get_Curve(int32_t aIndex) const
{
    TCurveDataLock lock;
    return FRows->Curve(aIndex);
}

void TKGListbox::NotifyCurveDestroyed(TCurveDataGraph *CD)
{
    if (!CD || !FRows->Forget_Curve(CD))
        return;
    if (FHintRow >= 0 && !FRows->Curve(FHintRow))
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

bool TKGListbox::IsRowSelected(int32_t aRow) const
{
    return IsLegendRowSelected(*this, *FRows, aRow);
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

TCurveDataGraph *TKGListbox::GetSelCurve() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? FRows->Curve(i.row()) : nullptr;
}

TCurveDataGraph *TKGListbox::GetSelOrFirstCurve()
{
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

void TKGListbox::GetSelCurvesToClipList(TClipCurvesBase &aClipList) const
{
    std::vector<TCurveDataGraph *> list;
    GetSelCurves(list);
    Add_CurvesToClipList(list, aClipList);
}

void TKGListbox::GetSelOrFirstCurves(std::vector<TCurveDataGraph *> &aList)
{
    const size_t before = aList.size();
    GetSelCurves(aList);
    if (aList.size() == before && FRows->Count() > 0)
        if (TCurveDataGraph *CD = FRows->Curve(0))
            aList.push_back(CD);
}

void TKGListbox::GetAllOrSelCurves(std::vector<TCurveDataGraph *> &aList) const
{
    const size_t before = aList.size();
    GetSelCurves(aList);
    if (aList.size() != before)
        return;
    for (TCurveDataGraph *CD : FRows->Curves())
        if (CD)
            aList.push_back(CD);
}

void TKGListbox::SelectAll()
{
    HideItemHint();
    selectAll();
}

void TKGListbox::UnSelectAll()
{
    HideItemHint();
    clearSelection();
}

void TKGListbox::MoveFormToSelLegend(QWidget *SubCtrl)
{
    const QModelIndex i = currentIndex();
    Move_FormToLegendRow(*this, RowRect(i.row()), FRows->Count() > 0 && i.isValid(), SubCtrl);
}

// ---------------------------------------------------------------------------
// Drawing

void TKGListbox::Paint_Row(QPainter &aPainter, const QStyleOptionViewItem &aOption, int32_t aRow)
{
    HideItemHint();
    QRect r = aOption.rect;
    r.setLeft(0);
    r.setWidth(viewport()->width());
    TKGraph_Curves *graph = Graph();
    if (!graph) {
        aPainter.fillRect(r, palette().brush(QPalette::Base));
        return;
    }
    const TBkGroundColorRec bk = graph->Get_BkGroundColor(gbk_LegendList);
    const QColor fill = bk.PaintType == bp_Transparent ? palette().color(QPalette::Base)
                                                        : Color_ToQColor(bk.C);
    aPainter.fillRect(r, fill);
    TCurveDataGraph *CD = FRows->Curve(aRow);
    if (!CD)
        return;
    aPainter.save();
    aPainter.setFont(font());
    aPainter.setBrush(fill);
    graph->DrawLegend(CD, aPainter, ToTRect(r), true, IsRowSelected(aRow), false);
    aPainter.restore();
}

void TKGListbox::resizeEvent(QResizeEvent *e)
{
    QListView::resizeEvent(e);
    // The rows span the client width.
    doItemsLayout();
}

// ---------------------------------------------------------------------------
// Hints

void TKGListbox::EnsureHintWnd()
{
    if (!FHintWnd)
        FHintWnd = Create_LegendHintWnd(this);
}

void TKGListbox::ShowItemHint(const QPoint &aClientPos)
{
    if (!FShowItemHints || !hasFocus())
        return;
    const int32_t row = RowAt(aClientPos);
    if (row < 0)
        return;
    if (FHintWnd && FHintWnd->isVisible() && FHintRow == row)
        return;
    const TCurveDataGraph *CD = FRows->Curve(row);
    if (!CD)
        return;
    const bool all = IsCtrlShiftDown();
    if (!all && viewport()->width() >= CD->LegendWidth + 2) {
        HideItemHint();
        return;
    }
    EnsureHintWnd();
    FHintText = LegendHintText(*CD, all);
    FHintRow = row;
    Set_LegendHintText(*FHintWnd, FHintText, font());
    const QRect r = RowRect(row);
    const int32_t h = FHintWnd->height();
    const QPoint at = viewport()->mapToGlobal(
        QPoint(r.left() + r.width() - 20, r.top() + (r.height() - h) / 2 - 2));
    if (!FHintWnd->isVisible() || FHintWnd->pos() != at) {
        FHintWnd->move(at);
        FHintWnd->show();
    }
}

void TKGListbox::HideItemHint()
{
    if (FHintWnd)
        FHintWnd->hide();
    FHintRow = -1;
}

void TKGListbox::mouseMoveEvent(QMouseEvent *e)
{
    QListView::mouseMoveEvent(e);
    ShowItemHint(e->position().toPoint());
}

void TKGListbox::enterEvent(QEnterEvent *e)
{
    QListView::enterEvent(e);
    ShowItemHint(viewport()->mapFromGlobal(QCursor::pos()));
}

void TKGListbox::leaveEvent(QEvent *e)
{
    QListView::leaveEvent(e);
    HideItemHint();
}

void TKGListbox::focusOutEvent(QFocusEvent *e)
{
    QListView::focusOutEvent(e);
    HideItemHint();
}

void TKGListbox::showEvent(QShowEvent *e)
{
    QListView::showEvent(e);
    HideItemHint();
}

void TKGListbox::hideEvent(QHideEvent *e)
{
    QListView::hideEvent(e);
    HideItemHint();
}

// ---------------------------------------------------------------------------
// Mouse and keys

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
    if (FGraph && row >= 0 && FPopupMenu)
        RightPress(pos, wasSelected);
}

void TKGListbox::RightPress(const QPoint &aPos, bool aWasSelected)
{
    FNoMouseUpAction = true;
    if (aWasSelected)
        return;
    HideItemHint();
    const QModelIndex i = FRows->index(RowAt(aPos));
    selectionModel()->select(i, QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::NoUpdate);
    FGraph->GraphLegendListSelChanged();
}

void TKGListbox::mouseDoubleClickEvent(QMouseEvent *e)
{
    FNoMouseUpAction = false;
    if (e->button() != Qt::LeftButton || !FGraph) {
        QListView::mouseDoubleClickEvent(e);
        return;
    }
    FNoMouseUpAction = true;
    DoubleClick(e->position().toPoint());
}

void TKGListbox::DoubleClick(const QPoint &aPos)
{
    TCurveDataGraph *CD = GetSelCurve();
    if (!CD)
        return;
    if (CD->HideCurve()) {
        FGraph->Execute_CurvesShowHide(nullptr);
        return;
    }
    const int32_t colWidth = std::max(1, viewport()->width() / std::max(1, FColumns));
    const int32_t sample = 4 * std::abs(QFontInfo(font()).pixelSize());
    if (aPos.x() % colWidth < sample)
        Post_ToGraph(cMsg_CurveColors);
    else
        FGraph->Execute_CurvesDuplicate();
}

void TKGListbox::mouseReleaseEvent(QMouseEvent *e)
{
    QListView::mouseReleaseEvent(e);
    if (FNoMouseUpAction || !FGraph || FCurveDragObj)
        return;
    if (RowAt(e->position().toPoint()) < 0)
        Post_ToGraph(cMsg_CurvesUnSelectAll);
    else
        FGraph->GraphLegendListSelChanged();
}

void TKGListbox::contextMenuEvent(QContextMenuEvent *e)
{
    if (FPopupMenu && FGraph) {
        HideItemHint();
        FPopupMenu->popup(e->globalPos());
        e->accept();
        return;
    }
    QListView::contextMenuEvent(e);
}

void TKGListbox::keyPressEvent(QKeyEvent *e)
{
    QListView::keyPressEvent(e);
    if (!FGraph)
        return;
    Run_LegendKeyCommand(*FGraph, *e);
}

void TKGListbox::keyReleaseEvent(QKeyEvent *e)
{
    QListView::keyReleaseEvent(e);
    if (FGraph && IsNavigationKey(e->key()) && !e->isAutoRepeat())
        FGraph->GraphLegendListSelChanged();
}

// ---------------------------------------------------------------------------
// Drag

void TKGListbox::startDrag(Qt::DropActions /*aSupportedActions*/)
{
    if (!FGraph || FCurveDragObj)
        return;
    HideItemHint();
    FCurveDragObj = std::make_unique<TCurveDragObj>(this);
    if (FCurveDragObj->ClipCurves().Get_NumCurves() == 0) {
        FCurveDragObj.reset();
        return;
    }
    // The drag runs the event loop: the list may go before it ends.
    QPointer<TKGListbox> self(this);
    Exec_DragObject(this, FCurveDragObj.get());
    if (self)
        FCurveDragObj.reset();
}
