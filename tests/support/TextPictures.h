#pragma once
// The pictures of a rich text, one for each character that holds one: their
// formats, the images the document shows for them and the size it shows
// them at.

#include <QImage>
#include <QSizeF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFormat>
#include <QUrl>
#include <QVariant>

#include <vector>

namespace textpictures {

inline std::vector<QTextImageFormat> Pictures(const QTextDocument &aDoc)
{
    std::vector<QTextImageFormat> Out;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It)
            if (It.fragment().charFormat().isImageFormat())
                for (int I = 0; I < It.fragment().length(); ++I)
                    Out.push_back(It.fragment().charFormat().toImageFormat());
    return Out;
}

inline QImage PictureOf(const QTextDocument &aDoc, const QTextImageFormat &aFormat)
{
    return aDoc.resource(QTextDocument::ImageResource, QUrl(aFormat.name())).value<QImage>();
}

struct TShownPicture
{
    QImage Image;
    QSizeF Shown;
};

inline std::vector<TShownPicture> ShownPictures(const QTextDocument &aDoc)
{
    std::vector<TShownPicture> Out;
    for (const QTextImageFormat &F : Pictures(aDoc))
        Out.push_back({PictureOf(aDoc, F), {F.width(), F.height()}});
    return Out;
}

} // namespace textpictures
