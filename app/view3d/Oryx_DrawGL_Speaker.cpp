#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include "MVLib/K_Vectors.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

double BoxScaleOf(TOryxSpeakerTypes aType)
{
    return aType == ost_FOH ? 2.0 : 1.0;
}

T3Vector Difference(const T3Vector &a, const T3Vector &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const T3Vector &a, const T3Vector &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

bool IsSpeakerType(int32_t aType)
{
    return aType >= ost_FOH && aType <= ost_Top;
}

// The step parameter of speaker i of aQty along one direction.
double StepParameter(int32_t i, int32_t aQty)
{
    return aQty > 1 ? i * (1.0 / (aQty - 1)) : 0.0;
}

TOryxPosRec PosAt(const T3Vector &aP, double aAngleHoriz, double aAngleVert)
{
    TOryxPosRec pos;
    pos.P = aP;
    pos.A.a = aAngleVert;
    pos.A.b = aAngleHoriz;
    pos.A.c = 0;
    return pos;
}

} // namespace

TOryxDrawSpeaker::TOryxDrawSpeaker(TOryxSpeakerTypes aType)
    : TOryxDrawElement(oet_Speaker), FType(aType)
{
    if (!IsSpeakerType(aType))
        throw ERangeError();
}

double TOryxDrawSpeaker::BoxScale() const
{
    return BoxScaleOf(FType);
}

void TOryxDrawSpeaker::Set_Positions(TOryxPosArr aPositions)
{
    FPositions = std::move(aPositions);
    if (!FPositions.empty())
        Get_SpeakerBoxQuads({{}, FPositions.front().A}, FShape, BoxScale());
}

void TOryxDrawSpeaker::Set_Speaker_Point(const T3Vector &aP1, double aAngleHoriz, double aAngleVert)
{
    Set_Positions({PosAt(aP1, aAngleHoriz, aAngleVert)});
}

void TOryxDrawSpeaker::Set_Speaker_Edge(const T3Vector &aP1, const T3Vector &aP2,
                                        double aAngleHoriz, double aAngleVert, int32_t aQty)
{
    TOryxPosArr positions;
    positions.reserve(size_t(std::max(aQty, 0)));
    for (int32_t i = 0; i < aQty; ++i) {
        T3Vector p;
        Vec3_Lerp(aP1, aP2, p, StepParameter(i, aQty));
        positions.push_back(PosAt(p, aAngleHoriz, aAngleVert));
    }
    Set_Positions(std::move(positions));
}

void TOryxDrawSpeaker::Set_Speaker_Quad(const TQuadRec &aQuad, double aAngleHoriz,
                                        double aAngleVert, int32_t aQty1, int32_t aQty2)
{
    TOryxPosArr positions;
    if (aQty1 > 0 && aQty2 > 0)
        positions.reserve(size_t(Int_Mul(aQty1, aQty2)));
    for (int32_t b = 0; b < aQty1; ++b) {
        const double t = StepParameter(b, aQty1);
        T3Vector a, c;
        Vec3_Lerp(aQuad.P1, aQuad.P2, a, t);
        Vec3_Lerp(aQuad.P4, aQuad.P3, c, t);
        for (int32_t k = 0; k < aQty2; ++k) {
            T3Vector p;
            Vec3_Lerp(a, c, p, StepParameter(k, aQty2));
            positions.push_back(PosAt(p, aAngleHoriz, aAngleVert));
        }
    }
    Set_Positions(std::move(positions));
}

template <typename Measure>
double TOryxDrawSpeaker::MaxOverPositions(Measure aMeasure) const
{
    double result = 0;
    for (const TOryxPosRec &pos : FPositions)
        result = std::max(result, aMeasure(pos.P));
    return result;
}

double TOryxDrawSpeaker::Get_MaxDistance() const
{
    return MaxOverPositions(Vec3_Length);
}

double TOryxDrawSpeaker::Get_MaxDistance_Horiz() const
{
    return MaxOverPositions(Get_HorizDistance);
}

