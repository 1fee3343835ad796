/*
 * Builds, draws and reads back the colour bar beside a contour graph. Storing sizes or levels
 * empties both item lists, and CalcLevels then appends ticks and colour boundaries, so a clear has
 * to come before each new calculation. Ticks carry rows of the graph control, colour boundaries
 * rows of the bar's own bitmap. Draw_LevelColors has to run before Draw_LevelLegends, which picks
 * the colour of its numbers from the bitmap painted there. The pixel conversions work from the
 * sizes and the range passed in, while GridLinesToRange needs the ticks.
 */
#include "MVLib/graphviews/XG_Contour_LevelLegend.h"

#include "MVLib/K_AxisScale.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Ranging.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// Items on the same row keep the order in which they were added: the first paints its band in
// Draw_LevelColors, the others have no height left.
void Sort_ByRow(TLevelLegendItems &aItems)
{
    std::stable_sort(aItems.begin(), aItems.end(),
                     [](const auto &A, const auto &B) { return A->Rast < B->Rast; });
}

QColor QtColor(TColor aColor)
{
    return Color_ToQColor(ColorToRGB(aColor));
}

void Fill_Exclusive(QPainter &aCanvas, int32_t aLeft, int32_t aTop, int32_t aRight, int32_t aBottom,
                    TColor aColor)
{
    if (aRight > aLeft && aBottom > aTop)
        aCanvas.fillRect(QRect(aLeft, aTop, aRight - aLeft, aBottom - aTop), QtColor(aColor));
}

// The map of the bar's rows: the top row the range's maximum.
TAxisScaleMap Bar_Map(const TGraphRangeRec &zRE, int32_t aTop, int32_t aBottom)
{
    // These scale arguments match those of AxisValueToPos in Calc_ColorBoundaries. Change both
    // together, or a row read back no longer agrees with the colour painted there.
    return TAxisScaleMap(zRE.AxisType, 1, zRE.R, {double(aTop), double(aBottom)}, zRE.LigShift,
                         c0_1);
}

} // namespace

void TContourLevelLegend::Clear_DrawBuffers()
{
    FLevelLegends.clear();
    FLevelColors.clear();
}

// With an outer rectangle from row 10 to 210 and a font height of 12, the bar runs from row 22 to
// 198. An outer height of two font heights or less puts the inner top at or past the inner bottom,
// which HasLevels and the pixel conversions take as no bar.
void TContourLevelLegend::Set_Sizes(const TRect &aRectOuter, const TWHRec &aPoolSize,
                                    int32_t aFontHeight)
{
    Clear_DrawBuffers();
    FRectOuter = aRectOuter;
    FRectOuter.Right = std::max(FRectOuter.Right, FRectOuter.Left);
    FRectOuter.Bottom = std::max(FRectOuter.Bottom, FRectOuter.Top);
    FPoolSize = aPoolSize;
    FFontHeight = aFontHeight;
    FRectInner = FRectOuter;
    FRectInner.Top = Int_Add(FRectOuter.Top, aFontHeight);
    FRectInner.Bottom = Int_Sub(FRectOuter.Bottom, aFontHeight);
}

void TContourLevelLegend::Set_ContourLevels(const TContourLevelsRec &aContourLevels)
{
    Clear_DrawBuffers();
    Free_ContourLevelsRec(FContourLevels);
    // N is held to the shorter list: N = 5 with four levels and six colours gives 4.
    const int32_t n = std::clamp(
        aContourLevels.N, 0, int32_t(std::min(aContourLevels.Ls.size(), aContourLevels.Cs.size())));
    if (n == 0)
        return;
    FContourLevels.N = n;
    FContourLevels.Ls.assign(aContourLevels.Ls.begin(), aContourLevels.Ls.begin() + n);
    FContourLevels.Cs.assign(aContourLevels.Cs.begin(), aContourLevels.Cs.begin() + n);
}

bool TContourLevelLegend::HasLevels() const
{
    return !FLevelColors.empty() && FRectInner.Top < FRectInner.Bottom;
}

