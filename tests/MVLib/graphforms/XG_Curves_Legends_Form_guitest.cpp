/*
 * Checks the legends dialog, which loads a graph into controls and a grid and writes it back as a
 * whole. SetParam() fills the form, the tests edit cells or move rows, and GetParam() or the OK
 * button carries the result to the graph, so Cancel leaves it as it was. Form rows count from 1
 * below a heading row 0, while Grid_Curves counts its curve rows from 0. The page last used is
 * shared by the process, and tests that change it deliberately set it back to 0.
 */
#include "MVLib/graphforms/XG_Curves_Legends_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/XI_EditProp_Form.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graphforms/XG_Curves_SelColor_Form.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"
#include "support/DialogGraphs.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dialoggraphs;

namespace {

using TCurveLegendsForm = TForm_CurveLegends;

struct CurveLegendsForm : testing::Test
{
    // A graph with a caption the dialog can edit.
    void Give_Caption()
    {
        // Reading and writing both go to the fixture's Caption, so a test can see after GetParam()
        // what the dialog has stored.
        Graph.G->OnGraphCaptionGet = [this](TSender, QString &S) { S = Caption; };
        Graph.G->OnGraphCaptionSet = [this](TSender, const QString &S) { Caption = S; };
    }
    std::unique_ptr<TCurveLegendsForm> Open(TGraphLegendItemTypes aType)
    {
        // The form is filled but not shown, which is enough for reading and writing cells. Tests
        // that need focus, mouse positions or visibility call show() themselves.
        auto form = std::make_unique<TCurveLegendsForm>(nullptr, aType, Graph.G.get());
        form->SetParam();
        return form;
    }
    QStringList Column(const TCurveLegendsForm &aForm, int32_t aCol) const
    {
        QStringList texts;
        // Starts at 1 because row 0 holds the headings and RowCount() includes it: three curves
        // give a count of 4 and rows 1 to 3.
        for (int32_t r = 1; r < aForm.RowCount(); ++r)
            texts << aForm.CellText(aCol, r);
        return texts;
    }

    TCurveGraph Graph{3};
    QString Caption = QStringLiteral("Venue response");
};

TEST_F(CurveLegendsForm, CaptionPagesAndGridLayout)
{
    // Must come before Open(), since the Graph page is hidden for a graph without a caption.
    Give_Caption();
    auto form = Open(glt_Number);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Legends"));
    EXPECT_EQ(form->HelpContext(), 1420);
    QStringList tabs;
    for (int i = 0; i < form->PageControl->count(); ++i)
        tabs << form->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Graph", "x-Axis", "zL-Axis", "zR-Axis", "Curves"}));
    EXPECT_TRUE(form->PageControl->isTabVisible(TCurveLegendsForm::pg_Graph));
    EXPECT_EQ(form->NEd_GraphCaption->text(), Caption);
    EXPECT_EQ(form->RowCount(), 4);
    EXPECT_EQ(form->CellText(TCurveLegendsForm::col_Param, 0), QStringLiteral("Parameter"));
    EXPECT_EQ(form->CellText(TCurveLegendsForm::col_Legend, 0), QStringLiteral("Legend"));
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Legend), (QStringList{"Curve 1", "Curve 2", "Curve 3"}));
    EXPECT_EQ(form->Grid_Curves->columnWidth(TCurveLegendsForm::col_Name), 80);
    EXPECT_EQ(form->Grid_Curves->verticalHeader()->defaultSectionSize(), 22);
    // Equal counts and the entry at the top show that the unit lists are filled alike, without
    // tying the test to the number of units.
    EXPECT_EQ(form->Combo_xUnits->count(), form->Combo_zLUnits->count());
    EXPECT_EQ(form->Combo_xUnits->itemText(0), cUnitComboSCIText);
}

