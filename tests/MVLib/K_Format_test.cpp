/*
 * Checks how numbers, complex values, ranges, labels and time spans are turned into text. Most
 * tests compare fixed inputs with exact strings, so each blank, sign and trailing zero counts.
 * Expect_Cases runs the tables for Zahl_ToUnitStr, which picks a power of ten and a unit. The
 * fixed-point texts are also compared with Reference_Fixed, which works out the decimal digits of
 * a double by whole-number arithmetic and so shares no floating-point rounding with the code under
 * test.
 */
#include "MVLib/K_Format.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The fields stand in the order of the parameters of Zahl_ToUnitStr, with the expected text last.
// For 12345.6 Hz with 3 decimals, Space makes "12.346 kHz" out of "12.346kHz", and Compact leaves
// "12.346k" without the unit. KeepZeros makes "2.000 kHz" out of "2 kHz".
struct TUnitCase
{
    double X;
    int32_t Deci;
    TUnitTypes Unit;
    bool Space;
    bool KeepZeros;
    bool Compact;
    const char *Text;
};

// EXPECT lets the remaining rows run after a mismatch, and the message gives the value, as the
// reported line is the same for each row.
void Expect_Cases(const std::vector<TUnitCase> &aCases)
{
    for (const TUnitCase &c : aCases)
        EXPECT_EQ(Zahl_ToUnitStr(c.X, c.Deci, c.Unit, c.Space, c.KeepZeros, c.Compact), c.Text)
            << "x = " << c.X << ", deci " << c.Deci << ", unit " << c.Unit;
}

// Short names keep the three bool columns of a row readable; o switches off whichever column it
// stands in.
constexpr bool S = true;  // Space
constexpr bool K = true;  // KeepZeros
constexpr bool C = true;  // Compact
constexpr bool o = false; // off

TEST(Zahl_ToUnitStr, WorkedExamples)
{
    // The power of ten moves in steps of three: 12345.6 becomes 12.3456 with 10^3 and rounds to
    // "12.346". Zero is written without a unit. The last row ends in a blank because Space is on
    // while ut_SCI has no unit to follow it.
    Expect_Cases({
        {0, 3, ut_Frequency, S, K, o, "0"},
        {0, 0, ut_Distance, o, o, C, "0"},
        {1e-16, 3, ut_Frequency, S, o, o, "0"},
        {2e15, 3, ut_Frequency, S, o, o, "xxx"},
        {2e15, 3, ut_SCI, o, o, C, "xxx"},
        {12345.6, 3, ut_Frequency, S, o, o, "12.346 kHz"},
        {12345.6, 3, ut_Frequency, o, o, o, "12.346kHz"},
        {12345.6, 3, ut_Frequency, S, o, C, "12.346k"},
        {2000, 3, ut_Frequency, S, K, o, "2.000 kHz"},
        {2000, 3, ut_Frequency, S, o, o, "2 kHz"},
        {-2.5e13, 3, ut_SCI, o, o, C, "-25e12"},
        {-2.5e13, 3, ut_Frequency, S, o, o, "-25 THz"},
        {1.0 / 3, 2, ut_Distance, S, o, o, "333.33 mm"},
        {1.0 / 3, 2, ut_Distance, o, o, C, "0.33"},
        {0.0015, 3, ut_Distance, o, o, C, "1.5mm"},
        {1500, 3, ut_Distance, S, o, o, "1.5 km"},
        {1500, 3, ut_SCI, o, o, C, "1.5e3"},
        {12.3456, 3, ut_SCI, o, o, C, "12.346"},
        {0.05, 3, ut_SCI, o, o, C, "0.05"},
        {0.0005, 3, ut_SCI, o, o, C, "0.5e-3"},
        {0.0012346, 3, ut_SCI, o, o, C, "1.235e-3"},
        // The nearest Double to 0.0012345 lies below the decimal tie.
        {0.0012345, 3, ut_SCI, o, o, C, "1.234e-3"},
        {3600, 1, ut_Time, S, o, o, "3.6e3 s"},
        {0.0025, 1, ut_Time, S, o, o, "2.5 ms"},
        {12.5, 1, ut_SCI, S, o, o, "12.5 "},
    });
}

