#pragma once

// One group of speakers of one type in the 3D scene: a single speaker, a row
// between two end points or a grid over a quadrilateral, each drawn as a
// small box whose front face looks in the aim direction.

#include "MVLib/K_Procs.h"
#include "app/Oryx_Venue.h"
#include "app/view3d/Oryx_DrawGL_Element.h"
#include "app/view3d/Oryx_DrawGL_SpeakerBand.h"
#include "app/view3d/Oryx_DrawGL_Utils.h"

#include <array>
#include <cstdint>
#include <vector>

// The speakers the 3D view holds in all its elements together. A layout
// with more is refused before any position is made, so that an edit and the
// frame that shows it take at most a second on two cores with a software
// renderer: a real venue needs a few thousand speakers, a 300 m arena with a
// 40 m ceiling at top coverages of 2.8 degrees some 29,000, and a mistyped
// length or coverage that asks for more is answered at once.
constexpr int64_t Oryx_MaxViewSpeakers = 30000;
// Beyond this many speakers in all the boxes are drawn without their edges,
// so that a large scene keeps up with the keys and the mouse at any zoom: a
// software renderer takes ten times longer for the smoothed edges of a box
// than for its faces.
constexpr int64_t Oryx_MaxEdgedSpeakers = 2500;

class TOryxDrawSpeaker : public TOryxDrawElement
{
public:
    // A type outside TOryxSpeakerTypes raises ERangeError.
    explicit TOryxDrawSpeaker(TOryxSpeakerTypes aType);

    TOryxSpeakerTypes SpeakerType() const { return FType; }
    const TOryxPosArr &Positions() const { return FPositions; }
    // 2 for the front of house, 1 for every other type.
    double BoxScale() const;

    // Angles in degrees; see TOryxPosRec.
    void Set_Speaker_Point(const T3Vector &aP1, double aAngleHoriz, double aAngleVert);
    // aQty speakers equally spaced from aP1 to aP2 inclusive; a single one
    // stands on aP1, none for aQty <= 0.
    void Set_Speaker_Edge(const T3Vector &aP1, const T3Vector &aP2, double aAngleHoriz,
                          double aAngleVert, int32_t aQty);
    // aQty1 rows from the edge P1-P4 to the edge P2-P3, each of aQty2 speakers
    // from the P1-P2 side to the P4-P3 side, stored row by row.
    void Set_Speaker_Quad(const TQuadRec &aQuad, double aAngleHoriz, double aAngleVert,
                          int32_t aQty1, int32_t aQty2);

    double Get_MaxDistance() const override;
    double Get_MaxDistance_Horiz() const override;
    double Get_MaxDistance_Vert() const override;
    T3Vector Get_CenterPoint() const override;
    void GlDraw(uint32_t aGLFontList, TOryxShowSet aShowSet, bool aSimple) override;
    void Position_Shift(const T3Vector &aValue) override;

    // The boxes' edges drawn over their faces (the default) or left out.
    bool EdgesShown() const { return FEdgesShown; }
    void Set_EdgesShown(bool aValue) { FEdgesShown = aValue; }

    // The positions whose boxes' faces a frame draws: a crowded row as the
    // band its boxes make.
    const std::vector<uint32_t> &BandBoxes() const { return FBand.Boxes; }
    // The positions whose boxes' edges the last frame drew: of a crowded
    // row on the screen, the band's boxes, or every box where their edges
    // stand apart.
    const std::vector<uint32_t> &EdgeBoxes() const { return FEdgeBoxes; }
    // For each of EdgeBoxes, the faces whose outlines the last frame drew:
    // every face of a band box, those across the row of a box between.
    const std::vector<TBoxFaceSet> &EdgeFaces() const { return FEdgeFaces; }

private:
    template <typename Measure>
    double MaxOverPositions(Measure aMeasure) const;
    void Set_Positions(TOryxPosArr aPositions, const TSpeakerRowAxis &aOuter,
                       const TSpeakerRowAxis &aInner);
    // aCount boxes from aFirst on, the i-th of the pass at aPositionOf(i)
    // with the faces aFacesOf(i).
    template <typename PositionOf, typename FacesOf>
    void Fill_Run(size_t aFirst, size_t aCount, PositionOf aPositionOf, FacesOf aFacesOf,
                  TGLQuadBatch &aRun) const;
    bool LastIsNearer() const;
    template <typename PositionOf, typename FacesOf, typename Draw>
    void Draw_Runs(TGLQuadBatch &aRun, size_t aCount, PositionOf aPositionOf, FacesOf aFacesOf,
                   Draw aDraw) const;
    // FEdgeBoxes for the current projection and viewport.
    void Update_EdgeBoxes();
    // FLayeredEdges of FLayeredBoxes, FEdgeLayers - 1 times.
    void Draw_LayeredEdges() const;

    TOryxSpeakerTypes FType;
    TOryxPosArr FPositions;
    // One box around the origin, turned as every position of the element is
    // (the setters give them all the same angles): each box is this shape
    // moved to its position.
    TSpeakerBoxQuads FShape{};
    TSpeakerBand FBand;
    // The colour of each face of the shape, as the band shows it.
    std::array<TOpenGLColorRec, 6> FFaceColors{};
    std::vector<uint32_t> FEdgeBoxes;
    std::vector<TBoxFaceSet> FEdgeFaces;
    // The faces across the outer and across the inner direction.
    std::array<TBoxFaceSet, 2> FFacesAcross{Oryx_AllBoxFaces, Oryx_AllBoxFaces};
    // The edges of the band's boxes that the last frame drew FEdgeLayers
    // times as lines: none, or those along the row where boxes between show
    // their own edges across it; and those boxes on the screen.
    std::vector<std::array<T3Vector, 2>> FLayeredEdges;
    int32_t FEdgeLayers = 1;
    std::vector<uint32_t> FLayeredBoxes;
    // The boxes whose edges the spacings along the outer and the inner
    // direction give, on the screen or not; no spacings yet.
    std::vector<uint32_t> FEdgeCandidates;
    std::array<int32_t, 2> FEdgeStrides{};
    bool FEdgesShown = true;
    // The boxes of this frame go from the last position to the first.
    bool FDrawnReversed = false;
};

// Shows or hides every speaker element of aList by its type; other
// elements are left alone.
void Set_SpeakersVisible(const TMyList &aList, const TOryxSpeakerShowArr &aShow);
// Edges for the boxes of every speaker element of aList while all of them
// together hold at most Oryx_MaxEdgedSpeakers, none beyond.
void Set_SpeakerEdgesBySceneSize(const TMyList &aList);
