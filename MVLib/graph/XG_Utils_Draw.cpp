/*
 * Draws the text, curve symbols, legend samples, handles, frames and icons of a graph through a
 * QPainter, and polar circles and frames also onto a TBitmap32. Straight strokes mostly go through
 * DrawLinePts and DrawLineXY, which leave out the end pixel, so coordinates often run one pixel
 * further or return to the first point. Two angle conventions meet in the polar part: Qt counts
 * counter-clockwise from the right, the bitmap calls clockwise from the left. Polar frames for
 * both targets share one routine that picks colours and arcs and hands them to callbacks. The pen
 * belongs to the caller, so public functions that recolour it save it first and put it back last.
 */
#include "MVLib/graph/XG_Utils_Draw.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Utils_Procs.h"
#include "platform/P_Bitmap32.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

Qt::PenStyle PenStyle_ToQt(TGraphPenStyleTypes aStyle)
{
    switch (aStyle) {
    case gps_Dash:
        return Qt::DashLine;
    case gps_Dot:
        return Qt::DotLine;
    case gps_DashDot:
        return Qt::DashDotLine;
    case gps_DashDotDot:
        return Qt::DashDotDotLine;
    case gps_Solid:
        break;
    }
    return Qt::SolidLine;
}

namespace {

// The three channels are equal, so the grey is the same whether red or blue comes first.
constexpr TColor cFrameGrey = 0x808080;

// Pen and brush as they were, put back when the drawing is done.
class TPainterStateGuard
{
public:
    // Holds a reference to the canvas, which must outlive the guard. Only pen and brush are
    // covered; a function that changes the composition mode, clip or transform has to undo that
    // itself.
    explicit TPainterStateGuard(QPainter &aCanvas)
        : FCanvas(aCanvas), FPen(aCanvas.pen()), FBrush(aCanvas.brush())
    {
    }
    ~TPainterStateGuard()
    {
        FCanvas.setPen(FPen);
        FCanvas.setBrush(FBrush);
    }
    // A copy would put the old pen and brush back a second time, at the end of its own scope.
    TPainterStateGuard(const TPainterStateGuard &) = delete;
    TPainterStateGuard &operator=(const TPainterStateGuard &) = delete;

private:
    QPainter &FCanvas;
    QPen FPen;
    QBrush FBrush;
};

// Width and style of the current pen stay, only the colour changes. Nothing is put back here, so
// the caller must have saved the pen.
void Set_PenColor(QPainter &Canvas, TColor aColor)
{
    QPen pen = Canvas.pen();
    pen.setColor(Color_ToQColor(aColor));
    Canvas.setPen(pen);
}

// A polyline whose every segment leaves out its end, so the last point stays
// undrawn and inner points are drawn once.
void Polyline(QPainter &Canvas, std::initializer_list<TPoint> aPoints)
{
    const TPoint *p = aPoints.begin();
    // Fewer than two points draw nothing. To close an outline the caller repeats the first point
    // at the end: the last segment then stops just before a pixel that the first one has already
    // drawn.
    for (std::size_t i = 1; i < aPoints.size(); ++i)
        DrawLinePts(Canvas, p[i - 1], p[i]);
}

void PolylineColor(QPainter &Canvas, TColor aColor, std::initializer_list<TPoint> aPoints)
{
    Set_PenColor(Canvas, aColor);
    Polyline(Canvas, aPoints);
}

// A polygon in pen and brush; one that has shrunk to a point is that pixel.
void Polygon(QPainter &Canvas, std::initializer_list<TPoint> aPoints)
{
    // Needs at least one point, because first() is taken whenever no point differs from the first.
    QPolygon poly;
    bool onePoint = true;
    for (const TPoint &p : aPoints) {
        poly << QPoint(p.X, p.Y);
        onePoint = onePoint && p == *aPoints.begin();
    }
    if (onePoint)
        Canvas.drawPoint(poly.first());
    else
        Canvas.drawPolygon(poly);
}

// Builds an opaque colour with red in the high and blue in the low colour byte, whatever their
// order in TColor: red 0x12, green 0x34 and blue 0x56 give 0xFF123456.
TColor32 ToColor32(TColor aColor)
{
    const TColor c = ColorToRGB(aColor);
    return 0xFF000000u | (TColor32(Color_Red(c)) << 16) | (TColor32(Color_Green(c)) << 8) |
           TColor32(Color_Blue(c));
}

// Edges are inclusive, so Left == Right is still one pixel wide and not empty; only crossed edges
// count as empty.
bool IsEmptyRect(const TRect &R)
{
    return R.Right < R.Left || R.Bottom < R.Top;
}

} // namespace

