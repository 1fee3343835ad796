// Pictures of a small real curve graph: the files of every format and pixel
// depth read back at the requested size and with the graph on them, the
// clipboard's contents per copy format, the size limit, the failures that
// leave no file behind, and the legend strip under the graph.

#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphviews/XG_Graph_Contour.h"
#include "MVLib/graphforms/XG_Picture_Utils.h"
#include "support/DialogGraphs.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

namespace {

// The requested picture: 60 x 40 mm.
constexpr double cWidthMM = 60;
// At 96 dots per inch 60 mm are 226.8 and 40 mm are 151.2 pixels, so rounding makes the real
// picture differ from the request by a fraction of a pixel. The millimetre checks on vector files
// allow for that.
constexpr double cHeightMM = 40;

TWHRec Requested_Pixels()
{
    return {MarginToPixels(mu_Millimeter, cWidthMM), MarginToPixels(mu_Millimeter, cHeightMM)};
}

// Builds the value from the highest byte down, so the bytes 36 00 00 00 give 0x36 = 54 whatever
// the byte order of the machine. The caller makes sure that four bytes exist from this position
// on.
uint32_t Le32(const QByteArray &B, int at)
{
    uint32_t v = 0;
    // The cast to uint8_t matters: where char is signed, a byte of 0x80 or more would otherwise be
    // extended with ones and spoil the bytes above it.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | uint8_t(B.at(at + i));
    return v;
}

uint32_t Le16(const QByteArray &B, int at)
{
    return uint32_t(uint8_t(B.at(at))) | (uint32_t(uint8_t(B.at(at + 1))) << 8);
}

// A file that is missing or can't be opened gives the same empty array as an empty file. The
// callers check for content or a leading signature, so both cases fail there.
QByteArray File_Bytes(const QString &aFileName)
{
    QFile f(aFileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Pixels clearly darker than the white paper: curves, frame and texts.
int Dark_Pixels(const QImage &aImage)
{
    // One common format lets the same grey threshold serve for monochrome, palette and true colour
    // images. A null image has no rows and counts 0, so it fails every "greater than" check.
    const QImage img = aImage.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 160 ? 1 : 0;
    return n;
}

// Pixels of a colour: neither grey nor white.
int Coloured_Pixels(const QImage &aImage)
{
    const QImage img = aImage.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // The gap between the strongest and the weakest channel is 0 for any grey and 255 for
            // pure red. The threshold of 60 leaves out faint tints.
            const int spread =
                std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)});
            n += spread > 60 ? 1 : 0;
        }
    return n;
}

double Mean_GreyDifference(const QImage &A, const QImage &B)
{
    // 255 is the largest difference possible, so a missing picture or one of the wrong size fails
    // any upper bound. Returning here also keeps the division below away from zero pixels.
    if (A.size() != B.size() || A.isNull())
        return 255;
    const QImage a = A.convertToFormat(QImage::Format_RGB32);
    const QImage b = B.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (double(a.width()) * a.height());
}

void Save_Shot(const QImage &aImage, const char *aName)
{
    // Pictures are kept for viewing only when this environment variable names a folder. The result
    // of the save is ignored, so a bad folder doesn't change the outcome of a test.
    const QString folder = qEnvironmentVariable("ORYX_PICTURES");
    if (!folder.isEmpty())
        aImage.save(QDir(folder).filePath(QString::fromLatin1(aName)));
}

// Each test gets a fresh folder, graph and style, so the files and style changes of one test can't
// reach another. The clipboard is the exception: it belongs to the application and is shared.
class PictureUtils : public testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so no test writes to an
        // invalid folder.
        ASSERT_TRUE(FDir.isValid());
        // The base values come first and the units and size after them, so that the picture of 60
        // x 40 mm is what holds in the end.
        Style.Init_Base();
        Style.FPic.Units = mu_Millimeter;
        Style.FPic.GraphWidth = cWidthMM;
        Style.FPic.GraphHeight = cHeightMM;
        // The window's size is the picture's: no aspect ratio narrows it.
        Graph.G->StyleLayout().FGrid.SizingType = gsz_Window;
        // Comes last because the sizing type set just above has to be in force when the graph is
        // laid out.
        Size_Graph(Requested_Pixels());
    }

    // The graph takes the picture size in pixels, as the picture window sizes it.
    void Size_Graph(const TWHRec &aPixels)
    {
        // The picture comes out one pixel larger each way than the widget: a widget 226 wide gives
        // the picture 227 wide that the first test confirms. Without the minus one every size
        // check would be off by one.
        Graph.G->resize(aPixels.W - 1, aPixels.H - 1);
        Graph.G->UpdateGraph(TGraphAxisSet{});
        // Delivers the events that the resize and the update have queued, so that the layout is
        // settled before a test measures or paints.
        QCoreApplication::processEvents();
    }

    QString Path(const QString &aName) const { return FDir.filePath(aName); }

    // Hidden files are listed too, so a leftover scratch file with a leading dot would be noticed.
    // Folders are not listed, which is why one test checks its folder separately.
    QStringList Files() const { return QDir(FDir.path()).entryList(QDir::Files | QDir::Hidden); }

    // The folder and its contents are deleted with the fixture, so the tests don't remove their
    // files themselves.
    QTemporaryDir FDir;
    dialoggraphs::TCurveGraph Graph{3};
    TGraphStyle_Picture Style{QStringLiteral("Default")};
};

TEST_F(PictureUtils, TheGraphIsSizedToTheRequestedPixels)
{
    // The premise of every size check below.
    const TWHRec want = Requested_Pixels();
    // 60 / 25.4 * 96 = 226.8, rounded to 227. A literal number is used here because the other
    // checks get their sizes from the same conversion and would not notice if it changed.
    EXPECT_EQ(want.W, 227);
    EXPECT_EQ(Graph.G->Get_PictureSize(Style.FPic.DoItems), want);
}

// ---------------------------------------------------------------------------
// Bitmap files

