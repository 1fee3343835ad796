// A small main form on the base, with one field as its content, driven
// offscreen. Every dialog and message box is answered through the hooks: the
// file dialogs by a runner, the message boxes by the display hook, the file
// questions by the sandbox's recording hooks.

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/KI_Main_Filer_ReadOnly_Form.h"
#include "MVLib/KI_Main_Form_Base.h"
#include "MVLib/KI_RecentMenu2.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Procs_Help.h"
#include "platform/P_MessageBox.h"

#include "MVLib/SettingsSandbox.h"
#include "support/BindMount.h"
#include "support/HeldSave.h"
#include "support/LinkedProject.h"
#include "support/LoopDisk.h"
#include "support/ModalAnswer.h"
#include "support/ModeBitsOnly.h"
#include "support/OtherUser.h"
#include "support/SmallDisk.h"
#include "support/SpoiltBlocks.h"
#include "support/StreamBytes.h"
#include "support/WatchedFifo.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QRandomGenerator>
#include <QKeyEvent>

#include <algorithm>
#include <csignal>
#include <deque>
#include <optional>
#include <thread>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/xattr.h>

namespace {

const QString OwnIdent = QStringLiteral("Velmar Tidesoft 000 2.000");

// What the test's library settings reader last read.
QString LibraryStub;

class TTestMainForm : public TForm_MainBase
{
public:
    TTestMainForm()
    {
        Edit_Value = new QLineEdit(this);
        Edit_Value->setObjectName(QStringLiteral("Edit_Value"));
        connect(Edit_Value, &QLineEdit::textEdited, this, [] { Notify_MainFormModified(); });
        resize(320, 120);
    }

    void ProjectStreamWriter(TKStreamer &S) override
    {
        Log << QStringLiteral("Write");
        S.WriteBegin(1);
        S.WriteString(Edit_Value->text());
        if (FailWrite) {
            // Far more than one buffer, so that a truncating writer would
            // already have destroyed the old file.
            S.WriteDummyBytes(200000);
            throw EMVException(QStringLiteral("The disk is full"));
        }
        S.WriteEnd();
    }
    void ProjectStreamReader(TKStreamer &S, const TFileVersionRec &aVersion) override
    {
        Log << QStringLiteral("Read");
        S.ReadBegin(1);
        QString Text;
        S.ReadString(Text, 0, 0, 0);
        S.ReadEnd();
        Edit_Value->setText(Text);
        LastVersion = aVersion;
    }
    void WriteIniFile(TIniFile &aIni) override
    {
        Log << QStringLiteral("WriteIniFile");
        aIni.WriteString(QStringLiteral("Test"), QStringLiteral("Value"), Edit_Value->text());
    }
    void ReadIniFile(TIniFile &aIni) override
    {
        // What the filer read before: its folder, the graph defaults, the recent files.
        const TKFileRecentMenu2 *Recent = MainFiler().FileRecentMenu();
        Log << QStringLiteral("ReadIniFile:%1|%2|%3")
                   .arg(aIni.ReadString(QStringLiteral("Program"), QStringLiteral("InitialDir"), {}),
                        LibraryStub)
                   .arg(Recent ? Recent->Filenames1().size() : -1);
    }
    void AfterReadIniFile() override { Log << QStringLiteral("AfterReadIniFile"); }
    void BeforeFirstProject() override { Log << QStringLiteral("BeforeFirstProject"); }
    void BeforeLoadProject() override { Log << QStringLiteral("BeforeLoadProject"); }
    void AfterLoadProject() override
    {
        Log << QStringLiteral("AfterLoadProject");
        // As the program's form does: its own not-modified notice, posted.
        Notify_MainFormUnmodified();
    }
    void NewProject() override
    {
        Log << QStringLiteral("NewProject");
        Edit_Value->clear();
        TForm_MainBase::NewProject();
    }
    QString Get_PrgVersionStr() override { return OwnIdent; }
    QString Get_OldFileVersionStr() override { return OwnIdent; }
    QString Get_DefaultExt() override { return QStringLiteral("oryn"); }
    QString Get_FileFilter(int32_t) override { return QStringLiteral("Project (*.oryn)|*.oryn"); }
    QString Get_DefaultProjectFile() override { return DefaultProject; }

    QLineEdit *Edit_Value;
    QStringList Log;
    bool FailWrite = false;
    QString DefaultProject;
    TFileVersionRec LastVersion;
    QList<int32_t> Messages;

protected:
    bool MessageHandler(const TMVMessageEvent &aMsg) override
    {
        Messages << aMsg.Msg();
        return TForm_MainBase::MessageHandler(aMsg);
    }
};

// A project holding aValue in each form the program opens, as bytes.
struct TProjectForm
{
    const char *name;
    QByteArray bytes;
    // How many of them the open reads; all where negative.
    qsizetype opened = -1;

    QByteArray Opened() const { return opened < 0 ? bytes : bytes.left(opened); }
    QByteArray Behind() const { return opened < 0 ? QByteArray() : bytes.mid(opened); }
};

// One section written by the program aIdent, holding aValue.
QByteArray Section(const QString &aIdent, const QString &aValue)
{
    return streambytes::Written([&](TKStreamer &S) {
        WriteProjectFile(S, aIdent, [&](TKStreamer &W) {
            W.WriteBegin(1);
            W.WriteString(aValue);
            W.WriteEnd();
        });
    });
}

std::vector<TProjectForm> Project_Forms(const QString &aValue)
{
    using streambytes::TBytes;
    const QString other = QStringLiteral("Lindqvist Planner 000 1.000");
    // The older layout: the old signature, then blocks whose header is the
    // version itself, with no end position.
    TBytes older;
    older.Str(OwnIdent).I32(2).Str("1.4.2 b9").I32(1).Str(aValue).I32(1).I32(2);
    // The older signature before blocks that say where they end.
    TBytes olderHead;
    olderHead.Str(OwnIdent).Block(
        2, [&] { olderHead.Str("1.9.0 b31").Block(1, [&] { olderHead.Str(aValue); }); });
    // A newer version's: its content block is of a version this one does
    // not know, with a field after the value that the reader skips.
    TBytes newer;
    newer.Str("Morvik File 000 1.000").Block(1, [&] {
        newer.Str("2.4.0 b80").Str("Velmar Tidesoft 000 2.004").Block(2, [&] {
            newer.Str(aValue).I32(77);
        });
    });
    const QByteArray ours = Section(OwnIdent, aValue);
    return {{"the program's own save", ours},
            {"the older layout", older.B},
            {"the older signature", olderHead.B},
            {"a second section after ours", ours + Section(other, "theirs"), ours.size()},
            {"a second section before ours", Section(other, "theirs") + Section(OwnIdent, aValue)},
            {"a newer version's", newer.B}};
}

void Pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QByteArray FileBytes(const QString &aName)
{
    QFile F(aName);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

class MainFilerTest : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        FOldVersion = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0.57"));
        FOldTitle = Prg_Title;
        Prg_Title = QStringLiteral("Oryx Layout Advisor");
        Mount_As(FRoot, "ext4");
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes.push_back(aRequest);
            if (!BoxAnswers.empty()) {
                const auto answer = BoxAnswers.front();
                BoxAnswers.pop_front();
                return answer;
            }
            return aRequest.Buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
        });
        Set_FileDialogRunner([this](TMVFileDialogWindow &aWindow) {
            const QStringList Proposed = aWindow.selectedFiles();
            DialogProposals << (Proposed.isEmpty() ? QString() : Proposed.front());
            DialogTitles << aWindow.windowTitle();
            if (DialogAnswers.empty() || !DialogAnswers.front()) {
                if (!DialogAnswers.empty())
                    DialogAnswers.pop_front();
                return int(QDialog::Rejected);
            }
            aWindow.selectFile(*DialogAnswers.front());
            DialogAnswers.pop_front();
            return int(QDialog::Accepted);
        });
        FOldReadOnlyRunner = Set_ReadOnlyDialogRunner([this](const QString &aFilename) {
            ReadOnlyDialogs << aFilename;
            return ReadOnlyAnswer;
        });
        FAnswer = mrNo;
    }

    void TearDown() override
    {
        Form.reset();
        Pump();
        Prg_ProtectProjectFiles = false;
        Set_ReadOnlyDialogRunner(FOldReadOnlyRunner);
        Set_FileDialogRunner({});
        Set_MessageBoxDisplay({});
        Prg_Title = FOldTitle;
        QCoreApplication::setApplicationVersion(FOldVersion);
        for (const QString &Name : QDir(FRoot).entryList(QDir::Files))
            QFile::setPermissions(FRoot + u'/' + Name, QFile::ReadOwner | QFile::WriteOwner);
        SettingsSandbox::TearDown();
    }

    // The form, shown so that it starts up, with the command line given.
    TTestMainForm &Start(const QStringList &aCommandLine = {})
    {
        Form.reset();
        Form = std::make_unique<TTestMainForm>();
        Form->MainFiler().Set_CommandLine(aCommandLine);
        Form->show();
        Pump();
        return *Form;
    }

    QString Path(const QString &aName) const { return FRoot + u'/' + aName; }

    // A project file holding aValue, written as the program writes it.
    QString Project(const QString &aName, const QString &aValue,
                    const QString &aIdent = OwnIdent)
    {
        auto S = TKStreamer::Create_SaveFile(Path(aName));
        WriteProjectFile(*S, aIdent, [&](TKStreamer &W) {
            W.WriteBegin(1);
            W.WriteString(aValue);
            W.WriteEnd();
        });
        S->Close();
        return Path(aName);
    }

    // The project aName, holding aOld, with a second name beside it, whose
    // save of aNew into the file itself was killed after its first chunk;
    // the file's bytes from before the save in aOldBytes.
    QString Killed_Project(const QString &aName, const QString &aOld, const QString &aNew,
                           QByteArray &aOldBytes)
    {
        const QString file = Project(aName, aOld);
        aOldBytes = FileBytes(file);
        const QString second = QFileInfo(file).path() + "/Copy of " + QFileInfo(file).fileName();
        EXPECT_EQ(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);
        const QByteArray fresh = FileBytes(Project("scratch.oryn", aNew));
        EXPECT_TRUE(QFile::remove(Path("scratch.oryn")));
        EXPECT_TRUE(Killed_WhileWriting(file, fresh));
        FAsked.clear();
        FWarnings.clear();
        FInfos.clear();
        FErrors.clear();
        return file;
    }

    // The project aName, of the bytes aOld, with a second name beside it,
    // whose save of a longer project into the file itself was killed after
    // its first chunk; the disk then shows the file emptied, or as zeros.
    QString Killed_Over(const QString &aName, const QByteArray &aOld, bool aZeros)
    {
        const QString file = Path(aName);
        {
            QFile into(file);
            EXPECT_TRUE(into.open(QIODevice::WriteOnly));
            EXPECT_EQ(into.write(aOld), aOld.size());
        }
        const QString second = Path("Copy of " + aName);
        EXPECT_EQ(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);
        const QByteArray fresh = FileBytes(Project("scratch.oryn", QString(200000, u'x')));
        EXPECT_TRUE(QFile::remove(Path("scratch.oryn")));
        EXPECT_TRUE(Killed_WhileWriting(file, fresh));
        const qint64 size = QFileInfo(file).size();
        QFile lost(file);
        EXPECT_TRUE(lost.open(QIODevice::WriteOnly | QIODevice::Truncate));
        if (aZeros)
            EXPECT_EQ(lost.write(QByteArray(size, '\0')), size);
        FAsked.clear();
        FYesFirst.clear();
        FWarnings.clear();
        FInfos.clear();
        FErrors.clear();
        return file;
    }

    // Another program writes a whole project holding aValue into aFile, the
    // same file, as cp does.
    void Written_ByAnotherProgram(const QString &aFile, const QString &aValue)
    {
        const QByteArray bytes = FileBytes(Project("scratch.oryn", aValue));
        ASSERT_TRUE(QFile::remove(Path("scratch.oryn")));
        QFile into(aFile);
        ASSERT_TRUE(into.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(into.write(bytes), bytes.size());
    }

    void Type(const QString &aText)
    {
        auto *Edit = Form->findChild<QLineEdit *>(QStringLiteral("Edit_Value"));
        Edit->selectAll();
        for (const QChar c : aText) {
            QKeyEvent Press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(Edit, &Press);
            QKeyEvent Release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(Edit, &Release);
        }
        Pump();
    }

    QString Value() const { return Form->Edit_Value->text(); }
    TMainFiler &Filer() const { return Form->MainFiler(); }

    QStringList BoxTexts() const
    {
        QStringList Texts;
        for (const TMessageBoxRequest &Box : Boxes)
            Texts << Box.Text;
        return Texts;
    }

    std::unique_ptr<TTestMainForm> Form;
    std::vector<TMessageBoxRequest> Boxes;
    std::deque<QMessageBox::StandardButton> BoxAnswers;
    std::deque<std::optional<QString>> DialogAnswers;
    QStringList DialogProposals, DialogTitles, ReadOnlyDialogs;
    TReadOnlyDialogAnswer ReadOnlyAnswer;

private:
    QString FOldVersion, FOldTitle;
    TReadOnlyDialogRunner FOldReadOnlyRunner;
};

} // namespace

