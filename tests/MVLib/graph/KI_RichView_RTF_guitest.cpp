/*
 * Checks that rich text turned into RTF keeps its characters, formats, legend references and
 * pictures, and that RTF made by hand, some of it malformed, reads as expected. Write_RTF gives
 * the bytes of a QTextDocument and Read_RTF fills a document from bytes, returning false when they
 * are not RTF. Many tests run both in turn and compare the result with the source or with a second
 * writing. Small helpers flatten a document into run listings, plain text or picture colours, so
 * that a mismatch prints in readable form. The tests share helpers but no documents.
 */
#include "MVLib/graph/KI_RichView_RTF.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_CurveDataBase.h"

#include <QBuffer>
#include <QPainter>
#include <QUrl>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A curve graph whose legend samples are red boxes.
class FakeCurveGraph : public TRichTextGraph
{
public:
    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes) const override { return {}; }
    void Get_FontName(QString &Name) const override { Name = QStringLiteral("Verdana"); }
    int32_t Get_FontSize(TGraphLegendTypes) const override { return 8; }
    int32_t Get_LayoutFontSize() const override { return 8; }
    bool IsCurveGraph() const override { return true; }
    // A switch rather than a look at Curves, so one graph can be written with and without its
    // samples while its curves stay the same.
    bool HasLegends(bool) const override { return ShowsLegends; }
    // Searches by ID and gives null for an ID that no curve has. The pointer stays owned by Curves
    // and is valid while the curve remains there.
    const TCurveDataBase *Get_CurveOnID(int64_t anID) const override
    {
        for (const auto &C : Curves)
            if (C->ID() == anID)
                return C.get();
        return nullptr;
    }
    void DrawLegend(const TCurveDataBase *, QPainter &aCanvas, const TRect &Rect, bool, bool,
                    bool) const override
    {
        // Right and Bottom count as part of the rectangle, hence the added 1: Left 0 and Right 9
        // fill ten columns.
        aCanvas.fillRect(QRect(Rect.Left, Rect.Top, Rect.Right - Rect.Left + 1,
                               Rect.Bottom - Rect.Top + 1),
                         Qt::red);
        // Counts the calls, so a test can tell that a sample was really drawn and how often. The
        // counter is mutable because drawing is const.
        ++Drawn;
    }
    std::vector<std::unique_ptr<TCurveDataBase>> Curves;
    bool ShowsLegends = true;
    mutable int Drawn = 0;
};

// Sets a family and a size and nothing else. The colour and the symbol property stay unset, so
// runs made with it list without a colour and their font gets no charset in the font table.
QTextCharFormat Look(const char *aFamily, double aPoints)
{
    QTextCharFormat F;
    F.setFontFamilies(QStringList{QString::fromLatin1(aFamily)});
    F.setFontPointSize(aPoints);
    return F;
}

bool SevenBit(const QByteArray &aBytes)
{
    // The cast matters where char is signed: byte 0xE9 would then be -23, pass as less than 0x80,
    // and the check would accept what it is there to refuse.
    return std::all_of(aBytes.begin(), aBytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Text and formats of every run: "text|b i u|size|family|#rrggbb", one
// paragraph per entry, its alignment first.
std::vector<std::string> Runs(const QTextDocument &aDoc)
{
    std::vector<std::string> Out;
    // Walks the blocks in document order. A paragraph without text still gives an entry, just its
    // alignment, so lost or added empty paragraphs change the list.
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next()) {
        const Qt::Alignment A = B.blockFormat().alignment();
        // Alignment is a set of flags, so the three special ones are tested bit by bit; whatever
        // has none of them, the unset default included, counts as left.
        std::string Para = A & Qt::AlignHCenter ? "C:" : A & Qt::AlignRight ? "R:"
                                                : A & Qt::AlignJustify  ? "J:"
                                                                        : "L:";
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextFragment F = It.fragment();
            const QTextCharFormat C = F.charFormat();
            const QFont Font = C.font();
            // A reference is listed by its tag instead of its text, since the texts of two
            // references look alike and a changed tag would go unseen.
            QString Run = IsLegendRefFormat(C) ? QStringLiteral("<ref %1>").arg(
                                                     C.stringProperty(cLegendRefTagProperty))
                                               : F.text();
            // A bold red run in 8 points reads "{1\2}|b|8|Verdana|#ff0000". Just the first family
            // is listed, and value(0) gives an empty name where the run has none.
            Run += QStringLiteral("|%1%2%3|%4|%5")
                       .arg(Font.bold() ? "b" : "")
                       .arg(Font.italic() ? "i" : "")
                       .arg(Font.underline() ? "u" : "")
                       .arg(C.fontPointSize())
                       .arg(C.fontFamilies().toStringList().value(0));
            // The colour is added only when the run sets one, which keeps automatic colour apart
            // from an explicit black.
            if (C.foreground().style() != Qt::NoBrush)
                Run += QLatin1Char('|') + C.foreground().color().name();
            Para += QStringLiteral("[%1]").arg(Run).toStdString();
        }
        Out.push_back(Para);
    }
    return Out;
}

// Fills the caller's document and returns its address, so that the call can stand inside
// Write_RTF(*Sample(Doc)). The caller keeps ownership.
QTextDocument *Sample(QTextDocument &Doc)
{
    Doc.setDefaultFont(QFont(QStringLiteral("Verdana"), 8));
    QTextCursor C(&Doc);
    const QTextCharFormat Plain = Look("Verdana", 8);
    C.insertText(QStringLiteral("Level "), Plain);
    QTextCharFormat Bold = Plain;
    Bold.setFontWeight(QFont::Bold);
    Bold.setForeground(QColor(255, 0, 0));
    // Braces and the backslash are RTF's own syntax, so this run comes out right only if the
    // writer escapes all three.
    C.insertText(QStringLiteral("{1\\2}"), Bold);
    QTextBlockFormat Centre;
    Centre.setAlignment(Qt::AlignHCenter);
    C.insertBlock(Centre);
    // The line separator breaks the line inside the paragraph and is written as \line; a newline
    // passed to insertText would start a new paragraph instead.
    C.insertText(QStringLiteral("a\u20ac\tb") + QChar(QChar::LineSeparator) + QStringLiteral("c"),
                 Plain);
    QTextCharFormat Dingbats = Look("Wingdings", 10);
    // This property, not the family name, marks the run as symbol-encoded; it has to reach the
    // font table as \fcharset2.
    Dingbats.setProperty(cSymbolCharsetProperty, true);
    Dingbats.setFontItalic(true);
    Dingbats.setFontUnderline(true);
    C.insertText(QStringLiteral("p"), Dingbats);
    return &Doc;
}

} // namespace

