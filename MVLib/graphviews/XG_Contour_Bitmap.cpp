/*
 * Paints a value grid into an image and keeps the iso-lines of the level markers beside it.
 * DrawContour fills the level list with values and colours, and Paint_Levels turns the graph's
 * style into a job for the raster painter. Outlines the painter only keeps as segments are drawn
 * afterwards with a QPainter. SetSize has to come first, since the painting steps leave at once on
 * a null image. The marker outlines and their numbers lie in two parallel vectors that must grow
 * and shrink together.
 */
#include "MVLib/graphviews/XG_Contour_Bitmap.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Filer.h"
#include "MVLib/graph/XG_Graph_Axis_Utils.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Style_Contours.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphviews/XG_Contour_Raster.h"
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
// Length of the list handed to Calc_ContourLevels; DrawContour clamps the returned count to the
// length of that list.
constexpr int32_t cLevelCapacity = 100;

// Every outline made in the program run has a number of its own.
uint64_t NextOutlineNumber()
{
    // One counter serves all bitmaps. It is raised before it is returned, so the first number is 1
    // and 0 stays free for "no such outline" in MarkerOutLines_Generation.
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
    // A row counts only when z, y and Yp all hold it: 5 stated rows with 4 entries in Yp give 4.
    aRows = std::max(0, std::min({aMap.Rows, int32_t(aMap.z.size()), int32_t(aMap.y.size()),
                                  int32_t(aMap.Yp.size())}));
    aCols = std::max(0, std::min({aMap.Cols, int32_t(aMap.x.size()), int32_t(aMap.Xp.size())}));
    // The shortest row limits the columns of all rows, so that each cell finds its four corners.
    // Rows of 10, 8 and 9 values give 8 columns.
    for (int32_t j = 0; j < aRows; ++j)
        aCols = std::min(aCols, int32_t(aMap.z[std::size_t(j)].size()));
}

} // namespace

int64_t Contour_BlockEnd(const TKStreamer &S, int64_t aStart)
{
    QIODevice *d = S.Stream();
    if (d == nullptr)
        return 0;
    const int64_t here = d->pos();
    int64_t end = d->size();
    // The end is looked up only when the reader stands exactly 12 bytes past the start: 4 bytes,
    // then the end as an 8-byte integer.
    if (here == aStart + 12 && d->seek(aStart + 4)) {
        // The bytes go into the integer as they lie in the stream, which gives the right number
        // only on a little-endian machine.
        static_assert(std::endian::native == std::endian::little);
        // A short read may already have overwritten part of the value, so the stream size is put
        // back.
        if (d->read(reinterpret_cast<char *>(&end), 8) != 8)
            end = d->size();
        // The caller goes on reading the block's content from here, so the position must be as it
        // was found.
        d->seek(here);
    }
    // A stored end outside the stream is pulled in: at position 112 of 500 bytes, 40 becomes 112
    // and 9000 becomes 500.
    return std::clamp<int64_t>(end, here, d->size());
}

TContourBitmap::TContourBitmap(TKGraph_Base *aGraph)
    : FGraph(aGraph), FContourColor(TContourColor::Create_Rainbow()),
      FRaster(std::make_unique<TContourRaster>())
{}

// Defined here because the header only declares TContourRaster, and unique_ptr needs the complete
// type to delete it.
TContourBitmap::~TContourBitmap() = default;

void TContourBitmap::SetSize(int32_t aWidth, int32_t aHeight)
{
    // Negative sizes count as 0. A picture with no width or no height is a null QImage, which the
    // painting methods take as nothing to paint on.
    aWidth = std::max(aWidth, 0);
    aHeight = std::max(aHeight, 0);
    if (aWidth == Width() && aHeight == Height() && !FImage.isNull())
        return;
    // A new QImage holds undefined pixels until it is filled.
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
    // A graph without a contour style is painted as coloured regions without outlines.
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
    // Taken before ReadBegin moves on, because Contour_BlockEnd finds the header from this
    // position.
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
    // A count of 0 or 1 reads nothing further. The smallest block takes 33 bytes, so with a count
    // of 4 the check above demands at least 99 remaining bytes. The extra maps are read into a
    // throwaway object just to move the stream past them.
    for (int32_t k = 1; k < count; ++k) {
        TContourColor skipped;
        skipped.StreamReader(S);
    }
    S.ReadEnd();
}

