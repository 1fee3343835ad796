/*
 * Runs the open and save dialogs without a user and checks what they show, accept, refuse and
 * report back. Execute hands its window to the runner installed with Set_FileDialogRunner, and the
 * code the runner returns decides the outcome. Message boxes raised while a window accepts are
 * pressed by an answer armed beforehand, so both runner and answer must be in place before
 * Execute. The fixture supplies a temporary folder with one file and afterwards resets the runner
 * and the current folder, which outlive a single test. Filter and property tests open no window
 * and do without the fixture.
 */
#include "MVLib/MV.Vcl.Dialogs.h"

#include "MVLib/K_Procs_Deferred.h"
#include "support/ModalAnswer.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <optional>

namespace {

// The option set every caller of the program gives both dialogs.
const TOpenOptions cProgramOptions{ofOverwritePrompt, ofHideReadOnly, ofPathMustExist,
                                   ofFileMustExist, ofEnableSizing};

// Descriptions and masks alternate between the bars, so this holds two pairs, and FilterIndex 2
// means all files.
const QString cGraphFilter = QStringLiteral("Graph files (*.grf)|*.grf|All files (*.*)|*.*");

// Each test runs the dialogs through a runner of its own in a folder of its
// own, and leaves the current folder as it found it.
class FileDialogs : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // Resolves symbolic links in the temporary path; otherwise the plain string comparisons
        // with the current folder and the returned names could fail.
        Root = QDir(Folder.path()).canonicalPath();
        SavedCurrent = QDir::currentPath();
        // The one file each fixture test can rely on; names such as missing.grf or new.grf are
        // deliberately absent.
        Make_File(QStringLiteral("hall.grf"));
    }
    void TearDown() override
    {
        // The installed runner may hold references to a test's locals or to this fixture, so it
        // must not stay behind for the next test.
        Set_FileDialogRunner({});
        // Has to happen before Folder is destroyed, since Windows does not remove a directory that
        // is the current one.
        QDir::setCurrent(SavedCurrent);
    }
    QString Path(const QString &aName) const { return Root + u'/' + aName; }
    void Make_File(const QString &aName)
    {
        QFile file(Path(aName));
        // A failed ASSERT leaves only this helper; the calling test goes on, marked as failed.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The runner types aName into the window, picks the filter pair aPair
    // (from 1) when given, and presses the window's accept.
    void Answer_With(const QString &aName, std::optional<int> aPair = {})
    {
        // The name and the pair are captured by value because the runner is called later, from
        // Execute, when the arguments are gone.
        Set_FileDialogRunner([this, aName, aPair](TMVFileDialogWindow &aWindow) {
            ++Runs;
            // Pairs count from 1 like FilterIndex, the Qt list from 0; aPair must not exceed the
            // number of filters.
            if (aPair)
                aWindow.selectNameFilter(aWindow.nameFilters().at(*aPair - 1));
            aWindow.selectFile(aName);
            // When the window refuses the name, its result stays Rejected, so the value returned
            // below tells whether the name was taken.
            aWindow.accept();
            return aWindow.result();
        });
    }
    // The next message box is pressed with aButton, and its text kept.
    void Answer_MessageBox(QMessageBox::StandardButton aButton)
    {
        // Must be called before Execute, because the box opens inside accept() and blocks until a
        // button is pressed. It covers one box, so a test expecting another arms it again. aButton
        // must be a button the box offers, since QMessageBox gives null for others.
        Answer_NextModal<QMessageBox>([this, aButton](QMessageBox *aBox) {
            BoxTexts.append(aBox->text());
            aBox->button(aButton)->click();
        });
    }
    // Also serves save dialogs, which derive from TMVOpenDialog.
    static void Setup_AsProgram(TMVOpenDialog &aDialog)
    {
        aDialog.Set_Options(cProgramOptions);
        aDialog.Set_Filter(cGraphFilter);
        aDialog.Set_DefaultExt(QStringLiteral("grf"));
    }

    QTemporaryDir Folder;
    // Root has no trailing slash; Path adds the separator.
    QString Root, SavedCurrent;
    // Holds the boxes in the order they appeared; its size tells a silent refusal from one that
    // was explained.
    QStringList BoxTexts;
    // Counts calls of the runner. Checks inside a runner prove nothing unless it was called, so
    // tests with such checks look at this too.
    int Runs = 0;
};