TEST_F(CurveLegendsForm, PageByLegendType)
{
    // Several types share a page: the y axis opens the zR page, the z axis the zL page, and a
    // marker the Curves page.
    const std::pair<TGraphLegendItemTypes, int32_t> cases[] = {
        {glt_xAxis, TCurveLegendsForm::pg_xAxis},   {glt_yAxis, TCurveLegendsForm::pg_zRAxis},
        {glt_zRAxis, TCurveLegendsForm::pg_zRAxis}, {glt_zLAxis, TCurveLegendsForm::pg_zLAxis},
        {glt_zAxis, TCurveLegendsForm::pg_zLAxis},  {glt_Curve, TCurveLegendsForm::pg_Curves},
        {glt_Marker, TCurveLegendsForm::pg_Curves}};
    for (const auto &[type, page] : cases)
        EXPECT_EQ(Open(type)->PageControl->currentIndex(), page) << type;
    // glt_Number stands for no page, so the dialog opens on the remembered one.
    LastCurveLegendsPage = TCurveLegendsForm::pg_zLAxis;
    EXPECT_EQ(Open(glt_Number)->PageControl->currentIndex(), TCurveLegendsForm::pg_zLAxis);
    // The Graph page remembered from a graph with a caption is hidden here.
    LastCurveLegendsPage = TCurveLegendsForm::pg_Graph;
    EXPECT_EQ(Open(glt_Number)->PageControl->currentIndex(), TCurveLegendsForm::pg_xAxis);
    // This fixture does not reset the remembered page, so a value left here would carry over into
    // later tests.
    LastCurveLegendsPage = 0;
}

TEST_F(CurveLegendsForm, WithoutLegendControlTheFirstShownPageOpens)
{
    // The second argument leaves out the legend control, and that hides the Curves page although
    // glt_Curve asks for it. Graph is hidden too for want of a caption, so x-Axis is the first
    // page left.
    TCurveGraph bare(2, false);
    TCurveLegendsForm form(nullptr, glt_Curve, bare.G.get());
    form.SetParam();
    EXPECT_FALSE(form.PageControl->isTabVisible(TCurveLegendsForm::pg_Curves));
    EXPECT_FALSE(form.PageControl->isTabVisible(TCurveLegendsForm::pg_Graph));
    EXPECT_EQ(form.PageControl->currentIndex(), TCurveLegendsForm::pg_xAxis);
    EXPECT_FALSE(form.NEd_NumColumns->isEnabled());
}

TEST_F(CurveLegendsForm, FocusedCurveSelectsItsLegendCell)
{
    // The focus is set in the legend list before the dialog opens, because the selection is taken
    // from it then. Curves[1] is the second curve, so it is row 2 of the form and row 1 of the
    // table widget.
    Graph.Legend->Focus = Graph.Curves[1];
    auto form = Open(glt_Curve);
    EXPECT_EQ(form->PageControl->currentIndex(), TCurveLegendsForm::pg_Curves);
    EXPECT_EQ(form->Grid_Curves->currentRow() + 1, 2);
    EXPECT_EQ(form->Grid_Curves->currentColumn(), int(TCurveLegendsForm::col_Legend));
    EXPECT_EQ(form->SelectionTop(), 2);
    // The cell must be selected and not just current. Exactly one range is expected, and its row
    // is counted the table's way, from 0.
    const QList<QTableWidgetSelectionRange> ranges = form->Grid_Curves->selectedRanges();
    ASSERT_EQ(ranges.size(), 1);
    EXPECT_EQ(ranges[0].topRow(), 1);
    EXPECT_EQ(ranges[0].leftColumn(), int(TCurveLegendsForm::col_Legend));
}

TEST_F(CurveLegendsForm, MovingRowsKeepsTheirCellsTogether)
{
    Graph.G->Set_ShowFormulaNames(true);
    // The third curve gets its own colour, so the test can follow the colour cell when the row
    // moves.
    Graph.Curves[2]->Set_ColorIndex(9);
    auto form = Open(glt_Curve);
    const QStringList names = Column(*form, TCurveLegendsForm::col_Name);
    EXPECT_EQ(names, (QStringList{"C1", "C2", "C3"}));
    // A block already at the top cannot move up, and one at the bottom cannot move down. Both
    // calls must leave the order alone and neither wrap around nor lose a row.
    form->Select_Rows(1, 1);
    form->Move_Rows(true);
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), names);
    form->Select_Rows(3, 3);
    form->Move_Rows(false);
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), names);

    // The block of rows 2 and 3 moves above row 1, which goes below it.
    form->Select_Rows(2, 3);
    form->Move_Rows(true);
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), (QStringList{"C2", "C3", "C1"}));
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Legend), (QStringList{"Curve 2", "Curve 3", "Curve 1"}));
    EXPECT_EQ(form->CellText(TCurveLegendsForm::col_Color, 2), QStringLiteral("9"));
    // The curve's id travels with the visible cells. GetParam() needs it to find the right curve
    // after rows have changed places.
    EXPECT_EQ(form->CurveIdOfRow(2), Graph.Curves[2]->ID());
    EXPECT_EQ(form->SelectionTop(), 1);
    EXPECT_EQ(form->SelectionBottom(), 2);
    // Works without a new selection because the selection went along with the block, from rows 2
    // to 3 up to rows 1 to 2. Moving it down again restores the first order.
    form->Move_Rows(false);
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), names);

    // "+" and "-" in the grid outside an edit move the selection.
    form->Select_Rows(1, 1, TCurveLegendsForm::col_Prefix);
    QTest::keyClick(form->Grid_Curves, Qt::Key_Minus, Qt::NoModifier);
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), (QStringList{"C2", "C1", "C3"}));
    QTest::keyClick(form->Grid_Curves, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), names);
}

