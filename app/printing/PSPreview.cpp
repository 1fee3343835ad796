/*
 * Lays one page of a print job out as paper in a scroll box and plays a recording of that page
 * onto it. Setters for the job, page, view mode, scale and shadow size end in
 * TCustomPreview::Update, which sizes the paper in Layout_Paper, records the page at printer
 * resolution in Render_Page and then tells the linked controls. TDrawPanel::paintEvent replays
 * that recording, so scrolling and repainting do not run the job's drawing again. The view scale
 * is an input in vmCustom and a result in the two fitted modes. Keys, wheel and mouse drags all
 * work through the scroll bars of the same box.
 */
#include "app/printing/PSPreview.h"

#include "MVLib/K_Procs_Canvas.h"
#include "platform/P_Printer.h"
#include "platform/P_PrinterDevice.h"
#include "MVLib/K_Procs_Screen.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t cScrollIncrement = 8;

int32_t Screen_DPIX()
{
    TPoint P;
    Get_ScreenDPI(P);
    // A screen that reports no resolution counts as 96 DPI. The layout divides by this value when
    // it works out the view scale, so it must not be zero.
    return P.X > 0 ? P.X : 96;
}

int32_t Screen_DPIY()
{
    TPoint P;
    Get_ScreenDPI(P);
    return P.Y > 0 ? P.Y : 96;
}

// A length of the paper in panel pixels, safe for any ratio the job reports.
int32_t Safe_Round(double x)
{
    // The test comes before the clamp because std::clamp lets a NaN through, and the limits below
    // keep the conversion to an integer in range.
    if (!std::isfinite(x))
        return 0;
    return Round_Int(std::clamp(x, -1.0e6, 1.0e6));
}

double Ratio(double a, double b)
{
    // A zero or negative divisor gives 1.0, so a job that reports no paper size is laid out as a
    // square instead of dividing by zero.
    return b > 0 ? a / b : 1.0;
}

} // namespace

int32_t Get_ZoomStepAbove(int32_t Scale)
{
    // Relies on Preview_ZoomSteps being in ascending order. The comparison is strict, so a scale
    // that already is a step moves on: 33 gives 50, 50 gives 75 and 1000 gives 0.
    for (int32_t step : Preview_ZoomSteps)
        if (step > Scale)
            return step;
    return 0;
}

int32_t Get_ZoomStepBelow(int32_t Scale)
{
    // Walks the steps from the largest down, so the first match is the nearest below: 33 gives 25,
    // 25 gives 10 and 10 gives 0.
    for (auto it = Preview_ZoomSteps.rbegin(); it != Preview_ZoomSteps.rend(); ++it)
        if (*it < Scale)
            return *it;
    return 0;
}

QString Get_PreviewScaleText(TViewMode Mode, int32_t Scale)
{
    switch (Mode) {
    case vmWholePage:
        return QStringLiteral("Whole page (%1%)").arg(Scale);
    case vmPageWidth:
        return QStringLiteral("Page width (%1%)").arg(Scale);
    case vmCustom:
        break;
    }
    return QString::number(Scale) + QLatin1Char('%');
}

// ---------------------------------------------------------------------------

TSpecialScrollBox::TSpecialScrollBox(QWidget *aParent) : QScrollArea(aParent)
{
    setObjectName(QStringLiteral("ScrollBox"));
    setFrameShape(QFrame::NoFrame);
    // The box takes no focus, which leaves the keyboard to the preview and its own key handling.
    setFocusPolicy(Qt::NoFocus);
    // Layout_Paper sizes the sheet itself. A resizable widget would be stretched to the viewport
    // and lose its scroll range.
    setWidgetResizable(false);
    horizontalScrollBar()->setSingleStep(cScrollIncrement);
    verticalScrollBar()->setSingleStep(cScrollIncrement);
    // Tracking starts off to agree with the initial FScrollTracking; Set_ScrollTracking changes
    // the two together.
    horizontalScrollBar()->setTracking(false);
    verticalScrollBar()->setTracking(false);
}

// ---------------------------------------------------------------------------

