#pragma once
// The legends dialog of a contour graph: the graph caption and the legend
// text and unit of the x, y and z axes, optionally passed on to sibling
// graphs. Nothing reaches the graph before GetParam.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"

#include <QPointer>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TKGraph_Contour;

// The page shown last, kept for the program run.
extern int32_t LastContourLegendsPage;

class TForm_ContourLegends : public TForm_HelpBase
{
    Q_OBJECT

public:
    enum TPages : int32_t
    {
        pg_Graph,
        pg_xAxis,
        pg_yAxis,
        pg_zAxis
    };

    TForm_ContourLegends(QWidget *AOwner, TGraphLegendItemTypes aLegendType,
                         TKGraph_Contour *aGraph);

    void SetParam();
    void GetParam();
    void PageControl_Change(int32_t aIndex);

    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet_Graph = nullptr;
    QWidget *TabSheet_xAxis = nullptr;
    QWidget *TabSheet_yAxis = nullptr;
    QWidget *TabSheet_zAxis = nullptr;
    QLineEdit *NEd_GraphCaption = nullptr;
    QComboBox *Combo_xUnits = nullptr;
    QLineEdit *Edit_xLegend = nullptr;
    QPushButton *Button_xFillLegend = nullptr;
    QCheckBox *CheckBox_xSibling = nullptr;
    QComboBox *Combo_yUnits = nullptr;
    QLineEdit *Edit_yLegend = nullptr;
    QPushButton *Button_yFillLegend = nullptr;
    QCheckBox *CheckBox_ySibling = nullptr;
    QComboBox *Combo_zUnits = nullptr;
    QLineEdit *Edit_zLegend = nullptr;
    QPushButton *Button_zFillLegend = nullptr;
    QCheckBox *CheckBox_zSibling = nullptr;
    QLabel *Label_zNote = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

protected:
    void showEvent(QShowEvent *aEvent) override;

private:
    struct TAxisControls
    {
        QComboBox *Combo;
        QLineEdit *Edit;
        QCheckBox *Sibling;
    };

    void Setup_FormContourLegends();
    void Setup_GraphPage();
    QWidget *Setup_AxisPage(const QString &aName, const QString &aLabel, const QString &aSibling,
                            QComboBox *&aCombo, QLineEdit *&aEdit, QPushButton *&aButton,
                            QCheckBox *&aSiblingBox, QLabel **aNote);
    void Load_Axis(TGraphAxisTypes aAxis, const TAxisControls &aControls);
    void Store_Axis(TGraphAxisTypes aAxis, const TAxisControls &aControls);
    void Show_StartPage();

    QPointer<TKGraph_Contour> FGraph;
    TGraphLegendItemTypes FLegendType;
    // Where the focus goes when the dialog shows.
    QPointer<QWidget> FStartFocus;
    bool FHasSiblings = false;
};

// The contour graph's legends command: the dialog at the graph's right edge;
// true on OK, after GetParam.
bool Execute_ContourLegendsDialog(TKGraph_Contour &aGraph, TGraphLegendItemTypes aLegendType);
