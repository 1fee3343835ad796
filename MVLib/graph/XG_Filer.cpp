/*
 * Writes curve points, axis settings and layout and picture styles to a TKStreamer as versioned
 * blocks and reads them back. Writer and reader of a block go through the same fields in the same
 * order between Begin and End, and larger records nest the blocks of smaller ones. Writers emit
 * the current version, while readers use the stored one to pass over fields that older blocks
 * lack. Counts and sizes are tested against the bytes left, and a misfit throws EBrokenStream.
 * Separate converters carry values between the current style records and the first layout record.
 */
#include "MVLib/graph/XG_Filer.h"

#include "MVLib/K_FileVersion.h"
#include "MVLib/graph/XG_HSL_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Each constant is the version its writer stores and its reader hands to ReadBegin. A block that
// gains a field needs a higher number here, the field written behind the existing ones, and a read
// that names the new version as its first. Some constants serve several kinds of block, such as
// cIsoGridVersion for the record and for the array of records, so raising one of those changes
// every block that uses it.
constexpr int32_t cPointsRecVersion = 2;
constexpr int32_t cPaintStyleRecVersion = 1;
constexpr int32_t cAxisRangeArrVersion = 2;
constexpr int32_t cPrevRangeVersion = 1;
constexpr int32_t cStepRecVersion = 2;
constexpr int32_t cStepArrLinVersion = 1;
constexpr int32_t cStepArrVersion = 3;
constexpr int32_t cAxisTypeArrVersion = 1;
constexpr int32_t cIsoGridVersion = 1;
constexpr int32_t cRenderLevelVersion = 1;
constexpr int32_t cGridStyleVersion = 7;
constexpr int32_t cOldLayoutVersion = 1;
constexpr int32_t cLegendFormatVersion = 1;
constexpr int32_t cLegendsVersion = 5;
constexpr int32_t cFlagSetVersion = 1;
constexpr int32_t cStyleRangeVersion = 3;
constexpr int32_t cDefRangeVersion = 7;
constexpr int32_t cRangeLevelVersion = 1;
constexpr int32_t cSpacingVersion = 2;
constexpr int32_t cFontSubVersion = 1;
constexpr int32_t cFontVersion = 2;
constexpr int32_t cReservedVersion = 1;
constexpr int32_t cCurveStyleVersion = 5;
constexpr int32_t cCopyPicVersion = 2;
constexpr int32_t cUserIconsVersion = 1;

// The histories hold ten entries; a stored count says how many follow.
constexpr int32_t cHistoryCount = 10;
// Bytes one stored range takes. The history readers multiply it by the entry count to test that
// count against the rest of the stream.
constexpr int64_t cRangeBytes = 16;
// A range array's block at its smallest: header and trailer without an end
// position, and its ten ranges.
constexpr int64_t cRangeArrMinBytes = 4 + 10 * cRangeBytes + 4;

// Arrays go out and come in as whole pieces of bytes; a host of the other
// byte order would turn each double round.
static_assert(std::endian::native == std::endian::little,
              "curve arrays are stored in the host's byte order");

// Large arrays in pieces, so that no single write exceeds what one call takes.
constexpr int64_t cChunkBytes = int64_t(1) << 26;

// Bytes per stored element: 16 for a vector curve, 8 otherwise. Writer and reader both size the
// array with it, so IsVector must be set before the call.
int64_t ElementBytes(const TCurvePointsRec &P)
{
    return P.IsVector ? 16 : 8;
}

} // namespace

// Bytes between the read position and the end of the device. Without a device, or with a position
// past the end, the result is 0, so a size test against it then refuses anything that is not
// empty.
int64_t Stream_BytesLeft(const TKStreamer &S)
{
    const QIODevice *d = S.Stream();
    if (d == nullptr)
        return 0;
    return std::max<int64_t>(0, d->size() - d->pos());
}

// Stores the count and the three flags, then the elements as raw bytes. For a shared array only
// the count and flags go out, so a reader gets N without any elements.
void StreamWriter_CurvePointsRec(const TCurvePointsRec &P, TKStreamer &S)
{
    S.WriteBegin(cPointsRecVersion);
    S.WriteInt(P.N);
    S.WriteBoolean(P.IsShared);
    S.WriteBoolean(P.IsVector);
    S.WriteBoolean(P.IsContPhase);
    if (P.N > 0 && !P.IsShared) {
        // The product is formed in 64 bits, since a large N times 16 exceeds what int32_t holds.
        const int64_t total = int64_t(P.N) * ElementBytes(P);
        // The reader works out the array's length from N alone. Without the filler it would take
        // the bytes of whatever follows for curve points.
        if (P.R == nullptr) {
            // An array lost to a failed allocation still stores its N elements.
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.WriteDummyBytes(int32_t(std::min(cChunkBytes, total - done)));
        } else {
            const char *p = reinterpret_cast<const char *>(P.R);
            // With 10,000,000 vector elements the total is 160,000,000 bytes, which go out as two
            // pieces of 67,108,864 and a last one of 25,782,272.
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.WriteBlockMem(p + done, std::min(cChunkBytes, total - done));
        }
    }
    S.WriteEnd();
}

// Fills P and gives it an array of its own, allocated with malloc. P.R is overwritten without
// being freed, so P must not own an array on entry. A shared or empty curve comes back with R
// null, and a shared one still carries its N, so N > 0 alone does not mean that there are points
// to read.
void StreamReader_CurvePointsRec(TKStreamer &S, TCurvePointsRec &P)
{
    S.ReadBegin(cPointsRecVersion);
    int32_t n = 0;
    bool isShared = false;
    bool isVector = false;
    bool isContPhase = false;
    S.ReadInt(n, 0, 0);
    S.ReadBoolean(isShared, 0, 0);
    S.ReadBoolean(isVector, 0, 0);
    // The 2 is the first block version that stores this flag. The local starts as false, which is
    // what a version 1 block is meant to give.
    S.ReadBoolean(isContPhase, 2, 0);
    if (n < 0)
        throw EBrokenStream();
    // The flags have to be in P before the array is sized, because ElementBytes looks at
    // P.IsVector. R is set to null early so that the cleanup paths below never meet a stale
    // pointer.
    P.N = n;
    P.IsShared = isShared;
    P.IsVector = isVector;
    P.IsContPhase = isContPhase;
    P.R = nullptr;
    if (n > 0 && !isShared) {
        const int64_t total = int64_t(n) * ElementBytes(P);
        // The size is tested before the allocation, so a damaged count ends here instead of asking
        // for gigabytes: 2,147,483,647 vector elements would be over 34 GB. The writer stores the
        // elements in full, so a valid block has at least this many bytes left.
        if (total > Stream_BytesLeft(S))
            throw EBrokenStream();
        // Every element is read over at once, so the array needs no zero fill.
        P.R = static_cast<PCurveRealArr>(std::malloc(std::size_t(total)));
        if (P.R == nullptr)
            throw std::bad_alloc();
        // P.R is a raw pointer that nothing releases by itself, so a failing read has to free the
        // half-filled array before the exception goes on.
        try {
            char *p = reinterpret_cast<char *>(P.R);
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.ReadBlockMem(p + done, std::min(cChunkBytes, total - done), 0, 0);
        } catch (...) {
            Free_CurvePoints(P);
            throw;
        }
    }
    // ReadEnd can still throw once the array is complete, which is why it needs the same cleanup
    // as the element loop.
    try {
        S.ReadEnd();
    } catch (...) {
        // A block that ends wrong gives back nothing it read.
        Free_CurvePoints(P);
        throw;
    }
}

