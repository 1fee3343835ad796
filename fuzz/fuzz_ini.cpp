// The settings-file reader on arbitrary bytes: it must neither crash nor hang,
// writing must be stable after one round, a value set must read back, and the
// lookups of a changed document must answer as those of its text read anew.

#include "MVLib/K_IniDocument.h"
#include "MVLib/K_IniFile.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    TIniDocument doc = TIniDocument::FromBytes(bytes);

    const QStringList sections = doc.Sections();
    for (qsizetype s = 0; s < sections.size() && s < 32; ++s) {
        const QStringList keys = doc.Keys(sections[s]);
        for (qsizetype k = 0; k < keys.size() && k < 64; ++k) {
            const std::optional<QString> value = doc.Value(sections[s], keys[k]);
            Require(value.has_value());
            int32_t i = 0;
            double d = 0;
            IniText_ToInt(*value, i);
            IniText_ToFloat(*value, d);
        }
    }

    const QByteArray written = doc.ToBytes();
    Require(TIniDocument::FromBytes(written).ToBytes() == written);

    // The lookups find names by their case folding, as the text compares them.
    for (qsizetype a = 0; a < sections.size() && a < 16; ++a) {
        for (qsizetype b = a + 1; b < sections.size() && b < 16; ++b)
            Require(sections[a].compare(sections[b], Qt::CaseInsensitive) != 0);
    }

    const QString section = sections.isEmpty() ? QStringLiteral("Program") : sections.first();
    const QString last = sections.isEmpty() ? section : sections.last();
    if (doc.Set_Value(section, QStringLiteral("PrgVersion"), QString::fromUtf8(bytes.left(64)))) {
        const QString expected = doc.Value(section, QStringLiteral("PrgVersion")).value_or("?");
        const TIniDocument back = TIniDocument::FromBytes(doc.ToBytes());
        Require(back.Value(section, QStringLiteral("PrgVersion")) == expected);
        Require(back.Keys(last) == doc.Keys(last) && back.Keys(section) == doc.Keys(section));
    }
    doc.EraseSection(section);
    Require(!doc.HasSection(section));
    if (doc.Set_Value(section, QStringLiteral("Again"), QStringLiteral("1")))
        Require(doc.Keys(section) == QStringList{QStringLiteral("Again")});
    const TIniDocument back = TIniDocument::FromBytes(doc.ToBytes());
    Require(back.Sections() == doc.Sections() && back.Keys(last) == doc.Keys(last));
    return 0;
}
