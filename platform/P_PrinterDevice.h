#pragma once

// What the print job asks of a printer beyond painting on it: its device
// capabilities in its own pixels, whether it can be printed on, the open
// document, and the modal print dialogs. A fake printer with set metrics lets
// tests lay pages out on a sheet they know.

#include <QPrinter>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QDialog;
class QPainter;
class QWidget;

// Device capabilities in printer pixels, for the printer's current
// orientation. The printable area is HorzRes x VertRes pixels with its corner
// at (PhysicalOffsetX, PhysicalOffsetY) on the physical sheet.
struct TPrinterCaps
{
    int32_t LogPixelsX = 300;
    int32_t LogPixelsY = 300;
    int32_t PhysicalWidth = 2480;
    int32_t PhysicalHeight = 3508;
    int32_t PhysicalOffsetX = 0;
    int32_t PhysicalOffsetY = 0;
    int32_t HorzRes = 2480;
    int32_t VertRes = 3508;
    // 2 for a black-and-white device.
    int32_t NumColors = 1 << 24;
};

TPrinterCaps Printer_Caps(const QPrinter &aPrinter);

// True when the printer can be printed on: a valid device that prints to PDF,
// or one of the installed printers.
bool Printer_Usable(const QPrinter &aPrinter);

// True while a document is open on the printer.
bool Printer_Printing(const QPrinter &aPrinter);

// A printer with fixed capabilities that prints into a PDF file. Its
// capabilities are given for portrait and turn with the orientation; the PDF
// pages approximate them (page sizes there are whole points).
class TFakePrinter : public QPrinter
{
public:
    TFakePrinter(const TPrinterCaps &aPortraitCaps, const QString &aPdfFile, bool aUsable = true);

    TPrinterCaps Caps() const;
    const TPrinterCaps &PortraitCaps() const { return FCaps; }
    bool Usable() const { return FUsable; }
    void Set_Usable(bool aValue) { FUsable = aValue; }

private:
    TPrinterCaps FCaps;
    bool FUsable;
};

// One document on a printer: begun on construction, which raises
// EPrinterError when the printer refuses it, and ended by End. A document
// left open by an error is aborted where the printer can abort, else ended.
// A document that fails leaves the platform's printer made anew
// (Renew_Printer), so that the next one prints whole.
//
// A printer with an output file prints into a scratch file in memory, and
// only a whole document takes the output file's place, through the one
// writer of files (Replace_FileContents): a failed or aborted document
// leaves the file that was there as it was, and a link to it, its other
// names and its owner stay. An output name that is no regular file (a pipe,
// a socket, a device, a folder) is refused before anything is printed.
class TPrintScratch;

class TPrinterDocument
{
public:
    explicit TPrinterDocument(QPrinter &aPrinter);
    ~TPrinterDocument();
    TPrinterDocument(const TPrinterDocument &) = delete;
    TPrinterDocument &operator=(const TPrinterDocument &) = delete;

    QPainter &Canvas() { return *FCanvas; }
    // Starts the next sheet; raises EPrinterError when the printer fails.
    void NewPage();
    // Ends the document and puts it in its file; raises EPrinterError when
    // the printer reports a failure, the document is not whole or the file
    // cannot take it, with the system's reason where there is one. Nothing
    // after that.
    void End();

private:
    // Ends the painter; false when the printer reports a failure.
    bool Close(bool aAbort) noexcept;
    // The ended document into its file; the failure's text, empty when it is
    // there.
    QString Deliver(bool aFailed);
    // The printer is made anew.
    void Discard() noexcept;

    QPrinter &FPrinter;
    // Before the canvas: a refused begin still gives the printer its file.
    std::unique_ptr<TPrintScratch> FScratch;
    std::unique_ptr<QPainter> FCanvas;
    bool FOpen = false;
};

// A failure of the printer itself: a document that cannot be begun, a sheet
// that cannot be started.
class EPrinterError : public std::exception
{
public:
    explicit EPrinterError(const QString &aMessage);
    const char *what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Runs a print or printer set-up dialog modally and answers its result
// (QDialog::Accepted or Rejected). Tests replace the runner; an empty
// function brings back the real one. Returns the runner in use before.
using TPrinterDialogRunner = std::function<int(QDialog &aDialog)>;
int Exec_PrinterDialog(QDialog &aDialog);
TPrinterDialogRunner Set_PrinterDialogRunner(TPrinterDialogRunner aRunner);

// The printer set-up: paper, orientation and margins in the page set-up
// dialog (owned by aOwner), through the runner above. The PDF printer gets
// the same dialog as a printer of the system: a print dialog there would
// offer to print where only the page is set.
int Exec_PrinterSetupDialog(QPrinter &aPrinter, QWidget *aOwner);
