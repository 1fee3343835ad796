/*
 * Opens the contour layout dialog on a contour graph, works its controls much as a user would and
 * checks that the changes land in the graph's own style. The fixture owns the graph, and the forms
 * opened on it read and write that one style. Dialogs that run modally are answered by a callback
 * queued beforehand, as the call that opens them returns only once they are closed. Two tests
 * exchange hooks kept outside the fixture and put the old ones back. The last test takes pictures
 * of the windows and is skipped unless a folder is set for them.
 */
#include "MVLib/graphforms/XG_Contour_Layout_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/graph/XG_ContourColors.h"
#include "MVLib/graphforms/XG_Contour_Legends_Form.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"
#include "support/ContourDialogGraph.h"
#include "support/WindowShots.h"
#include "support/ModalAnswer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace dialoggraphs;

namespace {

using TContourLayoutForm = TForm_ContourLayout;

QStringList Items(const QComboBox &aCombo)
{
    QStringList texts;
    for (int i = 0; i < aCombo.count(); ++i)
        texts << aCombo.itemText(i);
    return texts;
}

// First row at or after aFrom that shows a map of this name, or -1. Rows without a map, such as
// headings, are passed over. The selected map appears twice, as the dialog's own copy in row 1 and
// in the list below; aFrom = 3 skips the copy.
int32_t Row_OfMap(const TContourLayoutForm &aForm, const QString &aName, int32_t aFrom = 0)
{
    for (int32_t r = aFrom; r < aForm.Listbox_Colors->count(); ++r)
        if (aForm.RowMap(r) && aForm.RowMap(r)->MapName() == aName)
            return r;
    return -1;
}

struct ContourLayoutForm : testing::Test
{
    // The last page is kept outside the form, so it is put back to 0 for each test; otherwise the
    // page one test left could decide where the next one starts.
    ContourLayoutForm() { LastContourLayoutPage = 0; }
    std::unique_ptr<TContourLayoutForm> Open(TGraphAxisTypes aAxis = gar_DontCare)
    {
        // The form has no parent and belongs to the caller, while it holds a plain pointer to the
        // graph. A form local to a test body is destroyed before the fixture's G, so that pointer
        // stays valid.
        auto form = std::make_unique<TContourLayoutForm>(nullptr, aAxis, G.get());
        form->show();
        // Keyboard focus goes to widgets of the active window, which the tests that type into an
        // edit box depend on.
        QApplication::setActiveWindow(form.get());
        return form;
    }
    TGraphStyle_Layout &Style() { return G->StyleLayout(); }

    std::unique_ptr<TKGraph_Contour> G = Make_ContourGraph();
};

TEST_F(ContourLayoutForm, FrameCaptionsAndPages)
{
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Contour Layout"));
    EXPECT_EQ(form->HelpContext(), 1400);
    QStringList tabs;
    for (int i = 0; i < form->PageControl->count(); ++i)
        tabs << form->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Grid", "Legends", "x-Axis", "y-Axis", "z-Axis", "Colors",
                                 "Contours", "Misc"}));
    EXPECT_EQ(Items(*form->Combo_GridStyle), (QStringList{"Lines", "Ticks"}));
    EXPECT_EQ(form->CheckBox_ShowBodeType->text(),
              QStringLiteral("Show BodeType in ordinate legend"));
    // isHidden() is true only for a widget hidden explicitly; isVisible() would also be false for
    // a box that merely sits on a page not in front.
    EXPECT_TRUE(form->CheckBox_ShowLevelNumbers->isHidden());
    // Qt shows the doubled ampersand as a single one; a lone one would mark a shortcut key.
    EXPECT_EQ(form->CheckBox_OutlineBW->text(), QStringLiteral("Outlines black && white"));
    const std::pair<TGraphAxisTypes, int32_t> opened[] = {
        {gar_xAxis, TContourLayoutForm::pg_xAxis}, {gar_yAxis, TContourLayoutForm::pg_yAxis}, {gar_zAxis, TContourLayoutForm::pg_zAxis}};
    // Each form here is a temporary that is gone at the end of its check, while the first form
    // stays open beside it.
    for (const auto &[axis, page] : opened)
        EXPECT_EQ(Open(axis)->PageControl->currentIndex(), page) << axis;
}

TEST_F(ContourLayoutForm, ContourTypeAndOutlineColours)
{
    auto form = Open();
    EXPECT_EQ(form->Radio_ContourType->ItemIndex(), int(Style().FContours->FContourType));
    // The button ids are the contour type values themselves, so a button is looked up by the type
    // it sets.
    form->Radio_ContourType->Buttons()->button(con_OutlinesOnly)->click();
    EXPECT_EQ(Style().FContours->FContourType, con_OutlinesOnly);
    EXPECT_TRUE(form->CheckBox_OutlineBW->isEnabled());
    form->CheckBox_OutlineBW->click();
    EXPECT_TRUE(Style().FContours->FContourOutlineBW);
    form->Radio_ContourType->Buttons()->button(con_ColorsOutlines)->click();
    EXPECT_FALSE(form->CheckBox_OutlineBW->isEnabled());
    form->SpinEdit_yDecimals->setValue(4);
    EXPECT_EQ(G->Get_LegendFormat(gar_yAxis, false).DeciUnits.D, 4);
    form->Combo_GridStyle->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the test emits it. Index 1 is "Ticks", which becomes gs_OutsideTicks.
    emit form->Combo_GridStyle->activated(1);
    EXPECT_EQ(Style().FGrid.GridStyles[gt_Contour], gs_OutsideTicks);
}

