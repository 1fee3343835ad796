/*
 * Keeps which items of a graph's list are selected and works out what a mouse press does to them.
 * GraphItems_MouseDownCheck records wishes in DoSelect and changes the selection itself only for a
 * press without the add modifier; DeSelect_GraphItems later carries out the pending deselections
 * and clears DoSelect. The base class supplies neutral answers, such as no click area, that
 * derived items can override.
 */
#include "MVLib/graph/XG_GraphItemBase.h"

namespace {

template <typename Fn>
void ForEach_Item(const TObjList &aList, Fn aFn)
{
    for (int32_t I = 0; I < aList.Count(); ++I)
        if (auto *Item = dynamic_cast<TGraphItemBase *>(aList.Items(I)))
            aFn(*Item);
}

// Whether a press with the add modifier extends the selection: the group is
// that of the first selected item (0 when none is), and a press that hits an
// item of another group starts a new selection instead.
bool AddStaysInGroup(const TObjList &aList, TPoint aMousePos)
{
    int32_t Group = 0;
    bool Found = false;
    ForEach_Item(aList, [&](TGraphItemBase &Item) {
        if (!Found && Item.GetSelected()) {
            Group = Item.GetGroup();
            Found = true;
        }
    });
    bool Stays = true;
    // Each item under the pointer is tested, so a single one of another group refuses the
    // addition. With nothing selected, an add press on an item of group 2 therefore starts a new
    // selection.
    ForEach_Item(aList, [&](TGraphItemBase &Item) {
        if (Item.CheckForClick(aMousePos) && Item.GetGroup() != Group)
            Stays = false;
    });
    return Stays;
}

bool IsSingleSelection(const TObjList &aList)
{
    int32_t NumSelected = 0;
    bool Pending = false;
    ForEach_Item(aList, [&](TGraphItemBase &Item) {
        Pending = Pending || Item.DoSelect != 0;
        NumSelected += Item.GetSelected() ? 1 : 0;
    });
    return !Pending && NumSelected == 1;
}

} // namespace

TGraphItemBase::TGraphItemBase(TGraphItemTypes aGraphItemType, TKGraph_Base *aGraph)
    : FGraphItemType(aGraphItemType), FGraph(aGraph)
{}

bool TGraphItemBase::GetSelected() const
{
    // A pending -1 makes no difference here: the item stays selected until the deselection is
    // carried out.
    return FIsSelected || DoSelect == 1;
}

void TGraphItemBase::SetSelected(bool Value)
{
    FIsSelected = Value;
}

void TGraphItemBase::AfterLoad() {}

bool TGraphItemBase::CheckForClick(TPoint) const
{
    return false;
}

QString TGraphItemBase::GetAsText() const
{
    return QString();
}

int32_t TGraphItemBase::GetGroup() const
{
    return 0;
}

void SelectAll_GraphItems(const TObjList &aList)
{
    ForEach_Item(aList, [](TGraphItemBase &Item) { Item.Set_Selected(true); });
}

bool DeSelect_GraphItems(const TObjList &aList, bool aAll)
{
    bool Changed = false;
    ForEach_Item(aList, [&](TGraphItemBase &Item) {
        if (aAll || Item.DoSelect == -1) {
            Item.Set_Selected(false);
            Changed = true;
        }
        Item.DoSelect = 0;
    });
    return Changed;
}

bool GraphItems_MouseDownCheck(const TObjList &aList, TPoint aMousePos, bool aAdd,
                               bool &aSingleSelected)
{
    const bool Add = aAdd && AddStaysInGroup(aList, aMousePos);
    bool Hit = false;
    bool WasSelected = false;
    ForEach_Item(aList, [&](TGraphItemBase &Item) {
        if (!Hit && Item.CheckForClick(aMousePos)) {
            Hit = true;
            if (Add) {
                Item.DoSelect = Item.GetSelected() ? -1 : 1;
            } else {
                // Read before the item is selected; afterwards the answer would be true for every
                // hit.
                WasSelected = Item.GetSelected();
                Item.DoSelect = 0;
                Item.Set_Selected(true);
            }
        } else if (!Add && Item.GetSelected()) {
            // A second item under the pointer can land here too, since only the first hit in list
            // order counts.
            Item.DoSelect = -1;
        }
    });

    // With three items selected, a press on one of them skips this and leaves the other two
    // pending at -1, so all three can be dragged.
    if (Hit && !Add && !WasSelected) {
        // A press on an unselected item selects it alone at once.
        ForEach_Item(aList, [](TGraphItemBase &Item) {
            if (Item.DoSelect == -1) {
                Item.Set_Selected(false);
                Item.DoSelect = 0;
            }
        });
        aSingleSelected = false;
    } else {
        aSingleSelected = IsSingleSelection(aList);
    }
    return Hit;
}
