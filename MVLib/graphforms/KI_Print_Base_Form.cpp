/*
 * Runs a modal print dialog: it restores the saved printer settings, lets the user change them,
 * and drives one print job to a result. Button_Print_Click locks the form, shows the abort window
 * and calls Run_PrintJob, which opens the document, lends its canvas to the virtual Print and
 * closes it. The job runs in the GUI thread, so a cancel is noticed only where Check_Aborted
 * processes events. FPrinting blocks re-entry and closing meanwhile. The printer itself is shared
 * state reached through Current_Printer, and TPrintingBase measures its page from that same
 * printer.
 */
#include "MVLib/graphforms/KI_Print_Base_Form.h"

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_IniFile.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "MVLib/graphforms/KI_Print_Abort_Form.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source.
const QString cPrinterSettingsSection = QStringLiteral("Printer Settings");

namespace {

const QString cKey_PrinterName = QStringLiteral("PrinterName");
const QString cKey_PageSize = QStringLiteral("PageSize");
const QString cKey_Orientation = QStringLiteral("Orientation");
const QString cPrinterOffLine = QStringLiteral("Error - Printer could be off line");
// The platform's PDF printer has no queue name.
const QString cPdfFileName = QStringLiteral("PDF file");
constexpr int32_t cHelpContext_PrintBase = 1281;

// Holds the one replaceable set of printer functions. As a function-local static it is built on
// first use, so it does not depend on the initialization order of other globals.
TPrinterChoice &Choice()
{
    static TPrinterChoice choice;
    return choice;
}

QString Installed_CurrentName()
{
    const QPrinter &printer = Current_Printer();
    // Both tests are needed: a PDF printer that does carry a name is shown under that name.
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.printerName().isEmpty())
        return cPdfFileName;
    return printer.printerName();
}

QPushButton *Make_Button(const QString &aName, const QString &aCaption, QWidget *aParent)
{
    auto *button = new QPushButton(aCaption, aParent);
    button->setObjectName(aName);
    button->setFixedSize(92, 28);
    // A button in a dialog is auto-default unless told otherwise and would take Enter while
    // focused. With this off, Enter goes to the dialog's default button, Print.
    button->setAutoDefault(false);
    return button;
}

QLabel *Make_Label(const QString &aName, QWidget *aParent)
{
    auto *label = new QLabel(aParent);
    label->setObjectName(aName);
    label->setMinimumHeight(20);
    return label;
}

} // namespace

// ---------------------------------------------------------------------------
// Paper codes

QString Get_PaperSizeLabel(int32_t aPaperSize)
{
    switch (aPaperSize) {
    case cPaperSize_Letter:
        return QStringLiteral("Letter 8.5 x 11 in ");
    case cPaperSize_A3:
        return QStringLiteral("A3 (297 x 420 mm)");
    case cPaperSize_A4:
        return QStringLiteral("A4 (210 x 297 mm)");
    default:
        return QString();
    }
}

QString Get_OrientationLabel(int32_t aOrientation)
{
    switch (aOrientation) {
    case cOrientation_Portrait:
        return QStringLiteral("Orientation: Portrait");
    case cOrientation_Landscape:
        return QStringLiteral("Orientation: Landscape");
    default:
        return QString();
    }
}

bool Set_PrinterPaperSize(QPrinter &aPrinter, int32_t aPaperSize)
{
    QPageSize::PageSizeId id;
    switch (aPaperSize) {
    case cPaperSize_Letter:
        id = QPageSize::Letter;
        break;
    case cPaperSize_A3:
        id = QPageSize::A3;
        break;
    case cPaperSize_A4:
        id = QPageSize::A4;
        break;
    // An unknown code returns before the printer is touched, so a stray value from the ini file
    // cannot change the page.
    default:
        return false;
    }
    aPrinter.setPageSize(QPageSize(id));
    return true;
}

