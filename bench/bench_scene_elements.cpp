// Frame time of the scene elements against a reference that draws the same
// quads with one vertex-array call per primitive type, and against plain
// immediate mode. Run under an X server:
//   xvfb-run -a -s "-screen 0 1920x1080x24" bench/bench_scene_elements

#include "MVLib/K_OpenGL.h"
#include "app/Oryx_Venue.h"
#include "app/view3d/Oryx_DrawGL_Room.h"
#include "app/view3d/Oryx_DrawGL_Speaker.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

namespace {

// Times four ways of passing one scene of speakers through OpenGL, on a bitmap of cSide by cSide
// pixels. A benchmark builds its TScene first, then a TFrame whose context stays current until the
// frame is destroyed, and starts each timed pass with TFrame::Begin. In BM_Elements and
// BM_PickPass the elements draw themselves; TReference and DrawImmediate instead read the speaker
// positions from the same TScene and build the boxes on their own.
constexpr int cSide = 1000;

struct TScene
{
    std::vector<std::unique_ptr<TOryxDrawElement>> Elements;
    // Points into Elements, which owns the room; moving the unique_ptr leaves the object in place,
    // so the pointer holds as long as the scene does.
    TOryxDrawRoom *Room = nullptr;

    // The default venue with a grid of aRows x aColumns top surrounds and a
    // row of front-of-house speakers.
    TScene(int32_t aRows, int32_t aColumns)
    {
        TOryxVenueDimRec V;
        Init_VenueDim(V);
        auto room = std::make_unique<TOryxDrawRoom>();
        room->Set_VenueDim(V);
        Room = room.get();
        Elements.push_back(std::move(room));
        auto foh = std::make_unique<TOryxDrawSpeaker>(ost_FOH);
        foh->Set_Speaker_Edge({0.3, -5, 7}, {0.3, 5, 7}, 0, 30, 5);
        Elements.push_back(std::move(foh));
        auto tops = std::make_unique<TOryxDrawSpeaker>(ost_Top);
        tops->Set_Speaker_Quad({{1, -7, 7.5}, {19, -7, 7.5}, {19, 7, 7.5}, {1, 7, 7.5}}, 0, 90,
                               aRows, aColumns);
        Elements.push_back(std::move(tops));
        // Runs after the last push_back so that room and speakers shift by the same amount and
        // keep their places relative to each other.
        for (auto &e : Elements)
            e->Position_Shift({-V.Length / 2, 0, 0});
    }
};

class TFrame
{
public:
    TFrame() : FBitmap(QSize(cSide, cSide))
    {
        GL_CreateBitmapContext(&FBitmap, FRC);
        GL_MakeCurrentAndClear(&FBitmap, FRC.get(), {1, 1, 1});
    }
    ~TFrame() { GL_ReleaseCurrent(&FBitmap); }

    // The constructor cannot return a failure, so each benchmark asks here before its timing loop.
    bool IsValid() const { return FRC != nullptr; }

    // The 3D view's frame set-up at its start angles.
    static void Begin()
    {
        // The rotation is multiplied in after glOrtho, so vertices are rotated first and then
        // projected. Both live in the projection matrix, leaving the model view matrix as
        // identity. The view is 30 units wide and high on a square bitmap, about 33 pixels a unit
        // both ways.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        GL_EnableSmoothing();
        TOpenGLMatrix4 m;
        GL_Get_EulerMatrix({-240, 180, 65}, m);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-15, 15, -14, 16, -30, 30);
        glMultMatrixf(m.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

private:
    // Declared before FRC, so it is destroyed after it: the destructor releases the context, then
    // FRC goes, then the bitmap.
    TGLBitmap FBitmap;
    TGLRC FRC;
};

// All quads of the scene in one array, as the reference draws them.
struct TReference
{
    TGLQuadBatch Quads;

