/*
 * Fills the setting records of graph styles with defaults, compares them, carries a change of
 * ancestor into them and checks that their numbers stay in bounds. The inheritance functions get
 * the new ancestor, the old copy and the style's own record, and change only the last, mostly
 * field by field, so that a record can end up with a mix of inherited and own values. KeepNames
 * does not mean the same for every record: some turn into plain copies without it, some copy only
 * part of their fields and some ignore it. Lengths count only together with their unit, so the
 * units are settled before a number is compared or converted. A field added to a record has to be
 * added to its initialiser, its comparison and its inheritance alike, unless it is left out on
 * purpose.
 */
#include "MVLib/graph/XG_Style_Utils.h"

#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/K_Strings.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

// Inherits in place when KeepNames, else copies.
template <typename T>
void InheritOrCopy(const T &New, const T &Old, bool KeepNames, T &Self)
{
    if (KeepNames)
        Inherit(New, Old, Self);
    else
        Self = New;
}

// Entries pair up by index and are decided one at a time, so a style that changed one entry of an
// array still takes over the others.
template <typename T, size_t N>
void Inherit_Entries(const std::array<T, N> &New, const std::array<T, N> &Old, bool KeepNames,
                     std::array<T, N> &Self)
{
    for (size_t I = 0; I < N; ++I)
        InheritOrCopy(New[I], Old[I], KeepNames, Self[I]);
}

// One length of a record whose lengths are measured in its unit. A length
// that still holds Old's value, in Old's unit, takes New's; any other keeps
// its size in the unit the record ends up with.
struct TUnitLengths
{
    TMarginUnitTypes NewUnits;
    TMarginUnitTypes OldUnits;
    TMarginUnitTypes SelfUnits; // before the inheritance
    TMarginUnitTypes ResultUnits;

    // Example: Old is 10 mm, New is 12 mm and the record stays in millimetres. A Self of 10 mm
    // becomes 12, while a Self of 15 mm stays 15. If New and the result were in pixels instead,
    // the first would take New's number as it stands and the second would become the pixel
    // equivalent of 15 mm.
    void Length(double New, double Old, double &Self) const
    {
        // The units are compared as well as the numbers, since 10 in one unit is not the same
        // length as 10 in another. The number must match exactly: a length that differs from Old
        // only by rounding counts as changed in the style. Where no conversion is needed New's
        // number is stored untouched, so that it still matches at the next change of ancestor.
        if (SelfUnits == OldUnits && Self == Old)
            Self = NewUnits == ResultUnits ? New : ConvertMarginValue(NewUnits, ResultUnits, New);
        else if (SelfUnits != ResultUnits)
            Self = ConvertMarginValue(SelfUnits, ResultUnits, Self);
    }
};

// The text and the default-range flag are reset here in any case, so a record that was already in
// use comes out the same as a new one.
void Init_Legend(TGraphLegendFormatRec &aRec, TUnitTypes aUnit)
{
    Init_LegendFormatRec(aRec, aUnit);
    aRec.LegendStr.clear();
    aRec.DefRangeActive = false;
}

// Walks the twelve axis formats of three records in step; the first two are read and the third can
// be written. Both the comparison and the inheritance of legends run through this list, so an axis
// missing from it would be neither compared nor inherited.
template <typename Fn>
void ForEach_Legend(Fn aFn, const TStyleLegendsRec &A, const TStyleLegendsRec &B,
                    TStyleLegendsRec &C)
{
    aFn(A.Cartesian.xAxis, B.Cartesian.xAxis, C.Cartesian.xAxis);
    aFn(A.Cartesian.zLAxis, B.Cartesian.zLAxis, C.Cartesian.zLAxis);
    aFn(A.Cartesian.zRAxis, B.Cartesian.zRAxis, C.Cartesian.zRAxis);
    aFn(A.Polar.xAxis, B.Polar.xAxis, C.Polar.xAxis);
    aFn(A.Polar.zLAxis, B.Polar.zLAxis, C.Polar.zLAxis);
    aFn(A.Polar.zRAxis, B.Polar.zRAxis, C.Polar.zRAxis);
    aFn(A.Contour.xAxis, B.Contour.xAxis, C.Contour.xAxis);
    aFn(A.Contour.yAxis, B.Contour.yAxis, C.Contour.yAxis);
    aFn(A.Contour.zAxis, B.Contour.zAxis, C.Contour.zAxis);
    aFn(A.Ballon.xAxis, B.Ballon.xAxis, C.Ballon.xAxis);
    aFn(A.Ballon.yAxis, B.Ballon.yAxis, C.Ballon.yAxis);
    aFn(A.Ballon.zAxis, B.Ballon.zAxis, C.Ballon.zAxis);
}

