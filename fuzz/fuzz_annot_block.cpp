// Arbitrary bytes read as an annotation's block on a plain widget. A block
// that was read writes a stream that reads back into the same stream; the
// box is then laid out, cascaded, moved, resized and drawn, selected and for
// print, and its text written as RTF. The only failures allowed are the
// library's exceptions.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Annotation_Draw.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

namespace {

QWidget *gOwner = nullptr;

QByteArray Written(const TGraphAnnot &A)
{
    auto S = TKStreamer::Create_Memory();
    A.StreamWriter(*S);
    return QByteArray(S->Memory(), qsizetype(S->Size()));
}

void Read(TGraphAnnot &A, const QByteArray &aBytes)
{
    QBuffer Source;
    Source.setData(aBytes);
    Source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&Source, false);
    A.StreamReader(*S);
}

void Exercise(TGraphAnnot &A)
{
    A.AfterLoad();
    A.ResizeAnnot();
    A.Offset_Annot(3);
    A.CheckForClick({A.OuterRect().Right, A.OuterRect().Bottom});
    A.SetClickOffset({A.OuterRect().Right, A.OuterRect().Bottom}, true);
    A.Move_Annot({A.OuterRect().Right + 37, A.OuterRect().Bottom - 21});
    A.Set_Selected(true);
    QImage Img(200, 150, QImage::Format_RGB32);
    Img.fill(Qt::white);
    QPainter P(&Img);
    A.Draw_Copy(P, false);
    A.Draw_External(P);
    P.end();
    if (A.GetAsRTF().isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication App(*argc, *argv);
    gOwner = new QWidget;
    gOwner->resize(200, 150);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray Bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    TGraphAnnot A(gOwner, QStringLiteral("start"));
    try {
        Read(A, Bytes);
    } catch (const EMVException &) {
        if (A.GetAsText() != QStringLiteral("start"))
            std::abort();
        return 0;
    }
    const QByteArray First = Written(A);
    TGraphAnnot Again(gOwner, QString());
    Read(Again, First);
    if (Written(Again) != First)
        std::abort();
    try {
        Exercise(A);
    } catch (const EMVException &) {
        // Boxes beyond the pixel range are the overflow error.
    }
    return 0;
}
