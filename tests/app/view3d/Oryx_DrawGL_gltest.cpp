// The 3D view drawing the default venue on Mesa: offscreen pictures whose
// room, stage opening, audience plane and speakers lie where the view's
// projection puts them, clicks that pick speakers, and the view form.

#include "app/view3d/Oryx_DrawGL.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Vectors.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Utils.h"
#include "platform/P_MessageBox.h"
#include "tests/support/Eventually.h"
#include "tests/support/VenueScene.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFrame>
#include <QOpenGLFunctions>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// The view's projection of scene points into a picture or the widget:
// the same orthographic box and rotation the view loads, then the viewport.
class TViewProjection
{
public:
    // Takes what it needs from the view once: the matrix here, the box centre and half size in the
    // body. A projection built before a rotation, zoom, resize or new element list goes on
    // describing the old picture, so build a fresh one afterwards, as the stage test does for its
    // second half.
    TViewProjection(const TOryxDrawGLControl &aView, const TRect &aViewport, int aHeight)
        : FViewport(aViewport), FHeight(aHeight), FMatrix(aView.DrawGLRot().Get_OpenGLMatrix())
    {
        // Fails when the view has no scene or the viewport is empty. FHalf starts at 1, so Project
        // divides by something other than zero even if the call leaves it unset.
        FValid = aView.Get_ViewParams(aViewport, FCenter, FHalf);
    }

    bool IsValid() const { return FValid; }

    // Pixel column and row (top-down) of a scene point.
    QPointF Project(const T3Vector &v) const
    {
        // The matrix is stored column by column, so row r of column c sits at c * 4 + r: row 1 of
        // column 2 is entry 9. Depth has no effect on an orthographic picture, so just eye x and y
        // are worked out, and the fourth column is left out because the matrix serves as a pure
        // rotation.
        const double in[3] = {v.x, v.y, v.z};
        double eye[2] = {0, 0};
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                eye[row] += double(FMatrix[size_t(col * 4 + row)]) * in[col];
        // The box reaches FHalf to either side of its centre, so points inside it come out between
        // -1 and 1. With centre 2 and half size 5, an eye x of 7 gives 1, the right edge.
        const double nx = (eye[0] - FCenter.x) / FHalf;
        const double ny = (eye[1] - FCenter.y) / FHalf;
        // Right and Bottom of this viewport hold its width and height, not its edges. For the 460
        // by 390 widget it is {0, -35, 460, 460}: ny = 0 gives -35 + 230 = 195, and the row is 390
        // - 195 = 195, the middle of the widget.
        const double glX = FViewport.Left + (nx + 1) / 2 * FViewport.Right;
        const double glY = FViewport.Top + (ny + 1) / 2 * FViewport.Bottom;
        // OpenGL counts rows from the bottom, Qt from the top. The flip needs the height of the
        // whole picture or widget, which differs from the viewport's height when the widget is not
        // square.
        return {glX, FHeight - glY};
    }

    // Rounds to the nearest pixel, which can lie outside the picture if the point does.
    QPoint Pixel(const T3Vector &v) const { return Project(v).toPoint(); }

    // Bounding box of the projected points, grown by aMargin pixels.
    QRect Box(const std::vector<T3Vector> &aPoints, int aMargin) const
    {
        // The first point gets a tiny size so that the box is no longer null; otherwise the next
        // point would start it afresh. A default QSizeF has sides of -1, which makes later points
        // count in united(), whereas a rectangle of zero size would be passed over.
        QRectF box;
        for (const T3Vector &p : aPoints) {
            const QPointF q = Project(p);
            box = box.isNull() ? QRectF(q, QSizeF(0.001, 0.001)) : box.united(QRectF(q, QSizeF()));
        }
        // Rounds outwards to whole pixels before adding the margin, which leaves room for edge
        // lines and rasterising that spill slightly past the exact projection.
        return box.toAlignedRect().adjusted(-aMargin, -aMargin, aMargin, aMargin);
    }

private:
    // Left and Top are the lower left corner in OpenGL's bottom-up rows, and both can be negative,
    // as the square viewport may overhang the widget.
    TRect FViewport;
    int FHeight;
    TOpenGLMatrix4 FMatrix;
    T2Vector FCenter;
    double FHalf = 1;
    bool FValid = false;
};

// Lists four points for each quad, so a corner shared by several quads appears once for each of
// them. That does no harm to a bounding box. aIndex must be a valid index into the speaker's
// positions.
std::vector<T3Vector> BoxCorners(const TOryxDrawSpeaker &aSpeaker, size_t aIndex)
{
    TSpeakerBoxQuads quads;
    Get_SpeakerBoxQuads(aSpeaker.Positions()[aIndex], quads, aSpeaker.BoxScale());
    std::vector<T3Vector> corners;
    for (const TQuadRec &q : quads)
        for (const T3Vector &p : {q.P1, q.P2, q.P3, q.P4})
            corners.push_back(p);
    return corners;
}

