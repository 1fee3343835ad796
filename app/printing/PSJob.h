#pragma once

// The base of everything the program prints: a document of one or more pages
// laid out in device pixels of the current printer, drawn page by page on any
// canvas (the printer's, a preview's recording, a caller's) and sent to the
// printer. It owns the page geometry (sheet, printable area, margins, header,
// page and footer rectangles), converts between pixels, per cent, inches and
// millimetres, keeps the margins inside the printable area and tells
// dependent previews and multi jobs when its layout has changed.
//
// Every rectangle is in printer pixels with its origin at the corner of the
// physical sheet, right and bottom exclusive as on the platform. Without a
// usable printer the device is a sheet of 2000 by 3000 pixels at 300 dpi.

#include "MVLib/K_Utils.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPrinter;
class TCustomPrintJob;

enum TDrawTarget : int32_t
{
    dtPrint,
    dtPreview,
    dtMetaPreview,
    dtExternal
};

enum TDrawArea : int32_t
{
    daHeader,
    daPage,
    daFooter
};
using TDrawAreas = TSet<TDrawArea>;

enum TUnits : int32_t
{
    unPixels,
    unPercents,
    unInches,
    unMillimeters
};

enum TDirection : int32_t
{
    dirHorizontal,
    dirVertical
};

enum TPageMode : int32_t
{
    pmDefault, // page size from the printer
    pmCustom
};

enum TPageOrientation : int32_t
{
    orDefault,
    orPortrait,
    orLandscape
};

enum TJobOptions : int32_t
{
    joMargins,
    joHeader,
    joFooter
};
using TJobOptionsSet = TSet<TJobOptions>;

enum TStretchMode : int32_t
{
    sm1x1,
    smFit,
    smStretch,
    sm50,
    sm75,
    sm125,
    sm150,
    sm175,
    sm200
};

enum TAlignHorizontal : int32_t
{
    ahLeft,
    ahCenter,
    ahRight
};

enum TAlignVertical : int32_t
{
    avTop,
    avCenter,
    avBottom
};

enum TPrintMode : int32_t
{
    pmReverse,
    pmMultiDoc
};
using TPrintModes = TSet<TPrintMode>;

enum TMarginsError : int32_t
{
    meNone,
    meAutoFix,
    meMessageBox,
    meException
};

// Events name their job as the library's sender (a TCustomPrintJob).
using TAllowEvent = std::function<void(TSender Sender, bool &Allow)>;
using TInitDrawEvent = std::function<void(TSender Sender, QPainter &TheCanvas, TDrawTarget Target)>;
using TDrawEvent = std::function<void(TSender Sender, QPainter &TheCanvas, int32_t PageIndex,
                                      const TRect &TheRect, TDrawArea Area, TDrawTarget Target)>;
using TPSProgressEvent = std::function<void(TSender Sender, int32_t Pos, int32_t Min, int32_t Max)>;
using TPageNotifyEvent = std::function<void(TSender Sender, int32_t PageIndex)>;

// Margins in the unit of the owning job's MarginsUnits.
class TMargins
{
public:
    double Left() const { return FLeft; }
    double Top() const { return FTop; }
    double Right() const { return FRight; }
    double Bottom() const { return FBottom; }
    void Set_Left(double aValue) { FLeft = aValue; }
    void Set_Top(double aValue) { FTop = aValue; }
    void Set_Right(double aValue) { FRight = aValue; }
    void Set_Bottom(double aValue) { FBottom = aValue; }
    void Assign(const TMargins &aSource) { *this = aSource; }
    bool operator==(const TMargins &) const = default;

private:
    double FLeft = 0;
    double FTop = 0;
    double FRight = 0;
    double FBottom = 0;
};

class EPrintJobException : public EMVException
{
public:
    using EMVException::EMVException;
};

// A control that keeps a rendering of a job (a preview) refreshes itself in
// its Update when the job changes; any other control is only repainted.
class TUpdatableControl
{
public:
    virtual void Update() = 0;

protected:
    ~TUpdatableControl() = default;
};
// The platform's Update of a control: Update where the control has one,
// else a repaint.
void Update_Control(QWidget *aControl);

class TCustomPrintJob : public QObject
{
    Q_OBJECT

public:
    explicit TCustomPrintJob(QObject *AOwner);
    ~TCustomPrintJob() override;

    // --- Printer and device values
    virtual bool PrinterOK() const;
    int32_t DPIX() const;
    int32_t DPIY() const;
    int32_t PhysicalPageWidth() const;
    int32_t PhysicalPageHeight() const;
    // True when the printer reports its last run as aborted.
    bool Aborted() const;

