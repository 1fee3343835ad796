// The 3D view's state without drawing: extents, view parameters, viewports,
// zoom, keys, mouse gestures and its stream block. The offscreen platform
// has no OpenGL, so nothing here draws or picks.

#include "app/view3d/Oryx_DrawGL.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Vectors.h"
#include "app/ZT_Common.h"
#include "app/view3d/Oryx_DrawGL_Element.h"
#include "tests/support/VenueScene.h"

#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// An element with given distances and centre.
class TFakeElement : public TOryxDrawElement
{
public:
    // Returns the given numbers unchanged, so tests can reach limits that a real room would not,
    // such as a horizontal distance above the full one.
    TFakeElement(double aDist, double aHoriz, double aVert, T3Vector aCenter = {})
        : TOryxDrawElement(oet_Speaker), FDist(aDist), FHoriz(aHoriz), FVert(aVert),
          FCenterPt(aCenter)
    {}
    double Get_MaxDistance() const override { return FDist; }
    double Get_MaxDistance_Horiz() const override { return FHoriz; }
    double Get_MaxDistance_Vert() const override { return FVert; }
    T3Vector Get_CenterPoint() const override { return FCenterPt; }

private:
    double FDist, FHoriz, FVert;
    T3Vector FCenterPt;
};

// Compares component by component within aTol, which allows for rounding in angles and means.
void ExpectVec3(const T3Vector &a, const T3Vector &b, double aTol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, aTol);
    EXPECT_NEAR(a.y, b.y, aTol);
    EXPECT_NEAR(a.z, b.z, aTol);
}

class DrawGLControl : public testing::Test
{
protected:
    void SetUp() override
    {
        // The widget is not shown; the tests send it events directly, which works without a window
        // on screen.
        FControl = std::make_unique<TOryxDrawGLControl>(nullptr, false);
        FControl->resize(460, 390);
    }

    void Key(int aKey, Qt::KeyboardModifiers aMods = Qt::NoModifier, bool aRepeat = false)
    {
        // Sends a press and its release, both with the same repeat flag. A test that looks at the
        // state while a key is down has to send the two events itself.
        QKeyEvent press(QEvent::KeyPress, aKey, aMods, QString(), aRepeat);
        QCoreApplication::sendEvent(FControl.get(), &press);
        // Events start out accepted, so false means that the view passed the key on. The release
        // has no say in it.
        FLastAccepted = press.isAccepted();
        QKeyEvent release(QEvent::KeyRelease, aKey, aMods, QString(), aRepeat);
        QCoreApplication::sendEvent(FControl.get(), &release);
    }

    void Wheel(int aDeltaY, Qt::KeyboardModifiers aMods = Qt::NoModifier, int aDeltaX = 0)
    {
        // The deltas go in as angle deltas, where 120 is one notch of an ordinary wheel; the pixel
        // delta stays empty.
        QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(aDeltaX, aDeltaY),
                          Qt::NoButton, aMods, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(FControl.get(), &wheel);
        FLastAccepted = wheel.isAccepted();
    }

    int32_t KeyShiftStep(bool aCtrl) const
    {
        // Whole-number division, as the expected shifts are built on whole pixels: on a screen 768
        // high the step is 7, and 38 with Ctrl.
        return FControl->screen()->geometry().height() / (aCtrl ? 20 : 100);
    }

    std::unique_ptr<TOryxDrawGLControl> FControl;
    // Whether the view took the last key press or wheel event sent by the two helpers.
    bool FLastAccepted = false;
};

} // namespace

// ---------------------------------------------------------------------------
// Creation, extents and view parameters

TEST_F(DrawGLControl, StartsWithTheInitialRotationUnitZoomAndPixelSnapping)
{
    // The initial angles; Home and End return to them.
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), {-240, 180, 65});
    EXPECT_EQ(FControl->DrawGLRot().Get_RotType(), glr_EulerZ);
    EXPECT_EQ(FControl->ViewPort_Zoom(), 1.0);
    EXPECT_EQ(Get_GridStep(), 1);
    EXPECT_EQ(FControl->focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(FControl->Get_ShowSet().isEmpty());
    EXPECT_EQ(FControl->MaxDim(), 0);
    EXPECT_EQ(FControl->format().profile(), QSurfaceFormat::CompatibilityProfile);
    // No scene yet: nothing to project.
    T2Vector center;
    double half = 0;
    // Without any setup the size is still 0, unlike after a setup with an empty list, which gives
    // a usable default scene.
    EXPECT_FALSE(FControl->Get_ViewParams({0, 0, 400, 400}, center, half));
}

