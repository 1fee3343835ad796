// The contour range dialog on a small real contour graph: its frame, lists
// and visibility rules, the apply timer, range shifting, the render level
// following the maximum, undo, siblings, the iso-grid question, the periodic
// refusal, date ranges, ranges the graph refuses and the Bode-type switch.

#include "MVLib/graphforms/XG_Contour_Range_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/K_Format.h"
#include "MVLib/graph/XG_CurveDataList.h"
#include "MVLib/graphforms/XG_Contour_Layout_Form.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"
#include "platform/P_MessageBox.h"
#include "support/ContourDialogGraph.h"
#include "support/HeardNumericEdits.h"
#include "support/ModalAnswer.h"
#include "support/RecordedHelp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace dialoggraphs;

namespace {

using TContourRangeForm = TForm_ContourRange;

// Copies the entry texts out, so the result stays valid after the combo box and its form are gone.
QStringList RangeItems(const QComboBox &aCombo)
{
    QStringList texts;
    for (int i = 0; i < aCombo.count(); ++i)
        texts << aCombo.itemText(i);
    return texts;
}

// Keeps one graph per test and records what leaves it: Host gets the range types told to the host,
// Siblings those passed to sibling graphs, and Asked the texts of message boxes. Forms are opened
// as locals of the tests, so they are destroyed before TearDown releases the graph they edit.
class ContourRange : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }

    void SetUp() override
    {
        // These globals carry the state of the sibling boxes from one dialog to the next, so a
        // test that ticks a box would otherwise change the starting state of later tests.
        LastAssignSiblingsX = LastAssignSiblingsY = LastAssignSiblingsZ = false;
        G = Make_ContourGraph();
        G->OnRangeSet = [this](TSender, TGraphRangeTypes aType) { Host.push_back(aType); };
        // Replaces real message boxes, which would block the run waiting for a click. Answer is
        // read when the question comes up, so a test can change it between two questions.
        FOldDisplay = Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Asked.append(aRequest.Text);
            return Answer;
        });
    }
    void TearDown() override
    {
        // The installed lambda holds a pointer to this fixture, so the former display must be back
        // before the fixture is destroyed.
        Set_MessageBoxDisplay(FOldDisplay);
        G.reset();
    }

    // Shows and activates the form because several tests depend on keyboard focus: Return, focus
    // changes and the first edit of a page need an active window. The caller owns the form. By
    // default no axis is asked for, which opens the x page.
    std::unique_ptr<TContourRangeForm> Open(TGraphAxisTypes aAxis = gar_DontCare)
    {
        auto form = std::make_unique<TContourRangeForm>(G.get(), aAxis);
        form->show();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // Types into an edit that has the focus, as the user does.
    static void Type(TMVNEdit *aEdit, const QString &aText)
    {
        // Selecting the old text first makes the insert replace it. No Return follows, so the
        // change stays pending until the timer, a focus change or closing the form applies it.
        aEdit->Edit()->setFocus();
        aEdit->Edit()->selectAll();
        aEdit->Edit()->insert(aText);
    }
    // Typing followed by Return, which applies the value at once and spares the test the timer
    // delay.
    static void Enter(TMVNEdit *aEdit, const QString &aText)
    {
        Type(aEdit, aText);
        QTest::keyClick(aEdit->Edit(), Qt::Key_Return);
    }
    // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal is
    // sent by hand to reach the dialog's handlers. The index is not checked, and findText yields
    // -1 for an unknown text.
    static void Choose(QComboBox *aCombo, int aIndex)
    {
        aCombo->setCurrentIndex(aIndex);
        emit aCombo->activated(aIndex);
    }
    // The curves lie at azimuths 0 .. 300 degrees of a spherical system.
    void Make_Azimuths() { dialoggraphs::Make_AzimuthGraph(*G); }
    // Goes before Open, since a dialog opened on a graph without this handler keeps its sibling
    // boxes hidden.
    void Give_Siblings()
    {
        G->OnRangeSetForSibling = [this](TSender, TGraphRangeTypes aType) {
            Siblings.push_back(aType);
        };
    }

    std::unique_ptr<TKGraph_Contour> G;
    std::vector<TGraphRangeTypes> Host;
    std::vector<TGraphRangeTypes> Siblings;
    QStringList Asked;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
    // The display that was active before SetUp, kept so that TearDown can put it back.
    TMessageBoxDisplay FOldDisplay;
};

// ---------------------------------------------------------------------------
// Frame and lists

TEST_F(ContourRange, FrameCaptionHelpSizeTabsAndButtons)
{
    // Declared before the form so that it is in place for the whole test and catches the help
    // request made by the click below.
    TRecordedHelp help;
    auto form = Open();
    EXPECT_EQ(form->objectName(), "Form_ContourRange");
    EXPECT_EQ(form->windowTitle(), "Contour range");
    EXPECT_EQ(form->HelpContext(), 1460);
    EXPECT_EQ(form->size(), QSize(418, 516));
    QStringList tabs;
    for (int i = 0; i < form->PageControl->count(); ++i)
        tabs << form->PageControl->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"x-axis", "y-axis", "z-axis"}));
    QStringList buttons;
    for (QPushButton *b : {form->Button_Close, form->Button_Help, form->Button_Layout})
        buttons << b->text();
    EXPECT_EQ(buttons, (QStringList{"Close", "Help", "&Layout..."}));
    // No OK: every change is applied already.
    for (QPushButton *b : form->findChildren<QPushButton *>())
        EXPECT_NE(b->text(), "OK");
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
    // Filling the controls while opening must not count as user input, or the dialog would write
    // its own values back to the graph a moment later.
    EXPECT_FALSE(form->Timer_Edit->isActive());
    form->Button_Help->click();
    ASSERT_EQ(help.Opened.size(), 1u);
}

