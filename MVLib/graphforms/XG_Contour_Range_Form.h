#pragma once
// The dialog "Contour range" of a contour graph: range, step, rounding, axis
// type, lig centre and range shifting of x and y, the y axis' date and time
// range, iso-grid, periodic mapping and polar half, and the value axis z with
// its Bode type and contour render level. Every change reaches the graph at
// once (typed numbers after a short delay) and may be passed on to sibling
// graphs; "Close" keeps every change.

#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"
#include "MVLib/graphforms/XG_Range_Form_Base.h"

#include <QPointer>
#include <QRect>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimeEdit;
class QTimer;
class QToolButton;
class TForm_ContourLayout;
class TKGraph_Contour;
class TMVNEdit;

// The three "Assign to siblings as well" boxes, kept from one opening of the
// dialog to the next.
extern bool LastAssignSiblingsX;
extern bool LastAssignSiblingsY;
extern bool LastAssignSiblingsZ;

class TForm_ContourRange : public TForm_RangeBase
{
    Q_OBJECT

public:
    static constexpr int32_t cClientWidth = 418;
    static constexpr int32_t cClientHeight = 516;
    static constexpr int32_t cHelpContext = 1460;

    enum TTabs : int32_t
    {
        tab_xAxis,
        tab_yAxis,
        tab_zAxis
    };

    // The owner is the graph edited; the axis picks the first page.
    TForm_ContourRange(TKGraph_Contour *AOwner, TGraphAxisTypes aGraphAxisType);
    ~TForm_ContourRange() override;

    TKGraph_Contour *Graph() const;
    TForm_ContourLayout *Form_Layout() const { return FForm_Layout; }

    // x-axis (the controls both range dialogs have are the base's)
    QLabel *Label_xUnit = nullptr;
    QCheckBox *Check_LockSibling_XAxis = nullptr;

    // y-axis
    QLabel *Label_yAxisType = nullptr;
    QComboBox *Combo_yAxisType = nullptr;
    TMVNEdit *NEd_yLigShift = nullptr;
    TMVNEdit *NEd_yMin = nullptr;
    TMVNEdit *NEd_yMax = nullptr;
    QLabel *Label_yUnit = nullptr;
    QDateEdit *DateEdit_yMin = nullptr;
    QDateEdit *DateEdit_yMax = nullptr;
    QTimeEdit *TimeEdit_yMin = nullptr;
    QTimeEdit *TimeEdit_yMax = nullptr;
    QCheckBox *Check_yShift = nullptr;
    QLabel *Label_yRange = nullptr;
    QGroupBox *Group_yMaximizing = nullptr;
    QPushButton *Button_yFull = nullptr;
    QPushButton *Button_yMin = nullptr;
    QPushButton *Button_yMax = nullptr;
    QToolButton *Button_YPolar_Full = nullptr;
    QToolButton *Button_YPolar_Part = nullptr;
    QComboBox *Combo_yRoundingMode = nullptr;
    QLabel *Label_yStep = nullptr;
    TMVNEdit *NEd_yStep = nullptr;
    QComboBox *Combo_yStepLog = nullptr;
    QLabel *Label_GridError_yAxis = nullptr;
    QToolButton *Button_yUndo = nullptr;
    QCheckBox *Check_IsPeriodic = nullptr;
    QComboBox *Combo_yIsoMode = nullptr;
    QLabel *Label_yIso = nullptr;
    QLabel *Label_yIsoHeader = nullptr;
    TMVNEdit *NEd_yIso = nullptr;
    QCheckBox *Check_LockSibling_YAxis = nullptr;

    // z-axis
    QComboBox *Combo_zBodeType = nullptr;
    QComboBox *Combo_zAxisType = nullptr;
    TMVNEdit *NEd_zMin = nullptr;
    TMVNEdit *NEd_zMax = nullptr;
    QLabel *Label_zUnit = nullptr;
    QCheckBox *Check_zShift = nullptr;
    QLabel *Label_zRange = nullptr;
    QGroupBox *Group_zMaximizing = nullptr;
    QPushButton *Button_zFull0 = nullptr;
    QPushButton *Button_zMin = nullptr;
    QPushButton *Button_zMax = nullptr;
    QPushButton *Button_zFull1 = nullptr;
    QComboBox *Combo_zRoundingMode = nullptr;
    QLabel *Label_zStep = nullptr;
    TMVNEdit *NEd_ZStep = nullptr;
    QComboBox *Combo_zStepLog = nullptr;
    QLabel *Label_GridError_zAxis = nullptr;
    QToolButton *Button_zUndo = nullptr;
    QComboBox *Combo_RenderLevelType = nullptr;
    TMVNEdit *NEd_RenderLevel = nullptr;
    QCheckBox *Check_LockSibling_ZAxis = nullptr;

protected:
    TRangeApplyRec Apply_Edits(TGraphAxisLocTypes aAxis) override;
    TMinMaxRec Get_AxisRange(TGraphAxisLocTypes aAxis) override;
    void Reload_AxisEdits(TGraphAxisLocTypes aAxis) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    // The controls one axis' page shares with the other pages: Third spins
    // with min and max (z: the render level), LigShift is x's and y's.
    struct TAxisControls
    {
        QComboBox *AxisType = nullptr;
        TMVNEdit *Min = nullptr;
        TMVNEdit *Max = nullptr;
        TMVNEdit *Third = nullptr;
        TMVNEdit *LigShift = nullptr;
        TRangeStepControls Step;
    };
    TAxisControls Controls(TGraphAxisLocTypes aAxis) const;

