// F1 of the main form with the desktop's own viewer: the xdg-open that the
// test puts first on PATH. A page that cannot be shown brings one box, which
// names the page asked for (the topic's page, not the contents); a viewer
// that ends badly after its start had shown the page and brings none.

#include "MVLib/K_Procs_Help.h"
#include "platform/P_Help.h"
#include "support/EnvironmentScope.h"
#include "support/KeyClock.h"
#include "support/MainFormFixture.h"
#include "support/OtherUser.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>

namespace {

class DesktopHelp : public MainForm
{
    // Each F1 the user's own press.
    TKeyClockScope FKeyClock;

protected:
    void SetUp() override
    {
        MainForm::SetUp();
        ASSERT_TRUE(FPages.isValid() && FBin.isValid());
        FSavedHelp = Prg_HtmlHelpFile;
        FSavedViewer = Set_HelpViewer({});
        // A viewer that ends in a test ends within its start unless the test
        // shortens the start, however slow the machine is.
        FSavedStart = Set_HelpViewerStartTime(std::chrono::minutes(10));
        // Another user reaches the pages as a user reaches the installed ones.
        ASSERT_TRUE(QFile::setPermissions(FPages.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ExeOwner | QFile::ReadGroup |
                                                             QFile::ExeGroup | QFile::ReadOther |
                                                             QFile::ExeOther));
        Prg_HtmlHelpFile = Write_Page(QStringLiteral("index.html"),
                                      "<a id=\"3000\" href=\"main-window.html\">Main window</a>");
        FTopic = Write_Page(QStringLiteral("main-window.html"), "<p>The main window</p>");
        qputenv("PATH", (FBin.path() + ":").toUtf8() + FPath);
    }
    void TearDown() override
    {
        Set_HelpViewer(FSavedViewer);
        Set_HelpViewerStartTime(FSavedStart);
        Prg_HtmlHelpFile = FSavedHelp;
        MainForm::TearDown();
    }

    static QString Write(const QString &aPath, const QByteArray &aText)
    {
        QFile file(aPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(aText) == aText.size());
        return aPath;
    }
    QString Write_Page(const QString &aName, const QByteArray &aText)
    {
        return Write(FPages.filePath(aName), aText);
    }

