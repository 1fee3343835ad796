// The frame the range dialogs share, on a dialog of one range edit over a
// small curve graph: the guard and its blocked signals, the apply timer and
// whom it applies for, the reload after an apply and the report of a range the
// graph refused, the step controls and the Full/Fixed buttons.

#include "MVLib/KI_Ctrls.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "MVLib/graphforms/XG_RangeForm_Utils.h"
#include "MVLib/graphforms/XG_Range_Form_Base.h"
#include "support/DialogGraphs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace {

// A range dialog of the left value axis' maximum alone.
class TOneEditRange : public TForm_RangeBase
{
public:
    // The edit must exist before the reload at the end, which writes the graph's maximum into it.
    // That reload already sets Reloads to 1, which the timer test counts on.
    explicit TOneEditRange(TKGraph_Curves *aGraph) : TForm_RangeBase(aGraph, aGraph), FGraph(aGraph)
    {
        auto *page = new QWidget;
        NEd_Max = New_RangeEdit(page, QStringLiteral("NEd_Max"), gal_ZLAxis, -1e15, 1e15, false);
        Other = new QLineEdit(page);
        auto *layout = new QVBoxLayout(page);
        layout->addWidget(NEd_Max);
        layout->addWidget(Other);
        PageControl->addTab(page, QStringLiteral("z"));
        Setup_Frame(QStringLiteral("Form_OneEditRange"), QStringLiteral("One edit"), 99, 300, 200);
        Reload_AxisEdits(gal_ZLAxis);
    }

    using TForm_RangeBase::FIsInternal;
    using TForm_RangeBase::TInternalScope;

    // Counts the call and notes the axis and guard state seen during it. An unreadable number
    // returns an empty record and leaves the graph alone. Otherwise the result carries the range
    // asked for, not the one the graph accepted, so that a refusal shows up against Get_AxisRange.
    TRangeApplyRec Apply_Edits(TGraphAxisLocTypes aAxis) override
    {
        ++Applies;
        LastAxis = aAxis;
        WasInternal = FIsInternal;
        double value = 0;
        if (!NEd_Max->GetNumber(value, true))
            return {};
        TMinMaxRec range = FGraph->zLRange();
        range.max = value;
        FGraph->Set_zLRange(range);
        return {true, true, range};
    }
    TMinMaxRec Get_AxisRange(TGraphAxisLocTypes) override { return FGraph->zLRange(); }
    // Shows what the graph really holds, so a number the graph refused is replaced by the maximum
    // still in force.
    void Reload_AxisEdits(TGraphAxisLocTypes) override
    {
        ++Reloads;
        NEd_Max->SetNumber(FGraph->zLRange().max);
    }
    void Open_LayoutDialog() override { ++LayoutOpened; }

    TKGraph_Curves *FGraph;
    TMVNEdit *NEd_Max = nullptr;
    QLineEdit *Other = nullptr;
    int Applies = 0;
    int Reloads = 0;
    int LayoutOpened = 0;
    bool WasInternal = false;
    TGraphAxisLocTypes LastAxis = gal_XAxis;
};

