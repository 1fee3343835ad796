#include "app/Oryx_Main_Form.h"

#include "MVLib/K_OpenGL.h"
#include "app/Oryx_Units_Form.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QScreen>

namespace {

using MainWindow = MainForm;

// The share of pixels in the view that are not its white background.
double DrawnShare(const QImage &aImage)
{
    int64_t drawn = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if ((aImage.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++drawn;
    return double(drawn) / double(aImage.width() * aImage.height());
}

// With ORYX_PICTURES set to a folder, what the X server shows of the main
// window is written there for looking at.
void Picture(TForm_Main &aForm, const char *aName)
{
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (folder.isEmpty())
        return;
    aForm.screen()
        ->grabWindow(aForm.winId())
        .save(QDir(folder).filePath(QString::fromLatin1(aName)));
}

TEST_F(MainWindow, ShowsTheVenueInTheDockedView)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TForm_Main &form = Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TForm_DrawGL *view = form.Form_DrawGL();
    EXPECT_EQ(view->parentWidget(), form.Panel_Graph);
    EXPECT_TRUE(view->isVisible());
    EXPECT_GT(view->width(), 300);
    QTest::qWait(200);
    EXPECT_TRUE(view->DrawGLControl()->HasRenderContext());
    QImage picture;
    view->DrawForClipboard(picture);
    const double withSpeakers = DrawnShare(picture);
    EXPECT_GT(withSpeakers, 0.02);
    Picture(form, "main_default.png");

    // Hiding every group leaves less on the picture.
    for (const char *name : {"Check_ShowFOH", "Check_ShowSR", "Check_ShowTop"})
        Find<QCheckBox>(name)->click();
    QImage bare;
    view->DrawForClipboard(bare);
    EXPECT_LT(DrawnShare(bare), withSpeakers);
    for (const char *name : {"Check_ShowFOH", "Check_ShowSR", "Check_ShowTop"})
        Find<QCheckBox>(name)->click();

    // Switched to feet with conversion: the same hall in other numbers.
    Answer_NextModal<TForm_Units>([](TForm_Units *aForm) {
        aForm->Select_Unit(ztu_Feet);
        aForm->DialogButtons->button(QDialogButtonBox::Ok)->click();
    });
    form.Execute_Options_Units();
    form.Timer_Timer();
    QTest::qWait(200);
    EXPECT_EQ(Results()["NEd_FOHstep"], QStringLiteral("9.84 ft"));
    Picture(form, "main_feet.png");
}

} // namespace
