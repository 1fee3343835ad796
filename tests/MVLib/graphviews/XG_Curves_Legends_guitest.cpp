#include "MVLib/graphviews/XG_Curves_Legends.h"

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "platform/P_Keys.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class THeldKeys : public TKeySource
{
public:
    bool IsKeyDown(int Key) const override
    {
        return (Ctrl && Key == Qt::Key_Control) || (Shift && Key == Qt::Key_Shift);
    }
    bool TakeKeyPressed(int) override { return false; }
    bool Ctrl = false;
    bool Shift = false;
};

// Records the private messages the legend list posts to its graph.
class TMessageLog : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *e) override
    {
        const int t = int(e->type());
        if (t == cMsg_CurveColors || t == cMsg_CurvesUnSelectAll || t == cMsg_LegendSelChanged) {
            const auto *m = static_cast<TMVMessageEvent *>(e);
            if (m->WParam() == 0 && m->LParam() == 0)
                Msgs.push_back(t);
        }
        return false;
    }
    std::vector<int> Msgs;
};

class LegendList : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override
    {
        Keys_SetSource(&Keys);
        G = std::make_unique<TKGraph_Curves>();
        G->resize(400, 300);
        L = std::make_unique<TKGListbox>();
        L->resize(260, 200);
        G->Set_LegendListbox(L.get());
        G->installEventFilter(&Log);
        G->OnSelChangedCurves = [this](TSender) { ++SelChanged; };
    }
    void TearDown() override
    {
        L.reset();
        G.reset();
        Keys_SetSource(nullptr);
    }
    static TCurveDataGraph *Filled(TCurveDataGraph *CD)
    {
        for (int i = 0; i < 8; ++i)
            CD->Point_Add(i + 1.0, i * 0.5, 0.0);
        CD->Check_Curve();
        return CD;
    }
    TCurveDataGraph *Left(const QString &aLegend)
    {
        return Filled(G->AddLeftCurve(8, false, aLegend));
    }
    TCurveDataGraph *Right(const QString &aLegend)
    {
        return Filled(G->AddRightCurve(8, false, aLegend));
    }
    std::vector<TCurveDataGraph *> RowCurves() const { return L->Rows().Curves(); }
    std::vector<TCurveDataGraph *> Selected() const
    {
        std::vector<TCurveDataGraph *> v;
        L->GetSelCurves(v);
        return v;
    }
    QPoint RowPoint(int32_t aRow, int32_t aX) const
    {
        return {aX, L->RowRect(aRow).center().y()};
    }
    void Click(QPoint aAt, Qt::MouseButton aButton = Qt::LeftButton,
               Qt::KeyboardModifiers aMods = {})
    {
        QTest::mouseClick(L->viewport(), aButton, aMods, aAt);
    }
    void DoubleClick(QPoint aAt)
    {
        // As the window system sends it: press, release, double click, release.
        Click(aAt);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, aAt, L->viewport()->mapToGlobal(aAt),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(L->viewport(), &dbl);
        QMouseEvent rel(QEvent::MouseButtonRelease, aAt, L->viewport()->mapToGlobal(aAt),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(L->viewport(), &rel);
    }
    void Key(int aKey, QEvent::Type aType)
    {
        QKeyEvent e(aType, aKey, Qt::NoModifier);
        QApplication::sendEvent(L.get(), &e);
    }
    std::vector<int> Posted()
    {
        QCoreApplication::sendPostedEvents(G.get());
        return std::exchange(Log.Msgs, {});
    }
    void ShowFocused()
    {
        L->show();
        L->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(L.get()));
        L->setFocus();
        ASSERT_TRUE(L->hasFocus());
    }

    THeldKeys Keys;
    TMessageLog Log;
    std::unique_ptr<TKGraph_Curves> G;
    std::unique_ptr<TKGListbox> L;
    int SelChanged = 0;
};

// ---------------------------------------------------------------------------
// Rows, sorting and counts

