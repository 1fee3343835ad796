#include "app/Oryx_Venue.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

const double Oryx_WallOffset = 0.25;
const double Oryx_LISIPercent = 50.0;
const T3Vector Oryx_SpeakerBoxSize{0.2, 0.32, 0.16};

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;
constexpr double RadToDeg = 57.29577951308232;
constexpr int64_t IntegerIndefinite = std::numeric_limits<int64_t>::min();
// Surround counts have no minimum: an indefinite quotient stays out of range.
constexpr int64_t NoMinimum = IntegerIndefinite;

// Sine of an angle in degrees, reduced exactly (fmod and the subtractions
// below are exact) so that multiples of 180 give 0 and odd multiples of 90
// give +-1. A coverage of 360 degrees must yield a step of exactly 0, and
// equal angles must yield bit-identical sines wherever they arise.
double SinDeg(double aDeg)
{
    if (!std::isfinite(aDeg))
        return std::numeric_limits<double>::quiet_NaN();
    double r = std::fmod(aDeg, 360.0);
    if (r < 0)
        r += 360.0;
    double sign = 1.0;
    if (r >= 180.0) {
        r -= 180.0;
        sign = -1.0;
    }
    if (r > 90.0)
        r = 180.0 - r;
    if (r == 0)
        return 0.0;
    return sign * std::sin(r * DegToRad);
}

// k(a): sine of half the coverage angle.
double HalfSin(double aCoverage)
{
    return SinDeg(aCoverage * 0.5);
}

// Rounds halves to even. Unlike Round_Int64, a value that is not finite or
// lies outside the 64-bit range gives the integer-indefinite value (the
// smallest Int64), as the processor's conversion does: the counts with a
// minimum rely on it to turn a step of 0 into that minimum.
int64_t RoundToInt64(double x)
{
    if (!std::isfinite(x))
        return IntegerIndefinite;
    const double r = std::nearbyint(x);
    constexpr double Two63 = 9223372036854775808.0;
    if (r < -Two63 || r >= Two63)
        return IntegerIndefinite;
    return static_cast<int64_t>(r);
}

// A speaker count: the rounded quotient, raised to aMinimum before it must
// fit an Integer.
int32_t RoundCount(double aQuotient, int64_t aMinimum)
{
    return Int64_ToInt(std::max(RoundToInt64(aQuotient), aMinimum));
}

void OrderUp(TMinMaxRec &r)
{
    if (r.min > r.max)
        r.max = r.min;
}

double AbsElevationDeg(double y, double z)
{
    if (y == 0)
        return 90.0;
    return std::fabs(std::atan(z / y)) * RadToDeg;
}

T3Vector Point(double x, double y, double z)
{
    return T3Vector{x, y, z};
}

// The ten lengths of a venue; the audience type has no unit.
std::array<double *, 10> VenueLengths(TOryxVenueDimRec &v)
{
    return {&v.Length,       &v.Width,       &v.Height,      &v.Stage_Width, &v.Stage_Floor,
            &v.Stage_Height, &v.Stage_Depth, &v.Aisle_Front, &v.Aisle_Sides, &v.Aisle_Rear};
}

struct WallRow
{
    int32_t qty;
    double step;
    double span;
};

WallRow Get_WallRow(const TOryxVenueDimRec &V, const TOryxSRRec &aSR, int32_t aWall)
{
    switch (aWall) {
    case 0:
    case 1:
        return {aSR.SideQty, aSR.SideStep, V.Length};
    case 2:
        return {aSR.FrontQty, aSR.FrontStep, V.Width};
    case 3:
        return {aSR.RearQty, aSR.RearStep, V.Width};
    }
    throw ERangeError();
}

} // namespace

void Init_VenueDim(TOryxVenueDimRec &aVenue)
{
    aVenue = TOryxVenueDimRec{};
    aVenue.Length = 20;
    aVenue.Width = 15;
    aVenue.Height = 8;
    aVenue.Stage_Width = 12;
    aVenue.Stage_Floor = 1;
    aVenue.Stage_Height = 8;
    aVenue.Stage_Depth = 2;
    aVenue.Aisle_Front = 1.5;
    aVenue.Aisle_Sides = 1.5;
    aVenue.Aisle_Rear = 0.5;
    aVenue.AudienceType = aud_Seated;
    // Round feet values rather than an exact conversion of the metric ones.
    if (IsImperial()) {
        for (double *length : VenueLengths(aVenue))
            *length *= 3.0;
    }
}

