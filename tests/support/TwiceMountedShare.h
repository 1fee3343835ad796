#pragma once

// One folder mounted twice through FUSE, as a share that two machines mount:
// each mount keeps its locks to itself. Needs root and bindfs; Mounted()
// tells whether it worked, Why() what is missing. Both mounts go at the end.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <unistd.h>

class TTwiceMountedShare
{
public:
    TTwiceMountedShare()
    {
        const QString bindfs = QStandardPaths::findExecutable("bindfs");
        if (::geteuid() != 0)
            FWhy = QStringLiteral("mounting needs root");
        else if (bindfs.isEmpty())
            FWhy = QStringLiteral("bindfs is not installed");
        else if (!FDir.isValid() || !QDir(FDir.path()).mkpath("share") ||
                 !QDir(FDir.path()).mkpath("first") || !QDir(FDir.path()).mkpath("second"))
            FWhy = QStringLiteral("no room for the folders");
        else if (!Mount(bindfs, "first") || !Mount(bindfs, "second"))
            FWhy = QStringLiteral("the share cannot be mounted (no FUSE?)");
    }
    ~TTwiceMountedShare()
    {
        for (int i = 0; i < FMounts; ++i) {
            const QByteArray point = QFile::encodeName(Mount_Point(i == 0 ? "first" : "second"));
            if (::umount2(point.constData(), 0) != 0)
                ::umount2(point.constData(), MNT_DETACH);
        }
    }
    TTwiceMountedShare(const TTwiceMountedShare &) = delete;
    TTwiceMountedShare &operator=(const TTwiceMountedShare &) = delete;

    bool Mounted() const { return FMounts == 2; }
    const QString &Why() const { return FWhy; }
    // The folder itself, and its name through either mount.
    QString Share() const { return Mount_Point("share"); }
    QString First() const { return Mount_Point("first"); }
    QString Second() const { return Mount_Point("second"); }

private:
    QString Mount_Point(const char *aName) const
    {
        return QDir(FDir.path()).canonicalPath() + u'/' + QString::fromLatin1(aName);
    }

    bool Mount(const QString &aBindfs, const char *aName)
    {
        if (QProcess::execute(aBindfs, {Share(), Mount_Point(aName)}) != 0)
            return false;
        ++FMounts;
        return true;
    }

    QTemporaryDir FDir;
    QString FWhy;
    int FMounts = 0;
};
