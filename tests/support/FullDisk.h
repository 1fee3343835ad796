#pragma once

// A small file system of its own, mounted for one test and full but for a
// few kilobytes, as a disk that fills up while a file is written. Where
// mounting is not allowed, Mounted() is false and Why() tells the test what
// to skip for.

#include "support/PdfFile.h"
#include "support/SmallDisk.h"

#include <QStringList>

#include <unistd.h>

class TFullDisk
{
public:
    static constexpr off_t cFree = 16 * 1024;

    explicit TFullDisk(off_t aFree = cFree) : TFullDisk(QStringList(), aFree) {}

    // With the earlier printout under each of aEarlierPdfs, written before
    // the disk fills: the disk keeps its space in pages, and what is left
    // free may be less than one.
    explicit TFullDisk(const QStringList &aEarlierPdfs, off_t aFree = cFree)
        : FDisk({}, "tmpfs", "size=512k,mode=0777")
    {
        if (::geteuid() != 0)
            FWhy = QStringLiteral("mounting a file system needs root");
        else if (!FDisk.Mounted())
            FWhy = QStringLiteral("cannot mount a file system here");
        else
            FFilled = Write_EarlierPdfs(aEarlierPdfs) && FDisk.Fill(aFree);
    }

    bool Mounted() const { return FDisk.Mounted(); }
    const QString &Why() const { return FWhy; }
    // The earlier printouts are written and the disk is full.
    bool Filled() const { return FFilled; }
    QString Path(const QString &aName) const { return FDisk.Path() + u'/' + aName; }

private:
    bool Write_EarlierPdfs(const QStringList &aNames) const
    {
        for (const QString &name : aNames)
            if (!Write_Bytes(Path(name), cEarlierPdf))
                return false;
        return true;
    }

    TSmallDisk FDisk;
    QString FWhy;
    bool FFilled = false;
};
