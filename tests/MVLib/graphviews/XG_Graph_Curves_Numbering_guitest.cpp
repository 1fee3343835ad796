// The next colour, name number and sorting index of a curve graph, after every
// way its curves come, go and change, against a plain walk over its curves.

#include "MVLib/graphviews/XG_Graph_Curves.h"

#include "MVLib/K_Parse.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_GraphFile.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "support/CurveNumberingWalks.h"
#include "support/FakeLegendLink.h"
#include "support/StepSequence.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Appends the left family and then the right one to the same vector, so an index into the result
// counts left curves first. Curve(i) and the index comparisons below rest on that order.
std::vector<TCurveDataGraph *> AllCurves(const TKGraph_Curves &G)
{
    std::vector<TCurveDataGraph *> all;
    G.zLCurveDataList()->Get_AllCurves(all, false);
    G.zRCurveDataList()->Get_AllCurves(all, false);
    return all;
}

// Every curve's sorting index, in family order.
std::vector<int32_t> SortingIndices(const TKGraph_Curves &G)
{
    // Taken before and after an operation, two such lists can be compared directly, as long as the
    // families keep their order.
    std::vector<int32_t> indices;
    for (const TCurveDataGraph *CD : AllCurves(G))
        indices.push_back(CD->SortingIndex());
    return indices;
}

// The next name number and sorting index, walked over every curve.

int32_t Walked_NextCurveIndex(const std::vector<TCurveDataGraph *> &aCurves)
{
    // A graph without numbered names must give 1, so the walk has to report 0 as its largest
    // number there.
    return Walked_LargestNameNumber(aCurves) + 1;
}

