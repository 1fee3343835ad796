/*
 * Holds one curve: an abscissa array, its own or borrowed from a family of curves, and an array of
 * real or complex values, with scaling, parameters and a versioned stream block. A producer
 * allocates, adds points and then calls Check_Curve, which sorts an own abscissa and sets FXRange;
 * the range queries and the index search rely on both. FCount is the number of points in use and
 * may be smaller than the arrays. Stored data stay raw: abscissas are scaled when read, values
 * pass through Scale_Value and then a view such as level or phase, and Point_Mod_BodeType goes
 * from a view back to the stored value.
 */
#include "MVLib/graph/XG_CurveDataBase.h"

#include "MVLib/K_Acoustics.h"
#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Vectors.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <new>

EOutOfMemory::EOutOfMemory()
    : EMVException(QCoreApplication::translate("XG_CurveDataBase", "Out of memory"))
{
}

namespace {

constexpr double cRadToDeg = 180.0 / 3.14159265358979323846;

// Ranges that share a value overlap; a range of one value overlaps a range
// that contains it. Wider ranges are compared as the library compares them.
bool Overlaps(const TMinMaxRec &a, const TMinMaxRec &b)
{
    TMinMaxRec p = a;
    TMinMaxRec q = b;
    MinMax_Order(p);
    MinMax_Order(q);
    // Ranges of no width need the plain comparison below: 5 to 5 overlaps 0 to 10 because 5 <= 10
    // and 0 <= 5. Ordering is done on copies, so the caller's ranges keep their ends as given.
    if (MinMax_Width(p) > 1e-100 && MinMax_Width(q) > 1e-100)
        return MinMax_Overlap(p, q);
    return p.min <= q.max && q.min <= p.max;
}

// Resizes a curve array to n elements; a failed resize leaves it empty.
void Resize_Points(TCurvePointsRec &P, int32_t n)
{
    P.N = std::max(n, 0);
    try {
        Realloc_CurvePoints(P);
    } catch (const std::bad_alloc &) {
        // The count goes to 0 with the block, so it cannot describe memory that is gone. Callers
        // see EOutOfMemory instead of std::bad_alloc and some of them catch it to tidy their own
        // state.
        Free_CurvePoints(P);
        P.N = 0;
        throw EOutOfMemory();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and identity

TCurveDataBase::TCurveDataBase(int32_t NumPoints, bool anIsVector)
{
    Update_ID();
    Init_CurveScaleRec(Scaling);
    Init_CurveExtParamRec(ExtParam);
    // The kind has to be set before Alloc_Data, because the size of a value element depends on it.
    FValues.IsVector = anIsVector;
    Alloc_Data(NumPoints);
}

TCurveDataBase::~TCurveDataBase()
{
    Release_Data();
}

void TCurveDataBase::Release_Data()
{
    Free_CurvePoints(FValues);
    FValues.N = 0;
    // A shared abscissa belongs to the family, so the pointer is dropped and the memory left
    // alone.
    if (FXAxis.IsShared)
        FXAxis.R = nullptr;
    else
        Free_CurvePoints(FXAxis);
    FXAxis.N = 0;
    FXAxis.IsShared = false;
    FCount = 0;
    FXRange = TMinMaxRec{};
}

void TCurveDataBase::Update_ID()
{
    // FIDPrev starts equal to FID. StreamWriter and StreamReader later set it to the id written or
    // read, which may differ from FID after a read without the id.
    FID = static_cast<int64_t>(New_UniqueID());
    FIDPrev = FID;
}

void *TCurveDataBase::Alloc_UserParam(const QString &aIDStr, int32_t aSize)
{
    return Alloc_UserParamRec(aIDStr, aSize, UserParam);
}

void TCurveDataBase::AfterLoad() {}

// ---------------------------------------------------------------------------
// Allocation

void TCurveDataBase::Alloc_xAxis(int32_t n)
{
    // The range is dropped even for a shared abscissa, whose array and size stay as the family set
    // them, whatever n says.
    FXRange = TMinMaxRec{};
    if (FXAxis.IsShared)
        return;
    Resize_Points(FXAxis, n);
    Clear_CurvePoints(FXAxis);
}

void TCurveDataBase::Resize_Values(int32_t n)
{
    try {
        Resize_Points(FValues, n);
    } catch (const EOutOfMemory &) {
        // No point is in use without its value.
        FCount = 0;
        FXRange = TMinMaxRec{};
        throw;
    }
}

void TCurveDataBase::Alloc_Values(int32_t n)
{
    Resize_Values(n);
    Clear_CurvePoints(FValues);
}

void TCurveDataBase::Alloc_Data(int32_t n)
{
    // Set to 0 before the arrays change, so an allocation that throws leaves no points counted
    // against them.
    FCount = 0;
    Alloc_xAxis(n);
    Alloc_Values(n);
}

// Brings an own abscissa to the size of the points in use. The range is cleared on the way, so
// Check_Curve has to run again before the range is asked for.
void TCurveDataBase::Adjust_Alloc_xAxis()
{
    FXRange = TMinMaxRec{};
    if (!FXAxis.IsShared)
        Resize_Points(FXAxis, FCount);
}

void TCurveDataBase::Adjust_Alloc_Values()
{
    Resize_Values(FCount);
}

void TCurveDataBase::Adjust_Alloc_Data()
{
    Adjust_Alloc_xAxis();
    Adjust_Alloc_Values();
}

void TCurveDataBase::Extend_SharedxAxis(const TCurvePointsRec &aSharedXAxis)
{
    if (!FXAxis.IsShared)
        Free_CurvePoints(FXAxis);
    // Copies the record, not the points: R now points into the family's array, so an own array had
    // to be freed before. With 100 points in use and a family array of 80, the values are resized
    // to 80 and FCount falls to 80.
    FXAxis = aSharedXAxis;
    FXAxis.IsShared = true;
    Resize_Values(aSharedXAxis.N);
    // A family array that shrank takes the points beyond it along.
    FCount = std::min(FCount, std::min(FXAxis.N, FValues.N));
}

void TCurveDataBase::Reset_Shared(const TCurvePointsRec &aSharedXAxis, bool aIsVector,
                                  bool aSharedOff)
{
    if (!FXAxis.IsShared)
        Free_CurvePoints(FXAxis);
    if (aSharedOff) {
        // Cleared before Alloc_Data, since Alloc_xAxis would return at once for an abscissa still
        // marked as shared.
        FXAxis.R = nullptr;
        FXAxis.N = 0;
        FXAxis.IsShared = false;
        Alloc_Data(0);
        return;
    }
    FXAxis = aSharedXAxis;
    FXAxis.IsShared = true;
    FValues.IsVector = aIsVector;
    Alloc_Data(aSharedXAxis.N);
}

void TCurveDataBase::Reset_Shared(const TCurvePointsRec &aSharedXAxis)
{
    // Unlike the other overload this one keeps the values and puts them on the family's abscissa,
    // so the counts must match point for point. The test comes before anything is freed, and a
    // mismatch leaves the curve as it was.
    if (FCount != aSharedXAxis.N)
        throw EMVSystem(577);
    if (!FXAxis.IsShared)
        Free_CurvePoints(FXAxis);
    FXAxis = aSharedXAxis;
    FXAxis.IsShared = true;
    Adjust_Alloc_Data();
}

// For a family whose array has moved or changed its size: the curve takes the new pointer and
// keeps its values. A curve with its own abscissa is left alone.
void TCurveDataBase::Repoint_SharedxAxis(const TCurvePointsRec &aXAxis)
{
    if (!FXAxis.IsShared)
        return;
    FXAxis.R = aXAxis.R;
    FXAxis.N = aXAxis.N;
    const int32_t n = std::max(0, std::min(FCount, std::min(FXAxis.N, FValues.N)));
    if (n < FCount) {
        FCount = n;
        // Taken anew because the last points were lost. FXRange holds stored abscissas, before the
        // x scaling.
        FXRange = n > 0 ? TMinMaxRec{FXAxis.R[0], FXAxis.R[n - 1]} : TMinMaxRec{};
    }
}

bool TCurveDataBase::IsSameSharedAbsc(const TCurvePointsRec &aSharedxAxis) const
{
    // Compares the address: an array with equal numbers elsewhere is not the same abscissa.
    return FXAxis.IsShared && FXAxis.R == aSharedxAxis.R;
}

// Empties the curve for new points. A negative NumPoints keeps the size and a negative aIsVector
// keeps the kind; a kind without a size reuses the present number of values. On a shared abscissa
// both arguments are ignored and the values are cleared.
void TCurveDataBase::Reset_Add(int32_t NumPoints, int32_t aIsVector)
{
    FCount = 0;
    FXRange = TMinMaxRec{};
    if (!FXAxis.IsShared) {
        // The element size may change: the values are then always allocated
        // anew.
        if (aIsVector >= 0 && NumPoints < 0)
            NumPoints = FValues.N;
        if (NumPoints >= 0)
            Realloc_Own(NumPoints, aIsVector >= 0 ? aIsVector != 0 : FValues.IsVector);
        Clear_CurvePoints(FXAxis);
    }
    Clear_CurvePoints(FValues);
}

void TCurveDataBase::Realloc_Own(int32_t n, bool aIsVector)
{
    // Kept for the catch block, because Release_Data frees the arrays but does not put IsVector
    // back.
    const bool wasVector = FValues.IsVector;
    try {
        Alloc_xAxis(n);
        if (aIsVector != wasVector) {
            // A block sized for the old kind must never be read as the new one.
            Free_CurvePoints(FValues);
            FValues.N = 0;
            FValues.IsVector = aIsVector;
        }
        Alloc_Values(n);
    } catch (const EOutOfMemory &) {
        // Both arrays go, and the curve stays of the kind it was.
        Release_Data();
        FValues.IsVector = wasVector;
        throw;
    }
}

// Zeroes the values and leaves abscissa, range and FCount, so the same points can be filled again
// through Value_Mod.
void TCurveDataBase::Reset_Mod()
{
    Clear_CurvePoints(FValues);
}

// ---------------------------------------------------------------------------
// Editing points

void TCurveDataBase::Point_Mod(int32_t Index, double x, double za, double zb)
{
    // A shared curve's values may be fewer than the family's abscissas.
    if (Index < 0 || Index >= FXAxis.N || Index >= FValues.N || FXAxis.R == nullptr)
        throw EMVSystem(612);
    // Index is checked against the allocated size and not against FCount, which lets Point_Add
    // write the next slot before counting it. On a shared abscissa this changes x for the whole
    // family. The range is not updated here, and a real curve drops zb.
    FXAxis.R[Index] = x;
    if (FValues.IsVector)
        FValues.C()[Index] = TCurveComplex{za, zb};
    else
        FValues.R[Index] = za;
}

void TCurveDataBase::Point_Mod(int32_t Index, double x, const Complex &z)
{
    Point_Mod(Index, x, z.x, z.y);
}

void TCurveDataBase::Value_Mod(int32_t Index, double za, double zb)
{
    if (Index < 0 || Index >= FValues.N)
        throw EMVSystem(685);
    if (FValues.IsVector)
        FValues.C()[Index] = TCurveComplex{za, zb};
    else
        FValues.R[Index] = za;
}

void TCurveDataBase::Value_Mod(int32_t Index, const Complex &z)
{
    Value_Mod(Index, z.x, z.y);
}

void TCurveDataBase::Point_Add(double x, double za, double zb)
{
    // The arrays do not grow here, so the room has to be allocated beforehand. FCount is raised
    // after the write, and a throw from Point_Mod therefore adds no point.
    if (FCount >= FValues.N)
        throw EMVSystem(797);
    Point_Mod(FCount, x, za, zb);
    ++FCount;
}

void TCurveDataBase::Point_Add(double x, const Complex &z)
{
    Point_Add(x, z.x, z.y);
}

void TCurveDataBase::Points_Add_Zero()
{
    // Puts all allocated points in use with the value 0. The abscissas are not touched and have to
    // come from Absc_Mod or from the family.
    Clear_CurvePoints(FValues);
    FCount = std::min(FXAxis.N, FValues.N);
}

void TCurveDataBase::Absc_Mod(int32_t Index, double x)
{
    if (Index < 0 || Index >= FXAxis.N || FXAxis.R == nullptr)
        throw EMVSystem(731);
    FXAxis.R[Index] = x;
}

// Closes the filling of a curve. It returns false and clears the range when there are no valid
// data.
bool TCurveDataBase::Check_Curve()
{
    if (!ValidData()) {
        FXRange = TMinMaxRec{};
        return false;
    }
    const double *x = FXAxis.R;
    // A shared abscissa is left in its order: sorting it here would part the other curves of the
    // family from their values.
    if (!FXAxis.IsShared) {
        // Producers mostly deliver ascending points; the sort puts NaN last.
        bool sorted = true;
        for (int32_t i = 1; i < FCount && sorted; ++i)
            sorted = !(x[i] < x[i - 1]) && !(std::isnan(x[i - 1]) && !std::isnan(x[i]));
        if (!sorted)
            Sort_CurvePoints(FCount, FXAxis, FValues);
    }
    // The ends of the sorted points are the extremes, so no search is needed.
    FXRange = TMinMaxRec{x[0], x[FCount - 1]};
    return true;
}

// ---------------------------------------------------------------------------
// Data properties

void TCurveDataBase::Set_DataProps(const TDataPropRec &P, TUnitTypes axUnits, TUnitTypes aValUnits)
{
    Scaling.Props = P;
    xUnits = axUnits;
    ValUnits = aValUnits;
}

void TCurveDataBase::Set_DataProps(const TDataPropRec &P)
{
    Scaling.Props = P;
}

void TCurveDataBase::Set_DataProps(TdBLevelTypes aLevelType)
{
    Scaling.Props.LevelType = aLevelType;
}

void TCurveDataBase::Set_DataProps(TDomainTypes aDomain, TdBLevelTypes aLevelType, double aLevelRef)
{
    Scaling.Props.Domain = aDomain;
    Scaling.Props.LevelType = aLevelType;
    Scaling.Props.LevelRef = aLevelRef;
}

// Compares kind, domain, level definition and units, the reference for exact equality. Amounts of
// scaling such as the amplification do not count.
bool TCurveDataBase::SameDataProp(const TCurveDataBase &CD2) const
{
    return IsVector() == CD2.IsVector() && IsContPhase() == CD2.IsContPhase() &&
           Scaling.Props.Domain == CD2.Scaling.Props.Domain &&
           Scaling.Props.LevelType == CD2.Scaling.Props.LevelType &&
           Scaling.Props.LevelRef == CD2.Scaling.Props.LevelRef && xUnits == CD2.xUnits &&
           ValUnits == CD2.ValUnits;
}

bool TCurveDataBase::Is10LogLevel() const
{
    return Is10LogLevelType(Scaling.Props.LevelType);
}

bool TCurveDataBase::Is20LogLevel() const
{
    return Is20LogLevelType(Scaling.Props.LevelType);
}

double TCurveDataBase::LevelRefdB() const
{
    return DataProp_dBOffset(Scaling.Props);
}

// ---------------------------------------------------------------------------
// Validity, counts and the abscissa

bool TCurveDataBase::ValidData(const TMinMaxRec &xR) const
{
    return ValidData() && Overlaps(xR, GetxRange());
}

int32_t TCurveDataBase::Get_NumPointsInRange(double x1, double x2) const
{
    if (!ValidData())
        return 0;
    // Both limits belong to the range and are compared with the scaled abscissa. Points at NaN
    // fail both tests and are not counted.
    int32_t n = 0;
    for (int32_t i = 0; i < FCount; ++i) {
        const double x = Get_xAxisValue(i);
        if (x >= x1 && x <= x2)
            ++n;
    }
    return n;
}

double TCurveDataBase::Scale_xAxis(double x) const
{
    const TCurveScaleAxisRec &s = Scaling.ScaleXAxis;
    if (!s.HasScale)
        return x;
    // A stretch of 0 counts as none, as its flag says; one that is not
    // positive would turn the abscissa round, so it counts as none as well.
    const double stretch = s.Stretch > 0 ? s.Stretch : 1.0;
    // With stretch 3 and shift 1, a stored 2 reads as 7. A positive stretch keeps the order of the
    // points, which the search in Get_xAxisIndex depends on.
    return x * stretch + s.Shift;
}

double TCurveDataBase::Unscale_xAxis(double x) const
{
    const TCurveScaleAxisRec &s = Scaling.ScaleXAxis;
    if (!s.HasScale)
        return x;
    // Uses the same substitute as Scale_xAxis, so that the two undo each other: (7 - 1) / 3 is 2
    // again.
    const double stretch = s.Stretch > 0 ? s.Stretch : 1.0;
    return (x - s.Shift) / stretch;
}

bool TCurveDataBase::Set_ScaleXAxis(const TCurveScaleAxisRec &aScale)
{
    // A rejected scale leaves the present one in place. A stretch of 0 is let through, as it
    // counts as none.
    if (aScale.Stretch < 0 || !std::isfinite(aScale.Stretch) || !std::isfinite(aScale.Shift))
        return false;
    Scaling.ScaleXAxis = aScale;
    // Scale_xAxis looks at HasScale first, so the flag has to be brought in line with the new
    // numbers.
    Update_ScaleAxisFlag(Scaling.ScaleXAxis);
    return true;
}

double TCurveDataBase::Get_xAxisValue_Org(int32_t Index) const
{
    if (Index < 0 || Index >= FXAxis.N || FXAxis.R == nullptr)
        throw ERangeError();
    return FXAxis.R[Index];
}

double TCurveDataBase::Get_xAxisValue(int32_t Index) const
{
    return Scale_xAxis(Get_xAxisValue_Org(Index));
}

void TCurveDataBase::Get_xAxisValues(int32_t aFirst, int32_t aCount, double *aValues) const
{
    if (aCount <= 0)
        return;
    // The subtraction avoids the overflow that aFirst + aCount could run into.
    if (aFirst < 0 || aCount > FXAxis.N - aFirst || FXAxis.R == nullptr)
        throw ERangeError();
    const double *x = FXAxis.R + aFirst;
    if (!Scaling.ScaleXAxis.HasScale) {
        std::copy(x, x + aCount, aValues);
        return;
    }
    for (int32_t i = 0; i < aCount; ++i)
        aValues[i] = Scale_xAxis(x[i]);
}

TMinMaxRec TCurveDataBase::GetxRange() const
{
    // Scaled on the way out, so a new x scaling takes effect without another Check_Curve.
    return TMinMaxRec{Scale_xAxis(FXRange.min), Scale_xAxis(FXRange.max)};
}

double TCurveDataBase::xMin() const
{
    return Scale_xAxis(FXRange.min);
}

double TCurveDataBase::xMax() const
{
    return Scale_xAxis(FXRange.max);
}

double TCurveDataBase::Get_DeltaX() const
{
    if (!ValidData() || FCount < 2)
        return 0;
    return std::fabs(Get_xAxisValue(1) - Get_xAxisValue(0));
}

TMinMaxRec TCurveDataBase::Calc_DeltaXMinMax(bool IgnoreDeltaZeros) const
{
    if (!ValidData() || FCount < 2)
        return TMinMaxRec{};
    if (FCount == 2) {
        const double d = Get_xAxisValue(1) - Get_xAxisValue(0);
        return TMinMaxRec{d, d};
    }
    const double d0 = Get_DeltaX();
    TMinMaxRec r{d0, d0};
    double prev = Get_xAxisValue(1);
    for (int32_t i = 2; i < FCount; ++i) {
        const double x = Get_xAxisValue(i);
        const double d = x - prev;
        prev = x;
        // For abscissas 0, 1, 1, 3 the steps are 1, 0 and 2: the result is 0 to 2, or 1 to 2 when
        // zero steps are ignored.
        if (IgnoreDeltaZeros && std::fabs(d) < 1e-100)
            continue;
        MinMax_IncludeValue(r, d);
    }
    return r;
}

bool TCurveDataBase::UniqueAbscPoints() const
{
    // Two neighbours at one position give a smallest step of 0, so zero steps must not be skipped
    // here.
    return !SameValueRel(Calc_DeltaXMinMax(false).min, 0, 1e-12);
}

bool TCurveDataBase::IsXAxisLinear() const
{
    if (!ValidData() || FCount < 3)
        return true;
    const double first = Get_DeltaX();
    const TMinMaxRec d = Calc_DeltaXMinMax(false);
    // If the smallest and the largest step both agree with the first one to three digits, the
    // steps between them do too. Abscissas 0, 1, 2, 4 fail, with steps from 1 to 2.
    return SameToDigits(3, first, d.min) && SameToDigits(3, first, d.max);
}

bool TCurveDataBase::IsXAxisLogarithmic() const
{
    if (!ValidData() || FCount < 2 || xMin() <= 0)
        return false;
    // Even spacing on a logarithmic axis means equal ratios: 100, 200, 400 has 2 throughout. The
    // test above keeps zero and negative abscissas out of the divisions.
    const double r1 = Get_xAxisValue(1) / Get_xAxisValue(0);
    TMinMaxRec r{r1, r1};
    double prev = Get_xAxisValue(1);
    for (int32_t i = 2; i < FCount; ++i) {
        const double x = Get_xAxisValue(i);
        MinMax_IncludeValue(r, x / prev);
        prev = x;
    }
    return SameToDigits(3, r1, r.min) && SameToDigits(3, r1, r.max);
}

double TCurveDataBase::PointsPerOctave() const
{
    // One point has no step to count per octave.
    if (!ValidData() || FCount < 2 || xMin() <= 0)
        return -1;
    return PointsPerOctaveOfStep(AxisStepPerPoint(dat_log, GetxRange(), FCount));
}

double TCurveDataBase::PointsPerOctave(int32_t Index1, int32_t Index2) const
{
    if (!ValidData() || Index1 >= Index2 || Index1 < 0 || Index2 >= FCount)
        return -1;
    const TMinMaxRec r{Get_xAxisValue(Index1), Get_xAxisValue(Index2)};
    if (r.min <= 0)
        return -1;
    // Both end points count, so indices 3 to 7 are 5 points.
    return PointsPerOctaveOfStep(AxisStepPerPoint(dat_log, r, Index2 - Index1 + 1));
}

// ---------------------------------------------------------------------------
// Index search

int32_t TCurveDataBase::Get_xAxisIndex(double x) const
{
    if (!ValidData())
        throw EMVSystem(984);
    // Positions outside the data give the first or last index, so the search below handles inner
    // positions.
    if (x <= xMin())
        return 0;
    if (x >= xMax())
        return FCount - 1;
    const double *a = FXAxis.R;
    // The last point at or below x, between 0 and FCount - 1.
    int32_t lo = 0;
    int32_t hi = FCount - 1;
    // One loop for each case, so an unscaled abscissa is compared directly without a call to
    // Scale_xAxis at every step.
    if (Scaling.ScaleXAxis.HasScale) {
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo + 1) / 2;
            if (Scale_xAxis(a[mid]) <= x)
                lo = mid;
            else
                hi = mid - 1;
        }
    } else {
        while (lo < hi) {
            // The middle is rounded up so that lo = mid makes progress when two candidates are
            // left; rounded down, the loop would not end. In 1, 2, 4, 8 with x = 5, mid is 2 (4
            // fits), then 3 (8 is too high), and index 2 remains. Of equal abscissas inside the
            // data the last one is found.
            const int32_t mid = lo + (hi - lo + 1) / 2;
            if (a[mid] <= x)
                lo = mid;
            else
                hi = mid - 1;
        }
    }
    return lo;
}

// Narrows xR to points that exist and returns their indices; on failure i1 and i2 are -1. For
// abscissas 1, 2, 4, 8 the range 3 to 9 becomes 4 to 8 with indices 2 and 3. A range between two
// points, such as 5 to 7, gives i1 = 3 and i2 = 2 and still returns true, so callers must accept
// an empty span.
bool TCurveDataBase::CorrectRange(TMinMaxRec &xR, int32_t &i1, int32_t &i2, int32_t &imin,
                                  int32_t &imax) const
{
    imin = 0;
    imax = FCount - 1;
    if (!ValidData() || !Overlaps(xR, GetxRange())) {
        i1 = -1;
        i2 = -1;
        return false;
    }
    const double lo = xMin();
    const double hi = xMax();
    xR.min = std::max(xR.min, lo);
    xR.max = std::min(xR.max, hi);
    MinMax_Order(xR);
    if (lo >= xR.min) {
        i1 = 0;
    } else {
        i1 = Get_xAxisIndex(xR.min);
        const double x = Get_xAxisValue(i1);
        // The index found is the last point at or below the lower limit, so it is moved up into
        // the range, unless the point misses the limit by no more than rounding.
        if (x < xR.min && !SameValueRel(x, xR.min, 1e-12))
            ++i1;
        i1 = std::clamp(i1, imin, imax);
        xR.min = Get_xAxisValue(i1);
    }
    i2 = Get_xAxisIndex(xR.max);
    xR.max = Get_xAxisValue(i2);
    return true;
}

bool TCurveDataBase::RangeToIndex(const TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2,
                                  int32_t &aimin, int32_t &aimax) const
{
    // CorrectRange moves the limits onto points; the copy keeps the caller's range as it was.
    TMinMaxRec r = axRange;
    return CorrectRange(r, ai1, ai2, aimin, aimax);
}

bool TCurveDataBase::RangeToIndex(const TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2) const
{
    int32_t imin = 0;
    int32_t imax = 0;
    return RangeToIndex(axRange, ai1, ai2, imin, imax);
}

double TCurveDataBase::Get_xMinPositive() const
{
    if (!ValidData())
        return 0;
    const double lo = xMin();
    const double hi = xMax();
    if (lo > 0)
        return lo;
    if (lo == 0 && FCount > 1)
        return Get_xAxisValue(1);
    // The index found for 0 is the last point at or below zero, so the next one is the first
    // positive abscissa: for -1, 0, 2 this is index 1 and the result 2.
    if (lo < 0 && hi >= 0) {
        const int32_t i = Get_xAxisIndex(0);
        if (i < FCount - 1)
            return Get_xAxisValue(i + 1);
    }
    return hi * 0.1;
}

double TCurveDataBase::Get_xMaxNegative() const
{
    if (!ValidData())
        return 0;
    const double lo = xMin();
    const double hi = xMax();
    if (hi < 0)
        return hi;
    if (hi == 0 && FCount > 1)
        return Get_xAxisValue(FCount - 2);
    if (lo <= 0 && hi > 0) {
        // Here the point found may be 0 itself, and then the one before it is taken: for -4, -1,
        // 0, 3 index 2 holds 0 and the result is -1.
        const int32_t i = Get_xAxisIndex(0);
        const double x = Get_xAxisValue(i);
        if (x < 0)
            return x;
        if (i > 0)
            return Get_xAxisValue(i - 1);
    }
    return lo * 10;
}

bool TCurveDataBase::Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec &aR) const
{
    // A logarithmic axis has no place for zero, so the range is cut to the negative or the
    // positive side, whichever the axis shows. Other axes take the full range.
    switch (AxisType_LogSign(aAxisType)) {
    case -1:
        aR = TMinMaxRec{xMin(), Get_xMaxNegative()};
        break;
    case 1:
        aR = TMinMaxRec{Get_xMinPositive(), xMax()};
        break;
    default:
        aR = GetxRange();
        break;
    }
    return MinMax_IsValid(aR, dat_lin);
}

