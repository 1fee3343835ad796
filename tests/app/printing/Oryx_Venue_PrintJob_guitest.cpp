#include "app/printing/Oryx_Venue_PrintJob.h"

#include "PrintTestSupport.h"

#include "MVLib/K_Procs_Canvas.h"

#include <QImage>
#include <QPainter>

namespace {

QStringList Lines(const char *aPrefix, int aCount)
{
    QStringList lines;
    for (int i = 1; i <= aCount; ++i)
        lines << QStringLiteral("%1-%2 = %3 m").arg(QLatin1String(aPrefix)).arg(i).arg(i * 1.5);
    return lines;
}

// Neutral dark pixels: the sheet's text (the picture is white without a 3D
// view, the footer band blue).
bool IsText(QRgb aPixel)
{
    return qRed(aPixel) == qGreen(aPixel) && qGreen(aPixel) == qBlue(aPixel) && qRed(aPixel) < 160;
}

struct TTextExtent
{
    int Top = -1, Bottom = -1, Left = -1, Right = -1;
    int Count = 0;
};

TTextExtent TextExtent(const QImage &aImage, const QRect &aWithin)
{
    TTextExtent e;
    for (int y = 0; y < aImage.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(aImage.constScanLine(y));
        for (int x = 0; x < aImage.width(); ++x) {
            if (!IsText(line[x]))
                continue;
            ++e.Count;
            if (!aWithin.contains(x, y))
                continue;
            if (e.Top < 0)
                e.Top = y;
            e.Bottom = y;
            if (e.Left < 0 || x < e.Left)
                e.Left = x;
            e.Right = std::max(e.Right, x);
        }
    }
    return e;
}

struct TSheetCase
{
    const char *Name;
    bool Usable;
    TPageOrientation Orientation;
    bool Shrinks;
};

class VenueSheet : public FakePrinterTest
{
protected:
    // The full fifteen layout lines: the longest block the sheet holds.
    std::unique_ptr<TZTVenuePrintJob> MakeJob()
    {
        auto job = std::make_unique<TZTVenuePrintJob>(
            nullptr, Lines("Venue", 9), Lines("Speaker", 6), Lines("Layout", 15), nullptr);
        Setup_VenueSheet(*job);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(10);
        job->Set_Font(font);
        // The footer band as the print form fills it.
        job->OnDraw = [](TSender, QPainter &canvas, int32_t, const TRect &r, TDrawArea area,
                         TDrawTarget) {
            if (area == daFooter)
                canvas.fillRect(QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top), Qt::blue);
        };
        return job;
    }
};

TEST_F(VenueSheet, EveryLineStaysOnThePageAboveTheFooter)
{
    const TSheetCase cases[] = {
        {"A4 portrait", true, orPortrait, false},
        {"A4 landscape", true, orLandscape, true},
        {"without printer", false, orDefault, true},
    };
    for (const TSheetCase &c : cases) {
        UsePrinter(A4Caps(), c.Usable);
        auto job = MakeJob();
        job->Set_Orientation(c.Orientation);
        const TRect sheet = job->GetSheetRect();
        const TRect page = job->GetPageRect();
        const TRect footer = job->GetFooterRect();
        QImage image(sheet.Right, sheet.Bottom, QImage::Format_RGB32);
        image.fill(Qt::red);
        {
            QPainter canvas(&image);
            job->Draw(canvas, 1, dtPreview);
        }
        const QRect pageArea(page.Left, page.Top, page.Right - page.Left, page.Bottom - page.Top);
        const TTextExtent text = TextExtent(image, pageArea);
        ASSERT_GT(text.Count, 1000) << c.Name;
        // No text pixel outside the page area: none on the footer, none off the sheet.
        int outside = text.Count;
        for (int y = pageArea.top(); y <= pageArea.bottom(); ++y)
            for (int x = pageArea.left(); x <= pageArea.right(); ++x)
                if (IsText(image.pixel(x, y)))
                    --outside;
        EXPECT_EQ(outside, 0) << c.Name;
        EXPECT_LT(text.Bottom, footer.Top) << c.Name;
        EXPECT_EQ(image.pixel(footer.Left + 5, footer.Top + 5), qRgb(0, 0, 255)) << c.Name;

        // The block starts one line step below the page's top, at its left
        // edge, and its last line is drawn where the line step puts it.
        const int LH = job->LineHeight();
        EXPECT_GE(text.Top, page.Top + LH) << c.Name;
        EXPECT_LT(text.Top, page.Top + 2 * LH) << c.Name;
        EXPECT_LT(text.Left, page.Left + LH) << c.Name;
        EXPECT_GE(text.Bottom, page.Top + 38 * LH) << c.Name;
        EXPECT_EQ(job->RTop().Bottom, 40 * LH) << c.Name; // relative to the page area

        // A block that fits keeps the step of 1.3 lines.
        QImage probe(10, 10, QImage::Format_RGB32);
        QPainter measure(&probe);
        job->Set_CanvasFont(measure, job->Font());
        const int natural = Get_LineHeight(measure, 30);
        if (c.Shrinks)
            EXPECT_LT(LH, natural) << c.Name;
        else
            EXPECT_EQ(LH, natural) << c.Name;
    }
}