// A null list stands for an empty scene of 10 by 10. The default factor of 2 makes the size 20,
// and the vertical offset is -2 * 2 * 10 = -40.
TEST_F(DrawGLControl, EmptySceneTakesTenMetresOrTheirFeet)
{
    FControl->Setup_DrawElements(nullptr);
    EXPECT_EQ(FControl->MaxDim_Horiz(), 10);
    EXPECT_EQ(FControl->MaxDim_Vert(), 10);
    EXPECT_EQ(FControl->MaxDim(), 20);
    EXPECT_EQ(FControl->ViewPort_Offset().y, -40);
    EXPECT_EQ(FControl->ViewPort_Offset().x, 0);
    ExpectVec3(FControl->Center(), {});

    // The unit is a global setting, so it is put back right after the setup. Ten metres are then
    // about 32.81 feet.
    const TZTUnitTypes saved = CurrentUnitType;
    CurrentUnitType = ztu_Feet;
    FControl->Setup_DrawElements(nullptr);
    CurrentUnitType = saved;
    EXPECT_NEAR(FControl->MaxDim_Horiz(), 10 / 0.3048, 1e-9);
    EXPECT_NEAR(FControl->MaxDim(), 20 / 0.3048, 1e-9);
}

TEST_F(DrawGLControl, DefaultVenueExtentsAndCentre)
{
    TVenueScene scene;
    Build_DefaultVenueScene(scene);
    TMyList roomOnly;
    roomOnly.Add(scene.Room);
    FControl->Setup_DrawElements(&roomOnly);
    // The farthest corner is sqrt(220.25), about 14.84, away; the factor 2 makes the size about
    // 29.68. The horizontal extent leaves the height out: sqrt(156.25) = 12.5.
    EXPECT_NEAR(FControl->MaxDim(), 2 * std::sqrt(100.0 + 56.25 + 64), 1e-9);
    EXPECT_NEAR(FControl->MaxDim_Horiz(), 12.5, 1e-12);
    EXPECT_NEAR(FControl->MaxDim_Vert(), 8, 1e-12);
    // -2 * 2 * 8 with the default factor.
    EXPECT_NEAR(FControl->ViewPort_Offset().y, -32, 1e-12);
    ExpectVec3(FControl->Center(), {-1.1875, 0, 3.7125}, 1e-9);

    // The speakers lie inside the room: the whole scene has the room's
    // extents, and the centre is the mean over all elements.
    FControl->Setup_DrawElements(&scene.Elements);
    EXPECT_NEAR(FControl->MaxDim(), 2 * std::sqrt(100.0 + 56.25 + 64), 1e-9);
    // Repeats the mean with equal weight for each element, so the room counts no more than one
    // speaker does.
    T3Vector sum;
    for (int32_t i = 0; i < scene.Elements.Count(); ++i)
        Vec3_Add(sum, DrawElementAt(scene.Elements, i)->Get_CenterPoint(), sum);
    Vec3_Div(sum, sum, scene.Elements.Count());
    ExpectVec3(FControl->Center(), sum, 1e-9);
}

