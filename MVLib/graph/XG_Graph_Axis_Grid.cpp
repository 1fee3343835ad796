/*
 * Turns the scale of an axis into grid points and hands them one by one to the graph. A placement
 * holds the pixel span and a sink bound to the graph, and Calc_AxisGrid runs the walk of the given
 * scale kind over it. A walk gives each point its value, pixel, position, level and legend flag,
 * then calls the sink. The coupled placements serve two axes from one walk by turning the left
 * grid's position into a right value. Trouble gathers in a flag that is raised here but never
 * cleared. Polar spokes have their own routine, without a placement.
 */
#include "MVLib/graph/XG_Graph_Axis_Grid.h"

#include "MVLib/K_Math.h"
#include "MVLib/graph/XG_Graph_Axis.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

// Axis types in one group share their steps, not their positions: the record's own axis type still
// goes into the pixel calculation of every walk but the date one.
TGridScaleKinds Get_GridScaleKind(TAxisTypes aAxisType)
{
    switch (aAxisType) {
    case dat_lin:
    case dat_Po4:
    case dat_Ro4:
    case dat_lib:
    case dat_liz:
        return gsk_Lin;
    case dat_lig:
        return gsk_Lig;
    case dat_rat:
    case dat_rne:
        return gsk_Ratio;
    case dat_log:
    case dat_lon:
        return gsk_Log;
    case dat_oct:
    case dat_one:
        return gsk_Oct;
    case dat_Date:
        return gsk_Date;
    default:
        // An unlisted type ends here, and Calc_AxisGrid then hands over nothing and reports no
        // error.
        return gsk_None;
    }
}

// ---------------------------------------------------------------------------
// Placements

namespace {

TGridPlacement Placement(int32_t aLow, int32_t aHigh, THorizVertTypes aDir)
{
    TGridPlacement P;
    P.Low = aLow;
    P.High = aHigh;
    P.Dir = aDir;
    return P;
}

// Pixels from edge to edge; a span beyond 32 bits is cut to them, it would
// show no grid anyway.
int32_t SpanLength(const TGridPlacement &P)
{
    // The difference is taken in 64 bits because two 32-bit edges can lie further apart than 32
    // bits hold: from -2147483648 to 2147483647 it is 4294967295, cut to 2147483647. The result is
    // negative when High lies below Low.
    const int64_t d = int64_t(P.High) - P.Low;
    return int32_t(std::clamp<int64_t>(d, INT32_MIN, INT32_MAX));
}

// The radial span of a polar disc, clear of its centre.
TGridPlacement Placement_Radius(const T4Point &Pol)
{
    // The inner 2 percent stay free: a radius of 500 gives a span from 10 to 500, so offsets count
    // from pixel 10 outwards and not from the centre.
    return Placement(Round_Int(0.02 * Pol.R0()), Pol.R0(), hv_Horiz);
}

// Maps the left grid's offsets onto the right axis of a coupled pair.
class TRightOrdiMap
{
public:
    TRightOrdiMap(const TGraphRangeRec &REL, const TGraphRangeRec &RER, int32_t aLength)
        : FLeftType(REL.AxisType), FRightType(RER.AxisType), FRange(RER.R),
          FArSinh(Get_ArSinhPair(RER.R, RER.LigShift)), FLength(aLength),
          FSameDecades(Get_GridScaleKind(RER.AxisType) == gsk_Log && RER.R == REL.R)
    {
        // Fills FScale from the members set above, so it has to run after the initialiser list.
        Get_AxisScale(FRightType, FRange, FArSinh, FLength, FScale);
    }

    double Value(double aPos) const
    {
        // Takes an offset in pixels, not a left value, and so gives the right value that lies on
        // the same grid line. The factor brings the result from the scaled units back to those of
        // the axis.
        return AxisPosToValueEx(FRightType, FLeftType, aPos, FLength, FScale, FArSinh, FRange) *
               FScale.Factor;
    }
    // A decade right axis over the left's range numbers its values alike.
    void Take_Decimals(TGraphRangeRec &RER, const TGridPoint &P) const
    {
        // DeciCode stays -1 unless Grid_Log walked a range with factor 1, so in all other cases
        // the right record keeps its own decimals.
        if (FSameDecades && P.DeciCode >= 0)
            RER.DeciUnits.D = P.DeciCode;
    }

private:
    TAxisTypes FLeftType, FRightType;
    TMinMaxRec FRange;
    TArSinhPairRec FArSinh;
    int32_t FLength;
    bool FSameDecades;
    TAxisScaleRec FScale;
};

} // namespace

