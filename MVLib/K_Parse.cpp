/*
 * Reads numbers, unit suffixes and separated lists out of text. For a value with a unit,
 * Str_ToValue drops blanks, Scan_Number measures the number at the start, Find_Factor turns the
 * rest into a factor, and Number_Value joins the power of ten to the digits before converting.
 * Plain numbers go through Read_Dot and Read_Int, which want the whole text to be a number.
 * Inside, failure travels as an empty optional; the public functions turn it into an error code,
 * false, 0 or an EConvertError. The tables are constants, so wrong entries written with P already
 * fail at compile time.
 */
#include "MVLib/K_Parse.h"

#include "MVLib/K_Strings.h"

#include <QVarLengthArray>

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

EConvertError::EConvertError(const QString &message) : EMVException(message) {}

namespace {

// ---------------------------------------------------------------------------
// Number syntax on Latin-1 text

bool IsDigit(char c)
{
    // Latin-1 characters above 0x7F, which are negative where char is signed, fail this comparison
    // as well, so any byte may be passed.
    return c >= '0' && c <= '9';
}

// The longest number at the start of a text: where its digits are, and its
// explicit exponent.
struct TNumberScan
{
    size_t Length = 0; // 0: no number
    // Index just behind the optional sign; the sign itself lives in Negative.
    size_t DigitsBegin = 0;
    // Index one behind the last digit or point, before any "e".
    size_t MantissaEnd = 0;
    bool Negative = false;
    bool HasExponent = false;
    int64_t Exponent = 0; // clamped far beyond any Double
};

// Accumulation stops once the exponent has reached this bound, so it stays below 10^9 and neither
// the int64_t nor the later sum with a unit's power can overflow. Further digits are still
// consumed.
constexpr int64_t cExponentClamp = 100000000;

// Takes the longest number that starts the text and leaves the rest to the caller. "-3e2V" gives
// Negative, DigitsBegin 1, MantissaEnd 2, Exponent 2 and Length 4, so "V" remains as the suffix.
TNumberScan Scan_Number(const char *s, size_t n)
{
    TNumberScan scan;
    size_t i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        scan.Negative = s[i] == '-';
        ++i;
    }
    scan.DigitsBegin = i;
    size_t digits = 0;
    while (i < n && IsDigit(s[i]))
        ++i, ++digits;
    // A digit on either side of the point is enough: "5." and ".5" are numbers, "." alone is not.
    if (i < n && s[i] == '.') {
        size_t j = i + 1;
        while (j < n && IsDigit(s[j]))
            ++j, ++digits;
        if (digits > 0)
            i = j;
    }
    if (digits == 0)
        return TNumberScan();
    scan.MantissaEnd = i;
    // The "e" belongs to the number only when a digit follows it, after an optional sign.
    // Otherwise i stays in front of it: "5e" has Length 1 and "e" is left over as a suffix.
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        bool negative = false;
        if (j < n && (s[j] == '+' || s[j] == '-'))
            negative = s[j++] == '-';
        if (j < n && IsDigit(s[j])) {
            int64_t e = 0;
            for (; j < n && IsDigit(s[j]); ++j)
                if (e < cExponentClamp)
                    e = e * 10 + (s[j] - '0');
            scan.HasExponent = true;
            scan.Exponent = negative ? -e : e;
            i = j;
        }
    }
    scan.Length = i;
    return scan;
}

// Decimal exponent of the leading digit of the mantissa s (digits and "."),
// before its explicit exponent; nullopt when all digits are zero.
std::optional<int64_t> LeadingDigitOrder(std::string_view s)
{
    // Without a point the number ends where the point would be. "123.4" has its point at 3 and its
    // first nonzero digit at 0, giving 2; "0.005" has them at 1 and 4, giving -3.
    const size_t point = std::min(s.find('.'), s.size());
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] >= '1' && s[i] <= '9')
            return i < point ? int64_t(point - i) - 1 : int64_t(point) - int64_t(i);
    return std::nullopt;
}

