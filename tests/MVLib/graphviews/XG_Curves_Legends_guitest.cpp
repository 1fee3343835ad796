/*
 * Exercises the legend list box of a curve graph: row order and numbering, selection, mouse and
 * keys, hints, freed curves, drawing, and dragging curves onto a second graph. The fixture ties a
 * list to a graph and replaces the keyboard state, and the tests then send events to the list or
 * its viewport and read the outcome from the rows, the curves, the count of selection reports and
 * the posted messages. The drag tests put a function in the place of the system's drag loop, which
 * carries the drop to the target within the same call. List and graph may go in either order, and
 * tests cover both.
 */
#include "MVLib/graphviews/XG_Curves_Legends.h"

#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_Curves_LegendTree.h"
#include "MVLib/graphforms/XG_Curves_PasteForm.h"
#include "platform/P_Keys.h"
#include "support/GraphFormsScope.h"
#include "support/LegendControlFixture.h"
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Stands in for the keyboard, so that a test decides which modifiers count as held. Key events
// sent by the tests carry no modifiers themselves; code that asks the key source sees these two
// flags.
class THeldKeys : public TKeySource
{
public:
    bool IsKeyDown(int Key) const override
    {
        return (Ctrl && Key == Qt::Key_Control) || (Shift && Key == Qt::Key_Shift);
    }
    // No key is ever reported as pressed, whatever a test has set.
    bool TakeKeyPressed(int) override { return false; }
    bool Ctrl = false;
    bool Shift = false;
};

class LegendList : public legendfixture::TLegendControlTest
{
protected:
    LegendList() : TLegendControlTest(true) {}
    void SetUp() override
    {
        // The key source is in place before the graph and the list are made, so that both run with
        // it from the start.
        Keys_SetSource(&Keys);
        Make_Graph();
        L = std::make_unique<TKGListbox>();
        L->resize(260, 200);
        G->Set_LegendListbox(L.get());
        Link = L.get();
        Watch_Graph();
    }
    void TearDown() override
    {
        L.reset();
        G.reset();
        // The source is a member of this fixture and dies with it, so it must be withdrawn before
        // the fixture ends.
        Keys_SetSource(nullptr);
    }
    std::vector<TCurveDataGraph *> RowCurves() const { return L->Rows().Curves(); }
    // Gives a point in viewport coordinates at the middle height of the row; the caller picks x,
    // which decides between the sample and the text part.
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
        // The double click takes the place of the second press, so the list sees only one ordinary
        // press. The release after it has no button in its state, because the left one is no
        // longer down.
        QMouseEvent dbl(QEvent::MouseButtonDblClick, aAt, L->viewport()->mapToGlobal(aAt),
                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(L->viewport(), &dbl);
        QMouseEvent rel(QEvent::MouseButtonRelease, aAt, L->viewport()->mapToGlobal(aAt),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(L->viewport(), &rel);
    }
    // The event goes straight to the list, so the list needs neither the focus nor an active
    // window for it.
    void Key(int aKey, QEvent::Type aType)
    {
        QKeyEvent e(aType, aKey, Qt::NoModifier);
        QApplication::sendEvent(L.get(), &e);
    }
    // Hints are shown only while the list has the focus, and that needs an active window, hence
    // the wait. An ASSERT that fails here leaves this helper only, not the calling test.
    void ShowFocused()
    {
        L->show();
        L->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(L.get()));
        L->setFocus();
        ASSERT_TRUE(L->hasFocus());
    }

    THeldKeys Keys;
    std::unique_ptr<TKGListbox> L;
};

// ---------------------------------------------------------------------------
// Rows, sorting and counts

