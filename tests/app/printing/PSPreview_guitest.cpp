/*
 * Drives a real print preview widget and compares what it shows with values worked out from an A4
 * sheet of 2480 by 3508 pixels at 300 dpi. Fixture tests start with a fake printer, a three-page
 * job that logs its drawings and a visible preview. They change mode, scale, page or job, or send
 * input events, then read back geometry, texts, scroll bars, pixels, the log and two counters. The
 * printer must be in place before the job and preview are made, and outlasts the preview. Most
 * expected sizes are computed from the live screen resolution, shadow size and viewport.
 */
#include "app/printing/PSPreview.h"

#include "MVLib/K_Procs_Screen.h"
#include "PreviewTestJobs.h"
#include "app/printing/PJMulti.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include "support/ScreenReader.h"

namespace {

// Horizontal resolution only. Expected sizes are built from it, so that the tests do not depend on
// one particular screen.
int32_t ScreenDPI()
{
    TPoint P;
    Get_ScreenDPI(P);
    return P.X;
}

// A three-page job on A4 at 300 dpi in a 600 by 800 preview.
class PreviewTest : public FakePrinterTest
{
protected:
    void SetUp() override
    {
        FakePrinterTest::SetUp();
        Job = new TTestJob(&Owner, QStringLiteral("Job"), 3, &Log);
        Preview = new TPreview(nullptr);
        Preview->resize(600, 800);
        // The handlers are set before the job, so the counters already include what SetUp causes.
        // A test that counts must reset them first.
        Preview->OnUpdate = [this](TSender) { ++Updates; };
        Preview->OnPageChanged = [this](TSender) { ++PageChanges; };
        Preview->Set_PrintJob(Job);
        Preview->show();
        // Runs the pending show and layout events, so that the viewport has its real size before a
        // test measures it.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The preview goes while the fake printer is still the current one; the base class then
        // removes the printer.
        delete Preview;
        FakePrinterTest::TearDown();
    }

    // The page widget's rectangle within the scroll box, shadow and frame included. It moves when
    // the view scrolls.
    QRect Paper() const { return Preview->Page()->geometry(); }
    // The viewport excludes the scroll bars, so this size changes whenever a bar appears or goes.
    QSize Client() const { return Preview->ScrollBox()->viewport()->size(); }
    QScrollBar *VBar() const { return Preview->ScrollBox()->verticalScrollBar(); }

    // Sends the press straight to the preview and returns once it is handled, so neither keyboard
    // focus nor an event loop is needed.
    void Key(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, aKey, aModifiers);
        QApplication::sendEvent(Preview, &press);
    }

    QObject Owner;
    // The job holds a pointer to this vector and appends to it on each drawing of its page area.
    std::vector<TTestJob::TDrawn> Log;
    TTestJob *Job = nullptr;
    TPreview *Preview = nullptr;
    int Updates = 0;
    int PageChanges = 0;
};

TEST(PreviewZoomSteps, StepUpAndDownFromAnyScale)
{
    struct Case
    {
        int32_t Scale, Above, Below;
    };
    // A result of 0 means that there is no further step. A scale between two steps goes to its
    // neighbours, 33 to 50 or 25, and one beyond the table comes back to its end, 2000 down to
    // 1000.
    const Case cases[] = {{100, 150, 75}, {60, 75, 50}, {10, 25, 0},  {1000, 0, 700},
                          {5, 10, 0},     {2000, 0, 1000}, {0, 10, 0}, {33, 50, 25}};
    for (const Case &c : cases) {
        EXPECT_EQ(Get_ZoomStepAbove(c.Scale), c.Above) << c.Scale;
        EXPECT_EQ(Get_ZoomStepBelow(c.Scale), c.Below) << c.Scale;
    }
}

