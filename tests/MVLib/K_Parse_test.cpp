/*
 * Checks how text becomes numbers: values with unit suffixes, plain numbers, lists, and numbers
 * split off a name. Tables drive many of the checks, and the output variable is compared along
 * with the verdict, since a blank or bad text has to leave it alone. Get_UnitFactor and
 * Get_PrefixFactor are tested for the suffixes on their own. The closing round trips write numbers
 * with Zahl_ToUnitStr and read them back, so a change to the writer that the reader does not
 * follow shows up here.
 */
#include "MVLib/K_Parse.h"

#include "MVLib/K_Format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr double cUnset = -12345.678; // what a failed read must leave in place

struct TValueCase
{
    const char *Text;
    TUnitTypes Unit;
    TInputFieldTypes Verdict;
    double Value; // cUnset when the value must stay unchanged
};

void Expect_Values(const std::vector<TValueCase> &aCases)
{
    for (const TValueCase &c : aCases) {
        // Set anew for each case, or a row that fails to read would show the value of the row
        // before it.
        double value = cUnset;
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(Str_ToValue(text, c.Unit, value), c.Verdict)
            << '"' << c.Text << "\" in unit " << c.Unit;
        // EXPECT_DOUBLE_EQ allows four units in the last place, since a number times its factor
        // may round a little differently from the literal in the table.
        EXPECT_DOUBLE_EQ(value, c.Value) << '"' << c.Text << "\" in unit " << c.Unit;
    }
}

TEST(Str_ToValue, PrefixesSuffixesAndNotation)
{
    // For areas and volumes the prefix is raised with the unit, so "2cm2" is 2 * 0.01 * 0.01 =
    // 2e-4. A bare prefix is not, and "1.5k" stays 1500 for ut_Area. Masses count in kg, which
    // makes "2000g" 2 and "2t" 2000, and they refuse a bare prefix such as "2k".
    Expect_Values({
        {"  1,5 k ", ut_SCI, if_Value, 1500},
        {"1.5e3", ut_SCI, if_Value, 1500},
        {"1.5E-3", ut_SCI, if_Value, 0.0015},
        {"1.5e+3", ut_Eng, if_Value, 1500},
        {"1.5m", ut_SCI, if_Value, 0.0015},
        {"1.5m", ut_Distance, if_Value, 1.5},
        {"1.5mm", ut_Distance, if_Value, 0.0015},
        {"60cm", ut_Distance, if_Value, 0.6},
        {"6in", ut_Distance, if_Value, 0.1524},
        {"6IN", ut_Distance, if_Err, cUnset},
        {"10ft", ut_Scaling, if_Value, 3.048},
        {"2k", ut_Distance, if_Value, 2000},
        {"3u", ut_Distance, if_Value, 3e-6},
        {"2 kHz", ut_Frequency, if_Value, 2000},
        {"2 KHz", ut_Frequency, if_Err, cUnset},
        {"1.5k", ut_Area, if_Value, 1500},
        {"2cm2", ut_Area, if_Value, 2e-4},
        {"1km2", ut_Area, if_Value, 1e6},
        {"1ft2", ut_Area, if_Value, 0.09290304},
        {"1in2", ut_Area, if_Value, 0.00064516},
        {"2m", ut_Volume, if_Value, 0.002},
        {"2dm3", ut_Volume, if_Value, 0.002},
        {"1L", ut_Volume, if_Value, 0.001},
        {"1in3", ut_Volume, if_Value, 0.000016387064},
        {"1ft3", ut_Volume, if_Value, 0.028316846592},
        {"5ms", ut_Time, if_Value, 0.005},
        {"2 kg", ut_MechMass, if_Value, 2},
        {"2000g", ut_MechMass, if_Value, 2},
        {"2t", ut_MechMass, if_Value, 2000},
        {"2k", ut_MechMass, if_Err, cUnset},
        {"3mm/N", ut_MechCompliance, if_Value, 0.003},
        {"80gsm", ut_MassAreaDensity, if_Value, 0.08},
        {"25C", ut_Temperature, if_Value, 25},
        {"1.5k", ut_Temperature, if_Value, 1500},
        {"90deg", ut_Degree, if_Value, 90},
        {"5%", ut_Percent, if_Value, 5},
        {"3mdB", ut_Level, if_Value, 0.003},
        {"4.7kohm", ut_Resistance, if_Value, 4700},
        {"100nF", ut_Capacitance, if_Value, 1e-7},
        {"0.5Tm", ut_ForceFactor, if_Value, 0.5},
        {"2mks", ut_MechResistance, if_Value, 2},
        {"1.5 M", ut_Voltage, if_Value, 1.5e6},
        {"1,5", ut_Percent, if_Value, 1.5},
        {".5", ut_SCI, if_Value, 0.5},
        {"5.", ut_SCI, if_Value, 5},
        {"+5", ut_SCI, if_Value, 5},
        {"-.5k", ut_SCI, if_Value, -500},
        {"1 000", ut_SCI, if_Value, 1000}, // blanks go before anything is read
    });
}

