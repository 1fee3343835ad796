#pragma once
// What every dialog of the library and of the program shares: the help-aware
// base form, the standard message boxes, the hourglass cursor, and the status
// texts and spin values of the numeric input fields.

#include "MVLib/K_Utils.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <cstdint>

class QKeyEvent;

// ---------------------------------------------------------------------------
// Help

// Base of the forms that have help: F1 opens the help file at the form's help
// context, or at its contents when the form has none (context 0).
class TForm_HelpBase : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_HelpBase(QWidget *aParent = nullptr, Qt::WindowFlags aFlags = {});

    int32_t HelpContext() const { return FHelpContext; }
    void Set_HelpContext(int32_t aHelpContext) { FHelpContext = aHelpContext; }

protected:
    void keyPressEvent(QKeyEvent *aEvent) override;

private:
    int32_t FHelpContext = 0;
};

// The help context of a window: a form's own, 0 for anything else.
int32_t Get_HelpContext(const QWidget *aForm);

// The form the user works in: the active window, else the top modal one.
QWidget *Get_ActiveForm();

// Opens the program's help file (Prg_HtmlHelpFile, else Prg_WinHelpFile, both
// looked for in the program's folder). Command 1 and 2 show the contents (the
// desktop's viewer has no separate index), 3 the topic of context 1000, 4 the
// topic of the active form or the contents when it has none. Command 0 would
// close the help windows, which a viewer of the desktop does not allow: it does
// nothing. A missing file is told the user.
void Show_HtmlHelp(int32_t Command);
// The same for a given form in place of the active one.
void Show_HtmlHelp(int32_t Command, const QWidget *aActiveForm);
// The topic of aContext, for a window that is no help form of its own.
void Show_HelpTopic(int32_t aContext);

// ---------------------------------------------------------------------------
// Message boxes

enum TMsgDlgType : int32_t
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

// The standard message box of a type, with that type's caption ("Warning",
// "Error", "Information", "Confirm"; the program title for mtCustom) and
// icon, centred on the screen, without help. Closing the box counts as Cancel,
// or as No when there is No but no Cancel. Return presses aDefault, or the
// box's own choice for NoButton.
TModalResult Show_MessageDlg(const QString &Msg, TMsgDlgType DlgType,
                             QMessageBox::StandardButtons Buttons,
                             QMessageBox::StandardButton aDefault = QMessageBox::NoButton);

bool ConfirmOkCancel(const QString &Msg);
// Return answers Yes, or No where aDefault says so.
bool ConfirmYesNo(const QString &Msg, QMessageBox::StandardButton aDefault = QMessageBox::Yes);
// mrYes, mrNo or mrCancel.
TModalResult AskYesNoCancel(const QString &Msg);
void ShowInfoMsg(const QString &Msg);
void ShowErrorMsg(const QString &Msg);

// The "Fmt" forms fill Fmt first: every %s or %d takes the next of Args (the
// caller writes numbers with the library's formatter), %% is a percent sign.
QString Format_Msg(const QString &Fmt, const QStringList &Args);
bool ConfirmOkCancelFmt(const QString &Fmt, const QStringList &Args);
void ShowErrorMsgFmt(const QString &Fmt, const QStringList &Args);

// Lets the file helpers ask and tell through these boxes; the program's
// start-up calls it once.
void Connect_FileMessageHooks();

// ---------------------------------------------------------------------------
// Cursor

// The hourglass over the whole application; Cursor_Default takes it away
// however often it was set. Pair them with a guaranteed reset.
void Cursor_HourGlass();
void Cursor_Default();

// ---------------------------------------------------------------------------
// Input fields

// The text shown with an input field in error; empty for valid states.
QString Get_InputFieldStatusText(TInputFieldTypes State);
// Background of an input field whose value is ambiguous: a pale yellow.
TColor Get_AmbiguousColor();
// A thousandth of the decade that holds the larger bound; 1 for a null range.
double Get_RangeLinSpinStep(const TMinMaxRec &R);
double Get_RangeLogSpinMin(const TMinMaxRec &R);
double Get_RangeLogSpinFactor(const TMinMaxRec &R);
