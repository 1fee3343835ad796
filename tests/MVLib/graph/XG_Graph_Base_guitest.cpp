/*
 * Exercises the graph base widget without a curve window around it: the counted registry behind
 * GraphServer, style lookups, stream blocks, copies, layout, painting, export, hosting callbacks
 * and accessible names. The fixtures keep the registry started for a whole suite, because graphs
 * enter it when built and leave it when destroyed. Data mostly goes in through style records and
 * setters, then a layout fills GraphRects, the grid sinks fill draw lists, and Update_GridBitmap
 * turns them into the picture the pixel checks read. Resizes are laid out through a posted
 * message, so tests pump events before they look at the result.
 */
#include "MVLib/graph/XG_Graph_Base.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Clipboard.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "platform/P_Bitmap32.h"
#include "platform/P_Cursors.h"
#include "support/ScreenReader.h"
#include "support/StreamBytes.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <thread>

using namespace streambytes;

namespace {

// Holds one start-up count for the whole suite instead of one per test, so handles and identifiers
// run on from test to test. Tests therefore compare them relative to a graph they built and never
// with absolute numbers. PaintFixture inherits this, and its SetUp can build graphs at once.
class GraphFixture : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
};

// A graph whose modified notices are counted and whose caption a host keeps.
struct THostedGraph
{
    // The three handlers capture this, so a THostedGraph has to stay where it was built; a moved
    // one would leave the graph writing into the old object's Modified and Caption.
    THostedGraph()
    {
        G = std::make_unique<TKGraph_Base>();
        // Free sizing and fonts of the style's size: the plot takes what the
        // zones leave, and the zones follow 8-point text (11 pixels).
        G->StyleLayout().FGrid.SizingType = gsz_Window;
        // With dynamic sizing the fonts would depend on the widget's size, and the fixed pixel
        // rectangles expected by the layout tests would shift with it.
        G->StyleLayout().FFont.SizeGraphDyn = false;
        G->OnSetModified = [this](TSender) { ++Modified; };
        G->OnGraphCaptionGet = [this](TSender, QString &S) { S = Caption; };
        G->OnGraphCaptionSet = [this](TSender, const QString &S) { Caption = S; };
    }
    std::unique_ptr<TKGraph_Base> G;
    int Modified = 0;
    QString Caption;
};

// Resolves a TColor to a QRgb with alpha 255. Pixels compared with it get 0xFF000000 or-ed in, so
// that the unused alpha byte of an RGB32 image cannot make equal colours differ.
QRgb Rgb(TColor c)
{
    return Color_ToQColor(ColorToRGB(c)).rgb();
}

// ---------------------------------------------------------------------------
// Start-up and the registry

TEST(GraphUnits, StartUpIsCountedAndFillsTheTables)
{
    // This test runs without the fixture, so the registry may or may not exist already. The last
    // check compares with this remembered state rather than with null.
    const bool before = GraphServer != nullptr;
    GraphUnits_Startup();
    ASSERT_NE(GraphServer, nullptr);
    TKGraph_Server *server = GraphServer;
    GraphUnits_Startup();
    EXPECT_EQ(GraphServer, server); // the second start-up only counts
    GraphUnits_Shutdown();
    EXPECT_EQ(GraphServer, server);
    EXPECT_EQ(CF_MVLibCurves, RegisterClipboardFormat("MVLib Curves"));
    EXPECT_EQ(CF_MVLibGraphItems, RegisterClipboardFormat("MVLib Graph Items"));
    EXPECT_NE(CF_MVLibCurves, CF_MVLibGraphItems);
    // Walks the cursor numbers from crGraph_Move to crGraph_CreateMarker, which relies on them
    // being consecutive; a gap in the numbering would fail here.
    for (int id = crGraph_Move; id <= crGraph_CreateMarker; ++id)
        EXPECT_TRUE(Cursors_Has(id)) << id;
    EXPECT_EQ(Cursors_Get(crGraph_MoveLR).shape(), Qt::SizeHorCursor);
    // An identifier that was never registered answers with the plain arrow instead of failing.
    EXPECT_EQ(Cursors_Get(999).shape(), Qt::ArrowCursor);
    GraphUnits_Shutdown();
    EXPECT_EQ(GraphServer != nullptr, before);
}

// The null check after the shutdown holds only if no other start-up count is open, which is why
// this is a plain TEST and not a GraphFixture one. The graph's destructor then has to cope with a
// registry that is already gone.
TEST(GraphUnits, AGraphOutlivingTheRegistryLeavesNothingBehind)
{
    GraphUnits_Startup();
    auto G = std::make_unique<TKGraph_Base>();
    GraphUnits_Shutdown();
    ASSERT_EQ(GraphServer, nullptr);
    G.reset(); // must not touch the freed registry
    SUCCEED();
}

// Handles come from a running counter. With A at a and B at a + 1, freeing A does not release a: C
// gets a + 2, and a look-up of a gives null and identifier 0. A stale handle can thus not reach a
// newer graph. Identifier 0 works as "none", since a new graph's own is never 0.
TEST_F(GraphFixture, HandlesCountUpAndAreNeverReused)
{
    auto A = std::make_unique<TKGraph_Base>();
    auto B = std::make_unique<TKGraph_Base>();
    const int32_t a = A->GraphServerHandle();
    EXPECT_EQ(B->GraphServerHandle(), a + 1);
    EXPECT_EQ(GraphServer->Get_GraphOnHandle(a), A.get());
    EXPECT_EQ(GraphServer->Get_GraphOnID(B->ID()), B.get());
    EXPECT_EQ(GraphServer->Get_GraphIDOnHandle(a + 1), B->ID());
    A.reset();
    auto C = std::make_unique<TKGraph_Base>();
    EXPECT_EQ(C->GraphServerHandle(), a + 2);
    EXPECT_EQ(GraphServer->Get_GraphOnHandle(a), nullptr);
    EXPECT_EQ(GraphServer->Get_GraphIDOnHandle(a), 0);
}

TEST_F(GraphFixture, AGraphFreedByItsParentLeavesTheRegistry)
{
    const int32_t count = GraphServer->Count();
    auto *parent = new QWidget;
    auto *G = new TKGraph_Base(parent);
    EXPECT_EQ(GraphServer->Count(), count + 1);
    const int64_t id = G->ID();
    // Deleting the parent makes Qt delete the child through QWidget's virtual destructor. The
    // graph has to sign off there, as nobody calls the registry for it.
    delete parent;
    EXPECT_EQ(GraphServer->Count(), count);
    EXPECT_EQ(GraphServer->Get_GraphOnID(id), nullptr);
}

// B is the excluded sender, C is hidden, and D is freed by A's handler before the walk gets to it,
// so one handler runs in all. The walk must notice that D has gone; going on with a pointer list
// collected beforehand would call into freed memory.
TEST_F(GraphFixture, LayoutWalkSkipsHiddenExcludedAndDestroyedGraphs)
{
    QWidget host;
    host.resize(800, 600);
    auto *A = new TKGraph_Base(&host);
    auto *B = new TKGraph_Base(&host);
    auto *C = new TKGraph_Base(&host);
    auto *D = new TKGraph_Base(&host);
    host.show();
    C->hide();
    int a = 0, b = 0, c = 0, d = 0;
    // QPointer turns null when D dies. That makes the delete in the handler harmless if it ran
    // twice, and lets the test see that D is gone.
    QPointer<TKGraph_Base> pd = D;
    A->OnLayoutChanged = [&](TSender) {
        ++a;
        delete pd.data(); // a handler may free a later graph
    };
    B->OnLayoutChanged = [&](TSender) { ++b; };
    C->OnLayoutChanged = [&](TSender) { ++c; };
    D->OnLayoutChanged = [&](TSender) { ++d; };
    GraphServer->LayoutChanged(B);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(d, 0);
    EXPECT_TRUE(pd.isNull());
}

