/*
 * Opens the print form on a default venue's texts, works its controls as a user would, and checks
 * the preview bitmap, the message boxes and the PDF that takes the place of paper. The base
 * fixture's SetUp fills the texts and replaces the program's names and message box display, Open()
 * builds the form from them, and TearDown deletes the form before putting the globals back. Two
 * derived fixtures run the base SetUp first and then change the current printer, so they must do
 * so before Open() is called. Dialogs are answered by runners that each test installs before the
 * click that needs them.
 */
#include "app/printing/Oryx_Print_Form.h"

#include "PrintTestSupport.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "app/printing/Oryx_Print_Utils.h"
#include "app/printing/Oryx_Venue_PrintJob.h"
#include "app/printing/PJMulti.h"
#include "app/printing/PSPreview.h"
#include "app/printing/PSToolbar.h"
#include "platform/P_Help.h"
#include "platform/P_MessageBox.h"
#include "support/PdfFile.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace {

// The print form on the default venue, on the fake A4 printer, with the
// program's names set as at start-up and message boxes answered.
class PrintFormTest : public FakePrinterTest
{
protected:
    // The base class comes first so that the fake printer stands before anything here relies on
    // it. The old names are saved before they are replaced, because TearDown can restore only what
    // was kept.
    void SetUp() override
    {
        FakePrinterTest::SetUp();
        FOldTitle = Prg_Title;
        FOldCompany = Prg_CompanyName;
        Prg_Title = QStringLiteral("Oryx Layout Advisor");
        Prg_CompanyName = QStringLiteral("VELMAR");
        TOryxVenueDimRec venue;
        TOryxSpeakerRec speaker;
        Init_VenueDim(venue);
        Init_Speaker(speaker);
        TOryxLayoutResults results;
        // Needs the venue and the speaker already initialised. Its results go through the same
        // text functions whose lists the form is given, so tests can compare the sheet with
        // VenueDim itself instead of with fixed strings.
        Calc_VenueLayout(venue, speaker, results);
        Get_VenueDimTexts(venue, VenueDim);
        Get_SpeakerTexts(speaker, Speaker);
        Get_LayoutTexts(results.FOH, results.SR, results.Top, Output);
        // The lambda holds this fixture's address, so it must not stay installed after the fixture
        // is gone; TearDown puts the former display back. Answering OK at once keeps a message
        // from stopping the test.
        FOldDisplay = Set_MessageBoxDisplay([this](const TMessageBoxRequest &aRequest) {
            Messages.append(aRequest.Text);
            return QMessageBox::Ok;
        });
    }
    // Runs in the reverse order of SetUp: the form goes first, while the hooks, names and printer
    // it was opened with are still in place. Deleting a null Form does nothing, which covers a
    // test that never reached Open(), for example one skipped in a derived SetUp.
    void TearDown() override
    {
        delete Form;
        Set_MessageBoxDisplay(FOldDisplay);
        // The runners capture local variables of the test body by reference, and those are dead by
        // now, so no runner may be left behind for a later test.
        Set_PrinterDialogRunner(nullptr);
        Prg_Title = FOldTitle;
        Prg_CompanyName = FOldCompany;
        FakePrinterTest::TearDown();
    }

    // Call it once per test: Form has no parent and TearDown deletes only the pointer held last.
    // The null last argument means that no 3D view is handed over. Events are processed after
    // show() so that the preview and its labels are settled before a test reads them.
    void Open(const QString &aFilename = QStringLiteral("/home/user/venues/Hall.oryn"))
    {
        Form = new TForm_Print(nullptr);
        Form->Set_Params(aFilename, VenueDim, Speaker, Output, nullptr);
        Form->show();
        QApplication::processEvents();
    }

    // Needs Open() first. The cast gives null if the first job is of another class, which the
    // first test asserts before it uses the sheet.
    TZTVenuePrintJob *Sheet() const
    {
        return qobject_cast<TZTVenuePrintJob *>(Form->MultiPrintJob()->PrintJobs(0));
    }

    // The text of the PDF printed last, or a null text without the tool.
    QString PdfText() const { return Pdf_Text(PdfFile()); }

    // Filled in SetUp and handed to the form by Open(); kept here so that tests can look for the
    // same strings on the sheet and in the PDF.
    QStringList VenueDim, Speaker, Output;
    TForm_Print *Form = nullptr;
    // Texts in the order in which they were shown. An empty list is the proof that a print or a
    // set-up went through without complaint.
    QStringList Messages;

private:
    QString FOldTitle, FOldCompany;
    TMessageBoxDisplay FOldDisplay;
};

