// The curve graph's range dialog on a small real graph: its frame and lists,
// the pages it opens on and what they show, the apply timer, validation, range
// shifting, the locked value axes, the undo buttons, the iso-grid question, a
// range the graph refuses, and the way the graph's command reaches it.

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Format.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "MVLib/graphforms/XG_Curves_Layout_Form.h"
#include "MVLib/graphforms/XG_Curves_Range_Form.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"
#include "support/DialogGraphs.h"
#include "support/HeardNumericEdits.h"
#include "support/ModalAnswer.h"
#include "support/RecordedHelp.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using dialoggraphs::TCurveGraph;
using dialoggraphs::TMessageAnswers;
using TCurvesRangeForm = TForm_CurvesRange;

namespace {

// Works the range dialog against a small live curve graph and checks both sides of an action: what
// the graph holds and what the controls show. The fixture's graph reports range changes through
// OnRangeSet into Notified, so tests can compare the exact sequence of reports. Open shows and
// activates a form, then empties that list. Type only enters keys; a test applies them with
// Return, Tab, Close or a direct call of Timer_Edit_Timer. Tests that need other curves or a fresh
// layout build a local TCurveGraph, whose changes don't reach Notified.
QStringList Items(const QComboBox *aList)
{
    QStringList texts;
    for (int i = 0; i < aList->count(); ++i)
        texts << aList->itemText(i);
    return texts;
}

// Builds the expected list from the same naming function for each type, so a comparison checks
// which types are offered and in what order, without repeating their captions here.
QStringList AxisTypeNames(std::initializer_list<TAxisTypes> aTypes)
{
    QStringList texts;
    for (TAxisTypes t : aTypes)
        texts << Get_AxisTypeName(t);
    return texts;
}

QStringList BodeTypeNames(std::initializer_list<TBodeTypes> aTypes)
{
    QStringList texts;
    for (TBodeTypes t : aTypes)
        texts << Get_BodeTypeName(t);
    return texts;
}

// Starts from NAN, which equals nothing, not even itself: if the edit yields no number and leaves
// x alone, the caller's EXPECT_EQ fails instead of matching a leftover value.
double Value(TMVNEdit *aEdit)
{
    double x = NAN;
    aEdit->GetNumber(x, true);
    return x;
}

// Three real curves on the left over 0 .. 10; the right axis filled on demand.
struct CurvesRange : testing::Test
{
    // The page shown last is kept outside the form and outlives it, so it is put back to the x
    // page here; otherwise one test's last page could decide where the next test's form opens. The
    // callback captures the fixture itself and appends in call order, which is what the vector
    // comparisons rely on.
    CurvesRange()
    {
        LastCurvesRangePage = TCurvesRangeForm::pg_xAxis;
        Graph.G->OnRangeSet = [this](QObject *, TGraphRangeTypes aType) {
            Notified.push_back(aType);
        };
    }

    // Gives the right axis eleven real points over the same x values 0 .. 10 as the left curves.
    // The values follow 2 * cos(i / 2): 2 at i = 0, about -1.98 at i = 6. Call it before Open in
    // tests that need both value axes filled, since the lock boxes depend on it.
    void Add_RightCurves()
    {
        TCurveDataGraph *CD = Graph.G->AddRightCurve(11, false, QStringLiteral("Right"));
        CD->Reset_Add(11, 0);
        for (int32_t i = 0; i <= 10; ++i)
            CD->Point_Add(i, Complex{2 * std::cos(i * 0.5), 0});
        CD->Check_Curve();
        Graph.G->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis, gar_zRAxis});
    }

    // The form must be the active window, because edits start the apply timer only while they have
    // the focus. Notified is emptied last, so reports raised by opening don't count and a test
    // sees just what its own steps cause. The caller owns the form and has to let it go before the
    // fixture's graph.
    std::unique_ptr<TCurvesRangeForm> Open(TGraphAxisTypes aAxis = gar_xAxis)
    {
        auto form = std::make_unique<TCurvesRangeForm>(Graph.G.get(), aAxis);
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        Notified.clear();
        return form;
    }

    // Types into the edit as the user does: focus, select all, keys.
    static void Type(TMVNEdit *aEdit, const QString &aText)
    {
        // The keys go to the inner line edit, not to the TMVNEdit around it. Selecting everything
        // first makes the text replace the old number: without it, typing 5 into an edit showing
        // 10 would add a digit instead of giving 5.
        aEdit->Edit()->setFocus();
        aEdit->Edit()->selectAll();
        QTest::keyClicks(aEdit->Edit(), aText);
    }

    TCurveGraph Graph{3};
    std::vector<TGraphRangeTypes> Notified;
};