TEST(Str_ToValue, ChoicesLeftOpenAreAccepted)
{
    Expect_Values({
        {"2Liter", ut_Volume, if_Value, 0.002},
        {"5pc", ut_Percent, if_Value, 5},
        {"90°", ut_Degree, if_Value, 90},
        {"25°C", ut_Temperature, if_Value, 25},
        {"25DegC", ut_Temperature, if_Value, 25},
        {"2m/s/N", ut_MechConductance, if_Value, 2},
        {"3VA", ut_VAPower, if_Value, 3},
        {"3W", ut_VAPower, if_Value, 3},
        {"1m3/Ns", ut_SpecificCompliance, if_Value, 1},
        {"1m/Pas", ut_SpecificCompliance, if_Value, 1},
        {"1Ns/m3", ut_SpecificResistance, if_Value, 1},
        {"1Pas/m", ut_SpecificResistance, if_Value, 1},
    });
}

TEST(Str_ToValue, ZeroBlankAndErrors)
{
    // Range is judged on the finished value: 1e308 alone fits a double, but "1e308k" would be
    // 1e311 and is an error, not infinity. Too small is no error, and "1e-400" reads as 0.
    // Exponents longer than an integer can hold must not wrap around. A number without suffix
    // needs no known unit, so "1" passes for TUnitTypes(-7), whereas "1x" fails for
    // TUnitTypes(99).
    Expect_Values({
        {"0", ut_Distance, if_Value, 0},
        {"0.0", ut_MechMass, if_Value, 0},
        {"0,0", ut_SCI, if_Value, 0},
        {"-0", ut_SCI, if_Value, 0},
        {"", ut_SCI, if_Blank, cUnset},
        {" \t  ", ut_Frequency, if_Blank, cUnset},
        {"-", ut_SCI, if_Err, cUnset},
        {"+", ut_SCI, if_Err, cUnset},
        {"--5", ut_SCI, if_Err, cUnset},
        {"+-5", ut_SCI, if_Err, cUnset},
        {"-+5", ut_SCI, if_Err, cUnset},
        {"k", ut_SCI, if_Err, cUnset},
        {"mm", ut_Distance, if_Err, cUnset},
        {"1.5x", ut_SCI, if_Err, cUnset},
        {"1.5.3", ut_SCI, if_Err, cUnset},
        {"1,5,3", ut_SCI, if_Err, cUnset},
        {".", ut_SCI, if_Err, cUnset},
        {"e5", ut_SCI, if_Err, cUnset},
        {"1e", ut_SCI, if_Err, cUnset},
        {"1e+", ut_SCI, if_Err, cUnset},
        {"5-", ut_SCI, if_Err, cUnset},
        {"1.5kk", ut_SCI, if_Err, cUnset},
        {"1.5 Hz", ut_Distance, if_Err, cUnset},
        {"2ms", ut_MechMass, if_Err, cUnset},
        {"1", ut_VAPower, if_Value, 1},
        {"1x", TUnitTypes(99), if_Err, cUnset},
        {"1", TUnitTypes(-7), if_Value, 1},
        // Not numbers here, whatever other readers think.
        {"inf", ut_SCI, if_Err, cUnset},
        {"-INF", ut_SCI, if_Err, cUnset},
        {"nan", ut_SCI, if_Err, cUnset},
        {"0x1p3", ut_SCI, if_Err, cUnset},
        {"1e400", ut_SCI, if_Err, cUnset},
        {"1e308k", ut_SCI, if_Err, cUnset},
        {"-1e999999999999999999999", ut_SCI, if_Err, cUnset},
        {"1e-400", ut_SCI, if_Value, 0},
        {"1e-999999999999999999999T", ut_SCI, if_Value, 0},
        // Only tabs and blanks are removed; other characters are part of the text.
        {"1\n", ut_SCI, if_Err, cUnset},
        {"1\u00a0000", ut_SCI, if_Err, cUnset},
        {"5€", ut_SCI, if_Err, cUnset},
        {"\u0663", ut_SCI, if_Err, cUnset},
    });
    // One NUL character is a text of length 1 and so an error, while a null QString counts as
    // blank.
    double value = cUnset;
    EXPECT_EQ(Str_ToValue(QString(QChar(0)), ut_SCI, value), if_Err);
    EXPECT_EQ(Str_ToValue(QString(), ut_SCI, value), if_Blank);
    EXPECT_EQ(value, cUnset);
}

