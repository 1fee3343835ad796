#include "MVLib/graphviews/XG_Contour_Bitmap.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "platform/P_Bitmap32.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace {

constexpr int32_t cColorMapBlockVersion = 2;
// The smallest colour-map block: its frame, an empty name, the reserved byte
// and three empty point lists.
constexpr int64_t cMinColorMapBlockBytes = 12 + 4 + 1 + 3 * 4 + 4;
constexpr int32_t cLevelCapacity = 100;

// Every outline made in the program run has a number of its own.
uint64_t NextOutlineNumber()
{
    static uint64_t counter = 0;
    return ++counter;
}

QColor Brush_Color(TColor aColor)
{
    return Color_ToQColor(ColorToRGB(aColor));
}

// The rows and columns of the map that its buffers really hold.
void Usable_Extent(const TContourMapRec &aMap, int32_t &aRows, int32_t &aCols)
{
    aRows = std::max(0, std::min({aMap.Rows, int32_t(aMap.z.size()), int32_t(aMap.y.size()),
                                  int32_t(aMap.Yp.size())}));
    aCols = std::max(0, std::min({aMap.Cols, int32_t(aMap.x.size()), int32_t(aMap.Xp.size())}));
    for (int32_t j = 0; j < aRows; ++j)
        aCols = std::min(aCols, int32_t(aMap.z[std::size_t(j)].size()));
}

// The smallest and largest corner of every cell, row by row; a cell with a
// missing corner is never whole, so its smallest corner is NaN.
void Calc_CellBounds(const TContourMapRec &aMap, int32_t aRows, int32_t aCols,
                     std::vector<double> &aMin, std::vector<double> &aMax)
{
    const std::size_t cells = std::size_t(std::max(aRows - 1, 0)) * std::max(aCols - 1, 0);
    aMin.resize(cells);
    aMax.resize(cells);
    std::size_t k = 0;
    for (int32_t j = 0; j + 1 < aRows; ++j) {
        const TZahlVector &lo = aMap.z[std::size_t(j)], &hi = aMap.z[std::size_t(j) + 1];
        for (int32_t i = 0; i + 1 < aCols; ++i, ++k) {
            const double c[4] = {lo[std::size_t(i)], lo[std::size_t(i) + 1], hi[std::size_t(i) + 1],
                                 hi[std::size_t(i)]};
            double mn = INFINITY, mx = -INFINITY;
            bool missing = false;
            for (const double v : c) {
                if (std::isnan(v)) {
                    missing = true;
                    continue;
                }
                mn = std::min(mn, v);
                mx = std::max(mx, v);
            }
            aMin[k] = missing ? NAN : mn;
            aMax[k] = mx; // -inf when every corner is missing: never reaches
        }
    }
}

// Writes straight into the picture's pixels: the bands are filled without a
// painter call per cell.
class TPixelSink
{
public:
    explicit TPixelSink(QImage &aImage)
        : FBits(aImage.bits()), FStride(aImage.bytesPerLine()), FW(aImage.width()),
          FH(aImage.height())
    {}

    // The exclusive rectangle, clipped to the picture.
    void Fill_Rect(int32_t aLeft, int32_t aTop, int32_t aRight, int32_t aBottom, QRgb c)
    {
        const int32_t l = std::max(aLeft, 0), r = std::min(aRight, FW);
        const int32_t t = std::max(aTop, 0), b = std::min(aBottom, FH);
        for (int32_t y = t; y < b && l < r; ++y)
            std::fill_n(Row(y) + l, r - l, c);
    }

    // Every pixel whose centre lies inside the polygon (odd-even rule), a
    // centre on a left or right edge included, as the platform fills a
    // polygon without a pen.
    void Fill_Polygon(const TContourCellPolygon &P, int32_t n, QRgb c)
    {
        if (n < 3)
            return;
        int32_t yMin = P[0].Y, yMax = P[0].Y;
        for (int32_t v = 1; v < n; ++v) {
            yMin = std::min(yMin, P[std::size_t(v)].Y);
            yMax = std::max(yMax, P[std::size_t(v)].Y);
        }
        // Centres y + 0.5 in [yMin, yMax): rows yMin .. yMax - 1.
        for (int32_t y = std::max(yMin, 0); y < std::min(yMax, FH); ++y)
            Fill_PolygonRow(P, n, y, c);
    }

private:
    QRgb *Row(int32_t y) { return reinterpret_cast<QRgb *>(FBits + y * FStride); }

