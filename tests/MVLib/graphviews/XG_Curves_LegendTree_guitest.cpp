/*
 * Drives the legend tree of a curve graph through its public calls, its model and real mouse
 * events. The tests add curves to the graph, have UpdateLegends rebuild the nodes, and then
 * compare node order, selection, check states and hint with the curves. Check box changes and
 * mouse releases reach the graph through posted messages, so a test has to deliver or collect
 * these before it looks at their effect.
 */
#include "MVLib/graphviews/XG_Curves_LegendTree.h"

#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "support/LegendControlFixture.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class LegendTree : public legendfixture::TLegendControlTest
{
protected:
    LegendTree() : TLegendControlTest(false) {}
    // The graph must exist before the tree is attached to it. T stays the owner of the tree; Link
    // only gets its plain pointer.
    void SetUp() override
    {
        Make_Graph();
        T = std::make_unique<TKGTreeview>();
        T->resize(260, 200);
        T->Set_ShowCheckboxes(true);
        G->Set_LegendTreeview(T.get());
        Link = T.get();
        Watch_Graph();
    }
    // The tree goes while its graph still lives. A test that has already reset G is fine here,
    // since a second reset of an empty pointer does nothing.
    void TearDown() override
    {
        T.reset();
        G.reset();
    }
    QPoint NodePoint(int32_t aRow, int32_t aX) const
    {
        return {aX, T->NodeRect(aRow).center().y()};
    }
    QVariant CheckState(int32_t aRow) const
    {
        return T->model()->data(T->model()->index(aRow, 0), Qt::CheckStateRole);
    }
    // With aChecked true this checks the box instead. It only writes the check role of the model:
    // the curve itself follows once the tree's posted events are delivered.
    void Uncheck(int32_t aRow, bool aChecked = false)
    {
        T->model()->setData(T->model()->index(aRow, 0), aChecked ? Qt::Checked : Qt::Unchecked,
                            Qt::CheckStateRole);
    }

    std::unique_ptr<TKGTreeview> T;
};

TEST_F(LegendTree, IsAFlatListOfTwentyPixelRows)
{
    Left("a");
    Left("b");
    G->UpdateLegends();
    T->show();
    EXPECT_FALSE(T->rootIsDecorated());
    EXPECT_EQ(T->indentation(), 0);
    EXPECT_EQ(T->NodeRect(0).height(), cLegendRowHeight);
    EXPECT_EQ(T->NodeRect(1).top(), cLegendRowHeight);
    EXPECT_EQ(T->Columns(), 1);
    EXPECT_EQ(T->model()->data(T->model()->index(0, 0)).toString(),
              T->Get_Curve(0)->FormatGraphLegend(true, true, true));
}

// The tree answers the graph as the list box does.
TEST_F(LegendTree, AnswersTheGraphAsTheListBoxDoes)
{
    // An empty tree answers -1, which sets it apart from a tree with nodes of which none is
    // selected, where the answer is 0.
    EXPECT_EQ(T->NumSelectedCurves(), -1) << "no nodes";
    EXPECT_EQ(G->NumSelectedCurves(), -1);
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *c = Left("c");
    // The indexes 3, 1, 2 for a, b, c make the node order b, c, a, which differs from the order of
    // adding.
    a->Set_SortingIndex(3);
    b->Set_SortingIndex(1);
    c->Set_SortingIndex(2);
    a->Set_HideCurve(true);
    G->UpdateLegends();
    EXPECT_EQ(T->NumLegends(false), 3);
    // Passing true leaves out hidden curves: a is hidden, so 2 of the 3 are counted, though a
    // keeps its node.
    EXPECT_EQ(T->NumLegends(true), 2);
    EXPECT_EQ(G->NumLegends(false), 3) << "the legends dialog sizes its grid from it";
    EXPECT_EQ(T->NumSelectedCurves(), 0);
    EXPECT_EQ(T->Get_Curve(0), b);
    EXPECT_EQ(T->Get_Curve(1), c);
    EXPECT_EQ(T->Get_Curve(2), a);
    EXPECT_EQ(T->Get_Curve(3), nullptr);
    EXPECT_EQ(G->Get_Curve(0), b);

    // Every curve hidden: still legends, so copy, colours and properties stay.
    b->Set_HideCurve(true);
    c->Set_HideCurve(true);
    EXPECT_TRUE(T->HasLegends(true));
    EXPECT_TRUE(G->HasLegends(true));

    EXPECT_EQ(T->CurveToNode(c).row(), 1);
    EXPECT_EQ(T->NodeToCurve(T->model()->index(2, 0)), a);
    EXPECT_EQ(T->NodeToCurve(QModelIndex()), nullptr);
    EXPECT_FALSE(T->CurveToNode(nullptr).isValid());
}