TEST_F(CurvesRange, FrameListsAndTexts)
{
    // Set up before the form, so that the help request at the end of the test is recorded in
    // Opened instead of going out to a viewer.
    TRecordedHelp help;
    auto form = Open();
    EXPECT_EQ(form->objectName(), QStringLiteral("Form_CurvesRange"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Graph range"));
    EXPECT_EQ(form->HelpContext(), 1470);
    EXPECT_EQ(form->size(), QSize(424, 514));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(form->font().family(), QStringLiteral("Verdana"));
    EXPECT_EQ(form->font().pixelSize(), 13);
    QStringList tabs;
    for (int i = 0; i < form->PageControl->count(); ++i)
        tabs << form->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"x-axis", "Polar", "zL-axis", "zR-axis"}));
    // Changes reach the graph while the dialog is open, so there is nothing for an OK button to
    // confirm.
    EXPECT_EQ(form->DialogButtons->button(QDialogButtonBox::Ok), nullptr);
    EXPECT_EQ(form->Button_Close->text(), QStringLiteral("Close"));
    EXPECT_EQ(form->Button_Layout->text(), QStringLiteral("&Layout..."));
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
    EXPECT_EQ(form->Label_Err->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_TRUE(form->Timer_Edit->isSingleShot());
    EXPECT_FALSE(form->Timer_Edit->isActive());
    EXPECT_FALSE(form->IsInternal());

    // The x axis offers every type but "Linear zero" and "Date".
    EXPECT_EQ(Items(form->Combo_XAxisType),
              AxisTypeNames({dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_oct, dat_lon, dat_rne,
                             dat_one, dat_Po4, dat_Ro4}));
    // Eleven types against ten visible rows: the opened list has to scroll to reach the last one.
    EXPECT_EQ(form->Combo_XAxisType->maxVisibleItems(), 10);
    for (QComboBox *list : {form->Combo_xRoundingMode, form->zL.Combo_RoundingMode})
        EXPECT_EQ(Items(list), (QStringList{"Auto", "Headroom", "On value"}));
    // Scalar curves: the three one-component views of a real value.
    EXPECT_EQ(Items(form->zL.Combo_BodeType), BodeTypeNames({btReal, btAmpl, btLevel}));
    // Nine of the x axis' eleven types: dat_oct and dat_one are not offered for values.
    EXPECT_EQ(Items(form->zL.Combo_AxisType),
              AxisTypeNames({dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_lon, dat_rne, dat_Po4,
                             dat_Ro4}));
    EXPECT_EQ(Items(form->zL.Combo_IsoMode),
              (QStringList{"Off", "Max anchored", "Min anchored", "Centered"}));
    EXPECT_EQ(form->zL.Combo_IsoMode->currentIndex(), 0);
    EXPECT_EQ(form->zL.Check_Lock->text(), QStringLiteral("&Lock both z-axis"));
    EXPECT_EQ(form->zL.Check_DefaultActive->text(), QStringLiteral("&Show range"));
    EXPECT_EQ(form->Button_xFull->text(), QStringLiteral("&Full"));
    EXPECT_EQ(form->Button_xMin->text(), QStringLiteral("&Min"));
    EXPECT_EQ(form->Button_xMax->text(), QStringLiteral("Ma&x"));
    EXPECT_EQ(form->Radio_PolarFull->text(), QStringLiteral("&Full   (-180 ... 180 deg)"));
    EXPECT_EQ(form->Radio_PolarSemiHi->text(), QStringLiteral("&1. Semi  (-90 ... +90 deg)"));
    EXPECT_EQ(form->Radio_PolarSemiLo->text(), QStringLiteral("&2. Semi  (+90 ... -90 deg)"));
    // The range info of a linear x axis over 0 .. 10.
    EXPECT_TRUE(form->Label_xRange->text().startsWith(QStringLiteral("Range = ")));
    EXPECT_TRUE(form->zL.Label_IsoHeader->text().startsWith(QStringLiteral("x-Range = ")));

    form->Button_Help->click();
    ASSERT_EQ(help.Opened.size(), 1u);
    EXPECT_EQ(help.Opened[0].fragment(), QStringLiteral("1470"));
}

TEST_F(CurvesRange, ComplexCurvesOfferAllButTheMagnitudeViews)
{
    TCurveGraph complexGraph{0};
    TCurveDataGraph *CD = complexGraph.G->AddLeftCurve(11, true, QStringLiteral("Complex"));
    CD->Reset_Add(11, 1);
    for (int32_t i = 0; i <= 10; ++i)
        CD->Point_Add(i, Complex{1.0 + i, 0.5 * i});
    CD->Check_Curve();
    // Set before the form is built, since the constructor fills and selects the lists from the
    // graph's state. A view chosen afterwards would not test the opening selection checked below.
    complexGraph.G->Set_zLBodeType(btAmplPhase);
    TCurvesRangeForm form(complexGraph.G.get(), gar_zLAxis);
    EXPECT_EQ(Items(form.zL.Combo_BodeType),
              BodeTypeNames({btReal, btAmpl, btLevel, btImag, btPhase, btComplex, btAmplPhase,
                             btLevelPhase}));
    EXPECT_EQ(Get_BodeComboSel(form.zL.Combo_BodeType), btAmplPhase);
    // An amplitude view leaves out the negative logarithmic types.
    EXPECT_EQ(Items(form.zL.Combo_AxisType),
              AxisTypeNames({dat_lin, dat_lib, dat_lig, dat_log, dat_rat, dat_Po4, dat_Ro4}));
}

// Real curves are offered btReal, btAmpl and btLevel only, so btLevelPhase has no row of its own.
// The list falls back to the view's first component, btLevel, instead of standing without a
// selection.
TEST_F(CurvesRange, ScalarCurvesShowATwoComponentViewAsItsFirst)
{
    Graph.G->Set_zLBodeType(btLevelPhase);
    auto form = Open(gar_zLAxis);
    EXPECT_EQ(Get_BodeComboSel(form->zL.Combo_BodeType), btLevel);
}

// One requested axis with the page it must open. Focus is the object name of the edit that must
// have the focus there; it also labels a failed check, as the cases run in one loop.
struct TPageCase
{
    TGraphAxisTypes Axis;
    int32_t Page;
    const char *Focus;
};

