/*
 * Checks the graph markers (line, cross, projection and level legend), the helper routines around
 * them, and their painting. Most tests use TMarkerTestGraph, whose plot has a fixed place, so
 * pixels and values can be worked out by hand. A marker gets a value through Set_Absc, from which
 * its segment in pixels follows; clicks, drags and key steps then go from pixels back to values.
 * Later tests put markers and a processing window on a laid-out TKGraph_Base and compare the
 * pixels painted.
 */
#include "MVLib/graph/XG_Marker_Items.h"

#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Marker_ProcWin.h"
#include "MVLib/graph/XG_Marker_Utils.h"
#include "support/MarkerGraph.h"
#include "support/StreamBytes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace streambytes;

namespace {

// The graph units are started once for the whole suite, while the graph is made anew for each
// test, so changed ranges, kinds or grids do not carry over.
class Markers : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override { G = std::make_unique<TMarkerTestGraph>(); }
    std::unique_ptr<TMarkerTestGraph> G;
};

using TMaker = std::function<std::unique_ptr<TGraphMarkerLine>(TKGraph_Base *)>;

struct Kind
{
    const char *Name;
    TMaker Make;
    TMarkerTypes Type;
    int32_t Group;
    int32_t Cursor;
    int32_t Blocks;
};

// Blocks is the number of stream blocks a kind writes, one per class level. The lambdas make a new
// marker on the graph they are given, which may be null.
const Kind cKinds[] = {
    {"line", [](TKGraph_Base *g) { return std::make_unique<TGraphMarkerLine>(g); }, mt_Line, 0,
     1001, 1},
    {"level legend", [](TKGraph_Base *g) { return std::make_unique<TGraphMarkerLevelLegend>(g); },
     mt_LevelLegend, 3, 1001, 2},
    {"cross", [](TKGraph_Base *g) { return std::make_unique<TGraphMarkerCross>(g); }, mt_Cross, 1,
     1001, 2},
    {"projection", [](TKGraph_Base *g) { return std::make_unique<TGraphMarkerProjection>(g); },
     mt_Projection, 5, 1000, 3},
};

// The line block, then the empty blocks of the class levels below it.
QByteArray Blocks(double x, double y, int32_t aCount)
{
    // The position goes into the first block as two doubles. The blocks after it are empty and are
    // given the offset at which they start.
    QByteArray b = TBytes::Block(1, TBytes().F64(x).F64(y).B);
    for (int32_t i = 1; i < aCount; ++i)
        b += TBytes::Block(1, QByteArray(), b.size());
    return b;
}

} // namespace

TEST_F(Markers, KindsGroupsAndStreamBytes)
{
    // Two doubles take 16 bytes and a block adds 16 of its own, so a line needs 32 and every
    // further, empty block another 16.
    const int sizes[] = {32, 48, 48, 64};
    int k = 0;
    for (const Kind &K : cKinds) {
        auto M = K.Make(G.get());
        EXPECT_EQ(M->GraphItemType(), gi_Marker) << K.Name;
        EXPECT_EQ(M->MarkerType(), K.Type) << K.Name;
        EXPECT_EQ(M->GetGroup(), K.Group) << K.Name;
        EXPECT_EQ(M->CursorMoveId(), K.Cursor) << K.Name;
        // Both numbers are exact in binary, so bytes and values can be compared without a
        // tolerance.
        M->Set_Absc({2.5, -1.25});
        const QByteArray bytes = Written([&](TKStreamer &S) { M->StreamWriter(S); });
        EXPECT_EQ(Hex(bytes), Hex(Blocks(2.5, -1.25, K.Blocks))) << K.Name;
        EXPECT_EQ(bytes.size(), sizes[k++]) << K.Name;

        auto Back = K.Make(G.get());
        auto S = Reader(bytes);
        Back->StreamReader(*S);
        // The reader must consume the blocks of all class levels, or whatever follows a marker in
        // a stream would be misread.
        EXPECT_TRUE(S->Eof());
        EXPECT_EQ(Back->Absc().x, 2.5) << K.Name;
    }
    EXPECT_EQ(TGraphMarkerLine(G.get()).SuitableFor(), (TGraphSet{gt_Cartesian, gt_Polar}));
    EXPECT_EQ(TGraphMarkerCross(G.get()).SuitableFor(), (TGraphSet{gt_Contour}));
    EXPECT_EQ(TGraphMarkerLevelLegend(G.get()).SuitableFor(), (TGraphSet{gt_Contour}));
    EXPECT_TRUE(TGraphMarkerProjection(G.get()).SuitableFor().isEmpty());
}

TEST_F(Markers, APositionThatIsNotANumberIsABrokenStreamAndChangesNothing)
{
    for (const Kind &K : cKinds) {
        auto M = K.Make(G.get());
        M->Set_Absc({3, 1});
        for (double bad : {std::nan(""), -std::numeric_limits<double>::infinity()}) {
            auto S = Reader(Blocks(bad, 0, K.Blocks));
            EXPECT_THROW(M->StreamReader(*S), EBrokenStream) << K.Name;
            EXPECT_EQ(M->Absc().x, 3) << K.Name;
            // Here x is a valid 4 and y is bad. Absc must still be 3, so x may not be stored
            // before y has been checked.
            auto S2 = Reader(Blocks(4, bad, K.Blocks));
            EXPECT_THROW(M->StreamReader(*S2), EBrokenStream) << K.Name;
            EXPECT_EQ(M->Absc().x, 3) << K.Name;
        }
        // A missing class block refuses the whole read.
        if (K.Blocks > 1) {
            // The line block is complete and holds 7, but the last class block is cut off. The
            // position may thus be taken over only when the whole read has succeeded.
            auto S = Reader(Blocks(7, 0, K.Blocks - 1));
            EXPECT_ANY_THROW(M->StreamReader(*S)) << K.Name;
            EXPECT_EQ(M->Absc().x, 3) << K.Name;
        }
    }
}

