// The text styles and characters of RTF that change what a text says:
// superscript, subscript and strike-out, hidden text, and the characters of
// the Symbol font; read, drawn in an annotation, and written back.

#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "support/PictureBytes.h"
#include "support/RtfTexts.h"
#include "support/ShownAnnot.h"
#include "support/WindowShots.h"

#include <QImage>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace rtftexts;

namespace {

// Like a plain document in Arial, but with Symbol as font 1, marked by charset 2. Text is in Arial
// until the body switches with \f1, so the same wrapper serves the style cases and the symbol
// cases.
QByteArray StylesRtf(const QByteArray &aBody)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}" +
           aBody + "}";
}

// RTF, or a part of it, and the text it reads as.
struct TTextCase
{
    const char *Name;
    QByteArray Input;
    // Paragraphs are parted by \n and a picture reads as U+FFFC. A \par at the very end leaves an
    // empty last paragraph, hence the closing \n in "A  B\n".
    const char16_t *Text;
};

} // namespace

// ---------------------------------------------------------------------------
// Superscript, subscript and strike-out

TEST(RtfTextStyles, RaisedLoweredAndStruckTextKeepsItsStyle)
{
    const struct
    {
        const char *Name;
        QByteArray Body;
        std::string Runs;
    } Cases[] = {
        {"superscript", "10{\\super \\u8722\\'2d3} W", "[10][\u22123^][ W]"},
        {"subscript", "H{\\sub 2}O", "[H][2_][O]"},
        {"raised by half-points", "m{\\up6 2}", "[m][2^]"},
        {"raised by the default", "m\\up 2", "[m][2^]"},
        {"lowered by half-points", "x{\\dn4 i}", "[x][i_]"},
        {"ends of raised and lowered text",
         "a\\up6 b\\up0 c\\dn6 d\\dn0 e\\super f\\nosupersub g\\sub h\\plain i",
         "[a][b^][c][d_][e][f^][g][h_][i]"},
        {"the group's end", "{\\super a}b{\\sub c}d", "[a^][b][c_][d]"},
        {"subscript after superscript", "{\\super a\\sub b}", "[a^][b_]"},
        {"strike-out", "{\\strike old} new", "[old-][ new]"},
        {"strike-out ended", "\\strike old\\strike0  new", "[old-][ new]"},
        {"double strike-out", "\\striked1 old\\striked0  new", "[old-][ new]"},
        {"struck superscript", "m{\\super\\strike 2}", "[m][2^-]"},
        {"across paragraphs", "{\\super a\\par b}c", "[a^]|[b^][c]"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Read_Styled(StylesRtf(C.Body)), C.Runs) << C.Name;
}

TEST(RtfTextStyles, WrittenBackAsWordProcessorsReadThem)
{
    const QByteArray First = StylesRtf("10{\\super -3} W, H{\\sub 2}O, m{\\up6 2}, {\\strike 4 dB} 3 dB");
    QTextDocument Doc;
    ASSERT_TRUE(Read_RTF(First, Doc));
    const QByteArray Written = Write_RTF(Doc);
    // The space after \super matters here: in "\super-3" the -3 would become the number of the
    // control word and vanish from the text.
    EXPECT_TRUE(Written.contains("\\super -3}")) << Written.toStdString();
    EXPECT_TRUE(Written.contains("\\sub 2}")) << Written.toStdString();
    EXPECT_TRUE(Written.contains("\\super 2}")) << Written.toStdString();
    EXPECT_TRUE(Written.contains("\\strike 4 dB}")) << Written.toStdString();
    // Read and written again, the styles and the bytes stay.
    QTextDocument Again;
    ASSERT_TRUE(Read_RTF(Written, Again));
    EXPECT_EQ(Styled(Again), "[10][-3^][ W, H][2_][O, m][2^][, ][4 dB-][ 3 dB]");
    // The first writing may change the form of the source, the second may change nothing.
    EXPECT_EQ(Write_RTF(Again), Written);
}

// Pins the whole output byte by byte, so any change to the header, the tables or the order of
// words in a run shows up here, even one that readers would not notice.
TEST(RtfTextStyles, TextWithoutThemIsWrittenAsBefore)
{
    QTextDocument Doc;
    Doc.setDefaultFont(QFont(QStringLiteral("Verdana"), 8));
    QTextCharFormat Plain;
    Plain.setFontFamilies(QStringList{QStringLiteral("Verdana")});
    Plain.setFontPointSize(8);
    QTextCursor(&Doc).insertText(QStringLiteral("x = 3 m"), Plain);
    // \fs counts half-points, so 8 points are written as \fs16. No style word appears, because the
    // text is neither raised, lowered nor struck.
    EXPECT_EQ(Write_RTF(Doc), "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                              "{\\fonttbl{\\f0\\fnil Verdana;}}\n{\\colortbl;}\n"
                              "\\pard\\ql {\\f0\\fs16 x = 3 m}}\n");
}

// ---------------------------------------------------------------------------
// Hidden text

TEST(RtfHiddenText, IsLeftOut)
{
    // Only the hidden letters go, the spaces around them stay: "A {\v HIDDEN} B" keeps both and
    // reads "A  B". Hiding ends with its group, so a hidden field code does not hide the field's
    // result, and in {\v 3}4 just the 4 is left.
    const TTextCase Cases[] = {
        {"hidden group, its paragraph ended", "{\\rtf1\\ansi A {\\v HIDDEN} B\\par}", u"A  B\n"},
        {"ended by \\v0", "{\\rtf1\\ansi A \\v HIDDEN\\v0  B}", u"A  B"},
        {"ended by \\plain", "{\\rtf1\\ansi A \\v HIDDEN\\plain  B}", u"A  B"},
        {"characters of every kind", "{\\rtf1\\ansi A{\\v \\u937\\'3f\\'e9\\tab\\~\\emdash x}B}",
         u"AB"},
        {"field code", "{\\rtf1\\ansi {\\field{\\*\\fldinst {\\v HYPERLINK x}}{\\fldrslt site}}}",
         u"site"},
        {"hidden in part of a field result",
         "{\\rtf1\\ansi {\\field{\\*\\fldinst PAGEREF x}{\\fldrslt {\\v 3}4}}}", u"4"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Read_Text(C.Input), QString::fromUtf16(C.Text)) << C.Name;
}

TEST(RtfHiddenText, PicturesInItAreLeftOut)
{
    const QByteArray Png = picturebytes::Encoded(picturebytes::MonoImage(4, 3), "PNG").toHex();
    const QByteArray Pict = "{\\pict\\pngblip " + Png + "}";
    // A shape picture comes twice, in \shppict and again in \nonshppict, and both copies must go.
    // The last case is the counter-check: the same picture outside the hidden group is kept, so
    // the others are empty because of \v and not because of the image.
    const TTextCase Cases[] = {
        {"a hidden picture", "{\\rtf1\\ansi A{\\v " + Pict + "}B}", u"AB"},
        {"a hidden shape picture",
         "{\\rtf1\\ansi A{\\v {\\*\\shppict" + Pict + "}{\\nonshppict" + Pict + "}}B}", u"AB"},
        {"a picture after hidden text", "{\\rtf1\\ansi A{\\v x}" + Pict + "B}", u"A\uFFFCB"},
    };
    for (const auto &C : Cases)
        EXPECT_EQ(Read_Text(C.Input), QString::fromUtf16(C.Text)) << C.Name;
}

// ---------------------------------------------------------------------------
// The Symbol font

TEST(RtfSymbolFont, CharactersReadAsTheirUnicodeCharacters)
{
    // The fonts separate name from charset: font 2 is called Symbol without the symbol charset,
    // font 3 has that charset under another name. Font 2 is translated and font 3 is not, so the
    // name decides.
    const QByteArray Fonts = "{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 Symbol;}"
                             "{\\f2\\froman\\fprq2\\fcharset0 Symbol;}"
                             "{\\f3\\fnil\\fcharset2 Wingdings;}}";
    const TTextCase Cases[] = {
        {"private code", "{\\f1 \\u61617\\'b1}3 dB", u"\u00b13 dB"},
        {"negative private code", "{\\f1 \\u-3919\\'b1}3 dB", u"\u00b13 dB"},
        {"Greek", "{\\f1 \\u61527\\'57\\u-3999\\'61\\u61549\\'6d}", u"\u03a9\u03b1\u03bc"},
        {"without fallback", "{\\f1\\uc0 \\u-3919 3 dB}", u"\u00b13 dB"},
        {"font of the Western charset", "{\\f2 \\u61617\\'3f\\u61472\\'3f\\u61527\\'3f}",
         u"\u00b1 \u03a9"},
        {"8-bit code", "{\\f1 \\'b1\\'b4\\'ae}", u"\u00b1\u00d7\u2192"},
        {"plain 8-bit byte", "{\\f1 \xb1\xb4}", u"\u00b1\u00d7"},
        {"code the encoding lacks", "{\\f1 \\u61680\\'f0\\u61567\\'7f}", u"\uf0f0\uf07f"},
        {"7-bit characters stay", "{\\f1 p(a)}", u"p(a)"},
        {"Unicode characters stay", "{\\f1 \\u945\\'3f\\u177\\'b1}", u"\u03b1\u00b1"},
        {"other fonts keep private codes", "{\\f0 \\u61617\\'b1}{\\f3 \\u61514\\'4a}",
         u"\uf0b1\uf04a"},
        {"other fonts keep 8-bit codes", "{\\f0 \\'b4}{\\f3 \\'b4}", u"\u00b4\u00b4"},
        {"only text in the font", "{\\f1 \\'b1}\\'b1\\u61617\\'3f", u"\u00b1\u00b1\uf0b1"},
    };
    for (const auto &C : Cases) {
        // The inputs are only parts of a document. The code page matters for the other fonts,
        // where \'b4 must read as U+00B4.
        const QByteArray Doc = "{\\rtf1\\ansi\\ansicpg1252\\deff0" + Fonts + C.Input + "}";
        EXPECT_EQ(Read_Text(Doc), QString::fromUtf16(C.Text)) << C.Name;
    }
}

// Text is in the font it shows in: a font named after the text is still
// that font, and a font the table lacks is the default font.
TEST(RtfSymbolFont, TheFontIsTheOneTheTextShowsIn)
{
    // The first case has its font table behind the text, so a character's font cannot be settled
    // while the text is being read. In the second, \f5 is missing from the table and \deff0 leads
    // to Symbol, so the code is translated; in the last, \deff1 leads to Arial and the private
    // code stays.
    const TTextCase Cases[] = {
        {"font named after the text", "{\\rtf1{\\f1 \\u61617\\'3f}{\\fonttbl{\\f1 Symbol;}}}",
         u"\u00b1"},
        {"unknown font", "{\\rtf1\\deff0{\\fonttbl{\\f0 Symbol;}}{\\f5 \\u61617\\'3f}}", u"\u00b1"},
        {"no font", "{\\rtf1{\\fonttbl{\\f0 Symbol;}}\\u61617\\'3f}", u"\u00b1"},
        {"default font of another name",
         "{\\rtf1\\deff1{\\fonttbl{\\f0 Symbol;}{\\f1 Arial;}}"
         "{\\f5 \\u61617\\'3f}}",
         u"\uf0b1"},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(C.Input, Doc));
        // The text is checked before writing too, so a failure tells whether the first reading or
        // the round trip went wrong. The untranslated U+F0B1 of the last case must come back as it
        // is.
        EXPECT_EQ(RichView_PlainText(Doc), QString::fromUtf16(C.Text)) << C.Name;
        // Written and read again, the text stays.
        EXPECT_EQ(Read_Text(Write_RTF(Doc)), QString::fromUtf16(C.Text)) << C.Name;
    }
}

TEST(RtfSymbolFont, ReadCharactersAreWrittenAsTheirUnicodeCharacters)
{
    QTextDocument Doc;
    ASSERT_TRUE(Read_RTF(StylesRtf("{\\f1 \\u61617\\'b1}3 dB"), Doc));
    const QByteArray Written = Write_RTF(Doc);
    // Once translated, the character no longer needs the Symbol font, and the font must not linger
    // in the table either.
    EXPECT_FALSE(Written.contains("Symbol")) << Written.toStdString();
    EXPECT_TRUE(Written.contains("{\\f0\\fs24 \\u177\\'b13 dB}")) << Written.toStdString();
    QTextDocument Again;
    ASSERT_TRUE(Read_RTF(Written, Again));
    EXPECT_EQ(RichView_PlainText(Again), QStringLiteral("\u00b13 dB"));
    EXPECT_EQ(Write_RTF(Again), Written);
}

// Every character of the symbol picker, in the Symbol font as the annotation
// editor inserted it before, reads back as it went in.
TEST(RtfSymbolFont, PickerCharactersReadBackAsTheyWentIn)
{
    QTextDocument Doc;
    QTextCursor C(&Doc);
    QTextCharFormat Symbol;
    Symbol.setFontFamilies(QStringList{QStringLiteral("Symbol")});
    Symbol.setProperty(cSymbolCharsetProperty, true);
    QString Chars;
    for (const QChar Code : Get_SymbolChars()) {
        // A result of 0 means the code has no Unicode character, and it is skipped. The value is a
        // single code point with no terminator, so the length 1 has to be passed on.
        const char32_t U = SymbolCode_ToUnicode(Code.unicode());
        if (U != 0)
            Chars += QString::fromUcs4(&U, 1);
    }
    // Guards against an empty or shortened list, with which the comparison at the end would pass
    // while testing next to nothing.
    ASSERT_GT(Chars.size(), 170);
    C.insertText(Chars, Symbol);
    // Text typed after a symbol takes its format.
    C.insertText(QStringLiteral(" dB p"), Symbol);
    QTextDocument Back;
    ASSERT_TRUE(Read_RTF(Write_RTF(Doc), Back));
    // The trailing p is the delicate part: written in the Symbol font, it must come back as the
    // letter p and not as a Greek one.
    EXPECT_EQ(RichView_PlainText(Back), Chars + QStringLiteral(" dB p"));
}

// ---------------------------------------------------------------------------
// What an annotation draws

namespace {

// An annotation of an RTF text, large, without frame, on white.
QImage StylesDrawn(const QByteArray &aRtf)
{
    // Only the font is named, the other settings keep their defaults, so pictures compared with
    // each other are drawn alike.
    return shownannot::Drawn(aRtf, {QStringLiteral("DejaVu Sans")});
}

// Splits at mid-grey, so the pale pixels of smoothed letter edges count as background. The point
// must lie inside the image.
bool IsInk(const QImage &aImg, int X, int Y)
{
    return qGray(aImg.pixel(X, Y)) < 128;
}

// The ink's rows between two columns: first and last, -1 without ink.
std::pair<int, int> InkRows(const QImage &aImg, int aLeft, int aRight)
{
    // The column aRight itself is not searched, so neighbouring ranges can share a border. Rows
    // are scanned downwards: the first hit fixes Top, while Bottom moves on with each later one.
    int Top = -1, Bottom = -1;
    for (int Y = 0; Y < aImg.height(); ++Y)
        for (int X = aLeft; X < aRight; ++X)
            if (IsInk(aImg, X, Y)) {
                Top = Top < 0 ? Y : Top;
                Bottom = Y;
            }
    return {Top, Bottom};
}

// The ink's columns, -1 without ink.
std::pair<int, int> InkColumns(const QImage &aImg)
{
    // Columns form the outer loop here, so the first hit is the leftmost ink in any row.
    int Left = -1, Right = -1;
    for (int X = 0; X < aImg.width(); ++X)
        for (int Y = 0; Y < aImg.height(); ++Y)
            if (IsInk(aImg, X, Y)) {
                Left = Left < 0 ? X : Left;
                Right = X;
            }
    return {Left, Right};
}

// The longest horizontal line of ink.
int LongestInkLine(const QImage &aImg)
{
    int Longest = 0;
    for (int Y = 0; Y < aImg.height(); ++Y)
        for (int X = 0, Run = 0; X < aImg.width(); ++X) {
            // Run starts afresh in every row and falls to 0 at each gap: ink, ink, gap, ink counts
            // 1, 2, 0, 1 and leaves a longest line of 2.
            Run = IsInk(aImg, X, Y) ? Run + 1 : 0;
            Longest = std::max(Longest, Run);
        }
    return Longest;
}

} // namespace

// The second half of "HH" raised or lowered stands above or below the first;
// struck text has a line through it.
TEST(RtfTextStylesDrawn, RaisedLoweredAndStruckTextIsDrawnSo)
{
    const QImage Plain = StylesDrawn(StylesRtf("HH"));
    const QImage Super = StylesDrawn(StylesRtf("H{\\super H}"));
    const QImage Sub = StylesDrawn(StylesRtf("H{\\sub H}"));
    Keep_Picture(Super, "annotation_superscript.png");
    Keep_Picture(Sub, "annotation_subscript.png");
    const auto [Left, Right] = InkColumns(Plain);
    // Without ink both ends are -1 and the width is 0, so an empty picture stops the test here.
    ASSERT_GT(Right - Left, 10);
    // Two equal letters put the middle in the gap between them, which lets each H be measured
    // alone. For the raised and lowered pictures the right part runs to the image's edge, as the
    // second letter may have another width.
    const int Middle = (Left + Right) / 2;
    const auto Normal = InkRows(Plain, Left, Middle);
    const auto Raised = InkRows(Super, Middle, Super.width());
    const auto Lowered = InkRows(Sub, Middle, Sub.width());
    // A missing second letter would give -1, which would pass the "higher than" checks below.
    ASSERT_GE(Raised.first, 0);
    ASSERT_GE(Lowered.first, 0);
    // Raising the second letter must not shift the first.
    EXPECT_EQ(InkRows(Super, 0, Middle), Normal);
    // Rows count downwards, so a smaller row is higher up. Both top and bottom must rise; a letter
    // that merely shrank on the baseline would keep its bottom row.
    EXPECT_LT(Raised.first, Normal.first);
    EXPECT_LT(Raised.second, Normal.second);
    EXPECT_GT(Lowered.second, Normal.second);

    const QImage Struck = StylesDrawn(StylesRtf("{\\strike ooo}"));
    Keep_Picture(Struck, "annotation_strikeout.png");
    const QImage Unstruck = StylesDrawn(StylesRtf("ooo"));
    const auto [OLeft, ORight] = InkColumns(Unstruck);
    // The letters ooo have no long level stroke, and the gaps between them break each row. With
    // ink 100 columns wide, the longest line must stay under 50 unstruck and exceed 90 when
    // struck.
    EXPECT_LT(LongestInkLine(Unstruck), (ORight - OLeft) / 2);
    EXPECT_GT(LongestInkLine(Struck), (ORight - OLeft) * 9 / 10);
}

TEST(RtfTextStylesDrawn, SymbolFontCharactersAreDrawnAsTheirCharacters)
{
    const QImage Private = StylesDrawn(StylesRtf("{\\f1 \\u61617\\'b1}3 dB"));
    const QImage Unicode = StylesDrawn(StylesRtf("{\\f1 \\u177\\'b1}3 dB"));
    Keep_Picture(Private, "annotation_symbol.png");
    // Both texts are in the Symbol font and differ only in the code, private or Unicode, so the
    // pictures must match exactly.
    EXPECT_EQ(Private, Unicode);
    const QImage Hidden = StylesDrawn(StylesRtf("A{\\v HIDDEN}B"));
    // Hidden text may leave no gap either: B has to stand right beside A.
    EXPECT_EQ(Hidden, StylesDrawn(StylesRtf("AB")));
}