T3Vector BoxCentre(const TOryxDrawSpeaker &aSpeaker, size_t aIndex)
{
    // The sum relies on a default T3Vector being zero. The projection is linear apart from a
    // shift, so the mean of the corners lands inside the projected box, which makes it a good spot
    // to click or to sample a colour.
    T3Vector sum;
    const std::vector<T3Vector> corners = BoxCorners(aSpeaker, aIndex);
    for (const T3Vector &p : corners)
        Vec3_Add(sum, p, sum);
    Vec3_Div(sum, sum, double(corners.size()));
    return sum;
}

// The mean of the four corners; for a rectangle this is where its diagonals cross.
T3Vector QuadCentre(const TQuadRec &q)
{
    return {(q.P1.x + q.P2.x + q.P3.x + q.P4.x) / 4, (q.P1.y + q.P2.y + q.P3.y + q.P4.y) / 4,
            (q.P1.z + q.P2.z + q.P3.z + q.P4.z) / 4};
}

// Compares red, green and blue and masks the alpha byte out, so that pictures of different formats
// can be compared. The point must lie in both pictures.
bool SamePixel(const QImage &a, const QImage &b, QPoint p)
{
    return (a.pixel(p) & 0xFFFFFF) == (b.pixel(p) & 0xFFFFFF);
}

// Pixels where two pictures differ.
std::vector<QPoint> Differences(const QImage &a, const QImage &b)
{
    // Walks the size of the first picture, so the second must be at least as large. The points
    // come row by row from the top.
    std::vector<QPoint> points;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!SamePixel(a, b, {x, y}))
                points.push_back({x, y});
    return points;
}

void ShowAllSpeakers(TVenueScene &aScene, bool aShow)
{
    // Passes the same flag for all four entries. The room stays as it is, so a picture taken
    // before and one taken after differ by the speakers alone.
    Set_SpeakersVisible(aScene.Elements, {aShow, aShow, aShow, aShow});
}

// A view that counts its frames.
class TCountingView : public TOryxDrawGLControl
{
public:
    TCountingView(QWidget *aOwner, bool aIsDialog) : TOryxDrawGLControl(aOwner, aIsDialog)
    {
        // frameSwapped comes after the window has been put on screen, later than paintGL, and
        // RepaintsAtOnce measures the refresh interval from there.
        connect(this, &QOpenGLWidget::frameSwapped, this, [this] { FLastShown.restart(); });
    }
    // Number of paintGL calls so far. Tests remember it before an action and compare afterwards,
    // to tell an immediate repaint from a later one or from none.
    int Frames = 0;

    // Qt draws a repaint at once only a display refresh after the window's
    // last frame, and merges it into the next frame before that: true once
    // no update is pending and a repaint would draw at once.
    bool RepaintsAtOnce()
    {
        // Delivers an update that is still waiting, which may itself draw a frame. Read Frames
        // after this function has returned true, not before, or that frame is counted as the
        // effect of the tested action.
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
        // At 60 Hz the interval is 16.67 ms, cut to 16, so more than 16 whole milliseconds must
        // have passed. An invalid timer means that no frame has been shown yet.
        const auto refresh = qint64(1000.0 / screen()->refreshRate());
        return !FLastShown.isValid() || FLastShown.elapsed() > refresh;
    }

    // The widget's framebuffer as the screen shows it, without a new frame.
    QImage ScreenPixels() { return FramebufferPixels().convertToFormat(QImage::Format_RGB32); }
    // The same with the framebuffer's alpha, as Qt and a compositor take it.
    QImage FramebufferPixels()
    {
        // Makes the widget's own framebuffer the one that glReadPixels reads. The widget must have
        // been shown, as before that it has no context.
        makeCurrent();
        // The framebuffer is measured in device pixels, which outnumber widget pixels on a scaled
        // screen.
        const QSize size = this->size() * devicePixelRatio();
        // Four bytes per pixel leave no padding at the row ends, so the image's rows match what
        // glReadPixels writes.
        QImage image(size, QImage::Format_RGBA8888);
        context()->functions()->glReadPixels(0, 0, size.width(), size.height(), GL_RGBA,
                                             GL_UNSIGNED_BYTE, image.bits());
        doneCurrent();
        // The first row read is the bottom one; mirrored() turns the picture upright.
        return image.mirrored();
    }

protected:
    void paintGL() override
    {
        // Counted before the view draws, so a call in which it draws nothing counts too. The test
        // without OpenGL waits for just such a frame.
        ++Frames;
        TOryxDrawGLControl::paintGL();
    }

private:
    QElapsedTimer FLastShown;
};

