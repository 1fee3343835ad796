/*
 * Checks the text lines written for a venue, its speakers and the computed layout, in metres and
 * in feet. The writers read the global CurrentUnitType, so the tests set it before they fill a
 * record or ask for text. Venue dimensions are held in the display unit and written unchanged,
 * while layout distances are held in metres and converted on writing. The last tests cover the
 * joined clipboard text and what Calc_VenueLayout leaves in its results when it throws.
 */
#include "app/printing/Oryx_Print_Utils.h"

#include "app/ZT_Common.h"
#include "tests/support/DefaultVenueLines.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// The display unit for one test, put back afterwards.
class VenueTexts : public ::testing::Test
{
protected:
    // CurrentUnitType is global, so a unit left behind here would change the defaults and texts of
    // tests that run later in the same process.
    void TearDown() override { CurrentUnitType = FSaved; }

    // The default venue in the display unit, its layout computed in metres.
    QStringList DefaultVenueLines(TZTUnitTypes aUnit)
    {
        // Must come before Init_VenueDim, which takes no unit but fills in different defaults for
        // each: a length of 20 in metres, 60 in feet.
        CurrentUnitType = aUnit;
        TOryxVenueDimRec venue, metres;
        TOryxSpeakerRec speaker, degrees;
        Init_VenueDim(venue);
        Init_Speaker(speaker);
        VenueDim_ToMetres(venue, metres);
        Speaker_ToMetres(speaker, degrees);
        TOryxLayoutResults results;
        Init_FOH(results.FOH);
        Init_SR(results.SR);
        Init_Top(results.Top);
        Calc_VenueLayout(metres, degrees, results);
        QStringList lines;
        // Takes the unconverted venue, not the metres copy: its numbers are printed as held, so
        // the copy would show about 18.29 ft in place of 60 ft.
        Get_VenueDimTexts(venue, lines);
        Get_SpeakerTexts(speaker, lines);
        Get_LayoutTexts(results.FOH, results.SR, results.Top, lines);
        return lines;
    }

    // Read when the fixture is constructed. The test framework builds a new fixture for each test,
    // so this happens before the test body can change the unit.
    TZTUnitTypes FSaved = CurrentUnitType;
};

// Angles do not depend on the display unit, so these lines hold no converted value.
const QStringList cCoverageLines{
    "Speaker-FOH-Horiz = 90 deg", "Speaker-FOH-Vert = 40 deg", "Speaker-SR-Horiz = 120 deg",
    "Speaker-SR-Vert = 60 deg",   "Speaker-Top-F2R = 100 deg", "Speaker-Top-S2S = 100 deg",
};

TEST_F(VenueTexts, DefaultVenueInMetres)
{
    EXPECT_EQ(DefaultVenueLines(ztu_Meter), cDefaultVenueLines);
}

TEST_F(VenueTexts, DefaultVenueInFeet)
{
    // The venue is held in feet and written as it is; the layout, held in
    // metres, is written in feet.
    const QStringList expected =
        QStringList{
            "Venue-Length = 60 ft",       "Venue-Width = 45 ft",        "Venue-Height = 24 ft",
            "Venue-Stage-Width = 36 ft",  "Venue-Stage-Floor = 3 ft",   "Venue-Stage-Depth = 6 ft",
            "Venue-Aisle-Front = 4.5 ft", "Venue-Aisle-Sides = 4.5 ft", "Venue-Aisle-Rear = 1.5 ft",
        } +
        cCoverageLines +
        QStringList{
            "FOH-Qty = 4",
            "FOH-Step = 9.84 ft",
            "FOH-Height = 24 ft",
            "SR-Qty-Front = 4",
            "SR-Qty-Side = 6",
            "SR-Qty-Rear = 5",
            "SR-Step-Front = 12.75 ft",
            "SR-Step-Sides = 10.04 ft",
            "SR-Step-Rear = 9.67 ft",
            "SR-Height = 8.2 ft",
            "SR-Height-Top = 16.1 ft",
            "Top-Qty = 6",
            "Top-F2R-Step = 23.41 ft",
            "Top-S2S-Step = 23.41 ft",
            "Top-Height = 24 ft",
        };
    // A step of 3 m shows the conversion: 3 / 0.3048 = 9.8425, written as 9.84 ft. Trailing zeros
    // are dropped, hence 8.2 ft and not 8.20 ft.
    EXPECT_EQ(DefaultVenueLines(ztu_Feet), expected);
}

