#include "app/Oryx_Main_Actions.h"

#include "MVLib/KI_RecentMenu2.h"
#include "MVLib/K_FileVersion.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "app/Oryx_About_Form.h"
#include "app/Oryx_Filer.h"
#include "app/Oryx_Units_Form.h"
#include "app/printing/Oryx_Print_Form.h"
#include "app/printing/Oryx_Venue_PrintJob.h"
#include "app/printing/PJMulti.h"
#include "platform/P_Help.h"
#include "platform/P_Printer.h"
#include "support/ChosenPdf.h"
#include "support/DefaultVenueLines.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"
#include "support/PdfFile.h"
#include "support/RecordedHelp.h"
#include "support/WindowShots.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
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
    // The save dialog confirms aFile.
    void Choose_File(const QString &aFile)
    {
        Set_FileDialogRunner([aFile](TMVFileDialogWindow &aDialog) {
            aDialog.selectFile(aFile);
            return int(QDialog::Accepted);
        });
    }
    // The venue of a new project with a length of 49, saved as aFile and
    // recomputed before, so the project is named and unmodified.
    void Save_Venue49(TForm_Main &aForm, const QString &aFile)
    {
        Type("NEd_VenueLength", QStringLiteral("49"));
        aForm.Timer_Timer();
        Choose_File(aFile);
        Action("Action_Project_SaveAs")->trigger();
        ASSERT_FALSE(aForm.MainFiler().NeedsSaving());
        ASSERT_EQ(aForm.Get_ProjectFilename(), aFile);
    }
    std::vector<QUrl> FHelp;
};

// The venue and coverages a project file holds.
TOryxProjectContent Saved_Content(const QString &aFile)
{
    TOryxProjectContent content;
    const QString ident = QStringLiteral("Velmar Tidesoft 000 2.000");
    auto S = TKStreamer::Create_OpenFile(aFile, false);
    ReadProjectFile(*S, ident, ident, [&content](TKStreamer &R, const TFileVersionRec &) {
        Read_ProjectContent(R, content, [](TKStreamer &aView) {
            aView.ReadBegin(1); // skipped whole
            aView.ReadEnd();
        });
    });
    return content;
}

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