// Moves the start of a range that reaches down to zero or below onto the first positive point. For
// abscissas 0, 10, 20 and the range 0 to 20, ai1 and aimin become 1 and the minimum 10. False
// means that nothing was changed.
bool TCurveDataBase::CorrectLogRange(TMinMaxRec &axRange, int32_t &ai1, int32_t & /*ai2*/,
                                     int32_t &aimin) const
{
    if (!ValidData() || !(axRange.min <= 1e-30 && axRange.max > 1e-30))
        return false;
    ai1 = Get_xAxisIndex(Get_xMinPositive());
    // Positive values up to 1e-30 count as zero here, so such a point is stepped over.
    if (!(Get_xAxisValue(ai1) > 1e-30) && ai1 < FCount - 1)
        ++ai1;
    axRange.min = Get_xAxisValue(ai1);
    aimin = ai1;
    return true;
}

// The mirror of CorrectLogRange for a negative logarithmic axis: it moves the end. For -20, -10, 0
// and the range -20 to 0, ai2 and aimax become 1 and the maximum -10.
bool TCurveDataBase::CorrectLonRange(TMinMaxRec &axRange, int32_t & /*ai1*/, int32_t &ai2,
                                     int32_t &aimax) const
{
    if (!ValidData() || !(axRange.min < -1e-30 && axRange.max >= -1e-30))
        return false;
    ai2 = Get_xAxisIndex(Get_xMaxNegative());
    if (!(Get_xAxisValue(ai2) < -1e-30) && ai2 > 0)
        --ai2;
    axRange.max = Get_xAxisValue(ai2);
    aimax = ai2;
    return true;
}

