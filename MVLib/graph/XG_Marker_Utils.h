#pragma once
// What the marker layer of a graph does around its markers: pairs of selected
// markers and their order, the read-out texts and the read-out line, the
// keyboard steps, the duplication offset of crosshairs, the zoom-rectangle
// test and the rubber band of manual curve editing.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <cstdint>

class QColor;
class QPainter;
class TGraphMarkerLine;

// The colour in which markers and processing windows show they are to be deleted.
inline constexpr TColor cMarkerDeletionRed = 0x0000FF;
QColor Marker_QColor(TColor c);
// A pixel sum clamped into lo..hi (lo when hi is below it).
int32_t Marker_Clamp64(int64_t v, int32_t lo, int32_t hi);
// The nearest whole pixel of a click offset; offsets are pixel differences,
// so anything beyond the coordinate range is clamped before it is rounded.
int32_t Marker_RoundOffset(double v);

// first is the last selected marker in list order, second the first one (null
// when only one is selected); true only for one or two selected markers.
bool Get_SelectedMarkerPair(const TObjList &aList, TGraphMarkerLine *&aFirst,
                            TGraphMarkerLine *&aSecond, int32_t &aCount);
// By abscissa, a before b; ties keep the order.
void Order_MarkersByAbsc(TGraphMarkerLine *&a, TGraphMarkerLine *&b);
// By position in the direction: dtLeft x ascending, dtRight x descending,
// dtTop y ascending, dtBottom y descending.
void Order_MarkersByDir(TDirTypes aDir, TGraphMarkerLine *&a, TGraphMarkerLine *&b);

QString Format_MarkerX(const TDeciUnitsRec &aUnits, double x);
QString Format_MarkerDiffX(const TDeciUnitsRec &aUnits, double x1, double x2);
QString Format_MarkerXY(const T2Vector &aPoint, const TDeciUnitsRec &axUnits,
                        const TDeciUnitsRec &ayUnits);
QString Format_MarkerDiffXY(const T2Vector &p1, const T2Vector &p2, const TDeciUnitsRec &axUnits,
                            const TDeciUnitsRec &ayUnits);
QString Format_MarkerZ(const TDeciUnitsRec &aUnits, double z);
QString Format_MarkerRelZ(TBodeTypes aBodeType, const TDeciUnitsRec &aUnits, double z1, double z2);
// The texts of the read-out line joined by ";   ".
QString Join_MarkerLegend(const TGraphMarkerLegendRec &aLegend);
// The read-out line at the legend record's place, in a box of its width when
// W is not 0, kept inside aGraphRect.
void Draw_MarkerLegend(QPainter &aCanvas, TColor aFillColor, bool aTransparent,
                       const TGraphMarkerLegendRec &aLegend, const TRect &aGraphRect);
// The box of the read-out line (right and bottom excluded) for a legend record
// with a width.
TRect Get_MarkerLegendBox(const TGraphMarkerLegendRec &aLegend, const TRect &aGraphRect);

// A step of 0 goes to the plot's left edge, INT32_MAX to its right one; other
// steps are clamped into the plot.
TPoint Step_MarkerPixelX(const TRect &aPlot, TPoint aPos, int32_t aStep);
double Step_MarkerAngle(int32_t aStep, double aAngle, double aUpper, double aLower);
// aAxis 0 as Step_MarkerPixelX; 1 moves up by aStep, clamped into the plot.
TPoint Step_MarkerPixelXY(const TRect &aPlot, int32_t aAxis, TPoint aPos, int32_t aStep);
// The duplicate's abscissa of a crosshair: 1 % of the range further, by ratio
// on logarithmic axes, back when that leaves the range.
double Offset_MarkerAbscissa(const TMinMaxRec &aRange, TAxisTypes aAxisType, double x);
bool IsValidZoomRect(const TRect &aFocusRect, const TRect &aPlot, TPoint aMouse, int32_t aZoomKind);
// The neighbour segments of a manually moved point at B and then at A.
void Draw_CurveManuRubberBand(QPainter &aCanvas, TColor aColor, const TCurveManuRec &aManu,
                              TPoint A, TPoint B, int32_t aCount);