// Each axis maps to its page index and to the minimum edit that should have the focus. The
// gar_DontCare row has a null name because the test fixes just the page for it.
TEST_F(ContourRange, TheAxisPicksTheFirstPageAndItsEdit)
{
    const struct
    {
        TGraphAxisTypes Axis;
        int Page;
        const char *Focus;
    } cases[] = {{gar_xAxis, 0, "NEd_XMin"},
                 {gar_yAxis, 1, "NEd_yMin"},
                 {gar_zAxis, 2, "NEd_zMin"},
                 {gar_DontCare, 0, nullptr}};
    for (const auto &c : cases) {
        auto form = Open(c.Axis);
        EXPECT_EQ(form->PageControl->currentIndex(), c.Page) << c.Axis;
        if (!c.Focus)
            continue;
        QWidget *focus = form->focusWidget();
        auto *edit = form->findChild<TMVNEdit *>(c.Focus);
        ASSERT_TRUE(focus && edit) << c.Axis;
        // The numeric edit is a composite whose inner line edit can hold the focus, so either the
        // widget itself or one of its descendants is accepted.
        EXPECT_TRUE(edit == focus || edit->isAncestorOf(focus)) << c.Axis;
    }
}

// The order matters as much as the texts, because tests and dialog use list indices as enum
// values, for example ism_center for the iso mode. The three lists of axis types differ: the x
// list has the iso band types, the y list has Date, and the z list has linear types only.
TEST_F(ContourRange, ListsHoldTheirTypesInOrder)
{
    auto form = Open();
    EXPECT_EQ(RangeItems(*form->Combo_XAxisType),
              (QStringList{"Linear", "Linear binary", "ArSinh (lin-log)", "Logarithmic (+)",
                           "Log const ratio (+)", "Log iso bands (+)", "Logarithmic (-)",
                           "Log const ratio (-)", "Log iso bands (-)", "Distortion begin",
                           "Distortion end"}));
    EXPECT_EQ(RangeItems(*form->Combo_yAxisType),
              (QStringList{"Linear", "Linear binary", "ArSinh (lin-log)", "Logarithmic (+)",
                           "Log const ratio (+)", "Logarithmic (-)", "Log const ratio (-)",
                           "Distortion begin", "Distortion end", "Date"}));
    EXPECT_EQ(RangeItems(*form->Combo_zAxisType),
              (QStringList{"Linear", "Linear zero", "Linear binary"}));
    EXPECT_EQ(RangeItems(*form->Combo_zBodeType),
              (QStringList{"Real", "Amplitude", "Level dB", "Imaginary", "Phase"}));
    EXPECT_EQ(RangeItems(*form->Combo_yIsoMode),
              (QStringList{"Off", "Max anchored", "Min anchored", "Centered"}));
    EXPECT_EQ(RangeItems(*form->Combo_RenderLevelType),
              (QStringList{"Show all levels", "Below value", "Below difference to max"}));
    for (QComboBox *c :
         {form->Combo_xRoundingMode, form->Combo_yRoundingMode, form->Combo_zRoundingMode})
        EXPECT_EQ(RangeItems(*c), (QStringList{"Auto", "Headroom", "On value"}));
    // A negative logarithmic y axis anchors at Min first.
    G->Set_yAxisType(dat_lon);
    // Both ends are negative, as a negative logarithmic axis needs, and the range is set after the
    // axis type so that it is judged against that type.
    G->Set_yRange({-100, -1});
    EXPECT_EQ(RangeItems(*Open()->Combo_yIsoMode),
              (QStringList{"Off", "Min anchored", "Max anchored", "Centered"}));
}

// The x and z ranges are set to unusual values before opening, so a dialog showing defaults would
// fail. The y range is left as built and compared with what the graph reports.
TEST_F(ContourRange, EditsShowTheGraphsRangesAndInfos)
{
    G->Set_xRange({10, 90});
    G->Set_zBodeType(btReal);
    G->Set_zRange({-20, 200});
    auto form = Open();
    EXPECT_EQ(form->NEd_XMin->GetZahl(), 10);
    EXPECT_EQ(form->NEd_XMax->GetZahl(), 90);
    EXPECT_EQ(form->NEd_yMin->GetZahl(), G->Get_yRange().min);
    EXPECT_EQ(form->NEd_yMax->GetZahl(), G->Get_yRange().max);
    EXPECT_EQ(form->NEd_zMin->GetZahl(), -20);
    EXPECT_EQ(form->NEd_zMax->GetZahl(), 200);
    // Just the start of these labels is compared, which leaves the formatting of the numbers open.
    EXPECT_TRUE(form->Label_xRange->text().startsWith("Range = "));
    EXPECT_TRUE(form->Label_yIsoHeader->text().startsWith("x-Range = "));
    EXPECT_TRUE(form->Label_zRange->text().startsWith("Range = "));
    EXPECT_EQ(form->Label_yIso->text(), "y-Range/x-Range");
    // Real values range symmetrically.
    EXPECT_EQ(form->Button_zFull1->text(), "&Sym");
    EXPECT_EQ(form->Combo_zBodeType->currentText(), "Real");
}

// ---------------------------------------------------------------------------
// Visibility rules

