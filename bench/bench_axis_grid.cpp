// One axis grid per iteration for each scale kind, on a 1920-pixel x axis,
// handed to a sink that only counts: what laying out a graph spends on its
// axes, at most 210 values per axis.
// Run a Release build: build-rel/bench/bench_axis_grid

#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Graph_Axis_Grid.h"

#include <benchmark/benchmark.h>

namespace {

// A graph that takes no part in the grid but the numbers of the band axis.
class TCountingLink : public TAxisGraphLink
{
public:
    // Grows across iterations, since one link object serves a whole benchmark run.
    int64_t Numbers = 0;

    TGraphTypes Get_GraphType() const override { return gt_Cartesian; }
    void Set_GraphType(TGraphTypes) override {}
    // Agrees with the pixel rectangle that Rec sets: columns 0 to 1919 and rows 0 to 1079, both
    // ends included.
    TWHRec GraphRectSize() const override { return {1920, 1080}; }
    TGraphRangeRec Get_xRangeEx() override { return {}; }
    TGraphRangeRec Get_yRangeEx() override { return {}; }
    TGraphRangeRec Get_zLRangeEx() override { return {}; }
    TGraphRangeRec Get_zRRangeEx() override { return {}; }
    TCurveGraphLink *CurveLink() override { return nullptr; }
    void Get_DefaultRangeAxis(TGraphTypes, TGraphAxisTypes, TStyleRangeRec &) const override {}
    void Get_DefaultIsoGrid(TGraphTypes, TGraphAxisTypes, TIsoGridRec &) const override {}
    TGraphPolarTypes Get_PolarType() const override { return dpt_Full; }
    bool Has_PolarType() const override { return false; }
    TGraphLegendFormatRec Get_LegendFormat(TGraphTypes, TGraphAxisTypes) const override
    {
        return {};
    }
    void Set_LegendFormat(TGraphTypes, TGraphAxisTypes, const TGraphLegendFormatRec &) override {}
    TGridStyleTypes Get_GridStyle(TGraphTypes) const override { return gs_Outside; }
    void Set_GridStyle(TGraphTypes, TGridStyleTypes) override {}
    TStyleOldAxisCompatibilityRec Get_OldAxisCompatibility() const override { return {}; }
    void AddNumLegend(int32_t, int32_t, int32_t, TGraphAxisTypes, TGraphGridLevelTypes,
                      const QString &, bool) override
    {
        ++Numbers;
    }
};

// Fills the step fields of every scale kind whatever aType is, so one helper serves all the cases
// registered below. R and RR get the same limits.
TGraphRangeRec Rec(TAxisTypes aType, const TMinMaxRec &R)
{
    TGraphRangeRec RE;
    // Has to come before the assignments, which replace part of what it sets.
    Init_GraphRangeRec(RE);
    RE.AxisType = aType;
    RE.R = R;
    RE.RR = R;
    RE.GR = {0, 0, 1919, 1079};
    RE.Spacer = 13;
    // A 200th of the range: -100 to 100 gives a step of 1, and 36526 to 43831 gives 36.525.
    RE.Step.Lin = (R.max - R.min) / 200;
    RE.Step.Ratio = 2;
    RE.Step.Log = gsl_Dec01;
    RE.Step.Oct = gsl_oct3;
    return RE;
}

void BM_Grid(benchmark::State &state, TGridScaleKinds aKind, TGraphRangeRec aRE)
{
    TCountingLink link;
    int64_t values = 0;
    TGridPlacement place;
    place.Low = aRE.GR.Left;
    place.High = aRE.GR.Right;
    place.Dir = hv_Horiz;
    // The sink captures the counter by reference, so the counter must outlive the loop. Passing
    // the pixel to DoNotOptimize keeps the compiler from dropping its calculation.
    place.Sink = [&values](TGraphRangeRec &, const TGridPoint &p) {
        benchmark::DoNotOptimize(p.Pixel);
        ++values;
    };
    for (auto _ : state) {
        // Both the grid call and the sink can take the record by non-const reference, so each
        // iteration starts from a fresh copy; the copying is part of the measured time.
        TGraphRangeRec RE = aRE;
        bool error = false;
        Calc_AxisGrid(aKind, RE, place, link, error);
        benchmark::DoNotOptimize(error);
    }
    // The total over all iterations, which kAvgIterations divides by their number to give values
    // per grid.
    state.counters["values"] =
        benchmark::Counter(double(values), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(BM_Grid, linear_200, gsk_Lin, Rec(dat_lin, {-100, 100}));
BENCHMARK_CAPTURE(BM_Grid, linlog_200, gsk_Lig, Rec(dat_lig, {-100, 100}));
// Doubling from 1 stays within 1e18 up to 2^59, about 5.8e17, which makes 60 values.
BENCHMARK_CAPTURE(BM_Grid, ratio_60, gsk_Ratio, Rec(dat_rat, {1, 1e18}));
BENCHMARK_CAPTURE(BM_Grid, decades_3, gsk_Log, Rec(dat_log, {20, 20000}));
BENCHMARK_CAPTURE(BM_Grid, thirds_3_decades, gsk_Oct, Rec(dat_oct, {20, 20000}));
// The limits lie 7305 apart, which is 20 years of 365.25 days.
BENCHMARK_CAPTURE(BM_Grid, date_20_years, gsk_Date, Rec(dat_Date, {36526, 43831}));

} // namespace

BENCHMARK_MAIN();
