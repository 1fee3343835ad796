/*
 * Prints one recorded picture on a page through the base print dialog. Show_PicturePrint copies
 * the picture into the form and runs it; when the user prints, the base class opens the document
 * and calls Print, which passes the picture to TPrintingPicture. Get_PicturePlacement works out
 * the target rectangle in printer pixels, and PrintPic maps the recording onto it.
 */
#include "MVLib/graphforms/KI_Print_Picture_Form.h"

#include "MVLib/K_ConfirmForm.h"
#include "MVLib/K_Procs_Screen.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int32_t cHelpContext_PicturePrint = 1280;
constexpr int cPictureClientHeight = 220;

} // namespace

TForm_PicturePrint::TForm_PicturePrint(QWidget *AOwner, const QString &ProjectName)
    : TForm_PrintBase(AOwner, ProjectName), FPic(std::make_unique<QPicture>())
{
    setObjectName(QStringLiteral("Form_PicturePrint"));
    setWindowTitle(QStringLiteral("Printing Picture"));
    Set_HelpContext(cHelpContext_PicturePrint);
    // The panels follow the taller client through the form's layout.
    resize(width(), cPictureClientHeight);
}

TForm_PicturePrint::~TForm_PicturePrint() = default;

void TForm_PicturePrint::Print()
{
    // Built anew for each job, because the page size is read from the current printer and the
    // set-up may have changed it.
    TPrintingPicture printing(QString(), FProjectName, PrinterCanvas());
    printing.PrintPic(*FPic);
}

TRect Get_PicturePlacement(int32_t W, int32_t H, int32_t PageW, int32_t PageH,
                           const TPoint &ScreenDPI, const TPoint &PrinterDPI)
{
    // Keeps the physical size: 960 x 480 at 96 dpi becomes 6000 x 3000 at 600 dpi. On a 4800 x
    // 6800 page the width is tighter, so the result is 4800 x 2400. Smaller pictures are not
    // enlarged.
    int32_t x = MulDiv(W, PrinterDPI.X, ScreenDPI.X);
    int32_t y = MulDiv(H, PrinterDPI.Y, ScreenDPI.Y);
    if (x <= 0 || y <= 0 || PageW <= 0 || PageH <= 0)
        return TRect{};
    if (x > PageW || y > PageH) {
        // The tighter side fills the page; the other follows in proportion.
        if (int64_t(x) * PageH >= int64_t(y) * PageW) {
            y = std::max(1, MulDiv(y, PageW, x));
            x = PageW;
        } else {
            x = std::max(1, MulDiv(x, PageH, y));
            y = PageH;
        }
    }
    const int32_t left = MulDiv(PageW - x, 1, 2);
    // A quarter of the spare height goes above: (6800 - 2400) / 4 = 1100.
    const int32_t top = MulDiv(PageH - y, 1, 4);
    return TRect{left, top, left + x, top + y};
}

void TPrintingPicture::PrintPic(const QPicture &aPic)
{
    const QRect bounds = aPic.boundingRect();
    if (aPic.isNull() || bounds.width() <= 0 || bounds.height() <= 0)
        return;
    TPoint screenDPI, printerDPI;
    Get_ScreenDPI(screenDPI);
    Get_PrinterDPI(printerDPI);
    const TRect place = Get_PicturePlacement(bounds.width(), bounds.height(), FPageWidth,
                                             FPageHeight, screenDPI, printerDPI);
    if (place.Right <= place.Left || place.Bottom <= place.Top)
        return;
    // A recorded picture replays scaled by the target's resolution over its
    // own; the mapping takes that out, so that only the placement scales it.
    const QPaintDevice *device = FCanvas.device();
    const double kx = device && aPic.logicalDpiX() > 0
                          ? double(device->logicalDpiX()) / aPic.logicalDpiX()
                          : 1.0;
    const double ky = device && aPic.logicalDpiY() > 0
                          ? double(device->logicalDpiY()) / aPic.logicalDpiY()
                          : 1.0;
    FCanvas.save();
    FCanvas.translate(place.Left, place.Top);
    // For a 96 dpi recording on a 600 dpi device kx is 6.25, so 960 units replay 6000 wide; the
    // factor 4800 / 6000 = 0.8 brings them to the placed width.
    FCanvas.scale(double(place.Right - place.Left) / (bounds.width() * kx),
                  double(place.Bottom - place.Top) / (bounds.height() * ky));
    // The offset moves the recording's own top left corner, which need not be at zero, onto the
    // placement.
    FCanvas.drawPicture(QPointF(-bounds.left() * kx, -bounds.top() * ky), aPic);
    FCanvas.restore();
}

TPrintResultTypes Show_PicturePrint(QWidget *AOwner, const QPicture &Metafile)
{
    TForm_PicturePrint form(AOwner, QString());
    *form.FPic = Metafile;
    Place_OverMainForm(&form);
    form.exec();
    return form.PrintResult();
}