TGridPlacement Place_XAxis(TAxisGraphLink &G, const TGraphRangeRec &RE)
{
    TGridPlacement P = Placement(RE.GR.Left, RE.GR.Right, hv_Horiz);
    // The sink holds the graph by reference, so the graph must outlive the placement. The span is
    // copied from RE now; moving the record's rectangle later does not move the grid.
    P.Sink = [&G](TGraphRangeRec &R, const TGridPoint &p) {
        // The point is const, so the call gets a local copy of the value; the other sinks do the
        // same.
        double v = p.Value;
        G.SizeAxis_Horiz(R, v, p.Pixel, p.Level, p.DoLegend);
    };
    return P;
}

TGridPlacement Place_VertLeft(TAxisGraphLink &G, const TGraphRangeRec &RE)
{
    TGridPlacement P = Placement(RE.GR.Top, RE.GR.Bottom, hv_Vert);
    P.Sink = [&G](TGraphRangeRec &R, const TGridPoint &p) {
        double v = p.Value;
        G.SizeAxis_VertLeft(R, v, p.Pixel, p.Level, p.DoLegend);
    };
    return P;
}

TGridPlacement Place_Right(TAxisGraphLink &G, const TGraphRangeRec &RE,
                           TGraphRightOrdiTypes aRightOrdiType)
{
    // The right axis takes its span from GRR, not from GR as the left one does.
    TGridPlacement P = Placement(RE.GRR.Top, RE.GRR.Bottom, hv_Vert);
    P.Sink = [&G, aRightOrdiType](TGraphRangeRec &R, const TGridPoint &p) {
        double v = p.Value;
        G.SizeAxis_OrdiRight_Cartesian(R, v, p.Pixel, aRightOrdiType, p.Level, p.DoLegend);
    };
    return P;
}

TGridPlacement Place_PolarSide(TAxisGraphLink &G, const TGraphRangeRec &RE, int32_t YL1,
                               int32_t YL2, TGraphAxisTypes aGraphAxisType)
{
    TGridPlacement P = Placement_Radius(RE.Pol);
    // Index lives inside the sink and starts at 0 with each new placement. Running the same
    // placement twice would go on counting, so build a fresh one for each walk. It moves on only
    // when the graph's call returns true.
    P.Sink = [&G, YL1, YL2, aGraphAxisType, Index = 0](TGraphRangeRec &R,
                                                       const TGridPoint &p) mutable {
        double v = p.Value;
        if (G.SizeAxis_Ordi_Polar(R, v, R.Pol, YL1, YL2, Index, p.Pixel, p.Level, aGraphAxisType,
                                  p.DoLegend))
            ++Index;
    };
    return P;
}

TGridPlacement Place_Both(TAxisGraphLink &G, const TGraphRangeRec &REL, TGraphRangeRec &RER)
{
    TGridPlacement P = Placement(REL.GR.Top, REL.GR.Bottom, hv_Vert);
    // Built from the finished span, so that its length matches the positions the walk will hand
    // over.
    const TRightOrdiMap map(REL, RER, SpanLength(P));
    P.Sink = [&G, &RER, map](TGraphRangeRec &R, const TGridPoint &p) {
        double vl = p.Value, vr = map.Value(p.Pos);
        // The right record must have its decimals before the next call receives it. The left
        // record got its own from Grid_Log before the sink was called.
        map.Take_Decimals(RER, p);
        G.SizeAxis_OrdiBoth_Cartesian(R, RER, vl, vr, p.Pixel, p.Level, p.DoLegend);
    };
    return P;
}

TGridPlacement Place_BothPolar(TAxisGraphLink &G, const TGraphRangeRec &REL, TGraphRangeRec &RER,
                               int32_t YL1, int32_t YL2)
{
    TGridPlacement P = Placement_Radius(REL.Pol);
    const TRightOrdiMap map(REL, RER, SpanLength(P));
    P.Sink = [&G, &RER, map, YL1, YL2, Index = 0](TGraphRangeRec &R, const TGridPoint &p) mutable {
        double vl = p.Value, vr = map.Value(p.Pos);
        map.Take_Decimals(RER, p);
        if (G.SizeAxis_Ordi_Polar(R, RER, vl, vr, R.Pol, YL1, YL2, Index, p.Pixel, p.Level,
                                  p.DoLegend))
            ++Index;
    };
    return P;
}

// ---------------------------------------------------------------------------
// The steps of each scale kind

