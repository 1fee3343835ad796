#include "app/printing/Oryx_Print_Form.h"

#include "MVLib/K_OpenGL.h"
#include "PrintTestSupport.h"
#include "app/printing/Oryx_Print_Utils.h"
#include "app/printing/PSPreview.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "tests/support/VenueScene.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace {

void Wait(int aMs)
{
    QEventLoop loop;
    QTimer::singleShot(aMs, &loop, &QEventLoop::quit);
    loop.exec();
}

class PrintFormViewTest : public FakePrinterTest
{
};

// The print form as the main form opens it: the default venue's lists and
// its 3D view, on the fake A4 printer.
TEST_F(PrintFormViewTest, PreviewsTheDefaultVenueSheetWithItsPicture)
{
    ASSERT_TRUE(GL_LoadLibraries());
    const QString oldTitle = Prg_Title;
    const QString oldCompany = Prg_CompanyName;
    Prg_Title = QStringLiteral("Oryx Layout Advisor");
    Prg_CompanyName = QStringLiteral("VELMAR");

    TVenueScene scene;
    Build_DefaultVenueScene(scene);
    TForm_DrawGL view(nullptr, false);
    view.Setup_DrawElements(&scene.Elements);
    view.show();
    Wait(100);

    QStringList venueDim, speaker, output;
    Get_VenueDimTexts(scene.Venue, venueDim);
    Get_SpeakerTexts(scene.Speaker, speaker);
    Get_LayoutTexts(scene.FOH, scene.SR, scene.Top, output);
    {
        TForm_Print form(nullptr);
        form.Set_Params(QStringLiteral("/home/user/Default venue.oryn"), venueDim, speaker, output,
                        &view);
        form.show();
        Wait(200);

        // The picture fills the page area's width below the text block; the
        // page area's centre, right of the text, shows the venue.
        QImage page;
        form.Preview()->GetContentBitmap(page);
        ASSERT_EQ(page.size(), QSize(2480, 3508));
        int coloured = 0;
        for (int y = 1500; y < 2600; y += 10)
            for (int x = 1300; x < 2300; x += 10) {
                const QColor c = page.pixelColor(x, y);
                coloured += c.saturation() > 40;
            }
        EXPECT_GT(coloured, 50) << "the 3D picture is on the sheet";

        // With ORYX_PICTURES set to a folder, the form as the user sees it is
        // written there.
        const QString folder = qEnvironmentVariable("ORYX_PICTURES");
        if (!folder.isEmpty()) {
            form.grab().save(QDir(folder).filePath(QStringLiteral("print_form.png")));
            page.scaled(page.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .save(QDir(folder).filePath(QStringLiteral("print_form_page.png")));
        }
    }
    Prg_Title = oldTitle;
    Prg_CompanyName = oldCompany;
}

} // namespace
