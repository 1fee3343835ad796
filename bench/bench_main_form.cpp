// Start-up and recomputation times of the main window. BM_StartMainForm runs
// the program's start in a child process, from creating the application to
// the first frame of the 3D view showing the default project's layout (the
// recomputation timer's wait left out); BM_StartBareWindow does the same for
// a bare main window holding one OpenGL widget, and BM_StartRatio reports
// their ratio. BM_EditToResults times one edit from the new value to the
// shown results: computation, scene, fields and one frame, for the default
// hall and for one with about ten thousand speakers; BM_FrameOfLayout times
// a frame alone for the same two. BM_EditAndFrame times, against the goal
// of one second, a frame of the view and the edit road (an edit's
// recomputation and the next frame), the window maximized: for a 300 m
// arena at its default, its narrowest and at top coverages of 2.8 degrees,
// for the default hall with a dense top or front row at the view's bound,
// its front row as dense with the boxes' edges, with rows as close as their
// boxes and made as long as the view's bound allows, and for a home cinema
// whose rear wall's surrounds stand closer than their boxes; each as the view
// starts, zoomed in as far as it goes onto the middle of the largest group,
// the same turned to look along its rows, and after ten Page Up presses. The
// edged dense front row, in metres and in feet, and the front row of a 1 m
// stage are also seen along the row after ten Page Ups onto its middle, and
// 2 degrees to its side; the edged dense row in metres and the 1 m stage's
// row also side on; the edged dense row in metres and in feet 10 degrees to
// its side, and the 1 m stage's row side on after eleven, where every box
// between the band's shows its edges across the row. Each case with edges also times its frame
// without them. A layout that is refused is timed to its refusal. BM_ExitWithView times File >
// Exit, given while a frame is drawn, to the question "Save project?" shown, and the answer "No" to
// the end of the process. Run a Release build under an X server, on two cores as a desktop without
// a GPU driver draws (the environment LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2, then):
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1920x1080x24" build-rel/bench/bench_main_form

#include "MVLib/KI_Main_Filer.h"
#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Main_Form.h"
#include "app/ZT_Common.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"
#include "tests/support/FormSpeakers.h"
#include "tests/support/VenueLayout.h"
#include "tests/support/ViewOnGroup.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QOpenGLWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

QString g_Program;

// Runs until aDone or for at most aMs.
template <typename Done>
bool Wait_For(Done aDone, int aMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(aMs);
    while (!aDone() && Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return aDone();
}

// --- the children: each prints its start-up time in nanoseconds ---

int Child_MainForm(int argc, char **argv, Clock::time_point aStart)
{
    QApplication app(argc, argv);
    GL_LoadLibraries();
    Prg_Title = QStringLiteral("Oryx Layout Advisor");
    TForm_Main form;
    new TActions_Main(&form);
    form.MainFiler().Set_CommandLine({});
    bool framed = false;
    QObject::connect(form.Form_DrawGL()->DrawGLControl(), &QOpenGLWidget::frameSwapped,
                     [&framed] { framed = true; });
    form.show();
    // The start-up message starts the timer; its work is done at once.
    if (!Wait_For([&form] { return form.Timer()->isActive(); }, 10000))
        return 2;
    framed = false;
    form.Timer_Timer();
    if (!Wait_For([&framed] { return framed; }, 10000))
        return 3;
    std::printf("%lld\n", static_cast<long long>((Clock::now() - aStart).count()));
    return 0;
}

int Child_BareWindow(int argc, char **argv, Clock::time_point aStart)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *gl = new QOpenGLWidget(&window);
    window.setCentralWidget(gl);
    window.resize(1183, 552);
    bool framed = false;
    QObject::connect(gl, &QOpenGLWidget::frameSwapped, [&framed] { framed = true; });
    window.show();
    if (!Wait_For([&framed] { return framed; }, 10000))
        return 3;
    std::printf("%lld\n", static_cast<long long>((Clock::now() - aStart).count()));
    return 0;
}

// --- the parent ---