// A save right after a key, before the recomputation's timer fired, writes
// what the fields show, by every road into a save; closing afterwards asks
// nothing.
TEST_F(MainActions, ASaveRightAfterAnEditWritesWhatTheFieldsShow)
{
    using TEdit = std::function<void()>;
    const TEdit typeLength = [this] { Type("NEd_VenueLength", QStringLiteral("43")); };
    const TEdit clickStanding = [this] {
        QTest::mouseClick(FindIn<QRadioButton>("Radio_Audience_Standing"), Qt::LeftButton);
    };
    struct TCase
    {
        const char *name;
        bool named; // the project was saved under a name before
        const TEdit *edit;
        // Saves; returns the file written.
        std::function<QString(TForm_Main &)> save;
        double length;
        TOryxAudienceTypes audience;
    };
    const auto ctrlS = [](TForm_Main &) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    };
    const TCase cases[] = {
        {"Ctrl+S", true, &typeLength,
         [&](TForm_Main &aForm) {
             ctrlS(aForm);
             return aForm.Get_ProjectFilename();
         },
         43, aud_Seated},
        {"Ctrl+S after a click on Standing", true, &clickStanding,
         [&](TForm_Main &aForm) {
             ctrlS(aForm);
             return aForm.Get_ProjectFilename();
         },
         49, aud_Standing},
        {"Alt+F, S", true, &typeLength,
         [this](TForm_Main &aForm) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
             EXPECT_TRUE(FActions->Menu_Project->isVisible());
             QTest::keyClick(FActions->Menu_Project, Qt::Key_S);
             return aForm.Get_ProjectFilename();
         },
         43, aud_Seated},
        {"Save As under another name", true, &typeLength,
         [this](TForm_Main &) {
             const QString copy = FRoot + "/Copy.oryn";
             Choose_File(copy);
             Action("Action_Project_SaveAs")->trigger();
             return copy;
         },
         43, aud_Seated},
        {"Ctrl+S of a new project", false, &typeLength,
         [&](TForm_Main &) {
             const QString file = FRoot + "/New.oryn";
             Choose_File(file);
             ctrlS(*FForm);
             return file;
         },
         43, aud_Seated},
        {"the save offered when closing", true, &typeLength,
         [this](TForm_Main &aForm) {
             const QString file = aForm.Get_ProjectFilename();
             FAnswer = mrYes;
             EXPECT_TRUE(aForm.close());
             EXPECT_EQ(FAsked.size(), 1);
             return file;
         },
         43, aud_Seated},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TForm_Main &form = Start();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        if (c.named)
            Save_Venue49(form, FRoot + "/Hall.oryn");
        else
            Type("NEd_VenueLength", QStringLiteral("49")); // as typed long before
        form.Timer_Timer();
        FAsked.clear();
        // The edit and the save in one turn of the event loop.
        (*c.edit)();
        ASSERT_TRUE(form.Timer()->isActive());
        const QString file = c.save(form);
        const TOryxProjectContent saved = Saved_Content(file);
        EXPECT_EQ(saved.VenueDim.Length, c.length);
        EXPECT_EQ(saved.VenueDim.AudienceType, c.audience);
        EXPECT_EQ(form.VenueDim().Length, c.length);
        EXPECT_FALSE(form.MainFiler().NeedsSaving());
        if (form.isVisible()) {
            EXPECT_TRUE(form.close());
            EXPECT_TRUE(FAsked.isEmpty());
        }
        FAsked.clear();
        FForm.reset();
        for (const char *name : {"/Hall.oryn", "/Copy.oryn", "/New.oryn"})
            QFile::remove(FRoot + name);
    }
}

// Alt+F, P right after a key, before the recomputation's timer fired: the
// sheet carries what the fields show and the layout computed from it. A field
// that reads as no valid value keeps the print form shut, as it stops a save,
// and says why.
TEST_F(MainActions, APrintRightAfterAnEditShowsWhatTheFieldsShow)
{
    TForm_Main &form = Start();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Type("NEd_VenueLength", QStringLiteral("40"));
    form.Timer_Timer();
    const auto altFP = [this] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(FActions->Menu_Project->isVisible());
        QTest::keyClick(FActions->Menu_Project, Qt::Key_P);
    };
    QStringList venueDim, speaker, output;
    bool opened = false;
    Answer_NextModal<TForm_Print>([&](TForm_Print *aForm) {
        opened = true;
        if (auto *sheet = qobject_cast<TZTVenuePrintJob *>(aForm->MultiPrintJob()->PrintJobs(0))) {
            venueDim = sheet->VenueDim();
            speaker = sheet->Speaker();
            output = sheet->Output();
        }
        aForm->done(QDialog::Rejected);
    });
    // The key and the print in one turn of the event loop.
    Type("NEd_VenueLength", QStringLiteral("77"));
    ASSERT_TRUE(form.Timer()->isActive());
    altFP();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(venueDim.contains(QStringLiteral("Venue-Length = 77 m")))
        << venueDim.join(u',').toStdString();
    form.Timer_Timer();
    QStringList shownDim, shownSpeaker, shownOutput;
    form.Get_TextLists(shownDim, shownSpeaker, shownOutput);
    EXPECT_EQ(venueDim, shownDim);
    EXPECT_EQ(speaker, shownSpeaker);
    EXPECT_EQ(output, shownOutput);

    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    Type("NEd_VenueWidth", QString());
    EXPECT_EQ(Reject_ModalsOf(altFP), 0);
    EXPECT_EQ(FindIn<QGroupBox>("Group_Error")->title(), QStringLiteral("Entry is missing "));
    EXPECT_TRUE(FindIn<TMVNEdit>("NEd_VenueWidth")->Edit()->hasFocus());
}

