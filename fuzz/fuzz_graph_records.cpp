// Arbitrary bytes read as one of the graph records, or as the blocks of one of
// the axes on a plain graph with the style's default records: the first byte
// is the index of the kind in the table below, the rest is the stream. Readers
// may only fail with the library's own exceptions; no allocation may exceed
// what the input can account for; a record or an axis that was read holds
// only views and axis types that exist, and writes and reads back to the same
// bytes.

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/AxisGraphLink.h"
#include "tests/support/StreamBytes.h"


#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>

namespace {

template <typename E>
void Require_Enum(E aValue)
{
    Require(Enum_InRange<E>(aValue));
}

template <typename Rec>
void No_Check(const Rec &)
{}

void Check_Types(const TAxisTypeArr &A)
{
    for (TAxisTypes t : A)
        Require_Enum(t);
}

// Every entry of an array through the check of one entry.
template <auto CheckOne, typename Arr>
void Check_Each(const Arr &A)
{
    for (const auto &R : A)
        CheckOne(R);
}

void Check_Step(const TGraphStepRec &R)
{
    Require_Enum(R.Log);
    Require_Enum(R.Oct);
    Require_Enum(R.RoundingMode);
}

constexpr auto Check_Steps = Check_Each<Check_Step, TAxisStepArr>;

void Check_Iso(const TIsoGridRec &R)
{
    Require_Enum(R.Mode);
}

constexpr auto Check_Isos = Check_Each<Check_Iso, TIsoGridArr>;

void Check_RenderLevel(const TContourRenderLevelRec &R)
{
    Require_Enum(R.RenderLevelType);
}

constexpr auto Check_RenderLevels = Check_Each<Check_RenderLevel, TContourRenderLevelArr>;

void Check_Range(const TStyleRangeRec &R)
{
    Require_Enum(R.BodeType);
    Require_Enum(R.AxisType);
    Check_Step(R.Step);
}

void Check_DefRange(const TStyleDefRangeRec &R)
{
    for (const TStyleRangeRec *A :
         {&R.Cartesian.xAxis, &R.Cartesian.zLAxis, &R.Cartesian.zRAxis, &R.Polar.zLAxis,
          &R.Polar.zRAxis, &R.Contour.xAxis, &R.Contour.yAxis, &R.Contour.zAxis, &R.Ballon.xAxis,
          &R.Ballon.yAxis, &R.Ballon.zAxis})
        Check_Range(*A);
    for (const TIsoGridRec *I : {&R.Cartesian.Iso_zLAxis, &R.Cartesian.Iso_zRAxis,
                                 &R.Contour.Iso_yAxis, &R.Ballon.Iso_yAxis})
        Check_Iso(*I);
    Require_Enum(R.Polar.PolarType);
}

void Check_OldLayout(const TStyleOldLayoutRec &R)
{
    Require_Enum(R.LogAbscType);
    Require_Enum(R.LogOrdiType);
}

void Check_Grid(const TStyleGridStyleRec &R)
{
    Require_Enum(R.GridStyles[gt_Cartesian]);
    Require_Enum(R.GridStyles[gt_Polar]);
    Require_Enum(R.GridStyles[gt_Contour]);
    Require_Enum(R.GridStyleBallon);
    Require_Enum(R.RightOrdi);
    Require_Enum(R.UnitBracketType);
}

void Check_LegendFormat(const TGraphLegendFormatRec &R)
{
    Require_Enum(R.DeciUnits.U);
}

void Check_Spacing(const TStyleSpacingRec &R)
{
    Require_Enum(R.Units);
}

void Check_FontSub(const TStyleGraphFontSubRec &R)
{
    Require(R.SizeDiff < 100);
}

void Check_Font(const TStyleGraphFontRec &R)
{
    for (const TStyleGraphFontSubRec &F : R.Fonts)
        Check_FontSub(F);
}

void Check_Curve(const TStyleCurveRec &R)
{
    Require_Enum(R.StyleMain);
    Require_Enum(R.Outline);
    Require_Enum(R.SymbolDensity);
    Require_Enum(R.SpikeType);
}

void Check_CopyPic(const TGraphCopyPicRec &R)
{
    Require_Enum(R.Units);
    Require_Enum(R.Bmp_PixelFormat);
    Require_Enum(R.CopyFormat);
    Require_Enum(R.SizingMode);
}

void Check_Icons(const TGraphUserIconsRec &R)
{
    Require_Enum(R.IconPos);
    Require_Enum(R.IconFormat1);
    Require_Enum(R.IconFormat2);
}

// Reads the record; when that works, checks it, writes it, reads that back
// and writes it again: both writes give the same bytes.
template <typename Rec, auto Read, auto Write, auto Check = &No_Check<Rec>>
void Record(const QByteArray &aBytes)
{
    Rec A{};
    try {
        fuzzsupport::TAllocWatch Watch(std::size_t(aBytes.size()));
        Read(*streambytes::Reader(aBytes), A);
    } catch (const EMVException &) {
        return;
    }
    Check(A);
    const QByteArray Once = streambytes::Written([&](TKStreamer &S) { Write(A, S); });
    Rec B{};
    Read(*streambytes::Reader(Once), B);
    Check(B);
    Require(streambytes::Written([&](TKStreamer &S) { Write(B, S); }) == Once);
}

// Blocks that hold no record: read over, nothing more to check.
template <auto Read>
void Reserved(const QByteArray &aBytes)
{
    try {
        fuzzsupport::TAllocWatch Watch(std::size_t(aBytes.size()));
        Read(*streambytes::Reader(aBytes));
    } catch (const EMVException &) {
    }
}

// ---------------------------------------------------------------------------
// Axes

void Check_AxisBase(const TKAxisBase &A)
{
    Require_Enum(A.Get_AxisType());
    Require_Enum(A.Get_PolarType());
}

void Check_Axis(const TKAxisX &A)
{
    Check_AxisBase(A);
    Check_Step(A.Get_Step());
}

void Check_Axis(const TKAxisY &A)
{
    Check_AxisBase(A);
    Check_Step(A.Get_Step());
    Check_Iso(A.Get_IsoGrid());
}

void Check_Axis(const TKAxisZ &A)
{
    Check_AxisBase(A);
    Require_Enum(A.Get_BodeType());
    Check_Types(A.AxisTypes());
    Check_Steps(A.Steps());
    Check_Isos(A.IsoGrids());
    Require(A.Get_AxisType() == A.AxisTypes()[A.Get_BodeType()]);
}

void Check_Axis(const TKAxisZLR &A)
{
    Check_Axis(static_cast<const TKAxisZ &>(A));
    Check_Axis(*A.ZAxisR);
}

// Ranging works on whatever was read.
void Use_Axis(TKAxisX &A)
{
    A.Get_Range();
    A.Reset_Range();
    A.IncreaseRange();
    A.Set_AutoRange(max_Full, cZeroMinMax);
}

void Use_Axis(TKAxisY &A)
{
    A.Get_Range();
    A.Reset_Range();
    A.IncreaseRange();
    A.Set_AutoRange(max_Shift, cZeroMinMax);
}

void Use_Axis(TKAxisZ &A)
{
    for (std::size_t i = 0; i < EnumCount<TBodeTypes>; ++i)
        A.Get_Range_Bode(TBodeTypes(i));
    A.Reset_Range();
    A.Reset_PrevRange();
}

void Use_Axis(TKAxisZLR &A)
{
    Use_Axis(static_cast<TKAxisZ &>(A));
    Use_Axis(*A.ZAxisR);
}

// A graph of one type with the x axis and the axis under test.
template <typename Axis>
struct TAxisGraph
{
    axislink::TPlainAxisLink Link;
    TKAxisX X{&Link};
    std::unique_ptr<Axis> A;

