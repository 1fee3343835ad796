/*
 * Drives a real curve graph and checks what it does to its curves, legend controls, streams and
 * drawing lists. The fixture builds a graph whose handlers count into N, small helpers put filled
 * curves on a side, and a fake legend control supplies the selection that the commands act on.
 * Clipboard and dialogs are reached through hooks, which the fixture saves before a case and puts
 * back after it. Layout cases add curves, set the style, call SizeAll and then read the lists the
 * graph draws from. Others compare rendered pictures pixel by pixel.
 */
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Streamer.h"
#include "platform/P_Keys.h"
#include "platform/P_MessageBox.h"
#include "support/AnnotResizes.h"
#include "support/ModalAnswer.h"
#include "support/StreamBytes.h"

#include <QClipboard>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace streambytes;

namespace {

// A legend control as the list box and the tree are to the graph: rows of
// curves, a selection, and a record of what the graph asked.
class TFakeLegend : public TCurveLegendLink
{
public:
    // Without a widget LegendControl gives null, and the graph then treats the control as absent.
    explicit TFakeLegend(bool aWithWidget = true)
    {
        if (aWithWidget)
            Widget = std::make_unique<QWidget>();
    }
    ~TFakeLegend() override
    {
        // Runs only while a graph is still linked and a case has set Detach, which is empty by
        // default.
        if (Graph != nullptr && Detach)
            Detach(*Graph, this);
    }
    void Set_Graph(TKGraph_Curves *aGraph) override
    {
        Graph = aGraph;
        Log.push_back(aGraph ? "graph" : "nograph");
    }
    QWidget *LegendControl() const override { return Widget.get(); }
    // With false the mere presence of the control is enough; with true it needs at least one row.
    bool HasLegends(bool CheckOnItems) const override { return !CheckOnItems || !Rows.empty(); }
    int32_t NumLegends(bool) const override { return int32_t(Rows.size()); }
    int32_t NumSelectedCurves() const override
    {
        // -1 stands for a control without rows, as distinct from 0 for rows with nothing selected.
        return Rows.empty() ? -1 : int32_t(Selected.size());
    }
    TCurveDataGraph *GetSelCurve() const override
    {
        return Selected.empty() ? nullptr : Selected.front();
    }
    TCurveDataGraph *Get_Curve(int32_t i) const override
    {
        return i >= 0 && i < int32_t(Rows.size()) ? Rows[std::size_t(i)] : nullptr;
    }
    bool Get_CurveSelected(const TCurveDataGraph *CD) const override
    {
        return std::find(Selected.begin(), Selected.end(), CD) != Selected.end();
    }
    void Set_CurveSelected(TCurveDataGraph *CD, bool Value) override
    {
        // Erasing first keeps a curve from being listed twice. Selecting it again moves it to the
        // end, so Selected is in order of selection.
        Selected.erase(std::remove(Selected.begin(), Selected.end(), CD), Selected.end());
        if (Value)
            Selected.push_back(CD);
    }
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override
    {
        // Appends to what the caller already holds. With two controls the same curve can come from
        // both, and it is up to the graph to drop the repeat.
        aList.insert(aList.end(), Selected.begin(), Selected.end());
    }
    void SetFocusCurve(TCurveDataGraph *CD) override { Focus = CD; }
    void SelectAll() override
    {
        Selected = Rows;
        Log.push_back("selectall");
    }
    void UnSelectAll() override
    {
        Selected.clear();
        Log.push_back("unselectall");
    }
    void UpdateLegends() override { ++Updates; }
    void SortOnCDSortingIndex(bool) override { Log.push_back("sort"); }
    void Set_NumColumns(int32_t n) override { Columns = n; }
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override
    {
        // Rows and Selected must lose the pointer here, since the curve is about to go. Destroyed
        // keeps it for comparison alone and must not be followed.
        Destroyed.push_back(CD);
        Rows.erase(std::remove(Rows.begin(), Rows.end(), CD), Rows.end());
        Selected.erase(std::remove(Selected.begin(), Selected.end(), CD), Selected.end());
        // Leaves a trace if the graph lets the control go before it has reported its curves; the
        // destruction case expects none.
        if (Graph == nullptr)
            Log.push_back("notified without graph");
    }
    void MoveFormToSelLegend(QWidget *) override { Log.push_back("moveform"); }

    std::unique_ptr<QWidget> Widget;
    TKGraph_Curves *Graph = nullptr;
    std::vector<TCurveDataGraph *> Rows;
    std::vector<TCurveDataGraph *> Selected;
    std::vector<TCurveDataGraph *> Destroyed;
    std::vector<std::string> Log;
    // A function rather than a fixed call, because leaving the graph takes a different setter for
    // a list box than for a tree.
    std::function<void(TKGraph_Curves &, TFakeLegend *)> Detach;
    TCurveDataGraph *Focus = nullptr;
    int Updates = 0;
    int Columns = -1;
};

// Replaces the real keyboard so that no key held during the run affects a command. Ctrl counts as
// held from the start; a case that needs it released sets Ctrl to false.
class TCurvesCtrlKeys : public TKeySource
{
public:
    bool IsKeyDown(int Key) const override { return Ctrl && Key == Qt::Key_Control; }
    bool TakeKeyPressed(int) override { return false; }
    bool Ctrl = true;
};

// One counter for each handler that NewGraph installs. Every graph made by the fixture counts into
// the same record, also a second one within a case.
struct TCounts
{
    int Paste = 0, Delete = 0, ShowHide = 0, SelChanged = 0, Modified = 0, LegendChanged = 0;
};

class CurvesGraph : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override
    {
        // Set before the graph is made, so that any key query from it reaches the fake source.
        Keys_SetSource(&Keys);
        // What an earlier suite left there must not be pasted.
        QGuiApplication::clipboard()->clear();
        G = NewGraph();
        // The hooks the graph installed: a case may replace them, and the
        // suites that run after it rely on them.
        FClipboardHooks = CurveClipboardHooks();
        FDialogHooks = CurveGraphDialogHooks();
    }
    void TearDown() override
    {
        // The graph goes while N and Keys still exist, because its handlers point at this fixture.
        // The key source is taken away last.
        Set_CurveClipboardHooks(FClipboardHooks);
        Set_CurveGraphDialogHooks(FDialogHooks);
        G.reset();
        Keys_SetSource(nullptr);
    }
    std::unique_ptr<TKGraph_Curves> NewGraph()
    {
        auto g = std::make_unique<TKGraph_Curves>();
        // Window sizing and a fixed font size are set before the resize, so the layout starts from
        // the same settings in every case.
        g->StyleLayout().FGrid.SizingType = gsz_Window;
        g->StyleLayout().FFont.SizeGraphDyn = false;
        g->resize(640, 420);
        g->Set_xRange({0, 10});
        // The handlers capture the fixture, so a graph from here must not outlive it.
        g->OnAfterPasteCurves = [this](TSender) { ++N.Paste; };
        g->OnAfterDeleteCurves = [this](TSender) { ++N.Delete; };
        g->OnAfterShowHideCurves = [this](TSender) { ++N.ShowHide; };
        g->OnSelChangedCurves = [this](TSender) { ++N.SelChanged; };
        g->OnSetModified = [this](TSender) { ++N.Modified; };
        g->OnCurveLegendChanged = [this](TSender) { ++N.LegendChanged; };
        return g;
    }
    // A real curve 0..10 of 11 points, or a complex one.
    static void Fill(TCurveDataGraph &CD, bool aComplex, double aScale = 1)
    {
        // Points run from x = 0 to 10. A real curve is a sine scaled by aScale; a complex one is a
        // straight line, so with a scale of 3 the point at x = 4 is 12 - 6i. Check_Curve comes
        // after the last point.
        CD.Reset_Add(11, aComplex ? 1 : 0);
        for (int i = 0; i <= 10; ++i)
            if (aComplex)
                CD.Point_Add(i, Complex{aScale * i, -aScale * i / 2.0});
            else
                CD.Point_Add(i, Complex{aScale * std::sin(i * 0.5), 0});
        CD.Check_Curve();
    }
    TCurveDataGraph *Left(const QString &aLegend, bool aComplex = false)
    {
        TCurveDataGraph *CD = G->AddLeftCurve(11, aComplex, aLegend);
        Fill(*CD, aComplex);
        return CD;
    }
    // Filled with a scale of 3 against 1 on the left, so the two sides differ in values and
    // ranges.
    TCurveDataGraph *Right(const QString &aLegend, bool aComplex = false)
    {
        TCurveDataGraph *CD = G->AddRightCurve(11, aComplex, aLegend);
        Fill(*CD, aComplex, 3);
        return CD;
    }
    // Links the control and then copies the graph's curves into its rows, sorted and with hidden
    // ones included. Rows is a snapshot: curves added later need another Attach to show up.
    void Attach(TFakeLegend &L)
    {
        G->Set_LegendListbox(&L);
        std::vector<TCurveDataBase *> all;
        G->Get_AllCurves(all, false);
        L.Rows.clear();
        for (TCurveDataBase *C : all)
            L.Rows.push_back(static_cast<TCurveDataGraph *>(C));
    }
    QByteArray Bytes(const TKGraph_Curves &g) const
    {
        return Written([&](TKStreamer &S) { g.StreamWriter(S); });
    }

