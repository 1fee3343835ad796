#include "app/printing/PSJob.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Canvas.h"
#include "platform/P_MessageBox.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"

#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The sheet that stands in for a printer that cannot be used.
constexpr int32_t cNoPrinterWidth = 2000;
constexpr int32_t cNoPrinterHeight = 3000;
// Also used when a usable printer reports no resolution, so that divisions by the DPI never meet
// zero.
constexpr int32_t cNoPrinterDPI = 300;

const char *const cMarginsOutside =
    "One or more margins are set outside the printable area of the page.";

// Right and Bottom of a TRect lie just outside the area, so 100 to 1900 is 1800 wide. QRect takes
// a width and height here because its own right edge counts as inside.
QRect ToQRect(const TRect &R)
{
    return QRect(R.Left, R.Top, Int_Sub(R.Right, R.Left), Int_Sub(R.Bottom, R.Top));
}

TRect Moved(const TRect &R, int32_t DX, int32_t DY)
{
    return {Int_Add(R.Left, DX), Int_Add(R.Top, DY), Int_Add(R.Right, DX), Int_Add(R.Bottom, DY)};
}

int32_t Narrow(int64_t aValue)
{
    return Int64_ToInt(aValue);
}

} // namespace

// A control with its own idea of updating, such as the preview's zoom box, gets that Update; a
// plain widget is only asked to repaint. The dynamic_cast is needed because TUpdatableControl is a
// second base beside the widget class.
void Update_Control(QWidget *aControl)
{
    if (!aControl)
        return;
    if (auto *updatable = dynamic_cast<TUpdatableControl *>(aControl))
        updatable->Update();
    else
        aControl->update();
}

// ---------------------------------------------------------------------------
// Life

TCustomPrintJob::TCustomPrintJob(QObject *AOwner)
    : QObject(AOwner), FMargins(std::make_unique<TMargins>())
{
    FPageCount = 1;
    ResetToDefaultPage();
    if (OnCreate)
        OnCreate(this);
    FMarginsError = meAutoFix;
    // With the three areas in this set, Draw sends each of them through DrawArea; an area taken
    // out goes straight to OnDraw.
    FDefaultDrawing = TDrawAreas{daHeader, daPage, daFooter};
}

TCustomPrintJob::~TCustomPrintJob()
{
    if (OnDestroy) {
        // An exception that left a destructor would end the program, so whatever the handler
        // throws stops here.
        try {
            OnDestroy(this);
        } catch (...) {
        }
    }
}

QPrinter &TCustomPrintJob::Printer()
{
    return Current_Printer();
}

// ---------------------------------------------------------------------------
// Printer and device values

bool TCustomPrintJob::PrinterOK() const
{
    // A failure while asking the printer counts as having none, so callers only deal with true or
    // false.
    try {
        return Printer_Usable(Printer());
    } catch (...) {
        return false;
    }
}

int32_t TCustomPrintJob::DPIX() const
{
    if (!PrinterOK())
        return cNoPrinterDPI;
    const int32_t dpi = Printer_Caps(Printer()).LogPixelsX;
    return dpi > 0 ? dpi : cNoPrinterDPI;
}

int32_t TCustomPrintJob::DPIY() const
{
    if (!PrinterOK())
        return cNoPrinterDPI;
    const int32_t dpi = Printer_Caps(Printer()).LogPixelsY;
    return dpi > 0 ? dpi : cNoPrinterDPI;
}

int32_t TCustomPrintJob::PhysicalPageWidth() const
{
    return PrinterOK() ? Printer_Caps(Printer()).PhysicalWidth : cNoPrinterWidth;
}

int32_t TCustomPrintJob::PhysicalPageHeight() const
{
    return PrinterOK() ? Printer_Caps(Printer()).PhysicalHeight : cNoPrinterHeight;
}

// Reports the state of the printer itself. FMustAbort, which Abort sets and PrintEx obeys, is not
// consulted.
bool TCustomPrintJob::Aborted() const
{
    return Printer().printerState() == QPrinter::Aborted;
}

double TCustomPrintJob::InchToMm(double Inches)
{
    return Inches * 25.4;
}

double TCustomPrintJob::MmToInch(double Mm)
{
    return Mm / 25.4;
}

double TCustomPrintJob::InchToPix(double Inches, TDirection Direction) const
{
    return Inches * (Direction == dirHorizontal ? DPIX() : DPIY());
}

double TCustomPrintJob::PixToInch(double Pixels, TDirection Direction) const
{
    return Pixels / (Direction == dirHorizontal ? DPIX() : DPIY());
}

double TCustomPrintJob::MmToPix(double Mm, TDirection Direction) const
{
    return Mm * (Direction == dirHorizontal ? DPIX() : DPIY()) / 25.4;
}

double TCustomPrintJob::PixToMm(double Pixels, TDirection Direction) const
{
    return Pixels * 25.4 / (Direction == dirHorizontal ? DPIX() : DPIY());
}

