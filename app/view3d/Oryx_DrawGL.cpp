#include "app/view3d/Oryx_DrawGL.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_MouseRot.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Vectors.h"
#include "app/Oryx_Filer.h"
#include "app/ZT_Common.h"
#include "app/view3d/Oryx_DrawGL_Element.h"
#include "app/view3d/Oryx_DrawGL_Utils.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>
#include <QWindow>

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <array>

const T3Vector Oryx_DrawGL_InitialRotAngles{-240, 180, 65};

namespace {

constexpr double cWheelZoomOut = 1.1;
constexpr double cWheelZoomIn = 0.9;
constexpr double cWheelZoomOutCtrl = 1.4;
constexpr double cWheelZoomInCtrl = 0.7;
constexpr double cKeyZoomIn = 0.7;  // Page Up
constexpr double cKeyZoomOut = 1.4; // Page Down
constexpr double cKeyRotStep = 1;
constexpr double cKeyRotStepCtrl = 10;
constexpr int32_t cKeyShiftDivisor = 100;
constexpr int32_t cKeyShiftDivisorCtrl = 20;
constexpr double cEmptySceneExtent = 10; // metres
constexpr double cOriginAxesPart = 0.05;
constexpr double cOriginAxesAlpha = 0.4;
constexpr double cGizmoLength = 0.05;
const T3Vector cBackground{1, 1, 1};
const T3Vector cGizmoLabelColor{0.5, 0.5, 0.5};
const QString cLabelFontName = QStringLiteral("Tahoma");
constexpr int32_t cLabelFontHeight = -12;

constexpr int32_t cStreamVersion = 1;

// Orthographic box of the view, then the scene's rotation, onto the
// current projection matrix.
void MultViewProjection(const T2Vector &aCenter, double aHalfSize, double aDepth,
                        const TOpenGLMatrix4 &aRotation)
{
    glOrtho(aCenter.x - aHalfSize, aCenter.x + aHalfSize, aCenter.y - aHalfSize,
            aCenter.y + aHalfSize, -aDepth, aDepth);
    glMultMatrixf(aRotation.data());
}

} // namespace

bool DrawGL_PlatformHasOpenGL()
{
    // Qt shows GL widgets only where it composes windows with OpenGL; the
    // raster-only platforms may still make contexts (offscreen does, through
    // GLX, when a display is there) but cannot show the widget.
    static const bool has = [] {
        const QStringList rasterOnly{QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                     QStringLiteral("vnc"), QStringLiteral("linuxfb")};
        if (rasterOnly.contains(QGuiApplication::platformName()))
            return false;
        QOpenGLContext context;
        return context.create();
    }();
    return has;
}

// ---------------------------------------------------------------------------
// One frame: the target made current and cleared, the label font lists, and
// on every path their release.

class TOryxDrawGLControl::TFrameScope
{
public:
    explicit TFrameScope(TOryxDrawGLControl &aControl) : FControl(aControl)
    {
        // Inside paintGL Qt has made the widget's context current on its
        // framebuffer already: no surface to make it current on.
        FBegun = GL_MakeCurrentAndClear(aControl.FDrawingToBitmap ? aControl.FGLDC : nullptr,
                                        aControl.FGLRC, cBackground);
    }
    ~TFrameScope()
    {
        GL_DeleteFontLists(FFontBase);
        if (FBegun && FControl.FDrawingToBitmap)
            GL_ReleaseCurrent(FControl.FGLDC);
    }
    TFrameScope(const TFrameScope &) = delete;
    TFrameScope &operator=(const TFrameScope &) = delete;

    bool Begun() const { return FBegun; }
    uint32_t FontBase() const { return FFontBase; }
    void Set_FontBase(uint32_t aBase) { FFontBase = aBase; }

private:
    TOryxDrawGLControl &FControl;
    bool FBegun = false;
    uint32_t FFontBase = 0;
};

// ---------------------------------------------------------------------------
// Creation

