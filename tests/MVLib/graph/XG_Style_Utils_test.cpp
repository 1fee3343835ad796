/*
 * Checks how the style records of the graphs are initialised, passed on from an ancestor style and
 * compared. In most tests an Init function fills a base record, a table names single fields with
 * setters that give them test values, and two template checkers run that table. One checker drives
 * the AssignCompare functions with New, Old, a KeepNames flag and Self, the other drives the
 * IsSame functions. The remaining tests pin default values and the cases a table can't express,
 * such as unit conversion, colour entries that move as a whole, empty names and icons without
 * data.
 */
#include "MVLib/graph/XG_Style_Utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// How a field follows a change of ancestor from Old to New.
enum Rule
{
    Inherits, // takes New's value only while it holds Old's
    Copies,   // takes New's value whatever it holds
    Keeps     // never changes
};

// One row of a test table: a single field, or several parts that move together, with the behaviour
// expected of it. Adding a field to a record means adding a row here, and variants 1 and 2 must
// differ, because they become Old's and New's value.
template <typename Rec>
struct FieldCase
{
    const char *name;
    // Puts the field's variant v (1, 2 or 3, all different) into a record.
    std::function<void(Rec &, int v)> set;
    // The two rules belong to the flag passed to the AssignCompare function: this one applies when
    // it is true, the next when it is false.
    Rule withKeepNames;
    Rule withoutKeepNames;
    // Set to false for a field the IsSame function ignores. Only CheckEquality reads it, so it has
    // no effect in a table that runs through CheckInheritance alone.
    bool compared = true;
};

// The argument order is New, Old, KeepNames, Self, and only Self is written. Callers spell out the
// record type, since it can't be deduced from a plain function that still has to be converted to
// std::function.
template <typename Rec>
using AssignCompareFn = std::function<void(const Rec &, const Rec &, bool, Rec &)>;

// For every field and both KeepNames: Self holding Old's value and Self holding
// a value of its own, with Old = variant 1 and New = variant 2.
template <typename Rec>
void CheckInheritance(const Rec &aBase, const std::vector<FieldCase<Rec>> &aCases,
                      const AssignCompareFn<Rec> &aAssign)
{
    // Each record starts from a fresh copy of the base, so Old, New and Self differ in the tested
    // field alone. Setters may therefore change only what they need and rely on the base for the
    // rest.
    const auto With = [&aBase](const FieldCase<Rec> &c, int v) {
        Rec r = aBase;
        c.set(r, v);
        return r;
    };
    for (const FieldCase<Rec> &c : aCases)
        for (bool keep : {true, false}) {
            const Rule rule = keep ? c.withKeepNames : c.withoutKeepNames;
            const Rec Old = With(c, 1), New = With(c, 2);
            // Self 1 is a style that still holds Old's value, Self 3 one with a value of its own.
            // Fields with two values map variants 2 and 3 to the same value, so their Self 3 run
            // starts out equal to New and must simply stay as it is.
            for (int selfV : {1, 3}) {
                Rec Self = With(c, selfV);
                aAssign(New, Old, keep, Self);
                // Starts from no change. Inherits then expects 2 for Self 1 and 3 for Self 3,
                // Copies expects 2 for both, and Keeps expects 1 and 3.
                int expected = selfV;
                if (rule == Copies || (rule == Inherits && selfV == 1))
                    expected = 2;
                // Compares the whole record, so a change that spills into another field fails too.
                // It uses operator== and not the IsSame function, because IsSame skips the fields
                // marked as not compared and would hide an error in them.
                EXPECT_TRUE(Self == With(c, expected))
                    << c.name << " KeepNames " << keep << " Self " << selfV << " expected "
                    << expected;
            }
        }
}

// A record differs from its base exactly when the changed field is compared.
template <typename Rec>
void CheckEquality(const Rec &aBase, const std::vector<FieldCase<Rec>> &aCases,
                   const std::function<bool(const Rec &, const Rec &)> &aIsSame)
{
    // The unchanged base must equal its copy, otherwise a difference found below would say nothing
    // about the changed field.
    EXPECT_TRUE(aIsSame(aBase, Rec(aBase)));
    for (const FieldCase<Rec> &c : aCases) {
        // Uses variants 1 and 2 only, the pair that differs even for a field with two values.
        Rec a = aBase, b = aBase;
        c.set(a, 1);
        c.set(b, 2);
        // For a field with compared = false this demands true: two records that differ only there
        // still count as the same.
        EXPECT_EQ(aIsSame(a, b), !c.compared) << c.name;
        EXPECT_TRUE(aIsSame(a, Rec(a))) << c.name;
    }
}

// Gives a new record on each call, so a test can change its copy without touching another's.
TStyleGridStyleRec GridBase()
{
    TStyleGridStyleRec r;
    Init_StyleGridStyleRec(r);
    return r;
}

