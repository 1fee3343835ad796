/*
 * Checks the parts of the drawing helpers that work on plain data: pick names, the reading of a
 * select buffer, the geometry of a speaker's box and the arrays of a quad batch. The box tests
 * build six quads with Get_SpeakerBoxQuads, where quad 0 is the front and quad 5 the back, and
 * measure them with the small vector helpers below. Pick names come from a counter that outlives a
 * single call, so their test relies on differences and not on a starting value.
 */
#include "app/view3d/Oryx_DrawGL_Utils.h"
#include "tests/support/QuadGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The tolerance absorbs the rounding of sines and cosines in turned boxes; the trace tells which
// point failed.
void ExpectNear(const T3Vector &aActual, const T3Vector &aExpected, const char *aWhat)
{
    SCOPED_TRACE(aWhat);
    EXPECT_NEAR(aActual.x, aExpected.x, 1e-12);
    EXPECT_NEAR(aActual.y, aExpected.y, 1e-12);
    EXPECT_NEAR(aActual.z, aExpected.z, 1e-12);
}

T3Vector CenterOf(const TQuadRec &q)
{
    return {(q.P1.x + q.P2.x + q.P3.x + q.P4.x) / 4, (q.P1.y + q.P2.y + q.P3.y + q.P4.y) / 4,
            (q.P1.z + q.P2.z + q.P3.z + q.P4.z) / 4};
}

// Opposite faces lie evenly about the middle of a box, so the mean of the six face centres is its
// centre, however it is turned. The sum relies on a default T3Vector being zero.
T3Vector BoxCenter(const TSpeakerBoxQuads &aQuads)
{
    T3Vector c;
    for (const TQuadRec &q : aQuads) {
        const T3Vector m = CenterOf(q);
        c = {c.x + m.x / 6, c.y + m.y / 6, c.z + m.z / 6};
    }
    return c;
}

} // namespace

// ---------------------------------------------------------------------------
// Pick names and the select buffer

TEST(PickNames, RunUpAndWrapAfter999999)
{
    // The first name depends on what was drawn from the counter before, so it is only a reference.
    // The modulus lets the check hold even if the wrap falls between these two calls.
    uint32_t previous = NextPickname();
    uint32_t current = NextPickname();
    EXPECT_EQ(current, (previous + 1) % 1000000);
    // Run up to the top of the range.
    while (current != 999999)
        current = NextPickname();
    EXPECT_EQ(NextPickname(), 0u);
    EXPECT_EQ(NextPickname(), 1u);
}

struct TPickCase
{
    const char *Name;
    int32_t Hits;
    std::vector<uint32_t> Buffer;
    bool Found;
    uint32_t Pickname;
};

class NearestPickname : public testing::TestWithParam<TPickCase>
{};

// Records compare by the mean of their two depths: 300 and 500 give 400, which loses to 100 and
// 200 with 150, while 50 and 150 tie with 100 and 100. A record without names still takes up three
// entries, which must be skipped to reach the next. Reading stops at a record that claims more
// names than the buffer holds.
TEST_P(NearestPickname, FromSelectBuffer)
{
    const TPickCase &c = GetParam();
    // A value that none of the cases expects, which shows that the name is left untouched when
    // nothing is found.
    uint32_t name = 4711;
    EXPECT_EQ(Get_NearestPickname(c.Hits, c.Buffer, name), c.Found);
    EXPECT_EQ(name, c.Found ? c.Pickname : 4711u);
}

// Records: name count, minimum depth, maximum depth, names.
INSTANTIATE_TEST_SUITE_P(
    Cases, NearestPickname,
    testing::Values(TPickCase{"NoHits", 0, {1, 5, 5, 9}, false, 0},
                    TPickCase{"Overflow", -1, {1, 5, 5, 9}, false, 0},
                    TPickCase{"OneHit", 1, {1, 10, 20, 7}, true, 7},
                    TPickCase{
                        "NearerLaterRecordWins", 2, {1, 300, 500, 3, 1, 100, 200, 8}, true, 8},
                    TPickCase{"TieKeepsTheFirst", 2, {1, 50, 150, 3, 1, 100, 100, 8}, true, 3},
                    TPickCase{"FirstNameOfTheRecord", 1, {2, 0, 0, 0, 12}, true, 0},
                    TPickCase{"EmptyRecordPassedOver", 2, {0, 1, 1, 2, 9, 9, 4, 5}, true, 4},
                    TPickCase{"OnlyEmptyRecords", 2, {0, 1, 1, 0, 2, 2}, false, 0},
                    // Depths near 2^32 must not wrap when averaged.
                    TPickCase{"FullDepthRange",
                              2,
                              {1, 0xFFFFFFF0u, 0xFFFFFFFFu, 1, 1, 0x7FFFFFFFu, 0xFFFFFFFFu, 2},
                              true,
                              2},
                    TPickCase{"RecordBeyondTheBuffer", 2, {1, 9, 9, 6, 5, 1, 1, 2}, true, 6},
                    TPickCase{"HitCountBeyondTheBuffer", 5, {1, 9, 9, 6}, true, 6}),
    [](const testing::TestParamInfo<TPickCase> &info) { return info.param.Name; });

// ---------------------------------------------------------------------------
// Speaker box

TEST(SpeakerBox, UnturnedBoxAtTheOrigin)
{
    TSpeakerBoxQuads quads;
    Get_SpeakerBoxQuads({}, quads, 1.0);
    // At scale 1 the box is 0.16 deep along x, 0.2 wide along y and 0.32 high along z.
    ExpectNear(quads[0].P1, {0.16, -0.1, -0.16}, "front P1");
    ExpectNear(quads[0].P2, {0.16, 0.1, -0.16}, "front P2");
    ExpectNear(quads[0].P3, {0.16, 0.1, 0.16}, "front P3");
    ExpectNear(quads[0].P4, {0.16, -0.1, 0.16}, "front P4");
    // The back face sits on the position.
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(quads[5][i].x, 0.0);
}

