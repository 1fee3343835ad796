#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_OpenGL.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "tests/support/WindowShots.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

namespace {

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
