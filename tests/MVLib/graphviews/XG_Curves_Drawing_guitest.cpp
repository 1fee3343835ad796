/*
 * Paints curves into an off-screen image and compares single pixels with the curve's colour, its
 * faded form or white. A test sets the style, adds curves, runs Layout so that the draw list holds
 * mapped points, paints, and then samples pixels at or beside those points. Expected positions
 * come from the mapped points and the base line, so they follow the plot geometry instead of being
 * fixed numbers. The selection object and the global CurveDefaults are inputs of painting as well,
 * and tests change both directly.
 */
#include "MVLib/graphviews/XG_Curves_Drawing.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A legend control that only holds a selection.
class TSelection : public TCurveLegendLink
{
public:
    void Set_Graph(TKGraph_Curves *) override {}
    QWidget *LegendControl() const override { return nullptr; }
    bool HasLegends(bool) const override { return true; }
    int32_t NumLegends(bool) const override { return 1; }
    int32_t NumSelectedCurves() const override { return int32_t(Selected.size()); }
    TCurveDataGraph *GetSelCurve() const override
    {
        // The front entry counts as the selected curve, so the order in which a test lists the
        // curves matters here.
        return Selected.empty() ? nullptr : Selected.front();
    }
    TCurveDataGraph *Get_Curve(int32_t) const override { return nullptr; }
    bool Get_CurveSelected(const TCurveDataGraph *CD) const override
    {
        return std::find(Selected.begin(), Selected.end(), CD) != Selected.end();
    }
    void Set_CurveSelected(TCurveDataGraph *, bool) override {}
    void GetSelCurves(std::vector<TCurveDataGraph *> &aList) const override
    {
        // Appends without clearing, so whatever the caller already has in the list is kept.
        aList.insert(aList.end(), Selected.begin(), Selected.end());
    }
    void SetFocusCurve(TCurveDataGraph *) override {}
    void SelectAll() override {}
    void UnSelectAll() override {}
    void UpdateLegends() override {}
    void SortOnCDSortingIndex(bool) override {}
    void Set_NumColumns(int32_t) override {}
    void NotifyCurveDestroyed(TCurveDataGraph *CD) override
    {
        // Drops the pointer when its curve goes away, so that the selection never hands out a
        // destroyed curve.
        Selected.erase(std::remove(Selected.begin(), Selected.end(), CD), Selected.end());
    }
    void MoveFormToSelLegend(QWidget *) override {}
    std::vector<TCurveDataGraph *> Selected;
};

TColor PixelColor(const QImage &img, int x, int y)
{
    const QRgb c = img.pixel(x, y);
    // Puts red in the lowest byte, the reverse of QRgb, and drops alpha so that results compare
    // directly with TColor values. Red 0x10, green 0x20, blue 0x30 gives 0x302010.
    return TColor(qRed(c)) | (TColor(qGreen(c)) << 8) | (TColor(qBlue(c)) << 16);
}