    // Building
    void Setup_FormContourRange();
    QWidget *Setup_XPage();
    QWidget *Setup_YPage();
    QWidget *Setup_ZPage();
    TMVNEdit *New_Edit(QWidget *aPage, const QString &aName, const QRect &aRect,
                       TGraphAxisLocTypes aAxis);
    void Setup_RangeRows(QWidget *aPage, const QString &aKey, TGraphAxisLocTypes aAxis,
                         TMVNEdit *&aMin, TMVNEdit *&aMax, QLabel *&aUnit, QCheckBox *&aShift,
                         QLabel *&aRange);
    void Setup_StepRows(QWidget *aPage, const QString &aKey, QComboBox *&aRounding,
                        QLabel *&aStepLabel, TMVNEdit *&aStep, const QString &aStepName,
                        QComboBox *&aStepLog, const QString &aStepLogName, QLabel *&aGridError,
                        QToolButton *&aUndo, TGraphAxisLocTypes aAxis);
    QGroupBox *New_MaximizingGroup(QWidget *aPage, const QString &aKey, int32_t aWidth);
    // The axis type row and the lig centre below it (x and y).
    void Setup_TypeRows(QWidget *aPage, const QString &aKey, TGraphAxisLocTypes aAxis,
                        QLabel *&aTypeLabel, QComboBox *&aType, TMVNEdit *&aLigShift);
    // Full, Min and Max, clicking aClick with 0, 1 and 2.
    void Setup_MaximizingButtons(QGroupBox *aGroup, const QString &aKey, const QString &aFullName,
                                 QPushButton *&aFull, QPushButton *&aMin, QPushButton *&aMax,
                                 void (TForm_ContourRange::*aClick)(int32_t));

    // Opening and loading
    void Load_All(TGraphAxisTypes aGraphAxisType);
    void Load_AxisEdits(TGraphAxisLocTypes aAxis);
    void Update_RangeInfos();
    void Update_DateDisplay();
    void Update_LigVisibility();
    void Update_AxisStepControls(TGraphAxisLocTypes aAxis);
    void Update_YIsoList();
    void Update_YFullButton();
    void Update_YPolarButtons();
    void Update_FixedCaption();
    void Update_RenderLevelEdit();
    void Refresh_YIsoEdits();

    // Typed values
    void DateTime_Change(QWidget *aEdit);
    void Watch_Focus(QWidget *aEdit);
    TRangeApplyRec Apply_XEdits();
    TRangeApplyRec Apply_YEdits();
    TRangeApplyRec Apply_ZEdits();
    bool Apply_Step(TGraphAxisLocTypes aAxis);
    bool Apply_LigShift(TGraphAxisLocTypes aAxis);
    void Show_YDates(const TGraphRangeRec &aRange);

    // Notifications
    void Signal_RangeSet(TGraphRangeTypes aRangeType);
    void Notify_Siblings(TGraphRangeTypes aRangeType);
    // The graph and its host hear of a change of the axis, the siblings too
    // when the axis passes its changes on.
    void Signal_AxisChange(TGraphAxisLocTypes aAxis);
    // After a change of the axis by a button: its edits loaded from the
    // graph, the change signalled, the range texts renewed.
    void Show_AxisChange(TGraphAxisLocTypes aAxis);

    // Handlers
    void Undo_Click(TGraphAxisLocTypes aAxis);
    void Rounding_Change(TGraphAxisLocTypes aAxis);
    void StepLog_Click(TGraphAxisLocTypes aAxis);
    void XMaximize_Click(int32_t aButton);
    void XAxisType_Change();
    void YMaximize_Click(int32_t aButton);
    void YAxisType_Change();
    void YIsoMode_Change();
    void YPolar_Click(TGraphPolarTypes aPolarType);
    void IsPeriodic_Click();
    void ZMaximize_Click(int32_t aButton);
    void ZBodeType_Change();
    void ZAxisType_Change();
    void RenderLevelType_Change();
    void Sibling_Click(QCheckBox *aBox, TTabs aTab, TGraphRangeTypes aRangeType, bool &aLast);

    QPointer<TKGraph_Contour> FGraph;
    TForm_ContourLayout *FForm_Layout = nullptr;
    int32_t FPrevIsoIndex = 0;
};

// The contour graph's range command: the dialog at the graph's right edge,
// modal, freed after it closed.
void Execute_ContourRangeDialog(TKGraph_Contour &aGraph, TGraphAxisTypes aGraphAxisType);
// Registers the dialog as the contour graphs' range dialog and makes their
// range command open it; returns the factory registered before, for a caller
// that wants to restore it.
TContourRangeDialogFactory Install_ContourRangeDialog();
