/*
 * Opens help topics, shows message boxes and supplies small helpers for the cursor and input
 * fields. A help request is turned into a context number, then into a file path, with the HTML
 * help file preferred over the classic one. The message box helpers go through Show_MessageDlg,
 * which fills a request and translates the pressed button into a modal result.
 * Connect_FileMessageHooks hands these same dialogs to the file layer as callbacks, so it must run
 * before that layer can use them.
 */
#include "MVLib/K_Procs_Help.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Strings.h"
#include "platform/P_Folders.h"
#include "platform/P_Help.h"
#include "platform/P_KeyRepeat.h"
#include "platform/P_MessageBox.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t cHelpContext_Start = 1000;

QString Help_FilePath(const QString &aName)
{
    // QDir::filePath returns an absolute name unchanged and does not check that the file exists.
    return QDir(Get_ProgramDataDir()).filePath(aName);
}

// The context a command opens; 0 is the contents, -1 nothing.
int32_t Help_ContextOf(int32_t aCommand, const QWidget *aActiveForm)
{
    switch (aCommand) {
    case 1:
    case 2:
        return 0;
    case 3:
        return cHelpContext_Start;
    case 4:
        // A form's negative context is raised to 0, the contents; left negative, it would make
        // Show_HtmlHelp open nothing.
        return std::max(Get_HelpContext(aActiveForm), 0);
    default:
        return -1;
    }
}