TEST_F(PrintFormTest, CarriesTheVenueSheetInAMultiJob)
{
    Open();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Printing"));
    EXPECT_EQ(Form->HelpContext(), 3200);
    EXPECT_EQ(Form->size(), QSize(736, 667));
    // Open() passes a full path and the form keeps only its last part:
    // "/home/user/venues/Hall.oryn" becomes "Hall.oryn", which the job title below then uses.
    EXPECT_EQ(Form->Filename(), QStringLiteral("Hall.oryn"));
    TMultiPrintJob &multi = *Form->MultiPrintJob();
    EXPECT_EQ(multi.Title(), QStringLiteral("Oryx Layout Advisor - Hall.oryn"));
    ASSERT_EQ(multi.PrintJobCount(), 1);
    EXPECT_EQ(multi.PageCount(), 1);
    TZTVenuePrintJob *sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("PrintJob_1"));
    // Compares the whole set, so an additional option fails here just as a lost one does.
    EXPECT_EQ(sheet->Options(), (TJobOptionsSet{joMargins, joHeader, joFooter}));
    EXPECT_EQ(sheet->MarginsUnits(), unMillimeters);
    EXPECT_EQ(sheet->HeaderUnits(), unMillimeters);
    EXPECT_EQ(sheet->FooterUnits(), unMillimeters);
    EXPECT_DOUBLE_EQ(sheet->Margins().Left(), 20);
    EXPECT_DOUBLE_EQ(sheet->Margins().Top(), 15);
    EXPECT_DOUBLE_EQ(sheet->Margins().Right(), 10);
    EXPECT_DOUBLE_EQ(sheet->Margins().Bottom(), 10);
    EXPECT_DOUBLE_EQ(sheet->Header(), 20);
    EXPECT_DOUBLE_EQ(sheet->Footer(), 15);
    EXPECT_TRUE(sheet->RelativeCoords());
    EXPECT_EQ(sheet->MarginsError(), meAutoFix);
    EXPECT_EQ(sheet->Font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(sheet->Font().pointSize(), 10);
    EXPECT_EQ(sheet->VenueDim(), VenueDim);
}

TEST_F(PrintFormTest, ShowsThePreviewWithPageZoomAndThreeButtons)
{
    Open();
    TPreview &preview = *Form->Preview();
    EXPECT_EQ(preview.PrintJob(), Form->MultiPrintJob());
    EXPECT_TRUE(preview.Page()->isVisible());
    EXPECT_EQ(preview.parentWidget(), Form->Panel_Preview);
    // The preview covers its panel exactly, which ties its size to the panel's and not to a fixed
    // number.
    EXPECT_EQ(preview.geometry(), Form->Panel_Preview->rect());
    EXPECT_EQ(Form->Label_PageNo->text(), QStringLiteral("Page 1 of 1"));
    // The expected text is built from the scale in force, as a scale fitted to the window is not a
    // number to write down here.
    EXPECT_EQ(Form->Label_Scale->text(), QStringLiteral("Zoom: %1").arg(preview.ViewScale()));
    EXPECT_GT(preview.ViewScale(), 0);
    EXPECT_EQ(Form->Spinner_NumCopies->value(), 1);
    EXPECT_EQ(Form->Spinner_NumCopies->minimum(), 1);
    EXPECT_EQ(Form->Spinner_NumCopies->maximum(), 1000);

    TPreviewToolbar &bar = *Form->PreviewToolbar();
    EXPECT_EQ(bar.parentWidget(), Form->Panel_Navi);
    EXPECT_EQ(bar.pos(), QPoint(24, 8));
    EXPECT_FALSE(bar.ScaleBox());
    // The three visible buttons stand 28 pixels apart: 1, 29, 57.
    EXPECT_EQ(bar.Button(btnZoomOut)->x(), 1);
    EXPECT_EQ(bar.Button(btnZoomIn)->x(), 29);
    EXPECT_EQ(bar.Button(btnUser)->x(), 57);
    // isVisibleTo() asks whether the button would show within its bar, so the answer does not
    // depend on the state of the window around it.
    EXPECT_FALSE(bar.Button(btnPrint)->isVisibleTo(&bar));

    bar.Button(btnZoomIn)->click();
    // A zoom step leaves the fitted view for a custom scale, and the label must follow the new
    // scale without any further call.
    EXPECT_EQ(preview.ViewMode(), vmCustom);
    EXPECT_EQ(Form->Label_Scale->text(), QStringLiteral("Zoom: %1").arg(preview.ViewScale()));
}