// Pins the exact bytes of a small document. Any change to the writer's layout, even of a line
// break or the order of control words, has to be made here as well.
TEST(RtfWriter, SampleDocumentBytes)
{
    QTextDocument Doc;
    const QByteArray Rtf = Write_RTF(*Sample(Doc));
    // Sizes are in half points, so 8 points give \fs16 and 10 give \fs20. The empty first colour
    // entry is the automatic colour, which makes red \cf1. \par stands between the two paragraphs
    // and not after the last, where reading it back would open a third, empty one.
    EXPECT_EQ(Rtf.toStdString(),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
              "{\\fonttbl{\\f0\\fnil Verdana;}{\\f1\\fnil\\fcharset2 Wingdings;}}\n"
              "{\\colortbl;\\red255\\green0\\blue0;}\n"
              "\\pard\\ql {\\f0\\fs16 Level }{\\f0\\fs16\\b\\cf1 \\{1\\\\2\\}}\\par\n"
              "\\pard\\qc {\\f0\\fs16 a\\u8364\\'80\\tab b\\line c}{\\f1\\fs20\\i\\ul p}}\n");
}

TEST(RtfWriter, WrittenDocumentReadsBack)
{
    QTextDocument Doc;
    Sample(Doc);
    QTextCursor C(&Doc);
    C.movePosition(QTextCursor::End);
    QTextBlockFormat Right;
    Right.setAlignment(Qt::AlignRight);
    C.insertBlock(Right);
    // One run for several paths at once: a character with a Windows-1252 byte, one without, one
    // that needs a surrogate pair, a backslash to escape, and 9.5 points, which half points still
    // hold exactly as 19.
    C.insertText(QStringLiteral("\u00e9\u4e2d\U0001F600; \\ end"), Look("Liberation Sans", 9.5));
    QTextBlockFormat Justify;
    Justify.setAlignment(Qt::AlignJustify);
    C.insertBlock(Justify);
    Insert_LegendRefObject(C, QStringLiteral("CDID=77"), Look("Verdana", 8));
    const QByteArray Rtf = Write_RTF(Doc);
    EXPECT_TRUE(SevenBit(Rtf));
    QTextDocument Back;
    ASSERT_TRUE(Read_RTF(Rtf, Back));
    // Comparing with the source shows that nothing changed on the way; the literal list below also
    // pins what the source held, so two equally wrong documents cannot pass.
    EXPECT_EQ(Runs(Back), Runs(Doc));
    EXPECT_EQ(Runs(Back), (std::vector<std::string>{
                              "L:[Level ||8|Verdana][{1\\2}|b|8|Verdana|#ff0000]",
                              "C:[a\u20ac\tb\u2028c||8|Verdana][p|iu|10|Wingdings]",
                              "R:[\u00e9\u4e2d\U0001F600; \\ end||9.5|Liberation Sans]",
                              "J:[<ref CDID=77>||8|Verdana]"}));
    // Runs does not list the symbol property, so it is looked at here: the Verdana run at the
    // start of the second paragraph must not pick it up from the Wingdings run that follows.
    EXPECT_TRUE(Back.begin().next().begin().fragment().charFormat().boolProperty(
        cSymbolCharsetProperty) == false);
    EXPECT_EQ(Get_LegendRefTags(Back), QStringList{QStringLiteral("CDID=77")});
}

// What the writer made is what it makes again once read, into a document
// whose own font is another: texts in the document's font, in other fonts,
// and texts stored with a first font that no run uses.
TEST(RtfWriter, WrittenTextReadIntoAnotherDocumentIsWrittenAlike)
{
    QTextDocument SampleDoc;
    QTextDocument Other;
    Other.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 11));
    QTextCursor C(&Other);
    C.insertText(QStringLiteral("serif "), Look("Liberation Serif", 12));
    Insert_LegendRefObject(C, QStringLiteral("CDID=5"), Look("Liberation Mono", 8));
    // Both runs use \f1, yet Sans Serif has to come back as \f0, so the reader must keep the
    // \deff0 font in the document. In "\fs16  B" the first blank ends the control word and the
    // second is text.
    const QByteArray Unused = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"
                              "{\\fonttbl{\\f0\\fnil Sans Serif;}{\\f1\\fnil Verdana;}}\n"
                              "{\\colortbl;}\n"
                              "\\pard\\ql {\\f1\\fs16\\b Hall}{\\f1\\fs16  B}}\n";
    const struct
    {
        const char *What;
        QByteArray Rtf;
    } Cases[] = {{"sample", Write_RTF(*Sample(SampleDoc))},
                 {"other fonts", Write_RTF(Other)},
                 {"unused first font", Unused}};
    for (const auto &Case : Cases) {
        QTextDocument Back;
        // A default font that none of the cases uses: had the reader or writer fallen back on it,
        // DejaVu Serif or \fs14 would turn up in the second writing.
        Back.setDefaultFont(QFont(QStringLiteral("DejaVu Serif"), 7));
        ASSERT_TRUE(Read_RTF(Case.Rtf, Back)) << Case.What;
        EXPECT_EQ(Write_RTF(Back).toStdString(), Case.Rtf.toStdString()) << Case.What;
    }
}

