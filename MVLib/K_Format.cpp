/*
 * Turns numbers, ranges, complex values, enum ordinals and time spans into display text. A number
 * goes through exact integer arithmetic: Exact_DecadeExponent finds its power of ten,
 * Scaled_Integer rounds its binary value to a whole count of last decimal places, and Add_Fixed
 * lays out those digits in a TTextBuf. Zahl_ToUnitStr puts the choice between prefix and
 * e-notation on top of that, and the complex and range texts are built from it. Names and labels
 * are looked up in fixed tables by ordinal. The one table made at run time, in CeilPow10, is
 * filled at its first use and constant afterwards.
 */
#include "MVLib/K_Format.h"

#include "MVLib/K_Strings.h"

#include <QDate>

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

using u128 = unsigned __int128;

constexpr int32_t cMaxDecimals = 18; // the platform's limit for fixed-point decimals
// A Double holds any 15 decimal digits faithfully; digits beyond that would show binary noise, so
// Add_Fixed writes zeros there.
constexpr int32_t cSignificantDigits = 15;
// Zahl_ToUnitStr writes anything smaller in magnitude as a bare "0", which also keeps its exponent
// at -15 or above.
constexpr double cZeroLimit = 1e-15;
constexpr double cOverLimit = 1e15;
constexpr char cOverText[] = "xxx";

// ---------------------------------------------------------------------------
// Exact decimal digits of a Double

// 5^k for k = 0..30; 5^30 < 2^70, so that m·5^k stays below 2^123 for m < 2^53.
constexpr int32_t cMaxPow5 = 30;
constexpr std::array<u128, cMaxPow5 + 1> cPow5 = [] {
    std::array<u128, cMaxPow5 + 1> p{};
    p[0] = 1;
    for (int k = 1; k <= cMaxPow5; ++k)
        p[k] = p[k - 1] * 5;
    return p;
}();

// 10^22 is the largest power of ten that a Double holds exactly, so the table must not grow past
// 23 entries.
constexpr std::array<double, 23> cExactPow10 = [] {
    std::array<double, 23> p{};
    p[0] = 1;
    for (int k = 1; k < 23; ++k)
        p[k] = p[k - 1] * 10;
    return p;
}();

// A positive finite Double as M·2^E with M < 2^53.
struct TBinary
{
    uint64_t M;
    int32_t E;
};

// The masks drop the sign, so callers pass a magnitude. 1.0 gives M = 2^52 and E = -52.
TBinary Decompose(double a)
{
    const uint64_t bits = std::bit_cast<uint64_t>(a);
    const int32_t biased = int32_t((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t(1) << 52) - 1);
    // Zero and subnormals have no implicit leading bit and share the exponent -1074; zero comes
    // out as M = 0.
    if (biased == 0)
        return {fraction, -1074};
    return {fraction | (uint64_t(1) << 52), biased - 1075};
}

// n / 5^K with a divisor the compiler knows, so that it multiplies instead.
template <size_t K>
uint64_t Div_Pow5(uint64_t n)
{
    return n / uint64_t(cPow5[K]);
}

constexpr int32_t cMaxDivPow5 = 27; // 5^27 < 2^64
// One instantiation of Div_Pow5 for each exponent, so that k, known only at run time, picks the
// right one by index.
constexpr auto cDivPow5 = []<size_t... K>(std::index_sequence<K...>)
{
    return std::array<uint64_t (*)(uint64_t), sizeof...(K)>{&Div_Pow5<K>...};
}
(std::make_index_sequence<cMaxDivPow5 + 1>());

// num / (5^k·2^s) rounded with halves away from zero, for 1 <= k <= 27, s >= 0.
uint64_t Divide_Round(uint64_t num, int32_t k, int32_t s)
{
    if (s >= 64)
        return 0; // num < 2^53 is below half the divisor
    const uint64_t den = uint64_t(cPow5[k]);
    const uint64_t t = num >> s; // floor(num / (5^k·2^s)) = floor(floor(num / 2^s) / 5^k)
    const uint64_t q = cDivPow5[size_t(k)](t);
    // The remainder is below 5^27, about 7.45e18, so its double still fits in 64 bits. It is even
    // and den is odd, so the two are never equal.
    const uint64_t twiceRem = 2 * (t - q * den);
    // The remainder is rem·2^s + the low bits; against the odd 5^k·2^s / 2 only a
    // remainder of (5^k - 1) / 2 needs the low bits to decide.
    if (twiceRem > den)
        return q + 1;
    if (twiceRem + 1 == den && s > 0 && (num & ((uint64_t(1) << s) - 1)) >= uint64_t(1) << (s - 1))
        return q + 1;
    return q;
}

