#pragma once
// The vocabulary of MVLib: enumerations, small value records, constants, the
// program identity, unique identifiers, the curve-data lock and the library's
// exceptions. Everything else in the library speaks in these types.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Basic types

using Zahl = double;
using TColor = uint32_t;  // 0x00BBGGRR; a high byte of 0xFF marks a system colour
using TDateTime = double; // days since 1899-12-30

// Root of the library's heap objects that sit in owning lists.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = default;
    TObject &operator=(const TObject &) = default;
    virtual ~TObject() = default;
};

// Colours as stored in files. System colours resolve to palette roles at the
// painting edge.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clSystemColor = 0xFF000000;
inline constexpr TColor clBtnFace = clSystemColor | 15;
inline constexpr TColor clWindow = clSystemColor | 5;
inline constexpr TColor clWindowText = clSystemColor | 8;
inline constexpr TColor clHighlight = clSystemColor | 13;
inline constexpr TColor clHighlightText = clSystemColor | 14;
inline constexpr TColor clInfoBk = clSystemColor | 24;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr bool Color_IsSystem(TColor c)
{
    return (c & 0xFF000000u) == clSystemColor;
}
inline constexpr int Color_Red(TColor c)
{
    return int(c & 0xFF);
}
inline constexpr int Color_Green(TColor c)
{
    return int((c >> 8) & 0xFF);
}
inline constexpr int Color_Blue(TColor c)
{
    return int((c >> 16) & 0xFF);
}
inline constexpr TColor Color_FromRGB(int r, int g, int b)
{
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

// A small set of enumeration values, held as a bit mask and streamed as 4 bytes.
// A set over more than 32 values takes a 64-bit mask; such a set is never streamed.
template <typename E, typename M = uint32_t>
class TSet
{
public:
    using Mask = M;
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> values)
    {
        for (E v : values)
            include(v);
    }
    static constexpr TSet fromMask(M m)
    {
        TSet s;
        s.mask_ = m;
        return s;
    }
    constexpr M mask() const { return mask_; }
    constexpr bool contains(E v) const { return (mask_ & bit(v)) != 0; }
    constexpr void include(E v) { mask_ |= bit(v); }
    constexpr void exclude(E v) { mask_ &= ~bit(v); }
    constexpr bool isEmpty() const { return mask_ == 0; }
    constexpr bool operator==(const TSet &) const = default;
    constexpr TSet operator+(TSet o) const { return fromMask(mask_ | o.mask_); }
    constexpr TSet operator-(TSet o) const { return fromMask(mask_ & ~o.mask_); }
    constexpr TSet operator*(TSet o) const { return fromMask(mask_ & o.mask_); }

private:
    // A value outside the mask's width is in no set.
    static constexpr M bit(E v)
    {
        const auto n = static_cast<unsigned long long>(v);
        return n < sizeof(M) * 8 ? M(M(1) << n) : M(0);
    }
    M mask_ = 0;
};

// Points and rectangles of the library; edges are inclusive (width = Right - Left + 1).
struct TPoint
{
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TPoint &) const = default;
};

struct TRect
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    bool operator==(const TRect &) const = default;
};

// ---------------------------------------------------------------------------
// Exceptions

// Base of the library's exceptions: what() is the message in UTF-8.
class EMVException : public std::exception
{
public:
    explicit EMVException(const QString &message);
    const char *what() const noexcept override { return utf8_.c_str(); }
    QString message() const { return QString::fromStdString(utf8_); }

private:
    std::string utf8_;
};

// Internal consistency failure; the code names the place that raised it.
class EMVSystem : public EMVException
{
public:
    explicit EMVSystem(int32_t code);
    int32_t code() const { return code_; }

private:
    int32_t code_;
};

// A value outside the range of its target type or an index outside its table.
class ERangeError : public EMVException
{
public:
    ERangeError();
};

// Integer arithmetic that would overflow.
class EIntOverflow : public EMVException
{
public:
    EIntOverflow();
};

// Ends the current operation without a message: callers let it pass silently.
class EAbort : public EMVException
{
public:
    EAbort();
};

// ---------------------------------------------------------------------------
// Overflow-checked integers and guarded conversions of doubles

