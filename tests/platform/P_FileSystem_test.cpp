#include "platform/P_FileSystem.h"

#include "support/BindMount.h"
#include "support/CacheHome.h"
#include "support/HeldSave.h"
#include "support/LinkedProject.h"
#include "support/LoopDisk.h"
#include "support/OtherUser.h"
#include "support/QtPrinters.h"
#include "support/SmallDisk.h"
#include "support/TwiceMountedShare.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>

namespace {

// The copies that files written in place keep of their old contents go to a
// cache of the tests' own.
class CacheHomeEnvironment : public testing::Environment
{
public:
    void SetUp() override { FHome = std::make_unique<TCacheHome>(); }
    void TearDown() override { FHome.reset(); }

private:
    std::unique_ptr<TCacheHome> FHome;
};

[[maybe_unused]] testing::Environment *const gCacheHome =
    testing::AddGlobalTestEnvironment(new CacheHomeEnvironment);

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

namespace {

// The file that an open file's handle stands for: its name, or the name
// that the folder would give an unnamed file.
QString Open_FileOf(const QFile &aFile)
{
    return aFile.fileName().isEmpty() ? QStringLiteral("/proc/self/fd/%1").arg(aFile.handle())
                                      : aFile.fileName();
}

} // namespace

// Whatever the target's name, the new contents are written in its folder
// under none while they grow.
TEST(ReplacingFile, WritesUnnamedBesideTheTarget)
{
    QTemporaryDir dir;
    for (const QString &target : {dir.path() + "/a", LongestName(dir.path(), ".oryn")}) {
        ASSERT_TRUE(Put_File(target, "old"));
        TReplacingFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << file.errorString().toStdString();
        file.write(QByteArray(100000, 'x'));
        EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(target).fileName()});
        struct stat beside = {};
        struct stat written = {};
        ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &beside), 0);
        ASSERT_EQ(::fstat(file.handle(), &written), 0);
        EXPECT_EQ(written.st_dev, beside.st_dev);
        ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
        EXPECT_EQ(Read_All(target), QByteArray(100000, 'x'));
        EXPECT_EQ(Entries(dir.path()), QStringList{QFileInfo(target).fileName()});
        ASSERT_TRUE(QFile::remove(target));
    }
}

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

// The copy of the old contents takes a name that fits beside the longest.
TEST(ReplacingFileInPlace, AHardLinkedFileWithTheLongestNameIsWrittenAgainAndAgain)
{
    QTemporaryDir dir;
    const QString path = LongestName(dir.path(), ".oryn");
    ASSERT_TRUE(Put_File(path, "old"));
    ASSERT_TRUE(Make_HardLink(path, dir.path() + "/hall.oryn"));
    for (const QByteArray content : {"first", "second"}) {
        EXPECT_EQ(Replaced(path, content), "");
        EXPECT_EQ(Read_All(dir.path() + "/hall.oryn"), content);
    }
    EXPECT_EQ(Entries(dir.path()).size(), 2);
    EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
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

// A service or kiosk account without a home of its own: the copy of the old
// contents goes to the temporary folder, and only where that takes none
// either is the file left unwritten.
TEST_F(ReplacingFileOwners, AUserWithoutAHomeKeepsTheOldContentsInTheTemporaryFolder)
{
    const QString folder = Folder("etc/oryx", 0, 0, 0755);
    const QString path = File(folder + "/Oryx.ini", cOtherUid, cOtherUid, 0644);
    struct TCase
    {
        const char *name;
        QString temporary;
        std::string error;
    };
    const TCase cases[] = {
        {"a temporary folder", Folder("tmp", 0, 0, 01777), ""},
        {"no folder takes the copy", Folder("closed", 0, 0, 0755),
         "No copy of the old contents of " + path.toStdString() +
             " could be kept (Permission denied), and without one it is not written over; it "
             "was left as it was"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray wanted = "[Program]\nUnitType=" + QByteArray(c.name) + "\n";
        EXPECT_EQ(Run_As({},
                         [&] {
                             ::setenv("HOME", "/nonexistent", 1);
                             ::unsetenv("XDG_CACHE_HOME");
                             ::setenv("TMPDIR", QFile::encodeName(c.temporary).constData(), 1);
                             return Replaced(path, wanted);
                         }),
                  c.error);
        if (c.error.empty()) {
            EXPECT_EQ(Read_All(path), wanted);
        }
        EXPECT_EQ(Entries(folder), QStringList{"Oryx.ini"});
        EXPECT_EQ(Entries(c.temporary), QStringList{});
    }
    EXPECT_EQ(Read_All(path), "[Program]\nUnitType=a temporary folder\n");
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

    EXPECT_EQ(Replaced(path, cTooLarge), "No space left on device; the file was left as it was");
    EXPECT_EQ(Read_All(path), cOldContents);
    EXPECT_EQ(QFileInfo(path).size(), cOldContents.size());

    // What fits in the file's own blocks is written there.
    const QByteArray smaller(4 * 1024, 's');
    EXPECT_EQ(Replaced(second, smaller), "");
    EXPECT_EQ(Read_All(path), smaller);
    EXPECT_EQ(Kept_Of(path), before);
    EXPECT_EQ(Entries(FDisk.Path()), (QStringList{".filler", "plan.oryn", "second.oryn"}));
}

// A file system that reserves no space ahead still has the file written; a
// file whose old contents cannot be read, so that no copy of them can be
// kept, is not written over.
TEST(ReplacingFileWithoutReservations, AFileIsWrittenInPlaceWhereNothingCanBeReserved)
{
    if (!Other_UsersAvailable())
        GTEST_SKIP() << "mounting and owners need root";
    TSmallDisk disk({}, "ramfs", "");
    if (!disk.Mounted())
        GTEST_SKIP() << "no file system could be mounted";
    ASSERT_TRUE(Set_Owner(disk.Path(), 0, 0, 0755));
    const QString path = disk.File("plan.oryn");
    ASSERT_TRUE(Put_File(path, ""));
    ASSERT_TRUE(Make_HardLink(path, disk.File("second.oryn")));
    // Write-only to its owner, so the C library cannot stand in for the file
    // system either.
    ASSERT_TRUE(Set_Owner(path, cOtherUid, cOtherUid, 0200));
    EXPECT_EQ(Run_As({}, [&] { return Replaced(path, cTooLarge); }), "");
    EXPECT_EQ(Read_All(path), cTooLarge);

    EXPECT_EQ(Run_As({}, [&] { return Replaced(path, "short"); }),
              "No copy of the old contents of " + path.toStdString() +
                  " could be kept (the file cannot be read), and without one it is not "
                  "written over; it was left as it was");
    EXPECT_EQ(Read_All(path), cTooLarge);
    EXPECT_EQ(Entries(disk.Path()), (QStringList{"plan.oryn", "second.oryn"}));
    EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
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

// ---------------------------------------------------------------------------
// The old contents kept while a file is written in place

namespace {

// Old contents that tell every byte's place from its neighbours'.
QByteArray Patterned(qsizetype aSize, char aSeed)
{
    constexpr qsizetype cPeriod = 251;
    QByteArray period(cPeriod, Qt::Uninitialized);
    for (qsizetype at = 0; at < cPeriod; ++at)
        period[at] = static_cast<char>(aSeed + at);
    return period.repeated(aSize / cPeriod + 1).left(aSize);
}

// A nearly full btrfs of its own: blocks are copied on writing there, so
// that overwriting in place needs room the reservation does not give.
class ReplacingFileOnBtrfs : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!FDisk.Mounted())
            GTEST_SKIP() << FDisk.Why().toStdString();
    }

    TLoopDisk FDisk{"mkfs.btrfs", {"--mixed", "-q", "-f"}, 16};
};

const QByteArray cOldPlan = Patterned(2 << 20, 'o');

} // namespace

