/*
 * Keeps one lazily made QPrinter for the whole program, behind an optional installed printer that
 * takes precedence while it is set. Creation asks the queue functions in place, or Qt where one is
 * empty, for a default name and then for that queue's paper. Renewal swaps in a copy and holds the
 * replaced printer for one more round, while changing the queues deletes both.
 */
#include "platform/P_Printer.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

QPrinter *Installed_Printer = nullptr;
QPrinter *Own_Printer = nullptr;
// The platform's printer before its last renewal.
QPrinter *Retired_Printer = nullptr;

TPrintQueues &Queues()
{
    static TPrintQueues queues;
    return queues;
}

// Qt tells no queue's default orientation; a job that asks for none is
// printed upright.
TPrintQueuePaper Default_QueuePaper(const QString &aName)
{
    if (Queues().DefaultPaper)
        return Queues().DefaultPaper(aName);
    return {QPrinterInfo::printerInfo(aName).defaultPageSize(), QPageLayout::Portrait};
}

// The printer's paint engine must go before the application does.
void Free_OwnPrinter()
{
    // Nulling the pointers makes Current_Printer build a new printer after a queue change and lets
    // this run twice.
    delete Own_Printer;
    Own_Printer = nullptr;
    delete Retired_Printer;
    Retired_Printer = nullptr;
}

QPrinter *Create_OwnPrinter()
{
    // Creation happens again after Set_PrintQueues, so the flag keeps the routine from being
    // registered each time; it deletes whichever printers the pointers hold when it runs.
    static bool freedAtExit = false;
    if (!std::exchange(freedAtExit, true))
        qAddPostRoutine(Free_OwnPrinter);
    // Made for the system's default printer, but with Qt's paper.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    const QString name = Queues().DefaultName ? Queues().DefaultName() : printer->printerName();
    if (name.isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(300);
        printer->setPageSize(QPageSize(QPageSize::A4));
    } else {
        Select_Printer(*printer, name);
    }
    return printer;
}

// A new printer with aOld's settings.
QPrinter *Copy_Printer(const QPrinter &aOld)
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    if (aOld.outputFormat() == QPrinter::PdfFormat)
        printer->setOutputFormat(QPrinter::PdfFormat);
    else
        printer->setPrinterName(aOld.printerName());
    // A file name of its own switches the printer to PDF; none would switch
    // it away from that.
    if (!aOld.outputFileName().isEmpty())
        printer->setOutputFileName(aOld.outputFileName());
    // QPrinter cannot be copied, so the settings go over one by one; one left out here would be
    // lost at renewal.
    printer->setResolution(aOld.resolution());
    printer->setFullPage(aOld.fullPage());
    printer->setPageLayout(aOld.pageLayout());
    printer->setCopyCount(aOld.copyCount());
    printer->setCollateCopies(aOld.collateCopies());
    printer->setPageOrder(aOld.pageOrder());
    printer->setColorMode(aOld.colorMode());
    printer->setDuplex(aOld.duplex());
    printer->setPaperSource(aOld.paperSource());
    printer->setPrintRange(aOld.printRange());
    printer->setPageRanges(aOld.pageRanges());
    printer->setDocName(aOld.docName());
    printer->setCreator(aOld.creator());
    printer->setFontEmbeddingEnabled(aOld.fontEmbeddingEnabled());
    printer->setPdfVersion(aOld.pdfVersion());
    return printer;
}

} // namespace

QPrinter &Current_Printer()
{
    if (Installed_Printer)
        return *Installed_Printer;
    if (!Own_Printer)
        Own_Printer = Create_OwnPrinter();
    return *Own_Printer;
}

bool Printer_PrintsToFile(const QPrinter &aPrinter)
{
    // Compared by address: an installed printer or a retired one gives false even when it writes
    // PDF.
    return &aPrinter == Own_Printer && aPrinter.outputFormat() == QPrinter::PdfFormat;
}

QStringList Printer_Names()
{
    return Queues().Names ? Queues().Names() : QPrinterInfo::availablePrinterNames();
}

void Select_Printer(QPrinter &aPrinter, const QString &aName)
{
    aPrinter.setPrinterName(aName);
    const TPrintQueuePaper paper = Default_QueuePaper(aName);
    // With no valid size the printer keeps its paper, but the orientation is set regardless.
    if (paper.PageSize.isValid())
        aPrinter.setPageSize(paper.PageSize);
    aPrinter.setPageOrientation(paper.Orientation);
}

void Set_CurrentPrinter(QPrinter *aPrinter)
{
    Installed_Printer = aPrinter;
}

void Renew_Printer(const QPrinter &aFailed)
{
    if (&aFailed != Own_Printer)
        return;
    // Copied first, as aFailed is the current printer and must outlive this call. If A fails, B
    // replaces it and A is retired; if B then fails, C replaces it, A is deleted and B is retired.
    QPrinter *renewed = Copy_Printer(aFailed);
    delete Retired_Printer;
    Retired_Printer = std::exchange(Own_Printer, renewed);
}

TPrintQueues Set_PrintQueues(TPrintQueues aQueues)
{
    // References from Current_Printer to the platform's printer end here.
    Free_OwnPrinter();
    return std::exchange(Queues(), std::move(aQueues));
}
