/*
 * Drives a marker-layer graph widget with gtest and checks its stream format, item commands,
 * clipboard, mouse, wheel and key handling, and painting. The tests share one fixture that builds
 * a laid-out graph and feeds it presses, moves and releases at pixels computed from the graph's
 * current range. The graph under test is a small subclass that records zooms, clicks, changes and
 * deletions instead of passing them to a host, so a test can count them afterwards. Stream tests
 * build the expected or damaged bytes by hand and compare them with what the graph writes, or
 * check what it keeps after a failed read. Several tests replace process-wide hooks for dialogs,
 * message boxes, keys or drags and put them back before their locals go out of scope.
 */
#include "MVLib/graphviews/XG_Graph_Marker.h"
#include "MVLib/graphviews/XG_DragObjs.h"

#include "MVLib/K_Procs_Clipboard.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Grid_Clipboard.h"
#include "MVLib/graph/XG_Marker_Utils.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "platform/P_Cursors.h"
#include "platform/P_Keys.h"
#include "platform/P_MessageBox.h"
#include "support/AnnotResizes.h"
#include "support/ModalAnswer.h"
#include "support/StreamBytes.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QTest>
#include <QDrag>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace streambytes;

namespace {

// A layer as the curve and contour graphs use it, with the hooks those fill
// recorded.
class TLayerGraph : public TKGraph_Marker
{
public:
    TLayerGraph()
    {
        // The plot follows the window's size with a fixed font, and the widget is 500 by 300 with
        // abscissas 0 to 10, so the pixel distances and range ends used in the tests rest on these
        // lines.
        StyleLayout().FGrid.SizingType = gsz_Window;
        StyleLayout().FFont.SizeGraphDyn = false;
        resize(500, 300);
        Set_xRange({0, 10});
        // The counters are raised by the graph's own notifications, so a test sees how often the
        // graph reported something and not merely that its state differs.
        OnSetModified = [this](TSender) { ++Modified; };
        OnAfterDeleteMarker = [this](TSender) { ++Deleted; };
        OnMarkerClicked = [this](TSender, TObject *, TGraphItemSelTypes t) {
            Clicks.push_back(t);
        };
    }
    // Has to run after a change of size, range or graph type and before a test reads the plot
    // rectangle or turns an abscissa into a pixel.
    void Layout()
    {
        SizeAll();
    }
    // Records the requested range and does not apply it. The graph therefore keeps its old range
    // after a zoom, and several zooms in a row are each computed from the same starting range.
    void Apply_ZoomRange(const TMinMaxRec &Range, bool, TGraphAxisTypes Axis) override
    {
        Zooms.push_back({Range, Axis});
    }
    void Set_MarkerLegend(TGraphMarkerLine *M1, TGraphMarkerLine *M2) override
    {
        Legend = {M1, M2};
    }
    bool HasValuesLeft(bool) const override { return true; }
    // Crosses need an ordinate: -5 .. 5 over the plot.
    TGraphRangeRec Get_yRangeEx() override
    {
        // Starts from the x record and replaces just the range, so the other settings of the axis
        // are those of the abscissa.
        TGraphRangeRec Y = Get_xRangeEx();
        Y.R = {-5, 5};
        return Y;
    }

    struct TZoom
    {
        TMinMaxRec R;
        TGraphAxisTypes Axis;
    };
    // Holds one entry per requested zoom, oldest first. Tests that loop over cases clear it before
    // each case so that index 0 belongs to the current one.
    std::vector<TZoom> Zooms;
    std::pair<TGraphMarkerLine *, TGraphMarkerLine *> Legend{};
    std::vector<TGraphItemSelTypes> Clicks;
    int Modified = 0;
    int Deleted = 0;

    using TKGraph_Marker::Get_ClickRectMarkerPool1;
};

// Ctrl held or not, for the confirmations.
class TCtrlKeys : public TKeySource
{
public:
    // Answers for Ctrl alone, whatever the real keyboard does. With Ctrl reported as held, a
    // confirmation is answered at once; with it released, a question would wait for a user and
    // hang the test.
    bool IsKeyDown(int Key) const override { return Ctrl && Key == Qt::Key_Control; }
    bool TakeKeyPressed(int) override { return false; }
    bool Ctrl = true;
};

// Gives each test a fresh, laid-out graph and short helpers for pressing, dragging and releasing.
// The graph units are started once for the suite and shut down after the last test, so single
// tests must not do so themselves.
class Layer : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override
    {
        // The key source goes in before the graph is made, so the graph never sees the real
        // keyboard.
        Keys_SetSource(&Keys);
        G = std::make_unique<TLayerGraph>();
        G->Layout();
    }
    void TearDown() override
    {
        // The graph is destroyed while the key source is still installed, and the source is
        // withdrawn before its object dies with the fixture.
        G.reset();
        Keys_SetSource(nullptr);
    }
    // A new marker arrives selected. It is deselected here so that a test decides by itself what
    // is selected, which matters for deleting, duplicating and counting.
    TGraphMarkerLine *Line(double x)
    {
        TGraphMarkerLine *M = G->New_Marker(mt_Line, {x, 0});
        M->Set_Selected(false);
        return M;
    }
    void Press(TPoint P, Qt::KeyboardModifiers m = {})
    {
        // The third argument tells a double click from a single one; the test for double clicks
        // passes true directly.
        G->MouseDown(Qt::LeftButton, m, false, P.X, P.Y);
    }
    // Without a press before it this is a plain hover, which is how the cursor test uses it.
    void Drag(TPoint P, Qt::KeyboardModifiers m = {}) { G->MouseMove(m, P.X, P.Y); }
    // Ctrl is passed again at the release because the end of the action decides whether an
    // existing selection survives.
    void Release(bool Ctrl = false) { G->Finish_MouseAction(Ctrl); }
    int32_t PixelOf(double x) const
    {
        // Reads the range at each call, so the result follows a changed range once the graph has
        // been laid out again. The pixel is a whole number, so converting it back gives an
        // abscissa close to x but not always equal to it.
        return ValueToPixel_X(G->Get_xRangeEx(), x);
    }
    int32_t MidY() const { return (G->GraphRect().Top + G->GraphRect().Bottom) / 2; }

    TCtrlKeys Keys;
    std::unique_ptr<TLayerGraph> G;
};

// Writes a window record field by field in stream order: the four abscissas as doubles, three type
// codes as 32-bit integers, then the flags. It is spelled out by hand so that a change of the
// written order shows up as a difference instead of changing both sides alike.
QByteArray WindowBytes(const TGraphProcWinRec &P, bool Used1, bool Used2)
{
    TBytes T;
    T.F64(P.v1main).F64(P.v1sub).F64(P.v2main).F64(P.v2sub);
    T.I32(P.WinType1).I32(P.WinType2).I32(P.SideType);
    T.Bool(P.Active).U8(0).Bool(Used1).Bool(Used2).Bool(true).Bool(P.OnlyPhase);
    return T.B;
}

QByteArray BaseBytes(const TKGraph_Marker &G)
{
    // The qualified call bypasses the virtual writer and yields the base class's part alone, which
    // stands in front of the layer's own block.
    return Written([&](TKStreamer &S) { G.TKGraph_Base::StreamWriter(S); });
}

QByteArray LayerBytes(const TKGraph_Marker &G)
{
    const QByteArray all = Written([&](TKStreamer &S) { G.StreamWriter(S); });
    // Cuts the base part off the complete stream by its length. This holds as long as the layer
    // writes its base first and the graph is not changed between the two writes.
    return all.mid(BaseBytes(G).size());
}

void ReadLayer(TKGraph_Marker &G, const QByteArray &aBase, const QByteArray &aLayer)
{
    // The base bytes have to be in front, since the layer's reader consumes them before it reaches
    // its own block.
    auto S = Reader(aBase + aLayer);
    G.StreamReader(*S);
}

} // namespace

// ---------------------------------------------------------------------------
// Stream

TEST_F(Layer, BlockBytesWithoutItemsAndWithOneLineMarker)
{
    const QByteArray base = BaseBytes(*G);
    const QByteArray empty = LayerBytes(*G);
    EXPECT_EQ(empty.size(), 96);
    EXPECT_EQ(Hex(empty.left(4)), "6a000000");
    G->New_Marker(mt_Line, {2.5, 0});
    const QByteArray one = LayerBytes(*G);
    // One line marker adds 36 bytes to the 96 of an empty layer: 4 for its type code and 32 for
    // its block, of which 16 are the two doubles and 16 the block's own framing.
    EXPECT_EQ(one.size(), 132);

    TGraphProcWinRec fresh; // inactive, two hard edges, handles below
    fresh.SideType = pwst_Down;
    TBytes T;
    // The expected block is built behind the base bytes and not on its own, because a block stores
    // its end position in the stream, and that depends on what precedes it.
    T.Append(base).Block(6, [&] {
        // A marker count of 1 and the type code come first, then the marker's block, the window's
        // block, the annotation count, the two hide flags and the annotation style name.
        T.I32(1).I32(mt_Line);
        T.Block(1, [&] { T.F64(2.5).F64(0); });
        T.Block(3, [&] { T.Append(WindowBytes(fresh, false, false)); });
        T.I32(0).Bool(false).Bool(false).Str("");
    });
    EXPECT_EQ(Hex(base + one), Hex(T.B));
}

TEST_F(Layer, EveryKindAnnotationAndWindowComeBack)
{
    G->New_Marker(mt_Line, {2.5, 0});
    G->New_Marker(mt_Cross, {4, 1});
    G->New_Marker(mt_LevelLegend, {30, 0});
    G->New_Marker(mt_Projection, {6, -1});
    G->Execute_Annot_New(nullptr);
    // The window and the hidden state are set to something other than a new graph's, so that
    // equality after reading proves they were carried over.
    G->ProcWin().GenerallyEnabled = true;
    G->ProcWin().SetAbsc1(1, 2);
    G->ProcWin().SetAbsc2(8, 7);
    G->Execute_Markers_ShowHide();
    const QByteArray bytes = Written([&](TKStreamer &S) { G->StreamWriter(S); });

    TLayerGraph B;
    // The receiving graph has the window enabled as the source has, so that the two window records
    // can be compared as a whole.
    B.ProcWin().GenerallyEnabled = true;
    auto S = Reader(bytes);
    B.StreamReader(*S);
    ASSERT_EQ(B.MarkerList().Count(), 4);
    // The kinds come in the reverse of their making, since each new marker goes to the head of the
    // list. Reading must keep that order and not reverse it again.
    const TMarkerTypes kinds[] = {mt_Projection, mt_LevelLegend, mt_Cross, mt_Line};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(B.Marker(i)->MarkerType(), kinds[i]) << i;
        EXPECT_EQ(B.Marker(i)->Absc(), G->Marker(i)->Absc()) << i;
    }
    EXPECT_EQ(B.AnnotList().Count(), 1);
    EXPECT_TRUE(B.HideMarkers());
    EXPECT_EQ(B.ProcWin().ParamRec(), G->ProcWin().ParamRec());
    // Writing the copy once more and comparing bytes also covers fields that are not asked for one
    // by one above.
    EXPECT_EQ(Hex(LayerBytes(B)), Hex(LayerBytes(*G)));
}