TEST_F(ReplacingFileOnBtrfs, AFailedInPlaceWriteOnANearlyFullDiskKeepsTheFileByteForByte)
{
    struct TCase
    {
        const char *name;
        bool hardLinked; // else another user's file in a folder that takes no new file
        qsizetype newSize;
        const char *error;
    };
    // A megabyte is free besides the old file's two.
    const TCase cases[] = {
        {"a hard-linked file, cloned beside itself", true, (2 << 20) + (256 << 10),
         "No space left on device; the file was left as it was"},
        {"a file copied into the cache makes room with its old blocks", false, (5 << 20) / 2, ""},
        {"a file copied into the cache", false, 4 << 20,
         "No space left on device; the file was left as it was"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.hardLinked && !Other_UsersAvailable())
            continue;
        ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(FDisk.Path()).path()).constData(), 0755), 0);
        const QString path = FDisk.File("plan.oryn");
        ASSERT_TRUE(Put_File(path, cOldPlan));
        QStringList entries{".filler", "plan.oryn"};
        if (c.hardLinked) {
            ASSERT_TRUE(Make_HardLink(path, FDisk.File("hall.oryn")));
            entries.insert(1, "hall.oryn");
        } else {
            ASSERT_TRUE(Set_Owner(path, cOtherUid, cOtherUid, 0644));
        }
        const TKeptFile before = Kept_Of(path);
        ASSERT_TRUE(FDisk.Fill(1 << 20));
        const auto saved = [&](const QByteArray &aData) {
            return c.hardLinked ? Replaced(path, aData)
                                : Run_As({}, [&] { return Replaced(path, aData); });
        };

        const QByteArray wanted = Patterned(c.newSize, 'n');
        EXPECT_EQ(saved(wanted), c.error);
        EXPECT_TRUE(Read_All(path) == (*c.error ? cOldPlan : wanted)) << "the file is torn";
        EXPECT_EQ(Entries(FDisk.Path()), entries);
        EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});

        // What fits is written.
        const QByteArray smaller = Patterned(256 << 10, 's');
        EXPECT_EQ(saved(smaller), "");
        EXPECT_TRUE(Read_All(path) == smaller);
        EXPECT_EQ(Kept_Of(path), before);
        EXPECT_EQ(Entries(FDisk.Path()), entries);
        EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
        for (const QString &name : entries)
            ASSERT_TRUE(QFile::remove(FDisk.Path() + '/' + name));
    }
}

// The copy lies where the README says: beside the file where the file system
// clones, else in the cache; both are named after the file.
TEST(ReplacingFileKilled, AKillInTheMiddleOfAnInPlaceWriteLeavesACopyOfTheOldContents)
{
    QTemporaryDir plain;
    std::unique_ptr<TLoopDisk> btrfs;
    if (Running_AsRoot())
        btrfs = std::make_unique<TLoopDisk>("mkfs.btrfs", QStringList{"--mixed", "-q", "-f"}, 16);
    struct TCase
    {
        const char *name;
        QString folder;
        bool cloned;
    };
    const TCase cases[] = {
        {"where files are not cloned", plain.path(), false},
        {"on btrfs", btrfs && btrfs->Mounted() ? btrfs->Path() : QString(), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder.isEmpty())
            continue;
        const QString path = c.folder + "/plan.oryn";
        ASSERT_TRUE(Put_File(path, cOldPlan));
        ASSERT_TRUE(Make_HardLink(path, c.folder + "/hall.oryn"));
        const QString copy = (c.cloned ? c.folder : Get_KeptContentsFolder()) + "/plan.oryn.old";

        ASSERT_TRUE(Killed_WhileWriting(path, Patterned(2 << 20, 'n')));
        EXPECT_TRUE(Read_All(path) != cOldPlan) << "the kill came after the write";
        EXPECT_TRUE(Read_All(copy) == cOldPlan)
            << Entries(QFileInfo(copy).path()).join(' ').toStdString();

        // The next save keeps that copy for the user and no other.
        EXPECT_EQ(Replaced(path, "saved"), "");
        EXPECT_EQ(Read_All(c.folder + "/hall.oryn"), "saved");
        EXPECT_TRUE(Read_All(copy) == cOldPlan);
        // A clone beside the file is noted in the cache, where the file's
        // next open looks wherever the file went.
        EXPECT_EQ(Entries(c.folder).size() + Entries(Get_KeptContentsFolder()).size(),
                  c.cloned ? 4 : 3);
        ASSERT_TRUE(QFile::remove(copy));
        // The note of a clone that is gone goes at the next look.
        EXPECT_EQ(Untold_KeptCopies(path).size(), 0);
        EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
    }
}

// A save killed once its new contents are whole, right before they take the
// file's place, leaves the file as it was and nothing beside it.
TEST(ReplacingFileKilled, AKillBeforeTheRenameLeavesNothingBesideTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/k.oryn";
    const QByteArray old = Patterned(5 << 20, 'o');
    ASSERT_TRUE(Put_File(path, old));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        int told[2];
        ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            TReplacingFile file(path);
            const QByteArray data = Patterned(5 << 20, 'n');
            const bool whole =
                file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush();
            [[maybe_unused]] const ssize_t said = ::write(told[1], whole ? "w" : "f", 1);
            for (;;)
                ::pause();
        }
        ::close(told[1]);
        char said = 0;
        const bool heard = ::read(told[0], &said, 1) == 1;
        ::close(told[0]);
        ASSERT_GT(child, 0);
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(heard && said == 'w');
        EXPECT_EQ(Entries(dir.path()), QStringList{"k.oryn"});
        EXPECT_TRUE(Read_All(path) == old);
    }
}

// A copy that a kill left records its file: it is found for that file, under
// any name that leads there, and for no other of the same name; once told of
// it is not found again, and saving the file keeps it.
TEST(ReplacingFileKilled, ACopyLeftByAKillIsFoundForItsOwnFileUntilTheUserIsTold)
{
    QTemporaryDir dir;
    const QString root = Canonical_Root(dir);
    const QString first = root + "/main hall/plan.oryn";
    const QString second = root + "/foyer/plan.oryn";
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (const QString &path : {first, second}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        ASSERT_TRUE(Put_File(path, Patterned(200 << 10, path == first ? 'a' : 'b')));
        ASSERT_TRUE(Make_HardLink(path, QFileInfo(path).path() + "/hall.oryn"));
        ASSERT_TRUE(Killed_WhileWriting(path, Patterned(300 << 10, 'n')));
    }
    const QDateTime after = QDateTime::currentDateTimeUtc().addSecs(1);
    ASSERT_TRUE(Make_Symlink("main hall/plan.oryn", root + "/current.oryn"));

    const QList<TKeptCopyNote> notes = Untold_KeptCopies(root + "/current.oryn");
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(Read_All(notes[0].Copy) == Patterned(200 << 10, 'a'));
    EXPECT_TRUE(notes[0].Made >= before && notes[0].Made <= after)
        << notes[0].Made.toString().toStdString();
    const QList<TKeptCopyNote> others = Untold_KeptCopies(second);
    ASSERT_EQ(others.size(), 1);
    EXPECT_TRUE(Read_All(others[0].Copy) == Patterned(200 << 10, 'b'));
    // The file's other name, by its device and inode.
    const QList<TKeptCopyNote> linked = Untold_KeptCopies(root + "/main hall/hall.oryn");
    ASSERT_EQ(linked.size(), 1);
    EXPECT_EQ(linked[0].Copy, notes[0].Copy);

    EXPECT_EQ(Replaced(first, "saved"), "");
    EXPECT_EQ(Untold_KeptCopies(first).size(), 1);
    Mark_KeptCopyTold(notes[0].Copy);
    EXPECT_EQ(Untold_KeptCopies(first).size(), 0);
    EXPECT_EQ(Untold_KeptCopies(second).size(), 1);
    EXPECT_TRUE(Read_All(notes[0].Copy) == Patterned(200 << 10, 'a'));
    for (const TKeptCopyNote &note : notes + others)
        ASSERT_TRUE(QFile::remove(note.Copy));
}

