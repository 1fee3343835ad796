#pragma once
// Graph items (markers, annotations, styles) through the clipboard, between
// graphs and between instances of the program. A copy puts the items' own
// streams in the private format, one read-out line per item as plain text
// and, when an annotation is among them, its rich text as RTF.
//
// On copy the list holds the graph's items, borrowed; on paste it holds the
// items it read and frees, when it goes, those the caller did not take over
// (a caller takes an item by clearing its slot).

#include "MVLib/K_Procs.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QMimeData;
class TGraphItemBase;
class TGraphStyle_Base;
class TKGraph_Base;
class TKStreamer;

inline constexpr char cGraphItemsClipboardFormat[] = "MVLib Graph Items";
inline constexpr char cGraphItemsSignature[] = "Morvik Graph Items 000 1.000";

class TGraphItemsClipboardList : public TMyList
{
public:
    // New items are made on aGraph (null: on no graph).
    explicit TGraphItemsClipboardList(TKGraph_Base *aGraph = nullptr);
    ~TGraphItemsClipboardList() override;

    TGraphItemBase *Item(int32_t aIndex) const;
    // Adds a borrowed item, for a copy.
    void Add_Item(TGraphItemBase *aItem) { Add(aItem); }
    // Frees every item, read or borrowed, and empties the list.
    void FreeAllItems();
    // The three formats on the clipboard; any failure raises "Problem with
    // copying items to clipboard".
    void WriteToClipboard() const;
    // False when the clipboard holds no graph items; else their reading (see
    // ReadFromBytes) and whether any item came back.
    bool ReadFromClipboard();
    // Read annotations become annotation styles of their parameters, named
    // after the style the parameters came from; borrowed items stay.
    void ConvertToStyles();
    void Styles_Update_IDs();

    // The private format's bytes, and what the other two formats carry.
    QByteArray Get_Payload() const;
    QString Get_PlainText() const;
    // The first annotation's text; empty without one.
    QByteArray Get_RTF() const;
    QMimeData *Create_MimeData() const;

    // Reads a payload in place of the list's items. Another signature raises
    // "Incompatible copy/paste operation"; a damaged payload, or one holding a
    // kind of item this library does not make, raises the library's error.
    // Either way nothing stays in the list.
    void ReadFromBytes(const QByteArray &aPayload);

private:
    void Read_Items(TKStreamer &S);
    TGraphItemBase *Create_Item(TKStreamer &S) const;

    TKGraph_Base *FGraph;
    bool FOwnsItems = false;
};

// The MIME type that carries the private format.
QString GraphItems_MimeType();

// Puts the one style on the clipboard as graph items.
void CopyToClipboard(const TGraphStyle_Base &aStyle);
