/*
 * Carries curves between graphs as one byte stream, for the clipboard, for drag and drop and for
 * direct copies. On the way out a list of borrowed curves is written by CDsToCurveStream and
 * packed into mime data. On the way in the bytes go into the list's stream, CurveStreamToCDs
 * builds new curves that the list owns, and ClipCurvesToGraph hands them to the target's left or
 * right family. The list, its ownership flag, the stream and the graph properties are shared by
 * these steps, so their order matters. The hooks at the end connect the curve graph's commands to
 * all this.
 */
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"

#include "MVLib/K_Procs_Clipboard.h"
#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtEndian>

#include <random>

namespace {

constexpr int32_t cGraphPropsBlockVersion = 1;
constexpr int32_t cOuterBlockVersion = 1;
// From version 2 on the header holds the nested block of ClipCurveGraphProps_WriteExt;
// Read_ClipHeader looks for it only then, so a header of version 1 can still be read.
constexpr int32_t cClipHeaderVersion = 2;
constexpr int32_t cClipHeaderExtVersion = 1;
constexpr int32_t cCurvesBlockVersion = 1;
// A block header of the current layout: version and end position.
constexpr int64_t cBlockHeaderBytes = 4 + 8;
// The smallest curve: one block's header and trailer.
constexpr int64_t cMinCurveBytes = cBlockHeaderBytes + 4;

// A side other than olt_Left counts as right here, olt_Both included.
bool IsLeft(TOrdiLocTypes aSide)
{
    return aSide == olt_Left;
}

const TKGraph_Curves &AsCurveGraph(const TKGraph_Base &aGraph)
{
    const auto *G = dynamic_cast<const TKGraph_Curves *>(&aGraph);
    if (G == nullptr)
        throw EMVSystem(245);
    return *G;
}

TKGraph_Curves &AsCurveGraph(TKGraph_Base &aGraph)
{
    // The cast only takes off the const that as_const put on; the graph came in as non-const.
    return const_cast<TKGraph_Curves &>(AsCurveGraph(std::as_const(aGraph)));
}

// Counted from the stream's present position, so the answer shrinks as the payload is read.
int64_t BytesLeft(const TKStreamer &S)
{
    return S.Size() - S.Stream()->pos();
}

// Gives direct access to the bytes behind a memory streamer; a streamer on another kind of device
// is refused with an exception.
QBuffer &MemoryOf(const TKStreamer &S)
{
    auto *B = qobject_cast<QBuffer *>(S.Stream());
    if (B == nullptr)
        throw EMVSystem(245);
    return *B;
}

// The curve graph as the rich text sees it: the legend samples of the RTF
// companion are drawn by the graph.
class TCurvesTextLink : public TRichTextGraph
{
public:
    // Only a reference is kept, so the graph must outlive the link.
    explicit TCurvesTextLink(TKGraph_Curves &aGraph) : FGraph(aGraph) {}

    TBkGroundColorRec Get_BkGroundColor(TGraphBkGroundTypes aItem) const override
    {
        return FGraph.Get_BkGroundColor(aItem);
    }
    void Get_FontName(QString &Name) const override { Name = FGraph.Get_FontName(); }
    int32_t Get_FontSize(TGraphLegendTypes LegendType) const override
    {
        return FGraph.Get_FontSize(LegendType);
    }
    int32_t Get_LayoutFontSize() const override { return FGraph.StyleLayout().FFont.Size; }
    bool IsCurveGraph() const override { return FGraph.IsCurveGraph(); }
    bool HasLegends(bool CheckOnItems) const override { return FGraph.HasLegends(CheckOnItems); }
    const TCurveDataBase *Get_CurveOnID(int64_t anID) const override
    {
        return FGraph.Get_CurveOnID(anID);
    }
    void DrawLegend(const TCurveDataBase *CD, QPainter &aCanvas, const TRect &Rect, bool WithText,
                    bool IsSelected, bool IsExternal) const override
    {
        // The graph's DrawLegend wants a non-const TCurveDataGraph, hence both casts. A curve of
        // another class, or null, draws nothing.
        auto *Curve = dynamic_cast<TCurveDataGraph *>(const_cast<TCurveDataBase *>(CD));
        if (Curve != nullptr)
            FGraph.DrawLegend(Curve, aCanvas, Rect, WithText, IsSelected, IsExternal);
    }

private:
    TKGraph_Curves &FGraph;
};

// The copy object of the program, made with the graph units.
std::unique_ptr<TClipCurvesCopy> gClipCurvesCopy;

void ClipCurves_Startup()
{
    gClipCurvesCopy = std::make_unique<TClipCurvesCopy>();
}

void ClipCurves_Shutdown()
{
    gClipCurvesCopy.reset();
}

// The comma expression registers the two hooks while the program's static data is set up; the
// constant itself only gives that call a place to run.
const bool gClipCurvesHooked =
    (Register_GraphUnitsHooks(&ClipCurves_Startup, &ClipCurves_Shutdown), true);

} // namespace