// ---------------------------------------------------------------------------
// Coordinates and parameters

T3Vector TCurveDataBase::Get_Coord(TCoordSystemTypes aTargetSystem, bool aIsDegree) const
{
    T3Vector v;
    ConvertCoordSystem(ExtParam.CoordType, aTargetSystem, ExtParam.Coord, v, aIsDegree);
    return v;
}

T3Vector TCurveDataBase::Get_SphCoordDegree() const
{
    return Get_Coord(gcs_Spherical, true);
}

T3Vector TCurveDataBase::Get_SphCoordRadiant() const
{
    T3Vector v;
    CoordDegToRad(Get_SphCoordDegree(), gcs_Spherical, v);
    return v;
}

T3Vector TCurveDataBase::Get_CartesianCoord() const
{
    return Get_Coord(gcs_Cartesian, true);
}

T3Vector TCurveDataBase::Get_CylindricalCoord() const
{
    return Get_Coord(gcs_Cylindrical, true);
}

void TCurveDataBase::CopyParamToYAxis()
{
    // AsYAxis says which parameter serves as the curve's y position, and FYAxis is a copy of it.
    // After a change to that parameter or to the choice, this has to run to bring the copy up to
    // date.
    FYAxis = ExtParam.Params()[ExtParam.AsYAxis];
    Count_yAxisChange();
}