    void Fill_PolygonRow(const TContourCellPolygon &P, int32_t n, int32_t y, QRgb c)
    {
        const double yc = y + 0.5;
        std::array<double, 8> xs{};
        std::size_t m = 0;
        for (int32_t v = 0; v < n && m < xs.size(); ++v) {
            const TPoint &a = P[std::size_t(v)], &b = P[std::size_t((v + 1) % n)];
            if ((a.Y <= yc) == (b.Y <= yc))
                continue;
            // Insertion keeps the few crossings of a row in order.
            const double x = a.X + (yc - a.Y) * double(b.X - a.X) / double(b.Y - a.Y);
            std::size_t at = m++;
            for (; at > 0 && xs[at - 1] > x; --at)
                xs[at] = xs[at - 1];
            xs[at] = x;
        }
        for (std::size_t k = 0; k + 1 < m; k += 2) {
            const int32_t x0 = std::max(int32_t(std::ceil(xs[k] - 0.5)), 0);
            const int32_t x1 = std::min(int32_t(std::floor(xs[k + 1] - 0.5)) + 1, FW);
            if (x0 < x1)
                std::fill_n(Row(y) + x0, x1 - x0, c);
        }
    }

    uchar *FBits;
    qsizetype FStride;
    int32_t FW;
    int32_t FH;
};

// Whole cells side by side in one row are filled as one rectangle.
class TRunFiller
{
public:
    TRunFiller(TPixelSink &aSink, QRgb aColor) : FSink(aSink), FColor(aColor) {}
    ~TRunFiller() { Flush(); }
    TRunFiller(const TRunFiller &) = delete;
    TRunFiller &operator=(const TRunFiller &) = delete;

    void Add(const TRect &R)
    {
        if (FHasRun && R.Left == FRun.Right - 1 && R.Top == FRun.Top && R.Bottom == FRun.Bottom &&
            R.Right > FRun.Right) {
            FRun.Right = R.Right;
            return;
        }
        Flush();
        FRun = R;
        FHasRun = true;
    }

    void Flush()
    {
        if (FHasRun)
            FSink.Fill_Rect(FRun.Left, FRun.Top, FRun.Right, FRun.Bottom, FColor);
        FHasRun = false;
    }

private:
    TPixelSink &FSink;
    QRgb FColor;
    TRect FRun;
    bool FHasRun = false;
};

// What a level paints, in order: a run of Count whole cells from cell
// Cell on, or (Count 0) the part of cell Cell at or above the level.
uint64_t Cell_Entry(std::size_t aCell, uint32_t aCount)
{
    return uint64_t(aCell) << 32 | aCount;
}

// The number of ascending levels at or below v (0 for NaN), found from the
// neighbouring cell's answer where it still holds.
int32_t Levels_AtOrBelow(const double *Ls, int32_t n, double v, int32_t aHint)
{
    if (std::isnan(v))
        return 0;
    if ((aHint == 0 || Ls[aHint - 1] <= v) && (aHint == n || v < Ls[aHint]))
        return aHint;
    return int32_t(std::upper_bound(Ls, Ls + n, v) - Ls);
}

} // namespace

int64_t Contour_BlockEnd(const TKStreamer &S, int64_t aStart)
{
    QIODevice *d = S.Stream();
    if (d == nullptr)
        return 0;
    const int64_t here = d->pos();
    int64_t end = d->size();
    if (here == aStart + 12 && d->seek(aStart + 4)) {
        static_assert(std::endian::native == std::endian::little);
        if (d->read(reinterpret_cast<char *>(&end), 8) != 8)
            end = d->size();
        d->seek(here);
    }
    return std::clamp<int64_t>(end, here, d->size());
}

TContourBitmap::TContourBitmap(TKGraph_Base *aGraph)
    : FGraph(aGraph), FContourColor(TContourColor::Create_Rainbow())
{}

