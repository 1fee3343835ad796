/*
 * These tests check how a path is turned into a kind of drive. The text of a mount table is parsed
 * into entries, the deepest mount point holding the path is looked up, and the entry's type and
 * device, or the path's own folder, settle the answer. The parsing and lookup tests pass their
 * tables in directly. The fixture's tests go through replaceable global hooks, which have to be
 * cleared again before the last test asks the real system.
 */
#include "platform/P_Drives.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the system's mount table and removable-device test for one test.
class MountTableFixture : public testing::Test
{
protected:
    // Both hooks are set together, so the machine's own disks cannot sway a result; without a
    // list, no device counts as removable. The lambdas capture by value because they run after
    // this call has returned.
    void Use_Table(const QByteArray &aText, QStringList aRemovableDevices = {})
    {
        Set_MountTableReader([aText] { return aText; });
        Set_RemovableDeviceTest([aRemovableDevices](const QString &aDevice) {
            return aRemovableDevices.contains(aDevice);
        });
    }
    // Runs after a failed assertion too, so a made-up table cannot leak into a later test.
    void TearDown() override
    {
        Set_MountTableReader({});
        Set_RemovableDeviceTest({});
    }
};

// "/mnt/usb" lies outside the media folders, so its stick can be told by its device. The doubled
// backslash leaves \040 in the text, the table's escape for a space.
const QByteArray kDesktopTable = "/dev/vda / ext4 rw,relatime 0 0\n"
                                 "proc /proc proc rw 0 0\n"
                                 "tmpfs /tmp tmpfs rw 0 0\n"
                                 "server:/export/projects /mnt/net nfs4 rw 0 0\n"
                                 "//nas/share /mnt/nas cifs rw 0 0\n"
                                 "alice@host:/home /mnt/ssh fuse.sshfs rw 0 0\n"
                                 "/dev/sr0 /mnt/dvd iso9660 ro 0 0\n"
                                 "/dev/sdb1 /media/alice/STICK vfat rw 0 0\n"
                                 "/dev/sdc1 /run/media/bob/CARD exfat rw 0 0\n"
                                 "/dev/sdd1 /mnt/usb vfat rw 0 0\n"
                                 "/dev/vda2 /mnt/data\\040disk ext4 rw 0 0\n";

} // namespace

TEST(MountTable, ParsesFieldsAndDecodesOctalEscapes)
{
    // Octal 40 is 32, a space, and octal 134 is 92, a backslash. Of the four lines, the empty one
    // and the one with two fields give no entry; leading and repeated blanks do no harm.
    const QList<TMountEntry> table =
        Parse_MountTable("/dev/a /mnt/my\\040disk\\134x ext4 rw 0 0\n\nbroken line\n"
                         "  srv:/e   /n   nfs rw 0 0");
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table[0].Device, "/dev/a");
    EXPECT_EQ(table[0].MountPoint, "/mnt/my disk\\x");
    EXPECT_EQ(table[0].FsType, "ext4");
    EXPECT_EQ(table[1].MountPoint, "/n");
    EXPECT_EQ(table[1].FsType, "nfs");
}

TEST(MountTable, FindsLongestMountPointOnFolderBoundaries)
{
    const QList<TMountEntry> table = Parse_MountTable("a / ext4 rw 0 0\n"
                                                      "b /mnt/net nfs rw 0 0\n"
                                                      "c /mnt/net/sub ext4 rw 0 0\n");
    EXPECT_EQ(Find_Mount(table, "/mnt/net/x")->Device, "b");
    EXPECT_EQ(Find_Mount(table, "/mnt/net")->Device, "b");
    EXPECT_EQ(Find_Mount(table, "/mnt/net/sub/y")->Device, "c");
    // "/mnt/network" starts with the letters of "/mnt/net" but is not inside it, so the path falls
    // to the root entry.
    EXPECT_EQ(Find_Mount(table, "/mnt/network/x")->Device, "a");
    EXPECT_FALSE(Find_Mount(Parse_MountTable("b /mnt nfs rw 0 0"), "/home/x").has_value());
}