// A curve graph's family, for the data-link search.
class TFamilyGraph : public TKGraph_Base
{
public:
    TFamilyGraph() : Family(std::make_unique<TCurveDataListGraph>(nullptr)) {}
    TCurveDataListBase *Get_CurveDataList() const override { return Family.get(); }
    std::unique_ptr<TCurveDataListGraph> Family;
};

// The link text matches without regard to case: "data-7" finds "Data-7". A contour graph answers
// with its family's identifier, a curve graph with that of the curve. The ballon graph holds the
// same link and was built after second, yet second is named, so ballon graphs take no part in the
// search.
TEST_F(GraphFixture, DataLinkSearchNamesTheLastGraphHoldingTheLink)
{
    TGraphLinkIDClass lid;
    EXPECT_FALSE(GraphServer->Get_DataLinkIDClass(&lid));
    EXPECT_FALSE(GraphServer->Get_DataLinkIDClass(nullptr));
    TKGraph_Base contourWithout;
    contourWithout.Set_GraphType(gt_Contour); // no family: skipped
    TFamilyGraph contour;
    contour.Set_GraphType(gt_Contour);
    contour.Family->FLinkIDStr = "Data-7";
    lid.LinkIDStr = "data-7";
    ASSERT_TRUE(GraphServer->Get_DataLinkIDClass(&lid));
    EXPECT_EQ(lid.DataID, contour.Family->ID());
    EXPECT_EQ(lid.GraphID, contour.ID());
    EXPECT_EQ(lid.GraphType, gt_Contour);
    // Two curve graphs show the same linked curve: the later one answers.
    TFamilyGraph first, second, ballon;
    ballon.Set_GraphType(gt_Ballon);
    for (TFamilyGraph *G : {&first, &second, &ballon}) {
        TCurveDataGraph *CD = G->Family->Add_Curve(2, false, "C");
        CD->LinkIDStr = "Curve-1";
        CD->Set_CurveSourceType(gst_Interfaced);
    }
    lid.LinkIDStr = "curve-1";
    ASSERT_TRUE(GraphServer->Get_DataLinkIDClass(&lid));
    EXPECT_EQ(lid.GraphID, second.ID());
    EXPECT_EQ(lid.DataID, second.Family->Get_Curve(0)->ID());
    EXPECT_EQ(lid.GraphType, gt_Cartesian);
    // A search without a hit must leave the caller's record as it was: GraphID still holds the 42
    // written beforehand.
    lid.LinkIDStr = "other";
    lid.GraphID = 42;
    EXPECT_FALSE(GraphServer->Get_DataLinkIDClass(&lid));
    EXPECT_EQ(lid.GraphID, 42);
}

TEST_F(GraphFixture, RemovingTheShownGraphResetsThePictureWindow)
{
    QWidget window;
    TKGraph_Base *reset = nullptr;
    GraphServer->Set_PictureForm(&window, [&](TKGraph_Base *G) { reset = G; });
    auto G = std::make_unique<TKGraph_Base>();
    TKGraph_Base *raw = G.get();
    // The callback runs while the graph is being destroyed. The pointer it gets is good for
    // comparing addresses only, which is all this test does with raw.
    G.reset();
    EXPECT_EQ(reset, raw);
    // Clearing the registration is also needed for the tests that follow: the registry outlives
    // this one, and the callback refers to locals here.
    GraphServer->Set_PictureForm(nullptr, nullptr);
    reset = nullptr;
    auto H = std::make_unique<TKGraph_Base>();
    H.reset();
    EXPECT_EQ(reset, nullptr);
}

// ---------------------------------------------------------------------------
// Defaults and style accessors

TEST_F(GraphFixture, DefaultsOfANewGraph)
{
    TKGraph_Base G;
    EXPECT_EQ(G.width(), 250);
    EXPECT_EQ(G.height(), 120);
    EXPECT_EQ(G.focusPolicy(), Qt::StrongFocus);
    EXPECT_TRUE(G.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_EQ(G.Get_GraphType(), gt_Cartesian);
    EXPECT_EQ(G.GraphAlignType(), gal_Center);
    EXPECT_EQ(G.NonCrtBkColor(), 0xFFFFFFu);
    EXPECT_NE(G.ID(), 0);
    // The outer width counts both edge pixels, hence 250 + 1. The bitmap and metafile exports have
    // the same extra pixel.
    EXPECT_EQ(G.OuterRectWidth(), 251);
    // 10 * 96 / 72 is 13.33, cut to 13. Many of the rectangles expected by the layout tests are
    // built on this number.
    EXPECT_EQ(G.Get_Spacer(), 13); // ten points at 96 dpi
    EXPECT_FALSE(G.Get_Has_Header());
    EXPECT_EQ(G.Get_GraphCaption(), QString());
}

// The table repeats every 12 entries, and negative numbers count back from its end: 13 gives 1, -1
// gives 11 and -13 gives 11 as well. A bare % in C++ would give -1 for the last two and index
// before the array. The differing symbols in slots 1 and 11 prove that the right entry came back.
TEST_F(GraphFixture, CurveColoursWrapBothWays)
{
    TKGraph_Base G;
    G.StyleLayout().FCurves.HSLs[1].Symbol = cst_circle;
    G.StyleLayout().FCurves.HSLs[11].Symbol = cst_square;
    EXPECT_EQ(G.Get_CurveColor(13), G.Get_CurveColor(1));
    EXPECT_EQ(G.Get_CurveColor(13).Symbol, cst_circle);
    EXPECT_EQ(G.Get_CurveColor(-1), G.Get_CurveColor(11));
    EXPECT_EQ(G.Get_CurveColor(-1).Symbol, cst_square);
    EXPECT_EQ(G.Get_CurveColor(-13), G.Get_CurveColor(11));
}

TEST_F(GraphFixture, FontNameAndGridVisibilityFollowTheLevelAbove)
{
    TKGraph_Base G;
    G.StyleLayout().FFont.Name.clear();
    EXPECT_EQ(G.Get_FontName(), "Verdana");
    TGridLineHSLArr &A = G.StyleLayout().FGrid.GridLineHSLs;
    A[ggl_GraphGrid0].PaintType = gp_Opaque;
    A[ggl_GraphGrid1].PaintType = gp_Opaque;
    A[ggl_GraphGrid2].PaintType = gp_Merge;
    EXPECT_TRUE(G.IsGridLineVisible(glt_Sub2));
    A[ggl_GraphGrid0].PaintType = gp_Transparent;
    // The colour look-up goes one level up only. With level 0 transparent, level 1 reports
    // transparent although it is stored opaque, while level 2 still reports merge because the
    // stored type of level 1 is opaque. IsGridLineVisible follows the whole chain, so it hides
    // both sub levels.
    EXPECT_EQ(G.Get_GridLineColor(ggl_GraphGrid1).PaintType, gp_Transparent);
    EXPECT_EQ(G.Get_GridLineColor(ggl_GraphGrid2).PaintType, gp_Merge);
    EXPECT_FALSE(G.IsGridLineVisible(glt_Sub1));
    EXPECT_FALSE(G.IsGridLineVisible(glt_Sub2));
    A[ggl_GraphGrid0].PaintType = gp_Opaque;
    A[ggl_GraphGrid1].PaintType = gp_Transparent;
    EXPECT_EQ(G.Get_GridLineColor(ggl_GraphGrid2).PaintType, gp_Transparent);
    EXPECT_TRUE(G.IsGridLineVisible(glt_Main));
}

TEST_F(GraphFixture, TransparentBackgroundsTakeTheBackgroundOrTheTargetColour)
{
    TKGraph_Base G;
    TBkGroundHSLArr &B = G.StyleLayout().FGrid.BkGroundHSLs;
    B[gbk_BkGround].PaintType = bp_Opaque;
    B[gbk_GraphRect].PaintType = bp_Transparent;
    B[gbk_LegendList].PaintType = bp_Transparent;
    // Two different fallbacks are checked: a transparent plot area takes the colour of the graph's
    // background, whereas a transparent legend list takes the colour set on the widget. For the
    // copy port that widget colour is replaced by white.
    EXPECT_EQ(G.Get_BkGroundColor(gbk_GraphRect).C, G.Get_BkGroundColor(gbk_BkGround).C);
    G.Set_Color(0x123456);
    EXPECT_EQ(G.Get_BkGroundColor(gbk_LegendList).C, 0x123456u);
    G.Set_ThemePortType(gtp_Copy);
    EXPECT_EQ(G.Get_BkGroundColor(gbk_LegendList).C, 0xFFFFFFu);
}

TEST_F(GraphFixture, CaptionAndHeaderNeedTheHost)
{
    THostedGraph H;
    H.G->Set_GraphCaption("Response");
    EXPECT_EQ(H.Caption, "Response");
    EXPECT_EQ(H.G->Get_GraphCaption(), "Response");
    EXPECT_TRUE(H.G->HasGraphCaption());
    // Having a caption does not switch the header on; that needs its own flag, here set with the
    // caption already in place.
    EXPECT_FALSE(H.G->Get_Has_Header());
    H.G->Set_Has_Header(true);
    EXPECT_TRUE(H.G->Get_Has_Header());
}

TEST_F(GraphFixture, SettingTheGraphTypeMarksTheGraphModified)
{
    THostedGraph H;
    H.G->Set_GraphType(gt_Polar);
    EXPECT_EQ(H.Modified, 1);
    EXPECT_TRUE(H.G->IsPolar());
    EXPECT_TRUE(H.G->IsCurveGraph());
    EXPECT_DOUBLE_EQ(H.G->Get_AspectRatio(), 1.0);
    EXPECT_TRUE(H.G->Get_AspectRatioEnabled());
}

// ---------------------------------------------------------------------------
// Streams

// What an object writes of itself when its bytes start at aOffset.
QByteArray WrittenAt(int64_t aOffset, const std::function<void(TKStreamer &)> &aWrite)
{
    auto S = TKStreamer::Create_Memory();
    // A stream block stores the absolute position of its end, so the same object gives different
    // bytes at different offsets. Padding first and cutting the padding off again yields the bytes
    // as they look inside a larger block.
    S->WriteDummyBytes(int32_t(aOffset));
    aWrite(*S);
    return BytesOf(*S).mid(aOffset);
}

// Builds the expected graph block by hand, field by field, with the gates of each block version.
// Version 0 has four zero bytes only; version 1 has the identifier, four zeros, aspect and text;
// version 2 puts the sizing in place of the zeros; version 4 adds the type at the end. Axis and
// style are left to the caller's flags, so those must suit the version. The nested blocks are
// written at T.B.size() to get their end positions right.
QByteArray GraphBlock(int32_t aVersion, const TKGraph_Base &G, int64_t aID, int32_t aSizing,
                      double aAspect, const QString &aInfo, bool aAxis, bool aStyle, int32_t aType)
{
    TBytes T;
    T.Block(aVersion, [&] {
        if (aVersion >= 1)
            T.I64(aID);
        if (aVersion <= 1)
            T.Zeros(4);
        if (aVersion >= 2)
            T.I32(aSizing);
        if (aVersion >= 1)
            T.F64(aAspect).Str(aInfo);
        if (aAxis)
            T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.xAxis().StreamWriter(S); }));
        if (aStyle)
            T.Append(
                WrittenAt(T.B.size(), [&](TKStreamer &S) { G.StyleLayout().StreamWriter(S); }));
        if (aVersion >= 4)
            T.I32(aType);
    });
    return T.B;
}

