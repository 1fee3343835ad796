/*
 * Runs the print dialog: a printer list, copies, set-up and start buttons, and a preview of the
 * pages. Set_Params wraps the venue's texts in a print job and adds it to one multi job, which
 * both the preview and the printer draw from. The controls are built in the constructor, but
 * preview, toolbar and printer list are connected on the first show. FIsInternal marks changes the
 * form makes itself, and FPrinting blocks a second print, the set-up and closing while a print
 * runs. During drawing the job calls back into the form, which paints the page footer.
 */
#include "app/printing/Oryx_Print_Form.h"

#include "MVLib/KI_AccessKeys.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/MV.Vcl.Dialogs.h"
#include "app/printing/Oryx_Venue_PrintJob.h"
#include "app/printing/PJMulti.h"
#include "app/printing/PSPreview.h"
#include "app/printing/PSToolbar.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Starts from a copy of aBase and resets italic, underline and strike-out, so that only its
// remaining attributes carry over into the new font.
QFont Make_Font(const QFont &aBase, const QString &aName, int aPoints, bool aBold)
{
    QFont font(aBase);
    font.setFamily(aName);
    font.setPointSize(aPoints);
    font.setBold(aBold);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

QFrame *Make_Panel(QWidget *aParent, const QString &aName)
{
    auto *panel = new QFrame(aParent);
    panel->setObjectName(aName);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

// A push button that Return or Enter presses while it has the focus, as
// Space does. It is never the form's default button: Return elsewhere in the
// form presses nothing, where a dialog would press its first button, the
// set-up.
class TPictureButton : public QPushButton
{
public:
    TPictureButton(const QString &aCaption, QWidget *aParent) : QPushButton(aCaption, aParent)
    {
        setAutoDefault(false);
    }

protected:
    void keyPressEvent(QKeyEvent *aEvent) override
    {
        const int key = aEvent->key();
        // Enter on the number pad arrives with the keypad modifier, which is masked out so that
        // both keys count. With Ctrl, Alt or Shift held the key goes to the base class instead.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            (aEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            aEvent->accept();
            // A held key sends repeats; they are swallowed here, so one long press clicks once and
            // cannot start the action again.
            if (!aEvent->isAutoRepeat())
                click();
            return;
        }
        QPushButton::keyPressEvent(aEvent);
    }
};

QPushButton *Make_PictureButton(QWidget *aParent, const QString &aName, const QString &aCaption,
                                int aPicture)
{
    auto *button = new TPictureButton(aCaption, aParent);
    button->setObjectName(aName);
    const QImage strip = Create_ToolbarPictures();
    // The pictures lie side by side in one strip, 16 pixels each, and aPicture counts from 0:
    // picture 3 is cut from x = 48 to 63.
    button->setIcon(QIcon(QPixmap::fromImage(strip.copy(16 * aPicture, 0, 16, 16))));
    // Face, highlight and hot-track colours of the form's picture buttons.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: #F4F4F0; border: 1px solid #A0A0A0; padding: 4px; }"
        "QPushButton:hover { background-color: #FFC73C; }"
        "QPushButton:pressed { background-color: #6A8DF4; }"
        "QPushButton:disabled { color: #A0A0A0; }"));
    // Gives the common size; the caller then moves the button to its own row.
    button->setGeometry(8, 0, 109, 32);
    return button;
}

// The help button's picture: a question mark, as the toolbar's pictures are
// drawn, 16 by 16.
QImage Help_Glyph()
{
    QImage glyph(16, 16, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it is cleared before the disc is painted.
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x00, 0x00, 0x80));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    QFont font(QStringLiteral("Arial"));
    // A pixel size keeps the question mark inside the 16-pixel picture whatever the screen's
    // resolution, which a point size would not.
    font.setPixelSize(12);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return glyph;
}

// Text with its top-left corner at (X, Y).
void Text_Out(QPainter &aCanvas, int32_t X, int32_t Y, const QString &aText)
{
    // drawText places the baseline, not the top, so the ascent is added: with Y = 100 and an
    // ascent of 30 the baseline is at 130. The metrics are taken for the canvas's own device
    // because printer and screen differ in resolution.
    const QFontMetrics fm(aCanvas.font(), aCanvas.device());
    aCanvas.drawText(QPoint(X, Y + fm.ascent()), aText);
}