    // An xdg-open that notes the address it was given and ends with
    // aExitCode: at once, or once the test lets it go (Let_ViewerEnd), as a
    // browser ends that the user closes.
    enum TViewerEnd
    {
        AtOnce,
        WhenLetGo
    };
    void Install_Opener(int aExitCode, TViewerEnd aEnd = AtOnce)
    {
        const QString asked = FBin.filePath(QStringLiteral("asked"));
        QFile::remove(Go_File());
        const QByteArray wait =
            "while [ ! -e \"" + QFile::encodeName(Go_File()) + "\" ]; do sleep 0.02; done\n";
        const QString opener =
            Write(FBin.filePath(QStringLiteral("xdg-open")),
                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + QFile::encodeName(asked) + "\"\n" +
                      (aEnd == WhenLetGo ? wait : QByteArray()) + "exit " +
                      QByteArray::number(aExitCode) + "\n");
        ASSERT_TRUE(
            QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QString Go_File() const { return FBin.filePath(QStringLiteral("go")); }
    void Let_ViewerEnd() { Write(Go_File(), "go"); }

    QString Asked()
    {
        QFile asked(FBin.filePath(QStringLiteral("asked")));
        return asked.open(QIODevice::ReadOnly) ? QString::fromUtf8(asked.readAll()) : QString();
    }

    void Press_F1()
    {
        QWidget *target = FForm->focusWidget() ? FForm->focusWidget() : FForm.get();
        QTest::keyClick(target, Qt::Key_F1);
    }

    // The viewer has ended and its end was handled, while the window ran on.
    static bool Viewer_Done()
    {
        return QTest::qWaitFor([] { return Viewers().isEmpty(); }, 10000);
    }
    static QList<QProcess *> Viewers()
    {
        return QCoreApplication::instance()->findChildren<QProcess *>();
    }

    QString Box_Text(const char *aProblem) const
    {
        return QString::fromLatin1(aProblem) + QStringLiteral("\r\n\r\n") + FTopic;
    }

    QTemporaryDir FPages, FBin;
    QString FTopic, FSavedHelp;
    THelpViewer FSavedViewer;
    std::chrono::milliseconds FSavedStart{};
    TEnvironmentScope FPathScope{"PATH"};
    QByteArray FPath = qgetenv("PATH");
};

// xdg-open without a desktop of its own waits for the browser it started and
// ends as the browser does: with 4 for any failure of a browser that showed
// the page and ended later (closed from a task manager, by a crash), 128 and
// more for one that a signal ended. Ends after the start tell nothing.
TEST_F(DesktopHelp, PageTheViewerShowsBringsNoBox)
{
    Start();
    constexpr std::chrono::milliseconds start(200);
    struct TCase
    {
        int exitCode;
        TViewerEnd end;
    };
    for (const TCase c :
         {TCase{0, AtOnce}, TCase{0, WhenLetGo}, TCase{4, WhenLetGo}, TCase{143, WhenLetGo}}) {
        SCOPED_TRACE(testing::Message() << c.exitCode << (c.end == AtOnce ? " at once" : " later"));
        QFile::remove(FBin.filePath(QStringLiteral("asked")));
        Install_Opener(c.exitCode, c.end);
        Set_HelpViewerStartTime(start);
        QElapsedTimer sincePress;
        sincePress.start();
        Press_F1();
        if (c.end == WhenLetGo) {
            // The viewer's start is over and it still shows the page.
            QTRY_VERIFY_WITH_TIMEOUT(sincePress.hasExpired(start.count()), 10000);
            ASSERT_EQ(Viewers().size(), 1);
            Let_ViewerEnd();
        }
        ASSERT_TRUE(Viewer_Done());
        EXPECT_EQ(Asked(), QUrl::fromLocalFile(FTopic).toString() + "\n");
        EXPECT_TRUE(FBoxes.empty());
    }
}

// xdg-open ends with 3 where no program of the desktop takes an HTML page,
// and with 4 at once where the desktop's browser cannot start.
TEST_F(DesktopHelp, ViewerThatCannotShowThePageIsTold)
{
    Start();
    for (const int exitCode : {3, 4}) {
        SCOPED_TRACE(exitCode);
        FBoxes.clear();
        QFile::remove(FBin.filePath(QStringLiteral("asked")));
        Install_Opener(exitCode);
        Press_F1();
        ASSERT_TRUE(Viewer_Done());
        EXPECT_EQ(Asked(), QUrl::fromLocalFile(FTopic).toString() + "\n");
        ASSERT_EQ(FBoxes.size(), 1u);
        EXPECT_EQ(FBoxes[0].Caption, QStringLiteral("Help"));
        EXPECT_EQ(FBoxes[0].Text, Box_Text("No program to show the help page was found:"));
    }
}

// A viewer that fails while the program asks whether to save on its way out
// lays no box over the question, nor after the window went; a close that
// the question called off lets the next failure be told again.
TEST_F(DesktopHelp, ViewerFailingOnceTheCloseBeganBringsNoBox)
{
    Start();
    // The question comes as a box, as in the program.
    Connect_FileMessageHooks();
    Install_Opener(3, WhenLetGo);
    std::vector<QString> asked;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    Set_MessageBoxDisplay([&](const TMessageBoxRequest &aRequest) {
        FBoxes.push_back(aRequest);
        if (!aRequest.Text.startsWith(QStringLiteral("Save project?")))
            return QMessageBox::Ok;
        asked.push_back(aRequest.Text);
        Let_ViewerEnd();
        // The viewer ends while the question is up.
        EXPECT_TRUE(Viewer_Done());
        return answer;
    });
    Type("NEd_VenueLength", QStringLiteral("43"));
    Press_F1();
    ASSERT_EQ(Viewers().size(), 1);
    FForm->close();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(FForm->isVisible());
    EXPECT_EQ(FBoxes.size(), 1u);

    // Called off: a viewer's failure is told again.
    Install_Opener(3);
    Press_F1();
    ASSERT_TRUE(Viewer_Done());
    ASSERT_EQ(FBoxes.size(), 2u);
    EXPECT_EQ(FBoxes[1].Text, Box_Text("No program to show the help page was found:"));

    // Closed: a viewer that fails after the window went tells nobody.
    Install_Opener(3, WhenLetGo);
    Press_F1();
    ASSERT_EQ(Viewers().size(), 1);
    answer = QMessageBox::No;
    FForm->close();
    EXPECT_EQ(asked.size(), 2u);
    EXPECT_FALSE(FForm->isVisible());
    Let_ViewerEnd();
    ASSERT_TRUE(Viewer_Done());
    EXPECT_EQ(FBoxes.size(), 3u);
}

// Help > Help... asks for the contents, and the box names them.
TEST_F(DesktopHelp, HelpCommandWhoseViewerFailsIsTold)
{
    Start();
    Install_Opener(3);
    auto *command = FActions->findChild<QAction *>(QStringLiteral("Action_Help"));
    ASSERT_TRUE(command);
    command->trigger();
    ASSERT_TRUE(Viewer_Done());
    EXPECT_EQ(Asked(), QUrl::fromLocalFile(Prg_HtmlHelpFile).toString() + "\n");
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Text,
              QStringLiteral("No program to show the help page was found:\r\n\r\n") +
                  Prg_HtmlHelpFile);
}

TEST_F(DesktopHelp, DesktopWithoutAnyViewerIsTold)
{
    Start();
    qputenv("PATH", QFile::encodeName(FBin.path()));
    Press_F1();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Text, Box_Text("No program to show the help page was found:"));
}

TEST_F(DesktopHelp, MissingPageIsToldAndStartsNoViewer)
{
    Start();
    Install_Opener(0);
    ASSERT_TRUE(QFile::remove(FTopic));
    Press_F1();
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Text, Box_Text("The help file was not found:"));
    EXPECT_TRUE(Viewer_Done());
    EXPECT_EQ(Asked(), QString());
}

