#include "platform/P_PrinterDevice.h"

#include "platform/P_Printer.h"
#include "support/FullDisk.h"
#include "support/ModalAnswer.h"
#include "support/ModeBitsOnly.h"
#include "support/OtherUser.h"
#include "support/PdfFile.h"
#include "support/QtPrinters.h"
#include "support/WatchedFifo.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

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
    if (pages >= 0) {
        EXPECT_EQ(pages, 2);
    }
    EXPECT_EQ(&Current_Printer(), &renewed) << "a good print keeps the printer";
}

// A document left open by an error leaves no file behind, and the file that
// was there as it was.
TEST(PrinterDocument, LeftOpenByAnErrorLeavesNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("doc.pdf"));
    for (const bool earlier : {false, true}) {
        SCOPED_TRACE(earlier ? "over an earlier printout" : "into a new file");
        if (earlier) {
            ASSERT_TRUE(Write_Bytes(file, cEarlierPdf));
        }
        TFakePrinter printer(TPrinterCaps{}, file);
        try {
            TPrinterDocument document(printer);
            document.Canvas().drawLine(0, 0, 100, 100);
            throw std::runtime_error("failed page");
        } catch (const std::runtime_error &) {
        }
        EXPECT_EQ(Read_Bytes(file), earlier ? cEarlierPdf : QByteArray("<missing>"));
        EXPECT_EQ(printer.outputFileName(), file);
    }
}

// The two pages printed into aFile: the failure's text, empty when printed.
QString Print_Into(const QString &aFile)
{
    TFakePrinter printer(TPrinterCaps{}, aFile);
    try {
        TPrinterDocument document(printer);
        Print_TwoPages(document);
    } catch (const EPrinterError &e) {
        return QString::fromUtf8(e.what());
    }
    EXPECT_EQ(printer.outputFileName(), aFile);
    return {};
}

QString Unfinished(const QString &aFile, const char *aReason)
{
    return QStringLiteral("The printer could not finish the document.\r\n") + aFile +
           QStringLiteral("\r\n") + QString::fromUtf8(aReason);
}

bool Make_Link(const QString &aTarget, const QString &aLink)
{
    return ::symlink(QFile::encodeName(aTarget).constData(),
                     QFile::encodeName(aLink).constData()) == 0;
}

bool Make_HardLink(const QString &aFile, const QString &aName)
{
    return ::link(QFile::encodeName(aFile).constData(), QFile::encodeName(aName).constData()) == 0;
}

// The roads to an earlier printout: its own name, a link to it, and two names
// of one file.
struct TEarlierRoads
{
    QString Hall, HallLink, Stage, StageToo;

    // Writes the printout as Hall and as Stage, and makes the other roads.
    bool Make() const
    {
        return Write_Bytes(Hall, cEarlierPdf) && Write_Bytes(Stage, cEarlierPdf) &&
               Make_Link(Hall, HallLink) && Make_HardLink(Stage, StageToo);
    }
};

// A print over an earlier printout that the disk cannot take keeps it byte
// for byte, by every road to it: its own name, a link to it, another name of
// the same file. The failure names its cause, and where the printout had to be
// written into itself, that it was left as it was.
TEST(PrinterDocumentOverAFile, APrintThatFailsKeepsTheEarlierPrintout)
{
    const TFullDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    QTemporaryDir healthy;
    const TEarlierRoads roads{
        disk.Path(QStringLiteral("Hall.pdf")), healthy.filePath(QStringLiteral("Hall.pdf")),
        disk.Path(QStringLiteral("Stage.pdf")), disk.Path(QStringLiteral("Stage copy.pdf"))};
    ASSERT_TRUE(roads.Make());
    const auto &[hall, hallLink, stage, stageToo] = roads;
    for (const QString &name : {hall, hallLink, stage, stageToo}) {
        SCOPED_TRACE(name.toStdString());
        const bool intoItself = name == stage || name == stageToo;
        EXPECT_EQ(Print_Into(name),
                  Unfinished(name, intoItself
                                       ? "No space left on device; the file was left as it was"
                                       : "No space left on device"));
        for (const QString &kept : {hall, stage, stageToo})
            EXPECT_EQ(Read_Bytes(kept), cEarlierPdf) << kept.toStdString();
        EXPECT_TRUE(QFileInfo(hallLink).isSymLink());
        EXPECT_EQ(Kept_Of(stage).Links, nlink_t(2));
        EXPECT_EQ(Kept_Of(stage).Inode, Kept_Of(stageToo).Inode);
    }
}

