/*
 * Holds colours as hue, saturation and lightness bytes beside a paint type, pen or curve symbol,
 * and converts them to RGB when a colour is asked for. Colours set by number or parsed from scheme
 * text pass through one range check, which throws instead of clamping; colours read from a stream
 * arrive as bytes and need none. Each kind of record array has a writer and a reader that must
 * agree field by field, because the blocks carry no field names. The readers use the block version
 * and the stored count to cope with blocks that hold fewer or more entries than the array.
 */
#include "MVLib/graph/XG_HSL_Utils.h"

#include "MVLib/K_Streamer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

uint8_t Checked_Byte(int32_t aValue)
{
    // Must come before the cast: 256 would otherwise narrow to 0 and pass as a valid byte. 241 to
    // 255 are accepted although the S and L scales end at 240, so the conversion to RGB has to
    // cope with them.
    if (aValue < 0 || aValue > 255)
        throw ERangeError();
    return uint8_t(aValue);
}

// Stores H, S and L one after the other, so that a bad value leaves the ones
// before it stored.
template <typename Rec>
void Store_HSL(int32_t H, int32_t S, int32_t L, Rec &aRec)
{
    aRec.Set_H(Checked_Byte(H));
    aRec.Set_S(Checked_Byte(S));
    aRec.Set_L(Checked_Byte(L));
}

int32_t Channel_ToByte(double v)
{
    // Above 1 only for S or L beyond 240; below 0 only for S beyond 240.
    v = std::clamp(v, 0.0, 1.0);
    // With the default rounding mode ties go to the even number: a mid grey of 0.5 gives 127.5 and
    // becomes 128.
    return int32_t(std::nearbyint(v * 255));
}

template <typename Rec>
void Write_HSLBytes(TKStreamer &S, const Rec &aRec)
{
    // The order H, S, L is part of the stored format; Read_HSLBytes takes the bytes back in the
    // same order.
    const uint8_t Bytes[3] = {aRec.H(), aRec.S(), aRec.L()};
    for (const uint8_t &B : Bytes)
        S.WriteBytes(&B, 1);
}

// The top byte stays as it was.
template <typename Rec>
void Read_HSLBytes(TKStreamer &S, Rec &aRec, int32_t Vmin)
{
    // Starting from the present values means that a byte the stream leaves untouched is put back
    // unchanged. Vmin is handed on to each read as the first block version that holds these bytes.
    uint8_t H = aRec.H(), Sat = aRec.S(), L = aRec.L();
    S.ReadBytes(&H, 1, Vmin, 0);
    S.ReadBytes(&Sat, 1, Vmin, 0);
    S.ReadBytes(&L, 1, Vmin, 0);
    aRec.Set_H(H);
    aRec.Set_S(Sat);
    aRec.Set_L(L);
}

int32_t Read_Count(TKStreamer &S)
{
    int32_t N = 0;
    S.ReadInt(N, 1, 0);
    return N;
}

// A stored symbol ordinal, or entry aIndex's default symbol for one we do not
// have.
TCurveSymbolTypes Symbol_FromOrdinal(int64_t aOrdinal, int32_t aIndex)
{
    // The default is looked up before the ordinal is judged, so aIndex must be a valid curve index
    // even when the ordinal is a known symbol; otherwise this throws ERangeError.
    return Enum_FromOrdinal<TCurveSymbolTypes>(aOrdinal, Get_DefaultCurveSymbol(aIndex));
}

} // namespace

// ---------------------------------------------------------------------------
// Setters and equality

void Set_BkGroundHSL(TBkGroundPaintTypes PaintType, int32_t H, int32_t S, int32_t L,
                     TBkGroundHSLRec &Rec)
{
    // Stored before the colour is checked, so the new paint type remains even if H, S or L then
    // throws.
    Rec.PaintType = PaintType;
    Store_HSL(H, S, L, Rec);
}

