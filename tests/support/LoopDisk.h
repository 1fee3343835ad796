#pragma once

// A file system that needs a block device, made in an image file for one test
// and mounted through a loop device: btrfs, say, which copies blocks on
// writing. Unmounting at the end frees the loop device as well (mount gives
// it that flag). Needs root and the file system's tools; Mounted() tells
// whether it worked, Why() what is missing.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

class TLoopDisk
{
public:
    // aMakeFs and its arguments make the file system in the image, whose name
    // comes last; aSizeMb is the image's size.
    TLoopDisk(const char *aMakeFs, const QStringList &aArguments, int aSizeMb)
    {
        const QString tool =
            QStandardPaths::findExecutable(aMakeFs, {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
        if (::geteuid() != 0)
            FWhy = QStringLiteral("mounting needs root");
        else if (tool.isEmpty())
            FWhy = QStringLiteral("%1 is not installed").arg(aMakeFs);
        else if (!FDir.isValid() || !QDir(FDir.path()).mkdir("mount"))
            FWhy = QStringLiteral("no room for the image");
        else
            Make(tool, aArguments, aSizeMb);
    }
    ~TLoopDisk()
    {
        if (FMounted && ::umount2(Native().constData(), 0) != 0)
            ::umount2(Native().constData(), MNT_DETACH);
    }
    TLoopDisk(const TLoopDisk &) = delete;
    TLoopDisk &operator=(const TLoopDisk &) = delete;

    bool Mounted() const { return FMounted; }
    const QString &Why() const { return FWhy; }
    QString Path() const { return FDir.path() + QStringLiteral("/mount"); }
    QString File(const char *aName) const { return Path() + u'/' + QString::fromUtf8(aName); }
    // Fills the disk but for about aLeaveFree bytes: a file of that size
    // keeps the room while the rest is reserved for a filler, and goes then.
    // A full disk that copies on writing refuses to cut a file short.
    bool Fill(off_t aLeaveFree = 0) const
    {
        const QByteArray keeper = QFile::encodeName(File(".keeper"));
        const int kept = ::open(keeper.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const bool keeping =
            kept >= 0 && ::posix_fallocate(kept, 0, aLeaveFree) == 0 && ::fsync(kept) == 0;
        if (kept >= 0)
            ::close(kept);
        const int filler = ::open(QFile::encodeName(File(".filler")).constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (!keeping || filler < 0) {
            if (filler >= 0)
                ::close(filler);
            return false;
        }
        off_t size = 0;
        for (const off_t chunk : {4 << 20, 1 << 20, 256 << 10, 64 << 10, 4 << 10})
            while (::posix_fallocate(filler, size, chunk) == 0)
                size += chunk;
        const bool filled =
            ::fsync(filler) == 0 && ::unlink(keeper.constData()) == 0 && ::syncfs(filler) == 0;
        ::close(filler);
        return filled;
    }

private:
    void Make(const QString &aTool, const QStringList &aArguments, int aSizeMb)
    {
        const QString image = FDir.path() + QStringLiteral("/image");
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(aSizeMb) << 20)) {
            FWhy = QStringLiteral("no room for the image");
            return;
        }
        file.close();
        if (!Run(aTool, aArguments + QStringList{image}))
            FWhy = QStringLiteral("%1 failed").arg(aTool);
        else if (!Run("mount", {"-o", "loop", image, Path()}))
            FWhy = QStringLiteral("the image cannot be mounted (no loop device?)");
        else
            FMounted = true;
    }

    // Runs a tool, its chatter dropped.
    static bool Run(const QString &aTool, const QStringList &aArguments)
    {
        QProcess run;
        run.start(aTool, aArguments);
        return run.waitForFinished() && run.exitStatus() == QProcess::NormalExit &&
               run.exitCode() == 0;
    }

    QByteArray Native() const { return QFile::encodeName(Path()); }

    QTemporaryDir FDir;
    QString FWhy;
    bool FMounted = false;
};
