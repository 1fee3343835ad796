/*
 * Checks a window over a graph's x axis that weights and crops curve data between a lower and an
 * upper edge. Each edge has a main value, where the pass band begins or ends, and a sub value,
 * where its taper reaches zero. Every fixture test gets a new graph and window; most then install
 * one set of edges and look at the result as weights, bounds, legend text, stream bytes, pixel
 * positions or drawn colours. The mouse tests depend on call order: a press picks a handle, a move
 * or pool action works on it, and a release settles the selection or removes an edge.
 */
#include "MVLib/graph/XG_Marker_ProcWin.h"

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_CurveDataList_Procs.h"
#include "support/MarkerGraph.h"
#include "support/StreamBytes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace streambytes;

namespace {

// Holds the graph and the window under test. The graph library's global units are started once
// before the first test of the suite and shut down after the last, while the two objects are
// rebuilt for each test.
class ProcWin : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    void SetUp() override
    {
        // The graph has to exist first, because the window is constructed with a raw pointer to
        // it.
        G = std::make_unique<TMarkerTestGraph>();
        W = std::make_unique<TGraphProcWin>(G.get());
        // The flag is off in a new window, and Active() then reports false whatever the record
        // says, so without this line most tests would see an inactive window.
        W->GenerallyEnabled = true;
    }
    // An active window of the given sides and shapes.
    void Set(TProcWinSideTypes aSide, TProcWinTypes t1, TProcWinTypes t2, double x10, double x11,
             double x21, double x20)
    {
        // Fields not assigned below keep the record's defaults. The arguments run from left to
        // right along the axis: outer lower, inner lower, inner upper, outer upper.
        TGraphProcWinRec P;
        P.Active = true;
        P.SideType = aSide;
        P.WinType1 = t1;
        P.WinType2 = t2;
        P.v1sub = x10;
        P.v1main = x11;
        P.v2main = x21;
        P.v2sub = x20;
        W->Set_ParamRec(P);
        W->ResizeMarker();
    }
    // Members are destroyed in reverse order of declaration, so W goes before the graph it points
    // to. Swapping these two lines would leave W with a dangling pointer during teardown.
    std::unique_ptr<TMarkerTestGraph> G;
    std::unique_ptr<TGraphProcWin> W;
};

// Builds the version-3 payload field by field. Each edge's main value comes before its sub value,
// so the lower pair is in the opposite order to the arguments of Set. Four doubles and three
// 32-bit integers take 32 + 12 = 44 bytes, which puts the active flag at payload offset 44.
QByteArray Payload_v3(double x11, double x10, double x21, double x20, int32_t t1, int32_t t2,
                      int32_t side, bool active, bool used1, bool used2, bool onSel, bool phase)
{
    TBytes B;
    B.F64(x11).F64(x10).F64(x21).F64(x20).I32(t1).I32(t2).I32(side);
    B.Bool(active).U8(0).Bool(used1).Bool(used2).Bool(onSel).Bool(phase);
    return B.B;
}

} // namespace

TEST_F(ProcWin, StartsOffWithItsDefaults)
{
    TGraphProcWin Fresh(G.get());
    EXPECT_FALSE(Fresh.Active());
    EXPECT_FALSE(Fresh.GenerallyEnabled);
    EXPECT_EQ(Fresh.ParamRec().SideType, pwst_Down);
    EXPECT_EQ(Fresh.ParamRec().WinType1, pwt_Heav);
    EXPECT_TRUE(Fresh.OnlyOnSelectedCurves());
    // An inactive window must leave data unchanged, hence weight 1 at an arbitrary abscissa and no
    // bound on either side.
    EXPECT_EQ(Fresh.Calc_Window(3), 1.0);
    double x = 0;
    EXPECT_FALSE(Fresh.Get_LowerBound(x));
    EXPECT_FALSE(Fresh.Get_UpperBound(x));
    EXPECT_TRUE(Fresh.Create_Legend().isEmpty());
    // A window that is not generally enabled stays off whatever it is told.
    Fresh.Set_Active(true);
    EXPECT_FALSE(Fresh.Active());
}