class DrawGLView : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(GL_LoadLibraries()); }

    void SetUp() override
    {
        // The suite without OpenGL unloads the libraries for a while in this same program, so each
        // test makes sure that they are there.
        ASSERT_TRUE(GL_IsLoaded());
        Build_DefaultVenueScene(FScene);
        // Scene and view are built anew for each test, which leaves tests free to hide elements,
        // turn the view or add rooms.
        FView = std::make_unique<TCountingView>(nullptr, false);
        FView->resize(460, 390);
        FView->Setup_DrawElements(&FScene.Elements);
    }

    QImage Picture(int aWidth, int aHeight)
    {
        // Starts black although the view paints a white background, so that a part the view left
        // unpainted would stand out in the comparisons.
        QImage picture(aWidth, aHeight, QImage::Format_RGB32);
        picture.fill(Qt::black);
        FView->DrawForPrinting(picture);
        return picture;
    }

    void ShowView()
    {
        FView->show();
        // An exposed window is not enough: picks and framebuffer reads need the render context,
        // and that is sure to exist once the first frame has been drawn.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(FView.get()));
        ASSERT_TRUE(Eventually([this] { return FView->HasRenderContext() && FView->Frames > 0; }));
    }

    TViewProjection ScreenProjection() const
    {
        // Uses widget pixels, the same as mouse positions, so the results can be passed straight
        // to clicks and picks. Call it after the widget has its final size.
        return TViewProjection(*FView, FView->Get_ScreenViewport(), FView->height());
    }

    // Declared before the view and thus destroyed after it, as the view's list points to the
    // elements of this scene.
    TVenueScene FScene;
    std::unique_ptr<TCountingView> FView;
};

} // namespace

// ---------------------------------------------------------------------------
// Offscreen pictures

TEST_F(DrawGLView, PictureOfTheDefaultVenue)
{
    const QImage picture = Picture(600, 600);
    ASSERT_EQ(picture.size(), QSize(600, 600));
    picture.save(QStringLiteral("/tmp/oryx_view3d_default.png"));
}

namespace {

// The same venue with a stage opening or an audience plane of no area:
// the same extents, minus that one face.
TOryxDrawRoom *AddRoomWithout(TVenueScene &aScene, bool aStage)
{
    // Works on a copy, so the scene's own venue stays the reference for the expected positions.
    TOryxVenueDimRec venue = aScene.Venue;
    if (aStage)
        venue.Stage_Width = 0;
    else
        venue.Aisle_Front = venue.Length - venue.Aisle_Rear;
    // The audience plane fills what the two aisles leave of the length. In a room 20 long with a
    // rear aisle of 2, the front aisle becomes 18 and nothing is left.
    auto *room = new TOryxDrawRoom;
    room->Set_VenueDim(venue);
    // Moves the room half its length back, so that it is centred on x = 0.
    room->Position_Shift({-venue.Length / 2, 0, 0});
    // Goes to the end of the list, where the stage test looks it up again. The view works on its
    // own copy of the list, so callers must run Setup_DrawElements once more.
    aScene.Elements.Add(room);
    return room;
}

void ExpectAllInside(const std::vector<QPoint> &aPoints, const std::vector<QRect> &aBoxes,
                     const char *aWhat)
{
    // Counts first and reports once, as a misplaced element would otherwise give a failure for
    // each of its pixels. With no changed pixels this passes, so it proves a place and not that
    // anything was drawn.
    int outside = 0;
    for (const QPoint &p : aPoints)
        if (std::none_of(aBoxes.begin(), aBoxes.end(),
                         [&](const QRect &r) { return r.contains(p); }))
            ++outside;
    EXPECT_EQ(outside, 0) << aWhat << ": changed pixels outside their projected place";
}

int CountInside(const std::vector<QPoint> &aPoints, const QRect &aBox)
{
    return int(std::count_if(aPoints.begin(), aPoints.end(),
                             [&](const QPoint &p) { return aBox.contains(p); }));
}

} // namespace

// Takes one picture with and one without speakers; the pixels that differ belong to speakers. They
// must lie in some projected box, and each box must hold at least one.
TEST_F(DrawGLView, SpeakersShowWhereTheirBoxesProject)
{
    const QImage full = Picture(600, 600);
    ShowAllSpeakers(FScene, false);
    const QImage roomOnly = Picture(600, 600);
    ShowAllSpeakers(FScene, true);

    TRect viewport;
    // The printing picture uses the same fitted viewport, so the projection has to be built from
    // it and not from the widget's.
    GL_Get_FitViewport(600, 600, viewport);
    const TViewProjection projection(*FView, viewport, 600);
    ASSERT_TRUE(projection.IsValid());
    std::vector<QRect> boxes;
    for (const TOryxDrawSpeaker *speaker : FScene.Speakers)
        for (size_t i = 0; i < speaker->Positions().size(); ++i)
            boxes.push_back(projection.Box(BoxCorners(*speaker, i), 3));
    ASSERT_EQ(int(boxes.size()), FScene.SpeakerCount());
    ASSERT_GT(FScene.SpeakerCount(), 40);

    const std::vector<QPoint> changed = Differences(full, roomOnly);
    ExpectAllInside(changed, boxes, "speakers");
    // Runs over speakers and positions in the order in which the boxes were stored; the two loops
    // must keep the same order. Boxes may overlap, so one pixel can count for several.
    size_t k = 0;
    for (const TOryxDrawSpeaker *speaker : FScene.Speakers)
        for (size_t i = 0; i < speaker->Positions().size(); ++i, ++k)
            EXPECT_GT(CountInside(changed, boxes[k]), 0)
                << speaker->SpeakerType() << " " << i << " at " << speaker->Positions()[i].P.x
                << "," << speaker->Positions()[i].P.y << "," << speaker->Positions()[i].P.z;

    // The front of house boxes are red with a pale red front.
    const TOryxDrawSpeaker &foh = *FScene.Speakers[0];
    // The colour check below rests on the first speaker being of this type.
    ASSERT_EQ(foh.SpeakerType(), ost_FOH);
    const QRgb c = full.pixel(projection.Pixel(BoxCentre(foh, 2)));
    // Wide margins leave room for lighting and for the paler front: red 200 with green 120 passes,
    // red 200 with green 150 does not.
    EXPECT_GT(qRed(c), qGreen(c) + 60);
    EXPECT_NEAR(qGreen(c), qBlue(c), 40);
}