double Run_Child(const char *aMode)
{
    QProcess child;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    child.setProcessEnvironment(env);
    child.start(g_Program, {QString::fromLatin1(aMode)});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

double g_MainNs = 0, g_BareNs = 0;

void BM_StartMainForm(benchmark::State &state)
{
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double ns = Run_Child("--child=main");
        if (ns < 0) {
            state.SkipWithError("the main form did not start");
            return;
        }
        state.SetIterationTime(ns * 1e-9);
        total += ns;
        ++runs;
    }
    g_MainNs = total / double(runs);
}
BENCHMARK(BM_StartMainForm)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartBareWindow(benchmark::State &state)
{
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        const double ns = Run_Child("--child=bare");
        if (ns < 0) {
            state.SkipWithError("the bare window did not start");
            return;
        }
        state.SetIterationTime(ns * 1e-9);
        total += ns;
        ++runs;
    }
    g_BareNs = total / double(runs);
}
BENCHMARK(BM_StartBareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_StartRatio(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(g_MainNs);
    if (g_BareNs > 0)
        state.counters["main_over_bare"] = g_MainNs / g_BareNs;
}
BENCHMARK(BM_StartRatio)->Iterations(1);

// The top coverage of each case: the default hall, and a grid of about ten
// thousand top surrounds under its ceiling.
constexpr double cTopCoverages[] = {100, 1.9};

// The main form in a settings home of its own, shown with both top
// coverages at the case's value, its first frame drawn; Framed is set at
// every frame from then on.
struct TFramedForm
{
    explicit TFramedForm(TZTUnitTypes aUnit = ztu_Meter) : UnitSet((DefaultUnitType = aUnit, true))
    {}

    bool Start(double aCoverage)
    {
        return Start([aCoverage](TForm_Main &aForm) {
            aForm.NEd_Top_f2r_cov->SetNumber(aCoverage);
            aForm.NEd_Top_s2s_cov->SetNumber(aCoverage);
        });
    }

    // aFill writes the case's values into the fields.
    bool Start(const std::function<void(TForm_Main &)> &aFill)
    {
        Form.MainFiler().Set_CommandLine({});
        QObject::connect(Form.Form_DrawGL()->DrawGLControl(), &QOpenGLWidget::frameSwapped,
                         [this] { Framed = true; });
        Form.show();
        if (!Wait_For([this] { return Form.Timer()->isActive(); }, 10000))
            return false;
        aFill(Form);
        Form.Timer_Timer();
        Wait_For([this] { return Framed; }, 600000);
        return true;
    }

    // aField set to aValue, the recomputation, and the wait for the next
    // frame; false when none came.
    bool Timed_Edit(TMVNEdit *aField, double aValue, double &aSeconds)
    {
        aField->SetNumber(aValue);
        Framed = false;
        const auto start = Clock::now();
        Form.Timer_Timer();
        if (!Wait_For([this] { return Framed; }, 600000))
            return false;
        aSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        return true;
    }

    // Both before the form is made: it makes its view and reads its settings.
    bool GLLoaded = GL_LoadLibraries();
    QTemporaryDir Home;
    bool HomeSet = qputenv("XDG_CONFIG_HOME", Home.path().toUtf8());
    // The unit a new project starts in, which the form takes at its making.
    bool UnitSet;
    TForm_Main Form;
    bool Framed = false;
};

// Each iteration sets aField to aFirst and aSecond by turns and is timed
// from the recomputation to the frame; the mean seconds, 0 when a frame did
// not come.
double Time_Edits(benchmark::State &state, TFramedForm &aStarted, TMVNEdit *aField, double aFirst,
                  double aSecond)
{
    bool first = false;
    double total = 0;
    for (auto _ : state) {
        first = !first;
        double seconds = 0;
        if (!aStarted.Timed_Edit(aField, first ? aFirst : aSecond, seconds)) {
            state.SkipWithError("no frame");
            return 0;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    return total / double(state.iterations());
}

void BM_EditToResults(benchmark::State &state)
{
    TFramedForm started;
    if (!started.Start(cTopCoverages[state.range(0)])) {
        state.SkipWithError("no start-up");
        return;
    }
    TForm_Main &form = started.Form;
    Time_Edits(state, started, form.NEd_VenueLength, 21, 20);
    if (form.NEd_FOHqty->text().isEmpty())
        state.SkipWithError("no results");
    state.counters["speakers"] = double(SceneSpeakers(form));
}
BENCHMARK(BM_EditToResults)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame of the view as it is, nothing recomputed.
void BM_FrameOfLayout(benchmark::State &state)
{
    TFramedForm started;
    if (!started.Start(cTopCoverages[state.range(0)])) {
        state.SkipWithError("no start-up");
        return;
    }
    TForm_Main &form = started.Form;
    bool &framed = started.Framed;
    for (auto _ : state) {
        framed = false;
        const auto start = Clock::now();
        form.Form_DrawGL()->DrawGLControl()->update();
        if (!Wait_For([&framed] { return framed; }, 60000)) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.counters["speakers"] = double(SceneSpeakers(form));
}
BENCHMARK(BM_FrameOfLayout)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- an edit and its frame by the layout and the view ---

enum TLayoutSize : int
{
    ls_Arena = 0,              // 300 x 200 m, 40 m high, the default coverages
    ls_ArenaNarrow = 1,        // the same with the narrowest coverages a speaker has
    ls_ArenaTop = 2,           // the same, the default coverages but 2.8 degrees at the top
    ls_DenseTopRow = 3,        // the default hall, its top surrounds one row 0.7 mm apart
    ls_DenseFOHRow = 4,        // the default hall, its front of house 0.4 mm apart
    ls_ClosestTop = 5,         // the default hall, its top row as close as the boxes stand
    ls_ClosestSides = 6,       // the default hall, its side walls' rows as close
    ls_BoundHall = 7,          // the default hall made long, as many speakers as the view holds
    ls_ClosestWideFOH = 8,     // a hall 60 m wide, its front of house as close as the boxes stand
    ls_HomeCinema = 9,         // 3 x 3 x 2.4 m, the audience against the rear wall
    ls_DenseEdgedFOH = 10,     // the default hall, its front of house 5 mm apart with edges
    ls_DenseEdgedFOHFeet = 11, // the same in feet
    ls_NarrowStageFOH = 12     // the default hall on a 1 m stage, its front of house edged
};

// How the view looks at the layout: as it starts, zoomed in as far as it
// goes onto the middle of the largest group of speakers, the same turned to
// look along that group's rows, or after ten Page Up presses; or turned along
// the row, 2 or 10 degrees to its side or side on, and ten Page Ups onto the
// group's middle (side on also eleven).
enum TViewCase : int
{
    vc_Start = 0,
    vc_SmallestZoom = 1,
    vc_AlongTheRow = 2,
    vc_TenPageUps = 3,
    vc_AlongTenPageUps = 4,
    vc_BesideTenPageUps = 5,
    vc_SideOnTenPageUps = 6,
    vc_TenDegreesTenPageUps = 7,
    vc_SideOnElevenPageUps = 8
};

int64_t Speakers_Of(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S)
{
    TVenueLayout L;
    Compute_VenueLayout(V, S, L);
    return Get_SceneSpeakerCount(V, S, L.FOH, L.SR, L.Top);
}

// Writes the value x into a layout's venue or coverages.
using TLayoutSetter = std::function<void(TOryxVenueDimRec &, TOryxSpeakerRec &, double)>;

// The largest x in [aLow, aHigh] whose layout (aSet writes x) has at most
// aCount speakers, the count growing with x.
double Largest_AtMost(int64_t aCount, double aLow, double aHigh, const TLayoutSetter &aSet)
{
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (aLow + aHigh);
        TOryxVenueDimRec V;
        TOryxSpeakerRec S;
        Init_VenueDim(V);
        Init_Speaker(S);
        aSet(V, S, mid);
        (Speakers_Of(V, S) <= aCount ? aLow : aHigh) = mid;
    }
    return aLow;
}

// The field shows four significant digits and reads back what it shows:
// the largest such number not above x (not below it for x < 0).
double Shown_Below(double x)
{
    const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(x))) - 3);
    return std::floor(x / unit) * unit;
}

