/*
 * Keeps a family of curves as one ordered list, either each on its own abscissa or all on one
 * array that the family owns and the curves point into, and adds a layer that orders them by a y
 * value so that they read as a surface. Curves enter through Append_Curve and leave singly through
 * Take_Curve, which keep the numbering informed; FRearranged is raised when positions change, and
 * the cached y range is checked against it. Lookups take a scaled y, turn it into an internal one
 * and search by halves, which needs the curves sorted by y as Check_Curves leaves them. Loading is
 * StreamReader followed by AfterLoad.
 */
#include "MVLib/graph/XG_CurveDataList.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_CurveDataList_Procs.h"
#include "MVLib/graph/XG_CurveNumbering.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Written at the head of each block and handed to ReadBegin. The reader takes the link string from
// version 4 on and replaces the origin text and date for version 1 and below, so a change to the
// fields needs a higher number here and a matching branch there.
constexpr int32_t cFamilyVersion = 7;

// No curve's stream is shorter: a base block and a graph block, each with
// its framing, the base block with at least its identifier, its count and
// the headers of its two arrays.
constexpr int64_t cMinCurveStreamBytes = 64;

// Date in the short form, then the time unless it is midnight.
QString DateTimeText_c(TDateTime t)
{
    // The test compares the full time, milliseconds included, while the text stops at seconds:
    // half a second past midnight is not equal to QTime(0, 0) and prints as 00:00:00.
    const QDateTime dt = DateTime_ToQt(t);
    QString s = QLocale().toString(dt.date(), QLocale::ShortFormat);
    if (dt.time() != QTime(0, 0))
        s += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
    return s;
}

// Rounds the day count down, which drops the time of day, so that DateTimeText_c shows such a
// stamp as a date alone.
TDateTime Today()
{
    return std::floor(DateTime_Now());
}

// Accepts a family that roughly spans a circle without reaching both ends: 0 to 350 passes, and so
// does 80 to 290, but 0 to 180 fails on its upper end. A value that is not a number fails every
// comparison and gives false.
bool IsRange_0To360(const TMinMaxRec &r)
{
    return r.min >= 0 && r.min <= 80 && r.max >= 290 && r.max <= 360;
}

// The same tolerance around a circle that starts at -180: -180 to 170 passes, -90 to 90 does not.
bool IsRange_Pm180(const TMinMaxRec &r)
{
    return r.min >= -180 && r.min <= -100 && r.max >= 100 && r.max <= 180;
}

// An internal y value wrapped into [0, 360).
double Wrap360(double v)
{
    // Truncation goes towards zero, so the remainder keeps the sign of v and a negative one needs
    // a further turn: 725 becomes 5, while -30 stays -30 here and is lifted to 330 below.
    v -= 360 * std::trunc(v / 360);
    if (v < 0)
        v += 360;
    return v;
}

// A 64-bit result as an Integer; beyond its range (or not a number) the
// range error.
int32_t ToInteger(double v)
{
    // Written as a negated test so that a value that is not a number ends in the error too. It has
    // to come before the cast, since converting a double outside the integer's range is undefined
    // in C++. Callers therefore compute their products in double.
    if (!(v >= double(std::numeric_limits<int32_t>::min()) &&
          v <= double(std::numeric_limits<int32_t>::max())))
        throw ERangeError();
    return int32_t(v);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and copying

TCurveDataListBase::TCurveDataListBase(TCurveGraphLink *aGraph)
    : FOrgDate(DateTime_Now()), FID(int64_t(New_UniqueID())), FGraph(aGraph)
{}

TCurveDataListBase::~TCurveDataListBase()
{
    // The curves go first, so that none outlives the array it points at.
    ++FRearranged;
    FCurves.clear();
    Free_CurvePoints(FSharedxAxis);
    FSharedxAxis.N = 0;
}

// Drops the curves before the array they may point at. The history goes as well, but the
// identifiers, name, legend, origin text and link string stay. Raising FRearranged voids the
// cached y range of the graph family.
void TCurveDataListBase::Clear()
{
    ++FRearranged;
    FCurves.clear();
    Free_CurvePoints(FSharedxAxis);
    FSharedxAxis.N = 0;
    FHistoryStr.clear();
}

// Copies by writing the source to a memory stream and reading it back. With WithID false this
// family keeps its own FID, FRefID and link string. Clear has to come first, because StreamReader
// refuses a family that still holds curves, and the self test before it, because Clear would empty
// the source before it was written.
void TCurveDataListBase::Assign(const TCurveDataListBase &aSource)
{
    if (&aSource == this)
        return;
    Clear();
    auto S = TKStreamer::Create_Memory();
    aSource.StreamWriter(*S);
    S->Reset();
    StreamReader(*S, false);
    AfterLoad();
}

// ---------------------------------------------------------------------------
// The y parameter's hooks

void TCurveDataListBase::Set_yAxisParams(TUnitTypes /*aYUnit*/,
                                         const TCurveScaleAxisRec & /*aScaling*/,
                                         bool /*aIsPeriodic*/)
{}

// What StreamWriter stores for a family without a y parameter. The fields are written in either
// case, so that the plain family and the graph family share one block layout.
void TCurveDataListBase::Get_yAxisParams(TUnitTypes &aYUnit, TCurveScaleAxisRec &aScaling,
                                         bool &aIsPeriodic) const
{
    aYUnit = ut_SCI;
    aScaling = TCurveScaleAxisRec{false, 1.0, 0};
    aIsPeriodic = false;
}

// Empty because the base keeps no y range. Base methods call it after they change the membership,
// which is where TCurveDataListGraph brings its cached range up to date; a new method that adds or
// frees curves has to do the same.
void TCurveDataListBase::Check_YRange() {}

// ---------------------------------------------------------------------------
// Curves of the list

std::unique_ptr<TCurveDataGraph>
TCurveDataListBase::Create_Curve(bool aIsVector, int32_t aNumPoints, const QString &aLegendStr)
{
    // On a shared abscissa the point count and the legend are not used; the curve is built on the
    // family's array instead. The curve is not yet in the list: the caller hands it to
    // Append_Curve.
    if (HasSharedxAxis())
        return std::make_unique<TCurveDataGraph>(FGraph, FSharedxAxis, aIsVector);
    return std::make_unique<TCurveDataGraph>(FGraph, aNumPoints, aIsVector, aLegendStr);
}

// Adds at the end without testing that the curve fits the family's abscissa; Add_Curve does that
// test first. FRearranged is left alone because the positions of the earlier curves stay, so that
// Check_YRange, which the caller runs afterwards, need take in just the new tail.
void TCurveDataListBase::Append_Curve(std::unique_ptr<TCurveDataGraph> aCD)
{
    // Counted first: a curve that cannot be appended leaves as it is freed.
    if (FNumbering != nullptr)
        FNumbering->Join(*aCD);
    FCurves.push_back(std::move(aCD));
}

// Hands ownership to the caller. The index is not checked here and must be valid. The y range is
// not refreshed either, which is left to the caller so that several curves can go before one
// Check_YRange.
std::unique_ptr<TCurveDataGraph> TCurveDataListBase::Take_Curve(int32_t aIndex)
{
    // Has to run while the curve is still in its slot: the graph family reads the y values of this
    // curve and of its neighbours by index.
    Curve_Leaving(aIndex);
    std::unique_ptr<TCurveDataGraph> cd = std::move(FCurves[std::size_t(aIndex)]);
    if (FNumbering != nullptr)
        FNumbering->Leave(*cd);
    FCurves.erase(FCurves.begin() + aIndex);
    return cd;
}

void TCurveDataListBase::Curve_Leaving(int32_t /*aIndex*/)
{
    // The base cannot correct a cached range for one curve, so it voids it as a whole. The graph
    // family overrides this and comes back here when its cache no longer holds.
    ++FRearranged;
}

void TCurveDataListBase::Free_Curve(int32_t aIndex)
{
    // Out of the list first: a graph told of the release finds it gone.
    std::unique_ptr<TCurveDataGraph> cd = Take_Curve(aIndex);
    cd.reset();
}

// Moves all curves from the old numbering to the new one; nullptr on either side means none. Each
// curve leaves before it joins, because it records one numbering and one set of counted values at
// a time. FNumbering is switched after the loop, since the loop still needs the old one.
void TCurveDataListBase::Set_Numbering(TCurveNumbering *aNumbering)
{
    for (const auto &cd : FCurves) {
        if (FNumbering != nullptr)
            FNumbering->Leave(*cd);
        if (aNumbering != nullptr)
            aNumbering->Join(*cd);
    }
    FNumbering = aNumbering;
}

// Frees from the end, so that no remaining curve shifts: with 5 curves and aFirst 3, index 4 goes
// and then 3. Nothing happens when aFirst is at or beyond the count. aFirst must be 0 or more, and
// the caller refreshes the y range.
void TCurveDataListBase::Free_CurvesFrom(int32_t aFirst)
{
    while (Get_NumCurves() > aFirst)
        Free_Curve(Get_NumCurves() - 1);
}

// The checked access for indexes that come from outside; loops whose bounds already prove the
// index use Curve directly. In the graph family a periodic y axis wraps the index instead of
// raising the error.
TCurveDataGraph *TCurveDataListBase::Get_Curve(int32_t aCurveIndex) const
{
    if (aCurveIndex < 0 || aCurveIndex >= Get_NumCurves())
        throw ERangeError();
    return Curve(aCurveIndex);
}

// ---------------------------------------------------------------------------
// Shared abscissa

void TCurveDataListBase::Repoint_SharedCurves()
{
    // Needed after each reallocation: the array may have moved, and the curves would otherwise go
    // on reading the old address.
    for (const auto &cd : FCurves)
        cd->Repoint_SharedxAxis(FSharedxAxis);
}

// Works on a copy of the record, so that a failed allocation leaves FSharedxAxis as it was. The
// flags are cleared because the family's own array is neither shared nor of vector kind. The
// curves are repointed last, once the new record is in place; their own point counts are not
// touched here.
void TCurveDataListBase::Resize_SharedxAxis(int32_t aNumPoints)
{
    if (aNumPoints < 0)
        throw ERangeError();
    TCurvePointsRec r = FSharedxAxis;
    r.N = aNumPoints;
    r.IsShared = false;
    r.IsVector = false;
    r.IsContPhase = false;
    try {
        Realloc_CurvePoints(r);
    } catch (const std::bad_alloc &) {
        // The old array is still in place, and the curves still on it.
        throw EOutOfMemory();
    }
    FSharedxAxis = r;
    Repoint_SharedCurves();
}

// For callers that fill the abscissa anew, such as Create_SharedCurves and Reset_Add: the resized
// array is cleared as well. Adjusting and extending go to Resize_SharedxAxis directly and skip
// that step.
void TCurveDataListBase::Alloc_SharedxAxis(int32_t aNumPoints)
{
    Resize_SharedxAxis(aNumPoints);
    Clear_CurvePoints(FSharedxAxis);
}

// The first curve's count stands for the whole family, since all its curves sit on this one array.
// A family without curves brings the array down to 0 points.
void TCurveDataListBase::Adjust_SharedxAxis()
{
    Resize_SharedxAxis(FCurves.empty() ? 0 : Curve(0)->NumPoints());
}

void TCurveDataListBase::Extend_SharedxAxis(int32_t aExtendBy)
{
    // Added in 64 bits so that an overflow is seen before the value is narrowed: 2,000,000,000
    // points extended by 200,000,000 exceed 2,147,483,647 and raise EIntOverflow. A sum below 0
    // raises the range error in Resize_SharedxAxis.
    const int64_t n = int64_t(FSharedxAxis.N) + aExtendBy;
    if (n > std::numeric_limits<int32_t>::max())
        throw EIntOverflow();
    Resize_SharedxAxis(int32_t(n));
    // The array is already longer here, so each curve extends itself against an abscissa that
    // holds the new points.
    for (const auto &cd : FCurves)
        cd->Extend_SharedxAxis(FSharedxAxis);
}

// Describes the family by its first curve, in the form Create_SharedCurves takes, so that a second
// family of the same shape can be built from it. An empty family gives the record's defaults.
TCreateSharedCurveRec TCurveDataListBase::Get_CreateSharedCurveRec() const
{
    TCreateSharedCurveRec r;
    TCurveDataLock lock;
    if (FCurves.empty())
        return r;
    const TCurveDataGraph *cd = Curve(0);
    r.NumAbscPoints = cd->NumPoints();
    r.NumCurves = Get_NumCurves();
    r.DataProps = cd->Get_DataProps();
    r.IsVector = cd->IsVector();
    r.AbscUnits = cd->xUnits;
    r.ValUnits = cd->ValUnits;
    return r;
}

// Replaces the whole content. The old curves go before the array is reallocated, so that none of
// them is repointed to an array of a size it does not fit. The y values are the indexes 0, 1, 2
// and so on, which leaves the family sorted by y from the start.
void TCurveDataListBase::Create_SharedCurves(const TCreateSharedCurveRec &aParam)
{
    ++FRearranged;
    FCurves.clear();
    Alloc_SharedxAxis(aParam.NumAbscPoints);
    for (int32_t i = 0; i < aParam.NumCurves; ++i) {
        std::unique_ptr<TCurveDataGraph> cd = Create_Curve(aParam.IsVector, 0, QString());
        cd->Set_DataProps(aParam.DataProps, aParam.AbscUnits, aParam.ValUnits);
        cd->Set_yAxisOrgValue(i);
        Append_Curve(std::move(cd));
    }
}

TCurveDataGraph *TCurveDataListBase::Add_SharedCurve()
{
    TCurveDataLock lock;
    // The first curve is the pattern for kind, data properties and units, so a family without
    // curves cannot grow this way even when it has an abscissa.
    if (FCurves.empty() || !HasSharedxAxis())
        throw EMVSystem(393);
    const TCurveDataGraph *first = Curve(0);
    std::unique_ptr<TCurveDataGraph> cd = Create_Curve(first->IsVector(), 0, QString());
    cd->Set_DataProps(first->Get_DataProps(), first->xUnits, first->ValUnits);
    // Numbered as Create_SharedCurves numbers: the curve at index n gets n.
    cd->Set_yAxisOrgValue(Get_NumCurves());
    // Fetched before the move, because the unique_ptr is empty once Append_Curve has taken the
    // curve. The pointer is borrowed: the list owns the curve.
    TCurveDataGraph *result = cd.get();
    Append_Curve(std::move(cd));
    Check_YRange();
    return result;
}

// On a shared abscissa the array is first brought to the first curve's count and the curves are
// attached to it afterwards, so that they take over the new record. Otherwise each curve adjusts
// its own arrays.
void TCurveDataListBase::Adjust_Curves()
{
    TCurveDataLock lock;
    if (FCurves.empty())
        return;
    if (HasSharedxAxis()) {
        Adjust_SharedxAxis();
        for (const auto &cd : FCurves)
            cd->Reset_Shared(FSharedxAxis);
    } else {
        for (const auto &cd : FCurves)
            cd->Adjust_Alloc_Data();
    }
}

// Gives the existing curves a new size and kind without changing their number. The shared array is
// allocated first, as the curves are reset onto it. A family without curves returns before its
// array is touched.
void TCurveDataListBase::Reset_Add(int32_t aNumPoints, bool aIsVector)
{
    TCurveDataLock lock;
    if (FCurves.empty())
        return;
    if (HasSharedxAxis()) {
        Alloc_SharedxAxis(aNumPoints);
        for (const auto &cd : FCurves)
            cd->Reset_Shared(FSharedxAxis, aIsVector, false);
    } else {
        for (const auto &cd : FCurves)
            cd->Reset_Add(aNumPoints, aIsVector ? 1 : 0);
    }
}

void TCurveDataListBase::Reset_Mod()
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->Reset_Mod();
}