// A copy records its file's inode, and inodes are given again once a file is
// gone: a new file that got one, made after the copy, hears nothing of the
// old file's copy, while the old name, where it still is that file, is heard.
TEST(ReplacingFileKilled, ACopyIsNotToldOfToAFileThatOnlyGotItsOldInode)
{
    QTemporaryDir dir;
    const QString root = Canonical_Root(dir);
    const QString fresh = root + "/fresh.oryn";
    const QString gone = root + "/gone.oryn";
    const QString copy = gone + ".old";
    ASSERT_TRUE(Put_File(fresh, "new file"));
    ASSERT_TRUE(Put_File(copy, "old contents of gone.oryn"));
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    const QByteArray identity = QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' +
                                QByteArray::number(static_cast<qulonglong>(st.st_ino));
    // Made before the old file went and its inode was given to the new one.
    const QByteArray made =
        QDateTime::currentDateTimeUtc().addSecs(-60).toString(Qt::ISODateWithMs).toLatin1();
    const QByteArray copyName = QFile::encodeName(copy);
    const QByteArray goneName = QFile::encodeName(gone);
    for (const auto &[name, value] : {std::pair{"user.oryx.kept-of", goneName},
                                      std::pair{"user.oryx.kept-id", identity},
                                      std::pair{"user.oryx.kept-at", made}})
        ASSERT_EQ(::setxattr(copyName.constData(), name, value.constData(), value.size(), 0), 0)
            << "the temporary folder takes no user attributes";

    EXPECT_EQ(Untold_KeptCopies(fresh).size(), 0);
    ASSERT_TRUE(Put_File(gone, "another file under the old name"));
    EXPECT_EQ(Untold_KeptCopies(fresh).size(), 0);
    ASSERT_TRUE(QFile::remove(gone));
    ASSERT_TRUE(Make_HardLink(fresh, gone));
    EXPECT_EQ(Untold_KeptCopies(fresh).size(), 1);
}

// A save killed while it wrote into the file left a copy of the old
// contents; then the file was renamed, or its folder was, or the folder was
// moved into another on the same disk, or the file was. The file, made before
// the copy, still finds it under its new name: in the cache, or, on a disk
// that clones (btrfs, XFS), beside the file, which the file may have left, and which a
// look while the disk was away did not forget.
TEST(ReplacingFileKilled, AFileRenamedOrMovedAfterAKilledSaveStillFindsItsCopy)
{
    struct TCase
    {
        const char *name;
        const char *from;
        const char *to;
        const char *file;  // the project's name afterwards
        const char *clone; // the folder of a clone beside it afterwards
    };
    const TCase cases[] = {
        {"the file renamed", "venues/main hall/plan.oryn", "venues/main hall/plan 2026.oryn",
         "venues/main hall/plan 2026.oryn", "venues/main hall"},
        {"its folder renamed", "venues/main hall", "venues/big hall", "venues/big hall/plan.oryn",
         "venues/big hall"},
        {"its folder moved", "venues/main hall", "archive/main hall", "archive/main hall/plan.oryn",
         "archive/main hall"},
        {"the file moved into another folder", "venues/main hall/plan.oryn",
         "archive/2026/plan.oryn", "archive/2026/plan.oryn", "venues/main hall"},
    };
    // Disks that clone files; the smallest XFS there is stays a sparse image.
    std::unique_ptr<TLoopDisk> cloning[2];
    if (Running_AsRoot()) {
        cloning[0] =
            std::make_unique<TLoopDisk>("mkfs.btrfs", QStringList{"--mixed", "-q", "-f"}, 16);
        cloning[1] = std::make_unique<TLoopDisk>("mkfs.xfs",
                                                 QStringList{"-q", "-f", "-m", "reflink=1"}, 300);
    }
    const TLoopDisk *const disks[] = {nullptr, cloning[0].get(), cloning[1].get()};
    for (const TLoopDisk *disk : disks) {
        const bool cloned = disk != nullptr;
        SCOPED_TRACE(disk == nullptr            ? "where files are not cloned"
                     : disk == cloning[0].get() ? "on btrfs"
                                                : "on XFS");
        if (cloned && !disk->Mounted())
            continue;
        int round = 0;
        for (const TCase &c : cases) {
            SCOPED_TRACE(c.name);
            QTemporaryDir dir;
            const QString root =
                cloned ? disk->Path() + "/" + QString::number(++round) : Canonical_Root(dir);
            ASSERT_TRUE(QDir().mkpath(root + "/venues/main hall"));
            ASSERT_TRUE(QDir().mkpath(root + "/archive/2026"));
            const QString path = root + "/venues/main hall/plan.oryn";
            const QByteArray old = Patterned(200 << 10, 'o');
            ASSERT_TRUE(Put_File(path, old));
            // Its second name makes the save write into the file itself.
            ASSERT_TRUE(Make_HardLink(path, root + "/hall.oryn"));
            ASSERT_TRUE(Killed_WhileWriting(path, Patterned(300 << 10, 'n')));
            ASSERT_TRUE(QFile::remove(root + "/hall.oryn"));
            ASSERT_TRUE(QDir().rename(root + '/' + c.from, root + '/' + c.to));
            if (cloned) {
                // A look while the disk is away, as a stick is, keeps the note.
                const QByteArray place = QFile::encodeName(disk->Path());
                ASSERT_EQ(::mount("tmpfs", place.constData(), "tmpfs", 0, nullptr), 0);
                EXPECT_EQ(Untold_KeptCopies(root + '/' + c.file).size(), 0);
                ASSERT_EQ(::umount2(place.constData(), 0), 0);
            }

            const QList<TKeptCopyNote> notes = Untold_KeptCopies(root + '/' + c.file);
            ASSERT_EQ(notes.size(), 1);
            EXPECT_EQ(notes[0].Copy, (cloned ? root + '/' + c.clone : Get_KeptContentsFolder()) +
                                         "/plan.oryn.old");
            EXPECT_TRUE(Read_All(notes[0].Copy) == old);
            ASSERT_TRUE(QFile::remove(notes[0].Copy));
            // The note of where the clone lay goes with it.
            EXPECT_EQ(Untold_KeptCopies(root + '/' + c.file).size(), 0);
            EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
        }
    }
}

