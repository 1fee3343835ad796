#include "app/Oryx_Main_Form.h"

#include "MVLib/K_OpenGL.h"
#include "app/Oryx_Units_Form.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "support/Eventually.h"
#include "support/FormSpeakers.h"
#include "support/MainFormFixture.h"
#include "support/ModalAnswer.h"
#include "support/ScreenReader.h"
#include "support/WindowShots.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGroupBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <sys/resource.h>

namespace {

class MainWindow : public MainForm
{
protected:
    // Started and shown on the X server; FFrames counts the frames its view
    // shows from then on.
    TForm_Main &Start_Exposed()
    {
        EXPECT_TRUE(GL_LoadLibraries());
        TForm_Main &form = Start();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QObject::connect(form.Form_DrawGL()->DrawGLControl(), &QOpenGLWidget::frameSwapped,
                         [this] { ++FFrames; });
        return form;
    }

    int32_t FFrames = 0;
};


// With ORYX_PICTURES set to a folder, what the X server shows of the main
// window is written there for looking at.
void Picture(TForm_Main &aForm, const char *aName)
{
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (folder.isEmpty())
        return;
    // Paints still pending reach the X server before the picture is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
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
    EXPECT_TRUE(Eventually([&] { return view->DrawGLControl()->HasRenderContext(); }));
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
    EXPECT_EQ(Results()["NEd_FOHstep"], QStringLiteral("9.84 ft"));
    Picture(form, "main_feet.png");
}

// The default hall made 8 km long, so that a top row of about twenty
// thousand speakers has them stand farther apart than their boxes.
constexpr double cLongHall = 8000;
const QString cLongHallText = QStringLiteral("8000");

// The speakers of the long hall whose top surrounds form one row from front
// to back, its front-to-back coverage aCoverage.
int64_t SpeakersWithTopRow(double aCoverage)
{
    TOryxVenueDimRec V;
    TOryxSpeakerRec S;
    Init_VenueDim(V);
    Init_Speaker(S);
    V.Length = cLongHall;
    S.Top_f2r_cov = aCoverage;
    S.Top_s2s_cov = 180;
    TOryxLISIRec lisi{};
    TOryxFOHRec foh{};
    TOryxSRRec sr{};
    TOryxTopRec top{};
    Calc_LISI(V, lisi);
    Calc_FOH(V, S, foh);
    Calc_SR(V, S, lisi, sr);
    Calc_Top(V, S, top);
    return Get_SceneSpeakerCount(V, S, foh, sr, top);
}

// A coverage in the middle of those that give at most aCount speakers, one
// speaker more narrowing it: the count falls by one speaker at a time as
// the coverage widens.
double CoverageFor(int64_t aCount)
{
    auto firstAtMost = [](int64_t aAtMost) {
        double narrow = 1e-6, wide = 20;
        for (int i = 0; i < 200; ++i) {
            const double mid = 0.5 * (narrow + wide);
            (SpeakersWithTopRow(mid) <= aAtMost ? wide : narrow) = mid;
        }
        return wide;
    };
    return 0.5 * (firstAtMost(aCount) + firstAtMost(aCount - 1));
}

int64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return int64_t(usage.ru_maxrss) * 1024;
}

