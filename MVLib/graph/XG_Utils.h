/*
 * Turns plain integers into checked enumeration values and bundles those values, with ranges,
 * scalings and pixel geometry, into the records that graph code hands around. Each enumeration
 * declared here is followed by its EnumHigh specialisation, from which the range check, the
 * fallback for a bad number and the length of name tables and per-view arrays are derived. The
 * records are mostly open data whose defaults sit beside the members; the Init_ and Alloc_
 * functions bring an existing record to a defined state before it is used again. The variables at
 * the end are shared by the whole process, so they have to be filled before graph code reads them.
 */
#pragma once
// The graph library's vocabulary: the enumerations and sets every graph unit
// speaks in, their name tables, and the records, event types and process-wide
// defaults they share. Ordinals are stored in graph files, on the clipboard and
// in the settings file, so no value may ever move.

#include "MVLib/K_Utils.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// Pointers to these two classes appear in the event signatures below and nothing here looks inside
// them, so declaring the names is enough. Code that draws through such an event includes the full
// headers itself.
class QPainter;
class TBitmap32;

// ---------------------------------------------------------------------------
// Ordinal ranges

// The highest value of an enumeration; every enumeration here starts at 0.
template <typename E>
inline constexpr E EnumHigh = E(-1);

// Whether a stored ordinal names a value of E.
template <typename E>
constexpr bool Enum_InRange(int64_t aOrdinal)
{
    // The general EnumHigh is E(-1), which fails this test, so an enumeration without a
    // specialisation stops the build here instead of refusing every number at run time. The
    // specialisation has to be declared before the first use that would instantiate the general
    // template.
    static_assert(int32_t(EnumHigh<E>) >= 0, "EnumHigh is not given for this enumeration");
    // The comparison stays in 64 bits, so a stored number is judged before it is narrowed.
    // 4294967296 is refused here, although its low 32 bits are 0 and would pass for a first value.
    // For TGraphTypes the bound is 3: 0 to 3 are accepted, -1 and 4 are not.
    return aOrdinal >= 0 && aOrdinal <= int64_t(EnumHigh<E>);
}

// A stored ordinal as its value, or aDefault when it names none.
template <typename E>
constexpr E Enum_FromOrdinal(int64_t aOrdinal, E aDefault)
{
    // The cast happens only after the range check. Enum_FromOrdinal<TGraphTypes>(1, gt_Cartesian)
    // gives gt_Polar, while 7 gives gt_Cartesian. aDefault itself is returned unchecked, so it has
    // to be a real value of E.
    return Enum_InRange<E>(aOrdinal) ? E(aOrdinal) : aDefault;
}

// The number of values of E, for tables indexed by it.
template <typename E>
inline constexpr size_t EnumCount = size_t(EnumHigh<E>) + 1;

// The foundation's enumerations that graph records and settings carry.
template <>
inline constexpr TAxisTypes EnumHigh<TAxisTypes> = dat_Date;
// This bound also sets the length of TAxisRangeArr, TAxisStepArr and the other arrays sized by
// EnumCount<TBodeTypes>. If the foundation gains a value after btLevelPhase, the bound has to
// follow, or indexing those arrays with the new value runs past their end.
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
    gt_Cartesian,
    gt_Polar,
    gt_Contour,
    gt_Ballon
};
// Appending a graph kind means moving this bound as well. With gt_Ballon (3) left in place, a
// stored 4 would still be refused by Enum_InRange, and Enum_FromOrdinal would quietly answer with
// its default.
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

enum TGraphAxisTypes : int32_t
{
    gar_xAxis,
    gar_yAxis,
    gar_zLAxis,
    gar_zRAxis,
    gar_zAxis,
    gar_Phase,
    // An ordinary ordinal, 6, below the bound gar_Mesh, so Enum_InRange accepts it like the values
    // before it. Passing the range check therefore does not tell a caller that one particular axis
    // was named.
    gar_DontCare,
    gar_Mesh
};
template <>
inline constexpr TGraphAxisTypes EnumHigh<TGraphAxisTypes> = gar_Mesh;

// Not interchangeable with TGraphAxisTypes by a cast, because gal_XYAxis takes ordinal 2 and
// pushes the later values up by one. gar_zLAxis is 2 but gal_ZLAxis is 3, and gar_zAxis is 4 but
// gal_ZAxis is 5. Converting needs a case for each value.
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

// After grt_None the values come in pairs, the Range form on an odd ordinal and the Auto form on
// the even one after it: grt_xAxisRange is 1 and grt_xAxisAuto 2, up to grt_zRAxisRange at 11 and
// grt_zRAxisAuto at 12. The axis order differs from TGraphAxisTypes, as the plain z axis comes
// before the left and right ones.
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