void TContourLevelLegend::Get_BitmapRects(TRect &aInner, TRect &aWhole) const
{
    aInner = {0, FRectInner.Top - FRectOuter.Top, FRectInner.Right - FRectOuter.Left,
              FRectInner.Bottom - FRectOuter.Top};
    aWhole = {0, 0, FRectOuter.Right - FRectOuter.Left, FRectOuter.Bottom - FRectOuter.Top};
}

void TContourLevelLegend::CalcLevels(const TGraphRangeRec &zRangeEx)
{
    FGridError = false;
    if (!IsValid_GraphRange(zRangeEx))
        return;
    try {
        TGraphRangeRec RE = zRangeEx;
        TRect inner, whole;
        Get_BitmapRects(inner, whole);
        // Ticks and boundaries both work from the range as this call leaves it, so it comes before
        // them; RE is a copy, and the caller's range stays as it was.
        Trim_GridRange(RE.R, RE.RR, RE.Step.Lin);
        Calc_Ticks(RE);
        Calc_ColorBoundaries(RE, inner, whole);
    } catch (const std::exception &) {
        // What was made so far stays.
    }
}

void TContourLevelLegend::Calc_Ticks(TGraphRangeRec &RE)
{
    TZahlVector values(MaxTicks);
    TIntegerVector rows(MaxTicks);
    TGridValuesRec grid;
    grid.Values = &values;
    grid.Pixels = &rows;
    Calc_GridValues_Lin(RE.AxisType, RE.R, RE.RR, RE.Step.Lin, hv_Vert, FRectInner.Top,
                        FRectInner.Bottom, grid);
    FGridError = grid.Full;
    for (int32_t k = 0; k < grid.Count; ++k)
        FLevelLegends.push_back(
            std::make_unique<TLevelLegendItem>(values[std::size_t(k)], rows[std::size_t(k)], 0,
                                               Format_TickNumber(RE, values[std::size_t(k)], 1.0)));
    // GridLinesToRange stops at the first tick past a row and Draw_LevelLegends compares each
    // number with the one above it, so both need ascending rows.
    Sort_ByRow(FLevelLegends);
}

// Each item marks the lower end of its band, which reaches up to the item before it. With a linear
// range of 0 to 100 on rows 10 to 110 and a bitmap bottom of 120, levels 25 and 75 get rows 85 and
// 35. Draw_LevelColors then paints rows 0 to 34 in the colour of 75, 35 to 84 in that of 25, and
// 85 to 119 in the closing item's colour.
void TContourLevelLegend::Calc_ColorBoundaries(const TGraphRangeRec &RE, const TRect &aInner,
                                               const TRect &aWhole)
{
    if (FContourLevels.N <= 0)
        return;
    for (int32_t k = 0; k < FContourLevels.N; ++k) {
        const double level = FContourLevels.Ls[std::size_t(k)];
        const double pos =
            AxisValueToPos(RE.AxisType, 1, RE.R, level, {double(aInner.Top), double(aInner.Bottom)},
                           RE.LigShift, c0_1);
        // A position that does not fit an integer leaves the level on the bar's top row, since
        // converting it would be undefined.
        int32_t row = aInner.Top;
        if (FitsIntRange(pos)) {
            row = int32_t(std::nearbyint(pos));
            // Rows off the bar are kept: on that scale level 200 lands on row -90, its own band is
            // empty, and the next one starts above the bitmap, where the painter clips it.
            Clamp_Int(-32000, 32000, row);
        }
        FLevelColors.push_back(std::make_unique<TLevelLegendItem>(
            level, row, FContourLevels.Cs[std::size_t(k)], QString()));
    }
    // The area below the lowest level has no level of its own, so this item closes it. Without
    // levels it is not added either, and HasLevels stays false.
    FLevelColors.push_back(std::make_unique<TLevelLegendItem>(
        RE.R.min, aWhole.Bottom, Get_NearestBWColor(FContourLevels.Cs[0]), QString()));
    Sort_ByRow(FLevelColors);
}

