/*
 * Checks the speaker layout of a venue against worked numbers: the listening area, the
 * front-of-house, surround and top speakers, their positions, and whether a second surround layer
 * is needed. The steps build on each other: Calc_SR takes the area filled by Calc_LISI, and the
 * second-layer test compares a surround point with a corner of the top grid. Whole layouts go
 * through Compute, which converts from the process-wide CurrentUnitType to metres. Narrower tests
 * call one step directly, some with fields preset to 77 to see what was written before an
 * exception. The fixture resets the unit around each test.
 */
#include "app/Oryx_Venue.h"
#include "tests/support/VenueLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

namespace {

// Results are stated to three decimals (angles to two).
constexpr double Tol3 = 0.0005;
// Half a unit in the last stated place: a gap given as 41.48 accepts 41.475 to 41.485.
constexpr double Tol2 = 0.005;

// Angle above the horizontal in degrees, without sign. A point on the centre line (y of 0) counts
// as 90 whatever its height, the same rule that Needs_SecondLayer is held to below, and this also
// avoids dividing by zero.
double Elevation(double y, double z)
{
    return y == 0 ? 90.0 : std::fabs(std::atan(z / y)) * 57.29577951308232;
}

// Everything one recomputation yields, obtained the way the main form
// drives the layout: metres first, then the calculations in their order,
// then the walls 0 to 3 through one pair of points, keeping wall 2's first
// point for the second-layer test.
struct Layout
{
    TOryxVenueDimRec venue;
    TOryxLISIRec lisi;
    TOryxFOHRec foh;
    TOryxSRRec sr;
    TOryxTopRec top;
    T3Vector frontPoint{};
    TQuadRec topQuad{};
    bool needsSecondLayer = false;
};

// The conversion depends on CurrentUnitType, so a test must set the unit before calling this and
// pass a venue stated in that unit. The inputs are left as they are; the converted venue comes
// back in the result.
Layout Compute(const TOryxVenueDimRec &aDisplayVenue, const TOryxSpeakerRec &aDisplaySpeaker)
{
    TOryxVenueDimRec venue;
    TOryxSpeakerRec speaker;
    VenueDim_ToMetres(aDisplayVenue, venue);
    Speaker_ToMetres(aDisplaySpeaker, speaker);
    TVenueLayout L;
    Compute_VenueLayout(venue, speaker, L);
    // Listed in the order of Layout's fields, since the braces fill them by position. The
    // second-layer answer is the HasTop flag of the surround record.
    return {L.Venue, L.LISI, L.FOH, L.SR, L.Top, L.FrontPoint, L.TopQuad, L.SR.HasTop};
}

// The display unit is process-wide; every test leaves it as it found it.
class Venue : public testing::Test
{
protected:
    void SetUp() override
    {
        savedUnit = CurrentUnitType;
        // Metres must be set before Init_VenueDim, whose default lengths depend on the current
        // unit.
        CurrentUnitType = ztu_Meter;
        Init_VenueDim(venue);
        Init_Speaker(speaker);
    }
    void TearDown() override { CurrentUnitType = savedUnit; }