// The four filler bytes in front of ColorIndex belong to the stored layout. The reader steps over
// exactly as many, so neither side can drop them alone.
void StreamWriter_CurvePaintStyleRec(const TCurvePaintStyleRec &P, TKStreamer &S)
{
    S.WriteBegin(cPaintStyleRecVersion);
    S.WriteDummyBytes(4);
    S.WriteInt(P.ColorIndex);
    S.WriteBoolean(P.ForceSolid);
    S.WriteType(P.Symbol);
    S.WriteBoolean(P.Hide);
    S.WriteEnd();
}

void StreamReader_CurvePaintStyleRec(TKStreamer &S, TCurvePaintStyleRec &P)
{
    S.ReadBegin(cPaintStyleRecVersion);
    S.ReadDummyBytes(4, 0, 0);
    S.ReadInt(P.ColorIndex, 0, 0);
    S.ReadBoolean(P.ForceSolid, 0, 0);
    StreamReader_Enum(S, P.Symbol, 0, 0);
    S.ReadBoolean(P.Hide, 0, 0);
    S.ReadEnd();
}

namespace {

// A stored ordinal; one that names no value (a damaged stream) keeps the
// field as it was, so that no view or axis type indexes past its tables.
template <typename E>
void Read_Enum(TKStreamer &S, E &aValue, int32_t Vmin = 0)
{
    // Vmin is the first block version that stores the field, and 0 stands for a field present from
    // the first version on. The plain Read calls take the same number as their second argument.
    StreamReader_Enum(S, aValue, Vmin, 0);
}

// The views whose rounding mode the step array stores, in stored order.
constexpr std::array<TBodeTypes, 8> cRoundingModeViews = {
    btReal, btImag, btAmpl, btPhase, btLevel, btComplex, btAmplPhase, btLevelPhase};

// How many history entries follow: the stored count, kept within 0..10.
int32_t Read_HistoryCount(TKStreamer &S)
{
    int32_t n = 0;
    S.ReadInt(n, 0, 0);
    // A stored 25 becomes 10 and a stored -3 becomes 0, so the callers can use the result as a
    // loop bound over their ten slots without a further check.
    return std::clamp(n, 0, cHistoryCount);
}

// First files stored the range array as real, imaginary, amplitude,
// magnitude, phase, level: an amplitude range starts at 0 and a phase range
// spans more than a quarter turn, which the current slots 2 and 4 (magnitude
// and imaginary part) seldom do.
bool IsOldRangeOrder(const TAxisRangeArr &A)
{
    // Both conditions must hold. Old files have the amplitude in slot 2 and the phase in slot 4:
    // an amplitude from 0 to 5 with a phase from -180 to 180 spans 360 and is taken as old. A span
    // of exactly 90 is not.
    return A[2].min == 0 && std::abs(A[4].min - A[4].max) > 90;
}

// Turns the old order into the current one by swaps whose sequence matters. Real, imaginary,
// amplitude, magnitude, phase, level becomes real, amplitude, imaginary, magnitude, phase, level
// after the first swap, and in the end real, amplitude, magnitude, level, imaginary, phase. Slots
// 6 to 9 stay as they are.
void Reorder_OldRanges(TAxisRangeArr &A)
{
    std::swap(A[1], A[2]);
    std::swap(A[3], A[2]);
    std::swap(A[3], A[5]);
    std::swap(A[4], A[5]);
}

} // namespace

void StreamWriter_AxisRangeArr(const TAxisRangeArr &A, TKStreamer &S)
{
    S.WriteBegin(cAxisRangeArrVersion);
    for (const TMinMaxRec &R : A)
        S.WriteRange(R);
    S.WriteEnd();
}

void StreamReader_AxisRangeArr(TKStreamer &S, TAxisRangeArr &A)
{
    const int32_t version = S.ReadBegin(cAxisRangeArrVersion);
    for (TMinMaxRec &R : A)
        S.ReadRange(R, 0, 0);
    // Version 1 blocks exist in both orders, so their number alone does not decide and the values
    // have to. From version 2 on the order is certain, and running the test there could shuffle
    // good ranges that happen to look old.
    if (version == 1 && IsOldRangeOrder(A))
        Reorder_OldRanges(A);
    S.ReadEnd();
}

void StreamWriter_AxisPrevRangeArr(const TAxisPrevRangeArr &A, TKStreamer &S)
{
    S.WriteBegin(cPrevRangeVersion);
    S.WriteInt(cHistoryCount);
    for (const TMinMaxRec &R : A)
        S.WriteRange(R);
    S.WriteEnd();
}

// Clears all ten entries first, so that a stream with fewer leaves the remaining ones empty rather
// than holding an earlier history. The count is tested against the bytes left before any entry is
// read: ten entries need 160 bytes.
void StreamReader_AxisPrevRangeArr(TKStreamer &S, TAxisPrevRangeArr &A)
{
    A = {};
    S.ReadBegin(cPrevRangeVersion);
    const int32_t n = Read_HistoryCount(S);
    if (n * cRangeBytes > Stream_BytesLeft(S))
        throw EBrokenStream();
    for (int32_t i = 0; i < n; ++i)
        S.ReadRange(A[size_t(i)], 0, 0);
    S.ReadEnd();
}

void StreamWriter_AxisPrevRangeMat(const TAxisPrevRangeMat &M, TKStreamer &S)
{
    S.WriteBegin(cPrevRangeVersion);
    S.WriteInt(cHistoryCount);
    for (const TAxisRangeArr &A : M)
        StreamWriter_AxisRangeArr(A, S);
    S.WriteEnd();
}

// Each entry is a complete range array block with its own version, so the old slot order is
// detected and put right for each entry separately. The size test uses the smallest such block, 4
// + 160 + 4 = 168 bytes, which makes 1680 for ten entries.
void StreamReader_AxisPrevRangeMat(TKStreamer &S, TAxisPrevRangeMat &M)
{
    M = {};
    S.ReadBegin(cPrevRangeVersion);
    const int32_t n = Read_HistoryCount(S);
    if (n * cRangeArrMinBytes > Stream_BytesLeft(S))
        throw EBrokenStream();
    for (int32_t i = 0; i < n; ++i)
        StreamReader_AxisRangeArr(S, M[size_t(i)]);
    S.ReadEnd();
}