struct TValueCase
{
    double Value;
    const char *Metres;   // a venue length, and a layout distance in metric mode
    const char *Feet;     // the same distance in imperial mode
    const char *Coverage; // the value as an angle
};

TEST_F(VenueTexts, ValuesRoundHalfAwayOnTheirExactValue)
{
    // The feet are rounded once, from the unrounded metres: 1.005 / 0.3048 = 3.297 gives 3.3 ft,
    // although the metric text of the same value is already down to 1 m.
    const TValueCase cases[] = {
        {0.125, "0.13 m", "0.41 ft", "0.13 deg"}, // an exact half goes away from zero
        {0.375, "0.38 m", "1.23 ft", "0.38 deg"},
        {1.005, "1 m", "3.3 ft", "1 deg"},        // held just below the half
        {2.675, "2.67 m", "8.78 ft", "2.67 deg"}, // held just below the half
        {0.3048, "0.3 m", "1 ft", "0.3 deg"},
        {0.1524, "0.15 m", "0.5 ft", "0.15 deg"},
        {37.5, "37.5 m", "123.03 ft", "37.5 deg"},
        {20, "20 m", "65.62 ft", "20 deg"},
        {0, "0 m", "0 ft", "0 deg"},
    };
    for (const TValueCase &c : cases) {
        CurrentUnitType = ztu_Meter;
        TOryxVenueDimRec venue;
        venue.Length = c.Value;
        TOryxSpeakerRec speaker;
        speaker.FOH_hcov = c.Value;
        TOryxFOHRec foh;
        foh.Step = c.Value;
        QStringList venueLines, coverageLines, metric, imperial;
        Get_VenueDimTexts(venue, venueLines);
        Get_SpeakerTexts(speaker, coverageLines);
        Get_LayoutTexts(foh, {}, {}, metric);
        // Only the unit changes between the two layout calls; foh.Step stays in metres. So 0.3048
        // reads 0.3 m in the first list and 1 ft in this one.
        CurrentUnitType = ztu_Feet;
        Get_LayoutTexts(foh, {}, {}, imperial);
        EXPECT_EQ(venueLines[0], QStringLiteral("Venue-Length = ") + c.Metres) << c.Value;
        EXPECT_EQ(coverageLines[0], QStringLiteral("Speaker-FOH-Horiz = ") + c.Coverage) << c.Value;
        // Index 1, because the quantity line comes before the step.
        EXPECT_EQ(metric[1], QStringLiteral("FOH-Step = ") + c.Metres) << c.Value;
        EXPECT_EQ(imperial[1], QStringLiteral("FOH-Step = ") + c.Feet) << c.Value;
    }
}

TEST_F(VenueTexts, LayoutLinesOfGroupsTooSmallForASpacingAreLeftOut)
{
    CurrentUnitType = ztu_Meter;
    TOryxFOHRec foh;
    // A single front of house speaker still gets its step line. Only the surround and top groups
    // drop theirs.
    foh.Qty = 1;
    TOryxSRRec sr;
    sr.FrontQty = 1;
    sr.SideQty = 0;
    sr.RearQty = 1;
    // Steps that are not zero, so their lines can be missing only because of the quantities 1, 0
    // and 1.
    sr.FrontStep = sr.SideStep = sr.RearStep = 2;
    sr.Height_Top = 5;
    // Suppresses the SR-Height-Top line even though Height_Top holds 5.
    sr.HasTop = false;
    TOryxTopRec top;
    top.TotalQty = 3;
    top.F2RQty = 3;
    // One speaker from side to side has no spacing, so the step of 9 is left out, while the three
    // from front to rear keep their step of 4.
    top.S2SQty = 1;
    top.F2RStep = 4;
    top.S2SStep = 9;
    QStringList lines;
    Get_LayoutTexts(foh, sr, top, lines);
    EXPECT_EQ(lines,
              (QStringList{"FOH-Qty = 1", "FOH-Step = 0 m", "FOH-Height = 0 m", "SR-Qty-Front = 1",
                           "SR-Qty-Side = 0", "SR-Qty-Rear = 1", "SR-Height = 0 m", "Top-Qty = 3",
                           "Top-F2R-Step = 4 m", "Top-Height = 0 m"}));
}

