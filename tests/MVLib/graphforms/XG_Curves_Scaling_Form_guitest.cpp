// The scaling dialog on a small curve graph: its pages and texts, the
// ambiguous marks of curves that differ, alignment with its question, spins,
// "Apply" and its checks, and the page remembered between openings.

#include "MVLib/K_Format.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/XI_EditProp_Form.h"
#include "MVLib/graphforms/XG_Curves_Scaling_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"
#include "platform/P_MessageBox.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "support/CurveLegendStub.h"
#include "support/HeardNumericEdits.h"
#include "support/ModalAnswer.h"
#include "support/QtPrinters.h"
#include "support/RecordedHelp.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Drives the scaling dialog the way a user would and reads the result back from the Scaling
// records of the curves. Open selects curves in the legend stub and builds the dialog on them; the
// tests then type, spin, click or press "Apply". Message boxes never block, because SetUp routes
// them to a handler that logs the text in Asked and returns Answer, so a test sets Answer before
// the action that asks. The remembered page is a global shared by all dialogs and is reset before
// each test. ContourScaling reuses all this for a contour map, which needs no selection.
class Scaling : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }

    void SetUp() override
    {
        // This global outlives the dialogs, so without the reset the page left by one test would
        // decide where the next one opens.
        LastScalingPage = 0;
        Graph = std::make_unique<TKGraph_Curves>();
        Graph->resize(500, 320);
        Legend = std::make_unique<TCurveLegendStub>(Graph.get());
        A = Add_Curve("A");
        B = Add_Curve("B");
        // The handler captures this fixture, and the previous one is kept so that TearDown can put
        // it back.
        FOldDisplay = Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Asked.append(aRequest.Text);
            return Answer;
        });
    }
    void TearDown() override
    {
        // The old handler comes back first, since the installed one points into this fixture and
        // must not outlive it. The legend stub then goes before the graph it was built on.
        Set_MessageBoxDisplay(FOldDisplay);
        Legend.reset();
        Graph.reset();
    }

    TCurveDataGraph *Add_Curve(const QString &aLegend)
    {
        TCurveDataGraph *CD = Graph->AddLeftCurve(16, false, aLegend);
        // Sixteen points with x from 1 to 16 and y between 1 and 3. Both curves get the same data,
        // so they differ only in what a test changes in their Scaling.
        for (int i = 0; i < 16; ++i)
            CD->Point_Add(i + 1, std::sin(i / 3.0) + 2, 0);
        return CD;
    }
    // The dialog for the selected curves, shown.
    std::unique_ptr<TForm_Scaling> Open(std::initializer_list<TCurveDataGraph *> aSelected)
    {
        // A test may open the dialog several times; without clearing, the curves of an earlier
        // call would stay selected and join the new ones.
        Legend->UnSelectAll();
        for (TCurveDataGraph *CD : aSelected)
            Legend->Set_CurveSelected(CD, true);
        auto form = std::make_unique<TForm_Scaling>(Graph.get());
        form->show();
        return form;
    }
    static void Type(TMVNEdit *aEdit, const QString &aText)
    {
        // insert() replaces the selected text, so the new text takes the place of the old instead
        // of being added to it.
        aEdit->Edit()->selectAll();
        aEdit->Edit()->insert(aText);
    }

    std::unique_ptr<TKGraph_Curves> Graph;
    std::unique_ptr<TCurveLegendStub> Legend;
    // Plain pointers to curves made by Graph; they are not deleted here and are of no use once
    // Graph is reset.
    TCurveDataGraph *A = nullptr, *B = nullptr;
    QStringList Asked;
    // Read at the moment a box is asked for, so changing it between two clicks changes the reply
    // to the second one.
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    TMessageBoxDisplay FOldDisplay;
};

// Compared as a whole string, so the line breaks have to be \r\n exactly as the dialog writes
// them.
const QString cAlign = "Are you sure?\r\nCurrently there are curves with different properties.\r\n"
                       "On continuing all these properies will be aligned.\r\n"
                       "This function is irreversible.";

