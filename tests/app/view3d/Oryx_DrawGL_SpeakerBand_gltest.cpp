// A crowded row drawn as the band its boxes make, on Mesa: the picture of
// the band against the same row drawn box by box, and a click on the band.

#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Vectors.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "tests/support/Eventually.h"
#include "tests/support/VenueScene.h"
#include "tests/support/ViewOnGroup.h"
#include "tests/support/WindowShots.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// 200 surrounds along a 4 m wall, 0.02 m apart in boxes 0.2 m wide, aimed
// into the room and tilted down as the scene hangs them.
const T3Vector cFirst{-2, 0, 2.5}, cLast{2, 0, 2.5};
constexpr int32_t cQty = 200;

// The edges of one surround's box at aAt as its element draws them, and
// nothing else: drawn after the faces of every box, the boxes one by one
// show what one element of them all shows, its faces first, its edges over
// them.
class TBoxEdges : public TOryxDrawElement
{
public:
    explicit TBoxEdges(const T3Vector &aAt) : TOryxDrawElement(oet_Speaker)
    {
        TOryxPosRec pos;
        pos.P = aAt;
        pos.A.a = 10;
        pos.A.b = 90;
        TSpeakerBoxQuads quads;
        Get_SpeakerBoxQuads(pos, quads, 1);
        for (const TQuadRec &quad : quads)
            FEdges.Add_Quad(quad, {});
    }

    void GlDraw(uint32_t, TOryxShowSet, bool) override
    {
        GL_SetSpeakerEdgeStyle(false);
        FEdges.Draw_Edges();
    }

private:
    TGLQuadBatch FEdges;
};

class CrowdedRow : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(GL_LoadLibraries()); }

    void SetUp() override
    {
        FRow.Set_Speaker_Edge(cFirst, cLast, 90, 10, cQty);
        FRow.Set_EdgesShown(false);
        for (int32_t i = 0; i < cQty; ++i) {
            T3Vector p;
            Vec3_Lerp(cFirst, cLast, p, i * (1.0 / (cQty - 1)));
            auto box = std::make_unique<TOryxDrawSpeaker>(ost_SR);
            box->Set_Speaker_Point(p, 90, 10);
            box->Set_EdgesShown(false);
            FBoxByBox.Add(box.get());
            FEdgedBoxByBox.Add(box.get());
            FBoxes.push_back(std::move(box));
            FEdges.push_back(std::make_unique<TBoxEdges>(p));
        }
        for (const auto &edges : FEdges)
            FEdgedBoxByBox.Add(edges.get());
        FBand.Add(&FRow);
    }

    // aElements seen through a view turned by aTurn, on white.
    static QImage Picture(TMyList &aElements, const T3Vector &aTurn, const char *aName)
    {
        TOryxDrawGLControl view(nullptr, false);
        view.HideCoordSystem();
        view.Setup_DrawElements(&aElements);
        view.DrawGLRot().Set_RotAngles(aTurn);
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        view.DrawForPrinting(picture);
        Keep_Picture(picture, QString::fromLatin1(aName));
        return picture;
    }

    TOryxDrawSpeaker FRow{ost_SR};
    std::vector<std::unique_ptr<TOryxDrawSpeaker>> FBoxes;
    std::vector<std::unique_ptr<TBoxEdges>> FEdges;
    // The boxes' faces one by one, and the same followed by their edges.
    TMyList FBand, FBoxByBox, FEdgedBoxByBox;
};