// The value of a scanned number times 10^aShift, correctly rounded once; nullopt
// on overflow. Underflow gives zero.
std::optional<double> Number_Value(const char *s, const TNumberScan &scan, int32_t aShift)
{
    // The sign is left out because std::from_chars refuses a leading "+"; it is applied again at
    // the very end.
    const std::string_view mantissa(s + scan.DigitsBegin, scan.MantissaEnd - scan.DigitsBegin);
    // Adding the unit's power here instead of multiplying afterwards avoids a second rounding:
    // "12.5mm" is converted as "12.5e-3".
    const int64_t exponent = scan.Exponent + aShift;
    QVarLengthArray<char, 96> text;
    text.append(mantissa.data(), qsizetype(mantissa.size()));
    if (exponent != 0) {
        char e[24];
        e[0] = 'e';
        const auto r = std::to_chars(e + 1, e + sizeof e, exponent);
        text.append(e, r.ptr - e);
    }
    double v = 0;
    const auto r =
        std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    // std::from_chars reports overflow and underflow with the same code and leaves v unchanged, so
    // the size of the number has to tell them apart. "0.001e400" has order -3 + 400 = 397 and is
    // an overflow; "1e-400" has order -400 and becomes zero.
    if (r.ec == std::errc::result_out_of_range) {
        const std::optional<int64_t> order = LeadingDigitOrder(mantissa);
        if (order && *order + exponent > 0)
            return std::nullopt;
        v = 0;
    } else if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return std::nullopt; // cannot happen after the scan
    }
    // Catches "-0" as well as a negative number that underflowed, such as "-1e-400".
    if (v == 0)
        return 0.0; // no negative zero
    return scan.Negative ? -v : v;
}

// Latin-1 copy of a text; nullopt when a character lies beyond Latin-1 (no
// number or unit contains one).
using TLatinBuf = QVarLengthArray<char, 96>;

// Appends to aBuf, so callers hand in an empty one. On false the buffer holds just the characters
// before the offending one and must not be used.
bool To_Latin1(QStringView aText, TLatinBuf &aBuf)
{
    aBuf.reserve(aText.size());
    for (QChar c : aText) {
        if (c.unicode() > 0xFF)
            return false;
        aBuf.append(char(c.unicode()));
    }
    return true;
}

// Strips control characters as well as spaces, everything up to code 32. The result is a view into
// the caller's text and lives no longer than that text.
QStringView TrimBlanks(QStringView s)
{
    qsizetype first = 0, last = s.size();
    while (first < last && s[first].unicode() <= 32)
        ++first;
    while (last > first && s[last - 1].unicode() <= 32)
        --last;
    return s.mid(first, last - first);
}

// Strips the space character alone: a tab at either end stays and makes Read_Dot and Read_Int
// refuse the text. The result is a view, as with TrimBlanks.
QStringView TrimSpaces(QStringView s)
{
    qsizetype first = 0, last = s.size();
    while (first < last && s[first] == QLatin1Char(' '))
        ++first;
    while (last > first && s[last - 1] == QLatin1Char(' '))
        --last;
    return s.mid(first, last - first);
}

// A whole text as a number with "." as decimal separator.
std::optional<double> Read_Dot(QStringView aText)
{
    TLatinBuf buf;
    if (!To_Latin1(TrimSpaces(aText), buf))
        return std::nullopt;
    // The scan has to reach the end of the text, so "5mm" and "1.2.3" are refused here rather than
    // read in part.
    const TNumberScan scan = Scan_Number(buf.data(), size_t(buf.size()));
    if (scan.Length == 0 || scan.Length != size_t(buf.size()))
        return std::nullopt;
    return Number_Value(buf.data(), scan, 0);
}

// The message quotes the text as it was passed in, before trimming.
double Read_DotOrRaise(QStringView aText)
{
    if (const std::optional<double> v = Read_Dot(aText))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(aText));
}

// A whole text as a decimal Integer with optional sign.
std::optional<int32_t> Read_Int(QStringView aText)
{
    const QStringView s = TrimSpaces(aText);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    // Empty text and a lone sign both end up here.
    if (i == s.size())
        return std::nullopt;
    int64_t n = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigitChar(s[i]))
            return std::nullopt;
        n = n * 10 + (s[i].unicode() - '0');
        // One more than INT32_MAX is let through because "-2147483648" is valid; the test after
        // the loop refuses the same digits without a minus. Leaving inside the loop also keeps n
        // from overflowing on long digit strings.
        if (n > int64_t(INT32_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        n = -n;
    if (n > INT32_MAX)
        return std::nullopt;
    return int32_t(n);
}

int32_t Read_IntOrRaise(QStringView aText)
{
    if (const std::optional<int32_t> v = Read_Int(aText))
        return *v;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(aText));
}

