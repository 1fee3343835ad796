// The room and speaker elements drawn offscreen and picked with GL_SELECT.

#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Vectors.h"
#include "app/Oryx_Venue.h"
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "tests/support/VenueLayout.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int cSide = 400;
TOryxVenueDimRec DefaultVenue()
{
    TOryxVenueDimRec v;
    Init_VenueDim(v);
    return v;
}

struct TRgb
{
    int r, g, b;
};

TRgb RgbAt(const QImage &aImage, QPoint p)
{
    const QRgb c = aImage.pixel(p);
    return {qRed(c), qGreen(c), qBlue(c)};
}

// Colour drawn with alpha a over white.
TRgb OverWhite(const T3Vector &c, double a)
{
    auto mix = [a](double x) { return int(255 * (a * x + (1 - a))); };
    return {mix(c.x), mix(c.y), mix(c.z)};
}

void ExpectColor(const QImage &aImage, QPoint p, TRgb aExpected, const char *aWhat)
{
    const TRgb c = RgbAt(aImage, p);
    EXPECT_NEAR(c.r, aExpected.r, 3) << aWhat << " at " << p.x() << "," << p.y();
    EXPECT_NEAR(c.g, aExpected.g, 3) << aWhat << " at " << p.x() << "," << p.y();
    EXPECT_NEAR(c.b, aExpected.b, 3) << aWhat << " at " << p.x() << "," << p.y();
}

class SceneGL : public testing::Test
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
        GL_ReleaseCurrent(&FBitmap);
        FRC.reset();
    }

    TOryxDrawRoom *AddRoom(const TOryxVenueDimRec &aVenue)
    {
        auto room = std::make_unique<TOryxDrawRoom>();
        room->Set_VenueDim(aVenue);
        TOryxDrawRoom *result = room.get();
        FElements.push_back(std::move(room));
        return result;
    }

    TOryxDrawSpeaker *AddSpeaker(TOryxSpeakerTypes aType)
    {
        FElements.push_back(std::make_unique<TOryxDrawSpeaker>(aType));
        return static_cast<TOryxDrawSpeaker *>(FElements.back().get());
    }

    // A room shifted like the scene (stage wall at x = -10) with a front of
    // house row on the stage facing up and a surround row facing the room.
    void BuildTopViewScene()
    {
        FRoom = AddRoom(DefaultVenue());
        FFOH = AddSpeaker(ost_FOH);
        FFOH->Set_Speaker_Edge({1, -4, 4}, {1, 4, 4}, 0, -90, 3);
        FSR = AddSpeaker(ost_SR);
        FSR->Set_Speaker_Edge({8, -6, 3}, {18, -6, 3}, 90, 0, 3);
        for (auto &e : FElements)
            e->Position_Shift({-10, 0, 0});
    }

    // Image column and row of scene point (x, y) in the top view, which
    // shows x from -FHalf to FHalf left to right and y likewise bottom to
    // top, looking down the z axis.
    QPoint TopViewPixel(double x, double y) const
    {
        return {int((x + FHalf) / (2 * FHalf) * cSide),
                int(cSide - (y + FHalf) / (2 * FHalf) * cSide)};
    }

    // 3 m across the picture: a front of house box facing up and a row of
    // three surrounds aimed along +y.
    void BuildCloseUpScene()
    {
        FHalf = 1.5;
        FFOH = AddSpeaker(ost_FOH);
        FFOH->Set_Speaker_Point({-0.8, 0.5, 4}, 0, -90);
        FSR = AddSpeaker(ost_SR);
        FSR->Set_Speaker_Edge({0.5, -1, 3}, {0.5, 1, 3}, 90, 0, 3);
    }

    void LoadTopView(double aPickX = -1, double aPickY = -1)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        if (aPickX >= 0) {
            GLint viewport[4] = {0, 0, cSide, cSide};
            gluPickMatrix(aPickX, aPickY, 5, 5, viewport);
        }
        glOrtho(-FHalf, FHalf, -FHalf, FHalf, -20, 20);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void DrawAll(bool aSimple)
    {
        for (auto &e : FElements)
            e->GlDraw(0, {}, aSimple);
    }

    QImage DrawTopView()
    {
        EXPECT_TRUE(GL_MakeCurrentAndClear(&FBitmap, FRC.get(), {1, 1, 1}));
        GL_EnableSmoothing();
        LoadTopView();
        DrawAll(false);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GL_ReleaseCurrent(&FBitmap);
        return FBitmap.Image();
    }

    // The pick pass of the 3D view at a scene point of the top view.
    bool PickAt(double x, double y, uint32_t &aName)
    {
        std::array<GLuint, 128> buffer{};
        EXPECT_TRUE(GL_MakeCurrentAndClear(&FBitmap, FRC.get(), {0, 0, 0}));
        glSelectBuffer(GLsizei(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        const QPoint p = TopViewPixel(x, y);
        LoadTopView(p.x(), cSide - p.y());
        DrawAll(true);
        const GLint hits = glRenderMode(GL_RENDER);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GL_ReleaseCurrent(&FBitmap);
        return Get_NearestPickname(hits, buffer, aName);
    }

    double FHalf = 12;
    TGLBitmap FBitmap{QSize(cSide, cSide)};
    TGLRC FRC;
    std::vector<std::unique_ptr<TOryxDrawElement>> FElements;
    TOryxDrawRoom *FRoom = nullptr;
    TOryxDrawSpeaker *FFOH = nullptr;
    TOryxDrawSpeaker *FSR = nullptr;
};

} // namespace

