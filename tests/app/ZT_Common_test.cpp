/*
 * Checks unit selection, length conversion and text formatting, and how installer defaults files
 * choose the unit. The unit tests set the global CurrentUnitType directly and then call the
 * helpers that depend on it, with the fixture restoring it afterwards. The defaults tests write
 * small ini files to a temporary folder and pass in a local unit variable, so they can see both
 * the returned flag and whether the variable was touched. A derived fixture points XDG_CONFIG_DIRS
 * at two of those folders to check search order.
 */
#include "app/ZT_Common.h"

#include "MVLib/K_Files.h"
#include "support/EnvironmentScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The display unit is process-wide; every test leaves it as it found it.
class UnitSystem : public testing::Test
{
protected:
    void SetUp() override { saved = CurrentUnitType; }
    // GoogleTest also runs TearDown after a failed assertion in the test body, so a failing test
    // does not leak its unit into the next one.
    void TearDown() override { CurrentUnitType = saved; }

    TZTUnitTypes saved = ztu_Meter;
};

TEST_F(UnitSystem, StartsInMetresWithMetreDefault)
{
    // SetUp has already copied the global into saved, so this sees the unit in force before the
    // test body ran.
    EXPECT_EQ(saved, ztu_Meter);
    EXPECT_EQ(DefaultUnitType, ztu_Meter);
    EXPECT_FALSE(IsImperial());
    // Pins the numeric values and the 4-byte width, so reordering the enumerators or changing the
    // underlying type fails here.
    EXPECT_EQ(static_cast<int32_t>(ztu_Meter), 0);
    EXPECT_EQ(static_cast<int32_t>(ztu_Feet), 1);
    EXPECT_EQ(sizeof(TZTUnitTypes), 4u);
}

TEST_F(UnitSystem, NamesFollowTheCurrentUnit)
{
    struct Case
    {
        TZTUnitTypes unit;
        bool imperial;
        const char *name, *smallName, *shortName, *smallShort;
    };
    const Case cases[] = {
        {ztu_Meter, false, "Meter", "Centimeter", "m", "cm"},
        {ztu_Feet, true, "Feet", "Inch", "ft", "in"},
    };
    for (const Case &c : cases) {
        CurrentUnitType = c.unit;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsImperial(), c.imperial);
        EXPECT_EQ(Get_UnitName(false), QString::fromLatin1(c.name));
        EXPECT_EQ(Get_UnitName(true), QString::fromLatin1(c.smallName));
        EXPECT_EQ(Get_UnitShort(false), QString::fromLatin1(c.shortName));
        EXPECT_EQ(Get_UnitShort(true), QString::fromLatin1(c.smallShort));
    }
}

TEST_F(UnitSystem, UnknownOrdinalReadsAsMetres)
{
    // 7 matches neither enumerator. The fallback must hold in the names, the short names and the
    // conversion alike, so 2.5 comes back unscaled.
    CurrentUnitType = static_cast<TZTUnitTypes>(7);
    EXPECT_FALSE(IsImperial());
    EXPECT_EQ(Get_UnitName(false), QStringLiteral("Meter"));
    EXPECT_EQ(Get_UnitShort(true), QStringLiteral("cm"));
    EXPECT_EQ(Metres_ToDisplay(2.5), 2.5);
}

TEST_F(UnitSystem, MetresToDisplay)
{
    CurrentUnitType = ztu_Meter;
    EXPECT_EQ(Metres_ToDisplay(3.0), 3.0);
    CurrentUnitType = ztu_Feet;
    EXPECT_DOUBLE_EQ(Metres_ToDisplay(3.0), 9.842519685039370);
    // One foot is exactly 0.3048 m, so the comparison is exact; a rounded factor such as 3.28084
    // would miss 1.0.
    EXPECT_EQ(Metres_ToDisplay(0.3048), 1.0);
}

TEST_F(UnitSystem, ConvertLength)
{
    double x = 20;
    // The target unit comes first and the source second: 20 m becomes 20 / 0.3048 = 65.6168 ft,
    // written back into x.
    EXPECT_TRUE(ConvertLength(ztu_Feet, ztu_Meter, x));
    EXPECT_DOUBLE_EQ(x, 65.61679790026247);
    EXPECT_TRUE(ConvertLength(ztu_Meter, ztu_Feet, x));
    EXPECT_DOUBLE_EQ(x, 20.0);

    x = 1.5;
    // Equal units return false, meaning nothing was converted, and x must keep its exact value.
    EXPECT_FALSE(ConvertLength(ztu_Meter, ztu_Meter, x));
    EXPECT_EQ(x, 1.5);
    EXPECT_FALSE(ConvertLength(ztu_Feet, ztu_Feet, x));
    EXPECT_EQ(x, 1.5);

    x = 10;
    EXPECT_TRUE(ConvertLength(ztu_Meter, ztu_Feet, x));
    EXPECT_EQ(x, 3.048);
}

