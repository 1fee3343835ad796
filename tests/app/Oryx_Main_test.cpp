// The program itself started with a command line that it answers without
// opening a window.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct TProgramRun
{
    int exitCode = -1;
    QString out, err;
    bool running = false; // still running after the wait: it started its window
};

// Without a display unless aPlatform names one: what needs none must do
// without, and anything that reaches the application object fails loudly.
TProgramRun Run_Program(const QStringList &aArguments, const QString &aPlatform = {}, int aWaitMs = 30000)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    if (aPlatform.isEmpty())
        env.insert("QT_QPA_PLATFORM", "xcb");
    else
        env.insert("QT_QPA_PLATFORM", aPlatform);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORYX_PROGRAM_FILE), aArguments);
    TProgramRun run;
    if (!process.waitForStarted())
        return run;
    if (!process.waitForFinished(aWaitMs)) {
        run.running = true;
        process.kill();
        process.waitForFinished();
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

TEST(ProgramCommandLine, HelpAndVersionNeedNoDisplay)
{
    for (const QStringList &arguments :
         {QStringList{"--help"}, QStringList{"-h"}, QStringList{"Hall.oryn", "--help"},
          QStringList{"-platform", "offscreen", "--help"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const TProgramRun run = Run_Program(arguments);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.startsWith("Usage: oryx-layout-advisor [OPTION]..."));
        EXPECT_EQ(run.err, "");
    }
    const TProgramRun run = Run_Program({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "Oryx Layout Advisor 2.0.0\n");
    EXPECT_EQ(run.err, "");
}

TEST(ProgramCommandLine, UnknownOptionIsNamedOnStandardError)
{
    for (const QStringList &arguments :
         {QStringList{"--frobnicate"}, QStringList{"Hall.oryn", "-x"},
          QStringList{"-DeleteAfterOpen"}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        const TProgramRun run = Run_Program(arguments, "offscreen");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        // Qt may warn before it, of a desktop session's missing parts.
        EXPECT_TRUE(run.err.contains("oryx-layout-advisor: "));
        EXPECT_TRUE(run.err.contains(arguments.back()));
        EXPECT_TRUE(run.err.contains("Try 'oryx-layout-advisor --help'"));
    }
    // Qt's own options are not unknown: the program reads on to the bad one.
    const TProgramRun run = Run_Program({"-platform", "offscreen", "-reverse", "--bad"}, "offscreen");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains("'--bad'"));
}

// After "--" an option's name is a file: neither the program nor Qt reads it,
// and the program starts with it as its project.
TEST(ProgramCommandLine, NamesAfterTheEndOfOptionsAreFiles)
{
    const TProgramRun run = Run_Program({"--", "--version", "-platform"}, "offscreen", 3000);
    EXPECT_TRUE(run.running);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.contains("--help"));
}

// A fresh home on a desktop: Qt's OpenGL shader cache is made at start in
// the user's cache folder, before the program writes anything of its own. That
// folder, and the configuration and data folders, are the user's alone all
// the same.
TEST(ProgramStart, TheUsersFoldersInAFreshHomeArePrivate)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs an X server";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    for (const char *name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        env.remove(name);
    env.insert("QT_QPA_PLATFORM", "xcb");
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(ORYX_PROGRAM_FILE), {});
    ASSERT_TRUE(process.waitForStarted());
    // Up and showing its window: the settings are read and the view drawn.
    QElapsedTimer clock;
    clock.start();
    const QDir cache(home.path() + "/.cache");
    while (clock.elapsed() < 20000 && process.state() == QProcess::Running &&
           cache.entryList({"qtshadercache*"}, QDir::Dirs).isEmpty())
        QThread::msleep(100);
    process.kill();
    process.waitForFinished();
    for (const char *folder : {"/.cache", "/.config", "/.local/share"}) {
        SCOPED_TRACE(folder);
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(home.path() + folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
}

} // namespace