TEST_F(PictureUtils, PngAndJpegFilesReadBackAtTheRequestedSizeWithTheGraph)
{
    // The order of the rows counts: p_device.png is written by the first one and is what all the
    // JPEG rows are compared with later in the loop.
    struct TCase
    {
        TSavePicFormatTypes Format;
        TPixelFormat Pixels;
        const char *Name;
        const char *ReaderFormat;
    } cases[] = {{spf_PNG, pfDevice, "p_device.png", "png"},
                 {spf_PNG, pf8bit, "p_8.png", "png"},
                 {spf_PNG, pfMonochrome, "p_bw.png", "png"},
                 {spf_JPG, pfDevice, "p_device.jpg", "jpeg"},
                 {spf_JPG, pf16bit, "p_16.jpg", "jpeg"},
                 {spf_PNG, pf4bit, "p_4.png", "png"},
                 {spf_JPG, pf1bit, "p_1.jpg", "jpeg"}};
    const TWHRec want = Requested_Pixels();
    for (const TCase &c : cases) {
        Style.FPic.Bmp_PixelFormat = c.Pixels;
        SavePicture_Bitmap(c.Format, Style, *Graph.G, Path(c.Name));
        QImageReader reader(Path(c.Name));
        // The format is asked for before read(), since a QImageReader may no longer report it once
        // the image has been read.
        EXPECT_EQ(reader.format(), QByteArray(c.ReaderFormat)) << c.Name;
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << c.Name;
        EXPECT_EQ(back.size(), QSize(want.W, want.H)) << c.Name;
        EXPECT_GT(Dark_Pixels(back), 300) << c.Name;
        // Colour is asked only of PNG files that are not monochrome. The 4 bit and 8 bit ones must
        // pass, so their palettes have to keep the curves coloured.
        if (c.Format == spf_PNG && c.Pixels != pfMonochrome) {
            EXPECT_GT(Coloured_Pixels(back), 50) << c.Name << ": the curves' colours";
        }
        // The lossy picture is near the lossless one (its chroma is too
        // blurred for one-pixel lines to keep their colour).
        if (c.Format == spf_JPG) {
            // The 16 bit and 1 bit JPEGs are also held against the full colour PNG. The limit is a
            // mean over the whole picture, mostly paper, so a changed depth on thin lines moves it
            // little.
            EXPECT_LT(Mean_GreyDifference(back, QImage(Path("p_device.png"))), 12.0) << c.Name;
        }
    }
    Save_Shot(QImage(Path("p_device.png")), "picture_export.png");
}

// Quality can't be read from the file, so the test encodes the same image itself and compares the
// bytes. This holds only while the export and this test use the same JPEG encoder in the same way.
TEST_F(PictureUtils, JpegFilesAreCompressedAtQualityFifty)
{
    SavePicture_Bitmap(spf_JPG, Style, *Graph.G, Path("q.jpg"));
    // Renders the picture again with the pixel format and draw items of the export; any difference
    // in a single pixel would break the byte comparison.
    const QImage image =
        Picture_Image(*Graph.G, pfDevice, Style.FPic.DoItems, {cxp_Copy, cxp_Bitmap});
    auto encode = [&](int aQuality) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(aQuality);
        writer.write(image);
        return bytes;
    };
    const QByteArray file = File_Bytes(Path("q.jpg"));
    EXPECT_EQ(file, encode(50));
    // Shows that the comparison above can tell qualities apart; without it, an encoder that
    // ignored the setting would pass as well.
    EXPECT_NE(file, encode(90));
}

// All fields start at zero, so data that is too short or not a BMP gives a header that fails the
// size and depth checks instead of holding random values.
struct TBmpHeader
{
    // The height is read as unsigned: a top-down file stores it as a negative number, which would
    // appear here as a huge value and not match the wanted height.
    uint32_t FileSize = 0, Offset = 0, Width = 0, Height = 0, Bits = 0, Compression = 0, Colors = 0;
    uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0;
};

TBmpHeader Parse_Bmp(const QByteArray &B)
{
    TBmpHeader h;
    // 54 bytes are the 14 of the file header and the 40 of the info header, which is as far as the
    // unconditional reads below go: the last one ends at byte 49.
    if (B.size() < 54 || !B.startsWith("BM"))
        return h;
    h.FileSize = Le32(B, 2);
    h.Offset = Le32(B, 10);
    h.Width = Le32(B, 18);
    h.Height = Le32(B, 22);
    h.Bits = Le16(B, 28);
    h.Compression = Le32(B, 30);
    h.Colors = Le32(B, 46);
    // Compression 3 means that three channel masks of four bytes follow the headers at 54, 58 and
    // 62, hence the need for 66 bytes. In other files those positions hold palette or pixel data,
    // so the masks stay zero.
    if (h.Compression == 3 && B.size() >= 66) {
        h.RedMask = Le32(B, 54);
        h.GreenMask = Le32(B, 58);
        h.BlueMask = Le32(B, 62);
    }
    return h;
}