void TCurveDataBase::CopyYAxisToParam()
{
    ExtParam.Params()[ExtParam.AsYAxis] = FYAxis;
}

void TCurveDataBase::TransposeSphAngles()
{
    if (ExtParam.CoordType != gcs_Spherical)
        return;
    std::swap(ExtParam.Coord.y, ExtParam.Coord.z);
    // The choice moves along with its component, so a curve placed by one angle is still placed by
    // the same angle after the swap.
    if (ExtParam.AsYAxis == cpy_x2)
        ExtParam.AsYAxis = cpy_x3;
    else if (ExtParam.AsYAxis == cpy_x3)
        ExtParam.AsYAxis = cpy_x2;
    CopyParamToYAxis();
}

// ---------------------------------------------------------------------------
// Copying

void TCurveDataBase::Assign(const TCurveDataBase &Source, bool ForceUnshared, bool /*KeepAnnots*/)
{
    // Releasing the data below would destroy the source if it were this curve.
    if (&Source == this)
        return;
    Release_Data();
    UserParam = TCurveUserParamRec{};
    // Copies by writing the source to memory and reading it back, so whatever the stream block
    // holds is copied and nothing else; the processing window, for one, ends up reset. The reader
    // is told to leave FID alone, so the copy keeps its own identity.
    auto S = TKStreamer::Create_Memory();
    Source.StreamWriter(*S);
    S->Reset();
    StreamReader(*S, false);
    if (!Source.FXAxis.IsShared)
        return;
    if (ForceUnshared) {
        // The mark and pointer go first: Alloc_xAxis leaves a shared abscissa alone, and the
        // family's array must not be resized as if it were this curve's own.
        FXAxis.IsShared = false;
        FXAxis.R = nullptr;
        Alloc_xAxis(Source.FXAxis.N);
        std::copy_n(Source.FXAxis.R, std::size_t(Source.FXAxis.N), FXAxis.R);
    } else {
        // The copy borrows the same array as the source and depends on the family keeping it.
        FXAxis = Source.FXAxis;
    }
}

void TCurveDataBase::Set_SortingShift(const int64_t *aShift)
{
    // The index is read under the old shift and stored relative to the new one, so the curve keeps
    // its place: an index of 3 under a new shift of 2 is stored as 1. The pointer is kept, so the
    // shift it points to has to outlive its use here.
    const int32_t index = SortingIndex();
    FSortingShift = aShift;
    FSortingIndex = index - SortingShift();
}

void SortCurvesOnSortingIndex(std::vector<TCurveDataBase *> &aList)
{
    if (aList.size() < 2)
        return;
    // A stable sort, so curves with equal indices keep their order in the list.
    std::stable_sort(aList.begin(), aList.end(), [](const TCurveDataBase *a, const TCurveDataBase *b) {
        return a->SortingIndex() < b->SortingIndex();
    });
}

// ---------------------------------------------------------------------------
// Scaling and values

TCurveScaleRec TCurveDataBase::ResetScaling()
{
    // Hands back the scaling that was in force, so a caller can put it in place again later.
    const TCurveScaleRec old = Scaling;
    Reset_CurveScaleRec(Scaling);
    return old;
}

void TCurveDataBase::Raise_ValueIndexError()
{
    throw ERangeError();
}

Complex TCurveDataBase::Get_Value_Org(int32_t aIndex) const
{
    return Get_Value_Raw(aIndex);
}

Complex TCurveDataBase::Get_Value_Org(double ax, bool aContinued) const
{
    if (!ValidData())
        return Complex{};
    if (ax < xMin())
        return aContinued ? Get_Value_Org(0) : Complex{};
    if (ax > xMax())
        return aContinued ? Get_Value_Org(FCount - 1) : Complex{};
    // ax is a scaled position, as Get_xAxisIndex expects, while the values stay raw. The last
    // point has no right neighbour and is returned directly.
    const int32_t i = Get_xAxisIndex(ax);
    if (i >= FCount - 1)
        return Get_Value_Org(FCount - 1);
    return InterpolateLin_Complex(Get_Value_Org(i), Get_xAxisValue(i), Get_Value_Org(i + 1),
                                  Get_xAxisValue(i + 1), ax);
}

