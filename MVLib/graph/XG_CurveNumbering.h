#pragma once
// What a curve graph numbers its next curve with, kept up to date as the
// graph's curves come and go and change, so that adding a curve costs a
// logarithm in the curves held and not a walk over all of them: the smallest
// colour index no curve holds, the largest number a curve name ends in, and
// the smallest and largest sorting index.
//
// The families of the graph tell it of every curve that joins or leaves them;
// a member curve tells it of every change of its name, colour index or
// sorting index. Each member's counted values are kept with it (on the curve
// itself, so that a change needs no look-up), so that a curve that leaves
// takes out exactly what it brought in, whatever it holds by then.
//
// The members hold their sorting indices against one shift of the numbering,
// so that raising every member's index (a curve put first) is one step, not a
// walk over the curves.

#include <cstdint>
#include <map>
#include <set>
#include <unordered_set>

class TCurveDataGraph;
struct TCurveCountedRec;

class TCurveNumbering
{
public:
    TCurveNumbering();
    // Members still held forget the numbering.
    ~TCurveNumbering();
    TCurveNumbering(const TCurveNumbering &) = delete;
    TCurveNumbering &operator=(const TCurveNumbering &) = delete;

    // A curve already held, or held by another numbering, is left as it is.
    void Join(TCurveDataGraph &aCD);
    // A curve that is not a member is ignored.
    void Leave(TCurveDataGraph &aCD);
    // A member's name, colour index or sorting index may have changed; a
    // curve that is not a member is ignored.
    void Changed(TCurveDataGraph &aCD);

    int32_t NumCurves() const { return int32_t(FMembers.size()); }
    // The smallest colour index of 0 or above that no curve holds.
    int32_t NextColorIndex() const { return *FFreeColors.begin(); }
    // The largest rounded number a curve name ends in, 0 when none is above 0.
    int32_t LargestNameNumber() const;
    // Only for a numbering that holds curves.
    int32_t SmallestSortingIndex() const { return Shifted(FSortingIndices.begin()->first); }
    int32_t LargestSortingIndex() const { return Shifted(FSortingIndices.rbegin()->first); }
    // Raises the sorting index of every member by aBy, each up to the
    // Integer range at most, as the curves' own setter would one by one;
    // lowering them by the same amount right after takes that back exactly.
    // The shift is held in 64 bits: raises of an Integer's size each would
    // take some four billion calls to run past them.
    void Shift_SortingIndices(int64_t aBy) { FSortingShift += aBy; }

private:
    using TCounted = TCurveCountedRec;
    int32_t Shifted(int64_t aHeld) const;
    // aWas, when given, is what the curve held before.
    static TCounted Read(const TCurveDataGraph &aCD, const TCounted *aWas = nullptr);
    void Count(const TCounted &aValues, int32_t aStep);
    void Count_Color(int32_t aIndex, int32_t aStep);
    void Count_NameNumber(int32_t aNumber, int32_t aStep);
    // Keeps the free colours tracked beyond the number of curves, so that the
    // smallest free one is always among them.
    void Widen_ColorRoom();

    std::unordered_set<TCurveDataGraph *> FMembers;
    // Counted multisets: value -> number of curves holding it.
    std::map<int32_t, int32_t> FColors;
    std::map<int32_t, int32_t> FNameNumbers;
    std::map<int64_t, int32_t> FSortingIndices;
    int64_t FSortingShift = 0;
    // The colours 0 .. FColorRoom - 1 that no curve holds; FColorRoom stays
    // above the number of curves, which leaves at least one of them free.
    std::set<int32_t> FFreeColors;
    int32_t FColorRoom = 0;
};