    TZTUnitTypes savedUnit = ztu_Meter;
    TOryxVenueDimRec venue;
    TOryxSpeakerRec speaker;
};

// ---------------------------------------------------------------- defaults

TEST_F(Venue, DefaultVenueAndCoverages)
{
    EXPECT_EQ(venue.Length, 20);
    EXPECT_EQ(venue.Width, 15);
    EXPECT_EQ(venue.Height, 8);
    EXPECT_EQ(venue.Stage_Width, 12);
    EXPECT_EQ(venue.Stage_Floor, 1);
    EXPECT_EQ(venue.Stage_Height, 8);
    EXPECT_EQ(venue.Stage_Depth, 2);
    EXPECT_EQ(venue.Aisle_Front, 1.5);
    EXPECT_EQ(venue.Aisle_Sides, 1.5);
    EXPECT_EQ(venue.Aisle_Rear, 0.5);
    EXPECT_EQ(venue.AudienceType, aud_Seated);

    EXPECT_EQ(speaker.FOH_hcov, 90);
    EXPECT_EQ(speaker.FOH_vcov, 40);
    EXPECT_EQ(speaker.SR_hcov, 120);
    EXPECT_EQ(speaker.SR_vcov, 60);
    EXPECT_EQ(speaker.Top_f2r_cov, 100);
    EXPECT_EQ(speaker.Top_s2s_cov, 100);
}

TEST_F(Venue, DefaultVenueInFeetIsThreeTimesTheMetricOne)
{
    // The factor is a plain 3, not the true ratio, so the default venue in feet is a slightly
    // smaller room: 60 ft is 18.288 m, against 20 m.
    CurrentUnitType = ztu_Feet;
    TOryxVenueDimRec feet;
    Init_VenueDim(feet);
    EXPECT_EQ(feet.Length, 60);
    EXPECT_EQ(feet.Width, 45);
    EXPECT_EQ(feet.Height, 24);
    EXPECT_EQ(feet.Stage_Width, 36);
    EXPECT_EQ(feet.Stage_Floor, 3);
    EXPECT_EQ(feet.Stage_Height, 24);
    EXPECT_EQ(feet.Stage_Depth, 6);
    EXPECT_EQ(feet.Aisle_Front, 4.5);
    EXPECT_EQ(feet.Aisle_Sides, 4.5);
    EXPECT_EQ(feet.Aisle_Rear, 1.5);
    EXPECT_EQ(feet.AudienceType, aud_Seated);
}

TEST_F(Venue, EmptyResultRecordsAreVisible)
{
    TOryxFOHRec foh;
    // Fields are given values other than zero first, so that the checks prove Init_FOH cleared
    // them. The other two records are treated the same way.
    foh.Qty = 9;
    foh.Step = 1;
    Init_FOH(foh);
    EXPECT_EQ(foh.Qty, 0);
    EXPECT_EQ(foh.Step, 0);
    EXPECT_EQ(foh.Height, 0);
    EXPECT_TRUE(foh.IsVisible);

    TOryxSRRec sr;
    sr.SideQty = 4;
    sr.HasTop = true;
    sr.Height_Top = 3;
    Init_SR(sr);
    EXPECT_EQ(sr.SideQty, 0);
    EXPECT_FALSE(sr.HasTop);
    EXPECT_EQ(sr.Height_Top, 0);
    EXPECT_TRUE(sr.IsVisible);

    TOryxTopRec top;
    top.TotalQty = 6;
    top.F2RStep = 2;
    Init_Top(top);
    EXPECT_EQ(top.TotalQty, 0);
    EXPECT_EQ(top.F2RStep, 0);
    EXPECT_TRUE(top.IsVisible);
}

// Three visibility flags drive four entries: the surround flag sets both ost_SR and ost_SRT, so
// the second layer cannot be shown or hidden apart from the first.
TEST_F(Venue, ShowSpeakerTypesFollowTheGroupsVisibility)
{
    TOryxFOHRec foh;
    TOryxSRRec sr;
    TOryxTopRec top;
    foh.IsVisible = true;
    sr.IsVisible = false;
    top.IsVisible = true;
    TOryxSpeakerShowArr show{};
    Get_ShowSpeakerTypes(foh, sr, top, show);
    EXPECT_TRUE(show[ost_FOH]);
    EXPECT_FALSE(show[ost_SR]);
    EXPECT_FALSE(show[ost_SRT]);
    EXPECT_TRUE(show[ost_Top]);

    sr.IsVisible = true;
    foh.IsVisible = false;
    Get_ShowSpeakerTypes(foh, sr, top, show);
    EXPECT_FALSE(show[ost_FOH]);
    EXPECT_TRUE(show[ost_SR]);
    EXPECT_TRUE(show[ost_SRT]);
}

TEST(VenueVocabulary, OrdinalsAreStable)
{
    // Fixed numbers, so that reordering an enumeration or changing its underlying type fails here.
    // Two constants, ost_Top and ost_Audience, both have the value 3.
    EXPECT_EQ(int32_t(aud_Standing), 1);
    EXPECT_EQ(int32_t(ost_Top), 3);
    EXPECT_EQ(int32_t(ost_SRT), 2);
    EXPECT_EQ(int32_t(ost_Audience), 3);
    EXPECT_EQ(int32_t(oet_Room), 1);
    EXPECT_EQ(sizeof(TOryxAudienceTypes), 4u);
    EXPECT_EQ(Oryx_WallOffset, 0.25);
    EXPECT_EQ(Oryx_LISIPercent, 50.0);
}

// The second argument adds 1.3 to the ear height: 1.2 becomes 2.5 and 1.6 becomes 2.9. The larger
// values are the heights the surround layer gets in the cases below.
TEST(VenueVocabulary, EarHeights)
{
    EXPECT_EQ(Get_EarHeight(aud_Seated, false), 1.2);
    EXPECT_EQ(Get_EarHeight(aud_Standing, false), 1.6);
    EXPECT_EQ(Get_EarHeight(aud_Seated, true), 2.5);
    EXPECT_DOUBLE_EQ(Get_EarHeight(aud_Standing, true), 2.9);
}

// ---------------------------------------------------------- layout cases

// One venue variant with the numbers it must give; unset fields are not
// stated for that variant.
struct LayoutCase
{
    const char *name = "";
    // Edits the default venue after it has been filled in the case's unit, so lengths set here are
    // in that unit. The initial function does nothing, which keeps a case without a change
    // callable.
    std::function<void(TOryxVenueDimRec &)> change = [](TOryxVenueDimRec &) {};
    TZTUnitTypes unit = ztu_Meter;
    std::optional<double> lengthAud, widthAud, lengthLISI, widthLISI;
    std::optional<int32_t> fohQty;
    std::optional<double> fohStep, fohHeight;
    std::optional<int32_t> frontQty, sideQty, rearQty;
    std::optional<double> frontStep, sideStep, rearStep, srHeight;
    std::optional<int32_t> f2rQty, s2sQty, totalQty;
    std::optional<double> topStep, topHeight, secondLayerHeight;
    std::optional<double> frontAngle, topAngle, gap;
    std::optional<bool> secondLayer;
};

// Lets the test framework print a case by its name when it reports a parameter, instead of as raw
// bytes.
std::ostream &operator<<(std::ostream &os, const LayoutCase &c)
{
    return os << c.name;
}

// Fills only the name, the change and the unit. The expected values stay empty, and an empty one
// is not compared, so a case states just the numbers it is about.
LayoutCase Variant(const char *aName, std::function<void(TOryxVenueDimRec &)> aChange,
                   TZTUnitTypes aUnit = ztu_Meter)
{
    LayoutCase c;
    c.name = aName;
    c.change = std::move(aChange);
    c.unit = aUnit;
    return c;
}

std::vector<LayoutCase> LayoutCases()
{
    std::vector<LayoutCase> cases;
    {
        LayoutCase c = Variant("default", [](TOryxVenueDimRec &) {});
        // The audience is 20 - 1.5 - 0.5 = 18 long and 15 - 2 * 1.5 = 12 wide. The LISI area
        // covers 50 percent of that, so each side is multiplied by the square root of 0.5: 18 *
        // 0.7071 = 12.728 and 12 * 0.7071 = 8.485.
        c.lengthAud = 18, c.widthAud = 12, c.lengthLISI = 12.728, c.widthLISI = 8.485;
        // There is one more speaker than steps: 12 / 3 = 4 steps, so 5 speakers.
        c.fohQty = 5, c.fohStep = 3.000, c.fohHeight = 8;
        // A step is about 1.0277 times the distance from the wall to the LISI area: 4.136 in front
        // gives 4.251 and 7.5 - 4.243 = 3.257 at the side gives 3.348. The count is the wall's
        // length over the step, rounded: 15 / 4.251 = 3.53 gives 4 and 20 / 3.348 = 5.97 gives 6.
        c.frontQty = 4, c.frontStep = 4.251, c.sideQty = 6, c.sideStep = 3.348;
        c.rearQty = 5, c.rearStep = 3.223, c.srHeight = 2.5;
        // 20 / 7.934 = 2.52 rounds to 3 rows and 15 / 7.934 = 1.89 rounds to 2, so 6 speakers in
        // all.
        c.f2rQty = 3, c.s2sQty = 2, c.totalQty = 6, c.topStep = 7.934, c.topHeight = 8;
        // Midway between the surround layer and the top speakers: (2.5 + 8) / 2.
        c.secondLayerHeight = 5.25;
        // The gap is 62.89 - 21.41 = 41.48 degrees, above the 21.21 that the default vertical
        // coverage of 60 asks for.
        c.frontAngle = 21.41, c.topAngle = 62.89, c.gap = 41.48, c.secondLayer = true;
        cases.push_back(c);
    }
    {
        LayoutCase c =
            Variant("standing", [](TOryxVenueDimRec &v) { v.AudienceType = aud_Standing; });
        // Standing ears are 0.4 higher. The top step follows the ceiling's height above the ear,
        // 6.4 instead of 6.8: 7.934 * 6.4 / 6.8 = 7.467.
        c.srHeight = 2.9, c.topStep = 7.467, c.secondLayerHeight = 5.45, c.gap = 39.82;
        c.secondLayer = true;
        c.fohQty = 5, c.sideQty = 6, c.frontQty = 4, c.rearQty = 5;
        cases.push_back(c);
    }
    {
        LayoutCase c =
            Variant("low ceiling", [](TOryxVenueDimRec &v) { v.Height = v.Stage_Height = 4; });
        // Only 2.8 m remain above the ear, so the top step shrinks to 3.267: 20 / 3.267 = 6.12
        // gives 6 and 15 / 3.267 = 4.59 gives 5. The gap of 8.44 degrees stays below 21.21, so
        // there is no second layer.
        c.f2rQty = 6, c.s2sQty = 5, c.totalQty = 30, c.topStep = 3.267, c.topHeight = 4;
        c.gap = 8.44, c.secondLayer = false, c.fohHeight = 4;
        cases.push_back(c);
    }
    {
        LayoutCase c = Variant("high ceiling", [](TOryxVenueDimRec &v) { v.Height = 12; });
        // The wider step leaves a single row from side to side. It lies on the centre line, where
        // the elevation counts as 90 degrees.
        c.s2sQty = 1, c.totalQty = 2, c.topAngle = 90, c.secondLayerHeight = 7.25;
        c.topHeight = 12, c.secondLayer = true;
        cases.push_back(c);
    }
    {
        LayoutCase c = Variant("stage 4 wide", [](TOryxVenueDimRec &v) { v.Stage_Width = 4; });
        // Two steps of 3 do not fit on 4 m, so the step drops to half the stage width, which keeps
        // three speakers: 4 / 2 + 1.
        c.fohStep = 2, c.fohQty = 3;
        cases.push_back(c);
    }
    {
        LayoutCase c = Variant("stage narrower than two steps",
                               [](TOryxVenueDimRec &v) { v.Stage_Width = 1; });
        // The same rule on a very narrow stage: half of 1 m is 0.5, and again three speakers.
        c.fohStep = 0.5, c.fohQty = 3;
        cases.push_back(c);
    }
    {
        LayoutCase c = Variant("aisles larger than the venue", [](TOryxVenueDimRec &v) {
            v.Aisle_Front = 15;
            v.Aisle_Rear = 10;
            v.Aisle_Sides = 8;
        });
        // The aisles take 25 of the 20 m length and 16 of the 15 m width. The sizes become 0
        // instead of negative.
        c.lengthAud = 0, c.widthAud = 0, c.lengthLISI = 0, c.widthLISI = 0;
        cases.push_back(c);
    }
    {
        LayoutCase c = Variant(
            "feet", [](TOryxVenueDimRec &) {}, ztu_Feet);
        // The 36 ft stage is 10.973 m, and 10.973 / 3 = 3.66. The fraction is dropped here, not
        // rounded, so 3 steps and 4 speakers; rounding would give 5. The height of 24 ft is 7.315
        // m.
        c.fohQty = 4, c.fohHeight = 7.315;
        cases.push_back(c);
    }
    return cases;
}

class LayoutTable : public Venue, public testing::WithParamInterface<LayoutCase>
{};

// An empty expectation passes without a check. The label matters because a failure is reported at
// the line in this helper, which is the same for every number.
void ExpectNear(const std::optional<double> &expected, double actual, double tol, const char *what)
{
    if (expected) {
        EXPECT_NEAR(actual, *expected, tol) << what;
    }
}

void ExpectEq(const std::optional<int32_t> &expected, int32_t actual, const char *what)
{
    if (expected) {
        EXPECT_EQ(actual, *expected) << what;
    }
}

TEST_P(LayoutTable, GivesTheStatedNumbers)
{
    const LayoutCase &c = GetParam();
    CurrentUnitType = c.unit;
    // SetUp has already filled the venue in metres; it is filled again because the defaults depend
    // on the unit just set.
    Init_VenueDim(venue);
    c.change(venue);
    const Layout r = Compute(venue, speaker);

    ExpectNear(c.lengthAud, r.lisi.Length_aud, Tol3, "Length_aud");
    ExpectNear(c.widthAud, r.lisi.Width_aud, Tol3, "Width_aud");
    ExpectNear(c.lengthLISI, r.lisi.Length_LISI, Tol3, "Length_LISI");
    ExpectNear(c.widthLISI, r.lisi.Width_LISI, Tol3, "Width_LISI");
    ExpectEq(c.fohQty, r.foh.Qty, "FOH Qty");
    ExpectNear(c.fohStep, r.foh.Step, Tol3, "FOH Step");
    ExpectNear(c.fohHeight, r.foh.Height, Tol3, "FOH Height");
    ExpectEq(c.frontQty, r.sr.FrontQty, "FrontQty");
    ExpectEq(c.sideQty, r.sr.SideQty, "SideQty");
    ExpectEq(c.rearQty, r.sr.RearQty, "RearQty");
    ExpectNear(c.frontStep, r.sr.FrontStep, Tol3, "FrontStep");
    ExpectNear(c.sideStep, r.sr.SideStep, Tol3, "SideStep");
    ExpectNear(c.rearStep, r.sr.RearStep, Tol3, "RearStep");
    ExpectNear(c.srHeight, r.sr.Height, Tol3, "SR Height");
    ExpectEq(c.f2rQty, r.top.F2RQty, "F2RQty");
    ExpectEq(c.s2sQty, r.top.S2SQty, "S2SQty");
    ExpectEq(c.totalQty, r.top.TotalQty, "TotalQty");
    ExpectNear(c.topStep, r.top.F2RStep, Tol3, "F2RStep");
    // One expected step serves both directions, which holds because the default coverages front to
    // rear and side to side are both 100.
    ExpectNear(c.topStep, r.top.S2SStep, Tol3, "S2SStep");
    ExpectNear(c.topHeight, r.top.Height, Tol3, "Top Height");
    ExpectNear(c.secondLayerHeight, r.sr.Height_Top, Tol3, "Height_Top");

    // The angles are worked out here from the returned points, independently of the code that made
    // the second-layer decision.
    const double frontAngle = Elevation(r.frontPoint.y, r.frontPoint.z);
    const double topAngle = Elevation(r.topQuad.P1.y, r.topQuad.P1.z);
    ExpectNear(c.frontAngle, frontAngle, Tol2, "front angle");
    ExpectNear(c.topAngle, topAngle, Tol2, "top angle");
    ExpectNear(c.gap, topAngle - frontAngle, Tol2, "gap");
    if (c.secondLayer) {
        EXPECT_EQ(r.needsSecondLayer, *c.secondLayer);
    }
}

INSTANTIATE_TEST_SUITE_P(Venues, LayoutTable, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase> &info) {
                             // Test names may not contain spaces, so only letters and digits are
                             // kept: "low ceiling" becomes "lowceiling". Names must still differ
                             // from each other after this.
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST_F(Venue, DefaultFrontOfHouseSitsExactlyOnTheStage)
{
    // Four steps of exactly 3 fill the 12 m stage; a step one ulp larger
    // would drop the fifth speaker.
    const Layout r = Compute(venue, speaker);
    EXPECT_EQ(r.foh.Step, 3.0);
    EXPECT_EQ(r.foh.Qty, 5);
    EXPECT_EQ((r.foh.Qty - 1) * r.foh.Step, venue.Stage_Width);
}

TEST_F(Venue, DefaultPointsOfTheSecondLayerTest)
{
    const Layout r = Compute(venue, speaker);
    // The first of four speakers on the front wall: 0.25 off the wall, one and a half steps from
    // the centre line (1.5 * 4.251 = 6.376), at the surround height of 2.5.
    EXPECT_NEAR(r.frontPoint.x, 0.25, Tol3);
    EXPECT_NEAR(r.frontPoint.y, -6.376, Tol3);
    EXPECT_NEAR(r.frontPoint.z, 2.5, Tol3);
    // The first corner of a grid of 3 by 2 about the middle of the ceiling: 10 - 7.934 = 2.066
    // along the length, half a step to the side, and 0.25 below the ceiling.
    EXPECT_NEAR(r.topQuad.P1.x, 2.066, Tol3);
    EXPECT_NEAR(r.topQuad.P1.y, -3.967, Tol3);
    EXPECT_NEAR(r.topQuad.P1.z, 7.75, Tol3);
}

TEST_F(Venue, FeetVenueComputesInMetres)
{
    CurrentUnitType = ztu_Feet;
    Init_VenueDim(venue);
    const Layout r = Compute(venue, speaker);
    EXPECT_NEAR(r.venue.Length, 18.288, Tol3);
    EXPECT_NEAR(r.venue.Width, 13.716, Tol3);
    EXPECT_NEAR(r.venue.Height, 7.315, Tol3);
    EXPECT_NEAR(r.venue.Stage_Width, 10.973, Tol3);
    EXPECT_EQ(r.foh.Qty, 4);
    EXPECT_EQ(r.foh.Step, 3.0);
}

TEST_F(Venue, ListeningAreaRanges)
{
    TOryxLISIRec lisi;
    Calc_LISI(venue, lisi);
    EXPECT_EQ(lisi.x_Venue.min, 0);
    EXPECT_EQ(lisi.x_Venue.max, 20);
    EXPECT_EQ(lisi.y_Venue.min, -7.5);
    EXPECT_EQ(lisi.y_Venue.max, 7.5);
    EXPECT_EQ(lisi.x_Aud.min, 1.5);
    EXPECT_EQ(lisi.x_Aud.max, 19.5);
    EXPECT_EQ(lisi.y_Aud.min, -6);
    EXPECT_EQ(lisi.y_Aud.max, 6);
    // Centred on the audience and not on the room: the audience runs from 1.5 to 19.5, its middle
    // is 10.5, and 10.5 - 12.728 / 2 = 4.136.
    EXPECT_NEAR(lisi.x_LISI.min, 4.136, Tol3);
    EXPECT_NEAR(lisi.x_LISI.max, 16.864, Tol3);
    EXPECT_NEAR(lisi.y_LISI.min, -4.243, Tol3);
    EXPECT_NEAR(lisi.y_LISI.max, 4.243, Tol3);
    for (const TMinMaxRec *z : {&lisi.z_Venue, &lisi.z_Aud, &lisi.z_LISI}) {
        EXPECT_EQ(z->min, 0);
        EXPECT_EQ(z->max, 0);
    }
}

TEST_F(Venue, AislesLargerThanTheVenue)
{
    venue.Aisle_Front = 15;
    venue.Aisle_Rear = 10;
    venue.Aisle_Sides = 8;
    TOryxLISIRec lisi;
    Calc_LISI(venue, lisi);
    // Inverted ranges collapse onto their lower end.
    EXPECT_EQ(lisi.x_Aud.min, 15);
    EXPECT_EQ(lisi.x_Aud.max, 15);
    // The side aisles would put the lower bound at -7.5 + 8 = 0.5 and the upper at 7.5 - 8 = -0.5;
    // the upper one is raised to 0.5.
    EXPECT_EQ(lisi.y_Aud.min, 0.5);
    EXPECT_EQ(lisi.y_Aud.max, 0.5);
    EXPECT_EQ(lisi.x_LISI.min, 15);
    EXPECT_EQ(lisi.x_LISI.max, 15);
    // Across the room the LISI range collapses onto the centre line at 0, not onto the audience's
    // 0.5.
    EXPECT_EQ(lisi.y_LISI.min, 0);
    EXPECT_EQ(lisi.y_LISI.max, 0);

    // The surround steps fall back on the full half-width and the aisles.
    TOryxSRRec sr;
    Calc_SR(venue, speaker, lisi, sr);
    const double c = sr.SideStep / (venue.Width / 2);
    EXPECT_NEAR(c, 1.0277, 0.0001);
    // The rear step uses the aisle of 10, not the 20 - 15 = 5 that separates the rear wall from
    // the collapsed area. The factor of 1.0277 is the one of the default venue.
    EXPECT_DOUBLE_EQ(sr.RearStep, c * venue.Aisle_Rear);
    EXPECT_DOUBLE_EQ(sr.FrontStep, c * venue.Aisle_Front);
}

// ---------------------------------------------------------- rounding

// Finds a venue length for which Length / step is exactly aQuotient,
// moving aVary (which the step depends on) by an ulp where no length
// reaches it for the current step.
template <class StepOf>
double LengthForQuotient(double &aVary, StepOf aStepOf, double aQuotient)
{
    // aVary is a reference into the caller's venue and keeps its last nudge, so the length
    // returned fits the venue as it then stands. aStepOf must recompute the step from that venue
    // on each call.
    for (int i = 0; i < 100; ++i, aVary = std::nextafter(aVary, HUGE_VAL)) {
        const double step = aStepOf();
        const double length = aQuotient * step;
        // Rounding in the product can put the quotient an ulp away from the target, so the
        // neighbouring lengths on either side are tried as well.
        for (double l : {length, std::nextafter(length, 0.0), std::nextafter(length, HUGE_VAL)})
            if (l / step == aQuotient)
                return l;
    }
    // Records a failure without stopping the test, so the caller goes on with a length of 0 and
    // its own quotient check fails too.
    ADD_FAILURE() << "no length gives " << aQuotient;
    return 0;
}

struct TieCase
{
    double quotient;
    int32_t sideQty; // surrounds keep the rounded value
    int32_t f2rQty;  // top surrounds raise it to at least 1
};

class RoundingTies : public Venue, public testing::WithParamInterface<TieCase>
{};

TEST_P(RoundingTies, HalvesGoToEven)
{
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. With 0.5 the surround count
    // is 0, while the top count is raised to 1. The quotients 0.4375 and 2.5625 are no ties and go
    // to the nearest number.
    const TieCase t = GetParam();
    TOryxLISIRec lisi;
    TOryxSRRec sr;
    TOryxTopRec top;
    // The side step depends on the width, the top step on the height; neither
    // on the length.
    TOryxVenueDimRec side = venue, rows = venue;
    side.Length = LengthForQuotient(
        side.Width,
        [&] {
            Calc_LISI(side, lisi);
            Calc_SR(side, speaker, lisi, sr);
            return sr.SideStep;
        },
        t.quotient);
    rows.Length = LengthForQuotient(
        rows.Height,
        [&] {
            Calc_Top(rows, speaker, top);
            return top.F2RStep;
        },
        t.quotient);

    // Computed afresh, since the records still hold the counts from the search, made before the
    // new length was stored.
    Calc_LISI(side, lisi);
    Calc_SR(side, speaker, lisi, sr);
    EXPECT_EQ(side.Length / sr.SideStep, t.quotient);
    EXPECT_EQ(sr.SideQty, t.sideQty);
    Calc_Top(rows, speaker, top);
    EXPECT_EQ(rows.Length / top.F2RStep, t.quotient);
    EXPECT_EQ(top.F2RQty, t.f2rQty);
}

INSTANTIATE_TEST_SUITE_P(Venue, RoundingTies,
                         testing::Values(TieCase{0.5, 0, 1}, TieCase{1.5, 2, 2}, TieCase{2.5, 2, 2},
                                         TieCase{3.5, 4, 4}, TieCase{4.5, 4, 4},
                                         TieCase{0.4375, 0, 1}, TieCase{2.5625, 3, 3}));

TEST_F(Venue, CountsRoundThroughSixtyFourBits)
{
    // Just inside and just outside the Integer range, both signs; a
    // negative step comes from a surround coverage between 360 and 720.
    TOryxLISIRec lisi;
    Calc_LISI(venue, lisi);
    struct Case
    {
        double hcov, quotient;
        std::optional<int32_t> qty; // none: range error
    };
    // 2147483647.4 rounds down to the largest 32-bit value, while .6 rounds up to 2147483648, one
    // too many. At the lower end -2147483648.4 rounds to the smallest value and .6 falls below it.
    const Case cases[] = {
        {120, 2147483647.4, 2147483647},
        {120, 2147483647.6, std::nullopt},
        {120, 5e11, std::nullopt},
        {600, -2147483648.4, std::numeric_limits<int32_t>::min()},
        {600, -2147483648.6, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quotient);
        TOryxSpeakerRec s = speaker;
        s.SR_hcov = c.hcov;
        TOryxSRRec sr;
        Calc_SR(venue, s, lisi, sr);
        TOryxVenueDimRec v = venue;
        // The first Calc_SR call was only needed for the side step, which does not depend on the
        // length. The length can then be chosen to give the wanted quotient, and a negative
        // quotient times a negative step still makes it positive.
        v.Length = c.quotient * sr.SideStep;
        Calc_LISI(v, lisi);
        if (c.qty) {
            Calc_SR(v, s, lisi, sr);
            EXPECT_EQ(sr.SideQty, *c.qty);
        } else {
            EXPECT_THROW(Calc_SR(v, s, lisi, sr), ERangeError);
        }
        // Back to the default venue's area, which the next case needs for its first Calc_SR call.
        Calc_LISI(venue, lisi);
    }
}

// ---------------------------------------------------------- failures

TEST_F(Venue, FrontOfHouseWithoutAStepHasThreeSpeakers)
{
    // Coverage 0 or 360 gives a step of exactly 0, 540 a negative one that
    // is clamped; the quotient is then infinite or undefined.
    for (double cov : {0.0, 360.0, 540.0, 720.0, -360.0}) {
        SCOPED_TRACE(cov);
        TOryxSpeakerRec s = speaker;
        s.FOH_hcov = cov;
        TOryxFOHRec foh;
        ASSERT_NO_THROW(Calc_FOH(venue, s, foh));
        EXPECT_EQ(foh.Step, 0.0);
        // The zero must be a positive one. The comparison above cannot tell, because -0.0 equals
        // 0.0, but dividing a length by -0.0 would give minus infinity.
        EXPECT_FALSE(std::signbit(foh.Step));
        EXPECT_EQ(foh.Qty, 3);
        EXPECT_EQ(foh.Height, 8);
    }
    // A stage of width 0 makes the quotient 0/0.
    TOryxVenueDimRec v = venue;
    // The step is capped at half the stage width, here 0, so the quotient is 0 / 0 and the minimum
    // of three speakers applies.
    v.Stage_Width = 0;
    TOryxFOHRec foh;
    ASSERT_NO_THROW(Calc_FOH(v, speaker, foh));
    EXPECT_EQ(foh.Qty, 3);
    EXPECT_EQ(foh.Step, 0.0);
}

TEST_F(Venue, TopSurroundsWithoutAStepCountOne)
{
    // A step of 0 (coverage 0 or 360), a negative one (360 to 720) and one
    // so small that the quotient leaves the 64-bit range all give 1.
    for (double cov : {0.0, 360.0, 600.0, 1e-17}) {
        SCOPED_TRACE(cov);
        TOryxSpeakerRec s = speaker;
        s.Top_f2r_cov = s.Top_s2s_cov = cov;
        TOryxTopRec top;
        ASSERT_NO_THROW(Calc_Top(venue, s, top));
        EXPECT_EQ(top.F2RQty, 1);
        EXPECT_EQ(top.S2SQty, 1);
        EXPECT_EQ(top.TotalQty, 1);
        EXPECT_EQ(top.Height, 8);
    }
    // Only the front-to-rear coverage is changed here, to pin the step itself at 0 and not just
    // the count.
    TOryxSpeakerRec s = speaker;
    s.Top_f2r_cov = 360;
    TOryxTopRec top;
    Calc_Top(venue, s, top);
    EXPECT_EQ(top.F2RStep, 0.0);
}

TEST_F(Venue, TopSurroundsBeyondTheIntegerRangeFail)
{
    // Hundreds of billions of rows: within 64 bits, beyond an Integer.
    TOryxSpeakerRec s = speaker;
    s.Top_s2s_cov = 1e-10;
    TOryxTopRec top;
    // 77 marks a field as untouched. The checks after the exception show how far Calc_Top got: the
    // front-to-rear count and the side-to-side step are stored, the count that failed and the
    // total are not.
    top.S2SQty = 77;
    top.TotalQty = 77;
    EXPECT_THROW(Calc_Top(venue, s, top), ERangeError);
    EXPECT_EQ(top.F2RQty, 3);
    EXPECT_GT(top.S2SStep, 0);
    EXPECT_EQ(top.S2SQty, 77);
    EXPECT_EQ(top.TotalQty, 77);
}

TEST_F(Venue, TopTotalBeyondTheIntegerRangeOverflows)
{
    TOryxSpeakerRec s = speaker;
    // Each count fits on its own, but both exceed 100000, so their product is over 10 billion. It
    // is the multiplication that fails, hence EIntOverflow and not ERangeError.
    s.Top_f2r_cov = s.Top_s2s_cov = 0.001;
    TOryxTopRec top;
    top.TotalQty = 77;
    EXPECT_THROW(Calc_Top(venue, s, top), EIntOverflow);
    EXPECT_GT(top.F2RQty, 100000);
    EXPECT_GT(top.S2SQty, 100000);
    EXPECT_EQ(top.TotalQty, 77);

    // Just inside the range the product is kept.
    s.Top_f2r_cov = s.Top_s2s_cov = 0.02;
    // Coverages twenty times larger make each count about twenty times smaller, which brings the
    // product back into the 32-bit range.
    ASSERT_NO_THROW(Calc_Top(venue, s, top));
    EXPECT_EQ(int64_t(top.TotalQty), int64_t(top.F2RQty) * top.S2SQty);
}

TEST_F(Venue, FrontOfHouseBeyondTheIntegerRangeFails)
{
    TOryxSpeakerRec s = speaker;
    s.FOH_hcov = 1e-8;
    TOryxFOHRec foh;
    // Height and step are stored before the count is converted, so they are set after the failure
    // while the count keeps its 77.
    foh.Qty = 77;
    EXPECT_THROW(Calc_FOH(venue, s, foh), ERangeError);
    EXPECT_EQ(foh.Height, 8);
    EXPECT_GT(foh.Step, 0);
    EXPECT_EQ(foh.Qty, 77);
}

TEST_F(Venue, SurroundsWithoutAStepFail)
{
    // No minimum: the integer-indefinite value itself is out of range.
    for (double cov : {0.0, 360.0}) {
        SCOPED_TRACE(cov);
        TOryxSpeakerRec s = speaker;
        s.SR_hcov = cov;
        TOryxLISIRec lisi;
        Calc_LISI(venue, lisi);
        TOryxSRRec sr;
        // Unlike the front-of-house and top counts, a surround count has no lower limit to rescue
        // it. The side step is stored, the side count fails, and the rear step is never reached.
        sr.SideQty = 77;
        sr.RearStep = 77;
        EXPECT_THROW(Calc_SR(venue, s, lisi, sr), ERangeError);
        EXPECT_EQ(sr.SideStep, 0.0);
        EXPECT_EQ(sr.SideQty, 77);
        EXPECT_EQ(sr.RearStep, 77);
    }
}

TEST_F(Venue, SurroundsWithNegativeSinesPlaceNothing)
{
    TOryxSpeakerRec s = speaker;
    s.SR_hcov = 600;
    TOryxLISIRec lisi;
    Calc_LISI(venue, lisi);
    TOryxSRRec sr;
    ASSERT_NO_THROW(Calc_SR(venue, s, lisi, sr));
    // The step is negative, so the count is too. Calc_SR stores it without an error, and code that
    // places speakers has to treat a count below zero as none.
    EXPECT_LT(sr.SideQty, 0);
    EXPECT_LT(sr.FrontQty, 0);
    EXPECT_LT(sr.RearQty, 0);

    for (int32_t wall = 0; wall < 4; ++wall) {
        // Recognisable values, to show that Get_SR_Positions reports the negative count but leaves
        // the points alone.
        T3Vector first{1, 2, 3}, last{4, 5, 6};
        double horiz = 0, vert = 0;
        int32_t qty = 0;
        Get_SR_Positions(venue, sr, wall, first, last, horiz, vert, qty);
        EXPECT_LT(qty, 0);
        EXPECT_EQ(first.x, 1);
        EXPECT_EQ(last.z, 6);
    }
}

// ---------------------------------------------------------- positions

TEST_F(Venue, FrontOfHousePositions)
{
    TOryxFOHRec foh;
    // Five speakers span four steps of 3, that is 12, centred on y = 0: from -6 to 6. They stand
    // 0.25 in from the front wall.
    foh.Qty = 5;
    foh.Step = 3;
    foh.Height = 8;
    T3Vector first{}, last{};
    double horiz = -1, vert = -1;
    Get_FOH_Positions(venue, foh, first, last, horiz, vert);
    EXPECT_EQ(first.x, 0.25);
    EXPECT_EQ(first.y, -6);
    EXPECT_EQ(first.z, 8);
    EXPECT_EQ(last.x, 0.25);
    EXPECT_EQ(last.y, 6);
    EXPECT_EQ(last.z, 8);
    EXPECT_EQ(horiz, 0);
    EXPECT_EQ(vert, 10);

    // A count of 0 gives the same single point on the centre line as a count of 1, not a point
    // half a step to the wrong side.
    for (int32_t qty : {1, 0}) {
        foh.Qty = qty;
        Get_FOH_Positions(venue, foh, first, last, horiz, vert);
        EXPECT_EQ(first.y, 0);
        EXPECT_EQ(last.y, 0);
        EXPECT_EQ(first.x, 0.25);
        EXPECT_EQ(last.z, 8);
    }
}

struct WallCase
{
    int32_t wall;
    int32_t qty;
    double horiz;
    T3Vector first, last;
};

class SurroundWalls : public Venue, public testing::WithParamInterface<WallCase>
{};

// Venue 20 by 16, surround layer at 2.5; side step 4, front step 5, rear step 3.
TEST_P(SurroundWalls, RowEndPoints)
{
    // Each wall has a step of its own, and the three steps differ, so a wall that used another
    // wall's step would fail.
    const WallCase w = GetParam();
    venue.Width = 16;
    TOryxSRRec sr;
    sr.SideQty = sr.FrontQty = sr.RearQty = w.qty;
    sr.SideStep = 4;
    sr.FrontStep = 5;
    sr.RearStep = 3;
    sr.Height = 2.5;
    T3Vector first{}, last{};
    double horiz = 0, vert = 0;
    int32_t qty = -1;
    Get_SR_Positions(venue, sr, w.wall, first, last, horiz, vert, qty);
    EXPECT_EQ(qty, w.qty);
    EXPECT_EQ(horiz, w.horiz);
    EXPECT_EQ(vert, 10);
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(first[i], w.first[i]) << "first " << i;
        EXPECT_DOUBLE_EQ(last[i], w.last[i]) << "last " << i;
    }
}

// Walls 0 and 1 are the long sides, 2 is the front and 3 the rear. A row is centred on its wall:
// three speakers at a step of 4 run from 10 - 4 to 10 + 4, set in by 0.25 at y = 8 - 0.25 = 7.75.
// The horizontal angle turns each speaker towards the room.
INSTANTIATE_TEST_SUITE_P(Venue, SurroundWalls,
                         testing::Values(WallCase{0, 3, 90, {6, -7.75, 2.5}, {14, -7.75, 2.5}},
                                         WallCase{1, 3, -90, {6, 7.75, 2.5}, {14, 7.75, 2.5}},
                                         WallCase{2, 3, 0, {0.25, -5, 2.5}, {0.25, 5, 2.5}},
                                         WallCase{3, 3, 180, {19.75, -3, 2.5}, {19.75, 3, 2.5}},
                                         WallCase{0, 1, 90, {10, -7.75, 2.5}, {10, -7.75, 2.5}},
                                         WallCase{1, 1, -90, {10, 7.75, 2.5}, {10, 7.75, 2.5}},
                                         WallCase{2, 1, 0, {0.25, 0, 2.5}, {0.25, 0, 2.5}},
                                         WallCase{3, 1, 180, {19.75, 0, 2.5}, {19.75, 0, 2.5}}));

TEST_F(Venue, WallWithoutSpeakersKeepsTheCallersPoints)
{
    TOryxSRRec sr;
    sr.SideQty = 2;
    sr.SideStep = 4;
    sr.FrontQty = 0;
    sr.Height = 2.5;
    T3Vector first{}, last{};
    double horiz = 0, vert = 0;
    int32_t qty = -1;
    // Wall 1 fills the points first, so they hold known values when the empty wall 2 is asked for
    // through the same variables. The side position is 7.5 - 0.25 = 7.25.
    Get_SR_Positions(venue, sr, 1, first, last, horiz, vert, qty);
    const T3Vector wall1 = first;
    Get_SR_Positions(venue, sr, 2, first, last, horiz, vert, qty);
    EXPECT_EQ(qty, 0);
    EXPECT_EQ(horiz, 0);
    EXPECT_EQ(vert, 10);
    EXPECT_EQ(first.x, wall1.x);
    EXPECT_EQ(first.y, wall1.y);
    EXPECT_EQ(first.z, wall1.z);
    EXPECT_EQ(first.y, 7.25);
}

TEST_F(Venue, FrontWallWithoutSpeakersTestsTheSecondLayerOnWallOne)
{
    // A wide front aisle pushes the front step beyond twice the width.
    venue.Width = 4;
    venue.Aisle_Sides = 0.5;
    venue.Length = 40;
    venue.Aisle_Front = 30;
    const Layout r = Compute(venue, speaker);
    // The LISI area begins about 31.4 m from the front wall, so the front step is about 32.3 and 4
    // / 32.3 rounds to 0. The front point is then still the one wall 1 left behind, at y = 2 -
    // 0.25.
    ASSERT_EQ(r.sr.FrontQty, 0);
    ASSERT_GE(r.sr.SideQty, 2);
    EXPECT_EQ(r.frontPoint.y, venue.Width / 2 - 0.25);
    EXPECT_GT(r.frontPoint.x, 0.25);
    EXPECT_EQ(r.needsSecondLayer, Needs_SecondLayer(speaker.SR_vcov, venue.Width / 2 - 0.25,
                                                    r.sr.Height, r.topQuad.P1.y, r.topQuad.P1.z));
}

TEST_F(Venue, NoSurroundsOnWallsZeroToTwoGiveARepeatableAnswer)
{
    // With every earlier wall empty the front point is the caller's
    // initial one, the origin, which counts as 90 degrees.
    speaker.SR_hcov = 600;
    const Layout a = Compute(venue, speaker);
    const Layout b = Compute(venue, speaker);
    // With walls 0 to 2 empty the front point stays at the origin, whose elevation counts as 90
    // degrees. The top angle cannot exceed that, so the gap is never positive and no second layer
    // is asked for.
    ASSERT_LE(a.sr.SideQty, 0);
    ASSERT_LE(a.sr.FrontQty, 0);
    EXPECT_EQ(a.frontPoint.x, 0);
    EXPECT_EQ(a.frontPoint.y, 0);
    EXPECT_EQ(a.frontPoint.z, 0);
    EXPECT_FALSE(a.needsSecondLayer);
    EXPECT_EQ(a.needsSecondLayer, b.needsSecondLayer);
}

struct TopCase
{
    const char *name;
    int32_t f2r, s2s;
    T3Vector p1, p2, p3, p4;
};

class TopGrid : public Venue, public testing::WithParamInterface<TopCase>
{};

// Venue 20 by 16 by 8; steps 6 front to rear and 4 side to side.
TEST_P(TopGrid, Corners)
{
    // The corners run round the rectangle: P1 to P2 along the length, P2 to P3 across, and P4
    // beside P1.
    const TopCase t = GetParam();
    venue.Width = 16;
    TOryxTopRec top;
    top.F2RQty = t.f2r;
    top.S2SQty = t.s2s;
    top.F2RStep = 6;
    top.S2SStep = 4;
    top.Height = 8;
    TQuadRec quad{};
    double horiz = -1, vert = -1;
    int32_t f2r = 0, s2s = 0;
    Get_Top_Positions(venue, top, quad, horiz, vert, f2r, s2s);
    EXPECT_EQ(horiz, 0);
    EXPECT_EQ(vert, 90);
    EXPECT_EQ(f2r, t.f2r);
    EXPECT_EQ(s2s, t.s2s);
    const T3Vector *got[4] = {&quad.P1, &quad.P2, &quad.P3, &quad.P4};
    const T3Vector *want[4] = {&t.p1, &t.p2, &t.p3, &t.p4};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ((*got[c])[i], (*want[c])[i]) << "P" << c + 1 << " [" << i << "]";
}

// The grid is centred at x = 10, y = 0: three rows at 6 reach from 4 to 16, and two at 4 from -2
// to 2. With one row in a direction the corners fall together in pairs, and with a single speaker
// all four coincide.
INSTANTIATE_TEST_SUITE_P(
    Venue, TopGrid,
    testing::Values(
        TopCase{"grid", 3, 2, {4, -2, 7.75}, {16, -2, 7.75}, {16, 2, 7.75}, {4, 2, 7.75}},
        TopCase{"rows", 3, 1, {4, 0, 7.75}, {16, 0, 7.75}, {16, 0, 7.75}, {4, 0, 7.75}},
        TopCase{"column", 1, 3, {10, -4, 7.75}, {10, -4, 7.75}, {10, 4, 7.75}, {10, 4, 7.75}},
        TopCase{"single", 1, 1, {10, 0, 7.75}, {10, 0, 7.75}, {10, 0, 7.75}, {10, 0, 7.75}}),
    [](const testing::TestParamInfo<TopCase> &info) { return std::string(info.param.name); });

TEST(SecondLayer, GapAgainstTheCoverageAngle)
{
    // Default venue's points: 62.89 - 21.41 = 41.48 >= 21.21.
    EXPECT_TRUE(Needs_SecondLayer(60, -6.376, 2.5, -3.967, 7.75));
    // A point on the centre line counts as 90 degrees, whatever its height.
    EXPECT_TRUE(Needs_SecondLayer(60, -6.376, 2.5, 0, 7.75));
    // Here the front point is the one at 90 degrees, so the gap is 62.89 - 90 = -27.11. The gap
    // itself carries a sign; only the two angles are absolute.
    EXPECT_FALSE(Needs_SecondLayer(60, 0, 2.5, -3.967, 7.75));
    // Sides do not matter: the angles are absolute.
    EXPECT_TRUE(Needs_SecondLayer(60, 6.376, -2.5, 3.967, 7.75));
    // A wide vertical coverage needs a wider gap (42.43 degrees for 180).
    EXPECT_FALSE(Needs_SecondLayer(180, -6.376, 2.5, -3.967, 7.75));
}

TEST(SecondLayer, EqualityCounts)
{
    // Coverage 0 or 360 makes the required gap exactly 0.
    for (double cov : {0.0, 360.0}) {
        // Equal points give a gap of exactly 0, which satisfies a required gap of 0. Lowering the
        // top point to 3.9 makes the gap slightly negative, and that is refused.
        EXPECT_TRUE(Needs_SecondLayer(cov, -3, 4, -3, 4));
        EXPECT_TRUE(Needs_SecondLayer(cov, 0, 1, 0, 2));
        EXPECT_FALSE(Needs_SecondLayer(cov, -3, 4, -3, 3.9));
    }
}

TEST_F(Venue, SecondLayerHeightIsMidwayToTheCeiling)
{
    // (2.5 + 8) / 2 = 5.25 for seated listeners and (2.9 + 8) / 2 = 5.45 for standing ones. The
    // ceiling height comes from the top record.
    TOryxTopRec top;
    top.Height = 8;
    EXPECT_EQ(Calc_SecondLayerHeight(venue, top), 5.25);
    venue.AudienceType = aud_Standing;
    EXPECT_DOUBLE_EQ(Calc_SecondLayerHeight(venue, top), 5.45);
}

TEST(Positions, HeightAndDistances)
{
    T3Vector a{1, 2, 3}, b{4, 5, 6};
    Set_PositionsHeight(a, b, 7.5);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.z, 7.5);
    EXPECT_EQ(b.y, 5);
    EXPECT_EQ(b.z, 7.5);
    // The horizontal distance ignores the height: 3 and 4 give 5 whatever z is. The vertical one
    // is the height without its sign.
    EXPECT_EQ(Get_HorizDistance(T3Vector{3, -4, 9}), 5);
    EXPECT_EQ(Get_VertDistance(T3Vector{3, -4, -2}), 2);
}