void StreamWriter_GraphStepRec(const TGraphStepRec &R, TKStreamer &S)
{
    S.WriteBegin(cStepRecVersion);
    S.WriteZahl(R.Lin);
    S.WriteType(R.Log);
    S.WriteType(R.Oct);
    S.WriteDummyBytes(4);
    S.WriteType(R.RoundingMode);
    S.WriteZahl(R.Ratio);
    S.WriteEnd();
}

// Ratio came with version 2, so the read names that version. The four filler bytes between Oct and
// RoundingMode are in every version and must be consumed to reach the fields behind them.
void StreamReader_GraphStepRec(TKStreamer &S, TGraphStepRec &R)
{
    S.ReadBegin(cStepRecVersion);
    S.ReadZahl(R.Lin, 0, 0);
    Read_Enum(S, R.Log);
    Read_Enum(S, R.Oct);
    S.ReadDummyBytes(4, 0, 0);
    Read_Enum(S, R.RoundingMode);
    S.ReadZahl(R.Ratio, 2, 0);
    S.ReadEnd();
}

// Writes two blocks in a row, not one inside the other: the linear steps alone, then everything
// else. Within a block the values go field by field across the views, not view by view, so both
// sides must run through the views in the same order.
void StreamWriter_AxisStepArr(const TAxisStepArr &A, TKStreamer &S)
{
    S.WriteBegin(cStepArrLinVersion);
    for (TBodeTypes b : cOldBodeOrder)
        S.WriteZahl(A[b].Lin);
    S.WriteEnd();

    S.WriteBegin(cStepArrVersion);
    for (TBodeTypes b : cRoundingModeViews)
        S.WriteType(A[b].RoundingMode);
    for (TBodeTypes b : cOldBodeOrder)
        S.WriteType(A[b].Log);
    for (TBodeTypes b : cOldBodeOrder)
        S.WriteType(A[b].Oct);
    S.WriteDummyBytes(40);
    for (TBodeTypes b : cOldBodeOrder)
        S.WriteZahl(A[b].Ratio);
    S.WriteEnd();
}

// Reads the two blocks that StreamWriter_AxisStepArr puts one after the other. In the second,
// rounding modes are present from the start, the Log and Oct steps from version 2 and the ratios
// from version 3. A view that is not in cRoundingModeViews keeps the rounding mode it had.
void StreamReader_AxisStepArr(TKStreamer &S, TAxisStepArr &A)
{
    S.ReadBegin(cStepArrLinVersion);
    for (TBodeTypes b : cOldBodeOrder)
        S.ReadZahl(A[b].Lin, 0, 0);
    S.ReadEnd();

    S.ReadBegin(cStepArrVersion);
    for (TBodeTypes b : cRoundingModeViews)
        Read_Enum(S, A[b].RoundingMode);
    for (TBodeTypes b : cOldBodeOrder)
        Read_Enum(S, A[b].Log, 2);
    for (TBodeTypes b : cOldBodeOrder)
        Read_Enum(S, A[b].Oct, 2);
    // These bytes lie between the Oct steps and the ratios from version 2 on. The version must be
    // named here as well, or a version 1 block would be read past its fields.
    S.ReadDummyBytes(40, 2, 0);
    for (TBodeTypes b : cOldBodeOrder)
        S.ReadZahl(A[b].Ratio, 3, 0);
    S.ReadEnd();
}

void StreamWriter_AxisTypeArr(const TAxisTypeArr &A, TKStreamer &S)
{
    S.WriteBegin(cAxisTypeArrVersion);
    for (TBodeTypes b : cOldBodeOrder)
        S.WriteType(A[b]);
    S.WriteEnd();
}

// The values are stored in the sequence of cOldBodeOrder, not in that of the enumeration. Changing
// that table would hand the axis types of existing files to the wrong views.
void StreamReader_AxisTypeArr(TKStreamer &S, TAxisTypeArr &A)
{
    S.ReadBegin(cAxisTypeArrVersion);
    for (TBodeTypes b : cOldBodeOrder)
        Read_Enum(S, A[b]);
    S.ReadEnd();
}

void StreamWriter_IsoGridRec(const TIsoGridRec &R, TKStreamer &S)
{
    S.WriteBegin(cIsoGridVersion);
    S.WriteDummyBytes(1);
    S.WriteType(R.Mode);
    S.WriteZahl(R.yLin_xLin);
    S.WriteZahl(R.yLin_xLog);
    S.WriteZahl(R.yLog_xLin);
    S.WriteZahl(R.yLog_xLog);
    S.WriteEnd();
}

void StreamReader_IsoGridRec(TKStreamer &S, TIsoGridRec &R)
{
    S.ReadBegin(cIsoGridVersion);
    S.ReadDummyBytes(1, 0, 0);
    Read_Enum(S, R.Mode);
    S.ReadZahl(R.yLin_xLin, 0, 0);
    S.ReadZahl(R.yLin_xLog, 0, 0);
    S.ReadZahl(R.yLog_xLin, 0, 0);
    S.ReadZahl(R.yLog_xLog, 0, 0);
    S.ReadEnd();
}

// Wraps one record block per view in an outer block. Each record carries a header of its own, so
// it can be read by StreamReader_IsoGridRec just as it is inside the default ranges.
void StreamWriter_IsoGridArr(const TIsoGridArr &A, TKStreamer &S)
{
    S.WriteBegin(cIsoGridVersion);
    for (TBodeTypes b : cOldBodeOrder)
        StreamWriter_IsoGridRec(A[b], S);
    S.WriteEnd();
}

void StreamReader_IsoGridArr(TKStreamer &S, TIsoGridArr &A)
{
    S.ReadBegin(cIsoGridVersion);
    for (TBodeTypes b : cOldBodeOrder)
        StreamReader_IsoGridRec(S, A[b]);
    S.ReadEnd();
}

void StreamWriter_ContourRenderLevelRec(const TContourRenderLevelRec &R, TKStreamer &S)
{
    S.WriteBegin(cRenderLevelVersion);
    S.WriteType(R.RenderLevelType);
    S.WriteZahl(R.Value);
    S.WriteEnd();
}

void StreamReader_ContourRenderLevelRec(TKStreamer &S, TContourRenderLevelRec &R)
{
    S.ReadBegin(cRenderLevelVersion);
    Read_Enum(S, R.RenderLevelType);
    S.ReadZahl(R.Value, 0, 0);
    S.ReadEnd();
}

void StreamWriter_ContourRenderLevelArr(const TContourRenderLevelArr &A, TKStreamer &S)
{
    S.WriteBegin(cRenderLevelVersion);
    for (TBodeTypes b : cOldBodeOrder)
        StreamWriter_ContourRenderLevelRec(A[b], S);
    S.WriteEnd();
}