TDrawPanel::TDrawPanel(TCustomPreview *aPreview, QWidget *aParent)
    : QWidget(aParent), FPreview(aPreview)
{
    setObjectName(QStringLiteral("PreviewPage"));
    setGeometry(8, 8, 46, 67);
    // Qt may skip erasing the background because paintEvent fills the whole panel itself. A new
    // path through paintEvent has to keep doing so.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDrawPanel::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    const QColor panelColor = Color_ToQColor(FPreview ? FPreview->Color() : 0x808080);
    TCustomPrintJob *job = FPreview ? FPreview->PrintJob() : nullptr;
    if (!job) {
        canvas.fillRect(rect(), panelColor);
        return;
    }
    TCustomPrintJob &J = *job->ActiveInstance(FPreview->PageIndex());
    J.ResetToDefaultPage();

    const int32_t S = FPreview->ShadowSize();
    // Platform rectangles here: right and bottom exclusive.
    const QRect C = rect();
    // The paper is the panel less a strip of S pixels at the right and bottom, which is left for
    // the shadow.
    const QRect P(C.left(), C.top(), C.width() - S, C.height() - S);
    canvas.fillRect(C, panelColor);

    // The printable area of the paper, from the printer's device capabilities.
    const TPrinterCaps caps = Printer_Caps(Current_Printer());
    // Without usable device capabilities the printable area is the paper inside its one pixel
    // frame, so no white border is painted over the page.
    QRect A = P.adjusted(1, 1, -1, -1);
    if (caps.PhysicalWidth > 0 && caps.PhysicalHeight > 0) {
        const int64_t pw = P.width();
        const int64_t ph = P.height();
        // Scales the printer's margins and printable size to panel pixels. With a physical width
        // of 5000, an offset of 100 and paper 500 pixels wide, the left margin is 100 * 500 / 5000
        // = 10 pixels. The 64-bit factors keep the products from overflowing.
        A = QRect(A.left() + static_cast<int>(caps.PhysicalOffsetX * pw / caps.PhysicalWidth),
                  A.top() + static_cast<int>(caps.PhysicalOffsetY * ph / caps.PhysicalHeight),
                  static_cast<int>(caps.HorzRes * pw / caps.PhysicalWidth),
                  static_cast<int>(caps.VertRes * ph / caps.PhysicalHeight));
    }

    if (S > 0) {
        QPainterPath shadow;
        // The shadow has the paper's size but lies S pixels lower and to the right. Taking the
        // paper away from it leaves just the strips that show.
        shadow.addRect(QRect(C.left() + S, C.top() + S, C.width() - S, C.height() - S));
        QPainterPath paper;
        paper.addRect(P);
        canvas.fillPath(shadow.subtracted(paper), Color_ToQColor(FPreview->ShadowColor()));
    }

    // The page, stretched from printer pixels onto the paper.
    const QRect inner = P.adjusted(1, 1, -1, -1);
    // Both recorded sizes are divisors below, and they stay zero until Render_Page has run.
    if (FMetaWidth > 0 && FMetaHeight > 0 && inner.width() > 0 && inner.height() > 0) {
        canvas.save();
        canvas.setClipRect(inner);
        canvas.translate(inner.left(), inner.top());
        canvas.scale(double(inner.width()) / FMetaWidth, double(inner.height()) / FMetaHeight);
        canvas.setRenderHint(QPainter::SmoothPixmapTransform);
        canvas.drawPicture(0, 0, FMetafile);
        canvas.restore();
    }

    // Frame and the white unprintable border, outside the printable area.
    QPainterPath border;
    border.addRect(P);
    QPainterPath printable;
    printable.addRect(A);
    canvas.save();
    // This runs after the page is played, so whatever the job drew in the unprintable margins is
    // covered with white, as the printer would leave it.
    canvas.setClipPath(border.subtracted(printable));
    canvas.setPen(QPen(Qt::black, 0));
    canvas.setBrush(Qt::white);
    // One pixel less each way, because an outline drawn by QPainter reaches one pixel past the
    // rectangle's width and height.
    canvas.drawRect(P.adjusted(0, 0, -1, -1));
    canvas.restore();
}

void TDrawPanel::mousePressEvent(QMouseEvent *aEvent)
{
    if (FPreview) {
        FPreview->setFocus(Qt::MouseFocusReason);
        if (FPreview->DragScroll() && aEvent->button() == Qt::LeftButton) {
            FDragging = true;
            grabMouse(Qt::SizeAllCursor);
            // The grab point is kept in panel coordinates, which is what mouseMoveEvent compares
            // against.
            Drag = {aEvent->position().toPoint().x(), aEvent->position().toPoint().y()};
        }
    }
    QWidget::mousePressEvent(aEvent);
}

