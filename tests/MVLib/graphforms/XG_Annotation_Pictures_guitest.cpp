// Pictures in the annotation editor: every way they come in keeps to the
// limits the rich-text reader keeps to, so a picture the editor took is in
// the annotation after Apply and in its graph file however often it is
// opened and saved.

#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "support/AnnotFormFixture.h"
#include "support/ManyPictures.h"
#include "support/PictureBytes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using namespace graphfile;
using namespace picturebytes;

namespace {

int CountPictures(const QTextDocument &aDoc)
{
    int N = 0;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It)
            if (It.fragment().charFormat().isImageFormat())
                N += It.fragment().length();
    return N;
}

QMimeData *MimeData(const char *aType, const QByteArray &aBytes)
{
    auto *Data = new QMimeData;
    Data->setData(QString::fromLatin1(aType), aBytes);
    return Data;
}

class AnnotPictures : public TAnnotFormTest
{
protected:
    AnnotPictures() : TAnnotFormTest({500, 300}) {}
    void SetUp() override
    {
        TAnnotFormTest::SetUp();
        Editor().moveCursor(QTextCursor::End);
    }

    QString Write_File(const QString &aName, const QByteArray &aBytes)
    {
        const QString Name = Path(aName);
        Write_All(Name, aBytes);
        return Name;
    }

    // Saved, opened and saved again, the annotation holds aCount pictures.
    void Expect_PicturesInTheFile(int aCount)
    {
        Expect_SavedAndOpenedAlike([aCount](TKGraph_Curves &aOpened) {
            EXPECT_EQ(CountPictures(aOpened.Annot(0)->Document()), aCount);
        });
    }
};

} // namespace

// A photograph of a common camera size, inserted from its file: in the
// editor, in the annotation after Apply, and in the graph file as it is
// opened and saved again, as the JPEG it was.
TEST_F(AnnotPictures, InsertedPhotographStaysThroughApplySaveOpenAndSave)
{
    const QByteArray Jpeg = Encoded(Photo(5000, 3500), "JPEG", 85);
    Answer = Write_File("camera.jpg", Jpeg);
    FForm->Action_RV_InsertPic->trigger();
    EXPECT_EQ(CountPictures(*Editor().document()), 1);
    FForm->DialogButtons_ClickOk();
    EXPECT_EQ(CountPictures(FGraph->Annot(0)->Document()), 1);
    const QByteArray Stored = FGraph->Annot(0)->AnnotParam().FTextRVFStream;
    EXPECT_TRUE(Stored.contains("{\\pict\\jpegblip\\picw5000\\pich3500"));
    EXPECT_LT(Stored.size(), 2 * Jpeg.size() + Jpeg.size() / 32 + 1000);
    Expect_PicturesInTheFile(1);
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join('|').toStdString();
}

// Photographs pasted as pictures: as many reach the annotation as the editor
// took.
TEST_F(AnnotPictures, PhotographsPastedAsPicturesAllReachTheGraph)
{
    const QByteArray Jpeg = Encoded(Photo(4000, 3800), "JPEG", 40);
    for (int I = 0; I < 5; ++I) {
        const std::unique_ptr<QMimeData> Data(MimeData("image/jpeg", Jpeg));
        EXPECT_TRUE(Editor().Paste_MimeData(*Data));
    }
    EXPECT_EQ(CountPictures(*Editor().document()), 5);
    FForm->DialogButtons_ClickOk();
    EXPECT_EQ(CountPictures(FGraph->Annot(0)->Document()), 5);
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join('|').toStdString();
}