void TCurveDataListBase::Points_Add_Zero()
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->Points_Add_Zero();
}

// The size of the family's array, 0 without one. Get_NumAbscPoints gives the points the first
// curve counts, which may be fewer: the reader accepts curves shorter than the array and refuses
// longer ones.
int32_t TCurveDataListBase::Get_NumAbscPoints_Allocated() const
{
    return HasSharedxAxis() ? FSharedxAxis.N : 0;
}

int32_t TCurveDataListBase::Get_NumAbscPoints() const
{
    TCurveDataLock lock;
    return FCurves.empty() ? 0 : Curve(0)->NumPoints();
}

void TCurveDataListBase::Sort_SharedxAxis()
{
    const int32_t n = Get_NumAbscPoints();
    // Also covers the empty family, whose count is 0, so that Curve(0) below exists. A count
    // beyond the array would make the sort read past its end.
    if (n < 2 || n > FSharedxAxis.N)
        return;
    const bool vector = Curve(0)->IsVector();
    // Every curve's values move with the abscissa; a curve that cannot
    // follow (fewer values, another kind, another array) stops the sort, so
    // that no value ever parts from its abscissa.
    TCurveRealArrVector reals;
    TCurveComplexArrVector complexes;
    for (const auto &cd : FCurves) {
        const TCurvePointsRec &v = cd->Values();
        if (!cd->IsSameSharedAbsc(FSharedxAxis) || v.IsVector != vector || v.N < n ||
            v.R == nullptr)
            return;
        if (vector)
            complexes.push_back(v.C());
        else
            reals.push_back(v.R);
    }
    // Sorts the first n points and moves the values of all collected curves by the same exchanges.
    // Array points beyond n are not in use and stay where they are.
    if (vector)
        Sort_CurvePointsComplex(FSharedxAxis, n, complexes);
    else
        Sort_CurvePointsReal(FSharedxAxis, n, reals);
}

// ---------------------------------------------------------------------------
// Membership

TCurveDataGraph *TCurveDataListBase::Add_Curve(std::unique_ptr<TCurveDataGraph> aCD)
{
    if (!aCD)
        return nullptr;
    TCurveDataLock lock;
    // A curve the list already holds is released from the argument instead of being freed with it,
    // since the list owns it too and would be left with a dangling pointer. The call then changes
    // nothing and returns the curve.
    if (Has_Curve(aCD.get()))
        return aCD.release();
    // On a refusal the argument still owns the curve, so the exception frees it; the caller does
    // not get it back.
    if (!CanAdd_Curve(*aCD))
        throw EMVSystem(359);
    TCurveDataGraph *result = aCD.get();
    Append_Curve(std::move(aCD));
    Check_YRange();
    return result;
}

// Both sides have to agree: a family with separate abscissas takes curves with their own, and a
// shared family takes curves that sit on this very array. Equal values in another array do not
// count.
bool TCurveDataListBase::CanAdd_Curve(const TCurveDataGraph &aCD) const
{
    if (!HasSharedxAxis() && !aCD.xAxisShared())
        return true;
    return HasSharedxAxis() && aCD.IsSameSharedAbsc(FSharedxAxis);
}

TCurveDataGraph *TCurveDataListBase::Add_Curve(int32_t aNumPoints, bool aIsVector,
                                               const QString &aLegendStr)
{
    // The caller's point count has no meaning on a shared abscissa, where the array sets the size;
    // Add_SharedCurve is the way in there.
    if (HasSharedxAxis())
        throw EMVSystem(370);
    std::unique_ptr<TCurveDataGraph> cd = Create_Curve(aIsVector, aNumPoints, aLegendStr);
    TCurveDataLock lock;
    TCurveDataGraph *result = cd.get();
    Append_Curve(std::move(cd));
    Check_YRange();
    return result;
}

bool TCurveDataListBase::Has_Curve(const TCurveDataBase *aCD) const
{
    return aCD != nullptr && IndexOf_Curve(aCD) >= 0;
}

int32_t TCurveDataListBase::IndexOf_Curve(const TCurveDataBase *aCD) const
{
    // A curve is held once; looked for from both ends at once, so that curves
    // taken out one by one from either end are found at once.
    for (int32_t lo = 0, hi = Get_NumCurves() - 1; lo <= hi; ++lo, --hi) {
        if (Curve(lo) == aCD)
            return lo;
        if (Curve(hi) == aCD)
            return hi;
    }
    return -1;
}

template <typename TPick>
void TCurveDataListBase::Free_CurvesWhere(TPick aPick)
{
    // Many may go: what was worked out over the curves is worked out anew
    // once, after them.
    ++FRearranged;
    // Backwards, so that erasing a curve shifts just those already tested. As FRearranged was
    // raised above, the graph family's Curve_Leaving returns early for each curve instead of
    // keeping its value counts.
    for (int32_t i = Get_NumCurves() - 1; i >= 0; --i)
        if (aPick(*Curve(i)))
            Free_Curve(i);
    Check_YRange();
}

// Goes by the flag alone. Unlike Delete_FlaggedCurves of the graph family it neither refuses a
// shared abscissa nor spares curves that cannot be deleted.
void TCurveDataListBase::Delete_FlaggedCurves_Basic()
{
    Free_CurvesWhere([](const TCurveDataGraph &CD) { return CD.TmpFlag; });
}

// The comparison gives a number below, at or above 0. The sort is stable, so curves with equal
// keys keep their order. FRearranged goes up even when nothing moves; the cost is one full walk at
// the next Check_YRange.
void TCurveDataListBase::Sort_Curves(const TCurveSortCompare &aCompareFunc)
{
    if (FCurves.size() < 2)
        return;
    ++FRearranged;
    std::stable_sort(FCurves.begin(), FCurves.end(), [&](const auto &a, const auto &b) {
        return aCompareFunc(a.get(), b.get()) < 0;
    });
}

// ---------------------------------------------------------------------------
// Lookups

TCurveDataGraph *TCurveDataListBase::Get_FirstCurve() const
{
    TCurveDataLock lock;
    return FCurves.empty() ? nullptr : Curve(0);
}

TCurveDataGraph *TCurveDataListBase::Get_LastCurve() const
{
    TCurveDataLock lock;
    return FCurves.empty() ? nullptr : Curve(Get_NumCurves() - 1);
}

// Halving rounds down on the index: 5 curves give index 2, and 4 curves give index 2 as well, the
// upper of the middle pair.
TCurveDataGraph *TCurveDataListBase::Get_CenterCurve() const
{
    TCurveDataLock lock;
    return FCurves.empty() ? nullptr : Curve(Get_NumCurves() / 2);
}

// Goes in list order, so the lowest index wins where several curves match. nullptr means no match,
// and callers have to test for it.
template <typename TPick>
TCurveDataGraph *TCurveDataListBase::First_CurveWhere(TPick aPick) const
{
    for (const auto &cd : FCurves)
        if (aPick(*cd))
            return cd.get();
    return nullptr;
}

TCurveDataGraph *TCurveDataListBase::Get_FirstValidCurve() const
{
    return First_CurveWhere([](const TCurveDataGraph &CD) { return CD.ValidData(); });
}

TCurveDataGraph *TCurveDataListBase::Get_CurveOnID(int64_t aID) const
{
    TCurveDataLock lock;
    return First_CurveWhere([&](const TCurveDataGraph &CD) { return CD.ID() == aID; });
}

TCurveDataGraph *TCurveDataListBase::Get_CurveOnIDPrev(int64_t aIDPrev) const
{
    TCurveDataLock lock;
    return First_CurveWhere([&](const TCurveDataGraph &CD) { return CD.IDPrev() == aIDPrev; });
}

TCurveDataGraph *TCurveDataListBase::Get_CurveOnLinkIDStr(const QString &aLinkIDStr) const
{
    TCurveDataLock lock;
    return First_CurveWhere([&](const TCurveDataGraph &CD) { return CD.CompareInterfaced(aLinkIDStr); });
}

