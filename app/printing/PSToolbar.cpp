/*
 * Builds the preview's row of buttons with a scale box among them, and paints the button pictures
 * in code instead of loading them. The constructor draws a strip of pictures, cuts an icon from it
 * for each picture button and creates the scale box. After that UpdateButtons decides what is
 * visible and where it stands, and EnableButtons greys buttons by the preview's page and scale. A
 * click goes through ButtonClick, which asks the OnButtonClick handler first and then acts on the
 * window, the preview or its job. The button kind serves throughout as the index into the hints,
 * the pictures and the button array.
 */
#include "app/printing/PSToolbar.h"

#include "app/printing/PSCombo.h"
#include "app/printing/PSJob.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {

constexpr int32_t cButtonSize = 28;
constexpr int32_t cPictureSize = 16;
// Kinds up to btnClose have a built-in picture and hint. A kind after it gets neither from here.
constexpr int32_t cPictureCount = btnClose + 1;

// Indexed by button kind, so the order must follow the enumeration. A new kind placed before
// btnClose needs its text at the same position here and a case in Draw_Picture.
const char *const cHints[cPictureCount] = {
    "Print",      "Print dialog",  "Printer setup dialog", "First page", "Previous page",
    "Next page",  "Last page",     "Whole page",           "Page width", "Zoom out",
    "Zoom in",    "Refresh",       "Close"};

// Shared by the three printer pictures, which add their own marks on top. The order matters: the
// body covers the lower edge of the sheet going in, and the sheet coming out covers the body.
void Draw_Printer(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 7, 5);   // paper going in
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRect(1, 6, 13, 6);  // body
    p.setBrush(Qt::white);
    p.drawRect(4, 10, 7, 4);  // paper coming out
    p.fillRect(11, 8, 2, 1, QColor(0x00, 0x80, 0x00));
}

// The shape is 5 wide and 10 high, and x is its left edge whichever way it points. The tip lies at
// x when it points left and at x + 5 when it points right.
void Draw_Triangle(QPainter &p, int x, bool left)
{
    QPainterPath path;
    if (left) {
        path.moveTo(x + 5, 3);
        path.lineTo(x, 8);
        path.lineTo(x + 5, 13);
    } else {
        path.moveTo(x, 3);
        path.lineTo(x + 5, 8);
        path.lineTo(x, 13);
    }
    path.closeSubpath();
    p.fillPath(path, QColor(0x00, 0x00, 0x80));
}

void Draw_Page(QPainter &p)
{
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 14);
}

// The horizontal bar in the lens is common to both pictures and alone reads as a minus; the
// vertical one turns it into a plus.
void Draw_Magnifier(QPainter &p, bool plus)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(QColor(0xE0, 0xF0, 0xFF));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(0x80, 0x40, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
    p.setPen(QPen(Qt::black, 1.2));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus)
        p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