// Fixture with one graph of fixed size and x range. Sel is declared before G, so it outlives the
// graph that was given its address.
class CurvesDrawing : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override
    {
        // CurveDefaults is global, so it is saved here and put back in TearDown; otherwise one
        // test's selection mode would leak into the next.
        Defaults = CurveDefaults;
        // With 0 the 11-point curves are not dimmed, which the test of the bold line relies on.
        CurveDefaults.CurveSelDrawLimit = 0;
        CurveDefaults.CurveSelDrawType = csd_Bold;
        G = std::make_unique<TKGraph_Curves>();
        G->StyleLayout().FGrid.SizingType = gsz_Window;
        G->StyleLayout().FFont.SizeGraphDyn = false;
        // Without symbols and with a one-pixel line, the rows next to a curve stay white, so a
        // widened line or a symbol shows up clearly.
        G->StyleLayout().FCurves.HaveSymbols = false;
        G->StyleLayout().FCurves.LineWidth = 1;
        G->resize(640, 420);
        G->Set_xRange({0, 10});
        G->Set_LegendListbox(&Sel);
    }
    void TearDown() override
    {
        // The graph goes first, while the selection it was given still exists and before the
        // defaults change back.
        G.reset();
        CurveDefaults = Defaults;
    }
    // Values f(x) at x = 0..10; the left range 0..10.
    TCurveDataGraph *Curve(const std::function<double(int)> &f, int aColor, bool aRight = false)
    {
        TCurveDataGraph *CD = aRight ? G->AddRightCurve(11, false, "c") : G->AddLeftCurve(11, false, "c");
        CD->Reset_Add(11, 0);
        for (int i = 0; i <= 10; ++i)
            CD->Point_Add(i, Complex{f(i), 0});
        // Comes after the last point has been added and before any Layout; the tests that build
        // their curves by hand keep the same order.
        CD->Check_Curve();
        CD->Set_ColorIndex(aColor);
        return CD;
    }
    // Fixes both ordinates at 0..10 and maps the curves. Pt and Pol are meaningful only after this
    // or a later SizeAll, so a curve added afterwards needs another sizing.
    void Layout()
    {
        G->Set_zLRange({0, 10});
        G->Set_zRRange({0, 10});
        G->SizeAll();
    }
    QImage Paint(bool aHasSel = false, bool aNonBold = false)
    {
        QImage img(640, 420, QImage::Format_ARGB32);
        // A new QImage has undefined contents, and white is what the tests take to mean "nothing
        // drawn here".
        img.fill(Qt::white);
        QPainter p(&img);
        // Paints the curve list alone. The two flags go on in the opposite order to this helper's
        // own parameters.
        G->DrawCurveList().Paint(p, aNonBold, aHasSel, false);
        return img;
    }
    TColor Color(int i) const { return ColorToRGB(G->Get_CurveColor(i).C); }
    TDrawCurve &Item(int i) { return *G->DrawCurveList().Items(i); }
    // Returns a copy, so a point taken before a repaint can still be used after it.
    TPoint Pt(int item, int i) { return Item(item).CurveLine()[i]; }

    TCurveDefaultsRec Defaults;
    TSelection Sel;
    std::unique_ptr<TKGraph_Curves> G;
};

TEST_F(CurvesDrawing, LinePassesThroughEveryMappedPoint)
{
    Curve([](int i) { return i; }, 0);
    Layout();
    ASSERT_EQ(G->DrawCurveList().Count(), 1);
    EXPECT_EQ(Item(0).Count(), 11);
    const QImage img = Paint();
    for (int i = 0; i < 10; ++i) {
        const TPoint P = Pt(0, i);
        EXPECT_EQ(PixelColor(img, P.X, P.Y), Color(0)) << i;
    }
    const TPoint P = Pt(0, 5);
    // Twelve rows above the line must be empty, which shows that a thin line was drawn and not a
    // filled area.
    EXPECT_EQ(PixelColor(img, P.X, P.Y - 12), clWhite);
}

TEST_F(CurvesDrawing, SpikesStandOnTheBaseLine)
{
    G->StyleLayout().FCurves.Outline = go_Spikes;
    Curve([](int) { return 8; }, 1);
    Layout();
    const QImage img = Paint();
    const int base = Item(0).Pol().Y;
    for (int i = 0; i <= 10; i += 5) {
        const TPoint P = Pt(0, i);
        // Halfway between the value and the base line only the spike itself can colour the pixel;
        // three columns aside must be white, so neighbouring spikes do not merge.
        EXPECT_EQ(PixelColor(img, P.X, (P.Y + base) / 2), Color(1)) << i;
        EXPECT_EQ(PixelColor(img, P.X + 3, (P.Y + base) / 2), clWhite) << i;
    }
}