TContourBitmap::~TContourBitmap() = default;

void TContourBitmap::SetSize(int32_t aWidth, int32_t aHeight)
{
    aWidth = std::max(aWidth, 0);
    aHeight = std::max(aHeight, 0);
    if (aWidth == Width() && aHeight == Height() && !FImage.isNull())
        return;
    FImage = QImage(aWidth, aHeight, QImage::Format_ARGB32_Premultiplied);
    FImage.fill(Qt::white);
}

TContourPaintSettings TContourBitmap::Get_PaintSettings() const
{
    TContourPaintSettings P;
    if (FGraph == nullptr)
        return P;
    P.Background = FGraph->Get_BkGroundColor(gbk_Contour);
    P.OutlinePen = FGraph->Get_ContourOutlineColor(cou_Outline);
    P.LevelMarkerPen = FGraph->Get_ContourOutlineColor(cou_LevelMarker);
    const TStyleContours *style = FGraph->StyleLayout().FContours.get();
    P.ContourType = style ? style->FContourType : con_ColorsOnly;
    P.ColorsDrawn = P.ContourType == con_ColorsOnly || P.ContourType == con_ColorsOutlines;
    P.OutlinesBW = style ? style->FContourOutlineBW : true;
    return P;
}

void TContourBitmap::StreamWriter(TKStreamer &S) const
{
    S.WriteBegin(cColorMapBlockVersion);
    S.WriteInt(1);
    FContourColor->StreamWriter(S);
    S.WriteEnd();
}

void TContourBitmap::StreamReader(TKStreamer &S)
{
    const int64_t start = S.Stream() ? S.Stream()->pos() : 0;
    S.ReadBegin(cColorMapBlockVersion);
    const int64_t end = Contour_BlockEnd(S, start);
    int32_t count = 1;
    S.ReadInt(count, 1, 0);
    FContourColor->StreamReader(S);
    // Every further map takes a block of its own: a count the block cannot
    // hold is damage, found before any of them is read.
    if (count > 1 && S.Stream() &&
        int64_t(count - 1) * cMinColorMapBlockBytes > end - S.Stream()->pos())
        throw EBrokenStream();
    for (int32_t k = 1; k < count; ++k) {
        TContourColor skipped;
        skipped.StreamReader(S);
    }
    S.ReadEnd();
}

void TContourBitmap::ResetValid()
{
    FIsValid = false;
    MarkerOutLines_Reset();
}

void TContourBitmap::Assign_ContourColor(const TContourColor *Source)
{
    FContourColor->Assign(Source);
}

void TContourBitmap::DrawClear()
{
    FContourError = false;
    FImage.fill(Qt::white);
}

void TContourBitmap::Draw_ContourError(const QString &aExternalError)
{
    if (FImage.isNull())
        return;
    const QString text =
        aExternalError.isEmpty() ? Get_ContourLevelErrorText(FContourError) : aExternalError;
    QPainter canvas(&FImage);
    canvas.setBackgroundMode(Qt::OpaqueMode);
    canvas.setBackground(QColor(255, 0, 0));
    canvas.setPen(Qt::black);
    TextOut_Aligned(canvas, 10, 10, text, cTA_Left | cTA_Top);
}

void TContourBitmap::DrawContour(const TGraphRangeRec &aRE, const TContourMapRec &aMap,
                                 const TContourRenderLevelRec &aContourRenderLevel,
                                 TContourLevelsRec &aContourLevels)
{
    FContourError = false;
    if (aRE.AxisType == dat_lin || aRE.AxisType == dat_lib || aRE.AxisType == dat_liz) {
        TZahlVector levels(cLevelCapacity);
        int32_t count = 0;
        Calc_ContourLevels(aRE.AxisType, aRE.R, aRE.RR, aRE.Step.Lin, aContourRenderLevel, levels,
                           count, FContourError);
        count = std::clamp(count, 0, int32_t(levels.size()));
        FContourColor->Set_NumColors(count > 0 ? count : 10);
        aContourLevels.N = count;
        aContourLevels.Ls.assign(levels.begin(), levels.begin() + count);
        const TColorVector &colors = FContourColor->Colors();
        aContourLevels.Cs.resize(std::size_t(count));
        for (int32_t k = 0; k < count; ++k)
            aContourLevels.Cs[std::size_t(k)] =
                std::size_t(k) < colors.size() ? colors[std::size_t(k)] : clWhite;
    }
    Paint_Levels(aContourLevels, aMap);
    if (FContourError)
        Draw_ContourError(QString());
    FIsValid = true;
}