// Expects the painter's origin at the top left of a 16 pixel cell. The cases change pen, brush and
// render hints without restoring them, so a painter should draw one picture and then be dropped.
void Draw_Picture(QPainter &p, int index)
{
    switch (index) {
    case btnPrint:
        Draw_Printer(p);
        break;
    case btnPrintDialog:
        Draw_Printer(p);
        p.fillRect(5, 11, 1, 1, Qt::black);
        p.fillRect(7, 11, 1, 1, Qt::black);
        p.fillRect(9, 11, 1, 1, Qt::black);
        break;
    case btnPrinterSetupDialog:
        Draw_Printer(p);
        p.setPen(QPen(QColor(0x80, 0x00, 0x00), 2));
        p.drawLine(12, 1, 15, 4);
        p.drawLine(15, 1, 12, 4);
        break;
    case btnFirstPage:
        // The bar covers columns 3 and 4 and the triangle starts at 6, which leaves a gap of one
        // column between them.
        p.fillRect(3, 3, 2, 11, QColor(0x00, 0x00, 0x80));
        Draw_Triangle(p, 6, true);
        break;
    case btnPrevPage:
        Draw_Triangle(p, 5, true);
        break;
    case btnNextPage:
        Draw_Triangle(p, 6, false);
        break;
    case btnLastPage:
        Draw_Triangle(p, 5, false);
        p.fillRect(11, 3, 2, 11, QColor(0x00, 0x00, 0x80));
        break;
    case btnWholePage:
        Draw_Page(p);
        p.fillRect(5, 3, 7, 1, Qt::gray);
        p.fillRect(5, 5, 7, 1, Qt::gray);
        p.fillRect(5, 7, 5, 1, Qt::gray);
        p.fillRect(5, 9, 7, 1, Qt::gray);
        p.fillRect(5, 11, 6, 1, Qt::gray);
        break;
    case btnPageWidth:
        Draw_Page(p);
        p.setPen(QPen(QColor(0x00, 0x00, 0x80), 1));
        p.drawLine(1, 8, 14, 8);
        p.drawLine(1, 8, 3, 6);
        p.drawLine(1, 8, 3, 10);
        p.drawLine(14, 8, 12, 6);
        p.drawLine(14, 8, 12, 10);
        break;
    case btnZoomOut:
        Draw_Magnifier(p, false);
        break;
    case btnZoomIn:
        Draw_Magnifier(p, true);
        break;
    case btnRefresh: {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise. The arc starts at 60
        // degrees and sweeps 270, so it ends at 330 and leaves a quarter open at the upper right,
        // where the arrow head sits.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 270 * 16);
        QPainterPath head;
        head.moveTo(9, 0.5);
        head.lineTo(14, 3.5);
        head.lineTo(9, 6.5);
        head.closeSubpath();
        p.fillPath(head, QColor(0x00, 0x80, 0x00));
        break;
    }
    case btnClose:
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xC0, 0x00, 0x00), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    default:
        break;
    }
}

QIcon Picture_Icon(const QImage &aStrip, int aIndex)
{
    // Cuts one cell from the strip; index 3, for example, takes the columns from 48 to 63.
    return QIcon(QPixmap::fromImage(aStrip.copy(cPictureSize * aIndex, 0, cPictureSize, cPictureSize)));
}

} // namespace

QString Get_ToolbarButtonHint(TButtonKind aKind)
{
    // Guards the array access: a kind without built-in text gets an empty string.
    if (aKind < 0 || aKind >= cPictureCount)
        return {};
    return QString::fromLatin1(cHints[aKind]);
}

QImage Create_ToolbarPictures()
{
    QImage strip(cPictureSize * cPictureCount, cPictureSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the strip, 13 cells of 16 and thus 208 pixels wide,
    // has to be cleared before it is painted on.
    strip.fill(Qt::transparent);
    for (int i = 0; i < cPictureCount; ++i) {
        // A fresh painter for each cell keeps one picture's pen, brush and antialiasing from
        // leaking into the next.
        QPainter p(&strip);
        p.translate(cPictureSize * i, 0);
        // Set after the translation, so it bounds this cell. The thick red strokes of the printer
        // setup picture reach the cell's right edge and could otherwise mark the neighbour.
        p.setClipRect(0, 0, cPictureSize, cPictureSize);
        Draw_Picture(p, i);
    }
    return strip;
}

TCustomPreviewToolbar::TCustomPreviewToolbar(QWidget *aOwner) : QFrame(aOwner)
{
    setObjectName(QStringLiteral("PreviewToolbar"));
    setFrameShape(QFrame::NoFrame);
    resize(width(), 30);
    FBitmaps = Create_ToolbarPictures();
    for (int i = 0; i < ButtonKind_Count; ++i) {
        const auto kind = static_cast<TButtonKind>(i);
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("PreviewButton%1").arg(i));
        // The left position is provisional; UpdateButtons puts the buttons in their places.
        button->setGeometry(0, 1, cButtonSize, cButtonSize);
        button->setIconSize(QSize(cPictureSize, cPictureSize));
        // A click leaves the keyboard focus where it was, so the preview keeps receiving its keys.
        button->setFocusPolicy(Qt::NoFocus);
        button->setProperty("Tag", i);
        if (i < cPictureCount) {
            button->setIcon(Picture_Icon(FBitmaps, i));
            button->setToolTip(Get_ToolbarButtonHint(kind));
            // A picture button says nothing to a reader but its command.
            button->setAccessibleName(Get_ToolbarButtonHint(kind));
        }
        connect(button, &QToolButton::clicked, this, [this, kind] { ButtonClick(kind); });
        FButtonsArray[i] = button;
        // The other methods use FScaleCombo without a null test, so the initial FScaleBoxPos has
        // to be a kind this loop reaches.
        if (kind == FScaleBoxPos) {
            FScaleCombo = new TPreviewComboBox(this);
            FScaleCombo->move(0, (height() - FScaleCombo->height()) / 2);
            FScaleCombo->setToolTip(QStringLiteral("View mode and scale"));
        }
    }
    Set_Flat(true);
    // Comes last because it needs the complete button array and the scale box.
    UpdateButtons();
}

