#pragma once
// The grid of one axis from its range record: grid values with their pixels
// and levels for every axis scale, tick-number and axis-legend texts, and the
// levels of a contour map.
//
// The grid routines write into arrays that the caller sizes: the values are
// required and their size is the capacity; pixels, positions (offsets in
// pixels from the low edge, before rounding), levels and decade-table indexes
// are optional and, when given, at least as long (ERangeError otherwise).
// Every routine starts its count at 0, sets Full when the count reaches the
// capacity and stops there.

#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QString>

#include <array>

// ---------------------------------------------------------------------------
// Grid output

struct TGridValuesRec
{
    TZahlVector *Values = nullptr;
    TIntegerVector *Pixels = nullptr;
    TZahlVector *Positions = nullptr;
    TGridLevelTypeArr *Levels = nullptr; // date grids
    TIntegerVector *SubLevels = nullptr; // decade grids: sub-grid level 0..3
    TIntegerVector *Indexes = nullptr;   // decade grids: index in the sub-grid table
    int32_t Count = 0;
    bool Full = false;
};

// ---------------------------------------------------------------------------
// The sub-grid of a decade: log10 of the values 1, 1.5, 2, 2.5 ... 9, 10 and
// their sub-grid levels (0 decades, 1 the values 2 and 5, 2 the other whole
// values, 3 the half values).

struct TLogSubGridRec
{
    double Log = 0;
    double Value = 0;
    int32_t Level = 0;
};
inline constexpr int32_t cLogSubGridCount = 14;
using TLogSubGridArr = std::array<TLogSubGridRec, cLogSubGridCount>;
// Filled once at start-up.
void Init_LogSubGrid();
const TLogSubGridArr &LogSubGrid();

// Which sub-grid values carry a number in label mode 4, besides the decades.
inline constexpr std::array<int8_t, cLogSubGridCount> cLogLabelMask125 = {
    1, -1, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1};
inline constexpr std::array<int8_t, cLogSubGridCount> cLogLabelMaskWhole = {
    1, -1, 1, -1, 1, -1, 1, -1, 1, 1, 1, 1, 1, 1};

// ---------------------------------------------------------------------------
// Tick numbers and legend texts

// value x factor with the record's decimals, engineering flag, scale and range.
QString Format_TickNumber(const TGraphRangeRec &aRec, double aValue, double aFactor);
QString Format_TickNumberEx(int32_t aDecimals, bool aIsEng, TAxisTypes aAxisType,
                            const TMinMaxRec &aRange, double aValue, double aFactor);
// The year, the short month name of the current locale or the day.
QString Format_DateTick(TGraphGridLevelTypes aLevel, TDateTime aDate);
QString Get_GridErrorText(bool aError);
bool IsTickGridStyle(TGridStyleTypes aStyle);
int32_t Get_TwoThirds(int32_t x);
QString Get_LevelAxisBodeName(TBodeTypes aBodeType);

// What the legend texts of an axis are built from.
struct TAxisLegendTextRec
{
    TGraphLegendFormatRec Format; // legend text and display unit
    TBodeTypes BodeType = btReal;
    TUnitBracketTypes Bracket = ubt_Round;
    bool IsDate = false;
    bool UnitOff = false;       // the unit is switched off for this axis
    bool ShowBodeType = false;  // the style names the Bode view
    bool AllScalar = false;     // every curve on the axis is scalar
    bool UnitsFirst = false;
    bool GridError = false;
};
// Value axes: unit, Bode view and legend text in the style's order.
QString Get_zAxisLegendText(const TAxisLegendTextRec &aRec);
// The same as the legend text and the unit text apart.
void Get_zAxisLegendSplit(const TAxisLegendTextRec &aRec, QString &aLegend, QString &aUnits);
// The contour ordinate: unit and legend text.
QString Get_yAxisLegendText(const TAxisLegendTextRec &aRec);
QString Get_LegendFormatText(const TAxisLegendTextRec &aRec);

// ---------------------------------------------------------------------------
// Grid values

// The pixel of a position counted from the low edge (high edge on vertical
// axes; the other way round on negative log scales); true when it lies
// between the edges. Any other direction leaves the pixel alone.
bool Place_GridPixel(TAxisTypes aAxisType, THorizVertTypes aDir, double aPos, int32_t aLow,
                     int32_t aHigh, int32_t &aPixel);