    static double InchToMm(double Inches);
    static double MmToInch(double Mm);
    double InchToPix(double Inches, TDirection Direction) const;
    double PixToInch(double Pixels, TDirection Direction) const;
    double MmToPix(double Mm, TDirection Direction) const;
    double PixToMm(double Pixels, TDirection Direction) const;
    // Source in ToUnits, rounded to whole pixels, 0.01 mm, 0.001 inch or
    // 0.001 per cent; per cent is a share of FullRange pixels.
    double ConvertUnits(double Source, TUnits FromUnits, TUnits ToUnits, TDirection Dir,
                        double FullRange) const;
    // Left and right against PageWidth, top and bottom against PageHeight.
    void ConvertMargins(TMargins &M, TUnits FromUnits, TUnits ToUnits) const;

    // --- Geometry
    virtual TRect GetSheetRect();
    virtual TRect GetPrintableRect();
    virtual TRect GetMarginRect();
    virtual TRect GetHeaderRect();
    virtual TRect GetPageRect();
    virtual TRect GetFooterRect();
    virtual void ResetToDefaultPage();

    // --- Locks; unlocking never updates by itself
    void LockUpdate();
    void UnlockUpdate();
    void LockJobsUpdate();
    void UnlockJobsUpdate();
    void LockControlsUpdate();
    void UnlockControlsUpdate();
    void LockDraw();
    void UnlockDraw();
    bool UpdateLocked() const { return FUpdateLocker > 0; }
    bool UpdateJobsLocked() const { return FUpdateJobsLocker > 0; }
    bool UpdateControlsLocked() const { return FUpdateControlsLocker > 0; }
    bool DrawLocked() const { return FDrawLocker > 0; }

    // --- Dependants told of every update (not owned)
    void AddControlNotification(QWidget *AControl);
    void DeleteControlNotification(QWidget *AControl);
    void AddPrintJobNotification(TCustomPrintJob *APrintJob);
    void DeletePrintJobNotification(TCustomPrintJob *APrintJob);

    // --- Drawing
    virtual TCustomPrintJob *ActiveInstance(int32_t PageIndex);
    virtual void PaintTo(QPainter &TheCanvas, int32_t PageIndex);
    // Arial 10 pt black, black cosmetic pen, solid white brush; the sheet is
    // filled white. Text is written on the brush colour (opaque background)
    // as long as the brush is solid.
    virtual void InitDraw(QPainter &TheCanvas, TDrawTarget Target);
    virtual void Draw(QPainter &TheCanvas, int32_t PageIndex, TDrawTarget Target);
    virtual void DrawArea(QPainter &TheCanvas, int32_t PageIndex, const TRect &TheRect,
                          TDrawArea Area, TDrawTarget Target);
    void DrawBitmap(QPainter &TheCanvas, const TRect &TheRect, const QImage &Bitmap,
                    TDrawTarget Target);
    void StretchBitmap(QPainter &TheCanvas, const TRect &TheRect, const QImage &Bitmap,
                       TStretchMode StretchMode, TAlignHorizontal AlignHorizontal,
                       TAlignVertical AlignVertical, TDrawTarget Target);
    // The rectangle StretchBitmap draws the bitmap into; empty for an empty
    // bitmap.
    TRect Get_StretchRect(const TRect &TheRect, const QImage &Bitmap, TStretchMode StretchMode,
                          TAlignHorizontal AlignHorizontal, TAlignVertical AlignVertical) const;
    // S at (X, Y) with a tab stop every 8 average characters from x = 0.
    void DrawTabbedText(QPainter &TheCanvas, int32_t X, int32_t Y, const QString &S);
    // The font as the printer sizes it: its point size turned into pixels at
    // the printer's vertical resolution, so that text keeps its size on any
    // canvas that draws in printer pixels.
    void Set_CanvasFont(QPainter &TheCanvas, const QFont &aFont) const;

    // --- Printing
    virtual void Print();
    void PrintEx(int32_t StartPage, int32_t EndPage, TPrintModes PrintMode);
    virtual void PrintDialog();
    virtual void PrinterSetupDialog();
    virtual void Abort();
    virtual void PrinterSetupChange();
    virtual bool AllowPrint();
    virtual void StartPrint();
    virtual void EndPrint();
    virtual void PrintProgress(int32_t CurPage, int32_t MinPage, int32_t MaxPage);
    virtual void StartPrintPage(int32_t PageIndex);
    virtual void EndPrintPage(int32_t PageIndex);

    // --- Updating
    virtual void Update();
    virtual void ApplyUpdates();
    // After the job's settings were read in one go: the margins are checked.
    virtual void Loaded();

