/*
 * Gives a curve its place in a graph: link and numbering, names, legends and marker texts,
 * property sheets, its stream block, and readings weighted by the graph's processing window.
 * Stored values stay as they are; both Get_Value_Org overrides put the window weight on at
 * reading, so the base readers that go through them see windowed values. The window belongs to the
 * graph and is reached through FGraph, which is null for a curve without a graph. Changes of data
 * go through the overrides that first call DataChanged, while changes of name, style or sorting
 * index end in NumberingChanged. Crop_CurveToRange at the end rebuilds a curve from such readings,
 * so an active window's weights end up in the stored values.
 */
#include "MVLib/graph/XG_CurveDataGraph.h"

#include "MVLib/K_Acoustics.h"
#include "MVLib/K_Files.h"
#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/K_Strings.h"
#include "MVLib/graph/XG_CurveNumbering.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Ranging.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <vector>

namespace {

// Written ahead of the graph block and handed to ReadBegin on loading. StreamWriter and
// Read_GraphStream must list the same fields in the same order.
constexpr int32_t cCurveGraphVersion = 4;

TDateTime Now()
{
    return DateTime_FromQt(QDateTime::currentDateTime());
}

QString DateTimeText(TDateTime t)
{
    return QLocale().toString(DateTime_ToQt(t), QLocale::ShortFormat);
}

// First letter of the legend prefix. Source kinds without a case of their own add nothing, so
// their prefix starts with the domain letter.
const char *SourceLetter(TCurveSourceTypes t)
{
    switch (t) {
    case gst_System:
        return "s";
    case gst_Imported:
        return "i";
    case gst_Created:
        return "g";
    case gst_Interfaced:
        return "x";
    default:
        return "";
    }
}

const char *DomainLetter(TDomainTypes t)
{
    switch (t) {
    case dom_Time:
        return "T";
    case dom_Freq:
        return "F";
    default:
        return "O";
    }
}

QString Num(double x, int32_t aDeci, TUnitTypes aUnit)
{
    return Zahl_ToUnitStr(x, aDeci, aUnit);
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and life

TCurveGraphLink::~TCurveGraphLink()
{
    // Curves may outlive their graph. With FGraph null they read without a window, and their
    // destructors no longer reach for the set that goes away here.
    for (TCurveDataGraph *CD : FLinkedCurves)
        CD->FGraph = nullptr;
}

TCurveDataGraph::TCurveDataGraph(TCurveGraphLink *aGraph)
    : TCurveDataBase(0, false), FOrgDate(Now()), FGraph(aGraph)
{
    // Puts the curve among those whose back pointer the graph clears when it goes first; the
    // curve's destructor takes it out again.
    if (FGraph != nullptr)
        FGraph->FLinkedCurves.insert(this);
}

TCurveDataGraph::TCurveDataGraph(TCurveGraphLink *aGraph, int32_t NumPoints, bool anIsVector,
                                 const QString &aLegendStr)
    : TCurveDataBase(NumPoints, anIsVector), FOrgDate(Now()), FGraph(aGraph)
{
    if (FGraph != nullptr)
        FGraph->FLinkedCurves.insert(this);
    Set_LegendStr(aLegendStr);
}

TCurveDataGraph::TCurveDataGraph(TCurveGraphLink *aGraph, const TCurvePointsRec &SharedXAxis,
                                 bool anIsVector)
    : TCurveDataGraph(aGraph)
{
    // A virtual call from a constructor ends in this class's own Reset_Shared; an override in a
    // descendant would not run here.
    Reset_Shared(SharedXAxis, anIsVector, false);
}

TCurveDataGraph::~TCurveDataGraph()
{
    // The order matters: the numbering lets go while the curve's name, style and index still
    // exist, and FOnFree still sees the curve linked to its graph. The graph is told last, when
    // the curve is already out of its set, so during that notice it no longer finds the curve
    // there.
    if (FNumbering != nullptr)
        FNumbering->Leave(*this);
    if (FOnFree)
        FOnFree(this);
    if (FGraph != nullptr) {
        FGraph->FLinkedCurves.erase(this);
        FGraph->NotifyCurveDestroyed(this);
    }
}

// Needs a curve made with new, and the caller's pointer is dead afterwards. Both refusals come
// before anything changes: 225 without a graph, 226 for a curve on a shared abscissa. The graph
// lets go of the curve first; the destructor then does the unlinking and the notice.
void TCurveDataGraph::Delete()
{
    if (FGraph == nullptr)
        throw EMVSystem(225);
    if (xAxisShared())
        throw EMVSystem(226);
    FGraph->Remove_Curve(this);
    delete this;
}

void TCurveDataGraph::AfterLoad()
{
    TCurveDataBase::AfterLoad();
}

// Gives a loaded curve the family's abscissa to refer to; a curve with its own abscissa is left
// alone.
void TCurveDataGraph::AfterLoad_SetSharedXAxis(const TCurvePointsRec &aXAxis)
{
    if (!xAxisShared())
        return;
    // A curve may use fewer points than the family has, but not more: with 100 family points a
    // count of 100 passes, while 101 would let readers run past the array and counts as a broken
    // stream.
    if (FCount > aXAxis.N)
        throw EBrokenStream();
    FXAxis.R = aXAxis.R;
    FXAxis.N = aXAxis.N;
}

void TCurveDataGraph::Assign(const TCurveDataBase &Source, bool ForceUnshared, bool KeepAnnots)
{
    if (&Source == this)
        return;
    // Counted anew also when the copy fails halfway.
    try {
        Assign_Keeping(Source, ForceUnshared, KeepAnnots);
    } catch (...) {
        NumberingChanged();
        throw;
    }
    NumberingChanged();
}

// The base copy runs through this class's own StreamReader, which overwrites the texts and the
// date along with the data. They are therefore saved before the copy and put back after it when
// KeepAnnots asks for the target's own.
void TCurveDataGraph::Assign_Keeping(const TCurveDataBase &Source, bool ForceUnshared,
                                     bool KeepAnnots)
{
    const TDateTime orgDate = FOrgDate;
    const QString orgInfo = FOrgInfoStr;
    const QString name = FCurvename;
    const QString file = FFilename;
    const QString legend = FLegendStr;
    const QString history = FHistoryStr;
    // A source that is no graph curve writes the base block alone. The flag makes Read_GraphStream
    // stop after that block instead of reading on for a graph block that was never written.
    FReadBaseOnly = dynamic_cast<const TCurveDataGraph *>(&Source) == nullptr;
    try {
        TCurveDataBase::Assign(Source, ForceUnshared, KeepAnnots);
    } catch (...) {
        // The flag must not outlive the copy, or the next ordinary load would leave out the graph
        // block.
        FReadBaseOnly = false;
        throw;
    }
    FReadBaseOnly = false;
    if (KeepAnnots) {
        FOrgDate = orgDate;
        FOrgInfoStr = orgInfo;
        FCurvename = name;
        FFilename = file;
        FLegendStr = legend;
        FHistoryStr = history;
    }
}

// The copy belongs to the caller and is linked to aGraph, which may be null. Its texts come from
// this curve, and its copy mark is the source's own; Set_IsCopy is a separate step.
std::unique_ptr<TCurveDataGraph> TCurveDataGraph::MakeCopy(bool aForceUnshared,
                                                           TCurveGraphLink *aGraph) const
{
    auto copy = std::make_unique<TCurveDataGraph>(aGraph);
    copy->Assign(*this, aForceUnshared, false);
    return copy;
}

// ---------------------------------------------------------------------------
// Stream

void TCurveDataGraph::StreamWriter(TKStreamer &S) const
{
    // The base block comes first because the reader starts with it, and because a reader that
    // wants only the base data can stop after it.
    TCurveDataBase::StreamWriter(S);
    S.WriteBegin(cCurveGraphVersion);
    S.WriteBoolean(FIsCopy);
    S.WriteType(FOrdiLocation);
    S.WriteType(FCurveSourceType);
    StreamWriter_CurvePaintStyleRec(FCurvePaintStyle, S);
    S.WriteString(FLegendStr);
    S.WriteString(FHistoryStr);
    S.WriteString(FCurvename);
    S.WriteString(FFilename);
    S.WriteString(FOrgInfoStr);
    S.WriteDateTime(FOrgDate);
    S.WriteInt(FDataSetIndex);
    S.WriteID(RefID);
    S.WriteString(FExtStr);
    S.WriteEnd();
}

void TCurveDataGraph::StreamReader(TKStreamer &S, bool WithID)
{
    // Counted anew also when the stream breaks halfway.
    try {
        Read_GraphStream(S, WithID);
    } catch (...) {
        NumberingChanged();
        throw;
    }
    NumberingChanged();
}

void TCurveDataGraph::Read_GraphStream(TKStreamer &S, bool WithID)
{
    TCurveDataBase::StreamReader(S, WithID);
    // Cleared ahead of the early return, since the base block alone already replaces the values
    // that the marker text was made from.
    FMarkerStr.clear();
    if (FReadBaseOnly)
        return;
    S.ReadBegin(cCurveGraphVersion);
    S.ReadBoolean(FIsCopy, 0, 0);
    StreamReader_Enum(S, FOrdiLocation, 0, 0);
    StreamReader_Enum(S, FCurveSourceType, 0, 0);
    StreamReader_CurvePaintStyleRec(S, FCurvePaintStyle);
    // Legends and names are short; histories and origins grow with every step.
    S.ReadString(FLegendStr, 0, 0, 0);
    S.ReadString(FHistoryStr, 0, 0, -1);
    S.ReadString(FCurvename, 0, 0, 0);
    S.ReadString(FFilename, 3, 0, 0);
    S.ReadString(FOrgInfoStr, 2, 0, -1);
    S.ReadDateTime(FOrgDate, 2, 0);
    S.ReadInt(FDataSetIndex, 3, 0);
    int64_t refID = RefID;
    S.ReadID(refID, 0, 0);
    // The ID is read in either case to keep the place in the stream, but taken over only with
    // WithID; a curve read without it keeps its own RefID.
    if (WithID)
        RefID = refID;
    S.ReadString(FExtStr, 4, 0, 0);
    S.ReadEnd();
}

// ---------------------------------------------------------------------------
// Allocation and sharing: every change of the data voids the marker text.

void TCurveDataGraph::DataChanged()
{
    // The overrides below call this before the base operation, so the old read-out is gone even
    // when an allocation then throws. Aborted is taken back too: a curve that is filled anew no
    // longer shows as aborted.
    FMarkerStr.clear();
    Aborted = false;
}

void TCurveDataGraph::Adjust_Alloc_Data()
{
    DataChanged();
    TCurveDataBase::Adjust_Alloc_Data();
}

void TCurveDataGraph::Extend_SharedxAxis(const TCurvePointsRec &aSharedXAxis)
{
    DataChanged();
    TCurveDataBase::Extend_SharedxAxis(aSharedXAxis);
}

void TCurveDataGraph::Reset_Shared(const TCurvePointsRec &aSharedXAxis, bool aIsVector,
                                   bool aSharedOff)
{
    DataChanged();
    TCurveDataBase::Reset_Shared(aSharedXAxis, aIsVector, aSharedOff);
}

void TCurveDataGraph::Reset_Shared(const TCurvePointsRec &aSharedXAxis)
{
    DataChanged();
    TCurveDataBase::Reset_Shared(aSharedXAxis);
}

void TCurveDataGraph::Reset_Add(int32_t NumPoints, int32_t aIsVector)
{
    DataChanged();
    TCurveDataBase::Reset_Add(NumPoints, aIsVector);
}

void TCurveDataGraph::Reset_Mod()
{
    DataChanged();
    TCurveDataBase::Reset_Mod();
}

// ---------------------------------------------------------------------------
// Names and texts

void TCurveDataGraph::Set_DefaultNameStr(int32_t Index)
{
    FCurvename = QStringLiteral("C") + QString::number(Index);
    NumberingChanged();
}

void TCurveDataGraph::Set_Curvename(const QString &aValue)
{
    FCurvename = Make_SafeName(aValue);
    NumberingChanged();
}

void TCurveDataGraph::NumberingChanged()
{
    // Also reached from the base class when the sorting index is set. A curve that no numbering
    // counts has FNumbering null and tells nobody.
    if (FNumbering != nullptr)
        FNumbering->Changed(*this);
}

QString TCurveDataGraph::LegendStr() const
{
    // A curve without legend text is labelled with its y-axis value, which tells the curves of a
    // family apart.
    if (FLegendStr.isEmpty())
        return Num(FYAxis, 3, ut_SCI);
    return Join_FirstLines(FLegendStr, QString());
}

// A legend that ends in a line break is locked: ordinary setting leaves it as it is. A leading
// null character forces the new text in and is itself dropped. With the legend locked as A,
// setting B changes nothing, while a null character followed by B gives B, unlocked, so that later
// calls can replace it again.
void TCurveDataGraph::Set_LegendStr(const QString &aValue)
{
    if (!aValue.isEmpty() && aValue.at(0) == QChar(0))
        FLegendStr = aValue.mid(1);
    else if (!EndsWithCRLF(FLegendStr))
        FLegendStr = aValue;
}

void TCurveDataGraph::Set_UserLegendStr(const QString &aValue)
{
    // The added line end is the mark that Set_LegendStr tests, so a text given by the user
    // survives later automatic ones. The user's own text replaces a locked legend without asking.
    FLegendStr = Add_CRLF(aValue);
}

// Writes the legend directly, past the lock that Set_LegendStr respects. A given text wins;
// without one, imported and interfaced curves get a text built from their origin, and other
// sources keep the legend they have.
void TCurveDataGraph::Setup_LegendStr(const QString &aLegendStr)
{
    if (!aLegendStr.isEmpty()) {
        FLegendStr = aLegendStr;
        return;
    }
    switch (FCurveSourceType) {
    case gst_Imported:
        // Data sets count from 0 inside and from 1 in the text, so index 0 reads as 1. The sum is
        // formed in 64 bits because the largest 32-bit index plus 1 would overflow.
        FLegendStr = QStringLiteral("%1, %2").arg(ShortenPathDots(FFilename),
                                                   QString::number(int64_t(FDataSetIndex) + 1));
        break;
    case gst_Interfaced: {
        // Shows the parameter that serves as the y-axis, with six significant digits.
        const TCurveParamTypes p = ExtParam.AsYAxis;
        FLegendStr = QStringLiteral("Linked to: %1=%2")
                         .arg(Get_CurveParamShortName(p),
                              QString::number(ExtParam.Params()[p], 'g', 6));
        break;
    }
    default:
        break;
    }
}

void TCurveDataGraph::Set_Filename(const QString &aFilename, int32_t DataSetIndex)
{
    FFilename = aFilename;
    FDataSetIndex = DataSetIndex;
}

void TCurveDataGraph::Set_IsCopy()
{
    FIsCopy = true;
    Set_HistoryStr(QStringLiteral("Copied"));
    // A copy no longer follows the link it was taken from. As an indifferent curve it loses the x
    // in its legend prefix, and Setup_LegendStr no longer builds a link text for it.
    if (FCurveSourceType == gst_Interfaced)
        FCurveSourceType = gst_InDifferent;
}

// ---------------------------------------------------------------------------
// Legends

void TCurveDataGraph::FormatGraphLegend(bool WithLoc, bool WithName, bool OnlyLegend, QString &S1,
                                        QString &S2, QString &S3) const
{
    // The short form puts the legend into S1 and the marker text into S3; prefix and state notes
    // are left out.
    if (OnlyLegend) {
        S1 = LegendStr();
        S2.clear();
        S3 = FMarkerStr;
        return;
    }
    // The letters stand in a fixed order: source, domain, side, copy. A created frequency curve on
    // the left ordinate, copied and named C3, gets gFLC, "C3": as its prefix when both place and
    // name are asked for.
    QString prefix = QString::fromLatin1(SourceLetter(FCurveSourceType)) +
                     QString::fromLatin1(DomainLetter(Domain()));
    if (WithLoc && FOrdiLocation == olt_Left)
        prefix += QLatin1Char('L');
    else if (WithLoc && FOrdiLocation == olt_Right)
        prefix += QLatin1Char('R');
    if (FIsCopy)
        prefix += QLatin1Char('C');
    if (WithName)
        prefix = prefix.isEmpty() ? QStringLiteral("\"%1\": ").arg(FCurvename)
                                  : QStringLiteral("%1, \"%2\": ").arg(prefix, FCurvename);
    else if (!prefix.isEmpty())
        prefix += QStringLiteral(": ");
    S1 = prefix;
    S2 = LegendStr();

    QString state;
    // A hidden curve shows no marker and no scaling notes, since nothing of it is drawn that they
    // could explain. Aborted and in process are still told below.
    if (HideCurve()) {
        state = QStringLiteral("hidden, ");
    } else {
        if (!FMarkerStr.isEmpty())
            state += FMarkerStr + QStringLiteral(", ");
        if (!FExtStr.isEmpty())
            state += FExtStr + QStringLiteral(", ");
        const double ref = Scaling.Props.LevelRef;
        if (ref > 0 && ref != 1)
            state += QStringLiteral("level scaled, ");
        // These notes go by the HasScale and HasPhase flags, not by the numbers, so whoever
        // changes a scaling must also refresh its flag.
        if (Scaling.ScaleValue.HasScale)
            state += QStringLiteral("values scaled, ");
        if (Scaling.Phase.HasPhase)
            state += QStringLiteral("phase scaled, ");
        if (Scaling.ScaleXAxis.HasScale)
            state += QStringLiteral("x-axis scaled, ");
    }
    if (Aborted)
        state += QStringLiteral("aborted, ");
    if (IsProcessing())
        state += QStringLiteral(" (in process)");
    // Most notes bring their own trailing comma, whichever of them comes last; the one left over
    // at the end is trimmed here.
    S3 = Trim_Separators(state);
}

QString TCurveDataGraph::FormatGraphLegend(bool WithLoc, bool WithName, bool OnlyLegend) const
{
    QString S1, S2, S3;
    FormatGraphLegend(WithLoc, WithName, OnlyLegend, S1, S2, S3);
    QString r = S1 + S2;
    if (!S3.isEmpty())
        r += QStringLiteral(", ") + S3;
    return r;
}

QString TCurveDataGraph::FormatGraphLegend_Hint() const
{
    QString r = Get_CurveSourceName(FCurveSourceType) + QStringLiteral(", ");
    if (FIsCopy)
        r += QStringLiteral("Copied, ");
    if (FOrdiLocation == olt_Left)
        r += QStringLiteral("Left ordinate, ");
    else if (FOrdiLocation == olt_Right)
        r += QStringLiteral("Right ordinate, ");
    if (HideCurve())
        r += QStringLiteral("Hidden, ");
    if (Aborted)
        r += QStringLiteral("Aborted");
    return Trim_Separators(r);
}

// ---------------------------------------------------------------------------
// Marker read-outs

void TCurveDataGraph::Setup_MarkerStrings(bool aShowMarker, bool aShowDiff, double ax1, double ax2,
                                          TBodeTypes aBodeType, int32_t aDeci)
{
    // Cleared first, so that switching the marker off also removes the old text.
    FMarkerStr.clear();
    if (!aShowMarker)
        return;
    try {
        FMarkerStr = aShowDiff ? MarkerDiffText(ax1, ax2, aBodeType, aDeci)
                               : MarkerValueText(ax1, aBodeType, aDeci);
    } catch (...) {
        // A read-out is an extra: when the values cannot be read or formatted, the curve goes
        // without a marker text and the caller carries on.
        FMarkerStr.clear();
    }
}

QString TCurveDataGraph::MarkerValueText(double ax1, TBodeTypes aBodeType, int32_t aDeci) const
{
    if (!ValidData())
        return QString();
    const Complex v = Get_Value_BodeType(aBodeType, ax1, false, false);
    // For the two-part views: the first part in the given unit, then the phase in degrees, as the
    // view puts it in y.
    const auto two = [&](TUnitTypes aFirst) {
        return Num(v.x, aDeci, aFirst) + QStringLiteral(", ") + Num(v.y, aDeci, ut_Degree);
    };
    QString text;
    switch (aBodeType) {
    case btLevel:
        text = Num(v.x, aDeci, ut_Level);
        break;
    case btPhase:
        text = Num(v.x, aDeci, ut_Degree);
        break;
    case btComplex:
        text = Complex_ToUnitStr(v, aDeci, ValUnits);
        break;
    case btAmplPhase:
    case btMagPhase:
        text = two(ValUnits);
        break;
    case btLevelPhase:
        text = two(ut_Level);
        break;
    default:
        text = Num(v.x, aDeci, ValUnits);
        break;
    }
    return QStringLiteral("M = ") + text;
}

QString TCurveDataGraph::MarkerDiffText(double ax1, double ax2, TBodeTypes aBodeType,
                                        int32_t aDeci) const
{
    if (!ValidData())
        return QString();
    // Both points are read as complex values whatever the view, because difference and ratio are
    // formed on the vectors; a difference of two magnitudes would lose the phase between them.
    const Complex z1 = Get_Value_BodeType(btComplex, ax1, false, false);
    const Complex z2 = Get_Value_BodeType(btComplex, ax2, false, false);
    // Below this magnitude the first value counts as zero and no ratio is formed, which keeps the
    // division away from a vanishing divisor.
    const bool z1Zero = ComplexAbs(z1) < 1e-100;
    // The units of the two values cancel in a ratio, so ratios are shown in this unit and
    // differences in ValUnits.
    const TUnitTypes bare = UnitType_Notation(ValUnits);
    const auto part = [&](const Complex &z, TUnitTypes aUnit) {
        switch (aBodeType) {
        case btReal:
            return Num(z.x, aDeci, aUnit);
        case btImag:
            return Num(z.y, aDeci, aUnit);
        default:
            return Complex_ToUnitStr(z, aDeci, aUnit);
        }
    };
    // The ratio in the view, without the level reference: the level of the
    // ratio itself.
    const auto ratioView = [&] {
        Complex r = Value_ToBodeView(IsVector(), Is10LogLevel(), aBodeType, LevelRefdB(),
                                     ComplexDiv(z2, z1));
        return r;
    };
    switch (aBodeType) {
    case btReal:
    case btImag:
    case btComplex: {
        QString text = QStringLiteral("M: d= ") + part(ComplexSub(z2, z1), ValUnits);
        if (!z1Zero)
            text += QStringLiteral(", r= ") + part(ComplexDiv(z2, z1), bare);
        return text;
    }
    case btLevel:
    case btLevelPhase: {
        if (z1Zero)
            return QString();
        const Complex r = ratioView();
        // The view has already taken the level reference off, which is right for a value but not
        // for a ratio, so it is added back. With values 1 and 10, a 20-log level and a reference
        // of -94 dB, the view gives 20 + 94 = 114, and 114 - 94 = 20 dB is shown.
        QString text = QStringLiteral("M: r= ") + Num(r.x + LevelRefdB(), aDeci, ut_Level);
        if (aBodeType == btLevelPhase)
            text += QStringLiteral(", ") + Num(r.y, aDeci, ut_Degree);
        return text;
    }
    case btPhase: {
        // The plain difference of the two phases as shown, second less first, and not the phase of
        // the ratio: it is not folded back into one turn. Phases of 170 and -170 degrees give
        // -340.
        const double d = Get_Value_BodeType(btPhase, ax2, false, false).x -
                         Get_Value_BodeType(btPhase, ax1, false, false).x;
        return QStringLiteral("M: d= ") + Num(d, aDeci, ut_Degree);
    }
    case btAmpl:
    case btMag:
    case btAmplPhase:
    case btMagPhase: {
        // Nothing can be related to a zero first value; the empty text leaves the curve without a
        // marker note.
        if (z1Zero)
            return QString();
        const Complex r = ratioView();
        QString text = QStringLiteral("M: r= ") + Num(r.x, aDeci, bare);
        if (aBodeType == btAmplPhase || aBodeType == btMagPhase)
            text += QStringLiteral(", ") + Num(r.y, aDeci, ut_Degree);
        return text;
    }
    }
    return QString();
}

// ---------------------------------------------------------------------------
// Property sheets

void TCurveDataGraph::Add_DataProperties(QStringList &aLines,
                                         const TGraphPropertySet &aPropertySet) const
{
    // Appends to the caller's lines and leaves those already there. The sections come in a fixed
    // order, whatever the order in the property set.
    const auto has = [&](TGraphPropertyTypes t) { return InPropertySet(t, aPropertySet); };
    const auto x6 = [&](double x) { return Num(x, 6, xUnits); };
    if (has(gpy_xAxis)) {
        aLines.append(QStringLiteral("x-axis"));
        aLines.append(QStringLiteral("  Total number of points = ") + QString::number(NumPoints()));
        aLines.append(QStringLiteral("  Domain type            = ") + Get_DomainName(Domain()));
        aLines.append(QStringLiteral("  Units                  = ") +
                      Get_UnitLabel(xUnits, false, ubt_NoBracket, true));
        if (ValidData()) {
            QString line = QStringLiteral("  Axis type              =");
            // Steps of zero width count here, so points that share an abscissa show up as a
            // smallest dx of 0.
            const TMinMaxRec d = Calc_DeltaXMinMax(false);
            if (IsXAxisLinear()) {
                line = QStringLiteral("%1 linear, dx = %2").arg(line, x6(d.min));
                // A second step width is given only when the two differ by more than rounding,
                // relative 1e-12.
                if (!SameValueRel(d.min, d.max, 1e-12))
                    line = QStringLiteral("%1 ... %2").arg(line, x6(d.max));
            } else {
                line = QStringLiteral("%1 warped, dx = %2 ... %3").arg(line, x6(d.min), x6(d.max));
                if (IsXAxisLogarithmic())
                    line = QStringLiteral("%1, log, pts/oct (tot) = %2")
                               .arg(line, Num(PointsPerOctave(), 3, ut_SCI));
            }
            aLines.append(line);
        } else {
            aLines.append(QStringLiteral("No data available"));
        }
        aLines.append(QStringLiteral("  Total range            = %1 ... %2").arg(x6(xMin()), x6(xMax())));
        if (Scaling.ScaleXAxis.HasScale) {
            aLines.append(QStringLiteral("  Scaling"));
            aLines.append(QStringLiteral("    Shift   = ") + x6(Scaling.ScaleXAxis.Shift));
            aLines.append(QStringLiteral("    Scaling = ") + Num(Scaling.ScaleXAxis.Stretch, 6, ut_SCI));
        }
    }
    // A window that works on the phase alone does not limit the points in use, so it gets no line
    // here.
    if (has(gpy_xProcWin) && IsProcWinActive(true)) {
        TMinMaxRec r;
        int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
        if (Get_Range_ProcWin(r, i1, i2, imin, imax)) {
            const QString line = QStringLiteral("  Process window =");
            // A last index below the first means that the window lies between two neighbouring
            // points, so its bounds are shown instead of a count. Otherwise both ends count:
            // indices 3 to 7 give N = 5.
            if (i2 < i1)
                aLines.append(QStringLiteral("%1 in-between two points, %2 ... %3")
                                  .arg(line, x6(r.min), x6(r.max)));
            else
                aLines.append(QStringLiteral("%1 N = %2").arg(line).arg(int64_t(i2) - i1 + 1));
        }
    }
    if (has(gpy_Parameters)) {
        aLines.append(QStringLiteral(" "));
        aLines.append(QStringLiteral("Parameters"));
        // Runs over the parameter kinds by number, so they must follow one another without gaps
        // from cpy_x1 to cpy_Param. The texts count from 1, and the y-axis line below uses the
        // same numbering.
        for (int p = cpy_x1; p <= cpy_Param; ++p)
            aLines.append(QStringLiteral("  %1)  ").arg(p + 1) +
                          Get_CurveParamText(TCurveParamTypes(p), ExtParam));
        aLines.append(QStringLiteral("  Used for y-axis   = ") +
                      QString::number(int32_t(ExtParam.AsYAxis) + 1));
        aLines.append(QStringLiteral("  Driving is rms    = ") +
                      (ExtParam.DrvIsRms ? QStringLiteral("true") : QStringLiteral("false")));
        aLines.append(QStringLiteral("  Coordinate system = ") +
                      Get_CoordSystemName(ExtParam.CoordType));
    }
    if (has(gpy_Values)) {
        aLines.append(QStringLiteral(" "));
        aLines.append(QStringLiteral("Values"));
        Add_CurveFormatText(IsVector(), IsContPhase(), aLines);
        aLines.append(QStringLiteral("  Units      = %1")
                          .arg(Get_UnitLabel(ValUnits, false, ubt_NoBracket, true)));
        aLines.append(QStringLiteral("  Level Type = %1")
                          .arg(Get_LevelTypeText(Scaling.Props.LevelType, QStringLiteral(": "))));
        aLines.append(QStringLiteral("  Level Ref  = %1").arg(Num(Scaling.Props.LevelRef, 6, ut_SCI)));
        if (Scaling.ScaleValue.HasScale || Scaling.Phase.HasPhase) {
            aLines.append(QStringLiteral("  Scaling"));
            Add_ScalingText(Scaling.ScaleValue, Scaling.Phase, !IsVector(), 4, aLines, ValUnits);
        }
    }
    if (has(gpy_Status)) {
        aLines.append(QStringLiteral(" "));
        aLines.append(QStringLiteral("Status"));
        // An ordinate that is not the right one is listed as left here, whereas the legend hint
        // names a side only when one is set.
        aLines.append(FOrdiLocation == olt_Right ? QStringLiteral("  Right axis")
                                                 : QStringLiteral("  Left axis"));
        QString source = QStringLiteral("  ") + Get_CurveSourceName(FCurveSourceType);
        if (FCurveSourceType == gst_Interfaced)
            source += QStringLiteral(", ") + LinkIDStr;
        aLines.append(source);
        if (IsCircularCompleted)
            aLines.append(QStringLiteral("  Circular completed"));
        if (HideCurve())
            aLines.append(QStringLiteral("  Hidden"));
        if (FIsCopy)
            aLines.append(QStringLiteral("  Copied"));
        if (Aborted)
            aLines.append(QStringLiteral("  Aborted"));
    }
}

void TCurveDataGraph::Add_OrgProperties(QStringList &aLines) const
{
    aLines.append(QStringLiteral("Info of Origin"));
    aLines.append(QStringLiteral(" "));
    aLines.append(QStringLiteral("Time stamp           = ") + DateTimeText(FOrgDate));
    aLines.append(QStringLiteral("External link handle = ") + LinkIDStr);
    aLines.append(QStringLiteral("Internal Lumen handle = ") + QString::number(FID));
    aLines.append(QStringLiteral(" "));
    aLines.append(QStringLiteral(" "));
    if (!FOrgInfoStr.isEmpty())
        aLines.append(FOrgInfoStr.split(QStringLiteral("\r\n")));
}

// ---------------------------------------------------------------------------
// State

bool TCurveDataGraph::CompareInterfaced(const QString &aLinkIDStr) const
{
    // A copy may still hold the link text of its source, but it does not stand for that link.
    return !FIsCopy && FCurveSourceType == gst_Interfaced && Str_SameText(LinkIDStr, aLinkIDStr);
}

void TCurveDataGraph::Get_CurveParam(TCurveParamRec &P) const
{
    P.Scaling = Scaling;
    P.IsVector = IsVector();
    P.SourceType = FCurveSourceType;
}

void TCurveDataGraph::Set_CurvePaintStyle(const TCurvePaintStyleRec &aValue)
{
    FCurvePaintStyle = aValue;
    NumberingChanged();
}

void TCurveDataGraph::Set_ColorIndex(int32_t aValue)
{
    FCurvePaintStyle.ColorIndex = aValue;
    NumberingChanged();
}

void TCurveDataGraph::Set_HideCurve(bool aValue)
{
    FCurvePaintStyle.Hide = aValue;
    // The flag is set in any case; only a graph that shows curves has something to update.
    if (FGraph != nullptr && FGraph->IsCurveGraph())
        FGraph->AfterShowHideCurves();
}

bool TCurveDataGraph::Selected() const
{
    // The selection is kept by the graph, not by the curve, so asking for it without a graph is an
    // error and not a plain no.
    if (FGraph == nullptr)
        throw EMVSystem(221);
    return FGraph->Get_CurveSelected(this);
}

void TCurveDataGraph::Set_Selected(bool aValue)
{
    if (FGraph == nullptr)
        throw EMVSystem(215);
    FGraph->Set_CurveSelected(this, aValue);
}

// ---------------------------------------------------------------------------
// The graph's processing window

bool TCurveDataGraph::IsProcWinActive(bool aCheckOnlyPhase) const
{
    // True also promises that FGraph and its window exist, and the callers below use both without
    // testing again. With aCheckOnlyPhase a window that works on the phase alone counts as
    // inactive: callers that want the range ask with true, callers that weight values with false.
    if (FIgnoreProcWindow || FGraph == nullptr)
        return false;
    const TCurveProcWinLink *w = FGraph->ProcWin();
    if (w == nullptr || !FGraph->ProcWinActive())
        return false;
    return !aCheckOnlyPhase || !w->OnlyPhase();
}

Complex TCurveDataGraph::Apply_ProcWin(const Complex &z, double f) const
{
    if (!IsProcWinActive(false))
        return z;
    const TCurveProcWinLink *w = FGraph->ProcWin();
    const double weight = w->Calc_Window(f);
    // Full weight returns the value untouched, so points inside the window keep their exact bits
    // and skip the way through magnitude and phase.
    if (weight >= 1)
        return z;
    // Here x is the amplitude and y the continuous phase. Only the amplitude takes the weight, and
    // a phase-only window leaves such a curve as it is.
    if (IsVector() && IsContPhase()) {
        if (w->OnlyPhase())
            return z;
        return {z.x * weight, z.y};
    }
    // The magnitude stays and the angle shrinks towards 0. For z = 2i and a weight of 0.5, a is 2
    // and the angle goes from 90 to 45 degrees, which gives about 1.414 + 1.414i.
    if (w->OnlyPhase()) {
        const double a = ComplexAbs(z);
        const double p = ArcTan2Safe(z.y, z.x) * weight;
        return {a * std::cos(p), a * std::sin(p)};
    }
    return {z.x * weight, z.y * weight};
}

Complex TCurveDataGraph::Get_Value_Org(int32_t aIndex) const
{
    const Complex z = TCurveDataBase::Get_Value_Org(aIndex);
    if (!IsProcWinActive(false))
        return z;
    // The window is laid over the abscissa as shown, so the weight is taken at the scaled abscissa
    // and not at the stored one.
    return Apply_ProcWin(z, Get_xAxisValue(aIndex));
}

Complex TCurveDataGraph::Get_Value_Org(double ax, bool aContinued) const
{
    // Without an active window the base reading does; the code below is needed only to put the
    // weight on at the right place.
    if (!IsProcWinActive(false))
        return TCurveDataBase::Get_Value_Org(ax, aContinued);
    // The stored values interpolated at ax, weighted once, at ax.
    if (!ValidData())
        return Complex{};
    // Filled from Get_Value_Raw on purpose: Get_Value_Org would weight both neighbours before the
    // weight at ax comes on top. Values 10 at 1 and 20 at 2 give 15 at 1.5, and with a weight of
    // 0.5 there the result is 7.5.
    Complex z;
    if (ax < xMin() || ax > xMax()) {
        // Outside the curve the value is 0, or the nearest end point's when continued; that one is
        // still weighted at ax, not at the end point.
        if (!aContinued)
            return Complex{};
        z = Get_Value_Raw(ax < xMin() ? 0 : FCount - 1);
    } else {
        const int32_t i = Get_xAxisIndex(ax);
        // The last point has no right neighbour to interpolate with, so it is taken as it is; this
        // also serves a curve of one point.
        z = i >= FCount - 1 ? Get_Value_Raw(FCount - 1)
                            : InterpolateLin_Complex(Get_Value_Raw(i), Get_xAxisValue(i),
                                                     Get_Value_Raw(i + 1), Get_xAxisValue(i + 1), ax);
    }
    return Apply_ProcWin(z, ax);
}

// Acts on the graph's window and so on the other curves that read through it too. Without an
// active window the call does nothing.
void TCurveDataGraph::RectWin_Apply()
{
    if (IsProcWinActive(false))
        FGraph->ProcWin()->Set_ApplyRectWin(true);
}

void TCurveDataGraph::RectWin_Reset()
{
    if (IsProcWinActive(false))
        FGraph->ProcWin()->Set_ApplyRectWin(false);
}

// Only narrows the range: a window from 100 to 1000 turns 20 to 500 into 100 to 500. A range that
// misses the window comes out reversed, 20 to 50 becoming 100 to 50. The result tells only whether
// the curve has data, not whether anything is left.
bool TCurveDataGraph::Correct_Range_ProcWin(TMinMaxRec &axRange) const
{
    const bool result = ValidData();
    if (result && IsProcWinActive(true)) {
        const TCurveProcWinLink *w = FGraph->ProcWin();
        double b = 0;
        if (w->Get_LowerBound(b) && b > axRange.min)
            axRange.min = b;
        if (w->Get_UpperBound(b) && b < axRange.max)
            axRange.max = b;
    }
    return result;
}

bool TCurveDataGraph::Get_Range_ProcWin(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2,
                                        int32_t &aimin, int32_t &aimax) const
{
    // Starts from the whole curve, which counts as a range from two points on; an empty curve
    // gives last indices of -1 and false.
    axRange = xRange();
    ai1 = aimin = 0;
    ai2 = aimax = NumPoints() - 1;
    bool result = aimin < aimax;
    if (IsProcWinActive(true)) {
        const TCurveProcWinLink *w = FGraph->ProcWin();
        bool taken = false;
        double b = 0;
        // A bound replaces the end of the range outright, even where it lies beyond the curve,
        // unlike Correct_Range_ProcWin, which only narrows. The ends are then put in order,
        // because the index search expects min below max.
        if (w->Get_LowerBound(b)) {
            axRange.min = b;
            taken = true;
        }
        if (w->Get_UpperBound(b)) {
            axRange.max = b;
            taken = true;
        }
        MinMax_Order(axRange);
        // Only a window that set a bound calls for a search; otherwise the indices of the whole
        // curve stand.
        if (taken)
            result = RangeToIndex(axRange, ai1, ai2, aimin, aimax);
    }
    return result;
}

bool TCurveDataGraph::Get_Range_ProcWin(TMinMaxRec &axRange, int32_t &ai1, int32_t &ai2) const
{
    int32_t imin = 0, imax = 0;
    return Get_Range_ProcWin(axRange, ai1, ai2, imin, imax);
}

bool TCurveDataGraph::Get_Range_ProcWin(int32_t &ai1, int32_t &ai2) const
{
    TMinMaxRec r;
    // Stricter than the forms above: at least two points must lie in the range. HasDataProcWin
    // rests on this.
    return Get_Range_ProcWin(r, ai1, ai2) && ai1 < ai2;
}

bool TCurveDataGraph::Get_Range_ProcWin(TMinMaxRec &axRange) const
{
    axRange = xRange();
    return Correct_Range_ProcWin(axRange);
}

TMinMaxRec TCurveDataGraph::Get_Range_ProcWin() const
{
    TMinMaxRec r;
    Get_Range_ProcWin(r);
    return r;
}

// Both ends belong to the range: an x equal to a bound of the window, or to the first or last
// abscissa, is inside.
bool TCurveDataGraph::IsInProcWinRange(double x) const
{
    if (x < xMin() || x > xMax())
        return false;
    if (IsProcWinActive(true)) {
        const TCurveProcWinLink *w = FGraph->ProcWin();
        double b = 0;
        if (w->Get_LowerBound(b) && x < b)
            return false;
        if (w->Get_UpperBound(b) && x > b)
            return false;
    }
    return true;
}

bool TCurveDataGraph::HasDataProcWin() const
{
    int32_t i1 = 0, i2 = 0;
    return Get_Range_ProcWin(i1, i2);
}

// How near to zero the abscissas in use come, for an axis that cannot show zero itself. A range on
// one side of zero answers with its nearer end: 20 to 500 gives 20, and -50 to -2 gives 2. A
// result of 0 means that no distance was found.
double TCurveDataGraph::DistanceToZeroForLogGrids() const
{
    TMinMaxRec r;
    int32_t i1 = 0, i2 = 0, imin = 0, imax = 0;
    if (!Get_Range_ProcWin(r, i1, i2, imin, imax))
        return 0;
    if (r.min > 1e-30)
        return r.min;
    if (r.max < 1e-30)
        return -r.max;
    // The range takes in zero, so a neighbouring point gives the distance. The index is the last
    // point at or below 0: for -1, 0 and 2 it is the middle one, and the next point gives 2. The
    // tests against imin and imax keep the neighbour within the usable points.
    const int32_t i = Get_xAxisIndex(0);
    if (imin <= i && i < imax)
        return std::fabs(Get_xAxisValue(i + 1));
    if (imin < i && i <= imax)
        return std::fabs(Get_xAxisValue(i - 1));
    return 0;
}

// Compares only what the windows leave, each curve under the window of its own graph. The indices
// must agree as well, so equal abscissas at shifted positions count as different. The cheap tests
// of indices and range ends come before the walk over the points.
bool TCurveDataGraph::HasSameAbscissa(const TCurveDataGraph &CD1) const
{
    TMinMaxRec r0, r1;
    int32_t a1 = 0, a2 = 0, b1 = 0, b2 = 0;
    if (!Get_Range_ProcWin(r0, a1, a2) || !CD1.Get_Range_ProcWin(r1, b1, b2))
        return false;
    if (a1 != b1 || a2 != b2)
        return false;
    if (!SameValueRel(r0.min, r1.min, 1e-12) || !SameValueRel(r0.max, r1.max, 1e-12))
        return false;
    for (int32_t i = a1; i <= a2; ++i)
        if (!SameValueRel(Get_xAxisValue(i), CD1.Get_xAxisValue(i), 1e-12))
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Cropping

namespace {

// Check_Curve on leaving, whatever happened.
struct TCheckCurveOnExit
{
    TCurveDataBase &Curve;
    // Points added one by one leave the curve without a valid range until Check_Curve runs. As a
    // destructor this also covers the early returns and the exceptions below.
    ~TCheckCurveOnExit() { Curve.Check_Curve(); }
};

} // namespace

void Crop_CurveToRange(const TMinMaxRec &axRange, int32_t ai1, int32_t ai2, int32_t aimin,
                       int32_t aimax, TCurveDataBase &aCurve)
{
    TCheckCurveOnExit check{aCurve};
    if (aCurve.xAxisShared())
        throw EMVSystem(226);
    const int32_t kind = aCurve.IsVector() ? 1 : 0;
    // A negative index stands for a range that holds nothing of the curve: it is emptied but stays
    // real or complex as it was.
    if (ai1 < 0 || ai2 < 0) {
        aCurve.Reset_Add(0, kind);
        return;
    }
    // The range falls between two neighbouring points; the curve keeps all its points.
    if (ai2 < ai1)
        return;
    if (ai2 >= aCurve.NumPoints())
        throw ERangeError();
    // An edge point is added when the curve goes on beyond the first or last kept point and that
    // point is not already on the edge. With points at 1, 2, 3, 4 and a range of 1.5 to 3, the
    // kept points are 2 and 3; 1.5 is added below and nothing above, so n is 3.
    const bool addLow =
        aimin < ai1 && !SameValueRel(aCurve.Get_xAxisValue(ai1), axRange.min, 1e-12);
    const bool addHigh =
        ai2 < aimax && !SameValueRel(aCurve.Get_xAxisValue(ai2), axRange.max, 1e-12);
    // Everything is read before the curve is reset, so that a bad index
    // leaves it as it was.
    std::vector<double> xs;
    std::vector<Complex> vs;
    const std::size_t n = std::size_t(ai2 - ai1) + 1 + (addLow ? 1 : 0) + (addHigh ? 1 : 0);
    xs.reserve(n);
    vs.reserve(n);
    const auto edge = [&](double x) {
        // The range is in shown abscissas while Point_Add takes stored ones, so the edge is scaled
        // back first. The points kept from the curve are read in their stored form for the same
        // reason.
        xs.push_back(aCurve.Unscale_xAxis(x));
        // The value comes without the value scaling but, for a graph's curve, with the weight of
        // an active window.
        vs.push_back(aCurve.Get_Value_Org(x, true));
    };
    if (addLow)
        edge(axRange.min);
    for (int32_t i = ai1; i <= ai2; ++i) {
        xs.push_back(aCurve.Get_xAxisValue_Org(i));
        vs.push_back(aCurve.Get_Value_Org(i));
    }
    if (addHigh)
        edge(axRange.max);
    aCurve.Reset_Add(int32_t(n), kind);
    for (std::size_t k = 0; k < n; ++k)
        aCurve.Point_Add(xs[k], vs[k]);
}