// Two icons that are both incomplete count as the same whatever is left in their fields: one with
// bytes but no name equals one that is wholly empty. If just one is complete they differ. Only two
// complete icons are compared by format, bytes and name.
bool Same_UserIcon(const TGraphUserIconsRec &A, const TGraphUserIconsRec &B, int32_t aIcon)
{
    const bool HasA = Has_UserIcon(A, aIcon), HasB = Has_UserIcon(B, aIcon);
    if (!HasA || !HasB)
        return HasA == HasB;
    if (aIcon == 1)
        return A.IconFormat1 == B.IconFormat1 && A.Stream1 == B.Stream1 &&
               Str_SameText(A.Name1, B.Name1);
    return A.IconFormat2 == B.IconFormat2 && A.Stream2 == B.Stream2 &&
           Str_SameText(A.Name2, B.Name2);
}

} // namespace

// ---------------------------------------------------------------------------
// Initialisers

void Init_StyleGridStyleRec(TStyleGridStyleRec &aRec)
{
    aRec.GridStyles[gt_Cartesian] = gs_Outside;
    aRec.GridStyles[gt_Polar] = gs_Outside;
    aRec.GridStyles[gt_Contour] = gs_OutsideTicks;
    aRec.GridStyles[gt_Ballon] = gs_Outside;
    aRec.GridStyleBallon = gsb_GridLabels;
    aRec.ShowCoordAxisBallon = true;
    aRec.LogDynAbsc = true;
    aRec.LogDynOrdi = true;
    aRec.RightOrdi = gro_Coupled;
    aRec.SizingType = gsz_AspectRatio;
    aRec.AspectRatio = 0.5;
    aRec.LegendLayout = gll_Horiz;
    aRec.HeaderAlign = ghat_LeftAligned;
    aRec.UnitBracketType = ubt_Round;
    aRec.ShowBodeType = true;
    aRec.HorizLegendCentered = false;
    aRec.GraphLineWidth = 1;
    aRec.GraphFrameType = gft_Line;

    // No loop covers this array: an entry added to its enumeration needs a line of its own here.
    // The same goes for the line and item colours below.
    TBkGroundHSLArr &Bk = aRec.BkGroundHSLs;
    Set_BkGroundHSL(bp_Transparent, 0, 0, 120, Bk[gbk_BkGround]);
    Set_BkGroundHSL(bp_Transparent, 0, 0, 120, Bk[gbk_GraphRect]);
    Set_BkGroundHSL(bp_Transparent, 0, 0, 120, Bk[gbk_LegendList]);
    Set_BkGroundHSL(bp_Opaque, 0, 0, 120, Bk[gbk_Handles]);
    Set_BkGroundHSL(bp_Opaque, 40, 240, 120, Bk[gbk_Sliders]);
    Set_BkGroundHSL(bp_Opaque, 0, 0, 160, Bk[gbk_Contour]);

    TGridLineHSLArr &Gl = aRec.GridLineHSLs;
    Set_GridLineHSL(gps_Solid, gp_Opaque, 1, 0, 0, 100, Gl[ggl_GraphGrid0]);
    Set_GridLineHSL(gps_Solid, gp_Opaque, 1, 0, 0, 140, Gl[ggl_GraphGrid1]);
    Set_GridLineHSL(gps_Solid, gp_Opaque, 1, 0, 0, 140, Gl[ggl_GraphGrid2]);
    Set_GridLineHSL(gps_Dot, gp_Opaque, 1, 0, 0, 140, Gl[ggl_GraphGridPhase]);
    Set_GridLineHSL(gps_Solid, gp_Merge, 1, 80, 0, 80, Gl[ggl_ContourGrid0]);
    Set_GridLineHSL(gps_Solid, gp_Merge, 1, 0, 0, 120, Gl[ggl_ContourGrid1]);
    Set_GridLineHSL(gps_Solid, gp_Merge, 1, 80, 0, 120, Gl[ggl_ContourGrid2]);
    for (TGraphGridLineTypes T :
         {ggl_BallonLongGrid, ggl_BallonLatGrid, ggl_BallonLongArc, ggl_BallonLatArc})
        Set_GridLineHSL(gps_Dot, gp_Merge, 1, 0, 0, 0, Gl[T]);

    TGridItemHSLArr &Gi = aRec.GridItemHSLs;
    Set_GridItemHSL(0, 0, 80, Gi[ggi_FrameRect]);
    Set_GridItemHSL(160, 240, 120, Gi[ggi_GraphMarker]);
    Set_GridItemHSL(0, 240, 120, Gi[ggi_ProcWinStop]);
    Set_GridItemHSL(40, 240, 120, Gi[ggi_ProcWinTrans]);
    Set_GridItemHSL(80, 240, 120, Gi[ggi_ProcWinPass]);
    Set_GridItemHSL(0, 0, 80, Gi[ggi_BallonArc]);
    Set_GridItemHSL(0, 0, 40, Gi[ggi_BallonDot]);
}