// Null before the startup hook has run and after the shutdown hook; callers must be ready for
// that, as CopyCurves_ToClipboard is.
TClipCurvesCopy *ClipCurvesCopy()
{
    (void)gClipCurvesHooked;
    return gClipCurvesCopy.get();
}

// Drawn at the first call and then the same for the life of the process. It is written into each
// payload, so that MarkAsCopy can tell a cut made here from one made in another process. The range
// starts at 1, so the token is never 0.
uint32_t ClipCurves_ProcessToken()
{
    static const uint32_t Token = [] {
        std::random_device Device;
        std::uniform_int_distribution<uint32_t> Draw(1, UINT32_MAX);
        return Draw(Device);
    }();
    return Token;
}

// Writing, reading and the drop test all take the type from here, so they agree on it. As long as
// CF_MVLibCurves is 0 the format is registered by its name on the spot.
QString ClipCurves_MimeType()
{
    const uint32_t Format =
        CF_MVLibCurves != 0 ? CF_MVLibCurves : RegisterClipboardFormat(cCurvesClipboardFormat);
    return ClipboardFormat_MimeType(Format);
}

// ---------------------------------------------------------------------------
// The graph-properties record

void Get_ClipCurveGraphProps(const TKGraph_Curves &aGraph,
                             const std::vector<TCurveDataGraph *> &aCDs,
                             TClipCurveGraphPropsRec &Props)
{
    // The two flags tell which sides the listed curves use, not which sides of the graph are
    // filled; an empty list leaves both false.
    Props.HasValuesL = false;
    Props.HasValuesR = false;
    for (const TCurveDataGraph *CD : aCDs) {
        Props.HasValuesL = Props.HasValuesL || CD->OrdiLocation() == olt_Left;
        Props.HasValuesR = Props.HasValuesR || CD->OrdiLocation() == olt_Right;
    }
    Props.zLLegendFormat = aGraph.Get_LegendFormat(gar_zLAxis, false);
    Props.zRLegendFormat = aGraph.Get_LegendFormat(gar_zRAxis, false);
    Props.zLBodeType = aGraph.zLBodeType();
    Props.zRBodeType = aGraph.zRBodeType();
    Props.zLAxisType = aGraph.zLAxisType();
    Props.zRAxisType = aGraph.zRAxisType();
}

// Takes the settings of one side of the payload and puts them on either side of the graph, so
// curves copied from the right axis can bring their format, Bode type and axis type to the left
// one.
void Set_ClipCurveGraphProps(TKGraph_Curves &aGraph, TOrdiLocTypes TargetSide,
                             TOrdiLocTypes SourceSide, const TClipCurveGraphPropsRec &Props)
{
    const bool FromLeft = IsLeft(SourceSide);
    const TGraphLegendFormatRec &Format = FromLeft ? Props.zLLegendFormat : Props.zRLegendFormat;
    const TBodeTypes Bode = FromLeft ? Props.zLBodeType : Props.zRBodeType;
    const TAxisTypes Axis = FromLeft ? Props.zLAxisType : Props.zRAxisType;
    if (IsLeft(TargetSide)) {
        aGraph.Set_LegendFormat(gar_zLAxis, Format);
        aGraph.Set_zLBodeType(Bode);
        aGraph.Set_zLAxisType(Axis);
    } else {
        aGraph.Set_LegendFormat(gar_zRAxis, Format);
        aGraph.Set_zRBodeType(Bode);
        aGraph.Set_zRAxisType(Axis);
    }
}

// The order here is the stream's layout and must match ClipCurveGraphProps_Read step by step.
// DeciUnits.D and the axis types are not part of it; they travel in the extension block.
void ClipCurveGraphProps_Write(TKStreamer &S, const TClipCurveGraphPropsRec &Props)
{
    S.WriteBoolean(Props.HasValuesL);
    S.WriteBoolean(Props.HasValuesR);
    S.WriteType(Props.zLLegendFormat.DeciUnits.U);
    S.WriteType(Props.zRLegendFormat.DeciUnits.U);
    S.WriteString(Props.zLLegendFormat.LegendStr);
    S.WriteString(Props.zRLegendFormat.LegendStr);
    S.WriteType(Props.zLBodeType);
    S.WriteType(Props.zRBodeType);
}

namespace {

// Ordinals from a payload are taken only where they name a value.
template <typename T>
void Read_Ordinal(TKStreamer &S, T &aValue)
{
    // Starts from the value already there, and the number is consumed even when it is out of
    // range. An unknown ordinal therefore leaves aValue as it was and the stream in step for the
    // next field.
    int32_t Raw = aValue;
    S.ReadInt(Raw, 0, 0);
    if (Raw >= 0 && Raw <= int32_t(EnumHigh<T>))
        aValue = T(Raw);
}

} // namespace