TEST_F(ContourLayoutForm, ColourMapListMarksTheSelectedMap)
{
    auto form = Open();
    // Row 0 is a heading, row 1 the dialog's own copy of the selected map, row 2 a blank heading,
    // and the built-in maps start at row 3. Further maps may follow, hence "at least".
    ASSERT_GE(form->Listbox_Colors->count(), 2 + 1 + TContourColor::NumBuildIns);
    EXPECT_EQ(form->Listbox_Colors->item(0)->text(), QStringLiteral("Current selection"));
    EXPECT_EQ(form->RowMap(0), nullptr);
    EXPECT_EQ(form->RowMap(1), form->ContourColorSelected());
    EXPECT_EQ(form->RowText(1), QStringLiteral("Selected"));
    EXPECT_EQ(form->RowText(0), QStringLiteral("Current selection"));
    const QString selected = form->ContourColorSelected()->MapName();
    // Built-in maps after the heading " "; the one in use is marked too.
    for (int32_t r = 3; r < 3 + TContourColor::NumBuildIns; ++r) {
        ASSERT_NE(form->RowMap(r), nullptr) << r;
        EXPECT_EQ(form->RowText(r),
                  form->RowMap(r)->MapName().compare(selected, Qt::CaseInsensitive) == 0
                      ? QStringLiteral("Selected")
                      : QString())
            << r;
    }
    // A heading has no map to select, so the button must be off.
    form->Listbox_Colors->setCurrentRow(0);
    EXPECT_FALSE(form->Button_Select->isEnabled());
}

TEST_F(ContourLayoutForm, SelectGivesTheStyleAndTheGraphTheMap)
{
    auto form = Open(gar_DontCare);
    const QString before = form->ContourColorSelected()->MapName();
    int32_t row = -1;
    // Starts below the dialog's own copy and takes the first map with another name, so that
    // selecting it is a real change.
    for (int32_t r = 3; r < form->Listbox_Colors->count(); ++r)
        if (form->RowMap(r) && form->RowMap(r)->MapName() != before) {
            row = r;
            break;
        }
    ASSERT_GE(row, 0);
    const QString chosen = form->RowMap(row)->MapName();
    form->Listbox_Colors->setCurrentRow(row);
    EXPECT_TRUE(form->Button_Select->isEnabled());
    form->Button_Select->click();
    EXPECT_EQ(form->ContourColorSelected()->MapName(), chosen);
    // The dialog, the style and the graph are compared by map name, not by address, so each may
    // hold its own object.
    EXPECT_EQ(Style().FContours->FColorSelected->MapName(), chosen);
    EXPECT_EQ(G->Get_ContourColor().MapName(), chosen);
    EXPECT_EQ(form->RowText(row), QStringLiteral("Selected"));
    // The mark has to leave the old map's row as well as appear on the new one.
    EXPECT_EQ(form->RowText(Row_OfMap(*form, before, 3)), QString());
    // Selecting the dialog's own copy changes nothing.
    form->Listbox_Colors->setCurrentRow(1);
    // Called directly, because click() does nothing on a disabled button and the handler itself is
    // to be tried on row 1.
    form->Select_Click();
    EXPECT_EQ(form->ContourColorSelected()->MapName(), chosen);
}

TEST_F(ContourLayoutForm, AspectRatioTimerAndClose)
{
    // Set before the form opens, so that it comes up with the aspect ratio box enabled.
    Style().FGrid.SizingType = gsz_AspectRatio;
    Style().FGrid.AspectRatio = 1;
    auto form = Open();
    EXPECT_TRUE(form->NEd_AspectRatio->isEnabled());
    form->NEd_AspectRatio->Edit()->setFocus();
    form->NEd_AspectRatio->Edit()->selectAll();
    QTest::keyClicks(form->NEd_AspectRatio->Edit(), QStringLiteral("0.25"));
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), TContourLayoutForm::cTypingDelay);
    // Typing only starts the timer; the style keeps the old ratio until it fires, so half-typed
    // numbers do not reach the graph.
    EXPECT_EQ(Style().FGrid.AspectRatio, 1.0);
    // Runs the timer's handler at once instead of waiting out the delay.
    form->Timer_Edit_Timer();
    EXPECT_EQ(Style().FGrid.AspectRatio, 0.25);
    // The cursor still stands behind "0.25", so the 5 makes it 0.255. Close must apply that
    // pending text without waiting for the timer.
    QTest::keyClicks(form->NEd_AspectRatio->Edit(), QStringLiteral("5"));
    form->Button_Close->click();
    EXPECT_EQ(Style().FGrid.AspectRatio, 0.255);
    form->Radio_Sizing->Buttons()->button(gsz_Window)->click();
}