// Where the folder for the copies takes no unnamed file (a FUSE share, as a
// home on one is), the copy is filled under a name of its own: a kill while
// it is filled leaves nothing that an open tells of, and the next look takes
// away what the kill left. A kill once the copy is whole, while the file
// itself is written, leaves the whole copy, told of.
TEST(ReplacingFileKilled, ACopyFilledWhereNoFileIsUnnamedIsToldOfOnlyWhenWhole)
{
    TTwiceMountedShare share;
    if (!share.Mounted())
        GTEST_SKIP() << share.Why().toStdString();
    const QString cache = share.First() + "/cache";
    struct TCacheOnShare
    {
        explicit TCacheOnShare(const QString &aCache)
        {
            Set_KeptContentsFolder([aCache] { return aCache; });
        }
        ~TCacheOnShare() { Set_KeptContentsFolder({}); }
    } const onShare(cache);
    struct TCase
    {
        const char *name;
        bool whileCopying;
    };
    for (const TCase &c :
         {TCase{"while the copy is filled", true}, TCase{"while the file is written", false}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = Canonical_Root(dir) + "/plan.oryn";
        const QByteArray old = Patterned(2 << 20, 'o');
        ASSERT_TRUE(Put_File(path, old));
        ASSERT_TRUE(Make_HardLink(path, Canonical_Root(dir) + "/hall.oryn"));
        {
            THeldSave save(path, Patterned(2 << 20, 'n'), 2,
                           c.whileCopying ? THeldSave::Copying : THeldSave::Writing);
            ASSERT_TRUE(save.Stopped());
            ASSERT_TRUE(save.Kill());
        }
        const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
        if (c.whileCopying) {
            EXPECT_EQ(notes.size(), 0);
            EXPECT_TRUE(Read_All(path) == old);
            EXPECT_EQ(Entries(cache), QStringList{});
        } else {
            ASSERT_EQ(notes.size(), 1);
            EXPECT_EQ(notes[0].Copy, cache + "/plan.oryn.old");
            EXPECT_TRUE(Read_All(notes[0].Copy) == old);
            EXPECT_EQ(Entries(cache), QStringList{"plan.oryn.old"});
            ASSERT_TRUE(QFile::remove(notes[0].Copy));
        }
        EXPECT_EQ(Entries(Canonical_Root(dir)), (QStringList{"hall.oryn", "plan.oryn"}));
    }
}

// A save killed once all of its new contents were in the file, before it
// removed the copy, lost nothing: the copy records what the save was writing,
// and the file holds exactly that. One killed in the middle holds less, and
// one that another program wrote afterwards holds something else.
TEST(ReplacingFileKilled, ACopyKnowsWhetherTheFileHoldsAllThatItsSaveWrote)
{
    struct TCase
    {
        const char *name;
        qsizetype oldSize, newSize;
        bool rewritten;
        bool holds;
    };
    // The new contents grow the file, and fit in one chunk or not.
    const TCase cases[] = {
        {"killed after the whole write", 20 << 10, 60 << 10, false, true},
        {"killed in the middle", 200 << 10, 300 << 10, false, false},
        {"written by another program after the kill", 20 << 10, 60 << 10, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = Canonical_Root(dir) + "/plan.oryn";
        ASSERT_TRUE(Put_File(path, Patterned(c.oldSize, 'o')));
        ASSERT_TRUE(Make_HardLink(path, Canonical_Root(dir) + "/hall.oryn"));
        ASSERT_TRUE(Killed_WhileWriting(path, Patterned(c.newSize, 'n')));
        if (c.rewritten) {
            ASSERT_TRUE(Put_File(path, Patterned(c.newSize, 'r')));
        }
        const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
        ASSERT_EQ(notes.size(), 1);
        EXPECT_EQ(Holds_CutSave(path, notes[0]), c.holds);
        ASSERT_TRUE(QFile::remove(notes[0].Copy));
    }
}

namespace {

ino_t Inode_Of(const QString &aPath)
{
    struct stat st = {};
    return ::stat(QFile::encodeName(aPath).constData(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

// Two disks mounted in turn at one place, made alike, so that the file of
// the same name on each has the same inode: the copy that a killed save left
// of the first one's file is told of for it alone.
TEST(ReplacingFileKilled, ACopyIsNotToldOfForTheFileOfAnotherDiskInItsPlace)
{
    TLoopDisk first("mkfs.ext4", {"-q", "-F"}, 4);
    if (!first.Mounted())
        GTEST_SKIP() << first.Why().toStdString();
    TLoopDisk second("mkfs.ext4", {"-q", "-F"}, 4);
    ASSERT_TRUE(second.Mounted()) << second.Why().toStdString();
    for (const TLoopDisk *disk : {&first, &second}) {
        ASSERT_TRUE(Put_File(disk->File("plan.oryn"), Patterned(200 << 10, 'o')));
        ASSERT_TRUE(Make_HardLink(disk->File("plan.oryn"), disk->File("hall.oryn")));
    }
    ASSERT_EQ(Inode_Of(first.File("plan.oryn")), Inode_Of(second.File("plan.oryn")));
    const QString path = first.File("plan.oryn");
    ASSERT_TRUE(Killed_WhileWriting(path, Patterned(300 << 10, 'n')));
    ASSERT_EQ(Untold_KeptCopies(path).size(), 1);
    {
        TBindMount over(second.Path(), first.Path());
        ASSERT_TRUE(over.Mounted());
        EXPECT_EQ(Untold_KeptCopies(path).size(), 0);
    }
    const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
    ASSERT_EQ(notes.size(), 1);
    ASSERT_TRUE(QFile::remove(notes[0].Copy));
}

// A save that wrote all of its new contents over a longer file was cut off
// before it cut the file to their length: the file begins with what the
// save wrote, and old bytes follow. Finishing the save cuts them away, where
// the file may be written and no save holds it; else the file stays as it is.
TEST(ReplacingFileKilled, ASaveCutOffBeforeItCutTheFileToLengthIsFinishedWhereTheFileMayBeWritten)
{
    enum TBar
    {
        None,
        HeldBySave,
        ReadOnlyMount
    };
    struct TCase
    {
        const char *name;
        TBar bar;
    };
    const TCase cases[] = {
        {"the file may be written", None},
        {"another save holds the file", HeldBySave},
        {"the file lies on a read-only mount", ReadOnlyMount},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bar == ReadOnlyMount && !Running_AsRoot())
            continue;
        QTemporaryDir dir;
        const QString root = Canonical_Root(dir);
        const QString path = root + "/plan.oryn";
        const QByteArray old = Patterned(200 << 10, 'o');
        // One chunk: the kill comes after the last byte, before the cut.
        const QByteArray fresh = Patterned(20 << 10, 'n');
        ASSERT_TRUE(Put_File(path, old));
        ASSERT_TRUE(Make_HardLink(path, root + "/hall.oryn"));
        ASSERT_TRUE(Killed_WhileWriting(path, fresh));
        const QByteArray left = Read_All(path);
        ASSERT_EQ(left.size(), old.size());
        ASSERT_TRUE(left.startsWith(fresh) && left.mid(fresh.size()) == old.mid(fresh.size()));
        const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(Holds_CutSave(path, notes[0]));
        {
            std::unique_ptr<TReadOnlyFolder> readOnly;
            int holder = -1;
            if (c.bar == ReadOnlyMount) {
                readOnly = std::make_unique<TReadOnlyFolder>(root);
                ASSERT_TRUE(readOnly->ReadOnly());
            } else if (c.bar == HeldBySave) {
                holder = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
                struct flock lock = {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
            }
            EXPECT_EQ(Finish_CutSave(path, notes[0]), c.bar == None);
            if (holder >= 0)
                ::close(holder);
        }
        EXPECT_TRUE(Read_All(root + "/hall.oryn") == (c.bar == None ? fresh : left));
        EXPECT_TRUE(Holds_CutSave(path, notes[0]));
        EXPECT_TRUE(Read_All(notes[0].Copy) == old);
        ASSERT_TRUE(QFile::remove(notes[0].Copy));
    }
}

// A copy that records an empty save: every file begins with that, but only
// an empty one holds it.
TEST(ReplacingFileKilled, AnEmptySaveIsNotTakenForTheBeginningOfEveryFile)
{
    QTemporaryDir dir;
    const QString path = Canonical_Root(dir) + "/plan.oryn";
    const QByteArray old = Patterned(20 << 10, 'o');
    ASSERT_TRUE(Put_File(path, old));
    const TKeptCopyNote empty{dir.path() + "/plan.oryn.old", QDateTime::currentDateTimeUtc(),
                              "0:" +
                                  QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex(),
                              {}};
    EXPECT_FALSE(Holds_CutSave(path, empty));
    EXPECT_FALSE(Finish_CutSave(path, empty));
    EXPECT_TRUE(Read_All(path) == old);
    ASSERT_TRUE(Put_File(path, {}));
    EXPECT_TRUE(Holds_CutSave(path, empty));
}

namespace {

// aFolder exposed at aPlace through FUSE, as a stick is through a share that
// gives no identity of its own; taken off when the object goes.
class TExposedThroughFuse
{
public:
    TExposedThroughFuse(const QString &aFolder, const QString &aPlace)
        : FPlace(QFile::encodeName(aPlace))
    {
        const QString bindfs = QStandardPaths::findExecutable("bindfs");
        FMounted = !bindfs.isEmpty() && QProcess::execute(bindfs, {aFolder, aPlace}) == 0;
    }
    ~TExposedThroughFuse()
    {
        if (FMounted && ::umount2(FPlace.constData(), 0) != 0)
            ::umount2(FPlace.constData(), MNT_DETACH);
    }
    TExposedThroughFuse(const TExposedThroughFuse &) = delete;
    TExposedThroughFuse &operator=(const TExposedThroughFuse &) = delete;

    bool Mounted() const { return FMounted; }

private:
    QByteArray FPlace;
    bool FMounted = false;
};

// Gives aPath the times of a file last written aDaysAgo days ago.
bool Dated_Back(const QString &aPath, int aDaysAgo)
{
    const struct timespec when = {::time(nullptr) - aDaysAgo * 86400, 0};
    const struct timespec times[2] = {when, when};
    return ::utimensat(AT_FDCWD, QFile::encodeName(aPath).constData(), times, 0) == 0;
}

// The project on a fresh disk made as every other, of bytes aFill, with a
// second name, last written two days ago: the first file of each such disk
// has the same inode.
bool Put_PlanOnStick(const TLoopDisk &aDisk, char aFill)
{
    const QString plan = aDisk.File("plan.oryn");
    return Put_File(plan, Patterned(200 << 10, aFill)) &&
           Make_HardLink(plan, aDisk.File("hall.oryn")) && Dated_Back(plan, 2);
}

} // namespace

// Two disks made alike, exposed in turn through FUSE at one place: the share
// gives no file system identity and no birth time, so the file of one name
// on each, with one inode, is recorded alike. The copy that a killed save
// left of the first one's file is not told of for the second one's, last
// written two days before that save, nor removed for it where it is a backup
// of the same bytes, and is told of for the first one's again; also where
// the share's clock runs an hour behind this machine's, as a server's may,
// so that the file the save wrote into bears a time before the copy's
// making.
TEST(ReplacingFileKilled, ACopyIsNotToldOfForAnotherDisksFileExposedInItsPlaceThroughFuse)
{
    struct TCase
    {
        const char *name;
        char secondFill;
        bool clockAhead;
    };
    const TCase cases[] = {
        {"another project on the other disk", 's', false},
        {"a backup of the project on the other disk", 'o', false},
        {"this machine's clock an hour ahead of the share's", 's', true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TLoopDisk first("mkfs.ext4", {"-q", "-F"}, 4);
        if (!first.Mounted())
            GTEST_SKIP() << first.Why().toStdString();
        if (QStandardPaths::findExecutable("bindfs").isEmpty())
            GTEST_SKIP() << "bindfs is not installed";
        TLoopDisk second("mkfs.ext4", {"-q", "-F"}, 4);
        ASSERT_TRUE(second.Mounted()) << second.Why().toStdString();
        ASSERT_TRUE(Put_PlanOnStick(first, 'o'));
        ASSERT_TRUE(Put_PlanOnStick(second, c.secondFill));
        ASSERT_EQ(Inode_Of(first.File("plan.oryn")), Inode_Of(second.File("plan.oryn")));
        QTemporaryDir place;
        const QString path = Canonical_Root(place) + "/plan.oryn";
        QString copy;
        {
            TExposedThroughFuse exposed(first.Path(), Canonical_Root(place));
            ASSERT_TRUE(exposed.Mounted());
            ASSERT_TRUE(Killed_WhileWriting(path, Patterned(300 << 10, 'n')));
            const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
            ASSERT_EQ(notes.size(), 1);
            copy = notes[0].Copy;
            char record[256] = {};
            ASSERT_GT(::getxattr(QFile::encodeName(copy).constData(), "user.oryx.kept-for",
                                 record, sizeof record - 1),
                      0);
            ASSERT_TRUE(QByteArray(record).startsWith("/:") && QByteArray(record).endsWith(":-"))
                << record;
            // By the share's clock, once the save had written into the file.
            EXPECT_TRUE(notes[0].Written.isValid());
            EXPECT_LE(notes[0].Written, QFileInfo(path).lastModified());
            if (c.clockAhead) {
                const QByteArray made =
                    notes[0].Made.addSecs(3600).toUTC().toString(Qt::ISODateWithMs).toLatin1();
                ASSERT_EQ(::setxattr(QFile::encodeName(copy).constData(), "user.oryx.kept-at",
                                     made.constData(), made.size(), 0),
                          0);
                EXPECT_EQ(Untold_KeptCopies(path).size(), 1);
            }
        }
        {
            TExposedThroughFuse exposed(second.Path(), Canonical_Root(place));
            ASSERT_TRUE(exposed.Mounted());
            ASSERT_EQ(Read_All(path) == Read_All(copy), c.secondFill == 'o');
            EXPECT_EQ(Untold_KeptCopies(path).size(), 0);
        }
        {
            TExposedThroughFuse exposed(first.Path(), Canonical_Root(place));
            ASSERT_TRUE(exposed.Mounted());
            const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
            ASSERT_EQ(notes.size(), 1);
            EXPECT_EQ(notes[0].Copy, copy);
        }
        ASSERT_TRUE(QFile::remove(copy));
    }
}

// A save into a file exposed through FUSE took the room for its longer
// contents and was cut off before it wrote: the file holds its old bytes,
// then zeros, last written before the save as far as the share tells, and
// the copy records no time of the share's. The copy is told of, and the
// file is known to hold all that it holds.
TEST(ReplacingFileKilled, ACopyWhoseBytesBeginTheFileOnAShareIsToldOfWhateverItsTime)
{
    TLoopDisk disk("mkfs.ext4", {"-q", "-F"}, 4);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    if (QStandardPaths::findExecutable("bindfs").isEmpty())
        GTEST_SKIP() << "bindfs is not installed";
    ASSERT_TRUE(Put_PlanOnStick(disk, 'o'));
    QTemporaryDir place;
    const QString path = Canonical_Root(place) + "/plan.oryn";
    TExposedThroughFuse exposed(disk.Path(), Canonical_Root(place));
    ASSERT_TRUE(exposed.Mounted());
    const QByteArray fresh = Patterned(300 << 10, 'n');
    ASSERT_TRUE(Killed_WhileWriting(path, fresh));
    const QByteArray old = Patterned(200 << 10, 'o');
    ASSERT_TRUE(Put_File(path, old + QByteArray(fresh.size() - old.size(), 0)));
    ASSERT_TRUE(Dated_Back(path, 2));
    // Before its first write the save had recorded no time of the share's.
    const struct TLeft
    {
        QString Copy;
        ~TLeft() { QFile::remove(Copy); }
    } left{Get_KeptContentsFolder() + "/plan.oryn.old"};
    ASSERT_EQ(::removexattr(QFile::encodeName(left.Copy).constData(), "user.oryx.kept-written"), 0);
    const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(Holds_OldContentsBeforeZeros(path, notes[0]));
    EXPECT_TRUE(Drop_ReservedZeros(path, notes[0]));
    EXPECT_TRUE(Read_All(disk.File("hall.oryn")) == old);
}

namespace {

// How many untold copies of aPath a new run of the program finds: this test
// program, run again for the probe below alone, with this run's folders.
int Untold_InNewRun(const QString &aPath)
{
    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ORYX_PROBE_FILE", aPath);
    environment.insert("ORYX_PROBE_CACHE", qEnvironmentVariable("XDG_CACHE_HOME"));
    environment.insert("ORYX_PROBE_STATE", qEnvironmentVariable("XDG_STATE_HOME"));
    run.setProcessEnvironment(environment);
    run.start(
        QFile::symLinkTarget("/proc/self/exe"),
        {"--gtest_also_run_disabled_tests", "--gtest_filter=NewRun.DISABLED_CountsUntoldCopies"});
    if (!run.waitForFinished() || run.exitCode() != 0)
        return -1;
    const QByteArray said = run.readAllStandardOutput();
    const qsizetype at = said.indexOf("untold=");
    return at < 0 ? -1 : said.mid(at + 7).split('\n').front().toInt();
}

} // namespace

// The probe that Untold_InNewRun runs.
TEST(NewRun, DISABLED_CountsUntoldCopies)
{
    qputenv("XDG_CACHE_HOME", qgetenv("ORYX_PROBE_CACHE"));
    qputenv("XDG_STATE_HOME", qgetenv("ORYX_PROBE_STATE"));
    std::printf(
        "untold=%d\n",
        static_cast<int>(Untold_KeptCopies(qEnvironmentVariable("ORYX_PROBE_FILE")).size()));
}

// Where the folder of the copies is read-only, a copy told of cannot be
// marked so: it is recorded as told in the user's state folder, and no later
// run tells of it again, while one that was not told of is found there.
TEST(ReplacingFileKilled, ACopyInAReadOnlyFolderToldOfIsNotToldToALaterRun)
{
    if (!Running_AsRoot())
        GTEST_SKIP() << "mounting needs root";
    QTemporaryDir dir;
    const QString path = Canonical_Root(dir) + "/plan.oryn";
    ASSERT_TRUE(Put_File(path, Patterned(200 << 10, 'o')));
    ASSERT_TRUE(Make_HardLink(path, Canonical_Root(dir) + "/hall.oryn"));
    ASSERT_TRUE(Killed_WhileWriting(path, Patterned(300 << 10, 'n')));
    const QList<TKeptCopyNote> notes = Untold_KeptCopies(path);
    ASSERT_EQ(notes.size(), 1);
    {
        TReadOnlyFolder readOnly(QFileInfo(notes[0].Copy).path());
        ASSERT_TRUE(readOnly.ReadOnly());
        EXPECT_FALSE(KeptCopy_CanGo(notes[0].Copy));
        EXPECT_EQ(Untold_InNewRun(path), 1);
        EXPECT_FALSE(Mark_KeptCopyTold(notes[0].Copy));
        EXPECT_EQ(Untold_KeptCopies(path).size(), 0);
        EXPECT_EQ(Untold_InNewRun(path), 0);
    }
    EXPECT_TRUE(KeptCopy_CanGo(notes[0].Copy));
    ASSERT_TRUE(QFile::remove(notes[0].Copy));
}

// A kill while a copy was filled under a name of its own leaves a hidden
// part, marked by an earlier version or not: the next look removes it where
// nobody holds it, and leaves one that a save still fills.
TEST(ReplacingFileKilled, APartThatNobodyHoldsGoesAtTheNextLook)
{
    const QString folder = Get_KeptContentsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString left = folder + "/.0badcafe.part";
    const QString filled = folder + "/.0feedbee.part";
    ASSERT_TRUE(Put_File(left, "left by a kill"));
    ASSERT_TRUE(Put_File(filled, "being filled"));
    const int held = ::open(QFile::encodeName(filled).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0);
    QTemporaryDir dir;
    ASSERT_TRUE(Put_File(dir.path() + "/plan.oryn", "plan"));

    EXPECT_EQ(Untold_KeptCopies(dir.path() + "/plan.oryn").size(), 0);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo::exists(filled));
    ::close(held);
    ASSERT_TRUE(QFile::remove(filled));
}

// A write into the file itself meets a file size limit (as a disk can fill)
// once some chunks are in, and so does putting the old contents back. Where
// the put-back still reached every byte the write changed, the file is as it
// was and the message says so; else it says what the file holds now and
// where all of its old contents are, and as it tells of the copy, the next
// open does not.
TEST(ReplacingFileWriteErrors, AFailedPutBackNamesTheCopyThatHoldsTheOldContents)
{
    struct TCase
    {
        const char *name;
        int chunksBeforeTheLimit;
        bool torn;
    };
    const TCase cases[] = {
        {"the write stops below the limit", 1, false},
        {"the write went past the limit", 3, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = Canonical_Root(dir) + "/plan.oryn";
        const QByteArray old = Patterned(300 << 10, 'o');
        ASSERT_TRUE(Put_File(path, old));
        ASSERT_TRUE(Make_HardLink(path, Canonical_Root(dir) + "/hall.oryn"));
        int said[2];
        ASSERT_EQ(::pipe2(said, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            int chunks = 0;
            Set_InPlaceChunkHook([&] {
                if (++chunks != c.chunksBeforeTheLimit)
                    return;
                rlimit limit{};
                getrlimit(RLIMIT_FSIZE, &limit);
                limit.rlim_cur = 100 << 10;
                setrlimit(RLIMIT_FSIZE, &limit);
            });
            const std::string error = Replaced(path, Patterned(250 << 10, 'n'));
            [[maybe_unused]] const ssize_t told = ::write(said[1], error.data(), error.size());
            ::_exit(0);
        }
        ::close(said[1]);
        std::string error;
        char chunk[512];
        for (ssize_t got; (got = ::read(said[0], chunk, sizeof chunk)) > 0;)
            error.append(chunk, static_cast<size_t>(got));
        ::close(said[0]);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        const QString copy = Get_KeptContentsFolder() + "/plan.oryn.old";
        if (!c.torn) {
            EXPECT_EQ(error, "File too large; the file was left as it was");
            EXPECT_TRUE(Read_All(path) == old);
            EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
            continue;
        }
        EXPECT_EQ(error, "File too large. The file now holds only part of its old contents; all "
                         "of them are kept in " +
                             copy.toStdString());
        EXPECT_TRUE(Read_All(path) != old);
        EXPECT_TRUE(Read_All(copy) == old);
        EXPECT_EQ(Untold_KeptCopies(path).size(), 0);
        ASSERT_TRUE(QFile::remove(copy));
    }
}

// Two programs save one hard-linked file at the same time, the first slowly:
// the second waits for it, and is refused with the cause when it waits too
// long. The file ends up whole with one of the two.
TEST(ReplacingFileTwoWriters, ASecondSaveWaitsForTheFirstAndNeverMixesWithIt)
{
    struct TCase
    {
        const char *name;
        bool firstEnds; // while the second waits
    };
    const TCase cases[] = {{"the first ends meanwhile", true}, {"the first is held", false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = Canonical_Root(dir) + "/plan.oryn";
        const QString other = Canonical_Root(dir) + "/hall.oryn";
        ASSERT_TRUE(Put_File(path, Patterned(2000000, 'o')));
        ASSERT_TRUE(Make_HardLink(path, other));
        const QByteArray firstData = Patterned(2000000, 'f');
        const QByteArray secondData = Patterned(1000000, 's');

        THeldSave first(path, firstData, 2);
        ASSERT_TRUE(first.Stopped());
        bool firstSaved = false;
        std::thread letGo;
        if (c.firstEnds)
            letGo = std::thread([&] {
                // The first holds on half a second: the second must wait it out.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                firstSaved = first.GoOn();
            });
        QElapsedTimer clock;
        clock.start();
        const std::string error = Replaced(other, secondData);
        const qint64 waited = clock.elapsed();
        if (c.firstEnds) {
            letGo.join();
            EXPECT_GE(waited, 400);
            EXPECT_EQ(error, "");
            EXPECT_TRUE(Read_All(path) == secondData);
        } else {
            EXPECT_EQ(error, "Another program is writing " + other.toStdString() +
                                 "; it was left as it was");
            EXPECT_GE(waited, 2000);
            EXPECT_LT(waited, 10000);
            firstSaved = first.GoOn();
            EXPECT_TRUE(Read_All(path) == firstData);
        }
        EXPECT_TRUE(firstSaved);
        EXPECT_EQ(Entries(Canonical_Root(dir)), (QStringList{"hall.oryn", "plan.oryn"}));
        EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
    }
}

// A share mounted on two machines: the second save of one file does not
// wait for the first, which the other mount's lock does not hold, and writes
// all of its contents while the first is held after two chunks. The first
// then finds that the file does not hold what it wrote: it fails, saying so
// and naming the copy of the old contents.
TEST(ReplacingFileTwoWriters, ASaveIntoAShareThatAnotherMountWroteIntoSaysSo)
{
    TTwiceMountedShare share;
    if (!share.Mounted())
        GTEST_SKIP() << share.Why().toStdString();
    const QByteArray old = Patterned(2000000, 'o');
    ASSERT_TRUE(Put_File(share.Share() + "/plan.oryn", old));
    ASSERT_TRUE(Make_HardLink(share.Share() + "/plan.oryn", share.Share() + "/hall.oryn"));
    const QString path = share.First() + "/plan.oryn";
    std::string other = "not run";
    int chunks = 0;
    Set_InPlaceChunkHook([&] {
        if (++chunks == 2)
            other = Replaced(share.Second() + "/hall.oryn", Patterned(1000000, 's'));
    });
    const std::string error = Replaced(path, Patterned(2000000, 'f'));
    Set_InPlaceChunkHook({});

    EXPECT_EQ(other, "");
    const QString copy = Get_KeptContentsFolder() + "/plan.oryn.old";
    EXPECT_EQ(error, "Another program wrote into " + path.toStdString() +
                         " while this save wrote it, and the file does not hold what was saved; "
                         "its old contents are kept in " +
                         copy.toStdString());
    EXPECT_TRUE(Read_All(copy) == old);
    EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{"plan.oryn.old"});
    EXPECT_EQ(Untold_KeptCopies(path).size(), 0);
    for (const QString &name : Entries(Get_KeptContentsFolder()))
        QFile::remove(Get_KeptContentsFolder() + u'/' + name);
}

namespace {

// A file's modification time, which a save that changes no byte leaves as
// it was (the access time moves with any read).
int64_t Modified_Of(const QString &aPath)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(aPath).constData(), &st) != 0)
        return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Another user's file in the team folder aTeam of aDisk, a folder that takes
// no new file from the saver, whose blocks aShare makes another file or a
// snapshot share, or compresses: emptying it frees little, so a save that
// needs more room than is free fails before it touches a byte and leaves the
// file's times, and one that fits is written.
void Expect_WholeAfterASaveThatFindsNoRoom(const TLoopDisk &aDisk, const QString &aTeam,
                                           const std::function<int(const QString &)> &aShare)
{
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(aDisk.Path()).path()).constData(), 0755), 0);
    ASSERT_TRUE(Set_Owner(aTeam, 0, 0, 0755));
    const QString path = aTeam + "/p.oryn";
    const QByteArray old = Patterned(6 << 20, 'o');
    ASSERT_TRUE(Put_File(path, old));
    ASSERT_TRUE(Set_Owner(path, cOtherUid, cOtherUid, 0644));
    ASSERT_EQ(aShare(path), 0);
    const TKeptFile before = Kept_Of(path);
    ASSERT_TRUE(aDisk.Fill(4 << 20));
    const int64_t modified = Modified_Of(path);

    EXPECT_EQ(Run_As({}, [&] { return Replaced(path, Patterned(6 << 20, 'n')); }),
              "No space left on device; the file was left as it was");
    EXPECT_EQ(Modified_Of(path), modified);
    EXPECT_EQ(QFileInfo(path).size(), old.size());
    EXPECT_TRUE(Read_All(path) == old) << "the file is torn";
    EXPECT_EQ(Entries(aTeam), QStringList{"p.oryn"});
    EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});

    const QByteArray smaller = Patterned(1 << 20, 's');
    EXPECT_EQ(Run_As({}, [&] { return Replaced(path, smaller); }), "");
    EXPECT_TRUE(Read_All(path) == smaller);
    EXPECT_EQ(Kept_Of(path), before);
    EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
}

int Reflink_Copy(const QString &aPath, const QString &aCopy)
{
    return QProcess::execute("cp", {"--reflink=always", aPath, aCopy});
}

// Writes what aPath holds in memory to the disk and waits for it.
bool Flushed(const QString &aPath)
{
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
    const bool flushed = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    return flushed;
}

// Whether every block of aPath is compressed on the disk, once all that is
// being written of it has been written.
bool All_Encoded(const QString &aPath)
{
    constexpr unsigned cExtents = 256;
    std::vector<char> buffer(sizeof(fiemap) + cExtents * sizeof(fiemap_extent));
    auto *map = reinterpret_cast<fiemap *>(buffer.data());
    map->fm_length = FIEMAP_MAX_OFFSET;
    map->fm_flags = FIEMAP_FLAG_SYNC;
    map->fm_extent_count = cExtents;
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_CLOEXEC);
    const bool mapped = fd >= 0 && ::ioctl(fd, FS_IOC_FIEMAP, map) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!mapped || map->fm_mapped_extents == 0 ||
        !(map->fm_extents[map->fm_mapped_extents - 1].fe_flags & FIEMAP_EXTENT_LAST))
        return false;
    return std::all_of(map->fm_extents, map->fm_extents + map->fm_mapped_extents,
                       [](const fiemap_extent &aExtent) {
                           return (aExtent.fe_flags & FIEMAP_EXTENT_ENCODED) != 0;
                       });
}

