#include "platform/P_PrinterDevice.h"

#include "platform/P_FileSystem.h"
#include "platform/P_Printer.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString cNotStarted = QStringLiteral("The printer could not start the document.");
const QString cNotFinished = QStringLiteral("The printer could not finish the document.");

QSet<const QPrinter *> &OpenDocuments()
{
    static QSet<const QPrinter *> open;
    return open;
}

TPrinterDialogRunner &DialogRunner()
{
    static TPrinterDialogRunner runner;
    return runner;
}

// Asking the print system for its printers takes a round trip, and the job
// asks for every rectangle it works out: the answer is kept for a moment.
bool HasInstalledPrinters()
{
    static QElapsedTimer age;
    static bool has = false;
    if (!age.isValid() || age.elapsed() > 2000) {
        has = !Printer_Names().isEmpty();
        age.start();
    }
    return has;
}

// Whether a PDF was written to its end. The PDF engine reports no failed
// write, neither from ending the painter nor in the printer's state: the
// document is cut short, without the end mark that closes every PDF.
bool Pdf_IsWhole(const QByteArray &aDocument)
{
    return aDocument.right(64).trimmed().endsWith("%%EOF");
}

QString Unstarted_Text(const QString &aPath, const QString &aReason)
{
    return cNotStarted + QStringLiteral("\r\n") + QDir::toNativeSeparators(aPath) +
           QStringLiteral("\r\n") + aReason;
}

// Why a document cannot go into aPath, checked without opening it: opening a
// pipe waits for a reader, and a device may take bytes without end. Empty
// for a regular file or a new name in a folder.
QString Refusal_Of(const QString &aPath)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(aPath).constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? QString() : Unstarted_Text(aPath, NotRegularFile_Reason());
    const QString cause = QString::fromLocal8Bit(std::strerror(errno));
    if (errno != ENOENT && errno != ENOTDIR)
        return Unstarted_Text(aPath, cause);
    // A name that leads nowhere yet is made where it leads, in a folder there.
    return QFileInfo(QFileInfo(aPath).absolutePath()).isDir() ? QString()
                                                              : Unstarted_Text(aPath, cause);
}

QString Unwritten_Text(const QString &aPath, const QString &aReason)
{
    QString text = cNotFinished + QStringLiteral("\r\n") + QDir::toNativeSeparators(aPath);
    if (!aReason.isEmpty())
        text += QStringLiteral("\r\n") + aReason;
    return text;
}

} // namespace

TPrinterCaps Printer_Caps(const QPrinter &aPrinter)
{
    if (const auto *fake = dynamic_cast<const TFakePrinter *>(&aPrinter))
        return fake->Caps();
    TPrinterCaps caps;
    const int resolution = aPrinter.resolution() > 0 ? aPrinter.resolution() : 300;
    const QPageLayout layout = aPrinter.pageLayout();
    const QRect full = layout.fullRectPixels(resolution);
    const QRect paint = layout.paintRectPixels(resolution);
    caps.LogPixelsX = resolution;
    caps.LogPixelsY = resolution;
    caps.PhysicalWidth = full.width();
    caps.PhysicalHeight = full.height();
    caps.PhysicalOffsetX = paint.left() - full.left();
    caps.PhysicalOffsetY = paint.top() - full.top();
    caps.HorzRes = paint.width();
    caps.VertRes = paint.height();
    caps.NumColors = aPrinter.colorCount();
    return caps;
}

bool Printer_Usable(const QPrinter &aPrinter)
{
    if (const auto *fake = dynamic_cast<const TFakePrinter *>(&aPrinter))
        return fake->Usable();
    // A PDF printer writes a file and needs no print queue.
    return aPrinter.isValid()
           && (aPrinter.outputFormat() == QPrinter::PdfFormat || HasInstalledPrinters());
}

bool Printer_Printing(const QPrinter &aPrinter)
{
    return OpenDocuments().contains(&aPrinter) || aPrinter.printerState() == QPrinter::Active;
}

// ---------------------------------------------------------------------------
// Fake printer

