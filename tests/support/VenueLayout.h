#pragma once

// The layout of a venue as the main form recomputes it: every result of the
// computation, the front wall's first surround point, the top grid and the
// second-layer decision. Shared by tests, benchmarks and fuzz targets.

#include "app/Oryx_Venue.h"

struct TVenueLayout
{
    TOryxVenueDimRec Venue; // metres
    TOryxSpeakerRec Speaker;
    TOryxLISIRec LISI;
    TOryxFOHRec FOH;
    TOryxSRRec SR;
    TOryxTopRec Top;
    T3Vector FrontPoint;
    TQuadRec TopQuad;
};

// Venue and coverages in metres and degrees. The surround walls share one pair
// of points, so that a wall without speakers leaves the previous wall's point,
// as the second-layer test expects.
inline void Compute_VenueLayout(const TOryxVenueDimRec &aVenue, const TOryxSpeakerRec &aSpeaker,
                                TVenueLayout &L)
{
    L.Venue = aVenue;
    L.Speaker = aSpeaker;
    Init_FOH(L.FOH);
    Init_SR(L.SR);
    Init_Top(L.Top);
    Calc_LISI(aVenue, L.LISI);
    Calc_FOH(aVenue, aSpeaker, L.FOH);
    Calc_SR(aVenue, aSpeaker, L.LISI, L.SR);
    Calc_Top(aVenue, aSpeaker, L.Top);
    L.SR.Height_Top = Calc_SecondLayerHeight(aVenue, L.Top);

    T3Vector first, last;
    double horiz = 0, vert = 0;
    int32_t qty = 0, f2r = 0, s2s = 0;
    for (int32_t wall = 0; wall < 4; ++wall) {
        Get_SR_Positions(aVenue, L.SR, wall, first, last, horiz, vert, qty);
        if (wall == 2)
            L.FrontPoint = first;
    }
    Get_Top_Positions(aVenue, L.Top, L.TopQuad, horiz, vert, f2r, s2s);
    L.SR.HasTop = Needs_SecondLayer(aSpeaker.SR_vcov, L.FrontPoint.y, L.FrontPoint.z,
                                    L.TopQuad.P1.y, L.TopQuad.P1.z);
}