    explicit TReference(const TScene &aScene)
    {
        for (size_t i = 0; i < aScene.Room->Quads().size(); ++i)
            Quads.Add_Quad(aScene.Room->Quads()[i], aScene.Room->Colors()[i]);
        for (const auto &e : aScene.Elements)
            if (auto *s = dynamic_cast<const TOryxDrawSpeaker *>(e.get()))
                for (const TOryxPosRec &pos : s->Positions()) {
                    TSpeakerBoxQuads box;
                    Get_SpeakerBoxQuads(pos, box, s->BoxScale());
                    // Face 0 gets the front colour and the other five the body colour. The ost_Top
                    // colours serve the front-of-house speakers too.
                    for (int k = 0; k < 6; ++k)
                        Quads.Add_Quad(box[k], k == 0 ? Oryx_SpeakerFrontColors[ost_Top]
                                                      : Oryx_SpeakerBodyColors[ost_Top]);
                }
    }
};

// Draws speakers only and skips the room, which the other benchmarks include.
void DrawImmediate(const TScene &aScene)
{
    for (const auto &e : aScene.Elements) {
        auto *s = dynamic_cast<const TOryxDrawSpeaker *>(e.get());
        if (!s)
            continue;
        for (const TOryxPosRec &pos : s->Positions()) {
            TSpeakerBoxQuads box;
            Get_SpeakerBoxQuads(pos, box, s->BoxScale());
            glEnable(GL_CULL_FACE);
            // Goes back from the line mode that the previous speaker's edges left set. Front faces
            // are enough, as back faces are culled here.
            glPolygonMode(GL_FRONT, GL_FILL);
            glCullFace(GL_BACK);
            // Pushes the filled faces off in depth so that the edges drawn over the same quads do
            // not fight with them.
            glEnable(GL_POLYGON_OFFSET_FILL);
            glBegin(GL_QUADS);
            for (int k = 0; k < 6; ++k) {
                const TOpenGLColorRec &c =
                    k == 0 ? Oryx_SpeakerFrontColors[ost_Top] : Oryx_SpeakerBodyColors[ost_Top];
                GL_SetColorAlpha(c.C, c.Alpha);
                for (int i = 0; i < 4; ++i)
                    GL_Vertex(box[k][i]);
            }
            glEnd();
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_CULL_FACE);
            GL_SetSpeakerEdgeStyle(false);
            glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
            glBegin(GL_QUADS);
            for (int k = 0; k < 6; ++k)
                for (int i = 0; i < 4; ++i)
                    GL_Vertex(box[k][i]);
            glEnd();
        }
    }
}

void BM_Elements(benchmark::State &state)
{
    TScene scene(int32_t(state.range(0)), 100);
    TFrame frame;
    if (!frame.IsValid())
        return state.SkipWithError("no OpenGL");
    for (auto _ : state) {
        TFrame::Begin();
        for (auto &e : scene.Elements)
            e->GlDraw(0, {}, false);
        // Waits until the drawing is done; without it the time could cover little more than
        // queueing the commands.
        glFinish();
    }
    // Counts the top grid alone: 100 rows of 100 columns give 10000, without the front-of-house
    // row.
    state.counters["speakers"] = double(state.range(0) * 100);
}

void BM_Reference(benchmark::State &state)
{
    TScene scene(int32_t(state.range(0)), 100);
    // Filled once, outside the timing loop, so only the drawing of the batch is measured.
    TReference reference(scene);
    TFrame frame;
    if (!frame.IsValid())
        return state.SkipWithError("no OpenGL");
    for (auto _ : state) {
        TFrame::Begin();
        reference.Quads.Draw_Faces(nullptr);
        GL_SetSpeakerEdgeStyle(false);
        reference.Quads.Draw_Edges();
        glFinish();
    }
}

void BM_Immediate(benchmark::State &state)
{
    TScene scene(int32_t(state.range(0)), 100);
    TFrame frame;
    if (!frame.IsValid())
        return state.SkipWithError("no OpenGL");
    for (auto _ : state) {
        TFrame::Begin();
        DrawImmediate(scene);
        glFinish();
    }
}

void BM_PickPass(benchmark::State &state)
{
    TScene scene(int32_t(state.range(0)), 100);
    TFrame frame;
    if (!frame.IsValid())
        return state.SkipWithError("no OpenGL");
    // A hit record takes three values and its names, so 128 values hold 32 records of one name.
    std::vector<GLuint> buffer(128);
    for (auto _ : state) {
        glSelectBuffer(GLsizei(buffer.size()), buffer.data());
        glRenderMode(GL_SELECT);
        // The name calls are ignored outside GL_SELECT, so they follow the mode switch. The pushed
        // 0 gives glLoadName an entry to replace, as it fails on an empty stack.
        glInitNames();
        glPushName(0);
        TFrame::Begin();
        for (auto &e : scene.Elements)
            e->GlDraw(0, {}, true);
        // Leaving GL_SELECT returns the number of hit records and ends the pass, in place of
        // glFinish.
        benchmark::DoNotOptimize(glRenderMode(GL_RENDER));
    }
}

BENCHMARK(BM_Elements)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reference)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Immediate)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickPass)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Must precede QGuiApplication, which picks its platform plugin when constructed; a value set
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    GL_LoadLibraries();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
