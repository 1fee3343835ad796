/*
 * Edits a graph's process window live: a lower and an upper bound, each with a Heaviside or Hann
 * edge, are sent to the graph while the dialog is open. Typed and spun changes wait on a
 * single-shot timer, while Return, leaving the edit or closing the dialog applies them at once;
 * check boxes and window types act without delay. Each route passes Validate before the form is
 * handed to the graph. FIsInternal is set while code fills the controls or the graph is being
 * updated, so that the resulting change events do not start another round. A second page replaces
 * the curves for good after a confirmation.
 */
#include "MVLib/graphforms/XG_Marker_ProcWin_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_FlagScope.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Marker_ProcWin.h"
#include "MVLib/graphforms/XG_Dialog_Utils.h"
#include "MVLib/graphviews/XG_Graph_Marker.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Each change restarts the timer, so the graph follows 1000 ms after the last keystroke or 500 ms
// after the last spin step, not after every one.
constexpr int cTypedDelayMs = 1000;
constexpr int cSpinDelayMs = 500;

QLabel *Create_Note(QWidget *aParent, const char *aName, const QString &aText)
{
    QLabel *label = Create_DialogLabel(aParent, aName, aText);
    label->setWordWrap(true);
    return label;
}
} // namespace

TForm_ProcWin::TForm_ProcWin(TKGraph_Marker *aOwner) : TForm_HelpBase(aOwner), FGraph(aOwner)
{
    Setup_FormProcWin();
}

void TForm_ProcWin::Setup_FormProcWin()
{
    setObjectName(QStringLiteral("Form_ProcWin"));
    setWindowTitle(QStringLiteral("Process Window"));
    Setup_GraphDialogForm(this, 1450);

    // Has to exist before the pages are built, because Setup_Side hands it to every edit as the
    // place for error messages. The layout still puts it at the bottom.
    StatusPane_Error = Create_DialogLabel(this, "StatusPane_Error", QString());
    StatusPane_Error->setStyleSheet(QStringLiteral("color: #800000"));
    StatusPane_Error->setFrameShape(QFrame::StyledPanel);
    StatusPane_Error->setFrameShadow(QFrame::Sunken);
    // Keeps the pane one text line high while it is empty; a font height of 16 gives 22.
    StatusPane_Error->setMinimumHeight(StatusPane_Error->fontMetrics().height() + 6);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheet_Window = Setup_PageWindow();
    TabSheet_Replace = Setup_PageReplace();
    PageControl->addTab(TabSheet_Window, QStringLiteral("Window"));
    PageControl->addTab(TabSheet_Replace, QStringLiteral("Replace"));

    Check_OnlyPhase = new QCheckBox(QStringLiteral("&Apply windowing only to the phase"), this);
    Check_OnlyPhase->setObjectName(QStringLiteral("Check_OnlyPhase"));
    // clicked is not emitted by setChecked(), so filling the box from code does not reach the
    // handler.
    connect(Check_OnlyPhase, &QCheckBox::clicked, this, [this] { Checkbox_Handler(Check_OnlyPhase); });
    Label_OnlyPhaseNote = Create_Note(
        this, "Label_OnlyPhaseNote",
        QStringLiteral("Only phase is windowed, amplitude gets passed. Applies only to curves with "
                       "wrapped phase (non-continuous)."));

    // Changes take effect while the dialog is open, so there is no OK to wait for, and Cancel
    // serves as a plain "Close".
    DialogButtons = Create_DialogButtons(this, QDialogButtonBox::Cancel);
    DialogButtons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Close"));
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &TForm_ProcWin::Timer_Timer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(PageControl);
    layout->addWidget(Check_OnlyPhase);
    layout->addWidget(Label_OnlyPhaseNote);
    layout->addWidget(DialogButtons);
    layout->addWidget(StatusPane_Error);
    resize(sizeHint().expandedTo(QSize(520, 0)));
}

QWidget *TForm_ProcWin::Setup_PageWindow()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Window"));
    auto *layout = new QHBoxLayout(page);
    layout->addWidget(Setup_Side(0));
    layout->addWidget(Setup_Side(1));
    return page;
}

