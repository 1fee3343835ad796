#pragma once
// One curve: a run of points, each an abscissa and a real or complex value,
// with the curve's range, scaling, units, data properties, coordinates and
// parameters; the values scaled and shown in each of the ten views; and the
// curve's own processing window.
//
// The abscissa is either the curve's own array or the array of the curve
// family that holds the curve (a shared abscissa), which the curve only refers
// to. Values are stored raw; every reader goes through the value scaling
// (amplification, dB level, DC offset, conjugation, phase delay) and the
// abscissa scaling (stretch, then shift).
//
// Producers fill a curve with Reset_Add and Point_Add, or with Point_Mod into
// allocated points, and close it with Check_Curve, which sorts own abscissas
// and sets the range that the searches rely on.

#include "MVLib/K_Math.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

class TKStreamer;

// Raised when a curve array cannot be allocated; the array is left empty.
class EOutOfMemory : public EMVException
{
public:
    EOutOfMemory();
};

// ---------------------------------------------------------------------------
// Views of a value. One-part views fill x; btComplex gives real and imaginary
// part; the two-part views give the first part in x and the phase in degrees
// in y. A level is 20 log10 of the magnitude (10 log10 for the 10-log level
// types) less the reference aRefdB.

// Inline: a level view of a real curve sends every point through it.
inline double Scalar_ToBodeView(bool aIs10Log, TBodeTypes aBodeType, double aRefdB, double v)
{
    switch (aBodeType) {
    case btAmpl:
    case btMag:
    case btAmplPhase:
    case btMagPhase:
        return std::fabs(v);
    case btLevel:
    case btLevelPhase: {
        const double dB = To_dB20(v);
        return (aIs10Log ? dB / 2 : dB) - aRefdB;
    }
    default:
        return v;
    }
}

Complex Complex_ToBodeView(bool aIs10Log, TBodeTypes aBodeType, const Complex &z, double aRefdB);
Complex Value_ToBodeView(bool aIsVector, bool aIs10Log, TBodeTypes aBodeType, double aRefdB,
                         const Complex &z);

// ---------------------------------------------------------------------------

class TCurveDataBase : public TObject
{
public:
    TCurveDataBase(int32_t NumPoints, bool anIsVector);
    ~TCurveDataBase() override;
    TCurveDataBase(const TCurveDataBase &) = delete;
    TCurveDataBase &operator=(const TCurveDataBase &) = delete;

    // Virtual operations, in the order descendants override them.
    virtual void StreamWriter(TKStreamer &S) const;
    virtual void StreamReader(TKStreamer &S, bool WithID);
    virtual void AfterLoad();
    // A deep copy through a memory stream; the curve keeps its own ID. A copy
    // of a shared-abscissa curve refers to the same family array unless
    // ForceUnshared gives it an array of its own.
    virtual void Assign(const TCurveDataBase &Source, bool ForceUnshared, bool KeepAnnots);
    virtual Complex Get_Value_Org(int32_t aIndex) const;
    virtual Complex Get_Value_Org(double ax, bool aContinued) const;
    virtual void Adjust_Alloc_Data();
    virtual void Extend_SharedxAxis(const TCurvePointsRec &aSharedXAxis);
    virtual void Reset_Shared(const TCurvePointsRec &aSharedXAxis, bool aIsVector, bool aSharedOff);
    virtual void Reset_Shared(const TCurvePointsRec &aSharedXAxis);
    // aIsVector -1 keeps the value kind, 0 makes the curve real, 1 complex; a
    // NumPoints of -1 keeps the allocated number of values.
    virtual void Reset_Add(int32_t NumPoints, int32_t aIsVector);
    virtual void Reset_Mod();

    // Identity
    void Update_ID();
    int64_t ID() const { return FID; }
    int64_t IDPrev() const { return FIDPrev; }
    void *Alloc_UserParam(const QString &aIDStr, int32_t aSize);

