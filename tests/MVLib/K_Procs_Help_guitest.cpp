/*
 * Checks message boxes, the help called by F1 or by command, the wait cursor and the helpers for
 * input fields. The main fixture puts recorders in place of the box display and the help viewer,
 * so calls return at once with a preset answer and leave their requests in Boxes and Opened. Help
 * tests first name a help file, then press keys on a sample dialog or give a command, and look at
 * the address that was opened. One test takes the box recorder out again and answers real boxes.
 * The fixture saves the global help file names and restores them afterwards.
 */
#include "MVLib/K_Procs_Help.h"

#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"
#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Files.h"
#include "MVLib/XI_EditProp_Form.h"
#include "platform/P_Help.h"
#include "platform/P_MessageBox.h"
#include "support/KeyClock.h"
#include "support/ModalAnswer.h"
#include "support/RecordedHelp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Every message box and help viewer of a test is recorded instead of shown.
class HelpAndMessages : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        SavedHtmlHelp = Prg_HtmlHelpFile;
        SavedWinHelp = Prg_WinHelpFile;
        // With both names empty a test starts without any help file and names just the one it
        // needs.
        Prg_HtmlHelpFile.clear();
        Prg_WinHelpFile.clear();
        // The recorder reads Answer at each call, so a test can change the reply between two
        // boxes.
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes.push_back(aRequest);
            return Answer;
        });
        Set_HelpViewer([this](const QUrl &aUrl) {
            Opened.push_back(aUrl);
            return true;
        });
    }
    // Both recorders capture this fixture, so they have to be removed before it is destroyed.
    void TearDown() override
    {
        Set_MessageBoxDisplay({});
        Set_HelpViewer({});
        Prg_HtmlHelpFile = SavedHtmlHelp;
        Prg_WinHelpFile = SavedWinHelp;
    }
    // A help file at an absolute path: the program's folder does not change it.
    QString Make_HelpFile(const QString &aName)
    {
        // Opening the file for writing creates it, and it stays empty: the tests need it to exist,
        // not to have contents. It goes away with the temporary folder.
        const QString path = Folder.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    QTemporaryDir Folder;
    QString SavedHtmlHelp, SavedWinHelp;
    // The button that the recorded boxes report as clicked, Ok unless a test sets another.
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    std::vector<TMessageBoxRequest> Boxes;
    std::vector<QUrl> Opened;
    // Each press the user's, unless a test sets the time.
    TKeyClockScope KeyClock;
};

// ---------------------------------------------------------------------------
// Message boxes

TEST_F(HelpAndMessages, EachBoxHasItsTypeCaptionAndButtons)
{
    // The boxes are shown through functions without a result, so calls with different return types
    // fit in one table; the answers have their own test.
    struct Case
    {
        std::function<void()> show;
        QMessageBox::Icon icon;
        const char *caption;
        QMessageBox::StandardButtons buttons;
    };
    const auto okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    const Case cases[] = {
        {[] { ConfirmOkCancel(QStringLiteral("m")); }, QMessageBox::Question, "Confirm", okCancel},
        {[] { ConfirmOkCancelFmt(QStringLiteral("m"), {}); }, QMessageBox::Question, "Confirm",
         okCancel},
        {[] { ConfirmYesNo(QStringLiteral("m")); }, QMessageBox::Question, "Confirm",
         QMessageBox::Yes | QMessageBox::No},
        {[] { AskYesNoCancel(QStringLiteral("m")); }, QMessageBox::Question, "Confirm",
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {[] { ShowInfoMsg(QStringLiteral("m")); }, QMessageBox::Information, "Information",
         QMessageBox::Ok},
        {[] { ShowErrorMsg(QStringLiteral("m")); }, QMessageBox::Critical, "Error",
         QMessageBox::Ok},
        {[] { ShowErrorMsgFmt(QStringLiteral("m"), {}); }, QMessageBox::Critical, "Error",
         QMessageBox::Ok},
        {[] { Show_MessageDlg(QStringLiteral("m"), mtWarning, QMessageBox::Yes); },
         QMessageBox::Warning, "Warning", QMessageBox::Yes},
    };
    for (const Case &c : cases) {
        // Clearing per case makes the count of one mean that this call showed exactly one box. The
        // assertion then guards the access to Boxes[0].
        Boxes.clear();
        c.show();
        ASSERT_EQ(Boxes.size(), 1u) << c.caption;
        EXPECT_EQ(Boxes[0].Icon, c.icon) << c.caption;
        EXPECT_EQ(Boxes[0].Caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(Boxes[0].Buttons, c.buttons) << c.caption;
        EXPECT_EQ(Boxes[0].Text, QStringLiteral("m"));
    }
}

TEST_F(HelpAndMessages, TextGoesToTheBoxUnchanged)
{
    // The text has Windows line ends, a blank before a line end and leading blanks, which trimming
    // or reformatting would change.
    const QString text = QStringLiteral("Attention !\r\nThe file has been modified. \r\n  OK: x");
    ShowInfoMsg(text);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, text);
}

TEST_F(HelpAndMessages, CustomBoxIsCaptionedWithTheProgramTitle)
{
    const QString saved = Prg_Title;
    Prg_Title = QStringLiteral("Oryx Layout Advisor");
    Show_MessageDlg(QStringLiteral("m"), mtCustom, QMessageBox::Ok);
    // The fixture does not look after the title. It is restored before the assertions, since a
    // failed ASSERT leaves the test at once.
    Prg_Title = saved;
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, QStringLiteral("Oryx Layout Advisor"));
    EXPECT_EQ(Boxes[0].Icon, QMessageBox::NoIcon);
}

