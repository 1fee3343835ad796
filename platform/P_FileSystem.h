#pragma once

// File-system services that Qt gives in another shape: telling whether a file
// was replaced since it was last looked at, and replacing a file's contents so
// that a crash or a full disk never leaves a truncated file behind.

#include <QByteArray>
#include <QString>

#include <cstdint>

// What identifies one state of a file: equal identities mean unchanged contents
// (as far as the file system can tell).
struct TFileIdentity
{
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;

    bool operator==(const TFileIdentity &) const = default;
};

TFileIdentity Get_FileIdentity(const QString &aPath);

// Writes aData to a temporary file in aPath's folder, flushes it to the disk
// and renames it over aPath, then flushes the folder. The folder is made when
// missing. On failure aPath is untouched, aError tells why and the result is
// false.
bool Replace_FileContents(const QString &aPath, const QByteArray &aData, QString &aError);