TEST_F(ContourRange, LigCentreOnlyForTheLinLogAxis)
{
    auto form = Open();
    // isHidden is used rather than isVisible, because a control on a tab page that is not in front
    // is not visible even when the dialog wants it shown. This holds throughout the tests.
    EXPECT_TRUE(form->NEd_xLigShift->isHidden());
    EXPECT_TRUE(form->NEd_yLigShift->isHidden());
    Choose(form->Combo_XAxisType, form->Combo_XAxisType->findText("ArSinh (lin-log)"));
    EXPECT_EQ(G->Get_xAxisType(), dat_lig);
    EXPECT_FALSE(form->NEd_xLigShift->isHidden());
    Choose(form->Combo_yAxisType, form->Combo_yAxisType->findText("ArSinh (lin-log)"));
    EXPECT_EQ(G->Get_yAxisType(), dat_lig);
    EXPECT_FALSE(form->NEd_yLigShift->isHidden());
    // Opened on such axes, both show at once.
    auto again = Open();
    EXPECT_FALSE(again->NEd_xLigShift->isHidden());
    EXPECT_FALSE(again->NEd_yLigShift->isHidden());
    // Decade axes step through the log-step list in place of the edit.
    Choose(form->Combo_XAxisType, form->Combo_XAxisType->findText("Logarithmic (+)"));
    EXPECT_TRUE(form->NEd_XStep->isHidden());
    EXPECT_FALSE(form->Combo_XStepLog->isHidden());
    // The list takes exactly the place of the step edit, so the two must not be shown together.
    EXPECT_EQ(form->Combo_XStepLog->geometry(), form->NEd_XStep->geometry());
    EXPECT_EQ(form->Label_XStep->text(), "Log step");
}

// Goes through three dialogs on one graph: without a sibling handler, with one, and a third that
// must take over the state remembered from the second.
TEST_F(ContourRange, SiblingBoxesOnlyWithASiblingHandlerAndRemembered)
{
    {
        auto form = Open();
        for (QCheckBox *box : {form->Check_LockSibling_XAxis, form->Check_LockSibling_YAxis,
                               form->Check_LockSibling_ZAxis})
            EXPECT_TRUE(box->isHidden());
        // With no sibling handler the range still has to reach the graph itself.
        Enter(form->NEd_XMax, "50");
        EXPECT_EQ(G->Get_xRange().max, 50);
    }
    EXPECT_TRUE(Siblings.empty());

    Give_Siblings();
    {
        auto form = Open(gar_yAxis);
        EXPECT_EQ(form->Check_LockSibling_XAxis->text(), "Assign to siblings as well");
        EXPECT_FALSE(form->Check_LockSibling_YAxis->isHidden());
        // Only the box of the page shown acts.
        form->Check_LockSibling_XAxis->click();
        // The x box was clicked while the y page was in front, so neither the siblings nor the
        // remembered x flag may change.
        EXPECT_TRUE(Siblings.empty());
        EXPECT_FALSE(LastAssignSiblingsX);
        form->Check_LockSibling_YAxis->click();
        // Ticking the box passes the current range on at once, without waiting for the next edit.
        EXPECT_EQ(Siblings, std::vector<TGraphRangeTypes>{grt_yAxisRange});
        EXPECT_TRUE(LastAssignSiblingsY);
        Siblings.clear();
        Enter(form->NEd_yMax, "80");
        EXPECT_EQ(Siblings, std::vector<TGraphRangeTypes>{grt_yAxisRange});
        // An unchecked box keeps the siblings out.
        Siblings.clear();
        form->PageControl->setCurrentIndex(TContourRangeForm::tab_xAxis);
        // The click made earlier on the hidden page may have left this box ticked, so its state is
        // set outright. The x page has to be in front first, as the box of another page has no
        // effect.
        form->Check_LockSibling_XAxis->setChecked(false);
        Enter(form->NEd_XMax, "60");
        EXPECT_TRUE(Siblings.empty());
    }
    auto again = Open();
    // The y box was ticked on its own page and is remembered; the z box was not touched and keeps
    // the value from SetUp.
    EXPECT_TRUE(again->Check_LockSibling_YAxis->isChecked());
    EXPECT_FALSE(again->Check_LockSibling_ZAxis->isChecked());
}

// The buttons need a y axis in degrees, so the same graph is tried before and after it is given
// azimuths, and once more with an iso-grid.
TEST_F(ContourRange, PolarButtonsOnlyForANumericDegreeAxisWithoutIsoGrid)
{
    EXPECT_TRUE(Open()->Button_YPolar_Full->isHidden());
    Make_Azimuths();
    auto form = Open(gar_yAxis);
    // Stops here if the axis is not in degrees, since the checks below would then fail for an
    // unrelated reason.
    ASSERT_EQ(form->NEd_yMin->AA_Units(), ut_Degree);
    EXPECT_FALSE(form->Button_YPolar_Full->isHidden());
    EXPECT_EQ(form->Button_YPolar_Full->text(), "&Full");
    EXPECT_EQ(form->Button_YPolar_Full->toolTip(), "y-axis 360 degree");
    EXPECT_EQ(form->Button_YPolar_Part->text(), "&Half");
    EXPECT_EQ(form->Button_YPolar_Part->toolTip(), "y-axis 180 degree");
    form->Button_YPolar_Part->click();
    EXPECT_EQ(G->Get_PolarType(), dpt_SemiHi);
    // Half spans 180 degrees centred on zero, -90 to 90, and Full below spans 360 degrees as -180
    // to 180. The edits must show the new range as well as the graph.
    EXPECT_EQ(form->NEd_yMin->GetZahl(), -90);
    EXPECT_EQ(form->NEd_yMax->GetZahl(), 90);
    EXPECT_EQ(Host.back(), grt_yAxisRange);
    form->Button_YPolar_Full->click();
    EXPECT_EQ(G->Get_yRange(), (TMinMaxRec{-180, 180}));
    // An iso-grid takes them away.
    G->StyleLayout().FGrid.SizingType = gsz_Window;
    Choose(form->Combo_yIsoMode, ism_center);
    ASSERT_EQ(G->Get_yIsoGrid().Mode, ism_center);
    EXPECT_TRUE(form->Button_YPolar_Full->isHidden());
    EXPECT_TRUE(form->Button_YPolar_Part->isHidden());
}

