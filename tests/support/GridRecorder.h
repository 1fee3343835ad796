/*
 * Turns the calls an axis makes during layout into plain records that a test can compare. The six
 * SizeAxis sinks build a record with Call(), add what is particular to them and pass it to Take(),
 * which appends it to Calls or throws. Lines, radials and numbers go to their own lists without
 * passing through Take(). PolarData, Hidden, PlacesCircle and FailAfter steer what the axis gets
 * back, so a test sets them before the layout and reads the lists after it.
 */
#pragma once
// A graph that writes down what its axes hand it while it lays itself out:
// every grid value at each sink, the lines, spokes and numbers put straight
// into its lists. It can hide grid levels, refuse polar circles and fail
// from a given sink call on.

#include "AxisGraphLink.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace axislink {

enum TGridSinks
{
    gsn_Horiz,
    gsn_VertLeft,
    gsn_Right,
    gsn_Both,
    gsn_Polar,
    gsn_BothPolar
};

// One record serves all six sinks, so a field that a sink does not supply keeps its default: VR
// stays 0 for an uncoupled sink, and Index stays -1 for a Cartesian one.
struct TGridCall
{
    TGridSinks Sink = gsn_Horiz;
    double V = 0;
    double VR = 0; // coupled sinks: the right ordinate's value
    int32_t Pixel = 0;
    TGraphGridLevelTypes Level = glt_Main;
    bool DoLegend = false;
    int32_t Decimals = 0;  // of the record as the sink got it
    int32_t DecimalsR = 0; // coupled sinks: of the right record
    // Only the gsn_Right sink fills this in; in the other records the default says nothing about
    // the axis.
    TGraphRightOrdiTypes RightOrdi = gro_Coupled;
    TGraphAxisTypes Role = gar_DontCare;
    int32_t Index = -1, YL1 = 0, YL2 = 0;
    T4Point Pol;
};

struct TGridLineCall
{
    TGraphGridLevelTypes Level;
    int32_t X0, Y0, X1, Y1;
    TGridTickTypes Tick;
    bool ForceSolid;
};

struct TGridRadialCall
{
    TGraphGridLevelTypes Level;
    T4Point Pol;
    double Cos, Sin;
    int32_t Xi, Yi, Xr, Yr;
    bool IsTick;
};

struct TNumLegendCall
{
    int32_t X, Y, Align;
    TGraphAxisTypes Role;
    TGraphGridLevelTypes Level;
    QString Text;
    bool IsInside;
};

class TGridRecorder : public TPlainAxisLink
{
public:
    std::vector<TGridCall> Calls;
    std::vector<TGridLineCall> Lines;
    std::vector<TGridRadialCall> Radials;
    std::vector<TNumLegendCall> Numbers;

    T4Point PolarData;
    TGraphGridLevelSet Hidden;
    // Which values a polar sink places a circle for.
    std::function<bool(double)> PlacesCircle = [](double) { return true; };
    // Sink calls taken before every further one fails; -1 never fails.
    int32_t FailAfter = -1;

    // This and the four methods below each pull one field out of Calls in call order, so entry i
    // of each result belongs to the same sink call.
    std::vector<double> Values() const
    {
        std::vector<double> r;
        for (const TGridCall &c : Calls)
            r.push_back(c.V);
        return r;
    }
    std::vector<double> RightValues() const
    {
        std::vector<double> r;
        for (const TGridCall &c : Calls)
            r.push_back(c.VR);
        return r;
    }
    std::vector<int32_t> Pixels() const
    {
        std::vector<int32_t> r;
        for (const TGridCall &c : Calls)
            r.push_back(c.Pixel);
        return r;
    }
    std::vector<TGraphGridLevelTypes> Levels() const
    {
        std::vector<TGraphGridLevelTypes> r;
        for (const TGridCall &c : Calls)
            r.push_back(c.Level);
        return r;
    }
    std::vector<bool> Numbered() const
    {
        std::vector<bool> r;
        for (const TGridCall &c : Calls)
            r.push_back(c.DoLegend);
        return r;
    }
    // Empties the records but leaves the steering members as they are. Because Take() measures
    // FailAfter against the size of Calls, clearing also starts that count again.
    void Clear()
    {
        Calls.clear();
        Lines.clear();
        Radials.clear();
        Numbers.clear();
    }

