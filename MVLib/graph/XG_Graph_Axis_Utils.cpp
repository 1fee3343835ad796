/*
 * Turns the range of one axis into grid values with pixels, tick numbers, legend texts and contour
 * levels. The grid routines share one pattern: Begin_Grid checks the caller's arrays and yields
 * the capacity, candidates are walked in the scale's own terms, Place_GridPixel maps each offset
 * to a pixel, and Append_Grid stores it and reports a full list. For decade grids, Get_LogRange
 * has to run first, since its L and N drive Calc_GridValues_Log and its factor turns the results
 * back into axis values. The decade table is the only state the routines share; it is filled
 * during static initialisation and read afterwards. Get_AxisScale and AxisPosToValueEx form a pair
 * that leads from a pixel offset back to a value.
 */
#include "MVLib/graph/XG_Graph_Axis_Utils.h"

#include "MVLib/K_Acoustics.h"
#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Strings.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

// Bounds the walks, so that a tiny step on a wide range ends even when no candidate lands on the
// axis and the list never fills.
constexpr int32_t cMaxWalk = 10000;
// Serves both as the largest level count on linear axes and as the least size given to the level
// array.
constexpr int32_t cContourCapacity = 100;

// Holds zeros until gUnitInit runs, so static initialisers in other translation units must not
// rely on its contents.
TLogSubGridArr gLogSubGrid{};

// Checks the optional arrays against the capacity and starts the count.
int32_t Begin_Grid(TGridValuesRec &aOut)
{
    if (aOut.Values == nullptr)
        throw ERangeError();
    const std::size_t n = aOut.Values->size();
    // An absent array passes; a given one may be longer than Values but not shorter, because all
    // of them are written at the same index.
    const auto tooShort = [n](const auto *a) { return a != nullptr && a->size() < n; };
    if (tooShort(aOut.Pixels) || tooShort(aOut.Positions) || tooShort(aOut.Levels) ||
        tooShort(aOut.SubLevels) || tooShort(aOut.Indexes))
        throw ERangeError();
    aOut.Count = 0;
    // With no capacity the list counts as full from the start. Callers must test this before they
    // append, because Append_Grid writes first and checks afterwards.
    aOut.Full = n == 0;
    return int32_t(std::min<std::size_t>(n, INT32_MAX));
}

// Appends one grid value; true when the list is full now.
bool Append_Grid(TGridValuesRec &aOut, int32_t aCapacity, double aValue, int32_t aPixel,
                 double aPos)
{
    // There is no bounds check here: the caller must stop once true has been returned. Levels,
    // SubLevels and Indexes are not written here, so a caller that fills them must do so at the
    // current Count before this call raises it.
    const std::size_t i = std::size_t(aOut.Count);
    (*aOut.Values)[i] = aValue;
    if (aOut.Pixels)
        (*aOut.Pixels)[i] = aPixel;
    if (aOut.Positions)
        (*aOut.Positions)[i] = aPos;
    ++aOut.Count;
    aOut.Full = aOut.Count >= aCapacity;
    return aOut.Full;
}

// Places a candidate and appends it when its pixel lies on the axis; true
// when the list is full.
bool Offer_Grid(TGridValuesRec &aOut, int32_t aCapacity, TAxisTypes aAxisType,
                THorizVertTypes aDir, int32_t aLow, int32_t aHigh, double aValue, double aPos)
{
    int32_t pixel = 0;
    // The range test comes first so that an offset too large for a pixel number is dropped. False
    // therefore means either "skipped" or "stored with room left", and the walk goes on in both
    // cases.
    if (!FitsIntRange(aPos) || !Place_GridPixel(aAxisType, aDir, aPos, aLow, aHigh, pixel))
        return false;
    return Append_Grid(aOut, aCapacity, aValue, pixel, aPos);
}

// Its constructor fills the table when this translation unit is initialised, so no caller has to
// do it.
struct TUnitInit
{
    TUnitInit() { Init_LogSubGrid(); }
} gUnitInit;

} // namespace

// ---------------------------------------------------------------------------
// Sub-grid table

void Init_LogSubGrid()
{
    constexpr double values[cLogSubGridCount] = {1, 1.5, 2, 2.5, 3, 3.5, 4,
                                                 4.5, 5, 6, 7, 8, 9, 10};
    constexpr int32_t levels[cLogSubGridCount] = {0, 3, 1, 3, 2, 3, 2, 3, 1, 2, 2, 2, 2, 0};
    for (int32_t i = 0; i < cLogSubGridCount; ++i)
        gLogSubGrid[std::size_t(i)] = {Log10Safe(values[i]), values[i], levels[i]};
    // Pins the last logarithm to exactly 1, so that the end of one decade and the start of the
    // next are the same number whatever rounding Log10Safe brings.
    gLogSubGrid[cLogSubGridCount - 1].Log = 1.0;
}