void ClipCurveGraphProps_Read(TKStreamer &S, TClipCurveGraphPropsRec &Props)
{
    S.ReadBoolean(Props.HasValuesL, 1, 0);
    S.ReadBoolean(Props.HasValuesR, 1, 0);
    Read_Ordinal(S, Props.zLLegendFormat.DeciUnits.U);
    Read_Ordinal(S, Props.zRLegendFormat.DeciUnits.U);
    S.ReadString(Props.zLLegendFormat.LegendStr, 1, 0, 0);
    S.ReadString(Props.zRLegendFormat.LegendStr, 1, 0, 0);
    Read_Ordinal(S, Props.zLBodeType);
    Read_Ordinal(S, Props.zRBodeType);
    // The range flag does not travel in the stream, so it is switched off rather than left at
    // whatever the record held.
    Props.zLLegendFormat.DefRangeActive = false;
    Props.zRLegendFormat.DefRangeActive = false;
}

void ClipCurveGraphProps_WriteExt(TKStreamer &S, const TClipCurveGraphPropsRec &Props)
{
    // A block of its own inside the header, written directly after the fields of
    // ClipCurveGraphProps_Write and read back in the same order.
    S.WriteBegin(cClipHeaderExtVersion);
    S.WriteInt(Props.zLLegendFormat.DeciUnits.D);
    S.WriteInt(Props.zRLegendFormat.DeciUnits.D);
    S.WriteType(Props.zLAxisType);
    S.WriteType(Props.zRAxisType);
    S.WriteEnd();
}

void ClipCurveGraphProps_ReadExt(TKStreamer &S, TClipCurveGraphPropsRec &Props)
{
    S.ReadBegin(cClipHeaderExtVersion);
    S.ReadInt(Props.zLLegendFormat.DeciUnits.D, 1, 0);
    S.ReadInt(Props.zRLegendFormat.DeciUnits.D, 1, 0);
    Read_Ordinal(S, Props.zLAxisType);
    Read_Ordinal(S, Props.zRAxisType);
    S.ReadEnd();
}

// ---------------------------------------------------------------------------
// TClipCurvesBase

TClipCurvesBase::TClipCurvesBase()
    : FSourceApplication(ClipCurves_ProcessToken()), FCurvesStreamer(TKStreamer::Create_Memory())
{}

TClipCurvesBase::~TClipCurvesBase()
{
    Free_CDs();
}

void TClipCurvesBase::Clear()
{
    Free_CDs();
    FCurvesStreamer->Clear();
    FSkipMarkerPos = 0;
}

// Deletes the curves only when the list owns them; borrowed ones are merely forgotten. Afterwards
// the list is empty and counts as borrowing, so a second call does nothing.
void TClipCurvesBase::Free_CDs()
{
    if (FOwnsCDs)
        for (TCurveDataGraph *CD : FCDs)
            delete CD;
    FCDs.clear();
    FOwnsCDs = false;
}

// The ownership flag holds for the whole list, so a borrowed curve may be added only to a list
// that owns none. The caller keeps the curve alive for as long as it is listed.
void TClipCurvesBase::Add_ExternalCurve(TCurveDataGraph *aCD)
{
    FOwnsCDs = false;
    FCDs.push_back(aCD);
}

// The bytes are copied, so the result stays valid after the list is cleared or destroyed.
QByteArray TClipCurvesBase::Get_CurvesStream() const
{
    return QByteArray(FCurvesStreamer->Memory(), qsizetype(FCurvesStreamer->Size()));
}

// Puts the payload straight into the streamer's buffer, dropping the curves and bytes held before.
// Nothing is checked here; CurveStreamToCDs does that.
void TClipCurvesBase::Set_CurvesStream(const QByteArray &aBytes)
{
    Clear();
    QBuffer &B = MemoryOf(*FCurvesStreamer);
    B.buffer() = aBytes;
    FCurvesStreamer->Reset();
}

