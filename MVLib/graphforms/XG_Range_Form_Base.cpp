/*
 * Turns edits in a range dialog into delayed applies to the graph. A change handler records the
 * axis, the sending edit and whether it was a spin, then starts a one-shot timer; the timer,
 * Return, leaving the edit or hiding the dialog leads to Apply_Pending. That calls the derived
 * dialog's virtual Apply_Edits, reloads the edits and compares the offered range with the held
 * one. FIsInternal ties it together: it starts true, Form_Show clears it, and TInternalScope sets
 * it while the code itself writes to controls. A derived dialog has to build its pages and call
 * Setup_Frame before it is shown.
 */
#include "MVLib/graphforms/XG_Range_Form_Base.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphforms/XG_Layout_Form_Base.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

const QString cRangeRefusedText = QStringLiteral("The axis type does not allow this range");

// ---------------------------------------------------------------------------
// The guard

TForm_RangeBase::TInternalScope::TInternalScope(TForm_RangeBase &aForm,
                                                std::initializer_list<QObject *> aBlocked)
    : FForm(aForm), FWasInternal(aForm.FIsInternal)
{
    // The old value was saved in the initializer list, so scopes can nest: an inner one puts back
    // true, and the outermost one reopens the handlers.
    FForm.FIsInternal = true;
    for (QObject *object : aBlocked) {
        if (!object)
            continue;
        // Both vectors grow together and null entries go into neither, so index i means the same
        // object in each. The QPointer turns null if the object dies inside the scope, and the
        // destructor then skips it.
        FBlocked.emplace_back(object);
        FWasBlocked.push_back(object->blockSignals(true));
    }
}

// Puts back the earlier blocking state instead of plainly unblocking, so an object the caller had
// already blocked stays blocked.
TForm_RangeBase::TInternalScope::~TInternalScope()
{
    for (std::size_t i = 0; i < FBlocked.size(); ++i)
        if (FBlocked[i])
            FBlocked[i]->blockSignals(FWasBlocked[i]);
    FForm.FIsInternal = FWasInternal;
}

// ---------------------------------------------------------------------------
// The frame

TForm_RangeBase::TForm_RangeBase(QWidget *AOwner, TKGraph_Base *aGraph)
    : TForm_HelpBase(AOwner, Qt::Tool), FBaseGraph(aGraph)
{
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Made first: the pages' edits report into it.
    Label_Err = new QLabel(QStringLiteral("Error"), this);
    Label_Err->setObjectName(QStringLiteral("Label_Err"));
    Timer_Edit = new QTimer(this);
    Timer_Edit->setObjectName(QStringLiteral("Timer_Edit"));
    // One shot per start: a pending change is applied once, not repeatedly while the user pauses.
    Timer_Edit->setSingleShot(true);
    connect(Timer_Edit, &QTimer::timeout, this, &TForm_RangeBase::Timer_Edit_Timer);
}

TForm_RangeBase::~TForm_RangeBase() = default;

// Null once the graph has been destroyed, since FBaseGraph is a QPointer; callers have to test the
// result.
TKGraph_Base *TForm_RangeBase::BaseGraph() const
{
    return FBaseGraph.data();
}

// To be called once per dialog, because it creates the button box and the top layout. It relies on
// PageControl and Label_Err from the constructor.
void TForm_RangeBase::Setup_Frame(const QString &aName, const QString &aCaption,
                                  int32_t aHelpContext, int32_t aClientWidth, int32_t aClientHeight)
{
    setObjectName(aName);
    setWindowTitle(aCaption);
    Set_HelpContext(aHelpContext);
    // The font is set before the error label is measured below: the label inherits it, and its
    // minimum height is taken from those font metrics.
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);

    QPalette maroon = Label_Err->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label_Err->setPalette(maroon);
    Label_Err->setWordWrap(true);
    // Room for two lines is kept even while the label is empty, so a message of up to two lines
    // does not squeeze the pages when it appears.
    Label_Err->setMinimumHeight(2 * Label_Err->fontMetrics().height());
    Label_Err->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Cancel carries the reject role, so the button renamed "Close" ends in reject(). It takes
    // nothing back, as applied changes are already in the graph.
    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    Button_Close = DialogButtons->button(QDialogButtonBox::Cancel);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setText(QStringLiteral("Close"));
    Button_Help = DialogButtons->button(QDialogButtonBox::Help);
    Button_Help->setObjectName(QStringLiteral("Button_Help"));
    Button_Layout =
        DialogButtons->addButton(QStringLiteral("&Layout..."), QDialogButtonBox::ActionRole);
    Button_Layout->setObjectName(QStringLiteral("Button_Layout"));
    // Runs after the last button is added so that it reaches them all. With auto-default left on,
    // Return typed in a numeric edit could press a button instead of just applying the number.
    for (QAbstractButton *button : DialogButtons->buttons())
        if (auto *push = qobject_cast<QPushButton *>(button))
            push->setAutoDefault(false);
    connect(Button_Layout, &QPushButton::clicked, this, [this] { Open_LayoutDialog(); });
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &TForm_RangeBase::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this,
            [this] { Show_HtmlHelp(4, this); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(PageControl, 1);
    layout->addWidget(Label_Err);
    layout->addWidget(DialogButtons);
    setFixedSize(aClientWidth, aClientHeight);
    Clear_Error();
}