// ---------------------------------------------------------------------------
// Unit suffixes

// A factor to the base unit as Mult·10^Pow10, so that the power of ten folds
// into the number's exponent and the value is rounded only once.
struct TFactor
{
    // Kept as an exponent, to be handed to Number_Value as aShift.
    int32_t Pow10 = 0;
    double Mult = 1;
};

// Text is compared byte for byte, so case matters: "mW" and "MW" are different suffixes.
struct TSuffixRec
{
    std::string_view Text;
    TFactor Factor;
};

// The position gives the power of ten, 3 * i - 12: "p" at 0 is -12, "m" at 3 is -3, the blank at 4
// is 0 and "T" at 8 is 12. Reordering the letters would change every prefix factor.
constexpr std::string_view cPrefixLetters = "pnum kMGT";

// "d" and "c" are handled apart because their powers, -1 and -2, do not fit the steps of three.
constexpr int32_t PrefixPow10(std::string_view aPrefix)
{
    if (aPrefix.empty())
        return 0;
    if (aPrefix == "d")
        return -1;
    if (aPrefix == "c")
        return -2;
    const size_t i = cPrefixLetters.find(aPrefix[0]);
    if (aPrefix.size() != 1 || i == std::string_view::npos || i == size_t(EngPrefixNone))
        throw "not a prefix"; // stops compilation of a wrong table entry
    return int32_t(3 * i) - 12;
}

// A suffix with an explicit factor.
constexpr TSuffixRec F(std::string_view aText, int32_t aPow10 = 0, double aMult = 1)
{
    // For units whose factor does not follow from a prefix, or that have a single spelling.
    return {aText, {aPow10, aMult}};
}

// A prefixed unit: the prefix factor raised to the unit's power.
constexpr TSuffixRec P(std::string_view aText, std::string_view aBase, int32_t aPower = 1)
{
    if (!aText.ends_with(aBase))
        throw "suffix does not end with its base unit";
    // What stands before the base unit is the prefix. "km2" with base "m2" and power 2 leaves "k",
    // so 3 * 2 = 6 and the factor is 10^6.
    return {aText, {PrefixPow10(aText.substr(0, aText.size() - aBase.size())) * aPower, 1}};
}

// Accepted suffixes per unit type. Besides the listed ones: "Liter" for volumes,
// "pc" for percent, "°" for degrees, "°C" and "DegC" for temperatures, "m/s/N"
// for mechanical conductance, "VA" for VA power, and both spellings of specific
// compliance and resistance.
constexpr TSuffixRec cDistance[] = {P("m", "m"),       P("km", "m"),     P("dm", "m"), P("cm", "m"),
                                    P("mm", "m"),      P("um", "m"),     P("nm", "m"), P("pm", "m"),
                                    F("in", 0, cInch), F("ft", 0, cFoot)};
// Inch and foot units are whole numbers times a power of ten, so that Mult is exact: a square inch
// is 64516 * 10^-8 = 0.00064516 m2.
constexpr TSuffixRec cArea[] = {P("m2", "m2", 2),     P("km2", "m2", 2), P("dm2", "m2", 2),
                                P("cm2", "m2", 2),    P("mm2", "m2", 2), P("um2", "m2", 2),
                                P("nm2", "m2", 2),    P("pm2", "m2", 2), F("in2", -8, 64516),
                                F("ft2", -8, 9290304)};
// Prefixes are cubed, so "dm3" gets -1 * 3 = -3, the same factor as "L".
constexpr TSuffixRec cVolume[] = {P("m3", "m3", 3),        P("dm3", "m3", 3),
                                  P("cm3", "m3", 3),       P("mm3", "m3", 3),
                                  P("um3", "m3", 3),       P("nm3", "m3", 3),
                                  P("pm3", "m3", 3),       F("L", -3),
                                  F("in3", -12, 16387064), F("ft3", -12, 28316846592.0),
                                  F("Liter", -3)};
constexpr TSuffixRec cTime[] = {P("s", "s"), P("ms", "s"), P("us", "s"), P("ns", "s"),
                                P("ps", "s")};
constexpr TSuffixRec cFrequency[] = {P("Hz", "Hz"),  P("kHz", "Hz"), P("MHz", "Hz"),
                                     P("GHz", "Hz"), P("mHz", "Hz"), P("THz", "Hz")};