enum TGraphPropertyTypes : int32_t
{
    // As a set member this is bit 0, so a TGraphPropertySet holding only gpy_None is not empty. It
    // must not be used to ask for every page; the empty set does that.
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
    // Zero is the start value of both Log and Oct in TGraphStepRec, and its text in StepLogNames
    // is empty. The three decade steps follow at 1 to 3 and the five octave steps at 4 to 8, which
    // is the split the two step sets further down rely on.
    gsl_None,
    gsl_Dec01,
    gsl_Dec0125,
    gsl_Dec10,
    gsl_oct1,
    gsl_oct3,
    gsl_oct6,
    gsl_oct12,
    gsl_oct24
};
template <>
inline constexpr TGraphStepLogTypes EnumHigh<TGraphStepLogTypes> = gsl_oct24;

// The octave values lie three below their counterparts in TGraphStepLogTypes: gla_oct_1 is 1 and
// gsl_oct1 is 4, gla_oct_24 is 5 and gsl_oct24 is 8. A bare cast would read gla_oct_1 as
// gsl_Dec01. gla_Continuous needs its own case, since 0 plus 3 would land on gsl_Dec10.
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

enum TGridStyleTypes : int32_t
{
    gs_Outside,
    gs_OutsideTicks,
    gs_Inside,
    gs_InsideTicks
};
template <>
inline constexpr TGridStyleTypes EnumHigh<TGridStyleTypes> = gs_InsideTicks;

enum TGridStyleBallonTypes : int32_t
{
    gsb_GridLabels,
    gsb_Labels,
    gsb_Grid,
    gsb_None
};
template <>
inline constexpr TGridStyleBallonTypes EnumHigh<TGridStyleBallonTypes> = gsb_None;

// The first three ordinals, 0 to 2, run parallel to glt_Main, glt_Sub1 and glt_Sub2. The contour
// lines start at 4 because ggl_GraphGridPhase takes 3, so the same step from level to line there
// has an offset of 4, not 3.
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

enum TGridLinePaintTypes : int32_t
{
    gp_Opaque,
    gp_Merge,
    gp_Transparent
};
template <>
inline constexpr TGridLinePaintTypes EnumHigh<TGridLinePaintTypes> = gp_Transparent;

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
    // The prefix glt_ is also used by TGraphGridLevelTypes. Both enumerations are unscoped, so
    // their names share one scope and convert to integers without a cast: glt_Number and glt_Main
    // are both 0. A new value must avoid names already taken there, and only the declared type of
    // a variable tells which meaning a number has.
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

