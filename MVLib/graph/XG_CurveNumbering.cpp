/*
 * Keeps running counts of the colour indices, name numbers and sorting indices of a set of curves,
 * so that the next free or extreme value is read from ordered containers. Join stores a snapshot
 * of the counted values on the curve, Changed replaces it with a fresh one, and Leave counts it
 * back out. A curve points to at most one numbering, and that pointer decides whether a call has
 * any effect.
 */
#include "MVLib/graph/XG_CurveNumbering.h"
#include "MVLib/K_Parse.h"
#include "MVLib/graph/XG_CurveDataGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Adds aStep (1 or -1) to the count of aValue; true when the value came in
// or went out with it.
template <typename TValue>
bool Count_Value(std::map<TValue, int32_t> &aCounts, TValue aValue, int32_t aStep)
{
    // operator[] starts a missing value at 0, so a result of 1 means its first holder.
    if (aStep > 0)
        return ++aCounts[aValue] == 1;
    const auto it = aCounts.find(aValue);
    if (it == aCounts.end())
        return false;
    if (--it->second > 0)
        return false;
    aCounts.erase(it);
    return true;
}

// The rightmost number of the name, rounded halves to even; 0 for none, for
// one of 0 or below and for one beyond what the next number can exceed.
int32_t Name_Number(const QString &aName)
{
    QString before;
    double value = 0;
    // Infinities and NaN are turned away before rounding, since converting them to int32_t would
    // be undefined.
    if (!Split_LastNumber(aName, before, value) || !std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r <= 0 || r > double(std::numeric_limits<int32_t>::max() - 1))
        return 0;
    return int32_t(r);
}

} // namespace

TCurveNumbering::TCurveNumbering()
{
    // With no members this makes colour 0 free, so NextColorIndex has an element to read from the
    // start.
    Widen_ColorRoom();
}

TCurveNumbering::~TCurveNumbering()
{
    for (TCurveDataGraph *member : FMembers) {
        member->Set_SortingShift(nullptr);
        member->FNumbering = nullptr;
    }
}

TCurveNumbering::TCounted TCurveNumbering::Read(const TCurveDataGraph &aCD, const TCounted *aWas)
{
    TCounted c;
    c.ColorIndex = aCD.ColorIndex();
    c.Name = aCD.Curvename();
    // An unchanged name reuses its number, which spares parsing it again when only a colour or
    // sorting index changed.
    c.NameNumber = aWas && aWas->Name == c.Name ? aWas->NameNumber : Name_Number(c.Name);
    c.SortingIndex = aCD.HeldSortingIndex();
    return c;
}

int32_t TCurveNumbering::Shifted(int64_t aHeld) const
{
    // The sum is formed in 64 bits and then clamped: a held 2147483647 with a shift of 1 stays
    // 2147483647 instead of wrapping.
    return int32_t(std::clamp<int64_t>(aHeld + FSortingShift, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

void TCurveNumbering::Join(TCurveDataGraph &aCD)
{
    if (aCD.FNumbering != nullptr)
        return;
    FMembers.insert(&aCD);
    aCD.Set_SortingShift(&FSortingShift);
    aCD.FNumbering = this;
    // Read after the shift is attached, so that the sorting index counted is the one held against
    // this numbering's shift.
    aCD.FCounted = Read(aCD);
    Count(aCD.FCounted, 1);
    // The new curve may have taken the last free colour. When the first curve takes colour 0, the
    // free set is empty until this adds colour 1.
    Widen_ColorRoom();
}

void TCurveNumbering::Leave(TCurveDataGraph &aCD)
{
    if (aCD.FNumbering != this)
        return;
    // Uses the stored snapshot, not a new Read, so the counts removed match those added.
    Count(aCD.FCounted, -1);
    FMembers.erase(&aCD);
    aCD.Set_SortingShift(nullptr);
    aCD.FNumbering = nullptr;
}

void TCurveNumbering::Changed(TCurveDataGraph &aCD)
{
    if (aCD.FNumbering != this)
        return;
    TCounted &was = aCD.FCounted;
    const TCounted now = Read(aCD, &was);
    // Only what differs is counted anew: a curve set to what it holds, as a
    // dialog writes back every row, costs no count.
    if (now.ColorIndex != was.ColorIndex) {
        Count_Color(was.ColorIndex, -1);
        Count_Color(now.ColorIndex, 1);
    }
    if (now.NameNumber != was.NameNumber) {
        Count_NameNumber(was.NameNumber, -1);
        Count_NameNumber(now.NameNumber, 1);
    }
    if (now.SortingIndex != was.SortingIndex) {
        Count_Value(FSortingIndices, was.SortingIndex, -1);
        Count_Value(FSortingIndices, now.SortingIndex, 1);
    }
    // was refers to the snapshot on the curve, so this assignment is what a later Changed or Leave
    // will count out.
    was = now;
}

int32_t TCurveNumbering::LargestNameNumber() const
{
    return FNameNumbers.empty() ? 0 : FNameNumbers.rbegin()->first;
}

void TCurveNumbering::Count(const TCounted &aValues, int32_t aStep)
{
    Count_Color(aValues.ColorIndex, aStep);
    Count_NameNumber(aValues.NameNumber, aStep);
    Count_Value(FSortingIndices, aValues.SortingIndex, aStep);
}

void TCurveNumbering::Count_NameNumber(int32_t aNumber, int32_t aStep)
{
    // 0 stands for a name without a usable number and stays out of the map.
    if (aNumber > 0)
        Count_Value(FNameNumbers, aNumber, aStep);
}

void TCurveNumbering::Count_Color(int32_t aIndex, int32_t aStep)
{
    // Count_Value must run before the room test: a colour beyond the room is still counted in
    // FColors, where Widen_ColorRoom looks it up later. Negative indices aren't counted.
    if (aIndex < 0 || !Count_Value(FColors, aIndex, aStep) || aIndex >= FColorRoom)
        return;
    if (aStep > 0)
        FFreeColors.erase(aIndex);
    else
        FFreeColors.insert(aIndex);
}

void TCurveNumbering::Widen_ColorRoom()
{
    // With n curves the room covers at least n + 1 colours, so one is free even if each curve
    // holds a different one. Two curves on 0 and 1 give a room of 3 with 2 free.
    while (FColorRoom <= NumCurves()) {
        if (FColors.count(FColorRoom) == 0)
            FFreeColors.insert(FColorRoom);
        ++FColorRoom;
    }
}