TEST_F(SceneGL, TopViewShowsFloorAndAudienceWithTheCeilingCulled)
{
    AddRoom(DefaultVenue())->Position_Shift({-10, 0, 0});
    const QImage image = DrawTopView();
    const TRgb floor = OverWhite(Oryx_RoomFaceColor.C, 1.0);
    const TRgb audience{int(255 * (0.6 * 0.95 + 0.4 * 0.95)), int(255 * (0.6 * 0.55 + 0.4 * 0.95)),
                        int(255 * (0.6 * 0.55 + 0.4 * 0.95))};
    // Audience plane from x = -8.5 to 9.5 and y = -6 to 6, over the floor.
    ExpectColor(image, TopViewPixel(0, 0), audience, "audience");
    ExpectColor(image, TopViewPixel(-8, 3), audience, "audience near its front edge");
    // The floor in the front aisle and along the sides.
    ExpectColor(image, TopViewPixel(-9.3, 0), floor, "front aisle");
    ExpectColor(image, TopViewPixel(0, 6.8), floor, "side aisle");
    // Outside the room: the background.
    ExpectColor(image, TopViewPixel(11, 0), {255, 255, 255}, "outside");
    ExpectColor(image, TopViewPixel(0, -9), {255, 255, 255}, "outside");
    // The room's outline is drawn in dark grey on the side walls.
    const TRgb edge = RgbAt(image, TopViewPixel(0, 7.5));
    EXPECT_LT(edge.r, 170);
    EXPECT_NEAR(edge.r, edge.b, 3);
}

