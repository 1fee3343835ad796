/*
 * Holds the colours and line widths of the 3D view and the OpenGL helpers that pick, shape and
 * draw its boxes. A speaker position becomes six quads in scene coordinates, which a batch
 * collects as flat float arrays and hands to OpenGL as filled faces or as outlines. The outlines
 * take whatever colour and line width are current, so an edge style has to be set before they are
 * drawn. For picking, one counter gives out the names and the selection buffer is searched for the
 * nearest hit.
 */
#include "app/view3d/Oryx_DrawGL_Utils.h"

#include "MVLib/K_Vectors.h"

#include <GL/gl.h>

#include <algorithm>

// ---------------------------------------------------------------------------
// Colours and line widths

const TOpenGLColorRec Oryx_SelectedFaceColor{{0.82, 0.82, 0.82}, 1.0};

const TOpenGLColorRec Oryx_SpeakerEdgeColor{{0, 0, 0}, 1.0};
const TOpenGLColorRec Oryx_SpeakerEdgeColor_Selected{{0.8, 0.1, 0.1}, 1.0};
const double Oryx_SpeakerEdgeWidth = 1.5;
const double Oryx_SpeakerEdgeWidth_Selected = 3.0;

const TOpenGLColorRec Oryx_RoomEdgeColor{{0.3, 0.3, 0.3}, 1.0};
const double Oryx_RoomEdgeWidth = 1.5;
const double Oryx_RoomEdgeWidth_Selected = 3.5;

// One entry per speaker type, in the order noted beside them. Under Get_LayeredColor two layers of
// alpha 0.7 come to 1 - 0.3 * 0.3 = 0.91, while the opaque fronts below stay at 1.
const std::array<TOpenGLColorRec, 4> Oryx_SpeakerBodyColors = {{
    {{1, 0, 0}, 0.7},   // ost_FOH
    {{0, 1, 0}, 0.7},   // ost_SR
    {{0.5, 1, 0}, 0.7}, // ost_SRT
    {{0, 0, 1}, 0.7},   // ost_Top
}};
const std::array<TOpenGLColorRec, 4> Oryx_SpeakerFrontColors = {{
    {{0.8, 0.5, 0.5}, 1.0},
    {{0.5, 0.8, 0.5}, 1.0},
    {{0.5, 0.8, 0.5}, 1.0},
    {{0.5, 0.5, 0.8}, 1.0},
}};

const TOpenGLColorRec Oryx_RoomFaceColor{{0.95, 0.95, 0.95}, 1.0};
const TOpenGLColorRec Oryx_StageOpeningColor{{0.5, 0.5, 0.5}, 0.2};
const std::array<TOpenGLColorRec, 2> Oryx_AudienceColors = {{
    {{0.95, 0.55, 0.55}, 0.6}, // aud_Seated
    {{0.55, 0.95, 0.55}, 0.6}, // aud_Standing
}};

int32_t Oryx_ClickHalfSize = 10;

// ---------------------------------------------------------------------------
// Picking

namespace {
uint32_t gPicknameCounter = 0;
constexpr uint32_t cPicknameModulus = 1000000;
} // namespace

// The first call gives 1; after 999999 comes 0 and then 1 again, so names repeat after a million
// calls.
uint32_t NextPickname()
{
    gPicknameCounter = (gPicknameCounter + 1) % cPicknameModulus;
    return gPicknameCounter;
}

// Each hit record is a name count, the least and greatest depth, then the names: one with a single
// name takes four entries. Returns false and leaves aPickname as it was if no hit has a name.
bool Get_NearestPickname(int32_t aHits, std::span<const uint32_t> aBuffer, uint32_t &aPickname)
{
    if (aHits <= 0)
        return false;
    bool found = false;
    double nearest = 0;
    size_t at = 0;
    for (int32_t hit = 0; hit < aHits; ++hit) {
        if (aBuffer.size() - at < 3)
            break;
        const uint32_t names = aBuffer[at];
        // The subtraction cannot wrap, since at least three entries remain here; a record running
        // past the buffer ends the search.
        if (names > aBuffer.size() - at - 3)
            break;
        if (names > 0) {
            // Halving as doubles avoids the overflow that adding two large 32-bit depths would
            // give.
            const double depth = 0.5 * double(aBuffer[at + 1]) + 0.5 * double(aBuffer[at + 2]);
            // At equal depth the earlier hit stays.
            if (!found || depth < nearest) {
                found = true;
                nearest = depth;
                // The first name of a record is the bottom of the name stack, the outermost one.
                aPickname = aBuffer[at + 3];
            }
        }
        at += size_t(names) + 3;
    }
    return found;
}

// ---------------------------------------------------------------------------
// Drawing

namespace {
void SetEdgeStyle(const TOpenGLColorRec &aColor, double aWidth)
{
    glLineWidth(GLfloat(aWidth));
    GL_SetColorAlpha(aColor.C, aColor.Alpha);
}
} // namespace

