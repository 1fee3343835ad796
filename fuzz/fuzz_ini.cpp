// The settings-file reader on arbitrary bytes: it must neither crash nor hang,
// writing must be stable after one round, and a value set must read back.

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

    const QString section = sections.isEmpty() ? QStringLiteral("Program") : sections.first();
    if (doc.Set_Value(section, QStringLiteral("PrgVersion"), QString::fromUtf8(bytes.left(64)))) {
        const QString expected = doc.Value(section, QStringLiteral("PrgVersion")).value_or("?");
        const TIniDocument back = TIniDocument::FromBytes(doc.ToBytes());
        Require(back.Value(section, QStringLiteral("PrgVersion")) == expected);
    }
    doc.EraseSection(section);
    Require(!doc.HasSection(section));
    return 0;
}
