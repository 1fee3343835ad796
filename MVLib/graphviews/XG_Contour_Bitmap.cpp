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

// The end of the block whose header starts at aStart, as the header stores
// it; the end of the stream for an old header that stores none.
int64_t Block_End(const TKStreamer &S, int64_t aStart)
{
    QIODevice *d = S.Stream();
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
            const double c[4] = {lo[std::size_t(i)], lo[std::size_t(i) + 1],
                                 hi[std::size_t(i) + 1], hi[std::size_t(i)]};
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

// Whole cells side by side in one row are filled as one rectangle.
class TRunFiller
{
public:
    explicit TRunFiller(QPainter &aPainter) : FPainter(aPainter) {}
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
        if (FHasRun && FRun.Right > FRun.Left && FRun.Bottom > FRun.Top)
            FPainter.fillRect(QRect(FRun.Left, FRun.Top, FRun.Right - FRun.Left,
                                    FRun.Bottom - FRun.Top),
                              FPainter.brush());
        FHasRun = false;
    }

private:
    QPainter &FPainter;
    TRect FRun;
    bool FHasRun = false;
};

} // namespace

TContourBitmap::TContourBitmap(TKGraph_Base *aGraph)
    : FGraph(aGraph), FContourColor(TContourColor::Create_Rainbow())
{
}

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
    const int64_t end = S.Stream() ? Block_End(S, start) : 0;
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
        Calc_ContourLevels(aRE.AxisType, aRE.R, aRE.RR, aRE.Step.Lin, aContourRenderLevel,
                           levels, count, FContourError);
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

void TContourBitmap::Paint_Regions(const TContourLevelsRec &aContourLevels,
                                   const TContourMapRec &aMap, bool aColorsDrawn)
{
    int32_t rows = 0, cols = 0;
    Usable_Extent(aMap, rows, cols);
    const int32_t levels =
        std::clamp(aContourLevels.N, 0,
                   int32_t(std::min(aContourLevels.Ls.size(), aContourLevels.Cs.size())));
    if (rows < 2 || cols < 2 || levels == 0)
        return;
    Calc_CellBounds(aMap, rows, cols, FCellMin, FCellMax);
    QPainter canvas(&FImage);
    canvas.setPen(Qt::NoPen);
    QPolygon polygon(8);
    TContourOutlineVertices iso;
    for (int32_t k = 0; k < levels; ++k) {
        const double L = aContourLevels.Ls[std::size_t(k)];
        const TColor c = aContourLevels.Cs[std::size_t(k)];
        const TColor32 pen = Color32(c);
        canvas.setBrush(Brush_Color(c));
        std::size_t cell = 0;
        for (int32_t j = 0; j + 1 < rows; ++j) {
            TRunFiller runs(canvas);
            for (int32_t i = 0; i + 1 < cols; ++i, ++cell) {
                if (!(FCellMax[cell] >= L))
                    continue;
                TRect R;
                if (FCellMin[cell] >= L) {
                    if (aColorsDrawn)
                        runs.Add({aMap.Xp[std::size_t(i)], aMap.Yp[std::size_t(j) + 1],
                                  aMap.Xp[std::size_t(i) + 1] + 1, aMap.Yp[std::size_t(j)] + 1});
                    continue;
                }
                TContourCellPolygon P;
                iso.m = 0;
                const int32_t n = Calc_ContourCell(aMap, i, j, R, iso, P, L);
                if (n > 0 && aColorsDrawn) {
                    runs.Flush();
                    for (int32_t v = 0; v < n; ++v)
                        polygon.setPoint(v, P[std::size_t(v)].X, P[std::size_t(v)].Y);
                    canvas.drawPolygon(polygon.constData(), n, Qt::OddEvenFill);
                }
                if (Get_OutlineSegmentCount(&iso) > 0) {
                    iso.PenColor = pen;
                    FSegments.push_back(iso);
                }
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