int32_t Int_Add(int32_t a, int32_t b);
int32_t Int_Sub(int32_t a, int32_t b);
int32_t Int_Mul(int32_t a, int32_t b);
int32_t Int_Neg(int32_t a);
int32_t Int_Abs(int32_t a);

// Truncation toward zero; NaN, infinities and values outside the target range
// raise ERangeError.
int32_t Trunc_Int(double x);
int64_t Trunc_Int64(double x);
// Rounding to the nearest integer with halves to even.
int32_t Round_Int(double x);
int64_t Round_Int64(double x);
// Narrowing with a range check.
int32_t Int64_ToInt(int64_t x);

// ---------------------------------------------------------------------------
// Enumerations (ordinals are stored in files)

enum TDirTypes : int32_t
{
    dtLeft,
    dtRight,
    dtTop,
    dtBottom
};
using TDirSet = TSet<TDirTypes>;

enum THorizVertTypes : int32_t
{
    hv_Horiz,
    hv_Vert
};

enum THorizAlignTypes : int32_t
{
    gha_Left,
    gha_Center,
    gha_Right
};

enum TVertAlignTypes : int32_t
{
    gva_Top,
    gva_Center,
    gva_Bottom
};

enum TMinMaxTypes : int32_t
{
    mm_Min,
    mm_Max
};

enum TQuadCornerTypes : int32_t
{
    qct_TopLeft,
    qct_TopRight,
    qct_BottomRight,
    qct_BottomLeft
};

enum TRectHandleTypes : int32_t
{
    grh_Center,
    grh_TopLeft,
    grh_TopCenter,
    grh_TopRight,
    grh_RightCenter,
    grh_BottomRight,
    grh_BottomCenter,
    grh_BottomLeft,
    grh_LeftCenter,
    grh_Outside
};

enum TRectStyleTypes : int32_t
{
    rst_Rectangle,
    rst_Rounded,
    rst_Ellipse,
    rst_Circle
};

enum TUnitBracketTypes : int32_t
{
    ubt_NoUnit,
    ubt_NoBracket,
    ubt_Round,
    ubt_Rect
};

enum TBodeTypes : int32_t
{
    btReal,
    btAmpl,
    btMag,
    btLevel,
    btImag,
    btPhase,
    btComplex,
    btAmplPhase,
    btMagPhase,
    btLevelPhase
};

enum TAxisTypes : int32_t
{
    dat_lin,
    dat_log,
    dat_lig,
    dat_lon,
    dat_rat,
    dat_rne,
    dat_oct,
    dat_one,
    dat_Po4,
    dat_Ro4,
    dat_lib,
    dat_liz,
    dat_Date
};

enum TCoordSystemTypes : int32_t
{
    gcs_Cartesian,
    gcs_Spherical,
    gcs_Cylindrical
};

enum TMarginUnitTypes : int32_t
{
    mu_Millimeter,
    mu_Inch,
    mu_Pixel
};

enum TFontStyleTypes : int32_t
{
    gfsBold,
    gfsItalic,
    gfsUnderline,
    gfsStrikeOut
};
using TFontStyleSet = TSet<TFontStyleTypes>;

enum TDomainTypes : int32_t
{
    dom_Other,
    dom_Time,
    dom_Freq
};

enum TdBLevelTypes : int32_t
{
    dbl_Peak,
    dbl_Rms,
    dbl_Power,
    dbl_Sound_Pressure,
    dbl_Sound_Power,
    dbl_Impedance10,
    dbl_Impedance20,
    dbl_Intensity_1m
};

enum TUnitTypes : int32_t
{
    ut_SCI,
    ut_Eng,
    ut_Distance,
    ut_Area,
    ut_Volume,
    ut_Time,
    ut_Frequency,
    ut_Force,
    ut_Pressure,
    ut_Power,
    ut_Voltage,
    ut_Current,
    ut_Level,
    ut_Resistance,
    ut_Conductance,
    ut_Capacitance,
    ut_Inductance,
    ut_MechMass,
    ut_Percent,
    ut_Degree,
    ut_Velocity,
    ut_Acceleration,
    ut_MechCompliance,
    ut_MechResistance,
    ut_AcouMass,
    ut_AcouCompliance,
    ut_AcouResistance,
    ut_PiezoFactor,
    ut_ForceFactor,
    ut_MassDensity,
    ut_Viscosity,
    ut_Mach,
    ut_VolVelocity,
    ut_VAPower,
    ut_Intensity,
    ut_EDensity,
    ut_BendingRigidity,
    ut_MassAreaDensity,
    ut_Temperature,
    ut_MechStiffness,
    ut_SpecificCompliance,
    ut_SpecificResistance,
    ut_MechConductance,
    ut_Scaling
};
inline constexpr int32_t UnitTypes_Count = ut_Scaling + 1;
// The unit kinds outnumber a 4-byte set.
using TUnitTypesSet = TSet<TUnitTypes, uint64_t>;