// Checks each depth three ways: the raw header and file size, the image that Qt's own reader gets
// back, and that image against the source pixel by pixel.
TEST_F(PictureUtils, BmpFilesKeepThePixelDepthAndReadBackAsTheImage)
{
    // Fifteen bit pixels are stored in 16 bits without compression, where the 5-5-5 layout is
    // implied. Sixteen bit pixels use 5-6-5, which has to be declared by masks, hence compression
    // 3.
    struct TCase
    {
        TPixelFormat Pixels;
        uint32_t Bits;
        uint32_t Compression;
        uint32_t MaxColors; // of the read-back image; 0: no limit
    } cases[] = {{pfDevice, 24, 0, 0}, {pf1bit, 1, 0, 2},   {pf4bit, 4, 0, 16},
                 {pf8bit, 8, 0, 256},  {pf15bit, 16, 0, 0}, {pf16bit, 16, 3, 0},
                 {pf24bit, 24, 0, 0},  {pf32bit, 32, 0, 0}, {pfMonochrome, 1, 0, 2}};
    const TWHRec want = Requested_Pixels();
    const int64_t fullRow = 4 * ((int64_t(want.W) * 32 + 31) / 32);
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "pixel format " << int(c.Pixels));
        Style.FPic.Bmp_PixelFormat = c.Pixels;
        const QString name = Path(QStringLiteral("b%1.bmp").arg(int(c.Pixels)));
        SavePicture_Bitmap(spf_BMP, Style, *Graph.G, name);
        const QByteArray bytes = File_Bytes(name);
        const TBmpHeader h = Parse_Bmp(bytes);
        EXPECT_EQ(h.FileSize, uint32_t(bytes.size()));
        EXPECT_EQ(h.Width, uint32_t(want.W));
        EXPECT_EQ(h.Height, uint32_t(want.H)); // positive: bottom-up
        EXPECT_EQ(h.Bits, c.Bits);
        EXPECT_EQ(h.Compression, c.Compression);
        if (c.Compression == 3) {
            EXPECT_EQ(h.RedMask, 0xF800u);
            EXPECT_EQ(h.GreenMask, 0x07E0u);
            EXPECT_EQ(h.BlueMask, 0x001Fu);
        }
        // Rows are padded to whole groups of four bytes. For 227 pixels at 24 bits: 5448 bits,
        // (5448 + 31) / 32 = 171 groups, 684 bytes. At 1 bit it is 8 groups, 32 bytes.
        const int64_t row = 4 * ((int64_t(want.W) * c.Bits + 31) / 32);
        // Everything after the pixel offset must be exactly the rows, so a wrong offset, a missing
        // row or trailing bytes all show here.
        EXPECT_EQ(int64_t(bytes.size()) - h.Offset, row * want.H);
        EXPECT_LE(row, fullRow);

        QImageReader reader(name);
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.size(), QSize(want.W, want.H));
        EXPECT_GT(Dark_Pixels(back), 300);
        if (c.MaxColors != 0) {
            // Counts the distinct colours really present, not the length of the palette, so unused
            // palette entries don't matter.
            QSet<QRgb> colours;
            const QImage rgb = back.convertToFormat(QImage::Format_RGB32);
            for (int y = 0; y < rgb.height(); ++y)
                for (int x = 0; x < rgb.width(); ++x)
                    colours.insert(rgb.pixel(x, y));
            EXPECT_LE(uint32_t(colours.size()), c.MaxColors);
        }
        // Pixel for pixel the picture in that format.
        const QImage source =
            Picture_Image(*Graph.G, c.Pixels, Style.FPic.DoItems, {cxp_Copy, cxp_Bitmap})
                .convertToFormat(QImage::Format_RGB32);
        const QImage got = back.convertToFormat(QImage::Format_RGB32);
        // Keeps the largest error of any channel in any pixel. A mean would hide a few wrong
        // pixels, such as a badly padded last column.
        int worst = 0;
        for (int y = 0; y < got.height(); ++y)
            for (int x = 0; x < got.width(); ++x) {
                const QRgb a = source.pixel(x, y), b = got.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                  std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        // Depths other than 16 bits must match exactly. A five bit channel has steps of about 255
        // / 31 = 8, and the two sides may widen it to eight bits differently, so one step is
        // allowed.
        EXPECT_LE(worst, c.Bits == 16 ? 8 : 0);
    }
}

// Calls the encoder directly with tiny images, so that single stored bytes can be checked without
// a graph or a file.
TEST(PictureBmp, SixteenBitPixelsArePackedAsTheirMasksSay)
{
    // One row of two pixels: pure red and pure blue, padded to four bytes.
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    const QByteArray b15 = Bmp_Encode(image, 15);
    const QByteArray b16 = Bmp_Encode(image, 16);
    const TBmpHeader h15 = Parse_Bmp(b15), h16 = Parse_Bmp(b16);
    // Full red is 31 in five bits. In 5-5-5 it is shifted by 10 to 0x7C00, in 5-6-5 by 11 to
    // 0xF800. Blue sits in the lowest five bits of both, so it is 0x001F each time.
    EXPECT_EQ(Le16(b15, int(h15.Offset)), 0x7C00u);
    EXPECT_EQ(Le16(b15, int(h15.Offset) + 2), 0x001Fu);
    EXPECT_EQ(Le16(b16, int(h16.Offset)), 0xF800u);
    EXPECT_EQ(Le16(b16, int(h16.Offset) + 2), 0x001Fu);
    EXPECT_EQ(b16.size() - int(h16.Offset), 4);

    // Three pixels at 4 bits: two nibbles a byte, the row padded to 4 bytes,
    // the nearest of the 16 colours.
    QImage three(3, 1, QImage::Format_RGB32);
    // The red and the navy pixels are deliberately a little off the palette colours, so they come
    // out right only if the encoder looks for the nearest entry and not for an exact match.
    three.setPixel(0, 0, qRgb(250, 5, 5));
    three.setPixel(1, 0, qRgb(255, 255, 255));
    three.setPixel(2, 0, qRgb(0, 0, 120));
    const QByteArray b4 = Bmp_Encode(three, 4);
    const TBmpHeader h4 = Parse_Bmp(b4);
    EXPECT_EQ(h4.Colors, 16u);
    // Three pixels need 12 bits, so two bytes, and two more fill the row up to four.
    EXPECT_EQ(b4.size() - int(h4.Offset), 4);
    // The first pixel goes into the high nibble. The third one therefore starts the second byte,
    // whose low nibble has no pixel and stays zero.
    EXPECT_EQ(uint8_t(b4.at(int(h4.Offset))), 0x9F);     // red 9, white 15
    EXPECT_EQ(uint8_t(b4.at(int(h4.Offset) + 1)), 0x40); // navy 4
    // A depth the encoder doesn't know must throw and not produce a file in some other depth.
    EXPECT_THROW(Bmp_Encode(image, 12), EPictureError);
}

// ---------------------------------------------------------------------------
// Vector files

// "60.2mm" -> 60.2; NaN for anything else.
double Millimetres(const QString &aText)
{
    // NaN makes every EXPECT_NEAR fail, so a size in another unit or without one can't pass by
    // accident.
    if (!aText.endsWith(QLatin1String("mm")))
        return std::nan("");
    bool ok = false;
    const double v = aText.chopped(2).toDouble(&ok);
    return ok ? v : std::nan("");
}

