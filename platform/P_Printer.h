#pragma once

#include <QStringList>

class QPrinter;

// The platform's printer object: the one printer the program prints on. It is
// made on first use with the system's default printer, or prints to PDF at
// 300 dpi on A4 when no printer is installed.
QPrinter &Current_Printer();

// True when the printer is the platform's own one printing to PDF: each print
// on it goes to a file the user names first.
bool Printer_PrintsToFile(const QPrinter &aPrinter);

// The names of the installed printers.
QStringList Printer_Names();

// Lets tests print on a device of their own (not owned); nullptr brings back
// the platform's printer.
void Set_CurrentPrinter(QPrinter *aPrinter);
