/*
 * Drives the recent-files menu from outside and checks its name lists, the entries it puts into a
 * QMenu and the settings it stores. Tests feed it pairs of an original and a new name, then read
 * the lists back and compare the captions of the tagged actions. Clicks are simulated by
 * triggering an action, which leads through the open and folder callbacks and back into the same
 * lists. Opened names are recorded only while a file or pop-up menu is attached, so attaching has
 * to come before opening. Cases that need a fresh state build their own menu object beside the
 * fixture's.
 */
#include "MVLib/KI_RecentMenu2.h"

#include "MVLib/SettingsSandbox.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// A File menu with fixed entries of its own, the recent-files menu set up as
// the program sets it up, and a settings home of the test's own.
class RecentMenu : public SettingsSandbox
{
protected:
    // The base set-up runs first, so the settings home is in place before the menu object is used.
    // The two actions added here take positions 0 and 1; tests that index the menu directly count
    // on the recent entries starting at 2.
    void SetUp() override
    {
        SettingsSandbox::SetUp();
        Menu = std::make_unique<QMenu>();
        Menu->addAction(QStringLiteral("&Open..."));
        Menu->addSeparator();
        Recent.Set_FileMenu(Menu.get());
    }
    void TearDown() override
    {
        // The fixture owns the menu and only lends it to Recent, so at this point the menu dies
        // while Recent lives on until the fixture itself is destroyed.
        Menu.reset();
        SettingsSandbox::TearDown();
    }

    // The entries of a menu that the recent-files menu made, "-" for a
    // separator; the menu's own entries must still lead.
    static QStringList Entries(QMenu &aMenu)
    {
        QStringList entries;
        const QList<QAction *> actions = aMenu.actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            QAction *a = actions.at(i);
            // An action without a Tag property gives an invalid QVariant, whose toInt() is 0. That
            // is how the fixed entries drop out, while separators made by the recent menu carry
            // the tag and are kept.
            if (a->property("Tag").toInt() != cRecentMenuTag)
                continue;
            entries.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        }
        return entries;
    }
    QStringList Entries() { return Entries(*Menu); }
    // The entry that shows aCaption.
    QAction *Entry(const QString &aCaption)
    {
        // Takes the first match in menu order and compares the raw action text: an ampersand in a
        // name has to be given doubled, and of two files with equal captions the upper one is
        // returned.
        for (QAction *a : Menu->actions()) {
            if (a->property("Tag").toInt() == cRecentMenuTag && a->text() == aCaption)
                return a;
        }
        ADD_FAILURE() << "no entry " << aCaption.toStdString();
        return nullptr;
    }
    // Passing one name as both original and new stands for a file that was opened under the very
    // name asked for.
    void Open(const QString &aFilename) { Recent.FileChanged1(aFilename, aFilename); }
    QString Make_File(const QString &aName)
    {
        // Leaves an empty file on disk; the QFile closes it when the function returns.
        const QString path = FRoot + u'/' + aName;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    std::unique_ptr<QMenu> Menu;
    TKFileRecentMenu2 Recent;
};

TEST(RecentMenuFolder, FolderAboveTheFilesOwn)
{
    // The result is the parent of the folder the file lies in, with its trailing separator:
    // "/a/b/x.oryn" lies in "/a/b/", so "/a/" comes out. At a root or drive root there is nothing
    // above, so the root itself is returned, and a bare name gives an empty string. Slashes and
    // backslashes stay as they were spelled.
    const std::pair<const char *, const char *> cases[] = {
        {"/home/u/Projects/Hall/show.oryn", "/home/u/Projects/"},
        {"/a/b/x.oryn", "/a/"},
        {"/a/x.oryn", "/"},
        {"/x.oryn", "/"},
        {"x.oryn", ""},
        {"", ""},
        {"C:\\Projects\\Hall\\show.oryn", "C:\\Projects\\"},
        {"C:\\a\\x.oryn", "C:\\"},
        {"C:\\x.oryn", "C:\\"},
        {"C:/a/b/x.oryn", "C:/a/"},
    };
    for (const auto &[file, folder] : cases)
        EXPECT_EQ(Get_FolderOfFile(QString::fromUtf8(file)), QString::fromUtf8(folder)) << file;
}