enum TSpinTypes : int32_t
{
    sed_lin,
    sed_log
};

enum TInputFieldTypes : int32_t
{
    if_Value,
    if_Range,
    if_List,
    if_Blank,
    if_Err,
    if_OverflowMin,
    if_OverflowMax,
    if_RangeErr,
    if_Info
};

// ---------------------------------------------------------------------------
// Records

struct Complex
{
    double x = 0;
    double y = 0;
    bool operator==(const Complex &) const = default;
};

struct TCurveComplex
{
    double x = 0;
    double y = 0;
    bool operator==(const TCurveComplex &) const = default;
};

struct TMinMaxRec
{
    double min = 0;
    double max = 0;
    bool operator==(const TMinMaxRec &) const = default;
};

struct TMinMaxIntRec
{
    int32_t min = 0;
    int32_t max = 0;
    bool operator==(const TMinMaxIntRec &) const = default;
};

// x, y | polar r, phi | Axial, Radial | P[i]
struct T2Vector
{
    double x = 0;
    double y = 0;

    double &r() { return x; }
    double r() const { return x; }
    double &phi() { return y; }
    double phi() const { return y; }
    double &Axial() { return x; }
    double Axial() const { return x; }
    double &Radial() { return y; }
    double Radial() const { return y; }
    double &operator[](int i) { return i == 0 ? x : y; }
    double operator[](int i) const { return i == 0 ? x : y; }
    bool operator==(const T2Vector &) const = default;
};

// x, y, z | spherical r, theta, phi | cylindrical Axial, Radial, Angular | [i]
struct T3Vector
{
    double x = 0;
    double y = 0;
    double z = 0;

    double &r() { return x; }
    double r() const { return x; }
    double &theta() { return y; }
    double theta() const { return y; }
    double &phi() { return z; }
    double phi() const { return z; }
    double &Axial() { return x; }
    double Axial() const { return x; }
    double &Radial() { return y; }
    double Radial() const { return y; }
    double &Angular() { return z; }
    double Angular() const { return z; }
    double &operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    double operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    bool operator==(const T3Vector &) const = default;
};

// a, b, c | Theta, Phi, Axial | [i]
struct TAnglesRec
{
    double a = 0;
    double b = 0;
    double c = 0;

    double &Theta() { return a; }
    double Theta() const { return a; }
    double &Phi() { return b; }
    double Phi() const { return b; }
    double &Axial() { return c; }
    double Axial() const { return c; }
    double &operator[](int i) { return i == 0 ? a : (i == 1 ? b : c); }
    double operator[](int i) const { return i == 0 ? a : (i == 1 ? b : c); }
    bool operator==(const TAnglesRec &) const = default;
};

struct T3Matrix
{
    double a11 = 0, a12 = 0, a13 = 0;
    double a21 = 0, a22 = 0, a23 = 0;
    double a31 = 0, a32 = 0, a33 = 0;
    bool operator==(const T3Matrix &) const = default;
};

struct TPlaneRec
{
    T3Vector P;
    T3Vector N;
    bool operator==(const TPlaneRec &) const = default;
};

struct TDualZahl
{
    double v1 = 0;
    double v2 = 0;
    double &operator[](int i) { return i == 0 ? v1 : v2; }
    double operator[](int i) const { return i == 0 ? v1 : v2; }
    bool operator==(const TDualZahl &) const = default;
};

struct TDualComplex
{
    Complex z1;
    Complex z2;
    Complex &operator[](int i) { return i == 0 ? z1 : z2; }
    const Complex &operator[](int i) const { return i == 0 ? z1 : z2; }
    bool operator==(const TDualComplex &) const = default;
};