void Set_GridLineHSL(TGraphPenStyleTypes PenStyle, TGridLinePaintTypes PaintType, int32_t PenWidth,
                     int32_t H, int32_t S, int32_t L, TGridLineHSLRec &Rec)
{
    Rec.PenStyle = PenStyle;
    Rec.PaintType = PaintType;
    // The width is taken as given, without the limits that Set_ContourOutlineHSL applies.
    Rec.PenWidth = PenWidth;
    Store_HSL(H, S, L, Rec);
}

void Set_GridItemHSL(int32_t H, int32_t S, int32_t L, TGridItemHSLRec &Rec)
{
    Store_HSL(H, S, L, Rec);
}

void Set_ContourOutlineHSL(int32_t PenWidth, TContourOutlinePaintTypes PaintType, int32_t H,
                           int32_t S, int32_t L, TContourOutlineHSLRec &Rec)
{
    // A width out of range is moved to the nearest limit, not rejected: 0 becomes 1 and 250
    // becomes 100. The colour numbers below throw instead.
    Rec.PenWidth = std::clamp(PenWidth, 1, 100);
    Rec.PaintType = PaintType;
    Store_HSL(H, S, L, Rec);
}

// Here and in the comparisons below, HSL is compared as one whole value, so records with the same
// H, S and L still differ if their top bytes do.
bool IsSame_BkGroundHSLRec(const TBkGroundHSLRec &A, const TBkGroundHSLRec &B)
{
    return A.PaintType == B.PaintType && A.HSL == B.HSL;
}

bool IsSame_GridLineHSLRec(const TGridLineHSLRec &A, const TGridLineHSLRec &B)
{
    return A.PenStyle == B.PenStyle && A.PaintType == B.PaintType && A.PenWidth == B.PenWidth &&
           A.HSL == B.HSL;
}

bool IsSame_GridItemHSLRec(const TGridItemHSLRec &A, const TGridItemHSLRec &B)
{
    return A.HSL == B.HSL;
}

bool IsSame_ContourOutlineHSLRec(const TContourOutlineHSLRec &A, const TContourOutlineHSLRec &B)
{
    return A.PenWidth == B.PenWidth && A.PaintType == B.PaintType && A.HSL == B.HSL;
}

bool IsSame_CurveHSLRec(const TCurveHSLRec &A, const TCurveHSLRec &B)
{
    return A.Symbol == B.Symbol && A.HSL == B.HSL;
}

// ---------------------------------------------------------------------------
// Colours

TColor HSL_ToColor(int32_t H, int32_t S, int32_t L)
{
    // Hue runs to 239 but S and L to 240. Hue 239 gives h = 1 and so the same red as hue 0,
    // closing the circle.
    const double h = H / 239.0, s = S / 240.0, l = L / 240.0;
    // m2 is the largest and m1 the smallest of the three channels. With S = 0 both equal l, so
    // every hue gives the same grey.
    const double m2 = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double m1 = 2 * l - m2;
    if (m2 <= 0)
        return clBlack;
    // H is a byte, so 6h stays below 7 and i within 0..6.
    const int32_t i = int32_t(6 * h);
    // i is the sixth of the colour circle and f the way through it. In each sixth one channel
    // stays at m2, one at m1, and the third moves between them. For H = 80, S = 240, L = 120: m2 =
    // 1, m1 = 0, 6h is about 2.008, so i = 2 and f is about 0.008, which gives R 0, G 255, B 2.
    const double f = 6 * h - i;
    const double Rising = m1 + (m2 - m1) * f;
    const double Falling = m2 - (m2 - m1) * f;
    double R = 0, G = 0, B = 0;
    switch (i) {
    case 1:
        R = Falling, G = m2, B = m1;
        break;
    case 2:
        R = m1, G = m2, B = Rising;
        break;
    case 3:
        R = m1, G = Falling, B = m2;
        break;
    case 4:
        R = Rising, G = m1, B = m2;
        break;
    case 5:
        R = m2, G = m1, B = Falling;
        break;
    default: // 0 and 6
        R = m2, G = Rising, B = m1;
        break;
    }
    return Color_FromRGB(Channel_ToByte(R), Channel_ToByte(G), Channel_ToByte(B));
}