TOryxDrawGLControl::TOryxDrawGLControl(QWidget *AOwner, bool aIsDialog)
    : QOpenGLWidget(AOwner), FIsDialog(aIsDialog)
{
    setFocusPolicy(Qt::StrongFocus);
    // The view has the focus at start: a screen reader says what it shows
    // and what its keys do.
    setAccessibleName(QStringLiteral("3D view of the venue"));
    setAccessibleDescription(QStringLiteral(
        "Arrow keys turn the venue, by 10 degrees with Ctrl; Shift with an arrow key moves it. "
        "Page Up zooms in, Page Down zooms out. Escape resets the zoom, Shift+Escape the "
        "position. Home or End resets the turn, Shift+Home the position."));
    setFormat(GL_SetupPixelFormat(nullptr, false, true));
    // Qt draws the widget into a framebuffer object of its own, with alpha
    // unless told otherwise; blended faces would leave it translucent there.
    setTextureFormat(GL_ColorBufferFormat);
    // Rotation follows the pointer pixel by pixel, everywhere in the program.
    Set_GridStep(1);
    FDrawGLRot = std::make_unique<TKMouseRot>(glr_EulerZ, Oryx_DrawGL_InitialRotAngles);
    FEulerRotAngles_Save = Oryx_DrawGL_InitialRotAngles;
}

TOryxDrawGLControl::~TOryxDrawGLControl()
{
    // The context goes with the widget; forget it before it does.
    if (QOpenGLContext *ctx = context())
        disconnect(ctx, nullptr, this, nullptr);
    ForgetRenderContext();
}

// ---------------------------------------------------------------------------
// Context of the widget

void TOryxDrawGLControl::initializeGL()
{
    if (!GL_IsLoaded())
        return;
    QOpenGLContext *ctx = context();
    if (!ctx || !ctx->isValid())
        return;
    // A new window for the widget (re-parenting) makes a new context: the
    // old one announces its end, and this runs again for the new one.
    connect(ctx, &QOpenGLContext::aboutToBeDestroyed, this,
            &TOryxDrawGLControl::ForgetRenderContext, Qt::UniqueConnection);
    FGLRC = ctx;
    FGLDC = ctx->surface();
}

void TOryxDrawGLControl::ForgetRenderContext()
{
    if (FDrawingToBitmap)
        return;
    FGLRC = nullptr;
    FGLDC = nullptr;
    FRenderContextChecked = false;
}

void TOryxDrawGLControl::CheckRenderContext()
{
    if (FRenderContextChecked || !GL_IsLoaded() || !isVisible() || size().isEmpty())
        return;
    FRenderContextChecked = true;
    if (FGLRC)
        return;
    const QString message =
        window()->windowHandle() ? QStringLiteral("FGLRC = 0") : QStringLiteral("FGLDC = 0");
    // Told once the window is up, not from inside its show or resize.
    QMetaObject::invokeMethod(
        this, [message] { ShowErrorMsg(message); }, Qt::QueuedConnection);
}

void TOryxDrawGLControl::setVisible(bool aVisible)
{
    QOpenGLWidget::setVisible(aVisible && DrawGL_PlatformHasOpenGL());
}

void TOryxDrawGLControl::showEvent(QShowEvent *aEvent)
{
    QOpenGLWidget::showEvent(aEvent);
    CheckRenderContext();
}

void TOryxDrawGLControl::resizeEvent(QResizeEvent *aEvent)
{
    QOpenGLWidget::resizeEvent(aEvent);
    CheckRenderContext();
}

// ---------------------------------------------------------------------------
// Geometry

TPoint TOryxDrawGLControl::ClientSize() const
{
    const double ratio = devicePixelRatioF();
    return {Round_Int(width() * ratio), Round_Int(height() * ratio)};
}

TRect TOryxDrawGLControl::ClientRect() const
{
    const TPoint size = ClientSize();
    return {0, 0, size.X - 1, size.Y - 1};
}

TPoint TOryxDrawGLControl::ToClientPixels(const QPointF &aPos) const
{
    const double ratio = devicePixelRatioF();
    return {Trunc_Int(aPos.x() * ratio), Trunc_Int(aPos.y() * ratio)};
}