// Builds one bound, aSide 0 for the lower and 1 for the upper. Both sides share this code, and the
// widgets go into the named fields of their side at the end. FWinTypes is indexed by the same
// number.
QWidget *TForm_ProcWin::Setup_Side(int32_t aSide)
{
    const bool lower = aSide == 0;
    auto *side = new QWidget;
    auto *check = new QCheckBox(lower ? QStringLiteral("&Lower bound") : QStringLiteral("&Upper bound"), side);
    check->setObjectName(lower ? QStringLiteral("CheckBox_x1") : QStringLiteral("CheckBox_x2"));
    connect(check, &QCheckBox::clicked, this, [this, check] { Checkbox_Handler(check); });

    auto *radio = new QGroupBox(side);
    radio->setObjectName(lower ? QStringLiteral("Radio_WinType1") : QStringLiteral("Radio_WinType2"));
    auto *heav = new QRadioButton(QStringLiteral("Heaviside"), radio);
    auto *hann = new QRadioButton(QStringLiteral("Hann"), radio);
    heav->setObjectName(radio->objectName() + QStringLiteral("_0"));
    hann->setObjectName(radio->objectName() + QStringLiteral("_1"));
    auto *group = new QButtonGroup(this);
    // The button ids are the TProcWinTypes values themselves, so WinType and WinTypeButton need no
    // translation table.
    group->addButton(heav, pwt_Heav);
    group->addButton(hann, pwt_Cos);
    heav->setChecked(true);
    // The group box is passed as the sender, and Checkbox_Handler compares it with Radio_WinType1
    // and Radio_WinType2 to find the bound that was meant.
    connect(group, &QButtonGroup::idClicked, this, [this, radio] { Checkbox_Handler(radio); });
    auto *radioLayout = new QVBoxLayout(radio);
    radioLayout->addWidget(heav);
    radioLayout->addWidget(hann);
    FWinTypes[aSide] = group;

    // The main edge is x11 or x21; the sub edge, x10 or x20, is the outer end and is used with the
    // Hann type alone.
    const char *mainName = lower ? "NEd_x11" : "NEd_x21";
    const char *subName = lower ? "NEd_x10" : "NEd_x20";
    QLabel *mainLabel = Create_DialogLabel(side, lower ? "Label_x11" : "Label_x21",
                                           lower ? QStringLiteral("x&11") : QStringLiteral("x&21"));
    QLabel *subLabel = Create_DialogLabel(side, lower ? "Label_x10" : "Label_x20",
                                          lower ? QStringLiteral("x10") : QStringLiteral("x20"));
    QLabel *mainUnit = Create_DialogLabel(side, lower ? "Label_x11_U" : "Label_x21_U", QString());
    QLabel *subUnit = Create_DialogLabel(side, lower ? "Label_x10_U" : "Label_x20_U", QString());
    TMVNEdit *mainEdit = Create_DialogNEdit(side, mainName, mainLabel, mainUnit);
    TMVNEdit *subEdit = Create_DialogNEdit(side, subName, subLabel, subUnit);
    for (TMVNEdit *edit : {mainEdit, subEdit}) {
        edit->Set_AA_Decimals(6);
        edit->Set_AA_ErrMsgPanel(StatusPane_Error);
        edit->setMinimumWidth(130);
        Setup_EditEvents(edit);
    }

    auto *grid = new QGridLayout(side);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(check, 0, 0, 1, 3);
    grid->addWidget(radio, 1, 0, 1, 3);
    grid->addWidget(mainLabel, 2, 0);
    grid->addWidget(mainEdit, 2, 1);
    grid->addWidget(mainUnit, 2, 2);
    grid->addWidget(subLabel, 3, 0);
    grid->addWidget(subEdit, 3, 1);
    grid->addWidget(subUnit, 3, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    // These pointers are more than shortcuts: Checkbox_Handler and IsBoundEdit recognise a sender
    // by comparing with them.
    if (lower) {
        CheckBox_x1 = check;
        Radio_WinType1 = radio;
        Label_x11 = mainLabel;
        NEd_x11 = mainEdit;
        Label_x11_U = mainUnit;
        Label_x10 = subLabel;
        NEd_x10 = subEdit;
        Label_x10_U = subUnit;
    } else {
        CheckBox_x2 = check;
        Radio_WinType2 = radio;
        Label_x21 = mainLabel;
        NEd_x21 = mainEdit;
        Label_x21_U = mainUnit;
        Label_x20 = subLabel;
        NEd_x20 = subEdit;
        Label_x20_U = subUnit;
    }
    return side;
}

QWidget *TForm_ProcWin::Setup_PageReplace()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Replace"));
    Label_ReplaceNote = Create_Note(
        page, "Label_ReplaceNote",
        QStringLiteral("This feature will replace current data-sets by the Windowed version. Note, "
                       "that replacement is irreversible."));
    Group_ApplyTo = new QGroupBox(QStringLiteral("&Apply replacement to"), page);
    Group_ApplyTo->setObjectName(QStringLiteral("Group_ApplyTo"));
    Radio_OnlyToSelected = new QRadioButton(QStringLiteral("Only selected curves"), Group_ApplyTo);
    Radio_OnlyToSelected->setObjectName(QStringLiteral("Radio_OnlyToSelected"));
    Radio_ToAll = new QRadioButton(QStringLiteral("All curves"), Group_ApplyTo);
    Radio_ToAll->setObjectName(QStringLiteral("Radio_ToAll"));
    Radio_ToAll->setChecked(true);
    auto *groupLayout = new QVBoxLayout(Group_ApplyTo);
    groupLayout->addWidget(Radio_OnlyToSelected);
    groupLayout->addWidget(Radio_ToAll);
    Label2 = Create_Note(page, "Label2",
                         QStringLiteral("Since no particular curves are selected ALL curves will be "
                                        "replaced."));
    Button_Replace = new QPushButton(QStringLiteral("&Replace and Close"), page);
    Button_Replace->setObjectName(QStringLiteral("Button_Replace"));
    Button_Replace->setAutoDefault(false);
    connect(Button_Replace, &QPushButton::clicked, this, &TForm_ProcWin::Button_Replace_Click);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(Label_ReplaceNote);
    layout->addWidget(Group_ApplyTo);
    layout->addWidget(Label2);
    layout->addStretch(1);
    layout->addWidget(Button_Replace, 0, Qt::AlignRight);
    return page;
}

