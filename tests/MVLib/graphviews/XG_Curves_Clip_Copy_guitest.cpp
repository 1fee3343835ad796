/*
 * Runs curves through copy, cut, paste and drag-and-drop between live graphs, and checks the
 * payload bytes, the dialog, the events and the state of the graph that receives them. A copy is
 * set up, given its curves and then written to a stream or to the clipboard; a paste takes those
 * bytes, builds loose curves from them and then hands them to the target graph. The clipboard and
 * the copy object from ClipCurvesCopy() are shared by the whole process, so their contents carry
 * over from step to step. A dialog blocks its caller, so its answer has to be queued before the
 * call that opens it. Refusals are proved by comparing the target's own stream before and after.
 */
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Clipboard.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/KI_RichView_RTF.h"
#include "MVLib/graph/KI_RichView_Utils.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/XG_Curves_PasteForm.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "platform/P_MessageBox.h"
#include "support/FakeLegendLink.h"
#include "support/GraphFormsScope.h"
#include "support/ModalAnswer.h"
#include "support/StreamBytes.h"
#include "support/GraphFileFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace streambytes;

namespace {

// A curve graph with curves of its own on the sides asked for.
std::unique_ptr<TKGraph_Curves> Make_Graph(int aLeft, int aRight, const QString &aStub = "L")
{
    auto G = std::make_unique<TKGraph_Curves>();
    G->resize(400, 300);
    // One index runs over both sides, left curves first, so legends stay distinct within a graph:
    // Make_Graph(2, 1) gives L0 and L1 on the left and L2 on the right.
    for (int i = 0; i < aLeft + aRight; ++i) {
        const bool Left = i < aLeft;
        TCurveDataGraph *CD = Left ? G->AddLeftCurve(5, false, aStub + QString::number(i), false)
                                   : G->AddRightCurve(5, false, aStub + QString::number(i), false);
        // The abscissas are 100 to 500 for all curves, while the ordinates shift with the curve: i
        // = 2 gets 3, 4, 5, 6, 7.
        for (int k = 0; k < 5; ++k)
            CD->Point_Add(100.0 * (k + 1), 1.0 + i + k, 0);
        CD->Check_Curve();
    }
    return G;
}

// Lists the left curves before the right ones, and tests rely on that order when they compare by
// index with curves read back from a stream. The pointers are borrowed from the graph, so the list
// is a snapshot that goes stale once curves are deleted.
std::vector<TCurveDataGraph *> Curves(const TKGraph_Curves &G)
{
    std::vector<TCurveDataGraph *> All;
    for (TCurveDataListGraph *L : {G.zLCurveDataList(), G.zRCurveDataList()})
        for (int32_t i = 0; i < L->Get_NumCurves(); ++i)
            All.push_back(L->Get_Curve(i));
    return All;
}

QByteArray GraphProps(const TKGraph_Base &G)
{
    return Written([&](TKStreamer &S) { G.StreamWriter_GraphProperties(S); });
}

// The stream a copy of the curves writes.
QByteArray CopyStream(const TKGraph_Curves &aSource, const std::vector<TCurveDataGraph *> &aCDs,
                      bool aCut = false)
{
    // A local copy object does the work, so whatever a test has already set up in ClipCurvesCopy()
    // stays as it is. The cast is needed because the setup takes a non-const graph.
    TClipCurvesCopy Copy;
    Copy.Setup_CopyOperation(const_cast<TKGraph_Curves *>(&aSource), aCut);
    for (TCurveDataGraph *CD : aCDs)
        Copy.Add_ExternalCurve(CD);
    Copy.CDsToCurveStream(aSource);
    return Copy.Get_CurvesStream();
}

// Reads the 8-byte offset stored behind the signature, which tells where the outer block starts.
// It is copied with memcpy because the marker does not sit on an aligned address.
int64_t SkipMarker(const QByteArray &aStream)
{
    int64_t Pos = 0;
    std::memcpy(&Pos, aStream.constData() + cCurvesClipSkipMarkerPos, 8);
    return Pos;
}

// The array comes in by value and data() detaches it, so the caller's good payload is unchanged
// and can be patched again with another value. aAt must leave eight bytes before the end.
QByteArray Patched64(QByteArray aBytes, qsizetype aAt, int64_t aValue)
{
    std::memcpy(aBytes.data() + aAt, &aValue, 8);
    return aBytes;
}

// The same for a four-byte field, such as the curve count or the process token.
QByteArray Patched32(QByteArray aBytes, qsizetype aAt, int32_t aValue)
{
    std::memcpy(aBytes.data() + aAt, &aValue, 4);
    return aBytes;
}

// The graph units are started once for the whole suite, while the clipboard and the list of
// message boxes start empty for each test.
class ClipCurvesTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }

    void SetUp() override
    {
        QGuiApplication::clipboard()->clear();
        // Message boxes are recorded and answered with Ok instead of being shown, since a real box
        // would block the test run.
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes << aRequest.Text;
            return QMessageBox::Ok;
        });
    }
    // The handler captures this fixture, so it has to be taken out before the fixture is
    // destroyed.
    void TearDown() override { Set_MessageBoxDisplay({}); }

    // The paste question comes from the dialog the program's start-up installs.
    TGraphFormsScope Forms;
    // Texts of the boxes in the order they came up. Tests compare the whole list, so an unexpected
    // extra box fails too.
    QStringList Boxes;
};

// Offsets of the stream's parts: the outer block starts where the marker says.
struct TStreamParts
{
    // All four are absolute positions from the start of the stream, the same counting that the
    // marker and the block ends use.
    int64_t Outer;
    int64_t Header;   // the clip header block
    int64_t CurvesAt; // the curves block
    int64_t CountAt;
};

// Walks the stream by its block layout: a block opens with 4 bytes and an 8-byte end position, so
// its content starts 12 bytes in, and the next block starts 4 bytes past the stored end. With a
// marker of 1000 the header block is at 1012 and its end field at 1016; if that holds 1100, the
// curves block is at 1104 and the count at 1116.
TStreamParts Parts_Of(const QByteArray &aStream)
{
    TStreamParts P{};
    P.Outer = SkipMarker(aStream);
    P.Header = P.Outer + 12;
    int64_t HeaderEnd = 0;
    std::memcpy(&HeaderEnd, aStream.constData() + P.Header + 4, 8);
    P.CurvesAt = HeaderEnd + 4;
    P.CountAt = P.CurvesAt + 12;
    return P;
}

} // namespace

