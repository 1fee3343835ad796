#pragma once
// Curves through the clipboard, between curve graphs and between running
// copies of the program, and through drag and drop between graphs.
//
// The private format "MVLib Curves" is one stream: the signature, an 8-byte
// skip marker (the position of the outer block), the source graph's graph
// properties in a block of version 1, then the outer block with the clip
// header (source token, cut flag, how the source showed its two ordinates)
// and the curves. Beside it the clipboard carries one legend line per curve
// as text/plain and one paragraph per curve with its legend sample as
// text/rtf.
//
// Every count and position read from a payload is checked before it is
// used; a payload that cannot be read leaves the paste list empty and the
// target graph as it was.

#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Utils.h"

#include <QByteArray>
#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QMimeData;
class TKGraph_Base;
class TKGraph_Curves;
class TKStreamer;

inline constexpr char cCurvesClipboardFormat[] = "MVLib Curves";
inline constexpr char cCurvesClipSignature[] = "Morvik Graph Curves 000 1.000";
// Where the skip marker stands and where the graph properties start.
inline constexpr int64_t cCurvesClipSkipMarkerPos = 33;
inline constexpr int64_t cCurvesClipGraphPropsPos = 41;
inline constexpr char cCurvesClipIncompatible[] = "Incompatible copy/paste operation";
inline constexpr char cCurvesClipCopyFailed[] = "Problem with copying curves to clipboard";

// How the curves' source graph showed its two ordinates.
struct TClipCurveGraphPropsRec
{
    bool HasValuesL = false;
    bool HasValuesR = false;
    TGraphLegendFormatRec zLLegendFormat;
    TGraphLegendFormatRec zRLegendFormat;
    TBodeTypes zLBodeType = btReal;
    TBodeTypes zRBodeType = btReal;
    TAxisTypes zLAxisType = dat_lin;
    TAxisTypes zRAxisType = dat_lin;
    bool operator==(const TClipCurveGraphPropsRec &) const = default;
};

void Get_ClipCurveGraphProps(const TKGraph_Curves &aGraph,
                             const std::vector<TCurveDataGraph *> &aCDs,
                             TClipCurveGraphPropsRec &Props);
// The target ordinate takes the legend format, view and axis type that Props
// holds for the source side.
void Set_ClipCurveGraphProps(TKGraph_Curves &aGraph, TOrdiLocTypes TargetSide,
                             TOrdiLocTypes SourceSide, const TClipCurveGraphPropsRec &Props);
// The clip header's fields of its first version, and its extension block.
void ClipCurveGraphProps_Write(TKStreamer &S, const TClipCurveGraphPropsRec &Props);
void ClipCurveGraphProps_Read(TKStreamer &S, TClipCurveGraphPropsRec &Props);
void ClipCurveGraphProps_WriteExt(TKStreamer &S, const TClipCurveGraphPropsRec &Props);
void ClipCurveGraphProps_ReadExt(TKStreamer &S, TClipCurveGraphPropsRec &Props);

// This process's identity in the streams it writes: random, non-zero, drawn
// once (process identifiers are reused, a token is not).
uint32_t ClipCurves_ProcessToken();
// The MIME type of "MVLib Curves", registered by the graph units' start-up.
QString ClipCurves_MimeType();

class TClipCurvesBase : public TObject
{
public:
    TClipCurvesBase();
    ~TClipCurvesBase() override;
    TClipCurvesBase(const TClipCurvesBase &) = delete;
    TClipCurvesBase &operator=(const TClipCurvesBase &) = delete;

    virtual void Clear();
    void Free_CDs();
    // The curve stays its graph's: it is neither owned nor copied.
    void Add_ExternalCurve(TCurveDataGraph *aCD);
    int32_t Get_NumCurves() const { return int32_t(FCDs.size()); }
    const std::vector<TCurveDataGraph *> &CDs() const { return FCDs; }
    bool HasValuesL() const { return FGraphProps.HasValuesL; }
    bool HasValuesR() const { return FGraphProps.HasValuesR; }
    const TClipCurveGraphPropsRec &GraphProps() const { return FGraphProps; }
    uint32_t SourceApplication() const { return FSourceApplication; }
    bool IsCutOperation() const { return FIsCutOperation; }
    bool IsInOperation() const { return FIsInOperation; }

    // Writes the stream for the curves of the list; the source must be a
    // curve graph (EMVSystem 245 otherwise).
    void CDsToCurveStream(const TKGraph_Base &aSourceGraph);
    // Reads the stream into new curves for the target, owned by the list.
    // Another signature raises "Incompatible copy/paste operation", a damaged
    // stream the streamer's errors; the list is then empty.
    void CurveStreamToCDs(TKGraph_Base &aTargetGraph);
    // The source graph's graph properties into the target curve graph.
    void ReadGraphProperties(TKGraph_Base &aTargetGraph);
    // Moves the curves read into the target's families by OrdiLoc; an empty
    // target first takes the source graph's properties. The properties are
    // read in full aside before anything of the target changes.
    void ClipCurvesToGraph(TKGraph_Base &aTargetGraph, TOrdiLocTypes OrdiLoc);
    // The list's curves of aSourceGraph through the stream as new curves for
    // aTargetGraph; on failure the list is cleared and the error goes on.
    void MakeCopy(const TKGraph_Base &aSourceGraph, TKGraph_Base &aTargetGraph);

