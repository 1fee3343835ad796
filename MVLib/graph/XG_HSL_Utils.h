#pragma once
// The colours of a graph's appearance, kept as hue, saturation and luminance on
// the 0..240 scale of the colour dialog together with the pen or paint settings
// of the part they colour; their conversion to RGB, the twelve curve colours
// with their default scheme, and the stream blocks of the colour arrays.

#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <array>
#include <cstdint>

class TKStreamer;

// An HSL value: H in the lowest byte, S in the next, L in the next; the top
// byte is 0. Equality compares the whole value.
inline constexpr uint8_t HSL_H(uint32_t aHSL)
{
    return uint8_t(aHSL & 0xFF);
}
inline constexpr uint8_t HSL_S(uint32_t aHSL)
{
    return uint8_t((aHSL >> 8) & 0xFF);
}
inline constexpr uint8_t HSL_L(uint32_t aHSL)
{
    return uint8_t((aHSL >> 16) & 0xFF);
}
inline constexpr uint32_t HSL_Make(uint8_t H, uint8_t S, uint8_t L)
{
    return uint32_t(H) | (uint32_t(S) << 8) | (uint32_t(L) << 16);
}

// The byte views of a record's HSL field.
#define MV_HSL_BYTE_VIEWS                                                                          \
    uint8_t H() const                                                                              \
    {                                                                                              \
        return HSL_H(HSL);                                                                         \
    }                                                                                              \
    uint8_t S() const                                                                              \
    {                                                                                              \
        return HSL_S(HSL);                                                                         \
    }                                                                                              \
    uint8_t L() const                                                                              \
    {                                                                                              \
        return HSL_L(HSL);                                                                         \
    }                                                                                              \
    void Set_H(uint8_t v)                                                                          \
    {                                                                                              \
        HSL = (HSL & ~uint32_t(0xFF)) | v;                                                         \
    }                                                                                              \
    void Set_S(uint8_t v)                                                                          \
    {                                                                                              \
        HSL = (HSL & ~uint32_t(0xFF00)) | (uint32_t(v) << 8);                                      \
    }                                                                                              \
    void Set_L(uint8_t v)                                                                          \
    {                                                                                              \
        HSL = (HSL & ~uint32_t(0xFF0000)) | (uint32_t(v) << 16);                                   \
    }

struct TBkGroundHSLRec
{
    TBkGroundPaintTypes PaintType = bp_Opaque;
    uint32_t HSL = 0;
    MV_HSL_BYTE_VIEWS
    bool operator==(const TBkGroundHSLRec &) const = default;
};

struct TGridLineHSLRec
{
    TGraphPenStyleTypes PenStyle = gps_Solid;
    TGridLinePaintTypes PaintType = gp_Opaque;
    int32_t PenWidth = 1;
    uint32_t HSL = 0;
    MV_HSL_BYTE_VIEWS
    bool operator==(const TGridLineHSLRec &) const = default;
};

struct TGridItemHSLRec
{
    uint32_t HSL = 0;
    MV_HSL_BYTE_VIEWS
    bool operator==(const TGridItemHSLRec &) const = default;
};

// PenWidth 1..100.
struct TContourOutlineHSLRec
{
    int32_t PenWidth = 1;
    TContourOutlinePaintTypes PaintType = coup_Opaque;
    uint32_t HSL = 0;
    MV_HSL_BYTE_VIEWS
    bool operator==(const TContourOutlineHSLRec &) const = default;
};

struct TCurveHSLRec
{
    TCurveSymbolTypes Symbol = cst_none;
    uint32_t HSL = 0;
    MV_HSL_BYTE_VIEWS
    bool operator==(const TCurveHSLRec &) const = default;
};

#undef MV_HSL_BYTE_VIEWS

inline constexpr int32_t cNumCurveColors = 12;

using TBkGroundHSLArr = std::array<TBkGroundHSLRec, EnumCount<TGraphBkGroundTypes>>;
using TGridLineHSLArr = std::array<TGridLineHSLRec, EnumCount<TGraphGridLineTypes>>;
using TGridItemHSLArr = std::array<TGridItemHSLRec, EnumCount<TGraphGridItemTypes>>;
using TContourOutlineHSLArr = std::array<TContourOutlineHSLRec, EnumCount<TContourOutlineTypes>>;
using TCurveHSLArr = std::array<TCurveHSLRec, cNumCurveColors>;

