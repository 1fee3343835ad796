/*
 * Picks and orders the selected marker lines, turns their values into read-out texts, draws the
 * read-out line and works out where a marker goes on a key press or when it is duplicated. The
 * functions keep no state between calls; results come back as values or through reference
 * parameters. A caller first gets the selected pair, then orders it by abscissa or by direction,
 * and the ordered values feed the difference texts. Pixel arithmetic runs through a 64-bit clamp,
 * so extreme coordinates cannot overflow.
 */
#include "MVLib/graph/XG_Marker_Utils.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Marker_Items.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// A unit without text leaves no blank behind the number.
QString WithUnit(const TDeciUnitsRec &U, bool aSpace, double v)
{
    // Trimming also removes the blank that would be left when the unit text is empty.
    return Zahl_ToDeciUnitsStr(U, aSpace, true, v).trimmed();
}

QString Plain(const TDeciUnitsRec &U, double v)
{
    return Zahl_ToFixedStrEx(U.D, true, v);
}

} // namespace

QColor Marker_QColor(TColor c)
{
    return Color_ToQColor(ColorToRGB(c));
}

// std::clamp is undefined when its upper bound lies below the lower one, hence the max on hi.
// Callers widen one operand to int64_t before adding, so the sum cannot wrap before it gets here.
int32_t Marker_Clamp64(int64_t v, int32_t lo, int32_t hi)
{
    return int32_t(std::clamp<int64_t>(v, lo, std::max(lo, hi)));
}

int32_t Marker_RoundOffset(double v)
{
    // NaN would pass through std::clamp unchanged, so it is caught first; an infinity also gives
    // 0, not the limit. The limit of 1e9 fits into int32_t.
    if (!std::isfinite(v))
        return 0;
    return Round_Int(std::clamp(v, -1e9, 1e9));
}

// One pass over the list; objects that are not marker lines are skipped. With three or more
// selected markers both pointers stay null, yet aCount still holds the full number.
bool Get_SelectedMarkerPair(const TObjList &aList, TGraphMarkerLine *&aFirst,
                            TGraphMarkerLine *&aSecond, int32_t &aCount)
{
    aFirst = aSecond = nullptr;
    aCount = 0;
    TGraphMarkerLine *firstSelected = nullptr, *lastSelected = nullptr;
    for (int32_t i = 0; i < aList.Count(); ++i) {
        auto *M = dynamic_cast<TGraphMarkerLine *>(aList.Items(i));
        if (M == nullptr || !M->Selected())
            continue;
        ++aCount;
        if (firstSelected == nullptr)
            firstSelected = M;
        lastSelected = M;
    }
    if (aCount != 1 && aCount != 2)
        return false;
    aFirst = lastSelected;
    aSecond = aCount == 2 ? firstSelected : nullptr;
    return true;
}

void Order_MarkersByAbsc(TGraphMarkerLine *&a, TGraphMarkerLine *&b)
{
    // The negated comparison also swaps when either abscissa is NaN.
    if (a != nullptr && b != nullptr && !(b->Absc().x >= a->Absc().x))
        std::swap(a, b);
}

// Afterwards a is the marker lying furthest in the direction: for dtRight with a at pixel 40 and b
// at 90 they are swapped. Equal positions and other directions keep the order.
void Order_MarkersByDir(TDirTypes aDir, TGraphMarkerLine *&a, TGraphMarkerLine *&b)
{
    if (a == nullptr || b == nullptr)
        return;
    const TPoint pa = a->Position(), pb = b->Position();
    bool swap = false;
    switch (aDir) {
    case dtLeft:
        swap = pb.X < pa.X;
        break;
    case dtRight:
        swap = pb.X > pa.X;
        break;
    case dtTop:
        swap = pb.Y < pa.Y;
        break;
    case dtBottom:
        swap = pb.Y > pa.Y;
        break;
    }
    if (swap)
        std::swap(a, b);
}

QString Format_MarkerX(const TDeciUnitsRec &aUnits, double x)
{
    return QStringLiteral("x= ") + WithUnit(aUnits, true, x);
}

QString Format_MarkerDiffX(const TDeciUnitsRec &aUnits, double x1, double x2)
{
    // From 2 to 5 this gives a difference of 3 and a ratio of 2.5; the ratio carries no unit and
    // is dropped when x1 is 0.
    QString s = QStringLiteral("dx=") + WithUnit(aUnits, false, x2 - x1);
    if (x1 != 0)
        s += QStringLiteral(", rx=") + Plain(aUnits, x2 / x1);
    return s;
}

