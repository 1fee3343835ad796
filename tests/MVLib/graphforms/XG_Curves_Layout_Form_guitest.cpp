/*
 * Drives the curve layout dialog through its own widgets and checks what arrives in the graph it
 * edits. Open() builds the dialog on the fixture's graph, Choose() and Click() replay user picks,
 * and Style() reads the graph's layout record back. Picks are expected there at once, while a
 * typed or spun aspect ratio waits for Timer_Edit unless Return, a loss of focus or the Close
 * button applies it first. The page last used, the dialog hooks and the range dialog factory are
 * shared by the whole process, so tests reset or restore them. The last test saves pictures of
 * three dialogs and checks no values.
 */
#include "MVLib/graphforms/XG_Curves_Layout_Form.h"

#include "MVLib/KI_Ctrls.h"
#include "MVLib/graphviews/XG_Curves_Legends.h"
#include "MVLib/graphforms/XG_Curves_Legends_Form.h"
#include "MVLib/graphforms/XG_Curves_SelColor_Form.h"
#include "MVLib/graphviews/XG_RangeDialog_Registry.h"
#include "support/DialogGraphs.h"
#include "support/WindowShots.h"
#include "support/ModalAnswer.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace dialoggraphs;

namespace {

using TCurvesLayoutForm = TForm_CurvesLayout;

// Collects the item texts in list order, so one comparison covers the wording, the number and the
// order of the entries.
QStringList LayoutItems(const QComboBox &aCombo)
{
    QStringList texts;
    for (int i = 0; i < aCombo.count(); ++i)
        texts << aCombo.itemText(i);
    return texts;
}

// Picks the entry by its stored value, not by its position, so a list that is refilled with fewer
// entries still works. A missing value fails the ASSERT, which leaves this helper but not the
// calling test.
void Choose(QComboBox *aCombo, int32_t aValue)
{
    const int index = aCombo->findData(aValue);
    ASSERT_GE(index, 0);
    aCombo->setCurrentIndex(index);
    // QComboBox sends activated for a user's pick but not for setCurrentIndex, so the signal is
    // sent by hand to reach code that listens for it.
    emit aCombo->activated(index);
}

// Goes through click() and not setChecked(), so the button sends its clicked signal as it would
// for a user. The index must be an id in the group, because button() returns null for an unknown
// one.
void Click(TLayoutRadioGroup *aGroup, int32_t aIndex)
{
    aGroup->Buttons()->button(aIndex)->click();
}

// A range dialog as the layout dialog sees its owner.
class TFakeRangeDialog : public QDialog, public TRangeDialogOwner
{
public:
    // Counts the calls instead of showing a window, so a test can tell that the request came
    // through and how often.
    void Show_RangeDialog() override { ++Shown; }
    int Shown = 0;
};

struct CurvesLayoutForm : testing::Test
{
    // LastLayoutPage outlives each dialog. Without this reset the page left by an earlier test
    // would decide which page the next dialog opens on.
    CurvesLayoutForm() { LastLayoutPage = 0; }
    std::unique_ptr<TCurvesLayoutForm> Open(TGraphAxisTypes aAxis = gar_DontCare)
    {
        auto form = std::make_unique<TCurvesLayoutForm>(nullptr, aAxis, Graph.G.get());
        form->show();
        // Typing and focus changes work reliably only in the active window, so the form is made
        // active here and not just shown.
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        return form;
    }
    void Type_Aspect(TCurvesLayoutForm &aForm, const QString &aText)
    {
        // The edit can take the focus only while its page is the current one. Selecting all the
        // text makes the typed characters replace the old ratio: "2" over 0.5 gives 2, not a
        // longer number.
        aForm.PageControl->setCurrentIndex(TCurvesLayoutForm::pg_Grid);
        aForm.NEd_AspectRatio->Edit()->setFocus();
        aForm.NEd_AspectRatio->Edit()->selectAll();
        QTest::keyClicks(aForm.NEd_AspectRatio->Edit(), aText);
    }
    TGraphStyle_Layout &Style() { return Graph.G->StyleLayout(); }
    // Sizing by aspect ratio, so that the edit takes numbers.
    void Use_AspectRatio()
    {
        // The start value 0.5 differs from every ratio the tests enter, so a check for 0.5 means
        // that nothing has been applied yet.
        Style().FGrid.SizingType = gsz_AspectRatio;
        Style().FGrid.AspectRatio = 0.5;
    }

