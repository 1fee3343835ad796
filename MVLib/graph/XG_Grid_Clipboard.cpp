/*
 * Writes graph items to the clipboard in up to three formats and builds new items from the private
 * one. On a copy, Get_Payload writes a signature, a count and one framed block per item. On a
 * paste, ReadFromBytes checks the signature, then Read_Items makes each object through Create_Item
 * and lets it read its own stream. Writer and reader have to keep the same order of fields.
 * FOwnsItems is set for a reading and tells the destructor whether the items are the list's to
 * delete.
 */
#include "MVLib/graph/XG_Grid_Clipboard.h"

#include "MVLib/K_Procs_Clipboard.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Marker_Items.h"
#include "MVLib/graph/XG_Style_Object.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

constexpr int32_t cListBlockVersion = 1;
constexpr int32_t cItemBlockVersion = 1;
// The smallest item block: framing, kind and sub-kind, and the item's own
// block of at least its framing.
constexpr int64_t cMinItemBytes = 16 + 8 + 16;

const char cCopyFailed[] = "Problem with copying items to clipboard";
const char cIncompatible[] = "Incompatible copy/paste operation";

// These are the kinds Create_Item can make. Get_Payload writes a second integer for them, so a
// change here alters the payload's layout for both directions.
bool HasSubKind(TGraphItemTypes aKind)
{
    return aKind == gi_Marker || aKind == gi_Annotation || aKind == gi_Style;
}

// An item of none of the three classes gives 0, but Get_Payload asks only for the kinds HasSubKind
// accepts.
int32_t SubKindOf(const TGraphItemBase &aItem)
{
    if (const auto *M = dynamic_cast<const TGraphMarkerLine *>(&aItem))
        return M->MarkerType();
    if (const auto *A = dynamic_cast<const TGraphAnnot *>(&aItem))
        return A->AnnotType();
    if (const auto *S = dynamic_cast<const TGraphStyle_Base *>(&aItem))
        return S->FStyleType;
    return 0;
}

std::unique_ptr<TGraphItemBase> Create_Marker(TMarkerTypes aType, TKGraph_Base *aGraph)
{
    switch (aType) {
    case mt_Line:
        return std::make_unique<TGraphMarkerLine>(aGraph);
    case mt_Cross:
        return std::make_unique<TGraphMarkerCross>(aGraph);
    case mt_LevelLegend:
        return std::make_unique<TGraphMarkerLevelLegend>(aGraph);
    case mt_Projection:
        return std::make_unique<TGraphMarkerProjection>(aGraph);
    default:
        // No marker item is of this type: the payload is not ours to read.
        throw EBrokenStream();
    }
}

} // namespace

QString GraphItems_MimeType()
{
    return ClipboardFormat_MimeType(RegisterClipboardFormat(cGraphItemsClipboardFormat));
}

TGraphItemsClipboardList::TGraphItemsClipboardList(TKGraph_Base *aGraph) : FGraph(aGraph) {}

TGraphItemsClipboardList::~TGraphItemsClipboardList()
{
    if (FOwnsItems)
        FreeAllItems();
}

TGraphItemBase *TGraphItemsClipboardList::Item(int32_t aIndex) const
{
    return static_cast<TGraphItemBase *>(Get(aIndex));
}

void TGraphItemsClipboardList::FreeAllItems()
{
    // A slot the caller has cleared holds null, and deleting null does nothing.
    for (int32_t I = 0; I < Count(); ++I)
        delete Item(I);
    Clear();
    FOwnsItems = false;
}

// ---------------------------------------------------------------------------
// Copy

QByteArray TGraphItemsClipboardList::Get_Payload() const
{
    auto S = TKStreamer::Create_Memory();
    S->WriteFileVersion(cGraphItemsSignature);
    S->WriteBegin(cListBlockVersion);
    S->WriteInt(Count());
    for (int32_t I = 0; I < Count(); ++I) {
        const TGraphItemBase &It = *Item(I);
        S->WriteBegin(cItemBlockVersion);
        S->WriteType(It.GraphItemType());
        if (HasSubKind(It.GraphItemType()))
            S->WriteType(SubKindOf(It));
        // The item's own stream follows its kind and sub-kind, because the reader must know which
        // class to build before that class can read the rest.
        It.StreamWriter(*S);
        S->WriteEnd();
    }
    S->WriteEnd();
    // QByteArray copies the bytes here, as the streamer's memory does not outlive this function.
    return QByteArray(S->Memory(), qsizetype(S->Size()));
}

QString TGraphItemsClipboardList::Get_PlainText() const
{
    QStringList Lines;
    for (int32_t I = 0; I < Count(); ++I)
        Lines << Item(I)->GetAsText();
    return Lines.join(QStringLiteral("\r\n"));
}

QByteArray TGraphItemsClipboardList::Get_RTF() const
{
    // Later annotations are left out of the RTF, though they still have their text in
    // Get_PlainText and their block in Get_Payload.
    for (int32_t I = 0; I < Count(); ++I)
        if (const auto *A = dynamic_cast<const TGraphAnnot *>(Item(I)))
            return A->GetAsRTF();
    return {};
}