TEST_F(VenueTexts, ListsAreOnlyAppendedTo)
{
    CurrentUnitType = ztu_Meter;
    TOryxVenueDimRec venue;
    Init_VenueDim(venue);
    QStringList lines{"kept"};
    Get_VenueDimTexts(venue, lines);
    Get_VenueDimTexts(venue, lines);
    // 1 kept line + 2 * 9 venue lines = 19, so the second block starts at index 10.
    ASSERT_EQ(lines.size(), 19);
    EXPECT_EQ(lines[0], "kept");
    EXPECT_EQ(lines[1], "Venue-Length = 20 m");
    EXPECT_EQ(lines[10], "Venue-Length = 20 m");
    // Nine lines: neither the stage height nor the audience has one.
    EXPECT_FALSE(lines.join('\n').contains("Stage-Height"));
}

TEST_F(VenueTexts, ClipboardTextEndsEveryLineWithCrLf)
{
    const QStringList lines = DefaultVenueLines(ztu_Meter);
    ASSERT_EQ(lines.size(), 30);
    // The three parts are 9 venue, 6 speaker and 15 layout lines, cut from one list in the order
    // in which they were appended.
    const QString text = Get_VenueClipboardText(lines.mid(0, 9), lines.mid(9, 6), lines.mid(15));
    // join only puts breaks between lines; the extra one closes the last line.
    EXPECT_EQ(text, lines.join("\r\n") + "\r\n");
    EXPECT_EQ(text.count("\r\n"), 30);
    EXPECT_EQ(text.count('\n'), 30);
    // Equal counts of CR, LF and the pair mean that neither character occurs alone.
    EXPECT_EQ(text.count('\r'), 30);

    QGuiApplication::clipboard()->setText(text);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
}

TEST_F(VenueTexts, AFailedComputationLeavesTheLastSuccessfulLayout)
{
    CurrentUnitType = ztu_Meter;
    TOryxVenueDimRec venue;
    TOryxSpeakerRec speaker;
    Init_VenueDim(venue);
    Init_Speaker(speaker);
    TOryxLayoutResults results;
    Init_FOH(results.FOH);
    Init_SR(results.SR);
    Init_Top(results.Top);
    results.SR.IsVisible = false;
    // In metric mode the records are already in metres and can be passed without conversion.
    Calc_VenueLayout(venue, speaker, results);
    QStringList before;
    Get_LayoutTexts(results.FOH, results.SR, results.Top, before);

    // The front of house would change, but the surrounds cannot be counted.
    TOryxVenueDimRec absurd = venue;
    absurd.Stage_Width = 3;
    absurd.Length = 1e13;
    EXPECT_ANY_THROW(Calc_VenueLayout(absurd, speaker, results));
    QStringList after;
    Get_LayoutTexts(results.FOH, results.SR, results.Top, after);
    EXPECT_EQ(after, before);
    // Set by hand before the first call, so neither the successful nor the failed computation may
    // touch this flag.
    EXPECT_FALSE(results.SR.IsVisible);
    EXPECT_TRUE(results.SR.HasTop);

    // A successful one replaces them.
    venue.Stage_Width = 3;
    // The length is still the default here, so the same narrow stage goes through.
    Calc_VenueLayout(venue, speaker, results);
    EXPECT_NE(results.FOH.Qty, 5);
}

} // namespace
