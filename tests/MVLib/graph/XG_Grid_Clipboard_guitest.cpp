/*
 * Checks how lists of graph items are written to bytes, MIME data and the clipboard, and read
 * back. Copies start from a TCopySet, whose list turns borrowed items into a payload; a second
 * list then reads that payload and owns the items it creates. Payloads assembled by hand pin the
 * framing: a signature, then a block with a count and one nested block per item. The refusal tests
 * damage that framing or the numbers in it, and expect an exception together with an empty list.
 */
#include "MVLib/graph/XG_Grid_Clipboard.h"

#include "MVLib/K_Procs_Clipboard.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Annotation_Draw.h"
#include "MVLib/graph/XG_Marker_Items.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "support/StreamBytes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

using namespace streambytes;

namespace {

// Items made for a copy, owned here; the list borrows them.
struct TCopySet
{
    // Builds an item in place, keeps its owner in Items and gives the list a plain pointer. The
    // returned pointer stays valid while more items are added, because a growing vector moves the
    // unique_ptrs and not the objects behind them.
    template <typename T, typename... A>
    T *Make(A &&...aArgs)
    {
        auto P = std::make_unique<T>(std::forward<A>(aArgs)...);
        // Taken before the move below, which leaves P null.
        T *Raw = P.get();
        Items.push_back(std::move(P));
        List.Add_Item(Raw);
        return Raw;
    }
    // Declared before List and therefore destroyed after it, so the list is gone before the items
    // it points to are freed.
    std::vector<std::unique_ptr<TGraphItemBase>> Items;
    TGraphItemsClipboardList List;
};

// Puts the genuine signature in front of a body written by the caller, so a bad body is judged on
// its own content and not turned away at the signature.
QByteArray WithSignature(const std::function<void(TBytes &)> &aBody)
{
    TBytes T;
    T.Str(cGraphItemsSignature);
    aBody(T);
    return T.B;
}

// Tests both halves of a refusal: the read throws, and items read before the failure do not stay
// in the list. aWhat names the case in the failure output.
void ExpectRefused(const QByteArray &aPayload, const char *aWhat)
{
    TGraphItemsClipboardList L;
    EXPECT_ANY_THROW(L.ReadFromBytes(aPayload)) << aWhat;
    EXPECT_EQ(L.Count(), 0) << aWhat;
}

} // namespace

TEST(GraphItemsClipboard, OneLineMarkerGivesItsPayloadBytes)
{
    TCopySet C;
    auto *M = C.Make<TGraphMarkerLine>(nullptr);
    M->Set_Absc({1000, 0});
    // The position is read back from the marker, so the expected bytes hold whatever Y it really
    // stores; X is checked against 1000 at the end.
    const T2Vector A = M->Absc();
    TBytes T;
    T.Str(cGraphItemsSignature);
    // The three blocks nest as list, item and item data: the count, then kind and marker type,
    // then the two coordinates.
    T.Block(1, [&] {
        T.I32(1);
        T.Block(1, [&] {
            T.I32(gi_Marker).I32(mt_Line);
            T.Block(1, [&] { T.F64(A.x).F64(A.y); });
        });
    });
    const QByteArray Payload = C.List.Get_Payload();
    // The values take 28 bytes, three 32-bit numbers and two doubles. The other 80 are the
    // signature and the framing of the three blocks.
    EXPECT_EQ(Payload.size(), 108);
    EXPECT_EQ(Hex(Payload), Hex(T.B));
    EXPECT_EQ(A.x, 1000);
}