TEST(Str_ToValue, LongDigitStringsAreReadExactly)
{
    double value = 0;
    const QString ones = QString(400, QLatin1Char('1'));
    // With the k this is 111.11..., and the nearest double is 1000.0 / 9. Rounding 0.11... first
    // and multiplying by 1000 afterwards would round twice and could end on a neighbour.
    ASSERT_EQ(Str_ToValue("0." + ones + "k", ut_SCI, value), if_Value);
    EXPECT_EQ(value, 1000.0 / 9);
    ASSERT_EQ(Str_ToValue(QString(300, QLatin1Char('0')) + "2.5e-3", ut_SCI, value), if_Value);
    EXPECT_EQ(value, 0.0025);
    EXPECT_EQ(Str_ToValue(ones, ut_SCI, value), if_Err); // 1.1e399
}

struct TFactorRow
{
    TUnitTypes Unit;
    const char *Factors; // "suffix:factor" items separated by blanks
};

// The accepted suffixes with their factors to the base unit.
const TFactorRow cFactorTable[] = {
    {ut_Distance, "m:1 km:1e3 dm:0.1 cm:0.01 mm:1e-3 um:1e-6 nm:1e-9 pm:1e-12 in:0.0254 "
                  "ft:0.3048"},
    {ut_Scaling, "m:1 km:1e3 mm:1e-3 in:0.0254 ft:0.3048"},
    {ut_Area, "m2:1 km2:1e6 dm2:1e-2 cm2:1e-4 mm2:1e-6 um2:1e-12 nm2:1e-18 pm2:1e-24 "
              "in2:0.00064516 ft2:0.09290304"},
    {ut_Volume, "m3:1 dm3:1e-3 cm3:1e-6 mm3:1e-9 um3:1e-18 nm3:1e-27 pm3:1e-36 L:0.001 "
                "in3:0.000016387064 ft3:0.028316846592 Liter:0.001"},
    {ut_Time, "s:1 ms:1e-3 us:1e-6 ns:1e-9 ps:1e-12"},
    {ut_Frequency, "Hz:1 kHz:1e3 MHz:1e6 GHz:1e9 mHz:1e-3 THz:1e12"},
    {ut_Force, "N:1 kN:1e3 mN:1e-3 uN:1e-6 MN:1e6 GN:1e9 nN:1e-9 pN:1e-12"},
    {ut_Pressure, "Pa:1 kPa:1e3 mPa:1e-3 uPa:1e-6 GPa:1e9 TPa:1e12 MPa:1e6 nPa:1e-9 pPa:1e-12"},
    {ut_Power, "W:1 kW:1e3 mW:1e-3 uW:1e-6 MW:1e6 nW:1e-9 pW:1e-12"},
    {ut_Voltage, "V:1 mV:1e-3 uV:1e-6 nV:1e-9 pV:1e-12 kV:1e3 MV:1e6"},
    {ut_Current, "A:1 mA:1e-3 uA:1e-6 nA:1e-9 pA:1e-12 kA:1e3"},
    {ut_Level, "dB:1 mdB:1e-3 ndB:1e-9 pdB:1e-12 kdB:1e3"},
    {ut_Resistance, "ohm:1 kohm:1e3 Mohm:1e6 mohm:1e-3 Gohm:1e9 uohm:1e-6 Tohm:1e12 nohm:1e-9 "
                    "pohm:1e-12"},
    {ut_Conductance, "S:1 kS:1e3 mS:1e-3 MS:1e6 GS:1e9 TS:1e12 uS:1e-6 nS:1e-9 pS:1e-12"},
    {ut_Capacitance, "uF:1e-6 nF:1e-9 pF:1e-12 mF:1e-3 F:1 kF:1e3"},
    {ut_Inductance, "mH:1e-3 uH:1e-6 nH:1e-9 pH:1e-12 H:1 kH:1e3"},
    {ut_MechMass, "kg:1 g:1e-3 mg:1e-6 ug:1e-9 ng:1e-12 pg:1e-15 t:1000"},
    {ut_Percent, "%:1 pc:1"},
    {ut_Degree, "deg:1"},
    {ut_Velocity, "m/s:1"},
    {ut_Acceleration, "m/s2:1"},
    {ut_MechCompliance, "m/N:1 mm/N:1e-3 um/N:1e-6"},
    {ut_MechResistance, "Ns/m:1 mks:1"},
    {ut_AcouMass, "kg/m4:1"},
    {ut_AcouCompliance, "m5/N:1 m3/Pa:1"},
    {ut_AcouResistance, "Ns/m5:1 Pas/m3:1"},
    {ut_PiezoFactor, "N/V:1"},
    {ut_ForceFactor, "N/A:1 Tm:1"},
    {ut_MassDensity, "kg/m3:1 g/m3:1e-3"},
    {ut_Viscosity, "m2/s:1"},
    {ut_Mach, "mach:1"},
    {ut_VolVelocity, "m3/s:1"},
    {ut_VAPower, "W:1 VA:1"},
    {ut_Intensity, "W/m2:1"},
    {ut_EDensity, "J/m3:1"},
    {ut_BendingRigidity, "Nm:1"},
    {ut_MassAreaDensity, "kg/m2:1 g/m2:1e-3 gsm:1e-3"},
    {ut_Temperature, "C:1 DegC:1"},
    {ut_MechStiffness, "N/m:1"},
    {ut_SpecificCompliance, "m3/Ns:1 m/Pas:1"},
    {ut_SpecificResistance, "Ns/m3:1 Pas/m:1"},
    {ut_MechConductance, "m/Ns:1 m/s/N:1"},
};