const TLogSubGridArr &LogSubGrid()
{
    return gLogSubGrid;
}

// ---------------------------------------------------------------------------
// Tick numbers and legend texts

QString Format_TickNumber(const TGraphRangeRec &aRec, double aValue, double aFactor)
{
    return Format_TickNumberEx(aRec.DeciUnits.D, aRec.IsEng, aRec.AxisType, aRec.R, aValue,
                               aFactor);
}

// Scales the value, compares it with a typical magnitude of the range, then splits off a power of
// 1000 that is shown as a prefix letter or as an exponent.
QString Format_TickNumberEx(int32_t aDecimals, bool aIsEng, TAxisTypes aAxisType,
                            const TMinMaxRec &aRange, double aValue, double aFactor)
{
    const QString zero = aIsEng ? QStringLiteral("0 ") : QStringLiteral("0");
    const QString overflow = QStringLiteral("xxx ");
    if (aValue == 0)
        return zero;
    double v = aValue * aFactor;
    // M is the typical size of a number on this axis: the geometric centre on log scales, else the
    // mean of the absolute ends. A range of -20 to 60 with factor 1 gives 40.
    const double M = AxisType_IsLog(aAxisType) && aRange.min != 0
                         ? aFactor * MinMax_GeoCenter(aRange)
                         : aFactor * (std::fabs(aRange.min) + std::fabs(aRange.max)) / 2;
    // Written as a negated comparison so that a NaN ends here too; the same holds for the test
    // against 1e15 below.
    if (!(M > 1e-15))
        return overflow;
    const int32_t D = std::clamp(aDecimals, 0, 18);
    // Suppresses rounding residue at a tick that is meant to be zero. With D = 2 anything below
    // 1e-8 of M is shown as zero.
    if (std::fabs(v) / M < Pow10(-(D + 6)))
        return zero;
    if (!(std::fabs(v) <= 1e15))
        return overflow;
    // Integer division truncates toward zero: decade exponents from -2 to 2 give E = 0 and leave
    // the number unscaled, 4 gives 3 and -4 gives -3.
    const int32_t E = 3 * (DecadeExponent(std::fabs(v)) / 3);
    v = ScaleByDecade(v, -E);
    QString text = Zahl_ToFixedStrEx(D, false, v);
    if (aIsEng) {
        // Prefix letters are used for E from -12 to 12, which is four places either side of
        // EngPrefixNone; beyond that the exponent is written out to stay within the table.
        if (std::abs(E) > 12)
            text += QStringLiteral("e%1").arg(E);
        else if (E != 0)
            text = text.trimmed() + QLatin1Char(EngPrefixChars[E / 3 + EngPrefixNone]);
    } else if (E != 0)
        text += QStringLiteral("e%1").arg(E);
    return text;
}

QString Format_DateTick(TGraphGridLevelTypes aLevel, TDateTime aDate)
{
    // The same limit of 3e6 days as in Calc_GridValues_Date, applied before the calendar
    // conversion; an empty text is the result outside it.
    if (!std::isfinite(aDate) || std::fabs(aDate) > 3e6)
        return {};
    const QDate d = DateTime_ToQt(aDate).date();
    switch (aLevel) {
    case glt_Main:
        return QString::number(d.year());
    case glt_Sub1:
        return QLocale().monthName(d.month(), QLocale::ShortFormat);
    case glt_Sub2:
        return QString::number(d.day());
    default:
        return {};
    }
}

QString Get_GridErrorText(bool aError)
{
    return aError ? QStringLiteral("! Grid error !") : QString();
}

bool IsTickGridStyle(TGridStyleTypes aStyle)
{
    return aStyle == gs_OutsideTicks || aStyle == gs_InsideTicks;
}

int32_t Get_TwoThirds(int32_t x)
{
    return MulDiv(2, x, 3);
}

QString Get_LevelAxisBodeName(TBodeTypes aBodeType)
{
    if (aBodeType == btLevel)
        return QStringLiteral("Level");
    if (aBodeType == btLevelPhase)
        return QStringLiteral("Level + Phase");
    return Get_BodeTypeName(aBodeType);
}

