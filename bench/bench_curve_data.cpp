// A real and a complex curve of a million points: sorting unsorted points
// (Check_Curve), a million index lookups (Get_xAxisIndex) and the level and
// phase views over every point, each beside a plain loop over std::vector
// doing the same arithmetic, in turns in the same run. The ratio counter is
// curve time over plain time; the curve's bookkeeping must never dominate
// drawing.
// Run a Release build: build-rel/bench/bench_curve_data

#include "MVLib/graph/XG_CurveDataBase.h"

#include "MVLib/K_Acoustics.h"
#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int32_t cCount = 1'000'000;
constexpr double cRadToDeg = 180.0 / 3.14159265358979323846;

struct TData
{
    // Geometric spacing from 20 at index 0 to 20 * 1000 = 20000 at the last index, so the values
    // are distinct and strictly ascending; the plain binary search relies on that order.
    std::vector<double> x;        // ascending
    std::vector<double> shuffled; // the same abscissas in random order
    std::vector<double> re;
    std::vector<double> im;
    // Drawn from 10 up to 21010, wider than the abscissas' 20 to 20000, so that some lookups fall
    // off either end and exercise the clamping.
    std::vector<double> lookups;
};

// Built once, on the first call, and shared read-only by the benchmarks. The fixed seed repeats
// the same sequence on each run, but reordering the draws from gen changes the data that follow.
const TData &Data()
{
    static const TData data = [] {
        TData d;
        std::mt19937_64 gen(20261216);
        std::uniform_real_distribution<double> u(0, 1);
        d.x.resize(cCount);
        for (int32_t i = 0; i < cCount; ++i)
            d.x[std::size_t(i)] = 20 * std::pow(1000.0, double(i) / (cCount - 1));
        d.shuffled = d.x;
        std::shuffle(d.shuffled.begin(), d.shuffled.end(), gen);
        d.re.resize(cCount);
        d.im.resize(cCount);
        for (int32_t i = 0; i < cCount; ++i) {
            d.re[std::size_t(i)] = u(gen) * 2 - 1;
            d.im[std::size_t(i)] = u(gen) * 2 - 1;
        }
        d.lookups.resize(cCount);
        for (double &v : d.lookups)
            v = 10 + u(gen) * 21000;
        return d;
    }();
    return data;
}

// Point i takes x[i] with re[i] and im[i], in the order given. The curve is returned without
// Check_Curve, so a caller either times that call or makes it before reading the curve.
std::unique_ptr<TCurveDataBase> MakeCurve(bool aComplex, const std::vector<double> &x)
{
    const TData &d = Data();
    auto c = std::make_unique<TCurveDataBase>(cCount, aComplex);
    for (int32_t i = 0; i < cCount; ++i)
        c->Point_Add(x[std::size_t(i)], d.re[std::size_t(i)], d.im[std::size_t(i)]);
    return c;
}

// The curve's form beside the plain one; prepare runs untimed before each.
template <typename TPrepare, typename TCurveRun, typename TPlainRun>
void Paired(benchmark::State &state, TPrepare prepare, TCurveRun curveRun, TPlainRun plainRun)
{
    benchsupport::Paired(state, {"curve_ms", "plain_ms"}, prepare, curveRun, plainRun);
}

void BM_CheckCurve(benchmark::State &state)
{
    const bool isComplex = state.range(0) != 0;
    const TData &d = Data();
    auto curve = MakeCurve(isComplex, d.shuffled);
    std::vector<std::pair<double, double>> real;
    std::vector<std::pair<double, std::pair<double, double>>> cplx;
    // Sorting leaves both sides in order, so each round has to start again from the shuffled
    // points; otherwise later rounds would time the sorting of sorted data. The plain vectors keep
    // their capacity through clear().
    const auto prepare = [&] {
        curve->Reset_Add(-1, -1);
        for (int32_t i = 0; i < cCount; ++i)
            curve->Point_Add(d.shuffled[std::size_t(i)], d.re[std::size_t(i)],
                             d.im[std::size_t(i)]);
        real.clear();
        cplx.clear();
        for (std::size_t i = 0; i < std::size_t(cCount); ++i) {
            if (isComplex)
                cplx.push_back({d.shuffled[i], {d.re[i], d.im[i]}});
            else
                real.push_back({d.shuffled[i], d.re[i]});
        }
    };
    // Looks at the abscissa alone. The abscissas are distinct, so the unstable std::sort still has
    // just one possible result.
    const auto byAbscissa = [](const auto &a, const auto &b) { return a.first < b.first; };
    Paired(
        state, prepare, [&] { benchmark::DoNotOptimize(curve->Check_Curve()); },
        [&] {
            if (isComplex)
                std::sort(cplx.begin(), cplx.end(), byAbscissa);
            else
                std::sort(real.begin(), real.end(), byAbscissa);
            benchmark::DoNotOptimize(real.data());
            benchmark::DoNotOptimize(cplx.data());
        });
    state.SetLabel(isComplex ? "complex" : "real");
}