void Init_Speaker(TOryxSpeakerRec &aSpeaker)
{
    aSpeaker.FOH_hcov = 90;
    aSpeaker.FOH_vcov = 40;
    aSpeaker.SR_hcov = 120;
    aSpeaker.SR_vcov = 60;
    aSpeaker.Top_f2r_cov = 100;
    aSpeaker.Top_s2s_cov = 100;
}

void Init_FOH(TOryxFOHRec &aFOH)
{
    aFOH = TOryxFOHRec{};
    aFOH.IsVisible = true;
}

void Init_SR(TOryxSRRec &aSR)
{
    aSR = TOryxSRRec{};
    aSR.IsVisible = true;
}

void Init_Top(TOryxTopRec &aTop)
{
    aTop = TOryxTopRec{};
    aTop.IsVisible = true;
}

void Get_ShowSpeakerTypes(const TOryxFOHRec &aFOH, const TOryxSRRec &aSR, const TOryxTopRec &aTop,
                          TOryxSpeakerShowArr &aShow)
{
    aShow[ost_FOH] = aFOH.IsVisible;
    aShow[ost_SR] = aSR.IsVisible;
    aShow[ost_SRT] = aSR.IsVisible;
    aShow[ost_Top] = aTop.IsVisible;
}

double Get_EarHeight(TOryxAudienceTypes aAudience, bool aForSurround)
{
    double h = aAudience == aud_Standing ? 1.6 : 1.2;
    if (aForSurround)
        h += 1.3;
    return h;
}

void Calc_LISI(const TOryxVenueDimRec &V, TOryxLISIRec &aLISI)
{
    aLISI.Length_aud = std::max(V.Length - V.Aisle_Front - V.Aisle_Rear, 0.0);
    aLISI.Width_aud = std::max(V.Width - 2 * V.Aisle_Sides, 0.0);
    const double scale = std::sqrt(Oryx_LISIPercent / 100);
    aLISI.Length_LISI = scale * aLISI.Length_aud;
    aLISI.Width_LISI = scale * aLISI.Width_aud;

    aLISI.x_Venue = {0, V.Length};
    aLISI.y_Venue = {-V.Width / 2, V.Width / 2};
    aLISI.z_Venue = {0, 0};
    aLISI.x_Aud = {V.Aisle_Front, aLISI.Length_aud + V.Aisle_Front};
    aLISI.y_Aud = {-V.Width / 2 + V.Aisle_Sides, V.Width / 2 - V.Aisle_Sides};
    aLISI.z_Aud = {0, 0};
    const double m = (aLISI.Length_aud - aLISI.Length_LISI) / 2 + V.Aisle_Front;
    aLISI.x_LISI = {m, m + aLISI.Length_LISI};
    aLISI.y_LISI = {-aLISI.Width_LISI / 2, aLISI.Width_LISI / 2};
    aLISI.z_LISI = {0, 0};
    OrderUp(aLISI.x_Aud);
    OrderUp(aLISI.y_Aud);
    OrderUp(aLISI.x_LISI);
    OrderUp(aLISI.y_LISI);
}

void Calc_FOH(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S, TOryxFOHRec &aFOH)
{
    aFOH.Height = V.Stage_Height;
    double step = 3 * HalfSin(S.FOH_hcov) / SinDeg(45);
    if (step > V.Stage_Width / 2)
        step = V.Stage_Width / 2;
    if (step < 0)
        step = 0;
    aFOH.Step = step;
    int32_t n = RoundCount(V.Stage_Width / step + 1, 3);
    if ((n - 1) * step > V.Stage_Width)
        n = std::max(n - 1, 3);
    aFOH.Qty = n;
}

void Calc_SR(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S, const TOryxLISIRec &aLISI,
             TOryxSRRec &aSR)
{
    const double c = std::tan(40 * DegToRad) * HalfSin(S.SR_hcov) / SinDeg(45);
    const double endGap = (aLISI.Length_aud - aLISI.Length_LISI) * 0.5;
    aSR.SideStep = ((V.Width - aLISI.Width_LISI) * 0.5) * c;
    aSR.SideQty = RoundCount(V.Length / aSR.SideStep, NoMinimum);
    aSR.RearStep = c * (endGap + V.Aisle_Rear);
    aSR.RearQty = RoundCount(V.Width / aSR.RearStep, NoMinimum);
    aSR.FrontStep = c * (endGap + V.Aisle_Front);
    aSR.FrontQty = RoundCount(V.Width / aSR.FrontStep, NoMinimum);
    aSR.Height = Get_EarHeight(V.AudienceType, true);
}

