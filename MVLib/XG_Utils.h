/*
 * Pairs enumerations with their highest value, EnumHigh, and derives the rest from it:
 * Enum_InRange tests a raw ordinal, Enum_FromOrdinal turns it into a value or a default, and
 * EnumCount sizes the name tables. The TSet aliases use the same ordinals as bit numbers. A new
 * value therefore goes at the end of its enumeration, and its EnumHigh line, and its name table
 * where there is one, must change with it.
 */
#pragma once
// The graph library's vocabulary: the enumerations and sets every graph unit
// speaks in, their name tables, and the records, event types and process-wide
// defaults they share. Ordinals are stored in graph files, on the clipboard and
// in the settings file, so no value may ever move.

#include "MVLib/K_Utils.h"

#include <QString>

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------
// Ordinal ranges

// The highest value of an enumeration; every enumeration here starts at 0.
template <typename E>
inline constexpr E EnumHigh = E(-1);

// Whether a stored ordinal names a value of E.
template <typename E>
constexpr bool Enum_InRange(int64_t aOrdinal)
{
    // The general EnumHigh is -1, so using this test on a type without its own EnumHigh line stops
    // the build instead of refusing all ordinals at run time.
    static_assert(int32_t(EnumHigh<E>) >= 0, "EnumHigh is not given for this enumeration");
    // Compared in 64 bits before any cast: 4294967296 would shrink to 0 in 32 bits and pass as the
    // first value, but here it is refused.
    return aOrdinal >= 0 && aOrdinal <= int64_t(EnumHigh<E>);
}

// A stored ordinal as its value, or aDefault when it names none.
template <typename E>
constexpr E Enum_FromOrdinal(int64_t aOrdinal, E aDefault)
{
    // For TGraphTypes, 3 gives gt_Ballon, while 4 and -1 give aDefault. The default itself is not
    // checked.
    return Enum_InRange<E>(aOrdinal) ? E(aOrdinal) : aDefault;
}

// The number of values of E, for tables indexed by it.
template <typename E>
inline constexpr size_t EnumCount = size_t(EnumHigh<E>) + 1;

// The foundation's enumerations that graph records and settings carry.
template <>
inline constexpr TAxisTypes EnumHigh<TAxisTypes> = dat_Date;
// These lines repeat the last value of enumerations declared elsewhere. If one of those grows and
// its line here does not, Enum_InRange refuses the new value.
template <>
inline constexpr TBodeTypes EnumHigh<TBodeTypes> = btLevelPhase;
template <>
inline constexpr TUnitTypes EnumHigh<TUnitTypes> = ut_Scaling;
template <>
inline constexpr TdBLevelTypes EnumHigh<TdBLevelTypes> = dbl_Intensity_1m;
template <>
inline constexpr TDomainTypes EnumHigh<TDomainTypes> = dom_Freq;
template <>
inline constexpr TCoordSystemTypes EnumHigh<TCoordSystemTypes> = gcs_Cylindrical;
template <>
inline constexpr TMarginUnitTypes EnumHigh<TMarginUnitTypes> = mu_Pixel;
template <>
inline constexpr TQuadCornerTypes EnumHigh<TQuadCornerTypes> = qct_BottomLeft;
template <>
inline constexpr TFontStyleTypes EnumHigh<TFontStyleTypes> = gfsStrikeOut;
template <>
inline constexpr THorizAlignTypes EnumHigh<THorizAlignTypes> = gha_Right;
template <>
inline constexpr TVertAlignTypes EnumHigh<TVertAlignTypes> = gva_Bottom;
template <>
inline constexpr TRectStyleTypes EnumHigh<TRectStyleTypes> = rst_Circle;
template <>
inline constexpr TUnitBracketTypes EnumHigh<TUnitBracketTypes> = ubt_Rect;

// ---------------------------------------------------------------------------
// Graph kinds, items and axes

