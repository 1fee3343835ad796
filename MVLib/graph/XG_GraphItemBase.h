#pragma once
// The base of everything a graph holds in an item list and stores with itself:
// markers, annotations and styles. A press marks the selection changes it
// wants (DoSelect) and the release applies them, so that a group of selected
// items can still be dragged by any one of them.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <cstdint>
#include <memory>

class TKGraph_Base;
class TKStreamer;

class TGraphItemBase : public TObject
{
public:
    // aGraph may be null (styles, items pasted without a graph); never owned.
    TGraphItemBase(TGraphItemTypes aGraphItemType, TKGraph_Base *aGraph);
    TGraphItemBase(const TGraphItemBase &) = delete;
    TGraphItemBase &operator=(const TGraphItemBase &) = delete;

    TGraphItemTypes GraphItemType() const { return FGraphItemType; }
    TKGraph_Base *Graph() const { return FGraph; }
    bool Selected() const { return GetSelected(); }
    void Set_Selected(bool aValue) { SetSelected(aValue); }

    // A pending selection already counts as selected.
    virtual bool GetSelected() const;
    // Leaves a pending change in place.
    virtual void SetSelected(bool Value);
    virtual void StreamWriter(TKStreamer &S) const = 0;
    virtual void StreamReader(TKStreamer &S) = 0;
    virtual void AfterLoad();
    // A new, unselected item of the same kind, slightly displaced; null for
    // items that are not duplicated.
    virtual std::unique_ptr<TGraphItemBase> Duplicate() const = 0;
    // The graph types on whose graphs the item may live.
    virtual TGraphSet SuitableFor() const = 0;
    virtual bool CheckForClick(TPoint aMousePos) const;
    // A one-line read-out for plain-text copies.
    virtual QString GetAsText() const;
    // Items of different groups are never selected together by the mouse.
    virtual int32_t GetGroup() const;

    // 0 nothing pending, 1 becomes selected, -1 becomes deselected on release.
    int32_t DoSelect = 0;
    int32_t Tag = 0;

protected:
    TGraphItemTypes FGraphItemType;
    TKGraph_Base *FGraph;
    bool FIsSelected = false;
};

// The list routines skip entries that are not graph items.
void SelectAll_GraphItems(const TObjList &aList);
// Deselects every item (aAll) or those with a pending deselection, then clears
// every pending change; true when anything was deselected.
bool DeSelect_GraphItems(const TObjList &aList, bool aAll);
// The selection rule of a press at aMousePos, aAdd the add-to-selection
// modifier; true when an item was hit. aSingleSelected tells the caller whether
// a drag may resize the one selected item: it is true only when a press leaves
// exactly one item selected with nothing pending, and false after a press
// that has just selected an item alone.
bool GraphItems_MouseDownCheck(const TObjList &aList, TPoint aMousePos, bool aAdd,
                               bool &aSingleSelected);