// Converts by way of millimetres. FullRange is the length in pixels that 100 per cent stands for,
// and matters only when one side is per cent. At 300 DPI, 10 per cent of 2000 pixels is 200
// pixels, or 16.93 mm.
double TCustomPrintJob::ConvertUnits(double Source, TUnits FromUnits, TUnits ToUnits,
                                     TDirection Dir, double FullRange) const
{
    double value = Source;
    if (FromUnits != ToUnits) {
        double mm = Source;
        switch (FromUnits) {
        case unPixels:
            mm = PixToMm(Source, Dir);
            break;
        case unPercents:
            mm = PixToMm(Source * FullRange / 100, Dir);
            break;
        case unInches:
            mm = InchToMm(Source);
            break;
        case unMillimeters:
            break;
        }
        switch (ToUnits) {
        case unPixels:
            value = MmToPix(mm, Dir);
            break;
        case unPercents:
            value = MmToPix(mm, Dir) * 100 / FullRange;
            break;
        case unInches:
            value = MmToInch(mm);
            break;
        case unMillimeters:
            value = mm;
            break;
        }
    }
    // The result is rounded to whole pixels, hundredths of a millimetre, or thousandths of an inch
    // or per cent: 2000 pixels at 300 DPI become 169.33 mm. This happens even when both units are
    // the same, so an equal-unit call may still change the value.
    double f = 1;
    switch (ToUnits) {
    case unPixels:
        f = 1;
        break;
    case unMillimeters:
        f = 100;
        break;
    case unPercents:
    case unInches:
        f = 1000;
        break;
    }
    return std::nearbyint(value * f) / f;
}

void TCustomPrintJob::ConvertMargins(TMargins &M, TUnits FromUnits, TUnits ToUnits) const
{
    // Per cent is a share of the page in pixels, whatever unit the page
    // size is held in.
    const double widthPx =
        FPageUnits == unPixels
            ? FPageWidth
            : ConvertUnits(FPageWidth, FPageUnits, unPixels, dirHorizontal, PhysicalPageWidth());
    const double heightPx =
        FPageUnits == unPixels
            ? FPageHeight
            : ConvertUnits(FPageHeight, FPageUnits, unPixels, dirVertical, PhysicalPageHeight());
    // Left and right are shares of the page width, top and bottom of its height: 5 per cent on a
    // page of 2000 by 3000 pixels is 100 pixels at the sides and 150 at top and bottom. M is
    // overwritten, so callers that need the old unit pass a copy.
    M.Set_Left(ConvertUnits(M.Left(), FromUnits, ToUnits, dirHorizontal, widthPx));
    M.Set_Right(ConvertUnits(M.Right(), FromUnits, ToUnits, dirHorizontal, widthPx));
    M.Set_Top(ConvertUnits(M.Top(), FromUnits, ToUnits, dirVertical, heightPx));
    M.Set_Bottom(ConvertUnits(M.Bottom(), FromUnits, ToUnits, dirVertical, heightPx));
}

int32_t TCustomPrintJob::PixelsOf(double aValue, TUnits aUnits, TDirection aDir,
                                  double aFullRange) const
{
    return Round_Int(ConvertUnits(aValue, aUnits, unPixels, aDir, aFullRange));
}

// ---------------------------------------------------------------------------
// Geometry

TRect TCustomPrintJob::GetSheetRect()
{
    if (!PrinterOK()) {
        FPageWidth =
            ConvertUnits(cNoPrinterWidth, unPixels, FPageUnits, dirHorizontal, cNoPrinterWidth);
        FPageHeight =
            ConvertUnits(cNoPrinterHeight, unPixels, FPageUnits, dirVertical, cNoPrinterHeight);
        return {0, 0, cNoPrinterWidth, cNoPrinterHeight};
    }
    return {0, 0, PixelsOf(FPageWidth, FPageUnits, dirHorizontal, PhysicalPageWidth()),
            PixelsOf(FPageHeight, FPageUnits, dirVertical, PhysicalPageHeight())};
}

// Measured from the corner of the printable area, not from the corner of the sheet as the other
// rectangles are.
TRect TCustomPrintJob::GetPrintableRect()
{
    if (!PrinterOK())
        return GetSheetRect();
    const TPrinterCaps caps = Printer_Caps(Printer());
    return {0, 0, caps.HorzRes, caps.VertRes};
}

// Takes the margins as an argument so that CheckMargins can test values that are not yet the job's
// own. Without joMargins the whole sheet is returned.
TRect TCustomPrintJob::MarginRectOf(const TMargins &M)
{
    TRect R = GetSheetRect();
    if (!FOptions.contains(joMargins))
        return R;
    // Converted in a copy; M keeps its unit. With margins of 100 pixels, a sheet of 2000 by 3000
    // leaves the rectangle from 100, 100 to 1900, 2900.
    TMargins px = M;
    ConvertMargins(px, FMarginsUnits, unPixels);
    R.Left = Int_Add(R.Left, Round_Int(px.Left()));
    R.Top = Int_Add(R.Top, Round_Int(px.Top()));
    R.Right = Int_Sub(R.Right, Round_Int(px.Right()));
    R.Bottom = Int_Sub(R.Bottom, Round_Int(px.Bottom()));
    return R;
}