double TOryxDrawSpeaker::Get_MaxDistance_Vert() const
{
    return MaxOverPositions(Get_VertDistance);
}

T3Vector TOryxDrawSpeaker::Get_CenterPoint() const
{
    T3Vector sum;
    if (FPositions.empty())
        return sum;
    for (const TOryxPosRec &pos : FPositions)
        Vec3_Add(sum, pos.P, sum);
    Vec3_Div(sum, sum, double(FPositions.size()));
    return sum;
}

namespace {
// Boxes whose corners are worked out and handed to the driver together.
constexpr size_t cBoxesPerRun = GL_MaxQuadsPerDraw / 6;
} // namespace

void TOryxDrawSpeaker::Fill_Run(size_t aFirst, TGLQuadBatch &aRun) const
{
    aRun.Clear();
    const size_t end = std::min(FPositions.size(), aFirst + cBoxesPerRun);
    TQuadRec quad;
    for (size_t i = aFirst; i < end; ++i) {
        const T3Vector &at = FPositions[FDrawnReversed ? FPositions.size() - 1 - i : i].P;
        for (size_t face = 0; face < FShape.size(); ++face) {
            for (int corner = 0; corner < 4; ++corner)
                Vec3_Add(FShape[face][corner], at, quad[corner]);
            aRun.Add_Quad(quad, face == 0 ? Oryx_SpeakerFrontColors[FType]
                                          : Oryx_SpeakerBodyColors[FType]);
        }
    }
}

bool TOryxDrawSpeaker::LastIsNearer() const
{
    if (FPositions.size() < 2)
        return false;
    // The scene is drawn through the projection alone; a smaller depth is
    // nearer the eye.
    GLdouble m[16];
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    const auto depth = [&m](const T3Vector &p) { return m[2] * p.x + m[6] * p.y + m[10] * p.z; };
    return depth(FPositions.back().P) < depth(FPositions.front().P);
}

template <typename Draw>
void TOryxDrawSpeaker::Draw_Runs(TGLQuadBatch &aRun, Draw aDraw) const
{
    // A single run is filled once for the faces and the edges.
    for (size_t first = 0; first < FPositions.size(); first += cBoxesPerRun) {
        if (aRun.IsEmpty() || FPositions.size() > cBoxesPerRun)
            Fill_Run(first, aRun);
        aDraw();
    }
}

void TOryxDrawSpeaker::GlDraw(uint32_t, TOryxShowSet, bool aSimple)
{
    if (!FIsVisible)
        return;
    LoadPickname(aSimple);
    const bool selected = IsSelected();
    const TOpenGLColorRec &body = Oryx_SpeakerBodyColors[FType];
    GL_SetColorAlpha(selected ? Oryx_SelectedFaceColor.C : body.C,
                     selected ? Oryx_SelectedFaceColor.Alpha : body.Alpha);
    // The nearest boxes first, so that the depth test passes over the
    // pixels of those they hide: seen along a row, hundreds of boxes cover
    // the same pixels. A row's positions or their reverse run from near to
    // far; a grid starts at its nearer end the same way.
    FDrawnReversed = LastIsNearer();
    // The element keeps its positions alone; the corners of its boxes are
    // made for each frame, one bounded run at a time.
    TGLQuadBatch run;
    run.Reserve(std::min(FPositions.size(), cBoxesPerRun) * FShape.size());
    Draw_Runs(run, [&] { run.Draw_Faces(selected ? &Oryx_SelectedFaceColor : nullptr); });
    if (!FEdgesShown)
        return;
    GL_SetSpeakerEdgeStyle(selected);
    Draw_Runs(run, [&] { run.Draw_Edges(); });
}

void TOryxDrawSpeaker::Position_Shift(const T3Vector &aValue)
{
    for (TOryxPosRec &pos : FPositions)
        Vec3_Add(pos.P, aValue, pos.P);
}