TEST_F(ProcWin, WeightsAtTableAbscissas)
{
    // One weight to check: Side tells which edges exist, T1 and T2 shape the lower and upper edge,
    // and Rect is copied to ApplyRectWin.
    struct Case
    {
        TProcWinSideTypes Side;
        TProcWinTypes T1, T2;
        bool Rect;
        double x, Weight;
    };
    const Case cases[] = {
        // A band with two Hann edges: 1 .. 2 rising, 5 .. 8 falling.
        {pwst_Both, pwt_Cos, pwt_Cos, false, 0.5, 0},
        {pwst_Both, pwt_Cos, pwt_Cos, false, 1.5, 0.5},
        {pwst_Both, pwt_Cos, pwt_Cos, false, 3, 1},
        {pwst_Both, pwt_Cos, pwt_Cos, false, 6.5, 0.5},
        {pwst_Both, pwt_Cos, pwt_Cos, false, 9, 0},
        // Hard edges do not weight without the rectangular mode ...
        {pwst_Up, pwt_Heav, pwt_Heav, false, 0.5, 1},
        {pwst_Down, pwt_Heav, pwt_Heav, false, 9, 1},
        // ... and with it are 0 outside, 0.5 on the edge, 1 inside.
        {pwst_Up, pwt_Heav, pwt_Heav, true, 0.5, 0},
        {pwst_Up, pwt_Heav, pwt_Heav, true, 2, 0.5},
        {pwst_Up, pwt_Heav, pwt_Heav, true, 3, 1},
        {pwst_Down, pwt_Heav, pwt_Heav, true, 5, 0.5},
        {pwst_Down, pwt_Heav, pwt_Heav, true, 6, 0},
        {pwst_Both, pwt_Heav, pwt_Heav, true, 3, 1},
        {pwst_Both, pwt_Heav, pwt_Heav, true, 9, 0},
        // A Hann edge with a taper in the rectangular mode.
        {pwst_Up, pwt_Cos, pwt_Heav, true, 1.5, 0.5},
        {pwst_Down, pwt_Heav, pwt_Cos, true, 6.5, 0.5},
        {pwst_Down, pwt_Heav, pwt_Cos, true, 4, 1},
    };
    for (const Case &c : cases) {
        // All cases share the edges 1, 2, 5 and 8. A Hann taper is at half height midway, so x =
        // 1.5 between 1 and 2 gives 0.5, and so does x = 6.5 between 5 and 8.
        Set(c.Side, c.T1, c.T2, 1, 2, 5, 8);
        // Set does not touch this flag, so it is assigned for every case; otherwise a rectangular
        // case would carry over into the next one.
        W->ApplyRectWin = c.Rect;
        EXPECT_NEAR(W->Calc_Window(c.x), c.Weight, 1e-12)
            << "side " << c.Side << " shapes " << c.T1 << c.T2 << " rect " << c.Rect << " at "
            << c.x;
    }
}

TEST_F(ProcWin, AHannEdgeWithoutTaperIsAStep)
{
    // Inner and outer value are both 2, so the taper has no width to interpolate over. The
    // expected result is the hard step: 0 below, 0.5 exactly on the edge, 1 above.
    Set(pwst_Up, pwt_Cos, pwt_Heav, 2, 2, 5, 8);
    W->ApplyRectWin = true;
    EXPECT_EQ(W->Calc_Window(1), 0.0);
    EXPECT_EQ(W->Calc_Window(2), 0.5);
    EXPECT_EQ(W->Calc_Window(2.5), 1.0);
}

TEST_F(ProcWin, TapersAcrossTheWholeNumberRangeStayWeights)
{
    // The edges' span exceeds the largest double.
    Set(pwst_Both, pwt_Cos, pwt_Cos, -1e308, 1e308, 1.5e308, 1.7e308);
    // The lower taper runs from -1e308 to 1e308. Subtracting the ends directly gives 2e308, which
    // overflows a double to infinity, so the position within the taper has to be found without
    // forming that difference.
    for (double x : {-1e308, -5e307, 0.0, 1e308}) {
        const double w = W->Calc_Window(x);
        // Both comparisons are false for NaN, so this also fails if an overflow turns the weight
        // into something that is not a number.
        EXPECT_TRUE(w >= 0 && w <= 1) << x << " gives " << w;
    }
    // Zero is the middle of the taper, where a Hann edge has half its height.
    EXPECT_NEAR(W->Calc_Window(0), 0.5, 1e-12);
}

TEST_F(ProcWin, BoundsOfEachEdge)
{
    // HasLo and HasHi are the expected return values; Lo and Hi are the values expected in the
    // output arguments, including when the return value is false.
    struct Case
    {
        TProcWinSideTypes Side;
        TProcWinTypes T1, T2;
        double x10, x11, x21, x20;
        bool HasLo, HasHi;
        double Lo, Hi;
    };
    const Case cases[] = {
        {pwst_Both, pwt_Cos, pwt_Cos, 1, 2, 5, 8, true, true, 1, 8},
        {pwst_Both, pwt_Heav, pwt_Heav, 1, 2, 5, 8, true, true, 2, 5},
        {pwst_Up, pwt_Cos, pwt_Cos, 1, 2, 5, 8, true, false, 1, 8},
        {pwst_Down, pwt_Heav, pwt_Cos, 1, 2, 5, 8, false, true, 2, 8},
        // A taper whose outer value is not outside weights as a step and bounds
        // at its inner value.
        {pwst_Both, pwt_Cos, pwt_Cos, 3, 2, 5, 4, true, true, 2, 5},
        {pwst_Both, pwt_Cos, pwt_Cos, 2, 2, 5, 5, true, true, 2, 5},
    };
    for (const Case &c : cases) {
        Set(c.Side, c.T1, c.T2, c.x10, c.x11, c.x21, c.x20);
        // The value -1 appears in no case, so an output left unwritten would show. The getters
        // fill it even for an edge that is absent: the pwst_Up case returns false for the upper
        // bound and still delivers 8.
        double lo = -1, hi = -1;
        EXPECT_EQ(W->Get_LowerBound(lo), c.HasLo);
        EXPECT_EQ(W->Get_UpperBound(hi), c.HasHi);
        EXPECT_EQ(lo, c.Lo) << c.x10 << " " << c.x11;
        EXPECT_EQ(hi, c.Hi) << c.x21 << " " << c.x20;
    }
}