TEST(FileDialogFilter, PairsBecomeNameFilters)
{
    struct Case
    {
        const char *Filter;
        QStringList Expected;
    };
    // A description whose brackets already show its masks keeps them, with semicolons turned into
    // the spaces Qt expects. Other descriptions get the masks appended. A missing or empty mask
    // becomes *, while a bar after the last complete pair adds no filter.
    const Case cases[] = {
        {"", {}},
        {"Graph files (*.grf)|*.grf", {"Graph files (*.grf)"}},
        {"Text|*.txt", {"Text (*.txt)"}},
        {"Pictures|*.png;*.jpg", {"Pictures (*.png *.jpg)"}},
        {"Pictures (*.png;*.jpg)|*.png;*.jpg", {"Pictures (*.png *.jpg)"}},
        // On Windows "*.*" also matches names without a dot.
        {"All files (*.*)|*.*", {"All files (*)"}},
        // Brackets that do not show the masks would be taken for masks.
        {"Pictures (PNG, JPEG)|*.png;*.jpg", {"Pictures (PNG, JPEG) (*.png *.jpg)"}},
        {"Projects (*.oryn)|*.grf", {"Projects (*.oryn) (*.grf)"}},
        {"Oryx (*.oryn)|*.oryn|Graphs|*.grf|All|*.*",
         {"Oryx (*.oryn)", "Graphs (*.grf)", "All (*)"}},
        {"Graphs|*.grf|", {"Graphs (*.grf)"}},
        {"Graphs|*.grf|Anything", {"Graphs (*.grf)", "Anything (*)"}},
        {"|*.grf", {"(*.grf)"}},
        {"Empty mask|", {"Empty mask (*)"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Filter_ToNameFilters(QString::fromUtf8(c.Filter)), c.Expected) << c.Filter;
}

TEST(FileDialogProperties, DefaultsAndInitialFolder)
{
    TMVOpenDialog dialog;
    EXPECT_EQ(dialog.Options(), (TOpenOptions{ofHideReadOnly, ofEnableSizing}));
    EXPECT_TRUE(dialog.OptionsEx().isEmpty());
    EXPECT_EQ(dialog.FilterIndex(), 1);
    EXPECT_TRUE(dialog.Ctl3D());
    EXPECT_EQ(dialog.HelpContext(), 0);
    EXPECT_EQ(dialog.FileEditStyle(), fsEdit);
    EXPECT_TRUE(dialog.Files().isEmpty());
    EXPECT_TRUE(dialog.Uses_NewStyleDialog());

    // One trailing separator is dropped, so /home/u// keeps its first one. Roots stay whole,
    // because C: or an empty string would name a different place.
    const std::pair<const char *, const char *> dirs[] = {
        {"C:\\Data\\", "C:\\Data"},
        {"C:\\", "C:\\"},
        {"C:\\Data", "C:\\Data"},
        {"/home/u/", "/home/u"},
        {"/", "/"},
        {"/home/u//", "/home/u/"},
        {"", ""},
        {"relative/", "relative"},
    };
    for (const auto &[given, stored] : dirs) {
        dialog.Set_InitialDir(QString::fromUtf8(given));
        EXPECT_EQ(dialog.InitialDir(), QString::fromUtf8(stored)) << given;
    }
}

TEST(FileDialogProperties, ClassicRunWhenItsEventsAreAssigned)
{
    // Empty handlers are enough: what counts is that the event is assigned, not what the handler
    // does. Each one is tried alone on a fresh dialog.
    const std::function<void(TMVOpenDialog &)> assign[] = {
        [](TMVOpenDialog &d) { d.OnShow = [](TSender) {}; },
        [](TMVOpenDialog &d) { d.OnClose = [](TSender) {}; },
        [](TMVOpenDialog &d) { d.OnIncludeItem = [](TSender, const QString &, bool &) {}; },
    };
    for (const auto &a : assign) {
        TMVSaveDialog dialog;
        a(dialog);
        EXPECT_FALSE(dialog.Uses_NewStyleDialog());
    }
    TMVOpenDialog dialog;
    // Even both of these together leave the new style in use, unlike any one of the three above.
    dialog.OnCanClose = [](TSender, bool &) {};
    dialog.OnTypeChange = [](TSender) {};
    EXPECT_TRUE(dialog.Uses_NewStyleDialog());
}

TEST_F(FileDialogs, WindowShowsTheProperties)
{
    QWidget owner;
    TMVOpenDialog dialog;
    Setup_AsProgram(dialog);
    dialog.Set_Title(QStringLiteral("Open File"));
    // The added slash also checks that a folder given with a trailing separator still opens.
    dialog.Set_InitialDir(Root + u'/');
    dialog.Set_FilterIndex(2);
    dialog.Set_FileName(QStringLiteral("hall.grf"));
    dialog.Set_OptionsEx({ofExNoPlacesBar});

    // Capturing by reference works because the runner is called within Execute below, while owner
    // and dialog still exist.
    Set_FileDialogRunner([&](TMVFileDialogWindow &aWindow) {
        ++Runs;
        EXPECT_EQ(aWindow.parentWidget(), &owner);
        EXPECT_EQ(aWindow.windowTitle(), QStringLiteral("Open File"));
        EXPECT_EQ(aWindow.acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(aWindow.fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(QDir(aWindow.directory()).canonicalPath(), Root);
        EXPECT_EQ(aWindow.nameFilters(), QStringList({QStringLiteral("Graph files (*.grf)"),
                                                      QStringLiteral("All files (*)")}));
        EXPECT_EQ(aWindow.selectedNameFilter(), QStringLiteral("All files (*)"));
        EXPECT_EQ(aWindow.defaultSuffix(), QStringLiteral("grf"));
        EXPECT_FALSE(aWindow.testOption(QFileDialog::DontConfirmOverwrite));
        // Looks up the places bar by the object name it has inside Qt's own dialog. isHidden is
        // tested because the window is never shown here, and isVisible would be false for every
        // child.
        auto *sidebar = aWindow.findChild<QWidget *>(QStringLiteral("sidebar"));
        EXPECT_TRUE(sidebar && sidebar->isHidden());
        // While the window is up the dialog reads its name and pair from it.
        aWindow.selectNameFilter(aWindow.nameFilters().at(0));
        EXPECT_EQ(dialog.FilterIndex(), 1);
        // The bare name set above comes back as a full path, completed with the window's folder.
        EXPECT_EQ(dialog.FileName(), Path(QStringLiteral("hall.grf")));
        return int(QDialog::Rejected);
    });
    // Cancelling leaves the name and the pair as they were set.
    EXPECT_FALSE(dialog.Execute(&owner));
    // Execute also returns false when no window was run, so only this count shows that the checks
    // above took place.
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(dialog.FileName(), QStringLiteral("hall.grf"));
    EXPECT_EQ(dialog.FilterIndex(), 2);
    EXPECT_TRUE(dialog.Files().isEmpty());
}

TEST_F(FileDialogs, SystemTitleAndCurrentFolderWhenNoneIsSet)
{
    // With no initial folder set, the window must start here; TearDown moves back.
    QDir::setCurrent(Root);
    TMVSaveDialog dialog;
    Set_FileDialogRunner([&](TMVFileDialogWindow &aWindow) {
        ++Runs;
        EXPECT_EQ(aWindow.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(aWindow.fileMode(), QFileDialog::AnyFile);
        // The default title depends on system and language, so only its presence is checked.
        EXPECT_FALSE(aWindow.windowTitle().isEmpty());
        EXPECT_EQ(QDir(aWindow.directory()).canonicalPath(), Root);
        EXPECT_TRUE(aWindow.nameFilters().isEmpty() ||
                    aWindow.nameFilters() == QStringList(QFileDialog::tr("All Files (*)")));
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(Runs, 1);
}

TEST_F(FileDialogs, ExecuteWithoutOwnerTakesTheMainForm)
{
    QWidget mainForm;
    Set_MainForm(&mainForm);
    TMVOpenDialog dialog;
    // Stays null unless the runner is called, so a run that never happens fails the last
    // comparison.
    QWidget *parent = nullptr;
    Set_FileDialogRunner([&](TMVFileDialogWindow &aWindow) {
        parent = aWindow.parentWidget();
        return int(QDialog::Rejected);
    });
    dialog.Execute();
    // The form is a local variable, so the pointer to it is cleared before the test ends.
    Set_MainForm(nullptr);
    EXPECT_EQ(parent, &mainForm);
}

TEST_F(FileDialogs, OpenTakesAnExistingFileAndItsPair)
{
    TMVOpenDialog dialog;
    Setup_AsProgram(dialog);
    dialog.Set_InitialDir(Root);
    // The dialog starts at pair 1; choosing 2 shows that FilterIndex is read back from the window.
    Answer_With(Path(QStringLiteral("hall.grf")), 2);
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.FileName(), Path(QStringLiteral("hall.grf")));
    EXPECT_EQ(dialog.Files(), QStringList(Path(QStringLiteral("hall.grf"))));
    EXPECT_EQ(dialog.FilterIndex(), 2);
    // The file ends in grf, the same as the default extension, so the flag stays off.
    EXPECT_FALSE(dialog.Options().contains(ofExtensionDifferent));
    // A confirmed run moves the current folder to the file's.
    EXPECT_EQ(QDir::currentPath(), Root);
}

TEST_F(FileDialogs, OpenRefusesAMissingFile)
{
    TMVOpenDialog dialog;
    Setup_AsProgram(dialog);
    dialog.Set_FileName(QStringLiteral("before.grf"));
    // The refusal happens inside accept(): the box is pressed away, the window stays unaccepted,
    // and Execute returns false with the earlier name restored.
    Answer_MessageBox(QMessageBox::Ok);
    Answer_With(Path(QStringLiteral("missing.grf")));
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(BoxTexts.size(), 1);
    EXPECT_EQ(dialog.FileName(), QStringLiteral("before.grf"));
}

TEST_F(FileDialogs, OpenWithoutFileMustExistTakesANewNameInPlace)
{
    TMVOpenDialog dialog;
    // Replaces the whole default set, so no option demands an existing file, and the current
    // folder stays put after a confirmed run.
    dialog.Set_Options({ofNoChangeDir});
    Answer_With(Path(QStringLiteral("new.txt")));
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.FileName(), Path(QStringLiteral("new.txt")));
    EXPECT_EQ(QDir::currentPath(), SavedCurrent);
}

TEST_F(FileDialogs, SaveTakesANewNameDespiteFileMustExist)
{
    TMVSaveDialog dialog;
    Setup_AsProgram(dialog);
    dialog.Set_InitialDir(Root);
    // A name without a folder, so the result also shows that it is completed from InitialDir.
    Answer_With(QStringLiteral("fresh"));
    ASSERT_TRUE(dialog.Execute(nullptr));
    // The default extension is added to a name typed without one.
    EXPECT_EQ(dialog.FileName(), Path(QStringLiteral("fresh.grf")));
    EXPECT_TRUE(BoxTexts.isEmpty());

    // An extension typed by the user wins over the default one: the name stays fresh.txt, and the
    // difference is reported through a flag in Options.
    Answer_With(Path(QStringLiteral("fresh.txt")));
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.FileName(), Path(QStringLiteral("fresh.txt")));
    EXPECT_TRUE(dialog.Options().contains(ofExtensionDifferent));
}

TEST_F(FileDialogs, SaveAsksBeforeReplacingAFile)
{
    const std::pair<QMessageBox::StandardButton, bool> answers[] = {{QMessageBox::Yes, true},
                                                                    {QMessageBox::No, false}};
    for (const auto &[button, replaced] : answers) {
        // Even a caller that does not ask for the question gets it.
        for (const TOpenOptions options : {cProgramOptions, TOpenOptions{}}) {
            // Four runs share this list, and each must add exactly one text.
            BoxTexts.clear();
            // A new dialog for each run starts with an empty name, which is what a refused run
            // must leave behind.
            TMVSaveDialog dialog;
            dialog.Set_Options(options);
            // An answer serves one box only, so it is armed again in each pass.
            Answer_MessageBox(button);
            Answer_With(Path(QStringLiteral("hall.grf")));
            EXPECT_EQ(dialog.Execute(nullptr), replaced);
            // Stops the test on an empty list, because first() below needs at least one text.
            ASSERT_EQ(BoxTexts.size(), 1);
            EXPECT_TRUE(BoxTexts.first().contains(QStringLiteral("hall.grf")));
            EXPECT_EQ(dialog.FileName(), replaced ? Path(QStringLiteral("hall.grf")) : QString());
        }
    }
}

TEST_F(FileDialogs, SaveRefusesAMissingFolder)
{
    TMVSaveDialog dialog;
    Setup_AsProgram(dialog);
    Answer_MessageBox(QMessageBox::Ok);
    // The folder nowhere is never created, so the path check in the program's options must refuse
    // the name.
    Answer_With(Path(QStringLiteral("nowhere/new.grf")));
    EXPECT_FALSE(dialog.Execute(nullptr));
    ASSERT_EQ(BoxTexts.size(), 1);
    EXPECT_TRUE(BoxTexts.first().contains(QStringLiteral("Path does not exist")));

    // Without the option the name is the caller's to judge.
    dialog.Set_Options({});
    // No box answer is armed this time, since the name must pass without a message.
    Answer_With(Path(QStringLiteral("nowhere/new.grf")));
    EXPECT_TRUE(dialog.Execute(nullptr));
}

TEST_F(FileDialogs, CloseQueryDecides)
{
    for (const bool allow : {false, true}) {
        TMVSaveDialog dialog;
        dialog.Set_FileName(QStringLiteral("old.grf"));
        QString askedFor;
        // While the question is asked, FileName already gives the new name, so a handler can judge
        // it. If the handler refuses, the old name comes back.
        dialog.OnCanClose = [&](TSender aSender, bool &CanClose) {
            EXPECT_EQ(aSender, &dialog);
            askedFor = dialog.FileName();
            CanClose = allow;
        };
        // No such file exists, so the overwrite question does not interfere and the handler alone
        // decides.
        Answer_With(Path(QStringLiteral("new.grf")));
        EXPECT_EQ(dialog.Execute(nullptr), allow);
        EXPECT_EQ(askedFor, Path(QStringLiteral("new.grf")));
        EXPECT_EQ(dialog.FileName(), allow ? Path(QStringLiteral("new.grf")) : "old.grf");
    }
}

TEST_F(FileDialogs, ClassicRunRaisesShowAndClose)
{
    TMVOpenDialog dialog;
    QStringList events;
    dialog.OnShow = [&](TSender) { events.append(QStringLiteral("show")); };
    dialog.OnClose = [&](TSender) { events.append(QStringLiteral("close")); };
    // Answer_With never shows the window, so this runner does: showing it raises the first event
    // and rejecting it the second.
    Set_FileDialogRunner([](TMVFileDialogWindow &aWindow) {
        aWindow.show();
        aWindow.reject();
        return aWindow.result();
    });
    EXPECT_FALSE(dialog.Execute(nullptr));
    // Comparing the whole list also proves that each event came once and in this order.
    EXPECT_EQ(events, QStringList({QStringLiteral("show"), QStringLiteral("close")}));
}

TEST_F(FileDialogs, IncludeItemChoosesTheListedFiles)
{
    // With hall.grf from SetUp the folder holds three files; leaving one out must give exactly two
    // rows.
    Make_File(QStringLiteral("stage.grf"));
    Make_File(QStringLiteral("notes.txt"));
    TMVOpenDialog dialog;
    dialog.Set_InitialDir(Root);
    QStringList asked;
    // The handler receives full paths, and only stage.grf is turned down.
    dialog.OnIncludeItem = [&](TSender, const QString &aPath, bool &Include) {
        asked.append(aPath);
        Include = !aPath.endsWith(QStringLiteral("stage.grf"));
    };
    QStringList listed;
    Set_FileDialogRunner([&](TMVFileDialogWindow &aWindow) {
        // Qt's dialog lists files from this model; the proxy placed over it is where excluded
        // files drop out.
        auto *model = aWindow.findChild<QFileSystemModel *>();
        // EXPECT is used because ASSERT needs a function returning void and this runner returns
        // int; the check below leaves early instead.
        EXPECT_NE(model, nullptr);
        EXPECT_NE(aWindow.proxyModel(), nullptr);
        if (!model || !aWindow.proxyModel())
            return int(QDialog::Rejected);
        // The folder is read in the background, and other folders may be
        // reported loaded before it: wait for its own rows.
        QAbstractProxyModel *proxy = aWindow.proxyModel();
        QElapsedTimer waited;
        waited.start();
        // Both conditions are needed: two rows may be present before stage.grf has been examined,
        // and stage.grf may be examined before the other rows have arrived. The folder's index is
        // looked up each time because it can change while rows load.
        const auto loaded = [&] {
            return proxy->rowCount(proxy->mapFromSource(model->index(Root))) >= 2
                   && asked.contains(Path(QStringLiteral("stage.grf")));
        };
        // Handling events lets the background reader deliver its rows. After 20 seconds the loop
        // gives up, so a folder that never loads fails the comparison below instead of hanging the
        // run.
        while (waited.elapsed() < 20000 && !loaded())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Fetched again after the loop, since an index is not meant to be kept across changes to
        // the model.
        const QModelIndex root = proxy->mapFromSource(model->index(Root));
        for (int row = 0; row < proxy->rowCount(root); ++row)
            listed.append(proxy->index(row, 0, root).data().toString());
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(dialog.Execute(nullptr));
    // The order of the rows is not under test, so they are sorted before comparing.
    listed.sort();
    EXPECT_EQ(listed, QStringList({QStringLiteral("hall.grf"), QStringLiteral("notes.txt")}));
    // Shows that stage.grf is absent because the handler refused it, not because it was never
    // read.
    EXPECT_TRUE(asked.contains(Path(QStringLiteral("stage.grf"))));
}

} // namespace