TEST_F(LegendTree, ASingleCurveKeepsItsSortingIndex)
{
    TCurveDataGraph *a = Left("a");
    a->Set_SortingIndex(7);
    G->UpdateLegends();
    // A lone curve is not renumbered: its index stays 7 and does not become 1.
    T->SortOnCDSortingIndex(true);
    EXPECT_EQ(a->SortingIndex(), 7);
    EXPECT_EQ(T->Get_Curve(0), a);
}

TEST_F(LegendTree, SelectionInNodeOrderKeptAcrossRebuilds)
{
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *c = Left("c");
    G->UpdateLegends();
    // c is selected before a, so the expected a, c can only come from node order.
    T->Set_CurveSelected(c, true);
    T->Set_CurveSelected(a, true);
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    G->UpdateLegends();
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    T->SetFocusCurve(b);
    EXPECT_EQ(T->GetSelCurve(), b);
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    T->UnSelectAll();
    // With nothing selected the focused node b is preferred to the first node a.
    EXPECT_EQ(T->GetSelOrFirstCurve(), b);
    G->Execute_CurvesSelectAll();
    EXPECT_EQ(T->NumSelectedCurves(), 3);
}

TEST_F(LegendTree, CheckBoxesHideAndShowTheirCurveAfterTheClick)
{
    TCurveDataGraph *a = Left("a");
    Left("b");
    G->UpdateLegends();
    ASSERT_EQ(CheckState(0).toInt(), int(Qt::Checked));
    Uncheck(0);
    EXPECT_FALSE(a->HideCurve()) << "not before the click has ended";
    QCoreApplication::sendPostedEvents(T.get());
    EXPECT_TRUE(a->HideCurve());
    // The message handling rebuilds the nodes, so the row is looked up again from the curve.
    const int32_t row = T->CurveToNode(a).row();
    EXPECT_EQ(CheckState(row).toInt(), int(Qt::Unchecked)) << "rebuilt from the curve";
    Uncheck(row, true);
    QCoreApplication::sendPostedEvents(T.get());
    EXPECT_FALSE(a->HideCurve());

    // Without check boxes a node has nothing in the check role.
    T->Set_ShowCheckboxes(false);
    G->UpdateLegends();
    EXPECT_FALSE(CheckState(0).isValid());
    EXPECT_FALSE(T->model()->flags(T->model()->index(0, 0)).testFlag(Qt::ItemIsUserCheckable));
}

// The message carries the curve's identifier: a curve freed before it is
// handled changes nothing, and no other curve is touched in its place.
TEST_F(LegendTree, ACheckOfACurveFreedBeforeTheMessageChangesNothing)
{
    TCurveDataGraph *a = Left("a");
    TCurveDataGraph *b = Left("b");
    G->UpdateLegends();
    Uncheck(T->CurveToNode(a).row());
    G->Delete_Curve(a, false);
    // The new curve may be given the memory of the freed one. A message that carried the curve's
    // address could then hide it by mistake.
    TCurveDataGraph *next = Left("next");
    G->UpdateLegends();
    QCoreApplication::sendPostedEvents(T.get());
    EXPECT_FALSE(b->HideCurve());
    EXPECT_FALSE(next->HideCurve());
    EXPECT_EQ(T->NumLegends(false), 2);
}

