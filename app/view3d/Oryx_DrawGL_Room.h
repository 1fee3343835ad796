#pragma once

// The venue in the 3D scene: the room as six faces turned inwards, the
// stage opening on the stage wall and the audience plane at ear height.

#include "MVLib/K_OpenGL.h"
#include "app/Oryx_Venue.h"
#include "app/view3d/Oryx_DrawGL_Element.h"
#include "app/view3d/Oryx_DrawGL_Utils.h"

class TOryxDrawRoom : public TOryxDrawElement
{
public:
    TOryxDrawRoom();

    // The eight faces (floor, ceiling, stage wall, rear wall, side walls +y
    // and -y, stage opening, audience plane) of the venue in metres, with
    // the stage wall at x = 0. Does not redraw.
    void Set_VenueDim(const TOryxVenueDimRec &aP);

    const TOryxVenueDimRec &VenueDim() const { return FVenueDim; }
    const TQuadVector &Quads() const { return FQuads; }
    const TOpenGLColorArr &Colors() const { return FColors; }

    double Get_MaxDistance() const override;
    double Get_MaxDistance_Horiz() const override;
    double Get_MaxDistance_Vert() const override;
    T3Vector Get_CenterPoint() const override;
    void GlDraw(uint32_t aGLFontList, TOryxShowSet aShowSet, bool aSimple) override;
    void Position_Shift(const T3Vector &aValue) override;

private:
    template <typename Measure>
    double MaxOverCorners(Measure aMeasure) const;
    const TGLQuadBatch &Batch();

    TQuadVector FQuads;
    TOpenGLColorArr FColors;
    TOryxVenueDimRec FVenueDim;
    // The quads as vertex arrays, rebuilt when they have moved.
    TGLQuadBatch FBatch;
    bool FBatchValid = false;
};