TRect TCustomPrintJob::GetMarginRect()
{
    return MarginRectOf(*FMargins);
}

// The header takes the top of the margin rectangle. In per cent it is a share of that rectangle's
// height, not of the sheet: 10 per cent of the 2800 pixels between 100 and 2900 is 280, so it ends
// at 380.
TRect TCustomPrintJob::GetHeaderRect()
{
    if (!FOptions.contains(joHeader))
        return {};
    TRect R = GetMarginRect();
    R.Bottom =
        Int_Add(R.Top, PixelsOf(FHeader, FHeaderUnits, dirVertical, R.Bottom - double(R.Top)));
    return R;
}

// The header's mirror image, measured up from the bottom margin: 10 per cent of 2800 pixels puts
// its top at 2620.
TRect TCustomPrintJob::GetFooterRect()
{
    if (!FOptions.contains(joFooter))
        return {};
    TRect R = GetMarginRect();
    R.Top =
        Int_Sub(R.Bottom, PixelsOf(FFooter, FFooterUnits, dirVertical, R.Bottom - double(R.Top)));
    return R;
}

TRect TCustomPrintJob::GetPageRect()
{
    TRect R = GetMarginRect();
    // The height is taken before anything is cut off, so that per cent values match those in
    // GetHeaderRect and GetFooterRect. With both at 10 per cent the page area runs from 380 to
    // 2620, with no gap or overlap.
    const double height = R.Bottom - double(R.Top);
    if (FOptions.contains(joHeader))
        R.Top = Int_Add(R.Top, PixelsOf(FHeader, FHeaderUnits, dirVertical, height));
    if (FOptions.contains(joFooter))
        R.Bottom = Int_Sub(R.Bottom, PixelsOf(FFooter, FFooterUnits, dirVertical, height));
    return R;
}

// orDefault leaves the printer's orientation as it is; it does not turn the sheet back after an
// earlier setting.
void TCustomPrintJob::Apply_PrinterOrientation()
{
    if (FOrientation == orPortrait)
        Printer().setPageOrientation(QPageLayout::Portrait);
    else if (FOrientation == orLandscape)
        Printer().setPageOrientation(QPageLayout::Landscape);
}

void TCustomPrintJob::ResetToDefaultPage()
{
    if (!PrinterOK()) {
        // The stand-in sheet, held in the job's own page unit.
        FPageWidth =
            ConvertUnits(cNoPrinterWidth, unPixels, FPageUnits, dirHorizontal, cNoPrinterWidth);
        FPageHeight =
            ConvertUnits(cNoPrinterHeight, unPixels, FPageUnits, dirVertical, cNoPrinterHeight);
        return;
    }
    // The orientation is applied before the sheet size is read below, so that the size belongs to
    // the turned sheet. Draw comes through here for each page, hence the test that no document is
    // being printed.
    if (FOrientation != orDefault && !Printer_Printing(Printer()))
        Apply_PrinterOrientation();
    // A custom page keeps its stored size. For the default one the sheet is its own full range, so
    // a page held in per cent comes out as 100.
    if (FPageMode == pmDefault) {
        const int32_t w = PhysicalPageWidth();
        const int32_t h = PhysicalPageHeight();
        FPageWidth = ConvertUnits(w, unPixels, FPageUnits, dirHorizontal, w);
        FPageHeight = ConvertUnits(h, unPixels, FPageUnits, dirVertical, h);
    }
}

// ---------------------------------------------------------------------------
// Margins

