/*
 * Checks how paths are joined, split and shortened as plain text, and how files and folders on
 * disk are dated, locked and found. The path tests run tables of strings through the functions and
 * make no files. The tests on SettingsSandbox work below FRoot, set the replies to questions in
 * FAnswer and FAnswerOk, and read the shown texts from FAsked, FErrors and FWarnings. Those lists
 * grow during a test, so a test that asks again clears them or counts on.
 */
#include "MVLib/K_Files.h"

#include "SettingsSandbox.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "platform/P_FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

// An existing file loses its old contents. When the ASSERT fails it leaves only this helper, so
// the calling test runs on without the file.
void Touch(const QString &aPath, const QByteArray &aData = "x")
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aData);
}

// Three strings whose roles each table sets. For JoinPath and Force_FileExt they are two inputs
// and the result; NameAndExtension has one input, A, and two results, B and Expected.
struct TTwoArgCase
{
    const char *A, *B, *Expected;
};

} // namespace

TEST(PathHelpers, JoinPathKeepsWindowsResultsAndTreatsSlashesAlike)
{
    // The separator follows the folder's style: "C:/Venues/" has a drive, so it and the name turn
    // to backslashes, while "/home/alice" keeps its slashes. One separator stands at the joint,
    // whichever side brought one. An empty folder gives the name alone, but an empty name gives an
    // empty result, not the folder.
    const TTwoArgCase cases[] = {
        {"C:\\Venues\\", "\\Hall.oryn", "C:\\Venues\\Hall.oryn"},
        {"C:\\Venues", "Hall.oryn", "C:\\Venues\\Hall.oryn"},
        {"C:/Venues/", "sub/Hall.oryn", "C:\\Venues\\sub\\Hall.oryn"},
        {"sub\\dir", "f", "sub\\dir\\f"},
        {"", "Hall.oryn", "Hall.oryn"},
        {"C:\\Venues", "", ""},
        {"/home/alice/", "/Hall.oryn", "/home/alice/Hall.oryn"},
        {"/home/alice", "Hall.oryn", "/home/alice/Hall.oryn"},
        {"/", "CCC.ccc", "/CCC.ccc"},
        {"dir", "sub/f", "dir/sub/f"},
        {"/home/alice", "odd\\name", "/home/alice/odd\\name"}, // a plain character on Linux
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinPath(c.A, c.B), c.Expected) << c.A << " + " << c.B;
}

TEST(PathHelpers, NameAndExtension)
{
    // Only the last dot behind the last separator starts an extension: "Hall.v2.oryn" splits into
    // "Hall.v2" and "oryn", while the dot in "/home/a.b/Hall" belongs to a folder. Both kinds of
    // slash count as separators here.
    const TTwoArgCase cases[] = {
        // name, Get_FileExtLower, Get_FileNameNoExt
        {"C:\\Venues\\Hall.ORYN", "oryn", "Hall"},
        {"/home/alice/Hall.Oryn", "oryn", "Hall"},
        {"/home/alice/Hall.v2.oryn", "oryn", "Hall.v2"},
        {"/home/alice/Hall.", "", "Hall"},
        {"Hall", "", "Hall"},
        {"/home/a.b/Hall", "", "Hall"},
        {"C:\\a.b\\Hall", "", "Hall"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Get_FileExtLower(c.A), c.B) << c.A;
        EXPECT_EQ(Get_FileNameNoExt(c.A), c.Expected) << c.A;
    }
    EXPECT_TRUE(HasFileExt("/a/Hall.ORYN", "oryn"));
    EXPECT_TRUE(HasFileExt("/a/Hall.oryn", "ORYN"));
    EXPECT_FALSE(HasFileExt("/a/Hall.oryn2", "oryn"));
    EXPECT_EQ(Path_SlashToBackslash("a/b\\c/"), "a\\b\\c\\");
}