TEST_F(LegendList, RowsFollowTheSortingIndexAcrossBothOrdinates)
{
    TCurveDataGraph *a = Left("a"), *b = Right("b"), *c = Left("c");
    // Indexes 30, 10, 20 order the rows b, c, a, and the update then closes the gaps to 1, 2, 3.
    // The right ordinate's b takes part in the same numbering.
    a->Set_SortingIndex(30);
    b->Set_SortingIndex(10);
    c->Set_SortingIndex(20);
    L->UpdateLegends();
    EXPECT_EQ(RowCurves(), (std::vector{b, c, a}));
    EXPECT_EQ(b->SortingIndex(), 1);
    EXPECT_EQ(c->SortingIndex(), 2);
    EXPECT_EQ(a->SortingIndex(), 3);
    EXPECT_EQ(L->Get_Curve(0), b);
    EXPECT_EQ(L->Get_Curve(3), nullptr);
    // Rows outside the range give a null pointer on both sides: -1 below it and 3, one past the
    // last row, above it.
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
    // A null pointer marks the place where a copy is expected. With c2 and c5 selected the rows
    // become c1, c2, copy, c3, c4, c5, copy: 5 curves and 2 copies make 7, numbered 1 to 7.
    const std::vector<TCurveDataGraph *> sources{c[0], c[1], nullptr, c[2], c[3], c[4], nullptr};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->SortingIndex(), int32_t(i + 1)) << i;
        if (sources[i])
            EXPECT_EQ(rows[i], sources[i]) << i;
        else
            EXPECT_TRUE(rows[i]->IsCopy()) << i;
    }
}

TEST_F(LegendList, ACopyWithoutItsSourceStaysOnTop)
{
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *orphan = Left("copy");
    a->Set_SortingIndex(1);
    b->Set_SortingIndex(2);
    // -9 sorts before 1 and 2, so this curve takes the first row and is renumbered to 1, which
    // moves a and b down.
    orphan->Set_SortingIndex(-9);
    L->UpdateLegends();
    EXPECT_EQ(RowCurves(), (std::vector{orphan, a, b}));
    EXPECT_EQ(orphan->SortingIndex(), 1);
}

TEST_F(LegendList, ColumnsAreClampedAndTheCountsSkipWhatTheyShould)
{
    // Column counts are held within 0 to 255: -3 becomes 0 and 300 becomes 255, while 2 and 255
    // itself pass unchanged.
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
    // A null graph is ignored here. The link is undone from the graph's side, by giving it a null
    // list box as below.
    L->Set_Graph(nullptr);
    EXPECT_EQ(L->Graph(), G.get());
    TKGraph_Curves other;
    other.Set_LegendListbox(L.get());
    EXPECT_EQ(L->Graph(), &other);
    EXPECT_EQ(G->LegendListbox(), nullptr) << "the old graph let go of the list";
    // Detached while both still live, which also clears the graph in the list.
    other.Set_LegendListbox(nullptr);
    EXPECT_EQ(L->Graph(), nullptr);
}

// ---------------------------------------------------------------------------
// Selection