TEST_F(SceneGL, SpeakerBoxesShowWhereTheirPositionsSay)
{
    BuildCloseUpScene();
    const QImage image = DrawTopView();
    image.save(QStringLiteral("/tmp/oryx_scene_boxes.png"));
    const TRgb white{255, 255, 255};

    // The front of house box faces up: its front face, 0.4 wide along y and
    // 0.64 high (turned onto -x .. +x), opaque in the front colour.
    const TRgb front = OverWhite(Oryx_SpeakerFrontColors[ost_FOH].C, 1.0);
    ExpectColor(image, TopViewPixel(-0.8, 0.5), front, "front face");
    ExpectColor(image, TopViewPixel(-0.8 - 0.28, 0.5 + 0.17), front, "front face corner");
    ExpectColor(image, TopViewPixel(-0.8 - 0.36, 0.5), white, "beyond its height");
    ExpectColor(image, TopViewPixel(-0.8, 0.5 + 0.24), white, "beyond its width");

    // Surrounds aimed along +y, seen from above: the top face, 0.2 wide in
    // x and 0.16 deep along y from the position, body colour at alpha 0.7.
    const TRgb body = OverWhite(Oryx_SpeakerBodyColors[ost_SR].C, 0.7);
    for (double y : {-1.0, 0.0, 1.0}) {
        ExpectColor(image, TopViewPixel(0.5, y + 0.08), body, "surround top face");
        ExpectColor(image, TopViewPixel(0.5, y - 0.04), white, "behind the back face");
        ExpectColor(image, TopViewPixel(0.5, y + 0.2), white, "before the front face");
        ExpectColor(image, TopViewPixel(0.5 + 0.14, y + 0.08), white, "beside");
    }
    // Edges are black.
    const TRgb edge = RgbAt(image, TopViewPixel(0.5 - 0.1, 0.08));
    EXPECT_LT(edge.r + edge.g + edge.b, 3 * 120);
}

TEST_F(SceneGL, SelectedElementsAreGreyWithWideEdges)
{
    BuildCloseUpScene();
    FSR->Set_IsSelected(true);
    const TRgb grey = OverWhite(Oryx_SelectedFaceColor.C, 1);
    QImage image = DrawTopView();
    ExpectColor(image, TopViewPixel(0.5, 0.08), grey, "selected surround, opaque");
    ExpectColor(image, TopViewPixel(-0.8, 0.5), OverWhite(Oryx_SpeakerFrontColors[ost_FOH].C, 1),
                "unselected front of house");
    // Wide dark red outline: 3 pixels across the edge at x = 0.4.
    const QPoint onEdge = TopViewPixel(0.4, 0.08);
    for (int dx = -1; dx <= 1; ++dx) {
        const TRgb p = RgbAt(image, onEdge + QPoint(dx, 0));
        EXPECT_GT(p.r, 150) << dx;
        EXPECT_LT(p.g, 110) << dx;
        EXPECT_LT(p.b, 110) << dx;
    }

    FSR->Set_IsSelected(false);
    FFOH->Set_IsSelected(true);
    image = DrawTopView();
    ExpectColor(image, TopViewPixel(-0.8, 0.5), grey, "selected front of house");
    ExpectColor(image, TopViewPixel(0.5, 0.08), OverWhite(Oryx_SpeakerBodyColors[ost_SR].C, 0.7),
                "unselected surround");
}

