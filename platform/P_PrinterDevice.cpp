#include "platform/P_PrinterDevice.h"

#include "platform/P_Printer.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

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

// Whether the PDF at aPath was written to its end. The PDF engine reports
// no failed write, neither from ending the painter nor in the printer's
// state: the file is cut short, without the end mark that closes every PDF.
bool Pdf_IsWhole(const QString &aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 cTail = 64;
    if (!file.seek(std::max<qint64>(0, file.size() - cTail)))
        return false;
    return file.read(cTail).trimmed().endsWith("%%EOF");
}

// The system's text for the error that a write to the end of the file at
// aPath meets now, where the engine's writes failed without telling why;
// empty when the write goes through. The file is to be removed afterwards.
QString Write_Failure(const QString &aPath)
{
    const int fd = ::open(QFile::encodeName(aPath).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    // More than a block's slack: a full disk refuses it.
    const std::vector<char> probe(256 * 1024, 0);
    size_t written = 0;
    int error = 0;
    while (written < probe.size() && error == 0) {
        const ssize_t n = ::write(fd, probe.data() + written, probe.size() - written);
        if (n > 0)
            written += size_t(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
        else if (n == 0)
            error = EIO;
    }
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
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

TPrinterDocument::TPrinterDocument(QPrinter &aPrinter)
    : FPrinter(aPrinter), FCanvas(std::make_unique<QPainter>())
{
    if (!FCanvas->begin(&FPrinter))
        throw EPrinterError(QStringLiteral("The printer could not start the document."));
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
    Close(false);
    const QString file = FPrinter.outputFileName();
    QString failure;
    if (FPrinter.printerState() == QPrinter::Error)
        failure = file.isEmpty() ? cNotFinished : Unwritten_Text(file, QString());
    else if (!file.isEmpty() && !Pdf_IsWhole(file))
        failure = Unwritten_Text(file, Write_Failure(file));
    if (failure.isEmpty())
        return;
    Discard();
    throw EPrinterError(failure);
}

void TPrinterDocument::Discard() noexcept
{
    try {
        const QString file = FPrinter.outputFileName();
        if (!file.isEmpty())
            QFile::remove(file);
        Renew_Printer(FPrinter);
    } catch (...) {
        // Out of memory: the failure at hand is what the user is told.
    }
}

void TPrinterDocument::Close(bool aAbort) noexcept
{
    FOpen = false;
    OpenDocuments().remove(&FPrinter);
    // Engines that cannot abort (PDF) end the document instead.
    if (aAbort)
        FPrinter.abort();
    if (FCanvas->isActive())
        FCanvas->end();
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