TColor HSLValue_ToColor(uint32_t aHSL)
{
    return HSL_ToColor(HSL_H(aHSL), HSL_S(aHSL), HSL_L(aHSL));
}

TColor Get_BkGroundColor(const TBkGroundHSLRec &Rec)
{
    return HSLValue_ToColor(Rec.HSL);
}

TColor Get_GridLineColor(const TGridLineHSLRec &Rec)
{
    return HSLValue_ToColor(Rec.HSL);
}

TColor Get_GridItemColor(uint32_t aHSL)
{
    return HSLValue_ToColor(aHSL);
}

TColor Get_ContourOutlineColor(const TContourOutlineHSLRec &Rec)
{
    return HSLValue_ToColor(Rec.HSL);
}

TColor Get_CurveColor(const TCurveHSLRec &Rec)
{
    return HSLValue_ToColor(Rec.HSL);
}

// ---------------------------------------------------------------------------
// Curve schemes

TCurveSymbolTypes Get_DefaultCurveSymbol(int32_t aIndex)
{
    static constexpr std::array<TCurveSymbolTypes, cNumCurveColors> Symbols = {
        cst_circle, cst_square, cst_tri,  cst_del,   cst_caro,  cst_star,
        cst_cross,  cst_plus,   cst_vert, cst_barup, cst_bardn, cst_none};
    // Throws instead of wrapping round, so callers must keep the index below cNumCurveColors.
    if (aIndex < 0 || aIndex >= cNumCurveColors)
        throw ERangeError();
    return Symbols[size_t(aIndex)];
}

void Init_CurveScheme(TCurveHSLArr &Arr)
{
    // The default text takes the same path as any other scheme, so it must hold the full set of
    // numbers, each colour within a byte.
    Parse_CurveScheme(QString::fromLatin1(cDefaultCurveScheme), Arr);
}

// Expects four numbers per curve: symbol, H, S, L. Blank text leaves Arr as it is, and numbers
// beyond the last curve are ignored. Since only digits count, "-7" reads as 7 and "1.5" as the two
// numbers 1 and 5.
void Parse_CurveScheme(const QString &Text, TCurveHSLArr &Arr)
{
    if (Text.trimmed().isEmpty())
        return;
    // Every run of digits is one number; anything else separates.
    std::vector<QStringView> Items;
    const QStringView View(Text);
    qsizetype Start = -1;
    // Runs one step past the end, where Digit is false, so that a number ending the text is still
    // closed and collected.
    for (qsizetype I = 0; I <= View.size(); ++I) {
        const bool Digit = I < View.size() && View[I] >= u'0' && View[I] <= u'9';
        if (Digit && Start < 0)
            Start = I;
        else if (!Digit && Start >= 0) {
            Items.push_back(View.mid(Start, I - Start));
            Start = -1;
        }
    }
    // Checked before the first store, so a text that is too short leaves Arr untouched.
    if (Items.size() < size_t(4 * cNumCurveColors))
        throw EAbort();
    // Digits only, so no sign; a number beyond the Int64 reads as too large.
    const auto Value = [&Items](size_t aIndex) -> int64_t {
        bool Ok = false;
        const qlonglong V = Items[aIndex].toLongLong(&Ok);
        return Ok ? V : std::numeric_limits<int64_t>::max();
    };
    const auto Byte = [&Value](size_t aIndex) -> int32_t {
        // Capped at 256, the first value Checked_Byte refuses. Without the cap a large number
        // could lose its high bits in the cast: 4294967301 would turn into a valid 5.
        return int32_t(std::min<int64_t>(Value(aIndex), 256));
    };
    for (int32_t E = 0; E < cNumCurveColors; ++E) {
        TCurveHSLRec &Rec = Arr[size_t(E)];
        const size_t First = size_t(4 * E);
        // An unknown symbol falls back to the curve's default, while a bad colour number throws.
        // In that case the curves before this one, and this symbol, have already been replaced.
        Rec.Symbol = Symbol_FromOrdinal(Value(First), E);
        Store_HSL(Byte(First + 1), Byte(First + 2), Byte(First + 3), Rec);
    }
}

// ---------------------------------------------------------------------------
// Stream blocks