QString Format_MarkerXY(const T2Vector &aPoint, const TDeciUnitsRec &axUnits,
                        const TDeciUnitsRec &ayUnits)
{
    return QStringLiteral("x= ") + WithUnit(axUnits, true, aPoint.x) + QStringLiteral(",  y= ") +
           WithUnit(ayUnits, true, aPoint.y);
}

QString Format_MarkerDiffXY(const T2Vector &p1, const T2Vector &p2, const TDeciUnitsRec &axUnits,
                            const TDeciUnitsRec &ayUnits)
{
    QString s = QStringLiteral("dx=") + WithUnit(axUnits, false, p2.x - p1.x) +
                QStringLiteral(", dy=") + WithUnit(ayUnits, false, p2.y - p1.y);
    if (p1.x != 0)
        s += QStringLiteral(", rx=") + Plain(axUnits, p2.x / p1.x);
    return s;
}

QString Format_MarkerZ(const TDeciUnitsRec &aUnits, double z)
{
    return QStringLiteral("z= ") + WithUnit(aUnits, false, z);
}

// Linear quantities compare by quotient, level and phase by difference. A zero reference gives
// "oo" whatever z2 is, and the remaining types give an empty text.
QString Format_MarkerRelZ(TBodeTypes aBodeType, const TDeciUnitsRec &aUnits, double z1, double z2)
{
    switch (aBodeType) {
    case btReal:
    case btAmpl:
    case btMag:
    case btImag:
        if (z1 == 0)
            return QStringLiteral("rz=oo");
        return QStringLiteral("rz=") + Plain(aUnits, z2 / z1);
    case btLevel:
    case btPhase:
        return QStringLiteral("rz=") + WithUnit(aUnits, false, z2 - z1);
    default:
        return QString();
    }
}

QString Join_MarkerLegend(const TGraphMarkerLegendRec &aLegend)
{
    QStringList parts;
    for (const QString *s : {&aLegend.MarkerStr, &aLegend.ProcWinStr, &aLegend.ManuStr})
        if (!s->isEmpty())
            parts << *s;
    return parts.join(QStringLiteral(";   "));
}

// For alignment 2 X is the right edge; for 6 and the rest it is the left edge, so 6 centres only
// the text inside the box. With X 200, W 150, alignment 2 and a graph from 0 to 180, the box first
// spans 50 to 200 and is then cut to 50 to 170.
TRect Get_MarkerLegendBox(const TGraphMarkerLegendRec &aLegend, const TRect &aGraphRect)
{
    const TGraphMarkerLegendRec &L = aLegend;
    TRect R;
    R.Top = L.Y;
    R.Bottom = Marker_Clamp64(int64_t(L.Y) + L.H + 3, INT32_MIN, INT32_MAX);
    switch (L.HorizAlign) {
    case 2:
        R.Right = L.X;
        R.Left = std::max(Marker_Clamp64(int64_t(L.X) - L.W, INT32_MIN, INT32_MAX), 3);
        break;
    case 6:
        R.Left = std::max(L.X, 3);
        R.Right = Marker_Clamp64(int64_t(L.X) + L.W, INT32_MIN, INT32_MAX);
        break;
    default:
        R.Left = L.X;
        R.Right = Marker_Clamp64(int64_t(L.X) + L.W, INT32_MIN, INT32_MAX);
        break;
    }
    // These cuts can leave right below left or bottom below top when the legend lies outside the
    // graph; the drawing code turns that into an empty box.
    R.Left = std::max(R.Left, aGraphRect.Left + 10);
    R.Right = std::min(R.Right, aGraphRect.Right - 10);
    R.Top = std::max(R.Top, aGraphRect.Top + 1);
    R.Bottom = std::min(R.Bottom, aGraphRect.Bottom - 1);
    return R;
}

void Draw_MarkerLegend(QPainter &aCanvas, TColor aFillColor, bool aTransparent,
                       const TGraphMarkerLegendRec &aLegend, const TRect &aGraphRect)
{
    const QString text = Join_MarkerLegend(aLegend);
    aCanvas.save();
    aCanvas.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics fm = aCanvas.fontMetrics();
    // Without a width the text is measured and placed around X, which here is the centre for
    // alignment 6. No background is filled and the graph rectangle is not applied.
    if (aLegend.W == 0) {
        const int w = fm.horizontalAdvance(text);
        int x = aLegend.X;
        if (aLegend.HorizAlign == 2)
            x -= w;
        else if (aLegend.HorizAlign == 6)
            x -= w / 2;
        aCanvas.drawText(QRect(x, aLegend.Y, w + 1, fm.height()), Qt::AlignLeft | Qt::AlignTop,
                         text);
    } else {
        const TRect R = Get_MarkerLegendBox(aLegend, aGraphRect);
        const QRect box(R.Left, R.Top, std::max(0, R.Right - R.Left),
                        std::max(0, R.Bottom - R.Top));
        if (!aTransparent)
            aCanvas.fillRect(box, Color_ToQColor(ColorToRGB(aFillColor)));
        const Qt::Alignment h = aLegend.HorizAlign == 2   ? Qt::AlignRight
                                : aLegend.HorizAlign == 6 ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
        aCanvas.drawText(box, int(h | Qt::AlignVCenter), text);
    }
    aCanvas.restore();
}