TEST(Get_UnitFactor, AcceptedSuffixesOfEveryUnitType)
{
    for (const TFactorRow &row : cFactorTable) {
        for (const QString &item : QString::fromLatin1(row.Factors).split(' ')) {
            const QStringList parts = item.split(':');
            const double expected = parts[1].toDouble();
            EXPECT_DOUBLE_EQ(Get_UnitFactor(parts[0], row.Unit), expected)
                << parts[0].toStdString() << " in unit " << row.Unit;
            double value = 0;
            ASSERT_EQ(Str_ToValue("2.5" + parts[0], row.Unit, value), if_Value)
                << parts[0].toStdString() << " in unit " << row.Unit;
            EXPECT_DOUBLE_EQ(value, 2.5 * expected) << parts[0].toStdString();
        }
    }
}

// A result of 0 stands for a suffix that the unit type does not take; no accepted suffix in these
// tables has that factor.
TEST(Get_UnitFactor, BarePrefixesAndSpecialCases)
{
    const char *letters[] = {"p", "n", "u", "m", "k", "M", "G", "T"};
    const double factors[] = {1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9, 1e12};
    for (int i = 0; i < 8; ++i) {
        EXPECT_DOUBLE_EQ(Get_UnitFactor(letters[i], ut_Eng), factors[i]) << letters[i];
        // Bare letters are not squared for ut_Area: "k" is 1e3, whereas "km2" is 1e6 in the table
        // above.
        EXPECT_DOUBLE_EQ(Get_UnitFactor(letters[i], ut_Area), factors[i]) << letters[i];
        EXPECT_EQ(Get_UnitFactor(letters[i], ut_MechMass), 0) << letters[i];
        // "m" is the metre; "M", "G" and "T" read back what the compact form writes.
        EXPECT_DOUBLE_EQ(Get_UnitFactor(letters[i], ut_Distance), i == 3 ? 1 : factors[i]);
    }
    EXPECT_EQ(Get_UnitFactor("", ut_MechMass), 1);
    // For ut_SCI even this text gives 1, so the factor does not prove that a suffix is valid
    // there: Str_ToValue still refuses "1.5x". ut_Eng answers 0 to the same text.
    EXPECT_EQ(Get_UnitFactor("anything", ut_SCI), 1);
    EXPECT_EQ(Get_UnitFactor("anything", ut_Eng), 0);
    EXPECT_EQ(Get_UnitFactor(" ", ut_Eng), 0);
    EXPECT_EQ(Get_UnitFactor("K", ut_Eng), 0);
    EXPECT_EQ(Get_UnitFactor("Hz,kHz", ut_Frequency), 0);
    EXPECT_EQ(Get_UnitFactor("ks", ut_Time), 0);
    EXPECT_EQ(Get_UnitFactor("ft", ut_Area), 0);
    EXPECT_EQ(Get_UnitFactor("€", ut_Eng), 0);
}