// A layout of exactly as many speakers as the view holds is computed and
// shown, its top row too, within 4 GB; one speaker more is refused, and the
// program goes on to draw the next edit.
TEST_F(MainWindow, LayoutAtTheSpeakerBoundIsShownAndOneMoreIsRefused)
{
    TForm_Main &form = Start_Exposed();
    int32_t &frames = FFrames;
    const double atBound = CoverageFor(Oryx_MaxViewSpeakers);
    const double beyond = CoverageFor(Oryx_MaxViewSpeakers + 1);
    ASSERT_EQ(SpeakersWithTopRow(atBound), Oryx_MaxViewSpeakers);
    ASSERT_EQ(SpeakersWithTopRow(beyond), Oryx_MaxViewSpeakers + 1);

    Type("NEd_VenueLength", cLongHallText);
    Type("NEd_Top_s2s_cov", QStringLiteral("180"));
    Type("NEd_Top_f2r_cov", QString::number(atBound, 'g', 17));
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
    EXPECT_EQ(SceneSpeakers(form), Oryx_MaxViewSpeakers);
    const int32_t topQty = form.Top().TotalQty;
    EXPECT_EQ(Results()["NEd_Top_Qty"], QString::number(topQty));
    frames = 0;
    EXPECT_TRUE(QTest::qWaitFor([&frames] { return frames > 0; }, 60000));
    EXPECT_LE(PeakResidentBytes(), int64_t(4) << 30);

    const TObject *room = form.DrawElements().Items(0);
    Type("NEd_Top_f2r_cov", QString::number(beyond, 'g', 17));
    form.Timer_Timer();
    EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(),
              QStringLiteral("Entered values are out of range "));
    EXPECT_TRUE(Results()["NEd_Top_Qty"].isEmpty());
    EXPECT_EQ(form.DrawElements().Items(0), room);
    EXPECT_EQ(form.Top().TotalQty, topQty);

    Type("NEd_VenueLength", QStringLiteral("20"));
    Type("NEd_Top_f2r_cov", QStringLiteral("100"));
    Type("NEd_Top_s2s_cov", QStringLiteral("100"));
    form.Timer_Timer();
    EXPECT_EQ(Results()["NEd_Top_Qty"], QStringLiteral("6"));
    EXPECT_EQ(SceneSpeakers(form), 53);
    frames = 0;
    EXPECT_TRUE(QTest::qWaitFor([&frames] { return frames > 0; }, 10000));
    QImage picture;
    form.Form_DrawGL()->DrawForClipboard(picture);
    EXPECT_GT(DrawnShare(picture), 0.02);
    EXPECT_LE(PeakResidentBytes(), int64_t(4) << 30);
}

// A 300 m by 200 m arena with a 40 m ceiling, at the default coverages and
// at the narrowest a speaker has whose boxes stand apart (those of the front
// of house are 0.4 m wide, 0.41 m apart at 11 degrees), is computed and
// drawn: every speaker of the layout stands in the scene, with its edges
// while the scene holds few enough of them for a software renderer, as
// faces alone beyond.
TEST_F(MainWindow, ArenaIsComputedAndDrawn)
{
    TForm_Main &form = Start_Exposed();
    int32_t &frames = FFrames;
    const std::vector<std::pair<const char *, const char *>> arena = {
        {"NEd_VenueLength", "300"}, {"NEd_VenueWidth", "200"}, {"NEd_VenueHeight", "40"},
        {"NEd_StageWidth", "60"},   {"NEd_StageHeight", "20"},
    };
    const std::vector<std::pair<const char *, const char *>> narrowest = {
        {"NEd_FOH_hcov", "11"}, {"NEd_FOH_vcov", "5"},     {"NEd_SR_hcov", "5"},
        {"NEd_SR_vcov", "5"},  {"NEd_Top_f2r_cov", "3.5"}, {"NEd_Top_s2s_cov", "3.5"},
    };
    struct TCase
    {
        const char *Name;
        const std::vector<std::pair<const char *, const char *>> *Coverages;
        bool Edged;
    };
    for (const TCase &c : {TCase{"default coverages", nullptr, true},
                           TCase{"narrowest coverages", &narrowest, false}}) {
        SCOPED_TRACE(c.Name);
        for (const auto &[name, text] : arena)
            Type(name, QString::fromLatin1(text));
        if (c.Coverages)
            for (const auto &[name, text] : *c.Coverages)
                Type(name, QString::fromLatin1(text));
        frames = 0;
        form.Timer_Timer();
        EXPECT_EQ(Find<QGroupBox>("Group_Error")->title(), QString());
        EXPECT_FALSE(Results()["NEd_Top_Qty"].isEmpty());
        TOryxVenueDimRec V;
        TOryxSpeakerRec S;
        VenueDim_ToMetres(form.VenueDim(), V);
        Speaker_ToMetres(form.Speaker(), S);
        const int64_t speakers = SceneSpeakers(form);
        EXPECT_EQ(Get_SceneSpeakerCount(V, S, form.FOH(), form.SR(), form.Top()), speakers);
        EXPECT_LE(speakers, Oryx_MaxViewSpeakers);
        EXPECT_EQ(speakers <= Oryx_MaxEdgedSpeakers, c.Edged);
        for (int32_t i = 0; i < form.DrawElements().Count(); ++i) {
            if (auto *speaker = form.DrawElements().ItemAs<TOryxDrawSpeaker>(i)) {
                EXPECT_EQ(speaker->EdgesShown(), c.Edged);
            }
        }
        EXPECT_TRUE(QTest::qWaitFor([&frames] { return frames > 0; }, 60000));
        QImage picture;
        form.Form_DrawGL()->DrawForClipboard(picture);
        EXPECT_GT(DrawnShare(picture), 0.02);
        Picture(form, c.Edged ? "main_arena.png" : "main_arena_narrowest.png");
    }
}

