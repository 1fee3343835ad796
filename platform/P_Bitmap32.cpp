#include "platform/P_Bitmap32.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

#if defined(__SSE2__)
// The four channels at once, two to a register: the same products and sums
// per channel, rounded half to even by the 1.5 * 2^52 trick (the sums lie in
// 0 .. 255, so the rounded value is in the low bits).
QRgb Mix_Channels(TColor32 Color, QRgb Dst, double a)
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
    const __m128d hi =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(src, 0x0E)), va),
                              _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(dst, 0x0E)), vb)),
                   magic);
    // The low 32 bits of each lane: channels 0, 1 of lo and 2, 3 of hi.
    const __m128i l = _mm_shuffle_epi32(_mm_castpd_si128(lo), 0x08);
    const __m128i h = _mm_shuffle_epi32(_mm_castpd_si128(hi), 0x08);
    const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(l, h), zero);
    return QRgb(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
}
#else
QRgb Mix_Channels(TColor32 Color, QRgb Dst, double a)
{
    auto mix = [a](int s, int d) { return Round_Channel(s * a + d * (1 - a)); };
    return qRgba(mix(qRed(Color), qRed(Dst)), mix(qGreen(Color), qGreen(Dst)),
                 mix(qBlue(Color), qBlue(Dst)), mix(255, qAlpha(Dst)));
}
#endif

// Coverage of the pixel at Pixel in Color: the one blend all lines share.
inline void Blend_Pixel(uchar *Pixel, TColor32 Color, double Coverage)
{
    if (Coverage <= 0)
        return;
    // Full ink of an opaque colour: the mix gives the colour itself.
    if (Coverage >= 1 && qAlpha(Color) == 255) {
        std::memcpy(Pixel, &Color, sizeof Color);
        return;
    }
    const double a = std::min(Coverage, 1.0) * qAlpha(Color) / 255.0;
    QRgb dst;
    std::memcpy(&dst, Pixel, sizeof dst);
    dst = Mix_Channels(Color, dst, a);
    std::memcpy(Pixel, &dst, sizeof dst);
}

// The pixels of a 32-bit image, taken once per line, and the band of rows
// that blends may change.
class TPixels
{
public:
    explicit TPixels(QImage &Image)
        : FBits(Image.bits()), FStride(Image.bytesPerLine()), FW(Image.width()), FH(Image.height()),
          FRowFrom(0), FRowTo(FH)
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
        Blend_Pixel(FBits + qsizetype(Y) * FStride + qsizetype(X) * 4, Color, Coverage);
    }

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