TEST(PreviewScaleText, NamesTheModeAndTheScale)
{
    EXPECT_EQ(Get_PreviewScaleText(vmWholePage, 33), QStringLiteral("Whole page (33%)"));
    EXPECT_EQ(Get_PreviewScaleText(vmPageWidth, 45), QStringLiteral("Page width (45%)"));
    EXPECT_EQ(Get_PreviewScaleText(vmCustom, 150), QStringLiteral("150%"));
}

TEST_F(PreviewTest, WholePageFitsThePaperIntoTheBoxAndWorksOutTheScale)
{
    const int32_t S = Preview->ShadowSize();
    EXPECT_EQ(Preview->ViewMode(), vmWholePage);
    EXPECT_TRUE(Preview->Page()->isVisible());
    // The box is taller than the sheet's shape needs, so the height decides and the width follows
    // from it.
    EXPECT_EQ(Paper().height(), Client().height() - 16 - S);
    // Shadow and frame keep their pixel size, so they are taken off before the sheet's ratio is
    // applied and added again afterwards. With a shadow of 4 and a height of 780, 774 * 2480 /
    // 3508 rounds to 547, which makes a width of 553.
    EXPECT_EQ(Paper().width(), S + 2 + Round_Int((Paper().height() - S - 2) * 2480.0 / 3508.0));
    EXPECT_EQ(Paper().left(), (Client().width() - Paper().width()) / 2);
    EXPECT_EQ(Paper().top(), (Client().height() - Paper().height()) / 2);
    // The scale compares the widget's full width with the sheet's width at screen resolution. A
    // width of 553 at 96 dpi gives 69.68, so 70.
    const int32_t scale = Round_Int(Paper().width() * 100.0 * 300 / 2480 / ScreenDPI());
    EXPECT_EQ(Preview->ViewScale(), scale);
    EXPECT_EQ(Preview->ScaleText(), QStringLiteral("Whole page (%1%)").arg(scale));

    // A narrow box makes the width decide.
    Preview->resize(300, 800);
    EXPECT_EQ(Paper().width(), Client().width() - 16);
    EXPECT_EQ(Paper().height(), S + 2 + Round_Int((Paper().width() - S - 2) * 3508.0 / 2480.0));
}

TEST_F(PreviewTest, PageWidthFillsTheWidthAndScrollsDown)
{
    Preview->Set_ViewMode(vmPageWidth);
    const int32_t bar = Preview->ScrollBox()->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_EQ(Paper().topLeft(), QPoint(8, 8));
    // The scroll bar's width is set aside from the preview's 600 pixels and depends on the style;
    // a bar of 16 leaves 564.
    EXPECT_EQ(Paper().width(), 600 - bar - 20);
    EXPECT_GT(VBar()->maximum(), 0);
    EXPECT_TRUE(Preview->ScaleText().startsWith(QStringLiteral("Page width (")));
}

TEST_F(PreviewTest, CustomZoomSizesThePaperAtTheScreenResolution)
{
    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(100);
    // The sheet is converted from printer to screen pixels, then 2 is added; the shadow size is
    // not. At 96 dpi 2480 * 96 / 300 is 793.6, rounded to 794, so the widget is 796 wide.
    const int32_t width = Round_Int(2480 * 100.0 * ScreenDPI() / 300 / 100) + 2;
    EXPECT_EQ(Paper().width(), width);
    if (ScreenDPI() == 96) {
        EXPECT_EQ(width, 796);
    }
    EXPECT_EQ(Preview->ScaleText(), QStringLiteral("100%"));

    Preview->Set_ViewScale(25);
    // The smaller page needs no scroll bars. Pending events run first, because the centring below
    // is measured against the viewport.
    QApplication::processEvents();
    EXPECT_LT(Paper().width() + 16, Client().width());
    EXPECT_EQ(Paper().left(), (Client().width() - Paper().width()) / 2) << "a small page is centred";
}