// The rows fall into two groups. Up to LogDynOrdi the flag makes no difference, while from
// GraphLineWidth on the line, frame and colour fields are overwritten when KeepNames is false.
// GridStyles[gt_Ballon] stands apart from the other grid styles: it is neither passed on nor
// compared. Setters shift v to suit the field, so v - 1 gives 0, 1, 2 and v != 1 gives false,
// true, true.
std::vector<FieldCase<TStyleGridStyleRec>> GridCases()
{
    using R = TStyleGridStyleRec;
    return {
        {"GridStyles[gt_Cartesian]",
         [](R &r, int v) { r.GridStyles[gt_Cartesian] = TGridStyleTypes(v); }, Inherits, Inherits},
        {"GridStyles[gt_Polar]", [](R &r, int v) { r.GridStyles[gt_Polar] = TGridStyleTypes(v); },
         Inherits, Inherits},
        {"GridStyles[gt_Contour]",
         [](R &r, int v) { r.GridStyles[gt_Contour] = TGridStyleTypes(v); }, Inherits, Inherits},
        {"GridStyles[gt_Ballon]", [](R &r, int v) { r.GridStyles[gt_Ballon] = TGridStyleTypes(v); },
         Keeps, Keeps, false},
        {"GridStyleBallon", [](R &r, int v) { r.GridStyleBallon = TGridStyleBallonTypes(v); },
         Inherits, Inherits},
        {"ShowCoordAxisBallon", [](R &r, int v) { r.ShowCoordAxisBallon = v != 1; }, Inherits,
         Inherits},
        {"LogDynAbsc", [](R &r, int v) { r.LogDynAbsc = v == 1; }, Inherits, Inherits},
        {"RightOrdi", [](R &r, int v) { r.RightOrdi = TGraphRightOrdiTypes(v); }, Inherits,
         Inherits},
        {"SizingType", [](R &r, int v) { r.SizingType = TGraphSizingTypes(v != 1); }, Inherits,
         Inherits},
        {"AspectRatio", [](R &r, int v) { r.AspectRatio = v * 0.25; }, Inherits, Inherits},
        {"UnitBracketType", [](R &r, int v) { r.UnitBracketType = TUnitBracketTypes(v - 1); },
         Inherits, Inherits},
        {"HorizLegendCentered", [](R &r, int v) { r.HorizLegendCentered = v != 1; }, Inherits,
         Inherits},
        {"HeaderAlign", [](R &r, int v) { r.HeaderAlign = TGraphHeaderAlignTypes(v != 1); },
         Inherits, Inherits},
        {"LegendLayout", [](R &r, int v) { r.LegendLayout = TGraphLegendLayoutTypes(v != 1); },
         Inherits, Inherits},
        {"ShowBodeType", [](R &r, int v) { r.ShowBodeType = v != 1; }, Inherits, Inherits},
        {"LogDynOrdi", [](R &r, int v) { r.LogDynOrdi = v == 1; }, Inherits, Inherits},
        {"GraphLineWidth", [](R &r, int v) { r.GraphLineWidth = v; }, Inherits, Copies},
        {"GraphFrameType", [](R &r, int v) { r.GraphFrameType = TGraphFrameTypes(v); }, Inherits,
         Copies},
        {"BkGroundHSLs[gbk_Sliders]",
         [](R &r, int v) { Set_BkGroundHSL(bp_Opaque, v, v, v, r.BkGroundHSLs[gbk_Sliders]); },
         Inherits, Copies},
        {"BkGroundHSLs[gbk_Contour].PaintType",
         [](R &r, int v) {
             // v % 2 gives 1, 0, 1, so variants 1 and 3 share a paint type and Set_H has to tell
             // them apart. Without it Self 3 would hold exactly Old's entry and take New's,
             // although the check expects it to stay.
             r.BkGroundHSLs[gbk_Contour].PaintType = TBkGroundPaintTypes(v % 2);
             r.BkGroundHSLs[gbk_Contour].Set_H(v);
         },
         Inherits, Copies},
        {"GridLineHSLs[ggl_BallonLatArc]",
         [](R &r, int v) { r.GridLineHSLs[ggl_BallonLatArc].PenWidth = v; }, Inherits, Copies},
        {"GridLineHSLs[ggl_GraphGrid0]",
         [](R &r, int v) {
             // Changes two parts of one entry at once. v % 3 gives 1, 2, 0, so both parts differ
             // in all three variants.
             r.GridLineHSLs[ggl_GraphGrid0].PenStyle = TGraphPenStyleTypes(v);
             r.GridLineHSLs[ggl_GraphGrid0].PaintType = TGridLinePaintTypes(v % 3);
         },
         Inherits, Copies},
        {"GridItemHSLs[ggi_BallonDot]", [](R &r, int v) { r.GridItemHSLs[ggi_BallonDot].Set_L(v); },
         Inherits, Copies},
    };
}

