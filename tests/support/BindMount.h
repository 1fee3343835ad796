#pragma once

// Folders mounted over others for one test; needs root. Taken off again when
// the object goes.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// aFolder mounted over aPlace, as a second disk is where the first was, and
// read-only where asked.
class TBindMount
{
public:
    TBindMount(const QString &aFolder, const QString &aPlace, bool aReadOnly = false)
        : FPlace(QFile::encodeName(aPlace))
    {
        FBound = ::mount(QFile::encodeName(aFolder).constData(), FPlace.constData(), nullptr,
                         MS_BIND, nullptr) == 0;
        FMounted =
            FBound && (!aReadOnly || ::mount(nullptr, FPlace.constData(), nullptr,
                                             MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0);
    }
    ~TBindMount()
    {
        if (FBound)
            ::umount2(FPlace.constData(), MNT_DETACH);
    }
    TBindMount(const TBindMount &) = delete;
    TBindMount &operator=(const TBindMount &) = delete;

    // Mounted as asked.
    bool Mounted() const { return FMounted; }

private:
    QByteArray FPlace;
    bool FBound = false;
    bool FMounted = false;
};

// A folder mounted read-only over itself, as a home that the system
// remounted so after disk errors.
class TReadOnlyFolder : public TBindMount
{
public:
    explicit TReadOnlyFolder(const QString &aFolder) : TBindMount(aFolder, aFolder, true) {}

    bool ReadOnly() const { return Mounted(); }
};
