/*
 * Supplies the checked arithmetic, range and rectangle helpers, type classifications, date
 * conversions and process-wide services that the library shares. Integer results that do not fit
 * raise an exception instead of wrapping, and the rectangle and date code is built on those
 * checked functions. The axis and level predicates are plain lookups on enumeration values, with
 * AxisType_LogSign as the base of several others. Shared state consists of the Prg_ settings, the
 * identifier counter and the curve-data lock. A static object at the end fills it during start-up,
 * so it has to stay below the globals it assigns.
 */
#include "MVLib/K_Utils.h"

#include <QFile>
#include <QRecursiveMutex>

#include <atomic>
#include <limits>
#include <new>

// ---------------------------------------------------------------------------
// Exceptions

EMVException::EMVException(const QString &message) : utf8_(message.toStdString()) {}

EMVSystem::EMVSystem(int32_t code)
    : EMVException(QStringLiteral("System error at \"%1\"").arg(code)), code_(code)
{}

ERangeError::ERangeError() : EMVException(QStringLiteral("Range check error")) {}

EIntOverflow::EIntOverflow() : EMVException(QStringLiteral("Integer overflow")) {}

// ---------------------------------------------------------------------------
// Checked integers

int32_t Int_Add(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

int32_t Int_Sub(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_sub_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

int32_t Int_Mul(int32_t a, int32_t b)
{
    int32_t r;
    if (__builtin_mul_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

// The lowest int32_t, -2147483648, has no positive counterpart, so the subtraction raises
// EIntOverflow for it; Int_Abs inherits this.
int32_t Int_Neg(int32_t a)
{
    return Int_Sub(0, a);
}

int32_t Int_Abs(int32_t a)
{
    return a < 0 ? Int_Neg(a) : a;
}

// The bounds lie one whole unit outside the int32_t range on the low side because the fraction is
// cut off: -2147483648.5 still truncates to the valid -2147483648.
int32_t Trunc_Int(double x)
{
    // The comparisons are false for NaN.
    if (!(x > -2147483649.0 && x < 2147483648.0))
        throw ERangeError();
    return static_cast<int32_t>(x);
}

int64_t Trunc_Int64(double x)
{
    // Here the lower bound itself is included: doubles of this size have no fraction, and -2^63 is
    // exactly representable. The upper bound 2^63 is the first value that no longer fits.
    if (!(x >= -9223372036854775808.0 && x < 9223372036854775808.0))
        throw ERangeError();
    return static_cast<int64_t>(x);
}

// The range is checked after rounding, so 2147483647.5 rounds up to 2147483648 and raises
// ERangeError. In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int32_t Round_Int(double x)
{
    return Trunc_Int(std::nearbyint(x));
}

int64_t Round_Int64(double x)
{
    return Trunc_Int64(std::nearbyint(x));
}

int32_t Int64_ToInt(int64_t x)
{
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
        throw ERangeError();
    return static_cast<int32_t>(x);
}

// ---------------------------------------------------------------------------
// Program identity and settings

QString Prg_CompanyFolder = QStringLiteral("Morvik");
QString Prg_CompanyName;
QString Prg_Title;
QString Prg_IniFileName;
QString Prg_WinHelpFile;
QString Prg_HtmlHelpFile;
TMarginUnitTypes Prg_MarginUnit = mu_Millimeter;
TEditorFontRec Prg_DefaultEditorFont;
TNumberFormatRec Prg_NumberFormat;
// gUnitInit switches this to true at start-up, so the false here is seen only by code that runs
// before it.
bool Prg_ForceCurrentDirectory = false;
bool Prg_ProtectProjectFiles = false;
TMemoryStatusRec Prg_MemoryStatus;

void Set_DecimalPoint()
{
    Prg_NumberFormat.DecimalSeparator = QLatin1Char('.');
    Prg_NumberFormat.ThousandSeparator = QLatin1Char(',');
}

TMemoryStatusRec MemoryStatus_FromMeminfo(const QByteArray &meminfo)
{
    // Lines read "MemTotal:       16318412 kB"; unknown or damaged lines are skipped.
    uint64_t total = 0, available = 0, swapFree = 0;
    for (const QByteArray &line : meminfo.split('\n')) {
        const int colon = line.indexOf(':');
        // Skips lines without a colon and lines with nothing before it.
        if (colon <= 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        QByteArray value = line.mid(colon + 1).trimmed();
        uint64_t scale = 1;
        // "16318412 kB" loses its suffix and becomes 16318412 * 1024 = 16710053888 bytes. A value
        // without the suffix is taken as it stands.
        if (value.endsWith(" kB")) {
            value.chop(3);
            scale = 1024;
        }
        bool ok = false;
        const qulonglong n = value.trimmed().toULongLong(&ok);
        // Dividing the maximum by the scale tests for overflow before the multiplication below can
        // wrap.
        if (!ok || n > std::numeric_limits<uint64_t>::max() / scale)
            continue;
        if (key == "MemTotal")
            total = n * scale;
        else if (key == "MemAvailable")
            available = n * scale;
        else if (key == "SwapFree")
            swapFree = n * scale;
    }
    // The order follows the fields of the record: available memory first, then the physical total.
    // A key that did not appear counts as 0.
    return {available + swapFree, total};
}

TMemoryStatusRec Read_MemoryStatus()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    // Without a readable /proc/meminfo both fields stay 0, so a reader of Prg_MemoryStatus must
    // take 0 as unknown.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return MemoryStatus_FromMeminfo(f.readAll());
}

// ---------------------------------------------------------------------------
// Range records

bool MinMax_Contains(const TMinMaxRec &r, double x)
{
    return r.min <= x && x <= r.max;
}

// Tells whether an axis of the given type can show the range. Dates need only min below max;
// logarithmic types also need the whole range on their own side of zero.
bool MinMax_IsValid(const TMinMaxRec &r, TAxisTypes axisType)
{
    if (axisType == dat_Date)
        return r.min < r.max;
    // Written as a negated comparison so that NaN at either end is refused. The epsilon matters
    // only near zero: 0 to 1e-31 is refused, while next to a value like 1.0 it vanishes in the
    // rounding.
    if (!(r.max - cRangeEps > r.min))
        return false;
    switch (AxisType_LogSign(axisType)) {
    case 1:
        return r.min > cRangeEps;
    case -1:
        return r.max < -cRangeEps;
    default:
        return true;
    }
}

// Puts the ends in ascending order and returns true when the range has no extent, not when a swap
// took place.
bool MinMax_Order(TMinMaxRec &r)
{
    if (r.min > r.max)
        std::swap(r.min, r.max);
    return r.min == r.max;
}

bool MinMaxInt_Order(TMinMaxIntRec &r)
{
    if (r.min > r.max)
        std::swap(r.min, r.max);
    return r.min == r.max;
}

TMinMaxRec MinMax_Make(double aMin, double aMax)
{
    return {aMin, aMax};
}

void MinMax_Init(TMinMaxRec &r, double aMin, double aMax)
{
    r = {aMin, aMax};
}

TMinMaxIntRec MinMaxInt_Make(int32_t aMin, int32_t aMax)
{
    return {aMin, aMax};
}

// A negative factor reverses the ends: 1 to 2 with factor -1 and offset 0 gives min -1 and max -2.
// MinMax_Order restores the order where it is needed.
TMinMaxRec MinMax_ScaleOffset(const TMinMaxRec &src, double factor, double offset)
{
    return {src.min * factor + offset, src.max * factor + offset};
}

// ---------------------------------------------------------------------------
// Rectangles and points

bool Rect_ContainsPoint(const TRect &r, const TPoint &p)
{
    return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}

bool Rect_ContainsVec2(const TRect &r, const T2Vector &p)
{
    return r.Left <= p.x && p.x <= r.Right && r.Top <= p.y && p.y <= r.Bottom;
}

// Both edges belong to the rectangle, so 0 to 9 is 10 wide, and Right = Left - 1 stands for width
// 0.
int32_t Rect_Width(const TRect &r)
{
    return Int_Add(Int_Sub(r.Right, r.Left), 1);
}

int32_t Rect_Height(const TRect &r)
{
    return Int_Add(Int_Sub(r.Bottom, r.Top), 1);
}

TWHRec Rect_Size(const TRect &r)
{
    return {Rect_Width(r), Rect_Height(r)};
}

TRectRec RectRec_Make(int32_t X, int32_t Y, int32_t W, int32_t H)
{
    return {X, Y, W, H};
}

TRect Rect_Make(int32_t L, int32_t T, int32_t R, int32_t B)
{
    return {L, T, R, B};
}

TWHRec WHRec_Make(int32_t W, int32_t H)
{
    return {W, H};
}

TPoint Point_Make(int32_t X, int32_t Y)
{
    return {X, Y};
}

TRectRec Rect_ToRectRec(const TRect &r)
{
    return {r.Left, r.Top, Rect_Width(r), Rect_Height(r)};
}

// Inverse of Rect_ToRectRec: X = 10 and W = 5 give Right = 14. The sum X + W is formed first and
// must itself fit in int32_t.
TRect RectRec_ToRect(const TRectRec &r)
{
    return {r.X, r.Y, Int_Sub(Int_Add(r.X, r.W), 1), Int_Sub(Int_Add(r.Y, r.H), 1)};
}

TRect WHRec_ToRect(const TWHRec &wh)
{
    return {0, 0, Int_Sub(wh.W, 1), Int_Sub(wh.H, 1)};
}

// Moves Right and Bottom one unit out, to the form in which the width is simply Right - Left. The
// result no longer suits Rect_Width, which would count one too many.
TRect Rect_ToExclusive(const TRect &r)
{
    return {r.Left, r.Top, Int_Add(r.Right, 1), Int_Add(r.Bottom, 1)};
}

// The halves are cut toward zero: 0 to 9 gives 4, and -9 to 0 gives -4. The sum of opposite edges
// must fit in int32_t, or EIntOverflow is raised.
TPoint Rect_Center(const TRect &r)
{
    return {Int_Add(r.Left, r.Right) / 2, Int_Add(r.Top, r.Bottom) / 2};
}

TPoint Point_Plus(const TPoint &a, const TPoint &b)
{
    return {Int_Add(a.X, b.X), Int_Add(a.Y, b.Y)};
}

TPoint Point_Minus(const TPoint &a, const TPoint &b)
{
    return {Int_Sub(a.X, b.X), Int_Sub(a.Y, b.Y)};
}

// ---------------------------------------------------------------------------
// Small constructors and conversions

Complex Complex_Make(double x, double y)
{
    return {x, y};
}

T2Vector Vec2_Make(double x, double y)
{
    return {x, y};
}

T3Vector Vec3_Make(double x, double y, double z)
{
    return {x, y, z};
}

T3Vector Vec3_FromVec2(const T2Vector &v, double z)
{
    return {v.x, v.y, z};
}

T2Vector Vec2_FromVec3(const T3Vector &v)
{
    return {v.x, v.y};
}

void Vec3_ScaleInPlace(T3Vector &v, double factor)
{
    v.x *= factor;
    v.y *= factor;
    v.z *= factor;
}

TFontStyleSet Get_FontStyles(TFontStyleSet styles)
{
    styles.exclude(gfsStrikeOut);
    return styles;
}

double Get_Omega(double f)
{
    return c2Pi * f;
}

// Goes through metres, as cInch is the inch in metres: 25.4 * 0.001 / 0.0254 = 1.
double MMToInch(double x)
{
    return x * 0.001 / cInch;
}

double InchToMM(double x)
{
    return x * 1000 * cInch;
}

void Init_DataPropRec(TDataPropRec &rec)
{
    rec = {dom_Other, dbl_Peak, 1.0};
}

// Whole units of 1024 * 1024 bytes, with the rest dropped: 1572864 bytes give 1. A result beyond
// int32_t raises ERangeError.
int32_t BytesToMBytes(int64_t bytes)
{
    return Int64_ToInt(bytes / 1048576);
}

// ---------------------------------------------------------------------------
// Level types

bool Is10LogLevelType(TdBLevelTypes t)
{
    return t == dbl_Power || t == dbl_Sound_Power || t == dbl_Impedance10 || t == dbl_Intensity_1m;
}

bool Is20LogLevelType(TdBLevelTypes t)
{
    return t == dbl_Peak || t == dbl_Rms || t == dbl_Sound_Pressure || t == dbl_Impedance20;
}

bool IsAcousticLevelType(TdBLevelTypes t)
{
    return t == dbl_Sound_Pressure || t == dbl_Sound_Power || t == dbl_Intensity_1m;
}

bool IsImpedanceLevelType(TdBLevelTypes t)
{
    return t == dbl_Impedance10 || t == dbl_Impedance20;
}

bool IsPowerLevelType(TdBLevelTypes t)
{
    return t == dbl_Power || t == dbl_Sound_Power || t == dbl_Intensity_1m;
}

TLevelTypeFlags LevelType_ToFlags(TdBLevelTypes t)
{
    return {IsAcousticLevelType(t), IsPowerLevelType(t), IsImpedanceLevelType(t)};
}

// Not a full inverse of LevelType_ToFlags, since several types share the same flags:
// dbl_Impedance20 comes back as dbl_Impedance10 and dbl_Intensity_1m as dbl_Sound_Power. The
// parameters also come in another order than the fields of TLevelTypeFlags, so pass them by name,
// not by position.
TdBLevelTypes LevelType_FromFlags(bool power, bool impedance, bool acoustic, TdBLevelTypes aDefault)
{
    if (impedance)
        return dbl_Impedance10;
    // The combination has to be tested before the single flags, which would otherwise catch it
    // first.
    if (power && acoustic)
        return dbl_Sound_Power;
    if (acoustic)
        return dbl_Sound_Pressure;
    if (power)
        return dbl_Power;
    return aDefault;
}

// ---------------------------------------------------------------------------
// Axis types

int32_t AxisType_LogSign(TAxisTypes t)
{
    switch (t) {
    case dat_log:
    case dat_rat:
    case dat_oct:
        return 1;
    case dat_lon:
    case dat_rne:
    case dat_one:
        return -1;
    default:
        return 0;
    }
}

bool AxisType_IsNegLog(TAxisTypes t)
{
    return AxisType_LogSign(t) == -1;
}

TAxisTypes AxisType_ToPosLog(TAxisTypes t)
{
    switch (t) {
    case dat_lon:
        return dat_log;
    case dat_rne:
        return dat_rat;
    case dat_one:
        return dat_oct;
    default:
        return t;
    }
}

TAxisTypes AxisType_ToNegLog(TAxisTypes t)
{
    switch (t) {
    case dat_log:
        return dat_lon;
    case dat_rat:
        return dat_rne;
    case dat_oct:
        return dat_one;
    default:
        return t;
    }
}

// Reduces a type to linear, ArSinh or one of the two plain logarithmic types. Ratio and band axes
// fall to the logarithmic type of their sign; dates and the distortion types fall to dat_lin.
TAxisTypes AxisType_Basic(TAxisTypes t)
{
    switch (AxisType_LogSign(t)) {
    case -1:
        return dat_lon;
    case 1:
        return dat_log;
    default:
        return t == dat_lig ? dat_lig : dat_lin;
    }
}

// The linear, logarithmic, band and ratio step tests divide the axis types among them, each type
// answering to exactly one. This one differs from AxisType_IsLinLike by also taking dat_Po4 and
// dat_Ro4.
bool AxisType_HasLinStep(TAxisTypes t)
{
    return t == dat_lin || t == dat_lig || t == dat_Po4 || t == dat_Ro4 || t == dat_lib ||
           t == dat_liz || t == dat_Date;
}

bool AxisType_IsLog(TAxisTypes t)
{
    return AxisType_LogSign(t) != 0;
}

bool AxisType_IsLinLike(TAxisTypes t)
{
    return t == dat_lin || t == dat_lig || t == dat_lib || t == dat_liz || t == dat_Date;
}

bool AxisType_HasLogStep(TAxisTypes t)
{
    return t == dat_log || t == dat_lon;
}

bool AxisType_HasBandStep(TAxisTypes t)
{
    return t == dat_oct || t == dat_one;
}

bool AxisType_HasRatioStep(TAxisTypes t)
{
    return t == dat_rat || t == dat_rne;
}

bool AxisType_IsDate(TAxisTypes t)
{
    return t == dat_Date;
}

// Switches a logarithmic axis to the other sign when the range reaches to that side, and returns
// whether the type changed. With 1 to 100, dat_lon becomes dat_log. The new type can still be
// refused by MinMax_IsValid, as with 0 to 10, where a logarithmic axis cannot start at 0.
bool Adapt_AxisTypeToRange(const TMinMaxRec &range, TAxisTypes &axisType)
{
    if (!MinMax_IsValid(range, dat_lin))
        return false;
    const TAxisTypes old = axisType;
    // The else below matters for ranges across zero: with -5 to 10 a second independent test would
    // turn the type straight back.
    if (AxisType_IsNegLog(axisType) && range.max > cRangeEps)
        axisType = AxisType_ToPosLog(axisType);
    else if (AxisType_LogSign(axisType) == 1 && range.min < -cRangeEps)
        axisType = AxisType_ToNegLog(axisType);
    return axisType != old;
}

// ---------------------------------------------------------------------------
// Bode types

bool BodeType_IsSingle(TBodeTypes t)
{
    // Relies on the enumeration order, in which the single types run without a gap from btReal to
    // btPhase.
    return t >= btReal && t <= btPhase;
}

bool BodeType_IsDual(TBodeTypes t)
{
    return t == btComplex || t == btAmplPhase || t == btMagPhase || t == btLevelPhase;
}

bool BodeType_IsAmpl(TBodeTypes t)
{
    return t == btAmpl || t == btAmplPhase;
}

bool BodeType_IsLevel(TBodeTypes t)
{
    return t == btLevel || t == btLevelPhase;
}

TBodeTypes BodeType_MagToAmpl(TBodeTypes t)
{
    return t == btMag ? btAmpl : (t == btMagPhase ? btAmplPhase : t);
}

TBodeTypes BodeType_AmplToMag(TBodeTypes t)
{
    return t == btAmpl ? btMag : (t == btAmplPhase ? btMagPhase : t);
}

// Part 1 is the first curve of a dual type and any other number the second: btLevelPhase gives
// btLevel for 1 and btPhase for 2. Single types come back unchanged.
TBodeTypes BodeType_Component(TBodeTypes t, int32_t part)
{
    switch (t) {
    case btComplex:
        return part == 1 ? btReal : btImag;
    case btAmplPhase:
        return part == 1 ? btAmpl : btPhase;
    case btMagPhase:
        return part == 1 ? btMag : btPhase;
    case btLevelPhase:
        return part == 1 ? btLevel : btPhase;
    default:
        return t;
    }
}

// Only amplitude, magnitude and level have a partner with phase; for other types t stays as it is
// and the result is false.
bool BodeType_AddPhase(TBodeTypes &t)
{
    switch (t) {
    case btAmpl:
        t = btAmplPhase;
        return true;
    case btMag:
        t = btMagPhase;
        return true;
    case btLevel:
        t = btLevelPhase;
        return true;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// Date-times

namespace {
// Must be defined above gUnitInit, whose constructor reaches it through DateTime_Now.
const QDate cDateTimeEpoch(1899, 12, 30);
// Days from 0001-01-01 to 1899-12-31, as the time stamp counts them.
constexpr int64_t cTimeStampDateDelta = 693594;
constexpr double cMSecsPerDay = 86400000.0;
} // namespace

// The whole part counts days and the fraction is the time of day: noon on 1900-01-01 gives 2.5.
TDateTime DateTime_FromQt(const QDateTime &dt)
{
    return double(cDateTimeEpoch.daysTo(dt.date())) +
           dt.time().msecsSinceStartOfDay() / cMSecsPerDay;
}

QDateTime DateTime_ToQt(TDateTime t)
{
    // Rounding down keeps the time of day positive before the epoch as well: -0.25 splits into day
    // -1 and 0.75, which is 18:00 on 1899-12-29 and matches DateTime_FromQt.
    const double day = std::floor(t);
    const int64_t ms = Round_Int64((t - day) * cMSecsPerDay);
    // Adding the milliseconds to midnight lets a fraction that rounds up to a full 86400000 carry
    // into the next day, which a QTime could not hold.
    return QDateTime(cDateTimeEpoch.addDays(Trunc_Int64(day)), QTime(0, 0)).addMSecs(ms);
}

TDateTime DateTime_Now()
{
    return DateTime_FromQt(QDateTime::currentDateTime());
}

// ---------------------------------------------------------------------------
// Unique identifiers

uint64_t UniqueID_FromDateTime(TDateTime t)
{
    const double day = std::floor(t);
    const int64_t date = Trunc_Int64(day) + cTimeStampDateDelta;
    // A fraction just below 1 can round to 86400000, which is no millisecond of that day, so it is
    // held at the last one.
    const int64_t ms = std::min<int64_t>(Round_Int64((t - day) * cMSecsPerDay), 86399999);
    // The day sits in the high half, so later moments give larger numbers. For 2.5 the halves are
    // 693596 and 43200000.
    return (uint64_t(uint32_t(date)) << 32) | uint64_t(uint32_t(ms));
}

namespace {
// A static inside a function is built on first use, so the counter also exists for static
// initialisers in other files that run before this one's.
std::atomic<uint64_t> &uniqueIdCounter()
{
    static std::atomic<uint64_t> counter{0};
    return counter;
}
uint64_t gUniqueIdSeed = 0;
} // namespace

// The atomic increment gives each caller its own number, across threads too, and the first one
// after start-up is the seed plus 1. Runs stay apart as long as the clock is not set back and a
// run draws fewer numbers than milliseconds pass until the next start.
uint64_t New_UniqueID()
{
    return ++uniqueIdCounter();
}

uint64_t UniqueID_Seed()
{
    return gUniqueIdSeed;
}

// ---------------------------------------------------------------------------
// Curve-data lock

namespace {
QRecursiveMutex &curveDataLock()
{
    static QRecursiveMutex lock;
    return lock;
}
} // namespace

// Calls may nest, but each needs its own Leave_CurveDataLock on the same thread. No guard object
// does this, so a caller must also release the lock when an exception passes through.
void Enter_CurveDataLock()
{
    curveDataLock().lock();
}

void Leave_CurveDataLock()
{
    curveDataLock().unlock();
}

// ---------------------------------------------------------------------------
// Clipboard memory

std::optional<QByteArray> Alloc_GlobalMem(int64_t bytes, bool mayFail)
{
    try {
        // A negative size is turned into an allocation failure; QByteArray would quietly make an
        // empty block of it. Size 0 succeeds with an empty block, which differs from the empty
        // optional.
        if (bytes < 0)
            throw std::bad_alloc();
        return QByteArray(qsizetype(bytes), '\0');
    } catch (const std::bad_alloc &) {
        if (mayFail)
            return std::nullopt;
        throw EMVSystem(1560);
    }
}

// ---------------------------------------------------------------------------
// Start-up, in the order the library relies on

namespace {
// Its constructor runs during static initialisation. Settings assigned here must be defined
// further up: a font record defined below would be initialised afterwards and could lose its
// values.
struct TUnitInit
{
    TUnitInit()
    {
        gUniqueIdSeed = UniqueID_FromDateTime(DateTime_Now());
        // The counter takes over the seed, so the seed has to be computed first. Numbers drawn
        // before this point count up from 1 and do not carry the date.
        uniqueIdCounter() = gUniqueIdSeed;
        Set_DecimalPoint();
        Prg_ForceCurrentDirectory = true;
        Prg_MemoryStatus = Read_MemoryStatus();
        Prg_DefaultEditorFont = {QStringLiteral("Courier New"), 10, {}, clWindowText, clNone};
        // Called for its side effect only: it builds the mutex at start-up instead of at the first
        // lock.
        curveDataLock();
    }
} gUnitInit;
} // namespace
