/*
 * Compares the running counts a TCurveNumbering keeps with plain walks over the same curves after
 * every kind of change a curve or its family can go through. A TNumbered ties two families to one
 * numbering, Add, Loose and Through_Stream make the changes, and Expect_AsReference compares
 * number of curves, next colour, largest name number and the extremes of the sorting indices. One
 * table-driven test runs short sequences with a check after each step; the others trace gaps in
 * the colours, shifts of the sorting indices as a whole, and the order in which curves and
 * numbering may be destroyed.
 */
#include "MVLib/graph/XG_CurveNumbering.h"

#include "MVLib/K_Parse.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "support/CurveNumberingWalks.h"
#include "support/CurveStreamBytes.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two families counted by one numbering, as a curve graph holds them; the
// numbering outlives them.
struct TNumbered
{
    // Both families are attached while they are still empty, so the numbering has to follow each
    // curve from its joining on instead of catching up with a filled family.
    TNumbered()
    {
        L.Set_Numbering(&N);
        R.Set_Numbering(&N);
    }

    // Changes the link and the flag together. Curves() relies on the flag to list just what the
    // numbering should hold, so detaching R directly would make the reference walk count curves
    // that the numbering has let go of.
    void Count_Right(bool aValue)
    {
        R.Set_Numbering(aValue ? &N : nullptr);
        RightCounted = aValue;
    }

    // The curves the numbering should count.
    std::vector<const TCurveDataGraph *> Curves() const
    {
        // Get_AllCurves fills a vector of mutable pointers, while the reference walks take
        // pointers to const; the return statement copies the one into the other.
        std::vector<TCurveDataGraph *> all;
        L.Get_AllCurves(all, false);
        if (RightCounted)
            R.Get_AllCurves(all, false);
        return {all.begin(), all.end()};
    }

    // Mirrors whether R is attached to N at present; the constructor attaches it, hence true.
    bool RightCounted = true;
    // Declared before L and R on purpose: members are destroyed in reverse order, so both families
    // and their curves go while the numbering still exists.
    TCurveNumbering N;
    TCurveDataListGraph L{nullptr};
    TCurveDataListGraph R{nullptr};
};

// The counts agree with the plain walks over every curve.
void Expect_AsReference(const TNumbered &F, const std::string &aWhere)
{
    const auto curves = F.Curves();
    // A failing ASSERT leaves this function but not the calling test, which goes on with its next
    // step. After one wrong count, later steps may report the same drift again, so the first
    // message is the one to look at.
    ASSERT_EQ(F.N.NumCurves(), int32_t(curves.size())) << aWhere;
    EXPECT_EQ(F.N.NextColorIndex(), Walked_NextColorIndex(curves)) << aWhere;
    EXPECT_EQ(F.N.LargestNameNumber(), Walked_LargestNameNumber(curves)) << aWhere;
    // Without curves there is no smallest or largest index to compare, and minmax_element would
    // return end iterators that must not be dereferenced. The colour and the name number above are
    // still compared for the empty case.
    if (curves.empty())
        return;
    // When several curves share an extreme index, which one is found does not matter, because just
    // the index values are compared.
    const auto [lo, hi] = std::minmax_element(
        curves.begin(), curves.end(), [](const TCurveDataGraph *a, const TCurveDataGraph *b) {
            return a->SortingIndex() < b->SortingIndex();
        });
    EXPECT_EQ(F.N.SmallestSortingIndex(), (*lo)->SortingIndex()) << aWhere;
    EXPECT_EQ(F.N.LargestSortingIndex(), (*hi)->SortingIndex()) << aWhere;
}

// The curve joins the family first and gets its name, colour and sorting index afterwards. In a
// counted family the numbering thus sees one join and three changes of a held curve. The family
// owns the curve; the pointer is for looking at it later.
TCurveDataGraph *Add(TCurveDataListGraph &aCDs, const char *aName, int32_t aColor,
                     int32_t aSorting)
{
    TCurveDataGraph *CD = aCDs.Add_Curve(3, false, QStringLiteral("legend"));
    CD->Set_Curvename(QString::fromLatin1(aName));
    CD->Set_ColorIndex(aColor);
    CD->Set_SortingIndex(aSorting);
    return CD;
}