TEST_F(RecentMenu, KeepsTheNewestFilesFirstBehindTheMenusOwnEntries)
{
    EXPECT_EQ(Recent.NumFiles1(), 5);
    EXPECT_EQ(Recent.NumFolders(), 5);
    // Six files go into lists of five, so v1, the oldest, has to fall out of the files and the
    // folders alike.
    for (int i = 1; i <= 6; ++i)
        Open(QStringLiteral("/p/v%1/hall/f%1.oryn").arg(i));
    EXPECT_EQ(Recent.Filenames1(),
              QStringList({"/p/v6/hall/f6.oryn", "/p/v5/hall/f5.oryn", "/p/v4/hall/f4.oryn",
                           "/p/v3/hall/f3.oryn", "/p/v2/hall/f2.oryn"}));
    EXPECT_EQ(Recent.Folders(), QStringList({"/p/v6/", "/p/v5/", "/p/v4/", "/p/v3/", "/p/v2/"}));
    // A file caption shows just the last folder and the name behind "/../", while a folder is
    // shown in full. Five files, one separator and five folders make the 11 entries counted below.
    EXPECT_EQ(Entries(), QStringList({"/../hall/f6.oryn", "/../hall/f5.oryn", "/../hall/f4.oryn",
                                      "/../hall/f3.oryn", "/../hall/f2.oryn", "-", "/p/v6/",
                                      "/p/v5/", "/p/v4/", "/p/v3/", "/p/v2/"}));
    // The menu's own entries lead and are untouched.
    ASSERT_EQ(Menu->actions().size(), 2 + 11);
    EXPECT_EQ(Menu->actions().at(0)->text(), QStringLiteral("&Open..."));
    EXPECT_TRUE(Menu->actions().at(1)->isSeparator());
}

TEST_F(RecentMenu, ReopeningMovesTheEntryToTheTop)
{
    // Each file has a parent folder of its own, so the order of the folder list can be followed as
    // well as that of the files.
    Open("/p/a/x/one.oryn");
    Open("/p/b/x/two.oryn");
    Open("/p/c/x/three.oryn");
    // Spelled in another case the listed entry moves up with its own spelling.
    Open("/P/A/X/ONE.oryn");
    EXPECT_EQ(Recent.Filenames1(),
              QStringList({"/p/a/x/one.oryn", "/p/c/x/three.oryn", "/p/b/x/two.oryn"}));
    // The folder moves up together with its file and also keeps the spelling first recorded,
    // "/p/a/" and not "/P/A/".
    EXPECT_EQ(Recent.Folders(), QStringList({"/p/a/", "/p/c/", "/p/b/"}));
    EXPECT_EQ(Entries().first(), QStringLiteral("/../x/one.oryn"));
}

TEST_F(RecentMenu, FileChangedCases)
{
    // Org and New are the two arguments of the call under test; Files and Folders are the complete
    // lists expected afterwards, newest first.
    struct Case
    {
        const char *Org, *New;
        QStringList Files, Folders;
    };
    const Case cases[] = {
        // Reopened under another name: the entry moves up and is replaced.
        {"/p/b/x/two.oryn",
         "/q/r/y/moved.oryn",
         {"/q/r/y/moved.oryn", "/p/a/x/one.oryn"},
         {"/q/r/", "/p/b/", "/p/a/"}},
        // Missing: the entry goes, the folders stay.
        {"/p/b/x/two.oryn", "", {"/p/a/x/one.oryn"}, {"/p/b/", "/p/a/"}},
        {"/p/none.oryn", "", {"/p/b/x/two.oryn", "/p/a/x/one.oryn"}, {"/p/b/", "/p/a/"}},
        // No original name: nothing at all.
        {"", "/p/c/x/three.oryn", {"/p/b/x/two.oryn", "/p/a/x/one.oryn"}, {"/p/b/", "/p/a/"}},
        // A name without a folder records no folder.
        {"loose.oryn",
         "loose.oryn",
         {"loose.oryn", "/p/b/x/two.oryn", "/p/a/x/one.oryn"},
         {"/p/b/", "/p/a/"}},
        // A new name for a file not listed comes on top.
        {"/p/gone.oryn",
         "/p/c/x/three.oryn",
         {"/p/c/x/three.oryn", "/p/b/x/two.oryn", "/p/a/x/one.oryn"},
         {"/p/c/", "/p/b/", "/p/a/"}},
    };
    for (const Case &c : cases) {
        // A new object and menu for each row, so that no row inherits names from the one before.
        // The menu is declared second and is therefore destroyed first.
        TKFileRecentMenu2 recent;
        QMenu menu;
        recent.Set_FileMenu(&menu);
        recent.FileChanged1("/p/a/x/one.oryn", "/p/a/x/one.oryn");
        // Opened last, two.oryn starts on top; rows that name it test the top entry, and one.oryn
        // shows what happens to the rest.
        recent.FileChanged1("/p/b/x/two.oryn", "/p/b/x/two.oryn");
        recent.FileChanged1(QString::fromUtf8(c.Org), QString::fromUtf8(c.New));
        EXPECT_EQ(recent.Filenames1(), c.Files) << c.Org << " -> " << c.New;
        EXPECT_EQ(recent.Folders(), c.Folders) << c.Org << " -> " << c.New;
        // The menu is rebuilt once, not stacked up.
        EXPECT_EQ(Entries(menu).size(), c.Files.size() + 1 + c.Folders.size());
    }
}