void TDrawPanel::mouseMoveEvent(QMouseEvent *aEvent)
{
    if (FDragging && FPreview) {
        // The panel moves with the scroll positions, so the mouse position in
        // it tells how far the page still is from under the pointer.
        const QPoint p = aEvent->position().toPoint();
        QScrollBar *h = FPreview->ScrollBox()->horizontalScrollBar();
        QScrollBar *v = FPreview->ScrollBox()->verticalScrollBar();
        // Pressed at x = 100 and now at 90, the scroll value grows by 10. The panel then shifts
        // left by 10, which brings the grabbed point back under the pointer, so Drag needs no
        // updating.
        h->setValue(h->value() - p.x() + Drag.X);
        v->setValue(v->value() - p.y() + Drag.Y);
    }
    QWidget::mouseMoveEvent(aEvent);
}

void TDrawPanel::mouseReleaseEvent(QMouseEvent *aEvent)
{
    if (FDragging) {
        FDragging = false;
        releaseMouse();
    }
    QWidget::mouseReleaseEvent(aEvent);
}

// ---------------------------------------------------------------------------

TCustomPreview::TCustomPreview(QWidget *aOwner) : QWidget(aOwner)
{
    setObjectName(QStringLiteral("Preview"));
    resize(100, 150);
    setFocusPolicy(Qt::StrongFocus);
    FScrollBox = new TSpecialScrollBox(this);
    FSheet = new QWidget;
    FSheet->setObjectName(QStringLiteral("PreviewSheet"));
    FSheet->setAutoFillBackground(true);
    // The scroll box takes ownership of the sheet here, which is why the sheet is created without
    // a parent.
    FScrollBox->setWidget(FSheet);
    FScrollBox->setGeometry(rect());
    FPage = new TDrawPanel(this, FSheet);
    FPage->hide();
    setAccessibleName(QStringLiteral("Print preview"));
    // Has to follow the creation of the scroll box, sheet and page, since Set_Color touches all
    // three.
    Set_Color(FColor);
    // The wheel is caught on both the viewport and the paper, so it scrolls at the preview's own
    // rate wherever the pointer is.
    FScrollBox->viewport()->installEventFilter(this);
    FPage->installEventFilter(this);
}

bool Link_Preview(QWidget *aControl, QPointer<TCustomPreview> &aLink, TCustomPreview *Value,
                  const std::function<void()> &aGone)
{
    if (aLink == Value)
        return false;
    // The old preview is let go of completely first. If its destroyed connection stayed, its end
    // would later clear a link that already points to another preview.
    if (aLink) {
        aLink->DeleteControlNotification(aControl);
        QObject::disconnect(aLink, &QObject::destroyed, aControl, nullptr);
    }
    aLink = Value;
    // The handler keeps a reference to aLink, so the variable has to live as long as aControl
    // does, as a member of it would. With aControl as the context, Qt drops the connection when
    // the control goes.
    if (aLink) {
        aLink->AddControlNotification(aControl);
        // The preview is half gone when it says so: only let go of it.
        QObject::connect(aLink, &QObject::destroyed, aControl, [&aLink, aGone] {
            aLink = nullptr;
            aGone();
        });
    }
    return true;
}

TCustomPreview::~TCustomPreview()
{
    // The job may outlive the preview and must not keep it on its list. FPrintJob is null if the
    // job went first.
    if (FPrintJob)
        FPrintJob->DeleteControlNotification(this);
}

void TCustomPreview::AddControlNotification(QWidget *aControl)
{
    // Adding a control twice has no effect, so one removal is enough.
    if (aControl && !FControls.contains(aControl))
        FControls.append(aControl);
}

void TCustomPreview::DeleteControlNotification(QWidget *aControl)
{
    FControls.removeAll(aControl);
}

