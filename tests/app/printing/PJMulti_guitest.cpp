/*
 * Tests a print job that strings other jobs together and numbers their pages as one document. The
 * fixture's members have 2, 1 and 3 pages, so global pages 1 to 6 map to a member and its local
 * page. Each member writes what it draws to a shared log, which shows who drew which page for
 * which target. Further tests change the member list, nest multi jobs, follow page settings and
 * orientation, and drive the list editor with its add dialog. Modal dialogs are answered by
 * handlers that must be registered before the click or call that opens them.
 */
#include "app/printing/PJMulti.h"
#include "app/printing/PJMultiAdd.h"
#include "app/printing/PJMultiEditor.h"

#include "PreviewTestJobs.h"
#include "support/ModalAnswer.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Three members of 2, 1 and 3 pages in one multi job.
class MultiJobTest : public FakePrinterTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so that its setup is done before the jobs are created.
        FakePrinterTest::SetUp();
        J1 = new TTestJob(&Owner, QStringLiteral("J1"), 2, &Log);
        J2 = new TTestJob(&Owner, QStringLiteral("J2"), 1, &Log);
        J3 = new TTestJob(&Owner, QStringLiteral("J3"), 3, &Log);
        Multi = new TMultiPrintJob(&Owner);
        Multi->setObjectName(QStringLiteral("Multi"));
        ASSERT_TRUE(Multi->Add(J1));
        ASSERT_TRUE(Multi->Add(J2));
        ASSERT_TRUE(Multi->Add(J3));
    }

    void DrawPage(int32_t aPage, TDrawTarget aTarget = dtMetaPreview)
    {
        // The picture is thrown away; tests look at Log and at the state of the multi job instead.
        QImage image(100, 100, QImage::Format_RGB32);
        QPainter canvas(&image);
        Multi->Draw(canvas, aPage, aTarget);
    }

    // Passed to every job as its owner. Stored names are resolved among its jobs, and the add
    // dialog offers them.
    QObject Owner;
    std::vector<TTestJob::TDrawn> Log;
    TTestJob *J1 = nullptr;
    TTestJob *J2 = nullptr;
    TTestJob *J3 = nullptr;
    TMultiPrintJob *Multi = nullptr;
};

TEST_F(MultiJobTest, NumbersTheMembersPagesOneAfterTheOther)
{
    EXPECT_EQ(Multi->PageCount(), 6);
    struct Case
    {
        int32_t Global;
        TCustomPrintJob *Job;
        int32_t Local;
    };
    // Global page 4 lies behind the 2 pages of J1 and the 1 of J2, so it is page 4 - 2 - 1 = 1 of
    // J3. Page 0 is not rejected: it falls to J1 as local page 0.
    const Case cases[] = {{1, J1, 1}, {2, J1, 2}, {3, J2, 1}, {4, J3, 1}, {6, J3, 3}, {0, J1, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(Multi->GetPageJob(c.Global), c.Job) << "page " << c.Global;
        EXPECT_EQ(Multi->GetLocalPage(c.Global), c.Local) << "page " << c.Global;
    }
    // The way back: 2 + 1 pages come before J3, so its page 2 is global page 5.
    EXPECT_EQ(Multi->GetGlobalPage(J3, 2), 5);
    EXPECT_EQ(Multi->GetGlobalPage(J1, 1), 1);
    TTestJob stranger(&Owner, QStringLiteral("X"), 1);
    // A job outside the list gives -1, not a page number.
    EXPECT_EQ(Multi->GetGlobalPage(&stranger, 1), -1);
    EXPECT_EQ(Multi->GetPageJob(7), nullptr);
    // Past the last page no member is responsible, and the multi job itself stands in where
    // GetPageJob gives null.
    EXPECT_EQ(Multi->ActiveInstance(7), Multi);
    EXPECT_EQ(Multi->ActiveInstance(4), J3);
}

TEST_F(MultiJobTest, EachPageIsDrawnByItsOwnerWithItsLocalNumber)
{
    DrawPage(4);
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].Job, QStringLiteral("J3"));
    EXPECT_EQ(Log[0].Page, 1);
    EXPECT_EQ(Log[0].Target, dtMetaPreview);
    EXPECT_EQ(Multi->Get_CurPage(), 4);

    Log.clear();
    DrawPage(7);
    EXPECT_TRUE(Log.empty());
    // A page without an owner draws nothing and leaves the current page where it was.
    EXPECT_EQ(Multi->Get_CurPage(), 4);
}