TEST_F(MainFilerTest, StartsOnceWithSettingsThenANewProject)
{
    {
        TIniFile Ini(Get_ProgramIniFile()->FileName());
        Ini.WriteString("Program", "InitialDir", FRoot);
        Ini.WriteString("Program", "PrgVersion", "2.0.9");
        Ini.WriteString("Hint Forms", "Units", "1");
        Ini.WriteString("Recent files1", "C0", Path("Hall.oryn"));
        Ini.WriteString("Graphs", "CurveNameStub", "Stub7");
    }
    // A library's settings are read after the recent files, before the form's own.
    Set_LibrarySettingsReader([](TIniFile &aIni) {
        LibraryStub = aIni.ReadString(QStringLiteral("Graphs"), QStringLiteral("CurveNameStub"), {});
    });
    TKFileRecentMenu2 Recent;
    QMenu Menu;
    Recent.Set_FileMenu(&Menu);
    Form = std::make_unique<TTestMainForm>();
    Filer().Set_FileRecentMenu(&Recent);
    Filer().Set_CommandLine({});
    EXPECT_TRUE(Form->Log.isEmpty());
    Form->show();
    Pump();
    EXPECT_EQ(Form->Log, (QStringList{"ReadIniFile:" + FRoot + "|Stub7|1", "AfterReadIniFile",
                                      "BeforeFirstProject", "NewProject"}));
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - (new)");
    EXPECT_EQ(Filer().ProjectInitialDir(), FRoot);
    EXPECT_EQ(Recent.Filenames1(), QStringList{Path("Hall.oryn")});
    // Another program version: the hint forms start afresh.
    EXPECT_FALSE(Get_ProgramIniFile()->SectionExists("Hint Forms"));
    // The start-up message, then the one that follows the first project.
    EXPECT_EQ(Form->Messages.mid(0, 1), QList<int32_t>{MVM_Startup});
    EXPECT_TRUE(Form->Messages.contains(MVM_AfterStartup));

    Form->hide();
    Pump();
    Form->show();
    Pump();
    EXPECT_EQ(Form->Log.count("NewProject"), 1);
    EXPECT_EQ(Form->Messages.count(MVM_Startup), 1);
    Set_LibrarySettingsReader({});
}

TEST_F(MainFilerTest, SaveAsOpenAndNewRoundTrip)
{
    Start();
    Type("12.5 m");
    EXPECT_TRUE(Filer().NeedsSaving());

    DialogAnswers = {Path("Hall")};
    EXPECT_TRUE(Filer().SaveAs());
    EXPECT_EQ(Filer().ProjectFilename(), Path("Hall.oryn"));
    EXPECT_FALSE(Filer().NeedsSaving());
    Pump();
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall");
    EXPECT_GT(Filer().ProjectFile_TimeStamp(), 0);
    const QByteArray Bytes = FileBytes(Path("Hall.oryn"));
    EXPECT_TRUE(Bytes.startsWith(QByteArray::fromHex("15000000") + "Morvik File 000 1.000"));
    EXPECT_TRUE(Bytes.contains("12.5 m"));
    // No temporary file is left beside the project.
    EXPECT_EQ(QDir(FRoot).entryList(QDir::Files), QStringList{"Hall.oryn"});

    ASSERT_TRUE(Filer().Execute_New());
    Pump();
    EXPECT_EQ(Value(), "");
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - (new)");

    QAction Open;
    Filer().actOpen = &Open;
    DialogAnswers = {Path("Hall.oryn")};
    bool Handled = false;
    Filer().Action_Execute(&Open, Handled);
    EXPECT_TRUE(Handled);
    Pump();
    EXPECT_EQ(DialogTitles.back(), "Open File");
    EXPECT_EQ(Value(), "12.5 m");
    EXPECT_EQ(Form->LastVersion, (TFileVersionRec{2, 0, 0}));
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall");
    EXPECT_FALSE(Filer().NeedsSaving());
    EXPECT_FALSE(Filer().Loading());

    // Save goes straight to the file now.
    Type("20 m");
    const int Dialogs = DialogTitles.size();
    EXPECT_TRUE(Filer().Save());
    EXPECT_EQ(DialogTitles.size(), Dialogs);
    EXPECT_TRUE(FileBytes(Path("Hall.oryn")).contains("20 m"));
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join("|").toStdString();
}

const QString cOpenOldContents =
    "\r\nOpen the old contents? The file is changed only when you save.\r\n\r\n"
    "  YES: The old contents open in the window as the file's; saving them into the file "
    "removes the copy.\r\n"
    "  NO:  The file opens as it is, and the copy stays.";

// A save into the project file itself (it has two names) was killed and left
// a copy of the old contents; afterwards another program wrote a whole
// project into the file, or the kill left it torn. The next open asks once
// whether to open the old contents from that copy, named, whether the file
// opens or not: Return answers No where the file is whole, whose time the box
// gives, and Yes where it is torn. On No the copy opens as the old project,
// and a later save keeps it.
TEST_F(MainFilerTest, AnOpenAfterAKilledSaveTellsOnceOfTheKeptCopy)
{
    struct TCase
    {
        const char *file;
        QString newValue;
        QString ident;
        bool rewritten;
        const char *state;
    };
    // The first chunk of another program's longer contents makes a file that
    // no longer opens.
    const TCase cases[] = {{"Hall.oryn", "new value", OwnIdent, true, "The file was written on "},
                           {"Foyer.oryn", QString(200000, u'x'), "Lindqvist Planner 000 1.000",
                            false, "The file does not read as a whole file now.\r\n"}};
    Start();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = Project(c.file, "old value");
        ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                         QFile::encodeName(Path(QString("Copy of ") + c.file)).constData()),
                  0);
        const QByteArray fresh = FileBytes(Project("scratch.oryn", c.newValue, c.ident));
        ASSERT_TRUE(QFile::remove(Path("scratch.oryn")));
        ASSERT_TRUE(Killed_WhileWriting(file, fresh));
        if (c.rewritten)
            Written_ByAnotherProgram(file, "other value");
        FWarnings.clear();
        FErrors.clear();
        FAsked.clear();
        FYesFirst.clear();

        EXPECT_EQ(Filer().OpenProject(file), c.rewritten);
        EXPECT_EQ(FErrors.size(), c.rewritten ? 0 : 1);
        if (c.rewritten) {
            EXPECT_EQ(Value(), "other value");
        }
        EXPECT_EQ(FWarnings, QStringList{});
        ASSERT_EQ(FAsked.size(), 1);
        EXPECT_EQ(FYesFirst, QList<bool>{!c.rewritten});
        const QString copy = Get_KeptContentsFolder() + u'/' + c.file + ".old";
        EXPECT_TRUE(FAsked[0].startsWith("A save of\r\n" + file +
                                         "\r\ndid not end. A copy of its old contents from "))
            << FAsked[0].toStdString();
        EXPECT_TRUE(FAsked[0].contains("\r\nis kept in\r\n" + copy + "\r\n" + c.state))
            << FAsked[0].toStdString();
        EXPECT_EQ(FAsked[0].contains(", after the save of "), c.rewritten);
        EXPECT_TRUE(FAsked[0].endsWith(cOpenOldContents)) << FAsked[0].toStdString();

        // Once only.
        Filer().OpenProject(file);
        EXPECT_EQ(FAsked.size(), 1);
        EXPECT_TRUE(Filer().OpenProject(copy));
        EXPECT_EQ(Value(), "old value");
        EXPECT_EQ(FAsked.size(), 1);
        FAsked.clear();
    }
    EXPECT_TRUE(Filer().OpenProject(Path("Hall.oryn")));
    Type("saved value");
    EXPECT_TRUE(Filer().Save());
    EXPECT_TRUE(FileBytes(Path("Copy of Hall.oryn")).contains("saved value"));
    EXPECT_TRUE(QFileInfo::exists(Get_KeptContentsFolder() + "/Hall.oryn.old"));
    EXPECT_EQ(FAsked, QStringList{});
    EXPECT_EQ(FWarnings, QStringList{});
}