TEST_F(RecentMenu, LimitsAreKeptForEveryList)
{
    // The three limits differ on purpose: with equal numbers a limit applied to the wrong list
    // would go unnoticed.
    Recent.Set_NumFiles1(2);
    Recent.Set_NumFiles2(1);
    Recent.Set_NumFolders(3);
    for (int i = 1; i <= 4; ++i) {
        Open(QStringLiteral("/p/v%1/x/f.oryn").arg(i));
        Recent.FileChanged2(QStringLiteral("/q/v%1/x/g.oryn").arg(i),
                            QStringLiteral("/q/v%1/x/g.oryn").arg(i));
    }
    // Of the four files opened in this group, the limit of 2 leaves v4 and v3, while the folder
    // limit of 3 still keeps v2 below.
    EXPECT_EQ(Recent.Filenames1(), QStringList({"/p/v4/x/f.oryn", "/p/v3/x/f.oryn"}));
    EXPECT_EQ(Recent.Filenames2(), QStringList({"/q/v4/x/g.oryn"}));
    // Group 2 records no folders.
    EXPECT_EQ(Recent.Folders(), QStringList({"/p/v4/", "/p/v3/", "/p/v2/"}));
    // Reopening the file that is already on top changes no list, so the menu checked next differs
    // only by the added "Open files..." entry.
    Recent.ShowOpenFiles();
    Open("/p/v4/x/f.oryn");
    // Four groups with a separator between them: files of group 1, files of group 2, folders,
    // "Open files...". The first two captions are equal because v4 and v3 lie above the part of
    // the path that is shown.
    EXPECT_EQ(Entries(), QStringList({"/../x/f.oryn", "/../x/f.oryn", "-", "/../x/g.oryn", "-",
                                      "/p/v4/", "/p/v3/", "/p/v2/", "-", "Open files..."}));
}

TEST_F(RecentMenu, WithoutAMenuNothingIsRecordedButReadingFills)
{
    // Neither a file menu nor a pop-up menu is attached, and in that state both FileChanged calls
    // leave the lists empty.
    TKFileRecentMenu2 recent;
    recent.FileChanged1("/p/a/x/one.oryn", "/p/a/x/one.oryn");
    recent.FileChanged2("/p/a/x/one.oryn", "/p/a/x/one.oryn");
    EXPECT_TRUE(recent.Filenames1().isEmpty());
    EXPECT_TRUE(recent.Filenames2().isEmpty());
    EXPECT_TRUE(recent.Folders().isEmpty());

    TIniFile ini(FRoot + "/recent.ini");
    // Section and key are the ones the menu itself uses for its first file, so the read below
    // finds a list of one. Reading does not depend on a menu being attached.
    ini.WriteString("Recent files1", "C0", "/p/a/x/one.oryn");
    recent.ReadFromIniFile(&ini);
    EXPECT_EQ(recent.Filenames1(), QStringList("/p/a/x/one.oryn"));
}

