#pragma once

// The text of an ini file as sections of key=value lines, with the rules of
// Windows profile files: section and key names compare ignoring case, the
// first of duplicate sections or keys is the one that counts, values are plain
// text trimmed of blanks and of one pair of enclosing quotes, lines starting
// with ";" are comments. Every line that is not changed is written back as it
// was read, so comments, junk and unknown entries survive a write.
// Lookups go through an index that a const document builds when first asked,
// so one document is not to be read from two threads at once.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TIniDocument
{
public:
    // Reads UTF-8 (with or without byte-order mark) or UTF-16 with a byte-order
    // mark; text that is not valid UTF-8 is taken as Latin-1.
    static TIniDocument FromBytes(const QByteArray &aBytes);
    // UTF-8, one "\n" after every line.
    QByteArray ToBytes() const;

    std::optional<QString> Value(const QString &aSection, const QString &aKey) const;
    // False (and nothing changed) for a name that an ini line cannot hold: empty,
    // or with a line break, a key with "=" or starting with "[" or ";", a
    // section with "]". Line breaks in the value become blanks; a value that
    // would lose blanks or quotes when read back is written in double quotes.
    bool Set_Value(const QString &aSection, const QString &aKey, const QString &aValue);

    bool HasSection(const QString &aSection) const;
    // Section names in file order, each once.
    QStringList Sections() const;
    // Key names of the section in file order, each once.
    QStringList Keys(const QString &aSection) const;

    // Removes every section of that name with its lines.
    void EraseSection(const QString &aSection);
    // Removes every line of that key in the section.
    void DeleteKey(const QString &aSection, const QString &aKey);

    // Equal text; the index is no part of it.
    bool operator==(const TIniDocument &aOther) const { return FLines == aOther.FLines; }

private:
    enum TLineKinds : int
    {
        ilk_Other,
        ilk_Section,
        ilk_Key
    };
    struct TLine
    {
        TLineKinds Kind = ilk_Other;
        QString Text; // the line as it stands in the file
        QString Name; // section or key name
        QString Value;
        bool operator==(const TLine &) const = default;
    };

    // Where the first section of one name lies, and its keys: a lookup then
    // costs no walk through the file, so reading a file of many sections
    // stays linear in its size. Key lines lie at offsets from the header, so
    // that a line put in before the section moves only the header.
    struct TSectionIndex
    {
        qsizetype Header = 0;
        qsizetype End = 0;              // the line after the section's last one
        qsizetype KeysEnd = 1;          // offset of the line after the last key line
        QHash<QString, qsizetype> Keys; // case-folded name -> offset of the first line
    };

    static TLine Parse_Line(const QString &aText);
    static TLine Make_KeyLine(const QString &aKey, const QString &aValue);
    const TSectionIndex *Find_Section(const QString &aSection) const;
    qsizetype Find_Key(const TSectionIndex &aSection, const QString &aKey) const;
    void Build_Index() const;
    void Append_Section(const QString &aSection, const TLine &aKeyLine);
    void Insert_Key(const TSectionIndex &aSection, const QString &aKey, const TLine &aKeyLine);

    QList<TLine> FLines;
    // Built on the first lookup and kept right by every change that is
    // cheaper to follow than to rebuild; the others drop it.
    mutable QList<TSectionIndex> FSections;
    mutable QHash<QString, qsizetype> FSectionOf; // case-folded name -> index in FSections
    mutable bool FIndexed = false;
};