void GL_SetSpeakerEdgeStyle(bool aSelected)
{
    if (aSelected)
        SetEdgeStyle(Oryx_SpeakerEdgeColor_Selected, Oryx_SpeakerEdgeWidth_Selected);
    else
        SetEdgeStyle(Oryx_SpeakerEdgeColor, Oryx_SpeakerEdgeWidth);
}

void GL_SetRoomEdgeStyle(bool aSelected)
{
    SetEdgeStyle(Oryx_RoomEdgeColor, aSelected ? Oryx_RoomEdgeWidth_Selected : Oryx_RoomEdgeWidth);
}

void CopyColor(const T3Vector &aSrc, T3Vector &aDst)
{
    aDst = aSrc;
}

// The corners of each face run counter-clockwise seen from outside, which the culling in
// Draw_Faces needs. The order of the faces matters too: the band code measures the box from faces
// 0 and 2 and numbers its face bits by it.
void Get_SpeakerBoxQuads(const TOryxPosRec &aPos, TSpeakerBoxQuads &aQuads, double aScale)
{
    T3Vector D;
    Vec3_Scale(Oryx_SpeakerBoxSize, D, aScale);
    const double X = D.x, Y = D.y, Z = D.z;
    // In the box's own frame: x is the depth (front at 0, back at -Z), y the
    // width, z the height.
    aQuads = {{
        {{0, 0, 0}, {0, X, 0}, {0, X, Y}, {0, 0, Y}},
        {{0, 0, Y}, {0, X, Y}, {-Z, X, Y}, {-Z, 0, Y}},
        {{0, 0, 0}, {-Z, 0, 0}, {-Z, X, 0}, {0, X, 0}},
        {{0, X, 0}, {-Z, X, 0}, {-Z, X, Y}, {0, X, Y}},
        {{0, 0, 0}, {0, 0, Y}, {-Z, 0, Y}, {-Z, 0, 0}},
        {{-Z, 0, 0}, {-Z, 0, Y}, {-Z, X, Y}, {-Z, X, 0}},
    }};
    constexpr double cRadPerDeg = cPi / 180.0;
    const T3Vector angles{aPos.A.c * cRadPerDeg, aPos.A.a * cRadPerDeg, aPos.A.b * cRadPerDeg};
    // Moves the middle of the back face to the origin: depth then runs from 0 to Z, and a width of
    // 0.4 from -0.2 to 0.2.
    const T3Vector centring{Z, -X / 2, -Y / 2};
    for (TQuadRec &quad : aQuads)
        for (int i = 0; i < 4; ++i) {
            T3Vector v;
            Vec3_Add(quad[i], centring, v);
            // Turning comes before the move to aPos.P; the other way round the box would swing
            // about the scene's origin.
            Vec3_RotateEuler(v, angles, v);
            Vec3_Add(v, aPos.P, quad[i]);
        }
}

// ---------------------------------------------------------------------------
// Vertex arrays

void TGLQuadBatch::Clear()
{
    FVertices.clear();
    FColors.clear();
}

void TGLQuadBatch::Reserve(size_t aQuadCount)
{
    // Four corners of three coordinates, and of four colour components below.
    FVertices.reserve(aQuadCount * 12);
    FColors.reserve(aQuadCount * 16);
}

void TGLQuadBatch::Add_Quad(const TQuadRec &aQuad, const TOpenGLColorRec &aColor)
{
    for (int i = 0; i < 4; ++i) {
        FVertices.insert(FVertices.end(),
                         {float(aQuad[i].x), float(aQuad[i].y), float(aQuad[i].z)});
        FColors.insert(FColors.end(), {float(aColor.C.x), float(aColor.C.y), float(aColor.C.z),
                                       float(aColor.Alpha)});
    }
}

void TGLQuadBatch::Draw_Quads() const
{
    // A driver may fail on a single call over gigabytes: large batches go in
    // runs.
    constexpr size_t cRun = 4 * GL_MaxQuadsPerDraw;
    const size_t corners = FVertices.size() / 3;
    for (size_t first = 0; first < corners; first += cRun)
        glDrawArrays(GL_QUADS, GLint(first), GLsizei(std::min(cRun, corners - first)));
}

// With aUniform the whole batch takes that one colour, without it each corner its own from
// FColors. After drawing from a colour array the current colour is undefined, so set it anew
// before drawing anything else.
void TGLQuadBatch::Draw_Faces(const TOpenGLColorRec *aUniform) const
{
    if (IsEmpty())
        return;
    glEnable(GL_CULL_FACE);
    glPolygonMode(GL_FRONT, GL_FILL);
    glCullFace(GL_BACK);
    // This offset acts on filled polygons only, so the lines of Draw_Edges keep their own depth.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, FVertices.data());
    if (aUniform) {
        GL_SetColorAlpha(aUniform->C, aUniform->Alpha);
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, FColors.data());
    }
    Draw_Quads();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

void TGLQuadBatch::Draw_Edges() const
{
    if (IsEmpty())
        return;
    // Line mode stays set afterwards; Draw_Faces puts the front side back to fill itself and culls
    // the back.
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, FVertices.data());
    Draw_Quads();
    glDisableClientState(GL_VERTEX_ARRAY);
}