TEST_F(Layer, OlderBlocksReadTheFieldsOfTheirVersion)
{
    const QByteArray base = BaseBytes(*G);
    TGraphProcWinRec w1, w2;
    w1.v1main = 1;
    w1.v1sub = 0.5;
    w2.v1main = 3;
    w2.v1sub = 2.5;
    // Describes one stored block and what must come out of it. The version decides which fields
    // the block has at all, and the case table below walks through versions 1 to 6.
    struct TCase
    {
        int32_t Version;
        int32_t Code; // of the stored marker
        int32_t Markers;
        // In version 1 a window record follows each marker; from version 2 on a single one follows
        // the whole list.
        bool WindowPerMarker;
        TMarkerTypes Made;
        double WindowMain1; // 9: the window keeps its value
        bool ReadsAnnotsAndFlags;
    } cases[] = {
        {1, mt_Line, 2, true, mt_Line, 3, false},
        {1, mt_Line, 0, true, mt_Line, 9, false},
        {2, 2, 1, false, mt_Line, 3, false},
        {3, 4, 1, false, mt_Line, 3, false},
        {4, mt_Cross, 1, false, mt_Cross, 3, true},
        {5, mt_Projection, 1, false, mt_Projection, 3, true},
        {6, mt_LevelLegend, 1, false, mt_LevelLegend, 3, true},
    };
    for (const TCase &c : cases) {
        TLayerGraph B;
        // The second argument is the main abscissa, so v1main is 9 before reading. The value
        // differs from those in the streams, which shows whether a window was read at all.
        B.ProcWin().SetAbsc1(8, 9);
        B.Execute_Annots_AssignStyle(TGraphStyle_Annot(QStringLiteral("Kept")), true);
        B.Execute_Annots_ShowHide(); // hidden; older blocks leave it so
        const QString keep = B.Stylename_Annot();
        ASSERT_EQ(keep, QStringLiteral("Kept"));
        // A line marker is stored as one block, a cross or a level marker as two and a projection
        // marker as three. The additional blocks are written empty below, which the reader has to
        // accept.
        const int blocks = c.Made == mt_Line ? 1 : c.Made == mt_Projection ? 3 : 2;
        TBytes T;
        T.Append(base).Block(c.Version, [&] {
            T.I32(c.Markers);
            for (int i = 0; i < c.Markers; ++i) {
                T.I32(c.Code);
                // The abscissas are 1.5 and 2.5 for the two markers of the first case, the
                // ordinate is 0.
                T.Block(1, [&] { T.F64(1.5 + i).F64(0); });
                for (int b = 1; b < blocks; ++b)
                    T.Block(1, [] {});
                if (c.WindowPerMarker)
                    T.Block(3, [&] { T.Append(WindowBytes(i == 0 ? w1 : w2, true, false)); });
            }
            if (!c.WindowPerMarker)
                T.Block(3, [&] { T.Append(WindowBytes(w2, true, false)); });
            // The tail grew with the versions: the annotation count came with 3, the two hide
            // flags with 4 and the style name with 5. Leaving a field out here must not shift the
            // reading of what follows.
            if (c.Version >= 3)
                T.I32(0);
            // The flag for markers comes first and is set, the one for annotations is cleared.
            // Both are the opposite of the graph's state before reading, so a flag that was
            // skipped or swapped is noticed.
            if (c.Version >= 4)
                T.Bool(true).Bool(false);
            if (c.Version >= 5)
                T.Str("Boxed");
        });
        auto S = Reader(T.B);
        B.StreamReader(*S);
        ASSERT_EQ(B.MarkerList().Count(), c.Markers) << c.Version;
        if (c.Markers > 0) {
            EXPECT_EQ(B.Marker(0)->MarkerType(), c.Made) << c.Version;
        }
        EXPECT_EQ(B.ProcWin().ParamRec().v1main, c.WindowMain1) << c.Version;
        // The annotations were hidden before reading, so they stay hidden when the block has no
        // flags and are shown when the stored false is read.
        EXPECT_EQ(B.HideAnnots(), !c.ReadsAnnotsAndFlags) << c.Version;
        EXPECT_EQ(B.HideMarkers(), c.ReadsAnnotsAndFlags) << c.Version;
        EXPECT_EQ(B.Stylename_Annot(), c.Version >= 5 ? QString("Boxed") : keep) << c.Version;
    }
}

TEST_F(Layer, ABrokenBlockLeavesItemsAndWindowAsTheyWere)
{
    G->New_Marker(mt_Line, {2.5, 0});
    G->ProcWin().SetAbsc1(1, 2);
    // The window is remembered before the failing reads, and the marker at 2.5 serves the same
    // purpose for the list.
    const TGraphProcWinRec win = G->ProcWin().ParamRec();
    const QByteArray base = BaseBytes(*G);
    const QByteArray good = LayerBytes(*G);
    struct TCase
    {
        const char *Name;
        QByteArray Layer;
    } cases[] = {
        // A count far beyond the bytes that follow.
        {"marker count", TBytes().Block(6, [] {}).B},
        {"cut inside the window", good.left(60)},
        {"negative annotation count", QByteArray()},
    };
    TBytes huge;
    // This payload is filled in here because the inner lambda writes to the same byte builder and
    // so needs it by name. The base in front keeps the block's end position right and is cut off
    // again below.
    huge.Append(base).Block(6, [&] { huge.I32(0x7FFFFFFF); });
    cases[0].Layer = huge.B.mid(base.size());
    TBytes neg;
    neg.Append(base).Block(6, [&] {
        neg.I32(1).I32(mt_Line);
        // This marker at 7 and its window are complete and are read before the bad count is
        // reached. Had the reader stored items as it went, the graph would show 7 and no longer
        // 2.5.
        neg.Block(1, [&] { neg.F64(7).F64(0); });
        neg.Block(3, [&] { neg.Append(WindowBytes({}, false, false)); });
        neg.I32(-1);
    });
    cases[2].Layer = neg.B.mid(base.size());
    for (const TCase &c : cases) {
        // The same graph is used for the three cases, so each also shows that the failure before
        // it left nothing behind.
        EXPECT_ANY_THROW(ReadLayer(*G, base, c.Layer)) << c.Name;
        ASSERT_EQ(G->MarkerList().Count(), 1) << c.Name;
        EXPECT_EQ(G->Marker(0)->Absc().x, 2.5) << c.Name;
        EXPECT_EQ(G->ProcWin().ParamRec(), win) << c.Name;
    }
}

// A count is weighed against the bytes that follow it before any item is read:
// a marker takes at least its code and its 32-byte line block, an annotation
// its code and an empty block.
TEST_F(Layer, ACountThatCannotFitIsRefusedBeforeAnyItemIsRead)
{
    const QByteArray base = BaseBytes(*G);
    // Following counts the bytes after the tested count, and each value is one short of what is
    // needed. Two markers need 2 * 36 = 72, one needs 36, and two annotations need 2 * (4 + 16) =
    // 40.
    struct TCase
    {
        const char *Name;
        // An annotation count of -1 means that the block ends after the marker count, so that the
        // marker count is the one refused.
        int32_t Markers, Annots, Following;
    } cases[] = {
        {"two markers in 71 bytes", 2, -1, 71},
        {"one marker in 35 bytes", 1, -1, 35},
        {"two annotations in 39 bytes", 0, 2, 39},
    };
    for (const TCase &c : cases) {
        TBytes T;
        int64_t countEnd = 0;
        T.Append(base).Block(6, [&] {
            T.I32(c.Markers);
            if (c.Annots >= 0) {
                T.Block(3, [&] { T.Append(WindowBytes({}, false, false)); });
                T.I32(c.Annots);
            }
            // Remembered at once after the count is written. The reader has to stop exactly here,
            // which proves that no byte of an item was consumed.
            countEnd = T.B.size();
            T.Zeros(c.Following - 4); // the block's closing word makes up the rest
        });
        auto S = Reader(T.B);
        EXPECT_THROW(G->StreamReader(*S), EBrokenStream) << c.Name;
        EXPECT_EQ(S->Stream()->pos(), countEnd) << c.Name;
        EXPECT_FALSE(G->HasGraphItems()) << c.Name;
    }
}

TEST_F(Layer, ClearEmptiesTheListsAndKeepsFlagsAndStyleName)
{
    G->New_Marker(mt_Line, {2.5, 0});
    G->Execute_Annot_New(nullptr);
    // The window has to be enabled before it can be made active, otherwise the check after
    // clearing would hold from the start.
    G->ProcWin().GenerallyEnabled = true;
    G->Set_ProcWinActive(true);
    G->Execute_Markers_ShowHide();
    G->Clear();
    EXPECT_FALSE(G->HasGraphItems());
    EXPECT_FALSE(G->ProcWin().Active());
    EXPECT_TRUE(G->HideMarkers());
}

// ---------------------------------------------------------------------------
// Counting, finding and the window's switches

