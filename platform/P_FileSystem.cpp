#include "platform/P_FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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
    // QSaveFile writes beside the target, syncs it to the disk and renames it.
    QSaveFile file(aPath);
    if (!file.open(QIODevice::WriteOnly)) {
        aError = file.errorString();
        return false;
    }
    if (file.write(aData) != aData.size() || !file.commit()) {
        aError = file.errorString();
        file.cancelWriting();
        return false;
    }
    Sync_Folder(folder);
    return true;
}
