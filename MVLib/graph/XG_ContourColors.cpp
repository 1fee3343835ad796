/*
 * Builds colour maps from three channel texts, from another map or from a stream, and turns
 * positions into colours. Whatever the source, the breakpoints end up in FRs, FGs and FBs, and
 * Rebuild_Palette samples them into FColors through Channel_Bytes, the same path Get_Color takes
 * for a single value. The lookup walks a channel from its lowest position up, so the text
 * constructor sorts the points and rejects equal positions. A change to the points has to be
 * followed by a palette rebuild, because FColors is a stored copy.
 */
#include "MVLib/graph/XG_ContourColors.h"

#include "MVLib/K_Parse.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Ranging.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <vector>

namespace {

constexpr int32_t cDefaultNumColors = 10;

struct TBuildInMap
{
    const char *Name;
    const char *R;
    const char *G;
    const char *B;
};

constexpr char cNordpolRG_R[] = "0 0.04255,0.2 0.10107,0.4 0.15639,0.6 0.57447,0.8 0.95745,1 1";
constexpr char cNordpolRG_G[] = "0 0.08511,0.2 0.40957,0.4 0.69787,0.6 0.96809,0.8 0.98404,1 1";

// The row number is the index that Create_BuildIn takes, and row 0 also serves Create_Rainbow.
// Each text lists position and value in pairs. Pairs may stand in any order, as "1 1, 0 0" does,
// since the constructor sorts them.
constexpr std::array<TBuildInMap, TContourColor::NumBuildIns> cBuildIns = {{
    {"Rainbow (build-in)", "0 0, 0.3651 0, 0.619 1, 0.8889 1, 1 0.5625",
     "0 0, 0.1111 0, 0.3651 1, 0.6349 1, 0.8889 0, 1 0",
     "0 0.5625, 0.1111 1, 0.381 1, 0.6349 0, 1 0"},
    {"Nordpol (build-in)", cNordpolRG_R, cNordpolRG_G,
     "0 0.61702,0.2 0.78723,0.4 0.6383,0.6 0.18085,0.8 0.17021,1 0.7766"},
    {"Quarla (build-in)", cNordpolRG_R, cNordpolRG_G,
     "0 0.11702,0.2 0.78723,0.4 0.6383,0.6 0.18085,0.8 0.17021,1 0.7766"},
    {"Gray (build-in)", "1 1, 0 0", "1 1, 0 0", "0 0, 1 1"},
}};

const TComplex *Point(const TObjList &aList, int32_t aIndex)
{
    return static_cast<const TComplex *>(aList.Get(aIndex));
}

// Makes new point objects, so the two lists can change apart. The destination is cleared first, so
// both arguments must not be the same list; Assign guards against that.
void Copy_Points(const TObjList &aSource, TObjList &aDest)
{
    aDest.Clear();
    for (int32_t I = 0; I < aSource.Count(); ++I)
        aDest.Add(new TComplex(Point(aSource, I)->z, 0));
}

// The channel's value at t: held beyond either end, linear in between.
double Channel_Value(const TObjList &aPoints, double t)
{
    const int32_t N = aPoints.Count();
    if (N == 0)
        return 0;
    // The first point at or beyond t closes the segment, which needs ascending positions. Rainbow
    // red at 0.5 lies between (0.3651, 0) and (0.619, 1), giving 0.1349 / 0.2539, about 0.531.
    for (int32_t I = 0; I < N; ++I) {
        const Complex &P = Point(aPoints, I)->z;
        if (t <= P.x) {
            if (I == 0)
                return P.y;
            const Complex &Q = Point(aPoints, I - 1)->z;
            return InterpolateLin(P.y, P.x, Q.y, Q.x, t);
        }
    }
    return Point(aPoints, N - 1)->z.y;
}

int32_t Channel_Byte(double aValue)
{
    // Rounds down, so 0.5625 gives 143 (from 143.44) and 255 needs a value of 1. The limits are
    // tested before the cast because converting an out-of-range double to an integer is undefined.
    const double v = std::floor(aValue * 255);
    if (!(v > 0)) // also NaN
        return 0;
    return v >= 255 ? 255 : int32_t(v);
}

// The blank-separated numbers of a channel text; "0 0 0 0" for an empty one.
QStringList Channel_Items(const QString &aText)
{
    QString Text = aText.trimmed();
    if (Text.isEmpty())
        return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    // Characters are tested in the untouched Text while the copy is blanked. Runs of separators
    // leave no empty items, so "0 0, 0.3651 0" yields four numbers.
    QString Blanked = Text;
    for (int32_t I = 1; I <= Text.size(); ++I)
        if (!IsNumberCharAt(I, Text, false))
            Blanked[I - 1] = QLatin1Char(' ');
    return Blanked.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void Parse_Channel(const QString &aText, const QString &aMapName, TObjList &aPoints)
{
    // The count is checked before any point is added. A number that fails to convert is found
    // later, when the pairs before it are already in the list.
    const QStringList Items = Channel_Items(aText);
    if (Items.size() % 2 != 0)
        throw EMVException(QStringLiteral("Contour color map: Paires of values expected in ") +
                           aMapName);
    try {
        for (qsizetype I = 0; I < Items.size(); I += 2)
            aPoints.Add(new TComplex(Str_ToZahlDot(Items[I]), Str_ToZahlDot(Items[I + 1]), 0));
    } catch (const EConvertError &) {
        throw EMVException(
            QStringLiteral("Contour color map: Formatting error of numerical value in ") +
            aMapName);
    }
}

void Sort_Points(TObjList &aPoints)
{
    if (aPoints.Count() < 2)
        return;
    std::vector<TComplex *> Items;
    for (int32_t I = 0; I < aPoints.Count(); ++I)
        Items.push_back(static_cast<TComplex *>(aPoints.Get(I)));
    std::stable_sort(Items.begin(), Items.end(), [](const TComplex *A, const TComplex *B) {
        return Compare_ContourColorPoints(A, B) < 0;
    });
    // Items still holds the points, and the same objects go back into the list in their new order.
    aPoints.DeleteAll();
    for (TComplex *P : Items)
        aPoints.Add(P);
}

// Compares neighbours, so the points must be sorted already. Two equal positions would give
// Channel_Value a segment of no width.
void Check_Unique(const TObjList &aPoints, const QString &aMapName)
{
    for (int32_t I = 1; I < aPoints.Count(); ++I) {
        const double x = Point(aPoints, I)->z.x;
        if (x == Point(aPoints, I - 1)->z.x)
            throw EMVException(
                QStringLiteral("Contour color map: Non-unique abscissa values (%1) in %2")
                    .arg(QString::number(x, 'g', 6), aMapName));
    }
}

void Write_Points(TKStreamer &S, const TObjList &aPoints)
{
    S.WriteInt(aPoints.Count());
    for (int32_t I = 0; I < aPoints.Count(); ++I) {
        S.WriteZahl(Point(aPoints, I)->z.x);
        S.WriteZahl(Point(aPoints, I)->z.y);
    }
}

void Read_Points(TKStreamer &S, TObjList &aPoints)
{
    int32_t N = 0;
    S.ReadInt(N, 1, 0);
    // A point takes 16 bytes, two doubles, so 64 bytes left allow at most 4 points. Checking first
    // keeps a damaged count from starting a huge loop, and the 64-bit product cannot overflow.
    const int64_t Left = S.Stream()->size() - S.Stream()->pos();
    if (N < 0 || int64_t(N) * 16 > Left)
        throw EBrokenStream();
    for (int32_t I = 0; I < N; ++I) {
        double x = 0, y = 0;
        S.ReadZahl(x, 1, 0);
        S.ReadZahl(y, 1, 0);
        aPoints.Add(new TComplex(x, y, 0));
    }
}

} // namespace

int32_t Compare_ContourColorPoints(const TComplex *A, const TComplex *B)
{
    if (A->z.x < B->z.x)
        return -1;
    if (A->z.x > B->z.x)
        return 1;
    return 0;
}

// ---------------------------------------------------------------------------

TContourColor::TContourColor(const TContourColor *Source)
{
    if (Source) {
        Assign(Source);
        // Assign also copies a count of 0, which would leave the new map without a palette.
        if (FNumColors == 0)
            Set_NumColors(cDefaultNumColors);
    }
}

TContourColor::TContourColor(const QString &aMapName, const QString &Sr, const QString &Sg,
                             const QString &Sb)
{
    Set_DecimalPoint();
    FMapName = aMapName;
    std::exception_ptr Failure;
    try {
        Parse_Channel(Sr, aMapName, FRs);
        Parse_Channel(Sg, aMapName, FGs);
        Parse_Channel(Sb, aMapName, FBs);
    } catch (...) {
        Failure = std::current_exception();
    }
    // Sorted and checked also after a failure, whose report a clash replaces.
    for (TObjList *Points : {&FRs, &FGs, &FBs})
        Sort_Points(*Points);
    for (const TObjList *Points : {&FRs, &FGs, &FBs})
        Check_Unique(*Points, aMapName);
    // Reached when no positions clash. A map whose texts failed to parse leaves here and gets no
    // palette.
    if (Failure)
        std::rethrow_exception(Failure);
    Set_NumColors(cDefaultNumColors);
}

// Takes the same row as Create_BuildIn(0), but the result is not marked as built-in.
std::unique_ptr<TContourColor> TContourColor::Create_Rainbow()
{
    const TBuildInMap &M = cBuildIns[0];
    return std::make_unique<TContourColor>(QString::fromLatin1(M.Name), QString::fromLatin1(M.R),
                                           QString::fromLatin1(M.G), QString::fromLatin1(M.B));
}

std::unique_ptr<TContourColor> TContourColor::Create_BuildIn(int32_t aIndex)
{
    if (aIndex < 0 || aIndex >= NumBuildIns)
        throw ERangeError();
    const TBuildInMap &M = cBuildIns[size_t(aIndex)];
    auto Map =
        std::make_unique<TContourColor>(QString::fromLatin1(M.Name), QString::fromLatin1(M.R),
                                        QString::fromLatin1(M.G), QString::fromLatin1(M.B));
    Map->FIsInternal = true;
    return Map;
}

void TContourColor::Assign(const TContourColor *Source)
{
    // Assigning a map to itself must stop here, since Copy_Points would clear the source before
    // reading it.
    if (!Source || Source == this)
        return;
    Copy_Points(Source->FRs, FRs);
    Copy_Points(Source->FGs, FGs);
    Copy_Points(Source->FBs, FBs);
    FMapName = Source->FMapName;
    FNumColors = Source->FNumColors;
    Rebuild_Palette();
}

std::unique_ptr<TContourColor> TContourColor::Clone() const
{
    // The copying constructor leaves the built-in mark unset, so it is carried over separately.
    auto Copy = std::make_unique<TContourColor>(this);
    Copy->FIsInternal = FIsInternal;
    return Copy;
}

bool TContourColor::IsEmpty() const
{
    return FMapName.isEmpty() && FRs.Count() == 0 && FGs.Count() == 0 && FBs.Count() == 0;
}

void TContourColor::StreamWriter(TKStreamer &S) const
{
    // Palette size and built-in mark are not stored. StreamReader must read the same fields in the
    // same order, the filler byte included.
    S.WriteBegin(2);
    S.WriteString(FMapName);
    S.WriteDummyBytes(1);
    Write_Points(S, FRs);
    Write_Points(S, FGs);
    Write_Points(S, FBs);
    S.WriteEnd();
}

void TContourColor::StreamReader(TKStreamer &S)
{
    // Read_Points appends, so old points have to go first.
    FRs.Clear();
    FGs.Clear();
    FBs.Clear();
    S.ReadBegin(2);
    S.ReadString(FMapName, 2, 0, 0);
    S.ReadDummyBytes(1, 1, 0);
    Read_Points(S, FRs);
    Read_Points(S, FGs);
    Read_Points(S, FBs);
    S.ReadEnd();
    // The minus sign forces the rebuild: a map that already has 10 colours would otherwise keep
    // those of its old points.
    Set_NumColors(-cDefaultNumColors);
}

void TContourColor::Channel_Bytes(double t, int32_t &r, int32_t &g, int32_t &b) const
{
    r = Channel_Byte(Channel_Value(FRs, t));
    g = Channel_Byte(Channel_Value(FGs, t));
    b = Channel_Byte(Channel_Value(FBs, t));
}

void TContourColor::Get_Color(const TMinMaxRec &Range, double x, int32_t &r, int32_t &g,
                              int32_t &b) const
{
    const double Lo = std::min(Range.min, Range.max);
    const double Span = std::fabs(Range.max - Range.min);
    // Takes the lower end as the bottom whichever way the range is given: for a range of 10 to 0,
    // x = 2.5 gives t = 0.25.
    double t = Span > 1e-100 ? (x - Lo) / Span : 0;
    // std::clamp would hand a NaN through, so it is sent to the bottom colour first.
    t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
    Channel_Bytes(t, r, g, b);
}

TColor TContourColor::Get_Color(const TMinMaxRec &Range, double x) const
{
    int32_t r, g, b;
    Get_Color(Range, x, r, g, b);
    return Color_FromRGB(r, g, b);
}

void TContourColor::Set_NumColors(int32_t v)
{
    if (v > 0 && v == FNumColors)
        return;
    FNumColors = Int_Abs(v);
    Rebuild_Palette();
}

void TContourColor::Rebuild_Palette()
{
    const int32_t N = std::max(FNumColors, 0);
    FColors.assign(size_t(N), clBlack);
    // Both ends are sampled: 10 colours stand 1/9 apart, from t = 0 to t = 1.
    for (int32_t I = 0; I < N; ++I) {
        // One colour is the bottom one.
        const double t = N > 1 ? double(I) / (N - 1) : 0;
        int32_t r, g, b;
        Channel_Bytes(t, r, g, b);
        FColors[size_t(I)] = Color_FromRGB(r, g, b);
    }
}
