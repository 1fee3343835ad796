#pragma once
// The legend list of a curve graph: one row per curve of the graph's left and
// right families, in the curves' sorting order, each drawn by the graph as its
// line and symbol sample and its one-line legend. The list holds the graph's
// curve selection and reports every change of it back; its gestures and keys
// start the graph's curve commands, a hint shows a legend that does not fit,
// and selected curves can be dragged onto another curve graph.
//
// Rows refer to curves the graph owns. The graph tells the list of every
// curve it frees: such a row keeps its place with no curve, and every count,
// selection, sort, drag and drawing leaves it out. When the graph goes the
// list lets go of it and of every curve.

#include "MVLib/graphviews/XG_DragObjs.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QAbstractListModel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class QFont;
class QLabel;
class TClipCurvesBase;
class TKGListbox;

// Orders curves for the legend rows: ascending on SortingIndex, each copy
// (a negative SortingIndex -k) directly behind the curve whose index is k,
// and renumbers them 1, 2, 3, ... in that order.
void Sort_LegendCurves(std::vector<TCurveDataGraph *> &aList);

// The hint of a legend: the curve's legend, with aWithProperties followed by
// CR LF CR LF and its whole property sheet.
QString LegendHintText(const TCurveDataGraph &CD, bool aWithProperties);
// A tool-tip window owned by aOwner, hidden.
QLabel *Create_LegendHintWnd(QWidget *aOwner);
// Shows the text with the font, at most the screen's width wide, and sizes
// the window to it.
void Set_LegendHintText(QLabel &aHint, const QString &aText, const QFont &aFont);

// The rows: a curve reference per row, null once the curve is freed.
class TLegendRowsModel : public QAbstractListModel
{
public:
    explicit TLegendRowsModel(QObject *aParent) : QAbstractListModel(aParent) {}

    int rowCount(const QModelIndex &aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &aIndex, int aRole) const override;
    Qt::ItemFlags flags(const QModelIndex &aIndex) const override;

    int32_t Count() const { return int32_t(FCurves.size()); }
    TCurveDataGraph *Curve(int32_t aRow) const;
    int32_t RowOf(const TCurveDataGraph *aCD) const;
    const std::vector<TCurveDataGraph *> &Curves() const { return FCurves; }
    void Reset_Rows(std::vector<TCurveDataGraph *> aCurves);
    // Empties the curve's row and answers whether it had one.
    bool Forget_Curve(const TCurveDataGraph *aCD);

private:
    std::vector<TCurveDataGraph *> FCurves;
};

// Paints a row through the graph's legend drawing.
class TLegendRowDelegate : public QStyledItemDelegate
{
public:
    explicit TLegendRowDelegate(TKGListbox *aList);
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;

private:
    TKGListbox *FList;
};

inline constexpr int32_t cLegendRowHeight = 20;

class TKGListbox : public QListView, public TCurveLegendLink, public TCurveDragSource
{
public:
    explicit TKGListbox(QWidget *AOwner = nullptr);
    ~TKGListbox() override;

    // --- the graph
    TKGraph_Curves *Graph() const { return FGraph.data(); }
    // Attaches a curve graph; the present graph changes nothing. Null lets
    // go of the graph, and of every curve, only once the graph itself let go
    // of the list: a host writing null leaves the graph attached.
    void Set_Graph(TKGraph_Curves *aGraph) override;
    QWidget *LegendControl() const override { return const_cast<TKGListbox *>(this); }

    // --- rows
    void UpdateLegends() override;
    void SortOnCDSortingIndex(bool Do_Lock) override;
    int32_t Columns() const { return FColumns; }
    void Set_NumColumns(int32_t aNumColumns) override;
    // The list exists; with CheckOnItems, it has rows of curves.
    bool HasLegends(bool CheckOnItems) const override
    {
        return !CheckOnItems || NumLegends(false) > 0;
    }
    int32_t NumLegends(bool IgnoreHidden) const override;
    int32_t NumSelectedCurves() const override;
    TCurveDataGraph *Get_Curve(int32_t aIndex) const override;
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override;
    // The row's rectangle in client coordinates, left to the view's edge.
    QRect RowRect(int32_t aRow) const;
    int32_t RowAt(const QPoint &aClientPos) const;
    const TLegendRowsModel &Rows() const { return *FRows; }

    // --- selection
    bool Get_CurveSelected(const TCurveDataGraph *aCD) const override;
    void Set_CurveSelected(TCurveDataGraph *aCD, bool Value) override;
    void SetFocusCurve(TCurveDataGraph *aCD) override;
    TCurveDataGraph *GetSelCurve() const override;
    TCurveDataGraph *GetSelOrFirstCurve();
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override;
    void GetSelCurvesToClipList(TClipCurvesBase &aClipList) const override;
    void GetSelOrFirstCurves(std::vector<TCurveDataGraph *> &aList);
    void GetAllOrSelCurves(std::vector<TCurveDataGraph *> &aList) const;
    void SelectAll() override;
    void UnSelectAll() override;
    void MoveFormToSelLegend(QWidget *SubCtrl) override;

    // --- hints
    bool ShowItemHints() const { return FShowItemHints; }
    void Set_ShowItemHints(bool aValue) { FShowItemHints = aValue; }
    void ShowItemHint(const QPoint &aClientPos);
    void HideItemHint();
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

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void startDrag(Qt::DropActions aSupportedActions) override;

private:
    friend class TLegendRowDelegate;
    void Paint_Row(QPainter &aPainter, const QStyleOptionViewItem &aOption, int32_t aRow);
    void Apply_Colors();
    void Select_Rows(const std::vector<TCurveDataGraph *> &aCurves);
    void RightPress(const QPoint &aPos, bool aWasSelected);
    void DoubleClick(const QPoint &aPos);
    void EnsureHintWnd();
    bool IsRowSelected(int32_t aRow) const;
    void Post_ToGraph(int32_t aMsg) const;
    void Graph_Gone();
    bool IsLinkOf(const TKGraph_Curves &aGraph) const;

    TLegendRowsModel *FRows;
    QPointer<TKGraph_Curves> FGraph;
    QMetaObject::Connection FGraphLink;
    std::unique_ptr<TCurveDragObj> FCurveDragObj;
    bool FShowItemHints = true;
    QLabel *FHintWnd = nullptr;
    int32_t FHintRow = -1;
    QString FHintText;
    bool FNoMouseUpAction = false;
    int32_t FColumns = 0;
    QPointer<QMenu> FPopupMenu;
};