void Init_StyleLegendsRec(TStyleLegendsRec &aRec)
{
    Init_Legend(aRec.Cartesian.xAxis, ut_SCI);
    Init_Legend(aRec.Cartesian.zLAxis, ut_SCI);
    Init_Legend(aRec.Cartesian.zRAxis, ut_SCI);
    Init_Legend(aRec.Polar.xAxis, ut_Degree);
    Init_Legend(aRec.Polar.zLAxis, ut_SCI);
    Init_Legend(aRec.Polar.zRAxis, ut_SCI);
    Init_Legend(aRec.Contour.xAxis, ut_SCI);
    Init_Legend(aRec.Contour.yAxis, ut_SCI);
    Init_Legend(aRec.Contour.zAxis, ut_SCI);
    Init_Legend(aRec.Ballon.xAxis, ut_Frequency);
    Init_Legend(aRec.Ballon.yAxis, ut_Degree);
    Init_Legend(aRec.Ballon.zAxis, ut_SCI);
}

void Init_StyleRangeLevelRec(TStyleRangeLevelRec &aRec)
{
    aRec.FixeddB = 50;
    aRec.FixedDecades = 2.5;
}

void Init_StyleRangeRec(TStyleRangeRec &aRec)
{
    aRec.BodeType = btReal;
    aRec.AxisType = dat_lin;
    // The braces fill the step record by position, so the order of its members and this line have
    // to change together.
    aRec.Step = {0, 0, gsl_None, gsl_None, rmt_Auto};
    aRec.LigShift = 0;
    aRec.Range = {0, 0};
    aRec.DefRangeSet = {};
}

void Init_StyleDefRangeRec(TStyleDefRangeRec &aRec)
{
    // The list holds pointers because the elements of an initializer_list are const copies;
    // through the pointers the loop writes into aRec itself. Polar has no x axis here, as it has
    // no default range for it.
    for (TStyleRangeRec *R :
         {&aRec.Cartesian.xAxis, &aRec.Cartesian.zLAxis, &aRec.Cartesian.zRAxis, &aRec.Polar.zLAxis,
          &aRec.Polar.zRAxis, &aRec.Contour.xAxis, &aRec.Contour.yAxis, &aRec.Contour.zAxis,
          &aRec.Ballon.xAxis, &aRec.Ballon.yAxis, &aRec.Ballon.zAxis})
        Init_StyleRangeRec(*R);
    for (TIsoGridRec *I : {&aRec.Cartesian.Iso_zLAxis, &aRec.Cartesian.Iso_zRAxis,
                           &aRec.Contour.Iso_yAxis, &aRec.Ballon.Iso_yAxis})
        *I = TIsoGridRec{ism_off, 0, 0, 0, 0};
    aRec.Polar.PolarType = dpt_Full;
    aRec.Polar.HasPolarType = false;
}

void Init_StyleSpacingRec(TStyleSpacingRec &aRec)
{
    aRec = TStyleSpacingRec{};
    // The program's unit is read at the moment of the call, so a record initialised earlier keeps
    // the unit it was given then. It has to come after the assignment above, which resets the
    // whole record.
    aRec.Units = Prg_MarginUnit;
}

void Init_StyleGraphFontRec(TStyleGraphFontRec &aRec)
{
    aRec.Name = GraphDefFontName;
    aRec.Size = cGraphDefFontSize;
    aRec.SizeGraphDyn = true;
    aRec.SizeLegendDyn = true;
    for (TStyleGraphFontSubRec &F : aRec.Fonts)
        F = TStyleGraphFontSubRec{0, {}, clBlack, true};
    // Has to follow the loop, which would set the difference back to 0.
    aRec.Fonts[glg_Header].SizeDiff = 2;
}

void Init_StyleCurveRec(TStyleCurveRec &aRec)
{
    aRec.StyleMain = gps_Solid;
    aRec.StyleSub = gps_Dash;
    aRec.LineWidth = 1;
    aRec.HaveSymbols = false;
    aRec.SymbolDensity = gsd_Narrow;
    aRec.Outline = go_Line;
    aRec.BarType = cbt_Filled;
    aRec.SpikeType = cst_Line;
    aRec.BarFromBottom = false;
    aRec.DrawDimmed = false;
    Init_CurveScheme(aRec.HSLs);
    aRec.NumColumns = 0;
}

// The balloon record has no setting that is handled here: nothing is initialised, two of them are
// always the same and inheritance leaves Self alone. A field added to it needs code in all three
// functions.
void Init_StyleBallonRec(TStyleBallonRec &) {}

void Copy_StyleRangeRec(const TStyleRangeRec &aSource, TStyleRangeRec &aDest)
{
    aDest = aSource;
}

void Copy_IsoGridRec(const TIsoGridRec &aSource, TIsoGridRec &aDest)
{
    aDest = aSource;
}

// ---------------------------------------------------------------------------
// Equality