// ---------------------------------------------------------------------------
// The stream's bytes

TEST_F(ClipCurvesTest, StreamIsSignatureMarkerPropertiesAndOuterBlock)
{
    // Builds the expected bytes by hand next to the real ones, so a change in field order or width
    // shows up even if reader and writer were changed together.
    auto G = Make_Graph(1, 1);
    G->Set_zLBodeType(btLevel);
    const std::vector<TCurveDataGraph *> CDs = Curves(*G);
    const QByteArray Bytes = CopyStream(*G, CDs, true);

    TBytes Want;
    Want.Str("Morvik Graph Curves 000 1.000");
    ASSERT_EQ(Want.B.size(), cCurvesClipSkipMarkerPos);
    const qsizetype MarkerAt = Want.B.size();
    // The outer block's position is not known yet, so the marker goes in as zero and is patched
    // once the properties block has been written.
    Want.I64(0);
    ASSERT_EQ(Want.B.size(), cCurvesClipGraphPropsPos);
    Want.Block(1, [&] {
        auto S = TKStreamer::Create_Memory();
        // Blocks store absolute end positions, so the properties must be written at the offset
        // they have in the payload. The filler moves the memory stream there, and mid() cuts it
        // off again afterwards.
        S->WriteDummyBytes(int32_t(Want.B.size()));
        G->StreamWriter_GraphProperties(*S);
        Want.Append(BytesOf(*S).mid(Want.B.size()));
    });
    const int64_t Outer = Want.B.size();
    // The expected stream now ends exactly where the outer block will begin, so its size is the
    // marker's value.
    std::memcpy(Want.B.data() + MarkerAt, &Outer, 8);
    const TGraphLegendFormatRec L = G->Get_LegendFormat(gar_zLAxis, false);
    const TGraphLegendFormatRec R = G->Get_LegendFormat(gar_zRAxis, false);
    Want.Block(1, [&] {
        Want.Block(2, [&] {
            Want.I32(int32_t(ClipCurves_ProcessToken()));
            Want.Bool(true).Bool(true).Bool(true);
            Want.I32(L.DeciUnits.U).I32(R.DeciUnits.U);
            Want.Str(L.LegendStr).Str(R.LegendStr);
            Want.I32(btLevel).I32(G->zRBodeType());
            // This block is nested inside the header block, after the body types, so the header's
            // own end position has to cover it as well.
            Want.Block(1, [&] {
                Want.I32(L.DeciUnits.D).I32(R.DeciUnits.D);
                Want.I32(G->zLAxisType()).I32(G->zRAxisType());
            });
        });
        Want.Block(1, [&] {
            // The count stands in front of the curves; this is the field that Parts_Of reports as
            // CountAt.
            Want.I32(2);
            for (const TCurveDataGraph *CD : CDs) {
                auto S = TKStreamer::Create_Memory();
                // As for the properties, the curve is written at its final offset so that the end
                // positions inside it agree with the payload.
                S->WriteDummyBytes(int32_t(Want.B.size()));
                CD->StreamWriter(*S);
                Want.Append(BytesOf(*S).mid(Want.B.size()));
            }
        });
    });
    EXPECT_EQ(Hex(Bytes), Hex(Want.B));
}

// Copy and paste objects must report one shared token even before they hold a stream, because a
// paste compares the token in the payload with its own to recognise a cut made in this process.
TEST_F(ClipCurvesTest, ProcessTokenIsNonZeroAndTheSameForEveryList)
{
    EXPECT_NE(ClipCurves_ProcessToken(), 0u);
    EXPECT_EQ(TClipCurvesPaste().SourceApplication(), ClipCurves_ProcessToken());
    EXPECT_EQ(TClipCurvesCopy().SourceApplication(), ClipCurves_ProcessToken());
}

TEST_F(ClipCurvesTest, SourceThatIsNoCurveGraphIsRefused)
{
    TKGraph_Base Plain;
    TClipCurvesCopy Copy;
    // The failure inside the try block catches the case where nothing is thrown, and the code
    // check keeps another system error from passing as this refusal.
    try {
        Copy.Setup_CopyOperation(&Plain, false);
        ADD_FAILURE() << "a plain graph was taken";
    } catch (const EMVSystem &E) {
        EXPECT_EQ(E.code(), 245);
    }
}

// A stream read back gives new curves with the source's data and new IDs.
TEST_F(ClipCurvesTest, StreamReadsBackAsNewCurvesWithTheHeader)
{
    auto G = Make_Graph(2, 1);
    G->Set_zRAxisType(dat_log);
    const std::vector<TCurveDataGraph *> CDs = Curves(*G);
    auto Target = Make_Graph(0, 0);
    // Reading the stream only builds curves held by the paste object; adding them to the graph is
    // the job of PasteCurves.
    TClipCurvesPaste P;
    P.Set_CurvesStream(CopyStream(*G, CDs));
    P.CurveStreamToCDs(*Target);
    ASSERT_EQ(P.Get_NumCurves(), 3);
    for (int i = 0; i < 3; ++i) {
        // Source and copy can live side by side in one process, so a curve read back must not
        // reuse the ID of its original.
        EXPECT_NE(P.CDs()[size_t(i)]->ID(), CDs[size_t(i)]->ID());
        EXPECT_EQ(P.CDs()[size_t(i)]->LegendStr(), CDs[size_t(i)]->LegendStr());
        EXPECT_EQ(P.CDs()[size_t(i)]->NumPoints(), 5);
        EXPECT_EQ(P.CDs()[size_t(i)]->OrdiLocation(), CDs[size_t(i)]->OrdiLocation());
    }
    // The expected header is worked out directly from the source graph, without going through a
    // stream, so the comparison covers what writing and reading might lose.
    TClipCurveGraphPropsRec Want;
    Get_ClipCurveGraphProps(*G, CDs, Want);
    EXPECT_EQ(P.GraphProps(), Want);
    EXPECT_TRUE(P.HasValuesL());
    EXPECT_TRUE(P.HasValuesR());
    EXPECT_EQ(P.GraphProps().zRAxisType, dat_log);
}

// ---------------------------------------------------------------------------
// The clipboard and its companions

