// The graph control's ranges, legend formats, sibling notices, focus, mouse,
// keys, private messages and the requests it posts to the main form.

#include "MVLib/graph/XG_Graph_Base.h"

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "support/MarkerGraph.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

// Startup and shutdown run once for the whole suite, not once per test, so the tests share one set
// of graph units. A test that shuts them down itself has to start them again before it ends, as
// WithoutAMainFormOrARegistryNothingIsPosted does.
class InputFixture : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
};

// A graph that records what the base hands to its hooks.
class TProbeGraph : public TKGraph_Base
{
public:
    explicit TProbeGraph(QWidget *aOwner = nullptr) : TKGraph_Base(aOwner)
    {
        // Sizing type and font sizing are set explicitly, so the layout that the tests measure
        // does not rest on the style's defaults.
        StyleLayout().FGrid.SizingType = gsz_Window;
        StyleLayout().FFont.SizeGraphDyn = false;
        // The lambda holds this, so the counter belongs to the object it was made in. Tests
        // compare Modified with exact numbers, which makes a setter that reports twice fail just
        // like one that stays silent.
        OnSetModified = [this](TSender) { ++Modified; };
    }

    // Records the request without calling the base, so the range a test has set is still there
    // after AutoRange.
    void AutoRange_xAxis(TMaximizingTypes MaxType) override { AutoX.push_back(MaxType); }
    TGraphRangeRec Get_xRangeEx() override
    {
        // Start from the base record and spoil the range alone. With minimum and maximum both 1
        // the interval has no width, which stands for a range that cannot be drawn, while the rest
        // of the record stays as the base filled it.
        TGraphRangeRec RE = TKGraph_Base::Get_xRangeEx();
        if (BreakXRange)
            RE.R = {1, 1};
        return RE;
    }
    // Notes the axis set, then lets the base do the update, so OnUpdateGraph still fires. The
    // using declaration below is needed because this override would otherwise hide the base's
    // overload without arguments, which the tests call.
    void UpdateGraph(TGraphAxisSet AutoRangeSet) override
    {
        Updates.push_back(AutoRangeSet);
        TKGraph_Base::UpdateGraph(AutoRangeSet);
    }
    using TKGraph_Base::UpdateGraph;
    // Says yes only when the caller asks to ignore hidden values. A base that asked with false
    // would get no for an answer, and the ordinate test would fail.
    bool HasValuesLeft(bool IgnoreHidden) const override { return IgnoreHidden && ValuesLeft; }
    bool HasValuesRight(bool IgnoreHidden) const override { return IgnoreHidden && ValuesRight; }
    void Execute_Range(TGraphAxisTypes a) override { Ranges.push_back(a); }
    void Execute_Layout(TGraphAxisTypes a) override { Layouts.push_back(a); }
    void Execute_EditLegends(TGraphLegendItemTypes a) override { Legends.push_back(a); }
    // Counts first and then forwards, so the count stands even where the base finds no mouse
    // action to end.
    void Finish_MouseAction(bool CtrlDown) override
    {
        ++Finished;
        TKGraph_Base::Finish_MouseAction(CtrlDown);
    }
    void MouseDown(QMouseEvent *e) override
    {
        ++Downs;
        TKGraph_Base::MouseDown(e);
    }
    // True means that the graph took the paste itself. Execute_Paste must then post nothing to the
    // main form.
    bool Paste_GraphItems() override { return PastesItems; }
    QObject *GetLegendObject() const override { return LegendObject; }
    TCurveDataListBase *Get_CurveDataList() const override { return Family; }

    int Modified = 0;
    bool BreakXRange = false;
    bool ValuesLeft = false, ValuesRight = false;
    bool PastesItems = false;
    int Finished = 0, Downs = 0;
    QObject *LegendObject = nullptr;
    TCurveDataListBase *Family = nullptr;
    std::vector<TMaximizingTypes> AutoX;
    std::vector<TGraphAxisSet> Updates;
    std::vector<TGraphAxisTypes> Ranges, Layouts;
    std::vector<TGraphLegendItemTypes> Legends;
};

// ---------------------------------------------------------------------------
// x-axis properties and zoom undo

TEST_F(InputFixture, EveryXAxisSetterMarksTheGraphModifiedOnce)
{
    TProbeGraph G;
    // The order of the rows matters to the checks after the loop. The log type is set before the
    // linear-only flag, so the flag has something to mask, and the undo comes after a range has
    // been set.
    const std::pair<const char *, std::function<void()>> setters[] = {
        {"type", [&] { G.Set_xAxisType(dat_log); }},
        {"lin only", [&] { G.Set_xLinOnly(true); }},
        {"shift", [&] { G.Set_xLigShift(2.5); }},
        {"step", [&] { G.Set_xStep(G.Get_xStep()); }},
        {"range", [&] { G.Set_xRange({20, 20000}); }},
        {"undo", [&] { G.ResetRange_xAxis(); }},
    };
    for (const auto &[name, set] : setters) {
        // Taking the count before each call ties a failure to the setter named in that row, and an
        // extra report does not spill over into the next one.
        const int before = G.Modified;
        set();
        EXPECT_EQ(G.Modified, before + 1) << name;
    }
    EXPECT_TRUE(G.Get_xLinOnly());
    EXPECT_EQ(G.Get_xAxisType(), dat_lin); // a linear-only axis reads linear
    // Clearing the flag brings the log type back, which shows that linear-only masks the stored
    // type on reading and does not overwrite it.
    G.Set_xLinOnly(false);
    EXPECT_EQ(G.Get_xAxisType(), dat_log);
    EXPECT_EQ(G.Get_xLigShift(), 2.5);
}

TEST_F(InputFixture, ZoomUndoReturnsToTheRangeBeforeTheZoom)
{
    TProbeGraph G;
    G.Set_xRange({0, 100});
    // The second range is the zoom. Setting it has to keep {0, 100} aside, because the reset below
    // takes no argument and must find the old range by itself.
    G.Set_xRange({10, 20});
    EXPECT_EQ(G.Get_xRange(), (TMinMaxRec{10, 20}));
    G.ResetRange_xAxis();
    EXPECT_EQ(G.Get_xRange(), (TMinMaxRec{0, 100}));
}

// ---------------------------------------------------------------------------
// Range records