TEST_F(Markers, ReadOutsInTheirAxesUnits)
{
    G->Set_GraphType(gt_Contour);
    TGraphLegendFormatRec F;
    // The first number is the count of decimals, the second the unit: 1 with ut_Frequency turns 5
    // into "5.0 Hz".
    F.DeciUnits = {1, ut_Frequency};
    G->Set_LegendFormat(gar_xAxis, F);
    F.DeciUnits = {2, ut_Level};
    G->Set_LegendFormat(gar_yAxis, F);
    F.DeciUnits = {0, ut_Percent};
    G->Set_LegendFormat(gar_zAxis, F);
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 0});
    EXPECT_EQ(L.GetAsText().toStdString(), "x= 5.0 Hz");
    TGraphMarkerCross C(G.get());
    C.Set_Absc({5, -1.5});
    EXPECT_EQ(C.GetAsText().toStdString(), "x= 5.0 Hz,  y= -1.50 dB");
    TGraphMarkerProjection P(G.get());
    P.Set_Absc({5, 2});
    EXPECT_EQ(P.GetAsText().toStdString(), "x= 5.0 Hz,  y= 2.00 dB");
    TGraphMarkerLevelLegend Z(G.get());
    // The level marker keeps its level in the x of Absc but formats it with the z axis, hence "z="
    // and the percent sign.
    Z.Set_Absc({40, 0});
    EXPECT_EQ(Z.GetAsText().toStdString(), "z= 40%");
}

TEST_F(Markers, LineGeometryOnCartesianAndPolarGraphs)
{
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 7});
    // The plot covers columns 100 to 600 for x from 0 to 10, 50 pixels a unit, so 5 lies at 100 +
    // 5 * 50 = 350. The segment runs from the bottom row 350 up to the top row 50.
    EXPECT_EQ(L.Segment(), (T4Point{350, 350, 350, 50}));
    EXPECT_EQ(L.Position(), (TPoint{350, 350}));
    EXPECT_EQ(L.Absc().y, 0);
    // Beyond the range: on the nearest plot edge.
    L.Set_Absc({25, 0});
    EXPECT_EQ(L.Segment().X0, 600);
    L.Set_Absc({-3, 0});
    EXPECT_EQ(L.Segment().X0, 100);
    // The line now stands on column 100. Two pixels off still count as a hit, sideways and beyond
    // the end; three do not.
    EXPECT_TRUE(L.CheckForClick({102, 48}));
    EXPECT_FALSE(L.CheckForClick({103, 200}));
    EXPECT_FALSE(L.CheckForClick({101, 353}));
    // The whole line has to lie in the rectangle, whose right and bottom edges are exclusive:
    // bottom 351 includes the line's last row 350, bottom 350 does not.
    EXPECT_TRUE(L.IsInRect({100, 50, 101, 351}));
    EXPECT_FALSE(L.IsInRect({100, 50, 101, 350}));

    G->Set_Kind(gt_Polar);
    // On the polar graph the line is a ray from the centre (350, 200) with length 150. Angle 0
    // points up and positive angles turn to the left.
    L.Set_Absc({90, 0}); // pointing left
    EXPECT_EQ(L.Segment(), (T4Point{350, 200, 200, 200}));
    L.Set_Absc({0, 0}); // straight up
    EXPECT_EQ(L.Segment(), (T4Point{350, 200, 350, 50}));
    L.Set_Absc({45, 0});
    // 150 * sin 45 degrees = 106.07, rounded to 106 in both directions.
    EXPECT_EQ(L.Segment().X1, 350 - 106);
    EXPECT_EQ(L.Segment().Y1, 200 - 106);
    EXPECT_TRUE(L.CheckForClick({300, 150}));
    // The point (300, 150) lies on the diagonal; ten rows lower it is about 7 pixels away from it.
    EXPECT_FALSE(L.CheckForClick({300, 160}));
}

TEST_F(Markers, CrossAndLevelGeometry)
{
    TGraphMarkerCross C(G.get());
    C.Set_Absc({5, 0});
    // Arm: min(500 div 25, 300 div 25) = 12.
    EXPECT_EQ(C.Center(), (TPoint{350, 200}));
    EXPECT_EQ(C.Segment(), (T4Point{350, 212, 350, 188}));
    EXPECT_EQ(C.Segment2(), (T4Point{338, 200, 362, 200}));
    // The vertical arm reaches from row 188 to 212. One column beside it is a hit and two are not,
    // and its outermost row 212 no longer counts.
    EXPECT_TRUE(C.CheckForClick({351, 211}));
    EXPECT_FALSE(C.CheckForClick({351, 212}));
    EXPECT_FALSE(C.CheckForClick({352, 205}));

    TGraphMarkerProjection P(G.get());
    P.Set_Absc({5, 0});
    struct Case
    {
        TPoint At;
        bool Hit;
        int32_t Move, Cursor;
    };
    // The order of these cases matters. Near the crossing both directions are free (0), near the
    // vertical line only x moves (1), near the horizontal one only y (2). The last case misses by
    // one row, and the move type and cursor keep what the hit before it had set.
    const Case cases[] = {{{353, 195}, true, 0, 1000},
                          {{354, 100}, true, 1, 1001},
                          {{500, 214}, true, 2, 1002},
                          {{500, 215}, false, 2, 1002}};
    for (const Case &c : cases) {
        EXPECT_EQ(P.CheckForClick(c.At), c.Hit) << c.At.X << "," << c.At.Y;
        EXPECT_EQ(P.MoveType(), c.Move);
        EXPECT_EQ(P.CursorMoveId(), c.Cursor);
    }

    TGraphMarkerLevelLegend Z(G.get());
    Z.Set_Absc({50, 0});
    const int32_t y = ValueToPixel_Y(G->Z, 50);
    EXPECT_EQ(Z.Segment(), (T4Point{620, y, 639, y}));
    EXPECT_TRUE(Z.CheckForClick({618, y + 2}));
    // The marker sits beside the level legend; with the legends hidden it can be neither clicked
    // nor moved.
    G->Legends = false;
    EXPECT_FALSE(Z.CheckForClick({630, y}));
    EXPECT_FALSE(Z.MoveMarker_Mouse({630, y + 10}, false, true));
}