TEST_F(CurvesDrawing, FilledBarsKeepExclusiveRightAndBottomEdges)
{
    G->StyleLayout().FCurves.Outline = go_Bars;
    G->StyleLayout().FCurves.BarType = cbt_Filled;
    Curve([](int) { return 6; }, 2);
    Layout();
    const QImage img = Paint();
    const int base = Item(0).Pol().Y;
    const TPoint P = Pt(0, 4), Pl = Pt(0, 3), Pr = Pt(0, 5);
    // A bar reaches halfway to each neighbour, less one pixel. With points at x = 100, 150 and
    // 200, left is 126 and right is 174; columns 126 to 173 are filled, while 125 and 174 stay
    // white.
    const int left = P.X - (P.X - Pl.X) / 2 + 1;
    const int right = P.X + (Pr.X - P.X) / 2 - 1;
    const int mid = (P.Y + base) / 2;
    const TColor faded = FadeColor(Color(2), 230, 0.5);
    EXPECT_EQ(PixelColor(img, left, mid), faded);
    EXPECT_EQ(PixelColor(img, right - 1, mid), faded);
    EXPECT_EQ(PixelColor(img, right, mid), clWhite);
    EXPECT_EQ(PixelColor(img, left - 1, mid), clWhite);
    EXPECT_EQ(PixelColor(img, P.X, P.Y), faded);
    // The rows run from P.Y to base - 1, so the base row itself stays free.
    EXPECT_EQ(PixelColor(img, P.X, base - 1), faded);
    EXPECT_EQ(PixelColor(img, P.X, base), clWhite);
    EXPECT_EQ(PixelColor(img, P.X, P.Y - 1), clWhite);
}

TEST_F(CurvesDrawing, EmphasisedBarsTakeTheFullColourAndOutlinedOnesStayOpen)
{
    G->StyleLayout().FCurves.Outline = go_Bars;
    TCurveDataGraph *a = Curve([](int) { return 6; }, 3);
    Layout();
    Sel.Selected = {a};
    // Any selection mode other than 0 emphasises a bar, also the faded one.
    CurveDefaults.CurveSelDrawType = csd_Bold;
    QImage img = Paint(true);
    const int base = Item(0).Pol().Y;
    const TPoint P = Pt(0, 4);
    EXPECT_EQ(PixelColor(img, P.X, (P.Y + base) / 2), Color(3));
    // The bar type takes effect at the next Paint without a new Layout, so P and base remain
    // valid.
    G->StyleLayout().FCurves.BarType = cbt_Outlined;
    img = Paint(false);
    // The middle of the bar is open, while its top row and left column carry the full colour.
    EXPECT_EQ(PixelColor(img, P.X, (P.Y + base) / 2), clWhite);
    EXPECT_EQ(PixelColor(img, P.X, P.Y), Color(3));
    const int left = P.X - (P.X - Pt(0, 3).X) / 2 + 1;
    EXPECT_EQ(PixelColor(img, left, (P.Y + base) / 2), Color(3));
    // No base line.
    EXPECT_EQ(PixelColor(img, P.X, base), clWhite);
}

TEST_F(CurvesDrawing, AOnePointCurveIsABarOfTwiceTheSpacer)
{
    TCurveDataGraph *CD = G->AddLeftCurve(1, false, "one");
    CD->Reset_Add(1, 0);
    CD->Point_Add(5, Complex{5, 0});
    CD->Check_Curve();
    Layout();
    ASSERT_EQ(Item(0).Count(), 1);
    const QImage img = Paint();
    const TPoint P = Pt(0, 0);
    const int s = G->Get_Spacer();
    const int y = (P.Y + Item(0).Pol().Y) / 2;
    const TColor faded = FadeColor(Color(0), 230, 0.5);
    // With a spacer of 4 and the point at x = 320, columns 316 to 323 are filled, eight in all;
    // 315 and 324 stay white.
    EXPECT_EQ(PixelColor(img, P.X - s, y), faded);
    EXPECT_EQ(PixelColor(img, P.X + s - 1, y), faded);
    EXPECT_EQ(PixelColor(img, P.X + s, y), clWhite);
    EXPECT_EQ(PixelColor(img, P.X - s - 1, y), clWhite);
}