// Compresses aPath with btrfs and waits until its blocks are compressed on
// the disk. The defragmenter passes over data that still waits to be
// written, which would stay as it is, so that goes to the disk first.
int Compress(const QString &aBtrfs, const QString &aPath)
{
    if (!Flushed(aPath))
        return -1;
    if (const int status = QProcess::execute(aBtrfs, {"filesystem", "defragment", "-czstd", aPath});
        status != 0)
        return status;
    if (!All_Encoded(aPath)) {
        ADD_FAILURE() << "btrfs left some of the file uncompressed";
        return -1;
    }
    return 0;
}

// The btrfs program where this test may mount a loop disk with it: as root,
// with btrfs installed; else empty.
QString Btrfs_ForTest()
{
    if (!Other_UsersAvailable())
        return {};
    return QStandardPaths::findExecutable("btrfs", {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
}

} // namespace

// A snapshot or a clone shares the file's blocks; compression keeps the file
// in far fewer blocks than its length. Either way emptying it frees less than
// its length, and the cache on another file system gets a plain copy, which
// could not be put back in the room that is left.
TEST(ReplacingFileSharedBlocks, AFileWhoseBlocksAreSharedIsWholeAfterASaveThatFindsNoRoom)
{
    const QString btrfs = Btrfs_ForTest();
    if (btrfs.isEmpty())
        GTEST_SKIP() << "mounting needs root and btrfs";
    enum TWay
    {
        Snapshot,
        Clone,
        Compressed
    };
    for (const TWay way : {Snapshot, Clone, Compressed}) {
        SCOPED_TRACE(way == Snapshot ? "a read-only snapshot"
                     : way == Clone  ? "a clone made by cp"
                                     : "compressed");
        TLoopDisk disk("mkfs.btrfs", {"--mixed", "-q", "-f"}, 24);
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Why().toStdString();
        const QString team = disk.File("team");
        ASSERT_TRUE(QProcess::execute(btrfs, {"subvolume", "create", team}) == 0);
        Expect_WholeAfterASaveThatFindsNoRoom(disk, team, [&](const QString &aPath) {
            switch (way) {
            case Snapshot:
                return QProcess::execute(
                    btrfs, {"subvolume", "snapshot", "-r", team, disk.File("team-snapshot")});
            case Clone:
                return Reflink_Copy(aPath, disk.File("p-copy.oryn"));
            default:
                return Compress(btrfs, aPath);
            }
        });
    }
}

// btrfs counts the room that new blocks take only when it commits them,
// seconds after they went to the disk: another file written just before the
// save takes room that the free count still shows. A save into a compressed
// file that would need that room fails before it touches a byte, for the old
// contents would not fit back.
TEST(ReplacingFileSharedBlocks, ASaveJustAfterAnotherFileWasWrittenFindsNoRoomInWhatThatFileTook)
{
    const QString btrfs = Btrfs_ForTest();
    if (btrfs.isEmpty())
        GTEST_SKIP() << "mounting needs root and btrfs";
    TLoopDisk disk("mkfs.btrfs", {"--mixed", "-q", "-f"}, 24);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString team = disk.File("team");
    ASSERT_TRUE(QProcess::execute(btrfs, {"subvolume", "create", team}) == 0);
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(disk.Path()).path()).constData(), 0755), 0);
    ASSERT_TRUE(Set_Owner(team, 0, 0, 0755));
    const QString path = team + "/p.oryn";
    const QByteArray old = Patterned(6 << 20, 'o');
    ASSERT_TRUE(Put_File(path, old));
    ASSERT_TRUE(Set_Owner(path, cOtherUid, cOtherUid, 0644));
    ASSERT_EQ(Compress(btrfs, path), 0);
    ASSERT_TRUE(disk.Fill(4 << 20));
    const QString other = team + "/q.oryn";
    ASSERT_TRUE(Put_File(other, Patterned(3 << 20, 'q')));
    ASSERT_TRUE(Flushed(other));
    const int64_t modified = Modified_Of(path);

    EXPECT_EQ(Run_As({}, [&] { return Replaced(path, Patterned(5 << 20, 'n')); }),
              "No space left on device; the file was left as it was");
    EXPECT_EQ(Modified_Of(path), modified);
    EXPECT_TRUE(Read_All(path) == old) << "the file is torn";
    EXPECT_EQ(Entries(team), (QStringList{"p.oryn", "q.oryn"}));
    EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
    for (const QString &name : Entries(Get_KeptContentsFolder()))
        QFile::remove(Get_KeptContentsFolder() + u'/' + name);
}