    TCurvesCtrlKeys Keys;
    TCounts N;
    std::unique_ptr<TKGraph_Curves> G;
    TCurveClipboardHooks FClipboardHooks;
    TCurveGraphDialogHooks FDialogHooks;
};

// ---------------------------------------------------------------------------
// Numbering

TEST_F(CurvesGraph, NextColorIndexFillsTheFirstGapAndIsNeverNegative)
{
    // Pairs the colours present with the next one expected. Repeats count once and negatives are
    // passed over: 0, 0, 2 leaves 1 free, and -3, -1, 0, 1 gives 2.
    struct TCase
    {
        std::vector<int32_t> Indices;
        int32_t Expected;
    };
    const TCase cases[] = {
        {{}, 0},          {{0, 0, 2}, 1}, {{1, 2}, 0},   {{0, 1, 2}, 3},
        {{0}, 1},         {{-1}, 0},      {{-3, 0}, 1},  {{-3, -1, 0, 1}, 2},
        {{5, 7}, 0},      {{0, 2, 3}, 1},
    };
    for (const TCase &c : cases) {
        // A new graph for each row, as the colours of the row before would fill gaps.
        G = NewGraph();
        for (int32_t i : c.Indices)
            Left("x")->Set_ColorIndex(i);
        EXPECT_EQ(G->GetNextColorIndex(), c.Expected) << c.Indices.size();
    }
    // The colour of a negative index wraps into the twelve.
    EXPECT_EQ(G->Get_CurveColor(-1), G->Get_CurveColor(11));
    // Wrapping goes more than one round down: -13 + 24 = 11.
    EXPECT_EQ(G->Get_CurveColor(-13), G->Get_CurveColor(11));
    EXPECT_EQ(G->Get_CurveColor(12), G->Get_CurveColor(0));
}

// The number is the one the name ends in, rounded to a whole, and the next index is one above the
// largest. It starts at 1 when no curve has one.
TEST_F(CurvesGraph, NextCurveIndexTakesTheLargestTrailingNumberInRange)
{
    // Names as a file may hold them, past the curve's own name rules.
    struct TNamed : TCurveDataGraph
    {
        // Writes the protected field directly, since the normal setter would apply its rules to
        // the name.
        TNamed(TCurveGraphLink *g, const QString &aName) : TCurveDataGraph(g) { FCurvename = aName; }
    };
    const auto named = [&](const QString &aName) {
        G->zLCurveDataList()->Add_Curve(std::make_unique<TNamed>(G.get(), aName));
    };
    EXPECT_EQ(G->GetNextCurveIndex(), 1);
    named("C3");
    named("X7.6");
    named("none");
    // C3 counts as 3, X7.6 rounds to 8 and "none" gives nothing, so the next is 8 + 1 = 9.
    EXPECT_EQ(G->GetNextCurveIndex(), 9);
    // A number beyond the Integer range is left out.
    named("C99999999999");
    // The largest Integer does not count either; the number after it would no longer fit.
    named("C2147483647");
    EXPECT_EQ(G->GetNextCurveIndex(), 9);
    named("C-5");
    // A half rounds to the even neighbour: 8.5 becomes 8 and leaves the answer at 9, while 9.5
    // below becomes 10 and gives 11.
    named("C8.5");
    EXPECT_EQ(G->GetNextCurveIndex(), 9);
    named("C9.5");
    EXPECT_EQ(G->GetNextCurveIndex(), 11);
}

// Asking for a front index can change the curves. If the lowest is 1 or less, all are raised until
// 1 is free; otherwise the place below the lowest is used.
TEST_F(CurvesGraph, NextSortingIndexMakesRoomAtTheFront)
{
    EXPECT_EQ(G->GetNextSortingIndex(false), 1);
    EXPECT_EQ(G->GetNextSortingIndex(true), 1);
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *b = Left("b");
    a->Set_SortingIndex(1);
    b->Set_SortingIndex(5);
    EXPECT_EQ(G->GetNextSortingIndex(false), 6);
    // Index 1 is taken, so both curves move up by one, from 1 and 5 to 2 and 6, and 1 is returned.
    EXPECT_EQ(G->GetNextSortingIndex(true), 1);
    EXPECT_EQ(a->SortingIndex(), 2);
    EXPECT_EQ(b->SortingIndex(), 6);
    a->Set_SortingIndex(3);
    b->Set_SortingIndex(5);
    // With 3 as the lowest, 2 is already free and both curves keep their indices.
    EXPECT_EQ(G->GetNextSortingIndex(true), 2);
    EXPECT_EQ(a->SortingIndex(), 3);
    EXPECT_EQ(b->SortingIndex(), 5);
}

// ---------------------------------------------------------------------------
// Adding, finding and removing

TEST_F(CurvesGraph, AddedCurvesAreNumberedColouredAndPlaced)
{
    // Set before the curves come, because a new curve takes over the unit the axis has at that
    // moment.
    G->Set_Units(gar_xAxis, ut_Frequency);
    const int before = N.Modified;
    TCurveDataGraph *a = Left("first");
    TCurveDataGraph *b = Right("second");
    // The first two curves hold 1 and 2 until this one asks for the front. They become 2 and 3 and
    // it gets 1, while its colour is still the next free one.
    TCurveDataGraph *c = G->AddLeftCurve(4, false, "front", true);
    EXPECT_GT(N.Modified, before);
    EXPECT_EQ(a->OrdiLocation(), olt_Left);
    EXPECT_EQ(b->OrdiLocation(), olt_Right);
    EXPECT_EQ(a->ColorIndex(), 0);
    EXPECT_EQ(b->ColorIndex(), 1);
    EXPECT_EQ(c->ColorIndex(), 2);
    EXPECT_EQ(a->Curvename(), "C1");
    EXPECT_EQ(b->Curvename(), "C2");
    EXPECT_EQ(a->SortingIndex(), 2);
    EXPECT_EQ(b->SortingIndex(), 3);
    EXPECT_EQ(c->SortingIndex(), 1);
    EXPECT_EQ(a->xUnits, ut_Frequency);
    EXPECT_EQ(a->LegendStr(), "first");
    // Sorted by sorting index, across both sides.
    std::vector<TCurveDataBase *> all;
    // The order follows the sorting index and not the side or the time of adding: 1 is the front
    // curve, 2 the first and 3 the one on the right.
    G->Get_AllCurves(all, false);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], c);
    EXPECT_EQ(all[1], a);
    EXPECT_EQ(all[2], b);
    b->Set_HideCurve(true);
    all.clear();
    // The flag leaves out hidden curves, here the right one.
    G->Get_AllCurves(all, true);
    EXPECT_EQ(all.size(), 2u);
    EXPECT_EQ(G->Get_CurveOnID(b->ID()), b);
    EXPECT_EQ(G->Get_CurveOnID(a->ID()), a);
    EXPECT_EQ(G->Get_CurveOnID(-5), nullptr);
}

// The graph must find out that the family refuses before it makes room at the front. Otherwise the
// curve at 1 would have been raised to 2 for nothing.
TEST_F(CurvesGraph, ARefusedCurveChangesNothingAndIsNone)
{
    TCurveDataGraph *a = Left("a");
    a->Set_SortingIndex(1);
    TCreateSharedCurveRec shared;
    shared.NumCurves = 1;
    shared.NumAbscPoints = 4;
    G->zRCurveDataList()->Create_SharedCurves(shared);
    // Read after the shared family is made, so the comparison below sees nothing but the effect of
    // the refused addition.
    const int32_t sortingBefore = G->zRCurveDataList()->Get_Curve(0)->SortingIndex();
    EXPECT_EQ(G->AddRightCurve(5, false, "refused", true), nullptr);
    EXPECT_EQ(a->SortingIndex(), 1);
    EXPECT_EQ(G->zRCurveDataList()->Get_Curve(0)->SortingIndex(), sortingBefore);
    EXPECT_EQ(G->zRCurveDataList()->Get_NumCurves(), 1);
}

// Names and colours are given once the copy is a member, so its own C1 already counts. It becomes
// C2 with colour 1 although it is the only curve in the graph.
TEST_F(CurvesGraph, CopiedFamilyTakesColoursAndNamesAfterJoining)
{
    // Made without a graph, so the link and the side found on the copy below must come from the
    // receiving graph.
    TCurveDataListGraph source(nullptr);
    TCurveDataGraph *s = source.Add_Curve(11, false, "src");
    Fill(*s, false);
    s->Set_Curvename("C1");
    G->AddLeftCurveDataList(source);
    ASSERT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);
    TCurveDataGraph *c = G->zLCurveDataList()->Get_Curve(0);
    EXPECT_EQ(c->ColorIndex(), 1);
    EXPECT_EQ(c->Curvename(), "C2");
    EXPECT_EQ(c->Graph(), static_cast<TCurveGraphLink *>(G.get()));
    EXPECT_EQ(c->OrdiLocation(), olt_Left);
}

// A curve shown on both ordinates is kept by Delete_Curve, yet the graph counts as modified. Once
// it belongs to one side, deletion by its ID works.
TEST_F(CurvesGraph, DeleteLeavesACurveOnBothOrdinatesButMarksTheGraph)
{
    TCurveDataGraph *a = Left("a");
    a->Set_OrdiLocation(olt_Both);
    const int before = N.Modified;
    G->Delete_Curve(a, true);
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);
    EXPECT_GT(N.Modified, before);
    a->Set_OrdiLocation(olt_Left);
    G->Delete_Curve(a->ID(), false);
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 0);
}