    // Properties
    bool IsVector() const { return FValues.IsVector; }
    TDomainTypes Domain() const { return Scaling.Props.Domain; }
    void Set_Domain(TDomainTypes aDomain) { Scaling.Props.Domain = aDomain; }
    bool IsContPhase() const { return FValues.IsContPhase; }
    void Set_IsContPhase(bool aValue) { FValues.IsContPhase = aValue; }
    double xMin() const;
    double xMax() const;
    TMinMaxRec xRange() const { return GetxRange(); }
    TMinMaxRec GetxRange() const;
    double LevelRefdB() const;
    const TMinMaxRec &OptRange() const { return FXOptRange; }
    double yAxisOrgValue() const { return FYAxis; }
    void Set_yAxisOrgValue(double aValue)
    {
        FYAxis = aValue;
        Count_yAxisChange();
    }
    // Rises with every change of any curve's y value, so that a family can
    // tell whether the range it worked out over its curves still holds.
    static uint64_t yAxisChanges() { return FYAxisChanges.load(std::memory_order_relaxed); }
    const TCurvePointsRec &Values() const { return FValues; }
    bool xAxisShared() const { return FXAxis.IsShared; }
    int32_t NumPoints() const { return FCount; }
    int32_t GetNumPoints() const { return FCount; }
    int32_t NumPoints_Allocated() const { return FXAxis.N; }

    bool IsSameSharedAbsc(const TCurvePointsRec &aSharedxAxis) const;
    // Takes the family's abscissa after the family moved or resized it, with
    // no allocation; points beyond its end are given up. A curve with an
    // abscissa of its own is left alone.
    void Repoint_SharedxAxis(const TCurvePointsRec &aXAxis);

    // Editing points; indices are 0-based.
    void Point_Mod(int32_t Index, double x, double za, double zb);
    void Point_Mod(int32_t Index, double x, const Complex &z);
    void Value_Mod(int32_t Index, double za, double zb);
    void Value_Mod(int32_t Index, const Complex &z);
    void Point_Add(double x, double za, double zb);
    void Point_Add(double x, const Complex &z);
    void Points_Add_Zero();
    void Absc_Mod(int32_t Index, double x);
    // Sorts own abscissas with their values and sets the range; false (and
    // the empty range) without data.
    bool Check_Curve();

    // Data properties
    void Set_DataProps(const TDataPropRec &P, TUnitTypes axUnits, TUnitTypes aValUnits);
    void Set_DataProps(const TDataPropRec &P);
    void Set_DataProps(TdBLevelTypes aLevelType);
    void Set_DataProps(TDomainTypes aDomain, TdBLevelTypes aLevelType, double aLevelRef);
    TDataPropRec Get_DataProps() const { return Scaling.Props; }
    bool SameDataProp(const TCurveDataBase &CD2) const;
    bool Is10LogLevel() const;
    bool Is20LogLevel() const;
    bool CanUseAmplPhase() const { return IsVector() && IsContPhase(); }

    // Validity and counts. A range overlaps the curve when they share a value,
    // so a one-point curve lies in a range around its point.
    bool ValidData() const { return FXAxis.R != nullptr && FCount > 0; }
    bool ValidData(int32_t Index) const { return ValidData() && Index >= 0 && Index < FCount; }
    bool ValidData(const TMinMaxRec &xR) const;
    int32_t Get_NumPointsInRange(double x1, double x2) const;

    // Abscissa
    double Get_xAxisValue_Org(int32_t Index) const;
    double Get_xAxisValue(int32_t Index) const;
    // The abscissas of aCount points from aFirst on, each as Get_xAxisValue
    // gives it, for callers that walk whole curves; ERangeError when the run
    // leaves the array.
    void Get_xAxisValues(int32_t aFirst, int32_t aCount, double *aValues) const;
    double Get_DeltaX() const;
    TMinMaxRec Calc_DeltaXMinMax(bool IgnoreDeltaZeros) const;
    bool UniqueAbscPoints() const;
    bool IsXAxisLinear() const;
    bool IsXAxisLogarithmic() const;
    double PointsPerOctave() const;
    double PointsPerOctave(int32_t Index1, int32_t Index2) const;
    // Stores the abscissa scaling with its flag refreshed. A stretch that is
    // negative or not a number would turn the abscissa round and is refused:
    // false, and the scaling stays as it was.
    bool Set_ScaleXAxis(const TCurveScaleAxisRec &aScale);
    // A stored abscissa as shown, and a shown one as stored.
    double Scale_xAxis(double x) const;
    double Unscale_xAxis(double x) const;