TEST_F(Markers, DraggingTheLineMarksItForDeletionBeyondThreePixels)
{
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 0});
    // The mouse takes hold 2 pixels right of the line. The offset is subtracted during the drag,
    // so mouse column 152 means 150, which is (150 - 100) / 50 = 1.
    L.SetClickOffset({352, 200});
    EXPECT_EQ(L.ClickOffset().x, 2);
    EXPECT_TRUE(L.MoveMarker_Mouse({152, 200}, false, true));
    EXPECT_DOUBLE_EQ(L.Absc().x, 1);
    EXPECT_FALSE(L.ToBeDeleted());
    // The plot's left edge is column 100, so 97 is 3 pixels outside and 96 is 4. Outside the plot
    // the value stays put; from the fourth pixel on the line is marked for deletion.
    EXPECT_FALSE(L.MoveMarker_Mouse({97, 200}, false, true));
    EXPECT_FALSE(L.ToBeDeleted()) << "3 pixels left is kept";
    EXPECT_FALSE(L.MoveMarker_Mouse({96, 200}, false, true));
    EXPECT_TRUE(L.ToBeDeleted());
    EXPECT_DOUBLE_EQ(L.Absc().x, 1) << "outside the plot nothing moves";
    L.ResetClickOffset();
    EXPECT_EQ(L.ClickOffset(), (T2Vector{}));
}

TEST_F(Markers, PolarDragsStayOnTheHalfShown)
{
    G->Set_Kind(gt_Polar);
    G->X.Pol.Set_PolarType(dpt_SemiHi);
    TGraphMarkerLine L(G.get());
    L.Set_Absc({0, 0});
    // The mouse is straight above the centre, on the marker's angle 0, so there is no offset to
    // carry along.
    L.SetClickOffset({350, 100});
    EXPECT_NEAR(L.ClickOffset().x, 0, 1e-12);
    // From the centre (350, 200) the mouse is 100 pixels left and 100 up, which is 45 degrees.
    L.MoveMarker_Mouse({250, 100}, false, false);
    EXPECT_DOUBLE_EQ(L.Absc().x, 45) << "rounded to tenths";
    EXPECT_FALSE(L.ToBeDeleted());
    L.MoveMarker_Mouse({250, 260}, false, false); // below the centre
    EXPECT_TRUE(L.ToBeDeleted());
    EXPECT_LE(L.Absc().x, 90);
    EXPECT_GE(L.Absc().x, -90);
}

TEST_F(Markers, CrossAndProjectionDrags)
{
    TGraphMarkerCross C(G.get());
    C.Set_Absc({5, 0});
    // The offset is 2 columns and 1 row. Mouse (152, 201) therefore stands for (150, 200), which
    // is x = 1 and y = 0.
    C.SetClickOffset({352, 201});
    EXPECT_TRUE(C.MoveMarker_Mouse({152, 201}, false, true));
    EXPECT_DOUBLE_EQ(C.Absc().x, 1);
    EXPECT_NEAR(C.Absc().y, 0, 1e-12);
    // The mouse is 80 pixels left of the plot. A line would now be marked for deletion; a cross
    // just stays where it is.
    EXPECT_FALSE(C.MoveMarker_Mouse({20, 201}, false, true));
    EXPECT_FALSE(C.ToBeDeleted());

    TGraphMarkerProjection P(G.get());
    P.Set_Absc({5, 0});
    // The click check has to come before the drag, because it chooses the move type that decides
    // which coordinates may change.
    ASSERT_TRUE(P.CheckForClick({350, 100}));
    ASSERT_EQ(P.MoveType(), 1);
    P.SetClickOffset({350, 100});
    // Column 400 gives x = (400 - 100) / 50 = 6; the row has moved by 200 pixels but y must not
    // follow.
    EXPECT_TRUE(P.MoveMarker_Mouse({400, 300}, false, true));
    EXPECT_DOUBLE_EQ(P.Absc().x, 6);
    EXPECT_NEAR(P.Absc().y, 0, 1e-12) << "y kept";
    ASSERT_TRUE(P.CheckForClick({500, 205}));
    ASSERT_EQ(P.MoveType(), 2);
    P.SetClickOffset({500, 200});
    P.MoveMarker_Mouse({120, 140}, false, true);
    EXPECT_DOUBLE_EQ(P.Absc().x, 6) << "x kept";
    EXPECT_NEAR(P.Absc().y, PixelToValue_Y(140, G->Y), 1e-12);
}

TEST_F(Markers, LevelMarkerSnapsAndStepsWithTheLegendGrid)
{
    G->LevelGrid = true;
    TGraphMarkerLevelLegend Z(G.get());
    Z.Set_Absc({43, 0});
    Z.SetClickOffset({630, Z.Segment().Y0});
    // The target row belongs to a level between two whole numbers, so the snapped result differs
    // from the plain conversion of the row.
    const int32_t row = ValueToPixel_Y(G->Z, 44.37);
    EXPECT_TRUE(Z.MoveMarker_Mouse({630, row}, true, false));
    EXPECT_NEAR(Z.Get_Level(), std::nearbyint(PixelToValue_Y(row, G->Z)), 1e-9);
    Z.Set_Absc({43, 0});
    // With the level grid on, one key step is one whole level: 43 becomes 44. At 100, the end of
    // the range, the step is refused.
    EXPECT_TRUE(Z.MoveMarker_Key(dtTop, true));
    EXPECT_DOUBLE_EQ(Z.Get_Level(), 44);
    Z.Set_Absc({100, 0});
    EXPECT_FALSE(Z.MoveMarker_Key(dtTop, true)) << "beyond the level range";
    G->LevelGrid = false;
    Z.Set_Absc({43, 0});
    EXPECT_FALSE(Z.MoveMarker_Key(dtTop, true));
}

