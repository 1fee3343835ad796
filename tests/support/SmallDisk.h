#pragma once

// A file system of its own for one test: a small tmpfs (or a ramfs, which
// reserves no space ahead) mounted on a temporary folder and unmounted when
// the object goes. Mounting needs root; Mounted() tells whether it worked, so
// that a test can skip where it cannot.

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class TSmallDisk
{
public:
    // Mounted on aFolder, an empty folder that exists, or on a temporary one;
    // aOptions as for mount(8), e.g. "size=256k" (a ramfs takes none).
    explicit TSmallDisk(const QString &aFolder = QString(), const char *aType = "tmpfs",
                        const char *aOptions = "size=256k")
        : FPath(aFolder.isEmpty() ? FTemporary.path() : aFolder)
    {
        FMounted =
            (!aFolder.isEmpty() || FTemporary.isValid()) &&
            ::mount("oryx-test", Native().constData(), aType, MS_NOSUID | MS_NODEV, aOptions) == 0;
    }
    ~TSmallDisk()
    {
        if (FMounted)
            ::umount2(Native().constData(), MNT_DETACH);
    }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    bool Mounted() const { return FMounted; }
    const QString &Path() const { return FPath; }
    QString File(const char *aName) const { return FPath + u'/' + QString::fromUtf8(aName); }

    // Fills the disk with one file until the system refuses more, then gives
    // back aLeaveFree bytes of it.
    bool Fill(off_t aLeaveFree = 0)
    {
        const QByteArray filler = QFile::encodeName(File(".filler"));
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const std::vector<char> zeros(4096, 0);
        off_t size = 0;
        for (ssize_t written; (written = ::write(fd, zeros.data(), zeros.size())) > 0;)
            size += written;
        const bool full =
            errno == ENOSPC && size >= aLeaveFree && ::ftruncate(fd, size - aLeaveFree) == 0;
        ::close(fd);
        return full;
    }

private:
    QByteArray Native() const { return QFile::encodeName(FPath); }

    QTemporaryDir FTemporary;
    QString FPath;
    bool FMounted = false;
};
