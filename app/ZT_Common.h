#pragma once

#include <QString>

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
