#include "platform/P_FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int64_t To_Ns(const struct timespec &aTime)
{
    return static_cast<int64_t>(aTime.tv_sec) * 1000000000 + aTime.tv_nsec;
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

// The file a chain of symbolic links ends at; a chain without end is left
// as it is, so that the rename replaces the link itself.
QString Resolve_Links(const QString &aPath)
{
    QFileInfo info(aPath);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? aPath : info.filePath();
}

QString System_Error()
{
    return QString::fromLocal8Bit(std::strerror(errno));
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

bool Replace_FileContents(const QString &aPath, const QByteArray &aData, QString &aError)
{
    const QString folder = QFileInfo(aPath).absolutePath();
    if (!QDir().mkpath(folder)) {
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

// ---------------------------------------------------------------------------
// TReplacingFile

TReplacingFile::TReplacingFile(const QString &aTarget) : FTarget(Resolve_Links(aTarget)) {}

TReplacingFile::~TReplacingFile()
{
    if (isOpen())
        Drop_Temporary();
}

bool TReplacingFile::open(OpenMode aMode)
{
    if (isOpen())
        return false;
    FCancelled = false;
    const QFileInfo target(FTarget);
    if (target.isDir()) {
        setErrorString(QStringLiteral("The name is that of a folder"));
        return false;
    }
    if (target.exists() && !target.isWritable()) {
        setErrorString(QStringLiteral("Existing file %1 is not writable").arg(FTarget));
        return false;
    }
    return Open_Temporary(aMode, target.exists());
}

bool TReplacingFile::Open_Temporary(OpenMode aMode, bool aTargetExists)
{
    const QString folder = QFileInfo(FTarget).absolutePath();
    const OpenMode mode = aMode | QIODevice::WriteOnly | QIODevice::NewOnly;
    for (int attempt = 0; attempt < 16; ++attempt) {
        setFileName(Temporary_Name(folder));
        // Private while it is written when it is to take an existing file's
        // place; that file's permissions follow.
        const bool opened = aTargetExists ? QFile::open(mode, ReadOwner | WriteOwner)
                                          : QFile::open(mode);
        if (opened) {
            if (aTargetExists)
                setPermissions(QFileInfo(FTarget).permissions());
            return true;
        }
        // Only a name taken by another file is worth another try.
        if (!QFileInfo::exists(fileName()))
            return false;
    }
    return false;
}

bool TReplacingFile::commit()
{
    if (!isOpen())
        return false;
    QString reason;
    if (FCancelled)
        reason = QStringLiteral("Writing was cancelled");
    else if (!flush() || error() != NoError)
        reason = errorString();
    else if (::fsync(handle()) != 0)
        reason = System_Error();
    QFile::close();
    if (reason.isEmpty() && error() != NoError)
        reason = errorString();
    const QByteArray temporary = encodeName(fileName());
    if (reason.isEmpty() && ::rename(temporary.constData(), encodeName(FTarget).constData()) != 0)
        reason = System_Error();
    if (!reason.isEmpty()) {
        ::unlink(temporary.constData());
        setErrorString(reason);
        return false;
    }
    Sync_Folder(QFileInfo(FTarget).absolutePath());
    return true;
}

void TReplacingFile::cancelWriting()
{
    FCancelled = true;
    if (isOpen())
        Drop_Temporary();
}

void TReplacingFile::Drop_Temporary()
{
    QFile::close();
    ::unlink(encodeName(fileName()).constData());
}
