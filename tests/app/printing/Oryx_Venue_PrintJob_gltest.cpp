// The venue sheet of the default venue with its real 3D picture, printed to
// PDF and looked at as an image.

#include "app/printing/Oryx_Venue_PrintJob.h"

#include "PrintTestSupport.h"

#include "MVLib/K_OpenGL.h"
#include "MVLib/K_Procs_Canvas.h"
#include "app/printing/Oryx_Print_Utils.h"
#include "app/view3d/Oryx_DrawGL_Form.h"
#include "tests/support/VenueScene.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Text and the footer band: dark and without colour (the 3D view's axes
// are dark too, but coloured).
bool IsBlack(QRgb aPixel)
{
    const int spread = std::max({qRed(aPixel), qGreen(aPixel), qBlue(aPixel)}) -
                       std::min({qRed(aPixel), qGreen(aPixel), qBlue(aPixel)});
    return spread < 40 && qGray(aPixel) < 128;
}

// The footer band as the print form draws it: a black band one line step
// below the footer's top, the program line and the page number in white.
void Draw_FooterBand(TCustomPrintJob &aJob, QPainter &aCanvas, const TRect &R)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    font.setBold(true);
    aJob.Set_CanvasFont(aCanvas, font);
    const int32_t LH = Get_LineHeight(aCanvas, 30);
    const int32_t pad = LH / 10;
    const QRect band(R.Left, R.Top + LH, R.Right - R.Left, LH + 2 * pad);
    aCanvas.fillRect(band, Qt::black);
    aCanvas.setBackgroundMode(Qt::TransparentMode);
    aCanvas.setPen(Qt::white);
    const QRect inner = band.adjusted(pad, pad, -pad, -pad);
    aCanvas.drawText(inner, Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("VELMAR Oryx Layout Advisor - Default.oryn"));
    aCanvas.drawText(inner, Qt::AlignRight | Qt::AlignTop, QStringLiteral("- 1 -"));
    aCanvas.setPen(Qt::black);
    aCanvas.setBackgroundMode(Qt::OpaqueMode);
}

struct TSheetCase;

class VenueSheetPicture : public FakePrinterTest
{
protected:
    void Print_DefaultVenueSheet(const TSheetCase &c);

    static void SetUpTestSuite() { ASSERT_TRUE(GL_LoadLibraries()); }

    // The PDF rendered at a quarter of the printer's 300 dpi.
    QImage RenderPdf(const QString &aName)
    {
        const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (pdftoppm.isEmpty())
            return {};
        const QString base = FDir.filePath(QStringLiteral("sheet"));
        QProcess process;
        process.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("75"), QStringLiteral("-png"),
                                 QStringLiteral("-singlefile"), PdfFile(), base});
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return {};
        QImage image(base + QStringLiteral(".png"));
        const QString folder = qEnvironmentVariable("ORYX_PICTURES");
        if (!folder.isEmpty()) {
            const QString file = QDir(folder).filePath(QStringLiteral("venue_sheet_") + aName);
            QFile::remove(file + QStringLiteral(".pdf"));
            QFile::copy(PdfFile(), file + QStringLiteral(".pdf"));
            image.save(file + QStringLiteral(".png"));
        }
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

struct TSheetCase
{
    const char *Name;
    TPageOrientation Orientation;
    bool Usable;
    int Width, Height; // at 75 dpi
};

TEST_F(VenueSheetPicture, DefaultVenue)
{
    for (const TSheetCase &c : {TSheetCase{"portrait", orPortrait, true, 620, 877},
                                TSheetCase{"landscape", orLandscape, true, 877, 620},
                                TSheetCase{"no_printer", orDefault, false, 620, 877}}) {
        SCOPED_TRACE(c.Name);
        // Without a printer the stand-in sheet is laid out from the PDF
        // page's corner, so the page has no unprintable border there.
        TPrinterCaps caps = A4Caps();
        if (!c.Usable) {
            caps.PhysicalOffsetX = caps.PhysicalOffsetY = 0;
            caps.HorzRes = caps.PhysicalWidth;
            caps.VertRes = caps.PhysicalHeight;
        }
        UsePrinter(caps, c.Usable);
        Print_DefaultVenueSheet(c);
    }
}