// Each row gives the distances of a single element and the factor, then the extents expected after
// clamping. In the first row 0.5 is raised to 3, which lifts the horizontal extent and the
// distance to 3 as well, and 3 * 2 = 6.
TEST_F(DrawGLControl, ExtentsClampAndFollowTheFactor)
{
    struct TCase
    {
        double Dist, Horiz, Vert, Factor;
        double MaxDim, MaxHoriz, MaxVert;
    };
    const TCase cases[] = {
        // Small scenes: horizontal at least 1, vertical at least 3, and the
        // horizontal extent never below the vertical one.
        {0.2, 0.1, 0.5, 2, 6, 3, 3},
        {0.5, 0.4, 0.1, 2, 6, 3, 3},
        // The vertical extent lifts the horizontal one.
        {10, 4, 8, 2, 20, 8, 8},
        // The size is at least the horizontal extent.
        {5, 7, 3, 2, 14, 7, 3},
        {30, 20, 8, 3, 90, 20, 8},
    };
    for (const TCase &c : cases) {
        TFakeElement element(c.Dist, c.Horiz, c.Vert);
        TMyList list;
        list.Add(&element);
        // Must come before the setup, which is where the factor is used.
        FControl->Set_MaxDimFactor(c.Factor);
        FControl->Setup_DrawElements(&list);
        EXPECT_DOUBLE_EQ(FControl->MaxDim(), c.MaxDim) << c.Dist;
        EXPECT_DOUBLE_EQ(FControl->MaxDim_Horiz(), c.MaxHoriz) << c.Dist;
        EXPECT_DOUBLE_EQ(FControl->MaxDim_Vert(), c.MaxVert) << c.Dist;
        // For the last row this is -2 * 3 * 8 = -48: the offset follows the clamped vertical
        // extent and not the given one.
        EXPECT_DOUBLE_EQ(FControl->ViewPort_Offset().y, -2 * c.Factor * c.MaxVert) << c.Dist;
    }
}

TEST_F(DrawGLControl, FactorTakesEffectAtTheNextSetup)
{
    TFakeElement element(5, 4, 3);
    TMyList list;
    list.Add(&element);
    FControl->Setup_DrawElements(&list);
    // The default factor: 5 * 2. The new factor leaves this number alone until the next setup
    // makes it 5 * 4.
    EXPECT_DOUBLE_EQ(FControl->MaxDim(), 10);
    FControl->Set_MaxDimFactor(4);
    EXPECT_DOUBLE_EQ(FControl->MaxDim(), 10);
    FControl->Setup_DrawElements(&list);
    EXPECT_DOUBLE_EQ(FControl->MaxDim(), 20);
    // The list is copied, and a null list empties it.
    list.Clear();
    // Clearing the caller's list does not reach the view's copy.
    EXPECT_EQ(FControl->DrawElements().Count(), 1);
    FControl->Setup_DrawElements(nullptr);
    EXPECT_EQ(FControl->DrawElements().Count(), 0);
}

TEST_F(DrawGLControl, ViewParametersFromShiftOffsetAndZoom)
{
    TFakeElement element(5, 4, 3); // MaxDim 10, offset (0, -12)
    TMyList list;
    list.Add(&element);
    FControl->Setup_DrawElements(&list);
    T2Vector center;
    double half = 0;
    ASSERT_TRUE(FControl->Get_ViewParams({0, -35, 460, 460}, center, half));
    EXPECT_DOUBLE_EQ(center.x, 0);
    // The offset is in pixels and becomes scene units through size over viewport height: 10 * 12 /
    // 460 is about 0.26. Its sign turns, so the negative offset moves the centre up.
    EXPECT_DOUBLE_EQ(center.y, 10 * 12.0 / 460);
    // Half the size times the zoom, here 10 / 2 * 1.
    EXPECT_DOUBLE_EQ(half, 5);

    // Page Down zooms out by 1.4; Shift+Left adds one key step times the zoom.
    Key(Qt::Key_PageDown);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    // The shift is multiplied by the zoom at the time of the key press, so one press moves the
    // picture by the same number of pixels at any zoom.
    const double sx = KeyShiftStep(false) * 1.4;
    ASSERT_TRUE(FControl->Get_ViewParams({0, 0, 200, 400}, center, half));
    // The shift is divided by the viewport's width and the offset by its height; the unequal sides
    // of this viewport show which one is used. The zoom leaves the offset as it is.
    EXPECT_DOUBLE_EQ(center.x, 10 * sx / 200);
    EXPECT_DOUBLE_EQ(center.y, 10 * 12.0 / 400);
    EXPECT_DOUBLE_EQ(half, 0.5 * 10 * 1.4);

    // An empty viewport has no scale, so the call refuses rather than divide by zero.
    EXPECT_FALSE(FControl->Get_ViewParams({0, 0, 0, 0}, center, half));
}

TEST_F(DrawGLControl, ScreenViewportCoversTheClientArea)
{
    const TRect viewport = FControl->Get_ScreenViewport();
    // A square of the longer side, centred on the widget. It overhangs by 460 - 390 = 70, half of
    // it at each end, hence -35. At 300 by 500 the left side becomes (300 - 500) / 2 = -100.
    EXPECT_EQ(viewport, (TRect{0, -35, 460, 460}));
    FControl->resize(300, 500);
    EXPECT_EQ(FControl->Get_ScreenViewport(), (TRect{-100, 0, 500, 500}));
}

