// Start-up and recomputation times of the main window. BM_StartMainForm runs
// the program's start in a child process, from creating the application to
// the first frame of the 3D view showing the default project's layout (the
// recomputation timer's wait left out); BM_StartBareWindow does the same for
// a bare main window holding one OpenGL widget, and BM_StartRatio reports
// their ratio. BM_EditToResults times one edit from the new value to the
// shown results: computation, scene, fields and one frame, for the default
// hall and for one with about ten thousand speakers; BM_FrameOfLayout times
// a frame alone for the same two. BM_EditAndFrame times the same edit
// road, an edit's recomputation and the next frame, against the goal of one
// second: for a 300 m arena, at its default and at its narrowest coverages,
// and for the largest layouts the view accepts, a dense row in the default
// hall and a hall made long enough. Run a Release build under an X server,
// on two cores as a desktop without a GPU driver draws (the environment
// LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2, then):
//   taskset -c 0,1 xvfb-run -a -s "-screen 0 1920x1080x24" build-rel/bench/bench_main_form

#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Utils.h"
#include "app/Oryx_Main_Actions.h"
#include "app/Oryx_Main_Form.h"
#include "app/view3d/Oryx_DrawGL.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "tests/support/FormSpeakers.h"
#include "tests/support/VenueLayout.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QMainWindow>
#include <QOpenGLWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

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

// --- an edit and its frame by the size of the layout ---

enum TLayoutSize : int
{
    ls_Arena = 0,       // 300 x 200 m, 40 m high, the default coverages
    ls_ArenaNarrow = 1, // the same with the narrowest coverages a speaker has
    ls_BoundRow = 2,    // the default hall, its top surrounds one dense row
    ls_BoundHall = 3    // the default hall made long
};

int64_t Speakers_Of(const TOryxVenueDimRec &V, const TOryxSpeakerRec &S)
{
    TVenueLayout L;
    Compute_VenueLayout(V, S, L);
    return Get_SceneSpeakerCount(V, S, L.FOH, L.SR, L.Top);
}

// The largest x in [aLow, aHigh] whose layout (aSet writes x) has at most
// aCount speakers, the count growing with x.
// Writes the value x into a layout's venue or coverages.
using TLayoutSetter = std::function<void(TOryxVenueDimRec &, TOryxSpeakerRec &, double)>;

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

void Fill_Arena(TForm_Main &aForm, bool aNarrow)
{
    aForm.NEd_VenueLength->SetNumber(300);
    aForm.NEd_VenueWidth->SetNumber(200);
    aForm.NEd_VenueHeight->SetNumber(40);
    aForm.NEd_StageWidth->SetNumber(60);
    aForm.NEd_StageHeight->SetNumber(20);
    if (!aNarrow)
        return;
    for (TMVNEdit *edit :
         {aForm.NEd_FOH_hcov, aForm.NEd_FOH_vcov, aForm.NEd_SR_hcov, aForm.NEd_SR_vcov})
        edit->SetNumber(5);
    aForm.NEd_Top_f2r_cov->SetNumber(3.5);
    aForm.NEd_Top_s2s_cov->SetNumber(3.5);
}

void Fill_Layout(TForm_Main &aForm, TLayoutSize aSize)
{
    switch (aSize) {
    case ls_Arena:
    case ls_ArenaNarrow:
        Fill_Arena(aForm, aSize == ls_ArenaNarrow);
        break;
    case ls_BoundRow:
        aForm.NEd_Top_s2s_cov->SetNumber(180);
        // The count falls as the coverage widens.
        aForm.NEd_Top_f2r_cov->SetNumber(-Shown_Below(
            Largest_AtMost(Oryx_MaxViewSpeakers, -1, -1e-7, [](auto &, auto &S, double x) {
                S.Top_s2s_cov = 180;
                S.Top_f2r_cov = -x;
            })));
        break;
    case ls_BoundHall:
        aForm.NEd_VenueLength->SetNumber(Shown_Below(Largest_AtMost(
            Oryx_MaxViewSpeakers, 20, 1e7, [](auto &V, auto &, double x) { V.Length = x; })));
        break;
    }
}

constexpr double cGoalSeconds = 1.0;

const char *const cLayoutSizeLabels[] = {"arena 300 x 200 x 40 m", "arena, narrowest coverages",
                                         "bound: dense top row", "bound: long hall"};

// From the edit's recomputation to the next frame shown; the edit moves the
// stage floor, which changes no count.
void BM_EditAndFrame(benchmark::State &state)
{
    const auto size = TLayoutSize(state.range(0));
    TFramedForm started;
    if (!started.Start([size](TForm_Main &aForm) { Fill_Layout(aForm, size); })) {
        state.SkipWithError("no start-up");
        return;
    }
    TForm_Main &form = started.Form;
    const double seconds = Time_Edits(state, started, form.NEd_StageFloor, 0.9, 1);
    if (form.NEd_FOHqty->text().isEmpty())
        state.SkipWithError("no results");
    state.SetLabel(cLayoutSizeLabels[size]);
    state.counters["speakers"] = double(SceneSpeakers(form));
    // The share of the second that the goal allows.
    state.counters["of_goal"] = seconds / cGoalSeconds;
}
BENCHMARK(BM_EditAndFrame)
    ->DenseRange(ls_Arena, ls_BoundHall)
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
    QApplication app(argc, argv);
    g_Program = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
