/*
 * Checks how an annotation's parameters are applied to a QTextDocument and how such a document is
 * stored in them and read back. Formatting runs on documents with several character runs, and the
 * result is then read block by block and fragment by fragment, with a stub graph supplying fonts
 * and background. Storage goes from a document to RTF bytes and plain text in the parameter block,
 * through a copy of the block, and into a second document. The remaining tests cover stored bytes
 * that are not RTF and runs that end up with equal formats.
 */
#include "MVLib/graph/XG_Annotation_RichView.h"

#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_CurveDataGraph.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

namespace {

// The three font sizes differ so that a result shows its source: at 150 percent, 8 gives 12, 10
// gives 15 and 50 would give 75.
class SizedGraph : public TRichTextGraph
{
public:
    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes) const override
    {
        return {bp_Opaque, 0x00FF00};
    }
    void Get_FontName(QString &Name) const override { Name = QStringLiteral("Graph Font"); }
    int32_t Get_FontSize(TGraphLegendTypes aType) const override
    {
        return aType == glg_Numbers ? 8 : 50;
    }
    int32_t Get_LayoutFontSize() const override { return 10; }
};

// The second block is empty and so has no fragments: only its block format and block character
// format can show that formatting reached it. The returned pointer is the caller's own document,
// which lets the call stand inside an argument list.
QTextDocument *Mixed(QTextDocument &Doc)
{
    QTextCursor C(&Doc);
    QTextCharFormat Serif;
    Serif.setFontFamilies(QStringList{QStringLiteral("Liberation Serif")});
    Serif.setFontPointSize(30);
    Serif.setFontWeight(QFont::Bold);
    C.insertText(QStringLiteral("text "), Serif);
    QTextCharFormat Symbol;
    Symbol.setFontFamilies(QStringList{QStringLiteral("Symbol")});
    Symbol.setProperty(cSymbolCharsetProperty, true);
    C.insertText(QStringLiteral("a"), Symbol);
    QTextBlockFormat Right;
    Right.setAlignment(Qt::AlignRight);
    C.insertBlock(Right);
    return &Doc;
}

// A fragment is a stretch of text with one format, so the size of the result is the number of
// runs. The formats are copies and stay usable after the document is edited.
std::vector<QTextCharFormat> Formats(const QTextDocument &aDoc)
{
    std::vector<QTextCharFormat> Out;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It)
            Out.push_back(It.fragment().charFormat());
    return Out;
}

} // namespace

TEST(AnnotRichView, FormattingSetsAlignmentFontsAndBackground)
{
    SizedGraph Graph;
    TAnnotParamClass P;
    P.FTextHAlign = gha_Center;
    P.FTextSize = 150;
    QTextDocument Doc;
    RichView_FormatText(P, Mixed(Doc), &Graph, false, true);
    for (QTextBlock B = Doc.begin(); B.isValid(); B = B.next()) {
        EXPECT_EQ(B.blockFormat().alignment(), Qt::AlignHCenter);
        EXPECT_EQ(B.blockFormat().stringProperty(cParaNameProperty), QStringLiteral("MVAnnot"));
        // What is typed into a paragraph takes the size too.
        EXPECT_EQ(B.charFormat().fontPointSize(), 12);
    }
    const auto F = Formats(Doc);
    ASSERT_EQ(F.size(), 2u);
    EXPECT_EQ(F[0].fontPointSize(), 12); // 150 % of the 8-point number font
    EXPECT_EQ(F[0].fontFamilies().toStringList(), QStringList{QStringLiteral("Graph Font")});
    EXPECT_EQ(F[0].fontWeight(), QFont::Bold); // styles stay
    EXPECT_EQ(F[1].fontPointSize(), 12);
    // In a symbol font the letter code picks a different glyph, so replacing the family would
    // change what the reader sees.
    EXPECT_EQ(F[1].fontFamilies().toStringList(), QStringList{QStringLiteral("Symbol")});
    EXPECT_EQ(Doc.rootFrame()->frameFormat().background().color(), QColor(0, 255, 0));

    // The editor takes the layout's base font; the individual font and colour win.
    P.FTextIndivFont = true;
    P.FTextFontName = QStringLiteral("Own Font");
    P.FBkGroundType = gab_Individual;
    // Red sits in the low byte of these colours, so 0x0000FF has to arrive as QColor(255, 0, 0).
    P.FBkColor = 0x0000FF;
    RichView_FormatText(P, &Doc, &Graph, true, false);
    EXPECT_EQ(Formats(Doc)[0].fontPointSize(), 15);
    EXPECT_EQ(Formats(Doc)[0].fontFamilies().toStringList(), QStringList{QStringLiteral("Own Font")});
    EXPECT_EQ(Doc.rootFrame()->frameFormat().background().color(), QColor(255, 0, 0));
    // Without a graph: 8 points and the library's font.
    P.FTextIndivFont = false;
    P.FTextSize = 10;
    RichView_FormatText(P, &Doc, nullptr, false, false);
    // 10 percent of 8 is 0.8, which rounds to 1 and is raised to the minimum of 2.
    EXPECT_EQ(Formats(Doc)[0].fontPointSize(), 2);
    // "Own Font" is still stored in P, but its name counts only while the individual flag is on.
    EXPECT_EQ(Formats(Doc)[0].fontFamilies().toStringList(), QStringList{GraphDefFontName});
}