enum TGraphTypes : int32_t
{
    // The ordinals run without gaps from 0, so the highest value plus one is the count: 3 + 1 = 4
    // for this type.
    gt_Cartesian,
    gt_Polar,
    gt_Contour,
    gt_Ballon
};
// The specialization stands directly behind its enumeration because C++ requires it to be declared
// before the first use that would instantiate the general template.
template <>
inline constexpr TGraphTypes EnumHigh<TGraphTypes> = gt_Ballon;

enum TGraphItemTypes : int32_t
{
    gi_Graph,
    gi_Curves,
    gi_Marker,
    gi_Annotation,
    gi_Style,
    gi_User1,
    gi_User2,
    gi_User3
};
template <>
inline constexpr TGraphItemTypes EnumHigh<TGraphItemTypes> = gi_User3;

// gar_DontCare is an ordinary value, 6: it passes Enum_InRange and has its own bit in a
// TGraphAxisSet.
enum TGraphAxisTypes : int32_t
{
    gar_xAxis,
    gar_yAxis,
    gar_zLAxis,
    gar_zRAxis,
    gar_zAxis,
    gar_Phase,
    gar_DontCare,
    gar_Mesh
};
template <>
inline constexpr TGraphAxisTypes EnumHigh<TGraphAxisTypes> = gar_Mesh;

// Not interchangeable with TGraphAxisTypes: gal_XYAxis takes ordinal 2, so gal_ZLAxis is 3 where
// gar_zLAxis is 2. Only the first two ordinals agree.
enum TGraphAxisLocTypes : int32_t
{
    gal_XAxis,
    gal_YAxis,
    gal_XYAxis,
    gal_ZLAxis,
    gal_ZRAxis,
    gal_ZAxis
};
template <>
inline constexpr TGraphAxisLocTypes EnumHigh<TGraphAxisLocTypes> = gal_ZAxis;

enum TGraphPolarTypes : int32_t
{
    dpt_Full,
    dpt_SemiHi,
    dpt_SemiLo
};
template <>
inline constexpr TGraphPolarTypes EnumHigh<TGraphPolarTypes> = dpt_SemiLo;

enum TOrdiLocTypes : int32_t
{
    olt_Left,
    olt_Right,
    olt_Both
};
template <>
inline constexpr TOrdiLocTypes EnumHigh<TOrdiLocTypes> = olt_Both;

enum TGraphRightOrdiTypes : int32_t
{
    gro_Coupled,
    gro_Detached,
    gro_Detached_Bottom,
    gro_Detached_Top
};
template <>
inline constexpr TGraphRightOrdiTypes EnumHigh<TGraphRightOrdiTypes> = gro_Detached_Top;

// After grt_None the values come in pairs, the Range of an axis on an odd ordinal and its Auto on
// the next: grt_zAxisRange is 7, grt_zAxisAuto 8. The z pair stands before zL and zR, unlike in
// TGraphAxisTypes.
enum TGraphRangeTypes : int32_t
{
    grt_None,
    grt_xAxisRange,
    grt_xAxisAuto,
    grt_yAxisRange,
    grt_yAxisAuto,
    grt_xyAxisRange,
    grt_xyAxisAuto,
    grt_zAxisRange,
    grt_zAxisAuto,
    grt_zLAxisRange,
    grt_zLAxisAuto,
    grt_zRAxisRange,
    grt_zRAxisAuto
};
template <>
inline constexpr TGraphRangeTypes EnumHigh<TGraphRangeTypes> = grt_zRAxisAuto;

enum TGraphDefRangeTypes : int32_t
{
    gdr_AxisType,
    gdr_LigCenter,
    gdr_Min,
    gdr_Max,
    gdr_BodeType,
    gdr_PolarRange
};
template <>
inline constexpr TGraphDefRangeTypes EnumHigh<TGraphDefRangeTypes> = gdr_PolarRange;