// Each \uN is followed by its Windows-1252 byte, or \'3f, so that readers
// that skip a fallback of their own lose no character after it.
TEST(RtfWriter, CharactersBeyondAsciiCarryTheirWesternByteAsFallback)
{
    const struct
    {
        const char16_t *Text;
        const char *Written;
    } Cases[] = {
        {u"Gr\u00fc\u00dfe", "Gr\\u252\\'fc\\u223\\'dfe"},
        {u"\u20ac\u201c\u0178\u2122", "\\u8364\\'80\\u8220\\'93\\u376\\'9f\\u8482\\'99"},
        {u"\u00a0\u00ff", "\\u160\\'a0\\u255\\'ff"},
        {u"\u65e5x", "\\u26085\\'3fx"},
        {u"\u041f\u03a9", "\\u1055\\'3f\\u937\\'3f"},
        {u"\U0001F600!", "\\u-10179\\'3f\\u-8704\\'3f!"},
        {u"\u007f", "\\u127\\'3f"},
    };
    for (const auto &C : Cases) {
        const QString Text = QString::fromUtf16(C.Text);
        QTextDocument Doc;
        QTextCursor(&Doc).insertText(Text);
        const QByteArray Rtf = Write_RTF(Doc);
        // The blank before the text and the closing braces after it tie the match to the whole
        // run, so an extra character at either end fails it.
        EXPECT_TRUE(Rtf.contains(QByteArray(" ") + C.Written + "}}\n")) << Rtf.toStdString();
        EXPECT_TRUE(Rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n"));
        QTextDocument Back;
        ASSERT_TRUE(Read_RTF(Rtf, Back)) << C.Written;
        // A fallback that was read instead of skipped would show here as a doubled character.
        EXPECT_EQ(RichView_PlainText(Back), Text) << C.Written;
    }
}

TEST(RtfWriter, LegendReferenceIsAFieldWithTheSampleOnlyWhereTheGraphShowsIt)
{
    FakeCurveGraph Graph;
    Graph.Curves.push_back(std::make_unique<TCurveDataBase>(0, false));
    // The tag must carry the ID the curve really has, so it is taken from the curve and not
    // assumed.
    const int64_t ID = Graph.Curves[0]->ID();
    QTextDocument Doc;
    Doc.setDefaultFont(QFont(QStringLiteral("Verdana"), 8));
    QTextCursor C(&Doc);
    Insert_LegendRefObject(C, Make_LegendRefTag(ID), Look("Verdana", 8));
    // This tag holds no number and so leads to no curve; its reference must keep the underscores
    // even when the graph shows legends.
    Insert_LegendRefObject(C, QStringLiteral("CDID=x"), Look("Verdana", 8));

    // Stops where the field's result begins, so the same prefix serves for the result of
    // underscores and for the one with a picture.
    const QByteArray Field = "{\\f0\\fs16 {\\field{\\*\\fldinst MVLEGENDREF CDID=" +
                             QByteArray::number(ID) + "}{\\fldrslt ";
    const QByteArray Plain = Write_RTF(Doc);
    EXPECT_TRUE(Plain.contains(Field + "_____}}}"));
    EXPECT_TRUE(
        Plain.contains("{\\f0\\fs16 {\\field{\\*\\fldinst MVLEGENDREF CDID=x}{\\fldrslt _____}}}"));

    Graph.ShowsLegends = false;
    // A graph that shows no legends has to give the very bytes written without a graph, and must
    // not be asked to draw.
    EXPECT_EQ(Write_RTF(Doc, &Graph), Plain);
    EXPECT_EQ(Graph.Drawn, 0);

    Graph.ShowsLegends = true;
    const QByteArray WithSample = Write_RTF(Doc, &Graph);
    EXPECT_TRUE(SevenBit(WithSample));
    // Two references were written but one sample was drawn, the one whose tag names a curve.
    EXPECT_EQ(Graph.Drawn, 1);
    const qsizetype At = WithSample.indexOf(Field + "{\\pict\\pngblip\\picw");
    ASSERT_GE(At, 0);
    const QSizeF Size = Get_LegendRefSize(QFont(QStringLiteral("Verdana"), 8));
    // The size is rounded up before the height is halved, and the halving is an integer division:
    // a height of 12.3 becomes 13 and then 6. Changing that order would give other numbers than
    // the writer's.
    const int W = int(std::ceil(Size.width())), H = int(std::ceil(Size.height())) / 2;
    // The goals are in twips, 15 to a pixel at 96 dpi, so a width of 40 pixels gives \picwgoal600.
    // The hex data begins on a new line with the start of the PNG signature.
    EXPECT_TRUE(WithSample.contains("\\picw" + QByteArray::number(W) + "\\pich" +
                                    QByteArray::number(H) + "\\picwgoal" +
                                    QByteArray::number(W * 15) + "\\pichgoal" +
                                    QByteArray::number(H * 15) + "\n89504e47"));
    // Either way the reader gives the references back.
    for (const QByteArray &Rtf : {Plain, WithSample}) {
        QTextDocument Back;
        ASSERT_TRUE(Read_RTF(Rtf, Back));
        // The picture is merely what other programs show; reading takes the tag from the field's
        // instruction, so both forms give equal references and five underscores apiece.
        EXPECT_EQ(Get_LegendRefTags(Back), Get_LegendRefTags(Doc));
        EXPECT_EQ(RichView_PlainText(Back), QStringLiteral("__________"));
    }
}

// Covers syntax that other programs or damaged files bring. Once the bytes open as RTF, reading
// succeeds and yields what text there is: open groups, cut escapes and binary data longer than the
// input are no failure.
TEST(RtfReader, HandWrittenText)
{
    const struct
    {
        const char *Name;
        const char *Rtf;
        // Paragraph separators, object characters and the noncharacters U+FDD0, U+FDD1 and U+FFFF
        // (-560, -559 and -1) are dropped from the text, since QTextDocument gives such characters
        // a structural meaning of its own or they are no characters at all.
        const char16_t *Text;
    } Cases[] = {
        {"unicode and fallbacks", "{\\rtf1 a\\u8364?b\\uc2\\u8220\\'93\\'94c\\uc0\\u8221 d}",
         u"a\u20acb\u201cc\u201dd"},
        {"negative unicode", "{\\rtf1 \\u-4064?x}", u"\uf020x"},
        {"fallback as an escape", "{\\rtf1 Gr\\u252\\'fc\\u223\\'dfe \\u26085\\'3fx}",
         u"Gr\u00fc\u00dfe \u65e5x"},
        {"surrogate pair", "{\\rtf1 \\u-10179?\\u-8704?}", u"\U0001F600"},
        {"fallback ends with its group", "{\\rtf1\\uc3 {\\u8364 ?}xyz}", u"\u20acxyz"},
        {"code page bytes", "{\\rtf1\\ansi \\'80\\'93x\\'e9\\'FC\\'9f}", u"\u20ac\u201cx\u00e9\u00fc\u0178"},
        {"raw high bytes", "{\\rtf1 caf\xe9 \x80}", u"caf\u00e9 \u20ac"},
        {"paragraphs and breaks", "{\\rtf1 one\\par two\\line three\\tab four\\\ncr}",
         u"one\ntwo\nthree\tfour\ncr"},
        {"symbols", "{\\rtf1 \\emdash\\~\\{\\}\\\\\\lquote\\rdblquote\\bullet}",
         u"\u2014\u00a0{}\\\u2018\u201d\u2022"},
        {"unknown words", "{\\rtf1\\foo12 a\\barbaz-5 b\\zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz c}",
         u"abc"},
        {"skipped destinations",
         "{\\rtf1{\\*\\unknown hidden}{\\info{\\title T}}{\\stylesheet{\\s0 Normal;}}"
         "{\\pict\\pngblip 8950}{\\*\\fldinst x}{\\header head}shown}",
         u"shown"},
        {"binary data", "{\\rtf1 a{\\*\\blob\\bin5 }}{\\}b}c}", u"ac"},
        {"binary beyond the end", "{\\rtf1 a\\bin999 xyz", u"a"},
        {"other fields show their result",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}!}", u"link!"},
        {"control characters", "{\\rtf1 a\\'00b\\'0ac\\'1f\x01}", u"abc"},
        {"structure characters", "{\\rtf1 a\\u8233?b\\u-4?c\\u-560?\\u-559?d\\u-1?}", u"abcd"},
        {"unbalanced", "{\\rtf1{{{\\b bold {\\i it}\\par more", u"bold it\nmore"},
        {"text after the end", "{\\rtf1 in}out", u"in"},
        {"truncated hex", "{\\rtf1 x\\'4", u"x"},
        {"truncated unicode", "{\\rtf1 x\\u", u"x"},
        {"truncated backslash", "{\\rtf1 x\\", u"x"},
        {"huge numbers", "{\\rtf1\\fs99999999999999\\uc99999999999 \\u99999999999 x{\\cf-5 y}}",
         u"y"},
        {"blanks before", " \r\n\t{\\rtf1 ok}", u"ok"},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(QByteArray(C.Rtf), Doc)) << C.Name;
        EXPECT_EQ(RichView_PlainText(Doc), QString::fromUtf16(C.Text)) << C.Name;
    }
}