TEST_F(UnitSystem, ConversionIgnoresTheDisplayUnit)
{
    // Feet is set as the display unit to show that only the two unit arguments decide the result.
    CurrentUnitType = ztu_Feet;
    double x = 1;
    EXPECT_TRUE(ConvertLength(ztu_Feet, ztu_Meter, x));
    EXPECT_DOUBLE_EQ(x, 1 / 0.3048);
}

TEST_F(UnitSystem, LengthsAndAnglesAsText)
{
    CurrentUnitType = ztu_Meter;
    EXPECT_EQ(Format_LengthFromMetres(true, 3.0), QStringLiteral("3 m"));
    EXPECT_EQ(Format_LengthFromMetres(false, 3.0), QStringLiteral("3"));
    EXPECT_EQ(Format_Length(true, 12.5), QStringLiteral("12.5 m"));
    // -0.125 is exact in binary and so a true tie at two decimals; the expected text rounds it
    // away from zero, where half-to-even would give -0.12.
    EXPECT_EQ(Format_Length(true, -0.125), QStringLiteral("-0.13 m"));
    // 7.999 rounds to 8.00 and the trailing zeros are dropped along with the point.
    EXPECT_EQ(Format_Length(false, 7.999), QStringLiteral("8"));
    CurrentUnitType = ztu_Feet;
    EXPECT_EQ(Format_LengthFromMetres(true, 3.0), QStringLiteral("9.84 ft"));
    // Format_Length takes a number already in the display unit, so 3 stays 3, while
    // Format_LengthFromMetres above turned 3 m into 9.84 ft.
    EXPECT_EQ(Format_Length(true, 3.0), QStringLiteral("3 ft"));
    // Angles carry no display unit.
    EXPECT_EQ(Format_Degrees(90), QStringLiteral("90 deg"));
    EXPECT_EQ(Format_Degrees(22.456), QStringLiteral("22.46 deg"));
    EXPECT_EQ(Format_Degrees(0), QStringLiteral("0 deg"));
}

// Installer defaults files written into a temporary folder.
class InstallerDefaults : public testing::Test
{
protected:
    QString Write_Defaults(const QByteArray &aContent)
    {
        const QString path = Folder.filePath(QStringLiteral("InstallerDefaults.ini"));
        QFile file(path);
        // Truncation lets the table test reuse one path without remains of a longer earlier row.
        // The local QFile closes on return, so the content is flushed before the caller reads it.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(aContent);
        return path;
    }
    QTemporaryDir Folder;
};

TEST_F(InstallerDefaults, UnitsValueChoosesTheUnit)
{
    struct Case
    {
        const char *content;
        TZTUnitTypes before;
        bool result;
        TZTUnitTypes after;
    };
    // Section, key and value match in any case, and CRLF line ends are accepted. The result tells
    // whether a non-empty Units value was found, not whether it was understood: Yards returns true
    // yet leaves the unit alone. Rows that should change the unit start from the opposite one, so
    // the change shows.
    const Case cases[] = {
        {"[DEFAULTS]\nUnits=Imperial\n", ztu_Meter, true, ztu_Feet},
        {"[DEFAULTS]\nUnits=imperial\n", ztu_Meter, true, ztu_Feet},
        {"[DEFAULTS]\nUnits=Metric\n", ztu_Feet, true, ztu_Meter},
        {"[defaults]\r\nunits=METRIC\r\n", ztu_Feet, true, ztu_Meter},
        {"[DEFAULTS]\nUnits=Yards\n", ztu_Feet, true, ztu_Feet},
        {"[DEFAULTS]\nUnits=\n", ztu_Feet, false, ztu_Feet},
        {"[DEFAULTS]\nLanguage=English\n", ztu_Feet, false, ztu_Feet},
        {"[OTHER]\nUnits=Imperial\n", ztu_Meter, false, ztu_Meter},
        {"", ztu_Meter, false, ztu_Meter},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        TZTUnitTypes unit = c.before;
        EXPECT_EQ(Read_InstallerDefaultsFile(Write_Defaults(c.content), unit), c.result);
        EXPECT_EQ(unit, c.after);
    }
}