// ---------------------------------------------------------------------------
// Zoom and keys

TEST_F(DrawGLControl, ZoomStopsAtItsLimits)
{
    // Thirteen steps of 1.4 give about 79, the fourteenth would give 111 and is held at 100. The
    // further presses must not move it.
    for (int i = 0; i < 30; ++i)
        Key(Qt::Key_PageDown);
    EXPECT_EQ(FControl->ViewPort_Zoom(), 100);
    // From 100 down to 0.01 takes 26 steps of 0.7, so 40 are enough to meet the lower limit.
    for (int i = 0; i < 40; ++i)
        Key(Qt::Key_PageUp);
    EXPECT_EQ(FControl->ViewPort_Zoom(), 0.01);
    for (int i = 0; i < 60; ++i)
        Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(FControl->ViewPort_Zoom(), 100);
}

TEST_F(DrawGLControl, WheelZoomsAboutTheCurrentCentre)
{
    struct TCase
    {
        int Delta;
        Qt::KeyboardModifiers Mods;
        double Factor;
    };
    // Turning towards the user zooms out. Ctrl takes the coarse steps of the Page keys, and the
    // last row shows that the sign of the delta counts, not its size.
    const TCase cases[] = {{-120, Qt::NoModifier, 1.1},
                           {120, Qt::NoModifier, 0.9},
                           {-120, Qt::ControlModifier, 1.4},
                           {15, Qt::ControlModifier, 0.7}};
    for (const TCase &c : cases) {
        FControl->Reset_ZoomAndShift();
        // Gives the view a shift other than zero, so that a wheel handler that changed it would be
        // noticed.
        Key(Qt::Key_Left, Qt::ShiftModifier);
        const T2Vector shift = FControl->ViewPort_Shift();
        Wheel(c.Delta, c.Mods);
        EXPECT_TRUE(FLastAccepted);
        EXPECT_DOUBLE_EQ(FControl->ViewPort_Zoom(), c.Factor) << c.Delta;
        EXPECT_EQ(FControl->ViewPort_Shift(), shift);
    }
    // A sideways wheel does not zoom and is left to others.
    FControl->Reset_ZoomAndShift();
    // With no vertical delta the view must ignore the event, so that a parent can scroll with it.
    Wheel(0, Qt::NoModifier, 120);
    EXPECT_FALSE(FLastAccepted);
    EXPECT_EQ(FControl->ViewPort_Zoom(), 1.0);
}