TEST_F(CurvesGraph, CurvesThatOutliveTheGraphLoseTheirLink)
{
    TCurveDataGraph *a = Left("a");
    // After this call the caller owns the curve, hence the smart pointer on the next line.
    G->Remove_Curve(a);
    std::unique_ptr<TCurveDataGraph> removed(a);
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 0);
    // The copy knows the graph but belongs to no family, so the graph has to reach it by other
    // means than its curve lists when it goes.
    std::unique_ptr<TCurveDataGraph> copy = Right("b")->MakeCopy(true, G.get());
    EXPECT_EQ(copy->Graph(), static_cast<TCurveGraphLink *>(G.get()));
    G.reset();
    EXPECT_EQ(removed->Graph(), nullptr);
    EXPECT_EQ(copy->Graph(), nullptr);
    // Neither the hide setter nor the destructor reaches the freed graph.
    removed->Set_HideCurve(true);
    copy->Set_HideCurve(true);
    // Whether a curve is selected can only be answered through a graph. Without one the call
    // throws instead of answering false.
    EXPECT_THROW((void)removed->Selected(), EMVSystem);
    removed.reset();
    copy.reset();
}

TEST_F(CurvesGraph, DestructionTellsTheControlsOfEveryCurveBeforeLettingThemGo)
{
    // Both controls are linked when the graph goes, and each has to hear about the curves of both
    // sides.
    TFakeLegend box, tree;
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *b = Right("b");
    G->Set_LegendListbox(&box);
    G->Set_LegendTreeview(&tree);
    EXPECT_EQ(box.Graph, G.get());
    EXPECT_EQ(tree.Graph, G.get());
    G.reset();
    // Each control must have been told of two curves while still linked, and the release must be
    // the last thing it logged. The curve pointers are freed by now and serve for comparison only.
    for (TFakeLegend *L : {&box, &tree}) {
        EXPECT_EQ(L->Graph, nullptr);
        ASSERT_EQ(L->Destroyed.size(), 2u);
        EXPECT_NE(std::find(L->Destroyed.begin(), L->Destroyed.end(), a), L->Destroyed.end());
        EXPECT_NE(std::find(L->Destroyed.begin(), L->Destroyed.end(), b), L->Destroyed.end());
        EXPECT_EQ(std::count(L->Log.begin(), L->Log.end(), "notified without graph"), 0);
        EXPECT_EQ(L->Log.back(), "nograph");
    }
}

TEST_F(CurvesGraph, AControlThatGoesDetachesItselfAndIsNoLongerAsked)
{
    Left("a");
    {
        TFakeLegend box;
        // The destructor of the fake calls this at the end of the block, so the graph drops its
        // pointer before the control is gone.
        box.Detach = [](TKGraph_Curves &g, TFakeLegend *) { g.Set_LegendListbox(nullptr); };
        Attach(box);
        EXPECT_TRUE(G->HasLegends(true));
    }
    EXPECT_EQ(G->LegendListbox(), nullptr);
    EXPECT_FALSE(G->HasLegends(false));
    // A control whose widget went away without detaching is not asked either.
    TFakeLegend tree;
    G->Set_LegendTreeview(&tree);
    EXPECT_TRUE(G->HasLegends(false));
    // The link is still set, but without a widget the getter gives null and the graph answers as
    // if it had no control: no legends, and -1 for the number selected.
    tree.Widget.reset();
    EXPECT_EQ(G->LegendTreeview(), nullptr);
    EXPECT_FALSE(G->HasLegends(false));
    EXPECT_EQ(G->NumSelectedCurves(), -1);
}

// ---------------------------------------------------------------------------
// Selection through the legend controls

TEST_F(CurvesGraph, TheListBoxAnswersHasLegendsTheTreeTheSelection)
{
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *b = Left("b");
    TCurveDataGraph *c = Right("c");
    TFakeLegend box, tree;
    EXPECT_FALSE(G->HasLegends(false));
    // -1 tells a caller that there is no control to ask, whereas 0 would mean that nothing is
    // selected.
    EXPECT_EQ(G->NumSelectedCurves(), -1);
    EXPECT_EQ(G->GetSelectedCurve(), nullptr);
    EXPECT_EQ(G->NumLegends(false), 0);
    Attach(box);
    tree.Rows = box.Rows;
    G->Set_LegendTreeview(&tree);
    box.Rows.clear();
    // The list box alone answers HasLegends, even with a tree that has rows.
    EXPECT_TRUE(G->HasLegends(false));
    EXPECT_FALSE(G->HasLegends(true));
    box.Rows = tree.Rows;
    // The two selections differ on purpose of the checks below: only b is in the list box alone,
    // only c in the tree alone, and a in both.
    box.Selected = {b, a};
    tree.Selected = {c, a};
    // With both controls linked the tree decides. Its first curve is c, its count is 2, and b does
    // not count as selected although the list box has it.
    EXPECT_EQ(G->GetSelectedCurve(), c);
    EXPECT_EQ(G->NumSelectedCurves(), 2);
    EXPECT_TRUE(G->Get_CurveSelected(c));
    EXPECT_FALSE(G->Get_CurveSelected(b));
    EXPECT_EQ(G->NumLegends(false), 3);
    // Each selected curve once, in the order of the first control that has it.
    std::vector<TCurveDataGraph *> sel;
    // Here both controls contribute: b and a from the list box, then c from the tree, whose second
    // a is dropped as a repeat.
    G->GetSelCurves(sel);
    EXPECT_EQ(sel, (std::vector<TCurveDataGraph *>{b, a, c}));
    // Set_CurveSelected reaches both; a curve asks through the graph.
    G->Set_CurveSelected(b, false);
    EXPECT_FALSE(box.Get_CurveSelected(b));
    // Goes from the curve to the graph and from there to the controls, so the tree loses c without
    // being addressed directly.
    c->Set_Selected(false);
    EXPECT_FALSE(tree.Get_CurveSelected(c));
    EXPECT_TRUE(a->Selected());
    EXPECT_TRUE(G->HasSelectedCurves(false));
    // The list box still has a selected, but the empty tree selection settles the answer.
    tree.Selected.clear();
    EXPECT_FALSE(G->HasSelectedCurves(false));
    // With a single row and nothing selected, passing true still gives a yes.
    tree.Rows = {a};
    EXPECT_TRUE(G->HasSelectedCurves(true));
}

TEST_F(CurvesGraph, LegendOperationsReachBothControls)
{
    Left("a");
    TFakeLegend box, tree;
    Attach(box);
    tree.Rows = box.Rows;
    G->Set_LegendTreeview(&tree);
    G->UpdateLegends();
    G->MoveFormToSelLegend(nullptr);
    G->SetFocusCurve(box.Rows[0]);
    G->StyleLayout().FCurves.NumColumns = 2;
    // The new column number reaches the list box through the layout change and not through the
    // assignment to the style.
    G->LayoutChanged();
    for (TFakeLegend *L : {&box, &tree}) {
        EXPECT_GE(L->Updates, 1);
        EXPECT_EQ(L->Focus, box.Rows[0]);
        EXPECT_NE(std::find(L->Log.begin(), L->Log.end(), "moveform"), L->Log.end());
    }
    EXPECT_EQ(box.Columns, 2);
    // With both controls present the tree's widget is the one handed out.
    EXPECT_EQ(G->GetLegendObject(), tree.Widget.get());
}

TEST_F(CurvesGraph, SelectAndUnselectAllGoThroughTheControlsAndTellTheHost)
{
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *b = Right("b");
    TFakeLegend box;
    Attach(box);
    G->Execute_CurvesSelectAll();
    EXPECT_EQ(box.Selected.size(), 2u);
    // One notification for the whole command, not one per curve.
    EXPECT_EQ(N.SelChanged, 1);
    std::vector<TCurveDataGraph *> sel;
    G->GetSelCurves(sel);
    EXPECT_EQ(sel, (std::vector<TCurveDataGraph *>{a, b}));
    // Escape unselects, unless the keyboard is off.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Clears the selection through the control and tells the host a second time.
    G->KeyDown(&esc);
    EXPECT_TRUE(box.Selected.empty());
    EXPECT_EQ(N.SelChanged, 2);
    G->Execute_CurvesSelectAll();
    // The same key event now has no effect, so both curves stay selected.
    G->NoKeyBoard();
    G->KeyDown(&esc);
    EXPECT_EQ(box.Selected.size(), 2u);
    // The private messages of the legend controls.
    TMVMessageEvent unselect(cMsg_CurvesUnSelectAll, 0, 0);
    // A message works even with the keyboard switched off, since it does not come in through
    // KeyDown.
    QCoreApplication::sendEvent(G.get(), &unselect);
    EXPECT_TRUE(box.Selected.empty());
    // The unselect message may have notified too, so the count is taken afresh before the next
    // message.
    const int changed = N.SelChanged;
    TMVMessageEvent selChanged(cMsg_LegendSelChanged, 0, 0);
    QCoreApplication::sendEvent(G.get(), &selChanged);
    EXPECT_EQ(N.SelChanged, changed + 1);
}