// Counts the matches from 1: with three curves of the same RefID an occurrence of 2 gives the
// second, and 0 gives the first. A negative tag index leaves the tags out of the match, one above
// 2 raises the range error. That test sits in the loop, so an empty family returns nullptr
// whatever the index.
TCurveDataGraph *TCurveDataListBase::Get_CurveOnRefID(int64_t aRefID, int32_t aOccurance,
                                                      int32_t aTagIndex, int32_t aTagValue) const
{
    TCurveDataLock lock;
    int32_t found = 0;
    for (const auto &cd : FCurves) {
        if (aTagIndex > 2)
            throw ERangeError();
        if (cd->RefID != aRefID)
            continue;
        if (aTagIndex >= 0 && cd->Tags[std::size_t(aTagIndex)] != aTagValue)
            continue;
        ++found;
        if (aOccurance == 0 || found == aOccurance)
            return cd.get();
    }
    return nullptr;
}

// Here a negative tag index is an error, where Get_CurveOnRefID reads it as no tag condition. An
// empty family returns nullptr without testing the index.
TCurveDataGraph *TCurveDataListBase::Get_CurveOnTag(int32_t aTagIndex, int32_t aTagValue) const
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves) {
        if (aTagIndex < 0 || aTagIndex > 2)
            throw ERangeError();
        if (cd->Tags[std::size_t(aTagIndex)] == aTagValue)
            return cd.get();
    }
    return nullptr;
}

// Adds to aList without clearing it, so that the curves of several families can be gathered in one
// list. The pointers are borrowed and end with the curves.
void TCurveDataListBase::Get_AllCurves(std::vector<TCurveDataGraph *> &aList,
                                       bool aOnlyVisible) const
{
    for (const auto &cd : FCurves)
        if (!aOnlyVisible || !cd->HideCurve())
            aList.push_back(cd.get());
}

void TCurveDataListBase::Get_AllCurves(std::vector<TCurveDataGraph *> &aList,
                                       TCurveSourceTypes aCurveSourceType, bool aOnlyVisible) const
{
    for (const auto &cd : FCurves)
        if (cd->CurveSourceType() == aCurveSourceType && (!aOnlyVisible || !cd->HideCurve()))
            aList.push_back(cd.get());
}

// ---------------------------------------------------------------------------
// Validity and classification

bool TCurveDataListBase::ValidData(int32_t aCurveIndex, bool aIgnoreHidden) const
{
    // An index outside the list is answered with false instead of an error, so callers may probe
    // without checking the count first.
    TCurveDataLock lock;
    if (aCurveIndex < 0 || aCurveIndex >= Get_NumCurves())
        return false;
    const TCurveDataGraph *cd = Curve(aCurveIndex);
    if (aIgnoreHidden && cd->HideCurve())
        return false;
    return cd->ValidData();
}

bool TCurveDataListBase::ValidData(bool aAllValid) const
{
    TCurveDataLock lock;
    // Tested on its own because all_of is true for an empty range; a family without curves has to
    // count as holding no valid data in either mode.
    if (FCurves.empty())
        return false;
    const auto valid = [](const auto &cd) { return cd->ValidData(); };
    return aAllValid ? std::all_of(FCurves.begin(), FCurves.end(), valid)
                     : std::any_of(FCurves.begin(), FCurves.end(), valid);
}

bool TCurveDataListBase::ValidData(const TMinMaxRec &axRange, bool aAllValid) const
{
    TCurveDataLock lock;
    if (FCurves.empty())
        return false;
    const auto valid = [&](const auto &cd) { return cd->ValidData(axRange); };
    return aAllValid ? std::all_of(FCurves.begin(), FCurves.end(), valid)
                     : std::any_of(FCurves.begin(), FCurves.end(), valid);
}

bool TCurveDataListBase::HasValues(bool aIgnoreHidden) const
{
    // The lock is taken here and again inside ValidData, so it has to allow nesting on one thread.
    // Many methods of both classes rely on that.
    TCurveDataLock lock;
    for (int32_t i = 0; i < Get_NumCurves(); ++i)
        if (ValidData(i, aIgnoreHidden))
            return true;
    return false;
}

// On a shared abscissa the first curve answers for all, because such a family is created, reset
// and extended with one kind.
int32_t TCurveDataListBase::NumVectorCurves() const
{
    TCurveDataLock lock;
    if (HasSharedxAxis())
        return !FCurves.empty() && Curve(0)->IsVector() ? Get_NumCurves() : 0;
    return int32_t(std::count_if(FCurves.begin(), FCurves.end(),
                                 [](const auto &cd) { return cd->IsVector(); }));
}

// Without curves the answer depends on the abscissa: a shared family gives false, one with
// separate abscissas gives true, as none_of does on an empty range. AreAllVector behaves the same
// way, so an empty family can answer true to both.
bool TCurveDataListBase::AreAllScalar() const
{
    TCurveDataLock lock;
    if (HasSharedxAxis())
        return !FCurves.empty() && !Curve(0)->IsVector();
    return std::none_of(FCurves.begin(), FCurves.end(),
                        [](const auto &cd) { return cd->IsVector(); });
}

bool TCurveDataListBase::AreAllVector() const
{
    TCurveDataLock lock;
    if (HasSharedxAxis())
        return !FCurves.empty() && Curve(0)->IsVector();
    return std::all_of(FCurves.begin(), FCurves.end(),
                       [](const auto &cd) { return cd->IsVector(); });
}

bool TCurveDataListBase::IsThereAnOriginal() const
{
    TCurveDataLock lock;
    if (HasSharedxAxis())
        return !FCurves.empty() && Curve(0)->IsSystemCurve();
    return std::any_of(FCurves.begin(), FCurves.end(),
                       [](const auto &cd) { return cd->IsSystemCurve(); });
}

// A family without a link string matches nothing, not even an empty argument; otherwise two
// families without links would count as linked.
bool TCurveDataListBase::CompareLinkIDStr(const QString &aLinkIDStr) const
{
    TCurveDataLock lock;
    return !FLinkIDStr.isEmpty() && Str_SameText(FLinkIDStr, aLinkIDStr);
}

// One curve is enough on a shared abscissa, since the points are the same for all. With separate
// abscissas a single curve that is not linear makes the family not linear.
bool TCurveDataListBase::IsXAxisLinear() const
{
    if (FCurves.empty())
        return false;
    if (HasSharedxAxis())
        return Curve(0)->IsXAxisLinear();
    return std::all_of(FCurves.begin(), FCurves.end(),
                       [](const auto &cd) { return cd->IsXAxisLinear(); });
}

bool TCurveDataListBase::Is10LogLevel() const
{
    TCurveDataLock lock;
    return !FCurves.empty() && Curve(0)->Is10LogLevel();
}

bool TCurveDataListBase::HasDataProcWin() const
{
    TCurveDataLock lock;
    return !FCurves.empty() && Curve(0)->HasDataProcWin();
}

bool TCurveDataListBase::IsProcWinActive(bool aCheckOnlyPhase) const
{
    TCurveDataLock lock;
    return !FCurves.empty() && Curve(0)->IsProcWinActive(aCheckOnlyPhase);
}

// ---------------------------------------------------------------------------
// Properties of the curves

TDomainTypes TCurveDataListBase::Domain() const
{
    TCurveDataLock lock;
    return FCurves.empty() ? dom_Other : Curve(0)->Domain();
}

TUnitTypes TCurveDataListBase::xUnit() const
{
    TCurveDataLock lock;
    return FCurves.empty() ? ut_SCI : Curve(0)->xUnits;
}

TUnitTypes TCurveDataListBase::ValUnit() const
{
    TCurveDataLock lock;
    return FCurves.empty() ? ut_SCI : Curve(0)->ValUnits;
}

bool TCurveDataListBase::IsVector() const
{
    TCurveDataLock lock;
    return !FCurves.empty() && Curve(0)->IsVector();
}

bool TCurveDataListBase::IsContPhase() const
{
    TCurveDataLock lock;
    return !FCurves.empty() && Curve(0)->IsContPhase();
}

void TCurveDataListBase::Set_IsContPhase(bool aValue)
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->Set_IsContPhase(aValue);
}

// The first curve speaks for the family once some curve, hidden ones included, holds valid data.
// Without any, a fixed neutral record comes back, so callers need no test for an empty family.
TDataPropRec TCurveDataListBase::DataProps() const
{
    TCurveDataLock lock;
    if (HasValues(false))
        return Curve(0)->Get_DataProps();
    return TDataPropRec{dom_Other, dbl_Peak, 0};
}

void TCurveDataListBase::Set_DataProps(const TDataPropRec &aValue)
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->Set_DataProps(aValue);
}

TCurveScaleRec TCurveDataListBase::CurveScaling() const
{
    TCurveDataLock lock;
    if (FCurves.empty())
        throw EMVSystem(1766);
    return Curve(0)->Scaling;
}

void TCurveDataListBase::Set_CurveScaling(const TCurveScaleRec &aValue)
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->Scaling = aValue;
}

// Returns the first curve's scaling as it was before the reset, read ahead of the loop that
// overwrites it. Handing it to Set_CurveScaling gives that one scaling to all curves, so
// differences between curves do not come back.
TCurveScaleRec TCurveDataListBase::ResetCurveScaling()
{
    TCurveDataLock lock;
    if (FCurves.empty())
        throw EMVSystem(1779);
    const TCurveScaleRec old = Curve(0)->Scaling;
    for (const auto &cd : FCurves)
        cd->ResetScaling();
    return old;
}

void TCurveDataListBase::Get_CurveParam(TCurveParamRec &aCurveParam) const
{
    TCurveDataLock lock;
    // All fields zero, as the record reads for a family without curves.
    aCurveParam = TCurveParamRec{};
    TCurveScaleRec &s = aCurveParam.Scaling;
    s.Props.LevelRef = 0;
    s.Amplification = 0;
    s.ScaleValue.Ampl = 0;
    s.ScaleXAxis.Stretch = 0;
    if (!FCurves.empty())
        Curve(0)->Get_CurveParam(aCurveParam);
}

// Reset_Processing lowers a counter by one and stops at 0, so a curve marked twice still counts as
// being processed after one call, while the aborted state goes at once.
void TCurveDataListBase::ClearCurveFlags()
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves) {
        cd->Aborted = false;
        cd->Reset_Processing();
    }
}

// Cuts the ties to the source: system and interfaced curves become indifferent and lose their link
// string, others keep theirs. Such curves no longer count as system curves and become open to
// changes. With the family's own link string cleared, CompareLinkIDStr gives false from then on.
void TCurveDataListBase::Reset_SourceType()
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves) {
        const TCurveSourceTypes t = cd->CurveSourceType();
        if (t == gst_System || t == gst_Interfaced) {
            cd->Set_CurveSourceType(gst_InDifferent);
            cd->LinkIDStr.clear();
        }
    }
    FLinkIDStr.clear();
}

void TCurveDataListBase::TransposeSphAngles()
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->TransposeSphAngles();
}

// ---------------------------------------------------------------------------
// Abscissa and values

double TCurveDataListBase::Get_xAxisValue_Org(int32_t aAbscIndex) const
{
    TCurveDataLock lock;
    return FCurves.empty() ? 0 : Curve(0)->Get_xAxisValue_Org(aAbscIndex);
}

double TCurveDataListBase::Get_xAxisValue(int32_t aAbscIndex) const
{
    TCurveDataLock lock;
    return FCurves.empty() ? 0 : Curve(0)->Get_xAxisValue(aAbscIndex);
}

int32_t TCurveDataListBase::Get_xAxisIndex(double ax) const
{
    TCurveDataLock lock;
    return FCurves.empty() ? 0 : Curve(0)->Get_xAxisIndex(ax);
}

Complex TCurveDataListBase::Get_CurveValue_Org(int32_t aAbscIndex, int32_t aCurveIndex) const
{
    return Get_Curve(aCurveIndex)->Get_Value_Org(aAbscIndex);
}

