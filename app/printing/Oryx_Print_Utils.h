#pragma once

// The venue, its coverages and the computed layout as lines of text,
// "key = value", for the clipboard and the printed venue sheet. The routines
// only append to the list they are given.

#include "app/Oryx_Venue.h"

#include <QString>
#include <QStringList>

// Nine lines, the lengths as they are held, in the display unit:
// "Venue-Length = 20 m".
void Get_VenueDimTexts(const TOryxVenueDimRec &venue, QStringList &list);
// Six coverage lines: "Speaker-FOH-Horiz = 90 deg".
void Get_SpeakerTexts(const TOryxSpeakerRec &speaker, QStringList &list);
// Up to fifteen lines; distances are held in metres and written in the
// display unit. Spacings of groups with fewer than two speakers and the
// second-layer height without a second layer are left out.
void Get_LayoutTexts(const TOryxFOHRec &foh, const TOryxSRRec &sr, const TOryxTopRec &top,
                     QStringList &list);

// The three lists one after the other as the clipboard's plain text, every
// line ended by a carriage return and a line feed.
QString Get_VenueClipboardText(const QStringList &aVenueDim, const QStringList &aSpeaker,
                               const QStringList &aOutput);

// The results that the layout texts describe.
struct TOryxLayoutResults
{
    TOryxLISIRec LISI;
    TOryxFOHRec FOH;
    TOryxSRRec SR;
    TOryxTopRec Top;
};

// One computation of the layout from a venue and coverages in metres:
// listening area, front of house, surrounds, top surrounds, the second
// layer's height and whether it is needed. It works on a copy and hands the
// results over only when every step succeeded, so that a computation that
// raises leaves the results of the last successful one (visibility flags
// included), never a half-computed layout.
void Calc_VenueLayout(const TOryxVenueDimRec &aVenue, const TOryxSpeakerRec &aSpeaker,
                      TOryxLayoutResults &aResults);