bool IsSame_StyleGridStyleRec(const TStyleGridStyleRec &A, const TStyleGridStyleRec &B)
{
    // The balloon entry of GridStyles is passed over, so records that differ there alone are the
    // same. For balloon graphs GridStyleBallon is compared instead.
    for (TGraphTypes T : {gt_Cartesian, gt_Polar, gt_Contour})
        if (A.GridStyles[T] != B.GridStyles[T])
            return false;
    for (size_t I = 0; I < A.BkGroundHSLs.size(); ++I)
        if (!IsSame_BkGroundHSLRec(A.BkGroundHSLs[I], B.BkGroundHSLs[I]))
            return false;
    for (size_t I = 0; I < A.GridLineHSLs.size(); ++I)
        if (!IsSame_GridLineHSLRec(A.GridLineHSLs[I], B.GridLineHSLs[I]))
            return false;
    for (size_t I = 0; I < A.GridItemHSLs.size(); ++I)
        if (!IsSame_GridItemHSLRec(A.GridItemHSLs[I], B.GridItemHSLs[I]))
            return false;
    return A.GridStyleBallon == B.GridStyleBallon &&
           A.ShowCoordAxisBallon == B.ShowCoordAxisBallon && A.LogDynAbsc == B.LogDynAbsc &&
           A.LogDynOrdi == B.LogDynOrdi && A.RightOrdi == B.RightOrdi &&
           A.SizingType == B.SizingType && A.AspectRatio == B.AspectRatio &&
           A.LegendLayout == B.LegendLayout && A.HeaderAlign == B.HeaderAlign &&
           A.UnitBracketType == B.UnitBracketType && A.ShowBodeType == B.ShowBodeType &&
           A.HorizLegendCentered == B.HorizLegendCentered && A.GraphLineWidth == B.GraphLineWidth &&
           A.GraphFrameType == B.GraphFrameType;
}

bool IsSame_GraphLegendFormatRec(const TGraphLegendFormatRec &A, const TGraphLegendFormatRec &B)
{
    return A.LegendStr == B.LegendStr && A.DeciUnits.U == B.DeciUnits.U &&
           A.DeciUnits.D == B.DeciUnits.D && A.DefRangeActive == B.DefRangeActive;
}

bool IsSame_StyleLegendsRec(const TStyleLegendsRec &A, const TStyleLegendsRec &B)
{
    bool Same = true;
    // ForEach_Legend needs a third record it may write to; the lambda ignores it. Once Same is
    // false the remaining comparisons are skipped, though the walk still runs to its end.
    TStyleLegendsRec Unused;
    ForEach_Legend(
        [&Same](const TGraphLegendFormatRec &a, const TGraphLegendFormatRec &b,
                TGraphLegendFormatRec &) { Same = Same && IsSame_GraphLegendFormatRec(a, b); },
        A, B, Unused);
    return Same;
}

bool IsSame_GraphStepRec(const TGraphStepRec &A, const TGraphStepRec &B)
{
    return A.Lin == B.Lin && A.Log == B.Log && A.Oct == B.Oct && A.Ratio == B.Ratio &&
           A.RoundingMode == B.RoundingMode;
}

bool IsSame_IsoGridRec(const TIsoGridRec &A, const TIsoGridRec &B)
{
    return A.Mode == B.Mode && A.yLin_xLin == B.yLin_xLin && A.yLin_xLog == B.yLin_xLog &&
           A.yLog_xLin == B.yLog_xLin && A.yLog_xLog == B.yLog_xLog;
}

bool IsSame_StyleRangeRec(const TStyleRangeRec &A, const TStyleRangeRec &B)
{
    return A.BodeType == B.BodeType && A.AxisType == B.AxisType && A.LigShift == B.LigShift &&
           A.Range.min == B.Range.min && A.Range.max == B.Range.max &&
           IsSame_GraphStepRec(A.Step, B.Step) && A.DefRangeSet == B.DefRangeSet;
}

// HasPolarType is not compared, in step with the inheritance, which leaves the style's own flag as
// it is. Two records that differ only in that flag are therefore the same.
bool IsSame_StyleDefRangeRec(const TStyleDefRangeRec &A, const TStyleDefRangeRec &B)
{
    return IsSame_StyleRangeRec(A.Cartesian.xAxis, B.Cartesian.xAxis) &&
           IsSame_StyleRangeRec(A.Cartesian.zLAxis, B.Cartesian.zLAxis) &&
           IsSame_StyleRangeRec(A.Cartesian.zRAxis, B.Cartesian.zRAxis) &&
           IsSame_IsoGridRec(A.Cartesian.Iso_zLAxis, B.Cartesian.Iso_zLAxis) &&
           IsSame_IsoGridRec(A.Cartesian.Iso_zRAxis, B.Cartesian.Iso_zRAxis) &&
           A.Polar.PolarType == B.Polar.PolarType &&
           IsSame_StyleRangeRec(A.Polar.zLAxis, B.Polar.zLAxis) &&
           IsSame_StyleRangeRec(A.Polar.zRAxis, B.Polar.zRAxis) &&
           IsSame_StyleRangeRec(A.Contour.xAxis, B.Contour.xAxis) &&
           IsSame_StyleRangeRec(A.Contour.yAxis, B.Contour.yAxis) &&
           IsSame_StyleRangeRec(A.Contour.zAxis, B.Contour.zAxis) &&
           IsSame_IsoGridRec(A.Contour.Iso_yAxis, B.Contour.Iso_yAxis) &&
           IsSame_StyleRangeRec(A.Ballon.xAxis, B.Ballon.xAxis) &&
           IsSame_StyleRangeRec(A.Ballon.yAxis, B.Ballon.yAxis) &&
           IsSame_StyleRangeRec(A.Ballon.zAxis, B.Ballon.zAxis) &&
           IsSame_IsoGridRec(A.Ballon.Iso_yAxis, B.Ballon.Iso_yAxis);
}

