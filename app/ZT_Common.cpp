#include "app/ZT_Common.h"

namespace {

// Metres per foot. Feet and metres are the only units, so this is the
// one conversion factor of the display unit.
constexpr double MetresPerFoot = 0.3048;

} // namespace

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
    return IsImperial() ? x / MetresPerFoot : x;
}

bool ConvertLength(TZTUnitTypes ToUnit, TZTUnitTypes FromUnit, double &x)
{
    if (ToUnit == FromUnit)
        return false;
    if (ToUnit == ztu_Meter)
        x = x * MetresPerFoot;
    else
        x = x / MetresPerFoot;
    return true;
}
