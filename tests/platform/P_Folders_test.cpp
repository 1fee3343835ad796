/*
 * Checks how folders are looked up and made by changing environment variables and comparing the
 * returned paths and modes with what lands on disk. Two fixtures save the variables before a test
 * and put them back after it, because the environment belongs to the whole process and would
 * otherwise leak into later tests. Scratch files go into temporary folders, and opening a folder
 * ends in a recording function instead of a file manager. The later tests take the program's own
 * location as given and build a small installation tree to tell an installed program from one in
 * its build folder.
 */
#include "platform/P_Folders.h"

#include "support/EnvironmentScope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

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
        // The opener set by a test refers to a local variable of that test's body, which is gone
        // by now, so it must not stay in place.
        Set_FolderOpener({});
    }
    QTemporaryDir FDir;

private:
    // An unset variable and an empty one both read back as empty bytes, so this flag decides
    // between setting the old value again and unsetting it.
    bool FHadValue = false;
    QByteArray FOldValue;
};

} // namespace

TEST_F(ConfigHomeFixture, ConfigHomeFollowsAbsoluteXdgValueOnly)
{
    // The trailing slash is there to be dropped: "/cfg/" has to come back as "/cfg".
    qputenv("XDG_CONFIG_HOME", (FDir.path() + "/cfg/").toUtf8());
    EXPECT_EQ(Get_ConfigHome(), FDir.path() + "/cfg");
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(Get_ConfigHome(), QDir::homePath() + "/.config");
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Get_ConfigHome(), QDir::homePath() + "/.config");
}

TEST_F(ConfigHomeFixture, KnownFolderIsMadeOnlyWhenAsked)
{
    // Two missing levels, so that creation has to make the parent as well.
    const QString base = FDir.path() + "/made/here";
    qputenv("XDG_CONFIG_HOME", base.toUtf8());
    EXPECT_EQ(Get_KnownFolder(CSIDL_LOCAL_APPDATA, false), base);
    EXPECT_FALSE(QFileInfo(base).exists());
    EXPECT_EQ(Get_KnownFolder(CSIDL_LOCAL_APPDATA, true), base);
    EXPECT_TRUE(QFileInfo(base).isDir());
}

TEST_F(ConfigHomeFixture, KnownFolderRaisesForUnknownKindsAndFailedCreation)
{
    // An unknown kind raises even when no folder is to be made.
    EXPECT_THROW(Get_KnownFolder(0x7777, false), EPlatformError);
    // A plain file stands where a parent folder is needed, so creation fails whatever rights the
    // test runs with.
    QFile blocker(FDir.path() + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", (FDir.path() + "/file/sub").toUtf8());
    EXPECT_THROW(Get_KnownFolder(CSIDL_APPDATA, true), EPlatformError);
}

TEST_F(ConfigHomeFixture, DocumentsFolderExistsOrIsEmpty)
{
    // The answer depends on the machine, so either outcome passes, but a path that names no
    // existing folder does not.
    const QString documents = Get_DocumentsDir();
    EXPECT_TRUE(documents.isEmpty() || QFileInfo(documents).isDir());
}

TEST_F(ConfigHomeFixture, FileManagerGoesThroughTheOpener)
{
    QString opened;
    Set_FolderOpener([&](const QString &aFolder) {
        opened = aFolder;
        // False is returned so that the check below shows the opener's result reaching the caller.
        return false;
    });
    EXPECT_FALSE(Open_FolderInFileManager("/srv/projects"));
    EXPECT_EQ(opened, "/srv/projects");
}

TEST(ProgramFile, IsTheRunningExecutable)
{
    // Canonical paths are compared so that a symbolic link on the way to the program makes no
    // difference.
    EXPECT_EQ(QFileInfo(Get_ProgramFile()).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
}

namespace {

// A home of its own, empty, with the XDG variables unset or as given, and
// the usual umask; everything is put back afterwards.
class FreshHome : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both vectors are filled in the order of cVariables, and TearDown relies on the shared
        // index.
        for (const char *name : cVariables) {
            FHad.push_back(qEnvironmentVariableIsSet(name));
            FOld.push_back(qgetenv(name));
            qunsetenv(name);
        }
        // With this mask a plainly made folder gets 0777 less 022, that is 0755, so a mode of 0700
        // must have been asked for.
        FOldMask = ::umask(022);
        FHome = FDir.path() + "/home";
        ASSERT_TRUE(QDir().mkdir(FHome));
        // Must follow the loop above, which unsets HOME too.
        qputenv("HOME", QFile::encodeName(FHome));
    }
    void TearDown() override
    {
        ::umask(FOldMask);
        for (size_t i = 0; i < std::size(cVariables); ++i) {
            if (FHad[i])
                qputenv(cVariables[i], FOld[i]);
            else
                qunsetenv(cVariables[i]);
        }
    }

    // Gives the permission bits without the file type. A folder that can't be read gives 0, which
    // matches none of the modes expected below, so a missing folder fails its check.
    static mode_t Mode(const QString &aFolder)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(aFolder).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    static constexpr const char *cVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                                 "XDG_DATA_HOME", "XDG_STATE_HOME"};
    QTemporaryDir FDir;
    QString FHome;

private:
    std::vector<bool> FHad;
    std::vector<QByteArray> FOld;
    mode_t FOldMask = 0;
};

} // namespace