TEST_F(CurvesDrawing, ACurveOutsideTheRangeDrawsNothing)
{
    TCurveDataGraph *CD = G->AddLeftCurve(3, false, "far");
    CD->Reset_Add(3, 0);
    for (int i = 0; i < 3; ++i)
        CD->Point_Add(100 + i, Complex{5, 0});
    CD->Check_Curve();
    // Symbols are switched on so that they too are shown to be left out when the points, at x =
    // 100 to 102, lie outside 0..10.
    G->StyleLayout().FCurves.HaveSymbols = true;
    for (TCurveOutlineTypes o : {go_Line, go_Spikes, go_Bars}) {
        G->StyleLayout().FCurves.Outline = o;
        Layout();
        QImage white(640, 420, QImage::Format_ARGB32);
        white.fill(Qt::white);
        // Comparing the whole image catches a stray pixel anywhere, which sampling could miss.
        EXPECT_EQ(Paint(), white) << o;
    }
}

TEST_F(CurvesDrawing, SymbolsFollowTheDensityAndAreFilledWithThePlotBackground)
{
    G->StyleLayout().FCurves.HaveSymbols = true;
    G->StyleLayout().FCurves.SymbolDensity = gsd_Left;
    G->StyleLayout().FCurves.HSLs[4].Symbol = cst_square;
    Curve([](int) { return 5; }, 4);
    Layout();
    const QImage img = Paint();
    // Half size: pen width 1 + 2; the square's corners at 0.707 of it.
    const TPoint P0 = Pt(0, 0), P5 = Pt(0, 5);
    // 3 * 0.707 is about 2.1, hence 2. The corner is sampled because the level curve itself
    // colours the row P.Y, so only a pixel off that row tells a symbol from the line.
    const int d = 2;
    EXPECT_EQ(PixelColor(img, P0.X + d, P0.Y - d), Color(4));
    EXPECT_EQ(PixelColor(img, P5.X + d, P5.Y - d), clWhite);
    G->StyleLayout().FCurves.SymbolDensity = gsd_Three;
    const QImage three = Paint();
    EXPECT_EQ(PixelColor(three, P5.X + d, P5.Y - d), Color(4));
    // At the last point the left corner is sampled; point 3 must have no symbol, as three symbols
    // do not reach it.
    EXPECT_EQ(PixelColor(three, Pt(0, 10).X - d, P5.Y - d), Color(4));
    EXPECT_EQ(PixelColor(three, Pt(0, 3).X + d, P5.Y - d), clWhite);
}

TEST_F(CurvesDrawing, SelectedCurvesArePaintedLastAndOthersFade)
{
    // Both curves have the value 5 and cover each other, so the visible colour tells which one was
    // painted last.
    TCurveDataGraph *a = Curve([](int) { return 5; }, 5);
    TCurveDataGraph *b = Curve([](int) { return 5; }, 6);
    Layout();
    const TPoint P = Pt(0, 4);
    EXPECT_EQ(PixelColor(Paint(), P.X, P.Y), Color(6));
    Sel.Selected = {a};
    EXPECT_EQ(PixelColor(Paint(true), P.X, P.Y), Color(5));
    // Bold: the selected line is two pixels wider.
    QImage bold = Paint(true);
    // A width of 1 + 2 covers the rows P.Y - 1 to P.Y + 1.
    EXPECT_EQ(PixelColor(bold, P.X, P.Y - 1), Color(5));
    EXPECT_EQ(PixelColor(bold, P.X, P.Y + 1), Color(5));
    // Without emphasis: plain order.
    EXPECT_EQ(PixelColor(Paint(true, true), P.X, P.Y), Color(6));
    // Dimmed mode: the unselected curve is faded.
    CurveDefaults.CurveSelDrawType = csd_Dimmed;
    Sel.Selected = {b};
    G->SizeAll();
    QImage dim = Paint(true);
    EXPECT_EQ(PixelColor(dim, P.X, P.Y), Color(6));
    // In dimmed mode the selected line keeps its width, so the row below it is white.
    EXPECT_EQ(PixelColor(dim, P.X, P.Y + 1), clWhite);
    Sel.Selected = {a};
    dim = Paint(true);
    EXPECT_EQ(PixelColor(dim, P.X, P.Y), Color(5));
    // The faded line lies under the selected one; a third curve elsewhere shows it.
    TCurveDataGraph *c = Curve([](int) { return 2; }, 7);
    (void)c;
    G->SizeAll();
    dim = Paint(true);
    // Item 2 is the third curve added: painting the selected curve last does not reorder the list.
    const TPoint Q = Pt(2, 4);
    EXPECT_EQ(PixelColor(dim, Q.X, Q.Y), FadeColor(Color(7), 230, 0.5));
}