void TCustomPreview::Set_PrintJob(TCustomPrintJob *Value)
{
    if (FPrintJob == Value)
        return;
    // Both ties to the old job are cut, otherwise its destruction would clear FPrintJob while that
    // points to the new one.
    if (FPrintJob) {
        FPrintJob->DeleteControlNotification(this);
        disconnect(FPrintJob, &QObject::destroyed, this, nullptr);
    }
    FPrintJob = Value;
    if (FPrintJob) {
        FPrintJob->AddControlNotification(this);
        connect(FPrintJob, &QObject::destroyed, this, [this] {
            FPrintJob = nullptr;
            FPage->hide();
            Update();
        });
    }
    // A page index that is already 1 makes no refresh here, so the explicit Update below is needed
    // to record the new job's page.
    Set_PageIndex(1);
    FPage->setVisible(FPrintJob != nullptr);
    Update();
}

void TCustomPreview::Set_PageIndex(int32_t Value)
{
    // Callers may step past either end: page 0 becomes 1, and one past the last stays on the last.
    // The inner max keeps the clamp's bounds in order for a job with no pages.
    if (FPrintJob)
        Value = std::clamp(Value, 1, std::max(1, FPrintJob->PageCount()));
    else
        Value = 1;
    if (Value != FPageIndex) {
        FPageIndex = Value;
        FScrollBox->horizontalScrollBar()->setValue(0);
        FScrollBox->verticalScrollBar()->setValue(0);
        Update();
    }
    // Runs even when the clamped page is the one already shown, so a handler must not take it as
    // proof of a change.
    if (OnPageChanged)
        OnPageChanged(this);
}

void TCustomPreview::Set_ViewMode(TViewMode Value)
{
    if (Value == FViewMode)
        return;
    FViewMode = Value;
    // Matters when entering vmCustom, where a fitted scale may lie outside the zoom limits: 7
    // becomes 10. In the other modes Set_ViewScale returns at once.
    Set_ViewScale(FViewScale);
    Update();
}

void TCustomPreview::Set_ViewScale(int32_t Value)
{
    // The fitted modes work out their own scale in Layout_Paper, so a value set from outside is
    // ignored there.
    if (FViewMode != vmCustom)
        return;
    Value = std::clamp(Value, Preview_MinZoom, Preview_MaxZoom);
    if (Value == FViewScale)
        return;
    FViewScale = Value;
    Update();
}

void TCustomPreview::ZoomIn()
{
    // Switching first keeps the fitted scale as the starting point: from a whole page at 33%,
    // zooming in gives 50%. At the largest step the scale stays, but the mode is custom from then
    // on.
    Set_ViewMode(vmCustom);
    if (const int32_t step = Get_ZoomStepAbove(FViewScale))
        Set_ViewScale(step);
}

void TCustomPreview::ZoomOut()
{
    Set_ViewMode(vmCustom);
    if (const int32_t step = Get_ZoomStepBelow(FViewScale))
        Set_ViewScale(step);
}

void TCustomPreview::Set_Color(TColor Value)
{
    // There is no early return for an equal colour, because the constructor and Update call this
    // to apply the current one.
    FColor = Value;
    QPalette pal = FSheet->palette();
    pal.setColor(QPalette::Window, Color_ToQColor(Value));
    FSheet->setPalette(pal);
    FScrollBox->setPalette(pal);
    FScrollBox->viewport()->setPalette(pal);
    FScrollBox->viewport()->setAutoFillBackground(true);
    FPage->update();
}

void TCustomPreview::Set_ShadowColor(TColor Value)
{
    if (Value == FShadowColor)
        return;
    FShadowColor = Value;
    FPage->update();
}

void TCustomPreview::Set_ShadowSize(int32_t Value)
{
    Value = std::clamp(Value, 0, 100);
    if (Value == FShadowSize)
        return;
    FShadowSize = Value;
    // The shadow takes part in the panel's size, so a new size needs a full layout, where a new
    // colour needs just a repaint.
    Update();
}

void TCustomPreview::Set_ScrollTracking(bool Value)
{
    FScrollTracking = Value;
    FScrollBox->horizontalScrollBar()->setTracking(Value);
    FScrollBox->verticalScrollBar()->setTracking(Value);
}

QString TCustomPreview::ScaleText() const
{
    return Get_PreviewScaleText(FViewMode, FViewScale);
}

QString TCustomPreview::PageText() const
{
    if (!FPrintJob)
        return {};
    return QStringLiteral("Page %1 of %2").arg(FPageIndex).arg(FPrintJob->PageCount());
}