// File > Exit and closing the window end the program, whose event loop
// returns once its last window has closed, while it holds the largest scene
// it accepts, shown: each is taken once the frame being drawn is done.
TEST_F(MainWindow, ExitWithTheLargestAcceptedSceneEndsTheProgram)
{
    ASSERT_TRUE(GL_LoadLibraries());
    const double atBound = CoverageFor(Oryx_MaxViewSpeakers);
    ASSERT_EQ(SpeakersWithTopRow(atBound), Oryx_MaxViewSpeakers);
    for (const bool byMenu : {true, false}) {
        SCOPED_TRACE(byMenu ? "File > Exit" : "closing the window");
        TForm_Main &form = Start();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        Type("NEd_VenueLength", cLongHallText);
        Type("NEd_Top_s2s_cov", QStringLiteral("180"));
        Type("NEd_Top_f2r_cov", QString::number(atBound, 'g', 17));
        form.Timer_Timer();
        ASSERT_EQ(SceneSpeakers(form), Oryx_MaxViewSpeakers);
        form.MainFiler().Clear_Modified(false);
        // The frame first, as it would be drawing when the user chose: the
        // command waits in the queue behind it.
        TOryxDrawGLControl *control = form.Form_DrawGL()->DrawGLControl();
        QMetaObject::invokeMethod(
            control, [control] { control->repaint(); }, Qt::QueuedConnection);
        if (byMenu)
            QMetaObject::invokeMethod(FActions->Action_Project_Exit, &QAction::trigger,
                                      Qt::QueuedConnection);
        else
            QMetaObject::invokeMethod(&form, &QWidget::close, Qt::QueuedConnection);
        // Only a program that never ends meets the guard.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        guard.start(120000);
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(form.MainFiler().Closing());
        FForm.reset();
    }
}

// Walking the window's accessible tree, as a screen reader reviews it, the
// docked 3D view is found by its name, with what its keys do.
TEST_F(MainWindow, TheDockedViewIsNamedInTheWindowsTree)
{
    ASSERT_TRUE(GL_LoadLibraries());
    TForm_Main &form = Start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    std::vector<QAccessibleInterface *> open{window};
    QAccessibleInterface *found = nullptr;
    while (!open.empty() && found == nullptr) {
        QAccessibleInterface *node = open.back();
        open.pop_back();
        if (node->object() == form.Form_DrawGL()->DrawGLControl())
            found = node;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *child = node->child(i))
                open.push_back(child);
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->text(QAccessible::Name), QStringLiteral("3D view of the venue"));
    EXPECT_TRUE(found->text(QAccessible::Description).contains(QStringLiteral("Page Up")));
    EXPECT_EQ(found->parent()->parent()->text(QAccessible::Name), QStringLiteral("3D view"));
}

} // namespace