void Write_BkGroundHSLs(TKStreamer &Stream, const TBkGroundHSLArr &Arr)
{
    // The count of the first blocks, before the contour background came.
    Stream.WriteBegin(2);
    Stream.WriteInt(5);
    // Writes every entry, whatever the count above says; the reader does not use that count
    // either.
    for (const TBkGroundHSLRec &Rec : Arr) {
        Stream.WriteType(Rec.PaintType);
        Write_HSLBytes(Stream, Rec);
    }
    Stream.WriteEnd();
}

void Read_BkGroundHSLs(TKStreamer &Stream, TBkGroundHSLArr &Arr)
{
    Stream.ReadBegin(2);
    // Skips the count, since the loop below is governed by the array and not by the stored number.
    Stream.ReadDummyBytes(4, 1, 0);
    for (TBkGroundHSLRec &Rec : Arr) {
        // The contour entry exists only from block version 2 on; the others are there from version
        // 1. The entry is recognised by its address in the array.
        const int32_t Since = &Rec == &Arr[gbk_Contour] ? 2 : 1;
        Stream.ReadType(Rec.PaintType, Since, 0);
        Read_HSLBytes(Stream, Rec, Since);
    }
    Stream.ReadEnd();
}

void Write_GridLineHSLs(TKStreamer &Stream, const TGridLineHSLArr &Arr)
{
    Stream.WriteBegin(3);
    Stream.WriteInt(int32_t(Arr.size()));
    for (const TGridLineHSLRec &Rec : Arr) {
        Stream.WriteType(Rec.PenStyle);
        Stream.WriteType(Rec.PaintType);
        Write_HSLBytes(Stream, Rec);
    }
    // The widths follow as a run of their own after all the entries, not inside them, so the
    // layout of the entries is the same in every version.
    for (const TGridLineHSLRec &Rec : Arr)
        Stream.WriteInt(Rec.PenWidth);
    Stream.WriteEnd();
}

void Read_GridLineHSLs(TKStreamer &Stream, TGridLineHSLArr &Arr)
{
    // The first blocks knew nine grid lines and stored no pen widths.
    constexpr int32_t FirstEntries = 9;
    // Bytes of one stored entry without its width: pen style, paint type and three colour bytes.
    // It must match what Read_Entry consumes.
    constexpr int32_t EntryBytes = 4 + 4 + 3;
    const int32_t Version = Stream.ReadBegin(3);
    const int32_t N = Read_Count(Stream);
    const auto Read_Entry = [&](TGridLineHSLRec &Rec) {
        Stream.ReadType(Rec.PenStyle, 1, 0);
        Stream.ReadType(Rec.PaintType, 1, 0);
        Read_HSLBytes(Stream, Rec, 1);
    };
    // Read without regard to N, so the array must have at least this many entries.
    for (int32_t I = 0; I < FirstEntries; ++I)
        Read_Entry(Arr[size_t(I)]);
    if (Version >= 2) {
        // Entries beyond the array are skipped, not left, because the widths come after them. With
        // N = 12 and an array of 10, one entry is read here and two are skipped, 22 bytes in all.
        for (int32_t I = FirstEntries; I < N; ++I) {
            if (I < int32_t(Arr.size()))
                Read_Entry(Arr[size_t(I)]);
            else
                Stream.ReadDummyBytes(EntryBytes, 1, 0);
        }
    }
    if (Version >= 3) {
        // Counts from 0 again, since the widths cover all N entries, including the first nine.
        for (int32_t I = 0; I < N; ++I) {
            if (I < int32_t(Arr.size()))
                Stream.ReadInt(Arr[size_t(I)].PenWidth, 1, 0);
            else
                Stream.ReadDummyBytes(4, 1, 0);
        }
    }
    Stream.ReadEnd();
}

void Write_GridItemHSLs(TKStreamer &Stream, const TGridItemHSLArr &Arr)
{
    Stream.WriteBegin(2);
    Stream.WriteInt(int32_t(Arr.size()));
    for (const TGridItemHSLRec &Rec : Arr)
        Write_HSLBytes(Stream, Rec);
    Stream.WriteEnd();
}