// A curve made outside and handed over, numbered before it joins.
std::unique_ptr<TCurveDataGraph> Loose(const char *aName, int32_t aColor, int32_t aSorting)
{
    auto CD = std::make_unique<TCurveDataGraph>(nullptr, 3, false, QStringLiteral("loose"));
    CD->Set_Curvename(QString::fromLatin1(aName));
    CD->Set_ColorIndex(aColor);
    CD->Set_SortingIndex(aSorting);
    return CD;
}

// The bytes are taken out of the writer before the target is cleared, and the target is emptied
// before it reads, so what it holds afterwards comes from the stream. AfterLoad has to follow the
// reader as the last step of loading.
void Through_Stream(const TCurveDataListGraph &aSource, TCurveDataListGraph &aTarget)
{
    auto S = TKStreamer::Create_Memory();
    aSource.StreamWriter(*S);
    const QByteArray bytes = streambytes::BytesOf(*S);
    aTarget.Clear();
    auto In = streambytes::Reader(bytes);
    aTarget.StreamReader(*In, false);
    aTarget.AfterLoad();
}

// Three left curves and one right one, names ending in 1 .. 4.
void FillNumbered(TNumbered &F)
{
    // Colours 0 .. 3 are taken without a gap, so the first free one is 4; the sorting indices run
    // from 1 to 4.
    Add(F.L, "C1", 0, 1);
    Add(F.L, "C2", 1, 2);
    Add(F.L, "C3", 2, 3);
    Add(F.R, "C4", 3, 4);
}

using TStep = std::function<void(TNumbered &)>;

// Steps are numbered from 0 in the failure messages, so where a sequence starts with FillNumbered,
// that is step 0.
struct TSequence
{
    const char *Name;
    std::vector<TStep> Steps;
};

} // namespace