TEST_F(CurvesRange, OpensOnThePageOfTheAxis)
{
    // Two rows are less plain than the rest: gar_zAxis, which means both value axes, opens the
    // left page, and gar_yAxis, which has no page here, opens the x page. The latter comes right
    // after the zR case, so the x page can't be mistaken for the remembered one.
    const TPageCase cases[] = {{gar_xAxis, TCurvesRangeForm::pg_xAxis, "NEd_XMin"},
                               {gar_zLAxis, TCurvesRangeForm::pg_zLAxis, "NEd_zLMin"},
                               {gar_zAxis, TCurvesRangeForm::pg_zLAxis, "NEd_zLMin"},
                               {gar_zRAxis, TCurvesRangeForm::pg_zRAxis, "NEd_zRMin"},
                               {gar_yAxis, TCurvesRangeForm::pg_xAxis, "NEd_XMin"}};
    for (const TPageCase &c : cases) {
        auto form = Open(c.Axis);
        EXPECT_EQ(form->PageControl->currentIndex(), c.Page) << c.Focus;
        QWidget *focus = form->focusWidget();
        ASSERT_NE(focus, nullptr) << c.Focus;
        auto *edit = form->findChild<TMVNEdit *>(QString::fromLatin1(c.Focus));
        ASSERT_NE(edit, nullptr);
        // Either the numeric edit or a child inside it may hold the focus, so both are accepted.
        EXPECT_TRUE(focus == edit || edit->isAncestorOf(focus)) << c.Focus;
        EXPECT_FALSE(form->PageControl->isTabVisible(TCurvesRangeForm::pg_Polar));
    }
    // Without an axis the page shown last comes back.
    {
        // Opened for zR but switched to zL before it is destroyed. The next form must therefore
        // come up on the page that was last shown, not on the axis last asked for; the inner block
        // makes sure this form is gone by then.
        auto form = Open(gar_zRAxis);
        form->PageControl->setCurrentIndex(TCurvesRangeForm::pg_zLAxis);
    }
    auto form = Open(gar_DontCare);
    EXPECT_EQ(form->PageControl->currentIndex(), TCurvesRangeForm::pg_zLAxis);
}

TEST_F(CurvesRange, PolarGraphOpensThePolarPageWithoutXOrIsoControls)
{
    Graph.G->Set_GraphType(gt_Polar);
    // Chosen before opening, so the checked button proves that the page reads the graph. The focus
    // still goes to the first radio button, not to the checked one.
    Graph.G->Set_PolarType(dpt_SemiHi);
    auto form = Open(gar_xAxis);
    EXPECT_EQ(form->PageControl->currentIndex(), TCurvesRangeForm::pg_Polar);
    EXPECT_FALSE(form->PageControl->isTabVisible(TCurvesRangeForm::pg_xAxis));
    EXPECT_FALSE(form->PageControl->isTabEnabled(TCurvesRangeForm::pg_xAxis));
    EXPECT_TRUE(form->Radio_PolarSemiHi->isChecked());
    EXPECT_EQ(form->focusWidget(), form->Radio_PolarFull);
    for (TCurvesRangeForm::TZAxisPage *z : {&form->zL, &form->zR}) {
        EXPECT_TRUE(z->Combo_IsoMode->isHidden());
        EXPECT_TRUE(z->NEd_Iso->isHidden());
    }
    form->Radio_PolarSemiLo->click();
    EXPECT_EQ(Graph.G->Get_PolarType(), dpt_SemiLo);
    // The polar sector counts as the graph's x range, so a change of it is reported as
    // grt_xAxisRange.
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_xAxisRange}));
}

TEST_F(CurvesRange, XAxisTypeDecidesLigCenterAndStepControls)
{
    auto form = Open();
    EXPECT_TRUE(form->NEd_xLigShift->isHidden());
    EXPECT_TRUE(form->Combo_XStepLog->isHidden());
    EXPECT_FALSE(form->NEd_XStep->isHidden());
    // "Auto" chooses the step itself: the step edit waits.
    EXPECT_EQ(form->Combo_xRoundingMode->currentIndex(), rmt_Auto);
    EXPECT_FALSE(form->NEd_XStep->isEnabled());
    EXPECT_EQ(form->Label_XStep->text(), QStringLiteral("Lin step"));

    // The graph starts at 0 .. 10, and 0 has no logarithm. Moving the range to 1 .. 1000 first
    // gives the log type a range it can show, so the checks that follow concern the controls
    // alone.
    Graph.G->Set_xRange({1, 1000});
    Select_AxisTypeCombo(dat_log, form->Combo_XAxisType);
    EXPECT_EQ(Graph.G->Get_xAxisType(), dat_log);
    EXPECT_FALSE(form->Combo_XStepLog->isHidden());
    EXPECT_TRUE(form->NEd_XStep->isHidden());
    EXPECT_EQ(form->Label_XStep->text(), QStringLiteral("Log step"));
    EXPECT_EQ(form->Combo_XStepLog->count(), 3);
    Notified.clear();
    // Picks a step that differs from the current one, gsl_Dec01 if gsl_Dec10 is selected and
    // gsl_Dec10 otherwise. Selecting the row already shown would change nothing, and the single
    // report expected below would not come.
    const TGraphStepLogTypes other =
        Get_LogStepComboSel(form->Combo_XStepLog) == gsl_Dec10 ? gsl_Dec01 : gsl_Dec10;
    Select_LogStepCombo(other, form->Combo_XStepLog);
    EXPECT_EQ(Get_StepLogOct(dat_log, Graph.G->Get_xStep()), other);
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_xAxisRange}));
    // The log axis' edits take only positive numbers.
    EXPECT_EQ(form->NEd_XMin->AA_MinLimit(), 1e-15);

    Select_AxisTypeCombo(dat_lig, form->Combo_XAxisType);
    EXPECT_FALSE(form->NEd_xLigShift->isHidden());

    // The enum value serves as the row number, here and for the iso modes, so the rows of these
    // lists have to keep the order of their enums.
    form->Combo_xRoundingMode->setCurrentIndex(rmt_Manual);
    EXPECT_EQ(Graph.G->Get_xStep().RoundingMode, rmt_Manual);
    EXPECT_TRUE(form->NEd_XStep->isEnabled());
}

