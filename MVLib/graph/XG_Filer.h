#pragma once
// Writer and reader pairs of the records that graph objects store. Each record
// is a versioned block of its own, so that it can grow without breaking older
// files; a reader takes a field only from blocks that hold it.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Utils.h"

// The bytes the stream still holds after its position.
int64_t Stream_BytesLeft(const TKStreamer &S);

// A curve array: N, IsShared, IsVector, IsContPhase, then the N elements unless
// the array is shared. The reader allocates an array of exactly N elements
// (none when N is 0 or the array is shared) after checking that the stream
// holds them; a negative N, or more elements than bytes left, is a broken
// stream. P's old array is not released: callers read into an empty record;
// a block that fails to read leaves P without an array.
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
