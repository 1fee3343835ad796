#pragma once
// Writer and reader pairs of the records that graph objects store. Each record
// is a versioned block of its own, so that it can grow without breaking older
// files; a reader takes a field only from blocks that hold it.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graph/XG_Utils.h"

#include <array>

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

// Target takes Source's stored properties: Source is written into a memory
// stream in a block of its own and read back, so that a copy holds exactly
// what a file would.
template <typename T>
void Assign_ThroughStream(const T &Source, T &Target)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(1);
    Source.StreamWriter(*S);
    S->WriteEnd();
    S->Reset();
    S->ReadBegin(1);
    Target.StreamReader(*S);
    S->ReadEnd();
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

// ---------------------------------------------------------------------------
// Layout-style and picture-style records

// The version-6 grid block numbered the balloon grid styles otherwise; its
// ordinals are put into the current numbering on reading.
void StreamWriter_StyleGridStyleRec(const TStyleGridStyleRec &R, TKStreamer &S);
void StreamReader_StyleGridStyleRec(TKStreamer &S, TStyleGridStyleRec &R);

// The settings of the first layout version, still written so that older
// programs read a layout. A value-initialised record holds what a first
// layout started from.
struct TStyleOldLayoutRec
{
    double FixeddB = 50;
    // FixedDecades in dB (decades × 20); a first layout meant it as the
    // slope in dB per octave as well.
    double DecadesdB = 5;
    TGraphOldLogAbscTypes LogAbscType = gla_Continuous;
    TGraphOldLogOrdiTypes LogOrdiType = glo_LogDecades;
    bool LogDynAbsc = true;
    bool LogDynOrdi = true;
    int32_t AbscDecimals = 3;
    int32_t ContourYDecimals = 3;
    int32_t ValueDecimals = 3;
    bool operator==(const TStyleOldLayoutRec &) const = default;
};

void StreamWriter_OldLayoutRec(const TStyleOldLayoutRec &R, TKStreamer &S);
void StreamReader_OldLayoutRec(TKStreamer &S, TStyleOldLayoutRec &R);
// The inner block: three reserved ordinals, then FixeddB and DecadesdB.
void StreamWriter_OldLayoutBase(const TStyleOldLayoutRec &R, TKStreamer &S);
void StreamReader_OldLayoutBase(TKStreamer &S, TStyleOldLayoutRec &R);

// Into the legacy record before it is written, and back out of it after a
// first-version layout was read.
void GridStyle_ToOldLayout(const TStyleGridStyleRec &aGrid, TStyleOldLayoutRec &aOld);
void OldLayout_ToGridStyle(const TStyleOldLayoutRec &aOld, TStyleGridStyleRec &aGrid);
void Legends_ToOldLayout(const TStyleLegendsRec &aLegends, TStyleOldLayoutRec &aOld);
void OldLayout_ToLegends(const TStyleOldLayoutRec &aOld, TStyleLegendsRec &aLegends);
void RangeLevel_ToOldLayout(const TStyleRangeLevelRec &aLevel, TStyleOldLayoutRec &aOld);
void OldLayout_ToRangeLevel(const TStyleOldLayoutRec &aOld, TStyleRangeLevelRec &aLevel);
void OldLayout_ToCompatibility(const TStyleOldLayoutRec &aOld,
                               TStyleOldAxisCompatibilityRec &aCompatibility);

void StreamWriter_GraphLegendFormatRec(const TGraphLegendFormatRec &R, TKStreamer &S);
void StreamReader_GraphLegendFormatRec(TKStreamer &S, TGraphLegendFormatRec &R);
void StreamWriter_StyleLegendsRec(const TStyleLegendsRec &R, TKStreamer &S);
void StreamReader_StyleLegendsRec(TKStreamer &S, TStyleLegendsRec &R);

// Flag sets are stored member by member. A set stored with another member
// count reads as empty; its flags are stepped over within the stream.
void StreamWriter_GraphDefRangeSet(TGraphDefRangeSet aSet, TKStreamer &S);
void StreamReader_GraphDefRangeSet(TKStreamer &S, TGraphDefRangeSet &aSet);
void StreamWriter_GraphDoExtPaintSet(TGraphDoExtPaintSet aSet, TKStreamer &S);
void StreamReader_GraphDoExtPaintSet(TKStreamer &S, TGraphDoExtPaintSet &aSet);

void StreamWriter_StyleRangeRec(const TStyleRangeRec &R, TKStreamer &S);
void StreamReader_StyleRangeRec(TKStreamer &S, TStyleRangeRec &R);
void StreamWriter_StyleDefRangeRec(const TStyleDefRangeRec &R, TKStreamer &S);
void StreamReader_StyleDefRangeRec(TKStreamer &S, TStyleDefRangeRec &R);
void StreamWriter_StyleRangeLevelRec(const TStyleRangeLevelRec &R, TKStreamer &S);
void StreamReader_StyleRangeLevelRec(TKStreamer &S, TStyleRangeLevelRec &R);
void StreamWriter_StyleSpacingRec(const TStyleSpacingRec &R, TKStreamer &S);
void StreamReader_StyleSpacingRec(TKStreamer &S, TStyleSpacingRec &R);

// A stored SizeDiff of 100 or more reads as 0.
void StreamWriter_StyleGraphFontSubRec(const TStyleGraphFontSubRec &R, TKStreamer &S);
void StreamReader_StyleGraphFontSubRec(TKStreamer &S, TStyleGraphFontSubRec &R);
// A first-version block has no curve-legend font: it becomes the legend font.
void StreamWriter_StyleGraphFontRec(const TStyleGraphFontRec &R, TKStreamer &S);
void StreamReader_StyleGraphFontRec(TKStreamer &S, TStyleGraphFontRec &R);

// Zero bytes only, where older programs expect a block.
void StreamWriter_ReservedLayout(TKStreamer &S);
void StreamReader_ReservedLayout(TKStreamer &S);
void StreamWriter_ReservedPair(TKStreamer &S);
void StreamReader_ReservedPair(TKStreamer &S);

// Blocks of version 4 or older knew no columns: a count of 1 there means none.
void StreamWriter_StyleCurveRec(const TStyleCurveRec &R, TKStreamer &S);
void StreamReader_StyleCurveRec(TKStreamer &S, TStyleCurveRec &R);

// The balloon settings hold nothing yet; their block keeps 8 zero bytes.
void StreamWriter_ReservedBallon(const TStyleBallonRec &R, TKStreamer &S);
void StreamReader_ReservedBallon(TKStreamer &S, TStyleBallonRec &R);

// GraphType and Ctrl are not stored.
void StreamWriter_GraphCopyPicRec(const TGraphCopyPicRec &R, TKStreamer &S);
void StreamReader_GraphCopyPicRec(TKStreamer &S, TGraphCopyPicRec &R);

// An icon size is checked against the bytes left before its buffer is sized:
// a negative size, or one the stream cannot hold, is a broken stream.
void StreamWriter_GraphUserIconsRec(const TGraphUserIconsRec &R, TKStreamer &S);
void StreamReader_GraphUserIconsRec(TKStreamer &S, TGraphUserIconsRec &R);