double TCurveDataBase::Get_ValueFactor(double a) const
{
    // The neutral factor without the arithmetic: drawing reads every point.
    const TCurveScaleValueRec &v = Scaling.ScaleValue;
    if (a == 1 && v.Ampl == 1 && v.dBLevel == 0)
        return 1;
    return Apply_ScaleValue(v, Scaling.Props, a);
}

Complex TCurveDataBase::Scale_Value(int32_t aIndex, Complex v) const
{
    if (IsNeutralScaling())
        return v;
    // The abscissa is looked up just for the window and the phase, which depend on it.
    const bool needsAbsc = FBaseProcWin.Active || Scaling.Phase.HasPhase;
    const double f = needsAbsc ? Get_xAxisValue(aIndex) : 0;
    double a = Scaling.Amplification;
    if (FBaseProcWin.Active)
        a *= Get_BaseProcWinWeight(f);
    const double F = Get_ValueFactor(a);
    if (F != 1) {
        v.x *= F;
        v.y *= F;
    }
    // The offset comes after the factor and applies to real curves: a stored 2 with factor 3 and
    // offset 1 reads as 7. Point_Mod_BodeType has to undo the steps in the opposite order.
    if (!FValues.IsVector && Scaling.ScaleValue.DCOffset != 0)
        v.x += Scaling.ScaleValue.DCOffset;
    // Conjugation comes before the rotation, so the phase added by the scaling keeps its own sign.
    if (Scaling.Phase.Conj)
        v.y = -v.y;
    if (Scaling.Phase.HasPhase)
        v = ComplexMul(v, ComplexExpJ(Get_ScalePhase(Scaling.Phase, f)));
    return v;
}

Complex TCurveDataBase::Get_Value(int32_t aIndex, bool /*aKeepAmplPhase*/) const
{
    return Scale_Value(aIndex, Read_Value(aIndex));
}

Complex TCurveDataBase::Get_Value(double ax, bool aKeepAmplPhase, bool aContinued) const
{
    if (!ValidData())
        return Complex{};
    if (ax < xMin())
        return aContinued ? Get_Value(0, aKeepAmplPhase) : Complex{};
    if (ax > xMax())
        return aContinued ? Get_Value(FCount - 1, aKeepAmplPhase) : Complex{};
    const int32_t i = Get_xAxisIndex(ax);
    if (i >= FCount - 1)
        return Get_Value(FCount - 1, aKeepAmplPhase);
    const Complex v = InterpolateLin_Complex(Get_Value(i, true), Get_xAxisValue(i),
                                             Get_Value(i + 1, true), Get_xAxisValue(i + 1), ax);
    // Cartesian values interpolate part by part; a continuous-phase curve's
    // pair is amplitude and phase, read as such unless the caller keeps it.
    if (FValues.IsVector && FValues.IsContPhase && !aKeepAmplPhase)
        return ComplexFromPolarDeg(v.x, v.y);
    return v;
}

double TCurveDataBase::Get_Value(double ax, const TZahlVector &aH) const
{
    if (!ValidData() || ax < xMin() || ax > xMax())
        return 0;
    const int32_t i = Get_xAxisIndex(ax);
    // aH runs parallel to the points of the curve but may be shorter; an entry that is missing
    // counts as 0, as does a position outside the data.
    if (i >= FCount - 1)
        return std::size_t(i) < aH.size() ? aH[std::size_t(i)] : 0;
    if (std::size_t(i) + 1 >= aH.size())
        return 0;
    return InterpolateLin(aH[std::size_t(i) + 1], Get_xAxisValue(i + 1), aH[std::size_t(i)],
                          Get_xAxisValue(i), ax);
}

double TCurveDataBase::Get_Ampl(int32_t aIndex) const
{
    // Magnitude times factor, without the offset and the processing window, which Get_Value does
    // apply.
    return ComplexAbs(Read_Value(aIndex)) * Get_ValueFactor(Scaling.Amplification);
}

double TCurveDataBase::Get_Ampl(double ax, bool aContinued) const
{
    if (!ValidData())
        return 0;
    if (ax < xMin())
        return aContinued ? Get_Ampl(0) : 0;
    if (ax > xMax())
        return aContinued ? Get_Ampl(FCount - 1) : 0;
    const int32_t i = Get_xAxisIndex(ax);
    if (i >= FCount - 1)
        return Get_Ampl(FCount - 1);
    return InterpolateLin(Get_Ampl(i + 1), Get_xAxisValue(i + 1), Get_Ampl(i), Get_xAxisValue(i),
                          ax);
}

// ---------------------------------------------------------------------------
// Views

namespace {

inline Complex ComplexView(bool aIs10Log, TBodeTypes aBodeType, const Complex &z, double aRefdB)
{
    // Level and phase are computed on call, so views without them spare the logarithm and the arc
    // tangent. For a 10-log quantity the amplitude level is halved, 20 dB becoming 10 dB, before
    // the reference is subtracted.
    const auto level = [&] {
        const double dB = ComplexLevelDB(z);
        return (aIs10Log ? dB / 2 : dB) - aRefdB;
    };
    const auto phase = [&] { return ArcTan2Safe(z.y, z.x) * cRadToDeg; };
    switch (aBodeType) {
    case btReal:
        return Complex{z.x, 0};
    case btAmpl:
    case btMag:
        return Complex{ComplexAbs(z), 0};
    case btLevel:
        return Complex{level(), 0};
    case btImag:
        return Complex{z.y, 0};
    case btPhase:
        return Complex{phase(), 0};
    case btComplex:
        return z;
    case btAmplPhase:
    case btMagPhase:
        // The pair is magnitude and phase in degrees, not a Cartesian value. Code that needs one
        // number from a view, such as the extrema search, reads x.
        return Complex{ComplexAbs(z), phase()};
    case btLevelPhase:
        return Complex{level(), phase()};
    }
    return Complex{};
}

inline Complex View(bool aIsVector, bool aIs10Log, TBodeTypes aBodeType, double aRefdB,
                    const Complex &z)
{
    if (aIsVector)
        return ComplexView(aIs10Log, aBodeType, z, aRefdB);
    return Complex{Scalar_ToBodeView(aIs10Log, aBodeType, aRefdB, z.x), 0};
}

} // namespace

Complex Complex_ToBodeView(bool aIs10Log, TBodeTypes aBodeType, const Complex &z, double aRefdB)
{
    return ComplexView(aIs10Log, aBodeType, z, aRefdB);
}

Complex Value_ToBodeView(bool aIsVector, bool aIs10Log, TBodeTypes aBodeType, double aRefdB,
                         const Complex &z)
{
    return View(aIsVector, aIs10Log, aBodeType, aRefdB, z);
}

namespace {
// The level reference matters to the level views alone.
bool IsLevelView(TBodeTypes t)
{
    return t == btLevel || t == btLevelPhase;
}
} // namespace

void TCurveDataBase::Update_LevelRef() const
{
    // Stores the level type and the reference beside the offset made from them, so an outdated
    // entry can be told by comparison. NaN equals nothing, not even itself, so an entry with such
    // a reference is marked as not valid.
    const TDataPropRec &p = Scaling.Props;
    FLevelRef.LevelType = p.LevelType;
    FLevelRef.LevelRef = p.LevelRef;
    FLevelRef.Is10Log = Is10LogLevelType(p.LevelType);
    FLevelRef.dB = DataProp_dBOffset(p);
    FLevelRef.Valid = !std::isnan(p.LevelRef);
}

Complex TCurveDataBase::Get_Value_BodeType_General(TBodeTypes aBodeType, int32_t aIndex,
                                                   bool /*aKeepContPhase*/) const
{
    // Kept up to date for every view, so that the next point can take the
    // short way.
    const TLevelRefRec &ref = LevelRef();
    Complex v = Read_Value(aIndex);
    if (!IsNeutralScaling())
        v = Scale_Value(aIndex, v);
    if (!IsLevelView(aBodeType))
        return View(FValues.IsVector, false, aBodeType, 0, v);
    return View(FValues.IsVector, ref.Is10Log, aBodeType, ref.dB, v);
}

