#pragma once

// The band that a crowded row of speaker boxes makes. Where neighbours stand
// closer than their box along the row, the boxes overlap into one band, and
// drawing each of them fills the same pixels thousands of times: a frame
// draws only every few boxes instead, as many spacings apart as fit into one
// box, so that the boxes drawn still touch, always with the first and the
// last. The faces that lie in the band's surface show the boxes laid over
// each other there, each in the colour of so many layers.

#include "app/view3d/Oryx_DrawGL_Utils.h"

#include <array>
#include <cstdint>
#include <vector>

// One direction of a group of boxes: Qty of them, each Step on from the
// last (the closest neighbours where the spacing varies).
struct TSpeakerRowAxis
{
    int32_t Qty = 1;
    T3Vector Step;
};

struct TSpeakerBand
{
    // Indices of the positions whose boxes are drawn, in the order of the
    // positions (OuterQty rows of InnerQty positions each).
    std::vector<uint32_t> Boxes;
    // For each face of the box, how many boxes lie over each other in it.
    std::array<double, 6> FaceLayers{};
    // Both directions and the spacings between the boxes drawn along each.
    TSpeakerRowAxis Outer, Inner;
    int32_t OuterStride = 1, InnerStride = 1;
};

// The spacings between boxes drawn along one direction: the most that fit
// into the length of aShape along aAxis's step, at least 1, at most the
// whole row.
int32_t Get_BandStride(const TSpeakerBoxQuads &aShape, const TSpeakerRowAxis &aAxis);

// The band of aOuter.Qty rows of aInner.Qty boxes shaped as aShape.
TSpeakerBand Get_SpeakerBand(const TSpeakerBoxQuads &aShape, const TSpeakerRowAxis &aOuter,
                             const TSpeakerRowAxis &aInner);

// The spacings between boxes whose edges are drawn along a direction whose
// band draws every aBandStride-th box, neighbours standing aPixels apart on
// the screen. A box's edges across the band lie where it begins and ends.
// Drawn nearest first, edges less than Oryx_DistinctEdgePixels apart
// mostly hide each other behind the soft rims that smoothing gives them (a
// rim writes its depth as the line does): there the edges of the band's own
// boxes stand for them, the band's outline and where its boxes meet.
// Farther apart each shows, and every box's are drawn.
constexpr double Oryx_DistinctEdgePixels = 0.75;
int32_t Get_EdgeStride(int32_t aBandStride, double aPixels);

// The boxes of aBand whose edges are drawn with the given spacings along
// each direction: every so many, always with the first and the last, in
// the order of the positions.
std::vector<uint32_t> Get_BandEdgeBoxes(const TSpeakerBand &aBand, int32_t aOuterStride,
                                        int32_t aInnerStride);

// The faces of a box, one bit each in the order of its quads.
using TBoxFaceSet = uint8_t;
constexpr TBoxFaceSet Oryx_AllBoxFaces = 0x3F;

// The faces of aShape that lie across aAxis, their normal along its step:
// their outlines are the box's edges that do not run along the axis, where
// one box ends and the next begins. All faces where the box is turned so
// that none lies across.
TBoxFaceSet Get_FacesAcross(const TSpeakerBoxQuads &aShape, const TSpeakerRowAxis &aAxis);

// The faces whose outlines give the edges of the box at aIndex of aBand
// that the band's own boxes lack. A band box shows all its edges. Where a
// row's boxes overlap, the edges along the row of the boxes between lie on
// those of the band's boxes, which touch: only their edges across the row
// are their own (across the outer direction first, where the box is none of
// the band's rows there; a row of the band's has its edges along the inner
// direction from the band's boxes in it).
TBoxFaceSet Get_OwnEdgeFaces(const TSpeakerBand &aBand, uint32_t aIndex,
                             const std::array<TBoxFaceSet, 2> &aAcross);

// The edges of aShape's faces that run along aAxis, each as its start and
// end, as often as the faces' outlines hold it (each edge is two faces').
std::vector<std::array<T3Vector, 2>> Get_EdgesAlong(const TSpeakerBoxQuads &aShape,
                                                    const TSpeakerRowAxis &aAxis);

// aColor laid aLayers times over itself, as blending draws it.
TOpenGLColorRec Get_LayeredColor(const TOpenGLColorRec &aColor, double aLayers);