TEST_F(MultiJobTest, PrintsEveryMemberPageInOrderIntoOneDocument)
{
    Multi->Print();
    // Stops the test on a wrong count, since the loop below indexes both tables by the log's size.
    ASSERT_EQ(Log.size(), 6u);
    const QStringList jobs{"J1", "J1", "J2", "J3", "J3", "J3"};
    const int32_t pages[] = {1, 2, 1, 1, 2, 3};
    for (size_t i = 0; i < Log.size(); ++i) {
        EXPECT_EQ(Log[i].Job, jobs[int(i)]);
        EXPECT_EQ(Log[i].Page, pages[i]);
        EXPECT_EQ(Log[i].Target, dtPrint);
    }
}

TEST_F(MultiJobTest, FollowsItsMembersAndTheirOrder)
{
    J2->Set_PageCount(4);
    // 2 + 4 + 3 pages, without a call to Update here.
    EXPECT_EQ(Multi->PageCount(), 9) << "a member's update updates the multi job";

    // The first argument is the old index, the second the new one: the last member goes to the
    // front and the others move back by one.
    Multi->Move(2, 0);
    EXPECT_EQ(Multi->PrintJobList(), QStringList({"J3", "J1", "J2"}));
    EXPECT_EQ(Multi->GetPageJob(1), J3);

    // Takes J3 off the list without destroying it; the job is still used below.
    Multi->Delete(0);
    EXPECT_EQ(Multi->PageCount(), 6);
    EXPECT_EQ(Multi->IndexOf(J3), -1);
    J3->Set_PageCount(10);
    EXPECT_EQ(Multi->PageCount(), 6) << "a job that left no longer counts";

    // Names are compared without regard to case.
    EXPECT_EQ(Multi->IndexOfName(QStringLiteral("j2")), 1);
    J2->setObjectName(QStringLiteral("Renamed"));
    // The list reports the members' present names, not those they had when added.
    EXPECT_EQ(Multi->PrintJobList(), QStringList({"J1", "Renamed"}));

    delete J1;
    EXPECT_EQ(Multi->PrintJobCount(), 1) << "a destroyed member leaves the list";
    // Recounts after the deletion; only the 4 pages of J2 remain.
    Multi->Update();
    EXPECT_EQ(Multi->PageCount(), 4);

    Multi->Clear();
    EXPECT_EQ(Multi->PrintJobCount(), 0);
    EXPECT_EQ(Multi->PageCount(), 1) << "an empty multi job still has one page";
    Log.clear();
    DrawPage(1);
    EXPECT_TRUE(Log.empty()) << "and draws nothing";
}

TEST_F(MultiJobTest, RefusesTheSameJobTwiceItselfAndCycles)
{
    EXPECT_FALSE(Multi->Add(J2));
    EXPECT_FALSE(Multi->Insert(0, J1));
    EXPECT_FALSE(Multi->Add(Multi));
    EXPECT_FALSE(Multi->Add(nullptr));
    EXPECT_EQ(Multi->PrintJobCount(), 3);

    // B holds A; A may not then hold B, nor anything that holds B.
    TMultiPrintJob outer(&Owner);
    TMultiPrintJob outermost(&Owner);
    // Builds a chain in which outermost holds outer and outer holds Multi, so the checks below
    // must look through more than one level.
    ASSERT_TRUE(outer.Add(Multi));
    ASSERT_TRUE(outermost.Add(&outer));
    EXPECT_FALSE(Multi->Add(&outer));
    EXPECT_FALSE(Multi->Add(&outermost));
    EXPECT_FALSE(outermost.Add(J3)) << "J3 is already held through the inner jobs";
    EXPECT_EQ(outermost.PageCount(), 6);

    J1->Set_PageCount(3);
    EXPECT_EQ(Multi->PageCount(), 7);
    // Inner before outer, so that each total is taken from one already brought up to date: 3 + 1 +
    // 3 = 7.
    outer.Update();
    outermost.Update();
    EXPECT_EQ(outermost.PageCount(), 7);
}