Complex TCurveDataBase::Get_Value_Org_BodeType(TBodeTypes aBodeType, int32_t aIndex,
                                               bool /*aKeepContPhase*/) const
{
    // Views the stored value without Scale_Value, so amplification, window, offset and phase do
    // not enter.
    const Complex v = Read_Value(aIndex);
    if (!IsLevelView(aBodeType))
        return View(FValues.IsVector, false, aBodeType, 0, v);
    const TLevelRefRec &ref = LevelRef();
    return View(FValues.IsVector, ref.Is10Log, aBodeType, ref.dB, v);
}

Complex TCurveDataBase::Get_Value_BodeType(TBodeTypes aBodeType, double ax, bool aKeepContPhase,
                                           bool aContinued) const
{
    if (!ValidData())
        return Complex{};
    if (ax < xMin())
        return aContinued ? Get_Value_BodeType(aBodeType, 0, aKeepContPhase) : Complex{};
    if (ax > xMax())
        return aContinued ? Get_Value_BodeType(aBodeType, FCount - 1, aKeepContPhase) : Complex{};
    const int32_t i = Get_xAxisIndex(ax);
    if (i >= FCount - 1)
        return Get_Value_BodeType(aBodeType, FCount - 1, aKeepContPhase);
    // Interpolates between the two views and not between the values behind them: halfway between
    // points at 0 dB and 20 dB the level is 10 dB.
    return InterpolateLin_Complex(Get_Value_BodeType(aBodeType, i, aKeepContPhase),
                                  Get_xAxisValue(i),
                                  Get_Value_BodeType(aBodeType, i + 1, aKeepContPhase),
                                  Get_xAxisValue(i + 1), ax);
}

// Takes z as it is shown in the given view and stores the raw value behind it, together with the
// unscaled abscissa x. Comp picks the part for btComplex: 1 is real, 2 is imaginary, and another
// number leaves the value as it is.
void TCurveDataBase::Point_Mod_BodeType(TBodeTypes aBodeType, int32_t Comp, int32_t Index,
                                        double x, double z)
{
    if (Index < 0 || Index >= FXAxis.N || Index >= FValues.N || FXAxis.R == nullptr)
        throw EMVSystem(612);
    const double F = Get_ValueFactor(Scaling.Amplification);
    // The edit has to be divided by the factor, so with a factor of about 0 or one that is not
    // finite the point stays as it was.
    if (!(std::fabs(F) > 1e-300) || !std::isfinite(F))
        return;
    const double dc = Scaling.ScaleValue.DCOffset;
    // Whatever window a reader applies, the stored value is the raw one.
    const Complex o = Get_Value_Raw(Index);
    const bool tenLog = Is10LogLevel();
    // Turns a shown level back into an amplitude by adding the reference that the view subtracted.
    // With an offset of 0, 20 dB gives 10 for a 20-log quantity and 100 for a 10-log one.
    const auto toAmplitude = [&](double level) {
        return tenLog ? From_dB10(level + LevelRefdB()) : From_dB20(level + LevelRefdB());
    };
    const bool isLevel = aBodeType == btLevel || aBodeType == btLevelPhase;
    const bool isAmpl = isLevel || aBodeType == btAmpl || aBodeType == btMag ||
                        aBodeType == btAmplPhase || aBodeType == btMagPhase;

    Complex v = o;
    if (FValues.IsVector && FValues.IsContPhase) {
        if (isAmpl) {
            const double a = isLevel ? toAmplitude(z) : z;
            v.x = a / F - dc;
        } else if (aBodeType == btPhase) {
            double p = Scaling.Phase.Conj ? -z : z;
            // Get_ScalePhase expects the scaled abscissa, and its radians are turned into the
            // degrees the phase is stored in.
            if (Scaling.Phase.HasPhase)
                p -= Get_ScalePhase(Scaling.Phase, Scale_xAxis(x)) * cRadToDeg;
            v.y = p;
        } else {
            return;
        }
        Point_Mod(Index, x, v);
        return;
    }

    // The reverse of Scale_Value for one part: with factor 3 and offset 1, a shown 7 on a real
    // curve goes back to 2. Complex curves have no offset to take off.
    const auto undo = [&](double w) { return FValues.IsVector ? w / F : (w - dc) / F; };
    switch (aBodeType) {
    case btReal:
        v = Complex{undo(z), o.y};
        break;
    case btImag:
        v = Complex{o.x, z / F};
        break;
    case btComplex:
        if (Comp == 1)
            v = Complex{undo(z), o.y};
        else if (Comp == 2)
            v = Complex{o.x, z / F};
        break;
    // The phase of values stored as Cartesian pairs is not edited; the abscissa stays unchanged as
    // well.
    case btPhase:
        return;
    default: {
        const double a = isLevel ? toAmplitude(z) : z;
        // Changes the magnitude and keeps the direction: with (3, 4) stored and factor 2 the point
        // shows 10, so entering 20 scales it by 2 to (6, 8). A point at zero has no direction, and
        // its new value goes into the real part.
        const double A = ComplexAbs(o) * F;
        if (A > 1e-30)
            v = ComplexScale(o, a / A);
        else
            v = Complex{undo(a), 0};
        break;
    }
    }
    Point_Mod(Index, x, v);
}

// ---------------------------------------------------------------------------
// Extrema

bool TCurveDataBase::Get_xAxisIndex_MinMax(int32_t i1, int32_t i2, TBodeTypes aBodeType,
                                           TMinMaxTypes MinMaxType, int32_t &xIndex) const
{
    if (i1 < 0 || i1 >= FCount || !ValidData())
        return false;
    // An end beyond the data is pulled back to the last point, while a start outside fails above
    // and leaves xIndex untouched. With i2 below i1 the result is i1.
    i2 = std::min(i2, FCount - 1);
    xIndex = i1;
    double best = Get_Value_BodeType(aBodeType, i1, false).x;
    for (int32_t i = i1 + 1; i <= i2; ++i)
        UpdateExtremum_Index(MinMaxType, i, xIndex, Get_Value_BodeType(aBodeType, i, false).x,
                             best);
    return true;
}

bool TCurveDataBase::Get_xAxisIndex_MinMax(TBodeTypes aBodeType, TMinMaxTypes MinMaxType,
                                           int32_t &xIndex) const
{
    return Get_xAxisIndex_MinMax(0, FCount - 1, aBodeType, MinMaxType, xIndex);
}

void TCurveDataBase::Get_Extrema(TBodeTypes aBodeType, int32_t i1, int32_t i2, bool KeepContPhase,
                                 TMinMaxRec &xMM, TMinMaxRec &zMM) const
{
    if (i1 < 0 || i1 >= FCount || !ValidData())
        return;
    i2 = std::min(i2, FCount - 1);
    // Real and imaginary part are taken as two candidates at the same position: a value of (3, -5)
    // offers -5 for the minimum and 3 for the maximum. Other views offer x alone.
    const bool both = FValues.IsVector && aBodeType == btComplex;
    const auto candidates = [&](int32_t i, double &lo, double &hi) {
        const Complex v = Get_Value_BodeType(aBodeType, i, KeepContPhase);
        lo = both ? std::min(v.x, v.y) : v.x;
        hi = both ? std::max(v.x, v.y) : v.x;
    };
    const double x0 = Get_xAxisValue(i1);
    // Both extremes start at the first point, so no artificial start value can survive. With i1
    // outside the data nothing is written, and the caller's ranges keep what they held.
    xMM = TMinMaxRec{x0, x0};
    candidates(i1, zMM.min, zMM.max);
    for (int32_t i = i1 + 1; i <= i2; ++i) {
        double lo = 0;
        double hi = 0;
        candidates(i, lo, hi);
        const double x = Get_xAxisValue(i);
        UpdateExtremum_Absc(mm_Min, xMM.min, zMM.min, lo, x);
        UpdateExtremum_Absc(mm_Max, xMM.max, zMM.max, hi, x);
    }
}

void TCurveDataBase::Get_Extrema(TBodeTypes aBodeType, bool KeepContPhase, TMinMaxRec &xMM,
                                 TMinMaxRec &zMM) const
{
    Get_Extrema(aBodeType, 0, FCount - 1, KeepContPhase, xMM, zMM);
}

// ---------------------------------------------------------------------------
// The curve's own processing window

double Hann_Edge(double lo, double hi, double x)
{
    // Half a cosine wave rising from 0 at lo to 1 at hi: between 0 and 10 it is 0.5 at x = 5 and
    // about 0.146 at 2.5. hi must differ from lo, which the callers ensure through IsStepEdge.
    return (std::cos(3.14159265358979323846 * (hi - x) / (hi - lo)) + 1) / 2;
}