void BM_xAxisIndex(benchmark::State &state)
{
    const bool isComplex = state.range(0) != 0;
    const TData &d = Data();
    auto curve = MakeCurve(isComplex, d.x);
    // Done before the timing, so that only lookups are measured. The points went in ascending, so
    // the curve's indices can be compared with positions in d.x.
    curve->Check_Curve();
    std::vector<int32_t> a(cCount), b(cCount);
    Paired(
        state, [] {},
        [&] {
            for (int32_t i = 0; i < cCount; ++i)
                a[std::size_t(i)] = curve->Get_xAxisIndex(d.lookups[std::size_t(i)]);
            benchmark::DoNotOptimize(a.data());
        },
        [&] {
            const double lo = d.x.front();
            const double hi = d.x.back();
            for (int32_t i = 0; i < cCount; ++i) {
                const double x = d.lookups[std::size_t(i)];
                int32_t k;
                // The ends are clamped first: below the first abscissa upper_bound would give
                // begin(), and the subtraction would yield -1. In between, the result is the last
                // abscissa not above x: with 20, 30, 40 and x = 35, upper_bound finds index 2 and
                // k is 1.
                if (x <= lo)
                    k = 0;
                else if (x >= hi)
                    k = cCount - 1;
                else
                    k = int32_t(std::upper_bound(d.x.begin(), d.x.end(), x) - d.x.begin()) - 1;
                b[std::size_t(i)] = k;
            }
            benchmark::DoNotOptimize(b.data());
        });
    // Compares the indices left by the last round, outside the timing; they must match exactly, or
    // the benchmark is reported as an error.
    if (a != b)
        state.SkipWithError("the curve and the plain search disagree");
    state.SetLabel(isComplex ? "complex" : "real");
}

// Views: 0 level of a real curve, 1 level of a complex curve, 2 phase of a
// complex curve.
void BM_View(benchmark::State &state)
{
    const int32_t kind = int32_t(state.range(0));
    const bool isComplex = kind != 0;
    const TBodeTypes view = kind == 2 ? btPhase : btLevel;
    const TData &d = Data();
    auto curve = MakeCurve(isComplex, d.x);
    curve->Check_Curve();
    // Read once, untimed; the plain loop subtracts it so that its levels are relative to the same
    // reference as the curve's.
    const double ref = curve->LevelRefdB();
    std::vector<double> a(cCount), b(cCount);
    Paired(
        state, [] {},
        [&] {
            for (int32_t i = 0; i < cCount; ++i)
                a[std::size_t(i)] = curve->Get_Value_BodeType(view, i, false).x;
            benchmark::DoNotOptimize(a.data());
        },
        [&] {
            for (std::size_t i = 0; i < std::size_t(cCount); ++i) {
                const double re = d.re[i];
                const double im = d.im[i];
                double v;
                if (kind == 2) {
                    // A real part of practically zero gives 90, -90 or 0 degrees by the sign of im
                    // alone. Otherwise atan2 keeps the quadrant: re = -0.5, im = 0.5 gives 135.
                    v = (std::fabs(re) < 1e-30 ? (im > 0 ? 90.0 : im < 0 ? -90.0 : 0.0)
                                               : std::atan2(im, re) * cRadToDeg);
                } else {
                    const double m = isComplex ? std::hypot(re, im) : std::fabs(re);
                    // Magnitudes up to 1e-20 are held at -400 dB, which is 20 * log10(1e-20), so a
                    // zero never reaches log10 and the level has no jump there. A magnitude of 0.5
                    // gives about -6.02 - ref.
                    v = (m > 1e-20 ? 20 * std::log10(m) : -400) - ref;
                }
                b[i] = v;
            }
            benchmark::DoNotOptimize(b.data());
        });
    // The two sides may round differently, hence a tolerance instead of equality; the first
    // mismatch is enough to fail the run.
    for (std::size_t i = 0; i < std::size_t(cCount); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-9) {
            state.SkipWithError("the curve and the plain view disagree");
            break;
        }
    state.SetLabel(kind == 0 ? "real level" : kind == 1 ? "complex level" : "complex phase");
}

} // namespace

// DenseRange includes both bounds: here 0 is the real curve and 1 the complex one, while BM_View
// runs its three kinds 0 to 2.
BENCHMARK(BM_CheckCurve)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_xAxisIndex)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
