#pragma once

// Files, folders and the command line: where the program and the user's data
// live, whether a project file changed on disk, read-only files, drive types,
// dropped files, path and extension helpers, and the standard texts of the save
// question and of open and save errors.
//
// Paths for real file access use "/". The path helpers keep their Windows
// results for names written with backslashes and treat "/" the same way.
//
// The questions and messages need widgets, which this unit does not use: the
// widget layer connects them through Set_FileMessageHooks at start-up.

#include "MVLib/K_Utils.h"
#include "platform/P_Drives.h"  // drv_ values of Get_DriveType
#include "platform/P_Folders.h" // CSIDL_ kinds and EPlatformError of Get_SpecialFolder

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>

struct TFileMessageHooks
{
    // Confirmation box with OK and Cancel; true for OK.
    std::function<bool(const QString &aMsg)> ConfirmOkCancel;
    // Warning box with Yes, No and Cancel; the button pressed (mrCancel when closed).
    std::function<TModalResult(const QString &aMsg)> WarningYesNoCancel;
    // Error box with OK.
    std::function<void(const QString &aMsg)> ShowErrorMsg;
    // Warning box with OK.
    std::function<void(const QString &aMsg)> ShowWarningMsg;
    // Question box with Yes and No; true for Yes. Return answers Yes where
    // aYesFirst, else No.
    std::function<bool(const QString &aMsg, bool aYesFirst)> ConfirmYesNo;
    // Information box with OK.
    std::function<void(const QString &aMsg)> ShowInfoMsg;
};

// Unconnected, questions answer Cancel (nothing is overwritten or lost) and
// messages go to the warning log.
void Set_FileMessageHooks(TFileMessageHooks aHooks);

// Folders. Each ends with "/".
QString Get_ProgramFolder();
// $XDG_CONFIG_HOME (or ~/.config), then Prg_CompanyFolder, made when missing.
// When it cannot be made the user is told once per run (a warning box) and the
// result is empty: the settings then stay at their defaults.
QString Get_UserDataFolder();
// Tells once per run (a warning box) that the settings could not be written
// to aFilename, and why: they are lost when the program ends.
void Tell_SettingsNotWritten(const QString &aFilename, const QString &aCause);
// Lets the next failure of Get_UserDataFolder, and the next settings file that
// cannot be written, tell the user again.
void Reset_SettingsNotices();
// Empty on any failure.
QString Get_MyDocumentsFolder();
// A shell folder kind (CSIDL_PERSONAL, CSIDL_LOCAL_APPDATA, ...); raises
// EPlatformError for an unknown kind or a folder that cannot be made.
QString Get_SpecialFolder(int32_t aCSIDL, bool aCreate);

// Opens the desktop's file manager at the folder of aFilename.
void Explore_Folder(const QString &aFilename);

// How far a file must read whole. A copy gives the user the old contents
// back: whatever its open reads whole is worth offering. The file itself is
// taken for one written whole after the cut save only where nothing but
// whole sections follow what its open reads.
enum TWholeFileReach : int32_t { wfr_AsOpened, wfr_ToItsEnd };
// Whether a file holds a whole file of some kind, as its reader would take
// it, to aReach.
using TWholeFileCheck = std::function<bool(const QString &aFilename, TWholeFileReach aReach)>;

// A copy of a file's old contents that the user chose to open in the file's
// place: the window holds them as the file's until a save writes them there.
struct TOldContents
{
    // The file they were kept for, and their copy; both empty for none.
    QString File;
    QString Copy;
};

// Tells once of each copy of aFilename's old contents that a save left (one
// that was killed, or could not put the old contents back), where it is and
// since when; nothing of it writes into the file but what ends a cut save.
// Where the file holds all of the old contents (perhaps with the zeros that
// the save reserved behind them), or begins with all that the cut save was
// writing, it says so in one line and removes the copy; the zeros, or the
// old bytes that the save had yet to cut away behind the new ones, go first,
// where the file may be written. Else, where aIsWhole takes the copy for a
// whole file of its kind as far as its open reads, it asks whether to open
// the old contents: Yes returns the copy, to be read in place of the file
// (and not yet told, so that it is asked again until a save writes them); No
// keeps file and copy. Return answers Yes only where the file itself is no
// whole file of its kind to its end; where it is, the box gives its time. A
// copy that is not whole is told of as one that cannot be used.
TOldContents Tell_KeptCopies(const QString &aFilename, const TWholeFileCheck &aIsWhole);
// After a save into aSaved ended whole: where that is the file aOld was
// kept for, the copy goes and aOld is emptied. A copy that cannot go is told
// of as told, and the user where it lies.
void Drop_OldContentsSavedTo(TOldContents &aOld, const QString &aSaved);

// Last write time of a file as local TDateTime; false when it does not exist.
bool FileAge(const QString &aFilename, TDateTime &aDateTime);
// 0: not changed (or not checked); 1: OK, go on to the save dialog; -1: Cancel.
int32_t Check_FileChanged_BeforeSave(const QString &aFilename, TDateTime aTimeStamp);
// True when the file changed on disk and the user chose to reload it.
bool Check_FileChanged_Reload(const QString &aFilename, TDateTime aTimeStamp);

// Read-only: the file is not writable by this user, or has no write permission
// at all (which holds even for root).
bool IsFileReadOnly(const QString &aFilename);
bool Remove_ReadOnly(const QString &aFilename);
bool Set_ReadOnly(const QString &aFilename);

// TDriveTypes of the medium that holds the file; 0 for a name without root.
int32_t Get_DriveType(const QString &aFilename);
bool IsLocalOrNetworkFile(const QString &aFilename);
bool IsProgramOnFixedDrive();

// Appends every dropped local name that is a file. Drop data needs no release,
// so KeepHandle changes nothing. A null aDrop only tests aList.
bool Get_DroppedFiles(const QList<QUrl> *aDrop, QStringList &aList, bool KeepHandle);

// The switch after "-" or "/" among the program's arguments, ignoring case.
bool HasCmdLineSwitch(const QString &aSwitch);
bool HasCmdLineSwitch(const QStringList &aArguments, const QString &aSwitch);
int32_t Get_ComServerMode();
int32_t Get_ComServerMode(const QStringList &aArguments);
bool IsComServerStart();

// Path and extension helpers.
// aFilename as a full name against the working folder now: a name that comes
// from outside is made so before the working folder can change. "." and ".."
// are taken out of it where the result names the same place.
QString Get_FullFilename(const QString &aFilename);
QString JoinPath(const QString &aFolder, const QString &aName);
QString Get_FileNameNoExt(const QString &aFilename);
QString Get_FileExtLower(const QString &aFilename);
QString Path_SlashToBackslash(const QString &aPath);
QString Force_FileExt(const QString &aFilename, const QString &aExt);
QString ShortenPathDots(const QString &aPath);
bool HasFileExt(const QString &aFilename, const QString &aExt);

// The save question and the open and save errors.
QString Get_SaveProjectPrompt(const QString &aFilename);
TModalResult AskSaveProject(const QString &aFilename);
void ShowOpenFileError(const QString &aFilename, const QString &aReason);
void ShowSaveFileError(const QString &aFilename);