void Fill_Arena(TForm_Main &aForm, TLayoutSize aSize)
{
    aForm.NEd_VenueLength->SetNumber(300);
    aForm.NEd_VenueWidth->SetNumber(200);
    aForm.NEd_VenueHeight->SetNumber(40);
    aForm.NEd_StageWidth->SetNumber(60);
    aForm.NEd_StageHeight->SetNumber(20);
    if (aSize == ls_ArenaNarrow) {
        for (TMVNEdit *edit : {aForm.NEd_FOH_vcov, aForm.NEd_SR_hcov, aForm.NEd_SR_vcov})
            edit->SetNumber(5);
        // The front of house's boxes are 0.4 m wide: 0.41 m apart at 11
        // degrees.
        aForm.NEd_FOH_hcov->SetNumber(11);
    }
    if (aSize == ls_Arena)
        return;
    const double top = aSize == ls_ArenaNarrow ? 3.5 : 2.8;
    aForm.NEd_Top_f2r_cov->SetNumber(top);
    aForm.NEd_Top_s2s_cov->SetNumber(top);
}

void Fill_Layout(TForm_Main &aForm, TLayoutSize aSize)
{
    switch (aSize) {
    case ls_Arena:
    case ls_ArenaNarrow:
    case ls_ArenaTop:
        Fill_Arena(aForm, aSize);
        break;
    case ls_DenseTopRow:
        // As typed: the field would show three digits of a number written.
        aForm.NEd_Top_s2s_cov->SetNumber(180);
        aForm.NEd_Top_f2r_cov->SetNumber(QStringLiteral("0.007388"));
        break;
    case ls_DenseFOHRow:
        aForm.NEd_FOH_hcov->SetNumber(QStringLiteral("0.01083"));
        break;
    case ls_ClosestTop:
        // 0.3253 m apart front to back, the boxes hanging 0.32 m long.
        aForm.NEd_Top_s2s_cov->SetNumber(180);
        aForm.NEd_Top_f2r_cov->SetNumber(3.6);
        break;
    case ls_ClosestSides:
        // 0.209 m apart along the side walls and 0.201 m along the rear
        // wall, the boxes 0.2 m wide.
        aForm.NEd_SR_hcov->SetNumber(6.2);
        break;
    case ls_ClosestWideFOH:
        // 0.41 m apart along a 60 m stage, the boxes 0.4 m wide.
        aForm.NEd_VenueWidth->SetNumber(60);
        aForm.NEd_StageWidth->SetNumber(60);
        aForm.NEd_FOH_hcov->SetNumber(11);
        break;
    case ls_HomeCinema:
        // The rear wall's 17 surrounds 0.18 m apart, the boxes 0.2 m wide.
        aForm.NEd_VenueLength->SetNumber(3);
        aForm.NEd_VenueWidth->SetNumber(3);
        aForm.NEd_VenueHeight->SetNumber(2.4);
        aForm.NEd_StageWidth->SetNumber(2);
        aForm.NEd_StageFloor->SetNumber(0.01);
        aForm.NEd_StageHeight->SetNumber(1.2);
        aForm.NEd_AisleFront->SetNumber(1.8);
        aForm.NEd_AisleSide->SetNumber(0.3);
        aForm.NEd_AisleRear->SetNumber(0);
        break;
    case ls_DenseEdgedFOH:
        // 2,438 speakers, the scene 2,486: edged, the boxes 0.4 m wide.
        aForm.NEd_FOH_hcov->SetNumber(QStringLiteral("0.133"));
        break;
    case ls_DenseEdgedFOHFeet:
        aForm.NEd_FOH_hcov->SetNumber(QStringLiteral("0.125"));
        break;
    case ls_NarrowStageFOH:
        aForm.NEd_StageWidth->SetNumber(1);
        aForm.NEd_FOH_hcov->SetNumber(QStringLiteral("0.0113"));
        break;
    case ls_BoundHall:
        aForm.NEd_VenueLength->SetNumber(Shown_Below(Largest_AtMost(
            Oryx_MaxViewSpeakers, 20, 1e7, [](auto &V, auto &, double x) { V.Length = x; })));
        break;
    }
}