int32_t TCustomPreview::DPIX() const
{
    if (!FPrintJob)
        return Screen_DPIX();
    TCustomPrintJob &J = *FPrintJob->ActiveInstance(FPageIndex);
    // Takes the shadow and the two frame pixels off the panel to get the width of the page itself.
    const int64_t paper = FPage->width() - FShadowSize - 2;
    const int64_t physical = J.PhysicalPageWidth();
    if (paper <= 0 || physical <= 0)
        return Screen_DPIX();
    // A page 850 pixels wide for 5100 printer pixels at 600 DPI gives 850 * 600 / 5100 = 100.
    // Multiplying first in 64 bits keeps the precision and avoids overflow.
    return static_cast<int32_t>(paper * J.DPIX() / physical);
}

int32_t TCustomPreview::DPIY() const
{
    if (!FPrintJob)
        return Screen_DPIY();
    TCustomPrintJob &J = *FPrintJob->ActiveInstance(FPageIndex);
    const int64_t paper = FPage->height() - FShadowSize - 2;
    const int64_t physical = J.PhysicalPageHeight();
    if (paper <= 0 || physical <= 0)
        return Screen_DPIY();
    return static_cast<int32_t>(paper * J.DPIY() / physical);
}

void TCustomPreview::Update()
{
    if (FUpdating)
        return;
    // With no job, or a printer that is not ready, the paper disappears, and neither the linked
    // controls nor OnUpdate are told.
    if (!FPrintJob || !FPrintJob->PrinterOK()) {
        FPage->hide();
        return;
    }
    // Recording the page may make the job update its controls again.
    FUpdating = true;
    // Clears the flag however the function ends. If an exception from the job's drawing left it
    // set, later calls to Update would return at once.
    struct Guard
    {
        bool &Flag;
        ~Guard() { Flag = false; }
    } guard{FUpdating};

    // The job may have lost pages since the index was set. The field is corrected directly,
    // because Set_PageIndex would call back into Update.
    if (FPageIndex > FPrintJob->PageCount())
        FPageIndex = std::max(1, FPrintJob->PageCount());
    Set_Color(FColor);

    TCustomPrintJob &J = *FPrintJob->ActiveInstance(FPageIndex);
    // Both sizes are in printer pixels, converted from the job's own page units; the layout uses
    // their ratio and, for a custom zoom, the width itself.
    const double wPx =
        J.ConvertUnits(J.PageWidth(), J.PageUnits(), unPixels, dirHorizontal, J.PhysicalPageWidth());
    const double hPx =
        J.ConvertUnits(J.PageHeight(), J.PageUnits(), unPixels, dirVertical, J.PhysicalPageHeight());
    try {
        Layout_Paper(J, wPx, hPx);
    } catch (...) {
        // A paper the layout cannot handle still gets its page recorded.
    }
    Render_Page(J);
    // A reader hears which page is shown and at what scale.
    FPage->setAccessibleName(PageText());
    FPage->setAccessibleDescription(ScaleText());
    Notify_Controls();
    if (OnUpdate)
        OnUpdate(this);
}