struct RangeFormBase : testing::Test
{
    // The window is activated as well as shown, because the tests depend on focus moving between
    // the edits. The caller owns the form, and as a local of the test it is destroyed before the
    // fixture's graph.
    std::unique_ptr<TOneEditRange> Open()
    {
        auto form = std::make_unique<TOneEditRange>(Graph.G.get());
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    // Enters text through key events, so the dialog sees it as the user's change; SetNumber on an
    // edit without focus does not count as one. Selecting first makes the new text replace the old
    // number.
    static void Type(TMVNEdit *aEdit, const QString &aText)
    {
        aEdit->Edit()->setFocus();
        aEdit->Edit()->selectAll();
        QTest::keyClicks(aEdit->Edit(), aText);
    }

    dialoggraphs::TCurveGraph Graph{1};
};

TEST_F(RangeFormBase, FrameIsLiveOnlyOnceShown)
{
    TOneEditRange form(Graph.G.get());
    // The dialog stays internal while it is being built, so filling its controls cannot apply
    // anything to the graph. Showing it ends that state.
    EXPECT_TRUE(form.IsInternal());
    EXPECT_EQ(form.size(), QSize(300, 200));
    EXPECT_TRUE(form.Label_Err->text().isEmpty());
    EXPECT_EQ(form.NEd_Max->AA_ErrMsgPanel(), form.Label_Err);
    EXPECT_EQ(form.NEd_Max->AA_Decimals(), 6);
    form.show();
    EXPECT_FALSE(form.IsInternal());
    form.Button_Layout->click();
    EXPECT_EQ(form.LayoutOpened, 1);
    form.hide();
    form.Show_RangeDialog();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(RangeFormBase, GuardRestoresStateAndSignalsAlsoAfterAnException)
{
    auto form = Open();
    QComboBox list(form.get());
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    int changes = 0;
    // Connected after the items were added, so the index change caused by adding them is not
    // counted.
    QObject::connect(&list, &QComboBox::currentIndexChanged, [&] { ++changes; });
    try {
        TOneEditRange::TInternalScope outer(*form, {&list});
        EXPECT_TRUE(form->IsInternal());
        {
            // The inner guard names a list that is already blocked. On leaving it must restore the
            // state it found, blocked and internal, and not simply switch both off.
            TOneEditRange::TInternalScope inner(*form, {&list});
        }
        // The inner guard leaves the outer one's state alone.
        EXPECT_TRUE(form->IsInternal());
        EXPECT_TRUE(list.signalsBlocked());
        list.setCurrentIndex(1);
        // Leaves the outer guard by an exception, so the checks after the catch show that its
        // destructor does the restoring.
        throw std::runtime_error("fill failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(form->IsInternal());
    EXPECT_FALSE(list.signalsBlocked());
    EXPECT_EQ(changes, 0);
    list.setCurrentIndex(0);
    EXPECT_EQ(changes, 1);
}

TEST_F(RangeFormBase, TimerAppliesUnderTheGuardAndReloads)
{
    auto form = Open();
    Type(form->NEd_Max, QStringLiteral("42"));
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), TForm_RangeBase::cTypingDelay);
    EXPECT_EQ(form->Applies, 0);
    // Calls the timer's handler directly, so the test does not wait for the typing delay.
    form->Timer_Edit_Timer();
    EXPECT_EQ(form->Applies, 1);
    EXPECT_EQ(form->LastAxis, gal_ZLAxis);
    EXPECT_TRUE(form->WasInternal);
    EXPECT_FALSE(form->IsInternal());
    // One reload comes from the constructor and one follows the apply; showing the dialog adds
    // none.
    EXPECT_EQ(form->Reloads, 2);
    EXPECT_EQ(Graph.G->zLRange().max, 42.0);
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
    // The dialog's own reload of the focused edit starts no timer.
    EXPECT_FALSE(form->Timer_Edit->isActive());
}

TEST_F(RangeFormBase, NothingAppliesWhileInternal)
{
    auto form = Open();
    Type(form->NEd_Max, QStringLiteral("5"));
    // Set after the first number was typed, so a change is already pending. Neither the timer
    // handler nor the Return key may apply it while the flag is on.
    form->FIsInternal = true;
    form->Timer_Edit_Timer();
    QTest::keyClick(form->NEd_Max->Edit(), Qt::Key_Return);
    EXPECT_EQ(form->Applies, 0);
    Type(form->NEd_Max, QStringLiteral("6"));
    EXPECT_FALSE(form->Timer_Edit->isActive());
    form->FIsInternal = false;
}

TEST_F(RangeFormBase, LeavingOnlyThePendingEditApplies)
{
    auto form = Open();
    // Focus is put elsewhere first, so that the number set by code is not taken for typing and
    // starts no timer.
    form->Other->setFocus();
    form->NEd_Max->SetNumber(7.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());
    Type(form->NEd_Max, QStringLiteral("8"));
    form->Other->setFocus();
    // Lets queued events run before the result is checked, as the apply need not happen inside
    // setFocus itself.
    QApplication::processEvents();
    EXPECT_EQ(form->Applies, 1);
    EXPECT_EQ(Graph.G->zLRange().max, 8.0);
    // Leaving again with nothing pending applies nothing.
    form->NEd_Max->Edit()->setFocus();
    form->Other->setFocus();
    EXPECT_EQ(form->Applies, 1);
}

TEST_F(RangeFormBase, SpinOfAnEditWithoutFocusCountsAndTakesTheFocus)
{
    auto form = Open();
    form->Other->setFocus();
    form->NEd_Max->UpRightButton()->click();
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), TForm_RangeBase::cSpinDelay);
    EXPECT_TRUE(form->ChangeBySpin());
    EXPECT_EQ(form->ChangeSender(), form->NEd_Max);
    // The focus sits on a widget inside the number edit, hence the ancestor check; comparing with
    // NEd_Max itself would fail.
    EXPECT_TRUE(form->NEd_Max->isAncestorOf(form->focusWidget()));
}

TEST_F(RangeFormBase, HidingAppliesAPendingNumber)
{
    auto form = Open();
    Type(form->NEd_Max, QStringLiteral("9"));
    // Closing comes before the typing delay is handled, so the pending 9 has to be applied by
    // hiding the dialog.
    form->Button_Close->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Graph.G->zLRange().max, 9.0);
}