// A field that reads as no valid value stops the save, as long as it does:
// the file keeps what it held, the field says why and the project stays
// modified, so that closing asks and a Yes keeps the program open.
TEST_F(MainActions, ASaveWaitsForEveryFieldToRead)
{
    TForm_Main &form = Start();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QString file = FRoot + "/Hall.oryn";
    Save_Venue49(form, file);
    form.Timer_Timer();
    const QByteArray before = [&] {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    const auto fileHolds = [&](const QByteArray &aBytes) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll() == aBytes;
    };

    Type("NEd_VenueLength", QStringLiteral("43"));
    Type("NEd_VenueWidth", QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(fileHolds(before));
    EXPECT_TRUE(form.MainFiler().NeedsSaving());
    EXPECT_EQ(FindIn<QGroupBox>("Group_Error")->title(), QStringLiteral("Entry is missing "));
    EXPECT_TRUE(FindIn<TMVNEdit>("NEd_VenueWidth")->Edit()->hasFocus());

    // The timer has fired since: the same.
    form.Timer_Timer();
    Action("Action_Project_Save")->trigger();
    EXPECT_TRUE(fileHolds(before));
    EXPECT_TRUE(form.MainFiler().NeedsSaving());

    FAsked.clear();
    FAnswer = mrYes;
    EXPECT_FALSE(form.close());
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(fileHolds(before));

    // Once it reads, the save offered when closing writes both fields.
    Type("NEd_VenueWidth", QStringLiteral("16"));
    EXPECT_TRUE(form.close());
    const TOryxProjectContent saved = Saved_Content(file);
    EXPECT_EQ(saved.VenueDim.Length, 43);
    EXPECT_EQ(saved.VenueDim.Width, 16);
}

// A key as a desktop delivers it: to the open menu, else to the focused widget.
void Press(Qt::Key aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    ASSERT_TRUE(target);
    QTest::keyClick(target, aKey, aModifiers);
}

void Alt_F(Qt::Key aKey)
{
    Press(Qt::Key_F, Qt::AltModifier);
    Press(aKey);
}

// Runs aCommand; once a modal dialog of type T is up and active, aKeys are
// pressed in it, all in one turn of its event loop. A dialog that the keys
// leave open is rejected. Returns how many such dialogs showed.
template <typename T>
int Keys_InModalOf(const std::function<void()> &aCommand, const std::vector<Qt::Key> &aKeys)
{
    int shown = 0;
    QPointer<T> pressed;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog || QApplication::activeWindow() != dialog)
            return;
        if (pressed == dialog) {
            dialog->reject();
            return;
        }
        ++shown;
        pressed = dialog;
        for (Qt::Key key : aKeys)
            Press(key);
    });
    timer.start();
    aCommand();
    return shown;
}

// Runs aCommand; every print form it opens prints its sheet (into the PDF
// file that a TChosenPdf names) and closes. Returns how many opened.
int Print_ModalsOf(const std::function<void()> &aCommand)
{
    int opened = 0;
    bool printing = false;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TForm_Print *>(QApplication::activeModalWidget());
        if (!form || printing)
            return;
        ++opened;
        printing = true;
        form->Button_Print->click();
        printing = false;
        form->done(QDialog::Rejected);
    });
    timer.start();
    aCommand();
    return opened;
}

// Values for which no layout can be computed: the layout refused as out of
// range, or a step of the computation raising. Each field is typed and
// recomputed in turn, as after Return; the layout records keep the last
// layout, of other values.
struct TNoLayout
{
    const char *name;
    std::vector<std::pair<const char *, const char *>> typed;
    bool raises; // the step's error comes in a box, else in the error panel
};