// ---------------------------------------------------------- units

TEST_F(Venue, VenueToMetresConvertsTheTenLengths)
{
    // The venue was filled in metres by SetUp; after this its 20 is read as 20 ft, which is 20 *
    // 0.3048 = 6.096 m.
    CurrentUnitType = ztu_Feet;
    TOryxVenueDimRec feet = venue; // 20 ft, 15 ft, ...
    feet.AudienceType = aud_Standing;
    TOryxVenueDimRec metres;
    VenueDim_ToMetres(feet, metres);
    EXPECT_DOUBLE_EQ(metres.Length, 6.096);
    EXPECT_DOUBLE_EQ(metres.Width, 4.572);
    EXPECT_DOUBLE_EQ(metres.Height, 2.4384);
    EXPECT_DOUBLE_EQ(metres.Stage_Width, 3.6576);
    EXPECT_DOUBLE_EQ(metres.Stage_Floor, 0.3048);
    EXPECT_DOUBLE_EQ(metres.Stage_Height, 2.4384);
    EXPECT_DOUBLE_EQ(metres.Stage_Depth, 0.6096);
    EXPECT_DOUBLE_EQ(metres.Aisle_Front, 0.4572);
    EXPECT_DOUBLE_EQ(metres.Aisle_Sides, 0.4572);
    EXPECT_DOUBLE_EQ(metres.Aisle_Rear, 0.1524);
    EXPECT_EQ(metres.AudienceType, aud_Standing);
    EXPECT_EQ(feet.Length, 20); // the source stays in feet

    // Converts in place, with the target unit before the source unit: metres become feet here, and
    // 6.096 returns to 20. Swapped arguments would convert the wrong way.
    Convert_VenueDim(metres, ztu_Feet, ztu_Meter);
    EXPECT_DOUBLE_EQ(metres.Length, 20);
    EXPECT_DOUBLE_EQ(metres.Aisle_Rear, 0.5);

    CurrentUnitType = ztu_Meter;
    VenueDim_ToMetres(feet, metres);
    EXPECT_EQ(metres.Length, 20);
    EXPECT_EQ(metres.Aisle_Rear, 0.5);
}