constexpr TSuffixRec cForce[] = {P("N", "N"),  P("kN", "N"), P("mN", "N"), P("uN", "N"),
                                 P("MN", "N"), P("GN", "N"), P("nN", "N"), P("pN", "N")};
constexpr TSuffixRec cPressure[] = {P("Pa", "Pa"),  P("kPa", "Pa"), P("mPa", "Pa"),
                                    P("uPa", "Pa"), P("GPa", "Pa"), P("TPa", "Pa"),
                                    P("MPa", "Pa"), P("nPa", "Pa"), P("pPa", "Pa")};
constexpr TSuffixRec cPower[] = {P("W", "W"),  P("kW", "W"), P("mW", "W"), P("uW", "W"),
                                 P("MW", "W"), P("nW", "W"), P("pW", "W")};
constexpr TSuffixRec cVoltage[] = {P("V", "V"),  P("mV", "V"), P("uV", "V"), P("nV", "V"),
                                   P("pV", "V"), P("kV", "V"), P("MV", "V")};
constexpr TSuffixRec cCurrent[] = {P("A", "A"),  P("mA", "A"), P("uA", "A"),
                                   P("nA", "A"), P("pA", "A"), P("kA", "A")};
constexpr TSuffixRec cLevel[] = {P("dB", "dB"), P("mdB", "dB"), P("ndB", "dB"), P("pdB", "dB"),
                                 P("kdB", "dB")};
constexpr TSuffixRec cResistance[] = {P("ohm", "ohm"),  P("kohm", "ohm"), P("Mohm", "ohm"),
                                      P("mohm", "ohm"), P("Gohm", "ohm"), P("uohm", "ohm"),
                                      P("Tohm", "ohm"), P("nohm", "ohm"), P("pohm", "ohm")};
constexpr TSuffixRec cConductance[] = {P("S", "S"),  P("kS", "S"), P("mS", "S"),
                                       P("MS", "S"), P("GS", "S"), P("TS", "S"),
                                       P("uS", "S"), P("nS", "S"), P("pS", "S")};
constexpr TSuffixRec cCapacitance[] = {P("uF", "F"), P("nF", "F"), P("pF", "F"),
                                       P("mF", "F"), P("F", "F"),  P("kF", "F")};
constexpr TSuffixRec cInductance[] = {P("mH", "H"), P("uH", "H"), P("nH", "H"),
                                      P("pH", "H"), P("H", "H"),  P("kH", "H")};
// The base unit is the kilogram, which already carries a prefix, so the powers are written out
// relative to it: "g" is -3 and "mg" is -6.
constexpr TSuffixRec cMechMass[] = {F("kg"),      F("g", -3),   F("mg", -6), F("ug", -9),
                                    F("ng", -12), F("pg", -15), F("t", 3)};
constexpr TSuffixRec cPercent[] = {F("%"), F("pc")};
// 0xB0 is the degree sign in Latin-1, the encoding of the buffers these suffixes are compared
// with; a UTF-8 literal would be two bytes and never match.
constexpr TSuffixRec cDegree[] = {F("deg"), F("\xB0")};
constexpr TSuffixRec cVelocity[] = {F("m/s")};
constexpr TSuffixRec cAcceleration[] = {F("m/s2")};
// The prefix scales the numerator, hence power 1: "mm/N" minus "m/N" leaves "m", which is -3.
constexpr TSuffixRec cMechCompliance[] = {P("m/N", "m/N"), P("mm/N", "m/N"), P("um/N", "m/N")};
constexpr TSuffixRec cMechResistance[] = {F("Ns/m"), F("mks")};
constexpr TSuffixRec cAcouMass[] = {F("kg/m4")};
constexpr TSuffixRec cAcouCompliance[] = {F("m5/N"), F("m3/Pa")};
constexpr TSuffixRec cAcouResistance[] = {F("Ns/m5"), F("Pas/m3")};
constexpr TSuffixRec cPiezoFactor[] = {F("N/V")};
constexpr TSuffixRec cForceFactor[] = {F("N/A"), F("Tm")};
constexpr TSuffixRec cMassDensity[] = {F("kg/m3"), F("g/m3", -3)};
constexpr TSuffixRec cViscosity[] = {F("m2/s")};
constexpr TSuffixRec cMach[] = {F("mach")};
constexpr TSuffixRec cVolVelocity[] = {F("m3/s")};
constexpr TSuffixRec cVAPower[] = {F("W"), F("VA")};
constexpr TSuffixRec cIntensity[] = {F("W/m2")};
constexpr TSuffixRec cEDensity[] = {F("J/m3")};
constexpr TSuffixRec cBendingRigidity[] = {F("Nm")};
constexpr TSuffixRec cMassAreaDensity[] = {F("kg/m2"), F("g/m2", -3), F("gsm", -3)};
// The literal with the degree sign is split because a hex escape takes in all hex digits that
// follow, and "C" is one.
constexpr TSuffixRec cTemperature[] = {F("C"),
                                       F("\xB0"
                                         "C"),
                                       F("DegC")};
