// Frame and pick times of the 3D view, drawn into its own framebuffer at
// 1183 x 552 pixels, for the default venue and for a large hall with more
// than ten thousand speakers, with the boxes' edges and without them as the
// program draws a scene that large. Beside them a reference draws the same faces
// and edges with one vertex-array call per primitive type (and edge
// colour), the least work OpenGL 1.1 can do for this geometry;
// BM_FrameVsReference reports the ratio. Run a RelWithDebInfo build under an X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build-rel/bench/bench_view3d

#include "app/view3d/Oryx_DrawGL.h"

#include "MVLib/K_MouseRot.h"
#include "MVLib/K_OpenGL.h"
#include "app/view3d/Oryx_DrawGL_Utils.h"
#include "tests/support/VenueScene.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <chrono>
#include <memory>

namespace {

constexpr int cWidth = 1183;
constexpr int cHeight = 552;

enum TSceneKind : int
{
    sk_Default = 0,
    sk_Large = 1,
    sk_LargeAsShown = 2
};

// The view, never shown: its framebuffer is made by the first grab.
class TBenchView : public TOryxDrawGLControl
{
public:
    TBenchView() : TOryxDrawGLControl(nullptr, false)
    {
        resize(cWidth, cHeight);
        grabFramebuffer();
    }

    bool IsReady() { return HasRenderContext(); }

    // One screen frame, as paintGL draws it, finished.
    void Frame()
    {
        makeCurrent();
        DrawScene(Get_ScreenViewport(), false);
        glFinish();
        doneCurrent();
    }

