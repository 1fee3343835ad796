#pragma once
// One cell of a contour grid at one level: the part of the cell at or above
// the level, as a polygon of at most eight vertices or as the whole cell, and
// the iso-line through it. Everything the contour graph paints and every
// level-marker iso-line is built from this routine.
//
// Cell (i, j) spans columns i, i+1 and rows j, j+1; its corners are walked
// c0 (i, j), c1 (i+1, j), c2 (i+1, j+1), c3 (i, j+1), each followed by the
// edge to the next corner. A value reaches the level when value >= level; a
// missing value (NaN) never does.

#include "MVLib/graph/XG_Utils.h"

#include <array>
#include <cstdint>
#include <memory>

using TColor32 = uint32_t; // 0xAARRGGBB, as the 32-bit bitmap takes it

// The iso-line of one cell: m points in use (0, 2 or 4); points 0 and 1 form
// the first segment, points 2 and 3 the second (a saddle cell has both).
// Value is the fraction along the edge of a crossing, or the value of a
// corner taken as a point.
struct TContourOutlineVertices
{
    std::array<TPoint, 4> PixPos{};
    std::array<double, 4> Value{};
    std::array<T2Vector, 4> Absc{};
    int32_t m = 0;
    TColor32 PenColor = 0;
    int32_t Tag = 0;
};
using PContourOutlineVertices = TContourOutlineVertices *;
using TContourCellPolygon = std::array<TPoint, 8>;

// A zero-filled record owned by P (the one P held is freed).
void New_OutlineVertices(std::unique_ptr<TContourOutlineVertices> &P);

// 0: nothing of the cell reaches aLevel (no output written). -1: the whole
// cell does; aRect is the cell's exclusive rectangle (Xp[i], Yp[j+1]) to
// (Xp[i+1] + 1, Yp[j] + 1), the other outputs are untouched. n >= 1: aPoly
// holds the n vertices of the part at or above the level and aIso its
// iso-line. A cell outside the map's rows and columns gives 0.
int32_t Calc_ContourCell(const TContourMapRec &aMap, int32_t i, int32_t j, TRect &aRect,
                         TContourOutlineVertices &aIso, TContourCellPolygon &aPoly, double aLevel);

// The pixels of a cell's iso-line alone, as the painter draws them.
struct TContourCellPixels
{
    std::array<TPoint, 4> PixPos{};
    int32_t m = 0;
};

// The segments an iso-line of m points holds: 1 for two, 2 for four, else
// none; without a branch, as the painter counts them cell by cell.
constexpr int32_t Contour_IsoSegments(int32_t m)
{
    return int32_t(m == 2) + 2 * int32_t(m == 4);
}

// Calc_ContourCell for the painter, from the corner values z (c0 .. c3) and
// the pixel columns Xp (i, i+1) and rows Yp (j, j+1) of a cell: the same
// result, polygon and iso-line pixels, without data coordinates; a whole
// cell gives -1 and nothing else, and the places of the polygon beyond its
// n vertices and of the iso-line beyond its m points hold nothing of meaning.
int32_t Calc_ContourCellPix(const std::array<double, 4> &z, const std::array<int32_t, 2> &Xp,
                            const std::array<int32_t, 2> &Yp, double aLevel,
                            TContourCellPixels &aIso, TContourCellPolygon &aPoly);
// The same with the corner values read from the cell's two node rows: aLow
// holds c0, c1 and aHigh c3, c2, side by side as a row holds them.
int32_t Calc_ContourCellPixRows(const double *aLow, const double *aHigh,
                                const std::array<int32_t, 2> &Xp, const std::array<int32_t, 2> &Yp,
                                double aLevel, TContourCellPixels &aIso,
                                TContourCellPolygon &aPoly);

// The fill of a cell one pixel row high in its one row, min(Yp[0], Yp[1]):
// the columns X0 up to, without, X1, not clipped to a picture; none when X1
// <= X0. A flat cell's polygon is never more than one run in its row.
struct TContourFlatCellFill
{
    int32_t X0 = 0;
    int32_t X1 = 0;
};

// Calc_ContourCellPixRows for a cell with |Yp[1] - Yp[0]| == 1, the painter's
// usual cell: the same result and iso-line pixels, and in place of the
// polygon the run Fill_ContourPolygon fills for it (an empty one for a
// result below 3, a whole cell included).
int32_t Calc_ContourFlatCellPix(const double *aLow, const double *aHigh,
                                const std::array<int32_t, 2> &Xp, const std::array<int32_t, 2> &Yp,
                                double aLevel, TContourCellPixels &aIso,
                                TContourFlatCellFill &aFill);