TEST_F(ClipCurvesTest, CopyPutsStreamTextAndRichTextInOneGo)
{
    auto G = Make_Graph(2, 0);
    const std::vector<TCurveDataGraph *> CDs = Curves(*G);
    // With a legend link on the graph the copy also writes text and rich text; the next test shows
    // that without one it writes the curve stream alone.
    TFakeLegendLink Legend(*G);
    int Changes = 0;
    // The connection ends with this object. It is declared after the counter and so destroyed
    // before it, which keeps the lambda from touching a counter that is gone.
    QObject Guard;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &Guard,
                     [&] { ++Changes; });
    TClipCurvesCopy &Copy = *ClipCurvesCopy();
    Copy.Setup_CopyOperation(G.get(), false);
    for (TCurveDataGraph *CD : CDs)
        Copy.Add_ExternalCurve(CD);
    // The reference bytes come from a separate copy object, taken while the graph is still in the
    // state that the clipboard write will see.
    const QByteArray Stream = CopyStream(*G, CDs);
    Copy.WriteToClipboard();
    Copy.Reset_CopyOperation();
    // Setting clipboard data replaces everything that was there, so the three formats have to go
    // in together. Setting them one by one would lose the earlier ones and signal more than one
    // change.
    EXPECT_EQ(Changes, 1);
    const QMimeData *D = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(D, nullptr);
    EXPECT_EQ(ClipCurves_MimeType(), ClipboardFormat_MimeType(CF_MVLibCurves));
    EXPECT_EQ(Hex(D->data(ClipCurves_MimeType())), Hex(Stream));
    const QString Line0 =
        CDs[0]->FormatGraphLegend(false, G->ShowFormulaNames(), G->ShowOnlyLegends());
    const QString Line1 =
        CDs[1]->FormatGraphLegend(false, G->ShowFormulaNames(), G->ShowOnlyLegends());
    // Each legend line ends in a carriage return and line feed, the last one included.
    EXPECT_EQ(D->data("text/plain"), (Line0 + "\r\n" + Line1 + "\r\n").toUtf8());
    const QByteArray Rtf = D->data("text/rtf");
    EXPECT_TRUE(Rtf.startsWith("{\\rtf"));
    // Two curves give two pictures, and the count of reference tags further down must match the
    // curves in the same way.
    EXPECT_EQ(Rtf.count("\\pngblip"), 2);
    QTextDocument Doc;
    ASSERT_TRUE(Read_RTF(Rtf, Doc));
    const QString Plain = Doc.toPlainText();
    EXPECT_TRUE(Plain.contains(Line0));
    EXPECT_TRUE(Plain.contains(Line1));
    EXPECT_EQ(Get_LegendRefTags(Doc).size(), 2);
}

TEST_F(ClipCurvesTest, GraphWithoutLegendsCopiesTheStreamAlone)
{
    auto G = Make_Graph(1, 0);
    TClipCurvesCopy Copy;
    Copy.Setup_CopyOperation(G.get(), false);
    Copy.Add_ExternalCurve(Curves(*G)[0]);
    Copy.WriteToClipboard();
    const QMimeData *D = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(D->hasFormat(ClipCurves_MimeType()));
    EXPECT_FALSE(D->hasFormat("text/plain"));
    EXPECT_FALSE(D->hasFormat("text/rtf"));
}

// ---------------------------------------------------------------------------
// Pasting

namespace {

// Copies the curves of aSource to the clipboard as the copy command does.
void Copy_ToClipboard(TKGraph_Curves &aSource, const std::vector<TCurveDataGraph *> &aCDs,
                      bool aCut = false)
{
    TClipCurvesCopy &Copy = *ClipCurvesCopy();
    Copy.Setup_CopyOperation(&aSource, aCut);
    for (TCurveDataGraph *CD : aCDs)
        Copy.Add_ExternalCurve(CD);
    Copy.WriteToClipboard();
    // The reset drops the setup but not what has been written: the tests go on to paste this
    // payload from the clipboard.
    Copy.Reset_CopyOperation();
}

} // namespace

TEST_F(ClipCurvesTest, PasteIntoTheSourceNumbersAfterTheCurvesThereAndMarksCopies)
{
    auto G = Make_Graph(2, 1);
    const std::vector<TCurveDataGraph *> Before = Curves(*G);
    const int32_t NextName = G->GetNextCurveIndex();
    // Read before the paste, because the pasted curves are expected to take the indexes that
    // follow from here. If it is 3, the three copies get 3, 4 and 5.
    const int32_t NextSort = G->GetNextSortingIndex(false);
    Copy_ToClipboard(*G, Before);
    // Both sides: nothing is asked.
    ASSERT_TRUE(PasteCurves(G.get(), true, nullptr, gar_DontCare));
    const std::vector<TCurveDataGraph *> After = Curves(*G);
    ASSERT_EQ(After.size(), 6u);
    std::set<int32_t> Sorts;
    std::set<QString> Names;
    // The graph now holds originals and copies together, so the pasted ones are picked out as the
    // pointers that were not there before.
    for (const TCurveDataGraph *CD : After)
        if (std::find(Before.begin(), Before.end(), CD) == Before.end()) {
            EXPECT_TRUE(CD->IsCopy());
            Sorts.insert(CD->SortingIndex());
            Names.insert(CD->Curvename());
        }
    // Comparing as sets leaves the order of pasting open but still catches duplicates, since a
    // repeated index would make the set smaller than three.
    EXPECT_EQ(Sorts, (std::set<int32_t>{NextSort, NextSort + 1, NextSort + 2}));
    EXPECT_EQ(Names.size(), 3u);
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 4);
    EXPECT_EQ(G->zRCurveDataList()->Get_NumCurves(), 2);
    (void)NextName;
}

TEST_F(ClipCurvesTest, CutPastedInThisProcessIsNoCopyAndFromAnotherItIs)
{
    auto G = Make_Graph(1, 1);
    // A curve counts as a copy unless it was cut and pasted in the same process. The three streams
    // below cover a cut with the own token, a cut with another token, and a plain copy.
    const QByteArray Cut = CopyStream(*G, Curves(*G), true);
    TClipCurvesPaste Own;
    Own.Set_CurvesStream(Cut);
    Own.CurveStreamToCDs(*G);
    EXPECT_FALSE(Own.MarkAsCopy());

    // Another running copy wrote the same stream with its own token.
    const TStreamParts P = Parts_Of(Cut);
    TClipCurvesPaste Other;
    // The token is the first field of the header's content, 12 bytes into the block. Flipping its
    // lowest bit gives a value that is sure to differ, for example 7 in place of 6.
    Other.Set_CurvesStream(Patched32(Cut, P.Header + 12, int32_t(ClipCurves_ProcessToken() ^ 1)));
    Other.CurveStreamToCDs(*G);
    EXPECT_TRUE(Other.MarkAsCopy());

    TClipCurvesPaste Copied;
    Copied.Set_CurvesStream(CopyStream(*G, Curves(*G), false));
    Copied.CurveStreamToCDs(*G);
    EXPECT_TRUE(Copied.MarkAsCopy());
}

