#include "app/Oryx_Main_Form.h"

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Procs_Help.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "support/FormSpeakers.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"
#include "support/ViewOnGroup.h"
#include "support/WindowShots.h"

#include <QAction>
#include <QDir>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <utility>
#include <vector>

namespace {

using TFieldTexts = std::vector<std::pair<const char *, const char *>>;

class MainFormSpacing : public MainForm
{
protected:
    // Started and shown on the X server with aFields typed and read;
    // FFrames counts the frames its view shows from then on.
    TForm_Main &Start_With(const TFieldTexts &aFields)
    {
        EXPECT_TRUE(GL_LoadLibraries());
        TForm_Main &form = Start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        FFrames = 0;
        QObject::connect(form.Form_DrawGL()->DrawGLControl(), &QOpenGLWidget::frameSwapped,
                         [this] { ++FFrames; });
        for (const auto &[name, text] : aFields)
            Type(name, QString::fromLatin1(text));
        form.Timer_Timer();
        return form;
    }

    // Turned along the largest group's rows, its middle in the middle of
    // the view, zoomed in as far as the view goes; true once that is shown.
    bool Shown_AlongTheRowAtTheSmallestZoom(TForm_Main &aForm)
    {
        ViewOnGroup::Turn_AlongTheRow(aForm);
        ViewOnGroup::Centre_OnTheGroup(aForm);
        ViewOnGroup::Zoom_In(aForm);
        EXPECT_EQ(aForm.Form_DrawGL()->DrawGLControl()->ViewPort_Zoom(), Oryx_DrawGL_ZoomMin);
        FFrames = 0;
        return QTest::qWaitFor([this] { return FFrames > 0; }, 120000);
    }