TEST_F(Markers, DuplicatesOnLinearAndLogarithmicRanges)
{
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 0});
    L.Set_Selected(true);
    auto D = L.Duplicate();
    auto *DL = dynamic_cast<TGraphMarkerLine *>(D.get());
    ASSERT_NE(DL, nullptr);
    EXPECT_FALSE(DL->Selected());
    // The copy is shifted by a hundredth of the range 0 to 10, so it does not cover the original.
    // At 10 this would leave the range, and the copy goes the other way, to 9.9.
    EXPECT_DOUBLE_EQ(DL->Absc().x, 5.1);
    EXPECT_EQ(DL->Segment().X0, ValueToPixel_X(G->X, 5.1));
    L.Set_Absc({10, 0});
    EXPECT_DOUBLE_EQ(dynamic_cast<TGraphMarkerLine &>(*L.Duplicate()).Absc().x, 9.9);
    // A range without width gives no shift, and the copy stays on the original's value.
    G->X.R = {3, 3};
    EXPECT_DOUBLE_EQ(dynamic_cast<TGraphMarkerLine &>(*L.Duplicate()).Absc().x, 10);

    G->X.R = {10, 1000};
    G->X.AxisType = dat_log;
    TGraphMarkerCross C(G.get());
    C.Set_Absc({100, 2});
    auto DC = C.Duplicate();
    auto &Copy = dynamic_cast<TGraphMarkerCross &>(*DC);
    // On a logarithmic axis the shift is a hundredth of the range as a ratio: (1000 / 10) ^ 0.01 =
    // 1.0471. The y value is copied unchanged.
    EXPECT_NEAR(Copy.Absc().x, 100 * std::pow(100, 0.01), 1e-9);
    EXPECT_NEAR(Copy.Absc().x / 100, 1.0471, 1e-4);
    EXPECT_EQ(Copy.Absc().y, 2);
    // The copy must have the kind of the original, not that of the base class. The returned
    // pointer lives until the end of the statement, long enough for the cast's result to be
    // compared.
    EXPECT_NE(
        dynamic_cast<TGraphMarkerProjection *>(TGraphMarkerProjection(G.get()).Duplicate().get()),
        nullptr);
}

TEST_F(Markers, EveryOperationCopesWithoutAGraph)
{
    for (const Kind &K : cKinds) {
        // A marker may exist without a graph. Geometry, clicks and moves then come to nothing,
        // while the value, the text, duplicating and streaming keep working.
        auto M = K.Make(nullptr);
        M->Set_Absc({3, 4});
        M->ResizeMarker();
        EXPECT_EQ(M->Segment(), (T4Point{})) << K.Name;
        EXPECT_FALSE(M->CheckForClick({0, 0}));
        EXPECT_FALSE(M->MoveMarker_Mouse({1, 1}, false, false));
        EXPECT_FALSE(M->MoveMarker_Key(dtRight, false));
        M->SetClickOffset({1, 1});
        EXPECT_FALSE(M->GetAsText().isEmpty());
        auto D = M->Duplicate();
        EXPECT_NE(D, nullptr);
        M->Draw(pmNotXor);
        QImage img(10, 10, QImage::Format_RGB32);
        QPainter p(&img);
        M->DrawExternal(p);
        const QByteArray bytes = Written([&](TKStreamer &S) { M->StreamWriter(S); });
        auto Back = K.Make(nullptr);
        auto S = Reader(bytes);
        Back->StreamReader(*S);
        EXPECT_EQ(Back->Absc().x, 3) << K.Name;
    }
    EXPECT_EQ(TGraphMarkerLine(nullptr).GetAsText().toStdString(), "x= 0");
}

TEST_F(Markers, KeyStepsOnlyWhereTheyApply)
{
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 0});
    // Without grid lines the step finds no neighbour, the value stays inside.
    L.MoveMarker_Key(dtRight, false);
    EXPECT_GE(L.Absc().x, 0);
    EXPECT_LE(L.Absc().x, 10);
    // On a line the up key has no meaning, and on a polar graph the right key changes nothing.
    EXPECT_FALSE(L.MoveMarker_Key(dtTop, false));
    G->Set_Kind(gt_Polar);
    L.Set_Absc({30, 0});
    EXPECT_FALSE(L.MoveMarker_Key(dtRight, false));
    EXPECT_EQ(L.Absc().x, 30);
}

TEST_F(Markers, DrawsTheLineInTheMarkerColourAndTheHandleWhenSelected)
{
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 0});
    QImage img(700, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read from the image.
        QPainter p(&img);
        L.DrawExternal(p);
    }
    const QRgb marker = Color_ToQColor(ColorToRGB(G->Get_GridItemColor(ggi_GraphMarker))).rgb();
    EXPECT_EQ(img.pixel(350, 200), marker);
    // The neighbouring column is still white, so the line is one pixel wide to this side.
    EXPECT_EQ(img.pixel(351, 200), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(350, 45), qRgb(255, 255, 255)) << "no handle while unselected";
    L.Set_Selected(true);
    {
        QPainter p(&img);
        L.DrawExternal(p);
    }
    EXPECT_EQ(img.pixel(350, 46), marker) << "the handle above the plot";

    TGraphMarkerCross C(G.get());
    C.Set_Absc({2, 0});
    {
        QPainter p(&img);
        C.DrawExternal(p);
    }
    const QRgb c = img.pixel(C.Center().X + 5, C.Center().Y);
    // Any of the three colours is accepted here; the arm of the cross is not bound to the marker
    // colour used for the line.
    EXPECT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255) || c == qRgb(0, 0, 255));
    img.save(QStringLiteral("/tmp/markers_lines.png"));
}

// ---------------------------------------------------------------------------
// The marker layer's routines