    // The whole stream, and a stream put in its place (a drop, a test).
    QByteArray Get_CurvesStream() const;
    void Set_CurvesStream(const QByteArray &aBytes);
    TKStreamer &CurvesStreamer() const { return *FCurvesStreamer; }

protected:
    void Read_ClipHeader(TKStreamer &S, uint32_t &aSource, bool &aIsCut,
                         TClipCurveGraphPropsRec &aProps);
    void Read_Curves(TKStreamer &S, TKGraph_Base &aTargetGraph);
    void Seek_OuterBlock(TKStreamer &S);

    uint32_t FSourceApplication;
    bool FIsCutOperation = false;
    std::vector<TCurveDataGraph *> FCDs;
    std::unique_ptr<TKStreamer> FCurvesStreamer;
    int64_t FSkipMarkerPos = 0;
    bool FIsInOperation = false;
    bool FOwnsCDs = false;
    TClipCurveGraphPropsRec FGraphProps;
};

class TClipCurvesCopy : public TClipCurvesBase
{
public:
    TClipCurvesCopy();
    ~TClipCurvesCopy() override;

    // A source that is not a curve graph raises EMVSystem 245.
    void Setup_CopyOperation(TKGraph_Base *aSourceGraph, bool aIsCutOperation);
    // Builds every part first and replaces the clipboard only then; raises
    // "Problem with copying curves to clipboard" when the curves did not reach
    // it, and the clipboard then holds what it held.
    void WriteToClipboard();
    void Reset_CopyOperation();
    // For the clipboard having passed to another owner: clears the copy
    // unless it is being written.
    void DestroyClipboard();
    TKGraph_Curves *SourceGraph() const { return FSourceGraph; }

    // The companions of the list's curves: one legend line each, ended by
    // CR LF; and the RTF of one paragraph each. Empty when the source graph
    // shows no legends.
    QByteArray Get_PlainText() const;
    QByteArray Get_RTF() const;
    // The three formats, for the clipboard or a drag.
    std::unique_ptr<QMimeData> Create_MimeData();

private:
    QString LegendText(const TCurveDataGraph &aCD) const;

    TKGraph_Curves *FSourceGraph = nullptr;
    QMetaObject::Connection FClipboardLink;
};

class TClipCurvesPaste : public TClipCurvesBase
{
public:
    // Empties the list and takes the clipboard's "MVLib Curves" data into the
    // stream; false when the clipboard holds none.
    bool ReadFromClipboard();
    // Pasted curves become copies, unless they were cut in this very process.
    bool MarkAsCopy() const;
};

// The program's one copy object, made by the graph units' start-up and freed
// by their shut-down; null outside.
TClipCurvesCopy *ClipCurvesCopy();

// Pastes curves into aGraph: from aPasteList (a drop) or, without one, from
// the clipboard. True when there was a paste list, with or without curves.
// aAsk shows the paste dialog for curves of one ordinate; its Cancel raises
// the silent abort. aPasteList is cleared in every case.
bool PasteCurves(TKGraph_Curves *aGraph, bool aAsk, TClipCurvesPaste *aPasteList,
                 TGraphAxisTypes aAxisHint);
// Marks, colours, names and sorts the curves to be pasted after those of
// aGraph.
void Prepare_PastedCurves(TKGraph_Curves &aGraph, bool aMarkAsCopy, int32_t aColorIndex,
                          const std::vector<TCurveDataGraph *> &aCDs);

// What a drag of curves carries: their "MVLib Curves" stream, never a cut,
// under the clipboard's MIME type, so that another running copy can take the
// drop as well.
std::unique_ptr<QMimeData> Create_CurvesDragData(const TKGraph_Curves &aSource,
                                                 const std::vector<TCurveDataGraph *> &aCurves);
// Whether dropped data hold curves.
bool HasCurvesData(const QMimeData *aData);
// The drop of curves at aScreenPoint: the payload read for the graph and
// pasted there as a paste from the clipboard would be. A cancelled dialog
// changes nothing and says nothing; a payload that cannot be read is told
// the user and changes nothing. Raises nothing; true when curves were pasted.
bool DropCurves(TKGraph_Curves &aGraph, const QByteArray &aPayload, const TPoint &aScreenPoint);

// Hands the curve graph's copy, cut, paste and drop commands their clipboard
// part; the curve graph calls it as it is made. The first call of the process
// fills the hooks not yet set, later calls do nothing.
void Install_CurveClipboardHooks();