TEST_F(LegendList, RowsFollowTheSortingIndexAcrossBothOrdinates)
{
    TCurveDataGraph *a = Left("a"), *b = Right("b"), *c = Left("c");
    a->SortingIndex = 30;
    b->SortingIndex = 10;
    c->SortingIndex = 20;
    L->UpdateLegends();
    EXPECT_EQ(RowCurves(), (std::vector{b, c, a}));
    EXPECT_EQ(b->SortingIndex, 1);
    EXPECT_EQ(c->SortingIndex, 2);
    EXPECT_EQ(a->SortingIndex, 3);
    EXPECT_EQ(L->Get_Curve(0), b);
    EXPECT_EQ(L->Get_Curve(3), nullptr);
    EXPECT_EQ(L->Get_Curve(-1), nullptr);
}

TEST_F(LegendList, CopiesFollowTheirSourceAndAreRenumbered)
{
    std::vector<TCurveDataGraph *> c;
    for (int i = 1; i <= 5; ++i)
        c.push_back(Left(QString("c%1").arg(i)));
    L->UpdateLegends();
    L->Set_CurveSelected(c[1], true);
    L->Set_CurveSelected(c[4], true);
    G->Execute_CurvesDuplicate();
    const std::vector<TCurveDataGraph *> rows = RowCurves();
    ASSERT_EQ(rows.size(), 7u);
    const std::vector<TCurveDataGraph *> sources{c[0], c[1], nullptr, c[2], c[3], c[4], nullptr};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->SortingIndex, int32_t(i + 1)) << i;
        if (sources[i])
            EXPECT_EQ(rows[i], sources[i]) << i;
        else
            EXPECT_TRUE(rows[i]->IsCopy()) << i;
    }
}

TEST_F(LegendList, ACopyWithoutItsSourceStaysOnTop)
{
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *orphan = Left("copy");
    a->SortingIndex = 1;
    b->SortingIndex = 2;
    orphan->SortingIndex = -9;
    L->UpdateLegends();
    EXPECT_EQ(RowCurves(), (std::vector{orphan, a, b}));
    EXPECT_EQ(orphan->SortingIndex, 1);
}

TEST_F(LegendList, ColumnsAreClampedAndTheCountsSkipWhatTheyShould)
{
    struct
    {
        int32_t Set, Got;
    } cases[] = {{-3, 0}, {2, 2}, {255, 255}, {300, 255}};
    for (const auto &c : cases) {
        L->Set_NumColumns(c.Set);
        EXPECT_EQ(L->Columns(), c.Got) << c.Set;
    }
    EXPECT_EQ(L->NumSelectedCurves(), -1) << "no rows";
    EXPECT_FALSE(L->HasLegends(true));
    EXPECT_TRUE(L->HasLegends(false)) << "the list exists";
    Left("a")->Set_HideCurve(true);
    Left("b");
    Left("c");
    L->UpdateLegends();
    EXPECT_EQ(L->NumLegends(false), 3);
    EXPECT_EQ(L->NumLegends(true), 2);
    EXPECT_EQ(L->NumSelectedCurves(), 0);
    EXPECT_EQ(G->NumLegends(false), 3);
}

TEST_F(LegendList, WritingNoGraphLeavesTheGraphAttached)
{
    L->Set_Graph(nullptr);
    EXPECT_EQ(L->Graph(), G.get());
    TKGraph_Curves other;
    other.Set_LegendListbox(L.get());
    EXPECT_EQ(L->Graph(), &other);
    EXPECT_EQ(G->LegendListbox(), nullptr) << "the old graph let go of the list";
    other.Set_LegendListbox(nullptr);
    EXPECT_EQ(L->Graph(), nullptr);
}

// ---------------------------------------------------------------------------
// Selection

TEST_F(LegendList, SelectionComesInRowOrderAndSurvivesARebuild)
{
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *c = Right("c");
    L->UpdateLegends();
    L->Set_CurveSelected(c, true);
    L->Set_CurveSelected(a, true);
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    EXPECT_TRUE(G->Get_CurveSelected(c));
    EXPECT_FALSE(G->Get_CurveSelected(b));
    EXPECT_EQ(G->NumSelectedCurves(), 2);
    L->UpdateLegends();
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    L->Set_CurveSelected(a, false);
    EXPECT_EQ(Selected(), (std::vector{c}));

    // The focus moves alone.
    L->SetFocusCurve(b);
    EXPECT_EQ(L->GetSelCurve(), b);
    EXPECT_EQ(Selected(), (std::vector{c}));

    std::vector<TCurveDataGraph *> all;
    L->UnSelectAll();
    L->GetAllOrSelCurves(all);
    EXPECT_EQ(all, (std::vector{a, b, c}));
    std::vector<TCurveDataGraph *> first;
    L->GetSelOrFirstCurves(first);
    EXPECT_EQ(first, (std::vector{a}));
    L->SelectAll();
    EXPECT_EQ(L->NumSelectedCurves(), 3);
}