// Compares pictures with and without the room to get its pixels, then compares the emptied picture
// with plain white to bound what else is drawn.
TEST_F(DrawGLView, RoomFillsItsProjectionOnWhite)
{
    ShowAllSpeakers(FScene, false);
    const QImage room = Picture(600, 600);
    FScene.Room->Set_IsVisible(false);
    const QImage empty = Picture(600, 600);

    TRect viewport;
    GL_Get_FitViewport(600, 600, viewport);
    const TViewProjection projection(*FView, viewport, 600);
    std::vector<T3Vector> corners;
    for (const TQuadRec &q : FScene.Room->Quads())
        for (const T3Vector &p : {q.P1, q.P2, q.P3, q.P4})
            corners.push_back(p);
    // One box around all quads, the stage opening and the audience plane included.
    const QRect roomBox = projection.Box(corners, 3);
    const std::vector<QPoint> changed = Differences(room, empty);
    ExpectAllInside(changed, {roomBox}, "room");
    // The faces cover most of the box: the room is a box seen from outside.
    EXPECT_GT(double(changed.size()), 0.5 * roomBox.width() * roomBox.height());
    // Without the room only the origin axes and the gizmo remain.
    const QImage::Format f = empty.format();
    QImage white(empty.size(), f);
    white.fill(Qt::white);
    const std::vector<QPoint> ink = Differences(empty, white);
    // Something must remain, but less than one percent of the 360000 pixels, so a leftover face
    // would fail the test.
    EXPECT_GT(ink.size(), 20u);
    EXPECT_LT(ink.size(), 3000u);
}

// Swaps the room for one that differs in the audience plane alone, so the changed pixels are those
// of the plane. The equal extents keep both pictures in the same projection.
TEST_F(DrawGLView, AudiencePlaneShowsAtEarHeightOverTheFloor)
{
    ShowAllSpeakers(FScene, false);
    const QImage with = Picture(600, 600);
    FScene.Room->Set_IsVisible(false);
    AddRoomWithout(FScene, false);
    // The view copied the list at the last setup and would not draw the added room without this.
    FView->Setup_DrawElements(&FScene.Elements);
    const QImage without = Picture(600, 600);

    TRect viewport;
    GL_Get_FitViewport(600, 600, viewport);
    const TViewProjection projection(*FView, viewport, 600);
    // Entry 7 of the room's quads is the audience plane, entry 6 the stage opening.
    const TQuadRec &audience = FScene.Room->Quads()[7];
    EXPECT_DOUBLE_EQ(audience.P1.z, 1.2);
    const QRect box = projection.Box({audience.P1, audience.P2, audience.P3, audience.P4}, 3);
    const std::vector<QPoint> changed = Differences(with, without);
    ExpectAllInside(changed, {box}, "audience plane");
    const QRgb c = with.pixel(projection.Pixel(QuadCentre(audience)));
    // The plane is a translucent red over a pale room, so red leads while green and blue stay
    // nearly equal.
    EXPECT_GT(qRed(c), qGreen(c) + 30);
    EXPECT_NEAR(qGreen(c), qBlue(c), 4);
}

