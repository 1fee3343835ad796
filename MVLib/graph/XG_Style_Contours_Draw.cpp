/*
 * Paints one line of a colour list, either a plain heading or a palette strip with texts on it.
 * Draw_ContourColorItem saves the caller's painter state and sets the clip, then Draw_Item does
 * the painting. For a strip, the colours go into one image and the texts into a transparent mask
 * of the same size. The colours are inverted under the mask's ink, and the result is drawn back at
 * the strip's place.
 */
#include "MVLib/graph/XG_Style_Contours_Draw.h"

#include "MVLib/K_Procs_Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

QRect ToQRect(int32_t L, int32_t T, int32_t R, int32_t B)
{
    return QRect(L, T, R - L, B - T);
}

// Text with its top-left corner at (x, y).
void Text_At(QPainter &P, int32_t x, int32_t y, const QString &Text)
{
    P.drawText(x, y + P.fontMetrics().ascent(), Text);
}

// Inverts the colours of aImage wherever aMask has ink.
void Invert_Under(QImage &aImage, const QImage &aMask)
{
    // Both images must have the same size and 32-bit pixels. The XOR leaves alpha alone: opaque
    // red 0xFFFF0000 becomes cyan 0xFF00FFFF.
    for (int y = 0; y < aImage.height(); ++y) {
        auto *Line = reinterpret_cast<QRgb *>(aImage.scanLine(y));
        const auto *Ink = reinterpret_cast<const QRgb *>(aMask.constScanLine(y));
        for (int x = 0; x < aImage.width(); ++x)
            if (qAlpha(Ink[x]) >= 128)
                Line[x] = Line[x] ^ 0x00FFFFFFu;
    }
}

void Draw_Item(QPainter &Canvas, const TRect &Rect, bool aSelected, const TContourColor *Map,
               const QString &Text)
{
    // Leaves even the background unpainted, and keeps N above zero for the division below.
    if (Map && Map->NumColors() <= 0)
        return;
    const QString LineText =
        Map && Map->IsInternal() ? QStringLiteral("%1 (internal)").arg(Text) : Text;
    const int32_t W = Canvas.fontMetrics().horizontalAdvance(QLatin1Char('W'));
    Canvas.fillRect(ToQRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom), Qt::white);
    Canvas.setPen(Qt::black);
    QFont Normal = Canvas.font();
    Normal.setBold(false);
    Normal.setItalic(false);
    Normal.setUnderline(false);
    Normal.setStrikeOut(false);
    if (!Map) {
        Canvas.setFont(Normal);
        Text_At(Canvas, 2 * Rect.Left + W, Rect.Top + 5, LineText);
        return;
    }
    if (aSelected) {
        const int32_t cx = (Rect.Left + W) / 2, cy = (Rect.Top + Rect.Bottom) / 2;
        Canvas.setPen(Qt::NoPen);
        Canvas.setBrush(Qt::black);
        Canvas.drawEllipse(QRect(cx - 3, cy - 3, 6, 6));
    }
    const int32_t Left = Rect.Left + W;
    const int32_t N = Map->NumColors();
    const int32_t w = Round_Int(double(Rect.Right - Left) / N);
    const auto Cell = [&](int32_t i) {
        // The extra pixel covers rounding gaps: 100 pixels and 3 colours give w = 33, and the last
        // cell ends at 100. With 6 colours w is 17 and the cells run to 103.
        return ToQRect(Left + i * w, Rect.Top, Left + (i + 1) * w + 1, Rect.Bottom);
    };
    for (int32_t i = 0; i < N; ++i)
        Canvas.fillRect(Cell(i), Color_ToQColor(Map->Colors()[size_t(i)]));

    const QSize Strip(Rect.Right - Left, Rect.Bottom - Rect.Top);
    if (Strip.isEmpty())
        return;
    QImage Image(Strip, QImage::Format_ARGB32);
    QImage Mask(Strip, QImage::Format_ARGB32);
    Image.fill(Qt::white);
    Mask.fill(Qt::transparent);
    {
        QPainter P(&Image);
        // Cell works in list coordinates; the shift puts the strip's corner at the image's origin.
        P.translate(-Left, -Rect.Top);
        for (int32_t i = 0; i < N; ++i)
            P.fillRect(Cell(i), Color_ToQColor(Map->Colors()[size_t(i)]));
    }
    {
        QPainter P(&Mask);
        QFont Font = Normal;
        // Without antialiasing a pixel has full ink or none, so the alpha test in Invert_Under
        // cuts clean letter edges.
        Font.setStyleStrategy(QFont::NoAntialias);
        P.setFont(Font);
        P.setPen(Qt::black);
        Text_At(P, 8, 0, Map->MapName());
        if (!LineText.isEmpty()) {
            Font.setBold(true);
            P.setFont(Font);
            const int32_t TextW = P.fontMetrics().horizontalAdvance(LineText);
            Text_At(P, Strip.width() - 8 - TextW, 0, LineText);
        }
    }
    Invert_Under(Image, Mask);
    Canvas.drawImage(Left, Rect.Top, Image);
}

} // namespace

void Draw_ContourColorItem(QPainter &Canvas, const TRect &Rect, bool aSelected,
                           const TContourColor *Map, const QString &Text)
{
    Canvas.save();
    // Rounded cells may run past the line's end; the line never paints beyond it.
    Canvas.setClipRect(ToQRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom), Qt::IntersectClip);
    // Swallowing the exception lets control reach restore, so the caller's painter state comes
    // back on failure too.
    try {
        Draw_Item(Canvas, Rect, aSelected, Map, Text);
    } catch (...) {
        // A line that cannot be drawn stays as far as it got.
    }
    Canvas.restore();
}