TEST(MarkerUtils, ReadOutTexts)
{
    const TDeciUnitsRec U{2, ut_Level};
    EXPECT_EQ(Format_MarkerX({1, ut_Frequency}, 1000).toStdString(), "x= 1.0 kHz");
    EXPECT_EQ(Format_MarkerXY({1, 2}, {1, ut_SCI}, {0, ut_SCI}).toStdString(), "x= 1.0,  y= 2");
    EXPECT_EQ(Format_MarkerZ(U, 3).toStdString(), "z= 3.00dB");
    // dx is the difference 5 - 2 and rx the ratio 5 / 2. With a first value of 0 there is no
    // ratio, and that part is left out.
    EXPECT_EQ(Format_MarkerDiffX({1, ut_SCI}, 2, 5).toStdString(), "dx=3.0, rx=2.5");
    EXPECT_EQ(Format_MarkerDiffX({1, ut_SCI}, 0, 5).toStdString(), "dx=5.0");
    EXPECT_EQ(Format_MarkerDiffXY({2, 1}, {4, 3}, {0, ut_SCI}, {0, ut_SCI}).toStdString(),
              "dx=2, dy=2, rx=2");
    // For levels the relative value is a difference, 5 - 3 = 2 dB; for magnitudes it is a ratio, 5
    // / 2. A magnitude of 0 as reference gives "oo", and complex data gives no text.
    EXPECT_EQ(Format_MarkerRelZ(btLevel, U, 3, 5).toStdString(), "rz=2.00dB");
    EXPECT_EQ(Format_MarkerRelZ(btMag, U, 2, 5).toStdString(), "rz=2.50");
    EXPECT_EQ(Format_MarkerRelZ(btMag, U, 0, 5).toStdString(), "rz=oo");
    EXPECT_TRUE(Format_MarkerRelZ(btComplex, U, 2, 5).isEmpty());
}

TEST(MarkerUtils, TheReadOutLineJoinsItsTexts)
{
    TGraphMarkerLegendRec L;
    L.ProcWinStr = QStringLiteral("W:  x11= 2");
    EXPECT_EQ(Join_MarkerLegend(L).toStdString(), "W:  x11= 2");
    L.MarkerStr = QStringLiteral("x= 1");
    L.ManuStr = QStringLiteral("m");
    // The texts come in the order marker, window, manual move, joined by a semicolon and three
    // blanks. Empty ones take no separator with them, as the comparison above shows.
    EXPECT_EQ(Join_MarkerLegend(L).toStdString(), "x= 1;   W:  x11= 2;   m");

    L.X = 50;
    L.Y = 20;
    L.W = 100;
    L.H = 12;
    L.HorizAlign = 2;
    // Right-aligned, the box would start at 50 - 100 = -50 and is cut at a margin of 10.
    // Left-aligned below, it would end at 150 and is cut at 120 - 10 = 110. The height is H + 3.
    EXPECT_EQ(Get_MarkerLegendBox(L, {0, 0, 600, 400}), (TRect{10, 20, 50, 35}));
    L.HorizAlign = 0;
    EXPECT_EQ(Get_MarkerLegendBox(L, {0, 0, 120, 400}), (TRect{50, 20, 110, 35}));
}

TEST(MarkerUtils, StepsAndOffsets)
{
    const TRect R{10, 20, 110, 220};
    // Steps 0 and INT32_MAX stand for the two edges of the plot; other steps are added to the
    // column and limited to the plot.
    EXPECT_EQ(Step_MarkerPixelX(R, {50, 60}, 0), (TPoint{10, 60}));
    EXPECT_EQ(Step_MarkerPixelX(R, {50, 60}, INT32_MAX), (TPoint{110, 60}));
    EXPECT_EQ(Step_MarkerPixelX(R, {50, 60}, -100), (TPoint{10, 60}));
    // The plain sum would overflow 32 bits, so it must be formed in a way that still ends at the
    // right edge.
    EXPECT_EQ(Step_MarkerPixelX(R, {INT32_MAX - 1, 60}, 5), (TPoint{110, 60}));
    // With 1 as the second argument the step goes along y, where a positive step moves up: row 60
    // becomes 50.
    EXPECT_EQ(Step_MarkerPixelXY(R, 1, {50, 60}, 10), (TPoint{50, 50}));
    EXPECT_EQ(Step_MarkerPixelXY(R, 1, {50, 60}, INT32_MIN + 1), (TPoint{50, 220}));
    // Full-circle angles are rounded to whole degrees and wrap: one step up from 179.6 is -179. As
    // with the pixels, 0 and INT32_MAX go to the lower and upper limit.
    EXPECT_EQ(Step_MarkerAngle(1, 179.6, 180, -180), -179);
    EXPECT_EQ(Step_MarkerAngle(-1, -179.6, 180, -180), 179);
    EXPECT_EQ(Step_MarkerAngle(0, 12, 90, -90), -90);
    EXPECT_EQ(Step_MarkerAngle(INT32_MAX, 12, 90, -90), 90);
    EXPECT_EQ(Offset_MarkerAbscissa({0, 10}, dat_lin, 10), 9.9);
    // 9.9 plus a hundredth of the range is just 10, which still counts as inside, so the shift is
    // not turned round.
    EXPECT_EQ(Offset_MarkerAbscissa({0, 10}, dat_lin, 9.9), 10);
    EXPECT_EQ(Offset_MarkerAbscissa({5, 5}, dat_lin, 5), 5);
    // With 0 as the last argument a height of 1 does no harm, and a width of 7 passes where 5 is
    // too narrow. With 1 the same flat rectangle is refused. A point on the right edge 110 is
    // refused as well.
    EXPECT_TRUE(IsValidZoomRect({20, 30, 27, 31}, R, {50, 60}, 0));
    EXPECT_FALSE(IsValidZoomRect({20, 30, 25, 31}, R, {50, 60}, 0));
    EXPECT_FALSE(IsValidZoomRect({20, 30, 27, 31}, R, {50, 60}, 1));
    EXPECT_FALSE(IsValidZoomRect({20, 30, 27, 31}, R, {110, 60}, 0));
}