namespace {
const QString cTwoBlanks = QStringLiteral("  ");
const QString cCommaBlank = QStringLiteral(", ");

QString UnitText(const TAxisLegendTextRec &aRec, TUnitTypes aUnit)
{
    if (aRec.Bracket == ubt_NoUnit)
        return {};
    return Get_UnitLabel(aUnit, aRec.IsDate, aRec.Bracket, false);
}

// The unit and Bode-view parts of a value axis' legend.
void ValueAxisParts(const TAxisLegendTextRec &aRec, QString &U, QString &B)
{
    // The unit is the one that belongs to the Bode view, not the plain display unit.
    U = aRec.UnitOff ? QString()
                     : UnitText(aRec, Get_BodeUnits(aRec.BodeType, aRec.Format.DeciUnits.U));
    B.clear();
    // The name of the real view is left out when every curve is scalar, as it would tell the
    // reader nothing.
    if (aRec.ShowBodeType && !(aRec.AllScalar && aRec.BodeType == btReal))
        B = Get_LevelAxisBodeName(aRec.BodeType);
}

// The legend and its unit, the unit ahead where aUnitsFirst; either alone
// where the other is empty.
QString LegendWithUnit(const TAxisLegendTextRec &aRec, bool aUnitsFirst)
{
    // An error text replaces the whole legend. UnitOff and the Bode fields play no part in this
    // function, unlike in ValueAxisParts.
    if (aRec.GridError)
        return Get_GridErrorText(true);
    const QString U = UnitText(aRec, aRec.Format.DeciUnits.U);
    const QString &T = aRec.Format.LegendStr;
    if (U.isEmpty())
        return T;
    if (T.isEmpty())
        return U;
    return aUnitsFirst ? U + cTwoBlanks + T : T + cTwoBlanks + U;
}
} // namespace

QString Get_zAxisLegendText(const TAxisLegendTextRec &aRec)
{
    if (aRec.GridError)
        return Get_GridErrorText(true);
    QString U, B;
    ValueAxisParts(aRec, U, B);
    const QString &T = aRec.Format.LegendStr;
    const bool hasU = !U.isEmpty(), hasB = !B.isEmpty();
    QString s;
    if (aRec.UnitsFirst) {
        if (hasU && hasB)
            s = U + cTwoBlanks + B + cCommaBlank + T;
        else if (hasU)
            s = U + cTwoBlanks + T;
        else if (hasB)
            s = B + cCommaBlank + T;
        else
            s = T;
    } else {
        if (hasU && hasB)
            s = T + cCommaBlank + B + cTwoBlanks + U;
        else if (hasU)
            s = T + cTwoBlanks + U;
        else if (hasB)
            s = T + cCommaBlank + B;
        else
            s = T;
    }
    // An empty legend text leaves a separator at one end of s, for example a trailing comma and
    // blank after the Bode name, which is why the result is trimmed.
    return Trim_Separators(s);
}

void Get_zAxisLegendSplit(const TAxisLegendTextRec &aRec, QString &aLegend, QString &aUnits)
{
    if (aRec.GridError) {
        aLegend = Get_GridErrorText(true);
        aUnits.clear();
        return;
    }
    QString U, B;
    ValueAxisParts(aRec, U, B);
    aLegend = aRec.Format.LegendStr;
    if (!U.isEmpty() && !B.isEmpty())
        aUnits = aRec.UnitsFirst ? U + cTwoBlanks + B : B + cTwoBlanks + U;
    else
        aUnits = U.isEmpty() ? B : U;
    // Without a legend text the units move into its place, so aLegend is empty only when there is
    // nothing to show at all.
    if (aLegend.isEmpty()) {
        aLegend = aUnits;
        aUnits.clear();
    }
}

QString Get_yAxisLegendText(const TAxisLegendTextRec &aRec)
{
    return LegendWithUnit(aRec, aRec.UnitsFirst);
}

QString Get_LegendFormatText(const TAxisLegendTextRec &aRec)
{
    return LegendWithUnit(aRec, false);
}

// ---------------------------------------------------------------------------
// Grid values

bool Place_GridPixel(TAxisTypes aAxisType, THorizVertTypes aDir, double aPos, int32_t aLow,
                     int32_t aHigh, int32_t &aPixel)
{
    // For other directions aPixel is an input: the caller's value is tested against the edges as
    // it stands, so it must be set beforehand.
    if (aDir != hv_Horiz && aDir != hv_Vert)
        return aLow <= aPixel && aPixel <= aHigh;
    // Vertical pixels grow downward, so a vertical axis counts from aHigh. With edges 100 and 300
    // and an offset of 50, a horizontal axis gives 150 and a vertical one 250; on negative log
    // scales the two are swapped.
    const bool fromLow = AxisType_IsNegLog(aAxisType) ? aDir == hv_Vert : aDir == hv_Horiz;
    const double p = fromLow ? double(aLow) + aPos : double(aHigh) - aPos;
    if (!FitsIntRange(p))
        return false;
    aPixel = int32_t(std::nearbyint(p));
    return aLow <= aPixel && aPixel <= aHigh;
}