// Runs one press per row from the same start. Unmodified arrows turn by 1 degree, Ctrl makes it
// 10, and Shift pans in place of turning.
TEST_F(DrawGLControl, KeyTable)
{
    const double step = KeyShiftStep(false);
    const double stepCtrl = KeyShiftStep(true);
    // Every row starts from zoom 1.4, shift (0, 0) and angles (10, 20, 30).
    struct TCase
    {
        // The column Consumed tells whether the view takes the key. The remaining columns hold the
        // full state after the press, so a row also fails when a key changes something it should
        // leave alone.
        int Key;
        Qt::KeyboardModifiers Mods;
        bool Consumed;
        double Zoom;
        T2Vector Shift;
        T3Vector Angles;
    };
    const T3Vector start{10, 20, 30};
    const T3Vector initial{-240, 180, 65};
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const TCase cases[] = {
        {Qt::Key_Escape, {}, true, 1.0, {}, start},
        {Qt::Key_Escape, shift, true, 1.4, {}, start},
        {Qt::Key_Home, {}, true, 1.4, {}, initial},
        {Qt::Key_Home, shift, true, 1.4, {}, start},
        {Qt::Key_End, {}, true, 1.4, {}, initial},
        {Qt::Key_End, shift, false, 1.4, {}, start},
        {Qt::Key_PageUp, {}, true, 1.4 * 0.7, {}, start},
        {Qt::Key_PageUp, shift, false, 1.4, {}, start},
        {Qt::Key_PageDown, {}, true, 1.4 * 1.4, {}, start},
        {Qt::Key_PageDown, shift, false, 1.4, {}, start},
        {Qt::Key_Left, {}, true, 1.4, {}, {10, 20, 29}},
        {Qt::Key_Right, {}, true, 1.4, {}, {10, 20, 31}},
        {Qt::Key_Up, {}, true, 1.4, {}, {9, 20, 30}},
        {Qt::Key_Down, {}, true, 1.4, {}, {11, 20, 30}},
        {Qt::Key_Left, ctrl, true, 1.4, {}, {10, 20, 20}},
        {Qt::Key_Down, ctrl, true, 1.4, {}, {20, 20, 30}},
        {Qt::Key_Left, shift, true, 1.4, {step * 1.4, 0}, start},
        {Qt::Key_Right, shift, true, 1.4, {-step * 1.4, 0}, start},
        {Qt::Key_Up, shift, true, 1.4, {0, step * 1.4}, start},
        {Qt::Key_Down, shift, true, 1.4, {0, -step * 1.4}, start},
        {Qt::Key_Down, shift | ctrl, true, 1.4, {0, -stepCtrl * 1.4}, start},
        {Qt::Key_A, {}, false, 1.4, {}, start},
    };
    for (const TCase &c : cases) {
        // Back to zoom 1 and no shift. The Page Down that follows makes the zoom 1.4, so pan rows
        // can show that their step is scaled.
        FControl->Reset_ZoomAndShift();
        Key(Qt::Key_PageDown);
        FControl->DrawGLRot().Set_RotAngles(start);
        // Sent by hand because the key type must be read between press and release.
        QKeyEvent press(QEvent::KeyPress, c.Key, c.Mods);
        QCoreApplication::sendEvent(FControl.get(), &press);
        // The readable key name tells in a failure message which row broke.
        const std::string row = QKeySequence(c.Key | c.Mods).toString().toStdString();
        EXPECT_EQ(press.isAccepted(), c.Consumed) << row;
        EXPECT_EQ(FControl->KeyType(), c.Consumed ? glk_ViewPort : glk_None) << row;
        EXPECT_DOUBLE_EQ(FControl->ViewPort_Zoom(), c.Zoom) << row;
        EXPECT_DOUBLE_EQ(FControl->ViewPort_Shift().x, c.Shift.x) << row;
        EXPECT_DOUBLE_EQ(FControl->ViewPort_Shift().y, c.Shift.y) << row;
        ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), c.Angles);
        QKeyEvent release(QEvent::KeyRelease, c.Key, c.Mods);
        QCoreApplication::sendEvent(FControl.get(), &release);
        EXPECT_EQ(FControl->KeyType(), glk_None) << row;
    }
}

TEST_F(DrawGLControl, HeldKeysActOnEverySecondRepeat)
{
    FControl->DrawGLRot().Set_RotAngles({0, 0, 0});
    Key(Qt::Key_Left);
    EXPECT_DOUBLE_EQ(FControl->DrawGLRot().Get_RotAngles().z, -1);
    // Of six repeats the second, fourth and sixth act, so -1 becomes -4. The seventh, sent below,
    // is passed over again.
    for (int i = 0; i < 6; ++i)
        Key(Qt::Key_Left, Qt::NoModifier, true);
    EXPECT_DOUBLE_EQ(FControl->DrawGLRot().Get_RotAngles().z, -4);
    // A passed-over repeat is still the view's: it does not reach others.
    Key(Qt::Key_Left, Qt::NoModifier, true);
    EXPECT_TRUE(FLastAccepted);
    // A fresh press always acts.
    Key(Qt::Key_Right);
    // The fresh press adds its degree to -4. It acts even though it follows a repeat that was
    // passed over.
    EXPECT_DOUBLE_EQ(FControl->DrawGLRot().Get_RotAngles().z, -3);
    // Other keys' repeats go on untouched.
    Key(Qt::Key_A, Qt::NoModifier, true);
    EXPECT_FALSE(FLastAccepted);
}

// While a key is held, a system may report pairs of release and press marked as repeats. Such a
// release must not end the gesture, or the view would take the key as let go.
TEST_F(DrawGLControl, RepeatReleasesKeepTheKeyUntilTheRealRelease)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(FControl.get(), &press);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(FControl.get(), &repeatRelease);
    EXPECT_EQ(FControl->KeyType(), glk_ViewPort);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QCoreApplication::sendEvent(FControl.get(), &release);
    EXPECT_EQ(FControl->KeyType(), glk_None);
}