TEST_F(LegendList, SelectionComesInRowOrderAndSurvivesARebuild)
{
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *c = Right("c");
    L->UpdateLegends();
    // The last row is selected first, so that the expected a, c shows row order and not the order
    // of the calls.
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
    // Without a selection this call yields every row's curve; the next one yields only the first
    // row's curve, although the focus was last put on b.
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
    // The question has a side effect: with neither selection nor focus it moves the focus to the
    // first row, which the next line sees.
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
    // The sample's width follows the font: four times its pixel size. With a 12 pixel font that is
    // 48, so x = 2 hits the sample and 48 + 10 = 58 hits the text.
    const int32_t sample = 4 * std::abs(QFontInfo(L->font()).pixelSize());

    SelChanged = 0;
    DoubleClick(RowPoint(0, 2));
    EXPECT_EQ(Posted(), (std::vector{int(cMsg_CurveColors)})) << "the sample opens the colours";
    EXPECT_EQ(SelChanged, 1) << "only the first click's release reports";
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 2);

    // The first click of the pair selects row 0, so the duplicate made is of that one curve and
    // the count goes from 2 to 3.
    DoubleClick(RowPoint(0, sample + 10));
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 3) << "the text part duplicates";

    // A hidden curve's row shows the selection again wherever it is hit.
    L->UpdateLegends();
    L->UnSelectAll();
    // Nothing is selected at this point; the first click of the double click selects a, and
    // showing the selection then means showing a.
    a->Set_HideCurve(true);
    L->UpdateLegends();
    // The duplicate has added a row, so the row of a is looked up again. On a visible curve x = 2
    // would open the colours.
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
    // Two columns share the width evenly. In a viewport 260 wide the second one starts at 130, and
    // the click at 132 falls into its sample, not into the text of the first.
    const int32_t half = L->viewport()->width() / 2;
    // Drops the messages gathered so far, so that the count below covers the double click alone.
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
    // Row 2 belongs to c, which is already selected, so the press must not reduce the selection to
    // c.
    QTest::mousePress(L->viewport(), Qt::RightButton, {}, RowPoint(2, 50));
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    EXPECT_EQ(SelChanged, 0);
    QTest::mouseRelease(L->viewport(), Qt::RightButton, {}, RowPoint(2, 50));
    menu.hide();
    EXPECT_TRUE(Posted().empty()) << "the release after a handled press does nothing";

    // An unselected row becomes the selection and the graph hears of it.
    QTest::mousePress(L->viewport(), Qt::RightButton, {}, RowPoint(1, 50));
    EXPECT_EQ(Selected(), (std::vector{b}));
    // Here the focus follows the right press; in the tree it stays where it was.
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
    // The list tells the graph at once, within the release. The tree posts cMsg_LegendSelChanged
    // for the same gesture.
    EXPECT_EQ(SelChanged, 1) << "reported directly";
    EXPECT_TRUE(Posted().empty());

    // 30 pixels under the last row lies beside the rows. This time the request goes out as a
    // message, so the selection is checked after Posted.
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
    // Only the legends dialog is replaced, in a copy of the present hooks: it notes the type it
    // was asked for and returns false, and no modal window holds up the test.
    mine.EditLegends = [&](TKGraph_Curves &, TGraphLegendItemTypes t) {
        opened.push_back(t);
        return false;
    };
    Set_CurveGraphDialogHooks(mine);
    Key(Qt::Key_Return, QEvent::KeyPress);
    // The hooks are shared by the whole program, and the replacement refers to a local vector, so
    // the old ones go back before that vector ends.
    Set_CurveGraphDialogHooks(hooks);
    EXPECT_EQ(opened, (std::vector{glt_Curve}));

    L->Set_CurveSelected(a, true);
    Key(Qt::Key_Escape, QEvent::KeyPress);
    EXPECT_TRUE(Selected().empty());

    L->Set_CurveSelected(a, true);
    Keys.Ctrl = true; // confirms at once
    Key(Qt::Key_Delete, QEvent::KeyPress);
    Keys.Ctrl = false;
    // Of a and b only the selected a was deleted.
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);

    SelChanged = 0;
    // No key presses are sent, so the reports must come from the releases: eight navigation keys
    // give eight reports, and the letter key after them adds none.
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
    // Without a graph the list has no rows and answers -1, as an empty list does.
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
    // The hint window may not exist before the first hint is shown, so a null pointer passes too.
    EXPECT_TRUE(!L->HintWnd() || !L->HintWnd()->isVisible()) << "the legend fits";

    L->ShowItemHint(RowPoint(1, 30));
    ASSERT_NE(L->HintWnd(), nullptr);
    ASSERT_TRUE(L->HintWnd()->isVisible());
    EXPECT_EQ(L->HintRow(), 1);
    EXPECT_EQ(L->HintText(), L->Get_Curve(1)->LegendStr());
    EXPECT_TRUE(L->HintWnd()->windowFlags().testFlag(Qt::ToolTip));
    const QRect r = L->RowRect(1);
    const int32_t h = L->HintWnd()->height();
    // The hint is centred on the 20 pixel row and then raised by 2. With a height of 16 it starts
    // at the row's top, as (20 - 16) / 2 - 2 = 0; with 20 it starts 2 above.
    EXPECT_EQ(L->HintWnd()->pos(),
              L->viewport()->mapToGlobal(QPoint(r.left() + r.width() - 20,
                                                r.top() + (20 - h) / 2 - 2)));

    // Hidden by SelectAll, UnSelectAll, focus loss and leave.
    L->SelectAll();
    EXPECT_FALSE(L->HintWnd()->isVisible());
    EXPECT_EQ(L->HintRow(), -1);
    // Each way of hiding is tried on a visible hint, so the hint is shown again before the next
    // one.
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
    // Both keys count as held, so even a legend that fits its row gets a hint.
    Keys.Ctrl = Keys.Shift = true;
    L->ShowItemHint(RowPoint(0, 30));
    ASSERT_NE(L->HintWnd(), nullptr);
    EXPECT_TRUE(L->HintWnd()->isVisible());
    QStringList sheet;
    a->Add_DataProperties(sheet, {});
    ASSERT_FALSE(sheet.isEmpty());
    // The hint has the legend first, then an empty line, then the curve's property lines, with CR
    // LF between them.
    EXPECT_EQ(L->HintText(), a->LegendStr() + "\r\n\r\n" + sheet.join("\r\n"));
    Keys.Shift = false;
    // The hint from before is taken away first, so that a visible one afterwards could only be
    // new.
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
    // b and c were selected; the freed b no longer counts, although its row is still there.
    EXPECT_EQ(L->NumSelectedCurves(), 1);
    EXPECT_EQ(Selected(), (std::vector{c}));
    EXPECT_FALSE(L->Get_CurveSelected(b));
    std::vector<TCurveDataGraph *> all;
    L->GetAllOrSelCurves(all);
    // The selection wins while a living curve is in it. Once it is cleared, the call gives all
    // living curves, a and c.
    EXPECT_EQ(all, (std::vector{c}));
    L->UnSelectAll();
    all.clear();
    L->GetAllOrSelCurves(all);
    EXPECT_EQ(all, (std::vector{a, c}));
    L->show();
    const QImage shot = L->grab().toImage(); // draws no freed curve
    EXPECT_FALSE(shot.isNull());
    // Sorting drops the empty row, so c moves from the third row to the second and is numbered 2.
    L->SortOnCDSortingIndex(true);
    EXPECT_EQ(RowCurves(), (std::vector{a, c}));
    EXPECT_EQ(c->SortingIndex(), 2);
}