TEST_F(ClipCurvesTest, EmptyGraphTakesTheSourcesGraphProperties)
{
    auto G = Make_Graph(1, 0);
    G->Set_xRange({50, 5000});
    G->Set_zLBodeType(btLevel);
    G->Set_zLAxisType(dat_log);
    Copy_ToClipboard(*G, Curves(*G));
    auto Empty = Make_Graph(0, 0);
    // Accepting the dialog untouched takes its proposals. One curve on one side is enough for it
    // to open, even when the target is empty.
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) { F->accept(); });
    ASSERT_TRUE(PasteCurves(Empty.get(), true, nullptr, gar_DontCare));
    // The whole property block is compared byte for byte, so the range, body type and axis type
    // set above are covered together with the properties the test does not name.
    EXPECT_EQ(Hex(GraphProps(*Empty)), Hex(GraphProps(*G)));
    ASSERT_EQ(Empty->zLCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(Empty->zLBodeType(), btLevel);
}

TEST_F(ClipCurvesTest, WithoutAnInstalledPasteDialogCurvesOfOneOrdinatePasteUnasked)
{
    // Only the paste hook is cleared; the others are put back as they were, so the graph merely
    // has nobody to ask about the paste.
    TCurveGraphDialogHooks hooks = CurveGraphDialogHooks();
    hooks.PasteCurves = nullptr;
    Set_CurveGraphDialogHooks(hooks);
    auto Source = Make_Graph(1, 0);
    Copy_ToClipboard(*Source, Curves(*Source));
    auto Target = Make_Graph(1, 0);
    const int32_t Color = Target->zLCurveDataList()->Get_Curve(0)->ColorIndex();
    bool pasted = false;
    // The right value axis is passed as a hint, yet the curve lands on the left below: the hint
    // preselects a side in the dialog and has no effect when no dialog opens.
    EXPECT_EQ(Reject_ModalsOf([&] { pasted = PasteCurves(Target.get(), true, nullptr, gar_zRAxis); }),
              0);
    EXPECT_TRUE(pasted);
    // As a paste that asks nothing: on the curves' own side, in their colours.
    ASSERT_EQ(Target->zLCurveDataList()->Get_NumCurves(), 2);
    EXPECT_EQ(Target->zRCurveDataList()->Get_NumCurves(), 0);
    EXPECT_EQ(Target->zLCurveDataList()->Get_Curve(1)->ColorIndex(),
              Source->zLCurveDataList()->Get_Curve(0)->ColorIndex());
    // The curve that was already there must keep its own colour.
    EXPECT_EQ(Target->zLCurveDataList()->Get_Curve(0)->ColorIndex(), Color);
}

TEST_F(ClipCurvesTest, GraphWithLeftCurvesGivesOnlyItsRightOrdinateTheSourcesLook)
{
    auto Source = Make_Graph(1, 0, "S");
    Source->Set_zLBodeType(btPhase);
    Source->Set_zLAxisType(dat_log);
    TGraphLegendFormatRec F = Source->Get_LegendFormat(gar_zLAxis, false);
    F.LegendStr = "Phase of source\r\n";
    Source->Set_LegendFormat(gar_zLAxis, F);
    Copy_ToClipboard(*Source, Curves(*Source));

    // The target already has a left curve, so its left ordinate is in use and must keep its look;
    // the empty right one is free to take the source's.
    auto Target = Make_Graph(1, 0, "T");
    const TBodeTypes LeftView = Target->zLBodeType();
    const TGraphLegendFormatRec LeftFormat = Target->Get_LegendFormat(gar_zLAxis, false);
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) {
        EXPECT_TRUE(F->Radio_Right->isChecked()); // the hint of the right value axis
        F->accept();
    });
    // The source curve comes from a left ordinate but goes to the right here, so the source's left
    // body type, axis type and legend format have to arrive on the target's right side.
    ASSERT_TRUE(PasteCurves(Target.get(), true, nullptr, gar_zRAxis));
    ASSERT_EQ(Target->zRCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(Target->zRCurveDataList()->Get_Curve(0)->OrdiLocation(), olt_Right);
    EXPECT_EQ(Target->zRBodeType(), btPhase);
    EXPECT_EQ(Target->zRAxisType(), dat_log);
    EXPECT_EQ(Target->Get_LegendFormat(gar_zRAxis, false).LegendStr, "Phase of source\r\n");
    EXPECT_EQ(Target->zLBodeType(), LeftView);
    EXPECT_EQ(Target->Get_LegendFormat(gar_zLAxis, false), LeftFormat);
}