QMimeData *TGraphItemsClipboardList::Create_MimeData() const
{
    auto Data = std::make_unique<QMimeData>();
    // Applications that prefer RTF would paste an empty text instead of the
    // read-outs: RTF goes only with an annotation.
    const QByteArray Rtf = Get_RTF();
    if (!Rtf.isEmpty())
        Data->setData(QStringLiteral("text/rtf"), Rtf);
    Data->setText(Get_PlainText());
    Data->setData(GraphItems_MimeType(), Get_Payload());
    // Until here the unique_ptr frees the data if building a format throws. After the release the
    // caller owns it; WriteToClipboard passes it to QClipboard, which takes ownership.
    return Data.release();
}

void TGraphItemsClipboardList::WriteToClipboard() const
{
    try {
        QClipboard *Board = QGuiApplication::clipboard();
        if (Board == nullptr)
            throw EMVException(cCopyFailed);
        Board->setMimeData(Create_MimeData());
    } catch (const std::exception &) {
        throw EMVException(cCopyFailed);
    }
}

// ---------------------------------------------------------------------------
// Paste

bool TGraphItemsClipboardList::ReadFromClipboard()
{
    const QClipboard *Board = QGuiApplication::clipboard();
    const QMimeData *Data = Board != nullptr ? Board->mimeData() : nullptr;
    const QString Mime = GraphItems_MimeType();
    if (Data == nullptr || !Data->hasFormat(Mime))
        return false;
    ReadFromBytes(Data->data(Mime));
    // A payload with a count of 0 reads without an error and still gives false.
    return Count() > 0;
}

void TGraphItemsClipboardList::ReadFromBytes(const QByteArray &aPayload)
{
    // The old items go before the signature is checked, so they are lost even when the payload is
    // refused. The list must not hold borrowed items at this point, since they would be deleted
    // too.
    FreeAllItems();
    QBuffer Source;
    Source.setData(aPayload);
    Source.open(QIODevice::ReadOnly);
    auto S = TKStreamer::Create_Memory(&Source, false);
    if (!S->ReadFileVersion(cGraphItemsSignature, true))
        throw EMVException(cIncompatible);
    FOwnsItems = true;
    try {
        Read_Items(*S);
    } catch (...) {
        FreeAllItems();
        throw;
    }
}

void TGraphItemsClipboardList::Read_Items(TKStreamer &S)
{
    S.ReadBegin(cListBlockVersion);
    int32_t N = 0;
    S.ReadInt(N, 0, 0);
    const int64_t Left = S.Size() - S.Stream()->pos();
    // The count is checked against the bytes left before any item is made: 3 items need at least 3
    // * 40 = 120 bytes. The product is formed in 64 bits so that a huge count cannot overflow and
    // pass.
    if (N < 0 || int64_t(N) * cMinItemBytes > Left)
        throw EBrokenStream();
    for (int32_t I = 0; I < N; ++I) {
        S.ReadBegin(cItemBlockVersion);
        // Held by the list at once, so that a failure below frees it.
        TGraphItemBase *It = Create_Item(S);
        Add(It);
        It->StreamReader(S);
        It->AfterLoad();
        S.ReadEnd();
    }
    S.ReadEnd();
}

TGraphItemBase *TGraphItemsClipboardList::Create_Item(TKStreamer &S) const
{
    int32_t Kind = -1, SubKind = -1;
    S.ReadInt(Kind, 0, 0);
    // Checked before the sub-kind is read, since Get_Payload writes none for other kinds and the
    // next integer would belong to the item's own block.
    if (!HasSubKind(TGraphItemTypes(Kind)))
        throw EBrokenStream();
    S.ReadInt(SubKind, 0, 0);
    switch (Kind) {
    case gi_Marker:
        return Create_Marker(TMarkerTypes(SubKind), FGraph).release();
    case gi_Annotation:
        if (SubKind != at_TextBox)
            throw EBrokenStream();
        return new TGraphAnnot(FGraph, QString());
    default:
        // Only gi_Style gets here, as HasSubKind lets three kinds through. gst_Layout is the first
        // sub-kind accepted and gst_Settings the first one refused.
        if (SubKind < gst_Layout || SubKind >= gst_Settings)
            throw EBrokenStream();
        return Create_GraphStyle(TGraphStyleTypes(SubKind), QString(), nullptr).release();
    }
}

// ---------------------------------------------------------------------------
// Conversions

void TGraphItemsClipboardList::ConvertToStyles()
{
    // Borrowed items belong to the graph, and the loop below deletes what it replaces.
    if (!FOwnsItems)
        return;
    for (int32_t I = 0; I < Count(); ++I) {
        auto *A = dynamic_cast<TGraphAnnot *>(Item(I));
        if (A == nullptr)
            continue;
        auto Style = std::make_unique<TGraphStyle_Annot>(A->AnnotParam().FStylename);
        Style->FAnnot->Assign(A->AnnotParam());
        // The slot points to the style before the annotation is deleted, and the deletion comes
        // last because the style is filled from the annotation's parameters.
        Put(I, Style.release());
        delete A;
    }
}

void TGraphItemsClipboardList::Styles_Update_IDs()
{
    for (int32_t I = 0; I < Count(); ++I)
        if (auto *S = dynamic_cast<TGraphStyle_Base *>(Item(I)))
            S->Update_ID();
}

void CopyToClipboard(const TGraphStyle_Base &aStyle)
{
    TGraphItemsClipboardList List;
    // The cast only satisfies the parameter type of Add_Item. The style stays borrowed, so the
    // list's destructor leaves it alone.
    List.Add_Item(const_cast<TGraphStyle_Base *>(&aStyle));
    List.WriteToClipboard();
}