TEST(StyleRecords, GridStyleInheritsAndCompares)
{
    // The same table serves both checkers, which ties the fields that are passed on to the fields
    // that are compared.
    CheckInheritance<TStyleGridStyleRec>(GridBase(), GridCases(), AssignCompare_StyleGridStyleRec);
    CheckEquality<TStyleGridStyleRec>(GridBase(), GridCases(), IsSame_StyleGridStyleRec);
}

// A colour entry goes as a whole: one changed part keeps all of it.
TEST(StyleRecords, ColourEntriesInheritAsAWhole)
{
    TStyleGridStyleRec Old = GridBase(), New = GridBase(), Self = GridBase();
    Set_GridLineHSL(gps_Dot, gp_Merge, 2, 10, 20, 30, New.GridLineHSLs[ggl_GraphGrid1]);
    // Only the pen width departs from Old. The colour in Self still equals Old's, so a part by
    // part assignment would replace it with the one set from 10, 20, 30, and the last check would
    // fail.
    Self.GridLineHSLs[ggl_GraphGrid1].PenWidth = 5;
    AssignCompare_StyleGridStyleRec(New, Old, true, Self);
    EXPECT_EQ(Self.GridLineHSLs[ggl_GraphGrid1].PenWidth, 5);
    EXPECT_EQ(Self.GridLineHSLs[ggl_GraphGrid1].HSL, Old.GridLineHSLs[ggl_GraphGrid1].HSL);
}

TEST(StyleRecords, LegendsInheritEveryFormat)
{
    using R = TStyleLegendsRec;
    TStyleLegendsRec Base;
    Init_StyleLegendsRec(Base);
    // Takes fields from all four formats, so a format left out of the assignment or comparison
    // shows up. The last row sets texts that differ only in case: Old \"db\", New \"dB\" and Self
    // \"DB\". Self must keep \"DB\", and \"db\" against \"dB\" must count as a difference, unlike
    // font and icon names, which ignore case.
    const std::vector<FieldCase<R>> Cases = {
        {"Cartesian.xAxis.LegendStr",
         [](R &r, int v) { r.Cartesian.xAxis.LegendStr = QString("L%1").arg(v); }, Inherits,
         Inherits},
        {"Polar.zRAxis.DeciUnits.U",
         [](R &r, int v) { r.Polar.zRAxis.DeciUnits.U = TUnitTypes(v); }, Inherits, Inherits},
        {"Contour.yAxis.DeciUnits.D", [](R &r, int v) { r.Contour.yAxis.DeciUnits.D = v; },
         Inherits, Inherits},
        {"Ballon.zAxis.DefRangeActive", [](R &r, int v) { r.Ballon.zAxis.DefRangeActive = v != 1; },
         Inherits, Inherits},
        {"Cartesian.zRAxis.LegendStr case",
         [](R &r, int v) { r.Cartesian.zRAxis.LegendStr = v == 1   ? "db"
                                                          : v == 2 ? "dB"
                                                                   : "DB"; },
         Inherits, Inherits},
    };
    CheckInheritance<R>(Base, Cases, AssignCompare_StyleLegendsRec);
    CheckEquality<R>(Base, Cases, IsSame_StyleLegendsRec);

    // The starting units depend on the format: the x axis begins in degrees for Polar but as a
    // frequency for Ballon, where the y axis has the degrees.
    EXPECT_EQ(Base.Polar.xAxis.DeciUnits.U, ut_Degree);
    EXPECT_EQ(Base.Ballon.xAxis.DeciUnits.U, ut_Frequency);
    EXPECT_EQ(Base.Ballon.yAxis.DeciUnits.U, ut_Degree);
    // The parentheses around the braced value are needed: the preprocessor would otherwise split
    // the macro's arguments at the comma inside the braces.
    EXPECT_EQ(Base.Contour.zAxis.DeciUnits, (TDeciUnitsRec{3, ut_SCI}));
    EXPECT_TRUE(Base.Cartesian.xAxis.LegendStr.isEmpty());
}

