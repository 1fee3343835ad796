#include "platform/P_FileSystem.h"

#include "support/LinkedProject.h"
#include "support/OtherUser.h"
#include "support/QtPrinters.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

QByteArray Read_All(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ReplaceFileContents, MakesTheFolderAndReplacesWholeFiles)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/new/folder/Oryx.ini";
    QString error;
    ASSERT_TRUE(Replace_FileContents(path, "[A]\nx=1\n", error)) << error.toStdString();
    EXPECT_EQ(Read_All(path), "[A]\nx=1\n");
    ASSERT_TRUE(Replace_FileContents(path, "y", error));
    EXPECT_EQ(Read_All(path), "y");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(QDir(dir.path() + "/new/folder").entryList(QDir::Files | QDir::Hidden),
              QStringList{"Oryx.ini"});
}

TEST(ReplaceFileContents, FailsWithoutTouchingWhatIsThere)
{
    QTemporaryDir dir;
    const QString blocker = dir.path() + "/plain-file";
    QString error;
    ASSERT_TRUE(Replace_FileContents(blocker, "keep", error));
    EXPECT_FALSE(Replace_FileContents(blocker + "/Oryx.ini", "x", error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Read_All(blocker), "keep");

    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    EXPECT_FALSE(Replace_FileContents(dir.path() + "/folder", "x", error));
    EXPECT_TRUE(QFileInfo(dir.path() + "/folder").isDir());
}

TEST(FileIdentity, ChangesWithEveryReplacement)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/f";
    EXPECT_FALSE(Get_FileIdentity(path).Exists);
    QString error;
    ASSERT_TRUE(Replace_FileContents(path, "abc", error));
    const TFileIdentity first = Get_FileIdentity(path);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(first.Size, 3);
    EXPECT_EQ(Get_FileIdentity(path), first);
    ASSERT_TRUE(Replace_FileContents(path, "abc", error));
    EXPECT_NE(Get_FileIdentity(path), first); // same size, new file
}

namespace {

// The longest name the file system takes, 255 bytes with its extension.
QString LongestName(const QString &aFolder, const QString &aExtension)
{
    return aFolder + u'/' + QString(255 - aExtension.size(), u'n') + aExtension;
}

} // namespace

TEST(ReplaceFileContents, ReplacesAFileWithTheLongestNameAgainAndAgain)
{
    QTemporaryDir dir;
    const QString path = LongestName(dir.path(), ".ini");
    for (const QByteArray content : {"first", "second", "third"}) {
        QString error;
        ASSERT_TRUE(Replace_FileContents(path, content, error)) << error.toStdString();
        EXPECT_EQ(Read_All(path), content);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ReplacingFile, WritesUnderAShortNameBesideTheTarget)
{
    QTemporaryDir dir;
    for (const QString &target : {dir.path() + "/a", LongestName(dir.path(), ".oryn")}) {
        TReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        EXPECT_EQ(QFileInfo(file.fileName()).absolutePath(), QFileInfo(target).absolutePath());
        EXPECT_EQ(QFileInfo(file.fileName()).fileName().size(), 13);
        file.write("x");
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_EQ(Read_All(target), "x");
    }
}

TEST(ReplacingFile, CancelledOrFailedWritingKeepsTheTarget)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/kept";
    QString error;
    ASSERT_TRUE(Replace_FileContents(target, "old", error));
    {
        TReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("new");
        file.cancelWriting();
        EXPECT_FALSE(file.commit());
    }
    {
        TReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("dropped with the object");
    }
    EXPECT_EQ(Read_All(target), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept"});

    TReplacingFile folder(dir.path());
    EXPECT_FALSE(folder.open(QIODevice::WriteOnly));
    EXPECT_FALSE(folder.errorString().isEmpty());
}

TEST(ReplacingFile, KeepsPermissionsAndWritesThroughALink)
{
    QTemporaryDir dir;
    const QString target = dir.path() + "/shared";
    const QString link = dir.path() + "/link";
    QString error;
    ASSERT_TRUE(Replace_FileContents(target, "old", error));
    const QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, mode));
    ASSERT_TRUE(QFile::link(target, link));
    ASSERT_TRUE(Replace_FileContents(link, "new", error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read_All(target), "new");
    EXPECT_EQ(QFileInfo(target).permissions() & ~(QFile::ReadUser | QFile::WriteUser), mode);
}

// ---------------------------------------------------------------------------
// Links as the system follows them