TEST_F(MultiJobTest, TakesPageModeSizesAndUnitsOfThePageItDraws)
{
    J2->Set_PageMode(pmCustom);
    J2->Set_PageUnits(unMillimeters);
    J2->Set_PageWidth(148);
    J2->Set_PageHeight(210);
    // Global page 3 is the only page of J2, the member with the custom size.
    DrawPage(3);
    EXPECT_EQ(Multi->PageMode(), pmCustom);
    EXPECT_EQ(Multi->PageUnits(), unMillimeters);
    EXPECT_DOUBLE_EQ(Multi->PageWidth(), 148);
    EXPECT_DOUBLE_EQ(Multi->PageHeight(), 210);
    const TRect sheet = Multi->GetSheetRect();
    // Millimetres become pixels at 300 dpi: 148 * 300 / 25.4 = 1748.03, so 1748, and 210 gives
    // 2480.
    EXPECT_EQ(sheet.Right, Round_Int(148 * 300 / 25.4));
    EXPECT_EQ(sheet.Bottom, Round_Int(210 * 300 / 25.4));

    // J1 kept its defaults, so nothing of J2's size or units may remain after this page.
    DrawPage(1);
    EXPECT_EQ(Multi->PageMode(), pmDefault);
    EXPECT_EQ(Multi->PageUnits(), unPixels);
    EXPECT_DOUBLE_EQ(Multi->PageWidth(), 2480);
}

// Shows the orientation the multi job prints in.
class TOpenMultiJob : public TMultiPrintJob
{
public:
    using TMultiPrintJob::TMultiPrintJob;
    using TMultiPrintJob::FOldOrientation;
};

