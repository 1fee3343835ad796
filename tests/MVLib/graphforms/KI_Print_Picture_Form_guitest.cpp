// Picture printing: the print dialog's labels and stored printer choice, the
// page margins, the placement of the picture, and how a print ends, on a fake
// printer that writes PDF files.

#include "MVLib/K_IniFile.h"
#include "MVLib/K_Procs_Screen.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/SettingsSandbox.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphforms/KI_Print_Abort_Form.h"
#include "MVLib/graphforms/KI_Print_Base_Form.h"
#include "MVLib/graphforms/KI_Print_Picture_Form.h"
#include "platform/P_MessageBox.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"
#include "support/ChosenPdf.h"
#include "support/FullDisk.h"
#include "support/ModeBitsOnly.h"
#include "support/PdfFile.h"
#include "support/RecordedHelp.h"
#include "support/WatchedFifo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPicture>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

// GoogleTest calls PrintTo unqualified and finds it by argument-dependent lookup, so this overload
// stands beside the type, outside the unnamed namespace below. Without it a failed comparison of
// two rectangles would print raw bytes instead of the four edges.
inline void PrintTo(const TRect &r, std::ostream *os)
{
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

// A4 at aDpi without an unprintable border.
TPrinterCaps A4Caps(int32_t aDpi)
{
    // The page is given as 2480 x 3508 pixels at 300 dpi and scaled to the wanted resolution. For
    // 600 dpi MulDiv(2480, 600, 300) gives 4960 and MulDiv(3508, 600, 300) gives 7016, the numbers
    // the placement and margin tests expect.
    TPrinterCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = aDpi;
    caps.PhysicalWidth = caps.HorzRes = MulDiv(2480, aDpi, 300);
    caps.PhysicalHeight = caps.VertRes = MulDiv(3508, aDpi, 300);
    return caps;
}

// A picture of W x H filled with one colour.
QPicture Filled_Picture(int W, int H, QColor aColor)
{
    // An explicit bounding rectangle makes the picture's size exactly W x H, whatever bounds the
    // recorded drawing would give.
    QPicture pic;
    pic.setBoundingRect(QRect(0, 0, W, H));
    QPainter p(&pic);
    p.fillRect(0, 0, W, H, aColor);
    return pic;
}

// Fixture for the print tests. The program's current printer, the message box display, the printer
// choice and the dialog runner are process-wide hooks, so SetUp puts test doubles in place and
// TearDown takes them all back. Print results are then judged from three things: the form, the
// texts collected in FBoxes and the PDF file under FRoot.
class PicturePrint : public SettingsSandbox
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because Pdf() builds its path on the inherited FRoot.
        SettingsSandbox::SetUp();
        Use_Printer(A4Caps(600), Pdf());
        // Answering Ok at once keeps a message box from waiting for a click, and the collected
        // texts let a test demand exactly one message or none. The previous display is kept for
        // TearDown.
        FOldDisplay = Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            FBoxes.append(aRequest.Text);
            return QMessageBox::Ok;
        });
    }
    void TearDown() override
    {
        // The hooks set in the tests hold lambdas that capture the fixture or locals of a test
        // body by reference. Those locals are gone by now, so a hook left installed would reach
        // into dead objects in the next test.
        Set_MessageBoxDisplay(FOldDisplay);
        Set_PrinterChoice({});
        Set_PrinterDialogRunner({});
        // The program keeps a plain pointer to FPrinter, which is destroyed with the fixture, so
        // the pointer is withdrawn here first.
        Set_CurrentPrinter(nullptr);
        SettingsSandbox::TearDown();
    }

    void Use_Printer(const TPrinterCaps &aCaps, const QString &aPdf, bool aUsable = true)
    {
        // Assigning to FPrinter destroys the previous fake printer. Unsetting the current printer
        // first means the program at no moment points at a deleted one.
        Set_CurrentPrinter(nullptr);
        FPrinter = std::make_unique<TFakePrinter>(aCaps, aPdf, aUsable);
        Set_CurrentPrinter(FPrinter.get());
    }
    QString Pdf() const { return FRoot + "/out.pdf"; }
    // The picture of an empty graph, as the graph's own export makes it.
    static QPicture Graph_Picture()
    {
        GraphUnits_Startup();
        TKGraph_Base graph;
        // The graph gets its size by hand because it is never shown; SizeAll then lays it out for
        // 400 x 300 before the picture is taken.
        graph.resize(400, 300);
        graph.SizeAll();
        QPicture pic;
        graph.Picture_Metafile(pic, {}, {cxp_Metafile});
        return pic;
    }
    // The picture shown in its print dialog, as a graph's print command
    // shows it, and Print clicked at once.
    static TPrintResultTypes Show_AndPrint(const QPicture &aPic)
    {
        // Show_PicturePrint does not return until the dialog is closed, so the click is queued
        // beforehand and delivered by the dialog's own event loop. The form is looked up as the
        // active modal widget, since the caller never gets a pointer to it.
        QTimer::singleShot(0, [] {
            if (auto *form = qobject_cast<TForm_PicturePrint *>(QApplication::activeModalWidget()))
                form->Button_Print->click();
        });
        return Show_PicturePrint(nullptr, aPic);
    }
    // Writes the section the dialog reads when it is constructed, so call it before making a form.
    // Page sizes are codes: the tests use 1 for Letter, 8 for A3 and 9 for A4. For the orientation
    // 1 is portrait and 2 is landscape.
    void Write_Settings(const QString &aName, int32_t aPageSize, int32_t aOrientation)
    {
        const auto ini = Get_ProgramIniFile();
        ini->WriteString("Printer Settings", "PrinterName", aName);
        ini->WriteInteger("Printer Settings", "PageSize", aPageSize);
        ini->WriteInteger("Printer Settings", "Orientation", aOrientation);
    }
    static int PdfPages(const QString &aFile)
    {
        QFile file(aFile);
        // A file that cannot be opened answers -1, which keeps it apart from a PDF without pages.
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // Counts page objects by their type entry. The negative lookahead rejects a following
        // letter, so the page tree's "/Type /Pages" is not counted as a page.
        static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
        // Latin-1 maps each byte to one character, so binary streams in the PDF cannot upset the
        // decoding.
        return int(QString::fromLatin1(file.readAll()).count(page));
    }

    // Owns the fake printer; the program's current printer is a borrowed pointer to it.
    std::unique_ptr<TFakePrinter> FPrinter;
    QStringList FBoxes;
    TMessageBoxDisplay FOldDisplay;
};

