// Helpers shared by the benchmarks that time our form beside another.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <chrono>

namespace benchsupport {

// Counter names for the two forms; the ratio counter is the first over the
// second.
struct TPairNames
{
    const char *First = "ours_ms";
    const char *Second = "other_ms";
};

// Runs the two forms in turns, each first every other time, so that neither
// gains from warm caches alone; prepare runs untimed before each of them.
template <typename TPrepare, typename TFirst, typename TSecond>
void Paired(benchmark::State &state, TPairNames aNames, TPrepare prepare, TFirst first,
            TSecond second)
{
    using TClock = std::chrono::steady_clock;
    TClock::duration tFirst{}, tSecond{};
    bool firstFirst = true;
    const auto timed = [](auto run, TClock::duration &t) {
        const auto t0 = TClock::now();
        run();
        benchmark::ClobberMemory();
        t += TClock::now() - t0;
    };
    for (auto _ : state) {
        prepare();
        if (firstFirst) {
            timed(first, tFirst);
            prepare();
            timed(second, tSecond);
        } else {
            timed(second, tSecond);
            prepare();
            timed(first, tFirst);
        }
        firstFirst = !firstFirst;
    }
    const double n = double(state.iterations());
    const double firstMs = std::chrono::duration<double, std::milli>(tFirst).count() / n;
    const double secondMs = std::chrono::duration<double, std::milli>(tSecond).count() / n;
    state.counters[aNames.First] = firstMs;
    state.counters[aNames.Second] = secondMs;
    state.counters["ratio"] = secondMs > 0 ? firstMs / secondMs : 0;
}

// Our form beside the other's, with nothing to prepare.
template <typename TOurs, typename TOther>
void Paired(benchmark::State &state, TOurs ours, TOther other)
{
    Paired(state, TPairNames{}, [] {}, ours, other);
}

// The main of a benchmark that paints: offscreen unless a platform is set.
inline int Run_PaintingBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport
