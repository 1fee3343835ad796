#pragma once

// OpenGL 1.1 helpers of the 3D view: floating-point protection around GL
// calls, pixel formats and rendering contexts for a window or an offscreen
// bitmap, frame set-up, bitmap-font text, coordinate axes and the orientation
// gizmo, the rotation matrix from Euler angles and the square viewports.
//
// Contexts are compatibility-profile QOpenGLContexts (2.1 or later), so that
// fixed-function calls and display lists work. Drawing into a bitmap:
//
//     TGLBitmap bitmap(QSize(1500, 1500));
//     TGLRC rc;
//     GL_CreateBitmapContext(&bitmap, rc);
//     if (GL_MakeCurrentAndClear(&bitmap, rc.get(), {1, 1, 1})) {
//         ... draw ...
//         GL_ReleaseCurrent(&bitmap); // reads the pixels back
//     }
//     QImage picture = bitmap.Image();

#include "MVLib/K_Utils.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QOpenGLFramebufferObject;

// What a key did in the 3D view.
enum TGLKeyTypes : int32_t
{
    glk_None,
    glk_ViewPort,
    glk_MoveShift,
    glk_MoveRot
};

// A colour of the scene: red, green, blue in C (each 0..1) and an alpha.
struct TOpenGLColorRec
{
    T3Vector C;
    double Alpha = 0;
    bool operator==(const TOpenGLColorRec &) const = default;
};
using TOpenGLColorArr = std::vector<TOpenGLColorRec>;

// A 4 x 4 matrix in the order OpenGL reads it: column by column.
using TOpenGLMatrix4 = std::array<float, 16>;

// The drawing surface of a rendering context (the device context): a QWindow
// of surface type OpenGLSurface, or a TGLBitmap.
using TGLDC = QSurface *;
// A rendering context; empty when there is none.
using TGLRC = std::unique_ptr<QOpenGLContext>;

// The pixel format could not be set on a surface, or a bitmap's framebuffer
// could not be made.
class EGLError : public EMVException
{
public:
    explicit EGLError(const QString &message);
};

// An offscreen bitmap to draw into. While a context is current on it (see
// GL_MakeCurrentAndClear) a framebuffer object of the bitmap's size with
// depth and stencil buffers takes the drawing; GL_ReleaseCurrent reads its
// pixels back into Image().
class TGLBitmap : public QOffscreenSurface
{
public:
    explicit TGLBitmap(QSize aSize);
    ~TGLBitmap() override;

    QSize Size() const { return FSize; }
    // Takes effect at the next GL_MakeCurrentAndClear.
    void Set_Size(QSize aSize);
    // The picture of the last drawing; a null image before the first.
    const QImage &Image() const { return FImage; }

    // Binds the framebuffer object in the current context, making it when
    // needed; false when the context cannot make one of this size.
    bool BeginDrawing();
    // Finishes the pipeline, reads the pixels into Image() and frees the
    // framebuffer object; does nothing unless BeginDrawing succeeded.
    void EndDrawing();

private:
    QSize FSize;
    QImage FImage;
    std::unique_ptr<QOpenGLFramebufferObject> FFramebuffer;
};

// ---------------------------------------------------------------------------
// Availability: the routines below do nothing GL-related until the window
// system has been found to offer OpenGL.

// Checks once whether a compatibility-profile context can be made on this
// platform and remembers the answer; true when it can.
bool GL_LoadLibraries();
// Forgets that OpenGL is available.
void GL_FreeLibraries();
bool GL_IsLoaded();

// ---------------------------------------------------------------------------
// Floating-point protection. All floating-point exceptions stay masked:
// division by zero gives infinity and invalid operations NaN.

// The x87 control word of that state (all six exceptions masked, 64-bit
// precision, rounding to nearest).
inline constexpr uint16_t GL_MaskedFPUControlWord = 0x133F;

// Clears pending exception flags, masks every exception with rounding to
// nearest, and makes that state the process's default.
void GL_MaskFPUExceptions();
// Reloads the process's default floating-point state.
void GL_RestoreFPU();
// True when none of the flags in aMask (x87 status bits: 1 invalid,
// 2 denormal, 4 divide by zero, 8 overflow, 16 underflow, 32 precision) is
// pending; clears all flags in any case.
bool GL_ClearFPUStatus(uint16_t aMask);

// Masks floating-point exceptions for a block of GL calls and reloads the
// default state when the block ends, on every path.
class TGLMaskedFPUBlock
{
public:
    TGLMaskedFPUBlock() { GL_MaskFPUExceptions(); }
    ~TGLMaskedFPUBlock() { GL_RestoreFPU(); }
    TGLMaskedFPUBlock(const TGLMaskedFPUBlock &) = delete;
    TGLMaskedFPUBlock &operator=(const TGLMaskedFPUBlock &) = delete;
};

// ---------------------------------------------------------------------------
// Pixel formats and contexts

