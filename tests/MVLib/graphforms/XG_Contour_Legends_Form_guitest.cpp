/*
 * Checks the dialog that edits a contour graph's title and axis legends, using a small contour
 * graph built anew for each test. SetParam loads the graph's values into the controls, a test
 * changes the controls, and GetParam writes them back to the graph and its handlers. Which sibling
 * boxes and which title a form shows depends on handlers that the tests install on the graph
 * before opening it. The start page comes from the legend type or from the global
 * LastContourLegendsPage, which outlives a form.
 */
#include "MVLib/graphforms/XG_Contour_Legends_Form.h"

#include "MVLib/graphforms/XG_RangeForm_Utils.h"
#include "support/ContourDialogGraph.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace dialoggraphs;

namespace {

using TContourLegendsForm = TForm_ContourLegends;

struct ContourLegendsForm : testing::Test
{
    // The remembered page is a global, so without this reset the page set at the end of
    // PageByLegendType would leak into whichever test runs next.
    ContourLegendsForm() { LastContourLegendsPage = 0; }
    // Fills the form without showing it. The form works on the graph owned by the fixture, so it
    // must not outlive the test body.
    std::unique_ptr<TContourLegendsForm> Open(TGraphLegendItemTypes aType)
    {
        auto form = std::make_unique<TContourLegendsForm>(nullptr, aType, G.get());
        form->SetParam();
        return form;
    }
    // Gives the graph a title store: the dialog reads Caption through the first handler and writes
    // it through the second, so tests can look at Caption directly.
    void Give_Caption()
    {
        G->OnGraphCaptionGet = [this](TSender, QString &S) { S = Caption; };
        G->OnGraphCaptionSet = [this](TSender, const QString &S) { Caption = S; };
    }

    std::unique_ptr<TKGraph_Contour> G = Make_ContourGraph();
    QString Caption = QStringLiteral("Coverage");
};

TEST_F(ContourLegendsForm, CaptionPagesAndSiblingBoxes)
{
    auto form = Open(glt_Number);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Edit Legends"));
    EXPECT_EQ(form->HelpContext(), 1420);
    QStringList tabs;
    for (int i = 0; i < form->PageControl->count(); ++i)
        tabs << form->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Graph", "x-Axis", "y-Axis", "z-Axis"}));
    EXPECT_FALSE(form->PageControl->isTabVisible(TContourLegendsForm::pg_Graph));
    // The remembered page 0 is the Graph tab, which is hidden here, so the form falls forward to
    // the first axis page.
    EXPECT_EQ(form->PageControl->currentIndex(), TContourLegendsForm::pg_xAxis);
    EXPECT_TRUE(form->CheckBox_xSibling->isHidden());
    EXPECT_EQ(form->CheckBox_zSibling->text(), QStringLiteral("Assign to siblings as well"));

    // An empty handler is enough, because its presence alone makes the sibling boxes appear.
    G->OnDataPropForSibling = [](TSender, const TDataPropRec &) {};
    Give_Caption();
    auto withSiblings = Open(glt_Marker);
    EXPECT_FALSE(withSiblings->CheckBox_ySibling->isHidden());
    EXPECT_EQ(withSiblings->PageControl->currentIndex(), TContourLegendsForm::pg_Graph);
    EXPECT_EQ(withSiblings->NEd_GraphCaption->text(), Caption);
}

TEST_F(ContourLegendsForm, PageByLegendType)
{
    const std::pair<TGraphLegendItemTypes, int32_t> cases[] = {
        {glt_xAxis, TContourLegendsForm::pg_xAxis}, {glt_yAxis, TContourLegendsForm::pg_yAxis}, {glt_zAxis, TContourLegendsForm::pg_zAxis}};
    for (const auto &[type, page] : cases)
        EXPECT_EQ(Open(type)->PageControl->currentIndex(), page) << type;
    // A legend type that names no axis opens on the remembered page, here the z page.
    LastContourLegendsPage = TContourLegendsForm::pg_zAxis;
    EXPECT_EQ(Open(glt_Number)->PageControl->currentIndex(), TContourLegendsForm::pg_zAxis);
}

TEST_F(ContourLegendsForm, GetParamWritesFormatsAndTellsSiblings)
{
    std::vector<TGraphAxisTypes> told;
    G->OnDataPropForSibling = [](TSender, const TDataPropRec &) {};
    G->OnLegendForSibling = [&told](TSender, TGraphAxisTypes aAxis) { told.push_back(aAxis); };
    Give_Caption();
    // Taken before opening, to show that GetParam leaves the untouched x legend as it was.
    const TGraphLegendFormatRec before = G->Get_LegendFormat(gar_xAxis, false);
    auto form = Open(glt_yAxis);
    form->Edit_yLegend->setText(QStringLiteral("  Angle "));
    Select_UnitCombo(ut_Degree, form->Combo_yUnits);
    form->CheckBox_ySibling->setChecked(true);
    form->CheckBox_zSibling->setChecked(true);
    form->NEd_GraphCaption->setText(QStringLiteral(" Map "));
    form->GetParam();
    EXPECT_EQ(G->Get_LegendFormat(gar_yAxis, true).LegendStr, QStringLiteral("Angle"));
    EXPECT_EQ(G->Get_LegendFormat(gar_yAxis, true).DeciUnits.U, ut_Degree);
    EXPECT_EQ(G->Get_LegendFormat(gar_xAxis, false), before);
    EXPECT_EQ(Caption, QStringLiteral("Map"));
    // The x box stays unticked, so siblings hear of y and z alone, in axis order.
    EXPECT_EQ(told, (std::vector<TGraphAxisTypes>{gar_yAxis, gar_zAxis}));
}

TEST_F(ContourLegendsForm, LevelNoteAndCancel)
{
    G->Set_zBodeType(btLevel);
    auto form = Open(glt_zAxis);
    EXPECT_FALSE(form->Label_zNote->isHidden());
    G->Set_zBodeType(btReal);
    EXPECT_TRUE(Open(glt_zAxis)->Label_zNote->isHidden());

    // The answer is queued first because the Execute call below does not return until the modal
    // form is closed.
    Answer_NextModal<TContourLegendsForm>([](TContourLegendsForm *aForm) {
        aForm->Edit_zLegend->setText(QStringLiteral("Changed"));
        aForm->DialogButtons->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_FALSE(Execute_ContourLegendsDialog(*G, glt_zAxis));
    EXPECT_NE(G->Get_LegendFormat(gar_zAxis, true).LegendStr, QStringLiteral("Changed"));
}

} // namespace