// A save into the project file itself (it has two names) was killed once its
// first chunk, which another program's header begins, was in: the file is
// refused by its signature on each road before it is read. Each road tells
// where the copy of its old contents is all the same.
TEST_F(MainFilerTest, EveryOpenRoadTellsOfTheKeptCopyOfAFileItRefuses)
{
    TKFileRecentMenu2 Recent;
    QMenu Menu;
    Recent.Set_FileMenu(&Menu);
    struct TCase
    {
        const char *file;
        std::function<void(const QString &)> open;
    };
    const TCase cases[] = {
        {"CommandLine.oryn", [&](const QString &aFile) { Start({aFile}); }},
        {"FileOpen.oryn",
         [&](const QString &aFile) {
             DialogAnswers = {aFile};
             Filer().OpenDialog(QString());
         }},
        {"Recent.oryn",
         [&](const QString &aFile) {
             QString opened;
             Recent.OnFileOpen1(&Recent, aFile, opened);
         }},
        {"Dropped.oryn", [&](const QString &aFile) { Form->OpenDirect(aFile); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.file);
        Start();
        Filer().Set_FileRecentMenu(&Recent);
        const QString file = Project(c.file, "old value");
        ASSERT_EQ(::link(QFile::encodeName(file).constData(),
                         QFile::encodeName(Path(QString("Copy of ") + c.file)).constData()),
                  0);
        const QByteArray fresh = FileBytes(
            Project("scratch.oryn", QString(200000, u'x'), "Lindqvist Planner 000 1.000"));
        ASSERT_TRUE(QFile::remove(Path("scratch.oryn")));
        ASSERT_TRUE(Killed_WhileWriting(file, fresh));
        FWarnings.clear();
        FErrors.clear();
        FAsked.clear();

        c.open(file);
        const QString copy = Get_KeptContentsFolder() + u'/' + c.file + ".old";
        EXPECT_EQ(FErrors.size(), 1);
        EXPECT_TRUE(FErrors.value(0).startsWith("Unable to open file \r\n" + file));
        EXPECT_EQ(FAsked.size(), 1);
        const QString told = FAsked.value(0);
        EXPECT_TRUE(told.startsWith("A save of\r\n" + file + "\r\ndid not end."))
            << told.toStdString();
        EXPECT_TRUE(told.contains("\r\nis kept in\r\n" + copy + "\r\n")) << told.toStdString();
        ASSERT_TRUE(QFile::remove(copy));
    }
}

// A drop asks what File > Open asks, in the same order: first whether to put
// the old contents of the dropped file back from the copy that a killed save
// left, then whether to save the open project.
TEST_F(MainFilerTest, ADropTellsOfTheKeptCopyBeforeItAsksToSaveTheProject)
{
    Start();
    Type("not saved");
    QByteArray old;
    const QString file = Killed_Project("Dropped.oryn", "old value", "new value", old);
    Written_ByAnotherProgram(file, "newer value");
    FAnswer = mrNo;
    EXPECT_TRUE(Form->OpenDirect(file));
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_TRUE(FAsked[0].startsWith("A save of\r\n" + file + "\r\ndid not end."))
        << FAsked[0].toStdString();
    EXPECT_EQ(FAsked[1], Get_SaveProjectPrompt(QString()));
    EXPECT_EQ(Value(), "newer value");
}

// The question's Yes opens the copy's old contents in the window as the
// project of that file, modified, and leaves the file's bytes as they are:
// closing asks to save it, and Save, asking nothing about the file having
// changed, writes them into the file (both of its names) and removes the
// copy, leaving nothing else behind. No opens the file as it is, keeps the
// copy, and is not asked again.
TEST_F(MainFilerTest, YesOpensTheOldContentsWhichOnlyTheSaveWritesIntoTheFile)
{
    Start();
    for (const bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QByteArray old;
        const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
        const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
        const QByteArray torn = FileBytes(file);
        ASSERT_TRUE(torn != old);
        FAnswerYes = yes;

        Filer().OpenProject(file);
        Pump();
        EXPECT_EQ(FAsked.size(), 1);
        EXPECT_EQ(FYesFirst, QList<bool>{true});
        FYesFirst.clear();
        EXPECT_TRUE(FileBytes(file) == torn);
        EXPECT_TRUE(FileBytes(copy) == old);
        if (yes) {
            EXPECT_EQ(Value(), "old value");
            EXPECT_EQ(Filer().ProjectFilename(), file);
            EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall");
            EXPECT_TRUE(Filer().NeedsSaving());
            FAnswer = mrCancel;
            EXPECT_FALSE(Filer().AskSaveChanges());
            EXPECT_EQ(FAsked.back(), Get_SaveProjectPrompt(file));
            FAsked.clear();

            EXPECT_TRUE(Filer().Save());
            EXPECT_EQ(FAsked, QStringList{});
            EXPECT_TRUE(FileBytes(file).contains("old value"));
            EXPECT_TRUE(FileBytes(Path("Copy of Hall.oryn")) == FileBytes(file));
            EXPECT_FALSE(Filer().NeedsSaving());
            EXPECT_EQ(QDir(Get_KeptContentsFolder()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{});
            EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
            EXPECT_TRUE(FWarnings.isEmpty()) << FWarnings.join('|').toStdString();
        } else {
            Filer().OpenProject(file);
            EXPECT_EQ(FAsked.size(), 1);
            EXPECT_TRUE(FileBytes(file) == torn);
            ASSERT_TRUE(QFile::remove(copy));
        }
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
        Filer().NewProject();
    }
}

// A save of the old contents that the system refuses (here past a file size
// limit, before the save could keep what the file holds now) is told as a
// save's refusal, and file and copy stay as they were, the project modified;
// the copy goes with the next save, which ends whole.
TEST_F(MainFilerTest, ASaveOfTheOldContentsThatIsRefusedKeepsTheirCopy)
{
    Start();
    QByteArray old;
    const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
    const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
    const QByteArray torn = FileBytes(file);
    FAnswerYes = true;
    Filer().OpenProject(file);
    Pump();
    {
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit kept{};
        getrlimit(RLIMIT_FSIZE, &kept);
        rlimit small = kept;
        small.rlim_cur = 16 << 10;
        setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_FALSE(Filer().Save());
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(FAsked.size(), 1);
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Unable to save file \r\n" + file + "\r\n"))
        << FErrors[0].toStdString();
    EXPECT_TRUE(FErrors[0].endsWith("it was left as it was")) << FErrors[0].toStdString();
    EXPECT_TRUE(FileBytes(file) == torn);
    EXPECT_TRUE(FileBytes(copy) == old);
    EXPECT_TRUE(Filer().NeedsSaving());

    EXPECT_TRUE(Filer().Save());
    EXPECT_TRUE(FileBytes(file).contains("old value"));
    EXPECT_FALSE(QFileInfo::exists(copy));
}

// A copy that does not read as a whole project file of this program (one cut
// short, as a kill while it was filled left it, or another program's) is not
// offered: the box says that it cannot be used, and file and copy stay.
TEST_F(MainFilerTest, ACopyThatIsNoWholeProjectFileIsNotOffered)
{
    struct TCase
    {
        const char *name;
        std::function<void(const QString &aCopy, const QByteArray &aOld)> spoil;
    };
    const TCase cases[] = {
        {"cut short",
         [](const QString &aCopy, const QByteArray &aOld) {
             ASSERT_TRUE(QFile::resize(aCopy, aOld.size() - 5));
         }},
        {"another program's",
         [&](const QString &aCopy, const QByteArray &) {
             const QByteArray foreign =
                 FileBytes(Project("foreign.oryn", "x", "Lindqvist Planner 000 1.000"));
             QFile into(aCopy);
             ASSERT_TRUE(into.open(QIODevice::WriteOnly));
             ASSERT_EQ(into.write(foreign), foreign.size());
         }},
    };
    Start();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray old;
        const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
        const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
        c.spoil(copy, old);
        const QByteArray spoilt = FileBytes(copy);
        const QByteArray torn = FileBytes(file);
        FAnswerYes = true;

        Filer().OpenProject(file);
        EXPECT_EQ(FAsked, QStringList{});
        ASSERT_EQ(FWarnings.size(), 1);
        EXPECT_TRUE(FWarnings[0].startsWith("A save of\r\n" + file + "\r\ndid not end."));
        EXPECT_TRUE(FWarnings[0].endsWith("\r\nis kept in\r\n" + copy +
                                          "\r\nIt does not hold a whole file and cannot be used "
                                          "to get them back; remove it."))
            << FWarnings[0].toStdString();
        EXPECT_TRUE(FileBytes(file) == torn);
        EXPECT_TRUE(FileBytes(copy) == spoilt);
        Filer().OpenProject(file);
        EXPECT_EQ(FWarnings.size(), 1);
        ASSERT_TRUE(QFile::remove(copy));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
    }
}

// Every form of project that the program opens is whole as the copy of the
// old contents of a save that was killed, and the disk left the file emptied
// or as zeros: it is offered, Yes first, and Yes opens its value in the
// window, which the next save writes into the file.
TEST_F(MainFilerTest, EveryFormTheProgramOpensIsOfferedBackOverALostFile)
{
    Start();
    for (const TProjectForm &form : Project_Forms("old value")) {
        for (const bool zeros : {false, true}) {
            SCOPED_TRACE(std::string(form.name) + (zeros ? ", zeros" : ", emptied"));
            const QString file = Killed_Over("Hall.oryn", form.bytes, zeros);
            const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
            ASSERT_TRUE(FileBytes(copy) == form.bytes);
            const QByteArray lost = FileBytes(file);
            FAnswerYes = true;

            EXPECT_TRUE(Filer().OpenProject(file));
            EXPECT_EQ(FWarnings, QStringList{});
            EXPECT_EQ(FErrors, QStringList{});
            ASSERT_EQ(FAsked.size(), 1);
            EXPECT_TRUE(FAsked[0].contains("The file does not read as a whole file now.\r\n"))
                << FAsked[0].toStdString();
            EXPECT_EQ(FYesFirst, QList<bool>{true});
            EXPECT_EQ(Value(), "old value");
            EXPECT_EQ(Filer().ProjectFilename(), file);
            EXPECT_TRUE(Filer().NeedsSaving());
            EXPECT_TRUE(FileBytes(file) == lost);

            EXPECT_TRUE(Filer().Save());
            EXPECT_TRUE(FileBytes(Path("Copy of Hall.oryn")).contains("old value"));
            EXPECT_FALSE(QFileInfo::exists(copy));
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
            Filer().NewProject();
        }
    }
}

// The check reads a copy as the open would and leaves the open project as it
// was: its value, unsaved, stays in the window when the user answers No.
TEST_F(MainFilerTest, JudgingACopyLeavesTheOpenProjectAsItWas)
{
    Start();
    Type("typed value");
    const QString file = Killed_Over("Hall.oryn", Project_Forms("old value")[1].bytes, true);
    FAnswerYes = false;
    FAnswer = mrCancel;
    EXPECT_FALSE(Form->OpenDirect(file));
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_EQ(FYesFirst, QList<bool>{true});
    EXPECT_EQ(Value(), "typed value");
    EXPECT_TRUE(Filer().NeedsSaving());
    EXPECT_EQ(Filer().ProjectFilename(), QString());
}

// A copy cut inside any of the blocks the open reads, or whose bytes from
// some point on in them are zeros, is not offered in any of the forms.
TEST_F(MainFilerTest, ACopyCutInsideABlockIsNotOfferedInAnyForm)
{
    Start();
    for (const TProjectForm &form : Project_Forms("old value")) {
        for (const TSpoiltBlock &c : Spoilt_Blocks()) {
            SCOPED_TRACE(std::string(form.name) + ", " + c.Name);
            const QString file = Killed_Over("Hall.oryn", form.bytes, true);
            const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
            ASSERT_TRUE(Put_File(copy, c.Spoil(form.Opened()) + form.Behind()));
            FAnswerYes = true;

            Filer().OpenProject(file);
            EXPECT_EQ(FAsked, QStringList{});
            ASSERT_EQ(FWarnings.size(), 1);
            EXPECT_TRUE(FWarnings[0].endsWith("It does not hold a whole file and cannot be used "
                                              "to get them back; remove it."))
                << FWarnings[0].toStdString();
            ASSERT_TRUE(QFile::remove(copy));
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
        }
    }
}

// A copy whose section the open reads whole is offered whatever lies behind
// it: old bytes a cut left there, or a later section cut short. The file with
// the same bytes behind a whole project does not read as whole to its end,
// so Return opens the copy's contents there too.
TEST_F(MainFilerTest, ACopyThatOpensWholeIsOfferedWhateverFollowsTheSectionItReads)
{
    struct TBehind
    {
        const char *name;
        // Spoils the section behind the one the open reads.
        bool ofNextSection;
        std::function<QByteArray(const TProjectForm &)> bytes;
    };
    const TBehind behinds[] = {
        {"an old tail", false,
         [](const TProjectForm &f) { return f.bytes + f.bytes.mid(7, 40); }},
        {"the next section's last byte gone", true,
         [](const TProjectForm &f) { return f.Opened() + f.Behind().chopped(1); }},
        {"zeros from the next section's trailer on", true,
         [](const TProjectForm &f) {
             return f.Opened() + f.Behind().chopped(4) + QByteArray(4, '\0');
         }},
    };
    Start();
    for (const TProjectForm &form : Project_Forms("old value")) {
        for (const TBehind &c : behinds) {
            if (c.ofNextSection && form.Behind().isEmpty())
                continue;
            SCOPED_TRACE(std::string(form.name) + ", " + c.name);
            const QByteArray kept = c.bytes(form);
            for (const bool fileHoldsAProject : {false, true}) {
                const QString file = Killed_Over("Hall.oryn", kept, true);
                if (fileHoldsAProject)
                    ASSERT_TRUE(Put_File(file, Section(OwnIdent, "other value") + kept.right(40)));
                const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
                ASSERT_TRUE(FileBytes(copy) == kept);
                FAnswerYes = true;

                EXPECT_TRUE(Filer().OpenProject(file));
                EXPECT_EQ(FWarnings, QStringList{});
                ASSERT_EQ(FAsked.size(), 1);
                EXPECT_EQ(FYesFirst, QList<bool>{true});
                EXPECT_EQ(Value(), "old value");
                Filer().NewProject();
                ASSERT_TRUE(QFile::remove(copy));
                ASSERT_TRUE(QFile::remove(file));
                ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
                FAsked.clear();
                FYesFirst.clear();
            }
        }
    }
}

// In the program the question is a box with Yes and No, and the line about a
// file that lost nothing an information box.
TEST_F(MainFilerTest, TheKeptCopyIsOfferedInAQuestionBox)
{
    Start();
    QByteArray old;
    const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
    Connect_FileMessageHooks();
    Boxes.clear();
    BoxAnswers = {QMessageBox::No};
    Filer().OpenProject(file);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes[0].Icon, QMessageBox::Question);
    EXPECT_EQ(Boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Boxes[0].Default, QMessageBox::Yes);
    EXPECT_TRUE(Boxes[0].Text.startsWith("A save of\r\n" + file)) << Boxes[0].Text.toStdString();

    // A whole file: Return answers No.
    ASSERT_TRUE(QFile::remove(Get_KeptContentsFolder() + "/Hall.oryn.old"));
    const QString whole = Killed_Project("Stage.oryn", "value", QString(200000, u'x'), old);
    Written_ByAnotherProgram(whole, "other value");
    Boxes.clear();
    BoxAnswers = {QMessageBox::No};
    Filer().OpenProject(whole);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes[0].Buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(Boxes[0].Default, QMessageBox::No);

    ASSERT_TRUE(QFile::remove(Get_KeptContentsFolder() + "/Stage.oryn.old"));
    const QString second = Killed_Project("Foyer.oryn", "value", QString(200000, u'x'), old);
    // The file as it was before the save.
    QFile same(second);
    ASSERT_TRUE(same.open(QIODevice::WriteOnly));
    ASSERT_EQ(same.write(old), old.size());
    same.close();
    Boxes.clear();
    Filer().OpenProject(second);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes[0].Icon, QMessageBox::Information);
    EXPECT_EQ(Boxes[0].Buttons, QMessageBox::Ok);
    Set_FileMessageHooks(Recording_Hooks());
}