TEST_F(MultiJobTest, PrintsInTheFirstMembersOrientationAndTurnsForOthers)
{
    TOpenMultiJob multi(&Owner);
    TTestJob portrait(&Owner, QStringLiteral("P"), 1, &Log);
    TTestJob landscape(&Owner, QStringLiteral("L"), 1, &Log);
    landscape.Set_Orientation(orLandscape);
    portrait.Set_Orientation(orPortrait);
    // Added first although created second: the place in the list decides the starting orientation.
    multi.Add(&landscape);
    multi.Add(&portrait);
    bool started = false;
    multi.OnStartPrint = [&](TSender) { started = true; };
    multi.StartPrint();
    EXPECT_TRUE(started);
    EXPECT_EQ(multi.FOldOrientation, orLandscape);

    QImage image(10, 10, QImage::Format_RGB32);
    QPainter canvas(&image);
    // Puts the printer in the first member's orientation by hand, so that the turn to portrait in
    // the next call can be seen.
    Current_Printer().setPageOrientation(QPageLayout::Landscape);
    multi.Draw(canvas, 2, dtPrint);
    EXPECT_EQ(multi.FOldOrientation, orPortrait);
    EXPECT_EQ(Current_Printer().pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(Log.back().Job, QStringLiteral("P"));

    // Outside printing the multi job only takes the member's orientation.
    multi.Draw(canvas, 1, dtMetaPreview);
    EXPECT_EQ(multi.Orientation(), orLandscape);
    // The preview changed Orientation but not the orientation kept for printing, which is still
    // that of page 2.
    EXPECT_EQ(multi.FOldOrientation, orPortrait);
}

TEST_F(MultiJobTest, LoadedResolvesStoredNamesAmongTheOwnersJobs)
{
    TMultiPrintJob loaded(&Owner);
    // Only stores the names; the jobs are looked up in Loaded.
    loaded.Read_PrintJobNames({"J3", "Missing", "J1", "J3"});
    loaded.Loaded();
    // Names that cannot be used keep their place as null entries, so the later indexes do not
    // shift.
    EXPECT_EQ(loaded.PrintJobCount(), 4);
    EXPECT_EQ(loaded.PrintJobs(0), J3);
    EXPECT_EQ(loaded.PrintJobs(1), nullptr) << "an unknown name owns no pages";
    EXPECT_EQ(loaded.PrintJobs(2), J1);
    EXPECT_EQ(loaded.PrintJobs(3), nullptr) << "a second entry of the same job owns no pages";
    // Only the first J3 and J1 count: 3 + 2 pages.
    EXPECT_EQ(loaded.PageCount(), 5);
    EXPECT_EQ(loaded.PrintJobs(9), nullptr);
}

// The job-list editor and its add dialog.
TEST_F(MultiJobTest, EditorEditsTheListAndOkApplies)
{
    TfrmMultiEditor editor(nullptr, Multi);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral(".Multi.PrintJobs"));
    ASSERT_EQ(editor.lsvPrintJobs->topLevelItemCount(), 3);
    EXPECT_EQ(editor.lsvPrintJobs->topLevelItem(0)->text(1), QStringLiteral("J1 title"));

    editor.show();
    EXPECT_EQ(editor.lsvPrintJobs->currentItem(), editor.lsvPrintJobs->topLevelItem(0));
    EXPECT_FALSE(editor.btnMoveUp->isEnabled());
    EXPECT_TRUE(editor.btnMoveDown->isEnabled());
    editor.btnMoveDown->click();
    // The selection moves with the job, so a second click would move the same one again. The list
    // is now J2, J1, J3.
    EXPECT_EQ(editor.lsvPrintJobs->indexOfTopLevelItem(editor.lsvPrintJobs->currentItem()), 1);
    EXPECT_TRUE(editor.btnMoveUp->isEnabled());

    editor.lsvPrintJobs->setCurrentItem(editor.lsvPrintJobs->topLevelItem(2));
    EXPECT_FALSE(editor.btnMoveDown->isEnabled());
    editor.btnDelete->click();
    EXPECT_EQ(editor.lsvPrintJobs->topLevelItemCount(), 2);
    EXPECT_EQ(editor.lsvPrintJobs->currentItem(), editor.lsvPrintJobs->topLevelItem(1))
        << "the last row is selected after the last was deleted";

    // Add: every selected row of the owner's other jobs, in list order.
    Answer_NextModal<TfrmMultiAdd>([](TfrmMultiAdd *add) {
        // J1 and J2 are offered although the editor still lists them, so the editor can come to
        // hold a job twice.
        ASSERT_EQ(add->lsvAddJobs->topLevelItemCount(), 3) << "the multi job is not offered";
        EXPECT_TRUE(add->lsvAddJobs->topLevelItem(0)->isSelected()) << "the first row at first";
        // Without this the preselected first row would be added along with J3.
        add->lsvAddJobs->clearSelection();
        add->lsvAddJobs->topLevelItem(2)->setSelected(true);
        add->btnOk->click();
    });
    // The click returns once the add dialog has been closed, so its result can be checked right
    // after it.
    editor.btnAdd->click();
    ASSERT_EQ(editor.lsvPrintJobs->topLevelItemCount(), 3);
    EXPECT_EQ(editor.lsvPrintJobs->topLevelItem(2)->text(0), QStringLiteral("J3"));

    // The editor works on a list of its own. Opened directly, as here, it leaves it to the caller
    // to hand that list to the multi job.
    Multi->Set_PrintJobList(editor.Jobs());
    EXPECT_EQ(Multi->PrintJobList(), QStringList({"J2", "J1", "J3"}));

    editor.btnClear->click();
    EXPECT_EQ(editor.lsvPrintJobs->topLevelItemCount(), 0);
    EXPECT_FALSE(editor.btnClear->isEnabled());
    EXPECT_FALSE(editor.btnDelete->isEnabled());
}

TEST_F(MultiJobTest, EditPrintJobsKeepsTheListOnCancelAndDropsRepeatsOnOk)
{
    Answer_NextModal<TfrmMultiEditor>([](TfrmMultiEditor *editor) { editor->btnCancel->click(); });
    // Cancel is reported as false, and the members stay as they were.
    EXPECT_FALSE(Multi->EditPrintJobs());
    EXPECT_EQ(Multi->PrintJobCount(), 3);

    Answer_NextModal<TfrmMultiEditor>([](TfrmMultiEditor *editor) {
        Answer_NextModal<TfrmMultiAdd>([](TfrmMultiAdd *add) {
            // Selects the three jobs the editor already lists, so after OK it holds J1, J2, J3
            // twice over.
            add->btnSelectAll->click();
            add->btnOk->click();
        });
        // The add dialog opens inside the editor's handler, so its own answer is registered there,
        // just before this click.
        editor->btnAdd->click();
        editor->btnOk->click();
    });
    EXPECT_TRUE(Multi->EditPrintJobs());
    // Applying the list keeps the first entry of each job and drops the repeats, so the total
    // stays at 6 pages and does not double to 12.
    EXPECT_EQ(Multi->PrintJobList(), QStringList({"J1", "J2", "J3"}));
    EXPECT_EQ(Multi->PageCount(), 6);
}

} // namespace