// Bytes beyond ASCII are read in the code page of their font's charset, else
// in the document's, else in Windows-1252; code pages that cannot be read
// here are read as Windows-1252. The Symbol font's are its own characters.
TEST(RtfReader, BytesAreReadInTheirCodePage)
{
    // Four ways to a code page: \f0 names no charset and \f3 an unknown one, so both take the
    // document's; \f1 is Western and \f2 the Symbol set. Under \ansicpg1251 the byte e9 therefore
    // reads as U+0439 in \f0 and \f3, é in \f1 and U+23A1 in \f2.
    const QByteArray Fonts = "{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil\\fcharset0 West;}"
                             "{\\f2\\fnil\\fcharset2 Symbol;}{\\f3\\fnil\\fcharset3 Other;}}";
    const struct
    {
        const char *Name;
        QByteArray Rtf;
        const char16_t *Text;
    } Cases[] = {
        {"document code page",
         "{\\rtf1\\ansi\\ansicpg1251\\deff0" + Fonts + "\\f0 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2}",
         u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {"plain 8-bit bytes", "{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8\xe2\xe5\xf2}",
         u"\u041f\u0440\u0438\u0432\u0435\u0442"},
        {"Greek", "{\\rtf1\\ansicpg1253 \\'c1\\'e8\\'de\\'ed\\'e1}",
         u"\u0391\u03b8\u03ae\u03bd\u03b1"},
        {"Central European", "{\\rtf1\\ansicpg1250 \\'a3\\'f3d\\'9f}", u"\u0141\u00f3d\u017a"},
        {"no code page given", "{\\rtf1\\ansi \\'cf\\'f0}", u"\u00cf\u00f0"},
        {"Western, symbol and unknown charsets",
         "{\\rtf1\\ansicpg1251" + Fonts + "{\\f1\\'e9}{\\f2\\'e9}{\\f3\\'e9}{\\f0\\'e9}}",
         u"\u00e9\u23a1\u0439\u0439"},
        {"unreadable code pages",
         "{\\rtf1\\ansicpg1361{\\fonttbl{\\f0\\fcharset130 Johab;}}\\'e9{\\f0\\'e9}}",
         u"\u00e9\u00e9"},
        {"unknown code page", "{\\rtf1\\ansicpg99999 \\'e9}", u"\u00e9"},
        {"Japanese", "{\\rtf1\\ansicpg932 \\'93\\'fa\\'96\\'7b}", u"\u65e5\u672c"},
        {"trail byte as a character", "{\\rtf1\\ansicpg932 \\'82a\\'82\\'61}", u"\uff22\uff22"},
        {"Simplified Chinese", "{\\rtf1\\ansicpg936 \\'d6\\'d0\\'ce\\'c4}", u"\u4e2d\u6587"},
        {"Korean", "{\\rtf1\\ansicpg949 \\'c7\\'d1\\'b1\\'b9}", u"\ud55c\uad6d"},
        {"Traditional Chinese", "{\\rtf1\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}", u"\u4e2d\u6587"},
        {"lead byte cut off", "{\\rtf1\\ansicpg932 a\\'93{}b\\'93\\par c\\'93\\u65?d\\'93}",
         u"ab\ncAd"},
        {"two-byte fallback", "{\\rtf1\\ansicpg932\\uc2\\u26085\\'93\\'fa x}", u"\u65e5 x"},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(C.Rtf, Doc)) << C.Name;
        EXPECT_EQ(RichView_PlainText(Doc), QString::fromUtf16(C.Text)) << C.Name;
    }
}