    // Index search over the scaled abscissa: the last point at or below x.
    int32_t Get_xAxisIndex(double x) const;
    bool CorrectRange(TMinMaxRec &xR, int32_t &i1, int32_t &i2, int32_t &imin, int32_t &imax) const;
    bool RangeToIndex(const TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2, int32_t &aimin,
                      int32_t &aimax) const;
    bool RangeToIndex(const TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2) const;
    bool CorrectLogRange(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2, int32_t &aimin) const;
    bool CorrectLonRange(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2, int32_t &aimax) const;
    bool Get_xRange_Show(TAxisTypes aAxisType, TMinMaxRec &aR) const;
    bool HasOptionalRange() const { return FXOptRange.min < FXOptRange.max; }
    void ResetOptionalRange() { FXOptRange = TMinMaxRec{}; }

    // Coordinates and parameters
    T3Vector Get_Coord(TCoordSystemTypes aTargetSystem, bool aIsDegree) const;
    T3Vector Get_SphCoordDegree() const;
    T3Vector Get_SphCoordRadiant() const;
    T3Vector Get_CartesianCoord() const;
    T3Vector Get_CylindricalCoord() const;
    void CopyParamToYAxis();
    void CopyYAxisToParam();
    void TransposeSphAngles();
    TDateTime Get_Param_Date() const { return ExtParam.Date; }

    // Scaling: the old scaling, replaced by the neutral one (the data
    // properties stay).
    TCurveScaleRec ResetScaling();

    // Scaled values. aKeepAmplPhase keeps a continuous-phase curve's
    // interpolated value as amplitude and phase instead of turning it into
    // real and imaginary part.
    Complex Get_Value(int32_t aIndex, bool aKeepAmplPhase) const;
    Complex Get_Value(double ax, bool aKeepAmplPhase, bool aContinued) const;
    // A caller's number per point, interpolated at ax; 0 outside the curve
    // or beyond the caller's array.
    double Get_Value(double ax, const TZahlVector &aH) const;
    double Get_Ampl(int32_t aIndex) const;
    double Get_Ampl(double ax, bool aContinued) const;

    // Views. Drawing reads every point: the view of a plain curve whose values
    // are not scaled is taken from the stored value at once, with the level
    // reference that the general reading keeps up to date.
    Complex Get_Value_BodeType(TBodeTypes aBodeType, int32_t aIndex, bool aKeepContPhase) const
    {
        if (IsStoredView()) [[likely]] {
            const Complex z = Get_Value_Raw(aIndex);
            if (!FValues.IsVector)
                return Complex{Scalar_ToBodeView(FLevelRef.Is10Log, aBodeType, FLevelRef.dB, z.x),
                               0};
            return Complex_ToBodeView(FLevelRef.Is10Log, aBodeType, z, FLevelRef.dB);
        }
        return Get_Value_BodeType_General(aBodeType, aIndex, aKeepContPhase);
    }
    Complex Get_Value_Org_BodeType(TBodeTypes aBodeType, int32_t aIndex, bool aKeepContPhase) const;
    Complex Get_Value_BodeType(TBodeTypes aBodeType, double ax, bool aKeepContPhase,
                               bool aContinued) const;
    // Sets a point from a value shown in a view; Comp picks the part of a
    // complex view (1 real, 2 imaginary). A value factor of 0 leaves the
    // curve unchanged, since no stored value shows as anything but 0.
    void Point_Mod_BodeType(TBodeTypes aBodeType, int32_t Comp, int32_t Index, double x, double z);

    // Extrema; ties go to the later point.
    bool Get_xAxisIndex_MinMax(int32_t i1, int32_t i2, TBodeTypes aBodeType,
                               TMinMaxTypes MinMaxType, int32_t &xIndex) const;
    bool Get_xAxisIndex_MinMax(TBodeTypes aBodeType, TMinMaxTypes MinMaxType,
                               int32_t &xIndex) const;
    void Get_Extrema(TBodeTypes aBodeType, int32_t i1, int32_t i2, bool KeepContPhase,
                     TMinMaxRec &xMM, TMinMaxRec &zMM) const;
    void Get_Extrema(TBodeTypes aBodeType, bool KeepContPhase, TMinMaxRec &xMM,
                     TMinMaxRec &zMM) const;