TEST_F(CurveLegendsForm, RenumberCountsOnFromTheFirstName)
{
    Graph.G->Set_ShowFormulaNames(true);
    auto form = Open(glt_Curve);
    EXPECT_FALSE(form->Button_Rename->isHidden());
    // Stands in for the user's answer to the question. Without it the message box would wait for a
    // click and block the test.
    TMessageAnswers answers(QMessageBox::Ok);
    // The first name gives both the text and the starting number: Spk7 is kept, and the rows below
    // become Spk8 and Spk9 whatever they held before.
    form->Set_CellText(TCurveLegendsForm::col_Name, 1, QStringLiteral("Spk7"));
    form->Renumber_Click();
    EXPECT_EQ(answers.Texts,
              std::vector<QString>{QStringLiteral("Are you sure to renumber curves?")});
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), (QStringList{"Spk7", "Spk8", "Spk9"}));
    // With no first name to count from, the numbering falls back to C1, C2 and C3.
    form->Set_CellText(TCurveLegendsForm::col_Name, 1, QString());
    form->Renumber_Click();
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), (QStringList{"C1", "C2", "C3"}));
    // On Cancel only the hand-typed X4 stays, while rows 2 and 3 keep C2 and C3 and do not become
    // X5 and X6.
    answers.Answer = QMessageBox::Cancel;
    form->Set_CellText(TCurveLegendsForm::col_Name, 1, QStringLiteral("X4"));
    form->Renumber_Click();
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), (QStringList{"X4", "C2", "C3"}));
}

TEST_F(CurveLegendsForm, HiddenNamesLeaveNamesAlone)
{
    // Formula names are off in this graph, so the name cells and their heading stay blank and the
    // rename button is hidden.
    auto form = Open(glt_Curve);
    EXPECT_TRUE(form->CellText(TCurveLegendsForm::col_Name, 0).isEmpty());
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Name), (QStringList{"", "", ""}));
    EXPECT_TRUE(form->Button_Rename->isHidden());
    // The blank cells mean that names are not shown, not that they were cleared. Writing them back
    // would wipe out C1.
    form->GetParam();
    EXPECT_EQ(Graph.Curves[0]->Curvename(), QStringLiteral("C1"));
}

TEST_F(CurveLegendsForm, SameColorAsksAndColoursRows)
{
    // Gives the curves the colours 4, 5 and 6, so the result shows which row the colour was taken
    // from.
    for (int32_t i = 0; i < 3; ++i)
        Graph.Curves[size_t(i)]->Set_ColorIndex(i + 4);
    auto form = Open(glt_Curve);
    TMessageAnswers answers(QMessageBox::Yes);
    // A single selected row offers its colour to all curves. Row 2 holds 5, so after Yes each row
    // reads 5.
    form->Select_Rows(2, 2);
    form->AssignColors_Click();
    EXPECT_EQ(answers.Texts.back(), QStringLiteral("Do you want to assign color to all curves?"));
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Color), (QStringList{"5", "5", "5"}));

    form->Set_CellText(TCurveLegendsForm::col_Color, 1, QStringLiteral("1"));
    // With several rows selected the question is a different one and takes OK instead of Yes. The
    // top row's colour goes to the selected rows alone, so 1, 5, 5 becomes 1, 1, 5.
    answers.Answer = QMessageBox::Ok;
    form->Select_Rows(1, 2);
    form->AssignColors_Click();
    EXPECT_EQ(answers.Texts.back(), QStringLiteral("Are you sure to assign colors?"));
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Color), (QStringList{"1", "1", "5"}));

    // One row is selected again, so Yes would have spread its 5 to all rows. No must leave 1, 1, 5
    // untouched.
    answers.Answer = QMessageBox::No;
    form->Select_Rows(3, 3);
    form->AssignColors_Click();
    EXPECT_EQ(Column(*form, TCurveLegendsForm::col_Color), (QStringList{"1", "1", "5"}));
}