TEST_F(CurvesDrawing, DimmedItemsKeepTheThinPenWhenSelected)
{
    G->StyleLayout().FCurves.DrawDimmed = true;
    TCurveDataGraph *a = Curve([](int) { return 5; }, 8);
    Layout();
    EXPECT_TRUE(Item(0).DrawDimmed());
    Sel.Selected = {a};
    // The mode is still bold from SetUp, so without the dimmed flag the rows above and below would
    // be coloured too.
    const QImage img = Paint(true);
    const TPoint P = Pt(0, 4);
    EXPECT_EQ(PixelColor(img, P.X, P.Y), Color(8));
    EXPECT_EQ(PixelColor(img, P.X, P.Y - 1), clWhite);
    EXPECT_EQ(PixelColor(img, P.X, P.Y + 1), clWhite);
    // The draw limit alone dims curves with more mapped points.
    G->StyleLayout().FCurves.DrawDimmed = false;
    CurveDefaults.CurveSelDrawLimit = 5;
    // The flag is worked out during sizing, hence the SizeAll after each change. The curve has 11
    // mapped points: above the limit of 5 it is dimmed, below 20 it is not.
    G->SizeAll();
    EXPECT_TRUE(Item(0).DrawDimmed());
    CurveDefaults.CurveSelDrawLimit = 20;
    G->SizeAll();
    EXPECT_FALSE(Item(0).DrawDimmed());
}

TEST_F(CurvesDrawing, AComplexCurveInATwoPartViewGetsAFadedSecondLine)
{
    TCurveDataGraph *CD = G->AddLeftCurve(11, true, "z");
    CD->Reset_Add(11, 1);
    for (int i = 0; i <= 10; ++i)
        CD->Point_Add(i, Complex{5, 5});
    CD->Check_Curve();
    CD->Set_ColorIndex(9);
    G->Set_zLBodeType(btAmplPhase);
    G->StyleLayout().FCurves.LineWidth = 2;
    G->StyleLayout().FCurves.StyleSub = gps_Solid;
    Layout();
    ASSERT_EQ(G->DrawCurveList().Count(), 2);
    EXPECT_TRUE(Item(0).IsMainCurve());
    EXPECT_FALSE(Item(1).IsMainCurve());
    // The phase, 45 degrees, on the -200 .. 200 scale of the plot.
    const TRect GR = G->GraphRect();
    const double centre = (GR.Top + GR.Bottom) * 0.5, k = (GR.Bottom - GR.Top) / 400.0;
    // Equal real and imaginary parts give 45 degrees. Rows grow downwards, so a positive phase
    // lies above the centre: with a plot 400 rows high, k is 1 and the point is 45 rows up. The
    // tolerance allows for rounding.
    EXPECT_NEAR(Pt(1, 3).Y, centre - 45 * k, 1.0);
    const QImage img = Paint();
    // A two-pixel pen covers the point's row and the one above.
    EXPECT_EQ(PixelColor(img, Pt(1, 3).X, Pt(1, 3).Y - 1), FadeColor(Color(9), 230, 0.3));
    EXPECT_EQ(PixelColor(img, Pt(0, 3).X, Pt(0, 3).Y - 1), Color(9));
    G->Set_zLBodeType(btLevel);
    G->SizeAll();
    // A level view has no second part, so after sizing the same complex curve yields one item.
    EXPECT_EQ(G->DrawCurveList().Count(), 1);
    // For a phase view the given range is ignored in favour of the fixed scale; for btComplex it
    // comes back unchanged.
    EXPECT_EQ(Get_PhaseRange(btMagPhase, {1, 2}), (TMinMaxRec{-200, 200}));
    EXPECT_EQ(Get_PhaseRange(btComplex, {1, 2}), (TMinMaxRec{1, 2}));
}