// Only the order of cOldBodeOrder ties a record to its view, since no view is stored with it. An
// unknown level type keeps the value the caller had in A, while Value is still read.
void StreamReader_ContourRenderLevelArr(TKStreamer &S, TContourRenderLevelArr &A)
{
    S.ReadBegin(cRenderLevelVersion);
    for (TBodeTypes b : cOldBodeOrder)
        StreamReader_ContourRenderLevelRec(S, A[b]);
    S.ReadEnd();
}

// ---------------------------------------------------------------------------
// Layout-style and picture-style records

namespace {

// Members in ordinal order, one Boolean each, behind their count.
template <typename E>
void Write_FlagSet(TSet<E> aSet, TKStreamer &S)
{
    S.WriteBegin(cFlagSetVersion);
    S.WriteInt(int32_t(EnumCount<E>));
    for (size_t i = 0; i < EnumCount<E>; ++i)
        S.WriteBoolean(aSet.contains(E(i)));
    S.WriteEnd();
}

template <typename E>
void Read_FlagSet(TKStreamer &S, TSet<E> &aSet)
{
    // The set starts empty because the loop only includes members and never takes one out.
    aSet = {};
    S.ReadBegin(cFlagSetVersion);
    int32_t n = 0;
    S.ReadInt(n, 0, 0);
    // The flags are used only if their number equals the current number of enumerators. Adding an
    // enumerator therefore makes sets from existing files come back empty, unless the smaller
    // count is handled here too.
    if (n == int32_t(EnumCount<E>)) {
        for (size_t i = 0; i < EnumCount<E>; ++i) {
            bool on = false;
            S.ReadBoolean(on, 0, 0);
            if (on)
                aSet.include(E(i));
        }
    } else {
        // Flags of another set layout: stepped over, within the stream only.
        S.ReadDummyBytes(n, 0, 0);
    }
    S.ReadEnd();
}

// The version-6 numbering of the balloon grid styles.
constexpr std::array<TGridStyleBallonTypes, 4> cBallonStylesOfVersion6 = {gsb_None, gsb_GridLabels,
                                                                          gsb_Grid, gsb_Labels};

// Version 6 numbered the styles differently, so its ordinals go through the table: a stored 2
// gives gsb_Grid. Later versions store the ordinal of the enumeration itself, and earlier ones
// store no style. The ordinal starts at -1 so that a value that was not read, or lies outside the
// table, leaves aStyle alone.
void Read_GridStyleBallon(TKStreamer &S, int32_t aVersion, TGridStyleBallonTypes &aStyle)
{
    if (aVersion != 6) {
        Read_Enum(S, aStyle, 6);
        return;
    }
    int32_t ordinal = -1;
    S.ReadInt(ordinal, 6, 0);
    if (ordinal >= 0 && ordinal < int32_t(cBallonStylesOfVersion6.size()))
        aStyle = cBallonStylesOfVersion6[size_t(ordinal)];
}

// A user icon: its format, then its size and that many bytes.
void Write_UserIcon(TUserIconFormatTypes aFormat, const QByteArray &aStream, TKStreamer &S)
{
    S.WriteType(aFormat);
    S.WriteInt(int32_t(aStream.size()));
    if (!aStream.isEmpty())
        S.WriteBlockMem(aStream.constData(), aStream.size());
}

// The old bytes are dropped before the size is tested, so a refused size leaves an empty icon and
// not the previous one. The test comes before resize, which would otherwise allocate whatever a
// damaged stream asks for. With size 0 the format is still taken over.
void Read_UserIcon(TKStreamer &S, TUserIconFormatTypes &aFormat, QByteArray &aStream)
{
    Read_Enum(S, aFormat);
    int32_t size = 0;
    S.ReadInt(size, 0, 0);
    aStream.clear();
    if (size < 0 || size > Stream_BytesLeft(S))
        throw EBrokenStream();
    if (size == 0)
        return;
    aStream.resize(size);
    S.ReadBlockMem(aStream.data(), size, 0, 0);
}

// Changes the decimals only; the unit part of DeciUnits in each format stays as it is.
void Set_Decimals(int32_t aDecimals, std::initializer_list<TGraphLegendFormatRec *> aFormats)
{
    for (TGraphLegendFormatRec *F : aFormats)
        F->DeciUnits.D = aDecimals;
}

} // namespace

void StreamWriter_StyleGridStyleRec(const TStyleGridStyleRec &R, TKStreamer &S)
{
    S.WriteBegin(cGridStyleVersion);
    S.WriteType(R.GridStyles[gt_Cartesian]);
    S.WriteType(R.GridStyles[gt_Polar]);
    S.WriteType(R.GridStyles[gt_Contour]);
    S.WriteType(R.SizingType);
    S.WriteZahl(R.AspectRatio);
    S.WriteType(R.GraphFrameType);
    S.WriteInt(R.GraphLineWidth);
    S.WriteType(R.LegendLayout);
    S.WriteType(R.HeaderAlign);
    Write_BkGroundHSLs(S, R.BkGroundHSLs);
    Write_GridLineHSLs(S, R.GridLineHSLs);
    Write_GridItemHSLs(S, R.GridItemHSLs);
    S.WriteType(R.UnitBracketType);
    S.WriteBoolean(R.ShowBodeType);
    S.WriteBoolean(R.LogDynAbsc);
    S.WriteBoolean(R.LogDynOrdi);
    S.WriteType(R.RightOrdi);
    S.WriteBoolean(R.HorizLegendCentered);
    S.WriteType(R.GridStyleBallon);
    S.WriteBoolean(R.ShowCoordAxisBallon);
    S.WriteEnd();
}

// Fields were added at the end over versions 2 to 6, so the version numbers in these reads never
// fall from one line to the next. Version 7 adds no field and only changes how the balloon style
// is numbered. On a throw R keeps what was read so far, so a caller should not go on using it.
void StreamReader_StyleGridStyleRec(TKStreamer &S, TStyleGridStyleRec &R)
{
    const int32_t version = S.ReadBegin(cGridStyleVersion);
    Read_Enum(S, R.GridStyles[gt_Cartesian]);
    Read_Enum(S, R.GridStyles[gt_Polar]);
    Read_Enum(S, R.GridStyles[gt_Contour]);
    Read_Enum(S, R.SizingType);
    S.ReadZahl(R.AspectRatio, 0, 0);
    Read_Enum(S, R.GraphFrameType);
    S.ReadInt(R.GraphLineWidth, 0, 0);
    if (!Style_AspectRatioFits(R.AspectRatio) || !Style_LineWidthFits(R.GraphLineWidth))
        throw EBrokenStream();
    Read_Enum(S, R.LegendLayout);
    Read_Enum(S, R.HeaderAlign);
    Read_BkGroundHSLs(S, R.BkGroundHSLs);
    Read_GridLineHSLs(S, R.GridLineHSLs);
    Read_GridItemHSLs(S, R.GridItemHSLs);
    Read_Enum(S, R.UnitBracketType, 2);
    S.ReadBoolean(R.ShowBodeType, 2, 0);
    S.ReadBoolean(R.LogDynAbsc, 3, 0);
    S.ReadBoolean(R.LogDynOrdi, 3, 0);
    Read_Enum(S, R.RightOrdi, 4);
    S.ReadBoolean(R.HorizLegendCentered, 5, 0);
    Read_GridStyleBallon(S, version, R.GridStyleBallon);
    S.ReadBoolean(R.ShowCoordAxisBallon, 6, 0);
    S.ReadEnd();
}