// The band covers the pixels its boxes cover one by one, seen as the view
// starts, along the row from either end and 10 degrees beside it, side on and
// from above, though a frame draws fewer than one box in six; where the boxes
// lie over each other in a face seen from the side or from above, it shows
// their colour there. The same with the boxes' edges, which cross the band
// from less than a pixel apart to more.
TEST_F(CrowdedRow, BandCoversThePixelsOfItsBoxesDrawnOneByOne)
{
    EXPECT_LT(FRow.BandBoxes().size(), FRow.Positions().size() / 6);
    struct TTurn
    {
        const char *Name;
        T3Vector Angles;
        bool FacesAlongTheRow;
    };
    for (const bool edged : {false, true}) {
        FRow.Set_EdgesShown(edged);
        TMyList &boxByBox = edged ? FEdgedBoxByBox : FBoxByBox;
        for (const TTurn &turn :
             {TTurn{"start", {-240, 180, 65}, false}, TTurn{"along", {-90, 0, 90}, false},
              TTurn{"along_back", {-90, 0, -90}, false},
              TTurn{"beside_10deg", {-90, 0, 100}, false}, TTurn{"side", {-90, 0, 0}, true},
              TTurn{"oblique", {-90, 0, 30}, true}, TTurn{"above", {0, 0, 20}, true}}) {
            SCOPED_TRACE(turn.Name);
            SCOPED_TRACE(edged ? "edged" : "faces alone");
            const QString name =
                QStringLiteral("crowded_row_%1%2")
                    .arg(QLatin1String(edged ? "edged_" : ""), QLatin1String(turn.Name));
            const QImage band = Picture(FBand, turn.Angles, qPrintable(name + "_band.png"));
            const QImage boxes = Picture(boxByBox, turn.Angles, qPrintable(name + "_boxes.png"));
            const double boxesShare = DrawnShare(boxes);
            EXPECT_GT(boxesShare, 0.001);
            EXPECT_NEAR(DrawnShare(band), boxesShare, 0.01 * boxesShare);
            if (turn.FacesAlongTheRow) {
                EXPECT_EQ(MostShownColour(band) & 0xFFFFFF, MostShownColour(boxes) & 0xFFFFFF);
            }
        }
    }
}

// Seen side on, where the row's boxes stand more than a pixel apart and
// each shows its own edges across the band, a frame outlines the two ends
// of each box between the band's, all six faces of the band's own: what its
// edges fill grows by two faces a box, not six.
TEST_F(CrowdedRow, BoxesBetweenTheBandsOutlineOnlyTheirEnds)
{
    FRow.Set_EdgesShown(true);
    Picture(FBand, {-90, 0, 0}, "crowded_row_edged_side_ends.png");
    const std::vector<uint32_t> &edged = FRow.EdgeBoxes();
    const std::vector<TBoxFaceSet> &faces = FRow.EdgeFaces();
    ASSERT_EQ(faces.size(), edged.size());
    const std::vector<uint32_t> &band = FRow.BandBoxes();
    ASSERT_GT(edged.size(), 2 * band.size());
    size_t outlines = 0, bandOutlines = 0;
    for (size_t i = 0; i < edged.size(); ++i) {
        const size_t count = size_t(std::popcount(unsigned(faces[i])));
        outlines += count;
        if (std::binary_search(band.begin(), band.end(), edged[i]))
            bandOutlines += count;
        else
            EXPECT_EQ(count, 2u) << "box " << edged[i];
    }
    EXPECT_LE(bandOutlines, 6 * band.size());
    EXPECT_LE(outlines, 2 * edged.size() + 4 * band.size());
}