TEST(Zahl_ToUnitStr, LimitsAndSpecialValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes up to and including 1e15 are written, and the next double above gives "xxx", as do
    // infinity and NaN. At the small end -9e-16 becomes "0" while 2e-15 is still shown. The lowest
    // int32_t is a trap for the absolute value of Deci: 2147483648 does not fit the type, yet the
    // result must have 18 decimals.
    Expect_Cases({
        {-0.0, 3, ut_Voltage, S, K, o, "0"},
        {-9e-16, 3, ut_Voltage, S, o, o, "0"},
        {1e15, 3, ut_SCI, o, o, C, "1e15"},
        {-1e15, 0, ut_Frequency, S, o, o, "-1e15 Hz"},
        {std::nextafter(1e15, 2e15), 3, ut_SCI, o, o, C, "xxx"},
        {inf, 3, ut_Distance, S, o, o, "xxx"},
        {-inf, 3, ut_SCI, o, o, C, "xxx"},
        {nan, 3, ut_Frequency, S, o, o, "xxx"},
        {nan, 3, ut_Distance, o, o, C, "xxx"},
        {1.0 / 0.0 * 0.0, 2, ut_Eng, o, o, o, "xxx"}, // NaN from a masked division
        // E = -12 still has a prefix; |E| = 15 falls back to e-notation.
        {1e-13, 3, ut_Voltage, S, o, o, "0.1 pV"},
        {2e-15, 3, ut_Voltage, S, o, o, "2e-15 V"},
        {2e-15, 3, ut_Eng, o, o, C, "2e-15"},
        // Below 9.999999e-7 a distance is not special.
        {0.5e-6, 3, ut_Distance, S, o, o, "0.5 um"},
        {9.999999e-7, 3, ut_Distance, S, o, o, "0.001 mm"},
        // The exponent is chosen before the mantissa is rounded.
        {999.9996, 3, ut_Frequency, S, o, o, "1000 Hz"},
        {0.0099999996, 3, ut_Eng, o, o, C, "10m"},
        // Deci is taken as its absolute value; more than 18 decimals are 18.
        {12345.6, -3, ut_Frequency, S, o, o, "12.346 kHz"},
        {0.125, std::numeric_limits<int32_t>::min(), ut_SCI, o, K, C, "0.125000000000000000"},
    });
}

TEST(Zahl_ToUnitStr, NotationsOfTheUnitTypes)
{
    // A value is moved to the next smaller power only below 0.01, so 0.02 s stays and 0.002 s
    // becomes "2 ms". In mm a single decimal is kept even without KeepZeros, "500.0 mm", while two
    // zeros are stripped to "500 mm". Halves round away from zero: -1500 m is -1.5 km and becomes
    // "-2km".
    Expect_Cases({
        // Area, volume and mass never take a prefix; time only below 1 s.
        {1500, 2, ut_Area, S, o, o, "1.5e3 m2"},
        {0.002, 2, ut_Volume, S, o, o, "2e-3 m3"},
        {0.002, 2, ut_MechMass, S, o, o, "2e-3 kg"},
        {1500, 2, ut_MechMass, o, o, C, "1.5e3"},
        {0.02, 2, ut_Time, S, o, o, "0.02 s"},
        {0.002, 2, ut_Time, S, o, o, "2 ms"},
        {1500, 1, ut_Temperature, S, o, o, "1.5 kC"},
        {2.5e-3, 1, ut_Eng, S, o, o, "2.5 m"},
        // Scaling is written like a distance, but never with a prefix.
        {1500, 3, ut_Scaling, S, o, o, "1.5e3 m"},
        {0.0015, 3, ut_Scaling, o, o, C, "1.5e-3"},
        {0.5, 1, ut_Percent, S, o, o, "0.5 %"},
        {1500, 1, ut_Degree, o, o, o, "1.5e3deg"},
        {2.5, 2, ut_SpecificCompliance, S, o, o, "2.5 m/Pas"},
        {2.5, 2, ut_VAPower, S, o, o, "2.5 W"},
        // Distances: "mm" and "km" only when not compact; compact "mm" for 1e-3.
        {0.0015, 3, ut_Distance, S, o, o, "1.5 mm"},
        {2.5e6, 3, ut_Distance, S, o, o, "2500 km"},
        {2.5e6, 3, ut_Distance, o, o, C, "2.5M"},
        {2.5e-7, 3, ut_Distance, o, o, C, "0.25u"},
        {0.5, 1, ut_Distance, S, o, o, "500.0 mm"},
        {0.5, 2, ut_Distance, S, o, o, "500 mm"},
        {0.5, 2, ut_Distance, S, K, o, "500.00 mm"},
        {-1500, 0, ut_Distance, o, o, o, "-2km"},
        // A value that rounds away entirely loses its sign.
        {-0.04, 0, ut_SCI, o, o, C, "0"},
        {-4e-7, 0, ut_Distance, o, o, o, "0um"},
    });
}

