// Arbitrary bytes pasted into the annotation editor three ways: as RTF, as a
// picture of one of the picture MIME types (the first byte picks which) and
// as plain text. Nothing may crash or hang, a refused picture (alone or in
// RTF) leaves the text as it was, every picture that goes in keeps within the
// limits of a text's pictures, and no single allocation exceeds the picture
// decoder's limit (or what the input can account for, where that is more).

#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graphforms/XG_Annotation_Editor.h"
#include "fuzz/FuzzSupport.h"
#include "platform/P_MessageBox.h"

#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cstdint>

namespace {

QApplication *gApp = nullptr;
TAnnotRichViewEdit *gEditor = nullptr;
int gRefusals = 0;

// The pictures in the document, each checked against the limits, and all of
// them against the text's.
int CheckedPictures(const QTextDocument &aDoc)
{
    int n = 0;
    for (QTextBlock b = aDoc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (!f.isImageFormat())
                continue;
            ++n;
            const QVariant res =
                aDoc.resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name()));
            const QImage image = res.value<QImage>();
            Require(image.width() <= cPictureSideLimit && image.height() <= cPictureSideLimit);
            Require(int64_t(image.width()) * image.height() <= cPicturePixelLimit);
        }
    Require(Get_PicturePixels(aDoc) <= cTextPicturePixelLimit);
    return n;
}

void Reset_Editor()
{
    gEditor->clear();
    gEditor->document()->clearUndoRedoStacks();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    gApp = new QApplication(*argc, *argv);
    gEditor = new TAnnotRichViewEdit;
    Set_MessageBoxDisplay([](const TMessageBoxRequest &) {
        ++gRefusals;
        return QMessageBox::Ok;
    });
    fuzzsupport::Install_AllocWatch("fuzz_annot_paste");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QByteArray bytes(reinterpret_cast<const char *>(aData), qsizetype(aSize));
    static const char *const cPictureTypes[] = {"image/png", "image/jpeg", "image/bmp",
                                                "image/gif", "image/x-portable-pixmap"};
    const std::size_t fixed = std::size_t(cPictureAllocationLimitMB) * 1024 * 1024 + 1024 * 1024;

    // As RTF.
    Reset_Editor();
    gEditor->insertPlainText(QStringLiteral("kept"));
    {
        fuzzsupport::gReading = "rtf";
        QMimeData data;
        data.setData(QStringLiteral("text/rtf"), bytes);
        const int refusals = gRefusals;
        {
            fuzzsupport::TAllocWatch watch(aSize, fixed);
            gEditor->Paste_MimeData(data);
        }
        if (gRefusals != refusals)
            Require(gRefusals == refusals + 1 && gEditor->toPlainText() == QStringLiteral("kept"));
    }
    CheckedPictures(*gEditor->document());

    // As a picture.
    Reset_Editor();
    gEditor->insertPlainText(QStringLiteral("kept"));
    {
        fuzzsupport::gReading = "picture";
        const char *type = cPictureTypes[aSize > 0 ? aData[0] % 5 : 0];
        QMimeData data;
        data.setData(QString::fromLatin1(type), bytes);
        const int refusals = gRefusals;
        bool taken = false;
        {
            fuzzsupport::TAllocWatch watch(aSize, fixed);
            taken = gEditor->Paste_MimeData(data);
        }
        const int pictures = CheckedPictures(*gEditor->document());
        if (taken) {
            Require(pictures == 1 && gRefusals == refusals);
        } else {
            Require(pictures == 0 && gRefusals == refusals + 1);
            Require(gEditor->toPlainText() == QStringLiteral("kept"));
        }
    }

    // As plain text.
    Reset_Editor();
    {
        fuzzsupport::gReading = "text";
        QMimeData data;
        data.setText(QString::fromUtf8(bytes));
        fuzzsupport::TAllocWatch watch(aSize, fixed);
        gEditor->Paste_MimeData(data);
    }
    Require(CheckedPictures(*gEditor->document()) == 0);
    fuzzsupport::gReading = "";
    return 0;
}