Complex TCurveDataListBase::Get_CurveValue_Org_BodeType(TBodeTypes aBodeType, int32_t aAbscIndex,
                                                        int32_t aCurveIndex,
                                                        bool aKeepContPhase) const
{
    return Get_Curve(aCurveIndex)->Get_Value_Org_BodeType(aBodeType, aAbscIndex, aKeepContPhase);
}

Complex TCurveDataListBase::Get_CurveValue(int32_t aAbscIndex, int32_t aCurveIndex,
                                           bool aKeepContPhase) const
{
    return Get_Curve(aCurveIndex)->Get_Value(aAbscIndex, aKeepContPhase);
}

Complex TCurveDataListBase::Get_CurveValue_BodeType(TBodeTypes aBodeType, int32_t aAbscIndex,
                                                    int32_t aCurveIndex, bool aKeepContPhase) const
{
    return Get_Curve(aCurveIndex)->Get_Value_BodeType(aBodeType, aAbscIndex, aKeepContPhase);
}

double TCurveDataListBase::Get_CurveAmpl(int32_t aAbscIndex, int32_t aCurveIndex) const
{
    return Get_Curve(aCurveIndex)->Get_Ampl(aAbscIndex);
}

double TCurveDataListBase::Get_CurveAmpl(double ax, int32_t aCurveIndex) const
{
    return Get_Curve(aCurveIndex)->Get_Ampl(ax, false);
}

// ---------------------------------------------------------------------------
// Ranges

bool TCurveDataListBase::Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec &aRange) const
{
    TCurveDataLock lock;
    aRange = TMinMaxRec{};
    bool contributed = false;
    for (const auto &cd : FCurves) {
        if (!cd->ValidData())
            continue;
        // The first curve that yields a range sets it instead of being merged, or the values of
        // the empty record would be drawn in. On a shared abscissa that one curve is enough. A
        // curve that yields none leaves the next one to start the range.
        if (!contributed) {
            contributed = cd->Get_xRange_Show(aAxisType, aRange);
            if (HasSharedxAxis())
                break;
            continue;
        }
        TMinMaxRec r;
        if (cd->Get_xRange_Show(aAxisType, r))
            MinMax_IncludeRange(r, aRange);
    }
    // The result must also suit the axis type, which may refuse a range that is fine on another
    // axis. On failure the caller gets an empty record, not a half-built range.
    if (MinMax_IsValid(aRange, aAxisType))
        return true;
    aRange = TMinMaxRec{};
    return false;
}

// Ignores the success flag: where there is no valid range the record is the empty one that
// Get_xRange_Show leaves.
TMinMaxRec TCurveDataListBase::xRange() const
{
    TMinMaxRec r;
    Get_xRange_Show(dat_lin, r);
    return r;
}

// Merges the parts of the curves that lie in the processing window. A curve without such a part is
// passed over, and the first that has one starts the range; on a shared abscissa it also ends the
// search.
TMinMaxRec TCurveDataListBase::Get_Range_xAxisProcWin() const
{
    TCurveDataLock lock;
    TMinMaxRec result;
    bool contributed = false;
    for (const auto &cd : FCurves) {
        TMinMaxRec r;
        if (!cd->Get_Range_ProcWin(r))
            continue;
        if (!contributed)
            result = r;
        else
            MinMax_IncludeRange(r, result);
        contributed = true;
        if (HasSharedxAxis())
            break;
    }
    return result;
}

// The indexes belong to the first curve. They hold for the others as far as these have the same
// abscissa, as on a shared array.
bool TCurveDataListBase::Get_Range_xAxisProcWin(int32_t &ai1, int32_t &ai2) const
{
    TCurveDataLock lock;
    ai1 = 0;
    ai2 = 0;
    return !FCurves.empty() && Curve(0)->Get_Range_ProcWin(ai1, ai2);
}

bool TCurveDataListBase::Get_Extrema(TBodeTypes aBodeType, bool aKeepContPhase,
                                     TMinMaxRec &azRange) const
{
    TCurveDataLock lock;
    azRange = TMinMaxRec{};
    bool found = false;
    // Hidden curves and curves without valid data do not widen the range. The first one that
    // counts sets it as it is, so that the zeros of an empty record do not slip in as an extremum.
    for (const auto &cd : FCurves) {
        if (cd->HideCurve() || !cd->ValidData())
            continue;
        TMinMaxRec xMM, zMM;
        cd->Get_Extrema(aBodeType, aKeepContPhase, xMM, zMM);
        if (!found)
            azRange = zMM;
        else
            MinMax_IncludeRange(zMM, azRange);
        found = true;
    }
    return found;
}

// ---------------------------------------------------------------------------
// Checks

bool TCurveDataListBase::Check_Curves()
{
    if (FCurves.empty())
        return false;
    // Sorted once for the family, with the values of all curves moving along, before the curves
    // are checked one by one.
    if (HasSharedxAxis())
        Sort_SharedxAxis();
    bool result = false;
    // The call stands left of the operator on purpose: with the operands swapped, the first curve
    // that passes would keep all later ones from being checked.
    for (const auto &cd : FCurves)
        result = cd->Check_Curve() || result;
    if (result)
        Check_YRange();
    return result;
}

// ---------------------------------------------------------------------------
// Texts

QString TCurveDataListBase::LegendStr() const
{
    return Join_FirstLines(FLegendStr, QString());
}

// A line break at the end marks a legend set by the user, which Set_UserLegendStr adds. After
// Set_UserLegendStr with A, a call here with B has no effect, so that automatic legends do not
// overwrite the user's text.
void TCurveDataListBase::Set_LegendStr(const QString &aValue)
{
    if (!EndsWithCRLF(FLegendStr))
        FLegendStr = aValue;
}

void TCurveDataListBase::Set_UserLegendStr(const QString &aValue)
{
    FLegendStr = Add_CRLF(aValue);
}

// Adds a line to the history instead of replacing it; Clear is what empties it.
void TCurveDataListBase::Set_HistoryStr(const QString &aValue)
{
    Append_Line(aValue, FHistoryStr);
}

void TCurveDataListBase::Set_NameStr(const QString &aValue)
{
    FNameStr = Make_SafeName(aValue);
}

void TCurveDataListBase::Add_DataProperties(QStringList &aLines,
                                            const TGraphPropertySet &aPropertySet) const
{
    TCurveDataLock lock;
    if (!FCurves.empty())
        Curve(0)->Add_DataProperties(aLines, aPropertySet);
}

void TCurveDataListBase::Add_OrgProperties(QStringList &aLines) const
{
    const QString blank = QStringLiteral(" ");
    const QString crlf = QStringLiteral("\r\n");
    aLines.append(QStringLiteral("Info of origin"));
    aLines.append(blank);
    aLines.append(blank);
    aLines.append(QStringLiteral("Data stamp = ") + DateTimeText_c(FOrgDate));
    // The graph's identifier is shown when the family is attached to one, and the family's own
    // otherwise.
    aLines.append(QStringLiteral("ID = ") +
                  QString::number(FGraph != nullptr ? FGraph->ID() : FID));
    if (FMergeAngle > 0) {
        aLines.append(blank);
        aLines.append(QStringLiteral("Balloon merge-angle = ") +
                      Zahl_ToUnitStr(FMergeAngle, 3, ut_Degree));
    }
    if (!FOrgInfoStr.isEmpty()) {
        aLines.append(blank);
        aLines.append(blank);
        aLines.append(FOrgInfoStr.split(crlf));
    }
    if (FGraph != nullptr) {
        QString info = FGraph->InfoStr();
        if (!info.isEmpty()) {
            // The pattern matches a blank, a backslash character, n or N and a blank, not a real
            // line break. The graph's text keeps its breaks in that written form, so a first and a
            // second part joined by it come out as two lines.
            static const QRegularExpression cBreak(QStringLiteral(" \\\\[nN] "));
            info.replace(cBreak, crlf);
            aLines.append(blank);
            aLines.append(blank);
            aLines.append(info.split(crlf));
        }
    }
}

QString TCurveDataListBase::Add_OrgProperties() const
{
    QStringList lines;
    Add_OrgProperties(lines);
    QString s;
    for (const QString &line : lines)
        s += line + QStringLiteral("\r\n");
    return s;
}

// ---------------------------------------------------------------------------
// Stream

void TCurveDataListBase::StreamWriter(TKStreamer &S) const
{
    // The y settings come through the hook, so the graph family writes no block of its own. The
    // order of the writes below is the stream format: the reader takes the fields in the same
    // order, and each curve nests its own block inside this one.
    TUnitTypes yUnit = ut_SCI;
    TCurveScaleAxisRec scaling;
    bool periodic = false;
    Get_yAxisParams(yUnit, scaling, periodic);
    S.WriteBegin(cFamilyVersion);
    S.WriteID(FID);
    S.WriteID(FRefID);
    S.WriteString(FLegendStr);
    S.WriteString(FHistoryStr);
    S.WriteString(FNameStr);
    S.WriteString(FOrgInfoStr);
    S.WriteDateTime(FOrgDate);
    S.WriteType(yUnit);
    StreamWriter_CurvePointsRec(FSharedxAxis, S);
    S.WriteZahl(scaling.Shift);
    S.WriteZahl(scaling.Stretch);
    S.WriteBoolean(periodic);
    S.WriteInt(Get_NumCurves());
    for (const auto &cd : FCurves)
        cd->StreamWriter(S);
    S.WriteString(FLinkIDStr);
    S.WriteZahl(FMergeAngle);
    S.WriteEnd();
}

// Reads into a family without curves and raises EMVSystem 224 otherwise. On any failure the curves
// and the array are dropped and the exception goes on; texts read up to that point stay. AfterLoad
// is a separate step that the caller runs next.
void TCurveDataListBase::StreamReader(TKStreamer &S, bool WithID)
{
    if (!FCurves.empty())
        throw EMVSystem(224);
    try {
        const int32_t v = S.ReadBegin(cFamilyVersion);
        // Read into locals that start from the present values. The identity changes after the
        // whole block has been read, and then just when WithID asks for it, so a broken stream or
        // a plain copy leaves it alone.
        int64_t id = FID;
        S.ReadID(id, 0, 0);
        int64_t refID = FRefID;
        S.ReadID(refID, 0, 0);
        S.ReadString(FLegendStr, 0, 0, 0);
        S.ReadString(FHistoryStr, 0, 0, -1);
        S.ReadString(FNameStr, 0, 0, 0);
        S.ReadString(FOrgInfoStr, 2, 0, -1);
        S.ReadDateTime(FOrgDate, 2, 0);
        TUnitTypes yUnit = ut_SCI;
        StreamReader_Enum(S, yUnit, 3, 0);

        TCurvePointsRec xAxis;
        StreamReader_CurvePointsRec(S, xAxis);
        // The family's own array is never marked shared: one that is would
        // count points whose values were never stored.
        if (xAxis.IsShared && xAxis.N > 0) {
            // The record is still a local here, out of reach of the cleanup in the catch block, so
            // it is freed before the throw.
            Free_CurvePoints(xAxis);
            throw EBrokenStream();
        }
        // The array holds at least N doubles, whatever kind it claims.
        xAxis.IsShared = xAxis.IsVector = xAxis.IsContPhase = false;
        // The old array is freed before its record is overwritten. From the assignment on the
        // family owns the new one, and the catch block frees it if a later field fails.
        Free_CurvePoints(FSharedxAxis);
        FSharedxAxis = xAxis;
        if (FSharedxAxis.N == 0)
            Free_CurvePoints(FSharedxAxis);

        S.ReadDummyBytes(16, 0, 5);
        S.ReadDummyBytes(8, 0, 4);
        TCurveScaleAxisRec scaling{false, 1.0, 0};
        bool periodic = false;
        S.ReadZahl(scaling.Shift, 0, 0);
        S.ReadZahl(scaling.Stretch, 0, 0);
        S.ReadBoolean(periodic, 0, 0);
        int32_t n = 0;
        S.ReadInt(n, 0, 0);
        // Checks the count before any curve is made. At 64 bytes as the least per curve, 6400
        // bytes left allow 100 curves, so a damaged count of a million is refused at once instead
        // of filling memory.
        if (n < 0 || n > Stream_BytesLeft(S) / cMinCurveStreamBytes)
            throw EBrokenStream();
        for (int32_t i = 0; i < n; ++i) {
            // Appended while still empty, so that the list owns the curve if its reading fails and
            // the catch block frees it with the others.
            Append_Curve(std::make_unique<TCurveDataGraph>(FGraph));
            TCurveDataGraph *cd = Curve(Get_NumCurves() - 1);
            cd->StreamReader(S, WithID);
            // A shared family's curves all sit on its array, no other curve
            // does, and none counts more points than the array holds.
            if (cd->xAxisShared() != HasSharedxAxis() ||
                (cd->xAxisShared() && cd->NumPoints() > FSharedxAxis.N))
                throw EBrokenStream();
            cd->AfterLoad_SetSharedXAxis(FSharedxAxis);
        }
        // Older blocks hold no link string: the family keeps its own.
        QString linkIDStr = FLinkIDStr;
        if (v >= 4)
            S.ReadString(linkIDStr, 4, 0, 0);
        S.ReadZahl(FMergeAngle, 7, 0);
        S.ReadEnd();

        if (WithID) {
            FID = id;
            FRefID = refID;
            FLinkIDStr = linkIDStr;
        }
        // Blocks up to version 1 hold neither an origin text nor a date. The members would keep
        // what the family had before, so the text is emptied and the date set to today.
        if (v <= 1) {
            FOrgInfoStr.clear();
            FOrgDate = Today();
        }
        // Comes last, so that the y settings change after the block has been read without error.
        Set_yAxisParams(yUnit, scaling, periodic);
    } catch (...) {
        // Raised because the curves vanish without passing through Take_Curve; a y range worked
        // out before must not count as current. The curves go before the array they point at.
        ++FRearranged;
        FCurves.clear();
        Free_CurvePoints(FSharedxAxis);
        FSharedxAxis.N = 0;
        throw;
    }
}