    // Forms are local to the test bodies, so they are gone before the fixture destroys this graph.
    // The one test that destroys the graph earlier does so on purpose.
    TCurveGraph Graph{2};
};

TEST_F(CurvesLayoutForm, FrameCaptionsAndPages)
{
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Graph Layout"));
    EXPECT_EQ(form->HelpContext(), 1410);
    // The tab order matters as well as the texts, since the pg_ constants are used as tab indexes
    // throughout these tests.
    QStringList tabs;
    for (int i = 0; i < form->PageControl->count(); ++i)
        tabs << form->PageControl->tabText(i);
    EXPECT_EQ(tabs,
              (QStringList{"Grid", "Legends", "x-Axis", "zL-Axis", "zR-Axis", "Curves", "Misc"}));
    EXPECT_EQ(form->Button_Close->text(), QStringLiteral("Close"));
    EXPECT_EQ(form->Button_Range->text(), QStringLiteral("&Range..."));
    EXPECT_EQ(form->Button_Legends->text(), QStringLiteral("&Legends..."));
    // The button box offers no OK, because changes go to the graph while the dialog is open and
    // there is nothing left to confirm.
    EXPECT_EQ(form->DialogButtons->button(QDialogButtonBox::Ok), nullptr);
    EXPECT_TRUE(form->Timer_Edit->isSingleShot());
    EXPECT_FALSE(form->Timer_Edit->isActive());
    EXPECT_EQ(LayoutItems(*form->Combo_UnitBracket),
              (QStringList{"Hide units", "Just units", "Parentheses", "Square brackets"}));
    EXPECT_EQ(LayoutItems(*form->Combo_Outline),
              (QStringList{"Curve   ", "Spikes   ", "Bars    ", "Editing"}));
    EXPECT_EQ(LayoutItems(*form->Combo_SymbolDensity),
              (QStringList{"Narrow", "Medium", "Spread", "Three", "Left", "Center", "Right"}));
    EXPECT_EQ(form->Radio_LegendLayout->Buttons()->button(0)->text(),
              QStringLiteral("Horizonal layout"));
    EXPECT_EQ(form->Radio_GraphType->Buttons()->button(0)->text(),
              QStringLiteral("Cartesian     "));
    EXPECT_FALSE(form->Radio_GraphType->isHidden());
}

TEST_F(CurvesLayoutForm, PagesByAxisAndLegendTypeByPage)
{
    const std::pair<TGraphAxisTypes, int32_t> opened[] = {{gar_xAxis, TCurvesLayoutForm::pg_xAxis},
                                                          {gar_zLAxis, TCurvesLayoutForm::pg_zLAxis},
                                                          {gar_zRAxis, TCurvesLayoutForm::pg_zRAxis}};
    for (const auto &[axis, page] : opened)
        EXPECT_EQ(Open(axis)->PageControl->currentIndex(), page) << axis;
    // gar_yAxis has no page of its own here, so the dialog falls back to the remembered page. Misc
    // is the last tab, which rules out a plain default to the first.
    LastLayoutPage = TCurvesLayoutForm::pg_Misc;
    auto form = Open(gar_yAxis);
    EXPECT_EQ(form->PageControl->currentIndex(), TCurvesLayoutForm::pg_Misc);
    const std::pair<int32_t, TGraphLegendItemTypes> types[] = {
        {TCurvesLayoutForm::pg_Grid, glt_Number},   {TCurvesLayoutForm::pg_xAxis, glt_xAxis},
        {TCurvesLayoutForm::pg_zLAxis, glt_zLAxis}, {TCurvesLayoutForm::pg_zRAxis, glt_zRAxis},
        {TCurvesLayoutForm::pg_Curves, glt_Curve},  {TCurvesLayoutForm::pg_Misc, glt_Number}};
    // The form starts on Misc and the list starts with Grid, so each step is a real page change
    // and must update LastLayoutPage. Grid and Misc belong to no legend and both give glt_Number.
    for (const auto &[page, type] : types) {
        form->PageControl->setCurrentIndex(page);
        EXPECT_EQ(form->LegendTypeOfPage(), type) << page;
        EXPECT_EQ(LastLayoutPage, page);
    }
    form->RangeDialog_Show(gar_zLAxis);
    EXPECT_EQ(form->PageControl->currentIndex(), TCurvesLayoutForm::pg_zLAxis);
}

TEST_F(CurvesLayoutForm, LegendsButtonOpensTheLegendsDialogOnThePageOfTheAxis)
{
    auto form = Open(gar_zRAxis);
    int page = -1;
    // The answer has to be set up before the click, because the click does not return until the
    // modal dialog is closed. The lambda notes the page first and then accepts, so the edited text
    // is written to the graph.
    Answer_NextModal<TForm_CurveLegends>([&page](TForm_CurveLegends *aLegends) {
        page = aLegends->PageControl->currentIndex();
        aLegends->Edit_zRLegend->setText(QStringLiteral("Right level"));
        aLegends->accept();
    });
    form->Button_Legends->click();
    EXPECT_EQ(page, TForm_CurveLegends::pg_zRAxis);
    EXPECT_EQ(Graph.G->Get_LegendFormat(gar_zRAxis, true).LegendStr, QStringLiteral("Right level"));
}

TEST_F(CurvesLayoutForm, GridStyleChoicesFollowTheGraphType)
{
    auto form = Open();
    EXPECT_EQ(LayoutItems(*form->Combo_GridStyle), (QStringList{"Outside + lines", "Outside + ticks",
                                                          "Inside + lines", "Inside + ticks"}));
    Choose(form->Combo_GridStyle, gs_InsideTicks);
    // GridStyles has one entry per graph type, so this choice is stored under Cartesian. That
    // matters below, where the polar list no longer offers the inside styles.
    EXPECT_EQ(Style().FGrid.GridStyles[gt_Cartesian], gs_InsideTicks);

    Choose(form->Combo_Outline, go_Bars);
    EXPECT_TRUE(form->CheckBox_BarFromBottom->isEnabled());
    // Button 1 switches the graph to polar. The outline is still bars, so the bar type stays
    // selectable, while bars from the bottom, the sizing choice and the aspect ratio are disabled.
    Click(form->Radio_GraphType, 1);
    EXPECT_TRUE(Graph.G->IsPolar());
    EXPECT_EQ(LayoutItems(*form->Combo_GridStyle), (QStringList{"Outside + lines", "Outside + ticks"}));
    EXPECT_FALSE(form->Radio_Sizing->isEnabled());
    EXPECT_FALSE(form->NEd_AspectRatio->isEnabled());
    EXPECT_FALSE(form->CheckBox_BarFromBottom->isEnabled());
    EXPECT_TRUE(form->Combo_BarSpikeType->isEnabled());
}

TEST_F(CurvesLayoutForm, OutlineChoiceRefillsTheTypeList)
{
    // The type is set before the dialog opens and Arrow is the third spike entry. The refilled
    // list must therefore select the stored type; falling back to its first entry, Line, would
    // fail.
    Style().FCurves.SpikeType = cst_Arrow;
    auto form = Open();
    EXPECT_FALSE(form->Combo_BarSpikeType->isEnabled());
    EXPECT_EQ(form->Combo_BarSpikeType->count(), 0);
    Choose(form->Combo_Outline, go_Spikes);
    EXPECT_EQ(Style().FCurves.Outline, go_Spikes);
    EXPECT_EQ(LayoutItems(*form->Combo_BarSpikeType), (QStringList{"Line", "Bullet", "Arrow"}));
    EXPECT_EQ(form->Combo_BarSpikeType->currentText(), QStringLiteral("Arrow"));
    EXPECT_TRUE(form->Combo_BarSpikeType->isEnabled());
    Choose(form->Combo_BarSpikeType, cst_Bullet);
    EXPECT_EQ(Style().FCurves.SpikeType, cst_Bullet);
    // Spikes and bars share one combo box, so each outline change replaces its entries: three for
    // spikes, two for bars and none for a line, which also disables it.
    Choose(form->Combo_Outline, go_Bars);
    EXPECT_EQ(LayoutItems(*form->Combo_BarSpikeType), (QStringList{"Filled", "Outlined"}));
    Choose(form->Combo_Outline, go_Line);
    EXPECT_EQ(form->Combo_BarSpikeType->count(), 0);
    EXPECT_FALSE(form->Combo_BarSpikeType->isEnabled());
}

TEST_F(CurvesLayoutForm, ChoicesApplyAtOnce)
{
    auto form = Open();
    Click(form->Radio_Symbols, 1);
    EXPECT_TRUE(Style().FCurves.HaveSymbols);
    Choose(form->Combo_SymbolDensity, gsd_Three);
    EXPECT_EQ(Style().FCurves.SymbolDensity, gsd_Three);
    Choose(form->Combo_UnitBracket, ubt_Rect);
    EXPECT_EQ(Style().FGrid.UnitBracketType, ubt_Rect);
    Click(form->Radio_HeaderAlign, 1);
    EXPECT_EQ(Style().FGrid.HeaderAlign, ghat_Center);
    // setValue sends the spin box's own change signal, so no extra signal is needed here as it is
    // in Choose().
    form->SpinEdit_zLDecimals->setValue(5);
    EXPECT_EQ(Graph.G->Get_LegendFormat(gar_zLAxis, false).DeciUnits.D, 5);
    // The start state of the box is not assumed. The test compares the graph with the box after
    // the click, and the marker check below compares with the value read beforehand.
    form->CheckBox_LogDynAbsc->click();
    EXPECT_EQ(Graph.G->Get_LogDyn(gar_xAxis), form->CheckBox_LogDynAbsc->isChecked());
    const bool hidden = Graph.G->HideMarkers();
    form->CheckBox_ShowMarkers->click();
    EXPECT_NE(Graph.G->HideMarkers(), hidden);
    // Without a user icon its controls stay disabled.
    EXPECT_FALSE(form->CheckBox_ShowUserIcon->isEnabled());
}

TEST_F(CurvesLayoutForm, TypedAspectRatioWaitsASecond)
{
    Use_AspectRatio();
    auto form = Open();
    Type_Aspect(*form, QStringLiteral("2"));
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), TCurvesLayoutForm::cTypingDelay);
    EXPECT_EQ(Style().FGrid.AspectRatio, 0.5);
    // The 300 ms must stay below cTypingDelay, or this check would fail although the dialog works.
    // The wait runs the event loop, so a timer that fired too early would be noticed.
    QTest::qWait(300); // nothing applies the typed ratio before the delay is over
    EXPECT_EQ(Style().FGrid.AspectRatio, 0.5);
    // Polls while events are handled and stops as soon as the ratio is 2, so the test does not
    // depend on the exact moment the timer fires.
    QTRY_COMPARE_WITH_TIMEOUT(Style().FGrid.AspectRatio, 2.0, 3000);
    EXPECT_FALSE(form->Timer_Edit->isActive());
}

