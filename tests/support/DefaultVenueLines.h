#pragma once

// The thirty lines the default venue, computed in metres, is written as: on
// the clipboard and on the printed sheet.

#include <QStringList>

inline const QStringList cDefaultVenueLines{
    "Venue-Length = 20 m",
    "Venue-Width = 15 m",
    "Venue-Height = 8 m",
    "Venue-Stage-Width = 12 m",
    "Venue-Stage-Floor = 1 m",
    "Venue-Stage-Depth = 2 m",
    "Venue-Aisle-Front = 1.5 m",
    "Venue-Aisle-Sides = 1.5 m",
    "Venue-Aisle-Rear = 0.5 m",
    "Speaker-FOH-Horiz = 90 deg",
    "Speaker-FOH-Vert = 40 deg",
    "Speaker-SR-Horiz = 120 deg",
    "Speaker-SR-Vert = 60 deg",
    "Speaker-Top-F2R = 100 deg",
    "Speaker-Top-S2S = 100 deg",
    "FOH-Qty = 5",
    "FOH-Step = 3 m",
    "FOH-Height = 8 m",
    "SR-Qty-Front = 4",
    "SR-Qty-Side = 6",
    "SR-Qty-Rear = 5",
    "SR-Step-Front = 4.25 m",
    "SR-Step-Sides = 3.35 m",
    "SR-Step-Rear = 3.22 m",
    "SR-Height = 2.5 m",
    "SR-Height-Top = 5.25 m",
    "Top-Qty = 6",
    "Top-F2R-Step = 7.93 m",
    "Top-S2S-Step = 7.93 m",
    "Top-Height = 8 m",
};
