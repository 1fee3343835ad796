#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_OpenGL.h"
#include "app/view3d/Oryx_DrawGL.h"

#include <QImage>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>

namespace {

// The colour most pixels of aPicture show besides the white background and
// the black edges.
QRgb MostShownColour(const QImage &aPicture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < aPicture.height(); ++y)
        for (int x = 0; x < aPicture.width(); ++x) {
            const QRgb c = aPicture.pixel(x, y) & 0xFFFFFF;
            if (c != 0xFFFFFF && c != 0)
                ++counts[c];
        }
    QRgb most = 0;
    int mostCount = 0;
    for (const auto &[colour, count] : counts)
        if (count > mostCount)
            std::tie(most, mostCount) = std::tie(colour, count);
    return most;
}

// A row of ten surrounds, each box half a metre from the next, seen end on
// from either end: the nearest box hides the others, so that what shows is
// one see-through box over the white background, (0.3, 1, 0.3), not ten of
// them laid over each other.
TEST(DrawGLSpeakerRow, SeenEndOnTheNearestBoxHidesTheOthersFromEitherEnd)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TMyList elements;
    auto speaker = std::make_unique<TOryxDrawSpeaker>(ost_SR);
    speaker->Set_Speaker_Edge({-2.25, 0, 0}, {2.25, 0, 0}, 90, 0, 10);
    elements.Add(speaker.get());
    TOryxDrawGLControl view(nullptr, false);
    view.HideCoordSystem();
    view.Setup_DrawElements(&elements);
    // Turned about the vertical so that the row runs away from the eye, from
    // its first speaker to its last and the other way.
    for (const double turn : {90.0, -90.0}) {
        SCOPED_TRACE(turn);
        view.DrawGLRot().Set_RotAngles({-90, 0, turn});
        QImage picture(300, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        view.DrawForPrinting(picture);
        const QRgb shown = MostShownColour(picture);
        EXPECT_NEAR(qRed(shown), 77, 3);
        EXPECT_EQ(qGreen(shown), 255);
        EXPECT_NEAR(qBlue(shown), 77, 3);
    }
}

} // namespace
