#pragma once
// The colour bar beside a contour graph: the band colour of each level
// between the rows of its levels, a tick with a number at every grid value of
// the z axis, and a frame. It also converts between its pixel rows and z
// values, snaps a zoom band to its ticks and gives the pool from which level
// markers are dragged.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_Utils.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

// One tick (with its number) or one colour boundary of the bar.
class TLevelLegendItem : public TObject
{
public:
    TLevelLegendItem(double aRaster, int32_t aRast, TColor aColor, const QString &aLegend)
        : Rast(aRast), Raster(aRaster), Legend(aLegend), Color(aColor)
    {}

    int32_t Rast = 0;  // pixel row
    double Raster = 0; // z value
    QString Legend;    // number text of a tick; empty for a colour boundary
    TColor Color = 0;  // band colour of a colour boundary; 0 for a tick
};

using TLevelLegendItems = std::vector<std::unique_ptr<TLevelLegendItem>>;

class TContourLevelLegend : public TObject
{
public:
    // The most ticks a bar shows; more set the grid error.
    static constexpr int32_t MaxTicks = 210;

    TContourLevelLegend() = default;
    TContourLevelLegend(const TContourLevelLegend &) = delete;
    TContourLevelLegend &operator=(const TContourLevelLegend &) = delete;

    const TRect &RectOuter() const { return FRectOuter; }
    // The bar proper: the outer rectangle less a font height at top and
    // bottom; its top row stands for the range's maximum.
    const TRect &RectInner() const { return FRectInner; }
    bool GridError() const { return FGridError; }
    // Ticks in graph-control rows, sorted by row.
    const TLevelLegendItems &LevelLegends() const { return FLevelLegends; }
    // Colour boundaries in rows of the outer rectangle, sorted by row.
    const TLevelLegendItems &LevelColors() const { return FLevelColors; }
    const TContourLevelsRec &ContourLevels() const { return FContourLevels; }
    // The colour bar as last drawn.
    const QImage &LevelColorsBitmap() const { return FLevelColorsBitmap; }

    void Clear_DrawBuffers();
    // An outer rectangle with its right edge before its left (its bottom
    // above its top) is collapsed onto it.
    void Set_Sizes(const TRect &aRectOuter, const TWHRec &aPoolSize, int32_t aFontHeight);
    void Set_ContourLevels(const TContourLevelsRec &aContourLevels);
    // Ticks and colour boundaries for the range; an unusable range leaves
    // none, an error while computing keeps those made so far.
    void CalcLevels(const TGraphRangeRec &zRangeEx);
    bool HasLevels() const;

    void Draw_LevelColors(QPainter &aCanvas, bool aDrawAtOrigin);
    // Ticks, numbers and frame; the items stand at their own rows and columns.
    void Draw_LevelLegends(QPainter &aCanvas, TGraphFrameTypes aFrameType, int32_t aGridLineWidth,
                           TColor aFrameColor, const TGridLineColorRec &aGridLineColor,
                           bool aDrawAtOrigin);

    // The level-marker pool right of the bar's bottom-right corner; 2 pixels
    // larger on every side for a hit test.
    TRect Get_ClickRectMarkerPool(bool ForClick) const;
    // True when aPt lies in the zoom strip at the bar's left edge (edges
    // included); aR then takes the inner rectangle's left and right.
    bool Get_ZoomRect(const TPoint &aPt, int32_t aSpacer, TRect &aR) const;
    // The z value at a row of the bar; R.min of zRE when the bar has no
    // height, 0 when the row has no value.
    double PixelToValue(int32_t Y, const TGraphRangeRec &zRE) const;
    // The values at two rows, in order; zRE's range without a bar.
    void PixelToRange(const TGraphRangeRec &zRE, int32_t Zoom1, int32_t Zoom2,
                      TMinMaxRec &ZoomRange) const;
    // Widens the band of rows aPixPos1 (top) to aPixPos2 (bottom) to the
    // nearest tick at or above its top and the nearest one below its bottom;
    // an end without such a tick keeps what aValRange held. False without ticks.
    bool GridLinesToRange(int32_t aPixPos1, int32_t aPixPos2, TMinMaxRec &aValRange,
                          TMinMaxIntRec &aFullPixRange, TMinMaxIntRec &aPixRange) const;

private:
    void Get_BitmapRects(TRect &aInner, TRect &aWhole) const;
    void Calc_Ticks(TGraphRangeRec &RE);
    void Calc_ColorBoundaries(const TGraphRangeRec &RE, const TRect &aInner, const TRect &aWhole);
    // The contrast colour of the bar's pixel, or of white off the bar.
    TColor Get_TickTextColor(int32_t x, int32_t y) const;

    TRect FRectInner;
    TRect FRectOuter;
    int32_t FFontHeight = 0;
    TWHRec FPoolSize;
    TContourLevelsRec FContourLevels;
    TLevelLegendItems FLevelLegends;
    TLevelLegendItems FLevelColors;
    QImage FLevelColorsBitmap;
    bool FGridError = false;
};