void TCurveDataListBase::AfterLoad()
{
    // Each curve gets the family's abscissa before its own AfterLoad, so that a step there which
    // looks at the points finds them attached.
    for (const auto &cd : FCurves) {
        cd->AfterLoad_SetSharedXAxis(FSharedxAxis);
        cd->AfterLoad();
    }
}

// ===========================================================================
// The family with its y parameter

TCurveDataListGraph::TCurveDataListGraph(TCurveGraphLink *aGraph) : TCurveDataListBase(aGraph)
{
    FScalingYAxis = TCurveScaleAxisRec{false, 1.0, 0};
}

// The scaling flag is worked out anew, as the stream holds just shift and stretch. The periodic
// state is taken over as given, without the CanPeriodic test of Set_IsPeriodic: that test needs
// the y range, which StreamReader works out after this call.
void TCurveDataListGraph::Set_yAxisParams(TUnitTypes aYUnit, const TCurveScaleAxisRec &aScaling,
                                          bool aIsPeriodic)
{
    FYUnit = aYUnit;
    FScalingYAxis = aScaling;
    Update_ScaleAxisFlag(FScalingYAxis);
    FIsPeriodic = aIsPeriodic;
}

void TCurveDataListGraph::Get_yAxisParams(TUnitTypes &aYUnit, TCurveScaleAxisRec &aScaling,
                                          bool &aIsPeriodic) const
{
    aYUnit = FYUnit;
    aScaling = FScalingYAxis;
    aIsPeriodic = FIsPeriodic;
}

void TCurveDataListGraph::StreamWriter(TKStreamer &S) const
{
    TCurveDataLock lock;
    TCurveDataListBase::StreamWriter(S);
}

void TCurveDataListGraph::StreamReader(TKStreamer &S, bool WithID)
{
    TCurveDataLock lock;
    // Runs after success and after failure alike, so that the range and the shift flag match the
    // curves that are really there, including none. The flag is derived from the range and has to
    // follow it.
    const auto refresh = [&] {
        Check_YRange();
        FNeeds180Shift = FYRange.min < 0;
    };
    try {
        TCurveDataListBase::StreamReader(S, WithID);
    } catch (...) {
        refresh();
        throw;
    }
    refresh();
}

void TCurveDataListGraph::AfterLoad()
{
    TCurveDataLock lock;
    TCurveDataListBase::AfterLoad();
}

void TCurveDataListGraph::Clear()
{
    TCurveDataLock lock;
    TCurveDataListBase::Clear();
    FYRange = TMinMaxRec{};
}

void TCurveDataListGraph::Create_SharedCurves(const TCreateSharedCurveRec &aParam)
{
    TCurveDataLock lock;
    TCurveDataListBase::Create_SharedCurves(aParam);
    Check_YRange();
}

bool TCurveDataListGraph::Check_Curves()
{
    TCurveDataLock lock;
    const bool result = TCurveDataListBase::Check_Curves();
    // Without a valid curve the range is emptied and the count set to 0, which makes the next
    // Check_YRange walk the family afresh. Otherwise the curves are sorted by y, which the search
    // in Find_yIndex depends on. The sort voids the cache but not the range, as the order does not
    // change the extremes.
    if (!result) {
        FYRange = TMinMaxRec{};
        FYRangeCurves = 0;
    } else if (MinMax_IsValid(FYRange, dat_lin)) {
        Sort_Curves([](const TCurveDataGraph *a, const TCurveDataGraph *b) {
            return CompareZahl(a->yAxisOrgValue(), b->yAxisOrgValue());
        });
    }
    FNeeds180Shift = FYRange.min < 0;
    return result;
}

// The cached range counts as current when it covers at least one curve and no more than there are,
// no curve was moved since and no y value was changed. The change counter belongs to the curve
// class, not to this family, so a change in another family voids it too, which costs a walk but no
// correctness.
bool TCurveDataListGraph::YRangeHolds() const
{
    return FYRangeCurves > 0 && FYRangeCurves <= Get_NumCurves() &&
           FYRangeRearranged == FRearranged && FYRangeYChanges == TCurveDataBase::yAxisChanges();
}

// Starts from the first curve instead of 0, which would turn values of 10 and 20 into a range of 0
// to 20. The family must have a curve.
TMinMaxRec TCurveDataListGraph::Walked_YRange() const
{
    const double y0 = Curve(0)->yAxisOrgValue();
    TMinMaxRec r{y0, y0};
    for (int32_t i = 1; i < Get_NumCurves(); ++i)
        MinMax_IncludeValue(r, Curve(i)->yAxisOrgValue());
    return r;
}

void TCurveDataListGraph::Check_YRange()
{
    // Curves added one by one are each taken in once, and curves taken out
    // one by one each take their value out, not the whole family walked
    // again every time.
    int32_t first = YRangeHolds() ? FYRangeCurves : 0;
    // Stays 0 until the end, so that an exception on the way leaves a cache that YRangeHolds
    // rejects.
    FYRangeCurves = 0;
    if (first == 0 || FCurves.empty()) {
        FYValues.Clear();
        FYValuesCounted = false;
    }
    if (FCurves.empty()) {
        FYRange = TMinMaxRec{};
        return;
    }
    if (first == 0) {
        FYRange = Walked_YRange();
        first = Get_NumCurves();
    }
    // Takes in just the curves added since: with 3 curves covered and 5 present, indexes 3 and 4
    // are read. After a full walk first equals the count and the loop does nothing.
    for (int32_t i = first; i < Get_NumCurves(); ++i) {
        const double y = Curve(i)->yAxisOrgValue();
        MinMax_IncludeValue(FYRange, y);
        if (FYValuesCounted)
            FYValues.Add(y);
    }
    // Where values have been counted out, the range may have shrunk, which widening alone cannot
    // show. The counts give it then, and a full walk steps in where they cannot.
    if (FYValuesCounted && !FYValues.Get_Range(Curve(0)->yAxisOrgValue(), FYRange))
        FYRange = Walked_YRange();
    FYRangeCurves = Get_NumCurves();
    FYRangeRearranged = FRearranged;
    FYRangeYChanges = TCurveDataBase::yAxisChanges();
}

// Takes one value out of a cache that still holds, without raising FRearranged, which would void
// it. FYRange itself is corrected by the next Check_YRange.
void TCurveDataListGraph::Curve_Leaving(int32_t aIndex)
{
    if (!YRangeHolds()) {
        TCurveDataListBase::Curve_Leaving(aIndex);
        return;
    }
    // A curve appended since was never taken in.
    if (aIndex >= FYRangeCurves)
        return;
    // The counts are built when the first curve leaves, so a family that just grows pays nothing
    // for them. With y values 0, 10, 20 and 30 and index 3 leaving, all four are counted, 30 is
    // taken out, and the range then comes out as 0 to 20.
    if (!FYValuesCounted) {
        for (int32_t i = 0; i < FYRangeCurves; ++i)
            FYValues.Add(Curve(i)->yAxisOrgValue());
        FYValuesCounted = true;
    }
    FYValues.Remove(Curve(aIndex)->yAxisOrgValue());
    // Later curves move down by one, so the covered part of the list ends one place earlier.
    --FYRangeCurves;
}

// On a periodic y axis the index runs round the circle. The remainder of a negative number is
// negative in C++, hence the added n, and the second remainder brings n itself back to 0: with 12
// curves 13 gives 1, -1 gives 11 and -12 gives 0.
TCurveDataGraph *TCurveDataListGraph::Get_Curve(int32_t aCurveIndex) const
{
    if (!FIsPeriodic)
        return TCurveDataListBase::Get_Curve(aCurveIndex);
    const int32_t n = Get_NumCurves();
    if (n == 0)
        throw ERangeError();
    const int32_t i = aCurveIndex >= 0 ? aCurveIndex % n : ((aCurveIndex % n) + n) % n;
    return Curve(i);
}

void TCurveDataListGraph::Add_DataProperties(QStringList &aLines,
                                             const TGraphPropertySet &aPropertySet) const
{
    TCurveDataLock lock;
    TCurveDataListBase::Add_DataProperties(aLines, aPropertySet);
    if (!InPropertySet(gpy_yAxis, aPropertySet))
        return;
    const auto y6 = [&](double v) { return Zahl_ToUnitStr(v, 6, FYUnit, true); };
    aLines.append(QStringLiteral(" "));
    aLines.append(QStringLiteral("y-axis"));
    aLines.append(QStringLiteral("  Number of data sets = ") + QString::number(Get_NumCurves()));
    if (FIsPeriodic)
        aLines.append(QStringLiteral("  Periodic modulo 360 deg"));
    aLines.append(QStringLiteral("  Linear"));
    aLines.append(QStringLiteral("  dy = ") + y6(LinearGrid_dy()));
    aLines.append(QStringLiteral("  Range = ") + y6(yMin()) + QStringLiteral(" ... ") + y6(yMax()));
    aLines.append(QStringLiteral("  Units = ") + Get_UnitLabel(FYUnit, false, ubt_NoBracket, true));
    aLines.append(QStringLiteral("  Scaling"));
    aLines.append(QStringLiteral("    Shift = ") + Zahl_ToUnitStr(FScalingYAxis.Shift, 6, FYUnit));
    aLines.append(QStringLiteral("    Stretch = ") +
                  Zahl_ToUnitStr(FScalingYAxis.Stretch, 6, ut_SCI));
}

// ---------------------------------------------------------------------------
// Membership

void TCurveDataListGraph::Refuse_Shared(int32_t aCode) const
{
    // Curves on the shared array cannot be handled one by one, as they point into memory the
    // family owns. Each caller passes its own code, so the error tells which operation was
    // refused: 240 for moving, 559 for removing.
    if (HasSharedxAxis())
        throw EMVSystem(aCode);
}

