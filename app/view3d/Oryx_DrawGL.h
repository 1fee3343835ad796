#pragma once

// The 3D venue view: the scene elements drawn with an orthographic
// projection, rotated, shifted and zoomed with mouse, wheel and keys, picked
// under the mouse, and rendered offscreen into pictures.
//
// On screen the view draws with the widget's own compatibility-profile
// context, which Qt makes current (bound to the widget's framebuffer) for
// paintGL. A pick pass makes that context current itself and renders in
// selection mode only, so the picture on screen is never touched. Offscreen
// pictures use a bitmap context of their own on a TGLBitmap.

#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Procs.h"
#include "MVLib/K_Utils.h"
#include "app/Oryx_Venue.h"

#include <QImage>
#include <QMenu>
#include <QOpenGLWidget>
#include <QPointer>

#include <cstdint>
#include <memory>

class TKMouseRot;
class TKStreamer;
class TOryxDrawElement;

// The mouse gesture in progress.
enum TOryxSelTypes : int32_t
{
    ztst_Free,
    ztst_FocusRect,
    ztst_Select,
    ztst_SceneRotation,
    ztst_SceneTranslation
};

// Rotation angles (degrees about x, y, z) of a new view and of Home / End.
extern const T3Vector Oryx_DrawGL_InitialRotAngles;
inline constexpr double Oryx_DrawGL_ZoomMin = 0.01;
inline constexpr double Oryx_DrawGL_ZoomMax = 100;
inline constexpr double Oryx_DrawGL_MinExtentHoriz = 1.0;
inline constexpr double Oryx_DrawGL_MinExtentVert = 3.0;
// Side of the square a click picks in, in pixels, and the select buffer.
inline constexpr int32_t Oryx_DrawGL_PickSize = 5;
inline constexpr int32_t Oryx_DrawGL_SelectBufferSize = 128;

// Whether the window system can show OpenGL widgets (asked once). Qt cannot
// show a window that holds a GL widget where it cannot (the offscreen
// platform crashes flushing it): there the view is kept out of the window.
bool DrawGL_PlatformHasOpenGL();

class TOryxDrawGLControl : public QOpenGLWidget
{
    Q_OBJECT

public:
    TOryxDrawGLControl(QWidget *AOwner, bool aIsDialog);
    ~TOryxDrawGLControl() override;

    // The view's block of the project file: rotation angles and show set.
    // Zoom and shift are not stored.
    void StreamWriter(TKStreamer &S);
    void StreamReader(TKStreamer &S);

    // Zoom and shift back to their initial values; the rotation stays.
    void NewProject();
    // The elements to draw, in drawing order (not owned; a null list
    // empties the view). Recomputes the extents; does not redraw.
    void Setup_DrawElements(const TMyList *aDrawElements);
    void Reset_ZoomAndShift();
    // Exactly aElement selected; repaints at once.
    void Select_Element(TOryxDrawElement *aElement);

    // The scene as on screen (same rotation, zoom and shift) on white, in
    // the largest centred square of aBitmap: at its current size for
    // printing, sized to the square that covers the client area for the
    // clipboard and picture files. Needs no window; raises EGLError when no
    // framebuffer of that size can be made.
    void DrawForPrinting(QImage &aBitmap);
    void DrawForClipboard(QImage &aBitmap);
    void DrawForSaveAsPicture(QImage &aBitmap);

    void HideCoordSystem() { FHideCoordSystem = true; }
    void ForbitSelection() { FForbitSelection = true; }
    // Takes effect at the next Setup_DrawElements.
    void Set_MaxDimFactor(double aValue) { FMaxDimFactor = aValue; }
    void Set_ShowSet(TOryxShowSet aValue, bool aDoUpdate);
    TOryxShowSet Get_ShowSet() const { return FShowSet; }
    void Set_PopupMenu(QMenu *aPopupMenu) { FPopupMenu = aPopupMenu; }

    // State of the view, read by the form and by tests.
    bool IsDialog() const { return FIsDialog; }
    double ViewPort_Zoom() const { return FViewPort_Zoom; }
    const T2Vector &ViewPort_Shift() const { return FViewPort_Shift; }
    const T2Vector &ViewPort_Offset() const { return FViewPort_Offset; }
    double MaxDim() const { return FMaxDim; }
    double MaxDim_Horiz() const { return FMaxDim_Horiz; }
    double MaxDim_Vert() const { return FMaxDim_Vert; }
    const T3Vector &Center() const { return FCenter; }
    TGLKeyTypes KeyType() const { return FKeyType; }
    TOryxSelTypes SelType() const { return FSelType; }
    const TMyList &DrawElements() const { return FDrawElements; }
    TKMouseRot &DrawGLRot() const { return *FDrawGLRot; }
    // The widget's context exists and draws.
    bool HasRenderContext() const { return FGLRC != nullptr; }