constexpr TSuffixRec cMechStiffness[] = {F("N/m")};
constexpr TSuffixRec cSpecificCompliance[] = {F("m3/Ns"), F("m/Pas")};
constexpr TSuffixRec cSpecificResistance[] = {F("Ns/m3"), F("Pas/m")};
constexpr TSuffixRec cMechConductance[] = {F("m/Ns"), F("m/s/N")};

// The span refers to constant tables with static lifetime, so it may be kept. A unit without a
// table gets an empty span and then accepts no suffix beyond a bare prefix letter.
std::span<const TSuffixRec> Suffixes_Of(TUnitTypes aUnit)
{
    switch (aUnit) {
    case ut_Distance:
    case ut_Scaling:
        return cDistance;
    case ut_Area:
        return cArea;
    case ut_Volume:
        return cVolume;
    case ut_Time:
        return cTime;
    case ut_Frequency:
        return cFrequency;
    case ut_Force:
        return cForce;
    case ut_Pressure:
        return cPressure;
    case ut_Power:
        return cPower;
    case ut_Voltage:
        return cVoltage;
    case ut_Current:
        return cCurrent;
    case ut_Level:
        return cLevel;
    case ut_Resistance:
        return cResistance;
    case ut_Conductance:
        return cConductance;
    case ut_Capacitance:
        return cCapacitance;
    case ut_Inductance:
        return cInductance;
    case ut_MechMass:
        return cMechMass;
    case ut_Percent:
        return cPercent;
    case ut_Degree:
        return cDegree;
    case ut_Velocity:
        return cVelocity;
    case ut_Acceleration:
        return cAcceleration;
    case ut_MechCompliance:
        return cMechCompliance;
    case ut_MechResistance:
        return cMechResistance;
    case ut_AcouMass:
        return cAcouMass;
    case ut_AcouCompliance:
        return cAcouCompliance;
    case ut_AcouResistance:
        return cAcouResistance;
    case ut_PiezoFactor:
        return cPiezoFactor;
    case ut_ForceFactor:
        return cForceFactor;
    case ut_MassDensity:
        return cMassDensity;
    case ut_Viscosity:
        return cViscosity;
    case ut_Mach:
        return cMach;
    case ut_VolVelocity:
        return cVolVelocity;
    case ut_VAPower:
        return cVAPower;
    case ut_Intensity:
        return cIntensity;
    case ut_EDensity:
        return cEDensity;
    case ut_BendingRigidity:
        return cBendingRigidity;
    case ut_MassAreaDensity:
        return cMassAreaDensity;
    case ut_Temperature:
        return cTemperature;
    case ut_MechStiffness:
        return cMechStiffness;
    case ut_SpecificCompliance:
        return cSpecificCompliance;
    case ut_SpecificResistance:
        return cSpecificResistance;
    case ut_MechConductance:
        return cMechConductance;
    default:
        return {};
    }
}

// A bare prefix letter, for the unit types that read it as one. Distances keep
// "m" for the metre; "M", "G" and "T" are prefixes there too, because the
// compact form writes them ("2M" for 2000 km).
std::optional<TFactor> BarePrefix(std::string_view aSuffix, TUnitTypes aUnit)
{
    if (aSuffix.size() != 1)
        return std::nullopt;
    const char c = aSuffix[0];
    const size_t i = cPrefixLetters.find(c);
    if (i == std::string_view::npos || i == size_t(EngPrefixNone))
        return std::nullopt;
    // Masses take no bare letter, so "5m" or "5k" is an error there instead of a guess between
    // prefix and unit.
    if (aUnit == ut_MechMass)
        return std::nullopt;
    if ((aUnit == ut_Distance || aUnit == ut_Scaling) && c == 'm')
        return std::nullopt;
    // The unit's power plays no part here: "2k" read as an area is 2000 m2, whereas "2km2" is 2 *
    // 10^6 m2.
    return TFactor{int32_t(3 * i) - 12, 1};
}