TEST(MarkerUtils, PairsAndOrders)
{
    TObjList List;
    auto *a = new TGraphMarkerLine(nullptr);
    auto *b = new TGraphMarkerLine(nullptr);
    auto *c = new TGraphMarkerLine(nullptr);
    a->Set_Absc({5, 0});
    b->Set_Absc({2, 0});
    List.Add(a);
    List.Add(b);
    List.Add(c);
    TGraphMarkerLine *first = nullptr, *second = nullptr;
    int32_t n = -1;
    EXPECT_FALSE(Get_SelectedMarkerPair(List, first, second, n));
    EXPECT_EQ(n, 0);
    a->Set_Selected(true);
    EXPECT_TRUE(Get_SelectedMarkerPair(List, first, second, n));
    EXPECT_EQ(first, a);
    EXPECT_EQ(second, nullptr);
    b->Set_Selected(true);
    EXPECT_TRUE(Get_SelectedMarkerPair(List, first, second, n));
    // The pair comes out by ascending value, b at 2 before a at 5, although a stands first in the
    // list.
    EXPECT_EQ(first, b);
    EXPECT_EQ(second, a);
    c->Set_Selected(true);
    // Three selected markers are no pair: the count still reports 3, but both pointers are
    // cleared.
    EXPECT_FALSE(Get_SelectedMarkerPair(List, first, second, n));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(first, nullptr);
    TGraphMarkerLine *x = a, *y = b;
    Order_MarkersByAbsc(x, y);
    EXPECT_EQ(x, b);
    EXPECT_EQ(y, a);
    TGraphMarkerLine *none = nullptr;
    // A null on either side must be tolerated; the other pointer is left as it is.
    Order_MarkersByAbsc(x, none);
    EXPECT_EQ(x, b);
}

// ---------------------------------------------------------------------------
// On a laid-out graph: the markers and the window are the overlay that every
// paint puts over the graph's cached picture.

namespace {

// A real graph with a marker list and a processing window, hooked into the virtual methods for
// layout and painting. SizeItems recomputes the pixel positions after a layout, and the two Paint
// methods draw the overlay in pmNotXor mode.
class TPaintedGraph : public TKGraph_Base
{
public:
    TPaintedGraph() : Win(this)
    {
        StyleLayout().FGrid.SizingType = gsz_Window;
        StyleLayout().FFont.SizeGraphDyn = false;
        Win.GenerallyEnabled = true;
    }
    void SizeItems() override
    {
        Win.ResizeMarker();
        for (int32_t i = 0; i < Markers.Count(); ++i)
            Markers.ItemAs<TGraphMarkerLine>(i)->ResizeMarker();
    }
    void Paint_Handles() override { Win.Draw(pmNotXor); }
    void Paint_Markers(bool SkipMarkers) override
    {
        if (SkipMarkers)
            return;
        for (int32_t i = 0; i < Markers.Count(); ++i)
            Markers.ItemAs<TGraphMarkerLine>(i)->Draw(pmNotXor);
    }
    TGraphMarkerLine &Add(std::unique_ptr<TGraphMarkerLine> M)
    {
        // The reference is taken before release() hands the object to the list, so callers can go
        // on using the marker.
        TGraphMarkerLine &R = *M;
        Markers.Add(M.release());
        return R;
    }
    TObjList Markers;
    TGraphProcWin Win;
};

} // namespace

TEST_F(Markers, OnALaidOutGraphTheyFollowItsMappingAndPaintOverItsPicture)
{
    // This graph hides the fixture's G for the rest of the test.
    TPaintedGraph G;
    G.Set_xAxisType(dat_lin);
    G.Set_xRange({0, 100});
    G.resize(800, 500);
    G.SizeAll();
    // The range in use is asked back from the graph, as it need not equal the one set above; the
    // positions are checked against it.
    const TGraphRangeRec RE = G.Get_xRangeEx();
    ASSERT_TRUE(MinMax_IsValid(RE.R, RE.AxisType));
    // The middle of the plot is the arithmetic mean on a linear axis and the geometric mean on a
    // logarithmic one.
    const double mid = AxisType_IsLinLike(RE.AxisType) ? (RE.R.min + RE.R.max) / 2
                                                       : std::sqrt(RE.R.min * RE.R.max);
    TGraphMarkerLine &L = G.Add(std::make_unique<TGraphMarkerLine>(&G));
    L.Set_Absc({mid, 0});
    L.Set_Selected(true);
    EXPECT_EQ(L.Segment().X0, ValueToPixel_X(RE, mid));
    EXPECT_EQ(L.Segment().Y0, G.GraphRect().Bottom);
    EXPECT_EQ(L.Segment().Y1, G.GraphRect().Top);

    TGraphProcWinRec P;
    P.Active = true;
    P.SideType = pwst_Both;
    P.WinType1 = pwt_Cos;
    P.WinType2 = pwt_Heav;
    const double span = RE.R.max - RE.R.min;
    const bool lin = AxisType_IsLinLike(RE.AxisType);
    // Turns a fraction of the axis length into a value on either kind of axis; rising fractions
    // keep the order sub, main, main, sub of the window's limits.
    auto at = [&](double f) {
        return lin ? RE.R.min + f * span : RE.R.min * std::pow(RE.R.max / RE.R.min, f);
    };
    P.v1sub = at(0.1);
    P.v1main = at(0.25);
    P.v2main = at(0.75);
    P.v2sub = at(0.9);
    G.Win.Set_ParamRec(P);
    // The rectangle is larger than the widget, so it takes in the window's handles wherever they
    // lie.
    G.Win.SelectInRect({0, 0, 10000, 10000});

    // A relayout after a resize moves them with the plot.
    G.resize(900, 520);
    G.SizeAll();
    const TGraphRangeRec RE2 = G.Get_xRangeEx();
    // The marker's value is the same as before; its column has to follow the new mapping without
    // another call to Set_Absc.
    EXPECT_EQ(L.Segment().X0, ValueToPixel_X(RE2, L.Absc().x));
    EXPECT_EQ(G.Win.HandlePoint(gpwc_Main1).X, ValueToPixel_X(RE2, P.v1main));
    EXPECT_EQ(G.Win.HandlePoint(gpwc_Main1).Y, G.GraphRect().Top);

    const QImage shot = G.grab().toImage();
    shot.save(QStringLiteral("/tmp/markers_on_graph.png"));
    shot.copy(90, 10, 180, 40)
        .scaled(1080, 240)
        .save(QStringLiteral("/tmp/markers_on_graph_zoom.png"));
    const QRgb marker = Color_ToQColor(ColorToRGB(G.Get_GridItemColor(ggi_GraphMarker))).rgb();
    const int mx = L.Segment().X0, my = (G.GraphRect().Top + G.GraphRect().Bottom) / 2;
    // The mask drops the alpha byte, which may differ between a grabbed picture and a computed
    // colour.
    EXPECT_EQ(shot.pixel(mx, my) & 0xFFFFFF, marker & 0xFFFFFF);
    // The yellow marks of the selected handles belong to the overlay only.
    const int hx = G.Win.HandlePoint(gpwc_Main1).X;
    EXPECT_EQ(shot.pixel(hx, my) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFF);
    QImage picture(G.width(), G.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        // DrawExternal is the way into exported pictures, where the selection marks must not
        // appear, although the handles are still selected.
        G.Win.DrawExternal(p);
    }
    EXPECT_NE(picture.pixel(hx, my) & 0xFFFFFF, qRgb(255, 255, 0) & 0xFFFFFF);
}

