// What word processors put on the clipboard as RTF, pasted into the
// annotation editor with Ctrl+V and applied: a reviewed change reads as
// accepted, footnote and endnote marks as their numbers, a cropped picture
// as its kept part; copied so, drawn so in the graph, and kept so by its
// graph file, which opened and saved unchanged keeps its bytes.

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "support/AnnotFormFixture.h"
#include "support/PictureBytes.h"
#include "support/RtfTexts.h"
#include "support/TextPictures.h"
#include "support/WindowShots.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace graphfile;
using namespace textpictures;
using picturebytes::Flag;

namespace {

// How many pixels of the drawing have about the colour.
int Count(const QImage &aImage, QColor aColor)
{
    int N = 0;
    for (int Y = 0; Y < aImage.height(); ++Y)
        for (int X = 0; X < aImage.width(); ++X) {
            const QColor C = aImage.pixelColor(X, Y);
            N += std::abs(C.red() - aColor.red()) + std::abs(C.green() - aColor.green()) +
                     std::abs(C.blue() - aColor.blue()) <
                 60;
        }
    return N;
}

class AnnotPasteChanges : public TAnnotFormTest
{
protected:
    AnnotPasteChanges() : TAnnotFormTest({600, 400}) {}
    void SetUp() override
    {
        TAnnotFormTest::SetUp();
        FForm->show();
        QApplication::setActiveWindow(FForm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
        Editor().setFocus();
        Editor().clear();
    }

    // Ctrl+V at the focused editor with the RTF on the clipboard.
    void Paste(const QByteArray &aRtf)
    {
        auto *Mime = new QMimeData;
        Mime->setData(QStringLiteral("text/rtf"), aRtf);
        QGuiApplication::clipboard()->setMimeData(Mime);
        ASSERT_EQ(QApplication::focusWidget(), FForm->FRichViewEdit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    }

    void Apply()
    {
        QTest::mouseClick(FForm->DialogButtons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
};

} // namespace

TEST_F(AnnotPasteChanges, ChangesNotesAndCropsReachTheGraphAndItsFile)
{
    Paste(rtftexts::Rtf_File("libreoffice_changes_notes.rtf"));
    const QByteArray Flagged = picturebytes::Encoded(Flag(), "PNG").toHex();
    // A picture cropped to its left half, shown twice as large.
    Paste("{\\rtf1\\ansi Logo {\\pict\\pngblip\\picw80\\pich40\\picwgoal1200\\pichgoal600"
          "\\piccropr600\\picscalex200\\picscaley200 " +
          Flagged + "} end}");
    const QString Pic(QChar::ObjectReplacementCharacter);
    const QString Text =
        "Limit: 80 dB\nValue 3 dB1 and more2, endi.\nPic: " + Pic + " end\nLogo " + Pic + " end";
    EXPECT_EQ(RichView_PlainText(*FForm->FRichViewEdit->document()), Text);
    // Copied, the picture goes out as its left half, the size it is shown.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    const QByteArray Copied = QGuiApplication::clipboard()->mimeData()->data("text/rtf");
    const QByteArray Header = "{\\pict\\pngblip\\picw40\\pich40\\picwgoal1200\\pichgoal1200\n";
    ASSERT_TRUE(Copied.contains(Header)) << Copied.toStdString();
    const qsizetype At = Copied.indexOf(Header) + Header.size();
    EXPECT_EQ(QImage::fromData(QByteArray::fromHex(Copied.mid(At, Copied.indexOf('}', At) - At)))
                  .convertToFormat(QImage::Format_RGB32),
              Flag().copy(0, 0, 40, 40));
    Apply();
    TGraphAnnot *A = FGraph->Annot(0);
    EXPECT_EQ(A->AnnotParam().FText, Text);
    const std::vector<TShownPicture> Shown = ShownPictures(A->Document());
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[1].Image.convertToFormat(QImage::Format_RGB32), Flag().copy(0, 0, 40, 40));
    EXPECT_EQ(Shown[1].Shown, QSizeF(80, 80));

    // The graph shows the kept part, red under green; the blue is that of
    // the small picture of the first paste, which its document shows whole.
    A->Set_RelSize({0.9, 0.9});
    A->ResizeAnnot();
    QImage Drawn(FGraph->size(), QImage::Format_RGB32);
    Drawn.fill(Qt::white);
    {
        QPainter P(&Drawn);
        A->Draw_Copy(P, false);
    }
    Keep_Picture(Drawn, QStringLiteral("annotation_pasted_changes.png"));
    EXPECT_GT(Count(Drawn, Qt::red), 60 * 50);
    EXPECT_GT(Count(Drawn, Qt::green), 60 * 15);
    EXPECT_LT(Count(Drawn, Qt::blue), 20 * 30);

    // Saved, opened and saved again: the same text and pictures, the same
    // bytes.
    Expect_SavedAndOpenedAlike([&](TKGraph_Curves &aOpened) {
        EXPECT_EQ(aOpened.Annot(0)->AnnotParam().FText, Text);
        const std::vector<TShownPicture> Again = ShownPictures(aOpened.Annot(0)->Document());
        ASSERT_EQ(Again.size(), 2u);
        for (size_t I = 0; I < 2; ++I) {
            EXPECT_EQ(Again[I].Image, Shown[I].Image) << I;
            EXPECT_EQ(Again[I].Shown, Shown[I].Shown) << I;
        }
    });
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join('|').toStdString();
}

// AbiWord's Symbol-font text (the font named with a charset of text, its
// characters as Windows-1252 bytes), pasted and applied, reads as AbiWord
// shows it, in the annotation and in its graph file.
TEST_F(AnnotPasteChanges, AbiWordsSymbolFontTextReachesTheGraphAsItReads)
{
    Paste(rtftexts::Rtf_File("abiword_symbol_font.rtf"));
    const QString Text = QStringLiteral("Size: \u00b5m, 3 \u00d7 4, 6 \u00f7 3, \u00a9 2024, \u00aca\n"
                                        "Greek: \u03b1\u03b2\u03a9 and \u2192\u221e end\n");
    EXPECT_EQ(RichView_PlainText(*FForm->FRichViewEdit->document()), Text);
    Apply();
    EXPECT_EQ(FGraph->Annot(0)->AnnotParam().FText, Text);
    Expect_SavedAndOpenedAlike([&](TKGraph_Curves &aOpened) {
        EXPECT_EQ(aOpened.Annot(0)->AnnotParam().FText, Text);
        EXPECT_EQ(RichView_PlainText(aOpened.Annot(0)->Document()), Text);
    });
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join('|').toStdString();
}