TEST_F(ProcWin, ACropThroughAStepEdgeKeepsWhatTheWindowPasses)
{
    // Outer values on the wrong side: the weights pass 2 .. 5.
    Set(pwst_Both, pwt_Cos, pwt_Cos, 3, 2, 5, 4);
    for (double x : {2.5, 3.5, 4.5})
        EXPECT_EQ(W->Calc_Window(x), 1.0) << x;
    double lo = 0, hi = 0;
    ASSERT_TRUE(W->Get_LowerBound(lo));
    ASSERT_TRUE(W->Get_UpperBound(hi));
    // The bound must be the inner value 2. Taking the outer value 3 would crop away x = 2.5, which
    // the window passes with weight 1; likewise an upper bound of 4 would lose 4.5.
    EXPECT_LE(lo, 2.5);
    EXPECT_GE(hi, 4.5);
}

// The phase-only flag can arrive in a whole record or through its setter, and both routes must
// turn the edge shapes into Hann.
TEST_F(ProcWin, OnlyPhaseForcesHannEdges)
{
    TGraphProcWinRec P;
    P.OnlyPhase = true;
    W->Set_ParamRec(P);
    EXPECT_EQ(W->ParamRec().WinType1, pwt_Cos);
    EXPECT_EQ(W->ParamRec().WinType2, pwt_Cos);
    TGraphProcWin Other(G.get());
    Other.Set_OnlyPhase(true);
    EXPECT_TRUE(Other.OnlyPhase());
    EXPECT_EQ(Other.ParamRec().WinType1, pwt_Cos);
}

TEST_F(ProcWin, LegendTexts)
{
    G->X.DeciUnits = {1, ut_Frequency};
    struct Case
    {
        TProcWinSideTypes Side;
        TProcWinTypes T1, T2;
        const char *Text;
    };
    // The shape of an edge that is absent has no effect, as the pwst_Up case shows. The prefix
    // "W:" comes with the lower edge's part, so a window with only an upper edge starts directly
    // at x21. Hard edges list no outer value.
    const Case cases[] = {
        {pwst_Both, pwt_Cos, pwt_Cos, "W:  x10= 1.0 Hz, x11= 2.0 Hz,  x21= 5.0 Hz, x20= 8.0 Hz"},
        {pwst_Both, pwt_Heav, pwt_Heav, "W:  x11= 2.0 Hz,  x21= 5.0 Hz"},
        {pwst_Up, pwt_Heav, pwt_Cos, "W:  x11= 2.0 Hz"},
        {pwst_Down, pwt_Heav, pwt_Cos, "x21= 5.0 Hz, x20= 8.0 Hz"},
    };
    G->StyleLayout();
    for (const Case &c : cases) {
        Set(c.Side, c.T1, c.T2, 1, 2, 5, 8);
        // Clears what the previous case selected, since the legend is empty unless something is
        // selected.
        W->DeSelectAll();
        EXPECT_TRUE(W->Create_Legend().isEmpty()) << "unselected";
        // The rectangle is large enough to take in the handles wherever the layout puts them.
        W->SelectInRect({0, 0, 10000, 10000});
        TGraphLegendFormatRec F;
        F.DeciUnits = {1, ut_Frequency};
        G->Set_LegendFormat(gar_xAxis, F);
        EXPECT_EQ(W->Create_Legend().toStdString(), c.Text);
    }
}

TEST_F(ProcWin, BlockBytesOfVersionThree)
{
    Set(pwst_Both, pwt_Cos, pwt_Heav, 1, 2, 5, 8);
    W->Set_OnlyOnSelectedCurves(false);
    const QByteArray bytes = Written([&](TKStreamer &S) { W->StreamWriter(S); });
    const QByteArray want = TBytes::Block(
        3, Payload_v3(2, 1, 5, 8, pwt_Cos, pwt_Heav, pwst_Both, true, true, true, false, false));
    EXPECT_EQ(Hex(bytes), Hex(want));
    // The payload is 50 bytes: 44 of numbers and six single-byte fields. The block framing
    // accounts for the other 16.
    EXPECT_EQ(bytes.size(), 66);

    // The raw flag is written, even while the graph has the window disabled.
    W->GenerallyEnabled = false;
    const QByteArray off = Written([&](TKStreamer &S) { W->StreamWriter(S); });
    // The payload begins 12 bytes into the block and the active flag lies 44 bytes into the
    // payload. Active() would be false here, so writing its result instead of the stored flag
    // would lose the setting on saving.
    EXPECT_EQ(off.at(12 + 44), char(1));

    TGraphProcWin Back(G.get());
    auto S = Reader(bytes);
    Back.StreamReader(*S);
    EXPECT_EQ(Back.ParamRec(), W->ParamRec());
    EXPECT_FALSE(Back.OnlyOnSelectedCurves());
    EXPECT_TRUE(Back.IsUsed1());
}

