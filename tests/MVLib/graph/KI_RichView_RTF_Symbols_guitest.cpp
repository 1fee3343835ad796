// The characters of the Symbol font, as word processors write them and as
// older texts of ours hold them, drawn in an annotation as the characters
// they read, whatever font the name "Symbol" stands for on this machine (a
// symbol-encoded one where the URW base fonts are installed), and written so
// that word processors show them too.

#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "support/DrawnCharacters.h"
#include "support/RtfTexts.h"
#include "support/ShownAnnot.h"
#include "support/WindowShots.h"

#include <QImage>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

using namespace drawnchars;
using rtftexts::Read_Text;
using rtftexts::Rtf_File;
using shownannot::TShownAnnot;

namespace {

QByteArray SymbolsRtf(const QByteArray &aBody)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}"
           "{\\f1\\fnil\\fcharset2 Symbol;}}" +
           aBody + "}";
}

QByteArray Unicode_RTF(char32_t aChar)
{
    return "\\u" + QByteArray::number(int16_t(aChar)) + "\\'3f";
}

// The three ways a Symbol-font character comes: as word processors address
// it (U+F020..U+F0FF), as its 8-bit code, and as the Unicode character that
// our texts held in the Symbol font.
enum TSymbolForm
{
    sf_Private,
    sf_EightBit,
    sf_Unicode
};
constexpr const char *cFormNames[] = {"private code", "8-bit code", "Unicode character"};

QByteArray Symbol_RTF(int aCode, TSymbolForm aForm)
{
    switch (aForm) {
    case sf_Private:
        return Unicode_RTF(0xF000 + char32_t(aCode));
    case sf_EightBit:
        return "\\'" + QByteArray::number(aCode, 16);
    case sf_Unicode:
        break;
    }
    return Unicode_RTF(SymbolCode_ToUnicode(aCode));
}

// The codes of the Symbol set that stand for characters beyond ASCII.
std::vector<int> MappedCodes()
{
    std::vector<int> Codes;
    for (int Code = 32; Code <= 254; ++Code)
        if (SymbolCode_ToUnicode(Code) >= 0x80)
            Codes.push_back(Code);
    return Codes;
}

// The codes in one form in the Symbol font, and as the same characters in
// the text's own font.
QByteArray InSymbolFont(const std::vector<int> &aCodes, TSymbolForm aForm)
{
    QByteArray Body = "{\\f1 ";
    for (const int Code : aCodes)
        Body += Symbol_RTF(Code, aForm) + ' ';
    return SymbolsRtf(Body + '}');
}

QByteArray InTextFont(const std::vector<int> &aCodes)
{
    QByteArray Body;
    for (const int Code : aCodes)
        Body += Unicode_RTF(SymbolCode_ToUnicode(Code)) + ' ';
    return SymbolsRtf(Body);
}

QString Without(QString aText, const QString &aChars)
{
    for (const QChar C : aChars)
        aText.remove(C);
    return aText;
}

const QString cFonts[] = {QString(), QStringLiteral("DejaVu Sans")};

} // namespace

// What draws each character has a glyph for it. Characters that no font of
// this machine has, drawn in the text's own font, are left out.
TEST(RtfSymbolsDrawn, EveryMappedCharacterIsDrawnInAFontThatHasIt)
{
    const std::vector<int> Codes = MappedCodes();
    ASSERT_GT(Codes.size(), 150u);
    for (const QString &Font : cFonts) {
        const QString NoFont =
            Get_CharsWithoutGlyph(TShownAnnot(InTextFont(Codes), {Font}).Annot->Document());
        EXPECT_LT(NoFont.size(), 20) << "the machine lacks fonts for " << NoFont.toStdString();
        for (const TSymbolForm Form : {sf_Private, sf_EightBit, sf_Unicode}) {
            std::vector<int> FormCodes = Codes;
            if (Form == sf_EightBit)
                std::erase_if(FormCodes, [](int aCode) { return aCode < 0x80; });
            const TShownAnnot Shown(InSymbolFont(FormCodes, Form), {Font});
            const QString Missing = Without(Get_CharsWithoutGlyph(Shown.Annot->Document()), NoFont);
            EXPECT_TRUE(Missing.isEmpty()) << cFormNames[Form] << " in \"" << Font.toStdString()
                                           << "\" lack glyphs: " << Missing.toStdString();
        }
    }
    // The Symbol font as the document's font, named without a charset.
    const TShownAnnot Default("{\\rtf1\\deff0{\\fonttbl{\\f0 Symbol;}}\\u61527\\'3f\\'b4\\'ae}");
    EXPECT_EQ(RichView_PlainText(Default.Annot->Document()), QStringLiteral("\u03a9\u00d7\u2192"));
    EXPECT_EQ(Get_CharsWithoutGlyph(Default.Annot->Document()).toStdString(), "");
}

