/*
 * Checks the about box and the read-only file dialog by reading and clicking their widgets,
 * against globals that the fixture fills with known values. Tests of texts and states build a form
 * and read it without showing it. Tests of closing run the dialog modally: they hand
 * Answer_NextModal a callback first, because the call that opens the dialog returns only once the
 * callback has closed it. Titles, version and protection flag are set before a form is
 * constructed, so that the form meets them from its start.
 */
#include "MVLib/KI_About.h"
#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Procs_SysInfo.h"
#include "platform/P_Help.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <vector>

namespace {

// The program's identity, version, protection flag and help viewer are the
// test's, and put back afterwards.
class ProgramDialogs : public testing::Test
{
protected:
    // Everything is saved before anything is replaced. The protection flag is saved but left as it
    // is: a test that depends on the mode sets it itself, and TearDown undoes that too.
    void SetUp() override
    {
        SavedTitle = Prg_Title;
        SavedCompany = Prg_CompanyName;
        SavedVersion = QCoreApplication::applicationVersion();
        SavedProtect = Prg_ProtectProjectFiles;
        SavedHelpFile = Prg_HtmlHelpFile;
        Prg_Title = QStringLiteral("Oryx Layout Advisor");
        Prg_CompanyName = QStringLiteral("Velmar Tidesoft");
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0.57"));
        // Help requests end up in Opened, so a test can count them. The callback holds this, so it
        // must not outlive the fixture; TearDown replaces it with an empty one.
        Set_HelpViewer([this](const QUrl &aUrl) {
            Opened.push_back(aUrl);
            return true;
        });
    }
    void TearDown() override
    {
        Prg_Title = SavedTitle;
        Prg_CompanyName = SavedCompany;
        QCoreApplication::setApplicationVersion(SavedVersion);
        Prg_ProtectProjectFiles = SavedProtect;
        Prg_HtmlHelpFile = SavedHelpFile;
        Set_HelpViewer({});
        // A test's main form is a local widget, already destroyed when TearDown runs, so its
        // pointer must not stay registered for the next test.
        Set_MainForm(nullptr);
    }

