// F1 of the main form with the desktop's own viewer: the xdg-open that the
// test puts first on PATH. A page that cannot be shown brings one box, which
// names the page asked for (the topic's page, not the contents).

#include "MVLib/K_Procs_Help.h"
#include "platform/P_Help.h"
#include "support/EnvironmentScope.h"
#include "support/MainFormFixture.h"
#include "support/OtherUser.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace {

class DesktopHelp : public MainForm
{
protected:
    void SetUp() override
    {
        MainForm::SetUp();
        ASSERT_TRUE(FPages.isValid() && FBin.isValid());
        FSavedHelp = Prg_HtmlHelpFile;
        FSavedViewer = Set_HelpViewer({});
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

    // An xdg-open that notes the address it was given and ends with aExitCode.
    void Install_Opener(int aExitCode)
    {
        const QString asked = FBin.filePath(QStringLiteral("asked"));
        const QString opener =
            Write(FBin.filePath(QStringLiteral("xdg-open")),
                  "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + QFile::encodeName(asked) +
                      "\"\nexit " + QByteArray::number(aExitCode) + "\n");
        ASSERT_TRUE(
            QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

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
        return QTest::qWaitFor(
            [] { return QCoreApplication::instance()->findChildren<QProcess *>().isEmpty(); },
            10000);
    }

    QString Box_Text(const char *aProblem) const
    {
        return QString::fromLatin1(aProblem) + QStringLiteral("\r\n\r\n") + FTopic;
    }

    QTemporaryDir FPages, FBin;
    QString FTopic, FSavedHelp;
    THelpViewer FSavedViewer;
    TEnvironmentScope FPathScope{"PATH"};
    QByteArray FPath = qgetenv("PATH");
};

// xdg-open without a desktop of its own waits for the browser it started and
// ends as the browser does: 143 when it was closed by a signal.
TEST_F(DesktopHelp, PageTheViewerShowsBringsNoBox)
{
    Start();
    for (const int exitCode : {0, 143}) {
        SCOPED_TRACE(exitCode);
        QFile::remove(FBin.filePath(QStringLiteral("asked")));
        Install_Opener(exitCode);
        Press_F1();
        ASSERT_TRUE(Viewer_Done());
        EXPECT_EQ(Asked(), QUrl::fromLocalFile(FTopic).toString() + "\n");
        EXPECT_TRUE(FBoxes.empty());
    }
}

// xdg-open ends with 3 where no program of the desktop takes an HTML page.
TEST_F(DesktopHelp, ViewerThatCannotShowThePageIsTold)
{
    Start();
    Install_Opener(3);
    Press_F1();
    ASSERT_TRUE(Viewer_Done());
    EXPECT_EQ(Asked(), QUrl::fromLocalFile(FTopic).toString() + "\n");
    ASSERT_EQ(FBoxes.size(), 1u);
    EXPECT_EQ(FBoxes[0].Caption, QStringLiteral("Help"));
    EXPECT_EQ(FBoxes[0].Text, Box_Text("No program to show the help page was found:"));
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

} // namespace