// KeepNames has no influence on these ranges, and New's value replaces even one that Self chose
// itself. Polar.HasPolarType is the exception: assignment leaves Self's flag alone and the
// comparison ignores it, while PolarType beside it is copied and compared.
TEST(StyleRecords, DefaultRangesCopyAllButThePolarFlag)
{
    using R = TStyleDefRangeRec;
    TStyleDefRangeRec Base;
    Init_StyleDefRangeRec(Base);
    const std::vector<FieldCase<R>> Cases = {
        {"Cartesian.xAxis.Range",
         [](R &r, int v) {
             // The cast is required, because a braced list does not accept an int variable where a
             // floating-point value is expected. The constant 10 needs none.
             r.Cartesian.xAxis.Range = {double(v), 10};
         },
         Copies, Copies},
        {"Cartesian.zRAxis.Step.Oct",
         [](R &r, int v) { r.Cartesian.zRAxis.Step.Oct = TGraphStepLogTypes(v); }, Copies, Copies},
        {"Cartesian.Iso_zLAxis.yLog_xLog",
         [](R &r, int v) { r.Cartesian.Iso_zLAxis.yLog_xLog = v; }, Copies, Copies},
        {"Polar.PolarType", [](R &r, int v) { r.Polar.PolarType = TGraphPolarTypes(v - 1); },
         Copies, Copies},
        {"Polar.HasPolarType", [](R &r, int v) { r.Polar.HasPolarType = v != 1; }, Keeps, Keeps,
         false},
        {"Polar.zLAxis.DefRangeSet",
         [](R &r, int v) { r.Polar.zLAxis.DefRangeSet = TGraphDefRangeSet::fromMask(v); }, Copies,
         Copies},
        {"Contour.zAxis.BodeType", [](R &r, int v) { r.Contour.zAxis.BodeType = TBodeTypes(v); },
         Copies, Copies},
        {"Contour.Iso_yAxis.Mode",
         [](R &r, int v) { r.Contour.Iso_yAxis.Mode = TGraphIsoModeTypes(v); }, Copies, Copies},
        {"Ballon.yAxis.AxisType", [](R &r, int v) { r.Ballon.yAxis.AxisType = TAxisTypes(v); },
         Copies, Copies},
        {"Ballon.xAxis.Step.Ratio",
         [](R &r, int v) {
             // Ratio runs through 1, 2, 3 and RoundingMode through 0, 1, 2, so both parts of the
             // step must arrive together.
             r.Ballon.xAxis.Step.Ratio = v;
             r.Ballon.xAxis.Step.RoundingMode = TRoundingModeTypes(v - 1);
         },
         Copies, Copies},
        {"Ballon.Iso_yAxis.yLin_xLog", [](R &r, int v) { r.Ballon.Iso_yAxis.yLin_xLog = v; },
         Copies, Copies},
    };
    CheckInheritance<R>(Base, Cases, AssignCompare_StyleDefRangeRec);
    CheckEquality<R>(Base, Cases, IsSame_StyleDefRangeRec);

    EXPECT_EQ(Base.Contour.yAxis.AxisType, dat_lin);
    EXPECT_EQ(Base.Ballon.Iso_yAxis.Mode, ism_off);
    EXPECT_EQ(Base.Polar.PolarType, dpt_Full);
}

TEST(StyleRecords, RangeLevelsAreCopied)
{
    using R = TStyleRangeLevelRec;
    TStyleRangeLevelRec Base;
    Init_StyleRangeLevelRec(Base);
    EXPECT_EQ(Base, (R{50, 2.5}));
    // Both levels come from New whether or not Self had changed them. Dividing by 4.0 gives 0.25,
    // 0.5 and 0.75; an integer division would give 0 for every variant and the row would test
    // nothing.
    const std::vector<FieldCase<R>> Cases = {
        {"FixeddB", [](R &r, int v) { r.FixeddB = v; }, Copies, Copies},
        {"FixedDecades", [](R &r, int v) { r.FixedDecades = v / 4.0; }, Copies, Copies},
    };
    CheckInheritance<R>(Base, Cases, AssignCompare_StyleRangeLevelRec);
    CheckEquality<R>(Base, Cases, IsSame_StyleRangeLevelRec);
}

TEST(StyleRecords, SpacingInheritsWithKeepNames)
{
    using R = TStyleSpacingRec;
    TStyleSpacingRec Base;
    Init_StyleSpacingRec(Base);
    // Units has no row, because changing it also affects the lengths. Here Old, New and Self share
    // the unit that Init sets, so the lengths pass over as plain numbers.
    const std::vector<FieldCase<R>> Cases = {
        {"Spacer", [](R &r, int v) { r.Spacer = v; }, Inherits, Copies},
        {"NumLegLeft", [](R &r, int v) { r.NumLegLeft = v; }, Inherits, Copies},
        {"NumLegRight", [](R &r, int v) { r.NumLegRight = v; }, Inherits, Copies},
        {"ContourLevelLegendWidth", [](R &r, int v) { r.ContourLevelLegendWidth = v; }, Inherits,
         Copies},
        {"BallonGridSpacing", [](R &r, int v) { r.BallonGridSpacing = v; }, Inherits, Copies},
        {"Top", [](R &r, int v) { r.Top = v * 1.5; }, Inherits, Copies},
        {"Bottom", [](R &r, int v) { r.Bottom = v; }, Inherits, Copies},
    };
    CheckInheritance<R>(Base, Cases, AssignCompare_StyleSpacingRec);
    CheckEquality<R>(Base, Cases, IsSame_StyleSpacingRec);
}