void Read_GridItemHSLs(TKStreamer &Stream, TGridItemHSLArr &Arr)
{
    constexpr int32_t FirstEntries = 5;
    const int32_t Version = Stream.ReadBegin(2);
    const int32_t N = Read_Count(Stream);
    // These entries are read whatever the count says; only later ones, from version 2 on, depend
    // on N.
    for (int32_t I = 0; I < FirstEntries; ++I)
        Read_HSLBytes(Stream, Arr[size_t(I)], 1);
    if (Version >= 2) {
        for (int32_t I = FirstEntries; I < N; ++I) {
            if (I < int32_t(Arr.size()))
                Read_HSLBytes(Stream, Arr[size_t(I)], 1);
            else
                Stream.ReadDummyBytes(3, 1, 0);
        }
    }
    Stream.ReadEnd();
}

void Write_ContourOutlineHSLs(TKStreamer &Stream, const TContourOutlineHSLArr &Arr)
{
    Stream.WriteBegin(2);
    Stream.WriteInt(int32_t(Arr.size()));
    for (size_t I = 0; I < Arr.size(); ++I) {
        // The entry's own index goes in front of it; the reader skips it and relies on position
        // alone.
        Stream.WriteType(TContourOutlineTypes(I));
        Stream.WriteType(Arr[I].PaintType);
        Write_HSLBytes(Stream, Arr[I]);
        Stream.WriteInt(Arr[I].PenWidth);
    }
    Stream.WriteEnd();
}

void Read_ContourOutlineHSLs(TKStreamer &Stream, TContourOutlineHSLArr &Arr)
{
    const int32_t Version = Stream.ReadBegin(2);
    const int32_t N = Read_Count(Stream);
    for (int32_t I = 0; I < N; ++I) {
        if (I < int32_t(Arr.size())) {
            TContourOutlineHSLRec &Rec = Arr[size_t(I)];
            Stream.ReadDummyBytes(4, 1, 0);
            Stream.ReadType(Rec.PaintType, 1, 0);
            Read_HSLBytes(Stream, Rec, 1);
            Stream.ReadInt(Rec.PenWidth, 2, 0);
        } else {
            // Two separate skips, because the width is in the block only from version 2 on and the
            // rest from version 1.
            Stream.ReadDummyBytes(4 + 4 + 3, 1, 0);
            Stream.ReadDummyBytes(4, 2, 0);
        }
    }
    // Older blocks hold no widths, so every entry is set to 1, even those the block did not
    // contain, and no earlier width lingers in the array.
    if (Version < 2)
        for (TContourOutlineHSLRec &Rec : Arr)
            Rec.PenWidth = 1;
    Stream.ReadEnd();
}

void Write_CurveHSLs(TKStreamer &Stream, const TCurveHSLArr &Arr)
{
    Stream.WriteBegin(1);
    Stream.WriteInt(int32_t(Arr.size()));
    for (const TCurveHSLRec &Rec : Arr) {
        Stream.WriteType(Rec.Symbol);
        Write_HSLBytes(Stream, Rec);
    }
    Stream.WriteEnd();
}

void Read_CurveHSLs(TKStreamer &Stream, TCurveHSLArr &Arr)
{
    Stream.ReadBegin(1);
    const int32_t N = Read_Count(Stream);
    for (int32_t I = 0; I < N; ++I) {
        // Unlike the other readers, this one refuses surplus entries. The curves read up to then
        // keep their new values, and ReadEnd is not reached.
        if (I >= int32_t(Arr.size()))
            throw ERangeError();
        TCurveHSLRec &Rec = Arr[size_t(I)];
        int32_t Symbol = Rec.Symbol;
        // Read as a plain integer so that Symbol_FromOrdinal can replace an unknown ordinal with
        // the default for this curve.
        Stream.ReadInt(Symbol, 1, 0);
        Rec.Symbol = Symbol_FromOrdinal(Symbol, I);
        Read_HSLBytes(Stream, Rec, 1);
    }
    Stream.ReadEnd();
}