TEST_F(InstallerDefaults, MissingFileIsNoChoice)
{
    TZTUnitTypes unit = ztu_Feet;
    EXPECT_FALSE(
        Read_InstallerDefaultsFile(Folder.filePath(QStringLiteral("InstallerDefaults.ini")), unit));
    // A folder's path must fail like a missing file, and neither call may alter the unit.
    EXPECT_FALSE(Read_InstallerDefaultsFile(Folder.path(), unit));
    EXPECT_EQ(unit, ztu_Feet);
}

// The administrator's folders of $XDG_CONFIG_DIRS, set for one test.
class AdministratorDefaults : public InstallerDefaults
{
protected:
    void SetUp() override
    {
        // The relative entry in the middle is there to be skipped: the expected search list holds
        // only the absolute folders a and b.
        qputenv("XDG_CONFIG_DIRS", (Dir("a") + ":relative:" + Dir("b")).toUtf8());
    }
    QString Dir(const QString &aName) const { return Folder.filePath(aName); }
    QString Defaults_In(const QString &aName) const
    {
        return Dir(aName) + u'/' + Prg_CompanyFolder + QStringLiteral("/InstallerDefaults.ini");
    }
    QString Write_DefaultsIn(const QString &aName, const QByteArray &aContent)
    {
        const QString path = Defaults_In(aName);
        // Creates the missing parent folders first, since opening a QFile for writing does not
        // create them.
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
        return path;
    }

private:
    // As a member it is constructed before SetUp changes the variable and destroyed after the test
    // has finished.
    TEnvironmentScope FScope{"XDG_CONFIG_DIRS"};
};

TEST_F(AdministratorDefaults, ConfigFoldersComeBeforeTheDataFolder)
{
    const QString dataFolderFile = Get_ProgramDataDir() + QStringLiteral("/InstallerDefaults.ini");
    EXPECT_EQ(Get_InstallerDefaultsFiles(),
              QStringList({Defaults_In("a"), Defaults_In("b"), dataFolderFile}));
    QString filename;
    // The data folder lies outside the temporary folder, so a machine may really have a file
    // there; the not-found case is checked only when it has none. Even then filename receives the
    // last candidate.
    if (!QFileInfo(dataFolderFile).exists()) {
        EXPECT_FALSE(Get_InstallerDefaultsFile(filename));
        EXPECT_EQ(filename, dataFolderFile);
    }
    // The second folder's file is found, and read, before the data folder's.
    Write_DefaultsIn("b", "[DEFAULTS]\nUnits=Imperial\n");
    EXPECT_TRUE(Get_InstallerDefaultsFile(filename));
    EXPECT_EQ(filename, Defaults_In("b"));
    TZTUnitTypes unit = ztu_Meter;
    EXPECT_TRUE(Read_InstallerDefaults(unit));
    EXPECT_EQ(unit, ztu_Feet);
    // The first folder wins over the second.
    Write_DefaultsIn("a", "[DEFAULTS]\nUnits=Metric\n");
    EXPECT_TRUE(Get_InstallerDefaultsFile(filename));
    EXPECT_EQ(filename, Defaults_In("a"));
    // unit still holds feet from the previous read, so ending in metres shows that the file in
    // folder a was applied.
    EXPECT_TRUE(Read_InstallerDefaults(unit));
    EXPECT_EQ(unit, ztu_Meter);
}

TEST_F(AdministratorDefaults, AFolderInTheWayIsNoDefaultsFile)
{
    // Creates a directory named InstallerDefaults.ini. This is an ASSERT because without the
    // obstacle, finding the file in b would prove nothing.
    ASSERT_TRUE(QDir().mkpath(Defaults_In("a")));
    const QString path = Write_DefaultsIn("b", "[DEFAULTS]\nUnits=Imperial\n");
    QString filename;
    EXPECT_TRUE(Get_InstallerDefaultsFile(filename));
    EXPECT_EQ(filename, path);
}

TEST_F(InstallerDefaults, FileLiesBesideTheProgram)
{
    QString filename;
    const bool exists = Get_InstallerDefaultsFile(filename);
    // The name is appended without a slash, so the program folder must end with its separator. The
    // path is filled in whether or not the file exists.
    EXPECT_EQ(filename, Get_ProgramFolder() + QStringLiteral("InstallerDefaults.ini"));
    EXPECT_EQ(exists, QFileInfo(filename).isFile());
    // Only absence has a predictable outcome here; the content of an existing file is not under
    // the test's control.
    if (!exists) {
        TZTUnitTypes unit = ztu_Feet;
        EXPECT_FALSE(Read_InstallerDefaults(unit));
        EXPECT_EQ(unit, ztu_Feet);
    }
}

} // namespace