void TContourBitmap::ResetValid()
{
    // The image keeps its pixels; only the flag and the marker outlines go.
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
    // In opaque mode Qt fills the ground behind the text with the background brush, which makes
    // the line readable on any picture.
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
    // Other axis types bring their own list: levels and colours are then painted as the caller
    // passed them.
    if (aRE.AxisType == dat_lin || aRE.AxisType == dat_lib || aRE.AxisType == dat_liz) {
        TZahlVector levels(cLevelCapacity);
        int32_t count = 0;
        Calc_ContourLevels(aRE.AxisType, aRE.R, aRE.RR, aRE.Step.Lin, aContourRenderLevel, levels,
                           count, FContourError);
        count = std::clamp(count, 0, int32_t(levels.size()));
        // Without levels the colour map is still given 10 colours rather than none.
        FContourColor->Set_NumColors(count > 0 ? count : 10);
        aContourLevels.N = count;
        aContourLevels.Ls.assign(levels.begin(), levels.begin() + count);
        // Fetched after Set_NumColors, so that the colours belong to the present count. Levels
        // beyond the end of the colour list become white.
        const TColorVector &colors = FContourColor->Colors();
        aContourLevels.Cs.resize(std::size_t(count));
        for (int32_t k = 0; k < count; ++k)
            aContourLevels.Cs[std::size_t(k)] =
                std::size_t(k) < colors.size() ? colors[std::size_t(k)] : clWhite;
    }
    Paint_Levels(aContourLevels, aMap);
    // Written after the levels are painted, or they would cover the text.
    if (FContourError)
        Draw_ContourError(QString());
    // Set even when the level calculation reported an error: the flag says that a rendering was
    // made, while ContourError tells how it went.
    FIsValid = true;
}

TColor TContourBitmap::Background_Color(const TContourPaintSettings &aSettings,
                                        const TContourLevelsRec &aContourLevels) const
{
    if (aSettings.ColorsDrawn) {
        // Below the first level lies the black or white nearest to its colour;
        // without levels the picture stays white.
        if (aContourLevels.N > 0 && !aContourLevels.Cs.empty())
            return Get_NearestBWColor(aContourLevels.Cs[0]);
        return clWhite;
    }
    // Without filled regions the lines must stand out from the ground. A transparent ground, or
    // one of the pen's own colour, is replaced by a contrast to the pen; both colours pass through
    // ColorToRGB so that they compare in the same form.
    if (aSettings.Background.PaintType == bp_Transparent ||
        ColorToRGB(aSettings.Background.C) == ColorToRGB(aSettings.OutlinePen.C))
        return Get_ContrastColor(aSettings.OutlinePen.C);
    return aSettings.Background.C;
}

void TContourBitmap::Paint_Levels(const TContourLevelsRec &aContourLevels,
                                  const TContourMapRec &aMap)
{
    if (FImage.isNull())
        return;
    const TContourPaintSettings settings = Get_PaintSettings();
    // The image stores premultiplied pixels, so the colour is converted once here for the fill and
    // for the raster job.
    const QRgb back = qPremultiply(Brush_Color(Background_Color(settings, aContourLevels)).rgba());
    // Cleared before the exit for con_None, so that Segment_Count does not report cells of an
    // earlier rendering.
    FSegmentCells = 0;
    if (settings.ContourType == con_None) {
        FImage.fill(back);
        return;
    }
    // The band edges are smoothed in their level colours, or outlined in the
    // outline pen: anti-aliased while the picture is painted where the pen
    // is thin and opaque, else on a canvas afterwards.
    const TContourOutlineRec &pen = settings.OutlinePen;
    const bool outlined = settings.ContourType != con_ColorsOnly;
    const bool merge = settings.ContourType == con_ColorsOutlines || settings.ColorsDrawn;
    const bool force = settings.ContourType == con_ColorsOutlines || settings.OutlinesBW;
    // As outlined rules out con_ColorsOnly, this comes out true only for con_ColorsOutlines with a
    // coup_Merge pen. Lines on a plain ground are never inverted.
    const bool invert = outlined && pen.PaintType == coup_Merge && merge;
    const bool onCanvas = outlined && (invert || pen.PenWidth > 1);

    TContourRasterJob job;
    job.Map = &aMap;
    Usable_Extent(aMap, job.Rows, job.Cols);
    // The job gets bare pointers to levels and colours, so the shorter list sets the count: N = 12
    // with 12 levels and 10 colours gives 10.
    job.Levels = std::clamp(
        aContourLevels.N, 0, int32_t(std::min(aContourLevels.Ls.size(), aContourLevels.Cs.size())));
    FLevelColors.resize(std::size_t(job.Levels));
    for (std::size_t k = 0; k < FLevelColors.size(); ++k)
        FLevelColors[k] = Color32(aContourLevels.Cs[k]);
    // The job borrows this data and the map; none of it may be resized before Paint returns.
    job.Ls = aContourLevels.Ls.data();
    job.Cs = FLevelColors.data();
    job.ColorsDrawn = settings.ColorsDrawn;
    // A thin opaque pen gives one colour for con_ColorsOutlines or when OutlinesBW is set. Other
    // lines, and the band edges of con_ColorsOnly, take the level colours.
    job.Lines = onCanvas ? crl_Kept : (outlined && force ? crl_OneColor : crl_LevelColors);
    job.LineColor = Color32(pen.C);
    job.Background = back;
    FRaster->Paint(FImage, job);
    FSegmentCells = FRaster->Segment_Cells();
    if (onCanvas)
        Draw_CanvasOutlines(pen, invert);
}