// The curve indices in a step refer to what the steps before it have left. In the removals, for
// instance, the left side holds C1 and C3 after its first deletion, so the last two steps take
// index 0 twice and end with no curve at all.
TEST(CurveNumbering, FollowsEverySequenceOfChangesAsAWalkOverTheCurvesWould)
{
    const TSequence sequences[] = {
        {"adds on both sides",
         {[](TNumbered &F) { Add(F.L, "C1", 0, 1); },
          [](TNumbered &F) { Add(F.R, "C2", 1, 2); },
          [](TNumbered &F) { Add(F.L, "C3", 0, 3); },
          [](TNumbered &F) { Add(F.R, "C9", 5, -4); }}},
        {"removals open gaps and free the largest",
         {FillNumbered,
          [](TNumbered &F) { F.L.Delete_Curve(F.L.Get_Curve(1)); },
          [](TNumbered &F) { F.R.Delete_Curve(F.R.Get_Curve(0)); },
          [](TNumbered &F) { F.L.Delete_Curve(F.L.Get_Curve(0)); },
          [](TNumbered &F) { F.L.Delete_Curve(F.L.Get_Curve(0)); }}},
        {"a curve taken out counts no more, whatever it holds then",
         {FillNumbered,
          [](TNumbered &F) {
              // The removed curve now belongs to this step. If the numbering still followed it,
              // the changes below would show as a largest name number of 99 and a smallest sorting
              // index of -50.
              std::unique_ptr<TCurveDataGraph> out = F.L.Remove_Curve(F.L.Get_Curve(2));
              out->Set_Curvename(QStringLiteral("C99"));
              out->Set_ColorIndex(0);
              out->Set_SortingIndex(-50);
          }}},
        {"renames, recolours and re-sorts of held curves",
         {FillNumbered,
          [](TNumbered &F) { F.L.Get_Curve(0)->Set_Curvename(QStringLiteral("X7.6")); },
          [](TNumbered &F) { F.L.Get_Curve(1)->Set_Curvename(QStringLiteral("none")); },
          [](TNumbered &F) { F.L.Get_Curve(0)->Set_DefaultNameStr(2); },
          [](TNumbered &F) { F.R.Get_Curve(0)->Set_ColorIndex(-2); },
          [](TNumbered &F) { F.L.Get_Curve(0)->Set_ColorIndex(7); },
          [](TNumbered &F) { F.L.Get_Curve(2)->Set_CurvePaintStyle({0, true, {}, true}); },
          [](TNumbered &F) { F.L.Get_Curve(1)->Set_SortingIndex(-9); },
          [](TNumbered &F) { F.R.Get_Curve(0)->Set_SortingIndex(40); }}},
        {"names past the Integer range, at halves and below 1",
         {[](TNumbered &F) { Add(F.L, "C2147483647", 0, 1); },
          [](TNumbered &F) { Add(F.L, "C99999999999", 0, 1); },
          [](TNumbered &F) { Add(F.L, "C-5", 0, 1); },
          [](TNumbered &F) { Add(F.L, "C8.5", 0, 1); },
          [](TNumbered &F) { Add(F.R, "C9.5", 0, 1); },
          [](TNumbered &F) { F.R.Get_Curve(0)->Set_Curvename(QStringLiteral("C0")); }}},
        {"curves handed over, moved between the sides and cleared",
         {FillNumbered,
          [](TNumbered &F) { F.R.Add_Curve(Loose("C20", 4, 0)); },
          [](TNumbered &F) { F.R.Move_Curves(F.L); },
          [](TNumbered &F) { F.L.Move_Curves(F.R); },
          [](TNumbered &F) { F.R.Add_Curve(Loose("C5", 0, 8)); },
          [](TNumbered &F) { F.L.Clear(); },
          [](TNumbered &F) { F.R.Clear(); }}},
        {"flagged and non-copied curves deleted",
         {FillNumbered,
          [](TNumbered &F) {
              // Marks C1 and C3, so that C2 stays as the one left curve.
              F.L.Get_Curve(0)->TmpFlag = true;
              F.L.Get_Curve(2)->TmpFlag = true;
              F.L.Delete_FlaggedCurves();
          },
          [](TNumbered &F) { F.R.Get_Curve(0)->Set_IsCopy(); },
          [](TNumbered &F) {
              F.L.Delete_NonCopiedCurves();
              F.R.Delete_NonCopiedCurves();
          }}},
        {"families loaded from a stream and assigned",
         {FillNumbered,
          [](TNumbered &F) { Through_Stream(F.L, F.R); },
          [](TNumbered &F) { F.R.Get_Curve(1)->Set_ColorIndex(12); },
          [](TNumbered &F) { F.L.Assign(F.R); },
          [](TNumbered &F) {
              // This family has no numbering of its own. Its curve K31 must not count while it
              // lives here, but must once F.L has read it.
              TCurveDataListGraph other(nullptr);
              Add(other, "K31", 6, -3);
              Through_Stream(other, F.L);
          }}},
        {"a held curve takes another's contents",
         {FillNumbered,
          [](TNumbered &F) {
              const auto src = Loose("Q17", 9, 30);
              F.L.Get_Curve(0)->Assign(*src, false, false);
          },
          [](TNumbered &F) {
              const auto src = Loose("Q40", 1, -30);
              // Its own name stays; colour and sorting index come over.
              F.L.Get_Curve(1)->Assign(*src, false, true);
          },
          [](TNumbered &F) {
              // The held curve is overwritten by its own stream reader and not through the
              // setters, and the numbering has to follow that too.
              const auto src = Loose("Q41", 0, 2);
              auto S = streambytes::Reader(streambytes::WrittenCurve(*src));
              F.R.Get_Curve(0)->StreamReader(*S, false);
          }}},
        {"a stream that breaks inside a held curve",
         {FillNumbered,
          [](TNumbered &F) {
              // Broken behind the name, which is read by then.
              const auto src = Loose("Q77", 5, 70);
              const QByteArray whole = streambytes::WrittenCurve(*src);
              // Eight bytes short, the read throws with part of the curve already replaced. The
              // check after this step compares the counts with whatever the curve holds then, so
              // the numbering must be right after an exception as well.
              auto cut = streambytes::Reader(whole.left(whole.size() - 8));
              EXPECT_ANY_THROW(F.L.Get_Curve(1)->StreamReader(*cut, false));
          }}},
        {"shared curves",
         {[](TNumbered &F) {
              TCreateSharedCurveRec rec;
              Init_CreateSharedCurveRec(4, 3, TDataPropRec{}, false, ut_SCI, ut_SCI, rec);
              F.L.Create_SharedCurves(rec);
          },
          [](TNumbered &F) { F.L.Add_SharedCurve()->Set_DefaultNameStr(6); },
          [](TNumbered &F) { F.L.Get_Curve(0)->Set_ColorIndex(1); },
          [](TNumbered &F) { Through_Stream(F.L, F.R); },
          [](TNumbered &F) {
              TCreateSharedCurveRec rec;
              Init_CreateSharedCurveRec(2, 1, TDataPropRec{}, false, ut_SCI, ut_SCI, rec);
              F.R.Create_SharedCurves(rec);
          }}},
        {"sorting indices raised as a whole, then changed, taken out and read",
         {FillNumbered, [](TNumbered &F) { F.N.Shift_SortingIndices(3); },
          [](TNumbered &F) { F.L.Get_Curve(1)->Set_SortingIndex(-1); },
          [](TNumbered &F) { F.N.Shift_SortingIndices(2); },
          [](TNumbered &F) { F.L.Add_Curve(F.R.Remove_Curve(F.R.Get_Curve(0))); },
          [](TNumbered &F) { Add(F.R, "C5", 4, 0); },
          [](TNumbered &F) { Through_Stream(F.L, F.R); },
          [](TNumbered &F) { F.L.Delete_Curve(F.L.Get_Curve(0)); }}},
        {"a family let go of and counted again",
         {FillNumbered,
          [](TNumbered &F) { F.Count_Right(false); },
          [](TNumbered &F) { Add(F.R, "C30", 0, 30); },
          [](TNumbered &F) { F.Count_Right(true); },
          [](TNumbered &F) { F.R.Get_Curve(1)->Set_ColorIndex(1); }}},
    };
    for (const TSequence &seq : sequences) {
        // Each sequence gets fresh families and a fresh numbering, so a drift in one cannot reach
        // the next.
        TNumbered F;
        Expect_AsReference(F, std::string(seq.Name) + ", at the start");
        for (std::size_t i = 0; i < seq.Steps.size(); ++i) {
            seq.Steps[i](F);
            Expect_AsReference(F, std::string(seq.Name) + ", step " + std::to_string(i));
        }
    }
}

