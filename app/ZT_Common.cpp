/*
 * Keeps the display unit in two globals and turns lengths in metres into text or numbers in that
 * unit. The name, format and display functions read CurrentUnitType at each call, so a change of
 * it shows in the next text without any refresh here. ConvertLength instead works from the units
 * it is given. The rest reads a start unit from an ini file and hands it to the caller without
 * touching either global.
 */
#include "app/ZT_Common.h"

#include "MVLib/K_Files.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/K_Strings.h"
#include "MVLib/K_Utils.h"

#include <QFileInfo>

TZTUnitTypes CurrentUnitType = ztu_Meter;
TZTUnitTypes DefaultUnitType = ztu_Meter;

bool IsImperial()
{
    return CurrentUnitType == ztu_Feet;
}

// Any value other than feet (e.g. an unknown ordinal) reads as metres, so
// the tables are never indexed out of range.
QString Get_UnitName(bool aSmall)
{
    if (IsImperial())
        return aSmall ? QStringLiteral("Inch") : QStringLiteral("Feet");
    return aSmall ? QStringLiteral("Centimeter") : QStringLiteral("Meter");
}

QString Get_UnitShort(bool aSmall)
{
    if (IsImperial())
        return aSmall ? QStringLiteral("in") : QStringLiteral("ft");
    return aSmall ? QStringLiteral("cm") : QStringLiteral("m");
}

double Metres_ToDisplay(double x)
{
    return IsImperial() ? x / cFoot : x;
}

bool ConvertLength(TZTUnitTypes ToUnit, TZTUnitTypes FromUnit, double &x)
{
    // Equal units must leave here: the else branch below takes each target other than metres as
    // feet and would divide a length that is already in feet.
    if (ToUnit == FromUnit)
        return false;
    if (ToUnit == ztu_Meter)
        x = x * cFoot;
    else
        x = x / cFoot;
    return true;
}

QString Format_Degrees(double x)
{
    return Zahl_ToFixedStr(2, x) + QStringLiteral(" deg");
}

// Expects x in the display unit already: only the unit's name is added, nothing is converted.
QString Format_Length(bool aWithUnit, double x)
{
    const QString text = Zahl_ToFixedStr(2, x);
    return aWithUnit ? text + u' ' + Get_UnitShort(false) : text;
}

QString Format_LengthFromMetres(bool aWithUnit, double x)
{
    return Format_Length(aWithUnit, Metres_ToDisplay(x));
}

QStringList Get_InstallerDefaultsFiles()
{
    const QString name = QStringLiteral("InstallerDefaults.ini");
    QStringList files;
    for (const QString &dir : Get_ConfigDirs())
        files.append(dir + u'/' + Prg_CompanyFolder + u'/' + name);
    files.append(Get_ProgramDataDir() + u'/' + name);
    return files;
}

bool Get_InstallerDefaultsFile(QString &aFilename)
{
    const QStringList files = Get_InstallerDefaultsFiles();
    for (const QString &file : files) {
        if (QFileInfo(file).isFile()) {
            aFilename = file;
            return true;
        }
    }
    // The data folder's path is appended unconditionally, so the list has a last entry even
    // without configuration folders.
    aFilename = files.back();
    return false;
}

bool Read_InstallerDefaults(TZTUnitTypes &aUnitType)
{
    QString filename;
    if (!Get_InstallerDefaultsFile(filename))
        return false;
    return Read_InstallerDefaultsFile(filename, aUnitType);
}

// The caller sets aUnitType beforehand, since a missing file, an empty value or an unknown word
// leaves it as it was.
bool Read_InstallerDefaultsFile(const QString &aFilename, TZTUnitTypes &aUnitType)
{
    if (!QFileInfo(aFilename).isFile())
        return false;
    TIniFile ini(aFilename);
    const QString units = ini.ReadString(QStringLiteral("DEFAULTS"), QStringLiteral("Units"), {});
    if (Str_SameText(units, QStringLiteral("Metric")))
        aUnitType = ztu_Meter;
    else if (Str_SameText(units, QStringLiteral("Imperial")))
        aUnitType = ztu_Feet;
    return Str_NotEmpty(units);
}