    QString SavedTitle, SavedCompany, SavedVersion, SavedHelpFile;
    bool SavedProtect = false;
    // Addresses handed to the help viewer, in the order they came; a new fixture object per test
    // starts it empty.
    std::vector<QUrl> Opened;
};

TEST_F(ProgramDialogs, AboutBoxShowsTheProgramAndItsMachine)
{
    TForm_About form(nullptr);
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_About"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(form.size(), QSize(444, 298));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form.Label_VersionCaption->text(), QStringLiteral("Version :"));
    EXPECT_EQ(form.Label_OSCaption->text(), QStringLiteral("OS:"));
    EXPECT_EQ(form.Label_MemCaption->text(), QStringLiteral("Memory:"));
    EXPECT_EQ(form.Label_Version->text(), QStringLiteral("2.1.0 b57"));
    EXPECT_TRUE(form.Label_Version->font().bold());
    EXPECT_TRUE(form.Label_ModuleName->font().bold());
    EXPECT_EQ(form.Label_ModuleName->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    // Compared with the function's own answer, since the text depends on the machine that runs the
    // test; the memory text below is only required not to be empty for the same reason.
    EXPECT_EQ(form.Label_OSInfo->text(), Get_WindowsVersionStr());
    EXPECT_FALSE(form.Label_Mem->text().isEmpty());
    for (QLabel *grey : {form.Label_OSInfo, form.Label_Mem})
        EXPECT_EQ(grey->palette().color(QPalette::WindowText), QColor(128, 128, 128));
    EXPECT_EQ(form.Label_Company->text(), QStringLiteral("Velmar Tidesoft"));
    EXPECT_EQ(form.Button_Esc->text(), QStringLiteral("OK"));
    EXPECT_TRUE(form.Button_Esc->isDefault());

    // An empty module name falls back to Prg_Title; any other name is shown as given.
    form.SetModuleName(QString());
    EXPECT_EQ(form.Label_ModuleName->text(), QStringLiteral("Oryx Layout Advisor"));
    form.SetModuleName(QStringLiteral("Graph Library"));
    EXPECT_EQ(form.Label_ModuleName->text(), QStringLiteral("Graph Library"));
}

TEST_F(ProgramDialogs, AboutBoxWithoutAVersion)
{
    // Replaces the version from SetUp before the form exists; an empty one gives "unknown" rather
    // than an empty label.
    QCoreApplication::setApplicationVersion(QString());
    TForm_About form(nullptr);
    EXPECT_EQ(form.Label_Version->text(), QStringLiteral("unknown"));
}

// Runs the library's about box twice over a registered main form, closing it first with the button
// and then with Escape. A way of closing that failed would leave ShowLibraryAbout waiting.
TEST_F(ProgramDialogs, LibraryAboutOverTheMainFormClosesWithOkOrEscape)
{
    QWidget mainForm;
    mainForm.setGeometry(100, 100, 1000, 700);
    Set_MainForm(&mainForm);
    for (const bool escape : {false, true}) {
        // Set inside the callback, so that a box that never opened fails the test instead of
        // silently skipping the checks in there.
        bool shown = false;
        Answer_NextModal<TForm_About>([&](TForm_About *aForm) {
            shown = true;
            EXPECT_EQ(aForm->parentWidget(), &mainForm);
            EXPECT_EQ(aForm->Label_ModuleName->text(), QStringLiteral("Oryx Layout Advisor"));
            // The box is centred on the main form: x is 100 + (1000 - 444) / 2 = 378 and y is 100
            // + (700 - 298) / 2 = 301.
            EXPECT_EQ(aForm->pos(), QPoint(100 + (1000 - 444) / 2, 100 + (700 - 298) / 2));
            if (escape) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(aForm, &press);
            } else
                aForm->Button_Esc->click();
        });
        ShowLibraryAbout(QString());
        EXPECT_TRUE(shown);
    }
}

TEST_F(ProgramDialogs, FileProtectionDialogAsDesigned)
{
    // A title other than the fixture's shows that the explanation is put together from Prg_Title
    // and is not a fixed text.
    Prg_Title = QStringLiteral("Some Other Title");
    TForm_ReadOnly_Form form(nullptr);
    EXPECT_EQ(form.objectName(), QStringLiteral("Form_ReadOnly_Form"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("File Protection"));
    EXPECT_EQ(form.size(), QSize(567, 301));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form.font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_EQ(
        form.Label_Info->text(),
        QStringLiteral("This file was marked \"Read-Only\", because\n"
                       "  - File is in use by another instance of Some Other Title - possibly over "
                       "the network.\n"
                       "    The Read Only attribute has been set to prevent over-writing.\n"
                       "  - The file was copied from a CD-ROM.\n"
                       "  - The Read Only attribute may have been set manually\n"
                       "    (see File Manager > Properties)."));
    EXPECT_TRUE(form.Label_Info->wordWrap());
    // The label holds this word until Set_Param gives the dialog a file.
    EXPECT_EQ(form.Label_Filename->text(), QStringLiteral("Filename"));
    EXPECT_EQ(form.Check_Claim_Ownership->text(),
              QStringLiteral("Claim ownership of this file (see comments in help)."));
    EXPECT_FALSE(form.Check_Claim_Ownership->isChecked());
    EXPECT_EQ(form.DialogButtons->button(QDialogButtonBox::Help)->text(), QStringLiteral("&Help"));
}

// One tick box serves two questions, and the protection flag decides which of them a tick answers.
// The other answer stays false, so the two are never true together.
TEST_F(ProgramDialogs, FileProtectionAnswersFollowTheFilersMode)
{
    struct Case
    {
        bool Protect, Ticked, Wants, Remove;
    };
    // With protection off, a tick asks to remove the attribute; with it on, the same tick claims
    // ownership. Without a tick both answers are false in either mode.
    const Case cases[] = {
        {false, true, false, true},
        {false, false, false, false},
        {true, true, true, false},
        {true, false, false, false},
    };
    for (const Case &c : cases) {
        Prg_ProtectProjectFiles = c.Protect;
        TForm_ReadOnly_Form form(nullptr);
        form.Check_Claim_Ownership->setChecked(c.Ticked);
        EXPECT_EQ(form.Wants_Ownership(), c.Wants) << c.Protect << c.Ticked;
        EXPECT_EQ(form.Remove_ReadOnly(), c.Remove) << c.Protect << c.Ticked;
    }
}

TEST_F(ProgramDialogs, FileProtectionTextsOfTheMode)
{
    const QString file = QStringLiteral("/home/u/Projects/hall.oryn");
    for (const bool protect : {false, true}) {
        Prg_ProtectProjectFiles = protect;
        TForm_ReadOnly_Form form(nullptr);
        // The title and the tick box text are read after this call, in both modes. The path goes
        // into the tooltip as well as the label.
        form.Set_Param(file);
        EXPECT_EQ(form.Label_Filename->text(), file);
        EXPECT_EQ(form.Label_Filename->toolTip(), file);
        EXPECT_EQ(form.windowTitle(), protect ? QStringLiteral("File Protection")
                                              : QStringLiteral("Read Only File Attribute"));
        EXPECT_EQ(form.Check_Claim_Ownership->text(),
                  protect ? QStringLiteral("Claim ownership of this file (see comments in help).")
                          : QStringLiteral(
                                "Remove Read-Only attribute of this file (see comments in help)."));
    }
}

// Checks what each button does to the modal dialog: Help keeps it open, while OK and Cancel end it
// with their own result codes.
TEST_F(ProgramDialogs, FileProtectionButtons)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Prg_HtmlHelpFile = folder.filePath(QStringLiteral("Oryx.chm"));
    // Opening for writing creates an empty file, so the help path names a file that exists while
    // the buttons are clicked. The temporary folder removes it at the end of the test.
    QFile help(Prg_HtmlHelpFile);
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();

    // Each closing button with the value exec() must return for it.
    const std::pair<QDialogButtonBox::StandardButton, int> buttons[] = {
        {QDialogButtonBox::Ok, QDialog::Accepted}, {QDialogButtonBox::Cancel, QDialog::Rejected}};
    for (const auto &entry : buttons) {
        const QDialogButtonBox::StandardButton button = entry.first;
        const int result = entry.second;
        TForm_ReadOnly_Form form(nullptr);
        // The callback is registered before exec(), which blocks until the button clicked in it
        // closes the dialog.
        Answer_NextModal<TForm_ReadOnly_Form>([&](TForm_ReadOnly_Form *aForm) {
            // Help first: it opens the help and leaves the dialog up.
            aForm->DialogButtons->button(QDialogButtonBox::Help)->click();
            EXPECT_TRUE(aForm->isVisible());
            aForm->DialogButtons->button(button)->click();
        });
        EXPECT_EQ(form.exec(), result);
    }
    // One address for each of the two passes: Help was clicked once per dialog, and neither OK nor
    // Cancel opened the viewer.
    EXPECT_EQ(Opened.size(), 2u);
}

} // namespace
