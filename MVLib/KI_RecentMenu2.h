#pragma once
// The recent-files menu: two groups of recently used files and one list of
// their folders, newest first, shown as entries at the end of a menu and kept
// in the settings file, sections "Recent files1", "Recent files2" and
// "Recent files3", keys "C0", "C1", ...
//
// Searches in the lists compare names exactly: file names on this system
// differ by case, so "hall.oryn" and "Hall.oryn" are two entries, and so are
// two folders spelled in different case.

#include "MVLib/K_Utils.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>

class QAction;
class TIniFile;

// Menu entries made by the recent-files menu carry this value in their "Tag"
// property; the menu's other entries are left alone.
inline constexpr int32_t cRecentMenuTag = 12345;

// The folder recorded for a file: the folder above the file's own one, ending
// in its delimiter ("/a/b/x.oryn" gives "/a/", "C:\a\b\x.oryn" "C:\a\"); a
// file at a root or directly below one gives the root ("/", "C:\"). Empty for
// a name without any folder.
QString Get_FolderOfFile(const QString &aFilename);

class TKFileRecentMenu2 : public QObject
{
    Q_OBJECT

public:
    explicit TKFileRecentMenu2(QObject *AOwner = nullptr);
    ~TKFileRecentMenu2() override;

    // The most entries kept in group 1, group 2 and the folder list.
    int32_t NumFiles1() const { return FNumFiles1; }
    void Set_NumFiles1(int32_t aValue) { FNumFiles1 = aValue; }
    int32_t NumFiles2() const { return FNumFiles2; }
    void Set_NumFiles2(int32_t aValue) { FNumFiles2 = aValue; }
    int32_t NumFolders() const { return FNumFolders; }
    void Set_NumFolders(int32_t aValue) { FNumFolders = aValue; }

    // The menu that receives the entries; a pop-up menu serves when there is
    // no file menu. Neither is owned, and one that is destroyed is forgotten.
    // Setting them builds nothing.
    QMenu *FileMenu() const { return FFileMenu; }
    void Set_FileMenu(QMenu *aValue) { FFileMenu = aValue; }
    QMenu *PopupMenu() const { return FPopupMenu; }
    void Set_PopupMenu(QMenu *aValue) { FPopupMenu = aValue; }

    bool Enabled() const { return FEnabled; }
    // Enables or disables the entries built for files and folders.
    void Set_Enabled(bool aValue);

    // Asked before a file is opened from the menu; Check starts false.
    void Set_OnFileOpenQuery(TNotifyCheckEvent aValue) { FOnFileOpenQuery = std::move(aValue); }
    // Adds "Open files..." at the end from the next build on.
    void ShowOpenFiles() { FShowOpenFiles = true; }

    // A file of group 1 was opened (NewFilename = OrgFilename), reopened under
    // another name, or found missing (NewFilename empty); its folder is
    // recorded too. Without a target menu nothing is recorded.
    void FileChanged1(const QString &OrgFilename, const QString &NewFilename);
    // The same for group 2, without the folder.
    void FileChanged2(const QString &OrgFilename, const QString &NewFilename);
    // Drops the files (not the folders) that no longer exist.
    void RemoveNonExistingFiles();

    // Without an object the program's settings file is used. Writing passes
    // its errors on; reading replaces the lists, swallows every error and
    // builds the menu.
    void WriteToIniFile(TIniFile *aIniFile);
    void ReadFromIniFile(TIniFile *aIniFile);

    // The lists, newest first.
    QStringList Filenames1() const;
    QStringList Filenames2() const;
    QStringList Folders() const;

    TOnFileOpenEvent OnFileOpen1;
    TOnFileOpenEvent OnFileOpen2;
    TOnFolderOpenEvent OnFolderOpen;

private:
    // A list entry with the menu entry last built for it.
    struct TEntry
    {
        QString Name;
        QPointer<QAction> Item;
    };
    using TEntryList = QList<TEntry>;

    QMenu *Get_TargetMenu() const;
    bool Query_FileOpen();
    void Build_Menu();
    void Remove_MenuItems();
    void Truncate_Lists();
    void Add_Folder(const QString &aFilename);
    void FileChanged(TEntryList &aList, const QString &OrgFilename, const QString &NewFilename,
                     bool aWithFolder);
    QAction *Add_MenuItem(QMenu *aMenu, const QString &aCaption);
    void Add_Separator(QMenu *aMenu);
    void FileClick(TEntryList &aList, const TOnFileOpenEvent &aOpen, QAction *aItem, int aGroup);
    void FolderClick(QAction *aItem);
    void OpenFilesClick();

    static qsizetype IndexOf(const TEntryList &aList, const QString &aName);
    static QStringList Names(const TEntryList &aList);

    TEntryList FFolders;
    TEntryList FFilenames1;
    TEntryList FFilenames2;
    QPointer<QMenu> FFileMenu;
    QPointer<QMenu> FPopupMenu;
    TNotifyCheckEvent FOnFileOpenQuery;
    int32_t FNumFiles1 = 5;
    int32_t FNumFiles2 = 5;
    int32_t FNumFolders = 5;
    bool FEnabled = true;
    bool FShowOpenFiles = false;
    QString FIniFilenameGroups;
};