const char *const cLayoutSizeLabels[] = {"arena 300 x 200 x 40 m",
                                         "arena, narrowest coverages",
                                         "arena, top 2.8 deg",
                                         "dense top row",
                                         "dense front row",
                                         "closest top row",
                                         "closest side rows",
                                         "bound: long hall",
                                         "closest front row, 60 m wide",
                                         "home cinema",
                                         "dense front row with edges",
                                         "dense front row with edges, feet",
                                         "front row of a 1 m stage"};
const char *const cViewCaseLabels[] = {"start",
                                       "smallest zoom",
                                       "along the row",
                                       "ten Page Up",
                                       "along the row, ten Page Up",
                                       "2 deg beside the row, ten Page Up",
                                       "side on, ten Page Up",
                                       "10 deg beside the row, ten Page Up",
                                       "side on, eleven Page Up"};

TZTUnitTypes Unit_Of(TLayoutSize aSize)
{
    return aSize == ls_DenseEdgedFOHFeet ? ztu_Feet : ztu_Meter;
}

// Turned along the largest group's row as Turn_AlongTheRow does, then by
// aDegrees more about the vertical.
void Turn_FromTheRow(TForm_Main &aForm, double aDegrees)
{
    ViewOnGroup::Turn_AlongTheRow(aForm);
    TKMouseRot &rot = aForm.Form_DrawGL()->DrawGLControl()->DrawGLRot();
    T3Vector angles = rot.Get_RotAngles();
    angles.z += aDegrees;
    rot.Set_RotAngles(angles);
}