TEST_F(CurvesLayoutForm, SpunAspectRatioWaitsHalfASecond)
{
    Use_AspectRatio();
    auto form = Open();
    // Spinning uses the same timer as typing but with its own interval, cSpinDelay. The style must
    // still hold 0.5 right after the click.
    form->NEd_AspectRatio->UpRightButton()->click();
    EXPECT_TRUE(form->Timer_Edit->isActive());
    EXPECT_EQ(form->Timer_Edit->interval(), TCurvesLayoutForm::cSpinDelay);
    EXPECT_EQ(Style().FGrid.AspectRatio, 0.5);
    // Calling the timer's handler directly saves the wait. The step size is left open, so the
    // check asks just for a ratio above 0.5.
    form->Timer_Edit_Timer();
    EXPECT_GT(Style().FGrid.AspectRatio, 0.5);
}

TEST_F(CurvesLayoutForm, ReturnAndLeavingApplyAtOnce)
{
    Use_AspectRatio();
    auto form = Open();
    Type_Aspect(*form, QStringLiteral("3"));
    // Return applies the number without the delay and also stops the timer, so the same text is
    // not applied a second time later.
    QTest::keyClick(form->NEd_AspectRatio->Edit(), Qt::Key_Return);
    EXPECT_EQ(Style().FGrid.AspectRatio, 3.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());

    Type_Aspect(*form, QStringLiteral("4"));
    EXPECT_TRUE(form->Timer_Edit->isActive());
    form->PageControl->setCurrentIndex(TCurvesLayoutForm::pg_Grid);
    // Moving the focus to another control is what applies the 4. The page is already Grid, so the
    // call before this one changes nothing, and processEvents delivers any events still waiting.
    form->Combo_GridStyle->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(Style().FGrid.AspectRatio, 4.0);
    EXPECT_FALSE(form->Timer_Edit->isActive());
}

