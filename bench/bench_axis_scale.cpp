// Ten million values mapped to pixels of a 1920-pixel axis for each scale kind:
// through the library's axis map, and through the formula of that scale
// written inline, alternately in the same run. BM_MapVsInline reports the
// ratio; drawing a curve of a million points must not wait on the mapping.
// BM_PerValue shows the routine that prepares a map for every single value.
// Run a Release build: build-rel/bench/bench_axis_scale

#include "MVLib/K_AxisScale.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr std::size_t cCount = 10'000'000;
constexpr TMinMaxRec cPixels{0, 1919};
constexpr int32_t cNanPixel = 0;

struct TBenchCase
{
    TAxisTypes Type;
    TMinMaxRec V;
    double Centre;
};

const TBenchCase cCases[] = {
    {dat_lin, {-40, 120}, 0},      {dat_log, {20, 20000}, 0},  {dat_lon, {-20000, -20}, 0},
    {dat_lig, {-500, 2000}, 100}, {dat_Po4, {0, 1}, 0},
};

// Values a little beyond both ends, spread as the scale spreads them.
const std::vector<double> &Values(const TBenchCase &c)
{
    static std::vector<std::vector<double>> cache(std::size(cCases));
    std::vector<double> &v = cache[std::size_t(&c - cCases)];
    if (v.empty()) {
        std::mt19937_64 gen(20261216);
        std::uniform_real_distribution<double> u(-0.05, 1.05);
        v.resize(cCount);
        for (double &x : v) {
            const double f = u(gen);
            x = AxisType_IsLog(c.Type) ? c.V.min * std::pow(c.V.max / c.V.min, f)
                                       : c.V.min + f * (c.V.max - c.V.min);
        }
    }
    return v;
}

inline int32_t Pixel(double pos)
{
    if (std::isnan(pos))
        return cNanPixel;
    return int32_t(std::nearbyint(std::clamp(pos, -32000.0, 32000.0)));
}

// The formula of each scale as one would write it by hand, direction 0.
void MapInline(const TBenchCase &c, const double *v, int32_t *pix, std::size_t n)
{
    const double pmin = cPixels.min, pmax = cPixels.max, dp = pmax - pmin;
    const double vmin = c.V.min, vmax = c.V.max;
    switch (c.Type) {
    case dat_lin: {
        const double k = dp / (vmax - vmin);
        for (std::size_t i = 0; i < n; ++i)
            pix[i] = Pixel(pmin + (v[i] - vmin) * k);
        break;
    }
    case dat_log: {
        const double k = dp / std::log(vmax / vmin);
        for (std::size_t i = 0; i < n; ++i)
            pix[i] = Pixel(v[i] > 0 ? pmin + std::log(v[i] / vmin) * k : pmin);
        break;
    }
    case dat_lon: {
        const double k = dp / std::log(vmin / vmax);
        for (std::size_t i = 0; i < n; ++i)
            pix[i] = Pixel(v[i] < 0 ? pmax - std::log(v[i] / vmax) * k : pmax);
        break;
    }
    case dat_lig: {
        const double s = 100 * 0.1 / std::max(std::fabs(vmin), std::fabs(vmax));
        const double a = std::asinh((vmin - c.Centre) * s);
        const double k = dp / (std::asinh((vmax - c.Centre) * s) - a);
        for (std::size_t i = 0; i < n; ++i)
            pix[i] = Pixel(pmin + (std::asinh((v[i] - c.Centre) * s) - a) * k);
        break;
    }
    case dat_Po4: {
        const double inv = 1 / (vmax - vmin);
        for (std::size_t i = 0; i < n; ++i) {
            const double u = (v[i] - vmin) * inv;
            pix[i] = Pixel(pmin + std::copysign(u * u * u * u, u) * dp);
        }
        break;
    }
    default:
        break;
    }
}

void BM_Library(benchmark::State &state)
{
    const TBenchCase &c = cCases[state.range(0)];
    const std::vector<double> &v = Values(c);
    std::vector<int32_t> pix(cCount);
    state.SetLabel(AxisTypeNames[c.Type]);
    for (auto _ : state) {
        const TAxisScaleMap map(c.Type, 0, c.V, cPixels, c.Centre, 0.1);
        map.ToPixels(v.data(), pix.data(), cCount, cNanPixel);
        benchmark::DoNotOptimize(pix.data());
        benchmark::ClobberMemory();
    }
}

void BM_Inline(benchmark::State &state)
{
    const TBenchCase &c = cCases[state.range(0)];
    const std::vector<double> &v = Values(c);
    std::vector<int32_t> pix(cCount);
    state.SetLabel(AxisTypeNames[c.Type]);
    for (auto _ : state) {
        MapInline(c, v.data(), pix.data(), cCount);
        benchmark::DoNotOptimize(pix.data());
        benchmark::ClobberMemory();
    }
}

// Library and inline formula in turns, each first every other time, so both
// see the same machine state; the two must also agree on every pixel.
void BM_MapVsInline(benchmark::State &state)
{
    const TBenchCase &c = cCases[state.range(0)];
    const std::vector<double> &v = Values(c);
    std::vector<int32_t> lib(cCount), ref(cCount);
    using TClock = std::chrono::steady_clock;
    TClock::duration tLib{}, tRef{};
    bool libraryFirst = true;
    const auto runLibrary = [&] {
        const auto t0 = TClock::now();
        const TAxisScaleMap map(c.Type, 0, c.V, cPixels, c.Centre, 0.1);
        map.ToPixels(v.data(), lib.data(), cCount, cNanPixel);
        benchmark::DoNotOptimize(lib.data());
        benchmark::ClobberMemory();
        tLib += TClock::now() - t0;
    };
    const auto runInline = [&] {
        const auto t0 = TClock::now();
        MapInline(c, v.data(), ref.data(), cCount);
        benchmark::DoNotOptimize(ref.data());
        benchmark::ClobberMemory();
        tRef += TClock::now() - t0;
    };
    for (auto _ : state) {
        if (libraryFirst) {
            runLibrary();
            runInline();
        } else {
            runInline();
            runLibrary();
        }
        libraryFirst = !libraryFirst;
    }
    std::size_t differ = 0;
    for (std::size_t i = 0; i < cCount; ++i)
        differ += std::abs(lib[i] - ref[i]) > 1;
    const double n = double(state.iterations());
    const double libMs = std::chrono::duration<double, std::milli>(tLib).count() / n;
    const double refMs = std::chrono::duration<double, std::milli>(tRef).count() / n;
    state.SetLabel(AxisTypeNames[c.Type]);
    state.counters["library_ms"] = libMs;
    state.counters["inline_ms"] = refMs;
    state.counters["ratio"] = refMs > 0 ? libMs / refMs : 0;
    state.counters["pixels_apart"] = double(differ);
}

// The foundation routine that builds a map for each value it is given.
void BM_PerValue(benchmark::State &state)
{
    const TBenchCase &c = cCases[state.range(0)];
    const std::vector<double> &v = Values(c);
    std::vector<int32_t> pix(cCount);
    state.SetLabel(AxisTypeNames[c.Type]);
    for (auto _ : state) {
        for (std::size_t i = 0; i < cCount; ++i)
            pix[i] = TAxisScaleMap::PosToPixel(
                AxisValueToPos(c.Type, 0, c.V, v[i], cPixels, c.Centre, 0.1), cNanPixel);
        benchmark::DoNotOptimize(pix.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Library)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inline)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapVsInline)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerValue)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