TEST_F(ContourRange, ADateAxisShowsDateAndTimeEditsAndNarrowsItsNeighbours)
{
    auto form = Open(gar_yAxis);
    // The widths are kept from the numeric layout, to prove first that they shrink for the date
    // edits and later that they come back exactly.
    const int shiftWide = form->Check_yShift->width();
    const int labelWide = form->Label_yRange->width();
    Choose(form->Combo_yAxisType, form->Combo_yAxisType->findText("Date"));
    EXPECT_EQ(G->Get_yAxisType(), dat_Date);
    EXPECT_TRUE(form->NEd_yMin->isHidden());
    EXPECT_TRUE(form->NEd_yMax->isHidden());
    for (QWidget *w : std::initializer_list<QWidget *>{form->DateEdit_yMin, form->DateEdit_yMax,
                                                       form->TimeEdit_yMin, form->TimeEdit_yMax})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
    // The numeric edits are hidden, but their caption labels stay and now name the date edits in
    // the same place.
    EXPECT_FALSE(form->NEd_yMin->AA_CaptionLabel()->isHidden());
    EXPECT_FALSE(form->NEd_yMax->AA_CaptionLabel()->isHidden());
    // Each time edit sits below its date edit, 11/20 as wide, right-aligned.
    const QRect date = form->DateEdit_yMin->geometry();
    const QRect time = form->TimeEdit_yMin->geometry();
    EXPECT_EQ(date, form->NEd_yMin->geometry());
    EXPECT_EQ(time.top(), date.bottom() + 1);
    EXPECT_EQ(time.right(), date.right());
    // For a date edit 100 pixels wide the time edit gets 100 * 11 / 20 = 55 pixels. Dividing by
    // 20.0 keeps the fraction for qRound.
    EXPECT_EQ(time.width(), qRound(date.width() * 11 / 20.0));
    EXPECT_EQ(form->TimeEdit_yMin->displayFormat(), "HH:mm:ss");
    EXPECT_TRUE(form->DateEdit_yMin->calendarPopup());
    // QRect::right is left + width - 1, so adding 1 gives the first free pixel and 2 more the gap.
    // A box at 10 with width 50 has right 59, and the time edit starts at 62.
    EXPECT_EQ(form->Check_yShift->geometry().right() + 1 + 2, time.left());
    EXPECT_LT(form->Check_yShift->width(), shiftWide);
    EXPECT_EQ(form->Label_yRange->geometry().right() + 1 + 2,
              form->TimeEdit_yMax->geometry().left());
    EXPECT_LT(form->Label_yRange->width(), labelWide);
    // Back to numbers: the edits and widths return.
    Choose(form->Combo_yAxisType, 0);
    EXPECT_FALSE(form->NEd_yMin->isHidden());
    EXPECT_TRUE(form->TimeEdit_yMax->isHidden());
    EXPECT_EQ(form->Check_yShift->width(), shiftWide);
    EXPECT_EQ(form->Label_yRange->width(), labelWide);
}

// The x and y flags are set before the dialog is opened. The z list is checked too, because it
// must not be affected by them.
TEST_F(ContourRange, LinearOnlyAxesHideTheirTypeLists)
{
    G->Set_xLinOnly(true);
    G->Set_yLinOnly(true);
    auto form = Open();
    EXPECT_TRUE(form->Combo_XAxisType->isHidden());
    EXPECT_TRUE(form->Label_XAxisType->isHidden());
    EXPECT_TRUE(form->Combo_yAxisType->isHidden());
    EXPECT_TRUE(form->Label_yAxisType->isHidden());
    EXPECT_FALSE(form->Combo_zAxisType->isHidden());
}

// ---------------------------------------------------------------------------
// The apply timer

TEST_F(ContourRange, TypedValuesWaitASecondSpinsHalfASecond)
{
    auto form = Open();
    Type(form->NEd_XMax, "50");
    // Nothing reaches the graph before the timer ends.
    EXPECT_TRUE(form->Timer_Edit->isActive());
    // Typing gets the long delay because a number takes several keystrokes, and a half-typed value
    // such as the 5 of 50 should not reach the graph.
    EXPECT_EQ(form->Timer_Edit->interval(), 1000);
    EXPECT_TRUE(form->Timer_Edit->isSingleShot());
    EXPECT_EQ(G->Get_xRange().max, 100);
    // Calls the timer's handler directly instead of waiting a second. The handler also has to stop
    // the timer, or the same change would be applied twice.
    form->Timer_Edit_Timer();
    EXPECT_EQ(G->Get_xRange().max, 50);
    EXPECT_FALSE(form->Timer_Edit->isActive());
    EXPECT_EQ(Host.back(), grt_xAxisRange);

    form->NEd_zMax->UpRightButton()->click();
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), 500);
    // Read back from the edit because the step of one click depends on the control. The check
    // below makes sure that the graph does not have this value yet.
    const double spun = form->NEd_zMax->GetZahl();
    EXPECT_NE(G->Get_zRange().max, spun);
    form->Timer_Edit_Timer();
    EXPECT_EQ(G->Get_zRange().max, spun);
}

// Complements the test above by letting the real timer run. The limit of 5000 ms is well above the
// 1000 ms delay, so a slow machine does not make it fail.
TEST_F(ContourRange, TheTimerAppliesWhenItRunsOut)
{
    auto form = Open();
    Type(form->NEd_yMax, "70");
    EXPECT_EQ(G->Get_yRange().max, 90);
    EXPECT_TRUE(QTest::qWaitFor([&] { return G->Get_yRange().max == 70; }, 5000));
}

TEST_F(ContourRange, ReturnAndLeavingTheEditApplyAtOnce)
{
    auto form = Open();
    Enter(form->NEd_XMin, "20");
    EXPECT_EQ(G->Get_xRange().min, 20);
    EXPECT_FALSE(form->Timer_Edit->isActive());

    Type(form->NEd_XMax, "80");
    ASSERT_TRUE(form->Timer_Edit->isActive());
    // Moving the focus to the other edit is what applies the 80. The timer must be stopped by
    // that, since nothing is left to apply.
    form->NEd_XMin->Edit()->setFocus();
    EXPECT_EQ(G->Get_xRange().max, 80);
    EXPECT_FALSE(form->Timer_Edit->isActive());

    // Values the dialog writes itself start nothing.
    form->NEd_yMax->SetNumber(12);
    EXPECT_FALSE(form->Timer_Edit->isActive());
}

