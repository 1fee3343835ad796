#pragma once
// The curve-legend picker of the annotation editor: the graph's curves drawn
// as their legends, several to choose, with or without their legend texts.
// It lives as long as the editor, so its choice stays between insertions.

#include "MVLib/K_Procs_Help.h"

#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>

#include <vector>

class QCheckBox;
class QDialogButtonBox;
class TCurveDataGraph;
class TKGraph_Curves;

class TForm_AnnotCurves : public TForm_HelpBase
{
    Q_OBJECT

public:
    TForm_AnnotCurves(QWidget *AOwner, TKGraph_Curves *aGraph);

    // Appends the chosen curves in list order; tells whether "With legend
    // text" is checked.
    void Get_Param(std::vector<TCurveDataGraph *> &CDs, bool &WithLegendText) const;
    // The curve of an item; nullptr once the curve is gone.
    TCurveDataGraph *Item_Curve(int32_t aIndex) const;
    // nullptr once the graph is gone.
    TKGraph_Curves *Graph() const { return FGuard ? FGraph : nullptr; }

    QListWidget *ListBox_Curves = nullptr;
    QCheckBox *CheckBox_HaveSymbols = nullptr;
    QCheckBox *CheckBox_Text = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

    void CheckBox_HaveSymbolsClick();

private:
    void Setup_FormAnnotCurves();
    void Fill_List();

    TKGraph_Curves *FGraph;
    QPointer<QObject> FGuard;
    bool FIsInternal = false;
};

// Draws the picker's items as the graph draws its legends.
class TAnnotCurvesDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TAnnotCurvesDelegate(TForm_AnnotCurves *aForm);
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
               const QModelIndex &aIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;

private:
    TForm_AnnotCurves *FForm;
};