TRect TOryxDrawGLControl::Get_ScreenViewport() const
{
    const TPoint size = ClientSize();
    TRect viewport;
    GL_Get_CoverViewport(size.X, size.Y, viewport);
    return viewport;
}

bool TOryxDrawGLControl::Get_ViewParams(const TRect &aViewport, T2Vector &aCenter,
                                        double &aHalfSize) const
{
    const int32_t w = aViewport.Right;
    const int32_t h = aViewport.Bottom;
    if (FMaxDim == 0 || w <= 0 || h <= 0)
        return false;
    T2Vector shift;
    Vec2_Add(FViewPort_Shift, FViewPort_Offset, shift);
    aCenter = {FMaxDim * shift.x / w, -FMaxDim * shift.y / h};
    aHalfSize = 0.5 * FMaxDim * FViewPort_Zoom;
    return true;
}

// ---------------------------------------------------------------------------
// Elements and extents

void TOryxDrawGLControl::Setup_DrawElements(const TMyList *aDrawElements)
{
    FDrawElements.Clear();
    if (aDrawElements)
        for (int32_t i = 0; i < aDrawElements->Count(); ++i)
            FDrawElements.Add(aDrawElements->Get(i));
    Update_Extents();
}

void TOryxDrawGLControl::Update_Extents()
{
    FMaxDim = 0;
    FMaxDim_Horiz = 0;
    FMaxDim_Vert = 0;
    for (int32_t i = 0; i < FDrawElements.Count(); ++i)
        if (const TOryxDrawElement *element = DrawElementAt(FDrawElements, i)) {
            FMaxDim = std::max(FMaxDim, element->Get_MaxDistance());
            FMaxDim_Horiz = std::max(FMaxDim_Horiz, element->Get_MaxDistance_Horiz());
            FMaxDim_Vert = std::max(FMaxDim_Vert, element->Get_MaxDistance_Vert());
        }
    FMaxDim_Horiz = std::max(FMaxDim_Horiz, Oryx_DrawGL_MinExtentHoriz);
    FMaxDim_Vert = std::max(FMaxDim_Vert, Oryx_DrawGL_MinExtentVert);
    if (FMaxDim == 0) {
        FMaxDim_Horiz = Metres_ToDisplay(cEmptySceneExtent);
        FMaxDim_Vert = FMaxDim_Horiz;
    } else if (FMaxDim_Vert > FMaxDim_Horiz) {
        FMaxDim_Horiz = FMaxDim_Vert;
    }
    FMaxDim = std::max(FMaxDim, FMaxDim_Horiz);
    FMaxDim = FMaxDimFactor * FMaxDim;
    FViewPort_Offset = {0, -2 * FMaxDimFactor * FMaxDim_Vert};
    Update_Center();
}

void TOryxDrawGLControl::Update_Center()
{
    FCenter = {};
    int32_t count = 0;
    for (int32_t i = 0; i < FDrawElements.Count(); ++i)
        if (const TOryxDrawElement *element = DrawElementAt(FDrawElements, i)) {
            Vec3_Add(FCenter, element->Get_CenterPoint(), FCenter);
            ++count;
        }
    if (count > 0)
        Vec3_Div(FCenter, FCenter, count);
}

void TOryxDrawGLControl::DrawElements(uint32_t aFontBase, bool aSimple)
{
    for (int32_t i = 0; i < FDrawElements.Count(); ++i)
        if (TOryxDrawElement *element = DrawElementAt(FDrawElements, i))
            element->GlDraw(aFontBase, FShowSet, aSimple);
}

// ---------------------------------------------------------------------------
// Drawing

void TOryxDrawGLControl::paintGL()
{
    if (!FGLRC) {
        DrawEmpty();
        return;
    }
    DrawScene(Get_ScreenViewport(), false);
}

void TOryxDrawGLControl::PaintScene()
{
    repaint();
}