enum TGraphAlignTypes : int32_t
{
    // These names share the prefix gal_ with the axis locations, where gal_XAxis is also 0. Keep
    // variables and parameters typed as TGraphAlignTypes instead of int32_t, so that the compiler
    // refuses a value from the other enumeration.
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
    // TGraphSizingDirTypes uses the prefix gsd_ too, with gsd_Fixed, gsd_Horiz and gsd_Vert at 0
    // to 2, the ordinals of the first three densities here. A stored number has to be converted
    // with the enumeration its field was written from, because the range check would accept it for
    // either.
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

// Three things follow this order: CurveParamShortNames, the array type TCurveParamValueArr and the
// switch in TCurveExtParamRec::TParamsView. A value appended here lengthens both arrays by itself,
// but its name and its case have to be added by hand. Without them the table entry is a null
// pointer and the view raises ERangeError for the new value.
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

enum TGraphManuTypes : int32_t
{
    // Zero means off, and it is the value a fresh TCurveManuRec carries in Typ. The prefix gmt_
    // returns in TGraphMoveTypes, where 0 is gmt_Move, so the two must not be mixed through plain
    // integers.
    gmt_Off,
    gmt_OnDot,
    gmt_OnLine
};
template <>
inline constexpr TGraphManuTypes EnumHigh<TGraphManuTypes> = gmt_OnLine;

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

enum TGraphProcWinCompTypes : int32_t
{
    // The main value comes before the sub value here, while TGraphProcWinRec declares v1sub before
    // v1main and v2sub before v2main. An ordinal therefore cannot serve as the position of a
    // member in that record; each component needs its own case.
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

enum TAnnotTypes : int32_t
{
    // As the only value it makes the bound 0: Enum_InRange accepts nothing but 0, and a table
    // sized by EnumCount has one entry.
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

// The extra spf_EMF shifts everything after WMF by one against TCopyPicFormatTypes: cpf_PNG is 1
// but spf_PNG is 2. A cast from the copy format would turn PNG into EMF and JPG into PNG, so the
// formats have to be matched value by value.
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
// The two sets do not overlap. The decade set holds ordinals 1 to 3, bits worth 2 + 4 + 8 = 14,
// and this one ordinals 4 to 8, bits worth 16 + 32 + 64 + 128 + 256 = 496. gsl_None is in neither,
// and a step appended to the enumeration stays out of both until it is listed.
inline constexpr TGraphStepLogSet cGraphStepLogBands{gsl_oct1, gsl_oct3, gsl_oct6, gsl_oct12,
                                                     gsl_oct24};

// ---------------------------------------------------------------------------
// Name tables, indexed by ordinal

inline constexpr std::array<const char *, EnumCount<TCurveParamTypes>> CurveParamShortNames = {
    "x1", "x2", "x3", "Drv", "Param", "Date"};
// A curve of no particular origin shows no source name.
inline constexpr std::array<const char *, EnumCount<TCurveSourceTypes>> CurveSourceNames = {
    "", "System", "Imported", "Created", "Interfaced"};
// Position decides the meaning: entry 3, "1, 10, 100, ...", belongs to gsl_Dec10 and entry 4,
// "Octave", to gsl_oct1. A surplus text does not compile, but a forgotten one does: std::array
// fills the rest with null pointers. Every new step therefore needs its text in the same change.
inline constexpr std::array<const char *, EnumCount<TGraphStepLogTypes>> StepLogNames = {
    "",           "1, 2, 3, ...", "1, 2, 5, ...", "1, 10, 100, ...", "Octave",
    "Octave 1/3", "Octave 1/6",   "Octave 1/12",  "Octave 1/24"};

// The look-ups raise ERangeError for an ordinal the type does not have.
QString Get_CurveParamShortName(TCurveParamTypes aType);
// The table entry for gst_InDifferent is empty, so an empty text is a regular answer and no sign
// of a bad ordinal. Callers that build a longer text around the name should allow for it.
QString Get_CurveSourceName(TCurveSourceTypes aType);
QString Get_StepLogName(TGraphStepLogTypes aType);

// The angle labels of polar graphs; each has a blank on either side.
struct TPolarAngleLabelRec
{
    // In degrees, the number the label spells out. -180 and 180 point the same way on a circle yet
    // have separate entries, so a search by angle must not fold the one into the other if the sign
    // in the label is to be right.
    double Angle = 0;
    // Convert it with QString::fromUtf8. The degree sign takes two bytes, so byte length and
    // character count differ: the label for 0 has four characters but five bytes.
    const char *Label = ""; // UTF-8
};
inline constexpr std::array<TPolarAngleLabelRec, 5> cPolarAngleLabels = {
    {{-180, " -180° "}, {-90, " -90° "}, {0, " 0° "}, {90, " +90° "}, {180, " +180° "}}};

// ---------------------------------------------------------------------------
// Platform pixel formats of exported bitmaps, in the order the picture window
// offers them; the last one is black and white.

enum TPixelFormat : int32_t
{
    // The ordinal is a position in the list and not a bit depth: pf8bit is 3 and pf24bit is 6.
    // Code that needs bits per pixel has to map each value.
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfMonochrome
};
template <>
inline constexpr TPixelFormat EnumHigh<TPixelFormat> = pfMonochrome;

// ---------------------------------------------------------------------------
// Records. Plain values: a copy owns copies of its texts and buffers.

// X0, Y0, X1, Y1 | P0, P1 | R | polar circle P, R0, PolarType
struct T4Point
{
    // Four integers with several readings: two points, a rectangle, or a polar circle. The
    // accessors below all work on this one store, so writing through one reading changes the
    // others. A circle at (200, 150) with radius 80 and type dpt_SemiHi is stored as 200, 150, 80,
    // 1; R() would then return those numbers as a rectangle that means nothing. The record does
    // not note which reading applies, so the owner has to know.
    int32_t X0 = 0;
    int32_t Y0 = 0;
    int32_t X1 = 0;
    int32_t Y1 = 0;