void Set_SpeakersVisible(const TMyList &aList, const TOryxSpeakerShowArr &aShow)
{
    for (int32_t i = 0; i < aList.Count(); ++i)
        if (auto *speaker = dynamic_cast<TOryxDrawSpeaker *>(DrawElementAt(aList, i)))
            speaker->Set_IsVisible(aShow[speaker->SpeakerType()]);
}

void Set_SpeakerEdgesBySceneSize(const TMyList &aList)
{
    std::vector<TOryxDrawSpeaker *> speakers;
    int64_t count = 0;
    for (int32_t i = 0; i < aList.Count(); ++i)
        if (auto *speaker = dynamic_cast<TOryxDrawSpeaker *>(DrawElementAt(aList, i))) {
            speakers.push_back(speaker);
            count += int64_t(speaker->Positions().size());
        }
    for (TOryxDrawSpeaker *speaker : speakers)
        speaker->Set_EdgesShown(count <= Oryx_MaxEdgedSpeakers);
}

namespace {

// aQty speakers from aFirst to aLast stand their boxes apart.
bool RowStandsApart(TOryxSpeakerTypes aType, const T3Vector &aFirst, const T3Vector &aLast,
                    double aAngleHoriz, double aAngleVert, int64_t aQty)
{
    if (aQty < 2)
        return true;
    T3Vector along = Difference(aLast, aFirst);
    const double length = Vec3_Length(along);
    if (!(length > 0))
        return false;
    Vec3_Div(along, along, length);
    const double spacing = length / double(aQty - 1);
    return spacing >= Oryx_MinSpacingInBoxes *
                          Get_SpeakerBoxLengthAlong(aType, aAngleHoriz, aAngleVert, along);
}

} // namespace

double Get_SpeakerBoxLengthAlong(TOryxSpeakerTypes aType, double aAngleHoriz, double aAngleVert,
                                 const T3Vector &aAlong)
{
    TOryxPosRec pos;
    pos.A.a = aAngleVert;
    pos.A.b = aAngleHoriz;
    TSpeakerBoxQuads quads;
    Get_SpeakerBoxQuads(pos, quads, BoxScaleOf(aType));
    // The box's three edges from one corner: the front face's width and
    // height, and the top face's depth. Through the middle, the line along
    // aAlong leaves the box at the nearest pair of faces.
    const T3Vector edges[3] = {Difference(quads[0].P2, quads[0].P1),
                               Difference(quads[0].P4, quads[0].P1),
                               Difference(quads[2].P2, quads[2].P1)};
    double result = std::numeric_limits<double>::infinity();
    for (const T3Vector &edge : edges) {
        const double across = std::fabs(Dot(edge, aAlong));
        if (across > 0)
            result = std::min(result, Dot(edge, edge) / across);
    }
    return result;
}

bool Get_SceneSpeakersStandApart(const TOryxVenueDimRec &V, const TOryxFOHRec &aFOH,
                                 const TOryxSRRec &aSR, const TOryxTopRec &aTop)
{
    // The rows as the scene build makes them; the second surround layer
    // repeats the walls' rows higher up.
    T3Vector first, last;
    double horiz = 0, vert = 0;
    Get_FOH_Positions(V, aFOH, first, last, horiz, vert);
    if (!RowStandsApart(ost_FOH, first, last, horiz, vert, aFOH.Qty))
        return false;
    for (int32_t wall = 0; wall < 4; ++wall) {
        int32_t qty = 0;
        Get_SR_Positions(V, aSR, wall, first, last, horiz, vert, qty);
        if (!RowStandsApart(ost_SR, first, last, horiz, vert, qty))
            return false;
    }
    TQuadRec quad;
    int32_t f2r = 0, s2s = 0;
    Get_Top_Positions(V, aTop, quad, horiz, vert, f2r, s2s);
    // Front to back along P1-P2, side to side along P1-P4 (P1-P3 for a
    // single row, where P4 is P3).
    const T3Vector &side = f2r > 1 ? quad.P4 : quad.P3;
    return RowStandsApart(ost_Top, quad.P1, quad.P2, horiz, vert, f2r) &&
           RowStandsApart(ost_Top, quad.P1, side, horiz, vert, s2s);
}