    // The curve's own processing window; inactive on every new or read curve.
    void Set_BaseProcWin(const TGraphProcWinRec &aValue) { FBaseProcWin = aValue; }
    void Enable_BaseProcWin(bool aValue) { FBaseProcWin.Active = aValue; }
    bool IsBaseProcWinActive() const { return FBaseProcWin.Active; }
    const TGraphProcWinRec &BaseProcWin() const { return FBaseProcWin; }
    bool Get_Range_BaseProcWin(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2, int32_t &aimin,
                               int32_t &aimax) const;

    TCurveScaleRec Scaling;
    bool IsCircularCompleted = false;
    bool Aborted = false;
    TUnitTypes xUnits = ut_SCI;
    TUnitTypes ValUnits = ut_SCI;
    TTag3Arr Tags{};
    TCurveExtParamRec ExtParam;
    T3Vector Coord;
    QString LinkIDStr;
    TCurveUserParamRec UserParam;

    // The place of the curve among a graph's curves in its legends.
    int32_t SortingIndex() const
    {
        const int64_t i = FSortingIndex + SortingShift();
        return int32_t(std::clamp<int64_t>(i, std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()));
    }
    void Set_SortingIndex(int32_t aValue)
    {
        FSortingIndex = aValue - SortingShift();
        NumberingChanged();
    }

    // Scratch for whoever holds the curve at the moment; never stored or copied.
    TObject *TmpObject1 = nullptr;
    TObject *TmpObject2 = nullptr;
    void *TmpPointer = nullptr;
    int32_t TmpI1 = 0;
    int32_t TmpI2 = 0;
    int32_t TmpI3 = 0;
    double Tmpx1 = 0;
    double Tmpx2 = 0;
    double Tmpx3 = 0;
    T3Vector TmpV3;
    bool TmpFlag = false;

protected:
    // After the sorting index changed (in descendants also what else numbers
    // the curve), for whoever keeps count of it.
    virtual void NumberingChanged() {}
    // Whoever counts the curve may hold its sorting index against a shift of
    // its own, which then raises the indices of all its curves at once. The
    // index reads the same before and after a shift is set or let go of
    // (nullptr); the shift must outlive the setting.
    void Set_SortingShift(const int64_t *aShift);
    // The sorting index as held: against the shift where one is set.
    int64_t HeldSortingIndex() const { return FSortingIndex; }
    void Alloc_xAxis(int32_t n);
    void Alloc_Values(int32_t n);
    void Resize_Values(int32_t n);
    void Alloc_Data(int32_t n);
    // Own abscissa and values for n points of the kind aIsVector; when either
    // cannot be had, both arrays are left empty and the kind as it was.
    void Realloc_Own(int32_t n, bool aIsVector);
    void Adjust_Alloc_xAxis();
    void Adjust_Alloc_Values();
    void Release_Data();

    // The stored value, without any processing window; ERangeError outside
    // the allocated values.
    Complex Get_Value_Raw(int32_t aIndex) const
    {
        if (aIndex < 0 || aIndex >= FValues.N) [[unlikely]]
            Raise_ValueIndexError();
        if (FValues.IsVector) {
            const TCurveComplex c = FValues.C()[aIndex];
            return Complex{c.x, c.y};
        }
        return Complex{FValues.R[aIndex], 0};
    }
    // Get_Value_Org(aIndex) for the readers that go through every point: a
    // curve of this class itself reads the stored value at once, a
    // descendant's curve through its override (a graph's window, say).
    Complex Read_Value(int32_t aIndex) const
    {
        return IsPlainCurve() ? Get_Value_Raw(aIndex) : Get_Value_Org(aIndex);
    }
    // Of this class itself, not of a descendant. Should the program hold the
    // class's type record twice, a plain curve merely takes the general way.
    bool IsPlainCurve() const { return &typeid(*this) == &typeid(TCurveDataBase); }
    // v, the value of point aIndex, through the value scaling.
    Complex Scale_Value(int32_t aIndex, Complex v) const;
    // No scaling and no window: every value reads as stored.
    bool IsNeutralScaling() const { return NotNeutral() == 0; }
    // A plain curve whose values are not scaled and whose level reference is
    // up to date.
    bool IsStoredView() const
    {
        return (NotNeutral() | LevelRefStale() | uint64_t(!IsPlainCurve())) == 0;
    }
    // The value factor of an amplitude a.
    double Get_ValueFactor(double a) const;
    double Get_BaseProcWinWeight(double f) const;
    double Get_xMinPositive() const;
    double Get_xMaxNegative() const;