void TContourBitmap::Fill_Background(const TContourPaintSettings &aSettings,
                                     const TContourLevelsRec &aContourLevels)
{
    TColor back = clWhite;
    if (aSettings.ColorsDrawn) {
        // Below the first level lies the black or white nearest to its colour;
        // without levels the picture stays white.
        if (aContourLevels.N > 0 && !aContourLevels.Cs.empty())
            back = Get_NearestBWColor(aContourLevels.Cs[0]);
    } else if (aSettings.Background.PaintType == bp_Transparent ||
               ColorToRGB(aSettings.Background.C) == ColorToRGB(aSettings.OutlinePen.C)) {
        back = Get_ContrastColor(aSettings.OutlinePen.C);
    } else {
        back = aSettings.Background.C;
    }
    FImage.fill(Brush_Color(back));
}

void TContourBitmap::Paint_Levels(const TContourLevelsRec &aContourLevels,
                                  const TContourMapRec &aMap)
{
    if (FImage.isNull())
        return;
    const TContourPaintSettings settings = Get_PaintSettings();
    Fill_Background(settings, aContourLevels);
    FSegments.clear();
    if (settings.ContourType == con_None)
        return;
    Paint_Regions(aContourLevels, aMap, settings.ColorsDrawn);
    switch (settings.ContourType) {
    case con_OutlinesOnly:
        Draw_Outlines(settings.OutlinePen, settings.ColorsDrawn, settings.OutlinesBW);
        break;
    case con_ColorsOutlines:
        Draw_Outlines(settings.OutlinePen, true, true);
        break;
    default:
        Draw_OutlinesAA();
        break;
    }
}

// Each level is painted over the ones before it. A whole cell would be
// painted again, wholly, at every higher level at which it is whole, so it is
// painted once, at the last of them: the picture is the same, cell for cell
// and in the same order, without the overdraw. Whole cells side by side that
// end at the same level go into their level's list as one run.
void TContourBitmap::Sort_CellsByLevel(const TContourLevelsRec &aContourLevels, int32_t aLevels,
                                       int32_t aCellRows, int32_t aCellCols)
{
    FLevelCells.resize(std::size_t(aLevels));
    for (auto &cells : FLevelCells)
        cells.clear();
    const double *Ls = aContourLevels.Ls.data();
    const bool ascending = std::is_sorted(Ls, Ls + aLevels) &&
                           std::none_of(Ls, Ls + aLevels, [](double v) { return std::isnan(v); });
    std::size_t cell = 0;
    for (int32_t j = 0; j < aCellRows; ++j) {
        int32_t runLevel = -1, w = 0, top = 0;
        std::size_t runStart = 0;
        uint32_t runLength = 0;
        const auto endRun = [&] {
            if (runLength > 0)
                FLevelCells[std::size_t(runLevel)].push_back(Cell_Entry(runStart, runLength));
            runLength = 0;
        };
        for (int32_t i = 0; i < aCellCols; ++i, ++cell) {
            const double mn = FCellMin[cell], mx = FCellMax[cell];
            if (!ascending) {
                endRun();
                Sort_CellAnyOrder(Ls, aLevels, cell, mn, mx);
                continue;
            }
            // Whole below level w, crossed from w up to the last level <= mx.
            w = Levels_AtOrBelow(Ls, aLevels, mn, w);
            top = mx >= Ls[0] ? Levels_AtOrBelow(Ls, aLevels, mx, std::max(top, w)) : 0;
            if (w > 0 && runLength > 0 && runLevel == w - 1) {
                ++runLength;
            } else {
                endRun();
                if (w > 0) {
                    runLevel = w - 1;
                    runStart = cell;
                    runLength = 1;
                }
            }
            for (int32_t k = w; k < top; ++k)
                FLevelCells[std::size_t(k)].push_back(Cell_Entry(cell, 0));
        }
        endRun();
    }
}

