#include "platform/P_Printer.h"

#include <QCoreApplication>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

QPrinter *Installed_Printer = nullptr;
QPrinter *Own_Printer = nullptr;

// The printer's paint engine must go before the application does.
void Free_OwnPrinter()
{
    delete Own_Printer;
    Own_Printer = nullptr;
}

QPrinter *Create_OwnPrinter()
{
    auto *printer = new QPrinter(QPrinter::HighResolution);
    if (printer->printerName().isEmpty()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(300);
        printer->setPageSize(QPageSize(QPageSize::A4));
    }
    qAddPostRoutine(Free_OwnPrinter);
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
    return QPrinterInfo::availablePrinterNames();
}

void Set_CurrentPrinter(QPrinter *aPrinter)
{
    Installed_Printer = aPrinter;
}