// Layout: signature, an 8-byte marker, the graph-properties block, then the outer block with the
// header block and the curves block. The marker holds the position of the outer block, so a reader
// can skip the graph properties. FGraphProps is filled on the way, and LegendText relies on it
// later. A source that is not a curve graph throws before the old stream is cleared.
void TClipCurvesBase::CDsToCurveStream(const TKGraph_Base &aSourceGraph)
{
    const TKGraph_Curves &Source = AsCurveGraph(aSourceGraph);
    TKStreamer &S = *FCurvesStreamer;
    S.Clear();
    Get_ClipCurveGraphProps(Source, FCDs, FGraphProps);
    S.WriteFileVersion(cCurvesClipSignature);
    FSkipMarkerPos = S.Stream()->pos();
    // A placeholder, as the length of the properties block is not known yet. With the marker at
    // position p and a properties block of 100 bytes, the outer block starts at p + 8 + 100, and p
    // + 108 is what gets written over the 0.
    S.WriteInt64(0);
    S.WriteBegin(cGraphPropsBlockVersion);
    Source.StreamWriter_GraphProperties(S);
    S.WriteEnd();
    const int64_t OuterPos = S.Stream()->pos();
    S.Stream()->seek(FSkipMarkerPos);
    S.WriteInt64(OuterPos);
    // Back to the end of the properties block; without this the outer block would be written over
    // it.
    S.Stream()->seek(OuterPos);

    S.WriteBegin(cOuterBlockVersion);
    S.WriteBegin(cClipHeaderVersion);
    S.WriteCardinal(FSourceApplication);
    S.WriteBoolean(FIsCutOperation);
    ClipCurveGraphProps_Write(S, FGraphProps);
    ClipCurveGraphProps_WriteExt(S, FGraphProps);
    S.WriteEnd();
    S.WriteBegin(cCurvesBlockVersion);
    // The count goes before the curves, as Read_Curves needs it to know how many to build.
    S.WriteInt(Get_NumCurves());
    for (const TCurveDataGraph *CD : FCDs) {
        // A curve on its family's shared abscissa travels with an abscissa
        // of its own: the pasting graph has no such family.
        if (CD->xAxisShared())
            CD->MakeCopy(true, CD->Graph())->StreamWriter(S);
        else
            CD->StreamWriter(S);
    }
    S.WriteEnd();
    S.WriteEnd();
}

// The marker is 8 bytes anyone can write: it must point after itself and
// leave room for the outer block's header.
void TClipCurvesBase::Seek_OuterBlock(TKStreamer &S)
{
    // Expects the stream to stand at the marker, directly after the signature.
    char Raw[8];
    if (S.Stream()->read(Raw, 8) != 8)
        throw EBrokenStream();
    const int64_t Pos = qFromLittleEndian<int64_t>(Raw);
    // A block header takes 4 + 8 = 12 bytes, so in a payload of 200 bytes the last position
    // accepted is 188. The lower bound keeps the marker from pointing back at the signature or at
    // itself.
    if (Pos < cCurvesClipGraphPropsPos || Pos > S.Size() - cBlockHeaderBytes)
        throw EBrokenStream();
    if (!S.Stream()->seek(Pos))
        throw EBrokenStream();
}

void TClipCurvesBase::Read_ClipHeader(TKStreamer &S, uint32_t &aSource, bool &aIsCut,
                                      TClipCurveGraphPropsRec &aProps)
{
    const int32_t Version = S.ReadBegin(cClipHeaderVersion);
    S.ReadCardinal(aSource, 1, 0);
    S.ReadBoolean(aIsCut, 1, 0);
    ClipCurveGraphProps_Read(S, aProps);
    // For a header of version 1 the units' D part and the axis types keep the values aProps came
    // in with.
    if (Version >= 2)
        ClipCurveGraphProps_ReadExt(S, aProps);
    S.ReadEnd();
}

void TClipCurvesBase::Read_Curves(TKStreamer &S, TKGraph_Base &aTargetGraph)
{
    S.ReadBegin(cCurvesBlockVersion);
    int32_t Count = 0;
    S.ReadInt(Count, 0, 0);
    // A curve takes at least 12 + 4 = 16 bytes, so a count of 1000 needs 16000 bytes still to
    // come; a larger claim is refused before a curve is built. The product is taken in 64 bits, so
    // a huge count cannot wrap round and pass.
    if (Count < 0 || int64_t(Count) * cMinCurveBytes > BytesLeft(S))
        throw EBrokenStream();
    // Set before the first curve is listed, so that curves read before a failure are already the
    // list's to delete.
    FOwnsCDs = Count > 0;
    TCurveGraphLink *Link = aTargetGraph.CurveLink();
    for (int32_t i = 0; i < Count; ++i) {
        // The curve belongs to the local pointer until it has been read and checked; a throw in
        // between destroys it without the list ever seeing it.
        auto CD = std::make_unique<TCurveDataGraph>(Link);
        CD->StreamReader(S, false);
        // Nothing in the target could back a shared abscissa.
        if (CD->xAxisShared())
            throw EBrokenStream();
        FCDs.push_back(CD.release());
    }
    S.ReadEnd();
}

// Replaces the list by new curves built for the target, without adding them to it. Source, cut
// flag and properties are read into locals and stored only after the last block has ended, so a
// broken payload leaves those fields as they were and the list empty.
void TClipCurvesBase::CurveStreamToCDs(TKGraph_Base &aTargetGraph)
{
    Free_CDs();
    TKStreamer &S = *FCurvesStreamer;
    if (!S.ReadFileVersion(cCurvesClipSignature, true))
        throw EMVException(cCurvesClipIncompatible);
    uint32_t Source = 0;
    bool IsCut = false;
    TClipCurveGraphPropsRec Props;
    try {
        Seek_OuterBlock(S);
        S.ReadBegin(cOuterBlockVersion);
        Read_ClipHeader(S, Source, IsCut, Props);
        Read_Curves(S, aTargetGraph);
        S.ReadEnd();
    } catch (...) {
        // The list was emptied at the start, so whatever it holds now was read from this stream
        // and must be deleted, however far the reading got.
        FOwnsCDs = true;
        Free_CDs();
        S.Reset();
        throw;
    }
    FSourceApplication = Source;
    FIsCutOperation = IsCut;
    FGraphProps = Props;
}

