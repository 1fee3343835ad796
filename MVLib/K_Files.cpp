/*
 * Handles what surrounds opening and saving a project file: folders, paths, read-only state,
 * command-line switches and the messages and questions to the user. Messages go through one shared
 * set of hooks; where a hook is not set, the text goes to the log and a question gets the answer
 * No or Cancel. The change checks compare a file's time with the stamp the caller kept from
 * before. After a save that was cut off, Tell_KeptCopies offers the kept old contents, and once
 * they are saved the caller passes its result to Drop_OldContentsSavedTo, which removes the copy.
 */
#include "MVLib/K_Files.h"

#include "platform/P_Drives.h"
#include "platform/P_FileSystem.h"
#include "platform/P_Folders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <atomic>
#include <utility>

namespace {

// The set is built on the first call, so it can be used from the start-up code of any unit,
// whatever order the units are initialised in.
TFileMessageHooks &Hooks()
{
    static TFileMessageHooks hooks;
    return hooks;
}

// Set once the missing settings folder has been told of. Being atomic, its exchange lets just one
// of several simultaneous callers show the warning.
std::atomic<bool> &UserDataFolderNoticeGiven()
{
    static std::atomic<bool> given{false};
    return given;
}

std::atomic<bool> &SettingsWriteNoticeGiven()
{
    static std::atomic<bool> given{false};
    return given;
}

// Without a hook the answer is false, which Check_FileChanged_BeforeSave turns into "bail out" and
// Check_FileChanged_Reload into "keep the project".
bool Confirm_OkCancel(const QString &aMsg)
{
    if (Hooks().ConfirmOkCancel)
        return Hooks().ConfirmOkCancel(aMsg);
    qWarning().noquote() << aMsg;
    return false;
}

void Show_Error(const QString &aMsg)
{
    if (Hooks().ShowErrorMsg)
        Hooks().ShowErrorMsg(aMsg);
    else
        qWarning().noquote() << aMsg;
}

void Show_Warning(const QString &aMsg)
{
    if (Hooks().ShowWarningMsg)
        Hooks().ShowWarningMsg(aMsg);
    else
        qWarning().noquote() << aMsg;
}

// aYesFirst reaches the hook alone; the answer without a hook is No, even where Yes was to come
// first.
bool Confirm_YesNo(const QString &aMsg, bool aYesFirst)
{
    if (Hooks().ConfirmYesNo)
        return Hooks().ConfirmYesNo(aMsg, aYesFirst);
    qWarning().noquote() << aMsg;
    return false;
}

void Show_Info(const QString &aMsg)
{
    if (Hooks().ShowInfoMsg)
        Hooks().ShowInfoMsg(aMsg);
    else
        qWarning().noquote() << aMsg;
}

bool Is_PathDelim(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Gives -1 where there is no delimiter, so that callers can add 1 without a special case:
// "a/b.txt" gives 1 and the name starts at 2, "b.txt" gives -1 and the name starts at 0.
qsizetype Last_DelimPos(const QString &aPath)
{
    for (qsizetype i = aPath.size() - 1; i >= 0; --i) {
        if (Is_PathDelim(aPath.at(i)))
            return i;
    }
    return -1;
}

QString Extract_FileName(const QString &aPath)
{
    return aPath.mid(Last_DelimPos(aPath) + 1);
}

// Position of the extension's dot in the name part, or -1.
qsizetype Ext_DotPos(const QString &aPath)
{
    // A dot in a folder's name is no extension: in "/a.b/c" the dot is at 2 but the last delimiter
    // at 4, so the result is -1. A leading dot does count: ".profile" gives 0.
    const qsizetype dot = aPath.lastIndexOf(u'.');
    return dot > Last_DelimPos(aPath) ? dot : -1;
}

bool Has_DriveLetter(const QString &aPath)
{
    // isLetter also accepts letters of other scripts, hence the limit to codes below 128.
    return aPath.size() >= 2 && aPath.at(1) == u':' && aPath.at(0).isLetter() &&
           aPath.at(0).unicode() < 128;
}

// A Windows name: a drive letter, or backslashes in a name that is not a Linux
// absolute path (where a backslash is an ordinary character).
bool Is_WindowsStyle(const QString &aPath)
{
    if (aPath.startsWith(u'/'))
        return false;
    return Has_DriveLetter(aPath) || aPath.contains(u'\\');
}

// Strips all delimiters of both kinds from one end, the front or the back. A text of delimiters
// alone becomes empty, which JoinPath relies on for the root: "/" and "x" become "" + "/" + "x".
QString Trim_Delims(const QString &aText, bool aFront)
{
    qsizetype first = 0;
    qsizetype last = aText.size();
    if (aFront) {
        while (first < last && Is_PathDelim(aText.at(first)))
            ++first;
    } else {
        while (last > first && Is_PathDelim(aText.at(last - 1)))
            --last;
    }
    return aText.mid(first, last - first);
}

// An empty folder stays empty; a slash added to it would turn "no folder" into the root.
QString With_TrailingSlash(const QString &aFolder)
{
    if (aFolder.isEmpty() || aFolder.endsWith(u'/'))
        return aFolder;
    return aFolder + u'/';
}

QString Changed_Reason(int32_t aDriveType)
{
    return aDriveType == drv_Remote
               ? QStringLiteral("Possibly by another user on the network.")
               : QStringLiteral("Possibly by another instance of the application.");
}

// The reason text when the file is newer than the stamp and lies on a fixed or
// a network drive; empty otherwise.
QString Changed_OnDisk(const QString &aFilename, TDateTime aTimeStamp)
{
    // A file that is missing or exactly as old as the stamp counts as unchanged; it must be
    // strictly newer.
    TDateTime age = 0;
    if (!FileAge(aFilename, age) || !(age > aTimeStamp))
        return {};
    const int32_t drive = Get_DriveType(aFilename);
    if (drive != drv_Fixed && drive != drv_Remote)
        return {};
    return Changed_Reason(drive);
}

// With no application object there are no arguments to read, and the empty list makes every switch
// count as not given.
QStringList Program_Arguments()
{
    return QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
}

// The old contents of a file written in place wait in the user's cache, and
// the record of copies told of that could not be marked so in the user's
// state folder, below the company folder that the settings use too.
QString Company_Folder(const QString &aBase)
{
    return QDir::cleanPath(aBase + u'/' + Prg_CompanyFolder);
}

// The constant exists for its initialiser, which registers both folders before main runs. The
// lambdas put off working out the paths until they are called, so nothing is asked of the system
// here.
[[maybe_unused]] const bool gKeptContentsFolderSet =
    (Set_KeptContentsFolder([] { return Company_Folder(Get_CacheHome()); }),
     Set_ToldCopiesFolder([] { return Company_Folder(Get_StateHome()); }), true);

} // namespace

// Replaces the whole set: a hook left empty in aHooks falls back to the log, even if an earlier
// set had it.
void Set_FileMessageHooks(TFileMessageHooks aHooks)
{
    Hooks() = std::move(aHooks);
}

// ---------------------------------------------------------------------------
// Folders

QString Get_ProgramFolder()
{
    return With_TrailingSlash(QFileInfo(Get_ProgramFile()).absolutePath());
}

// Creates the folder if needed. An empty result means that it could not be made, so callers must
// test for that before they append a file name.
QString Get_UserDataFolder()
{
    const QString folder = Company_Folder(Get_ConfigHome());
    if (Make_Folder(folder))
        return With_TrailingSlash(folder);
    // exchange returns the old value, so the first failure shows the warning and later ones stay
    // silent until Reset_SettingsNotices.
    if (!UserDataFolderNoticeGiven().exchange(true)) {
        Show_Warning(QStringLiteral("The folder for the settings could not be created:\n\n  %1\n\n"
                                    "The program goes on with its default settings; changed "
                                    "settings are not saved.")
                         .arg(QDir::toNativeSeparators(folder)));
    }
    return {};
}

// One flag serves all settings files: after the first notice a failure on another file is silent
// too, until Reset_SettingsNotices.
void Tell_SettingsNotWritten(const QString &aFilename, const QString &aCause)
{
    if (SettingsWriteNoticeGiven().exchange(true))
        return;
    Show_Warning(QStringLiteral("The settings could not be saved to\r\n%1\r\n%2\r\n"
                                "The next start finds them as they were before.")
                     .arg(QDir::toNativeSeparators(aFilename), aCause));
}

void Reset_SettingsNotices()
{
    UserDataFolderNoticeGiven() = false;
    SettingsWriteNoticeGiven() = false;
}

QString Get_MyDocumentsFolder()
{
    return With_TrailingSlash(Get_DocumentsDir());
}

QString Get_SpecialFolder(int32_t aCSIDL, bool aCreate)
{
    return With_TrailingSlash(Get_KnownFolder(aCSIDL, aCreate));
}

void Explore_Folder(const QString &aFilename)
{
    // Keeps the text up to and including the last delimiter, so "/a/b/c.txt" opens /a/b. A path
    // that ends in a delimiter is taken as the folder itself.
    const QString folder =
        QDir::cleanPath(QFileInfo(aFilename.left(Last_DelimPos(aFilename) + 1)).absoluteFilePath());
    if (!Open_FolderInFileManager(folder))
        Show_Error(QStringLiteral("Could not invoke File-Explorer at folder %1").arg(folder));
}

// ---------------------------------------------------------------------------
// Changed on disk

bool FileAge(const QString &aFilename, TDateTime &aDateTime)
{
    // On false aDateTime is left untouched, so the caller must not read it then.
    const QFileInfo info(aFilename);
    if (aFilename.isEmpty() || !info.exists())
        return false;
    aDateTime = DateTime_FromQt(info.lastModified());
    return true;
}

// Returns 0 to go on saving, 1 to ask for a new file name and -1 to give the save up. An empty
// name or a stamp of 0 means that there is nothing to compare with, and gives 0 without a
// question.
int32_t Check_FileChanged_BeforeSave(const QString &aFilename, TDateTime aTimeStamp)
{
    if (aFilename.isEmpty() || aTimeStamp == 0)
        return 0;
    const QString reason = Changed_OnDisk(aFilename, aTimeStamp);
    if (reason.isEmpty())
        return 0;
    const QString question = QStringLiteral("Attention !\r\nThe file has been modified. %1\r\n"
                                            "In order to prevent data-loss it is recommended\r\n"
                                            "to save the project under a different filename\r\n"
                                            "until the access-problem is resolved.\r\n\r\n"
                                            "  OK:     Proceed to File-Dialog for new filename.\r\n"
                                            "  CANCEL: Bail out")
                                 .arg(reason);
    return Confirm_OkCancel(question) ? 1 : -1;
}

// True means that the caller is to reload and lose the current data; every case without a question
// gives false, which keeps them.
bool Check_FileChanged_Reload(const QString &aFilename, TDateTime aTimeStamp)
{
    if (aFilename.isEmpty() || !(aTimeStamp > 0))
        return false;
    const QString reason = Changed_OnDisk(aFilename, aTimeStamp);
    if (reason.isEmpty())
        return false;
    const QString question =
        QStringLiteral("Attention !\r\nThe file has been modified. %1\r\n\r\n"
                       "  OK:     Reload project file (current data are lost).\r\n"
                       "  CANCEL: Keep project (save later under different filename)")
            .arg(reason);
    return Confirm_OkCancel(question);
}

// ---------------------------------------------------------------------------
// Read-only files

namespace {

// The mode bits; Qt's "user" bits report what this user may do, not the mode.
constexpr QFile::Permissions cWriteBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;

} // namespace

bool IsFileReadOnly(const QString &aFilename)
{
    if (aFilename.isEmpty())
        return false;
    const QFileInfo info(aFilename);
    if (!info.isFile())
        return false;
    // Both tests are needed. isWritable says what this user may do, and a privileged user may
    // write whatever the mode: for such a user a file of mode 0444 passes the first test and is
    // caught by the missing write bits.
    return !info.isWritable() || (info.permissions() & cWriteBits) == 0;
}

// Returns whether the file is still read-only, so false is the good result. The outcome of
// setPermissions is not looked at, because the check at the end shows whether it worked. Write
// permission is added for the owner alone; group and others keep theirs.
bool Remove_ReadOnly(const QString &aFilename)
{
    if (!aFilename.isEmpty() && QFileInfo(aFilename).isFile())
        QFile::setPermissions(aFilename, QFile::permissions(aFilename) | QFile::WriteOwner);
    return IsFileReadOnly(aFilename);
}

bool Set_ReadOnly(const QString &aFilename)
{
    // A folder is no file: its mode stays as it is.
    if (aFilename.isEmpty() || !QFileInfo(aFilename).isFile())
        return false;
    // WriteUser has to go as well: Qt reports it beside WriteOwner and turns either of them into
    // the owner's write bit, so leaving it in would bring that bit back. Mode 0644 becomes 0444.
    const QFile::Permissions mode =
        QFile::permissions(aFilename) & ~(cWriteBits | QFile::WriteUser);
    if (!QFile::setPermissions(aFilename, mode))
        return false;
    return IsFileReadOnly(aFilename);
}

// ---------------------------------------------------------------------------
// Drives

int32_t Get_DriveType(const QString &aFilename)
{
    return Get_PathDriveType(aFilename);
}

bool IsLocalOrNetworkFile(const QString &aFilename)
{
    const int32_t drive = Get_DriveType(aFilename);
    return drive == drv_Fixed || drive == drv_Remote;
}

bool IsProgramOnFixedDrive()
{
    return Get_DriveType(Get_ProgramFile()) == drv_Fixed;
}

// ---------------------------------------------------------------------------
// Dropped files and the command line

bool Get_DroppedFiles(const QList<QUrl> *aDrop, QStringList &aList, bool KeepHandle)
{
    Q_UNUSED(KeepHandle);
    // A null aDrop adds nothing. Folders, missing files and links that are not local are skipped;
    // the rest is appended to what aList already holds, and the result tells whether the list has
    // entries at all.
    if (aDrop) {
        for (const QUrl &url : *aDrop) {
            if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
                aList.append(Get_FullFilename(url.toLocalFile()));
        }
    }
    return !aList.isEmpty();
}

bool HasCmdLineSwitch(const QStringList &aArguments, const QString &aSwitch)
{
    // Starts at 1 because argument 0 is the program itself. aSwitch is given without its prefix:
    // "-Embedding" and "/embedding" both match "EMBEDDING", but "--embedding" does not, since one
    // character is removed.
    for (qsizetype i = 1; i < aArguments.size(); ++i) {
        const QString &arg = aArguments[i];
        if ((arg.startsWith(u'-') || arg.startsWith(u'/')) &&
            QStringView(arg).mid(1).compare(aSwitch, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool HasCmdLineSwitch(const QString &aSwitch)
{
    return HasCmdLineSwitch(Program_Arguments(), aSwitch);
}

// The first match in this order wins, so a start with both -Automation and -RegServer gives 1. The
// result is 0 for an ordinary start.
int32_t Get_ComServerMode(const QStringList &aArguments)
{
    if (HasCmdLineSwitch(aArguments, QStringLiteral("AUTOMATION")) ||
        HasCmdLineSwitch(aArguments, QStringLiteral("EMBEDDING")))
        return 1;
    if (HasCmdLineSwitch(aArguments, QStringLiteral("REGSERVER")))
        return 2;
    if (HasCmdLineSwitch(aArguments, QStringLiteral("UNREGSERVER")))
        return 3;
    return 0;
}

int32_t Get_ComServerMode()
{
    return Get_ComServerMode(Program_Arguments());
}

bool IsComServerStart()
{
    return Get_ComServerMode() != 0;
}

// ---------------------------------------------------------------------------
// Path and extension helpers

QString Get_FullFilename(const QString &aFilename)
{
    if (aFilename.isEmpty())
        return aFilename;
    const QString full =
        QDir::isAbsolutePath(aFilename) ? aFilename : QDir::currentPath() + u'/' + aFilename;
    // After a linked folder ".." leads to the link's target's parent, which
    // the text does not know.
    const QString clean = QDir::cleanPath(full);
    // Compares the real folders behind both spellings. If /a/link leads to /x/y,
    // "/a/link/../f.txt" cleans to "/a/f.txt", but its folder is really /x and not /a, so the
    // uncleaned name is returned. Where neither folder exists both results are empty, thus equal,
    // and the cleaned name is used.
    const QString folder = QFileInfo(QFileInfo(full).path()).canonicalFilePath();
    const QString cleanFolder = QFileInfo(QFileInfo(clean).path()).canonicalFilePath();
    return folder == cleanFolder ? clean : full;
}

QString JoinPath(const QString &aFolder, const QString &aName)
{
    if (aName.isEmpty())
        return {};
    if (aFolder.isEmpty())
        return aName;
    // The folder decides the style; the name has a say only where the folder holds no delimiter.
    // So "/home/u" and "a\b" stay in Linux style, with the backslash as part of the name, while
    // "data" and "a\b" give "data\a\b".
    const bool windows =
        Is_WindowsStyle(aFolder) || (Last_DelimPos(aFolder) < 0 && Is_WindowsStyle(aName));
    const QString folder = windows ? Path_SlashToBackslash(aFolder) : aFolder;
    const QString name = windows ? Path_SlashToBackslash(aName) : aName;
    const QChar delim = windows ? u'\\' : u'/';
    // Trimming both sides leaves exactly one delimiter at the joint: "C:\Data\" and "/x/y" become
    // "C:\Data\x\y".
    return Trim_Delims(folder, false) + delim + Trim_Delims(name, true);
}

// Removes the last extension only: "a.tar.gz" gives "a.tar", and ".profile" gives an empty text.
QString Get_FileNameNoExt(const QString &aFilename)
{
    const QString name = Extract_FileName(aFilename);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString Get_FileExtLower(const QString &aFilename)
{
    // "a" and "a." both give an empty text, so the result cannot tell a missing extension from an
    // empty one.
    const qsizetype dot = Ext_DotPos(aFilename);
    if (dot < 0)
        return {};
    return aFilename.mid(dot + 1).toLower();
}

QString Path_SlashToBackslash(const QString &aPath)
{
    QString path = aPath;
    return path.replace(u'/', u'\\');
}

QString Force_FileExt(const QString &aFilename, const QString &aExt)
{
    // A trailing dot marks a name that is to have no extension, so it is kept. An empty aExt
    // produces such a name: "a/b.txt" becomes "a/b.", and a later call with "dat" leaves that
    // unchanged.
    if (aFilename.isEmpty() || aFilename.endsWith(u'.'))
        return aFilename;
    const QString ext = aExt.isEmpty()          ? QStringLiteral(".")
                        : aExt.startsWith(u'.') ? aExt
                                                : u'.' + aExt;
    // aExt may come with or without its dot: "a/b.txt" becomes "a/b.dat" for both "dat" and
    // ".dat". A dot in a folder's name is not cut at.
    const qsizetype dot = Ext_DotPos(aFilename);
    return (dot < 0 ? aFilename : aFilename.left(dot)) + ext;
}

QString ShortenPathDots(const QString &aPath)
{
    QList<qsizetype> delims;
    for (qsizetype i = 0; i < aPath.size(); ++i) {
        if (Is_PathDelim(aPath.at(i)))
            delims.append(i);
    }
    // A leading double delimiter (a network share) counts as the first one.
    const bool share = delims.size() >= 2 && delims[0] == 0 && delims[1] == 1;
    // Dropping the second one lets a share be counted like any other path, while the prefix of 2
    // below still keeps both characters.
    if (share)
        delims.removeAt(1);
    // With fewer than three delimiters no folder lies between the start and the last folder, so
    // there is nothing to leave out.
    if (delims.size() < 3)
        return aPath;
    // Keeps the start up to the first delimiter, the last folder and the name. "C:\a\b\f.txt" has
    // delimiters at 2, 4 and 6: the prefix is "C:\", the rest starts at 4, and the result is
    // "C:\..\b\f.txt". It is a text to show and no longer a path to open.
    const qsizetype prefix = share ? 2 : delims[0] + 1;
    return aPath.left(prefix) + QStringLiteral("..") + aPath.mid(delims[delims.size() - 2]);
}

bool HasFileExt(const QString &aFilename, const QString &aExt)
{
    // aExt is given without a dot; an empty one matches names without an extension.
    return Get_FileExtLower(aFilename).compare(aExt, Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------------------
// The save question and the open and save errors

QString Get_SaveProjectPrompt(const QString &aFilename)
{
    const QString name =
        aFilename.isEmpty() ? QStringLiteral("(new file)") : Extract_FileName(aFilename);
    return QStringLiteral("Save project?  To file:\r\n\r\n  %1").arg(name);
}

TModalResult AskSaveProject(const QString &aFilename)
{
    const QString prompt = Get_SaveProjectPrompt(aFilename);
    if (Hooks().WarningYesNoCancel)
        return Hooks().WarningYesNoCancel(prompt);
    qWarning().noquote() << prompt;
    return mrCancel;
}

namespace {

// Whether two files hold the same bytes; false where either cannot be read.
bool Same_Contents(const QString &aLeft, const QString &aRight)
{
    QFile left(aLeft);
    QFile right(aRight);
    // The sizes are compared first, so files of different length are told apart without reading
    // them.
    if (!left.open(QIODevice::ReadOnly) || !right.open(QIODevice::ReadOnly) ||
        left.size() != right.size())
        return false;
    constexpr qint64 cChunk = 64 * 1024;
    while (!left.atEnd()) {
        const QByteArray chunk = left.read(cChunk);
        // An empty chunk before the end is a read error and a short read on the right gives
        // unequal bytes, so a failure counts as different and the copy is not dropped because of
        // it.
        if (chunk.isEmpty() || right.read(chunk.size()) != chunk)
            return false;
    }
    // The right file must have ended too, in case it grew after the sizes were compared.
    return right.atEnd();
}

QString Time_Text(const QDateTime &aTime)
{
    return aTime.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// The file lost nothing: it holds all that the cut save was writing (aWrote),
// or still all of its old contents. Their copy goes where it can, and stays
// told where not; one line says which.
void Drop_NeedlessCopy(const QString &aFilename, const QString &aCopy, bool aWrote)
{
    const QString file = QDir::toNativeSeparators(aFilename);
    if (QFile::remove(aCopy)) {
        Show_Info((aWrote ? QStringLiteral("A save of %1 did not end, but it had written the "
                                           "whole file; the copy of the old contents was removed.")
                          : QStringLiteral("A save of %1 did not end, but the file still holds "
                                           "all of its old contents; their copy was removed."))
                      .arg(file));
        return;
    }
    // The copy could not be removed, so it is recorded as told of instead.
    Mark_KeptCopyTold(aCopy);
    Show_Info((aWrote ? QStringLiteral("A save of %1 did not end, but it had written the whole "
                                       "file; the copy of the old contents, %2, is not needed.")
                      : QStringLiteral("A save of %1 did not end, but the file still holds all "
                                       "of its old contents; their copy %2 is not needed."))
                  .arg(file, QDir::toNativeSeparators(aCopy)));
}

// What the box says of the file itself, which holds neither the old
// contents nor all that the cut save was writing. Its time says when it was
// written only where that is after the save: a file put back with its old
// time kept bears an earlier one. The file's disk's own clock tells where
// the copy recorded it, for a share's may run apart from this machine's.
QString File_State(const QString &aFilename, const TKeptCopyNote &aNote, bool aFileWhole)
{
    if (!aFileWhole)
        return QStringLiteral("The file does not read as a whole file now.\r\n");
    // The note does not say what the save was writing, so the text can only name the
    // possibilities.
    if (aNote.Writing.isEmpty())
        return QStringLiteral("The file reads as a whole file: it may hold what that save wrote, "
                              "or a later save.\r\n");
    const QDateTime written = QFileInfo(aFilename).lastModified();
    // Against the time recorded from the file's own disk, an equal time counts as after the save;
    // against Made, an equal time counts as before it. With 10:00:05 on both sides, the first case
    // reads "after" and the second "before".
    if (aNote.Written.isValid() ? written < aNote.Written : written <= aNote.Made)
        return QStringLiteral("The file reads as a whole file dated %1, before the save of %2: it "
                              "holds neither the old contents nor what that save wrote.\r\n")
            .arg(Time_Text(written), Time_Text(aNote.Made));
    return QStringLiteral("The file was written on %1, after the save of %2 was cut off: it holds "
                          "neither the old contents nor what that save wrote.\r\n")
        .arg(Time_Text(written), Time_Text(aNote.Made));
}

// Asks whether to open the whole copy's old contents in place of the file's;
// Return answers Yes only where the file is no whole file of its kind.
bool Ask_OpenOldContents(const QString &aFilename, const TKeptCopyNote &aNote, const QString &aTold,
                         bool aFileWhole)
{
    // The two limits are independent, so the text can carry both lines, one of them or neither.
    // They are looked up before the question, so that the user knows what an answer will lead to.
    const bool canGo = KeptCopy_CanGo(aNote.Copy);
    QString stays;
    if (!canGo)
        stays = QStringLiteral(
            "Its folder is read-only: the copy cannot be removed and stays there.\r\n");
    if (!KeptCopy_ToldIsKept(aNote.Copy))
        stays += QStringLiteral("The folder %1 cannot be written either: your answer cannot be "
                                "kept, and this is asked again at the next start.\r\n")
                     .arg(QDir::toNativeSeparators(Get_ToldCopiesFolder()));
    const QString saving = canGo ? QStringLiteral("saving them into the file removes the copy.")
                                 : QStringLiteral("saving them into the file leaves the copy "
                                                  "where it is.");
    return Confirm_YesNo(aTold + File_State(aFilename, aNote, aFileWhole) + stays +
                             QStringLiteral("\r\nOpen the old contents? The file is changed only "
                                            "when you save.\r\n\r\n"
                                            "  YES: The old contents open in the window as the "
                                            "file's; ") +
                             saving +
                             QStringLiteral("\r\n"
                                            "  NO:  The file opens as it is, and the copy stays."),
                         !aFileWhole);
}

// Tells of one copy; true where the user chose to open its contents.
bool Tell_KeptCopy(const QString &aFilename, const TKeptCopyNote &aNote,
                   const TWholeFileCheck &aIsWhole)
{
    // A file that still holds its old contents is left as it is, even where
    // the save was to cut it short.
    const bool same = Same_Contents(aFilename, aNote.Copy);
    // The three cases are tried in turn and exclude each other: same contents, the cut save fully
    // written, old contents with zeros behind them. Each later test runs only if the earlier ones
    // failed, so a file is changed for one reason at most.
    const bool wrote = !same && Holds_CutSave(aFilename, aNote);
    // Old bytes that the save had yet to cut away go before the file is read.
    if (wrote)
        Finish_CutSave(aFilename, aNote);
    // So do the zeros that a save cut off before it wrote had reserved
    // behind the old contents.
    const bool reserved = !same && !wrote && Holds_OldContentsBeforeZeros(aFilename, aNote);
    if (reserved)
        Drop_ReservedZeros(aFilename, aNote);
    // In all three cases nothing was lost, so no question is asked. The last argument picks the
    // message: true for a completed write, false where the old contents are still there.
    if (wrote || same || reserved) {
        Drop_NeedlessCopy(aFilename, aNote.Copy, wrote);
        return false;
    }
    const QString told =
        QStringLiteral("A save of\r\n%1\r\ndid not end. A copy of its old contents from %2\r\n"
                       "is kept in\r\n%3\r\n")
            .arg(QDir::toNativeSeparators(aFilename), Time_Text(aNote.Made),
                 QDir::toNativeSeparators(aNote.Copy));
    // Without a check the copy cannot be shown to be whole, so it is treated like a damaged one
    // and not offered. It is marked before the warning, so it counts as told of even if the
    // program ends while the box is open.
    if (!aIsWhole || !aIsWhole(aNote.Copy, wfr_AsOpened)) {
        Mark_KeptCopyTold(aNote.Copy);
        Show_Warning(told + QStringLiteral("It does not hold a whole file and cannot be used to "
                                           "get them back; remove it."));
        return false;
    }
    // After Yes the copy is deliberately left unmarked: the old contents are so far only in the
    // window, and the copy must remain on offer until they are saved. After No it is marked as
    // told.
    if (Ask_OpenOldContents(aFilename, aNote, told, aIsWhole(aFilename, wfr_ToItsEnd)))
        return true;
    Mark_KeptCopyTold(aNote.Copy);
    return false;
}

bool Same_File(const QString &aLeft, const QString &aRight)
{
    // Resolves links, so two names of one file count as the same. The result is empty for a file
    // that does not exist; the names are then compared as plain text.
    const QString left = QFileInfo(aLeft).canonicalFilePath();
    return left.isEmpty() ? aLeft == aRight : left == QFileInfo(aRight).canonicalFilePath();
}

} // namespace

TOldContents Tell_KeptCopies(const QString &aFilename, const TWholeFileCheck &aIsWhole)
{
    // The first Yes ends the loop, and copies not yet reached stay untold. An empty result means
    // that the file itself is to be opened; otherwise the contents come from Copy while the
    // project keeps the name in File.
    for (const TKeptCopyNote &note : Untold_KeptCopies(aFilename))
        if (Tell_KeptCopy(aFilename, note, aIsWhole))
            return {aFilename, note.Copy};
    return {};
}

void Drop_OldContentsSavedTo(TOldContents &aOld, const QString &aSaved)
{
    // A save under another name leaves aOld as it is, so that a later save into the original file
    // can still remove the copy.
    if (aOld.Copy.isEmpty() || !Same_File(aOld.File, aSaved))
        return;
    // aOld is emptied before the removal is tried, so a copy that cannot be removed is reported
    // once and not again at each save.
    const QString copy = std::exchange(aOld, {}).Copy;
    // A copy that is already gone counts as removed.
    if (!QFileInfo::exists(copy) || QFile::remove(copy))
        return;
    Mark_KeptCopyTold(copy);
    Show_Warning(QStringLiteral("The old contents are saved in\r\n%1\r\nbut their copy cannot be "
                                "removed; it lies in\r\n%2")
                     .arg(QDir::toNativeSeparators(aSaved), QDir::toNativeSeparators(copy)));
}

void ShowOpenFileError(const QString &aFilename, const QString &aReason)
{
    // The name is shown just as it was passed in, without the change to native separators that the
    // messages about copies make.
    Show_Error(QStringLiteral("Unable to open file \r\n") + aFilename + QStringLiteral("\r\n") +
               aReason);
}

void ShowSaveFileError(const QString &aFilename)
{
    Show_Error(QStringLiteral("Unable to save file \r\n") + aFilename);
}