void TCurveDataListGraph::Move_Curves(TCurveDataListGraph &aSourceCDs)
{
    Refuse_Shared(240);
    if (&aSourceCDs == this)
        return;
    TCurveDataLock lock;
    // Takes from the front, so that the curves arrive in their old order. A source on a shared
    // abscissa is refused by Remove_Curve with 559.
    while (aSourceCDs.Get_NumCurves() > 0)
        Add_Curve(aSourceCDs.Remove_Curve(aSourceCDs.Curve(0)));
    Check_YRange();
}

// Gives the curve to the caller, who owns it from then on. A curve that is not in the list raises
// the range error, whereas Delete_Curve passes over it silently.
std::unique_ptr<TCurveDataGraph> TCurveDataListGraph::Remove_Curve(const TCurveDataBase *aCD)
{
    Refuse_Shared(559);
    TCurveDataLock lock;
    const int32_t i = IndexOf_Curve(aCD);
    if (i < 0)
        throw ERangeError();
    std::unique_ptr<TCurveDataGraph> cd = Take_Curve(i);
    Check_YRange();
    return cd;
}

void TCurveDataListGraph::Delete_Curve(const TCurveDataBase *aCD)
{
    Refuse_Shared(470);
    TCurveDataLock lock;
    if (const int32_t i = IndexOf_Curve(aCD); i >= 0)
        Free_Curve(i);
    Check_YRange();
}

void TCurveDataListGraph::Delete_OrgCurves()
{
    Refuse_Shared(491);
    TCurveDataLock lock;
    // CanBeDeleted is false for system curves that are not copies and for curves that are being
    // processed, so both kinds go.
    Free_CurvesWhere([](const TCurveDataGraph &CD) { return !CD.CanBeDeleted(); });
}

void TCurveDataListGraph::Delete_NonCopiedCurves()
{
    Refuse_Shared(514);
    TCurveDataLock lock;
    Free_CurvesWhere([](const TCurveDataGraph &CD) { return !CD.IsCopy(); });
}

void TCurveDataListGraph::Delete_FlaggedCurves()
{
    Refuse_Shared(538);
    TCurveDataLock lock;
    Free_CurvesWhere([](const TCurveDataGraph &CD) { return CD.CanBeDeleted() && CD.TmpFlag; });
}

void TCurveDataListGraph::Setup_MarkerStrings(bool aShowMarker, bool aShowDiff, double ax1,
                                              double ax2, TBodeTypes aBodeType, int32_t aDeci)
{
    Refuse_Shared(865);
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->Setup_MarkerStrings(aShowMarker, aShowDiff, ax1, ax2, aBodeType, aDeci);
}

// ---------------------------------------------------------------------------
// The y parameter

TUnitTypes TCurveDataListGraph::yUnit() const
{
    TCurveDataLock lock;
    return FYUnit;
}

void TCurveDataListGraph::Set_yUnit(TUnitTypes aValue)
{
    TCurveDataLock lock;
    FYUnit = aValue;
}

void TCurveDataListGraph::Set_yScaling(const TCurveScaleAxisRec &aValue)
{
    FScalingYAxis = aValue;
    Update_ScaleAxisFlag(FScalingYAxis);
}

// A request for a periodic axis is dropped without an error when the y values do not allow it;
// callers that depend on it read the state back.
void TCurveDataListGraph::Set_IsPeriodic(bool aValue)
{
    FIsPeriodic = aValue && CanPeriodic();
}

// A circle given as -180 to 180 is searched internally from 0: with an offset of 180, curves from
// -180 to 170 lie at 0 to 350. Families that are not periodic get no offset.
double TCurveDataListGraph::Get_yOffset180() const
{
    return FIsPeriodic && FNeeds180Shift ? 180 : 0;
}

namespace {
// A stretch of 0 counts as none, as the scaling flag treats it.
double EffectiveStretch(const TCurveScaleAxisRec &s)
{
    return s.Stretch == 0 ? 1.0 : s.Stretch;
}
} // namespace

// Turns an internal y into the one shown: stretch first, then shift, so with stretch 2 and shift 5
// a 10 becomes 25. A periodic axis leaves the stretch out, as a stretched circle would not close
// after 360 degrees, and takes the offset off again: an internal 190 shows as 10 with an offset of
// 180.
double TCurveDataListGraph::Scale_yValue(double ay) const
{
    const double offset = Get_yOffset180();
    if (!FScalingYAxis.HasScale)
        return ay - offset;
    if (!FIsPeriodic)
        return ay * EffectiveStretch(FScalingYAxis) + FScalingYAxis.Shift;
    return ay + FScalingYAxis.Shift - offset;
}

// The inverse of Scale_yValue, with the steps in reverse: 25 less a shift of 5, divided by a
// stretch of 2, is 10 again. The two have to be changed together, as the index searches rely on
// the round trip.
double TCurveDataListGraph::Unscale_yValue(double ay) const
{
    const double offset = Get_yOffset180();
    if (!FScalingYAxis.HasScale)
        return ay + offset;
    if (!FIsPeriodic)
        return (ay - FScalingYAxis.Shift) / EffectiveStretch(FScalingYAxis);
    return ay - FScalingYAxis.Shift + offset;
}

TMinMaxRec TCurveDataListGraph::Get_yRangeInternal() const
{
    const double offset = Get_yOffset180();
    return TMinMaxRec{offset + FYRange.min, offset + FYRange.max};
}

// Get_Curve comes first and raises the error on an empty family, so n is not 0 in the division
// below.
double TCurveDataListGraph::Get_yAxisValue(int32_t aCurveIndex, bool aWithScaling) const
{
    double y = Get_Curve(aCurveIndex)->yAxisOrgValue();
    if (FIsPeriodic) {
        const int32_t n = Get_NumCurves();
        // Rounds the period down for negative indexes, where plain division would round towards 0.
        // With 12 curves, index 13 lies in period 1, -1 and -12 in period -1 and -13 in period -2,
        // and each period adds 360 degrees.
        const int32_t period = aCurveIndex >= 0 ? aCurveIndex / n : (aCurveIndex + 1) / n - 1;
        y += Get_yOffset180() + 360.0 * period;
    }
    return aWithScaling ? Scale_yValue(y) : y;
}

// Gives the last curve at or below an internal y, or -1 when all lie above; the curves must be
// sorted by y. With 0, 10, 20, 30 and 25 the probes are index 1, then 2, both kept as below, then
// 3, which is above, so the result is 2.
int32_t TCurveDataListGraph::Find_yIndex(double ay) const
{
    const double offset = Get_yOffset180();
    int32_t lo = 0;
    int32_t hi = Get_NumCurves() - 1;
    int32_t result = -1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        const int32_t c = CompareZahl(Curve(mid)->yAxisOrgValue() + offset, ay);
        if (c < 0) {
            result = mid;
            lo = mid + 1;
        } else if (c == 0) {
            return mid;
        } else {
            hi = mid - 1;
        }
    }
    return result;
}

// ay goes in as shown and comes out internal and, on a periodic axis, wrapped into one turn;
// Find_ySegment builds on that. A value outside the curves gets the first or last index together
// with false, so the index is usable in either case.
bool TCurveDataListGraph::Get_yAxisIndex(int32_t &ayi, double &ay) const
{
    if (FCurves.empty())
        throw EMVSystem(1255);
    ay = Unscale_yValue(ay);
    const TMinMaxRec r = Get_yRangeInternal();
    if (FIsPeriodic)
        ay = Wrap360(ay);
    if (ay <= r.min)
        ayi = 0;
    else if (ay >= r.max)
        ayi = Get_NumCurves() - 1;
    else
        // Curves not yet sorted may leave nothing at or below: the first.
        ayi = std::max(Find_yIndex(ay), 0);
    return r.min <= ay && ay <= r.max;
}

// Takes ay by value, so the caller's figure is not converted, and drops the flag that tells
// whether it lay within the curves.
int32_t TCurveDataListGraph::Get_yAxisIndex(double ay) const
{
    int32_t i = 0;
    Get_yAxisIndex(i, ay);
    return i;
}

bool TCurveDataListGraph::Get_yAxisIndex(int32_t &ayi1, int32_t &ayi2, TMinMaxRec &ayR1) const
{
    if (FCurves.empty())
        throw EMVSystem(1255);
    ayR1.min = Unscale_yValue(ayR1.min);
    ayR1.max = Unscale_yValue(ayR1.max);
    // The span is kept and the end rebuilt from the wrapped start, so a window through 0 degrees
    // stays one window: 350 to 370 starts at 350 and ends 20 degrees on, past the seam. The first
    // index may then exceed the second, which Get_WindowCurves takes as going through 0.
    if (FIsPeriodic) {
        const double span = ayR1.max - ayR1.min;
        ayR1.min = Wrap360(ayR1.min);
        ayR1.max = WrapAngleDeg(ayR1.min + span, 0);
    }
    const TMinMaxRec r = Get_yRangeInternal();
    const auto index = [&](double v) {
        if (v <= r.min)
            return 0;
        if (v >= r.max)
            return Get_NumCurves() - 1;
        return std::max(Find_yIndex(v), 0);
    };
    ayi1 = index(ayR1.min);
    ayi2 = index(ayR1.max);
    const auto inside = [&](double v) { return r.min <= v && v <= r.max; };
    // Ends that coincide do not count as a window; after wrapping, a full turn can look like that.
    // The indexes are set even when the result is false.
    return ayR1.min != ayR1.max && inside(ayR1.min) && inside(ayR1.max);
}

// Tests against the first and last curve, so on a periodic axis the gap between them is outside:
// with curves from 0 to 350 a value of 355 gives false, though the interpolation can serve it.
bool TCurveDataListGraph::IsValueInyAxisRange(double ay, TAxisTypes aAxisType) const
{
    if (FCurves.empty())
        return false;
    const TMinMaxRec r = Get_yRangeInternal();
    if (!MinMax_IsValid(r, aAxisType))
        return false;
    double v = Unscale_yValue(ay);
    if (FIsPeriodic)
        v = Wrap360(v);
    return r.min <= v && v <= r.max;
}

bool TCurveDataListGraph::ValidData(const TMinMaxRec &axRange, const TMinMaxRec &yR,
                                    bool AllValid) const
{
    {
        TCurveDataLock lock;
        if (FCurves.empty() || !IsValueInyAxisRange(yR.min, dat_lin) ||
            !IsValueInyAxisRange(yR.max, dat_lin))
            return false;
    }
    return TCurveDataListBase::ValidData(axRange, AllValid);
}

// Compares neighbours, so equal values are found reliably in a family sorted by y. The tolerance
// is relative, so values that differ by rounding count as equal.
bool TCurveDataListGraph::Check_YAxisValues() const
{
    for (int32_t i = 1; i < Get_NumCurves(); ++i)
        if (SameValueRel(Curve(i)->yAxisOrgValue(), Curve(i - 1)->yAxisOrgValue(), 1e-12))
            return false;
    return true;
}

void TCurveDataListGraph::Default_YAxisValues()
{
    const int32_t n = Get_NumCurves();
    if (n < 2)
        return;
    // The first curve's parameters choose the range. For the third coordinate, 24 curves or more
    // are taken as a full circle that stops one step short of 360, so that the last curve does not
    // repeat the first: 36 curves run from 0 to 350. Fewer are spread from -90 to 90. Anything
    // else gets 0 to 1.
    const TCurveExtParamRec &p = Curve(0)->ExtParam;
    TMinMaxRec r{0, 1};
    if (p.AsYAxis == cpy_x2 && p.CoordType == gcs_Spherical)
        r = TMinMaxRec{0, 90};
    else if (p.AsYAxis == cpy_x3 &&
             (p.CoordType == gcs_Spherical || p.CoordType == gcs_Cylindrical))
        r = n >= 24 ? TMinMaxRec{0, 360 - 360.0 / n} : TMinMaxRec{-90, 90};
    for (int32_t i = 0; i < n; ++i) {
        double y = 0;
        AxisSpacedValue(i, n, dat_lin, r, y, 0, 0);
        Curve(i)->Set_yAxisOrgValue(y);
        // Keeps the curve's own parameter in step with its new y value.
        Curve(i)->CopyYAxisToParam();
    }
    Check_YRange();
}