TMVNEdit *TForm_RangeBase::New_RangeEdit(QWidget *aParent, const QString &aName,
                                         TGraphAxisLocTypes aAxis, double aMinLimit,
                                         double aMaxLimit, bool aBlankAsZero)
{
    auto *edit = new TMVNEdit(aParent);
    edit->setObjectName(aName);
    edit->Set_AA_Decimals(6);
    edit->Set_AA_Units(ut_SCI);
    edit->Set_Range(aMinLimit, aMaxLimit);
    edit->Set_AA_BlankAsZero(aBlankAsZero);
    edit->Set_AA_ErrMsgPanel(Label_Err);
    // The handlers are attached after the settings above, so those settings cannot trigger them.
    // They are stored in the edit itself, so the captured edit pointer does not outlive its
    // target.
    edit->AA_OnChangeEx = [this, edit, aAxis](QObject *, bool aBySpin) {
        Edit_Change(edit, aBySpin, aAxis);
    };
    edit->AA_OnReturnPressed = [this, edit, aAxis](QObject *) { Edit_ReturnPressed(edit, aAxis); };
    edit->OnExit = [this, edit](QObject *) { NEd_Exit(edit); };
    return edit;
}

QPushButton *TForm_RangeBase::New_Button(QWidget *aParent, const QString &aName,
                                         const QString &aText)
{
    auto *button = new QPushButton(aText, aParent);
    button->setObjectName(aName);
    button->setAutoDefault(false);
    return button;
}

// ---------------------------------------------------------------------------
// Typed and spun values

bool TForm_RangeBase::IsActiveControl(const QWidget *aWidget) const
{
    // focusWidget() is the dialog's own focus child, known even while another window is active.
    // The ancestor test covers edits whose focus sits in an inner child widget.
    const QWidget *focus = focusWidget();
    return aWidget && focus && (focus == aWidget || aWidget->isAncestorOf(focus));
}

// Typing 250 calls this three times and each call restarts the timer, so one apply follows, 1000
// ms after the last digit. For a spin the focus moves before the fields below are overwritten,
// which lets the edit being left apply its own pending number first.
void TForm_RangeBase::Edit_Change(QWidget *aEdit, bool aBySpin, TGraphAxisLocTypes aAxis)
{
    if (FIsInternal)
        return;
    // A spin is always the user's; the spun edit becomes the active control.
    if (aBySpin && !IsActiveControl(aEdit))
        aEdit->setFocus(Qt::OtherFocusReason);
    else if (!IsActiveControl(aEdit))
        return;
    FOnChangeType = aAxis;
    FChangeSender = aEdit;
    FChangeBySpin = aBySpin;
    Restart_EditTimer();
}

// Applies at once, even if nothing is pending. The timer is stopped first, otherwise the same
// change would be applied a second time when it ran out.
void TForm_RangeBase::Edit_ReturnPressed(QWidget *aEdit, TGraphAxisLocTypes aAxis)
{
    Stop_EditTimer();
    FOnChangeType = aAxis;
    FChangeSender = aEdit;
    FChangeBySpin = false;
    Apply_Pending();
}