void VenueSheetPicture::Print_DefaultVenueSheet(const TSheetCase &c)
{
    TVenueScene scene;
    Build_DefaultVenueScene(scene);
    TForm_DrawGL form(nullptr, false);
    form.Setup_DrawElements(&scene.Elements);

    QStringList venue, speaker, output;
    Get_VenueDimTexts(scene.Venue, venue);
    Get_SpeakerTexts(scene.Speaker, speaker);
    Get_LayoutTexts(scene.FOH, scene.SR, scene.Top, output);
    TZTVenuePrintJob job(nullptr, venue, speaker, output, &form);
    Setup_VenueSheet(job);
    job.Set_Orientation(c.Orientation);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    job.Set_Font(font);
    job.Set_Title(QStringLiteral("Oryx Layout Advisor - Default.oryn"));
    job.OnDraw = [&job](TSender, QPainter &canvas, int32_t, const TRect &r, TDrawArea area,
                        TDrawTarget) {
        if (area == daFooter)
            Draw_FooterBand(job, canvas, r);
    };
    job.Print();
    ASSERT_EQ(PdfPageCount(), 1);

    const QImage image = RenderPdf(QString::fromLatin1(c.Name));
    if (image.isNull())
        GTEST_SKIP() << "pdftoppm cannot render the sheet";
    // 595 x 842 points at 75 dpi.
    ASSERT_NEAR(image.width(), c.Width, 1);
    ASSERT_NEAR(image.height(), c.Height, 1);

    // Printer pixels to image pixels.
    const auto px = [](int32_t v) { return int(std::lround(v / 4.0)); };
    const TRect page = job.GetPageRect();
    const TRect footer = job.GetFooterRect();
    TRect frame;
    FitRectInRect(page, {0, 0, 1499, 1499}, false, frame);
    const QRect frameArea(QPoint(px(frame.Left), px(frame.Top)),
                          QPoint(px(frame.Right) - 1, px(frame.Bottom) - 1));

    // The picture: every coloured pixel (speakers, audience plane) inside its
    // frame, and the scene centred in it.
    QRect coloured;
    int colouredOutside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgb(image.pixel(x, y));
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread < 60)
                continue;
            coloured |= QRect(x, y, 1, 1);
            if (!frameArea.adjusted(-2, -2, 2, 2).contains(x, y))
                ++colouredOutside;
        }
    EXPECT_EQ(colouredOutside, 0);
    EXPECT_GT(coloured.width(), frameArea.width() / 2);
    EXPECT_NEAR(coloured.center().x(), frameArea.center().x(), frameArea.width() / 8);
    EXPECT_NEAR(coloured.center().y(), frameArea.center().y(), frameArea.height() / 8);

    // The text block: at the page's left edge, where nothing of the picture
    // reaches, a dark line at every line step of the block (the headings at
    // steps 1, 13 and 22, the lists after them), and nothing below the last
    // line until the footer band.
    const int32_t LH = job.LineHeight();
    const auto darkInRows = [&](int32_t aTop, int32_t aBottom) {
        for (int y = px(aTop); y < px(aBottom); ++y)
            for (int x = px(page.Left); x < px(page.Left) + 12; ++x)
                if (IsBlack(image.pixel(x, y)))
                    return true;
        return false;
    };
    std::vector<int32_t> steps{1};
    for (int32_t i = 3; i <= 11; ++i)
        steps.push_back(i);
    steps.push_back(13);
    for (int32_t i = 15; i <= 20; ++i)
        steps.push_back(i);
    steps.push_back(22);
    for (int32_t i = 24; i <= 38; ++i)
        steps.push_back(i);
    for (int32_t step : steps) {
        const int32_t y = page.Top + step * LH;
        EXPECT_TRUE(darkInRows(y, y + LH)) << "no line at step " << step;
    }
    EXPECT_FALSE(darkInRows(page.Top, page.Top + LH));
    EXPECT_FALSE(darkInRows(page.Top + 2 * LH, page.Top + 3 * LH)); // the empty line
    // The last line starts a line step at most above the footer.
    EXPECT_LE(page.Top + 38 * LH + LH / 2, footer.Top);
    const int32_t blockEnd = std::min(page.Top + 39 * LH, footer.Top);
    EXPECT_FALSE(darkInRows(blockEnd + LH / 2, footer.Top + LH / 2));
    EXPECT_TRUE(darkInRows(footer.Top + LH, footer.Top + 2 * LH)); // the band
}

} // namespace