TEST_F(Scaling, TheFormShowsItsPagesTextsAndHelp)
{
    TRecordedHelp help;
    auto form = Open({A});
    EXPECT_EQ(form->windowTitle(), "Scaling Data");
    EXPECT_EQ(form->HelpContext(), 1480);
    EXPECT_EQ(form->size(), QSize(462, 433));
    QStringList tabs;
    // The count includes hidden pages: "y-axis" is listed at index 6 although a curve graph does
    // not show it, so the indexes 0 to 5 mean the same pages for both kinds of graph.
    for (int i = 0; i < form->PageControl->count(); ++i)
        tabs << form->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Info", "Domain", "Levels", "Amplitude", "Phase", "x-axis",
                                 "y-axis"}));
    // A curve graph has no y scaling and no sibling box.
    EXPECT_FALSE(form->PageControl->isTabVisible(6));
    EXPECT_TRUE(form->Panel_Siblings->isHidden());
    EXPECT_TRUE(form->Label_Info->text().startsWith("Please, note\n\nDomain and Levels are "
                                                    "properies of the curves.\n\n"));
    EXPECT_EQ(form->Check_NotifyDataPropForSibling->text(),
              "Assign Domain and Levels to siblings as well");
    for (const char *name : {"Button_Apply", "Button_Close", "Button_Help", "Button_Range"})
        EXPECT_NE(form->findChild<QPushButton *>(name), nullptr) << name;
    EXPECT_EQ(form->Button_Apply->text(), "Apply");
    EXPECT_EQ(form->Button_Range->text(), "&Range...");
    EXPECT_EQ(help.F1_Topic(form.get()), "1480");
    // One curve: no "Ambiguous" domain.
    EXPECT_FALSE(form->Domain_HasAmbiguous());
    EXPECT_EQ(form->Domain_Item(2)->text(), "Frequency       ");
    EXPECT_EQ(form->Combo_LevelType->count(), 8);
    EXPECT_EQ(Get_LevelTypeComboSel(form->Combo_LevelType), dbl_Peak);
    // The combo box carries the level type as item data, so a row is turned into a type through
    // that data and not by its position.
    EXPECT_EQ(form->Combo_LevelType->itemData(4).toInt(), int(dbl_Intensity_1m));
}

TEST_F(Scaling, WithoutASelectedCurveApplyIsOff)
{
    auto form = Open({});
    EXPECT_TRUE(form->DataSets().empty());
    EXPECT_FALSE(form->Button_Apply->isEnabled());
    EXPECT_FALSE(form->Validate_ScalingEdits());
}

TEST_F(Scaling, AmbiguousLevelReferencesStayOnApplyUntilTyped)
{
    // References 1 and 2 leave the edit empty and marked ambiguous. "Apply" skips a marked edit,
    // so the curves keep 1 and 2; typing 3 clears the mark, and the next "Apply" writes 3 to both.
    A->Scaling.Props.LevelRef = 1;
    B->Scaling.Props.LevelRef = 2;
    auto form = Open({A, B});
    EXPECT_TRUE(form->NEd_LevelRef->Ambiguous());
    EXPECT_TRUE(form->NEd_LevelRef->Text().isEmpty());
    EXPECT_FALSE(form->NEd_Ampl->Ambiguous());
    form->Button_Apply->click();
    EXPECT_EQ(A->Scaling.Props.LevelRef, 1);
    EXPECT_EQ(B->Scaling.Props.LevelRef, 2);
    EXPECT_TRUE(form->NEd_LevelRef->Ambiguous());
    EXPECT_TRUE(form->isVisible());

    Type(form->NEd_LevelRef, "3");
    EXPECT_FALSE(form->NEd_LevelRef->Ambiguous());
    form->Button_Apply->click();
    EXPECT_EQ(A->Scaling.Props.LevelRef, 3);
    EXPECT_EQ(B->Scaling.Props.LevelRef, 3);
}

TEST_F(Scaling, AStoredLevelReferenceOf0Becomes1OnApply)
{
    // Nothing is typed here: "Apply" alone replaces the stored 0 by 1.
    A->Scaling.Props.LevelRef = 0;
    auto form = Open({A});
    form->Button_Apply->click();
    EXPECT_EQ(A->Scaling.Props.LevelRef, 1);
}

