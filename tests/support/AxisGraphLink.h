/*
 * Answers an axis's questions about its graph from public fields that a test sets directly. Range
 * queries start from the common record, lay the registered axis's own settings over it when there
 * is one, and finish with the rounding step; nothing is cached, so a changed field shows at the
 * next query. Style queries turn a graph type and role into a pointer inside the records, or null
 * where that pair has none. The axis and curve pointers are borrowed: nothing here deletes them,
 * so they must stay valid or be null whenever a query comes.
 */
#pragma once
// A graph as its axes see it, with the layout style's records in plain
// fields: default ranges, iso-grids, legend formats, grid styles, the level
// range and the compatibility record, looked up by (graph type, axis role) as
// the layout style keeps them. The range records are filled from the axes
// registered here, as a graph fills them.

#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Style_Utils.h"

namespace axislink {

class TPlainAxisLink : public TAxisGraphLink
{
public:
    TPlainAxisLink()
    {
        // These records are put in their initial state first, because the lookups hand out their
        // contents without checking whether a test has filled them.
        Init_StyleDefRangeRec(DefRanges);
        Init_StyleLegendsRec(Legends);
        Init_StyleGridStyleRec(Grid);
        Init_StyleRangeLevelRec(RangeLevel);
    }

    TGraphTypes GraphType = gt_Cartesian;
    TWHRec Size{400, 200};
    TStyleDefRangeRec DefRanges;
    TStyleLegendsRec Legends;
    TStyleGridStyleRec Grid;
    TStyleRangeLevelRec RangeLevel;
    TStyleOldAxisCompatibilityRec Compat;
    TCurveGraphLink *Curves = nullptr;
    // A null axis means none is registered: its range query still answers, from the common record
    // alone.
    TKAxisX *XAxis = nullptr;
    TKAxisY *YAxis = nullptr;
    TKAxisZ *ZLAxis = nullptr;
    TKAxisZ *ZRAxis = nullptr;

    TGraphTypes Get_GraphType() const override { return GraphType; }
    // Stores the type and tells no axis; later range queries pick it up through Common.
    void Set_GraphType(TGraphTypes aValue) override { GraphType = aValue; }
    TWHRec GraphRectSize() const override { return Size; }

    // Besides type, shift, step and range, the x axis passes on its grid error, which the y and z
    // queries leave as initialised. It sets no iso-grid.
    TGraphRangeRec Get_xRangeEx() override
    {
        TGraphRangeRec RE = Common(gar_xAxis);
        if (XAxis != nullptr) {
            RE.AxisType = XAxis->Get_AxisType();
            RE.LigShift = XAxis->Get_LigShift();
            RE.Step = XAxis->Get_Step();
            RE.R = XAxis->Get_Range();
            RE.GridError = XAxis->GridError();
        }
        // Has to come last, so that the rounding works on the axis's type, step and range and not
        // on the initial ones.
        Calc_RoundedRange(RE);
        return RE;
    }
    // Differs from the x query in carrying the axis's iso-grid. The x axis's type and range are in
    // the record too, put there by Common.
    TGraphRangeRec Get_yRangeEx() override
    {
        TGraphRangeRec RE = Common(gar_yAxis);
        if (YAxis != nullptr) {
            RE.AxisType = YAxis->Get_AxisType();
            RE.LigShift = YAxis->Get_LigShift();
            RE.Step = YAxis->Get_Step();
            RE.IsoGrid = YAxis->Get_IsoGrid();
            RE.R = YAxis->Get_Range();
        }
        Calc_RoundedRange(RE);
        return RE;
    }
    TGraphRangeRec Get_zLRangeEx() override { return ValueRange(gar_zLAxis, ZLAxis); }
    TGraphRangeRec Get_zRRangeEx() override { return ValueRange(gar_zRAxis, ZRAxis); }
    TCurveGraphLink *CurveLink() override { return Curves; }