void TCurveDataListGraph::Set_AsYAxis(TCurveParamTypes aValue)
{
    TCurveDataLock lock;
    for (const auto &cd : FCurves)
        cd->ExtParam.AsYAxis = aValue;
}

void TCurveDataListGraph::Get_CurveExtParam(TCurveExtParamRec &aCurveExtParam) const
{
    TCurveDataLock lock;
    aCurveExtParam = TCurveExtParamRec{};
    if (HasValues(false))
        aCurveExtParam = Curve(0)->ExtParam;
}

// Asks for valid data, a y parameter that is an angle and a range close to a full circle. The last
// test refuses a span of 360 itself, as with -180 to 180, because the first and last curve would
// then stand for the same angle.
bool TCurveDataListGraph::CanPeriodic() const
{
    if (!TCurveDataListBase::ValidData(false))
        return false;
    TCurveExtParamRec p;
    Get_CurveExtParam(p);
    if (!IsAngleYAxisParam(p))
        return false;
    if (!IsRange_0To360(FYRange) && !IsRange_Pm180(FYRange))
        return false;
    return std::fabs(FYRange.max - FYRange.min) < 360;
}

// A periodic family covers the whole turn whatever its curves reach: unscaled and with an offset
// of 180 it gives -180 to 180. Otherwise the outermost curves set the ends.
TMinMaxRec TCurveDataListGraph::yRange() const
{
    TCurveDataLock lock;
    if (FIsPeriodic)
        return TMinMaxRec{Scale_yValue(0), Scale_yValue(360)};
    return TMinMaxRec{Scale_yValue(FYRange.min), Scale_yValue(FYRange.max)};
}

double TCurveDataListGraph::yCenter() const
{
    TMinMaxRec r = yRange();
    // A family that could be periodic but is not set so is centred as a full circle: curves from 0
    // to 350 give 180, not 175.
    if (!FIsPeriodic && CanPeriodic()) {
        if (IsRange_0To360(r))
            r = TMinMaxRec{0, 360};
        if (IsRange_Pm180(r))
            r = TMinMaxRec{-180, 180};
    }
    return (r.min + r.max) / 2;
}

TMinMaxRec TCurveDataListGraph::Get_yRange_180() const
{
    return FIsPeriodic ? TMinMaxRec{-180, 180} : yRange();
}

// The lower end for a logarithmic axis: the smallest shown y above 0, found on the sorted curves.
// With -10, -5, 5 and 20 the curve at or below 0 has index 1, so the next one gives 5. A family
// wholly below 0 gives a tenth of its upper end, still negative, which is left to the validity
// test in Get_yRange_Show.
double TCurveDataListGraph::Get_yMinPositive() const
{
    const int32_t n = Get_NumCurves();
    if (FIsPeriodic || n == 0)
        return 0;
    const double lo = Scale_yValue(FYRange.min);
    const double hi = Scale_yValue(FYRange.max);
    if (lo > 0)
        return lo;
    if (lo == 0)
        // A family without a second curve has nothing above 0 to show.
        return n > 1 ? Get_yAxisValue(1, true) : 0;
    if (hi >= 0) {
        const int32_t k = Get_yAxisIndex(0.0);
        if (k < n - 1)
            return Get_yAxisValue(k + 1, true);
    }
    return hi * 0.1;
}

// The mirror of Get_yMinPositive for a negative logarithmic axis: -10, -5, 5 and 20 give -5. With
// -10, 0 and 10 the search lands on 0 itself, which a logarithmic axis cannot show, so the curve
// before it gives -10.
double TCurveDataListGraph::Get_yMaxNegative() const
{
    const int32_t n = Get_NumCurves();
    if (FIsPeriodic || n == 0)
        return 0;
    const double lo = Scale_yValue(FYRange.min);
    const double hi = Scale_yValue(FYRange.max);
    if (hi < 0)
        return hi;
    if (hi == 0)
        return n > 1 ? Get_yAxisValue(n - 2, true) : 0;
    if (lo <= 0) {
        // The curve at or below 0 when it lies below it, else the one before.
        const int32_t k = Get_yAxisIndex(0.0);
        const double y = Get_yAxisValue(k, true);
        if (y < 0)
            return y;
        if (k > 0)
            return Get_yAxisValue(k - 1, true);
    }
    return lo * 10;
}

bool TCurveDataListGraph::Get_yRange_Show(TAxisTypes aAxisType, TMinMaxRec &aRange) const
{
    TCurveDataLock lock;
    // A logarithmic axis shows one sign, so the end that may touch or cross 0 is replaced by the
    // nearest curve on the proper side. The final test still refuses families with nothing on that
    // side.
    if (FIsPeriodic)
        aRange = TMinMaxRec{Scale_yValue(0), Scale_yValue(360)};
    else if (AxisType_LogSign(aAxisType) == 1)
        aRange = TMinMaxRec{Get_yMinPositive(), yMax()};
    else if (AxisType_LogSign(aAxisType) == -1)
        aRange = TMinMaxRec{yMin(), Get_yMaxNegative()};
    else
        aRange = yRange();
    return MinMax_IsValid(aRange, aAxisType);
}

int32_t TCurveDataListGraph::Get_NumCurves(const TMinMaxRec &ayRange) const
{
    const int32_t n = Get_NumCurves();
    if (!FIsPeriodic)
        return n;
    // Counts one turn more than fit whole, as a window may start in the middle of one: 12 curves
    // over a span of 720 give 36. The product is formed in double, so that ToInteger can see an
    // overflow.
    const double periods = std::trunc(std::fabs(ayRange.max - ayRange.min) / 360);
    return ToInteger(double(n) * (periods + 1));
}

// Takes the distance of the first two curves for the whole family, which fits evenly spaced ones;
// Min_dy looks at all neighbours instead. Both give 0 with fewer than two curves or no valid data.
double TCurveDataListGraph::LinearGrid_dy() const
{
    if (!TCurveDataListBase::ValidData(false) || Get_NumCurves() < 2)
        return 0;
    return std::fabs(Get_yAxisValue(1, true) - Get_yAxisValue(0, true));
}

double TCurveDataListGraph::Min_dy() const
{
    if (!TCurveDataListBase::ValidData(false) || Get_NumCurves() < 2)
        return 0;
    double d = std::numeric_limits<double>::infinity();
    for (int32_t i = 1; i < Get_NumCurves(); ++i)
        d = std::min(d, std::fabs(Get_yAxisValue(i, true) - Get_yAxisValue(i - 1, true)));
    return d;
}

// ---------------------------------------------------------------------------
// Values between curves

namespace {

// The two curves around an internal y and their internal values; Single
// when y lies beyond the last curve of a family that does not wrap.
struct TySegment
{
    int32_t k0 = 0;
    int32_t k1 = 0;
    double y0 = 0;
    double y1 = 0;
    // The y to interpolate at, on the same scale as y0 and y1: raised by 360 where it lies past
    // the seam of a circle.
    double y = 0;
    bool Single = false;
};

// Raises EMVSystem 1255 on an empty family, through Get_yAxisIndex, which also turns ay into an
// internal value. A y below the first curve of a family that does not wrap still gets curves 0 and
// 1, with y before y0. With Single set, y0 and y1 stay 0 and must not be used.
TySegment Find_ySegment(const TCurveDataListGraph &L, double ay)
{
    TySegment s;
    int32_t k = 0;
    L.Get_yAxisIndex(k, ay);
    const int32_t n = L.Get_NumCurves();
    s.y = ay;
    // With curves from 5 to 355 and a y of 2, the last and first curve enclose it: y becomes 362,
    // between 355 and 365. The test needs the internal value, hence the unscaled first curve.
    if (L.IsPeriodic() && ay < L.Get_yAxisValue(0, false)) {
        // Below the first curve of a circle lies the seam from the last one.
        k = n - 1;
        s.y = ay + 360;
    }
    if (k < n - 1) {
        s.k0 = k;
        s.k1 = k + 1;
        s.y0 = L.Get_yAxisValue(k, false);
        s.y1 = L.Get_yAxisValue(k + 1, false);
    } else if (!L.IsPeriodic()) {
        s.k0 = s.k1 = n - 1;
        s.Single = true;
    } else {
        // Beyond the last curve of a circle the first one follows a turn later: with curves from 0
        // to 350, a y of 355 lies between 350 and 360.
        s.k0 = n - 1;
        s.k1 = 0;
        s.y0 = L.Get_yAxisValue(n - 1, false);
        s.y1 = L.Get_yAxisValue(0, false) + 360;
    }
    return s;
}

} // namespace

Complex TCurveDataListGraph::Get_InterValue_BodeType(TBodeTypes aBodeType, int32_t aAbscIndex,
                                                     double ay, bool /*aKeepContPhase*/) const
{
    TCurveDataLock lock;
    const TySegment s = Find_ySegment(*this, ay);
    // The phase is read continued whatever the caller asked for, because interpolation across a
    // jump goes wrong: halfway between 179 and -179 degrees would come out as 0 instead of 180.
    const Complex z0 = Get_Curve(s.k0)->Get_Value_BodeType(aBodeType, aAbscIndex, true);
    if (s.Single)
        return z0;
    const Complex z1 = Get_Curve(s.k1)->Get_Value_BodeType(aBodeType, aAbscIndex, true);
    return InterpolateLin_Complex(z0, s.y0, z1, s.y1, s.y);
}

double TCurveDataListGraph::Get_Ampl(int32_t aAbscIndex, double ay) const
{
    TCurveDataLock lock;
    const TySegment s = Find_ySegment(*this, ay);
    const double z0 = Get_Curve(s.k0)->Get_Ampl(aAbscIndex);
    if (s.Single)
        return z0;
    const double z1 = Get_Curve(s.k1)->Get_Ampl(aAbscIndex);
    return InterpolateLin(z1, s.y1, z0, s.y0, s.y);
}

namespace {

// The two points around ax on the first curve; Single below its first point
// and at or beyond its last.
struct TxSegment
{
    int32_t j = 0;
    double x0 = 0;
    double x1 = 0;
    bool Single = true;
};

// Below the first point j stays 0, and at the last one there is no right neighbour; in both cases
// Single makes the caller use the end value unchanged instead of extending the curve.
TxSegment Find_xSegment(const TCurveDataBase &c, double ax)
{
    TxSegment s;
    if (ax < c.xMin())
        return s;
    s.j = c.Get_xAxisIndex(ax);
    s.x0 = s.x1 = c.Get_xAxisValue(s.j);
    if (s.j < c.NumPoints() - 1) {
        s.x1 = c.Get_xAxisValue(s.j + 1);
        s.Single = false;
    }
    return s;
}

} // namespace

Complex TCurveDataListGraph::Get_InterValue_BodeType(TBodeTypes aBodeType, double ax, double ay,
                                                     bool /*aKeepContPhase*/) const
{
    TCurveDataLock lock;
    // Has to come before the x segment: it raises the error for an empty family, and Curve(0) is
    // read after it. The index found on the first curve is then used on the others, so their
    // points have to correspond.
    const TySegment s = Find_ySegment(*this, ay);
    const TxSegment t = Find_xSegment(*Curve(0), ax);
    const auto z = [&](int32_t k, int32_t j) {
        return Get_Curve(k)->Get_Value_BodeType(aBodeType, j, true);
    };
    if (s.Single) {
        if (t.Single)
            return z(s.k0, t.j);
        return InterpolateLin_Complex(z(s.k0, t.j), t.x0, z(s.k0, t.j + 1), t.x1, ax);
    }
    if (t.Single)
        return InterpolateLin_Complex(z(s.k0, t.j), s.y0, z(s.k1, t.j), s.y1, s.y);
    // The corners go round the cell from x1, y0 over x1, y1 and x0, y1 to x0, y0, and the limits
    // follow as x1, x0, y1, y0. Get_Ampl passes them in the same order.
    return InterpolateBilin_Complex(z(s.k0, t.j + 1), z(s.k1, t.j + 1), z(s.k1, t.j), z(s.k0, t.j),
                                    t.x1, t.x0, s.y1, s.y0, ax, s.y);
}

