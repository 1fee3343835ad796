#include "platform/P_Printer.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <utility>

namespace {

QPrinter *Installed_Printer = nullptr;
QPrinter *Own_Printer = nullptr;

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
    delete Own_Printer;
    Own_Printer = nullptr;
}

QPrinter *Create_OwnPrinter()
{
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
    if (paper.PageSize.isValid())
        aPrinter.setPageSize(paper.PageSize);
    aPrinter.setPageOrientation(paper.Orientation);
}

void Set_CurrentPrinter(QPrinter *aPrinter)
{
    Installed_Printer = aPrinter;
}

TPrintQueues Set_PrintQueues(TPrintQueues aQueues)
{
    Free_OwnPrinter();
    return std::exchange(Queues(), std::move(aQueues));
}