// The three zero integers hold the place of 12 bytes that the reader skips with 3 * 4 filler
// bytes. Only the two level values carry data.
void StreamWriter_OldLayoutBase(const TStyleOldLayoutRec &R, TKStreamer &S)
{
    S.WriteBegin(cOldLayoutVersion);
    for (int i = 0; i < 3; ++i)
        S.WriteInt(0);
    S.WriteZahl(R.FixeddB);
    S.WriteZahl(R.DecadesdB);
    S.WriteEnd();
}

void StreamReader_OldLayoutBase(TKStreamer &S, TStyleOldLayoutRec &R)
{
    S.ReadBegin(cOldLayoutVersion);
    S.ReadDummyBytes(3 * 4, 0, 0);
    S.ReadZahl(R.FixeddB, 0, 0);
    S.ReadZahl(R.DecadesdB, 0, 0);
    S.ReadEnd();
}

// The base block comes first, nested in this one, and the remaining fields follow it. The two
// constant false flags fill the two bytes that the reader steps over.
void StreamWriter_OldLayoutRec(const TStyleOldLayoutRec &R, TKStreamer &S)
{
    S.WriteBegin(cOldLayoutVersion);
    StreamWriter_OldLayoutBase(R, S);
    S.WriteType(R.LogAbscType);
    S.WriteType(R.LogOrdiType);
    S.WriteBoolean(R.LogDynAbsc);
    S.WriteBoolean(R.LogDynOrdi);
    S.WriteBoolean(false);
    S.WriteBoolean(false);
    S.WriteInt(R.AbscDecimals);
    S.WriteInt(R.ContourYDecimals);
    S.WriteInt(R.ValueDecimals);
    S.WriteEnd();
}

void StreamReader_OldLayoutRec(TKStreamer &S, TStyleOldLayoutRec &R)
{
    S.ReadBegin(cOldLayoutVersion);
    StreamReader_OldLayoutBase(S, R);
    Read_Enum(S, R.LogAbscType);
    Read_Enum(S, R.LogOrdiType);
    S.ReadBoolean(R.LogDynAbsc, 0, 0);
    S.ReadBoolean(R.LogDynOrdi, 0, 0);
    S.ReadDummyBytes(2, 0, 0);
    S.ReadInt(R.AbscDecimals, 0, 0);
    S.ReadInt(R.ContourYDecimals, 0, 0);
    S.ReadInt(R.ValueDecimals, 0, 0);
    // All three counts are read before they are judged, and a single one out of range rejects the
    // whole record.
    for (int32_t D : {R.AbscDecimals, R.ContourYDecimals, R.ValueDecimals})
        if (!Style_DecimalsFit(D))
            throw EBrokenStream();
    S.ReadEnd();
}

void GridStyle_ToOldLayout(const TStyleGridStyleRec &aGrid, TStyleOldLayoutRec &aOld)
{
    aOld.LogDynAbsc = aGrid.LogDynAbsc;
    aOld.LogDynOrdi = aGrid.LogDynOrdi;
}

void OldLayout_ToGridStyle(const TStyleOldLayoutRec &aOld, TStyleGridStyleRec &aGrid)
{
    aGrid.LogDynAbsc = aOld.LogDynAbsc;
    aGrid.LogDynOrdi = aOld.LogDynOrdi;
}

// The first layout has room for three decimal counts only, so one axis speaks for each group.
// Differing decimals are lost on the way: if the polar x axis has 3 and the Cartesian one 2, both
// come back with 2.
void Legends_ToOldLayout(const TStyleLegendsRec &aLegends, TStyleOldLayoutRec &aOld)
{
    aOld.AbscDecimals = aLegends.Cartesian.xAxis.DeciUnits.D;
    aOld.ValueDecimals = aLegends.Cartesian.zLAxis.DeciUnits.D;
    aOld.ContourYDecimals = aLegends.Contour.yAxis.DeciUnits.D;
}

// Spreads the three counts over nine formats: the abscissa count to three x axes, the value count
// to five z axes and the contour count to the one contour y axis. The balloon formats are not
// touched.
void OldLayout_ToLegends(const TStyleOldLayoutRec &aOld, TStyleLegendsRec &aLegends)
{
    Set_Decimals(aOld.AbscDecimals,
                 {&aLegends.Cartesian.xAxis, &aLegends.Polar.xAxis, &aLegends.Contour.xAxis});
    Set_Decimals(aOld.ValueDecimals,
                 {&aLegends.Cartesian.zLAxis, &aLegends.Cartesian.zRAxis, &aLegends.Polar.zLAxis,
                  &aLegends.Polar.zRAxis, &aLegends.Contour.zAxis});
    Set_Decimals(aOld.ContourYDecimals, {&aLegends.Contour.yAxis});
}

// The fixed level goes out as it is and the decades as their span in dB, so
// that reading a first layout gives both back.
void RangeLevel_ToOldLayout(const TStyleRangeLevelRec &aLevel, TStyleOldLayoutRec &aOld)
{
    aOld.FixeddB = aLevel.FixeddB;
    aOld.DecadesdB = aLevel.FixedDecades * 20;
}

// Undoes the factor of RangeLevel_ToOldLayout: 4 decades are stored as 80 dB, and 80 * 0.05 gives
// 4 again. A change to one factor needs the matching change to the other.
void OldLayout_ToRangeLevel(const TStyleOldLayoutRec &aOld, TStyleRangeLevelRec &aLevel)
{
    aLevel.FixeddB = aOld.FixeddB;
    aLevel.FixedDecades = aOld.DecadesdB * 0.05;
}

// Keeps what the other conversions from the first layout do not take, namely the two log axis
// types, and marks the record as applicable. DecadesdB goes in unscaled, whereas
// OldLayout_ToRangeLevel turns the same number into decades.
void OldLayout_ToCompatibility(const TStyleOldLayoutRec &aOld,
                               TStyleOldAxisCompatibilityRec &aCompatibility)
{
    aCompatibility.Applicable = true;
    aCompatibility.dB_Oct = aOld.DecadesdB;
    aCompatibility.LogAbscType = aOld.LogAbscType;
    aCompatibility.LogOrdiType = aOld.LogOrdiType;
}

