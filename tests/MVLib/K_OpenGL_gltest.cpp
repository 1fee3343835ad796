/*
 * Runs the OpenGL helpers against a real context and checks what they draw by counting pixels in
 * the resulting picture. The OpenGL fixture makes a fresh context on a bitmap for each test; a
 * frame then goes from BeginPixelFrame through the drawing calls to EndFrame, which checks for GL
 * errors, releases the context and hands over the image for InkOf and CountDominant. GL counts y
 * from the bottom while the image counts rows from the top, so expected rows are the height minus
 * y. The matrix, viewport and floating-point tests need no context.
 */
#include "MVLib/K_OpenGL.h"

#include "MVLib/K_Vectors.h"

#include <QWindow>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <dlfcn.h>
#include <link.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Mesa unloads its driver when the display closes, before the leak check
// runs: keep it mapped, so that the suppressions of its own leaks find it.
void KeepGLDriverLoaded()
{
    // RTLD_NOLOAD loads nothing new: it only finds the library that is already mapped, and
    // RTLD_NODELETE then marks it to stay. The handle is not needed afterwards. The callback
    // returns 0 because any other value would end the walk through the loaded libraries.
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

const T3Vector cWhite{1, 1, 1};
const T3Vector cBlack{0, 0, 0};

// Pixels of aImage that differ from aColor, and their bounding box.
struct TInk
{
    int Count = 0;
    QRect Box;
};

// A null aArea means the whole image; any other area must lie inside it. Only the lower 24 bits
// are compared, so alpha plays no part.
TInk InkOf(const QImage &aImage, QRgb aBackground, QRect aArea = {})
{
    TInk ink;
    const QRect area = aArea.isNull() ? aImage.rect() : aArea;
    // QRect's bottom() and right() are the last row and column inside, hence <=.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if ((aImage.pixel(x, y) & 0xFFFFFF) != (aBackground & 0xFFFFFF)) {
                ++ink.Count;
                // Uniting with the initially null Box yields the single pixel, so the first hit
                // needs no special case. Without ink, Box stays null.
                ink.Box |= QRect(x, y, 1, 1);
            }
    return ink;
}

// Pixels whose colour is mostly aChannel (0 red, 1 green, 2 blue).
int CountDominant(const QImage &aImage, int aChannel, QRect aArea)
{
    int count = 0;
    for (int y = aArea.top(); y <= aArea.bottom(); ++y)
        for (int x = aArea.left(); x <= aArea.right(); ++x) {
            const QRgb p = aImage.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            // The two remainders pick the other two channels: for blue (2) they are 0 and 1. The
            // gap between 100 and 150 leaves out greys and pale edge pixels.
            if (c[aChannel] > 150 && c[(aChannel + 1) % 3] < 100 && c[(aChannel + 2) % 3] < 100)
                ++count;
        }
    return count;
}

