#pragma once
// The value parser: what a user typed into a numeric field becomes a value in
// the base unit of the field's unit type, with a verdict. It reads engineering
// prefix letters ("1.5k"), the unit suffixes of the field's quantity ("60cm",
// "2 kHz", "6in"), e-notation and a decimal comma, and reads back every compact
// text of Zahl_ToUnitStr. Beside it stand the number-syntax helpers and the
// readers of number lists.
//
// A number is: optional sign, digits with an optional "." and digits (at least
// one digit in all), optional "e" or "E" with optional sign and digits. Nothing
// depends on the locale; "inf", "nan" and hexadecimal floats are not numbers.

#include "MVLib/K_Utils.h"

#include <QString>

// The conversion error of malformed number text, raised by the list readers.
class EConvertError : public EMVException
{
public:
    explicit EConvertError(const QString &message);
};

// if_Value (aValue set), if_Blank (nothing but blanks; aValue unchanged) or
// if_Err (aValue unchanged). Never raises; limits are the caller's business.
TInputFieldTypes Str_ToValue(const QString &aText, TUnitTypes aUnit, double &aValue);

// Factor of a unit suffix to the base unit of aUnit; 0 when not accepted.
double Get_UnitFactor(const QString &aSuffix, TUnitTypes aUnit);
// (10^(3i-12))^n for prefix letter i of "pnum kMGT" followed by aUnit (the blank
// meaning aUnit alone), 0.1^n for "d" + aUnit, 0.01^n for "c" + aUnit, else 0.
double Get_PrefixFactor(const QString &aSuffix, const QString &aUnit, int32_t aPower);

// aText without the characters of aChars (an empty aChars means tab and blank).
QString Str_RemoveChars(const QString &aText, const QString &aChars = QString());
// Whether the character at the 1-based index belongs to a number.
bool IsNumberCharAt(int32_t aIndex, const QString &aText, bool aAllowComma);
// Splits off the last number: "Curve 12" gives "Curve " and 12. Without a
// readable number aBefore is the trimmed text and the result False.
bool Split_LastNumber(const QString &aText, QString &aBefore, double &aValue);
bool Split_LastInteger(const QString &aText, QString &aBefore, int32_t &aValue);

// A number with "." as decimal separator; surrounding blanks are allowed.
// Raises EConvertError for anything else, and for a magnitude beyond the Double.
double Str_ToZahlDot(const QString &aText);
// Reads at most aCount numbers separated by aSep into aValues from index 0
// (growing it when it is shorter); pieces are trimmed of blanks and control
// characters. An empty piece between separators raises EConvertError.
void Str_ToZahlList(const QString &aText, int32_t aCount, TZahlVector &aValues,
                    const QString &aSep);
// Up to three numbers; the missing ones are 0.
void Str_ToTriZahl(const QString &aText, const QString &aSep, TTriZahl &aValues);
// As Str_ToZahlList for decimal integers; returns how many were read.
int32_t Str_ToIntList(const QString &aText, int32_t aCount, TIntegerVector &aValues,
                      const QString &aSep);