TEST(RtfReader, FontCharsetsNameTheirFontsCodePage)
{
    // The document's code page is 1252 throughout, so text that comes out as expected can have got
    // its code page from the font's charset alone.
    const struct
    {
        int Charset;
        const char *Bytes;
        const char16_t *Text;
    } Cases[] = {
        {204, "\\'cf\\'f0", u"\u041f\u0440"},
        {238, "\\'a3\\'9f", u"\u0141\u017a"},
        {161, "\\'c1", u"\u0391"},
        {162, "\\'f0", u"\u011f"},
        {163, "\\'fd", u"\u01b0"},
        {177, "\\'e0", u"\u05d0"},
        {178, "\\'c7", u"\u0627"},
        {186, "\\'e2", u"\u0101"},
        {222, "\\'a1", u"\u0e01"},
        {77, "\\'8a", u"\u00e4"},
        {255, "\\'82\\'e1", u"\u00e9\u00df"},
        {128, "\\'93\\'fa", u"\u65e5"},
        {134, "\\'d6\\'d0", u"\u4e2d"},
        {129, "\\'c7\\'d1", u"\ud55c"},
        {136, "\\'a4\\'a4", u"\u4e2d"},
    };
    for (const auto &C : Cases) {
        const QByteArray Charset = QByteArray::number(C.Charset);
        // The font's own name is in its charset too.
        const QByteArray Rtf = "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil"
                               "\\fcharset" +
                               Charset + " F" + C.Bytes + ";}}\\f0 \\'e9{\\f1 " + C.Bytes +
                               "}\\'e9}";
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(Rtf, Doc)) << C.Charset;
        const QString Text = QString::fromUtf16(C.Text);
        // The é on either side is the same byte e9 in Arial: it shows that the charset's code page
        // begins with the font and ends with the group.
        EXPECT_EQ(RichView_PlainText(Doc),
                  QStringLiteral("\u00e9") + Text + QStringLiteral("\u00e9"))
            << C.Charset;
        // Pins the decoded font name too; for charset 204 the family is F followed by the two
        // Cyrillic letters. The size of 12 is what text without \fs gets.
        EXPECT_EQ(Runs(Doc)[0], QStringLiteral("L:[\u00e9||12|Arial][%1||12|F%1][\u00e9||12|Arial]")
                                    .arg(Text)
                                    .toStdString())
            << C.Charset;
    }
}

TEST(RtfReader, GroupsKeepTheirFormatsAndTablesAreRead)
{
    QTextDocument Doc;
    // \fs20 stands outside the groups and so lasts to the end, while \b, \i and \f1 end with
    // theirs. \plain drops the \f2 and \cf3 set just before it and goes back to Arial in 12
    // points. The second colour entry is empty, so \cf2 means automatic.
    ASSERT_TRUE(Read_RTF(
        "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset2{\\*\\panose 0} Wingdings;}"
        "\\f2 Courier\\'20New;}{\\colortbl;\\red0\\green128\\blue255;;\\red1\\green2\\blue3;}"
        "\\fs20{\\b bold {\\i\\ul both}\\b0 not}{\\f1\\cf1 s}{\\f2\\cf3\\plain c}{\\cf2 auto}"
        "\\pard\\qr{\\fs30 r}\\par\\qc\\pard x\\qj}",
        Doc));
    // Alignment belongs to the whole paragraph as it stands when the paragraph ends: \qr comes
    // after most of the first one's text and still governs it. In the second, \pard cancels \qc
    // and the later \qj wins.
    EXPECT_EQ(Runs(Doc), (std::vector<std::string>{
                             "R:[bold |b|10|Arial][both|biu|10|Arial][not||10|Arial]"
                             "[s||10|Wingdings|#0080ff][c||12|Arial][auto||10|Arial][r||15|Arial]",
                             "J:[x||10|Arial]"}));
    QTextBlock B = Doc.begin();
    auto It = B.begin();
    // Three steps pass "bold ", "both" and "not" and arrive at the Wingdings run.
    for (int I = 0; I < 3; ++I)
        ++It;
    EXPECT_TRUE(It.fragment().charFormat().boolProperty(cSymbolCharsetProperty));
    ++It;
    // \plain left the symbol font earlier in the group's text than this run begins, so the
    // property must be gone with it.
    EXPECT_FALSE(It.fragment().charFormat().boolProperty(cSymbolCharsetProperty));
}

TEST(RtfReader, LegendFieldsBecomeReferences)
{
    // The field's name is matched in any case and the blanks around the tag are trimmed, but those
    // inside it stay, as in "cdid = 7". A tag without CDID still gives the underscores in place of
    // the field's result, yet is not listed among the tags. Inside a skipped destination a field
    // leaves nothing.
    const struct
    {
        const char *Rtf;
        const char16_t *Text;
        QStringList Tags;
    } Cases[] = {
        {"{\\rtf1{\\field{\\*\\fldinst MVLEGENDREF CDID=42}{\\fldrslt{\\pict\\pngblip ab}}}x}",
         u"_____x", {QStringLiteral("CDID=42")}},
        {"{\\rtf1{\\field{\\*\\fldinst{ mvlegendref  cdid = 7 }}}y}", u"_____y",
         {QStringLiteral("cdid = 7")}},
        {"{\\rtf1{\\field{\\*\\fldinst MVLEGENDREF CDID=x}{\\fldrslt _____}}}", u"_____",
         {QStringLiteral("CDID=x")}},
        // A tab in the tag is written as \tab and read back into the tag.
        {"{\\rtf1{\\field{\\*\\fldinst MVLEGENDREF CDID=\\u255?\\tab 1}}}", u"_____",
         {QStringLiteral("CDID=\u00ff\t1")}},
        {"{\\rtf1{\\field{\\*\\fldinst MVLEGENDREF other}{\\fldrslt shown?}}}", u"_____", {}},
        {"{\\rtf1{\\*\\mvunknown{\\field{\\*\\fldinst MVLEGENDREF CDID=1}}}z}", u"z", {}},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(QByteArray(C.Rtf), Doc)) << C.Rtf;
        EXPECT_EQ(RichView_PlainText(Doc), QString::fromUtf16(C.Text)) << C.Rtf;
        EXPECT_EQ(Get_LegendRefTags(Doc), C.Tags) << C.Rtf;
    }
}