void TContourBitmap::Sort_CellAnyOrder(const double *Ls, int32_t aLevels, std::size_t aCell,
                                       double mn, double mx)
{
    int32_t lastWhole = -1;
    for (int32_t k = 0; k < aLevels; ++k)
        if (mn >= Ls[k])
            lastWhole = k;
    for (int32_t k = 0; k < aLevels; ++k) {
        if (k == lastWhole)
            FLevelCells[std::size_t(k)].push_back(Cell_Entry(aCell, 1));
        else if (mx >= Ls[k] && !(mn >= Ls[k]))
            FLevelCells[std::size_t(k)].push_back(Cell_Entry(aCell, 0));
    }
}

void TContourBitmap::Paint_Regions(const TContourLevelsRec &aContourLevels,
                                   const TContourMapRec &aMap, bool aColorsDrawn)
{
    int32_t rows = 0, cols = 0;
    Usable_Extent(aMap, rows, cols);
    const int32_t levels = std::clamp(
        aContourLevels.N, 0, int32_t(std::min(aContourLevels.Ls.size(), aContourLevels.Cs.size())));
    if (rows < 2 || cols < 2 || levels == 0)
        return;
    Calc_CellBounds(aMap, rows, cols, FCellMin, FCellMax);
    const std::size_t cellCols = std::size_t(cols - 1);
    Sort_CellsByLevel(aContourLevels, levels, rows - 1, cols - 1);
    TPixelSink sink(FImage);
    TContourOutlineVertices iso;
    TContourCellPolygon P;
    for (int32_t k = 0; k < levels; ++k) {
        const double L = aContourLevels.Ls[std::size_t(k)];
        const TColor32 color = Color32(aContourLevels.Cs[std::size_t(k)]);
        TRunFiller runs(sink, color);
        for (const uint64_t entry : FLevelCells[std::size_t(k)]) {
            const std::size_t cell = std::size_t(entry >> 32);
            const auto count = uint32_t(entry);
            const auto i = int32_t(cell % cellCols), j = int32_t(cell / cellCols);
            if (count > 0) {
                if (!aColorsDrawn)
                    continue;
                const TIntegerVector &Xp = aMap.Xp;
                const int32_t top = aMap.Yp[std::size_t(j) + 1],
                              bottom = aMap.Yp[std::size_t(j)] + 1;
                for (uint32_t c = 0; c < count; ++c)
                    runs.Add({Xp[std::size_t(i) + c], top, Xp[std::size_t(i) + c + 1] + 1, bottom});
                continue;
            }
            TRect R;
            iso.m = 0;
            const int32_t n = Calc_ContourCell(aMap, i, j, R, iso, P, L);
            if (n > 0 && aColorsDrawn) {
                runs.Flush();
                sink.Fill_Polygon(P, n, color);
            }
            if (Get_OutlineSegmentCount(&iso) > 0) {
                iso.PenColor = color;
                FSegments.push_back(iso);
            }
        }
    }
}

void TContourBitmap::Draw_Outlines(const TContourOutlineRec &aPen, bool aMerge, bool aForce)
{
    const bool invert = aPen.PaintType == coup_Merge && aMerge;
    const TColor32 penColor = Color32(aPen.C);
    if (aForce)
        for (TContourOutlineVertices &V : FSegments)
            V.PenColor = penColor;
    if (!invert && aPen.PenWidth <= 1) {
        Draw_OutlinesAA();
        return;
    }
    QPainter canvas(&FImage);
    if (invert)
        canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    canvas.setPen(QPen(Brush_Color(aPen.C), std::max(aPen.PenWidth, 0)));
    for (const TContourOutlineVertices &V : FSegments) {
        TPoint p0, p1;
        for (int32_t s = 0; Get_OutlineSegmentPixAt(&V, s, p0, p1); ++s) {
            DrawLinePts(canvas, p0, p1);
            // The platform's line leaves out its end; the end pixel is set.
            canvas.save();
            canvas.setCompositionMode(QPainter::CompositionMode_Source);
            canvas.fillRect(QRect(p1.X, p1.Y, 1, 1), Brush_Color(aPen.C));
            canvas.restore();
        }
    }
}

