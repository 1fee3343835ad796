#include "MVLib/graph/XG_Filer.h"

#include "MVLib/graph/XG_Utils_Procs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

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

// The histories hold ten entries; a stored count says how many follow.
constexpr int32_t cHistoryCount = 10;
constexpr int64_t cRangeBytes = 16;

// Arrays go out and come in as whole pieces of bytes; a host of the other
// byte order would turn each double round.
static_assert(std::endian::native == std::endian::little,
              "curve arrays are stored in the host's byte order");

// Large arrays in pieces, so that no single write exceeds what one call takes.
constexpr int64_t cChunkBytes = int64_t(1) << 26;

int64_t ElementBytes(const TCurvePointsRec &P)
{
    return P.IsVector ? 16 : 8;
}

} // namespace

int64_t Stream_BytesLeft(const TKStreamer &S)
{
    const QIODevice *d = S.Stream();
    if (d == nullptr)
        return 0;
    return std::max<int64_t>(0, d->size() - d->pos());
}

void StreamWriter_CurvePointsRec(const TCurvePointsRec &P, TKStreamer &S)
{
    S.WriteBegin(cPointsRecVersion);
    S.WriteInt(P.N);
    S.WriteBoolean(P.IsShared);
    S.WriteBoolean(P.IsVector);
    S.WriteBoolean(P.IsContPhase);
    if (P.N > 0 && !P.IsShared) {
        const int64_t total = int64_t(P.N) * ElementBytes(P);
        if (P.R == nullptr) {
            // An array lost to a failed allocation still stores its N elements.
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.WriteDummyBytes(int32_t(std::min(cChunkBytes, total - done)));
        } else {
            const char *p = reinterpret_cast<const char *>(P.R);
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.WriteBlockMem(p + done, std::min(cChunkBytes, total - done));
        }
    }
    S.WriteEnd();
}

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
    S.ReadBoolean(isContPhase, 2, 0);
    if (n < 0)
        throw EBrokenStream();
    P.N = n;
    P.IsShared = isShared;
    P.IsVector = isVector;
    P.IsContPhase = isContPhase;
    P.R = nullptr;
    if (n > 0 && !isShared) {
        const int64_t total = int64_t(n) * ElementBytes(P);
        if (total > Stream_BytesLeft(S))
            throw EBrokenStream();
        // Every element is read over at once, so the array needs no zero fill.
        P.R = static_cast<PCurveRealArr>(std::malloc(std::size_t(total)));
        if (P.R == nullptr)
            throw std::bad_alloc();
        try {
            char *p = reinterpret_cast<char *>(P.R);
            for (int64_t done = 0; done < total; done += cChunkBytes)
                S.ReadBlockMem(p + done, std::min(cChunkBytes, total - done), 0, 0);
        } catch (...) {
            Free_CurvePoints(P);
            throw;
        }
    }
    S.ReadEnd();
}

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

// A stored ordinal of a per-view setting; one that names no value keeps the
// setting as it was.
template <typename E>
void Read_Enum(TKStreamer &S, E &aValue, int32_t Vmin = 0)
{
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
    return std::clamp(n, 0, cHistoryCount);
}

// First files stored the range array as real, imaginary, amplitude,
// magnitude, phase, level: an amplitude range starts at 0 and a phase range
// spans half a turn or more, which the current slots 2 and 4 seldom do.
bool IsOldRangeOrder(const TAxisRangeArr &A)
{
    return A[2].min == 0 && std::abs(A[4].min - A[4].max) > 90;
}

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

void StreamReader_AxisPrevRangeMat(TKStreamer &S, TAxisPrevRangeMat &M)
{
    M = {};
    S.ReadBegin(cPrevRangeVersion);
    const int32_t n = Read_HistoryCount(S);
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

void StreamReader_ContourRenderLevelArr(TKStreamer &S, TContourRenderLevelArr &A)
{
    S.ReadBegin(cRenderLevelVersion);
    for (TBodeTypes b : cOldBodeOrder)
        StreamReader_ContourRenderLevelRec(S, A[b]);
    S.ReadEnd();
}
