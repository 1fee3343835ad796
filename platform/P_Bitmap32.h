#pragma once

#include <QImage>
#include <QList>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// A 32-bit bitmap with a pen colour and a stipple pattern, drawn with
// anti-aliased floating-point lines: the kind of bitmap the graph library
// uses for thin grid lines and polar circles. Qt's painter has no stipple
// that runs on from one segment to the next, nor lines that leave out their
// end pixel, so the lines are rasterised here.

using TColor32 = uint32_t; // 0xAARRGGBB

class TBitmap32
{
public:
    TBitmap32(int Width, int Height, TColor32 Fill = 0xFF000000u);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    const QImage &Image() const { return FImage; }
    // For painting on the bitmap through a QPainter.
    QImage &Image() { return FImage; }

    void Clear(TColor32 Fill);
    TColor32 Pixel(int X, int Y) const;

    TColor32 PenColor() const { return FPenColor; }
    void Set_PenColor(TColor32 Value) { FPenColor = Value; }

    // The colours a stippled line walks through, one step of StippleStep per
    // pixel; the counter runs on across lines so that a polyline keeps its
    // pattern.
    const QList<TColor32> &StipplePattern() const { return FStipple; }
    void Set_StipplePattern(const QList<TColor32> &Pattern);
    double StippleStep() const { return FStippleStep; }
    void Set_StippleStep(double Value) { FStippleStep = Value; }
    double StippleCounter() const { return FStippleCounter; }
    void Set_StippleCounter(double Value) { FStippleCounter = Value; }

    // An anti-aliased line from (X1, Y1) towards (X2, Y2) in Value; the end
    // pixel is set only when IncludeEnd. Pixel (i, j) has its centre at (i, j).
    void LineFS(double X1, double Y1, double X2, double Y2, TColor32 Value, bool IncludeEnd);
    // The same line in the colours of the stipple pattern.
    void LineFSP(double X1, double Y1, double X2, double Y2, bool IncludeEnd);

private:
    void Line(double X1, double Y1, double X2, double Y2, bool IncludeEnd, bool Stippled,
              TColor32 Value);
    TColor32 NextStippleColor();

    QImage FImage;
    TColor32 FPenColor = 0xFFFFFFFFu;
    QList<TColor32> FStipple;
    double FStippleStep = 1.0;
    double FStippleCounter = 0.0;
};

// The anti-aliased line of TBitmap32::LineFS drawn into any 32-bit image; the
// blend is the same on premultiplied pixels, so opaque and premultiplied
// images take it alike. Images of another depth are left alone.
void LineFS_Image(QImage &Image, double X1, double Y1, double X2, double Y2, TColor32 Value,
                  bool IncludeEnd);

// The pixels of a 32-bit image and a band of its rows, RowFrom to RowTo - 1:
// a picture drawn band by band, each band on its own, takes from the lines
// drawn into each band the pixels of that band alone.
struct TImageRows
{
    uchar *Bits = nullptr;
    qsizetype BytesPerLine = 0;
    int Width = 0;
    int Height = 0;
    int RowFrom = 0;
    int RowTo = 0;
};

// The line of LineFS_Image, its pixels outside the band left alone: the
// pixels inside it are blended exactly as the whole line blends them.
void LineFS_Rows(const TImageRows &Rows, double X1, double Y1, double X2, double Y2,
                 TColor32 Value, bool IncludeEnd);

// LineFS_RowsPix for every line; LineFS_RowsPix itself stores the commonest
// ones in place and hands this the rest.
void LineFS_RowsPix_Any(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value);
// LineFS_RowsPix for an opaque line in the image and the band that makes a
// knight's move: a pixel aside for two along.
void LineFS_RowsPix_Knight(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value);

// LineFS_Rows between whole pixels, end point included: the same pixels,
// without the steps a line between any two points needs.
// The iso-lines of a contour picture are mostly opaque steps of a pixel or
// two, well inside the band, and each is a call. Along an axis or a diagonal
// such a line takes full ink at each step: one store per pixel, with no blend
// and no bounds. A knight's move blends its middle step alone.
inline void LineFS_RowsPix(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value)
{
    const int rowFrom = std::max(Rows.RowFrom, 0), rowTo = std::min(Rows.RowTo, Rows.Height);
    // Bitwise, not short-circuit, so that the tests may share one branch.
    const bool inside = (X1 >= 0) & (X1 < Rows.Width) & (X2 >= 0) & (X2 < Rows.Width) &
                        (Y1 >= rowFrom) & (Y1 < rowTo) & (Y2 >= rowFrom) & (Y2 < rowTo);
    if (inside & (Value >= 0xFF000000u) & (Rows.Bits != nullptr)) {
        const int dx = X2 - X1, dy = Y2 - Y1;
        const int adx = std::abs(dx), ady = std::abs(dy);
        if ((adx <= 2) & (ady <= 2) & (adx + ady == 3)) {
            LineFS_RowsPix_Knight(Rows, X1, Y1, X2, Y2, Value);
            return;
        }
        if ((adx <= 2) & (ady <= 2)) {
            // At most two steps, each by the same whole pixel: the middle
            // one is a step from the first, or the last itself.
            const qsizetype stride = Rows.BytesPerLine;
            uchar *const first = Rows.Bits + qsizetype(Y1) * stride + qsizetype(X1) * 4;
            uchar *const middle = first + qsizetype((dy > 0) - (dy < 0)) * stride +
                                  qsizetype((dx > 0) - (dx < 0)) * 4;
            uchar *const last = Rows.Bits + qsizetype(Y2) * stride + qsizetype(X2) * 4;
            std::memcpy(first, &Value, sizeof Value);
            std::memcpy(middle, &Value, sizeof Value);
            std::memcpy(last, &Value, sizeof Value);
            return;
        }
    }
    LineFS_RowsPix_Any(Rows, X1, Y1, X2, Y2, Value);
}
