#include "platform/P_FileSystem.h"

#include "platform/P_Folders.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// As many links as the system follows in one name.
constexpr int MaxLinkDepth = 40;

int64_t To_Ns(const struct timespec &aTime)
{
    return static_cast<int64_t>(aTime.tv_sec) * 1000000000 + aTime.tv_nsec;
}

QString System_Error(int aError = errno)
{
    return QString::fromLocal8Bit(std::strerror(aError));
}

// Makes the rename itself durable: it lives in the folder's entries.
void Sync_Folder(const QString &aFolder)
{
    const int fd = ::open(QFile::encodeName(aFolder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Thirteen bytes whatever the target's name is, hidden from a plain listing.
QString Temporary_Name(const QString &aFolder)
{
    return aFolder + QStringLiteral("/.%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16,
                                                     QLatin1Char('0'));
}

// Gives the unnamed file aFd the name aPath; false, with errno set, when it
// can have none there.
bool Link_Unnamed(int aFd, const QByteArray &aPath)
{
    // By the handle itself where that is allowed, else by its name in /proc.
    const QByteArray handle = "/proc/self/fd/" + QByteArray::number(aFd);
    return ::linkat(aFd, "", AT_FDCWD, aPath.constData(), AT_EMPTY_PATH) == 0 ||
           ::linkat(AT_FDCWD, handle.constData(), AT_FDCWD, aPath.constData(),
                    AT_SYMLINK_FOLLOW) == 0;
}

// The file system has no unnamed files, or not in that folder.
bool Unnamed_Unsupported(int aError)
{
    return aError == EOPNOTSUPP || aError == EISDIR || aError == EINVAL;
}

// ---------------------------------------------------------------------------
// Names as the system reads them

QByteArray Real_Path(const QByteArray &aPath)
{
    char *real = ::realpath(aPath.constData(), nullptr);
    if (real == nullptr)
        return {};
    QByteArray result(real);
    std::free(real);
    return result;
}

QByteArray Folder_Of(const QByteArray &aPath, qsizetype aSlash)
{
    return aSlash < 0 ? QByteArray(".") : aSlash == 0 ? QByteArray("/") : aPath.left(aSlash);
}

QByteArray Joined(const QByteArray &aFolder, const QByteArray &aName)
{
    return aFolder.endsWith('/') ? aFolder + aName : aFolder + '/' + aName;
}

// The name the system writes when aPath is opened: an existing file's real
// path, or a new file's name in the real path of its folder. A link to a file
// yet to be made leads there; its text counts from the folder where the link
// really lies, as the system takes it, and is never cleaned of ".." as text,
// which after a linked folder leads elsewhere. Empty, with errno set, for a
// chain of links without end.
QByteArray Resolve_Links(QByteArray aPath)
{
    for (int depth = 0; depth <= MaxLinkDepth; ++depth) {
        const QByteArray real = Real_Path(aPath);
        if (!real.isEmpty())
            return real;
        const qsizetype slash = aPath.lastIndexOf('/');
        const QByteArray folder = Real_Path(Folder_Of(aPath, slash));
        // Without the folder opening fails, and says why.
        if (folder.isEmpty())
            return aPath;
        const QByteArray here = Joined(folder, aPath.mid(slash + 1));
        char text[PATH_MAX];
        const ssize_t length = ::readlink(here.constData(), text, sizeof text);
        if (length < 0)
            return here;
        const QByteArray target(text, length);
        aPath = target.startsWith('/') ? target : Joined(folder, target);
    }
    errno = ELOOP;
    return {};
}

// ---------------------------------------------------------------------------
// Writing into the file itself

// The target opened for writing its own contents; -1, with errno set, when it
// cannot be, or is no regular file. Readable where it may be, so that the C
// library's stand-in for a reservation can look at what is there.
int Open_ForWritingInPlace(const QByteArray &aTarget)
{
    constexpr int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(aTarget.constData(), O_RDWR | flags);
    if (fd < 0 && errno == EACCES)
        fd = ::open(aTarget.constData(), O_WRONLY | flags);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        return fd;
    ::close(fd);
    errno = EINVAL;
    return -1;
}

bool Write_At(int aFd, const char *aData, int64_t aLen, int64_t aOffset)
{
    while (aLen > 0) {
        const ssize_t written = ::pwrite(aFd, aData, static_cast<size_t>(aLen), aOffset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        aData += written;
        aLen -= written;
        aOffset += written;
    }
    return true;
}

int64_t Size_Of(int aFd)
{
    struct stat st = {};
    return ::fstat(aFd, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

std::function<void()> &After_ChunkHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<void()> &After_CopyChunkHook()
{
    static std::function<void()> hook;
    return hook;
}

// Copies aFrom's bytes from aBegin up to aEnd to the same places of aTo;
// aAfterChunk runs after each chunk that aTo took.
bool Copy_Range(int aFrom, int aTo, int64_t aBegin, int64_t aEnd,
                const std::function<void()> &aAfterChunk = {})
{
    std::vector<char> chunk(64 * 1024);
    for (int64_t at = aBegin; at < aEnd;) {
        const auto wanted = static_cast<size_t>(std::min<int64_t>(chunk.size(), aEnd - at));
        const ssize_t got = ::pread(aFrom, chunk.data(), wanted, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got == 0)
                errno = EIO;
            return false;
        }
        if (!Write_At(aTo, chunk.data(), got, at))
            return false;
        at += got;
        if (aAfterChunk)
            aAfterChunk();
    }
    return true;
}

// A failed reservation may have grown the file: it gets its old size back.
void Restore_Size(int aFd, int64_t aSize)
{
    struct stat st = {};
    if (::fstat(aFd, &st) != 0 || st.st_size == aSize)
        return;
    // Should even this fail, the old contents are still whole before the end.
    [[maybe_unused]] const int cut = ::ftruncate(aFd, aSize);
}

// The file system reserves no space (the C library's stand-in cannot read a
// write-only file either).
bool Reservation_Unsupported(int aError)
{
    return aError == EOPNOTSUPP || aError == EINVAL || aError == EBADF;
}

// Overwriting needs new room there even where the old bytes lie: a
// reservation over them then reserves nothing.
bool Copies_OnWrite(int aFd)
{
    constexpr decltype(statfs::f_type) cBcachefs = 0xca451a4e;
    constexpr decltype(statfs::f_type) cZfs = 0x2fc12fc1;
    struct statfs fs = {};
    return ::fstatfs(aFd, &fs) == 0 &&
           (fs.f_type == BTRFS_SUPER_MAGIC || fs.f_type == cBcachefs || fs.f_type == cZfs);
}

// Writes the aSize bytes of aSource over the contents of aTarget. The disk
// holds the new size before the first old byte is overwritten, so that a full
// disk leaves the old contents whole; where the file system cannot reserve,
// writing what lies beyond the old end first claims that space all the same.
// aTouched tells whether an old byte may have been overwritten; aWritten
// runs once the first new bytes are in the file.
QString Write_Over(int aTarget, int aSource, int64_t aSize, bool &aTouched,
                   const std::function<void()> &aWritten)
{
    bool wrote = false;
    const auto afterChunk = [&](bool aTestHook) {
        if (!std::exchange(wrote, true) && aWritten)
            aWritten();
        if (aTestHook && After_ChunkHook())
            After_ChunkHook()();
    };
    const int64_t oldSize = Size_Of(aTarget);
    if (oldSize < 0)
        return System_Error();
    int64_t headEnd = aSize;
    if (aSize > 0) {
        const int reserved = ::posix_fallocate(aTarget, 0, aSize);
        if (reserved != 0 && !Reservation_Unsupported(reserved)) {
            Restore_Size(aTarget, oldSize);
            return System_Error(reserved);
        }
        if (reserved != 0 && aSize > oldSize) {
            if (!Copy_Range(aSource, aTarget, oldSize, aSize, [&] { afterChunk(false); })) {
                const int cause = errno;
                Restore_Size(aTarget, oldSize);
                return System_Error(cause);
            }
            headEnd = oldSize;
        }
    }
    aTouched = true;
    if (!Copy_Range(aSource, aTarget, 0, headEnd, [&] { afterChunk(true); }) ||
        ::ftruncate(aTarget, aSize) != 0 || ::fsync(aTarget) != 0)
        return System_Error();
    return {};
}

// An extent whose length in the file may not be the room it takes on the
// disk: shared with another file, clone or snapshot, compressed or otherwise
// encoded, inline, or not yet placed. Emptying the file may free less.
constexpr uint32_t cNotFreeable = FIEMAP_EXTENT_SHARED | FIEMAP_EXTENT_DATA_INLINE |
                                  FIEMAP_EXTENT_ENCODED | FIEMAP_EXTENT_UNKNOWN |
                                  FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_NOT_ALIGNED;

// The bytes of aFd's blocks that emptying the file surely gives back: those
// of the extents that take on the disk just their length in the file. 0
// where that cannot be told.
int64_t Own_Bytes(int aFd)
{
    constexpr unsigned cExtents = 64;
    std::vector<char> buffer(sizeof(fiemap) + cExtents * sizeof(fiemap_extent));
    auto *map = reinterpret_cast<fiemap *>(buffer.data());
    int64_t own = 0;
    uint64_t from = 0;
    for (;;) {
        std::fill(buffer.begin(), buffer.end(), 0);
        map->fm_start = from;
        map->fm_length = FIEMAP_MAX_OFFSET - from;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = cExtents;
        if (::ioctl(aFd, FS_IOC_FIEMAP, map) != 0)
            return 0;
        if (map->fm_mapped_extents == 0)
            return own;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent &extent = map->fm_extents[i];
            if ((extent.fe_flags & cNotFreeable) == 0)
                own += static_cast<int64_t>(extent.fe_length);
            from = extent.fe_logical + extent.fe_length;
            if (extent.fe_flags & FIEMAP_EXTENT_LAST)
                return own;
        }
    }
}

// Where overwriting needs new room: the reason when the file system lacks
// the room for aSize new bytes of aTarget even once the file's own blocks are
// given back. Blocks that a snapshot or a clone shares stay taken, and the
// file system's own records of the new blocks need a little more. Such a
// file system counts the room of newly written blocks only when it commits
// them, seconds later, so the count follows a commit.
QString Lacking_Room(int aTarget, int64_t aSize)
{
    if (aSize == 0)
        return {};
    ::syncfs(aTarget);
    struct statvfs fs = {};
    if (::fstatvfs(aTarget, &fs) != 0)
        return {};
    const auto free = static_cast<int64_t>(fs.f_bavail) * static_cast<int64_t>(fs.f_frsize);
    const int64_t margin = (64 << 10) + aSize / 64;
    return aSize + margin > free + Own_Bytes(aTarget) ? System_Error(ENOSPC) : QString();
}

// As Write_Over where overwriting needs new room: the old contents, kept in a
// copy, leave the file first, so that the reservation is one of new room.
// Nothing is touched unless that room is there. aWritten runs once the file
// is emptied.
QString Write_Anew(int aTarget, int aSource, int64_t aSize, bool &aTouched,
                   const std::function<void()> &aWritten)
{
    if (const QString lacking = Lacking_Room(aTarget, aSize); !lacking.isEmpty())
        return lacking;
    if (::ftruncate(aTarget, 0) != 0)
        return System_Error();
    aTouched = true;
    if (aWritten)
        aWritten();
    const int reserved = aSize > 0 ? ::posix_fallocate(aTarget, 0, aSize) : 0;
    if (reserved != 0 && !Reservation_Unsupported(reserved))
        return System_Error(reserved);
    if (!Copy_Range(aSource, aTarget, 0, aSize, After_ChunkHook()) ||
        ::ftruncate(aTarget, aSize) != 0 || ::fsync(aTarget) != 0)
        return System_Error();
    return {};
}

// How long a save waits for another one of the same file to end.
constexpr std::chrono::milliseconds cLockWait{3000};

// Takes the file for this writer alone: another save of it into the file
// itself would mix both contents. Empty on success, and where the file
// system has no locks; else the reason.
QString Lock_ForWriting(int aFd, const QString &aPath)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const auto until = std::chrono::steady_clock::now() + cLockWait;
    while (::fcntl(aFd, F_OFD_SETLK, &lock) != 0) {
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return {};
        if (std::chrono::steady_clock::now() >= until)
            return QStringLiteral("Another program is writing %1; it was left as it was")
                .arg(aPath);
        ::usleep(20000);
    }
    return {};
}

// ---------------------------------------------------------------------------
// The old contents kept while a file is written in place

std::function<QString()> &Kept_ContentsFolderHook()
{
    static std::function<QString()> folder;
    return folder;
}

QString Kept_ContentsFolder()
{
    const auto &folder = Kept_ContentsFolderHook();
    return folder ? folder() : Get_CacheHome();
}

// The copy of the old contents of a file written in place, open until its
// new contents are on the disk.
struct TKeptCopy
{
    int Fd = -1;
    QByteArray Path;
    // Shares the file's blocks rather than holding bytes of its own.
    bool Cloned = false;
    // The note in the kept-contents folder of where a clone beside the file
    // lies; empty for none.
    QByteArray Note;
};

constexpr int cMaxCopyNumber = 100;

// What a copy records of itself, so that the file's next open can tell of it.
constexpr char cKeptOf[] = "user.oryx.kept-of";
// The file's device and inode, as earlier copies record the file alone.
constexpr char cKeptId[] = "user.oryx.kept-id";
// The file itself, by its file system, inode and birth: known so under any
// name, and no other file, on another disk or given its inode later, is
// taken for it.
constexpr char cKeptFor[] = "user.oryx.kept-for";
// The length and SHA-256 of the contents the save was writing: a file that
// holds exactly those lost nothing.
constexpr char cKeptNew[] = "user.oryx.kept-new";
constexpr char cKeptAt[] = "user.oryx.kept-at";
// The file's time, in nanoseconds, once the save had written into it, where
// the file names no file system and no birth (FUSE): by the share's own
// clock, which need not agree with this machine's.
constexpr char cKeptWritten[] = "user.oryx.kept-written";
constexpr char cKeptTold[] = "user.oryx.kept-told";

// The device and inode of a file as a copy records them.
QByteArray Identity_Record(const struct stat &aFile)
{
    return QByteArray::number(static_cast<qulonglong>(aFile.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(aFile.st_ino));
}

// The file system's UUID as the system gives it (the kernel's own request,
// which older headers lack).
struct TFsUuid
{
    uint8_t Length = 0;
    uint8_t Uuid[16] = {};
};
constexpr unsigned long cGetFsUuid = _IOR(0x15, 0, TFsUuid);

// The file system aFd lies on, as it names itself: its UUID where it gives
// one, and its statfs id, which some derive from the device the disk got at
// mounting, as "uuid/id" in hex; either is empty where it gives none (FUSE
// gives neither).
QByteArray FileSystem_Record(int aFd)
{
    const auto given = [](const QByteArray &aBytes) {
        return aBytes.count('\0') == aBytes.size() ? QByteArray() : aBytes.toHex();
    };
    QByteArray uuid;
    TFsUuid id;
    if (::ioctl(aFd, cGetFsUuid, &id) == 0 && id.Length <= sizeof id.Uuid)
        uuid = given(QByteArray(reinterpret_cast<const char *>(id.Uuid), id.Length));
    struct statfs fs = {};
    const QByteArray fsid =
        ::fstatfs(aFd, &fs) == 0
            ? given(QByteArray(reinterpret_cast<const char *>(&fs.f_fsid), sizeof fs.f_fsid))
            : QByteArray();
    return uuid + '/' + fsid;
}

// The file aFd as a copy records it, "fs:inode:birth": its file system, its
// inode and its birth time to the nanosecond, "-" where the file system keeps
// none; empty where it cannot be looked at.
QByteArray File_Record(int aFd)
{
    struct statx st = {};
    if (::statx(aFd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME, &st) != 0)
        return {};
    const QByteArray born = (st.stx_mask & STATX_BTIME) == 0
                                ? QByteArray("-")
                                : QByteArray::number(static_cast<qlonglong>(st.stx_btime.tv_sec)) +
                                      '.' + QByteArray::number(st.stx_btime.tv_nsec);
    return FileSystem_Record(aFd) + ':' + QByteArray::number(static_cast<qulonglong>(st.stx_ino)) +
           ':' + born;
}

// The SHA-256 of aFd's first aSize bytes, in hex; empty where they cannot
// all be read.
QByteArray Contents_Digest(int aFd, int64_t aSize)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    std::vector<char> chunk(64 * 1024);
    for (int64_t at = 0; at < aSize;) {
        const auto wanted = static_cast<size_t>(std::min<int64_t>(chunk.size(), aSize - at));
        const ssize_t got = ::pread(aFd, chunk.data(), wanted, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        digest.addData(QByteArrayView(chunk.data(), got));
        at += got;
    }
    return digest.result().toHex();
}

// What a copy records of the contents its save was writing: the aSize bytes
// of aSource, by their length and digest; empty where they cannot be read.
QByteArray Contents_Record(int aSource, int64_t aSize)
{
    const QByteArray digest = Contents_Digest(aSource, aSize);
    return digest.isEmpty() ? QByteArray() : QByteArray::number(aSize) + ':' + digest;
}

// The length a copy records of what its save was writing; -1 where it
// records none.
int64_t Recorded_Length(const QByteArray &aWriting)
{
    const qsizetype colon = aWriting.indexOf(':');
    bool number = false;
    const qlonglong length = colon < 0 ? -1 : aWriting.left(colon).toLongLong(&number);
    return number && length >= 0 ? length : -1;
}

// Whether aFd begins with exactly the contents aWriting records, as
// Contents_Record gives it: a save that wrote all of its bytes over a longer
// file and was cut off before it cut the file to their length left the old
// tail behind them. Every file begins with an empty save.
bool Begins_WithSave(int aFd, const QByteArray &aWriting)
{
    const int64_t length = Recorded_Length(aWriting);
    const int64_t size = Size_Of(aFd);
    return length >= 0 && (size == length || (length > 0 && size > length)) &&
           Contents_Record(aFd, length) == aWriting;
}

// The old contents a copy is made of: the file Target, named Original, and
// its Size bytes; and what the save is about to write over them (Writing,
// as Contents_Record gives it).
struct TCopySource
{
    int Target = -1;
    QByteArray Original;
    int64_t Size = 0;
    QByteArray Writing;
};

// Records in the copy aFd which file's old contents it holds, since when
// (aMade) and what the save was writing. A file system without attributes
// records nothing.
void Record_Origin(int aFd, const TCopySource &aSource, const QByteArray &aMade)
{
    const auto record = [aFd](const char *aName, const QByteArray &aValue) {
        if (!aValue.isEmpty())
            ::fsetxattr(aFd, aName, aValue.constData(), aValue.size(), 0);
    };
    record(cKeptOf, aSource.Original);
    record(cKeptAt, aMade);
    struct stat st = {};
    if (::fstat(aSource.Target, &st) == 0)
        record(cKeptId, Identity_Record(st));
    record(cKeptFor, File_Record(aSource.Target));
    record(cKeptNew, aSource.Writing);
}

// The user was told of the copy aPath: marked so in the copy, and where the
// mark cannot be written, recorded in the user's state folder; false then.
bool Record_Told(const QByteArray &aPath);

// The file's name with ".old" (and a number from the second on), the name
// shortened where the ending would take it past the file system's limit.
QByteArray Copy_Name(const QString &aFileName, int aNumber)
{
    constexpr qsizetype cNameMax = 255;
    const QByteArray ending =
        aNumber < 2 ? QByteArray(".old") : ".old-" + QByteArray::number(aNumber);
    QString name = aFileName;
    while (!name.isEmpty() && QFile::encodeName(name).size() + ending.size() > cNameMax)
        name.chop(name.size() >= 2 && name.at(name.size() - 1).isLowSurrogate() ? 2 : 1);
    return QFile::encodeName(name) + ending;
}

// Hidden, of fixed length, and matching no copy's name: no open tells of it.
QByteArray Part_Name(const QByteArray &aFolder, const char *aEnding = ".part")
{
    return Joined(aFolder, ".") +
           QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0') +
           aEnding;
}

bool All_Hex(QStringView aText)
{
    return std::all_of(aText.begin(), aText.end(), [](QChar aChar) {
        return (aChar >= u'0' && aChar <= u'9') || (aChar >= u'a' && aChar <= u'f');
    });
}

// Whether aName is one that Part_Name gives with aEnding.
bool Is_PartName(const QString &aName, const char *aEnding = ".part")
{
    return aName.size() == 9 + qsizetype(std::strlen(aEnding)) && aName.startsWith(u'.') &&
           aName.endsWith(QLatin1String(aEnding)) && All_Hex(QStringView(aName).mid(1, 8));
}

// Takes aFd for this process alone, without waiting: held while the copy is
// filled, so that a part nobody holds is known to be left by a kill, marked
// or not.
bool Hold_Part(int aFd)
{
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(aFd, F_OFD_SETLK, &lock) == 0;
}

// Whether the part aFd, held, still has the name aPart: another process's
// look for left parts may have taken it before it was held.
bool Holds_PartName(int aFd, const QByteArray &aPart)
{
    struct stat named = {};
    struct stat held = {};
    return ::lstat(aPart.constData(), &named) == 0 && ::fstat(aFd, &held) == 0 &&
           named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// A file for the copy in aFolder, made when missing; -1, with errno set, when
// the folder takes none. Private: it holds what only the file's readers read.
// Unnamed where the file system allows; else a part under a name that no
// open takes for a copy, aPart, held while it is filled. Either way it gets
// the copy's name only once it is whole, so that a kill while it is filled
// leaves nothing that an open tells of.
int Create_CopyFile(const QString &aFolder, QByteArray &aPart)
{
    if (!Make_Folder(aFolder)) {
        errno = EACCES;
        return -1;
    }
    const QByteArray folder = QFile::encodeName(aFolder);
    aPart.clear();
    const int unnamed = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (unnamed >= 0 || !Unnamed_Unsupported(errno))
        return unnamed;
    for (int attempt = 0; attempt < 16; ++attempt) {
        aPart = Part_Name(folder);
        const int fd =
            ::open(aPart.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            // Where the file system has no locks, no look takes the part.
            const bool held = Hold_Part(fd);
            if (held ? Holds_PartName(fd, aPart) : errno != EAGAIN && errno != EACCES)
                return fd;
            ::close(fd);
            continue;
        }
        if (errno != EEXIST)
            break;
    }
    const int cause = errno;
    aPart.clear();
    errno = cause;
    return -1;
}

// Gives the part aPart the name aPath unless a file has that name; false,
// with errno set (EEXIST for a name taken), when it cannot.
bool Name_Part(const QByteArray &aPart, const QByteArray &aPath)
{
    if (::renameat2(AT_FDCWD, aPart.constData(), AT_FDCWD, aPath.constData(), RENAME_NOREPLACE) ==
        0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // A share that cannot rename so may still link.
    if (::link(aPart.constData(), aPath.constData()) == 0) {
        ::unlink(aPart.constData());
        return true;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    // Nor link: a plain rename, where the name is free.
    struct stat st = {};
    if (::lstat(aPath.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return errno == ENOENT && ::rename(aPart.constData(), aPath.constData()) == 0;
}

// Gives the whole copy aFd its name in aFolder: the unnamed file its first
// name, a part its own; false, with errno set, when it can have none. An
// earlier copy that a kill left keeps its name.
bool Name_Copy(int aFd, const QByteArray &aPart, const QString &aFolder, const QString &aFileName,
               QByteArray &aPath)
{
    const QByteArray folder = QFile::encodeName(aFolder);
    for (int number = 1; number <= cMaxCopyNumber; ++number) {
        aPath = Joined(folder, Copy_Name(aFileName, number));
        if (aPart.isEmpty() ? Link_Unnamed(aFd, aPath) : Name_Part(aPart, aPath))
            return true;
        if (errno != EEXIST)
            return false;
    }
    return false;
}

// A copy of aSource's old contents in aFolder: a clone of its blocks, or a
// plain copy; false, with errno set, when it cannot be made there, and
// aCreated tells whether the folder took the copy's file. The copy records
// its source once it is whole and on the disk.
bool Make_Copy(const QString &aFolder, const TCopySource &aSource, bool aClone, TKeptCopy &aCopy,
               bool &aCreated)
{
    const QString fileName = QFileInfo(QFile::decodeName(aSource.Original)).fileName();
    const QByteArray madeAt =
        QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1();
    QByteArray part;
    const int fd = Create_CopyFile(aFolder, part);
    aCreated = fd >= 0;
    if (fd < 0)
        return false;
    const bool filled =
        (aClone ? ::ioctl(fd, FICLONE, aSource.Target) == 0
                : Copy_Range(aSource.Target, fd, 0, aSource.Size, After_CopyChunkHook())) &&
        ::fsync(fd) == 0;
    if (filled)
        Record_Origin(fd, aSource, madeAt);
    QByteArray path;
    const bool named = filled && ::fsync(fd) == 0 && Name_Copy(fd, part, aFolder, fileName, path);
    if (!named) {
        const int cause = errno;
        ::close(fd);
        if (!part.isEmpty())
            ::unlink(part.constData());
        errno = cause;
        return false;
    }
    // Found again after a crash as well as after a kill.
    Sync_Folder(aFolder);
    aCopy = {fd, path, aClone, {}};
    return true;
}

// The disk that aFd lies on, as eight hex digits of its statfs id; "00000000"
// where it gives none.
QByteArray Disk_Tag(int aFd)
{
    struct statfs fs = {};
    const QByteArray id =
        ::fstatfs(aFd, &fs) == 0
            ? QByteArray(reinterpret_cast<const char *>(&fs.f_fsid), sizeof fs.f_fsid)
            : QByteArray();
    if (id.count('\0') == id.size())
        return QByteArray(8, '0');
    return QCryptographicHash::hash(id, QCryptographicHash::Sha256).toHex().left(8);
}

// A note's name ends in the tag of the clone's disk and this.
constexpr char cNoteEnding[] = ".clone";

// Notes in aFolder where the clone aCopy lies beside its file: a file moved
// to another folder of its disk leaves the clone behind, in a folder that
// its next open does not look in. The note is a link to the clone, on the
// disk before the file is written, and its name gives the clone's disk.
// Without a note (the folder takes none) the clone is found from the file's
// own folder alone.
void Note_Clone(const QString &aFolder, TKeptCopy &aCopy)
{
    if (QDir::cleanPath(aFolder) ==
            QDir::cleanPath(QFileInfo(QFile::decodeName(aCopy.Path)).path()) ||
        !Make_Folder(aFolder))
        return;
    const QByteArray folder = QFile::encodeName(aFolder);
    const QByteArray ending = '-' + Disk_Tag(aCopy.Fd) + cNoteEnding;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray note = Part_Name(folder, ending.constData());
        if (::symlink(aCopy.Path.constData(), note.constData()) == 0) {
            aCopy.Note = note;
            Sync_Folder(aFolder);
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

// Keeps aTarget's old contents (aSize bytes of the file aPath) in aCopy,
// which records what the save is about to write (aWriting); the reason when
// no copy can be made.
QString Keep_OldContents(int aTarget, const QString &aPath, int64_t aSize,
                         const QByteArray &aWriting, TKeptCopy &aCopy)
{
    const TCopySource source{aTarget, QFile::encodeName(aPath), aSize, aWriting};
    const QString beside = QFileInfo(aPath).path();
    const QString cache = Kept_ContentsFolder();
    // A clone costs no room, and a failed write is undone by cloning it back.
    // The file system that cannot clone beside the file cannot elsewhere.
    bool created = false;
    if (Make_Copy(beside, source, true, aCopy, created)) {
        Note_Clone(cache, aCopy);
        return {};
    }
    if (!created && Make_Copy(cache, source, true, aCopy, created))
        return {};
    int cause = 0;
    // The temporary folder takes it from a user without a home of their own.
    for (const QString &folder : {cache, beside, QDir::tempPath()}) {
        if (Make_Copy(folder, source, false, aCopy, created))
            return {};
        if (cause == 0)
            cause = errno;
    }
    const int access = ::fcntl(aTarget, F_GETFL) & O_ACCMODE;
    const QString why =
        access == O_WRONLY ? QStringLiteral("the file cannot be read") : System_Error(cause);
    return QStringLiteral("No copy of the old contents of %1 could be kept (%2), and without one "
                          "it is not written over; it was left as it was")
        .arg(aPath, why);
}

// Gives aTarget its aSize old bytes back from aCopy.
bool Put_Back(int aTarget, const TKeptCopy &aCopy, int64_t aSize, bool aCopyOnWrite)
{
    if (aCopy.Fd < 0)
        return ::ftruncate(aTarget, 0) == 0 && ::fsync(aTarget) == 0;
    // Where writing needs new room, the new blocks make way for the old.
    if (aCopyOnWrite) {
        [[maybe_unused]] const int freed = ::ftruncate(aTarget, 0);
    }
    // Cloning back needs no room.
    if (aCopy.Cloned && ::ioctl(aTarget, FICLONE, aCopy.Fd) == 0 && ::fsync(aTarget) == 0)
        return true;
    return Copy_Range(aCopy.Fd, aTarget, 0, aSize) && ::ftruncate(aTarget, aSize) == 0 &&
           ::fsync(aTarget) == 0;
}

// Closes the copy; aDrop removes it too. Its note goes either way: a copy
// that stays was told of, and is not looked for again.
void Close_Copy(TKeptCopy &aCopy, bool aDrop)
{
    if (aCopy.Fd < 0)
        return;
    ::close(aCopy.Fd);
    if (aDrop)
        ::unlink(aCopy.Path.constData());
    if (!aCopy.Note.isEmpty())
        ::unlink(aCopy.Note.constData());
    aCopy = {};
}

// Whether aLeft and aRight hold the same bytes from aFrom up to aEnd (from
// the start where aFrom is left out).
bool Same_Bytes(int aLeft, int aRight, int64_t aEnd, int64_t aFrom = 0)
{
    std::vector<char> left(64 * 1024);
    std::vector<char> right(left.size());
    for (int64_t at = aFrom; at < aEnd;) {
        const auto wanted = static_cast<size_t>(std::min<int64_t>(left.size(), aEnd - at));
        const ssize_t got = ::pread(aLeft, left.data(), wanted, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || ::pread(aRight, right.data(), static_cast<size_t>(got), at) != got ||
            std::memcmp(left.data(), right.data(), static_cast<size_t>(got)) != 0)
            return false;
        at += got;
    }
    return true;
}

// A failed write, or its put-back, may have ended before any byte changed:
// aTarget then still holds its aSize old bytes, which aCopy has too. What a
// reservation added beyond them goes.
bool Holds_OldContents(int aTarget, const TKeptCopy &aCopy, int64_t aSize)
{
    if (Size_Of(aTarget) < aSize || (aSize > 0 && !Same_Bytes(aTarget, aCopy.Fd, aSize)))
        return false;
    Restore_Size(aTarget, aSize);
    return Size_Of(aTarget) == aSize;
}

// File systems whose locks may hold for one mount alone: a share that two
// machines mount lets the other one's writes through while this one holds
// the file.
bool Locks_StayOnMount(int aFd)
{
    constexpr decltype(statfs::f_type) cShares[] = {
        FUSE_SUPER_MAGIC, NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, CIFS_SUPER_MAGIC, SMB2_SUPER_MAGIC};
    struct statfs fs = {};
    return ::fstatfs(aFd, &fs) == 0 &&
           std::find(std::begin(cShares), std::end(cShares), fs.f_type) != std::end(cShares);
}

// Whether aTarget, as the share holds it, is what was written into it: its
// aSize bytes are those of aSource. The pages this mount cached of its own
// writes go first, so that the bytes are read from the share.
bool Holds_Written(int aTarget, int aSource, int64_t aSize)
{
    ::posix_fadvise(aTarget, 0, 0, POSIX_FADV_DONTNEED);
    return Size_Of(aTarget) == aSize && Same_Bytes(aTarget, aSource, aSize);
}

// The file's access and modification times as they were before the write;
// its change time moves regardless. Only the owner may give them.
void Restore_Times(int aFd, const struct stat &aBefore)
{
    const struct timespec times[2] = {aBefore.st_atim, aBefore.st_mtim};
    ::futimens(aFd, times);
}

// Keeps aCopy for the user, whom aReason tells where it is.
QString Left_WithCopy(TKeptCopy &aCopy, const QString &aReason)
{
    Record_Told(aCopy.Path);
    Close_Copy(aCopy, false);
    return aReason;
}

// Where the file names no file system and no birth, what records in aCopy
// the file's time once the save has written into it; else nothing. A file
// of the same name and inode on another disk at that place is known by a
// time before it, whatever this machine's clock says.
std::function<void()> Stamp_Written(int aTarget, const TKeptCopy &aCopy)
{
    const QByteArray record = File_Record(aTarget);
    if (aCopy.Fd < 0 || !record.startsWith("/:") || !record.endsWith(":-"))
        return {};
    return [aTarget, copy = aCopy.Fd] {
        struct stat st = {};
        if (::fstat(aTarget, &st) != 0)
            return;
        const QByteArray written = QByteArray::number(static_cast<qlonglong>(To_Ns(st.st_mtim)));
        if (::fsetxattr(copy, cKeptWritten, written.constData(), written.size(), 0) == 0)
            ::fsync(copy);
    };
}

// Writes the aSize bytes of aSource over the contents of aTarget, the file
// aPath, keeping a copy of the old contents until the new ones are on the
// disk: a failed write puts them back, a kill leaves the copy. A failure that
// leaves the old bytes gives the file its times back as well, and drops the
// copy.
QString Write_InPlace(int aTarget, const QString &aPath, int aSource, int64_t aSize)
{
    if (const QString locked = Lock_ForWriting(aTarget, aPath); !locked.isEmpty())
        return locked;
    // Taken once locked: the lock holds until the file is closed.
    struct stat before = {};
    if (::fstat(aTarget, &before) != 0)
        return System_Error();
    const auto oldSize = static_cast<int64_t>(before.st_size);
    TKeptCopy copy;
    if (oldSize > 0) {
        const QString refused =
            Keep_OldContents(aTarget, aPath, oldSize, Contents_Record(aSource, aSize), copy);
        if (!refused.isEmpty())
            return refused;
    }
    // Blocks shared with a clone are copied on writing wherever they lie.
    const bool copyOnWrite = copy.Cloned || Copies_OnWrite(aTarget);
    bool touched = false;
    const auto stamp = Stamp_Written(aTarget, copy);
    const QString reason = copyOnWrite ? Write_Anew(aTarget, aSource, aSize, touched, stamp)
                                       : Write_Over(aTarget, aSource, aSize, touched, stamp);
    if (reason.isEmpty()) {
        if (Locks_StayOnMount(aTarget) && !Holds_Written(aTarget, aSource, aSize))
            return Left_WithCopy(
                copy, QStringLiteral("Another program wrote into %1 while this save wrote it, and "
                                     "the file does not hold what was saved; its old contents are "
                                     "kept in %2")
                          .arg(aPath, QFile::decodeName(copy.Path)));
        Close_Copy(copy, true);
        return reason;
    }
    if (!touched || Put_Back(aTarget, copy, oldSize, copyOnWrite) ||
        Holds_OldContents(aTarget, copy, oldSize)) {
        Restore_Times(aTarget, before);
        Close_Copy(copy, true);
        return reason + QStringLiteral("; the file was left as it was");
    }
    return Left_WithCopy(copy, reason +
                                   QStringLiteral(". The file now holds only part of its old "
                                                  "contents; all of them are kept in ") +
                                   QFile::decodeName(copy.Path));
}

// ---------------------------------------------------------------------------
// Access lists and extended attributes

// The names of a file's extended attributes; false when they cannot be read.
// A file system without them has none.
bool Attribute_Names(const std::function<ssize_t(char *, size_t)> &aList, QList<QByteArray> &aNames)
{
    aNames.clear();
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t wanted = aList(nullptr, 0);
        if (wanted < 0)
            return errno == ENOTSUP;
        QByteArray names(wanted, Qt::Uninitialized);
        const ssize_t got = aList(names.data(), names.size());
        if (got < 0 && errno == ERANGE)
            continue; // grew meanwhile
        if (got < 0)
            return false;
        names.truncate(got);
        for (const QByteArray &name : names.split('\0'))
            if (!name.isEmpty())
                aNames.append(name);
        return true;
    }
    return false;
}

// One attribute's value; false when it cannot be read.
bool Attribute_Value(const std::function<ssize_t(void *, size_t)> &aGet, QByteArray &aValue)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t wanted = aGet(nullptr, 0);
        if (wanted < 0)
            return false;
        aValue.resize(wanted);
        const ssize_t got = aGet(aValue.data(), aValue.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        aValue.truncate(got);
        return true;
    }
    return false;
}

bool Attribute_OfFile(const QByteArray &aPath, const QByteArray &aName, QByteArray &aValue)
{
    return Attribute_Value(
        [&](void *aBuffer, size_t aSize) {
            return ::getxattr(aPath.constData(), aName.constData(), aBuffer, aSize);
        },
        aValue);
}

bool Attribute_OfHandle(int aFd, const QByteArray &aName, QByteArray &aValue)
{
    return Attribute_Value(
        [&](void *aBuffer, size_t aSize) {
            return ::fgetxattr(aFd, aName.constData(), aBuffer, aSize);
        },
        aValue);
}

// What a new file may bring of its own and the file it replaces lacks: the
// access list that the folder's default gives it.
bool Dropped_OnReplacing(const QByteArray &aName)
{
    return aName == "system.posix_acl_access" || aName.startsWith("user.");
}

// Gives the temporary aTemp the extended attributes of the file aTarget, its
// access list among them, and checks them and the permissions (aMode) there:
// the group bits of a file with an access list are its mask, which must not
// become the group's rights on a file without one. False where they cannot
// be given; a rename would then lose them.
bool Take_Attributes(int aTemp, const QByteArray &aTarget, mode_t aMode)
{
    QList<QByteArray> names;
    QList<QByteArray> own;
    if (!Attribute_Names(
            [&](char *aBuffer, size_t aSize) {
                return ::listxattr(aTarget.constData(), aBuffer, aSize);
            },
            names) ||
        !Attribute_Names(
            [&](char *aBuffer, size_t aSize) { return ::flistxattr(aTemp, aBuffer, aSize); }, own))
        return false;
    for (const QByteArray &name : own)
        if (!names.contains(name) && Dropped_OnReplacing(name) &&
            ::fremovexattr(aTemp, name.constData()) != 0)
            return false;
    for (const QByteArray &name : names) {
        QByteArray wanted;
        QByteArray there;
        if (!Attribute_OfFile(aTarget, name, wanted))
            return false;
        if (Attribute_OfHandle(aTemp, name, there) && there == wanted)
            continue;
        if (::fsetxattr(aTemp, name.constData(), wanted.constData(), wanted.size(), 0) != 0 ||
            !Attribute_OfHandle(aTemp, name, there) || there != wanted)
            return false;
    }
    struct stat st = {};
    return ::fstat(aTemp, &st) == 0 && (st.st_mode & 07777) == (aMode & 07777);
}

// Closes aFd; the reason when the system reports a failure there.
QString Close_Handle(int &aFd)
{
    if (aFd < 0)
        return {};
    const int closed = ::close(aFd);
    aFd = -1;
    return closed == 0 ? QString() : System_Error();
}

// Gives the temporary aFd the permissions, owner and group of the file
// aPath that it is to replace; false when the system refuses. The group bits
// of a file with an access list are the list's mask: they stay closed until
// the temporary takes the list itself.
bool Take_ModeAndOwner(int aFd, const struct stat &aTarget, const QByteArray &aPath)
{
    mode_t mode = aTarget.st_mode & 07777;
    if (::getxattr(aPath.constData(), "system.posix_acl_access", nullptr, 0) >= 0)
        mode &= ~S_IRWXG;
    struct stat own = {};
    if (::fstat(aFd, &own) != 0 || ::fchmod(aFd, mode) != 0)
        return false;
    const bool sameOwner = own.st_uid == aTarget.st_uid && own.st_gid == aTarget.st_gid;
    return sameOwner || ::fchown(aFd, aTarget.st_uid, aTarget.st_gid) == 0;
}

// In a sticky folder only the file's owner and the folder's may replace the
// file; the privileged are counted with everybody else.
bool Sticky_KeepsFrom(const QString &aFolder, const struct stat &aTarget)
{
    struct stat folder = {};
    const uid_t self = ::geteuid();
    return ::stat(QFile::encodeName(aFolder).constData(), &folder) == 0 &&
           (folder.st_mode & S_ISVTX) != 0 && aTarget.st_uid != self && folder.st_uid != self;
}

} // namespace

TFileIdentity Get_FileIdentity(const QString &aPath)
{
    TFileIdentity id;
    struct stat st = {};
    if (aPath.isEmpty() || ::stat(QFile::encodeName(aPath).constData(), &st) != 0)
        return id;
    id.Exists = true;
    id.Device = static_cast<uint64_t>(st.st_dev);
    id.Inode = static_cast<uint64_t>(st.st_ino);
    id.Size = static_cast<int64_t>(st.st_size);
    id.ModifiedNs = To_Ns(st.st_mtim);
    id.ChangedNs = To_Ns(st.st_ctim);
    return id;
}

QString NotRegularFile_Reason()
{
    return QStringLiteral("It is not a regular file.");
}

bool Replace_FileContents(const QString &aPath, const QByteArray &aData, QString &aError)
{
    // The folder as spelled: the system, not the text, resolves ".." after a
    // linked folder.
    const QString folder = QFileInfo(aPath).path();
    if (!Make_Folder(folder)) {
        aError = QStringLiteral("Cannot create the folder ") + folder;
        return false;
    }
    TReplacingFile file(aPath);
    if (!file.open(QIODevice::WriteOnly)) {
        aError = file.errorString();
        return false;
    }
    if (file.write(aData) != aData.size() || !file.commit()) {
        aError = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

namespace {

// The copies told of in this run. A copy is known by its name, its inode and
// its time, so that a later copy that got the same name and inode is new.
QSet<QByteArray> &Told_InThisRun()
{
    static QSet<QByteArray> told;
    return told;
}

QMutex &Told_Lock()
{
    static QMutex lock;
    return lock;
}

QByteArray Told_Key(const QByteArray &aCopy)
{
    struct stat st = {};
    QByteArray made;
    if (::lstat(aCopy.constData(), &st) != 0 || !Attribute_OfFile(aCopy, cKeptAt, made))
        return {};
    return aCopy + '\n' + Identity_Record(st) + '\n' + made;
}

std::function<QString()> &Told_RecordFolderHook()
{
    static std::function<QString()> folder;
    return folder;
}

QString Told_RecordFolder()
{
    const auto &folder = Told_RecordFolderHook();
    return folder ? folder() : Get_StateHome();
}

// Where the copies that cannot be marked as told (their folder is
// read-only) are recorded as told, one key a line, for every later run.
QString Told_RecordFile()
{
    return Told_RecordFolder() + QStringLiteral("/told-copies");
}

bool Recorded_AsTold(const QByteArray &aKey)
{
    QFile record(Told_RecordFile());
    if (!record.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = aKey.toPercentEncoding();
    while (!record.atEnd())
        if (record.readLine().trimmed() == line)
            return true;
    return false;
}

// One line, appended: a run killed meanwhile loses no other.
void Record_AsTold(const QByteArray &aKey)
{
    const QString name = Told_RecordFile();
    if (!Make_Folder(QFileInfo(name).path()))
        return;
    const int fd = ::open(QFile::encodeName(name).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const QByteArray line = aKey.toPercentEncoding() + '\n';
    if (::write(fd, line.constData(), static_cast<size_t>(line.size())) == line.size())
        ::fsync(fd);
    ::close(fd);
}

bool Told_Before(const QByteArray &aCopy)
{
    QByteArray told;
    if (Attribute_OfFile(aCopy, cKeptTold, told))
        return true;
    const QByteArray key = Told_Key(aCopy);
    {
        const QMutexLocker locked(&Told_Lock());
        if (Told_InThisRun().contains(key))
            return true;
    }
    return Recorded_AsTold(key);
}

bool Record_Told(const QByteArray &aPath)
{
    const bool marked = ::setxattr(aPath.constData(), cKeptTold, "1", 1, 0) == 0;
    const QByteArray key = Told_Key(aPath);
    if (key.isEmpty())
        return marked;
    {
        const QMutexLocker locked(&Told_Lock());
        Told_InThisRun().insert(key);
    }
    if (!marked)
        Record_AsTold(key);
    return marked;
}

// A file as File_Record gives it.
struct TFileRecord
{
    QByteArray Uuid;
    QByteArray FsId;
    QByteArray Inode;
    QByteArray Born;

    static TFileRecord Of(const QByteArray &aRecord)
    {
        const QList<QByteArray> parts = aRecord.split(':');
        if (parts.size() != 3)
            return {};
        const QList<QByteArray> fs = parts[0].split('/');
        return {fs.value(0), fs.value(1), parts[1], parts[2]};
    }

    bool Valid() const { return !Inode.isEmpty(); }
    bool WithoutBirth() const { return Born == "-"; }
    // FUSE names no file system: another disk exposed at the same place
    // gives the same record for a file of the same inode.
    bool WithoutFileSystem() const { return Uuid.isEmpty() && FsId.isEmpty(); }

    // A system that gives the UUID where it gave only the statfs id before
    // (a newer one booted after the kill) still finds the file.
    bool operator==(const TFileRecord &aOther) const
    {
        const bool sameFs =
            !Uuid.isEmpty() && !aOther.Uuid.isEmpty() ? Uuid == aOther.Uuid : FsId == aOther.FsId;
        return Valid() && sameFs && Inode == aOther.Inode && Born == aOther.Born;
    }
};

// The file whose copies an open looks for, as copies record files.
struct TLookedAt
{
    // Its name, links resolved.
    QByteArray Name;
    // Its device and inode.
    QByteArray Identity;
    TFileRecord Record;
    // When it was last written.
    int64_t ModifiedNs = 0;
};

TLookedAt Looked_At(const QByteArray &aName)
{
    TLookedAt file{aName, {}, {}};
    struct stat st = {};
    if (::stat(aName.constData(), &st) != 0)
        return file;
    file.Identity = Identity_Record(st);
    file.ModifiedNs = To_Ns(st.st_mtim);
    // Read for the file system's UUID; a file that cannot be read is looked
    // at by its statfs id alone.
    int fd = ::open(aName.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        fd = ::open(aName.constData(), O_PATH | O_CLOEXEC);
    if (fd >= 0) {
        file.Record = TFileRecord::Of(File_Record(fd));
        ::close(fd);
    }
    return file;
}

// Whether the name aRecorded still is the file aFile.
bool Names_File(const QByteArray &aRecorded, const TLookedAt &aFile)
{
    if (aRecorded.isEmpty())
        return false;
    struct stat st = {};
    return ::stat(aRecorded.constData(), &st) == 0 && Identity_Record(st) == aFile.Identity;
}

// How far a file's time may lag behind the clock that timed its save: the
// kernel stamps files from a clock that moves a tick at a time, and some
// file systems keep times to two seconds.
constexpr int64_t cStampLagNs = int64_t(2) * 1000000000;

// Whether the file aFile begins with all of the bytes of the copy aCopy: a
// save cut off before it wrote left them, perhaps with what its reservation
// added behind them.
bool Holds_CopysBytes(const QByteArray &aCopy, const TLookedAt &aFile)
{
    const int copy = ::open(aCopy.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const int file = ::open(aFile.Name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int64_t size = copy >= 0 ? Size_Of(copy) : -1;
    const bool same = copy >= 0 && file >= 0 && size >= 0 && Size_Of(file) >= size &&
                      Same_Bytes(copy, file, size);
    for (const int fd : {copy, file})
        if (fd >= 0)
            ::close(fd);
    return same;
}

// The file's time in nanoseconds that aCopy recorded once its save had
// written into the file; none where it recorded none.
std::optional<qlonglong> Written_Stamp(const QByteArray &aCopy)
{
    QByteArray stamp;
    bool stamped = false;
    const qlonglong written =
        Attribute_OfFile(aCopy, cKeptWritten, stamp) ? stamp.toLongLong(&stamped) : 0;
    return stamped ? std::optional<qlonglong>(written) : std::nullopt;
}

// Whether the copy aCopy, made at aMade, was kept for the file aFile. A copy
// that records the file itself goes to that file alone, under whatever name:
// the same file system, inode and birth. Where the file system keeps no
// birth, an inode that a later file got would pass, so the name the copy
// recorded must still be the file too. Where it names no file system either
// (FUSE), another disk exposed at the same place passes all that with a file
// of the same name and inode; a file last written before the save wrote into
// it, by the share's time that the copy recorded then, is not the one it
// wrote into, even where it holds the same bytes (a backup of the project on
// the other disk). A save cut off before it wrote recorded no such time:
// the file's time is held against this machine's time of the copy's
// making, give or take a clock's tick, and a file that begins with the
// copy's bytes passes too, as they tell of themselves. A copy kept by an
// earlier version records the device and inode alone, which another disk
// mounted in the same place may give again: it goes only where its recorded
// name still is the file.
bool Kept_ForFile(const QByteArray &aCopy, const QDateTime &aMade, const TLookedAt &aFile)
{
    QByteArray of;
    QByteArray record;
    QByteArray identity;
    Attribute_OfFile(aCopy, cKeptOf, of);
    if (Attribute_OfFile(aCopy, cKeptFor, record)) {
        const TFileRecord kept = TFileRecord::Of(record);
        if (!(kept == aFile.Record))
            return false;
        if (!kept.WithoutBirth())
            return true;
        if (!Names_File(of, aFile))
            return false;
        if (!kept.WithoutFileSystem())
            return true;
        // A save that wrote into the file left it no older than that.
        if (const std::optional<qlonglong> written = Written_Stamp(aCopy))
            return aFile.ModifiedNs >= *written;
        return !aMade.isValid() ||
               aFile.ModifiedNs >= aMade.toMSecsSinceEpoch() * 1000000 - cStampLagNs ||
               Holds_CopysBytes(aCopy, aFile);
    }
    return !aFile.Identity.isEmpty() && Attribute_OfFile(aCopy, cKeptId, identity) &&
           identity == aFile.Identity && Names_File(of, aFile);
}

// Removes the parts in aFolder that a kill left while a copy was filled:
// ours, and held by nobody.
void Drop_LeftParts(const QString &aFolder)
{
    const QByteArray folder = QFile::encodeName(aFolder);
    for (const QString &name :
         QDir(aFolder).entryList({QStringLiteral(".????????.part")}, QDir::Files | QDir::Hidden)) {
        if (!Is_PartName(name))
            continue;
        const QByteArray part = Joined(folder, QFile::encodeName(name));
        struct stat st = {};
        if (::lstat(part.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const int fd = ::open(part.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (Hold_Part(fd))
            ::unlink(part.constData());
        ::close(fd);
    }
}

// The folders where copies of the old contents of the file in aFolder lie.
QStringList Copy_Folders(const QString &aFolder)
{
    QStringList folders;
    for (const QString &folder : {aFolder, Kept_ContentsFolder(), QDir::tempPath()})
        if (!folders.contains(QDir::cleanPath(folder)))
            folders.append(QDir::cleanPath(folder));
    return folders;
}

// Adds the copy aCopy where it is untold and was kept for aFile.
void Collect_Copy(const QByteArray &aCopy, const TLookedAt &aFile, QList<TKeptCopyNote> &aNotes)
{
    // Ours alone: a shared folder may hold anybody's file of that name.
    struct stat st = {};
    if (::lstat(aCopy.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        return;
    QByteArray at;
    if (!Attribute_OfFile(aCopy, cKeptAt, at) || Told_Before(aCopy))
        return;
    const QDateTime made = QDateTime::fromString(QString::fromLatin1(at), Qt::ISODateWithMs);
    const QString copy = QFile::decodeName(aCopy);
    if (!Kept_ForFile(aCopy, made, aFile) ||
        std::any_of(aNotes.cbegin(), aNotes.cend(),
                    [&copy](const TKeptCopyNote &aNote) { return aNote.Copy == copy; }))
        return;
    QByteArray writing;
    Attribute_OfFile(aCopy, cKeptNew, writing);
    const std::optional<qlonglong> written = Written_Stamp(aCopy);
    aNotes.append({copy, made, writing,
                   written ? QDateTime::fromMSecsSinceEpoch(*written / 1000000, Qt::UTC)
                           : QDateTime()});
}

// The untold copies in aFolder that were kept for aFile.
void Collect_Copies(const QString &aFolder, const TLookedAt &aFile, QList<TKeptCopyNote> &aNotes)
{
    // Any name: a copy made under another name of the same file counts.
    const QStringList copyNames{QStringLiteral("*.old"), QStringLiteral("*.old-*")};
    for (const QString &name :
         QDir(aFolder).entryList(copyNames, QDir::Files | QDir::Hidden | QDir::System))
        Collect_Copy(Joined(QFile::encodeName(aFolder), QFile::encodeName(name)), aFile, aNotes);
}

// The tag of the clone's disk that a note's name gives; empty for a name
// that is no note's.
QByteArray Note_DiskTag(const QString &aName)
{
    const qsizetype tagAt = 10;
    const bool note = aName.size() == tagAt + 8 + qsizetype(std::strlen(cNoteEnding)) &&
                      aName.startsWith(u'.') && All_Hex(QStringView(aName).mid(1, 8)) &&
                      aName.at(tagAt - 1) == u'-' && All_Hex(QStringView(aName).mid(tagAt, 8)) &&
                      aName.endsWith(QLatin1String(cNoteEnding));
    return note ? aName.mid(tagAt, 8).toLatin1() : QByteArray();
}

// Whether the disk of the clone aCopy, which is gone, is here: the nearest
// folder on its way that is there lies on the disk that aTag names.
bool Disk_Here(const QByteArray &aCopy, const QByteArray &aTag)
{
    if (aTag == QByteArray(8, '0'))
        return false;
    QByteArray folder = aCopy;
    struct stat st = {};
    do {
        const qsizetype slash = folder.lastIndexOf('/');
        folder = Folder_Of(folder, slash);
    } while (folder != "/" && folder != "." && ::stat(folder.constData(), &st) != 0);
    const int fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool here = Disk_Tag(fd) == aTag;
    ::close(fd);
    return here;
}

// The untold copies kept for aFile that the notes in aFolder lead to, beside
// files that may have moved since. A note whose clone is gone from a disk
// that is here goes too; one whose disk is not mounted now stays.
void Collect_Noted(const QString &aFolder, const TLookedAt &aFile, QList<TKeptCopyNote> &aNotes)
{
    const QByteArray folder = QFile::encodeName(aFolder);
    for (const QString &name :
         QDir(aFolder).entryList({QStringLiteral(".*") + QLatin1String(cNoteEnding)},
                                 QDir::AllEntries | QDir::Hidden | QDir::System)) {
        const QByteArray tag = Note_DiskTag(name);
        if (tag.isEmpty())
            continue;
        const QByteArray note = Joined(folder, QFile::encodeName(name));
        struct stat st = {};
        char text[PATH_MAX];
        const ssize_t length = ::readlink(note.constData(), text, sizeof text);
        if (length <= 0 || ::lstat(note.constData(), &st) != 0 || st.st_uid != ::geteuid())
            continue;
        const QByteArray copy(text, length);
        if (::lstat(copy.constData(), &st) != 0 && errno == ENOENT) {
            if (Disk_Here(copy, tag))
                ::unlink(note.constData());
        } else {
            Collect_Copy(copy, aFile, aNotes);
        }
    }
}

} // namespace

QList<TKeptCopyNote> Untold_KeptCopies(const QString &aPath)
{
    QList<TKeptCopyNote> notes;
    const QByteArray original = Resolve_Links(QFile::encodeName(aPath));
    if (original.isEmpty())
        return notes;
    const TLookedAt file = Looked_At(original);
    for (const QString &folder : Copy_Folders(QFileInfo(QFile::decodeName(original)).path())) {
        Drop_LeftParts(folder);
        Collect_Copies(folder, file, notes);
    }
    Collect_Noted(Kept_ContentsFolder(), file, notes);
    std::sort(notes.begin(), notes.end(),
              [](const TKeptCopyNote &aLeft, const TKeptCopyNote &aRight) {
                  return aLeft.Made < aRight.Made;
              });
    return notes;
}

bool Holds_CutSave(const QString &aPath, const TKeptCopyNote &aNote)
{
    const int fd =
        ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool holds = Begins_WithSave(fd, aNote.Writing);
    ::close(fd);
    return holds;
}

namespace {

// Cuts the file aPath to aLength where aCut tells, of the file and of the
// copy aCopy open, that what lies beyond is a cut save's to drop; true where
// the file then is aLength long and aCut held.
bool Cut_Where(const QString &aPath, const QString &aCopy, int64_t aLength,
               const std::function<bool(int, int)> &aCut)
{
    const QByteArray path = Resolve_Links(QFile::encodeName(aPath));
    struct stat st = {};
    if (aLength < 0 || path.isEmpty() || ::stat(path.constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    const int copy = ::open(QFile::encodeName(aCopy).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (copy < 0)
        return false;
    // Opened for writing only where there is something to cut: watchers
    // take a write-open for a change. Read and cut through one handle: the
    // file checked is the file cut.
    const bool cutting = st.st_size != aLength;
    const int fd = ::open(path.constData(),
                          (cutting ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool cut = false;
    if (fd >= 0) {
        // A save that is writing the file now holds it: its bytes are not
        // ours to cut. Where the file system has no locks, no save holds it.
        struct flock lock = {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool held = cutting && ::fcntl(fd, F_OFD_SETLK, &lock) != 0 &&
                          (errno == EAGAIN || errno == EACCES);
        cut = !held && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && aCut(fd, copy) &&
              (st.st_size == aLength || (::ftruncate(fd, aLength) == 0 && ::fsync(fd) == 0));
        ::close(fd);
    }
    ::close(copy);
    return cut;
}

// Whether aFd holds only zeros from aFrom to its end.
bool Zeros_From(int aFd, int64_t aFrom)
{
    std::vector<char> chunk(64 * 1024);
    const int64_t size = Size_Of(aFd);
    for (int64_t at = aFrom; at < size;) {
        const auto wanted = static_cast<size_t>(std::min<int64_t>(chunk.size(), size - at));
        const ssize_t got = ::pread(aFd, chunk.data(), wanted, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || std::any_of(chunk.begin(), chunk.begin() + got, [](char c) { return c; }))
            return false;
        at += got;
    }
    return true;
}

// Whether aFd holds the old contents that the copy aCopy holds, then zeros
// up to at most aLength, the length of what the save was writing: the room
// that its reservation took before it wrote a byte.
bool Holds_OldBeforeZeros(int aFd, int aCopy, int64_t aLength)
{
    const int64_t size = Size_Of(aFd);
    const int64_t old = Size_Of(aCopy);
    return old >= 0 && size > old && size <= aLength && Same_Bytes(aFd, aCopy, old) &&
           Zeros_From(aFd, old);
}

} // namespace

bool Finish_CutSave(const QString &aPath, const TKeptCopyNote &aNote)
{
    // The old bytes behind the new ones are cut only where they are those
    // that the copy holds at the same places: a file that another program
    // wrote since, beginning with the same save, keeps what follows it.
    const int64_t length = Recorded_Length(aNote.Writing);
    return Cut_Where(aPath, aNote.Copy, length, [&](int aFd, int aCopy) {
        const int64_t size = Size_Of(aFd);
        return Begins_WithSave(aFd, aNote.Writing) &&
               (size == length || (size == Size_Of(aCopy) && Same_Bytes(aFd, aCopy, size, length)));
    });
}

bool Holds_OldContentsBeforeZeros(const QString &aPath, const TKeptCopyNote &aNote)
{
    const int64_t length = Recorded_Length(aNote.Writing);
    const int fd =
        ::open(QFile::encodeName(aPath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    const int copy =
        ::open(QFile::encodeName(aNote.Copy).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    const bool holds = fd >= 0 && copy >= 0 && Holds_OldBeforeZeros(fd, copy, length);
    for (const int handle : {fd, copy})
        if (handle >= 0)
            ::close(handle);
    return holds;
}

bool Drop_ReservedZeros(const QString &aPath, const TKeptCopyNote &aNote)
{
    const int64_t length = Recorded_Length(aNote.Writing);
    const int64_t old = QFileInfo(aNote.Copy).size();
    return Cut_Where(aPath, aNote.Copy, old, [&](int aFd, int aCopy) {
        return Size_Of(aFd) == old ? Same_Bytes(aFd, aCopy, old)
                                   : Holds_OldBeforeZeros(aFd, aCopy, length);
    });
}

bool Mark_KeptCopyTold(const QString &aCopy)
{
    return Record_Told(QFile::encodeName(aCopy));
}

bool KeptCopy_CanGo(const QString &aCopy)
{
    return ::access(QFile::encodeName(QFileInfo(aCopy).path()).constData(), W_OK | X_OK) == 0;
}

bool KeptCopy_ToldIsKept(const QString &aCopy)
{
    if (::access(QFile::encodeName(aCopy).constData(), W_OK) == 0)
        return true;
    const QString record = Told_RecordFile();
    if (QFileInfo::exists(record))
        return ::access(QFile::encodeName(record).constData(), W_OK) == 0;
    // The folders on the way to it are made when it is written.
    QString folder = QFileInfo(record).path();
    while (!QFileInfo::exists(folder) && folder != QFileInfo(folder).path())
        folder = QFileInfo(folder).path();
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

void Set_ToldCopiesFolder(std::function<QString()> aFolder)
{
    Told_RecordFolderHook() = std::move(aFolder);
}

QString Get_ToldCopiesFolder()
{
    return Told_RecordFolder();
}

QString KeptCopy_Origin(const QString &aCopy)
{
    QByteArray of;
    QByteArray at;
    const QByteArray copy = QFile::encodeName(aCopy);
    return Attribute_OfFile(copy, cKeptAt, at) && Attribute_OfFile(copy, cKeptOf, of)
               ? QFile::decodeName(of)
               : QString();
}

void Set_KeptContentsFolder(std::function<QString()> aFolder)
{
    Kept_ContentsFolderHook() = std::move(aFolder);
}

QString Get_KeptContentsFolder()
{
    return Kept_ContentsFolder();
}

void Set_InPlaceChunkHook(std::function<void()> aHook)
{
    After_ChunkHook() = std::move(aHook);
}

void Set_KeptCopyChunkHook(std::function<void()> aHook)
{
    After_CopyChunkHook() = std::move(aHook);
}

// ---------------------------------------------------------------------------
// TReplacingFile

TReplacingFile::TReplacingFile(const QString &aTarget)
{
    const QByteArray resolved = Resolve_Links(encodeName(aTarget));
    FResolveError = resolved.isEmpty() ? errno : 0;
    FTarget = resolved.isEmpty() ? aTarget : decodeName(resolved);
}

TReplacingFile::~TReplacingFile()
{
    Drop_Temporary();
}

bool TReplacingFile::open(OpenMode aMode)
{
    if (isOpen())
        return false;
    FCancelled = false;
    FWriteError.clear();
    if (FResolveError != 0) {
        setErrorString(System_Error(FResolveError));
        return false;
    }
    struct stat st = {};
    const bool exists = ::stat(encodeName(FTarget).constData(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        setErrorString(QStringLiteral("The name is that of a folder"));
        return false;
    }
    if (exists && !QFileInfo(FTarget).isWritable()) {
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(FTarget));
        return false;
    }
    // Unbuffered, so that a write the disk cuts short is asked again for its
    // rest, and the system then tells why.
    const OpenMode mode = aMode | QIODevice::WriteOnly | QIODevice::Unbuffered;
    const bool regular = exists && S_ISREG(st.st_mode);
    // A new file would part the links, or could not take the file's place.
    if (regular && (st.st_nlink > 1 || Sticky_KeepsFrom(QFileInfo(FTarget).path(), st)))
        return Open_InPlace(mode);
    if (Open_Temporary(mode, exists)) {
        if (!exists || Take_ModeAndOwner(handle(), st, encodeName(FTarget)) || !regular)
            return true;
        // A new file would take the file from its owner or group.
        Drop_Temporary();
    }
    // Where the folder takes no new file, the file may still take new contents.
    return regular && Open_InPlace(mode);
}

bool TReplacingFile::Open_Temporary(OpenMode aMode, bool aTargetExists)
{
    const QString folder = QFileInfo(FTarget).path();
    // Unnamed until it is whole, so that a kill leaves nothing behind.
    // Private until it takes an existing file's permissions and owner.
    const int unnamed = ::open(encodeName(folder).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC,
                               aTargetExists ? 0600 : 0666);
    if (unnamed >= 0) {
        setFileName(QString());
        if (QFile::open(unnamed, aMode, AutoCloseHandle))
            return true;
        ::close(unnamed);
        return false;
    }
    if (!Unnamed_Unsupported(errno)) {
        setErrorString(System_Error());
        return false;
    }
    const OpenMode mode = aMode | QIODevice::NewOnly;
    for (int attempt = 0; attempt < 16; ++attempt) {
        setFileName(Temporary_Name(folder));
        const bool opened = aTargetExists ? QFile::open(mode, ReadOwner | WriteOwner)
                                          : QFile::open(mode);
        if (opened) {
            FTemporary = encodeName(fileName());
            return true;
        }
        // Only a name taken by another file is worth another try.
        if (!QFileInfo::exists(fileName()))
            return false;
    }
    return false;
}

bool TReplacingFile::Open_InPlace(OpenMode aMode)
{
    FTargetHandle = Open_ForWritingInPlace(encodeName(FTarget));
    if (FTargetHandle < 0) {
        setErrorString(System_Error());
        return false;
    }
    // The contents wait here until commit() writes them over the file's own.
    setFileName(QString());
    const int staging = ::memfd_create("replacing-file", MFD_CLOEXEC);
    if (staging < 0 || !QFile::open(staging, aMode | QIODevice::ReadWrite, AutoCloseHandle)) {
        const QString reason = staging < 0 ? System_Error() : errorString();
        if (staging >= 0)
            ::close(staging);
        Close_Handle(FTargetHandle);
        setErrorString(reason);
        return false;
    }
    return true;
}

qint64 TReplacingFile::writeData(const char *aData, qint64 aLen)
{
    if (!FWriteError.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < aLen) {
        // The system writes part of a request when the disk fills; asked
        // again for the rest, it says why.
        const qint64 written = QFile::writeData(aData + done, aLen - done);
        if (written <= 0) {
            FWriteError = errorString();
            return -1;
        }
        done += written;
    }
    return done;
}

bool TReplacingFile::commit()
{
    if (!isOpen())
        return false;
    QString reason;
    if (FCancelled)
        reason = QStringLiteral("Writing was cancelled");
    else if (!FWriteError.isEmpty())
        reason = FWriteError;
    else if (!flush() || error() != NoError)
        reason = errorString();
    else
        reason = FTargetHandle >= 0 ? Write_Staged() : Replace_ByTemporary();
    Drop_Temporary();
    if (!reason.isEmpty()) {
        setErrorString(reason);
        return false;
    }
    return true;
}

QString TReplacingFile::Replace_ByTemporary()
{
    const QByteArray target = encodeName(FTarget);
    struct stat st = {};
    // A rename would leave behind what the new file cannot take.
    const bool taken = ::stat(target.constData(), &st) != 0 ||
                       Take_Attributes(handle(), target, static_cast<mode_t>(st.st_mode));
    if (::fsync(handle()) != 0)
        return System_Error();
    if (!taken)
        return Write_FromTemporary(
            QStringLiteral("A new file cannot take the access list and attributes of ") + FTarget);
    // Named only now that it is whole and on the disk.
    if (FTemporary.isEmpty() && !Name_Temporary())
        return Write_FromTemporary(System_Error());
    QFile::close();
    if (error() != NoError)
        return errorString();
    if (::rename(FTemporary.constData(), target.constData()) != 0) {
        // A folder that takes no new file, a file mounted on its own or on
        // another file system: the file may still take new contents.
        return Write_FromTemporary(System_Error());
    }
    FTemporary.clear();
    Sync_Folder(QFileInfo(FTarget).path());
    return {};
}

bool TReplacingFile::Name_Temporary()
{
    const QString folder = QFileInfo(FTarget).path();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = encodeName(Temporary_Name(folder));
        if (Link_Unnamed(handle(), name)) {
            FTemporary = name;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

QString TReplacingFile::Write_FromTemporary(const QString &aRefusal)
{
    FTargetHandle = Open_ForWritingInPlace(encodeName(FTarget));
    if (FTargetHandle < 0)
        return aRefusal;
    // An unnamed temporary is still open.
    int source = FTemporary.isEmpty()
                     ? ::fcntl(handle(), F_DUPFD_CLOEXEC, 0)
                     : ::open(FTemporary.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0)
        return System_Error();
    QString reason = Write_InPlace(FTargetHandle, FTarget, source, Size_Of(source));
    Close_Handle(source);
    const QString closing = Close_Handle(FTargetHandle);
    return reason.isEmpty() ? closing : reason;
}

QString TReplacingFile::Write_Staged()
{
    const QString reason = Write_InPlace(FTargetHandle, FTarget, handle(), Size_Of(handle()));
    const QString closing = Close_Handle(FTargetHandle);
    return reason.isEmpty() ? closing : reason;
}

void TReplacingFile::cancelWriting()
{
    FCancelled = true;
    Drop_Temporary();
}

void TReplacingFile::Drop_Temporary()
{
    QFile::close();
    Close_Handle(FTargetHandle);
    if (!FTemporary.isEmpty())
        ::unlink(FTemporary.constData());
    FTemporary.clear();
}
