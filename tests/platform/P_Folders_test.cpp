#include "platform/P_Folders.h"

#include "support/EnvironmentScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points $XDG_CONFIG_HOME at a value for one test and restores it afterwards.
class ConfigHomeFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        FHadValue = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        FOldValue = qgetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override
    {
        if (FHadValue)
            qputenv("XDG_CONFIG_HOME", FOldValue);
        else
            qunsetenv("XDG_CONFIG_HOME");
        Set_FolderOpener({});
    }
    QTemporaryDir FDir;

private:
    bool FHadValue = false;
    QByteArray FOldValue;
};

} // namespace

TEST_F(ConfigHomeFixture, ConfigHomeFollowsAbsoluteXdgValueOnly)
{
    qputenv("XDG_CONFIG_HOME", (FDir.path() + "/cfg/").toUtf8());
    EXPECT_EQ(Get_ConfigHome(), FDir.path() + "/cfg");
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(Get_ConfigHome(), QDir::homePath() + "/.config");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Get_ConfigHome(), QDir::homePath() + "/.config");
}

TEST_F(ConfigHomeFixture, KnownFolderIsMadeOnlyWhenAsked)
{
    const QString base = FDir.path() + "/made/here";
    qputenv("XDG_CONFIG_HOME", base.toUtf8());
    EXPECT_EQ(Get_KnownFolder(CSIDL_LOCAL_APPDATA, false), base);
    EXPECT_FALSE(QFileInfo(base).exists());
    EXPECT_EQ(Get_KnownFolder(CSIDL_LOCAL_APPDATA, true), base);
    EXPECT_TRUE(QFileInfo(base).isDir());
}

TEST_F(ConfigHomeFixture, KnownFolderRaisesForUnknownKindsAndFailedCreation)
{
    EXPECT_THROW(Get_KnownFolder(0x7777, false), EPlatformError);
    QFile blocker(FDir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", (FDir.path() + "/file/sub").toUtf8());
    EXPECT_THROW(Get_KnownFolder(CSIDL_APPDATA, true), EPlatformError);
}

TEST_F(ConfigHomeFixture, DocumentsFolderExistsOrIsEmpty)
{
    const QString documents = Get_DocumentsDir();
    EXPECT_TRUE(documents.isEmpty() || QFileInfo(documents).isDir());
}

TEST_F(ConfigHomeFixture, FileManagerGoesThroughTheOpener)
{
    QString opened;
    Set_FolderOpener([&](const QString &aFolder) {
        opened = aFolder;
        return false;
    });
    EXPECT_FALSE(Open_FolderInFileManager("/srv/projects"));
    EXPECT_EQ(opened, "/srv/projects");
}

TEST(ProgramFile, IsTheRunningExecutable)
{
    EXPECT_EQ(QFileInfo(Get_ProgramFile()).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

TEST(ConfigDirs, ConfigDirsKeepTheAbsoluteEntriesInTheirOrder)
{
    const TEnvironmentScope scope("XDG_CONFIG_DIRS");
    struct Case
    {
        const char *value; // nullptr: unset
        QStringList dirs;
    };
    const Case cases[] = {
        {nullptr, {"/etc/xdg"}},
        {"", {"/etc/xdg"}},
        {":", {"/etc/xdg"}},
        {"relative/only", {"/etc/xdg"}},
        {"/srv/b:/etc/xdg/", {"/srv/b", "/etc/xdg"}},
        {"rel:/srv//a/:./x::/srv/b", {"/srv/a", "/srv/b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value)
            qputenv("XDG_CONFIG_DIRS", c.value);
        else
            qunsetenv("XDG_CONFIG_DIRS");
        EXPECT_EQ(Get_ConfigDirs(), c.dirs);
    }
}

// A test program lies in the build folder, where no data folder of an
// installation sits beside it: its own files are those beside it.
TEST(ProgramDataDir, BuildFolderProgramUsesItsOwnFolder)
{
    const QString dir = QCoreApplication::applicationDirPath();
    ASSERT_FALSE(QFileInfo(dir + "/../share/oryx-layout-advisor").exists());
    EXPECT_EQ(Get_ProgramDataDir(), dir);
}