    TPoint P0() const { return {X0, Y0}; }
    void Set_P0(TPoint p) { X0 = p.X, Y0 = p.Y; }
    TPoint P1() const { return {X1, Y1}; }
    void Set_P1(TPoint p) { X1 = p.X, Y1 = p.Y; }
    // Hands the four numbers over as they are, without sorting them. If the second point lies left
    // of or above the first, Right is less than Left or Bottom less than Top, and code that needs
    // an ordered rectangle has to put it in order first.
    TRect R() const { return {X0, Y0, X1, Y1}; }
    void Set_R(const TRect &r) { X0 = r.Left, Y0 = r.Top, X1 = r.Right, Y1 = r.Bottom; }
    TPoint P() const { return P0(); }
    void Set_P(TPoint p) { Set_P0(p); }
    // The radius lives in X1. The non-const form returns a reference, so R0() = 80 stores
    // directly, and a later Set_P1 or Set_R overwrites the radius.
    int32_t &R0() { return X1; }
    int32_t R0() const { return X1; }
    // Y1 is cast without a check. The result names a polar type only while Y1 is 0, 1 or 2; after
    // Set_P1 with a Y of 150 it would be 150. Read it only when the record was filled as a circle,
    // and check a number from storage with Enum_InRange before passing it on.
    TGraphPolarTypes PolarType() const { return TGraphPolarTypes(Y1); }
    void Set_PolarType(TGraphPolarTypes t) { Y1 = t; }
    bool operator==(const T4Point &) const = default;
};

struct TGraphRectRec
{
    TRect Graph;
    TRect NumLeg;
    TRect AxisLeg;
    TRect ExLeg;
    TRect AnnotLeg;
    TRect Env;
    TRect LevelLeg;
    bool operator==(const TGraphRectRec &) const = default;
};

struct TGraphMarkerLegendRec
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    int32_t HorizAlign = 0;
    QString MarkerStr;
    QString ProcWinStr;
    QString ManuStr;
    bool operator==(const TGraphMarkerLegendRec &) const = default;
};

struct TGraphViewRec
{
    TGraphTypes GraphType = gt_Cartesian;
    TAxisTypes xAxisType = dat_lin;
    TMinMaxRec xRange;
    TUnitTypes xUnits = ut_SCI;
    double xLigShift = 0;
    TAxisTypes yAxisType = dat_lin;
    TMinMaxRec yRange;
    TUnitTypes yUnits = ut_SCI;
    TAxisTypes zAxisType = dat_lin;
    TAxisTypes zRAxisType = dat_lin;
    TMinMaxRec zRange;
    TMinMaxRec zRRange;
    double zLigShift = 0;
    double zRLigShift = 0;
    TUnitTypes zUnits = ut_SCI;
    TUnitTypes zRUnits = ut_SCI;
    TBodeTypes zBodeType = btReal;
    TBodeTypes zRBodeType = btReal;
    // Both flags start false, so a fresh view reports values on neither value axis. They are
    // separate because the left and right axes have their own type, range, units and view, and one
    // can hold data while the other does not.
    bool zHasValues = false;
    bool zHasValuesR = false;
    // For polar graphs, to be read through P, R0 and PolarType. In a fresh record all four
    // integers are 0, which reads as a full circle of radius 0; code that divides by the radius
    // has to rule that out.
    T4Point Pol;
    TRect GraphRect;
    TRect LevelLegendRect;
    bool HasLegend = false;
    TDataPropRec DataProps;
    bool operator==(const TGraphViewRec &) const = default;
};

// Axis ranges and steps

struct TGraphStepRec
{
    double Lin = 0;
    double Ratio = 0;
    TGraphStepLogTypes Log = gsl_None;
    TGraphStepLogTypes Oct = gsl_None;
    TRoundingModeTypes RoundingMode = rmt_Auto;
    // The comparison is generated from the members, so a new member takes part without further
    // work. Doubles are compared exactly: a step computed as 0.1 + 0.2 differs from one entered as
    // 0.3, and a NaN makes the record unequal even to itself.
    bool operator==(const TGraphStepRec &) const = default;
};

struct TIsoGridRec
{
    TGraphIsoModeTypes Mode = ism_off;
    // One number for each pairing of linear and logarithmic on the y and x axes, so switching an
    // axis type need not overwrite what was set for another pairing. A fresh record holds 0 in all
    // four, with Mode off.
    double yLin_xLin = 0;
    double yLin_xLog = 0;
    double yLog_xLin = 0;
    double yLog_xLog = 0;
    bool operator==(const TIsoGridRec &) const = default;
};

struct TGraphLegendFormatRec
{
    TDeciUnitsRec DeciUnits;
    QString LegendStr;
    bool DefRangeActive = false;
    bool operator==(const TGraphLegendFormatRec &) const = default;
};

// What the tick, grid and range routines need to know about one axis.
struct TGraphRangeRec
{
    TAxisTypes AxisType = dat_lin;
    TAxisTypes xAxisType = dat_lin;
    TAxisTypes yAxisType = dat_lin;
    TBodeTypes BodeType = btReal;
    TMinMaxRec R;
    // With a linear step of 10, an R from 3 to 47 widens to 0 to 50. The result is stored and not
    // worked out on access, so after a change to R or Step it has to be derived again, or the grid
    // will be drawn for the earlier range.
    TMinMaxRec RR; // R widened to whole steps; grid values lie inside it
    TMinMaxRec xR;
    TMinMaxRec yR;
    TGraphStepRec Step;
    double LigShift = 0;
    double FixeddB = 0;
    double FixedDecades = 0;
    bool LogDyn = false;
    TRect GR;
    TRect NLR;
    TRect GRR;
    int32_t Spacer = 0;
    int32_t YLegOffset = 0;
    T4Point Pol;
    TGraphTypes GraphType = gt_Cartesian;
    TGraphAxisTypes GraphAxisType = gar_xAxis;
    TDeciUnitsRec DeciUnits;
    bool IsEng = false;
    bool IsShifting = false;
    TIsoGridRec IsoGrid;
    bool GridError = false;
    bool operator==(const TGraphRangeRec &) const = default;
};

struct TContourRenderLevelRec
{
    TContourRenderLevelTypes RenderLevelType = crl_All;
    double Value = 0;
    bool operator==(const TContourRenderLevelRec &) const = default;
};

// Curves

// One array of curve values: N doubles, or N complex values when IsVector. The
// array belongs to the curve that allocated it; a shared abscissa belongs to the
// curve family, so copies of the record refer to the same array.
struct TCurvePointsRec
{
    // Counts elements, not doubles. A size in bytes therefore depends on IsVector: it is N times
    // the size of a double or N times the size of a complex value, and copying N doubles from a
    // complex array would leave part of it behind.
    int32_t N = 0;
    // The record has no destructor, so dropping a copy frees nothing and releasing the array is an
    // explicit step of its owner. A curve that finds this flag set has to leave the array to the
    // family, since other curves still point to it.
    bool IsShared = false;
    bool IsContPhase = false;
    bool IsVector = false;
    PCurveRealArr R = nullptr; // complex arrays are stored through Set_C and read through C