// ---------------------------------------------------------------------------
// Text

void TextOut_Aligned(QPainter &Canvas, int32_t x, int32_t y, const QString &aText,
                     int32_t aAlignment)
{
    const QFontMetrics fm = Canvas.fontMetrics();
    int32_t left = x;
    const int32_t width = fm.horizontalAdvance(aText);
    // The flags overlap: cTA_Center (6) contains the bit of cTA_Right (2). The centre is therefore
    // compared as a whole mask and first; testing for the right edge first would catch centred
    // text too.
    if ((aAlignment & cTA_Center) == cTA_Center)
        left = x - width / 2;
    else if (aAlignment & cTA_Right)
        left = x - width;
    // drawText places text by its baseline, so a top or bottom y is converted with the font's
    // ascent or descent. As above, cTA_Baseline (24) contains cTA_Bottom (8) and must be tested
    // before it.
    int32_t baseline = y + fm.ascent();
    if ((aAlignment & cTA_Baseline) == cTA_Baseline)
        baseline = y;
    else if (aAlignment & cTA_Bottom)
        baseline = y - fm.descent();
    Canvas.drawText(QPoint(left, baseline), aText);
}

void TextOut_Rect(QPainter &Canvas, const QString &aText, const TRect &R, int32_t aAlignment)
{
    // Picks the anchor on R that fits the horizontal flag; TextOut_Aligned then gets the same flag
    // and lays the text out from that anchor. The sum for the middle is taken in 64 bits so that
    // large coordinates cannot overflow.
    int32_t x = R.Left;
    if ((aAlignment & cTA_Center) == cTA_Center)
        x = int32_t((int64_t(R.Left) + R.Right) / 2);
    else if (aAlignment & cTA_Right)
        x = R.Right;
    // Save and restore enclose the clip change, and IntersectClip keeps a clip the caller has
    // already set in force.
    Canvas.save();
    Canvas.setClipRect(QRect(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top),
                       Qt::IntersectClip);
    // The vertical flags are masked off: y is R.Top, and a bottom or baseline flag would push the
    // text above the rectangle.
    TextOut_Aligned(Canvas, x, R.Top, aText, aAlignment & (cTA_Center | cTA_Right));
    Canvas.restore();
}

int32_t Fit_FontSize(QPainter &Canvas, const TWHRec &aSize)
{
    const QFontMetrics fm = Canvas.fontMetrics();
    const QString sample = QStringLiteral("agiWQÄ123_");
    // The lower bounds of 1 keep the divisions below defined for a font that reports no extent.
    const int32_t cx = std::max(fm.horizontalAdvance(sample), 1);
    const int32_t cy = std::max(fm.height(), 1);
    // At least 2, so that the upper bound of the clamp at the end never falls below its lower
    // bound.
    const int32_t current = std::max(QFontInfo(Canvas.font()).pointSize(), 2);
    int32_t w = aSize.W, h = aSize.H;
    // With both sides given, the larger one is dropped and the smaller alone decides; equal sides
    // go by the width. If neither is positive, the current size is returned.
    if (w > 0 && h > 0) {
        if (w <= h)
            h = 0;
        else
            w = 0;
    }
    int32_t size = current;
    // At size 10 with a sample 80 pixels wide, a width of 120 gives 10 * 120 / 240 = 5. A width of
    // 480 would give 20 but is clamped back to 10, so the font only ever shrinks.
    if (w > 0)
        size = Round_Int(double(current) * w / (3.0 * cx));
    else if (h > 0)
        size = Round_Int(double(current) * h / (20.0 * cy));
    return std::clamp(size, 2, current);
}

TRect Get_PointHandleRect(const TPoint &P)
{
    TRect r;
    Get_HandleRect(4, P.X, P.Y, r);
    return r;
}

// ---------------------------------------------------------------------------
// Symbols, samples, handles