QMessageBox::Icon Icon_Of(TMsgDlgType aType)
{
    // There is no default label, so a compiler can warn when a new dialog type is not handled
    // here.
    switch (aType) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString Caption_Of(TMsgDlgType aType)
{
    switch (aType) {
    case mtWarning:
        return QStringLiteral("Warning");
    case mtError:
        return QStringLiteral("Error");
    case mtInformation:
        return QStringLiteral("Information");
    case mtConfirmation:
        return QStringLiteral("Confirm");
    case mtCustom:
        break;
    }
    return Prg_Title;
}

TModalResult ModalResult_Of(QMessageBox::StandardButton aButton)
{
    switch (aButton) {
    case QMessageBox::Ok:
        return mrOk;
    case QMessageBox::Yes:
        return mrYes;
    case QMessageBox::No:
        return mrNo;
    case QMessageBox::Abort:
        return mrAbort;
    case QMessageBox::Retry:
        return mrRetry;
    case QMessageBox::Ignore:
        return mrIgnore;
    // Cancel and every button not listed end here, so callers can treat an unexpected answer as a
    // refusal.
    default:
        return mrCancel;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Help

TForm_HelpBase::TForm_HelpBase(QWidget *aParent, Qt::WindowFlags aFlags) : QDialog(aParent, aFlags)
{}

// Plain F1 is consumed here, repeats included, so that it does not travel on to a parent. F1 with
// a modifier and all other keys keep QDialog's handling, such as Escape closing the dialog.
void TForm_HelpBase::keyPressEvent(QKeyEvent *aEvent)
{
    // The key reaches the form from whichever of its controls has the focus.
    if (aEvent->key() == Qt::Key_F1 && aEvent->modifiers() == Qt::NoModifier) {
        aEvent->accept();
        // A held key repeats: one page per press, not a browser tab a repeat.
        if (!KeyPress_IsRepeat(*aEvent))
            Show_HtmlHelp(4, window());
        return;
    }
    QDialog::keyPressEvent(aEvent);
}

int32_t Get_HelpContext(const QWidget *aForm)
{
    // qobject_cast gives null both for a null form and for one not derived from TForm_HelpBase;
    // either way the context is 0.
    const auto *form = qobject_cast<const TForm_HelpBase *>(aForm);
    return form ? form->HelpContext() : 0;
}

QWidget *Get_ActiveForm()
{
    // No window is active while another application has the focus; an open modal dialog is then
    // the next best answer. The result can still be null.
    if (QWidget *window = QApplication::activeWindow())
        return window;
    return QApplication::activeModalWidget();
}

void Show_HtmlHelp(int32_t Command)
{
    Show_HtmlHelp(Command, Get_ActiveForm());
}

void Show_HtmlHelp(int32_t Command, const QWidget *aActiveForm)
{
    // Resolved before a file is chosen, so an unknown command opens nothing. The value itself
    // serves only the HTML file: command 3 opens cHelpContext_Start there, but the form's own
    // topic in the classic file.
    const int32_t context = Help_ContextOf(Command, aActiveForm);
    if (context < 0)
        return;
    if (Str_NotEmpty(Prg_HtmlHelpFile)) {
        Open_HelpFile(Help_FilePath(Prg_HtmlHelpFile), context);
        return;
    }
    // The classic help file only ever shows the active form's topic.
    if (Str_NotEmpty(Prg_WinHelpFile) && aActiveForm)
        Open_HelpFile(Help_FilePath(Prg_WinHelpFile), std::max(Get_HelpContext(aActiveForm), 0));
}

void Show_HelpTopic(int32_t aContext)
{
    // Unlike Show_HtmlHelp, the classic file gets the requested topic here and no active form is
    // needed.
    const QString &file = Str_NotEmpty(Prg_HtmlHelpFile) ? Prg_HtmlHelpFile : Prg_WinHelpFile;
    if (Str_NotEmpty(file))
        Open_HelpFile(Help_FilePath(file), std::max(aContext, 0));
}

// ---------------------------------------------------------------------------
// Message boxes

TModalResult Show_MessageDlg(const QString &Msg, TMsgDlgType DlgType,
                             QMessageBox::StandardButtons Buttons,
                             QMessageBox::StandardButton aDefault)
{
    TMessageBoxRequest request;
    request.Icon = Icon_Of(DlgType);
    request.Caption = Caption_Of(DlgType);
    request.Text = Msg;
    request.Buttons = Buttons;
    request.Default = aDefault;
    return ModalResult_Of(Show_MessageBox(request));
}

bool ConfirmOkCancel(const QString &Msg)
{
    return Show_MessageDlg(Msg, mtConfirmation, QMessageBox::Ok | QMessageBox::Cancel) == mrOk;
}

bool ConfirmYesNo(const QString &Msg, QMessageBox::StandardButton aDefault)
{
    // Only an explicit Yes counts; closing the box is the same as No.
    return Show_MessageDlg(Msg, mtConfirmation, QMessageBox::Yes | QMessageBox::No, aDefault) ==
           mrYes;
}

TModalResult AskYesNoCancel(const QString &Msg)
{
    const TModalResult result = Show_MessageDlg(
        Msg, mtConfirmation, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Narrows the result to three values, so callers need no branch for anything else.
    return result == mrYes || result == mrNo ? result : mrCancel;
}

void ShowInfoMsg(const QString &Msg)
{
    Show_MessageDlg(Msg, mtInformation, QMessageBox::Ok);
}

void ShowErrorMsg(const QString &Msg)
{
    Show_MessageDlg(Msg, mtError, QMessageBox::Ok);
}

// Replaces each %s or %d with the next argument and %% with a percent sign: "%s: %d%%" with "Disk"
// and "90" gives "Disk: 90%". Arguments are inserted as they are, without a number check for %d,
// and are not scanned again, so a percent sign inside one is harmless.
QString Format_Msg(const QString &Fmt, const QStringList &Args)
{
    QString text;
    qsizetype next = 0;
    for (qsizetype i = 0; i < Fmt.size(); ++i) {
        const QChar c = Fmt[i];
        // The null character after the last position matches no directive, so a trailing percent
        // sign is copied as text, as is an unknown pair such as %x.
        const QChar directive = i + 1 < Fmt.size() ? Fmt[i + 1] : QChar();
        if (c == u'%' && directive == u'%') {
            text += u'%';
            ++i;
        } else if (c == u'%' && (directive == u's' || directive == u'd')) {
            // Missing arguments become empty text and surplus ones are ignored.
            text += next < Args.size() ? Args[next++] : QString();
            ++i;
        } else {
            text += c;
        }
    }
    return text;
}

bool ConfirmOkCancelFmt(const QString &Fmt, const QStringList &Args)
{
    return ConfirmOkCancel(Format_Msg(Fmt, Args));
}

void ShowErrorMsgFmt(const QString &Fmt, const QStringList &Args)
{
    ShowErrorMsg(Format_Msg(Fmt, Args));
}

void Connect_FileMessageHooks()
{
    TFileMessageHooks hooks;
    hooks.ConfirmOkCancel = [](const QString &aMsg) { return ConfirmOkCancel(aMsg); };
    hooks.WarningYesNoCancel = [](const QString &aMsg) {
        // AskYesNoCancel would show the confirmation icon and caption, so the warning variant
        // builds its own box and narrows the result in the same way.
        const TModalResult result = Show_MessageDlg(
            aMsg, mtWarning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return result == mrYes || result == mrNo ? result : mrCancel;
    };
    hooks.ShowErrorMsg = [](const QString &aMsg) { ShowErrorMsg(aMsg); };
    hooks.ShowWarningMsg = [](const QString &aMsg) {
        Show_MessageDlg(aMsg, mtWarning, QMessageBox::Ok);
    };
    hooks.ConfirmYesNo = [](const QString &aMsg, bool aYesFirst) {
        // The flag only picks the default button; the meaning of the answer stays the same.
        return ConfirmYesNo(aMsg, aYesFirst ? QMessageBox::Yes : QMessageBox::No);
    };
    hooks.ShowInfoMsg = [](const QString &aMsg) { ShowInfoMsg(aMsg); };
    Set_FileMessageHooks(std::move(hooks));
}

// ---------------------------------------------------------------------------
// Cursor

void Cursor_HourGlass()
{
    // Qt keeps override cursors on a stack. Changing the top entry instead of pushing another
    // keeps repeated calls from piling up.
    if (QApplication::overrideCursor())
        QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void Cursor_Default()
{
    // Empties the whole stack, including entries pushed elsewhere. Calls are not counted, so one
    // call ends any number of Cursor_HourGlass calls.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------
// Input fields

QString Get_InputFieldStatusText(TInputFieldTypes State)
{
    switch (State) {
    case if_Blank:
        return QStringLiteral("Entry is missing ");
    case if_Err:
        return QStringLiteral("Formatting error ");
    case if_OverflowMin:
    case if_OverflowMax:
        return QStringLiteral("Entered values are out of range ");
    case if_RangeErr:
        return QStringLiteral("Range problem ");
    case if_Info:
        return QStringLiteral("Info");
    case if_Value:
    case if_Range:
    case if_List:
        break;
    }
    // An empty text means the state has nothing to report.
    return {};
}

TColor Get_AmbiguousColor()
{
    return 0xD7FCFD;
}

double Get_RangeLinSpinStep(const TMinMaxRec &R)
{
    // The step is a thousandth of the power of ten at or above the largest magnitude: for -20 to
    // 350, log10(350) is about 2.54, rounded up to 3, and 1000 / 1000 gives 1.
    const double a = std::max(std::fabs(R.min), std::fabs(R.max));
    // Catches a range of zeros, whose logarithm would be minus infinity.
    if (a <= 1e-100)
        return 1;
    return Pow10(CeilEps(std::log10(a))) / 1000;
}

double Get_RangeLogSpinMin(const TMinMaxRec &R)
{
    const double lower = std::min(std::fabs(R.min), std::fabs(R.max));
    const double upper = std::max(std::fabs(R.min), std::fabs(R.max));
    // A thousandth of the smaller magnitude, so 0.5 to 2000 gives 0.0005. If that is practically
    // zero, the larger one decides: 0 to 50 gives 5e-8. If both are zero, 1e-9 keeps the result
    // above zero.
    double spinMin = 0.001 * lower;
    if (spinMin < 1e-100)
        spinMin = 1e-9 * upper;
    if (spinMin < 1e-100)
        spinMin = 1e-9;
    return spinMin;
}

double Get_RangeLogSpinFactor(const TMinMaxRec &R)
{
    return 1 + Get_RangeLogSpinMin(R);
}
