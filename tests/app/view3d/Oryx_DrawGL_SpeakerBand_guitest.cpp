#include "app/view3d/Oryx_DrawGL_SpeakerBand.h"

#include "MVLib/K_Vectors.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "tests/support/VenueScene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The speaker element of most speakers in aScene.
const TOryxDrawSpeaker &LargestGroup(const TVenueScene &aScene)
{
    const TOryxDrawSpeaker *largest = aScene.Speakers.front();
    for (const TOryxDrawSpeaker *s : aScene.Speakers)
        if (s->Positions().size() > largest->Positions().size())
            largest = s;
    return *largest;
}

double Distance(const T3Vector &a, const T3Vector &b)
{
    return Vec3_Length({a.x - b.x, a.y - b.y, a.z - b.z});
}

struct TDenseRow
{
    const char *Name;
    double FOH_hcov, Top_f2r_cov, Top_s2s_cov;
    int64_t SceneSpeakers;
    // The box's length along the row: the front of house's width, the top
    // surround's height as it hangs facing down.
    double BoxLength;
};

// The two densest rows of the default hall within the view's bound: every
// box drawn touches the next, the first and the last among them, and a
// frame draws about as many boxes as the row is long in boxes.
TEST(SpeakerBand, DenseRowsAtTheBoundAreDrawnAsTheBandOfTheirBoxes)
{
    for (const TDenseRow &row :
         {TDenseRow{"front of house 0.4 mm apart", 0.01083, 100, 100, 29976, 0.4},
          TDenseRow{"top row 0.7 mm apart", 90, 0.007388, 180, 29998, 0.32}}) {
        SCOPED_TRACE(row.Name);
        TOryxVenueDimRec venue;
        TOryxSpeakerRec speaker;
        Init_VenueDim(venue);
        Init_Speaker(speaker);
        speaker.FOH_hcov = row.FOH_hcov;
        speaker.Top_f2r_cov = row.Top_f2r_cov;
        speaker.Top_s2s_cov = row.Top_s2s_cov;
        TVenueScene scene;
        Build_VenueScene(scene, venue, speaker);
        EXPECT_EQ(scene.SpeakerCount(), row.SceneSpeakers);
        const TOryxDrawSpeaker &group = LargestGroup(scene);
        const TOryxPosArr &at = group.Positions();
        const std::vector<uint32_t> &band = group.BandBoxes();
        ASSERT_GE(band.size(), 2u);
        EXPECT_EQ(band.front(), 0u);
        EXPECT_EQ(band.back(), at.size() - 1);
        for (size_t i = 1; i < band.size(); ++i) {
            ASSERT_LT(band[i - 1], band[i]);
            ASSERT_LE(Distance(at[band[i - 1]].P, at[band[i]].P), row.BoxLength * (1 + 1e-9)) << i;
        }
        const double length = Distance(at.front().P, at.back().P);
        EXPECT_LE(double(band.size()), 2 * length / row.BoxLength + 2);
    }
}

// Boxes that stand a box apart or farther are each drawn, and so are those
// of a row less than two of its spacings fit into a box of: the home
// cinema's rear wall, 17 surrounds 0.18 m apart in boxes 0.2 m wide.
TEST(SpeakerBand, RowsCloserThanTwoSpacingsInABoxDrawEveryBox)
{
    TOryxVenueDimRec venue;
    TOryxSpeakerRec speaker;
    Init_VenueDim(venue);
    Init_Speaker(speaker);
    TVenueScene hall;
    Build_VenueScene(hall, venue, speaker);
    venue.Length = 3;
    venue.Width = 3;
    venue.Height = 2.4;
    venue.Stage_Width = 2;
    venue.Stage_Floor = 0.01;
    venue.Stage_Height = 1.2;
    venue.Aisle_Front = 1.8;
    venue.Aisle_Sides = 0.3;
    venue.Aisle_Rear = 0;
    TVenueScene cinema;
    Build_VenueScene(cinema, venue, speaker);
    EXPECT_EQ(cinema.SR.RearQty, 17);
    for (const TVenueScene *scene : {&hall, &cinema})
        for (const TOryxDrawSpeaker *s : scene->Speakers)
            EXPECT_EQ(s->BandBoxes().size(), s->Positions().size());
}

// 3 rows 2 m apart, each of 101 boxes 0.05 m apart, the boxes 0.2 m wide
// across the rows.
void Set_ThreeRows(TOryxDrawSpeaker &aGrid)
{
    TQuadRec quad;
    quad.P1 = {0, -2.5, 3};
    quad.P2 = {4, -2.5, 3};
    quad.P3 = {4, 2.5, 3};
    quad.P4 = {0, 2.5, 3};
    aGrid.Set_Speaker_Quad(quad, 0, 0, 3, 101);
}

