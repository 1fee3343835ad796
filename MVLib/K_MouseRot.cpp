/*
 * Turns mouse drags and key presses into changes of three Euler angles. A press records the
 * snapped start point; each move converts the distance from that point into degrees, passes it to
 * AddRotAngles and advances the point. Keys use the same AddRotAngles with fixed increments.
 * Matrix and label are computed from the angles on request, and the stream holds the angles but
 * not the rotation type.
 */
#include "MVLib/K_MouseRot.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Canvas.h"

#include <cmath>

namespace {

constexpr double cDegreesPerDrag = 250;
constexpr int32_t cStreamVersion = 2;

// x with one decimal, right-aligned in at least five characters, with the
// program's decimal separator; halves round away from zero.
QString FormatAngle(double x)
{
    QString text = std::isfinite(x)
                       ? QString::number(RoundHalfAway(x * 10) / 10, 'f', 1)
                       : (std::isnan(x) ? QStringLiteral("NAN")
                                        : (x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF")));
    text.replace(QLatin1Char('.'), Prg_NumberFormat.DecimalSeparator);
    return text.rightJustified(5, QLatin1Char(' '));
}

} // namespace

TKMouseRot::TKMouseRot(TGLRotationTypes aRotType, const T3Vector &AxisAngles)
    : FEulerAngles(AxisAngles), FRotType(aRotType)
{}

bool TKMouseRot::IsKnownRotType() const
{
    return FRotType == glr_EulerX || FRotType == glr_EulerY || FRotType == glr_EulerZ;
}

void TKMouseRot::AddRotAngles(double dH, double dV)
{
    if (!IsKnownRotType())
        return;
    double &horizontal = FRotType == glr_EulerZ ? FEulerAngles.z : FEulerAngles.y;
    // Offset 0 removes full turns and keeps the sign: 350 + 20 becomes 10, -350 - 20 becomes -10.
    horizontal = WrapAngleDeg(horizontal + dH, 0);
    FEulerAngles.x = WrapAngleDeg(FEulerAngles.x + dV, 0);
}

void TKMouseRot::MouseDown(const TPoint &aMousePoint, const TRect &, bool)
{
    FMouseStart = aMousePoint;
    SnapPointToGrid(FMouseStart);
    FHasMoved = false;
}

void TKMouseRot::MouseMove(TPoint aMousePoint, const TRect &aRect, bool aHorizConstrain)
{
    // Start and current point must lie on the same grid, so that movement inside one grid cell
    // counts as none.
    SnapPointToGrid(aMousePoint);
    const TRectRec r = Rect_ToRectRec(aRect);
    if (!IsKnownRotType())
        return;
    const double dx = double(aMousePoint.X) - FMouseStart.X;
    const double dy = double(aMousePoint.Y) - FMouseStart.Y;
    FHasMoved = dx != 0 || dy != 0;
    if (!FHasMoved)
        return;
    // An empty rectangle turns nothing rather than making the angles infinite.
    const double dH = r.W > 0 ? dx / r.W * cDegreesPerDrag : 0;
    // A fraction of the rectangle becomes degrees: 100 pixels of 500 turn by 100 / 500 * 250 = 50.
    const double dV = aHorizConstrain || r.H <= 0 ? 0 : dy / r.H * cDegreesPerDrag;
    AddRotAngles(dH, dV);
    // The start follows the pointer, since the angles already contain this part of the drag;
    // otherwise the next move would add it again.
    FMouseStart = aMousePoint;
}

void TKMouseRot::MouseUp()
{
    FHasMoved = false;
}

void TKMouseRot::KeyDown(double aIncr, TDirTypes aDirType)
{
    switch (aDirType) {
    case dtLeft:
        AddRotAngles(-aIncr, 0);
        break;
    case dtRight:
        AddRotAngles(aIncr, 0);
        break;
    case dtTop:
        AddRotAngles(0, -aIncr);
        break;
    case dtBottom:
        AddRotAngles(0, aIncr);
        break;
    }
}

TOpenGLMatrix4 TKMouseRot::Get_OpenGLMatrix() const
{
    TOpenGLMatrix4 m;
    GL_Get_EulerMatrix(FEulerAngles, m);
    return m;
}

QString TKMouseRot::Get_RotAnglesStr() const
{
    return QStringLiteral("X=%1°, Y=%2°, Z=%3°")
        .arg(FormatAngle(FEulerAngles.x), FormatAngle(FEulerAngles.y), FormatAngle(FEulerAngles.z));
}

void TKMouseRot::StreamWriter(TKStreamer &S) const
{
    // StreamReader must mirror this layout exactly: version, 4 filler bytes, the vector, 64 filler
    // bytes. Changing one side alone shifts everything read after it.
    S.WriteBegin(cStreamVersion);
    S.WriteDummyBytes(4);
    S.Write3Vector(FEulerAngles);
    S.WriteDummyBytes(64);
    S.WriteEnd();
}

void TKMouseRot::StreamReader(TKStreamer &S)
{
    S.ReadBegin(cStreamVersion);
    S.ReadDummyBytes(4, 0, 0);
    S.Read3Vector(FEulerAngles, 0, 0);
    S.ReadDummyBytes(64, 0, 0);
    S.ReadEnd();
}