void TClipCurvesBase::ReadGraphProperties(TKGraph_Base &aTargetGraph)
{
    TKGraph_Curves &Target = AsCurveGraph(aTargetGraph);
    TKStreamer &S = *FCurvesStreamer;
    if (!S.ReadFileVersion(cCurvesClipSignature, true))
        throw EMVException(cCurvesClipIncompatible);
    // Goes by the fixed position of the properties block, which steps over the marker.
    S.Stream()->seek(cCurvesClipGraphPropsPos);
    S.ReadBegin(cGraphPropsBlockVersion);
    Target.StreamReader_GraphProperties(S);
    S.ReadEnd();
}

// Moves the listed curves into the target, so the list must own them, as it does after
// CurveStreamToCDs. olt_Both leaves each curve on its own side; olt_Left or olt_Right puts them
// all on that side. Settings are taken over only for a side that was empty before the paste.
void TClipCurvesBase::ClipCurvesToGraph(TKGraph_Base &aTargetGraph, TOrdiLocTypes OrdiLoc)
{
    TKGraph_Curves &Target = AsCurveGraph(aTargetGraph);
    const auto FamilyOf = [&](const TCurveDataGraph &CD) {
        const TOrdiLocTypes Side = OrdiLoc == olt_Both ? CD.OrdiLocation() : OrdiLoc;
        return Side == olt_Right ? Target.zRCurveDataList() : Target.zLCurveDataList();
    };
    // A family that cannot take one of the curves (one on a shared abscissa)
    // refuses the whole paste while the target is still as it was.
    for (const TCurveDataGraph *CD : FCDs)
        if (!FamilyOf(*CD)->CanAdd_Curve(*CD))
            throw EMVSystem(359);
    // Both answers are taken before a curve is added, since the new curves would make an empty
    // side look used.
    const bool a = Target.HasValuesLeft(false);
    const bool b = Target.HasValuesRight(false);
    if (!a && !b) {
        // Read aside first: a damaged block must not leave the target half
        // dressed. Read in full once, the same bytes read the same again.
        const std::unique_ptr<TKGraph_Base> Scratch(Target.Create_SameKind(nullptr));
        ReadGraphProperties(*Scratch);
        ReadGraphProperties(Target);
    }
    const TClipCurveGraphPropsRec &P = FGraphProps;
    switch (OrdiLoc) {
    case olt_Left:
        if (!a) {
            // When the payload has values on both sides, the right side's settings are applied
            // last and stay.
            if (P.HasValuesL)
                Set_ClipCurveGraphProps(Target, olt_Left, olt_Left, P);
            if (P.HasValuesR)
                Set_ClipCurveGraphProps(Target, olt_Left, olt_Right, P);
        }
        break;
    case olt_Right:
        if (!b) {
            if (P.HasValuesR)
                Set_ClipCurveGraphProps(Target, olt_Right, olt_Right, P);
            if (P.HasValuesL)
                Set_ClipCurveGraphProps(Target, olt_Right, olt_Left, P);
        }
        break;
    // Each empty side gets the settings of the same side of the payload, even if no pasted curve
    // lies there.
    default:
        if (!a)
            Set_ClipCurveGraphProps(Target, olt_Left, olt_Left, P);
        if (!b)
            Set_ClipCurveGraphProps(Target, olt_Right, olt_Right, P);
        break;
    }
    for (TCurveDataGraph *&CD : FCDs) {
        // The family is looked up before the side is set, because with olt_Both the lookup reads
        // the curve's own side.
        TCurveDataListGraph *Family = FamilyOf(*CD);
        CD->Set_OrdiLocation(Family == Target.zRCurveDataList() ? olt_Right : olt_Left);
        std::unique_ptr<TCurveDataGraph> Owned(CD);
        // The entry is cleared before the handover, so if Add_Curve throws, a later Free_CDs meets
        // a null, which delete ignores, and not a curve that has already changed hands.
        CD = nullptr;
        Family->Add_Curve(std::move(Owned));
    }
    std::erase(FCDs, nullptr);
}