TEST_F(ClipCurvesTest, DialogProposesTheNextColourForOneCurveAndGivesIt)
{
    auto G = Make_Graph(3, 0);
    // Taken before the paste, since adding a curve may move the next colour on.
    const int32_t Next = G->GetNextColorIndex();
    Copy_ToClipboard(*G, {Curves(*G)[0]});
    Answer_NextModal<TForm_PasteCurves>([&](TForm_PasteCurves *F) {
        EXPECT_EQ(F->windowTitle(), "Paste Curves");
        EXPECT_EQ(F->HelpContext(), 1440);
        EXPECT_TRUE(F->ListBox_Color->isEnabled());
        EXPECT_EQ(F->ListBox_Color->count(), 12);
        // The index can run past the twelve colours on offer, so it wraps round: 14 would select
        // row 2.
        EXPECT_EQ(F->ListBox_Color->currentRow(), Next % 12);
        EXPECT_TRUE(F->Radio_Left->isChecked());
        EXPECT_EQ(F->Radio_AssignTo->title(), "Assign curve to ");
        // The answer differs from the proposal in both colour and side, so the checks after the
        // paste show that the dialog's values are used and not the defaults.
        F->ListBox_Color->setCurrentRow(7);
        F->Radio_Right->setChecked(true);
        F->accept();
    });
    ASSERT_TRUE(PasteCurves(G.get(), true, nullptr, gar_DontCare));
    ASSERT_EQ(G->zRCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(G->zRCurveDataList()->Get_Curve(0)->ColorIndex(), 7);
}

TEST_F(ClipCurvesTest, DialogForSeveralCurvesKeepsTheirColours)
{
    auto G = Make_Graph(3, 0);
    std::vector<int32_t> Colours;
    for (const TCurveDataGraph *CD : Curves(*G))
        Colours.push_back(CD->ColorIndex());
    Copy_ToClipboard(*G, Curves(*G));
    auto Target = Make_Graph(1, 0);
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) {
        EXPECT_FALSE(F->ListBox_Color->isEnabled());
        ASSERT_EQ(F->ListBox_Color->count(), 1);
        EXPECT_EQ(F->ListBox_Color->item(0)->text(), "   Pasting multiple curves...");
        // With several curves there is no single colour to choose, and -1 tells the paste to leave
        // the curves' own colours alone.
        EXPECT_EQ(F->GetColorIndex(), -1);
        F->accept();
    });
    ASSERT_TRUE(PasteCurves(Target.get(), true, nullptr, gar_DontCare));
    ASSERT_EQ(Target->zLCurveDataList()->Get_NumCurves(), 4);
    // The target's own curve is at index 0, so the pasted ones start at index 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Target->zLCurveDataList()->Get_Curve(i + 1)->ColorIndex(), Colours[size_t(i)]);
}

TEST_F(ClipCurvesTest, CancelRaisesTheSilentAbortAndPastesNothing)
{
    auto G = Make_Graph(1, 0);
    Copy_ToClipboard(*G, Curves(*G));
    // An empty target would take over the source's properties in a paste that goes ahead, so an
    // unchanged stream also shows that the cancel comes before that step.
    auto Target = Make_Graph(0, 0);
    const QByteArray Before = graphfile::OwnStream(*Target);
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) { F->reject(); });
    EXPECT_THROW(PasteCurves(Target.get(), true, nullptr, gar_DontCare), EAbort);
    EXPECT_EQ(graphfile::OwnStream(*Target), Before);
}

TEST_F(ClipCurvesTest, HelpButtonOnlyWhereTheGraphAllowsDialogs)
{
    for (const bool NoDialogs : {false, true}) {
        auto G = Make_Graph(1, 0);
        G->Set_NoDialogs(NoDialogs);
        TForm_PasteCurves F(G.get());
        F.SetParam(G.get(), 1, olt_Right);
        // The form is never shown here, so isVisible() would be false in both cases; isHidden()
        // tells whether the button itself was hidden.
        EXPECT_EQ(!F.DialogButtons->button(QDialogButtonBox::Help)->isHidden(), !NoDialogs);
        EXPECT_EQ(F.Get_OrdiLoc(), olt_Right);
    }
}

// The result tells whether the clipboard held the curve format, not whether a curve was added: a
// payload with no curves gives true, plain text gives false. No dialog answer is queued, since
// there is nothing to ask about.
TEST_F(ClipCurvesTest, FormatWithoutCurvesPastesNothingButCounts)
{
    auto G = Make_Graph(1, 0);
    Copy_ToClipboard(*G, {});
    auto Target = Make_Graph(0, 0);
    const QByteArray Before = graphfile::OwnStream(*Target);
    EXPECT_TRUE(PasteCurves(Target.get(), true, nullptr, gar_DontCare));
    EXPECT_EQ(graphfile::OwnStream(*Target), Before);
    QGuiApplication::clipboard()->setText("plain");
    EXPECT_FALSE(PasteCurves(Target.get(), true, nullptr, gar_DontCare));
}

// ---------------------------------------------------------------------------
// Damaged and foreign payloads

namespace {

// Reads the payload and pastes it without asking into an empty and a
// non-empty graph; both must refuse it and stay as they were.
void Expect_Refused(const QByteArray &aPayload, const char *aWhat)
{
    SCOPED_TRACE(aWhat);
    // An empty target goes through the step that takes over the source's properties and a filled
    // one does not, so both are tried with the same payload.
    for (const int Left : {0, 2}) {
        auto Target = Make_Graph(Left, 0);
        const QByteArray Before = graphfile::OwnStream(*Target);
        TClipCurvesPaste P;
        P.Set_CurvesStream(aPayload);
        // The payload may be refused while it is read or while it is pasted, so both calls stand
        // in one statement and either may throw.
        EXPECT_THROW(
            {
                P.CurveStreamToCDs(*Target);
                PasteCurves(Target.get(), false, &P, gar_DontCare);
            },
            EMVException);
        // Curves built before the fault was found must be gone from the paste object too.
        EXPECT_EQ(P.Get_NumCurves(), 0);
        EXPECT_EQ(graphfile::OwnStream(*Target), Before);
    }
}

} // namespace

TEST_F(ClipCurvesTest, ForeignSignatureIsAnIncompatibleOperation)
{
    auto G = Make_Graph(1, 0);
    QByteArray Bytes = CopyStream(*G, Curves(*G));
    // The trailing X brings this signature to the same 29 characters as the real one, so the
    // marker and the blocks behind it stay at their offsets and only the name differs.
    Bytes.replace(0, 33, TBytes().Str("Morvik Graph Items 000 1.000X").B);
    TClipCurvesPaste P;
    P.Set_CurvesStream(Bytes);
    try {
        P.CurveStreamToCDs(*G);
        ADD_FAILURE() << "a foreign payload was read";
    } catch (const EMVException &E) {
        EXPECT_EQ(E.message(), "Incompatible copy/paste operation");
    }
    Expect_Refused(Bytes, "foreign");
}

TEST_F(ClipCurvesTest, SkipMarkerMustPointAfterItselfAndLeaveRoomForABlock)
{
    auto G = Make_Graph(1, 0);
    const QByteArray Good = CopyStream(*G, Curves(*G));
    // The marker fills bytes 33 to 40, so 40 still points into it. Starting 11 bytes before the
    // end falls one byte short of the 12 that open a block. 1 << 40 would become 0 if cut to 32
    // bits, and the extreme values would overflow if an offset were added or subtracted unchecked.
    for (const int64_t Pos :
         {int64_t(-1), int64_t(0), int64_t(33), int64_t(40), int64_t(Good.size() - 11),
          int64_t(Good.size()), int64_t(1) << 40, INT64_MAX, INT64_MIN})
        Expect_Refused(Patched64(Good, cCurvesClipSkipMarkerPos, Pos),
                       QString::number(Pos).toUtf8().constData());
}

