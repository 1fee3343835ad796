#pragma once
// Pictures of a graph for the clipboard and for files, and the legend strip
// that the picture window shows under a curve graph.
//
// The vector formats are SVG and PDF pages of the picture's size at the margin
// resolution; the bitmap formats are PNG, JPEG (quality 50) and BMP in the
// style's pixel format. Every routine answers a failure with EPictureError,
// whose message says why; nothing is copied and no file is left behind then.

#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Utils.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class TGraphStyle_Picture;
class TKGraph_Base;
class TKGraph_Curves;

// A picture that could not be made, copied or written.
class EPictureError : public EMVException
{
public:
    using EMVException::EMVException;
};

// ---------------------------------------------------------------------------
// Formats

// The file formats by ordinal: the two vector entries keep the ordinals that
// settings and window streams store.
inline constexpr std::array<const char *, EnumCount<TSavePicFormatTypes>> cSavePicFormatNames = {
    "SVG vector (*.svg)", "PDF vector (*.pdf)", "PNG bitmap (*.png)", "JPG bitmap (*.jpg)",
    "BMP bitmap (*.bmp)"};
inline constexpr std::array<const char *, EnumCount<TSavePicFormatTypes>> cSavePicFormatExts = {
    "svg", "pdf", "png", "jpg", "bmp"};

// "svg", "pdf", ...; an ordinal outside the type gives the JPEG entry.
QString Get_SavePicFormatExt(TSavePicFormatTypes aFormat);
QString Get_SavePicFormatName(TSavePicFormatTypes aFormat);
// "SVG vector (*.svg)|*.svg|PDF vector (*.pdf)|*.pdf|...", for the save dialog.
QString Get_SavePicFormatFilter();
// The format whose extension the file name has (case ignored, "jpeg" counts
// as JPEG); false for any other extension and for none.
bool SavePicFormat_FromFileName(const QString &aFileName, TSavePicFormatTypes &aFormat);
// Whether the format is written by SavePicture_Metafile (else SavePicture_Bitmap).
bool SavePicFormat_IsVector(TSavePicFormatTypes aFormat);

// Stored values used as they come: one outside its enumeration gives the
// default (spf_JPG, cpf_JPG, pfDevice).
TSavePicFormatTypes Valid_SavePicFormat(int64_t aOrdinal);
TCopyPicFormatTypes Valid_CopyPicFormat(int64_t aOrdinal);
TPixelFormat Valid_PixelFormat(int64_t aOrdinal);

// The clipboard's MIME types.
inline constexpr const char *cMime_Svg = "image/svg+xml";
inline constexpr const char *cMime_Pdf = "application/pdf";
inline constexpr const char *cMime_Png = "image/png";
inline constexpr const char *cMime_Jpeg = "image/jpeg";

// ---------------------------------------------------------------------------
// The size limit of bitmaps

// A bitmap larger than this on either side, or with more pixels in all, is
// refused before anything is allocated: 256 MB at 32 bits per pixel.
inline constexpr int32_t cMaxPictureSide = 32767;
inline constexpr int64_t cMaxPicturePixels = int64_t(8192) * 8192;

// Empty when a bitmap of W x H pixels may be made; else the message that says
// why not. A side below 1 is refused too (there would be nothing to save).
QString PictureSize_Problem(int32_t W, int32_t H);
inline QString PictureSize_Problem(const TWHRec &aSize)
{
    return PictureSize_Problem(aSize.W, aSize.H);
}
// Raises EPictureError with that message.
void Check_PictureSize(const TWHRec &aSize);

// ---------------------------------------------------------------------------
// What the routines below are made of

// The graph's picture as a bitmap in the pixel format (an ordinal outside the
// type as Device), the size checked first: 1 bit and b/w monochrome, 4 bit a
// 16-colour Indexed8, 8 bit Indexed8, 15 bit RGB555, 16 bit RGB16, 24 bit
// RGB888, 32 bit and Device RGB32.
QImage Picture_Image(TKGraph_Base &Graph, TPixelFormat PixelFormat, TGraphDoExtPaintSet DoItems,
                     TGraphCtrlExtPaintSet Ctrl);