// The view brought to aView as a user brings it there.
void Set_View(TForm_Main &aForm, TViewCase aView)
{
    switch (aView) {
    case vc_Start:
        break;
    case vc_TenPageUps:
        ViewOnGroup::Zoom_In(aForm, 10);
        break;
    case vc_AlongTheRow:
        ViewOnGroup::Turn_AlongTheRow(aForm);
        [[fallthrough]];
    case vc_SmallestZoom:
        ViewOnGroup::Centre_OnTheGroup(aForm);
        ViewOnGroup::Zoom_In(aForm);
        break;
    case vc_AlongTenPageUps:
    case vc_BesideTenPageUps:
    case vc_SideOnTenPageUps:
    case vc_TenDegreesTenPageUps:
    case vc_SideOnElevenPageUps:
        Turn_FromTheRow(aForm, aView == vc_AlongTenPageUps        ? 0
                               : aView == vc_BesideTenPageUps     ? 2
                               : aView == vc_TenDegreesTenPageUps ? 10
                                                                  : 90);
        ViewOnGroup::Centre_OnTheGroup(aForm);
        ViewOnGroup::Zoom_In(aForm, aView == vc_SideOnElevenPageUps ? 11 : 10);
        break;
    }
}

constexpr double cGoalSeconds = 1.0;

// One frame of the view as it is, from the request to the frame shown.
bool Timed_Frame(TFramedForm &aStarted, double &aSeconds)
{
    aStarted.Framed = false;
    const auto start = Clock::now();
    aStarted.Form.Form_DrawGL()->DrawGLControl()->update();
    if (!Wait_For([&aStarted] { return aStarted.Framed; }, 600000))
        return false;
    aSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    return true;
}