// A kill that came before the save wrote into the file, or after it had
// written the whole file but before it removed the copy of the old contents,
// lost nothing: the open asks nothing, one line says so, the copy goes, and
// the file opens as it is.
TEST_F(MainFilerTest, AFileThatLostNothingSaysSoAndLosesTheCopy)
{
    struct TCase
    {
        const char *name;
        QString newValue;
        bool holdsOld;
        QString opened;
        QString told;
    };
    const TCase cases[] = {
        {"the file still holds its old contents", QString(200000, u'x'), true, "old value",
         " did not end, but the file still holds all of its old contents; their copy was "
         "removed."},
        {"the save had written the whole file", "new value", false, "new value",
         " did not end, but it had written the whole file; the copy of the old contents was "
         "removed."},
    };
    Start();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray old;
        const QString file = Killed_Project("Hall.oryn", "old value", c.newValue, old);
        if (c.holdsOld) {
            // The file itself, as it was before the save.
            QFile same(file);
            ASSERT_TRUE(same.open(QIODevice::WriteOnly));
            ASSERT_EQ(same.write(old), old.size());
        }
        const QByteArray bytes = FileBytes(file);
        FAnswerYes = true;

        EXPECT_TRUE(Filer().OpenProject(file));
        EXPECT_EQ(FAsked, QStringList{});
        EXPECT_EQ(FWarnings, QStringList{});
        EXPECT_EQ(FInfos, QStringList{"A save of " + file + c.told});
        EXPECT_EQ(QDir(Get_KeptContentsFolder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{});
        EXPECT_EQ(Value(), c.opened);
        EXPECT_FALSE(Filer().NeedsSaving());
        EXPECT_TRUE(FileBytes(Path("Copy of Hall.oryn")) == bytes);
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
    }
}

// Where the copy cannot be marked as told (its folder is read-only), it is
// told once all the same: at the first open, which says that it cannot be
// removed, not at the next, nor when the main window starts again. Where its
// old contents were opened and saved, the user is told where it lies.
TEST_F(MainFilerTest, ACopyInAReadOnlyFolderIsToldOnce)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    Start();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        QByteArray old;
        const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
        const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
        FAnswerYes = yes;
        {
            TReadOnlyFolder readOnly(Get_KeptContentsFolder());
            ASSERT_TRUE(readOnly.ReadOnly());
            Filer().OpenProject(file);
            ASSERT_EQ(FAsked.size(), 1);
            EXPECT_TRUE(FAsked[0].contains("\r\nis kept in\r\n" + copy + "\r\n"));
            EXPECT_TRUE(FAsked[0].contains(
                "\r\nIts folder is read-only: the copy cannot be removed and stays there.\r\n"))
                << FAsked[0].toStdString();
            if (yes) {
                EXPECT_TRUE(Filer().Save());
                EXPECT_TRUE(FileBytes(file).contains("old value"));
                EXPECT_EQ(FWarnings,
                          QStringList{"The old contents are saved in\r\n" + file +
                                      "\r\nbut their copy cannot be removed; it lies in\r\n" +
                                      copy});
            }
            Filer().OpenProject(file);
            Start({file});
            EXPECT_EQ(FAsked.size(), 1);
            EXPECT_TRUE(FileBytes(copy) == old);
        }
        ASSERT_TRUE(QFile::remove(copy));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
    }
}

// A copy opened by hand, through "All files (*)", is named as the copy it is
// in the title, and Save As starts in the folder of the file it was kept for,
// proposing that file's name: Enter puts the old contents there.
TEST_F(MainFilerTest, AKeptCopyOpenedByHandIsTitledAsACopyAndSavedAsItsFile)
{
    Start();
    ASSERT_TRUE(QDir(FRoot).mkdir("venues"));
    QByteArray old;
    const QString file =
        Killed_Project("venues/Hall.oryn", "old value", QString(200000, u'x'), old);
    const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
    EXPECT_EQ(FAsked.size(), 0);
    Filer().OpenProject(file);
    ASSERT_EQ(FAsked.size(), 1);

    EXPECT_TRUE(Filer().OpenProject(copy));
    Pump();
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall.oryn.old");
    DialogAnswers = {std::nullopt};
    EXPECT_FALSE(Filer().SaveAs());
    EXPECT_EQ(DialogProposals.back(), Path("venues/Hall.oryn"));

    DialogAnswers = {file};
    EXPECT_TRUE(Filer().SaveAs());
    Pump();
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall");
    EXPECT_TRUE(FileBytes(Path("venues/Copy of Hall.oryn")).contains(QByteArray("old value")));
    EXPECT_TRUE(QFileInfo::exists(copy));
    ASSERT_TRUE(QFile::remove(copy));
}

// A project opened from the command line, as a file manager opens it: Save As
// starts in the project's folder, not in the folder the settings keep for the
// Open dialog, which stays as it was.
TEST_F(MainFilerTest, SaveAsAfterACommandLineOpenStartsInTheProjectsFolder)
{
    ASSERT_TRUE(QDir(FRoot).mkdir("home"));
    ASSERT_TRUE(QDir(FRoot).mkdir("venues"));
    {
        TIniFile Ini(Get_ProgramIniFile()->FileName());
        Ini.WriteString("Program", "InitialDir", Path("home"));
    }
    const QString file = Project("venues/Hall.oryn", "value");
    Start({file});
    EXPECT_EQ(Filer().ProjectFilename(), file);
    EXPECT_EQ(Filer().ProjectInitialDir(), Path("home"));
    DialogAnswers = {std::nullopt};
    EXPECT_FALSE(Filer().SaveAs());
    EXPECT_EQ(DialogProposals.back(), Path("venues/Hall.oryn"));
}

