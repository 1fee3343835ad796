#pragma once
// The legend tree: the legend list of a curve graph as a flat tree, one node
// per curve, with an optional check box per node that shows and hides its
// curve. It answers the graph exactly as the legend list box does, so that
// the graph behaves the same with either attached.
//
// A node refers to a curve the graph owns; the graph tells the tree of every
// curve it frees and the node goes. A check-box click reaches the graph after
// the click ends, through a message carrying the curve's identifier, which is
// looked up again when the message is handled.

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graphviews/XG_Curves_LegendLink.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <memory>
#include <vector>

class TKGTreeview;

// Posted by the tree to itself when a node's check box changed.
inline constexpr int32_t cMsg_TreeCheckChanged = 0x8810;

// The message of a changed check box: the curve by its identifier.
class TCurveCheckEvent : public TMVMessageEvent
{
public:
    explicit TCurveCheckEvent(int64_t aCurveID)
        : TMVMessageEvent(cMsg_TreeCheckChanged, 0, 0), FCurveID(aCurveID)
    {}
    int64_t CurveID() const { return FCurveID; }

private:
    int64_t FCurveID;
};

// The nodes: a curve, its legend when the node was made, and its check box.
class TLegendNodesModel : public QAbstractListModel
{
public:
    explicit TLegendNodesModel(TKGTreeview *aTree);

    int rowCount(const QModelIndex &aParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &aIndex, int aRole) const override;
    bool setData(const QModelIndex &aIndex, const QVariant &aValue, int aRole) override;
    Qt::ItemFlags flags(const QModelIndex &aIndex) const override;

    struct TNode
    {
        TCurveDataGraph *CD = nullptr;
        QString LegendStr;
        bool HasCheckBox = false;
        bool Checked = false;
    };

    int32_t Count() const { return int32_t(FNodes.size()); }
    TCurveDataGraph *Curve(int32_t aRow) const;
    int32_t RowOf(const TCurveDataGraph *aCD) const;
    const std::vector<TNode> &Nodes() const { return FNodes; }
    void Reset_Nodes(std::vector<TNode> aNodes);
    void Remove_Row(int32_t aRow);
    void Clear() { Reset_Nodes({}); }

private:
    TKGTreeview *FTree;
    std::vector<TNode> FNodes;
};

class TLegendNodeDelegate : public QStyledItemDelegate
{
public:
    explicit TLegendNodeDelegate(TKGTreeview *aTree);
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;
    void InitOption(QStyleOptionViewItem *aOption, const QModelIndex &aIndex) const
    {
        initStyleOption(aOption, aIndex);
    }

private:
    TKGTreeview *FTree;
};

class TKGTreeview : public TKGLegendView<QTreeView, TLegendNodesModel>
{
public:
    explicit TKGTreeview(QWidget *AOwner = nullptr);

    // --- nodes
    bool ShowCheckboxes() const { return FShowCheckboxes; }
    // Applies to the nodes made afterwards.
    void Set_ShowCheckboxes(bool aValue) { FShowCheckboxes = aValue; }
    TCurveDataGraph *NodeToCurve(const QModelIndex &aNode) const;
    QModelIndex CurveToNode(const TCurveDataGraph *aCD) const;
    void UpdateLegends() override;
    void SortOnCDSortingIndex(bool aDo_Lock) override;
    // The tree has one column.
    void Set_NumColumns(int32_t /*aNumColumns*/) override {}
    int32_t Columns() const override { return 1; }
    TCurveDataGraph *Get_Curve(int32_t aIndex) const override;
    void NotifyCurveDestroyed(TCurveDataGraph *aCD) override;
    const TLegendNodesModel &Nodes() const { return *FRows; }
    QRect NodeRect(int32_t aRow) const;
    int32_t NodeAt(const QPoint &aClientPos) const;

    // --- selection
    bool Get_CurveSelected(const TCurveDataGraph *aCD) const override;
    void Set_CurveSelected(TCurveDataGraph *aCD, bool aValue) override;
    void SetFocusCurve(TCurveDataGraph *aCD) override;
    TCurveDataGraph *GetSelOrFirstCurve() const;
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override;
    void GetSelOrFirstCurves(std::vector<TCurveDataGraph *> &aList) const;

protected:
    bool event(QEvent *e) override;
    QPoint HintPos(const QRect &aRowRect, int32_t aHintHeight) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    friend class TLegendNodeDelegate;
    friend class TLegendNodesModel;
    void Paint_Node(QPainter &aPainter, const QStyleOptionViewItem &aOption, int32_t aRow);
    void CheckStateChanged(int32_t aRow);
    void Handle_CheckChanged(const TCurveCheckEvent &m);
    TLegendNodesModel::TNode Make_Node(TCurveDataGraph *aCD) const;
    void Build_Nodes(const std::vector<TCurveDataGraph *> &aCurves);
    void Rebuild_Nodes(const TKGraph_Curves &aGraph);

    bool FShowCheckboxes = false;
};
