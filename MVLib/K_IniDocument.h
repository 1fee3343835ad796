#pragma once

// The text of an ini file as sections of key=value lines, with the rules of
// Windows profile files: section and key names compare ignoring case, the
// first of duplicate sections or keys is the one that counts, values are plain
// text trimmed of blanks and of one pair of enclosing quotes, lines starting
// with ";" are comments. Every line that is not changed is written back as it
// was read, so comments, junk and unknown entries survive a write.

#include <QByteArray>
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

    bool operator==(const TIniDocument &) const = default;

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

    static TLine Parse_Line(const QString &aText);
    static TLine Make_KeyLine(const QString &aKey, const QString &aValue);
    qsizetype Find_Section(const QString &aSection) const;
    qsizetype Section_End(qsizetype aHeader) const;
    qsizetype Find_Key(qsizetype aHeader, const QString &aKey) const;

    QList<TLine> FLines;
};