// A unit goes with the lengths measured in it.
TEST(StyleRecords, SpacingUnitAndLengthsGoTogether)
{
    // The sixth value is BallonGridSpacing, 4 in Old and 5 in New. It differs from the other
    // lengths so that its separate behaviour can be seen below.
    const TStyleSpacingRec Old{mu_Millimeter, 80, 1, 1, 1, 4, 1, 1};
    const TStyleSpacingRec New{mu_Inch, 3, 2, 2, 2, 5, 2, 2};
    TStyleSpacingRec Self = Old;
    Self.Spacer = 100;
    AssignCompare_StyleSpacingRec(New, Old, true, Self);
    EXPECT_EQ(Self.Units, mu_Inch);
    // Self's own 100 mm is converted to New's unit, about 3.94 inches. Top still held Old's 1, so
    // it takes New's 2 directly and is not converted.
    EXPECT_DOUBLE_EQ(Self.Spacer, 100 / 25.4);
    EXPECT_EQ(Self.Top, 2);
    EXPECT_EQ(Self.BallonGridSpacing, 5);

    // A style in a unit of its own keeps it and its lengths.
    TStyleSpacingRec Own{mu_Pixel, 1, 1, 1, 1, 4, 1, 1};
    // Own's unit differs from Old's, so its lengths of 1 count as its own although the numbers
    // equal Old's, and they stay. BallonGridSpacing does not depend on the unit: its 4 equals
    // Old's 4 and becomes 5.
    AssignCompare_StyleSpacingRec(New, Old, true, Own);
    EXPECT_EQ(Own, (TStyleSpacingRec{mu_Pixel, 1, 1, 1, 1, 5, 1, 1}));
}

