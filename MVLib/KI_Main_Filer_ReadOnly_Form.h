#pragma once
// The file-protection dialog, shown after a project file with the read-only
// attribute was loaded: it says why a file may be read-only and lets the user
// claim the file or have the attribute removed.

#include "MVLib/K_Procs_Help.h"

class QCheckBox;
class QDialogButtonBox;
class QLabel;

class TForm_ReadOnly_Form : public TForm_HelpBase
{
    Q_OBJECT

public:
    explicit TForm_ReadOnly_Form(QWidget *aOwner);

    // The user claims the file: only where the filer protects project files.
    bool Wants_Ownership() const;
    // The user wants the attribute removed: only where the filer does not.
    bool Remove_ReadOnly() const;
    // Shows the project's name and the texts of the filer's mode.
    void Set_Param(const QString &aProjectFilename);

    QLabel *Label_Info = nullptr;
    QLabel *Label_Filename = nullptr;
    QCheckBox *Check_Claim_Ownership = nullptr;
    QDialogButtonBox *DialogButtons = nullptr;

private:
    void Setup_FormReadOnly();
    void DialogButtons_ClickOk();
    void DialogButtons_ClickHelp();
};

// The text of Label_Info, naming the running program.
QString ReadOnly_InfoText();
