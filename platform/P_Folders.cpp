/*
 * Turns folder kinds, environment variables and the executable's place into Linux paths, and makes
 * folders that are missing. The XDG getters serve both the lookup by kind and the choice of a new
 * folder's mode, so both follow the environment as it stands at each call. A returned path need
 * not exist unless the function tests for it or makes it. The one thing kept between calls is the
 * replaceable file-manager opener.
 */
#include "platform/P_Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace {

std::function<bool(const QString &)> &FolderOpener()
{
    static std::function<bool(const QString &)> opener;
    return opener;
}

QString Existing_Or_Empty(const QString &aFolder)
{
    return !aFolder.isEmpty() && QFileInfo(aFolder).isDir() ? QDir::cleanPath(aFolder) : QString();
}

QString Standard_Folder(QStandardPaths::StandardLocation aLocation)
{
    return QDir::cleanPath(QStandardPaths::writableLocation(aLocation));
}

// An XDG base folder: the variable's value, or the default below the home.
QString Xdg_Home(const char *aVariable, const char *aDefault)
{
    const QString xdg = qEnvironmentVariable(aVariable);
    // The XDG rules ignore relative values.
    if (xdg.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(xdg);
    // aDefault must begin with "/", as it is joined to the home path without a separator.
    return QDir::cleanPath(QDir::homePath() + QLatin1String(aDefault));
}

// The user's own configuration, cache and data folders.
QStringList User_BaseFolders()
{
    return {Get_ConfigHome(), Get_CacheHome(), Xdg_Home("XDG_DATA_HOME", "/.local/share")};
}

// Whether a folder made at aFolder is private: it lies at or below one of
// the user's own base folders or the state folder, or on the way to one.
bool Private_Folder(const QString &aFolder)
{
    const auto within = [](const QString &aInner, const QString &aOuter) {
        // The added "/" keeps /home/a/.config2 from counting as inside /home/a/.config; the root
        // needs its own test because "//" would match no clean path.
        return aInner == aOuter || aOuter == QLatin1String("/") ||
               aInner.startsWith(aOuter + QLatin1Char('/'));
    };
    const QStringList homes = User_BaseFolders() << Get_StateHome();
    // Tested both ways: with /home/a/.config as a base, /home/a/.config/x lies below it and
    // /home/a leads to it, so both are private.
    for (const QString &home : homes)
        if (within(aFolder, home) || within(home, aFolder))
            return true;
    return false;
}

QString Folder_OfKind(int32_t aKind)
{
    switch (aKind) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY:
        return Standard_Folder(QStandardPaths::DesktopLocation);
    case CSIDL_PERSONAL:
        return Standard_Folder(QStandardPaths::DocumentsLocation);
    case CSIDL_MYMUSIC:
        return Standard_Folder(QStandardPaths::MusicLocation);
    case CSIDL_MYVIDEO:
        return Standard_Folder(QStandardPaths::MoviesLocation);
    case CSIDL_MYPICTURES:
        return Standard_Folder(QStandardPaths::PicturesLocation);
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
        return Get_ConfigHome();
    case CSIDL_PROFILE:
        return QDir::cleanPath(QDir::homePath());
    default:
        return {};
    }
}

// ORYX_DATA_DIR_FROM_BIN comes from the install rules: the data folder
// relative to the folder the program is installed in.
QString Installed_DataDir(const QString &aProgramFolder)
{
    return QDir::cleanPath(aProgramFolder + QStringLiteral("/" ORYX_DATA_DIR_FROM_BIN));
}

} // namespace