// Copies the listed curves by writing them to the stream and reading them back for the target. The
// list goes in holding curves of the source and comes out owning the copies; on failure it ends up
// empty.
void TClipCurvesBase::MakeCopy(const TKGraph_Base &aSourceGraph, TKGraph_Base &aTargetGraph)
{
    try {
        FCurvesStreamer->Clear();
        CDsToCurveStream(aSourceGraph);
        FCurvesStreamer->Reset();
        // Forgets the source's curves without deleting them; they still belong to the source
        // graph.
        FCDs.clear();
        FOwnsCDs = false;
        CurveStreamToCDs(aTargetGraph);
    } catch (...) {
        Clear();
        throw;
    }
}

// ---------------------------------------------------------------------------
// TClipCurvesCopy

TClipCurvesCopy::TClipCurvesCopy()
{
    // When the clipboard's content changes and this program no longer owns it, the payload kept
    // here is dropped.
    if (QClipboard *Board = QGuiApplication::clipboard())
        FClipboardLink = QObject::connect(Board, &QClipboard::dataChanged, [this] {
            const QClipboard *B = QGuiApplication::clipboard();
            if (B && !B->ownsClipboard())
                DestroyClipboard();
        });
}

TClipCurvesCopy::~TClipCurvesCopy()
{
    // The connected function holds this object's address and has no receiver whose end would break
    // the connection, so it must be cut by hand.
    QObject::disconnect(FClipboardLink);
}

// Comes first in a copy: it clears the list, so curves are added after it, then WriteToClipboard
// runs, then Reset_CopyOperation.
void TClipCurvesCopy::Setup_CopyOperation(TKGraph_Base *aSourceGraph, bool aIsCutOperation)
{
    Clear();
    auto *Source = dynamic_cast<TKGraph_Curves *>(aSourceGraph);
    if (Source == nullptr)
        throw EMVSystem(245);
    FIsCutOperation = aIsCutOperation;
    FSourceGraph = Source;
}

void TClipCurvesCopy::Reset_CopyOperation()
{
    FSourceGraph = nullptr;
    Free_CDs();
}

void TClipCurvesCopy::DestroyClipboard()
{
    // Putting data on the clipboard can itself report a change; the flag keeps that from clearing
    // the list in the middle of the write.
    if (!FIsInOperation)
        Clear();
}

// Needs FGraphProps as CDsToCurveStream fills it, and a source graph; both callers check the graph
// first.
QString TClipCurvesCopy::LegendText(const TCurveDataGraph &aCD) const
{
    return aCD.FormatGraphLegend(FGraphProps.HasValuesL && FGraphProps.HasValuesR,
                                 FSourceGraph->ShowFormulaNames(), FSourceGraph->ShowOnlyLegends());
}

// One line per curve, each ended by CR LF, as UTF-8. Without a source graph or legends the result
// is empty and Create_MimeData leaves the format out.
QByteArray TClipCurvesCopy::Get_PlainText() const
{
    if (FSourceGraph == nullptr || !FSourceGraph->HasLegends(false))
        return {};
    QString Text;
    for (const TCurveDataGraph *CD : FCDs)
        Text += LegendText(*CD) + QStringLiteral("\r\n");
    return Text.toUtf8();
}

QByteArray TClipCurvesCopy::Get_RTF() const
{
    if (FSourceGraph == nullptr || !FSourceGraph->HasLegends(false))
        return {};
    // Declared before the document, so it is destroyed after it.
    const TCurvesTextLink Look(*FSourceGraph);
    QTextDocument Doc;
    Setup_LegendRefs(Doc, &Look);
    QFont Font(FSourceGraph->Get_FontName());
    // Qt takes only point sizes above zero, so a size of 0 becomes 1.
    Font.setPointSize(std::max(1, FSourceGraph->StyleLayout().FFont.Size));
    Doc.setDefaultFont(Font);
    for (const TCurveDataGraph *CD : FCDs)
        Add_LegendRef(&Doc, *CD, LegendText(*CD));
    QTextCursor All(&Doc);
    All.select(QTextCursor::Document);
    QTextBlockFormat Para;
    Para.setAlignment(Qt::AlignLeft);
    Para.setProperty(cParaNameProperty, QStringLiteral("MVAnnot"));
    All.mergeBlockFormat(Para);
    return Write_RTF(Doc, &Look);
}

std::unique_ptr<QMimeData> TClipCurvesCopy::Create_MimeData()
{
    if (FSourceGraph == nullptr)
        throw EMVSystem(245);
    // Must come before the two texts, whose legends depend on the properties gathered here.
    CDsToCurveStream(*FSourceGraph);
    const QByteArray Rtf = Get_RTF();
    const QByteArray Text = Get_PlainText();
    auto Data = std::make_unique<QMimeData>();
    Data->setData(ClipCurves_MimeType(), Get_CurvesStream());
    if (!Rtf.isEmpty())
        Data->setData(QStringLiteral("text/rtf"), Rtf);
    if (!Text.isEmpty())
        Data->setData(QStringLiteral("text/plain"), Text);
    return Data;
}