TEST_F(Scaling, TypedScalingReachesEveryCurveAndItsFlags)
{
    // Only B gets a phase, so the phase edit opens ambiguous while the offset and the shift are
    // equal in both curves and can be typed straight away.
    B->Scaling.Phase.phi = 30;
    auto form = Open({A, B});
    EXPECT_TRUE(form->NEd_Phase_phi->Ambiguous());
    Type(form->NEd_DCOffset, "0.5");
    Type(form->NEd_XShift, "2");
    form->Button_Apply->click();
    for (TCurveDataGraph *CD : {A, B}) {
        EXPECT_EQ(CD->Scaling.ScaleValue.DCOffset, 0.5);
        // The test never sets the flag itself; "Apply" has to raise it together with the new
        // value.
        EXPECT_TRUE(CD->Scaling.ScaleValue.HasScale);
        EXPECT_EQ(CD->Scaling.ScaleXAxis.Shift, 2);
        EXPECT_TRUE(CD->Scaling.ScaleXAxis.HasScale);
    }
    // Where they differed and nothing was typed, each keeps its own.
    EXPECT_EQ(A->Scaling.Phase.phi, 0);
    EXPECT_EQ(B->Scaling.Phase.phi, 30);
}

TEST_F(Scaling, DifferentDomainsAreAlignedOnlyAfterTheQuestion)
{
    A->Scaling.Props.Domain = dom_Freq;
    B->Scaling.Props.Domain = dom_Other;
    auto form = Open({A, B});
    ASSERT_TRUE(form->Domain_HasAmbiguous());
    // Index 3 is the extra "Ambiguous" choice after the three real domains 0 to 2; it is selected
    // as long as the curves differ.
    EXPECT_EQ(form->Domain_ItemIndex(), 3);
    EXPECT_EQ(form->Domain_Item(3)->text(), "Ambiguous");

    // On Cancel neither curve may change, and the choice has to jump back from the clicked item 1
    // to "Ambiguous".
    Answer = QMessageBox::Cancel;
    form->Domain_Item(1)->click();
    EXPECT_EQ(Asked, QStringList{cAlign});
    EXPECT_EQ(A->Scaling.Props.Domain, dom_Freq);
    EXPECT_EQ(B->Scaling.Props.Domain, dom_Other);
    EXPECT_EQ(form->Domain_ItemIndex(), 3);

    Answer = QMessageBox::Ok;
    form->Domain_Item(1)->click();
    for (TCurveDataGraph *CD : {A, B}) {
        EXPECT_EQ(CD->Scaling.Props.Domain, dom_Time);
        // The x units follow the domain: item 1 brings time and, further down, item 2 brings
        // frequency, without pressing "Apply".
        EXPECT_EQ(CD->xUnits, ut_Time);
    }
    EXPECT_EQ(A->LegendStr(), "A");
    EXPECT_FALSE(form->Domain_HasAmbiguous());
    // Now the same: no further question.
    Asked.clear();
    form->Domain_Item(2)->click();
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(B->xUnits, ut_Frequency);
}

TEST_F(Scaling, AlignedLevelTypesEnableTheLevelAndFactorEdits)
{
    A->Scaling.Props.LevelType = dbl_Peak;
    B->Scaling.Props.LevelType = dbl_Power;
    auto form = Open({A, B});
    EXPECT_TRUE(form->AmbiguousLevelType());
    // With types that differ no row fits, so the box shows none (-1), and the edits that depend on
    // the type are off.
    EXPECT_EQ(form->Combo_LevelType->currentIndex(), -1);
    EXPECT_FALSE(form->NEd_dBLevel->isEnabled());
    EXPECT_FALSE(form->NEd_Ampl->isEnabled());

    Answer = QMessageBox::Cancel;
    form->Combo_LevelType->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it by hand to reach the dialog's handler.
    emit form->Combo_LevelType->activated(2);
    EXPECT_EQ(Asked, QStringList{cAlign});
    EXPECT_EQ(A->Scaling.Props.LevelType, dbl_Peak);
    EXPECT_EQ(B->Scaling.Props.LevelType, dbl_Power);
    EXPECT_EQ(form->Combo_LevelType->currentIndex(), -1);
    EXPECT_FALSE(form->NEd_dBLevel->isEnabled());

    Answer = QMessageBox::Ok;
    form->Combo_LevelType->setCurrentIndex(1);
    emit form->Combo_LevelType->activated(1);
    EXPECT_EQ(A->Scaling.Props.LevelType, dbl_Rms);
    EXPECT_EQ(B->Scaling.Props.LevelType, dbl_Rms);
    EXPECT_FALSE(form->AmbiguousLevelType());
    EXPECT_TRUE(form->NEd_dBLevel->isEnabled());
    EXPECT_TRUE(form->NEd_Ampl->isEnabled());
    EXPECT_FALSE(form->NEd_Ampl->Text().isEmpty());
    EXPECT_FALSE(form->Label_AmplTot->text().isEmpty());
}