QString Get_ProgramFile()
{
    // Qt's path needs the application object; before that the kernel's link to the running
    // executable is resolved instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString Get_ConfigHome()
{
    return Xdg_Home("XDG_CONFIG_HOME", "/.config");
}

QString Get_CacheHome()
{
    return Xdg_Home("XDG_CACHE_HOME", "/.cache");
}

QString Get_StateHome()
{
    return Xdg_Home("XDG_STATE_HOME", "/.local/state");
}

bool Make_Folder(const QString &aFolder)
{
    // As spelled: after a linked folder the system, not the text, resolves "..".
    const QString folder =
        aFolder.startsWith(QLatin1Char('/')) ? aFolder : QDir::currentPath() + u'/' + aFolder;
    if (QFileInfo(folder).isDir())
        return true;
    qsizetype at = 0;
    // Walks the path one level at a time, as mkdir makes only one: "/a/b" gives "/a" with at 2,
    // then -1 gives the whole path and ends the loop.
    while (at >= 0) {
        at = folder.indexOf(QLatin1Char('/'), at + 1);
        const QString part = at < 0 ? folder : folder.left(at);
        const QByteArray native = QFile::encodeName(part);
        struct stat st = {};
        if (::stat(native.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode))
                return false;
            continue;
        }
        // The cleaned path only picks the mode, which the umask still narrows. EEXIST is no
        // failure when another process made the folder after the stat; a plain file there is.
        if (::mkdir(native.constData(), Private_Folder(QDir::cleanPath(part)) ? 0700 : 0777) != 0 &&
            !(errno == EEXIST && QFileInfo(part).isDir()))
            return false;
    }
    return true;
}

bool Make_UserBaseFolders()
{
    // Make_Folder stands left of && so that one failure does not keep the remaining folders from
    // being made.
    bool made = true;
    for (const QString &home : User_BaseFolders())
        made = Make_Folder(home) && made;
    return made;
}

QString Get_DocumentsDir()
{
    const QString documents = Existing_Or_Empty(Standard_Folder(QStandardPaths::DocumentsLocation));
    return documents.isEmpty() ? Existing_Or_Empty(QDir::homePath()) : documents;
}

QString Get_KnownFolder(int32_t aKind, bool aCreate)
{
    const QString folder = Folder_OfKind(aKind);
    // Kinds without a case arrive here as an empty string and are refused before Make_Folder,
    // which would take it for the current folder.
    if (folder.isEmpty() || folder == QLatin1String("."))
        throw EPlatformError("Unknown shell folder kind " + std::to_string(aKind));
    if (aCreate && !Make_Folder(folder))
        throw EPlatformError("Cannot create the folder " + folder.toStdString());
    return folder;
}

bool Open_FolderInFileManager(const QString &aFolder)
{
    // An empty function tests false and falls through to xdg-open, which is not waited for: true
    // then means only that it started.
    if (const auto &opener = FolderOpener())
        return opener(aFolder);
    // Started without a shell: the folder is one argument, whatever it holds.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {aFolder});
}

void Set_FolderOpener(std::function<bool(const QString &)> aOpener)
{
    FolderOpener() = std::move(aOpener);
}

QStringList Get_ConfigDirs()
{
    QStringList dirs;
    const QString value = qEnvironmentVariable("XDG_CONFIG_DIRS");
    for (const QString &dir : value.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // As for the user's base, relative entries are ignored.
        if (dir.startsWith(QLatin1Char('/')))
            dirs.append(QDir::cleanPath(dir));
    }
    // Reached also when the variable is unset or holds only relative entries: "etc:/opt/x/" gives
    // /opt/x, "etc" alone gives /etc/xdg.
    if (dirs.isEmpty())
        dirs.append(QStringLiteral("/etc/xdg"));
    return dirs;
}

bool Is_InstalledProgramFolder(const QString &aFolder)
{
    return QFileInfo(Installed_DataDir(aFolder)).isDir();
}

QString Get_ProgramDataDir()
{
    const QString programDir = QFileInfo(Get_ProgramFile()).absolutePath();
    return Is_InstalledProgramFolder(programDir) ? Installed_DataDir(programDir)
                                                 : QDir::cleanPath(programDir);
}