TEST_F(ProcWin, OlderAndNewerBlocks)
{
    TGraphProcWin R(G.get());
    // The default is true, so starting from false makes it visible whether a block overwrites the
    // flag or leaves it alone.
    R.Set_OnlyOnSelectedCurves(false);
    R.Set_OnlyPhase(false);
    TBytes v1;
    // A version-1 payload ends after the two used flags. Version 2 appends the selected-curves
    // flag, and version 3 the phase flag after that.
    v1.F64(2).F64(1).F64(5).F64(8).I32(pwt_Cos).I32(pwt_Heav).I32(pwst_Up);
    v1.Bool(true).U8(0).Bool(false).Bool(false);
    auto S = Reader(TBytes::Block(1, v1.B));
    R.StreamReader(*S);
    EXPECT_FALSE(R.OnlyOnSelectedCurves()) << "a version-1 block keeps the flag";
    EXPECT_EQ(R.ParamRec().SideType, pwst_Up);
    EXPECT_EQ(R.ParamRec().v1sub, 1);
    EXPECT_EQ(R.ParamRec().WinType2, pwt_Heav);

    // A kept phase-only flag still forces two Hann edges after a version-1 or
    // version-2 block.
    R.Set_OnlyPhase(true);
    // The first reader has already consumed its block, so the same bytes need a new one.
    auto S1 = Reader(TBytes::Block(1, v1.B));
    R.StreamReader(*S1);
    EXPECT_TRUE(R.OnlyPhase());
    EXPECT_EQ(R.ParamRec().WinType2, pwt_Cos);
    TBytes v2 = v1;
    v2.Bool(true);
    auto S2 = Reader(TBytes::Block(2, v2.B));
    R.StreamReader(*S2);
    EXPECT_TRUE(R.OnlyOnSelectedCurves()) << "version 2 has the flag";
    EXPECT_TRUE(R.OnlyPhase()) << "version 2 has no phase flag";
    // Cleared so that the flag seen after the next read can only come from the version-3 block.
    R.Set_OnlyPhase(false);

    // Version 3 with the phase flag: two Hann edges, whatever was stored.
    auto S3 = Reader(TBytes::Block(
        3, Payload_v3(2, 1, 5, 8, pwt_Heav, pwt_Heav, pwst_Both, true, false, false, true, true)));
    R.StreamReader(*S3);
    EXPECT_TRUE(R.OnlyPhase());
    EXPECT_EQ(R.ParamRec().WinType1, pwt_Cos);
    EXPECT_EQ(R.ParamRec().WinType2, pwt_Cos);

    // A newer block's extra bytes are passed over.
    QByteArray newer =
        Payload_v3(3, 1, 6, 8, pwt_Cos, pwt_Cos, pwst_Down, false, false, false, true, false);
    // Seven bytes beyond the known fields stand for additions of a later version. The reader has
    // to skip to the end of the block, which the Eof check below confirms; stopping after the last
    // known field would misplace whatever is read next.
    newer.append(QByteArray(7, 'z'));
    auto S4 = Reader(TBytes::Block(4, newer));
    R.StreamReader(*S4);
    EXPECT_EQ(R.ParamRec().v1main, 3);
    EXPECT_EQ(R.ParamRec().SideType, pwst_Down);
    EXPECT_TRUE(S4->Eof());
}

TEST_F(ProcWin, AnOrdinalOutsideItsEnumerationKeepsTheField)
{
    Set(pwst_Both, pwt_Cos, pwt_Heav, 1, 2, 5, 8);
    auto S =
        Reader(TBytes::Block(3, Payload_v3(2, 1, 5, 8, 7, -1, 3, true, false, false, true, false)));
    // The ordinals 7, -1 and 3 belong to no enumerator. The read goes through without an exception
    // and each of the three fields keeps its earlier value, unlike a non-finite edge, which
    // rejects the whole block.
    W->StreamReader(*S);
    EXPECT_EQ(W->ParamRec().WinType1, pwt_Cos);
    EXPECT_EQ(W->ParamRec().WinType2, pwt_Heav);
    EXPECT_EQ(W->ParamRec().SideType, pwst_Both);
}

TEST_F(ProcWin, AnEdgeThatIsNotANumberIsABrokenStreamAndChangesNothing)
{
    Set(pwst_Both, pwt_Cos, pwt_Cos, 1, 2, 5, 8);
    const TGraphProcWinRec before = W->ParamRec();
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        for (int field = 0; field < 4; ++field) {
            // These values, like the shapes, side and active flag in the payload, differ from what
            // Set installed, so even a partial assignment before the exception would show in the
            // record. With the bad value in the last field, three good ones have been read before
            // it.
            double v[4] = {3, 2, 6, 9};
            v[field] = bad;
            auto S =
                Reader(TBytes::Block(3, Payload_v3(v[0], v[1], v[2], v[3], pwt_Heav, pwt_Heav,
                                                   pwst_Up, false, false, false, false, false)));
            EXPECT_THROW(W->StreamReader(*S), EBrokenStream) << field;
            EXPECT_EQ(W->ParamRec(), before);
        }
    }
    // A truncated block leaves it as well.
    const QByteArray whole = TBytes::Block(
        3, Payload_v3(3, 2, 6, 9, pwt_Heav, pwt_Heav, pwst_Up, false, false, false, false, false));
    // Forty bytes end inside the fourth edge value: the payload starts at 12, and that double
    // covers bytes 36 to 43.
    auto S = Reader(whole.left(40));
    EXPECT_ANY_THROW(W->StreamReader(*S));
    EXPECT_EQ(W->ParamRec(), before);
}

