#include "platform/P_PrinterDevice.h"

#include "platform/P_Printer.h"
#include "support/FullDisk.h"
#include "support/ModalAnswer.h"
#include "support/PdfFile.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace {

TEST(PrinterCaps, ComeFromThePageLayoutAtThePrintersResolution)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(300);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0.5, 1, 0.25, 0.75), QPageLayout::Inch));
    TPrinterCaps caps = Printer_Caps(printer);
    EXPECT_EQ(caps.LogPixelsX, 300);
    EXPECT_EQ(caps.LogPixelsY, 300);
    EXPECT_EQ(caps.PhysicalWidth, 2479); // 595 points
    EXPECT_EQ(caps.PhysicalHeight, 3508);
    EXPECT_EQ(caps.PhysicalOffsetX, 150);
    EXPECT_EQ(caps.PhysicalOffsetY, 300);
    EXPECT_EQ(caps.HorzRes, 2479 - 150 - 75);
    EXPECT_EQ(caps.VertRes, 3508 - 300 - 225);

    printer.setPageOrientation(QPageLayout::Landscape);
    caps = Printer_Caps(printer);
    EXPECT_EQ(caps.PhysicalWidth, 3508);
    EXPECT_EQ(caps.PhysicalHeight, 2479);
}

TEST(FakePrinter, ReportsItsMetricsTurnedWithTheSheet)
{
    QTemporaryDir dir;
    TPrinterCaps portrait;
    portrait.LogPixelsX = 600;
    portrait.LogPixelsY = 300;
    portrait.PhysicalWidth = 1000;
    portrait.PhysicalHeight = 2000;
    portrait.PhysicalOffsetX = 10;
    portrait.PhysicalOffsetY = 20;
    portrait.HorzRes = 970;
    portrait.VertRes = 1950;
    portrait.NumColors = 2;
    TFakePrinter printer(portrait, dir.filePath(QStringLiteral("fake.pdf")));
    EXPECT_TRUE(Printer_Usable(printer));
    EXPECT_EQ(Printer_Caps(printer).PhysicalOffsetX, 10);
    EXPECT_EQ(Printer_Caps(printer).NumColors, 2);

    printer.setPageOrientation(QPageLayout::Landscape);
    const TPrinterCaps turned = Printer_Caps(printer);
    EXPECT_EQ(turned.LogPixelsX, 300);
    EXPECT_EQ(turned.LogPixelsY, 600);
    EXPECT_EQ(turned.PhysicalWidth, 2000);
    EXPECT_EQ(turned.PhysicalHeight, 1000);
    EXPECT_EQ(turned.PhysicalOffsetX, 20);
    EXPECT_EQ(turned.PhysicalOffsetY, 10);
    EXPECT_EQ(turned.HorzRes, 1950);
    EXPECT_EQ(turned.VertRes, 970);

    printer.Set_Usable(false);
    EXPECT_FALSE(Printer_Usable(printer));
}

TEST(PrinterDocument, IsOpenForItsLifeAndLeavesThePrinterReady)
{
    QTemporaryDir dir;
    TFakePrinter printer(TPrinterCaps{}, dir.filePath(QStringLiteral("doc.pdf")));
    EXPECT_FALSE(Printer_Printing(printer));
    try {
        TPrinterDocument document(printer);
        EXPECT_TRUE(Printer_Printing(printer));
        document.Canvas().drawLine(0, 0, 100, 100);
        throw std::runtime_error("failed page");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(Printer_Printing(printer));
    TPrinterDocument again(printer);
    again.NewPage();
    again.End();
    EXPECT_FALSE(Printer_Printing(printer));
    EXPECT_NO_THROW(again.End());
    EXPECT_THROW(again.NewPage(), EPrinterError);

    printer.setOutputFileName(dir.filePath(QStringLiteral("missing/doc.pdf")));
    EXPECT_THROW(TPrinterDocument refused(printer), EPrinterError);
    EXPECT_FALSE(Printer_Printing(printer));
}

// Two pages, the first with a picture of noise that no compression makes
// small: far more than a nearly full disk takes.
void Print_TwoPages(TPrinterDocument &aDocument)
{
    QImage noise(600, 600, QImage::Format_RGB32);
    std::mt19937 random(53);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, random());
    aDocument.Canvas().drawImage(QRect(100, 100, 1200, 1200), noise);
    aDocument.NewPage();
    aDocument.Canvas().drawText(100, 100, QStringLiteral("Page 2"));
    aDocument.End();
}

// The platform's printer is made afresh for the tests that follow.
struct TFreshPlatformPrinter
{
    ~TFreshPlatformPrinter() { Set_PrintQueues(Set_PrintQueues({})); }
};