// gpy_None has ordinal 0 and so a bit of its own. A set holding just gpy_None is not empty and
// does not count as the empty set that selects every page.
enum TGraphPropertyTypes : int32_t
{
    gpy_None,
    gpy_xAxis,
    gpy_yAxis,
    gpy_xProcWin,
    gpy_Parameters,
    gpy_Values,
    gpy_Rotations,
    gpy_BallonGeo,
    gpy_Status
};
template <>
inline constexpr TGraphPropertyTypes EnumHigh<TGraphPropertyTypes> = gpy_Status;

// ---------------------------------------------------------------------------
// Axis steps, ranges and iso-grid

enum TGraphStepLogTypes : int32_t
{
    // Ordinals 1 to 3 are the decade steps and 4 to 8 the octave steps. StepLogNames follows this
    // order, and gsl_None has an empty name there.
    gsl_None,
    gsl_Dec01,
    gsl_Dec0125,
    gsl_Dec10,
    // Get_BandType has no case for this step, so it gives 0, the same as for the decade steps and
    // gsl_None.
    gsl_oct1,
    gsl_oct3,
    gsl_oct6,
    gsl_oct12,
    gsl_oct24
};
template <>
inline constexpr TGraphStepLogTypes EnumHigh<TGraphStepLogTypes> = gsl_oct24;

// The ordinals differ from those of TGraphStepLogTypes: 1 is gla_oct_1 here but gsl_Dec01 there.
// The octave steps lie three lower, as gla_oct_3 is 2 and gsl_oct3 is 5, so a stored value needs
// converting, not a cast.
enum TGraphOldLogAbscTypes : int32_t
{
    gla_Continuous,
    gla_oct_1,
    gla_oct_3,
    gla_oct_6,
    gla_oct_12,
    gla_oct_24
};
template <>
inline constexpr TGraphOldLogAbscTypes EnumHigh<TGraphOldLogAbscTypes> = gla_oct_24;

enum TGraphOldLogOrdiTypes : int32_t
{
    glo_LogDecades,
    glo_LinBinary
};
template <>
inline constexpr TGraphOldLogOrdiTypes EnumHigh<TGraphOldLogOrdiTypes> = glo_LinBinary;

enum TRoundingModeTypes : int32_t
{
    rmt_Auto,
    rmt_Manual,
    rmt_Exact
};
template <>
inline constexpr TRoundingModeTypes EnumHigh<TRoundingModeTypes> = rmt_Exact;

// The max_Full values are not adjacent: max_Full is 0 and its variants are 9 to 12, so a single
// range comparison cannot cover them.
enum TMaximizingTypes : int32_t
{
    max_Full,
    max_Min,
    max_Max,
    max_Shift,
    max_RangeSym,
    max_RangeMin,
    max_RangeMax,
    max_MinShift,
    max_MaxShift,
    max_Full_SymRange,
    max_Full_ZeroBased,
    max_Full_FixedLevel,
    max_Full_FixedDecades
};
template <>
inline constexpr TMaximizingTypes EnumHigh<TMaximizingTypes> = max_Full_FixedDecades;

// The maximum stands before the minimum here, the reverse of max_Min and max_Max in
// TMaximizingTypes.
enum TGraphIsoModeTypes : int32_t
{
    ism_off,
    ism_max,
    ism_min,
    ism_center
};
template <>
inline constexpr TGraphIsoModeTypes EnumHigh<TGraphIsoModeTypes> = ism_center;

enum TContourRenderLevelTypes : int32_t
{
    crl_All,
    crl_BelowValue,
    crl_BelowRelValue
};
template <>
inline constexpr TContourRenderLevelTypes EnumHigh<TContourRenderLevelTypes> = crl_BelowRelValue;

// ---------------------------------------------------------------------------
// Grid, frames and backgrounds

enum TGraphGridLevelTypes : int32_t
{
    // These enumerations are unscoped, so their value names share one scope and must be unique
    // across the types. TGraphLegendItemTypes uses the prefix glt_ too; glt_Main and glt_Number
    // are both 0, and only the type tells them apart.
    glt_Main,
    glt_Sub1,
    glt_Sub2
};
template <>
inline constexpr TGraphGridLevelTypes EnumHigh<TGraphGridLevelTypes> = glt_Sub2;

