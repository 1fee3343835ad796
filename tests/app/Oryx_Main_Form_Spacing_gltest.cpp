#include "app/Oryx_Main_Form.h"

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Procs_Help.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "support/FormSpeakers.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"
#include "support/ViewOnGroup.h"
#include "support/WindowShots.h"

#include <QAction>
#include <QCheckBox>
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
    // The result field that shows the closest spacing, and what it shows.
    const char *StepField;
    const char *Step;
    int64_t Speakers;
};

// The default hall's speakers hang in boxes 0.2 m wide, 0.4 m for the front
// of house; the top surrounds hang facing down, 0.32 m long from front to
// back. Neighbours closer than that along a row are computed, shown and
// drawn as their band, as those farther apart are, also seen close up along
// their row: the densest rows the view's bound allows among them.
TEST_F(MainFormSpacing, RowsCloserThanTheirBoxesAreShownAndDrawnCloseUp)
{
    const TSpacingCase cases[] = {
        {"top row 0.7 mm apart",
         {{"NEd_Top_s2s_cov", "180"}, {"NEd_Top_f2r_cov", "0.007388"}},
         "NEd_Top_Qty",
         "29951",
         29998},
        {"front row 0.4 mm apart", {{"NEd_FOH_hcov", "0.01083"}}, "NEd_FOHqty", "29928", 29976},
        {"top row 0.316 m apart",
         {{"NEd_Top_s2s_cov", "180"}, {"NEd_Top_f2r_cov", "3.5"}},
         "NEd_Top_f2r_step",
         "0.32 m",
         110},
        {"top row 0.325 m apart",
         {{"NEd_Top_s2s_cov", "180"}, {"NEd_Top_f2r_cov", "3.6"}},
         "NEd_Top_f2r_step",
         "0.33 m",
         108},
        {"top rows 0.199 m apart side to side",
         {{"NEd_Top_s2s_cov", "2.2"}},
         "NEd_Top_s2s_step",
         "0.2 m",
         272},
        {"top rows 0.203 m apart side to side",
         {{"NEd_Top_s2s_cov", "2.25"}},
         "NEd_Top_s2s_step",
         "0.2 m",
         269},
        {"front row 0.396 m apart", {{"NEd_FOH_hcov", "10.7"}}, "NEd_FOHstep", "0.4 m", 79},
        {"front row 0.403 m apart", {{"NEd_FOH_hcov", "10.9"}}, "NEd_FOHstep", "0.4 m", 78},
        {"rear wall 0.198 m apart", {{"NEd_SR_hcov", "6.1"}}, "NEd_SR_RearStep", "0.2 m", 665},
        {"rear wall 0.201 m apart", {{"NEd_SR_hcov", "6.2"}}, "NEd_SR_RearStep", "0.2 m", 659},
        {"arena, front row 0.185 m apart", With(cArena, {{"NEd_FOH_hcov", "5"}}), "NEd_FOHstep",
         "0.19 m", 409},
    };
    for (const TSpacingCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TForm_Main &form = Start_With({});
        const TObject *shownRoom = form.DrawElements().Items(0);
        for (const auto &[name, text] : c.Fields)
            Type(name, QString::fromLatin1(text));
        form.Timer_Timer();
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        EXPECT_EQ(Results()[QString::fromLatin1(c.StepField)], QString::fromLatin1(c.Step));
        EXPECT_NE(form.DrawElements().Items(0), shownRoom);
        EXPECT_EQ(SceneSpeakers(form), c.Speakers);
        EXPECT_TRUE(Shown_AlongTheRowAtTheSmallestZoom(form));
        Picture(form, QString::fromLatin1(c.Name).replace(' ', '_'));
        QImage picture;
        form.Form_DrawGL()->DrawForClipboard(picture);
        EXPECT_GT(DrawnShare(picture), 0.02);
    }
}