bool IsSame_StyleRangeLevelRec(const TStyleRangeLevelRec &A, const TStyleRangeLevelRec &B)
{
    // Compared exactly, which suits values that are copied and not recalculated. A NaN would make
    // a record differ even from its own copy.
    return A.FixeddB == B.FixeddB && A.FixedDecades == B.FixedDecades;
}

// Nothing is converted: one and the same length written in two units counts as a difference,
// because the unit itself is a setting.
bool IsSame_StyleSpacingRec(const TStyleSpacingRec &A, const TStyleSpacingRec &B)
{
    return A.Units == B.Units && A.Spacer == B.Spacer && A.NumLegLeft == B.NumLegLeft &&
           A.NumLegRight == B.NumLegRight &&
           A.ContourLevelLegendWidth == B.ContourLevelLegendWidth &&
           A.BallonGridSpacing == B.BallonGridSpacing && A.Top == B.Top && A.Bottom == B.Bottom;
}

bool IsSame_StyleGraphFontRec(const TStyleGraphFontRec &A, const TStyleGraphFontRec &B)
{
    if (!Str_SameText(A.Name, B.Name) || A.SizeGraphDyn != B.SizeGraphDyn ||
        A.SizeLegendDyn != B.SizeLegendDyn || A.Size != B.Size)
        return false;
    for (size_t I = 0; I < A.Fonts.size(); ++I) {
        const TStyleGraphFontSubRec &a = A.Fonts[I], &b = B.Fonts[I];
        // The colour counts even where ColorAuto is set on both sides.
        if (a.StyleSet != b.StyleSet || a.ColorAuto != b.ColorAuto || a.Color != b.Color ||
            a.SizeDiff != b.SizeDiff)
            return false;
    }
    return true;
}

bool IsSame_StyleCurveRec(const TStyleCurveRec &A, const TStyleCurveRec &B)
{
    for (size_t I = 0; I < A.HSLs.size(); ++I)
        if (!IsSame_CurveHSLRec(A.HSLs[I], B.HSLs[I]))
            return false;
    return A.StyleMain == B.StyleMain && A.StyleSub == B.StyleSub && A.LineWidth == B.LineWidth &&
           A.HaveSymbols == B.HaveSymbols && A.SymbolDensity == B.SymbolDensity &&
           A.Outline == B.Outline && A.BarType == B.BarType && A.SpikeType == B.SpikeType &&
           A.BarFromBottom == B.BarFromBottom && A.DrawDimmed == B.DrawDimmed &&
           A.NumColumns == B.NumColumns;
}

bool IsSame_StyleBallonRec(const TStyleBallonRec &, const TStyleBallonRec &)
{
    return true;
}

// An icon exists only with bytes, a known format and a name together; bytes and a format without a
// name are no icon. This asks for more than Setup_UserIcons, which goes by the bytes alone. A
// number other than 1 or 2 gives false.
bool Has_UserIcon(const TGraphUserIconsRec &aRec, int32_t aIcon)
{
    if (aIcon == 1)
        return !aRec.Stream1.isEmpty() && aRec.IconFormat1 != uif_Unknown && !aRec.Name1.isEmpty();
    if (aIcon == 2)
        return !aRec.Stream2.isEmpty() && aRec.IconFormat2 != uif_Unknown && !aRec.Name2.isEmpty();
    return false;
}

bool IsSame_GraphUserIconsRec(const TGraphUserIconsRec &A, const TGraphUserIconsRec &B)
{
    return A.Show == B.Show && A.Transparent == B.Transparent && A.IconPos == B.IconPos &&
           Same_UserIcon(A, B, 1) && Same_UserIcon(A, B, 2);
}

// ---------------------------------------------------------------------------
// Inheritance

