// What the scene's vertex arrays hand to each draw call, and the picture a
// speaker element makes from its shared box. The program's own calls of
// glDrawArrays pass through the recorder below on their way to the driver.

#include "MVLib/K_OpenGL.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "app/view3d/Oryx_DrawGL_Utils.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace {

struct TDrawCall
{
    GLint First;
    GLsizei Count;
};

bool gRecording = false;
std::vector<TDrawCall> gDrawCalls;

} // namespace

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    using TDrawArrays = void (*)(GLenum, GLint, GLsizei);
    static const auto driver = reinterpret_cast<TDrawArrays>(dlsym(RTLD_NEXT, "glDrawArrays"));
    if (gRecording)
        gDrawCalls.push_back({first, count});
    driver(mode, first, count);
}

namespace {

constexpr int cUtilsSide = 300;
// The most corners one call of the element drawing may take.
constexpr GLsizei cMaxCorners = 65536;

class DrawCallsGL : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(GL_LoadLibraries()); }

    void SetUp() override
    {
        GL_CreateBitmapContext(&FBitmap, FRC);
        ASSERT_TRUE(FRC);
    }

    void TearDown() override
    {
        gRecording = false;
        gDrawCalls.clear();
        FRC.reset();
    }

    // A top view of the square of side 2·aHalf around the origin.
    template <typename Draw>
    QImage Draw_TopView(double aHalf, Draw aDraw)
    {
        EXPECT_TRUE(GL_MakeCurrentAndClear(&FBitmap, FRC.get(), {1, 1, 1}));
        GL_EnableSmoothing();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-aHalf, aHalf, -aHalf, aHalf, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gDrawCalls.clear();
        gRecording = true;
        aDraw();
        gRecording = false;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GL_ReleaseCurrent(&FBitmap);
        return FBitmap.Image();
    }

    TGLBitmap FBitmap{QSize(cUtilsSide, cUtilsSide)};
    TGLRC FRC;
};

// A grid of aSide x aSide speakers over the square of side 2·aHalf, aimed
// down and turned a little, so that four faces show.
void Set_Grid(TOryxDrawSpeaker &aSpeaker, int32_t aSide, double aHalf)
{
    const TQuadRec quad{
        {-aHalf, -aHalf, 3}, {aHalf, -aHalf, 3}, {aHalf, aHalf, 3}, {-aHalf, aHalf, 3}};
    aSpeaker.Set_Speaker_Quad(quad, 30, 60, aSide, aSide);
}

// Every box's faces, then every box's edges, in client arrays of their own.
void Draw_EveryFace(const TOryxDrawSpeaker &aSpeaker)
{
    TGLQuadBatch batch;
    TSpeakerBoxQuads quads;
    for (const TOryxPosRec &pos : aSpeaker.Positions()) {
        Get_SpeakerBoxQuads(pos, quads, aSpeaker.BoxScale());
        batch.Add_Quad(quads[0], Oryx_SpeakerFrontColors[aSpeaker.SpeakerType()]);
        for (int i = 1; i < 6; ++i)
            batch.Add_Quad(quads[i], Oryx_SpeakerBodyColors[aSpeaker.SpeakerType()]);
    }
    batch.Draw_Faces(nullptr);
    GL_SetSpeakerEdgeStyle(false);
    batch.Draw_Edges();
}

// Pixels of two pictures whose colours differ by more than aLevels in a
// channel.
int32_t DifferingPixels(const QImage &a, const QImage &b, int aLevels)
{
    int32_t differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > aLevels ||
                std::abs(qGreen(p) - qGreen(q)) > aLevels ||
                std::abs(qBlue(p) - qBlue(q)) > aLevels)
                ++differing;
        }
    return differing;
}