TEST_F(ClipCurvesTest, CurveCountIsCheckedBeforeAnythingIsMade)
{
    auto G = Make_Graph(2, 0);
    const QByteArray Good = CopyStream(*G, Curves(*G));
    const TStreamParts P = Parts_Of(Good);
    int32_t Count = 0;
    std::memcpy(&Count, Good.constData() + P.CountAt, 4);
    // Confirms that the computed offset really hits the count, so that the patches below damage
    // this field and not some other.
    ASSERT_EQ(Count, 2);
    // 3 is just one more than the curves present, while the large values must be turned down
    // before memory is reserved for them.
    for (const int32_t Bad : {-1, INT32_MIN, 3, 1 << 20, INT32_MAX})
        Expect_Refused(Patched32(Good, P.CountAt, Bad), QString::number(Bad).toUtf8().constData());
}

TEST_F(ClipCurvesTest, EveryTruncationIsRefused)
{
    auto G = Make_Graph(1, 1);
    const QByteArray Good = CopyStream(*G, Curves(*G));
    auto Target = Make_Graph(1, 0);
    const QByteArray Before = graphfile::OwnStream(*Target);
    // Tries each length from an empty payload to one byte short of the full one. One target serves
    // all rounds, so the single comparison at the end covers them together.
    for (qsizetype Size = 0; Size < Good.size(); ++Size) {
        TClipCurvesPaste P;
        P.Set_CurvesStream(Good.left(Size));
        EXPECT_THROW(P.CurveStreamToCDs(*Target), EMVException) << Size;
        ASSERT_EQ(P.Get_NumCurves(), 0) << Size;
    }
    EXPECT_EQ(graphfile::OwnStream(*Target), Before);
}

// The curves read well but the graph properties do not: the properties
// block claims to end before its content does. An empty target must not be
// left half dressed.
TEST_F(ClipCurvesTest, DamagedGraphPropertiesLeaveAnEmptyTargetAsItWas)
{
    auto G = Make_Graph(1, 0);
    G->Set_xRange({50, 5000});
    G->Set_zLBodeType(btPhase);
    const QByteArray Good = CopyStream(*G, Curves(*G));
    const int64_t Outer = SkipMarker(Good);
    // The end position of the properties block follows its first four bytes.
    const qsizetype EndAt = cCurvesClipGraphPropsPos + 4;
    // The first value ends the block right after its 12-byte opening, leaving no content. The
    // second lies 16 bytes before the true end, which is at Outer - 4.
    for (const int64_t End : {cCurvesClipGraphPropsPos + 12, Outer - 20}) {
        SCOPED_TRACE(End);
        auto Target = Make_Graph(0, 0);
        const QByteArray Before = graphfile::OwnStream(*Target);
        TClipCurvesPaste P;
        P.Set_CurvesStream(Patched64(Good, EndAt, End));
        // This succeeds because the reader follows the marker past the properties to the outer
        // block. The damage is met only when PasteCurves dresses the empty target.
        P.CurveStreamToCDs(*Target);
        ASSERT_EQ(P.Get_NumCurves(), 1);
        EXPECT_THROW(PasteCurves(Target.get(), false, &P, gar_DontCare), EBrokenStream);
        // The properties fail part way through reading, so what was already applied has to be
        // undone; the curves not yet handed over are released as well.
        EXPECT_EQ(Hex(graphfile::OwnStream(*Target)), Hex(Before));
        EXPECT_EQ(P.Get_NumCurves(), 0);
    }
}

// ---------------------------------------------------------------------------
// The curve graph's commands

namespace {

// A graph whose properties cannot be written: its curves never reach the
// clipboard.
class TUnwritableGraph : public TKGraph_Curves
{
public:
    void StreamWriter_GraphProperties(TKStreamer &S) const override
    {
        // The properties are written in full before the throw, so the copy fails with a partly
        // filled stream instead of an empty one.
        TKGraph_Curves::StreamWriter_GraphProperties(S);
        throw EMVException(QStringLiteral("The curve family is locked"));
    }
};

struct TEventCount
{
    // The handlers hold this object's address and replace any set before, so the counter must stay
    // in scope, and a graph can have one counter at a time.
    explicit TEventCount(TKGraph_Curves &G)
    {
        G.OnAfterPasteCurves = [this](TSender) { ++Pasted; };
        G.OnAfterDeleteCurves = [this](TSender) { ++Deleted; };
        G.OnSelChangedCurves = [this](TSender) { ++SelChanged; };
        G.OnSetModified = [this](TSender) { ++Modified; };
    }
    int Pasted = 0;
    int Deleted = 0;
    int SelChanged = 0;
    int Modified = 0;
};

} // namespace

TEST_F(ClipCurvesTest, CutThroughTheCommandMovesTheCurvesAndCopyLeavesThem)
{
    auto G = Make_Graph(2, 1);
    TFakeLegendLink Legend(*G);
    Legend.SelectAll();
    G->Execute_CurvesCopyCut(false);
    EXPECT_EQ(Curves(*G).size(), 3u);
    TClipCurvesPaste P;
    ASSERT_TRUE(P.ReadFromClipboard());
    P.CurveStreamToCDs(*G);
    EXPECT_EQ(P.Get_NumCurves(), 3);
    EXPECT_FALSE(P.IsCutOperation());

    // Attached after the plain copy, so the counts belong to the cut alone.
    TEventCount Events(*G);
    G->Execute_CurvesCopyCut(true);
    EXPECT_TRUE(Curves(*G).empty());
    EXPECT_EQ(Events.Deleted, 1);
    auto Target = Make_Graph(0, 0);
    TEventCount TargetEvents(*Target);
    // The cut curves come from both sides, so they keep their sides and no dialog opens.
    Target->Execute_Paste(false, TPoint{0, 0});
    ASSERT_EQ(Curves(*Target).size(), 3u);
    for (const TCurveDataGraph *CD : Curves(*Target))
        EXPECT_FALSE(CD->IsCopy()); // cut and pasted in the same process
    EXPECT_EQ(TargetEvents.Pasted, 1);
    // One paste reports one selection change, however many curves it brings.
    EXPECT_EQ(TargetEvents.SelChanged, 1);
    EXPECT_GE(TargetEvents.Modified, 1);
    EXPECT_TRUE(Boxes.isEmpty());
    // The copy object must not go on pointing at a graph that may be destroyed before the next
    // copy.
    EXPECT_EQ(ClipCurvesCopy()->SourceGraph(), nullptr);
}

