#pragma once
// The value records of the layout and picture-export styles: grid and colours,
// legend formats, default ranges, level ranges, spacing, fonts, curve drawing
// and user icons, with their initial values and the two field-by-field
// operations the styles build on: equality, and inheritance from an ancestor
// style that changes from Old to New (a field that still holds Old's value
// takes New's; a field the user changed keeps its own).

#include "MVLib/graph/XG_HSL_Utils.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <array>
#include <cstdint>

// The library's default graph font size, in points.
inline constexpr int32_t cGraphDefFontSize = 8;

using TGridStyleArr = std::array<TGridStyleTypes, EnumCount<TGraphTypes>>;

struct TStyleGridStyleRec
{
    TGridStyleArr GridStyles{};
    TGridStyleBallonTypes GridStyleBallon = gsb_GridLabels;
    bool ShowCoordAxisBallon = false;
    bool LogDynAbsc = false;
    bool LogDynOrdi = false;
    TGraphRightOrdiTypes RightOrdi = gro_Coupled;
    TGraphSizingTypes SizingType = gsz_Window;
    double AspectRatio = 0;
    TGraphLegendLayoutTypes LegendLayout = gll_Horiz;
    TGraphHeaderAlignTypes HeaderAlign = ghat_LeftAligned;
    TUnitBracketTypes UnitBracketType = ubt_Round;
    bool ShowBodeType = false;
    bool HorizLegendCentered = false;
    int32_t GraphLineWidth = 0;
    TGraphFrameTypes GraphFrameType = gft_Line;
    TBkGroundHSLArr BkGroundHSLs{};
    TGridLineHSLArr GridLineHSLs{};
    TGridItemHSLArr GridItemHSLs{};
    bool operator==(const TStyleGridStyleRec &) const = default;
};

// Legend formats per graph type and axis.
struct TStyleLegendCartesianRec
{
    TGraphLegendFormatRec xAxis, zLAxis, zRAxis;
    bool operator==(const TStyleLegendCartesianRec &) const = default;
};
struct TStyleLegendPolarRec
{
    TGraphLegendFormatRec xAxis, zLAxis, zRAxis;
    bool operator==(const TStyleLegendPolarRec &) const = default;
};
struct TStyleLegendContourRec
{
    TGraphLegendFormatRec xAxis, yAxis, zAxis;
    bool operator==(const TStyleLegendContourRec &) const = default;
};
struct TStyleLegendBallonRec
{
    TGraphLegendFormatRec xAxis, yAxis, zAxis;
    bool operator==(const TStyleLegendBallonRec &) const = default;
};
struct TStyleLegendsRec
{
    TStyleLegendCartesianRec Cartesian;
    TStyleLegendPolarRec Polar;
    TStyleLegendContourRec Contour;
    TStyleLegendBallonRec Ballon;
    bool operator==(const TStyleLegendsRec &) const = default;
};

// Default axis ranges; DefRangeSet says which parts of the default apply.
struct TStyleRangeRec
{
    TBodeTypes BodeType = btReal;
    TAxisTypes AxisType = dat_lin;
    TGraphStepRec Step;
    double LigShift = 0;
    TMinMaxRec Range;
    TGraphDefRangeSet DefRangeSet;
    bool operator==(const TStyleRangeRec &) const = default;
};
struct TStyleDefRangeCartesianRec
{
    TStyleRangeRec xAxis, zLAxis, zRAxis;
    TIsoGridRec Iso_zLAxis, Iso_zRAxis;
    bool operator==(const TStyleDefRangeCartesianRec &) const = default;
};
struct TStyleDefRangePolarRec
{
    TGraphPolarTypes PolarType = dpt_Full;
    bool HasPolarType = false;
    TStyleRangeRec zLAxis, zRAxis;
    bool operator==(const TStyleDefRangePolarRec &) const = default;
};
struct TStyleDefRangeContourRec
{
    TStyleRangeRec xAxis, yAxis, zAxis;
    TIsoGridRec Iso_yAxis;
    bool operator==(const TStyleDefRangeContourRec &) const = default;
};
struct TStyleDefRangeBallonRec
{
    TStyleRangeRec xAxis, yAxis, zAxis;
    TIsoGridRec Iso_yAxis;
    bool operator==(const TStyleDefRangeBallonRec &) const = default;
};
struct TStyleDefRangeRec
{
    TStyleDefRangeCartesianRec Cartesian;
    TStyleDefRangePolarRec Polar;
    TStyleDefRangeContourRec Contour;
    TStyleDefRangeBallonRec Ballon;
    bool operator==(const TStyleDefRangeRec &) const = default;
};

struct TStyleRangeLevelRec
{
    double FixeddB = 0;
    double FixedDecades = 0;
    bool operator==(const TStyleRangeLevelRec &) const = default;
};