T3Vector Difference(const T3Vector &a, const T3Vector &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The default hall's front of house 5 mm apart, 2,438 of the scene's 2,485
// speakers, drawn with edges as the view draws it, maximized: seen along the
// row, beside it and side on, as the view starts and after ten Page Ups onto
// the row's middle, the boxes whose edges a frame draws are the band's, or
// at most one for each distinct place on the row's length within the
// picture, never every box of the row.
TEST(CrowdedRowEdges, AreBoundedByTheRowsLength)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TOryxVenueDimRec venue;
    TOryxSpeakerRec speaker;
    Init_VenueDim(venue);
    Init_Speaker(speaker);
    speaker.FOH_hcov = 0.133;
    TVenueScene scene;
    Build_VenueScene(scene, venue, speaker);
    ASSERT_EQ(scene.SpeakerCount(), 2485);
    Set_SpeakerEdgesBySceneSize(scene.Elements);
    TOryxDrawSpeaker &row = *scene.Speakers.front();
    ASSERT_EQ(row.SpeakerType(), ost_FOH);
    ASSERT_TRUE(row.EdgesShown());
    const TOryxPosArr &at = row.Positions();
    const T3Vector along = Difference(at.back().P, at.front().P);
    const size_t band = row.BandBoxes().size();
    ASSERT_LE(double(band), 2 * Vec3_Length(along) / 0.4 + 2);

    TOryxDrawGLControl view(nullptr, false);
    view.HideCoordSystem();
    view.Setup_DrawElements(&scene.Elements);
    constexpr int cSide = 1920;
    const double alongTheRow = std::atan2(along.y, along.x) * 180 / M_PI;
    for (const double beside : {0.0, 2.0, 90.0})
        for (const int pageUps : {0, 10}) {
            SCOPED_TRACE(testing::Message()
                         << beside << " degrees beside, " << pageUps << " Page Ups");
            view.DrawGLRot().Set_RotAngles({-90, 0, -90 - alongTheRow + beside});
            view.Reset_ZoomAndShift();
            for (int i = 0; i < pageUps; ++i)
                ViewOnGroup::Send_Key(&view, Qt::Key_PageUp);
            // Dragged with Shift held until the row's middle lies in the
            // middle of the picture: a drag adds its pixels times the zoom to
            // the shift, whose pixels are the picture's.
            const double perPixel = view.MaxDim() / cSide * view.ViewPort_Zoom();
            const T3Vector middle = ViewOnGroup::Turned(view.DrawGLRot(), row.Get_CenterPoint());
            const QPointF shift(middle.x * cSide / view.MaxDim() - view.ViewPort_Offset().x,
                                -middle.y * cSide / view.MaxDim() - view.ViewPort_Offset().y);
            const QPointF from(10, 10), to = from - shift / view.ViewPort_Zoom();
            ViewOnGroup::Send_ShiftMouse(&view, QEvent::MouseButtonPress, from, Qt::LeftButton);
            ViewOnGroup::Send_ShiftMouse(&view, QEvent::MouseMove, to, Qt::LeftButton);
            ViewOnGroup::Send_ShiftMouse(&view, QEvent::MouseButtonRelease, to, Qt::NoButton);
            QImage picture(cSide, cSide, QImage::Format_RGB32);
            picture.fill(Qt::white);
            view.DrawForPrinting(picture);
            Keep_Picture(
                picture,
                QStringLiteral("crowded_row_edges_%1deg_%2pageups.png").arg(beside).arg(pageUps));
            const T3Vector turned = ViewOnGroup::Turned(view.DrawGLRot(), along);
            const double rowPixels = std::hypot(turned.x, turned.y) / perPixel;
            const double screenPixels = std::min(rowPixels, cSide * M_SQRT2);
            const size_t edged = row.EdgeBoxes().size();
            EXPECT_GE(edged, 1u);
            EXPECT_LE(double(edged),
                      std::max(double(band), screenPixels / Oryx_DistinctEdgePixels + 2));
            EXPECT_LT(edged, at.size() / 2);
        }
}

// A click anywhere on the band, between the boxes drawn, picks the row.
TEST_F(CrowdedRow, ClickOnTheBandPicksTheRow)
{
    TOryxDrawGLControl view(nullptr, false);
    view.HideCoordSystem();
    view.resize(300, 300);
    view.Setup_DrawElements(&FBand);
    view.DrawGLRot().Set_RotAngles({-90, 0, 0});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(Eventually([&view] { return view.HasRenderContext(); }));
    // A square view: its clipboard picture is what the screen shows.
    QImage shown;
    view.DrawForClipboard(shown);
    ASSERT_EQ(shown.size(), QSize(300, 300));
    int picked = 0, drawn = 0;
    std::vector<QPoint> onBand;
    for (int y = 0; y < shown.height(); y += 3)
        for (int x = 0; x < shown.width(); x += 3) {
            // The surrounds' greens; not the gizmo in the corner.
            const QRgb c = shown.pixel(x, y);
            if (qGreen(c) < qRed(c) + 60)
                continue;
            ++drawn;
            onBand.push_back({x, y});
            uint32_t name = 0;
            picked += view.Get_PicknameAt({x, y}, name) && name == FRow.Pickname();
        }
    EXPECT_GT(drawn, 50);
    EXPECT_EQ(picked, drawn);
    QTest::mouseClick(&view, Qt::LeftButton, {}, onBand[onBand.size() / 2]);
    EXPECT_TRUE(FRow.IsSelected());
}

} // namespace