// Indices end at the Integer range: the next one after the top is the top.
int32_t Within_Integer(int64_t aIndex)
{
    // The index arrives in 64 bits so that adding one to the top cannot overflow before the clamp:
    // 2147483647 + 1 is 2147483648 here and comes back as 2147483647.
    return int32_t(std::clamp<int64_t>(aIndex, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

// States the expected index without touching the curves. At the end it is the highest plus one. At
// the front it is one below the lowest, so 3 and 5 give 2, while 1 and 5 give 1 because the graph
// then raises the others to free that place.
int32_t Walked_NextSortingIndex(const std::vector<TCurveDataGraph *> &aCurves, bool aAsFirst)
{
    if (aCurves.empty())
        return 1;
    int32_t lo = std::numeric_limits<int32_t>::max();
    int32_t hi = std::numeric_limits<int32_t>::min();
    for (const TCurveDataGraph *CD : aCurves) {
        lo = std::min(lo, CD->SortingIndex());
        hi = std::max(hi, CD->SortingIndex());
    }
    if (!aAsFirst)
        return Within_Integer(int64_t(hi) + 1);
    return lo > 1 ? lo - 1 : 1;
}

// The members are public because the steps are plain lambdas that reach the fixture through a
// reference to this class.
class CurveGraphNumbering : public ::testing::Test
{
public:
    // G is created by its member initializer before this body runs, although it is declared last.
    // The graphs that replace it later in the sequences do not get this size.
    CurveGraphNumbering() { G->resize(640, 420); }

    // Puts five points on the new curve, x from 0 to 4 and y from 0 to 2. The side must accept
    // curves: a refusing family gives a null pointer, which the loop below would use. The step
    // that tests a refusal therefore calls the graph itself.
    TCurveDataGraph *Add(bool aRight, bool aAsFirst = false)
    {
        TCurveDataGraph *CD = aRight ? G->AddRightCurve(5, false, QStringLiteral("r"), aAsFirst)
                                     : G->AddLeftCurve(5, false, QStringLiteral("l"), aAsFirst);
        for (int i = 0; i < 5; ++i)
            CD->Point_Add(i, i * 0.5, 0);
        CD->Check_Curve();
        return CD;
    }
    // Walks the families anew at each call, so after a deletion the same index names the next
    // curve. The index must be below the present number of curves.
    TCurveDataGraph *Curve(std::size_t i) const { return AllCurves(*G)[i]; }
    // Of the five additions only the one with i = 2 goes right. Curve(0) to Curve(3) are then the
    // left curves and Curve(4) is the right one.
    void Fill()
    {
        for (int i = 0; i < 5; ++i)
            Add(i % 3 == 2);
    }

    // A curve put first raises the others as the walk would; the next
    // indices then agree.
    void Expect_AsWalked(const std::string &aWhere)
    {
        // The plain reads come first, because asking for a front index further down can change the
        // curves' sorting indices. Those raised indices stay, so the next step of a sequence
        // starts from them.
        const auto curves = AllCurves(*G);
        EXPECT_EQ(G->GetNextColorIndex(), Walked_NextColorIndex(curves)) << aWhere;
        EXPECT_EQ(G->GetNextCurveIndex(), Walked_NextCurveIndex(curves)) << aWhere;
        EXPECT_EQ(G->GetNextSortingIndex(false), Walked_NextSortingIndex(curves, false)) << aWhere;
        // The old indices are kept by curve, since the expected raise is computed from them after
        // the graph has applied it.
        std::map<const TCurveDataGraph *, int32_t> before;
        int32_t lo = std::numeric_limits<int32_t>::max();
        for (const TCurveDataGraph *CD : curves) {
            before[CD] = CD->SortingIndex();
            lo = std::min(lo, CD->SortingIndex());
        }
        // The walk gives the same answer whether it runs before or after the raise: a lowest index
        // of 1 or less gives 1, and once that is raised to 2 it gives 2 - 1 = 1.
        EXPECT_EQ(G->GetNextSortingIndex(true), Walked_NextSortingIndex(curves, true)) << aWhere;
        // With a lowest index above 1 nobody moves. Otherwise all shift by 2 - lo, which brings
        // the lowest to 2 and frees 1. With lo = -7 the shift is 9, so -7 becomes 2 and 4 becomes
        // 13.
        for (const TCurveDataGraph *CD : curves)
            EXPECT_EQ(CD->SortingIndex(),
                      lo > 1 ? before[CD] : Within_Integer(int64_t(before[CD]) + 2 - lo))
                << aWhere;
        // Asked again because a raise also moves the highest index, and the graph's answer for the
        // end has to follow it.
        EXPECT_EQ(G->GetNextSortingIndex(false), Walked_NextSortingIndex(curves, false)) << aWhere;
    }

    std::unique_ptr<TKGraph_Curves> G = std::make_unique<TKGraph_Curves>();
};

using TStep = std::function<void(CurveGraphNumbering &)>;

} // namespace

// Each step of a sequence as a user or caller takes it; the indices are
// compared after every one.
TEST_F(CurveGraphNumbering, EveryWayCurvesComeGoAndChangeGivesTheWalkedIndices)
{
    const TStepSequence<TStep> sequences[] = {
        {"added on both sides, some put first",
         {[](auto &T) { T.Add(false); }, [](auto &T) { T.Add(true); },
          [](auto &T) { T.Add(false, true); }, [](auto &T) { T.Add(true, true); },
          [](auto &T) { T.Add(false); }}},
        {"deleted, removed and freeing themselves",
         {[](auto &T) { T.Fill(); },
          [](auto &T) { T.G->Delete_Curve(T.Curve(0), false); },
          [](auto &T) {
              // The pointer is fetched before the removal, as the walk no longer finds the curve
              // afterwards. Remove_Curve hands the curve over without freeing it, hence the
              // delete.
              TCurveDataGraph *CD = T.Curve(1);
              T.G->Remove_Curve(CD);
              delete CD;
          },
          [](auto &T) { T.Curve(0)->Delete(); },
          [](auto &T) {
              T.Curve(0)->TmpFlag = true;
              T.G->Delete_FlaggedCurves();
          }}},
        {"renamed, recoloured and re-sorted",
         {[](auto &T) { T.Fill(); },
          [](auto &T) { T.Curve(1)->Set_Curvename(QStringLiteral("Front 41.5")); },
          [](auto &T) { T.Curve(4)->Set_Curvename(QStringLiteral("plain")); },
          [](auto &T) { T.Curve(0)->Set_ColorIndex(9); },
          [](auto &T) { T.Curve(2)->Set_ColorIndex(-1); },
          [](auto &T) { T.Curve(3)->Set_SortingIndex(-7); },
          [](auto &T) { T.Curve(1)->Set_SortingIndex(30); }}},
        {"legends sorted and renumbered",
         {[](auto &T) { T.Fill(); },
          [](auto &T) {
              // The added curves got 1 to 5 and the check after Fill raised them to 2 to 6, so
              // Curve(0) holds 2 and Curve(2) gets -2, which sorts it ahead of the rest.
              T.Curve(2)->Set_SortingIndex(-T.Curve(0)->SortingIndex());
              auto all = AllCurves(*T.G);
              Sort_LegendCurves(all);
          }}},
        {"swapped to the other side and duplicated",
         {[](auto &T) { T.Fill(); },
          [](auto &T) { T.G->CurveSwapAxis({T.Curve(0), T.Curve(4)}, nullptr, true); },
          [](auto &T) {
              // The selection lives in the legend link, so the link must exist while the duplicate
              // command runs. Two selected curves out of five make seven.
              TFakeLegendLink legend(*T.G);
              legend.Set_CurveSelected(T.Curve(1), true);
              legend.Set_CurveSelected(T.Curve(3), true);
              T.G->Execute_CurvesDuplicate();
              EXPECT_EQ(AllCurves(*T.G).size(), 7u);
          }}},
        {"families of curves added and pasted curves numbered",
         {[](auto &T) { T.Fill(); },
          [](auto &T) {
              // A family without a graph, whose colours 0 to 2 are already in use among the filled
              // curves. Adding it makes the graph deal with colours and names that clash.
              TCurveDataListGraph other(nullptr);
              for (int i = 0; i < 3; ++i)
                  other.Add_Curve(2, false, QStringLiteral("o"))->Set_ColorIndex(i);
              T.G->AddRightCurveDataList(other);
          },
          [](auto &T) { Prepare_PastedCurves(*T.G, true, 1, {T.Curve(0), T.Curve(2)}); },
          [](auto &T) { Prepare_PastedCurves(*T.G, false, -1, {T.Curve(3)}); }}},
        {"loaded from a graph file, then added to",
         {[](auto &T) { T.Fill(); },
          [](auto &T) { T.Curve(2)->Set_Curvename(QStringLiteral("Loaded17")); },
          [](auto &T) {
              // The bytes are copied out before the graph is cleared. The curve added in between
              // means that the file is read into a graph that is not empty.
              auto S = TKStreamer::Create_Memory();
              WriteGraphFile(*T.G, *S);
              const QByteArray file = streambytes::BytesOf(*S);
              T.G->Clear();
              T.Add(false);
              auto In = streambytes::Reader(file);
              ReadGraphFile(*T.G, *In);
          },
          [](auto &T) { T.Add(true); }}},
        {"put first one by one on both sides, past low and top indices",
         {[](auto &T) {
              // The curves with i = 1 and 4 go right. The steps after this set -40, which the
              // check shifts by 42 to 2, and 2147483645, from which two raises by one reach the
              // top of the Integer range.
              for (int i = 0; i < 6; ++i)
                  T.Add(i % 3 == 1, true);
          },
          [](auto &T) { T.Curve(2)->Set_SortingIndex(-40); }, [](auto &T) { T.Add(false, true); },
          [](auto &T) { T.Curve(0)->Set_SortingIndex(std::numeric_limits<int32_t>::max() - 2); },
          [](auto &T) { T.Add(true, true); }, [](auto &T) { T.Add(true, true); },
          [](auto &T) { T.Add(false); }}},
        {"put first where the family refuses the curve",
         {[](auto &T) {
              T.Add(false, true);
              T.Add(false, true);
          },
          [](auto &T) {
              // A family built on one shared abscissa takes no separate curve, which is what makes
              // the next step's addition fail.
              TCreateSharedCurveRec shared;
              shared.NumCurves = 2;
              shared.NumAbscPoints = 4;
              T.G->zRCurveDataList()->Create_SharedCurves(shared);
          },
          [](auto &T) {
              // The refused curve asked for the first place. Equal lists show that no other curve
              // was raised for a curve that never joined.
              const std::vector<int32_t> before = SortingIndices(*T.G);
              EXPECT_EQ(T.G->AddRightCurve(5, false, QStringLiteral("refused"), true), nullptr);
              EXPECT_EQ(SortingIndices(*T.G), before);
          },
          [](auto &T) { T.Add(false, true); }}},
        {"put first, then deleted one by one from either end and the middle",
         {[](auto &T) {
              // Only i = 3 goes right, so the last curve of the walk is the sole right one and
              // deleting it empties that family.
              for (int i = 0; i < 7; ++i)
                  T.Add(i % 4 == 3, true);
          },
          [](auto &T) { T.G->Delete_Curve(T.Curve(0), true); },
          [](auto &T) { T.G->Delete_Curve(AllCurves(*T.G).back(), true); },
          [](auto &T) { T.G->Delete_Curve(T.Curve(2), false); }, [](auto &T) { T.Add(true, true); },
          [](auto &T) {
              TCurveDataGraph *CD = T.Curve(1);
              T.G->Remove_Curve(CD);
              delete CD;
          },
          [](auto &T) {
              // Ends only because each deletion takes the first curve away; a curve that stayed
              // after Delete_Curve would keep this loop running.
              while (!AllCurves(*T.G).empty())
                  T.G->Delete_Curve(T.Curve(0), true);
          },
          [](auto &T) { T.Add(false, true); }}},
        {"put first, saved and loaded, then put first again",
         {[](auto &T) {
              for (int i = 0; i < 4; ++i)
                  T.Add(i == 2, true);
          },
          [](auto &T) {
              // Sorting indices must come back from the file as they were written, including the
              // raises made by earlier checks.
              auto S = TKStreamer::Create_Memory();
              WriteGraphFile(*T.G, *S);
              const QByteArray file = streambytes::BytesOf(*S);
              const std::vector<int32_t> before = SortingIndices(*T.G);
              T.G->Clear();
              auto In = streambytes::Reader(file);
              ReadGraphFile(*T.G, *In);
              EXPECT_EQ(SortingIndices(*T.G), before);
          },
          [](auto &T) { T.Add(true, true); }}},
        {"cleared, one side and all",
         {[](auto &T) { T.Fill(); }, [](auto &T) { T.G->Clear_zLAxis(); },
          [](auto &T) { T.Add(false); }, [](auto &T) { T.G->Clear(); },
          [](auto &T) { T.Add(true); }}},
    };
    // Every sequence starts on a fresh graph, so none inherits indices from the one before. The
    // check at the start covers the graph without curves.
    for (const auto &seq : sequences) {
        CurveGraphNumbering &T = *this;
        T.G = std::make_unique<TKGraph_Curves>();
        Expect_AsWalked(std::string(seq.Name) + ", at the start");
        for (std::size_t i = 0; i < seq.Steps.size(); ++i) {
            seq.Steps[i](T);
            Expect_AsWalked(std::string(seq.Name) + ", step " + std::to_string(i));
        }
    }
}

namespace {

// A curve that counts how often its name, colour or sorting index is set.
class TCountingCurve : public TCurveDataGraph
{
public:
    using TCurveDataGraph::TCurveDataGraph;
    int32_t Settings = 0;

protected:
    // Counts the call and then lets the base class do its own work, so the curve behaves as an
    // ordinary one within the graph.
    void NumberingChanged() override
    {
        ++Settings;
        TCurveDataGraph::NumberingChanged();
    }
};

} // namespace

// A curve put first raises every other curve's sorting index in one step of
// the graph's numbering: no other curve is set anew, however many there are.
TEST_F(CurveGraphNumbering, CurvesPutFirstRaiseTheOthersWithoutSettingEachOne)
{
    // Built by hand because AddLeftCurve makes its own kind of curve. The raw pointer is kept
    // since the family takes ownership in Add_Curve.
    auto own = std::make_unique<TCountingCurve>(G.get(), 5, false, QStringLiteral("counted"));
    TCountingCurve *counted = own.get();
    G->zLCurveDataList()->Add_Curve(std::move(own));
    counted->Set_SortingIndex(1);
    // Read after the set-up, so that joining the family and the explicit setting to 1 are not held
    // against the loop.
    const int32_t settings = counted->Settings;
    for (int i = 0; i < 20; ++i)
        Add(i % 2 == 1, true);
    // The newest front curve holds 1 each time, so all twenty additions raise the others by one: 1
    // + 20 = 21. The unchanged count shows that the raise did not go through this curve's setters.
    EXPECT_EQ(counted->SortingIndex(), 21);
    EXPECT_EQ(counted->Settings, settings);
    Expect_AsWalked("after the curves put first");
}