TEST_F(PrintFormTest, FooterBandIsDrawnUnderThePage)
{
    Open();
    QImage page;
    Form->Preview()->GetContentBitmap(page);
    // A4 at 300 dots per inch: 210 mm / 25.4 * 300 is about 2480 and 297 mm / 25.4 * 300 about
    // 3508.
    ASSERT_EQ(page.size(), QSize(2480, 3508));
    const TRect footer = Sheet()->GetFooterRect();
    // The band starts one line step below the footer's top and is black
    // except for the white text in it.
    int black = 0, white = 0;
    // Walks down one column in the middle of the footer. The limits 40 and 215 leave a wide range
    // of greys that count as neither, so smoothed edges of letters do not tip the result.
    for (int y = footer.Top; y < footer.Bottom; ++y) {
        const QRgb px = page.pixel(footer.Left + (footer.Right - footer.Left) / 2, y);
        black += qGray(px) < 40;
        white += qGray(px) > 215;
    }
    EXPECT_GT(black, 40);
    EXPECT_GT(white, 0) << "the band's text";
    EXPECT_EQ(page.pixel(footer.Left + 3, footer.Top + 2), QColor(Qt::white).rgb())
        << "the line step above the band stays white";
    // Looks for a white pixel directly below a black one. The gap above the band meets it in the
    // opposite order, white and then black, so it cannot pass for text. The search covers the
    // first 600 pixels from the left, two inches at 300 dpi, and both loops stop at the first hit.
    bool inkOnBand = false;
    for (int y = footer.Top; y < footer.Bottom && !inkOnBand; ++y)
        for (int x = footer.Left; x < footer.Left + 600 && !inkOnBand; ++x)
            inkOnBand = qGray(page.pixel(x, y)) > 215 && qGray(page.pixel(x, y - 1)) < 40;
    EXPECT_TRUE(inkOnBand) << "white text on the black band";
}

