/*
 * Finds the drive type of a path: the mount table's text is parsed into entries, the path is freed
 * of links, the deepest mount that holds it is picked, and that entry is classed by file system
 * type, device and mount point. The table is read anew for each query. Its reader and the
 * removable-device test sit in two replaceable functions, looked up at each query too, so a
 * replacement counts from the next one.
 */
#include "platform/P_Drives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

std::function<QByteArray()> &MountTableReader()
{
    static std::function<QByteArray()> reader;
    return reader;
}

std::function<bool(const QString &)> &RemovableDeviceTest()
{
    static std::function<bool(const QString &)> test;
    return test;
}

QByteArray Read_SystemMountTable()
{
    // /proc files report size 0, so read them to the end rather than by size.
    QFile file(QStringLiteral("/proc/self/mounts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The kernel writes blanks, tabs, newlines and backslashes in fields as \ooo.
QString Decode_MountField(const QByteArray &aField)
{
    QByteArray out;
    out.reserve(aField.size());
    for (qsizetype i = 0; i < aField.size(); ++i) {
        const auto isOctal = [&](qsizetype k) {
            return k < aField.size() && aField[k] >= '0' && aField[k] <= '7';
        };
        // In "My\040Disk" the digits give 0 * 64 + 4 * 8 + 0 = 32, a blank. A backslash without
        // three octal digits behind it is copied as it stands.
        if (aField[i] == '\\' && isOctal(i + 1) && isOctal(i + 2) && isOctal(i + 3)) {
            const int code =
                (aField[i + 1] - '0') * 64 + (aField[i + 2] - '0') * 8 + (aField[i + 3] - '0');
            out.append(static_cast<char>(code & 0xFF));
            i += 3;
        } else {
            out.append(aField[i]);
        }
    }
    // Decoded only once all bytes are together, since a character may span several escapes.
    return QString::fromUtf8(out);
}

bool Is_UnderFolder(const QString &aPath, const QString &aFolder)
{
    // The root already ends in the slash that the test below looks for behind the folder's name.
    if (aFolder == QLatin1String("/"))
        return aPath.startsWith(QLatin1Char('/'));
    // Equality comes first, so at() sees only a longer path, which has a character there. The
    // slash keeps "/media2" out of "/media".
    return aPath == aFolder ||
           (aPath.startsWith(aFolder) && aPath.at(aFolder.size()) == QLatin1Char('/'));
}

bool Is_NetworkFsType(const QString &aType)
{
    static const QSet<QString> types = {"nfs",
                                        "nfs4",
                                        "cifs",
                                        "smb3",
                                        "smbfs",
                                        "ncpfs",
                                        "afs",
                                        "coda",
                                        "9p",
                                        "ceph",
                                        "glusterfs",
                                        "lustre",
                                        "davfs",
                                        "fuse.sshfs",
                                        "sshfs",
                                        "fuse.s3fs",
                                        "fuse.rclone",
                                        "fuse.glusterfs",
                                        "fuse.gvfsd-fuse",
                                        "fuse.davfs2"};
    return types.contains(aType);
}

// "host:/export" (NFS) and "//server/share" (SMB) name a machine on the network.
bool Is_NetworkDevice(const QString &aDevice)
{
    if (aDevice.startsWith(QLatin1String("//")))
        return true;
    const qsizetype colon = aDevice.indexOf(QLatin1String(":/"));
    // "nas:/export" has its colon at 3 and counts; a path such as "/dev/a:/b" does not, nor does a
    // name with nothing before the colon.
    return colon > 0 && !aDevice.startsWith(QLatin1Char('/'));
}

bool Is_OpticalFsType(const QString &aType)
{
    return aType == QLatin1String("iso9660") || aType == QLatin1String("udf");
}

// Desktops mount plugged-in media below these folders.
bool Is_DesktopMediaFolder(const QString &aMountPoint)
{
    return Is_UnderFolder(aMountPoint, QStringLiteral("/media")) ||
           Is_UnderFolder(aMountPoint, QStringLiteral("/run/media"));
}

bool Read_SysFlag(const QString &aFile)
{
    QFile file(aFile);
    // A missing flag file counts as not set, so the caller can go on to the disk's folder.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(4).trimmed() == "1";
}

// A partition's sysfs folder lies inside its disk's, which carries the flag.
bool Is_SystemRemovableDevice(const QString &aDevice)
{
    // Names such as "tmpfs" or "overlay" stand for no device node.
    if (!aDevice.startsWith(QLatin1String("/dev/")))
        return false;
    // Links such as those in /dev/disk/by-uuid lead to the node, whose name sysfs uses.
    const QString node = QFileInfo(aDevice).canonicalFilePath();
    if (node.isEmpty())
        return false;
    const QString sys = QFileInfo(QStringLiteral("/sys/class/block/") + QFileInfo(node).fileName())
                            .canonicalFilePath();
    if (sys.isEmpty())
        return false;
    return Read_SysFlag(sys + QStringLiteral("/removable")) ||
           Read_SysFlag(sys + QStringLiteral("/../removable"));
}

// The existing part of the path with links resolved, the rest appended as it is.
QString Resolve_Path(const QString &aPath)
{
    // With /mnt/a a link to /data, "/mnt/a/new/f" moves "/f" and then "/new" to the tail until
    // "/mnt/a" resolves, which gives "/data/new/f".
    QString head = QDir::cleanPath(aPath);
    QString tail;
    while (head != QLatin1String("/") && !head.isEmpty()) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty())
            return QDir::cleanPath(canonical + tail);
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        tail = head.mid(slash) + tail;
        head = slash > 0 ? head.left(slash) : QStringLiteral("/");
    }
    return QDir::cleanPath(QStringLiteral("/") + tail);
}

} // namespace

