/*
 * Keeps two lists of recent files and one of folders, and shows them as tagged entries at the end
 * of a menu. A change runs through one cycle: take the old entries out, edit the lists, cut them
 * to their limits, build the entries anew. A click finds its list entry by the QAction stored
 * beside the name, asks the query, calls the handler and, for a file, feeds the result back into
 * that cycle. The lists hold the state and the menu follows from them, so an edit of a list needs
 * the removal before it and the build after it.
 */
#include "MVLib/KI_RecentMenu2.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Strings.h"

#include <QAction>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>
#include <memory>

namespace {

const char *const cTagProperty = "Tag";

bool Is_FolderDelim(QChar c)
{
    // The colon counts too, so "C:x.oryn" has the folder "C:".
    return c == u'/' || c == u'\\' || c == u':';
}

qsizetype LastFolderDelim(const QString &aText)
{
    // From the end backwards, so that the first hit is the last delimiter; an empty text starts at
    // -1 and skips the loop.
    for (qsizetype i = aText.size() - 1; i >= 0; --i) {
        if (Is_FolderDelim(aText.at(i)))
            return i;
    }
    return -1;
}

// A menu shows "&" as the mark of its shortcut letter.
QString Menu_Caption(const QString &aText)
{
    QString caption = aText;
    return caption.replace(u'&', QStringLiteral("&&"));
}

QString Section_Name(const QString &aStem, int aGroup)
{
    return aStem + QString::number(aGroup);
}

} // namespace

QString Get_FolderOfFile(const QString &aFilename)
{
    // p counts from 1, as the length of the folder part with its delimiter.
    const qsizetype p = LastFolderDelim(aFilename) + 1;
    // For "/a/b/x.oryn" p is 5 and the folder "/a/b/".
    QString folder = aFilename.left(p);
    // A root stays as it is: "/" and a drive such as "C:\".
    const bool unixRoot = aFilename.startsWith(u'/') && p <= 1;
    // A p of 0, a name without a folder, ends here too and gives the empty text.
    if (unixRoot || (!aFilename.startsWith(u'/') && p <= 3))
        return folder;
    // Without its closing delimiter "/a/b" shows the one before it, at index 2, and the cut after
    // that leaves "/a/".
    folder.chop(1);
    const qsizetype q = LastFolderDelim(folder);
    if (q >= 0)
        folder.truncate(q + 1);
    return folder;
}

TKFileRecentMenu2::TKFileRecentMenu2(QObject *AOwner)
    : QObject(AOwner), FIniFilenameGroups(QStringLiteral("Recent files"))
{}

// The entries already built stay with their menu.
TKFileRecentMenu2::~TKFileRecentMenu2() = default;

void TKFileRecentMenu2::Set_Enabled(bool aValue)
{
    if (aValue == FEnabled)
        return;
    FEnabled = aValue;
    if (!Get_TargetMenu())
        return;
    for (TEntryList *list : {&FFilenames1, &FFilenames2, &FFolders}) {
        for (const TEntry &entry : *list) {
            // Item is a guarded pointer and turns null once the action is destroyed.
            if (entry.Item)
                entry.Item->setEnabled(aValue);
        }
    }
}

QMenu *TKFileRecentMenu2::Get_TargetMenu() const
{
    if (FFileMenu)
        return FFileMenu;
    return FPopupMenu;
}

QStringList TKFileRecentMenu2::Names(const TEntryList &aList)
{
    QStringList names;
    names.reserve(aList.size());
    for (const TEntry &entry : aList)
        names.append(entry.Name);
    return names;
}

QStringList TKFileRecentMenu2::Filenames1() const
{
    return Names(FFilenames1);
}

QStringList TKFileRecentMenu2::Filenames2() const
{
    return Names(FFilenames2);
}

QStringList TKFileRecentMenu2::Folders() const
{
    return Names(FFolders);
}

