#include "platform/P_Bitmap32.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

TBitmap32::TBitmap32(int Width, int Height, TColor32 Fill)
    : FImage(std::max(Width, 0), std::max(Height, 0), QImage::Format_ARGB32)
{
    Clear(Fill);
}

void TBitmap32::Clear(TColor32 Fill)
{
    FImage.fill(Fill);
}

TColor32 TBitmap32::Pixel(int X, int Y) const
{
    if (!FImage.valid(X, Y))
        return 0;
    return reinterpret_cast<const QRgb *>(FImage.constScanLine(Y))[X];
}

void TBitmap32::Set_StipplePattern(const QList<TColor32> &Pattern)
{
    FStipple = Pattern;
    FStippleCounter = 0.0;
}

void TBitmap32::LineFS(double X1, double Y1, double X2, double Y2, TColor32 Value, bool IncludeEnd)
{
    Line(X1, Y1, X2, Y2, IncludeEnd, false, Value);
}

void TBitmap32::LineFSP(double X1, double Y1, double X2, double Y2, bool IncludeEnd)
{
    Line(X1, Y1, X2, Y2, IncludeEnd, true, FPenColor);
}

TColor32 TBitmap32::NextStippleColor()
{
    if (FStipple.isEmpty())
        return FPenColor;
    const double n = FStipple.size();
    double counter = std::fmod(FStippleCounter, n);
    if (!std::isfinite(counter) || counter < 0)
        counter = 0;
    const TColor32 color = FStipple[std::min(static_cast<qsizetype>(counter), FStipple.size() - 1)];
    FStippleCounter = counter + FStippleStep;
    return color;
}

namespace {

// A channel value 0 .. 255 rounded half to even, as std::nearbyint rounds
// it, without a call per channel.
[[maybe_unused]] int Round_Channel(double v)
{
    const int t = static_cast<int>(v);
    const double rest = v - t;
    return t + ((rest > 0.5 || (rest == 0.5 && (t & 1))) ? 1 : 0);
}

// The pixels of a 32-bit image, taken once per line, and the band of rows
// that blends may change.
class TPixels
{
public:
    explicit TPixels(QImage &Image)
        : FBits(Image.bits()), FStride(Image.bytesPerLine()), FW(Image.width()),
          FH(Image.height()), FRowFrom(0), FRowTo(FH)
    {}
    explicit TPixels(const TImageRows &Rows)
        : FBits(Rows.Bits), FStride(Rows.BytesPerLine), FW(Rows.Width), FH(Rows.Height),
          FRowFrom(std::max(Rows.RowFrom, 0)), FRowTo(std::min(Rows.RowTo, Rows.Height))
    {}

    int Width() const { return FW; }
    int Height() const { return FH; }

    void Blend(int X, int Y, TColor32 Color, double Coverage)
    {
        if (X < 0 || Y < FRowFrom || X >= FW || Y >= FRowTo || Coverage <= 0)
            return;
        QRgb &dst = reinterpret_cast<QRgb *>(FBits + qsizetype(Y) * FStride)[X];
        // Full ink of an opaque colour: the mix gives the colour itself.
        if (Coverage >= 1 && qAlpha(Color) == 255) {
            dst = Color;
            return;
        }
        const double a = std::min(Coverage, 1.0) * qAlpha(Color) / 255.0;
        dst = Mix_Channels(Color, dst, a);
    }

private:
#if defined(__SSE2__)
    // The four channels at once, two to a register: the same products and
    // sums per channel, rounded half to even by the 1.5 * 2^52 trick (the
    // sums lie in 0 .. 255, so the rounded value is in the low bits).
    static QRgb Mix_Channels(TColor32 Color, QRgb Dst, double a)
    {
        const __m128i zero = _mm_setzero_si128();
        const __m128i src = _mm_unpacklo_epi16(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Color | 0xFF000000u)), zero), zero);
        const __m128i dst =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(Dst)), zero), zero);
        const __m128d va = _mm_set1_pd(a), vb = _mm_set1_pd(1 - a);
        const __m128d magic = _mm_set1_pd(6755399441055744.0);
        const __m128d lo = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(src), va), _mm_mul_pd(_mm_cvtepi32_pd(dst), vb)),
            magic);
        const __m128d hi = _mm_add_pd(
            _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(src, 0x0E)), va),
                       _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(dst, 0x0E)), vb)),
            magic);
        // The low 32 bits of each lane: channels 0, 1 of lo and 2, 3 of hi.
        const __m128i l = _mm_shuffle_epi32(_mm_castpd_si128(lo), 0x08);
        const __m128i h = _mm_shuffle_epi32(_mm_castpd_si128(hi), 0x08);
        const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(l, h), zero);
        return QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
    }