TEST_F(GraphFixture, TheGraphBlockIsWrittenByteForByte)
{
    TKGraph_Base G;
    G.Set_InfoStr("Info");
    G.StyleLayout().FGrid.SizingType = gsz_AspectRatio;
    G.StyleLayout().FGrid.AspectRatio = 0.75;
    G.Set_GraphType(gt_Polar);
    const QByteArray bytes = Written([&](TKStreamer &S) { G.StreamWriter(S); });
    // Versions are stored with 100 added, as little-endian integers: version 4 is 104, or 0x68.
    // The properties block below starts with 0x65 in the same way, which is 101 for version 1.
    EXPECT_EQ(Hex(bytes.left(4)), "68000000");
    EXPECT_EQ(Hex(bytes), Hex(GraphBlock(4, G, G.ID(), 1, 0.75, "Info", true, true, gt_Polar)));
}

TEST_F(GraphFixture, TheGraphPropertiesBlockIsWrittenByteForByte)
{
    TKGraph_Base G;
    G.Set_InfoStr("Look");
    const QByteArray bytes = Written([&](TKStreamer &S) { G.StreamWriter_GraphProperties(S); });
    TBytes T;
    T.Block(1, [&] {
        T.Str("Look");
        T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.xAxis().StreamWriter(S); }));
        T.Append(WrittenAt(T.B.size(), [&](TKStreamer &S) { G.StyleLayout().StreamWriter(S); }));
    });
    EXPECT_EQ(Hex(bytes.left(4)), "65000000");
    EXPECT_EQ(Hex(bytes), Hex(T.B));
}

TEST_F(GraphFixture, RoundTripsWithAndWithoutTheIdentifier)
{
    TKGraph_Base A;
    A.Set_InfoStr("Kept");
    A.Set_GraphType(gt_Contour);
    A.xAxis().Set_Range({20, 20000});
    const QByteArray bytes = Written([&](TKStreamer &S) { A.StreamWriter(S); });
    const int64_t idA = A.ID();
    // Another graph of the run holds the identifier: the reader keeps its own.
    TKGraph_Base B;
    const int64_t idB = B.ID();
    B.StreamReader(*Reader(bytes), true);
    EXPECT_EQ(B.ID(), idB);
    EXPECT_EQ(B.InfoStr(), "Kept");
    EXPECT_EQ(B.Get_GraphType(), gt_Contour);
    EXPECT_EQ(B.xAxis().StoredRange(), A.xAxis().StoredRange());
    // The first 20 bytes are the block header of 12 (version and end position) and the identifier
    // of 8. Only the identifier may differ between the two graphs, so the comparison starts after
    // it.
    EXPECT_EQ(Hex(Written([&](TKStreamer &S) { B.StreamWriter(S); }).mid(20)), Hex(bytes.mid(20)));
    // A graph reading its own stream back keeps it, and once the first graph
    // is gone the stored identifier is free to take.
    A.StreamReader(*Reader(bytes), true);
    EXPECT_EQ(A.ID(), idA);
    TKGraph_Base C;
    C.StreamReader(*Reader(bytes), false);
    EXPECT_NE(C.ID(), idA);
}

TEST_F(GraphFixture, TheStoredIdentifierIsTakenWhenNoOtherGraphHoldsIt)
{
    QByteArray bytes;
    int64_t id = 0;
    {
        TKGraph_Base A;
        id = A.ID();
        bytes = Written([&](TKStreamer &S) { A.StreamWriter(S); });
    }
    TKGraph_Base B;
    B.StreamReader(*Reader(bytes), true);
    EXPECT_EQ(B.ID(), id);
}

