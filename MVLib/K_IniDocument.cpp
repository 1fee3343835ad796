/*
 * Bytes are decoded to text, split into lines and parsed once each; the line list is the document
 * itself, and writing joins the stored line texts again. Lookups by name go through an index of
 * first sections and first keys, built when first needed and compared in case-folded form. Setting
 * a value edits the lines and adjusts the index in step with them, while erasing a section or key
 * drops the index so that the next lookup rebuilds it. A new line is made by the same parser that
 * reads files, so a value in memory equals what a later read would give.
 */
#include "MVLib/K_IniDocument.h"

#include <QSet>
#include <QStringConverter>
#include <QStringDecoder>

#include <algorithm>

namespace {

// True when aName was not yet in aSeen (ignoring case).
bool Add_Once(QSet<QString> &aSeen, const QString &aName)
{
    const qsizetype before = aSeen.size();
    aSeen.insert(aName.toCaseFolded());
    return aSeen.size() != before;
}

// Only code units up to 32 count, so a no-break space (160) is text and stays, which
// QString::trimmed would strip.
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
    // The length test keeps a lone quote character from being taken as both ends of a pair.
    return s.size() >= 2 && (s.front() == u'"' || s.front() == u'\'') && s.back() == s.front();
}

// Trims before looking for quotes and not after, so blanks inside the quotes survive. Only one
// pair goes: ""x"" gives "x" with its quotes.
QString Decode_Value(const QString &aRaw)
{
    const QString value = Trim_Blanks(aRaw);
    return Is_Quoted(value) ? value.mid(1, value.size() - 2) : value;
}

// Counterpart of Decode_Value: a value that trimming or unquoting would change gets a pair of
// quotes for the reader to take off.
QString Encode_Value(QString aValue)
{
    // Runs before the blank test, because a break at the end becomes a trailing blank that then
    // needs quotes. A CR LF pair gives two blanks.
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
    // Stateless makes a sequence cut off at the end of the data an error; otherwise the decoder
    // would hold it back for a next call that never comes.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // The decoding runs when its result is turned into a QString, so hasError() means something
    // only after this line.
    const QString text = utf8.decode(aBytes);
    return utf8.hasError() ? QString::fromLatin1(aBytes) : text;
}

} // namespace

// Sorts a line into section, key or other and keeps its text unchanged in Text. A line of kind
// ilk_Other has no name, so lookups pass it by, yet it is still written back.
TIniDocument::TLine TIniDocument::Parse_Line(const QString &aText)
{
    TLine line;
    line.Text = aText;
    const QString trimmed = Trim_Blanks(aText);
    if (trimmed.startsWith(u'[')) {
        const qsizetype close = trimmed.indexOf(u']');
        line.Kind = ilk_Section;
        // Without a "]" the length -1 takes the whole rest: "[abc" is section "abc". With "[ab] x"
        // close is 3, so two characters are taken and the rest is ignored.
        line.Name = Trim_Blanks(trimmed.mid(1, close < 0 ? -1 : close - 1));
        return line;
    }
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". An "=" at position 0
    // leaves no name and the line counts as other.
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
    // Splitting an empty text still gives one empty item, so back() is valid and an empty file
    // ends up with no lines.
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

// The encoding read is not remembered: a document read from UTF-16 or Latin-1 is written as UTF-8
// without a mark.
QByteArray TIniDocument::ToBytes() const
{
    QString text;
    for (const TLine &line : FLines)
        text += line.Text + u'\n';
    return text.toUtf8();
}

void TIniDocument::Build_Index() const
{
    FSections.clear();
    FSectionOf.clear();
    // A later section of a name already seen counts for nothing: no section is open then.
    qsizetype open = -1;
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        const TLine &line = FLines[i];
        if (line.Kind == ilk_Section) {
            if (open >= 0)
                FSections[open].End = i;
            open = -1;
            const QString name = line.Name.toCaseFolded();
            if (!FSectionOf.contains(name)) {
                open = FSections.size();
                FSectionOf.insert(name, open);
                TSectionIndex section;
                section.Header = i;
                section.End = i + 1;
                FSections.append(section);
            }
        } else if (open >= 0 && line.Kind == ilk_Key) {
            TSectionIndex &section = FSections[open];
            const QString key = line.Name.toCaseFolded();
            if (!section.Keys.contains(key))
                section.Keys.insert(key, i - section.Header);
            // Moves on for duplicate keys too, so that a new key is put behind them as well.
            section.KeysEnd = i - section.Header + 1;
        }
    }
    if (open >= 0)
        FSections[open].End = FLines.size();
    FIndexed = true;
}

// The pointer leads into FSections and holds only until the index next grows or is rebuilt.
// Insert_Key compares addresses with it, so it must be given an element of this list and not a
// copy.
const TIniDocument::TSectionIndex *TIniDocument::Find_Section(const QString &aSection) const
{
    if (!FIndexed)
        Build_Index();
    const auto found = FSectionOf.constFind(aSection.toCaseFolded());
    return found == FSectionOf.constEnd() ? nullptr : &FSections[*found];
}