const TNoLayout cNoLayout[] = {
    {"a hall 5000 km long", {{"NEd_VenueLength", "5e6"}}, false},
    {"a front of house of 1e-7 deg", {{"NEd_FOH_hcov", "1e-7"}}, true},
    {"top coverages of 0.01 deg, one after the other",
     {{"NEd_Top_f2r_cov", "0.01"}, {"NEd_Top_s2s_cov", "0.01"}},
     false},
};

// Where no layout of the values shown exists, there is no sheet and no venue
// text to copy: the print form stays shut, no PDF is made, the clipboard keeps
// what it held, and the error panel or box says again why. Once the fields
// show values with a layout, even before the timer read them, the text, the
// sheet and the PDF carry those values with their layout.
TEST_F(MainActions, WithoutALayoutOfTheValuesShownNothingIsPrintedOrCopied)
{
    const QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("Hall.pdf"));
    const TChosenPdf chosen(pdf);
    const bool toFile = Printer_Names().isEmpty();
    for (const TNoLayout &c : cNoLayout) {
        SCOPED_TRACE(c.name);
        TForm_Main &form = Start();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        const Texts shown = Results();
        std::vector<std::pair<const char *, QString>> kept;
        for (const auto &[name, text] : c.typed) {
            kept.emplace_back(name, FindIn<TMVNEdit>(name)->Text());
            Type(name, QString::fromLatin1(text));
            Press(Qt::Key_Return);
            form.Timer_Timer();
        }
        const auto expect_Why = [&](size_t aBoxes) {
            if (c.raises) {
                ASSERT_EQ(FBoxes.size(), aBoxes);
                EXPECT_EQ(FBoxes.back().Text, QStringLiteral("Range check error"));
            } else {
                EXPECT_EQ(FBoxes.size(), 0u);
                EXPECT_EQ(FindIn<QGroupBox>("Group_Error")->title(),
                          QStringLiteral("Entered values are out of range "));
            }
            for (const auto &[name, text] : Results())
                EXPECT_TRUE(text.isEmpty()) << name.toStdString();
        };
        expect_Why(1);

        QApplication::clipboard()->setText(QStringLiteral("copied before"));
        form.Execute_CopyToClipboard();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied before"));
        expect_Why(2);

        QFile::remove(pdf);
        EXPECT_EQ(Print_ModalsOf([] { Alt_F(Qt::Key_P); }), 0);
        EXPECT_FALSE(QFile::exists(pdf)) << Pdf_Text(pdf).toStdString();
        expect_Why(3);
        Keep_Picture(form.grab().toImage(), QStringLiteral("no_layout_%1.png").arg(&c - cNoLayout));

        // The default venue again, copied at once, before the timer fired.
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        for (const auto &[name, text] : kept)
            Type(name, text);
        ASSERT_TRUE(form.Timer()->isActive());
        FBoxes.clear();
        form.Execute_CopyToClipboard();
        EXPECT_EQ(QApplication::clipboard()->text(),
                  cDefaultVenueLines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        EXPECT_EQ(Results(), shown);
        if (!toFile)
            continue; // the sheet goes to a printer of the system
        EXPECT_EQ(Print_ModalsOf([] { Alt_F(Qt::Key_P); }), 1);
        EXPECT_TRUE(FBoxes.empty());
        const QString text = Pdf_Text(pdf);
        if (text.isNull())
            continue; // no PDF reader installed
        for (const QString &line : cDefaultVenueLines)
            EXPECT_TRUE(text.contains(line)) << line.toStdString();
    }
}

