#pragma once
// The layout dialog of a curve graph: grid style, sizing, legends, decimals,
// graph type, right ordinate, curve symbols and outlines, user icon and the
// visibility of markers and annotations. The graph follows every change.

#include "MVLib/graphforms/XG_Layout_Form_Base.h"

#include <array>

class QCheckBox;
class QComboBox;
class QSpinBox;
class TKGraph_Curves;

// The page shown last, kept for the program run.
extern int32_t LastLayoutPage;

class TForm_CurvesLayout : public TForm_LayoutBase
{
    Q_OBJECT

public:
    enum TPages : int32_t
    {
        pg_Grid,
        pg_Legends,
        pg_xAxis,
        pg_zLAxis,
        pg_zRAxis,
        pg_Curves,
        pg_Misc
    };

    TForm_CurvesLayout(QWidget *AOwner, TGraphAxisTypes aGraphAxisType, TKGraph_Curves *aGraph);

    void Set_Param();
    // The legend item type "&Legends..." opens with on the current page.
    TGraphLegendItemTypes LegendTypeOfPage() const;

    TKGraph_Curves *Graph() const;
    bool RightOrdiDetachedMsgDone() const { return FRightOrdiDetachedMsgDone; }

    // Grid
    QGroupBox *Group_LogDyn = nullptr;
    QCheckBox *CheckBox_LogDynOrdi = nullptr;
    // Axes
    QSpinBox *SpinEdit_xDecimals = nullptr;
    QCheckBox *CheckBox_HorizLegendCentered = nullptr;
    TLayoutRadioGroup *Radio_GraphType = nullptr;
    QSpinBox *SpinEdit_zLDecimals = nullptr;
    QSpinBox *SpinEdit_zRDecimals = nullptr;
    TLayoutRadioGroup *Radio_RightOrdi = nullptr;
    // Curves
    TLayoutRadioGroup *Radio_Symbols = nullptr;
    QComboBox *Combo_SymbolDensity = nullptr;
    QCheckBox *CheckBox_DrawDimmed = nullptr;
    QComboBox *Combo_Outline = nullptr;
    QComboBox *Combo_BarSpikeType = nullptr;
    QCheckBox *CheckBox_BarFromBottom = nullptr;

protected:
    void Open_LegendsDialog() override;
    void Open_RangeDialog() override;
    void Store_Page(int32_t aIndex) override;
    int32_t Stored_Page() const override;
    int32_t PageOfAxis(TGraphAxisTypes aGraphAxisType) const override;

private:
    void Setup_FormCurvesLayout();
    QWidget *Setup_GridPage();
    QWidget *Setup_LegendsPage();
    QWidget *Setup_xAxisPage();
    QWidget *Setup_zLAxisPage();
    QWidget *Setup_zRAxisPage();
    QWidget *Setup_CurvesPage();

    void Form_Show() override;
    void Load_Controls();
    void Update_Enabling();
    void Fill_GridStyleCombo();
    void Fill_BarSpikeCombo();
    std::array<TDecimalsSpin, 3> DecimalsSpins() const;

    void Layout_Click();
    void LegendFormat_Click(QObject *aSender);
    void GraphType_Click();
    void Outline_Click();
    void LogDyn_Click(QObject *aSender);
    void RightOrdi_Click();

    QPointer<TKGraph_Curves> FGraph;
    bool FRightOrdiDetachedMsgDone = false;
};

// The curve graph's layout command: the dialog at the graph's right edge,
// modal, freed after it closed.
void Execute_CurvesLayoutDialog(TKGraph_Curves &aGraph, TGraphAxisTypes aGraphAxisType);
// Gives the curve graphs their layout and legends dialogs and the colour
// picker; the other dialog hooks stay as they are.
void Install_CurveGraphDialogs();