TEST_F(CurvesGraph, ResetRangeMessageResetsTheNamedAxisAndAlwaysMarks)
{
    Left("a");
    // Two settings in a row give the axis something to go back to: the reset further down returns
    // from 2 to 1.
    G->Set_zLRange({-1, 1});
    G->Set_zLRange({-2, 2});
    int before = N.Modified;
    TMVMessageEvent y(cMsg_ResetAxisRange, gar_yAxis, 0);
    QCoreApplication::sendEvent(G.get(), &y);
    // Resetting the y axis leaves the left ordinate at 2, but the graph is marked as modified.
    EXPECT_EQ(G->zLRange().max, 2);
    EXPECT_GT(N.Modified, before);
    TMVMessageEvent zl(cMsg_ResetAxisRange, gar_zLAxis, 0);
    QCoreApplication::sendEvent(G.get(), &zl);
    EXPECT_EQ(G->zLRange().max, 1);
    // Taken again, so the message with 99 has to raise the count by itself: the marking does not
    // depend on a reset that took place.
    before = N.Modified;
    TMVMessageEvent bad(cMsg_ResetAxisRange, 99, 0);
    QCoreApplication::sendEvent(G.get(), &bad);
    EXPECT_GT(N.Modified, before);
}

// ---------------------------------------------------------------------------
// Stream

TEST_F(CurvesGraph, StreamRoundTripsRealAndComplexCurvesOnBothSides)
{
    // A real and a complex curve on each side, along with settings that differ from a new graph's,
    // let the comparison cover both kinds of data and the style.
    Left("l-real");
    Left("l-cplx", true);
    Right("r-real");
    Right("r-cplx", true);
    G->Set_zRBodeType(btAmplPhase);
    G->StyleLayout().FCurves.Outline = go_Spikes;
    G->StyleLayout().FCurves.HaveSymbols = true;
    const QByteArray first = Bytes(*G);
    // The identifiers are taken only while no other graph holds them.
    G.reset();
    auto back = NewGraph();
    {
        auto S = Reader(first);
        back->StreamReader(*S, true);
        // Finishes the loading and has to run before the second writing, so that the bytes
        // compared come from a completely loaded graph.
        back->AfterLoad();
    }
    EXPECT_EQ(back->zLCurveDataList()->Get_NumCurves(), 2);
    EXPECT_EQ(back->zRCurveDataList()->Get_NumCurves(), 2);
    EXPECT_EQ(back->zRBodeType(), btAmplPhase);
    EXPECT_TRUE(back->zRCurveDataList()->Get_Curve(1)->IsVector());
    EXPECT_EQ(back->zLCurveDataList()->Get_Curve(0)->LegendStr(), "l-real");
    EXPECT_EQ(back->StyleLayout().FCurves.Outline, go_Spikes);
    const QByteArray second = Bytes(*back);
    EXPECT_EQ(second.size(), first.size());
    // Looks for the first differing byte instead of comparing the arrays whole. On a failure the
    // message then shows 64 bytes of each stream, beginning 24 before that place.
    qsizetype diff = 0;
    while (diff < std::min(first.size(), second.size()) && first[diff] == second[diff])
        ++diff;
    EXPECT_EQ(diff, first.size()) << Hex(first.mid(std::max<qsizetype>(diff - 24, 0), 64)) << "\n"
                                  << Hex(second.mid(std::max<qsizetype>(diff - 24, 0), 64));
}

// Patches the curve graph's block inside a valid stream and reads it back as different versions.
// The base block keeps saying symbols and bars, so each result shows which block had the last
// word.
TEST_F(CurvesGraph, OnlyOldBlocksApplySymbolsAndOutlineToTheStyle)
{
    Left("a");
    G->StyleLayout().FCurves.HaveSymbols = true;
    G->StyleLayout().FCurves.Outline = go_Bars;
    const QByteArray all = Bytes(*G);
    // The qualified call writes the base part alone. Its length is where the curve graph's own
    // block starts.
    const QByteArray head = Written([&](TKStreamer &S) { G->TKGraph_Marker::StreamWriter(S); });
    ASSERT_TRUE(all.startsWith(head));
    // The curve graph's block: version, end position, HaveSymbols, ..., Outline, version.
    ASSERT_EQ(all.mid(head.size(), 4), TBytes().I32(103).B);
    ASSERT_EQ(all.right(8), TBytes().I32(go_Bars).I32(103).B);
    const auto readAs = [&](int32_t aVersion) {
        // The block says: no symbols, spikes; the style in the base block
        // says symbols and bars.
        QByteArray b = all;
        // The stream holds the version plus 100, so version 2 is written as 102. It stands at both
        // ends of the block and is replaced at both.
        const QByteArray v = TBytes().I32(aVersion + 100).B;
        b.replace(head.size(), 4, v);
        // HaveSymbols lies 12 bytes into the block, after the 4 of the version and the end
        // position.
        b.replace(head.size() + 12, 4, TBytes().I32(0).B);
        b.replace(b.size() - 8, 4, TBytes().I32(go_Spikes).B);
        b.replace(b.size() - 4, 4, v);
        auto g = NewGraph();
        auto S = Reader(b);
        g->StreamReader(*S, false);
        return std::make_pair(g->StyleLayout().FCurves.HaveSymbols,
                              g->StyleLayout().FCurves.Outline);
    };
    // Version 3 leaves both values to the base block. Version 2 takes both from the curve block,
    // giving no symbols and spikes. Version 1 takes the symbols from it but keeps the bars of the
    // base.
    EXPECT_EQ(readAs(3), std::make_pair(true, go_Bars));
    EXPECT_EQ(readAs(2), std::make_pair(false, go_Spikes));
    EXPECT_EQ(readAs(1), std::make_pair(false, go_Bars));
}

TEST_F(CurvesGraph, BrokenStreamsRaiseTheBrokenStreamError)
{
    Left("a", true);
    const QByteArray all = Bytes(*G);
    // The cuts go from a few bytes to all but the last three, so the reader runs out at different
    // depths. Any standard exception will do here.
    for (int cut : {8, 40, 200, int(all.size()) - 3}) {
        auto g = NewGraph();
        auto S = Reader(all.left(cut));
        EXPECT_THROW(g->StreamReader(*S, false), std::exception) << cut;
    }
    // An outline beyond the enumeration.
    QByteArray b = all;
    // The outline is the second last value, 4 bytes that start 8 from the end. The stream is
    // otherwise whole, so the range check has to catch it.
    b.replace(b.size() - 8, 4, TBytes().I32(77).B);
    auto g = NewGraph();
    auto S = Reader(b);
    EXPECT_THROW(g->StreamReader(*S, false), EBrokenStream);
}

TEST_F(CurvesGraph, GraphPropertiesAndCurveCopiesGoThroughStreams)
{
    Left("a");
    Right("b", true);
    G->Set_zLBodeType(btLevel);
    G->Set_ShowFormulaNames(true);
    auto other = NewGraph();
    // Settings such as the view and the formula names go across, but the curves do not, as the
    // count of 0 below shows.
    other->AssignGraphProperties(*G);
    EXPECT_EQ(other->zLBodeType(), btLevel);
    EXPECT_TRUE(other->ShowFormulaNames());
    EXPECT_EQ(other->zLCurveDataList()->Get_NumCurves(), 0);
    const QByteArray props = Written([&](TKStreamer &S) { G->StreamWriter_GraphProperties(S); });
    auto third = NewGraph();
    auto S = Reader(props);
    third->StreamReader_GraphProperties(*S);
    EXPECT_EQ(third->zLBodeType(), btLevel);
    // These lists have no graph; each receives the curves of one side, and the complex one stays
    // complex.
    TCurveDataListGraph l(nullptr), r(nullptr);
    G->AssignToCurveDataLists(l, r);
    EXPECT_EQ(l.Get_NumCurves(), 1);
    EXPECT_EQ(r.Get_NumCurves(), 1);
    EXPECT_TRUE(r.Get_Curve(0)->IsVector());
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(CurvesGraph, CutDeletesOnlyWhatReachedTheClipboardAndMayGo)
{
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *org = Left("org");
    // A curve with this source may be copied but not deleted.
    org->Set_CurveSourceType(gst_System);
    TFakeLegend box;
    Attach(box);
    box.Selected = {a, org};
    std::vector<TCurveDataGraph *> copied;
    bool placed = false;
    TCurveClipboardHooks hooks;
    // Records the curves it is offered and answers with placed, so the case decides whether the
    // clipboard took them.
    hooks.CopyCurves = [&](TKGraph_Curves &, const std::vector<TCurveDataGraph *> &c, bool) {
        copied = c;
        return placed;
    };
    Set_CurveClipboardHooks(hooks);
    // The clipboard could not take the curves: nothing is deleted.
    G->Execute_CurvesCopyCut(true);
    EXPECT_EQ(copied.size(), 2u);
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 2);
    EXPECT_EQ(N.Delete, 0);
    placed = true;
    // A plain copy deletes nothing even though the clipboard took the curves.
    G->Execute_CurvesCopyCut(false);
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 2);
    G->Execute_CurvesCopyCut(true);
    // Only now are both conditions met, a cut and a successful copy. The ordinary curve goes, the
    // other stays, and the host hears of it once.
    ASSERT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(G->zLCurveDataList()->Get_Curve(0), org);
    EXPECT_EQ(N.Delete, 1);
    EXPECT_EQ(N.SelChanged, 1);
}

