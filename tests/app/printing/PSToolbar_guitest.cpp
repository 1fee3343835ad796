/*
 * Checks the preview toolbar in a window that also holds a real preview: button places, pictures,
 * hints, enabled states and what each command does. Commands come either from a button's click or
 * from a direct ButtonClick call, and their effect is read from the preview, the job, the written
 * PDF or the window. Link joins job, preview and bar; tests of layout, closing and names do
 * without it. Changes made directly on the job or the preview must also show in the bar, so
 * several tests change those and then look at the buttons.
 */
#include "app/printing/PSToolbar.h"

#include "PreviewTestJobs.h"
#include "app/printing/PSCombo.h"
#include "support/ScreenReader.h"

#include <QApplication>
#include <QDialog>
#include <QToolButton>

namespace {

class ToolbarTest : public FakePrinterTest
{
protected:
    void SetUp() override
    {
        FakePrinterTest::SetUp();
        Window.resize(600, 700);
        // Bar and preview are children of Window and are destroyed with it, so the fixture needs
        // no TearDown of its own.
        Bar = new TPreviewToolbar(&Window);
        Bar->resize(600, 30);
        Preview = new TPreview(&Window);
        Preview->setGeometry(0, 40, 600, 660);
        Window.show();
        QApplication::processEvents();
    }

    // The preview gets its job before the bar gets the preview. The job has no log, as these tests
    // look at pages and not at drawings.
    void Link(int32_t aPages)
    {
        Job = new TTestJob(&Owner, QStringLiteral("Job"), aPages);
        Preview->Set_PrintJob(Job);
        Bar->Set_Preview(Preview);
    }

    // Left edges in the order of the kinds asked for, not in the order on the bar.
    std::vector<int> Lefts(std::initializer_list<TButtonKind> aKinds) const
    {
        std::vector<int> lefts;
        for (TButtonKind kind : aKinds)
            lefts.push_back(Bar->Button(kind)->x());
        return lefts;
    }