TEST_F(InputFixture, RangeRecordsOfEveryAxisCarryTheLayoutAndTheXAxis)
{
    TProbeGraph G;
    G.resize(500, 300);
    // The rectangles compared below come from the layout, so it has to be computed for the new
    // size first.
    G.SizeAll();
    G.Set_xRange({20, 20000});
    G.Set_xAxisType(dat_log);
    G.Set_RangeShifting(gar_xAxis, true);
    G.Set_Decimals(gar_xAxis, 2);
    // Five getters have to agree on the shared part of the record: layout, graph type and x axis.
    // The axis type, range and decimals of the axis itself are compared for the x axis alone.
    for (TGraphAxisTypes at : {gar_xAxis, gar_yAxis, gar_zLAxis, gar_zRAxis, gar_zAxis}) {
        TGraphRangeRec RE;
        switch (at) {
        case gar_xAxis:
            RE = G.Get_xRangeEx();
            break;
        case gar_yAxis:
            RE = G.Get_yRangeEx();
            break;
        case gar_zLAxis:
            RE = G.Get_zLRangeEx();
            break;
        case gar_zRAxis:
            RE = G.Get_zRRangeEx();
            break;
        default:
            RE = G.Get_zRangeEx();
            break;
        }
        EXPECT_EQ(RE.GraphAxisType, at);
        EXPECT_EQ(RE.GR, G.GraphRect());
        EXPECT_EQ(RE.NLR, G.GraphRects().NumLeg);
        EXPECT_EQ(RE.Spacer, G.Get_Spacer());
        EXPECT_EQ(RE.GraphType, gt_Cartesian);
        EXPECT_EQ(RE.xAxisType, dat_log);
        EXPECT_EQ(RE.xR, (TMinMaxRec{20, 20000}));
        // The offset follows the font height of the numbers, so the expected value is computed
        // from the graph and not written as a pixel count that would change with the font.
        EXPECT_EQ(RE.YLegOffset, Get_TwoThirds(G.Get_FontHeight(glg_Numbers)));
        // Only the x axis shifts in the base, whatever the x axis does.
        EXPECT_EQ(RE.IsShifting, at == gar_xAxis) << at;
        if (at == gar_xAxis) {
            EXPECT_EQ(RE.AxisType, dat_log);
            EXPECT_EQ(RE.R, (TMinMaxRec{20, 20000}));
            EXPECT_EQ(RE.DeciUnits.D, 2);
            EXPECT_TRUE(IsValid_GraphRange(RE));
        } else {
            EXPECT_EQ(RE.R, TMinMaxRec{}) << at; // the descendants complete them
        }
    }
    EXPECT_FALSE(G.Get_RangeShifting(gar_zLAxis));
    // If the base applied the flag without looking at the axis, this call would switch off the
    // shifting of the x axis. That is what the next line rules out.
    G.Set_RangeShifting(gar_zLAxis, false); // ignored: the x axis keeps shifting
    EXPECT_TRUE(G.Get_RangeShifting(gar_xAxis));
}

TEST_F(InputFixture, TheViewRecordNamesTheXAxisAndThePlot)
{
    TProbeGraph G;
    G.SizeAll();
    G.Set_xRange({20, 20000});
    G.Set_xLigShift(3);
    G.Set_Units(gar_xAxis, ut_Frequency);
    const TGraphViewRec V = G.Get_GraphView();
    EXPECT_EQ(V.GraphType, gt_Cartesian);
    EXPECT_EQ(V.xRange, (TMinMaxRec{20, 20000}));
    EXPECT_EQ(V.xLigShift, 3);
    EXPECT_EQ(V.xUnits, ut_Frequency);
    EXPECT_EQ(V.GraphRect, G.GraphRect());
    EXPECT_FALSE(V.HasLegend);
}

// ---------------------------------------------------------------------------
// Ranging and updates

TEST_F(InputFixture, AutoRangeTouchesTheXAxisWhenAskedOrWhenItsRangeIsUnusable)
{
    struct TCase
    {
        TGraphAxisSet Set;
        bool Broken;
        size_t Calls;
    };
    // An axis set that names only value axes must leave the x axis alone. The last row asks for no
    // axis at all, yet expects one call, because a range that cannot be drawn forces the ranging.
    const TCase cases[] = {
        {{}, false, 0},
        {{gar_zLAxis, gar_zRAxis}, false, 0},
        {{gar_xAxis}, false, 1},
        {{}, true, 1},
    };
    for (const TCase &c : cases) {
        TProbeGraph G;
        G.Set_xRange({0, 100});
        G.SizeAll();
        // Without this check the rows that expect no call could fail for the wrong reason: an x
        // range that was already unusable before BreakXRange came into play.
        ASSERT_TRUE(IsValid_GraphRange(G.Get_xRangeEx()));
        // Setting the range and sizing may have gone through the same hook. Clearing here leaves
        // only the calls that AutoRange makes.
        G.AutoX.clear();
        G.BreakXRange = c.Broken;
        G.AutoRange(c.Set);
        ASSERT_EQ(G.AutoX.size(), c.Calls) << c.Broken;
        if (c.Calls) {
            EXPECT_EQ(G.AutoX[0], max_Full);
        }
    }
}

TEST_F(InputFixture, UpdatesRangeEveryAxisOrTheValueAxesAndTellTheHost)
{
    TProbeGraph G;
    int told = 0;
    G.OnUpdateGraph = [&](TSender S) {
        EXPECT_EQ(S, &G);
        ++told;
    };
    // The two calls end in the same virtual method with different sets: five axes for the full
    // update, the three z axes for the values. The x and y ranges are therefore left out when only
    // values change.
    G.UpdateGraph();
    G.UpdateGraph_Values();
    ASSERT_EQ(G.Updates.size(), 2u);
    EXPECT_EQ(G.Updates[0],
              (TGraphAxisSet{gar_xAxis, gar_yAxis, gar_zLAxis, gar_zRAxis, gar_zAxis}));
    EXPECT_EQ(G.Updates[1], (TGraphAxisSet{gar_zLAxis, gar_zRAxis, gar_zAxis}));
    EXPECT_EQ(told, 2);
}