namespace {

// The working buffers of one walk, released with it: values, pixels and
// positions always, levels and decade codes where the walk gives them.
struct TGridBuffers
{
    TZahlVector Values = TZahlVector(cGridCapacity);
    TIntegerVector Pixels = TIntegerVector(cGridCapacity);
    TZahlVector Positions = TZahlVector(cGridCapacity);
    TGridLevelTypeArr Levels;
    TIntegerVector SubLevels;
    TIntegerVector Indexes;
    TGridValuesRec Out;

    TGridBuffers()
    {
        // Out points at the vector members themselves, so resizing them later does no harm, but a
        // copied TGridBuffers would still point into the one it was copied from. Keep each object
        // where it was built.
        Out.Values = &Values;
        Out.Pixels = &Pixels;
        Out.Positions = &Positions;
    }
    // Call this before the values are calculated, as Out.Levels is set only here; the same goes
    // for With_DecadeCodes and its two vectors.
    void With_Levels()
    {
        Levels.resize(cGridCapacity);
        Out.Levels = &Levels;
    }
    void With_DecadeCodes()
    {
        SubLevels.resize(cGridCapacity);
        Indexes.resize(cGridCapacity);
        Out.SubLevels = &SubLevels;
        Out.Indexes = &Indexes;
    }
    // Fills only value, pixel and position. Level, legend flag and decade code keep their defaults
    // (main, true, -1) until the walk sets them. Indexes must be below Out.Count, since the
    // vectors have their full capacity from the start.
    TGridPoint Point(int32_t i) const
    {
        const std::size_t k = std::size_t(i);
        TGridPoint P;
        P.Value = Values[k];
        P.Pixel = Pixels[k];
        P.Pos = Positions[k];
        return P;
    }
};

void Grid_Lin(TGraphRangeRec &RE, const TGridPlacement &aPlace, bool &aGridError)
{
    TGridBuffers B;
    // Trimming works on a copy, so RE.RR keeps its value for whoever reads the record next.
    TMinMaxRec G = RE.RR;
    Trim_GridRange(RE.R, G, RE.Step.Lin);
    Calc_GridValues_Lin(RE.AxisType, RE.R, G, RE.Step.Lin, aPlace.Dir, aPlace.Low, aPlace.High,
                        B.Out);
    // Or-ing keeps an error that an earlier axis has already reported.
    aGridError = aGridError || B.Out.Full;
    for (int32_t i = 0; i < B.Out.Count; ++i) {
        TGridPoint P = B.Point(i);
        P.Level = IsOddStepMultiple(P.Value, RE.Step.Lin) ? glt_Sub1 : glt_Main;
        aPlace.Sink(RE, P);
    }
}

void Grid_Lig(TGraphRangeRec &RE, const TGridPlacement &aPlace, bool &aGridError)
{
    TGridBuffers B;
    TMinMaxRec G = RE.RR;
    Trim_GridRange(RE.R, G, RE.Step.Lin);
    Calc_GridValues_Lin(RE.AxisType, RE.R, G, RE.Step.Lin, aPlace.Dir, aPlace.Low, aPlace.High,
                        B.Out);
    aGridError = aGridError || B.Out.Full;
    // Only the values of the linear walk are used. Their pixels are dropped and worked out anew on
    // the arsinh scale, where k is the number of pixels per unit of arsinh.
    const TArSinhPairRec a = Get_ArSinhPair(RE.R, RE.LigShift);
    const double k = (double(aPlace.High) - aPlace.Low) / (a.ArSinh.max - a.ArSinh.min);
    for (int32_t i = 0; i < B.Out.Count; ++i) {
        TGridPoint P;
        P.Value = B.Values[std::size_t(i)];
        // The stepped values may reach past the range; those outside it get no line.
        if (P.Value < RE.R.min || P.Value > RE.R.max)
            continue;
        P.Pos = (std::asinh((P.Value - RE.LigShift) * a.Scale) - a.ArSinh.min) * k;
        // The order matters: Place_GridPixel runs only for positions that FitsIntRange has
        // accepted.
        if (!FitsIntRange(P.Pos) ||
            !Place_GridPixel(RE.AxisType, aPlace.Dir, P.Pos, aPlace.Low, aPlace.High, P.Pixel))
            continue;
        P.Level = IsOddStepMultiple(P.Value, RE.Step.Lin) ? glt_Sub1 : glt_Main;
        aPlace.Sink(RE, P);
    }
}

void Grid_Ratio(TGraphRangeRec &RE, const TGridPlacement &aPlace, bool &aGridError)
{
    TGridBuffers B;
    Calc_GridValues_Ratio(RE.AxisType, RE.R, RE.RR, RE.Step.Ratio, aPlace.Dir, aPlace.Low,
                          aPlace.High, B.Out);
    aGridError = aGridError || B.Out.Full;
    for (int32_t i = 0; i < B.Out.Count; ++i) {
        TGridPoint P = B.Point(i);
        P.Level = IsOddRatioPower(P.Value, RE.Step.Ratio) ? glt_Sub1 : glt_Main;
        aPlace.Sink(RE, P);
    }
}

void Grid_Log(TGraphRangeRec &RE, const TGridPlacement &aPlace, bool &aGridError)
{
    TGridBuffers B;
    // The decade codes drive every decision in the loop below, so their buffers must be there
    // before the calculation.
    B.With_DecadeCodes();
    TMinMaxRec L;
    int32_t N = 0;
    double factor = 1;
    Get_LogRange(RE.AxisType, RE.R, L, N, factor);
    // The label mode depends on the whole range and the span, not on a single value, so it is
    // settled once before the loop.
    const int32_t mode = Get_LogLabelMode(RE.LogDyn, L, SpanLength(aPlace), RE.Spacer, N);
    Calc_GridValues_Log(RE.AxisType, RE.Step.Log, L, N, aPlace.Dir, aPlace.Low, aPlace.High, B.Out);
    aGridError = aGridError || B.Out.Full;
    for (int32_t i = 0; i < B.Out.Count; ++i) {
        const int32_t code = B.SubLevels[std::size_t(i)];
        bool line = false;
        TGridPoint P = B.Point(i);
        Get_LogGridFlags(mode, code, B.Indexes[std::size_t(i)], N, line, P.DoLegend);
        // A value without a line is dropped whole, so it gets no number either.
        if (!line)
            continue;
        // The steps were calculated on the range divided by factor. Only the value is scaled back;
        // pixel and position already fit.
        P.Value *= factor;
        P.Level = Get_LogGridLevel(code);
        if (factor == 1) {
            // Written before the sink runs, so that the number of this very value can use it.
            // After the walk the record keeps the code of the last line handed over.
            RE.DeciUnits.D = code;
            P.DeciCode = code;
        }
        aPlace.Sink(RE, P);
    }
}

// The band centres of the record's step between the bands around the range.
struct TBandWalk
{
    // The defaults First 0 and Last -1 describe an empty walk, as the loops run from First up to
    // and including Last.
    int32_t BandType = 0;
    int32_t First = 0;
    int32_t Last = -1;
    TMinMaxRec L; // decimal logarithms of the range's magnitudes
    double K = 0; // pixels per decade
};

TBandWalk Get_BandWalk(const TGraphRangeRec &RE, const TGridPlacement &aPlace)
{
    TBandWalk W;
    W.BandType = Get_BandType(RE.Step.Oct);
    int32_t N = 0;
    double factor = 1;
    Get_LogRange(RE.AxisType, RE.R, W.L, N, factor);
    // Band centres are plain frequencies: measure them on the range itself.
    W.L.min += std::log10(factor);
    W.L.max += std::log10(factor);
    // A span of 600 pixels over 3 decades gives 200 pixels per decade.
    W.K = (double(aPlace.High) - aPlace.Low) / std::fabs(W.L.max - W.L.min);
    const bool neg = AxisType_IsNegLog(RE.AxisType);
    // Negative log ranges are mirrored into magnitudes, which also swaps the ends: -100 to -10
    // becomes 10 to 100.
    const double lo = neg ? -RE.R.max : RE.R.min, hi = neg ? -RE.R.min : RE.R.max;
    // The search goes outwards at both ends, so the first and last band may lie outside the range;
    // Place_Band sorts them out. A negative index means that no such band was found, and the walk
    // then starts or ends with the table's own first or last one.
    W.First = Band_IndexAtOrBelow(W.BandType, lo);
    if (W.First < 0)
        W.First = Band_FirstIndex(W.BandType);
    W.Last = Band_IndexAtOrAbove(W.BandType, hi);
    if (W.Last < 0)
        W.Last = Band_LastIndex(W.BandType);
    return W;
}

// The pixel of band i; false when it lies off the span.
bool Place_Band(const TGraphRangeRec &RE, const TGridPlacement &aPlace, const TBandWalk &W,
                int32_t i, TGridPoint &P)
{
    const double c = Band_Value(W.BandType, i);
    // With L.min at 1 and 200 pixels per decade, a centre of 1000 lies at (3 - 1) * 200 = 400.
    P.Pos = (Log10Safe(c) - W.L.min) * W.K;
    if (!FitsIntRange(P.Pos) ||
        !Place_GridPixel(RE.AxisType, aPlace.Dir, P.Pos, aPlace.Low, aPlace.High, P.Pixel))
        return false;
    // Band centres are positive magnitudes, so negative log axes get their sign back here.
    P.Value = AxisType_IsNegLog(RE.AxisType) ? -c : c;
    return true;
}

void Grid_Oct(TGraphRangeRec &RE, const TGridPlacement &aPlace, TAxisGraphLink &G)
{
    RE.DeciUnits.D = 1;
    const TBandWalk W = Get_BandWalk(RE, aPlace);
    bool anyMain = false;
    for (int32_t i = W.First; i <= W.Last; ++i) {
        TGridPoint P;
        if (!Place_Band(RE, aPlace, W, i, P))
            continue;
        // A band is numbered when its magnitude is also a centre of band type 0; fabs undoes the
        // sign that Place_Band may have set.
        P.DoLegend = Band_IndexOf(0, std::fabs(P.Value)) >= 0;
        P.Level = P.DoLegend ? glt_Main : glt_Sub1;
        anyMain = anyMain || P.DoLegend;
        aPlace.Sink(RE, P);
    }
    // Only bands that were really placed count, so an octave just off the span does not suppress
    // the second pass.
    if (anyMain)
        return;
    // Without a whole octave in view every band carries its number.
    for (int32_t i = W.First; i <= W.Last; ++i) {
        TGridPoint P;
        if (Place_Band(RE, aPlace, W, i, P))
            G.AddNumLegend(P.Pixel, RE.NLR.Bottom, 0, RE.GraphAxisType, glt_Sub1,
                           Format_TickNumber(RE, P.Value, 1), false);
    }
}

void Grid_Date(TGraphRangeRec &RE, const TGridPlacement &aPlace, bool &aGridError)
{
    TGridBuffers B;
    B.With_Levels();
    Calc_GridValues_Date(RE.R, aPlace.Dir, aPlace.Low, aPlace.High, B.Out);
    aGridError = aGridError || B.Out.Full;
    for (int32_t i = 0; i < B.Out.Count; ++i) {
        TGridPoint P = B.Point(i);
        // The date calculation supplies the levels itself; they are not derived from a step as in
        // the linear and ratio walks.
        P.Level = B.Levels[std::size_t(i)];
        aPlace.Sink(RE, P);
    }
}

} // namespace