    explicit TAxisGraph(TGraphTypes aGraphType)
    {
        Link.GraphType = aGraphType;
        Link.XAxis = &X;
        if constexpr (std::is_same_v<Axis, TKAxisX>) {
            A = std::make_unique<TKAxisX>(&Link);
            Link.XAxis = A.get();
        } else if constexpr (std::is_same_v<Axis, TKAxisY>) {
            A = std::make_unique<TKAxisY>(&X, &Link);
            Link.YAxis = A.get();
        } else if constexpr (std::is_same_v<Axis, TKAxisZ>) {
            A = std::make_unique<TKAxisZ>(&X, &Link, gar_zLAxis);
            Link.ZLAxis = A.get();
        } else {
            A = std::make_unique<TKAxisZLR>(&X, &Link);
            Link.ZLAxis = A.get();
            Link.ZRAxis = A->ZAxisR.get();
        }
    }
};

// The axis read from the bytes on a graph of the given type (an old base block
// may change it); then checked, written, read back into a fresh graph with the
// same style records and written again, and used.
template <typename Axis, TGraphTypes GraphType>
void AxisBlocks(const QByteArray &aBytes)
{
    TAxisGraph<Axis> G(GraphType);
    try {
        fuzzsupport::TAllocWatch Watch(std::size_t(aBytes.size()));
        G.A->StreamReader(*streambytes::Reader(aBytes));
    } catch (const EMVException &) {
        return;
    }
    Check_Axis(*G.A);
    Require_Enum(G.Link.GraphType);
    const QByteArray Once = streambytes::Written([&](TKStreamer &S) { G.A->StreamWriter(S); });
    TAxisGraph<Axis> H(G.Link.GraphType);
    H.Link.Legends = G.Link.Legends;
    H.Link.Grid = G.Link.Grid;
    H.A->StreamReader(*streambytes::Reader(Once));
    Check_Axis(*H.A);
    Require(streambytes::Written([&](TKStreamer &S) { H.A->StreamWriter(S); }) == Once);
    Use_Axis(*G.A);
    Check_Axis(*G.A);
}

struct TRecordKind
{
    const char *Name;
    void (*Run)(const QByteArray &aBytes);
};

// The first input byte indexes this table. New kinds go at the end, so that
// the seeds keep their meaning.
// clang-format off
constexpr TRecordKind cKinds[] = {
    {"range array", Record<TAxisRangeArr, StreamReader_AxisRangeArr, StreamWriter_AxisRangeArr>},
    {"range history", Record<TAxisPrevRangeArr, StreamReader_AxisPrevRangeArr, StreamWriter_AxisPrevRangeArr>},
    {"history matrix", Record<TAxisPrevRangeMat, StreamReader_AxisPrevRangeMat, StreamWriter_AxisPrevRangeMat>},
    {"step", Record<TGraphStepRec, StreamReader_GraphStepRec, StreamWriter_GraphStepRec, Check_Step>},
    {"step array", Record<TAxisStepArr, StreamReader_AxisStepArr, StreamWriter_AxisStepArr, Check_Steps>},
    {"axis types", Record<TAxisTypeArr, StreamReader_AxisTypeArr, StreamWriter_AxisTypeArr, Check_Types>},
    {"iso-grid", Record<TIsoGridRec, StreamReader_IsoGridRec, StreamWriter_IsoGridRec, Check_Iso>},
    {"iso-grid array", Record<TIsoGridArr, StreamReader_IsoGridArr, StreamWriter_IsoGridArr, Check_Isos>},
    {"render level", Record<TContourRenderLevelRec, StreamReader_ContourRenderLevelRec, StreamWriter_ContourRenderLevelRec, Check_RenderLevel>},
    {"render levels", Record<TContourRenderLevelArr, StreamReader_ContourRenderLevelArr, StreamWriter_ContourRenderLevelArr, Check_RenderLevels>},
    {"grid style", Record<TStyleGridStyleRec, StreamReader_StyleGridStyleRec, StreamWriter_StyleGridStyleRec, Check_Grid>},
    {"legacy layout", Record<TStyleOldLayoutRec, StreamReader_OldLayoutRec, StreamWriter_OldLayoutRec, Check_OldLayout>},
    {"legacy layout base", Record<TStyleOldLayoutRec, StreamReader_OldLayoutBase, StreamWriter_OldLayoutBase>},
    {"legend format", Record<TGraphLegendFormatRec, StreamReader_GraphLegendFormatRec, StreamWriter_GraphLegendFormatRec, Check_LegendFormat>},
    {"legends", Record<TStyleLegendsRec, StreamReader_StyleLegendsRec, StreamWriter_StyleLegendsRec>},
    {"default-range flags", Record<TGraphDefRangeSet, StreamReader_GraphDefRangeSet, StreamWriter_GraphDefRangeSet>},
    {"style range", Record<TStyleRangeRec, StreamReader_StyleRangeRec, StreamWriter_StyleRangeRec, Check_Range>},
    {"default ranges", Record<TStyleDefRangeRec, StreamReader_StyleDefRangeRec, StreamWriter_StyleDefRangeRec, Check_DefRange>},
    {"range level", Record<TStyleRangeLevelRec, StreamReader_StyleRangeLevelRec, StreamWriter_StyleRangeLevelRec>},
    {"spacing", Record<TStyleSpacingRec, StreamReader_StyleSpacingRec, StreamWriter_StyleSpacingRec, Check_Spacing>},
    {"font sub", Record<TStyleGraphFontSubRec, StreamReader_StyleGraphFontSubRec, StreamWriter_StyleGraphFontSubRec, Check_FontSub>},
    {"font", Record<TStyleGraphFontRec, StreamReader_StyleGraphFontRec, StreamWriter_StyleGraphFontRec, Check_Font>},
    {"reserved layout", Reserved<StreamReader_ReservedLayout>},
    {"reserved pair", Reserved<StreamReader_ReservedPair>},
    {"curve style", Record<TStyleCurveRec, StreamReader_StyleCurveRec, StreamWriter_StyleCurveRec, Check_Curve>},
    {"reserved balloon", Record<TStyleBallonRec, StreamReader_ReservedBallon, StreamWriter_ReservedBallon>},
    {"paint flags", Record<TGraphDoExtPaintSet, StreamReader_GraphDoExtPaintSet, StreamWriter_GraphDoExtPaintSet>},
    {"picture style", Record<TGraphCopyPicRec, StreamReader_GraphCopyPicRec, StreamWriter_GraphCopyPicRec, Check_CopyPic>},
    {"user icons", Record<TGraphUserIconsRec, StreamReader_GraphUserIconsRec, StreamWriter_GraphUserIconsRec, Check_Icons>},
    {"x axis", AxisBlocks<TKAxisX, gt_Cartesian>},
    {"polar x axis", AxisBlocks<TKAxisX, gt_Polar>},
    {"y axis", AxisBlocks<TKAxisY, gt_Contour>},
    {"value axis", AxisBlocks<TKAxisZ, gt_Cartesian>},
    {"polar value axis", AxisBlocks<TKAxisZ, gt_Polar>},
    {"left and right value axes", AxisBlocks<TKAxisZLR, gt_Cartesian>},
};
// clang-format on

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Require(fuzzsupport::Install_AllocWatch("fuzz_graph_records"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    if (aSize == 0 || aData[0] >= std::size(cKinds))
        return 0;
    const QByteArray Bytes(reinterpret_cast<const char *>(aData) + 1, qsizetype(aSize - 1));
    fuzzsupport::gReading = cKinds[aData[0]].Name;
    cKinds[aData[0]].Run(Bytes);
    return 0;
}
