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

// LineFS_RowsPix for every line; LineFS_RowsPix itself draws the short
// opaque ones in place and hands this the rest.
void LineFS_RowsPix_Any(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value);

namespace Bitmap32_Short {

// Half the ink of an opaque colour C over D: per channel (C + D) / 2 rounded
// half to even, which is what the blend's doubles give for an exact half.
// f is the sum's floor half; an odd sum rounds up when f is odd.
inline uint32_t Half_Ink(uint32_t C, uint32_t D)
{
    const uint32_t x = C ^ D;
    const uint32_t f = (C & D) + ((x >> 1) & 0x7F7F7F7Fu);
    return f + (x & f & 0x01010101u);
}

// The two inner pixels of a line of at most two steps, from its first end,
// and whether they take half the ink each. Along an axis or a diagonal both
// are the middle step (the first or last pixel when there is none), in full
// ink; a knight's move has its middle step halfway between them.
struct TStep
{
    int8_t PX, PY, QX, QY;
    int32_t Half; // all ones or none

};

constexpr int Sign(int V)
{
    return (V > 0) - (V < 0);
}

constexpr TStep Make_Step(int dx, int dy)
{
    const int sx = Sign(dx), sy = Sign(dy);
    if ((dx == 2 || dx == -2) && (dy == 1 || dy == -1))
        return {int8_t(sx), 0, int8_t(sx), int8_t(dy), -1};
    if ((dx == 1 || dx == -1) && (dy == 2 || dy == -2))
        return {0, int8_t(sy), int8_t(dx), int8_t(sy), -1};
    return {int8_t(sx), int8_t(sy), int8_t(sx), int8_t(sy), 0};
}

// By (dx + 2) * 5 + dy + 2.
inline constexpr TStep cSteps[25] = {
    Make_Step(-2, -2), Make_Step(-2, -1), Make_Step(-2, 0), Make_Step(-2, 1), Make_Step(-2, 2),
    Make_Step(-1, -2), Make_Step(-1, -1), Make_Step(-1, 0), Make_Step(-1, 1), Make_Step(-1, 2),
    Make_Step(0, -2),  Make_Step(0, -1),  Make_Step(0, 0),  Make_Step(0, 1),  Make_Step(0, 2),
    Make_Step(1, -2),  Make_Step(1, -1),  Make_Step(1, 0),  Make_Step(1, 1),  Make_Step(1, 2),
    Make_Step(2, -2),  Make_Step(2, -1),  Make_Step(2, 0),  Make_Step(2, 1),  Make_Step(2, 2),
};

// The band as the short lines bound it, taken once for many lines. A pixel
// outside it is written to Sink instead, so that no line branches on where
// it lies; the coordinates are kept in 64 bits, where no step overflows.
struct TBand
{
    uintptr_t Bits;
    uintptr_t Stride;
    uint64_t Width;
    int64_t RowFrom;
    uint64_t RowCount;
    uintptr_t Sink;

    // Sink is apart from the band, so that the compiler may keep the band in
    // registers across the stores.
    TBand(const TImageRows &Rows, uint32_t &aSink)
        : Bits(reinterpret_cast<uintptr_t>(Rows.Bits)), Stride(uintptr_t(Rows.BytesPerLine)),
          Width(uint64_t(std::max(Rows.Width, 0))), RowFrom(std::max(Rows.RowFrom, 0)),
          RowCount(uint64_t(
              std::max(std::min(Rows.RowTo, Rows.Height) - std::max(Rows.RowFrom, 0), 0))),
          Sink(reinterpret_cast<uintptr_t>(&aSink))
    {}

    // In masks and sums, not in choices, which the compiler turns back into
    // branches.
    static uintptr_t Pick(uintptr_t A, uintptr_t B, uintptr_t MaskA)
    {
        return B ^ ((A ^ B) & MaskA);
    }

    uintptr_t At(int64_t X, int64_t Y) const
    {
        const uintptr_t inside =
            uintptr_t(0) - uintptr_t((uint64_t(X) < Width) & (uint64_t(Y - RowFrom) < RowCount));
        return Pick(Bits + uintptr_t(Y) * Stride + uintptr_t(X) * 4, Sink, inside);
    }

    static uint32_t Load(uintptr_t At)
    {
        uint32_t v;
        std::memcpy(&v, reinterpret_cast<const void *>(At), sizeof v);
        return v;
    }

    static void Store(uintptr_t At, uint32_t V)
    {
        std::memcpy(reinterpret_cast<void *>(At), &V, sizeof V);
    }