TEST_F(CurvesDrawing, SortOnLastSelectedMovesTheFirstSelectedToTheEnd)
{
    TCurveDataGraph *a = Curve([](int) { return 1; }, 0);
    TCurveDataGraph *b = Curve([](int) { return 2; }, 1);
    TCurveDataGraph *c = Curve([](int) { return 3; }, 2);
    Layout();
    TDrawCurveList &L = G->DrawCurveList();
    // With nothing selected the order must stay as it was.
    L.SortOnLastSelected();
    EXPECT_EQ(L.Items(0)->Curve(), a);
    EXPECT_EQ(L.Items(2)->Curve(), c);
    // The curve that moves is a, the first selected one in list order, although b stands first in
    // the selection. The order a, b, c becomes b, c, a.
    Sel.Selected = {b, a};
    L.SortOnLastSelected();
    EXPECT_EQ(L.Items(0)->Curve(), b);
    EXPECT_EQ(L.Items(1)->Curve(), c);
    EXPECT_EQ(L.Items(2)->Curve(), a);
    TCurveDataGraph *none = nullptr;
    EXPECT_FALSE(L.IsPixPointOnCurveManu({0, 0}, none));
}

TEST_F(CurvesDrawing, ItemsReserveThePlotWidthAndKeepTheirBuffers)
{
    TCurveDataGraph *CD = G->AddLeftCurve(100000, false, "big");
    CD->Reset_Add(100000, 0);
    for (int i = 0; i < 100000; ++i)
        CD->Point_Add(i * 1e-4, Complex{5 + std::sin(i * 0.01), 0});
    CD->Check_Curve();
    Layout();
    const int width = G->GraphRectWidth();
    ASSERT_EQ(G->DrawCurveList().Count(), 1);
    // Memory follows the plot width and not the number of points: at a width of 600 the buffer may
    // hold at most 602 entries for 100000 points.
    EXPECT_LE(Item(0).LineBuffer().capacity(), std::size_t(width + 2));
    EXPECT_LE(Item(0).Count(), width + 1);
    const TPoint *before = Item(0).LineBuffer().data();
    G->SizeData();
    // Mapping the data again must reuse the buffer; a changed address would mean a new allocation.
    EXPECT_EQ(Item(0).LineBuffer().data(), before);
    // A curve that goes away leaves no item behind.
    G->Delete_Curve(CD, true);
    EXPECT_EQ(G->DrawCurveList().Count(), 0);
}

TEST_F(CurvesDrawing, RightCurvesOnAHalfDetachedOrdinateUseItsHalf)
{
    G->StyleLayout().FGrid.RightOrdi = gro_Detached_Bottom;
    Curve([](int) { return 10; }, 0, true);
    Layout();
    const TRect GR = G->GraphRect();
    const int mid = int((int64_t(GR.Top) + GR.Bottom) / 2);
    // The value 10 is the top of the range, and the top of the lower half is the middle of the
    // plot.
    EXPECT_EQ(Pt(0, 0).Y, mid);
}

TEST_F(CurvesDrawing, AWidthFromADamagedFileIsHeldToWhatAPenDraws)
{
    TCurveDataGraph *a = Curve([](int) { return 5; }, 0);
    G->StyleLayout().FCurves.LineWidth = std::numeric_limits<int32_t>::max();
    Layout();
    // Selecting the curve in bold mode matters here: adding two pixels to the largest int32_t
    // would overflow unless the width is limited first.
    Sel.Selected = {a};
    const QImage img = Paint(true);
    const TPoint P = Pt(0, 4);
    EXPECT_EQ(PixelColor(img, P.X, P.Y), Color(0));
}

} // namespace