// Turns the offset from the header into an absolute line number; -1 means no such key.
qsizetype TIniDocument::Find_Key(const TSectionIndex &aSection, const QString &aKey) const
{
    const auto found = aSection.Keys.constFind(aKey.toCaseFolded());
    return found == aSection.Keys.constEnd() ? -1 : aSection.Header + *found;
}

std::optional<QString> TIniDocument::Value(const QString &aSection, const QString &aKey) const
{
    const TSectionIndex *section = Find_Section(aSection);
    const qsizetype key = section ? Find_Key(*section, aKey) : -1;
    if (key < 0)
        return std::nullopt;
    return FLines[key].Value;
}

void TIniDocument::Append_Section(const QString &aSection, const TLine &aKeyLine)
{
    TSectionIndex added;
    added.Header = FLines.size();
    added.End = FLines.size() + 2;
    added.KeysEnd = 2;
    added.Keys.insert(aKeyLine.Name.toCaseFolded(), 1);
    FLines.append(Parse_Line(u'[' + aSection + u']'));
    FLines.append(aKeyLine);
    FSectionOf.insert(aSection.toCaseFolded(), FSections.size());
    FSections.append(added);
}

// New keys go behind the section's last key, before its trailing blank lines.
void TIniDocument::Insert_Key(const TSectionIndex &aSection, const QString &aKey,
                              const TLine &aKeyLine)
{
    // A section without keys has KeysEnd 1, which puts the new line directly below the header.
    const qsizetype at = aSection.Header + aSection.KeysEnd;
    FLines.insert(at, aKeyLine);
    for (TSectionIndex &section : FSections) {
        // Later sections move down by one line as a whole; their key offsets count from the header
        // and stay right.
        if (section.Header >= at) {
            ++section.Header;
            ++section.End;
        } else if (&section == &aSection) {
            ++section.End;
            // The new key gets the old KeysEnd as its offset, and only then does KeysEnd step past
            // it.
            section.Keys.insert(aKey.toCaseFolded(), section.KeysEnd++);
        }
    }
}

bool TIniDocument::Set_Value(const QString &aSection, const QString &aKey, const QString &aValue)
{
    const QString section = Trim_Blanks(aSection);
    const QString key = Trim_Blanks(aKey);
    // The names are tested after trimming, so a line break at either end is dropped and only an
    // inner one is refused.
    if (section.isEmpty() || key.isEmpty() || Has_LineBreak(section) || Has_LineBreak(key) ||
        section.contains(u']') || key.contains(u'=') || key.startsWith(u'[') ||
        key.startsWith(u';'))
        return false;
    const TLine line = Make_KeyLine(key, aValue);
    const TSectionIndex *header = Find_Section(section);
    if (!header) {
        Append_Section(section, line);
        return true;
    }
    const qsizetype existing = Find_Key(*header, key);
    // The whole line is replaced in place: "Key = 1" becomes "key=2" if the caller spells it so.
    // Later duplicates stay in the file and still count for nothing.
    if (existing >= 0)
        FLines[existing] = line; // same name ignoring case: the index holds
    else
        Insert_Key(*header, key, line);
    return true;
}

bool TIniDocument::HasSection(const QString &aSection) const
{
    return Find_Section(aSection) != nullptr;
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
    const TSectionIndex *section = Find_Section(aSection);
    if (!section)
        return names;
    // Walks the lines rather than the index's hash, which has no order. Each name is given as its
    // first line spells it.
    for (qsizetype i = section->Header + 1; i < section->End; ++i) {
        if (FLines[i].Kind == ilk_Key && Add_Once(seen, FLines[i].Name))
            names.append(FLines[i].Name);
    }
    return names;
}

void TIniDocument::EraseSection(const QString &aSection)
{
    if (!Find_Section(aSection))
        return;
    const QString name = aSection.toCaseFolded();
    bool erasing = false;
    qsizetype kept = 0;
    // Packs the kept lines towards the front in one pass. All sections of the name must go, since
    // a second one left behind would become the first and bring its old values back. Lines before
    // the first header are kept.
    for (qsizetype i = 0; i < FLines.size(); ++i) {
        if (FLines[i].Kind == ilk_Section)
            erasing = FLines[i].Name.toCaseFolded() == name;
        if (!erasing)
            FLines[kept++] = std::move(FLines[i]);
    }
    FLines.resize(kept);
    FIndexed = false;
}

void TIniDocument::DeleteKey(const QString &aSection, const QString &aKey)
{
    const TSectionIndex *section = Find_Section(aSection);
    if (!section || Find_Key(*section, aKey) < 0)
        return;
    const QString name = aKey.toCaseFolded();
    const auto first = FLines.begin() + section->Header + 1;
    const auto last = FLines.begin() + section->End;
    // Duplicates go too, or the next one would take the place of the deleted key. The range ends
    // at the section's End, so equal keys elsewhere are not touched.
    FLines.erase(std::remove_if(first, last,
                                [&name](const TLine &line) {
                                    return line.Kind == ilk_Key && line.Name.toCaseFolded() == name;
                                }),
                 last);
    FIndexed = false;
}
