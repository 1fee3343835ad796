/*
 * Checks the string helpers on two kinds of text: QString values, and zero-terminated QChar arrays
 * that the PChar_ functions work on directly. For the second kind, Buffer builds a writable array
 * that the test keeps alive in a local variable, and Text reads the result back into a QString for
 * comparison. The tests share no state, so their order doesn't matter.
 */
#include "MVLib/K_Strings.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A writable zero-terminated copy of a text.
std::vector<QChar> Buffer(const QString &s)
{
    std::vector<QChar> b(s.begin(), s.end());
    // Text stops only at a zero, so without this one it would read past the end. It also gives an
    // empty text one readable element.
    b.push_back(QChar(0));
    return b;
}

QString Text(const QChar *p)
{
    QString s;
    while (!p->isNull())
        s += *p++;
    return s;
}

TEST(Text, EmptinessAndCase)
{
    EXPECT_TRUE(Str_IsEmpty(QString()));
    EXPECT_TRUE(Str_NotEmpty("a"));
    EXPECT_TRUE(Str_SameText("Abc", "aBC"));
    EXPECT_TRUE(Str_SameText("", ""));
    EXPECT_FALSE(Str_SameText("", "a"));
    EXPECT_FALSE(Str_SameText("Abc", "Abd"));
    // Only ASCII letters fold.
    EXPECT_FALSE(Str_SameText(QString::fromUtf8("Ä"), QString::fromUtf8("ä")));
    EXPECT_TRUE(IsDigitChar('7'));
    EXPECT_FALSE(IsDigitChar(QChar(0x0663))); // Arabic-Indic three
}

TEST(Text, ZeroTerminatedHelpers)
{
    EXPECT_FALSE(PChar_NotEmpty(nullptr));
    auto empty = Buffer("");
    EXPECT_FALSE(PChar_NotEmpty(empty.data()));
    auto tab = Buffer("\tx");
    EXPECT_TRUE(PChar_IsBlankAt(tab.data()));
    EXPECT_FALSE(PChar_IsBlankAt(nullptr));
    EXPECT_FALSE(PChar_IsBlankAt(empty.data()));

    // Carriage return and newline are trimmed like spaces, but the blank between a and b stays.
    auto padded = Buffer("  \r a b \n ");
    QChar *p = padded.data();
    PChar_TrimInPlace(p);
    EXPECT_EQ(Text(p), "a b");
    auto blanks = Buffer("   ");
    p = blanks.data();
    PChar_TrimInPlace(p);
    EXPECT_EQ(Text(p), "");
}

TEST(Text, NextTokenWalksTheList)
{
    auto list = Buffer("1;2;");
    const QChar sep[] = {QChar(';'), QChar(0)};
    QChar *p = list.data();
    QChar *next = nullptr;
    QStringList tokens;
    // Text(p) reads up to a zero, so each call has to end the token at p and set next to the rest.
    // "1;2;" gives 1, then 2; the empty rest after the last separator is no token.
    while (PChar_NextToken(p, next, sep)) {
        tokens << Text(p);
        p = next;
    }
    EXPECT_EQ(tokens, QStringList({"1", "2"}));
    EXPECT_FALSE(PChar_NextToken(nullptr, next, sep));
    EXPECT_FALSE(PChar_NextToken(list.data(), next, nullptr));

    auto multi = Buffer("a<>b");
    const QChar sep2[] = {QChar('<'), QChar('>'), QChar(0)};
    ASSERT_TRUE(PChar_NextToken(multi.data(), next, sep2));
    EXPECT_EQ(Text(multi.data()), "a");
    EXPECT_EQ(Text(next), "b");
}

TEST(Text, LastPosAndSplit)
{
    // Positions count from 1, which leaves 0 free for "not found": the second "=" has index 3 and
    // gives 4.
    EXPECT_EQ(Str_LastPos("=", "a=b=c"), 4);
    EXPECT_EQ(Str_LastPos("x", "a=b"), 0);
    EXPECT_EQ(Str_LastPos("", "a"), 0);
    struct Case
    {
        QString s;
        bool fromEnd;
        bool found;
        QString left, right;
    } cases[] = {
        {"a=b=c", true, true, "a=b", "c"}, {"a=b=c", false, true, "a", "b=c"},
        {"abc", false, false, "abc", ""},  {" Width = 12 ", false, true, "Width", "12"},
        {"", false, false, "", ""},        {"=x", false, true, "", "x"},
    };
    for (const Case &c : cases) {
        // Preset so that a call leaving an output untouched fails, even where the expected part is
        // empty.
        QString left = "junk", right = "junk";
        EXPECT_EQ(Split_AtSeparator(c.s, left, right, c.fromEnd, "="), c.found)
            << c.s.toStdString();
        EXPECT_EQ(left, c.left) << c.s.toStdString();
        EXPECT_EQ(right, c.right) << c.s.toStdString();
    }
}

TEST(Text, TrimShortenAppendRepeat)
{
    EXPECT_EQ(Trim_Separators(" ;a, b|; "), "a, b");
    EXPECT_EQ(Trim_Separators(",;|"), "");
    // The limit includes the dots: five letters plus three make 8.
    EXPECT_EQ(Str_Shorten("abcdefghij", 8), "abcde...");
    EXPECT_EQ(Str_Shorten("abcdefghij", 10), "abcdefghij");
    EXPECT_EQ(Str_Shorten("abcdefghij", 0), "abcdefghij");
    // Only 0 means no limit; a limit below 4 leaves just the dots.
    EXPECT_EQ(Str_Shorten("abcdefghij", 2), "...");
    EXPECT_EQ(Str_Shorten("abcdefghij", -1), "...");
    QStringList dst{"x"};
    Append_Strings({"y", "z"}, dst);
    EXPECT_EQ(dst, QStringList({"x", "y", "z"}));
    EXPECT_EQ(AnsiStr_Repeat(QByteArray(1, '\0'), 260).size(), 260);
    EXPECT_EQ(AnsiStr_Repeat("ab", 0), QByteArray());
}

} // namespace