TEST_F(InputFixture, AnOrdinateShowsWithVisibleValuesOrAnActiveDefaultRange)
{
    TProbeGraph G;
    EXPECT_FALSE(G.ShowOrdiLeft());
    EXPECT_FALSE(G.ShowOrdiRight());
    G.ValuesLeft = true;
    EXPECT_TRUE(G.ShowOrdiLeft());
    EXPECT_FALSE(G.ShowOrdiRight());
    // The right ordinate has no values here, so it shows on the strength of its default range
    // alone. Below, the two reasons are swapped, to show that either one is enough and that each
    // side is judged by itself.
    G.Set_DefRangeActive(gar_zRAxis, true);
    EXPECT_TRUE(G.ShowOrdiRight());
    G.ValuesLeft = false;
    G.ValuesRight = true;
    G.Set_DefRangeActive(gar_zRAxis, false);
    EXPECT_FALSE(G.ShowOrdiLeft());
    EXPECT_TRUE(G.ShowOrdiRight());
}

TEST_F(InputFixture, SizingNeedsSidesAndAHandler)
{
    TProbeGraph G;
    EXPECT_FALSE(G.HasSizing());
    int sized = 0;
    const TGraphSizingEvent handler = [&](TSender, TGraphSizingDirTypes, bool, TWHRec) { ++sized; };
    // Sides without a handler, then a handler without sides: both halves are tested alone before
    // the complete setup, so HasSizing cannot rest on one of them.
    G.Setup_Sizing({dtRight, dtBottom}, gsm_OuterFrame, nullptr);
    EXPECT_FALSE(G.HasSizing());
    G.Setup_Sizing({}, gsm_GraphArea, handler);
    EXPECT_FALSE(G.HasSizing());
    G.Setup_Sizing({dtRight}, gsm_OuterFrame, handler);
    EXPECT_TRUE(G.HasSizing());
    EXPECT_EQ(G.SizingSet(), TDirSet{dtRight});
    EXPECT_EQ(G.SizingMode(), gsm_OuterFrame);
    // Calling the event directly shows that Setup_Sizing stored the given handler for the outer
    // frame mode, without having to drag an edge.
    G.OnOuterSizing(&G, gsd_Fixed, false, {});
    EXPECT_EQ(sized, 1);
    G.StyleLayout().FGrid.SizingType = gsz_AspectRatio;
    G.Set_SizingType_Window();
    EXPECT_EQ(G.StyleLayout().FGrid.SizingType, gsz_Window);
}

// ---------------------------------------------------------------------------
// Legend formats

TEST_F(InputFixture, UserLegendsAreProtectedAndShownWithoutTheirMark)
{
    TProbeGraph G;
    // The return value tells whether the legend was taken. It is true while no typed legend stands
    // in the way, and an accepted text counts as a modification.
    EXPECT_TRUE(G.Set_UserLegendStr(gar_zLAxis, "Level"));
    EXPECT_EQ(G.Get_LegendStr(gar_zLAxis), "Level");
    EXPECT_EQ(G.Modified, 1);
    // The trailing CR LF is the mark of a typed legend. It stays in the stored text, where
    // Get_LegendFormat with false still shows it, and is cut off for display.
    G.Set_LegendStr(gar_zLAxis, "Typed\r\n");
    EXPECT_EQ(G.Modified, 2);
    EXPECT_EQ(G.Get_LegendStr(gar_zLAxis), "Typed");
    EXPECT_EQ(G.Get_LegendFormat(gar_zLAxis, false).LegendStr, "Typed\r\n");
    EXPECT_EQ(G.Get_LegendFormat(gar_zLAxis, true).LegendStr, "Typed");
    // A refused legend must leave the graph as it was: the typed text stays and the modified count
    // remains 2, so nobody is told about a change that did not happen.
    EXPECT_FALSE(G.Set_UserLegendStr(gar_zLAxis, "Automatic"));
    EXPECT_EQ(G.Get_LegendStr(gar_zLAxis), "Typed");
    EXPECT_EQ(G.Modified, 2);
    // Only the typed legend of that axis is protected.
    EXPECT_TRUE(G.Set_UserLegendStr(gar_zRAxis, "Phase"));
}

TEST_F(InputFixture, LegendFormatsAreKeptPerGraphTypeAndAxis)
{
    TProbeGraph G;
    G.Set_LegendStrUnits(gar_zLAxis, "Pressure", ut_Pressure);
    G.Set_LegendStr(gar_xAxis, "Frequency");
    // A Cartesian graph has no slot for a y legend, so the text is dropped and reads back empty.
    // It must not land on another axis either, which the texts checked below would show.
    G.Set_LegendStr(gar_yAxis, "ignored on a curve graph");
    EXPECT_EQ(G.Get_LegendStr(gar_zLAxis), "Pressure");
    EXPECT_EQ(G.Get_Units(gar_zLAxis, btReal), ut_Pressure);
    EXPECT_EQ(G.Get_LegendStr(gar_yAxis), "");
    // Changing the type switches to another set of formats and leaves the Cartesian one in place.
    // That is why the old texts are back, without being set again, once the type returns at the
    // end.
    G.Set_GraphType(gt_Contour);
    EXPECT_NE(G.Get_LegendStr(gar_xAxis), "Frequency");
    EXPECT_EQ(G.Get_LegendStr(gar_zLAxis), ""); // a contour graph keeps no left ordinate
    G.Set_LegendStr(gar_yAxis, "Height");
    EXPECT_EQ(G.Get_LegendStr(gar_yAxis), "Height");
    G.Set_GraphType(gt_Cartesian);
    EXPECT_EQ(G.Get_LegendStr(gar_xAxis), "Frequency");
    EXPECT_EQ(G.Get_LegendStr(gar_zLAxis), "Pressure");
}

TEST_F(InputFixture, UnitsFollowTheBodeViewAndDecimalsTheRealView)
{
    TProbeGraph G;
    // The unit is stored once, as voltage, and the view is applied on reading. Real and imaginary
    // keep the stored unit, level and level with phase read as level, phase reads as degrees. The
    // three decimals pass through unchanged in the five views.
    G.Set_DeciUnits(gar_zRAxis, {3, ut_Voltage});
    G.Set_Decimals(gar_zLAxis, 4);
    G.Set_Units(gar_zLAxis, ut_Voltage);
    struct TCase
    {
        TBodeTypes Bode;
        TUnitTypes Unit;
    };
    for (const TCase &c :
         {TCase{btReal, ut_Voltage}, TCase{btImag, ut_Voltage}, TCase{btLevel, ut_Level},
          TCase{btLevelPhase, ut_Level}, TCase{btPhase, ut_Degree}}) {
        EXPECT_EQ(G.Get_Units(gar_zLAxis, c.Bode), c.Unit) << c.Bode;
        EXPECT_EQ(G.Get_DeciUnits(gar_zRAxis, c.Bode).U, c.Unit) << c.Bode;
        EXPECT_EQ(G.Get_DeciUnits(gar_zRAxis, c.Bode).D, 3) << c.Bode;
    }
    EXPECT_EQ(G.Get_Decimals(gar_zLAxis), 4);
    // Three setters ran, so the count is 3. The getters in the loop must not add to it.
    EXPECT_EQ(G.Modified, 3);
}