TEST_F(Markers, ProjectionLinesAndValueLabelsInPictures)
{
    // Counts the pixels of one colour in a row, both end columns included and alpha ignored.
    auto count = [](const QImage &img, int y, int x0, int x1, QRgb c) {
        int n = 0;
        for (int x = x0; x <= x1; ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (c & 0xFFFFFF) ? 1 : 0;
        return n;
    };
    auto picture = [](TGraphMarkerLine &M) {
        QImage img(700, 420, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        M.DrawExternal(p);
        return img;
    };
    TGraphMarkerProjection P(G.get());
    P.Set_Absc({5, 0});
    QImage img = picture(P);
    EXPECT_EQ(img.pixel(350, 100), qRgb(0, 0, 0)) << "the vertical projection line";
    EXPECT_EQ(img.pixel(150, 200), qRgb(0, 0, 0)) << "the horizontal projection line";
    const QRgb slider = Color_ToQColor(ColorToRGB(G->Get_BkGroundColor(gbk_Sliders).C)).rgb();
    EXPECT_GE(count(img, 350, 346, 354, slider), 5) << "the x label below the plot";
    // A value beyond the range is drawn on the plot's edge with an orange label.
    P.Set_Absc({15, 0});
    img = picture(P);
    EXPECT_EQ(img.pixel(600, 100), qRgb(0, 0, 0));
    EXPECT_GE(count(img, 350, 596, 600, qRgb(255, 160, 0)), 3);
    img.save(QStringLiteral("/tmp/markers_projection.png"));

    // The level-legend marker draws only while the legends are shown.
    TGraphMarkerLevelLegend Z(G.get());
    Z.Set_Absc({50, 0});
    const int32_t y = Z.Segment().Y0;
    img = picture(Z);
    // No white pixel may remain in columns 620 to 638; with hidden legends the 19 columns must
    // stay white.
    EXPECT_EQ(count(img, y, 620, 638, qRgb(255, 255, 255)), 0) << "a contrast line";
    G->Legends = false;
    img = picture(Z);
    EXPECT_EQ(count(img, y, 620, 638, qRgb(255, 255, 255)), 19) << "hidden legends";
}

TEST_F(Markers, KeyStepsGoByTheGridOfTheirAxis)
{
    // Grid lines every 2 on x (columns 100 .. 600) and on y (rows 320 .. 80).
    for (int v = 0; v <= 10; v += 2)
        G->DrawGridList_Main().Add_Line(double(v), 100 + 50 * v, 50, 100 + 50 * v, 350, gtt_Line,
                                        false);
    for (int v = -4; v <= 4; v += 2)
        G->DrawGridList_Main().Add_Line(double(v), 100, 200 - 30 * v, 600, 200 - 30 * v, gtt_Line,
                                        false);
    struct Case
    {
        TDirTypes Dir;
        bool Large;
        double x, y;
    };
    // A bracket of 100 of 500 pixels (60 of 300) steps by a tenth of its
    // span with the large step, by a hundredth without.
    const Case cases[] = {{dtRight, true, 5.2, 1},
                          {dtLeft, true, 4.8, 1},
                          {dtRight, false, 5.02, 1},
                          {dtTop, true, 5, 1.2},
                          {dtBottom, true, 5, 0.8}};
    for (const Case &c : cases) {
        TGraphMarkerCross C(G.get());
        C.Set_Absc({5, 1});
        EXPECT_TRUE(C.MoveMarker_Key(c.Dir, c.Large)) << c.Dir;
        EXPECT_NEAR(C.Absc().x, c.x, 1e-12) << c.Dir << c.Large;
        EXPECT_NEAR(C.Absc().y, c.y, 1e-12) << c.Dir << c.Large;
        EXPECT_EQ(C.Center().X, ValueToPixel_X(G->X, c.x));
    }
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 0});
    EXPECT_TRUE(L.MoveMarker_Key(dtRight, true));
    EXPECT_NEAR(L.Absc().x, 5.2, 1e-12);
    EXPECT_FALSE(L.MoveMarker_Key(dtTop, true)) << "a line steps along x only";
    // At the range's end the step stays inside.
    L.Set_Absc({10, 0});
    L.MoveMarker_Key(dtRight, true);
    EXPECT_LE(L.Absc().x, 10);

    // The window's clicked handle steps the same way and keeps its order.
    TGraphProcWin W(G.get());
    W.GenerallyEnabled = true;
    TGraphProcWinRec P;
    P.Active = true;
    P.SideType = pwst_Both;
    // Sub and main limits start on the same value, so the step has to move the main limit away
    // from the sub limit without dragging it along.
    P.v1sub = P.v1main = 5;
    P.v2main = P.v2sub = 8;
    W.Set_ParamRec(P);
    W.ResizeMarker();
    // A key step goes to the handle clicked last, so the click just above the plot has to come
    // first.
    ASSERT_TRUE(W.MouseDownCheck({W.Get_HandleRect(gpwc_Main1, false).Left, 45}, false));
    // The result is false although the handle does move; the new position is checked through the
    // parameters.
    EXPECT_FALSE(W.Move_Key(dtRight, true));
    EXPECT_NEAR(W.ParamRec().v1main, 5.2, 1e-12);
    EXPECT_NEAR(W.ParamRec().v1sub, 5, 1e-12);
}