// No suffix means factor 1. With ut_SCI every suffix gives 1, known or not; Str_ToValue replaces
// that unit beforehand so that its suffixes are still checked.
std::optional<TFactor> Find_Factor(std::string_view aSuffix, TUnitTypes aUnit)
{
    if (aSuffix.empty() || aUnit == ut_SCI)
        return TFactor();
    // Bare letters come before the table. The one letter that is both a prefix and a listed unit,
    // "m" for distances, is turned down by BarePrefix and so reaches the table as the metre.
    if (const std::optional<TFactor> bare = BarePrefix(aSuffix, aUnit))
        return bare;
    for (const TSuffixRec &rec : Suffixes_Of(aUnit))
        if (rec.Text == aSuffix)
            return rec.Factor;
    return std::nullopt;
}

double Pow10_Double(int32_t p)
{
    // Powers of ten up to 10^22 are exact in a double, so each product in this table is exact and
    // a negative power costs one rounding, in the division. Beyond that std::pow has to do.
    static constexpr std::array<double, 23> cPow10 = [] {
        std::array<double, 23> t{};
        t[0] = 1;
        for (size_t k = 1; k < t.size(); ++k)
            t[k] = t[k - 1] * 10;
        return t;
    }();
    if (p >= 0)
        return p < 23 ? cPow10[size_t(p)] : std::pow(10.0, p);
    return -p < 23 ? 1 / cPow10[size_t(-p)] : std::pow(10.0, p);
}

// The view points into aBuf and is void once the buffer changes or goes away.
std::string_view AsView(const TLatinBuf &aBuf)
{
    return {aBuf.data(), size_t(aBuf.size())};
}

} // namespace

// ---------------------------------------------------------------------------

TInputFieldTypes Str_ToValue(const QString &aText, TUnitTypes aUnit, double &aValue)
{
    // aValue is written only when if_Value is returned; on if_Blank and if_Err it keeps what the
    // caller had in it.
    TLatinBuf buf;
    bool latin = true;
    // Spaces and tabs are dropped everywhere, not just at the ends, and a comma counts as a point:
    // "1 000,5 mm" becomes "1000.5mm" and yields 1.0005 for a distance. "1,000.5" becomes
    // "1.000.5" and is refused, because ".5" is no suffix.
    for (QChar c : aText) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t')
            continue;
        // The character is still appended, though cut to 8 bits, so that a text made up of such
        // characters counts as an error and not as blank. The buffer's content is not used in that
        // case.
        if (u > 0xFF)
            latin = false;
        buf.append(u == ',' ? '.' : char(u));
    }
    if (buf.isEmpty())
        return if_Blank;
    if (!latin)
        return if_Err;
    const std::string_view text = AsView(buf);
    if (text == "0" || text == "0.0") {
        aValue = 0;
        return if_Value;
    }
    if ((text[0] == '-' || text[0] == '+') &&
        (text.size() == 1 || text[1] == '-' || text[1] == '+'))
        return if_Err;
    if (aUnit == ut_SCI)
        aUnit = ut_Eng;

    const TNumberScan scan = Scan_Number(text.data(), text.size());
    if (scan.Length == 0)
        return if_Err; // "k" alone has no number
    const std::optional<TFactor> factor = Find_Factor(text.substr(scan.Length), aUnit);
    if (!factor)
        return if_Err;
    // The power of ten is folded in here and Mult follows below, so units with Mult 1 are rounded
    // once.
    const std::optional<double> number = Number_Value(text.data(), scan, factor->Pow10);
    if (!number)
        return if_Err;
    const double value = *number * factor->Mult;
    // Number_Value has tested for overflow before Mult came in, so the product is tested again.
    if (!std::isfinite(value))
        return if_Err;
    aValue = value;
    return if_Value;
}

double Get_UnitFactor(const QString &aSuffix, TUnitTypes aUnit)
{
    // 0 stands for an unknown suffix, which no listed unit has as its factor; an empty suffix
    // gives 1. "cm" as a distance gives 1 / 100 = 0.01.
    TLatinBuf buf;
    if (!To_Latin1(aSuffix, buf))
        return 0;
    const std::optional<TFactor> factor = Find_Factor(AsView(buf), aUnit);
    return factor ? factor->Mult * Pow10_Double(factor->Pow10) : 0;
}