void TContourBitmap::Draw_OutlinesAA()
{
    for (const TContourOutlineVertices &V : FSegments) {
        TPoint p0, p1;
        for (int32_t s = 0; Get_OutlineSegmentPixAt(&V, s, p0, p1); ++s)
            LineFS_Image(FImage, p0.X, p0.Y, p1.X, p1.Y, V.PenColor, true);
    }
}

void TContourBitmap::DrawOutlineMarker(QPainter &aCanvas, TBitmap32 *aBmp, const TRect &aGR) const
{
    if (FMarkerOutlines.empty())
        return;
    const TContourPaintSettings settings = Get_PaintSettings();
    const TContourOutlineRec &pen = settings.LevelMarkerPen;
    aCanvas.save();
    aCanvas.setCompositionMode(pen.PaintType == coup_Merge && settings.ColorsDrawn
                                   ? QPainter::RasterOp_NotSourceXorDestination
                                   : QPainter::CompositionMode_SourceOver);
    aCanvas.setPen(QPen(Brush_Color(pen.C), std::max(pen.PenWidth, 0)));
    for (const auto &O : FMarkerOutlines)
        O->Draw(aCanvas, aBmp, aGR, pen);
    aCanvas.restore();
}

void TContourBitmap::MarkerOutLines_AddAndCalc(double aMarkerLevel, bool aIsSelected,
                                               const TContourMapRec &aMap)
{
    int32_t rows = 0, cols = 0;
    Usable_Extent(aMap, rows, cols);
    const int32_t cells = std::max(rows - 1, 0) * std::max(cols - 1, 0);
    auto O = std::make_unique<TContourMarkerOutline>(cells, aMarkerLevel, aIsSelected);
    int32_t index = 0;
    TRect R;
    TContourCellPolygon P;
    for (int32_t j = 0; j + 1 < rows; ++j)
        for (int32_t i = 0; i + 1 < cols; ++i, ++index) {
            Calc_ContourCell(aMap, i, j, R, *O->Create_Line(index), P, aMarkerLevel);
            if (Get_OutlineSegmentCount(O->Line(index)) == 0)
                O->Drop_Line(index);
        }
    FMarkerOutlines.push_back(std::move(O));
    FMarkerOutlineGenerations.push_back(NextOutlineNumber());
}

bool TContourBitmap::MarkerOutLines_Reset()
{
    const bool any = !FMarkerOutlines.empty();
    FMarkerOutlines.clear();
    FMarkerOutlineGenerations.clear();
    return any;
}

const TContourMarkerOutline *TContourBitmap::MarkerOutLines_Get(int32_t Index) const
{
    if (Index < 0 || Index >= MarkerOutLines_Count())
        return nullptr;
    return FMarkerOutlines[std::size_t(Index)].get();
}

double TContourBitmap::MarkerOutLines_Level(int32_t Index) const
{
    const TContourMarkerOutline *O = MarkerOutLines_Get(Index);
    return O ? O->MarkerLevel() : 0;
}

bool TContourBitmap::MarkerOutLines_SetTag(int32_t Index, bool aIsSelected)
{
    if (Index < 0 || Index >= MarkerOutLines_Count())
        return false;
    return FMarkerOutlines[std::size_t(Index)]->SetTag(aIsSelected);
}

bool TContourBitmap::MarkerOutLines_DeleteNonTagged()
{
    bool any = false;
    for (int32_t k = MarkerOutLines_Count() - 1; k >= 0; --k) {
        if (!FMarkerOutlines[std::size_t(k)]->CheckTag())
            continue;
        FMarkerOutlines.erase(FMarkerOutlines.begin() + k);
        FMarkerOutlineGenerations.erase(FMarkerOutlineGenerations.begin() + k);
        any = true;
    }
    return any;
}

uint64_t TContourBitmap::MarkerOutLines_Generation(int32_t Index) const
{
    if (Index < 0 || Index >= MarkerOutLines_Count())
        return 0;
    return FMarkerOutlineGenerations[std::size_t(Index)];
}