// The arguments are the suffix, the base unit it must end in and the power its prefix is raised
// to: "um3" with 3 gives 1e-6 cubed, 1e-18. Only nothing or a single known prefix may stand before
// the base unit, so "kkHz" gives 0.
TEST(Get_PrefixFactor, Rule)
{
    EXPECT_DOUBLE_EQ(Get_PrefixFactor("kHz", "Hz", 1), 1e3);
    EXPECT_DOUBLE_EQ(Get_PrefixFactor("Hz", "Hz", 1), 1);
    EXPECT_DOUBLE_EQ(Get_PrefixFactor("km2", "m2", 2), 1e6);
    EXPECT_DOUBLE_EQ(Get_PrefixFactor("um3", "m3", 3), 1e-18);
    EXPECT_DOUBLE_EQ(Get_PrefixFactor("dm3", "m3", 3), 1e-3);
    EXPECT_DOUBLE_EQ(Get_PrefixFactor("cm2", "m2", 2), 1e-4);
    EXPECT_DOUBLE_EQ(Get_PrefixFactor("Tohm", "ohm", 1), 1e12);
    EXPECT_EQ(Get_PrefixFactor(" Hz", "Hz", 1), 0);
    EXPECT_EQ(Get_PrefixFactor("xHz", "Hz", 1), 0);
    EXPECT_EQ(Get_PrefixFactor("kkHz", "Hz", 1), 0);
    EXPECT_EQ(Get_PrefixFactor("kHz", "s", 1), 0);
}

