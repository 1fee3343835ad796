/*
 * Turns a graph into finished bytes and hands them to the clipboard or to a file. The graph is
 * first rendered, either as a size-checked bitmap or as an SVG or PDF page, then encoded in
 * memory, and only complete bytes go on to the clipboard or the disk. Each step raises
 * EPictureError when it fails, so a later step can rely on a non-empty result. Ordinals from a
 * style pass through the Valid_ functions before they choose a branch or index a table. The legend
 * strip at the end is separate: it keeps a guarded pointer to its curve graph and lets that graph
 * paint the legends.
 */
#include "MVLib/graphforms/XG_Picture_Utils.h"

#include "MVLib/K_Procs_SysInfo.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Object.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "platform/P_FileSystem.h"

#include <QBuffer>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QPicture>
#include <QSvgGenerator>

#include <algorithm>
#include <memory>
#include <typeinfo>

namespace {

constexpr int cJpegQuality = 50;

QString Text(const char *aUtf8)
{
    return QString::fromUtf8(aUtf8);
}

// ---------------------------------------------------------------------------
// BMP files

// Little-endian fields, appended.
void Put16(QByteArray &B, uint32_t v)
{
    // Low byte first on every machine, so 0x1234 is appended as 34 12; bits above the lowest 16
    // are dropped.
    B.append(char(v & 0xFF));
    B.append(char((v >> 8) & 0xFF));
}

void Put32(QByteArray &B, uint32_t v)
{
    Put16(B, v & 0xFFFF);
    Put16(B, v >> 16);
}

constexpr uint32_t cBI_RGB = 0;
constexpr uint32_t cBI_BITFIELDS = 3;
constexpr uint32_t cFileHeaderSize = 14;
constexpr uint32_t cInfoHeaderSize = 40;

int64_t Bmp_RowBytes(int32_t aWidth, int32_t aBits)
{
    // BMP rows are padded to whole groups of 4 bytes. Ten pixels at 24 bits are 240 bits: (240 +
    // 31) / 32 = 8 groups, so 32 bytes, of which the pixels fill 30. The 64-bit product keeps a
    // wide row from overflowing.
    return ((int64_t(aWidth) * aBits + 31) / 32) * 4;
}

// The image in the form whose pixels the depth's rows are packed from.
QImage Bmp_Source(const QImage &aImage, int32_t aBits)
{
    // A palette image that already fits the depth is taken as it is, which keeps its own colour
    // table; Bmp_Encode writes that table to the file. The depths above 8 bits share RGB32,
    // because Bmp_PutRow reads their pixels as QRgb. A failed conversion gives a null image, which
    // the caller has to test for.
    switch (aBits) {
    case 1:
        return aImage.format() == QImage::Format_Mono
                   ? aImage
                   : aImage.convertToFormat(QImage::Format_Mono,
                                            Qt::MonoOnly | Qt::ThresholdDither);
    case 4:
        // An Indexed8 image is only kept with at most 16 colours, as Bmp_PutRow stores just the
        // low 4 bits of each index.
        if (aImage.format() == QImage::Format_Indexed8 && aImage.colorCount() <= 16)
            return aImage;
        return aImage.convertToFormat(QImage::Format_Indexed8, Standard16Colors(),
                                      Qt::ThresholdDither);
    case 8:
        return aImage.format() == QImage::Format_Indexed8
                   ? aImage
                   : aImage.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    default:
        return aImage.convertToFormat(QImage::Format_RGB32);
    }
}

void Bmp_PutRow(QByteArray &B, const QImage &Src, int32_t y, int32_t aBits, int64_t aRowBytes)
{
    // Remembered so that the padding at the end can be worked out from what this row really
    // appended, whatever the depth.
    const qsizetype start = B.size();
    const int32_t w = Src.width();
    if (aBits == 1) {
        // Format_Mono holds the leftmost pixel in the highest bit, as BMP does, so the bytes are
        // copied unchanged; 10 pixels take (10 + 7) / 8 = 2 bytes.
        B.append(reinterpret_cast<const char *>(Src.constScanLine(y)), (w + 7) / 8);
    } else if (aBits <= 8) {
        const uchar *s = Src.constScanLine(y);
        if (aBits == 8) {
            B.append(reinterpret_cast<const char *>(s), w);
        } else {
            // Two pixels share a byte, the left one in the high half. With an odd width the last
            // low half is 0: 5 pixels give 3 bytes.
            for (int32_t x = 0; x < w; x += 2) {
                const uint32_t hi = s[x] & 0x0F;
                const uint32_t lo = x + 1 < w ? (s[x + 1] & 0x0F) : 0;
                B.append(char((hi << 4) | lo));
            }
        }
    } else {
        const auto *s = reinterpret_cast<const QRgb *>(Src.constScanLine(y));
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t r = uint32_t(qRed(s[x])), g = uint32_t(qGreen(s[x])),
                           b = uint32_t(qBlue(s[x]));
            // The lowest bits of each channel are cut off. For r = 255, g = 128, b = 0, 15 bits
            // give 31, 16, 0 and the word 0x7E00; 16 bits keep one more bit of green, giving 31,
            // 32, 0 and 0xFC00. The depth here is the requested one, since 15 and 16 are both
            // stored as 16.
            if (aBits == 15)
                Put16(B, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            else if (aBits == 16)
                Put16(B, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            else if (aBits == 24) {
                // BMP stores the channels as blue, green, red; the 32 bit branch gets the same
                // order from the little-endian Put32, followed by a zero byte.
                B.append(char(b));
                B.append(char(g));
                B.append(char(r));
            } else {
                Put32(B, (r << 16) | (g << 8) | b);
            }
        }
    }
    // Fills the row up to aRowBytes, which must not be smaller than the packed pixels.
    B.append(QByteArray(qsizetype(aRowBytes - (B.size() - start)), '\0'));
}

// ---------------------------------------------------------------------------
// The parts the routines share

// The bytes of one file or clipboard format; never empty.
QByteArray Write_Image(const QImage &aImage, const char *aFormat, int aQuality)
{
    // A negative quality leaves the writer's default in place. Empty output counts as a failure
    // even when the writer reports success, which gives callers their guarantee of non-empty
    // bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, aFormat);
    if (aQuality >= 0)
        writer.setQuality(aQuality);
    if (!writer.write(aImage) || bytes.isEmpty())
        throw EPictureError(QStringLiteral("The %1 picture could not be written: %2")
                                .arg(QString::fromLatin1(aFormat).toUpper(), writer.errorString()));
    return bytes;
}

// The image without its transparency: a transparent pixel shows its colour,
// which is the background's.
QImage Opaque_Image(const QImage &aImage)
{
    // In this format the colour channels are not multiplied by alpha, so setting alpha to 255 is
    // enough to bring out the stored colour. Images in other formats are returned unchanged.
    if (aImage.format() != QImage::Format_ARGB32)
        return aImage;
    // Shares its pixels with aImage until scanLine detaches it, so the caller's image keeps its
    // transparency.
    QImage image = aImage;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    // Both formats have 32 bits per pixel, so only the label changes; RGB32 expects the alpha byte
    // to be 255, which the loop has just ensured.
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

void Check_VectorSize(const QRect &aBox)
{
    // Only an empty page is refused. The upper limits in PictureSize_Problem are for bitmaps and
    // are not applied to vector pages.
    if (aBox.width() < 1 || aBox.height() < 1)
        throw EPictureError(PictureSize_Problem(aBox.width(), aBox.height()));
}

TGraphCtrlExtPaintSet Ctrl_Metafile()
{
    return {cxp_Copy, cxp_Metafile};
}

TGraphCtrlExtPaintSet Ctrl_Bitmap()
{
    return {cxp_Copy, cxp_Bitmap};
}

TKGraph_Curves *CurveGraphOwner(QWidget *AOwner)
{
    // Runs in the strip's initialiser list, before the QWidget base is built, so a wrong owner
    // stops the construction at once. A null owner fails the cast too.
    auto *G = dynamic_cast<TKGraph_Curves *>(AOwner);
    if (G == nullptr)
        throw std::bad_cast();
    return G;
}

// The canvas takes the look of a legend control.
void Take_ControlLook(QPainter &aCanvas, const TCurveLegendLink *aLink)
{
    // Without a link or without its control the canvas keeps the look it had, so calls can be made
    // one after another and the last control found wins.
    const QWidget *w = aLink ? aLink->LegendControl() : nullptr;
    if (w == nullptr)
        return;
    aCanvas.setFont(w->font());
    aCanvas.setPen(w->palette().color(w->foregroundRole()));
    aCanvas.setBrush(w->palette().color(w->backgroundRole()));
}

} // namespace

// ---------------------------------------------------------------------------
// Formats

QString Get_SavePicFormatExt(TSavePicFormatTypes aFormat)
{
    // Validating first keeps the index within the table, whose order must follow the enumeration.
    return Text(cSavePicFormatExts[size_t(Valid_SavePicFormat(aFormat))]);
}

QString Get_SavePicFormatName(TSavePicFormatTypes aFormat)
{
    return Text(cSavePicFormatNames[size_t(Valid_SavePicFormat(aFormat))]);
}

QString Get_SavePicFormatFilter()
{
    QStringList parts;
    for (size_t i = 0; i < cSavePicFormatNames.size(); ++i)
        parts << Text(cSavePicFormatNames[i]) << QStringLiteral("*.") + Text(cSavePicFormatExts[i]);
    return parts.join(QLatin1Char('|'));
}

bool SavePicFormat_FromFileName(const QString &aFileName, TSavePicFormatTypes &aFormat)
{
    // Only the part after the last dot counts, so "plot.v2.SVG" gives "svg". The index of the
    // matching entry is the ordinal of the format; aFormat is left alone when nothing matches.
    QString ext = QFileInfo(aFileName).suffix().toLower();
    if (ext == QLatin1String("jpeg"))
        ext = QStringLiteral("jpg");
    for (size_t i = 0; i < cSavePicFormatExts.size(); ++i)
        if (ext == QLatin1String(cSavePicFormatExts[i])) {
            aFormat = TSavePicFormatTypes(i);
            return true;
        }
    return false;
}

bool SavePicFormat_IsVector(TSavePicFormatTypes aFormat)
{
    return aFormat == spf_WMF || aFormat == spf_EMF;
}

TSavePicFormatTypes Valid_SavePicFormat(int64_t aOrdinal)
{
    return Enum_FromOrdinal<TSavePicFormatTypes>(aOrdinal, spf_JPG);
}

TCopyPicFormatTypes Valid_CopyPicFormat(int64_t aOrdinal)
{
    return Enum_FromOrdinal<TCopyPicFormatTypes>(aOrdinal, cpf_JPG);
}

TPixelFormat Valid_PixelFormat(int64_t aOrdinal)
{
    return Enum_FromOrdinal<TPixelFormat>(aOrdinal, pfDevice);
}

// ---------------------------------------------------------------------------
// The size limit

QString PictureSize_Problem(int32_t W, int32_t H)
{
    if (W < 1 || H < 1)
        return QStringLiteral("The picture is empty (%1 x %2 pixels).").arg(W).arg(H);
    // Both limits matter: 10000 x 7000 is within the side limit, but its 70,000,000 pixels exceed
    // the 67,108,864 allowed, while 32767 x 2048 passes with 67,106,816.
    if (W > cMaxPictureSide || H > cMaxPictureSide || int64_t(W) * H > cMaxPicturePixels)
        return QStringLiteral("The picture of %1 x %2 pixels is too large: at most %3 pixels "
                              "are possible, and %4 pixels on either side.")
            .arg(W)
            .arg(H)
            .arg(cMaxPicturePixels)
            .arg(cMaxPictureSide);
    return QString();
}

void Check_PictureSize(const TWHRec &aSize)
{
    const QString problem = PictureSize_Problem(aSize);
    if (!problem.isEmpty())
        throw EPictureError(problem);
}

// ---------------------------------------------------------------------------
// What the routines are made of

QImage Picture_Image(TKGraph_Base &Graph, TPixelFormat PixelFormat, TGraphDoExtPaintSet DoItems,
                     TGraphCtrlExtPaintSet Ctrl)
{
    // Must come before Picture_Bitmap, so that an oversized or empty picture is refused with its
    // own message and not reported as a lack of memory.
    Check_PictureSize(Graph.Get_PictureSize(DoItems));
    QImage image;
    Graph.Picture_Bitmap(image, Valid_PixelFormat(PixelFormat), DoItems, Ctrl);
    if (image.isNull())
        throw EPictureError(QStringLiteral("Not enough memory for the picture."));
    return image;
}

QByteArray Picture_SvgBytes(TKGraph_Base &Graph, TGraphDoExtPaintSet DoItems,
                            TGraphCtrlExtPaintSet Ctrl)
{
    // The graph is recorded first because the SVG page needs its size before painting starts; the
    // recording supplies that size and is then replayed into the generator.
    QPicture picture;
    Graph.Picture_Metafile(picture, DoItems, Ctrl);
    const QRect box = picture.boundingRect();
    Check_VectorSize(box);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // The resolution turns the pixel size into the page's millimetres.
    svg.setResolution(Get_MarginDPI());
    svg.setSize(box.size());
    // The view box has the same numbers as the size, so one drawing unit is one pixel of the
    // recorded picture.
    svg.setViewBox(QRect(QPoint(0, 0), box.size()));
    svg.setTitle(Prg_Title);
    svg.setDescription(Prg_CompanyName);
    QPainter painter;
    if (!painter.begin(&svg))
        throw EPictureError(QStringLiteral("The SVG picture could not be started."));
    painter.drawPicture(0, 0, picture);
    // The generator writes its document when painting ends, so the bytes can only be tested after
    // this call.
    painter.end();
    if (bytes.isEmpty())
        throw EPictureError(QStringLiteral("The SVG picture could not be written."));
    return bytes;
}

QByteArray Picture_PdfBytes(TKGraph_Base &Graph, TGraphDoExtPaintSet DoItems,
                            TGraphCtrlExtPaintSet Ctrl)
{
    // Nothing is recorded here, so the size comes from the graph itself and is checked before the
    // PDF is made.
    const TWHRec size = Graph.Get_PictureSize(DoItems);
    Check_VectorSize(QRect(0, 0, size.W, size.H));
    const QByteArray bytes = Graph.Picture_Pdf(DoItems, Ctrl);
    if (bytes.isEmpty())
        throw EPictureError(QStringLiteral("The PDF picture could not be written."));
    return bytes;
}

QByteArray Bmp_Encode(const QImage &aImage, int32_t aBitsPerPixel)
{
    const int32_t bits = aBitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 15 && bits != 16 && bits != 24 && bits != 32)
        throw EPictureError(
            QStringLiteral("BMP files of %1 bits per pixel are not made.").arg(bits));
    // Also turns away a null image, whose sides are 0, and bounds the sizes below so that they fit
    // the 32-bit header fields.
    Check_PictureSize({aImage.width(), aImage.height()});
    const QImage src = Bmp_Source(aImage, bits);
    if (src.isNull())
        throw EPictureError(QStringLiteral("Not enough memory for the picture."));
    // The row length and the header use the stored depth, while Bmp_PutRow gets the requested one
    // and so can tell 5-5-5 from 5-6-5.
    const int32_t stored = bits == 15 ? 16 : bits;
    const int64_t rowBytes = Bmp_RowBytes(src.width(), stored);
    const uint32_t colors = bits <= 8 ? uint32_t(1) << bits : 0;
    const uint32_t masks = bits == 16 ? 12 : 0;
    // The pixels start after the headers, the masks and the colour table: 54 bytes in at 24 bits,
    // 54 + 12 = 66 at 16 bits, 54 + 4 * 256 = 1078 at 8 bits. What is appended before the rows
    // must add up to exactly this.
    const uint32_t offset = cFileHeaderSize + cInfoHeaderSize + masks + 4 * colors;
    const int64_t imageBytes = rowBytes * src.height();
    QByteArray B;
    B.reserve(qsizetype(offset + imageBytes));
    B.append("BM", 2);
    Put32(B, uint32_t(offset + imageBytes));
    Put32(B, 0);
    Put32(B, offset);
    Put32(B, cInfoHeaderSize);
    Put32(B, uint32_t(src.width()));
    Put32(B, uint32_t(src.height())); // positive: bottom-up rows
    Put16(B, 1);
    Put16(B, uint32_t(stored));
    // A 16 bit pixel under cBI_RGB is read as 5-5-5, which suits the 15 bit case; 5-6-5 has to be
    // announced by masks.
    Put32(B, bits == 16 ? cBI_BITFIELDS : cBI_RGB);
    Put32(B, uint32_t(imageBytes));
    Put32(B, uint32_t(std::max(src.dotsPerMeterX(), 0)));
    Put32(B, uint32_t(std::max(src.dotsPerMeterY(), 0)));
    Put32(B, colors);
    Put32(B, 0);
    if (bits == 16) {
        // The masks for red, green and blue, in that order, matching the shifts in Bmp_PutRow.
        Put32(B, 0xF800);
        Put32(B, 0x07E0);
        Put32(B, 0x001F);
    }
    // The table always has its full 2, 16 or 256 entries, as the offset counts them; those the
    // image does not define are black. The mask clears alpha, because the fourth byte of an entry
    // is reserved.
    for (uint32_t i = 0; i < colors; ++i) {
        const QRgb c = int(i) < src.colorCount() ? src.color(int(i)) : qRgb(0, 0, 0);
        Put32(B, uint32_t(c) & 0x00FFFFFFu);
    }
    // The positive height in the header promises the bottom row first.
    for (int32_t y = src.height() - 1; y >= 0; --y)
        Bmp_PutRow(B, src, y, bits, rowBytes);
    return B;
}

QByteArray Image_FileBytes(const QImage &aImage, TSavePicFormatTypes aFormat,
                           TPixelFormat aPixelFormat)
{
    // The pixel format only matters for BMP, which leaves this switch for the next one; PNG and
    // JPEG take the image as it was rendered.
    switch (aFormat) {
    case spf_PNG:
        return Write_Image(aImage, "png", -1);
    case spf_JPG:
        return Write_Image(aImage, "jpeg", cJpegQuality);
    case spf_BMP:
        break;
    default:
        throw EPictureError(Get_SavePicFormatName(aFormat) +
                            QStringLiteral(" is not a bitmap format."));
    }
    switch (Valid_PixelFormat(aPixelFormat)) {
    case pf1bit:
    case pfMonochrome:
        return Bmp_Encode(aImage, 1);
    case pf4bit:
        return Bmp_Encode(aImage, 4);
    case pf8bit:
        return Bmp_Encode(aImage, 8);
    case pf15bit:
        return Bmp_Encode(aImage, 15);
    case pf16bit:
        return Bmp_Encode(aImage, 16);
    case pf32bit:
        return Bmp_Encode(aImage, 32);
    // The depths not listed, Device among them, go through Qt's own BMP writer.
    default:
        return Write_Image(aImage, "bmp", -1);
    }
}

void Write_PictureFile(const QString &aFileName, const QByteArray &aBytes)
{
    // Tested before the file is opened, so that empty bytes cannot replace an existing picture.
    if (aBytes.isEmpty())
        throw EPictureError(QStringLiteral("The picture is empty."));
    TReplacingFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EPictureError(file.errorString());
    if (file.write(aBytes) != aBytes.size()) {
        // The reason is fetched before cancelling, so that the cancel cannot change the message. A
        // short write counts as a failure as well.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EPictureError(reason);
    }
    // The new content takes the place of the old file only here, so a failed commit has to be
    // reported like a failed write.
    if (!file.commit())
        throw EPictureError(file.errorString());
}

// ---------------------------------------------------------------------------
// The picture routines

void CopyPicture_ToClipboard(const TGraphStyle_Picture &Style, TKGraph_Base &Graph)
{
    const TGraphCopyPicRec &P = Style.FPic;
    auto data = std::make_unique<QMimeData>();
    // Everything is made before the clipboard is touched: a failure leaves
    // what it held.
    const TCopyPicFormatTypes format = Valid_CopyPicFormat(P.CopyFormat);
    if (format == cpf_WMF) {
        // The graph is rendered once for each format, and the receiving program picks the one it
        // understands.
        data->setData(Text(cMime_Svg), Picture_SvgBytes(Graph, P.DoItems, Ctrl_Metafile()));
        data->setData(Text(cMime_Pdf), Picture_PdfBytes(Graph, P.DoItems, Ctrl_Metafile()));
    } else {
        const QImage image = Picture_Image(Graph, P.Bmp_PixelFormat, P.DoItems, Ctrl_Bitmap());
        if (format == cpf_PNG)
            data->setData(Text(cMime_Png), Image_FileBytes(image, spf_PNG, P.Bmp_PixelFormat));
        else if (format == cpf_JPG)
            data->setData(Text(cMime_Jpeg), Image_FileBytes(image, spf_JPG, P.Bmp_PixelFormat));
        else
            data->setImageData(Opaque_Image(image));
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr)
        throw EPictureError(QStringLiteral("The clipboard cannot be reached."));
    // The clipboard takes ownership of the data. Until this point the unique_ptr frees it if a
    // step throws.
    clipboard->setMimeData(data.release());
}

void SavePicture_Metafile(TSavePicFormatTypes Format, const TGraphStyle_Picture &Style,
                          TKGraph_Base &Graph, const QString &FileName)
{
    const TSavePicFormatTypes format = Valid_SavePicFormat(Format);
    // This routine and SavePicture_Bitmap hand over to each other, but each passes on only what
    // the other keeps, so one hand-over is the most that happens. The validated format is passed,
    // so an unknown ordinal has already become JPEG.
    if (!SavePicFormat_IsVector(format)) {
        SavePicture_Bitmap(format, Style, Graph, FileName);
        return;
    }
    const TGraphDoExtPaintSet items = Style.FPic.DoItems;
    Write_PictureFile(FileName, format == spf_WMF
                                    ? Picture_SvgBytes(Graph, items, Ctrl_Metafile())
                                    : Picture_PdfBytes(Graph, items, Ctrl_Metafile()));
}

void SavePicture_Bitmap(TSavePicFormatTypes Format, const TGraphStyle_Picture &Style,
                        TKGraph_Base &Graph, const QString &FileName)
{
    const TSavePicFormatTypes format = Valid_SavePicFormat(Format);
    if (SavePicFormat_IsVector(format)) {
        SavePicture_Metafile(format, Style, Graph, FileName);
        return;
    }
    const TGraphCopyPicRec &P = Style.FPic;
    const QImage image = Picture_Image(Graph, P.Bmp_PixelFormat, P.DoItems, Ctrl_Bitmap());
    Write_PictureFile(FileName, Image_FileBytes(image, format, P.Bmp_PixelFormat));
}

void SavePicture_File(TSavePicFormatTypes Format, const TGraphStyle_Picture &Style,
                      TKGraph_Base &Graph, const QString &FileName)
{
    // The format is validated only for the choice; the routine called validates it again for
    // itself.
    if (SavePicFormat_IsVector(Valid_SavePicFormat(Format)))
        SavePicture_Metafile(Format, Style, Graph, FileName);
    else
        SavePicture_Bitmap(Format, Style, Graph, FileName);
}

// ---------------------------------------------------------------------------
// TDrawLegendsControl

TDrawLegendsControl::TDrawLegendsControl(QWidget *AOwner)
    : QWidget(CurveGraphOwner(AOwner)), FGraph(AOwner)
{
    setObjectName(QStringLiteral("DrawLegends"));
    hide();
}

void TDrawLegendsControl::Assign_DrawProperties(int32_t aLegendHeight, int32_t aNumColumns,
                                                const TRect &aDrawRect)
{
    // Only stores the values; no repaint is requested, so they take effect at the next paintEvent.
    FLegendHeight = aLegendHeight;
    FNumColumns = aNumColumns;
    FDrawRect = aDrawRect;
}

TKGraph_Curves *TDrawLegendsControl::Graph() const
{
    // Null once the graph has been destroyed, as the QPointer clears itself; callers must test the
    // result.
    return dynamic_cast<TKGraph_Curves *>(FGraph.data());
}

void TDrawLegendsControl::paintEvent(QPaintEvent *e)
{
    QWidget::paintEvent(e);
    QPainter canvas(this);
    // The background is filled before the tests below, so a strip without legends to show is left
    // blank.
    canvas.fillRect(rect(), palette().color(backgroundRole()));
    TKGraph_Curves *G = Graph();
    if (G == nullptr || G->isHidden() || !G->HasLegends(true))
        return;
    Take_ControlLook(canvas, G->LegendListbox());
    // The tree wins where both are attached.
    Take_ControlLook(canvas, G->LegendTreeview());
    G->DrawLegends(canvas, FDrawRect, FLegendHeight, FNumColumns);
}