TEST_F(CurveLegendsForm, GetParamWritesGridOrderTrimmedTextsAndOnlyChangedLegends)
{
    Give_Caption();
    Graph.G->Set_ShowFormulaNames(true);
    auto form = Open(glt_Curve);
    // Moving row 3 up gives the order C1, C3, C2. From here on row 2 is Curves[2] and row 3 is
    // Curves[1], which is why the checks below index them crosswise.
    form->Select_Rows(3, 3);
    form->Move_Rows(true);
    // The blanks around this and the following texts must be gone in the graph. They are removed
    // when the values are written, as nothing is trimmed here.
    form->Set_CellText(TCurveLegendsForm::col_Name, 1, QStringLiteral("  Front  "));
    form->Set_CellText(TCurveLegendsForm::col_Legend, 2, QStringLiteral("  Rear fill "));
    form->Set_CellText(TCurveLegendsForm::col_Color, 3, QStringLiteral("6"));
    form->NEd_GraphCaption->setText(QStringLiteral("  Hall  "));
    form->Edit_xLegend->setText(QStringLiteral(" Frequency "));
    Select_UnitCombo(ut_Frequency, form->Combo_xUnits);
    form->CheckBox_ShowSymbols->setChecked(true);
    form->NEd_NumColumns->SetNumber(2.0);
    // Up to this call the edits exist in the form alone. It writes the order, names, colours,
    // legends, caption, axis texts and column count in one go.
    form->GetParam();

    // Grid order: C1, C3, C2.
    EXPECT_EQ(Graph.Curves[0]->SortingIndex(), 1);
    EXPECT_EQ(Graph.Curves[2]->SortingIndex(), 2);
    EXPECT_EQ(Graph.Curves[1]->SortingIndex(), 3);
    EXPECT_EQ(Graph.Curves[0]->Curvename(), QStringLiteral("Front"));
    EXPECT_EQ(Graph.Curves[1]->ColorIndex(), 6);
    // The next curve is numbered after the edited names, colours and order.
    EXPECT_EQ(Graph.G->GetNextCurveIndex(), 4);
    EXPECT_EQ(Graph.G->GetNextColorIndex(), 1);
    EXPECT_EQ(Graph.G->GetNextSortingIndex(false), 4);
    EXPECT_EQ(Caption, QStringLiteral("Hall"));
    const TGraphLegendFormatRec x = Graph.G->Get_LegendFormat(gar_xAxis, true);
    EXPECT_EQ(x.LegendStr, QStringLiteral("Frequency"));
    EXPECT_EQ(x.DeciUnits.U, ut_Frequency);
    EXPECT_TRUE(Graph.G->HaveSymbols());
    EXPECT_EQ(Graph.G->StyleLayout().FCurves.NumColumns, 2);

    // Only the changed legend became the user's; the others keep following the data.
    EXPECT_EQ(Graph.Curves[2]->LegendStr(), QStringLiteral("Rear fill"));
    // Offers a new automatic text to a curve whose legend was edited and then to one that was left
    // alone. The first must keep Rear fill, and the second must take the new text.
    Graph.Curves[2]->Set_LegendStr(QStringLiteral("automatic"));
    EXPECT_EQ(Graph.Curves[2]->LegendStr(), QStringLiteral("Rear fill"));
    Graph.Curves[0]->Set_LegendStr(QStringLiteral("automatic"));
    EXPECT_EQ(Graph.Curves[0]->LegendStr(), QStringLiteral("automatic"));
}