TEST_F(LegendList, WhenTheGraphGoesTheListLetsGoAndStaysUsable)
{
    Left("a");
    Left("b");
    L->UpdateLegends();
    // The graph goes while rows are selected, so the list must give up rows and selection
    // together.
    L->SelectAll();
    L->show();
    G.reset();
    EXPECT_EQ(L->Graph(), nullptr);
    EXPECT_EQ(L->Rows().Count(), 0);
    EXPECT_EQ(L->NumSelectedCurves(), -1);
    // Mouse, keys, update and painting are each tried once more, since each of them would
    // otherwise work on the graph that is gone.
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
    // The graph goes on updating and taking curves without its list. Its selection count then
    // falls back to -1.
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
    // The pictures are cut by RowRect, which counts from the viewport's corner. That fits a
    // picture of the whole list because the list has no frame.
    const QImage before = L->grab().toImage();
    L->Set_CurveSelected(L->Get_Curve(1), true);
    const QImage after = L->grab().toImage();
    const QRect r0 = L->RowRect(0), r1 = L->RowRect(1);
    EXPECT_EQ(before.copy(r0), after.copy(r0)) << "row 0 unchanged";
    EXPECT_NE(before.copy(r1), after.copy(r1)) << "row 1 drawn selected";
    // LegendWidth is filled in by painting, which is why the hint tests grab the list before they
    // ask for a hint.
    EXPECT_GT(L->Get_Curve(0)->LegendWidth, 0) << "drawing measures the legend";
}

// ---------------------------------------------------------------------------
// Dragging curves onto another graph