qsizetype TKFileRecentMenu2::IndexOf(const TEntryList &aList, const QString &aName)
{
    for (qsizetype i = 0; i < aList.size(); ++i) {
        if (aList.at(i).Name.compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool TKFileRecentMenu2::Query_FileOpen()
{
    // Without a query the opening is allowed; with one, a handler that leaves check alone refuses
    // it.
    if (!FOnFileOpenQuery)
        return true;
    bool check = false;
    FOnFileOpenQuery(this, check);
    return check;
}

QAction *TKFileRecentMenu2::Add_MenuItem(QMenu *aMenu, const QString &aCaption)
{
    auto *item = new QAction(Menu_Caption(aCaption), aMenu);
    // Remove_MenuItems knows the entries by this mark; one made without it would stay and stand
    // twice after the next build.
    item->setProperty(cTagProperty, cRecentMenuTag);
    aMenu->addAction(item);
    return item;
}

void TKFileRecentMenu2::Add_Separator(QMenu *aMenu)
{
    // Made through Add_MenuItem so that the separator carries the tag and goes with the other
    // entries.
    Add_MenuItem(aMenu, QString())->setSeparator(true);
}

// Appends to the menu without looking for earlier entries, so Remove_MenuItems has to run first.
void TKFileRecentMenu2::Build_Menu()
{
    QMenu *menu = Get_TargetMenu();
    if (!menu)
        return;
    for (TEntry &entry : FFilenames1) {
        // The shortened path is for show; a click takes the full name from the list entry.
        QAction *item = Add_MenuItem(menu, ShortenPathDots(entry.Name));
        // With this as context the connection ends with this object, so an entry that outlives it
        // calls nothing. OnFileOpen1 is read at the click, so a handler set after the build works
        // too.
        connect(item, &QAction::triggered, this,
                [this, item] { FileClick(FFilenames1, OnFileOpen1, item, 1); });
        entry.Item = item;
    }
    if (!FFilenames2.isEmpty()) {
        Add_Separator(menu);
        for (TEntry &entry : FFilenames2) {
            QAction *item = Add_MenuItem(menu, ShortenPathDots(entry.Name));
            connect(item, &QAction::triggered, this,
                    [this, item] { FileClick(FFilenames2, OnFileOpen2, item, 2); });
            entry.Item = item;
        }
    }
    if (!FFolders.isEmpty()) {
        Add_Separator(menu);
        for (TEntry &entry : FFolders) {
            QAction *item = Add_MenuItem(menu, entry.Name);
            connect(item, &QAction::triggered, this, [this, item] { FolderClick(item); });
            entry.Item = item;
        }
    }
    if (FShowOpenFiles) {
        Add_Separator(menu);
        QAction *item = Add_MenuItem(menu, QStringLiteral("Open files..."));
        connect(item, &QAction::triggered, this, [this] { OpenFilesClick(); });
    }
}

void TKFileRecentMenu2::Remove_MenuItems()
{
    QMenu *menu = Get_TargetMenu();
    if (!menu)
        return;
    // A list of its own, so that taking actions out of the menu does not disturb the loop.
    const QList<QAction *> items = menu->actions();
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        QAction *item = items.at(i);
        // An action without the property yields an invalid QVariant, whose toInt() is 0, and is
        // passed over.
        if (item->property(cTagProperty).toInt() != cRecentMenuTag)
            continue;
        // Taken out at once, as the deletion waits for the event loop and the old entry would
        // stand beside its successor until then.
        menu->removeAction(item);
        // The entry may be the one whose click is being handled.
        item->deleteLater();
    }
}

void TKFileRecentMenu2::Truncate_Lists()
{
    const std::pair<TEntryList *, int32_t> lists[] = {
        {&FFilenames1, FNumFiles1}, {&FFilenames2, FNumFiles2}, {&FFolders, FNumFolders}};
    for (const auto &[list, limit] : lists) {
        // The oldest entries stand last and go first. The limit is raised to 0 because a negative
        // one would call removeLast() on an empty list.
        while (list->size() > std::max<int32_t>(limit, 0))
            list->removeLast();
    }
}

void TKFileRecentMenu2::Add_Folder(const QString &aFilename)
{
    if (!Get_TargetMenu() || aFilename.isEmpty())
        return;
    const QString folder = Get_FolderOfFile(aFilename);
    if (folder.isEmpty())
        return;
    // A known folder moves to the front instead of being entered twice.
    for (qsizetype i = 0; i < FFolders.size(); ++i) {
        if (Str_SameText(FFolders.at(i).Name, folder)) {
            FFolders.move(i, 0);
            return;
        }
    }
    FFolders.prepend({folder, nullptr});
}

// The cycle behind both groups. With the list A, B, C the call (B, B) gives B, A, C, the call (B,
// D) gives D, A, C, and (B, empty) gives A, C. A name X that is not in the list, called as (X, D),
// gives D, A, B, C, and (X, empty) changes nothing.
void TKFileRecentMenu2::FileChanged(TEntryList &aList, const QString &OrgFilename,
                                    const QString &NewFilename, bool aWithFolder)
{
    if (!Get_TargetMenu() || OrgFilename.isEmpty())
        return;
    Remove_MenuItems();
    const qsizetype a = IndexOf(aList, OrgFilename);
    if (!NewFilename.isEmpty()) {
        const bool same = Str_SameText(OrgFilename, NewFilename);
        if (a < 0) {
            aList.prepend({NewFilename, nullptr});
        } else {
            aList.move(a, 0);
            // Reopened under its own name the entry keeps its stored spelling.
            if (!same)
                aList.first().Name = NewFilename;
        }
        if (aWithFolder)
            Add_Folder(NewFilename);
    } else if (a >= 0) {
        aList.removeAt(a);
    }
    // Cut after the insertion, so that a new entry pushes out the oldest one.
    Truncate_Lists();
    Build_Menu();
}

void TKFileRecentMenu2::FileChanged1(const QString &OrgFilename, const QString &NewFilename)
{
    FileChanged(FFilenames1, OrgFilename, NewFilename, true);
}

void TKFileRecentMenu2::FileChanged2(const QString &OrgFilename, const QString &NewFilename)
{
    FileChanged(FFilenames2, OrgFilename, NewFilename, false);
}

void TKFileRecentMenu2::FileClick(TEntryList &aList, const TOnFileOpenEvent &aOpen, QAction *aItem,
                                  int aGroup)
{
    if (!Query_FileOpen())
        return;
    QString name;
    for (const TEntry &entry : aList) {
        if (entry.Item == aItem) {
            // Copied, because FileChanged takes the name by reference and edits the list that
            // holds it.
            name = entry.Name;
            break;
        }
    }
    if (name.isEmpty() || !aOpen)
        return;
    QString newName;
    // A copy: the opener may rebuild the menu and the lists meanwhile.
    const TOnFileOpenEvent open = aOpen;
    // An empty newName removes the entry whatever the result; false with a newName filled in
    // leaves the list as it is.
    const bool opened = open(this, name, newName);
    // A file that could not be opened leaves the list, one opened under
    // another name replaces its entry.
    if (opened || newName.isEmpty()) {
        if (aGroup == 1)
            FileChanged1(name, newName);
        else
            FileChanged2(name, newName);
    }
}

void TKFileRecentMenu2::FolderClick(QAction *aItem)
{
    for (const TEntry &entry : FFolders) {
        if (entry.Item != aItem)
            continue;
        if (Str_NotEmpty(entry.Name) && OnFolderOpen) {
            // Copies again, as the handler may change the folder list or OnFolderOpen while it
            // runs.
            const QString folder = entry.Name;
            const TOnFolderOpenEvent open = OnFolderOpen;
            open(this, folder);
        }
        // Leaves the loop right after the handler, whose changes to the list could have made the
        // iterators invalid.
        return;
    }
}

void TKFileRecentMenu2::OpenFilesClick()
{
    if (!OnFileOpen1 || !Query_FileOpen())
        return;
    QString name;
    const TOnFileOpenEvent open = OnFileOpen1;
    // The empty name tells the opener that no entry was chosen; what it puts into name is not used
    // here.
    open(this, QString(), name);
}

void TKFileRecentMenu2::RemoveNonExistingFiles()
{
    Remove_MenuItems();
    for (TEntryList *list : {&FFilenames1, &FFilenames2}) {
        // Backwards, so that a removal does not shift the indexes still to be visited.
        for (qsizetype i = list->size() - 1; i >= 0; --i) {
            // exists() follows a link to its target.
            if (!QFileInfo::exists(list->at(i).Name))
                list->removeAt(i);
        }
    }
    Truncate_Lists();
    Build_Menu();
}

void TKFileRecentMenu2::WriteToIniFile(TIniFile *aIniFile)
{
    // Holds a file opened here until the method returns; one passed in stays with the caller.
    std::unique_ptr<TIniFile> own;
    if (!aIniFile) {
        own = Get_ProgramIniFile();
        aIniFile = own.get();
    }
    const TEntryList *lists[] = {&FFilenames1, &FFilenames2, &FFolders};
    for (int group = 1; group <= 3; ++group) {
        const QString section = Section_Name(FIniFilenameGroups, group);
        // Erased first, or a list that went from five entries to three would leave the old C3 and
        // C4 behind.
        aIniFile->EraseSection(section);
        const TEntryList &list = *lists[group - 1];
        for (qsizetype i = 0; i < list.size(); ++i)
            aIniFile->WriteString(section, QStringLiteral("C%1").arg(i), list.at(i).Name);
    }
}

void TKFileRecentMenu2::ReadFromIniFile(TIniFile *aIniFile)
{
    // A second read replaces what the first one gave, menu entries included.
    Remove_MenuItems();
    FFilenames1.clear();
    FFilenames2.clear();
    FFolders.clear();
    try {
        std::unique_ptr<TIniFile> own;
        if (!aIniFile) {
            own = Get_ProgramIniFile();
            aIniFile = own.get();
        }
        // The order has to match WriteToIniFile: the place in this array is the section number
        // less one.
        TEntryList *lists[] = {&FFilenames1, &FFilenames2, &FFolders};
        for (int group = 1; group <= 3; ++group) {
            QStringList values;
            Ini_ReadSectionValues(*aIniFile, Section_Name(FIniFilenameGroups, group), values);
            for (const QString &value : values) {
                // An empty entry names nothing to open.
                if (!value.isEmpty())
                    lists[group - 1]->append({value, nullptr});
            }
        }
    } catch (...) {
        // What was read up to the error stays.
    }
    // Outside the try block, so that the menu is built after a failed read as well. The file may
    // also hold more entries than the limits now allow.
    Truncate_Lists();
    Build_Menu();
}