void AssignCompare_StyleGridStyleRec(const TStyleGridStyleRec &New, const TStyleGridStyleRec &Old,
                                     bool KeepNames, TStyleGridStyleRec &Self)
{
    // The balloon entry is left as it is, matching the comparison above. The fields down to
    // HorizLegendCentered are inherited whatever KeepNames says.
    for (TGraphTypes T : {gt_Cartesian, gt_Polar, gt_Contour})
        Inherit(New.GridStyles[T], Old.GridStyles[T], Self.GridStyles[T]);
    Inherit(New.GridStyleBallon, Old.GridStyleBallon, Self.GridStyleBallon);
    Inherit(New.ShowCoordAxisBallon, Old.ShowCoordAxisBallon, Self.ShowCoordAxisBallon);
    Inherit(New.LogDynAbsc, Old.LogDynAbsc, Self.LogDynAbsc);
    Inherit(New.LogDynOrdi, Old.LogDynOrdi, Self.LogDynOrdi);
    Inherit(New.RightOrdi, Old.RightOrdi, Self.RightOrdi);
    Inherit(New.SizingType, Old.SizingType, Self.SizingType);
    Inherit(New.AspectRatio, Old.AspectRatio, Self.AspectRatio);
    Inherit(New.LegendLayout, Old.LegendLayout, Self.LegendLayout);
    Inherit(New.HeaderAlign, Old.HeaderAlign, Self.HeaderAlign);
    Inherit(New.UnitBracketType, Old.UnitBracketType, Self.UnitBracketType);
    Inherit(New.ShowBodeType, Old.ShowBodeType, Self.ShowBodeType);
    Inherit(New.HorizLegendCentered, Old.HorizLegendCentered, Self.HorizLegendCentered);
    // From here on KeepNames decides. With Old at 1, New at 2 and the style's own line width at 3,
    // the width stays 3 when KeepNames is set and becomes 2 when it is not.
    InheritOrCopy(New.GraphLineWidth, Old.GraphLineWidth, KeepNames, Self.GraphLineWidth);
    InheritOrCopy(New.GraphFrameType, Old.GraphFrameType, KeepNames, Self.GraphFrameType);
    Inherit_Entries(New.BkGroundHSLs, Old.BkGroundHSLs, KeepNames, Self.BkGroundHSLs);
    Inherit_Entries(New.GridItemHSLs, Old.GridItemHSLs, KeepNames, Self.GridItemHSLs);
    Inherit_Entries(New.GridLineHSLs, Old.GridLineHSLs, KeepNames, Self.GridLineHSLs);
}

// The parts of a format are decided separately, so a style with its own legend text still follows
// the ancestor in its units. The parts of DeciUnits are separate as well: a change to one does not
// hold back the other.
void AssignCompare_GraphLegendFormatRec(const TGraphLegendFormatRec &New,
                                        const TGraphLegendFormatRec &Old,
                                        TGraphLegendFormatRec &Self)
{
    Inherit(New.LegendStr, Old.LegendStr, Self.LegendStr);
    Inherit(New.DeciUnits.U, Old.DeciUnits.U, Self.DeciUnits.U);
    Inherit(New.DeciUnits.D, Old.DeciUnits.D, Self.DeciUnits.D);
    Inherit(New.DefRangeActive, Old.DefRangeActive, Self.DefRangeActive);
}

// The flag is unnamed because it has no effect: legends are inherited field by field in either
// case.
void AssignCompare_StyleLegendsRec(const TStyleLegendsRec &New, const TStyleLegendsRec &Old, bool,
                                   TStyleLegendsRec &Self)
{
    // New, Old and Self share one type, so a mix-up of the first two would compile and turn the
    // inheritance round. Their order has to match the one in the lambda.
    ForEach_Legend([](const TGraphLegendFormatRec &n, const TGraphLegendFormatRec &o,
                      TGraphLegendFormatRec &s) { AssignCompare_GraphLegendFormatRec(n, o, s); },
                   New, Old, Self);
}

// Taken over whole, without a look at Old: a style's own FixeddB of 60 becomes 40 when New holds
// 40, whatever the old ancestor had.
void AssignCompare_StyleRangeLevelRec(const TStyleRangeLevelRec &New, const TStyleRangeLevelRec &,
                                      bool, TStyleRangeLevelRec &Self)
{
    Self.FixeddB = New.FixeddB;
    Self.FixedDecades = New.FixedDecades;
}

void AssignCompare_StyleDefRangeRec(const TStyleDefRangeRec &New, const TStyleDefRangeRec &, bool,
                                    TStyleDefRangeRec &Self)
{
    // The assignment replaces the whole record, so the one field that belongs to the style is put
    // aside first and restored after it. All other default ranges come from New, including those
    // the style had changed.
    const bool HasPolarType = Self.Polar.HasPolarType;
    Self = New;
    Self.Polar.HasPolarType = HasPolarType;
}