TEST(CurveNumbering, ManyCurvesKeepTheFirstFreeColourAndTheExtremes)
{
    // Every colour but a few taken, then some given back.
    TNumbered F;
    // Even i go left and odd i right. Curve i takes colour i, except 17 and 200, which take 1017
    // and 1200 and so leave two gaps; the sorting indices fall from 1000 to 701.
    for (int32_t i = 0; i < 300; ++i)
        Add(i % 2 ? F.R : F.L, "C1", i == 17 || i == 200 ? 1000 + i : i, 1000 - i);
    Expect_AsReference(F, "filled");
    EXPECT_EQ(F.N.NextColorIndex(), 17);
    // Colour 17 was the first gap, so closing it moves the next free colour on to 200.
    Add(F.L, "C2", 17, 0);
    Expect_AsReference(F, "first gap closed");
    EXPECT_EQ(F.N.NextColorIndex(), 200);
    // A recoloured curve frees its colour.
    F.L.Get_Curve(50)->Set_ColorIndex(17);
    // Left index 50 holds i = 100. Its colour 100 comes free, while 17 is now held by two curves.
    Expect_AsReference(F, "a colour freed");
    EXPECT_EQ(F.N.NextColorIndex(), 100);
    // Right index 3 holds i = 7, so colour 7 comes free below the gaps there are.
    F.R.Delete_Curve(F.R.Get_Curve(3));
    Expect_AsReference(F, "a curve of the right side gone");
    // Removing from the middle keeps the outer curves until late. With one curve left the index is
    // 1 / 2 = 0, so the loop ends with an empty family.
    while (F.L.Get_NumCurves() > 0)
        F.L.Delete_Curve(F.L.Get_Curve(F.L.Get_NumCurves() / 2));
    Expect_AsReference(F, "the left side emptied from its middle");
}

