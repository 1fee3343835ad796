#pragma once
// What a curve graph numbers its next curve with, kept up to date as the
// graph's curves come and go and change, so that adding a curve costs a
// logarithm in the curves held and not a walk over all of them: the smallest
// colour index no curve holds, the largest number a curve name ends in, and
// the smallest and largest sorting index.
//
// The families of the graph tell it of every curve that joins or leaves them;
// a member curve tells it of every change of its name, colour index or
// sorting index. Each member's counted values are kept with it, so that a
// curve that leaves takes out exactly what it brought in, whatever it holds
// by then.

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>

class TCurveDataGraph;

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
    void Changed(const TCurveDataGraph &aCD);

    int32_t NumCurves() const { return int32_t(FMembers.size()); }
    // The smallest colour index of 0 or above that no curve holds.
    int32_t NextColorIndex() const { return *FFreeColors.begin(); }
    // The largest rounded number a curve name ends in, 0 when none is above 0.
    int32_t LargestNameNumber() const;
    // Only for a numbering that holds curves.
    int32_t SmallestSortingIndex() const { return FSortingIndices.begin()->first; }
    int32_t LargestSortingIndex() const { return FSortingIndices.rbegin()->first; }

private:
    // What one curve adds to the counts. Negative colour indices and name
    // numbers of 0 or below count for nothing (0 stands for none).
    struct TCounted
    {
        int32_t ColorIndex = -1;
        int32_t NameNumber = 0;
        int32_t SortingIndex = 0;
    };
    static TCounted Read(const TCurveDataGraph &aCD);
    void Count(const TCounted &aValues, int32_t aStep);
    void Count_Color(int32_t aIndex, int32_t aStep);
    // Keeps the free colours tracked beyond the number of curves, so that the
    // smallest free one is always among them.
    void Widen_ColorRoom();

    std::unordered_map<const TCurveDataGraph *, TCounted> FMembers;
    // Counted multisets: value -> number of curves holding it.
    std::map<int32_t, int32_t> FColors;
    std::map<int32_t, int32_t> FNameNumbers;
    std::map<int32_t, int32_t> FSortingIndices;
    // The colours 0 .. FColorRoom - 1 that no curve holds; FColorRoom stays
    // above the number of curves, which leaves at least one of them free.
    std::set<int32_t> FFreeColors;
    int32_t FColorRoom = 0;
};