void AssignCompare_StyleSpacingRec(const TStyleSpacingRec &New, const TStyleSpacingRec &Old,
                                   bool KeepNames, TStyleSpacingRec &Self)
{
    if (!KeepNames) {
        Self = New;
        return;
    }
    // A record still in Old's unit moves to New's; one with a unit of its own keeps it. Example:
    // with Old and Self in millimetres and New in pixels the result is in pixels, and lengths
    // changed in the style are converted. With Self in pixels and Old in millimetres no length can
    // match Old, and since the unit stays, none is touched.
    TUnitLengths U{New.Units, Old.Units, Self.Units,
                   Self.Units == Old.Units ? New.Units : Self.Units};
    U.Length(New.Spacer, Old.Spacer, Self.Spacer);
    U.Length(New.NumLegLeft, Old.NumLegLeft, Self.NumLegLeft);
    U.Length(New.NumLegRight, Old.NumLegRight, Self.NumLegRight);
    U.Length(New.ContourLevelLegendWidth, Old.ContourLevelLegendWidth,
             Self.ContourLevelLegendWidth);
    U.Length(New.Top, Old.Top, Self.Top);
    U.Length(New.Bottom, Old.Bottom, Self.Bottom);
    // Written only now that each length above is expressed in this unit; U took its copies of the
    // units before the first change.
    Self.Units = U.ResultUnits;
    // This spacing does not depend on Units: Style_SpacingFits measures it in pixels too. It is
    // therefore inherited as a plain number, without conversion.
    Inherit(New.BallonGridSpacing, Old.BallonGridSpacing, Self.BallonGridSpacing);
}

void AssignCompare_StyleGraphFontRec(const TStyleGraphFontRec &New, const TStyleGraphFontRec &Old,
                                     bool KeepNames, TStyleGraphFontRec &Self)
{
    if (KeepNames) {
        Inherit(New.Name, Old.Name, Self.Name);
        Inherit(New.SizeGraphDyn, Old.SizeGraphDyn, Self.SizeGraphDyn);
        Inherit(New.SizeLegendDyn, Old.SizeLegendDyn, Self.SizeLegendDyn);
        Inherit(New.Size, Old.Size, Self.Size);
        // Each font is decided attribute by attribute, so a style that changed only a font's
        // colour still follows the ancestor in its size difference.
        for (size_t I = 0; I < Self.Fonts.size(); ++I) {
            const TStyleGraphFontSubRec &n = New.Fonts[I], &o = Old.Fonts[I];
            TStyleGraphFontSubRec &s = Self.Fonts[I];
            Inherit(n.StyleSet, o.StyleSet, s.StyleSet);
            Inherit(n.ColorAuto, o.ColorAuto, s.ColorAuto);
            Inherit(n.Color, o.Color, s.Color);
            Inherit(n.SizeDiff, o.SizeDiff, s.SizeDiff);
        }
    } else {
        Self = New;
    }
    // Both paths can bring in an empty name from New, and an own empty name may have stayed, so
    // the check comes after them. The record never leaves here without a font name unless the
    // default itself is empty.
    if (Self.Name.isEmpty())
        Self.Name = GraphDefFontName;
}

void AssignCompare_StyleCurveRec(const TStyleCurveRec &New, const TStyleCurveRec &Old,
                                 bool KeepNames, TStyleCurveRec &Self)
{
    // These seven settings are inherited even without KeepNames, so a style's own choice of
    // symbols or bars survives where the line styles, the line width and the colours below are
    // overwritten.
    Inherit(New.HaveSymbols, Old.HaveSymbols, Self.HaveSymbols);
    Inherit(New.SymbolDensity, Old.SymbolDensity, Self.SymbolDensity);
    Inherit(New.Outline, Old.Outline, Self.Outline);
    Inherit(New.BarType, Old.BarType, Self.BarType);
    Inherit(New.SpikeType, Old.SpikeType, Self.SpikeType);
    Inherit(New.BarFromBottom, Old.BarFromBottom, Self.BarFromBottom);
    Inherit(New.DrawDimmed, Old.DrawDimmed, Self.DrawDimmed);
    InheritOrCopy(New.StyleMain, Old.StyleMain, KeepNames, Self.StyleMain);
    InheritOrCopy(New.StyleSub, Old.StyleSub, KeepNames, Self.StyleSub);
    InheritOrCopy(New.LineWidth, Old.LineWidth, KeepNames, Self.LineWidth);
    Inherit_Entries(New.HSLs, Old.HSLs, KeepNames, Self.HSLs);
    // Without KeepNames the number of columns is neither copied nor inherited; the style keeps its
    // own.
    if (KeepNames)
        Inherit(New.NumColumns, Old.NumColumns, Self.NumColumns);
}

void AssignCompare_StyleBallonRec(const TStyleBallonRec &, const TStyleBallonRec &, bool,
                                  TStyleBallonRec &)
{}

void AssignCompare_GraphUserIconsRec(const TGraphUserIconsRec &New, const TGraphUserIconsRec &Old,
                                     bool, TGraphUserIconsRec &Self)
{
    Inherit(New.Show, Old.Show, Self.Show);
    Inherit(New.Transparent, Old.Transparent, Self.Transparent);
    Inherit(New.IconPos, Old.IconPos, Self.IconPos);
    // Unlike the three display settings above, the icons do not depend on Old: a complete icon in
    // New replaces the style's own, and a missing one removes it. Bytes, format and name move
    // together, as Has_UserIcon needs all three.
    if (Has_UserIcon(New, 1)) {
        Self.Stream1 = New.Stream1;
        Self.IconFormat1 = New.IconFormat1;
        Self.Name1 = New.Name1;
    } else {
        // The format may keep its old value: without bytes and name Has_UserIcon gives false, and
        // Setup_UserIcons skips an icon that has no bytes.
        Self.Stream1.clear();
        Self.Name1.clear();
    }
    if (Has_UserIcon(New, 2)) {
        Self.Stream2 = New.Stream2;
        Self.IconFormat2 = New.IconFormat2;
        Self.Name2 = New.Name2;
    } else {
        Self.Stream2.clear();
        Self.Name2.clear();
    }
}