    void Get_DefaultRangeAxis(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                              TStyleRangeRec &aRange) const override
    {
        // A pair without a record leaves aRange untouched, so the caller's earlier value stands.
        // For example, gt_Cartesian with gar_yAxis finds nothing and changes nothing.
        if (const TStyleRangeRec *R = DefRange(aGraphType, aGraphAxisType))
            aRange = *R;
    }
    void Get_DefaultIsoGrid(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                            TIsoGridRec &aIsoGrid) const override
    {
        // Four pairs have an iso-grid: both z axes of a Cartesian graph and the y axis of a
        // contour or ballon graph. For the rest the pointer stays null and aIsoGrid keeps what the
        // caller put in.
        const TIsoGridRec *I = nullptr;
        if (aGraphType == gt_Cartesian && aGraphAxisType == gar_zLAxis)
            I = &DefRanges.Cartesian.Iso_zLAxis;
        else if (aGraphType == gt_Cartesian && aGraphAxisType == gar_zRAxis)
            I = &DefRanges.Cartesian.Iso_zRAxis;
        else if (aGraphType == gt_Contour && aGraphAxisType == gar_yAxis)
            I = &DefRanges.Contour.Iso_yAxis;
        else if (aGraphType == gt_Ballon && aGraphAxisType == gar_yAxis)
            I = &DefRanges.Ballon.Iso_yAxis;
        if (I != nullptr)
            aIsoGrid = *I;
    }
    TGraphPolarTypes Get_PolarType() const override { return DefRanges.Polar.PolarType; }
    bool Has_PolarType() const override { return DefRanges.Polar.HasPolarType; }
    TGraphLegendFormatRec Get_LegendFormat(TGraphTypes aGraphType,
                                           TGraphAxisTypes aGraphAxisType) const override
    {
        // Legend is non-const because Set_LegendFormat writes through its result. Here the record
        // is just read and copied out, so casting const away changes nothing.
        const TGraphLegendFormatRec *F =
            const_cast<TPlainAxisLink *>(this)->Legend(aGraphType, aGraphAxisType);
        // Unlike the range and iso-grid lookups, a missing record gives a default-constructed
        // format, since there is no caller's value to leave alone.
        return F != nullptr ? *F : TGraphLegendFormatRec{};
    }
    void Set_LegendFormat(TGraphTypes aGraphType, TGraphAxisTypes aGraphAxisType,
                          const TGraphLegendFormatRec &aFormat) override
    {
        // A format for a pair without a record is dropped silently; reading it back gives the
        // default format.
        if (TGraphLegendFormatRec *F = Legend(aGraphType, aGraphAxisType))
            *F = aFormat;
    }
    TGridStyleTypes Get_GridStyle(TGraphTypes aGraphType) const override
    {
        // The graph type is the array index and is not checked, so it must be one that GridStyles
        // has an entry for.
        return Grid.GridStyles[aGraphType];
    }
    void Set_GridStyle(TGraphTypes aGraphType, TGridStyleTypes aValue) override
    {
        Grid.GridStyles[aGraphType] = aValue;
    }
    TStyleOldAxisCompatibilityRec Get_OldAxisCompatibility() const override { return Compat; }

private:
    // The part that is the same for every role. The x axis's type and range go into fields of
    // their own, xAxisType and xR, apart from the AxisType and R of the axis asked about, so y and
    // z ranges can depend on x. Without an x axis both stay as initialised.
    TGraphRangeRec Common(TGraphAxisTypes aRole) const
    {
        TGraphRangeRec RE;
        Init_GraphRangeRec(RE);
        RE.GraphType = GraphType;
        RE.GraphAxisType = aRole;
        RE.FixeddB = RangeLevel.FixeddB;
        RE.FixedDecades = RangeLevel.FixedDecades;
        if (XAxis != nullptr) {
            RE.xAxisType = XAxis->Get_AxisType();
            RE.xR = XAxis->Get_Range();
        }
        return RE;
    }
    // Serves the left and right z axes alike; aRole tells them apart in the record. These are the
    // queries that also carry the Bode type.
    TGraphRangeRec ValueRange(TGraphAxisTypes aRole, TKAxisZ *aAxis)
    {
        TGraphRangeRec RE = Common(aRole);
        if (aAxis != nullptr) {
            RE.AxisType = aAxis->Get_AxisType();
            RE.LigShift = aAxis->Get_LigShift();
            RE.Step = aAxis->Get_Step();
            RE.BodeType = aAxis->Get_BodeType();
            RE.IsoGrid = aAxis->Get_IsoGrid();
            RE.R = aAxis->Get_Range();
        }
        Calc_RoundedRange(RE);
        return RE;
    }
    // Returns a pointer into DefRanges, or null. The pairs differ from those in Legend: gt_Polar
    // with gar_xAxis is null here but has a legend format there, so the two switches can't be
    // merged as they stand.
    const TStyleRangeRec *DefRange(TGraphTypes t, TGraphAxisTypes a) const
    {
        switch (t) {
        case gt_Cartesian:
            return a == gar_xAxis    ? &DefRanges.Cartesian.xAxis
                   : a == gar_zLAxis ? &DefRanges.Cartesian.zLAxis
                   : a == gar_zRAxis ? &DefRanges.Cartesian.zRAxis
                                     : nullptr;
        case gt_Polar:
            return a == gar_zLAxis   ? &DefRanges.Polar.zLAxis
                   : a == gar_zRAxis ? &DefRanges.Polar.zRAxis
                                     : nullptr;
        case gt_Contour:
            return a == gar_xAxis   ? &DefRanges.Contour.xAxis
                   : a == gar_yAxis ? &DefRanges.Contour.yAxis
                   : a == gar_zAxis ? &DefRanges.Contour.zAxis
                                    : nullptr;
        case gt_Ballon:
            return a == gar_xAxis   ? &DefRanges.Ballon.xAxis
                   : a == gar_yAxis ? &DefRanges.Ballon.yAxis
                   : a == gar_zAxis ? &DefRanges.Ballon.zAxis
                                    : nullptr;
        }
        // Reached by a graph type that has no case above; callers treat it like a role without a
        // record.
        return nullptr;
    }
    // The result points into Legends itself, so writing through it changes the stored format, and
    // it is valid no longer than this object.
    TGraphLegendFormatRec *Legend(TGraphTypes t, TGraphAxisTypes a)
    {
        switch (t) {
        case gt_Cartesian:
            return a == gar_xAxis    ? &Legends.Cartesian.xAxis
                   : a == gar_zLAxis ? &Legends.Cartesian.zLAxis
                   : a == gar_zRAxis ? &Legends.Cartesian.zRAxis
                                     : nullptr;
        case gt_Polar:
            return a == gar_xAxis    ? &Legends.Polar.xAxis
                   : a == gar_zLAxis ? &Legends.Polar.zLAxis
                   : a == gar_zRAxis ? &Legends.Polar.zRAxis
                                     : nullptr;
        case gt_Contour:
            return a == gar_xAxis   ? &Legends.Contour.xAxis
                   : a == gar_yAxis ? &Legends.Contour.yAxis
                   : a == gar_zAxis ? &Legends.Contour.zAxis
                                    : nullptr;
        case gt_Ballon:
            return a == gar_xAxis   ? &Legends.Ballon.xAxis
                   : a == gar_yAxis ? &Legends.Ballon.yAxis
                   : a == gar_zAxis ? &Legends.Ballon.zAxis
                                    : nullptr;
        }
        return nullptr;
    }
};

} // namespace axislink