// Filled only when a first-version layout is read.
struct TStyleOldAxisCompatibilityRec
{
    bool Applicable = false;
    double dB_Oct = 0;
    TGraphOldLogAbscTypes LogAbscType = gla_Continuous;
    TGraphOldLogOrdiTypes LogOrdiType = glo_LogDecades;
    bool operator==(const TStyleOldAxisCompatibilityRec &) const = default;
};

// Every length except BallonGridSpacing is in Units.
struct TStyleSpacingRec
{
    TMarginUnitTypes Units = mu_Millimeter;
    double Spacer = 0;
    double NumLegLeft = 0;
    double NumLegRight = 0;
    double ContourLevelLegendWidth = 0;
    int32_t BallonGridSpacing = 0;
    double Top = 0;
    double Bottom = 0;
    bool operator==(const TStyleSpacingRec &) const = default;
};

// SizeDiff is added to the base size.
struct TStyleGraphFontSubRec
{
    int32_t SizeDiff = 0;
    TFontStyleSet StyleSet;
    TColor Color = clBlack;
    bool ColorAuto = false;
    bool operator==(const TStyleGraphFontSubRec &) const = default;
};
using TStyleGraphFontSubArr = std::array<TStyleGraphFontSubRec, EnumCount<TGraphLegendTypes>>;

struct TStyleGraphFontRec
{
    QString Name;
    int32_t Size = 0; // points
    bool SizeGraphDyn = false;
    bool SizeLegendDyn = false;
    TStyleGraphFontSubArr Fonts{};
    bool operator==(const TStyleGraphFontRec &) const = default;
};

struct TStyleCurveRec
{
    TGraphPenStyleTypes StyleMain = gps_Solid;
    TGraphPenStyleTypes StyleSub = gps_Solid;
    int32_t LineWidth = 0;
    bool HaveSymbols = false;
    TGraphSymbolDensityTypes SymbolDensity = gsd_Narrow;
    TCurveOutlineTypes Outline = go_Line;
    TCurveBarTypes BarType = cbt_Filled;
    TCurveSpikeTypes SpikeType = cst_Line;
    bool BarFromBottom = false;
    bool DrawDimmed = false;
    TCurveHSLArr HSLs{};
    int32_t NumColumns = 0;
    bool operator==(const TStyleCurveRec &) const = default;
};

// A place for balloon-graph settings; it holds none yet.
struct TStyleBallonRec
{
    bool operator==(const TStyleBallonRec &) const = default;
};

// ---------------------------------------------------------------------------
// What the layout can take from a style. Its sums and products of spaces, font
// heights and widths must stay inside the pixel range, so the stored values
// are bounded; the readers take a value beyond these for a damaged record.

// Spaces, in pixels at the margin resolution, either way.
inline constexpr double cStyleMaxLengthPixels = 100000;
// Font sizes and their differences, in points, either way.
inline constexpr int32_t cStyleMaxFontSize = 1000;
// Decimals of a legend format, either way.
inline constexpr int32_t cStyleMaxDecimals = 1000;
// Frame and line widths, in pixels, either way.
inline constexpr int32_t cStyleMaxLineWidth = 1000;
// A fixed aspect ratio lies in 1/cStyleMaxAspectRatio .. cStyleMaxAspectRatio;
// zero or below means none, down to -cStyleMaxAspectRatio.
inline constexpr double cStyleMaxAspectRatio = 1000;

// A finite length in aUnits that stays within the pixel bound.
bool Style_LengthFits(TMarginUnitTypes aUnits, double aValue);
// Every length of the record, and the balloon grid spacing in pixels.
bool Style_SpacingFits(const TStyleSpacingRec &aRec);
bool Style_FontSizeFits(int32_t aPoints);
bool Style_DecimalsFit(int32_t aDecimals);
bool Style_LineWidthFits(int32_t aWidth);
bool Style_AspectRatioFits(double aRatio);

// ---------------------------------------------------------------------------
// The inheritance rule for one field: Self takes New's value where it still
// holds Old's; names compare as the user sees them, ignoring case.
template <typename T>
void Inherit(const T &New, const T &Old, T &Self)
{
    if (Self == Old)
        Self = New;
}

inline void InheritText(const QString &New, const QString &Old, QString &Self)
{
    if (Str_SameText(Self, Old))
        Self = New;
}

// ---------------------------------------------------------------------------
// Initialisers: each sets every field.

void Init_StyleGridStyleRec(TStyleGridStyleRec &aRec);
void Init_StyleLegendsRec(TStyleLegendsRec &aRec);
void Init_StyleRangeLevelRec(TStyleRangeLevelRec &aRec);
// The cleared range: real values on a linear axis, no step, no range, no default.
void Init_StyleRangeRec(TStyleRangeRec &aRec);
void Init_StyleDefRangeRec(TStyleDefRangeRec &aRec);
// In the program's margin unit, every length 0.
void Init_StyleSpacingRec(TStyleSpacingRec &aRec);
void Init_StyleGraphFontRec(TStyleGraphFontRec &aRec);
void Init_StyleCurveRec(TStyleCurveRec &aRec);
void Init_StyleBallonRec(TStyleBallonRec &aRec);