// XFS overwrites a file's own blocks in place, but those it shares with a
// reflink copy only into new room: the reservation before the write must
// find that room too.
TEST(ReplacingFileSharedBlocks, AFileThatSharesItsBlocksOnXfsIsWholeAfterASaveThatFindsNoRoom)
{
    if (!Other_UsersAvailable())
        GTEST_SKIP() << "mounting and owners need root";
    // The smallest XFS there is; the image stays sparse.
    TLoopDisk disk("mkfs.xfs", {"-q", "-f", "-m", "reflink=1"}, 300);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString team = disk.File("team");
    ASSERT_TRUE(QDir().mkdir(team));
    Expect_WholeAfterASaveThatFindsNoRoom(disk, team, [&](const QString &aPath) {
        return Reflink_Copy(aPath, disk.File("p-copy.oryn"));
    });
}

// A small edit near the end of a file whose blocks a reflink copy shares:
// the new contents begin as the old ones do, and the disk fills while those
// are written over themselves. No byte changed, so the save says only why it
// failed, leaves the file's times and drops its copy, however often it is
// tried.
TEST(ReplacingFileSharedBlocks, ASaveOnXfsThatChangedNoByteSaysSoAndKeepsNoCopy)
{
    if (!Other_UsersAvailable())
        GTEST_SKIP() << "mounting and owners need root";
    TLoopDisk disk("mkfs.xfs", {"-q", "-f", "-m", "reflink=1"}, 300);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(disk.Path()).path()).constData(), 0755), 0);
    const QString team = disk.File("team");
    ASSERT_TRUE(QDir().mkdir(team));
    const QString path = team + "/x.oryn";
    const QByteArray old = Patterned(2 << 20, 'o');
    ASSERT_TRUE(Put_File(path, old));
    ASSERT_TRUE(Set_Owner(path, cOtherUid, cOtherUid, 0644));
    ASSERT_EQ(Reflink_Copy(path, disk.File("x-backup.oryn")), 0);
    ASSERT_TRUE(disk.Fill(1 << 20));
    const QByteArray edited = old.left(old.size() - (64 << 10)) + Patterned(64 << 10, 'e');
    const int64_t modified = Modified_Of(path);
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(Run_As({}, [&] { return Replaced(path, edited); }),
                  "No space left on device; the file was left as it was");
        EXPECT_TRUE(Read_All(path) == old) << "the file is torn";
        EXPECT_EQ(Modified_Of(path), modified);
        EXPECT_EQ(Entries(team), QStringList{"x.oryn"});
        EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
        EXPECT_EQ(Untold_KeptCopies(path).size(), 0);
    }
}