void TContourLevelLegend::Draw_LevelColors(QPainter &aCanvas, bool aDrawAtOrigin)
{
    const int64_t W = int64_t(FRectOuter.Right) - FRectOuter.Left + 1;
    const int64_t H = int64_t(FRectOuter.Bottom) - FRectOuter.Top + 1;
    if (W < 1 || H < 1 || W > 32000 || H > 32000)
        return;
    TRect inner, whole;
    Get_BitmapRects(inner, whole);
    FLevelColorsBitmap = QImage(int(W), int(H), QImage::Format_ARGB32_Premultiplied);
    FLevelColorsBitmap.fill(Qt::white);
    {
        // The inner scope ends this painter before the image is drawn onto aCanvas.
        QPainter bar(&FLevelColorsBitmap);
        if (FLevelColors.size() == 1) {
            Fill_Exclusive(bar, inner.Left, inner.Top, inner.Right, inner.Bottom,
                           FLevelColors[0]->Color);
        } else {
            // Starting at row 0 instead of inner.Top lets the first band also cover the strip
            // above the bar.
            int32_t previous = 0;
            for (const auto &item : FLevelColors) {
                Fill_Exclusive(bar, inner.Left, previous, inner.Right, item->Rast, item->Color);
                previous = item->Rast;
            }
        }
    }
    const QPoint at = aDrawAtOrigin ? QPoint(0, 0) : QPoint(FRectOuter.Left, FRectOuter.Top);
    aCanvas.drawImage(at, FLevelColorsBitmap);
}

TColor TContourLevelLegend::Get_TickTextColor(int32_t x, int32_t y) const
{
    if (!FLevelColorsBitmap.valid(x, y))
        return Get_ContrastColor(clWhite);
    const QRgb p = FLevelColorsBitmap.pixel(x, y);
    // QRgb holds red in the high colour byte and TColor in the low one: pixel 0xFF102030 becomes
    // 0x302010.
    return Get_ContrastColor(TColor(qRed(p)) | TColor(qGreen(p)) << 8 | TColor(qBlue(p)) << 16);
}

void TContourLevelLegend::Draw_LevelLegends(QPainter &aCanvas, TGraphFrameTypes aFrameType,
                                            int32_t aGridLineWidth, TColor aFrameColor,
                                            const TGridLineColorRec &aGridLineColor,
                                            bool /*aDrawAtOrigin*/)
{
    aCanvas.save();
    aCanvas.setPen(QPen(QtColor(aGridLineColor.C), std::max(aGridLineWidth, 0)));
    if (aGridLineColor.PaintType == gp_Opaque)
        aCanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    else if (aGridLineColor.PaintType == gp_Merge)
        aCanvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    aCanvas.setBackgroundMode(Qt::TransparentMode);
    const int32_t x0 = FRectInner.Left + FFontHeight;
    const int32_t h = Get_TwoThirds(FFontHeight);
    // Holds the last number's row plus a font height. With a height of 12, a number at row 100
    // sets 112: a tick at row 110 then gets only its line, one at row 113 its number too.
    int32_t lastBottom = -1;
    for (const auto &tick : FLevelLegends) {
        const int32_t row = tick->Rast;
        if (aGridLineColor.PaintType != gp_Transparent)
            DrawLineXY(aCanvas, FRectInner.Left, row, FRectInner.Left + FFontHeight / 2, row);
        if (row <= lastBottom)
            continue; // the number would overlap the one above
        const TRect R{x0, row - h, FRectInner.Right, row - h + FFontHeight};
        // The number is painted plainly whatever the paint type, and the restore brings back the
        // pen and mode for the next tick line.
        aCanvas.save();
        aCanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        aCanvas.setPen(QtColor(Get_TickTextColor(x0 - FRectOuter.Left, row - FRectOuter.Top)));
        TextOut_Rect(aCanvas, tick->Legend, R, cTA_Left);
        aCanvas.restore();
        lastBottom = row + FFontHeight;
    }
    if (!FLevelLegends.empty()) {
        aCanvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
        aCanvas.setPen(QPen(QtColor(aFrameColor), 1));
        Draw_GraphFrame(aCanvas, FRectOuter, aFrameType, aFrameColor);
    }
    aCanvas.restore();
}