// Picks an anchor and walks away from it in steps of h: 0 if S holds it, else the end of G nearer
// to zero. Values come out in walking order, not sorted: S and G of -10 to 20 with h = 5 give 0,
// -5, -10, 5, 10, 15, 20.
void Calc_GridValues_Lin(TAxisTypes aAxisType, const TMinMaxRec &S, const TMinMaxRec &G, double h,
                         THorizVertTypes aDir, int32_t aLow, int32_t aHigh, TGridValuesRec &aOut)
{
    const int32_t capacity = Begin_Grid(aOut);
    if (aOut.Full || !(h > 0) || !std::isfinite(h))
        return;
    // Pixels per warped unit. Offsets have to go through the same warp before they are multiplied
    // by k, as offer does.
    const double k =
        std::fabs((double(aHigh) - aLow) / AxisWarp_Pow4(aAxisType, S.max - S.min));
    const bool doubling = aAxisType == dat_lib;
    // The multiples run 1, 2, 4, 8 on dat_lib and 1, 2, 3, 4 on the other types.
    const auto next = [doubling](double w) { return doubling ? 2 * w : w + 1; };
    // true when the list is full
    const auto offer = [&](double g) {
        const double pos = AxisWarp_Pow4(aAxisType, g - S.min) * k;
        return Offer_Grid(aOut, capacity, aAxisType, aDir, aLow, aHigh, g, pos);
    };
    if (S.min <= 0 && 0 <= S.max) {
        if (0 >= G.min && offer(0))
            return;
        for (double w = 1; w <= cMaxWalk; w = next(w)) {
            const double g = -h * w;
            if (g < G.min)
                break;
            if (offer(g))
                return;
        }
        // The first positive step is handled apart; the loop can then begin at 2, which follows 1
        // in both the doubling and the plain series.
        if (h > G.max)
            return;
        if (offer(h))
            return;
        for (double w = 2; w <= cMaxWalk; w = next(w)) {
            const double g = h * w;
            if (g > G.max)
                break;
            if (offer(g))
                return;
        }
    } else if (G.max <= 0) {
        // A range below zero is walked down from G.max, so the values are multiples of h only if
        // G.max is one. G of -25 to -10 with h = 5 gives -10, -15, -20, -25.
        if (G.max >= G.min && offer(G.max))
            return;
        for (double w = 1; w <= cMaxWalk; w = next(w)) {
            const double g = G.max - h * w;
            if (g < G.min)
                break;
            if (offer(g))
                return;
        }
    } else {
        // The mirror case above zero: G.min is the anchor, and the grid is aligned to h only as
        // far as G.min is.
        if (G.min <= G.max && offer(G.min))
            return;
        for (double w = 1; w <= cMaxWalk; w = next(w)) {
            const double g = G.min + h * w;
            if (g > G.max)
                break;
            if (offer(g))
                return;
        }
    }
}

void Calc_GridValues_Date(const TMinMaxRec &S, THorizVertTypes aDir, int32_t aLow, int32_t aHigh,
                          TGridValuesRec &aOut)
{
    const int32_t capacity = Begin_Grid(aOut);
    // Dates beyond some thousands of years have no calendar here.
    if (aOut.Full || !(S.min < S.max) || std::fabs(S.min) > 3e6 || std::fabs(S.max) > 3e6)
        return;
    // Pixels per day, since the dates are day numbers.
    const double k = std::fabs((double(aHigh) - aLow) / (S.max - S.min));
    const QDate first = DateTime_ToQt(S.min).date(), last = DateTime_ToQt(S.max).date();
    // Counts the calendar years touched, not elapsed time: December to January makes 2.
    const int32_t years = last.year() - first.year() + 1;
    const int32_t monthSpan = Round_Int((S.max - S.min) / (365.25 / 12));
    if (years == 1 && !(monthSpan > 0 || last.day() >= first.day()))
        return;
    // Single days are visited only within one calendar year and when the span rounds to fewer than
    // three months.
    const bool everyDay = years == 1 && monthSpan < 3;
    int32_t visited = 0;
    for (int32_t year = first.year(); year <= last.year(); ++year) {
        for (int32_t month = 1; month <= 12; ++month) {
            // Thins the months: all of them for up to 2 years, odd ones for 3 or 4, January and
            // June for 5, and January alone beyond that.
            const bool inYear = years <= 2 || (years <= 4 && month % 2 == 1) ||
                                (years == 5 && (month == 1 || month == 6)) || month == 1;
            if (!inYear)
                continue;
            const int32_t days = everyDay ? QDate(year, month, 1).daysInMonth() : 1;
            for (int32_t day = 1; day <= days; ++day) {
                // Counts candidates before the range test, so skipped dates use up the limit as
                // well. Only a range of more than 10000 calendar years can reach it.
                if (++visited > cMaxWalk)
                    return;
                const TDateTime t = DateTime_FromQt(QDateTime(QDate(year, month, day), QTime(0, 0)));
                // The loops cover whole calendar years, so dates before the start and after the
                // end of the range turn up and are passed over.
                if (t < S.min || t > S.max)
                    continue;
                const double pos = (t - S.min) * k;
                int32_t pixel = 0;
                if (!FitsIntRange(pos) || !Place_GridPixel(dat_Date, aDir, pos, aLow, aHigh, pixel))
                    continue;
                // Has to precede Append_Grid, which advances Count. 1 January becomes glt_Main,
                // the first of another month glt_Sub1 and any other day glt_Sub2.
                if (aOut.Levels)
                    (*aOut.Levels)[std::size_t(aOut.Count)] =
                        day != 1 ? glt_Sub2 : (month == 1 ? glt_Main : glt_Sub1);
                if (Append_Grid(aOut, capacity, t, pixel, pos))
                    return;
            }
        }
    }
}

