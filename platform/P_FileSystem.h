#pragma once

// File-system services that Qt gives in another shape: telling whether a file
// was replaced since it was last looked at, and replacing a file's contents so
// that a crash or a full disk never leaves a truncated file behind.

#include <QByteArray>
#include <QFile>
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

// New contents for a file, written to a temporary file in the target's folder
// that replaces the target only on commit(), so that a crash, a full disk or a
// failed write never leaves it truncated. The temporary's name is short and of
// fixed length: one made from the target's name outgrows the file system's
// limit for targets with long names, which could then be written once and
// never replaced. A symbolic link is followed: its target gets the contents.
// An existing target keeps its permissions.
class TReplacingFile : public QFile
{
public:
    explicit TReplacingFile(const QString &aTarget);
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile &) = delete;
    TReplacingFile &operator=(const TReplacingFile &) = delete;

    const QString &Target() const { return FTarget; }

    // Makes the temporary and opens it for writing; false, with the reason in
    // errorString(), when the target is a folder or cannot be replaced.
    bool open(OpenMode aMode) override;
    // Puts the temporary on the disk and renames it over the target. False,
    // with the temporary gone and the target untouched, when a write failed,
    // writing was cancelled or the rename failed.
    bool commit();
    // Drops the temporary; the target stays as it is.
    void cancelWriting();

private:
    bool Open_Temporary(OpenMode aMode, bool aTargetExists);
    void Drop_Temporary();

    QString FTarget;
    bool FCancelled = false;
};
