/*
 * Checks a draw element by itself and the helpers that search or unselect a list of them, with no
 * view created. A pick by name leaves a change of selection pending until a write settles it, and
 * the list helpers act on that same state. Pick names come from a shared counter, so they are
 * compared with names read at run time, not with fixed numbers.
 */
#include "app/view3d/Oryx_DrawGL_Element.h"

#include "MVLib/K_Procs.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A list that holds but does not own its elements, as the 3D view's.
struct TElementList
{
    std::vector<std::unique_ptr<TOryxDrawElement>> Owned;
    TObjList List;

    // Owned already deletes the elements; a list that owned them too would delete each one twice.
    TElementList() { List.Set_OwnsObjects(false); }

    TOryxDrawElement *Add(TOryxElementTypes aType)
    {
        Owned.push_back(std::make_unique<TOryxDrawElement>(aType));
        List.Add(Owned.back().get());
        return Owned.back().get();
    }
};

} // namespace

TEST(DrawElement, CreationTakesTheNextPicknameAndIsVisible)
{
    const uint32_t before = NextPickname();
    TOryxDrawElement element(oet_Speaker);
    // NextPickname uses up a name itself, so the element gets the one after it; past 999999 the
    // names start again at 0.
    EXPECT_EQ(element.Pickname(), (before + 1) % 1000000);
    EXPECT_EQ(element.ElementType(), oet_Speaker);
    EXPECT_TRUE(element.IsVisible());
    EXPECT_FALSE(element.IsSelected());
    EXPECT_TRUE(element.LabelStr().isEmpty());
    TOryxDrawElement next(oet_Room);
    EXPECT_EQ(next.Pickname(), (before + 2) % 1000000);
}

TEST(DrawElement, BaseExtentsAreZero)
{
    TOryxDrawElement element(oet_Room);
    element.Position_Shift({5, 5, 5});
    // Even after the shift these stay zero: the base class does not derive them from the position.
    EXPECT_EQ(element.Get_MaxDistance(), 0.0);
    EXPECT_EQ(element.Get_MaxDistance_Horiz(), 0.0);
    EXPECT_EQ(element.Get_MaxDistance_Vert(), 0.0);
    EXPECT_EQ(element.Get_CenterPoint(), T3Vector{});
}

TEST(DrawElement, PickMarksAPendingToggleThatAWriteSettles)
{
    TOryxDrawElement element(oet_Speaker);
    const uint32_t name = element.Pickname();

    EXPECT_FALSE(element.Set_SelectedOnPickname(name + 1, false));
    EXPECT_FALSE(element.IsDoSelect());

    EXPECT_TRUE(element.Set_SelectedOnPickname(name, false));
    EXPECT_TRUE(element.IsDoSelect());
    EXPECT_TRUE(element.IsSelected());
    EXPECT_TRUE(element.HasSelectedPickname(name));
    EXPECT_FALSE(element.HasSelectedPickname(name + 1));

    element.Set_IsSelected(true);
    EXPECT_FALSE(element.IsDoSelect());
    // A second pick of a selected element marks it for unselection.
    EXPECT_TRUE(element.Set_SelectedOnPickname(name, false));
    // IsDoSelect tells only of a pending selection; a pending unselection leaves it false, and the
    // element counts as selected until the write below.
    EXPECT_FALSE(element.IsDoSelect());
    EXPECT_TRUE(element.IsSelected());

    element.Set_IsSelected(false);
    EXPECT_FALSE(element.IsSelected());
}

TEST(DrawElement, ClickAndRectangleAroundTheScreenPosition)
{
    // Nothing sets the screen position: it stays at (0, 0).
    TOryxDrawElement element(oet_Speaker);
    // Each axis is tested alone and must stay under 10: (9, -9) hits although it lies about 12.7
    // away.
    EXPECT_TRUE(element.CheckForClick({9, -9}));
    EXPECT_FALSE(element.CheckForClick({10, 0}));
    EXPECT_FALSE(element.CheckForClick({0, -10}));
    EXPECT_TRUE(element.IsInRect({5, 5, 0, 0})); // corners in any order, edges included
    EXPECT_TRUE(element.IsInRect({-5, -5, 5, 5}));
    EXPECT_FALSE(element.IsInRect({1, 1, 5, 5}));
}

TEST(DrawElement, RotateByAngleTurnsPositionAndHorizontalAngle)
{
    TOryxDrawElement element(oet_Speaker);
    element.Set_Position({{3, 1, 7}, {10, 170, 0}});
    element.SetClickOffset({4, 2});
    element.Rotate_ByAngle({1, 1}, 90);
    const TOryxPosRec &p = element.Position();
    // The offset (2, 0) from the pivot turns to (0, 2), giving (1, 3).
    EXPECT_NEAR(p.P.x, 1, 1e-12);
    EXPECT_NEAR(p.P.y, 3, 1e-12);
    EXPECT_DOUBLE_EQ(p.P.z, 7);
    EXPECT_DOUBLE_EQ(p.A.a, 10);
    EXPECT_DOUBLE_EQ(p.A.b, -100); // 260 wrapped into -180..180
    EXPECT_DOUBLE_EQ(p.A.c, 90);
    element.Rotate_ByAngle({1, 1}, -200);
    // A.c takes the latest angle, wrapped, and does not add up: -200 + 360 = 160, where 90 - 200
    // would give -110.
    EXPECT_DOUBLE_EQ(element.Position().A.c, 160);
}

TEST(DrawElementList, HelpersWalkTheListInOrder)
{
    TElementList elements;
    EXPECT_FALSE(UnselectDrawElements(elements.List));
    TOryxDrawElement *found = nullptr;
    EXPECT_FALSE(FindDrawElementByPickname(elements.List, 1, false, found));

    TOryxDrawElement *room = elements.Add(oet_Room);
    TOryxDrawElement *speaker = elements.Add(oet_Speaker);
    // Two elements with the same name: the first in list order answers.
    TOryxDrawElement *twin = elements.Add(oet_Speaker);
    twin->Assign_Pickname(speaker->Pickname());

    EXPECT_TRUE(FindDrawElementByPickname(elements.List, speaker->Pickname(), false, found));
    EXPECT_EQ(found, speaker);
    EXPECT_TRUE(speaker->IsDoSelect());
    EXPECT_FALSE(twin->IsDoSelect());
    // A miss resets found, which still held the speaker from the search before.
    EXPECT_FALSE(FindDrawElementByPickname(elements.List, 0, false, found));
    EXPECT_EQ(found, nullptr);

    room->Set_IsSelected(true);
    // Has to clear both the room's settled selection and the speaker's pending one.
    EXPECT_TRUE(UnselectDrawElements(elements.List));
    for (TOryxDrawElement *e : {room, speaker, twin}) {
        EXPECT_FALSE(e->IsSelected());
        EXPECT_FALSE(e->IsDoSelect());
    }
}