// "Ω µ → × ÷ ±" in the Symbol font, each character alone and all in a line,
// draws as the same characters in the text's own font do.
TEST(RtfSymbolsDrawn, SymbolsLookLikeTheSameCharactersInTheTextsFont)
{
    const int Codes[] = {0x57, 0x6D, 0xAE, 0xB4, 0xB8, 0xB1};
    for (const QString &Font : cFonts) {
        for (const int Code : Codes) {
            const QImage Expected = TShownAnnot(InTextFont({Code}), {Font}).Drawn();
            for (const TSymbolForm Form : {sf_Private, sf_EightBit, sf_Unicode}) {
                if (Form == sf_EightBit && Code < 0x80)
                    continue;
                EXPECT_TRUE(
                    InkAlike(TShownAnnot(InSymbolFont({Code}, Form), {Font}).Drawn(), Expected))
                    << "code " << Code << " as " << cFormNames[Form] << " in "
                    << Font.toStdString();
            }
        }
        // The micro sign as older texts hold it in the Symbol font.
        EXPECT_TRUE(InkAlike(TShownAnnot(SymbolsRtf("{\\f1 \\u181\\'b5}"), {Font}).Drawn(),
                             TShownAnnot(SymbolsRtf("\\u181\\'b5"), {Font}).Drawn()))
            << Font.toStdString();
        const std::vector<int> Line(std::begin(Codes), std::end(Codes));
        const QImage Symbols = TShownAnnot(InSymbolFont(Line, sf_Private), {Font}).Drawn();
        const QImage Expected = TShownAnnot(InTextFont(Line), {Font}).Drawn();
        Keep_Picture(Symbols,
                     QStringLiteral("annotation_symbols%1.png").arg(Font.isEmpty() ? "" : "_own"));
        Keep_Picture(
            Expected,
            QStringLiteral("annotation_symbols_expected%1.png").arg(Font.isEmpty() ? "" : "_own"));
        EXPECT_TRUE(InkAlike(Symbols, Expected)) << Font.toStdString();
    }
}

// Written again, the characters stand in the text's font as the Unicode
// characters they are, which word processors show as such; in the Symbol
// font a word processor would look them up through the Symbol encoding.
TEST(RtfSymbolsWritten, MappedCharactersAreWrittenInTheTextsFont)
{
    const TShownAnnot Shown(SymbolsRtf("A {\\f1 \\u61527\\'57\\'b4}{\\f1\\fs20 \\u177\\'b1 p}"));
    QTextDocument &Doc = Shown.Annot->Document();
    EXPECT_EQ(RichView_PlainText(Doc), QStringLiteral("A \u03a9\u00d7\u00b1 p"));
    const QByteArray Written = Write_RTF(Doc);
    EXPECT_FALSE(Written.contains("Symbol")) << Written.toStdString();
    EXPECT_FALSE(Written.contains("\\fcharset2")) << Written.toStdString();
    EXPECT_TRUE(Written.contains("\\u937\\'3f\\u215\\'d7")) << Written.toStdString();
    QTextDocument Back;
    ASSERT_TRUE(Read_RTF(Written, Back));
    EXPECT_EQ(RichView_PlainText(Back), RichView_PlainText(Doc));
    EXPECT_EQ(Write_RTF(Back).toStdString(), Written.toStdString());
}

