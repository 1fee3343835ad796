#pragma once
// Brings the main form's 3D view where a user may take it to look closely
// at the largest group of speakers: turned to look along its rows, dragged
// with Shift held so that the group's middle lies in the middle of the view,
// and zoomed in with Page Up as far as the view goes. Shared by the form's
// tests and its benchmark.

#include "MVLib/K_MouseRot.h"
#include "app/Oryx_Main_Form.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace ViewOnGroup {

inline void Send_Key(QWidget *aTarget, int aKey)
{
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier);
    QCoreApplication::sendEvent(aTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, aKey, Qt::NoModifier);
    QCoreApplication::sendEvent(aTarget, &release);
}

inline void Send_ShiftMouse(QWidget *aTarget, QEvent::Type aType, const QPointF &aAt,
                            Qt::MouseButtons aButtons)
{
    QMouseEvent event(aType, aAt, aTarget->mapToGlobal(aAt), Qt::LeftButton, aButtons,
                      Qt::ShiftModifier);
    QCoreApplication::sendEvent(aTarget, &event);
}

// The speaker element of most speakers, null without any.
inline const TOryxDrawSpeaker *Largest_Group(const TForm_Main &aForm)
{
    const TOryxDrawSpeaker *largest = nullptr;
    for (int32_t i = 0; i < aForm.DrawElements().Count(); ++i)
        if (auto *speaker = aForm.DrawElements().ItemAs<TOryxDrawSpeaker>(i))
            if (!largest || speaker->Positions().size() > largest->Positions().size())
                largest = speaker;
    return largest;
}

// Where the scene point aP lies in the view's rotation, before the
// projection.
inline T3Vector Turned(const TKMouseRot &aRot, const T3Vector &aP)
{
    const TOpenGLMatrix4 m = aRot.Get_OpenGLMatrix();
    return {m[0] * aP.x + m[4] * aP.y + m[8] * aP.z, m[1] * aP.x + m[5] * aP.y + m[9] * aP.z,
            m[2] * aP.x + m[6] * aP.y + m[10] * aP.z};
}

// Turned about the vertical so that the group's first row runs towards the
// eye, the vertical up: seen from its last speaker to its first, from the
// rear towards the stage for a row from front to back, where the room's
// rear wall turns its back to the eye and the stage wall closes the view.
inline void Turn_AlongTheRow(TForm_Main &aForm)
{
    const TOryxDrawSpeaker *group = Largest_Group(aForm);
    if (!group || group->Positions().size() < 2)
        return;
    const T3Vector &a = group->Positions()[0].P, &b = group->Positions()[1].P;
    const double along = std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI;
    aForm.Form_DrawGL()->DrawGLControl()->DrawGLRot().Set_RotAngles({-90, 0, -90 - along});
}

// Dragged with Shift held, at the zoom it has, until the middle of the
// largest group lies in the middle of the view.
inline void Centre_OnTheGroup(TForm_Main &aForm)
{
    TOryxDrawGLControl *control = aForm.Form_DrawGL()->DrawGLControl();
    const TOryxDrawSpeaker *group = Largest_Group(aForm);
    const TRect viewport = control->Get_ScreenViewport();
    T2Vector center;
    double halfSize = 0;
    if (!group || !control->Get_ViewParams(viewport, center, halfSize))
        return;
    // A drag by one pixel moves the view's centre by MaxDim / side scene
    // units times the zoom.
    const T3Vector target = Turned(control->DrawGLRot(), group->Get_CenterPoint());
    const double perPixel = control->MaxDim() / viewport.Right * control->ViewPort_Zoom() *
                            control->devicePixelRatioF();
    const QPointF from(control->width() / 2.0, control->height() / 2.0);
    const QPointF drag((target.x - center.x) / perPixel, -(target.y - center.y) / perPixel);
    Send_ShiftMouse(control, QEvent::MouseButtonPress, from, Qt::LeftButton);
    Send_ShiftMouse(control, QEvent::MouseMove, from - drag, Qt::LeftButton);
    Send_ShiftMouse(control, QEvent::MouseButtonRelease, from - drag, Qt::NoButton);
}

// aPresses of Page Up; thirteen reach the smallest zoom from the start.
inline void Zoom_In(TForm_Main &aForm, int aPresses = 13)
{
    TOryxDrawGLControl *control = aForm.Form_DrawGL()->DrawGLControl();
    control->setFocus();
    for (int i = 0; i < aPresses; ++i)
        Send_Key(control, Qt::Key_PageUp);
}

} // namespace ViewOnGroup