TEST_F(ContourLayoutForm, LegendsAndRangeButtons)
{
    auto form = Open(gar_zAxis);
    int page = -1;
    // Queued before the click, which does not return until the legends dialog is closed; page is
    // filled in meanwhile.
    Answer_NextModal<TForm_ContourLegends>([&page](TForm_ContourLegends *aLegends) {
        page = aLegends->PageControl->currentIndex();
        aLegends->Edit_xLegend->setText(QStringLiteral("Distance"));
        aLegends->accept();
    });
    form->Button_Legends->click();
    // The legends open at the x-axis page although the layout dialog was opened for the z-axis.
    EXPECT_EQ(page, TForm_ContourLegends::pg_xAxis);
    EXPECT_EQ(G->Get_LegendFormat(gar_xAxis, true).LegendStr, QStringLiteral("Distance"));

    std::vector<TGraphAxisTypes> asked;
    // Registering returns the previous factory. It has to be put back before this test ends, since
    // the new one refers to the local list asked.
    const TContourRangeDialogFactory old =
        Register_ContourRangeDialog([&asked](TKGraph_Contour &, TGraphAxisTypes aAxis) {
            asked.push_back(aAxis);
            return std::make_unique<QDialog>();
        });
    Answer_NextModal<QDialog>([](QDialog *aDialog) { aDialog->reject(); });
    form->Button_Range->click();
    Register_ContourRangeDialog(old);
    EXPECT_EQ(asked, std::vector<TGraphAxisTypes>{gar_zAxis});
}

TEST_F(ContourLayoutForm, LayoutCommandRunsModally)
{
    Answer_NextModal<TContourLayoutForm>([](TContourLayoutForm *aForm) {
        aForm->CheckBox_ShowBodeType->click();
        aForm->Button_Close->click();
    });
    // Read after the answer is queued but still before the change, as the callback runs only once
    // the dialog is up.
    const bool before = Style().FGrid.ShowBodeType;
    Execute_ContourLayoutDialog(*G, gar_xAxis);
    EXPECT_NE(Style().FGrid.ShowBodeType, before);
}

TEST_F(ContourLayoutForm, TheGraphsCommandsOpenTheirDialogsOnceInstalled)
{
    // Not installed: the commands open nothing.
    G->Execute_Layout(gar_xAxis);
    // The hooks outlive this test, so the state without dialogs is kept here and restored below.
    const TContourGraphDialogHooks saved = ContourGraphDialogHooks();
    Install_ContourGraphDialogs();
    QStringList opened;
    Answer_NextModal<TContourLayoutForm>([&](TContourLayoutForm *aForm) {
        opened << aForm->windowTitle();
        aForm->Button_Close->click();
    });
    G->Execute_Layout(gar_xAxis);
    Answer_NextModal<TForm_ContourLegends>([&](TForm_ContourLegends *aForm) {
        opened << aForm->windowTitle();
        aForm->reject();
    });
    G->Execute_EditLegends(glt_zAxis);
    Set_ContourGraphDialogHooks(saved);
    EXPECT_EQ(opened, (QStringList{"Contour Layout", "Edit Legends"}));
}

TEST(DialogPictures, ContourDialogsBesideASmallMap)
{
    const QString dir = Shot_Dir();
    // Skipping leaves ordinary runs without windows to photograph or files to write.
    if (dir.isEmpty())
        GTEST_SKIP() << "set ORYX_PICTURES and run under X";
    // A contour map.
    std::unique_ptr<TKGraph_Contour> contour = Make_ContourGraph();
    contour->setWindowTitle(QStringLiteral("Contour graph"));
    contour->setGeometry(40, 500, 520, 380);
    contour->show();
    {
        // The inner scope closes this form before the legends form opens, so the second screen
        // picture does not show both.
        TForm_ContourLayout form(contour.get(), gar_DontCare, contour.get());
        // Placed 12 pixels right of the graph's outer frame, so that neither window covers the
        // other. With no border at the right, the graph ends at 40 + 520 - 1 = 559 and the form
        // starts at 571.
        form.move(contour->frameGeometry().right() + 12, contour->y());
        form.show();
        form.PageControl->setCurrentIndex(TForm_ContourLayout::pg_Colors);
        Save_Screen(dir + QStringLiteral("/contour_layout_screen.png"),
                                 Union_Frames({contour.get(), &form}));
        Pages_Sheet(form, *form.PageControl)
            .save(dir + QStringLiteral("/contour_layout_pages.png"));
    }
    {
        contour->OnDataPropForSibling = [](TSender, const TDataPropRec &) {};
        TForm_ContourLegends form(contour.get(), glt_zAxis, contour.get());
        form.SetParam();
        form.move(contour->frameGeometry().right() + 12, contour->y());
        form.show();
        Save_Screen(dir + QStringLiteral("/contour_legends_screen.png"),
                                 Union_Frames({contour.get(), &form}));
        Pages_Sheet(form, *form.PageControl)
            .save(dir + QStringLiteral("/contour_legends_pages.png"));
    }
}

} // namespace
