#pragma once
// The range dialog "Graph range" of a curve graph: ranges, steps, rounding,
// axis types and range shifting of the x axis, the polar half of a polar
// graph, and for each value axis its Bode type, axis type, range, step,
// rounding, iso-grid and default-range display. Every change reaches the graph
// at once; "Close" keeps what was applied.

#include "MVLib/graphforms/XG_Range_Form_Base.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TForm_CurvesLayout;
class TKGraph_Curves;

// The page shown last, for openings that name no axis; kept for the program run.
extern int32_t LastCurvesRangePage;

class TForm_CurvesRange : public TForm_RangeBase
{
    Q_OBJECT

public:
    enum TPages : int32_t
    {
        pg_xAxis,
        pg_Polar,
        pg_zLAxis,
        pg_zRAxis
    };

    static constexpr int32_t cHelpContext = 1470;
    static constexpr int32_t cClientWidth = 424;
    static constexpr int32_t cClientHeight = 514;

    // The owner is the graph to edit; the axis picks the page shown first.
    TForm_CurvesRange(TKGraph_Curves *AOwner, TGraphAxisTypes aGraphAxisType);
    ~TForm_CurvesRange() override;

    TKGraph_Curves *Graph() const;
    TForm_CurvesLayout *Form_Layout() const { return FForm_Layout; }
    bool HasValuesL() const { return FHasValuesL; }
    bool HasValuesR() const { return FHasValuesR; }

    // Both copy the range, step and iso-grid of one value axis to the other
    // when the target has values and the two show the same Bode and axis type.
    bool Copy_ZLToZR();
    bool Copy_ZRToZL();

    // x-axis (the controls both range dialogs have are the base's)
    QWidget *TabSheet_xAxis = nullptr;
    QLabel *Label_XUnits = nullptr;

    // Polar
    QWidget *TabSheet_Polar = nullptr;
    QButtonGroup *Radio_Polar = nullptr;
    QRadioButton *Radio_PolarFull = nullptr;
    QRadioButton *Radio_PolarSemiHi = nullptr;
    QRadioButton *Radio_PolarSemiLo = nullptr;

    // One value axis' page.
    struct TZAxisPage
    {
        QWidget *TabSheet = nullptr;
        QComboBox *Combo_BodeType = nullptr;
        QComboBox *Combo_AxisType = nullptr;
        TMVNEdit *NEd_Min = nullptr;
        TMVNEdit *NEd_Max = nullptr;
        QLabel *Label_Units = nullptr;
        QCheckBox *Check_Lock = nullptr;
        QCheckBox *Check_Shift = nullptr;
        QLabel *Label_Range = nullptr;
        QGroupBox *Group_Maximizing = nullptr;
        QPushButton *Button_Full0 = nullptr;
        QPushButton *Button_Min = nullptr;
        QPushButton *Button_Max = nullptr;
        QPushButton *Button_Full1 = nullptr;
        QComboBox *Combo_RoundingMode = nullptr;
        QLabel *Label_Step = nullptr;
        TMVNEdit *NEd_Step = nullptr;
        QComboBox *Combo_StepLog = nullptr;
        QLabel *Label_GridError = nullptr;
        QLabel *Label_IsoMode = nullptr;
        QComboBox *Combo_IsoMode = nullptr;
        QLabel *Label_Iso = nullptr;
        QLabel *Label_IsoHeader = nullptr;
        TMVNEdit *NEd_Iso = nullptr;
        QCheckBox *Check_DefaultActive = nullptr;
        QToolButton *Button_Undo = nullptr;
    };
    TZAxisPage zL;
    TZAxisPage zR;

protected:
    TRangeApplyRec Apply_Edits(TGraphAxisLocTypes aAxis) override;
    TMinMaxRec Get_AxisRange(TGraphAxisLocTypes aAxis) override;
    void Reload_AxisEdits(TGraphAxisLocTypes aAxis) override;

private:
    // What differs between the two value axes.
    struct TZAxisSide
    {
        TZAxisPage &Page;
        TGraphAxisTypes GraphAxis;
        TGraphAxisLocTypes Loc;
        TGraphRangeTypes RangeType;
        TGraphRangeTypes AutoType;
        bool Left;
    };
    TZAxisSide Side(bool aLeft);

    void Setup_FormCurvesRange();
    QWidget *Setup_xAxisPage();
    QWidget *Setup_PolarPage();
    QWidget *Setup_zAxisPage(bool aLeft);
    void Connect_xAxisPage();
    void Connect_zAxisPage(bool aLeft);
    void Load_Form(TGraphAxisTypes aGraphAxisType);
    void Load_zAxisPage(bool aLeft);
    void Open_FirstPage(TGraphAxisTypes aGraphAxisType, int32_t aLastPage);

    TGraphRangeRec RangeEx(bool aLeft);
    void Set_ZStep(bool aLeft, const TGraphStepRec &aStep);
    bool HasValuesSide(bool aLeft) const { return aLeft ? FHasValuesL : FHasValuesR; }

    void Signal_RangeSet(TGraphRangeTypes aRangeType);
    void Update_LockChecks();
    void Update_RangeInfos();
    void Update_XStepControls();
    void Update_ZStepControls(bool aLeft);
    void Update_LigCenter();
    void Update_FullFixed(bool aLeft);
    void Update_IsoList(bool aLeft);
    void Fill_ZAxisTypes(bool aLeft);
    void Refresh_IsoEdits();
    void Load_XEdits();
    void Load_ZEdits(bool aLeft);
    bool Copy_Z(bool aFromLeft);

    TRangeApplyRec Apply_XEdits();
    TRangeApplyRec Apply_ZEdits(bool aLeft);

    // Handlers
    void Check_XShift_Click();
    void Button_xMaximize_Click(int32_t aButton);
    void Button_xUndo_Click();
    void Combo_xRoundingMode_Change();
    void Combo_XStepLog_Change();
    void Combo_XAxisType_Change();
    void Radio_Polar_Click(int aId);
    void Check_zShift_Click(bool aLeft);
    void Check_Lock_Click(bool aLeft);
    void Check_DefaultActive_Click(bool aLeft);
    void Button_zMaximize_Click(bool aLeft, int32_t aButton);
    void Button_zUndo_Click(bool aLeft);
    void Combo_zRoundingMode_Change(bool aLeft);
    void Combo_zStepLog_Change(bool aLeft);
    void Combo_zBodeType_Change(bool aLeft);
    void Combo_zAxisType_Change(bool aLeft);
    void Combo_zIsoMode_Change(bool aLeft);

    QPointer<TKGraph_Curves> FGraph;
    TForm_CurvesLayout *FForm_Layout = nullptr;
    bool FHasValuesL = false;
    bool FHasValuesR = false;
    bool FLeftAllScalar = true;
    bool FRightAllScalar = true;
};

// The text of the question before an iso-grid is switched on under
// aspect-ratio sizing.
extern const QString cIsoSizingQuestion;

// The curve graph's range command: the dialog at the graph's right edge,
// modal, freed after it closed.
void Execute_CurvesRangeDialog(TKGraph_Curves &aGraph, TGraphAxisTypes aGraphAxisType);
// Registers the dialog for the layout and scaling dialogs' "&Range..." and
// gives the curve graphs their range command.
void Install_CurvesRangeDialog();
