// What word processors put on the clipboard as RTF, pasted into the
// annotation editor with Ctrl+V and applied: a reviewed change reads as
// accepted, footnote and endnote marks as their numbers, a cropped picture
// as its kept part; copied so, drawn so in the graph, and kept so by its
// graph file, which opened and saved unchanged keeps its bytes.

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graphforms/XG_Annotation_Editor.h"
#include "MVLib/graphforms/XG_Annotation_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "support/GraphFileFixture.h"
#include "support/PictureBytes.h"
#include "support/WindowShots.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace graphfile;

namespace {

QByteArray Data(const char *aName)
{
    QFile F(QStringLiteral(ORYX_TEST_SOURCE_DIR "/MVLib/graph/data/") + QLatin1String(aName));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

// 80 x 40 pixels: a green band over the top rows, below it red on the left
// half and blue on the right.
QImage Flag()
{
    QImage Image(80, 40, QImage::Format_RGB32);
    Image.fill(Qt::blue);
    QPainter P(&Image);
    P.fillRect(0, 0, 40, 40, Qt::red);
    P.fillRect(0, 0, 80, 10, Qt::green);
    return Image;
}

struct TShownPicture
{
    QImage Image;
    QSizeF Shown;
};

std::vector<TShownPicture> ShownPictures(const QTextDocument &aDoc)
{
    std::vector<TShownPicture> Out;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It)
            if (It.fragment().charFormat().isImageFormat()) {
                const QTextImageFormat F = It.fragment().charFormat().toImageFormat();
                Out.push_back(
                    {aDoc.resource(QTextDocument::ImageResource, QUrl(F.name())).value<QImage>(),
                     {F.width(), F.height()}});
            }
    return Out;
}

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

class AnnotPasteChanges : public TGraphFileTest
{
protected:
    void SetUp() override
    {
        TGraphFileTest::SetUp();
        FGraph = std::make_unique<TKGraph_Curves>();
        FGraph->StyleLayout().FGrid.SizingType = gsz_Window;
        FGraph->resize(600, 400);
        FGraph->Set_xRange({20, 20000});
        FGraph->UpdateGraph(TGraphAxisSet{});
        FGraph->Execute_Annot_New(nullptr);
        FForm = std::make_unique<TForm_Annot>(FGraph.get(), FGraph.get());
        FForm->Set_Param({FGraph->Annot(0)});
        FForm->show();
        QApplication::setActiveWindow(FForm.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(FForm.get()));
        FForm->FRichViewEdit->setFocus();
        FForm->FRichViewEdit->clear();
    }
    void TearDown() override
    {
        FForm.reset();
        FGraph.reset();
        TGraphFileTest::TearDown();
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

    std::unique_ptr<TKGraph_Curves> FGraph;
    std::unique_ptr<TForm_Annot> FForm;
};

} // namespace

TEST_F(AnnotPasteChanges, ChangesNotesAndCropsReachTheGraphAndItsFile)
{
    Paste(Data("libreoffice_changes_notes.rtf"));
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
    if (const QString Folder = Shot_Folder(); !Folder.isEmpty())
        Drawn.save(QDir(Folder).filePath(QStringLiteral("annotation_pasted_changes.png")));
    EXPECT_GT(Count(Drawn, Qt::red), 60 * 50);
    EXPECT_GT(Count(Drawn, Qt::green), 60 * 15);
    EXPECT_LT(Count(Drawn, Qt::blue), 20 * 30);

    // Saved, opened and saved again: the same text and pictures, the same
    // bytes. The graph that saved it is gone by then, so that the file's
    // identifier is free.
    Answer = Path("first.grf");
    ASSERT_TRUE(SaveGraphFile(*FGraph));
    const QByteArray First = Read_All(*Answer);
    FForm.reset();
    FGraph.reset();
    TKGraph_Curves Opened;
    ASSERT_TRUE(OpenGraphFile(Opened));
    ASSERT_EQ(Opened.AnnotList().Count(), 1);
    EXPECT_EQ(Opened.Annot(0)->AnnotParam().FText, Text);
    const std::vector<TShownPicture> Again = ShownPictures(Opened.Annot(0)->Document());
    ASSERT_EQ(Again.size(), 2u);
    for (size_t I = 0; I < 2; ++I) {
        EXPECT_EQ(Again[I].Image, Shown[I].Image) << I;
        EXPECT_EQ(Again[I].Shown, Shown[I].Shown) << I;
    }
    Answer = Path("second.grf");
    ASSERT_TRUE(SaveGraphFile(Opened));
    Expect_SameBytes(Read_All(*Answer), First);
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join('|').toStdString();
}