TEST_F(Layer, CountsOfSelectedItems)
{
    // An empty list yields -1 and a list without a selected item 0, so callers can tell "nothing
    // there" from "nothing selected".
    EXPECT_EQ(G->NumSelectedMarkers(), -1);
    EXPECT_EQ(G->NumSelectedAnnots(), -1);
    TGraphMarkerLine *A = Line(2);
    TGraphMarkerLine *B = Line(4);
    EXPECT_EQ(G->NumSelectedMarkers(), 0);
    EXPECT_EQ(G->Get_SelMarker(), nullptr);
    A->Set_Selected(true);
    EXPECT_EQ(G->Get_SelMarker(), A);
    B->Set_Selected(true);
    EXPECT_EQ(G->NumSelectedMarkers(), 2);
    EXPECT_EQ(G->Get_SelMarker(), nullptr);
    // Two selected markers span the range between them, here 2 to 4. Once both stand at 2 the span
    // is empty, and the graph's full x range is returned instead.
    EXPECT_EQ(G->Get_MarkerRange_xAxis(), (TMinMaxRec{2, 4}));
    B->Set_Absc({2, 0});
    EXPECT_EQ(G->Get_MarkerRange_xAxis(), G->Get_xRange());
    G->Execute_Markers_ShowHide();
    // The two markers are still selected, but a hidden kind counts as having no selection. They
    // remain items of the graph, though not visible ones.
    EXPECT_EQ(G->NumSelectedMarkers(), 0);
    EXPECT_FALSE(G->HasSelectedItems());
    EXPECT_FALSE(G->HasVisibleGraphItems());
    EXPECT_TRUE(G->HasGraphItems());
    G->Execute_Markers_ShowHide();
    G->Execute_Markers_Delete();
    TGraphMarkerLine *C = Line(5);
    // This marker is not selected, yet it is returned because it is the sole one in the list. With
    // two unselected markers above the answer was a null pointer.
    EXPECT_EQ(G->Get_SelMarker(), C);
}

TEST_F(Layer, NewMarkerMakesTheKindOfItsCodeAtTheHead)
{
    const struct
    {
        int32_t Code;
        // The codes 0, 1, 3 and 5 stand for a kind; the remaining ones, including a number as far
        // out as 99, fall back to a line marker instead of failing.
        TMarkerTypes Made;
    } cases[] = {{0, mt_Line}, {1, mt_Cross}, {2, mt_Line}, {3, mt_LevelLegend},
                 {4, mt_Line}, {5, mt_Projection}, {99, mt_Line}};
    for (const auto &c : cases) {
        TGraphMarkerLine *M = G->New_Marker(c.Code, {1, 0});
        EXPECT_EQ(M->MarkerType(), c.Made) << c.Code;
        EXPECT_EQ(G->Marker(0), M);
        EXPECT_TRUE(M->Selected());
    }
}

TEST_F(Layer, ProcessingWindowIsNeverEnabledOnPolarGraphs)
{
    G->Set_ProcWinEnabled(true);
    G->Set_ProcWinActive(true);
    EXPECT_TRUE(G->Get_ProcWinActive());
    // Disabling also ends the active state, so an active window that is not enabled cannot remain.
    G->Set_ProcWinEnabled(false);
    EXPECT_FALSE(G->ProcWin().Active());
    // On a polar graph the request to enable is ignored without an error, and activating then has
    // no effect either.
    G->Set_GraphType(gt_Polar);
    G->Set_ProcWinEnabled(true);
    EXPECT_FALSE(G->Get_ProcWinEnabled());
    G->Set_ProcWinActive(true);
    EXPECT_FALSE(G->Get_ProcWinActive());
}

TEST_F(Layer, LevelAndProjectionMarkersForAHost)
{
    double z = 1;
    EXPECT_FALSE(G->GetLevelLegendMarkerValue(z));
    // The output is set to 0 even when there is no level marker, so the caller's earlier value
    // does not survive a false result.
    EXPECT_EQ(z, 0);
    // With no level marker present the setter makes one, and it reports the change to the host as
    // an edit.
    G->SetLevelLegendMarkerValue(40);
    EXPECT_TRUE(G->GetLevelLegendMarkerValue(z));
    EXPECT_EQ(z, 40);
    EXPECT_EQ(G->Clicks.back(), gis_EditMarker);
    // Without a projection marker the value is the origin. Setting a value makes the marker, and
    // the count below shows that exactly one was made.
    EXPECT_EQ(G->Get_ProjectionMarker_Value(), (T2Vector{0, 0}));
    G->Set_ProjectionMarker_Value({3, 1});
    EXPECT_EQ(G->Get_ProjectionMarker_Value(), (T2Vector{3, 1}));
    EXPECT_EQ(G->NumMarkersOfType(mt_Projection), 1);
}

// ---------------------------------------------------------------------------
// Commands

TEST_F(Layer, SelectAllTakesAnnotationsFirstThenMarkers)
{
    Line(2);
    G->Execute_Annot_New(nullptr);
    G->Execute_Annot_New(nullptr);
    // New items come selected, so both kinds are deselected first. Otherwise the first call would
    // find the annotations already selected and go straight on to the markers.
    G->Execute_GraphItems_UnSelAll(false);
    for (int i = 0; i < G->AnnotList().Count(); ++i)
        G->Annot(i)->Set_Selected(false);
    G->Execute_GraphItems_SelAll();
    EXPECT_EQ(G->NumSelectedAnnots(), 2);
    EXPECT_EQ(G->NumSelectedMarkers(), 0);
    // The same command given again, now that the annotations are selected, moves on to the
    // markers.
    G->Execute_GraphItems_SelAll();
    EXPECT_EQ(G->NumSelectedMarkers(), 1);
}

TEST_F(Layer, ShowHideShowsBothWhenEitherIsHidden)
{
    // Starts from the mixed state of hidden annotations and visible markers. The first joint
    // command shows both kinds instead of swapping them, and the next one hides both.
    G->Execute_Annots_ShowHide();
    G->Execute_GraphItems_ShowHide();
    EXPECT_FALSE(G->HideAnnots());
    EXPECT_FALSE(G->HideMarkers());
    G->Execute_GraphItems_ShowHide();
    EXPECT_TRUE(G->HideAnnots());
    EXPECT_TRUE(G->HideMarkers());
}

TEST_F(Layer, DeleteAsksForAnnotationsOnlyAndSparesHiddenOnes)
{
    TGraphMarkerLine *M = Line(2);
    M->Set_Selected(true);
    Keys.Ctrl = false; // a question would block: markers alone ask none
    G->Execute_GraphItems_Delete();
    EXPECT_EQ(G->MarkerList().Count(), 0);
    EXPECT_EQ(G->Deleted, 1);

    Keys.Ctrl = true; // answers the question at once
    G->Execute_Annot_New(nullptr);
    Line(3)->Set_Selected(true);
    G->Execute_GraphItems_Delete();
    EXPECT_EQ(G->AnnotList().Count(), 0);
    EXPECT_EQ(G->MarkerList().Count(), 0);

    // A hidden kind has no selection to delete, even with items selected.
    G->Execute_Annot_New(nullptr);
    Line(4)->Set_Selected(true);
    // The annotation is selected again after hiding to make sure that it is the hidden state that
    // spares it and not a lost selection.
    G->Execute_Annots_ShowHide();
    G->Annot(0)->Set_Selected(true);
    G->Execute_GraphItems_Delete();
    EXPECT_EQ(G->MarkerList().Count(), 0);
    EXPECT_EQ(G->AnnotList().Count(), 1);
}

// Every form of delete and cut spares the items of a hidden kind, selected or
// not, and still takes the selected items of the kind that is shown.
TEST_F(Layer, NoFormOfDeleteOrCutTakesAHiddenItem)
{
    const struct
    {
        const char *Name;
        // Takes the base type, so the command is run through the layer's public interface on a new
        // graph for each case.
        std::function<void(TKGraph_Marker &)> Command;
    } cases[] = {
        {"delete", [](TKGraph_Marker &L) { L.Execute_GraphItems_Delete(); }},
        {"delete markers", [](TKGraph_Marker &L) { L.Execute_Markers_Delete(); }},
        {"delete annotations", [](TKGraph_Marker &L) { L.Execute_Annots_Delete(); }},
        {"cut", [](TKGraph_Marker &L) { L.Execute_GraphItems_CopyCut(true); }},
        {"cut markers", [](TKGraph_Marker &L) { L.Execute_Marker_CopyCut(true); }},
        {"cut annotations", [](TKGraph_Marker &L) { L.Execute_Annots_CopyCut(true); }},
    };
    for (const auto &c : cases) {
        // Each command meets both situations, including those where it is aimed at the very kind
        // that is hidden.
        for (const bool hideMarkers : {true, false}) {
            TLayerGraph L;
            L.Layout();
            L.New_Marker(mt_Line, {2, 0});
            L.Execute_Annot_New(nullptr);
            if (hideMarkers)
                L.Execute_Markers_ShowHide();
            else
                L.Execute_Annots_ShowHide();
            // Selected while hidden, as a selection made before hiding leaves it.
            L.Marker(0)->Set_Selected(true);
            L.Annot(0)->Set_Selected(true);
            c.Command(L);
            if (hideMarkers)
                EXPECT_EQ(L.MarkerList().Count(), 1) << c.Name << ", markers hidden";
            else
                EXPECT_EQ(L.AnnotList().Count(), 1) << c.Name << ", annotations hidden";
        }
    }
}

TEST_F(Layer, DuplicatesAreAppendedAndAloneSelected)
{
    TGraphMarkerLine *M = Line(2);
    // The second marker stays unselected and must not be duplicated, which is why 3 and not 4
    // markers are expected.
    Line(6);
    M->Set_Selected(true);
    G->Execute_GraphItems_Duplicate();
    ASSERT_EQ(G->MarkerList().Count(), 3);
    EXPECT_FALSE(M->Selected());
    // The list is 6, 2, then the copy: duplicates go to the end, unlike new markers, which go to
    // the head. The copy is shifted to the right so that it does not cover its original.
    EXPECT_TRUE(G->Marker(2)->Selected());
    EXPECT_GT(G->Marker(2)->Absc().x, 2);
}

TEST_F(Layer, NewAutoMarkerAtTheCentreThenDuplicatesTheLast)
{
    G->Execute_Marker_New_Auto();
    ASSERT_EQ(G->MarkerList().Count(), 1);
    EXPECT_EQ(G->Marker(0)->MarkerType(), mt_Line);
    // One pixel of tolerance is left for the way from the centre pixel to an abscissa and back.
    EXPECT_NEAR(G->Marker(0)->Position().X, G->GraphCenter().X, 1);
    G->Execute_Marker_New_Auto();
    ASSERT_EQ(G->MarkerList().Count(), 2);
    // The second call copies the existing marker and appends the copy, so index 1 is the new one
    // and lies to the right of index 0.
    EXPECT_GT(G->Marker(1)->Absc().x, G->Marker(0)->Absc().x);
    EXPECT_EQ(G->Clicks.back(), gis_NewMarker);
}