TEST_F(VenueSheet, DrawsItsPageOnlyOnPageOne)
{
    auto job = MakeJob();
    QImage image(2480, 3508, QImage::Format_RGB32);
    {
        QPainter canvas(&image);
        job->Draw(canvas, 2, dtPreview);
    }
    const TTextExtent text = TextExtent(image, image.rect());
    EXPECT_EQ(text.Count, 0);
}

TEST_F(VenueSheet, KeepsCopiesOfItsListsAndOnePage)
{
    QStringList venue = Lines("Venue", 9);
    TZTVenuePrintJob job(nullptr, venue, Lines("Speaker", 6), Lines("Layout", 14), nullptr);
    venue.clear();
    EXPECT_EQ(job.VenueDim().size(), 9);
    EXPECT_EQ(job.Output().size(), 14);
    EXPECT_EQ(job.PageCount(), 1);
    int updates = 0;
    job.OnUpdate = [&](TSender) { ++updates; };
    job.Set_Font(QFont(QStringLiteral("Arial"), 12));
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(job.Font().pointSize(), 12);
}

} // namespace

namespace {

// A Letter sheet at 300 dpi with an unprintable border of 50 pixels all
// round.
TPrinterCaps LetterCaps()
{
    TPrinterCaps caps;
    caps.PhysicalWidth = 2550;
    caps.PhysicalHeight = 3300;
    caps.PhysicalOffsetX = 50;
    caps.PhysicalOffsetY = 50;
    caps.HorzRes = 2450;
    caps.VertRes = 3200;
    return caps;
}

// The bounding box of the pixels of aColour.
QRect ExtentOf(const QImage &aImage, QRgb aColour)
{
    QRect box;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (aImage.pixel(x, y) == aColour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The picture covers its fitted rectangle with both edges, as its own
// rectangle (0, 0, 1499, 1499) holds its last row and column.
TEST_F(VenueSheet, PictureFillsTheFittedRectangleEdgesIncluded)
{
    struct Case
    {
        const char *name;
        TPrinterCaps caps;
        TPageOrientation orientation;
        int width; // of the picture, in printer pixels
    };
    const Case cases[] = {
        {"Letter portrait", LetterCaps(), orPortrait, 2197},
        {"Letter landscape", LetterCaps(), orLandscape, 1843},
        {"A4 portrait", A4Caps(), orPortrait, 2127},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UsePrinter(c.caps, true);
        auto job = MakeJob();
        job->Set_Orientation(c.orientation);
        const TRect page = job->GetPageRect();
        TRect fitted;
        FitRectInRect(page, {0, 0, 1499, 1499}, false, fitted);
        // Without a 3D view the picture is white; the sheet under it is not.
        QImage image(page.Right + 8, page.Bottom + 8, QImage::Format_RGB32);
        image.fill(Qt::black);
        {
            QPainter canvas(&image);
            job->DrawVenuePicture(canvas, page);
        }
        const QRect picture = ExtentOf(image, qRgb(255, 255, 255));
        EXPECT_EQ(picture.width(), c.width);
        EXPECT_EQ(picture.height(), c.width);
        EXPECT_EQ(picture,
                  QRect(QPoint(fitted.Left, fitted.Top), QPoint(fitted.Right, fitted.Bottom)));
    }
}

} // namespace