// Carries every drag to aTarget's centre as the window system would: enter,
// move and drop, with aDuring run first while the drag is under way.
class TDropOn
{
public:
    TDropOn(QWidget *aTarget, std::function<void()> aDuring = {})
    {
        // The function takes its own copies of the target pointer and of aDuring, so it does not
        // lean on this object. The target must outlive every drag made while it is installed.
        Set_DragExecProc([aTarget, aDuring](QDrag &d) {
            ++Drags();
            if (aDuring)
                aDuring();
            const QPoint at = aTarget->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, d.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(aTarget, &enter);
            // A target that refuses the enter event gets neither move nor drop, and the source is
            // told that nothing was done.
            if (!enter.isAccepted())
                return Qt::IgnoreAction;
            QDragMoveEvent move(at, Qt::CopyAction, d.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(aTarget, &move);
            QDropEvent drop(QPointF(at), Qt::CopyAction, d.mimeData(), Qt::LeftButton, {});
            QApplication::sendEvent(aTarget, &drop);
            return drop.isAccepted() ? Qt::CopyAction : Qt::IgnoreAction;
        });
    }
    // Ends the replacement with the scope. Tests that drag twice therefore put each TDropOn in a
    // block of its own.
    ~TDropOn() { Set_DragExecProc(nullptr); }
    // One count serves all objects of this class and outlives them, so LegendDrag sets it back to
    // 0 before each test. Refused drags count as well.
    static int &Drags()
    {
        static int n = 0;
        return n;
    }
};

// Adds a second graph as the drop target, and one curve on each ordinate of the source graph, so
// that a selection can cover both ordinates or only one.
class LegendDrag : public LegendList
{
protected:
    void SetUp() override
    {
        // The base comes first, because Left and Right need the source graph and the list it
        // makes.
        LegendList::SetUp();
        T2 = std::make_unique<TKGraph_Curves>();
        T2->resize(400, 300);
        T2->SizeAll();
        A = Left("left curve");
        B = Right("right curve");
        L->UpdateLegends();
        L->show();
        TDropOn::Drags() = 0;
    }
    void TearDown() override
    {
        T2.reset();
        LegendList::TearDown();
    }
    // Presses on a selected row and moves beyond the start-drag distance.
    void DragRow(QWidget *aViewport, QPoint aAt)
    {
        QTest::mousePress(aViewport, Qt::LeftButton, {}, aAt);
        // The first move stays within the start distance and the second goes past it. With Qt's
        // usual distance of 10 the moves are 3 and 18 pixels.
        for (int dx : {3, QApplication::startDragDistance() + 8}) {
            const QPoint p = aAt + QPoint(dx, 0);
            QMouseEvent e(QEvent::MouseMove, p, aViewport->mapToGlobal(p), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(aViewport, &e);
        }
        // The replaced drag loop takes no release from the system, so the button is let go here to
        // end the gesture.
        QTest::mouseRelease(aViewport, Qt::LeftButton, {}, aAt);
    }
    int32_t TargetCurves() const
    {
        return T2->zLCurveDataList()->Get_NumCurves() + T2->zRCurveDataList()->Get_NumCurves();
    }
    std::unique_ptr<TKGraph_Curves> T2;
    // Both curves belong to the source graph; once it or the curve is gone, these pointers must
    // not be followed.
    TCurveDataGraph *A = nullptr;
    TCurveDataGraph *B = nullptr;
};

TEST_F(LegendDrag, CurvesOfBothOrdinatesArriveAsCopiesWithoutAQuestion)
{
    L->SelectAll();
    TDropOn drop(T2.get());
    DragRow(L->viewport(), RowPoint(0, 60));
    ASSERT_EQ(TDropOn::Drags(), 1);
    ASSERT_EQ(T2->zLCurveDataList()->Get_NumCurves(), 1);
    ASSERT_EQ(T2->zRCurveDataList()->Get_NumCurves(), 1);
    const TCurveDataGraph *l = T2->zLCurveDataList()->Get_Curve(0);
    const TCurveDataGraph *r = T2->zRCurveDataList()->Get_Curve(0);
    EXPECT_EQ(l->LegendStr(), A->LegendStr());
    EXPECT_EQ(r->LegendStr(), B->LegendStr());
    EXPECT_TRUE(l->IsCopy());
    EXPECT_TRUE(r->IsCopy());
    EXPECT_EQ(l->NumPoints(), 8);
    // The copy has an identifier of its own, so it cannot be taken for its source.
    EXPECT_NE(l->ID(), A->ID());
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1) << "the source keeps its curves";
    EXPECT_EQ(L->CurveDragObj(), nullptr) << "the drag object lives for one drag";
}

TEST_F(LegendDrag, CurvesOfOneOrdinateAreAskedForAndACancelChangesNothing)
{
    const TGraphFormsScope forms;
    L->Set_CurveSelected(A, true);
    {
        TDropOn drop(T2.get());
        // The answer is prepared before the drag, because the question opens inside the drop and
        // DragRow returns only once it is closed.
        Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) { F->reject(); });
        DragRow(L->viewport(), RowPoint(L->Rows().RowOf(A), 60));
    }
    // The drag did run to the target; it is the cancelled question that keeps the target empty.
    EXPECT_EQ(TDropOn::Drags(), 1);
    EXPECT_EQ(TargetCurves(), 0);
    EXPECT_EQ(G->zLCurveDataList()->Get_NumCurves(), 1);
    EXPECT_EQ(L->Rows().Count(), 2);

    {
        TDropOn drop(T2.get());
        Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) { F->accept(); });
        DragRow(L->viewport(), RowPoint(L->Rows().RowOf(A), 60));
    }
    ASSERT_EQ(TargetCurves(), 1);
    EXPECT_EQ(T2->zLCurveDataList()->Get_Curve(0)->LegendStr(), A->LegendStr());
}