TEST_F(LegendTree, AFreedCurveLosesItsNode)
{
    TCurveDataGraph *a = Left("a"), *b = Left("b");
    G->UpdateLegends();
    T->Set_CurveSelected(a, true);
    // No UpdateLegends follows: the node itself has to vanish with the curve, and its selection
    // with it.
    G->Delete_Curve(a, true);
    EXPECT_EQ(T->Nodes().Count(), 1);
    EXPECT_EQ(T->Get_Curve(0), b);
    EXPECT_EQ(T->NumSelectedCurves(), 0);
    T->show();
    T->grab();
}

TEST_F(LegendTree, AReleaseOnANodeReportsAndBesideItUnselects)
{
    T->show();
    Left("a");
    Left("b");
    G->UpdateLegends();
    QTest::mouseClick(T->viewport(), Qt::LeftButton, {}, NodePoint(1, 80));
    EXPECT_EQ(Posted(), (std::vector{int(cMsg_LegendSelChanged)}));
    QTest::mouseClick(T->viewport(), Qt::LeftButton, {},
                      QPoint(80, T->NodeRect(1).bottom() + 40));
    // Each call of Posted gives only what came since the one before, so the first click's message
    // is not repeated here.
    EXPECT_EQ(Posted(), (std::vector{int(cMsg_CurvesUnSelectAll)}));
    EXPECT_TRUE(Selected().empty());
}

TEST_F(LegendTree, ARightPressSelectsAnUnselectedNodeAloneAndLeavesTheFocus)
{
    T->show();
    TCurveDataGraph *a = Left("a"), *b = Left("b"), *c = Left("c");
    G->UpdateLegends();
    T->Set_CurveSelected(a, true);
    T->Set_CurveSelected(c, true);
    T->SetFocusCurve(a);
    SelChanged = 0;
    QTest::mousePress(T->viewport(), Qt::RightButton, {}, NodePoint(2, 80));
    // The pressed node c is already selected, so the selection of a and c stays whole and nothing
    // is reported.
    EXPECT_EQ(Selected(), (std::vector{a, c}));
    EXPECT_EQ(SelChanged, 0);
    QTest::mouseRelease(T->viewport(), Qt::RightButton, {}, NodePoint(2, 80));
    QTest::mousePress(T->viewport(), Qt::RightButton, {}, NodePoint(1, 80));
    EXPECT_EQ(Selected(), (std::vector{b}));
    EXPECT_EQ(T->GetSelCurve(), a) << "the focus stays";
    EXPECT_EQ(SelChanged, 1);
    QTest::mouseRelease(T->viewport(), Qt::RightButton, {}, NodePoint(1, 80));
    EXPECT_TRUE(Posted().empty());
}

TEST_F(LegendTree, TheHintLiesBelowItsRow)
{
    Left(QString("a legend far too long for the tree: ").repeated(4));
    G->UpdateLegends();
    T->show();
    T->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(T.get()));
    T->setFocus();
    T->grab();
    T->ShowItemHint(NodePoint(0, 30));
    ASSERT_NE(T->HintWnd(), nullptr);
    ASSERT_TRUE(T->HintWnd()->isVisible());
    const QRect r = T->NodeRect(0);
    // The hint starts 20 pixels left of the row's right end and 20 below its top. Rows are 20
    // high, so for a row at 0 it begins at 20, just under the row.
    EXPECT_EQ(T->HintWnd()->pos(),
              T->viewport()->mapToGlobal(QPoint(r.left() + r.width() - 20, r.top() + 20)));
    T->UnSelectAll();
    EXPECT_FALSE(T->HintWnd()->isVisible());
}

TEST_F(LegendTree, WhenTheGraphGoesTheTreeLetsGo)
{
    Left("a");
    G->UpdateLegends();
    T->show();
    G.reset();
    EXPECT_EQ(T->Graph(), nullptr);
    EXPECT_EQ(T->Nodes().Count(), 0);
    // A click, an update and a repaint each run without a graph, to show that none of them still
    // reaches for it.
    QTest::mouseClick(T->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    T->UpdateLegends();
    T->grab();
}

} // namespace
