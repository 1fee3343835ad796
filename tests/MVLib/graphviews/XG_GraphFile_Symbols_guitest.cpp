// Graph files whose annotations hold characters of the symbol picker, kept
// from before the rich-text reader took the Symbol font's codes, hidden text
// and raised and lowered text, and from before those characters left the
// Symbol font: they open with their text, and keep their bytes once saved.

#include "MVLib/graph/XG_GraphFile.h"

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "support/GraphFileFixture.h"

#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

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

// Once saved, the characters stand in the text's font as the Unicode
// characters they are (in the Symbol font they would be looked up through
// its encoding), and the file keeps its bytes from then on.
TEST_F(GraphFileSymbolsTest, FileWithSymbolsOpensWithItsTextAndKeepsItsBytesOnceSaved)
{
    const QByteArray Old = Read_All(
        QStringLiteral(ORYX_TEST_SOURCE_DIR "/MVLib/graphviews/data/annotations_with_symbols.grf"));
    ASSERT_TRUE(Old.contains("{\\f1\\fs16 \\u177\\'b1}")) << "no symbols stored";
    Write_All(Path("old.grf"), Old);
    QByteArray Saved;
    for (const char *Name : {"old.grf", "first.grf", "second.grf"}) {
        TKGraph_Curves H;
        Answer = Path(Name);
        ASSERT_TRUE(OpenGraphFile(H)) << Name;
        ASSERT_EQ(H.AnnotList().Count(), 1) << Name;
        EXPECT_EQ(H.Annot(0)->AnnotParam().FText, AnnotText()) << Name;
        EXPECT_EQ(RichView_PlainText(H.Annot(0)->Document()), AnnotText()) << Name;
        EXPECT_FALSE(H.Annot(0)->AnnotParam().FTextRVFStream.contains("Symbol")) << Name;
        Answer = Path(Name == std::string("old.grf") ? "first.grf" : "second.grf");
        ASSERT_TRUE(SaveGraphFile(H)) << Name;
        const QByteArray Again = Read_All(*Answer);
        if (!Saved.isEmpty()) {
            EXPECT_TRUE(Again == Saved) << "the file saved from " << Name << " changed";
        }
        Saved = Again;
    }
}
