/*
 * Tests a document class that holds the text of an INI file in memory. Bytes go in through
 * FromBytes, lookups and changes work on that text, and ToBytes gives it back. The read tests pin
 * down which line answers a lookup, the write tests which lines a change may touch, and the index
 * tests whether lookups still agree with the text after a chain of changes. Several tests read the
 * output anew, since a written line is worth nothing unless the reader gets the same value from
 * it.
 */
#include "MVLib/K_IniDocument.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

QString Value_Of(const TIniDocument &aDoc, const char *aSection, const char *aKey)
{
    return aDoc.Value(aSection, aKey).value_or("<none>");
}

const QByteArray kHandEdited = "; written by hand\r\n"
                               "orphan=before any section\r\n"
                               "[Program]\r\n"
                               "  InitialDir =  /home/alice/Venues  \r\n"
                               "UnitType=1\r\n"
                               "unittype=2\r\n"
                               "no equals sign here\r\n"
                               "=empty key\r\n"
                               "Quoted=\" padded \"\r\n"
                               "Single='x'\r\n"
                               "Half=\"open\r\n"
                               "\r\n"
                               "[ recent files1 ]\r\n"
                               "C0=/a.oryn\r\n"
                               "[PROGRAM]\r\n"
                               "UnitType=3\r\n"
                               "Late=only in the duplicate\r\n";

} // namespace

