#pragma once
// The small window shown while a picture prints: a status line and Cancel,
// which asks the running job to stop.

#include "MVLib/K_Procs_Help.h"

#include <QString>

class QFrame;
class QLabel;
class QPushButton;

class TForm_PrintAbort : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_PrintAbort(QWidget *aOwner);

    // The status line shows Info.
    void SetParam(const QString &Info);
    // Cancel (the button, Escape or the close box): the window's result
    // becomes Abort and it closes.
    void Button_AbortClick();
    bool IsAborted() const { return result() == mrAbort; }
    // A new job starts with no abort pending.
    void Reset_Abort() { setResult(mrNone); }

    QFrame *Panel_Status = nullptr;
    QLabel *StatusPane = nullptr;
    QPushButton *Button_Esc = nullptr;

protected:
    void reject() override;

private:
    void Setup_FormPrintAbort();
};