TEST(Zahl_ToFixedStr, RoundsTheExactValueHalfAwayFromZero)
{
    // The value stands first here, but Zahl_ToFixedStr takes the decimals first. Both are numbers,
    // so a swapped call would still compile.
    struct TCase
    {
        double X;
        int32_t Deci;
        const char *Text;
    };
    // The exact value of the double decides, not its usual decimal text: 0.125 is a true half and
    // rounds up, while 1.005 is stored slightly lower and gives "1". No more than 15 significant
    // digits are used: 123456789.123456789 has 9 before the point and keeps 6 behind it, even with
    // 10 asked for.
    const TCase cases[] = {
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.5, 0, "1"},
        {1.5, 0, "2"},
        {1.005, 2, "1"},    // 1.00499999999999989...
        {1.015, 2, "1.01"}, // 1.01499999999999990...
        {1.025, 2, "1.02"}, // 1.02499999999999991...
        {0.375, 2, "0.38"},
        {2.675, 2, "2.67"},
        {1e-300, 18, "0"},
        {-1e-300, 2, "0"},
        {-0.004, 2, "0"},
        {5e-324, 3, "0"},
        {1.0 / 3, 18, "0.333333333333333"}, // 15 significant digits
        {2.0 / 3, 20, "0.666666666666667"},
        {123456789.123456789, 10, "123456789.123457"},
        {999999999999999.5, 3, "1000000000000000"},
        {1e15, 2, "1000000000000000"},
        {4503599627370495.5, 0, "xxx"},
        {0.1, 17, "0.1"},
        {100, 2, "100"},
        {12.5, 0, "13"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Zahl_ToFixedStr(c.Deci, c.X), c.Text) << c.X << " with " << c.Deci;
}

TEST(Zahl_ToFixedStr, KeepZerosAndUnitTexts)
{
    EXPECT_EQ(Zahl_ToFixedStrEx(3, true, 2), "2.000");
    EXPECT_EQ(Zahl_ToFixedStrEx(3, false, 2), "2");
    EXPECT_EQ(Zahl_ToFixedStrEx(2, true, -0.001), "0.00");
    // The 15 significant digits come first, then zeros fill up to the 18 decimals asked for.
    EXPECT_EQ(Zahl_ToFixedStrEx(18, true, 1.0 / 3), "0.333333333333333000");
    EXPECT_EQ(Zahl_ToFixedStrEx(0, true, 7), "7");
    EXPECT_EQ(Zahl_ToFixedStrEx(2, true, std::numeric_limits<double>::quiet_NaN()), "xxx");
    EXPECT_EQ(Zahl_ToFixedStr(2, -std::numeric_limits<double>::infinity()), "xxx");

    // Zero loses its unit here too, and an empty unit below leaves no blank behind, although Space
    // is on.
    EXPECT_EQ(Zahl_ToUnitFixedStr(0, 3, true, false, "mm"), "0");
    EXPECT_EQ(Zahl_ToUnitFixedStr(500, 1, true, false, "mm"), "500.0 mm");
    EXPECT_EQ(Zahl_ToUnitFixedStr(500, 2, true, false, "mm"), "500 mm");
    EXPECT_EQ(Zahl_ToUnitFixedStr(500, 2, true, true, "mm"), "500.00 mm");
    EXPECT_EQ(Zahl_ToUnitFixedStr(1.25, 3, false, false, QString::fromUtf8("°")),
              QString::fromUtf8("1.25°"));
    EXPECT_EQ(Zahl_ToUnitFixedStr(1.25, 3, true, false, ""), "1.25");
}