void Calc_GridValues_Ratio(TAxisTypes aAxisType, const TMinMaxRec &S, const TMinMaxRec &G,
                           double q, THorizVertTypes aDir, int32_t aLow, int32_t aHigh,
                           TGridValuesRec &aOut)
{
    const int32_t capacity = Begin_Grid(aOut);
    if (aOut.Full || !(q > 1) || !std::isfinite(q))
        return;
    // Negative scales walk the negated ranges and write the values negated.
    const double sign = AxisType_IsNegLog(aAxisType) ? -1 : 1;
    // Negating a range swaps its ends, so that min stays the smaller one and the logarithms below
    // have positive arguments.
    const TMinMaxRec s = sign < 0 ? TMinMaxRec{-S.max, -S.min} : S;
    const TMinMaxRec g = sign < 0 ? TMinMaxRec{-G.max, -G.min} : G;
    if (!(s.min > 0) || !(g.min > 0))
        return;
    const TMinMaxRec L{std::log(s.min), std::log(s.max)};
    const double k = std::fabs((double(aHigh) - aLow) / (L.max - L.min));
    const auto offer = [&](double x) {
        // The offset is measured on the mirrored, positive scale; Place_GridPixel makes up for
        // that by counting from the opposite edge on negative log types.
        const double pos = (std::log(x) - L.min) * k;
        return Offer_Grid(aOut, capacity, aAxisType, aDir, aLow, aHigh, sign * x, pos);
    };
    // start * q^n for n = 0, 1, ... (up) or 0, -1, ... (down) inside g.
    const auto walk = [&](double start, int32_t dir, int32_t from) {
        for (int32_t n = from; n <= cMaxWalk; ++n) {
            // Each value is computed from the start and not from its predecessor, so rounding
            // errors do not build up along the walk.
            const double x = start * std::pow(q, dir * n);
            if (dir > 0 ? x > g.max : x < g.min)
                return false;
            if (offer(x))
                return true;
        }
        return false;
    };
    // If 1 lies outside the shown range, the walk starts at the end of g nearer to 1. Otherwise it
    // goes down from 1 and then up from n = 1, so that 1 is not stored twice: q = 2 on 0.3 to 5
    // gives 1, 0.5, 2, 4.
    if (s.min > 1 || s.max < 1) {
        if (g.max <= 1)
            walk(g.max, -1, 0);
        else
            walk(g.min, 1, 0);
    } else if (!walk(1, -1, 0))
        walk(1, 1, 1);
}

// Shifts the range by a power of ten taken from the end nearest zero. 0.02 to 50 becomes 2 to 5000
// with aFactor 0.01; a range that needs no shift comes back unchanged with aFactor 1.
TMinMaxRec Normalize_DecadeRange(const TMinMaxRec &aRange, double &aFactor)
{
    aFactor = 1;
    int32_t e = 0;
    if (aRange.min > 0 && aRange.min < 1)
        e = DecadeExponent(aRange.min);
    else if (aRange.min <= 0 && aRange.max > -1 && aRange.max < 0)
        e = DecadeExponent(aRange.max);
    if (e == 0)
        return aRange;
    aFactor = ScaleByDecade(1, e);
    return {ScaleByDecade(aRange.min, -e), ScaleByDecade(aRange.max, -e)};
}

void Get_LogRange(TAxisTypes aAxisType, const TMinMaxRec &aRange, TMinMaxRec &L, int32_t &N,
                  double &aFactor)
{
    // Calc_GridValues_Log finds its first decade by truncating L.min, which rounds down only for
    // logarithms that are not negative. Without the shift, a start at 0.02 would truncate -1.7 to
    // -1 and lose the values below 0.1.
    const TMinMaxRec r = Normalize_DecadeRange(aRange, aFactor);
    switch (aAxisType) {
    case dat_log:
    case dat_oct:
        L = {std::log10(r.min), std::log10(r.max)};
        break;
    case dat_lon:
    case dat_one:
        // The end nearest zero gives the smaller logarithm, so the ends change places and L stays
        // ascending.
        L = {std::log10(-r.max), std::log10(-r.min)};
        break;
    case dat_rat:
        // The ratio types use natural logarithms, so their N counts powers of e and not decades.
        L = {std::log(r.min), std::log(r.max)};
        break;
    case dat_rne:
        L = {std::log(-r.max), std::log(-r.min)};
        break;
    default:
        // Equal ends make Calc_GridValues_Log return without values.
        L = cZeroMinMax;
        break;
    }
    const double n = std::floor(std::fabs(std::trunc(L.max) - std::trunc(L.min)));
    // Ends without a finite logarithm give N = 0, and the cap is applied before the conversion so
    // that it cannot overflow.
    N = std::isfinite(n) ? int32_t(std::min(n, 10000.0)) : 0;
}