// The list's entry for the platform's PDF printer, which has no queue name.
const QString cPdfFileEntry = QStringLiteral("PDF file");

} // namespace

// Setup_Form comes first because it sets the form's font, which the Make_Font calls below take as
// their base. The toolbar stays hidden until Form_Show has moved it into its panel; otherwise it
// would appear in the form's corner.
TForm_Print::TForm_Print(QWidget *Owner) : TForm_HelpBase(Owner)
{
    Setup_Form();
    FPreview = new TPreview(this);
    FPreviewToolbar = new TPreviewToolbar(this);
    FPreviewToolbar->hide();
    FMultiPrintJob = new TMultiPrintJob(this);
    FMultiPrintJob->setObjectName(QStringLiteral("MultiPrintJob"));
    FFontInvert = Make_Font(font(), QStringLiteral("Arial"), 10, true);
    FFontNormalProp = Make_Font(font(), QStringLiteral("Arial"), 10, false);
    FFontNormalFixed = Make_Font(font(), QStringLiteral("Courier New"), 10, false);
    FFontHeader = Make_Font(font(), QStringLiteral("Arial"), 12, true);
}

// Preview, toolbar and multi job are created as Qt children of the form and deleted only after
// this body has run, so the links between them can still be cut here.
TForm_Print::~TForm_Print()
{
    // The preview and the toolbar let go of the job before it goes.
    FPreviewToolbar->Set_Preview(nullptr);
    FPreview->Set_PrintJob(nullptr);
}