TEST_F(ProcWin, HandleGeometryAndHits)
{
    Set(pwst_Both, pwt_Cos, pwt_Heav, 2, 4, 6, 8);
    const TWHRec PS = G->Get_PoolSize();
    ASSERT_GE(PS.W, 2);
    // 0 .. 10 over columns 100 .. 600.
    EXPECT_EQ(W->HandlePoint(gpwc_Main1), (TPoint{300, 50}));
    // One axis unit is 50 columns, so the value 2 lies at 100 + 2 * 50 = 200.
    EXPECT_EQ(W->HandlePoint(gpwc_Sub1), (TPoint{200, 50}));
    EXPECT_EQ(W->HandlePoint(gpwc_Main2), (TPoint{400, 50}));
    // Main handles stand above the plot's top row 50 and Sub handles below it. The rectangles
    // include their last row: from 50 - PS.H - 1 to 48 is exactly PS.H rows.
    const TRect M1 = W->Get_HandleRect(gpwc_Main1, false);
    EXPECT_EQ(M1, (TRect{300 - PS.W / 2, 50 - PS.H - 1, 300 - PS.W / 2 + PS.W - 1, 48}));
    const TRect S1 = W->Get_HandleRect(gpwc_Sub1, false);
    EXPECT_EQ(S1.Left, 200 - PS.W / 2);
    EXPECT_EQ(S1.Top, 52);
    // A hard edge's Sub handle sits under its Main handle, which a click also
    // finds down there.
    const TRect S2 = W->Get_HandleRect(gpwc_Sub2, false);
    // The stored outer value 8 would be column 500, but a hard edge ignores it and the handle
    // stays at the main value's column 400.
    EXPECT_EQ(S2.Left, 400 - PS.W / 2);
    // With true, the rectangle of a hard edge's Main handle reaches down over the Sub handle,
    // which is why the click at row 55 below reports gpwc_Main2.
    EXPECT_EQ(W->Get_HandleRect(gpwc_Main2, true).Bottom, 50 + PS.H + 1);

    EXPECT_TRUE(W->CheckForClick({300, 45}));
    EXPECT_EQ(W->ClickType(), gpwc_Main1);
    EXPECT_EQ(W->Get_CursorID(), 1003);
    EXPECT_TRUE(W->CheckForClick({200, 55}));
    EXPECT_EQ(W->ClickType(), gpwc_Sub1);
    EXPECT_TRUE(W->CheckForClick({400, 55}));
    EXPECT_EQ(W->ClickType(), gpwc_Main2);
    EXPECT_EQ(W->Get_CursorID(), 1004);
    EXPECT_FALSE(W->CheckForClick({350, 45}));
    EXPECT_EQ(W->Get_CursorID(), 0);
    // The pools, with their click margins, also while active.
    EXPECT_TRUE(W->CheckForClick({100 - 2 - PS.W - PS.W, 50 - PS.H}));
    EXPECT_EQ(W->ClickType(), gpwc_Pool1);
    EXPECT_TRUE(W->CheckForClick({600 + 3, 51}));
    EXPECT_EQ(W->ClickType(), gpwc_Pool2);
    EXPECT_EQ(W->Position(), (TPoint{}));

    W->GenerallyEnabled = false;
    EXPECT_FALSE(W->CheckForClick({300, 45}));
}

TEST_F(ProcWin, PoolClicksSwitchEdgesOn)
{
    // The pools respond to a press even while the window is inactive; that is how an edge is
    // brought in.
    W->Set_Active(false);
    ASSERT_TRUE(W->MouseDownCheck({600 + 3, 51}, false));
    EXPECT_EQ(W->SelectedSet(), TGraphProcWinCompSet{gpwc_Main2});
    ASSERT_TRUE(W->EnableFromPoolClick(true));
    EXPECT_TRUE(W->Active());
    EXPECT_EQ(W->ParamRec().SideType, pwst_Down);
    EXPECT_EQ(W->ParamRec().WinType2, pwt_Cos);
    // A new upper edge starts at the right end of the axis, 10, and the lower one added below at
    // the left end, 0.
    EXPECT_EQ(W->ParamRec().v2main, 10);
    EXPECT_EQ(W->ClickType(), gpwc_Main2);

    // The other pool adds the lower edge.
    ASSERT_TRUE(W->MouseDownCheck({97 - G->Get_PoolSize().W, 51}, false));
    ASSERT_TRUE(W->EnableFromPoolClick(false));
    EXPECT_EQ(W->ParamRec().SideType, pwst_Both);
    EXPECT_EQ(W->ParamRec().v1main, 0);

    // A pool click for an edge that exists changes nothing.
    const TGraphProcWinRec before = W->ParamRec();
    ASSERT_TRUE(W->MouseDownCheck({97 - G->Get_PoolSize().W, 51}, false));
    EXPECT_FALSE(W->EnableFromPoolClick(false));
    EXPECT_EQ(W->ParamRec(), before);
}

