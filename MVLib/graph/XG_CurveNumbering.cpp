#include "MVLib/graph/XG_CurveNumbering.h"
#include "MVLib/K_Parse.h"
#include "MVLib/graph/XG_CurveDataGraph.h"

#include <cmath>
#include <limits>

namespace {

// Adds aStep (1 or -1) to the count of aValue; true when the value came in
// or went out with it.
bool Count_Value(std::map<int32_t, int32_t> &aCounts, int32_t aValue, int32_t aStep)
{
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
    Widen_ColorRoom();
}

TCurveNumbering::~TCurveNumbering()
{
    for (auto &[CD, counted] : FMembers)
        const_cast<TCurveDataGraph *>(CD)->FNumbering = nullptr;
}

TCurveNumbering::TCounted TCurveNumbering::Read(const TCurveDataGraph &aCD)
{
    TCounted c;
    c.ColorIndex = aCD.ColorIndex();
    c.NameNumber = Name_Number(aCD.Curvename());
    c.SortingIndex = aCD.SortingIndex();
    return c;
}

void TCurveNumbering::Join(TCurveDataGraph &aCD)
{
    if (aCD.FNumbering != nullptr)
        return;
    const TCounted c = Read(aCD);
    FMembers.emplace(&aCD, c);
    aCD.FNumbering = this;
    Count(c, 1);
    Widen_ColorRoom();
}

void TCurveNumbering::Leave(TCurveDataGraph &aCD)
{
    const auto it = FMembers.find(&aCD);
    if (it == FMembers.end())
        return;
    Count(it->second, -1);
    FMembers.erase(it);
    aCD.FNumbering = nullptr;
}

void TCurveNumbering::Changed(const TCurveDataGraph &aCD)
{
    const auto it = FMembers.find(&aCD);
    if (it == FMembers.end())
        return;
    const TCounted now = Read(aCD);
    Count(it->second, -1);
    it->second = now;
    Count(now, 1);
}

int32_t TCurveNumbering::LargestNameNumber() const
{
    return FNameNumbers.empty() ? 0 : FNameNumbers.rbegin()->first;
}

void TCurveNumbering::Count(const TCounted &aValues, int32_t aStep)
{
    Count_Color(aValues.ColorIndex, aStep);
    if (aValues.NameNumber > 0)
        Count_Value(FNameNumbers, aValues.NameNumber, aStep);
    Count_Value(FSortingIndices, aValues.SortingIndex, aStep);
}

void TCurveNumbering::Count_Color(int32_t aIndex, int32_t aStep)
{
    if (aIndex < 0 || !Count_Value(FColors, aIndex, aStep) || aIndex >= FColorRoom)
        return;
    if (aStep > 0)
        FFreeColors.erase(aIndex);
    else
        FFreeColors.insert(aIndex);
}

void TCurveNumbering::Widen_ColorRoom()
{
    while (FColorRoom <= NumCurves()) {
        if (FColors.count(FColorRoom) == 0)
            FFreeColors.insert(FColorRoom);
        ++FColorRoom;
    }
}