// A save into the project file itself fails: for want of room, which it
// finds before it changes a byte, or past a file size limit, after it changed
// some. Either way, once there is room, the next Save writes the file without
// asking whether another program changed it.
TEST_F(MainFilerTest, AfterAFailedSaveIntoTheFileItselfTheNextSaveAsksNothing)
{
    // Letters that the streamer's packing cannot shrink much.
    const auto letters = [](qsizetype aCount, quint32 aSeed) {
        QRandomGenerator random(aSeed);
        QString text(aCount, u' ');
        for (QChar &c : text)
            c = QChar(u'a' + random.bounded(26));
        return text;
    };
    // Cut short past 100 KB, once three chunks are in: the old contents'
    // first 100 KB are put back, the rest of what was written stays.
    const auto limitedSave = [this] {
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit kept{};
        getrlimit(RLIMIT_FSIZE, &kept);
        int chunks = 0;
        Set_InPlaceChunkHook([&] {
            if (++chunks != 3)
                return;
            rlimit small = kept;
            small.rlim_cur = 100 << 10;
            setrlimit(RLIMIT_FSIZE, &small);
        });
        const bool saved = Filer().Save();
        Set_InPlaceChunkHook({});
        setrlimit(RLIMIT_FSIZE, &kept);
        std::signal(SIGXFSZ, oldHandler);
        return saved;
    };
    struct TCase
    {
        const char *name;
        bool onFullDisk;
        const char *error;
    };
    const TCase cases[] = {
        {"a full disk", true, "No space left on device; the file was left as it was"},
        {"a size limit", false, "File too large. The file now holds only part of its old contents"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TLoopDisk> disk;
        if (c.onFullDisk) {
            disk = std::make_unique<TLoopDisk>("mkfs.ext4", QStringList{"-q", "-F", "-m", "0"}, 8);
            // Mounting needs root.
            if (!disk->Mounted())
                continue;
        }
        const QString folder = disk ? disk->Path() : FRoot;
        const QString hall = folder + "/Hall.oryn";
        const QString written = Project("Hall.oryn", letters(250000, 1));
        ASSERT_TRUE(written == hall || QFile::rename(written, hall));
        ASSERT_EQ(::link(QFile::encodeName(hall).constData(),
                         QFile::encodeName(folder + "/Copy of Hall.oryn").constData()),
                  0);
        Form.reset();
        Form = std::make_unique<TTestMainForm>();
        // Longer than a line edit takes by default.
        Form->Edit_Value->setMaxLength(1 << 24);
        Filer().Set_CommandLine({hall});
        Form->show();
        Pump();
        ASSERT_EQ(Value().size(), 250000);
        if (disk) {
            ASSERT_TRUE(disk->Fill(4096));
        }
        // A save in the same instant as the open would not move the time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const QString edited = letters(1 << 20, 2);
        Form->Edit_Value->setText(edited);
        FErrors.clear();

        EXPECT_FALSE(disk ? Filer().Save() : limitedSave());
        ASSERT_EQ(FErrors.size(), 1);
        EXPECT_TRUE(FErrors[0].startsWith("Unable to save file \r\n" + hall + "\r\n" + c.error))
            << FErrors[0].toStdString();
        if (disk) {
            ASSERT_TRUE(QFile::remove(disk->File(".filler")));
        }
        FAsked.clear();
        EXPECT_TRUE(Filer().Save());
        EXPECT_EQ(FAsked, QStringList{});
        EXPECT_TRUE(FileBytes(folder + "/Copy of Hall.oryn").contains(edited.toLatin1()));
        Form.reset();
        for (const QString &name : QDir(Get_KeptContentsFolder()).entryList(QDir::Files))
            QFile::remove(Get_KeptContentsFolder() + u'/' + name);
    }
}

// A name as long as the file system allows: a project saved under it once is
// saved under it again.
TEST_F(MainFilerTest, TheLongestNameIsSavedAgain)
{
    const QString Name = Path(QString(250, u'h') + ".oryn");
    Start();
    Type("first");
    DialogAnswers = {Name};
    ASSERT_TRUE(Filer().SaveAs());
    ASSERT_EQ(Filer().ProjectFilename(), Name);
    for (const char *Text : {"second", "third"}) {
        Type(Text);
        EXPECT_TRUE(Filer().Save()) << Text;
        EXPECT_TRUE(FileBytes(Name).contains(Text)) << Text;
        EXPECT_FALSE(Filer().NeedsSaving()) << Text;
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join("|").toStdString();
}

TEST_F(MainFilerTest, ModifiedMessagesAreIgnoredWhileLoading)
{
    Start();
    TMVMessageEvent Modified(MVM_Modified, MVM_ModifiedSet, 0);
    QCoreApplication::sendEvent(Form.get(), &Modified);
    EXPECT_TRUE(Filer().Modified());
    TMVMessageEvent Cleared(MVM_Modified, MVM_ModifiedCleared, 0);
    QCoreApplication::sendEvent(Form.get(), &Cleared);
    EXPECT_FALSE(Filer().Modified());
    Filer().BeforeLoadProject();
    QCoreApplication::sendEvent(Form.get(), &Modified);
    EXPECT_FALSE(Filer().Modified());
    Filer().AfterLoadProject();
    Pump();
    EXPECT_FALSE(Filer().NeedsSaving());
}

// A save that fails half-way leaves the old file, the modified state, the
// name, the time stamp and the guard as they were, and closing still asks.
TEST_F(MainFilerTest, FailedSaveLosesNothing)
{
    const QString Hall = Project("Hall.oryn", "old value");
    Start({Hall});
    ASSERT_EQ(Value(), "old value");
    const QByteArray Before = FileBytes(Hall);
    const TDateTime Stamp = Filer().ProjectFile_TimeStamp();
    Type("new value");
    Form->FailWrite = true;

    EXPECT_FALSE(Filer().Save());
    EXPECT_EQ(FileBytes(Hall), Before);
    EXPECT_TRUE(Filer().NeedsSaving());
    EXPECT_EQ(Filer().ProjectFile_TimeStamp(), Stamp);
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Unable to save file \r\n" + Hall)) << FErrors[0].toStdString();
    EXPECT_TRUE(FErrors[0].contains("The disk is full"));
    EXPECT_EQ(QDir(FRoot).entryList(QDir::Files), QStringList{"Hall.oryn"});

    // Save As to a new name that fails keeps the old name.
    DialogAnswers = {Path("Other.oryn")};
    EXPECT_FALSE(Filer().SaveAs());
    EXPECT_EQ(Filer().ProjectFilename(), Hall);
    EXPECT_FALSE(QFileInfo::exists(Path("Other.oryn")));
    Pump();
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall");

    // Writing without dialog passes the error on and keeps the flag.
    EXPECT_THROW(Form->Save_Direct(Path("Direct.oryn")), EMVException);
    EXPECT_TRUE(Filer().NeedsSaving());
    EXPECT_FALSE(QFileInfo::exists(Path("Direct.oryn")));

    // Closing asks; Cancel keeps the program open.
    FAnswer = mrCancel;
    EXPECT_FALSE(Form->close());
    EXPECT_TRUE(Form->isVisible());
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_EQ(FAsked[0], "Save project?  To file:\r\n\r\n  Hall.oryn");

    Form->FailWrite = false;
    Form->Save_Direct(Path("Direct.oryn"));
    EXPECT_FALSE(Filer().NeedsSaving());
    EXPECT_TRUE(FileBytes(Path("Direct.oryn")).contains("new value"));
}

// The disk is full: the error box says so in the system's words, the old
// file stays and so does the project's modified state.
TEST_F(MainFilerTest, ASaveOntoAFullDiskSaysWhy)
{
    if (!Running_AsRoot())
        GTEST_SKIP() << "mounting needs root";
    ASSERT_TRUE(QDir(FRoot).mkdir("disk"));
    TSmallDisk Disk(Path("disk"));
    if (!Disk.Mounted())
        GTEST_SKIP() << "no file system could be mounted";
    const QString Hall = Project("disk/Hall.oryn", "old value");
    const QByteArray Before = FileBytes(Hall);
    Start({Hall});
    ASSERT_TRUE(Disk.Fill());
    Type("new value");

    EXPECT_FALSE(Filer().Save());
    EXPECT_EQ(FErrors,
              QStringList{"Unable to save file \r\n" + Hall + "\r\nNo space left on device"});
    EXPECT_EQ(FileBytes(Hall), Before);
    EXPECT_TRUE(Filer().NeedsSaving());
}

// A Save As that cannot write its file leaves the project's name, caption and
// modified mark as they were, puts nothing on the recent files and reports no
// save; one that writes does both.
TEST_F(MainFilerTest, FailedSaveAsNamesNoRecentFileAndReportsNoSave)
{
    TKFileRecentMenu2 Recent;
    QMenu Menu;
    Recent.Set_FileMenu(&Menu);
    const QString Hall = Project("Hall.oryn", "hall");
    Start();
    Filer().Set_FileRecentMenu(&Recent);
    ASSERT_TRUE(Filer().OpenDirect(Hall));
    Pump();
    ASSERT_EQ(Recent.Filenames1(), QStringList{Hall});
    QStringList Saves;
    Form->Set_OnFileSaveEvent([&](TSender, const QString &aFilename, bool aIsSaveAs) {
        Saves << QStringLiteral("%1|%2").arg(aFilename).arg(aIsSaveAs);
    });
    QFile Plain(Path("Plain"));
    ASSERT_TRUE(Plain.open(QIODevice::WriteOnly));
    Plain.close();
    Type("changed");
    ASSERT_TRUE(Filer().NeedsSaving());

    const struct
    {
        const char *Name;
        QString Chosen;
    } Cases[] = {
        {"a missing folder", Path("Missing/Club")},
        // The process file system takes no new files, not even from root.
        {"a place nobody can write", QStringLiteral("/proc/Club")},
        {"below a plain file", Path("Plain/Club")},
    };
    for (const auto &C : Cases) {
        FErrors.clear();
        DialogAnswers = {C.Chosen};
        EXPECT_FALSE(Filer().SaveAs()) << C.Name;
        ASSERT_EQ(FErrors.size(), 1) << C.Name;
        EXPECT_TRUE(FErrors[0].startsWith("Unable to save file \r\n" + C.Chosen + ".oryn"))
            << FErrors[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(C.Chosen + ".oryn")) << C.Name;
        EXPECT_EQ(Filer().ProjectFilename(), Hall) << C.Name;
        EXPECT_TRUE(Filer().NeedsSaving()) << C.Name;
        EXPECT_EQ(Recent.Filenames1(), QStringList{Hall}) << C.Name;
        EXPECT_TRUE(Saves.isEmpty()) << C.Name;
        Pump();
        EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall") << C.Name;
    }

    DialogAnswers = {Path("Club")};
    EXPECT_TRUE(Filer().SaveAs());
    EXPECT_EQ(Filer().ProjectFilename(), Path("Club.oryn"));
    EXPECT_EQ(Recent.Filenames1(), (QStringList{Path("Club.oryn"), Hall}));
    EXPECT_EQ(Saves, QStringList{Path("Club.oryn") + "|1"});
    Pump();
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Club");
}

// Names with another extension are projects all the same.
TEST_F(MainFilerTest, SaveAsAppendsTheOwnExtension)
{
    Start();
    struct Case
    {
        const char *Typed, *Written, *Caption;
    } const Cases[] = {
        {"Hall 2.5m", "Hall 2.5m.oryn", "Hall 2.5m"},
        {"Hall.bak", "Hall.bak.oryn", "Hall.bak"},
        {"Hall.ORYN", "Hall.ORYN", "Hall"},
    };
    for (const Case &C : Cases) {
        Type(C.Typed);
        DialogAnswers = {Path(C.Typed)};
        EXPECT_TRUE(Filer().SaveAs()) << C.Typed;
        EXPECT_EQ(Filer().ProjectFilename(), Path(C.Written)) << C.Typed;
        EXPECT_TRUE(FileBytes(Path(C.Written)).contains(C.Typed)) << C.Typed;
        EXPECT_FALSE(Filer().NeedsSaving()) << C.Typed;
        Pump();
        EXPECT_EQ(Form->windowTitle(), QStringLiteral("Oryx Layout Advisor - ") + C.Caption);
    }
    // An existing file under the extended name is replaced only after a yes.
    Type("changed");
    BoxAnswers = {QMessageBox::No};
    DialogAnswers = {Path("Hall 2.5m")};
    EXPECT_FALSE(Filer().SaveAs());
    EXPECT_TRUE(BoxTexts().back().contains("already exists")) << BoxTexts().back().toStdString();
    EXPECT_FALSE(FileBytes(Path("Hall 2.5m.oryn")).contains("changed"));
    EXPECT_TRUE(Filer().NeedsSaving());
}

TEST_F(MainFilerTest, ReadOnlyFileIsSavedUnderTheNextName)
{
    struct Case
    {
        const char *File, *Proposed;
    } const Cases[] = {{"Hall.oryn", "Hall1"}, {"Hall7.oryn", "Hall8"}};
    Start();
    for (const Case &C : Cases) {
        const QString Name = Project(C.File, "value");
        ASSERT_TRUE(Set_ReadOnly(Name));
        ReadOnlyDialogs.clear();
        ASSERT_TRUE(Filer().OpenDirect(Name));
        Pump();
        EXPECT_EQ(ReadOnlyDialogs, QStringList{Name}) << C.File;
        EXPECT_TRUE(Filer().ProjectReadOnly_SetByExternal());
        Boxes.clear();
        DialogAnswers = {std::nullopt};
        EXPECT_FALSE(Filer().Save());
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, "The file associated to the current project-filename is marked "
                                 "\"Read Only\".\r\nPlease save this project into a file with a "
                                 "different filename.");
        EXPECT_EQ(Get_FileNameNoExt(DialogProposals.back()), QString::fromLatin1(C.Proposed));
        EXPECT_TRUE(Filer().ProjectReadOnly_SetByExternal());
        EXPECT_TRUE(IsFileReadOnly(Name));
    }
    // Cancel at the question writes nothing and opens no dialog.
    BoxAnswers = {QMessageBox::Cancel};
    const int Dialogs = DialogProposals.size();
    EXPECT_FALSE(Filer().SaveAs());
    EXPECT_EQ(DialogProposals.size(), Dialogs);
    // The file-protection dialog's ticked box drops the read-only state.
    ReadOnlyAnswer = {mrOk, false, true};
    Filer().ShowReadOnlyDialog();
    EXPECT_FALSE(Filer().ProjectReadOnly_SetByExternal());
}

TEST_F(MainFilerTest, GuardOfItsOwnIsSetAndReleased)
{
    Prg_ProtectProjectFiles = true;
    const QString Hall = Project("Hall.oryn", "guarded");
    Start({Hall});
    EXPECT_TRUE(Filer().ProjectReadOnly_SetBySelf());
    EXPECT_TRUE(IsFileReadOnly(Hall));
    Type("more");
    // Saving lifts the guard for the write and sets it again.
    EXPECT_TRUE(Filer().Save());
    EXPECT_TRUE(FileBytes(Hall).contains("more"));
    EXPECT_TRUE(IsFileReadOnly(Hall));
    Form->FailWrite = true;
    Type("lost?");
    EXPECT_FALSE(Filer().Save());
    EXPECT_TRUE(Filer().ProjectReadOnly_SetBySelf());
    EXPECT_TRUE(IsFileReadOnly(Hall));
    Form->FailWrite = false;
    FAnswer = mrNo;
    EXPECT_TRUE(Filer().Execute_New());
    EXPECT_FALSE(IsFileReadOnly(Hall));
    Prg_ProtectProjectFiles = false;
}

// Files that are not this program's are refused with the reason, wherever
// they come from, and the open project stays.
TEST_F(MainFilerTest, ForeignAndOtherVersionFilesAreRefusedWithTheReason)
{
    const QString Foreign = Project("Foreign.oryn", "x", "Lindqvist Planner 000 1.000");
    const QString Newer = Project("Newer.oryn", "x", "Velmar Tidesoft 000 2.001");
    Start();
    Type("mine");

    DialogAnswers = {Foreign};
    EXPECT_TRUE(Filer().OpenDialog(QString()));
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_EQ(FErrors[0], "Unable to open file \r\n" + Foreign + "\r\n" + EFileVersion().message());

    TKFileRecentMenu2 Recent;
    QMenu Menu;
    Recent.Set_FileMenu(&Menu);
    Filer().Set_FileRecentMenu(&Recent);
    QString NewName;
    EXPECT_TRUE(Recent.OnFileOpen1(&Recent, Newer, NewName));
    ASSERT_EQ(FErrors.size(), 2);
    EXPECT_TRUE(FErrors[1].contains("newer version of this application")) << FErrors[1].toStdString();
    EXPECT_EQ(Value(), "mine");
    EXPECT_TRUE(Filer().NeedsSaving());
    EXPECT_TRUE(FAsked.isEmpty());
}

TEST_F(MainFilerTest, FailedOpenKeepsTheOpenProject)
{
    const QString Hall = Project("Hall.oryn", "first");
    QByteArray Broken = FileBytes(Project("Broken.oryn", "second"));
    Broken.chop(6);
    QFile F(Path("Broken.oryn"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Broken);
    F.close();

    Start({Hall});
    Type("first, edited");
    FAnswer = mrNo; // do not save: the other file is wanted
    DialogAnswers = {Path("Broken.oryn")};
    EXPECT_TRUE(Filer().OpenDialog(QString()));
    Pump();
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Unable to open file \r\n" + Path("Broken.oryn")));
    EXPECT_TRUE(FErrors[0].contains("broken data-stream")) << FErrors[0].toStdString();
    EXPECT_EQ(Value(), "first, edited");
    EXPECT_EQ(Filer().ProjectFilename(), Hall);
    EXPECT_TRUE(Filer().NeedsSaving());
    EXPECT_FALSE(Filer().Loading());
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - Hall");
    EXPECT_EQ(FileBytes(Hall), FileBytes(Project("Check.oryn", "first")));

    // A file that vanished: the same.
    EXPECT_FALSE(Filer().OpenProject(Path("Missing.oryn")));
    Pump();
    EXPECT_EQ(Value(), "first, edited");
    EXPECT_TRUE(Filer().NeedsSaving());
}

TEST_F(MainFilerTest, CommandLine)
{
    struct Case
    {
        const char *Name;
        QStringList Extra;
        bool Named, Kept, Loaded, Error;
    } const Cases[] = {
        {"plain", {}, true, true, true, false},
        {"handed over", {"-DeleteAfterOpen"}, false, false, true, false},
        {"other case", {"-deleteafteropen"}, true, true, true, false},
        {"server", {"/EMBEDDING"}, false, true, false, false},
    };
    for (const Case &C : Cases) {
        const QString File = Project(QString::fromLatin1(C.Name) + ".oryn", "from the command line");
        FErrors.clear();
        Start(QStringList{File} + C.Extra);
        EXPECT_EQ(Value(), C.Loaded ? "from the command line" : "") << C.Name;
        EXPECT_EQ(Filer().ProjectFilename(), C.Named ? File : QString()) << C.Name;
        EXPECT_EQ(QFileInfo::exists(File), C.Kept) << C.Name;
        EXPECT_FALSE(Filer().NeedsSaving()) << C.Name;
        EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - " + (C.Named ? QString::fromLatin1(C.Name) : "(new)"))
            << C.Name;
        EXPECT_TRUE(FErrors.isEmpty()) << C.Name;
    }

    // A hand-over that cannot be read is reported and not deleted.
    QFile Bad(Path("bad.oryn"));
    ASSERT_TRUE(Bad.open(QIODevice::WriteOnly));
    Bad.write(FileBytes(Path("plain.oryn")).chopped(6));
    Bad.close();
    FErrors.clear();
    Start({Path("bad.oryn"), "-DeleteAfterOpen"});
    EXPECT_TRUE(QFileInfo::exists(Path("bad.oryn")));
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Unable to open file \r\n" + Path("bad.oryn")));

    // A foreign file is reported, and the form is told.
    const QString Foreign = Project("foreign.oryn", "x", "Lindqvist Planner 000 1.000");
    FErrors.clear();
    Start({Foreign, "-DeleteAfterOpen"});
    EXPECT_TRUE(QFileInfo::exists(Foreign));
    EXPECT_TRUE(Form->Messages.contains(MVM_ForeignFile));
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].endsWith(EFileVersion().message()));
    EXPECT_EQ(Value(), "");
}