TEST_F(LegendList, SelOrFirstCurveFocusesTheFirstRow)
{
    TCurveDataGraph *a = Left("a");
    Left("b");
    L->UpdateLegends();
    EXPECT_EQ(L->GetSelCurve(), nullptr);
    EXPECT_EQ(L->GetSelOrFirstCurve(), a);
    EXPECT_EQ(L->GetSelCurve(), a);
}

// ---------------------------------------------------------------------------
// Mouse and keys

TEST_F(LegendList, DoubleClickZonesOpenColoursDuplicateOrShow)
{
    L->show();
    TCurveDataGraph *a = Left("a");
    Left("b");
    L->UpdateLegends();
    const int32_t sample = 4 * std::abs(QFontInfo(L->font()).pixelSize());

    SelChanged = 0;
    DoubleClick(RowPoint(0, 2));
    EXPECT_EQ(Posted(), (std::vector{int(cMsg_CurveColors)})) << "the sample opens the colours";
    EXPECT_EQ(SelChanged, 1) << "only the first click's release reports";
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 2);

    DoubleClick(RowPoint(0, sample + 10));
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 3) << "the text part duplicates";

    // A hidden curve's row shows the selection again wherever it is hit.
    L->UpdateLegends();
    L->UnSelectAll();
    a->Set_HideCurve(true);
    L->UpdateLegends();
    const int32_t row = L->Rows().RowOf(a);
    DoubleClick(RowPoint(row, 2));
    EXPECT_FALSE(a->HideCurve());
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 3);
}

TEST_F(LegendList, DoubleClickColumnsFollowTheColumnCount)
{
    L->show();
    Left("a");
    L->UpdateLegends();
    L->Set_NumColumns(2);
    const int32_t half = L->viewport()->width() / 2;
    Posted();
    DoubleClick(RowPoint(0, half + 2));
    std::vector<int> posted = Posted();
    EXPECT_EQ(std::count(posted.begin(), posted.end(), int(cMsg_CurveColors)), 1)
        << "the sample of the second column";
}

TEST_F(LegendList, ARightClickKeepsAMultipleSelectionForThePopup)
{
    L->show();
    QMenu menu;
    menu.addAction("x");
    L->Set_PopupMenu(&menu);
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *c = Left("c");
    L->UpdateLegends();
    L->Set_CurveSelected(a, true);
    L->Set_CurveSelected(c, true);
    SelChanged = 0;
    QTest::mousePress(L->viewport(), Qt::RightButton, {}, RowPoint(2, 50));
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    EXPECT_EQ(SelChanged, 0);
    QTest::mouseRelease(L->viewport(), Qt::RightButton, {}, RowPoint(2, 50));
    menu.hide();
    EXPECT_TRUE(Posted().empty()) << "the release after a handled press does nothing";

    // An unselected row becomes the selection and the graph hears of it.
    QTest::mousePress(L->viewport(), Qt::RightButton, {}, RowPoint(1, 50));
    EXPECT_EQ(Selected(), (std::vector{b}));
    EXPECT_EQ(L->GetSelCurve(), b);
    EXPECT_EQ(SelChanged, 1);
    QTest::mouseRelease(L->viewport(), Qt::RightButton, {}, RowPoint(1, 50));
    menu.hide();
}