TEST_F(ProcWin, SelectionByPressAndRelease)
{
    Set(pwst_Both, pwt_Cos, pwt_Cos, 2, 4, 6, 8);
    // A plain press on an unselected handle selects it alone at once.
    EXPECT_TRUE(W->MouseDownCheck({300, 45}, false));
    EXPECT_EQ(W->SelectedSet(), TGraphProcWinCompSet{gpwc_Main1});
    W->MouseUpSelect(false, {300, 45});
    EXPECT_EQ(W->SelectedSet(), TGraphProcWinCompSet{gpwc_Main1});
    // Ctrl toggles on release.
    EXPECT_TRUE(W->MouseDownCheck({400, 45}, true));
    // DoSelect reports what the release will do to a handle: 1 for one about to be selected, -1
    // for one about to be deselected. Until then the selected set stays as it was.
    EXPECT_EQ(W->DoSelect(gpwc_Main2), 1);
    EXPECT_TRUE(W->Selected());
    W->MouseUpSelect(false, {400, 45});
    EXPECT_EQ(W->SelectedSet(), (TGraphProcWinCompSet{gpwc_Main1, gpwc_Main2}));
    // A plain press on a selected one keeps the group for a drag.
    EXPECT_TRUE(W->MouseDownCheck({300, 45}, false));
    EXPECT_EQ(W->SelectedSet(), (TGraphProcWinCompSet{gpwc_Main1, gpwc_Main2}));
    // A miss marks all for deselection; the release applies it.
    EXPECT_FALSE(W->MouseDownCheck({350, 200}, false));
    EXPECT_EQ(W->DoSelect(gpwc_Main1), -1);
    W->MouseUpSelect(false, {350, 200});
    EXPECT_TRUE(W->SelectedSet().isEmpty());
    // The return value tells whether anything was deselected: false here with an empty set, true
    // at the end of the test.
    EXPECT_FALSE(W->DeSelectAll());
    // The columns 250 to 450 cover the Main handles at 300 and 400 but not the Sub handles at 200
    // and 500.
    EXPECT_TRUE(W->SelectInRect({250, 0, 450, 100}));
    EXPECT_EQ(W->SelectedSet(), (TGraphProcWinCompSet{gpwc_Main1, gpwc_Main2}));
    EXPECT_TRUE(W->DeSelectAll());
}

TEST_F(ProcWin, DragsMoveTheEdgesAndKeepTheirOrder)
{
    Set(pwst_Both, pwt_Cos, pwt_Cos, 2, 4, 6, 8);
    // The handle is grabbed at its left border, not its centre, so the test notices if the click
    // offset is left out of the move.
    const int32_t grab = W->Get_HandleRect(gpwc_Main1, false).Left;
    ASSERT_TRUE(W->MouseDownCheck({grab, 45}, false));
    W->SetClickOffset({grab, 45});
    EXPECT_EQ(W->ClickOffset().x, grab - 300);
    // Main1 to 7 (column 450 + offset): the upper edge is pushed right by at
    // least a pool width, the lower taper follows nothing.
    W->Move_Mouse({450 + grab - 300, 45}, false, true);
    EXPECT_DOUBLE_EQ(W->ParamRec().v1main, 7);
    EXPECT_DOUBLE_EQ(W->ParamRec().v1sub, 2);
    // The smallest gap is one pool width in pixels, converted to axis units with 10 units over 500
    // columns. A width of 10 pixels would give 0.2, so the upper edge would be at 7.2 or beyond.
    // The small allowance covers rounding.
    EXPECT_GE(W->ParamRec().v2main, 7 + G->Get_PoolSize().W * 10.0 / 500 - 1e-9);
    EXPECT_GE(W->ParamRec().v2sub, W->ParamRec().v2main);
    EXPECT_FALSE(W->ToBeDeleted());
    // Beyond the plot the handle is marked for deletion and clamped.
    W->Move_Mouse({50, 45}, false, true);
    EXPECT_TRUE(W->ToBeDeleted());
    EXPECT_DOUBLE_EQ(W->ParamRec().v1main, 0);
    // The outer value may not lie to the right of the main value, so it is pulled from 2 down to 0
    // together with it.
    EXPECT_DOUBLE_EQ(W->ParamRec().v1sub, 0);
}