// The duplicate is of the wanted kind even when a marker of another kind was
// made last: lines on curve graphs, crosses on contour graphs.
TEST_F(Layer, NewAutoMarkerDuplicatesTheLastOfTheWantedKind)
{
    const struct
    {
        const char *Name;
        TGraphTypes Type;
        TMarkerTypes Wanted, Other;
    } cases[] = {
        {"curve graph", gt_Cartesian, mt_Line, mt_Cross},
        {"contour graph", gt_Contour, mt_Cross, mt_Line},
    };
    for (const auto &c : cases) {
        TLayerGraph L;
        L.Set_GraphType(c.Type);
        L.Layout();
        // New markers go to the head: the other kind ends the list.
        L.New_Marker(c.Other, {7, 2});
        L.New_Marker(c.Wanted, {3, 1});
        L.Execute_Marker_New_Auto();
        ASSERT_EQ(L.MarkerList().Count(), 3) << c.Name;
        EXPECT_EQ(L.Marker(2)->MarkerType(), c.Wanted) << c.Name;
        // The bounds tell which marker was the model: a copy of the wanted one at 3 lies a little
        // above 3, while a copy of the other one would lie at or beyond 7.
        EXPECT_GT(L.Marker(2)->Absc().x, 3) << c.Name;
        EXPECT_LT(L.Marker(2)->Absc().x, 7) << c.Name;
    }
}

TEST_F(Layer, EditWithoutArgumentNeedsExactlyOneSelectedMarker)
{
    Line(2)->Set_Selected(true);
    Line(4)->Set_Selected(true);
    // A null argument means the selected marker. With two selected there is no single one to edit,
    // so the command ends without touching the selection.
    G->Execute_Marker_Edit(nullptr);
    EXPECT_EQ(G->NumSelectedMarkers(), 2);
}

TEST_F(Layer, WithoutInstalledDialogsTheCommandsOpenNothing)
{
    // The dialogs live above the layer; until they are installed the
    // commands leave everything as it was.
    Set_MarkerGraphDialogHooks({});
    TGraphMarkerLine *M = Line(3);
    G->Execute_Annot_New(nullptr);
    TGraphAnnot *A = G->Annot(0);
    // Taken after the items were made, since making them may already count as a modification.
    const int modified = G->Modified;
    EXPECT_EQ(Reject_ModalsOf([&] { G->Execute_Marker_New(); }), 0);
    EXPECT_EQ(Reject_ModalsOf([&] { G->Execute_Marker_Edit(M); }), 0);
    EXPECT_EQ(Reject_ModalsOf([&] { G->Execute_Annots_Edit(A); }), 0);
    EXPECT_EQ(Reject_ModalsOf([&] { G->Execute_ProcWin(); }), 0);
    EXPECT_EQ(G->MarkerList().Count(), 1);
    EXPECT_DOUBLE_EQ(M->Absc().x, 3);
    EXPECT_EQ(G->Modified, modified);
    EXPECT_FALSE(G->DrawNonBold());
}