TEST_F(LegendList, AReleaseOnARowReportsAndBesideTheRowsUnselects)
{
    L->show();
    TCurveDataGraph *a = Left("a");
    Left("b");
    L->UpdateLegends();
    SelChanged = 0;
    Click(RowPoint(0, 50));
    EXPECT_EQ(Selected(), (std::vector{a}));
    EXPECT_EQ(SelChanged, 1) << "reported directly";
    EXPECT_TRUE(Posted().empty());

    Click(QPoint(50, L->RowRect(1).bottom() + 30));
    EXPECT_EQ(Posted(), (std::vector{int(cMsg_CurvesUnSelectAll)}));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(LegendList, KeysStartTheGraphCommands)
{
    L->show();
    TCurveDataGraph *a = Left("a");
    Left("b");
    L->UpdateLegends();
    std::vector<TGraphLegendItemTypes> opened;
    TCurveGraphDialogHooks hooks = CurveGraphDialogHooks();
    TCurveGraphDialogHooks mine = hooks;
    mine.EditLegends = [&](TKGraph_Curves &, TGraphLegendItemTypes t) {
        opened.push_back(t);
        return false;
    };
    Set_CurveGraphDialogHooks(mine);
    Key(Qt::Key_Return, QEvent::KeyPress);
    Set_CurveGraphDialogHooks(hooks);
    EXPECT_EQ(opened, (std::vector{glt_Curve}));

    L->Set_CurveSelected(a, true);
    Key(Qt::Key_Escape, QEvent::KeyPress);
    EXPECT_TRUE(Selected().empty());

    L->Set_CurveSelected(a, true);
    Keys.Ctrl = true; // confirms at once
    Key(Qt::Key_Delete, QEvent::KeyPress);
    Keys.Ctrl = false;
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);

    SelChanged = 0;
    for (int k : {Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_Left,
                  Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        Key(k, QEvent::KeyRelease);
    EXPECT_EQ(SelChanged, 8);
    Key(Qt::Key_A, QEvent::KeyRelease);
    EXPECT_EQ(SelChanged, 8);
}

TEST_F(LegendList, WithoutAGraphGesturesAndKeysDoNothing)
{
    G->Set_LegendListbox(nullptr);
    ASSERT_EQ(L->Graph(), nullptr);
    L->show();
    Click(QPoint(20, 20));
    DoubleClick(QPoint(20, 10));
    Key(Qt::Key_Delete, QEvent::KeyPress);
    Key(Qt::Key_Up, QEvent::KeyRelease);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(L->NumSelectedCurves(), -1);
    L->UpdateLegends();
    EXPECT_EQ(L->Rows().Count(), 0);
}

// ---------------------------------------------------------------------------
// Hints

TEST_F(LegendList, AHintShowsALegendThatDoesNotFitBesideItsRow)
{
    Left("short");
    Left(QString("a legend far too long for the list: ").repeated(4));
    L->UpdateLegends();
    ShowFocused();
    L->grab(); // the rows are drawn, which measures the legends
    L->ShowItemHint(RowPoint(0, 30));
    EXPECT_TRUE(!L->HintWnd() || !L->HintWnd()->isVisible()) << "the legend fits";

    L->ShowItemHint(RowPoint(1, 30));
    ASSERT_NE(L->HintWnd(), nullptr);
    ASSERT_TRUE(L->HintWnd()->isVisible());
    EXPECT_EQ(L->HintRow(), 1);
    EXPECT_EQ(L->HintText(), L->Get_Curve(1)->LegendStr());
    EXPECT_TRUE(L->HintWnd()->windowFlags().testFlag(Qt::ToolTip));
    const QRect r = L->RowRect(1);
    const int32_t h = L->HintWnd()->height();
    EXPECT_EQ(L->HintWnd()->pos(),
              L->viewport()->mapToGlobal(QPoint(r.left() + r.width() - 20,
                                                r.top() + (20 - h) / 2 - 2)));

    // Hidden by SelectAll, UnSelectAll, focus loss and leave.
    L->SelectAll();
    EXPECT_FALSE(L->HintWnd()->isVisible());
    EXPECT_EQ(L->HintRow(), -1);
    L->ShowItemHint(RowPoint(1, 30));
    L->UnSelectAll();
    EXPECT_FALSE(L->HintWnd()->isVisible());
    L->ShowItemHint(RowPoint(1, 30));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(L.get(), &leave);
    EXPECT_FALSE(L->HintWnd()->isVisible());
    L->ShowItemHint(RowPoint(1, 30));
    L->clearFocus();
    EXPECT_FALSE(L->HintWnd()->isVisible());
    L->ShowItemHint(RowPoint(1, 30));
    EXPECT_FALSE(L->HintWnd()->isVisible()) << "only while the list has the focus";
}

TEST_F(LegendList, WithCtrlShiftEveryLegendHintsWithItsProperties)
{
    TCurveDataGraph *a = Left("short");
    L->UpdateLegends();
    ShowFocused();
    L->grab();
    Keys.Ctrl = Keys.Shift = true;
    L->ShowItemHint(RowPoint(0, 30));
    ASSERT_NE(L->HintWnd(), nullptr);
    EXPECT_TRUE(L->HintWnd()->isVisible());
    QStringList sheet;
    a->Add_DataProperties(sheet, {});
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_EQ(L->HintText(), a->LegendStr() + "\r\n\r\n" + sheet.join("\r\n"));
    Keys.Shift = false;
    L->HideItemHint();
    L->ShowItemHint(RowPoint(0, 30));
    EXPECT_FALSE(L->HintWnd()->isVisible()) << "Ctrl alone is not enough";
}

// ---------------------------------------------------------------------------
// Freed curves and a graph that goes

TEST_F(LegendList, ARowOfAFreedCurveKeepsItsPlaceAndIsLeftOut)
{
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *c = Left("c");
    L->UpdateLegends();
    L->Set_CurveSelected(b, true);
    L->Set_CurveSelected(c, true);
    G->Delete_Curve(b, true); // no update: the row stays
    ASSERT_EQ(L->Rows().Count(), 3);
    EXPECT_EQ(L->Get_Curve(1), nullptr);
    EXPECT_EQ(L->NumLegends(false), 2);
    EXPECT_EQ(L->NumSelectedCurves(), 1);
    EXPECT_EQ(Selected(), (std::vector{c}));
    EXPECT_FALSE(L->Get_CurveSelected(b));
    std::vector<TCurveDataGraph *> all;
    L->GetAllOrSelCurves(all);
    EXPECT_EQ(all, (std::vector{c}));
    L->UnSelectAll();
    all.clear();
    L->GetAllOrSelCurves(all);
    EXPECT_EQ(all, (std::vector{a, c}));
    L->show();
    const QImage shot = L->grab().toImage(); // draws no freed curve
    EXPECT_FALSE(shot.isNull());
    L->SortOnCDSortingIndex(true);
    EXPECT_EQ(RowCurves(), (std::vector{a, c}));
    EXPECT_EQ(c->SortingIndex, 2);
}

TEST_F(LegendList, WhenTheGraphGoesTheListLetsGoAndStaysUsable)
{
    Left("a");
    Left("b");
    L->UpdateLegends();
    L->SelectAll();
    L->show();
    G.reset();
    EXPECT_EQ(L->Graph(), nullptr);
    EXPECT_EQ(L->Rows().Count(), 0);
    EXPECT_EQ(L->NumSelectedCurves(), -1);
    Click(QPoint(20, 10));
    Key(Qt::Key_Delete, QEvent::KeyPress);
    Key(Qt::Key_Down, QEvent::KeyRelease);
    L->UpdateLegends();
    L->grab();
}

TEST_F(LegendList, AListThatGoesFirstIsLetGoByTheGraph)
{
    Left("a");
    L->UpdateLegends();
    L.reset();
    EXPECT_EQ(G->LegendListbox(), nullptr);
    G->UpdateLegends();
    Left("b");
    G->UpdateGraph(TGraphAxisSet{});
    EXPECT_EQ(G->NumSelectedCurves(), -1);
}

// ---------------------------------------------------------------------------
// Drawing

TEST_F(LegendList, RowsAreTwentyPixelsAcrossTheWidthWithSelectedOnesEmphasised)
{
    Left("a");
    Left("b");
    L->UpdateLegends();
    L->show();
    EXPECT_EQ(L->RowRect(0).height(), cLegendRowHeight);
    EXPECT_EQ(L->RowRect(1).top(), cLegendRowHeight);
    EXPECT_EQ(L->RowRect(0).width(), L->viewport()->width());
    EXPECT_EQ(L->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(L->selectionMode(), QAbstractItemView::ExtendedSelection);
    const QImage before = L->grab().toImage();
    L->Set_CurveSelected(L->Get_Curve(1), true);
    const QImage after = L->grab().toImage();
    const QRect r0 = L->RowRect(0), r1 = L->RowRect(1);
    EXPECT_EQ(before.copy(r0), after.copy(r0)) << "row 0 unchanged";
    EXPECT_NE(before.copy(r1), after.copy(r1)) << "row 1 drawn selected";
    EXPECT_GT(L->Get_Curve(0)->LegendWidth, 0) << "drawing measures the legend";
}

} // namespace