struct TTriZahl
{
    double v1 = 0;
    double v2 = 0;
    double v3 = 0;
    double &operator[](int i) { return i == 0 ? v1 : (i == 1 ? v2 : v3); }
    double operator[](int i) const { return i == 0 ? v1 : (i == 1 ? v2 : v3); }
    bool operator==(const TTriZahl &) const = default;
};

struct TQuadZahl
{
    double v1 = 0;
    double v2 = 0;
    double v3 = 0;
    double v4 = 0;
    double &operator[](int i) { return i == 0 ? v1 : (i == 1 ? v2 : (i == 2 ? v3 : v4)); }
    double operator[](int i) const { return i == 0 ? v1 : (i == 1 ? v2 : (i == 2 ? v3 : v4)); }
    bool operator==(const TQuadZahl &) const = default;
};

struct TTriRec
{
    T3Vector P1;
    T3Vector P2;
    T3Vector P3;
    T3Vector &operator[](int i) { return i == 0 ? P1 : (i == 1 ? P2 : P3); }
    const T3Vector &operator[](int i) const { return i == 0 ? P1 : (i == 1 ? P2 : P3); }
    bool operator==(const TTriRec &) const = default;
};

struct TQuadRec
{
    T3Vector P1;
    T3Vector P2;
    T3Vector P3;
    T3Vector P4;
    T3Vector &operator[](int i) { return i == 0 ? P1 : (i == 1 ? P2 : (i == 2 ? P3 : P4)); }
    const T3Vector &operator[](int i) const
    {
        return i == 0 ? P1 : (i == 1 ? P2 : (i == 2 ? P3 : P4));
    }
    bool operator==(const TQuadRec &) const = default;
};

struct T2DimRec
{
    double W = 0;
    double H = 0;
    bool operator==(const T2DimRec &) const = default;
};

struct T3DimRec
{
    double W = 0;
    double H = 0;
    double D = 0;
    bool operator==(const T3DimRec &) const = default;
};

struct TWHRec
{
    int32_t W = 0;
    int32_t H = 0;
    bool operator==(const TWHRec &) const = default;
};

// X, Y, W, H | TopLeft, WidthHeight
struct TRectRec
{
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;

    TPoint TopLeft() const { return {X, Y}; }
    void Set_TopLeft(TPoint p) { X = p.X, Y = p.Y; }
    TPoint WidthHeight() const { return {W, H}; }
    void Set_WidthHeight(TPoint p) { W = p.X, H = p.Y; }
    bool operator==(const TRectRec &) const = default;
};

using TTag3Arr = std::array<int32_t, 3>;

struct TDataPropRec
{
    TDomainTypes Domain = dom_Other;
    TdBLevelTypes LevelType = dbl_Peak;
    double LevelRef = 1.0;
    bool operator==(const TDataPropRec &) const = default;
};

struct TDeciUnitsRec
{
    int32_t D = 0;
    TUnitTypes U = ut_SCI;
    bool operator==(const TDeciUnitsRec &) const = default;
};

struct TEditorFontRec
{
    QString Name;
    int32_t Size = 0;
    TFontStyleSet StyleSet;
    TColor Color = clWindowText;
    TColor BkColor = clNone;
    bool operator==(const TEditorFontRec &) const = default;
};

struct TKNPropRec
{
    TUnitTypes UnitType = ut_SCI;
    TMinMaxRec MM;
    int32_t Deci = 0;
    bool BlankAsZero = false;
    TSpinTypes SpinType = sed_lin;
    double SpinLogMin = 0;
    double SpinLinStep = 0;
    bool operator==(const TKNPropRec &) const = default;
};

// ---------------------------------------------------------------------------
// Arrays

using TPointerVector = std::vector<void *>;
using TIntegerVector = std::vector<int32_t>;
using TColorVector = std::vector<TColor>;
using TZahlVector = std::vector<double>;
using TComplexVector = std::vector<Complex>;
using T3VectorVector = std::vector<T3Vector>;

// Raw buffers indexed from 0 without bounds.
using PIntegerArr = int32_t *;
using PPointArr = TPoint *;
using PZahlArr = double *;
using PCurveRealArr = double *;
using PCurveComplexArr = TCurveComplex *;
using PZahlMat = PZahlArr *;