// ---------------------------------------------------------------------------
// Access lists and extended attributes

namespace {

// What a tool of the system prints; empty when it is missing or fails.
QByteArray Tool_Output(const QString &aTool, const QStringList &aArguments)
{
    QProcess run;
    run.start(aTool, aArguments);
    if (!run.waitForFinished() || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    return run.readAllStandardOutput();
}

bool Tools_ForAttributes()
{
    return !QStandardPaths::findExecutable("setfacl").isEmpty() &&
           !QStandardPaths::findExecutable("getfattr").isEmpty();
}

// The access list as getfacl shows it, and every extended attribute.
QByteArray Access_List(const QString &aPath)
{
    return Tool_Output("getfacl", {"-n", "-p", aPath});
}

QByteArray All_Attributes(const QString &aPath)
{
    return Tool_Output("getfattr", {"-d", "-m", "-", "-e", "hex", "--absolute-names", aPath});
}

const TOtherUser cOwnerInGroup{cOwnerUid, cOwnerUid, {cSharedGid}};
// A member of the file's group that the access list gives no more rights.
const TOtherUser cReadingMember{cOtherUid + 1, cOtherUid + 1, {cSharedGid}};

std::string Written_By(const TOtherUser &aUser, const QString &aPath)
{
    return Run_As(aUser, [&] {
        QFile file(aPath);
        return file.open(QIODevice::WriteOnly | QIODevice::Append) ? std::string("writable")
                                                                   : std::string();
    });
}

} // namespace

TEST_F(ReplacingFileOwners, AFileSharedThroughItsAccessListKeepsTheListAndItsAttributes)
{
    if (!Tools_ForAttributes())
        GTEST_SKIP() << "setfacl and getfattr are not installed";
    struct TCase
    {
        const char *name;
        TOtherUser saver;
        bool renamed; // else written in place
    };
    const TCase cases[] = {
        {"saved by its owner", cOwnerInGroup, true},
        {"saved by the colleague it is shared with", {}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = Folder("team", cOwnerUid, cOwnerUid, 0755);
        const QString path = File(folder + "/plan.oryn", cOwnerUid, cSharedGid, 0640);
        ASSERT_EQ(QProcess::execute("setfacl", {"-m", QString("u:%1:rw").arg(cOtherUid), path}), 0);
        ASSERT_EQ(QProcess::execute("setfattr", {"-n", "user.oryx.venue", "-v", "Main hall", path}),
                  0);
        const QByteArray list = Access_List(path);
        const QByteArray attributes = All_Attributes(path);
        ASSERT_TRUE(list.contains("group::r--") && attributes.contains("user.oryx.venue"));
        const TKeptFile before = Kept_Of(path);

        EXPECT_EQ(Saved_As(c.saver, path, "shared"), "");
        EXPECT_EQ(Read_All(path), "shared");
        EXPECT_EQ(Access_List(path), list);
        EXPECT_EQ(All_Attributes(path), attributes);
        const TKeptFile after = Kept_Of(path);
        EXPECT_EQ(after.Mode, before.Mode); // the group bits are the list's mask
        EXPECT_EQ(after.Uid, before.Uid);
        EXPECT_EQ(after.Gid, before.Gid);
        EXPECT_EQ(after.Inode != before.Inode, c.renamed);
        EXPECT_EQ(Run_As({}, [&] { return Read_All(path) == "shared" ? "" : "not readable"; }), "");
        EXPECT_EQ(Written_By(cReadingMember, path), "");
        EXPECT_EQ(Entries(folder), QStringList{"plan.oryn"});
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST_F(ReplacingFileOwners, WhileASharedFileIsWrittenItsGroupCannotWriteTheNewOne)
{
    if (!Tools_ForAttributes())
        GTEST_SKIP() << "setfacl and getfattr are not installed";
    const QString folder = Folder("team", cOwnerUid, cOwnerUid, 0755);
    const QString path = File(folder + "/plan.oryn", cOwnerUid, cSharedGid, 0640);
    ASSERT_EQ(QProcess::execute("setfacl", {"-m", QString("u:%1:rw").arg(cOtherUid), path}), 0);
    const QByteArray list = Access_List(path);

    TReplacingFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    ASSERT_NE(file.fileName(), path);
    // The member's process has the handle too, as one that shares the
    // writer's open files would.
    EXPECT_EQ(Written_By(cReadingMember, Open_FileOf(file)), "");
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(Access_List(path), list);
    EXPECT_EQ(Written_By(cReadingMember, path), "");
}

TEST_F(ReplacingFileOwners, AFileWithoutAnAccessListGetsNoneFromItsFoldersDefault)
{
    if (!Tools_ForAttributes())
        GTEST_SKIP() << "setfacl and getfattr are not installed";
    const QString folder = Folder("team", cOwnerUid, cOwnerUid, 0755);
    const QString path = File(folder + "/plan.oryn", cOwnerUid, cSharedGid, 0640);
    ASSERT_EQ(QProcess::execute("setfacl", {"-d", "-m", QString("u:%1:rw").arg(cOtherUid), folder}),
              0);
    const QByteArray attributes = All_Attributes(path);
    const TKeptFile before = Kept_Of(path);

    EXPECT_EQ(Saved_As(cOwnerInGroup, path, "own"), "");
    EXPECT_EQ(All_Attributes(path), attributes);
    EXPECT_EQ(Kept_Of(path).Mode, before.Mode);
    EXPECT_EQ(Written_By({}, path), "");
}

// Permissions changed while the new contents were written cannot be checked
// on the new file any more: the file takes the contents itself.
TEST(ReplacingFileAttributes, PermissionsChangedWhileWritingAreKept)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/plan.oryn";
    ASSERT_TRUE(Put_File(path, "old"));
    ASSERT_TRUE(
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const TKeptFile before = Kept_Of(path);
    TReplacingFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("new");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    ASSERT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(Read_All(path), "new");
    EXPECT_EQ(Kept_Of(path).Mode, 0600u);
    EXPECT_EQ(Kept_Of(path).Inode, before.Inode);
    EXPECT_EQ(Entries(dir.path()), QStringList{"plan.oryn"});
}

// ---------------------------------------------------------------------------
// A file mounted on its own

TEST(ReplacingFileMounts, ABindMountedFileIsSavedIntoTheMountedFile)
{
    if (!Running_AsRoot())
        GTEST_SKIP() << "mounting needs root";
    QTemporaryDir dir;
    const QString source = dir.path() + "/shared/plan.oryn";
    const QString target = dir.path() + "/hall/plan.oryn";
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared") && QDir(dir.path()).mkdir("hall"));
    ASSERT_TRUE(Put_File(source, "old") && Put_File(target, "under the mount"));
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(target).constData(),
                nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "a file cannot be mounted here";
    const std::unique_ptr<const QString, void (*)(const QString *)> unmount(
        &target, [](const QString *aTarget) {
            ::umount2(QFile::encodeName(*aTarget).constData(), MNT_DETACH);
        });

    EXPECT_EQ(Replaced(target, "new"), "");
    EXPECT_EQ(Read_All(target), "new");
    EXPECT_EQ(Read_All(source), "new");
    EXPECT_EQ(Entries(dir.path() + "/hall"), QStringList{"plan.oryn"});
    EXPECT_EQ(Entries(Get_KeptContentsFolder()), QStringList{});
}