enum TGridTickTypes : int32_t
{
    gtt_Line,
    gtt_Tick
};
template <>
inline constexpr TGridTickTypes EnumHigh<TGridTickTypes> = gtt_Tick;

// Each style is followed by its variant with ticks, and the inside pair lies two above the outside
// pair: gs_OutsideTicks is 1, gs_InsideTicks 3.
enum TGridStyleTypes : int32_t
{
    gs_Outside,
    gs_OutsideTicks,
    gs_Inside,
    gs_InsideTicks
};
template <>
inline constexpr TGridStyleTypes EnumHigh<TGridStyleTypes> = gs_InsideTicks;

// gsb_None is the last value, not 0, so a zero-filled field means gsb_GridLabels.
enum TGridStyleBallonTypes : int32_t
{
    gsb_GridLabels,
    gsb_Labels,
    gsb_Grid,
    gsb_None
};
template <>
inline constexpr TGridStyleBallonTypes EnumHigh<TGridStyleBallonTypes> = gsb_None;

enum TGraphGridLineTypes : int32_t
{
    ggl_GraphGrid0,
    ggl_GraphGrid1,
    ggl_GraphGrid2,
    ggl_GraphGridPhase,
    ggl_ContourGrid0,
    ggl_ContourGrid1,
    ggl_ContourGrid2,
    ggl_BallonLongGrid,
    ggl_BallonLatGrid,
    ggl_BallonLongArc,
    ggl_BallonLatArc
};
template <>
inline constexpr TGraphGridLineTypes EnumHigh<TGraphGridLineTypes> = ggl_BallonLatArc;

enum TGraphGridItemTypes : int32_t
{
    ggi_FrameRect,
    ggi_GraphMarker,
    ggi_ProcWinStop,
    ggi_ProcWinTrans,
    ggi_ProcWinPass,
    ggi_BallonArc,
    ggi_BallonDot
};
template <>
inline constexpr TGraphGridItemTypes EnumHigh<TGraphGridItemTypes> = ggi_BallonDot;

enum TGraphBkGroundTypes : int32_t
{
    gbk_BkGround,
    gbk_GraphRect,
    gbk_LegendList,
    gbk_Handles,
    gbk_Sliders,
    gbk_Contour
};
template <>
inline constexpr TGraphBkGroundTypes EnumHigh<TGraphBkGroundTypes> = gbk_Contour;

enum TBkGroundPaintTypes : int32_t
{
    bp_Opaque,
    bp_Transparent
};
template <>
inline constexpr TBkGroundPaintTypes EnumHigh<TBkGroundPaintTypes> = bp_Transparent;

// The ordinals do not match TBkGroundPaintTypes: 1 is gp_Merge here and bp_Transparent there.
enum TGridLinePaintTypes : int32_t
{
    gp_Opaque,
    gp_Merge,
    gp_Transparent
};
template <>
inline constexpr TGridLinePaintTypes EnumHigh<TGridLinePaintTypes> = gp_Transparent;

// The order is that of Qt::PenStyle but one lower, because Qt begins with NoPen: gps_Dash is 1 and
// Qt::DashLine is 2. A plain cast would pick the wrong style.
enum TGraphPenStyleTypes : int32_t
{
    gps_Solid,
    gps_Dash,
    gps_Dot,
    gps_DashDot,
    gps_DashDotDot
};
template <>
inline constexpr TGraphPenStyleTypes EnumHigh<TGraphPenStyleTypes> = gps_DashDotDot;

enum TGraphFrameTypes : int32_t
{
    gft_Line,
    gft_Transparent,
    gft_Lowered,
    gft_Raised,
    gft_Groove,
    gft_Bump
};
template <>
inline constexpr TGraphFrameTypes EnumHigh<TGraphFrameTypes> = gft_Bump;