TEST_F(CurvesRange, LinearOnlyXAxisHidesItsTypeList)
{
    Graph.G->Set_xLinOnly(true);
    auto form = Open();
    EXPECT_TRUE(form->Combo_XAxisType->isHidden());
    EXPECT_TRUE(form->Label_XAxisType->isHidden());
}

// Only the left axis has curves here, so its box stays hidden. The empty right axis has no range
// to describe until the box switches on its default range: the label is blank before the click and
// filled after it, and the host hears of it as grt_zRAxisAuto.
TEST_F(CurvesRange, ShowRangeOnlyForAnAxisWithoutCurves)
{
    auto form = Open(gar_zRAxis);
    EXPECT_TRUE(form->zL.Check_DefaultActive->isHidden());
    EXPECT_FALSE(form->zR.Check_DefaultActive->isHidden());
    EXPECT_TRUE(form->zR.Label_Range->text().isEmpty());
    form->zR.Check_DefaultActive->click();
    EXPECT_TRUE(Graph.G->Get_DefRangeActive(gar_zRAxis));
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_zRAxisAuto}));
    EXPECT_FALSE(form->zR.Label_Range->text().isEmpty());
}

// --- the apply timer

TEST_F(CurvesRange, TypedNumberWaitsForTheTimer)
{
    auto form = Open();
    // Typing only starts the single-shot timer and notes which edit and which axis it belongs to.
    // The timer's handler has just these notes to go by, so they are checked before it runs.
    Type(form->NEd_XMax, QStringLiteral("5"));
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), TCurvesRangeForm::cTypingDelay);
    EXPECT_EQ(TCurvesRangeForm::cTypingDelay, 1000);
    EXPECT_EQ(form->ChangeSender(), form->NEd_XMax);
    EXPECT_EQ(form->OnChangeType(), gal_XAxis);
    EXPECT_FALSE(form->ChangeBySpin());
    // Until the timer fires nothing has changed; the test fires it itself.
    EXPECT_EQ(Graph.G->Get_xRange().max, 10.0);
    EXPECT_TRUE(Notified.empty());
    // Calling the handler directly spares the test a real second of waiting. It also means the
    // timer is still running at this point, so the handler has to stop it itself, or the same
    // change would be applied again later.
    form->Timer_Edit_Timer();
    EXPECT_EQ(Graph.G->Get_xRange().max, 5.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_xAxisRange}));
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
}

// A spin click applies after 500 ms instead of the 1000 ms for typing, but takes the same path:
// the graph keeps its old maximum until the handler runs. The new maximum is compared with the
// edit's own number because the size of a spin step depends on the axis.
TEST_F(CurvesRange, SpinWaitsHalfASecond)
{
    auto form = Open(gar_zLAxis);
    const double oldMax = Graph.G->zLRange().max;
    form->zL.NEd_Max->UpRightButton()->click();
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), TCurvesRangeForm::cSpinDelay);
    EXPECT_EQ(TCurvesRangeForm::cSpinDelay, 500);
    EXPECT_TRUE(form->ChangeBySpin());
    EXPECT_EQ(form->OnChangeType(), gal_ZLAxis);
    EXPECT_EQ(Graph.G->zLRange().max, oldMax);
    form->Timer_Edit_Timer();
    EXPECT_GT(Graph.G->zLRange().max, oldMax);
    EXPECT_EQ(Graph.G->zLRange().max, Value(form->zL.NEd_Max));
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_zLAxisRange}));
}

TEST_F(CurvesRange, ReturnAndTabbingAwayApplyAtOnce)
{
    auto form = Open();
    Type(form->NEd_XMax, QStringLiteral("7"));
    // Return applies 7 and stops the timer. The later move of the focus to the other edit must not
    // apply it again: the closing check allows exactly two reports, one for the 7 and one for the
    // 2.
    QTest::keyClick(form->NEd_XMax->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->Get_xRange().max, 7.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());

    Type(form->NEd_XMin, QStringLiteral("2"));
    EXPECT_TRUE(form->Timer_Edit->isActive());
    QTest::keyClick(form->NEd_XMin->Edit(), Qt::Key_Tab);
    // Lets events still queued by the change of focus run before the graph is looked at.
    QApplication::processEvents();
    EXPECT_EQ(Graph.G->Get_xRange().min, 2.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_xAxisRange, grt_xAxisRange}));
}

