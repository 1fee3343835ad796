#pragma once
// Texts of many small pictures, each its own: a one-pixel PNG picture whose
// colour tells its number, and the checks that every picture of a document
// arrived once, in order, with its own bytes.

#include "MVLib/graph/KI_RichView_Utils.h"
#include "support/PictureBytes.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSet>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVariant>

#include <string>

namespace manypictures {

inline QColor Colour(int aNumber)
{
    return QColor(aNumber % 256, (aNumber / 256) % 256, 200);
}

inline QByteArray Png(int aNumber)
{
    QImage Image(1, 1, QImage::Format_RGB32);
    Image.fill(Colour(aNumber));
    return picturebytes::Encoded(Image, "PNG");
}

// "p<n> " and picture n, for n from aFirst on, as the body of an RTF text.
inline QByteArray Pictures_RTF(int aCount, int aFirst = 0)
{
    QByteArray Body;
    for (int N = aFirst; N < aFirst + aCount; ++N)
        Body += "p" + QByteArray::number(N) + " {\\pict\\pngblip " + Png(N).toHex() + '}';
    return Body;
}

inline QByteArray Rtf(const QByteArray &aBody)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}" + aBody + '}';
}

// Where the pictures of a document and their numbers part: empty when they
// are pictures aFirst .. aFirst + aCount - 1, in order, each under a name of
// its own, showing its colour and keeping its bytes.
inline std::string Check_Pictures(const QTextDocument &aDoc, int aCount, int aFirst = 0)
{
    QSet<QString> Names;
    int N = aFirst;
    for (QTextBlock B = aDoc.begin(); B.isValid(); B = B.next())
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat F = It.fragment().charFormat();
            if (!F.isImageFormat())
                continue;
            for (int I = 0; I < It.fragment().length(); ++I, ++N) {
                const QString Name = F.toImageFormat().name();
                const QImage Image =
                    aDoc.resource(QTextDocument::ImageResource, QUrl(Name)).value<QImage>();
                const std::string At = "picture " + std::to_string(N) + ": ";
                if (Names.contains(Name))
                    return At + "its name " + Name.toStdString() + " is another's";
                Names.insert(Name);
                if (Image.isNull() || Image.pixelColor(0, 0) != Colour(N))
                    return At + "shows another picture";
                if (F.property(cPictureBytesProperty).toByteArray() != Png(N))
                    return At + "keeps other bytes";
            }
        }
    if (N != aFirst + aCount)
        return std::to_string(N - aFirst) + " pictures, not " + std::to_string(aCount);
    return {};
}

} // namespace manypictures
