/*
 * Tests the settings file object, the helpers around it and the choice of the file a program uses.
 * The object tests write through one TIniFile and check the result through Read_All or a second
 * object, so that nothing kept in memory can hide a wrong file. The later tests pretend with
 * Mount_As that the program lies on a certain kind of drive and check which path
 * Get_ProgramIniFile picks. Failure has two faces throughout: a read falls back to the caller's
 * default, while a write to a named file raises EIniFileException and leaves what is on the disk
 * alone.
 */
#include "MVLib/K_IniFile.h"
#include "platform/P_FileSystem.h"

#include "SettingsSandbox.h"
#include "support/OtherUser.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <limits>

namespace {

// A file that cannot be opened gives "<missing>", so a comparison with "" also proves that the
// file exists.
QByteArray Read_All(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly empties an existing file first. The ASSERT leaves only this helper, not
// the test that called it.
void Write_All(const QString &aPath, const QByteArray &aData)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aData);
}

// A locale with a decimal comma for C and for Qt, as a Qt program on a German
// desktop has; put back afterwards.
class CommaLocale
{
public:
    // setlocale with a null pointer only asks. Its answer lies in storage that the next call may
    // overwrite, so it is copied into a string before the locale changes.
    CommaLocale() : FOldC(std::setlocale(LC_ALL, nullptr))
    {
        // The first name the system knows wins. If it knows none of them, the C locale stays as it
        // was and only Qt gets the decimal comma.
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
            if (std::setlocale(LC_ALL, name))
                break;
        }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale()
    {
        std::setlocale(LC_ALL, FOldC.c_str());
        QLocale::setDefault(QLocale::c());
    }

private:
    std::string FOldC;
};

// A file as the reader meets it: it tells the largest request it was asked to
// fill, and grows by GrowBy when it is first read, as a file that another
// program writes to meanwhile. Unbuffered, so that every request reaches it.
class TWatchedFile : public QBuffer
{
public:
    // The content is set before the file is opened, because QBuffer ignores setData while it is
    // open.
    explicit TWatchedFile(const QByteArray &aContent) { setData(aContent); }
    qint64 LargestRequest = 0;
    QByteArray GrowBy;

protected:
    qint64 readData(char *aData, qint64 aMaxLen) override
    {
        // The request is noted as it came in, before QBuffer cuts it down to the bytes that are
        // there. GrowBy is emptied after its first use, so the file grows once and not with every
        // read.
        LargestRequest = std::max(LargestRequest, aMaxLen);
        buffer().append(GrowBy);
        GrowBy.clear();
        return QBuffer::readData(aData, aMaxLen);
    }
};

} // namespace

// The limit itself is still allowed, and it applies to the bytes really read, not to the size at
// the start: 10 bytes growing by 90 make 100 and pass, growing by 91 they make 101 and are
// refused. After a refusal the caller's bytes must be as they were.
TEST(IniFileRead, AFileIsReadInOneRequestOfItsOwnSize)
{
    struct TCase
    {
        const char *name;
        int32_t size, limit, growBy;
        bool read;
    };
    const TCase cases[] = {
        {"settings", 24, 1 << 20, 0, true},
        {"empty", 0, 1 << 20, 0, true},
        {"at the limit", 100, 100, 0, true},
        {"beyond the limit", 101, 100, 0, false},
        {"grows within the limit", 10, 100, 90, true},
        {"grows beyond the limit", 10, 100, 91, false},
    };
    for (const TCase &c : cases) {
        QByteArray content(c.size, ';');
        // The text put in front is 8 bytes long and replaces 8 fillers, so the size stays as
        // given; the empty file has no room for it.
        if (c.size >= 8)
            content.replace(0, 8, "[S]\nK=1\n");
        TWatchedFile file(content);
        file.GrowBy = QByteArray(c.growBy, '#');
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray bytes = "untouched";
        EXPECT_EQ(Read_WholeFile(file, c.limit, bytes), c.read) << c.name;
        EXPECT_EQ(bytes, c.read ? content + QByteArray(c.growBy, '#') : QByteArray("untouched"))
            << c.name;
        // One byte above the size is allowed, with which a reader can notice that the file has
        // grown. For the 24 bytes of "settings" that is 25, where a buffer of the size of the
        // limit would ask for 1048576. A file that grows may need more.
        if (c.growBy == 0) {
            EXPECT_LE(file.LargestRequest, c.size + 1) << c.name;
        }
    }
}