TEST_F(HelpAndMessages, AnswersBecomeResults)
{
    // Each question accepts just its own buttons. Ok is true for ConfirmOkCancel but false for
    // ConfirmYesNo, and AskYesNoCancel turns it into mrCancel, as it does for a box closed without
    // a click.
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool okCancel, yesNo;
        TModalResult yesNoCancel;
    };
    // NoButton stands for a box closed without a click.
    const Case cases[] = {
        {QMessageBox::Ok, true, false, mrCancel},
        {QMessageBox::Cancel, false, false, mrCancel},
        {QMessageBox::Yes, false, true, mrYes},
        {QMessageBox::No, false, false, mrNo},
        {QMessageBox::NoButton, false, false, mrCancel},
    };
    for (const Case &c : cases) {
        Answer = c.answer;
        EXPECT_EQ(ConfirmOkCancel(QStringLiteral("q")), c.okCancel) << c.answer;
        EXPECT_EQ(ConfirmOkCancelFmt(QStringLiteral("q"), {}), c.okCancel) << c.answer;
        EXPECT_EQ(ConfirmYesNo(QStringLiteral("q")), c.yesNo) << c.answer;
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("q")), c.yesNoCancel) << c.answer;
    }
    // The numbers themselves are pinned, not just the names, so that code which stores or compares
    // plain values keeps working.
    EXPECT_EQ(mrYes, 6);
    EXPECT_EQ(mrNo, 7);
    EXPECT_EQ(mrCancel, 2);
}

TEST_F(HelpAndMessages, FormatFillsDirectivesInOrder)
{
    EXPECT_EQ(Format_Msg(QStringLiteral("Could not invoke File-Explorer at folder %s"),
                         {QStringLiteral("/home/x")}),
              QStringLiteral("Could not invoke File-Explorer at folder /home/x"));
    // Arguments are texts even for %d and are used up from left to right. A doubled percent sign
    // gives a single one and takes no argument.
    EXPECT_EQ(
        Format_Msg(QStringLiteral("%d of %s: 100%%"), {QStringLiteral("3"), QStringLiteral("5")}),
        QStringLiteral("3 of 5: 100%"));
    // A directive without an argument left becomes empty text; the text around it stays.
    EXPECT_EQ(Format_Msg(QStringLiteral("%s and %s"), {QStringLiteral("one")}),
              QStringLiteral("one and "));
    // An argument is never read as a format itself.
    EXPECT_EQ(Format_Msg(QStringLiteral("[%s]"), {QStringLiteral("%s%d%%")}),
              QStringLiteral("[%s%d%%]"));
    // A percent sign before a blank, before an unknown letter or at the end is kept as it stands.
    EXPECT_EQ(Format_Msg(QStringLiteral("50% %x %"), {}), QStringLiteral("50% %x %"));

    ShowErrorMsgFmt(QStringLiteral("Unable to open %s"), {QStringLiteral("a.oryn")});
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Unable to open a.oryn"));
}