TEST_F(RangeFormBase, RefusedRangeIsReportedOnTheSender)
{
    // The range is made positive before the axis turns logarithmic. The dialog opens after both
    // calls, so its edit starts at 10.
    Graph.G->Set_zLRange({1, 10});
    Graph.G->Set_zLAxisType(dat_log);
    auto form = Open();
    // The edit itself allows -1e15 to 1e15, so -2 passes as a number and is turned down by the
    // graph. The edit then shows 10 again, and the error must survive that reload.
    Type(form->NEd_Max, QStringLiteral("-2"));
    QTest::keyClick(form->NEd_Max->Edit(), Qt::Key_Return);
    EXPECT_EQ(Graph.G->zLRange(), (TMinMaxRec{1, 10}));
    EXPECT_EQ(form->NEd_Max->Error(), if_RangeErr);
    EXPECT_TRUE(form->Label_Err->text().endsWith(cRangeRefusedText));
    EXPECT_EQ(form->NEd_Max->GetZahl(), 10.0);
}

TEST_F(RangeFormBase, SameRangeAllowsOnlyRounding)
{
    EXPECT_TRUE(TForm_RangeBase::SameRange({1, 10}, {1, 10}));
    // 0.1 + 0.2 gives 0.30000000000000004 in binary floating point, so an exact comparison would
    // report a refusal for a range the graph did accept.
    EXPECT_TRUE(TForm_RangeBase::SameRange({0.1 + 0.2, 10}, {0.3, 10}));
    EXPECT_FALSE(TForm_RangeBase::SameRange({1, 10}, {1, 10.001}));
    // Next to zero no difference counts as rounding, however small. NaN limits are not the same as
    // themselves either.
    EXPECT_FALSE(TForm_RangeBase::SameRange({0, 10}, {1e-300, 10}));
    EXPECT_FALSE(TForm_RangeBase::SameRange({NAN, 10}, {NAN, 10}));
}

// One row of the step control test: the axis type decides which control is shown and the caption,
// the rounding mode whether that control is enabled.
struct TStepCase
{
    TAxisTypes AxisType;
    TRoundingModeTypes Rounding;
    bool LogListShown;
    bool Enabled;
    const char *Label;
};

TEST_F(RangeFormBase, StepControlsFollowAxisTypeAndRounding)
{
    const TStepCase cases[] = {{dat_lin, rmt_Auto, false, false, "Lin step"},
                               {dat_lin, rmt_Manual, false, true, "Lin step"},
                               {dat_rat, rmt_Exact, false, true, "Step ratio"},
                               {dat_log, rmt_Manual, true, true, "Log step"},
                               {dat_log, rmt_Auto, true, false, "Log step"},
                               {dat_oct, rmt_Exact, true, true, "Iso band"}};
    QWidget page;
    QComboBox rounding(&page);
    rounding.addItems(
        {QStringLiteral("Auto"), QStringLiteral("Headroom"), QStringLiteral("On value")});
    QLabel label(&page);
    TMVNEdit edit(&page);
    QComboBox logList(&page);
    // isVisible is false for a child of a hidden parent, so the page has to be shown before the
    // loop.
    page.show();
    for (const TStepCase &c : cases) {
        // The rounding mode is used as the combo index, so the three items above must stand in the
        // order of the enum values.
        rounding.setCurrentIndex(c.Rounding);
        TForm_RangeBase::Update_StepControls(c.AxisType, {&rounding, &label, &edit, &logList});
        EXPECT_EQ(logList.isVisible(), c.LogListShown) << c.Label;
        EXPECT_EQ(edit.isVisible(), !c.LogListShown) << c.Label;
        QWidget *shown = c.LogListShown ? static_cast<QWidget *>(&logList) : &edit;
        // Automatic rounding chooses the step itself, so the shown control is disabled; manual and
        // exact rounding enable it. The same holds for the number edit and the list.
        EXPECT_EQ(shown->isEnabled(), c.Enabled) << c.Label;
        EXPECT_EQ(label.text(), QString::fromLatin1(c.Label));
    }
}

TEST_F(RangeFormBase, FixedButtonTakesTheFullModeCaption)
{
    QPushButton full, fixed;
    TForm_RangeBase::Update_FullFixedButtons(dat_lin, btReal, &full, &fixed, true);
    EXPECT_EQ(fixed.text(), QStringLiteral("&Sym"));
    // The buttons are not shown in this test, so isVisible would be false either way. isHidden
    // tells whether the button was hidden explicitly.
    EXPECT_FALSE(fixed.isHidden());
    EXPECT_TRUE(full.isEnabled() && fixed.isEnabled());
    // The last flag enables or disables both buttons together, while the caption still follows the
    // axis and Bode type.
    TForm_RangeBase::Update_FullFixedButtons(dat_lin, btLevel, &full, &fixed, false);
    EXPECT_EQ(fixed.text(), QStringLiteral("F&ixed"));
    EXPECT_FALSE(full.isEnabled() || fixed.isEnabled());
    // Magnitudes range in full: no Fixed button.
    TForm_RangeBase::Update_FullFixedButtons(dat_lin, btMag, &full, &fixed, true);
    EXPECT_TRUE(fixed.text().isEmpty());
    EXPECT_TRUE(fixed.isHidden());
}

} // namespace