TEST(StyleRecords, SpacingStartsInTheProgramsUnit)
{
    // Prg_MarginUnit is shared by the whole program, so its value is put back before the check.
    // Otherwise later tests would start in inches.
    const TMarginUnitTypes Saved = Prg_MarginUnit;
    Prg_MarginUnit = mu_Inch;
    // Starts with a different unit and lengths other than zero, so a field that Init fails to
    // reset shows up in the comparison.
    TStyleSpacingRec r{mu_Pixel, 1, 2, 3, 4, 5, 6, 7};
    Init_StyleSpacingRec(r);
    Prg_MarginUnit = Saved;
    EXPECT_EQ(r, (TStyleSpacingRec{mu_Inch, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(StyleRecords, FontsInheritWithKeepNames)
{
    using R = TStyleGraphFontRec;
    TStyleGraphFontRec Base;
    Init_StyleGraphFontRec(Base);
    // With KeepNames a font setting changed in Self survives; without it New's setting wins. The
    // rows for Fonts each touch one part of a different entry, so both the entries and their parts
    // are covered.
    const std::vector<FieldCase<R>> Cases = {
        {"Name", [](R &r, int v) { r.Name = QString("Font%1").arg(v); }, Inherits, Copies},
        {"Size", [](R &r, int v) { r.Size = v + 6; }, Inherits, Copies},
        {"SizeGraphDyn", [](R &r, int v) { r.SizeGraphDyn = v != 1; }, Inherits, Copies},
        {"SizeLegendDyn", [](R &r, int v) { r.SizeLegendDyn = v == 1; }, Inherits, Copies},
        {"Fonts[glg_Marker].StyleSet",
         [](R &r, int v) { r.Fonts[glg_Marker].StyleSet = TFontStyleSet::fromMask(v); }, Inherits,
         Copies},
        {"Fonts[glg_Header].SizeDiff", [](R &r, int v) { r.Fonts[glg_Header].SizeDiff = v; },
         Inherits, Copies},
        {"Fonts[glg_CurveLegends].Color", [](R &r, int v) { r.Fonts[glg_CurveLegends].Color = v; },
         Inherits, Copies},
        {"Fonts[glg_Numbers].ColorAuto",
         [](R &r, int v) { r.Fonts[glg_Numbers].ColorAuto = v == 1; }, Inherits, Copies},
    };
    CheckInheritance<R>(Base, Cases, AssignCompare_StyleGraphFontRec);
    CheckEquality<R>(Base, Cases, IsSame_StyleGraphFontRec);

    EXPECT_EQ(Base.Name, "Verdana");
    EXPECT_EQ(Base.Size, 8);
    EXPECT_EQ(Base.Fonts[glg_Header], (TStyleGraphFontSubRec{2, {}, clBlack, true}));
    EXPECT_EQ(Base.Fonts[glg_Legends], (TStyleGraphFontSubRec{0, {}, clBlack, true}));

    TStyleGraphFontRec Other = Base;
    // Differs from the base name only in case, and font names are compared without regard to it.
    Other.Name = "VERDANA";
    EXPECT_TRUE(IsSame_StyleGraphFontRec(Base, Other));

    for (bool keep : {true, false}) {
        TStyleGraphFontRec Old = Base, New = Base, Self = Base;
        // An empty name in New is never taken over. Self holds Old's \"Verdana\" here, so the
        // ordinary rules would clear it with either flag, yet the name must remain.
        New.Name.clear();
        AssignCompare_StyleGraphFontRec(New, Old, keep, Self);
        EXPECT_EQ(Self.Name, "Verdana") << keep;
    }
}

TEST(StyleRecords, CurvesInheritAndKeepTheirColumns)
{
    using R = TStyleCurveRec;
    TStyleCurveRec Base;
    Init_StyleCurveRec(Base);
    // Three behaviours meet in this record. Pen styles, line width and the HSLs entries are
    // overwritten without KeepNames, while the symbol, bar, spike and outline settings inherit
    // with either flag. NumColumns inherits with KeepNames but is left alone without it, so a
    // forced copy does not change the number of columns.
    const std::vector<FieldCase<R>> Cases = {
        {"StyleMain", [](R &r, int v) { r.StyleMain = TGraphPenStyleTypes(v); }, Inherits, Copies},
        {"StyleSub", [](R &r, int v) { r.StyleSub = TGraphPenStyleTypes(v + 1); }, Inherits,
         Copies},
        {"LineWidth", [](R &r, int v) { r.LineWidth = v; }, Inherits, Copies},
        {"HaveSymbols", [](R &r, int v) { r.HaveSymbols = v != 1; }, Inherits, Inherits},
        {"BarFromBottom", [](R &r, int v) { r.BarFromBottom = v != 1; }, Inherits, Inherits},
        {"DrawDimmed", [](R &r, int v) { r.DrawDimmed = v != 1; }, Inherits, Inherits},
        {"SymbolDensity", [](R &r, int v) { r.SymbolDensity = TGraphSymbolDensityTypes(v); },
         Inherits, Inherits},
        {"Outline", [](R &r, int v) { r.Outline = TCurveOutlineTypes(v); }, Inherits, Inherits},
        {"BarType", [](R &r, int v) { r.BarType = TCurveBarTypes(v != 1); }, Inherits, Inherits},
        {"SpikeType", [](R &r, int v) { r.SpikeType = TCurveSpikeTypes(v - 1); }, Inherits,
         Inherits},
        {"HSLs[5]",
         [](R &r, int v) {
             // Sets the symbol and the colour together, while the row for HSLs[11] changes the
             // symbol alone; either must be noticed as a difference.
             r.HSLs[5] = {TCurveSymbolTypes(v), HSL_Make(v, 0, 0)};
         },
         Inherits, Copies},
        {"HSLs[11].Symbol", [](R &r, int v) { r.HSLs[11].Symbol = TCurveSymbolTypes(v); }, Inherits,
         Copies},
        {"NumColumns", [](R &r, int v) { r.NumColumns = v; }, Inherits, Keeps},
    };
    CheckInheritance<R>(Base, Cases, AssignCompare_StyleCurveRec);
    CheckEquality<R>(Base, Cases, IsSame_StyleCurveRec);

    // The expected entries come from Init_CurveScheme and not from literals, so a new scheme needs
    // no change here as long as Init_StyleCurveRec uses it as well.
    TCurveHSLArr Scheme;
    Init_CurveScheme(Scheme);
    EXPECT_EQ(Base.HSLs, Scheme);
    EXPECT_EQ(Base.StyleSub, gps_Dash);
    EXPECT_EQ(Base.LineWidth, 1);
    EXPECT_EQ(Base.NumColumns, 0);
}

TEST(StyleRecords, BalloonRecordsAreAlwaysTheSame)
{
    TStyleBallonRec a, b;
    Init_StyleBallonRec(a);
    // b is passed as Old and as Self, so the function has to cope with both parameters naming one
    // object. b has not been through Init, and the two records must still compare as the same.
    AssignCompare_StyleBallonRec(a, b, true, b);
    EXPECT_TRUE(IsSame_StyleBallonRec(a, b));
}

TEST(StyleRecords, RangeHelpersCompareEveryField)
{
    // The values are chosen away from the defaults so that the copy has something to carry and the
    // later Init something to reset.
    TStyleRangeRec a{btLevel, dat_log, {1, 2, gsl_Dec10, gsl_oct3, rmt_Exact},
                     0.5,     {1, 9},  {gdr_Min, gdr_Max}};
    TStyleRangeRec b;
    Copy_StyleRangeRec(a, b);
    EXPECT_TRUE(IsSame_StyleRangeRec(a, b));
    // 3 occurs nowhere in a's step, so this one nested value is enough to make the records differ.
    b.Step.Ratio = 3;
    EXPECT_FALSE(IsSame_StyleRangeRec(a, b));
    // b still holds a's values at this point. Init must bring every one back to what an empty
    // initialiser gives.
    Init_StyleRangeRec(b);
    EXPECT_EQ(b, TStyleRangeRec{});

    TIsoGridRec i{ism_center, 1, 2, 3, 4}, j;
    Copy_IsoGridRec(i, j);
    EXPECT_TRUE(IsSame_IsoGridRec(i, j));
    j.yLog_xLin = 0;
    EXPECT_FALSE(IsSame_IsoGridRec(i, j));
    // The two steps agree in everything except the rounding mode, which must count even when all
    // other parts are zero or none.
    EXPECT_FALSE(IsSame_GraphStepRec({0, 0, gsl_None, gsl_None, rmt_Auto},
                                     {0, 0, gsl_None, gsl_None, rmt_Manual}));
}

TEST(StyleRecords, GridStartsWithItsColours)
{
    // These values pin the look of a new style, with samples from the background, line and item
    // tables. Changing a default in Init_StyleGridStyleRec means changing it here too.
    const TStyleGridStyleRec g = GridBase();
    EXPECT_EQ(g.GridStyles[gt_Contour], gs_OutsideTicks);
    EXPECT_EQ(g.SizingType, gsz_AspectRatio);
    EXPECT_EQ(g.AspectRatio, 0.5);
    EXPECT_EQ(g.BkGroundHSLs[gbk_Sliders], (TBkGroundHSLRec{bp_Opaque, HSL_Make(40, 240, 120)}));
    EXPECT_EQ(g.BkGroundHSLs[gbk_LegendList].PaintType, bp_Transparent);
    EXPECT_EQ(g.GridLineHSLs[ggl_GraphGridPhase],
              (TGridLineHSLRec{gps_Dot, gp_Opaque, 1, HSL_Make(0, 0, 140)}));
    EXPECT_EQ(g.GridLineHSLs[ggl_ContourGrid2],
              (TGridLineHSLRec{gps_Solid, gp_Merge, 1, HSL_Make(80, 0, 120)}));
    EXPECT_EQ(g.GridLineHSLs[ggl_BallonLongArc],
              (TGridLineHSLRec{gps_Dot, gp_Merge, 1, HSL_Make(0, 0, 0)}));
    EXPECT_EQ(g.GridItemHSLs[ggi_GraphMarker].HSL, HSL_Make(160, 240, 120));
    EXPECT_EQ(g.GridItemHSLs[ggi_BallonDot].HSL, HSL_Make(0, 0, 40));
}

// ---------------------------------------------------------------------------
// User icons and picture export

TGraphUserIconsRec Icons(const QByteArray &a1, const QString &n1, const QByteArray &a2,
                         const QString &n2)
{
    // Fixes the formats to Png and Bmp and leaves Show and IconPos as the record's construction
    // sets them. A later test sets Show to true and expects a difference, so Show has to start as
    // false.
    TGraphUserIconsRec r;
    r.IconFormat1 = uif_Png;
    r.IconFormat2 = uif_Bmp;
    r.Stream1 = a1;
    r.Name1 = n1;
    r.Stream2 = a2;
    r.Name2 = n2;
    return r;
}

TEST(StyleRecords, UserIconsCompareTheirBytes)
{
    const TGraphUserIconsRec A = Icons("PNG1", "logo.png", "BM22", "small.bmp");
    TGraphUserIconsRec B = A;
    EXPECT_TRUE(IsSame_GraphUserIconsRec(A, B));
    // File names are compared without regard to case.
    B.Name1 = "LOGO.PNG";
    EXPECT_TRUE(IsSame_GraphUserIconsRec(A, B));
    B.Stream1 = "PNG2"; // same size, other picture
    EXPECT_FALSE(IsSame_GraphUserIconsRec(A, B));
    B = A;
    // The bytes and names are equal again, so the format of the second icon alone must make the
    // difference.
    B.IconFormat2 = uif_Jpeg;
    EXPECT_FALSE(IsSame_GraphUserIconsRec(A, B));
    // An icon without a name is no icon, whatever its bytes.
    TGraphUserIconsRec C = Icons("x", "", "", "n"), D = Icons("y", "", "", "m");
    // The second icons show the reverse case: the names \"n\" and \"m\" differ, but without bytes
    // they do not count as icons either.
    EXPECT_TRUE(IsSame_GraphUserIconsRec(C, D));
    // Show is compared even when neither record has a usable icon.
    D.Show = true;
    EXPECT_FALSE(IsSame_GraphUserIconsRec(C, D));
    EXPECT_FALSE(IsSame_GraphUserIconsRec(A, Icons("PNG1", "logo.png", "", "")));
}

TEST(StyleRecords, UserIconsComeFromNew)
{
    const TGraphUserIconsRec Old = Icons("old1", "o1", "old2", "o2");
    TGraphUserIconsRec New = Icons("new1", "n1", "", "");
    // Gives New a format for a second icon it doesn't have, to see whether the format travels
    // without one.
    New.IconFormat2 = uif_Icon;
    New.Show = true;
    New.IconPos = qct_BottomRight;
    TGraphUserIconsRec Self = Icons("own1", "s1", "own2", "s2");
    Self.IconPos = qct_TopRight;
    // Bytes and names come from New even though Self had its own, and New's empty second icon
    // clears Self's. IconFormat2 stays Bmp because there is no icon for uif_Icon to describe.
    // Self's corner also stays, while Show, which equalled Old's, follows New.
    AssignCompare_GraphUserIconsRec(New, Old, true, Self);
    EXPECT_TRUE(Self.Show);
    EXPECT_EQ(Self.IconPos, qct_TopRight);
    EXPECT_EQ(Self.Stream1, "new1");
    EXPECT_EQ(Self.Name1, "n1");
    EXPECT_TRUE(Self.Stream2.isEmpty());
    EXPECT_TRUE(Self.Name2.isEmpty());
    EXPECT_EQ(Self.IconFormat2, uif_Bmp);
}

TEST(StyleRecords, PictureExportInherits)
{
    using R = TGraphCopyPicRec;
    TGraphCopyPicRec Base;
    Init_GraphCopyPicRec(Base);
    // The flag makes no difference in this table. DoItems is followed item by item, not as one
    // set: ProcWin, DrawLegends, CurveNames and ShowHeader inherit, while Annots in the same set
    // stays as Self has it.
    const std::vector<FieldCase<R>> Cases = {
        {"GraphWidth", [](R &r, int v) { r.GraphWidth = 50 + v; }, Inherits, Inherits},
        {"GraphHeight", [](R &r, int v) { r.GraphHeight = 60 + v; }, Inherits, Inherits},
        {"SizingMode", [](R &r, int v) { r.SizingMode = TGraphSizingModeTypes(v != 1); }, Inherits,
         Inherits},
        {"Bmp_PixelFormat", [](R &r, int v) { r.Bmp_PixelFormat = TPixelFormat(v); }, Inherits,
         Inherits},
        {"CopyFormat", [](R &r, int v) { r.CopyFormat = TCopyPicFormatTypes(v); }, Inherits,
         Inherits},
        {"DoItems ProcWin",
         [](R &r, int v) {
             // Variant 1 is whatever the base holds, so this row tests something only while Init
             // leaves the item out of the set. The next two rows work the same way.
             if (v != 1)
                 r.DoItems.include(dxp_ProcWin);
         },
         Inherits, Inherits},
        {"DoItems DrawLegends",
         [](R &r, int v) {
             if (v != 1)
                 r.DoItems.include(dxp_DrawLegends);
         },
         Inherits, Inherits},
        {"DoItems CurveNames",
         [](R &r, int v) {
             if (v != 1)
                 r.DoItems.include(dxp_CurveNames);
         },
         Inherits, Inherits},
        {"DoItems ShowHeader",
         [](R &r, int v) {
             // The reverse of the rows above: the item is taken out, so Init has to put it in.
             if (v != 1)
                 r.DoItems.exclude(dxp_ShowHeader);
         },
         Inherits, Inherits},
        {"DoItems Annots",
         [](R &r, int v) {
             // Only New gets the item, as variants 1 and 3 both leave the base untouched. Self
             // therefore equals Old in both runs and must still not pick it up.
             if (v == 2)
                 r.DoItems.include(dxp_Annots);
         },
         Keeps, Keeps},
        {"UserIconPos", [](R &r, int v) { r.UserIconPos = TQuadCornerTypes(v); }, Keeps, Keeps},
        {"GraphType", [](R &r, int v) { r.GraphType = TGraphTypes(v); }, Keeps, Keeps},
        {"Ctrl", [](R &r, int v) { r.Ctrl = TGraphCtrlExtPaintSet::fromMask(v); }, Keeps, Keeps},
    };
    CheckInheritance<R>(Base, Cases, AssignCompare_GraphCopyPicRec);
}

// Self (mm, 100) under Old (mm, 80) and New (inch, 3) keeps its 100 mm.
TEST(StyleRecords, PictureSizesKeepTheirSizeWhenTheUnitChanges)
{
    TGraphCopyPicRec Old, New, Self;
    Init_GraphCopyPicRec(Old);
    // Unit and sizes are set by hand, so the figures below don't depend on what Init chooses.
    Old.Units = mu_Millimeter;
    Old.GraphWidth = 80;
    Old.GraphHeight = 60;
    New = Old;
    New.Units = mu_Inch;
    New.GraphWidth = 3;
    New.GraphHeight = 2;
    Self = Old;
    Self.GraphWidth = 100;
    AssignCompare_GraphCopyPicRec(New, Old, true, Self);
    EXPECT_EQ(Self.Units, mu_Inch);
    // The width is Self's own and is converted to about 3.94 inches without rounding. The height
    // still equalled Old's 60, so it takes New's 2; each size is decided separately.
    EXPECT_DOUBLE_EQ(Self.GraphWidth, 100 / 25.4);
    EXPECT_EQ(Self.GraphHeight, 2);

    // The unit is always New's, so a style in a unit of its own moves to it.
    TGraphCopyPicRec Own = Old;
    Own.Units = mu_Inch;
    Own.GraphWidth = 4;
    New.Units = mu_Millimeter;
    New.GraphWidth = 90;
    AssignCompare_GraphCopyPicRec(New, Old, true, Own);
    EXPECT_EQ(Own.Units, mu_Millimeter);
    // 4 inches are 101.6 mm, and the result is rounded to whole millimetres, giving 102. Old and
    // New are both in millimetres here, so the conversion has to start from Own's unit and not
    // from Old's. A spacing record in a unit of its own behaves differently and keeps that unit.
    EXPECT_EQ(Own.GraphWidth, 102);
}

} // namespace
