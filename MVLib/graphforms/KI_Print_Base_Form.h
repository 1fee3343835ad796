#pragma once
// The library's own print dialog: the chosen printer, its paper size and
// orientation, the printer set-up, and a print job that answers how it
// ended. The settings persist in the ini section "Printer Settings". The page
// logic of a job lies in TPrintingBase.

#include "MVLib/K_Procs_Help.h"
#include "MVLib/K_Utils.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class TForm_PrintAbort;

// How a print ended. A job that is not printed is never reported as such:
// an abort or a failure leaves no output behind.
enum TPrintResultTypes : int32_t
{
    prt_NotPrinted, // the dialog was closed without printing
    prt_Printed,
    prt_Aborted,
    prt_Failed
};

// The ini section and the codes it keeps (the paper and orientation codes of
// the original device modes).
extern const QString cPrinterSettingsSection;
inline constexpr int32_t cPaperSize_Letter = 1;
inline constexpr int32_t cPaperSize_A3 = 8;
inline constexpr int32_t cPaperSize_A4 = 9;
inline constexpr int32_t cOrientation_Portrait = 1;
inline constexpr int32_t cOrientation_Landscape = 2;

// "Letter 8.5 x 11 in ", "A3 (297 x 420 mm)", "A4 (210 x 297 mm)"; empty for
// any other code.
QString Get_PaperSizeLabel(int32_t aPaperSize);
// "Orientation: Portrait", "Orientation: Landscape"; empty otherwise.
QString Get_OrientationLabel(int32_t aOrientation);
// Sets the printer's page size or orientation for a known code; any other
// code keeps the printer's own. True when the code was known.
bool Set_PrinterPaperSize(QPrinter &aPrinter, int32_t aPaperSize);
bool Set_PrinterOrientation(QPrinter &aPrinter, int32_t aOrientation);
// The printer's current codes; a paper size without a code of its own gives
// its platform paper code (0 for a custom one).
int32_t Get_PrinterPaperSize(const QPrinter &aPrinter);
int32_t Get_PrinterOrientation(const QPrinter &aPrinter);

// The printers the dialog chooses among: their names, the name of the
// current one, and selecting one by name. Tests put a list of their own in
// place; empty members stand for the installed printers. Returns the choice in
// use before.
struct TPrinterChoice
{
    std::function<QStringList()> Names;
    std::function<QString()> CurrentName;
    std::function<void(const QString &aName)> Select;
};
TPrinterChoice Set_PrinterChoice(TPrinterChoice aChoice);
QStringList PrinterChoice_Names();
QString PrinterChoice_CurrentName();
void PrinterChoice_Select(const QString &aName);

class TForm_PrintBase : public TForm_HelpBase
{
    Q_OBJECT

public:
    TForm_PrintBase(QWidget *AOwner, const QString &ProjectName);
    ~TForm_PrintBase() override;

    void Button_Print_Click();
    void Button_SetupClick();
    bool IsAborted() const;
    void Button_HelpClick();

    // How the last print of this dialog ended.
    TPrintResultTypes PrintResult() const { return FPrintResult; }
    // The text of the last failure; empty after any other ending.
    const QString &FailureText() const { return FFailureText; }
    TForm_PrintAbort *Form_Abort() const { return FForm_Abort; }

    QFrame *Panel_Printer = nullptr;
    QGroupBox *Group_Printer = nullptr;
    QLabel *Label_Printer_Name = nullptr;
    QLabel *Label_Printer_PageSize = nullptr;
    QLabel *Label_Printer_Orientation = nullptr;
    QFrame *Separator = nullptr;
    QFrame *Panel_Buttons = nullptr;
    QPushButton *Button_Print = nullptr;
    QPushButton *Button_Setup = nullptr;
    QPushButton *Button_Esc = nullptr;

protected:
    // Prints the content on the open document; empty here. A failure raises.
    virtual void Print() {}
    // The canvas of the open document while Print runs.
    QPainter &PrinterCanvas();

    void closeEvent(QCloseEvent *aEvent) override;
    void reject() override;

    TForm_PrintAbort *FForm_Abort = nullptr;
    QString FProjectName;

private:
    void Setup_FormPrintBase();
    void FormCreate();
    void Set_Labels(int32_t aPaperSize, int32_t aOrientation);
    TPrintResultTypes Run_PrintJob();
    bool Check_Aborted();
    void Enable_Controls(bool aEnabled);

    QPainter *FCanvas = nullptr;
    bool FPrinting = false;
    TPrintResultTypes FPrintResult = prt_NotPrinted;
    QString FFailureText;
};

// The page of a print job in printer pixels: margins, tab stops and line
// metrics, worked out from the current printer and the document's canvas.
class TPrintingBase : public TObject
{
public:
    TPrintingBase(const QString &CompanyName, const QString &ProjectName, QPainter &PrnCanvas);

    // The margins: left, top, right and bottom.
    const TRect &Rect() const { return FRect; }
    int32_t DotWidth() const { return FDotWidth; }
    int32_t LineHeight() const { return FLineHeight; }
    const std::array<int32_t, 3> &TabStops() const { return FTabStops; }
    int32_t PageWidth() const { return FPageWidth; }
    int32_t PageHeight() const { return FPageHeight; }

protected:
    QPainter &FCanvas;
    QString FCompanyName;
    QString FProjectName;
    int32_t FPageNo = 0;
    int32_t FPagePos = 0;
    TRect FRect{};
    int32_t FDotWidth = 0;
    int32_t FLineHeight = 0;
    std::array<int32_t, 3> FTabStops{};
    int32_t FPageWidth = 0;
    int32_t FPageHeight = 0;
};