TEST_F(PrintFormTest, PrintsTheSheetWithItsFooterToThePrinter)
{
    Open();
    Form->Spinner_NumCopies->setValue(3);
    Form->Button_Print->click();
    // The copies are passed to the printer as a setting and not drawn as repeated pages, so three
    // copies still leave one page in the PDF.
    EXPECT_EQ(FPrinter->copyCount(), 3);
    EXPECT_EQ(PdfPageCount(), 1);
    EXPECT_TRUE(Messages.isEmpty());
    // The checks above hold without the text tool; only those on the text are given up when it is
    // not there.
    const QString text = PdfText();
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    // The program line on the left, the page number after it on the right
    // (the text tool may close up its blanks).
    static const QRegularExpression footer(
        QStringLiteral("VELMAR Oryx Layout Advisor - Hall\\.oryn +- ?1 ?-\\s*$"));
    // The pattern ends in $ without the multiline option, so the footer must be the last text of
    // the document, with only blanks after it. A match is "VELMAR Oryx Layout Advisor - Hall.oryn
    // - 1 -".
    EXPECT_TRUE(text.contains(footer)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VENUE DIMENSIONS")));
    EXPECT_TRUE(text.contains(VenueDim.first()));
}

TEST_F(PrintFormTest, AnUnsavedProjectIsNamedNew)
{
    // The name has no folder part, so cutting the path must leave it whole, brackets included.
    Open(QStringLiteral("(new)"));
    EXPECT_EQ(Form->MultiPrintJob()->Title(), QStringLiteral("Oryx Layout Advisor - (new)"));
    Form->Button_Print->click();
    const QString text = PdfText();
    if (text.isNull())
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(text.contains(QStringLiteral("VELMAR Oryx Layout Advisor - (new)")));
}

TEST_F(PrintFormTest, ControlsAndCloseBoxAreBlockedWhilePrinting)
{
    Open();
    int starts = 0;
    bool checked = false;
    Form->MultiPrintJob()->OnStartPrint = [&](TSender) { ++starts; };
    // This runs inside the Button_Print_Click() call further down, while the page is being
    // printed; it is the one moment at which the blocked state can be seen.
    Form->MultiPrintJob()->OnStartPrintPage = [&](TSender, int32_t) {
        checked = true;
        EXPECT_TRUE(Form->Printing());
        EXPECT_FALSE(Form->Button_Print->isEnabled());
        EXPECT_FALSE(Form->Button_Setup->isEnabled());
        EXPECT_FALSE(Form->Combo_Printers->isEnabled());
        EXPECT_FALSE(Form->Spinner_NumCopies->isEnabled());
        EXPECT_FALSE(Form->PreviewToolbar()->isEnabled());
        EXPECT_FALSE(Form->close()) << "the close box waits for the print";
        // The handlers are called directly because a disabled button would swallow a click. Each
        // must return by itself; the counts of starts and dialogs after the print show that they
        // did.
        Form->Button_Print_Click();
        Form->Button_Setup_Click();
    };
    int dialogs = 0;
    // Rejecting at once keeps a dialog that should not open from hanging the test; the counter
    // still tells of it.
    Set_PrinterDialogRunner([&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    Form->Button_Print_Click();
    // Without this the expectations inside the callback would pass unnoticed if it were never
    // called.
    EXPECT_TRUE(checked);
    EXPECT_EQ(starts, 1) << "no second print inside the first";
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(Form->Printing());
    EXPECT_TRUE(Form->Button_Print->isEnabled());
    EXPECT_TRUE(Form->PreviewToolbar()->isEnabled());
    // The close refused during the print is not carried out later either.
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(PrintFormTest, AFailedPrintIsToldAndPrintAndSetupWorkAgain)
{
    Open();
    bool fail = true;
    // The exception leaves from the middle of a started document, so the form has to end the print
    // as well as report it. The flag lets the same callback pass on the second print.
    Form->MultiPrintJob()->OnStartPrintPage = [&](TSender, int32_t) {
        if (fail)
            throw std::runtime_error("paper jam");
    };
    Form->Button_Print_Click();
    EXPECT_EQ(Messages, QStringList{QStringLiteral("paper jam")});
    EXPECT_FALSE(Form->Printing());
    // The printer's own state is checked beside the form's, since the second print below uses the
    // same printer.
    EXPECT_FALSE(Printer_Printing(*FPrinter));
    EXPECT_TRUE(Form->Button_Print->isEnabled());
    EXPECT_TRUE(Form->Button_Setup->isEnabled());

    int dialogs = 0;
    Set_PrinterDialogRunner([&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    // Called directly, like the blocked call in the test before; one dialog here against none
    // there shows that the block was lifted.
    Form->Button_Setup_Click();
    EXPECT_EQ(dialogs, 1);

    fail = false;
    // Whatever the failed print left in the file is removed, so the page counted next can come
    // only from the second print.
    QFile::remove(PdfFile());
    Form->Button_Print_Click();
    EXPECT_EQ(PdfPageCount(), 1);
    // Still the one message from the failed print; the second added none.
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(PrintFormTest, ConfirmedSetupResetsTheCopiesAndRefreshesThePreview)
{
    Open();
    Form->Spinner_NumCopies->setValue(7);
    QString dialogClass, title;
    // Plays the user: it notes which dialog came up, turns the paper on the printer itself and
    // accepts. The form learns of the change only from the printer, after the dialog has closed.
    Set_PrinterDialogRunner([&](QDialog &aDialog) {
        dialogClass = QString::fromLatin1(aDialog.metaObject()->className());
        title = aDialog.windowTitle();
        FPrinter->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    Form->Button_Setup->click();
    // The fake printer writes PDF: set-up sets its page and does not print.
    EXPECT_EQ(dialogClass, QStringLiteral("QPageSetupDialog"));
    EXPECT_NE(title, QStringLiteral("Print"));
    // The accepted set-up puts the 7 back to 1, while the rejected one below leaves the 4 alone.
    EXPECT_EQ(Form->Spinner_NumCopies->value(), 1);
    QImage page;
    Form->Preview()->GetContentBitmap(page);
    // The sides have changed places, 2480 x 3508 to 3508 x 2480.
    EXPECT_EQ(page.size(), QSize(3508, 2480)) << "the preview shows the turned paper";

    Form->Spinner_NumCopies->setValue(4);
    Set_PrinterDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
    Form->Button_Setup->click();
    EXPECT_EQ(Form->Spinner_NumCopies->value(), 4) << "a cancelled set-up changes nothing";
}

// The form has no default button: Return and Enter press the button that has
// the focus, as Space does, and nothing from its other controls.
TEST_F(PrintFormTest, ReturnPressesTheFocusedButtonOnly)
{
    Open();
    // Keyboard focus needs an active window, so the test stops here if the form does not become
    // one.
    QApplication::setActiveWindow(Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    int setups = 0, starts = 0;
    QObject::connect(Form->Button_Setup, &QPushButton::clicked, [&setups] { ++setups; });
    QObject::connect(Form->Button_Print, &QPushButton::clicked, [&starts] { ++starts; });
    Set_PrinterDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
    const struct
    {
        QWidget *Control;
        // Totals since the test began, not per row. Return and Enter on the set-up button make 2
        // set-ups; the print button's row keeps those 2 and adds 2 starts. The order of the rows
        // therefore matters.
        int Setups, Starts;
    } cases[] = {{Form->Spinner_NumCopies, 0, 0},
                 {Form->Combo_Printers, 0, 0},
                 {Form->Button_Setup, 2, 0},
                 {Form->Button_Print, 2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Control->objectName().toStdString());
        c.Control->setFocus();
        // The keys go to the widget that really has the focus, which may differ from the control
        // if that one passes its focus on.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused);
        QTest::keyClick(focused, Qt::Key_Return);
        QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
        QApplication::processEvents();
        EXPECT_EQ(setups, c.Setups);
        EXPECT_EQ(starts, c.Starts);
        // Neither key may close the form, as an accepted dialog would.
        EXPECT_TRUE(Form->isVisible());
    }
    // Start pressed from the keyboard printed the sheet.
    EXPECT_EQ(PdfPageCount(), 1);
    EXPECT_TRUE(Messages.isEmpty());
}

// "&Setup" and "&Start" share S: the first in the tab order keeps it, the
// other takes the next free letter of its caption, T; each chord presses its
// button at the first press, from wherever the focus is.
TEST_F(PrintFormTest, EachButtonIsPressedWithOneChord)
{
    Open();
    QApplication::setActiveWindow(Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form));
    EXPECT_EQ(Form->Button_Setup->text(), QStringLiteral("&Setup"));
    EXPECT_EQ(Form->Button_Print->text(), QStringLiteral("S&tart"));
    int setups = 0, starts = 0;
    QObject::connect(Form->Button_Setup, &QPushButton::clicked, [&setups] { ++setups; });
    QObject::connect(Form->Button_Print, &QPushButton::clicked, [&starts] { ++starts; });
    Set_PrinterDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
    const struct
    {
        Qt::Key Key;
        // Running totals again: S, T, S, T give 1/0, 1/1, 2/1 and 2/2, so a chord that pressed
        // both buttons, or the wrong one, shows in its own row.
        int Setups, Starts;
    } cases[] = {{Qt::Key_S, 1, 0}, {Qt::Key_T, 1, 1}, {Qt::Key_S, 2, 1}, {Qt::Key_T, 2, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QKeySequence(c.Key | Qt::AltModifier).toString().toStdString());
        // Each chord starts from the spinner, so that no button is pressed merely because it had
        // the focus from the row before.
        Form->Spinner_NumCopies->setFocus();
        QTest::keyClick(QApplication::focusWidget(), c.Key, Qt::AltModifier);
        // Qt animates a button pressed by its shortcut and emits clicked a little later, so the
        // counts are awaited for up to two seconds. The two comparisons below repeat the condition
        // to show the numbers if it was not met.
        EXPECT_TRUE(QTest::qWaitFor([&] { return setups == c.Setups && starts == c.Starts; }, 2000));
        EXPECT_EQ(setups, c.Setups);
        EXPECT_EQ(starts, c.Starts);
    }
    // The labels' letters still take the focus to their controls.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(Form->Combo_Printers->hasFocus());
}

TEST_F(PrintFormTest, TheUserButtonOpensTheFormsHelpTopic)
{
    const QString oldHelp = Prg_HtmlHelpFile;
    const QString page = FDir.filePath(QStringLiteral("Oryx.html"));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    Prg_HtmlHelpFile = page;
    QList<QUrl> shown;
    // Returning true tells the caller that the page was shown, and no browser is opened during the
    // test.
    const THelpViewer oldViewer = Set_HelpViewer([&](const QUrl &aUrl) {
        shown.append(aUrl);
        return true;
    });
    Open();
    TPreviewToolbar &bar = *Form->PreviewToolbar();
    EXPECT_EQ(bar.Button(btnUser)->toolTip(), QStringLiteral("Help"));
    EXPECT_FALSE(bar.Button(btnUser)->icon().isNull());
    bar.Button(btnUser)->click();
    // Put back before the first assertion that could leave the test early, because TearDown does
    // not restore the viewer or the help file.
    Set_HelpViewer(oldViewer);
    Prg_HtmlHelpFile = oldHelp;
    ASSERT_EQ(shown.size(), 1);
    // The fragment is the form's help context as text, the 3200 that HelpContext() gives.
    EXPECT_EQ(shown[0].fragment(), QStringLiteral("3200"));
    EXPECT_TRUE(Messages.isEmpty());
}

// The form on a printer of two print queues, one on A4 and the default one
// on Letter, as a machine with an office's print system has them; the printer
// starts on A4, as Qt makes every printer.
class LetterQueuePrintFormTest : public PrintFormTest
{
protected:
    // The base SetUp has to run first, as the printer made current here replaces the one it set
    // up. The new printer writes to the same PdfFile(), so the page count and text helpers work
    // unchanged.
    void SetUp() override
    {
        PrintFormTest::SetUp();
        TPrintQueues queues;
        queues.Names = [] { return QStringList{"Back Office", "Front Desk"}; };
        queues.DefaultName = [] { return QStringLiteral("Front Desk"); };
        queues.DefaultPaper = [](const QString &aName) -> TPrintQueuePaper {
            return {QPageSize(aName == "Front Desk" ? QPageSize::Letter : QPageSize::A4),
                    QPageLayout::Portrait};
        };
        FOldQueues = Set_PrintQueues(queues);
        FPrinter300.setOutputFormat(QPrinter::PdfFormat);
        FPrinter300.setResolution(300);
        FPrinter300.setPageSize(QPageSize(QPageSize::A4));
        FPrinter300.setOutputFileName(PdfFile());
        Set_CurrentPrinter(&FPrinter300);
    }
    // The base goes first because it deletes the form, which should not outlive the queues it
    // listed. The printer is a member and so is still alive at that point.
    void TearDown() override
    {
        PrintFormTest::TearDown();
        Set_PrintQueues(FOldQueues);
    }

    // Must live until the form is deleted in TearDown, since it is the current printer the form
    // works on.
    QPrinter FPrinter300;

private:
    TPrintQueues FOldQueues;
};

TEST_F(LetterQueuePrintFormTest, ALetterQueueGetsTheSheetOnLetterWithItsFooterInside)
{
    Open();
    ASSERT_EQ(Form->Combo_Printers->count(), 2);
    const int letter = Form->Combo_Printers->findText(QStringLiteral("Front Desk"));
    Form->Combo_Printers->setCurrentIndex(letter);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand to make the form switch queues.
    emit Form->Combo_Printers->activated(letter);
    EXPECT_EQ(FPrinter300.pageLayout().pageSize().id(), QPageSize::Letter);

    QImage page;
    Form->Preview()->GetContentBitmap(page);
    // Letter at 300 dpi; the PDF page is whole points, a pixel may go.
    EXPECT_NEAR(page.width(), 2550, 1);
    EXPECT_NEAR(page.height(), 3300, 1);
    const TRect footer = Sheet()->GetFooterRect();
    // Letter is 208 pixels shorter than A4, 3300 against 3508, so a footer still placed for A4
    // could run off the sheet.
    EXPECT_GT(footer.Top, page.height() / 2);
    EXPECT_LE(footer.Bottom, page.height());
    int black = 0;
    for (int y = footer.Top; y < footer.Bottom; ++y)
        black += qGray(page.pixel((footer.Left + footer.Right) / 2, y)) < 40;
    EXPECT_GT(black, 40) << "the footer band";

    Form->Button_Print->click();
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PdfPageCount(), 1);
    QFile pdf(PdfFile());
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    static const QRegularExpression box(QStringLiteral("/MediaBox\\s*\\[([^\\]]*)\\]"));
    // Latin-1 turns each byte into one character, so the binary parts of the PDF do no harm to the
    // search. From "[0 0 612 792]" the split gives four numbers, the last two being the width and
    // height: 8.5 * 72 = 612 and 11 * 72 = 792.
    const QStringList corners = box.match(QString::fromLatin1(pdf.readAll()))
                                    .captured(1)
                                    .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(corners.size(), 4);
    EXPECT_DOUBLE_EQ(corners[2].toDouble(), 612) << "a Letter sheet in points";
    EXPECT_DOUBLE_EQ(corners[3].toDouble(), 792) << "a Letter sheet in points";
}

// The form on the platform's own printer of a machine without a print queue:
// it prints into a PDF file the user names.
class PdfPrintFormTest : public PrintFormTest
{
protected:
    // With no printer set, the form falls back on the platform's own. A skip here leaves out the
    // test body, but TearDown still runs.
    void SetUp() override
    {
        PrintFormTest::SetUp();
        Set_CurrentPrinter(nullptr);
        if (!Printer_Names().isEmpty())
            GTEST_SKIP() << "a printer is installed";
    }
    void TearDown() override
    {
        Set_FileDialogRunner({});
        // This printer is shared with later tests, so the file name chosen in one must not stay on
        // it.
        Current_Printer().setOutputFileName(QString());
        PrintFormTest::TearDown();
    }
};

TEST_F(PdfPrintFormTest, ListsThePdfFileAndPreviewsTheA4Sheet)
{
    Open();
    ASSERT_EQ(Form->Combo_Printers->count(), 1);
    EXPECT_EQ(Form->Combo_Printers->currentText(), QStringLiteral("PDF file"));
    TPreview &preview = *Form->Preview();
    EXPECT_TRUE(preview.Page()->isVisible());
    EXPECT_GT(preview.ViewScale(), 0);
    EXPECT_EQ(Form->Label_Scale->text(), QStringLiteral("Zoom: %1").arg(preview.ViewScale()));
    EXPECT_EQ(Form->Label_PageNo->text(), QStringLiteral("Page 1 of 1"));
    QImage page;
    preview.GetContentBitmap(page);
    // A4 at 300 dpi; the PDF page is whole points, a pixel may go.
    EXPECT_NEAR(page.width(), 2480, 1);
    EXPECT_NEAR(page.height(), 3508, 1);

    // Choosing the entry again keeps the printer writing PDF.
    Form->Combo_Printers->activated(0);
    EXPECT_EQ(Current_Printer().outputFormat(), QPrinter::PdfFormat);
    EXPECT_TRUE(preview.Page()->isVisible());
}

TEST_F(PdfPrintFormTest, StartAsksForTheFileAndPrintsTheSheetThere)
{
    Open();
    QString proposed, filter, suffix;
    // Reads what the form proposed before changing it, then picks PdfFile() so that the helpers
    // find the printout.
    Set_FileDialogRunner([&](TMVFileDialogWindow &aDialog) {
        proposed = QFileInfo(aDialog.selectedFiles().value(0)).fileName();
        filter = aDialog.nameFilters().join(QLatin1Char(';'));
        suffix = aDialog.defaultSuffix();
        aDialog.selectFile(PdfFile());
        return int(QDialog::Accepted);
    });
    Form->Button_Print->click();
    // The project's extension is replaced, not added to: "Hall.oryn" is offered as "Hall.pdf".
    EXPECT_EQ(proposed, QStringLiteral("Hall.pdf"));
    EXPECT_EQ(filter, QStringLiteral("PDF files (*.pdf)"));
    EXPECT_EQ(suffix, QStringLiteral("pdf"));
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(PdfPageCount(), 1);
    const QString text = PdfText();
    if (!text.isNull()) {
        EXPECT_TRUE(text.contains(QStringLiteral("VELMAR Oryx Layout Advisor - Hall.oryn")));
    }
}

TEST_F(PdfPrintFormTest, CancelInTheFileDialogPrintsNothing)
{
    Open();
    int starts = 0;
    Form->MultiPrintJob()->OnStartPrint = [&](TSender) { ++starts; };
    Set_FileDialogRunner([](TMVFileDialogWindow &) { return int(QDialog::Rejected); });
    Form->Button_Print->click();
    // The cancel takes effect before the job starts, so OnStartPrint is not raised and no file
    // appears; the page count below is then -1.
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(PdfPageCount(), -1);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_FALSE(Form->Printing());
    EXPECT_TRUE(Form->Button_Print->isEnabled());
}

} // namespace
