#pragma once

// Where the program and the user's files live on Linux, and the desktop's file
// manager: the folders that the Windows shell names by CSIDL numbers.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <stdexcept>

// The shell folder kinds the library asks for, with their Windows numbers.
enum TShellFolderKinds : int32_t
{
    CSIDL_DESKTOP = 0x0000,
    CSIDL_PERSONAL = 0x0005,
    CSIDL_MYMUSIC = 0x000D,
    CSIDL_MYVIDEO = 0x000E,
    CSIDL_DESKTOPDIRECTORY = 0x0010,
    CSIDL_APPDATA = 0x001A,
    CSIDL_LOCAL_APPDATA = 0x001C,
    CSIDL_MYPICTURES = 0x0027,
    CSIDL_PROFILE = 0x0028
};

// A folder query of the platform layer failed.
class EPlatformError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Absolute path of the running executable.
QString Get_ProgramFile();

// The per-user settings base: $XDG_CONFIG_HOME when it is an absolute path,
// else ~/.config. No trailing "/".
QString Get_ConfigHome();

// The per-user cache base: $XDG_CACHE_HOME when it is an absolute path, else
// ~/.cache. No trailing "/".
QString Get_CacheHome();

// The per-user state base: $XDG_STATE_HOME when it is an absolute path, else
// ~/.local/state. No trailing "/".
QString Get_StateHome();

// Makes aFolder and the folders above it that are missing; false when that
// fails. Those made on the way to or below the user's own configuration,
// cache, data and state folders are private to the user (0700), as the XDG
// rules ask; others get the usual mode. Existing folders keep theirs.
bool Make_Folder(const QString &aFolder);

// Makes the user's own configuration, cache and data folders where they are
// missing, private to the user as Make_Folder makes them; false when one
// cannot be made. Run before the application object: Qt's caches (the
// shader cache a desktop's OpenGL makes at start) would make them with the
// usual mode.
bool Make_UserBaseFolders();

// The user's documents folder (XDG user dirs); the home folder when that
// folder does not exist; empty when neither does. No trailing "/".
QString Get_DocumentsDir();

// The folder of a shell kind, no trailing "/". aCreate makes it when missing.
// An unknown kind, or a folder that is missing and cannot be made, raises
// EPlatformError.
QString Get_KnownFolder(int32_t aKind, bool aCreate);

// Opens the desktop's file manager at aFolder; false when it could not be started.
bool Open_FolderInFileManager(const QString &aFolder);

// Tests replace the file-manager launcher; an empty function restores it.
void Set_FolderOpener(std::function<bool(const QString &)> aOpener);

// The administrator's configuration bases: the absolute entries of
// $XDG_CONFIG_DIRS in their order, or /etc/xdg when it names none. No
// trailing "/".
QStringList Get_ConfigDirs();

// aFolder is the <prefix>/bin of an installation: the program's data folder
// lies beside it where the install rules put it.
bool Is_InstalledProgramFolder(const QString &aFolder);

// The folder of the program's own files (help pages, colour maps, the
// installer's defaults): <prefix>/share/<package> when the program runs
// installed in <prefix>/bin, found from the executable's place so that a
// moved installation still finds it; otherwise, for a program started from
// its build folder or copied to a share or a stick, the executable's folder.
// No trailing "/".
QString Get_ProgramDataDir();