// Maximized on the screen (a bare X server has no window manager to do it),
// the case's layout and view; each iteration times one frame of the view as
// it is and then an edit, its recomputation and the next frame. The edit
// moves the stage floor, which changes no count. A layout that is refused
// is timed from the edit to its refusal.
void BM_EditAndFrame(benchmark::State &state)
{
    const auto size = TLayoutSize(state.range(0));
    const auto view = TViewCase(state.range(1));
    TFramedForm started(Unit_Of(size));
    started.Form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    if (!started.Start([size](TForm_Main &aForm) { Fill_Layout(aForm, size); })) {
        state.SkipWithError("no start-up");
        return;
    }
    TForm_Main &form = started.Form;
    state.SetLabel(
        QStringLiteral("%1, %2")
            .arg(QLatin1String(cLayoutSizeLabels[size]), QLatin1String(cViewCaseLabels[view]))
            .toStdString());
    const bool refused = form.NEd_FOHqty->text().isEmpty();
    state.counters["refused"] = refused ? 1 : 0;
    if (refused) {
        for (auto _ : state) {
            const auto start = Clock::now();
            form.NEd_StageFloor->SetNumber(0.9);
            form.Timer_Timer();
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        }
        return;
    }
    Set_View(form, view);
    double frames = 0, edits = 0;
    bool first = false;
    for (auto _ : state) {
        double frame = 0, edit = 0;
        first = !first;
        if (!Timed_Frame(started, frame) ||
            !started.Timed_Edit(form.NEd_StageFloor, first ? 0.9 : 1, edit)) {
            state.SkipWithError("no frame");
            return;
        }
        state.SetIterationTime(edit);
        frames += frame;
        edits += edit;
    }
    const double n = double(state.iterations());
    state.counters["speakers"] = double(SceneSpeakers(form));
    state.counters["zoom"] = form.Form_DrawGL()->DrawGLControl()->ViewPort_Zoom();
    state.counters["frame_s"] = frames / n;
    state.counters["edit_frame_s"] = edits / n;
    // The share of the second that the goal allows, for the slower of both.
    state.counters["of_goal"] = std::max(frames, edits) / n / cGoalSeconds;
    // With edges, the same frame without them, which the edges' frame should
    // take at most about twice of.
    std::vector<TOryxDrawSpeaker *> edged;
    for (int32_t i = 0; i < form.DrawElements().Count(); ++i)
        if (auto *speaker = form.DrawElements().ItemAs<TOryxDrawSpeaker>(i))
            if (speaker->EdgesShown())
                edged.push_back(speaker);
    if (edged.empty())
        return;
    for (TOryxDrawSpeaker *speaker : edged)
        speaker->Set_EdgesShown(false);
    double faces = 0;
    const bool framed = Timed_Frame(started, faces);
    for (TOryxDrawSpeaker *speaker : edged)
        speaker->Set_EdgesShown(true);
    if (framed && faces > 0) {
        state.counters["faces_frame_s"] = faces;
        state.counters["edges_over_faces"] = frames / n / faces;
    }
}
BENCHMARK(BM_EditAndFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(ls_Arena, ls_DenseEdgedFOH, 1),
                   benchmark::CreateDenseRange(vc_Start, vc_TenPageUps, 1)})
    ->Args({ls_DenseEdgedFOH, vc_AlongTenPageUps})
    ->Args({ls_DenseEdgedFOH, vc_BesideTenPageUps})
    ->Args({ls_DenseEdgedFOH, vc_SideOnTenPageUps})
    ->Args({ls_DenseEdgedFOHFeet, vc_AlongTenPageUps})
    ->Args({ls_DenseEdgedFOHFeet, vc_BesideTenPageUps})
    ->Args({ls_NarrowStageFOH, vc_AlongTenPageUps})
    ->Args({ls_NarrowStageFOH, vc_BesideTenPageUps})
    ->Args({ls_NarrowStageFOH, vc_SideOnTenPageUps})
    ->Args({ls_DenseEdgedFOH, vc_TenDegreesTenPageUps})
    ->Args({ls_DenseEdgedFOHFeet, vc_TenDegreesTenPageUps})
    ->Args({ls_NarrowStageFOH, vc_SideOnElevenPageUps})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// --- File > Exit with such a view ---

