#pragma once
// The stateless helpers every graph unit calls: predicates on graph, axis and
// step kinds, polar geometry, values and pixels of an axis range, snapping,
// layout rectangles, curve-parameter and scaling texts, curve scaling, curve
// buffers sorted by abscissa, and multi-line text helpers. Nothing here
// draws; the drawing helpers are in XG_Utils_Draw.

#include "MVLib/K_AxisScale.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>
#include <QStringList>

// a * b / c rounded half away from zero, through 64 bits; -1 when c is 0 or
// the result leaves the Integer range.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// ---------------------------------------------------------------------------
// Predicates and accessors

bool IsCartesianGraph(TGraphTypes t);
bool IsPolarGraph(TGraphTypes t);
bool IsContourGraph(TGraphTypes t);
bool IsBallonGraph(TGraphTypes t);
bool IsCurveGraph(TGraphTypes t);
TGraphAxisTypes Get_OrdiLocAxisType(TOrdiLocTypes t);
TUnitTypes Get_BodeUnits(TBodeTypes aBodeType, TUnitTypes aDataUnit);
TGraphLegendTypes Get_LegendGroup(TGraphLegendItemTypes t);
// An empty set stands for every property.
bool InPropertySet(TGraphPropertyTypes aProperty, TGraphPropertySet aSet);
TRectStyleTypes Fix_FrameStyle(bool aIsometric, TRectStyleTypes aStyle);

// ---------------------------------------------------------------------------
// Steps by axis type: Lin for linear steps, Log for decades, Oct for bands,
// Ratio for constant ratios.

void Set_StepLogOct(TAxisTypes aAxisType, TGraphStepLogTypes aStep, TGraphStepRec &aRec);
TGraphStepLogTypes Get_StepLogOct(TAxisTypes aAxisType, const TGraphStepRec &aRec);
void Set_StepLinRatio(TAxisTypes aAxisType, TGraphStepRec &aRec, double x);
double Get_StepLinRatio(TAxisTypes aAxisType, const TGraphStepRec &aRec);
void Set_StepByAxisType(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, TGraphStepRec &aRec,
                        double aRatio, double aLin);
bool IsLogStepSet(TAxisTypes aAxisType, TGraphStepLogTypes aLogStep, double aRatio);
bool IsStepSet(const TGraphRangeRec &aRec);
bool IsValid_GraphRange(const TGraphRangeRec &aRec);

// ---------------------------------------------------------------------------
// Polar geometry: angles in degrees, 0 straight up, positive to the left,
// -180..180; the upper half is -90..90.

TGraphPolarTypes Get_PolarTypeOfRange(const TMinMaxRec &aRange);
TMinMaxRec Get_PolarTypeRange(TGraphPolarTypes t);
TMinMaxRec Get_PolarMarkerEnds(TGraphPolarTypes t);
// Wraps the angle into -180..180 and keeps it on the half shown; true when a
// limit applied.
bool Limit_PolarAngle(TGraphPolarTypes t, double &aAngle);
bool PtInPolarArea(const TPoint &P, const T4Point &aCircle);
// aPos := a when aFlag, else b; true when that row shows on the circle's half.
bool Get_PolarOrdiLegendPos(bool aFlag, const T4Point &aCircle, int32_t a, int32_t b,
                            int32_t &aPos);
TGraphAxisTypes PointToGraphAxisType(const TPoint &P, TGraphTypes aGraphType,
                                     const TRect &aGraphRect, const TRect &aLevelLegendRect);

// ---------------------------------------------------------------------------
// Values and pixels of a range record. The maps are those the curve drawing
// runs whole curves through.

TAxisScaleMap Get_AxisScaleMap_X(const TGraphRangeRec &aRec);
TAxisScaleMap Get_AxisScaleMap_Y(const TGraphRangeRec &aRec);
double PixelToValue_X(int32_t aColumn, const TGraphRangeRec &aRec);
double PixelToValue_Y(int32_t aRow, const TGraphRangeRec &aRec);
// Far outside values land on -32000 or 32000 on their own side; a value with
// no position (NaN) lands on GR.Left (GR.Bottom).
int32_t ValueToPixel_X(const TGraphRangeRec &aRec, double x);
int32_t ValueToPixel_Y(const TGraphRangeRec &aRec, double y);
TMinMaxRec PixelToRange_X(int32_t a, int32_t b, const TGraphRangeRec &aRec);
TMinMaxRec PixelToRange_Y(int32_t a, int32_t b, const TGraphRangeRec &aRec);
double PixelToAbscissa(const TPoint &P, const TGraphRangeRec &aRec);
double PixelToOrdinate(const TPoint &P, const TGraphRangeRec &aRec);

// A lin-log range with the foundation's factor: its scaled ends, their arsinh
// values, the scale and the centre.
struct TArSinhPairRec
{
    TMinMaxRec Scaled;
    TMinMaxRec ArSinh;
    double Scale = 0;
    double Centre = 0;
};
TArSinhPairRec Get_ArSinhPair(const TMinMaxRec &aRange, double aCentre);

// ---------------------------------------------------------------------------
// Snapping of dragged values: size is the plot's pixel length, pixels the
// bracket's, span the bracket's value span.

double Get_SnapStep(int32_t aSize, int32_t aPixels, bool aCoarse, double aSpan);
double Snap_Value(int32_t aSize, int32_t aPixels, bool aCoarse, double aSpan, double x);
double Snap_Next(TDirTypes aDir, int32_t aSize, int32_t aPixels, bool aCoarse, double aSpan,
                 double x);
double Round_ToTenth(bool aWhole, double x);

// ---------------------------------------------------------------------------
// Layout

