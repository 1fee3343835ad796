#pragma once

// Drive types on Linux: which mount holds a path and what kind of medium it is,
// read from the mount table. Numbered like the drive types that the settings
// location and the changed-on-disk checks were designed around.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

enum TDriveTypes : int32_t
{
    drv_Unknown = 0,   // the name has no root: empty or relative
    drv_NoRootDir = 1, // kept for the numbering; a path no mount shows counts by its name
    drv_Removable = 2, // USB sticks, memory cards, media mounted by the desktop
    drv_Fixed = 3,     // every other local file system (disks, overlay, tmpfs, ...)
    drv_Remote = 4,    // network file systems
    drv_CDRom = 5,     // optical media
    drv_RamDisk = 6    // kept for the numbering; RAM file systems count as fixed
};

// One line of the mount table.
struct TMountEntry
{
    QString Device;
    QString MountPoint;
    QString FsType;
};

// Parses text in the format of /proc/self/mounts (octal escapes such as \040
// decoded). Lines with fewer than three fields are skipped.
QList<TMountEntry> Parse_MountTable(const QByteArray &aText);

// The entry whose mount point holds aPath (absolute and clean): the longest
// matching mount point; of equal ones the later, which shadows the earlier.
std::optional<TMountEntry> Find_Mount(const QList<TMountEntry> &aTable, const QString &aPath);

// The drive type of a mount; aIsRemovableDevice answers for a block device.
TDriveTypes Classify_Mount(const TMountEntry &aEntry,
                           const std::function<bool(const QString &)> &aIsRemovableDevice);

// The drive type of the medium that holds aPath (a file or folder, existing or
// not). Symbolic links of the existing part are resolved first.
TDriveTypes Get_PathDriveType(const QString &aPath);

// Tests replace the mount table and the removable-device test; an empty
// function restores the system's (/proc/self/mounts and sysfs).
void Set_MountTableReader(std::function<QByteArray()> aReader);
void Set_RemovableDeviceTest(std::function<bool(const QString &)> aTest);