TEST_F(RecentMenu, AForgottenMenuAndThePopUpMenu)
{
    Open("/p/a/x/one.oryn");
    // Deleting the menu must clear the pointer held by Recent; the null check and the next Open
    // would otherwise work on a destroyed object.
    Menu.reset();
    EXPECT_EQ(Recent.FileMenu(), nullptr);
    Open("/p/b/x/two.oryn");
    // With its menu gone the object stops recording, but what it already holds stays.
    EXPECT_EQ(Recent.Filenames1(), QStringList("/p/a/x/one.oryn"));

    QMenu popup;
    // A pop-up menu alone is enough to switch recording on again. The earlier list shows up in it
    // beneath the newly opened file.
    Recent.Set_PopupMenu(&popup);
    Open("/p/b/x/two.oryn");
    EXPECT_EQ(Entries(popup),
              QStringList({"/../x/two.oryn", "/../x/one.oryn", "-", "/p/b/", "/p/a/"}));
}

TEST_F(RecentMenu, ClickingAFileLetsTheOpenerDecide)
{
    // Result and NewName are what the opener hands back, Files the list expected after the click.
    // An empty name removes the entry whatever Result says; with a name given, Result decides
    // between moving it to the top and leaving the list alone.
    struct Case
    {
        bool Result;
        const char *NewName;
        QStringList Files;
    };
    const Case cases[] = {
        // Could not be opened: the entry goes.
        {false, "", {"/p/b/x/two.oryn"}},
        {true, "", {"/p/b/x/two.oryn"}},
        // Opened under another name: that name replaces the entry, on top.
        {true, "/p/c/x/other.oryn", {"/p/c/x/other.oryn", "/p/b/x/two.oryn"}},
        // Not opened, but a name given: the list stays.
        {false, "/p/c/x/other.oryn", {"/p/b/x/two.oryn", "/p/a/x/one.oryn"}},
        // Opened as it is.
        {true, "/p/a/x/one.oryn", {"/p/a/x/one.oryn", "/p/b/x/two.oryn"}},
    };
    for (const Case &c : cases) {
        QMenu menu;
        TKFileRecentMenu2 recent;
        recent.Set_FileMenu(&menu);
        recent.FileChanged1("/p/a/x/one.oryn", "/p/a/x/one.oryn");
        recent.FileChanged1("/p/b/x/two.oryn", "/p/b/x/two.oryn");
        QStringList asked;
        // The opener receives the full stored name, not the caption, and an empty string to fill
        // in. It captures the row and the locals by reference, which holds because the click
        // happens within the same pass of the loop.
        recent.OnFileOpen1 = [&](TSender aSender, const QString &aOrg, QString &aNew) {
            EXPECT_EQ(aSender, &recent);
            EXPECT_TRUE(aNew.isEmpty());
            asked.append(aOrg);
            aNew = QString::fromUtf8(c.NewName);
            return c.Result;
        };
        // This menu has no fixed entries, so position 0 is two.oryn and position 1 the older file.
        menu.actions().at(1)->trigger(); // the older file, one.oryn
        EXPECT_EQ(asked, QStringList("/p/a/x/one.oryn"));
        EXPECT_EQ(recent.Filenames1(), c.Files) << c.Result << " " << c.NewName;
    }
}