void StreamWriter_GraphLegendFormatRec(const TGraphLegendFormatRec &R, TKStreamer &S)
{
    S.WriteBegin(cLegendFormatVersion);
    S.WriteType(R.DeciUnits.U);
    S.WriteInt(R.DeciUnits.D);
    S.WriteString(R.LegendStr);
    S.WriteBoolean(R.DefRangeActive);
    S.WriteEnd();
}

void StreamReader_GraphLegendFormatRec(TKStreamer &S, TGraphLegendFormatRec &R)
{
    S.ReadBegin(cLegendFormatVersion);
    Read_Enum(S, R.DeciUnits.U);
    S.ReadInt(R.DeciUnits.D, 0, 0);
    // The number zones are as wide as their decimals.
    if (!Style_DecimalsFit(R.DeciUnits.D))
        throw EBrokenStream();
    S.ReadString(R.LegendStr, 0, 0, 0);
    S.ReadBoolean(R.DefRangeActive, 0, 0);
    S.ReadEnd();
}

// The balloon formats go out as y, z, x because the x format joined the block last, in version 5.
// Sorting them by axis would break the reading of version 3 and 4 blocks.
void StreamWriter_StyleLegendsRec(const TStyleLegendsRec &R, TKStreamer &S)
{
    S.WriteBegin(cLegendsVersion);
    for (const TGraphLegendFormatRec *F :
         {&R.Cartesian.xAxis, &R.Cartesian.zLAxis, &R.Cartesian.zRAxis, &R.Polar.xAxis,
          &R.Polar.zLAxis, &R.Polar.zRAxis, &R.Contour.xAxis, &R.Contour.yAxis, &R.Contour.zAxis})
        StreamWriter_GraphLegendFormatRec(*F, S);
    S.WriteDummyBytes(1);
    StreamWriter_GraphLegendFormatRec(R.Ballon.yAxis, S);
    StreamWriter_GraphLegendFormatRec(R.Ballon.zAxis, S);
    StreamWriter_GraphLegendFormatRec(R.Ballon.xAxis, S);
    S.WriteEnd();
}

void StreamReader_StyleLegendsRec(TKStreamer &S, TStyleLegendsRec &R)
{
    const int32_t version = S.ReadBegin(cLegendsVersion);
    for (TGraphLegendFormatRec *F :
         {&R.Cartesian.xAxis, &R.Cartesian.zLAxis, &R.Cartesian.zRAxis, &R.Polar.xAxis,
          &R.Polar.zLAxis, &R.Polar.zRAxis, &R.Contour.xAxis, &R.Contour.yAxis, &R.Contour.zAxis})
        StreamReader_GraphLegendFormatRec(S, *F);
    S.ReadDummyBytes(1, 2, 0);
    // Nested records have no version argument as single fields do, so the stored version is
    // compared here. In an older block the balloon formats keep the values the caller put into R.
    if (version >= 3) {
        StreamReader_GraphLegendFormatRec(S, R.Ballon.yAxis);
        StreamReader_GraphLegendFormatRec(S, R.Ballon.zAxis);
    }
    if (version >= 5)
        StreamReader_GraphLegendFormatRec(S, R.Ballon.xAxis);
    S.ReadEnd();
}

void StreamWriter_GraphDefRangeSet(TGraphDefRangeSet aSet, TKStreamer &S)
{
    Write_FlagSet(aSet, S);
}

void StreamReader_GraphDefRangeSet(TKStreamer &S, TGraphDefRangeSet &aSet)
{
    Read_FlagSet(S, aSet);
}

void StreamWriter_GraphDoExtPaintSet(TGraphDoExtPaintSet aSet, TKStreamer &S)
{
    Write_FlagSet(aSet, S);
}

void StreamReader_GraphDoExtPaintSet(TKStreamer &S, TGraphDoExtPaintSet &aSet)
{
    Read_FlagSet(S, aSet);
}

void StreamWriter_StyleRangeRec(const TStyleRangeRec &R, TKStreamer &S)
{
    S.WriteBegin(cStyleRangeVersion);
    S.WriteType(R.BodeType);
    S.WriteType(R.AxisType);
    S.WriteRange(R.Range);
    S.WriteDummyBytes(16);
    S.WriteZahl(R.LigShift);
    StreamWriter_GraphStepRec(R.Step, S);
    S.WriteDummyBytes(1);
    StreamWriter_GraphDefRangeSet(R.DefRangeSet, S);
    S.WriteEnd();
}

void StreamReader_StyleRangeRec(TKStreamer &S, TStyleRangeRec &R)
{
    const int32_t version = S.ReadBegin(cStyleRangeVersion);
    Read_Enum(S, R.BodeType);
    Read_Enum(S, R.AxisType);
    S.ReadRange(R.Range, 0, 0);
    S.ReadDummyBytes(16, 0, 0);
    S.ReadZahl(R.LigShift, 0, 0);
    StreamReader_GraphStepRec(S, R.Step);
    S.ReadDummyBytes(1, 2, 0);
    // The set is a block of its own and exists from version 3 on. Reading it from an older block
    // would take the bytes behind this record for a header.
    if (version >= 3)
        StreamReader_GraphDefRangeSet(S, R.DefRangeSet);
    S.ReadEnd();
}

void StreamWriter_StyleDefRangeRec(const TStyleDefRangeRec &R, TKStreamer &S)
{
    S.WriteBegin(cDefRangeVersion);
    StreamWriter_StyleRangeRec(R.Cartesian.xAxis, S);
    StreamWriter_StyleRangeRec(R.Cartesian.zLAxis, S);
    StreamWriter_StyleRangeRec(R.Cartesian.zRAxis, S);
    StreamWriter_IsoGridRec(R.Cartesian.Iso_zLAxis, S);
    StreamWriter_IsoGridRec(R.Cartesian.Iso_zRAxis, S);
    S.WriteType(R.Polar.PolarType);
    StreamWriter_StyleRangeRec(R.Polar.zLAxis, S);
    StreamWriter_StyleRangeRec(R.Polar.zRAxis, S);
    StreamWriter_StyleRangeRec(R.Contour.xAxis, S);
    StreamWriter_StyleRangeRec(R.Contour.yAxis, S);
    StreamWriter_StyleRangeRec(R.Contour.zAxis, S);
    StreamWriter_IsoGridRec(R.Contour.Iso_yAxis, S);
    S.WriteDummyBytes(1);
    S.WriteDummyBytes(1);
    StreamWriter_StyleRangeRec(R.Ballon.zAxis, S);
    S.WriteBoolean(R.Polar.HasPolarType);
    StreamWriter_StyleRangeRec(R.Ballon.xAxis, S);
    StreamWriter_StyleRangeRec(R.Ballon.yAxis, S);
    StreamWriter_IsoGridRec(R.Ballon.Iso_yAxis, S);
    S.WriteEnd();
}