TEST_F(ClipCurvesTest, CutWhoseWriteFailsKeepsCurvesAndClipboardAndSaysSo)
{
    TUnwritableGraph G;
    for (int i = 0; i < 2; ++i) {
        TCurveDataGraph *CD = G.AddLeftCurve(3, false, "Kept", false);
        for (int k = 0; k < 3; ++k)
            CD->Point_Add(k + 1.0, 1.0, 0);
    }
    TFakeLegendLink Legend(G);
    Legend.SelectAll();
    // This text has to survive, which holds only if the payload is completed before the clipboard
    // is touched.
    QGuiApplication::clipboard()->setText("held before");
    TEventCount Events(G);
    G.Execute_CurvesCopyCut(true);
    // The curves may be deleted only after the write has succeeded; otherwise a failed cut would
    // lose them.
    EXPECT_EQ(Curves(G).size(), 2u);
    EXPECT_EQ(Events.Deleted, 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "held before");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(ClipCurves_MimeType()));
    // The user gets the command's own message, not the text of the exception that stopped the
    // write.
    EXPECT_EQ(Boxes, QStringList{"Problem with copying curves to clipboard"});
}

TEST_F(ClipCurvesTest, CancelledPasteCommandChangesNothingAndPastesNoItems)
{
    auto G = Make_Graph(1, 0);
    Copy_ToClipboard(*G, Curves(*G));
    auto Target = Make_Graph(1, 0);
    const QByteArray Before = graphfile::OwnStream(*Target);
    TEventCount Events(*Target);
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) { F->reject(); });
    // PasteCurves throws EAbort on a cancel; the command absorbs it, so nothing reaches the caller
    // here.
    Target->Execute_Paste(false, TPoint{0, 0});
    EXPECT_EQ(graphfile::OwnStream(*Target), Before);
    EXPECT_EQ(Events.Pasted + Events.Modified, 0);
}

// A family on one shared abscissa takes no curve from outside. A paste that
// would put a curve there is refused before the graph changes: no ordinate
// takes the source's look, no curve lands, no event fires. A paste onto the
// other side lands with its events while the legends show the family.
TEST_F(ClipCurvesTest, PasteOntoASharedFamilyIsRefusedWholeAndBesideItLands)
{
    const struct
    {
        const char *What;
        int Left, Right;      // source curves per side
        TOrdiLocTypes Answer; // the side chosen in the dialog; olt_Both: no dialog
        bool Lands;
    } Cases[] = {
        {"one curve onto the family", 1, 0, olt_Left, false},
        {"curves of both sides", 1, 1, olt_Both, false},
        {"one curve onto the other side", 1, 0, olt_Right, true},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.What);
        auto Source = Make_Graph(C.Left, C.Right, "S");
        // Gives the source a right-side look of its own, so that any of it taken over by a refused
        // paste would change the target's stream.
        Source->Set_zRBodeType(btPhase);
        Source->Set_zRAxisType(dat_log);
        Copy_ToClipboard(*Source, Curves(*Source));

        auto Target = Make_Graph(0, 0);
        TCreateSharedCurveRec Shared;
        Shared.NumAbscPoints = 5;
        Shared.NumCurves = 2;
        TCurveDataListGraph &Family = *Target->zLCurveDataList();
        Family.Create_SharedCurves(Shared);
        // Both curves get the abscissas 100 to 500, as curves on one shared abscissa must; only
        // their ordinates differ.
        for (int32_t k = 0; k < 2; ++k)
            for (int i = 0; i < 5; ++i)
                Family.Get_Curve(k)->Point_Add(100.0 * (i + 1), 1.0 + k + i, 0);
        Family.Check_Curves();
        TFakeLegendLink Legend(*Target);
        const QByteArray Before = graphfile::OwnStream(*Target);
        TEventCount Events(*Target);
        // Curves from both sides are pasted without a question, so queueing an answer for that
        // case would leave it waiting for a dialog that never comes.
        if (C.Answer != olt_Both)
            Answer_NextModal<TForm_PasteCurves>([&C](TForm_PasteCurves *F) {
                (C.Answer == olt_Right ? F->Radio_Right : F->Radio_Left)->setChecked(true);
                F->accept();
            });
        // Stays 0 when nothing is thrown, so the landing case and the refused ones can be told
        // apart after the try block.
        int32_t Code = 0;
        try {
            Target->Execute_Paste(false, TPoint{0, 0});
        } catch (const EMVSystem &E) {
            Code = E.code();
        }
        EXPECT_EQ(Family.Get_NumCurves(), 2);
        if (C.Lands) {
            EXPECT_EQ(Code, 0);
            EXPECT_EQ(Target->zRCurveDataList()->Get_NumCurves(), 1);
            EXPECT_EQ(Events.Pasted, 1);
            EXPECT_EQ(Events.SelChanged, 1);
            EXPECT_GE(Events.Modified, 1);
        } else {
            EXPECT_EQ(Code, 359);
            // Written as a plain truth test so that a failure prints the short note and not two
            // whole streams.
            EXPECT_TRUE(graphfile::OwnStream(*Target) == Before) << "the target changed";
            // The counters only go up, so a sum of zero means that none of the three events fired.
            EXPECT_EQ(Events.Pasted + Events.SelChanged + Events.Modified, 0);
        }
    }
}

TEST_F(ClipCurvesTest, CopyObjectIsClearedWhenTheClipboardPassesOn)
{
    auto G = Make_Graph(1, 0);
    Copy_ToClipboard(*G, Curves(*G));
    TClipCurvesCopy &Copy = *ClipCurvesCopy();
    // The object keeps the written stream after the reset, for as long as its data is on the
    // clipboard.
    EXPECT_GT(Copy.CurvesStreamer().Size(), 0);
    // Another owner puts data on the clipboard.
    QGuiApplication::clipboard()->setText("other");
    // Text set by this same process can leave the clipboard with the application, so the loss to
    // another owner is then acted out by a direct call.
    if (QGuiApplication::clipboard()->ownsClipboard())
        Copy.DestroyClipboard();
    EXPECT_EQ(Copy.CurvesStreamer().Size(), 0);
}