TEST_F(CurvesGraph, PasteUsesTheCurvesOrFallsBackToGraphItems)
{
    TCurveClipboardHooks hooks;
    bool have = true;
    // Starts with a value other than the expected one, so the check proves that the hook was given
    // gar_DontCare.
    TGraphAxisTypes hint = gar_xAxis;
    hooks.PasteCurves = [&](TKGraph_Curves &, bool aDialog, TGraphAxisTypes h) {
        EXPECT_TRUE(aDialog);
        hint = h;
        return have;
    };
    Set_CurveClipboardHooks(hooks);
    G->Execute_Paste(false, {});
    EXPECT_EQ(hint, gar_DontCare);
    EXPECT_EQ(N.Paste, 1);
    EXPECT_EQ(N.SelChanged, 1);
    // A hook that answers false sends the graph to its own items. The clipboard was emptied in
    // SetUp, so nothing is pasted and the count stays at 1.
    have = false;
    G->Execute_Paste(false, {});
    EXPECT_EQ(N.Paste, 1);
}

TEST_F(CurvesGraph, DuplicatesSortAheadWithFreshColoursAndNames)
{
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *b = Right("b");
    // The indices are fixed so that the negated ones below can be told apart: 2 gives -2 and 5
    // gives -5.
    a->Set_SortingIndex(2);
    b->Set_SortingIndex(5);
    TFakeLegend box, tree;
    Attach(box);
    tree.Rows = box.Rows;
    G->Set_LegendTreeview(&tree);
    // The second curve is selected in both controls and still has to be duplicated once, which the
    // two curves on each side confirm.
    box.Selected = {a, b};
    tree.Selected = {b};
    G->Execute_CurvesDuplicate();
    ASSERT_EQ(G->zLCurveDataList()->Get_NumCurves(), 2);
    ASSERT_EQ(G->zRCurveDataList()->Get_NumCurves(), 2);
    TCurveDataGraph *ca = G->zLCurveDataList()->Get_Curve(1);
    TCurveDataGraph *cb = G->zRCurveDataList()->Get_Curve(1);
    // A copy takes the negative of its original's index. That puts the copies ahead of all
    // positive ones, and the copy of 5 ahead of the copy of 2.
    EXPECT_EQ(ca->SortingIndex(), -2);
    EXPECT_EQ(cb->SortingIndex(), -5);
    EXPECT_TRUE(ca->IsCopy());
    // Colours 0 and 1 and the names C1 and C2 are in use, so the copies continue with 2 and 3 and
    // with C3 and C4.
    EXPECT_EQ(ca->ColorIndex(), 2);
    EXPECT_EQ(cb->ColorIndex(), 3);
    EXPECT_EQ(ca->Curvename(), "C3");
    EXPECT_EQ(cb->Curvename(), "C4");
    EXPECT_EQ(cb->OrdiLocation(), olt_Right);
    EXPECT_EQ(box.Focus, a);
    EXPECT_EQ(N.Paste, 1);
    std::vector<TCurveDataBase *> all;
    G->Get_AllCurves(all, false);
    EXPECT_EQ(all.front(), cb);
}

TEST_F(CurvesGraph, DeleteAsksOnceAndRefusesProtectedCurves)
{
    TCurveDataGraph *a = Left("alpha");
    TFakeLegend box;
    Attach(box);
    // One curve: its legend in the question; a no keeps it.
    Keys.Ctrl = false;
    QString asked;
    // Has to be set up before the command, which does not return until its modal dialog is closed.
    Answer_NextModal<TForm_Confirm>([&](TForm_Confirm *f) {
        asked = f->Memo->toPlainText();
        f->reject();
    });
    box.Selected = {a};
    G->Execute_CurvesDelete();
    EXPECT_TRUE(asked.endsWith("Curve: alpha")) << asked.toStdString();
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);
    // A protected curve alone: the information, nothing deleted.
    a->Set_CurveSourceType(gst_System);
    QString told;
    // Takes the place of the real message box, which would wait for a user. The former display is
    // put back right after the command.
    TMessageBoxDisplay before = Set_MessageBoxDisplay([&](const TMessageBoxRequest &R) {
        told = R.Text;
        return QMessageBox::Ok;
    });
    G->Execute_CurvesDelete();
    Set_MessageBoxDisplay(before);
    EXPECT_EQ(told, "Processed and original curves cannot be deleted");
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);
    // Three, one protected: one question, two deletions, an update per curve.
    TCurveDataGraph *b = Left("b");
    TCurveDataGraph *c = Right("c");
    box.Rows = {a, b, c};
    // The protected curve stands in the middle, so the deletion has to go on past it.
    box.Selected = {b, a, c};
    Answer_NextModal<TForm_Confirm>([&](TForm_Confirm *f) {
        asked = f->Memo->toPlainText();
        f->accept();
    });
    G->Execute_CurvesDelete();
    EXPECT_TRUE(asked.endsWith("(Multiple curves...)"));
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(G->zRCurveDataList()->Get_NumCurves(), 0);
    // The counters are not reset within this case, so they also cover the two earlier calls, in
    // which nothing was deleted.
    EXPECT_EQ(N.Delete, 3);
    EXPECT_EQ(N.SelChanged, 3);
}

TEST_F(CurvesGraph, ShowHideSwapsEachSelectedCurveOnce)
{
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *b = Left("b");
    // A curve without points, which the command must not hide.
    TCurveDataGraph *empty = G->AddRightCurve(0, false, "empty");
    b->Set_HideCurve(true);
    TFakeLegend box, tree;
    Attach(box);
    tree.Rows = box.Rows;
    G->Set_LegendTreeview(&tree);
    // Two curves are selected in both controls. Swapping them once per control would bring them
    // back to where they started.
    box.Selected = {a, b, empty};
    tree.Selected = {a, b};
    // Hiding a curve by its setter above has counted already, so the count starts again here.
    N.ShowHide = 0;
    G->Execute_CurvesShowHide();
    EXPECT_TRUE(a->HideCurve());
    EXPECT_FALSE(b->HideCurve());
    // A shown curve without data stays shown.
    EXPECT_FALSE(empty->HideCurve());
    // Each curve's setter, then once more.
    EXPECT_EQ(N.ShowHide, 4);
    EXPECT_EQ(N.SelChanged, 1);
    // Given a curve, the command acts on it without regard to the selection, so the hidden one is
    // shown again.
    G->Execute_CurvesShowHide(a);
    EXPECT_FALSE(a->HideCurve());
}

TEST_F(CurvesGraph, SwapToAnEmptySideCarriesTheOrdinateSettingsFirst)
{
    TCurveDataGraph *a = Left("a");
    G->Set_zLBodeType(btLevel);
    G->Set_LegendStr(gar_zLAxis, "Left title");
    TFakeLegend box;
    Attach(box);
    box.Selected = {a};
    EXPECT_TRUE(G->CanCurvesSwapAxis());
    // The right side has no curves, so it takes over the left side's view and title together with
    // the curve.
    G->Execute_CurvesSwapAxis();
    EXPECT_EQ(a->OrdiLocation(), olt_Right);
    EXPECT_EQ(G->zRCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(G->zRBodeType(), btLevel);
    EXPECT_EQ(G->Get_LegendFormat(gar_zRAxis, true).LegendStr, "Left title");
    // Skipping the properties moves the curve alone.
    auto g = NewGraph();
    // The helpers work on G, so the new graph is put there. The old one, still linked to box, is
    // declared after it and so is destroyed before it.
    G.swap(g);
    TCurveDataGraph *b = Left("b");
    G->Set_zLBodeType(btLevel);
    // The list is empty and the curve is passed by itself. With true the settings stay behind, so
    // the right side keeps its real view.
    G->CurveSwapAxis({}, b, true);
    EXPECT_EQ(b->OrdiLocation(), olt_Right);
    EXPECT_EQ(G->zRBodeType(), btReal);
    // A protected curve stays.
    b->Set_CurveSourceType(gst_System);
    // With this source the curve may not change sides, so it is still on the right.
    G->CurveSwapAxis({b}, nullptr, true);
    EXPECT_EQ(b->OrdiLocation(), olt_Right);
}

TEST_F(CurvesGraph, DialogCommandsRunTheirProtocolAroundTheDialog)
{
    TCurveDataGraph *a = Left("a");
    TFakeLegend box;
    Attach(box);
    box.Selected = {a};
    TCurveGraphDialogHooks hooks;
    bool nonBoldInside = false;
    // Notes whether the graph draws without bold while the dialog is open, then throws to see
    // whether that state is undone.
    hooks.Range = [&](TKGraph_Curves &g, TGraphAxisTypes) {
        nonBoldInside = g.DrawNonBold();
        throw std::runtime_error("dialog failed");
    };
    hooks.CurveColors = [&](TKGraph_Curves &, TCurveDataGraph &, int32_t &i, bool &s) {
        i = 7;
        s = true;
        return true;
    };
    hooks.EditLegends = [&](TKGraph_Curves &, TGraphLegendItemTypes) { return true; };
    Set_CurveGraphDialogHooks(hooks);
    EXPECT_THROW(G->Execute_Range(gar_zLAxis), std::runtime_error);
    EXPECT_TRUE(nonBoldInside);
    // The state must be restored on the way out of an exception too, not just after a normal
    // return.
    EXPECT_FALSE(G->DrawNonBold());
    TColor told = 0;
    G->OnCurveColorChanged = [&](TSender, TObject *DC, TColor c, bool s) {
        EXPECT_EQ(DC, a);
        EXPECT_TRUE(s);
        told = c;
    };
    TMVMessageEvent colours(cMsg_CurveColors, 0, 0);
    // Takes the same path as the command: the hook's colour 7 and its symbols flag reach the
    // curve, the style and the host.
    QCoreApplication::sendEvent(G.get(), &colours);
    EXPECT_EQ(a->ColorIndex(), 7);
    EXPECT_EQ(told, G->Get_CurveColor(7).C);
    EXPECT_TRUE(G->HaveSymbols());
    a->Set_ColorIndex(1);
    // With dialogs off the hook is not to run; had it run, the index would be 7 again instead of
    // 1.
    G->Set_NoDialogs(true);
    G->Execute_CurveColors();
    EXPECT_EQ(a->ColorIndex(), 1);
    G->Set_NoDialogs(false);
    G->Execute_EditLegends(glt_Curve);
    // A dialog closed with true brings one notification and a new sort in the legend control.
    EXPECT_EQ(N.LegendChanged, 1);
    EXPECT_NE(std::find(box.Log.begin(), box.Log.end(), "sort"), box.Log.end());
}

TEST_F(CurvesGraph, ClearEnablesTheGraphAgain)
{
    Left("a");
    Right("b");
    // Lays the graph out with its curves first, so that clearing has a list of drawn curves to
    // empty.
    G->SizeAll();
    G->Clear();
    EXPECT_TRUE(G->isEnabled());
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 0);
    EXPECT_EQ(G->zRCurveDataList()->Get_NumCurves(), 0);
    EXPECT_EQ(G->DrawCurveList().Count(), 0);
}