// A PDF printed onto a full disk fails with the system's reason and leaves no
// file; the platform's printer is made anew with what the user chose, and the
// next document prints whole.
TEST(PrinterDocument, OnAFullDiskFailsWithItsReasonAndTheNextPrintsWhole)
{
    if (!Printer_Names().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    const TFullDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const TFreshPlatformPrinter fresh;
    QPrinter &failed = Current_Printer();
    const QPageLayout chosen(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                             QMarginsF(5, 6, 7, 8), QPageLayout::Millimeter);
    failed.setPageLayout(chosen);
    failed.setCopyCount(3);
    failed.setResolution(150);
    failed.setDocName(QStringLiteral("Hall"));
    const QString full = disk.Path(QStringLiteral("Hall.pdf"));
    failed.setOutputFileName(full);
    try {
        TPrinterDocument document(failed);
        Print_TwoPages(document);
        ADD_FAILURE() << "the print was reported as done";
    } catch (const EPrinterError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("The printer could not finish the document.\r\n") + full +
                      QStringLiteral("\r\nNo space left on device"));
    }
    EXPECT_FALSE(QFile::exists(full));
    EXPECT_FALSE(Printer_Printing(failed));

    QPrinter &renewed = Current_Printer();
    EXPECT_NE(&renewed, &failed);
    EXPECT_TRUE(Printer_PrintsToFile(renewed));
    EXPECT_TRUE(renewed.pageLayout().isEquivalentTo(chosen));
    EXPECT_EQ(renewed.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(renewed.copyCount(), 3);
    EXPECT_EQ(renewed.resolution(), 150);
    EXPECT_EQ(renewed.docName(), QStringLiteral("Hall"));
    EXPECT_EQ(renewed.outputFileName(), full);
    EXPECT_EQ(Printer_Caps(renewed).PhysicalWidth, Printer_Caps(failed).PhysicalWidth);

    QTemporaryDir healthy;
    const QString whole = healthy.filePath(QStringLiteral("Hall.pdf"));
    renewed.setOutputFileName(whole);
    {
        TPrinterDocument document(renewed);
        EXPECT_NO_THROW(Print_TwoPages(document));
    }
    EXPECT_TRUE(Pdf_EndsWhole(whole));
    const int pages = Pdf_ReaderPages(whole);
    if (pages >= 0)
        EXPECT_EQ(pages, 2);
    EXPECT_EQ(&Current_Printer(), &renewed) << "a good print keeps the printer";
}

// A document left open by an error leaves no file behind.
TEST(PrinterDocument, LeftOpenByAnErrorLeavesNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.pdf"));
    TFakePrinter printer(TPrinterCaps{}, file);
    try {
        TPrinterDocument document(printer);
        document.Canvas().drawLine(0, 0, 100, 100);
        throw std::runtime_error("failed page");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace

namespace {

// The set-up dialog of every printer sets the page and offers no printing.
TEST(PrinterSetupDialog, SetsThePageOfThePdfPrinterWithoutOfferingToPrint)
{
    QTemporaryDir dir;
    TFakePrinter fake(TPrinterCaps{}, dir.filePath(QStringLiteral("doc.pdf")));
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    for (QPrinter *printer : {static_cast<QPrinter *>(&fake), &pdf}) {
        QString dialogClass, title;
        QStringList buttons;
        const TPrinterDialogRunner saved = Set_PrinterDialogRunner([&](QDialog &aDialog) {
            dialogClass = QString::fromLatin1(aDialog.metaObject()->className());
            title = aDialog.windowTitle();
            for (const QAbstractButton *button : aDialog.findChildren<QAbstractButton *>())
                if (button->isVisibleTo(&aDialog))
                    buttons << button->text().remove(QLatin1Char('&'));
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(Exec_PrinterSetupDialog(*printer, nullptr), int(QDialog::Rejected));
        Set_PrinterDialogRunner(saved);
        EXPECT_EQ(dialogClass, QStringLiteral("QPageSetupDialog"));
        EXPECT_NE(title, QStringLiteral("Print"));
        EXPECT_FALSE(buttons.isEmpty());
        EXPECT_FALSE(buttons.contains(QStringLiteral("Print"))) << buttons.join(u',').toStdString();
        EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    }
}

// Confirmed, the dialog writes what it shows into the PDF printer.
TEST(PrinterSetupDialog, ConfirmedTurnsThePdfPrintersPage)
{
    QPrinter pdf;
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setPageOrientation(QPageLayout::Portrait);
    bool answered = false;
    Answer_NextModal<QPageSetupDialog>([&](QPageSetupDialog *aDialog) {
        for (QRadioButton *radio : aDialog->findChildren<QRadioButton *>())
            if (radio->text().remove(QLatin1Char('&')) == QStringLiteral("Landscape"))
                radio->click();
        answered = true;
        aDialog->accept();
    });
    EXPECT_EQ(Exec_PrinterSetupDialog(pdf, nullptr), int(QDialog::Accepted));
    EXPECT_TRUE(answered);
    EXPECT_EQ(pdf.pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_EQ(pdf.outputFormat(), QPrinter::PdfFormat);
}

} // namespace
