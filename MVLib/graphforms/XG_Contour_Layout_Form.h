#pragma once
// The layout dialog of a contour graph: grid style, sizing, legends,
// decimals, the colour map, how contours are drawn, the user icon and the
// visibility of markers and annotations. The graph follows every change.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "MVLib/graphforms/XG_Layout_Form_Base.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QListWidget;
class QSpinBox;
class TContourColor;
class TKGraph_Contour;

// The page shown last, kept for the program run.
extern int32_t LastContourLayoutPage;

class TForm_ContourLayout : public TForm_LayoutBase
{
    Q_OBJECT

public:
    enum TPages : int32_t
    {
        pg_Grid,
        pg_Legends,
        pg_xAxis,
        pg_yAxis,
        pg_zAxis,
        pg_Colors,
        pg_Contours,
        pg_Misc
    };

    TForm_ContourLayout(QWidget *AOwner, TGraphAxisTypes aGraphAxisType, TKGraph_Contour *aContour);
    ~TForm_ContourLayout() override;

    void Set_Param();
    // "&Select": the dialog's copy, the style and the graph take the map of
    // the selected row.
    void Select_Click();
    // The text a colour-map row draws: "Selected" for the row of the map in
    // use, else its own.
    QString RowText(int32_t aRow) const;
    const TContourColor *RowMap(int32_t aRow) const;

    TKGraph_Contour *Graph() const;
    const TContourColor *ContourColorSelected() const { return FContourColorSelected.get(); }

    QSpinBox *SpinEdit_xDecimals = nullptr;
    QCheckBox *CheckBox_HorizLegendCentered = nullptr;
    QSpinBox *SpinEdit_yDecimals = nullptr;
    QSpinBox *SpinEdit_zDecimals = nullptr;
    QListWidget *Listbox_Colors = nullptr;
    QPushButton *Button_Select = nullptr;
    TLayoutRadioGroup *Radio_ContourType = nullptr;
    QCheckBox *CheckBox_ShowLevelNumbers = nullptr;
    QCheckBox *CheckBox_OutlineBW = nullptr;

protected:
    void resizeEvent(QResizeEvent *aEvent) override;
    void Open_LegendsDialog() override;
    void Open_RangeDialog() override;
    void Store_Page(int32_t aIndex) override;
    int32_t Stored_Page() const override;
    int32_t PageOfAxis(TGraphAxisTypes aGraphAxisType) const override;

private:
    void Setup_FormContourLayout();
    QWidget *Setup_GridPage();
    QWidget *Setup_LegendsPage();
    QWidget *Setup_AxisPage(const QString &aName, const QString &aTitle, QSpinBox *&aSpin,
                            const QString &aSpinName);
    QWidget *Setup_ColorsPage();
    QWidget *Setup_ContoursPage();

    void Form_Show() override;
    void Load_Controls();
    void Update_Enabling();
    void Fill_ColorMapList();
    void Copy_StyleMaps();

    void Layout_Click();
    std::array<TDecimalsSpin, 3> DecimalsSpins() const;
    void LegendFormat_Click(QObject *aSender);
    void LogDyn_Click();

    QPointer<TKGraph_Contour> FGraph;
    TObjList FContourColors_BuildIn;
    TObjList FContourColors_Extra;
    QString FContourColors_Extra_Name;
    std::unique_ptr<TContourColor> FContourColorSelected;
    TContourColorListItems FColorItems;
};

// The contour graph's layout command: the dialog at the graph's right edge,
// modal, freed after it closed.
void Execute_ContourLayoutDialog(TKGraph_Contour &aGraph, TGraphAxisTypes aGraphAxisType);

// Makes the contour graph's layout and legends commands open these dialogs;
// until then they open nothing, so that graphs in tests and tools stay
// modeless.
void Install_ContourGraphDialogs();
