#include "MVLib/graph/XG_GraphItemBase.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>
#include <string>
#include <vector>

namespace {

// An item that a press hits when told to, in a group of the test's choice.
class TTestItem : public TGraphItemBase
{
public:
    TTestItem(bool aSelected, int32_t aGroup, bool aHit)
        : TGraphItemBase(gi_Marker, nullptr), Group(aGroup), Hit(aHit)
    {
        Set_Selected(aSelected);
    }
    void StreamWriter(TKStreamer &) const override {}
    void StreamReader(TKStreamer &) override {}
    std::unique_ptr<TGraphItemBase> Duplicate() const override { return nullptr; }
    TGraphSet SuitableFor() const override { return {gt_Cartesian}; }
    bool CheckForClick(TPoint aMousePos) const override { return Hit && aMousePos == TPoint{5, 7}; }
    int32_t GetGroup() const override { return Group; }
    bool Committed() const { return FIsSelected; }

    int32_t Group;
    bool Hit;
};

// The base's own answers, for the defaults.
class TPlainItem : public TGraphItemBase
{
public:
    TPlainItem() : TGraphItemBase(gi_Annotation, nullptr) {}
    void StreamWriter(TKStreamer &) const override {}
    void StreamReader(TKStreamer &) override {}
    std::unique_ptr<TGraphItemBase> Duplicate() const override { return nullptr; }
    TGraphSet SuitableFor() const override { return {}; }
};

struct ItemSpec
{
    bool Selected;
    int32_t Group;
    bool Hit;
};

TTestItem &At(const TObjList &aList, int32_t aIndex)
{
    return *aList.ItemAs<TTestItem>(aIndex);
}

// The test items of a list, other entries passed over.
std::vector<TTestItem *> Items(const TObjList &aList)
{
    std::vector<TTestItem *> V;
    for (int32_t I = 0; I < aList.Count(); ++I)
        if (TTestItem *Item = aList.ItemAs<TTestItem>(I))
            V.push_back(Item);
    return V;
}

void Fill(TObjList &aList, const std::vector<ItemSpec> &aItems)
{
    for (const ItemSpec &S : aItems)
        aList.Add(new TTestItem(S.Selected, S.Group, S.Hit));
}

// What the graph does on a release without a move between press and release.
void Release(const TObjList &aList)
{
    for (TTestItem *Item : Items(aList)) {
        if (Item->DoSelect != 0)
            Item->Set_Selected(Item->DoSelect == 1);
        Item->DoSelect = 0;
    }
}

std::vector<int32_t> Pending(const TObjList &aList)
{
    std::vector<int32_t> P;
    for (const TTestItem *Item : Items(aList))
        P.push_back(Item->DoSelect);
    return P;
}

// 'S' committed selection, 'p' pending selection only, '.' neither.
std::string Shown(const TObjList &aList)
{
    std::string S;
    for (const TTestItem *Item : Items(aList))
        S += Item->Committed() ? 'S' : Item->Selected() ? 'p' : '.';
    return S;
}

} // namespace

TEST(GraphItemBase, StartsUnselectedAndCountsAPendingSelection)
{
    TTestItem Item(false, 0, false);
    EXPECT_EQ(Item.GraphItemType(), gi_Marker);
    EXPECT_EQ(Item.Graph(), nullptr);
    EXPECT_FALSE(Item.Selected());
    EXPECT_EQ(Item.DoSelect, 0);
    EXPECT_EQ(Item.Tag, 0);

    Item.DoSelect = 1;
    EXPECT_TRUE(Item.Selected());
    EXPECT_FALSE(Item.Committed());
    Item.Set_Selected(false);
    EXPECT_EQ(Item.DoSelect, 1) << "the setter leaves a pending change alone";
    EXPECT_TRUE(Item.Selected());
    Item.DoSelect = -1;
    Item.Set_Selected(true);
    EXPECT_TRUE(Item.Selected()) << "a pending deselection is not shown before the release";
}

TEST(GraphItemBase, DefaultAnswers)
{
    TPlainItem Item;
    EXPECT_EQ(Item.GraphItemType(), gi_Annotation);
    EXPECT_FALSE(Item.CheckForClick({0, 0}));
    EXPECT_TRUE(Item.GetAsText().isEmpty());
    EXPECT_EQ(Item.GetGroup(), 0);
    Item.AfterLoad();
    EXPECT_FALSE(Item.Selected());
}

TEST(GraphItemLists, SelectAllAndDeselect)
{
    TObjList List;
    Fill(List, {{false, 0, false}, {true, 0, false}, {false, 1, false}});
    List.Add(new TObject); // not an item: passed over
    SelectAll_GraphItems(List);
    EXPECT_EQ(Shown(List), "SSS");

    // Only pending deselections apply without aAll; every pending change goes.
    At(List, 0).DoSelect = -1;
    At(List, 2).DoSelect = 1;
    EXPECT_TRUE(DeSelect_GraphItems(List, false));
    EXPECT_EQ(Shown(List), ".SS");
    EXPECT_EQ(Pending(List), (std::vector<int32_t>{0, 0, 0}));

    // Nothing pending: false, and a pending selection is dropped unapplied.
    TObjList Quiet;
    Fill(Quiet, {{true, 0, false}, {false, 0, false}});
    At(Quiet, 1).DoSelect = 1;
    EXPECT_FALSE(DeSelect_GraphItems(Quiet, false));
    EXPECT_EQ(Shown(Quiet), "S.");
    EXPECT_EQ(Pending(Quiet), (std::vector<int32_t>{0, 0}));

    // aAll deselects everything and reports it, selected or not.
    TObjList All;
    Fill(All, {{false, 0, false}});
    EXPECT_TRUE(DeSelect_GraphItems(All, true));
    EXPECT_EQ(Shown(All), ".");
}