namespace {

QString Canonical_Root(const QTemporaryDir &aDir)
{
    return QDir(aDir.path()).canonicalPath();
}

QStringList Entries(const QString &aFolder)
{
    return QDir(aFolder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                   QDir::NoDotAndDotDot);
}

std::string Replaced(const QString &aPath, const QByteArray &aData)
{
    QString error;
    return Replace_FileContents(aPath, aData, error) ? std::string() : error.toStdString();
}

} // namespace

TEST(ReplacingFileLinks, ALinkUnderALinkedFolderSavesTheFileThatWasOpened)
{
    for (const bool unrelated : {true, false}) {
        SCOPED_TRACE(unrelated ? "beside an unrelated file" : "alone");
        QTemporaryDir dir;
        TLinkedProject layout;
        ASSERT_TRUE(layout.Make(Canonical_Root(dir), unrelated));
        ASSERT_EQ(Read_All(layout.Opened), TLinkedProject::cProjectBytes);

        EXPECT_EQ(TReplacingFile(layout.Opened).Target(), layout.Project);
        EXPECT_EQ(Replaced(layout.Opened, "saved"), "");
        EXPECT_EQ(Read_All(layout.Project), "saved");
        EXPECT_EQ(Read_All(layout.Unrelated),
                  unrelated ? QByteArray(TLinkedProject::cUnrelatedBytes) : "<missing>");
        EXPECT_TRUE(QFileInfo(layout.Link).isSymLink());
        EXPECT_TRUE(QFileInfo(Canonical_Root(dir) + "/user/current").isSymLink());
    }
}

TEST(ReplacingFileLinks, ALinkToAFileYetToBeMadeMakesItWhereTheSystemWould)
{
    QTemporaryDir dir;
    const QString root = Canonical_Root(dir);
    TLinkedProject layout;
    ASSERT_TRUE(layout.Make(root, true));
    const QString link = root + "/user/data/venues/2026/hall/new.oryn";
    ASSERT_TRUE(Make_Symlink("../shared/new.oryn", link));

    EXPECT_EQ(Replaced(root + "/user/current/new.oryn", "new"), "");
    EXPECT_EQ(Read_All(root + "/user/data/venues/2026/shared/new.oryn"), "new");
    EXPECT_FALSE(QFileInfo::exists(root + "/user/shared/new.oryn"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A folder to be made below the linked folder is made where the system
    // takes ".." from.
    EXPECT_EQ(Replaced(root + "/user/current/../settings/Oryx.ini", "[S]\n"), "");
    EXPECT_EQ(Read_All(root + "/user/data/venues/2026/settings/Oryx.ini"), "[S]\n");
    EXPECT_FALSE(QFileInfo::exists(root + "/user/settings"));
}

TEST(ReplacingFileLinks, AChainOfLinksWithoutEndFailsAndWritesNothing)
{
    QTemporaryDir dir;
    const QString root = Canonical_Root(dir);
    ASSERT_TRUE(Make_Symlink("b.oryn", root + "/a.oryn"));
    ASSERT_TRUE(Make_Symlink("a.oryn", root + "/b.oryn"));
    ASSERT_TRUE(Make_Symlink("self.oryn", root + "/self.oryn"));
    for (const char *name : {"/a.oryn", "/b.oryn", "/self.oryn"}) {
        EXPECT_EQ(Replaced(root + name, "x"), "Too many levels of symbolic links") << name;
        EXPECT_TRUE(QFileInfo(root + name).isSymLink()) << name;
    }
    EXPECT_EQ(Entries(root), (QStringList{"a.oryn", "b.oryn", "self.oryn"}));
}

// ---------------------------------------------------------------------------
// Files that must stay the same file

TEST(ReplacingFileInPlace, AHardLinkedFileStaysOneFileWithEveryNewSize)
{
    QTemporaryDir dir;
    const QString first = dir.path() + "/plan.oryn";
    const QString second = dir.path() + "/copy-for-the-hall.oryn";
    ASSERT_TRUE(Put_File(first, "the old contents of the project"));
    ASSERT_TRUE(Make_HardLink(first, second));
    const TKeptFile kept = Kept_Of(first);
    ASSERT_EQ(kept.Links, 2u);

    const QByteArray large(300 * 1024, 'L');
    for (const QByteArray &content : {large, QByteArray("short"), QByteArray()}) {
        SCOPED_TRACE(content.size());
        EXPECT_EQ(Replaced(first, content), "");
        EXPECT_EQ(Read_All(second), content);
        EXPECT_EQ(Kept_Of(second), kept);
    }
    {
        TReplacingFile file(second);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        file.write("dropped");
        file.cancelWriting();
    }
    EXPECT_EQ(Read_All(first), "");
    EXPECT_EQ(Entries(dir.path()), (QStringList{"copy-for-the-hall.oryn", "plan.oryn"}));
}

// ---------------------------------------------------------------------------
// Owners, groups and folders as users keep them

namespace {

// Needs root for the owners; other users reach the root folder.
class ReplacingFileOwners : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!Other_UsersAvailable())
            GTEST_SKIP() << "owners can only be given as root, to ids the system maps";
        ASSERT_TRUE(FDir.isValid());
        FRoot = Canonical_Root(FDir);
        ASSERT_EQ(::chmod(QFile::encodeName(FRoot).constData(), 0755), 0);
    }

    QString Folder(const char *aName, uid_t aUid, gid_t aGid, mode_t aMode)
    {
        const QString folder = FRoot + '/' + aName;
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(Set_Owner(folder, aUid, aGid, aMode));
        return folder;
    }

    static QString File(const QString &aPath, uid_t aUid, gid_t aGid, mode_t aMode)
    {
        EXPECT_TRUE(Put_File(aPath, "old"));
        EXPECT_TRUE(Set_Owner(aPath, aUid, aGid, aMode));
        return aPath;
    }

    static std::string Saved_As(const TOtherUser &aUser, const QString &aPath,
                                const QByteArray &aData)
    {
        return Run_As(aUser, [&] { return Replaced(aPath, aData); });
    }

    QTemporaryDir FDir;
    QString FRoot;
};

