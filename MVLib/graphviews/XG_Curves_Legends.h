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

#include "MVLib/graphviews/XG_Curves_LegendLink.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <memory>
#include <vector>

class TKGListbox;

// Orders curves for the legend rows: ascending on SortingIndex, each copy
// (a negative SortingIndex -k) directly behind the curve whose index is k,
// and renumbers them 1, 2, 3, ... in that order.
void Sort_LegendCurves(std::vector<TCurveDataGraph *> &aList);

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
    void Clear() { Reset_Rows({}); }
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

class TKGListbox : public TKGLegendView<QListView, TLegendRowsModel>
{
public:
    explicit TKGListbox(QWidget *AOwner = nullptr);

    // --- rows
    void UpdateLegends() override;
    void SortOnCDSortingIndex(bool Do_Lock) override;
    int32_t Columns() const override { return FColumns; }
    void Set_NumColumns(int32_t aNumColumns) override;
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
    TCurveDataGraph *GetSelOrFirstCurve();
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override;
    void GetSelOrFirstCurves(std::vector<TCurveDataGraph *> &aList);

protected:
    QPoint HintPos(const QRect &aRowRect, int32_t aHintHeight) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class TLegendRowDelegate;
    void Paint_Row(QPainter &aPainter, const QStyleOptionViewItem &aOption, int32_t aRow);
    void Rebuild_Rows(const TKGraph_Curves &aGraph);
    void RightPress(const QPoint &aPos, bool aWasSelected);

    int32_t FColumns = 0;
};