TFakePrinter::TFakePrinter(const TPrinterCaps &aPortraitCaps, const QString &aPdfFile, bool aUsable)
    : QPrinter(QPrinter::HighResolution), FCaps(aPortraitCaps), FUsable(aUsable)
{
    setOutputFormat(QPrinter::PdfFormat);
    setOutputFileName(aPdfFile);
    const int dpi = FCaps.LogPixelsX > 0 ? FCaps.LogPixelsX : 300;
    setResolution(dpi);
    const double inch = 1.0 / dpi;
    const QMarginsF margins(FCaps.PhysicalOffsetX * inch, FCaps.PhysicalOffsetY * inch,
                            (FCaps.PhysicalWidth - FCaps.PhysicalOffsetX - FCaps.HorzRes) * inch,
                            (FCaps.PhysicalHeight - FCaps.PhysicalOffsetY - FCaps.VertRes) * inch);
    const QPageSize size(QSizeF(FCaps.PhysicalWidth * inch, FCaps.PhysicalHeight * inch),
                         QPageSize::Inch, QString(), QPageSize::ExactMatch);
    setPageLayout(QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Inch));
}

TPrinterCaps TFakePrinter::Caps() const
{
    if (pageLayout().orientation() != QPageLayout::Landscape)
        return FCaps;
    // The sheet turned a quarter: what ran across now runs down.
    TPrinterCaps turned = FCaps;
    std::swap(turned.LogPixelsX, turned.LogPixelsY);
    std::swap(turned.PhysicalWidth, turned.PhysicalHeight);
    std::swap(turned.PhysicalOffsetX, turned.PhysicalOffsetY);
    std::swap(turned.HorzRes, turned.VertRes);
    return turned;
}

// ---------------------------------------------------------------------------
// Documents

// A document on its way to the printer's output file: a file in memory that
// the printer writes under a name of its own, so that nothing reaches the
// output file before the document is whole. The printer gets its own file
// name back at Restore, at the latest when the scratch goes.
class TPrintScratch
{
public:
    // Raises EPrinterError when the output file can take no document.
    TPrintScratch(QPrinter &aPrinter, const QString &aFile);
    ~TPrintScratch();
    TPrintScratch(const TPrintScratch &) = delete;
    TPrintScratch &operator=(const TPrintScratch &) = delete;

    const QString &File() const { return FFile; }
    void Restore() noexcept;
    // What the printer wrote; empty when it cannot be read.
    QByteArray Contents() const;

private:
    QPrinter &FPrinter;
    QString FFile;
    int FHandle = -1;
    bool FRestored = false;
};

TPrintScratch::TPrintScratch(QPrinter &aPrinter, const QString &aFile)
    : FPrinter(aPrinter), FFile(aFile)
{
    const QString refusal = Refusal_Of(aFile);
    if (!refusal.isEmpty())
        throw EPrinterError(refusal);
    FHandle = ::memfd_create("oryx-print", MFD_CLOEXEC);
    if (FHandle < 0)
        throw EPrinterError(Unstarted_Text(aFile, QString::fromLocal8Bit(std::strerror(errno))));
    FPrinter.setOutputFileName(QStringLiteral("/proc/self/fd/%1").arg(FHandle));
}

TPrintScratch::~TPrintScratch()
{
    Restore();
    ::close(FHandle);
}

void TPrintScratch::Restore() noexcept
{
    if (std::exchange(FRestored, true))
        return;
    try {
        FPrinter.setOutputFileName(FFile);
    } catch (...) {
        // Out of memory: the printer keeps a name that leads nowhere.
    }
}