TCustomPreviewToolbar::~TCustomPreviewToolbar()
{
    // FPreview is null here if the preview was destroyed first. Otherwise the preview must forget
    // this toolbar before it goes.
    if (FPreview)
        FPreview->DeleteControlNotification(this);
}

void TCustomPreviewToolbar::Set_Preview(TCustomPreview *Value)
{
    // Setting the same preview again ends here. The lambda runs when the preview is destroyed, by
    // which time FPreview has been cleared.
    if (!Link_Preview(this, FPreview, Value, [this] { UpdateButtons(); }))
        return;
    // The scale box is given the same preview, so box and toolbar show and control the same page.
    FScaleCombo->Set_Preview(Value);
    UpdateButtons();
}

void TCustomPreviewToolbar::Set_Buttons(TButtons Value)
{
    FButtons = Value;
    UpdateButtons();
}

void TCustomPreviewToolbar::Set_Flat(bool Value)
{
    if (Value == FFlat)
        return;
    FFlat = Value;
    for (QToolButton *button : FButtonsArray)
        button->setAutoRaise(Value);
}

void TCustomPreviewToolbar::Set_ScaleBox(bool Value)
{
    FScaleBox = Value;
    UpdateButtons();
}

void TCustomPreviewToolbar::Set_ScaleBoxPos(TButtonKind Value)
{
    FScaleBoxPos = Value;
    UpdateButtons();
}

void TCustomPreviewToolbar::Set_UserButtonEnabled(bool Value)
{
    if (Value == FUserButtonEnabled)
        return;
    FUserButtonEnabled = Value;
    // EnableButtons leaves this button alone, so the state set here lasts through refreshes of the
    // preview.
    FButtonsArray[btnUser]->setEnabled(Value);
}

void TCustomPreviewToolbar::Set_UserButtonGlyph(const QImage &Value)
{
    FUserButtonGlyph = Value;
    // A null image clears the icon. UpdateButtons calls this again with the stored glyph.
    FButtonsArray[btnUser]->setIcon(Value.isNull() ? QIcon() : QIcon(QPixmap::fromImage(Value)));
}

void TCustomPreviewToolbar::Set_UserButtonHint(const QString &Value)
{
    if (Value == FUserButtonHint)
        return;
    FUserButtonHint = Value;
    FButtonsArray[btnUser]->setToolTip(Value);
    FButtonsArray[btnUser]->setAccessibleName(Value);
}

void TCustomPreviewToolbar::UpdateButtons()
{
    // Counts the visible buttons placed so far, so hidden ones leave no gap.
    int32_t k = 0;
    FScaleCombo->setVisible(FScaleBox);
    for (int j = 0; j < ButtonKind_Count; ++j) {
        const auto kind = static_cast<TButtonKind>(j);
        QToolButton *button = FButtonsArray[j];
        const bool visible = FButtons.contains(kind);
        button->setVisible(visible);
        // The box stands in the slot of its button, or where that button
        // would stand when it is hidden.
        if (j == FScaleBoxPos && FScaleBox)
            FScaleCombo->move(cButtonSize * k + 3, FScaleCombo->y());
        if (visible) {
            // Slots are 28 pixels wide. With two visible buttons before the box's slot, k is 2 and
            // the box stands at 28 * 2 + 3 = 59. If the box is 100 wide, the button of that slot
            // moves from 57 to 161, and the later ones shift by the same 104.
            int32_t left = cButtonSize * k + 1;
            ++k;
            if (j >= FScaleBoxPos && FScaleBox)
                left += FScaleCombo->width() + 4;
            button->move(left, 1);
        }
    }
    Set_UserButtonGlyph(FUserButtonGlyph);
    EnableButtons();
}