void TCustomPrintJob::CheckMargins(TMargins &M)
{
    // While the job is still loading, its margins, units and options may not belong together yet,
    // so nothing is judged.
    if (FLoading)
        return;
    // Margins that the job does not use cannot be outside anything.
    if (!FOptions.contains(joMargins))
        return;
    if (FMarginsError == meNone || !PrinterOK())
        return;
    // Both sides are in sheet coordinates. With an offset of 50 and 1900 printable pixels, the
    // area runs from 50 to 1950: a left edge at 30 or a right edge at 1970 is outside, one exactly
    // on the border is not.
    const TRect R = MarginRectOf(M);
    const TPrinterCaps caps = Printer_Caps(Printer());
    const bool outLeft = R.Left < caps.PhysicalOffsetX;
    const bool outTop = R.Top < caps.PhysicalOffsetY;
    // Widened to 64 bits so that the sum of offset and width cannot overflow.
    const bool outRight = R.Right > int64_t(caps.PhysicalOffsetX) + caps.HorzRes;
    const bool outBottom = R.Bottom > int64_t(caps.PhysicalOffsetY) + caps.VertRes;
    if (!outLeft && !outTop && !outRight && !outBottom)
        return;
    switch (FMarginsError) {
    case meMessageBox: {
        TMessageBoxRequest request;
        request.Icon = QMessageBox::Warning;
        request.Caption = Prg_Title;
        request.Text = QString::fromLatin1(cMarginsOutside) + QLatin1Char('\r') +
                       QStringLiteral("Do you want to fix them?");
        request.Buttons = QMessageBox::Yes | QMessageBox::No;
        // Any other answer keeps the margins as they are, outside or not.
        if (Show_MessageBox(request) != QMessageBox::Yes)
            return;
        break;
    }
    case meException:
        // Thrown before M or the job's margins are changed, so the caller keeps the old values.
        throw EPrintJobException(QString::fromLatin1(cMarginsOutside));
    default:
        break;
    }
    const double w = caps.PhysicalWidth;
    const double h = caps.PhysicalHeight;
    // Only the sides that are outside move, each to the printer's own limit and in the unit of the
    // margins. On a sheet 2000 wide with an offset of 50 and 1900 printable pixels, the right
    // margin becomes 2000 - 1950 = 50 pixels.
    if (outLeft)
        M.Set_Left(ConvertUnits(caps.PhysicalOffsetX, unPixels, FMarginsUnits, dirHorizontal, w));
    if (outTop)
        M.Set_Top(ConvertUnits(caps.PhysicalOffsetY, unPixels, FMarginsUnits, dirVertical, h));
    if (outRight)
        M.Set_Right(ConvertUnits(w - (double(caps.PhysicalOffsetX) + caps.HorzRes), unPixels,
                                 FMarginsUnits, dirHorizontal, w));
    if (outBottom)
        M.Set_Bottom(ConvertUnits(h - (double(caps.PhysicalOffsetY) + caps.VertRes), unPixels,
                                  FMarginsUnits, dirVertical, h));
    // The corrected values go into the job itself too, not only into the argument, which may be a
    // copy.
    FMargins->Assign(M);
}

// ---------------------------------------------------------------------------
// Locks and notification lists

void TCustomPrintJob::LockUpdate()
{
    // Locks count, so nested pairs work: after two locks, one unlock still leaves the job locked.
    FUpdateLocker = Int_Add(FUpdateLocker, 1);
}

// A surplus unlock is ignored and does not go below zero. Nothing is caught up here: a change made
// under the lock reaches listeners only with the next Update.
void TCustomPrintJob::UnlockUpdate()
{
    if (FUpdateLocker > 0)
        --FUpdateLocker;
}

// Holds back the updates of registered jobs only; controls and OnUpdate are still served.
void TCustomPrintJob::LockJobsUpdate()
{
    FUpdateJobsLocker = Int_Add(FUpdateJobsLocker, 1);
}

void TCustomPrintJob::UnlockJobsUpdate()
{
    if (FUpdateJobsLocker > 0)
        --FUpdateJobsLocker;
}

// Holds back the registered controls only, not the jobs.
void TCustomPrintJob::LockControlsUpdate()
{
    FUpdateControlsLocker = Int_Add(FUpdateControlsLocker, 1);
}

void TCustomPrintJob::UnlockControlsUpdate()
{
    if (FUpdateControlsLocker > 0)
        --FUpdateControlsLocker;
}

void TCustomPrintJob::LockDraw()
{
    FDrawLocker = Int_Add(FDrawLocker, 1);
}

void TCustomPrintJob::UnlockDraw()
{
    if (FDrawLocker > 0)
        --FDrawLocker;
}

// A control is entered once however often it is added, so it is updated once per change. The list
// does not own it: a destroyed control leaves a null entry behind.
void TCustomPrintJob::AddControlNotification(QWidget *AControl)
{
    if (!AControl)
        return;
    if (std::find(FControls.begin(), FControls.end(), AControl) == FControls.end())
        FControls.emplace_back(AControl);
}

void TCustomPrintJob::DeleteControlNotification(QWidget *AControl)
{
    // Entries whose control has been destroyed are swept out along the way.
    std::erase_if(FControls,
                  [AControl](const QPointer<QWidget> &c) { return c == AControl || !c; });
}

void TCustomPrintJob::AddPrintJobNotification(TCustomPrintJob *APrintJob)
{
    if (!APrintJob)
        return;
    if (std::find(FPrintJobs.begin(), FPrintJobs.end(), APrintJob) == FPrintJobs.end())
        FPrintJobs.emplace_back(APrintJob);
}

void TCustomPrintJob::DeletePrintJobNotification(TCustomPrintJob *APrintJob)
{
    std::erase_if(FPrintJobs,
                  [APrintJob](const QPointer<TCustomPrintJob> &j) { return j == APrintJob || !j; });
}

// ---------------------------------------------------------------------------
// Drawing

TCustomPrintJob *TCustomPrintJob::ActiveInstance(int32_t PageIndex)
{
    (void)PageIndex;
    // A plain job draws its own pages whatever the index; the multi job overrides this to name the
    // member that owns the page.
    return this;
}

void TCustomPrintJob::PaintTo(QPainter &TheCanvas, int32_t PageIndex)
{
    // dtExternal keeps Draw from shifting by the printer's unprintable edge, so coordinates start
    // at the corner of the sheet.
    Draw(TheCanvas, PageIndex, dtExternal);
}