void Calc_Top(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S, TOryxTopRec &aTop)
{
    const double above = V.Height - Get_EarHeight(V.AudienceType, false);
    aTop.Height = V.Height;
    aTop.F2RStep = above * HalfSin(S.Top_f2r_cov) * 1.5 / SinDeg(100);
    aTop.F2RQty = RoundCount(V.Length / aTop.F2RStep, 1);
    aTop.S2SStep = above * HalfSin(S.Top_s2s_cov) * 1.5 / SinDeg(100);
    aTop.S2SQty = RoundCount(V.Width / aTop.S2SStep, 1);
    aTop.TotalQty = Int_Mul(aTop.F2RQty, aTop.S2SQty);
}

double Calc_SecondLayerHeight(const TOryxVenueDimRec &V, const TOryxTopRec &aTop)
{
    return (Get_EarHeight(V.AudienceType, true) + aTop.Height) * 0.5;
}

void Get_FOH_Positions(const TOryxVenueDimRec &, const TOryxFOHRec &aFOH, T3Vector &aFirst,
                       T3Vector &aLast, double &aAngleHoriz, double &aAngleVert)
{
    const double h = aFOH.Qty >= 2 ? 0.5 * (aFOH.Qty - 1) * aFOH.Step : 0.0;
    aFirst = Point(Oryx_WallOffset, -h, aFOH.Height);
    aLast = Point(Oryx_WallOffset, h, aFOH.Height);
    aAngleHoriz = 0;
    aAngleVert = 10;
}

void Get_SR_Positions(const TOryxVenueDimRec &V, const TOryxSRRec &aSR, int32_t aWall,
                      T3Vector &aFirst, T3Vector &aLast, double &aAngleHoriz, double &aAngleVert,
                      int32_t &aQty)
{
    static constexpr double HorizAngles[4] = {90, -90, 0, 180};
    const WallRow row = Get_WallRow(V, aSR, aWall);
    aAngleHoriz = HorizAngles[aWall];
    aAngleVert = 10;
    aQty = row.qty;
    if (row.qty <= 0)
        return;

    const double z = aSR.Height;
    const double halfW = V.Width / 2;
    const double m = row.qty >= 2 ? (row.span - (row.qty - 1) * row.step) / 2 : row.span / 2;
    const double off = Oryx_WallOffset;
    switch (aWall) {
    case 0:
        aFirst = Point(m, -halfW + off, z);
        aLast = Point(V.Length - m, -halfW + off, z);
        break;
    case 1:
        aFirst = Point(m, halfW - off, z);
        aLast = Point(V.Length - m, halfW - off, z);
        break;
    case 2:
        aFirst = Point(off, -halfW + m, z);
        aLast = Point(off, halfW - m, z);
        break;
    case 3:
        aFirst = Point(V.Length - off, -halfW + m, z);
        aLast = Point(V.Length - off, halfW - m, z);
        break;
    }
}

void Get_Top_Positions(const TOryxVenueDimRec &V, const TOryxTopRec &aTop, TQuadRec &aQuad,
                       double &aAngleHoriz, double &aAngleVert, int32_t &aF2RQty, int32_t &aS2SQty)
{
    const double z = aTop.Height - Oryx_WallOffset;
    const double halfW = V.Width / 2;
    // A direction with a single speaker puts the grid on that centre line.
    double xFirst = V.Length / 2, xLast = xFirst;
    double yFirst = 0, yLast = 0;
    if (aTop.F2RQty >= 2) {
        xFirst = (V.Length - (aTop.F2RQty - 1) * aTop.F2RStep) / 2;
        xLast = V.Length - xFirst;
    }
    if (aTop.S2SQty >= 2) {
        const double b = (V.Width - (aTop.S2SQty - 1) * aTop.S2SStep) / 2;
        yFirst = -halfW + b;
        yLast = halfW - b;
    }
    if (aTop.F2RQty >= 2 || aTop.S2SQty < 2) {
        // Rows front to rear: P1, P2 along x at the first y, P3, P4 at the last.
        aQuad.P1 = Point(xFirst, yFirst, z);
        aQuad.P2 = Point(xLast, yFirst, z);
        aQuad.P3 = Point(xLast, yLast, z);
        aQuad.P4 = Point(xFirst, yLast, z);
    } else {
        // One column side to side: P1, P2 at the first y, P3, P4 at the last.
        aQuad.P1 = Point(xFirst, yFirst, z);
        aQuad.P2 = aQuad.P1;
        aQuad.P3 = Point(xFirst, yLast, z);
        aQuad.P4 = aQuad.P3;
    }
    aAngleHoriz = 0;
    aAngleVert = 90;
    aF2RQty = aTop.F2RQty;
    aS2SQty = aTop.S2SQty;
}