// Saved, edited, then cut short from outside: the return to the program asks
// to reload, the reload fails and keeps the edited project, and the next
// returns ask nothing; Ctrl+S still warns before it overwrites the file.
TEST_F(MainActions, AFailedReloadOfTheProjectIsNotAskedForAgain)
{
    Mount_As(FRoot, "ext4");
    TForm_Main &form = Start();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const QString file = FRoot + "/h.oryn";
    Save_Venue49(form, file);
    Type("NEd_VenueWidth", QStringLiteral("16"));
    form.Timer_Timer();
    QByteArray cut = Read_Bytes(file);
    ASSERT_GT(cut.size(), 200);
    cut.truncate(200);
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(cut), cut.size());
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                  QFileDevice::FileModificationTime));
    }
    FAsked.clear();
    FAnswerOk = true;
    for (int back = 0; back < 3; ++back) {
        form.MainFiler().CheckReload(); // what a return to the program runs
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(FAsked.size(), 1);
    EXPECT_TRUE(FAsked[0].contains(QStringLiteral("Reload project file")));
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].contains(QStringLiteral("broken data-stream")))
        << FErrors[0].toStdString();
    EXPECT_EQ(FindIn<TMVNEdit>("NEd_VenueWidth")->Text(), QStringLiteral("16"));
    EXPECT_EQ(form.Get_ProjectFilename(), file);
    EXPECT_TRUE(form.MainFiler().NeedsSaving());

    FAnswerOk = false;
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_TRUE(FAsked[1].contains(QStringLiteral("Proceed to File-Dialog")));
    EXPECT_EQ(Read_Bytes(file), cut);
}

// Alt+F, M right after typing, before the recomputation's timer fired: the
// switch converts what was typed, to feet and back. A field that reads as no
// valid value keeps the dialog shut, as it stops a save, and says why.
TEST_F(MainActions, AUnitSwitchRightAfterTypingConvertsWhatWasTyped)
{
    TForm_Main &form = Start();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    const struct
    {
        Qt::Key choose;
        TZTUnitTypes unit;
        double length;
        const char *shown, *name;
    } cases[] = {
        {Qt::Key_Down, ztu_Feet, 77 / 0.3048, "252.625", "Feet"},
        {Qt::Key_Up, ztu_Meter, 77 * 0.3048, "23.47", "Meter"},
    };
    QLineEdit *length = FindIn<TMVNEdit>("NEd_VenueLength")->Edit();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseClick(length, Qt::LeftButton);
        ASSERT_TRUE(length->hasFocus());
        QCoreApplication::processEvents(); // what the click set off
        // The keys and the switch in one turn of the event loop.
        Press(Qt::Key_Home);
        Press(Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
        ASSERT_TRUE(form.Timer()->isActive());
        EXPECT_EQ(Keys_InModalOf<TForm_Units>([] { Alt_F(Qt::Key_M); },
                                              {c.choose, Qt::Key_Return}),
                  1);
        EXPECT_EQ(CurrentUnitType, c.unit);
        EXPECT_EQ(FindIn<QLabel>("Label_UnitsMeter")->text(), QString::fromLatin1(c.name));
        EXPECT_EQ(length->text(), QString::fromLatin1(c.shown));
        EXPECT_DOUBLE_EQ(form.VenueDim().Length, c.length);
        form.Timer_Timer();
        Keep_Picture(form.grab().toImage(), QStringLiteral("typed_and_switched_%1.png").arg(c.name));
        EXPECT_DOUBLE_EQ(form.VenueDim().Length, c.length);
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    Type("NEd_VenueWidth", QString());
    ASSERT_TRUE(form.Timer()->isActive());
    EXPECT_EQ(Keys_InModalOf<TForm_Units>([] { Alt_F(Qt::Key_M); },
                                          {Qt::Key_Down, Qt::Key_Return}),
              0);
    EXPECT_EQ(CurrentUnitType, ztu_Meter);
    EXPECT_EQ(FindIn<QGroupBox>("Group_Error")->title(), QStringLiteral("Entry is missing "));
    EXPECT_TRUE(FindIn<TMVNEdit>("NEd_VenueWidth")->Edit()->hasFocus());
    EXPECT_EQ(length->text(), QStringLiteral("23.47"));
}

} // namespace