double Get_PrefixFactor(const QString &aSuffix, const QString &aUnit, int32_t aPower)
{
    // At most one character may precede the unit. "mm2" with unit "m2" and power 2 has prefix "m",
    // base 10^-3 and result 10^-6.
    if (!aSuffix.endsWith(aUnit) || aSuffix.size() > aUnit.size() + 1)
        return 0;
    double base = 0;
    if (aSuffix.size() == aUnit.size()) {
        base = 1;
    } else {
        const QChar c = aSuffix.at(0);
        // Codes from 0x80 up are kept away from the char conversion, which could cut them down to
        // one of the prefix letters.
        const size_t i =
            c.unicode() < 0x80 ? cPrefixLetters.find(char(c.unicode())) : std::string_view::npos;
        if (c == QLatin1Char('d'))
            base = 0.1;
        else if (c == QLatin1Char('c'))
            base = 0.01;
        else if (i != std::string_view::npos && i != size_t(EngPrefixNone))
            base = Pow10_Double(int32_t(3 * i) - 12);
        else
            return 0;
    }
    return std::pow(base, aPower);
}

QString Str_RemoveChars(const QString &aText, const QString &aChars)
{
    // An empty aChars means tab and space, not "remove nothing".
    const QString chars = aChars.isEmpty() ? QStringLiteral("\t ") : aChars;
    QString result;
    result.reserve(aText.size());
    for (QChar c : aText)
        if (!chars.contains(c))
            result.append(c);
    return result;
}

bool IsNumberCharAt(int32_t aIndex, const QString &aText, bool aAllowComma)
{
    // Positions are 1-based. Outside the text this gives a null character, which passes no test
    // below, so looking one or two places ahead needs no bounds checks.
    const auto at = [&](int32_t i) {
        return i >= 1 && i <= aText.size() ? aText.at(i - 1) : QChar(0);
    };
    const auto digitAt = [&](int32_t i) { return IsDigitChar(at(i)); };
    if (aIndex < 1 || aIndex > aText.size())
        return false;
    const QChar c = at(aIndex);
    if (IsDigitChar(c))
        return true;
    // A sign counts only when it opens a number, as in "-5" or "-.5"; the hyphen in "a-b" does
    // not.
    if (c == QLatin1Char('+') || c == QLatin1Char('-'))
        return digitAt(aIndex + 1) || (at(aIndex + 1) == QLatin1Char('.') && digitAt(aIndex + 2));
    // A digit must follow, so the full stop in "Part 5." is not part of the number, although
    // Scan_Number would accept "5.".
    if (c == QLatin1Char('.'))
        return digitAt(aIndex + 1);
    if (c == QLatin1Char(','))
        return aAllowComma && digitAt(aIndex - 1) && digitAt(aIndex + 1);
    // Needs a digit directly before and an exponent behind, so the "e" in "2e3" counts and the one
    // in "size3" does not.
    if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
        if (!digitAt(aIndex - 1))
            return false;
        const QChar next = at(aIndex + 1);
        return IsDigitChar(next) ||
               ((next == QLatin1Char('+') || next == QLatin1Char('-')) && digitAt(aIndex + 2));
    }
    return false;
}

namespace {
// The 1-based bounds of the rightmost run of characters that pass aTest; a sign
// can only open a run.
bool Find_LastRun(const QString &aText, const std::function<bool(int32_t)> &aTest, int32_t &aFirst,
                  int32_t &aLast)
{
    // Skips whatever follows the last matching character; the callers drop that tail.
    int32_t last = int32_t(aText.size());
    while (last >= 1 && !aTest(last))
        --last;
    if (last < 1)
        return false;
    int32_t first = last;
    // Two index bases meet here: aText.at(first - 1) is the character at the current 1-based
    // first, while aTest(first - 1) looks at the one before it. The walk therefore stops once a
    // sign has been taken in: "R1-2" gives the run "-2", with "R1" in front.
    while (first > 1 && aText.at(first - 1) != QLatin1Char('+') &&
           aText.at(first - 1) != QLatin1Char('-') && aTest(first - 1))
        --first;
    aFirst = first;
    aLast = last;
    return true;
}
} // namespace