void Draw_CurveSymbol(QPainter &Canvas, TCurveSymbolTypes aSymbol, int32_t x, int32_t y,
                      int32_t n)
{
    // Leaves before the pen is touched. Past this point each case must break rather than return,
    // or the solid pen would stay on the canvas.
    if (aSymbol == cst_none)
        return;
    const QPen saved = Canvas.pen();
    QPen solid = saved;
    solid.setStyle(Qt::SolidLine);
    Canvas.setPen(solid);
    // 0.707 is about the sine of 45 degrees, so a corner d pixels across and d down lies about n
    // from the centre. Size 4 gives d = 3, size 6 gives d = 4.
    const int32_t d = Round_Int(0.707 * n);
    // The extra pixel at the end of each stroke makes up for the end pixel that is left out, so
    // the arms reach equally far on both sides of the centre.
    const auto cross = [&] {
        DrawLineXY(Canvas, x - d, y - d, x + d + 1, y + d + 1);
        DrawLineXY(Canvas, x - d, y + d, x + d + 1, y - d - 1);
    };
    const auto plus = [&] {
        DrawLineXY(Canvas, x - n, y, x + n + 1, y);
        DrawLineXY(Canvas, x, y + n, x, y - n - 1);
    };
    switch (aSymbol) {
    case cst_circle:
        // Size 0 gives d = 0 and an ellipse box without extent, so the centre pixel is drawn
        // instead.
        if (d == 0)
            Canvas.drawPoint(x, y);
        else
            Canvas.drawEllipse(QRect(x - d, y - d, 2 * d, 2 * d));
        break;
    case cst_tri:
        Polygon(Canvas, {{x - d, y + d}, {x + d, y + d}, {x, y - n}});
        break;
    case cst_del:
        Polygon(Canvas, {{x - d, y - d}, {x + d, y - d}, {x, y + n + 1}});
        break;
    case cst_square:
        Polygon(Canvas, {{x - d, y - d}, {x + d, y - d}, {x + d, y + d}, {x - d, y + d}});
        break;
    case cst_caro:
        Polygon(Canvas, {{x - n, y}, {x, y - n}, {x + n, y}, {x, y + n}});
        break;
    case cst_cross:
        cross();
        break;
    case cst_star:
        plus();
        cross();
        break;
    case cst_plus:
        plus();
        break;
    case cst_vert:
        DrawLineXY(Canvas, x, y + n, x, y - n - 1);
        break;
    // The two bar symbols are half-height boxes with one edge on y: this one stands above the
    // point, the next hangs below it.
    case cst_barup:
        Polygon(Canvas, {{x - d, y - d}, {x + d, y - d}, {x + d, y}, {x - d, y}});
        break;
    case cst_bardn:
        Polygon(Canvas, {{x - d, y + d}, {x + d, y + d}, {x + d, y}, {x - d, y}});
        break;
    default:
        break;
    }
    Canvas.setPen(saved);
}

