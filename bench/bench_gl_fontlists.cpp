// The 3D view builds and deletes its label font lists in every frame, and a
// drag repaints on every mouse move: what does one build cost, and one
// offscreen picture? Run under an X server (xvfb-run) with QT_QPA_PLATFORM=xcb.

#include "MVLib/K_OpenGL.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <GL/gl.h>

namespace {

struct TFrame
{
    TGLBitmap Bitmap{QSize(460, 460)};
    TGLRC RC;

    TFrame()
    {
        GL_CreateBitmapContext(&Bitmap, RC);
        GL_MakeCurrentAndClear(&Bitmap, RC.get(), {1, 1, 1});
    }
    ~TFrame() { GL_ReleaseCurrent(&Bitmap); }
};

void BM_CreateAndDeleteFontLists(benchmark::State &state)
{
    TFrame frame;
    for (auto _ : state) {
        const uint32_t base = GL_CreateFontLists(&frame.Bitmap, -12, {}, "Tahoma");
        benchmark::DoNotOptimize(base);
        GL_DeleteFontLists(base);
    }
}
BENCHMARK(BM_CreateAndDeleteFontLists)->Unit(benchmark::kMicrosecond);

void BM_DrawLabels(benchmark::State &state)
{
    TFrame frame;
    const uint32_t base = GL_CreateFontLists(&frame.Bitmap, -12, {}, "Tahoma");
    for (auto _ : state) {
        for (int i = 0; i < state.range(0); ++i)
            GL_DrawText(base, "Surround 12", -0.9 + (i % 2) * 0.9, -0.9 + (i / 2) * 0.07, 0);
        glFinish();
    }
    GL_DeleteFontLists(base);
}
// Labels of 11 characters each.
BENCHMARK(BM_DrawLabels)->Arg(0)->Arg(5)->Arg(50)->Unit(benchmark::kMicrosecond);

// Context, framebuffer, clear and read-back of the printed sheet's picture.
void BM_OffscreenPicture(benchmark::State &state)
{
    const int side = int(state.range(0));
    for (auto _ : state) {
        TGLBitmap bitmap{QSize(side, side)};
        TGLRC rc;
        GL_CreateBitmapContext(&bitmap, rc);
        GL_MakeCurrentAndClear(&bitmap, rc.get(), {1, 1, 1});
        GL_ReleaseCurrent(&bitmap);
        benchmark::DoNotOptimize(bitmap.Image().constBits());
    }
}
BENCHMARK(BM_OffscreenPicture)->Arg(460)->Arg(1500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (!GL_LoadLibraries())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