// OK looks each row's curve up in one table of the graph's curves, not by a
// search through the curves per row; a row whose curve went is passed over.
TEST(CurveLegendsFormRows, GetParamFindsEachRowsCurveWithoutASearchPerRow)
{
    // This graph counts its curve searches, so the test can measure the way GetParam() works and
    // not just its result.
    TCurveGraphOf<TSearchCountingGraph> graph(30);
    graph.G->Set_ShowFormulaNames(true);
    TCurveLegendsForm form(nullptr, glt_Curve, graph.G.get());
    form.SetParam();
    ASSERT_EQ(form.RowCount(), 31);
    // Moving row 30 up puts curve 30 in row 29 and curve 29 in row 30. The name and colour set for
    // row 30 therefore belong to Curves[28].
    form.Select_Rows(30, 30);
    form.Move_Rows(true);
    form.Set_CellText(TCurveLegendsForm::col_Name, 30, QStringLiteral("Moved"));
    form.Set_CellText(TCurveLegendsForm::col_Color, 30, QStringLiteral("40"));
    // The curve goes after the grid was filled, so row 5 still carries its id. GetParam() has to
    // skip that row without failing or touching a neighbour.
    graph.G->Delete_Curve(graph.Curves[4], true);
    // Set to zero after the deletion, so searches made by the setup or by Delete_Curve are not
    // counted.
    graph.G->Searches = 0;
    form.GetParam();
    EXPECT_EQ(graph.G->Searches, 0);
    // Row r holds curve r, but for the last two, swapped.
    for (int32_t r = 1; r <= 28; ++r)
        if (r != 5) {
            EXPECT_EQ(graph.Curves[std::size_t(r - 1)]->SortingIndex(), r) << r;
        }
    EXPECT_EQ(graph.Curves[29]->SortingIndex(), 29);
    EXPECT_EQ(graph.Curves[28]->SortingIndex(), 30);
    EXPECT_EQ(graph.Curves[28]->Curvename(), QStringLiteral("Moved"));
    EXPECT_EQ(graph.Curves[28]->ColorIndex(), 40);
    // The skipped row leaves a gap, since sorting follows the row number: row 4 gives 4 and row 6
    // gives 6. The highest is 30, so the next curve gets 31.
    EXPECT_EQ(graph.G->GetNextSortingIndex(false), 31);
}