enum TGraphThemePortTypes : int32_t
{
    gtp_Crt,
    gtp_Copy,
    gtp_Editor
};
template <>
inline constexpr TGraphThemePortTypes EnumHigh<TGraphThemePortTypes> = gtp_Editor;

// ---------------------------------------------------------------------------
// Legends, layout and sizing

enum TGraphLegendItemTypes : int32_t
{
    // Ordinals 1 to 5 name the axes in the order of TGraphAxisTypes, shifted by one: glt_zAxis is
    // 5, gar_zAxis 4.
    glt_Number,
    glt_xAxis,
    glt_yAxis,
    glt_zLAxis,
    glt_zRAxis,
    glt_zAxis,
    glt_Marker,
    glt_Curve,
    glt_Header
};
template <>
inline constexpr TGraphLegendItemTypes EnumHigh<TGraphLegendItemTypes> = glt_Header;

enum TGraphLegendTypes : int32_t
{
    glg_Numbers,
    glg_Header,
    glg_Legends,
    glg_Marker,
    glg_CurveLegends
};
template <>
inline constexpr TGraphLegendTypes EnumHigh<TGraphLegendTypes> = glg_CurveLegends;

enum TGraphLegendLayoutTypes : int32_t
{
    gll_Horiz,
    gll_Vert
};
template <>
inline constexpr TGraphLegendLayoutTypes EnumHigh<TGraphLegendLayoutTypes> = gll_Vert;

enum TGraphHeaderAlignTypes : int32_t
{
    ghat_LeftAligned,
    ghat_Center
};
template <>
inline constexpr TGraphHeaderAlignTypes EnumHigh<TGraphHeaderAlignTypes> = ghat_Center;

// Shares the prefix gal_ with TGraphAxisLocTypes, where 0 is gal_XAxis; here 0 is gal_Left.
enum TGraphAlignTypes : int32_t
{
    gal_Left,
    gal_Center,
    gal_Right
};
template <>
inline constexpr TGraphAlignTypes EnumHigh<TGraphAlignTypes> = gal_Right;

enum TGraphSizingTypes : int32_t
{
    gsz_Window,
    gsz_AspectRatio
};
template <>
inline constexpr TGraphSizingTypes EnumHigh<TGraphSizingTypes> = gsz_AspectRatio;

// The prefix gsd_ appears again in TGraphSymbolDensityTypes: ordinal 1 is gsd_Horiz here and
// gsd_Medium there.
enum TGraphSizingDirTypes : int32_t
{
    gsd_Fixed,
    gsd_Horiz,
    gsd_Vert
};
template <>
inline constexpr TGraphSizingDirTypes EnumHigh<TGraphSizingDirTypes> = gsd_Vert;

enum TGraphSizingModeTypes : int32_t
{
    gsm_GraphArea,
    gsm_OuterFrame
};
template <>
inline constexpr TGraphSizingModeTypes EnumHigh<TGraphSizingModeTypes> = gsm_OuterFrame;

// ---------------------------------------------------------------------------
// Curves, symbols and contours

enum TCurveSourceTypes : int32_t
{
    // The order is that of CurveSourceNames, whose first entry is empty; Get_CurveSourceName thus
    // returns an empty text for this value without raising an error.
    gst_InDifferent,
    gst_System,
    gst_Imported,
    gst_Created,
    gst_Interfaced
};
template <>
inline constexpr TCurveSourceTypes EnumHigh<TCurveSourceTypes> = gst_Interfaced;

enum TCurveOutlineTypes : int32_t
{
    go_Line,
    go_Spikes,
    go_Bars,
    go_LineManu
};
template <>
inline constexpr TCurveOutlineTypes EnumHigh<TCurveOutlineTypes> = go_LineManu;

enum TCurveBarTypes : int32_t
{
    cbt_Filled,
    cbt_Outlined
};
template <>
inline constexpr TCurveBarTypes EnumHigh<TCurveBarTypes> = cbt_Outlined;

