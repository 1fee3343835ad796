/*
 * Exercises a print job from unit conversion through page layout and drawing to printing and
 * update notices, against a fake printer that writes a PDF. Layout tests compare rectangles in
 * printer pixels, mostly on an A4 sheet of 2480 x 3508 at 300 dpi with unprintable borders of 50
 * and 60 pixels. Printing tests record the job's events in a trace and then count the pages in the
 * PDF, so both the order of calls and the real output are checked. Message boxes and printer
 * dialogs are replaced by functions that answer at once, and each test puts the previous one back.
 */
#include "app/printing/PSJob.h"

#include "PrintTestSupport.h"

#include "MVLib/K_Utils.h"
#include "platform/P_MessageBox.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QWidget>

#include <stdexcept>
#include <vector>

namespace {

// The venue sheet's settings: millimetres, margins 20/15/10/10, header 20,
// footer 15.
void Setup_SheetLayout(TCustomPrintJob &aJob)
{
    // Updates are held back while the settings go in one by one, and the finished layout is
    // announced by the single Update at the end.
    aJob.LockUpdate();
    aJob.Set_Options({joMargins, joHeader, joFooter});
    // The header, footer and margin numbers below carry no unit of their own; they are read in the
    // units set here.
    aJob.Set_MarginsUnits(unMillimeters);
    aJob.Set_HeaderUnits(unMillimeters);
    aJob.Set_FooterUnits(unMillimeters);
    aJob.Set_Header(20);
    aJob.Set_Footer(15);
    aJob.Margins().Set_Left(20);
    aJob.Margins().Set_Top(15);
    aJob.Margins().Set_Right(10);
    aJob.Margins().Set_Bottom(10);
    aJob.UnlockUpdate();
    aJob.Update();
}

// The order is left, top, right, bottom, and the numbers count in whatever margin unit the job
// has.
TMargins MarginsOf(double aLeft, double aTop, double aRight, double aBottom)
{
    TMargins m;
    m.Set_Left(aLeft);
    m.Set_Top(aTop);
    m.Set_Right(aRight);
    m.Set_Bottom(aBottom);
    return m;
}

// What one printed page went through.
struct TPageTrace
{
    // The lists keep pages in the order they came, so reversed, aborted and repeated prints can be
    // told apart.
    std::vector<int32_t> Started, Ended, Progress;
    int32_t ProgressMax = 0;
    int32_t StartPrints = 0, EndPrints = 0;
};

void Trace(TCustomPrintJob &aJob, TPageTrace &aTrace)
{
    // The handlers hold a reference to aTrace, so it must live as long as the job may still print.
    // A test that later assigns one of these events replaces the handler and has to record the
    // page itself.
    aJob.OnStartPrint = [&aTrace](TSender) { ++aTrace.StartPrints; };
    aJob.OnEndPrint = [&aTrace](TSender) { ++aTrace.EndPrints; };
    aJob.OnStartPrintPage = [&aTrace](TSender, int32_t page) { aTrace.Started.push_back(page); };
    aJob.OnEndPrintPage = [&aTrace](TSender, int32_t page) { aTrace.Ended.push_back(page); };
    aJob.OnPrintProgress = [&aTrace](TSender, int32_t pos, int32_t min, int32_t max) {
        EXPECT_EQ(min, 1);
        aTrace.Progress.push_back(pos);
        aTrace.ProgressMax = max;
    };
}

class PrintJob : public FakePrinterTest
{
protected:
    // Built together with the fixture, before a test body runs. Tests that take the printer away
    // create their own job after UsePrinter instead.
    TCustomPrintJob FJob{nullptr};
};

// ---------------------------------------------------------------------------
// Units

struct TConversionCase
{
    double Source;
    TUnits From, To;
    // The whole that a percentage refers to, in pixels: 10 per cent of 2000 is 200 at any DPI. The
    // cases without percentages pass 0.
    double FullRange;
    int32_t DPI;
    double Expected;
};

TEST_F(PrintJob, ConvertsUnitsAndRoundsToTheUnitsStep)
{
    // Results are rounded to a step that depends on the target unit: whole pixels, 0.01 mm, 0.001
    // inch or 0.001 per cent. For example 100 px at 300 dpi is 8.4667 mm and must come back as
    // 8.47.
    const TConversionCase cases[] = {
        {1, unInches, unMillimeters, 0, 300, 25.4},
        {25.4, unMillimeters, unInches, 0, 300, 1},
        {10, unPercents, unPixels, 2000, 300, 200},
        {10, unPercents, unPixels, 2000, 600, 200},
        {10, unMillimeters, unPixels, 0, 300, 118},    // 118.11
        {10, unMillimeters, unPixels, 0, 600, 236},    // 236.22
        {100, unPixels, unMillimeters, 0, 300, 8.47},  // 8.4667
        {100, unPixels, unInches, 0, 300, 0.333},      // 0.3333
        {100, unPixels, unPercents, 2400, 300, 4.167}, // 4.1667
        {2.5, unPixels, unPixels, 0, 300, 2}, // the step holds unconverted too, halves to even
        {1.23456, unMillimeters, unMillimeters, 0, 300, 1.23},
    };
    for (const TConversionCase &c : cases) {
        TPrinterCaps caps = A4Caps();
        caps.LogPixelsX = caps.LogPixelsY = c.DPI;
        // The resolution belongs to the printer, so each case installs another one. FJob is not
        // rebuilt and has to pick up the new DPI by itself.
        UsePrinter(caps, true);
        EXPECT_DOUBLE_EQ(FJob.ConvertUnits(c.Source, c.From, c.To, dirHorizontal, c.FullRange),
                         c.Expected)
            << c.Source << " from " << c.From << " to " << c.To << " at " << c.DPI;
    }
}

TEST_F(PrintJob, PageCountIsAtLeastOne)
{
    for (int32_t value : {0, -5, 1}) {
        // Starting from 7 shows that the setter itself brings the count to 1; an ignored call
        // would leave 7.
        FJob.Set_PageCount(7);
        FJob.Set_PageCount(value);
        EXPECT_EQ(FJob.PageCount(), 1) << value;
    }
}

// ---------------------------------------------------------------------------
// Layout

TEST_F(PrintJob, WithoutPrinterLaysOutTheStandInSheetInTheJobsUnits)
{
    // Without a printer the job falls back to a sheet of 2000 x 3000 pixels at 300 dpi, all of it
    // printable.
    UsePrinter(A4Caps(), false);
    TCustomPrintJob job(nullptr);
    EXPECT_FALSE(job.PrinterOK());
    EXPECT_EQ(job.DPIX(), 300);
    EXPECT_EQ(job.PhysicalPageWidth(), 2000);
    EXPECT_EQ(job.GetSheetRect(), (TRect{0, 0, 2000, 3000}));
    EXPECT_EQ(job.GetPrintableRect(), (TRect{0, 0, 2000, 3000}));
    EXPECT_DOUBLE_EQ(job.PageWidth(), 2000);

    job.Set_PageUnits(unMillimeters);
    EXPECT_DOUBLE_EQ(job.PageWidth(), 169.33); // 2000 px at 300 dpi
    EXPECT_DOUBLE_EQ(job.PageHeight(), 254);
    // 2000 px at 300 dpi are 6.667 inches after rounding. Turned back they would give 2000.1, so
    // the size must still read the same after the sheet has been asked for.
    job.Set_PageUnits(unInches);
    job.GetSheetRect();
    EXPECT_DOUBLE_EQ(job.PageWidth(), 6.667);
    EXPECT_DOUBLE_EQ(job.PageHeight(), 10);

    job.Set_Options({joMargins});
    job.Set_MarginsUnits(unMillimeters);
    // 10 mm at the fallback 300 dpi are 118.11 px, rounded to 118.
    job.Margins().Set_Left(10);
    EXPECT_EQ(job.GetMarginRect().Left, 118);
}

struct TLayoutCase
{
    TPageOrientation Orientation;
    TJobOptionsSet Options;
    // All in printer pixels. An area whose option is off is expected as an empty rectangle.
    TRect Sheet, Printable, Margin, Header, Page, Footer;
};

TEST_F(PrintJob, LaysPagesOutInPrinterPixels)
{
    const TJobOptionsSet all{joMargins, joHeader, joFooter};
    // Right and bottom margins are taken off the sheet: 2480 - 118 = 2362 and 3508 - 118 = 3390.
    // The header ends at 177 + 236 = 413 and the footer starts at 3390 - 177 = 3213, with the page
    // between them. Landscape swaps the sheet's sides, but each margin stays on its own side. The
    // printable rectangle starts at 0,0 and so tells the size of that area, not its place on the
    // sheet.
    const TLayoutCase cases[] = {
        // Margins 236/177/118/118 px, header 236 px, footer 177 px.
        {orPortrait,
         all,
         {0, 0, 2480, 3508},
         {0, 0, 2380, 3388},
         {236, 177, 2362, 3390},
         {236, 177, 2362, 413},
         {236, 413, 2362, 3213},
         {236, 3213, 2362, 3390}},
        {orLandscape,
         all,
         {0, 0, 3508, 2480},
         {0, 0, 3388, 2380},
         {236, 177, 3390, 2362},
         {236, 177, 3390, 413},
         {236, 413, 3390, 2185},
         {236, 2185, 3390, 2362}},
        // Without a header the page starts at the top margin.
        {orPortrait,
         {joMargins, joFooter},
         {0, 0, 2480, 3508},
         {0, 0, 2380, 3388},
         {236, 177, 2362, 3390},
         {},
         {236, 177, 2362, 3213},
         {236, 3213, 2362, 3390}},
        // Without margins everything is measured from the sheet.
        {orPortrait,
         {joHeader},
         {0, 0, 2480, 3508},
         {0, 0, 2380, 3388},
         {0, 0, 2480, 3508},
         {0, 0, 2480, 236},
         {0, 236, 2480, 3508},
         {}},
    };
    for (const TLayoutCase &c : cases) {
        TCustomPrintJob job(nullptr);
        Setup_SheetLayout(job);
        // Replaces the options but leaves the margin, header and footer numbers in place, so a
        // case without joMargins shows that the stored 20 mm are ignored.
        job.Set_Options(c.Options);
        job.Set_Orientation(c.Orientation);
        const char *name = c.Orientation == orPortrait ? "portrait" : "landscape";
        EXPECT_EQ(job.GetSheetRect(), c.Sheet) << name;
        EXPECT_EQ(job.GetPrintableRect(), c.Printable) << name;
        EXPECT_EQ(job.GetMarginRect(), c.Margin) << name;
        EXPECT_EQ(job.GetHeaderRect(), c.Header) << name;
        EXPECT_EQ(job.GetPageRect(), c.Page) << name;
        EXPECT_EQ(job.GetFooterRect(), c.Footer) << name;
    }
}

TEST_F(PrintJob, CustomPageKeepsItsSizeDefaultPageFollowsThePrinter)
{
    FJob.Set_PageUnits(unMillimeters);
    EXPECT_DOUBLE_EQ(FJob.PageWidth(), 209.97); // 2480 px
    // In the default mode the width comes from the printer, so this call has no effect. That is
    // why the width is set again after the switch to pmCustom.
    FJob.Set_PageWidth(100);
    EXPECT_DOUBLE_EQ(FJob.PageWidth(), 209.97);

    FJob.Set_PageMode(pmCustom);
    FJob.Set_PageWidth(100);
    FJob.Set_PageHeight(150);
    // 100 mm at 300 dpi are 1181.1 px and 150 mm are 1771.7 px, each rounded to the nearest pixel.
    EXPECT_EQ(FJob.GetSheetRect(), (TRect{0, 0, 1181, 1772}));
    FJob.Set_PageUnits(unInches); // the numbers stay, now in inches
    EXPECT_EQ(FJob.GetSheetRect(), (TRect{0, 0, 30000, 45000}));
}

TEST_F(PrintJob, PerCentMarginsAreSharesOfThePageInPixelsWhateverItsUnit)
{
    FJob.Set_Options({joMargins});
    FJob.Set_MarginsUnits(unPercents);
    FJob.Margins().Set_Left(10);
    FJob.Margins().Set_Top(10);
    for (TUnits units : {unPixels, unMillimeters, unInches}) {
        // The share must come from the pixel size. Taken from the width in millimetres, 209.97, a
        // tenth would be about 21 instead of 248.
        FJob.Set_PageUnits(units);
        const TRect r = FJob.GetMarginRect();
        EXPECT_EQ(r.Left, 248) << units; // a tenth of 2480
        EXPECT_EQ(r.Top, 351) << units;  // a tenth of 3508, rounded
    }
}

// ---------------------------------------------------------------------------
// Margins against the printable area

struct TMarginModeCase
{
    TMarginsError Mode;
    // Returned only if a box is shown. The modes that do not ask carry NoButton.
    QMessageBox::StandardButton Answer;
    bool Fixed;
};

TEST_F(PrintJob, MarginsOutsideThePrintableAreaAreHandledAsTheModeSays)
{
    const TMarginModeCase cases[] = {
        {meNone, QMessageBox::NoButton, false},
        {meAutoFix, QMessageBox::NoButton, true},
        {meMessageBox, QMessageBox::Yes, true},
        {meMessageBox, QMessageBox::No, false},
    };
    for (const TMarginModeCase &c : cases) {
        TCustomPrintJob job(nullptr);
        Setup_SheetLayout(job);
        job.Set_MarginsError(c.Mode);
        std::vector<TMessageBoxRequest> asked;
        // The replacement refers to locals of this round. It is taken out right after Set_Margins,
        // before an ASSERT could leave the test with it still installed.
        const TMessageBoxDisplay saved = Set_MessageBoxDisplay([&](const TMessageBoxRequest &r) {
            asked.push_back(r);
            return c.Answer;
        });
        // 2 mm is 24 px: inside the border on every side.
        job.Set_Margins(MarginsOf(2, 2, 2, 2));
        Set_MessageBoxDisplay(saved);

        // The nearest allowed margins, turned back into millimetres: 50 px are 4.233 mm and 60 px
        // are 5.08 mm. The rounded 4.23 mm gives 49.96 px, which lands on 50 again, so a fixed
        // margin does not count as outside.
        const TMargins fixed = MarginsOf(4.23, 5.08, 4.23, 5.08); // 50 and 60 px
        EXPECT_EQ(job.Margins(), c.Fixed ? fixed : MarginsOf(2, 2, 2, 2)) << c.Mode;
        if (c.Fixed) {
            EXPECT_EQ(job.GetMarginRect(), (TRect{50, 60, 2430, 3448})) << c.Mode;
        }
        // Only the asking mode may open a box, and only once. ASSERT guards the access to asked[0]
        // below.
        ASSERT_EQ(asked.size(), c.Mode == meMessageBox ? 1u : 0u) << c.Mode;
        if (!asked.empty()) {
            EXPECT_EQ(asked[0].Text,
                      QStringLiteral("One or more margins are set outside the printable area of "
                                     "the page.\rDo you want to fix them?"));
            EXPECT_EQ(asked[0].Caption, Prg_Title);
            EXPECT_EQ(asked[0].Icon, QMessageBox::Warning);
            EXPECT_EQ(asked[0].Buttons, QMessageBox::Yes | QMessageBox::No);
        }
    }
}

TEST_F(PrintJob, MarginsOutsideRaiseInExceptionModeAndKeepTheOldOnes)
{
    Setup_SheetLayout(FJob);
    FJob.Set_MarginsError(meException);
    try {
        // Only the top is too small: 2 mm are 24 px against a border of 60. One bad side is enough
        // to refuse the whole set, so the margins compared at the end are the old ones.
        FJob.Set_Margins(MarginsOf(20, 2, 10, 10));
        FAIL() << "no exception";
    } catch (const EPrintJobException &e) {
        // The exception carries the bare statement, without the question that the message box
        // adds. Checking its text is why this is a try block and not an EXPECT_THROW.
        EXPECT_STREQ(e.what(),
                     "One or more margins are set outside the printable area of the page.");
    }
    EXPECT_EQ(FJob.Margins(), MarginsOf(20, 15, 10, 10));
}

TEST_F(PrintJob, TheNewMarginsAreCheckedNotTheOldOnes)
{
    Setup_SheetLayout(FJob);
    // Valid old margins do not let invalid new ones through.
    FJob.Set_Margins(MarginsOf(20, 1, 10, 10));
    // 1 mm is 12 px, so the top is raised to the 60 px border, 5.08 mm, and the other three sides
    // stay as given. No mode was chosen here, so this is also how a job behaves by default.
    EXPECT_EQ(FJob.Margins(), MarginsOf(20, 5.08, 10, 10));

    // Old margins outside the area do not overwrite valid new ones.
    FJob.Margins().Set_Left(1);
    // Every side differs from the stored margins, so a value left over from the old set would be
    // seen.
    FJob.Set_Margins(MarginsOf(30, 25, 20, 15));
    EXPECT_EQ(FJob.Margins(), MarginsOf(30, 25, 20, 15));
}

TEST_F(PrintJob, AJobWithoutMarginsNeverComplainsAboutThem)
{
    FJob.Set_MarginsUnits(unMillimeters);
    FJob.Set_MarginsError(meException);
    // 1 mm is inside the border on every side and the mode is meException, yet nothing is thrown
    // because joMargins is not among the job's options.
    FJob.Set_Margins(MarginsOf(1, 1, 1, 1));
    EXPECT_NO_THROW(FJob.Update());
    EXPECT_NO_THROW(FJob.Set_Header(5));
    EXPECT_NO_THROW(FJob.Loaded());
    EXPECT_EQ(FJob.Margins(), MarginsOf(1, 1, 1, 1));
    // Once it uses them, they count.
    EXPECT_THROW(FJob.Set_Options({joMargins}), EPrintJobException);
}

// ---------------------------------------------------------------------------
// Drawing

struct TAreaCall
{
    TDrawArea Area;
    // A copy, because the handler receives the rectangle by reference and the checks run after
    // drawing has ended.
    TRect Rect;
    TDrawTarget Target;
    int32_t Page;
};

TEST_F(PrintJob, DrawsPageHeaderAndFooterFromTheirOwnCorners)
{
    Setup_SheetLayout(FJob);
    // Each area is handed over with its own corner as the origin, so only its size remains: the
    // page is 2362 - 236 = 2126 wide and 3213 - 413 = 2800 high.
    FJob.Set_RelativeCoords(true);
    FJob.Set_DefaultDrawing({});
    std::vector<TAreaCall> calls;
    FJob.OnDraw = [&](TSender, QPainter &canvas, int32_t page, const TRect &r, TDrawArea area,
                      TDrawTarget target) {
        calls.push_back({area, r, target, page});
        if (area == daHeader) {
            canvas.setBackgroundMode(Qt::TransparentMode);
            canvas.drawText(QRect(0, 0, r.Right, r.Bottom), Qt::AlignLeft | Qt::AlignTop,
                            QStringLiteral("HEADER TEXT"));
        } else if (area == daFooter)
            canvas.fillRect(QRect(0, 0, r.Right, r.Bottom), Qt::black);
    };
    // A quarter of the printer's pixels, as a preview draws.
    QImage image(620, 877, QImage::Format_RGB32);
    // Red appears nowhere in the drawing, so a white pixel later proves that Draw painted the
    // sheet.
    image.fill(Qt::red);
    {
        QPainter canvas(&image);
        canvas.scale(0.25, 0.25);
        FJob.Draw(canvas, 2, dtPreview);
        // Draw shifts the origin for each area and must leave the caller's transform as it found
        // it.
        EXPECT_EQ(canvas.worldTransform(), QTransform::fromScale(0.25, 0.25));
    }
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].Area, daPage);
    EXPECT_EQ(calls[0].Rect, (TRect{0, 0, 2126, 2800}));
    EXPECT_EQ(calls[1].Area, daHeader);
    EXPECT_EQ(calls[1].Rect, (TRect{0, 0, 2126, 236}));
    EXPECT_EQ(calls[2].Area, daFooter);
    EXPECT_EQ(calls[2].Rect, (TRect{0, 0, 2126, 177}));
    EXPECT_EQ(calls[0].Page, 2);
    EXPECT_EQ(calls[0].Target, dtPreview);

    // The sheet is white, the footer band black where the footer lies
    // (236..2362 x 3213..3390 in printer pixels), the header text inside the
    // header (177..413 down).
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 255, 255));
    // Image pixels count four printer pixels each. Row 840 is 3360, inside the footer, and row 800
    // is 3200, just above it. Column 50 is 200, left of the margin at 236.
    EXPECT_EQ(image.pixel(300, 840), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(300, 800), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(50, 840), qRgb(255, 255, 255));
    // The header in image pixels runs from about row 44 to 103 and starts at column 59. The scan
    // ends at row 700, well above the black footer band. The text only has to leave more than a
    // few dark pixels, since its exact shape depends on the font.
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < 620; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++((y >= 44 && y < 104 && x >= 59) ? dark : darkOutside);
    EXPECT_GT(dark, 20);
    EXPECT_EQ(darkOutside, 0);
}