    void SizeAxis_Horiz(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                        TGraphGridLevelTypes GridLevel, bool DoLegend) override
    {
        // Raster and RE arrive as mutable references, but the recorder only reads them, so the
        // axis goes on with its own values unchanged.
        Take(Call(gsn_Horiz, RE, Raster, Rast, GridLevel, DoLegend));
    }
    void SizeAxis_VertLeft(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                           TGraphGridLevelTypes GridLevel, bool DoLegend) override
    {
        Take(Call(gsn_VertLeft, RE, Raster, Rast, GridLevel, DoLegend));
    }
    void SizeAxis_OrdiRight_Cartesian(TGraphRangeRec &RE, double &Raster, int32_t Rast,
                                      TGraphRightOrdiTypes RightOrdiType,
                                      TGraphGridLevelTypes GridLevel, bool DoLegend) override
    {
        TGridCall c = Call(gsn_Right, RE, Raster, Rast, GridLevel, DoLegend);
        c.RightOrdi = RightOrdiType;
        Take(c);
    }
    void SizeAxis_OrdiBoth_Cartesian(TGraphRangeRec &REL, TGraphRangeRec &RER, double &RasterL,
                                     double &RasterR, int32_t Rast, TGraphGridLevelTypes GridLevel,
                                     bool DoLegend) override
    {
        // The left record supplies V, Decimals and Role; the right one adds only its value and its
        // decimals.
        TGridCall c = Call(gsn_Both, REL, RasterL, Rast, GridLevel, DoLegend);
        c.VR = RasterR;
        c.DecimalsR = RER.DeciUnits.D;
        Take(c);
    }
    bool SizeAxis_Ordi_Polar(TGraphRangeRec &RE, double &Raster, const T4Point &Pol, int32_t YL1,
                             int32_t YL2, int32_t Index, int32_t Rast,
                             TGraphGridLevelTypes GridLevel, TGraphAxisTypes GraphAxisType,
                             bool DoLegend) override
    {
        TGridCall c = Call(gsn_Polar, RE, Raster, Rast, GridLevel, DoLegend);
        // Replaces the role that Call() took from RE with the one the axis passed explicitly.
        c.Role = GraphAxisType;
        Polar(c, Pol, YL1, YL2, Index);
        // Recording comes before the answer, so a value whose circle is refused still appears in
        // Calls. When Take() throws, PlacesCircle is not asked.
        Take(c);
        return PlacesCircle(Raster);
    }
    bool SizeAxis_Ordi_Polar(TGraphRangeRec &REL, TGraphRangeRec &RER, double &RasterL,
                             double &RasterR, const T4Point &Pol, int32_t YL1, int32_t YL2,
                             int32_t Index, int32_t Rast, TGraphGridLevelTypes GridLevel,
                             bool DoLegend) override
    {
        TGridCall c = Call(gsn_BothPolar, REL, RasterL, Rast, GridLevel, DoLegend);
        c.VR = RasterR;
        c.DecimalsR = RER.DeciUnits.D;
        Polar(c, Pol, YL1, YL2, Index);
        Take(c);
        // The left value alone decides whether the coupled circle is placed; RasterR is recorded
        // but has no say.
        return PlacesCircle(RasterL);
    }

    T4Point Get_PolarData() const override { return PolarData; }
    bool IsGridLineVisible(TGraphGridLevelTypes aLevel) const override
    {
        // Hiding a level only changes this answer. Whatever the axis still sends for that level is
        // recorded, as no override filters by Hidden.
        return !Hidden.contains(aLevel);
    }
    void Add_GridLine(TGraphGridLevelTypes aLevel, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                      TGridTickTypes aTick, bool aForceSolid) override
    {
        Lines.push_back({aLevel, X0, Y0, X1, Y1, aTick, aForceSolid});
    }
    void Add_GridRadial(TGraphGridLevelTypes aLevel, const T4Point &Pol, double cosphi,
                        double sinphi, int32_t Xi, int32_t Yi, int32_t Xr, int32_t Yr,
                        bool IsTick) override
    {
        Radials.push_back({aLevel, Pol, cosphi, sinphi, Xi, Yi, Xr, Yr, IsTick});
    }
    void AddNumLegend(int32_t X, int32_t Y, int32_t HorizAlign, TGraphAxisTypes GraphAxisType,
                      TGraphGridLevelTypes GridLevel, const QString &LegendStr,
                      bool IsInside) override
    {
        Numbers.push_back({X, Y, HorizAlign, GraphAxisType, GridLevel, LegendStr, IsInside});
    }

private:
    static TGridCall Call(TGridSinks aSink, const TGraphRangeRec &RE, double V, int32_t Pixel,
                          TGraphGridLevelTypes Level, bool DoLegend)
    {
        TGridCall c;
        c.Sink = aSink;
        c.V = V;
        c.Pixel = Pixel;
        c.Level = Level;
        c.DoLegend = DoLegend;
        // The number is copied at the moment of the call, so a later change to the range record
        // does not alter what was noted.
        c.Decimals = RE.DeciUnits.D;
        c.Role = RE.GraphAxisType;
        return c;
    }
    static void Polar(TGridCall &c, const T4Point &Pol, int32_t YL1, int32_t YL2, int32_t Index)
    {
        c.Pol = Pol;
        c.YL1 = YL1;
        c.YL2 = YL2;
        c.Index = Index;
    }
    void Take(const TGridCall &c)
    {
        // With FailAfter at 2, two calls are stored and the third throws. The failing call is not
        // stored, so the size stays at 2 and later calls throw as well. A value of 0 makes the
        // very first call fail.
        if (FailAfter >= 0 && int32_t(Calls.size()) >= FailAfter)
            throw std::runtime_error("sink failed");
        Calls.push_back(c);
    }
};

} // namespace axislink