// ---------------------------------------------------------------------------
// Event signatures (the object a method is called on is captured by the function)

class QObject;
using TSender = QObject *;
using TNotifyEvent = std::function<void(TSender)>;
using TNotifyBooleanEvent = std::function<void(TSender, bool B)>;
using TNotifyCheckEvent = std::function<void(TSender, bool &Check)>;
// The handler hands its answer back through S or Obj.
using TGetStringProc = std::function<void(TSender, QString &S)>;
using TSetStringProc = std::function<void(TSender, const QString &S)>;
using TGetObjectProc =
    std::function<void(TSender, int32_t Typ, const QString &S, TObject *&Obj)>;
using TOnSpinValueEvent = std::function<void(TSender, double x)>;
using TOnFileOpenEvent =
    std::function<bool(TSender aSender, const QString &aOrgFilename, QString &aNewFilename)>;
using TOnFolderOpenEvent = std::function<void(TSender aSender, const QString &aFoldername)>;
using TOnFileSaveBeforeEvent = std::function<bool(TSender aSender, bool aIsSaveAs)>;
using TOnFileSaveEvent =
    std::function<void(TSender aSender, const QString &aFilename, bool aIsSaveAs)>;

// The button that closed a message box or a dialog.
using TModalResult = int32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

// ---------------------------------------------------------------------------
// Program identity and program-wide settings, filled by the program's start-up

extern QString Prg_CompanyFolder; // per-user data folder name, "Morvik" until set
extern QString Prg_CompanyName;
extern QString Prg_Title;
extern QString Prg_IniFileName;
extern QString Prg_WinHelpFile;
extern QString Prg_HtmlHelpFile;
extern TMarginUnitTypes Prg_MarginUnit;
extern TEditorFontRec Prg_DefaultEditorFont;

// The process-wide number format. Our formatter and parser read it; neither the
// C locale nor Qt's default locale is touched.
struct TNumberFormatRec
{
    QChar DecimalSeparator = '.';
    QChar ThousandSeparator = ',';
};
extern TNumberFormatRec Prg_NumberFormat;
void Set_DecimalPoint();

// Read by the common file dialogs: they start in the current folder.
extern bool Prg_ForceCurrentDirectory;

// The project filer guards an open project file by setting its read-only
// attribute itself; false, and this program never changes it.
extern bool Prg_ProtectProjectFiles;

// Memory status read once at start-up, in bytes.
struct TMemoryStatusRec
{
    uint64_t AvailVirtual = 0;
    uint64_t TotalPhys = 0;
};
extern TMemoryStatusRec Prg_MemoryStatus;
// From the text of /proc/meminfo: total physical memory and what is available to
// a new allocation (available memory plus free swap).
TMemoryStatusRec MemoryStatus_FromMeminfo(const QByteArray &meminfo);
TMemoryStatusRec Read_MemoryStatus();

// ---------------------------------------------------------------------------
// Name tables and constants

inline constexpr std::array<const char *, 10> BodeTypeNames = {"Real",
                                                               "Amplitude",
                                                               "Amplitude log",
                                                               "Level dB",
                                                               "Imaginary",
                                                               "Phase",
                                                               "Real + Imaginary",
                                                               "Amplitude + Phase",
                                                               "Amplitude log + Phase",
                                                               "Level dB + Phase"};
inline constexpr std::array<const char *, 13> AxisTypeNames = {"Linear",
                                                               "Logarithmic (+)",
                                                               "ArSinh (lin-log)",
                                                               "Logarithmic (-)",
                                                               "Log const ratio (+)",
                                                               "Log const ratio (-)",
                                                               "Log iso bands (+)",
                                                               "Log iso bands (-)",
                                                               "Distortion begin",
                                                               "Distortion end",
                                                               "Linear binary",
                                                               "Linear zero",
                                                               "Date"};
inline constexpr std::array<const char *, 3> CoordSystemNames = {"Cartesian", "Spherical",
                                                                 "Cylindrical"};
inline constexpr std::array<const char *, 3> DomainNames = {"Other", "Time", "Frequency"};
inline constexpr std::array<const char *, 3> MarginUnitNames = {"Millimeter", "Inch", "Pixel"};
inline constexpr std::array<const char *, 2> BooleanNames = {"false", "true"};