TEST_F(HelpAndMessages, FileHelpersAskThroughTheStandardBoxes)
{
    Connect_FileMessageHooks();
    Answer = QMessageBox::No;
    const TModalResult answer = AskSaveProject(QStringLiteral("/tmp/Hall.oryn"));
    ShowSaveFileError(QStringLiteral("/tmp/Hall.oryn"));
    // The hooks are global and not covered by TearDown, so they are taken out before an assertion
    // can end the test.
    Set_FileMessageHooks({});
    EXPECT_EQ(answer, mrNo);
    // The first box is the question about saving, whose No comes back as mrNo. The second is the
    // error message, which shows that both helpers go through the same display.
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Icon, QMessageBox::Warning);
    EXPECT_EQ(Boxes[0].Caption, QStringLiteral("Warning"));
    EXPECT_EQ(Boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(Boxes[0].Text, Get_SaveProjectPrompt(QStringLiteral("/tmp/Hall.oryn")));
    EXPECT_EQ(Boxes[1].Icon, QMessageBox::Critical);
    EXPECT_TRUE(Boxes[1].Text.startsWith(QStringLiteral("Unable to save file ")));
}

TEST_F(HelpAndMessages, RealBoxAnswersThroughTheSameFunctions)
{
    Set_MessageBoxDisplay({});
    // The answer has to be arranged before the box is shown, because the call that shows it blocks
    // until the box is closed.
    Answer_NextModal<QMessageBox>([](QMessageBox *aBox) {
        EXPECT_EQ(aBox->windowTitle(), QStringLiteral("Confirm"));
        EXPECT_EQ(aBox->text(), QStringLiteral("Are you sure to renumber curves?"));
        aBox->grab().save(QStringLiteral("/tmp/oryx_confirm_okcancel.png"));
        aBox->button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(ConfirmOkCancel(QStringLiteral("Are you sure to renumber curves?")));

    // Closing the window without choosing a button has to count as Cancel, so that an unanswered
    // question does not lead to saving or discarding.
    Answer_NextModal<QMessageBox>([](QMessageBox *aBox) { aBox->close(); });
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("Save project?")), mrCancel);

    Answer_NextModal<QMessageBox>([](QMessageBox *aBox) {
        EXPECT_EQ(aBox->icon(), QMessageBox::Critical);
        aBox->grab().save(QStringLiteral("/tmp/oryx_error_box.png"));
        aBox->button(QMessageBox::Ok)->click();
    });
    ShowErrorMsg(QStringLiteral("Error - Printer could be off line"));
}

// ---------------------------------------------------------------------------
// Help

