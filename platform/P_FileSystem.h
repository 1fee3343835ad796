#pragma once

// File-system services that Qt gives in another shape: telling whether a file
// was replaced since it was last looked at, and replacing a file's contents so
// that a crash or a full disk never leaves a truncated file behind and the file
// stays the user's.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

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

// Writes aData over aPath as TReplacingFile does. The folder is made when
// missing. On failure aPath keeps its old contents, aError tells why and the
// result is false.
bool Replace_FileContents(const QString &aPath, const QByteArray &aData, QString &aError);

// Why a name that is there is not opened as a file (a pipe, a socket, a device
// or a folder): opening a pipe waits for the other end, a device may never end.
QString NotRegularFile_Reason();

// The folder for copies of old contents while files are written in place
// where no clone beside them can hold those: by default $XDG_CACHE_HOME (or
// ~/.cache); the program names its own below it. Made when needed.
void Set_KeptContentsFolder(std::function<QString()> aFolder);
QString Get_KeptContentsFolder();

// A copy of a file's old contents that a save left behind: one killed while
// it wrote into the file, or one that could not put them back.
struct TKeptCopyNote
{
    QString Copy;
    QDateTime Made;
    // The length and SHA-256 of what the save was writing, as the copy
    // records them; empty for a copy an earlier version kept.
    QByteArray Writing;
    // The file's time once the save had written into it, by its own disk's
    // clock, where the copy records it (a share that names no file system);
    // else invalid.
    QDateTime Written;
};

// The copies that saves left of aPath's old contents and that nobody was told
// of yet, oldest first. Each copy records the file it belongs to: its name,
// and the file itself by its file system, inode and birth time, so that
// another name of the file finds it too, and so does the file under a new
// name or in a moved folder where the file system keeps the birth time; no
// file on another disk, nor one that got the file's inode later, does. A
// copy kept by an earlier version, which records the device and inode alone,
// is found only where the name it records still is the file. Parts of
// copies that a kill left unfilled, held by nobody, go on the way.
QList<TKeptCopyNote> Untold_KeptCopies(const QString &aPath);
// Whether aPath begins with exactly what the save that left aNote's copy was
// writing: that save wrote all of it before it was cut off, perhaps before
// it cut a longer file to the new length, which leaves old bytes behind.
bool Holds_CutSave(const QString &aPath, const TKeptCopyNote &aNote);
// Finishes that save where it had yet to cut the file: old bytes behind all
// of the new ones go, unless a save is writing the file now, or what follows
// them is not the old bytes that the copy holds at those places. True where
// the file then holds exactly the new contents; false where it cannot be
// written, and the old bytes stay behind them until the next save.
bool Finish_CutSave(const QString &aPath, const TKeptCopyNote &aNote);
// Whether aPath holds all of the old contents in aNote's copy, then only
// zeros up to at most the length of what the save was writing: the save took
// room for that by a reservation and was cut off before it wrote.
bool Holds_OldContentsBeforeZeros(const QString &aPath, const TKeptCopyNote &aNote);
// Gives that file its old length back, unless a save is writing it now;
// true where it then holds exactly the old contents.
bool Drop_ReservedZeros(const QString &aPath, const TKeptCopyNote &aNote);
// The user was told of the copy: it is not mentioned again. Where the copy
// cannot be marked so (a read-only folder), it is recorded as told in the
// user's state folder, for every later run too; false then.
bool Mark_KeptCopyTold(const QString &aCopy);
// Whether the copy's folder lets it be removed: a read-only one does not.
bool KeptCopy_CanGo(const QString &aCopy);
// Whether marking the copy as told holds for later runs: the copy takes the
// mark, or the state folder the record.
bool KeptCopy_ToldIsKept(const QString &aCopy);
// The folder for that record: by default $XDG_STATE_HOME (or ~/.local/state);
// the program names its own below it. Made when needed.
void Set_ToldCopiesFolder(std::function<QString()> aFolder);
QString Get_ToldCopiesFolder();
// The name of the file whose old contents aCopy holds, as the copy recorded
// it; empty for a file that is no such copy.
QString KeptCopy_Origin(const QString &aCopy);

