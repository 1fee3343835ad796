#pragma once
// Small text routines shared by the formatter, the parser, the settings file and
// the file helpers. Positions are 1-based; zero-terminated texts are UTF-16
// buffers (QChar *) ending in a null character.

#include <QByteArray>
#include <QString>
#include <QStringList>

bool Str_IsEmpty(const QString &s);
bool Str_NotEmpty(const QString &s);
bool PChar_NotEmpty(const QChar *p);
// Equal ignoring the case of ASCII letters only.
bool Str_SameText(const QString &a, const QString &b);
bool IsDigitChar(QChar c);
// The first character is a control character or a blank (codes 1 to 32).
bool PChar_IsBlankAt(const QChar *p);
// Moves p past leading blanks and overwrites trailing ones with null characters.
void PChar_TrimInPlace(QChar *&p);
// Cuts the token at the first separator; next points behind the separator, or to
// the terminating null when there is none.
bool PChar_NextToken(QChar *p, QChar *&next, const QChar *sep);
int Str_LastPos(const QString &sub, const QString &s);
bool Split_AtSeparator(const QString &s, QString &left, QString &right, bool FromEnd,
                       const QString &sep);
// Without leading and trailing blanks, control characters, ",", ";" and "|".
QString Trim_Separators(const QString &s);
QString Str_Shorten(const QString &s, int limit);
void Append_Strings(const QStringList &src, QStringList &dst);
QByteArray AnsiStr_Repeat(const QByteArray &s, int n);
