#include "app/Oryx_CommandLine.h"

#include "MVLib/K_Utils.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

TCommandLineRec Parse(const QStringList &aArguments, bool aQtOptionsRemoved = true)
{
    QStringList options, files;
    Split_CommandLine(aArguments, options, files);
    return Parse_CommandLine(options, files, aQtOptionsRemoved);
}

struct Case
{
    QStringList arguments;
    TCommandLineActions action;
    QStringList filer;
};

// Files by their full names in the working folder.
QString Here(const char *aName)
{
    return QDir::currentPath() + u'/' + QString::fromLatin1(aName);
}

TEST(CommandLine, ArgumentsReachTheFilerAsItReadsThem)
{
    const QString hall = Here("Hall.oryn");
    const Case cases[] = {
        {{}, cla_Run, {}},
        {{"Hall.oryn"}, cla_Run, {hall}},
        {{"Hall.oryn", "-DeleteAfterOpen"}, cla_Run, {hall, "-DeleteAfterOpen"}},
        // Before the file, the switch still belongs to it.
        {{"-DeleteAfterOpen", "Hall.oryn"}, cla_Run, {hall, "-DeleteAfterOpen"}},
        // Other letter case: the filer opens the file and keeps it.
        {{"Hall.oryn", "-deleteafteropen"}, cla_Run, {hall, "-deleteafteropen"}},
        // A start as a server: the filer ignores the command line.
        {{"-Embedding"}, cla_Run, {"-Embedding"}},
        {{"a.oryn", "b.oryn"}, cla_Run, {Here("a.oryn"), Here("b.oryn")}},
        // After "--" everything is a file, also what looks like an option,
        // and never the filer's switch.
        {{"--", "-Hall.oryn"}, cla_Run, {Here("-Hall.oryn")}},
        {{"--", "--help"}, cla_Run, {Here("--help")}},
        {{"Hall.oryn", "--", "-DeleteAfterOpen"}, cla_Run, {hall, Here("-DeleteAfterOpen")}},
        {{"--", "Hall.oryn", "--"}, cla_Run, {hall, Here("--")}},
        {{"-"}, cla_Run, {Here("-")}},
        // Full names stay as they are, once cleaned where that names the
        // same place.
        {{"/srv/venues/./Hall.oryn"}, cla_Run, {"/srv/venues/Hall.oryn"}},
        {{"./Hall.oryn"}, cla_Run, {hall}},
        // --help and --version win over what follows them, not over "--".
        {{"Hall.oryn", "--help"}, cla_Help, {}},
        {{"-h"}, cla_Help, {}},
        {{"--version", "--help"}, cla_Version, {}},
        {{"--unknown", "--version"}, cla_Error, {}},
        {{"--frobnicate"}, cla_Error, {}},
        {{"-x", "Hall.oryn"}, cla_Error, {}},
        {{"--help=all"}, cla_Error, {}},
        {{"-DeleteAfterOpen"}, cla_Error, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const TCommandLineRec line = Parse(c.arguments);
        EXPECT_EQ(line.Action, c.action);
        EXPECT_EQ(line.FilerArguments, c.filer);
        EXPECT_EQ(line.Message.isEmpty(), c.action != cla_Error);
    }
}

// Before Qt has taken its options, only --help and --version count: Qt's
// options, and what they take, are no errors and no files yet.
TEST(CommandLine, BeforeQtOnlyHelpAndVersionAreAnswered)
{
    EXPECT_EQ(Parse({"-platform", "offscreen", "--help"}, false).Action, cla_Help);
    EXPECT_EQ(Parse({"--style", "fusion", "--version"}, false).Action, cla_Version);
    EXPECT_EQ(Parse({"--frobnicate"}, false).Action, cla_Run);
    EXPECT_EQ(Parse({"-DeleteAfterOpen"}, false).Action, cla_Run);
    EXPECT_EQ(Parse({"--", "--help"}, false).Action, cla_Run);
}

TEST(CommandLine, MessagesNameTheOptionAndTheProgram)
{
    const TCommandLineRec line = Parse({"Hall.oryn", "--frobnicate"});
    ASSERT_EQ(line.Action, cla_Error);
    EXPECT_EQ(Get_CommandLineError(QStringLiteral("oryx-layout-advisor"), line.Message),
              QStringLiteral("oryx-layout-advisor: unrecognized option '--frobnicate'\n"
                             "Try 'oryx-layout-advisor --help' for more information.\n"));
    EXPECT_TRUE(Parse({"-DeleteAfterOpen"}).Message.contains("-DeleteAfterOpen"));

    const QString usage = Get_CommandLineUsage(QStringLiteral("oryx"));
    EXPECT_TRUE(usage.startsWith("Usage: oryx [OPTION]... [FILE [-DeleteAfterOpen]]\n"));
    for (const char *option : {"-DeleteAfterOpen ", "--help", "--version", "  -- "})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(usage.contains("/InstallerDefaults.ini\n"));

    const QString title = Prg_Title;
    Prg_Title = QStringLiteral("Oryx Layout Advisor");
    EXPECT_EQ(Get_CommandLineVersion("2.0.0"), "Oryx Layout Advisor 2.0.0\n");
    Prg_Title = title;
}

} // namespace