int32_t Draw_CurveLegendSample(QPainter &Canvas, const TRect &R, const TCurveColorRec &aColor,
                               bool aMeasureOnly, bool aBar, bool aLengthFromFont,
                               bool aWithSymbol)
{
    // R loses one pixel on each side and the sample starts two further in. For R from 0 to 100
    // across, x0 is 3, the length without the font option is 98 - 4 = 94, and the result is 97.
    const TRect r{R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
    const int32_t x0 = r.Left + 2;
    const int32_t yc = int32_t((int64_t(r.Top) + r.Bottom) / 2);
    const int32_t length = aLengthFromFont ? 2 * std::abs(QFontInfo(Canvas.font()).pixelSize())
                                           : r.Right - r.Left - 4;
    // Gives the same right end as the drawing path and leaves before the canvas is changed, so a
    // layout can be measured first.
    if (aMeasureOnly)
        return x0 + length;

    TPainterStateGuard guard(Canvas);
    // The guard does not cover the composition mode, so it is kept here and set back before the
    // return.
    const QPainter::CompositionMode mode = Canvas.compositionMode();
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QColor curve = Color_ToQColor(aColor.C);
    // Rectangles of the platform's fill: right and bottom exclusive.
    const auto fill = [&](int32_t l, int32_t t, int32_t rt, int32_t b, const QColor &c) {
        Canvas.fillRect(QRect(l, t, rt - l, b - t), c);
    };
    int32_t symbolSize;
    // The grey goes first, two pixels right and down, and the curve colour covers most of it. What
    // stays visible is a shadow of two rows below and three columns to the right.
    if (aBar) {
        fill(x0 + 2, yc, x0 + length + 4, yc + 6, Color_ToQColor(cFrameGrey));
        fill(x0, yc - 2, x0 + length + 1, yc + 4, curve);
        symbolSize = 6;
    } else if (r.Bottom - r.Top < 5) {
        fill(x0, yc, x0 + length + 1, yc + 1, curve);
        symbolSize = 2;
    } else {
        fill(x0, yc - 2, x0 + length + 1, yc + 2, curve);
        symbolSize = 4;
    }
    if (aWithSymbol) {
        // Pen and brush both take the curve colour, because some symbols are filled shapes and
        // others only strokes.
        QPen pen(curve);
        pen.setWidth(1);
        Canvas.setPen(pen);
        Canvas.setBrush(curve);
        Draw_CurveSymbol(Canvas, aColor.Symbol, x0 + length / 2, yc, symbolSize);
    }
    Canvas.setCompositionMode(mode);
    return x0 + length;
}

void Draw_SizingHandle(QPainter &Canvas, const TRect &R, TColor aBkColor)
{
    const QPen saved = Canvas.pen();
    QBrush brush = Canvas.brush();
    // Without a brush the circle is drawn as a ring and what lies under the handle stays visible.
    Canvas.setBrush(Qt::NoBrush);
    QPen pen(Color_ToQColor(Get_ContrastColor(ColorToRGB(aBkColor))));
    pen.setWidth(1);
    Canvas.setPen(pen);
    const TPoint c = Rect_Center(R);
    Draw_CurveSymbol(Canvas, cst_circle, c.X, c.Y,
                     std::max(3, std::min(Rect_Width(R), Rect_Height(R)) / 2));
    Canvas.setPen(saved);
    // The brush does not always come back as it was: NoBrush returns as a solid brush of the same
    // colour, so shapes drawn afterwards are filled. Other styles return unchanged.
    if (brush.style() == Qt::NoBrush)
        brush.setStyle(Qt::SolidPattern);
    Canvas.setBrush(brush);
}

void Draw_ArrowTriangle(QPainter &Canvas, const TRect &R, TDirTypes aSide)
{
    const TPoint c = Rect_Center(R);
    switch (aSide) {
    case dtLeft:
        Polygon(Canvas, {{R.Left, c.Y}, {R.Right, R.Top}, {R.Right, R.Bottom}});
        break;
    case dtRight:
        Polygon(Canvas, {{R.Left, R.Top}, {R.Right, c.Y}, {R.Left, R.Bottom}});
        break;
    case dtTop:
        Polygon(Canvas, {{c.X, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}});
        break;
    case dtBottom:
        Polygon(Canvas, {{R.Left, R.Top}, {R.Right, R.Top}, {c.X, R.Bottom}});
        break;
    }
}

void FillRect_Incl(QPainter &Canvas, const TRect &R)
{
    if (IsEmptyRect(R))
        return;
    Canvas.fillRect(QRect(R.Left, R.Top, Rect_Width(R), Rect_Height(R)), Canvas.brush());
}

void Draw_RectOutline(QPainter &Canvas, const TRect &R)
{
    // Five points make four sides; each leaves its last corner to the next side, so a corner is
    // drawn once.
    Polyline(Canvas, {{R.Left, R.Top},
                      {R.Right, R.Top},
                      {R.Right, R.Bottom},
                      {R.Left, R.Bottom},
                      {R.Left, R.Top}});
}

void Draw_RectOutlineColor(QPainter &Canvas, const TRect &R, TColor aColor)
{
    const QPen saved = Canvas.pen();
    Set_PenColor(Canvas, aColor);
    Draw_RectOutline(Canvas, R);
    Canvas.setPen(saved);
}

// Only the pen's colour is changed, so its width and style also shape the frame. Besides R's own
// edge, the 3D styles use lines one pixel outside it, which need room around R.
void Draw_GraphFrame(QPainter &Canvas, const TRect &R, TGraphFrameTypes aFrame, TColor aColor)
{
    if (IsEmptyRect(R))
        return;
    const int32_t L = R.Left, T = R.Top, Rt = R.Right, B = R.Bottom;
    const QPen saved = Canvas.pen();
    // Runs up the left and along the top edge of R itself and stops short of the right and bottom
    // edges, which other lines may use.
    const auto upperLeft = [&](TColor c) { PolylineColor(Canvas, c, {{L, B - 1}, {L, T}, {Rt - 1, T}}); };
    const auto outerLowerRight = [&](TColor c) {
        PolylineColor(Canvas, c, {{Rt + 1, T - 1}, {Rt + 1, B + 1}, {L - 1, B + 1}});
    };
    // This box is shifted by one: its left and top lie outside R, its right and bottom on R's
    // edges. upperLeft then fits just inside it and outerLowerRight just outside, so the light and
    // dark lines of groove and bump run side by side without overlapping.
    const auto outerBox = [&](TColor c) {
        PolylineColor(Canvas, c, {{L - 1, T - 1}, {Rt, T - 1}, {Rt, B}, {L - 1, B}, {L - 1, T - 1}});
    };
    switch (aFrame) {
    case gft_Line:
        Draw_RectOutlineColor(Canvas, R, aColor);
        break;
    case gft_Lowered:
        PolylineColor(Canvas, cFrameGrey, {{L - 1, B}, {L - 1, T - 1}, {Rt, T - 1}});
        upperLeft(aColor);
        outerLowerRight(clWhite);
        break;
    case gft_Raised:
        upperLeft(clWhite);
        PolylineColor(Canvas, cFrameGrey, {{Rt, T}, {Rt, B}, {L, B}});
        outerLowerRight(aColor);
        break;
    // Groove and bump are the same three strokes with white and aColor exchanged.
    case gft_Groove:
        outerBox(aColor);
        upperLeft(clWhite);
        outerLowerRight(clWhite);
        break;
    case gft_Bump:
        outerBox(clWhite);
        upperLeft(aColor);
        outerLowerRight(aColor);
        break;
    default:
        break;
    }
    Canvas.setPen(saved);
}

// ---------------------------------------------------------------------------
// Polar circles and frames

namespace {

// Arcs are given as on the bitmaps: degrees from the leftmost point, growing
// over the top.
struct TPolarArc
{
    // 0 is the left, 90 the top, 180 the right and 270 the bottom. To is kept above From and may
    // pass 360, so that To - From is the length of the arc.
    int32_t From;
    int32_t To;
};

// The circle's box, grown by g pixels on every side, edges inclusive.
TRect CircleBox(const T4Point &c, int32_t g)
{
    const int32_t r = c.R0() + g;
    return {c.X0 - r, c.Y0 - r, c.X0 + r, c.Y0 + r};
}

void ArcOnCanvas(QPainter &Canvas, const TRect &aBox, const TPolarArc &aArc)
{
    const QRect box(aBox.Left, aBox.Top, aBox.Right - aBox.Left, aBox.Bottom - aBox.Top);
    // Qt wants sixteenths of a degree, counter-clockwise from the right. The start is therefore
    // mirrored at 180 and the span negated: 0 to 135 becomes start 180 * 16 and span -135 * 16,
    // from the left over the top.
    Canvas.drawArc(box, (180 - aArc.From) * 16, -(aArc.To - aArc.From) * 16);
}

// The parts of the upper-left half (315 over 0 to 135) and of the lower-right
// half (135 to 315) that the polar type shows.
void PolarHalves(TGraphPolarTypes t, std::vector<TPolarArc> &aUpperLeft,
                 std::vector<TPolarArc> &aLowerRight)
{
    // The light and dark sides meet at 135 (upper right) and 315 (lower left). The upper half, 0
    // to 180, is cut at 135 and the lower half, 180 to 360, at 315. For the full circle the first
    // part ends at 495, which is 360 + 135, so that it still runs upwards.
    switch (t) {
    case dpt_SemiHi:
        aUpperLeft = {{0, 135}};
        aLowerRight = {{135, 180}};
        break;
    case dpt_SemiLo:
        aUpperLeft = {{315, 360}};
        aLowerRight = {{180, 315}};
        break;
    default:
        aUpperLeft = {{315, 495}};
        aLowerRight = {{135, 315}};
        break;
    }
}

// Colours of the 3D frames: nullopt is not drawn, cFrameColor is the colour
// given to the frame.
constexpr TColor cFrameColor = 0xFFFFFFFF;
// Inner colours lie on the circle's own radius, outer ones one pixel further out. cFrameColor is
// only a marker and must pass through resolve before it reaches a pen.
struct TFrameColors
{
    std::optional<TColor> UpperLeftInner, UpperLeftOuter, LowerRightInner, LowerRightOuter;
};

std::optional<TFrameColors> FrameColors(TGraphFrameTypes aFrame)
{
    switch (aFrame) {
    case gft_Lowered:
        return TFrameColors{clBlack, cFrameGrey, std::nullopt, clWhite};
    case gft_Raised:
        return TFrameColors{clWhite, std::nullopt, cFrameGrey, cFrameColor};
    case gft_Groove:
        return TFrameColors{clWhite, cFrameColor, cFrameColor, clWhite};
    case gft_Bump:
        return TFrameColors{cFrameColor, clWhite, clWhite, cFrameColor};
    // A plain line has no entry here; the callers handle gft_Line before they come to the shared
    // routine, which draws nothing without colours.
    default:
        return std::nullopt;
    }
}

// Draws the frame through two callbacks: arcs over a box and horizontal lines.
template <typename ArcFn, typename LineFn>
void DrawPolarFrameWith(const T4Point &aCircle, TGraphFrameTypes aFrame, TColor aColor,
                        bool aHalfBlackIsColor, ArcFn arc, LineFn line)
{
    const std::optional<TFrameColors> colors = FrameColors(aFrame);
    if (!colors)
        return;
    const TGraphPolarTypes t = aCircle.PolarType();
    const bool half = t == dpt_SemiHi || t == dpt_SemiLo;
    // Black occurs only as the inner upper-left colour of a lowered frame. On a half circle its
    // straight edge takes aColor instead, and its arc does so only if aHalfBlackIsColor is set. A
    // lowered lower half thus has a black arc on the bitmap but one in aColor on the canvas; a
    // full circle keeps black on both.
    const auto resolve = [&](TColor c, bool aEdge) {
        if (c == cFrameColor)
            return aColor;
        if (c == clBlack && half && (aHalfBlackIsColor || aEdge))
            return aColor;
        return c;
    };
    std::vector<TPolarArc> ul, lr;
    PolarHalves(t, ul, lr);
    const TRect inner = CircleBox(aCircle, 0), outer = CircleBox(aCircle, 1);
    const auto arcs = [&](const std::vector<TPolarArc> &parts, const std::optional<TColor> &c,
                          const TRect &box) {
        if (c)
            for (const TPolarArc &a : parts)
                arc(resolve(*c, false), box, a);
    };
    arcs(ul, colors->UpperLeftInner, inner);
    arcs(ul, colors->UpperLeftOuter, outer);
    arcs(lr, colors->LowerRightInner, inner);
    arcs(lr, colors->LowerRightOuter, outer);
    if (!half)
        return;
    // The straight edge faces down on the upper half, up on the lower one.
    const bool down = t == dpt_SemiHi;
    // The straight edge is coloured by the side it faces: below the upper half it takes the
    // lower-right colours, above the lower half the upper-left ones. A lowered upper half so has
    // no inner line, just a white one at y + 1.
    const std::optional<TColor> &in = down ? colors->LowerRightInner : colors->UpperLeftInner;
    const std::optional<TColor> &out = down ? colors->LowerRightOuter : colors->UpperLeftOuter;
    const int32_t x = aCircle.X0, y = aCircle.Y0, r = aCircle.R0();
    // Both ends given to the callback are inclusive. The outer line below is one pixel longer at
    // each end, to meet the outer arc of radius r + 1.
    if (in)
        line(resolve(*in, true), x - r, x + r, y);
    if (out)
        line(resolve(*out, true), x - r - 1, x + r + 1, down ? y + 1 : y - 1);
}

// This and PolarToAngle count as TPolarArc does, from the left over the top: the upper half is 0
// to 180, the lower 180 to 360.
int32_t PolarFromAngle(TGraphPolarTypes t)
{
    return t == dpt_SemiLo ? 180 : 0;
}

int32_t PolarToAngle(TGraphPolarTypes t)
{
    return t == dpt_SemiHi ? 180 : 360;
}

} // namespace

void Draw_PolarCircle(QPainter &Canvas, const T4Point &aCircle, bool aClosed)
{
    const int32_t x = aCircle.X0, y = aCircle.Y0, r = aCircle.R0();
    const TGraphPolarTypes t = aCircle.PolarType();
    // These are Qt angles, counter-clockwise from the right: 0 with a span of 180 goes over the
    // top, 180 with the same span goes under the bottom.
    const int32_t start = t == dpt_SemiLo ? 180 : 0;
    const int32_t span = t == dpt_SemiHi || t == dpt_SemiLo ? 180 : 360;
    if (!aClosed) {
        Canvas.drawArc(QRect(x - r, y - r, 2 * r, 2 * r), start * 16, span * 16);
        return;
    }
    // The closed shape's box is one pixel larger than the open arc's: 2r + 1 pixels count x - r to
    // x + r with both ends.
    const QRect box(x - r, y - r, 2 * r + 1, 2 * r + 1);
    if (span == 360)
        Canvas.drawEllipse(box);
    else
        Canvas.drawChord(box, start * 16, span * 16);
}

void Draw_PolarCircle32(TBitmap32 &Bitmap, const T4Point &aCircle, bool aPatterned, bool aClosed)
{
    const TGraphPolarTypes t = aCircle.PolarType();
    DrawArc32(Bitmap, aPatterned, aClosed, CircleBox(aCircle, 0), PolarFromAngle(t),
              PolarToAngle(t));
}

void Draw_PolarFrame(QPainter &Canvas, const T4Point &aCircle, TGraphFrameTypes aFrame,
                     TColor aColor)
{
    const QPen saved = Canvas.pen();
    // The plain line is an open arc, so a half circle gets no straight edge here, unlike in the 3D
    // styles.
    if (aFrame == gft_Line) {
        Set_PenColor(Canvas, aColor);
        Draw_PolarCircle(Canvas, aCircle, false);
    } else {
        DrawPolarFrameWith(
            aCircle, aFrame, aColor, true,
            [&](TColor c, const TRect &box, const TPolarArc &a) {
                Set_PenColor(Canvas, c);
                ArcOnCanvas(Canvas, box, a);
            },
            [&](TColor c, int32_t x1, int32_t x2, int32_t y) {
                Set_PenColor(Canvas, c);
                // The end is moved on by one because DrawLineXY leaves out its last pixel while x2
                // is meant to be drawn.
                DrawLineXY(Canvas, x1, y, x2 + 1, y);
            });
    }
    Canvas.setPen(saved);
}

void Draw_PolarFrame32(TBitmap32 &Bitmap, const T4Point &aCircle, TGraphFrameTypes aFrame,
                       TColor aColor)
{
    // The arcs take their colour from the bitmap's pen, which is therefore saved; LineFS is handed
    // its colour directly and needs no pen change.
    const TColor32 saved = Bitmap.PenColor();
    if (aFrame == gft_Line) {
        Bitmap.Set_PenColor(ToColor32(aColor));
        Draw_PolarCircle32(Bitmap, aCircle, false, false);
    } else {
        DrawPolarFrameWith(
            aCircle, aFrame, aColor, false,
            [&](TColor c, const TRect &box, const TPolarArc &a) {
                Bitmap.Set_PenColor(ToColor32(c));
                DrawArc32(Bitmap, false, false, box, a.From, a.To);
            },
            [&](TColor c, int32_t x1, int32_t x2, int32_t y) {
                Bitmap.LineFS(x1, y, x2, y, ToColor32(c), true);
            });
    }
    Bitmap.Set_PenColor(saved);
}

void Draw_PolarFrameEx(QPainter &Canvas, TBitmap32 *Bitmap, const T4Point &aCircle,
                       TGraphFrameTypes aFrame, TColor aColor)
{
    if (Bitmap != nullptr)
        Draw_PolarFrame32(*Bitmap, aCircle, aFrame, aColor);
    else
        Draw_PolarFrame(Canvas, aCircle, aFrame, aColor);
}

// ---------------------------------------------------------------------------
// User icons

bool TUserIconGraphic::IsEmpty() const
{
    return Bitmap.isNull() && (!Vector || Vector->isNull());
}

QSize TUserIconGraphic::Size() const
{
    // The vector picture comes before the bitmap when both are present, the same choice
    // Draw_UserIcon makes when drawing.
    if (Vector && !Vector->isNull())
        return Vector->boundingRect().size();
    return Bitmap.size();
}

void Draw_UserIcon(QPainter &Canvas, TGraphTypes aGraphType, TGraphPolarTypes aPolarType,
                   int32_t aMargin, const TRect &aGraphRect, const TGraphUserIconsRec &aRec,
                   const TUserIconGraphic &aPicture1, const TUserIconGraphic &aPicture2)
{
    try {
        const int32_t gw = Rect_Width(aGraphRect), gh = Rect_Height(aGraphRect);
        // Integer division: a shorter side of 119 gives 5 and no icon, 120 gives 6 and one is
        // drawn.
        const int32_t s = std::min(gw, gh) / 20;
        if (s <= 5)
            return;
        const TUserIconGraphic *pic = nullptr;
        // The second picture is used only beside a first one and only if its longer side fits: in
        // a plot 400 pixels high and wider than that, s is 20, so a 16 by 16 picture fits and a 32
        // by 32 one gives way to the first. A second picture alone draws nothing.
        if (!aPicture1.IsEmpty() && !aPicture2.IsEmpty()) {
            const QSize s2 = aPicture2.Size();
            pic = std::max(s2.width(), s2.height()) <= s ? &aPicture2 : &aPicture1;
        } else if (!aPicture1.IsEmpty())
            pic = &aPicture1;
        if (pic == nullptr)
            return;

        const bool vector = pic->Vector && !pic->Vector->isNull();
        QSize size = pic->Size();
        if (vector) {
            // The icon gets 1/400 of the plot's area and keeps its proportions. A plot of 800 by
            // 400 gives an area of 800; at an aspect of 2 the height is sqrt(400) = 20 and the
            // width 40. A picture without height counts as square.
            const double aspect = size.height() > 0 ? double(size.width()) / size.height() : 1;
            const double area = double(gw) * gh / 400;
            const int32_t h = Round_Int(std::sqrt(area / aspect));
            size = QSize(Round_Int(aspect * h), h);
        }
        const int32_t w = size.width(), h = size.height();
        const int32_t m2 = aMargin / 2;
        const bool top = aRec.IconPos == qct_TopLeft || aRec.IconPos == qct_TopRight;
        int32_t dx = m2, dy = m2;
        const bool centred = aGraphType == gt_Polar &&
                             (aPolarType == dpt_Full || (aPolarType == dpt_SemiHi && top) ||
                              (aPolarType == dpt_SemiLo && !top));
        // Negative offsets of half the size put the icon's middle on the corner itself. That
        // applies to the corners beside the round part: all four of a full circle, the top two of
        // an upper half, the bottom two of a lower half. The other polar corners keep the full
        // margin sideways and half of it vertically.
        if (centred) {
            dx = -w / 2;
            dy = -h / 2;
        } else if (aGraphType == gt_Polar) {
            dx = aMargin;
            dy = m2;
        }
        const TRect &g = aGraphRect;
        QPoint at;
        switch (aRec.IconPos) {
        case qct_TopLeft:
            at = {g.Left + dx, g.Top + dy};
            break;
        case qct_TopRight:
            at = {g.Right - dx - w, g.Top + dy};
            break;
        case qct_BottomRight:
            at = {g.Right - dx - w, g.Bottom - dy - h};
            break;
        case qct_BottomLeft:
            at = {g.Left + dx, g.Bottom - dy - h};
            break;
        }
        // Bitmaps are drawn in their own size, and aRec.Transparent plays no part for them.
        if (!vector) {
            Canvas.drawImage(at, pic->Bitmap);
            return;
        }
        const QRect target(at, size);
        if (!aRec.Transparent)
            Canvas.fillRect(target.adjusted(-2, -2, 2, 2), Qt::white);
        const QRect source = pic->Vector->boundingRect();
        Canvas.save();
        // Qt applies the transform set last to the points first: the picture's corner moves to the
        // origin, is scaled to the target's size and then moved into place. Another order would
        // scale the offsets too. The lower bounds of 1 avoid a division by zero.
        Canvas.translate(target.topLeft());
        Canvas.scale(double(target.width()) / std::max(source.width(), 1),
                     double(target.height()) / std::max(source.height(), 1));
        Canvas.translate(-source.topLeft());
        Canvas.drawPicture(0, 0, *pic->Vector);
        Canvas.restore();
    } catch (const std::exception &) {
        // An icon that cannot be drawn leaves the graph as it is.
    }
}