// A dialog of the program: an edit has the focus when F1 is pressed.
class TForm_Sample : public TForm_HelpBase
{
public:
    // The layout and the controls belong to the dialog through Qt's parent ownership, so nothing
    // is deleted by hand.
    TForm_Sample()
    {
        setWindowTitle(QStringLiteral("Sample dialog"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Press F1 for help on this dialog.")));
        Edit = new QLineEdit(this);
        layout->addWidget(Edit);
        auto *buttons = new QDialogButtonBox(
            QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    }
    // aStamp is the window system's time of the event; 0 where it gives none.
    void Press(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier, quint64 aStamp = 0)
    {
        // The event goes to the edit, as it would for a user typing there, and the form has to
        // react although it is not the receiver. sendEvent delivers before it returns, so a local
        // event object is enough.
        QKeyEvent press(QEvent::KeyPress, aKey, aModifiers);
        press.setTimestamp(aStamp);
        QApplication::sendEvent(Edit, &press);
    }
    void Release(int aKey, quint64 aStamp = 0)
    {
        QKeyEvent release(QEvent::KeyRelease, aKey, Qt::NoModifier);
        release.setTimestamp(aStamp);
        QApplication::sendEvent(Edit, &release);
    }
    // A key held down: the window system repeats it as pairs of a release
    // and a press, each marked as a repeat, until the real release.
    void Hold(int aKey, int aRepeats)
    {
        // Hold(key, 22) sends one real press, 22 pairs marked as repeats and one real release. The
        // clock does not move meanwhile, and the events carry no time of their own.
        Press(aKey);
        for (int i = 0; i < aRepeats; ++i)
            for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
                QKeyEvent repeat(type, aKey, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(Edit, &repeat);
            }
        Release(aKey);
    }
    QLineEdit *Edit = nullptr;
};

TEST_F(HelpAndMessages, F1OpensTheHelpAtTheFormsContext)
{
    Prg_HtmlHelpFile = Make_HelpFile(QStringLiteral("Oryx.html"));
    TForm_Sample form;
    form.Set_HelpContext(3520);
    form.show();
    form.Edit->setFocus();
    form.Press(Qt::Key_F1);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].toLocalFile(), Prg_HtmlHelpFile);
    // The context number becomes the fragment of the address, apart from the file path.
    EXPECT_EQ(Opened[0].fragment(), QStringLiteral("3520"));
    EXPECT_TRUE(Boxes.empty());
    form.grab().save(QStringLiteral("/tmp/oryx_helpbase_dialog.png"));
}

TEST_F(HelpAndMessages, F1OnAFormWithoutContextOpensTheContents)
{
    Prg_HtmlHelpFile = Make_HelpFile(QStringLiteral("Oryx.html"));
    TForm_Sample form;
    form.show();
    form.Press(Qt::Key_F1);
    ASSERT_EQ(Opened.size(), 1u);
    // The address has no fragment at all, so context 0 must not turn into a topic named 0.
    EXPECT_FALSE(Opened[0].hasFragment());
}

// Holding F1 for a second and a half repeats it some twenty times. On X11
// Qt marks only some of a held key's repeats: the others come as a release
// and a press like the user's own, 30 ms apart, or later on a busy machine.
// Either way a hold opens one page, and a press after a pause the next.
TEST_F(HelpAndMessages, HeldF1OpensOnePagePerPress)
{
    Prg_HtmlHelpFile = Make_HelpFile(QStringLiteral("Oryx.html"));
    TForm_Sample form;
    form.Set_HelpContext(3520);
    form.show();
    form.Edit->setFocus();
    // From here on time moves only by Advance, which makes the pauses exact however slow the
    // machine is.
    KeyClock.Set(0);
    form.Hold(Qt::Key_F1, 22);
    EXPECT_EQ(Opened.size(), 1u);
    // The key has been up for 500 ms, so the next hold counts as a new press and brings the second
    // page.
    KeyClock.Advance(500);
    form.Hold(Qt::Key_F1, 3);
    EXPECT_EQ(Opened.size(), 2u);

    // Three seconds of unmarked repeats.
    KeyClock.Advance(500);
    form.Press(Qt::Key_F1);
    // Fifty rounds of 60 ms make the three seconds. In each, the key is up for just 30 ms before
    // the next unmarked press, which must count as part of the same hold: the whole loop adds one
    // page, the third.
    for (int i = 0; i < 50; ++i) {
        KeyClock.Advance(30);
        form.Release(Qt::Key_F1);
        KeyClock.Advance(30);
        form.Press(Qt::Key_F1);
    }
    KeyClock.Advance(30);
    form.Release(Qt::Key_F1);
    EXPECT_EQ(Opened.size(), 3u);
    // A pause of 300 ms is long enough for a new press, so the dividing line lies between 30 and
    // 300 ms.
    KeyClock.Advance(300);
    form.Press(Qt::Key_F1);
    EXPECT_EQ(Opened.size(), 4u);

    // On a busy machine the program gets to the unmarked repeats late: each
    // release and its press carry one time from the window system, but are
    // handled 120 ms apart.
    KeyClock.Advance(30);
    // This ends the press that opened the fourth page, so the following part starts with the key
    // up and after a pause.
    form.Release(Qt::Key_F1);
    KeyClock.Advance(500);
    quint64 stamp = 5000000;
    form.Press(Qt::Key_F1, Qt::NoModifier, stamp);
    for (int i = 0; i < 25; ++i) {
        // Release and press share one stamp, a gap of 0 ms, while the program's clock shows 120 ms
        // between them. The stamps have to decide: 25 repeats still belong to the fifth page.
        stamp += 33;
        form.Release(Qt::Key_F1, stamp);
        KeyClock.Advance(120);
        form.Press(Qt::Key_F1, Qt::NoModifier, stamp);
    }
    stamp += 33;
    form.Release(Qt::Key_F1, stamp);
    EXPECT_EQ(Opened.size(), 5u);
    // Up for 300 ms by the window system's times, handled at once.
    form.Press(Qt::Key_F1, Qt::NoModifier, stamp + 300);
    // The program's clock has not moved since the release, so the sixth page comes from the 300 ms
    // between the stamps alone.
    EXPECT_EQ(Opened.size(), 6u);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(HelpAndMessages, OtherKeysKeepTheirDialogMeaning)
{
    Prg_HtmlHelpFile = Make_HelpFile(QStringLiteral("Oryx.html"));
    TForm_Sample form;
    form.show();
    // F1 with Shift is not a call for help, so the form must look at the modifiers as well as the
    // key.
    form.Press(Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(Opened.empty());
    // Escape has to pass through the form's key handling to QDialog, which hides the dialog and
    // sets the result to Rejected.
    form.Press(Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST_F(HelpAndMessages, MissingHelpFileIsToldNeverSilent)
{
    // The path is named but no file is created there. F1 then shows one box with the full path, so
    // the user can see which file was looked for.
    Prg_HtmlHelpFile = Folder.filePath(QStringLiteral("Oryx.chm"));
    TForm_Sample form;
    form.Set_HelpContext(3200);
    form.show();
    form.Press(Qt::Key_F1);
    EXPECT_TRUE(Opened.empty());
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, QStringLiteral("Help"));
    EXPECT_TRUE(Boxes[0].Text.contains(Prg_HtmlHelpFile));
}

TEST_F(HelpAndMessages, CommandsChooseTheTopic)
{
    Prg_HtmlHelpFile = Make_HelpFile(QStringLiteral("Oryx.html"));
    TForm_Sample form;
    form.Set_HelpContext(1430);
    // A null fragment means that no page is opened, an empty one that a page is opened without a
    // topic. Command 3 goes to topic 1000 whatever the form, and command 4 to the form's own
    // context, here 1430, or to the contents when there is no form. Commands outside 0 to 4 are
    // ignored.
    struct Case
    {
        int32_t command;
        const QWidget *form;
        const char *fragment; // nullptr: nothing opened
    };
    const Case cases[] = {
        {0, &form, nullptr}, {1, &form, ""},   {2, &form, ""},      {3, &form, "1000"},
        {4, &form, "1430"},  {4, nullptr, ""}, {5, &form, nullptr}, {-1, &form, nullptr},
    };
    for (const Case &c : cases) {
        // Each command starts with an empty list, so a page from the case before cannot pass for
        // its own.
        Opened.clear();
        Show_HtmlHelp(c.command, c.form);
        if (!c.fragment) {
            EXPECT_TRUE(Opened.empty()) << c.command;
            continue;
        }
        ASSERT_EQ(Opened.size(), 1u) << c.command;
        EXPECT_EQ(Opened[0].fragment(), QString::fromLatin1(c.fragment)) << c.command;
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(HelpAndMessages, CloseAllDoesNothingWhenTheFileIsMissing)
{
    Prg_HtmlHelpFile = Folder.filePath(QStringLiteral("Oryx.chm"));
    // Command 0 has no page to show, so a missing file is no reason for a message, unlike with F1.
    Show_HtmlHelp(0, nullptr);
    EXPECT_TRUE(Opened.empty());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(HelpAndMessages, NoHelpFileNamedMeansNoHelp)
{
    TForm_Sample form;
    form.Set_HelpContext(3520);
    // Both file names are empty here. Nothing was promised to the user, so there is no message
    // either, in contrast to a named file that is missing.
    Show_HtmlHelp(4, &form);
    Show_HtmlHelp(1, &form);
    EXPECT_TRUE(Opened.empty());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(HelpAndMessages, ClassicHelpFileShowsTheActiveFormsTopic)
{
    Prg_WinHelpFile = Make_HelpFile(QStringLiteral("Oryx.htm"));
    TForm_Sample form;
    form.Set_HelpContext(2010);
    Show_HtmlHelp(1, &form);
    Show_HtmlHelp(0, &form);
    Show_HtmlHelp(3, nullptr);
    // The three calls open a single page, at the context of the form passed in. With the classic
    // file, command 1 leads to the form's topic 2010 instead of the contents, and command 3 opens
    // nothing.
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0].fragment(), QStringLiteral("2010"));
}

TEST_F(HelpAndMessages, HelpContextOfOtherWindowsIsZero)
{
    // A plain widget carries no context. The query has to accept it, and a null pointer too, since
    // callers may pass whatever window they have.
    QWidget plain;
    EXPECT_EQ(Get_HelpContext(&plain), 0);
    EXPECT_EQ(Get_HelpContext(nullptr), 0);
}

TEST(HelpOfTheDialogs, EveryLibraryDialogAnswersF1AtItsContext)
{
    struct TCase
    {
        const char *name;
        // The table holds functions that build the dialogs, so each dialog is made inside the
        // loop, after the help recorder is in place, and destroyed at the end of its round.
        std::function<std::unique_ptr<QWidget>()> make;
        int32_t context;
    };
    const TCase cases[] = {
        {"confirm", [] { return std::make_unique<TForm_Confirm>(nullptr); }, 1090},
        {"input field properties", [] { return std::make_unique<TForm_EditProp>(nullptr); }, 2010},
        // No topic of its own: F1 opens the contents.
        {"file protection", [] { return std::make_unique<TForm_ReadOnly_Form>(nullptr); }, 0},
    };
    TRecordedHelp help;
    for (const TCase &c : cases) {
        const std::unique_ptr<QWidget> form = c.make();
        form->show();
        EXPECT_EQ(Get_HelpContext(form.get()), c.context) << c.name;
        // Get_HelpContext shows the number that the dialog carries, F1_Topic what a key press
        // really leads to. Both are checked, since a dialog could hold the right number and still
        // not react to F1.
        EXPECT_EQ(help.F1_Topic(form.get()),
                  c.context ? QString::number(c.context) : QStringLiteral("contents"))
            << c.name;
    }
}

// ---------------------------------------------------------------------------
// Cursor and input fields

TEST(HourGlass, DefaultTakesItAwayHoweverOftenItWasSet)
{
    // Qt keeps override cursors on a stack, so two plain settings would need two restores. Here a
    // single Cursor_Default has to leave no override behind.
    Cursor_HourGlass();
    Cursor_HourGlass();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    Cursor_Default();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // With nothing set, another call must do no harm, so callers need not keep count.
    Cursor_Default();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(InputField, StatusTextPerState)
{
    // The trailing blanks belong to the expected texts. Both overflow states share one text, and a
    // value outside the enumeration, such as 99, gives an empty text.
    struct Case
    {
        TInputFieldTypes state;
        const char *text;
    };
    const Case cases[] = {
        {if_Value, ""},
        {if_Range, ""},
        {if_List, ""},
        {if_Blank, "Entry is missing "},
        {if_Err, "Formatting error "},
        {if_OverflowMin, "Entered values are out of range "},
        {if_OverflowMax, "Entered values are out of range "},
        {if_RangeErr, "Range problem "},
        {if_Info, "Info"},
        {TInputFieldTypes(99), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Get_InputFieldStatusText(c.state), QString::fromLatin1(c.text)) << c.state;
}

TEST(InputField, AmbiguousColourIsPaleYellow)
{
    // Red is in the lowest byte: 215 * 65536 + 252 * 256 + 253 = 14155005. Reading the number in
    // the order red, green, blue would swap red and blue.
    EXPECT_EQ(Get_AmbiguousColor(), TColor(14155005));
    EXPECT_EQ(Color_Red(Get_AmbiguousColor()), 253);
    EXPECT_EQ(Color_Green(Get_AmbiguousColor()), 252);
    EXPECT_EQ(Color_Blue(Get_AmbiguousColor()), 215);
}

TEST(InputField, SpinValuesOfARange)
{
    // The linear step grows with the width of the range: 100 still gives 0.1, 101 gives 1 and 1990
    // gives 10. With 0 as the lower limit the logarithmic minimum is a billionth of the upper one,
    // 20 giving 2e-8; for -2000 to -10 it is 0.01, a thousandth of 10. The range at 1e-101 gets
    // the same values as 0 to 0.
    struct Case
    {
        TMinMaxRec r;
        double linStep, logMin;
    };
    const Case cases[] = {
        {{0, 20}, 0.1, 2e-8},         {{0, 100}, 0.1, 1e-7},       {{0, 101}, 1, 1.01e-7},
        {{-0.5, 0.2}, 0.001, 0.0002}, {{0, 0}, 1, 1e-9},           {{0, 50}, 0.1, 5e-8},
        {{-2000, -10}, 10, 0.01},     {{1e-101, 1e-101}, 1, 1e-9},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(Get_RangeLinSpinStep(c.r), c.linStep) << c.r.min << ", " << c.r.max;
        EXPECT_DOUBLE_EQ(Get_RangeLogSpinMin(c.r), c.logMin) << c.r.min << ", " << c.r.max;
        // The factor follows from the minimum: for -0.5 to 0.2 it is 1 + 0.0002 = 1.0002, so it
        // stays above 1 and each step changes the value.
        EXPECT_DOUBLE_EQ(Get_RangeLogSpinFactor(c.r), 1 + c.logMin);
    }
}

} // namespace