TEST_F(PreviewTest, ViewScaleIsClampedAndOnlyTakenInCustomMode)
{
    const int32_t fitted = Preview->ViewScale();
    Preview->Set_ViewScale(200);
    EXPECT_EQ(Preview->ViewScale(), fitted) << "ignored in a fitting mode";

    Preview->Set_ViewMode(vmCustom);
    struct Case
    {
        int32_t Set, Stored;
    };
    // The stored scale stays within 10 to 1000, and a negative value ends at the lower limit like
    // any other that is too small.
    for (const Case c : {Case{5, 10}, Case{5000, 1000}, Case{250, 250}, Case{-7, 10}}) {
        Preview->Set_ViewScale(c.Set);
        EXPECT_EQ(Preview->ViewScale(), c.Stored) << c.Set;
    }
}

TEST_F(PreviewTest, ZoomStepsThroughTheTable)
{
    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(100);
    Preview->ZoomIn();
    EXPECT_EQ(Preview->ViewScale(), 150);
    Preview->Set_ViewScale(1000);
    // The table has no step above 1000 and answers 0; that 0 must not become the scale.
    Preview->ZoomIn();
    EXPECT_EQ(Preview->ViewScale(), 1000);
    Preview->Set_ViewScale(10);
    Preview->ZoomOut();
    EXPECT_EQ(Preview->ViewScale(), 10);

    // From a fitting mode the zoom goes on from the fitted scale.
    Preview->Set_ViewMode(vmWholePage);
    const int32_t fitted = Preview->ViewScale();
    Preview->ZoomOut();
    EXPECT_EQ(Preview->ViewMode(), vmCustom);
    // A fitted scale of 70, for example, goes down to 50, the next step of the table, and the mode
    // changes with it.
    EXPECT_EQ(Preview->ViewScale(), Get_ZoomStepBelow(fitted));
}

TEST_F(PreviewTest, PageIndexIsClampedAndAlwaysTold)
{
    EXPECT_EQ(Preview->PageText(), QStringLiteral("Page 1 of 3"));
    PageChanges = 0;
    Updates = 0;
    // Page 0 is raised to 1, the page already shown. The page handler is called all the same, but
    // nothing is drawn anew.
    Preview->Set_PageIndex(0);
    EXPECT_EQ(Preview->PageIndex(), 1);
    EXPECT_EQ(PageChanges, 1);
    EXPECT_EQ(Updates, 0) << "the same page is not recorded again";

    Preview->Set_PageIndex(99);
    EXPECT_EQ(Preview->PageIndex(), 3);
    EXPECT_EQ(PageChanges, 2);
    EXPECT_EQ(Updates, 1);
    EXPECT_EQ(Preview->PageText(), QStringLiteral("Page 3 of 3"));
    ASSERT_FALSE(Log.empty());
    // The last log entry proves that page 3 itself was drawn, and for the preview's target rather
    // than for the printer.
    EXPECT_EQ(Log.back().Page, 3);
    EXPECT_EQ(Log.back().Target, dtMetaPreview);

    // Page 3 was showing, so the new count of 2 must move the index without a call to the preview.
    Job->Set_PageCount(2);
    EXPECT_EQ(Preview->PageIndex(), 2) << "a job that shrank pulls the page back";
}

TEST_F(PreviewTest, ShadowSizeIsClamped)
{
    Preview->Set_ShadowSize(-3);
    EXPECT_EQ(Preview->ShadowSize(), 0);
    Preview->Set_ShadowSize(250);
    EXPECT_EQ(Preview->ShadowSize(), 100);
}

TEST_F(PreviewTest, ResolutionIsThatOfThePaperOnScreen)
{
    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(100);
    const int32_t paper = Paper().width() - Preview->ShadowSize() - 2;
    // Integer division, as in the expected result. On a 96 dpi screen with a shadow of 4 the paper
    // is 796 - 4 - 2 = 790 wide, and 790 * 300 / 2480 gives 95, which is why the next check allows
    // a difference of 1.
    EXPECT_EQ(Preview->DPIX(), paper * 300 / 2480);
    EXPECT_NEAR(Preview->DPIX(), ScreenDPI(), 1) << "at 100 % the paper shows at the screen's resolution";

    Preview->Set_PrintJob(nullptr);
    EXPECT_EQ(Preview->DPIX(), ScreenDPI());
    EXPECT_EQ(Preview->PageText(), QString());

    // An empty panel gives the screen's resolution, never a division by zero.
    TPreview tiny(nullptr);
    tiny.resize(0, 0);
    tiny.Set_PrintJob(Job);
    EXPECT_GT(tiny.DPIX(), 0);
    EXPECT_GT(tiny.DPIY(), 0);
}