TEST(GraphItemsClipboard, MarkersGoAsTextOnlyAndAnAnnotationAddsItsRtf)
{
    TCopySet Markers;
    Markers.Make<TGraphMarkerLine>(nullptr)->Set_Absc({1000, 0});
    Markers.Make<TGraphMarkerLine>(nullptr)->Set_Absc({2000, 0});
    // The caller owns the returned object here, since no clipboard takes it over.
    const std::unique_ptr<QMimeData> Data(Markers.List.Create_MimeData());
    // An empty RTF entry used to hide the read-outs from applications preferring RTF.
    EXPECT_FALSE(Data->hasFormat("text/rtf"));
    // Exactly two parts also rules out a line break after the last item, which would add an empty
    // third part.
    EXPECT_EQ(Data->text().split("\r\n").size(), 2);
    EXPECT_EQ(Data->text(), Markers.List.Get_PlainText());
    EXPECT_TRUE(Data->hasFormat(GraphItems_MimeType()));
    EXPECT_EQ(GraphItems_MimeType(),
              ClipboardFormat_MimeType(RegisterClipboardFormat("MVLib Graph Items")));

    // Declared before the set that uses it, so the widget outlives the annotations created with
    // it.
    QWidget Owner;
    Owner.resize(300, 200);
    TCopySet Mixed;
    Mixed.Make<TGraphMarkerLine>(nullptr);
    Mixed.Make<TGraphAnnot>(&Owner, "First box");
    Mixed.Make<TGraphAnnot>(&Owner, "Second box");
    const std::unique_ptr<QMimeData> D2(Mixed.List.Create_MimeData());
    ASSERT_TRUE(D2->hasFormat("text/rtf"));
    const QByteArray Rtf = D2->data("text/rtf");
    EXPECT_TRUE(Rtf.contains("First box"));
    // The RTF entry carries the first annotation alone, while the plain text joins the texts of
    // both.
    EXPECT_FALSE(Rtf.contains("Second box"));
    EXPECT_TRUE(D2->text().endsWith("First box\r\nSecond box"));
}

TEST(GraphItemsClipboard, EveryKindComesBackAsItsOwnClass)
{
    QWidget Owner;
    Owner.resize(300, 200);
    // The order of the Make calls fixes the indexes used further down: 0 to 3 are markers, 4 is
    // the annotation, 5 the layout style and 6 the editor style.
    TCopySet C;
    C.Make<TGraphMarkerLine>(nullptr)->Set_Absc({100, 0});
    C.Make<TGraphMarkerCross>(nullptr)->Set_Absc({200, 3});
    C.Make<TGraphMarkerLevelLegend>(nullptr)->Set_Absc({-12, 0});
    C.Make<TGraphMarkerProjection>(nullptr)->Set_Absc({400, 5});
    auto *Annot = C.Make<TGraphAnnot>(&Owner, "A note");
    TAnnotParamClass P("A note");
    P.FFrameWidth = 3;
    P.FStylename = "Callouts";
    Annot->Set_Param(P);
    auto *Layout = C.Make<TGraphStyle_Layout>("Plot");
    Layout->Init_Base();
    Layout->FFont.Size = 13;
    auto *Editor = C.Make<TGraphStyle_Editor>("Page");
    Editor->Init_Base();
    Editor->FSetupPrint.PaperSize = 5;

    TGraphItemsClipboardList Pasted;
    Pasted.ReadFromBytes(C.List.Get_Payload());
    ASSERT_EQ(Pasted.Count(), C.List.Count());
    for (int32_t I = 0; I < Pasted.Count(); ++I) {
        const TGraphItemBase &Got = *Pasted.Item(I);
        const TGraphItemBase &Sent = *C.List.Item(I);
        // A level-legend or projection marker used to come back as a line marker.
        EXPECT_EQ(typeid(Got), typeid(Sent)) << I;
        EXPECT_EQ(Got.GetAsText(), Sent.GetAsText()) << I;
        if (const auto *M = dynamic_cast<const TGraphMarkerLine *>(&Got)) {
            EXPECT_EQ(M->MarkerType(), static_cast<const TGraphMarkerLine &>(Sent).MarkerType());
            EXPECT_EQ(M->Absc().x, static_cast<const TGraphMarkerLine &>(Sent).Absc().x);
        }
    }
    // This reference is good only until ConvertToStyles puts an object of another class into slot
    // 4.
    const auto &A = static_cast<const TGraphAnnot &>(*Pasted.Item(4));
    EXPECT_EQ(A.AnnotParam().FFrameWidth, 3);
    EXPECT_EQ(A.Document().toPlainText(), "A note");
    EXPECT_TRUE(Pasted.Item(5)->Selected() == false);
    EXPECT_TRUE(static_cast<TGraphStyle_Base &>(*Pasted.Item(5)).HasSameValues(*Layout));
    EXPECT_EQ(static_cast<TGraphStyle_Base &>(*Pasted.Item(5)).FStylename, "Plot");
    EXPECT_TRUE(static_cast<TGraphStyle_Base &>(*Pasted.Item(6)).HasSameValues(*Editor));

    // Annotations become styles of their parameters; styles get new identifiers.
    const int64_t OldID = static_cast<TGraphStyle_Base &>(*Pasted.Item(5)).FID;
    // Conversion keeps the positions: slot 4 changes class and takes its name from the
    // annotation's FStylename, and the layout style is still found in slot 5.
    Pasted.ConvertToStyles();
    const auto *Converted = dynamic_cast<const TGraphStyle_Annot *>(Pasted.Item(4));
    ASSERT_NE(Converted, nullptr);
    EXPECT_EQ(Converted->FStylename, "Callouts");
    EXPECT_EQ(Converted->FAnnot->FFrameWidth, 3);
    Pasted.Styles_Update_IDs();
    EXPECT_NE(static_cast<TGraphStyle_Base &>(*Pasted.Item(5)).FID, OldID);

    // A caller takes an item over by clearing its slot; the rest goes with the list.
    std::unique_ptr<TGraphItemBase> Taken(Pasted.Item(0));
    // Without this, both Taken and the list would delete the same marker.
    Pasted.Put(0, nullptr);
    const TGraphItemBase &TakenRef = *Taken;
    EXPECT_EQ(typeid(TakenRef), typeid(TGraphMarkerLine));
}

