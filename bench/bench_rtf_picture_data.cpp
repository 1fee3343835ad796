// Reading RTF whose picture data is split by groups: every "{" or "}" inside
// a picture ends one stretch of its hex digits. Two texts of the form
// {\rtf1 {\pict\pngblip 0{}0{}...0}}, in turns in one run:
//   split300k_ms, split3M_ms: a text of 300 kB and one of 3 MB.
// And a picture that decodes, its hex split into pairs of digits by groups,
// so that the data found is checked as well:
//   png300k_ms, png3M_ms: its text of about 300 kB and 3 MB.
// Targets: split3M / split300k and png3M / png300k at most 15 (the reading
// grows linearly with the text).
// Run a Release build:
//   build-rel/bench/bench_rtf_picture_data

#include "MVLib/graph/KI_RichView_RTF.h"
#include "bench/BenchSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr qsizetype cFewBytes = 300'000;
constexpr qsizetype cManyBytes = 3'000'000;

using TClock = std::chrono::steady_clock;

// A picture of about aBytes of RTF whose data is digits with an empty group
// after each.
QByteArray SplitData(qsizetype aBytes)
{
    QByteArray Rtf = "{\\rtf1 {\\pict\\pngblip ";
    while (Rtf.size() < aBytes)
        Rtf += "0{}";
    return Rtf + "0}}";
}

// A PNG of noise, which does not compress, whose hex is about aBytes of RTF
// with each pair of digits in a group of its own.
QByteArray SplitPng(qsizetype aBytes)
{
    const int Width = 128;
    // Three bytes a pixel and one a row, four characters of RTF a byte.
    QImage Image(Width, int(std::max<qsizetype>(1, aBytes / (4 * (3 * Width + 1)))),
                 QImage::Format_RGB32);
    uint32_t Seed = 12345;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Width; ++X) {
            Seed = Seed * 1664525u + 1013904223u;
            Image.setPixel(X, Y, Seed >> 8);
        }
    QByteArray Png;
    QBuffer Buffer(&Png);
    Buffer.open(QIODevice::WriteOnly);
    Image.save(&Buffer, "PNG");
    const QByteArray Hex = Png.toHex();
    QByteArray Rtf = "{\\rtf1 {\\pict\\pngblip ";
    Rtf.reserve(Rtf.size() + 2 * Hex.size() + 4);
    for (qsizetype I = 0; I < Hex.size(); I += 2)
        Rtf += '{' + Hex.mid(I, 2) + '}';
    return Rtf + "}}";
}

void Timed(const QByteArray &aRtf, TClock::duration &t)
{
    QTextDocument Doc;
    const auto t0 = TClock::now();
    benchmark::DoNotOptimize(Read_RTF(aRtf, Doc));
    t += TClock::now() - t0;
}

double Ms(TClock::duration t, const benchmark::State &state)
{
    return std::chrono::duration<double, std::milli>(t).count() / double(state.iterations());
}

void Run_Pair(benchmark::State &state, const QByteArray &aFew, const QByteArray &aMany,
              const char *aFewName, const char *aManyName, const char *aRatioName)
{
    TClock::duration tFew{}, tMany{};
    for (auto _ : state) {
        Timed(aFew, tFew);
        Timed(aMany, tMany);
    }
    state.counters[aFewName] = Ms(tFew, state);
    state.counters[aManyName] = Ms(tMany, state);
    state.counters[aRatioName] = Ms(tMany, state) / Ms(tFew, state);
}

void BM_PictureDataSplitByGroups(benchmark::State &state)
{
    Run_Pair(state, SplitData(cFewBytes), SplitData(cManyBytes), "split300k_ms", "split3M_ms",
             "split3M_over_split300k");
}

void BM_PngDataSplitByGroups(benchmark::State &state)
{
    Run_Pair(state, SplitPng(cFewBytes), SplitPng(cManyBytes), "png300k_ms", "png3M_ms",
             "png3M_over_png300k");
}

} // namespace

BENCHMARK(BM_PictureDataSplitByGroups)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PngDataSplitByGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    return benchsupport::Run_PaintingBenchmarks(argc, argv);
}