// ---------------------------------------------------------------------------
// Drag and drop

namespace {

// Drops aData on the graph at its client point.
bool Drop_On(TKGraph_Curves &G, const QMimeData &aData, QPoint aAt)
{
    // Sends the two events of a real drop in order: a drag that is refused on entering never gets
    // to the drop. The events keep a pointer to aData, which must outlive both.
    QDragEnterEvent Enter(aAt, Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&G, &Enter);
    if (!Enter.isAccepted())
        return false;
    QDropEvent Drop(QPointF(aAt), Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&G, &Drop);
    return Drop.isAccepted();
}

} // namespace

TEST_F(ClipCurvesTest, CurvesOfBothSidesDropWithoutAQuestion)
{
    auto Source = Make_Graph(1, 2);
    std::unique_ptr<QMimeData> Data = Create_CurvesDragData(*Source, Curves(*Source));
    auto Target = Make_Graph(0, 0);
    TEventCount Events(*Target);
    EXPECT_TRUE(Target->acceptDrops());
    // No dialog answer is queued: curves from both sides go to the sides they came from.
    ASSERT_TRUE(Drop_On(*Target, *Data, QPoint(10, 10)));
    EXPECT_EQ(Target->zLCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(Target->zRCurveDataList()->Get_NumCurves(), 2);
    EXPECT_EQ(Events.Pasted, 1);
    EXPECT_EQ(Events.SelChanged, 1);
    EXPECT_GE(Events.Modified, 1);
    // A drag copies, so the source keeps its three curves, and the payload must not claim to be a
    // cut.
    EXPECT_EQ(Curves(*Source).size(), 3u);
    TClipCurvesPaste P;
    P.Set_CurvesStream(Data->data(ClipCurves_MimeType()));
    P.CurveStreamToCDs(*Target);
    EXPECT_FALSE(P.IsCutOperation());
}

TEST_F(ClipCurvesTest, CurvesOfOneSideDropOnTheAxisUnderThePoint)
{
    auto Source = Make_Graph(2, 0);
    std::unique_ptr<QMimeData> Data = Create_CurvesDragData(*Source, Curves(*Source));
    auto Target = Make_Graph(1, 0);
    // The plot rectangle and the axis zones are known only once the graph has been laid out, so it
    // is shown and sized before they are read.
    Target->show();
    Target->SizeAllAndUpdate();
    const TRect GR = Target->GraphRect();
    // Right of the plot: the right value axis' zone.
    const QPoint At(GR.Right + 5, (GR.Top + GR.Bottom) / 2);
    // Checks the premise first. The lookup takes screen coordinates, while the drop uses the
    // graph's own, hence the mapping.
    ASSERT_EQ(Target->ScreenPointToGraphAxisType(
                  TPoint{Target->mapToGlobal(At).x(), Target->mapToGlobal(At).y()}),
              gar_zRAxis);
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) {
        EXPECT_TRUE(F->Radio_Right->isChecked());
        F->accept();
    });
    ASSERT_TRUE(Drop_On(*Target, *Data, At));
    EXPECT_EQ(Target->zRCurveDataList()->Get_NumCurves(), 2);
}

TEST_F(ClipCurvesTest, CancelledOrBrokenDropsChangeNothingAndRaiseNothing)
{
    auto Source = Make_Graph(1, 0);
    std::unique_ptr<QMimeData> Data = Create_CurvesDragData(*Source, Curves(*Source));
    auto Target = Make_Graph(1, 0);
    const QByteArray Before = graphfile::OwnStream(*Target);
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) { F->reject(); });
    // The result is left unchecked on purpose: what counts is that no exception comes out of the
    // event handler and the target stays the same.
    Drop_On(*Target, *Data, QPoint(5, 5));
    EXPECT_EQ(graphfile::OwnStream(*Target), Before);
    EXPECT_TRUE(Boxes.isEmpty());

    QMimeData Broken;
    // The signature and marker end at byte 41, so 60 bytes keep both intact and break off in what
    // follows.
    Broken.setData(ClipCurves_MimeType(), Data->data(ClipCurves_MimeType()).left(60));
    Drop_On(*Target, Broken, QPoint(5, 5));
    EXPECT_EQ(graphfile::OwnStream(*Target), Before);
    // A cancel stays silent, but a broken payload is reported in one box, because the drop has no
    // caller that could handle an exception.
    EXPECT_EQ(Boxes, QStringList{EBrokenStream().message()});

    QMimeData Text;
    Text.setText("no curves");
    EXPECT_FALSE(Drop_On(*Target, Text, QPoint(5, 5)));
}

// What the user sees: twelve items, each filled with its curve colour.
TEST_F(ClipCurvesTest, PasteDialogShowsTheTwelveCurveColours)
{
    auto G = Make_Graph(2, 0);
    G->StyleLayout().FCurves.HaveSymbols = true;
    TForm_PasteCurves F(G.get());
    F.setWindowFlags(F.windowFlags() | Qt::Tool);
    F.SetParam(G.get(), 1, olt_Left);
    F.show();
    QApplication::processEvents();
    const QImage Shot = F.grab().toImage();
    // Saves the picture for viewing only when the variable names a folder; the checks do not
    // depend on it.
    if (const QByteArray Dir = qgetenv("ORYX_PICTURES"); !Dir.isEmpty())
        Shot.save(QString::fromLocal8Bit(Dir) + "/paste_curves_dialog.png");
    for (int i = 0; i < 12; ++i) {
        const QRect R = F.ListBox_Color->visualItemRect(F.ListBox_Color->item(i));
        ASSERT_FALSE(R.isEmpty()) << i;
        // Item rectangles are relative to the list's viewport, so the point is mapped to the form
        // that was captured. Four pixels in from the corner keeps it off the item's edge.
        const QPoint At = F.ListBox_Color->viewport()->mapTo(&F, R.topLeft() + QPoint(4, 4));
        EXPECT_EQ(Shot.pixelColor(At).rgb(), Color_ToQColor(G->Get_CurveColor(i).C).rgb()) << i;
    }
    // Two columns of six.
    EXPECT_EQ(F.ListBox_Color->visualItemRect(F.ListBox_Color->item(6)).top(),
              F.ListBox_Color->visualItemRect(F.ListBox_Color->item(0)).top());
}
