#pragma once

#include <QImage>
#include <QList>

#include <cstdint>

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

// LineFS_Rows between whole pixels, end point included: the same pixels,
// without the steps a line between any two points needs.
void LineFS_RowsPix(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value);