void Calc_AxisGrid(TGridScaleKinds aKind, TGraphRangeRec &RE, const TGridPlacement &aPlace,
                   TAxisGraphLink &G, bool &aGridError)
{
    // A grid that stops half-way keeps what it handed over and says so.
    try {
        switch (aKind) {
        case gsk_Lin:
            Grid_Lin(RE, aPlace, aGridError);
            break;
        case gsk_Lig:
            Grid_Lig(RE, aPlace, aGridError);
            break;
        case gsk_Ratio:
            Grid_Ratio(RE, aPlace, aGridError);
            break;
        case gsk_Log:
            Grid_Log(RE, aPlace, aGridError);
            break;
        case gsk_Oct:
            Grid_Oct(RE, aPlace, G);
            break;
        case gsk_Date:
            Grid_Date(RE, aPlace, aGridError);
            break;
        case gsk_None:
            break;
        }
    } catch (...) {
        aGridError = true;
    }
}

// ---------------------------------------------------------------------------
// Polar angles

namespace {

TGraphGridLevelTypes SpokeLevel(int32_t i)
{
    // i counts steps of 15 degrees from the vertical. 0 and 6 are the axes, 2 and 4 (30 and 60
    // degrees) come next, odd ones last. Comparing the remainder with 0 also works for negative i,
    // where it can be -1.
    if (i == 0 || std::abs(i) == 6)
        return glt_Main;
    return i % 2 == 0 ? glt_Sub1 : glt_Sub2;
}

// The half-axes from the centre gap v to the rim that the polar type shows.
void Add_AxisCross(TAxisGraphLink &G, const T4Point &Pol, int32_t v)
{
    const int32_t X = Pol.X0, Y = Pol.Y0, R0 = Pol.R0();
    const TGraphPolarTypes t = Pol.PolarType();
    const auto line = [&G](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        G.Add_GridLine(glt_Main, x0, y0, x1, y1, gtt_Line, false);
    };
    // Only the full disc gets the horizontal halves here; the half discs get just their own
    // vertical one. Pixel rows grow downwards, so subtracting from Y goes up.
    if (t == dpt_Full) {
        line(Int_Sub(X, v), Y, Int_Sub(X, R0), Y);
        line(Int_Add(X, v), Y, Int_Add(X, R0), Y);
    }
    if (t == dpt_Full || t == dpt_SemiHi)
        line(X, Int_Sub(Y, v), X, Int_Sub(Y, R0));
    if (t == dpt_Full || t == dpt_SemiLo)
        line(X, Int_Add(Y, v), X, Int_Add(Y, R0));
}

QString AngleText(const QString &aSign, int32_t aDegrees)
{
    return aSign + QString::number(aDegrees) + QChar(0x00B0);
}

void Add_AngleLabels(TAxisGraphLink &G, const T4Point &Pol, int32_t S, int32_t i, double cosphi,
                     double sinphi)
{
    // With S = 20, S2 is 10 and S4 is 5. At i = 0 and R0 = 100 the upper number then lies 100 + 20
    // + 10 = 130 above the centre and the lower one 100 + 10 - 5 = 105 below it.
    const int32_t S2 = S / 2, S4 = S2 / 2;
    const int32_t R0 = Pol.R0();
    const TGraphPolarTypes t = Pol.PolarType();
    const int32_t align = i < 0 ? 0 : (i > 0 ? 2 : 6);
    const int32_t x = Int_Add(Pol.X0, Round_Int((double(R0) + S2) * cosphi));
    // Numbers count from the top, negative to the right: i = -4 reads -60 above the centre and, as
    // 180 - 60, -120 below it.
    const int32_t deg = 15 * std::abs(i);
    if (t == dpt_Full || t == dpt_SemiHi) {
        const QString sign =
            i < 0 ? QStringLiteral("-") : (i > 0 ? QStringLiteral("+") : QString());
        const int32_t y = Int_Sub(Pol.Y0, Round_Int(R0 * sinphi + S * std::fabs(sinphi) + S2));
        G.AddNumLegend(x, y, align, gar_xAxis, glt_Main, AngleText(sign, deg), false);
    }
    // On a full disc the horizontal spokes read 90 degrees for both halves, so the upper number
    // serves alone. A lower half disc has no upper number and keeps its own.
    if (t == dpt_SemiLo || (t == dpt_Full && std::abs(i) != 6)) {
        const QString sign = i < 0   ? QStringLiteral("-")
                             : i > 0 ? QStringLiteral("+")
                                     : QStringLiteral("+/-");
        const int32_t y = Int_Add(Pol.Y0, Round_Int(R0 * sinphi + S2 * std::fabs(sinphi) - S4));
        G.AddNumLegend(x, y, align, gar_xAxis, glt_Main, AngleText(sign, 180 - deg), false);
    }
}

} // namespace