// RTF whose picture is over the limits, or beyond the room the text's
// pictures leave, is refused as a picture pasted alone is, and not pasted in
// another form either; within the limits it goes in.
TEST_F(AnnotPictures, PastedRtfWithAPictureOverTheLimitsIsRefused)
{
    const auto Rtf = [](const QByteArray &aPicture) {
        return "{\\rtf1 a{\\pict\\pngblip " + aPicture.toHex() + "}b}";
    };
    const QByteArray Wide = MonoPng(cPictureSideLimit + 1, 1);
    const QByteArray Camera = Encoded(Photo(48, 32).scaled(5000, 3500), "JPEG", 50);
    const struct
    {
        const char *Name;
        QByteArray Rtf;
        const char *Beside; // another form on the clipboard
        bool Taken;
        int Pictures;
    } Cases[] = {
        {"over the limits", Rtf(Wide), nullptr, false, 0},
        {"with its text beside it", Rtf(Wide), "text/plain", false, 0},
        {"with a picture beside it", Rtf(Wide), "image/png", false, 0},
        {"a camera's picture", "{\\rtf1 a{\\pict\\jpegblip " + Camera.toHex() + "}b}", nullptr,
         true, 1},
        {"a metafile, which is not read", "{\\rtf1 a{\\pict\\wmetafile8 0100090000}b}", nullptr,
         true, 0},
    };
    for (const auto &C : Cases) {
        Editor().clear();
        Editor().insertPlainText(QStringLiteral("kept"));
        Infos.clear();
        QMimeData Data;
        Data.setData(QStringLiteral("text/rtf"), C.Rtf);
        if (C.Beside != nullptr)
            Data.setData(QString::fromLatin1(C.Beside), MonoPng(2, 2));
        EXPECT_EQ(Editor().Paste_MimeData(Data), C.Taken) << C.Name;
        EXPECT_EQ(CountPictures(*Editor().document()), C.Pictures) << C.Name;
        EXPECT_EQ(Infos, C.Taken ? QStringList{}
                                 : QStringList{TAnnotRichViewEdit::PictureRefusedText()})
            << C.Name;
        EXPECT_EQ(Editor().toPlainText().startsWith(QStringLiteral("kepta")), C.Taken) << C.Name;
    }

    // Two pictures at the pixel limit fill the text: RTF with one more is
    // refused, RTF that replaces one of them is not.
    Editor().clear();
    const QByteArray Full = MonoPng(8192, 8192);
    for (int I = 0; I < 2; ++I) {
        const std::unique_ptr<QMimeData> Data(MimeData("image/png", Full));
        EXPECT_TRUE(Editor().Paste_MimeData(*Data));
    }
    ASSERT_EQ(CountPictures(*Editor().document()), 2);
    Infos.clear();
    const std::unique_ptr<QMimeData> More(MimeData("text/rtf", Rtf(MonoPng(1, 1))));
    EXPECT_FALSE(Editor().Paste_MimeData(*More));
    EXPECT_EQ(Infos.size(), 1);
    EXPECT_EQ(CountPictures(*Editor().document()), 2);
    QTextCursor C = Editor().textCursor();
    C.setPosition(0);
    C.setPosition(1, QTextCursor::KeepAnchor);
    Editor().setTextCursor(C);
    EXPECT_TRUE(Editor().Paste_MimeData(*More));
    EXPECT_EQ(Infos.size(), 1);
    EXPECT_EQ(CountPictures(*Editor().document()), 2);
    EXPECT_EQ(Get_PicturePixels(*Editor().document()), cPicturePixelLimit + 1);
}

// A text of many pictures pasted with the keys as RTF, a picture pasted
// alone, and the text again: every picture reaches the annotation and its
// graph file once, in order, with its own bytes.
TEST_F(AnnotPictures, ManyPastedPicturesEachArriveOnceWithTheirOwnBytes)
{
    using namespace manypictures;
    constexpr int N = 200;
    Editor().clear();
    Editor().setFocus();
    const auto Paste = [this](QMimeData *aData) {
        QApplication::clipboard()->setMimeData(aData);
        QTest::keyClick(&Editor(), Qt::Key_V, Qt::ControlModifier);
    };
    Paste(MimeData("text/rtf", Rtf(Pictures_RTF(N))));
    Paste(MimeData("image/png", manypictures::Png(N)));
    Paste(MimeData("text/rtf", Rtf(Pictures_RTF(N, N + 1))));
    EXPECT_EQ(Check_Pictures(*Editor().document(), 2 * N + 1), "");
    FForm->DialogButtons_ClickOk();
    EXPECT_EQ(Check_Pictures(FGraph->Annot(0)->Document(), 2 * N + 1), "");
    EXPECT_TRUE(Infos.isEmpty()) << Infos.join('|').toStdString();
    Expect_PicturesInTheFile(2 * N + 1);
}
