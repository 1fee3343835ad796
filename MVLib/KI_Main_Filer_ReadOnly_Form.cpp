/*
 * Builds the file-protection dialog and turns its single check box into one of two answers.
 * Prg_ProtectProjectFiles decides which one: the constructor sets up the widgets with the claim
 * wording, Set_Param swaps in the removal wording when the flag is off, and the two query methods
 * read the box against the same flag. Set_Param has to run before the dialog is shown, or the
 * placeholder file name stays on the label. Nothing here touches the file or its attribute.
 */
#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Utils.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Prg_Title is filled in when the function is called. The constructor calls it once, so a title
// that changes later does not reach a form already built.
QString ReadOnly_InfoText()
{
    return QStringLiteral(
               "This file was marked \"Read-Only\", because\n"
               "  - File is in use by another instance of %1 - possibly over the network.\n"
               "    The Read Only attribute has been set to prevent over-writing.\n"
               "  - The file was copied from a CD-ROM.\n"
               "  - The Read Only attribute may have been set manually\n"
               "    (see File Manager > Properties).")
        .arg(Prg_Title);
}

TForm_ReadOnly_Form::TForm_ReadOnly_Form(QWidget *aOwner) : TForm_HelpBase(aOwner)
{
    Setup_FormReadOnly();
}

void TForm_ReadOnly_Form::Setup_FormReadOnly()
{
    setObjectName(QStringLiteral("Form_ReadOnly_Form"));
    setWindowTitle(QStringLiteral("File Protection"));
    // A sizeable tool window.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);

    Label_Info = new QLabel(ReadOnly_InfoText(), this);
    Label_Info->setObjectName(QStringLiteral("Label_Info"));
    Label_Info->setWordWrap(true);
    Label_Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Label_Filename = new QLabel(QStringLiteral("Filename"), this);
    Label_Filename->setObjectName(QStringLiteral("Label_Filename"));

    Check_Claim_Ownership =
        new QCheckBox(QStringLiteral("Claim ownership of this file (see comments in help)."), this);
    Check_Claim_Ownership->setObjectName(QStringLiteral("Check_Claim_Ownership"));
    Check_Claim_Ownership->setChecked(false);

    DialogButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    DialogButtons->button(QDialogButtonBox::Help)->setText(QStringLiteral("&Help"));
    connect(DialogButtons, &QDialogButtonBox::accepted, this,
            &TForm_ReadOnly_Form::DialogButtons_ClickOk);
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DialogButtons, &QDialogButtonBox::helpRequested, this,
            &TForm_ReadOnly_Form::DialogButtons_ClickHelp);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 8);
    layout->addWidget(Label_Info);
    layout->addSpacing(8);
    layout->addWidget(Label_Filename);
    layout->addStretch(1);
    layout->addWidget(Check_Claim_Ownership);
    layout->addSpacing(8);
    layout->addWidget(DialogButtons);
    resize(567, 301);
    Place_OverMainForm(this);
}

// The flag is read at the moment of the call, so this and Remove_ReadOnly are not both true for
// one setting: box ticked and flag on gives true here and false there. The dialog's result is not
// looked at, and a box ticked before Cancel still counts, so the caller has to check for
// acceptance first.
bool TForm_ReadOnly_Form::Wants_Ownership() const
{
    return Prg_ProtectProjectFiles && Check_Claim_Ownership->isChecked();
}

bool TForm_ReadOnly_Form::Remove_ReadOnly() const
{
    return !Prg_ProtectProjectFiles && Check_Claim_Ownership->isChecked();
}

void TForm_ReadOnly_Form::Set_Param(const QString &aProjectFilename)
{
    Label_Filename->setText(aProjectFilename);
    Label_Filename->setToolTip(aProjectFilename);
    // The switch goes one way. With the flag on, the title and box text from the constructor
    // stand, and nothing here brings them back once they were replaced.
    if (!Prg_ProtectProjectFiles) {
        setWindowTitle(QStringLiteral("Read Only File Attribute"));
        Check_Claim_Ownership->setText(
            QStringLiteral("Remove Read-Only attribute of this file (see comments in help)."));
    }
}

void TForm_ReadOnly_Form::DialogButtons_ClickOk()
{
    accept();
}

void TForm_ReadOnly_Form::DialogButtons_ClickHelp()
{
    // The dialog is the active form while its button is pressed.
    Show_HtmlHelp(4, this);
}