TEST(GraphItemLists, EmptyListsDoNothing)
{
    TObjList Empty;
    SelectAll_GraphItems(Empty);
    EXPECT_FALSE(DeSelect_GraphItems(Empty, true));
    bool Single = true;
    EXPECT_FALSE(GraphItems_MouseDownCheck(Empty, {5, 7}, false, Single));
    EXPECT_FALSE(Single);
    Single = true;
    EXPECT_FALSE(GraphItems_MouseDownCheck(Empty, {5, 7}, true, Single));
    EXPECT_FALSE(Single);
}

// Items as "S1h": selected or not ('S', '.'), group digit, hit by the press
// or not ('h', '-'). After the press, each item as its shown state ('S'
// committed, 'p' pending only, '.' neither) and its pending change ('+', '-',
// '0').
struct MouseDownCase
{
    const char *Name;
    const char *Items;
    bool Add;
    bool SingleBefore;
    const char *Press;
    bool Single;
    const char *Release;
};

void PrintTo(const MouseDownCase &C, std::ostream *os)
{
    *os << C.Name;
}

std::vector<ItemSpec> Parse(const std::string &aItems)
{
    std::vector<ItemSpec> V;
    for (size_t I = 0; I + 3 <= aItems.size(); I += 4)
        V.push_back({aItems[I] == 'S', aItems[I + 1] - '0', aItems[I + 2] == 'h'});
    return V;
}

std::string PressState(const TObjList &aList)
{
    const std::string Sel = Shown(aList);
    const std::vector<int32_t> P = Pending(aList);
    std::string S;
    for (size_t I = 0; I < P.size(); ++I) {
        if (I > 0)
            S += ' ';
        S += Sel[I];
        S += P[I] == 1 ? '+' : P[I] == -1 ? '-' : '0';
    }
    return S;
}

class MouseDownRule : public ::testing::TestWithParam<MouseDownCase>
{};

TEST_P(MouseDownRule, PressThenRelease)
{
    const MouseDownCase &C = GetParam();
    TObjList List;
    const std::vector<ItemSpec> Items = Parse(C.Items);
    Fill(List, Items);
    bool Single = C.SingleBefore;
    const bool AnyHit =
        std::any_of(Items.begin(), Items.end(), [](const ItemSpec &I) { return I.Hit; });
    EXPECT_EQ(GraphItems_MouseDownCheck(List, {5, 7}, C.Add, Single), AnyHit);
    EXPECT_EQ(PressState(List), C.Press);
    EXPECT_EQ(Single, C.Single);
    Release(List);
    EXPECT_EQ(Shown(List), C.Release);
}

INSTANTIATE_TEST_SUITE_P(
    GraphItemLists, MouseDownRule,
    ::testing::Values(
        // A plain press on an unselected item selects it alone at once...
        MouseDownCase{"PlainOnUnselected", "S0- .0h S0-", false, false, ".0 S0 .0", false, ".S."},
        // ...and leaves no resize permission from an earlier press behind.
        MouseDownCase{"PlainOnUnselectedAfterASinglePress", "S0- .0h", false, true, ".0 S0", false,
                      ".S"},
        // A plain press on a selected item keeps the group until the release.
        MouseDownCase{"PlainOnSelected", "S0- S0h S0-", false, false, "S- S0 S-", false, ".S."},
        MouseDownCase{"PlainOnTheOneSelected", ".0- S0h", false, false, ".0 S0", true, ".S"},
        MouseDownCase{"PlainOnNothing", "S0- .0- S0-", false, true, "S- .0 S-", false, "..."},
        MouseDownCase{"PlainOnNothingWithNothingSelected", ".0-", false, true, ".0", false, "."},
        // Only the first hit counts; later hits are other items.
        MouseDownCase{"SeveralHits", "S0- .0h S0h", false, false, ".0 S0 .0", false, ".S."},
        MouseDownCase{"SeveralHitsFirstSelected", "S0h S0h", false, false, "S0 S-", false, "S."},
        // The add modifier toggles the hit item on release.
        MouseDownCase{"AddUnselected", "S2- .2h", true, false, "S0 p+", false, "SS"},
        MouseDownCase{"AddSelected", "S2- S2h", true, false, "S0 S-", false, "S."},
        MouseDownCase{"AddOnNothing", "S2- .2-", true, false, "S0 .0", true, "S."},
        MouseDownCase{"AddWithNothingSelectedUsesGroupZero", ".0h", true, false, "p+", false, "S"},
        // An item of another group starts a new selection: a plain press.
        MouseDownCase{"AddOnAnotherGroup", "S1- S1- .3h", true, true, ".0 .0 S0", false, "..S"},
        MouseDownCase{"AddWithNothingSelectedOnAnotherGroup", ".3h", true, false, "S0", false, "S"},
        // Any hit of another group drops the modifier, not only the first.
        MouseDownCase{"AddWithALaterHitOfAnotherGroup", "S1h S1- .4h", true, false, "S0 S- .0",
                      false, "S.."}),
    [](const ::testing::TestParamInfo<MouseDownCase> &I) { return std::string(I.param.Name); });
