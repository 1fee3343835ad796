#include "MVLib/graph/XG_GraphItemBase.h"

#include <gtest/gtest.h>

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

struct MouseDownCase
{
    const char *Name;
    std::vector<ItemSpec> Items;
    bool Add;
    bool SingleBefore;
    bool Hit;
    std::vector<int32_t> DoSelect; // after the press
    std::string ShownAfterPress;
    bool Single;
    std::string ShownAfterRelease;
};

void PrintTo(const MouseDownCase &C, std::ostream *os)
{
    *os << C.Name;
}

class MouseDownRule : public ::testing::TestWithParam<MouseDownCase>
{
};

TEST_P(MouseDownRule, PressThenRelease)
{
    const MouseDownCase &C = GetParam();
    TObjList List;
    Fill(List, C.Items);
    bool Single = C.SingleBefore;
    EXPECT_EQ(GraphItems_MouseDownCheck(List, {5, 7}, C.Add, Single), C.Hit);
    EXPECT_EQ(Pending(List), C.DoSelect);
    EXPECT_EQ(Shown(List), C.ShownAfterPress);
    EXPECT_EQ(Single, C.Single);
    Release(List);
    EXPECT_EQ(Shown(List), C.ShownAfterRelease);
}

INSTANTIATE_TEST_SUITE_P(
    GraphItemLists, MouseDownRule,
    ::testing::Values(
        // A plain press on an unselected item selects it alone at once.
        MouseDownCase{"PlainOnUnselected",
                      {{true, 0, false}, {false, 0, true}, {true, 0, false}},
                      false, false, true, {0, 0, 0}, ".S.", false, ".S."},
        // ...and leaves no resize permission from an earlier press behind.
        MouseDownCase{"PlainOnUnselectedAfterASinglePress",
                      {{true, 0, false}, {false, 0, true}},
                      false, true, true, {0, 0}, ".S", false, ".S"},
        // A plain press on a selected item keeps the group until the release.
        MouseDownCase{"PlainOnSelected",
                      {{true, 0, false}, {true, 0, true}, {true, 0, false}},
                      false, false, true, {-1, 0, -1}, "SSS", false, ".S."},
        MouseDownCase{"PlainOnTheOneSelected",
                      {{false, 0, false}, {true, 0, true}},
                      false, false, true, {0, 0}, ".S", true, ".S"},
        MouseDownCase{"PlainOnNothing",
                      {{true, 0, false}, {false, 0, false}, {true, 0, false}},
                      false, true, false, {-1, 0, -1}, "S.S", false, "..."},
        MouseDownCase{"PlainOnNothingWithNothingSelected",
                      {{false, 0, false}},
                      false, true, false, {0}, ".", false, "."},
        // Only the first hit counts; later hits are other items.
        MouseDownCase{"SeveralHits",
                      {{true, 0, false}, {false, 0, true}, {true, 0, true}},
                      false, false, true, {0, 0, 0}, ".S.", false, ".S."},
        MouseDownCase{"SeveralHitsFirstSelected",
                      {{true, 0, true}, {true, 0, true}},
                      false, false, true, {0, -1}, "SS", false, "S."},
        // The add modifier toggles the hit item on release.
        MouseDownCase{"AddUnselected",
                      {{true, 2, false}, {false, 2, true}},
                      true, false, true, {0, 1}, "Sp", false, "SS"},
        MouseDownCase{"AddSelected",
                      {{true, 2, false}, {true, 2, true}},
                      true, false, true, {0, -1}, "SS", false, "S."},
        MouseDownCase{"AddOnNothing",
                      {{true, 2, false}, {false, 2, false}},
                      true, false, false, {0, 0}, "S.", true, "S."},
        MouseDownCase{"AddWithNothingSelectedUsesGroupZero",
                      {{false, 0, true}},
                      true, false, true, {1}, "p", false, "S"},
        // An item of another group starts a new selection: a plain press.
        MouseDownCase{"AddOnAnotherGroup",
                      {{true, 1, false}, {true, 1, false}, {false, 3, true}},
                      true, true, true, {0, 0, 0}, "..S", false, "..S"},
        MouseDownCase{"AddWithNothingSelectedOnAnotherGroup",
                      {{false, 3, true}},
                      true, false, true, {0}, "S", false, "S"},
        // Any hit of another group drops the modifier, not only the first.
        MouseDownCase{"AddWithALaterHitOfAnotherGroup",
                      {{true, 1, true}, {true, 1, false}, {false, 4, true}},
                      true, false, true, {0, -1, 0}, "SS.", false, "S.."}),
    [](const ::testing::TestParamInfo<MouseDownCase> &I) { return std::string(I.param.Name); });
