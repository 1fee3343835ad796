/*
 * Checks how a speaker element turns a point, an edge or a quad into positions, and how settings
 * spread over a list of elements. The layout tests fill a TOryxDrawSpeaker with one Set_Speaker
 * call and read the result back through Positions(), with exact comparison of coordinates. The
 * list tests mix a room element with speakers and call Set_SpeakersVisible or
 * Set_SpeakerEdgesBySceneSize, then ask each element for its state. No drawing takes place, so an
 * OpenGL context is not needed.
 */
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Drops the angles, so that a test can compare the layout alone and in order.
std::vector<T3Vector> PointsOf(const TOryxDrawSpeaker &aSpeaker)
{
    std::vector<T3Vector> points;
    for (const TOryxPosRec &pos : aSpeaker.Positions())
        points.push_back(pos.P);
    return points;
}

} // namespace

// The angles go in as horizontal, then vertical, but are stored the other way round: 45 and 80
// become {80, 45, 0}.
TEST(DrawSpeaker, PointSetsOnePositionWithItsAngles)
{
    TOryxDrawSpeaker speaker(ost_Top);
    EXPECT_EQ(speaker.ElementType(), oet_Speaker);
    EXPECT_EQ(speaker.SpeakerType(), ost_Top);
    speaker.Set_Speaker_Point({1, 2, 3}, 45, 80);
    ASSERT_EQ(speaker.Positions().size(), 1u);
    EXPECT_EQ(speaker.Positions()[0], (TOryxPosRec{{1, 2, 3}, {80, 45, 0}}));
}

struct TEdgeCase
{
    const char *Name;
    int32_t Qty;
    std::vector<T3Vector> Points;
};

class SpeakerEdge : public testing::TestWithParam<TEdgeCase>
{};

// The spacing is the edge's length over Qty - 1: for three speakers 10 / 2 = 5, which gives y =
// -5, 0 and 5. Quantities of zero or less must leave no positions.
TEST_P(SpeakerEdge, EquallySpacedFromFirstToLast)
{
    TOryxDrawSpeaker speaker(ost_SR);
    speaker.Set_Speaker_Edge({0, -5, 8}, {0, 5, 8}, 90, 30, GetParam().Qty);
    EXPECT_EQ(PointsOf(speaker), GetParam().Points);
    for (const TOryxPosRec &pos : speaker.Positions())
        EXPECT_EQ(pos.A, (TAnglesRec{30, 90, 0}));
}

INSTANTIATE_TEST_SUITE_P(Quantities, SpeakerEdge,
                         testing::Values(TEdgeCase{"Three", 3, {{0, -5, 8}, {0, 0, 8}, {0, 5, 8}}},
                                         TEdgeCase{"Two", 2, {{0, -5, 8}, {0, 5, 8}}},
                                         // A single speaker stands on the first point, not at 0/0.
                                         TEdgeCase{"One", 1, {{0, -5, 8}}},
                                         TEdgeCase{"None", 0, {}}, TEdgeCase{"Negative", -3, {}}),
                         [](const testing::TestParamInfo<TEdgeCase> &info) {
                             // The name becomes part of the test's name, so it has to be unique in
                             // the suite and made of letters and digits.
                             return info.param.Name;
                         });

struct TGridCase
{
    const char *Name;
    int32_t Qty1, Qty2;
    std::vector<T3Vector> Points;
};

class SpeakerGrid : public testing::TestWithParam<TGridCase>
{};

// Qty1 counts along P1 to P2 and Qty2 along P1 to P4, the latter running fastest. With 2 by 3, x
// stays 1 while y takes -4, 0 and 4, then x becomes 9. A quantity of one stays at the P1 end of
// its direction, and a zero in either empties the grid.
TEST_P(SpeakerGrid, RowByRowOverTheQuad)
{
    const TQuadRec quad{{1, -4, 7}, {9, -4, 7}, {9, 4, 7}, {1, 4, 7}};
    TOryxDrawSpeaker speaker(ost_Top);
    speaker.Set_Speaker_Quad(quad, 0, 90, GetParam().Qty1, GetParam().Qty2);
    EXPECT_EQ(PointsOf(speaker), GetParam().Points);
}

INSTANTIATE_TEST_SUITE_P(
    Quantities, SpeakerGrid,
    testing::Values(TGridCase{"TwoByThree",
                              2,
                              3,
                              {{1, -4, 7}, {1, 0, 7}, {1, 4, 7}, {9, -4, 7}, {9, 0, 7}, {9, 4, 7}}},
                    TGridCase{"OneByTwo", 1, 2, {{1, -4, 7}, {1, 4, 7}}},
                    TGridCase{"TwoByOne", 2, 1, {{1, -4, 7}, {9, -4, 7}}},
                    TGridCase{"OneByOne", 1, 1, {{1, -4, 7}}}, TGridCase{"ZeroRows", 0, 3, {}},
                    TGridCase{"ZeroColumns", 3, 0, {}}),
    [](const testing::TestParamInfo<TGridCase> &info) { return info.param.Name; });

