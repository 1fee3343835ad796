#include "app/Oryx_Main_Actions.h"

#include "MVLib/KI_RecentMenu2.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "app/Oryx_About_Form.h"
#include "app/Oryx_Units_Form.h"
#include "app/printing/Oryx_Print_Form.h"
#include "platform/P_Help.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"
#include "support/RecordedHelp.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>

#include <set>
#include <string>

namespace {

class MainActions : public MainForm
{
protected:
    void SetUp() override
    {
        MainForm::SetUp();
        Set_HelpViewer([this](const QUrl &aUrl) {
            FHelp.push_back(aUrl);
            return true;
        });
    }
    void TearDown() override
    {
        Set_FileDialogRunner({});
        Set_HelpViewer({});
        MainForm::TearDown();
    }
    QAction *Action(const char *aName)
    {
        auto *a = FActions->findChild<QAction *>(QString::fromLatin1(aName));
        EXPECT_TRUE(a) << aName;
        return a;
    }
    std::vector<QUrl> FHelp;
};

TEST_F(MainActions, MenusHoldTheActionsInOrder)
{
    Start();
    struct Entry
    {
        const char *name; // nullptr: a separator
        const char *caption, *category, *hint;
        QKeySequence shortcut;
    };
    const Entry file[] = {
        {"Action_Project_New", "&New", "Project", "New project - Resets all entries", {}},
        {"Action_Project_Open", "&Open...", "Project", "Open project", QKeySequence("Ctrl+O")},
        {"Action_Project_Save", "&Save", "Project", "Save project", QKeySequence("Ctrl+S")},
        {"Action_Project_SaveAs", "Save &as...", "Project", "Save project as", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
        {"Action_Project_Units", "&Meter/Feet...", "Project", "", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
        {"Action_Project_Print", "&Print...", "Project", "Printing", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
        {"Action_Project_Exit", "E&xit", "Project", "Terminates the program", QKeySequence("Alt+F4")},
        {nullptr, nullptr, nullptr, nullptr, {}},
    };
    const Entry help[] = {
        {"Action_Help", "Help...", "Help", "", {}},
        {nullptr, nullptr, nullptr, nullptr, {}},
        {"Action_Help_About", "&About...", "Help", "About", {}},
    };
    const auto check = [](QMenu *aMenu, const char *aTitle, const Entry *aEntries, size_t aCount) {
        SCOPED_TRACE(aTitle);
        EXPECT_EQ(aMenu->title(), QString::fromLatin1(aTitle));
        const QList<QAction *> actions = aMenu->actions();
        ASSERT_GE(size_t(actions.size()), aCount);
        for (size_t i = 0; i < aCount; ++i) {
            SCOPED_TRACE(i);
            const Entry &e = aEntries[i];
            if (!e.name) {
                EXPECT_TRUE(actions[i]->isSeparator());
                continue;
            }
            EXPECT_EQ(actions[i]->objectName(), QString::fromLatin1(e.name));
            EXPECT_EQ(actions[i]->text(), QString::fromLatin1(e.caption));
            EXPECT_EQ(actions[i]->property("Category").toString(), QString::fromLatin1(e.category));
            EXPECT_EQ(actions[i]->statusTip(), QString::fromLatin1(e.hint));
            EXPECT_EQ(actions[i]->shortcut(), e.shortcut);
        }
    };
    check(FActions->Menu_Project, "&File", file, std::size(file));
    check(FActions->Menu_Help, "&Help", help, std::size(help));
    EXPECT_EQ(FActions->Menu_Main->actions().size(), 2);
    EXPECT_EQ(FForm->layout()->menuBar(), FActions->Menu_Main);
    EXPECT_EQ(FActions->KFileRecentMenu2->FileMenu(), FActions->Menu_Project);
    EXPECT_EQ(FForm->MainFiler().FileRecentMenu(), FActions->KFileRecentMenu2);
}

TEST_F(MainActions, EnabledStateFollowsTheProject)
{
    Start();
    FActions->Update_Actions();
    for (const char *name : {"Action_Project_New", "Action_Project_Open", "Action_Project_SaveAs",
                             "Action_Project_Units", "Action_Project_Print", "Action_Project_Exit",
                             "Action_Help", "Action_Help_About"})
        EXPECT_TRUE(Action(name)->isEnabled()) << name;
    // Nothing to save: Ctrl+S does nothing.
    EXPECT_FALSE(Action("Action_Project_Save")->isEnabled());
    bool dialog = false;
    Set_FileDialogRunner([&dialog](TMVFileDialogWindow &) {
        dialog = true;
        return int(QDialog::Rejected);
    });
    QTest::keyClick(FForm.get(), Qt::Key_S, Qt::ControlModifier);
    Action("Action_Project_Save")->trigger();
    EXPECT_FALSE(dialog);

    // The edit's modified notice enables Save at once.
    Type("NEd_VenueLength", "30");
    EXPECT_TRUE(Action("Action_Project_Save")->isEnabled());
    // A project without a name is saved through Save As.
    Action("Action_Project_Save")->trigger();
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(FForm->MainFiler().NeedsSaving());

    // While the program closes, every action is disabled and does nothing.
    FForm->MainFiler().Shutdown();
    FActions->Update_Actions();
    for (QAction *a : FActions->ActionList_Project->findChildren<QAction *>())
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    bool handled = false;
    FActions->ActionList_Execute(Action("Action_Help"), handled);
    EXPECT_TRUE(FHelp.empty());
}

TEST_F(MainActions, FileActionsRunThroughTheFiler)
{
    TForm_Main &form = Start();
    const QString file = FRoot + "/Hall.oryn";
    // Save As: the dialog confirms a new name.
    Type("NEd_VenueLength", "30");
    form.Timer_Timer();
    Set_FileDialogRunner([&file](TMVFileDialogWindow &aDialog) {
        aDialog.selectFile(file);
        return int(QDialog::Accepted);
    });
    Action("Action_Project_SaveAs")->trigger();
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_FALSE(form.MainFiler().NeedsSaving());
    EXPECT_EQ(form.Get_JustFilename(), QStringLiteral("Hall"));

    // New asks, then resets every entry.
    Type("NEd_VenueLength", "31");
    FAnswer = mrNo;
    Action("Action_Project_New")->trigger();
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_EQ(form.Get_JustFilename(), QStringLiteral("(new)"));
    EXPECT_EQ(FindIn<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("20"));

    // Open takes the saved project back, and the recent menu lists it.
    Action("Action_Project_Open")->trigger();
    EXPECT_EQ(form.Get_JustFilename(), QStringLiteral("Hall"));
    EXPECT_EQ(FindIn<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("30"));
    EXPECT_EQ(FActions->KFileRecentMenu2->Filenames1().value(0), file);

    // Save with the name writes without a dialog.
    Set_FileDialogRunner([](TMVFileDialogWindow &) {
        ADD_FAILURE() << "no dialog expected";
        return int(QDialog::Rejected);
    });
    Type("NEd_VenueLength", "32");
    form.Timer_Timer();
    Action("Action_Project_Save")->trigger();
    EXPECT_FALSE(form.MainFiler().NeedsSaving());
    FAnswer = mrCancel;
    Type("NEd_VenueLength", "33");
    form.MainFiler().Clear_Modified(false);
    ASSERT_TRUE(form.OpenDirect(file));
    EXPECT_EQ(FindIn<TMVNEdit>("NEd_VenueLength")->Text(), QStringLiteral("32"));

    // Exit closes the window.
    Action("Action_Project_Exit")->trigger();
    EXPECT_FALSE(form.isVisible());
}

// Alt+F4 is File > Exit wherever the focus is, also in a numeric field.
TEST_F(MainActions, AltF4InANumericFieldExits)
{
    TForm_Main &form = Start();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit *edit = FindIn<TMVNEdit>("NEd_StageFloor")->Edit();
    edit->setFocus();
    FAnswer = mrNo; // leaving the length field counts as an edit
    QTest::keyClick(edit, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(form.isVisible());
}

// "&Floor" and "&Front" share F with "&File", "&Height" H with "&Help": the
// menus keep their letters and open at the first press, wherever the focus
// is; the labels keep their captions.
TEST_F(MainActions, MenusOpenWithTheirLettersAtTheFirstPress)
{
    TForm_Main &form = Start();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QLineEdit *edit = FindIn<TMVNEdit>("NEd_AisleRear")->Edit();
    const QString text = edit->text();
    const struct
    {
        Qt::Key Key;
        QMenu *Menu;
    } cases[] = {{Qt::Key_F, FActions->Menu_Project}, {Qt::Key_H, FActions->Menu_Help}};
    for (const auto &c : cases) {
        for (int press = 1; press <= 3; ++press) {
            SCOPED_TRACE(c.Menu->title().toStdString() + " press " + std::to_string(press));
            edit->setFocus();
            QTest::keyClick(edit, c.Key, Qt::AltModifier);
            EXPECT_TRUE(c.Menu->isVisible());
            EXPECT_EQ(edit->text(), text);
            c.Menu->close();
            QApplication::setActiveWindow(&form);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        }
    }
    std::set<QString> captions;
    for (QLabel *label : form.findChildren<QLabel *>())
        captions.insert(label->text());
    for (const char *caption : {"&Floor", "&Front", "&Height"})
        EXPECT_TRUE(captions.count(QString::fromLatin1(caption))) << caption;
    // A letter of a field alone still takes the focus to it.
    QTest::keyClick(edit, Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(FindIn<TMVNEdit>("NEd_VenueLength")->Edit()->hasFocus());
}

TEST_F(MainActions, UnitsPrintHelpAndAboutOpenTheirWindows)
{
    Start();
    bool units = false;
    Answer_NextModal<TForm_Units>([&units](TForm_Units *aForm) {
        units = true;
        aForm->reject();
    });
    Action("Action_Project_Units")->trigger();
    EXPECT_TRUE(units);
    EXPECT_EQ(CurrentUnitType, ztu_Meter);

    QString printed;
    Answer_NextModal<TForm_Print>([&printed](TForm_Print *aForm) {
        printed = aForm->Filename();
        aForm->done(QDialog::Rejected);
    });
    Action("Action_Project_Print")->trigger();
    EXPECT_EQ(printed, QStringLiteral("(new)"));

    QString version, os;
    Answer_NextModal<TForm_OryxAbout>([&](TForm_OryxAbout *aForm) {
        version = aForm->Label_Version->text();
        os = aForm->Label_OSInfo->text();
        EXPECT_EQ(aForm->windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(aForm->size(), QSize(495, 348));
        EXPECT_EQ(aForm->PageControl->tabText(0), QStringLiteral("Info"));
        EXPECT_EQ(aForm->PageControl->tabText(1), QStringLiteral("Contact"));
        EXPECT_EQ(aForm->PageControl->tabPosition(), QTabWidget::South);
        EXPECT_EQ(aForm->DialogButtons->buttons().size(), 1);
        aForm->DialogButtons->button(QDialogButtonBox::Close)->click();
    });
    Action("Action_Help_About")->trigger();
    // The test program has no version.
    EXPECT_EQ(version, QStringLiteral("unknown"));
    EXPECT_FALSE(os.isEmpty());

    const QString helpFile = Prg_HtmlHelpFile;
    Prg_HtmlHelpFile = QStringLiteral("Oryx.chm");
    const size_t before = FHelp.size() + FBoxes.size();
    Action("Action_Help")->trigger();
    Prg_HtmlHelpFile = helpFile;
    // The viewer opens the help file, or a box tells that it is missing.
    EXPECT_EQ(FHelp.size() + FBoxes.size(), before + 1);
}

TEST_F(MainActions, EveryWindowAnswersF1AtItsContext)
{
    TForm_Main &form = Start();
    TRecordedHelp help;
    FindIn<QWidget>("NEd_VenueLength")->setFocus();
    EXPECT_EQ(Get_HelpContext(&form), 3000);
    EXPECT_EQ(help.F1_Topic(&form), QStringLiteral("3000"));

    struct TSeen
    {
        int32_t context = -1;
        QString topic;
    };
    const auto answer = [&help](TSeen &aSeen) {
        return [&help, &aSeen](QDialog *aForm) {
            aSeen.context = Get_HelpContext(aForm);
            aSeen.topic = help.F1_Topic(aForm);
            aForm->done(QDialog::Rejected);
        };
    };
    struct TCase
    {
        const char *action;
        std::function<void(TSeen &)> answerNext;
        int32_t context;
    };
    const TCase cases[] = {
        {"Action_Project_Units",
         [&](TSeen &aSeen) { Answer_NextModal<TForm_Units>(answer(aSeen)); }, 3520},
        {"Action_Project_Print",
         [&](TSeen &aSeen) { Answer_NextModal<TForm_Print>(answer(aSeen)); }, 3200},
        {"Action_Help_About",
         [&](TSeen &aSeen) { Answer_NextModal<TForm_OryxAbout>(answer(aSeen)); }, 3000},
    };
    for (const TCase &c : cases) {
        TSeen seen;
        c.answerNext(seen);
        Action(c.action)->trigger();
        EXPECT_EQ(seen.context, c.context) << c.action;
        EXPECT_EQ(seen.topic, QString::number(c.context)) << c.action;
    }
}

} // namespace