void TCustomPrintJob::Set_CanvasFont(QPainter &TheCanvas, const QFont &aFont) const
{
    QFont font(aFont);
    if (font.pointSizeF() > 0) {
        // Layout is in pixels of the job's resolution, so the point size is fixed to it rather
        // than to that of the canvas: 10 points at 300 DPI is 41.67, rounded to 42 pixels. A font
        // already sized in pixels reports no point size and passes unchanged.
        const double pixels = RoundHalfAway(font.pointSizeF() * DPIY() / 72.0);
        // Qt refuses a pixel size below one, so tiny fonts stop there.
        font.setPixelSize(std::max(1, Round_Int(pixels)));
    }
    TheCanvas.setFont(font);
}

// Gives each page the same starting state, so that settings left on the canvas by one page do not
// reach the next. OnInitDraw comes last and can replace any of it.
void TCustomPrintJob::InitDraw(QPainter &TheCanvas, TDrawTarget Target)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    Set_CanvasFont(TheCanvas, font);
    TheCanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    TheCanvas.setPen(QPen(Qt::black, 0, Qt::SolidLine));
    TheCanvas.setBrush(QBrush(Qt::white, Qt::SolidPattern));
    // A solid brush lies under written text, as on the platform's canvas.
    TheCanvas.setBackground(QBrush(Qt::white));
    TheCanvas.setBackgroundMode(Qt::OpaqueMode);
    TheCanvas.fillRect(ToQRect(GetSheetRect()), Qt::white);
    if (OnInitDraw)
        OnInitDraw(this, TheCanvas, Target);
}

void TCustomPrintJob::Draw(QPainter &TheCanvas, int32_t PageIndex, TDrawTarget Target)
{
    if (DrawLocked())
        return;
    // The printer or its paper may have changed since the last page, so the size is read again
    // before any rectangle is worked out.
    ResetToDefaultPage();
    InitDraw(TheCanvas, Target);

    // The printer's origin is the corner of its printable area.
    int32_t dx = 0;
    int32_t dy = 0;
    if (Target == dtPrint && PrinterOK()) {
        const TPrinterCaps caps = Printer_Caps(Printer());
        // Moves sheet coordinates to the printer's: with an offset of 50, an area that starts at
        // 100 on the sheet is drawn at 50 on the canvas. Other targets keep zero.
        dx = Int_Neg(caps.PhysicalOffsetX);
        dy = Int_Neg(caps.PhysicalOffsetY);
    }

    // In this class both ways end in OnDraw, as DrawArea just forwards to it.
    const auto drawOne = [&](TDrawArea Area, const TRect &R) {
        if (FDefaultDrawing.contains(Area))
            DrawArea(TheCanvas, PageIndex, R, Area, Target);
        else if (OnDraw)
            OnDraw(this, TheCanvas, PageIndex, R, Area, Target);
    };

    // The page area goes first, so header and footer lie on top where drawing runs over its
    // borders.
    for (TDrawArea Area : {daPage, daHeader, daFooter}) {
        TRect R;
        if (Area == daPage)
            R = GetPageRect();
        else if (Area == daHeader) {
            if (!FOptions.contains(joHeader))
                continue;
            R = GetHeaderRect();
        } else {
            if (!FOptions.contains(joFooter))
                continue;
            R = GetFooterRect();
        }
        R = Moved(R, dx, dy);
        if (!FRelativeCoords) {
            drawOne(Area, R);
            continue;
        }
        // The area draws from its own top-left corner; the canvas's mapping
        // is put back however the drawing ends.
        struct TRestoreTransform
        {
            QPainter &Canvas;
            QTransform Saved;
            ~TRestoreTransform() { Canvas.setWorldTransform(Saved); }
        } restore{TheCanvas, TheCanvas.worldTransform()};
        // The area keeps its size but now starts at 0, 0: one from 100, 380 to 1900, 2620 is
        // handed over as 0, 0 to 1800, 2240. Nothing clips the drawing to it.
        TheCanvas.translate(R.Left, R.Top);
        drawOne(Area, Moved(R, Int_Neg(R.Left), Int_Neg(R.Top)));
    }
}

void TCustomPrintJob::DrawArea(QPainter &TheCanvas, int32_t PageIndex, const TRect &TheRect,
                               TDrawArea Area, TDrawTarget Target)
{
    if (OnDraw)
        OnDraw(this, TheCanvas, PageIndex, TheRect, Area, Target);
}

void TCustomPrintJob::DrawBitmap(QPainter &TheCanvas, const TRect &TheRect, const QImage &Bitmap,
                                 TDrawTarget Target)
{
    (void)Target; // the printer takes the bitmap's pixels like any other canvas
    if (Bitmap.isNull())
        return;
    TheCanvas.drawImage(ToQRect(TheRect), Bitmap);
}