// 8-bit codes in the Symbol font are its own codes under the symbol charset,
// as one word processor and another write it, and where the font table names
// no charset; under a charset of text they are that code page's bytes, as
// the third word processor writes its Symbol-font text and as all of them
// read it. Private-use codes are the Symbol font's whatever the charset.
TEST(RtfSymbolsRead, EightBitCodesAreSymbolCodesOnlyUnderTheSymbolCharsetOrNone)
{
    const struct
    {
        const char *Charset;
        const char16_t *Bytes; // read from \'b5\'d7\'f7\'a9\'ac
    } Cases[] = {
        {"\\fcharset2", u"\u221d\u22c5\u239f\u2665\u2190"},
        {"", u"\u221d\u22c5\u239f\u2665\u2190"},
        {"\\fcharset0", u"\u00b5\u00d7\u00f7\u00a9\u00ac"},
        {"\\fcharset161", u"\u00b5\u03a7\u03c7\u00a9\u00ac"},
        {"\\fcharset204", u"\u00b5\u0427\u0447\u00a9\u00ac"},
    };
    for (const auto &C : Cases) {
        const QByteArray Fonts = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fnil" +
                                 QByteArray(C.Charset) + " Symbol;}}";
        EXPECT_EQ(Read_Text(Fonts + "{\\f1\\'b5\\'d7\\'f7\\'a9\\'ac}}"),
                  QString::fromUtf16(C.Bytes))
            << C.Charset;
        EXPECT_EQ(Read_Text(Fonts + "{\\f1\\u-3919\\'3f\\u61527\\'3f}}"),
                  QStringLiteral("\u00b1\u03a9"))
            << C.Charset;
    }
}

// AbiWord's own output: its Symbol font named with \fcharset0, the
// characters as Windows-1252 bytes and as \uN. The text reads as AbiWord
// shows it, draws as the same characters in the text's font do, and is
// written in the text's font.
TEST(RtfSymbolsRead, AbiWordsSymbolFontTextReadsAsItIsWritten)
{
    const QByteArray SymbolsRtf = Rtf_File("abiword_symbol_font.rtf");
    ASSERT_FALSE(SymbolsRtf.isEmpty());
    ASSERT_TRUE(SymbolsRtf.contains("\\fcharset0\\fprq0\\fttruetype Symbol;"));
    const QString Text = QStringLiteral("Size: \u00b5m, 3 \u00d7 4, 6 \u00f7 3, \u00a9 2024, \u00aca\n"
                                        "Greek: \u03b1\u03b2\u03a9 and \u2192\u221e end\n");
    for (const QString &Font : cFonts) {
        const TShownAnnot Shown(SymbolsRtf, {Font});
        QTextDocument &Doc = Shown.Annot->Document();
        EXPECT_EQ(RichView_PlainText(Doc).toStdString(), Text.toStdString());
        QByteArray Typed = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}";
        for (const QChar C : Text)
            Typed += C == QLatin1Char('\n') ? QByteArray("\\par ")
                     : C.unicode() < 0x80   ? QByteArray(1, char(C.unicode()))
                                            : Unicode_RTF(C.unicode());
        const QImage Drawn = Shown.Drawn();
        Keep_Picture(Drawn, QStringLiteral("annotation_abiword_symbols%1.png")
                                .arg(Font.isEmpty() ? "" : "_own"));
        EXPECT_TRUE(InkAlike(Drawn, TShownAnnot(Typed + '}', {Font}).Drawn())) << Font.toStdString();
        const QByteArray Written = Write_RTF(Doc);
        EXPECT_FALSE(Written.contains("Symbol")) << Written.toStdString();
        EXPECT_TRUE(Written.contains("\\u181\\'b5m, 3 \\u215\\'d7 4")) << Written.toStdString();
    }
}