TEST_F(ProcWin, SelectedHandlesFollowTheDraggedOne)
{
    Set(pwst_Both, pwt_Cos, pwt_Cos, 2, 4, 6, 8);
    W->SelectInRect({0, 0, 1000, 100});
    ASSERT_TRUE(W->MouseDownCheck({300, 45}, false));
    W->SetClickOffset({300, 45});
    // Fifty columns to the left are one axis unit, and each selected handle shifts by that amount:
    // 4 to 3, 2 to 1, 6 to 5 and 8 to 7.
    W->Move_Mouse({250, 45}, false, true);
    EXPECT_DOUBLE_EQ(W->ParamRec().v1main, 3);
    EXPECT_DOUBLE_EQ(W->ParamRec().v1sub, 1);
    EXPECT_DOUBLE_EQ(W->ParamRec().v2main, 5);
    EXPECT_DOUBLE_EQ(W->ParamRec().v2sub, 7);
}

TEST_F(ProcWin, ReleasesBeyondThePlotRemoveWhatWasDragged)
{
    struct Case
    {
        TProcWinSideTypes Side;
        TGraphProcWinCompTypes Grab;
        int32_t ReleaseX;
        bool Active;
        TProcWinSideTypes SideAfter;
        TProcWinTypes T1, T2;
    };
    const int32_t left = 0, right = 700;
    // A Main handle released beyond its own end removes that edge, and the window turns off if it
    // was the only one. A Sub handle released beyond its own end only makes the edge hard. A Sub
    // handle dragged out at the opposite end turns the whole window off.
    const Case cases[] = {
        {pwst_Both, gpwc_Main2, right, true, pwst_Up, pwt_Cos, pwt_Cos},
        {pwst_Down, gpwc_Main2, right, false, pwst_Down, pwt_Cos, pwt_Cos},
        {pwst_Both, gpwc_Main1, left, true, pwst_Down, pwt_Cos, pwt_Cos},
        {pwst_Both, gpwc_Sub1, left, true, pwst_Both, pwt_Heav, pwt_Cos},
        {pwst_Both, gpwc_Sub1, right, false, pwst_Both, pwt_Cos, pwt_Cos},
        {pwst_Both, gpwc_Sub2, right, true, pwst_Both, pwt_Cos, pwt_Heav},
        {pwst_Both, gpwc_Sub2, left, false, pwst_Both, pwt_Cos, pwt_Cos},
    };
    for (const Case &c : cases) {
        // Each release alters the record, so every case starts again from the full set of edges.
        Set(c.Side, pwt_Cos, pwt_Cos, 2, 4, 6, 8);
        const TPoint at = W->HandlePoint(c.Grab);
        const bool sub = c.Grab == gpwc_Sub1 || c.Grab == gpwc_Sub2;
        // Row 45 hits the handles above the plot's top and row 55 those below it.
        ASSERT_TRUE(W->MouseDownCheck({at.X, sub ? 55 : 45}, false));
        ASSERT_EQ(W->ClickType(), c.Grab);
        W->MouseUpSelect(true, {c.ReleaseX, 45});
        EXPECT_EQ(W->ParamRec().Active, c.Active) << c.Grab << " " << c.ReleaseX;
        // Once the window is off, its side and shapes are not compared.
        if (c.Active) {
            EXPECT_EQ(W->ParamRec().SideType, c.SideAfter);
            EXPECT_EQ(W->ParamRec().WinType1, c.T1);
            EXPECT_EQ(W->ParamRec().WinType2, c.T2);
        }
    }
    // Released within a pool width of the plot: nothing is removed.
    Set(pwst_Both, pwt_Cos, pwt_Cos, 2, 4, 6, 8);
    ASSERT_TRUE(W->MouseDownCheck({400, 45}, false));
    // This is exactly one pool width past the plot's right end at 600, so the limit itself still
    // counts as near.
    W->MouseUpSelect(true, {600 + G->Get_PoolSize().W, 45});
    EXPECT_TRUE(W->Active());
    EXPECT_EQ(W->ParamRec().SideType, pwst_Both);
}

TEST_F(ProcWin, WithoutAGraphItKeepsItsValuesAndHasNoPixels)
{
    // Without a graph there is no axis to convert values to pixels. Points then come out as
    // default, hits and key moves return false, and the record must survive all the calls below
    // unchanged.
    TGraphProcWin N(nullptr);
    N.GenerallyEnabled = true;
    TGraphProcWinRec P;
    P.Active = true;
    P.SideType = pwst_Both;
    P.v1main = 2;
    P.v2main = 5;
    N.Set_ParamRec(P);
    N.ResizeMarker();
    EXPECT_FALSE(N.IsUsed1());
    EXPECT_EQ(N.HandlePoint(gpwc_Main1), (TPoint{}));
    EXPECT_FALSE(N.CheckForClick({0, 0}));
    EXPECT_FALSE(N.MouseDownCheck({0, 0}, false));
    EXPECT_FALSE(N.EnableFromPoolClick(false));
    N.Move_Mouse({10, 10}, false, false);
    EXPECT_FALSE(N.Move_Key(dtRight, false));
    N.MouseUpSelect(false, {0, 0});
    // The double negation passes when the flag is true, its default.
    EXPECT_FALSE(N.OnlyOnSelectedCurves() == false);
    N.SelectInRect({-10, -10, 10, 10});
    // With no graph to supply a unit, the plain numbers are printed. Only the main values appear,
    // because the default shapes are hard edges.
    EXPECT_EQ(N.Create_Legend().toStdString(), "W:  x11= 2,  x21= 5");
    N.Draw(pmNotXor);
    QImage img(20, 20, QImage::Format_RGB32);
    QPainter p(&img);
    N.DrawExternal(p);
    const QByteArray bytes = Written([&](TKStreamer &S) { N.StreamWriter(S); });
    TGraphProcWin Back(nullptr);
    auto S = Reader(bytes);
    Back.StreamReader(*S);
    EXPECT_EQ(Back.ParamRec(), N.ParamRec());
}