TPoint Step_MarkerPixelX(const TRect &aPlot, TPoint aPos, int32_t aStep)
{
    if (aStep == 0)
        aPos.X = aPlot.Left;
    else if (aStep == INT32_MAX)
        aPos.X = aPlot.Right;
    else
        aPos.X = Marker_Clamp64(int64_t(aPos.X) + aStep, aPlot.Left, aPlot.Right);
    return aPos;
}

// 0 and INT32_MAX are jump codes, not distances. Other steps start from the rounded angle and wrap
// once: 178.6 plus 5 becomes 184, then -176. Both 180 and -180 are kept as they are.
double Step_MarkerAngle(int32_t aStep, double aAngle, double aUpper, double aLower)
{
    if (aStep == 0)
        return aLower;
    if (aStep == INT32_MAX)
        return aUpper;
    double a = std::nearbyint(aAngle) + aStep;
    if (a > 180)
        a -= 360;
    else if (a < -180)
        a += 360;
    return a;
}

TPoint Step_MarkerPixelXY(const TRect &aPlot, int32_t aAxis, TPoint aPos, int32_t aStep)
{
    if (aAxis == 0)
        return Step_MarkerPixelX(aPlot, aPos, aStep);
    // Pixel rows grow downwards, so a positive step is subtracted. On this axis 0 is no jump code
    // and just clamps the present row.
    aPos.Y = Marker_Clamp64(int64_t(aPos.Y) - aStep, aPlot.Top, aPlot.Bottom);
    return aPos;
}

double Offset_MarkerAbscissa(const TMinMaxRec &aRange, TAxisTypes aAxisType, double x)
{
    const double lo = aRange.min, hi = aRange.max;
    // An empty, reversed or NaN range leaves x where it is.
    if (!(hi - 1e-30 > lo))
        return x;
    // Needs both ends on the same side of zero, otherwise the linear step is used. For 1 to 100
    // the factor is about 1.047, so 10 goes to 10.47, while 99 would pass 100 and goes back to
    // about 94.5. In a negative range the factor is below 1, which still moves x towards hi.
    if (!AxisType_IsLinLike(aAxisType) && lo * hi > 1e-100) {
        const double e = std::pow(hi / lo, 0.01);
        if (!(x * e > hi))
            return x * e;
        if (x / e > lo)
            return x / e;
        return x;
    }
    const double step = (hi - lo) * 0.01;
    if (x + step <= hi)
        return x + step;
    if (x - step > lo)
        return x - step;
    return x;
}

bool IsValidZoomRect(const TRect &aFocusRect, const TRect &aPlot, TPoint aMouse, int32_t aZoomKind)
{
    const bool inPlot = aPlot.Left <= aMouse.X && aMouse.X < aPlot.Right && aPlot.Top <= aMouse.Y &&
                        aMouse.Y < aPlot.Bottom;
    if (!inPlot)
        return false;
    TRect N;
    Get_NormalRect(aFocusRect, N);
    // Only the zoomed direction counts, width for kind 0 and height otherwise; 5 pixels are
    // refused, 6 accepted.
    const int64_t extent = aZoomKind == 0 ? int64_t(N.Right) - N.Left : int64_t(N.Bottom) - N.Top;
    return extent > 5;
}

void Draw_CurveManuRubberBand(QPainter &aCanvas, TColor aColor, const TCurveManuRec &aManu,
                              TPoint A, TPoint B, int32_t aCount)
{
    aCanvas.save();
    aCanvas.setPen(QPen(Color_ToQColor(ColorToRGB(aColor)), 0));
    for (const TPoint &P : {B, A}) {
        // Unless the point may move in both directions, its column stays at P0 and only the row
        // follows the mouse.
        const int32_t x = aManu.IsMoveXY ? P.X : aManu.P0.X;
        // The first point has no left neighbour and the last no right one, so each end draws a
        // single segment.
        if (aManu.Index > 0)
            DrawLinePts(aCanvas, aManu.P_1, {x, P.Y});
        if (aManu.Index < aCount - 1)
            DrawLinePts(aCanvas, {x, P.Y}, aManu.P1);
    }
    aCanvas.restore();
}