// The opening is drawn from one side. The first half looks at that side and expects changes where
// the opening projects; the second looks from the other side and expects none.
TEST_F(DrawGLView, StageOpeningShowsFromOutsideTheStageWall)
{
    // Turned half round: the stage wall is now the near wall, seen from
    // outside, and the opening turns its front to the viewer.
    const T3Vector start = FView->DrawGLRot().Get_RotAngles();
    FView->DrawGLRot().Set_RotAngles({start.x, start.y, start.z + 180});
    ShowAllSpeakers(FScene, false);
    const QImage with = Picture(600, 600);
    FScene.Room->Set_IsVisible(false);
    AddRoomWithout(FScene, true);
    FView->Setup_DrawElements(&FScene.Elements);
    const QImage without = Picture(600, 600);

    TRect viewport;
    GL_Get_FitViewport(600, 600, viewport);
    const TViewProjection projection(*FView, viewport, 600);
    const TQuadRec &stage = FScene.Room->Quads()[6];
    const QRect box = projection.Box({stage.P1, stage.P2, stage.P3, stage.P4}, 3);
    const std::vector<QPoint> changed = Differences(with, without);
    ExpectAllInside(changed, {box}, "stage opening");
    // The margin and edge lines alone could not fill 30 percent of the box, so the face itself
    // must have been drawn.
    EXPECT_GT(double(changed.size()), 0.3 * box.width() * box.height());
    // Translucent grey, drawn before the audience plane behind it, which it
    // therefore hides. (The opening of no width still draws its outline, a
    // line at y = 0.)
    const T3Vector inside{stage.P1.x, FScene.Venue.Stage_Width / 4,
                          (FScene.Venue.Stage_Floor + FScene.Venue.Stage_Height) / 2};
    // The sample point lies a quarter of the stage width off the middle, clear of the line that
    // the collapsed opening leaves at y = 0.
    const QPoint p = projection.Pixel(inside);
    const QRgb grey = with.pixel(p);
    EXPECT_NEAR(qRed(grey), qGreen(grey), 3);
    EXPECT_NEAR(qGreen(grey), qBlue(grey), 3);
    // Rules out the white background, which would pass the two grey checks as well.
    EXPECT_LT(qGray(grey), 235);
    EXPECT_NE(grey, without.pixel(p));

    // From inside the room (the start angles) the opening is culled: the
    // two rooms draw alike.
    FView->DrawGLRot().Set_RotAngles(start);
    // The last element is the room without the opening, added above. From here on the rooms are
    // swapped by visibility alone; that needs no new setup because the view's list points to the
    // same elements.
    TOryxDrawElement *noStage = DrawElementAt(FScene.Elements, FScene.Elements.Count() - 1);
    FScene.Room->Set_IsVisible(true);
    noStage->Set_IsVisible(false);
    const QImage insideWith = Picture(600, 600);
    FScene.Room->Set_IsVisible(false);
    noStage->Set_IsVisible(true);
    const QImage insideWithout = Picture(600, 600);
    // The earlier projection still holds the turned matrix, so the start angles need one of their
    // own.
    const TViewProjection inner(*FView, viewport, 600);
    const QPoint q = inner.Pixel(inside);
    EXPECT_EQ(insideWith.pixel(q), insideWithout.pixel(q));
}