TEST_F(InputFixture, LogDynamicsOfAbscissaeAndOrdinates)
{
    TProbeGraph G;
    TStyleGridStyleRec &S = G.StyleLayout().FGrid;
    S.LogDynAbsc = false;
    S.LogDynOrdi = false;
    // Two flags serve the axes: x and y share the abscissa flag, the z axes and the phase share
    // the ordinate flag. Setting y must therefore show up on x and leave z alone.
    G.Set_LogDyn(gar_yAxis, true);
    EXPECT_TRUE(S.LogDynAbsc);
    EXPECT_FALSE(S.LogDynOrdi);
    EXPECT_TRUE(G.Get_LogDyn(gar_xAxis));
    EXPECT_FALSE(G.Get_LogDyn(gar_zAxis));
    G.Set_LogDyn(gar_zAxis, true);
    EXPECT_TRUE(S.LogDynOrdi);
    for (TGraphAxisTypes at : {gar_zLAxis, gar_zRAxis, gar_Phase})
        EXPECT_TRUE(G.Get_LogDyn(at)) << at;
    G.Set_LogDyn(gar_xAxis, false);
    EXPECT_FALSE(G.Get_LogDyn(gar_yAxis));
    EXPECT_TRUE(G.Get_LogDyn(gar_zRAxis));
    EXPECT_EQ(G.Modified, 3);
    // The range records have to carry the flag of their own group. At this point the abscissae are
    // off and the ordinates on, so a mixed-up flag would be seen.
    EXPECT_FALSE(G.Get_xRangeEx().LogDyn);
    EXPECT_TRUE(G.Get_zLRangeEx().LogDyn);
}

// ---------------------------------------------------------------------------
// Sibling notices

// Two hosts that mirror each other's graphs: each handler sets the other
// graph and passes the notice on.
struct TMirroredPair
{
    TMirroredPair()
    {
        Link(A, B, CountA);
        Link(B, A, CountB);
    }
    static void Link(TKGraph_Base &From, TKGraph_Base &To, int &Count)
    {
        // To and Count are captured by reference and refer to members of the pair, so the handlers
        // are valid as long as the pair lives and stays in place.
        From.OnRangeSetForSibling = [&](TSender, TGraphRangeTypes R) {
            ++Count;
            To.NotifyRangeSetForSibling(R);
        };
        From.OnLegendForSibling = [&](TSender, TGraphAxisTypes at) {
            ++Count;
            To.NotifyLegendForSibling(at);
        };
        From.OnDataPropForSibling = [&](TSender, const TDataPropRec &D) {
            ++Count;
            To.NotifyDataPropForSibling(D);
        };
    }
    TKGraph_Base A, B;
    int CountA = 0, CountB = 0;
};

TEST_F(InputFixture, AMirroredPairFollowsOnceAndTheLinkWorksAgain)
{
    const std::pair<const char *, std::function<void(TKGraph_Base &)>> notices[] = {
        {"range", [](TKGraph_Base &G) { G.NotifyRangeSetForSibling(grt_xAxisRange); }},
        {"legend", [](TKGraph_Base &G) { G.NotifyLegendForSibling(gar_zLAxis); }},
        {"data", [](TKGraph_Base &G) { G.NotifyDataPropForSibling(TDataPropRec{}); }},
    };
    for (const auto &[name, notify] : notices) {
        TMirroredPair P;
        // One notice goes A, handler of A, B, handler of B, and back to A, where it has to end.
        // Each handler has then run once, which gives 1 and 1.
        notify(P.A);
        EXPECT_EQ(P.CountA, 1) << name;
        EXPECT_EQ(P.CountB, 1) << name; // the sibling follows
        // Two more notices, one started from each side, add one to both counts each time: 1 + 2 =
        // 3. A guard that stayed set after the first round would leave the counts lower.
        notify(P.A);
        notify(P.B);
        EXPECT_EQ(P.CountA, 3) << name;
        EXPECT_EQ(P.CountB, 3) << name;
    }
}

TEST_F(InputFixture, NoticesReachTheirOwnEventsAndAThrowingHandlerFreesTheLink)
{
    TKGraph_Base G;
    EXPECT_FALSE(G.HasNotifyRangeSetForSibling());
    EXPECT_FALSE(G.HasNotifyLegendForSibling());
    EXPECT_FALSE(G.HasNotifyDataPropForSibling());
    // With no handler set the call has to return quietly, since callers are not obliged to ask
    // HasNotifyRangeSetForSibling first.
    G.NotifyRangeSetForSibling(grt_None); // nobody listens
    std::vector<TGraphRangeTypes> own, sibling;
    G.OnRangeSet = [&](TSender, TGraphRangeTypes R) { own.push_back(R); };
    G.OnRangeSetForSibling = [&](TSender, TGraphRangeTypes R) {
        sibling.push_back(R);
        if (R == grt_xAxisAuto)
            throw std::runtime_error("host failed");
    };
    TDataPropRec seen;
    G.OnDataPropForSibling = [&](TSender, const TDataPropRec &D) { seen = D; };
    G.OnLegendForSibling = [&](TSender, TGraphAxisTypes) {};
    EXPECT_TRUE(G.HasNotifyRangeSetForSibling());
    EXPECT_TRUE(G.HasNotifyLegendForSibling());
    EXPECT_TRUE(G.HasNotifyDataPropForSibling());
    G.NotifyRangeSet(grt_zAxisRange);
    // The exception must reach the caller and still release the guard against returning notices.
    // The grt_yAxisRange notice after it would otherwise be swallowed and would not appear in the
    // sibling list.
    EXPECT_THROW(G.NotifyRangeSetForSibling(grt_xAxisAuto), std::runtime_error);
    G.NotifyRangeSetForSibling(grt_yAxisRange);
    EXPECT_EQ(own, (std::vector<TGraphRangeTypes>{grt_zAxisRange}));
    EXPECT_EQ(sibling, (std::vector<TGraphRangeTypes>{grt_xAxisAuto, grt_yAxisRange}));
    TDataPropRec D;
    D.LevelRef = 2e-5;
    G.NotifyDataPropForSibling(D);
    EXPECT_EQ(seen, D);
}