class OpenGL : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The libraries are loaded once for the suite, while contexts are made anew in SetUp.
        ASSERT_TRUE(GL_LoadLibraries());
        KeepGLDriverLoaded();
    }

    void SetUp() override
    {
        ASSERT_TRUE(GL_IsLoaded());
        GL_CreateBitmapContext(&FBitmap, FRC);
        ASSERT_TRUE(FRC);
    }

    void TearDown() override
    {
        // The context is released before it is destroyed, also when a test stopped in the middle
        // of a frame.
        GL_ReleaseCurrent(&FBitmap);
        FRC.reset();
    }

    // Current and cleared, with projection and model-view mapping one unit
    // to one pixel, origin bottom left.
    void BeginPixelFrame(const T3Vector &aColor)
    {
        ASSERT_TRUE(GL_MakeCurrentAndClear(&FBitmap, FRC.get(), aColor));
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Takes the size at the time of the call, so a test that resizes FBitmap must do so before
        // it begins the frame. Drawing at z = 0 lies inside the depth range of -1 to 1.
        glOrtho(0, FBitmap.Size().width(), 0, FBitmap.Size().height(), -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    QImage EndFrame()
    {
        // glGetError needs a current context, so it comes before the release. It catches errors
        // from the whole frame.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        GL_ReleaseCurrent(&FBitmap);
        return FBitmap.Image();
    }

    TGLBitmap FBitmap{QSize(320, 120)};
    TGLRC FRC;
};

// ---------------------------------------------------------------------------
// Contexts and frames

TEST_F(OpenGL, BitmapContextIsSingleBufferedCompatibilityProfile)
{
    const QSurfaceFormat format = FRC->format();
    // Not compared with CompatibilityProfile, because profiles exist only from OpenGL 3.2 on and a
    // 2.1 context may report none. The driver may also grant more than was asked for, hence the
    // lower bounds.
    EXPECT_NE(format.profile(), QSurfaceFormat::CoreProfile);
    EXPECT_GE(format.version(), qMakePair(2, 1));
    EXPECT_FALSE(FRC->isOpenGLES());
    EXPECT_GE(format.depthBufferSize(), 16);

    const QSurfaceFormat requested = GL_SetupPixelFormat(nullptr, true, true);
    EXPECT_EQ(requested.swapBehavior(), QSurfaceFormat::SingleBuffer);
    EXPECT_EQ(requested.profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_EQ(requested.version(), qMakePair(2, 1));
    EXPECT_EQ(requested.redBufferSize() + requested.greenBufferSize() + requested.blueBufferSize(),
              24);
    EXPECT_EQ(requested.depthBufferSize(), 16);
    EXPECT_EQ(requested.stencilBufferSize(), 8);
    // Double buffering comes only with false and true; the call above has true for both and still
    // asks for a single buffer.
    EXPECT_EQ(GL_SetupPixelFormat(nullptr, false, true).swapBehavior(),
              QSurfaceFormat::DoubleBuffer);
    EXPECT_EQ(GL_SetupPixelFormat(nullptr, false, false).swapBehavior(),
              QSurfaceFormat::SingleBuffer);
}

TEST_F(OpenGL, ClearFillsTheBitmapAndSetsUpDepthTesting)
{
    ASSERT_TRUE(GL_MakeCurrentAndClear(&FBitmap, FRC.get(), {1, 0, 0}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    // GL_LEQUAL and the offsets of 1 differ from OpenGL's defaults, GL_LESS and 0, so they prove
    // that the call set them.
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    GLfloat offset[2] = {};
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &offset[0]);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &offset[1]);
    EXPECT_EQ(offset[0], 1.0f);
    EXPECT_EQ(offset[1], 1.0f);
    const QImage image = EndFrame();

    ASSERT_EQ(image.size(), QSize(320, 120));
    EXPECT_EQ(InkOf(image, qRgb(255, 0, 0)).Count, 0);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(OpenGL, ContextMadeCurrentByItsOwnerIsOnlyCleared)
{
    TGLRC other;
    GL_CreateBitmapContext(&FBitmap, other);
    ASSERT_TRUE(other);
    // Without a surface the call makes nothing current itself; it succeeds only if the given
    // context is the current one already.
    EXPECT_FALSE(GL_MakeCurrentAndClear(nullptr, FRC.get(), cWhite)) << "nothing current";

    BeginPixelFrame(cWhite);
    EXPECT_FALSE(GL_MakeCurrentAndClear(nullptr, other.get(), cWhite)) << "another is current";
    // Succeeds only because the refused call before it left FRC current.
    ASSERT_TRUE(GL_MakeCurrentAndClear(nullptr, FRC.get(), {0, 1, 0}));
    EXPECT_EQ(InkOf(EndFrame(), qRgb(0, 255, 0)).Count, 0);
}

TEST_F(OpenGL, SmoothingBlendsByAlphaIntoAnOpaquePicture)
{
    BeginPixelFrame(cWhite);
    GL_EnableSmoothing();
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_POINT_SMOOTH));
    GLint hint = 0;
    glGetIntegerv(GL_LINE_SMOOTH_HINT, &hint);
    EXPECT_EQ(hint, GL_NICEST);
    // Over white, red stays 255 * 0.4 + 255 * 0.6 = 255, while green and blue keep 255 * 0.6 =
    // 153.
    GL_SetColorAlpha({1, 0, 0}, 0.4);
    glBegin(GL_QUADS);
    GL_VertexXYZ(10, 10, 0);
    GL_VertexXYZ(110, 10, 0);
    GL_Vertex({110, 110, 0});
    GL_Vertex({10, 110, 0});
    glEnd();
    const QImage image = EndFrame();

    // 0.4 red over white; the picture has no alpha of its own to spoil it.
    const QRgb p = image.pixel(60, 60);
    EXPECT_EQ(qRed(p), 255);
    EXPECT_NEAR(qGreen(p), 153, 2);
    EXPECT_NEAR(qBlue(p), 153, 2);
    EXPECT_EQ(qAlpha(p), 255);
}

TEST_F(OpenGL, BitmapOfANewSizeGetsAFramebufferOfThatSize)
{
    // This empty frame creates a framebuffer of the old 320 x 120 size, so that the next one has
    // something to replace.
    BeginPixelFrame(cWhite);
    EndFrame();
    FBitmap.Set_Size(QSize(64, 200));
    BeginPixelFrame(cBlack);
    GLint viewport[4] = {};
    // Entries 2 and 3 are width and height. OpenGL sets the viewport by itself only when a context
    // first becomes current, so after a resize it has to be set again.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 200);
    const QImage image = EndFrame();
    EXPECT_EQ(image.size(), QSize(64, 200));
    EXPECT_EQ(InkOf(image, qRgb(0, 0, 0)).Count, 0);
}

TEST_F(OpenGL, EmptyBitmapRaisesInsteadOfDrawingNowhere)
{
    TGLBitmap empty{QSize(0, 10)};
    TGLRC rc;
    // Making the context succeeds even for a width of 0; the error comes when a frame is begun,
    // and no context may be left current after it.
    GL_CreateBitmapContext(&empty, rc);
    ASSERT_TRUE(rc);
    EXPECT_THROW(GL_MakeCurrentAndClear(&empty, rc.get(), cWhite), EGLError);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(OpenGL, WindowContextIsDoubleBufferedAndDraws)
{
    QWindow window;
    window.resize(64, 48);
    // Declared after the window, so the context is destroyed before its surface.
    TGLRC rc;
    GL_CreateRenderContext(&window, true, rc);
    ASSERT_TRUE(rc);
    // A plain QWindow starts as a raster surface, so the type must have been changed when the
    // context was made.
    EXPECT_EQ(window.surfaceType(), QSurface::OpenGLSurface);
    EXPECT_EQ(rc->format().swapBehavior(), QSurfaceFormat::DoubleBuffer);
    window.show();
    ASSERT_TRUE(GL_MakeCurrentAndClear(&window, rc.get(), {0, 0, 1}));
    GLubyte pixel[4] = {};
    // Read before swapBuffers, since the back buffer's content is undefined after a swap.
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[2], 255);
    EXPECT_EQ(pixel[0], 0);
    rc->swapBuffers(&window);
    GL_ReleaseCurrent(&window);
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

// Uses no fixture, because it unloads the libraries that the fixture's SetUp insists on.
TEST(OpenGLNotLoaded, ContextsAreLeftUnchanged)
{
    ASSERT_TRUE(GL_LoadLibraries());
    KeepGLDriverLoaded();
    TGLBitmap bitmap{QSize(8, 8)};
    TGLRC rc;
    GL_CreateBitmapContext(&bitmap, rc);
    ASSERT_TRUE(rc);
    // Remembering the pointer tells a context that was left alone from one that was replaced by a
    // new one.
    QOpenGLContext *const before = rc.get();

    GL_FreeLibraries();
    GL_CreateBitmapContext(&bitmap, rc);
    EXPECT_EQ(rc.get(), before);
    QWindow window;
    GL_CreateRenderContext(&window, true, rc);
    EXPECT_EQ(rc.get(), before);
    TGLRC none;
    GL_CreateRenderContext(&window, true, none);
    EXPECT_FALSE(none);
    EXPECT_FALSE(GL_MakeCurrentAndClear(&bitmap, rc.get(), cWhite));
    EXPECT_EQ(GL_CreateFontLists(&bitmap, -12, {}, "Tahoma"), 0u);

    // Loads again, so the process is not left without the libraries.
    EXPECT_TRUE(GL_LoadLibraries());
}

// ---------------------------------------------------------------------------
// Text

TEST_F(OpenGL, FontListsDrawTextThatAdvances)
{
    BeginPixelFrame(cWhite);
    // Each character has the display list base + its code, and a base of 0 means failure.
    const uint32_t base = GL_CreateFontLists(&FBitmap, -24, {}, "Tahoma");
    ASSERT_GE(base, 1u);
    EXPECT_TRUE(glIsList(base + 'A'));
    EXPECT_TRUE(glIsList(base + 254));
    // The colour comes before the text, because OpenGL fixes the raster colour when the raster
    // position is set.
    glColor3d(0, 0, 0);
    GL_DrawText(base, "Oryx 3D", 10, 70, 0);
    glColor3d(0, 0, 0.8);
    GL_DrawText(base, "Hall 20\u00d715 m, 45\u00b0", 10, 20, 0);
    // Deleted while the context is still current; the text is already drawn and does not need the
    // lists any more.
    GL_DeleteFontLists(base);
    EXPECT_FALSE(glIsList(base + 'A'));
    const QImage image = EndFrame();
    image.save("/tmp/K_OpenGL_text.png");

    // The first line sits above its raster position (y = 70 up from the bottom).
    const TInk first = InkOf(image, qRgb(255, 255, 255), QRect(0, 0, 320, 60));
    EXPECT_GT(first.Count, 100);
    EXPECT_NEAR(first.Box.left(), 10, 3);
    // Row 120 - 70 = 50 is the baseline; the tolerance of 7 leaves room for the tail of the "y".
    EXPECT_NEAR(first.Box.bottom(), 120 - 70, 7);
    EXPECT_GT(first.Box.width(), 60) << "the raster position advances glyph by glyph";
    EXPECT_LT(first.Box.height(), 30);
    // The second line is longer and blue.
    const TInk second = InkOf(image, qRgb(255, 255, 255), QRect(0, 60, 320, 60));
    EXPECT_GT(second.Box.width(), first.Box.width());
    EXPECT_GT(CountDominant(image, 2, QRect(0, 60, 320, 60)), 50);
}

TEST_F(OpenGL, FontStylesAndHeightsChangeTheGlyphs)
{
    BeginPixelFrame(cWhite);
    // The first two lists differ only in the bold style, so a difference in ink between them comes
    // from the weight alone.
    const uint32_t small = GL_CreateFontLists(&FBitmap, -12, {}, "Tahoma");
    const uint32_t bold = GL_CreateFontLists(&FBitmap, -12, {gfsBold}, "Tahoma");
    const uint32_t cell = GL_CreateFontLists(&FBitmap, 30, {gfsItalic, gfsUnderline}, "Tahoma");
    ASSERT_TRUE(small && bold && cell);
    glColor3d(0, 0, 0);
    GL_DrawText(small, "MMMM", 10, 90, 0);
    GL_DrawText(bold, "MMMM", 110, 90, 0);
    GL_DrawText(cell, "MMMM", 10, 30, 0);
    GL_DeleteFontLists(small);
    GL_DeleteFontLists(bold);
    GL_DeleteFontLists(cell);
    const QImage image = EndFrame();
    image.save("/tmp/K_OpenGL_fonts.png");

    const QRgb white = qRgb(255, 255, 255);
    // The areas follow the text positions: baselines at y = 90 and 30 fall on rows 30 and 90, and
    // the bold text starts at x = 110, right of the plain area.
    const TInk plain = InkOf(image, white, QRect(0, 0, 100, 40));
    const TInk heavy = InkOf(image, white, QRect(100, 0, 100, 40));
    const TInk large = InkOf(image, white, QRect(0, 50, 320, 70));
    EXPECT_GT(plain.Count, 20);
    EXPECT_GT(heavy.Count, plain.Count);
    EXPECT_GT(large.Box.height(), 2 * plain.Box.height());
    EXPECT_LE(large.Box.height(), 32) << "a positive height is the whole cell";
}

TEST_F(OpenGL, TextWithListBaseZeroOrOutsideLatin1)
{
    BeginPixelFrame(cWhite);
    glColor3d(0, 0, 0);
    // Base 0 is what a failed GL_CreateFontLists returns, so drawing with it must do nothing and
    // raise no GL error.
    GL_DrawText(0, "nothing", 10, 50, 0);
    EXPECT_EQ(InkOf(EndFrame(), qRgb(255, 255, 255)).Count, 0);

    // Characters beyond Latin-1 draw as "?".
    BeginPixelFrame(cWhite);
    const uint32_t base = GL_CreateFontLists(&FBitmap, -20, {}, "Tahoma");
    glColor3d(0, 0, 0);
    // The same glyph has to appear in both halves of the picture, so their ink counts must be
    // equal.
    GL_DrawText(base, "\u20ac", 10, 70, 0);
    GL_DrawText(base, "?", 10, 20, 0);
    GL_DeleteFontLists(base);
    const QImage image = EndFrame();
    const QRgb white = qRgb(255, 255, 255);
    EXPECT_EQ(InkOf(image, white, QRect(0, 0, 320, 60)).Count,
              InkOf(image, white, QRect(0, 60, 320, 60)).Count);
    // Without this check two empty halves would pass as equal.
    EXPECT_GT(InkOf(image, white).Count, 0);
}

// ---------------------------------------------------------------------------
// Axes and gizmo

TEST_F(OpenGL, AxesAreRedGreenBlueWithGreyLabels)
{
    FBitmap.Set_Size(QSize(200, 200));
    BeginPixelFrame(cWhite);
    glDisable(GL_DEPTH_TEST);
    const uint32_t base = GL_CreateFontLists(&FBitmap, -14, {}, "Tahoma");
    // With this projection the z axis points along the line of sight and shows no length, so only
    // red and green are counted below.
    GL_DrawAxes({20, 20, 0}, 150);
    GL_DrawAxesLabels(base, {0.5, 0.5, 0.5}, {20, 20, 0}, 150);
    GL_DeleteFontLists(base);
    const QImage image = EndFrame();
    image.save("/tmp/K_OpenGL_axes.png");

    // x runs right along the bottom row 20, y up along column 20.
    EXPECT_GT(CountDominant(image, 0, QRect(30, 175, 130, 10)), 100);
    EXPECT_GT(CountDominant(image, 1, QRect(15, 30, 10, 130)), 100);
    // The "X" label sits just beyond the end of the x axis, in grey.
    const QRect labelArea(172, 150, 28, 35);
    const TInk label = InkOf(image, qRgb(255, 255, 255), labelArea);
    EXPECT_GT(label.Count, 10);
    for (int y = labelArea.top(); y <= labelArea.bottom(); ++y)
        for (int x = labelArea.left(); x <= labelArea.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // White and every shade of grey have equal channels. ASSERT ends the test at the first
            // coloured pixel instead of reporting each one.
            ASSERT_TRUE(qRed(p) == qGreen(p) && qGreen(p) == qBlue(p)) << x << ", " << y;
        }
}

TEST_F(OpenGL, GizmoStaysInTheVisibleLowerLeftCorner)
{
    FBitmap.Set_Size(QSize(300, 200));
    BeginPixelFrame(cWhite);
    // The covering square reaches 50 pixels below the bitmap.
    TRect viewport;
    GL_Get_CoverViewport(300, 200, viewport);
    // The side is the larger size, 300, and the offset is (200 - 300) / 2 = -50. Right and Bottom
    // hold width and height here, just as glViewport takes them.
    ASSERT_EQ(viewport, (TRect{0, -50, 300, 300}));
    glViewport(viewport.Left, viewport.Top, viewport.Right, viewport.Bottom);
    TOpenGLMatrix4 matrix;
    GL_Get_EulerMatrix({0, 0, 0}, matrix);
    const uint32_t base = GL_CreateFontLists(&FBitmap, -12, {}, "Tahoma");
    GL_DrawAxesGizmo(matrix, base, {0.5, 0.5, 0.5}, viewport, 0.1);
    GL_DeleteFontLists(base);
    const QImage image = EndFrame();
    image.save("/tmp/K_OpenGL_gizmo.png");

    // Origin at 1.1 x 0.1 x 300 = 33 pixels from the left and bottom edges of
    // the bitmap; the x axis reaches 30 pixels to the right.
    const int originRow = 200 - 1 - 33;
    // The search starts 3 pixels right of the origin at column 33, clear of the spot where the
    // axes meet; the next check likewise ends above it.
    EXPECT_GT(CountDominant(image, 0, QRect(36, originRow - 2, 25, 5)), 15);
    EXPECT_GT(CountDominant(image, 1, QRect(31, originRow - 28, 5, 25)), 15);
    EXPECT_EQ(CountDominant(image, 0, QRect(0, 0, 300, 100)), 0);
}

// ---------------------------------------------------------------------------
// Euler matrix and viewports

// The matrix as OpenGL applies it (column-major) to a point.
T3Vector ApplyGL(const TOpenGLMatrix4 &m, const T3Vector &v)
{
    // The entries m[12] to m[14], a translation, are left out, since these matrices only rotate.
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

TEST(GL_Get_EulerMatrix, ZeroAnglesGiveTheIdentity)
{
    TOpenGLMatrix4 m;
    // Filling with 7 first shows any element that the function fails to write.
    m.fill(7);
    GL_Get_EulerMatrix({0, 0, 0}, m);
    const TOpenGLMatrix4 identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(m, identity);
}

TEST(GL_Get_EulerMatrix, TurnsAboutZThenYThenX)
{
    struct Case
    {
        T3Vector Angles, Point, Expected;
    };
    // The cases with two angles fix the order: for {90, 0, 90}, turning about x first would leave
    // +x alone and then end at +y instead of +z.
    const Case cases[] = {
        {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},
        {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},
        {{90, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        // z first turns +x to +y, then x turns +y to +z.
        {{90, 0, 90}, {1, 0, 0}, {0, 0, 1}},
        // y first would give a different result: +x to -z, then x turns -z to +y.
        {{90, 90, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case &c : cases) {
        TOpenGLMatrix4 m;
        GL_Get_EulerMatrix(c.Angles, m);
        const T3Vector p = ApplyGL(m, c.Point);
        EXPECT_NEAR(p.x, c.Expected.x, 1e-6);
        EXPECT_NEAR(p.y, c.Expected.y, 1e-6);
        EXPECT_NEAR(p.z, c.Expected.z, 1e-6);
    }

    // In general: Rx(a) * Ry(b) * Rz(c), the last row and column untouched.
    const T3Vector angles{-240, 180, 65};
    TOpenGLMatrix4 m;
    GL_Get_EulerMatrix(angles, m);
    T3Matrix rx, ry, rz, expected;
    // The matrix functions take radians, while GL_Get_EulerMatrix takes degrees.
    RotMatrixX(rx, angles.x * M_PI / 180);
    RotMatrixY(ry, angles.y * M_PI / 180);
    RotMatrixZ(rz, angles.z * M_PI / 180);
    // Applied to a column vector, the product Rx * Ry * Rz turns about z first and about x last.
    Mat3_Mul3(rx, ry, rz, expected);
    T3Vector p;
    // The three coordinates differ in size and sign, so swapped axes or a wrong sign cannot cancel
    // out.
    Mat3_MulVec(expected, {0.3, -2, 1.5}, p);
    const T3Vector q = ApplyGL(m, {0.3, -2, 1.5});
    EXPECT_NEAR(q.x, p.x, 1e-6);
    EXPECT_NEAR(q.y, p.y, 1e-6);
    EXPECT_NEAR(q.z, p.z, 1e-6);
    EXPECT_EQ(m[3], 0);
    EXPECT_EQ(m[7], 0);
    EXPECT_EQ(m[11], 0);
    EXPECT_EQ(m[12], 0);
    EXPECT_EQ(m[15], 1);
}

TEST(GL_Viewports, FitAndCoverSquares)
{
    // Fit and Cover hold left, top, width and height.
    struct Case
    {
        int32_t W, H;
        TRect Fit, Cover;
    };
    // Odd differences are halved towards zero. For 801 x 600 the margin is 201 / 2 = 100; Fit
    // keeps the spare pixel in its width, 801 - 200 = 601, while Cover stays an exact square of
    // 801.
    const Case cases[] = {
        {800, 600, {100, 0, 600, 600}, {0, -100, 800, 800}},
        {600, 800, {0, 100, 600, 600}, {-100, 0, 800, 800}},
        {801, 600, {100, 0, 601, 600}, {0, -100, 801, 801}},
        {600, 801, {0, 100, 600, 601}, {-100, 0, 801, 801}},
        {460, 390, {35, 0, 390, 390}, {0, -35, 460, 460}},
        {500, 500, {0, 0, 500, 500}, {0, 0, 500, 500}},
        {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        TRect fit, cover;
        GL_Get_FitViewport(c.W, c.H, fit);
        GL_Get_CoverViewport(c.W, c.H, cover);
        EXPECT_EQ(fit, c.Fit) << c.W << " x " << c.H;
        EXPECT_EQ(cover, c.Cover) << c.W << " x " << c.H;
    }
    TRect v;
    // The difference 2147483647 - (-2) does not fit into 32 bits, and that must raise an error
    // instead of wrapping to a wrong margin.
    EXPECT_THROW(GL_Get_FitViewport(std::numeric_limits<int32_t>::max(), -2, v), EIntOverflow);
}

// ---------------------------------------------------------------------------
// Floating point and textures

TEST(GL_FPU, ExceptionsStayMaskedAfterAnyBlock)
{
    // Something (a driver, say) unmasks division by zero ...
    feenableexcept(FE_DIVBYZERO);
    // fegetexcept returns the exceptions that would trap, so 0 means that all of them are masked.
    GL_MaskFPUExceptions();
    EXPECT_EQ(fegetexcept(), 0);
    feenableexcept(FE_INVALID);
    // ... and the reload after a GL block masks it again.
    GL_RestoreFPU();
    EXPECT_EQ(fegetexcept(), 0);
    EXPECT_EQ(fegetround(), FE_TONEAREST);
    {
        TGLMaskedFPUBlock block;
        // Unmasked inside the block, so its end must mask everything again and not just put back
        // an earlier state.
        feenableexcept(FE_OVERFLOW);
    }
    EXPECT_EQ(fegetexcept(), 0);

    // volatile keeps the compiler from working out the division in advance. If division by zero
    // still trapped, the process would die here.
    volatile double zero = 0;
    EXPECT_EQ(1 / zero, std::numeric_limits<double>::infinity());
}

TEST(GL_FPU, ClearStatusReportsOnlyTheMaskedFlags)
{
    // Starts from cleared flags, so that earlier arithmetic cannot influence the results.
    GL_ClearFPUStatus(0);
    volatile double zero = 0;
    volatile double inf = 1 / zero;
    (void)inf;
    // The result is true when none of the flags in the mask were raised. Division by zero was
    // raised but not asked for, so the call reports success and clears it all the same.
    EXPECT_TRUE(GL_ClearFPUStatus(0x01)) << "no invalid operation happened";
    EXPECT_FALSE(std::fetestexcept(FE_DIVBYZERO)) << "flags are cleared in any case";

    // Raised afresh, because the call before cleared the flag.
    inf = 1 / zero;
    EXPECT_FALSE(GL_ClearFPUStatus(0x04));
    // (Precision, 0x20, is left out: almost any arithmetic raises it.)
    EXPECT_TRUE(GL_ClearFPUStatus(0x1F));
    // 0 / 0 is an invalid operation, which the mask 0x1F includes.
    volatile double nan = zero / zero;
    (void)nan;
    EXPECT_FALSE(GL_ClearFPUStatus(0x1F));
}

TEST_F(OpenGL, TextureNamesAreGeneratedAndDeleted)
{
    // Texture names belong to a context, so one has to be current before they are generated or
    // deleted.
    ASSERT_TRUE(GL_MakeCurrentAndClear(&FBitmap, FRC.get(), cWhite));
    GL_Set_TextureCount(3);
    EXPECT_EQ(GL_Get_TextureCount(), 3);
    // A count out of range raises before anything changes, so the three names remain.
    EXPECT_THROW(GL_Set_TextureCount(12), ERangeError);
    EXPECT_EQ(GL_Get_TextureCount(), 3);
    GL_Set_TextureCount(0);
    EXPECT_EQ(GL_Get_TextureCount(), 0);
    // The image is not used; the call checks for GL errors and releases the context.
    EndFrame();
}

} // namespace