void TCustomPreviewToolbar::EnableButtons()
{
    // Without a preview, a job and a ready printer the buttons keep their current state. Clicks
    // then are still handled, as ButtonClick tests for the preview and job itself.
    if (!FPreview || !FPreview->PrintJob() || !FPreview->PrintJob()->PrinterOK())
        return;
    const int32_t page = FPreview->PageIndex();
    const int32_t count = FPreview->PrintJob()->PageCount();
    // First and previous need a page before this one, next and last a page after it. With a single
    // page all four are disabled.
    FButtonsArray[btnFirstPage]->setEnabled(page > 1);
    FButtonsArray[btnPrevPage]->setEnabled(page > 1);
    FButtonsArray[btnNextPage]->setEnabled(page < count);
    FButtonsArray[btnLastPage]->setEnabled(page < count);
    // ViewScale holds the computed percentage in the fitted modes too, so the zoom limits apply
    // there as well. A whole page shown at 8% disables zooming out.
    FButtonsArray[btnZoomOut]->setEnabled(FPreview->ViewScale() > Preview_MinZoom);
    FButtonsArray[btnZoomIn]->setEnabled(FPreview->ViewScale() < Preview_MaxZoom);
    FScaleCombo->setEnabled(true);
}

void TCustomPreviewToolbar::Update()
{
    // A refresh can change the page, page count or scale but not the choice of buttons, so
    // enabling is enough and nothing is moved.
    EnableButtons();
    if (OnUpdate)
        OnUpdate(this);
}

void TCustomPreviewToolbar::ButtonClick(TButtonKind Button)
{
    bool allowDefault = true;
    // The handler sees the click first, and clearing allowDefault suppresses the built-in action,
    // including closing the window and the user button's own event.
    if (OnButtonClick)
        OnButtonClick(this, Button, allowDefault);
    if (allowDefault) {
        // Closing and the user button are handled before the test for a preview and job, so they
        // work without either.
        if (Button == btnClose) {
            // A toolbar that is itself the top-level window does not close itself.
            if (window() != this)
                window()->close();
        } else if (Button == btnUser) {
            if (OnUserButtonClick)
                OnUserButtonClick(this);
        } else if (FPreview && FPreview->PrintJob()) {
            TCustomPreview &preview = *FPreview;
            TCustomPrintJob &job = *preview.PrintJob();
            switch (Button) {
            case btnPrint:
                job.Print();
                break;
            case btnPrintDialog:
                job.PrintDialog();
                break;
            case btnPrinterSetupDialog:
                job.PrinterSetupDialog();
                break;
            case btnFirstPage:
                preview.Set_PageIndex(1);
                break;
            case btnPrevPage:
                // No range test is needed, since Set_PageIndex clamps: stepping back from page 1
                // asks for 0 and stays on 1.
                preview.Set_PageIndex(preview.PageIndex() - 1);
                break;
            case btnNextPage:
                preview.Set_PageIndex(preview.PageIndex() + 1);
                break;
            case btnLastPage:
                preview.Set_PageIndex(job.PageCount());
                break;
            case btnWholePage:
                preview.Set_ViewMode(vmWholePage);
                break;
            case btnPageWidth:
                preview.Set_ViewMode(vmPageWidth);
                break;
            case btnZoomOut:
                preview.ZoomOut();
                break;
            case btnZoomIn:
                preview.ZoomIn();
                break;
            case btnRefresh:
                // Refresh goes to the job and not to the preview directly.
                job.Update();
                break;
            default:
                break;
            }
        }
    }
    // Brings the buttons in line with whatever page or scale the action left, also when the
    // handler did the work itself.
    EnableButtons();
}