TEST_F(DrawGLView, ClipboardPictureIsTheScreenSceneInTheCoveringSquare)
{
    QImage clip;
    FView->DrawForClipboard(clip);
    // The view measures 460 by 390, and the square takes the longer side.
    EXPECT_EQ(clip.size(), QSize(460, 460));
    // A printing picture of the same square size has the same viewport, so the two must agree in
    // every pixel.
    const QImage printed = Picture(460, 460);
    EXPECT_TRUE(Differences(clip, printed).empty());
    QImage white(clip.size(), clip.format());
    white.fill(Qt::white);
    EXPECT_GT(Differences(clip, white).size(), 10000u);
    // The print picture fills the largest centred square of its bitmap.
    const QImage wide = Picture(900, 600);
    EXPECT_EQ(wide.size(), QSize(900, 600));
    // In a 900 by 600 bitmap the square covers columns 150 to 749. Columns 10 and 889 are in the
    // side margins, which must be painted white over the black that Picture starts with.
    for (int y = 0; y < 600; y += 7) {
        EXPECT_EQ(wide.pixel(10, y) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(wide.pixel(889, y) & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST_F(DrawGLView, PictureTooLargeForAFramebufferRaisesAndKeepsTheView)
{
    ShowView();
    // Very wide but just 8 rows high: too wide for a framebuffer, yet cheap to allocate.
    QImage huge(40000, 8, QImage::Format_RGB32);
    EXPECT_THROW(FView->DrawForPrinting(huge), EGLError);
    // After the exception the view must still have its context, answer a pick and draw a picture
    // of ordinary size.
    EXPECT_TRUE(FView->HasRenderContext());
    uint32_t name = 0;
    const QPoint p = ScreenProjection().Pixel(QuadCentre(FScene.Room->Quads()[7]));
    EXPECT_TRUE(FView->Get_PicknameAt({p.x(), p.y()}, name));
    EXPECT_EQ(Picture(100, 100).size(), QSize(100, 100));
}

// ---------------------------------------------------------------------------
// On screen

TEST_F(DrawGLView, ClickSelectsTheSpeakerCtrlClickToggles)
{
    ShowView();
    const TViewProjection projection = ScreenProjection();
    TOryxDrawSpeaker *top = nullptr;
    TOryxDrawSpeaker *side = nullptr;
    // Takes the first speaker of each of the two types. The box indices used below must exist in
    // them.
    for (TOryxDrawSpeaker *s : FScene.Speakers) {
        if (s->SpeakerType() == ost_Top && !top)
            top = s;
        if (s->SpeakerType() == ost_SR && !side)
            side = s;
    }
    ASSERT_TRUE(top && side);
    const QPoint onTop = projection.Pixel(BoxCentre(*top, 4));
    const QPoint onSide = projection.Pixel(BoxCentre(*side, 1));

    QTest::mouseClick(FView.get(), Qt::LeftButton, {}, onTop);
    EXPECT_TRUE(top->IsSelected());
    // Checks every element, the room included, so an extra selection is noticed too.
    for (int32_t i = 0; i < FScene.Elements.Count(); ++i) {
        const TOryxDrawElement *element = DrawElementAt(FScene.Elements, i);
        EXPECT_EQ(element->IsSelected(), element == top) << i;
    }

    // Ctrl+click adds, and a second Ctrl+click takes away again.
    QTest::mouseClick(FView.get(), Qt::LeftButton, Qt::ControlModifier, onSide);
    EXPECT_TRUE(side->IsSelected());
    EXPECT_TRUE(top->IsSelected());
    QTest::mouseClick(FView.get(), Qt::LeftButton, Qt::ControlModifier, onTop);
    EXPECT_FALSE(top->IsSelected());
    EXPECT_TRUE(side->IsSelected());

    // A plain click on another element selects only that one; a click on
    // the background selects nothing.
    QTest::mouseClick(FView.get(), Qt::LeftButton, {}, onTop);
    EXPECT_TRUE(top->IsSelected());
    EXPECT_FALSE(side->IsSelected());
    // A spot in the upper right corner of the widget that the scene does not reach.
    QTest::mouseClick(FView.get(), Qt::LeftButton, {}, QPoint(455, 5));
    EXPECT_FALSE(top->IsSelected());

    // A selected element is drawn grey with dark red edges.
    QTest::mouseClick(FView.get(), Qt::LeftButton, {}, onTop);
    // Draws now, so that the framebuffer read next already shows the selection.
    FView->repaint();
    const QImage screen = FView->ScreenPixels();
    const QRect box = projection.Box(BoxCorners(*top, 4), 2);
    int darkRed = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb p = screen.pixel(x, y);
            // Red 140 with green 20 counts. A pale red of 255 with green 180 does not, as its
            // green is too high.
            darkRed += qRed(p) > qGreen(p) + 50 && qGreen(p) < 120;
        }
    EXPECT_GT(darkRed, 0);
}

TEST_F(DrawGLView, ForbiddenSelectionIgnoresClicks)
{
    ShowView();
    FView->ForbitSelection();
    TOryxDrawSpeaker *top = FScene.Speakers.back();
    for (TOryxDrawSpeaker *s : FScene.Speakers)
        if (s->SpeakerType() == ost_Top)
            top = s;
    uint32_t name = 0;
    const QPoint p = ScreenProjection().Pixel(BoxCentre(*top, 4));
    // The pick still finds the speaker under the pointer. This proves that the click below lands
    // on it and is ignored because selection is forbidden.
    ASSERT_TRUE(FView->Get_PicknameAt({p.x(), p.y()}, name));
    EXPECT_EQ(name, top->Pickname());
    QTest::mouseClick(FView.get(), Qt::LeftButton, {}, p);
    EXPECT_FALSE(top->IsSelected());
}

namespace {

int TranslucentPixels(const QImage &aImage)
{
    // Counts pixels that are not fully opaque; an image format without alpha gives 0.
    int count = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            count += qAlpha(aImage.pixel(x, y)) != 255;
    return count;
}

} // namespace

// The screen frame is opaque, as the pixel format has no alpha: the
// translucent audience and stage opening blend over the room only. The
// frame, both grabs of the widget and the offscreen picture of the same
// square hold the same colours.
TEST_F(DrawGLView, TheScreenFrameIsOpaqueWithTheColoursOfThePicture)
{
    // A square widget has the size and scale of its clipboard picture, so the two can be compared
    // pixel by pixel.
    FView->resize(460, 460);
    ShowView();
    FView->repaint();
    QImage clip;
    FView->DrawForClipboard(clip);
    ASSERT_EQ(clip.size(), QSize(460, 460));
    const QPoint audience = ScreenProjection().Pixel(QuadCentre(FScene.Room->Quads()[7]));
    const QRgb pink = clip.pixel(audience);
    // Makes sure that the sample point shows the translucent plane; on an opaque spot the later
    // checks would prove little.
    ASSERT_GT(qRed(pink), qGreen(pink) + 30);

    const QImage frame = FView->FramebufferPixels();
    const QImage grabbedFrame = FView->grabFramebuffer();
    const QImage grabbed = FView->grab().toImage();
    if (const QString folder = qEnvironmentVariable("ORYX_PICTURES"); !folder.isEmpty())
        grabbed.save(QDir(folder).filePath(QStringLiteral("view3d_grab.png")));
    // Pairs hold pointers to the images, so one set of checks runs over all three. The trace names
    // the one that failed.
    for (const auto &[shot, what] :
         {std::pair{&frame, "framebuffer"}, std::pair{&grabbedFrame, "grabFramebuffer"},
          std::pair{&grabbed, "grab"}}) {
        SCOPED_TRACE(what);
        // Ends the test on a wrong size, as the pixel comparison below expects equal ones.
        ASSERT_EQ(shot->size(), clip.size());
        EXPECT_EQ(TranslucentPixels(*shot), 0);
        EXPECT_EQ(shot->pixel(audience) & 0xFFFFFF, pink & 0xFFFFFF);
        EXPECT_EQ(Differences(*shot, clip).size(), 0u);
    }
}

// Eleven picks along row 200, from x = 20 to 420, cross the scene. What they find does not matter,
// just that they neither draw a frame nor change the one on screen.
TEST_F(DrawGLView, PickPassLeavesTheScreenPictureAlone)
{
    ShowView();
    FView->repaint();
    const int frames = FView->Frames;
    const QImage before = FView->ScreenPixels();
    uint32_t name = 0;
    for (int x = 20; x < 460; x += 40)
        FView->Get_PicknameAt({x, 200}, name);
    EXPECT_EQ(FView->Frames, frames);
    const QImage after = FView->ScreenPixels();
    EXPECT_TRUE(Differences(before, after).empty());
    EXPECT_EQ(after.pixel(455, 5) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(DrawGLView, DragsDrawAtOnceKeysWhenReleased)
{
    ShowView();
    ASSERT_TRUE(Eventually([this] { return FView->RepaintsAtOnce(); }));
    int frames = FView->Frames;
    const T3Vector angles = FView->DrawGLRot().Get_RotAngles();
    QTest::mousePress(FView.get(), Qt::LeftButton, {}, QPoint(100, 100));
    // The first move goes 40 pixels to the right, the second 30 down. The second one is what
    // changes the x angle checked after the loop.
    for (const QPoint p : {QPoint(140, 100), QPoint(140, 130)}) {
        // Without this wait a repaint could be merged into the next frame, and the count right
        // after the event would not show it.
        ASSERT_TRUE(Eventually([this] { return FView->RepaintsAtOnce(); }));
        frames = FView->Frames;
        QMouseEvent move(QEvent::MouseMove, p, FView->mapToGlobal(QPointF(p)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // Delivered directly, so the handler has finished when the call returns and the frame must
        // already be there.
        QCoreApplication::sendEvent(FView.get(), &move);
        EXPECT_EQ(FView->Frames, frames + 1);
    }
    EXPECT_NE(FView->DrawGLRot().Get_RotAngles().x, angles.x);
    QTest::mouseRelease(FView.get(), Qt::LeftButton, {}, QPoint(140, 130));
    ASSERT_TRUE(Eventually([this] { return FView->RepaintsAtOnce(); }));

    // Rotation by key shows at the release.
    frames = FView->Frames;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(FView.get(), &press);
    QTest::qWait(50); // no frame comes while the key is held
    EXPECT_EQ(FView->Frames, frames);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(FView.get(), &release);
    // The frame after a release need not be drawn inside the handler, so this waits for it.
    EXPECT_TRUE(Eventually([&] { return FView->Frames > frames; }));

    // Select_Element repaints before it returns.
    ASSERT_TRUE(Eventually([this] { return FView->RepaintsAtOnce(); }));
    frames = FView->Frames;
    FView->Select_Element(FScene.Room);
    EXPECT_EQ(FView->Frames, frames + 1);
    EXPECT_TRUE(FScene.Room->IsSelected());
}

TEST_F(DrawGLView, ShowSetRedrawsOnlyWhenAsked)
{
    ShowView();
    ASSERT_TRUE(Eventually([this] { return FView->RepaintsAtOnce(); }));
    int frames = FView->Frames;
    // The flag says whether to redraw. Without it the new set waits for whatever draws the next
    // frame.
    FView->Set_ShowSet({ost_Room}, false);
    QTest::qWait(50); // no frame comes unasked
    EXPECT_EQ(FView->Frames, frames);
    FView->Set_ShowSet({ost_Room, ost_Speaker}, true);
    EXPECT_TRUE(Eventually([&] { return FView->Frames > frames; }));
}

// ---------------------------------------------------------------------------
// Without OpenGL and without a context

TEST(DrawGLViewWithoutGL, StaysEmptyAndSilentThenReportsAMissingContext)
{
    std::vector<QString> messages;
    // Collects messages in place of showing a dialog, which would block the test. The collector
    // refers to local variables, so the saved display must be put back before the test ends.
    const TMessageBoxDisplay saved = Set_MessageBoxDisplay([&](const TMessageBoxRequest &r) {
        messages.push_back(r.Text);
        EXPECT_EQ(r.Icon, QMessageBox::Critical);
        return QMessageBox::Ok;
    });
    // Unloaded before the view exists, so that its window never gets a render context.
    GL_FreeLibraries();
    TVenueScene scene;
    Build_DefaultVenueScene(scene);
    TCountingView view(nullptr, false);
    view.resize(300, 200);
    view.Setup_DrawElements(&scene.Elements);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(Eventually([&] { return view.Frames > 0; }));
    EXPECT_FALSE(view.HasRenderContext());
    uint32_t name = 0;
    EXPECT_FALSE(view.Get_PicknameAt({150, 100}, name));
    QImage picture(50, 50, QImage::Format_RGB32);
    // The red must survive: without OpenGL the view leaves a printing picture untouched and
    // reports nothing.
    picture.fill(Qt::red);
    view.DrawForPrinting(picture);
    EXPECT_EQ(picture.pixel(25, 25), QColor(Qt::red).rgb());
    EXPECT_TRUE(messages.empty());

    // OpenGL found afterwards, but this window never got its context.
    ASSERT_TRUE(GL_LoadLibraries());
    // The new size makes the view paint again. With the libraries loaded but no context, that
    // paint is the one that reports.
    view.resize(320, 200);
    ASSERT_TRUE(Eventually([&] { return !messages.empty(); }));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], QStringLiteral("FGLRC = 0"));
    Set_MessageBoxDisplay(saved);
}

// ---------------------------------------------------------------------------
// The form

TEST(DrawGLForm, ShowsTheDefaultVenue)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TVenueScene scene;
    Build_DefaultVenueScene(scene);
    TForm_DrawGL form(nullptr, false);
    form.Setup_DrawElements(&scene.Elements);
    // Counts frames that reached the screen, as the form's own view has no counter.
    int shown = 0;
    QObject::connect(form.DrawGLControl(), &QOpenGLWidget::frameSwapped, [&] { ++shown; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(Eventually([&] { return shown > 0; }));
    EXPECT_EQ(form.size(), QSize(460, 390));
    // A margin of 8 on each side: 8 + 444 + 8 = 460 and 8 + 374 + 8 = 390.
    EXPECT_EQ(form.Panel()->geometry(), QRect(8, 8, 444, 374));
    EXPECT_EQ(form.DrawGLControl()->geometry(), QRect(0, 0, 444, 374));
    EXPECT_TRUE(form.DrawGLControl()->HasRenderContext());
    // With ORYX_PICTURES set to a folder, what the X server shows is written
    // there for looking at.
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (!folder.isEmpty()) {
        form.screen()
            ->grabWindow(form.winId())
            .save(QDir(folder).filePath(QStringLiteral("view3d_form.png")));
    }
    // The margin in the form's colour, the view's white inside it.
    const QImage shot = form.grab().toImage();
    // Column 3 lies in the left margin. Column 447, row 12 lies 4 pixels inside the panel's right
    // and top edges.
    EXPECT_EQ(shot.pixel(3, 200), Color_ToQColor(clBtnFace).rgb());
    EXPECT_EQ(shot.pixel(447, 12) & 0xFFFFFF, 0xFFFFFFu);
    QImage picture;
    form.DrawForClipboard(picture);
    EXPECT_EQ(picture.size(), QSize(444, 444));
}

namespace {

// Counts the paint events a widget receives.
class TPaintCounter : public QObject
{
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override
    {
        // Just counts; the base class then lets the event through, so the widget still paints.
        if (aEvent->type() == QEvent::Paint)
            ++Paints;
        return QObject::eventFilter(aWatched, aEvent);
    }
};

} // namespace

TEST(DrawGLForm, NewProjectRedrawsTheEmptiedView)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TVenueScene scene;
    Build_DefaultVenueScene(scene);
    TForm_DrawGL form(nullptr, false);
    form.Setup_DrawElements(&scene.Elements);
    int shown = 0;
    QObject::connect(form.DrawGLControl(), &QOpenGLWidget::frameSwapped, [&] { ++shown; });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_TRUE(Eventually([&] { return shown > 0; }));
    TPaintCounter counter;
    // Installed after the first frame, so the paints of showing the form are not counted.
    form.DrawGLControl()->installEventFilter(&counter);
    QTest::qWait(100); // the shown view paints no more unasked
    // If the view still painted by itself here, the paint expected after NewProject would prove
    // nothing.
    ASSERT_EQ(counter.Paints, 0);
    form.NewProject();
    EXPECT_TRUE(Eventually([&] { return counter.Paints > 0; }));
    EXPECT_EQ(form.DrawGLControl()->DrawElements().Count(), 0);
    EXPECT_GT(counter.Paints, 0);
    form.DrawGLControl()->removeEventFilter(&counter);
}
