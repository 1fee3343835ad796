// Text that word processors put on the clipboard as RTF, pasted into the
// annotation editor and applied: raised, lowered and struck text keeps its
// style, the Symbol font's codes become their characters, hidden text stays out.

#include "MVLib/graphforms/XG_Annotation_Form.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graphforms/XG_Annotation_Editor.h"
#include "support/DialogGraph.h"

#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The runs of a document's first paragraph that carry a style, as
// "text^" (superscript), "text_" (subscript) or "text-" (strike-out).
std::string StyledRuns(const QTextDocument &aDoc)
{
    std::string Out;
    for (auto It = aDoc.begin().begin(); !It.atEnd(); ++It) {
        const QTextCharFormat F = It.fragment().charFormat();
        const std::string Text = It.fragment().text().toStdString();
        if (F.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            Out += '[' + Text + "^]";
        if (F.verticalAlignment() == QTextCharFormat::AlignSubScript)
            Out += '[' + Text + "_]";
        if (F.fontStrikeOut())
            Out += '[' + Text + "-]";
    }
    return Out;
}

class AnnotPasteStyles : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    TDialogGraph G;
};

} // namespace

TEST_F(AnnotPasteStyles, PastedStylesAndSymbolsReachTheAnnotation)
{
    G.Execute_Annot_New(nullptr);
    TGraphAnnot *A = G.Annot(0);
    TForm_Annot F(&G, &G);
    F.Set_Param({A});
    F.FRichViewEdit->clear();
    QMimeData Data;
    Data.setData(
        QStringLiteral("text/rtf"),
        "{\\rtf1\\ansi{\\fonttbl{\\f0\\froman Times;}{\\f1\\froman\\fcharset0 Symbol;}}"
        "10{\\super -3} W, H{\\sub 2}O, {\\strike 4} {\\f1 \\u61617\\'3f}3 dB{\\v  HIDDEN}}");
    ASSERT_TRUE(F.FRichViewEdit->Paste_MimeData(Data));
    const QString Text = QStringLiteral("10-3 W, H2O, 4 \u00b13 dB");
    EXPECT_EQ(F.FRichViewEdit->toPlainText(), Text);
    EXPECT_EQ(StyledRuns(*F.FRichViewEdit->document()), "[-3^][2_][4-]");
    F.DialogButtons_ClickOk();
    TAnnotParamClass P;
    A->Get_Param(P);
    EXPECT_EQ(P.FText, Text);
    EXPECT_EQ(StyledRuns(A->Document()), "[-3^][2_][4-]");
    EXPECT_TRUE(P.FTextRVFStream.contains("\\super -3}")) << P.FTextRVFStream.toStdString();
}