TEST_F(InputFixture, TransposingTheSphericalAnglesOfTheFamily)
{
    TProbeGraph G;
    G.TransposeSphAngles(); // no family: nothing
    TCurveDataListGraph family(nullptr);
    TCurveDataGraph *c = family.Add_Curve(2, false, QString());
    c->Point_Add(0, 1, 0);
    c->Point_Add(1, 2, 0);
    c->ExtParam.CoordType = gcs_Spherical;
    // The first component is kept and the two angles change places, so {1, 30, 60} becomes {1, 60,
    // 30}. Unequal angles are needed here, as equal ones would hide a transpose that did nothing.
    c->ExtParam.Coord = T3Vector{1, 30, 60};
    G.Family = &family;
    G.TransposeSphAngles();
    EXPECT_EQ(c->ExtParam.Coord, (T3Vector{1, 60, 30}));
}

// ---------------------------------------------------------------------------
// Snapping to grid lines

// Main grid lines every 2 on x (columns 100 .. 600 for 0 .. 10) and on y
// (rows 320 .. 80 for -4 .. 4).
void Add_TestGrid(TMarkerTestGraph &G)
{
    // The arguments are the value and then the two end points of the line. For v = 4 the column is
    // 100 + 50 * 4 = 300, and in the second loop the row is 200 - 30 * 4 = 80, so larger ordinates
    // lie higher up.
    for (int v = 0; v <= 10; v += 2)
        G.DrawGridList_Main().Add_Line(double(v), 100 + 50 * v, 50, 100 + 50 * v, 350, gtt_Line,
                                       false);
    for (int v = -4; v <= 4; v += 2)
        G.DrawGridList_Main().Add_Line(double(v), 100, 200 - 30 * v, 600, 200 - 30 * v, gtt_Line,
                                       false);
}

TEST_F(InputFixture, AStepAnswersForTheValueItLeavesNotTheOneItWasGiven)
{
    TMarkerTestGraph G;
    Add_TestGrid(G);
    struct Case
    {
        const char *Name;
        TDirTypes Dir;
        bool Large;
        double Given;
        // Pixel and value disagree on purpose in the rows outside the plot. A value of 15 is shown
        // at column 600, the end for 10, so a large step left must give 10 - 0.2 = 9.8 and not
        // 14.8.
        int32_t Pixel; // where the caller shows the value: clamped into the plot
        double Result;
    };
    // A bracket of 100 of 500 pixels (60 of 300 rows) steps by a tenth of its
    // span with the large step, by a hundredth without.
    const Case cases[] = {
        {"inside, right, large", dtRight, true, 5, 350, 5.2},
        {"inside, left, small", dtLeft, false, 5, 350, 4.98},
        {"inside, a step beyond the end stays", dtRight, true, 9.9, 595, 9.9},
        {"above, left, large", dtLeft, true, 15, 600, 9.8},
        {"above, right: to the end", dtRight, true, 15, 600, 10},
        {"below, right, small", dtRight, false, -3, 100, 0.02},
        {"below, left: to the end", dtLeft, true, -3, 100, 0},
        {"above the ordinate, down", dtBottom, true, 7, 50, 4.99},
        {"below the ordinate, up", dtTop, false, -8, 350, -4.999},
    };
    for (const Case &c : cases) {
        double v = c.Given;
        EXPECT_TRUE(G.RoundToGridLines(c.Dir, c.Pixel, c.Large, v)) << c.Name;
        EXPECT_NEAR(v, c.Result, 1e-12) << c.Name;
    }
}

// Where two grid levels have a line on the same pixel, the lists go to the
// bracket search as main, first sub and second sub grid: the later level is
// the line below the pixel, the earlier the line above it.
TEST_F(InputFixture, SnappingTakesTheGridLevelsInTheirOrder)
{
    struct Case
    {
        const char *Name;
        TGraphGridLevelTypes Level; // the level of the line on a main line
        double Value;
        int32_t Column;
        double Snapped, StepRight;
    };
    // Between the main lines 4 and 6 (columns 300 and 400): a span of 1.996
    // snaps by 0.1996, one of 2 by 0.2.
    const Case cases[] = {
        {"second sub level below", glt_Sub2, 4.004, 300, 4.99, 5.3892},
        {"first sub level below", glt_Sub1, 4.004, 300, 4.99, 5.3892},
        {"second sub level above", glt_Sub2, 6.004, 400, 5, 5.2},
    };
    for (const Case &c : cases) {
        TMarkerTestGraph G;
        Add_TestGrid(G);
        // Only the two sub levels occur in the table, so a level other than glt_Sub1 means the
        // second sub grid.
        TDrawGridList &L = c.Level == glt_Sub1 ? G.DrawGridList_Sub1() : G.DrawGridList_Sub2();
        L.Add_Line(c.Value, c.Column, 50, c.Column, 350, gtt_Line, false);
        double v = 5;
        G.RoundToGridLines(hv_Horiz, 350, true, v);
        EXPECT_NEAR(v, c.Snapped, 1e-12) << c.Name;
        // The snap above has changed v, so the step has to start from 5 again.
        v = 5;
        EXPECT_TRUE(G.RoundToGridLines(dtRight, 350, true, v)) << c.Name;
        EXPECT_NEAR(v, c.StepRight, 1e-12) << c.Name;
    }
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(InputFixture, EnterOpensTheRangeDialogUnlessDialogsOrKeysAreOff)
{
    struct TCase
    {
        bool NoDialogs, NoKeys;
        int Key;
        Qt::KeyboardModifiers Mods;
        size_t Ranges;
    };
    // The first two rows are the accepted ways to open the range dialog, and the keypad modifier
    // must not get in the way. The others each change one thing that has to keep it closed: the
    // control key, a switch, or another key.
    const TCase cases[] = {
        {false, false, Qt::Key_Return, Qt::NoModifier, 1},
        {false, false, Qt::Key_Enter, Qt::KeypadModifier, 1},
        {false, false, Qt::Key_Return, Qt::ControlModifier, 0}, // the other command
        {true, false, Qt::Key_Return, Qt::NoModifier, 0},
        {true, false, Qt::Key_Return, Qt::ControlModifier, 0},
        {false, true, Qt::Key_Enter, Qt::NoModifier, 0},
        {false, true, Qt::Key_Return, Qt::ControlModifier, 0},
        {false, false, Qt::Key_Space, Qt::NoModifier, 0},
    };
    for (const TCase &c : cases) {
        TProbeGraph G;
        G.Set_NoDialogs(c.NoDialogs);
        if (c.NoKeys)
            G.NoKeyBoard();
        QKeyEvent e(QEvent::KeyPress, c.Key, c.Mods);
        // Sending the event straight to the widget needs neither a shown window nor the focus, so
        // the table runs without a window system giving it the keyboard.
        QCoreApplication::sendEvent(&G, &e);
        ASSERT_EQ(G.Ranges.size(), c.Ranges) << c.Key << " " << c.NoDialogs << c.NoKeys;
        if (c.Ranges) {
            // The key names no axis, so the dialog is asked for with gar_DontCare.
            EXPECT_EQ(G.Ranges[0], gar_DontCare);
        }
    }
}

// A parent that counts the keys its child let through.
class TKeyParent : public QWidget
{
public:
    void keyPressEvent(QKeyEvent *e) override
    {
        Keys.push_back(e->key());
        e->accept();
    }
    std::vector<int> Keys;
};

TEST_F(InputFixture, ArrowKeysStayWithTheGraphUntilTheKeyboardIsOff)
{
    TKeyParent parent;
    auto *G = new TProbeGraph(&parent);
    const int arrows[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (int k : arrows) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(G, &e);
    }
    EXPECT_TRUE(parent.Keys.empty());
    // An ordinary letter has to pass through. Without this check, a graph that swallowed the whole
    // keyboard would also pass the arrow test above.
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(G, &other);
    EXPECT_EQ(parent.Keys, std::vector<int>{Qt::Key_A});
    // Once the keyboard is off the arrows must be ignored, not just left without effect. The host
    // sees them in the order they were pressed, after the earlier A.
    G->NoKeyBoard();
    EXPECT_TRUE(G->KeyBoardOff());
    for (int k : arrows) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(G, &e);
    }
    EXPECT_EQ(parent.Keys,
              (std::vector<int>{Qt::Key_A, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}));
}