// Root reads every page; another user cannot read one of mode 000.
TEST_F(DesktopHelp, UnreadablePageIsToldAndStartsNoViewer)
{
    if (Running_AsRoot() && !Other_UsersAvailable())
        GTEST_SKIP() << "needs identities of other users to read as one";
    Start();
    Install_Opener(0);
    ASSERT_TRUE(QFile::setPermissions(FTopic, {}));
    const auto press_F1 = [this]() -> std::string {
        Press_F1();
        if (FBoxes.size() != 1)
            return std::to_string(FBoxes.size()) + " boxes";
        if (FBoxes[0].Text != Box_Text("The help page cannot be read:"))
            return FBoxes[0].Text.toStdString();
        return {};
    };
    EXPECT_EQ(Running_AsRoot() ? Run_As({}, press_F1) : press_F1(), "");
    EXPECT_EQ(Asked(), QString());
}

// A user who may not search the help folder cannot tell whether the pages
// are there: they cannot be read, which the box says, naming the topic's
// page, or the help folder where the contents that name it are shut in it.
TEST_F(DesktopHelp, UnsearchableFolderIsToldAsUnreadable)
{
    if (Running_AsRoot() && !Other_UsersAvailable())
        GTEST_SKIP() << "needs identities of other users to read as one";
    Start();
    Install_Opener(0);
    const QString topics = FPages.filePath(QStringLiteral("topics"));
    ASSERT_TRUE(QDir().mkpath(topics));
    const QString topic = Write(QDir(topics).filePath(QStringLiteral("main-window.html")), "<p/>");
    const QString contents = Prg_HtmlHelpFile;
    const QFile::Permissions searchable = QFile::permissions(FPages.path());
    struct TCase
    {
        const char *what;
        QString shutFolder;
        QByteArray contentsLink;
        std::function<void()> ask;
        QString named;
    };
    const std::function<void()> f1 = [this] { Press_F1(); };
    const std::function<void()> helpCommand = [this] {
        FActions->findChild<QAction *>(QStringLiteral("Action_Help"))->trigger();
    };
    const TCase cases[] = {
        {"F1, help folder shut", FPages.path(), "main-window.html", f1,
         QDir::toNativeSeparators(FPages.path())},
        {"contents, help folder shut", FPages.path(), "main-window.html", helpCommand,
         QDir::toNativeSeparators(contents)},
        {"F1, topic's folder shut", topics, "topics/main-window.html", f1,
         QDir::toNativeSeparators(topic)},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        Write(contents, "<a id=\"3000\" href=\"" + c.contentsLink + "\">Main window</a>");
        // Readable, but no way into it.
        ASSERT_TRUE(QFile::setPermissions(c.shutFolder,
                                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        const auto ask = [this, &c]() -> std::string {
            FBoxes.clear();
            c.ask();
            if (FBoxes.size() != 1)
                return std::to_string(FBoxes.size()) + " boxes";
            const QString expected =
                QStringLiteral("The help page cannot be read:\r\n\r\n") + c.named;
            if (FBoxes[0].Text != expected)
                return FBoxes[0].Text.toStdString();
            return {};
        };
        EXPECT_EQ(Running_AsRoot() ? Run_As({}, ask) : ask(), "");
        ASSERT_TRUE(QFile::setPermissions(c.shutFolder, searchable));
    }
    EXPECT_EQ(Asked(), QString());
}

} // namespace