// The event loop runs while the drag is under way: what went meanwhile is
// left out, and a drag whose source graph went drops nothing.
TEST_F(LegendDrag, ACurveFreedDuringTheDragIsLeftOut)
{
    const TGraphFormsScope forms;
    L->SelectAll();
    // The curve is deleted after the drag has started and before the target sees it, so the choice
    // of curves has to be made again at the drop.
    TDropOn drop(T2.get(), [this] { G->Delete_Curve(A, false); });
    // One ordinate is left: the question comes.
    Answer_NextModal<TForm_PasteCurves>([](TForm_PasteCurves *F) { F->accept(); });
    DragRow(L->viewport(), RowPoint(0, 60));
    ASSERT_EQ(TDropOn::Drags(), 1);
    ASSERT_EQ(TargetCurves(), 1);
    // Dropped on the plot, the question proposes the left ordinate.
    EXPECT_EQ(T2->zLCurveDataList()->Get_Curve(0)->LegendStr(), B->LegendStr());
}

TEST_F(LegendDrag, ADragWhoseSourceGraphWentDropsNothing)
{
    L->SelectAll();
    // The whole source graph goes in the middle of the drag. The list outlives it and is still
    // inside its own mouse handling when the drag returns.
    TDropOn drop(T2.get(), [this] { G.reset(); });
    DragRow(L->viewport(), RowPoint(0, 60));
    ASSERT_EQ(TDropOn::Drags(), 1);
    EXPECT_EQ(TargetCurves(), 0);
    EXPECT_EQ(L->Graph(), nullptr);
    EXPECT_EQ(L->CurveDragObj(), nullptr);
}

TEST_F(LegendDrag, NothingSelectedStartsNoDragAndAForeignDropIsRefused)
{
    TDropOn drop(T2.get());
    L->UnSelectAll();
    // Called directly, since a press on a row would select it and give the drag something to
    // carry.
    L->startDrag(Qt::CopyAction);
    EXPECT_EQ(TDropOn::Drags(), 0);

    QMimeData foreign;
    // The format name is the right one, but the data did not come from a legend control. The name
    // alone must not get the drop accepted.
    foreign.setData(QString::fromLatin1(cMime_MVLibDragObject), "1");
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &foreign, Qt::LeftButton, {});
    QApplication::sendEvent(T2.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

TEST_F(LegendDrag, TheTreeDragsItsSelectedCurvesToo)
{
    auto tree = std::make_unique<TKGTreeview>();
    tree->resize(260, 200);
    // The list is detached first, so the tree is the only legend control of the graph in this
    // test.
    G->Set_LegendListbox(nullptr);
    G->Set_LegendTreeview(tree.get());
    G->UpdateLegends();
    tree->show();
    tree->SelectAll();
    TDropOn drop(T2.get());
    DragRow(tree->viewport(), tree->NodeRect(0).center());
    ASSERT_EQ(TDropOn::Drags(), 1);
    // Both ordinates are in the selection, so no question comes and each curve arrives once.
    EXPECT_EQ(TargetCurves(), 2);
    EXPECT_EQ(tree->CurveDragObj(), nullptr);
    // The tree goes before its graph, which has to drop its pointer to it.
    tree.reset();
    EXPECT_EQ(G->LegendTreeview(), nullptr);
}

} // namespace