TEST_F(PreviewTest, ShowsTheRecordedPageOnPaperWithShadow)
{
    QImage shot = Preview->Page()->grab().toImage();
    const int32_t S = Preview->ShadowSize();
    // The shadow lies along the right and bottom edges, so taking it off there leaves the paper
    // with its frame.
    const QRect paper(0, 0, shot.width() - S, shot.height() - S);
    // The job blackens the top-left quarter of its page.
    EXPECT_EQ(shot.pixelColor(paper.width() / 5, paper.height() / 5), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(paper.width() * 3 / 4, paper.height() * 3 / 4), QColor(Qt::white));
    // QRect::right() is left + width - 1, so this reads the paper's last column.
    EXPECT_EQ(shot.pixelColor(paper.right(), paper.height() / 2), QColor(Qt::black)) << "frame";
    EXPECT_EQ(shot.pixelColor(shot.width() - 2, shot.height() - 2), QColor(0x40, 0x40, 0x40))
        << "shadow";

    QImage content;
    Preview->GetContentBitmap(content);
    // The content comes at printer resolution, whatever the zoom. Half the sheet is 1240 by 1754,
    // and the two points below lie well to either side of that.
    EXPECT_EQ(content.size(), QSize(2480, 3508));
    EXPECT_EQ(content.pixelColor(600, 800), QColor(Qt::black));
    EXPECT_EQ(content.pixelColor(1800, 2500), QColor(Qt::white));
}

TEST_F(PreviewTest, HidesThePaperWithoutUsablePrinterOrJob)
{
    FPrinter->Set_Usable(false);
    Preview->Update();
    EXPECT_FALSE(Preview->Page()->isVisible());
    FPrinter->Set_Usable(true);
    Preview->Update();
    EXPECT_TRUE(Preview->Page()->isVisible());

    delete Job;
    Job = nullptr;
    // The preview must notice by itself that its job was destroyed and drop the pointer.
    EXPECT_EQ(Preview->PrintJob(), nullptr);
    EXPECT_FALSE(Preview->Page()->isVisible());
}

TEST_F(PreviewTest, ShowsWhatTheMultiJobDispatches)
{
    TMultiPrintJob multi(&Owner);
    TTestJob second(&Owner, QStringLiteral("Second"), 2, &Log);
    multi.Add(Job);
    multi.Add(&second);
    Preview->Set_PrintJob(&multi);
    EXPECT_EQ(Preview->PageText(), QStringLiteral("Page 1 of 5"));
    // The first job has pages 1 to 3, so page 5 of the whole is page 5 - 3 = 2 of the second job.
    Preview->Set_PageIndex(5);
    ASSERT_FALSE(Log.empty());
    EXPECT_EQ(Log.back().Job, QStringLiteral("Second"));
    EXPECT_EQ(Log.back().Page, 2);
    // The multi job is a local and ends with this body, before TearDown deletes the preview, so it
    // is detached here.
    Preview->Set_PrintJob(nullptr);
}

