#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Display unit of lengths. Values are held in metres everywhere; only input
// fields, stored venue values and result texts use the display unit.
enum TZTUnitTypes : int32_t
{
    ztu_Meter = 0,
    ztu_Feet = 1
};

// Display unit of the open project.
extern TZTUnitTypes CurrentUnitType;
// Unit every new project starts with (settings file or installer defaults).
extern TZTUnitTypes DefaultUnitType;

bool IsImperial();

// "Meter"/"Feet", or with aSmall the small unit "Centimeter"/"Inch".
QString Get_UnitName(bool aSmall);
// "m"/"ft", or with aSmall "cm"/"in".
QString Get_UnitShort(bool aSmall);

// A length in metres expressed in the current display unit.
double Metres_ToDisplay(double x);

// Converts x from FromUnit to ToUnit in place; returns whether the units differ.
bool ConvertLength(TZTUnitTypes ToUnit, TZTUnitTypes FromUnit, double &x);

// x with at most 2 decimals, then " deg": "90 deg", "22.5 deg".
QString Format_Degrees(double x);
// x with at most 2 decimals; aWithUnit adds a blank and "m" or "ft".
QString Format_Length(bool aWithUnit, double x);
// A length in metres written in the current display unit.
QString Format_LengthFromMetres(bool aWithUnit, double x);

// Where the installer's defaults file "InstallerDefaults.ini" is looked for,
// in this order: the administrator's configuration folders under the company
// folder, then the program's data folder.
QStringList Get_InstallerDefaultsFiles();
// The first of those that exists, and true; else the data folder's, and false.
bool Get_InstallerDefaultsFile(QString &aFilename);
// The unit the installer chose: "DEFAULTS"/"Units" is "Metric" or "Imperial"
// (ASCII case ignored); other values leave aUnitType. True when the file holds
// a value, false without a file or without a value.
bool Read_InstallerDefaults(TZTUnitTypes &aUnitType);
// The same from a given defaults file.
bool Read_InstallerDefaultsFile(const QString &aFilename, TZTUnitTypes &aUnitType);