TEST_F(PrintJob, PrintedAreasAreMovedToThePrintersOrigin)
{
    Setup_SheetLayout(FJob);
    std::vector<TAreaCall> calls;
    FJob.OnDraw = [&](TSender, QPainter &, int32_t page, const TRect &r, TDrawArea area,
                      TDrawTarget target) {
        calls.push_back({area, r, target, page});
    };
    FJob.Print();
    ASSERT_EQ(calls.size(), 3u);
    // The printer's origin is the corner of its printable area, 50 px in and 60 px down, so the
    // areas move by that much: 236 - 50 = 186 and 413 - 60 = 353. Without the shift the print
    // would sit too far right and too low.
    EXPECT_EQ(calls[0].Rect, (TRect{186, 353, 2312, 3153}));
    EXPECT_EQ(calls[2].Rect, (TRect{186, 3153, 2312, 3330}));
    EXPECT_EQ(calls[0].Target, dtPrint);
    EXPECT_EQ(PdfPageCount(), 1);
}

TEST_F(PrintJob, LockedDrawDrawsNothing)
{
    int calls = 0;
    FJob.OnDraw = [&](TSender, QPainter &, int32_t, const TRect &, TDrawArea, TDrawTarget) {
        ++calls;
    };
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter canvas(&image);
    // Locks are counted. After two locks and one unlock the job is still locked, and PaintTo must
    // not call the handler.
    FJob.LockDraw();
    FJob.LockDraw();
    FJob.UnlockDraw();
    FJob.PaintTo(canvas, 1);
    EXPECT_EQ(calls, 0);
    FJob.UnlockDraw();
    FJob.UnlockDraw(); // never below zero
    FJob.PaintTo(canvas, 1);
    // One call for one page, because this job has neither header nor footer switched on.
    EXPECT_EQ(calls, 1);
}