    int64_t FID = 0;
    mutable int64_t FIDPrev = 0; // set on every write
    int32_t FCount = 0;
    TCurvePointsRec FXAxis;
    TMinMaxRec FXRange;
    TMinMaxRec FXOptRange;
    double FYAxis = 0;
    TCurvePointsRec FValues;
    TGraphProcWinRec FBaseProcWin;

private:
    [[noreturn]] static void Raise_ValueIndexError();
    // Not 0 when anything scales the values. Views test it on every point:
    // the parts are joined without branches, and the numbers compared as
    // bits, exactly 1 and +0 (a -0 takes the general reading, which scales
    // it to the same values).
    uint64_t NotNeutral() const
    {
        const TCurveScaleValueRec &v = Scaling.ScaleValue;
        const auto bits = [](double x) { return std::bit_cast<uint64_t>(x); };
        constexpr uint64_t one = std::bit_cast<uint64_t>(1.0);
        return uint64_t(FBaseProcWin.Active) | uint64_t(Scaling.Phase.HasPhase) |
               uint64_t(Scaling.Phase.Conj) | (bits(Scaling.Amplification) ^ one) |
               (bits(v.Ampl) ^ one) | bits(v.dBLevel) | bits(v.DCOffset);
    }
    // Get_Value_BodeType of any curve: the value read through Get_Value_Org
    // where a descendant may change it, scaled, then viewed.
    Complex Get_Value_BodeType_General(TBodeTypes aBodeType, int32_t aIndex,
                                       bool aKeepContPhase) const;
    static void Count_yAxisChange() { FYAxisChanges.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<uint64_t> FYAxisChanges{0};

    int64_t SortingShift() const { return FSortingShift ? *FSortingShift : 0; }

    // Written through Set_SortingIndex alone, which tells whoever counts it;
    // held against FSortingShift where one is set. Shifts raise the indices,
    // or take back the raise just made, so that one raised beyond the Integer
    // range reads as its largest value, as the index raised step by step would.
    int64_t FSortingIndex = 0;
    const int64_t *FSortingShift = nullptr;

    struct TLevelRefRec
    {
        bool Valid = false;
        TdBLevelTypes LevelType = dbl_Peak;
        double LevelRef = 1;
        bool Is10Log = false;
        double dB = 0;
    };
    // Views read every point: the level reference is worked out once per
    // change of the data properties it comes from.
    const TLevelRefRec &LevelRef() const
    {
        if (LevelRefStale() != 0) [[unlikely]]
            Update_LevelRef();
        return FLevelRef;
    }
    // Not 0 when the data properties changed since; joined as NotNeutral is.
    uint64_t LevelRefStale() const
    {
        return uint64_t(!FLevelRef.Valid) |
               uint64_t(uint32_t(FLevelRef.LevelType) ^ uint32_t(Scaling.Props.LevelType)) |
               (std::bit_cast<uint64_t>(FLevelRef.LevelRef) ^
                std::bit_cast<uint64_t>(Scaling.Props.LevelRef));
    }
    void Update_LevelRef() const;
    mutable TLevelRefRec FLevelRef;
};

// Sorts curves ascending on SortingIndex; curves with equal keys keep their order.
void SortCurvesOnSortingIndex(std::vector<TCurveDataBase *> &aList);

// ---------------------------------------------------------------------------
// Processing-window weights at x. An edge whose two values lie closer than
// 1e-100 is a step. A step edge cuts at its inner value (v1main below, v2main
// above), where a Hann edge reaches 1.

// (cos(pi (hi - x) / (hi - lo)) + 1) / 2: 0 at lo, 1 at hi.
double Hann_Edge(double lo, double hi, double x);
// One edge: pwst_Up with (v1sub, v1main), pwst_Down with (v2main, v2sub);
// another side type raises EMVSystem 224.
double ProcWin_SideWeight(TProcWinSideTypes aSide, TProcWinTypes aWinType, double e1, double e2,
                          double x);
// Both edges, called with (v1sub, v1main, v2main, v2sub).
double ProcWin_BothWeight(TProcWinTypes aWinType1, TProcWinTypes aWinType2, double lo1a,
                          double lo1b, double hi2a, double hi2b, double x);
