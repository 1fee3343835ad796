/*
 * Builds and shows a small modal box with a program's name, version, operating system and memory.
 * The constructor creates the widgets first and then fills the version, system and memory labels
 * through Fill_SysInfoLabels, which works on any three labels handed to it. The heading is not set
 * during construction: ShowLibraryAbout sets it between building the form and exec(), so code that
 * builds the form itself has to call SetModuleName too, or the heading stays blank.
 */
#include "MVLib/KI_About.h"

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Utils.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the label, so no caller has to delete it.
QLabel *New_Label(QWidget *aParent, const QString &aName, const QString &aText)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    return label;
}

void Set_TextColor(QLabel *aLabel, TColor aColor)
{
    // Works on a copy of the label's palette, so the other colour roles keep their values.
    QPalette palette = aLabel->palette();
    palette.setColor(QPalette::WindowText, Color_ToQColor(aColor));
    aLabel->setPalette(palette);
}

void Set_Bold(QLabel *aLabel)
{
    QFont font = aLabel->font();
    font.setBold(true);
    aLabel->setFont(font);
}

} // namespace

// The order matters: FormCreate writes into labels that are null until Setup_FormAbout has made
// them.
TForm_About::TForm_About(QWidget *aOwner) : QDialog(aOwner)
{
    Setup_FormAbout();
    FormCreate();
}

void TForm_About::Setup_FormAbout()
{
    setObjectName(QStringLiteral("Form_About"));
    setWindowTitle(QStringLiteral("About"));
    // Replaces the whole set of window flags, so what is wanted must be listed here in full.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The panel with its rounded inner border.
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    // The selector names the object because QLabel is a QFrame too; a plain QFrame rule would draw
    // the border around the labels inside as well.
    Panel->setStyleSheet(
        QStringLiteral("QFrame#Panel { border: 1px solid palette(mid); border-radius: 8px; }"));

    Label_ModuleName = New_Label(Panel, QStringLiteral("Label_ModuleName"), QString());
    Set_Bold(Label_ModuleName);
    Set_TextColor(Label_ModuleName, clMaroon);
    Label_VersionCaption =
        New_Label(Panel, QStringLiteral("Label_VersionCaption"), QStringLiteral("Version :"));
    Label_Version = New_Label(Panel, QStringLiteral("Label_Version"), QString());
    Set_Bold(Label_Version);
    Label_OSCaption = New_Label(Panel, QStringLiteral("Label_OSCaption"), QStringLiteral("OS:"));
    Label_OSInfo = New_Label(Panel, QStringLiteral("Label_OSInfo"), QString());
    Label_OSInfo->setWordWrap(true);
    Set_TextColor(Label_OSInfo, clGray);
    Label_MemCaption =
        New_Label(Panel, QStringLiteral("Label_MemCaption"), QStringLiteral("Memory:"));
    Label_Mem = New_Label(Panel, QStringLiteral("Label_Mem"), QString());
    Set_TextColor(Label_Mem, clGray);
    // The software house's texts are those of whoever ships the program.
    Label_Company = New_Label(Panel, QStringLiteral("Label_Company"), Prg_CompanyName);
    Label_Company->setVisible(!Prg_CompanyName.isEmpty());

    auto *grid = new QGridLayout(Panel);
    grid->setContentsMargins(16, 16, 16, 16);
    grid->addWidget(Label_ModuleName, 0, 0, 1, 2);
    // Row 1 holds no widget and is just the gap below the heading.
    grid->setRowMinimumHeight(1, 12);
    grid->addWidget(Label_VersionCaption, 2, 0);
    grid->addWidget(Label_Version, 2, 1);
    // The system text can wrap, and the top alignment keeps its caption beside the first line.
    grid->addWidget(Label_OSCaption, 3, 0, Qt::AlignTop);
    grid->addWidget(Label_OSInfo, 3, 1);
    grid->addWidget(Label_MemCaption, 4, 0);
    grid->addWidget(Label_Mem, 4, 1);
    // The empty row 5 takes the spare height and pushes the company line to the bottom.
    grid->setRowStretch(5, 1);
    grid->addWidget(Label_Company, 6, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    Button_Esc = new QPushButton(QStringLiteral("OK"), this);
    Button_Esc->setObjectName(QStringLiteral("Button_Esc"));
    // Default and cancel button at once: Enter and Escape both close the box.
    Button_Esc->setDefault(true);
    connect(Button_Esc, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Esc);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel, 1);
    layout->addLayout(buttons);
    resize(444, 298);
}

// The labels are cleared first because an exception ends the filling midway: if
// Get_WindowsVersionStr throws, the version stays and the other two labels are empty instead of
// showing old text.
void Fill_SysInfoLabels(QLabel *aVersion, QLabel *aOSInfo, QLabel *aMem)
{
    aVersion->clear();
    aOSInfo->clear();
    aMem->clear();
    try {
        TFileVersionNumbers version;
        aVersion->setText(Get_FileVersionNumbers(version, QString())
                              ? FileVersionToStr(version, true)
                              : QStringLiteral("unknown"));
        aOSInfo->setText(Get_WindowsVersionStr());
        aMem->setText(Get_MemoryStatusStr());
    } catch (...) {
        // An about box shows what it can.
    }
}

void TForm_About::FormCreate()
{
    Fill_SysInfoLabels(Label_Version, Label_OSInfo, Label_Mem);
}

void TForm_About::SetModuleName(const QString &aText)
{
    Label_ModuleName->setText(aText.isEmpty() ? Prg_Title : aText);
}

void ShowLibraryAbout(const QString &ModuleName)
{
    TForm_About form(Get_MainForm());
    form.SetModuleName(ModuleName);
    Place_OverMainForm(&form);
    // The result is not read, so closing by the button or by Escape comes to the same.
    form.exec();
}
