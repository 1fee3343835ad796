#pragma once
// The grid of one axis: for every grid value of its scale the pixel where it
// lies, its level (main, first or second subdivision) and whether it gets a
// number, handed to the graph while it lays itself out.
//
// The steps of each scale kind are written once and run through a placement,
// which says where the grid goes: the pixel span, the direction values grow
// in along it, and the sink of the graph that takes each value. One axis
// hands at most cGridCapacity values per call; a walk that fills them stops
// there and reports a grid error, as does any failure on the way, and the
// values handed over until then stay with the graph.

#include "MVLib/graph/XG_Utils.h"

#include <functional>

class TAxisGraphLink;

inline constexpr int32_t cGridCapacity = 210;

// One grid value as a sink gets it.
struct TGridPoint
{
    double Value = 0;
    int32_t Pixel = 0;
    double Pos = 0; // offset along the span from the value range's start
    TGraphGridLevelTypes Level = glt_Main;
    bool DoLegend = true;
    int32_t DeciCode = -1; // decade grids on an unscaled range: the decimals the number takes
};

// The span runs from Low to High; hv_Horiz counts from Low, hv_Vert from
// High (a vertical axis grows upwards), the other way on negative logs.
struct TGridPlacement
{
    int32_t Low = 0;
    int32_t High = 0;
    THorizVertTypes Dir = hv_Horiz;
    std::function<void(TGraphRangeRec &RE, const TGridPoint &P)> Sink;
};

enum TGridScaleKinds : int32_t
{
    gsk_None,
    gsk_Lin, // linear, fourth-power and the linearly stepped types
    gsk_Lig, // lin-log
    gsk_Ratio,
    gsk_Log, // decades
    gsk_Oct, // bands
    gsk_Date
};
TGridScaleKinds Get_GridScaleKind(TAxisTypes aAxisType);

// The placements. The record passed to a sink is the routine's own copy; the
// coupled ones keep a reference to the right record, which must outlive them.
TGridPlacement Place_XAxis(TAxisGraphLink &G, const TGraphRangeRec &RE);
TGridPlacement Place_VertLeft(TAxisGraphLink &G, const TGraphRangeRec &RE);
TGridPlacement Place_Right(TAxisGraphLink &G, const TGraphRangeRec &RE,
                           TGraphRightOrdiTypes aRightOrdiType);
TGridPlacement Place_PolarSide(TAxisGraphLink &G, const TGraphRangeRec &RE, int32_t YL1,
                               int32_t YL2, TGraphAxisTypes aGraphAxisType);
TGridPlacement Place_Both(TAxisGraphLink &G, const TGraphRangeRec &REL, TGraphRangeRec &RER);
TGridPlacement Place_BothPolar(TAxisGraphLink &G, const TGraphRangeRec &REL, TGraphRangeRec &RER,
                               int32_t YL1, int32_t YL2);

// Runs the grid of a scale kind over the record; a band grid without whole
// octaves numbers its bands straight into the graph's axis legend. Sets
// aGridError when the walk filled its values or anything failed.
void Calc_AxisGrid(TGridScaleKinds aKind, TGraphRangeRec &RE, const TGridPlacement &aPlace,
                   TAxisGraphLink &G, bool &aGridError);

// The spokes of a polar graph every 15 degrees with their numbers every 30,
// and with a tick grid style the axis cross, for the graph's polar disc.
void Calc_PolarAngleGrid(TAxisGraphLink &G, int32_t aSpacer, TGridStyleTypes aGridStyle,
                         bool &aGridError);