void TCustomPreview::Layout_Paper(TCustomPrintJob &J, double wPx, double hPx)
{
    const int32_t S = FShadowSize;
    QScrollBar *hBar = FScrollBox->horizontalScrollBar();
    QScrollBar *vBar = FScrollBox->verticalScrollBar();
    const int32_t screenDPI = Screen_DPIX();
    // The paper keeps the ratio wPx : hPx inside its shadow and frame.
    auto heightFor = [&](int32_t width) { return S + 2 + Safe_Round((width - S - 2) * Ratio(hPx, wPx)); };
    auto widthFor = [&](int32_t height) { return S + 2 + Safe_Round((height - S - 2) * Ratio(wPx, hPx)); };

    int32_t left = 8, top = 8, width = 0, height = 0;
    switch (FViewMode) {
    case vmWholePage: {
        // The policies are set before Client_Size is asked, since the size it returns depends on
        // whether the bars are shown.
        FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const QSize client = Client_Size();
        // Tries the full height first, leaving 8 pixels above and below. With a client of 600 x
        // 834, a shadow of 8 and paper half as wide as high, the height is 810, the width 10 + 800
        // / 2 = 410, and the panel is centred at 95, 12.
        height = client.height() - 16 - S;
        width = widthFor(height);
        // Paper too wide for the box is fitted by its width instead, and the height follows from
        // that.
        if (client.width() - 16 < width) {
            width = client.width() - 16;
            height = heightFor(width);
        }
        FSheet->resize(client);
        left = (client.width() - width) / 2;
        top = (client.height() - height) / 2;
        break;
    }
    case vmPageWidth: {
        FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const int32_t barWidth = FScrollBox->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // The vertical bar is shown permanently in this mode, so its width can be taken off
        // beforehand and the paper does not change size when a bar appears. Of the 20 pixels, 8
        // lie to the left of the paper and 12 to the right.
        width = FScrollBox->width() - barWidth - 20;
        height = heightFor(width);
        FSheet->resize(std::max(1, FScrollBox->width() - barWidth), height + 16);
        break;
    }
    case vmCustom: {
        FScrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        FScrollBox->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        const int32_t printerDPI = std::max(1, J.DPIX());
        // Converts printer pixels to screen pixels at the chosen zoom: 4800 pixels at 600 DPI,
        // shown at 50% on a 96 DPI screen, come to 384 before the two are added. As wPx is a
        // double, nothing is cut off along the way.
        width = Safe_Round(wPx * FViewScale * screenDPI / printerDPI / 100.0) + 2;
        height = heightFor(width);
        const QSize client = Client_Size();
        const int32_t hRange = width + 16;
        const int32_t vRange = height + 16;
        // Paper smaller than the box is centred, separately in each direction; otherwise it keeps
        // a margin of 8 pixels.
        left = hRange < client.width() ? (client.width() - width) / 2 : 8;
        top = vRange < client.height() ? (client.height() - height) / 2 : 8;
        FSheet->resize(std::max(hRange, client.width()), std::max(vRange, client.height()));
        break;
    }
    }
    // Page width keeps its scroll position through a refresh, while the other two modes return to
    // the top left corner.
    if (FViewMode != vmPageWidth) {
        hBar->setValue(0);
        vBar->setValue(0);
    }
    // A very small window makes the computed sizes negative, so they are cut off at zero.
    FPage->setGeometry(left, top, std::max(0, width), std::max(0, height));

    // In the fitted modes the scale is worked back from the panel's width, so the scale text, the
    // zoom buttons and the next zoom step have a real percentage to start from.
    if (FViewMode != vmCustom && wPx > 0)
        FViewScale = Safe_Round(FPage->width() * 100.0 * J.DPIX() / wPx / screenDPI);
}

QSize TCustomPreview::Client_Size() const
{
    // From the box's own size: its viewport follows only once the box is
    // shown.
    return FScrollBox->maximumViewportSize();
}

void TCustomPreview::Render_Page(TCustomPrintJob &J)
{
    J.ResetToDefaultPage();
    // paintEvent divides by these sizes, so they have to be the ones the page is recorded with.
    FPage->FMetaWidth = J.PhysicalPageWidth();
    FPage->FMetaHeight = J.PhysicalPageHeight();
    FPage->FMetafile = QPicture();
    {
        // The inner block ends the painter before the picture is used; a recording is complete
        // only when its painter has finished.
        QPainter recorder(&FPage->FMetafile);
        const QRect sheet(0, 0, FPage->FMetaWidth, FPage->FMetaHeight);
        recorder.fillRect(sheet, Qt::white);
        // The job set in PrintJob draws, so that a multi job can dispatch.
        FPrintJob->Draw(recorder, FPageIndex, dtMetaPreview);
    }
    // Sets the bounds to the whole sheet, whatever part of it the job drew on.
    FPage->FMetafile.setBoundingRect(QRect(0, 0, FPage->FMetaWidth, FPage->FMetaHeight));
    FPage->update();
    // An earlier Update without a ready printer may have hidden the paper.
    FPage->show();
}

void TCustomPreview::Notify_Controls()
{
    // Walks a copy, because a control may add or remove itself or others while it is being
    // updated.
    const QList<QPointer<QWidget>> controls = FControls;
    for (const QPointer<QWidget> &control : controls) {
        // Skips a control that was destroyed, or taken off the list, by an earlier one in this
        // same round.
        if (!control || !FControls.contains(control))
            continue;
        try {
            Update_Control(control);
        } catch (...) {
            // One control's failure must not keep the others stale.
        }
    }
}

