// Graph files whose annotations hold pictures: files written before the
// pictures kept their own bytes open with the same text and pictures, and
// every file, opened and saved unchanged, keeps its bytes.

#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_Annotation_RichView.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "support/GraphFileFixture.h"
#include "support/PictureBytes.h"
#include "support/TextPictures.h"

#include <QImage>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <vector>

using namespace graphfile;
using namespace picturebytes;
using namespace textpictures;

namespace {

using GraphFilePictures = TGraphFileTest;

// The pictures a stored rich text holds, decoded from its own bytes.
std::vector<QImage> StoredPictures(const QByteArray &aRtf)
{
    static const QRegularExpression Pict(QStringLiteral(R"(\{\\pict\\\w+blip[^\n]*\n([0-9a-f\n]*)\})"));
    std::vector<QImage> Out;
    for (auto It = Pict.globalMatch(QString::fromLatin1(aRtf)); It.hasNext();)
        Out.push_back(QImage::fromData(QByteArray::fromHex(It.next().captured(1).toLatin1())));
    return Out;
}

// The gradient the file's logo was made of.
QImage Logo()
{
    QImage Image(16, 8, QImage::Format_RGB32);
    for (int Y = 0; Y < 8; ++Y)
        for (int X = 0; X < 16; ++X)
            Image.setPixel(X, Y, qRgb(X * 255 / 16, Y * 255 / 8, 128));
    return Image;
}

} // namespace

// A file saved while every picture was stored as PNG: a logo, a photograph
// inserted from a JPEG file and the logo shown larger, beside text, and an
// annotation of text alone.
TEST_F(GraphFilePictures, FileWrittenWhenPicturesWereAllPngOpensAlikeAndSavesAsItWas)
{
    const QByteArray Old =
        Read_All(QStringLiteral(ORYX_TEST_SOURCE_DIR "/MVLib/graphviews/data/annotation_pictures.grf"));
    ASSERT_FALSE(Old.isEmpty());
    Write_All(Path("old.grf"), Old);
    TKGraph_Curves G;
    Answer = Path("old.grf");
    ASSERT_TRUE(OpenGraphFile(G));
    ASSERT_EQ(G.AnnotList().Count(), 2);
    const QString Pic(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(G.Annot(0)->AnnotParam().FText,
              "Logo " + Pic + " and photo " + Pic + "\nScaled " + Pic + " end");
    EXPECT_EQ(RichView_PlainText(G.Annot(0)->Document()), G.Annot(0)->AnnotParam().FText);
    EXPECT_EQ(G.Annot(1)->AnnotParam().FText, "Plain text only");

    const std::vector<TShownPicture> Shown = ShownPictures(G.Annot(0)->Document());
    const std::vector<QImage> Stored = StoredPictures(G.Annot(0)->AnnotParam().FTextRVFStream);
    ASSERT_EQ(Shown.size(), 3u);
    ASSERT_EQ(Stored.size(), 3u);
    const QSizeF Sizes[] = {{16, 8}, {40, 30}, {32, 12}};
    for (size_t I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        EXPECT_EQ(Shown[I].Shown, Sizes[I]);
        EXPECT_EQ(Shown[I].Image.convertToFormat(QImage::Format_RGB32),
                  Stored[I].convertToFormat(QImage::Format_RGB32));
    }
    EXPECT_EQ(Shown[0].Image.convertToFormat(QImage::Format_RGB32), Logo());
    EXPECT_EQ(Shown[2].Image.convertToFormat(QImage::Format_RGB32), Logo());

    Answer = Path("again.grf");
    ASSERT_TRUE(SaveGraphFile(G));
    Expect_SameBytes(Read_All(*Answer), Old);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
}

// A file with pictures that keep their JPEG and PNG bytes, one that keeps
// none and one shown scaled, opened and saved: the same pictures and the
// same bytes, time after time.
TEST_F(GraphFilePictures, FileWithPicturesOpenedAndSavedKeepsItsBytes)
{
    const QImage Shot = Photo(120, 80);
    struct TIn
    {
        QByteArray Bytes;
        QSizeF Shown;
    };
    const TIn Pictures[] = {{Encoded(Shot, "JPEG", 80), {}},
                            {Encoded(Shot, "PNG", 0), {}},
                            {Encoded(Shot, "BMP"), {}},
                            {Encoded(Shot, "JPEG", 60), {90, 30}}};
    {
        TKGraph_Curves G;
        G.StyleLayout().FGrid.SizingType = gsz_Window;
        G.resize(500, 300);
        G.Set_xRange({20, 20000});
        G.UpdateGraph(TGraphAxisSet{});
        G.Execute_Annot_New(nullptr);
        TGraphAnnot *A = G.Annot(0);
        TAnnotParamClass P;
        A->Get_Param(P);
        QTextDocument Editor;
        RichView_GetRTF(P, &Editor);
        RichView_FormatText(P, &Editor, nullptr, true, true);
        QTextCursor C(&Editor);
        C.select(QTextCursor::Document);
        C.insertText(QStringLiteral("Hall "));
        for (size_t I = 0; I < std::size(Pictures); ++I) {
            TDecodedPicture Picture;
            ASSERT_EQ(Decode_Picture(Pictures[I].Bytes, nullptr, cTextPicturePixelLimit, Picture),
                      TPictureDecoding::Decoded);
            Insert_DecodedPicture(C, Picture, QStringLiteral("p%1").arg(I), Pictures[I].Shown);
        }
        RichView_SetRTF(P, &Editor);
        A->Set_Param(P);
        Answer = Path("first.grf");
        ASSERT_TRUE(SaveGraphFile(G));
    }
    const QByteArray First = Read_All(Path("first.grf"));
    ASSERT_EQ(First.count("\\jpegblip"), 2);
    ASSERT_EQ(First.count("\\pngblip"), 2);
    const std::pair<const char *, const char *> Rounds[] = {{"first.grf", "second.grf"},
                                                            {"second.grf", "third.grf"}};
    for (const auto &[From, To] : Rounds) {
        SCOPED_TRACE(To);
        TKGraph_Curves H;
        Answer = Path(QString::fromLatin1(From));
        ASSERT_TRUE(OpenGraphFile(H));
        ASSERT_EQ(H.AnnotList().Count(), 1);
        const std::vector<TShownPicture> Shown = ShownPictures(H.Annot(0)->Document());
        ASSERT_EQ(Shown.size(), std::size(Pictures));
        for (size_t I = 0; I < Shown.size(); ++I) {
            EXPECT_EQ(Shown[I].Image.convertToFormat(QImage::Format_RGB32),
                      QImage::fromData(Pictures[I].Bytes).convertToFormat(QImage::Format_RGB32))
                << I;
            EXPECT_EQ(Shown[I].Shown,
                      Pictures[I].Shown.isEmpty() ? QSizeF(120, 80) : Pictures[I].Shown)
                << I;
        }
        Answer = Path(QString::fromLatin1(To));
        ASSERT_TRUE(SaveGraphFile(H));
        Expect_SameBytes(Read_All(*Answer), First);
    }
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
}