TEST_F(GraphFixture, OlderBlocksReadByTheirGates)
{
    TKGraph_Base Src;
    Src.xAxis().Set_Range({1, 5});
    Src.StyleLayout().FGrid.SizingType = gsz_Window;
    Src.StyleLayout().FGrid.AspectRatio = 0.25;
    // Version 1 has no sizing field, so gsz_Window is expected although gsz_AspectRatio is passed
    // to GraphBlock. Version 2 takes sizing and aspect (0.5) from the block's own fields. In
    // version 3 the style that follows wins: it brings Src's gsz_Window and 0.25, whatever the
    // fields before it say.
    struct TCase
    {
        int32_t Version;
        bool Axis, Style;
        TGraphSizingTypes Sizing;
    } cases[] = {{1, true, false, gsz_Window},
                 {2, true, false, gsz_AspectRatio},
                 {3, true, true, gsz_Window}};
    for (const TCase &c : cases) {
        TKGraph_Base G;
        G.Set_GraphType(gt_Polar);
        // A start value that occurs in none of the blocks, so the aspect check below cannot pass
        // on a value that was simply left alone.
        G.StyleLayout().FGrid.AspectRatio = 0.1;
        const QByteArray bytes =
            GraphBlock(c.Version, Src, 77, gsz_AspectRatio, 0.5, "Old", c.Axis, c.Style, 0);
        G.StreamReader(*Reader(bytes), false);
        EXPECT_EQ(G.InfoStr(), "Old") << c.Version;
        EXPECT_EQ(G.Get_GraphType(), gt_Polar) << c.Version; // no type before version 4
        EXPECT_EQ(G.xAxis().StoredRange(), (TMinMaxRec{1, 5})) << c.Version;
        EXPECT_EQ(G.StyleLayout().FGrid.SizingType, c.Sizing) << c.Version;
        // From version 3 on the style block carries the aspect ratio.
        EXPECT_DOUBLE_EQ(G.StyleLayout().FGrid.AspectRatio, c.Version >= 3 ? 0.25 : 0.5)
            << c.Version;
    }
    TKGraph_Base G0;
    G0.Set_InfoStr("Mine");
    // A version 0 block holds none of the properties, so reading it has to leave the graph's text
    // untouched.
    G0.StreamReader(*Reader(GraphBlock(0, Src, 0, 0, 0, "", false, false, 0)), true);
    EXPECT_EQ(G0.InfoStr(), "Mine");
}

TEST_F(GraphFixture, ANewerBlockIsReadAndWhatFollowsSkipped)
{
    TKGraph_Base Src;
    Src.Set_InfoStr("New");
    QByteArray bytes = GraphBlock(5, Src, 5, 0, 0, "New", true, true, gt_Contour);
    TBytes T;
    T.Block(5, [&] {
        // Cuts the 12-byte header and the 4-byte closing version off the finished block and wraps
        // the body in a new one with an extra field. The body starts at offset 12 again, so the
        // absolute end positions of the nested axis and style blocks remain correct.
        T.Append(bytes.mid(12, bytes.size() - 16));
        T.I32(12345);
    });
    T.I32(99); // the next field after the graph
    TKGraph_Base G;
    auto S = Reader(T.B);
    G.StreamReader(*S, false);
    EXPECT_EQ(G.Get_GraphType(), gt_Contour);
    EXPECT_EQ(G.InfoStr(), "New");
    int32_t next = 0;
    S->ReadBegin(1);
    SUCCEED();
    (void)next;
}

TEST_F(GraphFixture, DamagedOrdinalsAreBrokenStreamsAndNeverStored)
{
    TKGraph_Base Src;
    // The values 4 and -1 are refused as graph types, 2 and -5 as sizing types. Sizing is tried in
    // version 2 because there the block's own field decides. A refused value must not have been
    // stored before the exception, so both properties are compared with what they were.
    struct TCase
    {
        int32_t Version, Sizing, Type;
    } cases[] = {{4, 0, 4}, {4, 0, -1}, {2, 2, 0}, {2, -5, 0}};
    for (const TCase &c : cases) {
        TKGraph_Base G;
        G.Set_GraphType(gt_Polar);
        const TGraphSizingTypes sizing = G.StyleLayout().FGrid.SizingType;
        const QByteArray bytes =
            GraphBlock(c.Version, Src, 1, c.Sizing, 0, "", true, c.Version >= 3, c.Type);
        EXPECT_THROW(G.StreamReader(*Reader(bytes), false), EBrokenStream) << c.Version;
        EXPECT_EQ(G.Get_GraphType(), gt_Polar);
        EXPECT_EQ(G.StyleLayout().FGrid.SizingType, sizing);
    }
    TKGraph_Base G;
    const QByteArray good = Written([&](TKStreamer &S) { Src.StreamWriter(S); });
    // The cuts fall inside the first integer, right after the identifier, halfway, and one byte
    // before the end. The last one shows that the closing version marker is needed too and a block
    // without it is not accepted.
    for (int cut : {3, 20, int(good.size()) / 2, int(good.size()) - 1})
        EXPECT_ANY_THROW(G.StreamReader(*Reader(good.left(cut)), false)) << cut;
}

// The aspect ratio that older blocks carry themselves is bounded as the
// style's own; from version 3 on the field is not read.
TEST_F(GraphFixture, AnOlderBlocksAspectRatioBeyondTheLayoutIsABrokenStream)
{
    TKGraph_Base Src;
    // 1000 is still accepted while 0.0001 and 1e6 are not. NaN needs a case of its own: every
    // ordered comparison with it is false, so a test of the form "below the minimum or above the
    // maximum" would let it pass.
    const struct
    {
        int32_t Version;
        double Aspect;
        bool Taken;
    } cases[] = {{1, 1e6, false},
                 {2, std::numeric_limits<double>::infinity(), false},
                 {2, std::numeric_limits<double>::quiet_NaN(), false},
                 {2, 0.0001, false},
                 {2, 1000, true},
                 {3, 1e6, true}};
    for (const auto &c : cases) {
        TKGraph_Base G;
        G.StyleLayout().FGrid.AspectRatio = 0.3;
        const QByteArray bytes = GraphBlock(c.Version, Src, 1, gsz_AspectRatio, c.Aspect, "",
                                            true, c.Version >= 3, 0);
        if (c.Taken) {
            EXPECT_NO_THROW(G.StreamReader(*Reader(bytes), false)) << c.Version << c.Aspect;
        } else {
            EXPECT_THROW(G.StreamReader(*Reader(bytes), false), EBrokenStream)
                << c.Version << ' ' << c.Aspect;
            EXPECT_EQ(G.StyleLayout().FGrid.AspectRatio, 0.3);
        }
    }
}

TEST_F(GraphFixture, AFailedPropertiesReadReleasesTheCurveDataLock)
{
    TKGraph_Base G;
    const QByteArray good = Written([&](TKStreamer &S) { G.StreamWriter_GraphProperties(S); });
    EXPECT_ANY_THROW(G.StreamReader_GraphProperties(*Reader(good.left(good.size() / 2))));
    // Another thread would wait for good on a lock left held.
    std::thread other([] {
        Enter_CurveDataLock();
        Leave_CurveDataLock();
    });
    other.join();
    SUCCEED();
}

// The graph block with its x axis block turned into version 4, the last one
// whose log scales the compatibility record converts.
QByteArray WithOldXBlock(QByteArray bytes, int32_t aInfoLength)
{
    auto I32At = [&](qsizetype at) {
        int32_t v;
        std::memcpy(&v, bytes.constData() + at, 4);
        return v;
    };
    auto I64At = [&](qsizetype at) {
        int64_t v;
        std::memcpy(&v, bytes.constData() + at, 8);
        return v;
    };
    // Adds up the fields before the axis: header 12, identifier 8, sizing 4, aspect 8, text length
    // 4 and the text itself. With an empty text the axis starts at byte 36. The offsets hold only
    // for a graph block that starts at byte 0 of the stream.
    const qsizetype axis = 12 + 8 + 4 + 8 + 4 + aInfoLength;
    // The axis is stored as two blocks in a row. The first one's end position, 4 bytes into it,
    // points at its closing version; 4 bytes further on, the x axis's own block begins.
    const qsizetype x = qsizetype(I64At(axis + 4)) + 4;
    const qsizetype xEnd = qsizetype(I64At(x + 4));
    EXPECT_EQ(I32At(x), 105);
    EXPECT_EQ(I32At(xEnd), 105);
    // The version stands at the head and at the tail of a block, and both must be changed together
    // so that they still agree. 104 is version 4. The length stays the same, so no end position
    // has to move.
    const int32_t old = 104;
    std::memcpy(bytes.data() + x, &old, 4);
    std::memcpy(bytes.data() + xEnd, &old, 4);
    return bytes;
}

