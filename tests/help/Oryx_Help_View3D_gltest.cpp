// The program starts with the keyboard focus in its 3D view, which shows on a
// real X server only: a first F1 there opens the view's own page.

#include "MVLib/K_OpenGL.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "platform/P_Help.h"
#include "support/KeyClock.h"
#include "support/MainFormFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifndef ORYX_HELP_BUILD_DIR
#error "the tests need the folder the build puts the help pages in"
#endif

namespace {

class ViewHelp : public MainForm
{
    // Each F1 the user's own press.
    TKeyClockScope FKeyClock;

protected:
    void SetUp() override
    {
        MainForm::SetUp();
        FSavedHelp = Prg_HtmlHelpFile;
        Prg_HtmlHelpFile =
            QDir(QStringLiteral(ORYX_HELP_BUILD_DIR)).filePath(QStringLiteral("index.html"));
        FSavedViewer = Set_HelpViewer([this](const QUrl &aUrl) {
            FOpened.push_back(aUrl);
            return true;
        });
    }
    void TearDown() override
    {
        Set_HelpViewer(FSavedViewer);
        Prg_HtmlHelpFile = FSavedHelp;
        MainForm::TearDown();
    }

    QString FSavedHelp;
    THelpViewer FSavedViewer;
    std::vector<QUrl> FOpened;
};

TEST_F(ViewHelp, FirstF1AtTheStartOpensTheViewsPage)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TForm_Main &form = Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QWidget *view = form.Form_DrawGL()->DrawGLControl();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), view, 10000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    ASSERT_EQ(FOpened.size(), 1u);
    EXPECT_EQ(QFileInfo(FOpened[0].toLocalFile()).fileName(), QStringLiteral("view3d.html"));
    EXPECT_TRUE(QFileInfo(FOpened[0].toLocalFile()).isFile());
    EXPECT_TRUE(FBoxes.empty());
}

} // namespace