TEST_F(ProcWin, CurvesAreWeightedAndCroppedThroughIt)
{
    // Connects the curve to the window under test. It holds a plain pointer and does not own the
    // window, which the fixture keeps alive for the whole test.
    struct TLink : TCurveGraphLink
    {
        void NotifyCurveDestroyed(TCurveDataGraph *) override {}
        TCurveProcWinLink *ProcWin() const override { return W; }
        bool ProcWinActive() const override { return W->Active(); }
        TGraphProcWin *W = nullptr;
    } link;
    // Must be set before the curve asks for the window, since ProcWinActive dereferences the
    // pointer without a check.
    link.W = W.get();
    Set(pwst_Both, pwt_Cos, pwt_Heav, 1, 2, 6, 8);
    TCurveDataGraph C(&link);
    C.Reset_Add(11, 0);
    for (int i = 0; i <= 10; ++i)
        C.Point_Add(i, Complex{1, 0});
    C.Check_Curve();
    // Weighted: 0 below the taper, 1 in the pass band, the hard upper edge
    // does not weight.
    EXPECT_NEAR(C.Get_Value(0, true).x, 0, 1e-12);
    EXPECT_NEAR(C.Get_Value(4, true).x, 1, 1e-12);
    EXPECT_NEAR(C.Get_Value(9, true).x, 1, 1e-12);
    TMinMaxRec r;
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    ASSERT_TRUE(C.Get_Range_ProcWin(r, i1, i2, imin, imax));
    // The lower bound is the outer end of the taper, 1, and the upper bound is the hard edge
    // itself, 6. Cropping therefore does cut at an edge that left the weight at x = 9 untouched.
    EXPECT_EQ(r.min, 1);
    EXPECT_EQ(r.max, 6);
    Crop_CurveToIndexRange(r, i1, i2, imin, imax, C);
    // The points at 1, 2, 3, 4, 5 and 6 remain, both ends included.
    ASSERT_EQ(C.NumPoints(), 6);
    EXPECT_EQ(C.Get_xAxisValue(0), 1);
    EXPECT_EQ(C.Get_xAxisValue(5), 6);
}

TEST_F(ProcWin, DrawsHandlesAndLinesAboveThePlot)
{
    // The graph gets the same size as the image, so handle rectangles can be used directly as
    // pixel positions.
    G->resize(700, 400);
    Set(pwst_Both, pwt_Cos, pwt_Heav, 2, 4, 6, 8);
    W->SelectInRect({250, 0, 350, 100});
    QImage img(700, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner scope ends the painter before pixels are read from the image.
        QPainter p(&img);
        W->DrawExternal(p);
    }
    TColor handle = 0, stop = 0, trans = 0, pass = 0;
    G->Get_ProcWinColors(handle, stop, trans, pass);
    const TRect M1 = W->Get_HandleRect(gpwc_Main1, false);
    // The exact colour comparisons below rely on opaque handle painting.
    ASSERT_EQ(G->Get_BkGroundColor(gbk_Handles).PaintType, bp_Opaque);
    // The unselected upper handle is filled and framed in the handle colour,
    // the selected lower one framed in its contrast.
    const TRect M2 = W->Get_HandleRect(gpwc_Main2, false);
    EXPECT_EQ(img.pixel(M2.Left, M2.Top), Color_ToQColor(ColorToRGB(handle)).rgb());
    EXPECT_EQ(img.pixel(M1.Left, M1.Top),
              Color_ToQColor(Get_ContrastColor(ColorToRGB(handle))).rgb());
    // A hard edge's Sub handle shows in its Main handle's colours.
    W->SelectInRect({350, 0, 450, 100});
    img.fill(Qt::white);
    {
        QPainter p(&img);
        W->DrawExternal(p);
    }
    const TRect S2 = W->Get_HandleRect(gpwc_Sub2, false);
    EXPECT_EQ(img.pixel(S2.Left, S2.Top),
              Color_ToQColor(Get_ContrastColor(ColorToRGB(handle))).rgb());
    // Column 350 is halfway between the Main handles at 300 and 400, so at half handle height it
    // meets the line drawn for the pass band.
    const int yPass = (M1.Top + M1.Bottom) / 2;
    EXPECT_EQ(img.pixel(350, yPass), Color_ToQColor(ColorToRGB(pass)).rgb());
    // No yellow marks in a picture: they belong to the screen overlay.
    EXPECT_NE(img.pixel(300, 200), qRgb(255, 255, 0));
    // Leaves the picture on disk for viewing; the result of save is not checked, so a failed write
    // does not fail the test.
    img.save(QStringLiteral("/tmp/procwin_handles.png"));
}