void TForm_ProcWin::Setup_EditEvents(TMVNEdit *aEdit)
{
    // The callbacks hold a guarded pointer, so one that still arrives after the edit was destroyed
    // does nothing.
    QPointer<TMVNEdit> edit(aEdit);
    aEdit->AA_OnChangeEx = [this, edit](TSender, bool aBySpin) {
        if (edit)
            Edit_Change(edit, aBySpin);
    };
    aEdit->AA_OnReturnPressed = [this, edit](TSender) {
        if (edit)
            Edit_Return(edit);
    };
    aEdit->OnExit = [this, edit](TSender) {
        if (edit)
            Edit_Exit(edit);
    };
}

QRadioButton *TForm_ProcWin::WinTypeButton(int32_t aSide, TProcWinTypes aType) const
{
    return qobject_cast<QRadioButton *>(FWinTypes[aSide == 0 ? 0 : 1]->button(aType));
}

TProcWinTypes TForm_ProcWin::WinType(int32_t aSide) const
{
    // With no button checked the id is -1, which reads as Heaviside.
    return FWinTypes[aSide == 0 ? 0 : 1]->checkedId() == pwt_Cos ? pwt_Cos : pwt_Heav;
}

// aSide must be 0 or 1, as it indexes FWinTypes directly. Enabled states do not follow by
// themselves; callers run Update_Enables afterwards.
void TForm_ProcWin::Set_WinType(int32_t aSide, TProcWinTypes aType)
{
    const QSignalBlocker blocker(FWinTypes[aSide]);
    WinTypeButton(aSide, aType)->setChecked(true);
}

bool TForm_ProcWin::IsBoundEdit(const QObject *aSender) const
{
    return aSender && (aSender == NEd_x11 || aSender == NEd_x10 || aSender == NEd_x21 ||
                       aSender == NEd_x20);
}