struct TStretchCase
{
    TStretchMode Mode;
    TAlignHorizontal H;
    TAlignVertical V;
    TRect Expected;
};

TEST_F(PrintJob, StretchBitmapPlacesThePictureAsTheModeSays)
{
    // 300 x 200 pixels at the printer's 300 dpi; the target 1000 x 800 at (100, 50).
    QImage bitmap(300, 200, QImage::Format_RGB32);
    // 11811 dots per metre are 300 dpi, so at sm1x1 one bitmap pixel covers one printer pixel.
    bitmap.setDotsPerMeterX(11811);
    bitmap.setDotsPerMeterY(11811);
    const TRect target{100, 50, 1100, 850};
    // smFit takes the smaller of the two ratios: 1000 / 300 = 3.33 against 800 / 200 = 4. The
    // height becomes 666, ending at 50 + 666 = 716, and centring moves it down by (800 - 666) / 2
    // = 67. smStretch fills the target, so the alignment makes no difference.
    const TStretchCase cases[] = {
        {sm1x1, ahLeft, avTop, {100, 50, 400, 250}},
        {sm75, ahLeft, avTop, {100, 50, 300, 183}}, // two thirds
        {sm50, ahLeft, avTop, {100, 50, 250, 150}},
        {sm125, ahLeft, avTop, {100, 50, 475, 300}},
        {sm150, ahLeft, avTop, {100, 50, 550, 350}},
        {sm175, ahLeft, avTop, {100, 50, 625, 400}},
        {sm200, ahLeft, avTop, {100, 50, 700, 450}},
        {sm1x1, ahCenter, avCenter, {450, 350, 750, 550}},
        {sm1x1, ahRight, avBottom, {800, 650, 1100, 850}},
        {smFit, ahLeft, avTop, {100, 50, 1100, 716}},
        {smFit, ahCenter, avCenter, {100, 117, 1100, 783}},
        {smStretch, ahRight, avBottom, target},
    };
    for (const TStretchCase &c : cases)
        EXPECT_EQ(FJob.Get_StretchRect(target, bitmap, c.Mode, c.H, c.V), c.Expected)
            << c.Mode << " " << c.H << " " << c.V;

    // A tall bitmap fits the height.
    QImage tall(100, 400, QImage::Format_RGB32);
    // Here the height limits: 800 / 400 = 2 is smaller than 1000 / 100 = 10, which gives 200 x
    // 800.
    EXPECT_EQ(FJob.Get_StretchRect(target, tall, smFit, ahLeft, avTop), (TRect{100, 50, 300, 850}));
    // A 96 dpi bitmap grows to the printer's resolution.
    QImage screen(96, 48, QImage::Format_RGB32);
    // 3780 dots per metre are about 96 dpi. The bitmap is then one inch wide and half an inch
    // high, so 300 x 150 printer pixels.
    screen.setDotsPerMeterX(3780);
    screen.setDotsPerMeterY(3780);
    EXPECT_EQ(FJob.Get_StretchRect(target, screen, sm1x1, ahLeft, avTop),
              (TRect{100, 50, 400, 200}));
}

