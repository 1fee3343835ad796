/*
 * Tests the process window dialog, which changes a graph's window while it stays open and can
 * replace the curves by their windowed part. SetParam fills the form from a view and the stored
 * window, Validate checks the order of the bounds, and GetParam writes the form back. A click or
 * Return applies a change at once, whereas typing and spinning wait for a timer; ProcWinChanges
 * counts what reaches the graph. The tests of typing need the dialog shown and active, since the
 * timer depends on the focus.
 */
#include "MVLib/graphforms/XG_Marker_ProcWin_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/graph/XG_Marker_ProcWin.h"
#include "platform/P_MessageBox.h"
#include "support/DialogGraph.h"
#include "support/GraphFormsScope.h"
#include "support/ModalAnswer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a graph with a filled but hidden dialog on it. Message boxes go into Boxes and
// are answered from Answer, so none waits for a user.
class ProcWinDialog : public testing::Test
{
protected:
    static void SetUpTestSuite() { GraphUnits_Startup(); }
    static void TearDownTestSuite() { GraphUnits_Shutdown(); }
    void SetUp() override
    {
        // The function reads Answer when a box comes up, so a test can change the reply between
        // two clicks.
        Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Boxes.push_back(aRequest);
            return Answer;
        });
        G = std::make_unique<TDialogGraph>();
        F = new TForm_ProcWin(G.get());
        Fill();
    }
    void TearDown() override
    {
        // The dialog goes before the graph it was built on. If a test has already deleted it, the
        // pointer is null and the delete does nothing.
        delete F.data();
        G.reset();
        // The display function holds a pointer to this fixture and must not outlast it.
        Set_MessageBoxDisplay({});
    }
    void Fill() { F->SetParam(G->Get_GraphView(), G->SelectedCurves, G->ProcWin()); }
    void Show()
    {
        F->show();
        QApplication::setActiveWindow(F);
        // A failed assertion in a helper leaves only the helper, so the calling test goes on and
        // reports its own failures as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(F));
    }
    // Sends real key strokes to the focused edit, which is what starts the timer. The old text is
    // selected first so that it is replaced: typing 3 over 0 gives 3, not 03.
    void Type(TMVNEdit *aEdit, const QString &aText)
    {
        aEdit->setFocus();
        aEdit->Edit()->selectAll();
        QTest::keyClicks(aEdit->Edit(), aText);
    }
    // Refers to the graph's own record, so each call shows the current values. A test that needs
    // the earlier ones has to copy them.
    const TGraphProcWinRec &Rec() const { return G->ProcWin().ParamRec(); }

    std::unique_ptr<TDialogGraph> G;
    // Turns null by itself when the dialog is destroyed, either by a test or together with the
    // graph.
    QPointer<TForm_ProcWin> F;
    std::vector<TMessageBoxRequest> Boxes;
    QMessageBox::StandardButton Answer = QMessageBox::Ok;
};

} // namespace