// ---------------------------------------------------------------------------
// Mouse gestures (nothing to pick here)

TEST_F(DrawGLControl, LeftDragRotatesByTheDragAcrossTheClientArea)
{
    // Round sizes for the arithmetic: a drag across the whole client area turns by 250 degrees.
    // 100 of 500 pixels give 50 degrees about z, 100 of 400 give 62.5 about x.
    FControl->resize(500, 400);
    FControl->DrawGLRot().Set_RotAngles({-240, 180, 65});
    QTest::mousePress(FControl.get(), Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(FControl->SelType(), ztst_SceneRotation);
    QTest::mouseMove(FControl.get(), QPoint(200, 100));
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), {-240, 180, 115});
    QTest::mouseMove(FControl.get(), QPoint(200, 200));
    // Measured from the first press: z keeps the 50 degrees of the first move, and x gains 62.5
    // from -240.
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), {-177.5, 180, 115});
    QTest::mouseRelease(FControl.get(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(FControl->SelType(), ztst_Free);

    // Ctrl keeps the rotation horizontal.
    QTest::mousePress(FControl.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 100));
    // A purely vertical drag, which with Ctrl must leave all angles as they are.
    QTest::mouseMove(FControl.get(), QPoint(100, 200));
    QTest::mouseRelease(FControl.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(100, 200));
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), {-177.5, 180, 115});
}

// Both ways of panning must give the same result: the shift changes by the pixels dragged times
// the zoom and the angles stay.
TEST_F(DrawGLControl, ShiftOrMiddleDragPansWithThePointer)
{
    struct TCase
    {
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Mods;
    };
    for (const TCase c :
         {TCase{Qt::LeftButton, Qt::ShiftModifier}, TCase{Qt::MiddleButton, Qt::NoModifier}}) {
        FControl->Reset_ZoomAndShift();
        Key(Qt::Key_PageDown); // zoom 1.4
        const T3Vector angles = FControl->DrawGLRot().Get_RotAngles();
        QTest::mousePress(FControl.get(), c.Button, c.Mods, QPoint(100, 100));
        EXPECT_EQ(FControl->SelType(), ztst_SceneTranslation);
        QTest::mouseMove(FControl.get(), QPoint(130, 90));
        QTest::mouseRelease(FControl.get(), c.Button, c.Mods, QPoint(130, 90));
        // 30 pixels to the right at zoom 1.4 give -42 and 10 up give 14. The x sign is opposite to
        // the drag because the shift moves the view box, not the scene.
        EXPECT_DOUBLE_EQ(FControl->ViewPort_Shift().x, -30 * 1.4);
        EXPECT_DOUBLE_EQ(FControl->ViewPort_Shift().y, 10 * 1.4);
        ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), angles);
        EXPECT_EQ(FControl->SelType(), ztst_Free);
    }
}

TEST_F(DrawGLControl, ClickWithoutCtrlClearsTheSelection)
{
    // With no OpenGL a pick finds nothing, so each click here counts as one on the background.
    TFakeElement a(1, 1, 1), b(1, 1, 1);
    TMyList list;
    list.Add(&a);
    list.Add(&b);
    FControl->Setup_DrawElements(&list);
    FControl->Select_Element(&a);
    EXPECT_TRUE(a.IsSelected());
    EXPECT_FALSE(b.IsSelected());

    // Ctrl+click on nothing keeps the selection, a right click ignores it,
    // and a Shift click (a pan without movement) is a click.
    QTest::mouseClick(FControl.get(), Qt::LeftButton, Qt::ControlModifier, QPoint(50, 50));
    EXPECT_TRUE(a.IsSelected());
    QTest::mouseClick(FControl.get(), Qt::RightButton, {}, QPoint(50, 50));
    EXPECT_TRUE(a.IsSelected());
    EXPECT_EQ(FControl->SelType(), ztst_Free);
    QTest::mouseClick(FControl.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 50));
    EXPECT_FALSE(a.IsSelected());

    // A drag is no click.
    FControl->Select_Element(&b);
    QTest::mousePress(FControl.get(), Qt::LeftButton, {}, QPoint(50, 50));
    // The pointer moves 10 pixels between press and release, which makes this a rotation.
    QTest::mouseMove(FControl.get(), QPoint(60, 50));
    QTest::mouseRelease(FControl.get(), Qt::LeftButton, {}, QPoint(60, 50));
    EXPECT_TRUE(b.IsSelected());
}