using IniFileTest = SettingsSandbox;

// The comma locale is in force for writing and for reading. A conversion that followed it would
// write 2.5 as 2,5, which ReadFloat refuses. The first object is gone before the file is checked,
// and the values are read by a new one.
TEST_F(IniFileTest, ValuesReadBackThroughANewObjectWhateverTheLocale)
{
    const CommaLocale comma;
    const QString path = FRoot + "/Oryx.ini";
    {
        TIniFile ini(path);
        ini.WriteString("Program", "InitialDir", "/home/alice/Venues ");
        ini.WriteInteger("Program", "UnitType", -12);
        ini.WriteBool("Program", "ChildsMaximized", true);
        ini.WriteFloat("Graphs", "BallonMergeAngle", 2.5);
        ini.WriteFloat("Graphs", "Tiny", 1e-300);
        ini.WriteFloat("Graphs", "Third", 1.0 / 3);
    }
    // The blank at the end of InitialDir forces quotes, as it would be stripped on reading.
    // Numbers get just enough digits to come back as the same double, which the exact comparisons
    // below rely on.
    EXPECT_EQ(Read_All(path), "[Program]\nInitialDir=\"/home/alice/Venues \"\nUnitType=-12\n"
                              "ChildsMaximized=1\n[Graphs]\nBallonMergeAngle=2.5\n"
                              "Tiny=1e-300\nThird=0.3333333333333333\n");
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("PROGRAM", "initialdir", ""), "/home/alice/Venues ");
    EXPECT_EQ(ini.ReadInteger("Program", "UnitType", 0), -12);
    EXPECT_TRUE(ini.ReadBool("Program", "ChildsMaximized", false));
    EXPECT_EQ(ini.ReadFloat("Graphs", "BallonMergeAngle", 0), 2.5);
    EXPECT_EQ(ini.ReadFloat("Graphs", "Tiny", 0), 1e-300);
    EXPECT_EQ(ini.ReadFloat("Graphs", "Third", 0), 1.0 / 3);
    EXPECT_EQ(ini.ReadString("Program", "Missing", "dflt"), "dflt");
}

// A number counts only if the whole text is one, so 12abc gives the default and not 12.
// Hexadecimal values may fill all 32 bits, which makes $FFFFFFFF a -1, whereas the decimal
// 2147483648 is one too large and gives the default. For floats, a decimal comma, inf, nan, an
// overflow such as 1e999 and the hexadecimal form are refused.
TEST_F(IniFileTest, UnreadableNumbersGiveTheirDefaults)
{
    const QString path = FRoot + "/Oryx.ini";
    Write_All(path, "[I]\na=42\nb= -7 \nc=$FF\nd=0x10\ne=$FFFFFFFF\nf=2147483648\n"
                    "g=-2147483648\nh=12abc\ni=\nj=1.5\nk=$\nl=--1\nm=1e3\n"
                    "[F]\na=1.5\nb=-2e3\nc=+.5\nd=1,5\ne=inf\nf=nan\ng=1e999\nh=0x1p3\n"
                    "i=abc\nj=7\nk=1.5.2\nl=\n"
                    "[B]\na=0\nb=1\nc=-3\nd=true\ne=yes\n");
    TIniFile ini(path);
    const struct
    {
        const char *Key;
        int32_t Expected;
    } integers[] = {{"a", 42},
                    {"b", -7},
                    {"c", 255},
                    {"d", 16},
                    {"e", -1},
                    {"f", 99},
                    {"g", std::numeric_limits<int32_t>::min()},
                    {"h", 99},
                    {"i", 99},
                    {"j", 99},
                    {"k", 99},
                    {"l", 99},
                    {"m", 99},
                    {"zz", 99}};
    for (const auto &c : integers)
        EXPECT_EQ(ini.ReadInteger("I", c.Key, 99), c.Expected) << c.Key;
    const struct
    {
        const char *Key;
        double Expected;
    } floats[] = {{"a", 1.5}, {"b", -2000}, {"c", 0.5}, {"d", 9}, {"e", 9}, {"f", 9},
                  {"g", 9},   {"h", 9},     {"i", 9},   {"j", 7}, {"k", 9}, {"l", 9}};
    for (const auto &c : floats)
        EXPECT_EQ(ini.ReadFloat("F", c.Key, 9), c.Expected) << c.Key;
    // In the first three the default is the opposite of the expected result, so the answer must
    // come from the file; any number but 0 is true. The last two are words and not numbers, and
    // there the default comes back.
    EXPECT_FALSE(ini.ReadBool("B", "a", true));
    EXPECT_TRUE(ini.ReadBool("B", "b", false));
    EXPECT_TRUE(ini.ReadBool("B", "c", false));
    EXPECT_FALSE(ini.ReadBool("B", "d", false));
    EXPECT_TRUE(ini.ReadBool("B", "e", true));
}