// A FIFO waits for a writer when it is opened: named on the command line or
// chosen in the open dialog it is refused as a folder is, without opening it.
TEST_F(MainFilerTest, OnlyRegularFilesAreOpened)
{
    TWatchedFifo Fifo(Path("pipe.oryn"));
    ASSERT_TRUE(Fifo.Made());
    ASSERT_TRUE(QDir(FRoot).mkdir("folder.oryn"));
    for (const QString &Name : {Path("pipe.oryn"), Path("folder.oryn")}) {
        SCOPED_TRACE(Name.toStdString());
        FErrors.clear();
        Start({Name});
        ASSERT_EQ(FErrors.size(), 1);
        EXPECT_TRUE(FErrors[0].startsWith("Unable to open file \r\n" + Name));
        EXPECT_EQ(Filer().ProjectFilename(), QString());

        Type("kept");
        DialogAnswers = {Name};
        EXPECT_TRUE(Filer().OpenDialog(QString()));
        ASSERT_EQ(FErrors.size(), 2);
        EXPECT_TRUE(FErrors[1].startsWith("Unable to open file \r\n" + Name));
        EXPECT_EQ(Value(), "kept");
    }
    EXPECT_FALSE(Fifo.ReaderWasBlocked());
}

TEST_F(MainFilerTest, DefaultProjectIsATemplate)
{
    const QString Default = Project("Default.oryn", "template");
    ASSERT_TRUE(Set_ReadOnly(Default));
    Form = std::make_unique<TTestMainForm>();
    Form->DefaultProject = Default;
    Form->MainFiler().Set_CommandLine({});
    Form->show();
    Pump();
    EXPECT_EQ(Value(), "template");
    EXPECT_TRUE(Filer().ProjectFilename().isEmpty());
    EXPECT_FALSE(Filer().NeedsSaving());
    EXPECT_EQ(Form->windowTitle(), "Oryx Layout Advisor - (new)");
    EXPECT_TRUE(ReadOnlyDialogs.isEmpty());
}

// The changed-on-disk question comes once per change.
TEST_F(MainFilerTest, ChangedOnDiskIsAskedOncePerChange)
{
    const QString Hall = Project("Hall.oryn", "mine");
    Start({Hall});
    Type("mine, edited");
    const auto Touch = [&](int aSeconds, const QString &aValue) {
        Project("Hall.oryn", aValue);
        QFile F(Hall);
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        ASSERT_TRUE(F.setFileTime(QDateTime::currentDateTime().addSecs(aSeconds),
                                  QFileDevice::FileModificationTime));
    };
    Touch(10, "theirs");
    FAnswerOk = false;
    Filer().CheckReload();
    Filer().CheckReload();
    ASSERT_EQ(FAsked.size(), 1);
    EXPECT_TRUE(FAsked[0].contains("Reload project file")) << FAsked[0].toStdString();
    EXPECT_EQ(Value(), "mine, edited");

    // Save still warns before overwriting the change; Cancel writes nothing.
    EXPECT_FALSE(Filer().Save());
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_TRUE(FAsked[1].contains("Proceed to File-Dialog")) << FAsked[1].toStdString();
    EXPECT_TRUE(FileBytes(Hall).contains("theirs"));
    EXPECT_TRUE(Filer().NeedsSaving());

    // A second change is asked about again; OK reloads.
    Touch(20, "theirs again");
    FAnswerOk = true;
    Filer().CheckReload();
    EXPECT_EQ(FAsked.size(), 3);
    EXPECT_EQ(Value(), "theirs again");
    EXPECT_FALSE(Filer().NeedsSaving());
    Filer().CheckReload();
    EXPECT_EQ(FAsked.size(), 3);
}

// A reload that fails over a damaged file keeps the project and counts as
// the answer to that change: the next return to the program asks nothing, a
// save still warns before it overwrites the file, and only a newer change
// asks again.
TEST_F(MainFilerTest, AFailedReloadIsAskedOncePerChange)
{
    const QString Hall = Project("Hall.oryn", "mine");
    Start({Hall});
    Type("mine, edited");
    QByteArray Damaged = FileBytes(Hall);
    Damaged.truncate(Damaged.size() / 2);
    const auto Write = [&](const QByteArray &aBytes, int aSeconds) {
        QFile F(Hall);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        ASSERT_EQ(F.write(aBytes), aBytes.size());
        ASSERT_TRUE(F.setFileTime(QDateTime::currentDateTime().addSecs(aSeconds),
                                  QFileDevice::FileModificationTime));
    };
    Write(Damaged, 10);
    FAnswerOk = true;
    Filer().CheckReload();
    Pump();
    ASSERT_EQ(FAsked.size(), 1);
    EXPECT_TRUE(FAsked[0].contains("Reload project file")) << FAsked[0].toStdString();
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Unable to open file \r\n" + Hall)) << FErrors[0].toStdString();
    EXPECT_TRUE(FErrors[0].contains("broken data-stream")) << FErrors[0].toStdString();
    EXPECT_EQ(Value(), "mine, edited");
    EXPECT_EQ(Filer().ProjectFilename(), Hall);
    EXPECT_TRUE(Filer().NeedsSaving());

    for (int Return = 0; Return < 2; ++Return) {
        Filer().CheckReload();
        Pump();
    }
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_EQ(FErrors.size(), 1);

    FAnswerOk = false;
    EXPECT_FALSE(Filer().Save());
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_TRUE(FAsked[1].contains("Proceed to File-Dialog")) << FAsked[1].toStdString();
    EXPECT_EQ(FileBytes(Hall), Damaged);
    EXPECT_TRUE(Filer().NeedsSaving());

    Write(FileBytes(Project("Theirs.oryn", "theirs")), 20);
    FAnswerOk = true;
    Filer().CheckReload();
    Pump();
    EXPECT_EQ(FAsked.size(), 3);
    EXPECT_EQ(Value(), "theirs");
    EXPECT_FALSE(Filer().NeedsSaving());
}

TEST_F(MainFilerTest, LoadNoticesNewerFirst)
{
    // The content block claims to end before its text does: read partly, and
    // the rest of the outer block counts as newer.
    auto S = TKStreamer::Create_SaveFile(Path("Odd.oryn"));
    WriteProjectFile(*S, OwnIdent, [](TKStreamer &W) {
        W.WriteBegin(1);
        W.WriteString(QStringLiteral("odd"));
        W.WriteEnd();
    });
    S->Close();
    QByteArray Bytes = FileBytes(Path("Odd.oryn"));
    const int Inner = Bytes.indexOf(QByteArray::fromHex("65000000"), 40);
    ASSERT_GT(Inner, 0);
    const qint64 PayloadStart = Inner + 12;
    Bytes.replace(Inner + 4, 8, QByteArray(reinterpret_cast<const char *>(&PayloadStart), 8));
    QFile F(Path("Odd.oryn"));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(Bytes);
    F.close();

    Start({Path("Odd.oryn")});
    const QStringList Texts = BoxTexts();
    ASSERT_EQ(Texts.size(), 2) << Texts.join("|").toStdString();
    EXPECT_EQ(Texts[0], Get_NewerFileText());
    EXPECT_EQ(Boxes[0].Icon, QMessageBox::Information);
    EXPECT_EQ(Texts[1], Get_PartialReadText());
    EXPECT_EQ(Boxes[1].Icon, QMessageBox::Critical);
}

