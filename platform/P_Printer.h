#pragma once

#include <QStringList>

class QPrinter;

// The platform's printer object: the one printer the program prints on. It is
// made on first use with the system's default printer, or prints to PDF at
// 300 dpi when no printer is installed.
QPrinter &Current_Printer();

// The names of the installed printers.
QStringList Printer_Names();

// Lets tests print on a device of their own (not owned); nullptr brings back
// the platform's printer.
void Set_CurrentPrinter(QPrinter *aPrinter);
