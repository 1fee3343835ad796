/*
 * Builds a fixed-size box in code, with an info page and a contact page above a Close button. The
 * constructor makes the widgets first and then fills the version, system and memory labels, which
 * start empty. Show_OryxAbout places the box over the main form, if there is one, and runs it from
 * the stack.
 */
#include "app/Oryx_About_Form.h"

#include "MVLib/KI_About.h"
#include "MVLib/K_Procs_Deferred.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int32_t cHelpContext_About = 3000;

// The label belongs to aParent, which deletes it. Plain captions pass no aName and keep an empty
// object name.
QLabel *New_AboutLabel(QWidget *aParent, const QString &aText, const char *aName = nullptr)
{
    auto *label = new QLabel(aText, aParent);
    if (aName)
        label->setObjectName(QString::fromLatin1(aName));
    return label;
}

} // namespace

TForm_OryxAbout::TForm_OryxAbout(QWidget *aOwner)
    : TForm_HelpBase(aOwner, Qt::Dialog | Qt::FramelessWindowHint)
{
    // Has to come before FormCreate, which hands on label pointers that are null until the widgets
    // exist.
    Setup_FormAbout();
    FormCreate();
}

void TForm_OryxAbout::Setup_FormAbout()
{
    setObjectName(QStringLiteral("Form_OryxAbout"));
    setWindowTitle(QStringLiteral("About"));
    Set_HelpContext(cHelpContext_About);
    // Also sets the size at once, so Show_OryxAbout can centre the box by width() and height()
    // before it is shown.
    setFixedSize(495, 348);

    auto *layout = new QVBoxLayout(this);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setTabPosition(QTabWidget::South);
    layout->addWidget(PageControl);

    auto *info = new QWidget(PageControl);
    info->setObjectName(QStringLiteral("Sheet_Info"));
    auto *grid = new QGridLayout(info);
    QLabel *logo = New_AboutLabel(info, QStringLiteral("VELMAR"), "Image_Oryx");
    QFont logoFont(QStringLiteral("Verdana"));
    logoFont.setPixelSize(22);
    logoFont.setBold(true);
    logo->setFont(logoFont);
    QLabel *title = New_AboutLabel(info, QStringLiteral("Layout Advisor"), "Label_Title");
    QFont titleFont(QStringLiteral("Verdana"));
    titleFont.setPixelSize(15);
    title->setFont(titleFont);
    Label_Version = New_AboutLabel(info, {}, "Label_Version");
    // Starts from a copy of the label's own font, so that only the weight changes and family and
    // size stay as they were.
    QFont bold = Label_Version->font();
    bold.setBold(true);
    Label_Version->setFont(bold);
    Label_OSInfo = New_AboutLabel(info, {}, "Label_OSInfo");
    // The box cannot grow, so a long system description has to wrap inside its column.
    Label_OSInfo->setWordWrap(true);
    Label_Mem = New_AboutLabel(info, {}, "Label_Mem");
    grid->addWidget(logo, 0, 0, 1, 2);
    grid->addWidget(title, 1, 0, 1, 2);
    grid->addWidget(New_AboutLabel(info, QStringLiteral("Version")), 2, 0);
    grid->addWidget(Label_Version, 2, 1);
    grid->addWidget(New_AboutLabel(info, QStringLiteral("OS:")), 3, 0);
    grid->addWidget(Label_OSInfo, 3, 1);
    grid->addWidget(New_AboutLabel(info, QStringLiteral("Memory:")), 4, 0);
    grid->addWidget(Label_Mem, 4, 1);
    // Row 5 stays empty and takes the spare height, which pushes the notice in row 6 to the bottom
    // of the page.
    grid->setRowStretch(5, 1);
    grid->addWidget(New_AboutLabel(info, QStringLiteral("Oryx Layout Advisor is a product of VELMAR."),
                              "Label_Notice"),
                    6, 0, 1, 2);
    // The values take the spare width; the captions in column 0 stay as narrow as their text.
    grid->setColumnStretch(1, 1);
    PageControl->addTab(info, QStringLiteral("Info"));

    auto *contact = new QWidget(PageControl);
    contact->setObjectName(QStringLiteral("Sheet_Contact"));
    auto *contactLayout = new QVBoxLayout(contact);
    contactLayout->addWidget(New_AboutLabel(contact, QStringLiteral("VELMAR"), "Label_Maker"));
    contactLayout->addWidget(New_AboutLabel(
        contact, QStringLiteral("For help with the program, please contact your VELMAR dealer."),
        "Label_MakerContact"));
    contactLayout->addSpacing(12);
    contactLayout->addWidget(New_AboutLabel(
        contact, QStringLiteral("Software: Morvik, the makers of the MVLib class library."),
        "Label_SoftwareHouse"));
    contactLayout->addStretch();
    PageControl->addTab(contact, QStringLiteral("Contact"));

    DialogButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    DialogButtons->setObjectName(QStringLiteral("DialogButtons"));
    // Close has the reject role, so the button box emits rejected and not accepted; this
    // connection is what lets the button end exec().
    connect(DialogButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(DialogButtons);
}

void TForm_OryxAbout::FormCreate()
{
    Fill_SysInfoLabels(Label_Version, Label_OSInfo, Label_Mem);
}

void Show_OryxAbout()
{
    TForm_OryxAbout about(Get_MainForm());
    if (QWidget *main = Get_MainForm()) {
        const QRect r = main->frameGeometry();
        // Half the box's size is taken off the main form's centre: with 495 by 348 and a centre of
        // (960, 540), the top left corner goes to (713, 366). Without a main form no position is
        // set here.
        about.move(r.center() - QPoint(about.width() / 2, about.height() / 2));
    }
    about.exec();
}