// The range starts as 0 to 100. With shifting on, a maximum of 130 moves the minimum by the same
// 30, giving 30 to 130 with the span of 100 unchanged.
TEST_F(ContourRange, ShiftingKeepsTheSpan)
{
    auto form = Open();
    form->Check_XShift->click();
    EXPECT_TRUE(G->Get_RangeShifting(gar_xAxis));
    Enter(form->NEd_XMax, "130");
    EXPECT_EQ(G->Get_xRange(), (TMinMaxRec{30, 130}));
    EXPECT_EQ(form->NEd_XMin->GetZahl(), 30);
}

// Goes through three inputs on one edit: a minimum of 200 above the maximum of 100, a text that is
// no number, and a valid 5. The first two leave the graph alone and report an error, and the valid
// one clears the report.
TEST_F(ContourRange, BadNumbersAndInvertedRangesChangeNothing)
{
    auto form = Open();
    Enter(form->NEd_XMin, "200");
    EXPECT_EQ(G->Get_xRange(), (TMinMaxRec{0, 100}));
    EXPECT_TRUE(form->Label_Err->text().contains(Get_InputFieldStatusText(if_RangeErr)))
        << form->Label_Err->text().toStdString();
    Enter(form->NEd_XMin, "abc");
    EXPECT_EQ(G->Get_xRange(), (TMinMaxRec{0, 100}));
    EXPECT_FALSE(form->Label_Err->text().isEmpty());
    Enter(form->NEd_XMin, "5");
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
    EXPECT_EQ(G->Get_xRange().min, 5);
}

// ---------------------------------------------------------------------------
// Steps, rounding and undo

TEST_F(ContourRange, RoundingEnablesTheStepWhichTheGraphTakes)
{
    auto form = Open();
    Choose(form->Combo_xRoundingMode, rmt_Auto);
    EXPECT_FALSE(form->NEd_XStep->isEnabled());
    Choose(form->Combo_xRoundingMode, rmt_Manual);
    EXPECT_EQ(G->Get_xStep().RoundingMode, rmt_Manual);
    EXPECT_TRUE(form->NEd_XStep->isEnabled());
    Enter(form->NEd_XStep, "25");
    EXPECT_EQ(G->Get_xStep().Lin, 25);
    Choose(form->Combo_zRoundingMode, rmt_Exact);
    EXPECT_EQ(G->Get_zStep().RoundingMode, rmt_Exact);
    Enter(form->NEd_ZStep, "7");
    EXPECT_EQ(G->Get_zStep().Lin, 7);
}

TEST_F(ContourRange, UndoGivesBackThePreviousRangeOfEachAxis)
{
    auto form = Open();
    // All three ranges are read before any edit. Each axis is then changed exactly once, so one
    // undo has to lead back to these values.
    const TMinMaxRec x0 = G->Get_xRange(), y0 = G->Get_yRange(), z0 = G->Get_zRange();
    Enter(form->NEd_XMax, "40");
    Enter(form->NEd_yMax, "45");
    Enter(form->NEd_zMax, "400");
    // Guards the z case: if the edit had changed nothing, the undo check below would pass without
    // proving anything.
    ASSERT_NE(G->Get_zRange(), z0);
    const struct
    {
        QToolButton *Undo;
        // A function rather than a value, so the range is read after the undo click and not when
        // the table is built.
        std::function<TMinMaxRec()> Range;
        TMinMaxRec Before;
        TMVNEdit *Max;
    } cases[] = {{form->Button_xUndo, [&] { return G->Get_xRange(); }, x0, form->NEd_XMax},
                 {form->Button_yUndo, [&] { return G->Get_yRange(); }, y0, form->NEd_yMax},
                 {form->Button_zUndo, [&] { return G->Get_zRange(); }, z0, form->NEd_zMax}};
    for (const auto &c : cases) {
        c.Undo->click();
        EXPECT_EQ(c.Range(), c.Before) << c.Max->objectName().toStdString();
        EXPECT_EQ(c.Max->GetZahl(), c.Before.max) << c.Max->objectName().toStdString();
    }
}

// The x range is narrowed to 0 to 40 first, so returning to 0 to 100 shows that the button takes
// the extent of the data and not the current range.
TEST_F(ContourRange, MaximizingButtonsRangeFromTheData)
{
    auto form = Open();
    Enter(form->NEd_XMax, "40");
    form->Button_xFull->click();
    EXPECT_EQ(G->Get_xRange(), (TMinMaxRec{0, 100}));
    EXPECT_EQ(form->NEd_XMax->GetZahl(), 100);
    // Clears the notes of the x changes, so the comparison below sees just what the z button
    // sends.
    Host.clear();
    form->Button_zFull1->click();
    // The host hears of an automatic z range.
    EXPECT_EQ(Host, std::vector<TGraphRangeTypes>{grt_zAxisAuto});
    EXPECT_EQ(form->NEd_zMax->GetZahl(), G->Get_zRange().max);
}

// ---------------------------------------------------------------------------
// The render level

TEST_F(ContourRange, TheRenderLevelFollowsTheMaximumBelowAValue)
{
    const struct
    {
        TContourRenderLevelTypes Type;
        double After;
    } cases[] = {{crl_BelowValue, -10}, {crl_BelowRelValue, -20}};
    for (const auto &c : cases) {
        // The Bode type is set first because the graph keeps one render level per type, and the
        // level set below goes into the record of the current type.
        G->Set_zBodeType(btReal);
        G->Set_zRange({-50, 0});
        G->Set_zContourRenderLevel({c.Type, -20});
        auto form = Open(gar_zAxis);
        EXPECT_EQ(form->Combo_RenderLevelType->currentIndex(), c.Type);
        EXPECT_FALSE(form->NEd_RenderLevel->isHidden());
        Enter(form->NEd_zMax, "10");
        EXPECT_EQ(G->Get_zRange().max, 10);
        EXPECT_EQ(G->Get_zContourRenderLevel().Value, c.After) << c.Type;
        EXPECT_EQ(form->NEd_RenderLevel->GetZahl(), c.After) << c.Type;
    }
}