// A good print puts the whole new PDF where the name leads and keeps the
// file what it was: a link stays a link, two names stay one file, another
// user's printout stays theirs.
TEST(PrinterDocumentOverAFile, AGoodPrintKeepsLinksAndOwners)
{
    QTemporaryDir dir;
    const TEarlierRoads roads{
        dir.filePath(QStringLiteral("Hall.pdf")), dir.filePath(QStringLiteral("Hall link.pdf")),
        dir.filePath(QStringLiteral("Stage.pdf")), dir.filePath(QStringLiteral("Stage copy.pdf"))};
    ASSERT_TRUE(roads.Make());
    const auto &[hall, hallLink, stage, stageToo] = roads;
    const QString theirs = dir.filePath(QStringLiteral("Theirs.pdf"));
    const bool others = Other_UsersAvailable();
    if (others) {
        ASSERT_TRUE(Write_Bytes(theirs, cEarlierPdf));
        ASSERT_TRUE(Set_Owner(theirs, cOwnerUid, cSharedGid, 0664));
    }
    const struct
    {
        QString Printed, Holder, Other;
    } cases[] = {
        {hallLink, hall, QString()}, {stage, stage, stageToo}, {theirs, theirs, QString()}};
    for (const auto &c : cases) {
        if (c.Printed == theirs && !others)
            continue;
        SCOPED_TRACE(c.Printed.toStdString());
        const TKeptFile before = Kept_Of(c.Holder);
        EXPECT_EQ(Print_Into(c.Printed), QString());
        EXPECT_TRUE(Pdf_EndsWhole(c.Holder));
        EXPECT_GT(QFileInfo(c.Holder).size(), 100 * 1000) << "the new pages";
        const TKeptFile after = Kept_Of(c.Holder);
        EXPECT_EQ(after.Uid, before.Uid);
        EXPECT_EQ(after.Gid, before.Gid);
        EXPECT_EQ(after.Mode, before.Mode);
        EXPECT_EQ(after.Links, before.Links);
        if (!c.Other.isEmpty()) {
            EXPECT_EQ(Kept_Of(c.Other).Inode, after.Inode);
            EXPECT_EQ(Read_Bytes(c.Other), Read_Bytes(c.Holder));
        }
    }
    EXPECT_TRUE(QFileInfo(hallLink).isSymLink());
}

// A file its user may write and not read takes a print like any other: what
// the program wrote is judged, not what it cannot read back.
TEST(PrinterDocumentOverAFile, AFileThatCannotBeReadBackGetsTheWholePrint)
{
    QTemporaryDir dir;
    const QString dropBox = dir.filePath(QStringLiteral("Drop box.pdf"));
    ASSERT_TRUE(Write_WriteOnlyPdf(dropBox));
    {
        const TModeBitsOnly modeBits;
        ASSERT_TRUE(modeBits.Holds());
        EXPECT_FALSE(QFile(dropBox).open(QIODevice::ReadOnly)) << "the mode keeps it unread";
        EXPECT_EQ(Print_Into(dropBox), QString());
    }
    EXPECT_TRUE(Pdf_EndsWhole(dropBox));
    EXPECT_EQ(Kept_Of(dropBox).Mode, mode_t(0222));
    const int pages = Pdf_ReaderPages(dropBox);
    if (pages >= 0) {
        EXPECT_EQ(pages, 2);
    }
}

// A name that is no regular file (a pipe, a folder, a socket, a device) is
// refused at once, as opening a project refuses it, and is left as it was:
// the print neither waits on it nor removes it.
TEST(PrinterDocumentOverAFile, ANameThatIsNoRegularFileIsRefusedAtOnce)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    const TWatchedFifo fifo(pipe, TWatchedFifo::ReadersAndWriters);
    ASSERT_TRUE(fifo.Made());
    const QString folder = dir.filePath(QStringLiteral("folder.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.pdf")));
    const QString socketName = dir.filePath(QStringLiteral("socket.pdf"));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, QFile::encodeName(socketName).constData(),
                 sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    QStringList names{pipe, folder, socketName};
    // A null device of its own, where devices can be made.
    const QString device = dir.filePath(QStringLiteral("device.pdf"));
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        names << device;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        struct stat before = {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &before), 0);
        QElapsedTimer clock;
        clock.start();
        TFakePrinter printer(TPrinterCaps{}, name);
        try {
            TPrinterDocument document(printer);
            Print_TwoPages(document);
            ADD_FAILURE() << "the print was begun";
        } catch (const EPrinterError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("The printer could not start the document.\r\n") + name +
                          QStringLiteral("\r\nIt is not a regular file."));
        }
        EXPECT_LT(clock.elapsed(), 900) << "refused before the pipe let a writer go";
        EXPECT_FALSE(Printer_Printing(printer));
        struct stat after = {};
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    EXPECT_FALSE(fifo.WriterWasBlocked());
    ::close(socket);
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