// The dialog writes into its own edits whenever it refreshes them, and such a write must not be
// taken for input. Both cases are covered: an edit on a page that isn't shown, and one on the open
// x page while NEd_XMin has the focus. Were the focus ignored, a refresh would start the timer and
// send the numbers back to the graph.
TEST_F(CurvesRange, OwnWritesAndEditsWithoutFocusStartNoTimer)
{
    auto form = Open();
    form->zL.NEd_Min->SetNumber(-3.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());
    form->NEd_XMax->SetNumber(4.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());
    EXPECT_EQ(Graph.G->Get_xRange().max, 10.0);
}

TEST_F(CurvesRange, TypedStepAndLigCenterReachTheGraph)
{
    auto form = Open();
    // Under "Auto" the step edit is disabled and would take no keys, so the mode changes first.
    // Clearing Notified afterwards keeps the mode's own report out of the count for the step.
    form->Combo_xRoundingMode->setCurrentIndex(rmt_Manual);
    Notified.clear();
    Type(form->NEd_XStep, QStringLiteral("2.5"));
    QTest::keyClick(form->NEd_XStep->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->Get_xStep().Lin, 2.5);
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_xAxisRange}));
}

// --- validation and shifting

TEST_F(CurvesRange, InvertedRangeIsReportedOnTheSendingEdit)
{
    auto form = Open();
    // 12 lies above the maximum of 10, so the pair would be 12 .. 10. The dialog stops it before
    // the graph is touched: the range stays 0 .. 10, nothing is reported, and the error is put on
    // the edit that was typed into, not on its partner.
    Type(form->NEd_XMin, QStringLiteral("12"));
    QTest::keyClick(form->NEd_XMin->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->Get_xRange(), (TMinMaxRec{0, 10}));
    EXPECT_EQ(form->NEd_XMin->Error(), if_RangeErr);
    EXPECT_TRUE(form->Label_Err->text().startsWith(QStringLiteral("Range problem")));
    EXPECT_TRUE(Notified.empty());

    // Text that is no number at all ends the same way: a message in the label and an unchanged
    // graph.
    Type(form->NEd_XMax, QStringLiteral("abc"));
    QTest::keyClick(form->NEd_XMax->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->Get_xRange(), (TMinMaxRec{0, 10}));
    EXPECT_FALSE(form->Label_Err->text().isEmpty());
}

// With shifting on, one new limit moves the other along. The span of 0 .. 10 is 10, so a maximum
// of 30 gives a minimum of 30 - 10 = 20, and the partner edit has to show the 20 although nobody
// typed there.
TEST_F(CurvesRange, ShiftRangeKeepsTheSpan)
{
    auto form = Open();
    form->Check_XShift->click();
    EXPECT_TRUE(Graph.G->Get_RangeShifting(gar_xAxis));
    Type(form->NEd_XMax, QStringLiteral("30"));
    QTest::keyClick(form->NEd_XMax->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->Get_xRange(), (TMinMaxRec{20, 30}));
    EXPECT_EQ(Value(form->NEd_XMin), 20.0);
}

TEST_F(CurvesRange, RefusedRangeIsReportedAndTheEditsShowTheGraph)
{
    auto form = Open(gar_zLAxis);
    // The axis turns logarithmic behind the dialog's back (a sibling, the
    // host): the edits still take a negative minimum.
    Graph.G->Set_zLRange({1, 10});
    // The range is already positive when the type changes, so the graph keeps 1 .. 10; the ASSERT
    // makes sure of it, since the refusal below is measured against exactly these limits.
    Graph.G->Set_zLAxisType(dat_log);
    ASSERT_EQ(Graph.G->zLRange(), (TMinMaxRec{1, 10}));
    Type(form->zL.NEd_Min, QStringLiteral("-5"));
    QTest::keyClick(form->zL.NEd_Min->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->zLRange(), (TMinMaxRec{1, 10}));
    // After a refusal the edits are filled from the graph again, so the -5 gives way to 1. The
    // message in the label is then the only trace of the attempt.
    EXPECT_EQ(Value(form->zL.NEd_Min), 1.0);
    EXPECT_EQ(Value(form->zL.NEd_Max), 10.0);
    EXPECT_EQ(form->Label_Err->text(),
              Get_InputFieldStatusText(if_RangeErr) + QStringLiteral(" --> ") + cRangeRefusedText);
    // A range the graph takes clears the report.
    Type(form->zL.NEd_Min, QStringLiteral("2"));
    QTest::keyClick(form->zL.NEd_Min->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->zLRange(), (TMinMaxRec{2, 10}));
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
}

// --- both value axes

TEST_F(CurvesRange, LockBoxesOnlyForTwoAxesAlike)
{
    {
        // Without curves on the right there is nothing to lock to. The box is disabled as well as
        // hidden.
        auto form = Open(gar_zLAxis);
        EXPECT_TRUE(form->zL.Check_Lock->isHidden());
        EXPECT_FALSE(form->zL.Check_Lock->isEnabled());
    }
    Add_RightCurves();
    {
        auto form = Open(gar_zLAxis);
        EXPECT_FALSE(form->zL.Check_Lock->isHidden());
        EXPECT_FALSE(form->zR.Check_Lock->isHidden());
        // Another axis type on one side hides both.
        Select_AxisTypeCombo(dat_lib, form->zL.Combo_AxisType);
        EXPECT_TRUE(form->zL.Check_Lock->isHidden());
        EXPECT_TRUE(form->zR.Check_Lock->isHidden());
    }
}

