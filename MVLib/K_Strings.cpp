/*
 * Trims, compares, splits and shortens text, both as QString values and as zero-terminated QChar
 * buffers. The QString routines return new strings or fill result parameters, while the trimming
 * and token routines for buffers work in place, writing null characters into the caller's text.
 * Small helpers at the top settle what counts as blank, how ASCII case folds and where a buffer
 * ends.
 */
#include "MVLib/K_Strings.h"

namespace {
// Code 0 does not count as blank here, so a scan over blanks stops at the terminating null instead
// of running past the buffer.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 32;
}

QChar AsciiLower(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') ? QChar(char16_t(u + ('a' - 'A'))) : c;
}

// Trims blanks and control characters (codes up to 32) at both ends.
QString TrimBlanks(const QString &s)
{
    qsizetype first = 0, last = s.size();
    while (first < last && s.at(first).unicode() <= 32)
        ++first;
    while (last > first && s.at(last - 1).unicode() <= 32)
        --last;
    return s.mid(first, last - first);
}

qsizetype PCharLength(const QChar *p)
{
    qsizetype n = 0;
    while (!p[n].isNull())
        ++n;
    return n;
}
} // namespace

bool Str_IsEmpty(const QString &s)
{
    return s.isEmpty();
}

bool Str_NotEmpty(const QString &s)
{
    return !s.isEmpty();
}

bool PChar_NotEmpty(const QChar *p)
{
    return p != nullptr && !p->isNull();
}

bool Str_SameText(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (AsciiLower(a.at(i)) != AsciiLower(b.at(i)))
            return false;
    return true;
}

bool IsDigitChar(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool PChar_IsBlankAt(const QChar *p)
{
    return p != nullptr && IsBlankOrControl(*p);
}

// p may end up inside the buffer, so a caller that owns the memory must keep the original pointer.
void PChar_TrimInPlace(QChar *&p)
{
    if (p == nullptr)
        return;
    while (PChar_IsBlankAt(p))
        ++p;
    qsizetype n = PCharLength(p);
    while (n > 0 && IsBlankOrControl(p[n - 1]))
        p[--n] = QChar(0);
}

bool PChar_NextToken(QChar *p, QChar *&next, const QChar *sep)
{
    if (p == nullptr || sep == nullptr || p->isNull())
        return false;
    // One pass up to the separator, so that walking a long list stays linear.
    const qsizetype sepLength = PCharLength(sep);
    QChar *q = p;
    for (; !q->isNull(); ++q) {
        qsizetype k = 0;
        // The terminating null of the text cannot match, as sep has no null within sepLength, so
        // the comparison stays inside the buffer.
        while (k < sepLength && q[k] == sep[k])
            ++k;
        // With "a;b" and ";" the buffer becomes "a" and next points at "b". An empty separator
        // cuts nothing: the whole text is one token.
        if (sepLength > 0 && k == sepLength) {
            *q = QChar(0);
            next = q + sepLength;
            return true;
        }
    }
    next = q;
    return true;
}

int Str_LastPos(const QString &sub, const QString &s)
{
    if (sub.isEmpty() || s.isEmpty())
        return 0;
    // No match gives -1 from lastIndexOf, hence 0 here.
    return int(s.lastIndexOf(sub)) + 1;
}

bool Split_AtSeparator(const QString &s, QString &left, QString &right, bool FromEnd,
                       const QString &sep)
{
    left.clear();
    right.clear();
    if (s.isEmpty())
        return false;
    // An empty separator counts as not found in both directions; indexOf alone would report a
    // match at 0.
    const qsizetype k =
        FromEnd ? qsizetype(Str_LastPos(sep, s)) - 1 : (sep.isEmpty() ? -1 : s.indexOf(sep));
    if (k < 0) {
        left = TrimBlanks(s);
        return false;
    }
    left = TrimBlanks(s.left(k));
    right = TrimBlanks(s.mid(k + sep.size()));
    return true;
}

QString Trim_Separators(const QString &s)
{
    const auto isSeparator = [](QChar c) {
        return c.unicode() <= 32 || c == QLatin1Char(',') || c == QLatin1Char(';') ||
               c == QLatin1Char('|');
    };
    qsizetype first = 0, last = s.size();
    while (first < last && isSeparator(s.at(first)))
        ++first;
    while (last > first && isSeparator(s.at(last - 1)))
        --last;
    return s.mid(first, last - first);
}

QString Str_Shorten(const QString &s, int limit)
{
    if (limit == 0 || s.size() <= limit)
        return s;
    // A limit of 8 turns "abcdefghij" into "abcde...". The clamp is needed because left() with a
    // negative count returns the whole string.
    return s.left(qMax(limit - 3, 0)) + QStringLiteral("...");
}

void Append_Strings(const QStringList &src, QStringList &dst)
{
    dst.append(src);
}

QByteArray AnsiStr_Repeat(const QByteArray &s, int n)
{
    return n > 0 ? s.repeated(n) : QByteArray();
}