bool Needs_SecondLayer(double aSR_vcov, double aFront_y, double aFront_z, double aTop_y,
                       double aTop_z)
{
    const double gap = AbsElevationDeg(aTop_y, aTop_z) - AbsElevationDeg(aFront_y, aFront_z);
    return 30 * HalfSin(aSR_vcov) / SinDeg(45) <= gap;
}

namespace {

int64_t RowCount(int32_t aQty)
{
    return std::max(aQty, 0);
}

int64_t TopCount(int32_t aF2RQty, int32_t aS2SQty)
{
    if (aF2RQty > 1 && aS2SQty > 1)
        return int64_t(aF2RQty) * aS2SQty;
    if (aF2RQty > 1)
        return aF2RQty;
    if (aS2SQty > 1)
        return aS2SQty;
    return aF2RQty == 1 && aS2SQty == 1 ? 1 : 0;
}

} // namespace

int64_t Get_SceneSpeakerCount(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S,
                              const TOryxFOHRec &aFOH, const TOryxSRRec &aSR,
                              const TOryxTopRec &aTop)
{
    // The walls' rows share their points with the front of house and each
    // other, as in the scene build: the front wall's first point, which
    // decides the second layer, may be an earlier row's.
    T3Vector first, last, front;
    double horiz = 0, vert = 0;
    Get_FOH_Positions(V, aFOH, first, last, horiz, vert);
    int64_t count = RowCount(aFOH.Qty);
    int64_t walls = 0;
    for (int32_t wall = 0; wall < 4; ++wall) {
        int32_t qty = 0;
        Get_SR_Positions(V, aSR, wall, first, last, horiz, vert, qty);
        walls += RowCount(qty);
        if (wall == 2)
            front = first;
    }
    TQuadRec quad;
    int32_t f2r = 0, s2s = 0;
    Get_Top_Positions(V, aTop, quad, horiz, vert, f2r, s2s);
    count += walls + TopCount(f2r, s2s);
    if (Needs_SecondLayer(S.SR_vcov, front.y, front.z, quad.P1.y, quad.P1.z))
        count += walls;
    return count;
}

void Set_PositionsHeight(T3Vector &aFirst, T3Vector &aLast, double aHeight)
{
    aFirst.z = aHeight;
    aLast.z = aHeight;
}

double Get_HorizDistance(const T3Vector &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

double Get_VertDistance(const T3Vector &v)
{
    return std::fabs(v.z);
}

void Convert_VenueDim(TOryxVenueDimRec &aVenue, TZTUnitTypes ToUnit, TZTUnitTypes FromUnit)
{
    for (double *length : VenueLengths(aVenue))
        ConvertLength(ToUnit, FromUnit, *length);
}

namespace {

// A length below a nanometre stays as it is rather than become none.
double RoundToNanometre(double aMetres)
{
    constexpr double cPerMetre = 1e9;
    const double rounded = std::round(aMetres * cPerMetre) / cPerMetre;
    return rounded == 0 ? aMetres : rounded;
}

} // namespace

void VenueDim_ToMetres(const TOryxVenueDimRec &aSource, TOryxVenueDimRec &aDest)
{
    aDest = aSource;
    if (CurrentUnitType == ztu_Meter)
        return;
    Convert_VenueDim(aDest, ztu_Meter, CurrentUnitType);
    for (double *length : VenueLengths(aDest))
        *length = RoundToNanometre(*length);
}

void Convert_Speaker(TOryxSpeakerRec &, TZTUnitTypes, TZTUnitTypes)
{
    // Coverage angles carry no length unit.
}

void Speaker_ToMetres(const TOryxSpeakerRec &aSource, TOryxSpeakerRec &aDest)
{
    aDest = aSource;
    Convert_Speaker(aDest, ztu_Meter, CurrentUnitType);
}