// Neither reads nor writes may rely on what the object saw earlier. Writing L must take in the
// file as edited by hand; starting from an older copy, it would bring back "from other" and lose
// the edit.
TEST_F(IniFileTest, EveryWriteReachesTheDiskAndEveryReadSeesIt)
{
    const QString path = FRoot + "/Oryx.ini";
    TIniFile longLived(path);
    EXPECT_EQ(longLived.ReadString("S", "K", "none"), "none");
    TIniFile other(path);
    other.WriteString("S", "K", "from other");
    EXPECT_EQ(Read_All(path), "[S]\nK=from other\n");
    EXPECT_EQ(longLived.ReadString("S", "K", "none"), "from other");
    Write_All(path, "[S]\nK=by hand\n");
    EXPECT_EQ(longLived.ReadString("S", "K", "none"), "by hand");
    longLived.WriteString("S", "L", "2");
    EXPECT_EQ(Read_All(path), "[S]\nK=by hand\nL=2\n");
    // Hidden files are listed too, so a temporary file left behind by a write would show.
    EXPECT_EQ(QDir(FRoot).entryList(QDir::Files | QDir::Hidden), QStringList{"Oryx.ini"});
}

TEST_F(IniFileTest, AWriteThatChangesNothingStillDatesTheFile)
{
    const QString path = FRoot + "/Oryx.ini";
    Write_All(path, "[Program]\nUnitType=1\n");
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addDays(-30);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    // The value is the one already there, so the bytes stay equal and only the date can tell that
    // a write took place.
    TIniFile ini(path);
    ini.WriteInteger("Program", "UnitType", 1);
    EXPECT_EQ(Read_All(path), "[Program]\nUnitType=1\n");
    // This is one day before now, far from the old date of 30 days ago and wide enough for coarse
    // file times.
    EXPECT_GT(QFileInfo(path).lastModified(), longAgo.addDays(29));
}

// 251 letters and ".ini" make 255, the longest name common Linux file systems take. A helper file
// named after this one with anything added could not be created. The second write matters, since
// only then is there an old file to replace.
TEST_F(IniFileTest, ASettingsFileWithTheLongestNameIsWrittenAgain)
{
    const QString path = FRoot + u'/' + QString(251, u's') + ".ini";
    TIniFile ini(path);
    ini.WriteInteger("Program", "UnitType", 0);
    EXPECT_NO_THROW(ini.WriteInteger("Program", "UnitType", 1));
    EXPECT_EQ(Read_All(path), "[Program]\nUnitType=1\n");
}

// Reading a file that is not there gives the default and leaves the disk as it is; only the write
// creates the folders, both levels at once.
TEST_F(IniFileTest, FirstWriteMakesTheFolder)
{
    const QString path = FRoot + "/new/VELMAR/Oryx.ini";
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("S", "K", 5), 5);
    EXPECT_FALSE(QFileInfo::exists(FRoot + "/new"));
    ini.WriteInteger("S", "K", 6);
    EXPECT_EQ(Read_All(path), "[S]\nK=6\n");
}

