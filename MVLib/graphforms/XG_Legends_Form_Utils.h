#pragma once
// What the legends dialogs of the curve and the contour graph share: the
// controls of an axis page (unit list, legend edit and its "&Auto" button,
// their labels, the grey dB-level note), loading and storing an axis legend
// so that an untouched text keeps its mark, showing the start page, and the
// run of the dialog from the graph's command.

#include "MVLib/graph/XG_Utils.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TKGraph_Base;

// The controls of one axis page, named after the axis (aName "x" gives
// "Combo_xUnits", "Edit_xLegend", "Button_xFillLegend", "Label_xLegend" and
// "Label_xUnits"); "&Auto" fills the edit from the unit list.
struct TAxisLegendControls
{
    QComboBox *Combo = nullptr;
    QLineEdit *Edit = nullptr;
    QPushButton *Button = nullptr;
    QLabel *LegendLabel = nullptr;
    QLabel *UnitsLabel = nullptr;
};
TAxisLegendControls Create_AxisLegendControls(QWidget *aPage, const QString &aName);
QLabel *New_LegendsLabel(QWidget *aParent, const QString &aName, const QString &aText);
// The grey note that a dB level hides the fundamental unit, "Label_<aName>Note".
QLabel *New_LevelNote(QWidget *aPage, const QString &aName);

// The axis' unit and legend into the controls; the edit remembers the text
// it showed.
void Load_AxisLegend(const TKGraph_Base &aGraph, TGraphAxisTypes aAxis, QComboBox *aCombo,
                     QLineEdit *aEdit);
// The unit, and the legend when its text was changed, into the graph.
void Store_AxisLegend(TKGraph_Base &aGraph, TGraphAxisTypes aAxis, const QComboBox *aCombo,
                      const QLineEdit *aEdit);

// Opens the page without reporting a page change, and focuses aFocus.
void Show_LegendsPage(QTabWidget &aPages, int32_t aPage, QWidget *aFocus);

// Fills, runs and, on OK, reads a legends dialog the graph owns, then frees
// it; false when the graph took the dialog with it.
template <class TLegendsForm>
bool Exec_LegendsForm(const QPointer<TLegendsForm> &aForm)
{
    aForm->SetParam();
    const bool accepted = aForm->exec() == QDialog::Accepted;
    if (!aForm)
        return false;
    if (accepted)
        aForm->GetParam();
    delete aForm.data();
    return accepted;
}