TEST_F(Scaling, ASpinOnAnAmbiguousEditAsksFirst)
{
    A->Scaling.ScaleValue.dBLevel = 0;
    B->Scaling.ScaleValue.dBLevel = 10;
    auto form = Open({A, B});
    ASSERT_TRUE(form->NEd_dBLevel->Ambiguous());

    Answer = QMessageBox::Cancel;
    // The question comes before anything is written: after Cancel the curves still hold 0 and 10
    // and the edit stays ambiguous.
    form->NEd_dBLevel->UpRightButton()->click();
    EXPECT_EQ(Asked, QStringList{cAlign});
    EXPECT_EQ(A->Scaling.ScaleValue.dBLevel, 0);
    EXPECT_EQ(B->Scaling.ScaleValue.dBLevel, 10);
    EXPECT_TRUE(form->NEd_dBLevel->Ambiguous());

    Answer = QMessageBox::Ok;
    form->NEd_dBLevel->UpRightButton()->click();
    // Both curves end at the same value 1; the step is not added to each curve's own level, which
    // would have given 1 and 11.
    EXPECT_EQ(A->Scaling.ScaleValue.dBLevel, 1);
    EXPECT_EQ(B->Scaling.ScaleValue.dBLevel, 1);
    EXPECT_TRUE(A->Scaling.ScaleValue.HasScale);
    EXPECT_FALSE(form->NEd_dBLevel->Ambiguous());

    // A field that is not ambiguous spins at once.
    Asked.clear();
    // A spin writes to the curves at once, without "Apply", and both receive the number the edit
    // now shows.
    form->NEd_Phase_phi->UpRightButton()->click();
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_NE(A->Scaling.Phase.phi, 0);
    EXPECT_EQ(A->Scaling.Phase.phi, form->NEd_Phase_phi->GetZahl());
    EXPECT_EQ(B->Scaling.Phase.phi, A->Scaling.Phase.phi);
    EXPECT_TRUE(B->Scaling.Phase.HasPhase);
}

TEST_F(Scaling, DifferingConjugationShowsTheGreyStateUntilClicked)
{
    B->Scaling.Phase.Conj = true;
    auto form = Open({A, B});
    EXPECT_EQ(form->Check_Phase_Conj->checkState(), Qt::PartiallyChecked);
    // "Apply" treats the grey state like an ambiguous edit: A stays false and B stays true.
    form->Button_Apply->click();
    EXPECT_EQ(form->Check_Phase_Conj->checkState(), Qt::PartiallyChecked);
    EXPECT_FALSE(A->Scaling.Phase.Conj);
    // The click settles the difference: the box becomes checked, loses its third state and writes
    // true to both curves at once.
    form->Check_Phase_Conj->click();
    EXPECT_EQ(form->Check_Phase_Conj->checkState(), Qt::Checked);
    EXPECT_FALSE(form->Check_Phase_Conj->isTristate());
    EXPECT_TRUE(A->Scaling.Phase.Conj);
    EXPECT_TRUE(B->Scaling.Phase.Conj);
}

TEST_F(Scaling, AmplificationTextAndHintFollowTheLevelType)
{
    struct Case
    {
        TdBLevelTypes Type;
        double Total;
        const char *Hint;
    } cases[] = {
        {dbl_Peak, 2 * std::pow(10, 6 / 20.0), "Ampl = Factor*10^(dB_potential/20), 0dB=1, 6dB=2, 12dB=4"},
        {dbl_Power, 2 * std::pow(10, 6 / 10.0), "Ampl = Factor*10^(dB_power/10), 0dB=1, 3dB=2, 6dB=4"},
        {dbl_Impedance10, 2 * std::pow(10, 6 / 10.0), "Ampl = Factor*10^(dB_impedance/10), 0dB=1, 3dB=2, 6dB=4"},
        {dbl_Impedance20, 2 * std::pow(10, 6 / 20.0), "Ampl = Factor*10^(dB_impedance/20), 0dB=1, 6dB=2, 12dB=4"},
    };
    for (const Case &c : cases) {
        A->Scaling.Props.LevelType = c.Type;
        // The level type is set before opening, so each case gets a new dialog that reads it from
        // the curve.
        auto form = Open({A});
        Type(form->NEd_dBLevel, "6");
        Type(form->NEd_Ampl, "2");
        EXPECT_EQ(form->Label_AmplTot->text(),
                  "Total amplification = " + Zahl_ToUnitStr(c.Total, 3, ut_SCI))
            << c.Type;
        EXPECT_EQ(form->Label_HintAmpl->text(), c.Hint);
        // Text that is no number clears the total, so no outdated result stays beside it.
        Type(form->NEd_Ampl, "x");
        EXPECT_TRUE(form->Label_AmplTot->text().isEmpty());
    }
}

