#pragma once
// Pictures made in the tests: encoded bytes of an image, a photograph-like
// image, one-bit pictures that cost little at any size, and a flag whose
// parts tell which part of it is shown.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <cstdint>

namespace picturebytes {

inline QByteArray Encoded(const QImage &aImage, const char *aFormat, int aQuality = -1)
{
    QByteArray Bytes;
    QBuffer B(&Bytes);
    B.open(QIODevice::WriteOnly);
    aImage.save(&B, aFormat, aQuality);
    return Bytes;
}

// A smooth gradient with noise: it compresses as a photograph does. The
// noise is a tile laid over the gradient, which keeps large pictures quick to
// make.
inline QImage Photo(int aW, int aH)
{
    QImage Noise(97, 89, QImage::Format_ARGB32);
    uint32_t Seed = 12345;
    for (int Y = 0; Y < Noise.height(); ++Y)
        for (int X = 0; X < Noise.width(); ++X) {
            Seed = Seed * 1664525u + 1013904223u;
            const int Grey = int(Seed >> 24);
            Noise.setPixel(X, Y, qRgba(Grey, Grey, Grey, 24));
        }
    QImage Image(aW, aH, QImage::Format_RGB32);
    QPainter P(&Image);
    QLinearGradient Sky(0, 0, aW, aH);
    Sky.setColorAt(0, QColor(40, 90, 200));
    Sky.setColorAt(0.5, QColor(230, 200, 120));
    Sky.setColorAt(1, QColor(30, 120, 40));
    P.fillRect(Image.rect(), Sky);
    P.drawTiledPixmap(Image.rect(), QPixmap::fromImage(Noise));
    return Image;
}

// A picture of aW x aH pixels, one bit each.
inline QImage MonoImage(int aW, int aH)
{
    QImage Image(aW, aH, QImage::Format_Mono);
    Image.fill(1);
    return Image;
}

inline QByteArray MonoPng(int aW, int aH)
{
    return Encoded(MonoImage(aW, aH), "PNG");
}

// 80 x 40 pixels (1200 x 600 twips at 96 dpi): a green band over the top 10
// rows, below it red on the left half and blue on the right.
inline QImage Flag()
{
    QImage Image(80, 40, QImage::Format_RGB32);
    Image.fill(Qt::blue);
    QPainter P(&Image);
    P.fillRect(0, 0, 40, 40, Qt::red);
    P.fillRect(0, 0, 80, 10, Qt::green);
    return Image;
}

} // namespace picturebytes
