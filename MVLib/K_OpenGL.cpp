/*
 * Wraps desktop OpenGL behind Qt contexts and gives the drawing code a small set of immediate-mode
 * calls. GL_LoadLibraries must succeed first: it sets the flag without which context creation and
 * drawing do nothing. A frame then runs from GL_MakeCurrentAndClear through the drawing calls to
 * GL_ReleaseCurrent, which for a bitmap also copies the framebuffer into an image. Text goes
 * through display lists made from rasterised glyphs that are cached per font. Matrix and viewport
 * helpers are plain arithmetic and need no context.
 */
#include "MVLib/K_OpenGL.h"

#include "MVLib/K_Vectors.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QWindow>

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfenv>
#include <map>

// ---------------------------------------------------------------------------
// Errors

EGLError::EGLError(const QString &message) : EMVException(message) {}

// ---------------------------------------------------------------------------
// Availability

namespace {

// Set by the probe in GL_LoadLibraries and cleared by GL_FreeLibraries.
bool gGLLoaded = false;

// A context of our format that can be made current and answers with a
// desktop OpenGL version.
bool CanMakeCompatibilityContext()
{
    if (!qGuiApp)
        return false;
    const QSurfaceFormat format = GL_SetupPixelFormat(nullptr, true, false);
    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    QOpenGLContext context;
    context.setFormat(format);
    // Creation may succeed with another format than the one requested, so the context is asked
    // what it really is.
    if (!surface.isValid() || !context.create() || context.isOpenGLES())
        return false;
    // A core profile lacks glBegin, display lists and glBitmap, on which the drawing here relies.
    if (context.format().profile() == QSurfaceFormat::CoreProfile)
        return false;
    if (!context.makeCurrent(&surface))
        return false;
    const bool answers = glGetString(GL_VERSION) != nullptr;
    context.doneCurrent();
    return answers;
}

} // namespace

bool GL_LoadLibraries()
{
    TGLMaskedFPUBlock fpu;
    gGLLoaded = CanMakeCompatibilityContext();
    return gGLLoaded;
}

// Only the flag changes. Font lists have to be deleted beforehand, because GL_DeleteFontLists does
// nothing once it is cleared.
void GL_FreeLibraries()
{
    gGLLoaded = false;
}

bool GL_IsLoaded()
{
    return gGLLoaded;
}

// ---------------------------------------------------------------------------
// Floating-point protection

namespace {

// The floating-point state that GL_RestoreFPU reloads.
struct TFPUState
{
    int EnabledTraps;
    int Rounding;
};

TFPUState &DefaultFPUState()
{
    // Captured on the first call from whatever traps and rounding mode are in force at that
    // moment; GL_MaskFPUExceptions later overwrites it.
    static TFPUState state{fegetexcept(), fegetround()};
    return state;
}

void LoadFPUState(const TFPUState &aState)
{
    // feenableexcept only adds traps, so all are switched off before the wanted ones are set.
    fedisableexcept(FE_ALL_EXCEPT);
    if (aState.EnabledTraps != 0)
        feenableexcept(aState.EnabledTraps);
    fesetround(aState.Rounding);
}

// The <cfenv> flags of x87 status bits.
int FlagsOfStatusMask(uint16_t aMask)
{
    // The bits are translated one by one because the FE_ values depend on the platform. A mask of
    // 0x05 gives FE_INVALID | FE_DIVBYZERO.
    int flags = 0;
    if (aMask & 0x01)
        flags |= FE_INVALID;
#ifdef __FE_DENORM
    if (aMask & 0x02)
        flags |= __FE_DENORM;
#endif
    if (aMask & 0x04)
        flags |= FE_DIVBYZERO;
    if (aMask & 0x08)
        flags |= FE_OVERFLOW;
    if (aMask & 0x10)
        flags |= FE_UNDERFLOW;
    if (aMask & 0x20)
        flags |= FE_INEXACT;
    return flags;
}

int AllFPUFlags()
{
#ifdef __FE_DENORM
    // FE_ALL_EXCEPT does not include the denormal flag, which would otherwise survive a clear.
    return FE_ALL_EXCEPT | __FE_DENORM;
#else
    return FE_ALL_EXCEPT;
#endif
}

} // namespace

void GL_MaskFPUExceptions()
{
    GL_ClearFPUStatus(0);
    // The stored default itself is replaced, so every later GL_RestoreFPU also comes back with
    // traps off and rounding to nearest.
    DefaultFPUState() = {0, FE_TONEAREST};
    LoadFPUState(DefaultFPUState());
}

