#pragma once

// Drawing and geometry helpers shared by the graph items, the grids and
// legends, the 3D view's mouse rotation and the print form.
//
// A canvas is a QPainter on a widget, an image or a printer; the helpers use
// and keep its pen, brush and font as the platform's canvas would. Text drawn
// at a point has its top-left corner there. Rectangles handed to shapes are
// the library's inclusive rectangles; rectangles that come out of the
// measuring and handle helpers are, like the platform's, exclusive of their
// right and bottom edges where that is said.

#include "MVLib/K_Utils.h"

#include <QColor>
#include <QString>

class QImage;
class QPainter;
class TBitmap32;

// How an item is drawn: pmCopy for pictures (files, clipboard, print), pmNotXor
// for the live overlay that the screen paints over the cached picture of a
// graph. Nothing inverts pixels: the overlay is painted afresh on every update.
enum TPenMode : int32_t
{
    pmCopy,
    pmNotXor
};

// ---------------------------------------------------------------------------
// Colours

// System colours resolved through the application's palette; other colours
// unchanged.
TColor ColorToRGB(TColor Color);
// The colour as Qt paints it; clNone is transparent.
QColor Color_ToQColor(TColor Color);

// Each channel moved towards the grey level: Weight x channel + (1 - Weight) x Grey,
// rounded and kept within 0..255.
TColor FadeColor(TColor Color, int32_t Grey, double Weight);
bool IsDarkColor(TColor Color);
// White, grey or black, whichever stands out on Color.
TColor Get_ContrastColor3(TColor Color);
// Black or white, whichever stands out on Color.
TColor Get_ContrastColor(TColor Color);
// Black or white, whichever is nearer to Color.
TColor Get_NearestBWColor(TColor Color);

// ---------------------------------------------------------------------------
// Text

// The height of a line of the canvas font, Percent larger when Percent > 0.
int32_t Get_LineHeight(QPainter &Canvas, int32_t Percent);
// R keeps its top-left corner and gets the extent of Text on one line, right
// and bottom exclusive. Nothing is drawn.
void CalcTextRect(QPainter &Canvas, const QString &Text, TRect &R);
// Text turned to read upwards (Direction 0), downwards (1) or unturned
// (otherwise), with (X, Y) the middle of its top edge in its own direction.
void TextOutRotated(QPainter &Canvas, int32_t X, int32_t Y, const QString &Text, int32_t Direction);
// Text at (X, Y) with tab stops every TabChars average characters, counted
// from x = 0.
void TabbedTextOutAvgChar(QPainter &Canvas, int32_t X, int32_t Y, const QString &Text,
                          int32_t TabChars);

// ---------------------------------------------------------------------------
// Shapes and lines

// The outline of the style's shape over the inclusive rectangle R, in the
// current pen; the brush is left as it was.
void DrawRectStyleFrame(QPainter &Canvas, const TRect &R, TRectStyleTypes Style);
// The same shape filled in Color without an outline; pen and brush are left
// as they were.
void FillRectStyleShape(QPainter &Canvas, TColor Color, const TRect &R, TRectStyleTypes Style);
// A rounded rectangle in the platform's figure rectangle R (right and bottom
// exclusive) whose corner ellipse is min(inclusive width, inclusive height)
// div Divisor on both axes, in the current pen and brush.
void RoundRectAspect(QPainter &Canvas, const TRect &R, int32_t Divisor);

// A line that leaves out its end pixel, as the platform draws lines.
void DrawLineXY(QPainter &Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
void DrawLinePts(QPainter &Canvas, const TPoint &P1, const TPoint &P2);

// ---------------------------------------------------------------------------
// Bitmaps and fitting

// The whole bitmap stretched over the inclusive rectangle R.
void StretchDrawDIB(QPainter &Canvas, const TRect &R, const QImage &Bitmap);
// Source centred on Target keeping its size (Center), or scaled to fill
// Target keeping its aspect ratio.
void FitRectInRect(const TRect &Target, const TRect &Source, bool Center, TRect &Result);

// ---------------------------------------------------------------------------
// Rectangles

// R from two corners in any order; true when it is not empty.
bool Get_NormalRectXY(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRect &R);
bool Get_NormalRect(const TRect &R, TRect &Result);
// How far R is wider (higher) than Ref beyond Margin; true when it is.
bool Get_RectWidthExcess(const TRect &R, const TRect &Ref, int32_t Margin, int32_t &Excess);
bool Get_RectHeightExcess(const TRect &R, const TRect &Ref, int32_t Margin, int32_t &Excess);
// The move that brings R, lying wholly beside Ref on an axis, back to overlap
// it by Margin; true when R has to move.
bool Get_RectPullInOffset(const TRect &R, const TRect &Ref, int32_t Margin, int32_t &DX,
                          int32_t &DY);

// A dotted inverting frame around R (right and bottom exclusive); drawing it
// again removes it. Leaves a cosmetic solid pen in Color and a solid brush on
// the canvas. Only canvases with raster operations (images, widgets) show it.
void DrawRubberBandRect(QPainter &Canvas, const TRect &R, TColor Color);
// Inverts the area of R (right and bottom exclusive); inverting again restores it.
void InvertRubberBandRect(QPainter &Canvas, const TRect &R);

// ---------------------------------------------------------------------------
// Selection handles

// The handle square of size S around (X, Y), right and bottom exclusive.
void Get_HandleRect(int32_t S, int32_t X, int32_t Y, TRect &R);
// The handles of R, all eight or only the right, bottom-right and bottom ones,
// filled in Color or outlined in the current pen.
void DrawSelectionHandles(QPainter &Canvas, const TRect &R, int32_t S, bool ThreeOnly, bool Filled,
                          TColor Color);
// The handle of R that P lies on, else grh_Center inside R; false (and
// grh_Outside) when P is on neither.
bool HitTestSelectionHandles(const TPoint &P, const TRect &R, int32_t S, TRectHandleTypes &Handle);

// ---------------------------------------------------------------------------
// Arcs on 32-bit bitmaps

// An arc of the circle inscribed in R from StartAngle to EndAngle (degrees,
// 0 at the leftmost point, growing over the top) as a chain of anti-aliased
// lines, stippled when Patterned, joined back to its start when Closed.
void DrawArc32(TBitmap32 &Bitmap, bool Patterned, bool Closed, const TRect &R, int32_t StartAngle,
               int32_t EndAngle);

// ---------------------------------------------------------------------------
// Grid snapping

// V truncated toward zero to a multiple of Step; true when it changed. A
// zero step leaves V alone.
bool SnapToStep(int32_t Step, int32_t &V);
// The library's snap step for pixel positions: 10 at start.
int32_t Get_GridStep();
void Set_GridStep(int32_t Step);
// Both coordinates snapped to the grid step; true when either changed.
bool SnapPointToGrid(TPoint &P);