TEST(SpeakerBox, ScaleAndPositionGiveItsExtent)
{
    TSpeakerBoxQuads quads;
    Get_SpeakerBoxQuads({{1, 2, 3}, {}}, quads, 2.0);
    // Starts with the bounds inside out, so that the first corner replaces both.
    T3Vector lo{1e9, 1e9, 1e9}, hi{-1e9, -1e9, -1e9};
    for (const TQuadRec &q : quads)
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], q[i][k]);
                hi[k] = std::max(hi[k], q[i][k]);
            }
    // Scale 2 doubles depth and half sizes to 0.32, 0.2 and 0.32. The low x stays at 1 because the
    // box grows forwards from its back face, while y and z grow to both sides.
    ExpectNear(lo, {1, 2 - 0.2, 3 - 0.32}, "low corner");
    ExpectNear(hi, {1 + 0.32, 2 + 0.2, 3 + 0.32}, "high corner");
}

// The turned position is there because an error in the rotation could flip the corner order
// without showing in the unturned box.
TEST(SpeakerBox, EveryFaceTurnsItsFrontOutwards)
{
    for (const TOryxPosRec pos : {TOryxPosRec{}, TOryxPosRec{{4, -3, 7}, {35, -120, 0}}}) {
        TSpeakerBoxQuads quads;
        Get_SpeakerBoxQuads(pos, quads, 1.0);
        const T3Vector centre = BoxCenter(quads);
        for (int f = 0; f < 6; ++f) {
            const T3Vector n = FrontNormal(quads[f]);
            const T3Vector c = CenterOf(quads[f]);
            // The dot product of the normal with the way from the box's centre to the face's
            // centre is positive only if the normal points away from the box.
            const double outwards =
                n.x * (c.x - centre.x) + n.y * (c.y - centre.y) + n.z * (c.z - centre.z);
            EXPECT_GT(outwards, 0.0) << "face " << f;
        }
    }
}

struct TAimCase
{
    double Horiz;
    double Vert;
    T3Vector Looks;
};

class SpeakerBoxAim : public testing::TestWithParam<TAimCase>
{};

TEST_P(SpeakerBoxAim, FrontFaceLooksAlongTheAim)
{
    const TAimCase &c = GetParam();
    TOryxPosRec pos;
    // The vertical angle belongs in a and the horizontal one in b; swapped, the case of 90 and 0
    // would look down instead of along y.
    pos.A.a = c.Vert;
    pos.A.b = c.Horiz;
    TSpeakerBoxQuads quads;
    Get_SpeakerBoxQuads(pos, quads, 1.0);
    ExpectNear(FrontNormal(quads[0]), c.Looks, "front normal");
    // The back face lies behind the front one along the aim.
    const T3Vector front = CenterOf(quads[0]), back = CenterOf(quads[5]);
    ExpectNear({front.x - back.x, front.y - back.y, front.z - back.z},
               {0.16 * c.Looks.x, 0.16 * c.Looks.y, 0.16 * c.Looks.z}, "depth");
}

// A positive vertical angle tilts the front down: 90 and 45 give y = cos 45° and z = -sin 45°,
// both of size √0.5.
INSTANTIATE_TEST_SUITE_P(Angles, SpeakerBoxAim,
                         testing::Values(TAimCase{0, 0, {1, 0, 0}}, TAimCase{90, 0, {0, 1, 0}},
                                         TAimCase{-90, 0, {0, -1, 0}}, TAimCase{180, 0, {-1, 0, 0}},
                                         TAimCase{0, 90, {0, 0, -1}},
                                         TAimCase{90, 45, {0, std::sqrt(0.5), -std::sqrt(0.5)}}));

// ---------------------------------------------------------------------------
// Vertex arrays

TEST(QuadBatch, KeepsCornersAndColoursInQuadOrder)
{
    TGLQuadBatch batch;
    EXPECT_TRUE(batch.IsEmpty());
    batch.Add_Quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0.5, 0.25, 1}, 0.75});
    batch.Add_Quad({{0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}}, Oryx_StageOpeningColor);
    ASSERT_EQ(batch.QuadCount(), 2u);
    // Two quads of four corners make 2 · 4 · 3 = 24 coordinates and 2 · 4 · 4 = 32 colour values,
    // as each corner carries its own colour.
    ASSERT_EQ(batch.Vertices().size(), 24u);
    ASSERT_EQ(batch.Colors().size(), 32u);
    // The second quad starts after the first one's 4 · 3 = 12 coordinates.
    const std::vector<float> secondQuad(batch.Vertices().begin() + 12, batch.Vertices().end());
    EXPECT_EQ(secondQuad, (std::vector<float>{0, 0, 2, 0, 1, 2, 1, 1, 2, 1, 0, 2}));
    for (int corner = 0; corner < 4; ++corner) {
        // Within a corner's four values, offset 1 is green and offset 3 is alpha; the second
        // quad's colours begin at 16.
        EXPECT_FLOAT_EQ(batch.Colors()[corner * 4 + 1], 0.25f);
        EXPECT_FLOAT_EQ(batch.Colors()[corner * 4 + 3], 0.75f);
        EXPECT_FLOAT_EQ(batch.Colors()[16 + corner * 4 + 3], 0.2f);
    }
    batch.Clear();
    EXPECT_TRUE(batch.IsEmpty());
}