// a·10^p rounded to an integer with halves away from zero, computed on the exact
// binary value of a >= 0. Callers keep p within -27..30 and the result below
// 10^17, which the 15-digit cap guarantees.
uint64_t Scaled_Integer(double a, int32_t p)
{
    const TBinary b = Decompose(a);
    if (b.M == 0)
        return 0;
    if (p >= 0) {
        // 10^p is split into 5^p, multiplied in here, and 2^p, which only moves the binary
        // exponent. No bit is lost before the rounding.
        const u128 num = u128(b.M) * cPow5[p];
        const int32_t shift = b.E + p;
        if (shift >= 0)
            return uint64_t(num << shift);
        // At least 1 here, so the s - 1 in the rounding test is a valid shift count; 128 and more
        // must leave first, since a 128-bit value cannot be shifted that far.
        const int32_t s = -shift;
        if (s >= 128)
            return 0; // num < 2^123
        const u128 q = num >> s;
        const u128 rem = num - (q << s);
        return uint64_t(rem >= (u128(1) << (s - 1)) ? q + 1 : q);
    }
    // a·10^p = M·2^(E+p) / 5^-p
    const int32_t shift = b.E + p;
    if (shift >= 0)
        return Divide_Round(b.M << shift, -p, 0);
    // Example: 4700 with p = -1 becomes M·2^(E-1) / 5, which is 470 exactly.
    return Divide_Round(b.M, -p, -shift);
}

// Whether a >= 10^k exactly, for -30 <= k <= 22.
bool AtLeastPow10(double a, int32_t k)
{
    if (k >= 0)
        return a >= cExactPow10[k];
    // a·10^-k = M·5^-k·2^(E-k) >= 1
    const TBinary b = Decompose(a);
    const u128 num = u128(b.M) * cPow5[-k];
    const int32_t shift = b.E - k;
    if (shift >= 0)
        return num != 0;
    if (-shift >= 128)
        return false;
    return num >= (u128(1) << -shift);
}

// The smallest Doubles >= 10^k for -30 <= k <= 22, so that a >= 10^k is a plain
// comparison.
constexpr int32_t cLowPow10 = -cMaxPow5;
constexpr int32_t cHighPow10 = 22;

// Built once, on the first call; the language makes the initialisation of a local static
// thread-safe.
const std::array<double, cHighPow10 - cLowPow10 + 1> &CeilPow10()
{
    static const auto table = [] {
        std::array<double, cHighPow10 - cLowPow10 + 1> t{};
        for (int32_t k = cLowPow10; k <= cHighPow10; ++k) {
            // a start within a few units in the last place
            double d = k >= 0     ? cExactPow10[size_t(k)]
                       : k >= -22 ? 1 / cExactPow10[size_t(-k)]
                                  : 1 / cExactPow10[22] / cExactPow10[size_t(-k - 22)];
            // The first loop climbs to a value that reaches 10^k, the second steps back down while
            // the next lower Double still does. Together they end on the smallest one, whichever
            // side the start was on.
            while (!AtLeastPow10(d, k))
                d = std::nextafter(d, 1e300);
            while (AtLeastPow10(std::nextafter(d, 0.0), k))
                d = std::nextafter(d, 0.0);
            t[size_t(k - cLowPow10)] = d;
        }
        return t;
    }();
    return table;
}

// floor(log10 a) of the exact value for 1e-29 <= a < 1e21; elsewhere it may be
// one off, which no caller minds (such values round to zero or are "xxx").
int32_t Exact_DecadeExponent(double a)
{
    const TBinary b = Decompose(a);
    const int32_t log2 = b.E + int32_t(std::bit_width(b.M)) - 1;
    // floor(log2·log10(2)) within one for |log2| < 1100
    const int32_t e = (log2 * 78913) >> 18;
    // Keeps both table lookups below, at e and e + 1, inside the table.
    if (e <= cLowPow10 || e >= cHighPow10)
        return e;
    const auto &ceil = CeilPow10();
    if (a < ceil[size_t(e - cLowPow10)])
        return e - 1;
    return a >= ceil[size_t(e + 1 - cLowPow10)] ? e + 1 : e;
}