TEST_F(ProcWinDialog, TextsPagesAndButtons)
{
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Process Window"));
    EXPECT_EQ(F->HelpContext(), 1450);
    EXPECT_TRUE(F->windowFlags() & Qt::Tool);
    ASSERT_EQ(F->PageControl->count(), 2);
    EXPECT_EQ(F->PageControl->tabText(0), QStringLiteral("Window"));
    EXPECT_EQ(F->PageControl->tabText(1), QStringLiteral("Replace"));
    const std::pair<const char *, const char *> texts[] = {
        {"CheckBox_x1", "&Lower bound"},
        {"CheckBox_x2", "&Upper bound"},
        {"Check_OnlyPhase", "&Apply windowing only to the phase"},
        {"Radio_OnlyToSelected", "Only selected curves"},
        {"Radio_ToAll", "All curves"},
        {"Button_Replace", "&Replace and Close"},
        {"Radio_WinType1_0", "Heaviside"},
        {"Radio_WinType1_1", "Hann"},
        {"Radio_WinType2_1", "Hann"},
    };
    for (const auto &[name, text] : texts) {
        auto *b = F->findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(b->text(), QString::fromLatin1(text)) << name;
    }
    const std::pair<const char *, const char *> labels[] = {
        {"Label_x11", "x&11"}, {"Label_x10", "x10"}, {"Label_x21", "x&21"}, {"Label_x20", "x20"},
        {"Label2", "Since no particular curves are selected ALL curves will be replaced."},
    };
    for (const auto &[name, text] : labels)
        EXPECT_EQ(F->findChild<QLabel *>(QString::fromLatin1(name))->text(), QString::fromLatin1(text));
    EXPECT_EQ(F->Group_ApplyTo->title(), QStringLiteral("&Apply replacement to"));
    EXPECT_EQ(F->DialogButtons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Close"));
    EXPECT_EQ(F->DialogButtons->button(QDialogButtonBox::Ok), nullptr);
    // Filling the form writes into the edits too, and that must not count as a change waiting to
    // be applied.
    EXPECT_FALSE(F->Timer->isActive());
    for (TMVNEdit *e : {F->NEd_x11, F->NEd_x10, F->NEd_x21, F->NEd_x20}) {
        EXPECT_EQ(e->AA_Decimals(), 6);
        EXPECT_EQ(e->AA_ErrMsgPanel(), F->StatusPane_Error);
    }
}

TEST_F(ProcWinDialog, FillingFromAnUnusedWindowAndScope)
{
    // An unused window starts with both lower values at 0 and both upper values at 10, so neither
    // edge has a width yet.
    EXPECT_EQ(F->NEd_x11->GetZahl(), 0);
    EXPECT_EQ(F->NEd_x10->GetZahl(), 0);
    EXPECT_EQ(F->NEd_x21->GetZahl(), 10);
    EXPECT_EQ(F->NEd_x20->GetZahl(), 10);
    EXPECT_FALSE(F->CheckBox_x1->isChecked());
    EXPECT_FALSE(F->NEd_x11->isEnabled());
    EXPECT_EQ(F->PageControl->currentIndex(), 0);
    // No curves selected: all curves, with the note.
    EXPECT_FALSE(F->Radio_OnlyToSelected->isEnabled());
    EXPECT_TRUE(F->Radio_ToAll->isChecked());
    EXPECT_FALSE(F->Label2->isHidden());

    G->SelectedCurves = true;
    // The choice needs both: selected curves in the graph make the button available, and this
    // setting checks it.
    G->ProcWin().Set_OnlyOnSelectedCurves(true);
    Fill();
    EXPECT_TRUE(F->Radio_OnlyToSelected->isEnabled());
    EXPECT_TRUE(F->Radio_OnlyToSelected->isChecked());
    EXPECT_TRUE(F->Label2->isHidden());

    TGraphViewRec contour = G->Get_GraphView();
    contour.GraphType = gt_Contour;
    // The call says that curves are selected and the stored window still asks for those alone. For
    // a contour graph both are overruled, and all curves it is.
    F->SetParam(contour, true, G->ProcWin());
    EXPECT_TRUE(F->Radio_OnlyToSelected->isHidden());
    EXPECT_TRUE(F->Label2->isHidden());
    EXPECT_TRUE(F->Radio_ToAll->isChecked());
}

TEST_F(ProcWinDialog, PhaseOnlyForcesHannAndDisablesHeaviside)
{
    TGraphProcWinRec P = Rec();
    P.Active = true;
    P.OnlyPhase = true;
    // A Heaviside edge together with phase only is a pair the form does not allow, so filling must
    // turn the edge into pwt_Cos.
    P.WinType1 = pwt_Heav;
    G->ProcWin().Set_ParamRec(P);
    Fill();
    EXPECT_EQ(F->WinType(0), pwt_Cos);
    EXPECT_EQ(F->WinType(1), pwt_Cos);
    EXPECT_FALSE(F->WinTypeButton(0, pwt_Heav)->isEnabled());

    Fill();
    F->Check_OnlyPhase->click(); // off
    EXPECT_TRUE(F->WinTypeButton(1, pwt_Heav)->isEnabled());
    F->WinTypeButton(0, pwt_Heav)->click();
    EXPECT_TRUE(F->CheckBox_x1->isChecked()); // a window type checks its bound
    // The lower edge was set to Heaviside just before, so this click has to change it back to
    // pwt_Cos as well as disable the button.
    F->Check_OnlyPhase->click(); // on again
    EXPECT_EQ(F->WinType(0), pwt_Cos);
    // GetParam is not called in this test: the clicks themselves have stored the values.
    EXPECT_TRUE(Rec().OnlyPhase);
    EXPECT_EQ(Rec().WinType1, pwt_Cos);
}

TEST_F(ProcWinDialog, ValidationReportsTheFirstFailingCheck)
{
    // One row holds the two check boxes, the edge types, the four numbers in the order in which
    // they lie along the axis, and the edit and message expected. A null Edit marks a row that is
    // valid.
    struct TCase
    {
        bool Lower, Upper;
        TProcWinTypes T1, T2;
        double x10, x11, x21, x20;
        const char *Edit;
        const char *Text;
    };
    // In the first row x11 = 6 lies above x21 = 5, so the bounds overlap. In the second both edges
    // are wrong, 3 above 2 and 4 below 5, but the lower one is reported because it is checked
    // first. The fourth has the same numbers with the lower bound off, so the upper one is
    // reported.
    const TCase cases[] = {
        {true, true, pwt_Cos, pwt_Cos, 1, 6, 5, 9, "NEd_x11", "Range of lower and upper bounds overlap or wrong order"},
        {true, true, pwt_Cos, pwt_Cos, 3, 2, 5, 4, "NEd_x10", "Lower bound: x10 should be smaller or equal x11"},
        {true, false, pwt_Cos, pwt_Cos, 3, 2, 5, 4, "NEd_x10", "Lower bound: x10 should be smaller or equal x11"},
        {false, true, pwt_Cos, pwt_Cos, 3, 2, 5, 4, "NEd_x20", "Upper bound: x20 should be larger or equal x21"},
        // Heaviside edges: the sub values are neither checked nor stored.
        {true, true, pwt_Heav, pwt_Heav, 3, 2, 5, 4, nullptr, nullptr},
    };
    for (const TCase &c : cases) {
        Fill();
        F->CheckBox_x1->setChecked(c.Lower);
        F->CheckBox_x2->setChecked(c.Upper);
        F->WinTypeButton(0, c.T1)->setChecked(true);
        F->WinTypeButton(1, c.T2)->setChecked(true);
        // setChecked sends no clicked signal, so the enabling that follows a user's click is asked
        // for by hand.
        F->Update_Enables();
        F->NEd_x10->SetNumber(c.x10);
        F->NEd_x11->SetNumber(c.x11);
        F->NEd_x21->SetNumber(c.x21);
        F->NEd_x20->SetNumber(c.x20);
        // A copy, because GetParam below writes into the record that Rec refers to.
        const TGraphProcWinRec before = Rec();
        const bool valid = F->Validate();
        if (!c.Edit) {
            EXPECT_TRUE(valid);
            F->GetParam(G->ProcWin());
            // x10 showed 3, but a Heaviside edge has no sub value to store, so the old one stays.
            // The main value is taken from x11, which is 2.
            EXPECT_EQ(Rec().v1sub, before.v1sub);
            EXPECT_EQ(Rec().v1main, 2);
            continue;
        }
        EXPECT_FALSE(valid) << c.Text;
        auto *edit = F->findChild<TMVNEdit *>(QString::fromLatin1(c.Edit));
        EXPECT_EQ(edit->Error(), if_RangeErr) << c.Text;
        // The end of the text is compared, since the pane may put something in front of the
        // message.
        EXPECT_TRUE(F->StatusPane_Error->text().endsWith(QString::fromLatin1(c.Text)))
            << F->StatusPane_Error->text().toStdString();
        for (TMVNEdit *other : {F->NEd_x11, F->NEd_x10, F->NEd_x20}) {
            if (other != edit) {
                EXPECT_NE(other->Error(), if_RangeErr) << c.Text;
            }
        }
    }
}

TEST_F(ProcWinDialog, GetParamSideTypesAndEdges)
{
    struct TCase
    {
        bool Lower, Upper;
        TProcWinSideTypes Side;
    };
    // The checked bounds decide the side: the lower alone gives pwst_Up, the upper alone pwst_Down
    // and the two together pwst_Both. With neither checked the window is inactive, as the end of
    // the test shows.
    for (const TCase &c : {TCase{true, false, pwst_Up}, TCase{false, true, pwst_Down},
                           TCase{true, true, pwst_Both}}) {
        Fill();
        F->CheckBox_x1->setChecked(c.Lower);
        F->CheckBox_x2->setChecked(c.Upper);
        F->WinTypeButton(0, pwt_Cos)->setChecked(true);
        F->WinTypeButton(1, pwt_Cos)->setChecked(true);
        F->Update_Enables();
        F->NEd_x10->SetNumber(1.0);
        F->NEd_x11->SetNumber(2.0);
        F->NEd_x21->SetNumber(7.0);
        F->NEd_x20->SetNumber(8.0);
        F->GetParam(G->ProcWin());
        EXPECT_TRUE(G->ProcWin().Active());
        EXPECT_EQ(Rec().SideType, c.Side);
        // Values are compared just for a checked bound: x10 and x11 go to v1sub and v1main, x21
        // and x20 to v2main and v2sub.
        if (c.Lower) {
            EXPECT_EQ(Rec().v1sub, 1);
            EXPECT_EQ(Rec().v1main, 2);
        }
        if (c.Upper) {
            EXPECT_EQ(Rec().v2main, 7);
            EXPECT_EQ(Rec().v2sub, 8);
        }
    }
    Fill();
    F->CheckBox_x1->setChecked(false);
    F->CheckBox_x2->setChecked(false);
    F->GetParam(G->ProcWin());
    EXPECT_FALSE(G->ProcWin().Active());
}

TEST_F(ProcWinDialog, LiveApplyTimers)
{
    F->CheckBox_x1->click(); // applies at once
    // One click may apply more than once, so the later checks count from this number instead of
    // from 0.
    const int afterClick = G->ProcWinChanges;
    EXPECT_GE(afterClick, 1);
    EXPECT_TRUE(G->ProcWin().Active());
    Show();

    Type(F->NEd_x11, QStringLiteral("3"));
    EXPECT_TRUE(F->Timer->isActive());
    EXPECT_EQ(F->Timer->interval(), 1000);
    // Some milliseconds have passed since the key stroke, so a little less than the full 1000 is
    // accepted.
    EXPECT_GT(F->Timer->remainingTime(), 900);
    QTest::qWait(200); // nothing applies the typed value before the second is over
    EXPECT_EQ(G->ProcWinChanges, afterClick);
    // Calling the handler stands for the timer running out. It must apply the typed 3 exactly
    // once.
    F->Timer_Timer();
    EXPECT_EQ(G->ProcWinChanges, afterClick + 1);
    EXPECT_EQ(Rec().v1main, 3);

    // A spin waits half as long as typing, 500 ms instead of 1000. This time the timer is left to
    // run out by itself.
    F->NEd_x11->SpinTheValue(1, false, true);
    EXPECT_TRUE(F->Timer->isActive());
    EXPECT_EQ(F->Timer->interval(), 500);
    QTRY_COMPARE_WITH_TIMEOUT(G->ProcWinChanges, afterClick + 2, 2000);
    EXPECT_GT(Rec().v1main, 3);

    Type(F->NEd_x11, QStringLiteral("4"));
    // Return applies the 4 at once and must stop the timer, which would otherwise apply it again.
    QTest::keyClick(F->NEd_x11->Edit(), Qt::Key_Return);
    EXPECT_FALSE(F->Timer->isActive());
    EXPECT_EQ(Rec().v1main, 4);

    Type(F->NEd_x11, QStringLiteral("2"));
    F->CheckBox_x2->setFocus(); // leaving the edit applies it
    QTRY_COMPARE_WITH_TIMEOUT(Rec().v1main, 2.0, 1000);
    EXPECT_FALSE(F->Timer->isActive());
}

// Only a change the user makes in the edit that has the focus waits for the
// timer; a value written into another edit starts nothing and leaves a
// waiting change as it was.
TEST_F(ProcWinDialog, OnlyAChangeOfTheFocusedEditStartsTheTimer)
{
    // Both bounds are switched on so that their edits are enabled and can take the focus.
    F->CheckBox_x1->click();
    F->CheckBox_x2->click();
    Show();
    enum TChange
    {
        Written,
        Spun
    };
    // The focused widget and the changed edit are given separately: a timer is expected where they
    // are the same and none where they differ.
    const struct
    {
        const char *Name;
        QWidget *Focus;
        TMVNEdit *Changed;
        TChange How;
        int Interval; // 0: no timer
    } cases[] = {
        {"written, focused", F->NEd_x11, F->NEd_x11, Written, 1000},
        {"spun, focused", F->NEd_x21, F->NEd_x21, Spun, 500},
        {"written, focus on a check box", F->CheckBox_x2, F->NEd_x11, Written, 0},
        {"written, focus in another edit", F->NEd_x21, F->NEd_x11, Written, 0},
        {"spun, focus in another edit", F->NEd_x11, F->NEd_x21, Spun, 0},
    };
    double value = 1;
    for (const auto &c : cases) {
        // A timer still running from the row before would make a row that expects none fail.
        F->Timer->stop();
        c.Focus->setFocus();
        // If the focus had not moved, the rows that expect no timer could pass for the wrong
        // reason.
        ASSERT_TRUE(c.Focus->hasFocus()) << c.Name;
        // The written value grows from row to row, 1.5, 2 and 2.5, so each write is a real change.
        // The spins move x11 up from its start at 0 and x21 down from 10.
        if (c.How == Written)
            c.Changed->SetNumber(value += 0.5);
        else
            c.Changed->SpinTheValue(c.Changed == F->NEd_x11 ? 1 : -1, false, true);
        EXPECT_EQ(F->Timer->isActive(), c.Interval != 0) << c.Name;
        if (c.Interval != 0) {
            EXPECT_EQ(F->Timer->interval(), c.Interval) << c.Name;
        }
    }

    // A typed change waits; a spin of another edit does not restart its timer.
    F->Timer->stop();
    Type(F->NEd_x21, QStringLiteral("8"));
    ASSERT_TRUE(F->Timer->isActive());
    F->NEd_x11->SpinTheValue(1, false, true);
    // A restart by the spin would have left 500 here. The handler then still has to store the
    // typed 8.
    EXPECT_EQ(F->Timer->interval(), 1000);
    F->Timer_Timer();
    EXPECT_EQ(Rec().v2main, 8);
}

TEST_F(ProcWinDialog, ClosingAppliesATypedNumberAndALateTimerDoesNothing)
{
    F->CheckBox_x1->click();
    Show();
    Type(F->NEd_x11, QStringLiteral("1.5"));
    ASSERT_TRUE(F->Timer->isActive());
    // Closing must apply the waiting 1.5 itself, because the timer is stopped and will not do it
    // later.
    F->reject();
    EXPECT_EQ(Rec().v1main, 1.5);
    EXPECT_FALSE(F->Timer->isActive());

    // The graph goes while a change waits: the timer finds nothing to do.
    // (Typing needs the dialog active again.)
    Show();
    Type(F->NEd_x11, QStringLiteral("2.5"));
    ASSERT_TRUE(F->Timer->isActive());
    // The dialog is a child of the graph and would be deleted along with it. Taken out first, it
    // outlives the graph with a change still waiting.
    F->setParent(nullptr);
    G.reset();
    // Returning from this call without a crash is all that is tested.
    F->Timer_Timer();
    SUCCEED();
}

TEST_F(ProcWinDialog, ReplaceAsksAndCloses)
{
    F->CheckBox_x1->click();
    Answer = QMessageBox::Cancel;
    // The reply is Cancel, so the question is asked but nothing is replaced.
    F->Button_Replace->click();
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, QStringLiteral("Are you sure to replace curves by windowed part?"));
    EXPECT_EQ(G->Replaced, 0);
    Answer = QMessageBox::Ok;
    F->Button_Replace->click();
    EXPECT_EQ(G->Replaced, 1);
    // Once the curves have been replaced the window is switched off and the phase-only setting is
    // cleared.
    EXPECT_FALSE(G->ProcWin().Active());
    EXPECT_FALSE(Rec().OnlyPhase);
    EXPECT_EQ(F->result(), QDialog::Accepted);
}

TEST_F(ProcWinDialog, TheGraphOpensItModally)
{
    // The command makes a dialog of its own, so the fixture's is removed first, which leaves F
    // null for TearDown.
    delete F.data();
    const TGraphFormsScope forms;
    bool seen = false;
    Answer_NextModal<TForm_ProcWin>([&](TForm_ProcWin *D) {
        seen = D->parent() == G.get();
        // The click applies the upper bound at once, so it is kept although the dialog is then
        // rejected.
        D->CheckBox_x2->click();
        D->reject();
    });
    G->Execute_ProcWin();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(G->ProcWin().Active());
    EXPECT_EQ(Rec().SideType, pwst_Down);
}