TEST_F(CurvesLayoutForm, ClosingAppliesATypedNumber)
{
    Use_AspectRatio();
    auto form = Open();
    Type_Aspect(*form, QStringLiteral("1.5"));
    // Close must apply the pending 1.5 itself and stop the timer, because the dialog is hidden
    // before the delay is over.
    form->Button_Close->click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Style().FGrid.AspectRatio, 1.5);
    EXPECT_FALSE(form->Timer_Edit->isActive());
}

TEST_F(CurvesLayoutForm, TimerAfterTheGraphWentDoesNothing)
{
    Use_AspectRatio();
    auto form = Open();
    Type_Aspect(*form, QStringLiteral("2"));
    // The list box is detached before it is destroyed, so the graph holds no pointer to it when
    // its own turn comes. Style() must not be called after this, as it reads through Graph.G.
    Graph.G->Set_LegendListbox(nullptr);
    Graph.Legend.reset();
    Graph.G.reset();
    EXPECT_EQ(form->Graph(), nullptr);
    // A number is still pending here, so both the timer handler and Close have to notice that
    // Graph() is null before they try to write it.
    form->Timer_Edit_Timer();
    form->Button_Close->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CurvesLayoutForm, InvalidAspectRatioIsShownAndChangesNothing)
{
    Use_AspectRatio();
    auto form = Open();
    // Typing 20 passes through 2, which is a valid ratio, but the delay does not run out between
    // the keys. Return then tests the whole number, which is refused and leaves 0.5 in the style.
    Type_Aspect(*form, QStringLiteral("20"));
    QTest::keyClick(form->NEd_AspectRatio->Edit(), Qt::Key_Return);
    EXPECT_EQ(Style().FGrid.AspectRatio, 0.5);
    EXPECT_FALSE(form->Label_Err->text().isEmpty());
    // A later change of another setting clears the message and is applied by itself. The refused
    // 20 must not be written along with it.
    Click(form->Radio_LegendLayout, 1);
    EXPECT_TRUE(form->Label_Err->text().isEmpty());
    EXPECT_EQ(Style().FGrid.LegendLayout, gll_Vert);
    EXPECT_EQ(Style().FGrid.AspectRatio, 0.5);
}

