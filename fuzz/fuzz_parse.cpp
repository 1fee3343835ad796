// Arbitrary text into the value parser, with every unit type, and into the
// number-list readers. Beside crashes and sanitizer reports it checks the
// outcomes: a verdict of the three the parser may give, an untouched value on
// blank and error, a finite value otherwise that the compact formatter writes
// back and the parser reads again to the same value within its digits.

#include "MVLib/K_Format.h"
#include "MVLib/K_Parse.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr double cUnset = -7.25e-300;

void Fail(const char *what, const QString &text, int unit)
{
    std::fprintf(stderr, "%s: \"%s\" in unit %d\n", what, text.toUtf8().constData(), unit);
    std::abort();
}

void Check_RoundTrip(double value, TUnitTypes unit, const QString &text)
{
    const QString compact = Zahl_ToUnitStr(value, 18, unit, false, false, true);
    if (compact == QLatin1String("xxx"))
        return;
    double again = cUnset;
    if (Str_ToValue(compact, unit, again) != if_Value)
        Fail("compact text does not read back", text, unit);
    // 15 significant digits, or 0 below 1e-15
    const double tolerance = std::fabs(value) < 1e-15 ? 1e-15 : std::fabs(value) * 1e-14;
    if (!(std::fabs(again - value) <= tolerance))
        Fail("compact text reads back to another value", text, unit);
}

void Check_Value(const QString &text)
{
    for (int u = 0; u < UnitTypes_Count; ++u) {
        const TUnitTypes unit = TUnitTypes(u);
        double value = cUnset;
        switch (Str_ToValue(text, unit, value)) {
        case if_Value:
            if (!std::isfinite(value))
                Fail("value not finite", text, u);
            Check_RoundTrip(value, unit, text);
            break;
        case if_Blank:
        case if_Err:
            if (value != cUnset)
                Fail("value changed without a number", text, u);
            break;
        default:
            Fail("verdict outside if_Value, if_Blank, if_Err", text, u);
        }
    }
}

template <typename TRead>
void Expect_ConversionErrorAtMost(TRead aRead)
{
    try {
        aRead();
    } catch (const EConvertError &) {
        // the specified failure of a malformed piece
    }
}

void Check_Lists(const QString &text)
{
    // Separators from the text itself, so that the fuzzer steers them too.
    const QString separators[] = {QStringLiteral(";"), QStringLiteral(","), QStringLiteral(", "),
                                  QString(), text.left(1)};
    for (const QString &sep : separators) {
        TZahlVector values;
        Expect_ConversionErrorAtMost([&] { Str_ToZahlList(text, 1000, values, sep); });
        if (values.size() > 1000)
            Fail("list longer than asked", text, -1);
        TTriZahl tri;
        Expect_ConversionErrorAtMost([&] { Str_ToTriZahl(text, sep, tri); });
        TIntegerVector integers;
        int32_t count = 0;
        Expect_ConversionErrorAtMost([&] { count = Str_ToIntList(text, 1000, integers, sep); });
        if (count < 0 || count > 1000 || integers.size() > 1000)
            Fail("integer list count out of range", text, -1);
    }
    Expect_ConversionErrorAtMost([&] {
        const double v = Str_ToZahlDot(text);
        if (!std::isfinite(v))
            Fail("Str_ToZahlDot gave a non-finite value", text, -1);
    });
    QString before;
    double number = 0;
    Split_LastNumber(text, before, number);
    int32_t integer = 0;
    Split_LastInteger(text, before, integer);
    for (int32_t i = -1; i <= int32_t(text.size()) + 1 && i < 64; ++i)
        IsNumberCharAt(i, text, (i & 1) != 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const char *bytes = reinterpret_cast<const char *>(data);
    const QString utf8 = QString::fromUtf8(bytes, qsizetype(size));
    Check_Value(utf8);
    Check_Lists(utf8);
    // Latin-1 reaches characters like "°" that UTF-8 input spells with two bytes.
    Check_Value(QString::fromLatin1(bytes, qsizetype(size)));
    return 0;
}