TEST_F(CurveLegendsForm, CancelLeavesTheGraphAlone)
{
    Graph.G->Set_ShowFormulaNames(true);
    // The answer edits three fields before it cancels. If the dialog wrote edits through at once,
    // the checks after it would find Changed in the graph.
    Answer_NextModal<TCurveLegendsForm>([](TCurveLegendsForm *aForm) {
        aForm->Set_CellText(TCurveLegendsForm::col_Name, 1, QStringLiteral("Changed"));
        aForm->Set_CellText(TCurveLegendsForm::col_Legend, 1, QStringLiteral("Changed"));
        aForm->Edit_xLegend->setText(QStringLiteral("Changed"));
        aForm->DialogButtons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(Execute_CurveLegendsDialog(*Graph.G, glt_Curve));
    EXPECT_EQ(Graph.Curves[0]->Curvename(), QStringLiteral("C1"));
    EXPECT_EQ(Graph.Curves[0]->LegendStr(), QStringLiteral("Curve 1"));
    EXPECT_NE(Graph.G->Get_LegendFormat(gar_xAxis, true).LegendStr, QStringLiteral("Changed"));
}

TEST_F(CurveLegendsForm, BadColumnCountKeepsTheDialogOpenOnTheCurvesPage)
{
    auto form = Open(glt_xAxis);
    form->show();
    // 300 is more columns than the field accepts. Set_Text enters it as text, so the number is not
    // judged until OK is pressed.
    form->NEd_NumColumns->Set_Text(QStringLiteral("300"));
    bool popupShown = false;
    // The error appears in a popup of its own, which has to be closed here for the OK handler to
    // go on. The flag proves that it did appear.
    Answer_NextModal<TForm_EditProp>([&popupShown](TForm_EditProp *aPopup) {
        popupShown = true;
        aPopup->close();
    });
    form->DialogButtons_ClickOk();
    EXPECT_TRUE(popupShown);
    EXPECT_TRUE(form->isVisible());
    // Rejected is also the value a dialog starts with, so together with the visible form it shows
    // that accept() was not reached.
    EXPECT_EQ(form->result(), int(QDialog::Rejected));
    // The dialog was opened on x-Axis. The failed check turns to the Curves page, so the user sees
    // the field that has to be corrected.
    EXPECT_EQ(form->PageControl->currentIndex(), TCurveLegendsForm::pg_Curves);

    form->NEd_NumColumns->Set_Text(QStringLiteral("4"));
    form->DialogButtons_ClickOk();
    EXPECT_EQ(form->result(), int(QDialog::Accepted));
}

TEST_F(CurveLegendsForm, LevelNoteShowsWithALevelView)
{
    // The level view is set for the left axis alone, so just its note may appear. isHidden() works
    // although the form is not shown, whereas isVisible() would be false for both labels.
    Graph.G->Set_zLBodeType(btLevel);
    auto form = Open(glt_zLAxis);
    EXPECT_FALSE(form->Label_zLNote->isHidden());
    EXPECT_TRUE(form->Label_zRNote->isHidden());
}

TEST_F(CurveLegendsForm, DropDownButtonPicksAColour)
{
    Graph.Curves[1]->Set_ColorIndex(2);
    auto form = Open(glt_Curve);
    form->show();
    // The button's rectangle depends on the final layout of the grid, so the form is shown and its
    // events are handled before the click is aimed.
    QApplication::processEvents();
    int32_t markedRow = -1;
    Answer_NextModal<TForm_GraphSelColor>([&markedRow, &form](TForm_GraphSelColor *aPicker) {
        // Read while the picker is open, because the form marks the row being edited just for that
        // time. Afterwards ColorEditRow() is back at -1.
        markedRow = form->ColorEditRow();
        EXPECT_EQ(aPicker->GetColorIndex(), 2);
        aPicker->ListBox_Color->setCurrentRow(10);
        aPicker->CheckBox_Symbols->setChecked(true);
        aPicker->accept();
    });
    const QRect button = form->ColorButtonRect(2);
    QTest::mouseClick(form->Grid_Curves->viewport(), Qt::LeftButton, Qt::NoModifier,
                      button.center());
    // The click can return before the picker has been answered, so the cell is polled until it
    // shows the chosen entry 10.
    QTRY_COMPARE_WITH_TIMEOUT(form->CellText(TCurveLegendsForm::col_Color, 2), QStringLiteral("10"), 3000);
    EXPECT_EQ(markedRow, 2);
    EXPECT_EQ(form->ColorEditRow(), -1);
    // The picker's symbols box is carried over to the dialog's own box as well. The picker itself
    // is hidden and not deleted, so it can still be asked for here.
    EXPECT_TRUE(form->CheckBox_ShowSymbols->isChecked());
    EXPECT_TRUE(form->ColorPicker()->isHidden());
}

TEST_F(CurveLegendsForm, EnterInTheGridKeepsTheDialogOpen)
{
    auto form = Open(glt_Curve);
    form->show();
    QApplication::setActiveWindow(form.get());
    QApplication::processEvents();
    QPushButton *ok = form->DialogButtons->button(QDialogButtonBox::Ok);
    // On the Curves page OK is not the default button. Otherwise Return in the grid would press it
    // and close the dialog in the middle of an edit.
    EXPECT_FALSE(ok->isDefault());
    // The focus may be on the grid or on a cell editor inside it, and either is right.
    EXPECT_TRUE(form->Grid_Curves->hasFocus() ||
                form->Grid_Curves->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(form->Grid_Curves, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    // Leaving the Curves page makes OK the default button again and records the new page, which is
    // why the shared value is reset at the end.
    form->PageControl->setCurrentIndex(TCurveLegendsForm::pg_xAxis);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(LastCurveLegendsPage, int(TCurveLegendsForm::pg_xAxis));
    LastCurveLegendsPage = 0;
}

TEST_F(CurveLegendsForm, EscapeInACellEditorRestoresItsText)
{
    auto form = Open(glt_Curve);
    form->show();
    QApplication::setActiveWindow(form.get());
    form->Grid_Curves->setFocus();
    // Row 0 of the table is row 1 of the form. Making the cell current is enough to open its
    // editor, once the events have been handled.
    form->Grid_Curves->setCurrentCell(0, TCurveLegendsForm::col_Legend);
    QApplication::processEvents();
    ASSERT_TRUE(form->Grid_Curves->IsEditing());
    // The form keeps the position, as column and form row, and the text from before the edit.
    // Escape needs both to put the old text back.
    EXPECT_EQ(form->BackupPos(), QPoint(TCurveLegendsForm::col_Legend, 1));
    EXPECT_EQ(form->BackupEditStr(), QStringLiteral("Curve 1"));
    QWidget *editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    // The key goes to the editor, not to the dialog. It must end the edit and restore Curve 1, but
    // not act as the dialog's own Escape, which would close it.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(form->Grid_Curves->IsEditing());
    EXPECT_EQ(form->CellText(TCurveLegendsForm::col_Legend, 1), QStringLiteral("Curve 1"));
    EXPECT_TRUE(form->isVisible());
    // The prefix column takes no editor.
    form->Grid_Curves->setCurrentCell(1, TCurveLegendsForm::col_Prefix);
    QApplication::processEvents();
    EXPECT_FALSE(form->Grid_Curves->IsEditing());
}

} // namespace