void GL_RestoreFPU()
{
    LoadFPUState(DefaultFPUState());
}

bool GL_ClearFPUStatus(uint16_t aMask)
{
    const int masked = FlagsOfStatusMask(aMask);
    // The flags are tested before the next line clears them. The mask limits only the answer: all
    // flags are cleared, and a mask of 0 always returns true.
    const bool noneSet = masked == 0 || std::fetestexcept(masked) == 0;
    std::feclearexcept(AllFPUFlags());
    return noneSet;
}

// ---------------------------------------------------------------------------
// Offscreen bitmap

TGLBitmap::TGLBitmap(QSize aSize) : FSize(aSize) {}

TGLBitmap::~TGLBitmap() = default;

// Takes effect at the next BeginDrawing; a framebuffer already in use keeps its size.
void TGLBitmap::Set_Size(QSize aSize)
{
    FSize = aSize;
}

bool TGLBitmap::BeginDrawing()
{
    // An earlier framebuffer is dropped first, so after any failure below the member is null and
    // EndDrawing leaves the last image alone.
    FFramebuffer.reset();
    if (!QOpenGLContext::currentContext() || FSize.isEmpty())
        return false;
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setInternalTextureFormat(GL_ColorBufferFormat);
    auto framebuffer = std::make_unique<QOpenGLFramebufferObject>(FSize, format);
    if (!framebuffer->isValid() || !framebuffer->bind())
        return false;
    // Handed over only once it is valid and bound; a non-null member therefore means that drawing
    // is in progress.
    FFramebuffer = std::move(framebuffer);
    glViewport(0, 0, FSize.width(), FSize.height());
    return true;
}

void TGLBitmap::EndDrawing()
{
    if (!FFramebuffer)
        return;
    glFlush();
    // Reading back needs the context still current and the framebuffer alive, hence before the
    // release. RGB32 drops the alpha that blending may have left in the buffer.
    FImage = FFramebuffer->toImage().convertToFormat(QImage::Format_RGB32);
    FFramebuffer->release();
    FFramebuffer.reset();
}

// ---------------------------------------------------------------------------
// Pixel formats and contexts

namespace {

// Asks for the compatibility profile because the drawing uses fixed-function calls. Double
// buffering is requested for windows only, as a bitmap is read back and never swapped.
QSurfaceFormat RequestedFormat(bool aToBitmap, bool aDoubleBuffer)
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(2, 1);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    format.setAlphaBufferSize(0);
    format.setDepthBufferSize(16);
    format.setStencilBufferSize(8);
    format.setSwapBehavior(!aToBitmap && aDoubleBuffer ? QSurfaceFormat::DoubleBuffer
                                                       : QSurfaceFormat::SingleBuffer);
    return format;
}

QSurfaceFormat SetupWindowFormat(QWindow &aWindow, const QSurfaceFormat &aFormat)
{
    // Surface type and format count only until the native window exists. After that the window
    // keeps its own format, and one unable to use OpenGL is refused.
    if (!aWindow.handle()) {
        aWindow.setSurfaceType(QSurface::OpenGLSurface);
        aWindow.setFormat(aFormat);
    } else if (!aWindow.supportsOpenGL()) {
        throw EGLError(QStringLiteral("The window cannot be drawn with OpenGL."));
    }
    return aWindow.format();
}

QSurfaceFormat SetupOffscreenFormat(QOffscreenSurface &aSurface, const QSurfaceFormat &aFormat)
{
    // A surface that is already valid keeps the format it was created with.
    if (!aSurface.isValid()) {
        aSurface.setFormat(aFormat);
        aSurface.create();
        if (!aSurface.isValid())
            throw EGLError(QStringLiteral("No offscreen surface for OpenGL could be made."));
    }
    return aSurface.format();
}

void CreateContext(TGLDC DC, bool aToBitmap, bool aDoubleBuffer, TGLRC &RC)
{
    // Without OpenGL, RC stays untouched; after a failed creation it becomes null, replacing any
    // earlier context. Callers must therefore test RC before using it.
    if (!GL_IsLoaded())
        return;
    TGLMaskedFPUBlock fpu;
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(GL_SetupPixelFormat(DC, aToBitmap, aDoubleBuffer));
    if (!context->create())
        context.reset();
    RC = std::move(context);
}

} // namespace

