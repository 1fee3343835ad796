// Graph files whose annotations hold characters of the symbol picker, kept
// from before the rich-text reader took the Symbol font's codes, hidden text
// and raised and lowered text: they open with their text and keep their bytes.

#include "MVLib/graph/XG_GraphFile.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "support/GraphFileFixture.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace graphfile;

namespace {

using GraphFileSymbolsTest = TGraphFileTest;

// Every character the symbol picker offers.
QString PickerCharacters()
{
    QString Chars;
    for (const QChar Code : Get_SymbolChars()) {
        const char32_t U = SymbolCode_ToUnicode(Code.unicode());
        if (U != 0)
            Chars += QString::fromUcs4(&U, 1);
    }
    return Chars;
}

// What the stored annotation says: symbols inserted as the annotation editor
// inserts them, text typed after them in their format (" p"), and every
// picker character.
QString AnnotText()
{
    return QStringLiteral("\u00b13 dB, \u03a9 p\n") + PickerCharacters();
}

} // namespace

TEST_F(GraphFileSymbolsTest, FileWithSymbolsOpensWithItsTextAndKeepsItsBytes)
{
    const QByteArray Old = Read_All(
        QStringLiteral(ORYX_TEST_SOURCE_DIR "/MVLib/graphviews/data/annotations_with_symbols.grf"));
    ASSERT_TRUE(Old.contains("{\\f1\\fs16 \\u177\\'b1}")) << "no symbols stored";
    Write_All(Path("old.grf"), Old);
    TKGraph_Curves H;
    Answer = Path("old.grf");
    ASSERT_TRUE(OpenGraphFile(H));
    ASSERT_EQ(H.AnnotList().Count(), 1);
    EXPECT_EQ(H.Annot(0)->AnnotParam().FText, AnnotText());
    EXPECT_EQ(RichView_PlainText(H.Annot(0)->Document()), AnnotText());
    Answer = Path("again.grf");
    ASSERT_TRUE(SaveGraphFile(H));
    const QByteArray Again = Read_All(Path("again.grf"));
    EXPECT_EQ(Again.size(), Old.size());
    EXPECT_TRUE(Again == Old) << "the file changed";
}