namespace {

// The steps of a line between whole pixels: a whole pixel each along the
// major axis, MinorStep across it, divided as the general line divides it.
struct TPixLine
{
    bool XMajor;
    int Steps;
    int Major1, Minor1, Minor2;
    int MajorStep;
    double MinorStep;
};

TPixLine Make_PixLine(int X1, int Y1, int X2, int Y2)
{
    const int dx = X2 - X1, dy = Y2 - Y1;
    TPixLine L;
    L.XMajor = std::abs(dx) >= std::abs(dy);
    L.Steps = std::max(std::abs(dx), std::abs(dy));
    L.Major1 = L.XMajor ? X1 : Y1;
    L.Minor1 = L.XMajor ? Y1 : X1;
    L.Minor2 = L.XMajor ? Y2 : X2;
    const int dMajor = L.XMajor ? dx : dy, dMinor = L.XMajor ? dy : dx;
    L.MajorStep = L.Steps > 0 ? (dMajor > 0 ? 1 : -1) : 0;
    L.MinorStep = L.Steps > 0 ? double(dMinor) / double(L.Steps) : 0;
    return L;
}

// The line near the bitmap, each blend bounded by the image and the band.
void Pix_Line_Checked(const TImageRows &Rows, const TPixLine &L, TColor32 Value)
{
    TPixels pixels(Rows);
    const int extent = L.XMajor ? pixels.Width() : pixels.Height();
    int first = 0, stop = L.Steps;
    if (L.MajorStep > 0) {
        first = std::max(first, -1 - L.Major1);
        stop = std::min(stop, extent + 1 - L.Major1);
    } else if (L.MajorStep < 0) {
        first = std::max(first, L.Major1 - extent - 1);
        stop = std::min(stop, L.Major1 + 1);
    }
    const int count = stop - first;
    if (count < 0)
        return;
    const int majorFirst = L.Major1 + L.MajorStep * first;
    const double minorFirst = double(L.Minor1) + L.MinorStep * double(first);
    for (int j = 0; j <= count; ++j) {
        const int m = majorFirst + L.MajorStep * j;
        const double minor = minorFirst + L.MinorStep * static_cast<double>(j);
        // The ends lie near, so the floor is found in integers.
        const int64_t whole = static_cast<int64_t>(minor);
        const double lower = static_cast<double>(whole - (static_cast<double>(whole) > minor));
        const double share = minor - lower;
        const int n = static_cast<int>(lower);
        if (L.XMajor) {
            pixels.Blend(m, n, Value, 1 - share);
            pixels.Blend(m, n + 1, Value, share);
        } else {
            pixels.Blend(n, m, Value, 1 - share);
            pixels.Blend(n + 1, m, Value, share);
        }
    }
}

// Near enough for the counts in int of the shorter way (and no std::abs,
// which has no value for INT_MIN).
bool Near(int V)
{
    constexpr int cNear = 1 << 24;
    return V >= -cNear && V <= cNear;
}

bool Within(int V, int From, int To)
{
    return V >= From && V < To;
}

// Whether every pixel the line blends lies in the image and the band: the
// ends do, and the minor coordinate of the last step lies between the ends'.
// Rounding is monotonic, so then every step's does too, and a step blends
// only the pixels on either side of it.
bool Pix_Line_Stays_Inside(const TImageRows &Rows, int X1, int Y1, int X2, int Y2,
                           const TPixLine &L)
{
    const int rowFrom = std::max(Rows.RowFrom, 0), rowTo = std::min(Rows.RowTo, Rows.Height);
    if (!Within(X1, 0, Rows.Width) || !Within(X2, 0, Rows.Width) || !Within(Y1, rowFrom, rowTo) ||
        !Within(Y2, rowFrom, rowTo))
        return false;
    const double last = double(L.Minor1) + L.MinorStep * double(L.Steps);
    return last >= double(std::min(L.Minor1, L.Minor2)) &&
           last <= double(std::max(L.Minor1, L.Minor2));
}

// The steps of Pix_Line_Checked with no bounds to keep. Inside, the minor
// coordinate is not negative, so its floor is its whole part.
void Pix_Line_Unchecked(const TImageRows &Rows, const TPixLine &L, TColor32 Value)
{
    const qsizetype majorBytes = L.XMajor ? 4 : Rows.BytesPerLine;
    const qsizetype minorBytes = L.XMajor ? Rows.BytesPerLine : 4;
    uchar *const origin = Rows.Bits + qsizetype(L.Major1) * majorBytes;
    for (int j = 0; j <= L.Steps; ++j) {
        const double minor = double(L.Minor1) + L.MinorStep * static_cast<double>(j);
        const int n = static_cast<int>(minor);
        const double share = minor - double(n);
        uchar *const pixel =
            origin + qsizetype(L.MajorStep * j) * majorBytes + qsizetype(n) * minorBytes;
        Blend_Pixel(pixel, Value, 1 - share);
        if (share > 0)
            Blend_Pixel(pixel + minorBytes, Value, share);
    }
}

int Sign(int V)
{
    return (V > 0) - (V < 0);
}

// A line of at most two steps, as Pix_Line_Checked draws it but without its
// divisions and loop. Each step but the middle one of a line a pixel aside
// for two along lies on a pixel; that one lies halfway between two pixels,
// exactly, and gives each of them half the ink.
void Short_Pix_Line(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value)
{
    TPixels pixels(Rows);
    const int dx = X2 - X1, dy = Y2 - Y1;
    pixels.Blend(X1, Y1, Value, 1.0);
    if (dx == 0 && dy == 0)
        return;
    const int xm = X1 + Sign(dx), ym = Y1 + Sign(dy);
    if (std::abs(dx) == 2 && std::abs(dy) == 1) {
        pixels.Blend(xm, std::min(Y1, Y2), Value, 0.5);
        pixels.Blend(xm, std::max(Y1, Y2), Value, 0.5);
    } else if (std::abs(dx) == 1 && std::abs(dy) == 2) {
        pixels.Blend(std::min(X1, X2), ym, Value, 0.5);
        pixels.Blend(std::max(X1, X2), ym, Value, 0.5);
    } else if (std::abs(dx) == 2 || std::abs(dy) == 2) {
        pixels.Blend(xm, ym, Value, 1.0);
    }
    pixels.Blend(X2, Y2, Value, 1.0);
}

} // namespace

void LineFS_RowsPix_Any(const TImageRows &Rows, int X1, int Y1, int X2, int Y2, TColor32 Value)
{
    if (Rows.Bits == nullptr)
        return;
    // Far out, the general line keeps the counts in range.
    if (!Near(X1) || !Near(Y1) || !Near(X2) || !Near(Y2)) {
        LineFS_Rows(Rows, X1, Y1, X2, Y2, Value, true);
        return;
    }
    // The line's blends stay within a row of its ends: a line beside the band
    // leaves it alone.
    if (std::max(Y1, Y2) + 1 < Rows.RowFrom || std::min(Y1, Y2) - 1 >= Rows.RowTo)
        return;
    if (std::abs(X2 - X1) <= 2 && std::abs(Y2 - Y1) <= 2) {
        Short_Pix_Line(Rows, X1, Y1, X2, Y2, Value);
        return;
    }
    const TPixLine L = Make_PixLine(X1, Y1, X2, Y2);
    if (Pix_Line_Stays_Inside(Rows, X1, Y1, X2, Y2, L)) {
        Pix_Line_Unchecked(Rows, L, Value);
        return;
    }
    Pix_Line_Checked(Rows, L, Value);
}