    // Reinterprets the pointer and converts no data, so it is valid only for an array that was
    // stored through Set_C; check IsVector first. A null R comes back as a null pointer.
    PCurveComplexArr C() const { return reinterpret_cast<PCurveComplexArr>(R); }
    void Set_C(PCurveComplexArr c) { R = reinterpret_cast<PCurveRealArr>(c); }
    // R is compared as an address. Two arrays with identical numbers at different places make the
    // records unequal, while two copies of one record stay equal even after the values they point
    // to have changed.
    bool operator==(const TCurvePointsRec &) const = default;
};

struct TCurvePaintStyleRec
{
    int32_t ColorIndex = 0;
    bool ForceSolid = false;
    TCurveSymbolTypes Symbol = cst_none;
    bool Hide = false;
    bool operator==(const TCurvePaintStyleRec &) const = default;
};

// Index, Comp | Index1, Index2
struct TCurveManuRec
{
    bool IsMoveXY = false;
    TGraphManuTypes Typ = gmt_Off;
    int32_t Index = 0;
    int32_t Comp = 0;
    TPoint P_1;
    TPoint P0;
    TPoint P1;

    // Second names for Index and Comp, for the case where the record holds two indices instead of
    // an index and a component. Index2() = 5 sets Comp to 5, so the two uses exclude each other
    // within one record.
    int32_t &Index1() { return Index; }
    int32_t Index1() const { return Index; }
    int32_t &Index2() { return Comp; }
    int32_t Index2() const { return Comp; }
    bool operator==(const TCurveManuRec &) const = default;
};

struct TCurveManuPointRec
{
    TPoint P;
    bool Selected = false;
    int32_t DoSelect = 0;
    bool operator==(const TCurveManuPointRec &) const = default;
};
using TCurveManuPointArr = std::vector<TCurveManuPointRec>;
using PCurveManuPointArr = TCurveManuPointRec *;

// Abscissa scaling x * Stretch + Shift.
struct TCurveScaleAxisRec
{
    bool HasScale = false;
    // The stretch is applied before the shift. With Stretch 2 and Shift 3, x = 5 becomes 5 * 2 + 3
    // = 13; shifting first would give 16. Undoing it means subtracting Shift and then dividing by
    // Stretch, which must not be 0. The defaults 1 and 0 leave x unchanged.
    double Stretch = 1.0;
    double Shift = 0;
    bool operator==(const TCurveScaleAxisRec &) const = default;
};

struct TCurveScaleValueRec
{
    bool HasScale = false;
    double Ampl = 1.0;
    double dBLevel = 0;
    double DCOffset = 0;
    bool operator==(const TCurveScaleValueRec &) const = default;
};

// Time delay t, distance x and phase angle phi in degrees.
struct TCurveScalePhaseRec
{
    bool HasPhase = false;
    bool Conj = false;
    double t = 0;
    double x = 0;
    // The standard trigonometric functions take radians, so the angle has to be multiplied by pi /
    // 180 first: 90 becomes about 1.5708.
    double phi = 0;
    bool operator==(const TCurveScalePhaseRec &) const = default;
};

struct TCurveScaleRec
{
    TDataPropRec Props;
    // Separate from ScaleValue.Ampl, and both start at 1. Setting one back to 1 leaves the other
    // in force, so returning to the neutral scaling means resetting both.
    double Amplification = 1.0;
    TCurveScalePhaseRec Phase;
    TCurveScaleValueRec ScaleValue;
    TCurveScaleAxisRec ScaleXAxis;
    bool operator==(const TCurveScaleRec &) const = default;
};

struct TCurveParamRec
{
    TCurveScaleRec Scaling;
    bool IsVector = false;
    TCurveSourceTypes SourceType = gst_InDifferent;
    bool operator==(const TCurveParamRec &) const = default;
};

struct TCreateSharedCurveRec
{
    // The length of the one abscissa that all NumCurves curves have in common. Four curves over
    // 100 points hold 400 values but need only 100 abscissa values.
    int32_t NumAbscPoints = 0;
    int32_t NumCurves = 0;
    TDataPropRec DataProps;
    bool IsVector = false;
    TUnitTypes AbscUnits = ut_SCI;
    TUnitTypes ValUnits = ut_SCI;
    bool operator==(const TCreateSharedCurveRec &) const = default;
};

using TCurveParamValueArr = std::array<double, EnumCount<TCurveParamTypes>>;

// Measuring position and conditions of a curve. Params()[cpy_x1 .. cpy_x3] are
// Coord's components, then Driving, Param and Date.
struct TCurveExtParamRec
{
    TCoordSystemTypes CoordType = gcs_Cartesian;
    T3Vector CoordFront;
    T3Vector CoordTop;
    bool DrvIsRms = false;
    TCurveParamTypes AsYAxis = cpy_x1;
    T3Vector Coord;
    double Driving = 0;
    double Param = 0;
    TDateTime Date = 0;