void TCustomPreview::resizeEvent(QResizeEvent *aEvent)
{
    QWidget::resizeEvent(aEvent);
    // The box is resized before Update, which measures it to lay out the paper.
    FScrollBox->setGeometry(rect());
    Update();
}

bool TCustomPreview::Handle_Key(int Key, bool Ctrl)
{
    QScrollBar *h = FScrollBox->horizontalScrollBar();
    QScrollBar *v = FScrollBox->verticalScrollBar();
    const int32_t clientW = FScrollBox->viewport()->width();
    const int32_t clientH = FScrollBox->viewport()->height();
    switch (Key) {
    // Scrolls by a screenful less one step, so with a height of 600 and a step of 8 it moves 592
    // and a strip stays in view. At the top it turns to the previous page instead, so when the
    // whole page fits, the key turns pages directly.
    case Qt::Key_PageUp:
        if (Ctrl)
            v->setValue(0);
        else if (v->value() > 0)
            v->setValue(v->value() - (clientH - v->singleStep()));
        else
            Set_PageIndex(FPageIndex - 1);
        return true;
    case Qt::Key_PageDown:
        if (Ctrl)
            v->setValue(v->maximum());
        else if (v->value() < v->maximum())
            v->setValue(v->value() + (clientH - v->singleStep()));
        else
            Set_PageIndex(FPageIndex + 1);
        return true;
    case Qt::Key_Up:
        v->setValue(v->value() - v->singleStep());
        return true;
    case Qt::Key_Down:
        v->setValue(v->value() + v->singleStep());
        return true;
    case Qt::Key_Home:
        h->setValue(0);
        if (Ctrl)
            v->setValue(0);
        return true;
    case Qt::Key_End:
        h->setValue(h->maximum());
        if (Ctrl)
            v->setValue(v->maximum());
        return true;
    case Qt::Key_Left:
        h->setValue(h->value() - (Ctrl ? clientW - h->singleStep() : h->singleStep()));
        return true;
    case Qt::Key_Right:
        h->setValue(h->value() + (Ctrl ? clientW - h->singleStep() : h->singleStep()));
        return true;
    default:
        return false;
    }
}

void TCustomPreview::keyPressEvent(QKeyEvent *aEvent)
{
    if (Handle_Key(aEvent->key(), aEvent->modifiers() & Qt::ControlModifier))
        aEvent->accept();
    else
        QWidget::keyPressEvent(aEvent);
}

void TCustomPreview::Wheel_Scroll(int Delta)
{
    QScrollBar *v = FScrollBox->verticalScrollBar();
    // The speed grows with the zoom: one wheel notch of 120 moves 25 pixels at 100% and 100 pixels
    // at 400%. A positive delta scrolls up.
    v->setValue(v->value() - static_cast<int>(int64_t(FViewScale) * Delta / 480));
}

bool TCustomPreview::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::Wheel) {
        Wheel_Scroll(static_cast<QWheelEvent *>(aEvent)->angleDelta().y());
        // Returning true consumes the event, otherwise the scroll box would scroll a second time
        // by its own rule.
        return true;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TCustomPreview::GetBitmap(QImage &BMP)
{
    BMP = QImage(FPage->size(), QImage::Format_RGB32);
    BMP.fill(Qt::white);
    FPage->render(&BMP);
}

void TCustomPreview::GetContentBitmap(QImage &BMP)
{
    // Before a page is recorded both sizes are zero, and a painter cannot work on an empty image;
    // the result is then a single white pixel.
    BMP = QImage(std::max(1, FPage->FMetaWidth), std::max(1, FPage->FMetaHeight),
                 QImage::Format_RGB32);
    BMP.fill(Qt::white);
    QPainter canvas(&BMP);
    canvas.drawPicture(0, 0, FPage->FMetafile);
}

void TCustomPreview::CopyToClipboard()
{
    QImage bmp;
    GetBitmap(bmp);
    QApplication::clipboard()->setImage(bmp);
}

bool TCustomPreview::SaveToFile(const QString &FileName)
{
    QImage bmp;
    GetBitmap(bmp);
    // The format is fixed, so the extension of the file name has no influence. The result is false
    // when the image cannot be written.
    return bmp.save(FileName, "BMP");
}