// ---------------------------------------------------------------------------
// Filling and reading back

void TForm_ProcWin::SetParam(const TGraphViewRec &aGVR, bool aHasSelCurves,
                             const TGraphProcWin &aProcWin)
{
    // Makes Edit_Change and Checkbox_Handler return early while the controls are being filled, so
    // opening the dialog does not apply anything to the graph.
    TFlagScope internal(FIsInternal);
    const QSignalBlocker b1(CheckBox_x1), b2(CheckBox_x2), b3(Check_OnlyPhase);
    StatusPane_Error->clear();
    const TGraphProcWinRec &P = aProcWin.ParamRec();
    for (TMVNEdit *edit : {NEd_x11, NEd_x10, NEd_x21, NEd_x20})
        edit->Set_AA_Units(aGVR.xUnits);
    // A bound not in use starts at the edge of the view. With an x range of 10 to 1000 and no
    // bound used, x11 and x10 show 10 while x21 and x20 show 1000, values that already satisfy the
    // order Validate asks for.
    NEd_x11->SetNumber(aProcWin.IsUsed1() ? P.v1main : aGVR.xRange.min);
    NEd_x10->SetNumber(aProcWin.IsUsed1() ? P.v1sub : aGVR.xRange.min);
    NEd_x21->SetNumber(aProcWin.IsUsed2() ? P.v2main : aGVR.xRange.max);
    NEd_x20->SetNumber(aProcWin.IsUsed2() ? P.v2sub : aGVR.xRange.max);
    Check_OnlyPhase->setChecked(P.OnlyPhase);
    // Windowing just the phase works with Hann edges alone, so the stored types are overridden
    // here, as they are again in GetParam.
    Set_WinType(0, P.OnlyPhase ? pwt_Cos : P.WinType1);
    Set_WinType(1, P.OnlyPhase ? pwt_Cos : P.WinType2);
    const bool active = aProcWin.Active();
    // pwst_Up stands for the lower bound and pwst_Down for the upper one. An inactive window shows
    // both boxes clear, whatever side type its record still holds.
    CheckBox_x1->setChecked(active && (P.SideType == pwst_Up || P.SideType == pwst_Both));
    CheckBox_x2->setChecked(active && (P.SideType == pwst_Down || P.SideType == pwst_Both));
    const bool isContour = aGVR.GraphType == gt_Contour;
    Radio_OnlyToSelected->setVisible(!isContour);
    // The enabled state is read again below and in GetParam to tell whether the choice between
    // selected and all curves applies.
    Radio_OnlyToSelected->setEnabled(aHasSelCurves && !isContour);
    Label2->setVisible(!isContour && !aHasSelCurves);
    const bool onlySelected = Radio_OnlyToSelected->isEnabled() && aProcWin.OnlyOnSelectedCurves();
    Radio_OnlyToSelected->setChecked(onlySelected);
    Radio_ToAll->setChecked(!onlySelected);
    // Needed because the boxes and types were set without running their handler; it has to follow
    // them, since it reads their state.
    Update_Enables();
    PageControl->setCurrentWidget(TabSheet_Window);
}

// The sub edge is disabled with Heaviside, and its stored value is then left alone instead of
// being overwritten from an edit that is not in use.
void TForm_ProcWin::Take_Edge(TMVNEdit *aMain, TMVNEdit *aSub, double &aMainValue,
                              double &aSubValue)
{
    aMainValue = aMain->GetZahl();
    if (aSub->isEnabled())
        aSubValue = aSub->GetZahl();
}