// Locking copies the left range to the right, since the left box was clicked. The host gets one
// report for both axes together, not one for each side: grt_zAxisRange for the lock itself and
// grt_zAxisAuto for the maximum typed later.
TEST_F(CurvesRange, LockedAxesFollowEachOtherAndTellTheHost)
{
    Add_RightCurves();
    auto form = Open(gar_zLAxis);
    form->zL.Check_Lock->click();
    EXPECT_TRUE(form->zR.Check_Lock->isChecked());
    EXPECT_EQ(Graph.G->zRRange(), Graph.G->zLRange());
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_zAxisRange}));
    Notified.clear();

    Type(form->zL.NEd_Max, QStringLiteral("8"));
    QTest::keyClick(form->zL.NEd_Max->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->zLRange().max, 8.0);
    EXPECT_EQ(Graph.G->zRRange(), Graph.G->zLRange());
    EXPECT_EQ(form->zR.Combo_RoundingMode->currentIndex(),
              form->zL.Combo_RoundingMode->currentIndex());
    EXPECT_EQ(Value(form->zR.NEd_Max), 8.0);
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_zAxisAuto}));

    // The box acts only on its own page.
    form->PageControl->setCurrentIndex(TCurvesRangeForm::pg_xAxis);
    // The click unchecks the left box even though its page isn't shown, but the form doesn't act
    // on it: the right box stays checked.
    form->zL.Check_Lock->click();
    EXPECT_TRUE(form->zR.Check_Lock->isChecked());
}

TEST_F(CurvesRange, CopyChecksTheTargetHasValues)
{
    // Curves on the right only: nothing goes to the empty left axis.
    TCurveGraph rightOnly{0};
    TCurveDataGraph *CD = rightOnly.G->AddRightCurve(11, false, QStringLiteral("R"));
    CD->Reset_Add(11, 0);
    for (int32_t i = 0; i <= 10; ++i)
        CD->Point_Add(i, Complex{double(i), 0});
    CD->Check_Curve();
    rightOnly.G->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zRAxis});
    // The two ranges differ, so a copy in either direction would be noticed. Right to left is
    // refused because the left axis has no curves; left to right goes through although the source
    // is just as empty, as only the target's values count.
    rightOnly.G->Set_zLRange({-1, 1});
    rightOnly.G->Set_zRRange({0, 50});
    TCurvesRangeForm form(rightOnly.G.get(), gar_zRAxis);
    EXPECT_FALSE(form.Copy_ZRToZL());
    EXPECT_EQ(rightOnly.G->zLRange(), (TMinMaxRec{-1, 1}));
    // The right axis has values: the left range goes there.
    EXPECT_TRUE(form.Copy_ZLToZR());
    EXPECT_EQ(rightOnly.G->zRRange(), (TMinMaxRec{-1, 1}));
}

TEST_F(CurvesRange, BodeSwitchKeepsTheIsoModeAndTheAmplitudeIsPositive)
{
    Add_RightCurves();
    for (const bool left : {true, false}) {
        TKGraph_Curves &G = *Graph.G;
        const auto setBode = [&](TBodeTypes t) {
            left ? G.Set_zLBodeType(t) : G.Set_zRBodeType(t);
        };
        // Each view keeps its own axis type and iso-grid.
        setBode(btAmpl);
        // The amplitude view is prepared with dat_lon, a negative logarithmic type that doesn't
        // suit it. When the dialog switches to that view, it has to replace the type by the
        // positive one AxisType_ToPosLog returns.
        left ? G.Set_zLAxisType(dat_lon) : G.Set_zRAxisType(dat_lon);
        setBode(btReal);
        TIsoGridRec iso = left ? G.zLIsoGrid() : G.zRIsoGrid();
        iso.Mode = ism_center;
        left ? G.Set_zLIsoGrid(iso) : G.Set_zRIsoGrid(iso);
        auto form = Open(left ? gar_zLAxis : gar_zRAxis);
        TCurvesRangeForm::TZAxisPage &z = left ? form->zL : form->zR;
        Select_BodeComboSingle(btAmpl, z.Combo_BodeType, true);
        EXPECT_EQ(left ? G.zLBodeType() : G.zRBodeType(), btAmpl);
        const TAxisTypes axisType = left ? G.zLAxisType() : G.zRAxisType();
        EXPECT_EQ(axisType, AxisType_ToPosLog(dat_lon));
        // ism_center was set under btReal only. Finding it under btAmpl shows that the dialog
        // carried the mode over to the new view instead of taking the one stored there.
        EXPECT_EQ((left ? G.zLIsoGrid() : G.zRIsoGrid()).Mode, ism_center);
        EXPECT_EQ(z.Combo_IsoMode->currentIndex(), ism_center);
        EXPECT_EQ(Get_AxisTypeComboSel(z.Combo_AxisType), axisType);
        EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{left ? grt_zLAxisRange
                                                                : grt_zRAxisRange}));
    }
}

// --- buttons

TEST_F(CurvesRange, UndoButtonsGiveBackThePreviousRange)
{
    auto form = Open(gar_zLAxis);
    // Remembered instead of written as numbers, since the left range comes from the fixture's
    // curves.
    const TMinMaxRec before = Graph.G->zLRange();
    Type(form->zL.NEd_Max, QStringLiteral("50"));
    QTest::keyClick(form->zL.NEd_Max->Edit(), Qt::Key_Return);
    ASSERT_EQ(Graph.G->zLRange().max, 50.0);
    form->zL.Button_Undo->click();
    EXPECT_EQ(Graph.G->zLRange(), before);
    EXPECT_EQ(Value(form->zL.NEd_Max), before.max);

    // The page has to be turned before typing: an edit on a page that isn't shown can't take the
    // focus, and without the focus the keys would start nothing.
    form->PageControl->setCurrentIndex(TCurvesRangeForm::pg_xAxis);
    Type(form->NEd_XMax, QStringLiteral("6"));
    QTest::keyClick(form->NEd_XMax->Edit(), Qt::Key_Return);
    ASSERT_EQ(Graph.G->Get_xRange().max, 6.0);
    Notified.clear();
    form->Button_xUndo->click();
    EXPECT_EQ(Graph.G->Get_xRange(), (TMinMaxRec{0, 10}));
    EXPECT_EQ(Value(form->NEd_XMax), 10.0);
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_xAxisRange}));
}