TEST(RtfReader, BytesThatAreNotRtfLeaveTheDocumentAlone)
{
    // Near misses: a cut or altered \rtf, text before the brace, and a missing brace. Blanks
    // before the brace are allowed, as a case of HandWrittenText shows.
    for (const char *Bytes : {"", "plain text", "{\\rt", "{\\rtx1 a}", "x{\\rtf1 a}", "\\rtf1"}) {
        QTextDocument Doc;
        // The text set beforehand shows that a refused reading neither clears nor partly fills the
        // document.
        Doc.setPlainText(QStringLiteral("kept"));
        EXPECT_FALSE(Read_RTF(QByteArray(Bytes), Doc)) << Bytes;
        EXPECT_EQ(Doc.toPlainText(), QStringLiteral("kept")) << Bytes;
    }
}

// The group stack is the reader's own: nesting far deeper than any document
// neither overflows the machine stack nor keeps a state per brace.
TEST(RtfReader, DeepNestingIsReadWithoutRecursion)
{
    const int Depth = 300000;
    const QByteArray Rtf =
        "{\\rtf1 a" + QByteArray(Depth, '{') + "deep" + QByteArray(Depth, '}') + "b}";
    QTextDocument Doc;
    ASSERT_TRUE(Read_RTF(Rtf, Doc));
    // Text nested this deeply is left out, but its braces still have to be counted: otherwise the
    // first closing ones would end the document and the b would be lost.
    EXPECT_EQ(RichView_PlainText(Doc), QStringLiteral("ab"));
    // Fifty levels are still read in full, so the depth at which text is dropped must stay above
    // that.
    QTextDocument Shallow;
    ASSERT_TRUE(Read_RTF("{\\rtf1 a" + QByteArray(50, '{') + "deep" + QByteArray(50, '}') + "b}",
                         Shallow));
    EXPECT_EQ(RichView_PlainText(Shallow), QStringLiteral("adeepb"));
}

namespace {

// PNG is lossless, so a picture made here can be compared by exact pixel colour after reading.
QByteArray Png(int aW, int aH, QColor aColor)
{
    QImage Image(aW, aH, QImage::Format_RGB32);
    Image.fill(aColor);
    QByteArray Bytes;
    // The buffer writes straight into Bytes, which is declared first and so outlives it.
    QBuffer B(&Bytes);
    B.open(QIODevice::WriteOnly);
    Image.save(&B, "PNG");
    return Bytes;
}

// The formats come in document order, which the tests with several pictures rely on.
std::vector<QTextImageFormat> ImageFormats(const QTextDocument &aDoc)
{
    std::vector<QTextImageFormat> Out;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It)
            if (It.fragment().charFormat().isImageFormat())
                Out.push_back(It.fragment().charFormat().toImageFormat());
    return Out;
}

QImage ImageOf(const QTextDocument &aDoc, const QTextImageFormat &aFormat)
{
    // The format holds just a name; the pixels are a resource of the document, so the format must
    // be looked up in the document it came from. A resource that is no image gives a null QImage.
    return aDoc.resource(QTextDocument::ImageResource, QUrl(aFormat.name())).value<QImage>();
}

// JPEG changes colours slightly, so its pictures are compared through ColourOf and not by exact
// pixels.
QByteArray Jpeg(int aW, int aH, QColor aColor)
{
    QImage Image(aW, aH, QImage::Format_RGB32);
    Image.fill(aColor);
    QByteArray Bytes;
    QBuffer B(&Bytes);
    B.open(QIODevice::WriteOnly);
    Image.save(&B, "JPEG", 95);
    return Bytes;
}

// The colour a picture shows, as the nearest of red, blue and green.
char ColourOf(const QImage &aImage)
{
    // One pixel in the middle decides, away from the edges. The tests go in order, red first, so
    // white would count as red: it suits plain single-coloured pictures.
    const QColor C = aImage.pixelColor(aImage.width() / 2, aImage.height() / 2);
    return C.red() > 128 ? 'r' : C.blue() > 128 ? 'b' : C.green() > 128 ? 'g' : '?';
}

} // namespace

