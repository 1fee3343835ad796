/*
 * Checks the geometry a room element builds from a venue record: six quads for the room's faces,
 * then one for the stage and one for the audience. Set_VenueDim has to run before the quads are
 * read, and a later shift moves the quads themselves. Extents and centre follow the shifted quads.
 */
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "tests/support/QuadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TOryxVenueDimRec DefaultVenue()
{
    TOryxVenueDimRec v;
    Init_VenueDim(v);
    return v;
}

} // namespace

// Later cases write out coordinates worked from these defaults, so a changed default shows up here
// by name.
TEST(DrawRoom, DefaultVenueIsTheVenueTheseCasesAssume)
{
    const TOryxVenueDimRec v = DefaultVenue();
    EXPECT_EQ(v.Length, 20);
    EXPECT_EQ(v.Width, 15);
    EXPECT_EQ(v.Height, 8);
    EXPECT_EQ(v.Stage_Width, 12);
    EXPECT_EQ(v.Stage_Floor, 1);
    EXPECT_EQ(v.Aisle_Front, 1.5);
    EXPECT_EQ(v.Aisle_Rear, 0.5);
    EXPECT_EQ(v.AudienceType, aud_Seated);
}

TEST(DrawRoom, QuadsOfTheDefaultVenue)
{
    TOryxDrawRoom room;
    EXPECT_EQ(room.ElementType(), oet_Room);
    room.Set_VenueDim(DefaultVenue());
    // Stops the case on a wrong count, as the lines below index up to quad 7.
    ASSERT_EQ(room.Quads().size(), 8u);
    ASSERT_EQ(room.Colors().size(), 8u);
    const TQuadRec &audience = room.Quads()[7];
    // Along x the audience runs from Aisle_Front, 1.5, to Length less Aisle_Rear, 20 - 0.5 = 19.5.
    EXPECT_EQ(audience, (TQuadRec{{1.5, -6, 1.2}, {19.5, -6, 1.2}, {19.5, 6, 1.2}, {1.5, 6, 1.2}}));
    const TQuadRec &stage = room.Quads()[6];
    EXPECT_EQ(stage, (TQuadRec{{0, -6, 1}, {0, -6, 8}, {0, 6, 8}, {0, 6, 1}}));
    EXPECT_EQ(room.Quads()[0], (TQuadRec{{0, -7.5, 0}, {20, -7.5, 0}, {20, 7.5, 0}, {0, 7.5, 0}}));
    EXPECT_EQ(room.Quads()[3],
              (TQuadRec{{20, -7.5, 0}, {20, -7.5, 8}, {20, 7.5, 8}, {20, 7.5, 0}}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(room.Colors()[i], Oryx_RoomFaceColor) << i;
    EXPECT_EQ(room.Colors()[6], (TOpenGLColorRec{{0.5, 0.5, 0.5}, 0.2}));
    EXPECT_EQ(room.Colors()[7], (TOpenGLColorRec{{0.95, 0.55, 0.55}, 0.6}));
}

TEST(DrawRoom, StandingAudienceIsGreenAndHigher)
{
    TOryxVenueDimRec v = DefaultVenue();
    v.AudienceType = aud_Standing;
    TOryxDrawRoom room;
    room.Set_VenueDim(v);
    EXPECT_EQ(room.Colors()[7], (TOpenGLColorRec{{0.55, 0.95, 0.55}, 0.6}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(room.Quads()[7][i].z, 1.6);
}

TEST(DrawRoom, FacesTurnTheirFrontsAsTheViewExpects)
{
    TOryxDrawRoom room;
    room.Set_VenueDim(DefaultVenue());
    // The corner order decides the front: the room's faces look inward, the stage looks away from
    // the audience, and the audience looks up.
    const T3Vector expected[8] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},  {-1, 0, 0},
                                  {0, -1, 0}, {0, 1, 0},  {-1, 0, 0}, {0, 0, 1}};
    for (int i = 0; i < 8; ++i) {
        const T3Vector n = FrontNormal(room.Quads()[i]);
        EXPECT_NEAR(n.x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(n.y, expected[i].y, 1e-12) << i;
        EXPECT_NEAR(n.z, expected[i].z, 1e-12) << i;
    }
}

TEST(DrawRoom, ExtentsAfterTheSceneShift)
{
    TOryxDrawRoom room;
    room.Set_VenueDim(DefaultVenue());
    room.Position_Shift({-10, 0, 0});
    // The shift puts x at -10 to 10, so the farthest corners lie 10, 7.5 and 8 from the origin
    // along the axes.
    EXPECT_DOUBLE_EQ(room.Get_MaxDistance(), std::sqrt(100 + 7.5 * 7.5 + 64));
    EXPECT_NEAR(room.Get_MaxDistance(), 14.84, 0.005);
    EXPECT_DOUBLE_EQ(room.Get_MaxDistance_Horiz(), 12.5);
    EXPECT_DOUBLE_EQ(room.Get_MaxDistance_Vert(), 8);
    const T3Vector c = room.Get_CenterPoint();
    // The mean of the eight quads' centres, not the middle of the room: their x values sum to
    // 70.5, and 70.5 / 8 - 10 = -1.1875.
    EXPECT_NEAR(c.x, -1.1875, 1e-12);
    EXPECT_NEAR(c.y, 0, 1e-12);
    EXPECT_NEAR(c.z, 3.7125, 1e-12);
    EXPECT_EQ(room.Quads()[6].P1, (T3Vector{-10, -6, 1}));
}

TEST(DrawRoom, WithoutVenueItHasNoExtent)
{
    TOryxDrawRoom room;
    EXPECT_EQ(room.Get_MaxDistance(), 0.0);
    EXPECT_EQ(room.Get_MaxDistance_Horiz(), 0.0);
    EXPECT_EQ(room.Get_MaxDistance_Vert(), 0.0);
    EXPECT_EQ(room.Get_CenterPoint(), T3Vector{});
}

TEST(DrawRoom, WideAislesCrossTheAudienceCorners)
{
    TOryxVenueDimRec v = DefaultVenue();
    v.Aisle_Sides = 10;
    v.Aisle_Front = 15;
    v.Aisle_Rear = 15;
    TOryxDrawRoom room;
    room.Set_VenueDim(v);
    const TQuadRec &a = room.Quads()[7];
    // Nothing clamps the aisles: y starts at -7.5 + 10 = 2.5 and x ends at 20 - 15 = 5, so P1 and
    // P3 change sides.
    EXPECT_EQ(a.P1, (T3Vector{15, 2.5, 1.2}));
    EXPECT_EQ(a.P3, (T3Vector{5, -2.5, 1.2}));
}