#else
    static QRgb Mix_Channels(TColor32 Color, QRgb Dst, double a)
    {
        auto mix = [a](int s, int d) { return Round_Channel(s * a + d * (1 - a)); };
        return qRgba(mix(qRed(Color), qRed(Dst)), mix(qGreen(Color), qGreen(Dst)),
                     mix(qBlue(Color), qBlue(Dst)), mix(255, qAlpha(Dst)));
    }
#endif

public:

private:
    uchar *FBits;
    qsizetype FStride;
    int FW;
    int FH;
    int FRowFrom;
    int FRowTo;
};

// Steps one pixel at a time along the major axis and shares each pixel's
// ink between the two pixels that straddle the line on the minor axis.
// NextColor gives the colour of each step; Skip(n) tells of n steps before
// the bitmap that are not walked.
template <class TNextColor, class TSkip>
void Rasterise_Line(TPixels pixels, double X1, double Y1, double X2, double Y2, bool IncludeEnd,
                    TNextColor NextColor, TSkip Skip)
{
    if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2))
        return;
    const double dx = X2 - X1;
    const double dy = Y2 - Y1;
    const bool xMajor = std::fabs(dx) >= std::fabs(dy);
    const double steps = std::nearbyint(std::max(std::fabs(dx), std::fabs(dy)));
    if (!std::isfinite(steps))
        return;
    const double last = IncludeEnd ? steps : steps - 1;
    const double major1 = xMajor ? X1 : Y1;
    const double majorStep = steps > 0 ? (xMajor ? dx : dy) / steps : 0;
    const double minorStep = steps > 0 ? (xMajor ? dy : dx) / steps : 0;
    const double minor1 = xMajor ? Y1 : X1;
    const double extent = xMajor ? pixels.Width() : pixels.Height();

    // Only the steps whose major coordinate can fall on the bitmap are walked.
    double first = 0;
    double stop = last;
    if (majorStep != 0) {
        double a = (-1 - major1) / majorStep;
        double b = (extent + 1 - major1) / majorStep;
        if (a > b)
            std::swap(a, b);
        first = std::max(first, std::ceil(a));
        stop = std::min(stop, std::floor(b));
    }
    if (first > 0)
        Skip(first);
    // Counted from the first step in integers: far out, adding 1 to a step
    // number held in a double no longer changes it. The count is bounded by
    // the bitmap's extent.
    const double majorFirst = major1 + majorStep * first;
    const double minorFirst = minor1 + minorStep * first;
    const double count = stop - first;
    if (count < 0)
        return;
    for (int64_t j = 0; j <= count; ++j) {
        const TColor32 color = NextColor();
        const double major = std::nearbyint(majorFirst + majorStep * static_cast<double>(j));
        const double minor = minorFirst + minorStep * static_cast<double>(j);
        const double lower = std::floor(minor);
        const double share = minor - lower;
        if (std::fabs(major) > 1e9 || std::fabs(lower) > 1e9)
            continue;
        const int m = static_cast<int>(major);
        const int n = static_cast<int>(lower);
        if (xMajor) {
            pixels.Blend(m, n, color, 1 - share);
            pixels.Blend(m, n + 1, color, share);
        } else {
            pixels.Blend(n, m, color, 1 - share);
            pixels.Blend(n + 1, m, color, share);
        }
    }
}

} // namespace

