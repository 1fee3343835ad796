#include "app/printing/Oryx_Venue_PrintJob.h"

#include "MVLib/K_Procs_Canvas.h"
#include "app/view3d/Oryx_DrawGL_Form.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int32_t cPictureSide = 1500;

// Where the lines of the block lie, in line steps below the top: the
// heading, an empty line and the lines of each list, two steps between the
// lists.
struct TBlockLayout
{
    std::vector<int32_t> Steps; // one per written line, headings included
    int32_t Last = 0;           // the step of the last line
    int32_t End = 0;            // two steps below it
};

TBlockLayout Layout_Block(const QStringList &aVenueDim, const QStringList &aSpeaker,
                          const QStringList &aOutput)
{
    TBlockLayout block;
    int32_t y = 1;
    block.Steps.push_back(y);
    y += 1;
    for (qsizetype i = 0; i < aVenueDim.size(); ++i)
        block.Steps.push_back(++y);
    for (const QStringList *list : {&aSpeaker, &aOutput}) {
        y += 2;
        block.Steps.push_back(y);
        y += 1;
        for (qsizetype i = 0; i < list->size(); ++i)
            block.Steps.push_back(++y);
    }
    block.Last = y;
    block.End = y + 2;
    return block;
}

int32_t TextHeight(QPainter &aCanvas)
{
    return Get_LineHeight(aCanvas, 0);
}

} // namespace

TZTVenuePrintJob::TZTVenuePrintJob(QObject *AOwner, const QStringList &aVenueDim,
                                   const QStringList &aSpeaker, const QStringList &aOutput,
                                   TForm_DrawGL *aDrawGLForm)
    : TCustomPrintJob(AOwner), FDrawGLForm(aDrawGLForm), FFont(QStringLiteral("Arial")),
      FVenueDim(aVenueDim), FSpeaker(aSpeaker), FOutput(aOutput)
{
    FFont.setPointSizeF(10);
    Set_PageCount(1);
}

TZTVenuePrintJob::~TZTVenuePrintJob() = default;

void Setup_VenueSheet(TCustomPrintJob &aJob)
{
    aJob.LockUpdate();
    aJob.Set_Options({joMargins, joHeader, joFooter});
    aJob.Set_MarginsUnits(unMillimeters);
    aJob.Set_HeaderUnits(unMillimeters);
    aJob.Set_FooterUnits(unMillimeters);
    aJob.Set_MarginsError(meAutoFix);
    aJob.Set_RelativeCoords(true);
    aJob.Set_Footer(15);
    aJob.Set_Header(20);
    aJob.Margins().Set_Left(20);
    aJob.Margins().Set_Right(10);
    aJob.Margins().Set_Top(15);
    aJob.Margins().Set_Bottom(10);
    aJob.UnlockUpdate();
    aJob.Update();
}

void TZTVenuePrintJob::Set_Font(const QFont &aValue)
{
    FFont = aValue;
    Update();
}

void TZTVenuePrintJob::DrawArea(QPainter &TheCanvas, int32_t PageIndex, const TRect &TheRect,
                                TDrawArea Area, TDrawTarget Target)
{
    if (Area != daPage) {
        TCustomPrintJob::DrawArea(TheCanvas, PageIndex, TheRect, Area, Target);
        return;
    }
    Set_CanvasFont(TheCanvas, FFont);
    FLineHeight = Get_LineHeight(TheCanvas, 30);
    if (PageIndex != 1)
        return;
    DrawVenuePicture(TheCanvas, TheRect);
    DrawVenueTexts(TheCanvas, TheRect);
}

void TZTVenuePrintJob::DrawVenuePicture(QPainter &TheCanvas, const TRect &TheRect)
{
    QImage bitmap(cPictureSide, cPictureSide, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    if (FDrawGLForm)
        FDrawGLForm->DrawForPrinting(bitmap);
    TRect fitted;
    FitRectInRect(TheRect, {0, 0, cPictureSide - 1, cPictureSide - 1}, false, fitted);
    // Fitted from the picture's own rectangle, which holds its last row and
    // column, the result holds its right and bottom edges too.
    StretchDrawDIB(TheCanvas, fitted, bitmap);
}

void TZTVenuePrintJob::DrawVenueTexts(QPainter &TheCanvas, const TRect &TheRect)
{
    // Measured in pixels, so that the font can shrink pixel by pixel.
    Set_CanvasFont(TheCanvas, TheCanvas.font());
    const TBlockLayout block = Layout_Block(FVenueDim, FSpeaker, FOutput);
    const int64_t room = int64_t(TheRect.Bottom) - TheRect.Top;
    int32_t LH = FLineHeight > 0 ? FLineHeight : Get_LineHeight(TheCanvas, 30);
    int32_t textHeight = TextHeight(TheCanvas);
    const auto fits = [&] { return int64_t(block.Last) * LH + textHeight <= room; };

    // A block too long for the area: first the gaps between the lines go,
    // then the font shrinks, until the last line ends above the area's bottom.
    if (!fits() && room > 0) {
        LH = std::max<int64_t>(textHeight, (room - textHeight) / block.Last);
        QFont font = TheCanvas.font();
        while (!fits() && font.pixelSize() > 1) {
            const int64_t needed = int64_t(block.Last) * LH + textHeight;
            const int32_t smaller = int32_t(
                std::clamp<int64_t>(font.pixelSize() * room / needed, 1, font.pixelSize() - 1));
            font.setPixelSize(smaller);
            TheCanvas.setFont(font);
            textHeight = TextHeight(TheCanvas);
            LH = std::max<int64_t>(textHeight, (room - textHeight) / block.Last);
        }
    }
    FLineHeight = LH;

    const int32_t ascent = QFontMetrics(TheCanvas.font(), TheCanvas.device()).ascent();
    QStringList lines;
    lines << QStringLiteral("VENUE DIMENSIONS") << FVenueDim
          << QStringLiteral("SPEAKER -6dB COVERAGES") << FSpeaker << QStringLiteral("LAYOUT")
          << FOutput;
    FRTop = TheRect;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int32_t y = Int_Add(TheRect.Top, Int_Mul(block.Steps[size_t(i)], LH));
        TheCanvas.drawText(QPoint(TheRect.Left, Int_Add(y, ascent)), lines[i]);
    }
    FRTop.Bottom = Int_Add(TheRect.Top, Int_Mul(block.End, LH));
}