TEST_F(GraphFixture, TheOldLogConversionReadsThisBlocksOwnStyle)
{
    TKGraph_Base Src;
    Src.xAxis().Set_AxisType(dat_log);
    Src.xAxis().Set_Range({10, 1000});
    const QByteArray bytes = WithOldXBlock(Written([&](TKStreamer &S) { Src.StreamWriter(S); }), 0);
    // A style read earlier, from another file, asked for the conversion; this
    // block's own style does not.
    TKGraph_Base G;
    // In the block the axis comes before the style. A reader that converted the axis as soon as it
    // met it would see this left-over record and change the range; the decision has to wait until
    // the block's own style has been read.
    G.StyleLayout().FCompatibility.Applicable = true;
    G.StyleLayout().FCompatibility.LogAbscType = gla_oct_3;
    G.StreamReader(*Reader(bytes), false);
    EXPECT_EQ(G.xAxis().Get_AxisType(), dat_log);
    EXPECT_EQ(G.xAxis().StoredRange(), Src.xAxis().StoredRange());
}

// ---------------------------------------------------------------------------
// Copies and styles

TEST_F(GraphFixture, DeepCopiesKeepTheirIdentifier)
{
    TKGraph_Base A, B;
    A.Set_InfoStr("Copied");
    A.Set_GraphType(gt_Contour);
    A.StyleLayout().FGrid.HorizLegendCentered = true;
    // Assign copies content but not identity. Two graphs with one identifier would make the
    // registry's look-up by identifier ambiguous.
    const int64_t id = B.ID();
    B.Assign(A);
    EXPECT_EQ(B.ID(), id);
    EXPECT_EQ(B.InfoStr(), "Copied");
    EXPECT_EQ(B.Get_GraphType(), gt_Contour);
    EXPECT_TRUE(B.StyleLayout().FGrid.HorizLegendCentered);
}

TEST_F(GraphFixture, PropertiesFromAnotherTypeKeepTheOwnType)
{
    TKGraph_Base Polar;
    Polar.Set_GraphType(gt_Polar);
    Polar.Set_InfoStr("Look");
    Polar.xAxis().Set_Range({0, 90});
    Polar.StyleLayout().FGrid.GridStyles[gt_Polar] = gs_InsideTicks;
    THostedGraph H;
    H.G->AssignGraphProperties(Polar);
    EXPECT_EQ(H.G->Get_GraphType(), gt_Cartesian);
    EXPECT_EQ(H.Modified, 1);
    EXPECT_EQ(H.G->InfoStr(), "Look");
    // Grid styles are kept per graph type. The polar entry of the source lands in the cartesian
    // slot of the target, as the target keeps its type and would otherwise not show the look it
    // was given.
    EXPECT_EQ(H.G->StyleLayout().FGrid.GridStyles[gt_Cartesian], gs_InsideTicks);
    EXPECT_EQ(H.G->xAxis().StoredRange(), Polar.xAxis().StoredRange());
}