void TClipCurvesCopy::WriteToClipboard()
{
    std::unique_ptr<QMimeData> Data;
    try {
        Data = Create_MimeData();
    } catch (const EMVSystem &) {
        // System errors go through unchanged; other standard exceptions become the one message
        // that the copy failed.
        throw;
    } catch (const std::exception &) {
        throw EMVException(cCurvesClipCopyFailed);
    }
    Free_CDs();
    FCurvesStreamer->Reset();
    QClipboard *Board = QGuiApplication::clipboard();
    if (Board == nullptr)
        throw EMVException(cCurvesClipCopyFailed);
    const QString Mime = ClipCurves_MimeType();
    // Kept for the check below, since the clipboard takes ownership of the data object.
    const QByteArray Payload = Data->data(Mime);
    FIsInOperation = true;
    try {
        Board->setMimeData(Data.release());
    } catch (...) {
        FIsInOperation = false;
        throw EMVException(cCurvesClipCopyFailed);
    }
    FIsInOperation = false;
    // Reads the clipboard back: a write that did not arrive, or was replaced at once, counts as a
    // failed copy.
    const QMimeData *Now = Board->mimeData();
    if (Now == nullptr || Now->data(Mime) != Payload)
        throw EMVException(cCurvesClipCopyFailed);
}

// ---------------------------------------------------------------------------
// TClipCurvesPaste

bool TClipCurvesPaste::ReadFromClipboard()
{
    Clear();
    return ClipboardToStream(int32_t(CF_MVLibCurves), MemoryOf(*FCurvesStreamer));
}

bool TClipCurvesPaste::MarkAsCopy() const
{
    // Only a cut made in this same process is pasted unmarked; a copy, or a cut from another
    // process, is marked.
    return !(FIsCutOperation && FSourceApplication == ClipCurves_ProcessToken());
}

// ---------------------------------------------------------------------------
// Pasting

void Prepare_PastedCurves(TKGraph_Curves &aGraph, bool aMarkAsCopy, int32_t aColorIndex,
                          const std::vector<TCurveDataGraph *> &aCDs)
{
    // The two start numbers are taken once, while the curves are still outside the graph, and
    // counted up per curve: with c = 5 three curves get 5, 6 and 7. A negative aColorIndex leaves
    // the colours alone.
    const int32_t c = aGraph.GetNextCurveIndex();
    const int32_t s = aGraph.GetNextSortingIndex(false);
    for (size_t i = 0; i < aCDs.size(); ++i) {
        TCurveDataGraph &CD = *aCDs[i];
        if (aMarkAsCopy)
            CD.Set_IsCopy();
        if (aColorIndex >= 0)
            CD.Set_ColorIndex(aColorIndex);
        CD.Set_DefaultNameStr(Int_Add(c, int32_t(i)));
        CD.Set_SortingIndex(Int_Add(s, int32_t(i)));
    }
}

namespace {

// Pastes what the list holds; the list is left to the caller.
void Paste_List(TKGraph_Curves &aGraph, bool aAsk, TClipCurvesPaste &aList,
                TGraphAxisTypes aAxisHint)
{
    // An empty payload changes nothing, yet PasteCurves still reports true for it.
    if (!aList.HasValuesL() && !aList.HasValuesR())
        return;
    int32_t Color = -1;
    TOrdiLocTypes Side = olt_Both;
    // Without an installed dialog there is nothing to ask with.
    const TCurveGraphDialogHooks &Hooks = CurveGraphDialogHooks();
    // The dialog is offered only when the curves come from one side. Without it Side stays
    // olt_Both and each curve keeps its side, so the axis hint matters only as the dialog's
    // starting choice.
    if (aAsk && Hooks.PasteCurves && !(aList.HasValuesL() && aList.HasValuesR())) {
        Side = aAxisHint == gar_zRAxis ? olt_Right : olt_Left;
        // Declining aborts before a curve or the graph has been changed.
        if (!Hooks.PasteCurves(aGraph, aList.Get_NumCurves(), Color, Side))
            throw EAbort();
    }
    Prepare_PastedCurves(aGraph, aList.MarkAsCopy(), Color, aList.CDs());
    const TCurveDataLock Lock;
    aList.ClipCurvesToGraph(aGraph, Side);
}

} // namespace

// With aPasteList null the clipboard is read; otherwise the list must already hold its curves, and
// it is cleared both on success and on failure. False means no graph or nothing read from the
// clipboard; other failures, a declined dialog included, leave as exceptions.
bool PasteCurves(TKGraph_Curves *aGraph, bool aAsk, TClipCurvesPaste *aPasteList,
                 TGraphAxisTypes aAxisHint)
{
    if (aGraph == nullptr)
        return false;
    std::unique_ptr<TClipCurvesPaste> Own;
    TClipCurvesPaste *List = aPasteList;
    if (List == nullptr) {
        Own = std::make_unique<TClipCurvesPaste>();
        if (!Own->ReadFromClipboard())
            return false;
        Own->CurveStreamToCDs(*aGraph);
        List = Own.get();
    }
    try {
        Paste_List(*aGraph, aAsk, *List, aAxisHint);
    } catch (...) {
        if (aPasteList)
            aPasteList->Clear();
        throw;
    }
    if (aPasteList)
        aPasteList->Clear();
    return true;
}