// Follows four curves through shifts of 4, -4, 4 and 10 and checks what each of them reads, along
// with the extremes of the numbering.
TEST(CurveNumbering, RaisingEverySortingIndexAtOnceReadsAsRaisingEachCurve)
{
    constexpr int32_t cMax = std::numeric_limits<int32_t>::max();
    TNumbered F;
    TCurveDataGraph *a = Add(F.L, "C1", 0, 1);
    TCurveDataGraph *b = Add(F.L, "C2", 1, 5);
    // One below the top of the range, so a shift of 4 would overflow if it were simply added.
    TCurveDataGraph *c = Add(F.L, "C3", 2, cMax - 1);
    TCurveDataGraph *d = Add(F.R, "C4", 3, -3);
    const auto indices = [&] {
        return std::vector<int32_t>{a->SortingIndex(), b->SortingIndex(), c->SortingIndex(),
                                    d->SortingIndex()};
    };
    // Up to the Integer range, as each curve's setter one step at a time.
    F.N.Shift_SortingIndices(4);
    // 1 + 4 = 5, 5 + 4 = 9 and -3 + 4 = 1, while cMax - 1 stops at cMax.
    EXPECT_EQ(indices(), (std::vector<int32_t>{5, 9, cMax, 1}));
    EXPECT_EQ(F.N.SmallestSortingIndex(), 1);
    EXPECT_EQ(F.N.LargestSortingIndex(), cMax);
    // Lowered right after, every index is back, the one held at the top too.
    F.N.Shift_SortingIndices(-4);
    // The third index comes back as cMax - 1 and not as cMax - 4: stopping at the top must not
    // lose the value underneath.
    EXPECT_EQ(indices(), (std::vector<int32_t>{1, 5, cMax - 1, -3}));
    F.N.Shift_SortingIndices(4);
    // A curve set, taken out, set outside and put back keeps what it reads.
    b->Set_SortingIndex(2);
    EXPECT_EQ(b->SortingIndex(), 2);
    std::unique_ptr<TCurveDataGraph> out = F.L.Remove_Curve(b);
    EXPECT_EQ(out->SortingIndex(), 2);
    // Reaches the held curves but not the one taken out, which goes on reading 2.
    F.N.Shift_SortingIndices(10);
    EXPECT_EQ(out->SortingIndex(), 2);
    out->Set_SortingIndex(-20);
    F.R.Add_Curve(std::move(out));
    // b still points to the same curve, since just its owner has changed. The shifts made before
    // it joined must not be added to its -20.
    EXPECT_EQ(b->SortingIndex(), -20);
    // a and d have gone from 5 and 1 to 15 and 11 by the shift of 10; c stays at the top.
    EXPECT_EQ(indices(), (std::vector<int32_t>{15, -20, cMax, 11}));
    EXPECT_EQ(F.N.SmallestSortingIndex(), -20);
    // A stream holds the indices as read.
    TCurveDataListGraph copy(nullptr);
    Through_Stream(F.R, copy);
    ASSERT_EQ(copy.Get_NumCurves(), 2);
    EXPECT_EQ(copy.Get_Curve(0)->SortingIndex(), 11);
    EXPECT_EQ(copy.Get_Curve(1)->SortingIndex(), -20);
    // Read back into a counted family, each keeps the index it was written with.
    Through_Stream(copy, F.R);
    // Clearing F.R took away the curves d and b pointed to, so from here on they are reached
    // through the family. The shifts so far add up to 14, which must not be added to the indices
    // read back.
    EXPECT_EQ(F.R.Get_Curve(0)->SortingIndex(), 11);
    EXPECT_EQ(F.N.SmallestSortingIndex(), -20);
    Expect_AsReference(F, "read back");
}

TEST(CurveNumbering, CurvesAndNumberingLetGoOfEachOther)
{
    auto N = std::make_unique<TCurveNumbering>();
    TCurveDataListGraph L(nullptr);
    L.Set_Numbering(N.get());
    Add(L, "C5", 0, 1);
    EXPECT_EQ(N->NumCurves(), 1);
    // A curve freed on its own, out of any family, leaves the count.
    auto out = L.Remove_Curve(L.Get_Curve(0));
    EXPECT_EQ(N->NumCurves(), 0);
    L.Add_Curve(std::move(out));
    EXPECT_EQ(N->NumCurves(), 1);
    EXPECT_EQ(N->LargestNameNumber(), 5);
    // Detaching the family takes its curve out of the count although the family keeps the curve.
    L.Set_Numbering(nullptr);
    EXPECT_EQ(N->NumCurves(), 0);
    // A numbering that goes first leaves its curves free to change and go,
    // each with the sorting index it read.
    auto CD = Loose("C8", 2, 2);
    // A curve can join without any family; the caller goes on owning it.
    N->Join(*CD);
    EXPECT_EQ(N->NumCurves(), 1);
    N->Shift_SortingIndices(5);
    EXPECT_EQ(CD->SortingIndex(), 7);
    // Here the numbering is destroyed before its curve. The curve must keep the raised 2 + 5 = 7
    // instead of falling back to 2, and its setters and destructor must no longer reach for the
    // numbering.
    N.reset();
    EXPECT_EQ(CD->SortingIndex(), 7);
    CD->Set_ColorIndex(4);
    CD->Set_SortingIndex(3);
    EXPECT_EQ(CD->SortingIndex(), 3);
    CD.reset();
}