// A venue converted to feet computes as the same venue in metres, to the
// bit, although the lengths come back from feet a bit off: 15 m as
// 14.999999999999998, on which a stage of five 3 m steps keeps one speaker
// fewer.
TEST_F(Venue, VenueInFeetComputesAsTheSameVenueInMetres)
{
    struct Case
    {
        const char *name;
        std::function<void(TOryxVenueDimRec &)> change;
    };
    const Case cases[] = {
        {"default venue", [](TOryxVenueDimRec &) {}},
        {"35 m hall", [](TOryxVenueDimRec &v) { v.Length = 35; }},
        {"standing, low",
         [](TOryxVenueDimRec &v) {
             v.AudienceType = aud_Standing;
             v.Height = 4;
             v.Stage_Height = 4;
         }},
        {"a stage five steps wide", [](TOryxVenueDimRec &v) { v.Stage_Width = 15; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CurrentUnitType = ztu_Meter;
        TOryxVenueDimRec metric = venue;
        c.change(metric);
        const Layout inMetres = Compute(metric, speaker);
        TOryxVenueDimRec feet = metric;
        // The unit is switched only after the metric layout has been computed and the copy
        // converted, because Compute reads CurrentUnitType at the moment it is called.
        Convert_VenueDim(feet, ztu_Feet, ztu_Meter);
        CurrentUnitType = ztu_Feet;
        const Layout inFeet = Compute(feet, speaker);
        // Exact comparison on purpose. At 14.999999999999998 a stage of 15 holds only four whole
        // steps of 3, so five speakers instead of six; VenueDim_ToMetres has to return exactly 15.
        EXPECT_EQ(inFeet.venue.Length, metric.Length);
        EXPECT_EQ(inFeet.venue.Stage_Width, metric.Stage_Width);
        EXPECT_EQ(inFeet.foh.Qty, inMetres.foh.Qty);
        EXPECT_EQ(inFeet.foh.Step, inMetres.foh.Step);
        EXPECT_EQ(inFeet.sr.FrontQty, inMetres.sr.FrontQty);
        EXPECT_EQ(inFeet.sr.SideQty, inMetres.sr.SideQty);
        EXPECT_EQ(inFeet.sr.RearQty, inMetres.sr.RearQty);
        EXPECT_EQ(inFeet.sr.SideStep, inMetres.sr.SideStep);
        EXPECT_EQ(inFeet.top.TotalQty, inMetres.top.TotalQty);
        EXPECT_EQ(inFeet.top.F2RStep, inMetres.top.F2RStep);
        EXPECT_EQ(inFeet.needsSecondLayer, inMetres.needsSecondLayer);
    }
    // The round trip is off in the last bit; a length below a nanometre is
    // kept rather than lost.
    TOryxVenueDimRec feet = venue;
    feet.Stage_Width = 12 / 0.3048;
    feet.Aisle_Rear = 1e-12;
    EXPECT_NE(feet.Stage_Width * 0.3048, 12);
    CurrentUnitType = ztu_Feet;
    TOryxVenueDimRec metres;
    VenueDim_ToMetres(feet, metres);
    EXPECT_EQ(metres.Stage_Width, 12);
    // The tiny aisle comes back as the plain product. Cleaning up the last bits must not round
    // such a length to 0.
    EXPECT_EQ(metres.Aisle_Rear, 1e-12 * 0.3048);
}

TEST_F(Venue, CoveragesHaveNoLengthUnit)
{
    // Angles pass through both conversions unchanged even with feet current, so a coverage of 90
    // stays 90.
    CurrentUnitType = ztu_Feet;
    TOryxSpeakerRec copy;
    Speaker_ToMetres(speaker, copy);
    EXPECT_EQ(copy.FOH_hcov, 90);
    EXPECT_EQ(copy.SR_vcov, 60);
    EXPECT_EQ(copy.Top_s2s_cov, 100);
    Convert_Speaker(copy, ztu_Feet, ztu_Meter);
    EXPECT_EQ(copy.Top_f2r_cov, 100);
}

} // namespace