TEST_F(InputFixture, AKeyOtherThanShiftOrCtrlRestoresTheDefaultCursor)
{
    TProbeGraph G;
    G.setCursor(Qt::CrossCursor);
    // Shift and Ctrl modify a mouse action, so pressing them must leave the cursor shape alone.
    // The cross set by hand shows whether a key has touched it.
    for (int k : {Qt::Key_Shift, Qt::Key_Control}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QCoreApplication::sendEvent(&G, &e);
        EXPECT_EQ(G.cursor().shape(), Qt::CrossCursor) << k;
    }
    QKeyEvent e(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&G, &e);
    EXPECT_EQ(G.cursor().shape(), Qt::ArrowCursor);
}

// ---------------------------------------------------------------------------
// Focus and mouse

// A window with a graph, an edit beside it and a legend object of the graph.
struct TFocusWindow
{
    TFocusWindow()
    {
        // The layout belongs to the window, so adding the widgets makes them its children and the
        // window deletes them. The raw pointers do not own anything, and a test may delete the
        // graph early because Qt then takes it out of its parent.
        auto *lay = new QVBoxLayout(&Window);
        G = new TProbeGraph;
        Edit = new QLineEdit;
        Legend = new QLineEdit;
        G->LegendObject = Legend;
        lay->addWidget(G);
        lay->addWidget(Edit);
        lay->addWidget(Legend);
        Window.resize(400, 400);
        Window.show();
        Window.activateWindow();
        // Focus changes take effect only in an active window, so the constructor waits for that.
        // An ASSERT cannot be used in a constructor, hence EXPECT, and the test goes on after a
        // failure here.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
    QWidget Window;
    TProbeGraph *G;
    QLineEdit *Edit;
    QLineEdit *Legend;
};

TEST_F(InputFixture, TheGraphIsActiveWhileItOrItsLegendHasTheFocus)
{
    TFocusWindow W;
    W.Edit->setFocus();
    EXPECT_FALSE(W.G->IsActive());
    W.G->setFocus();
    EXPECT_TRUE(W.G->IsActive());
    W.Edit->setFocus();
    EXPECT_FALSE(W.G->IsActive());
    // The focus moves to the legend object without passing through the graph, so the graph has to
    // learn of it from the application's focus change and compare the widget with GetLegendObject.
    W.Legend->setFocus();
    EXPECT_TRUE(W.G->IsActive());
    W.Edit->setFocus();
    EXPECT_FALSE(W.G->IsActive());
    // A focused graph that goes hands the focus on without hearing of it.
    W.G->setFocus();
    W.G->LegendObject = nullptr;
    // The graph still has the focus when it is deleted. Moving the focus to the edit afterwards
    // would show a graph that was still listening for focus changes after its end.
    delete W.G;
    W.Edit->setFocus();
    EXPECT_TRUE(W.Edit->hasFocus());
}

// A host may keep the graph out of the click focus; a press still gives it
// the focus.
TEST_F(InputFixture, APressRunsTheLayersThenTakesTheFocus)
{
    TFocusWindow W;
    // With this policy Qt does not give the focus on a click, so the focus seen below can only
    // come from the graph's own handling of the press. Starting from the edit makes the change
    // visible.
    W.G->setFocusPolicy(Qt::NoFocus);
    W.Edit->setFocus();
    QTest::mousePress(W.G, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    EXPECT_EQ(W.G->Downs, 1);
    EXPECT_TRUE(W.G->hasFocus());
    EXPECT_TRUE(W.G->IsActive());
    // The release ends the press, so no mouse action is left open when the window is destroyed.
    QTest::mouseRelease(W.G, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
}

TEST_F(InputFixture, LostMouseEndsTheMouseActionOnPopupsAndOtherWindows)
{
    TProbeGraph G;
    struct TCase
    {
        Qt::FocusReason Reason;
        int Finished;
    };
    // Tab and mouse focus changes stay within the window and leave a running action alone. A popup
    // or another window may take the release of the button, so those two reasons have to end the
    // action.
    for (const TCase &c : {TCase{Qt::TabFocusReason, 0}, TCase{Qt::MouseFocusReason, 0},
                           TCase{Qt::PopupFocusReason, 1}, TCase{Qt::ActiveWindowFocusReason, 1}}) {
        G.Finished = 0;
        QFocusEvent e(QEvent::FocusOut, c.Reason);
        QCoreApplication::sendEvent(&G, &e);
        EXPECT_EQ(G.Finished, c.Finished) << c.Reason;
    }
    G.Finished = 0;
    // Losing the window's activation must end the action by itself, even where no focus event
    // comes with it.
    QEvent off(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(&G, &off);
    EXPECT_EQ(G.Finished, 1);
}

// What the layers' double-click on an axis title finds: the list's hit test
// on a laid-out graph names the title under the mouse.
TEST_F(InputFixture, TheXAxisTitleOfALaidOutGraphAnswersItsPoint)
{
    TProbeGraph G;
    G.Set_LegendStr(gar_xAxis, "Frequency");
    G.resize(500, 300);
    G.show();
    G.SizeAll();
    // The legend list is read after sizing and drawing the grid, since the title's text rectangle
    // depends on the finished layout.
    G.Update_GridBitmap();
    const TDrawAxisLegendList &L = G.DrawAxisLegendList();
    const TAxisLegend *title = nullptr;
    for (int32_t i = 0; i < L.Count(); ++i)
        if (L.Legend(i)->Params().ItemType == glt_xAxis)
            title = L.Legend(i);
    ASSERT_NE(title, nullptr);
    const TRect box = title->Get_TextRect();
    // The start value differs from both expected answers, so the checks prove that the hit test
    // writes its result: glt_xAxis on a hit, glt_Number on a miss.
    TGraphLegendItemTypes item = glt_Header;
    ASSERT_TRUE(L.MouseDownCheck({(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2}, item));
    EXPECT_EQ(item, glt_xAxis);
    // Five pixels inside the corner of the plot is away from the titles, so the test must answer
    // false and also overwrite the glt_xAxis left from the hit.
    EXPECT_FALSE(L.MouseDownCheck({G.GraphRect().Left + 5, G.GraphRect().Top + 5}, item));
    EXPECT_EQ(item, glt_Number);
}

// ---------------------------------------------------------------------------
// Private messages

TEST_F(InputFixture, DialogMessagesOpenTheRangeLayoutAndLegendDialogs)
{
    TProbeGraph G;
    // Posted events go to the queue, which takes ownership of them, so they are made with new and
    // nothing happens until processEvents. The second parameter names the axis, and the third
    // chooses the dialog: 0 for the range, 1 for the layout.
    QCoreApplication::postEvent(&G, new TMVMessageEvent(cMsg_Dialog, gar_zRAxis, 0));
    QCoreApplication::postEvent(&G, new TMVMessageEvent(cMsg_Dialog, gar_xAxis, 1));
    QCoreApplication::postEvent(&G, new TMVMessageEvent(cMsg_EditLegends, glt_Header, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(G.Ranges, std::vector<TGraphAxisTypes>{gar_zRAxis});
    EXPECT_EQ(G.Layouts, std::vector<TGraphAxisTypes>{gar_xAxis});
    EXPECT_EQ(G.Legends, std::vector<TGraphLegendItemTypes>{glt_Header});
    // Handled, with the message result 1, even when the numbers name nothing.
    for (const auto &[msg, w, l] :
         {std::tuple{cMsg_Dialog, int(gar_zAxis), 0},
          std::tuple{cMsg_Dialog, int(EnumHigh<TGraphAxisTypes>) + 1, 0},
          std::tuple{cMsg_Dialog, -1, 1}, std::tuple{cMsg_Dialog, int(gar_yAxis), 2},
          std::tuple{cMsg_EditLegends, -1, 0}, std::tuple{cMsg_EditLegends, 99, 0}}) {
        TMVMessageEvent e(msg, w, l);
        EXPECT_TRUE(QCoreApplication::sendEvent(&G, &e)) << msg << " " << w;
    }
    EXPECT_EQ(G.Ranges, (std::vector<TGraphAxisTypes>{gar_zRAxis, gar_zAxis}));
    EXPECT_EQ(G.Layouts.size(), 1u);
    EXPECT_EQ(G.Legends.size(), 1u);
}

// ---------------------------------------------------------------------------
// Requests to the main form

// A main form that keeps the requests posted to it.
class TMainForm : public QWidget
{
public:
    bool event(QEvent *e) override
    {
        const int t = int(e->type());
        if (t == cMsg_MainForm_Import || t == cMsg_MainForm_Paste || t == cMsg_MainForm_Export) {
            // The cast is not checked, so it relies on the type test above: events of these three
            // types have to be TMVMessageEvent objects.
            const auto *m = static_cast<TMVMessageEvent *>(e);
            Got.push_back({m->Msg(), m->WParam(), m->LParam()});
            return true;
        }
        return QWidget::event(e);
    }
    std::vector<std::array<int32_t, 3>> Got;
};

// Registers the form for the length of a scope. The destructor body runs before the member Form is
// destroyed, so the global pointer is cleared while the form still exists, and later tests start
// without a main form.
struct TMainFormScope
{
    TMainFormScope()
    {
        // Asking for the window id makes Qt create the native window, so the form has a handle
        // before it is registered although it is not shown.
        Form.winId();
        Set_MainForm(&Form);
    }
    ~TMainFormScope() { Set_MainForm(nullptr); }
    TMainForm Form;
};

TEST_F(InputFixture, PasteImportAndExportArePostedToTheMainForm)
{
    TMainFormScope M;
    TProbeGraph G;
    G.resize(500, 300);
    G.show();
    G.SizeAll();
    const int32_t h = G.GraphServerHandle();
    ASSERT_GE(h, 0);
    const TRect &R = G.GraphRect();
    // The points are given in screen coordinates, as the mouse would report them, and lie just
    // inside the plot: one near the lower left corner, one near the upper right.
    const QPoint lowLeft = G.mapToGlobal(QPoint(R.Left + 5, R.Bottom - 2));
    const QPoint highRight = G.mapToGlobal(QPoint(R.Right - 5, R.Top + 2));
    // The flag decides whether the point counts. With false the request carries gar_DontCare
    // despite the valid point; with true the upper right point gives the right ordinate and the
    // lower left one the x axis.
    G.Execute_Paste(false, {lowLeft.x(), lowLeft.y()});
    G.Execute_Paste(true, {highRight.x(), highRight.y()});
    G.Execute_Import(true, {lowLeft.x(), lowLeft.y()});
    G.Execute_Import(false, {});
    G.Execute_Export();
    // The earlier pastes had to find nothing to take. Now the graph takes the paste itself, so the
    // expected list below ends with the export and has no sixth entry.
    G.PastesItems = true;
    G.Execute_Paste(false, {}); // the graph items were pasted: nothing more
    QCoreApplication::processEvents();
    using A = std::array<int32_t, 3>;
    // Each entry is message, axis and graph handle, in the order of the calls. The handle tells
    // the main form which graph asked, so it has to be the same in all five.
    EXPECT_EQ(M.Form.Got, (std::vector<A>{A{0x880B, gar_DontCare, h}, A{0x880B, gar_zRAxis, h},
                                          A{0x880A, gar_xAxis, h}, A{0x880A, gar_DontCare, h},
                                          A{0x880C, 0, h}}));
    EXPECT_EQ(int(gar_DontCare), 6);
    EXPECT_EQ(G.ScreenPointToGraphAxisType({highRight.x(), highRight.y()}), gar_zRAxis);
}

TEST_F(InputFixture, WithoutAMainFormOrARegistryNothingIsPosted)
{
    {
        // No main form is registered here, so the three calls have to return without posting. The
        // inner block destroys this graph before the units are shut down.
        TProbeGraph G;
        G.Execute_Paste(false, {});
        G.Execute_Import(false, {});
        G.Execute_Export();
        QCoreApplication::processEvents();
    }
    // A graph made before the registry has no handle a host could look up.
    GraphUnits_Shutdown();
    auto G = std::make_unique<TProbeGraph>();
    // The units are started again after the graph was made, which leaves it with a negative handle
    // while the registry exists once more. It also leaves the suite in the state that its teardown
    // expects.
    GraphUnits_Startup();
    ASSERT_LT(G->GraphServerHandle(), 0);
    // A main form is present this time, so the empty list at the end is due to the graph's handle
    // and not to a form that could not be reached.
    TMainFormScope M;
    EXPECT_NO_THROW(G->Execute_Paste(false, {}));
    EXPECT_NO_THROW(G->Execute_Import(false, {}));
    EXPECT_NO_THROW(G->Execute_Export());
    QCoreApplication::processEvents();
    EXPECT_TRUE(M.Form.Got.empty());
}

// ---------------------------------------------------------------------------
// The grids a person sees

// A graph of a given polar half, as the curve graphs keep it.
class TPolarHalfGraph : public TProbeGraph
{
public:
    explicit TPolarHalfGraph(TGraphPolarTypes aType) : FType(aType) {}
    TGraphPolarTypes Get_PolarType() const override { return FType; }

private:
    TGraphPolarTypes FType;
};

// Half matters to the polar rows alone, and gsl_None leaves the step as the graph has it. Name
// also becomes part of a picture's file name, so it has to be usable as one.
struct TShownGrid
{
    const char *Name;
    TGraphTypes Type;
    TGraphPolarTypes Half;
    TAxisTypes Axis;
    TMinMaxRec Range;
    TGraphStepLogTypes Step;
};

// The x axis lays out its grid through the graph: lines on every level and
// numbers inside the picture, with the title beside them.
TEST_F(InputFixture, DecadeBandAndPolarGridsAreDrawnWithTheirNumbers)
{
    const TShownGrid cases[] = {
        {"decade", gt_Cartesian, dpt_Full, dat_log, {20, 20000}, gsl_Dec01},
        {"third_octave", gt_Cartesian, dpt_Full, dat_oct, {20, 20000}, gsl_oct3},
        {"polar_full", gt_Polar, dpt_Full, dat_lin, {-180, 180}, gsl_None},
        {"polar_half", gt_Polar, dpt_SemiHi, dat_lin, {-90, 90}, gsl_None},
    };
    for (const TShownGrid &c : cases) {
        TPolarHalfGraph G(c.Half);
        G.Set_Color(clWhite);
        G.Set_GraphType(c.Type);
        G.Set_LegendStrUnits(gar_xAxis, c.Type == gt_Polar ? "Angle" : "Frequency",
                             c.Type == gt_Polar ? ut_Degree : ut_Frequency);
        G.Set_xAxisType(c.Axis);
        G.Set_xRange(c.Range);
        if (c.Step != gsl_None) {
            TGraphStepRec step = G.Get_xStep();
            (c.Axis == dat_oct ? step.Oct : step.Log) = c.Step;
            step.RoundingMode = rmt_Manual;
            G.Set_xStep(step);
        }
        // The half disc keeps to the top of its widget: a host gives it a
        // widget of its shape.
        G.resize(c.Type == gt_Polar ? 420 : 640, c.Type == gt_Cartesian ? 300
                                                 : c.Half == dpt_Full   ? 420
                                                                        : 240);
        G.show();
        // Showing the widget queues its resize and show events. They are handled first, so that
        // the sizing below works with the final size.
        QCoreApplication::processEvents();
        G.SizeAll();
        G.Update_GridBitmap();
        EXPECT_FALSE(G.xAxis().GridError()) << c.Name;
        EXPECT_GE(G.DrawGridList_Main().Count(), 3) << c.Name;
        const QImage shot = G.grab().toImage();
        // Pictures are written only when the environment variable is set, into a folder that must
        // already exist. The checks do not depend on it, so a normal run leaves no files behind.
        if (const QByteArray dir = qgetenv("ORYX_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) + QString("/grid_%1.png").arg(c.Name));
        const TDrawAxisLegendList &L = G.DrawAxisLegendList();
        int numbers = 0;
        const TRect frame{0, 0, G.width(), G.height()};
        for (int32_t i = 0; i < L.Count(); ++i) {
            const TAxisLegend &T = *L.Legend(i);
            if (T.Params().LegendType != glg_Numbers)
                continue;
            ++numbers;
            const TRect r = T.Get_TextRect();
            // Two pixels of tolerance allow for a text box that reaches slightly past its glyphs.
            // A number further out would be cut off in the picture.
            EXPECT_TRUE(r.Left >= frame.Left - 2 && r.Right <= frame.Right + 2 &&
                        r.Top >= frame.Top - 2 && r.Bottom <= frame.Bottom + 2)
                << c.Name << " " << T.Params().S.toStdString();
        }
        // The count keeps the loop honest: with an empty legend list the position checks above
        // would not run at all and the test would pass without showing a single number.
        EXPECT_GE(numbers, 3) << c.Name;
    }
}

} // namespace