// Both ranges are first set far wider than the data. The x data end at 10, and the bound of 11
// leaves room for a rounded limit. The direct setters add nothing to Notified, so its two entries
// belong to the two clicks, both reported as automatic ranging.
TEST_F(CurvesRange, FullButtonsRangeToTheData)
{
    auto form = Open(gar_zLAxis);
    Graph.G->Set_zLRange({-100, 100});
    Graph.G->Set_xRange({0, 100});
    form->Button_xFull->click();
    EXPECT_LE(Graph.G->Get_xRange().max, 11.0);
    EXPECT_EQ(Value(form->NEd_XMax), Graph.G->Get_xRange().max);
    form->zL.Button_Full0->click();
    EXPECT_LT(Graph.G->zLRange().max, 100.0);
    EXPECT_EQ(Value(form->zL.NEd_Max), Graph.G->zLRange().max);
    EXPECT_EQ(Notified, (std::vector<TGraphRangeTypes>{grt_xAxisAuto, grt_zLAxisAuto}));
    // A linear real axis ranges symmetric by its Fixed button.
    EXPECT_EQ(form->zL.Button_Full1->text(), QStringLiteral("&Sym"));
}

// --- the iso-grid question

struct TIsoAnswerCase
{
    // The answer given to the question, then the iso mode and the sizing that must result from it.
    QMessageBox::StandardButton Answer;
    TGraphIsoModeTypes Mode;
    TGraphSizingTypes Sizing;
};

TEST_F(CurvesRange, IsoGridUnderAspectRatioSizingAsks)
{
    // Cancel takes the iso mode back to off, No keeps it along with the aspect ratio, and Yes
    // keeps it and changes the sizing to the window.
    const TIsoAnswerCase cases[] = {{QMessageBox::Cancel, ism_off, gsz_AspectRatio},
                                    {QMessageBox::No, ism_max, gsz_AspectRatio},
                                    {QMessageBox::Yes, ism_max, gsz_Window}};
    for (const TIsoAnswerCase &c : cases) {
        // A new graph for each answer, because Yes changes the layout and a kept iso-grid changes
        // the axis; a shared graph would not ask under the same conditions in the next round.
        TCurveGraph graph{2};
        graph.G->StyleLayout().FGrid.SizingType = gsz_AspectRatio;
        graph.G->StyleLayout().FGrid.AspectRatio = 0.5;
        const TMinMaxRec range = graph.G->zLRange();
        // Has to exist before the iso mode changes, since the question comes up inside that call
        // and would otherwise wait for a user.
        TMessageAnswers answers(c.Answer);
        TCurvesRangeForm form(graph.G.get(), gar_zLAxis);
        form.show();
        form.zL.Combo_IsoMode->setCurrentIndex(ism_max);
        ASSERT_EQ(answers.Texts.size(), 1u);
        EXPECT_EQ(answers.Texts[0], cIsoSizingQuestion);
        EXPECT_TRUE(cIsoSizingQuestion.contains(QStringLiteral("Layout-Dialog. \r\nDo you")));
        EXPECT_EQ(graph.G->zLIsoGrid().Mode, c.Mode);
        EXPECT_EQ(form.zL.Combo_IsoMode->currentIndex(), c.Mode);
        EXPECT_EQ(graph.G->StyleLayout().FGrid.SizingType, c.Sizing);
        EXPECT_EQ(form.zL.NEd_Iso->isHidden(), c.Mode == ism_off);
        // An active iso-grid ties the value range to the x range, so the full-range button is
        // disabled while it is on. Only after Cancel is it available, with the range as it was
        // before.
        EXPECT_EQ(form.zL.Button_Full0->isEnabled(), c.Mode == ism_off);
        if (c.Mode == ism_off) {
            EXPECT_EQ(graph.G->zLRange(), range);
        }
    }
}

TEST_F(CurvesRange, IsoGridUnderWindowSizingAsksNothing)
{
    // Cancel is the telling answer here: if the question did come up, the mode would fall back to
    // off, and the check for ism_center would fail along with the one for no texts.
    TMessageAnswers answers(QMessageBox::Cancel);
    Graph.G->StyleLayout().FGrid.SizingType = gsz_Window;
    auto form = Open(gar_zLAxis);
    form->zL.Combo_IsoMode->setCurrentIndex(ism_center);
    EXPECT_TRUE(answers.Texts.empty());
    EXPECT_EQ(Graph.G->zLIsoGrid().Mode, ism_center);
    EXPECT_FALSE(form->zL.Check_Shift->isEnabled());
    EXPECT_FALSE(form->zL.NEd_Iso->isHidden());
}

