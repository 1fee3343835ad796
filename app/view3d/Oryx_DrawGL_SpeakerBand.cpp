#include "app/view3d/Oryx_DrawGL_SpeakerBand.h"

#include "MVLib/K_Vectors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

T3Vector Difference(const T3Vector &a, const T3Vector &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const T3Vector &a, const T3Vector &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

T3Vector Cross(const T3Vector &a, const T3Vector &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

T3Vector Unit(const T3Vector &v)
{
    const double length = Vec3_Length(v);
    T3Vector result;
    if (length > 0)
        Vec3_Div(v, result, length);
    return result;
}

// The length through the middle of the box aShape along the unit direction
// aAlong: the line leaves the box at the nearest pair of faces.
double LengthAlong(const TSpeakerBoxQuads &aShape, const T3Vector &aAlong)
{
    // The box's three edges from one corner: the front face's width and
    // height, and the top face's depth.
    const T3Vector edges[3] = {Difference(aShape[0].P2, aShape[0].P1),
                               Difference(aShape[0].P4, aShape[0].P1),
                               Difference(aShape[2].P2, aShape[2].P1)};
    double result = std::numeric_limits<double>::infinity();
    for (const T3Vector &edge : edges) {
        const double across = std::fabs(Dot(edge, aAlong));
        if (across > 0)
            result = std::min(result, Dot(edge, edge) / across);
    }
    return result;
}

// The indices along one direction whose boxes are drawn: every aStride-th
// from the first, and the last.
std::vector<int32_t> BandIndices(int32_t aQty, int32_t aStride)
{
    std::vector<int32_t> result;
    for (int64_t i = 0; i < aQty; i += aStride)
        result.push_back(int32_t(i));
    if (aQty > 0 && result.back() != aQty - 1)
        result.push_back(aQty - 1);
    return result;
}

// Boxes moved along a face's own plane lie in it over each other; moved
// across it, each one's face stands apart from the next.
double LayersAlong(const T3Vector &aNormal, const TSpeakerRowAxis &aAxis, int32_t aStride)
{
    constexpr double cInPlane = 1e-9;
    return std::fabs(Dot(aNormal, Unit(aAxis.Step))) < cInPlane ? aStride : 1;
}

// Whether aIndex is one of the indices BandIndices gives.
bool IsBandIndex(int64_t aIndex, int32_t aQty, int32_t aStride)
{
    return aIndex % std::max(aStride, 1) == 0 || aIndex == aQty - 1;
}

// Every aOuterStride-th of aOuter.Qty rows, in each every aInnerStride-th
// of aInner.Qty positions.
std::vector<uint32_t> GridIndices(const TSpeakerRowAxis &aOuter, int32_t aOuterStride,
                                  const TSpeakerRowAxis &aInner, int32_t aInnerStride)
{
    std::vector<uint32_t> result;
    const std::vector<int32_t> inner = BandIndices(aInner.Qty, aInnerStride);
    for (const int32_t b : BandIndices(aOuter.Qty, aOuterStride))
        for (const int32_t k : inner)
            result.push_back(uint32_t(int64_t(b) * aInner.Qty + k));
    return result;
}

} // namespace

int32_t Get_BandStride(const TSpeakerBoxQuads &aShape, const TSpeakerRowAxis &aAxis)
{
    if (aAxis.Qty < 2)
        return 1;
    const int32_t whole = aAxis.Qty - 1;
    const double spacing = Vec3_Length(aAxis.Step);
    // Boxes on one spot are one box.
    if (!(spacing > 0))
        return whole;
    const double fitting = LengthAlong(aShape, Unit(aAxis.Step)) / spacing;
    if (!(fitting >= 2))
        return 1;
    return fitting >= whole ? whole : int32_t(fitting);
}

TSpeakerBand Get_SpeakerBand(const TSpeakerBoxQuads &aShape, const TSpeakerRowAxis &aOuter,
                             const TSpeakerRowAxis &aInner)
{
    TSpeakerBand band;
    band.Outer = aOuter;
    band.Inner = aInner;
    const int32_t outerStride = band.OuterStride = Get_BandStride(aShape, aOuter);
    const int32_t innerStride = band.InnerStride = Get_BandStride(aShape, aInner);
    band.Boxes = GridIndices(aOuter, outerStride, aInner, innerStride);
    for (size_t face = 0; face < aShape.size(); ++face) {
        const TQuadRec &q = aShape[face];
        const T3Vector normal = Unit(Cross(Difference(q.P2, q.P1), Difference(q.P4, q.P1)));
        band.FaceLayers[face] =
            LayersAlong(normal, aOuter, outerStride) * LayersAlong(normal, aInner, innerStride);
    }
    return band;
}

TOpenGLColorRec Get_LayeredColor(const TOpenGLColorRec &aColor, double aLayers)
{
    return {aColor.C, 1 - std::pow(1 - aColor.Alpha, aLayers)};
}

int32_t Get_EdgeStride(int32_t aBandStride, double aPixels)
{
    return aPixels >= Oryx_DistinctEdgePixels ? 1 : std::max(aBandStride, 1);
}

std::vector<uint32_t> Get_BandEdgeBoxes(const TSpeakerBand &aBand, int32_t aOuterStride,
                                        int32_t aInnerStride)
{
    return GridIndices(aBand.Outer, aOuterStride, aBand.Inner, aInnerStride);
}

namespace {
// A unit vector this close to another runs along it.
constexpr double cParallel = 1 - 1e-9;
} // namespace

TBoxFaceSet Get_FacesAcross(const TSpeakerBoxQuads &aShape, const TSpeakerRowAxis &aAxis)
{
    const T3Vector along = Unit(aAxis.Step);
    TBoxFaceSet across = 0;
    for (size_t face = 0; face < aShape.size(); ++face) {
        const TQuadRec &q = aShape[face];
        const T3Vector normal = Unit(Cross(Difference(q.P2, q.P1), Difference(q.P4, q.P1)));
        if (std::fabs(Dot(normal, along)) > cParallel)
            across |= TBoxFaceSet(1u << face);
    }
    return across != 0 ? across : Oryx_AllBoxFaces;
}

TBoxFaceSet Get_OwnEdgeFaces(const TSpeakerBand &aBand, uint32_t aIndex,
                             const std::array<TBoxFaceSet, 2> &aAcross)
{
    const int32_t innerQty = std::max(aBand.Inner.Qty, 1);
    if (!IsBandIndex(aIndex / innerQty, aBand.Outer.Qty, aBand.OuterStride))
        return aAcross[0];
    if (!IsBandIndex(aIndex % innerQty, innerQty, aBand.InnerStride))
        return aAcross[1];
    return Oryx_AllBoxFaces;
}

std::vector<std::array<T3Vector, 2>> Get_EdgesAlong(const TSpeakerBoxQuads &aShape,
                                                    const TSpeakerRowAxis &aAxis)
{
    std::vector<std::array<T3Vector, 2>> edges;
    const T3Vector along = Unit(aAxis.Step);
    for (const TQuadRec &quad : aShape)
        for (int corner = 0; corner < 4; ++corner) {
            const T3Vector &a = quad[corner], &b = quad[(corner + 1) % 4];
            if (std::fabs(Dot(Unit(Difference(b, a)), along)) > cParallel)
                edges.push_back({a, b});
        }
    return edges;
}