    // Centre (cx, cy) and half-size s of the projection window for a
    // viewport (x, y, width, height); false for an empty scene or viewport.
    bool Get_ViewParams(const TRect &aViewport, T2Vector &aCenter, double &aHalfSize) const;
    // The on-screen viewport: the centred square covering the client area.
    TRect Get_ScreenViewport() const;
    // The pick name of the nearest element under a client point; false
    // when none is there or the view cannot draw.
    bool Get_PicknameAt(const TPoint &aPoint, uint32_t &aPickname);

    // Stays hidden where the platform has no OpenGL at all.
    void setVisible(bool aVisible) override;

protected:
    void initializeGL() override;
    void paintGL() override;
    void showEvent(QShowEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void keyPressEvent(QKeyEvent *aEvent) override;
    void keyReleaseEvent(QKeyEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void mouseReleaseEvent(QMouseEvent *aEvent) override;
    void wheelEvent(QWheelEvent *aEvent) override;
    void contextMenuEvent(QContextMenuEvent *aEvent) override;

    // One frame into the current target: the widget's framebuffer inside
    // paintGL, or the bitmap during DrawToBitmap. aFlushOnly finishes an
    // offscreen frame; on screen Qt shows the frame after paintGL.
    void DrawScene(const TRect &aViewport, bool aFlushOnly);
    // Draws the screen frame at once (not merely scheduling it).
    void PaintScene();

private:
    class TFrameScope;

    void Update_Extents();
    void Update_Center();
    void DrawEmpty();
    void DrawCoordSystem() const;
    void SetupProjection(const T2Vector &aCenter, double aHalfSize,
                         const TOpenGLMatrix4 &aRotation) const;
    void DrawElements(uint32_t aFontBase, bool aSimple);
    void DrawToBitmap(QImage &aBitmap);
    void CheckRenderContext();
    void ForgetRenderContext();
    TPoint ClientSize() const;
    TRect ClientRect() const;
    TPoint ToClientPixels(const QPointF &aPos) const;

    void ShiftViewPort(int32_t aSteps, bool aCtrl, int32_t aAxis);
    void ZoomViewPort(double aFactor);
    void HandleViewKey(int aKey, Qt::KeyboardModifiers aModifiers);
    static bool IsViewKey(int aKey);
    void SelectAtPoint(const TPoint &aPoint, bool aToggle);
    void DragStep();
    void UnselectAll();
    void HandleMousePress(QMouseEvent *aEvent, bool aDoubleClick);

    double FViewPort_Zoom0 = 1.0;
    double FViewPort_Zoom = 1.0;
    T2Vector FViewPort_Shift;
    T2Vector FViewPort_Offset;
    T3Vector FEulerRotAngles_Save;
    TMyList FDrawElements;
    bool FMouseDblClick = false;
    bool FMouseDragged = false;
    bool FShiftPressed = false;
    bool FCtrlPressed = false;
    TPoint FMousePosOrg;
    TPoint FMousePos0;
    TPoint FMousePos1;
    TRect FFocusRect;
    TGLKeyTypes FKeyType = glk_None;
    TOryxSelTypes FSelType = ztst_Free;
    double FMaxDim = 0;
    double FMaxDim_Horiz = 0;
    double FMaxDim_Vert = 0;
    T3Vector FCenter;
    // The surface and context drawn with: the widget's own while its
    // context lives, the bitmap's during offscreen drawing.
    TGLDC FGLDC = nullptr;
    QOpenGLContext *FGLRC = nullptr;
    std::unique_ptr<TKMouseRot> FDrawGLRot;
    TOryxShowSet FShowSet;
    bool FHideCoordSystem = false;
    bool FForbitSelection = false;
    double FMaxDimFactor = 2.0;
    bool FIsDialog = false;

    bool FDrawingToBitmap = false;
    // The widget's context was asked for and its absence reported once.
    bool FRenderContextChecked = false;
    // Every second auto-repeated view key is passed over.
    bool FSkipNextRepeat = false;
    QPointer<QMenu> FPopupMenu;
};