    int32_t FFrames = 0;
};


// With ORYX_PICTURES set to a folder, what the X server shows of the main
// window is written there for looking at.
void Picture(TForm_Main &aForm, const QString &aName)
{
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (!folder.isEmpty())
        aForm.screen()->grabWindow(aForm.winId()).save(QDir(folder).filePath(aName + ".png"));
}

const TFieldTexts cArena = {{"NEd_VenueLength", "300"},
                            {"NEd_VenueWidth", "200"},
                            {"NEd_VenueHeight", "40"},
                            {"NEd_StageWidth", "60"},
                            {"NEd_StageHeight", "20"}};

TFieldTexts With(TFieldTexts aFields, const TFieldTexts &aMore)
{
    aFields.insert(aFields.end(), aMore.begin(), aMore.end());
    return aFields;
}

struct TSpacingCase
{
    const char *Name;
    TFieldTexts Fields;
    // Empty for a layout that is refused; else the result field that shows
    // the closest spacing, and what it shows.
    const char *StepField;
    const char *Step;
};

// The default hall's speakers hang in boxes 0.2 m wide, 0.4 m for the front
// of house; the top surrounds hang facing down, 0.32 m long from front to
// back. Neighbours closer than that along a row are refused as out of
// range, as far apart or more they are computed and drawn, also seen close
// up along their row.
TEST_F(MainFormSpacing, RowsCloserThanTheirBoxesAreRefusedTheOthersDrawnCloseUp)
{
    const TSpacingCase cases[] = {
        {"top row 0.7 mm apart",
         {{"NEd_Top_s2s_cov", "180"}, {"NEd_Top_f2r_cov", "0.007388"}},
         nullptr,
         nullptr},
        {"front row 0.4 mm apart", {{"NEd_FOH_hcov", "0.01083"}}, nullptr, nullptr},
        {"top row 0.316 m apart",
         {{"NEd_Top_s2s_cov", "180"}, {"NEd_Top_f2r_cov", "3.5"}},
         nullptr,
         nullptr},
        {"top row 0.325 m apart",
         {{"NEd_Top_s2s_cov", "180"}, {"NEd_Top_f2r_cov", "3.6"}},
         "NEd_Top_f2r_step",
         "0.33 m"},
        {"top rows 0.199 m apart side to side", {{"NEd_Top_s2s_cov", "2.2"}}, nullptr, nullptr},
        {"top rows 0.203 m apart side to side",
         {{"NEd_Top_s2s_cov", "2.25"}},
         "NEd_Top_s2s_step",
         "0.2 m"},
        {"front row 0.396 m apart", {{"NEd_FOH_hcov", "10.7"}}, nullptr, nullptr},
        {"front row 0.403 m apart", {{"NEd_FOH_hcov", "10.9"}}, "NEd_FOHstep", "0.4 m"},
        {"rear wall 0.198 m apart", {{"NEd_SR_hcov", "6.1"}}, nullptr, nullptr},
        {"rear wall 0.201 m apart", {{"NEd_SR_hcov", "6.2"}}, "NEd_SR_RearStep", "0.2 m"},
        {"arena, front row 0.185 m apart", With(cArena, {{"NEd_FOH_hcov", "5"}}), nullptr, nullptr},
    };
    for (const TSpacingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TForm_Main &form = Start_With({});
        const TObject *shownRoom = form.DrawElements().Items(0);
        for (const auto &[name, text] : c.Fields)
            Type(name, QString::fromLatin1(text));
        form.Timer_Timer();
        if (!c.StepField) {
            Expect_RefusedAsOutOfRange();
            EXPECT_EQ(form.DrawElements().Items(0), shownRoom);
            // The view keeps showing the last layout.
            EXPECT_TRUE(QTest::qWaitFor([this] { return FFrames > 0; }, 120000));
            Picture(form, QString::fromLatin1(c.Name).replace(' ', '_'));
            continue;
        }
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        EXPECT_EQ(Results()[QString::fromLatin1(c.StepField)], QString::fromLatin1(c.Step));
        EXPECT_TRUE(Shown_AlongTheRowAtTheSmallestZoom(form));
        Picture(form, QString::fromLatin1(c.Name).replace(' ', '_'));
        QImage picture;
        form.Form_DrawGL()->DrawForClipboard(picture);
        EXPECT_GT(DrawnShare(picture), 0.02);
    }
}

// A 300 m by 200 m arena with a 40 m ceiling and the top surrounds at 2.8
// degrees holds 28,961 speakers: computed, drawn, and drawn again close up
// along its rows.
TEST_F(MainFormSpacing, ArenaAtNarrowTopCoveragesIsDrawnCloseUp)
{
    TForm_Main &form =
        Start_With(With(cArena, {{"NEd_Top_f2r_cov", "2.8"}, {"NEd_Top_s2s_cov", "2.8"}}));
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_EQ(SceneSpeakers(form), 28961);
    EXPECT_TRUE(QTest::qWaitFor([this] { return FFrames > 0; }, 120000));
    Picture(form, QStringLiteral("arena_top_2.8"));
    EXPECT_TRUE(Shown_AlongTheRowAtTheSmallestZoom(form));
    Picture(form, QStringLiteral("arena_top_2.8_along_the_row"));
    QImage picture;
    form.Form_DrawGL()->DrawForClipboard(picture);
    EXPECT_GT(DrawnShare(picture), 0.02);
}

// File > Exit with a changed project and the view close up along the
// closest rows it draws: the question "Save project?" comes and "No" ends
// the program.
TEST_F(MainFormSpacing, ExitWithTheViewCloseUpAsksAndEnds)
{
    TForm_Main &form = Start_With({{"NEd_SR_hcov", "6.2"}});
    ASSERT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    ASSERT_TRUE(Shown_AlongTheRowAtTheSmallestZoom(form));
    ASSERT_TRUE(form.MainFiler().NeedsSaving());
    // The user works in the window.
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The program's own question window, answered once it shows.
    Connect_FileMessageHooks();
    Set_MessageBoxDisplay({});
    QString asked;
    Answer_NextModal<QMessageBox>([&asked](QMessageBox *aBox) {
        asked = aBox->text();
        aBox->button(QMessageBox::No)->click();
    });
    QMetaObject::invokeMethod(FActions->Action_Project_Exit, &QAction::trigger,
                              Qt::QueuedConnection);
    // Only a program that never ends meets the guard.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(120000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Save project?"))) << asked.toStdString();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.MainFiler().Closing());
}

} // namespace