// The content is 8 bytes over the limit. K=1 stands at its very start, yet the default comes back:
// a file is taken as a whole or not at all. The write has to fail too, because a document made
// from an unread file would be empty and would replace everything in it.
TEST_F(IniFileTest, AFileItCannotReadIsNeverOverwritten)
{
    const QString huge = FRoot + "/huge.ini";
    QByteArray content = "[S]\nK=1\n";
    content.append(QByteArray(TIniFile::MaxFileSize, ';'));
    Write_All(huge, content);
    TIniFile ini(huge);
    EXPECT_EQ(ini.ReadString("S", "K", "dflt"), "dflt");
    EXPECT_THROW(ini.WriteString("S", "K", "2"), EIniFileException);
    EXPECT_EQ(QFileInfo(huge).size(), content.size());

    ASSERT_TRUE(QDir(FRoot).mkdir("folder.ini"));
    TIniFile folder(FRoot + "/folder.ini");
    EXPECT_EQ(folder.ReadInteger("S", "K", 3), 3);
    EXPECT_THROW(folder.WriteInteger("S", "K", 4), EIniFileException);
    EXPECT_TRUE(QFileInfo(FRoot + "/folder.ini").isDir());
}

TEST_F(IniFileTest, AFileAtTheSizeLimitIsRead)
{
    const QString path = FRoot + "/full.ini";
    QByteArray content = "[S]\nK=1\n";
    // The 8 bytes of the header and key are taken off the filler, so the file has exactly
    // MaxFileSize bytes, the last size that is read.
    content.append(QByteArray(TIniFile::MaxFileSize - content.size(), ';'));
    Write_All(path, content);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", "dflt"), "1");
}

// The blocker is a plain file, so no settings file can lie below it, and it must still be there
// and empty afterwards. In the second part the key name is refused before anything reaches the
// disk, so no file appears.
TEST_F(IniFileTest, FailedWriteRaisesAndKeepsTheOldFile)
{
    Block_ConfigHome();
    TIniFile ini(FRoot + "/blocker/Oryx.ini");
    EXPECT_THROW(ini.WriteString("S", "K", "v"), EIniFileException);
    EXPECT_EQ(Read_All(FRoot + "/blocker"), "");
    TIniFile names(FRoot + "/names.ini");
    EXPECT_THROW(names.WriteString("S", "a=b", "v"), EIniFileException);
    EXPECT_FALSE(QFileInfo::exists(FRoot + "/names.ini"));
}

