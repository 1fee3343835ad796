#pragma once
// The small confirm dialog: a question above a read-only text, OK or Cancel.
// The graph views ask through Confirm_DeleteItems before they delete items.

#include "MVLib/K_Procs_Help.h"

#include <QPlainTextEdit>
#include <QString>

#include <cstdint>

class QCheckBox;
class QDialogButtonBox;
class QFrame;
class QResizeEvent;

// The memo of the dialog: read-only text whose left margin keeps it off the
// panel's edge.
class TConfirmMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit TConfirmMemo(QWidget *aParent);
    void Set_LeftMargin(int aPixels);
    int LeftMargin() const;
};

// F1 opens the help at topic 1090.
class TForm_Confirm : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_Confirm(QWidget *aOwner);

    // See the free function of the same name.
    void Place_OverMainForm();

    QFrame *Panel_Editor = nullptr;
    TConfirmMemo *Memo = nullptr;
    QFrame *Panel_Checkbox = nullptr;
    QCheckBox *Check_NotAgain = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

protected:
    void resizeEvent(QResizeEvent *aEvent) override;

private:
    void Setup_FormConfirm();
    void Form_Resize();
};

// Centres aForm over the main window, its left and top edges kept on the work
// area of the main window's monitor; centres it on the screen without one.
void Place_OverMainForm(QWidget *aForm);

// True means: delete. While Ctrl is held down the answer is yes at once;
// otherwise the dialog asks "Delete these item(s)?" above the lines of aText.
bool Confirm_DeleteItems(const QString &aText);
// The memo's lines for aText: the question first, then aText split at its
// line breaks (\r\n, \r or \n).
QStringList Confirm_DeleteItemsLines(const QString &aText);