void TContourBitmap::Draw_CanvasOutlines(const TContourOutlineRec &aPen, bool aInvert)
{
    QPainter canvas(&FImage);
    // This raster operation inverts what lies beneath a black pen, so the line shows on light and
    // dark bands alike.
    if (aInvert)
        canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    // Width 0 is Qt's cosmetic pen, drawn one pixel wide; negative widths are treated the same.
    canvas.setPen(QPen(Brush_Color(aPen.C), std::max(aPen.PenWidth, 0)));
    // These segments come from the Paint call just made with crl_Kept, so this method must follow
    // it directly.
    for (const TContourRasterSegment &V : FRaster->Kept_Segments()) {
        DrawLinePts(canvas, V.P0, V.P1);
        // The platform's line leaves out its end; the end pixel is set.
        canvas.save();
        // Replaces the line's composition mode for this one pixel; restore brings it back for the
        // next segment.
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.fillRect(QRect(V.P1.X, V.P1.Y, 1, 1), Brush_Color(aPen.C));
        canvas.restore();
    }
}

void TContourBitmap::DrawOutlineMarker(QPainter &aCanvas, TBitmap32 *aBmp, const TRect &aGR) const
{
    if (FMarkerOutlines.empty())
        return;
    const TContourPaintSettings settings = Get_PaintSettings();
    const TContourOutlineRec &pen = settings.LevelMarkerPen;
    aCanvas.save();
    // Inverting is used only over coloured regions; on a plain ground the marker lines are drawn
    // normally.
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
    // Cells lie between the nodes: 5 rows and 4 columns give 4 * 3 = 12. With fewer than two rows
    // or columns there are none, and the outline is added empty.
    const int32_t cells = std::max(rows - 1, 0) * std::max(cols - 1, 0);
    auto O = std::make_unique<TContourMarkerOutline>(cells, aMarkerLevel, aIsSelected);
    int32_t index = 0;
    TRect R;
    TContourCellPolygon P;
    for (int32_t j = 0; j + 1 < rows; ++j)
        for (int32_t i = 0; i + 1 < cols; ++i, ++index) {
            // The index runs row by row as j * (cols - 1) + i, so with 4 columns the cell i = 2, j
            // = 1 has index 5. Cells the level does not cross give their line back at once.
            Calc_ContourCell(aMap, i, j, R, *O->Create_Line(index), P, aMarkerLevel);
            if (Get_OutlineSegmentCount(O->Line(index)) == 0)
                O->Drop_Line(index);
        }
    // Appending keeps the newest outline last, which TContourGrid::MarkerOutLines_Get_CDs relies
    // on. Its number goes to the same index of the other list.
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
    // Runs from the end, so that erasing an entry does not shift those still to be visited.
    // CheckTag answers true for an outline that has to go.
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
    // No outline ever has the number 0, so it marks an index outside the list.
    if (Index < 0 || Index >= MarkerOutLines_Count())
        return 0;
    return FMarkerOutlineGenerations[std::size_t(Index)];
}