TEST(GraphItemsClipboard, AnEmptyPayloadReadsAsNothing)
{
    TGraphItemsClipboardList Empty;
    const QByteArray Payload = Empty.Get_Payload();
    TGraphItemsClipboardList L;
    EXPECT_NO_THROW(L.ReadFromBytes(Payload));
    EXPECT_EQ(L.Count(), 0);
}

TEST(GraphItemsClipboard, AForeignSignatureIsIncompatible)
{
    QByteArray Foreign = TCopySet().List.Get_Payload();
    // Both names have 11 characters, so the payload keeps its length and any stored text length
    // still fits; the signature's text is the one thing that differs.
    Foreign.replace("Graph Items", "Curves Data");
    TGraphItemsClipboardList L;
    try {
        L.ReadFromBytes(Foreign);
        FAIL() << "read a foreign payload";
    } catch (const EMVException &E) {
        EXPECT_EQ(E.message(), "Incompatible copy/paste operation");
    }
    EXPECT_EQ(L.Count(), 0);
    ExpectRefused(QByteArray(), "nothing");
}

TEST(GraphItemsClipboard, DamagedPayloadsAreRefusedAndLeaveNothing)
{
    QWidget Owner;
    TCopySet Two;
    Two.Make<TGraphMarkerLine>(nullptr)->Set_Absc({1, 0});
    Two.Make<TGraphAnnot>(&Owner, "Text");
    // A payload with one line marker is 108 bytes long, so a cut at 40 falls before the first
    // marker is complete and a cut at 120 falls after it. The last two cuts are counted from the
    // end and hit the annotation.
    const QByteArray Good = Two.List.Get_Payload();
    // Cut inside the second item: the first item read is freed again (the leak
    // checker would see it otherwise) and nothing is pasted.
    for (const qsizetype Cut : {qsizetype(40), qsizetype(120), Good.size() - 30, Good.size() - 1})
        ExpectRefused(Good.left(Cut), "cut");

    // Writes one item in valid framing with a free choice of kind and subtype. The data is always
    // a marker's two doubles, so a case differs from a readable payload in its numbers and not in
    // its structure.
    const auto Item = [](TBytes &T, int32_t aKind, int32_t aSub) {
        T.Block(1, [&] {
            T.I32(aKind).I32(aSub);
            T.Block(1, [&] { T.F64(1).F64(0); });
        });
    };
    struct TCase
    {
        const char *What;
        std::function<void(TBytes &)> Body;
    };
    // The lambdas that call Item hold it by reference, so they must run while this function's
    // locals exist, as the loop below does.
    const TCase Cases[] = {
        {"count beyond the bytes", [](TBytes &T) { T.Block(1, [&] { T.I32(0x7fffffff); }); }},
        {"negative count", [](TBytes &T) { T.Block(1, [&] { T.I32(-1); }); }},
        {"count above the items", [&](TBytes &T) { T.Block(1, [&] { T.I32(3); Item(T, gi_Marker, mt_Line); }); }},
        {"graph kind", [&](TBytes &T) { T.Block(1, [&] { T.I32(1); Item(T, gi_Graph, 0); }); }},
        {"unknown kind", [&](TBytes &T) { T.Block(1, [&] { T.I32(1); Item(T, 77, 0); }); }},
        {"window marker", [&](TBytes &T) { T.Block(1, [&] { T.I32(1); Item(T, gi_Marker, mt_Win); }); }},
        {"marker type beyond", [&](TBytes &T) { T.Block(1, [&] { T.I32(1); Item(T, gi_Marker, 99); }); }},
        {"annotation type", [&](TBytes &T) { T.Block(1, [&] { T.I32(1); Item(T, gi_Annotation, 1); }); }},
        {"settings style", [&](TBytes &T) { T.Block(1, [&] { T.I32(1); Item(T, gi_Style, gst_Settings); }); }},
        {"good then unknown", [&](TBytes &T) { T.Block(1, [&] { T.I32(2); Item(T, gi_Marker, mt_Line); Item(T, 77, 0); }); }},
    };
    for (const TCase &C : Cases)
        ExpectRefused(WithSignature(C.Body), C.What);

    // The same framing with a known kind reads.
    TGraphItemsClipboardList L;
    // This is the control for the table: it shows that the cases above fail because of their
    // count, kind or subtype and not because Item writes something unreadable.
    L.ReadFromBytes(WithSignature([&](TBytes &T) { T.Block(1, [&] { T.I32(1); Item(T, gi_Marker, mt_Line); }); }));
    ASSERT_EQ(L.Count(), 1);
    const TGraphItemBase &First = *L.Item(0);
    EXPECT_EQ(typeid(First), typeid(TGraphMarkerLine));
}