bool Split_LastNumber(const QString &aText, QString &aBefore, double &aValue)
{
    int32_t first = 0, last = 0;
    const auto isNumberChar = [&](int32_t i) { return IsNumberCharAt(i, aText, false); };
    // Each character of a run passes by itself, yet the run need not be a number: "v1.2.3" gives
    // "1.2.3", which Read_Dot refuses, and the split fails.
    if (Find_LastRun(aText, isNumberChar, first, last)) {
        if (const std::optional<double> v =
                Read_Dot(QStringView(aText).mid(first - 1, last - first + 1))) {
            // aText is no longer needed once aBefore is written, so both may be the same string.
            // The part in front keeps its trailing blanks here.
            aBefore = aText.left(first - 1);
            aValue = *v;
            return true;
        }
    }
    // On failure the caller gets the whole text, trimmed, and aValue stays as it was.
    aBefore = TrimBlanks(aText).toString();
    return false;
}

bool Split_LastInteger(const QString &aText, QString &aBefore, int32_t &aValue)
{
    int32_t first = 0, last = 0;
    // Signs do not pass, so the result is never negative: "A-12" splits into "A-" and 12. Digits
    // too large for an int32_t make the split fail.
    const auto isDigit = [&](int32_t i) { return IsDigitChar(aText.at(i - 1)); };
    if (Find_LastRun(aText, isDigit, first, last)) {
        if (const std::optional<int32_t> v =
                Read_Int(QStringView(aText).mid(first - 1, last - first + 1))) {
            aBefore = aText.left(first - 1);
            aValue = *v;
            return true;
        }
    }
    aBefore = TrimBlanks(aText).toString();
    return false;
}

double Str_ToZahlDot(const QString &aText)
{
    // Read_Dot takes "." as the separator whatever the locale, since std::from_chars ignores
    // locales.
    Set_DecimalPoint();
    return Read_DotOrRaise(aText);
}

namespace {
// Splits at each separator and hands every trimmed piece to aRead, at most
// aCount of them; returns how many were read.
template <typename TRead>
int32_t Read_List(const QString &aText, int32_t aCount, const QString &aSep, TRead aRead)
{
    QString work = aText; // the tokenizer writes null characters into its text
    // The copy shares its characters with aText until this call to data(), which detaches it; the
    // null characters then land in the copy alone.
    QChar *p = work.data();
    const QString sep = aSep.isNull() ? QStringLiteral("") : aSep;
    int32_t count = 0;
    QChar *next = nullptr;
    // The count is tested first, so with aCount 0 or less nothing is read, and text behind the
    // last wanted piece is never looked at.
    while (count < aCount && PChar_NextToken(p, next, sep.constData())) {
        QChar *piece = p;
        PChar_TrimInPlace(piece);
        qsizetype length = 0;
        while (!piece[length].isNull())
            ++length;
        // The piece is a view into work, valid only during the call. An exception from aRead ends
        // the list, and the pieces handed over before it have already taken effect.
        aRead(count, QStringView(piece, length));
        ++count;
        p = next;
    }
    return count;
}
} // namespace

void Str_ToZahlList(const QString &aText, int32_t aCount, TZahlVector &aValues, const QString &aSep)
{
    Set_DecimalPoint();
    Read_List(aText, aCount, aSep, [&](int32_t i, QStringView piece) {
        // Converted before the vector grows, so a bad piece adds no element. Values already stored
        // stay, and elements beyond the end of the list keep their old content.
        const double v = Read_DotOrRaise(piece);
        if (aValues.size() <= size_t(i))
            aValues.resize(size_t(i) + 1);
        aValues[size_t(i)] = v;
    });
}

void Str_ToTriZahl(const QString &aText, const QString &aSep, TTriZahl &aValues)
{
    // Reset first, so that components the text does not supply have their default value instead of
    // an old one.
    aValues = TTriZahl();
    Set_DecimalPoint();
    Read_List(aText, 3, aSep,
              [&](int32_t i, QStringView piece) { aValues[i] = Read_DotOrRaise(piece); });
}

int32_t Str_ToIntList(const QString &aText, int32_t aCount, TIntegerVector &aValues,
                      const QString &aSep)
{
    // The count returned tells the caller how many elements are new, since aValues is never
    // shortened and may hold older ones behind them.
    return Read_List(aText, aCount, aSep, [&](int32_t i, QStringView piece) {
        const int32_t v = Read_IntOrRaise(piece);
        if (aValues.size() <= size_t(i))
            aValues.resize(size_t(i) + 1);
        aValues[size_t(i)] = v;
    });
}
