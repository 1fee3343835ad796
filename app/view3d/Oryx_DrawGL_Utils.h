#pragma once

// Shared pieces of the 3D scene: colours and line widths, the pick-name
// counter, the parsing of a GL select buffer, the geometry of one speaker box,
// and the vertex arrays through which the elements draw their quads.

#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Utils.h"
#include "app/Oryx_Venue.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// Position in metres and orientation in degrees of a scene element. For a
// speaker A.a is the vertical aim angle, A.b the horizontal one and A.c 0.
struct TOryxPosRec
{
    T3Vector P;
    TAnglesRec A;
    bool operator==(const TOryxPosRec &) const = default;
};
using TOryxPosArr = std::vector<TOryxPosRec>;

using TSpeakerBoxQuads = std::array<TQuadRec, 6>;

// ---------------------------------------------------------------------------
// Colours and line widths of the scene

extern const TOpenGLColorRec Oryx_SelectedFaceColor;

extern const TOpenGLColorRec Oryx_SpeakerEdgeColor;
extern const TOpenGLColorRec Oryx_SpeakerEdgeColor_Selected;
extern const double Oryx_SpeakerEdgeWidth;
extern const double Oryx_SpeakerEdgeWidth_Selected;

extern const TOpenGLColorRec Oryx_RoomEdgeColor;
extern const double Oryx_RoomEdgeWidth;
extern const double Oryx_RoomEdgeWidth_Selected;

// Indexed by TOryxSpeakerTypes.
extern const std::array<TOpenGLColorRec, 4> Oryx_SpeakerBodyColors;
extern const std::array<TOpenGLColorRec, 4> Oryx_SpeakerFrontColors;

extern const TOpenGLColorRec Oryx_RoomFaceColor;
extern const TOpenGLColorRec Oryx_StageOpeningColor;
// Indexed by TOryxAudienceTypes.
extern const std::array<TOpenGLColorRec, 2> Oryx_AudienceColors;

// Half-size in pixels of the square around an element's screen position
// that a click must hit.
extern int32_t Oryx_ClickHalfSize;

// ---------------------------------------------------------------------------
// Picking

// The next of the process-wide pick names: 1 ... 999,999, then 0, 1, ...
uint32_t NextPickname();

// The first name of the nearest hit record in a GL select buffer (smallest
// mean of minimum and maximum depth; the earlier record wins a tie). Records
// without names are passed over; a record that runs past the end of aBuffer
// ends the search. False when aHits <= 0 (an overflowed buffer gives -1) or
// no record carries a name.
bool Get_NearestPickname(int32_t aHits, std::span<const uint32_t> aBuffer, uint32_t &aPickname);

// ---------------------------------------------------------------------------
// Drawing

void GL_SetSpeakerEdgeStyle(bool aSelected);
void GL_SetRoomEdgeStyle(bool aSelected);
void CopyColor(const T3Vector &aSrc, T3Vector &aDst);

// The six faces of a speaker box at aPos, the front face first. The back face
// lies on aPos.P; the front looks along +x turned down by A.a and then about
// the vertical by A.b (degrees). Every face turns its front outwards.
void Get_SpeakerBoxQuads(const TOryxPosRec &aPos, TSpeakerBoxQuads &aQuads, double aScale);

// The most quads that one draw call of the scene is handed.
constexpr size_t GL_MaxQuadsPerDraw = 16384;

// Quads with one colour each, kept in client-side vertex arrays so that an
// element draws its faces and its edges with few calls, each of at most
// GL_MaxQuadsPerDraw quads.
class TGLQuadBatch
{
public:
    void Clear();
    void Reserve(size_t aQuadCount);
    void Add_Quad(const TQuadRec &aQuad, const TOpenGLColorRec &aColor);
    size_t QuadCount() const { return FVertices.size() / 12; }
    bool IsEmpty() const { return FVertices.empty(); }

    // Three coordinates per corner, four corners per quad, in quad order.
    const std::vector<float> &Vertices() const { return FVertices; }
    // Red, green, blue, alpha per corner.
    const std::vector<float> &Colors() const { return FColors; }

    // Front faces filled, back faces culled, pushed back by the polygon
    // offset so that edges drawn next lie on top; each quad in its own
    // colour, or every quad in aUniform when given.
    void Draw_Faces(const TOpenGLColorRec *aUniform) const;
    // The outlines of all quads on both sides in the current colour and
    // line width. Leaves the polygon mode at outlines.
    void Draw_Edges() const;

private:
    void Draw_Quads() const;

    std::vector<float> FVertices;
    std::vector<float> FColors;
};