void AssignCompare_GraphCopyPicRec(const TGraphCopyPicRec &New, const TGraphCopyPicRec &Old, bool,
                                   TGraphCopyPicRec &Self)
{
    // The unit always comes from New; the sizes the user set keep their size.
    const TUnitLengths U{New.Units, Old.Units, Self.Units, New.Units};
    // A width of 100 mm that matches Old becomes New's width, while an own width of 150 mm is
    // converted if New is in another unit. In contrast to the spacing record, a unit chosen in the
    // style does not survive here.
    U.Length(New.GraphWidth, Old.GraphWidth, Self.GraphWidth);
    U.Length(New.GraphHeight, Old.GraphHeight, Self.GraphHeight);
    // Assigned, not inherited: both lengths are now in New's unit, and with any other unit beside
    // them they would mean a different size.
    Self.Units = New.Units;
    Inherit(New.SizingMode, Old.SizingMode, Self.SizingMode);
    Inherit(New.Bmp_PixelFormat, Old.Bmp_PixelFormat, Self.Bmp_PixelFormat);
    Inherit(New.CopyFormat, Old.CopyFormat, Self.CopyFormat);
    AssignCompare_GraphDoItems(New.DoItems, Old.DoItems, Self.DoItems);
}

void AssignCompare_GraphDoItems(TGraphDoExtPaintSet New, TGraphDoExtPaintSet Old,
                                TGraphDoExtPaintSet &Self)
{
    // Each item is decided by membership. Example: Old has dxp_ProcWin, Self has dxp_ProcWin and
    // dxp_ShowHeader, New has dxp_DrawLegends. dxp_ProcWin goes and dxp_DrawLegends comes in,
    // since Self agreed with Old on both; dxp_ShowHeader stays, because the style had added it. A
    // type that is not in this list is left as it is in Self.
    for (TGraphDoExtPaintTypes T : {dxp_ProcWin, dxp_DrawLegends, dxp_CurveNames, dxp_ShowHeader}) {
        if (Self.contains(T) != Old.contains(T))
            continue;
        if (New.contains(T))
            Self.include(T);
        else
            Self.exclude(T);
    }
}

// ---------------------------------------------------------------------------
// Bounds

bool Style_LengthFits(TMarginUnitTypes aUnits, double aValue)
{
    // Keeps NaN and infinities out of the conversion.
    if (!std::isfinite(aValue))
        return false;
    // Measured in pixels, so that one limit serves every unit. It bounds the size and not the
    // sign: a negative length passes up to the same size.
    return std::fabs(MarginToPixelsExact(aUnits, aValue)) <= cStyleMaxLengthPixels;
}

bool Style_SpacingFits(const TStyleSpacingRec &aRec)
{
    // One length out of bounds refuses the whole record; the balloon spacing is checked apart
    // because it is in pixels whatever Units says.
    for (double L : {aRec.Spacer, aRec.NumLegLeft, aRec.NumLegRight, aRec.ContourLevelLegendWidth,
                     aRec.Top, aRec.Bottom})
        if (!Style_LengthFits(aRec.Units, L))
            return false;
    return Style_LengthFits(mu_Pixel, aRec.BallonGridSpacing);
}

bool Style_FontSizeFits(int32_t aPoints)
{
    // Widened to 64 bits first, because the absolute value of the smallest int32_t, -2147483648,
    // does not fit into 32 bits. The checks for decimals and line widths do the same. Negative
    // values pass up to the limit in size.
    return std::abs(int64_t(aPoints)) <= cStyleMaxFontSize;
}

bool Style_DecimalsFit(int32_t aDecimals)
{
    return std::abs(int64_t(aDecimals)) <= cStyleMaxDecimals;
}

bool Style_LineWidthFits(int32_t aWidth)
{
    return std::abs(int64_t(aWidth)) <= cStyleMaxLineWidth;
}

bool Style_AspectRatioFits(double aRatio)
{
    if (!std::isfinite(aRatio) || std::fabs(aRatio) > cStyleMaxAspectRatio)
        return false;
    // Zero and negative ratios pass once their size is within the limit. A positive one must not
    // fall below the reciprocal of the limit either, so that neither side can exceed the other by
    // more than that factor: were the limit 100.0, then 0.01 would pass and 0.005 would not.
    return aRatio <= 0 || aRatio >= 1 / cStyleMaxAspectRatio;
}