// Multiples of the step h inside the grid range G (from 0 when the shown
// range S holds it), on linear, fourth-power and lin-log values.
void Calc_GridValues_Lin(TAxisTypes aAxisType, const TMinMaxRec &S, const TMinMaxRec &G, double h,
                         THorizVertTypes aDir, int32_t aLow, int32_t aHigh, TGridValuesRec &aOut);
// Years, months and days of a date range, thinned by its length.
void Calc_GridValues_Date(const TMinMaxRec &S, THorizVertTypes aDir, int32_t aLow, int32_t aHigh,
                          TGridValuesRec &aOut);
// Powers of the step ratio q inside the grid range.
void Calc_GridValues_Ratio(TAxisTypes aAxisType, const TMinMaxRec &S, const TMinMaxRec &G,
                           double q, THorizVertTypes aDir, int32_t aLow, int32_t aHigh,
                           TGridValuesRec &aOut);
// A range whose end nearest zero lies within a decade of it, scaled so that
// end is at least 1; values computed on it are multiplied back by aFactor.
TMinMaxRec Normalize_DecadeRange(const TMinMaxRec &aRange, double &aFactor);
// The logarithmic range L of the normalised range, its whole decades N and
// the normalisation factor.
void Get_LogRange(TAxisTypes aAxisType, const TMinMaxRec &aRange, TMinMaxRec &L, int32_t &N,
                  double &aFactor);
int32_t Get_LogLabelMode(bool aLogDyn, const TMinMaxRec &L, int32_t aWidth, int32_t aSpacer,
                         int32_t N);
// Decade values of the step over L (with their sub-grid level and index).
void Calc_GridValues_Log(TAxisTypes aAxisType, TGraphStepLogTypes aStep, const TMinMaxRec &L,
                         int32_t N, THorizVertTypes aDir, int32_t aLow, int32_t aHigh,
                         TGridValuesRec &aOut);
bool IsLogSubValue(TGraphStepLogTypes aStep, int32_t aIndex);
void Get_LogGridFlags(int32_t aMode, int32_t aLevel, int32_t aIndex, int32_t N, bool &aLine,
                      bool &aNumber);
TGraphGridLevelTypes Get_LogGridLevel(int32_t aSubLevel);
// The band series of a band step: 1/3, 1/6, 1/12 or 1/24 octave, else octaves.
int32_t Get_BandType(TGraphStepLogTypes aStep);
// 1 for an odd multiple of the step (odd power of the ratio), 0 for an even one.
int32_t IsOddStepMultiple(double aValue, double aStep);
int32_t IsOddRatioPower(double aValue, double aRatio);

// Pixels per axis unit of a coupled second axis, with the logarithm of its
// lower end and the normalisation factor of log ranges.
struct TAxisScaleRec
{
    double Scale = 0;
    double LowerLog = 0;
    double Factor = 1;
};
// P is the pixel length; types without a scale leave aScale as it was.
void Get_AxisScale(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TArSinhPairRec &aArSinh,
                   int32_t P, TAxisScaleRec &aScale);
// The value at a pixel offset; the offset counts from the other edge when
// exactly one of the two axes is a negative log type. On log scales the value is that of
// the normalised range: multiply it by the scale's Factor.
double AxisPosToValueEx(TAxisTypes aAxisType, TAxisTypes aOtherType, double aOffset, int32_t P,
                        const TAxisScaleRec &aScale, const TArSinhPairRec &aArSinh,
                        const TMinMaxRec &aRange);

// ---------------------------------------------------------------------------
// Contour levels

// The levels between the range's start and its top level, ascending, at most
// the size of aLevels (made at least 100). aError tells of a level count
// clamped to 2..100, of a full list, or of a top level below the range.
void Calc_ContourLevels(TAxisTypes aAxisType, const TMinMaxRec &R, const TMinMaxRec &RR, double h,
                        const TContourRenderLevelRec &aRule, TZahlVector &aLevels,
                        int32_t &aCount, bool &aError);
// round(|top - Rmin| / h), clamped to 2..100 with h made to fit and aError set.
int32_t Calc_ContourLevelCount(double aTop, double aRmin, double &h, bool &aError);
double Get_ContourTopLevel(const TContourRenderLevelRec &aRule, double aRmax);
QString Get_ContourLevelErrorText(bool aError);