TEST_F(IniFileTest, ObjectWithoutFileKeepsItsValuesToItself)
{
    // The braces matter: with round ones this line would declare a function taking a function, not
    // an object.
    TIniFile ini{QString()};
    EXPECT_EQ(ini.ReadInteger("S", "K", 1), 1);
    ini.WriteInteger("S", "K", 2);
    EXPECT_EQ(ini.ReadInteger("S", "K", 1), 2);
    EXPECT_TRUE(QDir(FRoot).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The three Read calls replace what is in the list, so "stale" and the result of the call before
// are gone. ReadSectionValues gives whole entries with name and value.
TEST_F(IniFileTest, SectionsKeysAndErasing)
{
    const QString path = FRoot + "/Oryx.ini";
    Write_All(path, "[Recent files1]\nC0=/a.oryn\nC1=/b.oryn\n[Hint Forms]\nX=1\n[Program]\nY=2\n");
    TIniFile ini(path);
    QStringList list = {"stale"};
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({"Recent files1", "Hint Forms", "Program"}));
    ini.ReadSection("recent FILES1", list);
    EXPECT_EQ(list, QStringList({"C0", "C1"}));
    ini.ReadSectionValues("Recent files1", list);
    EXPECT_EQ(list, QStringList({"C0=/a.oryn", "C1=/b.oryn"}));
    EXPECT_TRUE(ini.SectionExists("hint forms"));
    EXPECT_TRUE(ini.ValueExists("Program", "y"));
    EXPECT_FALSE(ini.ValueExists("Program", "Z"));
    ini.EraseSection("Hint Forms");
    ini.DeleteKey("Recent files1", "C0");
    EXPECT_EQ(Read_All(path), "[Recent files1]\nC1=/b.oryn\n[Program]\nY=2\n");
}

// Unlike ReadSectionValues of the object, this function adds to the list and gives the values
// without their names. C1 was written first and so comes first; nothing is sorted.
TEST_F(IniFileTest, SectionValuesAreAppendedInFileOrder)
{
    TIniFile ini(FRoot + "/Oryx.ini");
    ini.WriteString("Recent files1", "C1", "/b.oryn");
    ini.WriteString("Recent files1", "C0", "/a.oryn");
    QStringList list = {"kept"};
    Ini_ReadSectionValues(ini, "Recent files1", list);
    EXPECT_EQ(list, QStringList({"kept", "/b.oryn", "/a.oryn"}));
}

// A set is stored as the positions of its styles: bold 0, italic 1, underline 2, strikeout 3.
// Reading looks at four items at most, so in "1,1,1,1,2" the 2 is never reached, and passes over
// items that are no such position. An empty or missing value leaves the caller's set alone, while
// "x" or "-1,9" empties it.
TEST_F(IniFileTest, FontStyleSetsAsIndexLists)
{
    TIniFile ini(FRoot + "/Oryx.ini");
    IniWriteFontStyleSet(ini, "Editor Styles", "FontStyles", {gfsBold, gfsStrikeOut});
    EXPECT_EQ(ini.ReadString("Editor Styles", "FontStyles", ""), "0,3");
    IniWriteFontStyleSet(ini, "Editor Styles", "None", {});
    EXPECT_EQ(ini.ReadString("Editor Styles", "None", "x"), "");

    const struct
    {
        const char *Value;
        TFontStyleSet Expected;
    } cases[] = {
        {"3,7,1", {gfsStrikeOut, gfsItalic}},
        {" 2 , 0 ", {gfsBold, gfsUnderline}},
        {"0,1,2,3", {gfsBold, gfsItalic, gfsUnderline, gfsStrikeOut}},
        {"-1,9", {}},
        {"1,1,1,1,2", {gfsItalic}}, // four values at most
        {"", {gfsUnderline}},       // unchanged
        {"0,x", {gfsBold}},         // a word is passed over like any other value
        {"0,,1", {gfsBold, gfsItalic}},
        {"x", {}},
    };
    for (const auto &c : cases) {
        ini.WriteString("Editor Styles", "FontStyles", c.Value);
        // Starts with a style, so that a set left alone can be told from one that was emptied.
        TFontStyleSet styles = {gfsUnderline};
        IniReadFontStyleSet(ini, "Editor Styles", "FontStyles", styles);
        EXPECT_EQ(styles.mask(), c.Expected.mask()) << c.Value;
    }
    TFontStyleSet styles = {gfsItalic};
    IniReadFontStyleSet(ini, "Editor Styles", "Missing", styles);
    EXPECT_EQ(styles, TFontStyleSet({gfsItalic}));
}

TEST_F(IniFileTest, FileNameComesFromTheProgramWhenNotSet)
{
    EXPECT_EQ(Get_IniFileName(), "Oryx.ini");
    Prg_IniFileName.clear();
    // completeBaseName cuts off only the last suffix, so a program named a.b.c would get a.b.ini.
    EXPECT_EQ(Get_IniFileName(), QFileInfo(Get_ProgramFile()).completeBaseName() + ".ini");
}

// The mount lies away from the program, which therefore counts as being on the fixed drive. The
// folder has to exist as soon as the file is asked for, before anything is written.
TEST_F(IniFileTest, ProgramOnAFixedDriveKeepsItsSettingsPerUser)
{
    Mount_As("/nowhere", "nfs");
    EXPECT_EQ(Get_ProgramIniFile()->FileName(), FRoot + "/config/VELMAR/Oryx.ini");
    EXPECT_TRUE(QFileInfo(FRoot + "/config/VELMAR").isDir());
}

// Dotfiles kept elsewhere: the settings home is a link, and the settings file
// a link counted from where that link leads, not from the name as spelled.
TEST_F(IniFileTest, SettingsReachedThroughLinksAreWrittenWhereTheyAreRead)
{
    Mount_As("/nowhere", "nfs");
    ASSERT_TRUE(QDir().mkpath(FRoot + "/dots/config/VELMAR"));
    ASSERT_TRUE(QDir().mkpath(FRoot + "/dots/oryx"));
    ASSERT_TRUE(QDir().mkpath(FRoot + "/oryx"));
    Write_All(FRoot + "/dots/oryx/Oryx.ini", "[Program]\nUnitType=1\n");
    Write_All(FRoot + "/oryx/Oryx.ini", "[Unrelated]\n");
    ASSERT_TRUE(QFile::link("dots/config", FRoot + "/config"));
    // The target counts from the real folder dots/config/VELMAR: two levels up is dots, which
    // leads to dots/oryx/Oryx.ini. Counted from the spelled path config/VELMAR, two levels up
    // would be the root of the sandbox and lead to oryx/Oryx.ini, the unrelated file that must
    // stay unchanged.
    ASSERT_TRUE(QFile::link("../../oryx/Oryx.ini", FRoot + "/dots/config/VELMAR/Oryx.ini"));

    ASSERT_EQ(Get_ProgramIniFile()->ReadInteger("Program", "UnitType", 0), 1);
    Get_ProgramIniFile()->WriteInteger("Program", "UnitType", 2);
    EXPECT_EQ(Get_ProgramIniFile()->ReadInteger("Program", "UnitType", 0), 2);
    EXPECT_EQ(Read_All(FRoot + "/dots/oryx/Oryx.ini"), "[Program]\nUnitType=2\n");
    EXPECT_EQ(Read_All(FRoot + "/oryx/Oryx.ini"), "[Unrelated]\n");
    // The link has to survive the write. Renaming a new file onto its name would leave a plain
    // file here and cut off the real one.
    EXPECT_TRUE(QFileInfo(FRoot + "/dots/config/VELMAR/Oryx.ini").isSymLink());
}

// An administrator made the settings folder and gave the user the file in it.
TEST_F(IniFileTest, TheUsersFileInAnAdministratorsFolderIsWritten)
{
    if (!Other_UsersAvailable())
        GTEST_SKIP() << "owners can only be given as root, to ids the system maps";
    Mount_As("/nowhere", "nfs");
    const QString folder = FRoot + "/config/VELMAR";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The other user has to pass through this folder to get to the settings at all.
    ASSERT_EQ(::chmod(QFile::encodeName(FRoot).constData(), 0755), 0);
    Write_All(folder + "/Oryx.ini", "[Program]\nUnitType=1\n");
    ASSERT_TRUE(Set_Owner(folder + "/Oryx.ini", cOtherUid, cOtherUid, 0644));

    // The function hands back the text of the exception, or an empty string if the write went
    // through, so a failure shows its reason in the comparison below.
    const std::string said = Run_As({}, [] {
        try {
            Get_ProgramIniFile()->WriteInteger("Program", "UnitType", 2);
        } catch (const std::exception &E) {
            return std::string(E.what());
        }
        return std::string();
    });
    EXPECT_EQ(said, "");
    EXPECT_EQ(Read_All(folder + "/Oryx.ini"), "[Program]\nUnitType=2\n");
    EXPECT_EQ(Kept_Of(folder + "/Oryx.ini").Uid, cOtherUid);
    // The old contents waited in the user's cache, below the company folder,
    // until the new ones were on the disk.
    const QString cache = Get_CacheHome() + "/VELMAR";
    EXPECT_EQ(Get_KeptContentsFolder(), cache);
    EXPECT_TRUE(QFileInfo(cache).isDir());
    EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{});
}