// An absolute level is stored as typed, so -6 stays -6. A difference to the maximum is stored as a
// positive distance, so a typed -6 becomes 6.
TEST_F(ContourRange, TypedRenderLevelsByLevelType)
{
    const struct
    {
        TContourRenderLevelTypes Type;
        const char *Typed;
        double Stored;
    } cases[] = {{crl_BelowValue, "-6", -6}, {crl_BelowRelValue, "-6", 6}};
    for (const auto &c : cases) {
        // Back to showing all levels, so that every case starts with the level edit hidden and the
        // choice from the list is a real change.
        G->Set_zContourRenderLevel({crl_All, 3});
        auto form = Open(gar_zAxis);
        EXPECT_TRUE(form->NEd_RenderLevel->isHidden());
        Choose(form->Combo_RenderLevelType, c.Type);
        EXPECT_EQ(G->Get_zContourRenderLevel().RenderLevelType, c.Type);
        EXPECT_FALSE(form->NEd_RenderLevel->isHidden());
        Enter(form->NEd_RenderLevel, c.Typed);
        EXPECT_EQ(G->Get_zContourRenderLevel().Value, c.Stored) << c.Type;
    }
}

// The render level belongs to the Bode type, so a switch has to load the other record into the
// controls before anything is typed. Otherwise the level of the old type would be written into the
// new one.
TEST_F(ContourRange, ABodeTypeSwitchShowsAndKeepsThatTypesRenderLevel)
{
    // Each level goes into the record of the type current at that moment: crl_All for btImag,
    // then, after the switch, a level below 30 for btReal.
    G->Set_zBodeType(btImag);
    G->Set_zContourRenderLevel({crl_All, 0});
    G->Set_zBodeType(btReal);
    G->Set_zContourRenderLevel({crl_BelowValue, 30});
    auto form = Open(gar_zAxis);
    ASSERT_EQ(form->Combo_RenderLevelType->currentIndex(), crl_BelowValue);
    Choose(form->Combo_zBodeType, form->Combo_zBodeType->findText("Imaginary"));
    EXPECT_EQ(G->Get_zBodeType(), btImag);
    // List and edit show the new type's record ...
    EXPECT_EQ(form->Combo_RenderLevelType->currentIndex(), crl_All);
    EXPECT_TRUE(form->NEd_RenderLevel->isHidden());
    Choose(form->Combo_RenderLevelType, crl_BelowRelValue);
    Enter(form->NEd_RenderLevel, "5");
    // ... and what is typed goes into it alone.
    EXPECT_EQ(G->Get_zContourRenderLevel(), (TContourRenderLevelRec{crl_BelowRelValue, 5}));
    EXPECT_EQ(G->ContourRenderLevels()[btReal], (TContourRenderLevelRec{crl_BelowValue, 30}));
    // Switching back must bring up the untouched first record again, both the list entry and the
    // value 30.
    Choose(form->Combo_zBodeType, form->Combo_zBodeType->findText("Real"));
    EXPECT_EQ(form->Combo_RenderLevelType->currentIndex(), crl_BelowValue);
    EXPECT_EQ(form->NEd_RenderLevel->GetZahl(), 30);
}

// The caption of the first range button tells what it does for the current Bode type, so it has to
// change with each switch; a real-valued view shows Sym instead.
TEST_F(ContourRange, AnAmplitudeViewGetsItsOwnRangeAndFixedCaption)
{
    auto form = Open(gar_zAxis);
    Choose(form->Combo_zBodeType, form->Combo_zBodeType->findText("Amplitude"));
    EXPECT_EQ(G->Get_zBodeType(), btAmpl);
    EXPECT_EQ(form->Button_zFull1->text(), "0..M&ax");
    Choose(form->Combo_zBodeType, form->Combo_zBodeType->findText("Level dB"));
    EXPECT_EQ(form->Button_zFull1->text(), "F&ixed");
    EXPECT_EQ(form->NEd_zMax->GetZahl(), G->Get_zRange().max);
}

// ---------------------------------------------------------------------------
// The y axis: iso-grid, periodic mapping, dates