TEST_F(CurvesGraph, RangeRecordsCarryEachSidesSettings)
{
    Left("a");
    Right("b");
    G->Set_zLRange({-1, 1});
    G->Set_zRRange({0, 30});
    G->Set_zRBodeType(btLevel);
    const TGraphRangeRec L = G->Get_zLRangeEx();
    const TGraphRangeRec R = G->Get_zRRangeEx();
    EXPECT_EQ(L.R.max, 1);
    EXPECT_EQ(R.BodeType, btLevel);
    // The range without a side is that of the left ordinate, whose maximum is 1 and not 30.
    EXPECT_EQ(G->Get_zRangeEx().R.max, 1);
    G->Set_RangeShifting(gar_zRAxis, true);
    EXPECT_TRUE(G->Get_RangeShifting(gar_zRAxis));
    EXPECT_FALSE(G->Get_RangeShifting(gar_zLAxis));
    // The view is chosen by the side the curve is on, here the right one.
    EXPECT_EQ(G->CurveToBodeType(G->zRCurveDataList()->Get_Curve(0)), btLevel);
    TCurveDataBase plain(0, false);
    // A curve of the plain base type has no side to look at, and the reference cast inside fails
    // with bad_cast.
    EXPECT_THROW(G->CurveToBodeType(&plain), std::bad_cast);
}

// ---------------------------------------------------------------------------
// Marker read-outs

// The family on one shared abscissa will not forward the read-out to its
// curves, yet each of them reads its values as any other curve does: the
// legend shows the value at the marker for every curve, through a new marker,
// a click on it, a re-layout and a repaint.
TEST_F(CurvesGraph, EveryCurveOfASharedFamilyShowsItsValueAtTheMarker)
{
    // Both curves share the abscissa 0 to 10 and rise with slopes 0.5 and 1, so at x = 5 they read
    // 2.5 and 5 and cannot be mistaken for each other.
    TCreateSharedCurveRec shared;
    shared.NumAbscPoints = 11;
    shared.NumCurves = 2;
    TCurveDataListGraph &L = *G->zLCurveDataList();
    L.Create_SharedCurves(shared);
    for (int32_t k = 0; k < 2; ++k)
        for (int i = 0; i <= 10; ++i)
            L.Get_Curve(k)->Point_Add(i, (k + 1) * 0.5 * i, 0);
    L.Check_Curves();
    TCurveDataGraph *r = Right("r");
    TFakeLegend box;
    Attach(box);
    G->show();
    G->SizeAll();

    // What an ordinary curve with the same points reads at x = 5.
    const auto Expected = [&](const TCurveDataGraph &aCD, TGraphAxisTypes aAxis, TBodeTypes aView) {
        TCurveDataGraph twin(nullptr, 11, false, QString());
        for (int i = 0; i < aCD.NumPoints(); ++i)
            twin.Point_Add(aCD.Get_xAxisValue(i), aCD.Get_Value(i, false));
        twin.Check_Curve();
        twin.Setup_MarkerStrings(true, false, 5, 0, aView, G->Get_Decimals(aAxis));
        return twin.MarkerStr();
    };
    const auto ExpectReadOuts = [&](const char *aWhen) {
        for (int32_t k = 0; k < 2; ++k) {
            const TCurveDataGraph &CD = *L.Get_Curve(k);
            // Checked separately, because an empty text on both sides would pass the comparison
            // that follows.
            EXPECT_FALSE(CD.MarkerStr().isEmpty()) << aWhen << ", curve " << k;
            EXPECT_EQ(CD.MarkerStr(), Expected(CD, gar_zLAxis, G->zLBodeType()))
                << aWhen << ", curve " << k;
        }
        EXPECT_EQ(r->MarkerStr(), Expected(*r, gar_zRAxis, G->zRBodeType())) << aWhen;
    };

    G->New_Marker(mt_Line, {5, 0});
    ExpectReadOuts("new marker");
    // The pixel of x = 5 at half the plot's height, so that the click lands on the marker line and
    // leaves it at 5.
    const QPoint at(ValueToPixel_X(G->Get_xRangeEx(), 5),
                    (G->GraphRect().Top + G->GraphRect().Bottom) / 2);
    QTest::mouseClick(G.get(), Qt::LeftButton, {}, at);
    ExpectReadOuts("click");
    G->resize(600, 400);
    // Runs the work posted by the resize, so the texts are read after the new layout and not
    // before it.
    QCoreApplication::sendPostedEvents(G.get());
    G->repaint();
    ExpectReadOuts("repaint");

    // Without a marker no curve keeps a stale read-out.
    G->Execute_Markers_Delete();
    for (const TCurveDataGraph *CD : {L.Get_Curve(0), L.Get_Curve(1), r})
        EXPECT_TRUE(CD->MarkerStr().isEmpty());
}

// ---------------------------------------------------------------------------
// Layout: value axes, phase scale and legends

std::vector<const TAxisLegend *> Texts(const TKGraph_Base &g, const QString &aText)
{
    // Matches the whole text including its blanks. The pointers belong to the graph's list and are
    // good only until that list changes.
    std::vector<const TAxisLegend *> found;
    const TDrawAxisLegendList &L = g.DrawAxisLegendList();
    for (int32_t i = 0; i < L.Count(); ++i)
        if (L.Legend(i)->Params().S == aText)
            found.push_back(L.Legend(i));
    return found;
}

// Lines at the same height count once, so a scale drawn in several pieces still gives one entry
// per level.
std::vector<int32_t> Rows(const TDrawGridList &L)
{
    std::vector<int32_t> ys;
    for (int32_t i = 0; i < L.Count(); ++i)
        if (std::find(ys.begin(), ys.end(), L.Line(i)->Pt.Y0) == ys.end())
            ys.push_back(L.Line(i)->Pt.Y0);
    std::sort(ys.begin(), ys.end());
    return ys;
}

TEST_F(CurvesGraph, AmplitudeAndPhaseGetTheFivePhaseLinesAndThreeLabels)
{
    Left("z", true);
    G->Set_zLBodeType(btAmplPhase);
    G->StyleLayout().FGrid.GridStyles[G->Get_GraphType()] = gs_Outside;
    G->SizeAll();
    const TRect GR = G->GraphRect();
    // The plot's height stands for 400 degrees, 200 either way from the centre. At 300 pixels that
    // is 0.75 per degree, so +90 lies 67.5 above the centre and 180 keeps 15 from the edge.
    const double centre = (GR.Top + GR.Bottom) * 0.5, k = (GR.Bottom - GR.Top) / 400.0;
    std::vector<int32_t> expected;
    // Goes from +180 down, which gives rising y values and so matches the sorted rows.
    for (int a : {180, 90, 0, -90, -180})
        expected.push_back(int32_t(std::nearbyint(centre - a * k)));
    EXPECT_EQ(Rows(G->DrawGridList_Phase()), expected);
    const TDrawGridList &P = G->DrawGridList_Phase();
    ASSERT_GT(P.Count(), 0);
    EXPECT_EQ(P.Line(0)->Pt.X0, GR.Left);
    const int32_t fh = G->Get_FontHeight(glg_Numbers);
    for (const char *t : {" -90\u00B0 ", " 0\u00B0 ", " +90\u00B0 "}) {
        const auto found = Texts(*G, QString::fromUtf8(t));
        ASSERT_EQ(found.size(), 1u) << t;
        // All three labels share a column nine number heights into the plot.
        EXPECT_EQ(found[0]->Params().X, GR.Left + 9 * fh);
        EXPECT_EQ(found[0]->Params().HorizAlign, 2);
        EXPECT_TRUE(found[0]->Params().IsInside);
        EXPECT_EQ(found[0]->Params().GraphAxisType, gar_Phase);
    }
    EXPECT_TRUE(Texts(*G, QString::fromUtf8(" -180\u00B0 ")).empty());
    // Tick styles: short lines ending at the label column.
    G->StyleLayout().FGrid.GridStyles[G->Get_GraphType()] = gs_OutsideTicks;
    G->SizeAll();
    ASSERT_GT(G->DrawGridList_Phase().Count(), 0);
    // The tick starts three heights before the label column, six heights from the left edge, where
    // the full line started at the edge itself.
    EXPECT_EQ(G->DrawGridList_Phase().Line(0)->Pt.X0, GR.Left + 9 * fh - 3 * fh);
}

