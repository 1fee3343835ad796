#include "MVLib/K_IniDocument.h"

#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

bool Same_Name(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// True when aName was not yet in aSeen (ignoring case).
bool Add_Once(QSet<QString> &aSeen, const QString &aName)
{
    const qsizetype before = aSeen.size();
    aSeen.insert(aName.toCaseFolded());
    return aSeen.size() != before;
}

bool Is_Blank(QChar c)
{
    return c.unicode() <= 32;
}

// Blanks and control characters, as the profile functions strip them.
QString Trim_Blanks(const QString &s)
{
    qsizetype first = 0;
    qsizetype last = s.size();
    while (first < last && Is_Blank(s.at(first)))
        ++first;
    while (last > first && Is_Blank(s.at(last - 1)))
        --last;
    return s.mid(first, last - first);
}

bool Is_Quoted(const QString &s)
{
    return s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front();
}

QString Decode_Value(const QString &aRaw)
{
    const QString value = Trim_Blanks(aRaw);
    return Is_Quoted(value) ? value.mid(1, value.size() - 2) : value;
}

QString Encode_Value(QString aValue)
{
    aValue.replace(u'\r', u' ').replace(u'\n', u' ');
    if (Trim_Blanks(aValue) != aValue || Is_Quoted(aValue))
        return u'"' + aValue + u'"';
    return aValue;
}

bool Has_LineBreak(const QString &s)
{
    return s.contains(u'\r') || s.contains(u'\n');
}

QString Decode_Text(const QByteArray &aBytes)
{
    if (const auto bom = QStringConverter::encodingForData(aBytes)) {
        QStringDecoder decoder(*bom); // drops the mark
        // Unpaired surrogates become replacement characters now rather than
        // when the text is written again as UTF-8.
        return QString::fromUtf8(QString(decoder.decode(aBytes)).toUtf8());
    }
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(aBytes);
    return utf8.hasError() ? QString::fromLatin1(aBytes) : text;
}

} // namespace

TIniDocument::TLine TIniDocument::Parse_Line(const QString &aText)
{
    TLine line;
    line.Text = aText;
    const QString trimmed = Trim_Blanks(aText);
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        line.Kind = ilk_Section;
        line.Name = Trim_Blanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
        return line;
    }
    const qsizetype equals = trimmed.indexOf(u'=');
    if (trimmed.startsWith(u';') || equals <= 0)
        return line;
    line.Name = Trim_Blanks(trimmed.left(equals));
    if (line.Name.isEmpty())
        return line;
    line.Kind = ilk_Key;
    line.Value = Decode_Value(trimmed.mid(equals + 1));
    return line;
}

TIniDocument::TLine TIniDocument::Make_KeyLine(const QString &aKey, const QString &aValue)
{
    return Parse_Line(aKey + u'=' + Encode_Value(aValue));
}

TIniDocument TIniDocument::FromBytes(const QByteArray &aBytes)
{
    TIniDocument doc;
    QString text = Decode_Text(aBytes);
    // A second byte-order mark is no text either.
    while (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);
    QStringList lines = text.split(u'\n');
    if (lines.back().isEmpty())
        lines.removeLast(); // what follows the last line break is no line
    doc.FLines.reserve(lines.size());
    for (QString line : lines) {
        while (line.endsWith(u'\r'))
            line.chop(1);
        doc.FLines.append(Parse_Line(line));
    }
    return doc;
}

QByteArray TIniDocument::ToBytes() const
{
    QString text;
    for (const TLine &line : FLines)
        text += line.Text + u'\n';
    return text.toUtf8();
}

qsizetype TIniDocument::Find_Section(const QString &aSection) const
{
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        if (FLines[i].Kind == ilk_Section && Same_Name(FLines[i].Name, aSection))
            return i;
    }
    return -1;
}

qsizetype TIniDocument::Section_End(qsizetype aHeader) const
{
    qsizetype i = aHeader + 1;
    while (i < FLines.size() && FLines[i].Kind != ilk_Section)
        ++i;
    return i;
}

qsizetype TIniDocument::Find_Key(qsizetype aHeader, const QString &aKey) const
{
    const qsizetype end = Section_End(aHeader);
    for (qsizetype i = aHeader + 1; i < end; ++i) {
        if (FLines[i].Kind == ilk_Key && Same_Name(FLines[i].Name, aKey))
            return i;
    }
    return -1;
}

std::optional<QString> TIniDocument::Value(const QString &aSection, const QString &aKey) const
{
    const qsizetype header = Find_Section(aSection);
    const qsizetype key = header < 0 ? -1 : Find_Key(header, aKey);
    if (key < 0)
        return std::nullopt;
    return FLines[key].Value;
}

bool TIniDocument::Set_Value(const QString &aSection, const QString &aKey, const QString &aValue)
{
    const QString section = Trim_Blanks(aSection);
    const QString key = Trim_Blanks(aKey);
    if (section.isEmpty() || key.isEmpty() || Has_LineBreak(section) || Has_LineBreak(key) ||
        section.contains(u']') || key.contains(u'=') || key.startsWith(u'[') ||
        key.startsWith(u';'))
        return false;
    const TLine line = Make_KeyLine(key, aValue);
    qsizetype header = Find_Section(section);
    if (header < 0) {
        FLines.append(Parse_Line(u'[' + section + u']'));
        FLines.append(line);
        return true;
    }
    const qsizetype existing = Find_Key(header, key);
    if (existing >= 0) {
        FLines[existing] = line;
        return true;
    }
    // New keys go behind the section's last key, before its trailing blank lines.
    qsizetype at = header + 1;
    const qsizetype end = Section_End(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (FLines[i].Kind == ilk_Key)
            at = i + 1;
    }
    FLines.insert(at, line);
    return true;
}

bool TIniDocument::HasSection(const QString &aSection) const
{
    return Find_Section(aSection) >= 0;
}

QStringList TIniDocument::Sections() const
{
    QStringList names;
    QSet<QString> seen;
    for (const TLine &line : FLines) {
        if (line.Kind == ilk_Section && Add_Once(seen, line.Name))
            names.append(line.Name);
    }
    return names;
}

QStringList TIniDocument::Keys(const QString &aSection) const
{
    QStringList names;
    QSet<QString> seen;
    const qsizetype header = Find_Section(aSection);
    if (header < 0)
        return names;
    const qsizetype end = Section_End(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        if (FLines[i].Kind == ilk_Key && Add_Once(seen, FLines[i].Name))
            names.append(FLines[i].Name);
    }
    return names;
}

void TIniDocument::EraseSection(const QString &aSection)
{
    for (qsizetype header = Find_Section(aSection); header >= 0; header = Find_Section(aSection))
        FLines.remove(header, Section_End(header) - header);
}

void TIniDocument::DeleteKey(const QString &aSection, const QString &aKey)
{
    const qsizetype header = Find_Section(aSection);
    if (header < 0)
        return;
    for (qsizetype key = Find_Key(header, aKey); key >= 0; key = Find_Key(header, aKey))
        FLines.removeAt(key);
}