TEST_F(MainFilerTest, ClosingAsksOnlyWhenModifiedAndWritesTheSettings)
{
    const QString Hall = Project("Hall.oryn", "v");
    Start();
    ASSERT_TRUE(Filer().OpenDirect(Hall));
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(FAsked.isEmpty());
    EXPECT_TRUE(Filer().Closing());
    auto Ini = Get_ProgramIniFile();
    EXPECT_EQ(Ini->ReadString("Program", "InitialDir", {}), FRoot);
    EXPECT_EQ(Ini->ReadString("Program", "PrgVersion", {}), "2.1.0");
    EXPECT_EQ(Ini->ReadString("Test", "Value", {}), "v");
    EXPECT_EQ(Form->Log.back(), "WriteIniFile");
    // Written in this order: the filer's keys, then the form's section.
    const QByteArray Text = FileBytes(Ini->FileName());
    const QList<qsizetype> Order = {Text.indexOf("InitialDir="), Text.indexOf("ChildsMaximized="),
                                    Text.indexOf("PrgVersion="), Text.indexOf("[Test]")};
    EXPECT_TRUE(std::is_sorted(Order.begin(), Order.end()) && Order.front() >= 0) << Text.toStdString();
    // While closing every action is disabled and does nothing.
    QAction New;
    Filer().actNew = &New;
    bool Handled = false;
    Filer().Action_Update(&New, Handled);
    EXPECT_TRUE(Handled);
    EXPECT_FALSE(New.isEnabled());

    // Modified: Yes saves, then the form closes.
    Start({Hall});
    Type("w");
    FAnswer = mrYes;
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(FAsked.size(), 1);
    EXPECT_TRUE(FileBytes(Hall).contains("w"));
}

// The user's unit and recent files would be gone at the next start: a close
// that cannot write them says so, naming the file and the cause, once a run.
TEST_F(MainFilerTest, ASettingsFileThatCannotBeWrittenIsToldOncePerRun)
{
    const QString Folder = FRoot + "/config/VELMAR";
    const QString Settings = Folder + "/Oryx.ini";
    ASSERT_EQ(Get_ProgramIniFile()->FileName(), Settings);
    Get_ProgramIniFile()->WriteString("Program", "InitialDir", "/srv/halls");
    ASSERT_TRUE(QFile::setPermissions(Settings, QFile::ReadOwner | QFile::ReadUser));
    ASSERT_TRUE(QFile::setPermissions(Folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        const TModeBitsOnly ModeBits;
        ASSERT_TRUE(ModeBits.Holds());
        for (int Run = 0; Run < 2; ++Run) {
            Start();
            EXPECT_TRUE(Form->close());
        }
    }
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(Settings, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_EQ(FWarnings.size(), 1) << FWarnings.join("|").toStdString();
    EXPECT_TRUE(FWarnings[0].startsWith("The settings could not be saved to\r\n" + Settings +
                                        "\r\nPermission denied\r\n"))
        << FWarnings[0].toStdString();
    EXPECT_EQ(Get_ProgramIniFile()->ReadString("Program", "InitialDir", {}), "/srv/halls");
}

TEST_F(MainFilerTest, ActionsFollowTheFormsAnswers)
{
    Start();
    QAction New, Save, SaveAs, Print, Other;
    Filer().actNew = &New;
    Filer().actSave = &Save;
    Filer().actSaveAs = &SaveAs;
    Filer().actPrint = &Print;
    struct Case
    {
        QAction *Action;
        bool Handled, Enabled;
    } const Cases[] = {{&New, true, true},
                       {&Save, true, false},
                       {&SaveAs, true, true},
                       {&Print, true, false},
                       {&Other, false, true}};
    for (const Case &C : Cases) {
        bool Handled = false;
        Filer().Action_Update(C.Action, Handled);
        EXPECT_EQ(Handled, C.Handled);
        EXPECT_EQ(C.Action->isEnabled(), C.Enabled);
    }
    Type("x");
    bool Handled = false;
    Filer().Action_Update(&Save, Handled);
    EXPECT_TRUE(Save.isEnabled());
}

TEST(MainFormBase, HooksAnApplicationMustOverride)
{
    TForm_MainBase Form;
    struct Case
    {
        std::function<void()> Call;
        int32_t Code;
    } const Cases[] = {{[&] { Form.Get_PrgVersionStr(); }, 763},
                       {[&] { Form.Get_DefaultExt(); }, 773},
                       {[&] { Form.Get_FileFilter(3); }, 778}};
    for (const Case &C : Cases) {
        try {
            C.Call();
            ADD_FAILURE() << C.Code;
        } catch (const EMVSystem &E) {
            EXPECT_EQ(E.code(), C.Code);
            EXPECT_EQ(QString::fromUtf8(E.what()), QStringLiteral("System error at \"%1\"").arg(C.Code));
        }
    }
    EXPECT_EQ(Form.Get_JustFilename(), "(new)");
    EXPECT_EQ(Form.Get_ProjectFolder(), "");
}

TEST_F(MainFilerTest, RealFileProtectionDialogAndAboutBox)
{
    const QString Hall = Project("Hall.oryn", "v");
    ASSERT_TRUE(Set_ReadOnly(Hall));
    Set_ReadOnlyDialogRunner({});
    QString Shown;
    Answer_NextModal<TForm_ReadOnly_Form>([&](TForm_ReadOnly_Form *aForm) {
        Shown = aForm->Label_Filename->text();
        aForm->Check_Claim_Ownership->setChecked(true);
        aForm->DialogButtons->button(QDialogButtonBox::Ok)->click();
    });
    Start({Hall});
    EXPECT_EQ(Shown, Hall);
    // Ticked without protection of its own: the file no longer counts as read-only.
    EXPECT_FALSE(Filer().ProjectReadOnly_SetByExternal());

    QStringList Modules;
    const TAboutBoxRunner Kept = Set_AboutBoxRunner([&](const QString &aName) { Modules << aName; });
    QAction About;
    Filer().actAbout = &About;
    bool Handled = false;
    Filer().Action_Execute(&About, Handled);
    Set_AboutBoxRunner(Kept);
    EXPECT_TRUE(Handled);
    EXPECT_EQ(Modules, QStringList{"Oryx Layout Advisor"});
}

TEST_F(MainFilerTest, RecentListAndVanishedFiles)
{
    TKFileRecentMenu2 Recent;
    QMenu Menu;
    Recent.Set_FileMenu(&Menu);
    Start();
    Filer().Set_FileRecentMenu(&Recent);
    const QString Hall = Project("Hall.oryn", "hall");
    const QString Club = Project("Club.oryn", "club");
    ASSERT_TRUE(Filer().OpenDirect(Hall));
    ASSERT_TRUE(Filer().OpenDirect(Club));
    EXPECT_EQ(Recent.Filenames1(), (QStringList{Club, Hall}));

    // The menu's entry of a file that still exists opens it.
    QString NewName;
    EXPECT_TRUE(Recent.OnFileOpen1(&Recent, Hall, NewName));
    EXPECT_EQ(NewName, Hall);
    EXPECT_EQ(Value(), "hall");

    // A vanished file: the open dialog comes with its name; cancelled, no
    // new name goes back to the menu and the project stays.
    QFile::remove(Club);
    DialogAnswers = {std::nullopt};
    EXPECT_FALSE(Recent.OnFileOpen1(&Recent, Club, NewName));
    EXPECT_TRUE(NewName.isEmpty());
    EXPECT_EQ(QFileInfo(DialogProposals.back()).fileName(), "Club.oryn");
    EXPECT_EQ(Value(), "hall");

    // Saving into a folder that vanished says so and goes on to Save As.
    QDir(FRoot).mkdir("Sub");
    DialogAnswers = {Path("Sub/Moved")};
    Type("moved");
    ASSERT_TRUE(Filer().SaveAs());
    ASSERT_TRUE(QDir(Path("Sub")).removeRecursively());
    Type("moved again");
    DialogAnswers = {Path("Moved")};
    Boxes.clear();
    EXPECT_TRUE(Filer().Save());
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes[0].Text, "Problems saving file because path is invalid: \r\n\"" +
                                 QDir::toNativeSeparators(Path("Sub")) +
                                 "\"\r\nmost likely because a folder-name has been modified.");
    EXPECT_TRUE(FileBytes(Path("Moved.oryn")).contains("moved again"));
    EXPECT_EQ(Recent.Filenames1().front(), Path("Moved.oryn"));
}

// A project longer than its next save (a long one, or one with a second
// section after ours) was written over by that save, which was killed after
// its last byte, before it cut the file to length: the file begins with the
// whole new project, and old bytes follow. The open asks nothing, one line
// says that the save had written the whole file, the copy goes, the old
// bytes go (both names), and the new values open.
TEST_F(MainFilerTest, ASaveKilledBeforeItCutALongerFileToLengthOpensItsNewValuesWithoutAQuestion)
{
    struct TCase
    {
        const char *name;
        std::function<QByteArray()> old;
    };
    const TCase cases[] = {
        {"a longer project", [&] { return FileBytes(Project("old.oryn", QString(100000, u'o'))); }},
        {"a second section after ours",
         [&] {
             return FileBytes(Project("old.oryn", "old value")) +
                    FileBytes(Project("other.oryn", QString(100000, u's'),
                                      "Lindqvist Planner 000 1.000"));
         }},
    };
    Start();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path("Hall.oryn");
        const QByteArray old = c.old();
        ASSERT_TRUE(QFile::remove(Path("old.oryn")));
        QFile::remove(Path("other.oryn"));
        {
            QFile into(file);
            ASSERT_TRUE(into.open(QIODevice::WriteOnly));
            ASSERT_EQ(into.write(old), old.size());
        }
        ASSERT_TRUE(Filer().OpenProject(file));
        const QString second = Path("Copy of Hall.oryn");
        ASSERT_EQ(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()), 0);
        const QByteArray fresh = FileBytes(Project("scratch.oryn", "new value"));
        ASSERT_TRUE(QFile::remove(Path("scratch.oryn")));
        ASSERT_TRUE(Killed_WhileWriting(file, fresh));
        ASSERT_EQ(FileBytes(file).size(), old.size()) << "the kill came before the cut";
        ASSERT_TRUE(FileBytes(file).startsWith(fresh));
        FAsked.clear();
        FYesFirst.clear();
        FInfos.clear();
        FAnswerYes = true;

        EXPECT_TRUE(Filer().OpenProject(file));
        EXPECT_EQ(FAsked, QStringList{});
        EXPECT_EQ(FWarnings, QStringList{});
        EXPECT_EQ(FInfos, QStringList{"A save of " + file +
                                      " did not end, but it had written the whole file; the copy "
                                      "of the old contents was removed."});
        EXPECT_EQ(Value(), "new value");
        EXPECT_FALSE(Filer().NeedsSaving());
        EXPECT_TRUE(FileBytes(second) == fresh);
        EXPECT_EQ(QDir(Get_KeptContentsFolder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{});
        Filer().NewProject();
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(second));
    }
}