// ---------------------------------------------------------------------------
// Text assembly in a fixed buffer; every text of this unit is ASCII and short.

class TTextBuf
{
public:
    void Add(char c) { FData[FLength++] = c; }
    void Add(const char *s, int n)
    {
        std::memcpy(FData + FLength, s, size_t(n));
        FLength += n;
    }
    void Add(const char *s)
    {
        while (*s != 0)
            FData[FLength++] = *s++;
    }
    void Add_Int(int32_t n)
    {
        if (n < 0) {
            Add('-');
            n = -n; // |n| <= 400 here
        }
        char digits[12];
        int count = 0;
        // The digits come out last first, hence the second loop that reverses them. A do loop, so
        // that 0 still gives one digit.
        do {
            digits[count++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0);
        while (count > 0)
            Add(digits[--count]);
    }
    char Last() const { return FData[FLength - 1]; }
    void Drop_Last() { --FLength; }
    QString ToQString() const
    {
        QString s(FLength, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(s.data());
        for (int i = 0; i < FLength; ++i)
            out[i] = char16_t(uchar(FData[i]));
        return s;
    }
    void Add_Point()
    {
        FPoint = true;
        Add('.');
    }

    // The stripping rule of Str_StripZeros.
    void Strip_Zeros()
    {
        // Without a point the zeros are whole places, and "100" must not become "1". With one, the
        // loop ends at the point at the latest: "1.500" gives "1.5" and "2.00" gives "2". Call it
        // before a prefix, exponent or unit is added, as only the end of the text is looked at.
        if (!FPoint)
            return;
        while (Last() == '0')
            Drop_Last();
        if (Last() == '.')
            Drop_Last();
    }

private:
    char FData[96]; // the longest text is a sign, 17 digits, "." and 18 decimals, and a unit
    int FLength = 0;
    bool FPoint = false; // holds a decimal point
};

// A negative count stands for its magnitude: -3 gives 3 and -40 gives 18. The limit is tested
// before the sign is turned, because the lowest int32_t has no positive counterpart.
int32_t Clamp_Decimals(int32_t aDeci)
{
    if (aDeci < 0)
        aDeci = aDeci < -cMaxDecimals ? cMaxDecimals : -aDeci;
    return aDeci > cMaxDecimals ? cMaxDecimals : aDeci;
}

bool IsOver(double x)
{
    // Written as a negated "<=" because every comparison with NaN is false. 1e15 itself is still
    // accepted.
    return !(std::fabs(x) <= cOverLimit);
} // also NaN and infinities

// "00" to "99" in a row, the pair for n at index 2n, so that Write_Decimal makes two digits with
// one division.
constexpr std::array<char, 200> cDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[size_t(2 * i)] = char('0' + i / 10);
        t[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}();

// The decimal digits of q, most significant first; none for 0.
int Write_Decimal(uint64_t q, char *aOut)
{
    char tmp[24];
    int pos = 24;
    for (; q >= 100; q /= 100) {
        const size_t pair = size_t(q % 100) * 2;
        tmp[--pos] = cDigitPairs[pair + 1];
        tmp[--pos] = cDigitPairs[pair];
    }
    if (q >= 10) {
        tmp[--pos] = cDigitPairs[size_t(q) * 2 + 1];
        tmp[--pos] = cDigitPairs[size_t(q) * 2];
    } else if (q > 0) {
        tmp[--pos] = char('0' + q);
    }
    std::memcpy(aOut, tmp + pos, size_t(24 - pos));
    return 24 - pos;
}

// Appends x·10^aScale in fixed point with aDeci decimals (0..18) and at most 15
// significant digits; |x| <= 1e15, -15 <= aScale <= 15, and aExponent is
// floor(log10 |x|).
void Add_Fixed(TTextBuf &buf, double x, int32_t aDeci, int32_t aScale, int32_t aExponent)
{
    const double a = std::fabs(x);
    int32_t decimals = aDeci; // decimals of x·10^aScale that are generated
    // aExponent + aScale is the decade of the scaled value, so this is the decimal place of its
    // 15th significant digit. It is negative when that digit lies left of the point: 1e15 gives
    // -1, q becomes 10^14, and one "0" is appended in place of the digit not generated.
    const int32_t capped = cSignificantDigits - 1 - (aExponent + aScale);
    if (a != 0 && capped < decimals)
        decimals = capped;
    const uint64_t q = Scaled_Integer(a, decimals + aScale);
    // The sign depends on the rounded result, so -0.001 with 2 decimals is "0.00" and not "-0.00".
    if (q == 0)
        decimals = aDeci; // no digits above the cap to fill with zeros
    else if (x < 0)
        buf.Add('-');

    char digits[48];
    // How many of the digits in q belong behind the point.
    const int32_t fraction = decimals > 0 ? decimals : 0;
    int count = Write_Decimal(q, digits + 24);
    char *first = digits + 24;
    // Makes sure that at least one digit stands before the point: 0.05 with 2 decimals has q = 5,
    // is padded to "005" and written as "0.05". The padding grows downwards from the middle of
    // digits, at most 19 places for 18 decimals.
    while (count <= fraction) {
        *--first = '0'; // leading zeros up to "0.0…"
        ++count;
    }
    buf.Add(first, count - fraction);
    for (int32_t i = decimals; i < 0; ++i)
        buf.Add('0'); // places past the 15th significant digit
    if (aDeci > 0) {
        buf.Add_Point();
        buf.Add(first + count - fraction, fraction);
        // Fills up to the requested count where the 15-digit cap cut the decimals: 123456.789 with
        // 12 decimals gets 9 from q and 3 zeros from here.
        for (int32_t i = fraction; i < aDeci; ++i)
            buf.Add('0');
    }
}

// For callers that have no decade at hand. Zero has no logarithm and takes 0, which is enough
// since its digits are all zero.
void Add_Fixed(TTextBuf &buf, double x, int32_t aDeci, int32_t aScale)
{
    const double a = std::fabs(x);
    Add_Fixed(buf, x, aDeci, aScale, a == 0 ? 0 : Exact_DecadeExponent(a));
}

// ---------------------------------------------------------------------------
// Unit tables

// Base unit text written after numbers, by unit ordinal.
constexpr std::array<const char *, UnitTypes_Count> cBaseUnits = {
    "",    "",     "m",     "m2",    "m3",     "s",   "Hz",  "N",     "Pa",    "W",    "V",
    "A",   "dB",   "ohm",   "S",     "F",      "H",   "kg",  "%",     "deg",   "m/s",  "m/s2",
    "m/N", "Ns/m", "kg/m4", "m3/Pa", "Pas/m3", "N/V", "N/A", "kg/m3", "m2/s",  "mach", "m3/s",
    "W",   "W/m2", "J/m3",  "Nm",    "kg/m2",  "C",   "N/m", "m/Pas", "Pas/m", "m/Ns", "m"};

// In the same ordinal order as cBaseUnits: a new unit needs its entry at the same place in both. A
// table left too short still compiles, with null pointers at its end.
constexpr std::array<const char *, UnitTypes_Count> cQuantityNames = {"_A",
                                                                      "_A",
                                                                      "Distance",
                                                                      "Area",
                                                                      "Volume",
                                                                      "Time",
                                                                      "Frequency",
                                                                      "Force",
                                                                      "Pressure",
                                                                      "Power",
                                                                      "Voltage",
                                                                      "Current",
                                                                      "Level",
                                                                      "Resistance",
                                                                      "Conductance",
                                                                      "Capacitance",
                                                                      "Inductance",
                                                                      "Mass mechanical",
                                                                      "Percent",
                                                                      "Degree",
                                                                      "Velocity",
                                                                      "Acceleration",
                                                                      "Compliance mechanical",
                                                                      "Resistance mechanical",
                                                                      "Mass acoustical",
                                                                      "Compliance acoustical",
                                                                      "Resistance acoustical",
                                                                      "Force factor piezo",
                                                                      "Force factor e-dyn",
                                                                      "Density",
                                                                      "Viscosity",
                                                                      "Mach",
                                                                      "Volume velocity",
                                                                      "Power VA",
                                                                      "Intensity",
                                                                      "Density electrical",
                                                                      "Rigidity bending",
                                                                      "Density areal",
                                                                      "Temperature",
                                                                      "Stiffness mechanical",
                                                                      "Compliance specific",
                                                                      "Resistance specific",
                                                                      "Conductance mechanical",
                                                                      "Distance"};

// Formula is the level without a reference value, RefFormula the same level relative to Ref.
struct TLevelTypeTexts
{
    const char *Name;
    const char *Formula;
    const char *RefFormula;
};

// Indexed by the ordinal of TdBLevelTypes. "Impedance" occurs twice on purpose of the index, once
// with 10log and once with 20log, so the name alone does not identify a type.
constexpr std::array<TLevelTypeTexts, 8> cLevelTypeTexts = {{
    {"Peak", "20log[V]", "20log[V/Ref]"},
    {"Rms", "20log[V/1.4]", "20log[V/(1.4*Ref)]"},
    {"Power", "10log[P]", "10log[P/Ref]"},
    {"Sound pressure", "20log[p/(1.4*20uPa)]", "20log[p/(1.4*20uPa*Ref)]"},
    {"Sound power", "10log[P/1pW]", "10log[P/(1pW*Ref)]"},
    {"Impedance", "10log[Z]", "10log[Z/Ref]"},
    {"Impedance", "20log[Z]", "20log[Z/Ref]"},
    {"Intensity at r=1m", "10log[P/(4pi*1m2*1pW/m2)]", "10log[P/(4pi*1m2*1pW/m2*Ref)]"},
}};

bool IsValidUnit(TUnitTypes aUnit)
{
    return aUnit >= 0 && aUnit < UnitTypes_Count;
}

const char *BaseUnit(TUnitTypes aUnit)
{
    return IsValidUnit(aUnit) ? cBaseUnits[aUnit] : "";
}

// Units written in e-notation rather than with a prefix letter; a prefix in
// front of "m2", "m3" or "kg" would change the meaning, and "ks" is not used.
bool IsENotation(TUnitTypes aUnit, double x)
{
    if (!UnitType_HasPrefixes(aUnit))
        return true;
    switch (aUnit) {
    case ut_SCI:
    case ut_Area:
    case ut_Volume:
    case ut_MechMass:
    case ut_MassDensity:
    case ut_MassAreaDensity:
        return true;
    // Fractions of a second take a prefix; from one second on the exponent is written out, so 5000
    // s becomes 5e3 and not "5ks".
    case ut_Time:
        return std::fabs(x) >= 1;
    default:
        return false;
    }
}

template <size_t N>
QString NameOf(const std::array<const char *, N> &aNames, int32_t aIndex)
{
    // An ordinal outside the table gives a null string instead of a read past its end.
    if (aIndex < 0 || size_t(aIndex) >= N)
        return QString();
    return QString::fromLatin1(aNames[size_t(aIndex)]);
}

// The fixed-point text of x·10^aScale with the unit text behind it.
QString UnitFixed(double x, int32_t aDeci, int32_t aScale, bool aSpace, bool aKeepZeros,
                  const QString &aUnitText)
{
    // An exact zero is written without its unit, whatever the number of decimals.
    if (x == 0)
        return QStringLiteral("0");
    if (IsOver(x))
        return QString::fromLatin1(cOverText);
    TTextBuf buf;
    Add_Fixed(buf, x, aDeci, aScale);
    // With one decimal the zero stays even when aKeepZeros is false: 2 is written "2.0", while two
    // decimals give "2".
    if (aDeci > 1 && !aKeepZeros)
        buf.Strip_Zeros();
    QString text = buf.ToQString();
    if (!aUnitText.isEmpty()) {
        if (aSpace)
            text += QLatin1Char(' ');
        text += aUnitText;
    }
    return text;
}

} // namespace

// ---------------------------------------------------------------------------

bool UnitType_HasPrefixes(TUnitTypes aUnit)
{
    // Relies on the order of TUnitTypes: a unit inserted between ut_Eng and ut_MechMass gets
    // prefixes unless IsENotation excludes it.
    return (aUnit >= ut_Eng && aUnit <= ut_MechMass) || aUnit == ut_Temperature;
}

TUnitTypes UnitType_Notation(TUnitTypes aUnit)
{
    return UnitType_HasPrefixes(aUnit) ? ut_Eng : ut_SCI;
}

// Scales x by a power of 1000 and writes the mantissa, then the prefix or exponent, then the unit.
// The compact form leaves out blank and unit. For example, 4700 in volts with 2 decimals has
// decade 3 and exponent 3, gives "4.70", is stripped to "4.7" and goes on with the prefix for 3
// and "V".
QString Zahl_ToUnitStr(double x, int32_t aDeci, TUnitTypes aUnit, bool aSpace, bool aKeepZeros,
                       bool aCompact)
{
    const int32_t deci = Clamp_Decimals(aDeci);
    if (aCompact)
        aSpace = false;
    const double a = std::fabs(x);
    if (a < cZeroLimit)
        return QStringLiteral("0");
    if (IsOver(x))
        return QString::fromLatin1(cOverText);

    const bool prefixed = !IsENotation(aUnit, x);
    // Lengths from a micrometre up to a metre are written in mm and those from 1000 m in km,
    // without the steps of 1000: 0.025 gives 25 mm. The lower limit lies just under 1e-6, so a
    // micrometre that came out slightly short still counts. Other lengths take the general path
    // below.
    if (prefixed && !aCompact && aUnit == ut_Distance) {
        if (a >= 9.999999e-7 && a < 1)
            return UnitFixed(x, deci, 3, aSpace, aKeepZeros, QStringLiteral("mm"));
        if (a >= 1000)
            return UnitFixed(x, deci, -3, aSpace, aKeepZeros, QStringLiteral("km"));
    }

    // The exponent is fixed before the mantissa is rounded: 999.9996 stays "1000".
    const int32_t decade = Exact_DecadeExponent(a);
    // The integer division rounds towards zero, so small values keep a leading "0.": 0.05 has
    // decade -2 and exponent 0, and 0.00012 has decade -4, exponent -3 and mantissa 0.12. The
    // limits tested above keep the exponent within -15..15, as Add_Fixed requires.
    const int32_t exponent = decade / 3 * 3;
    TTextBuf buf;
    Add_Fixed(buf, x, deci, -exponent, decade);
    if (!aKeepZeros)
        buf.Strip_Zeros();

    // Beyond 12 either way the exponent is written out even for units that take prefixes.
    const bool withPrefix = prefixed && exponent >= -12 && exponent <= 12;
    const char prefix = withPrefix ? EngPrefixChars[exponent / 3 + EngPrefixNone] : ' ';
    if (aCompact) {
        if (withPrefix) {
            if (aUnit == ut_Distance && exponent == -3)
                buf.Add("mm"); // a bare "m" would read back as metres
            else if (exponent != 0)
                buf.Add(prefix);
        } else if (exponent != 0) {
            buf.Add('e');
            buf.Add_Int(exponent);
        }
        return buf.ToQString();
    }
    if (withPrefix) {
        // The blank goes in front of a prefix, which belongs to the unit, but behind an exponent,
        // which belongs to the number: "1.5 kV" but "1.5e3 kg".
        if (aSpace)
            buf.Add(' ');
        if (exponent != 0)
            buf.Add(prefix);
    } else {
        if (exponent != 0) {
            buf.Add('e');
            buf.Add_Int(exponent);
        }
        if (aSpace)
            buf.Add(' ');
    }
    buf.Add(BaseUnit(aUnit));
    return buf.ToQString();
}

QString Zahl_ToDeciUnitsStr(const TDeciUnitsRec &aDeciUnits, bool aSpace, bool aKeepZeros, double x)
{
    return Zahl_ToUnitStr(x, aDeciUnits.D, aDeciUnits.U, aSpace, aKeepZeros, false);
}

// No scaling and no prefix: aUnitText is appended as given, for units that have no ordinal here.
QString Zahl_ToUnitFixedStr(double x, int32_t aDeci, bool aSpace, bool aKeepZeros,
                            const QString &aUnitText)
{
    return UnitFixed(x, Clamp_Decimals(aDeci), 0, aSpace, aKeepZeros, aUnitText);
}

// Unlike the unit texts, zero gets no short cut: with aKeepZeros and 2 decimals it is "0.00".
QString Zahl_ToFixedStrEx(int32_t aDeci, bool aKeepZeros, double x)
{
    if (IsOver(x))
        return QString::fromLatin1(cOverText);
    TTextBuf buf;
    Add_Fixed(buf, x, Clamp_Decimals(aDeci), 0);
    if (!aKeepZeros)
        buf.Strip_Zeros();
    return buf.ToQString();
}

QString Zahl_ToFixedStr(int32_t aDeci, double x)
{
    return Zahl_ToFixedStrEx(aDeci, false, x);
}

// For text that is already a plain fixed-point number, without exponent or unit, since any zeros
// at the end count as decimals once there is a point. ".00" loses everything and becomes "0", as
// does an empty text.
QString Str_StripZeros(const QString &aText, bool aKeepZeros)
{
    if (aText.isEmpty())
        return QStringLiteral("0");
    if (aKeepZeros || !aText.contains(QLatin1Char('.')))
        return aText;
    qsizetype n = aText.size();
    while (aText.at(n - 1) == QLatin1Char('0'))
        --n;
    if (aText.at(n - 1) == QLatin1Char('.'))
        --n;
    return n == 0 ? QStringLiteral("0") : aText.left(n);
}

QString Complex_ToUnitStr(const Complex &z, int32_t aDeci, TUnitTypes aUnit, bool aSpace)
{
    if (z.x == 0 && z.y == 0)
        return QStringLiteral("0");
    // Both parts are written as plain numbers in e-notation, since a prefix of their own would
    // clash with the one unit behind them. A part that is zero is left out.
    const QString real = z.x == 0 ? QString() : Zahl_ToUnitStr(z.x, aDeci, ut_SCI);
    QString imag;
    // The sign is taken off the number so that it can stand before the "j".
    if (z.y < 0)
        imag = QStringLiteral("-j") + Zahl_ToUnitStr(-z.y, aDeci, ut_SCI);
    else if (z.y != 0) // also NaN, which must not vanish from the text
        imag = QStringLiteral("+j") + Zahl_ToUnitStr(z.y, aDeci, ut_SCI);
    const QString label = Get_UnitLabel(aUnit, false, ubt_NoBracket, false);
    if (label.isEmpty())
        return real + imag;
    const QString blank = aSpace ? QStringLiteral(" ") : QString();
    // The brackets make the unit apply to both parts; a single part needs none.
    if (!real.isEmpty() && !imag.isEmpty())
        return QLatin1Char('(') + real + imag + QLatin1Char(')') + blank + label;
    return real + imag + blank + label;
}

QString MinMax_ToUnitStr(const TMinMaxRec &aRange, int32_t aDeci, TUnitTypes aUnit, bool aValidate,
                         bool aSpaced)
{
    const QString low = Zahl_ToUnitStr(aRange.min, aDeci, aUnit, aSpaced);
    // A range that fails the check is shown as its lower end alone.
    if (aValidate && !MinMax_IsValid(aRange, dat_lin))
        return low;
    const QString high = Zahl_ToUnitStr(aRange.max, aDeci, aUnit, aSpaced);
    return low + (aSpaced ? QStringLiteral(" ... ") : QStringLiteral("...")) + high;
}

// ---------------------------------------------------------------------------
// Labels and names

namespace {
QString Bracketed(const QString &aText, TUnitBracketTypes aBracket)
{
    switch (aBracket) {
    case ubt_NoBracket:
        return aText;
    case ubt_Round:
        return QLatin1Char('(') + aText + QLatin1Char(')');
    case ubt_Rect:
        return QLatin1Char('[') + aText + QLatin1Char(']');
    default:
        return QString();
    }
}
} // namespace

// The first that applies wins: "Date", then the text of the unit, then, for a unit without text
// and only if asked for, the notation word. Otherwise the label is empty, without brackets, which
// Complex_ToUnitStr uses to tell that there is no unit.
QString Get_UnitLabel(TUnitTypes aUnit, bool aIsDate, TUnitBracketTypes aBracket,
                      bool aShowNotation)
{
    if (aIsDate)
        return Bracketed(QStringLiteral("Date"), aBracket);
    const QString unit = QString::fromLatin1(BaseUnit(aUnit));
    if (!unit.isEmpty())
        return Bracketed(unit, aBracket);
    return aShowNotation ? Bracketed(Get_NotationWord(aUnit), aBracket) : QString();
}

QString Get_NotationWord(TUnitTypes aUnit)
{
    return aUnit == ut_Eng ? QStringLiteral("ENG") : QStringLiteral("SCI");
}

QString Get_UnitTypeName(TUnitTypes aUnit)
{
    // These two are notations rather than quantities, so they have no name to show.
    if (aUnit == ut_SCI || aUnit == ut_Eng)
        return QString();
    return NameOf(cQuantityNames, aUnit);
}

QString UnitTypeToName(TUnitTypes aUnit)
{
    return Get_UnitTypeName(aUnit);
}

QString Get_BodeTypeName(TBodeTypes aType)
{
    return NameOf(BodeTypeNames, aType);
}

QString Get_AxisTypeName(TAxisTypes aType)
{
    return NameOf(AxisTypeNames, aType);
}

// aMiddle joins name and formula: ordinal 0 with ", " gives "Peak, 20log[V]".
QString Get_LevelTypeText(TdBLevelTypes aType, const QString &aMiddle)
{
    if (aType < 0 || size_t(aType) >= cLevelTypeTexts.size())
        return QString();
    const TLevelTypeTexts &t = cLevelTypeTexts[size_t(aType)];
    return QString::fromLatin1(t.Name) + aMiddle + QString::fromLatin1(t.Formula);
}

QString Get_LevelTypeRefText(TdBLevelTypes aType, const QString &aMiddle)
{
    if (aType < 0 || size_t(aType) >= cLevelTypeTexts.size())
        return QString();
    const TLevelTypeTexts &t = cLevelTypeTexts[size_t(aType)];
    return QString::fromLatin1(t.Name) + aMiddle + QString::fromLatin1(t.RefFormula);
}

QString Get_CoordSystemName(TCoordSystemTypes aType)
{
    return NameOf(CoordSystemNames, aType);
}

QString Get_DomainName(TDomainTypes aType)
{
    return NameOf(DomainNames, aType);
}

QString Get_MarginUnitName(TMarginUnitTypes aType)
{
    return NameOf(MarginUnitNames, aType);
}

QString Bool_ToStr(bool b, bool aAsWords)
{
    if (aAsWords)
        return QString::fromLatin1(BooleanNames[b ? 1 : 0]);
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// ---------------------------------------------------------------------------
// Durations

namespace {
struct TDateTimeParts
{
    int32_t Year, Month, Day, Hour, Minute, Second, MSec;
};

constexpr int64_t cMSecsPerDay = 86400000;
// Day numbers of 1 January 1 and 31 December 9999 relative to 1899-12-30.
constexpr double cFirstDay = -693593;
// Used as an exclusive limit, so that the whole of 31 December 9999 still passes.
constexpr double cLastDay = 2958466;

bool Decode_DateTime(TDateTime t, TDateTimeParts &aParts)
{
    // Negated so that NaN is refused as well; aParts is then left untouched.
    if (!(t >= cFirstDay && t < cLastDay))
        return false;
    double day = std::floor(t);
    int64_t ms = int64_t(std::nearbyint((t - day) * double(cMSecsPerDay)));
    // Rounding to milliseconds can reach a full day when the time is a fraction of a millisecond
    // before midnight. It is then 0:00 of the next day, not hour 24.
    if (ms >= cMSecsPerDay) {
        ms -= cMSecsPerDay;
        day += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(int64_t(day));
    aParts = {date.year(),
              date.month(),
              date.day(),
              int32_t(ms / 3600000),
              int32_t(ms / 60000 % 60),
              int32_t(ms / 1000 % 60),
              int32_t(ms % 1000)};
    return true;
}

void Add_SpanPart(QString &aText, int32_t aCount, const char *aSuffix)
{
    // A part that is zero or negative leaves no trace in the text.
    if (aCount > 0)
        aText += QString::number(aCount) + QLatin1String(aSuffix);
}
} // namespace

// Compares the two times field by field, from years down to milliseconds: 10:15 and 12:45 on one
// day give 2h and 30min. The text is empty when either time is outside the calendar range, and
// nothing is added for equal times.
QString Get_TimeSpanStr(TDateTime t1, TDateTime t2)
{
    TDateTimeParts a, b;
    if (!Decode_DateTime(t1, a) || !Decode_DateTime(t2, b))
        return QString();
    QString text;
    Add_SpanPart(text, b.Year - a.Year, "y, ");
    Add_SpanPart(text, std::abs(b.Month - a.Month), "m, ");
    Add_SpanPart(text, std::abs(b.Day - a.Day), "d, ");
    Add_SpanPart(text, std::abs(b.Hour - a.Hour), "h, ");
    Add_SpanPart(text, std::abs(b.Minute - a.Minute), "min, ");
    Add_SpanPart(text, std::abs(b.Second - a.Second), "s, ");
    Add_SpanPart(text, std::abs(b.MSec - a.MSec), "ms, ");
    // Each part brings its own ", " at the end, so the last one leaves a separator over.
    return Trim_Separators(text);
}