void TForm_RangeBase::NEd_Exit(QWidget *aEdit)
{
    // The sender test keeps an edit that is merely passed through from cutting short the delay of
    // a change made elsewhere.
    if (Timer_Edit->isActive() && FChangeSender == aEdit)
        Timer_Edit_Timer();
}

void TForm_RangeBase::Restart_EditTimer()
{
    Timer_Edit->stop();
    // Reads FChangeBySpin, so the caller has to set that field before restarting the timer.
    Timer_Edit->setInterval(FChangeBySpin ? cSpinDelay : cTypingDelay);
    Timer_Edit->start();
}

void TForm_RangeBase::Stop_EditTimer()
{
    Timer_Edit->stop();
}

void TForm_RangeBase::Timer_Edit_Timer()
{
    // Needed because NEd_Exit and hideEvent call this directly while the timer still runs. A
    // change that arrives here while FIsInternal is set is dropped, not postponed.
    Stop_EditTimer();
    if (FIsInternal)
        return;
    Apply_Pending();
}

void TForm_RangeBase::Apply_Pending()
{
    Clear_Error();
    if (FIsInternal || !FBaseGraph)
        return;
    // Axis and sender are copied because the apply runs virtual code that may alter the fields.
    // The scope lasts to the end of the function, so the writes of Reload_AxisEdits do not come
    // back as user changes. The graph is tested again after the apply, as it may be gone by then.
    const TGraphAxisLocTypes axis = FOnChangeType;
    const QPointer<QObject> sender = FChangeSender;
    TInternalScope internal(*this);
    const TRangeApplyRec applied = Apply_Edits(axis);
    if (!applied.Applied || !FBaseGraph)
        return;
    // The edits show what the graph took, not what was typed.
    const TMinMaxRec held = Get_AxisRange(axis);
    Reload_AxisEdits(axis);
    // If 0 to 50 was offered and the graph holds 0 to 40, the edits already show 40 and the
    // refusal is reported. A sender that is destroyed or is no TMVNEdit, such as a date edit,
    // becomes null here.
    if (applied.Offered && !SameRange(applied.Range, held))
        Report_RangeRefused(qobject_cast<TMVNEdit *>(sender.data()));
}

bool TForm_RangeBase::Read_StepEdit(const TGraphRangeRec &aRange, TMVNEdit *aEdit,
                                    TGraphStepRec &aStep)
{
    double value = Get_StepLinRatio(aRange.AxisType, aRange.Step);
    if (!aEdit->GetNumber(value, false))
        return false;
    // The whole current step is copied first, so its other settings survive and only the linear
    // step or ratio changes. When the read fails, aStep is left untouched.
    aStep = aRange.Step;
    Set_StepLinRatio(aRange.AxisType, aStep, value);
    return true;
}

TGraphStepRec TForm_RangeBase::Read_StepLog(const TGraphRangeRec &aRange, QComboBox *aStepLog)
{
    TGraphStepRec step = aRange.Step;
    Set_StepLogOct(aRange.AxisType, Get_LogStepComboSel(aStepLog), step);
    return step;
}

TGraphStepRec TForm_RangeBase::Read_Rounding(TGraphStepRec aStep, const QComboBox *aRounding)
{
    // The list index is cast straight to the enumeration, so the items must stand in the order of
    // its values. No selection gives -1, which max turns into 0.
    aStep.RoundingMode = TRoundingModeTypes(std::max(0, aRounding->currentIndex()));
    return aStep;
}

void TForm_RangeBase::Clear_Error()
{
    if (Label_Err)
        Label_Err->clear();
}

void TForm_RangeBase::Report_RangeRefused(TMVNEdit *aSender)
{
    // The edit reports the error itself only if its panel is this dialog's line; otherwise, or
    // without a sender, the text is composed here.
    if (aSender && aSender->AA_ErrMsgPanel() == Label_Err) {
        aSender->HandleError(if_RangeErr, cRangeRefusedText, true);
        return;
    }
    Label_Err->setText(Get_InputFieldStatusText(if_RangeErr) + QStringLiteral(" --> ") +
                       cRangeRefusedText);
}