// Chooses how much of the decade grid is drawn and numbered; the result is the aMode of
// Get_LogGridFlags.
int32_t Get_LogLabelMode(bool aLogDyn, const TMinMaxRec &L, int32_t aWidth, int32_t aSpacer,
                         int32_t N)
{
    if (!aLogDyn)
        return 4;
    if (N > 0) {
        // The room needed by one label per decade. With aSpacer = 20 and N = 4 this is 80, so
        // widths below 240, 320 and 480 give modes 0, 1 and 2.
        const double sN = double(aSpacer) * N;
        if (aWidth < 3 * sN)
            return 0;
        if (aWidth < 4 * sN)
            return 1;
        if (aWidth < 6 * sN)
            return 2;
    }
    // Less than half a decade holds few table values, so all of them are numbered in mode 3.
    return std::fabs(L.max - L.min) < 0.5 ? 3 : 4;
}

bool IsLogSubValue(TGraphStepLogTypes aStep, int32_t aIndex)
{
    if (aIndex < 0 || aIndex >= cLogSubGridCount)
        return false;
    const int32_t level = gLogSubGrid[std::size_t(aIndex)].Level;
    switch (aStep) {
    case gsl_Dec01:
        return true;
    case gsl_Dec0125:
        // Keeps 1, 2, 5 and 10. Steps not named in this switch match nothing and so produce an
        // empty decade grid.
        return level <= 1;
    case gsl_Dec10:
        return level == 0;
    default:
        return false;
    }
}

// Walks the decade table once per decade and keeps the entries that belong to the step and lie
// within L. The stored values belong to the normalised range and still need the factor from
// Get_LogRange.
void Calc_GridValues_Log(TAxisTypes aAxisType, TGraphStepLogTypes aStep, const TMinMaxRec &L,
                         int32_t N, THorizVertTypes aDir, int32_t aLow, int32_t aHigh,
                         TGridValuesRec &aOut)
{
    const int32_t capacity = Begin_Grid(aOut);
    if (aOut.Full || !std::isfinite(L.min) || !std::isfinite(L.max) || !(L.max > L.min))
        return;
    const double sign = AxisType_IsNegLog(aAxisType) ? -1 : 1;
    const double k = std::fabs((double(aHigh) - aLow) / (L.max - L.min));
    const double base = std::trunc(L.min);
    // Powers of ten this large are beyond a double, and the test also keeps the later conversion
    // of base to an integer in range.
    if (std::fabs(base) > 400)
        return;
    // Sums of logarithms meet the range's own logarithms only to rounding.
    constexpr double eps = 1e-12;
    for (int32_t d = 0; d <= std::min(N, cMaxWalk); ++d) {
        // Later decades skip index 0, because their 1 is the 10 already stored by the decade
        // before. From 2 to 100 in steps of 1, 2 and 5 the result is 2, 5, 10, 20, 50, 100.
        for (int32_t i = d == 0 ? 0 : 1; i < cLogSubGridCount; ++i) {
            if (!IsLogSubValue(aStep, i))
                continue;
            const TLogSubGridRec &entry = gLogSubGrid[std::size_t(i)];
            const double u = base + d + entry.Log;
            if (u < L.min - eps || u > L.max + eps)
                continue;
            // The tolerance can admit an entry slightly below L.min; it is placed exactly on the
            // edge.
            const double pos = std::max(u - L.min, 0.0) * k;
            int32_t pixel = 0;
            if (!FitsIntRange(pos) || !Place_GridPixel(aAxisType, aDir, pos, aLow, aHigh, pixel))
                continue;
            // Level and index go in at the current Count, and only after the pixel test, so a
            // rejected candidate leaves nothing behind.
            const std::size_t at = std::size_t(aOut.Count);
            if (aOut.SubLevels)
                (*aOut.SubLevels)[at] = entry.Level;
            if (aOut.Indexes)
                (*aOut.Indexes)[at] = i;
            // Built from the table's decimal value and a power of ten, not by raising 10 to u,
            // which would bring in the rounding of the logarithm.
            const double value = sign * ScaleByDecade(entry.Value, int32_t(base) + d);
            if (Append_Grid(aOut, capacity, value, pixel, pos))
                return;
        }
    }
}

