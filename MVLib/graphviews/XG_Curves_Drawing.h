#pragma once
// The curves of a curve graph in pixels, and their painting: one draw item
// per visible curve (two for a complex curve in a two-part view), each holding
// its polyline and painting it as a line, spikes or bars with symbols, in the
// curve's colour, bold when selected and faded when others are. The items are
// rebuilt on every layout and keep their point buffers from one layout to the
// next; they are painted in paint events and into pictures.

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Utils.h"

#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class TKGraph_Base;

// The range a view's second part is drawn with: -200 .. 200 degrees for the
// phase views, the value range itself otherwise.
TMinMaxRec Get_PhaseRange(TBodeTypes aBodeType, const TMinMaxRec &azRange);

class TDrawCurve : public TObject
{
public:
    TDrawCurve(TKGraph_Base *aGraph, const TPoint &Pol, bool IsMainCurve, bool HasDots,
               TCurveDataGraph *CD);

    // Keeps the first NumPoints points; the buffer stays.
    void FixCurveLine(int32_t NumPoints);
    void Check_DrawDimmed();
    bool IsSelected() const;
    bool HasManuPoints() const;
    // SelMode -1: unselected among selected (faded), 0 normal, 1 selected.
    void Paint(QPainter &Canvas, int32_t SelMode, bool IsExternal);

    TCurveDataGraph *Curve() const { return FCD; }
    const TPoint &Pol() const { return FPol; }
    bool IsMainCurve() const { return FIsMainCurve; }
    bool DrawDimmed() const { return FDrawDimmed; }
    int32_t Count() const { return FCount; }
    const TPoint *CurveLine() const { return FCurveLine.data(); }
    std::vector<TPoint> &LineBuffer() { return FCurveLine; }
    int32_t CountManu() const { return FCountManu; }
    const std::vector<TCurveManuPointRec> &CurveManu() const { return FCurveManu; }
    // Re-binds a kept item to another curve for a new layout.
    void Reset(const TPoint &Pol, bool IsMainCurve, TCurveDataGraph *CD);

private:
    void Setup_Pen(QPainter &Canvas, int32_t SelMode, TCurveColorRec &aColor, bool IsExternal);
    void Paint_Line(QPainter &Canvas, int32_t SelMode, bool IsExternal);
    void Paint_Spikes(QPainter &Canvas, int32_t SelMode, bool IsExternal);
    void Paint_Bars(QPainter &Canvas, int32_t SelMode, bool IsExternal);
    void Paint_LineManu(QPainter &Canvas, int32_t SelMode, bool IsExternal);
    void Draw_Symbols(QPainter &Canvas, const TCurveColorRec &aColor);
    void Draw_Bar(QPainter &Canvas, int32_t x, int32_t left, int32_t right, int32_t top,
                  int32_t baseY, bool aFilled, bool aEmphasised, bool &aPenSolid);

    TPoint FPol;
    TKGraph_Base *FGraph;
    bool FIsMainCurve;
    bool FDrawDimmed = false;
    bool FHaveSymbols = false;
    TGraphSymbolDensityTypes FSymbolDensity = gsd_Narrow;
    TColor FBKGroundColor = clWhite;
    int32_t FSpacer = 0;
    TCurveDataGraph *FCD;
    int32_t FCount = 0;
    int32_t FCountManu = 0;
    std::vector<TPoint> FCurveLine;
    std::vector<TCurveManuPointRec> FCurveManu;
    // The pen width Setup_Pen chose.
    int32_t FPenWidth = 0;
    TColor FPenColor = clBlack;
};

class TDrawCurveList
{
public:
    explicit TDrawCurveList(TKGraph_Base *aGraph);

    int32_t Count() const
    {
        Drop_Removed();
        return FCount;
    }
    TDrawCurve *Items(int32_t i) const
    {
        Drop_Removed();
        return FItems[std::size_t(i)].get();
    }
    // Empties the list; the items' buffers are kept for the next layout.
    void Clear();
    TDrawCurve *Add_DrawCurve(const TPoint &Pol, bool IsMainCurve, bool HasDots,
                              TCurveDataGraph *CD);
    void MapGraphData_Cartesian(const TCurveDataListGraph &CDs, TAxisTypes xAxisType,
                                TAxisTypes zAxisType, TBodeTypes BodeType, const TMinMaxRec &xRange,
                                const TMinMaxRec &zRange, double xLigCenter, double zLigCenter,
                                TCurveOutlineTypes CurveOutline, const TRect &GraphRect,
                                const TRect &GraphRectClip);
    void MapGraphData_Polar(const TCurveDataListGraph &CDs, TAxisTypes zAxisType,
                            TBodeTypes BodeType, const T4Point &Pol, const TMinMaxRec &zRange,
                            double zLigCenter, TCurveOutlineTypes CurveOutline,
                            const TRect &GraphRect);
    void Paint(QPainter &Canvas, bool DrawNonBold, bool HasSel, bool IsExternal);
    void SortOnLastSelected();
    bool IsPixPointOnCurveManu(const TPoint &P, TCurveDataGraph *&CD) const;
    // Drops the items of a curve that goes away. They are found without a
    // walk over the list, and the others close up over them when the list is
    // next read, so that curves going one by one cost no walk each.
    void Remove_Curve(const TCurveDataGraph *CD);

private:
    // The others close up, in their order, over the items of curves gone,
    // which become spare.
    void Drop_Removed() const;
    void Find_Places() const;
    // For each item up to FCount, whether its curve went.
    std::vector<bool> Removed_Marks() const;

    TKGraph_Base *FGraph;
    // Items from FCount on are spare, kept with their buffers. Reading the
    // list drops the removed items first, hence mutable.
    mutable std::vector<std::unique_ptr<TDrawCurve>> FItems;
    mutable int32_t FCount = 0;
    // The indices of items whose curve went, not yet dropped.
    mutable std::vector<int32_t> FRemoved;
    // Where each curve's items stand, worked out by the first removal after
    // the list changed; void while FPlacesKnown is false.
    mutable std::unordered_multimap<const TCurveDataGraph *, int32_t> FPlaces;
    mutable bool FPlacesKnown = false;
};