void TForm_Print::Setup_Form()
{
    setObjectName(QStringLiteral("Form_Print"));
    setWindowTitle(QStringLiteral("Printing"));
    Set_HelpContext(3200);
    QFont formFont(QStringLiteral("Arial"));
    formFont.setPixelSize(12);
    setFont(formFont);
    // The panels do not exist yet, but resizeEvent uses them. This works because Qt holds back the
    // resize event of a hidden widget until it is shown.
    resize(736, 667);

    Panel_Top = Make_Panel(this, QStringLiteral("Panel_Top"));
    Label_Printers = new QLabel(QStringLiteral("&Printers"), Panel_Top);
    Label_Printers->setObjectName(QStringLiteral("Label_Printers"));
    Label_Printers->move(8, 12);
    Combo_Printers = new QComboBox(Panel_Top);
    Combo_Printers->setObjectName(QStringLiteral("Combo_Printers"));
    Combo_Printers->setGeometry(60, 8, 654, 24);
    Label_Printers->setBuddy(Combo_Printers);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // filling the list does not select a printer.
    connect(Combo_Printers, &QComboBox::activated, this, &TForm_Print::Combo_Printers_Change);

    Panel_Left = Make_Panel(this, QStringLiteral("Panel_Left"));
    Label_NumCopies = new QLabel(QStringLiteral("&Copies"), Panel_Left);
    Label_NumCopies->setObjectName(QStringLiteral("Label_NumCopies"));
    Label_NumCopies->move(8, 8);
    Spinner_NumCopies = new QSpinBox(Panel_Left);
    Spinner_NumCopies->setObjectName(QStringLiteral("Spinner_NumCopies"));
    Spinner_NumCopies->setRange(1, 1000);
    Spinner_NumCopies->setGeometry(8, 36, 109, 24);
    Label_NumCopies->setBuddy(Spinner_NumCopies);
    Button_Setup = Make_PictureButton(Panel_Left, QStringLiteral("Button_Setup"),
                                      QStringLiteral("&Setup"), btnPrinterSetupDialog);
    Button_Setup->move(8, 88);
    Button_Print = Make_PictureButton(Panel_Left, QStringLiteral("Button_Print"),
                                      QStringLiteral("&Start"), btnPrint);
    Button_Print->move(8, 128);
    connect(Button_Setup, &QPushButton::clicked, this, &TForm_Print::Button_Setup_Click);
    connect(Button_Print, &QPushButton::clicked, this, &TForm_Print::Button_Print_Click);
    // The texts of this label and the scale label are placeholders until Preview_Update replaces
    // them.
    Label_PageNo = new QLabel(QStringLiteral("PageNo"), Panel_Left);
    Label_PageNo->setObjectName(QStringLiteral("Label_PageNo"));
    Label_PageNo->setGeometry(8, 180, 115, 20);
    Label_Scale = new QLabel(QStringLiteral("Scale"), Panel_Left);
    Label_Scale->setObjectName(QStringLiteral("Label_Scale"));
    Label_Scale->setGeometry(10, 208, 113, 20);
    Panel_Navi = Make_Panel(Panel_Left, QStringLiteral("Panel_Navi"));
    Panel_Navi->setFrameShape(QFrame::Box);
    Panel_Navi->setFrameShadow(QFrame::Plain);
    Panel_Navi->setGeometry(8, 236, 111, 41);

    Panel_Preview = Make_Panel(this, QStringLiteral("Panel_Preview"));
    auto *previewLayout = new QVBoxLayout(Panel_Preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
}

// Places the panels by hand: a top strip 50 high, a left column 125 wide and the preview in the
// rest. At the starting size of 736 by 667 the printer list is 736 - 60 - 22 = 654 wide and the
// preview 611 by 617. The lower bounds keep a very small form from giving negative sizes.
void TForm_Print::resizeEvent(QResizeEvent *aEvent)
{
    TForm_HelpBase::resizeEvent(aEvent);
    const int w = width();
    const int h = height();
    Panel_Top->setGeometry(0, 0, w, 50);
    // The printer list keeps its right margin as the form grows.
    Combo_Printers->resize(std::max(60, w - 60 - 22), Combo_Printers->height());
    Panel_Left->setGeometry(0, 50, 125, std::max(0, h - 50));
    Panel_Preview->setGeometry(125, 50, std::max(0, w - 125), std::max(0, h - 50));
}

void TForm_Print::Set_Params(const QString &aFilename, const QStringList &aVenueDim,
                             const QStringList &aSpeaker, const QStringList &aOutput,
                             TForm_DrawGL *aDrawGLForm)
{
    FIsInternal = true;
    // The destructor clears the flag on return and also when building the job throws; a flag left
    // set would make the printer list ignore the user.
    struct Guard
    {
        bool &Flag;
        ~Guard() { Flag = false; }
    } guard{FIsInternal};
    FFilename = QFileInfo(aFilename).fileName();
    // Both values go into one arg call, which replaces the markers in a single pass, so a file
    // name that itself contains "%2" stays as it is.
    FMultiPrintJob->Set_Title(QStringLiteral("%1 - %2").arg(Prg_Title, FFilename));
    Add_VenuePrintJob(aVenueDim, aSpeaker, aOutput, aDrawGLForm);
    FPreview->Update();
}

// Name, sheet, draw handler and font are set before Add, so the multi job receives a job that is
// ready to draw. The handler captures the form, which therefore has to outlive the job.
void TForm_Print::Add_VenuePrintJob(const QStringList &aVenueDim, const QStringList &aSpeaker,
                                    const QStringList &aOutput, TForm_DrawGL *aDrawGLForm)
{
    auto *job = new TZTVenuePrintJob(this, aVenueDim, aSpeaker, aOutput, aDrawGLForm);
    job->setProperty("Tag", 0);
    Setup_PrintJob(*job);
    job->OnDraw = [this](TSender Sender, QPainter &TheCanvas, int32_t PageIndex,
                         const TRect &TheRect, TDrawArea Area, TDrawTarget Target) {
        PrintJob_Draw(Sender, TheCanvas, PageIndex, TheRect, Area, Target);
    };
    job->Set_Font(FFontNormalProp);
    FMultiPrintJob->Add(job);
}

void TForm_Print::Setup_PrintJob(TCustomPrintJob &aJob)
{
    // The counter gives each job of this form its own object name.
    ++FJobCounter;
    aJob.setObjectName(QStringLiteral("PrintJob_%1").arg(FJobCounter));
    Setup_VenueSheet(aJob);
}

void TForm_Print::showEvent(QShowEvent *aEvent)
{
    TForm_HelpBase::showEvent(aEvent);
    // Qt sends a show event each time the form appears, but the wiring in Form_Show is meant to
    // run once.
    if (!FShown) {
        FShown = true;
        Form_Show();
        // "&Setup" and "&Start" share their letter.
        Resolve_AccessKeys(this);
    }
}

void TForm_Print::Form_Show()
{
    // Adding the preview to the layout also makes it a child of the panel. The tab order is set
    // after that and puts the preview ahead of the printer list.
    Panel_Preview->layout()->addWidget(FPreview);
    FPreview->Set_PrintJob(FMultiPrintJob);
    FPreview->OnUpdate = [this](TSender Sender) { Preview_Update(Sender); };
    FPreview->setFocusPolicy(Qt::StrongFocus);
    setTabOrder(FPreview, Combo_Printers);

    FPreviewToolbar->setParent(Panel_Navi);
    FPreviewToolbar->move(24, 8);
    FPreviewToolbar->Set_Buttons({btnZoomOut, btnZoomIn, btnUser});
    FPreviewToolbar->Set_Flat(true);
    FPreviewToolbar->Set_Preview(FPreview);
    FPreviewToolbar->Set_ScaleBox(false);
    FPreviewToolbar->OnUserButtonClick = [this](TSender Sender) { Toolbar_UserButtonClick(Sender); };
    FPreviewToolbar->Set_UserButtonGlyph(Help_Glyph());
    FPreviewToolbar->Set_UserButtonHint(QStringLiteral("Help"));
    FPreviewToolbar->resize(85, 30);
    // setParent hides a widget, so the toolbar has to be shown again once it is in its new panel.
    FPreviewToolbar->show();

    FIsInternal = true;
    Spinner_NumCopies->setValue(1);
    Fill_Printers();
    FIsInternal = false;

    // Every page is laid out once before the first is shown.
    for (int32_t page = 1; page <= FMultiPrintJob->PageCount(); ++page)
        FPreview->Set_PageIndex(page);
    FPreview->Set_PageIndex(1);
    // Fills the labels directly, so they are right even if setting the page has not called
    // OnUpdate.
    Preview_Update(FPreview);
}

// Each entry carries its queue name as item data, and Combo_Printers_Change selects by that data.
// The PDF entry's data is empty, so choosing it changes nothing.
void TForm_Print::Fill_Printers()
{
    Combo_Printers->clear();
    const QStringList names = Printer_Names();
    for (const QString &name : names)
        Combo_Printers->addItem(name, name);
    // Without a print queue the job prints into a PDF file.
    if (names.isEmpty() && Printer_PrintsToFile(Current_Printer())) {
        Combo_Printers->addItem(cPdfFileEntry, QString());
        Combo_Printers->setCurrentIndex(0);
        return;
    }
    // findText gives -1 when the current printer is not in the list; the box then shows no
    // selection rather than a wrong printer.
    Combo_Printers->setCurrentIndex(Combo_Printers->findText(Current_Printer().printerName()));
}

void TForm_Print::Preview_Update(TSender)
{
    Label_PageNo->setText(FPreview->PageText());
    Label_Scale->setText(QStringLiteral("Zoom: %1").arg(FPreview->ViewScale()));
}

void TForm_Print::Combo_Printers_Change(int aIndex)
{
    if (FIsInternal || aIndex < 0 || FPrinting)
        return;
    const QString name = Combo_Printers->itemData(aIndex).toString();
    if (name.isEmpty())
        return;
    Select_Printer(Current_Printer(), name);
    // The job is updated for the new printer before the preview, which displays that job.
    FMultiPrintJob->Update();
    FPreview->Update();
}

void TForm_Print::Enable_Controls(bool aEnabled)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             Combo_Printers, Spinner_NumCopies, Button_Print, Button_Setup, FPreviewToolbar})
        control->setEnabled(aEnabled);
}