// Symbol ordinal, H, S and L of each of the twelve curve colours.
inline constexpr char cDefaultCurveScheme[] =
    "1,0,160,120,4,160,160,120,2,80,80,120,3,200,80,120,5,80,0,0,7,40,240,160,6,120,240,120,"
    "8,20,240,120,9,180,240,120,10,140,240,120,11,220,240,120,0,60,240,120";

// ---------------------------------------------------------------------------
// Setters. H, S and L outside 0..255 raise ERangeError; the fields stored
// before the bad one keep their new values.

void Set_BkGroundHSL(TBkGroundPaintTypes PaintType, int32_t H, int32_t S, int32_t L,
                     TBkGroundHSLRec &Rec);
void Set_GridLineHSL(TGraphPenStyleTypes PenStyle, TGridLinePaintTypes PaintType, int32_t PenWidth,
                     int32_t H, int32_t S, int32_t L, TGridLineHSLRec &Rec);
void Set_GridItemHSL(int32_t H, int32_t S, int32_t L, TGridItemHSLRec &Rec);
// PenWidth is limited to 1..100.
void Set_ContourOutlineHSL(int32_t PenWidth, TContourOutlinePaintTypes PaintType, int32_t H,
                           int32_t S, int32_t L, TContourOutlineHSLRec &Rec);

bool IsSame_BkGroundHSLRec(const TBkGroundHSLRec &A, const TBkGroundHSLRec &B);
bool IsSame_GridLineHSLRec(const TGridLineHSLRec &A, const TGridLineHSLRec &B);
bool IsSame_GridItemHSLRec(const TGridItemHSLRec &A, const TGridItemHSLRec &B);
bool IsSame_ContourOutlineHSLRec(const TContourOutlineHSLRec &A, const TContourOutlineHSLRec &B);
bool IsSame_CurveHSLRec(const TCurveHSLRec &A, const TCurveHSLRec &B);

// ---------------------------------------------------------------------------
// Colours: hue is divided by 239, saturation and luminance by 240, so that
// H 239 is red again. Channels round with halves to even; values beyond the
// scale (S or L up to 255) are kept within 0..255 per channel.

TColor HSL_ToColor(int32_t H, int32_t S, int32_t L);
TColor HSLValue_ToColor(uint32_t aHSL);

TColor Get_BkGroundColor(const TBkGroundHSLRec &Rec);
TColor Get_GridLineColor(const TGridLineHSLRec &Rec);
TColor Get_GridItemColor(uint32_t aHSL);
TColor Get_ContourOutlineColor(const TContourOutlineHSLRec &Rec);
TColor Get_CurveColor(const TCurveHSLRec &Rec);

// ---------------------------------------------------------------------------
// Curve schemes: four numbers per entry (symbol ordinal, H, S, L), separated by
// anything that is not a digit.

void Init_CurveScheme(TCurveHSLArr &Arr);
// An empty text changes nothing. Fewer than 48 numbers raise EAbort with Arr
// unchanged. A symbol ordinal the symbols do not have gives the entry's
// symbol of the default scheme; an H, S or L above 255 raises ERangeError,
// the entries before it having changed.
void Parse_CurveScheme(const QString &Text, TCurveHSLArr &Arr);
// The default scheme's symbol of entry aIndex (0..11).
TCurveSymbolTypes Get_DefaultCurveSymbol(int32_t aIndex);

// ---------------------------------------------------------------------------
// Stream blocks. Readers take only what their array holds and skip any
// further stored entries, so that the stream stays in step.

void Write_BkGroundHSLs(TKStreamer &Stream, const TBkGroundHSLArr &Arr);
void Read_BkGroundHSLs(TKStreamer &Stream, TBkGroundHSLArr &Arr);
void Write_GridLineHSLs(TKStreamer &Stream, const TGridLineHSLArr &Arr);
void Read_GridLineHSLs(TKStreamer &Stream, TGridLineHSLArr &Arr);
void Write_GridItemHSLs(TKStreamer &Stream, const TGridItemHSLArr &Arr);
void Read_GridItemHSLs(TKStreamer &Stream, TGridItemHSLArr &Arr);
// A version-1 block leaves both pen widths 1.
void Write_ContourOutlineHSLs(TKStreamer &Stream, const TContourOutlineHSLArr &Arr);
void Read_ContourOutlineHSLs(TKStreamer &Stream, TContourOutlineHSLArr &Arr);
// More than twelve stored entries raise ERangeError at the thirteenth, the
// twelve before it read and the block left part-read.
void Write_CurveHSLs(TKStreamer &Stream, const TCurveHSLArr &Arr);
void Read_CurveHSLs(TKStreamer &Stream, TCurveHSLArr &Arr);