QList<TMountEntry> Parse_MountTable(const QByteArray &aText)
{
    QList<TMountEntry> table;
    for (const QByteArray &line : aText.split('\n')) {
        // Split before decoding: a blank inside a name is still \040 here and cannot part the
        // field. The empty piece after the last newline falls to the count below.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3)
            continue;
        table.append({Decode_MountField(fields[0]), Decode_MountField(fields[1]),
                      Decode_MountField(fields[2])});
    }
    return table;
}

std::optional<TMountEntry> Find_Mount(const QList<TMountEntry> &aTable, const QString &aPath)
{
    std::optional<TMountEntry> best;
    for (const TMountEntry &entry : aTable) {
        const QString point = QDir::cleanPath(entry.MountPoint);
        if (!point.startsWith(QLatin1Char('/')) || !Is_UnderFolder(aPath, point))
            continue;
        // Mount points that hold the same path lie within one another, so length alone ranks them:
        // for "/mnt/usb/x", "/mnt/usb" (8) beats "/mnt" (4) and "/" (1).
        if (!best || point.size() >= QDir::cleanPath(best->MountPoint).size())
            best = entry;
    }
    return best;
}

TDriveTypes Classify_Mount(const TMountEntry &aEntry,
                           const std::function<bool(const QString &)> &aIsRemovableDevice)
{
    // The order decides: a share or a disc mounted below /media is remote or optical, not
    // removable.
    if (Is_NetworkFsType(aEntry.FsType) || Is_NetworkDevice(aEntry.Device))
        return drv_Remote;
    if (Is_OpticalFsType(aEntry.FsType))
        return drv_CDRom;
    if (Is_DesktopMediaFolder(QDir::cleanPath(aEntry.MountPoint)) ||
        (aIsRemovableDevice && aIsRemovableDevice(aEntry.Device)))
        return drv_Removable;
    return drv_Fixed;
}

TDriveTypes Get_PathDriveType(const QString &aPath)
{
    if (!aPath.startsWith(QLatin1Char('/')))
        return drv_Unknown;
    const auto &reader = MountTableReader();
    const QList<TMountEntry> table = Parse_MountTable(reader ? reader() : Read_SystemMountTable());
    // Matching needs the resolved path: a link in the home folder to a file on a stick would
    // otherwise count by the home folder's mount.
    const QString path = Resolve_Path(aPath);
    // Without a readable table, or inside a chroot whose own file system the
    // table does not show, the path is all we know; still tell media folders
    // apart rather than switching the checks off.
    const std::optional<TMountEntry> mount = Find_Mount(table, path);
    if (!mount)
        return Is_DesktopMediaFolder(path) ? drv_Removable : drv_Fixed;
    const auto &test = RemovableDeviceTest();
    return Classify_Mount(*mount, test ? test : Is_SystemRemovableDevice);
}

void Set_MountTableReader(std::function<QByteArray()> aReader)
{
    MountTableReader() = std::move(aReader);
}

void Set_RemovableDeviceTest(std::function<bool(const QString &)> aTest)
{
    // Reaches Get_PathDriveType alone; Classify_Mount called directly uses the test it is given.
    RemovableDeviceTest() = std::move(aTest);
}
