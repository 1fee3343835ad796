#pragma once
// The level regions of a value grid and the band edges over them, written
// straight into the scanlines of a 32-bit picture. The picture is the one of
// the plain rule: the background, then every level in list order over the
// ones before it, cell by cell in row order (a whole cell as its exclusive
// rectangle, a crossed cell as the pixels whose centres lie in its polygon),
// then every segment in that order. Each fill of a level is in its colour,
// so a pixel shows the last level that fills it: that level is found per
// pixel and its colour written once. The picture is painted in bands of
// rows, each band on its own: per pixel the blends of the segments come in
// the same order, and the cells and pixels of a band stay in the cache while
// it is painted. Levels are counted in 16 bits: beyond the first 32767 of a
// list none is painted.

#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphviews/XG_Contour_Utils.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// How the band edges are drawn: anti-aliased in the colour of their level
// or in one colour, or kept in drawing order for a canvas to draw.
enum TContourRasterLines : int32_t { crl_LevelColors, crl_OneColor, crl_Kept };

struct TContourRasterSegment
{
    TPoint P0, P1;
    TColor32 Color = 0;
};

// The rows Top .. Bottom - 1, within the picture, of a 32-bit picture W
// pixels wide that a fill may write.
struct TContourPixelRows
{
    uchar *Bits = nullptr;
    qsizetype Stride = 0;
    int32_t W = 0;
    int32_t Top = 0;
    int32_t Bottom = 0;
};

// Every pixel of the rows whose centre lies inside the polygon of n vertices
// (odd-even rule), a centre on a left or right edge included, as the
// platform fills a polygon without a pen: the fill of a crossed cell. A
// polygon within one row of pixels takes a shorter way to the same pixels.
void Fill_ContourPolygon(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                         QRgb c);
// The same pixels found row by row, the way any polygon takes.
void Fill_ContourPolygonRows(const TContourPixelRows &R, const TContourCellPolygon &V, int32_t n,
                             QRgb c);

struct TContourRasterJob
{
    const TContourMapRec *Map = nullptr;
    // The rows and columns of nodes the map really holds.
    int32_t Rows = 0;
    int32_t Cols = 0;
    const double *Ls = nullptr;
    const TColor32 *Cs = nullptr;
    int32_t Levels = 0;
    bool ColorsDrawn = true;
    TContourRasterLines Lines = crl_LevelColors;
    TColor32 LineColor = 0;
    QRgb Background = 0xFFFFFFFFu;
};

class TContourRaster
{
public:
    TContourRaster();
    ~TContourRaster();
    TContourRaster(const TContourRaster &) = delete;
    TContourRaster &operator=(const TContourRaster &) = delete;

    // aImage must be a 32-bit image.
    void Paint(QImage &aImage, const TContourRasterJob &aJob);

    // The cells of the last painting whose iso-line holds a segment.
    int32_t Segment_Cells() const { return FSegmentCells; }
    // With crl_Kept, the segments of the last painting in drawing order.
    const std::vector<TContourRasterSegment> &Kept_Segments() const { return FKept; }

private:
    class TLevelSpread;
    struct TCellRow;
    struct TBand;
    struct TPixels;

    void Paint_Bands(const TPixels &aPixels, const TContourRasterJob &J);
    void Paint_Band(const TPixels &aPixels, const TContourRasterJob &J, TBand &B) const;
    void Show_WholeCells(const TPixels &aPixels, const TContourRasterJob &J, TBand &B,
                         int32_t y) const;
    void Draw_CrossedCells(const TPixels &aPixels, const TContourRasterJob &J, TBand &B,
                           std::size_t r) const;
    void Keep_Segments(const TContourRasterJob &J);

    // The pixel rows each cell row covers.
    std::vector<int32_t> FRowTop, FRowBottom;
    bool FXpAscending = true;
    bool FLevelsAscending = true;
    // The background, then the colour of each level.
    std::vector<QRgb> FShownColors;
    static constexpr int32_t cBandHeight = 16;
    std::vector<TBand> FBands;
    std::unique_ptr<TCellRow> FAllRows;
    std::unique_ptr<TLevelSpread> FSpread;
    int32_t FSegmentCells = 0;
    std::vector<TContourRasterSegment> FKept;
};