void Calc_PolarAngleGrid(TAxisGraphLink &G, int32_t aSpacer, TGridStyleTypes aGridStyle,
                         bool &aGridError)
{
    try {
        const T4Point Pol = G.Get_PolarData();
        const int32_t R0 = Pol.R0();
        const double gap = 0.02 * R0;
        const bool ticks = IsTickGridStyle(aGridStyle);
        if (ticks)
            Add_AxisCross(G, Pol, Round_Int(gap));
        for (int32_t i = -6; i <= 6; ++i) {
            // i from -6 to 6 runs phi from 0 (right) over 90 (top) to 180 (left). Only the upper
            // half is walked; Add_AngleLabels mirrors the numbers downwards.
            const double phi = (90.0 + 15.0 * i) * std::numbers::pi / 180;
            const double c = std::cos(phi), s = std::sin(phi);
            const TGraphGridLevelTypes level = SpokeLevel(i);
            // Visibility decides on the spoke alone; the numbers at even i are added even when
            // their spoke is hidden.
            if (G.IsGridLineVisible(level))
                G.Add_GridRadial(level, Pol, c, s, Round_Int(gap * c), Round_Int(gap * s),
                                 Round_Int(R0 * c), Round_Int(R0 * s), ticks);
            if (i % 2 == 0)
                Add_AngleLabels(G, Pol, aSpacer, i, c, s);
        }
    } catch (...) {
        aGridError = true;
    }
}