QSurfaceFormat GL_SetupPixelFormat(TGLDC DC, bool aToBitmap, bool aDoubleBuffer)
{
    const QSurfaceFormat format = RequestedFormat(aToBitmap, aDoubleBuffer);
    // The format returned is the one the target reports, which may differ from the request. A null
    // DC matches neither cast and gets the plain request.
    if (auto *window = dynamic_cast<QWindow *>(DC))
        return SetupWindowFormat(*window, format);
    if (auto *surface = dynamic_cast<QOffscreenSurface *>(DC))
        return SetupOffscreenFormat(*surface, format);
    return format;
}

void GL_CreateRenderContext(TGLDC DC, bool aDoubleBuffer, TGLRC &RC)
{
    CreateContext(DC, false, aDoubleBuffer, RC);
}

void GL_CreateBitmapContext(TGLDC DC, TGLRC &RC)
{
    CreateContext(DC, true, false, RC);
}

bool GL_MakeCurrentAndClear(TGLDC DC, QOpenGLContext *RC, const T3Vector &aColor)
{
    if (!GL_IsLoaded() || !RC)
        return false;
    // With no DC nothing is made current; the call then succeeds only if RC is current already.
    if (DC ? !RC->makeCurrent(DC) : QOpenGLContext::currentContext() != RC)
        return false;
    // The framebuffer needs a current context, so it is made after makeCurrent. If that fails, the
    // context is released before the throw, leaving nothing current behind.
    if (auto *bitmap = dynamic_cast<TGLBitmap *>(DC); bitmap && !bitmap->BeginDrawing()) {
        RC->doneCurrent();
        throw EGLError(QStringLiteral("No framebuffer of %1 x %2 pixels could be made.")
                           .arg(bitmap->Size().width())
                           .arg(bitmap->Size().height()));
    }
    glClearColor(GLclampf(aColor.x), GLclampf(aColor.y), GLclampf(aColor.z), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // These clear values serve later clears; the one above uses those already set, which in a
    // fresh context are the same 1 and 0.
    glClearDepth(1.0);
    // Equal depth passes, so something drawn later at the same depth covers what is there.
    glDepthFunc(GL_LEQUAL);
    glClearStencil(0);
    // Sets the amounts only; the offset has no effect until a polygon offset mode is enabled.
    glPolygonOffset(1.0f, 1.0f);
    return true;
}

void GL_ReleaseCurrent(TGLDC DC)
{
    if (!GL_IsLoaded())
        return;
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (!context)
        return;
    // The bitmap is read while its context is still current; after doneCurrent the framebuffer
    // could be neither read nor freed properly.
    if (auto *bitmap = dynamic_cast<TGLBitmap *>(DC))
        bitmap->EndDrawing();
    context->doneCurrent();
}

void GL_EnableSmoothing()
{
    if (!GL_IsLoaded())
        return;
    // Smoothed lines and points express edge coverage as alpha, which shows only with blending on.
    // The settings stay in force for everything drawn afterwards in this context.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
}

// ---------------------------------------------------------------------------
// Bitmap-font text

namespace {

constexpr int cFontListCount = 256;
// One fewer than the lists reserved: the list for code 255 stays empty, so that character draws
// nothing and does not advance.
constexpr int cFontGlyphCount = 255;

// One character as glBitmap takes it: rows bottom-up, most significant bit
// first, each row whole bytes (unpack alignment 1).
struct TGlyphBitmap
{
    int Width = 0;
    int Height = 0;
    float XOrig = 0; // pixels left of the raster position
    float YOrig = 0; // pixels below the baseline
    float XMove = 0; // advance
    std::vector<GLubyte> Bits;

    // An empty glyph is one clear pixel: Mesa reports a bitmap without
    // pixels compiled into a list as out of memory.
    static TGlyphBitmap Empty() { return {1, 1, 0, 0, 0, {0}}; }
};
using TGlyphBitmaps = std::vector<TGlyphBitmap>;

QFont FontOf(int32_t aHeight, TFontStyleSet aStyle, const QString &aFaceName)
{
    QFont font(aFaceName);
    font.setWeight(aStyle.contains(gfsBold) ? QFont::Bold : QFont::Normal);
    font.setItalic(aStyle.contains(gfsItalic));
    font.setUnderline(aStyle.contains(gfsUnderline));
    // Bitmap lists are one bit deep: hinted monochrome glyphs read best.
    font.setStyleStrategy(QFont::NoAntialias);
    // A negative height is the font's pixel size itself; a positive one is the height of the whole
    // character cell, so the size is reduced in proportion. With 16 requested and a cell of 20, it
    // becomes 16 * 16 / 20 = 12. Zero keeps the font's default size.
    if (aHeight < 0) {
        font.setPixelSize(-aHeight);
    } else if (aHeight > 0) {
        font.setPixelSize(aHeight);
        const int cell = QFontMetrics(font).height();
        if (cell > aHeight)
            font.setPixelSize(std::max(1, aHeight * aHeight / cell));
    }
    return font;
}

// The image must have 32 bits per pixel, as its rows are read as QRgb.
std::vector<GLubyte> PackRowsBottomUp(const QImage &aGlyph)
{
    // Rows are rounded up to whole bytes: 12 pixels take 2.
    const int bytesPerRow = (aGlyph.width() + 7) / 8;
    std::vector<GLubyte> bits(size_t(bytesPerRow) * size_t(aGlyph.height()), 0);
    for (int row = 0; row < aGlyph.height(); ++row) {
        const QRgb *line = reinterpret_cast<const QRgb *>(aGlyph.constScanLine(row));
        // Image rows run from the top and glBitmap rows from the bottom, so row 0 goes to the end
        // of the buffer.
        GLubyte *dst = bits.data() + size_t(aGlyph.height() - 1 - row) * size_t(bytesPerRow);
        // A pixel at least half opaque sets its bit. Column 10 lands in byte 1 as 0x80 >> 2 =
        // 0x20.
        for (int col = 0; col < aGlyph.width(); ++col)
            if (qAlpha(line[col]) >= 128)
                dst[col / 8] |= GLubyte(0x80 >> (col % 8));
    }
    return bits;
}

TGlyphBitmap RasterizeGlyph(const QFont &aFont, const QFontMetrics &aMetrics, QChar aChar)
{
    TGlyphBitmap glyph = TGlyphBitmap::Empty();
    // Control characters keep the empty glyph and do not advance. A space counts as printable, so
    // it gets clear pixels with its proper advance.
    if (!aChar.isPrint())
        return glyph;
    const QString text(aChar);
    const int advance = aMetrics.horizontalAdvance(text);
    const QRect ink = aMetrics.boundingRect(text);
    // The image spans the ink and the advance cell, one pixel spare aside.
    const int left = std::min(0, ink.left()) - 1;
    const int right = std::max(advance, ink.right() + 1) + 1;
    const int top = std::min(-aMetrics.ascent(), ink.top());
    const int bottom = std::max(aMetrics.descent(), ink.bottom() + 1);
    QImage image(right - left, bottom - top, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setFont(aFont);
        painter.setPen(Qt::black);
        // The pen origin is shifted to (-left, -top) so that ink left of it or above the baseline
        // falls inside the image. With left = -1 the character starts in column 1, and XOrig = 1
        // takes that shift back when drawing.
        painter.drawText(QPoint(-left, -top), text);
    }
    glyph.Width = image.width();
    glyph.Height = image.height();
    glyph.XOrig = float(-left);
    glyph.YOrig = float(bottom);
    glyph.XMove = float(advance);
    glyph.Bits = PackRowsBottomUp(image);
    return glyph;
}

// Rasterising 255 glyphs takes longer than a frame should, and the view
// builds its lists for every frame: keep the glyphs of the fonts in use.
std::shared_ptr<const TGlyphBitmaps> GlyphsOf(const QFont &aFont)
{
    // Shared by all callers without a lock, so glyphs have to be requested from one thread.
    static std::map<QString, std::shared_ptr<const TGlyphBitmaps>> cache;
    const QString key = aFont.key();
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    auto glyphs = std::make_shared<TGlyphBitmaps>();
    const QFontMetrics metrics(aFont);
    for (int code = 0; code < cFontGlyphCount; ++code)
        glyphs->push_back(RasterizeGlyph(aFont, metrics, QChar::fromLatin1(char(code))));
    // Past 16 fonts the whole cache is emptied, which bounds its size. Callers still holding a
    // glyph set keep it alive through their shared_ptr.
    if (cache.size() >= 16)
        cache.clear();
    cache.emplace(key, glyphs);
    return glyphs;
}

void CompileGlyph(GLuint aList, const TGlyphBitmap &aGlyph)
{
    // The list records the glyph without drawing it. OpenGL copies the pixels at this point, so
    // the cached bits need not outlive the list.
    glNewList(aList, GL_COMPILE);
    glBitmap(aGlyph.Width, aGlyph.Height, aGlyph.XOrig, aGlyph.YOrig, aGlyph.XMove, 0,
             aGlyph.Bits.data());
    glEndList();
}

} // namespace

uint32_t GL_CreateFontLists([[maybe_unused]] TGLDC DC, int32_t aHeight, TFontStyleSet aStyle,
                            const QString &aFaceName)
{
    if (!GL_IsLoaded() || !QOpenGLContext::currentContext() || !qGuiApp)
        return 0;
    const auto glyphs = GlyphsOf(FontOf(aHeight, aStyle, aFaceName));
    // Must precede the compilation, when the rows are unpacked. The default alignment of 4 would
    // expect each row padded to four bytes, while the glyph rows are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLuint base = glGenLists(cFontListCount);
    // glGenLists reports failure as 0, so 0 stands for "no font" in GL_DrawText and
    // GL_DeleteFontLists as well.
    if (base == 0)
        return 0;
    for (int code = 0; code < cFontGlyphCount; ++code)
        CompileGlyph(base + GLuint(code), (*glyphs)[size_t(code)]);
    return base;
}

void GL_DeleteFontLists(uint32_t aBase)
{
    if (!GL_IsLoaded() || aBase == 0)
        return;
    // The count has to match the one reserved by GL_CreateFontLists, or lists would be left
    // behind.
    glDeleteLists(aBase, cFontListCount);
}

void GL_DrawText(uint32_t aBase, const QString &aText, double x, double y, double z)
{
    if (!GL_IsLoaded() || aBase == 0)
        return;
    const QByteArray codes = aText.toLatin1();
    // The raster position also latches the current colour, so the colour must be set before this
    // call. If the position is clipped, the whole text disappears.
    glRasterPos3d(x, y, z);
    glPushAttrib(GL_LIST_BIT);
    // Each Latin-1 byte is added to the base to select its list: "A", code 65, calls aBase + 65.
    // The list base is context state, and the surrounding push and pop restore it for other users.
    glListBase(aBase);
    glCallLists(GLsizei(codes.size()), GL_UNSIGNED_BYTE, codes.constData());
    glPopAttrib();
}

// ---------------------------------------------------------------------------
// Axes and gizmo

void GL_DrawAxes(const T3Vector &aOrigin, double aLength)
{
    if (!GL_IsLoaded())
        return;
    const T3Vector &o = aOrigin;
    // Line width cannot be changed between glBegin and glEnd.
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    // X is red, Y green and Z blue; blue remains the current colour afterwards.
    glColor3d(1, 0, 0);
    glVertex3d(o.x, o.y, o.z);
    glVertex3d(o.x + aLength, o.y, o.z);
    glColor3d(0, 1, 0);
    glVertex3d(o.x, o.y, o.z);
    glVertex3d(o.x, o.y + aLength, o.z);
    glColor3d(0, 0, 1);
    glVertex3d(o.x, o.y, o.z);
    glVertex3d(o.x, o.y, o.z + aLength);
    glEnd();
}

void GL_DrawAxesLabels(uint32_t aBase, const T3Vector &aColor, const T3Vector &aOrigin,
                       double aLength)
{
    if (!GL_IsLoaded())
        return;
    const T3Vector &o = aOrigin;
    // Labels stand one percent beyond the axis ends.
    const double d = 1.01 * aLength;
    GL_SetColorAlpha(aColor, 1.0);
    GL_DrawText(aBase, QStringLiteral("X"), o.x + d, o.y, o.z);
    GL_DrawText(aBase, QStringLiteral("Y"), o.x, o.y + d, o.z);
    GL_DrawText(aBase, QStringLiteral("Z"), o.x, o.y, o.z + d);
}

void GL_DrawAxesGizmo(const TOpenGLMatrix4 &aMatrix, uint32_t aBase, const T3Vector &aLabelColor,
                      const TRect &aViewport, double aLength)
{
    if (!GL_IsLoaded())
        return;
    // The viewport may start left of or below the window: shift the gizmo
    // back by that part, in viewport units.
    const int32_t width = aViewport.Right;
    // Right and Bottom hold width and height here, not edges, as in the rectangles from
    // GL_Get_FitViewport and GL_Get_CoverViewport.
    const int32_t height = aViewport.Bottom;
    const double dx = width > 0 ? double(aViewport.Left) / width : 0;
    // An 800 x 600 window covered by {0, -100, 800, 800} gives dy = -0.125, which lifts the gizmo
    // by the hidden part.
    const double dy = height > 0 ? double(aViewport.Top) / height : 0;
    // Both matrices are replaced and not restored, so a scene drawn after the gizmo has to load
    // its own again.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A distance of 1.1 lengths from the corner leaves room for axes that point left or down. The
    // translation comes before the rotation, so the gizmo turns about its own origin.
    glTranslatef(float(1.1 * aLength - dx), float(1.1 * aLength - dy), 0.0f);
    glMultMatrixf(aMatrix.data());
    GL_DrawAxes(T3Vector{}, aLength);
    GL_DrawAxesLabels(aBase, aLabelColor, T3Vector{}, aLength);
}

void GL_SetColorAlpha(const T3Vector &aColor, double aAlpha)
{
    if (GL_IsLoaded())
        glColor4d(aColor.x, aColor.y, aColor.z, aAlpha);
}

void GL_Vertex(const T3Vector &v)
{
    if (GL_IsLoaded())
        glVertex3d(v.x, v.y, v.z);
}

void GL_VertexXYZ(double x, double y, double z)
{
    if (GL_IsLoaded())
        glVertex3d(x, y, z);
}

// ---------------------------------------------------------------------------
// Matrices and viewports

void GL_Get_EulerMatrix(const T3Vector &aAngles, TOpenGLMatrix4 &aMatrix)
{
    constexpr double cRadPerDeg = cPi / 180.0;
    T3Matrix rx, ry, rz, m;
    // Transposing a product reverses its order, and the transpose of a rotation is the rotation by
    // the negated angle; hence the minus signs and the order z, y, x. Changing only one of the two
    // would give a different orientation.
    RotMatrixX(rx, -aAngles.x * cRadPerDeg);
    RotMatrixY(ry, -aAngles.y * cRadPerDeg);
    RotMatrixZ(rz, -aAngles.z * cRadPerDeg);
    Mat3_Mul3(rz, ry, rx, m);
    // Written row by row, read by OpenGL column by column: it applies the
    // transpose, Rx(a) * Ry(b) * Rz(c).
    aMatrix = {float(m.a11),
               float(m.a12),
               float(m.a13),
               0,
               float(m.a21),
               float(m.a22),
               float(m.a23),
               0,
               float(m.a31),
               float(m.a32),
               float(m.a33),
               0,
               0,
               0,
               0,
               1};
}

void GL_Get_FitViewport(int32_t W, int32_t H, TRect &aViewport)
{
    if (W >= H) {
        // Centres a square of the shorter side: 800 x 600 gives {100, 0, 600, 600}. An odd
        // difference leaves one extra pixel in the longer extent, so 801 x 600 gives a width of
        // 601.
        const int32_t x = Int_Sub(W, H) / 2;
        aViewport = {x, 0, Int_Sub(W, Int_Mul(2, x)), H};
    } else {
        const int32_t y = Int_Sub(H, W) / 2;
        aViewport = {0, y, W, Int_Sub(H, Int_Mul(2, y))};
    }
}

void GL_Get_CoverViewport(int32_t W, int32_t H, TRect &aViewport)
{
    // A square of the longer side, centred so that it hangs over the window equally on both sides:
    // 800 x 600 gives {0, -100, 800, 800}. The negative start is what GL_DrawAxesGizmo
    // compensates.
    if (W >= H)
        aViewport = {0, Int_Neg(Int_Sub(W, H) / 2), W, W};
    else
        aViewport = {Int_Sub(W, H) / 2, 0, H, H};
}

// ---------------------------------------------------------------------------
// Texture names

namespace {

// The first gTextureCount entries hold names from OpenGL; the others are 0.
GLuint gTextureNames[GL_MaxTextureCount] = {};
int32_t gTextureCount = 0;

} // namespace

void GL_Set_TextureCount(int32_t n)
{
    if (!GL_IsLoaded())
        return;
    // Checked before anything is deleted, so a refused count leaves the present textures intact.
    if (n < 0 || n > GL_MaxTextureCount)
        throw ERangeError();
    // All old textures go, even if the count stays the same, so their images must be loaded again.
    // The context that owns them has to be current.
    if (gTextureCount > 0)
        glDeleteTextures(gTextureCount, gTextureNames);
    std::fill(std::begin(gTextureNames), std::end(gTextureNames), 0);
    gTextureCount = n;
    if (n > 0)
        glGenTextures(n, gTextureNames);
}

int32_t GL_Get_TextureCount()
{
    return gTextureCount;
}