// Tells for one decade-grid value whether it gets a line and a number, using the level and index
// stored by Calc_GridValues_Log.
void Get_LogGridFlags(int32_t aMode, int32_t aLevel, int32_t aIndex, int32_t N, bool &aLine,
                      bool &aNumber)
{
    switch (aMode) {
    case 0:
        aLine = aLevel == 0;
        aNumber = aLine;
        break;
    case 1:
        aLine = aLevel <= 1;
        aNumber = aLevel == 0;
        break;
    case 2:
        aLine = true;
        aNumber = aLevel == 0;
        break;
    case 3:
        aLine = true;
        aNumber = true;
        break;
    default: {
        aLine = true;
        // Over more than one decade only 2 and 5 are numbered besides the decades, otherwise all
        // whole values. The 10 is negative in the first mask and gets its number through level 0.
        const auto &mask = N > 1 ? cLogLabelMask125 : cLogLabelMaskWhole;
        aNumber = aLevel == 0 ||
                  (aIndex >= 0 && aIndex < cLogSubGridCount && mask[std::size_t(aIndex)] > 0);
        break;
    }
    }
}

TGraphGridLevelTypes Get_LogGridLevel(int32_t aSubLevel)
{
    switch (aSubLevel) {
    case 1:
    case 2:
        return glt_Sub1;
    case 3:
        return glt_Sub2;
    default:
        return glt_Main;
    }
}

int32_t Get_BandType(TGraphStepLogTypes aStep)
{
    switch (aStep) {
    case gsl_oct3:
        return 1;
    case gsl_oct6:
        return 2;
    case gsl_oct12:
        return 3;
    case gsl_oct24:
        return 4;
    default:
        return 0;
    }
}

namespace {
int32_t IsNotWhole(double x)
{
    // The tolerance is absolute and absorbs the rounding of the preceding division.
    return std::fabs(x - std::nearbyint(x)) > 1e-12 ? 1 : 0;
}
} // namespace

int32_t IsOddStepMultiple(double aValue, double aStep)
{
    // An even multiple divided by twice the step is whole: with a step of 5, 20 gives 2 and so 0,
    // while 15 gives 1.5 and so 1. A value that is no multiple at all also counts as odd.
    return IsNotWhole(aValue / (2 * aStep));
}

int32_t IsOddRatioPower(double aValue, double aRatio)
{
    // Half the exponent is whole for even powers: with ratio 2, 4 gives 1 and so 0, while 8 gives
    // 1.5 and so 1. The sign is dropped so that negative log axes work too.
    return IsNotWhole(std::log(std::fabs(aValue)) / std::log(aRatio) / 2);
}

// Prepares what AxisPosToValueEx needs to invert the scale. Both must be given the same axis type,
// range and arsinh data.
void Get_AxisScale(TAxisTypes aAxisType, const TMinMaxRec &aRange, const TArSinhPairRec &aArSinh,
                   int32_t P, TAxisScaleRec &aScale)
{
    switch (AxisType_ScaleKind(aAxisType)) {
    case ask_PosLog:
    case ask_NegLog: {
        const TMinMaxRec r = AxisType_IsNegLog(aAxisType) ? TMinMaxRec{-aRange.max, -aRange.min}
                                                          : aRange;
        // Also sets aScale.Factor; LowerLog and Scale then refer to the shifted range, which is
        // why values read back need that factor.
        const TMinMaxRec n = Normalize_DecadeRange(r, aScale.Factor);
        aScale.LowerLog = std::log(n.min);
        aScale.Scale = P / (std::log(n.max) - std::log(n.min));
        break;
    }
    case ask_Linear:
    case ask_Pow4:
        aScale.Scale = P / AxisWarp_Pow4(aAxisType, std::fabs(aRange.max - aRange.min));
        break;
    case ask_LinLog:
        aScale.Scale = P / (aArSinh.ArSinh.max - aArSinh.ArSinh.min);
        break;
    default:
        break;
    }
}