const TOtherUser cGroupMember{cOtherUid, cOtherUid, {cSharedGid}};

} // namespace

TEST_F(ReplacingFileOwners, AnotherUsersFileSavedByRootStaysTheirs)
{
    const QString path = File(FRoot + "/plan.oryn", cOwnerUid, cSharedGid, 0640);
    const TKeptFile before = Kept_Of(path);
    EXPECT_EQ(Replaced(path, "new"), "");
    EXPECT_EQ(Read_All(path), "new");
    const TKeptFile after = Kept_Of(path);
    EXPECT_EQ(after.Uid, before.Uid);
    EXPECT_EQ(after.Gid, before.Gid);
    EXPECT_EQ(after.Mode, before.Mode);
}

TEST_F(ReplacingFileOwners, AGroupMemberSavesAFileTheGroupShares)
{
    const QString folder = Folder("shared", cOwnerUid, cSharedGid, 02775);
    const QString path = File(folder + "/plan.oryn", cOwnerUid, cSharedGid, 0660);
    const TKeptFile before = Kept_Of(path);

    EXPECT_EQ(Saved_As(cGroupMember, path, "by a member"), "");
    EXPECT_EQ(Kept_Of(path), before);
    EXPECT_EQ(Entries(folder), QStringList{"plan.oryn"});
    // The owner still reads it.
    EXPECT_EQ(Run_As({cOwnerUid, cOwnerUid, {}},
                     [&] { return Read_All(path) == "by a member" ? "" : "not readable"; }),
              "");
}

TEST_F(ReplacingFileOwners, AWritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    const QString folder = Folder("etc/oryx", 0, 0, 0755);
    const QString path = File(folder + "/Oryx.ini", cOtherUid, cOtherUid, 0644);
    const TKeptFile before = Kept_Of(path);

    EXPECT_EQ(Saved_As({}, path, "[Program]\nUnitType=2\n"), "");
    EXPECT_EQ(Read_All(path), "[Program]\nUnitType=2\n");
    EXPECT_EQ(Kept_Of(path), before);
    // A new file there is still refused, and says why.
    EXPECT_EQ(Saved_As({}, folder + "/new.ini", "x"), "Permission denied");
    EXPECT_EQ(Entries(folder), QStringList{"Oryx.ini"});
}