// A home cinema with the sofa against the back wall: one row of seats, the
// rear wall's surrounds 0.18 m apart in boxes 0.2 m wide. Typed over the
// default hall in metres and in feet, every result is shown as computed and
// the view draws the new room, none of the old hall left.
TEST_F(MainFormSpacing, HomeCinemaAgainstTheBackWallIsShownAndDrawn)
{
    struct TCinema
    {
        const char *Name;
        TZTUnitTypes Unit;
        TFieldTexts Fields;
        double Length;
        Texts Shown;
    };
    const TCinema cinemas[] = {
        {"metres",
         ztu_Meter,
         {{"NEd_VenueLength", "3"},
          {"NEd_VenueWidth", "3"},
          {"NEd_VenueHeight", "2.4"},
          {"NEd_StageWidth", "2"},
          {"NEd_StageFloor", "0.01"},
          {"NEd_StageHeight", "1.2"},
          {"NEd_AisleFront", "1.8"},
          {"NEd_AisleSide", "0.3"},
          {"NEd_AisleRear", ""}},
         3,
         {{"NEd_FOHqty", "3"},
          {"NEd_FOHstep", "1 m"},
          {"NEd_FOHz", "1.2 m"},
          {"NEd_SR_FrontQty", "1"},
          {"NEd_SR_SideQty", "4"},
          {"NEd_SR_RearQty", "17"},
          {"NEd_SR_FrontStep", ""},
          {"NEd_SR_SideStep", "0.67 m"},
          {"NEd_SR_RearStep", "0.18 m"},
          {"NEd_SR_z", "2.5 m"},
          {"NEd_SRtop_z", ""},
          {"NEd_Top_f2r_step", "1.4 m"},
          {"NEd_Top_s2s_step", "1.4 m"},
          {"NEd_Top_Qty", "4"},
          {"NEd_Top_Height", "2.4 m"}}},
        {"feet",
         ztu_Feet,
         {{"NEd_VenueLength", "10"},
          {"NEd_VenueWidth", "10"},
          {"NEd_VenueHeight", "8"},
          {"NEd_StageWidth", "6.5"},
          {"NEd_StageFloor", "0.03"},
          {"NEd_StageHeight", "4"},
          {"NEd_AisleFront", "6"},
          {"NEd_AisleSide", "1"},
          {"NEd_AisleRear", "0"}},
         3.048,
         {{"NEd_FOHqty", "3"},
          {"NEd_FOHstep", "3.25 ft"},
          {"NEd_FOHz", "4 ft"},
          {"NEd_SR_FrontQty", "1"},
          {"NEd_SR_SideQty", "4"},
          {"NEd_SR_RearQty", "17"},
          {"NEd_SR_FrontStep", ""},
          {"NEd_SR_SideStep", "2.23 ft"},
          {"NEd_SR_RearStep", "0.6 ft"},
          {"NEd_SR_z", "8.2 ft"},
          {"NEd_SRtop_z", ""},
          {"NEd_Top_f2r_step", "4.74 ft"},
          {"NEd_Top_s2s_step", "4.74 ft"},
          {"NEd_Top_Qty", "4"},
          {"NEd_Top_Height", "8 ft"}}},
    };
    for (const TCinema &c : cinemas) {
        SCOPED_TRACE(c.Name);
        EXPECT_TRUE(GL_LoadLibraries());
        TForm_Main &form = Start(c.Unit);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        TOryxDrawGLControl *view = form.Form_DrawGL()->DrawGLControl();
        const double hallSize = view->MaxDim();
        int32_t frames = 0;
        QObject::connect(view, &QOpenGLWidget::frameSwapped, [&frames] { ++frames; });
        for (const auto &[name, text] : c.Fields)
            Type(name, QString::fromLatin1(text));
        form.Timer_Timer();
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        EXPECT_EQ(Results(), c.Shown);
        EXPECT_EQ(SceneSpeakers(form), 33);
        const auto *room = form.DrawElements().ItemAs<TOryxDrawRoom>(0);
        ASSERT_TRUE(room);
        EXPECT_NEAR(room->VenueDim().Length, c.Length, 1e-9);
        EXPECT_LT(view->MaxDim(), hallSize / 3);
        EXPECT_TRUE(QTest::qWaitFor([&frames] { return frames > 0; }, 60000));
        Picture(form, QStringLiteral("home_cinema_%1").arg(QLatin1String(c.Name)));
        QImage picture;
        form.Form_DrawGL()->DrawForClipboard(picture);
        EXPECT_GT(DrawnShare(picture), 0.02);
    }
}

// The front of house hidden and the stage 0.5 m wide, its three speakers
// 0.25 m apart in boxes 0.4 m wide: every result is shown, the surrounds'
// and the top surrounds' as in the default hall, and every group but the
// front of house is drawn.
TEST_F(MainFormSpacing, HiddenFrontOfHouseOnANarrowStageShowsEveryResult)
{
    TForm_Main &form = Start_With({});
    Find<QCheckBox>("Check_ShowFOH")->click();
    Type("NEd_StageWidth", QStringLiteral("0.5"));
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    const Texts shown = Results();
    const Texts expected = {{"NEd_FOHqty", "3"},
                            {"NEd_FOHstep", "0.25 m"},
                            {"NEd_FOHz", "8 m"},
                            {"NEd_SR_FrontQty", "4"},
                            {"NEd_SR_SideQty", "6"},
                            {"NEd_SR_RearQty", "5"},
                            {"NEd_SR_FrontStep", "4.25 m"},
                            {"NEd_SR_SideStep", "3.35 m"},
                            {"NEd_SR_RearStep", "3.22 m"},
                            {"NEd_SR_z", "2.5 m"},
                            {"NEd_SRtop_z", "5.25 m"},
                            {"NEd_Top_f2r_step", "7.93 m"},
                            {"NEd_Top_s2s_step", "7.93 m"},
                            {"NEd_Top_Qty", "6"},
                            {"NEd_Top_Height", "8 m"}};
    EXPECT_EQ(shown, expected);
    for (int32_t i = 0; i < form.DrawElements().Count(); ++i)
        if (auto *speaker = form.DrawElements().ItemAs<TOryxDrawSpeaker>(i)) {
            EXPECT_EQ(speaker->IsVisible(), speaker->SpeakerType() != ost_FOH) << i;
        }
    EXPECT_EQ(SceneSpeakers(form), 51);
    FFrames = 0;
    EXPECT_TRUE(QTest::qWaitFor([this] { return FFrames > 0; }, 60000));
    Picture(form, QStringLiteral("hidden_front_of_house_narrow_stage"));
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
// densest row it draws: the question "Save project?" comes and "No" ends
// the program.
TEST_F(MainFormSpacing, ExitWithTheViewCloseUpAsksAndEnds)
{
    TForm_Main &form = Start_With({{"NEd_Top_s2s_cov", "180"}, {"NEd_Top_f2r_cov", "0.007388"}});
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