// A picture the user inserted is stored with the text and comes back.
TEST(RtfPictures, InsertedPictureSurvivesWritingAndReading)
{
    QTextDocument Doc;
    QImage Dot(4, 3, QImage::Format_RGB32);
    Dot.fill(Qt::blue);
    // The format inserted below refers to the picture by this name alone; without the resource the
    // writer would have no pixels to store.
    Doc.addResource(QTextDocument::ImageResource, QUrl("dot.png"), Dot);
    QTextCursor C(&Doc);
    C.insertText(QStringLiteral("a"));
    QTextImageFormat F;
    F.setName(QStringLiteral("dot.png"));
    F.setWidth(8);
    F.setHeight(6);
    C.insertImage(F);
    C.insertText(QStringLiteral("b"));
    const QByteArray Rtf = Write_RTF(Doc);
    EXPECT_TRUE(SevenBit(Rtf));
    // \picw and \pich give the stored pixels, 4 by 3, and the goals the size shown: 8 * 15 = 120
    // and 6 * 15 = 90 twips.
    EXPECT_TRUE(Rtf.contains("{\\pict\\pngblip\\picw4\\pich3\\picwgoal120\\pichgoal90\n"));
    QTextDocument Back;
    ASSERT_TRUE(Read_RTF(Rtf, Back));
    EXPECT_EQ(Back.toPlainText(), QStringLiteral("a") + QChar(QChar::ObjectReplacementCharacter) +
                                      QStringLiteral("b"));
    const auto P = ImageFormats(Back);
    ASSERT_EQ(P.size(), 1u);
    EXPECT_EQ(P[0].width(), 8);
    EXPECT_EQ(P[0].height(), 6);
    const QImage Image = ImageOf(Back, P[0]);
    // The pixels come back unscaled; the 8 by 6 lives in the format, so repeated saving does not
    // resample the picture.
    EXPECT_EQ(Image.size(), QSize(4, 3));
    EXPECT_EQ(Image.pixelColor(2, 1), QColor(Qt::blue));
}

TEST(RtfPictures, HandWrittenPictures)
{
    // Raw bytes here, because the \bin case needs them as they are; the other cases turn them into
    // hex themselves.
    const QByteArray Red = Png(5, 2, Qt::red);
    // Line breaks between hex digits are ignored. The metafile case carries good PNG data, so it
    // is the \wmetafile8 keyword that rules it out. Forty hex digits are 20 bytes, too few for a
    // picture. A picture inside a legend field is dropped because the reference takes its place.
    const struct
    {
        const char *Name;
        QByteArray Rtf;
        int Count;
    } Cases[] = {
        {"hex with breaks", "{\\rtf1{\\pict\\pngblip\\picw5\\pich2\n" + Red.toHex().insert(10, "\r\n") + "}}", 1},
        {"binary", "{\\rtf1{\\pict\\pngblip\\bin" + QByteArray::number(Red.size()) + " " + Red + "}}", 1},
        {"two", "{\\rtf1{\\pict\\pngblip " + Red.toHex() + "}x{\\pict\\pngblip " + Red.toHex() + "}}", 2},
        {"a metafile", "{\\rtf1{\\pict\\wmetafile8 " + Red.toHex() + "}}", 0},
        {"damaged data", "{\\rtf1{\\pict\\pngblip " + Red.toHex().left(40) + "}}", 0},
        {"in a legend field", "{\\rtf1{\\field{\\*\\fldinst MVLEGENDREF CDID=1}{\\fldrslt{\\pict\\pngblip " + Red.toHex() + "}}}}", 0},
        {"in a skipped group", "{\\rtf1{\\*\\mvunknown{\\pict\\pngblip " + Red.toHex() + "}}}", 0},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF(C.Rtf, Doc)) << C.Name;
        const auto P = ImageFormats(Doc);
        ASSERT_EQ(int(P.size()), C.Count) << C.Name;
        // Pixel (4, 1) is the last one of a 5 by 2 picture, so its colour shows that the data was
        // decoded to the end.
        for (const QTextImageFormat &F : P)
            EXPECT_EQ(ImageOf(Doc, F).pixelColor(4, 1), QColor(Qt::red)) << C.Name;
    }
}

// Word processors wrap a picture in \shppict and put a copy for older readers
// beside it in \nonshppict: the shape picture is read, the copy only where no
// shape picture could be read beside it.
TEST(RtfPictures, ShapePicturesAndTheirPlainForms)
{
    // Hex digits this time, ready to be placed in a \pict group. The three colours tell which of
    // the pictures was kept.
    const QByteArray Red = Png(5, 2, Qt::red).toHex();
    const QByteArray Blue = Png(5, 2, Qt::blue).toHex();
    const QByteArray Green = Jpeg(8, 8, Qt::green).toHex();
    const QByteArray Metafile = "{\\pict\\wmetafile8\\picw100\\pich40 0100090000}";
    // \shppict is written with \* and \nonshppict without, so the reader has to know both words
    // and cannot rely on the star to skip one of them.
    const auto Shape = [](const QByteArray &aPict) { return "{\\*\\shppict" + aPict + '}'; };
    const auto NonShape = [](const QByteArray &aPict) { return "{\\nonshppict" + aPict + '}'; };
    const QByteArray RedPict = "{\\pict\\pngblip " + Red + '}';
    const QByteArray BluePict = "{\\pict\\pngblip " + Blue + '}';
    // The order of the pair does not matter: with the blue copy first, red is still the one shown.
    // Pairing goes by neighbourhood: in "two pictures" the red copy in the second paragraph
    // belongs to the blue shape beside it, giving "rb". Text and \par inside the groups leave no
    // trace, and U+FFFC marks where a picture stands.
    const struct
    {
        const char *Name;
        QByteArray Body;
        const char *Colours;
        const char16_t *Text;
    } Cases[] = {
        {"as word processors write it", Shape(RedPict) + NonShape(Metafile), "r", u"\ufffc"},
        {"a JPEG picture", Shape("{\\pict\\jpegblip " + Green + '}') + NonShape(Metafile), "g",
         u"\ufffc"},
        {"with picture properties",
         Shape("{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}"
               "\\picscalex100\\picscaley100\\picw5\\pich2\\picwgoal75\\pichgoal30\\pngblip"
               "{\\*\\blipuid 0123456789abcdef0123456789abcdef}" +
               Red + '}') +
             NonShape(Metafile),
         "r", u"\ufffc"},
        {"plain form after", "a" + Shape(RedPict) + NonShape(BluePict) + "b", "r", u"a\ufffcb"},
        {"plain form before", "a" + NonShape(BluePict) + Shape(RedPict) + "b", "r", u"a\ufffcb"},
        {"plain form alone", NonShape(BluePict), "b", u"\ufffc"},
        {"plain metafile alone", "x" + NonShape(Metafile), "", u"x"},
        {"shape picture unreadable", Shape("{\\pict\\emfblip 01000000}") + NonShape(BluePict), "b",
         u"\ufffc"},
        {"two pictures",
         "a" + Shape(RedPict) + NonShape(Metafile) + "b\\par " + NonShape(RedPict) +
             Shape(BluePict) + "c",
         "rb", u"a\ufffcb\n\ufffcc"},
        {"text in the groups is not shown", "{\\*\\shppict hidden" + RedPict + "\\par}x", "r",
         u"\ufffcx"},
        {"in a skipped group", "{\\header " + Shape(RedPict) + "}x", "", u"x"},
    };
    for (const auto &C : Cases) {
        QTextDocument Doc;
        ASSERT_TRUE(Read_RTF("{\\rtf1 " + C.Body + '}', Doc)) << C.Name;
        std::string Colours;
        for (const QTextImageFormat &F : ImageFormats(Doc))
            Colours += ColourOf(ImageOf(Doc, F));
        EXPECT_EQ(Colours, C.Colours) << C.Name;
        // The text pins the place of the picture and that the unused form leaves no empty
        // character behind.
        EXPECT_EQ(Doc.toPlainText(), QString::fromUtf16(C.Text)) << C.Name;
    }
    // The sizes the picture asks for hold as they do for a bare picture.
    QTextDocument Sized;
    ASSERT_TRUE(Read_RTF(
        "{\\rtf1 {\\*\\shppict{\\pict\\pngblip\\picwgoal150\\pichgoal45 " + Red + "}}}", Sized));
    ASSERT_EQ(ImageFormats(Sized).size(), 1u);
    // 150 / 15 = 10 and 45 / 15 = 3 pixels, in place of the 5 by 2 the picture holds.
    EXPECT_EQ(ImageFormats(Sized)[0].width(), 10);
    EXPECT_EQ(ImageFormats(Sized)[0].height(), 3);
}