TEST_F(Scaling, AFactorOf0IsRefusedOnTheAmplitudePage)
{
    auto form = Open({A});
    // Starting on page 0 makes the jump to page 3, where the refused factor stands, visible to the
    // test.
    form->PageControl->setCurrentIndex(0);
    Type(form->NEd_Ampl, "0");
    QStringList lines;
    // Has to be set up before the click, because the modal pop-up holds click() until it is
    // closed.
    Answer_NextModal<TForm_EditProp>([&](TForm_EditProp *aPopup) {
        lines = aPopup->Lines();
        aPopup->reject();
    });
    form->Button_Apply->click();
    EXPECT_EQ(form->PageControl->currentIndex(), 3);
    EXPECT_TRUE(lines.join('\n').contains(" --> Scaling-value should be <> 0")) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(A->Scaling.ScaleValue.Ampl, 1);

    // A bad number stops at its own page.
    Type(form->NEd_Ampl, "1");
    Type(form->NEd_XStretch, "abc");
    Answer_NextModal<TForm_EditProp>([](TForm_EditProp *aPopup) { aPopup->reject(); });
    form->Button_Apply->click();
    EXPECT_EQ(form->PageControl->currentIndex(), 5);
}

TEST_F(Scaling, ThePageShownLastOpensAgainButNeverTheHiddenYPage)
{
    {
        // The block closes the dialog, so the next one can learn the page only from
        // LastScalingPage.
        auto form = Open({A});
        form->PageControl->setCurrentIndex(4);
    }
    EXPECT_EQ(LastScalingPage, 4);
    {
        auto form = Open({A});
        EXPECT_EQ(form->PageControl->currentIndex(), 4);
    }
    // A contour map can leave 6 behind. The y page is hidden for a curve graph, so the dialog
    // opens on 5, the last page that shows.
    LastScalingPage = 6;
    auto form = Open({A});
    EXPECT_EQ(form->PageControl->currentIndex(), 5);
}

TEST_F(Scaling, TheGraphCommandOpensTheDialogAtTheLegend)
{
    // The hooks are shared by all graphs and Install_ScalingDialog replaces them, so both sets are
    // saved here and put back before the results are checked.
    const TCurveGraphDialogHooks saved = CurveGraphDialogHooks();
    const TContourGraphDialogHooks savedContour = ContourGraphDialogHooks();
    Install_ScalingDialog();
    Legend->Set_CurveSelected(A, true);
    bool opened = false;
    Answer_NextModal<TForm_Scaling>([&](TForm_Scaling *aForm) {
        // Stays false if no dialog appears or if it does not hold exactly the one selected curve.
        // The click on "Close" then lets the graph command return.
        opened = aForm->DataSets().size() == 1;
        aForm->Button_Close->click();
    });
    Graph->Execute_CurvesScaling();
    Set_CurveGraphDialogHooks(saved);
    Set_ContourGraphDialogHooks(savedContour);
    EXPECT_TRUE(opened);
    EXPECT_EQ(Legend->FPlaced, 1);
}

} // namespace

#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "support/ContourDialogGraph.h"