TEST_F(Layer, TheCommandsReachTheInstalledDialogs)
{
    // Collects the calls of the hooks. The hooks hold references to it, so they have to be
    // withdrawn before this object goes out of scope.
    struct TAsked
    {
        int New = 0, Edit = 0, Annots = 0, ProcWin = 0;
        std::vector<bool> NonBold;
    } asked;
    TMarkerGraphDialogHooks hooks;
    hooks.NewGraphMarker = [&](TKGraph_Base *aGraph, const TGraphViewRec &, int32_t aNum,
                               T2Vector &aAbsc) {
        ++asked.New;
        asked.NonBold.push_back(aGraph->DrawNonBold());
        EXPECT_EQ(aNum, 1);
        // The hook returns the chosen abscissa through its reference parameter, and true tells the
        // graph to use it.
        aAbsc = {6, 0};
        return true;
    };
    hooks.EditGraphMarker = [&](TKGraph_Base *aGraph, const TGraphViewRec &, T2Vector &aAbsc) {
        ++asked.Edit;
        asked.NonBold.push_back(aGraph->DrawNonBold());
        EXPECT_DOUBLE_EQ(aAbsc.x, 3);
        aAbsc = {4, 0};
        return true;
    };
    hooks.EditAnnots = [&](TKGraph_Marker &aGraph, const std::vector<TGraphAnnot *> &aAnnots) {
        ++asked.Annots;
        EXPECT_EQ(&aGraph, G.get());
        // The list handed to the dialog holds just the annotation given to the command.
        EXPECT_EQ(aAnnots.size(), 1u);
    };
    hooks.ProcWin = [&](TKGraph_Marker &aGraph, const TGraphViewRec &, bool) {
        ++asked.ProcWin;
        asked.NonBold.push_back(aGraph.DrawNonBold());
    };
    Set_MarkerGraphDialogHooks(hooks);
    TGraphMarkerLine *M = Line(3);
    G->Execute_Marker_Edit(M);
    EXPECT_DOUBLE_EQ(M->Absc().x, 4);
    G->Execute_Marker_New();
    ASSERT_EQ(G->MarkerList().Count(), 2);
    // The sum of the two positions is compared so that the check does not depend on the end of the
    // list where the new marker was put.
    EXPECT_DOUBLE_EQ(G->Marker(0)->Absc().x + G->Marker(1)->Absc().x, 4 + 6);
    G->Execute_Annot_New(nullptr);
    G->Execute_Annots_Edit(G->Annot(0));
    G->Execute_ProcWin();
    // The hooks are global and outlive the graph, so they are cleared before the checks below and
    // before the next test.
    Set_MarkerGraphDialogHooks({});
    EXPECT_EQ(asked.New + asked.Edit + asked.Annots + asked.ProcWin, 4);
    // The graph is drawn without emphasis while a dialog is open, and again
    // with it afterwards.
    EXPECT_EQ(asked.NonBold, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(G->DrawNonBold());
}

TEST_F(Layer, CopyAndPasteThroughTheGraphItemsClipboard)
{
    Line(2.5)->Set_Selected(true);
    G->Execute_Annot_New(nullptr);
    // The argument true makes it a cut: both selected items go to the clipboard and then leave the
    // graph.
    G->Execute_GraphItems_CopyCut(true);
    EXPECT_FALSE(G->HasGraphItems());

    TLayerGraph B;
    B.Layout();
    EXPECT_TRUE(B.Paste_GraphItems());
    ASSERT_EQ(B.MarkerList().Count(), 1);
    EXPECT_EQ(B.Marker(0)->Absc().x, 2.5);
    // A pasted item must belong to the graph it was pasted into, as the source graph may be gone
    // by the time it is drawn.
    EXPECT_EQ(B.Marker(0)->Graph(), &B);
    EXPECT_TRUE(B.Marker(0)->Selected());
    EXPECT_EQ(B.AnnotList().Count(), 1);

    // A level marker lives on contour graphs only: nothing to paste here.
    TLayerGraph C;
    C.Set_GraphType(gt_Contour);
    C.New_Marker(mt_LevelLegend, {30, 0});
    C.Execute_Marker_CopyCut(false);
    // The clipboard holds a readable item of a kind this graph cannot take. The paste then reports
    // false and adds nothing, as it does for plain text below.
    EXPECT_FALSE(G->Paste_GraphItems());
    EXPECT_FALSE(G->HasGraphItems());

    QApplication::clipboard()->setText("plain");
    EXPECT_FALSE(G->Paste_GraphItems());
}

// A damaged clipboard pastes nothing, not even the items read before the damage.
TEST_F(Layer, ADamagedGraphItemsClipboardPastesNothing)
{
    // Returns the clipboard bytes of a given number of line markers. The graph is local, so the
    // payload does not depend on its lifetime.
    const auto copied = [](int nMarkers) {
        TLayerGraph L;
        L.Layout();
        for (int i = 0; i < nMarkers; ++i)
            L.New_Marker(mt_Line, {2.0 + i, 0});
        L.Execute_Marker_CopyCut(false);
        return QApplication::clipboard()->mimeData()->data(GraphItems_MimeType());
    };
    const QByteArray one = copied(1), two = copied(2);
    ASSERT_FALSE(one.isEmpty());
    // Finds the count by comparing two payloads instead of relying on a fixed offset. The end
    // position that differs first takes 8 bytes and the count follows it, so 8 further on stands
    // the count's low byte.
    qsizetype countAt = 0;
    while (countAt < one.size() && one[countAt] == two[countAt])
        ++countAt;
    countAt += 8; // the lists first differ in their block's end position
    // These checks stop the test if the format has moved, because the next lines would otherwise
    // damage some other byte.
    ASSERT_EQ(one[countAt], 1);
    ASSERT_EQ(two[countAt], 2);
    QByteArray twoClaimed = one;
    // The list now claims two items while just one follows.
    twoClaimed[countAt] = 2;
    const struct
    {
        const char *Name;
        QByteArray Payload;
    } cases[] = {
        {"count beyond the items", twoClaimed},
        {"second item cut short", two.left(two.size() - 12)},
        {"only item cut short", one.left(one.size() - 12)},
        {"foreign payload", QByteArray("not a list of graph items")},
    };
    for (const auto &c : cases) {
        // The clipboard takes ownership of the data object, so it is not deleted here.
        auto *data = new QMimeData;
        data->setData(GraphItems_MimeType(), c.Payload);
        QApplication::clipboard()->setMimeData(data);
        bool pasted = false;
        // Both ways of refusing are accepted, a false result and an exception of the library. What
        // counts is that no item reaches the graph.
        try {
            pasted = G->Paste_GraphItems();
        } catch (const EMVException &) {
        }
        EXPECT_FALSE(pasted) << c.Name;
        EXPECT_FALSE(G->HasGraphItems()) << c.Name;
    }
}

// ---------------------------------------------------------------------------
// Mouse

TEST_F(Layer, AClickOnEmptySpaceDeselectsAndWithCtrlKeeps)
{
    // Three pixels inside the corner of the plot, away from the marker at 5 in the middle.
    const TPoint empty{G->GraphRect().Left + 3, G->GraphRect().Top + 3};
    for (bool ctrl : {false, true}) {
        // Each round adds a marker of its own; the one left from the first round stays deselected
        // and has no influence on the check.
        TGraphMarkerLine *M = Line(5);
        M->Set_Selected(true);
        Press(empty, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        Release(ctrl);
        EXPECT_EQ(M->Selected(), ctrl) << ctrl;
        EXPECT_EQ(G->SelType(), gis_Free);
    }
}

TEST_F(Layer, RubberBandSelectsMarkersOfTheFirstGroupOnly)
{
    TGraphMarkerLine *L = Line(3);
    TGraphMarkerLine *X = G->New_Marker(mt_Cross, {6, 0});
    X->Set_Selected(false);
    const TRect &P = G->GraphRect();
    // The list holds the cross first: it fixes the group.
    Press({P.Left - 1, P.Top - 1});
    EXPECT_EQ(G->SelType(), gis_FocusRect);
    Drag({P.Right + 1, P.Bottom + 1});
    Release();
    EXPECT_TRUE(X->Selected());
    EXPECT_FALSE(L->Selected());
}

TEST_F(Layer, AMarkerDraggedBeyondThePlotIsDeleted)
{
    TGraphMarkerLine *M = Line(5);
    const TPoint at{PixelOf(5), MidY()};
    Press(at);
    EXPECT_EQ(G->SelType(), gis_MoveMarker);
    // The first move stays within the plot and the second ends 30 pixels beyond its right edge.
    // The marker is deleted by the release there, and the deletion is reported once.
    Drag({at.X + 20, at.Y});
    Drag({G->GraphRect().Right + 30, at.Y});
    Release();
    EXPECT_EQ(G->MarkerList().Count(), 0);
    EXPECT_EQ(G->Deleted, 1);
    (void)M;
}

// A press ends as a release would when the widget loses the mouse unseen: the
// dragged marker stays where it was let go and the graph counts as modified.
TEST_F(Layer, APressEndsWhenFocusActivationOrVisibilityGoes)
{
    // Each case takes the mouse away in a different manner without sending a release.
    const struct
    {
        const char *Name;
        std::function<void(TLayerGraph &)> Lose;
    } cases[] = {
        {"focus out",
         [](TLayerGraph &L) {
             QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
             QApplication::sendEvent(&L, &e);
         }},
        {"deactivation",
         [](TLayerGraph &L) {
             QEvent e(QEvent::ActivationChange);
             QApplication::sendEvent(&L, &e);
         }},
        {"hiding", [](TLayerGraph &L) { L.hide(); }},
    };
    for (const auto &c : cases) {
        TLayerGraph L;
        // The widget is shown first, since hiding an invisible one would change nothing.
        L.show();
        L.Layout();
        TGraphMarkerLine *M = L.New_Marker(mt_Line, {5, 0});
        M->Set_Selected(false);
        const TGraphRangeRec RE = L.Get_xRangeEx();
        const TPoint at{ValueToPixel_X(RE, 5), (L.GraphRect().Top + L.GraphRect().Bottom) / 2};
        L.MouseDown(Qt::LeftButton, {}, false, at.X, at.Y);
        ASSERT_EQ(L.SelType(), gis_MoveMarker) << c.Name;
        L.MouseMove({}, at.X + 20, at.Y);
        const double movedTo = M->Absc().x;
        // Taken after the move, so the increase checked below comes from the end of the press
        // itself.
        const int modified = L.Modified;
        c.Lose(L);
        EXPECT_GT(L.Modified, modified) << c.Name;
        // With the press over, a further move has nothing to drag, and the marker has to stay at
        // the place of the first move.
        L.MouseMove({}, at.X + 60, at.Y);
        EXPECT_EQ(M->Absc().x, movedTo) << c.Name;
    }
}

// The host's handler may open a modal dialog, which keeps the release away:
// the press is over before the handler runs.
TEST_F(Layer, ADoubleClickEndsItsPressBeforeTheHostOpensADialog)
{
    bool openDuringHandler = true;
    int handled = 0;
    // The state is read within the handler, because after MouseDown has returned it would no
    // longer show the order of the two steps.
    G->Set_OnDblClickGraphAreaProc([&](TSender, const TPoint &, TGraphAxisTypes, bool) {
        openDuringHandler = G->PressIsOpen();
        ++handled;
    });
    const TPoint at{PixelOf(3), MidY()};
    G->MouseDown(Qt::LeftButton, {}, true, at.X, at.Y);
    ASSERT_EQ(handled, 1);
    EXPECT_FALSE(openDuringHandler);
    // The release that follows finds no open press and must do nothing harmful.
    Release();
    EXPECT_FALSE(G->PressIsOpen());
}

TEST_F(Layer, APoolPressMakesAMarkerThatFollowsTheDrag)
{
    const TRect pool = G->Get_ClickRectMarkerPool1(false);
    // The marker is made by the press itself and not by the release, so the list already has one
    // marker while the button is held.
    Press({(pool.Left + pool.Right) / 2, (pool.Top + pool.Bottom) / 2});
    ASSERT_EQ(G->MarkerList().Count(), 1);
    EXPECT_EQ(G->SelType(), gis_MoveMarker);
    Drag({PixelOf(4), MidY()});
    Drag({PixelOf(5), MidY()});
    Release();
    ASSERT_EQ(G->MarkerList().Count(), 1);
    // Half a unit of tolerance, as the marker may keep the distance to the pointer it had when it
    // was taken.
    EXPECT_NEAR(G->Marker(0)->Absc().x, 5, 0.5);
}

TEST_F(Layer, APolarGraphHasNoSecondPoolToPressNearTheCorner)
{
    G->Set_GraphType(gt_Polar);
    G->Layout();
    // The widget's corner is pressed. No marker may come of it, and the press starts a selection
    // band as anywhere else on free ground.
    Press({0, 0});
    EXPECT_EQ(G->MarkerList().Count(), 0);
    EXPECT_EQ(G->SelType(), gis_FocusRect);
    Release();
}

TEST_F(Layer, WithoutDialogsItemsStillMoveButNoZoomStarts)
{
    G->Set_NoDialogs(true);
    Line(5);
    Press({PixelOf(5), MidY()});
    EXPECT_EQ(G->SelType(), gis_MoveMarker);
    Release();
    // Four pixels below the plot lies the zone in which a press otherwise starts an x zoom.
    Press({(G->GraphRect().Left + G->GraphRect().Right) / 2, G->GraphRect().Bottom + 4});
    EXPECT_NE(G->SelType(), gis_Zoom);
    Release();
}

// ---------------------------------------------------------------------------
// Zoom, wheel and keys

TEST_F(Layer, XZoomBandsSnapToGridLinesAndRoundBeyondThePlot)
{
    const TRect &P = G->GraphRect();
    const int32_t y = P.Bottom + 4;
    // Five pixels or less: nothing.
    Press({PixelOf(2), y});
    ASSERT_EQ(G->SelType(), gis_Zoom);
    // The upper limit of a move that still counts as none, so an unsteady click does not zoom.
    Drag({PixelOf(2) + 5, MidY()});
    Release();
    EXPECT_TRUE(G->Zooms.empty());
    // Between grid lines: widened to the lines around the band.
    Press({PixelOf(2.2), y});
    Drag({PixelOf(5.7), MidY()});
    Release();
    ASSERT_EQ(G->Zooms.size(), 1u);
    EXPECT_EQ(G->Zooms[0].Axis, gar_xAxis);
    EXPECT_LE(G->Zooms[0].R.min, 2.2);
    EXPECT_GE(G->Zooms[0].R.max, 5.7);
    // The lower bound of the band has to land in (1, 2.2] and the upper one in [5.7, 7). The band
    // grows to the nearest lines on either side and not by a whole step more.
    EXPECT_GT(G->Zooms[0].R.min, 1);
    EXPECT_LT(G->Zooms[0].R.max, 7);
    // Beyond the right edge: the maximum rounded up to leading digits.
    Press({PixelOf(5), y});
    Drag({P.Right + 20, MidY()});
    Release();
    ASSERT_EQ(G->Zooms.size(), 2u);
    const double mx = G->Zooms[1].R.max;
    EXPECT_GT(mx, 10);
    // Rounding a value that is already rounded changes nothing, so equality shows that the maximum
    // is a rounded one without fixing its exact value.
    EXPECT_EQ(mx, CeilLeadDigits(mx));
}

TEST_F(Layer, XZoomWithoutGridLinesDoesNothing)
{
    // The band snaps to lines out of these three lists. With all of them empty there is nothing to
    // snap to, and no zoom is requested even for a wide band.
    G->DrawGridList_Main().Clear();
    G->DrawGridList_Sub1().Clear();
    G->DrawGridList_Sub2().Clear();
    Press({PixelOf(2), G->GraphRect().Bottom + 4});
    Drag({PixelOf(6), MidY()});
    Release();
    EXPECT_TRUE(G->Zooms.empty());
}

TEST_F(Layer, TheWheelScalesTheRangeAroundTheAbscissaUnderThePointer)
{
    const TPoint at{PixelOf(4), MidY()};
    // The abscissa of the whole pixel is used and not the 4 itself, since the graph can zoom just
    // around what the pointer's pixel stands for.
    const double x0 = PixelToAbscissa(at, G->Get_xRangeEx());
    const struct
    {
        int32_t Delta;
        Qt::KeyboardModifiers Mods;
        // A negative delta widens the range and a positive one narrows it, and Ctrl makes the step
        // larger either way. The factor scales the distance of each end from x0.
        double Factor;
    } cases[] = {{-120, Qt::ControlModifier, 1.4}, {-120, {}, 1.1}, {120, {}, 0.9},
                 {120, Qt::ControlModifier, 0.7}};
    for (const auto &c : cases) {
        G->Zooms.clear();
        EXPECT_TRUE(G->DoMouseWheel(c.Mods, c.Delta, at));
        ASSERT_EQ(G->Zooms.size(), 1u);
        // With x0 at 4 and the factor 1.4 the range 0 to 10 becomes 4 - 4 * 1.4 = -1.6 to 4 + 6 *
        // 1.4 = 12.4. The point under the pointer stays where it is.
        EXPECT_NEAR(G->Zooms[0].R.min, x0 + (0 - x0) * c.Factor, 1e-9) << c.Factor;
        EXPECT_NEAR(G->Zooms[0].R.max, x0 + (10 - x0) * c.Factor, 1e-9) << c.Factor;
    }
}

// On a logarithmic axis both ends move geometrically around the pointer's
// abscissa, so that the range stays one the axis can show.
TEST_F(Layer, TheWheelZoomsALogarithmicAxisGeometrically)
{
    G->Set_xAxisType(dat_log);
    G->Set_xRange({10, 1000});
    // The layout is renewed after the change of axis and range, since the pixel of 100 is computed
    // from it.
    G->Layout();
    const TGraphRangeRec RE = G->Get_xRangeEx();
    ASSERT_EQ(RE.AxisType, dat_log);
    const TPoint at{ValueToPixel_X(RE, 100), MidY()};
    const double x0 = PixelToAbscissa(at, RE);
    ASSERT_NEAR(x0, 100, 2);
    const struct
    {
        int32_t Delta;
        Qt::KeyboardModifiers Mods;
        double Factor;
    } cases[] = {{-120, Qt::ControlModifier, 1.4}, {-120, {}, 1.1}, {120, {}, 0.9},
                 {120, Qt::ControlModifier, 0.7}};
    for (const auto &c : cases) {
        G->Zooms.clear();
        EXPECT_TRUE(G->DoMouseWheel(c.Mods, c.Delta, at));
        ASSERT_EQ(G->Zooms.size(), 1u) << c.Factor;
        // With x0 at 100 and the factor 1.4 the range becomes 100 * 0.1^1.4, about 3.98, to 100 *
        // 10^1.4, about 2512. Scaling linearly would give 100 - 90 * 1.4 = -26, which a
        // logarithmic axis cannot show.
        EXPECT_NEAR(G->Zooms[0].R.min, x0 * std::pow(10 / x0, c.Factor), 1e-9) << c.Factor;
        // The tolerance is wider here because the values are some hundred times larger than at the
        // lower end.
        EXPECT_NEAR(G->Zooms[0].R.max, x0 * std::pow(1000 / x0, c.Factor), 1e-6) << c.Factor;
        EXPECT_GT(G->Zooms[0].R.min, 0) << c.Factor;
    }
}

// Small deltas add up to one step per 120 units, either way, and the zoom
// centres on the event's own position.
TEST_F(Layer, WheelDeltasAddUpToOneStepPer120Units)
{
    const struct
    {
        const char *Name;
        // The sum decides: 60, -60, 60 leaves 60 and makes no step, and 180 makes one step with 60
        // left over. A delta of 240 makes two steps and asks for two zooms.
        std::vector<int> Deltas;
        std::vector<double> Factors;
    } cases[] = {
        {"three thirds away", {40, 40, 40}, {0.9}},
        {"four quarters towards", {-30, -30, -30, -30}, {1.1}},
        {"two steps at once", {240}, {0.9, 0.9}},
        {"back and forth", {60, -60, 60}, {}},
        {"a step and a half", {180}, {0.9}},
    };
    for (const auto &c : cases) {
        // A new graph for each case, so that a remainder left by one case does not count towards
        // the next.
        TLayerGraph L;
        L.Layout();
        const TGraphRangeRec RE = L.Get_xRangeEx();
        const TPoint at{ValueToPixel_X(RE, 4), (L.GraphRect().Top + L.GraphRect().Bottom) / 2};
        const double x0 = PixelToAbscissa(at, RE);
        for (const int d : c.Deltas) {
            QWheelEvent e(QPointF(at.X, at.Y), QPointF(at.X, at.Y), {}, {0, d}, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            // The event is marked as not accepted first, so that acceptance afterwards is the
            // graph's doing. Deltas too small for a step have to be accepted as well.
            e.ignore();
            QApplication::sendEvent(&L, &e);
            EXPECT_TRUE(e.isAccepted()) << c.Name;
        }
        ASSERT_EQ(L.Zooms.size(), c.Factors.size()) << c.Name;
        for (size_t i = 0; i < c.Factors.size(); ++i) {
            EXPECT_EQ(L.Zooms[i].Axis, gar_xAxis) << c.Name;
            // The range starts at 0, which shortens x0 + (0 - x0) * f to x0 * (1 - f). In the case
            // of two steps both are compared with the same starting range, because the graph
            // records zooms without applying them.
            EXPECT_NEAR(L.Zooms[i].R.min, x0 * (1 - c.Factors[i]), 1e-9) << c.Name;
            EXPECT_NEAR(L.Zooms[i].R.max, x0 + (10 - x0) * c.Factors[i], 1e-9) << c.Name;
        }
    }
}

TEST_F(Layer, KeysMoveTheSelectedPairAndRespectTheSwitches)
{
    TGraphMarkerLine *A = Line(2);
    TGraphMarkerLine *B = Line(4);
    A->Set_Selected(true);
    B->Set_Selected(true);
    const int32_t gap = B->Position().X - A->Position().X;
    int32_t key = Qt::Key_Right;
    // An arrow key with Alt is not meant for the markers and leaves them in place.
    G->KeyDown(key, Qt::AltModifier);
    EXPECT_EQ(A->Absc().x, 2);
    key = Qt::Key_Right;
    G->KeyDown(key, {});
    // The key is passed by reference and set to 0 once it has been used. That is why it is
    // assigned anew before each call.
    EXPECT_EQ(key, 0);
    EXPECT_GT(B->Absc().x, 4);
    // The distance is compared in pixels, as the pair moves as one and must not drift apart
    // through rounding.
    EXPECT_EQ(B->Position().X - A->Position().X, gap);
    // The move lasts until the key is released, just as a drag lasts until the button is.
    EXPECT_EQ(G->SelType(), gis_MoveMarker);
    G->KeyUp(key, {});
    EXPECT_EQ(G->SelType(), gis_Free);
    const double before = B->Absc().x;
    // From here on keys are ignored: the arrow no longer moves the pair, and Escape no longer
    // deselects it.
    G->NoKeyBoard();
    key = Qt::Key_Right;
    G->KeyDown(key, {});
    EXPECT_EQ(B->Absc().x, before);
    key = Qt::Key_Escape;
    G->KeyDown(key, {});
    EXPECT_EQ(G->NumSelectedMarkers(), 2);
}

// A zoom can leave a line marker outside the x range: an arrow key brings it
// back, to the range's end or a grid step inside it.
TEST_F(Layer, AnArrowKeyBringsALineMarkerLeftOutsideByAZoomBackInside)
{
    const struct
    {
        const char *Name;
        double x;
        int32_t Key;
    } cases[] = {{"above, left", 8, Qt::Key_Left},
                 {"above, right", 8, Qt::Key_Right},
                 {"below, right", 0.5, Qt::Key_Right},
                 {"below, left", 0.5, Qt::Key_Left}};
    for (const auto &c : cases) {
        // Replaces the fixture's graph, because the helpers for making markers and finding pixels
        // work on that one.
        G = std::make_unique<TLayerGraph>();
        G->Layout();
        TGraphMarkerLine *M = Line(c.x);
        M->Set_Selected(true);
        // The new range leaves the markers at 8 and at 0.5 outside, and the layout has to follow
        // before the key is sent.
        G->Set_xRange({2, 6});
        G->Layout();
        ASSERT_EQ(G->Get_xRangeEx().R, (TMinMaxRec{2, 6})) << c.Name;
        int32_t key = c.Key;
        G->KeyDown(key, {});
        EXPECT_EQ(key, 0) << c.Name;
        EXPECT_GE(M->Absc().x, 2) << c.Name;
        EXPECT_LE(M->Absc().x, 6) << c.Name;
        // The stored pixel has to match the new abscissa, otherwise the marker would be drawn and
        // hit at its old place.
        EXPECT_EQ(M->Position().X, PixelOf(M->Absc().x)) << c.Name;
        G->KeyUp(key, {});
    }
}

// ---------------------------------------------------------------------------
// Painting

TEST_F(Layer, PicturesDrawProjectionsEvenWhileMarkersAreHidden)
{
    G->New_Marker(mt_Projection, {5, 0});
    G->Execute_Markers_ShowHide();
    // Counts the pixels in which a picture with the given extras differs from one without any, so
    // the result is the area the extras have drawn.
    auto Count = [&](TGraphDoExtPaintSet set) {
        QImage img;
        G->Picture_Bitmap(img, pf32bit, set, {});
        QImage plain;
        G->Picture_Bitmap(plain, pf32bit, {}, {});
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) != plain.pixel(x, y);
        return n;
    };
    TGraphDoExtPaintSet proj;
    proj.include(dxp_Projection);
    TGraphDoExtPaintSet markers;
    markers.include(dxp_Marker);
    EXPECT_GT(Count(proj), 0);
    // Nothing may differ here: the markers are hidden, and a projection does not belong to the set
    // of ordinary markers.
    EXPECT_EQ(Count(markers), 0);
}

namespace {

// ORYX_PICTURES=<folder> keeps the screen pictures for a look.
void Keep_Shot(const QImage &aImage, const char *aName)
{
    const QByteArray dir = qgetenv("ORYX_PICTURES");
    if (!dir.isEmpty())
        aImage.save(QString::fromLocal8Bit(dir) + "/" + aName + ".png");
}

} // namespace

TEST_F(Layer, TheScreenShowsItemsOverTheGraphAndTheBandOverAll)
{
    G->Set_ProcWinEnabled(true);
    G->ProcWin().SetAbsc1(1, 2);
    G->ProcWin().SetAbsc2(8, 7);
    G->Set_ProcWinActive(true);
    G->New_Marker(mt_Line, {5, 0});
    G->New_Marker(mt_Cross, {3, 2})->Set_Selected(false);
    G->Execute_Annot_New(nullptr);
    G->Layout();
    const QImage shot = G->grab().toImage();
    Keep_Shot(shot, "marker_layer");
    const TRect &P = G->GraphRect();
    // The picture of the grid without items provides the colour to expect where no marker is
    // drawn.
    const QRgb plain = G->GridImage().pixel(PixelOf(5), MidY() + 7);
    EXPECT_NE(shot.pixel(PixelOf(5), MidY() + 7), plain) << "the line marker is drawn";

    // A zoom band dragged below the plot shows inverted over the plot.
    Press({PixelOf(2), P.Bottom + 4});
    Drag({PixelOf(6), MidY()});
    const QImage band = G->grab().toImage();
    Keep_Shot(band, "zoom_band");
    // The band runs from 2 to 6, so a point near 4 lies within it and one near 7 outside. The
    // press began below the plot, yet the top of the plot is inverted too.
    const QPoint inside(PixelOf(4) + 3, P.Top + 5);
    EXPECT_NE(band.pixel(inside), shot.pixel(inside));
    const QPoint outside(PixelOf(7) + 3, P.Top + 5);
    EXPECT_EQ(band.pixel(outside), shot.pixel(outside));
    Release();
    // The inversion is painted over the picture and not stored in it, so the pixel returns to its
    // earlier colour after the release.
    EXPECT_EQ(G->grab().toImage().pixel(inside), shot.pixel(inside)) << "no band after release";
}

TEST_F(Layer, WidgetEventsReachTheLayer)
{
    TGraphMarkerLine *M = Line(5);
    const QPoint at(PixelOf(5), MidY());
    // Goes through Qt's event delivery and not through the graph's own methods, which checks that
    // the widget's handlers are connected to them.
    QTest::mousePress(G.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(G->SelType(), gis_MoveMarker);
    QTest::mouseRelease(G.get(), Qt::LeftButton, {}, at);
    EXPECT_EQ(G->SelType(), gis_Free);
    EXPECT_TRUE(M->Selected());
    const double before = M->Absc().x;
    QTest::keyPress(G.get(), Qt::Key_Right);
    EXPECT_GT(M->Absc().x, before);
    QTest::keyRelease(G.get(), Qt::Key_Right);
    EXPECT_EQ(G->SelType(), gis_Free);

    // A double click in the plot goes to the host's handler.
    TGraphAxisTypes area = gar_DontCare;
    G->Set_OnDblClickGraphAreaProc(
        [&](TSender, const TPoint &, TGraphAxisTypes a, bool) { area = a; });
    QTest::mouseDClick(G.get(), Qt::LeftButton, {},
                       QPoint(PixelOf(2), G->GraphRect().Top + 10));
    EXPECT_NE(area, gar_DontCare);
}

TEST_F(Layer, HoverCursorsShowWhatAPressWouldDo)
{
    Line(5);
    const TRect pool = G->Get_ClickRectMarkerPool1(false);
    const struct
    {
        const char *Name;
        TPoint At;
        Qt::CursorShape Shape;
    } cases[] = {
        {"pool", {(pool.Left + pool.Right) / 2, (pool.Top + pool.Bottom) / 2},
         Cursors_Get(crGraph_CreateMarker).shape()},
        {"marker", {PixelOf(5), MidY()}, Cursors_Get(crGraph_MoveLR).shape()},
        {"x zone", {PixelOf(3), G->GraphRect().Bottom + 4}, Qt::SplitHCursor},
        {"plot", {PixelOf(3), MidY()}, Qt::ArrowCursor},
    };
    for (const auto &c : cases) {
        // No button is down, so this is a hover and must leave the items alone while it sets the
        // cursor.
        Drag(c.At);
        EXPECT_EQ(G->cursor().shape(), c.Shape) << c.Name;
    }
}

TEST_F(Layer, GraphPropertiesCarryTheWindowAndTheStyleName)
{
    G->Set_ProcWinEnabled(true);
    G->ProcWin().SetAbsc1(1, 2);
    G->Execute_Annot_New(nullptr);
    TLayerGraph B;
    B.Set_ProcWinEnabled(true);
    B.AssignGraphProperties(*G);
    // The second argument of SetAbsc1 is the main abscissa, hence 2 and not 1.
    EXPECT_EQ(B.ProcWin().ParamRec().v1main, 2);
    EXPECT_EQ(B.ProcWin().ParamRec(), G->ProcWin().ParamRec());
    EXPECT_EQ(B.Stylename_Annot(), G->Stylename_Annot());
    // The style name for annotations is taken over, but the annotation itself is not: items do not
    // belong to the properties.
    EXPECT_FALSE(B.HasGraphItems());
}

TEST_F(Layer, APastedLayoutIsOfferedAndADeclineStillEndsThePaste)
{
    TGraphStyle_Layout style("Pasted");
    style.FGrid.AspectRatio = 0.75;
    {
        TGraphItemsClipboardList CL;
        CL.Add_Item(&style);
        CL.WriteToClipboard();
    }
    // Cancel comes first on purpose. After an Ok the graph would already have the ratio 0.75, and
    // a later Cancel could not be told from it.
    for (auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        QString asked;
        const TMessageBoxDisplay before =
            Set_MessageBoxDisplay([&](const TMessageBoxRequest &R) {
                asked = R.Text;
                return answer;
            });
        // The result is true for both answers, since the clipboard's content was recognised and
        // dealt with even if the user declined it.
        EXPECT_TRUE(G->Paste_GraphItems());
        // The display holds references to locals of this round, so the earlier one is put back
        // before they go.
        Set_MessageBoxDisplay(before);
        EXPECT_EQ(asked, "The clipboard contains a graph-layout.\r\nDo you want to assign the "
                         "layout to this graph ?");
        EXPECT_EQ(G->StyleLayout().FGrid.AspectRatio == 0.75, answer == QMessageBox::Ok);
        EXPECT_FALSE(G->HasGraphItems());
    }
}

// A layout the graph could not be laid out with is refused as it is read,
// before the question and before the graph's own layout changes.
TEST_F(Layer, APastedLayoutWithValuesBeyondPixelsIsRefusedBeforeAnythingChanges)
{
    const struct
    {
        const char *Name;
        std::function<void(TGraphStyle_Layout &)> Damage;
    } cases[] = {
        {"top space", [](TGraphStyle_Layout &L) { L.FSpacing.Top = 1e10; }},
        {"spacer", [](TGraphStyle_Layout &L) { L.FSpacing.Spacer = -1e12; }},
        {"font size", [](TGraphStyle_Layout &L) { L.FFont.Size = 2000000000; }},
    };
    for (const auto &c : cases) {
        TGraphStyle_Layout style("Pasted");
        style.Init_Base();
        style.FSpacing.Units = mu_Millimeter;
        // A single value is spoiled in a layout that is otherwise set up normally, so the refusal
        // can be traced to that value.
        c.Damage(style);
        CopyToClipboard(style);
        // The layout's written bytes are kept so that any change to it is found, not just one in
        // the damaged field.
        const QByteArray own = Written([&](TKStreamer &S) { G->StyleLayout().StreamWriter(S); });
        int asked = 0;
        const TMessageBoxDisplay before = Set_MessageBoxDisplay([&](const TMessageBoxRequest &) {
            ++asked;
            return QMessageBox::Ok;
        });
        EXPECT_THROW(G->Paste_GraphItems(), EBrokenStream) << c.Name;
        Set_MessageBoxDisplay(before);
        EXPECT_EQ(asked, 0) << c.Name;
        EXPECT_EQ(Written([&](TKStreamer &S) { G->StyleLayout().StreamWriter(S); }), own)
            << c.Name;
        EXPECT_EQ(G->Modified, 0) << c.Name;
        // The graph must still be usable afterwards, which laying it out once more shows.
        EXPECT_NO_THROW(G->Layout()) << c.Name;
    }
}

TEST_F(Layer, AnAnnotationIsPressedDraggedAndReported)
{
    G->Execute_Annot_New(nullptr);
    // The annotation gets its place in pixels from the layout, so its box is read after that.
    G->Layout();
    TGraphAnnot *A = G->Annot(0);
    const TRect box = A->OuterRect();
    const TPoint at{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
    Line(5)->Set_Selected(true);
    Press(at);
    EXPECT_EQ(G->SelType(), gis_MoveAnnot);
    EXPECT_EQ(G->NumSelectedMarkers(), 0) << "a press on an annotation deselects the markers";
    Drag({at.X + 10, at.Y + 5});
    // A second, longer move follows the first, so the result comes from a drag under way and not
    // just from its start.
    Drag({at.X + 30, at.Y + 15});
    Release();
    EXPECT_EQ(G->Clicks.back(), gis_MoveAnnot);
    EXPECT_GT(A->OuterRect().Left, box.Left);
    EXPECT_GT(A->OuterRect().Top, box.Top);
}

TEST_F(Layer, ADragPaintsTheMovingMarkerOverAPictureWithoutIt)
{
    Line(5);
    TGraphMarkerLine *Other = Line(8);
    const int32_t y = MidY() + 7;
    const QImage before = G->grab().toImage();
    // The colour of the bare grid at the marker's first place is needed later to show that the
    // marker has left it.
    const QRgb plain = G->GridImage().pixel(PixelOf(5), y);
    ASSERT_NE(before.pixel(PixelOf(5), y), plain);
    Press({PixelOf(5), MidY()});
    ASSERT_EQ(G->SelType(), gis_MoveMarker);
    ASSERT_FALSE(G->DragCache().isNull());
    // While a marker is dragged the rest is painted once into a cache, and each move paints just
    // the marker over it. Had the cache held the moving marker, a copy would remain at its old
    // place.
    EXPECT_EQ(G->DragCache().pixel(PixelOf(5), y), plain) << "the moving marker is not cached";
    const int32_t other = Other->Position().X;
    EXPECT_EQ(G->DragCache().pixel(other, y), before.pixel(other, y)) << "the others are";
    Drag({PixelOf(5) + 40, MidY()});
    Drag({PixelOf(5) + 60, MidY()});
    const QImage during = G->grab().toImage();
    Keep_Shot(during, "marker_drag");
    EXPECT_EQ(during.pixel(PixelOf(5), y), plain);
    // Index 1 is the dragged marker, because the one at 8 was made later and went to the head.
    const int32_t now = G->Marker(1)->Position().X;
    EXPECT_NE(during.pixel(now, y), G->GridImage().pixel(now, y));
    Release();
    // The cache is dropped with the release, so later changes to the graph are not covered by an
    // old picture.
    EXPECT_TRUE(G->DragCache().isNull());
}

TEST_F(Layer, TheSizingStripReportsTheDraggedSize)
{
    std::vector<std::pair<TGraphSizingDirTypes, TWHRec>> sized;
    TDirSet sides;
    sides.include(dtRight);
    G->Setup_Sizing(sides, gsm_GraphArea,
                    [&](TSender, TGraphSizingDirTypes d, bool, TWHRec wh) {
                        sized.push_back({d, wh});
                    });
    const TRect P = G->GraphRect();
    // The strip for sizing lies along the inside of the plot's right edge, so the press is placed
    // 2 pixels within it.
    const TPoint at{P.Right - 2, MidY()};
    Press(at);
    ASSERT_EQ(G->SelType(), gis_Sizing);
    Release(); // no move: nothing reported
    EXPECT_TRUE(sized.empty());
    Press(at);
    Drag({at.X + 20, at.Y});
    Release();
    ASSERT_EQ(sized.size(), 1u);
    EXPECT_EQ(sized[0].first, gsd_Horiz);
    // The pointer moved 20 pixels to the right, so the width reported is the old one plus 20. The
    // height is passed on unchanged, as just the right side was opened for sizing.
    EXPECT_EQ(sized[0].second.W, Rect_Size(P).W + 20);
    EXPECT_EQ(sized[0].second.H, Rect_Size(P).H);
    G->Set_NoDialogs(true);
    Press(at);
    EXPECT_NE(G->SelType(), gis_Sizing);
    Release();
}

TEST_F(Layer, TheWindowsHandleIsPressedThenSteppedByKey)
{
    int changes = 0;
    G->OnProcWinChange = [&](TSender) { ++changes; };
    G->Set_ProcWinEnabled(true);
    G->Set_ProcWinActive(true);
    G->ProcWin().SetAbsc1(1, 2);
    // The second pair stands well inside the range 0 to 10, which leaves room for the key step to
    // the right.
    G->ProcWin().SetAbsc2(7, 7);
    const TRect h = G->ProcWin().Get_HandleRect(gpwc_Main2, true);
    const TPoint at{(h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2};
    Press(at);
    // Either state is right at this point, as the press may count as a selection until the pointer
    // moves.
    EXPECT_TRUE(G->SelType() == gis_MoveProcWin || G->SelType() == gis_SelectProcWin);
    Release();
    ASSERT_TRUE(G->ProcWin().Selected());
    EXPECT_EQ(G->Clicks.back(), gis_SelectProcWin);
    const double before = G->ProcWin().ParamRec().v2main;
    int32_t key = Qt::Key_Right;
    G->KeyDown(key, {});
    EXPECT_EQ(G->SelType(), gis_MoveProcWin);
    EXPECT_GT(G->ProcWin().ParamRec().v2main, before);
    G->KeyUp(key, {});
    EXPECT_EQ(G->SelType(), gis_Free);
    // Neither the click nor the single key step reports the change; it is reported once, when the
    // key is released.
    EXPECT_EQ(changes, 1);
}

// A held key on X11 sends release and press pairs marked as repeats: only the
// real release ends the series of steps and reports the window's change.
TEST_F(Layer, AutoRepeatedReleasesDoNotEndAKeyMoveSeries)
{
    int changes = 0;
    G->OnProcWinChange = [&](TSender) { ++changes; };
    G->Set_ProcWinEnabled(true);
    G->Set_ProcWinActive(true);
    G->ProcWin().SetAbsc1(1, 2);
    G->ProcWin().SetAbsc2(7, 7);
    const TRect h = G->ProcWin().Get_HandleRect(gpwc_Main2, true);
    Press({(h.Left + h.Right) / 2, (h.Top + h.Bottom) / 2});
    Release();
    ASSERT_TRUE(G->ProcWin().Selected());
    const double before = G->ProcWin().ParamRec().v2main;
    const auto send = [&](QEvent::Type t, bool repeat) {
        QKeyEvent e(t, Qt::Key_Right, Qt::NoModifier, QString(), repeat);
        QApplication::sendEvent(G.get(), &e);
    };
    // The series begins with a real press. The repeated pairs that follow arrive as release and
    // press, in the order a held key produces them.
    send(QEvent::KeyPress, false);
    for (int i = 0; i < 3; ++i) {
        send(QEvent::KeyRelease, true);
        send(QEvent::KeyPress, true);
    }
    // Still 0 after three repeated releases, and the move is still open.
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(G->SelType(), gis_MoveProcWin);
    send(QEvent::KeyRelease, false);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(G->SelType(), gis_Free);
    EXPECT_GT(G->ProcWin().ParamRec().v2main, before);
}

// A Ctrl press on nothing drags the whole graph once the pointer has moved
// the start-drag distance; the drag object lives exactly as long as the drag.
TEST_F(Layer, ACtrlPressOnNothingDragsTheWholeGraph)
{
    G->show();
    const QPoint at(PixelOf(5), MidY() - 40);
    // The modifier is fixed to Ctrl, as it is Ctrl that turns a press on free ground into a drag
    // of the graph.
    const auto mouse = [&](QEvent::Type t, QPoint p, Qt::MouseButtons held) {
        QMouseEvent e(t, p, G->mapToGlobal(p), Qt::LeftButton, held, Qt::ControlModifier);
        QApplication::sendEvent(G.get(), &e);
    };
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(QEvent::MouseMove, at + QPoint(1, 0), Qt::LeftButton);
    EXPECT_EQ(G->GraphDragObj(), nullptr) << "not yet beyond the start-drag distance";

    // The starting values are the opposite of the expected ones, so the checks fail if the drag
    // procedure is never called.
    bool during = false, isGraph = false, isCurve = true;
    TGraphTypes type = gt_Polar;
    // Takes the place of the real drag loop, which would wait for the user. It also looks at the
    // drag object while the drag is running, the one time at which it exists.
    Set_DragExecProc([&](QDrag &d) {
        TDragControlObject *obj = DragObjectOf(d.mimeData());
        during = obj && obj == G->GraphDragObj();
        isGraph = IsGraphDragObj(obj);
        isCurve = IsCurveDragObj(obj);
        if (during)
            type = G->GraphDragObj()->GraphType();
        return Qt::IgnoreAction;
    });
    mouse(QEvent::MouseMove, at + QPoint(QApplication::startDragDistance() + 5, 0),
          Qt::LeftButton);
    // The procedure refers to locals of this test, so it is withdrawn as soon as the drag is over.
    Set_DragExecProc(nullptr);
    EXPECT_TRUE(during);
    EXPECT_TRUE(isGraph);
    EXPECT_FALSE(isCurve);
    EXPECT_EQ(type, gt_Cartesian);
    EXPECT_EQ(G->GraphDragObj(), nullptr);
    // The drag has taken over the mouse, so the press that led to it must be closed without a
    // release of its own.
    EXPECT_FALSE(G->PressIsOpen());
}

TEST(GraphDragObj, WithoutAGraphItsTypeIsASystemError)
{
    QWidget other;
    TGraphDragObj obj(&other);
    // The source is a plain widget and not a graph, so there is no graph to ask for its type. The
    // error raised below is identified by its code.
    EXPECT_EQ(obj.Graph(), nullptr);
    try {
        (void)obj.GraphType();
        FAIL() << "no error";
    } catch (const EMVSystem &e) {
        EXPECT_EQ(e.code(), 77);
    }
    EXPECT_FALSE(IsGraphDragObj(nullptr));
    EXPECT_FALSE(IsCurveDragObj(nullptr));
    EXPECT_EQ(DragObjectOf(nullptr), nullptr);
    QMimeData foreign;
    // The format name is the library's own, but the data were not made by one of its drags. The
    // name alone must not be taken as proof that an object is there.
    foreign.setData(QString::fromLatin1(cMime_MVLibDragObject), "1");
    EXPECT_EQ(DragObjectOf(&foreign), nullptr) << "a drag from elsewhere carries no object";
}

// ---------------------------------------------------------------------------
// Annotations through resizes

TEST_F(Layer, AnAnnotationKeepsItsPlaceThroughAShrinkAndRestore)
{
    annotresizes::Expect_AnnotKeptThroughResizes(*G);
}

TEST_F(Layer, MovingAndSizingAnAnnotationWriteItsRelativePlace)
{
    using namespace annotresizes;
    G->Execute_Annot_New(nullptr);
    G->Layout();
    TGraphAnnot *A = G->Annot(0);
    const TRect P = G->GraphRect();
    // Both edges belong to the plot, so the width is the difference plus 1.
    const double PW = P.Right - P.Left + 1, PH = P.Bottom - P.Top + 1;
    const TAnnotPlace New = PlaceOf(*A);

    // Dragged by its middle.
    const TPoint mid{(New.Box.Left + New.Box.Right) / 2, (New.Box.Top + New.Box.Bottom) / 2};
    Press(mid);
    Drag({mid.X + 10, mid.Y + 5});
    Drag({mid.X + 40, mid.Y + 20});
    Release();
    const TRect Moved = A->OuterRect();
    ASSERT_NE(Moved.Left, New.Box.Left);
    // The place is stored as a fraction of the plot. With a plot 400 pixels wide, a box starting
    // 100 pixels from its left edge has a relative x of 0.25.
    EXPECT_DOUBLE_EQ(A->RelPos().x, (Moved.Left - P.Left) / PW);
    EXPECT_DOUBLE_EQ(A->RelPos().y, (Moved.Top - P.Top) / PH);

    // Sized by its bottom-right handle, in whole percents of the plot.
    const TRect H = A->Get_AnnotHandlesRect();
    // The handles' rectangle is relative to the box, so the corner of the box is added to get a
    // point in the widget.
    const TPoint corner{Moved.Left + H.Right, Moved.Top + H.Bottom};
    Press(corner);
    Drag({corner.X + 10, corner.Y + 10});
    Drag({corner.X + 60, corner.Y + 40});
    Release();
    const TRect Sized = A->OuterRect();
    ASSERT_GT(Sized.Right - Sized.Left, Moved.Right - Moved.Left);
    // The size is rounded down to whole percents: 123 pixels in a plot of 400 are 30.75 percent
    // and are stored as 0.30. The place above is not rounded.
    EXPECT_DOUBLE_EQ(A->RelSize().W, std::floor((Sized.Right - Sized.Left + 1) * 100 / PW) * 0.01);
    EXPECT_DOUBLE_EQ(A->RelSize().H, std::floor((Sized.Bottom - Sized.Top + 1) * 100 / PH) * 0.01);
    EXPECT_GT(A->RelSize().W, New.Size.W);

    // The layouts that follow keep what the user made.
    const TAnnotPlace User = PlaceOf(*A);
    // The height shrinks to 45 pixels, too little for the annotation as it was sized, and then
    // returns to 300. The stored fractions must survive this, or the annotation would come back at
    // another place or size.
    Layout_At(*G, 500, 45);
    Layout_At(*G, 500, 300);
    Expect_SameStored(PlaceOf(*A), User, "after the user's move and size");
}
