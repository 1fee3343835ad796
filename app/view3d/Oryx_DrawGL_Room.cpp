/*
 * Turns the venue's dimensions into coloured quads, then measures, shifts and draws them. FQuads
 * and FColors run in parallel, one colour for each quad. Drawing goes through Batch, which
 * rebuilds its vertex data only while FBatchValid is false, so code that changes either array must
 * clear that flag or the old picture stays.
 */
#include "app/view3d/Oryx_DrawGL_Room.h"

#include "MVLib/K_Vectors.h"

#include <algorithm>
#include <cmath>

TOryxDrawRoom::TOryxDrawRoom() : TOryxDrawElement(oet_Room) {}

void TOryxDrawRoom::Set_VenueDim(const TOryxVenueDimRec &aP)
{
    FVenueDim = aP;
    const double L = aP.Length, W2 = aP.Width / 2, H = aP.Height;
    // SF and SH both serve as z values of the opening's edges; SH is not added to SF.
    const double SW2 = aP.Stage_Width / 2, SF = aP.Stage_Floor, SH = aP.Stage_Height;
    // The aisles shrink the audience plane: length 20, width 10, front 2, rear 3 and sides 1 give
    // x from 2 to 17 and y from -4 to 4.
    const double AF = aP.Aisle_Front, AS = aP.Aisle_Sides, AR = aP.Aisle_Rear;
    const double e = Get_EarHeight(aP.AudienceType, false);
    // Corner order makes the room's faces look inwards, the stage opening
    // towards -x and the audience plane up.
    FQuads = {
        {{0, -W2, 0}, {L, -W2, 0}, {L, W2, 0}, {0, W2, 0}},
        {{0, -W2, H}, {0, W2, H}, {L, W2, H}, {L, -W2, H}},
        {{0, -W2, 0}, {0, W2, 0}, {0, W2, H}, {0, -W2, H}},
        {{L, -W2, 0}, {L, -W2, H}, {L, W2, H}, {L, W2, 0}},
        {{0, W2, 0}, {L, W2, 0}, {L, W2, H}, {0, W2, H}},
        {{0, -W2, 0}, {0, -W2, H}, {L, -W2, H}, {L, -W2, 0}},
        {{0, -SW2, SF}, {0, -SW2, SH}, {0, SW2, SH}, {0, SW2, SF}},
        {{AF, -W2 + AS, e}, {L - AR, -W2 + AS, e}, {L - AR, W2 - AS, e}, {AF, W2 - AS, e}},
    };
    const TOpenGLColorRec audience =
        Oryx_AudienceColors[aP.AudienceType == aud_Standing ? aud_Standing : aud_Seated];
    // The order must follow FQuads: six room faces, the stage opening, the audience plane.
    FColors.assign(6, Oryx_RoomFaceColor);
    FColors.push_back(Oryx_StageOpeningColor);
    FColors.push_back(audience);
    FBatchValid = false;
}

template <typename Measure>
double TOryxDrawRoom::MaxOverCorners(Measure aMeasure) const
{
    double result = 0;
    for (const TQuadRec &q : FQuads)
        for (int i = 0; i < 4; ++i)
            result = std::max(result, aMeasure(q[i]));
    return result;
}

double TOryxDrawRoom::Get_MaxDistance() const
{
    return MaxOverCorners(Vec3_Length);
}

double TOryxDrawRoom::Get_MaxDistance_Horiz() const
{
    return MaxOverCorners(Get_HorizDistance);
}

double TOryxDrawRoom::Get_MaxDistance_Vert() const
{
    return MaxOverCorners(Get_VertDistance);
}

T3Vector TOryxDrawRoom::Get_CenterPoint() const
{
    T3Vector sum;
    if (FQuads.empty())
        return sum;
    // Averages all face centres, so the opening and the audience plane pull the result off the
    // room's middle: with the lengths 20, 2 and 3 above, x is 69.5 / 8, about 8.7 instead of 10.
    for (const TQuadRec &q : FQuads) {
        T3Vector centre;
        Quad_Center(q, centre);
        Vec3_Add(sum, centre, sum);
    }
    Vec3_Div(sum, sum, double(FQuads.size()));
    return sum;
}

const TGLQuadBatch &TOryxDrawRoom::Batch()
{
    if (!FBatchValid) {
        FBatch.Clear();
        FBatch.Reserve(FQuads.size());
        for (size_t i = 0; i < FQuads.size(); ++i)
            FBatch.Add_Quad(FQuads[i], FColors.at(i));
        FBatchValid = true;
    }
    return FBatch;
}

void TOryxDrawRoom::GlDraw(uint32_t, TOryxShowSet, bool aSimple)
{
    if (!FIsVisible)
        return;
    LoadPickname(aSimple);
    const TGLQuadBatch &batch = Batch();
    // Also true for a pending pick, so the highlight shows before the selection is settled.
    const bool selected = IsSelected();
    batch.Draw_Faces(selected ? &Oryx_SelectedFaceColor : nullptr);
    GL_SetRoomEdgeStyle(selected);
    batch.Draw_Edges();
}

void TOryxDrawRoom::Position_Shift(const T3Vector &aValue)
{
    for (TQuadRec &q : FQuads)
        Quad_Shift(aValue, q);
    // FVenueDim is left as it was, so the next Set_VenueDim builds the room unshifted again.
    FBatchValid = false;
}
