#pragma once
// The processing-window dialog: bounds, edge types and the phase-only mode
// of the marker graph's processing window, applied live while the dialog is
// open, and the replacement of the data by their windowed part.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"

#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;
class TGraphProcWin;
class TKGraph_Marker;
class TMVNEdit;

class TForm_ProcWin : public TForm_HelpBase, public TProcWinParamSource
{
    Q_OBJECT

public:
    // The owner is the marker graph whose window the dialog edits.
    explicit TForm_ProcWin(TKGraph_Marker *aOwner);

    void SetParam(const TGraphViewRec &aGVR, bool aHasSelCurves, const TGraphProcWin &aProcWin);
    void GetParam(TGraphProcWin &aProcWin) override;
    // The first failing check is reported on its edit; false then.
    bool Validate();

    QTabWidget *PageControl = nullptr;
    QWidget *TabSheet_Window = nullptr;
    QWidget *TabSheet_Replace = nullptr;
    QCheckBox *CheckBox_x1 = nullptr;
    QGroupBox *Radio_WinType1 = nullptr;
    QLabel *Label_x11 = nullptr;
    TMVNEdit *NEd_x11 = nullptr;
    QLabel *Label_x11_U = nullptr;
    QLabel *Label_x10 = nullptr;
    TMVNEdit *NEd_x10 = nullptr;
    QLabel *Label_x10_U = nullptr;
    QCheckBox *CheckBox_x2 = nullptr;
    QGroupBox *Radio_WinType2 = nullptr;
    QLabel *Label_x21 = nullptr;
    TMVNEdit *NEd_x21 = nullptr;
    QLabel *Label_x21_U = nullptr;
    QLabel *Label_x20 = nullptr;
    TMVNEdit *NEd_x20 = nullptr;
    QLabel *Label_x20_U = nullptr;
    QLabel *StatusPane_Error = nullptr;
    QLabel *Label_ReplaceNote = nullptr;
    QGroupBox *Group_ApplyTo = nullptr;
    QRadioButton *Radio_OnlyToSelected = nullptr;
    QRadioButton *Radio_ToAll = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *Button_Replace = nullptr;
    QCheckBox *Check_OnlyPhase = nullptr;
    QLabel *Label_OnlyPhaseNote = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;
    QTimer *Timer = nullptr;

    // The window type items: 0 Heaviside, 1 Hann.
    QRadioButton *WinTypeButton(int32_t aSide, TProcWinTypes aType) const;
    TProcWinTypes WinType(int32_t aSide) const;

    // The apply timer's slot.
    void Timer_Timer();
    void Button_Replace_Click();
    void Update_Enables();

protected:
    // A typed number not yet applied is applied before the dialog closes.
    void done(int aResult) override;

private:
    void Setup_FormProcWin();
    QWidget *Setup_PageWindow();
    QWidget *Setup_PageReplace();
    QWidget *Setup_Side(int32_t aSide);
    void Setup_EditEvents(TMVNEdit *aEdit);
    bool IsBoundEdit(const QObject *aSender) const;
    void Set_WinType(int32_t aSide, TProcWinTypes aType);
    void Edit_Change(TMVNEdit *aEdit, bool aBySpin);
    void Edit_Return(TMVNEdit *aEdit);
    void Edit_Exit(TMVNEdit *aEdit);
    void Apply_Edit(TMVNEdit *aSender);
    void Checkbox_Handler(QObject *aSender);
    void Apply_ToGraph(bool aIsReplacement);
    bool Check_Order(bool aCondition, TMVNEdit *aEdit, const QString &aText);
    void Take_Edge(TMVNEdit *aMain, TMVNEdit *aSub, double &aMainValue, double &aSubValue);

    bool FIsInternal = false;
    QPointer<TKGraph_Marker> FGraph;
    QPointer<TMVNEdit> FChangeSender;
    bool FChangeBySpin = false;
    QButtonGroup *FWinTypes[2] = {nullptr, nullptr};
};

// The marker layer's processing-window command: the dialog beside the graph,
// modal, freed after it closed.
void Execute_ProcWinDialog(TKGraph_Marker &aGraph, const TGraphViewRec &aView, bool aHasSelCurves);
