#include "app/ZT_Common.h"

#include "MVLib/K_Utils.h"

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
    if (ToUnit == FromUnit)
        return false;
    if (ToUnit == ztu_Meter)
        x = x * cFoot;
    else
        x = x / cFoot;
    return true;
}