// ---------------------------------------------------------------------------
// Drag and drop

std::unique_ptr<QMimeData> Create_CurvesDragData(const TKGraph_Curves &aSource,
                                                 const std::vector<TCurveDataGraph *> &aCurves)
{
    TClipCurvesBase List;
    for (TCurveDataGraph *CD : aCurves)
        List.Add_ExternalCurve(CD);
    List.CDsToCurveStream(aSource);
    auto Data = std::make_unique<QMimeData>();
    Data->setData(ClipCurves_MimeType(), List.Get_CurvesStream());
    // The curves are only borrowed from the source graph, so this drops the pointers and deletes
    // nothing.
    List.Free_CDs();
    return Data;
}

bool HasCurvesData(const QMimeData *aData)
{
    return aData != nullptr && aData->hasFormat(ClipCurves_MimeType());
}

// Lets no exception out: a declined dialog gives false in silence, other failures give false after
// a message. The graph is updated, its handlers called and the modified mark set only once the
// paste has gone through.
bool DropCurves(TKGraph_Curves &aGraph, const QByteArray &aPayload, const TPoint &aScreenPoint)
{
    try {
        TClipCurvesPaste List;
        List.Set_CurvesStream(aPayload);
        List.CurveStreamToCDs(aGraph);
        const TGraphAxisTypes Hint = aGraph.ScreenPointToGraphAxisType(aScreenPoint);
        if (!PasteCurves(&aGraph, true, &List, Hint))
            return false;
        aGraph.UpdateGraph(TGraphAxisSet{});
        if (aGraph.OnAfterPasteCurves)
            aGraph.OnAfterPasteCurves(&aGraph);
        if (aGraph.OnSelChangedCurves)
            aGraph.OnSelChangedCurves(&aGraph);
        aGraph.Set_Modified();
        return true;
    } catch (const EAbort &) {
        return false;
    } catch (const std::exception &E) {
        ShowErrorMsg(QString::fromUtf8(E.what()));
        return false;
    } catch (...) {
        ShowErrorMsg(QString::fromLatin1(cCurvesClipIncompatible));
        return false;
    }
}

// ---------------------------------------------------------------------------
// The curve graph's commands

namespace {

// The curves on the clipboard; a failure is told the user and deletes nothing.
bool CopyCurves_ToClipboard(TKGraph_Curves &aGraph, const std::vector<TCurveDataGraph *> &aCurves,
                            bool aWithCut)
{
    // A local copy object serves when the shared one does not exist; the clipboard owns the
    // written data, so it may end with this call.
    std::unique_ptr<TClipCurvesCopy> Own;
    TClipCurvesCopy *Copy = ClipCurvesCopy();
    if (Copy == nullptr) {
        Own = std::make_unique<TClipCurvesCopy>();
        Copy = Own.get();
    }
    try {
        Copy->Setup_CopyOperation(&aGraph, aWithCut);
        for (TCurveDataGraph *CD : aCurves)
            Copy->Add_ExternalCurve(CD);
        Copy->WriteToClipboard();
    } catch (const std::exception &E) {
        // The shared object lives on after this call, so on both ways out it must let go of the
        // graph and the curves, which may be deleted later.
        Copy->Reset_CopyOperation();
        ShowErrorMsg(QString::fromUtf8(E.what()));
        return false;
    }
    Copy->Reset_CopyOperation();
    return true;
}

} // namespace

// Works once; later calls return at once. Only empty hooks are filled, so those set earlier by
// others stay in force.
void Install_CurveClipboardHooks()
{
    static bool Installed = false;
    if (Installed)
        return;
    Installed = true;
    TCurveClipboardHooks H = CurveClipboardHooks();
    if (!H.CopyCurves)
        H.CopyCurves = &CopyCurves_ToClipboard;
    if (!H.PasteCurves)
        H.PasteCurves = [](TKGraph_Curves &aGraph, bool aShowDialog, TGraphAxisTypes aHint) {
            return PasteCurves(&aGraph, aShowDialog, nullptr, aHint);
        };
    if (!H.HasCurveData)
        H.HasCurveData = &HasCurvesData;
    if (!H.DropCurveData)
        H.DropCurveData = [](TKGraph_Curves &aGraph, const QMimeData *aData,
                             const TPoint &aScreenPoint) {
            // The data must not be null here, and the result is dropped, as DropCurves has already
            // told the user of a failure.
            DropCurves(aGraph, aData->data(ClipCurves_MimeType()), aScreenPoint);
        };
    Set_CurveClipboardHooks(H);
}
