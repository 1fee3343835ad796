#pragma once
// The picture a contour graph renders its value grid into: the level regions
// painted one over the other, their band edges or iso-lines, an error line,
// and the iso-lines of the level markers that the graph draws over it. It
// keeps the graph's colour map and whether it holds a finished rendering.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_ContourColors.h"
#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphviews/XG_Contour_MarkerOutline.h"
#include "MVLib/graphviews/XG_Contour_Utils.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class QPainter;
class TBitmap32;
class TContourRaster;
class TKGraph_Base;
class TKStreamer;

// How a rendering paints, read from the graph each time it is needed.
struct TContourPaintSettings
{
    TBkGroundColorRec Background{bp_Transparent, clBlack};
    TContourOutlineRec OutlinePen{1, coup_Opaque, clBlack};
    TContourOutlineRec LevelMarkerPen{1, coup_Opaque, clBlack};
    TContourTypes ContourType = con_ColorsOnly;
    bool ColorsDrawn = true;
    bool OutlinesBW = true;
};

// The end of the block whose header starts at aStart, as the header stores
// it; the end of the stream for an old header that stores none.
int64_t Contour_BlockEnd(const TKStreamer &S, int64_t aStart);

class TContourBitmap : public TObject
{
public:
    // aGraph may be null: a scratch bitmap that a reader fills with a colour
    // map and that is never painted for a graph.
    explicit TContourBitmap(TKGraph_Base *aGraph);
    ~TContourBitmap() override;
    TContourBitmap(const TContourBitmap &) = delete;
    TContourBitmap &operator=(const TContourBitmap &) = delete;

    // The picture, in Format_ARGB32_Premultiplied.
    const QImage &Image() const { return FImage; }
    int32_t Width() const { return FImage.width(); }
    int32_t Height() const { return FImage.height(); }
    // Keeps the picture when the size stays.
    void SetSize(int32_t aWidth, int32_t aHeight);

    bool IsValid() const { return FIsValid && Width() > 0; }
    TContourColor &ContourColor() const { return *FContourColor; }
    bool ContourError() const { return FContourError; }
    TKGraph_Base *Graph() const { return FGraph; }
    TContourPaintSettings Get_PaintSettings() const;

    // The colour-map block: a count (written 1) and that many maps, of which
    // the first is read into the colour map and the rest skipped.
    void StreamWriter(TKStreamer &S) const;
    void StreamReader(TKStreamer &S);

    // Not valid any more; the marker outlines are dropped.
    virtual void ResetValid();
    void Assign_ContourColor(const TContourColor *Source);
    // No error; the whole picture white.
    void DrawClear();
    // aExternalError, or the level error text when it is empty, in a line
    // on red at (10, 10).
    void Draw_ContourError(const QString &aExternalError);
    // The level list of the range record (for dat_lin, dat_lib and dat_liz;
    // other axis types keep aContourLevels as it came), its colours from the
    // colour map, and the rendering of aMap at those levels.
    void DrawContour(const TGraphRangeRec &aRE, const TContourMapRec &aMap,
                     const TContourRenderLevelRec &aContourRenderLevel,
                     TContourLevelsRec &aContourLevels);
    // The iso-lines of the level markers over the graph rectangle aGR.
    void DrawOutlineMarker(QPainter &aCanvas, TBitmap32 *aBmp, const TRect &aGR) const;

    void MarkerOutLines_AddAndCalc(double aMarkerLevel, bool aIsSelected,
                                   const TContourMapRec &aMap);
    // True when there were any.
    bool MarkerOutLines_Reset();
    int32_t MarkerOutLines_Count() const { return int32_t(FMarkerOutlines.size()); }
    const TContourMarkerOutline *MarkerOutLines_Get(int32_t Index) const;
    // 0 for an index outside the list.
    double MarkerOutLines_Level(int32_t Index) const;
    bool MarkerOutLines_SetTag(int32_t Index, bool aIsSelected);
    // Frees every outline not tagged since the last check; true when any went.
    bool MarkerOutLines_DeleteNonTagged();

    // How often an outline was made since creation: lets holders of curves
    // made from an outline tell a new outline from the one they used.
    uint64_t MarkerOutLines_Generation(int32_t Index) const;

    // The cells of the last rendering whose iso-line holds a segment.
    int32_t Segment_Count() const { return FSegmentCells; }

protected:
    void Paint_Levels(const TContourLevelsRec &aContourLevels, const TContourMapRec &aMap);

    TKGraph_Base *FGraph;
    std::vector<std::unique_ptr<TContourMarkerOutline>> FMarkerOutlines;
    std::vector<uint64_t> FMarkerOutlineGenerations;

private:
    TColor Background_Color(const TContourPaintSettings &aSettings,
                            const TContourLevelsRec &aContourLevels) const;
    void Draw_CanvasOutlines(const TContourOutlineRec &aPen, bool aInvert);

    QImage FImage;
    std::unique_ptr<TContourColor> FContourColor;
    bool FIsValid = false;
    bool FContourError = false;
    // Kept between renderings so that its room is reused.
    std::unique_ptr<TContourRaster> FRaster;
    std::vector<TColor32> FLevelColors;
    int32_t FSegmentCells = 0;
};