TEST(MountTable, LaterMountShadowsEarlierOnSamePoint)
{
    const QList<TMountEntry> table = Parse_MountTable("a / ext4 rw 0 0\n"
                                                      "b /data ext4 rw 0 0\n"
                                                      "c /data nfs rw 0 0\n");
    // Both mount points are equally long, so the order in the table has to decide.
    EXPECT_EQ(Find_Mount(table, "/data/file")->Device, "c");
}

TEST_F(MountTableFixture, ClassifiesMediaByTableAndDevice)
{
    Use_Table(kDesktopTable, {"/dev/sdd1"});
    const struct
    {
        const char *Path;
        TDriveTypes Expected;
    } cases[] = {
        {"/home/alice/venue.oryn", drv_Fixed},
        {"/tmp/venue.oryn", drv_Fixed}, // RAM file systems are local, not removable
        {"/mnt/net/venue.oryn", drv_Remote},
        {"/mnt/nas/a/b/venue.oryn", drv_Remote},
        {"/mnt/ssh/venue.oryn", drv_Remote},
        {"/mnt/dvd/venue.oryn", drv_CDRom},
        {"/media/alice/STICK/venue.oryn", drv_Removable},
        {"/run/media/bob/CARD/venue.oryn", drv_Removable},
        {"/mnt/usb/venue.oryn", drv_Removable},
        {"/mnt/data disk/venue.oryn", drv_Fixed},
        {"venue.oryn", drv_Unknown},
        {"C:\\Projects\\venue.oryn", drv_Unknown},
        {"", drv_Unknown},
    };
    // The last three paths do not start with a slash, so they stay unknown although the table has
    // a root entry.
    for (const auto &c : cases)
        EXPECT_EQ(Get_PathDriveType(QString::fromUtf8(c.Path)), c.Expected) << c.Path;
}

TEST_F(MountTableFixture, NetworkDeviceNamesCountAsRemoteWhateverTheType)
{
    // The type "fuse" alone does not tell of a network; the "host:/path" form of the device does.
    Use_Table("/dev/vda / ext4 rw 0 0\n"
              "srv:/export /mnt/a fuse rw 0 0\n"
              "//srv/share /mnt/b smb3 rw 0 0\n");
    EXPECT_EQ(Get_PathDriveType("/mnt/a/f"), drv_Remote);
    EXPECT_EQ(Get_PathDriveType("/mnt/b/f"), drv_Remote);
}

TEST_F(MountTableFixture, ResolvesLinksBeforeLookingUpTheMount)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder may itself lie behind a link, and the table must spell the mount point
    // as the resolved path does.
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkdir("share"));
    ASSERT_TRUE(QFile::link(root + "/share", root + "/link"));
    Use_Table("/dev/vda / ext4 rw 0 0\nsrv:/e " + root.toUtf8() + "/share nfs rw 0 0\n");
    // The file does not exist yet, so the link has to be resolved from the part of the path that
    // does.
    EXPECT_EQ(Get_PathDriveType(root + "/link/not-yet-saved.oryn"), drv_Remote);
    EXPECT_EQ(Get_PathDriveType(root + "/other.oryn"), drv_Fixed);
}

// Inside a chroot the table shows the mounts below its root, but not the
// file system of the root itself.
TEST_F(MountTableFixture, UnreadableOrUnrootedTableStillTellsMediaFolders)
{
    // Neither table has an entry for "/", so no mount is found for the two paths and only their
    // folders can tell them apart.
    for (const QByteArray &table : {QByteArray(), QByteArray("proc /proc proc rw 0 0\n"
                                                             "sysfs /sys sysfs rw 0 0\n")}) {
        SCOPED_TRACE(table.toStdString());
        Use_Table(table);
        EXPECT_EQ(Get_PathDriveType("/home/alice/x.oryn"), drv_Fixed);
        EXPECT_EQ(Get_PathDriveType("/media/alice/STICK/x.oryn"), drv_Removable);
    }
}

TEST(SystemMountTable, KnowsTheDriveOfTheRunningProgram)
{
    const TDriveTypes type = Get_PathDriveType(QCoreApplication::applicationFilePath());
    // The kind depends on the machine running the test, so only the answers of a failed lookup are
    // ruled out.
    EXPECT_NE(type, drv_Unknown);
    EXPECT_NE(type, drv_NoRootDir);
}
