#pragma once
// Curve values in pixels: single values onto a rectangle or a size, a curve
// component as the polyline of a Cartesian or a polar graph, and a curve
// family resampled onto the node grid of the contour graph.
//
// Every run of points goes through one axis map per axis (TAxisScaleMap),
// built once for the run, with the lin-log parameter 0.1 of all axes. Pixels
// are rounded half to even and clamped to -32000..32000: a position far off
// the plot lands on the limit of its own side, and only a value that has no
// position at all (NaN) takes the routine's fallback pixel. No double that is
// not finite is ever turned into an integer.

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Utils.h"

#include <vector>

// The pixel of a value over a value range on an axis type, with the axis'
// lig centre. X: onto Left..Right, NaN at Left. Y: reversed onto Top..Bottom
// (the range maximum at Top), NaN at Bottom. Width: onto 0..W, NaN at 0.
// Height: reversed onto 0..H, NaN at H.
int32_t MapValue_X(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TRect &aRect,
                   double aValue, double aLigCenter);
int32_t MapValue_Y(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TRect &aRect,
                   double aValue, double aLigCenter);
int32_t MapValue_Width(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TWHRec &aSize,
                       double aValue, double aLigCenter);
int32_t MapValue_Height(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TWHRec &aSize,
                        double aValue, double aLigCenter);

// The first double of a value in a view (real part, amplitude, magnitude or
// level) for component 1, the second (imaginary part or phase) otherwise.
double Get_BodeComponent(int32_t aComponent, const Complex &z);

// Stores P at aPoints[aCount] and counts it; the array grows when it has no
// room left.
void Append_Point(const TPoint &P, int32_t &aCount, std::vector<TPoint> &aPoints);

// The pixel of x = 0 and value = 0, held inside the rectangle: the base line
// of spikes and bars.
void Get_OriginPixel(const TRect &aRect, const TMinMaxRec &axRange, const TMinMaxRec &azRange,
                     TAxisTypes azAxisType, TAxisTypes axAxisType, double azLigCenter,
                     double axLigCenter, TPoint &P);

// The polyline of one component of a curve over the x range: the first point
// of every pixel column inside the plot and the last point of the run, with
// the values held inside the clip rectangle's Top..Bottom. aCount is the
// number of points put into aPoints; a failure while mapping leaves none.
// The phase is drawn on a linear scale whatever the value axis.
void Map_CurveCartesian(const TRect &aGraphRect, const TRect &aClipRect, const TMinMaxRec &axRange,
                        int32_t &aCount, std::vector<TPoint> &aPoints, const TCurveDataGraph &CD,
                        int32_t aComponent, TBodeTypes aBodeType, TAxisTypes azAxisType,
                        TAxisTypes axAxisType, double azLigCenter, double axLigCenter,
                        const TMinMaxRec &azRange);

// Every point of a curve around the polar centre aPol.P() of radius aPol.R0():
// the abscissa an angle in degrees (0 straight up, growing counter-clockwise),
// the value a radius from 2 % of R0 (the range minimum, and a value with no
// position) to R0. A half-circle graph keeps the points on its half of the plot
// rectangle. aPoints ends with as many points as were mapped: a failure cuts
// the line there. A point whose angle has no direction lies at the centre.
void Map_CurvePolar(const TRect &aGraphRect, const T4Point &aPol, const TMinMaxRec &azRange,
                    std::vector<TPoint> &aPoints, const TCurveDataGraph &CD, int32_t aComponent,
                    TBodeTypes aBodeType, TAxisTypes azAxisType, double azLigCenter);

// The family on the node grid of a contour plot of aGraphRect's size W x H
// (both counted inclusively), in view aBodeType: one row per curve in the y
// range whose pixel row is new and one column per point of the first curve in
// the x range whose pixel column is new, each node the curve's value at the
// point. Where the data go on beyond a range, border nodes frame the grid: a
// left and a right column at pixels 0 and W with the values at the x range's
// ends, a bottom row at pixel H with values interpolated at the y range's
// minimum, and a top row at the next curve's parameter cut to the range. x of
// a border column is the first or last abscissa, y of the bottom row the
// parameter of the curve below the range. aMap comes allocated with room for
// the curves in the y range plus 2 rows and the points plus 2 columns, with
// Rows and Cols 0; a failure leaves the rows and columns filled so far, and no
// node is ever written beyond the room.
void Resample_ToContourMap(const TRect &aGraphRect, const TMinMaxRec &axRange,
                           const TMinMaxRec &ayRange, double axLigCenter, double ayLigCenter,
                           TAxisTypes axAxisType, TAxisTypes ayAxisType, TBodeTypes aBodeType,
                           const TCurveDataListGraph &CDs, TContourMapRec &aMap);