// A file that another program put back with its old time kept (a restore,
// cp -p) after a killed save reads whole but bears a time before that save:
// the box gives both times without saying that the file was written after.
TEST_F(MainFilerTest, AFileDatedBeforeTheCutSaveIsNotSaidToBeWrittenAfterIt)
{
    Start();
    QByteArray old;
    const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
    Written_ByAnotherProgram(file, "restored value");
    const QDateTime dated = QDateTime::currentDateTime().addDays(-2);
    {
        QFile back(file);
        ASSERT_TRUE(back.open(QIODevice::ReadWrite));
        ASSERT_TRUE(back.setFileTime(dated, QFileDevice::FileModificationTime));
    }
    FAnswerYes = false;
    EXPECT_TRUE(Filer().OpenProject(file));
    ASSERT_EQ(FAsked.size(), 1);
    EXPECT_EQ(FYesFirst, QList<bool>{false});
    EXPECT_FALSE(FAsked[0].contains(", after the save of ")) << FAsked[0].toStdString();
    EXPECT_TRUE(FAsked[0].contains("\r\nThe file reads as a whole file dated " +
                                   dated.toString("yyyy-MM-dd hh:mm") + ", before the save of "))
        << FAsked[0].toStdString();
    EXPECT_EQ(Value(), "restored value");
    ASSERT_TRUE(QFile::remove(Get_KeptContentsFolder() + "/Hall.oryn.old"));
}

// On a share that names no file system, the copy records the file's time by
// the share's own clock once the save wrote into it; a whole file written
// later by that clock is said to be written after the save, though this
// machine's clock, by which the copy was made, runs an hour ahead.
TEST_F(MainFilerTest, AFileWrittenAfterTheCutSaveByItsSharesClockIsSaidToBe)
{
    Start();
    QByteArray old;
    const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
    const QByteArray copy = QFile::encodeName(Get_KeptContentsFolder() + "/Hall.oryn.old");
    const QDateTime share = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QByteArray made = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    const QByteArray written = QByteArray::number(share.toMSecsSinceEpoch() * 1000000);
    ASSERT_EQ(::setxattr(copy.constData(), "user.oryx.kept-at", made.constData(), made.size(), 0),
              0);
    ASSERT_EQ(::setxattr(copy.constData(), "user.oryx.kept-written", written.constData(),
                         written.size(), 0),
              0);
    Written_ByAnotherProgram(file, "later value");
    const QDateTime dated = share.addSecs(60).toLocalTime();
    {
        QFile later(file);
        ASSERT_TRUE(later.open(QIODevice::ReadWrite));
        ASSERT_TRUE(later.setFileTime(dated, QFileDevice::FileModificationTime));
    }
    FAnswerYes = false;
    EXPECT_TRUE(Filer().OpenProject(file));
    ASSERT_EQ(FAsked.size(), 1);
    EXPECT_EQ(FYesFirst, QList<bool>{false});
    EXPECT_TRUE(FAsked[0].contains("\r\nThe file was written on " +
                                   dated.toString("yyyy-MM-dd hh:mm") + ", after the save of "))
        << FAsked[0].toStdString();
    EXPECT_EQ(Value(), "later value");
    ASSERT_TRUE(QFile::remove(QFile::decodeName(copy)));
}

// Over a copy in a read-only folder, the box's Yes says what saving does
// there: the old contents go into the file and the copy stays where it is.
// Where the state folder cannot be written either, the box says once that
// the answer cannot be kept.
TEST_F(MainFilerTest, TheBoxOverACopyInAReadOnlyFolderSaysWhatYesDoesThere)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    const QString cannotKeep = " cannot be written either: your answer cannot be kept, and this "
                               "is asked again at the next start.\r\n";
    Start();
    for (const bool stateReadOnly : {false, true}) {
        SCOPED_TRACE(stateReadOnly ? "the state folder read-only too"
                                   : "the state folder writable");
        QByteArray old;
        const QString file = Killed_Project("Hall.oryn", "old value", QString(200000, u'x'), old);
        const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
        ASSERT_TRUE(QDir().mkpath(Get_ToldCopiesFolder()));
        FAnswerYes = true;
        {
            TReadOnlyFolder readOnly(Get_KeptContentsFolder());
            ASSERT_TRUE(readOnly.ReadOnly());
            std::unique_ptr<TReadOnlyFolder> state;
            if (stateReadOnly) {
                state = std::make_unique<TReadOnlyFolder>(Get_ToldCopiesFolder());
                ASSERT_TRUE(state->ReadOnly());
            }
            Filer().OpenProject(file);
            ASSERT_EQ(FAsked.size(), 1);
            EXPECT_TRUE(FAsked[0].endsWith(
                "  YES: The old contents open in the window as the file's; saving them into the "
                "file leaves the copy where it is.\r\n"
                "  NO:  The file opens as it is, and the copy stays."))
                << FAsked[0].toStdString();
            EXPECT_EQ(FAsked[0].count(cannotKeep), stateReadOnly ? 1 : 0)
                << FAsked[0].toStdString();
            if (stateReadOnly) {
                EXPECT_TRUE(FAsked[0].contains("stays there.\r\nThe folder " +
                                               QDir::toNativeSeparators(Get_ToldCopiesFolder()) +
                                               cannotKeep))
                    << FAsked[0].toStdString();
            }
            EXPECT_TRUE(Filer().Save());
            EXPECT_TRUE(FileBytes(file).contains("old value"));
            EXPECT_TRUE(FileBytes(copy) == old);
        }
        ASSERT_TRUE(QFile::remove(copy));
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
        Filer().NewProject();
        FAsked.clear();
        FWarnings.clear();
    }
}

// A save of a project with a second section after ours, which writes ours
// alone, unchanged, was killed once it had written it: the file still holds
// all of its old contents, second section and all. That is what the line
// says, and the file is left whole as it was.
TEST_F(MainFilerTest, AFileThatStillHoldsItsOldContentsIsNotCutToTheSaveThatBeginsIt)
{
    Start();
    const QString file = Path("Hall.oryn");
    const QByteArray ours = FileBytes(Project("Hall.oryn", "value"));
    const QByteArray old = ours + FileBytes(Project("other.oryn", QString(100000, u's'),
                                                    "Lindqvist Planner 000 1.000"));
    {
        QFile into(file);
        ASSERT_TRUE(into.open(QIODevice::WriteOnly));
        ASSERT_EQ(into.write(old), old.size());
    }
    const QString second = Path("Copy of Hall.oryn");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()),
              0);
    ASSERT_TRUE(Killed_WhileWriting(file, ours));
    ASSERT_TRUE(FileBytes(file) == old);
    FAsked.clear();
    FInfos.clear();

    EXPECT_TRUE(Filer().OpenProject(file));
    EXPECT_EQ(FAsked, QStringList{});
    EXPECT_EQ(FInfos, QStringList{"A save of " + file +
                                  " did not end, but the file still holds all of its old "
                                  "contents; their copy was removed."});
    EXPECT_TRUE(FileBytes(second) == old);
    EXPECT_EQ(Value(), "value");
    EXPECT_EQ(QDir(Get_KeptContentsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

// A save of a longer project took the room for it by a reservation and was
// cut off before it wrote a byte: the file holds all of its old contents,
// then zeros up to the new length. It lost nothing: the open asks nothing,
// the line says so, the zeros and the copy go, and the old value opens; on
// a read-only mount the zeros stay. What else follows the old contents is
// no reservation's, and the file is left to the question.
TEST_F(MainFilerTest, AFileThatAReservationGrewBeforeTheSaveWroteLosesItsZerosAndTheCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    const QString newValue(200000, u'x');
    const qint64 newLength = FileBytes(Project("scratch.oryn", newValue)).size();
    ASSERT_TRUE(QFile::remove(Path("scratch.oryn")));
    struct TCase
    {
        const char *name;
        std::function<QByteArray(const QByteArray &)> left;
        bool readOnly;
        bool lostNothing;
    };
    const TCase cases[] = {
        {"zeros up to the new length",
         [&](const QByteArray &aOld) { return aOld + QByteArray(newLength - aOld.size(), '\0'); },
         false, true},
        {"zeros up to the new length, on a read-only mount",
         [&](const QByteArray &aOld) { return aOld + QByteArray(newLength - aOld.size(), '\0'); },
         true, true},
        {"zeros past the new length",
         [&](const QByteArray &aOld) { return aOld + QByteArray(newLength, '\0'); }, false, false},
        {"other bytes after the zeros",
         [&](const QByteArray &aOld) {
             return aOld + QByteArray(newLength - aOld.size() - 1, '\0') + 'z';
         },
         false, false},
    };
    Start();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray old;
        const QString file = Killed_Project("Hall.oryn", "old value", newValue, old);
        const QString copy = Get_KeptContentsFolder() + "/Hall.oryn.old";
        const QByteArray left = c.left(old);
        {
            QFile into(file);
            ASSERT_TRUE(into.open(QIODevice::WriteOnly));
            ASSERT_EQ(into.write(left), left.size());
        }
        FAnswerYes = false;
        {
            std::unique_ptr<TReadOnlyFolder> readOnly;
            if (c.readOnly) {
                readOnly = std::make_unique<TReadOnlyFolder>(FRoot);
                ASSERT_TRUE(readOnly->ReadOnly());
            }
            EXPECT_TRUE(Filer().OpenProject(file));
        }
        EXPECT_EQ(Value(), "old value");
        EXPECT_EQ(FWarnings, QStringList{});
        EXPECT_EQ(FErrors, QStringList{});
        if (c.lostNothing) {
            EXPECT_EQ(FAsked, QStringList{});
            EXPECT_EQ(FInfos, QStringList{"A save of " + file +
                                          " did not end, but the file still holds all of its "
                                          "old contents; their copy was removed."});
            EXPECT_FALSE(QFileInfo::exists(copy));
            EXPECT_TRUE(FileBytes(Path("Copy of Hall.oryn")) == (c.readOnly ? left : old));
        } else {
            EXPECT_EQ(FAsked.size(), 1);
            EXPECT_TRUE(FileBytes(copy) == old);
            EXPECT_TRUE(FileBytes(Path("Copy of Hall.oryn")) == left);
            QFile::remove(copy);
        }
        Filer().NewProject();
        FAsked.clear();
        FInfos.clear();
        ReadOnlyDialogs.clear();
        ASSERT_TRUE(QFile::remove(file));
        ASSERT_TRUE(QFile::remove(Path("Copy of Hall.oryn")));
    }
}

// After a save killed before it cut a longer file to length, another program
// wrote the file anew: the same save, then a section of its own. The save
// had written the whole file, so the line says, the copy goes and the new
// value opens; the other program's section stays, in both names.
TEST_F(MainFilerTest, ASaveFinishedByAnotherProgramKeepsWhatThatProgramWroteAfterIt)
{
    Start();
    const QString file = Path("Hall.oryn");
    const QByteArray old = FileBytes(Project("Hall.oryn", QString(100000, u'o')));
    const QString second = Path("Copy of Hall.oryn");
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(second).constData()),
              0);
    const QByteArray fresh = FileBytes(Project("scratch.oryn", "new value"));
    ASSERT_TRUE(QFile::remove(Path("scratch.oryn")));
    ASSERT_TRUE(Killed_WhileWriting(file, fresh));
    ASSERT_EQ(FileBytes(file).size(), old.size()) << "the kill came before the cut";
    const QByteArray theirs =
        fresh + FileBytes(Project("other.oryn", "theirs", "Lindqvist Planner 000 1.000"));
    ASSERT_TRUE(QFile::remove(Path("other.oryn")));
    {
        QFile into(file);
        ASSERT_TRUE(into.open(QIODevice::WriteOnly));
        ASSERT_EQ(into.write(theirs), theirs.size());
    }
    FAsked.clear();
    FInfos.clear();

    EXPECT_TRUE(Filer().OpenProject(file));
    EXPECT_EQ(FAsked, QStringList{});
    EXPECT_EQ(FInfos, QStringList{"A save of " + file +
                                  " did not end, but it had written the whole file; the copy of "
                                  "the old contents was removed."});
    EXPECT_EQ(Value(), "new value");
    EXPECT_TRUE(FileBytes(second) == theirs);
    EXPECT_EQ(QDir(Get_KeptContentsFolder()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}