// With both bounds off the window is just switched off, and its parameters stay as they were.
// Otherwise the present record is the starting point, so the edges of an unticked side keep their
// stored values.
void TForm_ProcWin::GetParam(TGraphProcWin &aProcWin)
{
    const bool lower = CheckBox_x1->isChecked();
    const bool upper = CheckBox_x2->isChecked();
    aProcWin.Set_Active(lower || upper);
    if (!(lower || upper))
        return;
    if (Radio_OnlyToSelected->isEnabled())
        aProcWin.Set_OnlyOnSelectedCurves(Radio_OnlyToSelected->isChecked());
    TGraphProcWinRec P = aProcWin.ParamRec();
    P.OnlyPhase = Check_OnlyPhase->isChecked();
    P.WinType1 = P.OnlyPhase ? pwt_Cos : WinType(0);
    P.WinType2 = P.OnlyPhase ? pwt_Cos : WinType(1);
    // Ticking the lower box alone gives pwst_Up, the upper alone pwst_Down. Neither cannot occur
    // here, as that case has returned above.
    P.SideType = lower && upper ? pwst_Both : (lower ? pwst_Up : pwst_Down);
    if (lower)
        Take_Edge(NEd_x11, NEd_x10, P.v1main, P.v1sub);
    if (upper)
        Take_Edge(NEd_x21, NEd_x20, P.v2main, P.v2sub);
    aProcWin.Set_ParamRec(P);
}

// An edge needs its bound ticked, and a sub edge needs the Hann type too. The result is more than
// appearance: Validate and Take_Edge go by these enabled states.
void TForm_ProcWin::Update_Enables()
{
    const bool lower = CheckBox_x1->isChecked();
    const bool upper = CheckBox_x2->isChecked();
    NEd_x11->setEnabled(lower);
    NEd_x10->setEnabled(lower && WinType(0) == pwt_Cos);
    NEd_x21->setEnabled(upper);
    NEd_x20->setEnabled(upper && WinType(1) == pwt_Cos);
    const bool onlyPhase = Check_OnlyPhase->isChecked();
    // Takes the Heaviside choice away while just the phase is windowed, so that the types forced
    // to Hann cannot be changed back.
    WinTypeButton(0, pwt_Heav)->setEnabled(!onlyPhase);
    WinTypeButton(1, pwt_Heav)->setEnabled(!onlyPhase);
}

// Returns aCondition; when it fails, aText is reported as a range error through the edit
// concerned.
bool TForm_ProcWin::Check_Order(bool aCondition, TMVNEdit *aEdit, const QString &aText)
{
    if (aCondition)
        return true;
    aEdit->HandleError(if_RangeErr, aText, false);
    return false;
}