TEST(MarkerUtils, OrderByDirection)
{
    TMarkerTestGraph G;
    TGraphMarkerCross a(&G), b(&G);
    a.Set_Absc({6, -2}); // right and low
    b.Set_Absc({2, 3});  // left and high
    struct Case
    {
        TDirTypes Dir;
        bool AFirst;
    };
    // The marker lying furthest in the given direction comes first: b for left and top, a for
    // right and bottom.
    for (const Case &c :
         {Case{dtLeft, false}, Case{dtRight, true}, Case{dtTop, false}, Case{dtBottom, true}}) {
        TGraphMarkerLine *x = &a, *y = &b;
        Order_MarkersByDir(c.Dir, x, y);
        EXPECT_EQ(x == &a, c.AFirst) << c.Dir;
        EXPECT_NE(x, y);
    }
    // Ties keep the order.
    TGraphMarkerCross c(&G);
    // c shares the column of a, so left finds no difference and the pair must come out as it went
    // in.
    c.Set_Absc({6, 3});
    TGraphMarkerLine *x = &a, *y = &c;
    Order_MarkersByDir(dtLeft, x, y);
    EXPECT_EQ(x, &a);
}

TEST(MarkerUtils, TheReadOutLineIsDrawnInItsBox)
{
    QImage img(400, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    TGraphMarkerLegendRec L;
    L.MarkerStr = QStringLiteral("x= 1");
    L.X = 50;
    L.Y = 20;
    L.W = 200;
    L.H = 14;
    {
        QPainter p(&img);
        // A TColor holds red in its lowest byte, so 0x00FFFF is red plus green, the yellow checked
        // below.
        Draw_MarkerLegend(p, 0x00FFFF, false, L, {0, 0, 399, 99});
    }
    EXPECT_EQ(img.pixel(51, 21), qRgb(255, 255, 0)) << "filled";
    // The box is H + 3 = 17 rows high from row 20, so 36 is its last row; the last column is 50 +
    // 200 - 1 = 249.
    EXPECT_EQ(img.pixel(249, 36), qRgb(255, 255, 0));
    EXPECT_EQ(img.pixel(250, 21), qRgb(255, 255, 255)) << "right edge excluded";
    img.fill(Qt::white);
    {
        QPainter p(&img);
        Draw_MarkerLegend(p, 0x00FFFF, true, L, {0, 0, 399, 99});
    }
    EXPECT_EQ(img.pixel(51, 21), qRgb(255, 255, 255)) << "transparent";
    bool text = false;
    // Fonts differ between systems, so any pixel that is not white counts as text.
    for (int x = 50; x < 250 && !text; ++x)
        for (int y = 20; y < 37 && !text; ++y)
            text = img.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_TRUE(text);
}

TEST(MarkerUtils, RubberBandOfAManuallyMovedPoint)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    TCurveManuRec M;
    // Point 1 of 3 has neighbours on both sides, at columns 10 and 90.
    M.Index = 1;
    M.P_1 = {10, 50};
    M.P0 = {50, 50};
    M.P1 = {90, 50};
    {
        QPainter p(&img);
        Draw_CurveManuRubberBand(p, clBlack, M, {70, 20}, {70, 20}, 3);
    }
    // Without the x move the point stays on its column.
    EXPECT_EQ(img.pixel(50, 20), qRgb(0, 0, 0));
    // (30, 35) is the middle between the left neighbour (10, 50) and the moved point (50, 20);
    // (70, 35) is the middle on the right side.
    EXPECT_EQ(img.pixel(30, 35), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(70, 35), qRgb(0, 0, 0));
    // The last point has no right neighbour.
    img.fill(Qt::white);
    M.Index = 2;
    M.IsMoveXY = true;
    {
        QPainter p(&img);
        Draw_CurveManuRubberBand(p, clBlack, M, {70, 20}, {70, 20}, 3);
    }
    // With the x move allowed the point is at (70, 20), and (40, 35) is the middle of the line
    // from (10, 50). A line to the old right neighbour (90, 50) would pass through (80, 35), which
    // must stay white.
    EXPECT_EQ(img.pixel(40, 35), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(80, 35), qRgb(255, 255, 255));
}

TEST_F(Markers, LinesOnContourGraphsAndPolarHalves)
{
    // On a contour graph the line lies as on a Cartesian one, has no handle
    // and takes no key steps.
    G->Set_Kind(gt_Contour);
    TGraphMarkerLine L(G.get());
    L.Set_Absc({5, 0});
    EXPECT_EQ(L.Segment(), (T4Point{350, 350, 350, 50}));
    EXPECT_FALSE(L.MoveMarker_Key(dtRight, true));
    L.Set_Selected(true);
    QImage img(700, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        L.DrawExternal(p);
    }
    EXPECT_EQ(img.pixel(350, 46), qRgb(255, 255, 255));

    // A drag on a polar half is kept on that half.
    struct Case
    {
        TGraphPolarTypes Half;
        TPoint Mouse;
        double Angle;
        bool Deleted;
    };
    // The first mouse position is at 135 degrees and is limited to 90, the end of the upper half.
    // The last one is 190 pixels from the centre with a radius of 150: the angle is still taken,
    // but the marker is marked for deletion.
    const Case cases[] = {
        {dpt_SemiHi, {250, 300}, 90, true},   // below the centre: to the nearest end
        {dpt_SemiHi, {350, 100}, 0, false},   // straight up
        {dpt_SemiLo, {350, 300}, 180, false}, // straight down
        {dpt_SemiLo, {250, 190}, 90, true},   // above the centre
        {dpt_Full, {350, 10}, 0, true},       // beyond the radius
    };
    G->Set_Kind(gt_Polar);
    for (const Case &c : cases) {
        G->X.Pol.Set_PolarType(c.Half);
        TGraphMarkerLine P(G.get());
        P.Set_Absc({0, 0});
        P.MoveMarker_Mouse(c.Mouse, true, false);
        // The sign is dropped because 180 and -180 are the same direction, straight down.
        EXPECT_NEAR(std::fabs(P.Absc().x), c.Angle, 1e-9) << c.Half << " " << c.Mouse.X;
        EXPECT_EQ(P.ToBeDeleted(), c.Deleted) << c.Half << " " << c.Mouse.X;
    }
}