TEST(AnnotRichView, StoredRichTextRoundTripsWithItsReferences)
{
    TCurveDataGraph Curve(nullptr);
    QTextDocument Doc;
    Add_LegendRef(&Doc, Curve, QStringLiteral("Curve \u00c4"));
    TAnnotParamClass P;
    RichView_SetRTF(P, &Doc);
    EXPECT_TRUE(P.FTextRVFStream.startsWith("{\\rtf1"));
    EXPECT_EQ(P.FText, QStringLiteral(" \n_____ Curve \u00c4"));

    TAnnotParamClass Copy;
    Copy.Assign(P);
    QTextDocument Back;
    Back.setPlainText(QStringLiteral("old"));
    RichView_GetRTF(Copy, &Back);
    EXPECT_EQ(RichView_PlainText(Back), P.FText);
    // The tag is built from the curve's ID, so this fails if the RTF keeps the visible name but
    // loses the link to the curve.
    EXPECT_EQ(Get_LegendRefTags(Back), QStringList{Make_LegendRefTag(Curve.ID())});
}

TEST(AnnotRichView, WithoutReadableRichTextThePlainTextIsShown)
{
    for (const QByteArray &Stored : {QByteArray(), QByteArray("\x01\x02 RVF bytes")}) {
        TAnnotParamClass P(QStringLiteral("line 1\nline 2"));
        P.FTextRVFStream = Stored;
        QTextDocument Doc;
        Doc.setPlainText(QStringLiteral("old"));
        RichView_GetRTF(P, &Doc);
        EXPECT_EQ(Doc.toPlainText(), QStringLiteral("line 1\nline 2"));
        EXPECT_EQ(Doc.blockCount(), 2);
    }
}

TEST(AnnotRichView, RunsThatBecomeAlikeAreJoinedWithoutLosingTheText)
{
    // Formatting joins the runs it makes alike; walking the runs while they
    // were joined read freed fragments.
    for (const int Runs : {2, 3, 7}) {
        QTextDocument Doc;
        QTextCursor C(&Doc);
        QString Text;
        for (int I = 0; I < Runs; ++I) {
            QTextCharFormat F;
            // Equal neighbouring formats would already share one fragment on insertion. Sizes 6,
            // 7, 8 and so on keep the runs apart until formatting sets them all to 8.
            F.setFontPointSize(6 + I);
            const QString Piece = QStringLiteral("run%1 ").arg(I);
            C.insertText(Piece, F);
            Text += Piece;
        }
        TAnnotParamClass P;
        RichView_FormatText(P, &Doc, nullptr, false, true);
        EXPECT_EQ(Doc.toPlainText(), Text);
        const std::vector<QTextCharFormat> After = Formats(Doc);
        // The loop below would pass without checking anything if the text had vanished.
        ASSERT_FALSE(After.empty());
        for (const QTextCharFormat &F : After)
            EXPECT_EQ(F.fontPointSize(), 8);
        EXPECT_EQ(After.size(), 1u) << Runs;
    }
}