enum TCurveSpikeTypes : int32_t
{
    cst_Line,
    cst_Bullet,
    cst_Arrow
};
template <>
inline constexpr TCurveSpikeTypes EnumHigh<TCurveSpikeTypes> = cst_Arrow;

// Shares the prefix cst_ with TCurveSpikeTypes. cst_none is 0, so a zero-filled field shows no
// symbol, while 0 as a spike type is cst_Line.
enum TCurveSymbolTypes : int32_t
{
    cst_none,
    cst_circle,
    cst_tri,
    cst_del,
    cst_square,
    cst_caro,
    cst_cross,
    cst_star,
    cst_plus,
    cst_vert,
    cst_barup,
    cst_bardn
};
template <>
inline constexpr TCurveSymbolTypes EnumHigh<TCurveSymbolTypes> = cst_bardn;

enum TGraphSymbolDensityTypes : int32_t
{
    gsd_Narrow,
    gsd_Medium,
    gsd_Spread,
    gsd_Three,
    gsd_Left,
    gsd_Center,
    gsd_Right
};
template <>
inline constexpr TGraphSymbolDensityTypes EnumHigh<TGraphSymbolDensityTypes> = gsd_Right;

enum TCurveSelDrawTypes : int32_t
{
    csd_Bold,
    csd_Dimmed
};
template <>
inline constexpr TCurveSelDrawTypes EnumHigh<TCurveSelDrawTypes> = csd_Dimmed;

// Indexes CurveParamShortNames: cpy_Drv is 3 and finds "Drv". Reordering either list alone would
// attach wrong names without a build error.
enum TCurveParamTypes : int32_t
{
    cpy_x1,
    cpy_x2,
    cpy_x3,
    cpy_Drv,
    cpy_Param,
    cpy_Date
};
template <>
inline constexpr TCurveParamTypes EnumHigh<TCurveParamTypes> = cpy_Date;

// TGraphMoveTypes has the prefix gmt_ as well; 1 is gmt_OnDot here and gmt_MoveStretch there.
enum TGraphManuTypes : int32_t
{
    gmt_Off,
    gmt_OnDot,
    gmt_OnLine
};
template <>
inline constexpr TGraphManuTypes EnumHigh<TGraphManuTypes> = gmt_OnLine;

// con_None is 3, so a zero-filled field means con_ColorsOnly and not an absent contour.
enum TContourTypes : int32_t
{
    con_ColorsOnly,
    con_OutlinesOnly,
    con_ColorsOutlines,
    con_None
};
template <>
inline constexpr TContourTypes EnumHigh<TContourTypes> = con_None;

enum TContourOutlineTypes : int32_t
{
    cou_Outline,
    cou_LevelMarker
};
template <>
inline constexpr TContourOutlineTypes EnumHigh<TContourOutlineTypes> = cou_LevelMarker;

enum TContourOutlinePaintTypes : int32_t
{
    coup_Opaque,
    coup_Merge
};
template <>
inline constexpr TContourOutlinePaintTypes EnumHigh<TContourOutlinePaintTypes> = coup_Merge;

enum TContourMapZTypes : int32_t
{
    cmz_First,
    cmz_Mean
};
template <>
inline constexpr TContourMapZTypes EnumHigh<TContourMapZTypes> = cmz_Mean;

// ---------------------------------------------------------------------------
// Markers, items, annotations and mouse actions

enum TMarkerTypes : int32_t
{
    mt_Line,
    mt_Cross,
    mt_Win,
    mt_LevelLegend,
    mt_Ballon,
    mt_Projection
};
template <>
inline constexpr TMarkerTypes EnumHigh<TMarkerTypes> = mt_Projection;