void TForm_Print::Button_Print_Click()
{
    if (FPrinting || Printer_Printing(Current_Printer()))
        return;
    // The file is asked for before anything is blocked, so cancelling can simply return with
    // nothing to undo.
    if (Printer_PrintsToFile(Current_Printer())
        && !Ask_PdfFile(this, FFilename, Current_Printer()))
        return;
    // The controls, the toolbar and the close box stay blocked until the print
    // has ended, however it ends, so that no second print starts inside it.
    FPrinting = true;
    Cursor_HourGlass();
    // From here on each way out runs this destructor, including an exception that the handler
    // below does not catch.
    struct Restore
    {
        TForm_Print &Form;
        ~Restore()
        {
            Form.Enable_Controls(true);
            Form.FPrinting = false;
            Cursor_Default();
        }
    } restore{*this};
    try {
        Wait_EscapeReleased();
        // Cleared after the wait, so a stop request set while waiting does not carry over into
        // this print.
        FDoTerminate = false;
        Enable_Controls(false);
        Current_Printer().setCopyCount(Spinner_NumCopies->value());
        FMultiPrintJob->Print();
    } catch (const std::exception &e) {
        // The form is released before the message opens; the guard runs only when the function
        // ends, so the message would otherwise wait under an hourglass with the controls disabled.
        Enable_Controls(true);
        FPrinting = false;
        Cursor_Default();
        ShowErrorMsg(QString::fromUtf8(e.what()));
    }
}