    // Gives the separate members of the record an index without moving them into an array. The
    // same switch serves two forms: with Ref as double & an assignment such as Params()[cpy_x2] =
    // 0.5 writes Coord.y, and with Ref as double a const record hands out copies. The view keeps a
    // reference to its record and must not outlive it, so use it at once instead of storing it.
    template <typename Rec, typename Ref>
    class TParamsView
    {
    public:
        explicit TParamsView(Rec &aRec) : FRec(aRec) {}
        // An index outside TCurveParamTypes raises ERangeError.
        Ref operator[](TCurveParamTypes i) const
        {
            // There is no default branch, so a compiler that warns about unhandled enumeration
            // values can point out a missing case. A number cast from outside, such as 6, matches
            // no case and falls through to the throw.
            switch (i) {
            case cpy_x1:
                return FRec.Coord.x;
            case cpy_x2:
                return FRec.Coord.y;
            case cpy_x3:
                return FRec.Coord.z;
            case cpy_Drv:
                return FRec.Driving;
            case cpy_Param:
                return FRec.Param;
            case cpy_Date:
                // In the writable view this binds a double & to Date, so TDateTime has to remain a
                // type that such a reference can bind to. If it became a class of its own, the
                // view would no longer compile.
                return FRec.Date;
            }
            throw ERangeError();
        }

