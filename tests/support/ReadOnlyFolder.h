#pragma once

// A folder mounted read-only over itself, as a home that the system remounted
// so after disk errors; needs root. Put back when the object goes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString &aFolder) : FFolder(QFile::encodeName(aFolder))
    {
        FMounted =
            ::mount(FFolder.constData(), FFolder.constData(), nullptr, MS_BIND, nullptr) == 0;
        FReadOnly = FMounted && ::mount(nullptr, FFolder.constData(), nullptr,
                                        MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~TReadOnlyFolder()
    {
        if (FMounted)
            ::umount2(FFolder.constData(), MNT_DETACH);
    }
    TReadOnlyFolder(const TReadOnlyFolder &) = delete;
    TReadOnlyFolder &operator=(const TReadOnlyFolder &) = delete;

    bool ReadOnly() const { return FReadOnly; }

private:
    QByteArray FFolder;
    bool FMounted = false;
    bool FReadOnly = false;
};