enum TGraphItemSelTypes : int32_t
{
    gis_Free,
    gis_FocusRect,
    gis_SelectAnnot,
    gis_MoveAnnot,
    gis_EditMarker,
    gis_NewMarker,
    gis_SelectMarker,
    gis_MoveMarker,
    gis_SelectProcWin,
    gis_MoveProcWin,
    gis_CurveManu,
    gis_Zoom,
    gis_ZoomContour,
    gis_Sizing,
    gis_Rotation,
    gis_Shifting
};
template <>
inline constexpr TGraphItemSelTypes EnumHigh<TGraphItemSelTypes> = gis_Shifting;

// Main and Sub alternate, with each Sub one above its Main: gpwc_Main2 is 2 and gpwc_Sub2 is 3.
// The Pool values follow as 4 and 5.
enum TGraphProcWinCompTypes : int32_t
{
    gpwc_Main1,
    gpwc_Sub1,
    gpwc_Main2,
    gpwc_Sub2,
    gpwc_Pool1,
    gpwc_Pool2
};
template <>
inline constexpr TGraphProcWinCompTypes EnumHigh<TGraphProcWinCompTypes> = gpwc_Pool2;

enum TProcWinSideTypes : int32_t
{
    pwst_Up,
    pwst_Down,
    pwst_Both
};
template <>
inline constexpr TProcWinSideTypes EnumHigh<TProcWinSideTypes> = pwst_Both;

enum TProcWinTypes : int32_t
{
    pwt_Heav,
    pwt_Cos
};
template <>
inline constexpr TProcWinTypes EnumHigh<TProcWinTypes> = pwt_Cos;

// With a single value, EnumHigh is 0 and only ordinal 0 passes Enum_InRange.
enum TAnnotTypes : int32_t
{
    at_TextBox
};
template <>
inline constexpr TAnnotTypes EnumHigh<TAnnotTypes> = at_TextBox;

enum TGraphAnnotColorTypes : int32_t
{
    gab_AsGraph,
    gab_Individual,
    gab_Transparent
};
template <>
inline constexpr TGraphAnnotColorTypes EnumHigh<TGraphAnnotColorTypes> = gab_Transparent;

enum TGraphMoveTypes : int32_t
{
    gmt_Move,
    gmt_MoveStretch,
    gmt_Stretch
};
template <>
inline constexpr TGraphMoveTypes EnumHigh<TGraphMoveTypes> = gmt_Stretch;

// ---------------------------------------------------------------------------
// Painting and picture export

enum TGraphDoExtPaintTypes : int32_t
{
    // Used as bits in a TGraphDoExtPaintSet: dxp_Annots and dxp_ProcWin together set bits 0 and 2,
    // the number 5. The eleven values take bits 0 to 10.
    dxp_Annots,
    dxp_Marker,
    dxp_ProcWin,
    dxp_DrawLegends,
    dxp_CurveNames,
    dxp_OnlyLegends,
    dxp_UserIcon,
    dxp_UserIconTransparent,
    dxp_UserItem,
    dxp_ShowHeader,
    dxp_Projection
};
template <>
inline constexpr TGraphDoExtPaintTypes EnumHigh<TGraphDoExtPaintTypes> = dxp_Projection;

enum TGraphCtrlExtPaintTypes : int32_t
{
    cxp_CRT,
    cxp_Copy,
    cxp_Printer,
    cxp_Metafile,
    cxp_Bitmap,
    cxp_RTF
};
template <>
inline constexpr TGraphCtrlExtPaintTypes EnumHigh<TGraphCtrlExtPaintTypes> = cxp_RTF;

// The picture formats have a different order here than in the two lists that follow, with uif_Png
// last, so formats must be matched by name.
enum TUserIconFormatTypes : int32_t
{
    uif_Unknown,
    uif_Bmp,
    uif_Icon,
    uif_Jpeg,
    uif_Wmf,
    uif_Png
};
template <>
inline constexpr TUserIconFormatTypes EnumHigh<TUserIconFormatTypes> = uif_Png;