QByteArray TPrintScratch::Contents() const
{
    struct stat st = {};
    if (::fstat(FHandle, &st) != 0)
        return {};
    QByteArray document(qsizetype(st.st_size), Qt::Uninitialized);
    for (qsizetype done = 0; done < document.size();) {
        const ssize_t got =
            ::pread(FHandle, document.data() + done, size_t(document.size() - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        done += got;
    }
    return document;
}

TPrinterDocument::TPrinterDocument(QPrinter &aPrinter)
    : FPrinter(aPrinter), FCanvas(std::make_unique<QPainter>())
{
    const QString file = FPrinter.outputFileName();
    if (!file.isEmpty())
        FScratch = std::make_unique<TPrintScratch>(FPrinter, file);
    if (!FCanvas->begin(&FPrinter))
        throw EPrinterError(cNotStarted);
    FOpen = true;
    OpenDocuments().insert(&FPrinter);
}

TPrinterDocument::~TPrinterDocument()
{
    if (!FOpen)
        return;
    Close(true);
    Discard();
}

void TPrinterDocument::NewPage()
{
    if (!FOpen || !FPrinter.newPage())
        throw EPrinterError(QStringLiteral("The printer could not start a new page."));
}

void TPrinterDocument::End()
{
    if (!FOpen)
        return;
    const bool failed = !Close(false);
    const QString failure = Deliver(failed);
    if (failure.isEmpty())
        return;
    Discard();
    throw EPrinterError(failure);
}

QString TPrinterDocument::Deliver(bool aFailed)
{
    if (!FScratch)
        return aFailed ? cNotFinished : QString();
    const QString &file = FScratch->File();
    if (aFailed)
        return Unwritten_Text(file, QString());
    const QByteArray document = FScratch->Contents();
    if (!Pdf_IsWhole(document))
        return Unwritten_Text(file, QString());
    QString reason;
    if (!Replace_FileContents(file, document, reason))
        return Unwritten_Text(file, reason);
    return {};
}

void TPrinterDocument::Discard() noexcept
{
    try {
        Renew_Printer(FPrinter);
    } catch (...) {
        // Out of memory: the failure at hand is what the user is told.
    }
}

bool TPrinterDocument::Close(bool aAbort) noexcept
{
    FOpen = false;
    OpenDocuments().remove(&FPrinter);
    // Engines that cannot abort (PDF) end the document instead.
    if (aAbort)
        FPrinter.abort();
    if (FCanvas->isActive())
        FCanvas->end();
    const bool ended = FPrinter.printerState() != QPrinter::Error;
    // The printer is renewed, and printed on again, with the user's file.
    if (FScratch)
        FScratch->Restore();
    return ended;
}

EPrinterError::EPrinterError(const QString &aMessage) : FMessage(aMessage.toStdString()) {}

// ---------------------------------------------------------------------------
// Dialogs

int Exec_PrinterDialog(QDialog &aDialog)
{
    if (DialogRunner())
        return DialogRunner()(aDialog);
    return aDialog.exec();
}

TPrinterDialogRunner Set_PrinterDialogRunner(TPrinterDialogRunner aRunner)
{
    return std::exchange(DialogRunner(), std::move(aRunner));
}

namespace {

// The page set-up dialog warns about every printer that is not a print queue,
// because the dialogs of other systems cannot set up a PDF printer; here its
// page widget serves the PDF printer as it does in the print dialog. While the
// dialog takes the printer, that one warning is dropped.
class TNonNativeWarningFilter
{
public:
    TNonNativeWarningFilter() { Previous() = qInstallMessageHandler(&Filter); }
    ~TNonNativeWarningFilter() { qInstallMessageHandler(Previous()); }
    TNonNativeWarningFilter(const TNonNativeWarningFilter &) = delete;
    TNonNativeWarningFilter &operator=(const TNonNativeWarningFilter &) = delete;

private:
    static QtMessageHandler &Previous()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
    static void Filter(QtMsgType aType, const QMessageLogContext &aContext, const QString &aText)
    {
        if (aType == QtWarningMsg && aText.contains(QLatin1String("non-native printers")))
            return;
        if (Previous())
            Previous()(aType, aContext, aText);
        else
            qt_message_output(aType, aContext, aText);
    }
};

} // namespace

int Exec_PrinterSetupDialog(QPrinter &aPrinter, QWidget *aOwner)
{
    std::unique_ptr<QPageSetupDialog> dialog;
    {
        const TNonNativeWarningFilter filter;
        dialog = std::make_unique<QPageSetupDialog>(&aPrinter, aOwner);
    }
    return Exec_PrinterDialog(*dialog);
}