bool TForm_RangeBase::SameRange(const TMinMaxRec &a, const TMinMaxRec &b)
{
    // Exact equality comes first and settles equal infinities and two zeros. Otherwise the
    // tolerance is relative: at 1000 it is 1e-9, so 1000.0000000005 counts as the same and
    // 1000.00000001 does not. NaN matches nothing, and zero matches no other number.
    const auto same = [](double x, double y) {
        if (x == y)
            return true;
        const double scale = std::max(std::fabs(x), std::fabs(y));
        return std::isfinite(scale) && std::fabs(x - y) <= 1e-12 * scale;
    };
    return same(a.min, b.min) && same(a.max, b.max);
}

// ---------------------------------------------------------------------------
// Step controls and the Full/Fixed buttons

void TForm_RangeBase::Update_StepControls(TAxisTypes aAxisType, const TRangeStepControls &aControls)
{
    const bool logStep = AxisType_HasLogStep(aAxisType) || AxisType_HasBandStep(aAxisType);
    Setup_StepControls(aAxisType, aControls.StepLabel, aControls.StepLog);
    // Without a rounding list the step counts as automatic, so both controls are disabled. An
    // empty selection, index -1, has the same effect.
    const int32_t rounding = aControls.Rounding ? aControls.Rounding->currentIndex() : rmt_Auto;
    const bool enabled = rounding == rmt_Manual || rounding == rmt_Exact;
    if (aControls.StepEdit) {
        aControls.StepEdit->setVisible(!logStep);
        aControls.StepEdit->setEnabled(!logStep && enabled);
    }
    if (aControls.StepLog) {
        aControls.StepLog->setVisible(logStep);
        aControls.StepLog->setEnabled(logStep && enabled);
    }
}

void TForm_RangeBase::Update_FullFixedButtons(TAxisTypes aAxisType, TBodeTypes aBodeType,
                                              QPushButton *aFull, QPushButton *aFixed,
                                              bool aEnabled)
{
    if (aFull)
        aFull->setEnabled(aEnabled);
    if (!aFixed)
        return;
    QString caption;
    Get_FullButtonCaption(aAxisType, aBodeType, caption);
    aFixed->setText(caption);
    aFixed->setVisible(!caption.isEmpty());
    aFixed->setEnabled(aEnabled);
}

// ---------------------------------------------------------------------------
// Showing

void TForm_RangeBase::Show_RangeDialog()
{
    // On a dialog that is already visible show() does nothing, so Form_Show does not run again;
    // the next two calls bring it to the front.
    show();
    raise();
    activateWindow();
}

void TForm_RangeBase::Form_Show()
{
    if (FLayoutForm)
        PlaceFormBesideControl(this, FLayoutForm, FLayoutPosition);
    Stop_EditTimer();
    // Cleared last, so that nothing done while the dialog was being filled and placed counts as a
    // user change.
    FIsInternal = false;
}

// ---------------------------------------------------------------------------
// The layout dialog

void TForm_RangeBase::Set_LayoutForm(TForm_LayoutBase *aForm,
                                     std::vector<TGraphAxisTypes> aPageAxes, int32_t aPosition)
{
    FLayoutForm = aForm;
    // The position in this list is the tab index, so the axes must be given in page order.
    FPageAxes = std::move(aPageAxes);
    FLayoutPosition = aPosition;
}

void TForm_RangeBase::Open_LayoutDialog()
{
    if (!FLayoutForm || FPageAxes.empty())
        return;
    const int32_t page = PageControl->currentIndex();
    // currentIndex() is -1 without pages; testing for that before the cast to size_t prevents a
    // huge index.
    const bool listed = page >= 0 && page < static_cast<int32_t>(FPageAxes.size());
    FLayoutForm->RangeDialog_Show(listed ? FPageAxes[static_cast<size_t>(page)] : FPageAxes[0]);
}

void TForm_RangeBase::showEvent(QShowEvent *aEvent)
{
    TForm_HelpBase::showEvent(aEvent);
    // Spontaneous events come from the window system, for example on restoring a minimized window.
    // Running Form_Show for them would move the dialog and stop the timer of a number still
    // waiting.
    if (!aEvent->spontaneous())
        Form_Show();
}

// Minimizing is spontaneous too and leaves the timer running.
void TForm_RangeBase::hideEvent(QHideEvent *aEvent)
{
    // A number typed but not yet applied is applied, as leaving the edit does.
    if (!aEvent->spontaneous() && Timer_Edit->isActive())
        Timer_Edit_Timer();
    TForm_HelpBase::hideEvent(aEvent);
}
