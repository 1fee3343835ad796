/*
 * Turns venue dimensions and speaker coverages into a list of drawable elements. Build_VenueScene
 * drives it: the inherited layout is computed first, because the helpers in venue_scene read their
 * positions from it, then the room and the speaker groups are added, and the shift and visibility
 * come last, over the finished list. A scene can be built again, since both lists are emptied at
 * the start. The other two builders only choose the input.
 */
#pragma once

// The 3D scene of a venue as the main form builds it: the layout computed,
// a room element and the speaker groups placed from the layout results,
// every element shifted by (-Length/2, 0, 0). Shared by the view's tests and
// its benchmark.

#include "MVLib/K_Procs.h"
#include "app/Oryx_Venue.h"
#include "app/view3d/Oryx_DrawGL_Element.h"
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "tests/support/VenueLayout.h"

#include <vector>

struct TVenueScene : TVenueLayout
{
    TObjList Elements; // owns them
    // Room and Speakers point into Elements, so they are good only until that list is cleared or
    // destroyed.
    TOryxDrawRoom *Room = nullptr;
    std::vector<TOryxDrawSpeaker *> Speakers;

    // Adds up positions, not groups, and asks for no visibility: a group of a type that is not
    // shown is summed too.
    int32_t SpeakerCount() const
    {
        int32_t n = 0;
        for (const TOryxDrawSpeaker *s : Speakers)
            n += int32_t(s->Positions().size());
        return n;
    }
};

namespace venue_scene {

inline TOryxDrawSpeaker *AddSpeaker(TVenueScene &aScene, TOryxSpeakerTypes aType)
{
    auto *speaker = new TOryxDrawSpeaker(aType);
    aScene.Elements.Add(speaker);
    aScene.Speakers.push_back(speaker);
    return speaker;
}

// A row of aQty speakers from aFirst to aLast: an edge, a point or nothing.
inline void SetRow(TOryxDrawSpeaker &aSpeaker, const T3Vector &aFirst, const T3Vector &aLast,
                   double aAngleHoriz, double aAngleVert, int32_t aQty)
{
    // For a single speaker aLast is ignored; with none the element stays in the scene as it was
    // constructed.
    if (aQty > 1)
        aSpeaker.Set_Speaker_Edge(aFirst, aLast, aAngleHoriz, aAngleVert, aQty);
    else if (aQty == 1)
        aSpeaker.Set_Speaker_Point(aFirst, aAngleHoriz, aAngleVert);
}

inline void AddSurrounds(TVenueScene &aScene, TOryxSpeakerTypes aType)
{
    // The points are declared per wall, so unlike in Compute_VenueLayout no wall inherits those of
    // the wall before.
    for (int32_t wall = 0; wall < 4; ++wall) {
        T3Vector first, last;
        double angleHoriz = 0, angleVert = 0;
        int32_t qty = 0;
        Get_SR_Positions(aScene.Venue, aScene.SR, wall, first, last, angleHoriz, angleVert, qty);
        // The second layer takes the first one's positions and changes only their height.
        if (aType == ost_SRT)
            Set_PositionsHeight(first, last, aScene.SR.Height_Top);
        // Added even for a wall with no speakers, so Speakers ends up with 1 + 4 + 1 = 6 groups,
        // or 10 with the second layer.
        SetRow(*AddSpeaker(aScene, aType), first, last, angleHoriz, angleVert, qty);
    }
}

inline void AddTop(TVenueScene &aScene)
{
    TQuadRec quad;
    double angleHoriz = 0, angleVert = 0;
    int32_t f2r = 0, s2s = 0;
    Get_Top_Positions(aScene.Venue, aScene.Top, quad, angleHoriz, angleVert, f2r, s2s);
    TOryxDrawSpeaker &top = *AddSpeaker(aScene, ost_Top);
    // A grid one speaker deep is a line: f2r 1 and s2s 6 fail the first two tests and give an edge
    // of six from P1 to P3.
    if (f2r > 1 && s2s > 1)
        top.Set_Speaker_Quad(quad, angleHoriz, angleVert, f2r, s2s);
    else if (f2r > 1)
        top.Set_Speaker_Edge(quad.P1, quad.P2, angleHoriz, angleVert, f2r);
    else if (s2s > 1)
        top.Set_Speaker_Edge(quad.P1, quad.P3, angleHoriz, angleVert, s2s);
    else if (f2r == 1 && s2s == 1)
        top.Set_Speaker_Point(quad.P1, angleHoriz, angleVert);
}

} // namespace venue_scene

// Venue and coverages in metres and degrees.
inline void Build_VenueScene(TVenueScene &aScene, const TOryxVenueDimRec &aVenue,
                             const TOryxSpeakerRec &aSpeaker)
{
    using namespace venue_scene;
    aScene.Elements.Clear();
    aScene.Speakers.clear();
    Compute_VenueLayout(aVenue, aSpeaker, aScene);

    aScene.Room = new TOryxDrawRoom;
    aScene.Elements.Add(aScene.Room);
    aScene.Room->Set_VenueDim(aVenue);

    T3Vector first, last;
    double angleHoriz = 0, angleVert = 0;
    Get_FOH_Positions(aVenue, aScene.FOH, first, last, angleHoriz, angleVert);
    SetRow(*AddSpeaker(aScene, ost_FOH), first, last, angleHoriz, angleVert, aScene.FOH.Qty);

    AddSurrounds(aScene, ost_SR);
    AddTop(aScene);
    if (aScene.SR.HasTop)
        AddSurrounds(aScene, ost_SRT);

    // Anything added after this would stay unshifted. With Length 200, x = 200 becomes 100; the
    // layout's own points, such as FrontPoint, keep the unshifted coordinates.
    ShiftDrawElements(aScene.Elements, {-aVenue.Length / 2, 0, 0});
    TOryxSpeakerShowArr show{};
    Get_ShowSpeakerTypes(aScene.FOH, aScene.SR, aScene.Top, show);
    Set_SpeakersVisible(aScene.Elements, show);
}

inline void Build_DefaultVenueScene(TVenueScene &aScene)
{
    TOryxVenueDimRec venue;
    TOryxSpeakerRec speaker;
    Init_VenueDim(venue);
    Init_Speaker(speaker);
    Build_VenueScene(aScene, venue, speaker);
}

// A large hall with narrow coverages: more than ten thousand speakers.
inline void Build_LargeVenueScene(TVenueScene &aScene)
{
    TOryxVenueDimRec venue;
    TOryxSpeakerRec speaker;
    // The defaults go in first, as they would overwrite the values set below.
    Init_VenueDim(venue);
    Init_Speaker(speaker);
    venue.Length = 200;
    venue.Width = 150;
    venue.Height = 40;
    venue.Stage_Width = 60;
    venue.Stage_Height = 20;
    venue.Aisle_Front = 5;
    venue.Aisle_Sides = 3;
    venue.Aisle_Rear = 3;
    speaker.FOH_hcov = 5;
    speaker.FOH_vcov = 5;
    speaker.SR_hcov = 5;
    speaker.SR_vcov = 5;
    speaker.Top_f2r_cov = 3.5;
    speaker.Top_s2s_cov = 3.5;
    Build_VenueScene(aScene, venue, speaker);
}
