/*
 * Turns venue records into "key = value" lines and computes the layout that the last group of
 * lines describes. Calc_VenueLayout fills a TOryxLayoutResults, whose FOH, SR and Top records are
 * what Get_LayoutTexts takes. The three text routines append through AddLine, and
 * Get_VenueClipboardText joins the finished lists. Units differ by route: the dimension texts
 * expect lengths already in the display unit, the layout computation expects metres, though both
 * take a TOryxVenueDimRec.
 */
#include "app/printing/Oryx_Print_Utils.h"

#include "MVLib/K_Format.h"
#include "app/ZT_Common.h"

namespace {

void AddLine(QStringList &aList, const char *aKey, const QString &aValue)
{
    aList.append(QString::fromLatin1(aKey) + QStringLiteral(" = ") + aValue);
}

// A length held in the display unit.
QString LengthText(double x)
{
    return Format_Length(true, x);
}

// A length held in metres, written in the display unit.
QString DistanceText(double x)
{
    return Format_LengthFromMetres(true, x);
}

QString QuantityText(int32_t n)
{
    return QString::number(n);
}

} // namespace

void Get_VenueDimTexts(const TOryxVenueDimRec &venue, QStringList &list)
{
    // No conversion happens here, so a record in metres would be printed with its numbers
    // unchanged.
    AddLine(list, "Venue-Length", LengthText(venue.Length));
    AddLine(list, "Venue-Width", LengthText(venue.Width));
    AddLine(list, "Venue-Height", LengthText(venue.Height));
    AddLine(list, "Venue-Stage-Width", LengthText(venue.Stage_Width));
    AddLine(list, "Venue-Stage-Floor", LengthText(venue.Stage_Floor));
    AddLine(list, "Venue-Stage-Depth", LengthText(venue.Stage_Depth));
    AddLine(list, "Venue-Aisle-Front", LengthText(venue.Aisle_Front));
    AddLine(list, "Venue-Aisle-Sides", LengthText(venue.Aisle_Sides));
    AddLine(list, "Venue-Aisle-Rear", LengthText(venue.Aisle_Rear));
}

void Get_SpeakerTexts(const TOryxSpeakerRec &speaker, QStringList &list)
{
    AddLine(list, "Speaker-FOH-Horiz", Format_Degrees(speaker.FOH_hcov));
    AddLine(list, "Speaker-FOH-Vert", Format_Degrees(speaker.FOH_vcov));
    AddLine(list, "Speaker-SR-Horiz", Format_Degrees(speaker.SR_hcov));
    AddLine(list, "Speaker-SR-Vert", Format_Degrees(speaker.SR_vcov));
    AddLine(list, "Speaker-Top-F2R", Format_Degrees(speaker.Top_f2r_cov));
    AddLine(list, "Speaker-Top-S2S", Format_Degrees(speaker.Top_s2s_cov));
}

void Get_LayoutTexts(const TOryxFOHRec &foh, const TOryxSRRec &sr, const TOryxTopRec &top,
                     QStringList &list)
{
    AddLine(list, "FOH-Qty", QuantityText(foh.Qty));
    AddLine(list, "FOH-Step", DistanceText(foh.Step));
    AddLine(list, "FOH-Height", DistanceText(foh.Height));
    AddLine(list, "SR-Qty-Front", QuantityText(sr.FrontQty));
    AddLine(list, "SR-Qty-Side", QuantityText(sr.SideQty));
    AddLine(list, "SR-Qty-Rear", QuantityText(sr.RearQty));
    // Nine lines are written in any case and six depend on the layout. With FrontQty 2, SideQty 1
    // and RearQty 0 only the front step appears.
    if (sr.FrontQty > 1)
        AddLine(list, "SR-Step-Front", DistanceText(sr.FrontStep));
    if (sr.SideQty > 1)
        AddLine(list, "SR-Step-Sides", DistanceText(sr.SideStep));
    if (sr.RearQty > 1)
        AddLine(list, "SR-Step-Rear", DistanceText(sr.RearStep));
    AddLine(list, "SR-Height", DistanceText(sr.Height));
    if (sr.HasTop)
        AddLine(list, "SR-Height-Top", DistanceText(sr.Height_Top));
    AddLine(list, "Top-Qty", QuantityText(top.TotalQty));
    // Each direction is tested by its own count, not by TotalQty: 3 front to rear and 1 side to
    // side gives the F2R step alone.
    if (top.F2RQty > 1)
        AddLine(list, "Top-F2R-Step", DistanceText(top.F2RStep));
    if (top.S2SQty > 1)
        AddLine(list, "Top-S2S-Step", DistanceText(top.S2SStep));
    AddLine(list, "Top-Height", DistanceText(top.Height));
}

QString Get_VenueClipboardText(const QStringList &aVenueDim, const QStringList &aSpeaker,
                               const QStringList &aOutput)
{
    QString text;
    // The last line is ended too, so "a" and "b" become "a\r\nb\r\n"; an empty list adds nothing.
    for (const QStringList *list : {&aVenueDim, &aSpeaker, &aOutput})
        for (const QString &line : *list)
            text += line + QStringLiteral("\r\n");
    return text;
}

void Calc_VenueLayout(const TOryxVenueDimRec &aVenue, const TOryxSpeakerRec &aSpeaker,
                      TOryxLayoutResults &aResults)
{
    TOryxLayoutResults draft = aResults;
    // The order matters: Calc_SR reads the listening area, and Calc_SecondLayerHeight reads the
    // finished top layout.
    Calc_LISI(aVenue, draft.LISI);
    Calc_FOH(aVenue, aSpeaker, draft.FOH);
    Calc_SR(aVenue, aSpeaker, draft.LISI, draft.SR);
    Calc_Top(aVenue, aSpeaker, draft.Top);
    draft.SR.Height_Top = Calc_SecondLayerHeight(aVenue, draft.Top);

    // The second layer is decided from the front wall's first surround point
    // and the first top corner, as the scene places them: the rows share one
    // pair of points, so a wall without speakers keeps the row's before it.
    T3Vector first, last, front;
    double horiz = 0, vert = 0;
    int32_t qty = 0;
    // This call also gives the shared points their first values, so front falls back to the front
    // of house if walls 0 to 2 set none.
    Get_FOH_Positions(aVenue, draft.FOH, first, last, horiz, vert);
    for (int32_t wall = 0; wall < 4; ++wall) {
        Get_SR_Positions(aVenue, draft.SR, wall, first, last, horiz, vert, qty);
        // Copied at once, because wall 3 may overwrite first.
        if (wall == 2)
            front = first;
    }
    TQuadRec quad;
    int32_t f2r = 0, s2s = 0;
    Get_Top_Positions(aVenue, draft.Top, quad, horiz, vert, f2r, s2s);
    draft.SR.HasTop = Needs_SecondLayer(aSpeaker.SR_vcov, front.y, front.z, quad.P1.y, quad.P1.z);
    aResults = draft;
}