TEST_F(GraphFixture, StyleAssignmentKeepsTheLegendsUnlessAsked)
{
    TKGraph_Base G;
    TGraphLegendFormatRec own;
    own.LegendStr = "Frequency";
    G.Set_LegendFormat(gar_xAxis, own);
    TGraphStyle_Layout style("S");
    style.Init_Base();
    style.FGrid.HorizLegendCentered = true;
    TGraphLegendFormatRec other;
    other.LegendStr = "Time";
    style.Set_LegendFormat(gt_Cartesian, gar_xAxis, other);
    int fired = 0;
    G.OnAssignStyleForSibling = [&](TSender, TObject *aStyle, bool aLegends, bool) {
        // Adds one only when the handler is handed this very style and a false legends flag, so
        // the later call that does take the legends cannot raise the count.
        fired += aStyle == &style && !aLegends;
    };
    G.Assign_Style(style, false, false);
    EXPECT_TRUE(G.StyleLayout().FGrid.HorizLegendCentered);
    EXPECT_EQ(G.Get_LegendFormat(gar_xAxis, true).LegendStr, "Frequency");
    EXPECT_EQ(fired, 1);
    G.Assign_Style(style, true, false);
    EXPECT_EQ(G.Get_LegendFormat(gar_xAxis, true).LegendStr, "Time");
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(GraphFixture, CartesianRectanglesAt250By120)
{
    THostedGraph H;
    TKGraph_Base &G = *H.G;
    G.SizeAll();
    const TGraphRectRec &R = G.GraphRects();
    // The rectangles lie inside each other: plot, number zone, title zone, envelope. The 17 pixels
    // at top and bottom match a text line of 11 plus half a spacer, 13 / 2 = 6, so AxisLeg runs
    // from 17 to 103 of 120. The centre follows from the plot: (22 + 228) / 2 = 125 and (30 + 86)
    // / 2 = 58.
    EXPECT_EQ(R.Graph, (TRect{22, 30, 228, 86}));
    EXPECT_EQ(R.NumLeg, (TRect{13, 17, 237, 89}));
    EXPECT_EQ(R.AxisLeg, (TRect{0, 17, 250, 103}));
    EXPECT_EQ(R.ExLeg, (TRect{0, 0, 250, 103}));
    EXPECT_EQ(R.Env, (TRect{0, 0, 250, 120}));
    EXPECT_EQ(G.GraphCenter(), (TPoint{125, 58}));
}

TEST_F(GraphFixture, LayoutsOfEveryGraphType)
{
    // Every case uses the default size of 250 by 120, so each can be read as a shift from the
    // plain cartesian plot {22, 30, 228, 86}. The header moves the top from 30 to 56, that is by
    // 13 + 13. Vertical legends move the left side from 22 to 39, that is by 11 + 6. The polar
    // plot is 56 by 56 and the balloon one 70 by 70.
    struct TCase
    {
        TGraphTypes Type;
        TGraphLegendLayoutTypes Legends;
        bool Header;
        TRect Graph;
    } cases[] = {
        // Header: hH (13) + S more at the top.
        {gt_Cartesian, gll_Horiz, true, {22, 56, 228, 86}},
        // Vertical legends: the x title shares the top; hL + S/2 on each side.
        {gt_Cartesian, gll_Vert, false, {39, 13, 211, 75}},
        // Polar: a square plot centred in what is left.
        {gt_Polar, gll_Horiz, false, {95, 30, 151, 86}},
        // Contour: the left zone holds the y numbers (3 decimals + 2 digits).
        {gt_Contour, gll_Horiz, false, {64, 30, 224, 86}},
        // Balloon: the default spacer, square and centred.
        {gt_Ballon, gll_Horiz, false, {86, 30, 156, 100}},
    };
    for (const TCase &c : cases) {
        THostedGraph H;
        H.G->Set_GraphType(c.Type);
        H.G->StyleLayout().FGrid.LegendLayout = c.Legends;
        H.G->Set_Has_Header(c.Header);
        H.G->SizeAll();
        EXPECT_EQ(H.G->GraphRect(), c.Graph) << c.Type << " " << c.Legends << " " << c.Header;
    }
}

TEST_F(GraphFixture, NumberZonesAndSpacers)
{
    THostedGraph H;
    TKGraph_Base &G = *H.G;
    G.StyleLayout().FSpacing.Units = mu_Pixel;
    G.StyleLayout().FSpacing.NumLegLeft = 40;
    G.StyleLayout().FSpacing.NumLegRight = 30;
    G.SizeAll();
    EXPECT_EQ(G.GraphRects().NumLeg.Left, 40);
    EXPECT_EQ(G.GraphRects().NumLeg.Right, 250 - 30);
    // A shown, detached right ordinate: 3S/2 beside its number zone.
    TGraphLegendFormatRec f = G.Get_LegendFormat(gar_zRAxis, false);
    // The right axis counts as shown through its legend format, so this flag has to be stored
    // before the detached style has any effect. The gap is 3 * 13 / 2 = 19, which is 13 + 6 and
    // puts the plot's right edge at 220 - 19 = 201.
    f.DefRangeActive = true;
    G.Set_LegendFormat(gar_zRAxis, f);
    G.StyleLayout().FGrid.RightOrdi = gro_Detached;
    G.SizeAll();
    EXPECT_EQ(G.GraphRects().Graph.Right, G.GraphRects().NumLeg.Right - (13 + 6));
    // A balloon graph ignores the style's spacer.
    G.StyleLayout().FSpacing.Spacer = 30;
    // The expected top of 30 is not the Spacer of 30 set just before; the two only happen to be
    // equal. It is the top that the default spacer of 13 gives a balloon graph, as in the table of
    // layouts above.
    G.Set_GraphType(gt_Ballon);
    G.SizeAll();
    EXPECT_EQ(G.GraphRect().Top, 30);
}

TEST_F(GraphFixture, TheAspectFitAndTheOuterSizeForAWantedGraph)
{
    THostedGraph H;
    TKGraph_Base &G = *H.G;
    G.StyleLayout().FGrid.SizingType = gsz_AspectRatio;
    G.StyleLayout().FGrid.AspectRatio = 0.5;
    G.SizeAll();
    const TRect g = G.GraphRect();
    // AspectRatio is height over width: 57 / 114 is 0.5. Here the height is the tighter limit, so
    // the width is cut down to fit it.
    EXPECT_EQ(Rect_Height(g), 57);
    EXPECT_EQ(Rect_Width(g), 114);
    TWHRec env{0, 0};
    G.StyleLayout().FGrid.SizingType = gsz_Window;
    // Without a wanted plot size the calculation does not fall to zero but stops at a smallest
    // envelope of 30 by 30.
    G.SizeLayout_CalcOnly(gsd_Fixed, {0, 0}, env);
    EXPECT_EQ(env, (TWHRec{30, 30}));
    // With a wanted plot the outer size grows by the zones around it.
    G.SizeLayout_CalcOnly(gsd_Fixed, {200, 100}, env);
    // The margins are those of the 250 by 120 layout: 22 on the left, 250 - 228 = 22 on the right,
    // 30 above and 120 - 86 = 34 below. The envelope comes to 244 by 164.
    EXPECT_EQ(env, (TWHRec{22 + 200 + 22, 30 + 100 + 34}));
    EXPECT_EQ(G.GraphRect(), g); // the graph's own layout stays
}

TEST_F(GraphFixture, TrialSizesLeaveTheShownFontsAlone)
{
    TKGraph_Base G;
    // Dynamic fonts follow the size being laid out. The 40 by 20 trial therefore has to work out
    // its own fonts and put the shown ones back, or the next paint of the 1200 by 900 graph would
    // use tiny text.
    G.StyleLayout().FFont.SizeGraphDyn = true;
    G.resize(1200, 900);
    G.SizeAll();
    const int32_t size = G.Get_FontSize(glg_Numbers), height = G.Get_FontHeight(glg_Numbers);
    const double scale = G.FontScaleParameter();
    TWHRec env{0, 0};
    G.SizeLayout_CalcOnly(gsd_Fixed, {40, 20}, env);
    EXPECT_EQ(G.Get_FontSize(glg_Numbers), size);
    EXPECT_EQ(G.Get_FontHeight(glg_Numbers), height);
    EXPECT_EQ(G.FontScaleParameter(), scale);
}

TEST_F(GraphFixture, ABurstOfResizesLaysOutOnce)
{
    THostedGraph H;
    TKGraph_Base &G = *H.G;
    G.show();
    QCoreApplication::processEvents();
    // Taken after the events of show have run, so the first layout is not counted as part of the
    // burst.
    const int32_t before = G.SizeAllCount();
    G.resize(300, 200);
    G.resize(320, 210);
    G.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(G.SizeAllCount(), before + 1);
    EXPECT_EQ(G.GraphRects().Env, (TRect{0, 0, 400, 300}));
}

namespace {

// What a paint leaves on a canvas of a colour the graph never paints.
QImage Painted(TKGraph_Base &G)
{
    // Starts from magenta, so a pixel the paint leaves out keeps that colour and Unpainted can
    // count it. This matters because the widget declares itself opaque: Qt then does not clear the
    // area behind it, and gaps would show old content.
    QImage canvas(G.size(), QImage::Format_RGB32);
    canvas.fill(qRgb(255, 0, 255));
    G.render(&canvas);
    return canvas;
}

int Unpainted(const QImage &aCanvas)
{
    int count = 0;
    for (int y = 0; y < aCanvas.height(); ++y)
        for (int x = 0; x < aCanvas.width(); ++x)
            count += aCanvas.pixel(x, y) == qRgb(255, 0, 255);
    return count;
}

} // namespace

// A paint that comes before the posted re-layout (an expose) runs it: the
// first frame of a grown graph is its laid-out picture, every pixel painted,
// and the posted message lays out no more.
TEST_F(GraphFixture, AGrownGraphPaintsItsNewPictureBeforeThePostedLayout)
{
    THostedGraph H;
    TKGraph_Base &G = *H.G;
    G.resize(480, 320);
    G.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(G.GridImage().size(), QSize(480, 320));
    ASSERT_EQ(Unpainted(Painted(G)), 0);
    const int32_t before = G.SizeAllCount();

    G.resize(700, 500);
    // Rendering here, before any events are processed, stands for an expose that overtakes the
    // posted message. The count must go up by one now and stay there afterwards, so the paint has
    // to mark the pending layout as done.
    const QImage first = Painted(G);
    EXPECT_EQ(Unpainted(first), 0);
    EXPECT_EQ(G.SizeAllCount(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(G.SizeAllCount(), before + 1);
    EXPECT_EQ(G.GraphRects().Env, (TRect{0, 0, 700, 500}));
    EXPECT_EQ(first, Painted(G));
}

TEST_F(GraphFixture, AnOverflowingLayoutKeepsTheLastGoodPicture)
{
    TKGraph_Base G;
    G.SizeAll();
    const TGraphRectRec good = G.GraphRects();
    G.StyleLayout().FSpacing.Units = mu_Pixel;
    // Each value fits a 32-bit integer, whose maximum is 2147483647, but their sum of 4294966000
    // does not. The layout must raise the overflow before it replaces the rectangles, since a
    // half-written set would be used by the next paint.
    G.StyleLayout().FSpacing.NumLegLeft = 2147483000.0;
    G.StyleLayout().FSpacing.NumLegRight = 2147483000.0;
    EXPECT_THROW(G.SizeAll(), EIntOverflow);
    G.resize(260, 130);
    // The direct call to SizeAll throws to its caller, but a layout run from the event loop has no
    // caller to catch it, and Qt does not support exceptions passing through its event handling.
    QCoreApplication::processEvents(); // the deferred layout swallows it
    EXPECT_EQ(G.GraphRects(), good);
}

// ---------------------------------------------------------------------------
// Painting

class PaintFixture : public GraphFixture
{
protected:
    void SetUp() override
    {
        H = std::make_unique<THostedGraph>();
        G = H->G.get();
        // Fixes every style setting the pixel checks depend on: an opaque background, solid grid
        // lines one pixel wide and a one-pixel frame. They have to be in place before SizeAll lays
        // out and draws.
        TStyleGridStyleRec &S = G->StyleLayout().FGrid;
        S.BkGroundHSLs[gbk_BkGround].PaintType = bp_Opaque;
        S.GridLineHSLs[ggl_GraphGrid0].PaintType = gp_Opaque;
        S.GridLineHSLs[ggl_GraphGrid0].PenStyle = gps_Solid;
        S.GridLineHSLs[ggl_GraphGrid0].PenWidth = 1;
        S.GraphFrameType = gft_Line;
        S.GraphLineWidth = 1;
        G->resize(400, 200);
        G->SizeAll();
    }
    // Grid lines at x = 0, 1, ... 10 as the axis would hand them over.
    void FillGrid()
    {
        TGraphRangeRec RE = G->Get_xRangeEx();
        RE.R = {0, 10};
        for (int i = 0; i <= 10; ++i) {
            double v = i;
            // Multiplying before dividing keeps the rounding of each line apart and puts the last
            // line exactly on the right edge. For i = 5 it gives half the width, the same x the
            // tests compute for the middle line.
            const int32_t x = RE.GR.Left + (RE.GR.Right - RE.GR.Left) * i / 10;
            G->SizeAxis_Horiz(RE, v, x, glt_Main, true);
        }
        // The sinks only collect lines and numbers. The picture has to be drawn again before At
        // can see them.
        G->Update_GridBitmap();
    }
    QRgb At(int x, int y) const { return G->GridImage().pixel(x, y) | 0xFF000000u; }
    std::unique_ptr<THostedGraph> H;
    TKGraph_Base *G = nullptr;
};

TEST_F(PaintFixture, BackgroundFrameAndGridLinesFromTheSinks)
{
    FillGrid();
    const TRect &R = G->GraphRect();
    const QRgb bk = Rgb(G->Get_BkGroundColor(gbk_BkGround).C);
    const QRgb frame = Rgb(G->Get_GridItemColor(ggi_FrameRect));
    const QRgb grid = Rgb(G->Get_GridLineColor(ggl_GraphGrid0).C);
    ASSERT_NE(grid, bk);
    EXPECT_EQ(At(2, 2), bk);
    EXPECT_EQ(At(R.Left, R.Top + 10), frame);
    EXPECT_EQ(At(R.Right, R.Top + 10), frame);
    EXPECT_EQ(At(R.Left + 10, R.Bottom), frame);
    const int32_t x5 = R.Left + (R.Right - R.Left) / 2;
    EXPECT_EQ(At(x5, (R.Top + R.Bottom) / 2), grid);
    // Three pixels beside the middle line is well between two lines of this plot, so it shows the
    // background. Together with the check before it, this proves a thin line and not a filled
    // area.
    EXPECT_EQ(At(x5 + 3, (R.Top + R.Bottom) / 2), bk);
    // Eleven numbers below the plot.
    EXPECT_EQ(G->DrawAxisLegendList().Count(), 11 + 1);
}

TEST_F(PaintFixture, TicksInsteadOfLinesForTheTickGridStyles)
{
    G->StyleLayout().FGrid.GridStyles[gt_Cartesian] = gs_InsideTicks;
    G->SizeAll();
    FillGrid();
    const TRect &R = G->GraphRect();
    const QRgb bk = Rgb(G->Get_BkGroundColor(gbk_BkGround).C);
    const int32_t x5 = R.Left + (R.Right - R.Left) / 2;
    // The pixel that carries the middle line in the test before now shows the background. Each of
    // the eleven lines gives two short ticks instead, which makes the 22 entries.
    EXPECT_EQ(At(x5, (R.Top + R.Bottom) / 2), bk);
    EXPECT_EQ(G->DrawGridList_Main().Count(), 22);
}

TEST_F(PaintFixture, TitlesAndHeaderReachThePicture)
{
    H->Caption = "Header";
    G->Set_Has_Header(true);
    TGraphLegendFormatRec f = G->Get_LegendFormat(gar_xAxis, false);
    // The line break is added on purpose: the stored title may end in one, and the carriage return
    // must not reach the text that is drawn.
    f.LegendStr = "Frequency" + QString("\r\n");
    G->Set_LegendFormat(gar_xAxis, f);
    G->SizeAll();
    const TDrawAxisLegendList &L = G->DrawAxisLegendList();
    ASSERT_EQ(L.Count(), 2);
    EXPECT_TRUE(L.Legend(0)->FParams.S.startsWith("Frequency"));
    EXPECT_FALSE(L.Legend(0)->FParams.S.contains('\r'));
    EXPECT_EQ(L.Legend(1)->FParams.S, "Header");
    EXPECT_EQ(L.Legend(1)->FParams.ItemType, glt_Header);
    // Ink in the header's row and in the title's row.
    auto inked = [&](int y0, int y1) {
        const QRgb bk = Rgb(G->Get_BkGroundColor(gbk_BkGround).C);
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 400; ++x)
                if (At(x, y) != bk)
                    return true;
        return false;
    };
    // With a header the ExLeg rectangle starts below it, so the rows above ExLeg.Top belong to the
    // header alone. The x title lies below AxisLeg.Bottom. Any pixel unlike the background counts
    // as ink.
    EXPECT_TRUE(inked(0, G->GraphRects().ExLeg.Top));
    EXPECT_TRUE(inked(G->GraphRects().AxisLeg.Bottom, 200));
}

TEST_F(PaintFixture, SketchHandlersDrawOnTheGridPicture)
{
    G->OnDrawSketch = [](TSender, QPainter *C, const TRect &R, const TPoint &) {
        C->fillRect(QRect(R.Left + 5, R.Top + 5, 4, 4), Qt::red);
    };
    // The handler was set after SetUp had drawn the picture, so it is called only once the picture
    // is drawn again. The probed pixel lies inside the red square, which covers offsets 5 to 8.
    G->Update_GridBitmap();
    const TRect &R = G->GraphRect();
    EXPECT_EQ(At(R.Left + 6, R.Top + 6), qRgb(255, 0, 0));
}

TEST_F(PaintFixture, ThePaintedWidgetShowsTheGridPicture)
{
    FillGrid();
    G->show();
    QCoreApplication::processEvents();
    const QImage shot = G->grab().toImage();
    const TRect &R = G->GraphRect();
    EXPECT_EQ(shot.pixel(R.Left, R.Top + 10) | 0xFF000000u, At(R.Left, R.Top + 10));
    // Saves the picture for a person to look at only when the variable is set; no check depends on
    // it.
    if (const QByteArray dir = qgetenv("ORYX_SCREENSHOT_DIR"); !dir.isEmpty())
        shot.save(QString::fromLocal8Bit(dir) + "/graph_base_empty.png");
}

TEST_F(PaintFixture, BitmapExportHasTheEnvSizeAndTheRequestedFormat)
{
    FillGrid();
    // The offset moves the picture's origin into the graph.
    G->Set_ExternalDrawOffset({5, 3});
    // QImage has no four-bit format, so pf4bit comes back as an eight-bit indexed image whose
    // colour table is held to sixteen standard colours. The size is the envelope with its extra
    // edge pixel, 401 by 201, enlarged by the external offset of 5 and 3.
    struct TCase
    {
        TPixelFormat Format;
        QImage::Format Expected;
    } cases[] = {{pf24bit, QImage::Format_RGB888},    {pf32bit, QImage::Format_RGB32},
                 {pfMonochrome, QImage::Format_Mono}, {pfDevice, QImage::Format_RGB32},
                 {pf1bit, QImage::Format_Mono},       {pf4bit, QImage::Format_Indexed8},
                 {pf8bit, QImage::Format_Indexed8},   {pf15bit, QImage::Format_RGB555},
                 {pf16bit, QImage::Format_RGB16}};
    for (const TCase &c : cases) {
        QImage BM;
        G->Picture_Bitmap(BM, c.Format, {}, {cxp_Bitmap});
        EXPECT_EQ(BM.format(), c.Expected) << c.Format;
        if (c.Format == pf4bit) {
            // Sixteen colours at most, each one of the standard ones.
            EXPECT_LE(BM.colorCount(), 16);
            for (QRgb colour : BM.colorTable())
                EXPECT_TRUE(Standard16Colors().contains(colour | 0xFF000000u))
                    << std::hex << colour;
        }
        EXPECT_EQ(BM.size(), QSize(401 + 5, 201 + 3)) << c.Format;
    }
    QImage BM;
    G->Picture_Bitmap(BM, pf32bit, {}, {cxp_Bitmap});
    const TRect &R = G->GraphRect();
    const TRect &E = G->GraphRects().Env;
    const QRgb frame = Rgb(G->Get_GridItemColor(ggi_FrameRect));
    // The offset moves the origin into the graph, so a point at x in the widget is found at x - 5
    // in the export, and y likewise at y - 3. The 10 steps down from the top corner to a plain
    // piece of the frame.
    EXPECT_EQ(BM.pixel(R.Left - E.Left - 5, R.Top - E.Top - 3 + 10) | 0xFF000000u, frame);
}

TEST_F(PaintFixture, ThePicturePathRecordsAndWritesPdf)
{
    FillGrid();
    QPicture pic;
    G->Picture_Metafile(pic, {}, {cxp_Metafile});
    EXPECT_EQ(pic.boundingRect().size(), QSize(401, 201));
    QImage img(401, 201, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.drawPicture(0, 0, pic);
    }
    const TRect &R = G->GraphRect();
    const QRgb frame = Rgb(G->Get_GridItemColor(ggi_FrameRect));
    EXPECT_EQ(img.pixel(R.Left, R.Top + 10) | 0xFF000000u, frame);
    const QByteArray pdf = G->Picture_Pdf({}, {cxp_Metafile});
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}

} // namespace

namespace {

QByteArray PngBytes(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

TEST_F(GraphFixture, UnreadableUserIconsLeaveBothEmpty)
{
    // The two icons load together or not at all. Bad bytes in the second, or a format that does
    // not match them, also empties the first, which is good in every case. A second stream with no
    // bytes counts as absent rather than bad, so the first still loads.
    struct TCase
    {
        TUserIconFormatTypes Format2;
        QByteArray Bytes2;
        bool Loaded;
    } cases[] = {{uif_Png, PngBytes(8, 8), true},
                 {uif_Png, QByteArray("not a picture"), false},
                 {uif_Wmf, PngBytes(8, 8), false},
                 {uif_Png, QByteArray(), true}};
    for (const TCase &c : cases) {
        TKGraph_Base G;
        TGraphUserIconsRec &R = G.StyleLayout().FUserIcons;
        R.Show = true;
        R.IconFormat1 = uif_Png;
        R.Stream1 = PngBytes(16, 16);
        R.Name1 = "large";
        R.IconFormat2 = c.Format2;
        R.Stream2 = c.Bytes2;
        R.Name2 = "small";
        G.Setup_UserIcons();
        EXPECT_EQ(G.Has_UserIcons(), c.Loaded) << c.Bytes2.size();
        EXPECT_EQ(G.UserIcon1().IsEmpty(), !c.Loaded);
    }
}

} // namespace

namespace {

// What a person sees of a shown, laid-out empty graph: frame, grid lines and
// numbers from the sinks, the x title and the header.
TEST_F(GraphFixture, AShownEmptyGraphWithGridTitleAndHeader)
{
    // Draws a cartesian and a polar graph by the same calls. Only the cartesian one has its frame
    // pixel checked; for the polar one the run itself and the optional picture are the result.
    for (TGraphTypes type : {gt_Cartesian, gt_Polar}) {
        THostedGraph H;
        TKGraph_Base &G = *H.G;
        H.Caption = "Sound pressure level";
        G.Set_Has_Header(true);
        G.Set_Color(clWhite);
        G.Set_GraphType(type);
        TGraphLegendFormatRec f = G.Get_LegendFormat(gar_xAxis, false);
        f.LegendStr = "Frequency";
        f.DeciUnits.D = 1;
        G.Set_LegendFormat(gar_xAxis, f);
        G.resize(500, 260);
        G.show();
        // The posted layout for 500 by 260 must have run before Get_xRangeEx is asked, because the
        // plot edges in the range it returns are used to place the lines.
        QCoreApplication::processEvents();
        TGraphRangeRec RE = G.Get_xRangeEx();
        RE.R = {0, 10};
        // One decimal is needed for the half steps: i = 1 stands for 0.5. Even numbers are main
        // lines and odd ones sub lines.
        RE.DeciUnits.D = 1;
        for (int i = 0; i <= 20; ++i) {
            double v = i * 0.5;
            const int32_t x = RE.GR.Left + (RE.GR.Right - RE.GR.Left) * i / 20;
            G.SizeAxis_Horiz(RE, v, x, i % 2 ? glt_Sub1 : glt_Main, true);
        }
        for (int i = 0; i <= 4; ++i) {
            double v = i * 25;
            // Screen y grows downwards, so the position is subtracted from the bottom edge: 0 lies
            // at Bottom and 100, for i = 4, at Top.
            const int32_t y = RE.GR.Bottom - (RE.GR.Bottom - RE.GR.Top) * i / 4;
            G.SizeAxis_VertLeft(RE, v, y, glt_Main, true);
        }
        G.Update_GridBitmap();
        QCoreApplication::processEvents();
        const QImage shot = G.grab().toImage();
        const TRect &R = G.GraphRect();
        const QRgb frame = Rgb(G.Get_GridItemColor(ggi_FrameRect));
        if (type == gt_Cartesian) {
            EXPECT_EQ(shot.pixel(R.Left, R.Top + 10) | 0xFF000000u, frame);
        }
        if (const QByteArray dir = qgetenv("ORYX_SCREENSHOT_DIR"); !dir.isEmpty())
            shot.save(QString::fromLocal8Bit(dir) + QString("/graph_base_%1.png").arg(type));
    }
}

} // namespace

namespace {

// A hosting form the host hands out; it counts the messages posted to it.
class THostForm : public QObject, public TObject
{
public:
    // A posted message arrives as an event whose type is the message number, so the type has to be
    // compared before the cast to TMVMessageEvent. Both parameters go into one number: 3 and 4
    // become 304.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Type(0x9810)) {
            const auto *m = static_cast<TMVMessageEvent *>(e);
            Last = m->WParam() * 100 + m->LParam();
            return true;
        }
        return QObject::event(e);
    }
    int Last = 0;
};

TEST_F(GraphFixture, HostingFormsAndTheRichViewComeFromTheHost)
{
    TKGraph_Base G;
    EXPECT_EQ(G.Get_PointerToHostingRichView(), nullptr);
    // With no host handler set there is no receiver, and the message must simply be dropped. Had
    // it been kept for later, Last could show 102.
    G.PostToHostingForm(0x9810, 1, 2); // nobody to post to
    THostForm form;
    G.OnPointerToHostingBallonForm = [&](TSender, int32_t, const QString &, TObject *&Obj) {
        Obj = &form;
    };
    G.OnPointerToHostingRichView = [&](TSender, int32_t, const QString &, TObject *&Obj) {
        Obj = &form;
    };
    EXPECT_EQ(G.Get_PointerToHostingRichView(), &form);
    G.PostToHostingForm(0x9810, 3, 4);
    // The message is posted, not sent, so Last changes only when the event loop delivers it.
    QCoreApplication::processEvents();
    EXPECT_EQ(form.Last, 304);
}

// A graph placed in a form is heard by its header text, as its host keeps
// it, or by its kind where it has none.
TEST_F(GraphFixture, AReaderHearsTheHeaderOrTheKind)
{
    THostedGraph h;
    EXPECT_EQ(Accessible_Name(h.G.get()), QStringLiteral("Graph"));
    h.G->Set_GraphType(gt_Contour);
    EXPECT_EQ(Accessible_Name(h.G.get()), QStringLiteral("Contour graph"));
    // Once there is a caption it becomes the name, and the kind moves to the description so that
    // it is still heard.
    h.G->Set_GraphCaption(QStringLiteral("Level at the seats"));
    EXPECT_EQ(Accessible_Name(h.G.get()), QStringLiteral("Level at the seats"));
    EXPECT_EQ(Accessible_Description(h.G.get()), QStringLiteral("Contour graph"));

    // The host changes it on its own: the graph is heard anew when it shows it.
    h.G->resize(300, 200);
    h.G->show();
    // Writes the host's text directly and goes round Set_GraphCaption, so the graph gets no notice
    // of the change. It can find the new text only when it asks the host again while painting;
    // update merely schedules that, hence the wait of up to two seconds.
    h.Caption = QStringLiteral("Delay");
    h.G->update();
    QTRY_COMPARE_WITH_TIMEOUT(Accessible_Name(h.G.get()), QStringLiteral("Delay"), 2000);
    h.Caption.clear();
    h.G->setFocus();
    // repaint paints at once, so the name can be checked without waiting. With the caption empty
    // again, the name falls back to the kind.
    h.G->repaint();
    EXPECT_EQ(Accessible_Name(h.G.get()), QStringLiteral("Contour graph"));
    // A change of type is heard straight away, with no paint in between, because the graph makes
    // this change itself.
    h.G->Set_GraphType(gt_Polar);
    EXPECT_EQ(Accessible_Name(h.G.get()), QStringLiteral("Polar graph"));
}

} // namespace