    private:
        Rec &FRec;
    };
    TParamsView<TCurveExtParamRec, double &> Params()
    {
        return TParamsView<TCurveExtParamRec, double &>(*this);
    }
    TParamsView<const TCurveExtParamRec, double> Params() const
    {
        return TParamsView<const TCurveExtParamRec, double>(*this);
    }
    // Answers the values as an array of their own, in the order of TCurveParamTypes. Changing the
    // array leaves the record alone until Set_Params writes it back, whereas Params() works on the
    // members directly.
    TCurveParamValueArr Get_Params() const;
    void Set_Params(const TCurveParamValueArr &aParams);
    bool operator==(const TCurveExtParamRec &) const = default;
};

// A block of user data attached to a curve or a contour graph; Size is the
// length of Data. Holders write through the pointer Alloc_UserParamRec gives,
// so the bytes are never shared between copies.
struct TCurveUserParamRec
{
    QString IDStr;
    // Held beside Data, so the two have to change together; Alloc_UserParamRec is the way to do
    // that. Resizing Data directly leaves this number behind and can also invalidate a pointer a
    // holder still writes through.
    int32_t Size = 0;
    std::vector<uint8_t> Data;
    bool operator==(const TCurveUserParamRec &) const = default;
};

struct TCurveColorRec
{
    TCurveSymbolTypes Symbol = cst_none;
    TColor C = clBlack;
    bool operator==(const TCurveColorRec &) const = default;
};

// Value arrays of several curves, sorted together.
using TCurveRealArrVector = std::vector<PCurveRealArr>;
using TCurveComplexArrVector = std::vector<PCurveComplexArr>;

// Contours, colours and pictures

// A contour grid: z[row][col] over x (Cols values) and y (Rows values), with the
// pixel column Xp and row Yp of every node. The buffers hold RowsMem rows; Rows
// and Cols say how many of them are in use.
struct TContourMapRec
{
    int32_t Rows = 0;
    int32_t Cols = 0;
    // Rows must not exceed this number. After Alloc_ContourMapRec(64, 128, aMap) it is 64 and each
    // row has room for 128 columns; a caller that fills 40 rows sets Rows to 40 and leaves RowsMem
    // at 64.
    int32_t RowsMem = 0;
    // The row comes first: z[row][col] belongs to the point x[col], y[row]. Loop up to Rows and
    // Cols and not to the vector sizes, which include cells that are allocated but not in use.
    std::vector<TZahlVector> z;
    TZahlVector x;
    TZahlVector y;
    TIntegerVector Xp;
    TIntegerVector Yp;
    // Compares whole buffers, spare rows included. Two maps that agree in every used cell are
    // still unequal when their RowsMem or the leftovers in unused rows differ.
    bool operator==(const TContourMapRec &) const = default;
};

struct TContourLevelsRec
{
    int32_t N = 0;
    TZahlVector Ls;
    TColorVector Cs;
    TColor BkColor = 0;
    bool operator==(const TContourLevelsRec &) const = default;
};

struct TContourMapZRec
{
    TContourMapZTypes ProcType = cmz_First;
    double yValue = 0;
    // yValue starts at 0, which can just as well be a wanted value, so the number alone cannot
    // show whether one was given. Set the flag together with yValue.
    bool IsSpec_yValue = false;
    bool operator==(const TContourMapZRec &) const = default;
};

struct TContourOutlineRec
{
    int32_t PenWidth = 0;
    TContourOutlinePaintTypes PaintType = coup_Opaque;
    TColor C = clBlack;
    bool operator==(const TContourOutlineRec &) const = default;
};

struct TBkGroundColorRec
{
    TBkGroundPaintTypes PaintType = bp_Opaque;
    TColor C = clBlack;
    bool operator==(const TBkGroundColorRec &) const = default;
};

struct TGridLineColorRec
{
    TGraphPenStyleTypes Style = gps_Solid;
    int32_t Penwidth = 0;
    TGridLinePaintTypes PaintType = gp_Opaque;
    TColor C = clBlack;
    bool operator==(const TGridLineColorRec &) const = default;
};

// Two user icons, a large and a small variant; the streams hold the picture files.
struct TGraphUserIconsRec
{
    bool Show = false;
    bool Transparent = false;
    TQuadCornerTypes IconPos = qct_TopLeft;
    TUserIconFormatTypes IconFormat1 = uif_Unknown;
    TUserIconFormatTypes IconFormat2 = uif_Unknown;
    // IconFormat1 describes these bytes and Name1 goes with them, as the members ending in 2 do
    // for the other icon. Replace the three together, or the picture will be decoded in the wrong
    // format.
    QByteArray Stream1;
    QByteArray Stream2;
    QString Name1;
    QString Name2;
    bool operator==(const TGraphUserIconsRec &) const = default;
};

// GraphWidth and GraphHeight are in Units.
struct TGraphCopyPicRec
{
    // A record that is merely constructed is not the one Init_GraphCopyPicRec gives: it is 0 by 0
    // millimetres and copies as WMF. Changing Units converts nothing, so a width of 100 meant as
    // millimetres would become 100 pixels unless GraphWidth and GraphHeight are recalculated too.
    TMarginUnitTypes Units = mu_Millimeter;
    double GraphWidth = 0;
    double GraphHeight = 0;
    TGraphSizingModeTypes SizingMode = gsm_GraphArea;
    TGraphDoExtPaintSet DoItems;
    TQuadCornerTypes UserIconPos = qct_TopLeft;
    TPixelFormat Bmp_PixelFormat = pfDevice;
    TCopyPicFormatTypes CopyFormat = cpf_WMF;
    TGraphTypes GraphType = gt_Cartesian;
    TGraphCtrlExtPaintSet Ctrl;
    bool operator==(const TGraphCopyPicRec &) const = default;
};

// Edge 1 runs from v1sub (outer) to v1main (inner), edge 2 from v2main (inner)
// to v2sub (outer).
struct TGraphProcWinRec
{
    bool Active = false;
    TProcWinSideTypes SideType = pwst_Up;
    // Along the axis the four values run v1sub, v1main, v2main, v2sub, for example 80, 100, 1000,
    // 1250, but the second pair is declared sub first. A braced list in axis order would swap
    // v2main and v2sub, so assign these members by name.
    double v1sub = 0;
    double v1main = 0;
    double v2sub = 0;
    double v2main = 0;
    TProcWinTypes WinType1 = pwt_Heav;
    TProcWinTypes WinType2 = pwt_Heav;
    bool OnlyPhase = false;
    bool operator==(const TGraphProcWinRec &) const = default;
};

struct TCurveDefaultsRec
{
    QString CurveNameStub;
    TCurveSelDrawTypes CurveSelDrawType = csd_Bold;
    int32_t CurveSelDrawLimit = 0;
    int32_t LegendsDrawLimit = 0;
    bool operator==(const TCurveDefaultsRec &) const = default;
};

struct TBallonDefaultsRec
{
    TTriZahl InitViewRot;  // degrees
    double MergeAngle = 0; // degrees
    bool operator==(const TBallonDefaultsRec &) const = default;
};

// One setting per view of the data on the value axes.
using TAxisRangeArr = std::array<TMinMaxRec, EnumCount<TBodeTypes>>;
using TAxisPrevRangeArr = std::array<TMinMaxRec, 10>; // ten ranges back
using TAxisPrevRangeMat = std::array<TAxisRangeArr, 10>;
using TAxisStepArr = std::array<TGraphStepRec, EnumCount<TBodeTypes>>;
using TAxisTypeArr = std::array<TAxisTypes, EnumCount<TBodeTypes>>;
using TIsoGridArr = std::array<TIsoGridRec, EnumCount<TBodeTypes>>;
using TContourRenderLevelArr = std::array<TContourRenderLevelRec, EnumCount<TBodeTypes>>;
using TGridLevelTypeArr = std::vector<TGraphGridLevelTypes>;

// The link between a graph and the data set shown in it.
class TGraphLinkIDClass : public TObject
{
public:
    // The TObject base lets a link be passed wherever a TObject pointer is expected. Unlike the
    // records above, it declares no comparison, so two links have to be compared member by member.
    QString LinkIDStr;
    int64_t DataID = 0;
    int64_t GraphID = 0;
    TGraphTypes GraphType = gt_Cartesian;
};

// ---------------------------------------------------------------------------
// Event types

using TGraphDrawSketchEvent = std::function<void(
    TSender Sender, QPainter *Canvas, const TRect &GraphRect, const TPoint &GraphCenter)>;
using TGraphDrawSketchG32Event =
    std::function<void(TSender Sender, QPainter *Canvas, TBitmap32 *Bmp32, const TRect &GraphRect,
                       const TPoint &GraphCenter)>;
using TCurveColorChangedEvent =
    std::function<void(TSender Sender, TObject *DC, TColor aColor, bool aHasSymbols)>;
using TGraphRangeEvent = std::function<void(TSender Sender, TGraphRangeTypes RangeType)>;
using TGraphLegendEvent = std::function<void(TSender Sender, TGraphAxisTypes GraphAxisType)>;
using TGraphDataPropEvent = std::function<void(TSender Sender, const TDataPropRec &DataProp)>;
using TGraphAssignStyleEvent =
    std::function<void(TSender Sender, TObject *aStyle, bool aWithLegends, bool aWithDefRanges)>;
using TGraphSizingEvent = std::function<void(TSender Sender, TGraphSizingDirTypes SizingType,
                                             bool ItemsChanged, TWHRec NewSize)>;
using TGraphItemSelEvent =
    std::function<void(TSender Sender, TObject *GraphItem, TGraphItemSelTypes SelType)>;
using TDblClickGraphAreaProc = std::function<void(
    TSender Sender, const TPoint &aMousePos, TGraphAxisTypes aGraphAxisType, bool aCtrlPressed)>;

// ---------------------------------------------------------------------------
// Initialisers

void Init_GraphRangeRec(TGraphRangeRec &aRec);
void Init_GraphStepRec(TGraphStepRec &aRec);
void Init_IsoGridRec(TIsoGridRec &aRec);
// Three decimals in aUnit, no legend text.
void Init_LegendFormatRec(TGraphLegendFormatRec &aRec, TUnitTypes aUnit);
void Init_CurveScaleAxisRec(TCurveScaleAxisRec &aRec);
void Init_CurveScaleValueRec(TCurveScaleValueRec &aRec);
// The neutral scaling; Reset_ keeps the data properties.
void Init_CurveScaleRec(TCurveScaleRec &aRec);
void Reset_CurveScaleRec(TCurveScaleRec &aRec);
// The counts are neighbouring parameters of the same type, so swapping them compiles: 100 points
// for 4 curves would become 4 points for 100 curves. The two overloads differ in whether the data
// properties come as a finished record or as a domain and a level type. The result goes into the
// last argument.
void Init_CreateSharedCurveRec(int32_t aNumAbscPoints, int32_t aNumCurves,
                               const TDataPropRec &aDataProps, bool aIsVector,
                               TUnitTypes aAbscUnits, TUnitTypes aValUnits,
                               TCreateSharedCurveRec &aRec);
// The level reference stays 1.
void Init_CreateSharedCurveRec(int32_t aNumAbscPoints, int32_t aNumCurves, TDomainTypes aDomain,
                               TdBLevelTypes aLevelType, bool aIsVector, TUnitTypes aAbscUnits,
                               TUnitTypes aValUnits, TCreateSharedCurveRec &aRec);
// Spherical coordinates on the front axis, dated now.
void Init_CurveExtParamRec(TCurveExtParamRec &aRec);
// 100 mm square in the program's margin unit, header shown, copied as JPEG.
void Init_GraphCopyPicRec(TGraphCopyPicRec &aRec);
void Init_ContourLevelsRec(TContourLevelsRec &aRec);
// Releases the levels and colours; with them goes their count.
void Free_ContourLevelsRec(TContourLevelsRec &aRec);
void Init_ContourMapRec(TContourMapRec &aMap);
// Releases every buffer, then for n > 0 allocates n rows of m zeros with their
// x, y, Xp and Yp, and sets RowsMem to n. Rows and Cols are left 0 for the
// caller to set. A failed allocation leaves the record empty and raises
// std::bad_alloc.
void Alloc_ContourMapRec(int32_t n, int32_t m, TContourMapRec &aMap);
// Replaces the block by aSize zero bytes named aIDStr; answers the bytes, or
// nullptr for a size of 0 or less.
void *Alloc_UserParamRec(const QString &aIDStr, int32_t aSize, TCurveUserParamRec &aRec);

// ---------------------------------------------------------------------------
// Process-wide defaults, set at start-up and read over from the settings file

inline constexpr TBallonDefaultsRec cBallonDefaults{{-60, 0, 0}, 2.0};

// Ordinary variables without a lock, visible to the whole process. Do not read them from the
// initialiser of another global object, because the order of initialisation across source files is
// not fixed and CurveNameStub or the font name might not be constructed yet.
extern TCurveDefaultsRec CurveDefaults;
extern QString GraphDefFontName;
// The changeable counterpart of cBallonDefaults, whose values are fixed at compile time: a view
// rotation of -60, 0, 0 and a merge angle of 2 degrees. User settings belong in this variable.
extern TBallonDefaultsRec BallonDefaults;

// Has to run before the settings file is read. Called afterwards, it would replace the values just
// loaded with the built-in ones.
void Init_CurveDefaults();
void Reset_BallonDefaults();