TEST_F(PictureUtils, SvgFilesAreAPageOfTheRequestedMillimetresWithTheGraph)
{
    // The style values keep the names WMF and EMF, but the files written for them are SVG and PDF.
    SavePicture_Metafile(spf_WMF, Style, *Graph.G, Path("g.svg"));
    const QString svg = QString::fromUtf8(File_Bytes(Path("g.svg")));
    // The three attributes must stand in this order within one svg tag. The raw string needs its
    // own delimiter because the pattern itself contains a closing bracket followed by a quote.
    const QRegularExpressionMatch m =
        QRegularExpression(
            R"re(<svg[^>]*width="([^"]+)"[^>]*height="([^"]+)"[^>]*viewBox="([^"]+)")re")
            .match(svg);
    ASSERT_TRUE(m.hasMatch()) << svg.left(400).toStdString();
    // Within a pixel of the request.
    const double pixel = 25.4 / Get_MarginDPI();
    EXPECT_NEAR(Millimetres(m.captured(1)), cWidthMM, pixel);
    EXPECT_NEAR(Millimetres(m.captured(2)), cHeightMM, pixel);
    const TWHRec want = Requested_Pixels();
    // The view box is in pixels while width and height are in millimetres, so the page prints at
    // the requested size and the drawing keeps the coordinates of the graph.
    EXPECT_EQ(m.captured(3).simplified(), QStringLiteral("0 0 %1 %2").arg(want.W).arg(want.H));

    QSvgRenderer renderer(Path("g.svg"));
    ASSERT_TRUE(renderer.isValid());
    QImage drawn(want.W, want.H, QImage::Format_RGB32);
    // A new QImage has undefined contents. Without the fill, leftover memory could be counted as
    // dark or coloured pixels.
    drawn.fill(Qt::white);
    QPainter p(&drawn);
    renderer.render(&p);
    // The painter has to finish before the image is read or saved.
    p.end();
    EXPECT_GT(Dark_Pixels(drawn), 300);
    EXPECT_GT(Coloured_Pixels(drawn), 50);
    Save_Shot(drawn, "picture_export_svg.png");
}

// The first page's MediaBox in points.
QSizeF Pdf_MediaBox(const QByteArray &aPdf)
{
    // Searches the raw file for the first box. Latin-1 maps each byte to one character, so the
    // binary parts of the file can't disturb the conversion.
    const QRegularExpressionMatch m =
        QRegularExpression(R"(/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\])")
            .match(QString::fromLatin1(aPdf));
    // The default size is invalid, with sides of -1, and so fails the comparisons of the callers.
    if (!m.hasMatch())
        return {};
    return {m.captured(3).toDouble() - m.captured(1).toDouble(),
            m.captured(4).toDouble() - m.captured(2).toDouble()};
}

TEST_F(PictureUtils, PdfFilesAreAPageOfTheRequestedMillimetresWithTheGraph)
{
    SavePicture_Metafile(spf_EMF, Style, *Graph.G, Path("g.pdf"));
    const QByteArray pdf = File_Bytes(Path("g.pdf"));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QSizeF box = Pdf_MediaBox(pdf);
    const double pixel = 25.4 / Get_MarginDPI();
    // A PDF measures in points of 1/72 inch: 60 mm are about 170.1 points, and the factor 25.4 /
    // 72 turns them back into millimetres.
    EXPECT_NEAR(box.width() * 25.4 / 72, cWidthMM, pixel);
    EXPECT_NEAR(box.height() * 25.4 / 72, cHeightMM, pixel);

    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    // The signature and page size have been checked by now, so a machine without the tool skips
    // only the look at the drawn page.
    if (renderer.isEmpty())
        GTEST_SKIP() << "no PDF renderer to look at the page";
    QProcess run;
    // With -singlefile the tool writes page.png without a page number in the name. At 96 dots per
    // inch the page should have the size of the picture in pixels.
    run.start(renderer, {"-r", "96", "-png", "-singlefile", Path("g.pdf"), Path("page")});
    ASSERT_TRUE(run.waitForFinished(30000));
    const QImage page(Path("page.png"));
    ASSERT_FALSE(page.isNull());
    const TWHRec want = Requested_Pixels();
    // One pixel of tolerance, as the page size passes through points and the renderer rounds it to
    // pixels again.
    EXPECT_NEAR(page.width(), want.W, 1);
    EXPECT_NEAR(page.height(), want.H, 1);
    EXPECT_GT(Dark_Pixels(page), 300);
    EXPECT_GT(Coloured_Pixels(page), 50);
    Save_Shot(page, "picture_export_pdf.png");
}

TEST_F(PictureUtils, EachFormatGoesToItsOwnWriterWhicheverRoutineIsCalled)
{
    // The last row is a value outside the enumeration, which must end up as a JPEG, the default
    // format.
    struct TCase
    {
        TSavePicFormatTypes Format;
        const char *Magic;
    } cases[] = {{spf_WMF, "<?xml"},    {spf_EMF, "%PDF"}, {spf_PNG, "\x89PNG"},
                 {spf_JPG, "\xFF\xD8"}, {spf_BMP, "BM"},   {TSavePicFormatTypes(42), "\xFF\xD8"}};
    for (const TCase &c : cases) {
        // The names have no extension, so the format argument alone can decide which writer is
        // used.
        const QString a = Path(QStringLiteral("m%1").arg(int(c.Format)));
        const QString b = Path(QStringLiteral("b%1").arg(int(c.Format)));
        const QString f = Path(QStringLiteral("f%1").arg(int(c.Format)));
        SavePicture_Metafile(c.Format, Style, *Graph.G, a);
        SavePicture_Bitmap(c.Format, Style, *Graph.G, b);
        SavePicture_File(c.Format, Style, *Graph.G, f);
        for (const QString &name : {a, b, f}) {
            EXPECT_TRUE(File_Bytes(name).startsWith(c.Magic)) << name.toStdString();
        }
    }
}

// ---------------------------------------------------------------------------
// Clipboard

TEST_F(PictureUtils, TheClipboardTakesThePictureOfTheCopyFormat)
{
    const TWHRec want = Requested_Pixels();
    QClipboard *cb = QGuiApplication::clipboard();

    Style.FPic.CopyFormat = cpf_WMF;
    CopyPicture_ToClipboard(Style, *Graph.G);
    // The clipboard owns this object and replaces it at the next copy, so it is examined fully
    // before the loop below copies again.
    const QMimeData *vector = cb->mimeData();
    ASSERT_NE(vector, nullptr);
    EXPECT_TRUE(vector->data("image/svg+xml").startsWith("<?xml"));
    EXPECT_TRUE(vector->data("application/pdf").startsWith("%PDF"));
    // 0.3 mm is slightly more than one pixel at 96 dots per inch.
    EXPECT_NEAR(Pdf_MediaBox(vector->data("application/pdf")).width() * 25.4 / 72, cWidthMM, 0.3);
    // The vector copy offers no bitmap beside it, so a program that pastes it can't pick a coarser
    // picture.
    EXPECT_FALSE(vector->hasImage());

    struct TCase
    {
        TCopyPicFormatTypes Format;
        const char *Mime; // empty: image data
    } cases[] = {{cpf_PNG, "image/png"},
                 {cpf_JPG, "image/jpeg"},
                 {cpf_BMP, ""},
                 {TCopyPicFormatTypes(9), "image/jpeg"}}; // out of range: the default
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "copy format " << int(c.Format));
        Style.FPic.CopyFormat = c.Format;
        CopyPicture_ToClipboard(Style, *Graph.G);
        const QMimeData *data = cb->mimeData();
        ASSERT_NE(data, nullptr);
        QImage image;
        if (*c.Mime == 0) {
            image = qvariant_cast<QImage>(data->imageData());
        } else {
            // The list must match as a whole: the PNG and JPEG copies offer their one encoded form
            // and nothing else.
            EXPECT_EQ(data->formats(), QStringList{QString::fromLatin1(c.Mime)});
            image = QImage::fromData(data->data(c.Mime));
        }
        EXPECT_EQ(image.size(), QSize(want.W, want.H));
        EXPECT_GT(Dark_Pixels(image), 300);
    }
}