void TForm_Print::Button_Setup_Click()
{
    if (FPrinting || Printer_Printing(Current_Printer()))
        return;
    QWidget *owner = parentWidget() ? parentWidget() : this;
    if (Exec_PrinterSetupDialog(Current_Printer(), owner) != QDialog::Accepted)
        return;
    // The dialog may have changed the current printer, so the list is filled again to select it,
    // and the copies go back to 1. A cancelled dialog returns above and leaves both alone.
    FIsInternal = true;
    Spinner_NumCopies->setValue(1);
    Fill_Printers();
    FIsInternal = false;
    FMultiPrintJob->Update();
    FPreview->Update();
}

void TForm_Print::Toolbar_UserButtonClick(TSender)
{
    // This form is the active one while it is shown modally; asking it
    // directly keeps its topic when another window has the focus.
    Show_HtmlHelp(4, this);
}

void TForm_Print::PrintJob_Draw(TSender Sender, QPainter &TheCanvas, int32_t, const TRect &TheRect,
                                TDrawArea Area, TDrawTarget)
{
    auto *job = qobject_cast<TCustomPrintJob *>(Sender);
    if (!job)
        return;
    // Canvas and rectangle are kept in fields for the drawing helpers. The pointer refers to the
    // caller's painter, so it may be used only during this callback.
    FPrnCanvas = &TheCanvas;
    FPagePos = 0;
    FRect = TheRect;
    // Other areas get no drawing here. The number printed is the multi job's current page, not the
    // page index passed in.
    if (Area == daFooter)
        Draw_Footer(*job, FMultiPrintJob->Get_CurPage());
}

void TForm_Print::Draw_Footer(TCustomPrintJob &aJob, int32_t N)
{
    QPainter &canvas = *FPrnCanvas;
    // The font has to be set before the line height is measured, as the band's size follows from
    // it.
    aJob.Set_CanvasFont(canvas, FFontInvert);
    const int32_t LH = Get_LineHeight(canvas, 30);
    const int32_t pad = LH / 10;
    // The band starts one line below the top and is one line plus two pads high. With LH = 100 the
    // pad is 10 and the band runs from Top + 100 to Top + 220; the inset below leaves exactly 100
    // for the text.
    TRect band{FRect.Left, FRect.Top + LH, FRect.Right, FRect.Top + LH + LH + 2 * pad};
    canvas.fillRect(QRect(band.Left, band.Top, band.Right - band.Left, band.Bottom - band.Top),
                    Qt::black);
    band = {band.Left + pad, band.Top + pad, band.Right - pad, band.Bottom - pad};
    // The painter belongs to the caller, so its background mode, brush and pen are saved here and
    // put back at the end; later drawing would otherwise come out in white.
    const Qt::BGMode mode = canvas.backgroundMode();
    const QBrush brush = canvas.brush();
    const QPen pen = canvas.pen();
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(Qt::white);
    Text_Out(canvas, band.Left, band.Top,
             QStringLiteral("%1 %2 - %3").arg(Prg_CompanyName, Prg_Title, FFilename));
    const QString s = QStringLiteral("- %1 -").arg(N);
    const QFontMetrics fm(canvas.font(), canvas.device());
    // The page number is right-aligned by its measured width: with the band ending at 1000 and a
    // text 80 wide it starts at 920.
    Text_Out(canvas, band.Right - fm.horizontalAdvance(s), band.Top, s);
    canvas.setPen(pen);
    canvas.setBrush(brush);
    canvas.setBackgroundMode(mode);
}

// Ignoring the event keeps the form, and with it the running job, alive until the print has ended.
void TForm_Print::closeEvent(QCloseEvent *aEvent)
{
    if (FPrinting) {
        aEvent->ignore();
        return;
    }
    TForm_HelpBase::closeEvent(aEvent);
}

// Escape in a Qt dialog calls reject without a close event, so the check in closeEvent alone would
// not hold the form open.
void TForm_Print::reject()
{
    if (!FPrinting)
        TForm_HelpBase::reject();
}