// The child: the program as it starts, maximized, the case's layout and
// view shown; then a frame of it is drawn as the user chooses File > Exit,
// and "No" answers the question once it shows. Prints the seconds from the
// command to the question and the clock at the answer.
int Child_Exit(int argc, char **argv)
{
    const auto size = TLayoutSize(std::atoi(argv[2]));
    const auto view = TViewCase(std::atoi(argv[3]));
    QApplication app(argc, argv);
    Start_ProgramServices();
    int result = 0;
    {
        TForm_Main form;
        form.MainFiler().Set_CommandLine({});
        auto *actions = new TActions_Main(&form);
        form.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        TOryxDrawGLControl *control = form.Form_DrawGL()->DrawGLControl();
        bool framed = false;
        QObject::connect(control, &QOpenGLWidget::frameSwapped, [&framed] { framed = true; });
        form.show();
        if (!Wait_For([&form] { return form.Timer()->isActive(); }, 10000))
            return 2;
        // A layout that is refused leaves the view as it was.
        Fill_Layout(form, size);
        form.Timer_Timer();
        Set_View(form, view);
        framed = false;
        control->update();
        if (!Wait_For([&framed] { return framed; }, 600000))
            return 3;
        // Changed, as the layout typed in would leave it.
        form.MainFiler().Set_Modified();
        Clock::time_point command;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->windowHandle() || !box->windowHandle()->isExposed())
                return;
            answer.stop();
            const auto shown = Clock::now();
            std::printf("%.6f %lld\n", std::chrono::duration<double>(shown - command).count(),
                        static_cast<long long>(shown.time_since_epoch().count()));
            std::fflush(stdout);
            box->button(QMessageBox::No)->click();
        });
        answer.start(1);
        command = Clock::now();
        QMetaObject::invokeMethod(
            control, [control] { control->repaint(); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(actions->Action_Project_Exit, &QAction::trigger,
                                  Qt::QueuedConnection);
        result = app.exec();
    }
    GraphUnits_Shutdown();
    return result;
}

// From File > Exit, given while a frame of the view is drawn, to the
// question "Save project?" shown, and from the answer "No" to the end of
// the process: each within the second of the goal.
void BM_ExitWithView(benchmark::State &state)
{
    double questions = 0, ends = 0;
    for (auto _ : state) {
        QProcess child;
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
        child.setProcessEnvironment(env);
        child.start(g_Program, {QStringLiteral("--child=exit"), QString::number(state.range(0)),
                                QString::number(state.range(1))});
        QByteArray line;
        while (!line.contains('\n') && child.waitForReadyRead(600000))
            line += child.readAllStandardOutput();
        const bool ended = child.waitForFinished(600000);
        const auto end = Clock::now();
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (!ended || child.exitCode() != 0 || fields.size() != 2) {
            state.SkipWithError("the program did not ask or did not end");
            return;
        }
        const double question = fields[0].toDouble();
        const double afterAnswer =
            double((end.time_since_epoch().count() - fields[1].toLongLong())) * 1e-9;
        state.SetIterationTime(question + afterAnswer);
        questions += question;
        ends += afterAnswer;
    }
    state.SetLabel(QStringLiteral("%1, %2")
                       .arg(QLatin1String(cLayoutSizeLabels[state.range(0)]),
                            QLatin1String(cViewCaseLabels[state.range(1)]))
                       .toStdString());
    const double n = double(state.iterations());
    state.counters["question_s"] = questions / n;
    state.counters["end_s"] = ends / n;
}
BENCHMARK(BM_ExitWithView)
    ->Args({ls_DenseTopRow, vc_SmallestZoom})
    ->Args({ls_ClosestSides, vc_AlongTheRow})
    ->Args({ls_ArenaTop, vc_SmallestZoom})
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    const auto start = Clock::now();
    if (argc > 1 && std::strcmp(argv[1], "--child=main") == 0)
        return Child_MainForm(argc, argv, start);
    if (argc > 1 && std::strcmp(argv[1], "--child=bare") == 0)
        return Child_BareWindow(argc, argv, start);
    if (argc > 3 && std::strcmp(argv[1], "--child=exit") == 0)
        return Child_Exit(argc, argv);
    QApplication app(argc, argv);
    g_Program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