// Works out where the bitmap goes without drawing it. An empty bitmap gives an empty rectangle,
// which also keeps the divisions by its width and height from zero.
TRect TCustomPrintJob::Get_StretchRect(const TRect &TheRect, const QImage &Bitmap,
                                       TStretchMode StretchMode, TAlignHorizontal AlignHorizontal,
                                       TAlignVertical AlignVertical) const
{
    if (Bitmap.isNull() || Bitmap.width() <= 0 || Bitmap.height() <= 0)
        return {};
    if (StretchMode == smStretch)
        return TheRect;
    const int64_t W = Bitmap.width();
    const int64_t H = Bitmap.height();
    const int64_t rw = int64_t(TheRect.Right) - TheRect.Left;
    const int64_t rh = int64_t(TheRect.Bottom) - TheRect.Top;
    int64_t w = 0;
    int64_t h = 0;
    if (StretchMode == smFit) {
        // Tries the full width first and falls back to the full height. A 400 by 200 bitmap in a
        // 1000 by 300 area would be 1000 by 500, too tall, so it becomes 600 by 300 and keeps its
        // proportions.
        w = rw;
        h = H * w / W;
        if (h > rh) {
            h = rh;
            w = W * h / H;
        }
    } else {
        // The other modes start from the bitmap's natural size on paper: 400 pixels at 96 DPI are
        // 400 * 300 / 96 = 1250 on a 300 DPI printer. A bitmap without a resolution counts as 96
        // DPI.
        const int64_t bx = Bitmap.logicalDpiX() > 0 ? Bitmap.logicalDpiX() : 96;
        const int64_t by = Bitmap.logicalDpiY() > 0 ? Bitmap.logicalDpiY() : 96;
        w = W * DPIX() / bx;
        h = H * DPIY() / by;
        const auto scale = [StretchMode](int64_t v) -> int64_t {
            switch (StretchMode) {
            case sm50:
                return v / 2;
            case sm75:
                return 2 * v / 3;
            case sm125:
                return 5 * v / 4;
            case sm150:
                return 3 * v / 2;
            case sm175:
                return 7 * v / 4;
            case sm200:
                return 2 * v;
            default:
                return v;
            }
        };
        w = scale(w);
        h = scale(h);
    }
    // The result may be larger than the area: 1250 centred in 1000 starts 125 pixels left of it.
    // Right and bottom alignment then run over the opposite edge in the same way.
    int64_t x = TheRect.Left;
    if (AlignHorizontal == ahCenter)
        x = TheRect.Left + (rw - w) / 2;
    else if (AlignHorizontal == ahRight)
        x = TheRect.Right - w;
    int64_t y = TheRect.Top;
    if (AlignVertical == avCenter)
        y = TheRect.Top + (rh - h) / 2;
    else if (AlignVertical == avBottom)
        y = TheRect.Bottom - h;
    return {Narrow(x), Narrow(y), Narrow(x + w), Narrow(y + h)};
}

void TCustomPrintJob::StretchBitmap(QPainter &TheCanvas, const TRect &TheRect, const QImage &Bitmap,
                                    TStretchMode StretchMode, TAlignHorizontal AlignHorizontal,
                                    TAlignVertical AlignVertical, TDrawTarget Target)
{
    if (Bitmap.isNull() || Bitmap.width() <= 0 || Bitmap.height() <= 0)
        return;
    const TRect R = Get_StretchRect(TheRect, Bitmap, StretchMode, AlignHorizontal, AlignVertical);
    // A printer with two colours gets the image reduced to a palette before it is drawn; previews
    // and other canvases keep the original.
    if (Target == dtPrint && PrinterOK() && Printer_Caps(Printer()).NumColors == 2) {
        DrawBitmap(TheCanvas, R, Bitmap.convertToFormat(QImage::Format_Indexed8), Target);
        return;
    }
    DrawBitmap(TheCanvas, R, Bitmap, Target);
}

void TCustomPrintJob::DrawTabbedText(QPainter &TheCanvas, int32_t X, int32_t Y, const QString &S)
{
    TabbedTextOutAvgChar(TheCanvas, X, Y, S, 8);
}

// ---------------------------------------------------------------------------
// Printing

void TCustomPrintJob::Print()
{
    PrintEx(1, FPageCount, FMultiDoc ? TPrintModes{pmMultiDoc} : TPrintModes{});
}