TEST(Str_StripZeros, Table)
{
    // Zeros are taken only from the end of a fraction, so "100" stays. An empty text becomes "0"
    // even when zeros are to be kept.
    EXPECT_EQ(Str_StripZeros("12.500", false), "12.5");
    EXPECT_EQ(Str_StripZeros("12.000", false), "12");
    EXPECT_EQ(Str_StripZeros("100", false), "100");
    EXPECT_EQ(Str_StripZeros("12.500", true), "12.500");
    EXPECT_EQ(Str_StripZeros("", true), "0");
    EXPECT_EQ(Str_StripZeros(".000", false), "0");
    EXPECT_EQ(Str_StripZeros("-0.50e3", false), "-0.50e3"); // trailing characters are not zeros
}

// An independent reference of the fixed-point rule: the full decimal expansion of
// the Double by schoolbook arithmetic, cut at the decimals or the 15th significant
// digit and rounded up when the first dropped digit is 5 or more.
std::string Reference_Fixed(double x, int deci)
{
    // Taking fabs first clears the sign bit, so the shift by 52 leaves just the exponent bits. The
    // sign is put back at the end.
    const uint64_t bits = std::bit_cast<uint64_t>(std::fabs(x));
    const int biased = int(bits >> 52);
    uint64_t m = bits & ((uint64_t(1) << 52) - 1);
    // The value is m * 2^e with whole m. A biased exponent of 0 means no hidden leading bit and a
    // fixed e of -1074. Otherwise bit 52 is added: 0.5 has the biased exponent 1022, so m is 2^52
    // and e is -53.
    int e = -1074;
    if (biased != 0) {
        m |= uint64_t(1) << 52;
        e = biased - 1075;
    }
    std::vector<int> digits; // least significant first
    for (uint64_t r = m; r != 0; r /= 10)
        digits.push_back(int(r % 10));
    // Multiplies the whole number in place. With the lowest digit first, the carry runs forward
    // and new digits are simply appended.
    const auto multiply = [&](int f) {
        int carry = 0;
        for (int &d : digits) {
            const int v = d * f + carry;
            d = v % 10;
            carry = v / 10;
        }
        for (; carry != 0; carry /= 10)
            digits.push_back(carry % 10);
    };
    // Halving is the same as multiplying by 5 and moving the point one place, so no digit is ever
    // lost. With m = 1 and e = -3 this gives 125 and three places, that is 0.125. At most one of
    // the two loops runs.
    int pointPos = 0; // digits behind the decimal point
    for (int i = 0; i < e; ++i)
        multiply(2);
    for (int i = 0; i < -e; ++i)
        multiply(5), ++pointPos;
    std::string s; // most significant first, point at s.size() - pointPos
    for (auto it = digits.rbegin(); it != digits.rend(); ++it)
        s += char('0' + *it);
    // The value 0 leaves no digits at all.
    if (s.empty())
        s = "0";
    // Pads in front until one digit stands before the point: "125" with three places becomes
    // "0125".
    if (int(s.size()) <= pointPos)
        s = std::string(size_t(pointPos) + 1 - s.size(), '0') + s;
    const int intDigits = int(s.size()) - pointPos;
    // Leading zeros are not significant, so the 15 digits are counted from the first other digit.
    // The smaller of the two limits wins. For "0125" with 2 decimals keep is 3, the next digit is
    // 5, and the result is rounded up to 0.13.
    const size_t firstNonZero = s.find_first_not_of('0');
    int keep = intDigits + deci; // digits kept from the left
    if (firstNonZero != std::string::npos)
        keep = std::min(keep, int(firstNonZero) + 15);
    std::string kept = s.substr(0, size_t(keep));
    const bool up = keep < int(s.size()) && s[size_t(keep)] >= '5';
    // Zeros replace the dropped digits so that the point stays pointPos places from the right end.
    // The subtraction needs keep to be no larger than the length of s.
    kept.append(size_t(int(s.size()) - keep), '0');
    if (up) {
        // Carries over nines: 9.99 with one decimal keeps "99", both turn to 0 and a new 1 goes in
        // front, giving 10.0. The text may thus be one longer than s, which is why the lines below
        // measure from the end of kept.
        int i = keep - 1;
        while (i >= 0 && kept[size_t(i)] == '9')
            kept[size_t(i--)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[size_t(i)];
    }
    std::string intPart = kept.substr(0, kept.size() - size_t(pointPos));
    // For a text of zeros alone the search returns npos, and the minimum leaves the last zero
    // standing.
    intPart.erase(0, std::min(intPart.find_first_not_of('0'), intPart.size() - 1));
    std::string fraction = kept.substr(kept.size() - size_t(pointPos), size_t(deci));
    // Adds zeros when the double has fewer places than asked for: 1e15 has only three here.
    fraction.resize(size_t(deci), '0');
    // A value that rounds to nothing gets no minus sign, so -0.001 with 2 decimals is "0.00".
    const bool zero = intPart == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (x < 0 && !zero ? "-" : "") + intPart;
    if (deci > 0)
        text += "." + fraction;
    return text;
}

TEST(Zahl_ToFixedStr, AgreesWithTheExactDecimalExpansion)
{
    // The fixed seed makes a failure repeatable with the same standard library; the distributions
    // may differ between libraries.
    std::mt19937_64 random(20240611);
    // The exponent stays below 15 because larger values are written as "xxx", which the reference
    // does not know.
    std::uniform_real_distribution<double> decade(-20, 15);
    std::uniform_int_distribution<int> decimals(0, 18);
    std::vector<double> values = {0.5, 1.5, 2.5, 0.125, 0.375, 1.005, 1e-5, 0.1, 0.7, 1e15};
    for (int i = 0; i < 4000; ++i)
        values.push_back(std::pow(10.0, decade(random)) * (i % 2 ? -1 : 1));
    // Covers -1000 to 1000 in steps of 0.001. The cast comes before the subtraction, as the
    // unsigned random number would wrap below zero.
    for (int i = 0; i < 1000; ++i)
        values.push_back(double(int64_t(random() % 2000001) - 1000000) / 1000); // ties of k/1000
    // Sixty-fourths are exact in binary and in six decimals, so real halves occur: 1/64 is
    // 0.015625, a tie at five decimals.
    for (int i = 0; i < 1000; ++i)
        values.push_back(double(random() % 100000) / 64); // exact binary ties
    for (double x : values) {
        const int deci = decimals(random);
        // Zeros are kept because the reference always writes all decimals. ASSERT stops at the
        // first mismatch instead of reporting thousands.
        ASSERT_EQ(Zahl_ToFixedStrEx(deci, true, x).toStdString(), Reference_Fixed(x, deci))
            << "x = " << x << " with " << deci;
    }
}

TEST(Complex_ToUnitStr, Examples)
{
    // The brackets make the unit apply to both parts and appear only when both parts and a unit
    // are there. A part that is 0 is left out, but the imaginary part then still shows its sign,
    // as in "+j0.25 A".
    EXPECT_EQ(Complex_ToUnitStr({1, 2}, 1, ut_Voltage, true), "(1+j2) V");
    EXPECT_EQ(Complex_ToUnitStr({1, 2}, 1, ut_Voltage, false), "(1+j2)V");
    EXPECT_EQ(Complex_ToUnitStr({0, -2}, 1, ut_SCI, true), "-j2");
    EXPECT_EQ(Complex_ToUnitStr({0, -2}, 1, ut_SCI, false), "-j2");
    EXPECT_EQ(Complex_ToUnitStr({0, 0}, 1, ut_Voltage, true), "0");
    // No prefix is used here: 1500 V is "1.5e3 V", not "1.5 kV".
    EXPECT_EQ(Complex_ToUnitStr({1500, 0}, 1, ut_Voltage, true), "1.5e3 V");
    EXPECT_EQ(Complex_ToUnitStr({0, 0.25}, 2, ut_Current, true), "+j0.25 A");
    EXPECT_EQ(Complex_ToUnitStr({1, -0.5}, 2, ut_Eng, true), "1-j0.5");
    EXPECT_EQ(Complex_ToUnitStr({1, std::nan("")}, 2, ut_SCI, true), "1+jxxx");
}

TEST(MinMax_ToUnitStr, ValidAndInvalidRanges)
{
    EXPECT_EQ(MinMax_ToUnitStr({20, 20000}, 1, ut_Frequency, true, true), "20 Hz ... 20 kHz");
    EXPECT_EQ(MinMax_ToUnitStr({20, 20000}, 1, ut_Frequency, true, false), "20Hz...20kHz");
    // The minimum lies above the maximum. With the fourth argument set, only the first value is
    // written, and its blank stays although ut_SCI has no unit; without it the range is written as
    // given. The last argument controls the blanks.
    EXPECT_EQ(MinMax_ToUnitStr({5, 1}, 1, ut_SCI, true, true), "5 ");
    EXPECT_EQ(MinMax_ToUnitStr({5, 1}, 1, ut_SCI, false, false), "5...1");
}

TEST(Labels, UnitLabelsAndNotation)
{
    EXPECT_EQ(Get_UnitLabel(ut_Frequency, false, ubt_NoUnit, true), "");
    EXPECT_EQ(Get_UnitLabel(ut_Frequency, false, ubt_NoBracket, false), "Hz");
    EXPECT_EQ(Get_UnitLabel(ut_Frequency, false, ubt_Round, false), "(Hz)");
    EXPECT_EQ(Get_UnitLabel(ut_Frequency, false, ubt_Rect, false), "[Hz]");
    // The date flag replaces the unit, yet ubt_NoUnit still gives an empty label. When there is no
    // text the brackets go as well: ut_SCI gives "" and not "()", unless the last argument asks
    // for the notation.
    EXPECT_EQ(Get_UnitLabel(ut_Frequency, true, ubt_NoUnit, false), "");
    EXPECT_EQ(Get_UnitLabel(ut_Frequency, true, ubt_NoBracket, false), "Date");
    EXPECT_EQ(Get_UnitLabel(ut_SCI, true, ubt_Round, false), "(Date)");
    EXPECT_EQ(Get_UnitLabel(ut_Eng, true, ubt_Rect, false), "[Date]");
    EXPECT_EQ(Get_UnitLabel(ut_SCI, false, ubt_Round, false), "");
    EXPECT_EQ(Get_UnitLabel(ut_SCI, false, ubt_Round, true), "(SCI)");
    EXPECT_EQ(Get_UnitLabel(ut_Eng, false, ubt_Rect, true), "[ENG]");
    EXPECT_EQ(Get_UnitLabel(ut_Eng, false, ubt_NoBracket, true), "ENG");
    EXPECT_EQ(Get_UnitLabel(ut_AcouResistance, false, ubt_NoBracket, false), "Pas/m3");
    EXPECT_EQ(Get_UnitLabel(ut_Scaling, false, ubt_NoBracket, false), "m");
    EXPECT_EQ(Get_UnitLabel(TUnitTypes(99), false, ubt_Round, false), "");

    for (int u = 0; u < UnitTypes_Count; ++u) {
        const TUnitTypes unit = TUnitTypes(u);
        // The range relies on the order of the enumeration, so a unit inserted between its ends is
        // expected to have prefixes. True does not promise one in the text: ut_MechMass is inside,
        // but Zahl_ToUnitStr writes 0.002 as "2e-3 kg".
        const bool prefixes = (u >= ut_Eng && u <= ut_MechMass) || u == ut_Temperature;
        EXPECT_EQ(UnitType_HasPrefixes(unit), prefixes) << u;
        EXPECT_EQ(UnitType_Notation(unit), prefixes ? ut_Eng : ut_SCI) << u;
    }
    EXPECT_EQ(Get_NotationWord(ut_Eng), "ENG");
    EXPECT_EQ(Get_NotationWord(ut_Distance), "SCI");
}

TEST(Labels, QuantityAndEnumerationNames)
{
    // These two are notations, not quantities, so they have no name. Values outside an
    // enumeration, such as -1 below, must give an empty text too.
    EXPECT_EQ(Get_UnitTypeName(ut_SCI), "");
    EXPECT_EQ(Get_UnitTypeName(ut_Eng), "");
    EXPECT_EQ(Get_UnitTypeName(ut_Distance), "Distance");
    EXPECT_EQ(Get_UnitTypeName(ut_MechMass), "Mass mechanical");
    EXPECT_EQ(UnitTypeToName(ut_MechConductance), "Conductance mechanical");
    EXPECT_EQ(UnitTypeToName(ut_Scaling), "Distance");
    EXPECT_EQ(Get_UnitTypeName(TUnitTypes(-1)), "");
    EXPECT_EQ(Get_BodeTypeName(btLevelPhase), "Level dB + Phase");
    EXPECT_EQ(Get_AxisTypeName(dat_Date), "Date");
    EXPECT_EQ(Get_AxisTypeName(TAxisTypes(13)), "");
    EXPECT_EQ(Get_CoordSystemName(gcs_Cylindrical), "Cylindrical");
    EXPECT_EQ(Get_DomainName(dom_Freq), "Frequency");
    EXPECT_EQ(Get_MarginUnitName(mu_Inch), "Inch");
    // The second argument is put between the name and the formula, so the caller chooses the
    // separator.
    EXPECT_EQ(Get_LevelTypeText(dbl_Sound_Pressure, ": "), "Sound pressure: 20log[p/(1.4*20uPa)]");
    EXPECT_EQ(Get_LevelTypeRefText(dbl_Intensity_1m, " "),
              "Intensity at r=1m 10log[P/(4pi*1m2*1pW/m2*Ref)]");
    EXPECT_EQ(Get_LevelTypeText(dbl_Impedance20, " = "), "Impedance = 20log[Z]");
    EXPECT_EQ(Get_LevelTypeText(TdBLevelTypes(8), " "), "");
    EXPECT_EQ(Bool_ToStr(true, false), "1");
    EXPECT_EQ(Bool_ToStr(false, false), "0");
    EXPECT_EQ(Bool_ToStr(true, true), "true");
    EXPECT_EQ(Bool_ToStr(false, true), "false");
}

TEST(Get_TimeSpanStr, FieldWiseDifferences)
{
    const auto at = [](int y, int mo, int d, int h, int mi, int s, int ms) {
        return DateTime_FromQt(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
    };
    // Each field is subtracted by itself and the sign dropped, with no borrowing: the two times
    // are 2 hours apart, but month 1 to 2, day 31 to 1 and hour 23 to 1 give 1, 30 and 22. Fields
    // without a difference are left out.
    EXPECT_EQ(Get_TimeSpanStr(at(2023, 1, 31, 23, 0, 0, 0), at(2023, 2, 1, 1, 0, 0, 0)),
              "1m, 30d, 22h");
    EXPECT_EQ(Get_TimeSpanStr(at(2022, 5, 1, 10, 0, 0, 0), at(2023, 5, 1, 12, 0, 0, 0)), "1y, 2h");
    EXPECT_EQ(Get_TimeSpanStr(at(2023, 5, 1, 10, 0, 0, 0), at(2023, 5, 1, 10, 1, 2, 250)),
              "1min, 2s, 250ms");
    // An end before the start gives an empty text, as do equal times, NaN and a number far outside
    // the range of dates.
    EXPECT_EQ(Get_TimeSpanStr(at(2024, 5, 1, 10, 0, 0, 0), at(2023, 5, 1, 10, 0, 0, 0)), "");
    EXPECT_EQ(Get_TimeSpanStr(1.0, 1.0), "");
    EXPECT_EQ(Get_TimeSpanStr(std::nan(""), 1.0), "");
    EXPECT_EQ(Get_TimeSpanStr(0, 1e300), "");
}

} // namespace