TEST_F(PreviewTest, PageKeysScrollFirstThenTurnThePage)
{
    // Whole page: nothing to scroll, so the keys turn pages.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Preview->PageIndex(), 2);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(Preview->PageIndex(), 1);

    Preview->Set_ViewMode(vmPageWidth);
    ASSERT_GT(VBar()->maximum(), 0);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Preview->PageIndex(), 1) << "scrolls down first";
    // One key press moves by the viewport's height less 8 pixels, or to the end if that is nearer.
    // A viewport 780 high scrolls by 772.
    EXPECT_EQ(VBar()->value(), std::min(VBar()->maximum(), Client().height() - 8));
    // Goes to the very bottom, so that the next Page Down has nothing left to scroll and turns the
    // page.
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(VBar()->value(), VBar()->maximum());
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Preview->PageIndex(), 2);
    EXPECT_EQ(VBar()->value(), 0) << "a new page starts at its top";
    Key(Qt::Key_Down);
    EXPECT_EQ(VBar()->value(), 8);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(VBar()->value(), 0);

    Preview->Set_PageIndex(3);
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Preview->PageIndex(), 3) << "the last page stays";
}

TEST_F(PreviewTest, DraggingThePageScrollsIt)
{
    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(200);
    QScrollBar *hBar = Preview->ScrollBox()->horizontalScrollBar();
    hBar->setValue(100);
    VBar()->setValue(100);
    // Positions are relative to the page widget. The global position is worked out at each call,
    // since the widget moves as it scrolls.
    auto send = [&](QEvent::Type aType, QPoint aPos, Qt::MouseButtons aButtons) {
        QMouseEvent event(aType, aPos, Preview->Page()->mapToGlobal(aPos), Qt::LeftButton, aButtons,
                          Qt::NoModifier);
        QApplication::sendEvent(Preview->Page(), &event);
    };
    send(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
    send(QEvent::MouseMove, {290, 280}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {290, 280}, Qt::NoButton);
    EXPECT_EQ(hBar->value(), 100) << "no drag scrolling unless asked for";
    EXPECT_TRUE(Preview->hasFocus()) << "a click on the paper focuses the preview";

    Preview->Set_DragScroll(true);
    send(QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
    send(QEvent::MouseMove, {290, 280}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {290, 280}, Qt::NoButton);
    // The pointer went 10 to the left and 20 up. The paper follows it, so the bars grow from 100
    // to 110 and 120.
    EXPECT_EQ(hBar->value(), 110);
    EXPECT_EQ(VBar()->value(), 120);
}

TEST_F(PreviewTest, SavesThePaperAsABitmap)
{
    const QString file = FDir.filePath(QStringLiteral("page.bmp"));
    ASSERT_TRUE(Preview->SaveToFile(file));
    QImage saved(file);
    EXPECT_EQ(saved.size(), Preview->Page()->size());
    QImage bitmap;
    Preview->GetBitmap(bitmap);
    // Both images are brought to one format, so that the comparison is about pixels and not about
    // how the file stores them.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), bitmap.convertToFormat(QImage::Format_RGB32));
}

TEST_F(PreviewTest, WheelScrollsByTheScale)
{
    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(100);
    ASSERT_GT(VBar()->maximum(), 100);
    VBar()->setValue(100);
    // An angle of -120 is one wheel notch towards the user, which scrolls down; at 100 % it moves
    // the bar by 25.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Preview->ScrollBox()->viewport(), &wheel);
    EXPECT_EQ(VBar()->value(), 125);
}

} // namespace

// A reader hears which page the preview shows, and at what scale.
TEST_F(PreviewTest, AReaderHearsThePageShown)
{
    EXPECT_EQ(Accessible_Name(Preview), QStringLiteral("Print preview"));
    EXPECT_EQ(Accessible_Name(Preview->Page()), QStringLiteral("Page 1 of 3"));
    EXPECT_EQ(Accessible_Description(Preview->Page()), Preview->ScaleText());
    // Name and description must follow later changes of page and scale, not just hold their first
    // values.
    Preview->Set_PageIndex(2);
    EXPECT_EQ(Accessible_Name(Preview->Page()), QStringLiteral("Page 2 of 3"));
    Preview->Set_ViewMode(vmCustom);
    Preview->Set_ViewScale(150);
    EXPECT_EQ(Accessible_Description(Preview->Page()), QStringLiteral("150%"));
}