// Prints StartPage to EndPage, both included, as one document or, with pmMultiDoc, as one document
// per page. When AllowPrint refuses, neither StartPrint nor EndPrint is raised; otherwise both
// are, even for an empty range.
void TCustomPrintJob::PrintEx(int32_t StartPage, int32_t EndPage, TPrintModes PrintMode)
{
    if (!AllowPrint())
        return;
    // Cleared before StartPrint, so an abort left over from an earlier run does not count, while
    // one raised in the start handler does.
    FMustAbort = false;
    QPrinter &printer = Printer();
    Apply_PrinterOrientation();
    printer.setDocName(FTitle);
    StartPrint();

    const bool reverse = PrintMode.contains(pmReverse);
    // Computed in 64 bits because the distance between two page numbers may not fit in 32. Pages 3
    // to 5 give 3; an end before the start gives 0.
    const int64_t count64 = EndPage < StartPage ? 0 : int64_t(EndPage) - StartPage + 1;
    const bool multiDoc = PrintMode.contains(pmMultiDoc);
    const int32_t count = Narrow(count64);

    // An empty range opens no document, so that no blank sheet comes out.
    std::optional<TPrinterDocument> document;
    if (!multiDoc && count > 0)
        document.emplace(printer);
    int32_t printed = 0;
    for (int32_t i = 0; i < count; ++i) {
        // Reverse order runs down from the end: pages 3 to 5 come out as 5, 4, 3.
        const int32_t page = reverse ? EndPage - i : StartPage + i;
        // An abort is noticed between pages only. The loop ends, but the document is still closed
        // and EndPrint still raised below.
        if (FMustAbort) {
            FMustAbort = false;
            break;
        }
        // A sheet is started only for a page that is printed on it.
        std::optional<TPrinterDocument> ownDocument;
        if (multiDoc)
            ownDocument.emplace(printer);
        else if (printed > 0)
            document->NewPage();
        QPainter &canvas = multiDoc ? ownDocument->Canvas() : document->Canvas();
        StartPrintPage(page);
        Draw(canvas, page, dtPrint);
        EndPrintPage(page);
        if (multiDoc)
            ownDocument->End();
        ++printed;
        // Progress counts printed pages, not page numbers: pages 5 to 7 report 1, 2 and 3 of 3, in
        // reverse order too.
        PrintProgress(printed, 1, count);
        // Lets the user interface run between pages; this is where a click on a cancel button can
        // reach Abort.
        QCoreApplication::processEvents();
    }
    if (document)
        document->End();
    EndPrint();
}