double TCurveDataListGraph::Get_Ampl(double ax, double ay) const
{
    TCurveDataLock lock;
    const TySegment s = Find_ySegment(*this, ay);
    const TxSegment t = Find_xSegment(*Curve(0), ax);
    const auto z = [&](int32_t k, int32_t j) { return Get_Curve(k)->Get_Ampl(j); };
    if (s.Single) {
        if (t.Single)
            return z(s.k0, t.j);
        return InterpolateLin(z(s.k0, t.j + 1), t.x1, z(s.k0, t.j), t.x0, ax);
    }
    if (t.Single)
        return InterpolateLin(z(s.k1, t.j), s.y1, z(s.k0, t.j), s.y0, s.y);
    return InterpolateBilin(z(s.k0, t.j + 1), z(s.k1, t.j + 1), z(s.k1, t.j), z(s.k0, t.j), t.x1,
                            t.x0, s.y1, s.y0, ax, s.y);
}

double TCurveDataListGraph::Get_Ampl_Rear(int32_t aAbscIndex) const
{
    TCurveDataLock lock;
    if (FCurves.empty())
        return 0;
    // With y values that start below 0 the rear lies at both ends of the list, as with -180 to
    // 180, so the two are averaged. When they start at 0 it lies in the middle: 36 curves from 0
    // to 350 have index 18 at 180 degrees.
    if (FYRange.min < 0)
        return (Curve(0)->Get_Ampl(aAbscIndex) + Curve(Get_NumCurves() - 1)->Get_Ampl(aAbscIndex)) /
               2;
    return Get_CenterCurve()->Get_Ampl(aAbscIndex);
}

double TCurveDataListGraph::Get_Ampl_Rear(double ax) const
{
    return Get_Ampl_Rear(Get_xAxisIndex(ax));
}

// ---------------------------------------------------------------------------
// Ranges of curves

bool TCurveDataListGraph::CorrectRange(TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2,
                                       int32_t &aimin, int32_t &aimax) const
{
    TCurveDataLock lock;
    if (FIsPeriodic)
        return CorrectRange_Periodic(ayRange, ai1, ai2, aimin, aimax);
    aimin = 0;
    aimax = Get_NumCurves() - 1;
    const TMinMaxRec r = yRange();
    // Without overlap both indexes are -1 and the range stays as it came, which callers tell apart
    // by the false result.
    if (!MinMax_Overlap(ayRange, r)) {
        ai1 = ai2 = -1;
        return false;
    }
    ayRange.min = std::max(ayRange.min, r.min);
    ayRange.max = std::min(ayRange.max, r.max);
    MinMax_Order(ayRange);
    if (ayRange.min <= r.min) {
        ai1 = 0;
    } else {
        // The search gives the curve at or below the lower end, which has to move up unless it
        // equals that end to six digits. With curves at 0, 10, 20 and 30 a range of 12 to 27
        // starts at index 2 and ends there too. For 12 to 18 the start is 2 and the end 1: true
        // with ai2 below ai1 means that no curve lies inside.
        ai1 = Get_yAxisIndex(ayRange.min);
        const double y = Get_yAxisValue(ai1, true);
        if (y < ayRange.min && !SameToDigits(6, y, ayRange.min))
            ++ai1;
        ai1 = std::clamp(ai1, aimin, aimax);
        ayRange.min = Get_yAxisValue(ai1, true);
    }
    ai2 = Get_yAxisIndex(ayRange.max);
    ayRange.max = Get_yAxisValue(ai2, true);
    return true;
}

// Gives indexes that run on over the turns, as Get_yAxisValue reads them, and returns the range in
// internal values. With 12 curves every 30 degrees from 0, -45 to 45 gives ai1 -1 and ai2 1, the
// range -30 to 30, and the enclosing curves -2 and 2 in aimin and aimax. An empty family returns
// false and sets nothing.
bool TCurveDataListGraph::CorrectRange_Periodic(TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2,
                                                int32_t &aimin, int32_t &aimax) const
{
    const int32_t n = Get_NumCurves();
    if (n == 0)
        return false;
    const int32_t k1 = Get_yAxisIndex(ayRange.min);
    const int32_t k2 = Get_yAxisIndex(ayRange.max);
    const double v1 = Unscale_yValue(ayRange.min);
    const double v2 = Unscale_yValue(ayRange.max);
    // The period whose wrapped value gave k; -360 lies in period -1.
    const auto unrolled = [&](double v, int32_t k) {
        // Rounding down puts negative angles in the right turn: -45 wraps to 315, where index 10
        // lies below it, and turn -1 makes that 10 - 12 = -2, at -60 degrees.
        return ToInteger(std::floor(v / 360) * n + k);
    };
    ai1 = unrolled(v1, k1);
    ai2 = unrolled(v2, k2);
    aimin = ai1;
    if (Get_yAxisValue(ai1, false) < v1)
        ai1 = ToInteger(double(ai1) + 1);
    aimax = Get_yAxisValue(ai2, false) < v2 ? ToInteger(double(ai2) + 1) : ai2;
    ayRange = TMinMaxRec{Get_yAxisValue(ai1, false), Get_yAxisValue(ai2, false)};
    return true;
}

bool TCurveDataListGraph::RangeToIndex(const TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2,
                                       int32_t &aimin, int32_t &aimax) const
{
    // Works on a copy, as CorrectRange moves the ends onto curves and the caller's range must
    // stay.
    TMinMaxRec r = ayRange;
    return CorrectRange(r, ai1, ai2, aimin, aimax);
}

bool TCurveDataListGraph::RangeToIndex(const TMinMaxRec &ayRange, int32_t &ai1, int32_t &ai2) const
{
    int32_t imin = 0;
    int32_t imax = 0;
    return RangeToIndex(ayRange, ai1, ai2, imin, imax);
}

// ---------------------------------------------------------------------------
// Extrema over windows

std::vector<int32_t> TCurveDataListGraph::Get_WindowCurves(const TMinMaxRec &ayRange) const
{
    const int32_t n = Get_NumCurves();
    int32_t i1 = 0;
    int32_t i2 = n - 1;
    TMinMaxRec r = ayRange;
    // A window that is invalid or not within the curves selects the whole family instead of
    // nothing. The search converts its argument, hence the copy.
    if (!MinMax_IsValid(ayRange, dat_lin) || !Get_yAxisIndex(i1, i2, r)) {
        i1 = 0;
        i2 = n - 1;
    }
    std::vector<int32_t> list;
    if (FIsPeriodic && i1 >= i2) {
        // Through 0 degrees; equal ends stand for the whole circle.
        if (i1 == i2)
            i1 = i2 = n - 1;
        // Lists the part after 0 degrees before the part up to it, so the indexes rise: with 36
        // curves, 35 to 2 gives 0, 1, 2, 35. For a whole circle both ends were set to n - 1, so
        // this loop lists all curves and the start at i2 + 1 keeps the next one from repeating the
        // last.
        for (int32_t i = 0; i <= i2; ++i)
            list.push_back(i);
        for (int32_t i = std::max(i1, i2 + 1); i < n; ++i)
            list.push_back(i);
    } else {
        for (int32_t i = i1; i <= i2; ++i)
            list.push_back(i);
    }
    return list;
}

bool TCurveDataListGraph::Qualifies(int32_t aCurveIndex) const
{
    const TCurveDataGraph *cd = Curve(aCurveIndex);
    return !cd->HideCurve() && cd->ValidData();
}

bool TCurveDataListGraph::Get_Extrema(TBodeTypes aBodeType, const TMinMaxRec &axRange,
                                      const TMinMaxRec &ayRange, bool aKeepContPhase,
                                      TMinMaxRec &azRange) const
{
    // The x window applies when at least one curve has valid data in it; otherwise the full length
    // of each curve counts. Once it applies, a curve it does not reach is left out.
    const bool useX = TCurveDataListBase::ValidData(axRange, false);
    TCurveDataLock lock;
    azRange = TMinMaxRec{};
    if (FCurves.empty())
        return false;
    bool found = false;
    for (int32_t k : Get_WindowCurves(ayRange)) {
        if (!Qualifies(k))
            continue;
        const TCurveDataGraph *cd = Curve(k);
        int32_t j1 = 0;
        int32_t j2 = cd->NumPoints() - 1;
        if (useX && !cd->RangeToIndex(axRange, j1, j2))
            continue;
        TMinMaxRec xMM, zMM;
        cd->Get_Extrema(aBodeType, j1, j2, aKeepContPhase, xMM, zMM);
        if (!found)
            azRange = zMM;
        else
            MinMax_IncludeRange(zMM, azRange);
        found = true;
    }
    return found;
}

bool TCurveDataListGraph::Get_xyAxisIndex_MinMax(TBodeTypes aBodeType, TMinMaxTypes aMinMaxType,
                                                 const TMinMaxRec &axRange,
                                                 const TMinMaxRec &ayRange, int32_t &axIndex,
                                                 int32_t &ayIndex) const
{
    // Both stay -1 when no curve qualifies, and ayIndex below 0 also marks in the loop that there
    // is no best value yet.
    axIndex = ayIndex = -1;
    const bool useX = TCurveDataListBase::ValidData(axRange, false);
    TCurveDataLock lock;
    if (FCurves.empty())
        return false;
    double best = 0;
    for (int32_t k : Get_WindowCurves(ayRange)) {
        if (!Qualifies(k))
            continue;
        const TCurveDataGraph *cd = Curve(k);
        int32_t j1 = 0;
        int32_t j2 = cd->NumPoints() - 1;
        if (useX && !cd->RangeToIndex(axRange, j1, j2))
            continue;
        int32_t j = -1;
        if (!cd->Get_xAxisIndex_MinMax(j1, j2, aBodeType, aMinMaxType, j))
            continue;
        const double v = cd->Get_Value_Org_BodeType(aBodeType, j, false).x;
        // Ties go to the later curve.
        int32_t taken = -1;
        // The first candidate is taken as it is, because the starting 0 is not a value of the
        // family and would beat an all-negative set in a search for the maximum.
        if (ayIndex < 0) {
            best = v;
            taken = 0;
        } else {
            UpdateExtremum_Index(aMinMaxType, 0, taken, v, best);
        }
        if (taken == 0) {
            axIndex = j;
            ayIndex = k;
        }
    }
    return ayIndex >= 0;
}

// ---------------------------------------------------------------------------
// Cropping to the processing window

void Crop_CurvesToProcWin(bool aOnlySelected, bool /*aSecond*/, TCurveDataListGraph &aCDs)
{
    TCurveDataLock lock;
    // Curves on one abscissa are cut together, or the array would be cut
    // once per curve.
    if (aCDs.HasSharedxAxis()) {
        // Cuts the family as a whole; aOnlySelected has no effect here, since no curve can be cut
        // without the others.
        Crop_CurveFamilyToProcWin(aCDs);
        return;
    }
    for (int32_t i = 0; i < aCDs.Get_NumCurves(); ++i) {
        TCurveDataGraph &cd = *aCDs.Get_Curve(i);
        // The graph is tested first because Selected raises EMVSystem 221 on a curve without one.
        // Such a curve counts as not selected.
        if (aOnlySelected && (cd.Graph() == nullptr || !cd.Selected()))
            continue;
        TMinMaxRec r;
        int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
        // An empty window is not cropped to, as that would take all points from the curve; it is
        // just checked. Crop_CurveToRange runs the same check itself, so each curve that gets this
        // far is checked once on either path.
        if (cd.Get_Range_ProcWin(r, i1, i2, imin, imax) && i2 >= i1)
            Crop_CurveToRange(r, i1, i2, imin, imax, cd);
        else
            cd.Check_Curve();
    }
}