// The order at the end follows the versions, not the graph kinds: balloon z axis from 4,
// HasPolarType from 6, the other balloon parts from 7. A version 5 block thus ends after the
// balloon z axis, and what comes later keeps the caller's defaults. New fields belong behind
// Iso_yAxis.
void StreamReader_StyleDefRangeRec(TKStreamer &S, TStyleDefRangeRec &R)
{
    const int32_t version = S.ReadBegin(cDefRangeVersion);
    StreamReader_StyleRangeRec(S, R.Cartesian.xAxis);
    StreamReader_StyleRangeRec(S, R.Cartesian.zLAxis);
    StreamReader_StyleRangeRec(S, R.Cartesian.zRAxis);
    StreamReader_IsoGridRec(S, R.Cartesian.Iso_zLAxis);
    StreamReader_IsoGridRec(S, R.Cartesian.Iso_zRAxis);
    Read_Enum(S, R.Polar.PolarType);
    StreamReader_StyleRangeRec(S, R.Polar.zLAxis);
    StreamReader_StyleRangeRec(S, R.Polar.zRAxis);
    StreamReader_StyleRangeRec(S, R.Contour.xAxis);
    StreamReader_StyleRangeRec(S, R.Contour.yAxis);
    StreamReader_StyleRangeRec(S, R.Contour.zAxis);
    StreamReader_IsoGridRec(S, R.Contour.Iso_yAxis);
    S.ReadDummyBytes(1, 2, 0);
    S.ReadDummyBytes(1, 3, 0);
    if (version >= 4)
        StreamReader_StyleRangeRec(S, R.Ballon.zAxis);
    S.ReadBoolean(R.Polar.HasPolarType, 6, 0);
    if (version >= 7) {
        StreamReader_StyleRangeRec(S, R.Ballon.xAxis);
        StreamReader_StyleRangeRec(S, R.Ballon.yAxis);
        StreamReader_IsoGridRec(S, R.Ballon.Iso_yAxis);
    }
    S.ReadEnd();
}

// Stores the decades as they are. The factor of 20 applies only to the first layout, so these two
// values must not pass through the old layout conversions.
void StreamWriter_StyleRangeLevelRec(const TStyleRangeLevelRec &R, TKStreamer &S)
{
    S.WriteBegin(cRangeLevelVersion);
    S.WriteZahl(R.FixeddB);
    S.WriteZahl(R.FixedDecades);
    S.WriteEnd();
}

void StreamReader_StyleRangeLevelRec(TKStreamer &S, TStyleRangeLevelRec &R)
{
    S.ReadBegin(cRangeLevelVersion);
    S.ReadZahl(R.FixeddB, 0, 0);
    S.ReadZahl(R.FixedDecades, 0, 0);
    S.ReadEnd();
}

void StreamWriter_StyleSpacingRec(const TStyleSpacingRec &R, TKStreamer &S)
{
    S.WriteBegin(cSpacingVersion);
    S.WriteType(R.Units);
    S.WriteZahl(R.Spacer);
    S.WriteZahl(R.NumLegLeft);
    S.WriteZahl(R.Top);
    S.WriteZahl(R.NumLegRight);
    S.WriteZahl(R.Bottom);
    S.WriteZahl(R.ContourLevelLegendWidth);
    S.WriteInt(R.BallonGridSpacing);
    S.WriteEnd();
}

void StreamReader_StyleSpacingRec(TKStreamer &S, TStyleSpacingRec &R)
{
    S.ReadBegin(cSpacingVersion);
    Read_Enum(S, R.Units);
    S.ReadZahl(R.Spacer, 0, 0);
    S.ReadZahl(R.NumLegLeft, 0, 0);
    S.ReadZahl(R.Top, 0, 0);
    S.ReadZahl(R.NumLegRight, 0, 0);
    S.ReadZahl(R.Bottom, 0, 0);
    S.ReadZahl(R.ContourLevelLegendWidth, 0, 0);
    S.ReadInt(R.BallonGridSpacing, 2, 0);
    // The check takes the whole record, so it can only run once the units and all the distances
    // are in R.
    if (!Style_SpacingFits(R))
        throw EBrokenStream();
    S.ReadEnd();
}

void StreamWriter_StyleGraphFontSubRec(const TStyleGraphFontSubRec &R, TKStreamer &S)
{
    S.WriteBegin(cFontSubVersion);
    S.WriteInt(R.SizeDiff);
    WriteFontStyleSet(R.StyleSet, S);
    S.WriteBoolean(R.ColorAuto);
    S.WriteColor(R.Color);
    S.WriteEnd();
}

void StreamReader_StyleGraphFontSubRec(TKStreamer &S, TStyleGraphFontSubRec &R)
{
    S.ReadBegin(cFontSubVersion);
    S.ReadInt(R.SizeDiff, 0, 0);
    // A stored difference of 100 or more counts as no difference: 120 becomes 0, while 99 stays
    // and goes to the check below. The order matters, since the check would otherwise judge the
    // raw number.
    if (R.SizeDiff >= 100)
        R.SizeDiff = 0;
    if (!Style_FontSizeFits(R.SizeDiff))
        throw EBrokenStream();
    ReadFontStyleSet(S, R.StyleSet);
    S.ReadBoolean(R.ColorAuto, 0, 0);
    S.ReadColor(R.Color, 0, 0);
    S.ReadEnd();
}

void StreamWriter_StyleGraphFontRec(const TStyleGraphFontRec &R, TKStreamer &S)
{
    S.WriteBegin(cFontVersion);
    S.WriteString(R.Name);
    S.WriteInt(R.Size);
    S.WriteBoolean(R.SizeGraphDyn);
    S.WriteBoolean(R.SizeLegendDyn);
    for (const TStyleGraphFontSubRec &F : R.Fonts)
        StreamWriter_StyleGraphFontSubRec(F, S);
    S.WriteEnd();
}

// The writer runs through R.Fonts from front to back while this reader names the slots. The slots
// must therefore lie in the order numbers, header, legends, marker, curve legends, and a further
// font needs a new version and a read of its own.
void StreamReader_StyleGraphFontRec(TKStreamer &S, TStyleGraphFontRec &R)
{
    const int32_t version = S.ReadBegin(cFontVersion);
    S.ReadString(R.Name, 0, 0, 0);
    S.ReadInt(R.Size, 0, 0);
    if (!Style_FontSizeFits(R.Size))
        throw EBrokenStream();
    S.ReadBoolean(R.SizeGraphDyn, 0, 0);
    S.ReadBoolean(R.SizeLegendDyn, 0, 0);
    for (TGraphLegendTypes t : {glg_Numbers, glg_Header, glg_Legends, glg_Marker})
        StreamReader_StyleGraphFontSubRec(S, R.Fonts[t]);
    // Version 1 had no font for curve legends, so they take the one of the legends. That font has
    // to be read already, which is why this stands behind the loop.
    if (version >= 2)
        StreamReader_StyleGraphFontSubRec(S, R.Fonts[glg_CurveLegends]);
    else
        R.Fonts[glg_CurveLegends] = R.Fonts[glg_Legends];
    S.ReadEnd();
}