enum TCopyPicFormatTypes : int32_t
{
    cpf_WMF,
    cpf_PNG,
    cpf_JPG,
    cpf_BMP
};
template <>
inline constexpr TCopyPicFormatTypes EnumHigh<TCopyPicFormatTypes> = cpf_BMP;

// spf_EMF at 1 pushes the later formats one above their TCopyPicFormatTypes ordinals: PNG is 2
// here and 1 there. Only WMF is 0 in both.
enum TSavePicFormatTypes : int32_t
{
    spf_WMF,
    spf_EMF,
    spf_PNG,
    spf_JPG,
    spf_BMP
};
template <>
inline constexpr TSavePicFormatTypes EnumHigh<TSavePicFormatTypes> = spf_BMP;

// ---------------------------------------------------------------------------
// Sets (bit n stands for ordinal n)

using TGraphSet = TSet<TGraphTypes>;
using TGraphProcWinCompSet = TSet<TGraphProcWinCompTypes>;
using TGraphAxisSet = TSet<TGraphAxisTypes>;
using TGraphDoExtPaintSet = TSet<TGraphDoExtPaintTypes>;
using TGraphCtrlExtPaintSet = TSet<TGraphCtrlExtPaintTypes>;
using TGraphGridLevelSet = TSet<TGraphGridLevelTypes>;
using TGraphDefRangeSet = TSet<TGraphDefRangeTypes>;
// An empty property set selects every page.
using TGraphPropertySet = TSet<TGraphPropertyTypes>;
using TGraphStepLogSet = TSet<TGraphStepLogTypes>;

// The steps the range dialogs offer for decade and for band axes.
inline constexpr TGraphStepLogSet cGraphStepLogDecades{gsl_Dec01, gsl_Dec0125, gsl_Dec10};
// Ordinals 4 to 8. Together with the decade set this covers the enumeration except gsl_None, and
// no step is in both.
inline constexpr TGraphStepLogSet cGraphStepLogBands{gsl_oct1, gsl_oct3, gsl_oct6, gsl_oct12,
                                                     gsl_oct24};

// ---------------------------------------------------------------------------
// Name tables, indexed by ordinal

inline constexpr std::array<const char *, EnumCount<TCurveParamTypes>> CurveParamShortNames = {
    "x1", "x2", "x3", "Drv", "Param", "Date"};
// A curve of no particular origin shows no source name.
inline constexpr std::array<const char *, EnumCount<TCurveSourceTypes>> CurveSourceNames = {
    "", "System", "Imported", "Created", "Interfaced"};
// The array size comes from EnumCount, so one text too many fails to build. One too few still
// builds: the missing entry is a null pointer, which QString::fromUtf8 turns into an empty name.
inline constexpr std::array<const char *, EnumCount<TGraphStepLogTypes>> StepLogNames = {
    "",           "1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ...", "Octave",
    "Octave 1/3", "Octave 1/6",   "Octave 1/12",  "Octave 1/24"};

// The look-ups raise ERangeError for an ordinal the type does not have.
QString Get_CurveParamShortName(TCurveParamTypes aType);
QString Get_CurveSourceName(TCurveSourceTypes aType);
// An empty result is the name of gsl_None, not an error.
QString Get_StepLogName(TGraphStepLogTypes aType);

// The angle labels of polar graphs; each has a blank on either side.
struct TPolarAngleLabelRec
{
    // In degrees, as the labels show.
    double Angle = 0;
    // Points to a string literal, so nothing is owned or freed, and the default is an empty text
    // rather than null. The degree sign takes two bytes in UTF-8, so the text must be decoded as
    // such.
    const char *Label = ""; // UTF-8
};
// Sorted by rising angle. -180 and 180 are the same direction but have separate entries, because
// their labels differ in sign.
inline constexpr std::array<TPolarAngleLabelRec, 5> cPolarAngleLabels = {
    {{-180, " -180° "}, {-90, " -90° "}, {0, " 0° "}, {90, " +90° "}, {180, " +180° "}}};