TEST(NumberSyntax, IsNumberCharAt)
{
    const QString text = "a-1.5e+3,4 .5e-x 2E7 -.5 +";
    //                    1234567890123456789012345678
    struct TCase
    {
        // Counts from 1, as the ruler above shows. So 0 lies before the text and 27 just behind
        // its 26 characters, and positions outside give false.
        int Index;
        bool AllowComma;
        bool Expected;
    };
    // The "e" at 6 has "+3" behind it and counts; the one at 14 is followed by "-x", so neither it
    // nor that sign does. At 22 the minus counts because ".5" follows, while the plus at 26 has
    // nothing behind it.
    const TCase cases[] = {
        {0, false, false},  {1, false, false},  {2, false, true},   {3, false, true},
        {4, false, true},   {5, false, true},   {6, false, true},   {7, false, true},
        {8, false, true},   {9, false, false},  {9, true, true},    {10, false, true},
        {11, false, false}, {12, false, true},  {13, false, true},  {14, false, false},
        {15, false, false}, {18, false, true},  {19, false, true},  {22, false, true},
        {23, false, true},  {26, false, false}, {27, false, false}, {99, false, false},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(IsNumberCharAt(c.Index, text, c.AllowComma), c.Expected) << c.Index;
}

TEST(NumberSyntax, SplitLastNumber)
{
    struct TCase
    {
        const char *Text;
        bool Found;
        // Keeps its trailing blank when a number was found; otherwise it is the whole text,
        // trimmed at both ends.
        const char *Before;
        double Value;
    };
    // A sign directly before the digits goes with the number, so "5-3" splits into "5" and -3.
    // Text behind the number is dropped, as in "Level 12 dB". For "1.2.3" and the too large
    // "1e999" the answer is false; no valid part is cut out of them.
    const TCase cases[] = {
        {"Curve 12", true, "Curve ", 12},
        {"Run -3.5", true, "Run ", -3.5},
        {"5-3", true, "5", -3},
        {"a1e5", true, "a", 1e5},
        {"Level 12 dB", true, "Level ", 12},
        {"x+.5", true, "x", 0.5},
        {" Curve \t", false, "Curve", cUnset},
        {"v1.2.3", false, "v1.2.3", cUnset},
        {"Big 1e999", false, "Big 1e999", cUnset},
        {"", false, "", cUnset},
    };
    for (const TCase &c : cases) {
        QString before = "junk";
        double value = cUnset;
        EXPECT_EQ(Split_LastNumber(c.Text, before, value), c.Found) << c.Text;
        EXPECT_EQ(before, c.Before) << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
    }
}

// Unlike Split_LastNumber this takes digits only: no sign, so "Take-5" gives 5 and leaves "Take-",
// and no point, so "2.5" leaves "2." in front.
TEST(NumberSyntax, SplitLastInteger)
{
    QString before;
    int32_t value = -1;
    EXPECT_TRUE(Split_LastInteger("Venue12", before, value));
    EXPECT_EQ(before, "Venue");
    EXPECT_EQ(value, 12);
    EXPECT_TRUE(Split_LastInteger("Take-5", before, value));
    EXPECT_EQ(before, "Take-");
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(Split_LastInteger("2.5", before, value));
    EXPECT_EQ(before, "2.");
    EXPECT_EQ(value, 5);
    value = -1;
    EXPECT_FALSE(Split_LastInteger(" Hall 99999999999 ", before, value));
    EXPECT_EQ(before, "Hall 99999999999");
    EXPECT_FALSE(Split_LastInteger("Hall", before, value));
    EXPECT_EQ(before, "Hall");
    EXPECT_EQ(value, -1);
}

// The second argument is a set of characters, not a piece of text: "- " removes hyphen and blank
// from "a-b c", where the two do not stand side by side.
TEST(NumberSyntax, RemoveChars)
{
    EXPECT_EQ(Str_RemoveChars("1 2\t3 "), "123");
    EXPECT_EQ(Str_RemoveChars("a-b-c", "-"), "abc");
    EXPECT_EQ(Str_RemoveChars("a-b c", "- "), "abc");
}

// Stricter than Str_ToValue: no suffix, no decimal comma, and failure comes as EConvertError
// instead of a verdict. Blanks around the number are allowed, a tab is not.
TEST(Str_ToZahlDot, ReadsOnlyNumbers)
{
    EXPECT_EQ(Str_ToZahlDot("1.5"), 1.5);
    EXPECT_EQ(Str_ToZahlDot(" -2.5e3 "), -2500);
    EXPECT_EQ(Str_ToZahlDot("+.5"), 0.5);
    EXPECT_EQ(Str_ToZahlDot("5."), 5);
    EXPECT_EQ(Str_ToZahlDot("0.1"), 0.1);
    EXPECT_EQ(Str_ToZahlDot("1e-400"), 0);
    // Both literals round to the smallest positive double, about 4.94e-324, so a value at the very
    // bottom must not become 0.
    EXPECT_EQ(Str_ToZahlDot("4.9e-324"), 5e-324);
    for (const char *bad :
         {"", " ", "1,5", "1.5k", "inf", "NaN", "0x10", "1e400", "1 5", "e1", "--1", "\t1"}) {
        EXPECT_THROW(Str_ToZahlDot(bad), EConvertError) << bad;
    }
    try {
        Str_ToZahlDot("abc");
        FAIL();
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
}

TEST(Lists, ZahlList)
{
    TZahlVector v;
    Str_ToZahlList("1; 2.5 ;-3", 5, v, ";");
    EXPECT_EQ(v, (TZahlVector{1, 2.5, -3}));

    v = {9, 9, 9, 9};
    // With a cap of 2 only the first two entries change and the old 9s behind them stay; the
    // vector is not cut down to the number of items read.
    Str_ToZahlList("1;2;3;4", 2, v, ";");
    EXPECT_EQ(v, (TZahlVector{1, 2, 9, 9}));

    v.clear();
    // A separator at the very end does not open another item, so this is two numbers and no error.
    Str_ToZahlList("1;2;", 9, v, ";");
    EXPECT_EQ(v, (TZahlVector{1, 2}));
    Str_ToZahlList("", 9, v, ";");
    EXPECT_EQ(v, (TZahlVector{1, 2}));
    Str_ToZahlList("7", 0, v, ";");
    EXPECT_EQ(v, (TZahlVector{1, 2}));

    v.clear();
    Str_ToZahlList("1, 2, 3", 9, v, ", ");
    EXPECT_EQ(v, (TZahlVector{1, 2, 3}));
    v.clear();
    // An empty separator makes the whole text one item. The tab is accepted here, although
    // Str_ToZahlDot itself refuses one.
    Str_ToZahlList(" 1.5\t", 9, v, "");
    EXPECT_EQ(v, (TZahlVector{1.5}));

    EXPECT_THROW(Str_ToZahlList("1;;2", 9, v, ";"), EConvertError);
    EXPECT_THROW(Str_ToZahlList(";1", 9, v, ";"), EConvertError);
    EXPECT_THROW(Str_ToZahlList("1;x", 9, v, ";"), EConvertError);
    EXPECT_THROW(Str_ToZahlList("1,5", 9, v, ";"), EConvertError);
}

TEST(Lists, TriZahlAndIntegers)
{
    TTriZahl t{7, 7, 7};
    Str_ToTriZahl("-60, 0, 0", ",", t);
    EXPECT_EQ(t, (TTriZahl{-60, 0, 0}));
    Str_ToTriZahl("1,2", ",", t);
    EXPECT_EQ(t, (TTriZahl{1, 2, 0}));
    Str_ToTriZahl("1,2,3,4", ",", t);
    EXPECT_EQ(t, (TTriZahl{1, 2, 3}));
    // t still holds 1, 2, 3 here, so this shows that missing places are set to 0. Str_ToZahlList
    // in contrast keeps the old contents on an empty text.
    Str_ToTriZahl("", ",", t);
    EXPECT_EQ(t, (TTriZahl{}));
    EXPECT_THROW(Str_ToTriZahl("1,,3", ",", t), EConvertError);

    TIntegerVector n;
    EXPECT_EQ(Str_ToIntList("1;-2; +3", 10, n, ";"), 3);
    EXPECT_EQ(n, (TIntegerVector{1, -2, 3}));
    // The two ends of int32_t. The lower one is larger in magnitude than the upper, so reading the
    // digits as a positive int32_t and negating them would not work.
    EXPECT_EQ(Str_ToIntList("-2147483648;2147483647", 10, n, ";"), 2);
    EXPECT_EQ(n[0], std::numeric_limits<int32_t>::min());
    EXPECT_EQ(Str_ToIntList("4;5;6", 1, n, ";"), 1);
    EXPECT_EQ(n[0], 4);
    EXPECT_THROW(Str_ToIntList("2147483648", 10, n, ";"), EConvertError);
    EXPECT_THROW(Str_ToIntList("1.5", 10, n, ";"), EConvertError);
    EXPECT_THROW(Str_ToIntList("1;;2", 10, n, ";"), EConvertError);
}

// ---------------------------------------------------------------------------
// Round trip of the compact form over every unit type

// The decimal a compact text stands for, in e-notation, read by Qt's own reader
// (correctly rounded), and the power of ten of its prefix or exponent.
struct TDecimalText
{
    QString ENotation;
    int Exponent = 0;
};

TDecimalText Decimal_Of(const QString &aCompact, TUnitTypes aUnit)
{
    // The position gives the exponent, 3 * i - 12: "p" at 0 is -12 and "k" at 5 is 3, so "2.5k"
    // becomes "2.5e3". The blank fills the place of exponent 0 and keeps the letters behind it in
    // step.
    static const QString letters = "pnum kMGT";
    TDecimalText d{aCompact, 0};
    // Has to come before the letter search, which would strip just the last "m" and turn "1.5mm"
    // into "1.5me-3", no number at all.
    if (aCompact.endsWith("mm") && (aUnit == ut_Distance || aUnit == ut_Scaling)) {
        d.Exponent = -3;
        d.ENotation = aCompact.chopped(2) + "e-3";
    } else if (const qsizetype i = letters.indexOf(aCompact.back()); i >= 0) {
        d.Exponent = int(3 * i - 12);
        d.ENotation = aCompact.chopped(1) + "e" + QString::number(d.Exponent);
    } else if (const qsizetype e = aCompact.indexOf('e'); e >= 0) {
        d.Exponent = aCompact.mid(e + 1).toInt();
    }
    return d;
}

std::vector<double> RoundTripValues()
{
    std::vector<double> values;
    // Runs past the prefixes p to T on both sides, which span 1e-12 to 1e12. Mantissas such as
    // 0.999999999 round up into the next decade.
    for (int k = -15; k <= 15; ++k)
        for (double m : {1.0, 1.23456789, 2.5, 4.99999, 9.87654321, 0.999999999})
            for (double sign : {1.0, -1.0})
                values.push_back(sign * m * std::pow(10.0, k));
    std::mt19937_64 random(4711);
    // Draws the exponent, not the value, which spreads the numbers evenly over the decades; drawn
    // directly, about nine in ten would lie in the top one.
    std::uniform_real_distribution<double> decade(-15, 15);
    for (int i = 0; i < 400; ++i)
        values.push_back(std::pow(10.0, decade(random)) * (i % 3 ? 1 : -1));
    return values;
}

TEST(RoundTrip, EveryCompactTextReadsBackToItsValue)
{
    const std::vector<double> values = RoundTripValues();
    int checked = 0;
    for (int u = 0; u < UnitTypes_Count; ++u) {
        const TUnitTypes unit = TUnitTypes(u);
        for (int deci : {0, 1, 3, 6, 18}) {
            for (double x : values) {
                const QString text = Zahl_ToUnitStr(x, deci, unit, false, false, true);
                if (text == "xxx")
                    continue;
                double y = cUnset;
                ASSERT_EQ(Str_ToValue(text, unit, y), if_Value)
                    << text.toStdString() << " in unit " << u;
                // Exactly the decimal the text stands for ...
                const TDecimalText d = Decimal_Of(text, unit);
                bool ok = false;
                const double decimal = d.ENotation.toDouble(&ok);
                ASSERT_TRUE(ok) << d.ENotation.toStdString();
                ASSERT_EQ(y, decimal) << text.toStdString() << " in unit " << u;
                // ... and that is x rounded at the last place written.
                if (text == "0")
                    continue;
                // For x = 12345.6789 written as "12.346k", the exponent 3 less 3 decimals gives a
                // place of 1, and 12346 is 0.32 off, within the half. The second term is the
                // fifteenth significant digit, here 1e-10, and takes over when more decimals are
                // asked for than a double can hold.
                const double place =
                    std::max(std::pow(10.0, d.Exponent - std::min(deci, 18)),
                             std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 14));
                ASSERT_LE(std::fabs(y - x), 0.5 * place * (1 + 1e-9) + std::fabs(x) * 1e-15)
                    << x << " as " << text.toStdString() << " in unit " << u;
                ++checked;
            }
        }
    }
    // Guards against a run that passes because nearly everything was skipped. One unit type adds
    // at most 5 * 772 = 3860 checks, so more than ten types have to take part.
    EXPECT_GT(checked, 40000);
}

TEST(RoundTrip, UnitTextsOfPlainValuesReadBack)
{
    // With exponent 0 every unit type writes its base unit, which its parser knows.
    for (int u = 0; u < UnitTypes_Count; ++u) {
        const TUnitTypes unit = TUnitTypes(u);
        // These numbers are exact in binary and need no more than three decimals, so writing them
        // loses nothing and the result can be compared exactly.
        for (double x : {2.5, -12.375, 999.5, 0.5}) {
            for (bool space : {false, true}) {
                const QString text = Zahl_ToUnitStr(x, 3, unit, space, true, false);
                double y = cUnset;
                ASSERT_EQ(Str_ToValue(text, unit, y), if_Value)
                    << '"' << text.toStdString() << "\" in unit " << u;
                EXPECT_EQ(y, x) << text.toStdString();
            }
        }
    }
    // Non-compact prefixed and e-notation texts of the common units read back too.
    const struct
    {
        double X;
        TUnitTypes Unit;
    } cases[] = {{12345, ut_Frequency},    {0.0025, ut_Time},     {3600, ut_Time},
                 {1500, ut_Distance},      {0.0015, ut_Distance}, {4.7e3, ut_Resistance},
                 {1.5e-7, ut_Capacitance}, {2e-3, ut_Volume},     {1500, ut_Area},
                 {2.5e-3, ut_MechMass},    {2e5, ut_Pressure},    {1500, ut_Scaling}};
    for (const auto &c : cases) {
        const QString text = Zahl_ToUnitStr(c.X, 3, c.Unit, true);
        double y = cUnset;
        ASSERT_EQ(Str_ToValue(text, c.Unit, y), if_Value) << text.toStdString();
        EXPECT_DOUBLE_EQ(y, c.X) << text.toStdString();
    }
}

} // namespace