// Engineering prefix letters; index 4 (a blank) means no prefix.
inline constexpr char EngPrefixChars[] = "pnum kMGT";
inline constexpr int EngPrefixNone = 4;

inline constexpr double cInch = 0.0254;
inline constexpr double cFoot = 0.3048;
inline constexpr double cRangeEps = 1e-30;
inline constexpr double c0_1 = 0.1;
inline constexpr double c3_0 = 3.0;
inline constexpr double cPi = std::numbers::pi;
inline constexpr double cPiHalf = std::numbers::pi / 2;
inline constexpr double c3PiHalf = 3 * std::numbers::pi / 2;
inline constexpr double c2Pi = 2 * std::numbers::pi;

inline constexpr double cFloor20 = 1e-20; // floor of field levels
inline constexpr double cFloor10 = 1e-10; // its square root, the floor of power levels
inline constexpr double cPiSqr = std::numbers::pi * std::numbers::pi;
inline constexpr double c0_25 = 0.25;
inline constexpr double c4 = 4.0;
inline constexpr double c9 = 9.0;
inline constexpr double cSqrt0_5 = std::numbers::sqrt2 / 2;
inline constexpr double cSqrt2 = std::numbers::sqrt2;
inline constexpr double cSqrt3 = std::numbers::sqrt3;
inline constexpr double cLn2 = std::numbers::ln2;
inline constexpr double cLn10 = std::numbers::ln10;
inline constexpr double cGoldenRatio = std::numbers::phi;
inline constexpr double cdBPerOctave = 20 * std::numbers::ln2 / std::numbers::ln10;

inline constexpr Complex cZeroComplex{};
inline constexpr TMinMaxRec cZeroMinMax{};
inline constexpr T3Vector cZero3Vector{};
inline constexpr TPoint cZeroPoint{};
inline constexpr TWHRec cZeroWH{};
inline constexpr TRect cZeroRect{};
inline constexpr TRectRec cZeroRectRec{};

// ---------------------------------------------------------------------------
// Choose by condition

inline QString Choose_Str(bool c, const QString &a, const QString &b)
{
    return c ? a : b;
}
inline int32_t Choose_Int(bool c, int32_t a, int32_t b)
{
    return c ? a : b;
}
inline double Choose_Zahl(bool c, double a, double b)
{
    return c ? a : b;
}
inline QChar Choose_Char(bool c, QChar a, QChar b)
{
    return c ? a : b;
}
inline TBodeTypes Choose_BodeType(bool c, TBodeTypes a, TBodeTypes b)
{
    return c ? a : b;
}
inline TUnitTypes Choose_UnitType(bool c, TUnitTypes a, TUnitTypes b)
{
    return c ? a : b;
}
inline TDomainTypes Choose_DomainType(bool c, TDomainTypes a, TDomainTypes b)
{
    return c ? a : b;
}

// ---------------------------------------------------------------------------
// Range records

bool MinMax_Contains(const TMinMaxRec &r, double x);
bool MinMax_IsValid(const TMinMaxRec &r, TAxisTypes axisType);
bool MinMax_Order(TMinMaxRec &r);
bool MinMaxInt_Order(TMinMaxIntRec &r);
TMinMaxRec MinMax_Make(double aMin, double aMax);
void MinMax_Init(TMinMaxRec &r, double aMin, double aMax);
TMinMaxIntRec MinMaxInt_Make(int32_t aMin, int32_t aMax);
TMinMaxRec MinMax_ScaleOffset(const TMinMaxRec &src, double factor, double offset);

// ---------------------------------------------------------------------------
// Rectangles and points (overflow-checked)

bool Rect_ContainsPoint(const TRect &r, const TPoint &p);
bool Rect_ContainsVec2(const TRect &r, const T2Vector &p);
int32_t Rect_Width(const TRect &r);
int32_t Rect_Height(const TRect &r);
TWHRec Rect_Size(const TRect &r);
TRectRec RectRec_Make(int32_t X, int32_t Y, int32_t W, int32_t H);
TRect Rect_Make(int32_t L, int32_t T, int32_t R, int32_t B);
TWHRec WHRec_Make(int32_t W, int32_t H);
TPoint Point_Make(int32_t X, int32_t Y);
TRectRec Rect_ToRectRec(const TRect &r);
TRect RectRec_ToRect(const TRectRec &r);
TRect WHRec_ToRect(const TWHRec &wh);
TRect Rect_ToExclusive(const TRect &r);
TPoint Rect_Center(const TRect &r);
TPoint Point_Plus(const TPoint &a, const TPoint &b);
TPoint Point_Minus(const TPoint &a, const TPoint &b);