    // A line with a pixel outside the band: each pixel bounded on its own.
    // The inner pixels are read before any is written: in a knight's move
    // all four differ, in any other line every store is Value.
    void Clipped(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, const TStep &S,
                 TColor32 Value) const
    {
        const uintptr_t p = At(int64_t(X1) + S.PX, int64_t(Y1) + S.PY);
        const uintptr_t q = At(int64_t(X1) + S.QX, int64_t(Y1) + S.QY);
        const uint32_t half = uint32_t(S.Half);
        const uint32_t pv = Value ^ ((Value ^ Half_Ink(Value, Load(p))) & half);
        const uint32_t qv = Value ^ ((Value ^ Half_Ink(Value, Load(q))) & half);
        Store(At(X1, Y1), Value);
        Store(At(X2, Y2), Value);
        Store(p, pv);
        Store(q, qv);
    }

    // LineFS_RowsPix for an opaque Value into an image with pixels, when the
    // line has at most two steps; false, with nothing drawn, for a longer one.
    bool Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TColor32 Value) const
    {
        const int64_t dx = int64_t(X2) - X1, dy = int64_t(Y2) - Y1;
        if ((uint64_t(dx + 2) > 4) | (uint64_t(dy + 2) > 4))
            return false;
        const TStep &s = cSteps[(dx + 2) * 5 + dy + 2];
        // Bitwise, not short-circuit, so that the tests share one branch.
        const bool inside = (uint64_t(int64_t(X1)) < Width) & (uint64_t(int64_t(X2)) < Width) &
                            (uint64_t(Y1 - RowFrom) < RowCount) &
                            (uint64_t(Y2 - RowFrom) < RowCount);
        if (!inside) [[unlikely]] {
            Clipped(X1, Y1, X2, Y2, s, Value);
            return true;
        }
        // The inner pixels lie between the ends, so in the band too.
        const uintptr_t first = Bits + uintptr_t(int64_t(Y1)) * Stride + uintptr_t(int64_t(X1)) * 4;
        const uintptr_t p = first + uintptr_t(int64_t(s.PY)) * Stride + uintptr_t(int64_t(s.PX)) * 4;
        const uintptr_t last = Bits + uintptr_t(int64_t(Y2)) * Stride + uintptr_t(int64_t(X2)) * 4;
        // A knight's move reads its inner pixels before the ends are
        // written, as it may: all four differ.
        if (s.Half) {
            const uintptr_t q =
                first + uintptr_t(int64_t(s.QY)) * Stride + uintptr_t(int64_t(s.QX)) * 4;
            const uint32_t pv = Load(p), qv = Load(q);
            Store(first, Value);
            Store(last, Value);
            Store(p, Half_Ink(Value, pv));
            Store(q, Half_Ink(Value, qv));
        } else {
            Store(first, Value);
            Store(last, Value);
            Store(p, Value);
        }
        return true;
    }
};

} // namespace Bitmap32_Short

// LineFS_Rows between whole pixels, end point included: the same pixels,
// without the steps a line between any two points needs.
// The iso-lines of a contour picture are mostly opaque steps of a pixel or
// two, each a call: those take no branch on their direction or on where
// they lie.
inline void LineFS_RowsPix(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value)
{
    if ((Value >= 0xFF000000u) & (Rows.Bits != nullptr)) {
        uint32_t sink = 0;
        Bitmap32_Short::TBand band(Rows, sink);
        if (band.Line(X1, Y1, X2, Y2, Value))
            return;
    }
    LineFS_RowsPix_Any(Rows, X1, Y1, X2, Y2, Value);
}

// The ends of a line between whole pixels.
struct TPixEnds
{
    int32_t X1, Y1, X2, Y2;
};

// LineFS_RowsPix for the Count lines of Lines in one colour, Ends(line)
// giving each one's TPixEnds: the band and the colour are looked at once for
// them all.
template <class TLine, class TEnds>
void LineFS_RowsPix_Many(const TImageRows &Rows, const TLine *Lines, std::size_t Count,
                         TColor32 Value, TEnds Ends)
{
    if (Rows.Bits == nullptr)
        return;
    if (Value < 0xFF000000u) {
        for (std::size_t i = 0; i < Count; ++i) {
            const TPixEnds e = Ends(Lines[i]);
            LineFS_RowsPix_Any(Rows, e.X1, e.Y1, e.X2, e.Y2, Value);
        }
        return;
    }
    uint32_t sink = 0;
    const Bitmap32_Short::TBand band(Rows, sink);
    for (std::size_t i = 0; i < Count; ++i) {
        const TPixEnds e = Ends(Lines[i]);
        if (!band.Line(e.X1, e.Y1, e.X2, e.Y2, Value)) [[unlikely]]
            LineFS_RowsPix_Any(Rows, e.X1, e.Y1, e.X2, e.Y2, Value);
    }
}