TEST_F(PrintJob, StretchBitmapDrawsIntoItsRectangleAndNothingForAnEmptyBitmap)
{
    QImage sheet(400, 300, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    {
        QPainter canvas(&sheet);
        FJob.StretchBitmap(canvas, {100, 100, 300, 200}, blue, smFit, ahCenter, avCenter,
                           dtPreview);
        // Drawn last and stretched over the whole sheet, so anything painted for the empty bitmap
        // would cover the blue picture or the white corner at 5,5.
        FJob.StretchBitmap(canvas, {0, 0, 400, 300}, QImage(), smStretch, ahLeft, avTop, dtPreview);
    }
    // Fit: 150 x 100 centred horizontally, 125..275.
    EXPECT_EQ(sheet.pixel(130, 150), qRgb(0, 0, 255));
    EXPECT_EQ(sheet.pixel(270, 150), qRgb(0, 0, 255));
    EXPECT_EQ(sheet.pixel(120, 150), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(280, 150), qRgb(255, 255, 255));
    EXPECT_EQ(sheet.pixel(5, 5), qRgb(255, 255, 255));
}

// ---------------------------------------------------------------------------
// Printing

TEST_F(PrintJob, PrintsTheRangeInOrderOneSheetAPage)
{
    FJob.Set_PageCount(3);
    TPageTrace trace;
    Trace(FJob, trace);
    // pmReverse turns the pages round but not the progress, which counts sheets done: page 3 is
    // reported as 1 of 3.
    FJob.PrintEx(1, 3, {pmReverse});
    EXPECT_EQ(trace.Started, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(trace.Ended, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(trace.Progress, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(trace.ProgressMax, 3);
    EXPECT_EQ(trace.StartPrints, 1);
    EXPECT_EQ(trace.EndPrints, 1);
    EXPECT_EQ(PdfPageCount(), 3);
    // A printer still printing here would mean that the document was never closed.
    EXPECT_FALSE(Printer_Printing(*FPrinter));
}

TEST_F(PrintJob, AnEmptyRangePrintsNoSheet)
{
    FJob.Set_PageCount(3);
    TPageTrace trace;
    Trace(FJob, trace);
    // With the first page after the last there is nothing to print. The start and end events still
    // fire as a pair.
    FJob.PrintEx(3, 1, {});
    EXPECT_TRUE(trace.Started.empty());
    EXPECT_EQ(trace.StartPrints, 1);
    EXPECT_EQ(trace.EndPrints, 1);
    EXPECT_EQ(PdfPageCount(), -1); // no document was begun
}

TEST_F(PrintJob, RefusedPrintDoesNothing)
{
    TPageTrace trace;
    Trace(FJob, trace);
    // The answer goes back through the reference. A refusal comes before everything else, so not
    // even OnStartPrint is raised.
    FJob.OnAllowPrint = [](TSender, bool &allow) { allow = false; };
    FJob.Print();
    EXPECT_EQ(trace.StartPrints, 0);
    EXPECT_EQ(PdfPageCount(), -1);
}

TEST_F(PrintJob, AbortStopsBeforeTheNextPageWithoutABlankSheet)
{
    FJob.Set_PageCount(4);
    TPageTrace trace;
    Trace(FJob, trace);
    bool abort = true;
    // Takes the place of the handler set by Trace, so it records the page too. The abort comes
    // after page 2 has ended, and the job must notice it before opening a sheet for page 3, or the
    // PDF would have three pages.
    FJob.OnEndPrintPage = [&](TSender, int32_t page) {
        trace.Ended.push_back(page);
        if (abort && page == 2)
            FJob.Abort();
    };
    FJob.Print();
    EXPECT_EQ(trace.Started, (std::vector<int32_t>{1, 2}));
    // An aborted print still reports its end, unlike one that fails with an exception.
    EXPECT_EQ(trace.EndPrints, 1);
    EXPECT_EQ(PdfPageCount(), 2);

    // The flag is cleared: the next print runs through.
    abort = false;
    // Empties the record in place. The handlers refer to this same object, so they need not be
    // installed again.
    trace = {};
    FJob.Print();
    EXPECT_EQ(trace.Started, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(PdfPageCount(), 4);
}

TEST_F(PrintJob, AFailingPageEndsTheDocumentAndTheNextPrintWorks)
{
    FJob.Set_PageCount(3);
    TPageTrace trace;
    Trace(FJob, trace);
    bool fail = true;
    FJob.OnDraw = [&](TSender, QPainter &, int32_t page, const TRect &, TDrawArea area,
                      TDrawTarget) {
        // Fails in the middle of a sheet, after page 1 is complete and while the document is open.
        if (fail && page == 2 && area == daPage)
            throw std::runtime_error("drawing failed");
    };
    // The handler's own exception must reach the caller of Print, but only after the document has
    // been closed. OnEndPrint is left out, since the print did not finish.
    EXPECT_THROW(FJob.Print(), std::runtime_error);
    EXPECT_FALSE(Printer_Printing(*FPrinter));
    EXPECT_EQ(trace.EndPrints, 0);

    fail = false;
    trace = {};
    FJob.Print();
    EXPECT_EQ(trace.Started, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(PdfPageCount(), 3);
}

TEST_F(PrintJob, APrinterThatRefusesTheDocumentRaises)
{
    // The folder does not exist, so the PDF file cannot be created and the document cannot begin.
    FPrinter->setOutputFileName(FDir.filePath(QStringLiteral("no/such/folder/out.pdf")));
    EXPECT_THROW(FJob.Print(), EPrinterError);
    EXPECT_FALSE(Printer_Printing(*FPrinter));
}

TEST_F(PrintJob, MultiDocPrintsEveryPageAsADocumentOfItsOwn)
{
    FJob.Set_PageCount(2);
    FJob.Set_MultiDoc(true);
    int documents = 0;
    FJob.OnStartPrintPage = [&](TSender, int32_t) {
        // The document must already be open when a page is announced, so both pages count here.
        // That they are separate documents shows in the file, where the second replaced the first
        // and left one page.
        if (Printer_Printing(*FPrinter))
            ++documents;
    };
    FJob.Print();
    EXPECT_EQ(documents, 2);
    EXPECT_EQ(PdfPageCount(), 1); // the file holds the last document
}

TEST_F(PrintJob, WithoutPrinterStillPrintsToPdf)
{
    // The printer is removed before the job is created, and printing must still give a PDF with
    // every page.
    UsePrinter(A4Caps(), false);
    TCustomPrintJob job(nullptr);
    job.Set_PageCount(2);
    job.Print();
    EXPECT_EQ(PdfPageCount(), 2);
}

TEST_F(PrintJob, DialogsPrintTheChosenRangeOrNothing)
{
    FJob.Set_PageCount(3);
    TPageTrace trace;
    Trace(FJob, trace);
    int setupChanges = 0;
    FJob.OnPrinterSetupChange = [&](TSender) { ++setupChanges; };

    // Stands in for running the dialog and answers as if the user had cancelled. A cancelled
    // dialog must neither print nor report a change of setup.
    const TPrinterDialogRunner saved =
        Set_PrinterDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
    FJob.PrintDialog();
    FJob.PrinterSetupDialog();
    EXPECT_EQ(trace.StartPrints, 0);
    EXPECT_EQ(setupChanges, 0);

    int shown = 0;
    Set_PrinterDialogRunner([&shown](QDialog &dialog) {
        auto *print = qobject_cast<QAbstractPrintDialog *>(&dialog);
        // The cast fails for a dialog that is not a print dialog. The range is chosen only the
        // first time, and the limits offered must match the job's three pages.
        if (print && shown++ == 0) {
            EXPECT_EQ(print->minPage(), 1);
            EXPECT_EQ(print->maxPage(), 3);
            print->setPrintRange(QAbstractPrintDialog::PageRange);
            print->setFromTo(2, 3);
        }
        return int(QDialog::Accepted);
    });
    FJob.PrintDialog();
    EXPECT_EQ(trace.Started, (std::vector<int32_t>{2, 3}));
    // Accepting the print dialog counts as a change of setup, since the printer can be changed
    // there as well.
    EXPECT_EQ(setupChanges, 1);
    QString setupClass;
    // Records the class of the dialog the job opens. The runner refers to a local string, so it is
    // taken out again at the end of the test.
    Set_PrinterDialogRunner([&setupClass](QDialog &dialog) {
        setupClass = QString::fromLatin1(dialog.metaObject()->className());
        return int(QDialog::Accepted);
    });
    FJob.PrinterSetupDialog();
    EXPECT_EQ(setupChanges, 2);
    EXPECT_EQ(setupClass, QStringLiteral("QPageSetupDialog")) << "the PDF printer sets its page";
    Set_PrinterDialogRunner(saved);
}

// ---------------------------------------------------------------------------
// Updating dependants

class TCountingControl : public QWidget, public TUpdatableControl
{
public:
    void Update() override
    {
        // Counted before throwing, so a failing control also shows that it was called.
        ++Updates;
        if (Throws)
            throw std::runtime_error("stale");
    }
    int Updates = 0;
    bool Throws = false;
};

TEST_F(PrintJob, UpdateTellsDependantsAndSwallowsTheirErrors)
{
    TCustomPrintJob multi(nullptr);
    int multiUpdates = 0, ownUpdates = 0;
    multi.OnUpdate = [&](TSender) { ++multiUpdates; };
    FJob.OnUpdate = [&](TSender) { ++ownUpdates; };
    TCountingControl failing, counting;
    // The failing control is registered first. If its error were not swallowed, the controls and
    // the job after it would go without their update.
    failing.Throws = true;
    FJob.AddControlNotification(&failing);
    FJob.AddControlNotification(&counting);
    // Registered twice on purpose: a control must still be told only once per update.
    FJob.AddControlNotification(&counting);
    FJob.AddPrintJobNotification(&multi);
    {
        // Destroyed at the end of this block while still registered. The job has to forget it by
        // then, or the next Update would call a dead object.
        TCountingControl gone;
        FJob.AddControlNotification(&gone);
    }
    FJob.Update();
    EXPECT_EQ(failing.Updates, 1);
    EXPECT_EQ(counting.Updates, 1);
    EXPECT_EQ(multiUpdates, 1);
    EXPECT_EQ(ownUpdates, 1);

    // These two locks silence only the dependants. The job's own OnUpdate still fires, which
    // brings ownUpdates to 2.
    FJob.LockJobsUpdate();
    FJob.LockControlsUpdate();
    FJob.Update();
    EXPECT_EQ(counting.Updates, 1);
    EXPECT_EQ(multiUpdates, 1);
    EXPECT_EQ(ownUpdates, 2);
    FJob.UnlockJobsUpdate();
    FJob.UnlockControlsUpdate();

    // The general lock holds back the job's own event too.
    FJob.LockUpdate();
    FJob.Update();
    EXPECT_EQ(ownUpdates, 2);
    FJob.UnlockUpdate();

    // One removal is enough although the control was added twice, which confirms that the second
    // registration was not stored.
    FJob.DeleteControlNotification(&counting);
    FJob.DeletePrintJobNotification(&multi);
    FJob.Update();
    EXPECT_EQ(counting.Updates, 1);
    EXPECT_EQ(multiUpdates, 1);
}

TEST_F(PrintJob, WithoutPrinterUpdateDoesNothing)
{
    UsePrinter(A4Caps(), false);
    TCustomPrintJob job(nullptr);
    int updates = 0;
    job.OnUpdate = [&](TSender) { ++updates; };
    // Drawing and printing have a fallback without a printer, but Update returns without even
    // raising the job's own event.
    job.Update();
    EXPECT_EQ(updates, 0);
}

} // namespace