TEST_F(CurvesLayoutForm, RightOrdinateNoteShowsOnce)
{
    auto form = Open(gar_zRAxis);
    // Message boxes are answered and their texts collected while this object lives, so it has to
    // exist before the first click.
    TMessageAnswers answers;
    Click(form->Radio_RightOrdi, gro_Detached);
    // The graph has no right curve, so both clicks would call for the note. The second stays
    // silent because the form remembers that it has shown it, yet its setting is still applied.
    Click(form->Radio_RightOrdi, gro_Detached_Top);
    EXPECT_EQ(Style().FGrid.RightOrdi, gro_Detached_Top);
    ASSERT_EQ(answers.Texts.size(), 1u);
    EXPECT_EQ(answers.Texts[0],
              QStringLiteral(
                  "The effect is only visible if there are curves assigned to the right ordinate"));
    EXPECT_TRUE(form->RightOrdiDetachedMsgDone());
}

TEST_F(CurvesLayoutForm, RightOrdinateWithRightCurvesReLaysOutSilently)
{
    // The same kind of click as in the test before, but now a curve uses the right ordinate, so
    // the effect can be seen and no note is due. Steps 0 to 10 give the 11 points asked for.
    TCurveDataGraph *CD = Graph.G->AddRightCurve(11, false, QStringLiteral("right"));
    for (int i = 0; i <= 10; ++i)
        CD->Point_Add(i, Complex{double(i), 0});
    CD->Check_Curve();
    auto form = Open(gar_zRAxis);
    TMessageAnswers answers;
    Click(form->Radio_RightOrdi, gro_Detached_Bottom);
    EXPECT_EQ(Style().FGrid.RightOrdi, gro_Detached_Bottom);
    EXPECT_TRUE(answers.Texts.empty());
}