int32_t DrawnPixels(const QImage &aImage)
{
    int32_t drawn = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if ((aImage.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++drawn;
    return drawn;
}

} // namespace

// A batch of a hundred thousand quads goes to the driver in runs that follow
// one another, none longer than the bound.
TEST_F(DrawCallsGL, ALargeBatchIsDrawnInBoundedRuns)
{
    constexpr GLsizei cQuads = 100000;
    TGLQuadBatch batch;
    batch.Reserve(cQuads);
    for (GLsizei i = 0; i < cQuads; ++i) {
        const double x = -1 + 2.0 * (i % 400) / 400, y = -1 + 2.0 * (i / 400) / 250;
        batch.Add_Quad({{x, y, 0}, {x + 0.004, y, 0}, {x + 0.004, y + 0.006, 0}, {x, y + 0.006, 0}},
                       {{0, 0, 1}, 1});
    }
    for (const bool faces : {true, false}) {
        SCOPED_TRACE(faces ? "faces" : "edges");
        const QImage image = Draw_TopView(1, [&] {
            if (faces) {
                batch.Draw_Faces(nullptr);
            } else {
                GL_SetColorAlpha({0, 0, 0}, 1);
                batch.Draw_Edges();
            }
        });
        ASSERT_GT(gDrawCalls.size(), 1u);
        GLint next = 0;
        for (const TDrawCall &call : gDrawCalls) {
            EXPECT_EQ(call.First, next);
            EXPECT_LE(call.Count, cMaxCorners);
            EXPECT_EQ(call.Count % 4, 0);
            next += call.Count;
        }
        EXPECT_EQ(next, 4 * cQuads);
        EXPECT_GT(DrawnPixels(image), 0);
    }
}

// A speaker element whose boxes stand apart hands them to the driver in
// bounded runs, faces first, then edges, and its picture is that of every
// face of every box kept in arrays of their own.
TEST_F(DrawCallsGL, SpeakerBoxesGoInBoundedRunsAndLookTheSame)
{
    struct TCase
    {
        TOryxSpeakerTypes type;
        int32_t side;
        double half;
    };
    for (const TCase c :
         {TCase{ost_FOH, 5, 2.0}, TCase{ost_Top, 12, 2.4}, TCase{ost_SR, 100, 20}}) {
        SCOPED_TRACE(c.side);
        TOryxDrawSpeaker speaker(c.type);
        Set_Grid(speaker, c.side, c.half);
        ASSERT_EQ(speaker.BandBoxes().size(), speaker.Positions().size());
        speaker.Position_Shift({0.1, -0.05, 0});
        const QImage image = Draw_TopView(3, [&] { speaker.GlDraw(0, {}, false); });
        const GLsizei corners = GLsizei(24 * speaker.Positions().size());
        GLsizei drawn = 0;
        for (const TDrawCall &call : gDrawCalls) {
            EXPECT_LE(call.Count, cMaxCorners);
            EXPECT_EQ(call.Count % 24, 0);
            drawn += call.Count;
        }
        EXPECT_EQ(drawn, 2 * corners) << "faces and edges of every box";
        const QImage reference = Draw_TopView(3, [&] { Draw_EveryFace(speaker); });
        EXPECT_GT(DrawnPixels(reference), cUtilsSide * cUtilsSide / 20);
        EXPECT_EQ(DifferingPixels(image, reference, 0), 0);
    }
}

// A speaker element without edges hands its faces alone to the driver, and
// its picture is that of every face of every box.
TEST_F(DrawCallsGL, SpeakerWithoutEdgesDrawsItsFacesAlone)
{
    TOryxDrawSpeaker speaker(ost_Top);
    Set_Grid(speaker, 60, 12);
    ASSERT_EQ(speaker.BandBoxes().size(), speaker.Positions().size());
    speaker.Set_EdgesShown(false);
    const QImage image = Draw_TopView(3, [&] { speaker.GlDraw(0, {}, false); });
    GLsizei drawn = 0;
    for (const TDrawCall &call : gDrawCalls)
        drawn += call.Count;
    EXPECT_EQ(drawn, GLsizei(24 * speaker.Positions().size()));
    const QImage reference = Draw_TopView(3, [&] {
        TGLQuadBatch batch;
        TSpeakerBoxQuads quads;
        for (const TOryxPosRec &pos : speaker.Positions()) {
            Get_SpeakerBoxQuads(pos, quads, speaker.BoxScale());
            batch.Add_Quad(quads[0], Oryx_SpeakerFrontColors[ost_Top]);
            for (int i = 1; i < 6; ++i)
                batch.Add_Quad(quads[i], Oryx_SpeakerBodyColors[ost_Top]);
        }
        batch.Draw_Faces(nullptr);
    });
    EXPECT_GT(DrawnPixels(reference), cUtilsSide * cUtilsSide / 20);
    EXPECT_EQ(DifferingPixels(image, reference, 0), 0);
}