// ---------------------------------------------------------------------------
// The forms as the user sees them

TEST_F(PicturePrint, FormsCarryTheirCaptionsSizesAndHelpContexts)
{
    TRecordedHelp help;
    TForm_PicturePrint form(nullptr, QString());
    EXPECT_EQ(form.windowTitle(), "Printing Picture");
    EXPECT_EQ(form.HelpContext(), 1280);
    EXPECT_EQ(form.height(), 220);
    EXPECT_EQ(form.font().family(), "Verdana");
    EXPECT_EQ(form.font().pixelSize(), 13);
    EXPECT_EQ(form.findChild<QGroupBox *>("Group_Printer")->title(), "Printer");
    EXPECT_EQ(form.findChild<QPushButton *>("Button_Print")->text(), "&Print");
    EXPECT_EQ(form.findChild<QPushButton *>("Button_Setup")->text(), "&Setup...");
    EXPECT_EQ(form.findChild<QPushButton *>("Button_Esc")->text(), "Cancel");
    form.show();
    EXPECT_EQ(help.F1_Topic(&form), "1280");

    TForm_PrintBase base(nullptr, QString());
    EXPECT_EQ(base.windowTitle(), "Print Control");
    EXPECT_EQ(base.HelpContext(), 1281);

    TForm_PrintAbort *abort = form.Form_Abort();
    ASSERT_NE(abort, nullptr);
    EXPECT_EQ(abort->parent(), &form);
    EXPECT_EQ(abort->windowTitle(), "Printing...");
    EXPECT_EQ(abort->size(), QSize(261, 97));
    EXPECT_TRUE(abort->windowFlags() & Qt::Tool);
    EXPECT_EQ(abort->findChild<QPushButton *>("Button_Esc")->text(), "&Cancel");
    abort->SetParam("Page 1");
    EXPECT_EQ(abort->findChild<QLabel *>("StatusPane")->text(), "Page 1");
    EXPECT_FALSE(abort->IsAborted());
    // The abort flag lives in the abort window and the print form answers from it: one click turns
    // both IsAborted results true, and Reset_Abort on the window clears the form's answer as well.
    abort->Button_Esc->click();
    EXPECT_TRUE(abort->IsAborted());
    EXPECT_TRUE(form.IsAborted());
    abort->Reset_Abort();
    EXPECT_FALSE(form.IsAborted());
}