    QObject Owner;
    // Declared after Owner and therefore destroyed before it, so the widgets go first.
    QWidget Window;
    TPreviewToolbar *Bar = nullptr;
    TPreview *Preview = nullptr;
    TTestJob *Job = nullptr;
};

TEST_F(ToolbarTest, DefaultBarPutsTheZoomBoxBeforeZoomOut)
{
    EXPECT_EQ(Bar->height(), 30);
    const int box = Bar->ScaleCombo()->width();
    // Buttons are 28 wide and start at 1, so the seventh slot begins at 1 + 6 * 28 = 169. The zoom
    // box takes that slot, with 4 pixels added to its width, and pushes both zoom buttons to the
    // right.
    EXPECT_EQ(Lefts({btnPrint, btnPrinterSetupDialog, btnFirstPage, btnPrevPage, btnNextPage,
                     btnLastPage, btnZoomOut, btnZoomIn}),
              (std::vector<int>{1, 29, 57, 85, 113, 141, 169 + box + 4, 197 + box + 4}));
    EXPECT_TRUE(Bar->ScaleCombo()->isVisibleTo(Bar));
    // The box stands 2 pixels into its slot: 169 + 2.
    EXPECT_EQ(Bar->ScaleCombo()->x(), 171);
    EXPECT_EQ(Bar->ScaleCombo()->y(), (30 - Bar->ScaleCombo()->height()) / 2);
    EXPECT_FALSE(Bar->Button(btnPrintDialog)->isVisibleTo(Bar));
    EXPECT_FALSE(Bar->Button(btnUser)->isVisibleTo(Bar));
    // A button exists for every kind, shown or not, so hidden ones can be checked as well.
    for (int i = 0; i < ButtonKind_Count; ++i) {
        EXPECT_EQ(Bar->Button(TButtonKind(i))->size(), QSize(28, 28));
        EXPECT_EQ(Bar->Button(TButtonKind(i))->autoRaise(), true) << "flat";
    }
    EXPECT_EQ(Bar->Button(btnPrevPage)->toolTip(), QStringLiteral("Previous page"));
    EXPECT_EQ(Bar->Button(btnPrinterSetupDialog)->toolTip(), QStringLiteral("Printer setup dialog"));
    EXPECT_EQ(Bar->ScaleCombo()->toolTip(), QStringLiteral("View mode and scale"));
}

TEST_F(ToolbarTest, ButtonsCloseUpWithoutTheZoomBox)
{
    Bar->Set_Buttons({btnZoomOut, btnZoomIn, btnUser});
    Bar->Set_ScaleBox(false);
    EXPECT_EQ(Lefts({btnZoomOut, btnZoomIn, btnUser}), (std::vector<int>{1, 29, 57}));
    EXPECT_FALSE(Bar->ScaleCombo()->isVisibleTo(Bar));

    // A box whose button is hidden takes that button's slot, over no other.
    Bar->Set_ScaleBox(true);
    Bar->Set_Buttons({btnPrint, btnZoomIn});
    // Print fills the slot at 1, so the slot of the hidden zoom-out button begins at 29 and the
    // box stands at 29 + 2.
    EXPECT_EQ(Bar->ScaleCombo()->x(), 31);
    EXPECT_EQ(Bar->Button(btnZoomIn)->x(), 29 + Bar->ScaleCombo()->width() + 4);
}

TEST_F(ToolbarTest, PicturesAreDrawnForTheThirteenButtons)
{
    const QImage strip = Create_ToolbarPictures();
    // Thirteen pictures of 16 pixels side by side make 208.
    EXPECT_EQ(strip.size(), QSize(208, 16));
    for (int i = 0; i < 13; ++i) {
        const QImage picture = strip.copy(16 * i, 0, 16, 16);
        int ink = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                ink += qAlpha(picture.pixel(x, y)) > 0;
        // Counts the pixels that are not fully transparent; more than 10 of the 256 show that the
        // picture is not blank.
        EXPECT_GT(ink, 10) << "picture " << i;
    }
    EXPECT_EQ(Get_ToolbarButtonHint(btnClose), QStringLiteral("Close"));
    // The user button has no hint built in; its text comes from Set_UserButtonHint.
    EXPECT_EQ(Get_ToolbarButtonHint(btnUser), QString());
}

TEST_F(ToolbarTest, NavigationButtonsFollowThePage)
{
    // A single page is both first and last, so there is nowhere to go and all four buttons are
    // off.
    Link(1);
    for (TButtonKind kind : {btnFirstPage, btnPrevPage, btnNextPage, btnLastPage})
        EXPECT_FALSE(Bar->Button(kind)->isEnabled()) << kind;

    // The new page count must reach the bar through job and preview, with no call to the bar.
    Job->Set_PageCount(3);
    EXPECT_TRUE(Bar->Button(btnNextPage)->isEnabled());
    // QAbstractButton::click() does nothing on a disabled button, so this also depends on the
    // state just checked.
    Bar->Button(btnNextPage)->click();
    EXPECT_EQ(Preview->PageIndex(), 2);
    EXPECT_TRUE(Bar->Button(btnFirstPage)->isEnabled());
    Bar->Button(btnLastPage)->click();
    EXPECT_EQ(Preview->PageIndex(), 3);
    EXPECT_FALSE(Bar->Button(btnNextPage)->isEnabled());
    EXPECT_FALSE(Bar->Button(btnLastPage)->isEnabled());
    Bar->ButtonClick(btnPrevPage);
    EXPECT_EQ(Preview->PageIndex(), 2);
    Bar->ButtonClick(btnFirstPage);
    EXPECT_EQ(Preview->PageIndex(), 1);
}

TEST_F(ToolbarTest, ViewButtonsSetModeAndZoom)
{
    Link(1);
    Bar->ButtonClick(btnPageWidth);
    EXPECT_EQ(Preview->ViewMode(), vmPageWidth);
    // The zoom box must show the text that the preview now gives for its new mode.
    EXPECT_EQ(Bar->ScaleCombo()->currentText(), Preview->ScaleText());
    Bar->ButtonClick(btnWholePage);
    EXPECT_EQ(Preview->ViewMode(), vmWholePage);

    Preview->Set_ViewMode(vmCustom);
    // 700 is the last step before 1000, so one zoom in reaches the end of the table and the button
    // goes off.
    Preview->Set_ViewScale(700);
    Bar->ButtonClick(btnZoomIn);
    EXPECT_EQ(Preview->ViewScale(), 1000);
    EXPECT_FALSE(Bar->Button(btnZoomIn)->isEnabled());
    EXPECT_TRUE(Bar->Button(btnZoomOut)->isEnabled());
    // Set on the preview directly; the bar has to follow and switch off zooming out at the lower
    // limit.
    Preview->Set_ViewScale(10);
    EXPECT_FALSE(Bar->Button(btnZoomOut)->isEnabled());
    Bar->ButtonClick(btnZoomIn);
    EXPECT_EQ(Preview->ViewScale(), 25);
}

TEST_F(ToolbarTest, AHandlerCanVetoTheActionButStatesAreRefreshed)
{
    Link(3);
    std::vector<TButtonKind> seen;
    Bar->OnButtonClick = [&](TSender, TButtonKind Button, bool &AllowDefault) {
        seen.push_back(Button);
        AllowDefault = false;
    };
    // Puts the button into a wrong state on purpose, as page 1 has no earlier page. Only a refresh
    // after the vetoed click can switch it off again.
    Bar->Button(btnFirstPage)->setEnabled(true);
    Bar->ButtonClick(btnNextPage);
    EXPECT_EQ(seen, std::vector<TButtonKind>{btnNextPage});
    EXPECT_EQ(Preview->PageIndex(), 1);
    EXPECT_FALSE(Bar->Button(btnFirstPage)->isEnabled());

    int user = 0;
    // The first handler vetoes every button, so it is removed before the user button is tried.
    Bar->OnButtonClick = nullptr;
    Bar->OnUserButtonClick = [&](TSender) { ++user; };
    Bar->ButtonClick(btnUser);
    EXPECT_EQ(user, 1);
    Bar->Set_UserButtonHint(QStringLiteral("Help"));
    EXPECT_EQ(Bar->Button(btnUser)->toolTip(), QStringLiteral("Help"));
    Bar->Set_UserButtonEnabled(false);
    EXPECT_FALSE(Bar->Button(btnUser)->isEnabled());
}

TEST_F(ToolbarTest, PrintButtonPrintsTheJob)
{
    Link(2);
    int pages = 0;
    Job->OnEndPrintPage = [&](TSender, int32_t) { ++pages; };
    Bar->ButtonClick(btnPrint);
    EXPECT_EQ(pages, 2);
}

TEST_F(ToolbarTest, DialogAndRefreshButtonsGoToTheJob)
{
    Link(2);
    Bar->Set_Buttons({btnPrintDialog, btnPrinterSetupDialog, btnRefresh});
    QStringList dialogs;
    // Stands in for running a dialog: it notes the class name and answers as if the user had
    // confirmed, so no modal window holds up the test.
    Set_PrinterDialogRunner([&](QDialog &aDialog) {
        dialogs.append(QString::fromLatin1(aDialog.metaObject()->className()));
        return int(QDialog::Accepted);
    });
    Bar->Button(btnPrintDialog)->click();
    // The pages are counted in the PDF file that the fake printer wrote.
    EXPECT_EQ(PdfPageCount(), 2) << "the confirmed print dialog prints the job";
    Bar->Button(btnPrinterSetupDialog)->click();
    // The runner is not part of the fixture and refers to the local list, so it must be removed
    // before this body ends.
    Set_PrinterDialogRunner(nullptr);
    EXPECT_EQ(dialogs.size(), 2);
    int updates = 0;
    // Set only now, so that updates from the dialogs and the printing before it are not counted.
    Job->OnUpdate = [&](TSender) { ++updates; };
    Bar->Button(btnRefresh)->click();
    EXPECT_EQ(updates, 1);
}

TEST_F(ToolbarTest, CloseButtonClosesTheWindow)
{
    // No preview is linked here; closing needs only the window that holds the bar.
    Bar->ButtonClick(btnClose);
    EXPECT_FALSE(Window.isVisible());
}

TEST_F(ToolbarTest, LetsGoOfADestroyedPreview)
{
    Link(1);
    // Deleting a child takes it out of its parent's list, so Window does not delete the preview a
    // second time.
    delete Preview;
    EXPECT_EQ(Bar->Preview(), nullptr);
    EXPECT_EQ(Bar->ScaleCombo()->Preview(), nullptr);
    // Has no expectation of its own: a command without a preview must simply return.
    Bar->ButtonClick(btnNextPage);
}

// The picture buttons say their commands to a reader, as their hints do.
TEST_F(ToolbarTest, AReaderHearsEachButtonsCommand)
{
    const std::pair<TButtonKind, const char *> named[] = {
        {btnPrint, "Print"},
        {btnPrintDialog, "Print dialog"},
        {btnPrinterSetupDialog, "Printer setup dialog"},
        {btnFirstPage, "First page"},
        {btnPrevPage, "Previous page"},
        {btnNextPage, "Next page"},
        {btnLastPage, "Last page"},
        {btnWholePage, "Whole page"},
        {btnPageWidth, "Page width"},
        {btnZoomOut, "Zoom out"},
        {btnZoomIn, "Zoom in"},
        {btnRefresh, "Refresh"},
        {btnClose, "Close"},
    };
    for (const auto &[kind, name] : named) {
        EXPECT_EQ(Accessible_Name(Bar->Button(kind)), QString::fromLatin1(name)) << kind;
        EXPECT_EQ(Accessible_Role(Bar->Button(kind)), QAccessible::Button) << kind;
    }
    // The user button has no fixed command name, so a reader hears the hint set for it.
    Bar->Set_UserButtonHint(QStringLiteral("Export"));
    EXPECT_EQ(Accessible_Name(Bar->Button(btnUser)), QStringLiteral("Export"));
    // A box is heard by what it shows, and described by its hint.
    EXPECT_EQ(Accessible_Description(Bar->ScaleCombo()), QStringLiteral("View mode and scale"));
}

} // namespace