TEST_F(CurvesLayoutForm, OwnedByARangeDialog)
{
    TFakeRangeDialog range;
    // The form gets the range dialog as its parent and is deleted with it, which is why it is held
    // by a plain pointer and not by Open().
    auto *form = new TCurvesLayoutForm(&range, gar_xAxis, Graph.G.get());
    EXPECT_TRUE(form->IsOwnedByRangeDialog());
    // The form has not been shown yet, so this call must both open it and turn to the page of the
    // axis.
    form->RangeDialog_Show(gar_zLAxis);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PageControl->currentIndex(), TCurvesLayoutForm::pg_zLAxis);
    EXPECT_TRUE(form->Radio_GraphType->isHidden());
    // With an owner, the Range button hands the request to it and opens no dialog of its own.
    // Closing afterwards just hides the form.
    form->Button_Range->click();
    EXPECT_EQ(range.Shown, 1);
    form->Button_Close->click();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(CurvesLayoutForm, RangeButtonOpensARegisteredRangeDialog)
{
    std::vector<TGraphAxisTypes> asked;
    // The factory notes the axis it is asked for. It refers to the local list, so the former
    // factory must be back in place before the test ends.
    const TCurvesRangeDialogFactory old =
        Register_CurvesRangeDialog([&asked](TKGraph_Curves &, TGraphAxisTypes aAxis) {
            asked.push_back(aAxis);
            return std::make_unique<QDialog>();
        });
    auto form = Open(gar_zRAxis);
    Answer_NextModal<QDialog>([](QDialog *aDialog) { aDialog->reject(); });
    form->Button_Range->click();
    // The axis follows the current page: the zR page asks for gar_zRAxis, while Curves belongs to
    // no axis and asks for gar_DontCare. Each modal dialog needs its own answer, set up before its
    // click.
    form->PageControl->setCurrentIndex(TCurvesLayoutForm::pg_Curves);
    Answer_NextModal<QDialog>([](QDialog *aDialog) { aDialog->reject(); });
    form->Button_Range->click();
    Register_CurvesRangeDialog(old);
    EXPECT_EQ(asked, (std::vector<TGraphAxisTypes>{gar_zRAxis, gar_DontCare}));
    // Without a range dialog registered the button does nothing.
    form->Button_Range->click();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(CurvesLayoutForm, LayoutCommandRunsTheDialogModally)
{
    // The hooks are process-wide: later tests of other graphs must not meet the dialogs.
    const TCurveGraphDialogHooks old = CurveGraphDialogHooks();
    Install_CurveGraphDialogs();
    Answer_NextModal<TCurvesLayoutForm>([](TCurvesLayoutForm *aForm) {
        aForm->Radio_Symbols->Buttons()->button(1)->click();
        aForm->Button_Close->click();
    });
    // Runs the installed hook and returns when the answer above has clicked Close. The symbols
    // were applied by the radio button's click, not by the closing.
    Graph.G->Execute_Layout(gar_xAxis);
    Set_CurveGraphDialogHooks(old);
    EXPECT_TRUE(Style().FCurves.HaveSymbols);
}

TEST(DialogPictures, CurveDialogsBesideASmallGraph)
{
    // GTEST_SKIP leaves the test at once, so without a picture folder none of the windows below
    // are created.
    const QString dir = Shot_Dir();
    if (dir.isEmpty())
        GTEST_SKIP() << "set ORYX_PICTURES and run under X";

    // A curve graph with its legend list in one window.
    QWidget host;
    host.setWindowTitle(QStringLiteral("Curve graph"));
    auto *graph = new TKGraph_Curves(&host);
    auto *legends = new TKGListbox(&host);
    auto *layout = new QHBoxLayout(&host);
    layout->addWidget(graph, 3);
    layout->addWidget(legends, 1);
    graph->Set_LegendListbox(legends);
    graph->Set_ShowFormulaNames(true);
    graph->Set_xRange({0, 10});
    for (int32_t k = 0; k < 4; ++k) {
        TCurveDataGraph *CD =
            graph->AddLeftCurve(11, false, QStringLiteral("Response %1").arg(k + 1));
        CD->Reset_Add(11, 0);
        // Curve k is a sine of height k + 1, so the four lines differ clearly: at i = 3 the last
        // one reaches 4 * sin(1.5), about 3.99. The x values 0 to 10 fill the range set above.
        for (int32_t i = 0; i <= 10; ++i)
            CD->Point_Add(i, Complex{(k + 1) * std::sin(i * 0.5), 0});
        CD->Check_Curve();
    }
    legends->UpdateLegends();
    graph->UpdateGraph(TGraphAxisSet{gar_xAxis, gar_zLAxis});
    host.setGeometry(40, 60, 620, 380);
    host.show();
    // The window has to be on screen before its frame is measured, since the dialogs are placed by
    // frameGeometry().
    QApplication::processEvents();
    legends->SetFocusCurve(graph->Get_Curve(1));

    {
        TForm_CurvesLayout form(graph, gar_DontCare, graph);
        // Puts the dialog 12 pixels to the right of the host. The client area ends at 40 + 620 - 1
        // = 659, so with no frame border the dialog starts at 671.
        form.move(host.frameGeometry().right() + 12, host.y());
        form.show();
        Save_Screen(dir + QStringLiteral("/curves_layout_screen.png"),
                                 Union_Frames({&host, &form}));
        Pages_Sheet(form, *form.PageControl)
            .save(dir + QStringLiteral("/curves_layout_pages.png"));
    }
    {
        // The Graph page is shown for a graph with a caption, so both callbacks are set to get it
        // into the picture. The setter can stay empty, as the dialog is never accepted.
        graph->OnGraphCaptionGet = [](TSender, QString &S) { S = QStringLiteral("Hall response"); };
        graph->OnGraphCaptionSet = [](TSender, const QString &) {};
        TForm_CurveLegends form(graph, glt_Curve, graph);
        form.SetParam();
        form.move(host.frameGeometry().right() + 12, host.y());
        form.show();
        Save_Screen(dir + QStringLiteral("/curve_legends_screen.png"),
                                 Union_Frames({&host, &form}));
        Pages_Sheet(form, *form.PageControl)
            .save(dir + QStringLiteral("/curve_legends_pages.png"));
    }
    {
        TForm_GraphSelColor form(graph, graph);
        form.SetParam(3, true);
        legends->MoveFormToSelLegend(&form);
        form.show();
        Save_Screen(dir + QStringLiteral("/curve_colors_screen.png"),
                                 Union_Frames({&host, &form}));
    }
    // Graph and list are both children of host and are deleted one after the other, so their link
    // is cut first.
    graph->Set_LegendListbox(nullptr);
}

} // namespace