// The network share counts by its file system type, the stick as a vfat mount marked removable. In
// both cases the folder for settings per user must not even be created.
TEST_F(IniFileTest, ProgramOnAShareOrStickKeepsItsSettingsBesideIt)
{
    const QString programFolder = QFileInfo(Get_ProgramFile()).absolutePath();
    Mount_As(programFolder, "cifs");
    EXPECT_EQ(Get_ProgramIniFile()->FileName(), programFolder + "/Oryx.ini");
    Mount_As(programFolder, "vfat", true);
    EXPECT_EQ(Get_ProgramIniFile()->FileName(), programFolder + "/Oryx.ini");
    EXPECT_FALSE(QFileInfo::exists(FRoot + "/config"));
}

// A program on a share or a stick that this user may not write to: beside it
// the settings would be lost at every close.
TEST_F(IniFileTest, ProgramInAFolderThisUserCannotWriteKeepsItsSettingsPerUser)
{
    if (!Other_UsersAvailable())
        GTEST_SKIP() << "owners can only be given as root, to ids the system maps";
    const QString programFolder = QFileInfo(Get_ProgramFile()).absolutePath();
    // If everyone may write beside the program, the other user could too, and the case under test
    // would not arise.
    if (QFileInfo(programFolder).permissions() & QFile::WriteOther)
        GTEST_SKIP() << "the program's folder is writable by everyone";
    ASSERT_EQ(::chmod(QFile::encodeName(FRoot).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(FRoot + "/config"));
    // The settings home belongs to the other user, who must be able to create the company folder
    // in it. The name is asked for twice per medium, as that user and as the test's own, and the
    // two answers must differ.
    ASSERT_TRUE(Set_Owner(FRoot + "/config", cOtherUid, cOtherUid, 0700));
    const struct
    {
        const char *FsType;
        bool Removable;
    } media[] = {{"cifs", false}, {"vfat", true}};
    for (const auto &medium : media) {
        SCOPED_TRACE(medium.FsType);
        Mount_As(programFolder, medium.FsType, medium.Removable);
        const std::string file =
            Run_As({}, [] { return Get_ProgramIniFile()->FileName().toStdString(); });
        EXPECT_EQ(file, (FRoot + "/config/VELMAR/Oryx.ini").toStdString());
        // Whoever may write there keeps them beside the program.
        EXPECT_EQ(Get_ProgramIniFile()->FileName(), programFolder + "/Oryx.ini");
    }
}

// Without a settings folder the object has no file name and keeps its values to itself. Each run
// gets a new object, so the 2 written in the first run is gone in the second and the default 1
// comes back. The warning must appear once over both runs, not once per object.
TEST_F(IniFileTest, MissingSettingsFolderTellsOnceAndKeepsDefaults)
{
    Block_ConfigHome();
    Prg_AutoUpdating = true;
    for (int run = 0; run < 2; ++run) {
        std::unique_ptr<TIniFile> ini = Get_ProgramIniFile();
        EXPECT_TRUE(ini->FileName().isEmpty());
        EXPECT_EQ(ini->ReadInteger("Program", "UnitType", 1), 1);
        EXPECT_NO_THROW(ini->WriteInteger("Program", "UnitType", 2));
        Read_AutoUpdatingSetting(nullptr);
        EXPECT_TRUE(Prg_AutoUpdating);
    }
    EXPECT_EQ(FWarnings.size(), 1);
}

// A given file is used as it is; with a null pointer the flag comes from the program's own file. A
// value that is no number keeps the flag as it stands, so it is set to true before "yes please" is
// read, having been false since the step before.
TEST_F(IniFileTest, AutoUpdatingFlagFromTheGivenOrTheProgramFile)
{
    TIniFile given(FRoot + "/given.ini");
    given.WriteBool("Desktop", "AutoUpdating", true);
    Read_AutoUpdatingSetting(&given);
    EXPECT_TRUE(Prg_AutoUpdating);

    Mount_As("/nowhere", "nfs"); // the program lies on the fixed root
    ASSERT_TRUE(QDir().mkpath(FRoot + "/config/VELMAR"));
    Write_All(FRoot + "/config/VELMAR/Oryx.ini", "[desktop]\nautoupdating=0\n");
    Read_AutoUpdatingSetting(nullptr);
    EXPECT_FALSE(Prg_AutoUpdating);
    Write_All(FRoot + "/config/VELMAR/Oryx.ini", "[Desktop]\nAutoUpdating=yes please\n");
    Prg_AutoUpdating = true;
    Read_AutoUpdatingSetting(nullptr);
    EXPECT_TRUE(Prg_AutoUpdating);
}