// First lets each enabled edit check its own content, then compares the edges, and stops at the
// first failure. Disabled edits are skipped, so with both bounds off the result is true. Lower
// edges 90 and 100 with upper edges 500 and 600 pass, as x10 <= x11 < x21 <= x20.
bool TForm_ProcWin::Validate()
{
    StatusPane_Error->clear();
    for (TMVNEdit *edit : {NEd_x11, NEd_x10, NEd_x21, NEd_x20}) {
        if (edit->isEnabled() && !edit->CanClose(false))
            return false;
    }
    const bool lower = CheckBox_x1->isChecked();
    const bool upper = CheckBox_x2->isChecked();
    const double x11 = NEd_x11->GetZahl(), x10 = NEd_x10->GetZahl();
    const double x21 = NEd_x21->GetZahl(), x20 = NEd_x20->GetZahl();
    if (lower && upper &&
        !Check_Order(x11 < x21, NEd_x11,
                     QStringLiteral("Range of lower and upper bounds overlap or wrong order")))
        return false;
    if (lower && NEd_x10->isEnabled() &&
        !Check_Order(x10 <= x11, NEd_x10,
                     QStringLiteral("Lower bound: x10 should be smaller or equal x11")))
        return false;
    if (upper && NEd_x20->isEnabled() &&
        !Check_Order(x20 >= x21, NEd_x20,
                     QStringLiteral("Upper bound: x20 should be larger or equal x21")))
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// Live editing

void TForm_ProcWin::Edit_Change(TMVNEdit *aEdit, bool aBySpin)
{
    // Only what the user types or spins in the edit waits to be applied.
    if (FIsInternal || !aEdit->hasFocus())
        return;
    // Remembers which edit is waiting, both for the timer, which has no sender of its own, and for
    // Edit_Exit. The start below restarts a timer that is already running.
    FChangeSender = aEdit;
    FChangeBySpin = aBySpin;
    Timer->start(aBySpin ? cSpinDelayMs : cTypedDelayMs);
}

void TForm_ProcWin::Edit_Return(TMVNEdit *aEdit)
{
    // Stopped first, so that the same change is not applied a second time when the delay runs out.
    Timer->stop();
    Apply_Edit(aEdit);
}

// Applies a change still waiting in this edit before the focus goes elsewhere. Passing through an
// edit without changing it leaves the graph alone.
void TForm_ProcWin::Edit_Exit(TMVNEdit *aEdit)
{
    if (Timer->isActive() && aEdit == FChangeSender) {
        Timer->stop();
        Apply_Edit(aEdit);
    }
}

// Reached from the timeout and also directly from done(), where the timer is still running and has
// to be stopped here.
void TForm_ProcWin::Timer_Timer()
{
    Timer->stop();
    if (!FIsInternal)
        Apply_Edit(FChangeSender);
}

// Clears the old message before anything else. A null sender, or one that is not a bound edit,
// goes no further, and values that fail Validate stay in the dialog without reaching the graph.
void TForm_ProcWin::Apply_Edit(TMVNEdit *aSender)
{
    StatusPane_Error->clear();
    if (FIsInternal || !IsBoundEdit(aSender))
        return;
    if (Validate())
        Apply_ToGraph(false);
}

void TForm_ProcWin::Apply_ToGraph(bool aIsReplacement)
{
    // The graph may have gone while a timer was pending.
    if (!FGraph)
        return;
    // Holds the flag while the graph works with this form, so changes made to the edits meanwhile
    // do not start the timer again.
    TFlagScope internal(FIsInternal);
    FGraph->Set_ProcWinFromForm(this, aIsReplacement);
}

void TForm_ProcWin::Checkbox_Handler(QObject *aSender)
{
    if (FIsInternal)
        return;
    TFlagScope internal(FIsInternal);
    // Choosing a window type switches its bound on as well, so picking Hann for an unticked lower
    // bound is enough to activate it.
    if (aSender == Radio_WinType1) {
        const QSignalBlocker blocker(CheckBox_x1);
        CheckBox_x1->setChecked(true);
    } else if (aSender == Radio_WinType2) {
        const QSignalBlocker blocker(CheckBox_x2);
        CheckBox_x2->setChecked(true);
    } else if (aSender == Check_OnlyPhase && Check_OnlyPhase->isChecked()) {
        Set_WinType(0, pwt_Cos);
        Set_WinType(1, pwt_Cos);
    }
    // Has to come before Validate, which decides by the enabled states which edits to check. After
    // the last bound is unticked nothing is left to check, and the switched-off window still goes
    // to the graph.
    Update_Enables();
    if (Validate() && FGraph)
        FGraph->Set_ProcWinFromForm(this, false);
}

// Asks first, then validates, and closes the dialog once the graph has been told to replace. Bad
// input or a declined question leaves the dialog open and the curves as they are.
void TForm_ProcWin::Button_Replace_Click()
{
    // Keeps a waiting change from being applied while the question is on screen; the edits still
    // hold their values for the replacement.
    Timer->stop();
    if (!ConfirmOkCancel(QStringLiteral("Are you sure to replace curves by windowed part?")))
        return;
    if (!Validate())
        return;
    Apply_ToGraph(true);
    accept();
}

// accept() and reject() both end in done(), so a change still waiting for its delay is applied
// however the dialog is closed. Values that fail Validate are not applied, but they do not keep
// the dialog open.
void TForm_ProcWin::done(int aResult)
{
    if (Timer->isActive())
        Timer_Timer();
    Timer->stop();
    TForm_HelpBase::done(aResult);
}

void Execute_ProcWinDialog(TKGraph_Marker &aGraph, const TGraphViewRec &aView, bool aHasSelCurves)
{
    auto *form = new TForm_ProcWin(&aGraph);
    // The form is a child of the graph and may be destroyed with it while exec() runs. The guard
    // is then null and the delete below does nothing; otherwise it frees the form.
    QPointer<TForm_ProcWin> guard(form);
    PlaceFormBesideControl(&aGraph, form, 3);
    form->SetParam(aView, aHasSelCurves, aGraph.ProcWin());
    form->exec();
    delete guard.data();
}