// A cell of a row of cells, by its column, crossed by the level of a list.
struct TContourCrossing
{
    int32_t Col = 0;
    int32_t Level = 0;
};

// Calc_ContourFlatCellPix for n crossed cells of one row of cells one pixel
// row high: aLow and aHigh are its node rows, Xp its nodes' columns and Yp
// its rows, cell c is the one of column aCells[c].Col at level
// Ls[aCells[c].Level], and its iso-line and run go to aIsos[c] and
// aFills[c]. The cells are worked out in passes over the row, so that the
// processor takes up several of them at a time, and four to an instruction
// where it runs AVX2.
void Calc_ContourFlatCellsPix(const double *aLow, const double *aHigh, const int32_t *Xp,
                              const std::array<int32_t, 2> &Yp, const double *Ls,
                              const TContourCrossing *aCells, std::size_t n,
                              TContourCellPixels *aIsos, TContourFlatCellFill *aFills);

// A segment of an iso-line, from one of its points to the next.
struct TContourSegmentPix
{
    TPoint P0, P1;
};

// Where Draw_ContourFlatCellsPix puts what the crossed cells of a row show.
struct TContourFlatCellsDraw
{
    // Per level k the segments so far, the first Counts[k] from Segments[k],
    // with room kept for two more per cell of the row (both are written,
    // only the cell's own counted). Null Segments: none are kept.
    TContourSegmentPix *const *Segments = nullptr;
    std::size_t *Counts = nullptr;
    // The pixel row the runs raise: per column the number, counted from 1,
    // of the last level shown there, and its colour, Colors[number]. Null
    // Shown: nothing is raised.
    uint16_t *Shown = nullptr;
    TColor32 *Pixels = nullptr;
    const TColor32 *Colors = nullptr;
    int32_t Width = 0;
    // Both rows may be read and written back unchanged up to, without, this
    // column (at least Width): a short run is raised eight columns at once.
    int32_t Reach = 0;
    // Whether the cells whose iso-line holds a segment are counted, and
    // how many were.
    bool Counted = false;
    int32_t SegmentCells = 0;
};

// Calc_ContourFlatCellsPix with each cell's iso-line and run taken as the
// painter takes them, in the cells' order: the run's columns, clipped to the
// row, that show a level below the cell's raised to it; the iso-line's
// segments appended to its level's; the cell counted when its iso-line has
// m == 2 or m == 4.
void Draw_ContourFlatCellsPix(const double *aLow, const double *aHigh, const int32_t *Xp,
                              const std::array<int32_t, 2> &Yp, const double *Ls,
                              const TContourCrossing *aCells, std::size_t n,
                              TContourFlatCellsDraw &aDraw);

// The number of segments the record holds: 1 for two points, 2 for four,
// else 0 (also for null).
int32_t Get_OutlineSegmentCount(const TContourOutlineVertices *P);
// The end points of segment aSegment (0 or 1) of the record; false when it
// has no such segment.
bool Get_OutlineSegmentPixAt(const TContourOutlineVertices *P, int32_t aSegment, TPoint &aP0,
                             TPoint &aP1);
bool Get_OutlineSegmentAbscAt(const TContourOutlineVertices *P, int32_t aSegment, T2Vector &aA0,
                              T2Vector &aA1);
// The y of segment aSegment at the abscissa ax: false without that segment,
// when the x of an end lies outside axRange (ends included) or when ax lies
// outside the segment's x span (ends included). Equal x of both ends give the
// y of the first end.
bool Get_OutlineSegmentYAt(const TContourOutlineVertices *P, int32_t aSegment,
                           const TMinMaxRec &axRange, double &ay, double ax);

// The record read as one segment, for callers that want one: the only
// segment of a two-point record, the second of a four-point record.
bool Get_OutlineSegmentPix(const TContourOutlineVertices *P, TPoint &aP0, TPoint &aP1);
bool Get_OutlineSegmentAbsc(const TContourOutlineVertices *P, T2Vector &aA0, T2Vector &aA1);
bool Get_OutlineSegmentY(const TContourOutlineVertices *P, const TMinMaxRec &axRange, double &ay,
                         double ax);