TEST_F(PictureUtils, ThePixelFormatOfTheStyleReachesTheCopiedImage)
{
    // QImage has no format of 4 bits a pixel, so that depth arrives as Indexed8 and is recognised
    // by its colour table of at most 16 entries. An unknown value is treated like pfDevice.
    struct TCase
    {
        TPixelFormat Pixels;
        QImage::Format Expected;
    } cases[] = {{pfDevice, QImage::Format_RGB32},    {pf1bit, QImage::Format_Mono},
                 {pf4bit, QImage::Format_Indexed8},   {pf8bit, QImage::Format_Indexed8},
                 {pf15bit, QImage::Format_RGB555},    {pf16bit, QImage::Format_RGB16},
                 {pf24bit, QImage::Format_RGB888},    {pf32bit, QImage::Format_RGB32},
                 {pfMonochrome, QImage::Format_Mono}, {TPixelFormat(77), QImage::Format_RGB32}};
    // This copy format puts the QImage itself on the clipboard, so its pixel format can be read
    // directly. An encoded copy would have lost it.
    Style.FPic.CopyFormat = cpf_BMP;
    for (const TCase &c : cases) {
        Style.FPic.Bmp_PixelFormat = c.Pixels;
        CopyPicture_ToClipboard(Style, *Graph.G);
        const QImage image =
            qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
        EXPECT_EQ(image.format(), c.Expected) << int(c.Pixels);
        if (c.Pixels == pf4bit) {
            EXPECT_LE(image.colorCount(), 16);
        }
    }
}

// ---------------------------------------------------------------------------
// The size limit and the failures

TEST(PictureLimit, BitmapsBeyondTheLimitAreRefusedWithAReason)
{
    // Two limits apply. The area may reach 8192 x 8192 = 67108864 pixels: 32767 x 2048 stays just
    // below, 8193 x 8192 goes over. Apart from that no side may exceed 32767, so 32768 x 1 fails
    // despite its tiny area. Zero and negative sides fail too.
    struct TCase
    {
        int32_t W, H;
        bool Fine;
    } cases[] = {{1, 1, true},          {8192, 8192, true}, {32767, 2048, true},
                 {8193, 8192, false},   {32768, 1, false},  {1, 32768, false},
                 {37795, 37795, false}, {0, 10, false},     {10, -1, false}};
    for (const TCase &c : cases) {
        const QString problem = PictureSize_Problem(c.W, c.H);
        EXPECT_EQ(problem.isEmpty(), c.Fine) << c.W << " x " << c.H;
        if (c.Fine) {
            EXPECT_NO_THROW(Check_PictureSize({c.W, c.H}));
        } else {
            EXPECT_THROW(Check_PictureSize({c.W, c.H}), EPictureError);
        }
    }
    // The reason names the refused size, so the user can see what was asked for.
    EXPECT_TRUE(PictureSize_Problem(37795, 37795).contains(QLatin1String("37795 x 37795")));
}