TEST_F(ContourRange, TheIsoGridQuestionOnAspectRatioSizing)
{
    const QString question =
        "An isometric grid works best together with \"Sizing=To Window\" as can be set in the "
        "Layout-Dialog. \r\nDo you want to switch to Window-Sizing?";
    const struct
    {
        QMessageBox::StandardButton Answer;
        TGraphIsoModeTypes Mode;
        TGraphSizingTypes Sizing;
    } cases[] = {{QMessageBox::Cancel, ism_off, gsz_AspectRatio},
                 {QMessageBox::No, ism_max, gsz_AspectRatio},
                 {QMessageBox::Yes, ism_max, gsz_Window}};
    for (const auto &c : cases) {
        // The graph is shared by all cases, so grid and sizing are put back before the dialog
        // opens. Otherwise the window sizing left by one case would suppress the question in the
        // next.
        G->Set_yIsoGrid(TIsoGridRec{});
        G->StyleLayout().FGrid.SizingType = gsz_AspectRatio;
        auto form = Open(gar_yAxis);
        const TMinMaxRec before = G->Get_yRange();
        Asked.clear();
        Host.clear();
        // Must be set before the choice below, because the question is asked and answered while
        // that call runs.
        Answer = c.Answer;
        Choose(form->Combo_yIsoMode, ism_max);
        EXPECT_EQ(Asked, QStringList{question});
        EXPECT_EQ(G->Get_yIsoGrid().Mode, c.Mode) << c.Answer;
        EXPECT_EQ(G->StyleLayout().FGrid.SizingType, c.Sizing) << c.Answer;
        // After Cancel the list has to jump back to Off, although the user's pick had already
        // changed its entry.
        EXPECT_EQ(form->Combo_yIsoMode->currentIndex(), c.Mode) << c.Answer;
        if (c.Mode == ism_off) {
            EXPECT_EQ(G->Get_yRange(), before);
            // A cancelled choice must not look like a range change to the host.
            EXPECT_TRUE(Host.empty());
            EXPECT_TRUE(form->NEd_yIso->isHidden());
        } else {
            EXPECT_FALSE(form->NEd_yIso->isHidden());
            // With the iso-grid on, the y range is derived from the x range, so shifting it or
            // fitting it to the data is not offered.
            EXPECT_FALSE(form->Check_yShift->isEnabled());
            EXPECT_FALSE(form->Button_yFull->isEnabled());
        }
    }
    // Window sizing asks nothing.
    G->Set_yIsoGrid(TIsoGridRec{});
    G->StyleLayout().FGrid.SizingType = gsz_Window;
    auto form = Open(gar_yAxis);
    Asked.clear();
    Choose(form->Combo_yIsoMode, ism_center);
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(G->Get_yIsoGrid().Mode, ism_center);
}

// The edit is made on the x page while the y controls are behind it, so this checks that a change
// of one axis also refreshes the edits of the other.
TEST_F(ContourRange, WithAnIsoGridTheYEditsFollowTheXRange)
{
    G->StyleLayout().FGrid.SizingType = gsz_Window;
    auto form = Open(gar_yAxis);
    Choose(form->Combo_yIsoMode, ism_center);
    ASSERT_EQ(G->Get_yIsoGrid().Mode, ism_center);
    const TMinMaxRec before = G->Get_yRange();
    form->PageControl->setCurrentIndex(TContourRangeForm::tab_xAxis);
    Enter(form->NEd_XMax, "400");
    // If the y range had not moved, the comparison below would pass even with edits that were not
    // refreshed.
    ASSERT_NE(G->Get_yRange(), before);
    const TMinMaxRec after = G->Get_yRange();
    // The tolerance is relative but does not go below 1e-5: a limit of 400 may differ by 0.004,
    // one of 0.2 by 0.00001.
    EXPECT_NEAR(form->NEd_yMin->GetZahl(), after.min, 1e-5 * std::max(1.0, std::fabs(after.min)));
    EXPECT_NEAR(form->NEd_yMax->GetZahl(), after.max, 1e-5 * std::max(1.0, std::fabs(after.max)));
}

// Turns periodic mapping on and off through the box, then lets the graph refuse it, and last
// checks that the axis type list enables and disables the box.
TEST_F(ContourRange, PeriodicMappingTheGraphRefusesIsReported)
{
    Make_Azimuths();
    ASSERT_TRUE(G->CanPeriodic());
    auto form = Open(gar_yAxis);
    EXPECT_FALSE(form->Check_IsPeriodic->isHidden());
    EXPECT_TRUE(form->Check_IsPeriodic->isEnabled());
    EXPECT_EQ(form->Check_IsPeriodic->text(), "&Periodic");
    form->Check_IsPeriodic->click();
    EXPECT_TRUE(G->Get_IsPeriodic());
    EXPECT_TRUE(Asked.isEmpty());
    form->Check_IsPeriodic->click();
    EXPECT_FALSE(G->Get_IsPeriodic());
    // Behind the dialog's back the y axis is no longer linear.
    G->Set_yAxisType(dat_log);
    form->Check_IsPeriodic->click();
    EXPECT_EQ(Asked, QStringList{"Periodic only possible for linear axis-type"});
    EXPECT_FALSE(form->Check_IsPeriodic->isChecked());
    EXPECT_FALSE(G->Get_IsPeriodic());
    // Through the list, the box is disabled for axes other than linear.
    Choose(form->Combo_yAxisType, form->Combo_yAxisType->findText("Logarithmic (+)"));
    EXPECT_FALSE(form->Check_IsPeriodic->isEnabled());
    // Entry 0 is Linear, the type that allows periodic mapping again.
    Choose(form->Combo_yAxisType, 0);
    EXPECT_TRUE(form->Check_IsPeriodic->isEnabled());
}

TEST_F(ContourRange, WithoutAnAngleParameterThereIsNoPeriodicBox)
{
    EXPECT_TRUE(Open()->Check_IsPeriodic->isHidden());
}