// ---------------------------------------------------------------------------
// Small constructors and conversions

Complex Complex_Make(double x, double y);
T2Vector Vec2_Make(double x, double y);
T3Vector Vec3_Make(double x, double y, double z);
T3Vector Vec3_FromVec2(const T2Vector &v, double z);
T2Vector Vec2_FromVec3(const T3Vector &v);
void Vec3_ScaleInPlace(T3Vector &v, double factor);
// The styles a platform font carries over: strike-out is dropped.
TFontStyleSet Get_FontStyles(TFontStyleSet styles);
double Get_Omega(double f);
double MMToInch(double x);
double InchToMM(double x);
void Init_DataPropRec(TDataPropRec &rec);
int32_t BytesToMBytes(int64_t bytes);

// ---------------------------------------------------------------------------
// Level, axis and Bode types

bool Is10LogLevelType(TdBLevelTypes t);
bool Is20LogLevelType(TdBLevelTypes t);
bool IsAcousticLevelType(TdBLevelTypes t);
bool IsImpedanceLevelType(TdBLevelTypes t);
bool IsPowerLevelType(TdBLevelTypes t);
struct TLevelTypeFlags
{
    bool Acoustic = false;
    bool Power = false;
    bool Impedance = false;
    bool operator==(const TLevelTypeFlags &) const = default;
};
TLevelTypeFlags LevelType_ToFlags(TdBLevelTypes t);
TdBLevelTypes LevelType_FromFlags(bool power, bool impedance, bool acoustic,
                                  TdBLevelTypes aDefault);

int32_t AxisType_LogSign(TAxisTypes t);
bool AxisType_IsNegLog(TAxisTypes t);
TAxisTypes AxisType_ToPosLog(TAxisTypes t);
TAxisTypes AxisType_ToNegLog(TAxisTypes t);
TAxisTypes AxisType_Basic(TAxisTypes t);
bool AxisType_HasLinStep(TAxisTypes t);
bool AxisType_IsLog(TAxisTypes t);
bool AxisType_IsLinLike(TAxisTypes t);
bool AxisType_HasLogStep(TAxisTypes t);
bool AxisType_HasBandStep(TAxisTypes t);
bool AxisType_HasRatioStep(TAxisTypes t);
bool AxisType_IsDate(TAxisTypes t);
bool Adapt_AxisTypeToRange(const TMinMaxRec &range, TAxisTypes &axisType);

bool BodeType_IsSingle(TBodeTypes t);
bool BodeType_IsDual(TBodeTypes t);
bool BodeType_IsAmpl(TBodeTypes t);
bool BodeType_IsLevel(TBodeTypes t);
TBodeTypes BodeType_MagToAmpl(TBodeTypes t);
TBodeTypes BodeType_AmplToMag(TBodeTypes t);
TBodeTypes BodeType_Component(TBodeTypes t, int32_t part);
bool BodeType_AddPhase(TBodeTypes &t);

// ---------------------------------------------------------------------------
// Services

// Identifiers unique within a run and increasing across runs: seeded at start-up
// with the day number in the high and the millisecond of the day in the low half.
uint64_t New_UniqueID();
uint64_t UniqueID_Seed();
uint64_t UniqueID_FromDateTime(TDateTime t);

// The one process-wide lock around curve data; re-entrant for its thread.
void Enter_CurveDataLock();
void Leave_CurveDataLock();

// A block of memory for clipboard data; on failure nothing when mayFail, else
// EMVSystem 1560.
std::optional<QByteArray> Alloc_GlobalMem(int64_t bytes, bool mayFail);

// Date-times as days since 1899-12-30.
TDateTime DateTime_FromQt(const QDateTime &dt);
QDateTime DateTime_ToQt(TDateTime t);
TDateTime DateTime_Now();
