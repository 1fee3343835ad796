#pragma once

// The base of the 3D scene's elements (the room and the speaker groups) and
// the helpers that work on a list of them.

#include "MVLib/K_Procs.h"
#include "MVLib/K_Utils.h"
#include "app/Oryx_Venue.h"
#include "app/view3d/Oryx_DrawGL_Utils.h"

#include <QString>

#include <cstdint>

class TOryxDrawElement : public TObject
{
public:
    // Takes the next pick name; visible.
    explicit TOryxDrawElement(TOryxElementTypes aElementType);

    TOryxElementTypes ElementType() const { return FElementType; }
    const TOryxPosRec &Position() const { return FPos; }
    void Set_Position(const TOryxPosRec &aValue) { FPos = aValue; }
    // Selected, or about to be selected by a pending pick.
    bool IsSelected() const { return FIsSelected || FDoSelect == 1; }
    // Settles any pending pick.
    void Set_IsSelected(bool aValue);
    QString LabelStr() const { return {}; }
    uint32_t Pickname() const { return FPickname; }
    bool IsVisible() const { return FIsVisible; }

    // Marks a pending toggle of the selection when aPickname is this
    // element's; aCheckSubElements is for elements made of parts.
    virtual bool Set_SelectedOnPickname(uint32_t aPickname, bool aCheckSubElements);
    virtual bool HasSelectedPickname(uint32_t aPickname) const;
    // Largest distances of the element's points from the scene origin:
    // Euclidean, horizontal (x-y plane) and vertical (|z|).
    virtual double Get_MaxDistance() const;
    virtual double Get_MaxDistance_Horiz() const;
    virtual double Get_MaxDistance_Vert() const;
    virtual T3Vector Get_CenterPoint() const;
    // Draws in the current context and matrices. aGLFontList is the base of
    // the label lists (0 while picking); aSimple is true in a selection pass,
    // where the element loads its pick name first.
    virtual void GlDraw(uint32_t aGLFontList, TOryxShowSet aShowSet, bool aSimple);
    // Moves every point of the element by aValue.
    virtual void Position_Shift(const T3Vector &aValue);

    void Assign_Pickname(uint32_t aPickname) { FPickname = aPickname; }
    void Set_IsVisible(bool aValue) { FIsVisible = aValue; }
    bool IsDoSelect() const { return FDoSelect == 1; }

    // 2-D helpers around the element's screen position.
    void SetClickOffset(const TPoint &MousePos);
    bool CheckForClick(const TPoint &MousePos) const;
    bool IsInRect(const TRect &R0) const;
    // Turns the position about aCenterRealPos in the x-y plane by aAlpha
    // degrees, and the horizontal angle with it.
    void Rotate_ByAngle(const T2Vector &aCenterRealPos, double aAlpha);

protected:
    // In a selection pass: this element's name on top of the name stack.
    void LoadPickname(bool aSimple) const;

    TOryxElementTypes FElementType;
    T2Vector FClickOffset;
    T2Vector FPixPos;
    T2Vector FOldRotPos;
    double FRotAngle0 = 0;
    bool FIsSelected = false;
    uint32_t FPickname = 0;
    int32_t FDoSelect = 0;
    TOryxPosRec FPos;
    bool FIsVisible = true;
};

// Element lists hold TObject pointers (a TObjList, or a TMyList filled with
// elements); items that are not elements are passed over.
TOryxDrawElement *DrawElementAt(const TMyList &aList, int32_t aIndex);

void ShiftDrawElements(const TMyList &aList, const T3Vector &aValue);
// Clears every selection and pending mark; true when the list has items.
bool UnselectDrawElements(const TMyList &aList);
// The first element whose Set_SelectedOnPickname answers true.
bool FindDrawElementByPickname(const TMyList &aList, uint32_t aPickname, bool aCheckSubElements,
                               TOryxDrawElement *&aElement);