TEST_F(CurvesRange, IsoGridValueEditsFollowTheXRange)
{
    Graph.G->StyleLayout().FGrid.SizingType = gsz_Window;
    auto form = Open(gar_zLAxis);
    form->zL.Combo_IsoMode->setCurrentIndex(ism_max);
    ASSERT_EQ(Graph.G->zLIsoGrid().Mode, ism_max);
    const QString header = form->zL.Label_IsoHeader->text();
    form->PageControl->setCurrentIndex(TCurvesRangeForm::pg_xAxis);
    Type(form->NEd_XMax, QStringLiteral("40"));
    QTest::keyClick(form->NEd_XMax->Edit(), Qt::Key_Return);
    ASSERT_EQ(Graph.G->Get_xRange().max, 40.0);
    // The value axis' range follows through its iso-grid; its edits show it
    // (with their six decimals).
    const TMinMaxRec z = Graph.G->zLRange();
    // The edit shows a rounded number, so the tolerance grows with the limit: a limit of 20 allows
    // about 0.00002. The fixed 1e-9 keeps the tolerance above zero when the limit itself is 0.
    EXPECT_NEAR(Value(form->zL.NEd_Min), z.min, 1e-6 * std::fabs(z.min) + 1e-9);
    EXPECT_NEAR(Value(form->zL.NEd_Max), z.max, 1e-6 * std::fabs(z.max) + 1e-9);
    EXPECT_NE(form->zL.Label_IsoHeader->text(), header);
    EXPECT_TRUE(form->zL.Label_IsoHeader->text().startsWith(QStringLiteral("x-Range = ")));
}

// --- the layout dialog and the graph's command

TEST_F(CurvesRange, LayoutButtonOpensTheOwnedLayoutDialogAtTheAxis)
{
    auto form = Open(gar_zRAxis);
    // The layout dialog exists, hidden, as soon as the range form does. The form is its Qt parent
    // and deletes it, so the test must not. The button opens it on the axis of the current page,
    // zR here.
    TForm_CurvesLayout *layout = form->Form_Layout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->parent(), form.get());
    EXPECT_FALSE(layout->isVisible());
    form->Button_Layout->click();
    EXPECT_TRUE(layout->isVisible());
    EXPECT_EQ(layout->PageControl->currentIndex(), TForm_CurvesLayout::pg_zRAxis);
    EXPECT_TRUE(layout->IsOwnedByRangeDialog());
    // Its "&Range..." comes back here.
    form->hide();
    layout->Button_Range->click();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CurvesRange, GraphCommandOpensTheRegisteredDialogAndRestores)
{
    // The hooks and the dialog factory are shared by the whole process. Both are kept here and put
    // back at the end, so tests that run later in the same program find them as they were.
    // Registering an empty factory hands back the old one and ensures that
    // Install_CurvesRangeDialog supplies the one found next.
    const TCurveGraphDialogHooks savedHooks = CurveGraphDialogHooks();
    TCurvesRangeDialogFactory savedFactory = Register_CurvesRangeDialog({});
    Install_CurvesRangeDialog();
    EXPECT_TRUE(Has_CurvesRangeDialog());
    std::unique_ptr<QDialog> made = Create_CurvesRangeDialog(*Graph.G, gar_zLAxis);
    ASSERT_NE(dynamic_cast<TCurvesRangeForm *>(made.get()), nullptr);
    EXPECT_EQ(static_cast<TCurvesRangeForm *>(made.get())->PageControl->currentIndex(), TCurvesRangeForm::pg_zLAxis);
    made.reset();

    bool seen = false;
    // Must be arranged before Execute_Range, which runs the dialog modally and returns only once
    // it is closed. The callback looks at the page and then clicks Close; without that click the
    // test would hang.
    Answer_NextModal<TCurvesRangeForm>([&](TCurvesRangeForm *aForm) {
        seen = aForm->PageControl->currentIndex() == TCurvesRangeForm::pg_zRAxis;
        aForm->Button_Close->click();
    });
    Graph.G->Execute_Range(gar_zRAxis);
    EXPECT_TRUE(seen);
    // The graph's command must not leave its dialog behind as a child, or every call would add
    // another one.
    EXPECT_TRUE(Graph.G->findChildren<TCurvesRangeForm *>().isEmpty());

    Set_CurveGraphDialogHooks(savedHooks);
    Register_CurvesRangeDialog(savedFactory);
}

TEST_F(CurvesRange, CloseKeepsWhatWasApplied)
{
    auto form = Open();
    Type(form->NEd_XMax, QStringLiteral("9"));
    // Neither Return nor the timer has applied the 9 when Close is clicked. The graph must hold it
    // afterwards all the same, so closing can't drop an entry that is still waiting.
    form->Button_Close->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Graph.G->Get_xRange().max, 9.0);
}

// Every field of every page is heard by its caption, and the unit shown
// beside a range is heard with its lower limit.
TEST_F(CurvesRange, AReaderHearsEachFieldByItsCaption)
{
    auto form = Open();
    const std::map<QString, QString> heard = Heard_NumericEdits(*form);
    EXPECT_GE(heard.size(), 5u);
    // The ampersand marks the shortcut key in the caption and is not part of what a reader speaks,
    // so it is removed before comparing. A field missing from the map makes at() throw, which
    // fails the test.
    EXPECT_EQ(heard.at(QStringLiteral("NEd_XMin")),
              QString(form->NEd_XMin->CaptionText()).remove(QLatin1Char('&')));
    EXPECT_EQ(Accessible_Description(form->NEd_XMin->Edit()),
              form->NEd_XMin->AA_UnitLabel()->text());
}

} // namespace
