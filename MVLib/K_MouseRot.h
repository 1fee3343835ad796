#pragma once

// The orientation of a 3D view as three Euler angles in degrees, turned by
// mouse drags and arrow keys.

#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Utils.h"

#include <QString>

#include <cstdint>

// Which angle a horizontal movement turns: the y angle (x and y types) or
// the z angle; a vertical movement always turns the x angle.
enum TGLRotationTypes : int32_t
{
    glr_EulerX,
    glr_EulerY,
    glr_EulerZ
};

class TKMouseRot : public TObject
{
public:
    TKMouseRot(TGLRotationTypes aRotType, const T3Vector &AxisAngles);

    // Starts a drag at aMousePoint, snapped to the library's pixel grid.
    void MouseDown(const TPoint &aMousePoint, const TRect &aRect, bool aHorizConstrain);
    // A drag across the whole of aRect turns the view by 250 degrees;
    // aHorizConstrain keeps the vertical movement from turning it.
    void MouseMove(TPoint aMousePoint, const TRect &aRect, bool aHorizConstrain);
    void MouseUp();
    // Left and right turn like a horizontal drag, top and bottom like a
    // vertical one, by aIncr degrees.
    void KeyDown(double aIncr, TDirTypes aDirType);
    // Adds the increments to the angles the rotation type assigns them to,
    // keeping each in -360 .. 360 (exclusive).
    void AddRotAngles(double dH, double dV);

    TOpenGLMatrix4 Get_OpenGLMatrix() const;
    T3Vector Get_RotAngles() const { return FEulerAngles; }
    // As given, without wrapping.
    void Set_RotAngles(const T3Vector &aAxisAngles) { FEulerAngles = aAxisAngles; }
    TGLRotationTypes Get_RotType() const { return FRotType; }
    void Set_RotType(TGLRotationTypes aRotType) { FRotType = aRotType; }
    // "X=-240.0°, Y=180.0°, Z= 65.0°"
    QString Get_RotAnglesStr() const;
    // The last movement changed the angles.
    bool HasMoved() const { return FHasMoved; }

    void StreamWriter(TKStreamer &S) const;
    void StreamReader(TKStreamer &S);

private:
    bool IsKnownRotType() const;

    T3Vector FEulerAngles;
    TPoint FMouseStart;
    bool FHasMoved = false;
    TGLRotationTypes FRotType;
};