// A grid crowded from side to side only: every row front to back is drawn,
// each as its band.
TEST(SpeakerBand, GridCrowdedOneWayIsThinnedThatWayAlone)
{
    TOryxDrawSpeaker grid(ost_SR);
    Set_ThreeRows(grid);
    std::vector<int32_t> perRow(3, 0);
    for (const uint32_t i : grid.BandBoxes())
        ++perRow[i / 101];
    // Every fourth box of each row and its last.
    EXPECT_EQ(perRow, (std::vector<int32_t>{26, 26, 26}));
}

// Of a row of boxes turned with it, the faces across the row are the two
// ends of the box, whose outlines hold every edge that does not run along
// it; a box turned against its row has none, and all its faces count. A box
// between the band's needs those alone (along the outer direction first);
// the band's own boxes need all.
TEST(SpeakerBand, BoxesBetweenTheBandsOwnOnlyTheirEdgesAcrossTheRow)
{
    TOryxDrawSpeaker grid(ost_SR);
    Set_ThreeRows(grid);
    TSpeakerBoxQuads shape;
    Get_SpeakerBoxQuads(grid.Positions().front(), shape, 1);
    const TSpeakerRowAxis across{101, {0, 0.05, 0}}, frontToBack{3, {2, 0, 0}};
    const auto normalAlong = [&shape](int aFace, const T3Vector &aStep) {
        const TQuadRec &q = shape[size_t(aFace)];
        const T3Vector a{q.P2.x - q.P1.x, q.P2.y - q.P1.y, q.P2.z - q.P1.z},
            b{q.P4.x - q.P1.x, q.P4.y - q.P1.y, q.P4.z - q.P1.z};
        const T3Vector n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
        return std::fabs(n.x * aStep.x + n.y * aStep.y + n.z * aStep.z) /
               (Vec3_Length(n) * Vec3_Length(aStep));
    };
    for (const TSpeakerRowAxis &axis : {across, frontToBack}) {
        const TBoxFaceSet faces = Get_FacesAcross(shape, axis);
        int count = 0;
        for (int face = 0; face < 6; ++face)
            if (faces & (1u << face)) {
                ++count;
                EXPECT_NEAR(normalAlong(face, axis.Step), 1, 1e-9);
            }
        EXPECT_EQ(count, 2);
        const auto edges = Get_EdgesAlong(shape, axis);
        EXPECT_EQ(edges.size(), 8u);
        for (const auto &edge : edges) {
            const T3Vector d{edge[1].x - edge[0].x, edge[1].y - edge[0].y, edge[1].z - edge[0].z};
            EXPECT_NEAR(std::fabs(d.x * axis.Step.x + d.y * axis.Step.y + d.z * axis.Step.z),
                        Vec3_Length(d) * Vec3_Length(axis.Step), 1e-9);
        }
    }
    EXPECT_EQ(Get_FacesAcross(shape, {101, {0.03, 0.04, 0}}), Oryx_AllBoxFaces);

    TSpeakerBand band;
    band.Outer = {5, {2, 0, 0}};
    band.Inner = {10, {0, 0.05, 0}};
    band.OuterStride = 2;
    band.InnerStride = 4;
    const std::array<TBoxFaceSet, 2> own = {0x03, 0x0C};
    struct TCase
    {
        int32_t Row, Box;
        TBoxFaceSet Faces;
    };
    for (const TCase &c :
         {TCase{0, 0, Oryx_AllBoxFaces}, TCase{0, 4, Oryx_AllBoxFaces},
          TCase{0, 9, Oryx_AllBoxFaces}, TCase{4, 9, Oryx_AllBoxFaces}, TCase{0, 5, 0x0C},
          TCase{2, 1, 0x0C}, TCase{4, 8, Oryx_AllBoxFaces}, TCase{1, 0, 0x03}, TCase{3, 5, 0x03}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.Row << ", box " << c.Box);
        EXPECT_EQ(Get_OwnEdgeFaces(band, uint32_t(c.Row * 10 + c.Box), own), c.Faces);
    }
}

// Where boxes of a band lie over each other in a face, the face shows the
// colour of so many layers: see-through once, all but opaque after many.
TEST(SpeakerBand, LayeredFacesShowTheColourOfTheirLayers)
{
    const TOpenGLColorRec body{{0, 1, 0}, 0.7};
    EXPECT_DOUBLE_EQ(Get_LayeredColor(body, 1).Alpha, 0.7);
    EXPECT_NEAR(Get_LayeredColor(body, 2).Alpha, 0.91, 1e-12);
    EXPECT_EQ(Get_LayeredColor(body, 1000).C, body.C);
    EXPECT_NEAR(Get_LayeredColor(body, 1000).Alpha, 1, 1e-12);
}

} // namespace