TEST_F(DrawGLControl, DoubleClickStartsNoGesture)
{
    const T3Vector angles = FControl->DrawGLRot().Get_RotAngles();
    QTest::mouseDClick(FControl.get(), Qt::LeftButton, {}, QPoint(50, 50));
    // The press starts a rotation, and the double click that follows must end it, so that the
    // later move turns nothing.
    QTest::mousePress(FControl.get(), Qt::LeftButton, {}, QPoint(50, 50));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(FControl.get(), &dbl);
    EXPECT_EQ(FControl->SelType(), ztst_Free);
    QTest::mouseMove(FControl.get(), QPoint(150, 50));
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), angles);
}

// All three are changed first, so the test can tell what a new project resets from what it keeps.
TEST_F(DrawGLControl, NewProjectResetsZoomAndShiftButNotTheRotation)
{
    Key(Qt::Key_PageDown);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    FControl->DrawGLRot().Set_RotAngles({1, 2, 3});
    FControl->NewProject();
    EXPECT_EQ(FControl->ViewPort_Zoom(), 1.0);
    EXPECT_EQ(FControl->ViewPort_Shift(), (T2Vector{0, 0}));
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), {1, 2, 3});
}

// The square comes from the client area and is sized without a context. The clipboard and save
// functions replace the image passed in, while printing draws into it.
TEST_F(DrawGLControl, ClipboardPictureIsTheCoveringSquareEvenWithoutOpenGL)
{
    QImage picture;
    FControl->DrawForClipboard(picture);
    EXPECT_EQ(picture.size(), QSize(460, 460));
    FControl->resize(200, 300);
    FControl->DrawForSaveAsPicture(picture);
    // The same image had 460 by 460 pixels before, so it was made anew for the resized view.
    EXPECT_EQ(picture.size(), QSize(300, 300));
    // Printing keeps the size it is given.
    QImage sheet(150, 100, QImage::Format_RGB32);
    sheet.fill(Qt::red);
    FControl->DrawForPrinting(sheet);
    EXPECT_EQ(sheet.size(), QSize(150, 100));
}

// ---------------------------------------------------------------------------
// Stream block