TRect Get_RightOrdiGraphRect(TGraphRightOrdiTypes t, const TRect &aGraphRect);
TRect Get_RightOrdiZoneRect(TGraphRightOrdiTypes t, const TRect &aGraphRect,
                            const TRect &aNumLegRect, int32_t w);
// The zones below, left and right of the plot in which a drag zooms an axis.
void Get_AxisZoneRects(const TRect &aGraphRect, const TRect &aRightRect, int32_t w,
                       TRect &aBottom, TRect &aLeft, TRect &aRight);
TGraphRectRec Set_GraphRects(const TRect &R);
// Ten points in screen pixels.
int32_t Get_ScreenSpacer();
void Get_SpacerSizes(int32_t &s, int32_t &aHalf, int32_t &aQuarter, int32_t &aTwoThirds);
TWHRec Get_SizedExtent(TDirTypes aSide, const TPoint &aMouse, const TRect &R);
// aRatio is height / width; mode 1 keeps the height, 2 the width, 0 whichever fits.
TWHRec Get_AspectExtent(const TWHRec &aSize, int32_t aMode, double aRatio);
void Resize_GraphRects(int32_t aMode, const TRect &aOuterRect, const TWHRec &aWanted,
                       TGraphRectRec &aRects, double aRatio);

// ---------------------------------------------------------------------------
// Curve parameters

QString Get_CurveParamName(TCurveParamTypes aParam, TCoordSystemTypes aSystem, bool aWithDate);
TUnitTypes Get_CurveParamUnits(TCurveParamTypes aParam, TCoordSystemTypes aSystem);
bool IsAngleCurveParam(TCurveParamTypes aParam, TCoordSystemTypes aSystem);
bool IsAngleYAxisParam(const TCurveExtParamRec &aRec);
QString Get_CurveParamValueStr(TCurveParamTypes aParam, const TCurveExtParamRec &aRec);
QString Get_CurveParamText(TCurveParamTypes aParam, const TCurveExtParamRec &aRec);
T3Vector Reorder_CylCoords(TCoordSystemTypes aSystem, const T3Vector &v);

// ---------------------------------------------------------------------------
// Curve scaling

bool Update_ScaleAxisFlag(TCurveScaleAxisRec &aRec);
bool Update_ScaleValueFlag(TCurveScaleValueRec &aRec);
bool Update_ScalePhaseFlag(TCurveScalePhaseRec &aRec);
bool Update_CurveScaleFlags(TCurveScaleRec &aRec);
double Get_ScaleValueFactor(const TCurveScaleValueRec &aRec, const TDataPropRec &aProps);
double Apply_ScaleValue(const TCurveScaleValueRec &aRec, const TDataPropRec &aProps, double v);
// Phase shift in radians at the frequency f.
double Get_ScalePhase(const TCurveScalePhaseRec &aRec, double f);
void Add_CurveFormatText(bool aIsVector, bool aIsContPhase, QStringList &aLines);
void Add_ScalingText(const TCurveScaleValueRec &aValue, const TCurveScalePhaseRec &aPhase,
                     bool aWithDC, int32_t aIndent, QStringList &aLines, TUnitTypes aDCUnit);

// ---------------------------------------------------------------------------
// Processing window

bool ProcWin_HasEdge1(const TGraphProcWinRec &aRec);
bool ProcWin_HasEdge2(const TGraphProcWinRec &aRec);
// The outer abscissa of an edge; true when the window is on and uses the edge.
bool ProcWin_OuterEdge1(const TGraphProcWinRec &aRec, double &aAbscissa);
bool ProcWin_OuterEdge2(const TGraphProcWinRec &aRec, double &aAbscissa);

// ---------------------------------------------------------------------------
// User icons: icon 1 or 2 is there when it has bytes, a format and a name;
// any other n asks for either.

bool HasUserIcon(const TGraphUserIconsRec &aRec, int32_t n);
// Icon 1 (n = 1) or 2 of both records: same size, format and name, the name
// in any case.
bool SameUserIcon(const TGraphUserIconsRec &a, const TGraphUserIconsRec &b, int32_t n);

// ---------------------------------------------------------------------------
// Curve buffers: N doubles, or N complex values when IsVector, allocated by
// Realloc_CurvePoints and released by Free_CurvePoints.

void Clear_CurvePoints(TCurvePointsRec &aRec);
// Keeps the values that fit; values beyond the old buffer start at 0. Raises
// std::bad_alloc, keeping the old buffer, when memory runs out.
void Realloc_CurvePoints(TCurvePointsRec &aRec);
void Free_CurvePoints(TCurvePointsRec &aRec);
// Sorts the first n points by abscissa, each value moving with its abscissa.
// n beyond either buffer raises ERangeError.
void Sort_CurvePoints(int32_t n, TCurvePointsRec &aAbsc, TCurvePointsRec &aValues);
// The same exchanges in every value array of a family sharing the abscissa.
void Sort_CurvePointsReal(TCurvePointsRec &aAbsc, int32_t n, const TCurveRealArrVector &aList);
void Sort_CurvePointsComplex(TCurvePointsRec &aAbsc, int32_t n,
                             const TCurveComplexArrVector &aList);

// ---------------------------------------------------------------------------
// Texts; a line break is "\r\n".

bool EndsWithCRLF(const QString &s);
QString Add_CRLF(const QString &s);
QString Trim_CRLF(const QString &s);
QString Join_FirstLines(const QString &s, const QString &aAlternative);
// A line starting with the character 0 replaces s by the rest of it.
void Append_Line(const QString &aLine, QString &s);
QString Make_SafeName(const QString &s);