// Written, read and written again, a text keeps its bytes: a picture shown
// smaller than a pixel keeps a size of its own (a goal of 0 reads as none,
// and the picture would come back at its pixels' size), and a font's name
// reads back as itself, whatever characters it holds.
TEST(RtfWriter, TextsReadAndWrittenTwiceKeepTheirBytes)
{
    const QByteArray Red = Png(3, 2, Qt::red).toHex();
    const QByteArray Fonts = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 ";
    // The sizes really are that small: 30 twips at 1 percent are 0.02 pixels, 3 by 2 pixels at 1
    // and 2 percent are 0.03 by 0.04, and 7 twips are 0.47. The font names hold characters that
    // the reader drops from text or that end a table entry, so the writer has to escape them.
    const struct
    {
        const char *Name;
        QByteArray Rtf;
        const char16_t *Font; // of the text after the picture
        QSizeF Largest;       // the picture is shown within
    } Cases[] = {
        {"picture under half a pixel high",
         "{\\rtf1 {\\pict\\pngblip\\picwgoal45\\pichgoal30\\picscaley1 " + Red + "}x}", u"",
         QSizeF(3, 0.5)},
        {"picture under half a pixel wide and high",
         "{\\rtf1 {\\pict\\pngblip\\picscalex1\\picscaley2 " + Red + "}x}", u"", QSizeF(0.5, 0.5)},
        {"picture of a fraction of a pixel",
         "{\\rtf1 {\\pict\\pngblip\\picwgoal1000\\pichgoal7 " + Red + "}x}", u"",
         QSizeF(67, 0.5)},
        {"tab in a font name", Fonts + "A\tB;}}{\\f1 x}}", u"A\tB", {}},
        {"escaped tab in a font name", Fonts + "A\\'09B;}}{\\f1 x}}", u"A\tB", {}},
        {"line separator in a font name", Fonts + "A\\u8232\\'3fB;}}{\\f1 x}}", u"A\u2028B", {}},
        {"object character in a font name", Fonts + "A\\u-4\\'3fB;}}{\\f1 x}}", u"A\ufffcB", {}},
        {"semicolon and braces in a font name", Fonts + "A\\'3b\\{B\\};}}{\\f1 x}}", u"A;{B}",
         {}},
    };
    for (const auto &C : Cases) {
        QTextDocument Read;
        ASSERT_TRUE(Read_RTF(C.Rtf, Read)) << C.Name;
        // The hand-made source is laid out differently from what the writer makes, so bytes are
        // compared from the first writing on.
        const QByteArray Written = Write_RTF(Read);
        QTextDocument Again;
        ASSERT_TRUE(Read_RTF(Written, Again)) << C.Name;
        EXPECT_EQ(Write_RTF(Again).toStdString(), Written.toStdString()) << C.Name;
        // end() lies one past the last fragment, so the step back needs a paragraph that has text;
        // the x at the end of each case provides it.
        const QTextFragment Last = (--Again.lastBlock().end()).fragment();
        EXPECT_EQ(Last.text(), QStringLiteral("x")) << C.Name;
        if (*C.Font != 0) {
            EXPECT_EQ(Last.charFormat().fontFamilies().toStringList(),
                      QStringList{QString::fromUtf16(C.Font)})
                << C.Name;
        }
        // The font cases leave the size at its default, which counts as empty, and have no picture
        // to measure.
        if (C.Largest.isEmpty())
            continue;
        // Matches \picwgoal0 and \pichgoal0 alike, while a goal such as 15 does not contain it.
        EXPECT_FALSE(Written.contains("goal0")) << C.Name << ": " << Written.toStdString();
        const std::vector<QTextImageFormat> Shown = ImageFormats(Again);
        ASSERT_EQ(Shown.size(), 1u) << C.Name;
        EXPECT_GT(Shown[0].width(), 0) << C.Name;
        // The bound is a limit, not an exact size, because a goal in whole twips can only come
        // near a size such as 0.02 pixels: one twip is already 0.07.
        EXPECT_LE(Shown[0].width(), C.Largest.width()) << C.Name;
        EXPECT_GT(Shown[0].height(), 0) << C.Name;
        EXPECT_LE(Shown[0].height(), C.Largest.height()) << C.Name;
    }
}
