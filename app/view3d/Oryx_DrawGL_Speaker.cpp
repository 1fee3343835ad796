#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include "MVLib/K_Vectors.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double BoxScaleOf(TOryxSpeakerTypes aType)
{
    return aType == ost_FOH ? 2.0 : 1.0;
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

// aQty positions from aFrom to aTo, each one step on from the last.
TSpeakerRowAxis RowAxis(const T3Vector &aFrom, const T3Vector &aTo, int32_t aQty)
{
    TSpeakerRowAxis axis;
    axis.Qty = std::max(aQty, 1);
    if (aQty > 1)
        Vec3_Lerp({}, {aTo.x - aFrom.x, aTo.y - aFrom.y, aTo.z - aFrom.z}, axis.Step,
                  StepParameter(1, aQty));
    return axis;
}

// Of two rows of a grid the one whose neighbours stand closer, where the
// grid narrows.
TSpeakerRowAxis Closer(const TSpeakerRowAxis &a, const TSpeakerRowAxis &b)
{
    return Vec3_Length(b.Step) < Vec3_Length(a.Step) ? b : a;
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

void TOryxDrawSpeaker::Set_Positions(TOryxPosArr aPositions, const TSpeakerRowAxis &aOuter,
                                     const TSpeakerRowAxis &aInner)
{
    FPositions = std::move(aPositions);
    FBand = {};
    FEdgeBoxes.clear();
    FEdgeFaces.clear();
    FLayeredBoxes.clear();
    FLayeredEdges.clear();
    FEdgeCandidates.clear();
    FEdgeStrides = {};
    if (FPositions.empty())
        return;
    Get_SpeakerBoxQuads({{}, FPositions.front().A}, FShape, BoxScale());
    FBand = Get_SpeakerBand(FShape, aOuter, aInner);
    FFacesAcross = {Get_FacesAcross(FShape, aOuter), Get_FacesAcross(FShape, aInner)};
    for (size_t face = 0; face < FShape.size(); ++face)
        FFaceColors[face] = Get_LayeredColor(face == 0 ? Oryx_SpeakerFrontColors[FType]
                                                       : Oryx_SpeakerBodyColors[FType],
                                             FBand.FaceLayers[face]);
}

void TOryxDrawSpeaker::Set_Speaker_Point(const T3Vector &aP1, double aAngleHoriz, double aAngleVert)
{
    Set_Positions({PosAt(aP1, aAngleHoriz, aAngleVert)}, {}, {});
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
    Set_Positions(std::move(positions), {}, RowAxis(aP1, aP2, aQty));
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
    Set_Positions(std::move(positions),
                  Closer(RowAxis(aQuad.P1, aQuad.P2, aQty1), RowAxis(aQuad.P4, aQuad.P3, aQty1)),
                  Closer(RowAxis(aQuad.P1, aQuad.P4, aQty2), RowAxis(aQuad.P2, aQuad.P3, aQty2)));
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

template <typename PositionOf, typename FacesOf>
void TOryxDrawSpeaker::Fill_Run(size_t aFirst, size_t aCount, PositionOf aPositionOf,
                                FacesOf aFacesOf, TGLQuadBatch &aRun) const
{
    aRun.Clear();
    const size_t end = std::min(aCount, aFirst + cBoxesPerRun);
    TQuadRec quad;
    for (size_t i = aFirst; i < end; ++i) {
        const size_t pass = FDrawnReversed ? aCount - 1 - i : i;
        const T3Vector &at = FPositions[aPositionOf(pass)].P;
        const TBoxFaceSet faces = aFacesOf(pass);
        for (size_t face = 0; face < FShape.size(); ++face) {
            if ((faces & (1u << face)) == 0)
                continue;
            for (int corner = 0; corner < 4; ++corner)
                Vec3_Add(FShape[face][corner], at, quad[corner]);
            aRun.Add_Quad(quad, FFaceColors[face]);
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

template <typename PositionOf, typename FacesOf, typename Draw>
void TOryxDrawSpeaker::Draw_Runs(TGLQuadBatch &aRun, size_t aCount, PositionOf aPositionOf,
                                 FacesOf aFacesOf, Draw aDraw) const
{
    for (size_t first = 0; first < aCount; first += cBoxesPerRun) {
        Fill_Run(first, aCount, aPositionOf, aFacesOf, aRun);
        aDraw();
    }
}

namespace {

// The current projection and viewport, for where positions land on the
// screen. The scene is drawn through the projection alone.
struct TScreenMap
{
    TScreenMap()
    {
        glGetDoublev(GL_PROJECTION_MATRIX, M);
        glGetIntegerv(GL_VIEWPORT, Viewport);
    }

    // The clip coordinates x and y of the scene offset aV.
    double X(const T3Vector &aV) const { return M[0] * aV.x + M[4] * aV.y + M[8] * aV.z; }
    double Y(const T3Vector &aV) const { return M[1] * aV.x + M[5] * aV.y + M[9] * aV.z; }

    // How many pixels apart two points aStep apart in the scene stand.
    double PixelsApart(const T3Vector &aStep) const
    {
        return std::hypot(X(aStep) * Viewport[2] / 2, Y(aStep) * Viewport[3] / 2);
    }

    GLdouble M[16] = {};
    GLint Viewport[4] = {};
};

} // namespace

void TOryxDrawSpeaker::Update_EdgeBoxes()
{
    if (FPositions.empty())
        return;
    // Rows whose boxes stand apart: every box, as ever.
    if (FBand.OuterStride == 1 && FBand.InnerStride == 1) {
        if (FEdgeBoxes.size() != FPositions.size()) {
            FEdgeBoxes.resize(FPositions.size());
            for (size_t i = 0; i < FEdgeBoxes.size(); ++i)
                FEdgeBoxes[i] = uint32_t(i);
            FEdgeFaces.assign(FPositions.size(), Oryx_AllBoxFaces);
        }
        return;
    }
    const TScreenMap screen;
    const std::array<int32_t, 2> strides = {
        Get_EdgeStride(FBand.OuterStride, screen.PixelsApart(FBand.Outer.Step)),
        Get_EdgeStride(FBand.InnerStride, screen.PixelsApart(FBand.Inner.Step))};
    if (strides != FEdgeStrides) {
        FEdgeStrides = strides;
        FEdgeCandidates = Get_BandEdgeBoxes(FBand, strides[0], strides[1]);
    }
    // Zoomed in, most of a crowded row lies off the screen, and each of its
    // edges still costs the driver as much to clip as a short one to draw:
    // only boxes that reach the viewport, with a rim for the lines' width.
    double reachX = 0, reachY = 0;
    for (const TQuadRec &quad : FShape)
        for (int corner = 0; corner < 4; ++corner) {
            reachX = std::max(reachX, std::fabs(screen.X(quad[corner])));
            reachY = std::max(reachY, std::fabs(screen.Y(quad[corner])));
        }
    constexpr double cRimPixels = 4;
    const double limitX = 1 + reachX + 2 * cRimPixels / std::max(screen.Viewport[2], 1);
    const double limitY = 1 + reachY + 2 * cRimPixels / std::max(screen.Viewport[3], 1);
    // Boxes between the band's show only their edges across the row: along
    // it, every box's edges lie on the same lines, each line laid over
    // itself as often as boxes overlap there, which smoothing shows as a
    // darker and wider line. The band's boxes draw those edges as many
    // times over, up to where the line is as dark as it gets; their own
    // outlines are the first time.
    constexpr int32_t cMostEdgeLayers = 16;
    const std::array<int32_t, 2> bandStrides = {FBand.OuterStride, FBand.InnerStride};
    const std::array<const TSpeakerRowAxis *, 2> axes = {&FBand.Outer, &FBand.Inner};
    FLayeredEdges.clear();
    FEdgeLayers = 1;
    for (size_t axis = 0; axis < 2; ++axis)
        if (strides[axis] < bandStrides[axis] && FFacesAcross[axis] != Oryx_AllBoxFaces) {
            const auto along = Get_EdgesAlong(FShape, *axes[axis]);
            FLayeredEdges.insert(FLayeredEdges.end(), along.begin(), along.end());
            FEdgeLayers = std::max(FEdgeLayers, std::min(bandStrides[axis], cMostEdgeLayers));
        }
    FEdgeBoxes.clear();
    FEdgeFaces.clear();
    FLayeredBoxes.clear();
    for (const uint32_t i : FEdgeCandidates) {
        const T3Vector &p = FPositions[i].P;
        if (std::fabs(screen.X(p) + screen.M[12]) <= limitX &&
            std::fabs(screen.Y(p) + screen.M[13]) <= limitY) {
            const TBoxFaceSet faces = Get_OwnEdgeFaces(FBand, i, FFacesAcross);
            if (faces == Oryx_AllBoxFaces && !FLayeredEdges.empty())
                FLayeredBoxes.push_back(i);
            FEdgeBoxes.push_back(i);
            FEdgeFaces.push_back(faces);
        }
    }
}

void TOryxDrawSpeaker::Draw_LayeredEdges() const
{
    if (FLayeredBoxes.empty())
        return;
    std::vector<float> lines;
    for (const uint32_t i : FLayeredBoxes) {
        const T3Vector &at = FPositions[i].P;
        for (const std::array<T3Vector, 2> &edge : FLayeredEdges)
            for (const T3Vector &end : edge)
                lines.insert(lines.end(),
                             {float(end.x + at.x), float(end.y + at.y), float(end.z + at.z)});
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, lines.data());
    // A driver may fail on a single call over gigabytes: in runs.
    constexpr size_t cRun = 2 * GL_MaxQuadsPerDraw;
    const size_t ends = lines.size() / 3;
    for (int32_t layer = 1; layer < FEdgeLayers; ++layer)
        for (size_t first = 0; first < ends; first += cRun)
            glDrawArrays(GL_LINES, GLint(first), GLsizei(std::min(cRun, ends - first)));
    glDisableClientState(GL_VERTEX_ARRAY);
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
    // made for each frame, one bounded run at a time. The faces are the
    // band's, and so are the edges of a crowded row unless its boxes' edges
    // stand apart on the screen; then every box on the screen adds its edges
    // across the row, so that the edges drawn are bounded by the row's
    // length on the screen as the faces are by its length in boxes.
    TGLQuadBatch run;
    const std::vector<uint32_t> &band = FBand.Boxes;
    run.Reserve(std::min(band.size(), cBoxesPerRun) * FShape.size());
    Draw_Runs(
        run, band.size(), [&band](size_t i) { return band[i]; },
        [](size_t) { return Oryx_AllBoxFaces; },
        [&] { run.Draw_Faces(selected ? &Oryx_SelectedFaceColor : nullptr); });
    if (!FEdgesShown)
        return;
    GL_SetSpeakerEdgeStyle(selected);
    Update_EdgeBoxes();
    const std::vector<uint32_t> &edged = FEdgeBoxes;
    const std::vector<TBoxFaceSet> &faces = FEdgeFaces;
    Draw_Runs(
        run, edged.size(), [&edged](size_t i) { return edged[i]; },
        [&faces](size_t i) { return faces[i]; }, [&] { run.Draw_Edges(); });
    Draw_LayeredEdges();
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
