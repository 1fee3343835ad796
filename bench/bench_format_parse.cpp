// The formatter and the parser over a million mixed values (every unit type,
// prefixes, 0 to 6 decimals, compact and unit texts), each beside Qt's own
// number conversion of the same values. "per_value" is the time per value.

#include "MVLib/K_Format.h"
#include "MVLib/K_Parse.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A million samples are drawn once and turned into two lists of texts, and the benchmarks time
// conversions over these three lists. The formatters run over Samples(); Str_ToValue reads
// UnitTexts() back with each sample's own unit, and both parsers read QtTexts(). The lists are
// built on first use and entry i of each belongs to sample i. Each benchmark fetches its lists
// before its loop, so building them is not timed and the benchmarks can run in any order.
constexpr size_t cCount = 1000000;

struct TSample
{
    double X;
    int32_t Deci;
    TUnitTypes Unit;
    bool Space;
    bool KeepZeros;
    bool Compact;
};

const std::vector<TSample> &Samples()
{
    static const std::vector<TSample> samples = [] {
        // The fixed seed repeats the same samples in every run; adding or removing a draw below
        // changes all that follow.
        std::mt19937_64 random(1105);
        std::uniform_real_distribution<double> decade(-12, 12);
        std::uniform_real_distribution<double> unit(0, 1);
        std::vector<TSample> s(cCount);
        for (size_t i = 0; i < cCount; ++i) {
            double x;
            switch (i % 4) {
            case 0: // a measured value with all its digits
            case 1:
                // The exponent is drawn evenly, so each power of ten from 1e-12 to 1e12 is equally
                // frequent.
                x = std::pow(10.0, decade(random));
                break;
            case 2: // a typed value with a few decimals
                // A remainder of 12345 gives 123.45; the range is 0 to 999.99.
                x = double(random() % 100000) / 100;
                break;
            default: // a count or a round setting
                x = double(random() % 2000);
            }
            // About one value in three turns negative, and a zero then becomes -0.0.
            if (random() % 3 == 0)
                x = -x;
            // One draw supplies all the settings. For example, 65536 gives 2 decimals (65536 % 7),
            // Space true (bit 16), KeepZeros true (0 % 5 == 0) and Compact false (bit 20).
            const uint64_t flags = random();
            s[i] = {x,
                    int32_t(flags % 7),
                    TUnitTypes((flags >> 8) % UnitTypes_Count),
                    ((flags >> 16) & 1) != 0,
                    ((flags >> 17) % 5) == 0,
                    ((flags >> 20) & 1) != 0};
        }
        return s;
    }();
    return samples;
}

// Must keep the order of Samples(), because BM_Str_ToValue parses text i with the unit of sample
// i.
const std::vector<QString> &UnitTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(cCount);
        for (const TSample &s : Samples())
            t.push_back(Zahl_ToUnitStr(s.X, s.Deci, s.Unit, s.Space, s.KeepZeros, s.Compact));
        return t;
    }();
    return texts;
}

// QString::number defaults to six significant digits, so 1234567.0 becomes "1.23457e+06" and the
// parsers meet exponents too.
const std::vector<QString> &QtTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(cCount);
        for (const TSample &s : Samples())
            t.push_back(QString::number(s.X));
        return t;
    }();
    return texts;
}

// The rate flag makes this cCount times the iterations over the elapsed time, and kInvert turns it
// into seconds per value: a pass of 50 ms gives 50 ns.
void Set_PerValue(benchmark::State &state)
{
    state.counters["per_value"] =
        benchmark::Counter(double(cCount), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

void BM_Zahl_ToUnitStr(benchmark::State &state)
{
    const std::vector<TSample> &samples = Samples();
    for (auto _ : state)
        for (const TSample &s : samples)
            benchmark::DoNotOptimize(
                Zahl_ToUnitStr(s.X, s.Deci, s.Unit, s.Space, s.KeepZeros, s.Compact));
    Set_PerValue(state);
}

void BM_QString_number(benchmark::State &state)
{
    const std::vector<TSample> &samples = Samples();
    for (auto _ : state)
        for (const TSample &s : samples)
            benchmark::DoNotOptimize(QString::number(s.X));
    Set_PerValue(state);
}

// Uses the sample's own 0 to 6 decimals and no exponent, so large values are written out in full.
void BM_QString_number_fixed(benchmark::State &state)
{
    const std::vector<TSample> &samples = Samples();
    for (auto _ : state)
        for (const TSample &s : samples)
            benchmark::DoNotOptimize(QString::number(s.X, 'f', s.Deci));
    Set_PerValue(state);
}

void BM_Str_ToValue(benchmark::State &state)
{
    const std::vector<TSample> &samples = Samples();
    const std::vector<QString> &texts = UnitTexts();
    for (auto _ : state) {
        for (size_t i = 0; i < cCount; ++i) {
            double value = 0;
            // Both the return value and the parsed number are kept alive, so the compiler cannot
            // drop either.
            benchmark::DoNotOptimize(Str_ToValue(texts[i], samples[i].Unit, value));
            benchmark::DoNotOptimize(value);
        }
    }
    Set_PerValue(state);
}

void BM_Str_ToValue_QtTexts(benchmark::State &state)
{
    const std::vector<QString> &texts = QtTexts();
    for (auto _ : state) {
        for (const QString &text : texts) {
            double value = 0;
            // One unit serves for all, as these texts were written without any.
            benchmark::DoNotOptimize(Str_ToValue(text, ut_SCI, value));
            benchmark::DoNotOptimize(value);
        }
    }
    Set_PerValue(state);
}

// Reads the same texts as BM_Str_ToValue_QtTexts, so these two times compare directly.
void BM_QString_toDouble(benchmark::State &state)
{
    const std::vector<QString> &texts = QtTexts();
    for (auto _ : state)
        for (const QString &text : texts)
            benchmark::DoNotOptimize(text.toDouble());
    Set_PerValue(state);
}

BENCHMARK(BM_Zahl_ToUnitStr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QString_number)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QString_number_fixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Str_ToValue)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Str_ToValue_QtTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QString_toDouble)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