TEST_F(ReplacingFileOwners, AnotherUsersWritableFileInAStickySharedFolderIsSaved)
{
    struct TCase
    {
        const char *name;
        TOtherUser saver;
    };
    const TCase cases[] = {
        {"another user", {}},
        // Could give a new file the owner, but is refused the rename.
        {"root without owner rights", {0, 0, {}, true}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Folder("pool", cOtherUid + 1, cOtherUid + 1, 01777);
        const QString path = File(folder + "/plan.oryn", cOwnerUid, cOwnerUid, 0666);
        const TKeptFile before = Kept_Of(path);
        EXPECT_EQ(Saved_As(c.saver, path, "by another"), "");
        EXPECT_EQ(Read_All(path), "by another");
        EXPECT_EQ(Kept_Of(path), before);
        EXPECT_EQ(Entries(folder), QStringList{"plan.oryn"});
    }
}

TEST_F(ReplacingFileOwners, AReadOnlyFileIsStillRefused)
{
    const QString path = File(FRoot + "/plan.oryn", cOtherUid, cOtherUid, 0444);
    EXPECT_EQ(Saved_As({}, path, "x"), "Existing file " + path.toStdString() + " is not writable");
    EXPECT_EQ(Read_All(path), "old");
}

// ---------------------------------------------------------------------------
// A full disk

namespace {

class ReplacingFileFullDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!Running_AsRoot())
            GTEST_SKIP() << "mounting needs root";
        if (!FDisk.Mounted())
            GTEST_SKIP() << "no file system could be mounted";
    }

    // An old file whose blocks are on the disk, the rest of which is full but
    // for a little more than a page.
    QString Old_File(const char *aName, const QByteArray &aOld)
    {
        const QString path = FDisk.File(aName);
        EXPECT_TRUE(Put_File(path, aOld));
        EXPECT_TRUE(FDisk.Fill(6 * 1024));
        return path;
    }

    TSmallDisk FDisk;
};

const QByteArray cOldContents = QByteArray(8 * 1024, 'o');
const QByteArray cTooLarge = QByteArray(64 * 1024, 'n');

} // namespace

TEST_F(ReplacingFileFullDisk, AShortWriteSaysTheDiskIsFullAndKeepsTheFile)
{
    const QString path = Old_File("plan.oryn", cOldContents);
    EXPECT_EQ(Replaced(path, cTooLarge), "No space left on device");
    EXPECT_EQ(Read_All(path), cOldContents);

    TReplacingFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(cTooLarge), -1);
    EXPECT_EQ(file.errorString(), "No space left on device");
    EXPECT_FALSE(file.commit());
    EXPECT_EQ(file.errorString(), "No space left on device");
    EXPECT_EQ(Read_All(path), cOldContents);
    EXPECT_EQ(Entries(FDisk.Path()), (QStringList{".filler", "plan.oryn"}));
}

TEST_F(ReplacingFileFullDisk, AFileWrittenInPlaceKeepsItsContentsWhenTheNewOnesDoNotFit)
{
    const QString path = Old_File("plan.oryn", cOldContents);
    const QString second = FDisk.File("second.oryn");
    ASSERT_TRUE(Make_HardLink(path, second));
    const TKeptFile before = Kept_Of(path);

    EXPECT_EQ(Replaced(path, cTooLarge), "No space left on device");
    EXPECT_EQ(Read_All(path), cOldContents);
    EXPECT_EQ(QFileInfo(path).size(), cOldContents.size());

    // What fits in the file's own blocks is written there.
    const QByteArray smaller(4 * 1024, 's');
    EXPECT_EQ(Replaced(second, smaller), "");
    EXPECT_EQ(Read_All(path), smaller);
    EXPECT_EQ(Kept_Of(path), before);
    EXPECT_EQ(Entries(FDisk.Path()), (QStringList{".filler", "plan.oryn", "second.oryn"}));
}

// A file system that reserves no space ahead still has the file written.
TEST(ReplacingFileWithoutReservations, AFileIsWrittenInPlaceWhereNothingCanBeReserved)
{
    if (!Other_UsersAvailable())
        GTEST_SKIP() << "mounting and owners need root";
    TSmallDisk disk({}, "ramfs", "");
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system could be mounted";
    ASSERT_TRUE(Set_Owner(disk.Path(), 0, 0, 0755));
    const QString path = disk.File("plan.oryn");
    ASSERT_TRUE(Put_File(path, cOldContents));
    ASSERT_TRUE(Make_HardLink(path, disk.File("second.oryn")));
    // Write-only to its owner, so the C library cannot stand in for the file
    // system either.
    ASSERT_TRUE(Set_Owner(path, cOtherUid, cOtherUid, 0200));
    for (const QByteArray &content : {cTooLarge, QByteArray("short")}) {
        SCOPED_TRACE(content.size());
        EXPECT_EQ(Run_As({}, [&] { return Replaced(path, content); }), "");
        EXPECT_EQ(Read_All(path), content);
    }
}

// A file size limit cuts a write short as a full disk does.
TEST(ReplacingFileWriteErrors, AWriteCutShortNamesItsCause)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/plan.oryn";
    ASSERT_TRUE(Put_File(path, "old"));
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    rlimit small = kept;
    small.rlim_cur = 10000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = Replaced(path, QByteArray(20000, 'x'));
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "File too large");
    EXPECT_EQ(Read_All(path), "old");
    EXPECT_EQ(Entries(dir.path()), QStringList{"plan.oryn"});
}