namespace {

bool IsStepEdge(TProcWinTypes aType, double a, double b)
{
    // Types other than pwt_Cos cut hard, and so does a cosine edge of no width, for which
    // Hann_Edge would divide by zero.
    return aType != pwt_Cos || std::fabs(b - a) < 1e-100;
}

double RisingWeight(TProcWinTypes aType, double outer, double inner, double x)
{
    // A hard edge switches at the inner end, and that point itself still has full weight.
    // FallingWeight does the same on its side.
    if (IsStepEdge(aType, outer, inner))
        return x < inner ? 0 : 1;
    const double lo = std::min(outer, inner);
    const double hi = std::max(outer, inner);
    if (x <= lo)
        return 0;
    if (x >= hi)
        return 1;
    return Hann_Edge(lo, hi, x);
}

double FallingWeight(TProcWinTypes aType, double inner, double outer, double x)
{
    if (IsStepEdge(aType, inner, outer))
        return x > inner ? 0 : 1;
    const double lo = std::min(inner, outer);
    const double hi = std::max(inner, outer);
    if (x <= lo)
        return 1;
    if (x >= hi)
        return 0;
    return 1 - Hann_Edge(lo, hi, x);
}

} // namespace

double ProcWin_SideWeight(TProcWinSideTypes aSide, TProcWinTypes aWinType, double e1, double e2,
                          double x)
{
    // The meaning of e1 and e2 depends on the side: outer then inner end for a rising edge, inner
    // then outer for a falling one. A window with both sides does not belong here and raises an
    // error.
    switch (aSide) {
    case pwst_Up:
        return RisingWeight(aWinType, e1, e2, x);
    case pwst_Down:
        return FallingWeight(aWinType, e1, e2, x);
    default:
        throw EMVSystem(224);
    }
}

// With cosine edges from 10 to 20 and from 80 to 90 the weight is 0 at 5, 0.5 at 15, 1 at 50 and
// 0.5 at 85.
double ProcWin_BothWeight(TProcWinTypes aWinType1, TProcWinTypes aWinType2, double lo1a,
                          double lo1b, double hi2a, double hi2b, double x)
{
    const bool step1 = IsStepEdge(aWinType1, lo1a, lo1b);
    const bool step2 = IsStepEdge(aWinType2, hi2a, hi2b);
    // A hard edge ends the window at its inner limit, lo1b or hi2a, while a sloping one reaches to
    // its outer limit.
    const double lo1 = step1 ? lo1b : std::min(lo1a, lo1b);
    const double hi1 = std::max(lo1a, lo1b);
    const double lo2 = std::min(hi2a, hi2b);
    const double hi2 = step2 ? hi2a : std::max(hi2a, hi2b);
    if (x < lo1 || x > hi2)
        return 0;
    double w = 1;
    if (!step1 && x < hi1)
        w = Hann_Edge(lo1, hi1, x);
    // Replaces the weight instead of multiplying it, so where the two slopes overlap the falling
    // one counts.
    if (!step2 && x > lo2)
        w = 1 - Hann_Edge(lo2, hi2, x);
    return w;
}

double TCurveDataBase::Get_BaseProcWinWeight(double f) const
{
    const TGraphProcWinRec &w = FBaseProcWin;
    if (!w.Active)
        return 1;
    // The sub limits are the outer ends, where the weight reaches 0, and the main limits the inner
    // ones, where it is 1. They are passed in the order each edge expects.
    switch (w.SideType) {
    case pwst_Up:
        return ProcWin_SideWeight(pwst_Up, w.WinType1, w.v1sub, w.v1main, f);
    case pwst_Down:
        return ProcWin_SideWeight(pwst_Down, w.WinType2, w.v2main, w.v2sub, f);
    case pwst_Both:
        return ProcWin_BothWeight(w.WinType1, w.WinType2, w.v1sub, w.v1main, w.v2main, w.v2sub, f);
    }
    return 1;
}

// Gives the span in which the window lets values through, together with its indices. Without an
// active window this is the whole curve, and the result tells whether it has more than one point.
bool TCurveDataBase::Get_Range_BaseProcWin(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2,
                                           int32_t &aimin, int32_t &aimax) const
{
    axRange = GetxRange();
    ai1 = aimin = 0;
    ai2 = aimax = FCount - 1;
    bool result = aimin < aimax;
    const TGraphProcWinRec &w = FBaseProcWin;
    if (!w.Active)
        return result;
    bool used = false;
    if (w.SideType == pwst_Up || w.SideType == pwst_Both) {
        // Must agree with the weights: a hard edge starts at the main limit, a sloping one already
        // at the sub limit.
        axRange.min = IsStepEdge(w.WinType1, w.v1sub, w.v1main) ? w.v1main : w.v1sub;
        used = true;
    }
    if (w.SideType == pwst_Down || w.SideType == pwst_Both) {
        axRange.max = IsStepEdge(w.WinType2, w.v2main, w.v2sub) ? w.v2main : w.v2sub;
        used = true;
    }
    MinMax_Order(axRange);
    // Works on a copy, so axRange keeps the window's own limits while the indices refer to points
    // inside them.
    if (used)
        result = RangeToIndex(axRange, ai1, ai2, aimin, aimax);
    return result;
}

// ---------------------------------------------------------------------------
// Stream

namespace {

// Written at the head of each block. A new field goes with a higher number, and its read call
// names that number, as 14 does for Coord, so that older blocks are still read.
constexpr int32_t cCurveBaseVersion = 14;

// Cylindrical triples: the reader of every block version turns a stored
// (a, b, c) into (c, a, b). The writer stores the held triple turned the other
// way, so that what it writes reads back as it was held, here and in every
// program that reads these blocks.
T3Vector Cyl_ToStored(TCoordSystemTypes aSystem, const T3Vector &v)
{
    // A held (1, 2, 3) is stored as (2, 3, 1); the reader's turn to (c, a, b) makes it (1, 2, 3)
    // again.
    if (aSystem == gcs_Cylindrical)
        return {v.y, v.z, v.x};
    return v;
}

} // namespace

void TCurveDataBase::StreamWriter(TKStreamer &S) const
{
    FIDPrev = FID;
    const TdBLevelTypes lt = Scaling.Props.LevelType;
    const TCoordSystemTypes cs = ExtParam.CoordType;
    S.WriteBegin(cCurveBaseVersion);
    S.WriteID(FID);
    S.WriteInt(FCount);
    S.WriteBoolean(IsCircularCompleted);
    S.WriteBoolean(Aborted);
    S.WriteType(Scaling.Props.Domain);
    // These four flags repeat what LevelType and LevelRef say further down. StreamReader evaluates
    // them just for blocks older than version 13, but they hold their place in the order of
    // fields.
    S.WriteBoolean(IsPowerLevelType(lt));
    S.WriteBoolean(IsImpedanceLevelType(lt));
    S.WriteBoolean(IsAcousticLevelType(lt));
    S.WriteBoolean(Scaling.Props.LevelRef == 1);
    S.WriteZahl(Scaling.Amplification);
    S.WriteZahl(Scaling.Phase.t);
    S.WriteZahl(Scaling.Phase.x);
    S.WriteZahl(Scaling.Phase.phi);
    S.WriteBoolean(Scaling.Phase.Conj);
    S.WriteZahl(Scaling.ScaleValue.dBLevel);
    S.WriteZahl(Scaling.ScaleValue.Ampl);
    S.WriteZahl(Scaling.ScaleXAxis.Shift);
    S.WriteZahl(Scaling.ScaleXAxis.Stretch);
    S.WriteType(xUnits);
    S.WriteRange(FXRange);
    S.WriteRange(FXOptRange);
    StreamWriter_CurvePointsRec(FXAxis, S);
    S.WriteZahl(FYAxis);
    S.WriteType(ValUnits);
    StreamWriter_CurvePointsRec(FValues, S);
    for (int32_t t : Tags)
        S.WriteInt(t);
    // Stored with the shift included; the reader takes its own shift off again.
    S.WriteInt(SortingIndex());
    S.WriteType(cs);
    // This older field holds choices up to cpy_Param. The full choice is written near the end of
    // the block, and from version 12 on that is the one in force after reading.
    S.WriteType(std::min(ExtParam.AsYAxis, cpy_Param));
    S.Write3Vector(Cyl_ToStored(cs, ExtParam.Coord));
    S.WriteZahl(ExtParam.Driving);
    S.WriteZahl(ExtParam.Param);
    S.WriteBoolean(ExtParam.DrvIsRms);
    S.WriteDummyBytes(1);
    S.Write3Vector(Cyl_ToStored(cs, ExtParam.CoordFront));
    S.Write3Vector(Cyl_ToStored(cs, ExtParam.CoordTop));
    S.WriteString(LinkIDStr);
    // The smaller of the declared size and the bytes really held, with a negative size taken as 0,
    // so the write stays inside the buffer: 100 declared over 64 held writes 64.
    const int32_t userSize = int32_t(std::min<std::size_t>(UserParam.Data.size(),
                                                            std::size_t(std::max(UserParam.Size, 0))));
    S.WriteInt(userSize);
    S.WriteString(UserParam.IDStr);
    if (userSize > 0)
        S.WriteBlockMem(UserParam.Data.data(), userSize);
    S.WriteZahl(Scaling.ScaleValue.DCOffset);
    S.WriteZahl(Scaling.Props.LevelRef);
    S.WriteType(ExtParam.AsYAxis);
    S.WriteDateTime(ExtParam.Date);
    S.WriteType(Scaling.Props.LevelType);
    S.Write3Vector(Cyl_ToStored(cs, Coord));
    S.WriteEnd();
}