void Copy_StyleRangeRec(const TStyleRangeRec &aSource, TStyleRangeRec &aDest);
void Copy_IsoGridRec(const TIsoGridRec &aSource, TIsoGridRec &aDest);

// ---------------------------------------------------------------------------
// Equality. Doubles compare exactly.

// GridStyles[gt_Ballon] is not compared.
bool IsSame_StyleGridStyleRec(const TStyleGridStyleRec &A, const TStyleGridStyleRec &B);
bool IsSame_GraphLegendFormatRec(const TGraphLegendFormatRec &A, const TGraphLegendFormatRec &B);
bool IsSame_StyleLegendsRec(const TStyleLegendsRec &A, const TStyleLegendsRec &B);
bool IsSame_GraphStepRec(const TGraphStepRec &A, const TGraphStepRec &B);
bool IsSame_IsoGridRec(const TIsoGridRec &A, const TIsoGridRec &B);
bool IsSame_StyleRangeRec(const TStyleRangeRec &A, const TStyleRangeRec &B);
// Polar.HasPolarType is not compared.
bool IsSame_StyleDefRangeRec(const TStyleDefRangeRec &A, const TStyleDefRangeRec &B);
bool IsSame_StyleRangeLevelRec(const TStyleRangeLevelRec &A, const TStyleRangeLevelRec &B);
bool IsSame_StyleSpacingRec(const TStyleSpacingRec &A, const TStyleSpacingRec &B);
// The font name compares ignoring case.
bool IsSame_StyleGraphFontRec(const TStyleGraphFontRec &A, const TStyleGraphFontRec &B);
bool IsSame_StyleCurveRec(const TStyleCurveRec &A, const TStyleCurveRec &B);
bool IsSame_StyleBallonRec(const TStyleBallonRec &A, const TStyleBallonRec &B);
// An icon is present when it has bytes, a known format and a name; two present
// icons are the same when their bytes and formats are equal and their names
// equal ignoring case.
bool IsSame_GraphUserIconsRec(const TGraphUserIconsRec &A, const TGraphUserIconsRec &B);
bool Has_UserIcon(const TGraphUserIconsRec &aRec, int32_t aIcon);

// ---------------------------------------------------------------------------
// Inheritance: Self takes New's value where it still holds Old's. KeepNames
// false makes the style take some fields from New whatever it holds.
//
// A unit and the lengths measured in it go together: a length still equal to
// Old's (in the same unit) takes New's, and a length the user set keeps its
// size, converted into the unit the record ends up with.

void AssignCompare_StyleGridStyleRec(const TStyleGridStyleRec &New, const TStyleGridStyleRec &Old,
                                     bool KeepNames, TStyleGridStyleRec &Self);
void AssignCompare_GraphLegendFormatRec(const TGraphLegendFormatRec &New,
                                        const TGraphLegendFormatRec &Old,
                                        TGraphLegendFormatRec &Self);
void AssignCompare_StyleLegendsRec(const TStyleLegendsRec &New, const TStyleLegendsRec &Old,
                                   bool KeepNames, TStyleLegendsRec &Self);
void AssignCompare_StyleRangeLevelRec(const TStyleRangeLevelRec &New,
                                      const TStyleRangeLevelRec &Old, bool KeepNames,
                                      TStyleRangeLevelRec &Self);
void AssignCompare_StyleDefRangeRec(const TStyleDefRangeRec &New, const TStyleDefRangeRec &Old,
                                    bool KeepNames, TStyleDefRangeRec &Self);
void AssignCompare_StyleSpacingRec(const TStyleSpacingRec &New, const TStyleSpacingRec &Old,
                                   bool KeepNames, TStyleSpacingRec &Self);
// An empty name ends up as the default graph font.
void AssignCompare_StyleGraphFontRec(const TStyleGraphFontRec &New, const TStyleGraphFontRec &Old,
                                     bool KeepNames, TStyleGraphFontRec &Self);
void AssignCompare_StyleCurveRec(const TStyleCurveRec &New, const TStyleCurveRec &Old,
                                 bool KeepNames, TStyleCurveRec &Self);
void AssignCompare_StyleBallonRec(const TStyleBallonRec &New, const TStyleBallonRec &Old,
                                  bool KeepNames, TStyleBallonRec &Self);
// Icons are taken from New as they are there; an icon New lacks is emptied.
void AssignCompare_GraphUserIconsRec(const TGraphUserIconsRec &New, const TGraphUserIconsRec &Old,
                                     bool KeepNames, TGraphUserIconsRec &Self);
void AssignCompare_GraphCopyPicRec(const TGraphCopyPicRec &New, const TGraphCopyPicRec &Old,
                                   bool KeepNames, TGraphCopyPicRec &Self);
// The process window, legends, curve names and header flags, one by one.
void AssignCompare_GraphDoItems(TGraphDoExtPaintSet New, TGraphDoExtPaintSet Old,
                                TGraphDoExtPaintSet &Self);