// ---------------------------------------------------------------------------
// Settings and labels

TEST_F(PicturePrint, WithoutSettingsTheCurrentPrinterTakesA4Portrait)
{
    // Letter in landscape is set beforehand so that A4 portrait on the printer can come from
    // nothing but the form's constructor.
    FPrinter->setPageSize(QPageSize(QPageSize::Letter));
    FPrinter->setPageOrientation(QPageLayout::Landscape);
    TForm_PicturePrint form(nullptr, QString());
    EXPECT_EQ(form.Label_Printer_PageSize->text(), "A4 (210 x 297 mm)");
    EXPECT_EQ(form.Label_Printer_Orientation->text(), "Orientation: Portrait");
    EXPECT_EQ(form.Label_Printer_Name->text(), "PDF file");
    EXPECT_EQ(FPrinter->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(FPrinter->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(PicturePrint, StoredCodesReachThePrinterOnlyWhenKnown)
{
    // Each row gives the stored codes, the two label texts and the page the printer must have
    // afterwards. An unknown code leaves its label empty.
    struct Case
    {
        int32_t PageSize, Orientation;
        const char *SizeLabel, *OrientationLabel;
        QPageSize::PageSizeId Id;
        QPageLayout::Orientation Turn;
    } cases[] = {
        {1, 1, "Letter 8.5 x 11 in ", "Orientation: Portrait", QPageSize::Letter, QPageLayout::Portrait},
        {8, 2, "A3 (297 x 420 mm)", "Orientation: Landscape", QPageSize::A3, QPageLayout::Landscape},
        {9, 2, "A4 (210 x 297 mm)", "Orientation: Landscape", QPageSize::A4, QPageLayout::Landscape},
        // Codes the dialog does not know keep the printer's page as it was.
        {11, 0, "", "", QPageSize::B5, QPageLayout::Landscape},
        {-3, 5, "", "", QPageSize::B5, QPageLayout::Landscape},
    };
    for (const Case &c : cases) {
        // Every row starts from B5 landscape. B5 belongs to none of the known codes in the table,
        // so finding Letter, A3 or A4 proves a change, and finding B5 in the last two rows proves
        // that nothing was set.
        FPrinter->setPageSize(QPageSize(QPageSize::B5));
        FPrinter->setPageOrientation(QPageLayout::Landscape);
        Write_Settings("", c.PageSize, c.Orientation);
        TForm_PicturePrint form(nullptr, QString());
        EXPECT_EQ(form.Label_Printer_PageSize->text(), c.SizeLabel) << c.PageSize;
        EXPECT_EQ(form.Label_Printer_Orientation->text(), c.OrientationLabel) << c.Orientation;
        EXPECT_EQ(FPrinter->pageLayout().pageSize().id(), c.Id) << c.PageSize;
        EXPECT_EQ(FPrinter->pageLayout().orientation(), c.Turn) << c.Orientation;
    }
    // Unknown codes are passed over silently; they are not an error for the user.
    EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(PicturePrint, TheStoredPrinterIsChosenIgnoringCaseAndAMissingOneKeepsTheCurrent)
{
    QString current = "Office";
    QStringList selected;
    // The three functions list the printers, tell the current one and select one. Recording the
    // selections separately from the current name shows whether the form made a selection at all.
    Set_PrinterChoice({[] { return QStringList{"Office", "Lab Printer"}; }, [&] { return current; },
                       [&](const QString &aName) {
                           selected.append(aName);
                           current = aName;
                       }});
    Write_Settings("lab PRINTER", 9, 1);
    {
        TForm_PicturePrint form(nullptr, QString());
        // The stored name matches without regard to case, and the name passed on is the spelling
        // from the printer list, not the one from the settings.
        EXPECT_EQ(selected, QStringList{"Lab Printer"});
        EXPECT_EQ(form.Label_Printer_Name->text(), "Lab Printer");
    }
    // The record and the current name are put back so that the second form is judged on its own
    // selections.
    selected.clear();
    current = "Office";
    Write_Settings("Gone Printer", 9, 1);
    TForm_PicturePrint form(nullptr, QString());
    EXPECT_TRUE(selected.isEmpty());
    EXPECT_EQ(form.Label_Printer_Name->text(), "Office");
}

TEST_F(PicturePrint, SetupShowsAndStoresTheConfirmedChoice)
{
    QString current = "Office";
    Set_PrinterChoice({[] { return QStringList{"Office", "Lab Printer"}; }, [&] { return current; },
                       [&](const QString &aName) { current = aName; }});
    TForm_PicturePrint form(nullptr, QString());
    int runs = 0;
    // Stands in for the modal set-up dialog and does what a user would do in it: change printer,
    // size and orientation, then confirm. The form has to read the new state back from the printer
    // after the runner returns.
    Set_PrinterDialogRunner([&](QDialog &) {
        ++runs;
        current = "Lab Printer";
        FPrinter->setPageSize(QPageSize(QPageSize::A3));
        FPrinter->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    form.Button_Setup->click();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(form.Label_Printer_Name->text(), "Lab Printer");
    EXPECT_EQ(form.Label_Printer_PageSize->text(), "A3 (297 x 420 mm)");
    EXPECT_EQ(form.Label_Printer_Orientation->text(), "Orientation: Landscape");
    const auto ini = Get_ProgramIniFile();
    EXPECT_EQ(ini->ReadString("Printer Settings", "PrinterName", ""), "Lab Printer");
    // The choice is stored in the same codes that the constructor reads: 8 for A3 and 2 for
    // landscape.
    EXPECT_EQ(ini->ReadInteger("Printer Settings", "PageSize", 0), 8);
    EXPECT_EQ(ini->ReadInteger("Printer Settings", "Orientation", 0), 2);

    // A set-up the user cancels changes nothing.
    Set_PrinterDialogRunner([&](QDialog &) {
        // The printer itself is changed before the dialog is rejected, so the label and the stored
        // code keep A3 only if the form skips its update on any answer other than Accepted.
        FPrinter->setPageSize(QPageSize(QPageSize::Letter));
        return int(QDialog::Rejected);
    });
    form.Button_Setup->click();
    EXPECT_EQ(form.Label_Printer_PageSize->text(), "A3 (297 x 420 mm)");
    EXPECT_EQ(ini->ReadInteger("Printer Settings", "PageSize", 0), 8);
}

TEST_F(PicturePrint, APrinterOutOfReachIsReportedWhenTheDialogOpens)
{
    // The last argument makes the fake printer unusable. The constructor alone must report that,
    // before anything is shown or clicked, and must leave the page size label empty.
    Use_Printer(A4Caps(600), Pdf(), false);
    TForm_PicturePrint form(nullptr, QString());
    EXPECT_EQ(FBoxes, QStringList{"Error - Printer could be off line"});
    EXPECT_TRUE(form.Label_Printer_PageSize->text().isEmpty());
}

// ---------------------------------------------------------------------------
// The page

TEST_F(PicturePrint, MarginsAndTabStopsFollowThePage)
{
    for (const bool landscape : {false, true}) {
        FPrinter->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        // An 8 x 8 image is enough as the canvas: it supplies the font for dot width and line
        // height, while the page's size comes from the current printer.
        QImage canvasImage(8, 8, QImage::Format_RGB32);
        QPainter canvas(&canvasImage);
        const TPrintingBase page("", "", canvas);
        // A4 at 600 dpi: 4960 x 7016; the reference is the narrow side either way.
        EXPECT_EQ(page.PageWidth(), landscape ? 7016 : 4960);
        // These four numbers are margin widths and not corners, which is why Right, 356, is
        // smaller than Left, 475. They are the same for both orientations although the page width
        // changes from 4960 to 7016.
        EXPECT_EQ(page.Rect(), (TRect{475, 475, 356, 475})) << landscape;
        // The first two tab stops lie at a sixth and a half of the page width, in whole pixels:
        // 826 and 2480 in portrait, 1169 and 3508 in landscape. The third entry is 0.
        EXPECT_EQ(page.TabStops()[0], (landscape ? 7016 : 4960) / 6);
        EXPECT_EQ(page.TabStops()[1], (landscape ? 7016 : 4960) / 2);
        EXPECT_EQ(page.TabStops()[2], 0);
        const QFontMetrics metrics(canvas.font(), canvas.device());
        EXPECT_EQ(page.DotWidth(), metrics.horizontalAdvance('.'));
        EXPECT_EQ(page.LineHeight(), 2 * metrics.height());
    }
}

TEST(PicturePlacement, PhysicalSizeCentredAcrossAndScaledDownOnlyWhenTooLarge)
{
    // Traced for the first row: 400 pixels at 96 dpi become 400 * 600 / 96 = 2500 printer pixels
    // and 300 become 1875. Half of the free width, (4960 - 2500) / 2 = 1230, lies on the left, but
    // just a quarter of the free height, (7016 - 1875) / 4 = 1285, lies above.
    struct Case
    {
        int32_t W, H, PageW, PageH, ScreenDpi, PrinterDpi;
        TRect Expected;
    } cases[] = {
        // 2500 x 1875 at (1230, 1285) on A4 at 600 dpi.
        {400, 300, 4960, 7016, 96, 600, {1230, 1285, 3730, 3160}},
        // Halves of the free space round away from zero.
        {400, 300, 2480, 3508, 96, 300, {615, 643, 1865, 1581}},
        // Small pictures keep their physical size.
        {96, 96, 4960, 7016, 96, 600, {2180, 1604, 2780, 2204}},
        // Too wide: the width fills the page, the height follows.
        {2000, 300, 4960, 7016, 96, 600, {0, 1568, 4960, 2312}},
        // Too tall: the height fills the page.
        {300, 2000, 4960, 7016, 96, 600, {1954, 0, 3006, 7016}},
        // Nothing for an empty picture or a resolution of 0.
        {0, 300, 4960, 7016, 96, 600, {}},
        {400, 300, 4960, 7016, 0, 600, {}},
    };
    // A picture that is too large shrinks by one factor for both sides. In the too-wide row 2000 x
    // 300 becomes 12500 x 1875, the factor 4960 / 12500 turns the height into 744, and the top is
    // (7016 - 744) / 4 = 1568.
    for (const Case &c : cases)
        EXPECT_EQ(Get_PicturePlacement(c.W, c.H, c.PageW, c.PageH, {c.ScreenDpi, c.ScreenDpi},
                                       {c.PrinterDpi, c.PrinterDpi}),
                  c.Expected)
            << c.W << " x " << c.H;
}

TEST_F(PicturePrint, ThePictureIsReplayedIntoItsPlaceOnThePrinterCanvas)
{
    TPrinterCaps caps;
    caps.LogPixelsX = caps.LogPixelsY = 192;
    caps.PhysicalWidth = caps.HorzRes = 1600;
    caps.PhysicalHeight = caps.VertRes = 2000;
    Use_Printer(caps, Pdf());
    TPoint screen;
    // The screen's resolution depends on the machine, so the expected place is calculated rather
    // than written down. At 96 dpi the picture would be 400 x 200 printer pixels at (600, 450).
    Get_ScreenDPI(screen);
    const TRect place =
        Get_PicturePlacement(200, 100, 1600, 2000, screen, {192, 192});
    // An empty rectangle would make the pixel checks below meaningless.
    ASSERT_GT(place.Right, place.Left);
    // The canvas has the printer's resolution, which a recorded picture scales to.
    QImage page(1600, 2000, QImage::Format_RGB32);
    // 192 dots per inch are 192 / 0.0254 = 7559 dots per metre, rounded; the check below confirms
    // that Qt turns this back into 192.
    page.setDotsPerMeterX(7559);
    page.setDotsPerMeterY(7559);
    ASSERT_EQ(page.logicalDpiX(), 192);
    page.fill(Qt::white);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter canvas(&page);
        TPrintingPicture printing("", "", canvas);
        printing.PrintPic(Filled_Picture(200, 100, Qt::red));
        // A null picture must leave the page alone and raise no error.
        printing.PrintPic(QPicture());
        // The canvas comes back as it was.
        EXPECT_TRUE(canvas.transform().isIdentity());
    }
    // The samples lie one to two pixels inside and outside the edges, so rounding at an edge does
    // not decide the result, while a wrong place or scale does.
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
    EXPECT_EQ(page.pixel(place.Left + 1, place.Top + 1), red);
    EXPECT_EQ(page.pixel(place.Right - 2, place.Bottom - 2), red);
    EXPECT_EQ(page.pixel(place.Left - 2, place.Top + 5), white);
    EXPECT_EQ(page.pixel(place.Right + 1, place.Bottom - 5), white);
    EXPECT_EQ(page.pixel(place.Left + 5, place.Top - 2), white);
    EXPECT_EQ(page.pixel(place.Left + 5, place.Bottom + 1), white);
}

// ---------------------------------------------------------------------------
// How a print ends

TEST_F(PicturePrint, APrintWritesOnePageAndAnswersPrinted)
{
    Prg_Title = "Oryx Layout Advisor";
    TForm_PicturePrint form(nullptr, "venue.oryn");
    *form.FPic = Filled_Picture(400, 300, Qt::blue);
    form.show();
    // The click prints synchronously: when it returns, the result, the closed windows and the
    // finished file can be checked at once.
    form.Button_Print->click();
    EXPECT_EQ(form.PrintResult(), prt_Printed);
    EXPECT_EQ(form.result(), int(mrOk));
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Form_Abort()->isVisible());
    // The document is named after Prg_Title and not after the file name given to the form.
    EXPECT_EQ(FPrinter->docName(), "Oryx Layout Advisor");
    EXPECT_EQ(PdfPages(Pdf()), 1);
    EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(PicturePrint, CancelInTheAbortWindowEndsQuietlyWithoutOutput)
{
    TForm_PicturePrint form(nullptr, QString());
    *form.FPic = Filled_Picture(400, 300, Qt::blue);
    form.show();
    bool shownWhileRunning = false;
    // The timer fires when the running print lets events through, which is what makes Cancel work
    // at all. The form must by then show the abort window with its text and have its Print button
    // disabled. The locals captured by reference stay alive, because the click below returns after
    // the print has ended.
    QTimer::singleShot(0, form.Form_Abort(), [&] {
        shownWhileRunning = form.Form_Abort()->isVisible()
                            && form.Form_Abort()->StatusPane->text() == "Printing..."
                            && !form.Button_Print->isEnabled();
        form.Form_Abort()->Button_Esc->click();
    });
    form.Button_Print->click();
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(form.PrintResult(), prt_Aborted);
    EXPECT_EQ(form.result(), int(mrAbort));
    EXPECT_TRUE(form.Button_Print->isEnabled());
    EXPECT_FALSE(QFile::exists(Pdf()));
    EXPECT_TRUE(FBoxes.isEmpty());

    // The next print starts with no abort pending.
    form.show();
    form.Button_Print->click();
    EXPECT_EQ(form.PrintResult(), prt_Printed);
    EXPECT_EQ(PdfPages(Pdf()), 1);
}

TEST_F(PicturePrint, AFailureIsShownWithItsCauseAndAnsweredFailed)
{
    // The missing folder makes the print fail at its start, when the file is opened.
    const QString missing = FRoot + "/no such folder/out.pdf";
    Use_Printer(A4Caps(600), missing);
    TForm_PicturePrint form(nullptr, QString());
    *form.FPic = Filled_Picture(400, 300, Qt::blue);
    form.show();
    form.Button_Print->click();
    EXPECT_EQ(form.PrintResult(), prt_Failed);
    EXPECT_NE(form.result(), int(mrOk));
    // The message has three lines: what failed, the file concerned and the system's cause. The
    // same text must appear in one box and in FailureText.
    const QString refusal =
        "The printer could not start the document.\r\n" + missing + "\r\nNo such file or directory";
    EXPECT_EQ(FBoxes, QStringList{refusal});
    EXPECT_EQ(form.FailureText(), refusal);
    EXPECT_FALSE(form.Form_Abort()->isVisible());

    // A printer that went out of reach after the dialog opened.
    FBoxes.clear();
    Use_Printer(A4Caps(600), Pdf());
    TForm_PicturePrint second(nullptr, QString());
    // The printer fails only after the constructor has found it usable, so the single expected
    // message comes from the click.
    FPrinter->Set_Usable(false);
    second.show();
    second.Button_Print->click();
    EXPECT_EQ(second.PrintResult(), prt_Failed);
    EXPECT_EQ(FBoxes, QStringList{"Error - Printer could be off line"});
    EXPECT_FALSE(QFile::exists(Pdf()));
}

// A graph picture printed into a PDF file on the platform's own printer, as
// on a machine without a print queue: onto a full disk the print fails with
// its cause and leaves no file, and the next print, into a healthy folder,
// writes the whole page.
TEST_F(PicturePrint, APrintOntoAFullDiskFailsWithItsCauseAndTheNextPrintsWhole)
{
    // Without a current printer set by the test, the print goes through the platform's own
    // printer.
    Set_CurrentPrinter(nullptr);
    if (!Printer_Names().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    // A graph's page is small: the disk holds less than that.
    const TFullDisk disk(1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QPicture pic = Graph_Picture();
    QString target = disk.Path("Graph.pdf");
    // The test counts on this object following the variable: assigning another path to target
    // further down sends the next print there.
    const TChosenPdf chosen(target);
    EXPECT_EQ(Show_AndPrint(pic), prt_Failed);
    // The text says finish and not start: the file could be opened, and the lack of space showed
    // while it was being completed.
    EXPECT_EQ(FBoxes, QStringList{"The printer could not finish the document.\r\n" + target +
                                  "\r\nNo space left on device"});
    EXPECT_FALSE(QFile::exists(target));

    FBoxes.clear();
    target = FRoot + "/Graph.pdf";
    EXPECT_EQ(Show_AndPrint(pic), prt_Printed);
    EXPECT_TRUE(FBoxes.isEmpty()) << FBoxes.join(u'\n').toStdString();
    EXPECT_TRUE(Pdf_EndsWhole(target));
    EXPECT_EQ(PdfPages(target), 1);
    // A negative count means that no page count could be had from a reader, and the check is then
    // left out.
    const int pages = Pdf_ReaderPages(target);
    if (pages >= 0) {
        EXPECT_EQ(pages, 1);
    }
}

// The platform's PDF printer over files that were there: a print that the
// full disk cannot take keeps the earlier printout byte for byte and names
// its cause; a pipe named as the file is refused at once and stays; a file
// that its user may write and not read gets the whole page.
TEST_F(PicturePrint, APrintKeepsWhatWasThereAndNeverWaitsOnAPipe)
{
    Set_CurrentPrinter(nullptr);
    if (!Printer_Names().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    // A graph's page is small: the disk holds less than that.
    const TFullDisk disk({"Graph.pdf"}, 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    // Confirms the earlier file is in place; without it the comparison after the failed print
    // would prove nothing.
    ASSERT_TRUE(disk.Filled());
    QString target = disk.Path("Graph.pdf");
    const QPicture pic = Graph_Picture();
    const TChosenPdf chosen(target);
    EXPECT_EQ(Show_AndPrint(pic), prt_Failed);
    EXPECT_EQ(FBoxes, QStringList{"The printer could not finish the document.\r\n" + target +
                                  "\r\nNo space left on device"});
    EXPECT_EQ(Read_Bytes(target), cEarlierPdf);

    FBoxes.clear();
    target = FRoot + "/pipe.pdf";
    {
        const TWatchedFifo fifo(target, TWatchedFifo::ReadersAndWriters);
        ASSERT_TRUE(fifo.Made());
        // Opening a pipe for writing can block until a reader comes. The limit of 900 milliseconds
        // separates a refusal from a wait.
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(Show_AndPrint(pic), prt_Failed);
        EXPECT_LT(clock.elapsed(), 900);
        EXPECT_EQ(FBoxes, QStringList{"The printer could not start the document.\r\n" + target +
                                      "\r\nIt is not a regular file."});
        // The refused print must neither remove the pipe nor replace it by a regular file of that
        // name.
        struct stat kept = {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &kept), 0);
        EXPECT_TRUE(S_ISFIFO(kept.st_mode));
        EXPECT_FALSE(fifo.WriterWasBlocked());
    }

    FBoxes.clear();
    target = FRoot + "/Drop box.pdf";
    ASSERT_TRUE(Write_WriteOnlyPdf(target));
    {
        // Permission bits mean nothing to a privileged user, so the print runs while this object
        // makes them count. The block ends before the checks below read the file, which its mode
        // 0222 would forbid.
        const TModeBitsOnly modeBits;
        ASSERT_TRUE(modeBits.Holds());
        EXPECT_EQ(Show_AndPrint(pic), prt_Printed);
    }
    EXPECT_TRUE(FBoxes.isEmpty()) << FBoxes.join(u'\n').toStdString();
    EXPECT_TRUE(Pdf_EndsWhole(target));
    EXPECT_EQ(PdfPages(target), 1);
    struct stat kept = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &kept), 0);
    // The mode is still write-only for everyone, so the print has not swapped in a file with
    // default permissions.
    EXPECT_EQ(kept.st_mode & 07777, 0222u);
}

// Cancel takes back only what the print would have made: an earlier printout
// under the name stays as it was.
TEST_F(PicturePrint, CancelInTheAbortWindowKeepsAnEarlierPrintout)
{
    ASSERT_TRUE(Write_Bytes(Pdf(), cEarlierPdf));
    TForm_PicturePrint form(nullptr, QString());
    *form.FPic = Filled_Picture(400, 300, Qt::blue);
    form.show();
    QTimer::singleShot(0, form.Form_Abort(), [&] { form.Form_Abort()->Button_Esc->click(); });
    form.Button_Print->click();
    EXPECT_EQ(form.PrintResult(), prt_Aborted);
    EXPECT_EQ(Read_Bytes(Pdf()), cEarlierPdf);
    EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(PicturePrint, ShowPicturePrintPrintsACopyOfAGraphPicture)
{
    const QPicture pic = Graph_Picture();
    ASSERT_FALSE(pic.isNull());
    const QRect bounds = pic.boundingRect();
    // The lambda runs inside the modal dialog and compares the form's own picture with the one
    // handed over, before the print uses it.
    QTimer::singleShot(0, [bounds] {
        if (auto *form = qobject_cast<TForm_PicturePrint *>(QApplication::activeModalWidget())) {
            EXPECT_EQ(form->FPic->boundingRect(), bounds);
            form->Button_Print->click();
        }
    });
    EXPECT_EQ(Show_PicturePrint(nullptr, pic), prt_Printed);
    EXPECT_EQ(PdfPages(Pdf()), 1);

    // The page holds the picture: its frame is drawn in the placed rectangle.
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    if (renderer.isEmpty())
        GTEST_SKIP() << "no PDF renderer to look at the page";
    QProcess run;
    // At 60 dpi the page is about 496 x 702 pixels, quick to scan; the tool adds the extension to
    // the given name, which makes page.pgm.
    run.start(renderer, {"-r", "60", "-gray", "-singlefile", Pdf(), FRoot + "/page"});
    ASSERT_TRUE(run.waitForFinished(30000));
    QImage page(FRoot + "/page.pgm");
    ASSERT_FALSE(page.isNull());
    // 60 dpi of 600: a tenth of the printer pixels.
    TPoint screen;
    Get_ScreenDPI(screen);
    const TRect place = Get_PicturePlacement(bounds.width(), bounds.height(), 4960, 7016, screen, {600, 600});
    int dark = 0, darkOutside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200) {
                // A rendered pixel covers ten printer pixels, so x * 10 and y * 10 can be compared
                // with the placed rectangle. The slack of 20 printer pixels is two rendered ones,
                // room for lines drawn on the edge.
                const bool inside = x * 10 >= place.Left - 20 && x * 10 <= place.Right + 20
                                    && y * 10 >= place.Top - 20 && y * 10 <= place.Bottom + 20;
                (inside ? dark : darkOutside)++;
            }
    // Both counts are needed: an empty page would pass the second check, and a misplaced picture
    // could pass the first.
    EXPECT_GT(dark, 20);
    EXPECT_EQ(darkOutside, 0);
}

} // namespace