TRect TContourLevelLegend::Get_ClickRectMarkerPool(bool ForClick) const
{
    TRect R{FRectOuter.Right + 2, FRectOuter.Bottom - FPoolSize.H,
            FRectOuter.Right + 2 + FPoolSize.W, FRectOuter.Bottom};
    if (ForClick)
        R = {R.Left - 2, R.Top - 2, R.Right + 2, R.Bottom + 2};
    return R;
}

bool TContourLevelLegend::Get_ZoomRect(const TPoint &aPt, int32_t aSpacer, TRect &aR) const
{
    const int32_t right = std::min(FRectOuter.Right, Int_Add(FRectOuter.Left, aSpacer));
    if (aPt.X < FRectOuter.Left || aPt.X > right || aPt.Y < FRectOuter.Top ||
        aPt.Y > FRectOuter.Bottom)
        return false;
    aR.Left = FRectInner.Left;
    aR.Right = FRectInner.Right;
    return true;
}

double TContourLevelLegend::PixelToValue(int32_t Y, const TGraphRangeRec &zRE) const
{
    if (!(FRectInner.Top < FRectInner.Bottom))
        return zRE.R.min;
    const double v = Bar_Map(zRE, FRectInner.Top, FRectInner.Bottom).ToValue(Y);
    return std::isfinite(v) ? v : 0;
}

void TContourLevelLegend::PixelToRange(const TGraphRangeRec &zRE, int32_t Zoom1, int32_t Zoom2,
                                       TMinMaxRec &ZoomRange) const
{
    if (!(FRectInner.Top < FRectInner.Bottom)) {
        ZoomRange = zRE.R;
    } else {
        const TAxisScaleMap map = Bar_Map(zRE, FRectInner.Top, FRectInner.Bottom);
        const double a = map.ToValue(Zoom1), b = map.ToValue(Zoom2);
        if (!std::isfinite(a))
            return;
        ZoomRange.min = a;
        if (!std::isfinite(b))
            return;
        ZoomRange.max = b;
    }
    // Rows count downwards while values grow upwards, so the upper row usually yields the larger
    // value: on a 0 to 100 bar over rows 10 to 110, rows 35 and 85 give 75 and 25, returned as 25
    // to 75.
    if (ZoomRange.min > ZoomRange.max)
        std::swap(ZoomRange.min, ZoomRange.max);
}

// With ticks at rows 35, 60 and 85 for values 75, 50 and 25, a band from row 40 to 70 takes row 85
// as the first tick past its bottom. The first tick past its top is row 60, so the one before it,
// row 35, becomes the other end. The value ends come out reversed as 75 and 25, and the ordering
// at the end makes them 25 to 75.
bool TContourLevelLegend::GridLinesToRange(int32_t aPixPos1, int32_t aPixPos2,
                                           TMinMaxRec &aValRange, TMinMaxIntRec &aFullPixRange,
                                           TMinMaxIntRec &aPixRange) const
{
    aFullPixRange = {FRectInner.Top, FRectInner.Bottom};
    aPixRange = aFullPixRange;
    for (const auto &tick : FLevelLegends)
        if (tick->Rast > aPixPos2) {
            aValRange.max = tick->Raster;
            aPixRange.max = tick->Rast;
            break;
        }
    for (std::size_t k = 0; k < FLevelLegends.size(); ++k)
        if (FLevelLegends[k]->Rast > aPixPos1) {
            if (k > 0) {
                aValRange.min = FLevelLegends[k - 1]->Raster;
                aPixRange.min = FLevelLegends[k - 1]->Rast;
            }
            break;
        }
    MinMax_Order(aValRange);
    MinMaxInt_Order(aFullPixRange);
    MinMaxInt_Order(aPixRange);
    return !FLevelLegends.empty();
}