TEST_F(FreshHome, FoldersMadeForTheUsersOwnFilesAreTheirsAlone)
{
    ASSERT_TRUE(Make_Folder(FHome + "/.cache/VELMAR"));
    EXPECT_EQ(Get_KnownFolder(CSIDL_LOCAL_APPDATA, true), FHome + "/.config");
    ASSERT_TRUE(Make_Folder(FHome + "/.local/share/VELMAR"));
    // The parent .local is already there from the line before, so only the levels below it are
    // new.
    ASSERT_TRUE(Make_Folder(FHome + "/.local/state/VELMAR"));
    // This cache folder lies outside the home; being named by the variable is what makes it and
    // its missing parent private.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(FDir.path() + "/caches/user"));
    ASSERT_TRUE(Make_Folder(FDir.path() + "/caches/user/VELMAR"));
    for (const char *made : {"/.cache", "/.cache/VELMAR", "/.config", "/.local", "/.local/share",
                             "/.local/share/VELMAR", "/.local/state", "/.local/state/VELMAR",
                             "/../caches", "/../caches/user", "/../caches/user/VELMAR"}) {
        SCOPED_TRACE(made);
        // Cleaning the path turns "/home/../caches" into "/caches" beside the home.
        EXPECT_EQ(Mode(QDir::cleanPath(FHome + made)), 0700u);
    }
}

TEST_F(FreshHome, FoldersThatExistOrLieElsewhereKeepTheUsualMode)
{
    ASSERT_TRUE(QDir().mkpath(FHome + "/.config/shared"));
    // The mode is set outright so that the check below proves an existing folder is left as it
    // was, though it is one that would be made with 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(FHome + "/.config").constData(), 0755), 0);
    ASSERT_TRUE(Make_Folder(FHome + "/.config/shared/VELMAR"));
    EXPECT_EQ(Mode(FHome + "/.config"), 0755u);
    EXPECT_EQ(Mode(FHome + "/.config/shared"), 0755u);
    EXPECT_EQ(Mode(FHome + "/.config/shared/VELMAR"), 0700u);

    // Inside the home but under none of the XDG folders, so the new levels follow the umask.
    ASSERT_TRUE(Make_Folder(FHome + "/Projects/2026/Main hall"));
    EXPECT_EQ(Mode(FHome + "/Projects"), 0755u);
    EXPECT_EQ(Mode(FHome + "/Projects/2026/Main hall"), 0755u);

    // A plain file on the way is no folder.
    QFile blocker(FHome + "/file");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(Make_Folder(FHome + "/file/sub"));
    // A folder that already exists counts as success.
    EXPECT_TRUE(Make_Folder(FHome + "/Projects/2026"));
}

TEST(ConfigDirs, ConfigDirsKeepTheAbsoluteEntriesInTheirOrder)
{
    const TEnvironmentScope scope("XDG_CONFIG_DIRS");
    struct Case
    {
        const char *value; // nullptr: unset
        QStringList dirs;
    };
    // An empty list or one without absolute entries falls back to /etc/xdg. In the last case
    // "rel", "./x" and the empty entry drop out, and "/srv//a/" is tidied to "/srv/a".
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
    // A precondition of the check below: with such a folder there, the program would count as
    // installed.
    ASSERT_FALSE(QFileInfo(dir + "/../share/oryx-layout-advisor").exists());
    EXPECT_EQ(Get_ProgramDataDir(), dir);
}

// An installation below any prefix, moved or not, has its data folder beside
// its bin folder; a folder without one is no installation's.
TEST(ProgramDataDir, AnInstallationsBinFolderIsToldByItsDataFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.path() + "/opt/oryx";
    ASSERT_TRUE(QDir().mkpath(prefix + "/bin"));
    // The same bin folder is asked about before and after its data folder is made, so nothing else
    // can account for the changed answer.
    EXPECT_FALSE(Is_InstalledProgramFolder(prefix + "/bin"));
    ASSERT_TRUE(QDir().mkpath(prefix + "/share/oryx-layout-advisor"));
    EXPECT_TRUE(Is_InstalledProgramFolder(prefix + "/bin"));
    EXPECT_TRUE(Is_InstalledProgramFolder(prefix + "/bin/"));
    EXPECT_FALSE(Is_InstalledProgramFolder(QCoreApplication::applicationDirPath()));
}