// Undoes the scale: the offset is divided by pixels per unit, the lower end is added in scaled
// terms and the scale function is inverted. For a log range of 1 to 100 over 200 pixels, offset
// 100 gives half the logarithmic span and so the value 10.
double AxisPosToValueEx(TAxisTypes aAxisType, TAxisTypes aOtherType, double aOffset, int32_t P,
                        const TAxisScaleRec &aScale, const TArSinhPairRec &aArSinh,
                        const TMinMaxRec &aRange)
{
    // Negative log scales run the other way along the span; a positive log
    // scale runs as a linear one does.
    const double offset =
        AxisType_IsNegLog(aAxisType) != AxisType_IsNegLog(aOtherType) ? P - aOffset : aOffset;
    const double r = offset / aScale.Scale;
    switch (AxisType_ScaleKind(aAxisType)) {
    case ask_NegLog:
        return -std::exp(r + aScale.LowerLog);
    case ask_PosLog:
        return std::exp(r + aScale.LowerLog);
    case ask_Linear:
    case ask_Pow4:
        // The lower end is added after the unwarping, because the warp applies to distances from
        // it and not to the values themselves.
        return AxisUnwarp_Pow4(aAxisType, r) + aRange.min;
    case ask_LinLog:
        return std::sinh(r + aArSinh.ArSinh.min) / aArSinh.Scale + aArSinh.Centre;
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------
// Contour levels

double Get_ContourTopLevel(const TContourRenderLevelRec &aRule, double aRmax)
{
    switch (aRule.RenderLevelType) {
    case crl_BelowValue:
        return aRule.Value;
    case crl_BelowRelValue:
        // The sign of Value does not matter: with a maximum of 90, both 20 and -20 give a top
        // level of 70.
        return aRmax - std::fabs(aRule.Value);
    default:
        return aRmax;
    }
}

// Changes h only when the count has to be clamped. A span of 50 with h = 0.1 asks for 500 levels
// and yields 100 with h = 0.5.
int32_t Calc_ContourLevelCount(double aTop, double aRmin, double &h, bool &aError)
{
    const double span = std::fabs(aTop - aRmin);
    const double n = std::nearbyint(span / h);
    if (n >= 2 && n <= cContourCapacity) {
        aError = false;
        return int32_t(n);
    }
    // NaN, infinite and out-of-range counts are clamped like any other.
    const int32_t clamped = n > cContourCapacity ? cContourCapacity : 2;
    h = span / clamped;
    aError = true;
    return clamped;
}

// Clears the count first, so an early return leaves no levels. Linear axes place a computed number
// of levels, dat_lib and dat_liz walk in steps, and other axis types get none.
void Calc_ContourLevels(TAxisTypes aAxisType, const TMinMaxRec &R, const TMinMaxRec &RR, double h,
                        const TContourRenderLevelRec &aRule, TZahlVector &aLevels,
                        int32_t &aCount, bool &aError)
{
    aCount = 0;
    aError = false;
    if (aLevels.size() < std::size_t(cContourCapacity))
        aLevels.resize(cContourCapacity);
    if (h == 0 || !std::isfinite(h))
        return;
    const int32_t capacity = int32_t(std::min<std::size_t>(aLevels.size(), INT32_MAX));
    const double top = Get_ContourTopLevel(aRule, R.max);
    // A top level below the range would give levels outside it.
    if (aRule.RenderLevelType != crl_All && !(top >= R.min)) {
        aError = true;
        return;
    }
    TMinMaxRec rr = RR;
    if (aRule.RenderLevelType != crl_All)
        rr.max = top;

    if (aAxisType == dat_lin) {
        double step = h;
        const int32_t n = std::min(Calc_ContourLevelCount(top, R.min, step, aError), capacity);
        // Counts down from just below the top, which itself is no level: a top of 90, a start of
        // 40 and a step of 10 give 80, 70, 60, 50, 40.
        for (int32_t i = 1; i <= n; ++i)
            aLevels[std::size_t(aCount++)] = top - i * step;
    } else if (aAxisType == dat_lib || aAxisType == dat_liz) {
        const bool doubling = aAxisType == dat_lib;
        const auto next = [doubling](double w) { return doubling ? 2 * w : w + 1; };
        // true when the list is full
        const auto keep = [&](double x) {
            // Writes without a bounds check, so the loops must stop as soon as full is set;
            // filling the list also counts as an error.
            aLevels[std::size_t(aCount++)] = x;
            aError = aCount >= capacity;
            return aError;
        };
        bool full = false;
        const auto down = [&](double start, double w0) {
            // The step from 0 to 1 is spelled out because doubling 0 would never move on.
            for (double w = w0; !full && w < 10001; w = w == 0 ? 1 : next(w)) {
                const double x = start - h * w;
                if (x < rr.min)
                    break;
                // A level between rr.min and R.min is passed over without ending the walk.
                if (x >= R.min)
                    full = keep(x);
            }
        };
        const auto up = [&](double start, double w0) {
            for (double w = w0; !full && w < 10001; w = w == 0 ? 1 : next(w)) {
                const double x = start + h * w;
                // The upper limit is exclusive, so no level falls on the top itself in this
                // direction.
                if (!(x < rr.max))
                    break;
                if (x < top)
                    full = keep(x);
            }
        };
        // Starting half a step either side of zero puts zero in the middle of a band. With h = 10
        // the levels are 5, 15, 25 and their negatives, or 5, 15, 25, 45 when doubling.
        if (R.min <= 0 && 0 <= top) {
            down(-h / 2, 0);
            up(h / 2, 0);
        } else if (rr.max <= 0)
            down(rr.max, 0);
        else
            up(rr.min, 0);
    }
    // Downward walks store the levels in falling order, so the filled part is sorted; the rest of
    // the array keeps whatever it held.
    if (aCount >= 2)
        SortZahlVector(aLevels, 0, aCount - 1);
}

QString Get_ContourLevelErrorText(bool aError)
{
    return aError ? QStringLiteral("! Error: Too many contour levels !") : QString();
}