// Of two sections or keys with the same name only the first answers, so UnitType is 1, neither the
// 2 of unittype nor the 3 of [PROGRAM]. Late stands only in the second [PROGRAM] and is not found
// at all. Lines above the first header cannot be reached, not even with an empty section name.
TEST(IniDocumentRead, FollowsProfileFileRules)
{
    const TIniDocument doc = TIniDocument::FromBytes(kHandEdited);
    const struct
    {
        const char *Section, *Key, *Expected;
    } cases[] = {
        {"Program", "InitialDir", "/home/alice/Venues"}, // blanks around name and value go
        {"program", "INITIALDIR", "/home/alice/Venues"}, // names ignore case
        {"Program", "UnitType", "1"},                    // first of duplicate keys
        {"Program", "Late", "<none>"},                   // first of duplicate sections
        {"Program", "Quoted", " padded "},               // one pair of quotes removed
        {"Program", "Single", "x"},
        {"Program", "Half", "\"open"},
        {"Program", "no equals sign here", "<none>"},
        {"Program", "", "<none>"},
        {"Recent files1", "C0", "/a.oryn"},
        {"", "orphan", "<none>"},
        {"Missing", "C0", "<none>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value_Of(doc, c.Section, c.Key), c.Expected) << c.Section << "/" << c.Key;
    // Names are listed once, in the order and spelling of their first appearance. Lines without an
    // equals sign or without a name before it give no key.
    EXPECT_EQ(doc.Sections(), QStringList({"Program", "recent files1"}));
    EXPECT_EQ(doc.Keys("PROGRAM"),
              QStringList({"InitialDir", "UnitType", "Quoted", "Single", "Half"}));
}

TEST(IniDocumentRead, DecodesTheEncodingsItMeets)
{
    const QString text = QStringLiteral("[S]\nName=Zürich\n");
    // The mark for little-endian UTF-16. The loop therefore puts the low byte first: ü is U+00FC
    // and becomes FC 00.
    QByteArray utf16 = "\xFF\xFE";
    for (QChar c : text)
        utf16.append(static_cast<char>(c.unicode() & 0xFF))
            .append(static_cast<char>(c.unicode() >> 8));
    // In Latin-1 the ü is the single byte FC, which is not valid UTF-8. That row has no mark
    // either, so the reader must decide from the bytes themselves.
    const struct
    {
        const char *Label;
        QByteArray Bytes;
    } cases[] = {
        {"UTF-8", text.toUtf8()},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + text.toUtf8()},
        {"UTF-16 with mark", utf16},
        {"Latin-1", text.toLatin1()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value_Of(TIniDocument::FromBytes(c.Bytes), "s", "name"), "Zürich") << c.Label;
}

TEST(IniDocumentRead, SurvivesDamagedText)
{
    // Since 151 is odd, 256 steps in a row give all 256 byte values, and 4096 steps give each of
    // them 16 times, zeros, line breaks and brackets among them.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>((i * 151 + 7) % 256));
    const QByteArray longLine = "[Big]\nKey=" + QByteArray(1 << 20, 'v') + "\n[Open\nA=1\n";
    // The line break after the junk puts [Big] at the start of a line; without it the header would
    // be the tail of the last junk line.
    const TIniDocument big = TIniDocument::FromBytes(junk + "\n" + longLine);
    EXPECT_EQ(big.Value("Big", "Key")->size(), 1 << 20);
    EXPECT_EQ(Value_Of(big, "Open", "A"), "1"); // a header without "]" still names its section
    // The length of 9 takes in the zeros inside the literal and its terminating one; without it
    // the text would end at the first zero and be empty. Ten bytes must come back, one more than
    // went in.
    EXPECT_EQ(TIniDocument::FromBytes(QByteArray("\0\0[\0]\0=\0", 9)).ToBytes().size(), 10);
}

// A changed key is rewritten in its place with the caller's spelling, so y=2 becomes Y=20. A new
// key goes below the last line of its section but above the blank line that parts it from the next
// header. A new section goes to the end.
TEST(IniDocumentWrite, KeepsEveryUntouchedLine)
{
    TIniDocument doc = TIniDocument::FromBytes("; comment\n"
                                               "[A]\n"
                                               "x = 1   ; not a comment\n"
                                               "junk line\n"
                                               "y=2\n"
                                               "\n"
                                               "[B]\n"
                                               "z=3\n");
    ASSERT_TRUE(doc.Set_Value("a", "Y", "20"));
    ASSERT_TRUE(doc.Set_Value("A", "new", "n"));
    ASSERT_TRUE(doc.Set_Value("C", "k", "v"));
    EXPECT_EQ(doc.ToBytes(), "; comment\n"
                             "[A]\n"
                             "x = 1   ; not a comment\n"
                             "junk line\n"
                             "Y=20\n"
                             "new=n\n"
                             "\n"
                             "[B]\n"
                             "z=3\n"
                             "[C]\n"
                             "k=v\n");
}

// Reading strips blanks around a value and one pair of quotes, so a value with such blanks or
// quotes of its own has to be protected when it is written. The document is read anew from its
// bytes to show that both sides agree.
TEST(IniDocumentWrite, ValuesReadBackAsWritten)
{
    const QString values[] = {"",         " leading", "trailing ",       "\"quoted\"",
                              "'single'", "a=b=c",    "; not a comment", "[not a section]",
                              "Zürich ♪"};
    for (const QString &value : values) {
        TIniDocument doc;
        ASSERT_TRUE(doc.Set_Value("S", "K", value));
        EXPECT_EQ(TIniDocument::FromBytes(doc.ToBytes()).Value("S", "K"), value)
            << value.toStdString();
    }
}

// Each CR and each LF turns into one blank, hence two blanks after "first" and one after "[Evil]".
// If a break got through, the rest of the value would be read as a section and a key.
TEST(IniDocumentWrite, LineBreaksCannotAddEntries)
{
    TIniDocument doc;
    ASSERT_TRUE(doc.Set_Value("S", "K", "first\r\n[Evil]\nInjected=1"));
    const TIniDocument back = TIniDocument::FromBytes(doc.ToBytes());
    EXPECT_EQ(back.Sections(), QStringList{"S"});
    EXPECT_EQ(back.Value("S", "K"), "first  [Evil] Injected=1");
}

// Each of these names would be read back as something else: "a=b" splits at the first equals sign,
// "[K" looks like a header, ";K" like a comment, and "S]" closes its header early. A refusal must
// also leave no trace, such as the header of a section that got no key.
TEST(IniDocumentWrite, RefusesNamesALineCannotHold)
{
    const struct
    {
        const char *Section, *Key;
    } cases[] = {{"", "K"},   {"S", ""},     {"S", "  "}, {"S", "a=b"}, {"S", "[K"},
                 {"S", ";K"}, {"S", "K\nX"}, {"S]", "K"}, {"S\rX", "K"}};
    for (const auto &c : cases) {
        TIniDocument doc;
        EXPECT_FALSE(doc.Set_Value(c.Section, c.Key, "v")) << c.Section << "/" << c.Key;
        EXPECT_TRUE(doc.ToBytes().isEmpty());
    }
}

// Were only the first match removed, the duplicate behind it would become the first and show its
// old value again. So DeleteKey takes C0 and c0, and EraseSection takes [R] and [r].
TEST(IniDocumentWrite, EraseAndDeleteRemoveDuplicatesToo)
{
    TIniDocument doc = TIniDocument::FromBytes("[R]\nC0=a\nc0=b\nC1=c\n[Other]\nK=1\n[r]\nC0=d\n");
    doc.DeleteKey("R", "C0");
    EXPECT_EQ(doc.Keys("R"), QStringList{"C1"});
    doc.EraseSection("r");
    EXPECT_FALSE(doc.HasSection("R"));
    EXPECT_EQ(doc.ToBytes(), "[Other]\nK=1\n");
}

// The first round may change the bytes, for instance by dropping a mark; the second may not change
// them again. With two marks, a second one left at the start of the output would be taken for a
// mark in the next round.
TEST(IniDocumentWrite, WritingIsStableAfterOneRound)
{
    // An array and not a pointer, so that sizeof counts the zeros inside. The code unit D800 after
    // the equals sign has no partner. The terminating zero is taken off below, as it would add
    // half a code unit.
    static const char kLoneSurrogate[] = "\xFF\xFE[\0S\0]\0\n\0K\0=\0\0\xD8\n\0";
    const QByteArray cases[] = {
        "",
        "\r\r",
        "[S]\nK=1",
        "[S]\n\n\n",
        "\xEF\xBB\xBF\xEF\xBB\xBF[S]\nK=1\n",
        QByteArray(kLoneSurrogate, sizeof kLoneSurrogate - 1), // unpaired surrogate
    };
    for (const QByteArray &bytes : cases) {
        const QByteArray once = TIniDocument::FromBytes(bytes).ToBytes();
        EXPECT_EQ(TIniDocument::FromBytes(once).ToBytes(), once) << bytes.toHex().toStdString();
    }
}

namespace {

// Every lookup of a document against the same text read anew, so that what
// the changes did to the document's index is checked against a fresh one.
void Expect_LooksUpAsRead(const TIniDocument &aDoc, const char *aStep)
{
    const TIniDocument fresh = TIniDocument::FromBytes(aDoc.ToBytes());
    // Both spellings of a name are asked for, and one name that never occurs, so that misses are
    // compared as well as hits.
    const char *sections[] = {"A", "a", "B", "R", "r", "New", "NEW", "none"};
    const char *keys[] = {"k", "K", "x", "late", "added", "C0", "c0", "none"};
    for (const char *section : sections) {
        EXPECT_EQ(aDoc.HasSection(section), fresh.HasSection(section)) << aStep << " " << section;
        EXPECT_EQ(aDoc.Keys(section), fresh.Keys(section)) << aStep << " " << section;
        for (const char *key : keys)
            EXPECT_EQ(aDoc.Value(section, key), fresh.Value(section, key))
                << aStep << " " << section << "/" << key;
    }
}

} // namespace

// The steps share one document and build on each other, so their order matters. Those with an
// empty Change look up something that the step before should have left alone or moved correctly.
TEST(IniDocumentIndex, LookupsStayRightThroughEveryChange)
{
    TIniDocument doc = TIniDocument::FromBytes("top=1\n"
                                               "[A]\nk=1\nK=2\n\n"
                                               "[B]\nx=1\n"
                                               "[a]\nk=3\nlate=4\n"
                                               "[R]\nC0=r\n");
    const struct
    {
        const char *Label;
        std::function<void(TIniDocument &)> Change;
        const char *Section, *Key, *Expected;
    } steps[] = {
        {"read", [](TIniDocument &) {}, "a", "K", "1"},
        {"a duplicate section counts for nothing", [](TIniDocument &) {}, "A", "late", "<none>"},
        {"a key added before later sections",
         [](TIniDocument &d) { d.Set_Value("a", "added", "5"); }, "A", "ADDED", "5"},
        {"later sections moved with it", [](TIniDocument &) {}, "b", "X", "1"},
        {"a value replaced", [](TIniDocument &d) { d.Set_Value("A", "K", "6"); }, "A", "k", "6"},
        {"a new section", [](TIniDocument &d) { d.Set_Value("New", "k", "7"); }, "NEW", "K", "7"},
        {"a key of the new section", [](TIniDocument &d) { d.Set_Value("new", "x", "8"); }, "New",
         "x", "8"},
        {"a key deleted with its duplicate", [](TIniDocument &d) { d.DeleteKey("A", "k"); }, "A",
         "K", "<none>"},
        {"a key set after its delete", [](TIniDocument &d) { d.Set_Value("A", "k", "9"); }, "a",
         "k", "9"},
        {"a section erased with its duplicate", [](TIniDocument &d) { d.EraseSection("A"); }, "a",
         "added", "<none>"},
        {"sections after the erased ones", [](TIniDocument &) {}, "R", "c0", "r"},
        {"a section set after its erase", [](TIniDocument &d) { d.Set_Value("a", "late", "10"); },
         "A", "LATE", "10"},
        {"a key of a section erased and set again",
         [](TIniDocument &d) {
             // The section comes back at the end of the document. The second Set_Value finds the
             // key in spite of its case and rewrites the line, which is why the final text has the
             // header R but the key c0.
             d.EraseSection("r");
             d.Set_Value("R", "C0", "11");
             d.Set_Value("r", "c0", "12");
         },
         "R", "C0", "12"},
    };
    for (const auto &step : steps) {
        step.Change(doc);
        EXPECT_EQ(Value_Of(doc, step.Section, step.Key), step.Expected) << step.Label;
        Expect_LooksUpAsRead(doc, step.Label);
    }
    EXPECT_EQ(doc.ToBytes(), "top=1\n"
                             "[B]\nx=1\n"
                             "[New]\nk=7\nx=8\n"
                             "[a]\nlate=10\n"
                             "[R]\nc0=12\n");
}

TEST(IniDocumentIndex, NamesCompareIgnoringCaseBeyondAscii)
{
    // Letters are matched one to one, so Ö equals ö and Σ equals σ, but ß cannot match two
    // letters.
    const TIniDocument doc = TIniDocument::FromBytes("[Größe]\nÄnderung=1\n[ΣΟΦΊΑ]\nΚλειδί=2\n");
    EXPECT_EQ(Value_Of(doc, "GRÖSSE", "änderung"), "<none>"); // ß is no "SS" to a profile file
    EXPECT_EQ(Value_Of(doc, "grÖße", "ÄNDERUNG"), "1");
    EXPECT_EQ(Value_Of(doc, "σοφία", "κλειδί"), "2");
}
