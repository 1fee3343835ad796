#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

#include <functional>

class QPrinter;

// The platform's printer object: the one printer the program prints on. It is
// made on first use with the system's default printer and that printer's
// default paper, or prints to PDF at 300 dpi on A4 when no printer is
// installed.
QPrinter &Current_Printer();

// True when the printer is the platform's own one printing to PDF: each print
// on it goes to a file the user names first.
bool Printer_PrintsToFile(const QPrinter &aPrinter);

// The names of the installed printers.
QStringList Printer_Names();

// Points the printer at the named print queue and gives it the queue's
// default paper and orientation: a printer would keep the paper it had when
// only its queue changed.
void Select_Printer(QPrinter &aPrinter, const QString &aName);

// Lets tests print on a device of their own (not owned); nullptr brings back
// the platform's printer.
void Set_CurrentPrinter(QPrinter *aPrinter);

// A document that failed can leave its printer unable to print another: the
// PDF engine keeps the failed write and writes nothing into any later file.
// When aFailed is the platform's printer, it is made anew with every setting
// the user chose (queue, paper, orientation, margins, resolution, copies, the
// file). The failed one stays valid for those who still hold it until the
// next renewal; a printer of the tests' own stays as it is.
void Renew_Printer(const QPrinter &aFailed);

// The paper a print queue gives a job that asks for none; an invalid page
// size when the system does not tell it.
struct TPrintQueuePaper
{
    QPageSize PageSize;
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
};

// The print queues as the printer layer sees them: their names, the default
// one and each one's default paper. Tests put queues of their own in place,
// as there is no print system under test; empty members stand for the
// system's. The platform's printer is made anew from the queues in place at
// its next use. Returns the queues in use before.
struct TPrintQueues
{
    std::function<QStringList()> Names;
    std::function<QString()> DefaultName;
    std::function<TPrintQueuePaper(const QString &aName)> DefaultPaper;
};
TPrintQueues Set_PrintQueues(TPrintQueues aQueues);