// Runs after each chunk of new contents that an in-place write put into a
// file, so that a test can end the program in the middle; empty: none.
void Set_InPlaceChunkHook(std::function<void()> aHook);
// The same for each chunk of old contents put into their copy.
void Set_KeptCopyChunkHook(std::function<void()> aHook);

// New contents for a file that replace the target only on commit(), so that
// a crash, a full disk or a failed write never leaves it truncated.
//
// They are written to a temporary file in the target's folder, which takes an
// existing target's owner, group, permissions, access list and extended
// attributes (checked before it is renamed over the target). The temporary
// is unnamed where the file system allows, and named only once it is whole
// and on the disk, so that a kill leaves nothing. Its name is short and of
// fixed length: one made from the target's name outgrows the file system's
// limit for targets with long names, which could then be written once and
// never replaced.
//
// Where a new file cannot take the target's place, the contents wait in
// memory and commit() writes them into the target itself, which so keeps its
// owner, group and other links: when the target has more than one link, when
// its owner or group, access list or attributes cannot be given to a new
// file, when the folder takes no new file or the rename is refused.
//
// While the target is written so, no other writer on this machine writes
// into it: a second one waits a few seconds for the first and then fails,
// saying why.
//
// Before the target's first byte is overwritten, its old contents are kept
// in a file named after it with ".old" added: a clone of its blocks beside it
// or in the kept-contents folder, where the file system clones files; else a
// copy in that folder, beside it or in the temporary folder. The copy records
// which file it belongs to and the length and digest of the contents about
// to be written, and takes its name only once it is whole and on the disk.
// A failed write puts them back, and the copy goes once the new contents are
// on the disk; a kill leaves it. Where no copy can be made the target is not
// written. The room for the new contents is found first (reserved, or,
// where overwriting needs new blocks, counted against the free space and the
// blocks that emptying the file surely frees), so that a full disk leaves
// the target as it was. A failure that leaves every old byte in place says
// so, gives the file its times back and drops the copy; only one that
// changed the file names the copy.
//
// On a share whose locks hold for one mount alone (FUSE, NFS, SMB), the
// written contents are read back from it: another machine's save may have
// written into the file meanwhile, and the save then fails, naming the copy.
//
// Symbolic links are followed as the system follows them: the target of the
// link gets the contents and the link stays.
class TReplacingFile : public QFile
{
public:
    explicit TReplacingFile(const QString &aTarget);
    ~TReplacingFile() override;
    TReplacingFile(const TReplacingFile &) = delete;
    TReplacingFile &operator=(const TReplacingFile &) = delete;

    // The file that gets the contents, its links resolved.
    const QString &Target() const { return FTarget; }

    // Gets ready for writing; false, with the reason in errorString(), when
    // the target is a folder, a chain of links without end, or cannot be
    // written. Writing is unbuffered.
    bool open(OpenMode aMode) override;
    // Puts the contents on the disk in the target's place. False, with the
    // reason in errorString() and the target as it was, when a write failed,
    // writing was cancelled or the disk cannot take the contents.
    bool commit();
    // Drops what was written; the target stays as it is.
    void cancelWriting();

protected:
    qint64 writeData(const char *aData, qint64 aLen) override;

private:
    bool Open_Temporary(OpenMode aMode, bool aTargetExists);
    bool Open_InPlace(OpenMode aMode);
    // Gives the unnamed temporary a name beside the target.
    bool Name_Temporary();
    QString Replace_ByTemporary();
    // Writes the temporary's contents into the target; aRefusal is the
    // reason when the target cannot be opened for that.
    QString Write_FromTemporary(const QString &aRefusal);
    QString Write_Staged();
    void Drop_Temporary();

    QString FTarget;
    int FResolveError = 0;
    // The name of the temporary beside the target; empty while it is unnamed
    // or the contents wait in memory for the target itself.
    QByteArray FTemporary;
    int FTargetHandle = -1;
    QString FWriteError;
    bool FCancelled = false;
};