void TBitmap32::Line(double X1, double Y1, double X2, double Y2, bool IncludeEnd, bool Stippled,
                     TColor32 Value)
{
    Rasterise_Line(
        TPixels(FImage), X1, Y1, X2, Y2, IncludeEnd, [&] { return Stippled ? NextStippleColor() : Value; },
        [&](double n) {
            if (Stippled)
                FStippleCounter += FStippleStep * n;
        });
}

void LineFS_Image(QImage &Image, double X1, double Y1, double X2, double Y2, TColor32 Value,
                  bool IncludeEnd)
{
    if (Image.depth() != 32)
        return;
    Rasterise_Line(
        TPixels(Image), X1, Y1, X2, Y2, IncludeEnd, [Value] { return Value; }, [](double) {});
}

void LineFS_Rows(const TImageRows &Rows, double X1, double Y1, double X2, double Y2,
                 TColor32 Value, bool IncludeEnd)
{
    if (Rows.Bits == nullptr)
        return;
    Rasterise_Line(
        TPixels(Rows), X1, Y1, X2, Y2, IncludeEnd, [Value] { return Value; }, [](double) {});
}

void LineFS_RowsPix(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value)
{
    // Far out, the general line keeps the counts in range.
    constexpr int cNear = 1 << 24;
    if (Rows.Bits == nullptr)
        return;
    if (std::abs(X1) > cNear || std::abs(Y1) > cNear || std::abs(X2) > cNear ||
        std::abs(Y2) > cNear) {
        LineFS_Rows(Rows, X1, Y1, X2, Y2, Value, true);
        return;
    }
    // The line's blends stay within a row of its ends: a line beside the band
    // leaves it alone.
    if (std::max(Y1, Y2) + 1 < Rows.RowFrom || std::min(Y1, Y2) - 1 >= Rows.RowTo)
        return;
    TPixels pixels(Rows);
    const int dx = X2 - X1, dy = Y2 - Y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    const int major1 = xMajor ? X1 : Y1, minor1 = xMajor ? Y1 : X1;
    const int dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
    // The major step is a whole pixel; the minor one divides as the general
    // line divides it.
    const int majorStep = steps > 0 ? (dMajor > 0 ? 1 : -1) : 0;
    const double minorStep = steps > 0 ? double(dMinor) / double(steps) : 0;
    const int extent = xMajor ? pixels.Width() : pixels.Height();
    int first = 0, stop = steps;
    if (majorStep > 0) {
        first = std::max(first, -1 - major1);
        stop = std::min(stop, extent + 1 - major1);
    } else if (majorStep < 0) {
        first = std::max(first, major1 - extent - 1);
        stop = std::min(stop, major1 + 1);
    }
    const int count = stop - first;
    if (count < 0)
        return;
    const int majorFirst = major1 + majorStep * first;
    const double minorFirst = double(minor1) + minorStep * double(first);
    for (int j = 0; j <= count; ++j) {
        const int m = majorFirst + majorStep * j;
        const double minor = minorFirst + minorStep * static_cast<double>(j);
        // The ends lie near, so the floor is found in integers.
        const int64_t whole = static_cast<int64_t>(minor);
        const double lower = static_cast<double>(whole - (static_cast<double>(whole) > minor));
        const double share = minor - lower;
        const int n = static_cast<int>(lower);
        if (xMajor) {
            pixels.Blend(m, n, Value, 1 - share);
            pixels.Blend(m, n + 1, Value, share);
        } else {
            pixels.Blend(n, m, Value, 1 - share);
            pixels.Blend(n + 1, m, Value, share);
        }
    }
}
