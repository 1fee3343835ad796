#pragma once
// Numbers as the user sees them: a Double with decimals and a physical unit,
// written with engineering prefix letters ("12.346 kHz"), in e-notation
// ("1.5e3") or in a distance sub-unit ("333.33 mm"); beside it the unit labels,
// quantity names, enumeration names, complex and range texts and the duration
// text. Every text uses "." as decimal separator, whatever the locale.
//
// Fixed-point digits are generated from the Double's exact binary value: at most
// 15 significant digits and the given decimals, the last digit rounded with
// halves away from zero (0.125 with 2 decimals is "0.13", while 1.005 with 2 is
// "1", because the nearest Double to 1.005 lies below it). NaN, infinities and
// magnitudes above 1e15 are written "xxx".

#include "MVLib/K_Utils.h"

#include <QString>

// Unit types that may carry an engineering prefix letter.
bool UnitType_HasPrefixes(TUnitTypes aUnit);
// ut_Eng for the prefix units, ut_SCI for the others: pass it as unit to get a
// number without unit text but in the same notation.
TUnitTypes UnitType_Notation(TUnitTypes aUnit);

// The central formatter. Deci is taken as its absolute value (at most 18).
// Compact is the form of numeric edit fields: no unit text and no blank; the
// value parser reads every compact text back.
QString Zahl_ToUnitStr(double x, int32_t aDeci, TUnitTypes aUnit, bool aSpace = false,
                       bool aKeepZeros = false, bool aCompact = false);
QString Zahl_ToDeciUnitsStr(const TDeciUnitsRec &aDeciUnits, bool aSpace, bool aKeepZeros,
                            double x);
// Fixed-point text of x with Deci decimals and the unit text behind it; zeros are
// stripped only when Deci > 1, so that "500.0 mm" keeps its one decimal.
QString Zahl_ToUnitFixedStr(double x, int32_t aDeci, bool aSpace, bool aKeepZeros,
                            const QString &aUnitText);
// Fixed-point text with at most Deci decimals: trailing zeros and a bare "." go.
QString Zahl_ToFixedStr(int32_t aDeci, double x);
QString Zahl_ToFixedStrEx(int32_t aDeci, bool aKeepZeros, double x);
// "12.500" gives "12.5", "12.000" gives "12", "100" stays; an empty text is "0".
QString Str_StripZeros(const QString &aText, bool aKeepZeros);

QString Complex_ToUnitStr(const Complex &z, int32_t aDeci, TUnitTypes aUnit, bool aSpace = false);
QString MinMax_ToUnitStr(const TMinMaxRec &aRange, int32_t aDeci, TUnitTypes aUnit, bool aValidate,
                         bool aSpaced);

// Labels and names
QString Get_UnitLabel(TUnitTypes aUnit, bool aIsDate, TUnitBracketTypes aBracket,
                      bool aShowNotation);
QString Get_NotationWord(TUnitTypes aUnit);
QString Get_UnitTypeName(TUnitTypes aUnit);
QString UnitTypeToName(TUnitTypes aUnit);
QString Get_BodeTypeName(TBodeTypes aType);
QString Get_AxisTypeName(TAxisTypes aType);
QString Get_LevelTypeText(TdBLevelTypes aType, const QString &aMiddle);
QString Get_LevelTypeRefText(TdBLevelTypes aType, const QString &aMiddle);
QString Get_CoordSystemName(TCoordSystemTypes aType);
QString Get_DomainName(TDomainTypes aType);
QString Get_MarginUnitName(TMarginUnitTypes aType);
QString Bool_ToStr(bool b, bool aAsWords);

// The span between two date-times, field by field ("1y, 2h"); empty for
// date-times outside the calendar.
QString Get_TimeSpanStr(TDateTime t1, TDateTime t2);