TEST(GraphItemsClipboard, ThroughTheClipboard)
{
    QClipboard *Board = QGuiApplication::clipboard();
    ASSERT_NE(Board, nullptr);
    Board->setText("unrelated");
    TGraphItemsClipboardList None;
    EXPECT_FALSE(None.ReadFromClipboard());

    TCopySet C;
    C.Make<TGraphMarkerLine>(nullptr)->Set_Absc({500, 0});
    C.List.WriteToClipboard();
    // The clipboard owns this object and may drop it when its contents change, so it is used only
    // before the next write.
    const QMimeData *Data = Board->mimeData();
    ASSERT_NE(Data, nullptr);
    EXPECT_TRUE(Data->hasFormat(GraphItems_MimeType()));
    EXPECT_FALSE(Data->hasFormat("text/rtf"));
    EXPECT_EQ(Data->text(), C.List.Get_PlainText());
    TGraphItemsClipboardList Back;
    EXPECT_TRUE(Back.ReadFromClipboard());
    ASSERT_EQ(Back.Count(), 1);

    // A payload without items answers false.
    TGraphItemsClipboardList Empty;
    Empty.WriteToClipboard();
    // Back still holds the marker from the previous read; a read that finds no items must also
    // empty the list.
    EXPECT_FALSE(Back.ReadFromClipboard());
    EXPECT_EQ(Back.Count(), 0);

    // A style copies itself as graph items.
    TGraphStyle_Picture Pic("Export");
    Pic.Init_Base();
    Pic.FPic.GraphWidth = 77;
    // Needs no list from the caller, yet the result is read through the same list class as any
    // other copy.
    CopyToClipboard(Pic);
    TGraphItemsClipboardList Styles;
    ASSERT_TRUE(Styles.ReadFromClipboard());
    const auto *Got = dynamic_cast<const TGraphStyle_Picture *>(Styles.Item(0));
    ASSERT_NE(Got, nullptr);
    EXPECT_TRUE(Got->HasSameValues(Pic));
    EXPECT_EQ(Got->FStylename, "Export");
}