namespace {

class ContourScaling : public Scaling
{
protected:
    void SetUp() override
    {
        // The base comes first, as it resets the remembered page and catches the message boxes
        // before a contour dialog can open.
        Scaling::SetUp();
        Contour = dialoggraphs::Make_ContourGraph();
    }
    void TearDown() override
    {
        Contour.reset();
        Scaling::TearDown();
    }
    std::unique_ptr<TForm_Scaling> Open_Contour()
    {
        auto form = std::make_unique<TForm_Scaling>(Contour.get());
        form->show();
        return form;
    }
    std::unique_ptr<TKGraph_Contour> Contour;
};

TEST_F(ContourScaling, EveryCurveOfTheMapIsScaledWithTheYAxis)
{
    LastScalingPage = 6;
    auto form = Open_Contour();
    EXPECT_EQ(form->DataSets().size(), 5u);
    EXPECT_TRUE(form->PageControl->isTabVisible(6));
    EXPECT_EQ(form->PageControl->currentIndex(), 6);
    EXPECT_FALSE(form->Domain_HasAmbiguous());
    EXPECT_TRUE(form->Button_Apply->isEnabled());
    EXPECT_TRUE(form->Panel_Siblings->isHidden());
    // The spin step is 1 % of the upper end of the map's y-range, so it fits the scale of the
    // axis.
    EXPECT_DOUBLE_EQ(form->NEd_YShift->AA_SpinLinStep(), 0.01 * Contour->Get_yRange().max);
    EXPECT_EQ(Get_LevelTypeComboSel(form->Combo_LevelType), dbl_Rms);
    EXPECT_EQ(form->Domain_ItemIndex(), int(dom_Freq));

    Type(form->NEd_YShift, "5");
    Type(form->NEd_DCOffset, "1");
    form->Button_Apply->click();
    // The y scaling is kept once, by the graph itself, while the offset typed with it has to reach
    // each of the five curves.
    EXPECT_EQ(Contour->Get_yScaling().Shift, 5);
    EXPECT_TRUE(Contour->Get_yScaling().HasScale);
    const auto *list = Contour->Get_CurveDataList();
    for (int32_t i = 0; i < list->Get_NumCurves(); ++i)
        EXPECT_EQ(list->Get_Curve(i)->Scaling.ScaleValue.DCOffset, 1) << i;
}

TEST_F(ContourScaling, SpinningTheYShiftKeepsTheStretch)
{
    // The record is fetched, changed and set back before the dialog opens, so that the dialog
    // starts from a stretch of 2. A spin of the shift must leave that part of the record alone.
    TCurveScaleAxisRec ys = Contour->Get_yScaling();
    ys.Stretch = 2;
    Contour->Set_yScaling(ys);
    auto form = Open_Contour();
    form->NEd_YShift->UpRightButton()->click();
    EXPECT_NE(Contour->Get_yScaling().Shift, 0);
    EXPECT_EQ(Contour->Get_yScaling().Stretch, 2);
}

TEST_F(ContourScaling, PeriodicMappingTheGraphRefusesIsReported)
{
    auto form = Open_Contour();
    form->Check_IsPeriodic->click();
    // Either outcome passes, as long as the dialog agrees with the graph: if the graph takes the
    // setting, the y stretch is locked; if it refuses, the message appears and the box is
    // unchecked again.
    if (Contour->Get_IsPeriodic()) {
        EXPECT_TRUE(Asked.isEmpty());
        EXPECT_FALSE(form->NEd_YStretch->isEnabled());
    } else {
        EXPECT_EQ(Asked, QStringList{"Periodic rendering not possible. y-range needs to be "
                                     "smaller than 360 degree"});
        EXPECT_FALSE(form->Check_IsPeriodic->isChecked());
        EXPECT_TRUE(form->NEd_YStretch->isEnabled());
    }
}

TEST_F(ContourScaling, TheSiblingBoxShowsWithASiblingHandler)
{
    TDataPropRec told{};
    int notified = 0;
    // Set before the dialog opens, since the sibling box is hidden for a graph without such a
    // handler.
    Contour->OnDataPropForSibling = [&](TSender, const TDataPropRec &aProps) {
        told = aProps;
        ++notified;
    };
    // The box takes its first state from this global and writes it back when clicked, so the
    // choice lasts beyond one dialog.
    LastScalingSiblings = true;
    auto form = Open_Contour();
    EXPECT_FALSE(form->Panel_Siblings->isHidden());
    EXPECT_TRUE(form->Check_NotifyDataPropForSibling->isChecked());
    form->Combo_LevelType->setCurrentIndex(2);
    emit form->Combo_LevelType->activated(2);
    // Only a lower bound: the test asks that the handler is told, and that the last call carries
    // the type now chosen.
    EXPECT_GE(notified, 1);
    EXPECT_EQ(told.LevelType, Get_LevelTypeComboSel(form->Combo_LevelType));
    form->Check_NotifyDataPropForSibling->click();
    EXPECT_FALSE(LastScalingSiblings);
}

// Every field of every page is heard by a name of its own.
TEST_F(Scaling, AReaderHearsEachField)
{
    auto form = Open({A});
    // Maps the object name of each numeric edit to the text by which it is announced.
    const std::map<QString, QString> heard = Heard_NumericEdits(*form);
    EXPECT_GE(heard.size(), 8u);
    // The reference sits alone in its group and is named by its title.
    EXPECT_EQ(heard.at(QStringLiteral("NEd_LevelRef")), QStringLiteral("Level reference value"));
}

} // namespace