void TCurveDataBase::StreamReader(TKStreamer &S, bool WithID)
{
    const int32_t v = S.ReadBegin(cCurveBaseVersion);
    int64_t id = FIDPrev;
    S.ReadID(id, 0, 0);
    // Without WithID the curve keeps its own id, while FIDPrev still records the one in the block.
    if (WithID)
        FID = id;
    FIDPrev = id;
    // Kept aside until both arrays are read, since it is checked against their sizes before it may
    // become FCount.
    int32_t count = 0;
    S.ReadInt(count, 0, 0);
    S.ReadBoolean(IsCircularCompleted, 0, 0);
    S.ReadBoolean(Aborted, 0, 0);
    StreamReader_Enum(S, Scaling.Props.Domain, 4, 0);
    bool power = false;
    bool impedance = false;
    bool acoustic = false;
    bool refIsOne = false;
    S.ReadBoolean(power, 0, 0);
    S.ReadBoolean(impedance, 0, 0);
    S.ReadBoolean(acoustic, 0, 0);
    S.ReadBoolean(refIsOne, 0, 0);
    S.ReadZahl(Scaling.Amplification, 0, 0);
    S.ReadZahl(Scaling.Phase.t, 0, 0);
    S.ReadZahl(Scaling.Phase.x, 0, 0);
    S.ReadZahl(Scaling.Phase.phi, 0, 0);
    S.ReadBoolean(Scaling.Phase.Conj, 0, 0);
    S.ReadZahl(Scaling.ScaleValue.dBLevel, 0, 0);
    S.ReadZahl(Scaling.ScaleValue.Ampl, 0, 0);
    S.ReadZahl(Scaling.ScaleXAxis.Shift, 0, 0);
    S.ReadZahl(Scaling.ScaleXAxis.Stretch, 0, 0);
    StreamReader_Enum(S, xUnits, 0, 0);
    TMinMaxRec xRange;
    S.ReadRange(xRange, 0, 0);
    // StreamWriter puts nothing between the two ranges, so this filler occurs in older blocks
    // alone.
    S.ReadDummyBytes(8, 0, 8);
    S.ReadRange(FXOptRange, 0, 0);

    // Both arrays are read into records of their own and take the curve's
    // place only when their counts fit together.
    TCurvePointsRec xAxis;
    TCurvePointsRec values;
    const auto release = [&] {
        Free_CurvePoints(xAxis);
        Free_CurvePoints(values);
    };
    try {
        StreamReader_CurvePointsRec(S, xAxis);
        S.ReadDummyBytes(4, 1, 1);
        Count_yAxisChange();
        S.ReadZahl(FYAxis, 0, 0);
        StreamReader_Enum(S, ValUnits, 0, 0);
        StreamReader_CurvePointsRec(S, values);
    } catch (...) {
        // The two records do not free their arrays by themselves, so a failed read has to do it
        // before passing the error on.
        release();
        throw;
    }
    // Values are never shared, and no count may run beyond either array.
    if (values.IsShared || count < 0 || count > values.N || count > xAxis.N) {
        release();
        throw EBrokenStream();
    }
    // Up to here the old arrays are still in place. From here on the curve owns what was read, so
    // release must not be called any more.
    Release_Data();
    FXAxis = xAxis;
    FValues = values;
    FCount = count;
    FXRange = xRange;

    for (int32_t &t : Tags)
        S.ReadInt(t, 0, 0);
    // Starts from the present index, which stays in force when the block is too old to hold one.
    int32_t sortingIndex = SortingIndex();
    S.ReadInt(sortingIndex, 7, 0);
    FSortingIndex = sortingIndex - SortingShift();
    StreamReader_Enum(S, ExtParam.CoordType, 3, 0);
    // Read into a variable of its own, because the later field may hold a choice this one cannot;
    // it is used for blocks before version 12.
    TCurveParamTypes legacyAsYAxis = ExtParam.AsYAxis;
    StreamReader_Enum(S, legacyAsYAxis, 3, 0);
    S.Read3Vector(ExtParam.Coord, 3, 0);
    S.ReadZahl(ExtParam.Driving, 3, 0);
    S.ReadZahl(ExtParam.Param, 3, 0);
    S.ReadBoolean(ExtParam.DrvIsRms, 3, 0);
    S.ReadDummyBytes(1, 3, 0);
    S.Read3Vector(ExtParam.CoordFront, 5, 0);
    S.Read3Vector(ExtParam.CoordTop, 5, 0);
    S.ReadString(LinkIDStr, 8, 0, 0);
    int32_t userSize = 0;
    S.ReadInt(userSize, 0, 0);
    QString userIDStr;
    S.ReadString(userIDStr, 6, 0, 0);
    // Tested before the allocation, so a damaged size cannot ask for more memory than the stream
    // has bytes left.
    if (userSize > Stream_BytesLeft(S))
        throw EBrokenStream();
    void *user = Alloc_UserParam(userIDStr, userSize);
    if (userSize > 0)
        S.ReadBlockMem(user, userSize, 0, 0);
    S.ReadZahl(Scaling.ScaleValue.DCOffset, 10, 0);
    S.ReadZahl(Scaling.Props.LevelRef, 11, 0);
    StreamReader_Enum(S, ExtParam.AsYAxis, 12, 0);
    S.ReadDateTime(ExtParam.Date, 12, 0);
    StreamReader_Enum(S, Scaling.Props.LevelType, 13, 0);
    S.Read3Vector(Coord, 14, 0);
    S.ReadEnd();

    // The processing window is not part of the block, so a curve that has been read starts without
    // one.
    FBaseProcWin = TGraphProcWinRec{};
    // A reference of 0 has no level, so it is taken as 1. The conversions for older versions below
    // build on that.
    if (Scaling.Props.LevelRef == 0)
        Scaling.Props.LevelRef = 1;
    // The parameters came with version 3; before that FYAxis alone was stored, and it is copied to
    // the parameter it stands for.
    if (v < 3)
        CopyYAxisToParam();
    // Before version 4 no domain was stored, so it is derived from the unit of the abscissa.
    if (v < 4)
        Scaling.Props.Domain =
            xUnits == ut_Time ? dom_Time : (xUnits == ut_Frequency ? dom_Freq : dom_Other);
    if (v < 12)
        ExtParam.AsYAxis = legacyAsYAxis;
    if (v < 11 && refIsOne)
        Scaling.Props.LevelRef = 1;
    if (v < 13) {
        TDataPropRec &p = Scaling.Props;
        p.LevelType = LevelType_FromFlags(power, impedance, acoustic, dbl_Peak);
        // Older blocks held an absolute reference; the level types now carry it.
        if (!refIsOne && p.LevelRef > 0 && p.LevelRef != 1) {
            // An absolute reference becomes one relative to that of the level type: a sound power
            // reference of 1e-12 turns into 1.
            if (p.LevelType == dbl_Sound_Pressure)
                p.LevelRef /= Acou_PeakRefPressure();
            else if (p.LevelType == dbl_Sound_Power)
                p.LevelRef /= 1e-12;
        }
    }
    // The block holds the numbers of the scaling but not flags such as HasScale and HasPhase,
    // which the readers of points test first, so they are derived once all numbers are final.
    Update_CurveScaleFlags(Scaling);
    const TCoordSystemTypes cs = ExtParam.CoordType;
    // Undoes the turn made by Cyl_ToStored for cylindrical triples. It needs the coordinate system
    // from the same block, so it follows the reading.
    ExtParam.Coord = Reorder_CylCoords(cs, ExtParam.Coord);
    ExtParam.CoordFront = Reorder_CylCoords(cs, ExtParam.CoordFront);
    ExtParam.CoordTop = Reorder_CylCoords(cs, ExtParam.CoordTop);
    Coord = Reorder_CylCoords(cs, Coord);
}