TEST_F(PictureUtils, ATooLargePictureWritesAndCopiesNothing)
{
    Size_Graph({cMaxPictureSide + 10, 40});
    // Confirms that the graph really took this size; otherwise the exceptions below would not be
    // about the limit.
    ASSERT_GT(Graph.G->Get_PictureSize(Style.FPic.DoItems).W, cMaxPictureSide);
    QFile old(Path("old.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("kept");
    old.close();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));

    for (TSavePicFormatTypes f : {spf_PNG, spf_JPG, spf_BMP}) {
        // Each format is tried on a new name and on an existing file: the first must not appear
        // and the second must not be touched.
        EXPECT_THROW(SavePicture_Bitmap(f, Style, *Graph.G, Path("new")), EPictureError);
        EXPECT_THROW(SavePicture_Bitmap(f, Style, *Graph.G, Path("old.png")), EPictureError);
    }
    for (TCopyPicFormatTypes f : {cpf_PNG, cpf_JPG, cpf_BMP}) {
        Style.FPic.CopyFormat = f;
        EXPECT_THROW(CopyPicture_ToClipboard(Style, *Graph.G), EPictureError);
    }
    // The file list shows that neither the new file nor a scratch file was left, and the text that
    // the clipboard's old contents survive a refused copy.
    EXPECT_EQ(Files(), QStringList{"old.png"});
    EXPECT_EQ(File_Bytes(Path("old.png")), QByteArray("kept"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(PictureUtils, AFileThatCannotBeWrittenIsAFailureWithItsReason)
{
    ASSERT_TRUE(QDir(FDir.path()).mkdir("folder"));
    // Two different causes: the parent folder doesn't exist, or the target name is already taken
    // by a folder.
    const QString places[] = {Path("missing/dir/pic"), Path("folder")};
    for (const QString &place : places)
        for (TSavePicFormatTypes f : {spf_WMF, spf_EMF, spf_PNG, spf_JPG, spf_BMP}) {
            SCOPED_TRACE(testing::Message() << place.toStdString() << " format " << int(f));
            try {
                SavePicture_File(f, Style, *Graph.G, place);
                // Reached only when nothing was thrown. An exception of another type passes the
                // handler below and fails the test as well.
                ADD_FAILURE() << "saved";
            } catch (const EPictureError &e) {
                EXPECT_FALSE(e.message().isEmpty());
            }
        }
    EXPECT_TRUE(Files().isEmpty());
    // The file list leaves out folders, so this checks that no writer has replaced the folder by a
    // file.
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
}

TEST(PictureWriters, AWriterThatFailsIsAFailureNeverEmptyBytes)
{
    // A null image is what a failed allocation leaves: every writer refuses it.
    for (TSavePicFormatTypes f : {spf_PNG, spf_JPG, spf_BMP})
        for (int32_t pf = pfDevice; pf <= pfMonochrome; ++pf) {
            // The pixel format must make no difference: the refusal has to come for every depth,
            // even those that convert the image first.
            EXPECT_THROW(Image_FileBytes(QImage(), f, TPixelFormat(pf)), EPictureError)
                << int(f) << " " << pf;
        }
    // The vector formats are not written from bitmaps.
    QImage image(4, 4, QImage::Format_RGB32);
    // A valid, filled image, so that only the vector format can be the cause of the exceptions
    // below.
    image.fill(Qt::black);
    EXPECT_THROW(Image_FileBytes(image, spf_WMF, pfDevice), EPictureError);
    EXPECT_THROW(Image_FileBytes(image, spf_EMF, pfDevice), EPictureError);
}

TEST_F(PictureUtils, AWriteReplacesTheOldFileWholeAndLeavesNoScratchFile)
{
    QFile old(Path("plot.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old contents are no PNG, so an image that loads afterwards can only come from the new
    // write.
    old.write(QByteArray(100000, 'x'));
    old.close();
    SavePicture_Bitmap(spf_PNG, Style, *Graph.G, Path("plot.png"));
    EXPECT_FALSE(QImage(Path("plot.png")).isNull());
    EXPECT_EQ(Files(), QStringList{"plot.png"});
    // Empty data is refused before any file appears, so a failed encoder can't leave a picture of
    // zero bytes.
    EXPECT_THROW(Write_PictureFile(Path("empty.png"), QByteArray()), EPictureError);
    EXPECT_EQ(Files(), QStringList{"plot.png"});
}

TEST_F(PictureUtils, APictureWithTheLongestNameIsWrittenAgain)
{
    // 251 letters and the four of ".png" make 255, the usual limit for a file name. A scratch file
    // named by adding to this name would be too long to create.
    const QString name = QString(251, u'p') + ".png";
    // The first pass creates the file and the second replaces it, since both ways have to work
    // with such a name.
    for (const QByteArray bytes : {"first", "second"}) {
        Write_PictureFile(Path(name), bytes);
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);
    }
    EXPECT_EQ(Files(), QStringList{name});
}

// ---------------------------------------------------------------------------
// Format tables and stored values

TEST(PictureFormats, FilterExtensionsAndStoredValues)
{
    EXPECT_EQ(Get_SavePicFormatFilter(),
              QStringLiteral("SVG vector (*.svg)|*.svg|PDF vector (*.pdf)|*.pdf|PNG bitmap "
                             "(*.png)|*.png|JPG bitmap (*.jpg)|*.jpg|BMP bitmap (*.bmp)|*.bmp"));
    EXPECT_EQ(Get_SavePicFormatExt(spf_WMF), QStringLiteral("svg"));
    EXPECT_EQ(Get_SavePicFormatExt(spf_EMF), QStringLiteral("pdf"));
    // Values outside the range fall back to JPEG, here as in the writers.
    EXPECT_EQ(Get_SavePicFormatExt(TSavePicFormatTypes(-3)), QStringLiteral("jpg"));
    EXPECT_EQ(Get_SavePicFormatName(spf_BMP), QStringLiteral("BMP bitmap (*.bmp)"));

    struct TName
    {
        const char *Name;
        bool Known;
        TSavePicFormatTypes Format;
    } names[] = {{"a.svg", true, spf_WMF},       {"a.PDF", true, spf_EMF},
                 {"dir.x/a.png", true, spf_PNG}, {"a.jpeg", true, spf_JPG},
                 {"a.Jpg", true, spf_JPG},       {"a.bmp", true, spf_BMP},
                 {"a.wmf", false, spf_BMP},      {"a.", false, spf_BMP},
                 {"plot", false, spf_BMP},       {"dir.png/plot", false, spf_BMP}};
    for (const TName &n : names) {
        // Starts as BMP so that the rows with an unknown name show that the variable is left
        // alone. The extension is matched in any case of letters, and a dot in a folder name
        // doesn't count.
        TSavePicFormatTypes f = spf_BMP;
        EXPECT_EQ(SavePicFormat_FromFileName(QString::fromLatin1(n.Name), f), n.Known) << n.Name;
        EXPECT_EQ(f, n.Format) << n.Name;
    }

    EXPECT_EQ(Valid_SavePicFormat(1), spf_EMF);
    // The five file formats are 0 to 4, so 5 is the first value past the end. Both it and -1
    // become the default instead of being clamped to the nearest format.
    EXPECT_EQ(Valid_SavePicFormat(5), spf_JPG);
    EXPECT_EQ(Valid_SavePicFormat(-1), spf_JPG);
    EXPECT_EQ(Valid_CopyPicFormat(3), cpf_BMP);
    EXPECT_EQ(Valid_CopyPicFormat(4), cpf_JPG);
    EXPECT_EQ(Valid_PixelFormat(8), pfMonochrome);
    EXPECT_EQ(Valid_PixelFormat(9), pfDevice);
    EXPECT_EQ(Valid_PixelFormat(int64_t(1) << 40), pfDevice);
}

// ---------------------------------------------------------------------------
// The legend strip

TEST(DrawLegendsControl, OnlyACurveGraphOwnsIt)
{
    QWidget plain;
    TKGraph_Contour contour;
    // A plain widget, another kind of graph and a null pointer are all refused during
    // construction, so a strip that exists has a curve graph.
    EXPECT_THROW(TDrawLegendsControl{&plain}, std::bad_cast);
    EXPECT_THROW(TDrawLegendsControl{&contour}, std::bad_cast);
    EXPECT_THROW(TDrawLegendsControl{nullptr}, std::bad_cast);
    TKGraph_Curves graph;
    // The strip is made with new and has the graph as its parent, so the graph deletes it.
    auto *strip = new TDrawLegendsControl(&graph);
    EXPECT_EQ(strip->parent(), &graph);
    EXPECT_EQ(strip->Graph(), &graph);
    EXPECT_TRUE(strip->isHidden());
}

TEST_F(PictureUtils, TheLegendStripDrawsTheCurveLegendsUnderTheGraph)
{
    // The strip draws the legends only while its graph is shown, as the end of this test proves.
    Graph.G->show();
    QWidget scroll;
    scroll.resize(600, 500);
    Graph.Legend->setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    auto *strip = new TDrawLegendsControl(Graph.G.get());
    // Changing the parent moves the ownership to the scroll widget, but the strip still draws the
    // legends of its graph. The scroll widget is local and takes the strip with it before the
    // fixture's graph goes.
    strip->setParent(&scroll);
    TRect R;
    int32_t height = 0, columns = 0;
    // The measuring supplies the rectangle, row height and column count that the strip is given
    // next; this test doesn't work out a layout of its own.
    ASSERT_TRUE(Graph.G->DrawLegendsMeasure(R, height, columns));
    strip->Assign_DrawProperties(height, columns, R);
    EXPECT_EQ(strip->LegendHeight(), height);
    EXPECT_EQ(strip->NumColumns(), columns);
    EXPECT_EQ(strip->DrawRect(), R);
    strip->setGeometry(0, Graph.G->height(), Graph.G->width(), R.Bottom - R.Top);
    strip->show();
    scroll.show();
    QCoreApplication::processEvents();

    const QImage shot = strip->grab().toImage();
    Save_Shot(shot, "legend_strip.png");
    EXPECT_GT(Dark_Pixels(shot), 40) << "the legend texts";
    EXPECT_GT(Coloured_Pixels(shot), 20) << "the curves' line samples";
    // Three rows of legends fill the top of the strip, not its last row.
    EXPECT_GT(Dark_Pixels(shot.copy(0, 0, shot.width(), height)), 5);

    // Without a shown graph the strip is its background only.
    Graph.G->hide();
    const QImage blank = strip->grab().toImage();
    EXPECT_EQ(Dark_Pixels(blank), 0);
    EXPECT_EQ(Coloured_Pixels(blank), 0);
}

TEST_F(PictureUtils, TheStripTakesTheLookOfTheTreeOverTheListBox)
{
    Graph.G->show();
    dialoggraphs::TRowsLegend tree;
    const QFont small(QStringLiteral("DejaVu Sans"), 6), large(QStringLiteral("DejaVu Sans"), 18);
    // The first two rows both expect large text, once from the list box alone and once from a tree
    // that overrides a small list font. The third expects small text, although the list font is
    // large.
    struct TCase
    {
        bool WithTree;
        QFont ListFont, TreeFont;
        bool LargeText;
    } cases[] = {
        {false, large, small, true}, {true, small, large, true}, {true, large, small, false}};
    int dark[2] = {0, 0}; // small text, large text
    for (const TCase &c : cases) {
        Graph.Legend->setFont(c.ListFont);
        tree.setFont(c.TreeFont);
        Graph.G->Set_LegendTreeview(c.WithTree ? &tree : nullptr);
        tree.SortOnCDSortingIndex(false);
        // The strip lives on the stack for one pass. It is destroyed before the graph and so
        // removes itself from the graph's children.
        TDrawLegendsControl strip(Graph.G.get());
        // Rows tall enough for the large text in every case.
        strip.Assign_DrawProperties(40, 1, {0, 0, Graph.G->width(), 160});
        strip.resize(Graph.G->width(), 160);
        strip.show();
        const int n = Dark_Pixels(strip.grab().toImage());
        int &seen = dark[c.LargeText ? 1 : 0];
        // The first result for a text size becomes the reference and the later ones must equal it
        // exactly. So the second row must draw the same as the first, though its large font comes
        // from the tree.
        if (seen == 0)
            seen = n;
        EXPECT_EQ(n, seen) << "tree " << c.WithTree << " large " << c.LargeText;
    }
    // The tree is local to this test while the graph belongs to the fixture, so the graph must let
    // go of it before it is destroyed.
    Graph.G->Set_LegendTreeview(nullptr);
    // Text of 18 points covers far more than twice the area of 6 points. This also fails if
    // nothing was drawn at all.
    EXPECT_GT(dark[1], 2 * dark[0]);
}

TEST_F(PictureUtils, AnExportWithLegendsHoldsTheLegendBlockUnderTheGraph)
{
    Style.FPic.DoItems.include(dxp_DrawLegends);
    TRect R;
    int32_t height = 0, columns = 0;
    ASSERT_TRUE(Graph.G->DrawLegendsMeasure(R, height, columns));
    SavePicture_Bitmap(spf_PNG, Style, *Graph.G, Path("legends.png"));
    const QImage image(Path("legends.png"));
    const TWHRec want = Requested_Pixels();
    // The legends are added below the graph: the width stays and the height grows by exactly the
    // measured block, so the graph isn't squeezed to make room.
    ASSERT_EQ(image.size(), QSize(want.W, want.H + Rect_Height(R)));
    const QImage block = image.copy(0, want.H, want.W, image.height() - want.H);
    EXPECT_GT(Dark_Pixels(block), 40) << "the legend texts";
    EXPECT_GT(Coloured_Pixels(block), 20) << "the curves' line samples";
    Save_Shot(image, "picture_export_legends.png");
}

// ---------------------------------------------------------------------------
// A transparent background

// The mean difference of the colour channels over the pixels of the mask.
double Mean_ColourDifference(const QImage &aImage, const std::vector<bool> &aMask, QRgb aColour)
{
    // The mask holds one entry per pixel, row after row, so the image must have the size the mask
    // was made from. The caller asserts that first.
    const QImage img = aImage.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int64_t n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (aMask[size_t(y) * img.width() + x]) {
                const QRgb c = img.pixel(x, y);
                sum += std::abs(qRed(c) - qRed(aColour)) + std::abs(qGreen(c) - qGreen(aColour)) +
                       std::abs(qBlue(c) - qBlue(aColour));
                ++n;
            }
    // An empty mask gives the worst value and not 0, so that a check without pixels can't pass.
    // Otherwise the sum is averaged over three channels a pixel.
    return n == 0 ? 255 : sum / (3.0 * double(n));
}

TEST_F(PictureUtils, ATransparentBackgroundIsTransparentInThePngAndKeepsItsColourElsewhere)
{
    // As the picture window shows it: the background is the white paper.
    Graph.G->Set_ThemePortType(gtp_Copy);
    // A reference into the graph's own layout, so the assignments here and near the end of the
    // test change the graph itself.
    TBkGroundHSLRec &bk = Graph.G->StyleLayout().FGrid.BkGroundHSLs[gbk_BkGround];
    bk.PaintType = bp_Transparent;
    // Sizing the graph again makes it take up the changed background before it is asked about
    // transparency.
    Size_Graph(Requested_Pixels());
    ASSERT_TRUE(Graph.G->Has_TransparentPicture());
    const QRgb key = Graph.G->Picture_TransparentColor();
    ASSERT_EQ(key, qRgb(255, 255, 255));

    // Returns a function and doesn't save yet, so the table below can be built without exporting
    // anything. The arguments are captured by value because the function is called after this call
    // has ended.
    const auto saved = [this](TSavePicFormatTypes aFormat, TPixelFormat aPixels,
                              const char *aName) {
        return [this, aFormat, aPixels, aName] {
            Style.FPic.Bmp_PixelFormat = aPixels;
            SavePicture_Bitmap(aFormat, Style, *Graph.G, Path(aName));
            return QImage(Path(aName));
        };
    };
    const auto copied = [this](TCopyPicFormatTypes aFormat, const char *aMime) {
        return [this, aFormat, aMime] {
            Style.FPic.Bmp_PixelFormat = pfDevice;
            Style.FPic.CopyFormat = aFormat;
            CopyPicture_ToClipboard(Style, *Graph.G);
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            if (data == nullptr)
                return QImage();
            return *aMime == 0 ? qvariant_cast<QImage>(data->imageData())
                               : QImage::fromData(data->data(aMime));
        };
    };

    // The lossless picture without transparency: where it has the background
    // colour, the background was.
    const QImage plain = saved(spf_BMP, pfDevice, "plain.bmp")();
    ASSERT_EQ(plain.size(), QSize(Requested_Pixels().W, Requested_Pixels().H));
    std::vector<bool> background(size_t(plain.width()) * plain.height());
    int64_t backgroundPixels = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x) {
            // The mask drops the alpha byte, so only red, green and blue are compared.
            const bool b = (plain.pixel(x, y) & RGB_MASK) == (key & RGB_MASK);
            background[size_t(y) * plain.width() + x] = b;
            backgroundPixels += b ? 1 : 0;
        }
    const int64_t all = int64_t(plain.width()) * plain.height();
    // Guards the mask itself: if it held almost nothing or almost everything, the checks below
    // would say little.
    EXPECT_GT(backgroundPixels, all / 4) << "the background keeps its colour in a BMP";
    EXPECT_LT(backgroundPixels, all - 300) << "the graph is drawn over it";

    // Only PNG at the device depth or 32 bits becomes transparent. A 24 bit PNG has no alpha, and
    // the other formats are expected opaque, with the background keeping its colour within the
    // tolerance of their encoding.
    struct TCase
    {
        const char *Name;
        std::function<QImage()> Make;
        bool Transparent;
        double Tolerance; // of the background's colour where it has no alpha (5-6-5 truncates)
    } cases[] = {{"PNG", saved(spf_PNG, pfDevice, "t.png"), true, 0},
                 {"PNG 32 bit", saved(spf_PNG, pf32bit, "t32.png"), true, 0},
                 {"PNG copy", copied(cpf_PNG, cMime_Png), true, 0},
                 {"PNG 24 bit", saved(spf_PNG, pf24bit, "t24.png"), false, 0},
                 {"JPEG", saved(spf_JPG, pfDevice, "t.jpg"), false, 6},
                 {"BMP", saved(spf_BMP, pfDevice, "t.bmp"), false, 0},
                 {"BMP 32 bit", saved(spf_BMP, pf32bit, "t32.bmp"), false, 0},
                 {"BMP 16 bit", saved(spf_BMP, pf16bit, "t16.bmp"), false, 8},
                 {"JPEG copy", copied(cpf_JPG, cMime_Jpeg), false, 6},
                 {"bitmap copy", copied(cpf_BMP, ""), false, 0}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage image = c.Make();
        ASSERT_EQ(image.size(), plain.size());
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        int64_t clear = 0, misplaced = 0, changed = 0;
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const QRgb p = argb.pixel(x, y);
                const bool b = background[size_t(y) * argb.width() + x];
                clear += qAlpha(p) == 0 ? 1 : 0;
                // Counts errors in both directions: a clear pixel on the graph and an opaque one
                // in the background. The total of clear pixels alone could be right with the wrong
                // ones cleared.
                misplaced += (qAlpha(p) == 0) != b ? 1 : 0;
                // Clear pixels are left out because their colour can't be seen.
                if (qAlpha(p) != 0 && !b)
                    changed += (p & RGB_MASK) != (plain.pixel(x, y) & RGB_MASK) ? 1 : 0;
            }
        if (c.Transparent) {
            EXPECT_EQ(clear, backgroundPixels);
            EXPECT_EQ(misplaced, 0) << "transparent exactly where the background was";
            EXPECT_EQ(changed, 0) << "the graph opaque and unchanged";
        } else {
            EXPECT_EQ(clear, 0);
            EXPECT_LE(Mean_ColourDifference(image, background, key), c.Tolerance)
                << "the background keeps its colour";
        }
    }
    Save_Shot(QImage(Path("t.png")), "picture_export_transparent.png");

    // Without a transparent background every pixel is opaque.
    bk.PaintType = bp_Opaque;
    // The layout is refreshed again so that the opaque setting takes effect before the next
    // exports.
    Size_Graph(Requested_Pixels());
    EXPECT_FALSE(Graph.G->Has_TransparentPicture());
    // The two depths that gave a transparent PNG above. Here any alpha below 255 counts, so a
    // partly transparent pixel fails as well.
    for (TPixelFormat pixels : {pfDevice, pf32bit}) {
        const QImage png =
            saved(spf_PNG, pixels, "opaque.png")().convertToFormat(QImage::Format_ARGB32);
        int64_t clear = 0;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                clear += qAlpha(png.pixel(x, y)) < 255 ? 1 : 0;
        EXPECT_EQ(clear, 0) << pixels;
    }
}

} // namespace