namespace {

// The picture a user sees: the graph with its legend list beside it, two
// rows selected, one curve hidden, and the hint of a legend too long for the
// list. With ORYX_PICTURES set the picture is saved there.
TEST_F(LegendList, AGraphWithItsLegendListSelectionHiddenCurveAndHint)
{
    G->resize(520, 360);
    L->resize(240, 360);
    const char *names[] = {"Front left", "Front right", "Centre",
                           "Surround left, measured at the rear aisle, 1/3 octave smoothing",
                           "Surround right"};
    std::vector<TCurveDataGraph *> curves;
    for (int c = 0; c < 5; ++c) {
        TCurveDataGraph *CD = G->AddLeftCurve(60, false, names[c]);
        // x runs from 0 to 59 / 6, about 9.8. Each curve is raised by its number and flattened by
        // 0.4 per step, so amplitudes fall from 3 to 1.4 and the curves stay apart in the picture.
        for (int i = 0; i < 60; ++i)
            CD->Point_Add(i / 6.0, std::sin(i / 9.0 + c) * (3 - c * 0.4) + c, 0.0);
        CD->Check_Curve();
        curves.push_back(CD);
    }
    G->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
    curves[2]->Set_HideCurve(true);
    L->Set_CurveSelected(curves[1], true);
    L->Set_CurveSelected(curves[3], true);
    L->SetFocusCurve(curves[3]);
    // The selection was set by calls and not by a gesture, so the graph is told of it by hand
    // before it is drawn.
    G->GraphLegendListSelChanged();
    G->show();
    ShowFocused();
    const QImage list = L->grab().toImage(); // drawing the rows measures the legends
    const int32_t row = L->Rows().RowOf(curves[3]);
    L->ShowItemHint(RowPoint(row, 60));
    ASSERT_NE(L->HintWnd(), nullptr);
    ASSERT_TRUE(L->HintWnd()->isVisible());

    const QImage graph = G->grab().toImage();
    const QImage hint = L->HintWnd()->grab().toImage();
    const QPoint listAt(graph.width(), 0);
    // The hint is a window with screen coordinates. Taking off the list's screen origin and adding
    // the list's place in the picture puts it where the user would see it.
    const QPoint hintAt = listAt + (L->HintWnd()->pos() - L->mapToGlobal(QPoint(0, 0)));
    // The hint reaches past the list; the picture grows to hold it.
    QImage all(std::max(listAt.x() + list.width(), hintAt.x() + hint.width()) + 4,
               std::max(graph.height(), hintAt.y() + hint.height()) + 4, QImage::Format_RGB32);
    all.fill(Qt::white);
    {
        // The painter lives in its own block, so that it has finished with the image before the
        // image is saved.
        QPainter p(&all);
        p.drawImage(0, 0, graph);
        p.drawImage(listAt, list);
        p.drawImage(hintAt, hint);
    }
    // The hidden curve's row has no sample: its start shows the background.
    const QPoint vp = L->viewport()->mapTo(L.get(), QPoint(0, 0));
    // Counts the colours of seven pixels, from 1 to 7 right of the row's start, at its middle
    // height. One colour means plain background, more mean that a sample is drawn there. Neither
    // row asked about is selected.
    const auto distinct = [&](TCurveDataGraph *CD) {
        const QRect r = L->RowRect(L->Rows().RowOf(CD)).translated(vp);
        QSet<QRgb> colours;
        for (int x = r.left() + 1; x < r.left() + 8; ++x)
            colours.insert(list.pixel(x, r.center().y()));
        return colours.size();
    };
    EXPECT_EQ(distinct(curves[2]), 1);
    EXPECT_GT(distinct(curves[0]), 1);
    // With the variable unset or empty no file is written, and the checks above still stand on
    // their own.
    if (const QByteArray dir = qgetenv("ORYX_PICTURES"); !dir.isEmpty())
        all.save(QString::fromLocal8Bit(dir) + "/legend_list.png");
    L->HideItemHint();
}

} // namespace