    // --- Properties
    bool MultiDoc() const { return FMultiDoc; }
    void Set_MultiDoc(bool aValue) { FMultiDoc = aValue; }
    int32_t PageCount() const { return FPageCount; }
    void Set_PageCount(int32_t aValue);
    QString Title() const { return FTitle; }
    void Set_Title(const QString &aValue) { FTitle = aValue; }
    // The margins object itself: what is written into it takes effect at the
    // next Update, unchecked until then.
    TMargins &Margins() { return *FMargins; }
    const TMargins &Margins() const { return *FMargins; }
    void Set_Margins(const TMargins &aValue);
    TUnits MarginsUnits() const { return FMarginsUnits; }
    void Set_MarginsUnits(TUnits aValue);
    TMarginsError MarginsError() const { return FMarginsError; }
    void Set_MarginsError(TMarginsError aValue);
    double Header() const { return FHeader; }
    void Set_Header(double aValue);
    TUnits HeaderUnits() const { return FHeaderUnits; }
    void Set_HeaderUnits(TUnits aValue);
    double Footer() const { return FFooter; }
    void Set_Footer(double aValue);
    TUnits FooterUnits() const { return FFooterUnits; }
    void Set_FooterUnits(TUnits aValue);
    TPageMode PageMode() const { return FPageMode; }
    void Set_PageMode(TPageMode aValue);
    double PageWidth() const { return FPageWidth; }
    void Set_PageWidth(double aValue);
    double PageHeight() const { return FPageHeight; }
    void Set_PageHeight(double aValue);
    TUnits PageUnits() const { return FPageUnits; }
    void Set_PageUnits(TUnits aValue);
    TPageOrientation Orientation() const { return FOrientation; }
    void Set_Orientation(TPageOrientation aValue);
    TJobOptionsSet Options() const { return FOptions; }
    void Set_Options(TJobOptionsSet aValue);
    bool RelativeCoords() const { return FRelativeCoords; }
    void Set_RelativeCoords(bool aValue);
    TDrawAreas DefaultDrawing() const { return FDefaultDrawing; }
    void Set_DefaultDrawing(TDrawAreas aValue) { FDefaultDrawing = aValue; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TInitDrawEvent OnInitDraw;
    TDrawEvent OnDraw;
    TNotifyEvent OnPrinterSetupChange;
    TAllowEvent OnAllowPrint;
    TNotifyEvent OnStartPrint;
    TNotifyEvent OnEndPrint;
    TPSProgressEvent OnPrintProgress;
    TPageNotifyEvent OnStartPrintPage;
    TPageNotifyEvent OnEndPrintPage;
    TNotifyEvent OnUpdate;

protected:
    // Keeps M inside the printable area as MarginsError says; fixes are
    // written into M and then into the job's margins.
    void CheckMargins(TMargins &M);
    // The sheet rectangle narrowed by M (in MarginsUnits) when the job has
    // margins.
    TRect MarginRectOf(const TMargins &M);
    // Round of a converted length, raising ERangeError for one that no pixel
    // count holds.
    int32_t PixelsOf(double aValue, TUnits aUnits, TDirection aDir, double aFullRange) const;
    // The printer this job prints on.
    static QPrinter &Printer();
    void Apply_PrinterOrientation();

    // Set while the job's settings are being read in one go; the margins are
    // left unchecked meanwhile.
    bool FLoading = false;

private:
    // Set while the margins just given to Set_Margins are applied.
    bool FMarginsChecked = false;
    bool FMustAbort = false;
    int32_t FUpdateLocker = 0;
    int32_t FUpdateJobsLocker = 0;
    int32_t FUpdateControlsLocker = 0;
    int32_t FDrawLocker = 0;
    std::vector<QPointer<QWidget>> FControls;
    std::vector<QPointer<TCustomPrintJob>> FPrintJobs;
    bool FMultiDoc = false;
    int32_t FPageCount = 1;
    QString FTitle;
    std::unique_ptr<TMargins> FMargins;
    TUnits FMarginsUnits = unPixels;
    TMarginsError FMarginsError = meAutoFix;
    double FHeader = 0;
    TUnits FHeaderUnits = unPixels;
    double FFooter = 0;
    TUnits FFooterUnits = unPixels;
    TPageMode FPageMode = pmDefault;
    double FPageWidth = 0;
    double FPageHeight = 0;
    TUnits FPageUnits = unPixels;
    TPageOrientation FOrientation = orDefault;
    TJobOptionsSet FOptions;
    bool FRelativeCoords = false;
    TDrawAreas FDefaultDrawing{daHeader, daPage, daFooter};
};
