#pragma once

// A small file system of its own, mounted for one test and full but for a
// few kilobytes, as a disk that fills up while a file is written. Mounting
// needs root and the right to mount: where either is missing, Mounted() is
// false and Why() tells the test what to skip for.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

class TFullDisk
{
public:
    explicit TFullDisk(qint64 aFree = 16 * 1024)
    {
        if (::geteuid() != 0) {
            FWhy = QStringLiteral("mounting a file system needs root");
            return;
        }
        if (!FDir.isValid()) {
            FWhy = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray path = QFile::encodeName(FDir.path());
        if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC,
                    "size=512k,mode=0777") != 0) {
            FWhy = QStringLiteral("cannot mount a file system here: ") +
                   QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        FMounted = true;
        struct statvfs fs = {};
        if (::statvfs(path.constData(), &fs) != 0)
            return;
        const qint64 filler = qint64(fs.f_bavail) * qint64(fs.f_frsize) - aFree;
        QFile fill(Path(QStringLiteral("filler")));
        if (filler > 0 && fill.open(QIODevice::WriteOnly))
            fill.write(QByteArray(filler, 'x'));
    }
    ~TFullDisk()
    {
        if (FMounted)
            ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
    }
    TFullDisk(const TFullDisk &) = delete;
    TFullDisk &operator=(const TFullDisk &) = delete;

    bool Mounted() const { return FMounted; }
    const QString &Why() const { return FWhy; }
    QString Path(const QString &aName) const { return QDir(FDir.path()).filePath(aName); }

private:
    QTemporaryDir FDir;
    bool FMounted = false;
    QString FWhy;
};