TEST_F(CurvesGraph, BothSidesInPhaseOnAHalfOrdinateGetNoPhaseScale)
{
    Left("l", true);
    Right("r", true);
    G->Set_zLBodeType(btAmplPhase);
    G->Set_zRBodeType(btLevelPhase);
    // The right ordinate now has only the upper part of the plot. Two phase views would need
    // scales of different height, and none is drawn.
    G->StyleLayout().FGrid.RightOrdi = gro_Detached_Top;
    G->SizeAll();
    EXPECT_EQ(G->DrawGridList_Phase().Count(), 0);
    // The right side alone in phase: the scale on its half, labels 7 heights in.
    G->Set_zLBodeType(btReal);
    G->SizeAll();
    const TRect GR = G->GraphRect();
    const int32_t fh = G->Get_FontHeight(glg_Numbers);
    const auto zero = Texts(*G, QString::fromUtf8(" 0\u00B0 "));
    ASSERT_EQ(zero.size(), 1u);
    EXPECT_EQ(zero[0]->Params().X, GR.Right - 7 * fh);
    // The scale follows the right ordinate's own part of the plot, so zero lies in the middle of
    // that part and not of the whole plot.
    const TRect half = Get_RightOrdiGraphRect(gro_Detached_Top, GR);
    const int32_t y0 = int32_t(std::nearbyint((half.Top + half.Bottom) * 0.5));
    // The text stands above its line, by its height and one pixel more.
    EXPECT_EQ(zero[0]->Params().Y, y0 - (fh + 1));
}

TEST_F(CurvesGraph, ADetachedRightOrdinateGetsItsSeparatorAndTicks)
{
    Left("l");
    Right("r");
    G->StyleLayout().FGrid.RightOrdi = gro_Detached;
    G->StyleLayout().FGrid.GridStyles[G->Get_GraphType()] = gs_Outside;
    G->SizeAll();
    // Computed with the same function and values as the layout, so the check does not depend on
    // fixed pixel positions.
    const TRect zone = Get_RightOrdiZoneRect(gro_Detached, G->GraphRect(), G->GraphRects().NumLeg,
                                             G->Get_Spacer());
    const TDrawGridList &M = G->DrawGridList_Main();
    bool separator = false, rightTicks = false, acrossRight = false;
    for (int32_t i = 0; i < M.Count(); ++i) {
        const TGridLine &L = *M.Line(i);
        // The separator is a solid upright line at the right border of the zone, as tall as the
        // zone itself; all four coordinates must match.
        if (L.ForceSolid && L.Pt.X0 == zone.Right && L.Pt.X1 == zone.Right &&
            L.Pt.Y0 == zone.Top && L.Pt.Y1 == zone.Bottom)
            separator = true;
        if (L.IsRight)
            rightTicks = true;
    }
    EXPECT_TRUE(separator);
    EXPECT_TRUE(rightTicks);
    (void)acrossRight;
    // Right numbers at the right edge of the number zone, left-aligned.
    const TDrawAxisLegendList &T = G->DrawAxisLegendList();
    int rightNumbers = 0;
    for (int32_t i = 0; i < T.Count(); ++i)
        if (T.Legend(i)->Params().GraphAxisType == gar_zRAxis &&
            T.Legend(i)->Params().ItemType == glt_Number) {
            ++rightNumbers;
            EXPECT_EQ(T.Legend(i)->Params().X, G->GraphRects().NumLeg.Right);
            EXPECT_EQ(T.Legend(i)->Params().HorizAlign, 0);
        }
    // Without any right number the checks in the loop would not have run at all, so their presence
    // is required here.
    EXPECT_GT(rightNumbers, 0);
}

TEST_F(CurvesGraph, InsideGridsShowTheRangeEndsInsteadOfTickNumbers)
{
    Left("l");
    Right("r");
    // Fixed ranges make the end values known: -2 and 2 on the left, 0 and 40 on the right.
    G->Set_zLRange({-2, 2});
    G->Set_zRRange({0, 40});
    G->StyleLayout().FGrid.GridStyles[G->Get_GraphType()] = gs_Inside;
    G->StyleLayout().FGrid.RightOrdi = gro_Coupled;
    G->SizeAll();
    const TRect GR = G->GraphRect();
    // End labels keep half a spacer from the plot's edge, inward on either side.
    const int32_t h = G->Get_Spacer() / 2;
    int left = 0, right = 0;
    const TDrawAxisLegendList &T = G->DrawAxisLegendList();
    for (int32_t i = 0; i < T.Count(); ++i) {
        const TGraphLegendDrawRec &p = T.Legend(i)->Params();
        if (p.GraphAxisType == gar_zLAxis && p.ItemType == glt_Number) {
            ++left;
            EXPECT_EQ(p.X, GR.Left + h);
            EXPECT_TRUE(p.IsInside);
        }
        if (p.GraphAxisType == gar_zRAxis && p.ItemType == glt_Number) {
            ++right;
            EXPECT_EQ(p.X, GR.Right - h);
            EXPECT_EQ(p.HorizAlign, 2);
        }
    }
    // Two per side, the lowest and the highest value; further numbers would be those of ticks.
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 2);
    // Formats 40 with the units the axis uses, so the text can be searched for exactly. It occurs
    // once because the left range ends at 2.
    const QString top = Zahl_ToDeciUnitsStr(G->Get_DeciUnits(gar_zRAxis, btReal), false, false, 40);
    EXPECT_EQ(Texts(*G, top).size(), 1u);
}

TEST_F(CurvesGraph, OrdinateTitlesGoAboveThePlot)
{
    Left("l");
    Right("r");
    G->Set_LegendStr(gar_zLAxis, "Pressure");
    G->Set_LegendStr(gar_zRAxis, "Phase");
    G->SizeAll();
    QString l, r;
    G->Get_zLAxisLegend(false, true, l);
    G->Get_zRAxisLegend(false, false, r);
    EXPECT_TRUE(l.contains("Pressure"));
    EXPECT_TRUE(r.contains("Phase"));
    const TDrawAxisLegendList &T = G->DrawAxisLegendList();
    int titles = 0;
    for (int32_t i = 0; i < T.Count(); ++i) {
        const TGraphLegendDrawRec &p = T.Legend(i)->Params();
        if (p.ItemType == glt_zLAxis || p.ItemType == glt_zRAxis) {
            ++titles;
            EXPECT_FALSE(p.IsInside);
            // The height above the axis zone is checked for the horizontal layout alone; in
            // another layout the titles are merely counted.
            if (G->Get_LegendLayout() == gll_Horiz) {
                EXPECT_EQ(p.Y, G->GraphRects().AxisLeg.Top - G->Get_FontHeight(glg_Legends));
            }
        }
    }
    EXPECT_EQ(titles, 2);
    QString legendPart, unitPart;
    // Gives the title and the unit separately; the words set above must be in the first part.
    G->Get_zLAxisLegendSplit(false, false, legendPart, unitPart);
    EXPECT_TRUE(legendPart.contains("Pressure"));
}

TEST_F(CurvesGraph, APolarLevelPhaseViewGetsFiveLabelledPhaseRings)
{
    G->Set_GraphType(gt_Polar);
    // Called after the change of type and before the curve comes, so the layout starts out as a
    // polar one.
    G->Initialize();
    Left("z", true);
    G->Set_zLBodeType(btLevelPhase);
    G->SizeAll();
    const TDrawGridList &P = G->DrawGridList_Phase();
    ASSERT_EQ(P.Count(), 5);
    const T4Point pol = G->Get_PolarData();
    // A copy, because R0 is read from it while pol itself stays constant for the positions below.
    T4Point q = pol;
    const double R0 = q.R0(), inner = R0 * 0.02;
    // In this view each phase line is a ring around the centre and must be marked as an arc.
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(P.Line(i)->IsArc);
    for (const char *t : {" -180\u00B0 ", " -90\u00B0 ", " 0\u00B0 ", " +90\u00B0 ", " +180\u00B0 "})
        EXPECT_EQ(Texts(*G, QString::fromUtf8(t)).size(), 1u) << t;
    const auto outer = Texts(*G, QString::fromUtf8(" +180\u00B0 "));
    // Phase runs over 400 degrees between 2 percent of the outer radius and that radius. With R0 =
    // 100 the middle is 51 and +180 adds 180 * 98 / 400 = 44.1, so the ring is at 95.
    const int32_t r = int32_t(std::nearbyint((R0 + inner) * 0.5 + 180 * (R0 - inner) / 400.0));
    EXPECT_EQ(outer[0]->Params().X, pol.X0 + G->Get_Spacer() / 2);
    EXPECT_EQ(outer[0]->Params().Y, pol.Y0 - r - Get_TwoThirds(G->Get_FontHeight(glg_Numbers)));
}

