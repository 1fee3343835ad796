/*
 * Gives a scene element its default behaviour and applies it across lists of elements. A pick
 * takes two steps: Set_SelectedOnPickname only notes in FDoSelect whether the element would turn
 * on (1) or off (-1), and Set_IsSelected later writes the final state and clears the note.
 * Measuring, drawing and shifting are neutral here, so a derived element overrides what it needs.
 */
#include "app/view3d/Oryx_DrawGL_Element.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Vectors.h"

#include <GL/gl.h>

TOryxDrawElement::TOryxDrawElement(TOryxElementTypes aElementType)
    : FElementType(aElementType), FPickname(NextPickname())
{}

void TOryxDrawElement::Set_IsSelected(bool aValue)
{
    FIsSelected = aValue;
    FDoSelect = 0;
}

bool TOryxDrawElement::Set_SelectedOnPickname(uint32_t aPickname, bool)
{
    if (aPickname != FPickname)
        return false;
    // IsSelected already counts a pending 1, so an unselected element matched twice goes to 1 and
    // then to -1, and the second match takes back the first. A selected one stays at -1 until
    // Set_IsSelected.
    FDoSelect = IsSelected() ? -1 : 1;
    return true;
}

bool TOryxDrawElement::HasSelectedPickname(uint32_t aPickname) const
{
    return IsSelected() && aPickname == FPickname;
}

double TOryxDrawElement::Get_MaxDistance() const
{
    return 0;
}

double TOryxDrawElement::Get_MaxDistance_Horiz() const
{
    return 0;
}

double TOryxDrawElement::Get_MaxDistance_Vert() const
{
    return 0;
}

T3Vector TOryxDrawElement::Get_CenterPoint() const
{
    return {};
}

void TOryxDrawElement::GlDraw(uint32_t, TOryxShowSet, bool) {}

void TOryxDrawElement::Position_Shift(const T3Vector &) {}

void TOryxDrawElement::LoadPickname(bool aSimple) const
{
    if (aSimple)
        glLoadName(FPickname);
}

void TOryxDrawElement::SetClickOffset(const TPoint &MousePos)
{
    T2Vector mouse;
    PointToVec2(MousePos, mouse);
    Vec2_Sub(mouse, FPixPos, FClickOffset);
    FRotAngle0 = FPos.A.b;
    FOldRotPos = {FPos.P.x, FPos.P.y};
}

bool TOryxDrawElement::CheckForClick(const TPoint &MousePos) const
{
    const double h = Oryx_ClickHalfSize;
    return FPixPos.x - h < MousePos.X && MousePos.X < FPixPos.x + h && FPixPos.y - h < MousePos.Y &&
           MousePos.Y < FPixPos.y + h;
}

bool TOryxDrawElement::IsInRect(const TRect &R0) const
{
    TRect r;
    Get_NormalRect(R0, r);
    return Rect_ContainsVec2(r, FPixPos);
}

void TOryxDrawElement::Rotate_ByAngle(const T2Vector &aCenterRealPos, double aAlpha)
{
    constexpr double cRadPerDeg = cPi / 180.0;
    TOryxPosRec pos = Position();
    T2Vector v;
    // The turn is about the origin, so the centre is taken off first and added back after: with
    // centre (1, 0), position (3, 0) and 180 degrees, v goes from (2, 0) to (-2, 0) and the result
    // is (-1, 0).
    Vec2_Sub({pos.P.x, pos.P.y}, aCenterRealPos, v);
    T2Matrix m;
    RotMatrix2(m, aAlpha * cRadPerDeg);
    RotMatrix2_Apply(m, v, v);
    Vec2_Add(v, aCenterRealPos, v);
    pos.P.x = v.x;
    pos.P.y = v.y;
    pos.A.b = WrapAngleDeg(pos.A.b + aAlpha, 180);
    // A.c holds this turn alone, while A.b adds it to the old angle.
    pos.A.c = WrapAngleDeg(aAlpha, 180);
    Set_Position(pos);
}

// ---------------------------------------------------------------------------
// Element lists

TOryxDrawElement *DrawElementAt(const TMyList &aList, int32_t aIndex)
{
    // Items must be stored as TObject pointers, because only the dynamic_cast tests the type; it
    // gives null for other objects.
    return dynamic_cast<TOryxDrawElement *>(static_cast<TObject *>(aList.Get(aIndex)));
}

void ShiftDrawElements(const TMyList &aList, const T3Vector &aValue)
{
    for (int32_t i = 0; i < aList.Count(); ++i)
        if (TOryxDrawElement *element = DrawElementAt(aList, i))
            element->Position_Shift(aValue);
}

bool UnselectDrawElements(const TMyList &aList)
{
    for (int32_t i = 0; i < aList.Count(); ++i)
        if (TOryxDrawElement *element = DrawElementAt(aList, i))
            element->Set_IsSelected(false);
    return aList.Count() > 0;
}

bool FindDrawElementByPickname(const TMyList &aList, uint32_t aPickname, bool aCheckSubElements,
                               TOryxDrawElement *&aElement)
{
    aElement = nullptr;
    for (int32_t i = 0; i < aList.Count(); ++i) {
        TOryxDrawElement *element = DrawElementAt(aList, i);
        // The search itself marks the element it finds, so a caller has to settle it with
        // Set_IsSelected. Stopping at the first match leaves later elements unmarked.
        if (element && element->Set_SelectedOnPickname(aPickname, aCheckSubElements)) {
            aElement = element;
            return true;
        }
    }
    return false;
}