// An SVG document or a PDF file of the graph's picture: one page of its size,
// at the margin resolution.
QByteArray Picture_SvgBytes(TKGraph_Base &Graph, TGraphDoExtPaintSet DoItems,
                            TGraphCtrlExtPaintSet Ctrl);
QByteArray Picture_PdfBytes(TKGraph_Base &Graph, TGraphDoExtPaintSet DoItems,
                            TGraphCtrlExtPaintSet Ctrl);
// A bitmap in a bitmap file format (spf_PNG, spf_JPG at quality 50, spf_BMP).
// BMP files keep the pixel format's depth: 1, 4, 8, 16 (5-5-5 for 15 bit,
// 5-6-5 for 16 bit), 24 or 32 bits; Device gives 24. Only PNG keeps the
// image's transparency; JPEG and BMP show the colours of transparent pixels.
QByteArray Image_FileBytes(const QImage &aImage, TSavePicFormatTypes aFormat,
                           TPixelFormat aPixelFormat);
// A BMP file of the image at 1, 4, 8, 15, 16, 24 or 32 bits per pixel, rows
// bottom-up; 15 bits are stored as 16 bits 5-5-5, 16 bits with 5-6-5 masks.
// Our own, since the image writer keeps only some of these depths. 4 bits
// take the image's colour table when it has at most 16 colours, else the
// standard 16 colours (Standard16Colors).
QByteArray Bmp_Encode(const QImage &aImage, int32_t aBitsPerPixel);

// Writes the bytes to the file through a TReplacingFile, so that a failure
// keeps the old file and leaves no half-written one.
void Write_PictureFile(const QString &aFileName, const QByteArray &aBytes);

// ---------------------------------------------------------------------------
// The picture routines

// The style's copy format: cpf_WMF puts SVG and PDF beside each other, the
// others PNG, JPEG or the image itself (in the style's pixel format; as a
// bitmap without transparency).
void CopyPicture_ToClipboard(const TGraphStyle_Picture &Style, TKGraph_Base &Graph);
// spf_WMF writes SVG, spf_EMF PDF; a bitmap format goes to SavePicture_Bitmap.
void SavePicture_Metafile(TSavePicFormatTypes Format, const TGraphStyle_Picture &Style,
                          TKGraph_Base &Graph, const QString &FileName);
// spf_PNG, spf_JPG or spf_BMP in the style's pixel format; a vector format
// goes to SavePicture_Metafile.
void SavePicture_Bitmap(TSavePicFormatTypes Format, const TGraphStyle_Picture &Style,
                        TKGraph_Base &Graph, const QString &FileName);
// SavePicture_Metafile for the vector formats, else SavePicture_Bitmap.
void SavePicture_File(TSavePicFormatTypes Format, const TGraphStyle_Picture &Style,
                      TKGraph_Base &Graph, const QString &FileName);

// ---------------------------------------------------------------------------
// The legend strip under a curve graph in the picture window

class TDrawLegendsControl : public QWidget
{
public:
    // AOwner must be a curve graph (else std::bad_cast); hidden at first.
    explicit TDrawLegendsControl(QWidget *AOwner);

    void Assign_DrawProperties(int32_t aLegendHeight, int32_t aNumColumns, const TRect &aDrawRect);

    int32_t LegendHeight() const { return FLegendHeight; }
    int32_t NumColumns() const { return FNumColumns; }
    const TRect &DrawRect() const { return FDrawRect; }
    TKGraph_Curves *Graph() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int32_t FLegendHeight = 0;
    int32_t FNumColumns = 0;
    TRect FDrawRect;
    // The strip may be moved into another parent; the graph may go first.
    QPointer<QWidget> FGraph;
};