void StreamWriter_ReservedPair(TKStreamer &S)
{
    S.WriteBegin(cReservedVersion);
    S.WriteDummyBytes(16);
    S.WriteDummyBytes(16);
    S.WriteEnd();
}

void StreamReader_ReservedPair(TKStreamer &S)
{
    S.ReadBegin(cReservedVersion);
    S.ReadDummyBytes(16, 0, 0);
    S.ReadDummyBytes(16, 0, 0);
    S.ReadEnd();
}

// Nothing but filler inside nested blocks. The headers still have to be written, because the
// reader opens and closes each block and does not skip the whole as one run of bytes.
void StreamWriter_ReservedLayout(TKStreamer &S)
{
    S.WriteBegin(cReservedVersion);
    S.WriteDummyBytes(4);
    StreamWriter_ReservedPair(S);
    S.WriteDummyBytes(4);
    StreamWriter_ReservedPair(S);
    S.WriteEnd();
}

void StreamReader_ReservedLayout(TKStreamer &S)
{
    S.ReadBegin(cReservedVersion);
    S.ReadDummyBytes(4, 0, 0);
    StreamReader_ReservedPair(S);
    S.ReadDummyBytes(4, 0, 0);
    StreamReader_ReservedPair(S);
    S.ReadEnd();
}

void StreamWriter_StyleCurveRec(const TStyleCurveRec &R, TKStreamer &S)
{
    S.WriteBegin(cCurveStyleVersion);
    S.WriteType(R.StyleMain);
    S.WriteType(R.StyleSub);
    S.WriteInt(R.LineWidth);
    S.WriteBoolean(R.HaveSymbols);
    S.WriteType(R.Outline);
    Write_CurveHSLs(S, R.HSLs);
    S.WriteType(R.SymbolDensity);
    S.WriteBoolean(R.DrawDimmed);
    S.WriteType(R.BarType);
    S.WriteType(R.SpikeType);
    S.WriteBoolean(R.BarFromBottom);
    S.WriteInt(R.NumColumns);
    S.WriteEnd();
}

void StreamReader_StyleCurveRec(TKStreamer &S, TStyleCurveRec &R)
{
    const int32_t version = S.ReadBegin(cCurveStyleVersion);
    Read_Enum(S, R.StyleMain);
    Read_Enum(S, R.StyleSub);
    S.ReadInt(R.LineWidth, 0, 0);
    S.ReadBoolean(R.HaveSymbols, 0, 0);
    Read_Enum(S, R.Outline);
    Read_CurveHSLs(S, R.HSLs);
    Read_Enum(S, R.SymbolDensity, 2);
    S.ReadBoolean(R.DrawDimmed, 2, 0);
    Read_Enum(S, R.BarType, 3);
    Read_Enum(S, R.SpikeType, 3);
    S.ReadBoolean(R.BarFromBottom, 3, 0);
    S.ReadInt(R.NumColumns, 4, 0);
    // Up to version 4 a column count of 1 is turned into 0; from version 5 on a stored 1 stays 1.
    // Other counts, such as 3, are the same in every version.
    if (version <= 4 && R.NumColumns == 1)
        R.NumColumns = 0;
    S.ReadEnd();
}

// The record is passed but nothing of it is stored, so its values do not survive a write and a
// read. The reader likewise leaves the record it is given unchanged.
void StreamWriter_ReservedBallon(const TStyleBallonRec &, TKStreamer &S)
{
    S.WriteBegin(cReservedVersion);
    S.WriteDummyBytes(8);
    S.WriteEnd();
}

void StreamReader_ReservedBallon(TKStreamer &S, TStyleBallonRec &)
{
    S.ReadBegin(cReservedVersion);
    S.ReadDummyBytes(8, 0, 0);
    S.ReadEnd();
}

void StreamWriter_GraphCopyPicRec(const TGraphCopyPicRec &R, TKStreamer &S)
{
    S.WriteBegin(cCopyPicVersion);
    S.WriteType(R.Units);
    S.WriteZahl(R.GraphWidth);
    S.WriteZahl(R.GraphHeight);
    StreamWriter_GraphDoExtPaintSet(R.DoItems, S);
    S.WriteType(R.UserIconPos);
    S.WriteType(R.Bmp_PixelFormat);
    S.WriteDummyBytes(4);
    S.WriteType(R.CopyFormat);
    S.WriteType(R.SizingMode);
    S.WriteEnd();
}

void StreamReader_GraphCopyPicRec(TKStreamer &S, TGraphCopyPicRec &R)
{
    S.ReadBegin(cCopyPicVersion);
    Read_Enum(S, R.Units);
    S.ReadZahl(R.GraphWidth, 0, 0);
    S.ReadZahl(R.GraphHeight, 0, 0);
    // A length is judged together with its unit, so Units must be read before this test. If the
    // stored unit names no value, the lengths are judged by the unit R already had.
    if (!Style_LengthFits(R.Units, R.GraphWidth) || !Style_LengthFits(R.Units, R.GraphHeight))
        throw EBrokenStream();
    StreamReader_GraphDoExtPaintSet(S, R.DoItems);
    Read_Enum(S, R.UserIconPos);
    Read_Enum(S, R.Bmp_PixelFormat);
    S.ReadDummyBytes(4, 0, 0);
    Read_Enum(S, R.CopyFormat);
    Read_Enum(S, R.SizingMode, 2);
    S.ReadEnd();
}

void StreamWriter_GraphUserIconsRec(const TGraphUserIconsRec &R, TKStreamer &S)
{
    S.WriteBegin(cUserIconsVersion);
    S.WriteBoolean(R.Show);
    S.WriteBoolean(R.Transparent);
    S.WriteType(R.IconPos);
    S.WriteString(R.Name1);
    Write_UserIcon(R.IconFormat1, R.Stream1, S);
    S.WriteString(R.Name2);
    Write_UserIcon(R.IconFormat2, R.Stream2, S);
    S.WriteEnd();
}

// Each icon follows its own name as format, size and bytes. If the second icon's size does not fit
// the stream, the exception leaves the first icon already in R, so a caller should drop the record
// as a whole.
void StreamReader_GraphUserIconsRec(TKStreamer &S, TGraphUserIconsRec &R)
{
    S.ReadBegin(cUserIconsVersion);
    S.ReadBoolean(R.Show, 0, 0);
    S.ReadBoolean(R.Transparent, 0, 0);
    Read_Enum(S, R.IconPos);
    S.ReadString(R.Name1, 0, 0, 0);
    Read_UserIcon(S, R.IconFormat1, R.Stream1);
    S.ReadString(R.Name2, 0, 0, 0);
    Read_UserIcon(S, R.IconFormat2, R.Stream2);
    S.ReadEnd();
}
