#pragma once
// Writer and reader pairs of the records that graph objects store. Each record
// is a versioned block of its own, so that it can grow without breaking older
// files; a reader takes a field only from blocks that hold it.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Utils.h"

#include <array>

// The bytes the stream still holds after its position.
int64_t Stream_BytesLeft(const TKStreamer &S);

// A curve array: N, IsShared, IsVector, IsContPhase, then the N elements unless
// the array is shared. The reader allocates an array of exactly N elements
// (none when N is 0 or the array is shared) after checking that the stream
// holds them; a negative N, or more elements than bytes left, is a broken
// stream. P's old array is not released: callers read into an empty record.
void StreamWriter_CurvePointsRec(const TCurvePointsRec &P, TKStreamer &S);
void StreamReader_CurvePointsRec(TKStreamer &S, TCurvePointsRec &P);

void StreamWriter_CurvePaintStyleRec(const TCurvePaintStyleRec &P, TKStreamer &S);
void StreamReader_CurvePaintStyleRec(TKStreamer &S, TCurvePaintStyleRec &P);

// An enumeration read from its 4 bytes; an ordinal it does not have (a damaged
// or newer stream) leaves the value as it was.
template <typename E>
void StreamReader_Enum(TKStreamer &S, E &aValue, int32_t Vmin, int32_t Vmax)
{
    int32_t Ordinal = int32_t(aValue);
    S.ReadInt(Ordinal, Vmin, Vmax);
    aValue = Enum_FromOrdinal<E>(Ordinal, aValue);
}

// ---------------------------------------------------------------------------
// Axis records. Arrays with one entry per view are stored in the view order of
// the first files (cOldBodeOrder), except the range array, which is stored in
// the current order.

// The stored sequence of the views: real, imaginary, amplitude, magnitude,
// phase, level, then the four two-part views.
inline constexpr std::array<TBodeTypes, EnumCount<TBodeTypes>> cOldBodeOrder = {
    btReal,  btImag,    btAmpl,      btMag,      btPhase,
    btLevel, btComplex, btAmplPhase, btMagPhase, btLevelPhase};

// A first-version array whose amplitude slot starts at 0 and whose phase slot
// spans more than 90 is in the older order and is put into the current one.
void StreamWriter_AxisRangeArr(const TAxisRangeArr &A, TKStreamer &S);
void StreamReader_AxisRangeArr(TKStreamer &S, TAxisRangeArr &A);

// The history is cleared, then takes as many entries as stored, at most ten.
void StreamWriter_AxisPrevRangeArr(const TAxisPrevRangeArr &A, TKStreamer &S);
void StreamReader_AxisPrevRangeArr(TKStreamer &S, TAxisPrevRangeArr &A);
void StreamWriter_AxisPrevRangeMat(const TAxisPrevRangeMat &M, TKStreamer &S);
void StreamReader_AxisPrevRangeMat(TKStreamer &S, TAxisPrevRangeMat &M);

void StreamWriter_GraphStepRec(const TGraphStepRec &R, TKStreamer &S);
void StreamReader_GraphStepRec(TKStreamer &S, TGraphStepRec &R);

// Two blocks: the linear steps, then the rest. The rounding mode of the two
// magnitude views is not stored; reading leaves theirs as they are.
void StreamWriter_AxisStepArr(const TAxisStepArr &A, TKStreamer &S);
void StreamReader_AxisStepArr(TKStreamer &S, TAxisStepArr &A);

void StreamWriter_AxisTypeArr(const TAxisTypeArr &A, TKStreamer &S);
void StreamReader_AxisTypeArr(TKStreamer &S, TAxisTypeArr &A);

void StreamWriter_IsoGridRec(const TIsoGridRec &R, TKStreamer &S);
void StreamReader_IsoGridRec(TKStreamer &S, TIsoGridRec &R);
void StreamWriter_IsoGridArr(const TIsoGridArr &A, TKStreamer &S);
void StreamReader_IsoGridArr(TKStreamer &S, TIsoGridArr &A);

void StreamWriter_ContourRenderLevelRec(const TContourRenderLevelRec &R, TKStreamer &S);
void StreamReader_ContourRenderLevelRec(TKStreamer &S, TContourRenderLevelRec &R);
void StreamWriter_ContourRenderLevelArr(const TContourRenderLevelArr &A, TKStreamer &S);
void StreamReader_ContourRenderLevelArr(TKStreamer &S, TContourRenderLevelArr &A);