TEST_F(SceneGL, HiddenElementsDrawNothing)
{
    BuildTopViewScene();
    for (auto &e : FElements)
        e->Set_IsVisible(false);
    const QImage image = DrawTopView();
    for (int y = 0; y < cSide; y += 7)
        for (int x = 0; x < cSide; x += 7)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST_F(SceneGL, PickPassGivesEachElementItsOwnName)
{
    BuildTopViewScene();
    uint32_t name = 0;
    ASSERT_TRUE(PickAt(-9 + 0.1, 4, name));
    EXPECT_EQ(name, FFOH->Pickname());
    ASSERT_TRUE(PickAt(8, -6 + 0.08, name));
    EXPECT_EQ(name, FSR->Pickname());
    // The floor and the audience plane belong to the room.
    ASSERT_TRUE(PickAt(2, 2, name));
    EXPECT_EQ(name, FRoom->Pickname());
    EXPECT_NE(FRoom->Pickname(), FSR->Pickname());
    EXPECT_FALSE(PickAt(11, 11, name));

    // A hidden group is not picked; the room beneath it is.
    FSR->Set_IsVisible(false);
    ASSERT_TRUE(PickAt(8, -6 + 0.08, name));
    EXPECT_EQ(name, FRoom->Pickname());

    // The names lead a click to its element.
    TObjList list;
    list.Set_OwnsObjects(false);
    for (auto &e : FElements)
        list.Add(e.get());
    TOryxDrawElement *found = nullptr;
    ASSERT_TRUE(PickAt(-9 + 0.1, -4, name));
    ASSERT_TRUE(FindDrawElementByPickname(list, name, false, found));
    EXPECT_EQ(found, FFOH);
}

// The whole venue as the main form builds it, turned as the 3D view starts.
TEST_F(SceneGL, VenueWithEverySpeakerGroupFromTheStartAngles)
{
    TOryxVenueDimRec V = DefaultVenue();
    TOryxSpeakerRec S;
    Init_Speaker(S);
    TVenueLayout layout;
    Compute_VenueLayout(V, S, layout);
    const TOryxFOHRec &foh = layout.FOH;
    const TOryxSRRec &sr = layout.SR;
    const TOryxTopRec &top = layout.Top;

    TOryxDrawRoom *room = AddRoom(V);
    T3Vector p1, p2;
    double h = 0, v = 0;
    Get_FOH_Positions(V, foh, p1, p2, h, v);
    AddSpeaker(ost_FOH)->Set_Speaker_Edge(p1, p2, h, v, foh.Qty);
    for (int32_t wall = 0; wall < 4; ++wall) {
        int32_t qty = 0;
        Get_SR_Positions(V, sr, wall, p1, p2, h, v, qty);
        if (qty > 0)
            AddSpeaker(ost_SR)->Set_Speaker_Edge(p1, p2, h, v, qty);
    }
    TQuadRec quad;
    int32_t f2r = 0, s2s = 0;
    Get_Top_Positions(V, top, quad, h, v, f2r, s2s);
    TOryxDrawSpeaker *tops = AddSpeaker(ost_Top);
    tops->Set_Speaker_Quad(quad, h, v, f2r, s2s);
    for (auto &e : FElements)
        e->Position_Shift({-V.Length / 2, 0, 0});
    ASSERT_GT(tops->Positions().size(), 1u);

    FBitmap.Set_Size(QSize(800, 800));
    ASSERT_TRUE(GL_MakeCurrentAndClear(&FBitmap, FRC.get(), {1, 1, 1}));
    GL_EnableSmoothing();
    // The view's projection: extents of the scene, its offset and the
    // rotation of the start angles.
    double maxDim = 0;
    for (auto &e : FElements)
        maxDim = std::max(maxDim, e->Get_MaxDistance());
    maxDim *= 2;
    const double s = 0.5 * maxDim, cy = -maxDim * (-2 * 2 * 8.0) / 800;
    TOpenGLMatrix4 m;
    GL_Get_EulerMatrix({-240, 180, 65}, m);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-s, s, cy - s, cy + s, -maxDim, maxDim);
    glMultMatrixf(m.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawAll(false);

    // Where the projection puts the centre of the audience plane and the
    // first top surround.
    GLdouble model[16], proj[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    auto project = [&](const T3Vector &p) {
        GLdouble wx = 0, wy = 0, wz = 0;
        gluProject(p.x, p.y, p.z, model, proj, viewport, &wx, &wy, &wz);
        return QPoint(int(wx), 800 - 1 - int(wy));
    };
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    GL_ReleaseCurrent(&FBitmap);
    const QImage image = FBitmap.Image();
    image.save(QStringLiteral("/tmp/oryx_scene_venue.png"));

    T3Vector audienceCentre;
    Quad_Center(room->Quads()[7], audienceCentre);
    const TRgb audience = RgbAt(image, project(audienceCentre));
    EXPECT_GT(audience.r, audience.g + 30) << "audience plane shows pink at its centre";
    const TRgb topBox = RgbAt(image, project(tops->Positions()[0].P));
    EXPECT_GT(topBox.b, topBox.r + 60) << "a top surround shows blue at its position";
}