TEST(DrawSpeaker, ExtentsAndCentreOverThePositions)
{
    TOryxDrawSpeaker speaker(ost_FOH);
    // Without positions the centre and the distances must come out as zero.
    EXPECT_EQ(speaker.Get_CenterPoint(), T3Vector{});
    EXPECT_EQ(speaker.Get_MaxDistance(), 0.0);
    EXPECT_EQ(speaker.Get_MaxDistance_Horiz(), 0.0);
    EXPECT_EQ(speaker.Get_MaxDistance_Vert(), 0.0);

    speaker.Set_Speaker_Edge({0, -6, 9}, {0, 6, 9}, 0, 10, 3);
    speaker.Position_Shift({-10, 0, -1});
    EXPECT_EQ(PointsOf(speaker), (std::vector<T3Vector>{{-10, -6, 8}, {-10, 0, 8}, {-10, 6, 8}}));
    // Distances are measured from the origin, not from the centre. After the shift the farthest
    // speakers stand at (-10, ±6, 8); the horizontal distance leaves out z, the vertical one is
    // |z| alone.
    EXPECT_DOUBLE_EQ(speaker.Get_MaxDistance(), std::sqrt(100 + 36 + 64));
    EXPECT_DOUBLE_EQ(speaker.Get_MaxDistance_Horiz(), std::sqrt(136));
    EXPECT_DOUBLE_EQ(speaker.Get_MaxDistance_Vert(), 8);
    EXPECT_EQ(speaker.Get_CenterPoint(), (T3Vector{-10, 0, 8}));
}

TEST(DrawSpeaker, FrontOfHouseBoxesAreTwiceAsLarge)
{
    EXPECT_EQ(TOryxDrawSpeaker(ost_FOH).BoxScale(), 2.0);
    for (TOryxSpeakerTypes t : {ost_SR, ost_SRT, ost_Top})
        EXPECT_EQ(TOryxDrawSpeaker(t).BoxScale(), 1.0);
    // 4 is one past the last of the four speaker types, and the constructor must refuse it.
    EXPECT_THROW(TOryxDrawSpeaker(TOryxSpeakerTypes(4)), ERangeError);
}

TEST(DrawSpeaker, VisibilityByTypeLeavesTheRoomAlone)
{
    std::vector<std::unique_ptr<TOryxDrawElement>> owned;
    TObjList list;
    // The unique pointers in owned delete the elements; a list that owned them too would delete
    // them twice.
    list.Set_OwnsObjects(false);
    owned.push_back(std::make_unique<TOryxDrawRoom>());
    for (TOryxSpeakerTypes t : {ost_FOH, ost_SR, ost_SRT, ost_Top, ost_SR})
        owned.push_back(std::make_unique<TOryxDrawSpeaker>(t));
    for (auto &e : owned)
        list.Add(e.get());

    // The surround flag serves both surround layers.
    Set_SpeakersVisible(list, {true, false, false, true});
    // In the order of owned: the room, then front of house, SR, SRT, top and a second SR. The
    // three false entries are the surrounds.
    const bool expected[] = {true, true, false, false, true, false};
    for (size_t i = 0; i < owned.size(); ++i)
        EXPECT_EQ(owned[i]->IsVisible(), expected[i]) << i;

    Set_SpeakersVisible(list, {false, false, false, false});
    EXPECT_TRUE(owned[0]->IsVisible());
    Set_SpeakersVisible(list, {true, true, true, true});
    for (auto &e : owned)
        EXPECT_TRUE(e->IsVisible());
}

// The boxes keep their edges while the scene's speakers together number at
// most the bound, counted over every speaker element; beyond it none has
// them, and the room is not counted.
TEST(DrawSpeaker, EdgesByTheSpeakersOfTheWholeScene)
{
    struct TCase
    {
        int32_t rowQty, gridSide;
        bool edged;
    };
    // Two rows and one square grid.
    const int32_t side = 40;
    // Each row takes half of what the grid's 1600 speakers leave of the bound. One more per row
    // adds two speakers, which passes the bound even if the halving rounded down.
    const int32_t rowAtBound = int32_t((Oryx_MaxEdgedSpeakers - side * side) / 2);
    for (const TCase c : {TCase{rowAtBound, side, true}, TCase{rowAtBound + 1, side, false},
                          TCase{1, 1, true}, TCase{0, 0, true}}) {
        SCOPED_TRACE(c.rowQty);
        TObjList list;
        list.Add(new TOryxDrawRoom);
        std::vector<TOryxDrawSpeaker *> speakers;
        for (TOryxSpeakerTypes t : {ost_SR, ost_SRT, ost_Top}) {
            speakers.push_back(new TOryxDrawSpeaker(t));
            list.Add(speakers.back());
        }
        speakers[0]->Set_Speaker_Edge({0, 0, 2}, {10, 0, 2}, 90, 10, c.rowQty);
        speakers[1]->Set_Speaker_Edge({0, 0, 5}, {10, 0, 5}, 90, 10, c.rowQty);
        speakers[2]->Set_Speaker_Quad({{0, -5, 8}, {10, -5, 8}, {10, 5, 8}, {0, 5, 8}}, 0, 90,
                                      c.gridSide, c.gridSide);
        // Start from the opposite of the expected state, so that a call which changes nothing
        // fails the test.
        for (TOryxDrawSpeaker *speaker : speakers)
            speaker->Set_EdgesShown(!c.edged);
        Set_SpeakerEdgesBySceneSize(list);
        for (const TOryxDrawSpeaker *speaker : speakers)
            EXPECT_EQ(speaker->EdgesShown(), c.edged);
    }
}