namespace {

std::unique_ptr<TKStreamer> Written(TOryxDrawGLControl &aControl)
{
    // Rewound before it is returned, so a reader starts at the first byte.
    auto S = TKStreamer::Create_Memory();
    aControl.StreamWriter(*S);
    S->Reset();
    return S;
}

QByteArray BytesOf(const TKStreamer &S)
{
    // Copies the bytes, so the result outlives the streamer.
    return QByteArray(S.Memory(), S.Size());
}

QByteArray LE32(int32_t v)
{
    // Lowest byte first, whatever the machine's own order: 101 becomes 65 00 00 00 in hex. The
    // cast to unsigned makes the shifts well defined for negative numbers.
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray LE64(int64_t v)
{
    QByteArray b(8, 0);
    for (int i = 0; i < 8; ++i)
        b[i] = char((uint64_t(v) >> (8 * i)) & 0xFF);
    return b;
}

QByteArray Double(double v)
{
    uint64_t bits;
    // Copies the bit pattern of the number; a cast would convert its value.
    std::memcpy(&bits, &v, 8);
    return LE64(int64_t(bits));
}

} // namespace

TEST_F(DrawGLControl, StreamBlockLayout)
{
    FControl->DrawGLRot().Set_RotAngles({-240, 180, 65});
    FControl->Set_ShowSet({ost_Room, ost_Audience}, false);
    auto S = Written(*FControl);
    // Header, end position (offset of the trailer), angles, the show set as
    // a nested block of the count and one Boolean per member, trailer.
    const QByteArray expected = LE32(101) + LE64(60) + Double(-240) + Double(180) + Double(65) +
                                LE32(101) + LE64(56) + LE32(4) + QByteArray("\x00\x01\x00\x01", 4) +
                                LE32(101) + LE32(101);
    // Headers take 4 + 8 bytes. The outer one and three angles end at 36, the nested header at 48,
    // the count at 52 and four Booleans at 56, where the nested trailer stands. It ends at 60,
    // where the outer trailer stands. Hex text keeps a failure readable.
    EXPECT_EQ(BytesOf(*S).toHex().toStdString(), expected.toHex().toStdString());
}

TEST_F(DrawGLControl, StreamRestoresRotationAndShowSetButNotZoomOrShift)
{
    FControl->DrawGLRot().Set_RotAngles({12.5, -7, 300});
    FControl->Set_ShowSet({ost_Speaker, ost_Stage}, false);
    auto S = Written(*FControl);

    // A second view with its own shift and zoom, which reading must leave alone. The shift comes
    // first, at zoom 1.
    TOryxDrawGLControl other(nullptr, false);
    QKeyEvent shiftKey(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&other, &shiftKey);
    QKeyEvent zoomKey(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(&other, &zoomKey);
    const T2Vector shift = other.ViewPort_Shift();
    other.StreamReader(*S);
    ExpectVec3(other.DrawGLRot().Get_RotAngles(), {12.5, -7, 300});
    EXPECT_EQ(other.Get_ShowSet(), (TOryxShowSet{ost_Speaker, ost_Stage}));
    EXPECT_DOUBLE_EQ(other.ViewPort_Zoom(), 1.4);
    EXPECT_EQ(other.ViewPort_Shift(), shift);
    // The reader must use up its whole block, or whatever is stored next would be read from the
    // wrong place.
    EXPECT_TRUE(S->Eof());
    EXPECT_FALSE(S->IsNewerStream());
}

// The block is written by hand with three Booleans where the view expects four. The members cannot
// be matched then, so the stored set is dropped, while the angles before it still count.
TEST_F(DrawGLControl, StoredShowSetOfAnotherCountIsSkipped)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(1);
    S->Write3Vector({1, 2, 3});
    S->WriteBegin(1);
    S->WriteInt(3);
    S->WriteBoolean(true);
    S->WriteBoolean(true);
    S->WriteBoolean(true);
    S->WriteEnd();
    S->WriteEnd();
    S->WriteBegin(1); // what follows the block
    S->WriteInt(77);
    S->WriteEnd();
    S->Reset();
    // A set that is not empty beforehand shows that the reader clears it and does not just leave
    // the old one.
    FControl->Set_ShowSet({ost_Room}, false);
    FControl->StreamReader(*S);
    EXPECT_TRUE(FControl->Get_ShowSet().isEmpty());
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), {1, 2, 3});
    int32_t next = 0;
    // Reading 77 here proves that the reader stopped exactly at the end of its block although it
    // did not use the three Booleans.
    S->ReadBegin(1);
    S->ReadInt(next, 0, 0);
    S->ReadEnd();
    EXPECT_EQ(next, 77);
}

TEST_F(DrawGLControl, NewerBlockIsReadAndItsAdditionsSkipped)
{
    auto S = TKStreamer::Create_Memory();
    // A higher version than the view writes. The parts it knows come first, so it can read those
    // and jump over the rest.
    S->WriteBegin(2);
    S->Write3Vector({4, 5, 6});
    S->WriteBegin(1);
    S->WriteInt(4);
    // One Boolean per member in a fixed order, with ost_Speaker first.
    for (bool b : {true, false, false, false})
        S->WriteBoolean(b);
    S->WriteEnd();
    S->WriteZahl(99); // added by a newer writer
    S->WriteEnd();
    S->Reset();
    FControl->StreamReader(*S);
    EXPECT_TRUE(S->IsNewerStream());
    // The extra number was skipped through the block's stored end position; otherwise the stream
    // would not be at its end.
    EXPECT_TRUE(S->Eof());
    ExpectVec3(FControl->DrawGLRot().Get_RotAngles(), {4, 5, 6});
    EXPECT_EQ(FControl->Get_ShowSet(), (TOryxShowSet{ost_Speaker}));
}

TEST_F(DrawGLControl, NegativeShowSetCountIsABrokenStream)
{
    auto S = TKStreamer::Create_Memory();
    S->WriteBegin(1);
    S->Write3Vector({1, 2, 3});
    S->WriteBegin(1);
    // A count that merely differs is skipped, but a negative one cannot come from any writer of
    // this block, so reading must stop with an exception.
    S->WriteInt(-5);
    S->WriteEnd();
    S->WriteEnd();
    S->Reset();
    EXPECT_THROW(FControl->StreamReader(*S), EBrokenStream);
}