void TOryxDrawGLControl::DrawEmpty()
{
    // Only the widget's own framebuffer: an offscreen picture stays as it is.
    if (FDrawingToBitmap || !QOpenGLContext::currentContext())
        return;
    const QColor color = palette().color(backgroundRole());
    glClearColor(GLclampf(color.redF()), GLclampf(color.greenF()), GLclampf(color.blueF()), 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void TOryxDrawGLControl::DrawScene(const TRect &aViewport, bool aFlushOnly)
{
    if (!FGLRC)
        return;
    T2Vector center;
    double halfSize = 0;
    if (!Get_ViewParams(aViewport, center, halfSize)) {
        DrawEmpty();
        return;
    }
    const TOpenGLMatrix4 rotation = FDrawGLRot->Get_OpenGLMatrix();
    TGLMaskedFPUBlock fpu;
    TFrameScope frame(*this);
    if (!frame.Begun())
        return;
    GL_EnableSmoothing();
    frame.Set_FontBase(GL_CreateFontLists(FGLDC, cLabelFontHeight, {}, cLabelFontName));
    glViewport(aViewport.Left, aViewport.Top, aViewport.Right, aViewport.Bottom);
    glRenderMode(GL_RENDER);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    MultViewProjection(center, halfSize, FMaxDim, rotation);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (!FHideCoordSystem)
        DrawCoordSystem();
    DrawElements(frame.FontBase(), false);
    GL_DrawAxesGizmo(rotation, frame.FontBase(), cGizmoLabelColor, aViewport, cGizmoLength);
    if (aFlushOnly)
        glFlush();
}

void TOryxDrawGLControl::DrawCoordSystem() const
{
    const double length = cOriginAxesPart * FMaxDim;
    glLineWidth(1.0f);
    glBegin(GL_LINES);
    glColor4d(1, 0, 0, cOriginAxesAlpha);
    glVertex3d(0, 0, 0);
    glVertex3d(length, 0, 0);
    glColor4d(0, 1, 0, cOriginAxesAlpha);
    glVertex3d(0, 0, 0);
    glVertex3d(0, length, 0);
    glColor4d(0, 0, 1, cOriginAxesAlpha);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, length);
    glEnd();
}

// ---------------------------------------------------------------------------
// Picking

bool TOryxDrawGLControl::Get_PicknameAt(const TPoint &aPoint, uint32_t &aPickname)
{
    if (!FGLRC || FDrawingToBitmap)
        return false;
    std::array<GLuint, Oryx_DrawGL_SelectBufferSize> buffer{};
    const TOpenGLMatrix4 rotation = FDrawGLRot->Get_OpenGLMatrix();
    TGLMaskedFPUBlock fpu;
    makeCurrent();
    struct TRelease
    {
        TOryxDrawGLControl *Control;
        ~TRelease() { Control->doneCurrent(); }
    } release{this};
    if (QOpenGLContext::currentContext() != FGLRC)
        return false;
    // Nothing is cleared: selection mode writes no pixels, and the widget's
    // framebuffer is what the screen shows until the next frame.
    const TRect viewport = Get_ScreenViewport();
    T2Vector center;
    double halfSize = 0;
    if (!Get_ViewParams(viewport, center, halfSize))
        return false;
    glViewport(viewport.Left, viewport.Top, viewport.Right, viewport.Bottom);
    const double glY = 2.0 * viewport.Top + viewport.Bottom - aPoint.Y;
    glSelectBuffer(GLsizei(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    GLint glViewportArr[4] = {viewport.Left, viewport.Top, viewport.Right, viewport.Bottom};
    gluPickMatrix(aPoint.X, glY, Oryx_DrawGL_PickSize, Oryx_DrawGL_PickSize, glViewportArr);
    MultViewProjection(center, halfSize, FMaxDim, rotation);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    DrawElements(0, true);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    const GLint hits = glRenderMode(GL_RENDER);
    const bool found = Get_NearestPickname(hits, buffer, aPickname);
    glGetError();
    return found;
}

void TOryxDrawGLControl::SelectAtPoint(const TPoint &aPoint, bool aToggle)
{
    if (FForbitSelection)
        return;
    uint32_t pickname = 0;
    if (!Get_PicknameAt(aPoint, pickname))
        return;
    TOryxDrawElement *hit = nullptr;
    if (!FindDrawElementByPickname(FDrawElements, pickname, false, hit))
        return;
    // The pending mark says what a toggle makes of the element.
    hit->Set_IsSelected(aToggle ? hit->IsDoSelect() : true);
}

void TOryxDrawGLControl::UnselectAll()
{
    UnselectDrawElements(FDrawElements);
}

void TOryxDrawGLControl::Select_Element(TOryxDrawElement *aElement)
{
    UnselectAll();
    if (aElement)
        aElement->Set_IsSelected(true);
    PaintScene();
}

// ---------------------------------------------------------------------------
// Offscreen pictures

void TOryxDrawGLControl::DrawToBitmap(QImage &aBitmap)
{
    TRect viewport;
    GL_Get_FitViewport(aBitmap.width(), aBitmap.height(), viewport);
    TGLBitmap bitmap(aBitmap.size());
    TGLRC bitmapRC;
    // The widget's pair is set aside and put back on every path.
    struct TRestore
    {
        TOryxDrawGLControl *Control;
        TGLDC DC;
        QOpenGLContext *RC;
        ~TRestore()
        {
            Control->FGLDC = DC;
            Control->FGLRC = RC;
            Control->FDrawingToBitmap = false;
        }
    } restore{this, FGLDC, FGLRC};
    GL_CreateBitmapContext(&bitmap, bitmapRC);
    FGLDC = &bitmap;
    FGLRC = bitmapRC.get();
    FDrawingToBitmap = true;
    DrawScene(viewport, true);
    if (!bitmap.Image().isNull())
        aBitmap = bitmap.Image();
}

void TOryxDrawGLControl::DrawForPrinting(QImage &aBitmap)
{
    DrawToBitmap(aBitmap);
}

void TOryxDrawGLControl::DrawForClipboard(QImage &aBitmap)
{
    const TPoint size = ClientSize();
    const int32_t side = std::max(size.X, size.Y);
    aBitmap = QImage(side, side, QImage::Format_RGB32);
    aBitmap.fill(Qt::white);
    DrawToBitmap(aBitmap);
}

void TOryxDrawGLControl::DrawForSaveAsPicture(QImage &aBitmap)
{
    DrawForClipboard(aBitmap);
}

// ---------------------------------------------------------------------------
// View state

void TOryxDrawGLControl::NewProject()
{
    Reset_ZoomAndShift();
}

void TOryxDrawGLControl::Reset_ZoomAndShift()
{
    FViewPort_Zoom = FViewPort_Zoom0;
    Clamp_Zahl(FViewPort_Zoom, Oryx_DrawGL_ZoomMin, Oryx_DrawGL_ZoomMax);
    FViewPort_Shift = {};
}

void TOryxDrawGLControl::ZoomViewPort(double aFactor)
{
    if (aFactor == 0)
        FViewPort_Zoom = FViewPort_Zoom0;
    else
        FViewPort_Zoom *= aFactor;
    Clamp_Zahl(FViewPort_Zoom, Oryx_DrawGL_ZoomMin, Oryx_DrawGL_ZoomMax);
}

void TOryxDrawGLControl::ShiftViewPort(int32_t aSteps, bool aCtrl, int32_t aAxis)
{
    // Shifts count device pixels, like the viewport they move.
    const QScreen *display = screen();
    const int32_t screenHeight =
        display ? Round_Int(display->geometry().height() * display->devicePixelRatio()) : 0;
    const int32_t d = screenHeight / (aCtrl ? cKeyShiftDivisorCtrl : cKeyShiftDivisor);
    const double delta = double(aSteps) * d * FViewPort_Zoom;
    if (aAxis == 0)
        FViewPort_Shift.x += delta;
    else
        FViewPort_Shift.y += delta;
    update();
}

void TOryxDrawGLControl::Set_ShowSet(TOryxShowSet aValue, bool aDoUpdate)
{
    if (aValue == FShowSet)
        return;
    FShowSet = aValue;
    if (aDoUpdate)
        update();
}

// ---------------------------------------------------------------------------
// Keys

bool TOryxDrawGLControl::IsViewKey(int aKey)
{
    switch (aKey) {
    case Qt::Key_Escape:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

void TOryxDrawGLControl::HandleViewKey(int aKey, Qt::KeyboardModifiers aModifiers)
{
    const bool shift = aModifiers & Qt::ShiftModifier;
    const bool ctrl = aModifiers & Qt::ControlModifier;
    const double step = ctrl ? cKeyRotStepCtrl : cKeyRotStep;
    switch (aKey) {
    case Qt::Key_Escape:
        if (shift)
            FViewPort_Shift = {};
        else
            ZoomViewPort(0);
        break;
    case Qt::Key_Home:
        if (shift)
            FViewPort_Shift = {};
        else
            FDrawGLRot->Set_RotAngles(Oryx_DrawGL_InitialRotAngles);
        break;
    case Qt::Key_End:
        if (shift)
            return;
        FDrawGLRot->Set_RotAngles(Oryx_DrawGL_InitialRotAngles);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (shift)
            return;
        ZoomViewPort(aKey == Qt::Key_PageUp ? cKeyZoomIn : cKeyZoomOut);
        break;
    case Qt::Key_Left:
        shift ? ShiftViewPort(+1, ctrl, 0) : FDrawGLRot->KeyDown(step, dtLeft);
        break;
    case Qt::Key_Right:
        shift ? ShiftViewPort(-1, ctrl, 0) : FDrawGLRot->KeyDown(step, dtRight);
        break;
    case Qt::Key_Up:
        shift ? ShiftViewPort(+1, ctrl, 1) : FDrawGLRot->KeyDown(step, dtTop);
        break;
    case Qt::Key_Down:
        shift ? ShiftViewPort(-1, ctrl, 1) : FDrawGLRot->KeyDown(step, dtBottom);
        break;
    default:
        return;
    }
    FKeyType = glk_ViewPort;
}

void TOryxDrawGLControl::keyPressEvent(QKeyEvent *aEvent)
{
    const int key = aEvent->key();
    if (IsViewKey(key)) {
        // Held keys repeat faster than a large scene draws: every second
        // repeat is passed over, so that the view keeps up.
        if (!aEvent->isAutoRepeat()) {
            FSkipNextRepeat = true;
        } else if (FSkipNextRepeat) {
            FSkipNextRepeat = false;
            aEvent->accept();
            return;
        } else {
            FSkipNextRepeat = true;
        }
    }
    FKeyType = glk_None;
    HandleViewKey(key, aEvent->modifiers());
    if (FKeyType != glk_None)
        aEvent->accept();
    else
        QOpenGLWidget::keyPressEvent(aEvent);
}

void TOryxDrawGLControl::keyReleaseEvent(QKeyEvent *aEvent)
{
    // The window system's repeats come as release and press pairs; only the
    // real release shows what the keys did.
    if (!aEvent->isAutoRepeat()) {
        if (FKeyType == glk_ViewPort || FKeyType == glk_MoveShift || FKeyType == glk_MoveRot)
            update();
        FKeyType = glk_None;
    }
    QOpenGLWidget::keyReleaseEvent(aEvent);
}

// ---------------------------------------------------------------------------
// Mouse and wheel

void TOryxDrawGLControl::HandleMousePress(QMouseEvent *aEvent, bool aDoubleClick)
{
    aEvent->accept();
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (aEvent->button() == Qt::RightButton)
        return;
    unsetCursor();
    FSelType = ztst_Free;
    const TPoint p = ToClientPixels(aEvent->position());
    FMousePosOrg = p;
    FMousePos0 = p;
    FMousePos1 = p;
    FFocusRect = {p.X, p.Y, p.X, p.Y};
    FShiftPressed =
        (aEvent->modifiers() & Qt::ShiftModifier) || aEvent->button() == Qt::MiddleButton;
    FCtrlPressed = aEvent->modifiers() & Qt::ControlModifier;
    FMouseDblClick = aDoubleClick;
    if (aDoubleClick)
        return;
    if (FShiftPressed) {
        FSelType = ztst_SceneTranslation;
    } else {
        FSelType = ztst_SceneRotation;
        // Ctrl limits the rotation to the horizontal.
        FDrawGLRot->MouseDown(p, ClientRect(), FCtrlPressed);
    }
}

void TOryxDrawGLControl::mousePressEvent(QMouseEvent *aEvent)
{
    HandleMousePress(aEvent, false);
}

void TOryxDrawGLControl::mouseDoubleClickEvent(QMouseEvent *aEvent)
{
    HandleMousePress(aEvent, true);
}

void TOryxDrawGLControl::mouseMoveEvent(QMouseEvent *aEvent)
{
    aEvent->accept();
    FMousePos1 = ToClientPixels(aEvent->position());
    if (FSelType == ztst_SceneRotation || FSelType == ztst_SceneTranslation)
        DragStep();
}

void TOryxDrawGLControl::DragStep()
{
    const T2Vector d{double(FMousePos0.X) - FMousePos1.X, double(FMousePos0.Y) - FMousePos1.Y};
    if (d.x == 0 && d.y == 0)
        return;
    FMouseDragged = true;
    if (FSelType == ztst_SceneRotation) {
        FDrawGLRot->MouseMove(FMousePos1, ClientRect(), FCtrlPressed);
    } else {
        FViewPort_Shift.x += d.x * FViewPort_Zoom;
        FViewPort_Shift.y += d.y * FViewPort_Zoom;
    }
    FMousePos0 = FMousePos1;
    // Drawn now, not when the queue gets to it, so the scene keeps up with
    // the pointer.
    PaintScene();
}

void TOryxDrawGLControl::mouseReleaseEvent(QMouseEvent *aEvent)
{
    aEvent->accept();
    const Qt::MouseButton button = aEvent->button();
    if (button == Qt::LeftButton || button == Qt::MiddleButton) {
        if (FMouseDragged) {
            if (FSelType == ztst_SceneRotation)
                FDrawGLRot->MouseUp();
        } else {
            if (!FCtrlPressed)
                UnselectAll();
            SelectAtPoint(ToClientPixels(aEvent->position()), FCtrlPressed);
        }
        update();
    }
    FMouseDragged = false;
    FSelType = ztst_Free;
    unsetCursor();
}

void TOryxDrawGLControl::wheelEvent(QWheelEvent *aEvent)
{
    const int delta = aEvent->angleDelta().y();
    if (delta == 0) {
        QOpenGLWidget::wheelEvent(aEvent);
        return;
    }
    const bool ctrl = aEvent->modifiers() & Qt::ControlModifier;
    if (delta < 0)
        ZoomViewPort(ctrl ? cWheelZoomOutCtrl : cWheelZoomOut);
    else
        ZoomViewPort(ctrl ? cWheelZoomInCtrl : cWheelZoomIn);
    update();
    aEvent->accept();
}

void TOryxDrawGLControl::contextMenuEvent(QContextMenuEvent *aEvent)
{
    if (!FPopupMenu) {
        QOpenGLWidget::contextMenuEvent(aEvent);
        return;
    }
    FPopupMenu->popup(aEvent->globalPos());
    aEvent->accept();
}

// ---------------------------------------------------------------------------
// Stream block

void TOryxDrawGLControl::StreamWriter(TKStreamer &S)
{
    FEulerRotAngles_Save = FDrawGLRot->Get_RotAngles();
    S.WriteBegin(cStreamVersion);
    S.Write3Vector(FEulerRotAngles_Save);
    WriteShowSet(FShowSet, S);
    S.WriteEnd();
}

void TOryxDrawGLControl::StreamReader(TKStreamer &S)
{
    S.ReadBegin(cStreamVersion);
    S.Read3Vector(FEulerRotAngles_Save, 0, 0);
    ReadShowSet(S, FShowSet);
    S.ReadEnd();
    FDrawGLRot->Set_RotAngles(FEulerRotAngles_Save);
}