void TCustomPrintJob::PrintDialog()
{
    // An owner that is not a widget casts to null, which gives a dialog without a parent.
    QPrintDialog dialog(&Printer(), qobject_cast<QWidget *>(parent()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, FPageCount);
    dialog.setFromTo(1, FPageCount);
    if (Exec_PrinterDialog(dialog) != QDialog::Accepted)
        return;
    int32_t fromPage = 1;
    int32_t toPage = FPageCount;
    // Choices other than a page range print the whole job.
    if (dialog.printRange() == QAbstractPrintDialog::PageRange) {
        fromPage = dialog.fromPage();
        toPage = dialog.toPage();
    }
    // The dialog may have switched printer or paper, so page size and margins are brought up to
    // date before printing.
    Update();
    FMustAbort = false;
    Printer().setDocName(FTitle);
    Update();
    PrinterSetupChange();
    PrintEx(fromPage, toPage, FMultiDoc ? TPrintModes{pmMultiDoc} : TPrintModes{});
}

void TCustomPrintJob::PrinterSetupDialog()
{
    if (Exec_PrinterSetupDialog(Printer(), qobject_cast<QWidget *>(parent())) != QDialog::Accepted)
        return;
    Update();
    PrinterSetupChange();
    Update();
}

void TCustomPrintJob::Abort()
{
    // Sets a flag only: the page being drawn is finished, and PrintEx stops before the next one.
    FMustAbort = true;
}

void TCustomPrintJob::PrinterSetupChange()
{
    if (OnPrinterSetupChange)
        OnPrinterSetupChange(this);
}

bool TCustomPrintJob::AllowPrint()
{
    bool allow = true;
    if (OnAllowPrint)
        OnAllowPrint(this, allow);
    return allow;
}

void TCustomPrintJob::StartPrint()
{
    if (OnStartPrint)
        OnStartPrint(this);
}

void TCustomPrintJob::EndPrint()
{
    if (OnEndPrint)
        OnEndPrint(this);
}

void TCustomPrintJob::PrintProgress(int32_t CurPage, int32_t MinPage, int32_t MaxPage)
{
    if (OnPrintProgress)
        OnPrintProgress(this, CurPage, MinPage, MaxPage);
}

void TCustomPrintJob::StartPrintPage(int32_t PageIndex)
{
    if (OnStartPrintPage)
        OnStartPrintPage(this, PageIndex);
}

void TCustomPrintJob::EndPrintPage(int32_t PageIndex)
{
    if (OnEndPrintPage)
        OnEndPrintPage(this, PageIndex);
}

// ---------------------------------------------------------------------------
// Updating

void TCustomPrintJob::Update()
{
    ApplyUpdates();
}

void TCustomPrintJob::ApplyUpdates()
{
    // Without a printer nothing goes out at all, neither to jobs and controls nor to OnUpdate.
    if (UpdateLocked() || !PrinterOK())
        return;
    // Page size first, then the margins that depend on it, and only then the listeners, so that
    // they see a settled layout. Margins that raise an exception end the update before anyone is
    // told.
    ResetToDefaultPage();
    if (!FMarginsChecked)
        CheckMargins(*FMargins);
    if (!UpdateJobsLocked()) {
        // Works on a copy, because an updated job may add or remove registrations. The guarded
        // pointers turn null if a listener is destroyed meanwhile, and a listener that throws does
        // not keep the others from their turn.
        const std::vector<QPointer<TCustomPrintJob>> jobs = FPrintJobs;
        for (const QPointer<TCustomPrintJob> &job : jobs) {
            try {
                if (job)
                    job->Update();
            } catch (...) {
            }
        }
    }
    if (!UpdateControlsLocked()) {
        const std::vector<QPointer<QWidget>> controls = FControls;
        for (const QPointer<QWidget> &control : controls) {
            try {
                Update_Control(control);
            } catch (...) {
            }
        }
    }
    if (OnUpdate)
        OnUpdate(this);
}

void TCustomPrintJob::Loaded()
{
    // CheckMargins does nothing while FLoading is set, so this counts only once that flag is off.
    CheckMargins(*FMargins);
}

// ---------------------------------------------------------------------------
// Setters

void TCustomPrintJob::Set_PageCount(int32_t aValue)
{
    // A job has at least one page. Clamping before the comparison means that 0 on a one-page job
    // is no change and causes no update.
    const int32_t value = std::max(aValue, int32_t(1));
    if (value == FPageCount)
        return;
    FPageCount = value;
    Update();
}

void TCustomPrintJob::Set_Margins(const TMargins &aValue)
{
    // The new margins are checked, not the ones they replace.
    TMargins margins = aValue;
    // May correct the copy, or throw, in which case the job keeps its old margins.
    CheckMargins(margins);
    FMargins->Assign(margins);
    // Checked just now: the user is not asked twice.
    FMarginsChecked = true;
    struct TClear
    {
        bool &Flag;
        // Reset by a destructor, so that the flag does not stay set and silence later checks if
        // Update throws.
        ~TClear() { Flag = false; }
    } clear{FMarginsChecked};
    Update();
}

void TCustomPrintJob::Set_MarginsUnits(TUnits aValue)
{
    if (aValue == FMarginsUnits)
        return;
    // Only the unit changes, not the numbers: 10 millimetres become 10 inches. Update then checks
    // the margins in their new meaning.
    FMarginsUnits = aValue;
    Update();
}

void TCustomPrintJob::Set_MarginsError(TMarginsError aValue)
{
    if (aValue == FMarginsError)
        return;
    FMarginsError = aValue;
    if (FMarginsError != meNone)
        CheckMargins(*FMargins);
}

void TCustomPrintJob::Set_Header(double aValue)
{
    if (aValue == FHeader)
        return;
    FHeader = aValue;
    Update();
}

void TCustomPrintJob::Set_HeaderUnits(TUnits aValue)
{
    if (aValue == FHeaderUnits)
        return;
    // The number stays as it is and is read in the new unit from now on.
    FHeaderUnits = aValue;
    Update();
}

void TCustomPrintJob::Set_Footer(double aValue)
{
    if (aValue == FFooter)
        return;
    FFooter = aValue;
    Update();
}

void TCustomPrintJob::Set_FooterUnits(TUnits aValue)
{
    if (aValue == FFooterUnits)
        return;
    // As with the header, the value is not converted.
    FFooterUnits = aValue;
    Update();
}

void TCustomPrintJob::Set_PageMode(TPageMode aValue)
{
    if (aValue == FPageMode)
        return;
    FPageMode = aValue;
    // Going to pmDefault replaces the page size with the printer's; going to pmCustom keeps the
    // current size as the starting point.
    ResetToDefaultPage();
    Update();
}

void TCustomPrintJob::Set_PageWidth(double aValue)
{
    if (aValue == FPageWidth)
        return;
    // Outside custom mode the given width is dropped and the printer's is read again, but
    // listeners are still updated.
    if (FPageMode == pmCustom)
        FPageWidth = aValue;
    else
        ResetToDefaultPage();
    Update();
}

void TCustomPrintJob::Set_PageHeight(double aValue)
{
    if (aValue == FPageHeight)
        return;
    // The same rule as for the width: only a custom page takes the value.
    if (FPageMode == pmCustom)
        FPageHeight = aValue;
    else
        ResetToDefaultPage();
    Update();
}

void TCustomPrintJob::Set_PageUnits(TUnits aValue)
{
    if (aValue == FPageUnits)
        return;
    FPageUnits = aValue;
    // A default page is measured again in the new unit. A custom one keeps its numbers, so 210
    // millimetres turn into 210 pixels.
    ResetToDefaultPage();
    Update();
}

void TCustomPrintJob::Set_Orientation(TPageOrientation aValue)
{
    if (aValue == FOrientation)
        return;
    FOrientation = aValue;
    // Passes the orientation to the printer and, for a default page, picks up the sheet size that
    // results.
    ResetToDefaultPage();
    Update();
}

void TCustomPrintJob::Set_Options(TJobOptionsSet aValue)
{
    if (aValue == FOptions)
        return;
    FOptions = aValue;
    // Switching joMargins on makes the margins count again, and the check inside Update is the
    // first to judge them.
    Update();
}

void TCustomPrintJob::Set_RelativeCoords(bool aValue)
{
    if (aValue == FRelativeCoords)
        return;
    // Changes only the coordinates handed to drawing code, which then start at 0, 0 in each area;
    // the areas stay where they are on the sheet.
    FRelativeCoords = aValue;
    Update();
}
