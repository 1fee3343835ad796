#pragma once
// The legends dialog of a curve graph: the graph caption, the legend text
// and unit of the x axis and of both ordinates, and per curve its colour,
// order, name and legend. Nothing reaches the graph before GetParam.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"

#include <QPointer>
#include <QTableWidget>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TForm_GraphSelColor;
class TKGraph_Curves;
class TMVNEdit;
class TMVSpinButtons;

// The page shown last, kept for the program run.
extern int32_t LastCurveLegendsPage;

// The curves grid: ends a running edit on request, and hands "+" and "-"
// outside an edit to the dialog.
class TCurveLegendsGrid : public QTableWidget
{
    Q_OBJECT

public:
    explicit TCurveLegendsGrid(QWidget *aParent);
    // Commits and closes the cell editor, when one is open.
    void EndEditing();
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }
    void Set_Editor(QWidget *aEditor) { FEditor = aEditor; }

    std::function<void(int32_t aDelta)> OnMoveKey;

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;

private:
    QPointer<QWidget> FEditor;
};

class TForm_CurveLegends : public TForm_HelpBase
{
    Q_OBJECT

public:
    enum TPages : int32_t
    {
        pg_Graph,
        pg_xAxis,
        pg_zLAxis,
        pg_zRAxis,
        pg_Curves
    };
    enum TColumns : int32_t
    {
        col_Color,
        col_Prefix,
        col_Param,
        col_Name,
        col_Legend,
        NumColumns
    };
    // The private message that opens the colour picker for a cell.
    static constexpr int32_t cMsg_PickColor = 0x8801;

    TForm_CurveLegends(QWidget *AOwner, TGraphLegendItemTypes aLegendType, TKGraph_Curves *aGraph);
    ~TForm_CurveLegends() override;

    void SetParam();
    void GetParam();

    // Grid rows are numbered as the dialog counts them: row 1 is the first
    // curve (the header is row 0). -1 where no row applies.
    int32_t RowCount() const;
    int64_t CurveIdOfRow(int32_t aRow) const;
    QString CellText(int32_t aCol, int32_t aRow) const;
    void Set_CellText(int32_t aCol, int32_t aRow, const QString &aText);
    // Selects the rows aTop .. aBottom in the column.
    void Select_Rows(int32_t aTop, int32_t aBottom, int32_t aCol = col_Prefix);
    int32_t SelectionTop() const;
    int32_t SelectionBottom() const;
    int32_t ColorEditRow() const { return FCellRowColorEdit; }
    // The rectangle of the drop-down button of a colour cell, in the grid's
    // viewport.
    QRect ColorButtonRect(int32_t aRow) const;

    // The cell editor opened: the cell and its text are kept.
    void Begin_CellEdit(int32_t aCol, int32_t aRow);
    QPoint BackupPos() const { return FBackupPos; }
    QString BackupEditStr() const { return FBackupEditStr; }

    // The actions of the buttons and keys.
    void Move_Rows(bool aUp);
    void Renumber_Click();
    void AssignColors_Click();
    void DialogButtons_ClickOk();
    void PageControl_Change(int32_t aIndex);

    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet_Graph = nullptr;
    QWidget *TabSheet_xAxis = nullptr;
    QWidget *TabSheet_zLAxis = nullptr;
    QWidget *TabSheet_zRAxis = nullptr;
    QWidget *TabSheet_Curves = nullptr;
    QLabel *Label_GraphCaption = nullptr;
    QLineEdit *NEd_GraphCaption = nullptr;
    QComboBox *Combo_xUnits = nullptr;
    QLineEdit *Edit_xLegend = nullptr;
    QPushButton *Button_xFillLegend = nullptr;
    QComboBox *Combo_zLUnits = nullptr;
    QLineEdit *Edit_zLLegend = nullptr;
    QPushButton *Button_zLFillLegend = nullptr;
    QLabel *Label_zLNote = nullptr;
    QComboBox *Combo_zRUnits = nullptr;
    QLineEdit *Edit_zRLegend = nullptr;
    QPushButton *Button_zRFillLegend = nullptr;
    QLabel *Label_zRNote = nullptr;
    TCurveLegendsGrid *Grid_Curves = nullptr;
    QCheckBox *CheckBox_ShowSymbols = nullptr;
    TMVSpinButtons *Buttons_Move = nullptr;
    QPushButton *Button_Rename = nullptr;
    QPushButton *Button_AssignColors = nullptr;
    TMVNEdit *NEd_NumColumns = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

    TForm_GraphSelColor *ColorPicker() const { return FForm_GraphSelColor; }
    TKGraph_Curves *Graph() const;

protected:
    void showEvent(QShowEvent *aEvent) override;
    bool event(QEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void Setup_FormCurveLegends();
    QWidget *Setup_AxisPage(const QString &aName, const QString &aLabel, QComboBox *&aCombo,
                            QLineEdit *&aEdit, QPushButton *&aButton, QLabel **aNote);
    void Setup_GraphPage();
    void Setup_CurvesPage();
    void Setup_Grid();
    void Fill_Grid();
    void Select_FocusedLegend();
    void Show_StartPage();
    void Update_DefaultButton();
    void Pick_Color(const QPoint &aViewportPoint);
    int32_t SelectedColor(int32_t aRow) const;
    void Repaint_Grid();

    QPointer<TKGraph_Curves> FGraph;
    bool FShowCurvenames = false;
    TGraphLegendItemTypes FLegendType;
    // Where the focus goes when the dialog shows.
    QPointer<QWidget> FStartFocus;
    bool FIsInternal = false;
    TForm_GraphSelColor *FForm_GraphSelColor = nullptr;
    int32_t FCellRowColorEdit = -1;
    QPoint FBackupPos{-1, -1};
    QString FBackupEditStr;
};

// The curve graph's legends command: the dialog at the focused legend row
// (curves page) or at the graph's right edge; true on OK, after GetParam.
bool Execute_CurveLegendsDialog(TKGraph_Curves &aGraph, TGraphLegendItemTypes aLegendType);