TEST(PathHelpers, ForceFileExt)
{
    // The dot before the new extension is optional. A name that ends in a dot stays as it is, so
    // "/a/Hall.txt" forced to "" becomes "/a/Hall.", and forcing "oryn" on that no longer changes
    // it.
    const TTwoArgCase cases[] = {
        {"/a/Hall", "oryn", "/a/Hall.oryn"},
        {"/a/Hall", ".oryn", "/a/Hall.oryn"},
        {"/a/Hall.txt", "oryn", "/a/Hall.oryn"},
        {"/a/Hall.txt", "", "/a/Hall."},
        {"/a/Hall.", "oryn", "/a/Hall."},
        {"/a.b/Hall", "oryn", "/a.b/Hall.oryn"},
        {"C:\\a.b\\Hall", ".oryn", "C:\\a.b\\Hall.oryn"},
        {"", "oryn", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Force_FileExt(c.A, c.B), c.Expected) << c.A << " / " << c.B;
}

TEST(PathHelpers, ShortenPathDots)
{
    // The root, the last folder and the file name stay, and the folders between become one "..".
    // This is not a matter of length: "C:\a\b\file.oryn" grows from 16 to 17 characters. With a
    // single folder there is nothing to drop and the path stays whole.
    const struct
    {
        const char *Path, *Expected;
    } cases[] = {
        {"C:\\a\\file.oryn", "C:\\a\\file.oryn"},
        {"C:\\a\\b\\c\\file.oryn", "C:\\..\\c\\file.oryn"},
        {"C:\\a\\b\\file.oryn", "C:\\..\\b\\file.oryn"},
        {"\\\\server\\share\\a\\file.oryn", "\\\\..\\a\\file.oryn"},
        {"\\\\server\\file.oryn", "\\\\server\\file.oryn"},
        {"/home/alice/venues/file.oryn", "/../venues/file.oryn"},
        {"/home/file.oryn", "/home/file.oryn"},
        {"file.oryn", "file.oryn"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShortenPathDots(c.Path), c.Expected) << c.Path;
}

TEST(CommandLine, SwitchesAfterDashOrSlashIgnoringCase)
{
    // The first entry is the program's path and never counts as a switch. Only one leading dash or
    // slash is taken off, so "--embedding" leaves "-embedding" and does not match.
    const QStringList args = {"/usr/bin/oryx", "-Automation", "/regserver", "--embedding",
                              "/home/alice/Hall.oryn"};
    EXPECT_TRUE(HasCmdLineSwitch(args, "AUTOMATION"));
    EXPECT_TRUE(HasCmdLineSwitch(args, "RegServer"));
    EXPECT_FALSE(HasCmdLineSwitch(args, "EMBEDDING"));
    EXPECT_FALSE(HasCmdLineSwitch({"-automation"}, "AUTOMATION")); // the program itself
    // The order of the checks decides, not the order of the arguments: "-automation" gives 1
    // although "-UNREGSERVER" comes first, and "-regserver" wins over "-unregserver". A file name
    // that begins with a slash is no switch and leaves the mode at 0.
    const struct
    {
        QStringList Args;
        int32_t Mode;
    } cases[] = {
        {{"p", "/embedding"}, 1},
        {{"p", "-UNREGSERVER", "-automation"}, 1},
        {{"p", "-regserver", "-unregserver"}, 2},
        {{"p", "/unregserver"}, 3},
        {{"p", "/home/alice/Hall.oryn", "-DeleteAfterOpen"}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Get_ComServerMode(c.Args), c.Mode) << c.Args.join(' ').toStdString();
    EXPECT_FALSE(IsComServerStart());
}

TEST_F(SettingsSandbox, SaveQuestionAndFileErrorsTexts)
{
    EXPECT_EQ(Get_SaveProjectPrompt("/home/alice/Hall.oryn"),
              "Save project?  To file:\r\n\r\n  Hall.oryn");
    EXPECT_EQ(Get_SaveProjectPrompt(""), "Save project?  To file:\r\n\r\n  (new file)");
    FAnswer = mrNo;
    // The user's reply comes back unchanged, and the name is cut out of a path with backslashes
    // too.
    EXPECT_EQ(AskSaveProject("C:\\P\\Hall.oryn"), mrNo);
    EXPECT_EQ(FAsked, QStringList{"Save project?  To file:\r\n\r\n  Hall.oryn"});
    ShowOpenFileError("/a/Hall.oryn", "Broken.");
    ShowSaveFileError("/a/Hall.oryn");
    EXPECT_EQ(FErrors, QStringList({"Unable to open file \r\n/a/Hall.oryn\r\nBroken.",
                                    "Unable to save file \r\n/a/Hall.oryn"}));
}

TEST_F(SettingsSandbox, UnconnectedQuestionsAnswerCancel)
{
    // Empty hooks leave nobody to answer, so each question must take the cautious way out: cancel
    // the save, keep the loaded project. The time 1.0 is far older than a file just written, which
    // makes the two checks below want to ask.
    Set_FileMessageHooks({});
    EXPECT_EQ(AskSaveProject("/a/Hall.oryn"), mrCancel);
    const QString file = FRoot + "/Hall.oryn";
    Touch(file);
    EXPECT_EQ(Check_FileChanged_BeforeSave(file, 1.0), -1);
    EXPECT_FALSE(Check_FileChanged_Reload(file, 1.0));
}

TEST_F(SettingsSandbox, ReadOnlyAttribute)
{
    const QString file = FRoot + "/Hall.oryn";
    Touch(file);
    EXPECT_FALSE(IsFileReadOnly(file));
    // The result matches the state afterwards, not success: Remove_ReadOnly below returns false
    // although it did its work. For an empty or missing name both calls return false as well.
    EXPECT_TRUE(Set_ReadOnly(file));
    EXPECT_TRUE(IsFileReadOnly(file));
    // Looks at the permission bits themselves, since all three write rights must go, not just the
    // owner's.
    EXPECT_FALSE(QFileInfo(file).permissions() &
                 (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    EXPECT_FALSE(Remove_ReadOnly(file));
    EXPECT_FALSE(IsFileReadOnly(file));
    for (const QString &name : {QString(), FRoot + "/missing.oryn"}) {
        EXPECT_FALSE(IsFileReadOnly(name));
        EXPECT_FALSE(Set_ReadOnly(name));
        EXPECT_FALSE(Remove_ReadOnly(name));
    }
}

TEST_F(SettingsSandbox, AFolderHasNoReadOnlyAttributeToChange)
{
    const QString folder = FRoot + "/Venues";
    ASSERT_TRUE(QDir(FRoot).mkdir("Venues"));
    const QFile::Permissions before = QFileInfo(folder).permissions();
    EXPECT_FALSE(Set_ReadOnly(folder));
    EXPECT_EQ(QFileInfo(folder).permissions(), before);
    // Takes the write right away by hand. Even then a folder does not count as read-only, and
    // Remove_ReadOnly must not give the right back.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(IsFileReadOnly(folder));
    EXPECT_FALSE(Remove_ReadOnly(folder));
    EXPECT_FALSE(QFileInfo(folder).permissions() & QFile::WriteOwner);
    QFile::setPermissions(folder, before);
}

TEST_F(SettingsSandbox, DriveTypesFollowTheMountTable)
{
    // FRoot/net lies below FRoot but has a mount of its own, so the deeper entry decides for files
    // in it, while files directly in FRoot stay on a fixed drive.
    Mount_As(FRoot + "/net", "nfs4");
    EXPECT_EQ(Get_DriveType(FRoot + "/net/Hall.oryn"), drv_Remote);
    EXPECT_EQ(Get_DriveType(FRoot + "/Hall.oryn"), drv_Fixed);
    // Without a full path there is no mount to look up, so the type is 0.
    EXPECT_EQ(Get_DriveType("Hall.oryn"), 0);
    EXPECT_EQ(Get_DriveType(""), 0);
    EXPECT_TRUE(IsLocalOrNetworkFile(FRoot + "/net/Hall.oryn"));
    Mount_As(FRoot + "/stick", "vfat", true);
    EXPECT_FALSE(IsLocalOrNetworkFile(FRoot + "/stick/Hall.oryn"));
    EXPECT_TRUE(IsProgramOnFixedDrive());
    // Covers the program's own folder with a network mount, which turns the answer just checked
    // around.
    Mount_As(QFileInfo(Get_ProgramFile()).absolutePath(), "cifs");
    EXPECT_FALSE(IsProgramOnFixedDrive());
}

namespace {

const char *const kFixedReason = "Possibly by another instance of the application.";
const char *const kNetworkReason = "Possibly by another user on the network.";

} // namespace

TEST_F(SettingsSandbox, ChangedOnDiskAsksOnlyForNewerFilesOnFixedOrNetworkDrives)
{
    // Skipping the first character turns "/disk" into "disk". With the slash, mkdir would take it
    // as an absolute path outside FRoot.
    for (const char *folder : {"/disk", "/net", "/stick"})
        ASSERT_TRUE(QDir(FRoot).mkdir(folder + 1));
    const QString file = FRoot + "/disk/Hall.oryn";
    Touch(file);
    TDateTime age = 0;
    ASSERT_TRUE(FileAge(file, age));
    // Plays the time the program remembers from its last load or save. A TDateTime counts days, so
    // one second is 1/86400.
    const TDateTime before = age - 1.0 / 86400; // one second earlier

    Mount_As(FRoot + "/net", "nfs");
    // Before a save, 0 means go on without a question, 1 that the user chose OK, and -1 that the
    // user cancelled. A remembered time of 0, an equal time or an empty name must not bring up a
    // question.
    EXPECT_EQ(Check_FileChanged_BeforeSave(file, 0), 0);   // never saved or loaded
    EXPECT_EQ(Check_FileChanged_BeforeSave(file, age), 0); // not newer
    EXPECT_EQ(Check_FileChanged_BeforeSave("", before), 0);
    EXPECT_FALSE(Check_FileChanged_Reload(file, 0));
    EXPECT_FALSE(Check_FileChanged_Reload(file, -1));
    EXPECT_FALSE(Check_FileChanged_Reload(file, age));
    EXPECT_TRUE(FAsked.isEmpty());

    FAnswerOk = true;
    EXPECT_EQ(Check_FileChanged_BeforeSave(file, before), 1);
    FAnswerOk = false;
    EXPECT_EQ(Check_FileChanged_BeforeSave(file, before), -1);
    // Both calls ask, as an earlier answer is not remembered. The ASSERT also guards the index
    // below against an empty list.
    ASSERT_EQ(FAsked.size(), 2);
    EXPECT_EQ(FAsked[0], QString("Attention !\r\nThe file has been modified. ") + kFixedReason +
                             "\r\nIn order to prevent data-loss it is recommended\r\n"
                             "to save the project under a different filename\r\n"
                             "until the access-problem is resolved.\r\n\r\n"
                             "  OK:     Proceed to File-Dialog for new filename.\r\n"
                             "  CANCEL: Bail out");

    const QString netFile = FRoot + "/net/Hall.oryn";
    Touch(netFile);
    FAnswerOk = true;
    FAsked.clear();
    EXPECT_TRUE(Check_FileChanged_Reload(netFile, before));
    ASSERT_EQ(FAsked.size(), 1);
    EXPECT_EQ(FAsked[0], QString("Attention !\r\nThe file has been modified. ") + kNetworkReason +
                             "\r\n\r\n"
                             "  OK:     Reload project file (current data are lost).\r\n"
                             "  CANCEL: Keep project (save later under different filename)");

    Mount_As(FRoot + "/stick", "vfat", true);
    const QString stickFile = FRoot + "/stick/Hall.oryn";
    Touch(stickFile);
    FAsked.clear();
    // This file is newer than the remembered time just like the two before, so only the kind of
    // drive keeps the question away.
    EXPECT_EQ(Check_FileChanged_BeforeSave(stickFile, before), 0);
    EXPECT_FALSE(Check_FileChanged_Reload(stickFile, before));
    EXPECT_TRUE(FAsked.isEmpty());
}

TEST_F(SettingsSandbox, FileAgeIsTheLocalWriteTime)
{
    const QString file = FRoot + "/Hall.oryn";
    TDateTime age = 0;
    EXPECT_FALSE(FileAge(file, age));
    EXPECT_FALSE(FileAge("", age));
    Touch(file);
    ASSERT_TRUE(FileAge(file, age));
    // Allows 60 seconds, about 0.0007 days. A mix-up of UTC and local time would be off by at
    // least a quarter of an hour in zones away from UTC.
    EXPECT_NEAR(age, DateTime_Now(), 60.0 / 86400);
}

TEST_F(SettingsSandbox, UserDataFolderIsMadeBelowTheConfigHome)
{
    const QString expected = FRoot + "/config/VELMAR/";
    EXPECT_EQ(Get_UserDataFolder(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    // The second call finds the folder already there, which must count as success and give no
    // warning.
    EXPECT_EQ(Get_UserDataFolder(), expected);
    EXPECT_TRUE(FWarnings.isEmpty());
}

// In a fresh home the folders that the program makes for its settings and
// for the old contents of files it writes in place are the user's alone.
TEST_F(SettingsSandbox, TheProgramsFoldersInAFreshHomeAreTheUsersAlone)
{
    const QByteArray oldHome = qgetenv("HOME");
    const QString home = FRoot + "/home";
    ASSERT_TRUE(QDir().mkdir(home));
    qputenv("HOME", QFile::encodeName(home));
    // Without these two variables the folders fall back to .config and .cache below HOME, which
    // now points into the sandbox.
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_CACHE_HOME");
    // This mask alone would let new folders be read by others (0755), so the 0700 expected below
    // must come from the program. The mask holds for the whole process, so results are only
    // gathered until it is put back; an ASSERT before that would return and leave it changed.
    const mode_t mask = ::umask(022);
    const QString folder = Get_UserDataFolder();
    // Written in place, as a hard-linked file is, after a copy in the cache.
    const QString plan = FRoot + "/plan.oryn";
    QString error;
    // The order matters: the first call creates the file, the link gives it a second name, and
    // only then does the second call have old contents to keep and a reason to write in place.
    const bool saved = Replace_FileContents(plan, "old", error) &&
                       ::link(QFile::encodeName(plan).constData(),
                              QFile::encodeName(FRoot + "/hall.oryn").constData()) == 0 &&
                       Replace_FileContents(plan, "new", error);
    ::umask(mask);
    qputenv("HOME", oldHome);
    EXPECT_EQ(folder, home + "/.config/VELMAR/");
    ASSERT_TRUE(saved) << error.toStdString();
    for (const char *made : {"/.config", "/.config/VELMAR", "/.cache", "/.cache/VELMAR"}) {
        SCOPED_TRACE(made);
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(home + made).constData(), &st), 0);
        // The mask 07777 takes in the setuid, setgid and sticky bits too, so none of them may be
        // set either.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
    }
    EXPECT_EQ(QDir(home + "/.cache/VELMAR").entryList(QDir::Files | QDir::Hidden), QStringList{});
}

TEST_F(SettingsSandbox, UserDataFolderFailureTellsTheUserOnce)
{
    Block_ConfigHome();
    EXPECT_EQ(Get_UserDataFolder(), "");
    // The failure is met twice but told once. Only Reset_SettingsNotices lets the next failing
    // call warn again, which brings the count to 2.
    EXPECT_EQ(Get_UserDataFolder(), "");
    ASSERT_EQ(FWarnings.size(), 1);
    EXPECT_TRUE(FWarnings[0].contains(FRoot + "/blocker/config/VELMAR"));
    Reset_SettingsNotices();
    Get_UserDataFolder();
    EXPECT_EQ(FWarnings.size(), 2);
}

TEST_F(SettingsSandbox, ProgramAndShellFolders)
{
    EXPECT_EQ(Get_ProgramFolder(), QCoreApplication::applicationDirPath() + "/");
    // Whether this folder exists depends on the machine, so an empty result is accepted; otherwise
    // it must be an existing folder with a slash at the end.
    const QString documents = Get_MyDocumentsFolder();
    EXPECT_TRUE(documents.isEmpty() || (documents.endsWith('/') && QFileInfo(documents).isDir()));
    EXPECT_EQ(Get_SpecialFolder(CSIDL_LOCAL_APPDATA, false), FRoot + "/config/");
    EXPECT_THROW(Get_SpecialFolder(-5, false), EPlatformError);
}

TEST_F(SettingsSandbox, DroppedFilesKeepOnlyExistingFiles)
{
    Touch(FRoot + "/a.oryn");
    // Of a file, a folder, a missing file and a web address, only the first may get into the list.
    const QList<QUrl> drop = {QUrl::fromLocalFile(FRoot + "/a.oryn"), QUrl::fromLocalFile(FRoot),
                              QUrl::fromLocalFile(FRoot + "/missing.oryn"),
                              QUrl("https://example.invalid/x.oryn")};
    QStringList list;
    EXPECT_TRUE(Get_DroppedFiles(&drop, list, false));
    EXPECT_EQ(list, QStringList{FRoot + "/a.oryn"});
    // A null drop is allowed. Here the list still holds the name from before and the answer is
    // true; with an empty list it is false.
    EXPECT_TRUE(Get_DroppedFiles(nullptr, list, true));
    QStringList empty;
    EXPECT_FALSE(Get_DroppedFiles(nullptr, empty, false));

    // A name relative to the working folder, as a drop may hand it, is the
    // file there by its full name, which stays right after the folder changes.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FRoot));
    const QList<QUrl> relative = {QUrl::fromLocalFile("a.oryn"), QUrl::fromLocalFile("./a.oryn")};
    QStringList full;
    EXPECT_TRUE(Get_DroppedFiles(&relative, full, false));
    QDir::setCurrent(before);
    // Both spellings lead to the same file, and it is listed twice: duplicates are not removed.
    EXPECT_EQ(full, (QStringList{FRoot + "/a.oryn", FRoot + "/a.oryn"}));
}

// A name from outside by its full name: "." and ".." are taken out where the
// result names the same place, and ".." after a linked folder stays.
TEST_F(SettingsSandbox, FullFilenamesNameTheSamePlaceAsTheSystem)
{
    ASSERT_TRUE(QDir(FRoot).mkpath("venues/hall") && QDir(FRoot).mkpath("elsewhere/deep"));
    // For the system, "linked/.." is the folder elsewhere, not venues. Cutting the pair out of the
    // text would name another file, so that case must keep it.
    ASSERT_TRUE(QFile::link(FRoot + "/elsewhere/deep", FRoot + "/venues/linked"));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FRoot + "/venues"));
    struct TCase
    {
        QString name;
        QString full;
    };
    const TCase cases[] = {
        {"plan.oryn", FRoot + "/venues/plan.oryn"},
        {"./hall/../plan.oryn", FRoot + "/venues/plan.oryn"},
        {FRoot + "//venues/./plan.oryn", FRoot + "/venues/plan.oryn"},
        {"linked/../plan.oryn", FRoot + "/venues/linked/../plan.oryn"},
        {"", ""},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Get_FullFilename(c.name), c.full) << c.name.toStdString();
    QDir::setCurrent(before);
}

TEST_F(SettingsSandbox, ExploreFolderReportsAFailedStart)
{
    QString opened;
    // Stands in for the file manager: it records the folder and reports success only for names
    // ending in "ok". The file name is cut off before the opener is called.
    Set_FolderOpener([&](const QString &aFolder) {
        opened = aFolder;
        return opened.endsWith("ok");
    });
    Explore_Folder("/srv/ok/Hall.oryn");
    EXPECT_EQ(opened, "/srv/ok");
    EXPECT_TRUE(FErrors.isEmpty());
    Explore_Folder("/srv/broken/Hall.oryn");
    EXPECT_EQ(FErrors, QStringList{"Could not invoke File-Explorer at folder /srv/broken"});
}
