// A crowded row drawn as the band its boxes make, on Mesa: the picture of
// the band against the same row drawn box by box, and a click on the band.

#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Vectors.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "tests/support/Eventually.h"
#include "tests/support/WindowShots.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// 200 surrounds along a 4 m wall, 0.02 m apart in boxes 0.2 m wide, aimed
// into the room and tilted down as the scene hangs them.
const T3Vector cFirst{-2, 0, 2.5}, cLast{2, 0, 2.5};
constexpr int32_t cQty = 200;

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
            FBoxes.push_back(std::move(box));
        }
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
    TMyList FBand, FBoxByBox;
};

// The band covers the pixels its boxes cover one by one, seen as the view
// starts, along the row from either end, side on and from above, though a
// frame draws fewer than one box in six; where the boxes lie over each other
// in a face seen from the side or from above, it shows their colour there.
TEST_F(CrowdedRow, BandCoversThePixelsOfItsBoxesDrawnOneByOne)
{
    EXPECT_LT(FRow.BandBoxes().size(), FRow.Positions().size() / 6);
    struct TTurn
    {
        const char *Name;
        T3Vector Angles;
        bool FacesAlongTheRow;
    };
    for (const TTurn &turn :
         {TTurn{"start", {-240, 180, 65}, false}, TTurn{"along", {-90, 0, 90}, false},
          TTurn{"along_back", {-90, 0, -90}, false}, TTurn{"side", {-90, 0, 0}, true},
          TTurn{"oblique", {-90, 0, 30}, true}, TTurn{"above", {0, 0, 20}, true}}) {
        SCOPED_TRACE(turn.Name);
        const QString name = QStringLiteral("crowded_row_%1_").arg(QLatin1String(turn.Name));
        const QImage band = Picture(FBand, turn.Angles, qPrintable(name + "band.png"));
        const QImage boxes = Picture(FBoxByBox, turn.Angles, qPrintable(name + "boxes.png"));
        const double boxesShare = DrawnShare(boxes);
        EXPECT_GT(boxesShare, 0.001);
        EXPECT_NEAR(DrawnShare(band), boxesShare, 0.01 * boxesShare);
        if (turn.FacesAlongTheRow) {
            EXPECT_EQ(MostShownColour(band) & 0xFFFFFF, MostShownColour(boxes) & 0xFFFFFF);
        }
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