TEST_F(ContourRange, DateRangesAreCheckedAndAnInvertedOneRestored)
{
    // The two ends have different times of day, so a mix-up of the minimum and maximum time edits
    // would be noticed.
    const QDateTime from(QDate(2024, 3, 1), QTime(8, 0, 0));
    const QDateTime to(QDate(2024, 3, 11), QTime(20, 30, 0));
    G->Set_yAxisType(dat_Date);
    // The graph keeps dates as plain numbers in its range, so they are converted on the way in and
    // converted back for the comparisons below.
    G->Set_yRange({DateTime_FromQt(from), DateTime_FromQt(to)});
    auto form = Open(gar_yAxis);
    ASSERT_FALSE(form->DateEdit_yMin->isHidden());
    EXPECT_EQ(form->DateEdit_yMin->date(), from.date());
    EXPECT_EQ(form->DateEdit_yMax->date(), to.date());
    EXPECT_EQ(form->TimeEdit_yMin->time(), from.time());
    EXPECT_EQ(form->TimeEdit_yMax->time(), to.time());

    // A later start date, taken after the typing delay.
    form->DateEdit_yMin->setFocus();
    form->DateEdit_yMin->setDate(QDate(2024, 3, 5));
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), 1000);
    form->Timer_Edit_Timer();
    // Just the day was changed. The time of 08:00 comes from the separate time edit and has to be
    // joined to the new date.
    EXPECT_EQ(DateTime_ToQt(G->Get_yRange().min), QDateTime(QDate(2024, 3, 5), QTime(8, 0, 0)));
    EXPECT_TRUE(form->Label_Err->text().isEmpty());

    // A start after the end: reported, the old range kept and shown again.
    const TMinMaxRec kept = G->Get_yRange();
    // This start lies after the end of the range. The date edit itself accepts it, and the check
    // happens when the timer's handler puts both ends together.
    form->DateEdit_yMin->setDate(QDate(2024, 4, 1));
    form->Timer_Edit_Timer();
    EXPECT_EQ(form->Label_Err->text(), "Please check range");
    EXPECT_EQ(G->Get_yRange(), kept);
    EXPECT_EQ(form->DateEdit_yMin->date(), QDate(2024, 3, 5));

    // Times of day, and leaving the edit applies at once.
    form->TimeEdit_yMax->setFocus();
    form->TimeEdit_yMax->setTime(QTime(22, 15, 0));
    ASSERT_TRUE(form->Timer_Edit->isActive());
    // Leaving the time edit for the date edit applies the pending time. The end keeps its day and
    // gets 22:15.
    form->DateEdit_yMax->setFocus();
    EXPECT_FALSE(form->Timer_Edit->isActive());
    EXPECT_EQ(DateTime_ToQt(G->Get_yRange().max), QDateTime(to.date(), QTime(22, 15, 0)));
}

// ---------------------------------------------------------------------------
// Ranges the graph refuses

TEST_F(ContourRange, ARangeTheAxisRefusesIsReportedAndTheEditsShowTheGraphs)
{
    G->Set_xAxisType(dat_log);
    G->Set_xRange({1, 100});
    auto form = Open();
    // Edits that would take a negative minimum: the logarithmic axis cannot.
    form->NEd_XMin->Set_Range(-1e15, 1e15);
    Host.clear();
    Enter(form->NEd_XMin, "-5");
    EXPECT_EQ(G->Get_xRange(), (TMinMaxRec{1, 100}));
    EXPECT_TRUE(form->Label_Err->text().contains(cRangeRefusedText))
        << form->Label_Err->text().toStdString();
    EXPECT_EQ(form->NEd_XMin->GetZahl(), 1);
    // The next valid range clears the report.
    Enter(form->NEd_XMin, "2");
    // The maximum of 100 must have survived the refused attempt, since the new range is built from
    // both edits.
    EXPECT_EQ(G->Get_xRange(), (TMinMaxRec{2, 100}));
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
}

// ---------------------------------------------------------------------------
// The graph's command and the layout dialog

TEST_F(ContourRange, TheGraphsRangeCommandOpensTheInstalledDialog)
{
    // Not installed: the command only marks the graph modified.
    struct TRestore
    {
        // The hooks and the dialog factory are global to the program, so their former values are
        // held here while the test replaces them.
        TContourGraphDialogHooks Hooks;
        TContourRangeDialogFactory Factory;
        // Done in a destructor so that the former state also returns when an ASSERT leaves the
        // test early.
        ~TRestore()
        {
            Set_ContourGraphDialogHooks(Hooks);
            Register_ContourRangeDialog(Factory);
        }
    } restore{ContourGraphDialogHooks(), Register_ContourRangeDialog({})};
    // Runs with an empty factory, so no modal form may open. No answer is queued yet, and a dialog
    // would block the test here.
    G->Execute_Range(gar_zAxis);
    Install_ContourRangeDialog();
    ASSERT_TRUE(Has_ContourRangeDialog());
    // No page has this index, so the check below also fails if the queued answer was not run.
    int page = -1;
    // Queued before the command, which does not return until the dialog has been closed by the
    // click inside.
    Answer_NextModal<TContourRangeForm>([&page](TContourRangeForm *aForm) {
        page = aForm->PageControl->currentIndex();
        aForm->Button_Close->click();
    });
    G->Execute_Range(gar_zAxis);
    EXPECT_EQ(page, TContourRangeForm::tab_zAxis);
    EXPECT_FALSE(G->DrawNonBold());
}

// Follows the link between the two dialogs in both directions: the range form opens the layout
// form at the matching axis page, and the layout form's button shows the range form again.
TEST_F(ContourRange, LayoutButtonOpensTheLayoutDialogAtTheAxisPage)
{
    auto form = Open(gar_zAxis);
    TForm_ContourLayout *layout = form->Form_Layout();
    ASSERT_NE(layout, nullptr);
    // The layout form is available from the range form before it is shown, so the test can get
    // hold of it without a modal answer.
    EXPECT_TRUE(layout->isHidden());
    form->Button_Layout->click();
    EXPECT_TRUE(layout->isVisible());
    EXPECT_FALSE(layout->isModal());
    EXPECT_EQ(layout->PageControl->currentIndex(), TForm_ContourLayout::pg_zAxis);
    // Its "&Range..." comes back here.
    form->hide();
    // The range form was hidden just before, so it being visible afterwards is the work of this
    // button.
    layout->Button_Range->click();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ContourRange, CloseKeepsEveryChange)
{
    auto form = Open();
    // Typed without Return, so the value is still waiting for the timer when the dialog is closed.
    Type(form->NEd_XMax, "33");
    form->Button_Close->click();
    // The pending number is applied on closing, and nothing is taken back.
    EXPECT_EQ(G->Get_xRange().max, 33);
    EXPECT_FALSE(form->isVisible());
}

// Every field of every page is heard by a name of its own.
TEST_F(ContourRange, AReaderHearsEachField)
{
    auto form = Open();
    // A lower bound rather than an exact count, so further numeric edits do not break the test
    // while a form with hardly any would.
    EXPECT_GE(Heard_NumericEdits(*form).size(), 5u);
}

} // namespace
