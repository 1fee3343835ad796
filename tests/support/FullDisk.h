#pragma once

// A small file system of its own, mounted for one test and full but for a
// few kilobytes, as a disk that fills up while a file is written. Where
// mounting is not allowed, Mounted() is false and Why() tells the test what
// to skip for.

#include "support/SmallDisk.h"

#include <unistd.h>

class TFullDisk
{
public:
    explicit TFullDisk(off_t aFree = 16 * 1024) : FDisk({}, "tmpfs", "size=512k,mode=0777")
    {
        if (::geteuid() != 0)
            FWhy = QStringLiteral("mounting a file system needs root");
        else if (!FDisk.Mounted())
            FWhy = QStringLiteral("cannot mount a file system here");
        else
            FDisk.Fill(aFree);
    }

    bool Mounted() const { return FDisk.Mounted(); }
    const QString &Why() const { return FWhy; }
    QString Path(const QString &aName) const { return FDisk.Path() + u'/' + aName; }

private:
    TSmallDisk FDisk;
    QString FWhy;
};