// The colour buffer of every framebuffer drawn into, on screen and offscreen:
// RGB without alpha, as the pixel format has none. Blending by the source
// alpha then mixes colours only, and the picture stays opaque wherever Qt or
// a compositor shows it.
inline constexpr GLenum GL_ColorBufferFormat = GL_RGB8;

// The format for drawing to a window (double-buffered when asked) or to a
// bitmap (single-buffered): RGB with 8 bits each, 16 depth and 8 stencil
// bits, compatibility profile 2.1. Sets it on DC unless DC already has it;
// raises EGLError when a native surface with another format exists already
// or an offscreen surface cannot be made. Returns the format DC ends up with
// (the requested one when DC is null).
QSurfaceFormat GL_SetupPixelFormat(TGLDC DC, bool aToBitmap, bool aDoubleBuffer);
// Only when GL is loaded: RC := a new context for drawing to the window DC
// (empty when the context cannot be made). Masks floating-point exceptions
// and reloads the default state in every case.
void GL_CreateRenderContext(TGLDC DC, bool aDoubleBuffer, TGLRC &RC);
// The same for drawing to a bitmap, single-buffered.
void GL_CreateBitmapContext(TGLDC DC, TGLRC &RC);

// Makes RC current on DC (binding a bitmap's framebuffer), clears colour
// (aColor, alpha 1), depth and stencil, and sets up depth testing (less or
// equal, clear depth 1), clear stencil 0 and polygon offset (1, 1). With DC
// null, RC must be current already (as a QOpenGLWidget's context is in its
// paintGL) and is only cleared. False when RC is not current afterwards.
// Raises EGLError when a bitmap's framebuffer cannot be made.
bool GL_MakeCurrentAndClear(TGLDC DC, QOpenGLContext *RC, const T3Vector &aColor);
// Makes no context current; a bitmap DC first takes the pixels drawn.
void GL_ReleaseCurrent(TGLDC DC);

// Blending by source alpha, nicest line smoothing, line and point smoothing.
void GL_EnableSmoothing();

// ---------------------------------------------------------------------------
// Bitmap-font text

// Builds 256 display lists in the current context, one per 8-bit character
// code (glyphs 0 to 254 of the font; list 255 stays empty); each draws its
// glyph at the raster position and advances it. A negative aHeight is the
// character height in pixels, a positive one the cell height. Returns the
// base of the lists, 0 when none were made. DC names the surface the lists
// are drawn on; they belong to the current context.
uint32_t GL_CreateFontLists(TGLDC DC, int32_t aHeight, TFontStyleSet aStyle,
                            const QString &aFaceName);
void GL_DeleteFontLists(uint32_t aBase);
// Draws aText (in Latin-1; other characters become "?") at the raster
// position (x, y, z) with the lists from aBase; nothing when aBase is 0.
void GL_DrawText(uint32_t aBase, const QString &aText, double x, double y, double z);

// ---------------------------------------------------------------------------
// Axes and gizmo

// Lines from aOrigin along +x, +y, +z, red, green and blue.
void GL_DrawAxes(const T3Vector &aOrigin, double aLength);
// "X", "Y", "Z" at aOrigin plus 1.01 aLength along each axis.
void GL_DrawAxesLabels(uint32_t aBase, const T3Vector &aColor, const T3Vector &aOrigin,
                       double aLength);
// Axes turned by aMatrix in the lower-left corner of the window, also when
// aViewport (x, y, width, height) reaches beyond the window there. Replaces
// the projection and model-view matrices.
void GL_DrawAxesGizmo(const TOpenGLMatrix4 &aMatrix, uint32_t aBase, const T3Vector &aLabelColor,
                      const TRect &aViewport, double aLength);

void GL_SetColorAlpha(const T3Vector &aColor, double aAlpha);
void GL_Vertex(const T3Vector &v);
void GL_VertexXYZ(double x, double y, double z);

// ---------------------------------------------------------------------------
// Matrices and viewports

// The matrix that turns a point about z by aAngles.z, then about y by
// aAngles.y, then about x by aAngles.x (degrees).
void GL_Get_EulerMatrix(const T3Vector &aAngles, TOpenGLMatrix4 &aMatrix);

// Viewports as (Left = x, Top = y, Right = width, Bottom = height).
// The centred square of side min(W, H) inside a W x H area.
void GL_Get_FitViewport(int32_t W, int32_t H, TRect &aViewport);
// The centred square of side max(W, H) that covers the area (x or y < 0).
void GL_Get_CoverViewport(int32_t W, int32_t H, TRect &aViewport);

// ---------------------------------------------------------------------------
// Texture names

inline constexpr int32_t GL_MaxTextureCount = 11;

// In the current context: deletes the counted texture names, then generates
// n (0..11, else ERangeError) new ones.
void GL_Set_TextureCount(int32_t n);
int32_t GL_Get_TextureCount();