    // The frame's set-up without anything drawn.
    void BeginFrame()
    {
        T2Vector center;
        double half = 0;
        const TRect viewport = Get_ScreenViewport();
        Get_ViewParams(viewport, center, half);
        const TOpenGLMatrix4 rotation = DrawGLRot().Get_OpenGLMatrix();
        makeCurrent();
        GL_MakeCurrentAndClear(nullptr, context(), {1, 1, 1});
        GL_EnableSmoothing();
        glViewport(viewport.Left, viewport.Top, viewport.Right, viewport.Bottom);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(center.x - half, center.x + half, center.y - half, center.y + half, -MaxDim(),
                MaxDim());
        glMultMatrixf(rotation.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    void EndFrame()
    {
        glFinish();
        doneCurrent();
    }
};

// Every face and edge of the scene from one vertex array: the faces with a
// colour array in one call, the edges in one call per edge colour (room
// first, then speakers), which Mesa draws faster than edges with a colour
// array.
class TReference
{
public:
    explicit TReference(const TVenueScene &aScene)
    {
        const TOryxDrawRoom &room = *aScene.Room;
        for (size_t i = 0; i < room.Quads().size(); ++i)
            Add(room.Quads()[i], room.Colors()[i]);
        FRoomCorners = Corners();
        for (const TOryxDrawSpeaker *speaker : aScene.Speakers)
            for (const TOryxPosRec &pos : speaker->Positions()) {
                TSpeakerBoxQuads box;
                Get_SpeakerBoxQuads(pos, box, speaker->BoxScale());
                for (size_t k = 0; k < box.size(); ++k)
                    Add(box[k], k == 0 ? Oryx_SpeakerFrontColors[speaker->SpeakerType()]
                                       : Oryx_SpeakerBodyColors[speaker->SpeakerType()]);
            }
    }

    void Draw() const
    {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, FVertices.data());
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glPolygonMode(GL_FRONT, GL_FILL);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, FFaceColors.data());
        glDrawArrays(GL_QUADS, 0, Corners());
        glDisableClientState(GL_COLOR_ARRAY);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        GL_SetRoomEdgeStyle(false);
        glDrawArrays(GL_QUADS, 0, FRoomCorners);
        GL_SetSpeakerEdgeStyle(false);
        glDrawArrays(GL_QUADS, FRoomCorners, Corners() - FRoomCorners);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    GLsizei Corners() const { return GLsizei(FVertices.size() / 3); }

    void Add(const TQuadRec &aQuad, const TOpenGLColorRec &aFace)
    {
        for (const T3Vector &p : {aQuad.P1, aQuad.P2, aQuad.P3, aQuad.P4}) {
            FVertices.insert(FVertices.end(), {float(p.x), float(p.y), float(p.z)});
            FFaceColors.insert(FFaceColors.end(), {float(aFace.C.x), float(aFace.C.y),
                                                   float(aFace.C.z), float(aFace.Alpha)});
        }
    }

    std::vector<float> FVertices;
    std::vector<float> FFaceColors;
    GLsizei FRoomCorners = 0;
};

// Scene, view and reference, made once per scene for all benchmarks.
struct TFixture
{
    TVenueScene Scene;
    std::unique_ptr<TBenchView> View;
    std::unique_ptr<TReference> Reference;
};

// Freed before the application, which the views need.
std::unique_ptr<TFixture> gFixtures[3];

TFixture &FixtureOf(int aKind)
{
    std::unique_ptr<TFixture> &fixture = gFixtures[aKind];
    if (!fixture) {
        fixture = std::make_unique<TFixture>();
        if (aKind == sk_Default)
            Build_DefaultVenueScene(fixture->Scene);
        else
            Build_LargeVenueScene(fixture->Scene);
        if (aKind == sk_LargeAsShown)
            Set_SpeakerEdgesBySceneSize(fixture->Scene.Elements);
        fixture->View = std::make_unique<TBenchView>();
        fixture->View->Setup_DrawElements(&fixture->Scene.Elements);
        fixture->Reference = std::make_unique<TReference>(fixture->Scene);
    }
    return *fixture;
}

bool Prepare(benchmark::State &state, TFixture *&aFixture)
{
    aFixture = &FixtureOf(int(state.range(0)));
    if (!aFixture->View->IsReady()) {
        state.SkipWithError("no OpenGL");
        return false;
    }
    static const char *const labels[] = {"default venue", "large hall",
                                         "large hall, no edges as shown"};
    state.SetLabel(labels[state.range(0)]);
    state.counters["speakers"] = aFixture->Scene.SpeakerCount();
    return true;
}

void BM_Frame(benchmark::State &state)
{
    TFixture *f = nullptr;
    if (!Prepare(state, f))
        return;
    for (auto _ : state)
        f->View->Frame();
}

void BM_Reference(benchmark::State &state)
{
    TFixture *f = nullptr;
    if (!Prepare(state, f))
        return;
    for (auto _ : state) {
        f->View->BeginFrame();
        f->Reference->Draw();
        f->View->EndFrame();
    }
}

// The 256 label font lists built and deleted, as every frame does.
void BM_FontLists(benchmark::State &state)
{
    TFixture *f = nullptr;
    if (!Prepare(state, f))
        return;
    for (auto _ : state) {
        f->View->BeginFrame();
        GL_DeleteFontLists(GL_CreateFontLists(nullptr, -12, {}, QStringLiteral("Tahoma")));
        f->View->EndFrame();
    }
}

void BM_Pick(benchmark::State &state)
{
    TFixture *f = nullptr;
    if (!Prepare(state, f))
        return;
    uint32_t name = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(f->View->Get_PicknameAt({cWidth / 2, cHeight / 2}, name));
}

// The 1500 x 1500 picture of the printed sheet: context, framebuffer,
// frame and read-back.
void BM_PrintPicture(benchmark::State &state)
{
    TFixture *f = nullptr;
    if (!Prepare(state, f))
        return;
    QImage picture(1500, 1500, QImage::Format_RGB32);
    for (auto _ : state)
        f->View->DrawForPrinting(picture);
}

// Frame and reference alternately, so both see the same machine state.
void BM_FrameVsReference(benchmark::State &state)
{
    TFixture *f = nullptr;
    if (!Prepare(state, f))
        return;
    using TClock = std::chrono::steady_clock;
    TClock::duration frame{}, reference{};
    for (auto _ : state) {
        const auto t0 = TClock::now();
        f->View->Frame();
        const auto t1 = TClock::now();
        f->View->BeginFrame();
        f->Reference->Draw();
        f->View->EndFrame();
        frame += t1 - t0;
        reference += TClock::now() - t1;
    }
    const double n = double(state.iterations());
    const double frameMs = std::chrono::duration<double, std::milli>(frame).count() / n;
    const double referenceMs = std::chrono::duration<double, std::milli>(reference).count() / n;
    state.counters["frame_ms"] = frameMs;
    state.counters["reference_ms"] = referenceMs;
    state.counters["ratio"] = referenceMs > 0 ? frameMs / referenceMs : 0;
}

BENCHMARK(BM_Frame)
    ->Arg(sk_Default)
    ->Arg(sk_Large)
    ->Arg(sk_LargeAsShown)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->Arg(sk_Default)->Arg(sk_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontLists)->Arg(sk_Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pick)
    ->Arg(sk_Default)
    ->Arg(sk_Large)
    ->Arg(sk_LargeAsShown)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintPicture)->Arg(sk_Default)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameVsReference)->Arg(sk_Default)->Arg(sk_Large)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    GL_LoadLibraries();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (std::unique_ptr<TFixture> &fixture : gFixtures)
        fixture.reset();
    return 0;
}