TEST_F(RecentMenu, TheOpenQueryCanRefuse)
{
    Open("/p/a/x/one.oryn");
    int opened = 0;
    Recent.OnFileOpen1 = [&](TSender, const QString &, QString &aNew) {
        ++opened;
        aNew = QStringLiteral("/p/a/x/one.oryn");
        return true;
    };
    // Three states are needed: empty leaves Check as it was passed in, while false and true
    // overwrite it.
    std::optional<bool> answer;
    Recent.Set_OnFileOpenQuery([&](TSender, bool &Check) {
        EXPECT_FALSE(Check);
        if (answer)
            Check = *answer;
    });
    // Check arrives as false, so a query that does not answer refuses just like one that answers
    // false. The entry is looked up anew for each click, so no action pointer is kept across a
    // rebuild of the menu.
    for (const std::optional<bool> a : {std::optional<bool>(), std::optional<bool>(false)}) {
        answer = a;
        Entry("/../x/one.oryn")->trigger();
    }
    EXPECT_EQ(opened, 0);
    answer = true;
    // Only an explicit true lets the click through to the opener, and it gets there once.
    Entry("/../x/one.oryn")->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(RecentMenu, ClickingAFolderOrOpenFiles)
{
    Open("/p/a/x/one.oryn");
    Recent.ShowOpenFiles();
    Open("/p/b/x/two.oryn");
    QStringList folders, opened;
    Recent.OnFolderOpen = [&](TSender aSender, const QString &aFolder) {
        EXPECT_EQ(aSender, &Recent);
        folders.append(aFolder);
    };
    Recent.OnFileOpen1 = [&](TSender, const QString &aOrg, QString &aNew) {
        opened.append(aOrg);
        // A name is reported and the result is true, yet the lists checked at the end stay as they
        // were: the original name is empty, and such a call records nothing.
        aNew = QStringLiteral("/p/c/x/picked.oryn");
        return true;
    };
    // The handler gets the folder's whole path, and the click leaves the order alone: "/p/a/" is
    // still second at the end.
    Entry("/p/a/")->trigger();
    EXPECT_EQ(folders, QStringList("/p/a/"));
    Entry("Open files...")->trigger();
    // The opener is asked with no name and reports what it opened itself.
    EXPECT_EQ(opened, QStringList(QString()));
    EXPECT_EQ(Recent.Filenames1(), QStringList({"/p/b/x/two.oryn", "/p/a/x/one.oryn"}));
    EXPECT_EQ(Recent.Folders(), QStringList({"/p/b/", "/p/a/"}));
}

TEST_F(RecentMenu, DisablingTouchesTheFileAndFolderEntriesOnly)
{
    Recent.ShowOpenFiles();
    Open("/p/a/x/one.oryn");
    Recent.Set_Enabled(false);
    for (QAction *a : Menu->actions()) {
        // Entries fall into three kinds: the menu's own, which have no tag; the tagged separator
        // and "Open files...", which stay enabled; and tagged files and folders, which alone are
        // switched off.
        const bool ours = a->property("Tag").toInt() == cRecentMenuTag;
        const bool fileOrFolder = ours && !a->isSeparator() && a->text() != "Open files...";
        EXPECT_EQ(a->isEnabled(), !fileOrFolder) << a->text().toStdString();
    }
    Recent.Set_Enabled(true);
    EXPECT_TRUE(Entry("/../x/one.oryn")->isEnabled());
}

TEST_F(RecentMenu, NamesAreShownAsTheyAre)
{
    Open("/p/R&D/x/a&b.oryn");
    // Position 2 is the first entry behind the two fixed ones, 3 is the separator and 4 the
    // folder. Qt reads a single ampersand in an action's text as a shortcut mark, so a literal one
    // has to be doubled.
    QAction *file = Menu->actions().at(2);
    EXPECT_EQ(file->text(), QStringLiteral("/../x/a&&b.oryn"));
    EXPECT_EQ(Menu->actions().at(4)->text(), QStringLiteral("/p/R&&D/"));
    // What the menu shows drops the doubling again.
    EXPECT_EQ(file->iconText(), QStringLiteral("/../x/a&b.oryn"));
}

TEST_F(RecentMenu, RemovesFilesThatNoLongerExist)
{
    const QString kept = Make_File("kept.oryn");
    Open(kept);
    Open(FRoot + "/gone.oryn");
    Recent.FileChanged2(FRoot + "/gone2.oryn", FRoot + "/gone2.oryn");
    // Two links separate a link from its target: link.oryn points to an existing file and must
    // stay, dangling.oryn points to nothing and must go. Four files in group 1 stay below the
    // default limit of five, so no entry is lost to the limit instead.
    const QString link = FRoot + "/link.oryn";
    ASSERT_TRUE(QFile::link(kept, link));
    Open(link);
    const QString dangling = FRoot + "/dangling.oryn";
    ASSERT_TRUE(QFile::link(FRoot + "/nothing.oryn", dangling));
    Open(dangling);
    // A copy taken before the clean-up, since removing files must leave the folder list as it is.
    const QStringList folders = Recent.Folders();

    Recent.RemoveNonExistingFiles();
    EXPECT_EQ(Recent.Filenames1(), QStringList({link, kept}));
    EXPECT_TRUE(Recent.Filenames2().isEmpty());
    EXPECT_EQ(Recent.Folders(), folders);
    // Two files, one separator and the folders; the emptied second group leaves no separator of
    // its own behind.
    EXPECT_EQ(Entries().size(), 2 + 1 + folders.size());
}

TEST_F(RecentMenu, SettingsRoundTrip)
{
    Open("/p/a/x/one.oryn");
    Open("/p/b/x/two.oryn");
    Recent.FileChanged2("/q/x/y/other.oryn", "/q/x/y/other.oryn");
    const QString path = FRoot + "/round.ini";
    {
        // The inner scope ends this object's life before the file is read back as plain text.
        TIniFile ini(path);
        // Entries of an earlier, longer list do not survive a write.
        ini.WriteString("Recent files1", "C7", "/stale.oryn");
        Recent.WriteToIniFile(&ini);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The newest file is written as C0, directly below the section header. The text may have
    // either kind of line ending, and the match across whole lines also fixes the order of the
    // keys.
    EXPECT_TRUE(text.contains("[Recent files1]\nC0=/p/b/x/two.oryn\nC1=/p/a/x/one.oryn\n") ||
                text.contains("[Recent files1]\r\nC0=/p/b/x/two.oryn\r\nC1=/p/a/x/one.oryn\r\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("stale"));
    EXPECT_TRUE(text.contains("[Recent files2]"));
    EXPECT_TRUE(text.contains("C0=/q/x/y/other.oryn"));
    // The third section holds the folders; the files of the two groups have one section each.
    EXPECT_TRUE(text.contains("[Recent files3]"));

    TIniFile ini(path);
    QMenu menu;
    TKFileRecentMenu2 read;
    read.Set_FileMenu(&menu);
    // Reading twice gives each entry once.
    read.ReadFromIniFile(&ini);
    read.ReadFromIniFile(&ini);
    EXPECT_EQ(read.Filenames1(), Recent.Filenames1());
    EXPECT_EQ(read.Filenames2(), Recent.Filenames2());
    EXPECT_EQ(read.Folders(), Recent.Folders());
    // Comparable although only the fixture's menu has fixed entries, because untagged actions are
    // left out on both sides.
    EXPECT_EQ(Entries(menu), Entries());
}

TEST_F(RecentMenu, ReadsHandEditedSectionsInFileOrder)
{
    const QString path = FRoot + "/edited.ini";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Keys are out of order and one is not of the C-number form, so only the position in the file
    // can decide. "last" and C0 fill the limit of 2, the empty value between C0 and C9 is skipped,
    // and C9 comes too late.
    file.write("[Recent files1]\nlast=/p/z/x/z.oryn\nC0=/p/a/x/a.oryn\nempty=\n"
               "C9=/p/b/x/b.oryn\n[Recent files3]\nC0=/p/z/\nC1=\n");
    // Closing writes out what QFile still buffers; the ini object below has to find the complete
    // text.
    file.close();
    Recent.Set_NumFiles1(2);
    TIniFile ini(path);
    Recent.ReadFromIniFile(&ini);
    // Empty values name nothing and are left out; the limit holds.
    EXPECT_EQ(Recent.Filenames1(), QStringList({"/p/z/x/z.oryn", "/p/a/x/a.oryn"}));
    // Folders come from their own section and are not worked out from the files read: a.oryn would
    // otherwise add "/p/a/".
    EXPECT_EQ(Recent.Folders(), QStringList("/p/z/"));
    EXPECT_EQ(Entries(), QStringList({"/../x/z.oryn", "/../x/a.oryn", "-", "/p/z/"}));
}

TEST_F(RecentMenu, TheProgramsSettingsFileServesWhenNoneIsGiven)
{
    Mount_As("/nowhere", "nfs");
    Open("/p/a/x/one.oryn");
    Recent.WriteToIniFile(nullptr);
    // The default is an empty string, so a missing key fails the comparison instead of passing
    // unnoticed.
    EXPECT_EQ(Get_ProgramIniFile()->ReadString("Recent files1", "C0", ""),
              QStringLiteral("/p/a/x/one.oryn"));

    TKFileRecentMenu2 read;
    // A null ini file selects the program's own for reading as it did for writing, so a second
    // object finds what the first one stored.
    read.ReadFromIniFile(nullptr);
    EXPECT_EQ(read.Filenames1(), QStringList("/p/a/x/one.oryn"));
    EXPECT_EQ(read.Folders(), QStringList("/p/a/"));
}

} // namespace