TEST_F(CurvesGraph, LegendsAreMeasuredOnlyWithVisibleCurves)
{
    TRect R;
    int32_t LH = 0, NC = 0;
    // Without a legend control and curves there is nothing to measure, and the text is empty.
    EXPECT_FALSE(G->DrawLegendsMeasure(R, LH, NC));
    EXPECT_EQ(G->LegendsToText(), "");
    TFakeLegend box;
    TCurveDataGraph *a = Left("alpha");
    Attach(box);
    a->Set_HideCurve(true);
    // Rows but no visible curve: no band of undefined height.
    LH = -7;
    EXPECT_FALSE(G->DrawLegendsMeasure(R, LH, NC));
    a->Set_HideCurve(false);
    for (int i = 0; i < 6; ++i)
        Left(QString("c%1").arg(i));
    // The rows were copied before the six new curves came, so the control is filled again to have
    // all seven.
    Attach(box);
    G->SizeAll();
    // The limit is shared by all graphs, so its value is kept here and put back after the
    // measuring.
    const int32_t limit = CurveDefaults.LegendsDrawLimit;
    CurveDefaults.LegendsDrawLimit = 32;
    ASSERT_TRUE(G->DrawLegendsMeasure(R, LH, NC));
    EXPECT_GT(LH, 0);
    EXPECT_EQ(NC, 2);
    // Seven curves in two columns: eight slots, four rows, plus one row.
    EXPECT_EQ(R.Bottom - R.Top, 5 * LH);
    EXPECT_EQ(R.Left, G->GraphRect().Left);
    // The lower limit cuts the band from five rows to three, with the same seven curves.
    CurveDefaults.LegendsDrawLimit = 2;
    ASSERT_TRUE(G->DrawLegendsMeasure(R, LH, NC));
    EXPECT_EQ(R.Bottom - R.Top, 3 * LH);
    CurveDefaults.LegendsDrawLimit = limit;
    const QString text = G->LegendsToText();
    // Every line ends with a break, the last one too, so seven curves give seven breaks.
    EXPECT_EQ(text.count("\r\n"), 7);
    EXPECT_TRUE(text.startsWith(G->CurveLegendText(*a) + "\r\n"));
}

TEST_F(CurvesGraph, PicturesCarryTheLegendBandAndRestoreTheLegendFlags)
{
    TFakeLegend box;
    box.Widget->resize(200, 100);
    for (int i = 0; i < 4; ++i)
        Left(QString("curve %1").arg(i));
    Right("right one", true);
    Attach(box);
    G->SizeAll();
    const int32_t limit = CurveDefaults.LegendsDrawLimit;
    CurveDefaults.LegendsDrawLimit = 32;
    // Both flags are set against what the picture asks for. They must read the same afterwards, so
    // painting may change them only for its own duration.
    G->Set_ShowFormulaNames(false);
    G->Set_ShowOnlyLegends(true);
    const TGraphDoExtPaintSet items{dxp_DrawLegends, dxp_CurveNames};
    const TWHRec size = G->Get_PictureSize(items);
    // The band comes on top of the graph's own height, which is why the search for colours below
    // starts at that height.
    EXPECT_GT(size.H, G->OuterRectHeight());
    QImage img(size.W, size.H, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved and read.
        QPainter p(&img);
        G->ExternalPaint(p, nullptr, items, {});
    }
    CurveDefaults.LegendsDrawLimit = limit;
    EXPECT_FALSE(G->ShowFormulaNames());
    EXPECT_TRUE(G->ShowOnlyLegends());
    QDir().mkpath("/work/wt/shots/curves");
    img.save("/work/wt/shots/curves/picture_with_legends.png");
    // The legend band holds the curves' colours.
    bool curveColour = false;
    // Needs one pixel of exactly the first curve's colour below the graph. The inner break leaves
    // a single row; the flag in the outer condition ends the search.
    const QRgb c0 = Color_ToQColor(ColorToRGB(G->Get_CurveColor(0).C)).rgb();
    for (int y = G->OuterRectHeight(); y < size.H && !curveColour; ++y)
        for (int x = 0; x < size.W; ++x)
            if (img.pixel(x, y) == c0) {
                curveColour = true;
                break;
            }
    EXPECT_TRUE(curveColour);
}

// The last x number stands at the plot's right edge; where the room right of
// the plot is narrower than the number, it moves in and is drawn whole.
TEST_F(CurvesGraph, TheLastXNumberIsWholeAtTheRightEdge)
{
    G->resize(520, 340);
    TCurveDataGraph *CD = G->AddLeftCurve(40, false, "a");
    // The x values grow by 19 percent a point, from 20 to about 17,700, which leads to the last
    // number 18e3, wider than the room beside the plot.
    for (int i = 0; i < 40; ++i)
        CD->Point_Add(20 * std::pow(1.19, i), 1 + 0.5 * std::sin(i / 4.0), 0);
    CD->Check_Curve();
    G->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
    G->SizeAll();
    const QImage shot = G->grab().toImage();
    const TDrawAxisLegendList &L = G->DrawAxisLegendList();
    // Finds the rightmost number of the x axis by its position, as the order in the list is not
    // relied on.
    const TAxisLegend *last = nullptr;
    for (int32_t i = 0; i < L.Count(); ++i) {
        const TGraphLegendDrawRec &P = L.Legend(i)->Params();
        if (P.LegendType == glg_Numbers && P.GraphAxisType == gar_xAxis &&
            (!last || P.X > last->Params().X))
            last = L.Legend(i);
    }
    ASSERT_NE(last, nullptr);
    // Makes sure that the wide number is the one examined; with another text the ink checks would
    // say nothing.
    ASSERT_EQ(last->Params().S, QStringLiteral("18e3"));
    const TRect box = last->Get_TextRect();
    EXPECT_GE(box.Left, 0);
    EXPECT_LE(box.Right, G->width());
    // Its ink: the whole text, ending before the widget's edge.
    int inkLeft = G->width(), inkRight = -1;
    // Searches on to the edge of the picture and not just to the end of the text's box, so ink
    // drawn beyond the box is found as well.
    for (int y = std::max(box.Top, 0); y < std::min(box.Bottom, shot.height()); ++y)
        for (int x = std::max(box.Left, 0); x < shot.width(); ++x)
            if (qGray(shot.pixel(x, y)) < 128) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    ASSERT_GE(inkRight, 0);
    // Ink in the very last column could be the rest of a number cut off there, so that column has
    // to be empty.
    EXPECT_LT(inkRight, shot.width() - 1);
    // The ink may be up to three pixels narrower than the measured text, which leaves room for the
    // blank margins of the characters.
    EXPECT_GE(inkRight - inkLeft + 1, last->FTextExtent.width() - 3);
}

} // namespace

// ---------------------------------------------------------------------------
// Annotations through resizes

TEST_F(CurvesGraph, AnAnnotationKeepsItsPlaceThroughAShrinkAndRestore)
{
    Left("a");
    // Brings the ranges in line with the new curve before the annotation is placed.
    G->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
    annotresizes::Expect_AnnotKeptThroughResizes(*G);
}

// The window as the user resizes it: every resize lays the graph out on its
// own event. With ORYX_PICTURES set, the pictures are kept there.
TEST_F(CurvesGraph, AnAnnotationLooksTheSameAfterTheWindowShrankAndGrewBack)
{
    const auto Shot = [&](const char *aName) {
        // Finishes a pending layout first, so the picture shows the present size. The fixed format
        // on the next line makes pictures comparable pixel by pixel.
        QCoreApplication::sendPostedEvents(G.get());
        const QImage image = G->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString folder = qEnvironmentVariable("ORYX_PICTURES");
        if (!folder.isEmpty())
            image.save(QDir(folder).filePath(QString::fromLatin1(aName)));
        return image;
    };
    Left("a");
    G->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
    G->resize(500, 300);
    G->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(G.get()));
    G->Execute_Annot_New(nullptr);
    // The annotation is unselected before the first picture, so that all pictures show it in the
    // same state.
    G->Annot(0)->Set_Selected(false);
    const QImage Before = Shot("annotation_before_shrink.png");
    const TRect Box = G->Annot(0)->OuterRect();

    // One size loses nearly all height, the other the width as well. The second round starts from
    // the size restored by the first and is still compared with the very first picture.
    for (const QSize small : {QSize(500, 45), QSize(60, 40)}) {
        G->resize(small);
        // Not only a picture: it runs the posted events at the small size, so the graph is really
        // laid out there before it grows back.
        Shot(small.width() == 60 ? "annotation_at_60x40.png" : "annotation_at_500x45.png");
        G->resize(500, 300);
        const QImage After = Shot("annotation_after_restore.png");
        // Comparing cut-outs makes sense only if both pictures have the same size, so the case
        // stops here otherwise.
        ASSERT_EQ(After.size(), Before.size());
        EXPECT_EQ(G->Annot(0)->OuterRect(), Box);
        // The box and a margin round it show what they showed.
        const QRect Around = QRect(Box.Left - 4, Box.Top - 4, Box.Right - Box.Left + 40,
                                   Box.Bottom - Box.Top + 40)
                                 .intersected(Before.rect());
        EXPECT_EQ(After.copy(Around), Before.copy(Around)) << small.width();
    }
    G->hide();
}