bool Set_PrinterOrientation(QPrinter &aPrinter, int32_t aOrientation)
{
    if (aOrientation != cOrientation_Portrait && aOrientation != cOrientation_Landscape)
        return false;
    aPrinter.setPageOrientation(aOrientation == cOrientation_Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    return true;
}

int32_t Get_PrinterPaperSize(const QPrinter &aPrinter)
{
    switch (aPrinter.pageLayout().pageSize().id()) {
    case QPageSize::Letter:
        return cPaperSize_Letter;
    case QPageSize::A3:
        return cPaperSize_A3;
    case QPageSize::A4:
        return cPaperSize_A4;
    default:
        // Sizes outside the three known ones are passed on as their Windows code, for example 5
        // for Legal. Get_PaperSizeLabel has no text for such a code and Set_PrinterPaperSize
        // refuses it.
        return aPrinter.pageLayout().pageSize().windowsId();
    }
}

int32_t Get_PrinterOrientation(const QPrinter &aPrinter)
{
    return aPrinter.pageLayout().orientation() == QPageLayout::Landscape ? cOrientation_Landscape
                                                                         : cOrientation_Portrait;
}

// ---------------------------------------------------------------------------
// Printer choice

TPrinterChoice Set_PrinterChoice(TPrinterChoice aChoice)
{
    // Stores the new set and hands back the old one in a single step, so a caller can restore it
    // later by passing the returned value in again.
    return std::exchange(Choice(), std::move(aChoice));
}

QStringList PrinterChoice_Names()
{
    // Each of the three members falls back on its own, so a set may replace only some of them. The
    // test matters because calling an empty std::function throws.
    return Choice().Names ? Choice().Names() : Printer_Names();
}

QString PrinterChoice_CurrentName()
{
    return Choice().CurrentName ? Choice().CurrentName() : Installed_CurrentName();
}

void PrinterChoice_Select(const QString &aName)
{
    if (Choice().Select)
        Choice().Select(aName);
    else
        Select_Printer(Current_Printer(), aName);
}

// ---------------------------------------------------------------------------
// TForm_PrintBase

TForm_PrintBase::TForm_PrintBase(QWidget *AOwner, const QString &ProjectName)
    : TForm_HelpBase(AOwner), FProjectName(ProjectName)
{
    // The widgets must exist first: FormCreate writes into the labels made here.
    Setup_FormPrintBase();
    FormCreate();
}

TForm_PrintBase::~TForm_PrintBase() = default;

void TForm_PrintBase::Setup_FormPrintBase()
{
    setObjectName(QStringLiteral("Form_PrintBase"));
    setWindowTitle(QStringLiteral("Print Control"));
    Set_HelpContext(cHelpContext_PrintBase);
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setPixelSize(13);
    setFont(verdana);

    Panel_Printer = new QFrame(this);
    Panel_Printer->setObjectName(QStringLiteral("Panel_Printer"));
    auto *printerLayout = new QVBoxLayout(Panel_Printer);
    printerLayout->setContentsMargins(10, 10, 10, 6);
    Group_Printer = new QGroupBox(QStringLiteral("Printer"), Panel_Printer);
    Group_Printer->setObjectName(QStringLiteral("Group_Printer"));
    auto *groupLayout = new QVBoxLayout(Group_Printer);
    groupLayout->setContentsMargins(12, 8, 12, 8);
    groupLayout->setSpacing(4);
    Label_Printer_Name = Make_Label(QStringLiteral("Label_Printer_Name"), Group_Printer);
    Label_Printer_PageSize = Make_Label(QStringLiteral("Label_Printer_PageSize"), Group_Printer);
    Label_Printer_Orientation =
        Make_Label(QStringLiteral("Label_Printer_Orientation"), Group_Printer);
    // The font is copied from the label, so only the weight differs from the Verdana set on the
    // form.
    QFont bold = Label_Printer_Name->font();
    bold.setBold(true);
    Label_Printer_Name->setFont(bold);
    for (QLabel *label : {Label_Printer_Name, Label_Printer_PageSize, Label_Printer_Orientation})
        groupLayout->addWidget(label);
    groupLayout->addStretch();
    printerLayout->addWidget(Group_Printer);

    Separator = new QFrame(this);
    Separator->setObjectName(QStringLiteral("Separator"));
    Separator->setFrameShape(QFrame::HLine);
    Separator->setFrameShadow(QFrame::Sunken);

    Panel_Buttons = new QFrame(this);
    Panel_Buttons->setObjectName(QStringLiteral("Panel_Buttons"));
    Panel_Buttons->setFixedHeight(46);
    auto *buttonLayout = new QHBoxLayout(Panel_Buttons);
    buttonLayout->setContentsMargins(10, 8, 10, 10);
    buttonLayout->setSpacing(8);
    Button_Print = Make_Button(QStringLiteral("Button_Print"), QStringLiteral("&Print"), Panel_Buttons);
    Button_Print->setDefault(true);
    Button_Setup =
        Make_Button(QStringLiteral("Button_Setup"), QStringLiteral("&Setup..."), Panel_Buttons);
    Button_Esc = Make_Button(QStringLiteral("Button_Esc"), QStringLiteral("Cancel"), Panel_Buttons);
    buttonLayout->addWidget(Button_Setup);
    buttonLayout->addStretch();
    buttonLayout->addWidget(Button_Print);
    buttonLayout->addWidget(Button_Esc);
    connect(Button_Print, &QPushButton::clicked, this, &TForm_PrintBase::Button_Print_Click);
    connect(Button_Setup, &QPushButton::clicked, this, &TForm_PrintBase::Button_SetupClick);
    connect(Button_Esc, &QPushButton::clicked, this, &TForm_PrintBase::reject);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch factor gives all spare height to the printer panel; the separator and the button
    // row keep theirs. A derived form can therefore just resize itself.
    layout->addWidget(Panel_Printer, 1);
    layout->addWidget(Separator);
    layout->addWidget(Panel_Buttons);
    setTabOrder(Button_Print, Button_Setup);
    setTabOrder(Button_Setup, Button_Esc);
    resize(360, 200);
}

// Loads the saved settings and applies them to the shared printer. No exception leaves it:
// unreadable settings fall back to A4 portrait, and an unusable printer leads to a message while
// the dialog still opens.
void TForm_PrintBase::FormCreate()
{
    // Created once as a child, so Qt deletes it with this form; it stays hidden until a job
    // starts.
    FForm_Abort = new TForm_PrintAbort(this);
    QString name;
    int32_t paperSize = cPaperSize_A4;
    int32_t orientation = cOrientation_Portrait;
    try {
        const auto ini = Get_ProgramIniFile();
        name = ini->ReadString(cPrinterSettingsSection, cKey_PrinterName, QString());
        paperSize = ini->ReadInteger(cPrinterSettingsSection, cKey_PageSize, cPaperSize_A4);
        orientation =
            ini->ReadInteger(cPrinterSettingsSection, cKey_Orientation, cOrientation_Portrait);
    } catch (...) {
        // The reads may fail half way, so all three values are reset together and no mix of saved
        // and default settings remains.
        name.clear();
        paperSize = cPaperSize_A4;
        orientation = cOrientation_Portrait;
    }
    try {
        if (!name.isEmpty())
            for (const QString &installed : PrinterChoice_Names())
                if (installed.compare(name, Qt::CaseInsensitive) == 0) {
                    PrinterChoice_Select(installed);
                    break;
                }
        QPrinter &printer = Current_Printer();
        // Checked after the selection, because that may have changed the printer. The throw lands
        // in the handler below, which leaves the labels unfilled.
        if (!Printer_Usable(printer))
            throw EPrinterError(cPrinterOffLine);
        // Only the known codes reach the printer; any other value keeps its page.
        Set_PrinterPaperSize(printer, paperSize);
        Set_PrinterOrientation(printer, orientation);
        Label_Printer_Name->setText(PrinterChoice_CurrentName());
        Set_Labels(paperSize, orientation);
    } catch (...) {
        ShowErrorMsg(cPrinterOffLine);
    }
}

void TForm_PrintBase::Set_Labels(int32_t aPaperSize, int32_t aOrientation)
{
    Label_Printer_PageSize->setText(Get_PaperSizeLabel(aPaperSize));
    Label_Printer_Orientation->setText(Get_OrientationLabel(aOrientation));
}

void TForm_PrintBase::Button_SetupClick()
{
    if (FPrinting)
        return;
    QPrinter &printer = Current_Printer();
    if (Exec_PrinterSetupDialog(printer, this) != QDialog::Accepted)
        return;
    // The codes are read back from the printer, since that is where the set-up dialog leaves its
    // choice.
    const int32_t paperSize = Get_PrinterPaperSize(printer);
    const int32_t orientation = Get_PrinterOrientation(printer);
    const QString name = PrinterChoice_CurrentName();
    Label_Printer_Name->setText(name);
    Set_Labels(paperSize, orientation);
    try {
        const auto ini = Get_ProgramIniFile();
        ini->WriteString(cPrinterSettingsSection, cKey_PrinterName, name);
        ini->WriteInteger(cPrinterSettingsSection, cKey_PageSize, paperSize);
        ini->WriteInteger(cPrinterSettingsSection, cKey_Orientation, orientation);
    } catch (...) {
        // The choice holds for this run; the next one starts from the old settings.
    }
}

bool TForm_PrintBase::IsAborted() const
{
    // The pointer is null until FormCreate has run; before that, nothing counts as aborted.
    return FForm_Abort && FForm_Abort->IsAborted();
}

void TForm_PrintBase::Button_HelpClick()
{
    Show_HtmlHelp(4);
}

QPainter &TForm_PrintBase::PrinterCanvas()
{
    // The pointer is set only while Run_PrintJob has a document open. Thrown from within Print,
    // this error is caught there and ends the job as prt_Failed.
    if (!FCanvas)
        throw EPrinterError(QStringLiteral("No document is open on the printer."));
    return *FCanvas;
}

void TForm_PrintBase::Enable_Controls(bool aEnabled)
{
    // The abort window is a child of this form: disabling the form would
    // disable its Cancel too.
    Panel_Printer->setEnabled(aEnabled);
    Panel_Buttons->setEnabled(aEnabled);
}

void TForm_PrintBase::Button_Print_Click()
{
    if (FPrinting)
        return;
    QPrinter &printer = Current_Printer();
    // The file name is asked for before anything is locked, so declining leaves the dialog open
    // and PrintResult unchanged.
    if (Printer_PrintsToFile(printer) && !Ask_PdfFile(this, FProjectName, printer))
        return;
    // Set before the first event processing of the job: a click or close request delivered there
    // must find the form already locked.
    FPrinting = true;
    Enable_Controls(false);
    // An mrAbort left from an earlier job would otherwise end this one at its first check.
    FForm_Abort->Reset_Abort();
    FForm_Abort->SetParam(QStringLiteral("Printing..."));
    Place_OverMainForm(FForm_Abort);
    // Shown modeless, since a modal loop would hold up the job. The immediate repaint is needed
    // because the job starts without returning to the event loop.
    FForm_Abort->show();
    FForm_Abort->repaint();
    const TPrintResultTypes result = Run_PrintJob();
    Enable_Controls(true);
    FForm_Abort->hide();
    FPrinting = false;
    FPrintResult = result;
    if (result == prt_Failed)
        ShowErrorMsg(FFailureText);
    // Each ending closes the dialog. A failed job gives mrCancel, so callers that must tell it
    // apart use PrintResult.
    done(result == prt_Printed ? mrOk : result == prt_Aborted ? mrAbort : mrCancel);
}

bool TForm_PrintBase::Check_Aborted()
{
    // The abort window's Cancel is heard between the steps of the job.
    QCoreApplication::processEvents();
    return IsAborted();
}

// Carries out one job and turns every exception into prt_Failed with a non-empty text. Cancel is
// polled before and after Print, not during it.
TPrintResultTypes TForm_PrintBase::Run_PrintJob()
{
    FFailureText.clear();
    QPrinter &printer = Current_Printer();
    try {
        if (!Printer_Usable(printer))
            throw EPrinterError(cPrinterOffLine);
        // The name has to be set before the document opens, because QPrinter does not take a new
        // one while it is active.
        printer.setDocName(Prg_Title);
        TPrinterDocument document(printer);
        FCanvas = &document.Canvas();
        // Declared after the document and so destroyed before it: on return or exception FCanvas
        // is cleared while the painter still exists, and PrinterCanvas never hands out a dangling
        // reference.
        struct ForgetCanvas
        {
            QPainter *&Canvas;
            ~ForgetCanvas() { Canvas = nullptr; }
        } forget{FCanvas};
        if (Check_Aborted())
            return prt_Aborted;
        Print();
        // A cancel pressed while Print was running is still queued and is heard here, the last
        // point before End. Returning now skips End.
        if (Check_Aborted())
            return prt_Aborted;
        document.End();
        return prt_Printed;
    } catch (const std::exception &e) {
        FFailureText = QString::fromUtf8(e.what());
    } catch (...) {
        FFailureText = cPrinterOffLine;
    }
    // An exception may carry an empty message; the general text takes its place so the error box
    // has something to show.
    if (FFailureText.isEmpty())
        FFailureText = cPrinterOffLine;
    return prt_Failed;
}

void TForm_PrintBase::closeEvent(QCloseEvent *aEvent)
{
    // Check_Aborted also delivers events meant for this form, so a close request can arrive in
    // mid-job. Letting it through would close the dialog while Run_PrintJob is still on the stack.
    if (FPrinting) {
        aEvent->ignore();
        return;
    }
    TForm_HelpBase::closeEvent(aEvent);
}

void TForm_PrintBase::reject()
{
    // Covers Escape and the Cancel button, which come here without a close event.
    if (FPrinting)
        return;
    TForm_HelpBase::reject();
}

// ---------------------------------------------------------------------------
// TPrintingBase

TPrintingBase::TPrintingBase(const QString &CompanyName, const QString &ProjectName,
                             QPainter &PrnCanvas)
    : FCanvas(PrnCanvas), FCompanyName(CompanyName), FProjectName(ProjectName)
{
    const QPrinter &printer = Current_Printer();
    const TPrinterCaps caps = Printer_Caps(printer);
    FPageWidth = caps.HorzRes;
    FPageHeight = caps.VertRes;
    // The shorter side in either orientation when the sheet is taller than wide in portrait: 5000
    // x 7000 and 7000 x 5000 both give 5000, hence equal margins of about 478 and, on the right,
    // 359.
    const int32_t reference =
        printer.pageLayout().orientation() == QPageLayout::Landscape ? FPageHeight : FPageWidth;
    // The members hold margin widths, not the corners of a rectangle, so Right is measured inwards
    // from the right edge.
    FRect.Left = Round_Int(reference * 0.09569);
    FRect.Right = Round_Int(reference * 0.07177);
    FRect.Top = FRect.Left;
    FRect.Bottom = FRect.Left;
    // Integer division drops the remainder: a width of 5000 gives stops at 833 and 2500.
    FTabStops = {FPageWidth / 6, FPageWidth / 2, 0};
    // Measuring against the canvas's own device yields printer pixels; screen metrics would be far
    // too small at print resolution.
    const QFontMetrics metrics(FCanvas.font(), FCanvas.device());
    FDotWidth = metrics.horizontalAdvance(QLatin1Char('.'));
    FLineHeight = 2 * metrics.height();
}
