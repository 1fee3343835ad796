/*
 * Drawing helpers over a QPainter: colour arithmetic, text placement, filled and outlined shapes,
 * rubber bands, selection handles, arcs on a 32-bit bitmap, and grid snapping. Shapes pass through
 * a small pen guard that turns rectangles with exclusive right and bottom edges into what Qt needs
 * to cover the same pixels. Rubber bands use raster operations that undo themselves when repeated,
 * so a caller erases a band by drawing it again with the same rectangle and transform. Selection
 * handles are drawn and hit-tested from the same point and square calculations, which keeps both
 * in step. The grid step is the only state kept between calls.
 */
#include "MVLib/K_Procs_Canvas.h"

#include "platform/P_Bitmap32.h"
#include "platform/P_SysColors.h"

#include <QFontMetrics>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// --- colours ---------------------------------------------------------------

int32_t MeanChannel(TColor Color)
{
    // System colours are resolved first, because their raw value holds an index and not channels.
    // The mean is unweighted and rounded down: 200, 100, 51 gives 117.
    const TColor c = ColorToRGB(Color);
    return (Color_Red(c) + Color_Green(c) + Color_Blue(c)) / 3;
}

// Blends towards Grey: Weight 1 keeps the channel and 0 gives Grey. Channel 200 with Grey 100 and
// Weight 0.25 gives 125. Weights outside 0 to 1 are allowed, since the result is clamped before
// rounding.
int32_t FadeChannel(int32_t Channel, int32_t Grey, double Weight)
{
    double v = Weight * Channel + (1 - Weight) * Grey;
    if (!(v >= 0)) // also NaN
        v = 0;
    if (v > 255)
        v = 255;
    return Round_Int(v);
}

// --- the platform's figures over a QPainter ----------------------------------

// A figure of the platform is given by its bounding rectangle with right and
// bottom exclusive; outlined or filled it covers Left .. Right - 1. Qt's
// cosmetic pen strokes exactly those pixels, while its aliased fills sample
// pixel centres and lose a row or column of curved shapes. A solid fill
// without a pen is therefore drawn with a pen of the fill's own colour, which
// gives the pixels of the outlined figure and looks like no outline at all.
class TFigurePen
{
public:
    // The pen is replaced only when there is none and the brush is solid. With neither pen nor
    // solid brush FOutlined stays false and the canvas is left as it was.
    explicit TFigurePen(QPainter &Canvas) : FCanvas(Canvas), FPrevious(Canvas.pen())
    {
        FOutlined = FPrevious.style() != Qt::NoPen;
        if (!FOutlined && Canvas.brush().style() == Qt::SolidPattern) {
            Canvas.setPen(QPen(Canvas.brush().color(), 0));
            FOutlined = FSwapped = true;
        }
    }
    // Puts the caller's pen back, so the guard must live until the figure is drawn; the helpers
    // below hold it as a local for that reason.
    ~TFigurePen()
    {
        if (FSwapped)
            FCanvas.setPen(FPrevious);
    }
    // A copy would restore the pen a second time, at a moment nobody expects.
    TFigurePen(const TFigurePen &) = delete;
    TFigurePen &operator=(const TFigurePen &) = delete;

    // A pen stroke lands one pixel beyond the QRect's width and height, hence the minus 1: Left
    // 10, Right 20 gives width 9 and strokes columns 10 to 19. Without a pen the full width of 10
    // is passed.
    QRect Rect(const TRect &R) const
    {
        const int32_t w = Int_Sub(R.Right, R.Left);
        const int32_t h = Int_Sub(R.Bottom, R.Top);
        return FOutlined ? QRect(R.Left, R.Top, w - 1, h - 1) : QRect(R.Left, R.Top, w, h);
    }
    bool Outlined() const { return FOutlined; }

private:
    QPainter &FCanvas;
    QPen FPrevious;
    bool FOutlined = false;
    bool FSwapped = false;
};

void DrawFigureRect(QPainter &Canvas, const TRect &R)
{
    const TFigurePen pen(Canvas);
    const QRect q = pen.Rect(R);
    if (!pen.Outlined()) {
        Canvas.drawRect(q);
        return;
    }
    // A polygon keeps one-pixel-wide figures visible, where a QRect of width 0
    // would draw nothing.
    const QPolygon corners({q.topLeft(), QPoint(q.left() + q.width(), q.top()),
                            QPoint(q.left() + q.width(), q.top() + q.height()),
                            QPoint(q.left(), q.top() + q.height())});
    Canvas.drawPolygon(corners);
}

void DrawFigureEllipse(QPainter &Canvas, const TRect &R)
{
    const TFigurePen pen(Canvas);
    Canvas.drawEllipse(pen.Rect(R));
}

void DrawFigureRoundRect(QPainter &Canvas, const TRect &R, int32_t Corner)
{
    const TFigurePen pen(Canvas);
    // Corner is the full diameter of the corner arc, while Qt takes radii; AbsoluteSize makes them
    // pixels instead of percentages of the rectangle.
    const double radius = Corner / 2.0;
    Canvas.drawRoundedRect(pen.Rect(R), radius, radius, Qt::AbsoluteSize);
}

// R widened by one pixel to the right and the bottom: the figure of the
// inclusive rectangle R.
TRect InclusiveFigure(const TRect &R)
{
    return Rect_Make(R.Left, R.Top, Int_Add(R.Right, 1), Int_Add(R.Bottom, 1));
}

// R counts its right and bottom edges as part of the shape, unlike the figure helpers, so it is
// widened once here for every style. Pen and brush are the caller's: the frame and fill functions
// differ only in what they set before calling.
void DrawStyleShape(QPainter &Canvas, const TRect &R, TRectStyleTypes Style)
{
    const TRect f = InclusiveFigure(R);
    switch (Style) {
    case rst_Rectangle:
        DrawFigureRect(Canvas, f);
        break;
    case rst_Rounded:
        // Corners get a tenth of the shorter side as their diameter.
        RoundRectAspect(Canvas, f, 10);
        break;
    case rst_Ellipse:
        DrawFigureEllipse(Canvas, f);
        break;
    case rst_Circle: {
        // The diameter is the mean of width and height, anchored at the top-left corner. A figure
        // of 30 by 20 gives a circle of 25, which ends 5 pixels short of the right edge and 5
        // below the bottom one.
        const int32_t d = Int_Add(Rect_Width(f), Rect_Height(f)) / 2;
        DrawFigureEllipse(Canvas, Rect_Make(f.Left, f.Top, Int_Add(f.Left, d), Int_Add(f.Top, d)));
        break;
    }
    }
}

// --- text ------------------------------------------------------------------

QFontMetrics CanvasMetrics(const QPainter &Canvas)
{
    // Metrics taken for the device follow its resolution, so measured widths match what is drawn
    // there; a painter without a device falls back to the screen's metrics.
    if (Canvas.device() != nullptr)
        return QFontMetrics(Canvas.font(), Canvas.device());
    return QFontMetrics(Canvas.font());
}

// Text with its top-left corner at (X, Y), not its baseline.
void TextOutTopLeft(QPainter &Canvas, int32_t X, int32_t Y, const QString &Text)
{
    // Qt places text by its baseline, so the ascent is added to move down from the top edge.
    Canvas.drawText(QPoint(X, Int_Add(Y, CanvasMetrics(Canvas).ascent())), Text);
}

// The first tab stop right of X, stops every Tab pixels from 0.
int32_t NextTabStop(int32_t X, int32_t Tab)
{
    // Division truncates towards zero, which is already the floor for positive X. With Tab 40, X =
    // 50 gives 80, X = 40 gives 80 as well, and X = -5 gives 0. Tab must not be 0; the caller
    // keeps it at 1 or more.
    int32_t n = X / Tab;
    if (X < 0 && X % Tab != 0)
        n -= 1; // floor, so that negative positions also move right
    return Int_Mul(Int_Add(n, 1), Tab);
}

// --- XOR drawing -----------------------------------------------------------

bool HasRasterOps(const QPainter &Canvas)
{
    // The engine is null while the painter is not active, and engines without raster operations
    // cannot do XOR. Callers then leave the band undrawn.
    const QPaintEngine *engine = Canvas.paintEngine();
    return engine != nullptr && engine->hasFeature(QPaintEngine::RasterOpModes);
}

// The part of the canvas's own coordinates that reaches its device, so that
// a band far larger than the device costs no more than the device.
QRect VisibleArea(const QPainter &Canvas)
{
    // Needs a painter with a device; both callers check HasRasterOps first.
    const QPaintDevice *device = Canvas.device();
    const QRect deviceRect(0, 0, device->width(), device->height());
    bool invertible = false;
    const QTransform toCanvas = Canvas.deviceTransform().inverted(&invertible);
    // A transform that collapses the plane, such as a scale of 0, has no inverse; the empty result
    // makes the callers draw nothing.
    if (!invertible)
        return QRect();
    // One extra pixel on each side makes up for rounding when the device rectangle is mapped back.
    return toCanvas.mapRect(deviceRect).adjusted(-1, -1, 1, 1);
}

// Every other pixel of the frame of R (right and bottom exclusive), each once,
// as far as it lies within Visible.
QPolygon DottedFramePixels(const TRect &R, const QRect &Visible)
{
    QPolygon pixels;
    auto add = [&pixels](int32_t x, int32_t y) {
        // Keeps pixels whose x and y are both even or both odd. The pattern hangs on the
        // coordinates and not on the frame's corner, so drawing the same frame again hits the same
        // pixels.
        if (((x ^ y) & 1) == 0)
            pixels.append(QPoint(x, y));
    };
    auto seen = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    const int32_t right = R.Right - 1;
    const int32_t bottom = R.Bottom - 1;
    const int32_t x0 = std::max(R.Left, Visible.left());
    const int32_t x1 = std::min(right, Visible.right());
    // The two rows take the corners. Clipping the range before the loop bounds the work by the
    // visible size, not by the frame's.
    for (int32_t x = x0; x <= x1; ++x) {
        if (seen(R.Top, Visible.top(), Visible.bottom()))
            add(x, R.Top);
        // A frame one pixel high has the same top and bottom row; adding it twice would cancel the
        // dots under XOR.
        if (bottom > R.Top && seen(bottom, Visible.top(), Visible.bottom()))
            add(x, bottom);
    }
    // The columns leave out the first and last row, whose pixels the loop above has already added.
    // For Left 0, Top 0, Right 4, Bottom 3 the rows give (0,0), (2,0), (0,2), (2,2) and the
    // columns add only (3,1).
    const int32_t y0 = std::max(R.Top + 1, Visible.top());
    const int32_t y1 = std::min(bottom - 1, Visible.bottom());
    for (int32_t y = y0; y <= y1; ++y) {
        if (seen(R.Left, Visible.left(), Visible.right()))
            add(R.Left, y);
        if (right > R.Left && seen(right, Visible.left(), Visible.right()))
            add(right, y);
    }
    return pixels;
}

// --- handles -----------------------------------------------------------------

constexpr std::array<TRectHandleTypes, 8> cAllHandles = {
    grh_TopLeft,     grh_TopCenter,    grh_TopRight,   grh_RightCenter,
    grh_BottomRight, grh_BottomCenter, grh_BottomLeft, grh_LeftCenter};
// The handles that touch the right or bottom edge without lying on the left or top one.
constexpr std::array<TRectHandleTypes, 3> cThreeHandles = {grh_RightCenter, grh_BottomRight,
                                                           grh_BottomCenter};

TPoint HandlePoint(const TRect &R, TRectHandleTypes Handle)
{
    // Right and Bottom are used as they stand, without subtracting 1, so the handles sit on the
    // stated edges. A value that is not one of the eight handles yields the centre.
    const TPoint c = Rect_Center(R);
    switch (Handle) {
    case grh_TopLeft:
        return {R.Left, R.Top};
    case grh_TopCenter:
        return {c.X, R.Top};
    case grh_TopRight:
        return {R.Right, R.Top};
    case grh_RightCenter:
        return {R.Right, c.Y};
    case grh_BottomRight:
        return {R.Right, R.Bottom};
    case grh_BottomCenter:
        return {c.X, R.Bottom};
    case grh_BottomLeft:
        return {R.Left, R.Bottom};
    case grh_LeftCenter:
        return {R.Left, c.Y};
    default:
        return c;
    }
}

// The platform's test for a point in a rectangle: right and bottom exclusive.
bool PointInFigure(const TRect &R, const TPoint &P)
{
    return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom;
}

void DrawHandle(QPainter &Canvas, const TRect &R, int32_t S, TRectHandleTypes Handle, bool Filled,
                const QColor &Color)
{
    const TPoint p = HandlePoint(R, Handle);
    TRect h;
    Get_HandleRect(S, p.X, p.Y, h);
    // A filled handle is painted straight in its colour and ignores the pen; a hollow one is
    // stroked with the current pen. Both cover the same square.
    if (Filled)
        Canvas.fillRect(QRect(h.Left, h.Top, h.Right - h.Left, h.Bottom - h.Top), Color);
    else
        DrawFigureRect(Canvas, h);
}

// Shared by all callers in the program. 0 and -1 switch snapping off, as SnapToStep then leaves
// values unchanged.
int32_t g_GridStep = 10;

} // namespace

// ---------------------------------------------------------------------------
// Colours

TColor ColorToRGB(TColor Color)
{
    // The low byte of a system colour is its index in the system palette; other colours pass
    // through unchanged.
    if (Color_IsSystem(Color))
        return SysColor_ToRGB(static_cast<int32_t>(Color & 0xFFu));
    return Color;
}

QColor Color_ToQColor(TColor Color)
{
    // Tested before the channels are split, because clNone is a marker for no colour and has to
    // become fully transparent.
    if (Color == clNone)
        return QColor(Qt::transparent);
    const TColor c = ColorToRGB(Color);
    return QColor(Color_Red(c), Color_Green(c), Color_Blue(c));
}

TColor FadeColor(TColor Color, int32_t Grey, double Weight)
{
    const TColor c = ColorToRGB(Color);
    return Color_FromRGB(FadeChannel(Color_Red(c), Grey, Weight),
                         FadeChannel(Color_Green(c), Grey, Weight),
                         FadeChannel(Color_Blue(c), Grey, Weight));
}

bool IsDarkColor(TColor Color)
{
    return MeanChannel(Color) < 100;
}

TColor Get_ContrastColor3(TColor Color)
{
    // The limits 85 and 170 cut the range 0 to 255 into thirds: dark colours get white, light ones
    // black, and the middle third gray.
    const int32_t m = MeanChannel(Color);
    if (m < 85)
        return clWhite;
    if (m >= 170)
        return clBlack;
    return clGray;
}

TColor Get_ContrastColor(TColor Color)
{
    // Uses the same limit of 128 as Get_NearestBWColor with the results swapped, so for one colour
    // the two functions give opposite answers.
    return MeanChannel(Color) >= 128 ? clBlack : clWhite;
}

TColor Get_NearestBWColor(TColor Color)
{
    return MeanChannel(Color) >= 128 ? clWhite : clBlack;
}

// ---------------------------------------------------------------------------
// Text

int32_t Get_LineHeight(QPainter &Canvas, int32_t Percent)
{
    // The height comes from the font, and Percent adds to it: 20 on a height of 15 gives 18. Zero
    // or a negative Percent gives the plain height.
    const int32_t h = CanvasMetrics(Canvas).size(Qt::TextSingleLine, QStringLiteral("Wg")).height();
    if (Percent > 0)
        return Round_Int((1 + Percent / 100.0) * h);
    return h;
}

void CalcTextRect(QPainter &Canvas, const QString &Text, TRect &R)
{
    // Reads only Left and Top of R and sets the other two edges, treating the text as a single
    // line. Right and Bottom come out exclusive.
    const QFontMetrics fm = CanvasMetrics(Canvas);
    R.Right = Int_Add(R.Left, fm.horizontalAdvance(Text));
    R.Bottom = Int_Add(R.Top, fm.height());
}

void TextOutRotated(QPainter &Canvas, int32_t X, int32_t Y, const QString &Text, int32_t Direction)
{
    const QFont previous = Canvas.font();
    QFont turned(previous);
    // Reduces the weight to two steps: a demi-bold font becomes bold and a light one normal.
    turned.setWeight(previous.bold() ? QFont::Bold : QFont::Normal);
    turned.setStrikeOut(false);
    Canvas.setFont(turned);

    // The font is set before this save, so the restore below brings back the turned font and not
    // the caller's. The last setFont is therefore still needed.
    Canvas.save();
    Canvas.translate(X, Y);
    // Direction 0 makes the text read upwards and 1 downwards; other values leave it level.
    if (Direction == 0)
        Canvas.rotate(-90);
    else if (Direction == 1)
        Canvas.rotate(90);
    // Measured after the font change, so that the width fits the drawn font. Starting half of it
    // back makes (X, Y) the middle of the text's top edge, in whatever direction it runs.
    const int32_t width = CanvasMetrics(Canvas).horizontalAdvance(Text);
    TextOutTopLeft(Canvas, -(width / 2), 0, Text);
    Canvas.restore();

    Canvas.setFont(previous);
}

void TabbedTextOutAvgChar(QPainter &Canvas, int32_t X, int32_t Y, const QString &Text,
                          int32_t TabChars)
{
    const QFontMetrics fm = CanvasMetrics(Canvas);
    // At least 1, because NextTabStop divides by the tab width.
    const int32_t average = std::max(fm.averageCharWidth(), 1);
    // Without a usable count the platform's default of eight characters holds.
    const int32_t tab = TabChars > 0 ? Int_Mul(TabChars, average) : Int_Mul(8, average);
    const QStringList parts = Text.split(QLatin1Char('\t'));
    int32_t x = X;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // Stops count from coordinate 0 and not from X. With a tab of 40, text that starts at 50
        // and is 35 wide ends at 85, and the next piece starts at 120.
        if (i > 0)
            x = NextTabStop(x, tab);
        // An empty piece draws nothing but has already moved x, so two tabs in a row advance by
        // two stops.
        if (!parts[i].isEmpty()) {
            TextOutTopLeft(Canvas, x, Y, parts[i]);
            x = Int_Add(x, fm.horizontalAdvance(parts[i]));
        }
    }
}

// ---------------------------------------------------------------------------
// Shapes and lines

void DrawRectStyleFrame(QPainter &Canvas, const TRect &R, TRectStyleTypes Style)
{
    const QBrush previous = Canvas.brush();
    // Without a brush the shape stays hollow, and the caller's pen draws the outline.
    Canvas.setBrush(Qt::NoBrush);
    DrawStyleShape(Canvas, R, Style);
    Canvas.setBrush(previous);
}

void FillRectStyleShape(QPainter &Canvas, TColor Color, const TRect &R, TRectStyleTypes Style)
{
    const QPen previousPen = Canvas.pen();
    const QBrush previousBrush = Canvas.brush();
    // With no pen and a solid brush, TFigurePen strokes the edge in the fill colour, so the filled
    // shape covers the same pixels as the frame drawn by DrawRectStyleFrame.
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(Color_ToQColor(Color));
    DrawStyleShape(Canvas, R, Style);
    Canvas.setBrush(previousBrush);
    Canvas.setPen(previousPen);
}

void RoundRectAspect(QPainter &Canvas, const TRect &R, int32_t Divisor)
{
    // A divisor of 0 or less would divide by zero: square corners then.
    const int32_t side = std::min(Rect_Width(R), Rect_Height(R));
    // The corner follows the shorter side: 80 by 50 with Divisor 10 gives a diameter of 5.
    const int32_t corner = Divisor > 0 ? side / Divisor : 0;
    DrawFigureRoundRect(Canvas, R, corner);
}

void DrawLineXY(QPainter &Canvas, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    // Qt leaves out the end pixel of a line only with a flat cap, and on a
    // level or upright line always the right or bottom one: a line running
    // left or up is drawn the other way round, one pixel on. A line that
    // ends where it starts has no pixel.
    if (X1 == X2 && Y1 == Y2)
        return;
    if (Y1 == Y2 && X2 < X1) {
        // From 10 to 5 the wanted pixels are 10 down to 6, as the end is left out. Drawing from 6
        // to 11 instead gives 6 to 10. The swapped call runs to the right, so it recurses only
        // once.
        DrawLineXY(Canvas, Int_Add(X2, 1), Y1, Int_Add(X1, 1), Y1);
        return;
    }
    if (X1 == X2 && Y2 < Y1) {
        DrawLineXY(Canvas, X1, Int_Add(Y2, 1), X1, Int_Add(Y1, 1));
        return;
    }
    const QPen previous = Canvas.pen();
    QPen pen(previous);
    // Only the cap changes; colour, width and style stay the caller's, and the pen is put back
    // after the line.
    pen.setCapStyle(Qt::FlatCap);
    Canvas.setPen(pen);
    Canvas.drawLine(X1, Y1, X2, Y2);
    Canvas.setPen(previous);
}

void DrawLinePts(QPainter &Canvas, const TPoint &P1, const TPoint &P2)
{
    DrawLineXY(Canvas, P1.X, P1.Y, P2.X, P2.Y);
}

// ---------------------------------------------------------------------------
// Bitmaps and fitting

void StretchDrawDIB(QPainter &Canvas, const TRect &R, const QImage &Bitmap)
{
    if (Bitmap.isNull())
        return;
    Canvas.drawImage(QRect(R.Left, R.Top, Rect_Width(R), Rect_Height(R)), Bitmap);
}

// With Center the source keeps its size; otherwise it is scaled to the largest size that fits the
// target with its proportions kept. Result must not be the same object as Source when Center is
// set, because Left is written before Source is read again.
void FitRectInRect(const TRect &Target, const TRect &Source, bool Center, TRect &Result)
{
    if (Center) {
        Result.Left =
            Int_Sub(Int_Add(Target.Left, Target.Right), Int_Add(Source.Left, Source.Right)) / 2;
        Result.Right = Int_Add(Int_Add(Result.Left, Int_Sub(Source.Right, Source.Left)), 1);
        Result.Top =
            Int_Sub(Int_Add(Target.Top, Target.Bottom), Int_Add(Source.Top, Source.Bottom)) / 2;
        Result.Bottom = Int_Add(Int_Add(Result.Top, Int_Sub(Source.Bottom, Source.Top)), 1);
        return;
    }
    const int32_t ws = Int_Sub(Source.Right, Source.Left);
    const int32_t hs = Int_Sub(Source.Bottom, Source.Top);
    const int32_t wt = Int_Sub(Target.Right, Target.Left);
    const int32_t ht = Int_Sub(Target.Bottom, Target.Top);
    // Without a positive height on both sides there is no ratio to compare, so the whole target is
    // taken.
    if (hs <= 0 || ht <= 0) {
        Result = Target;
        return;
    }
    const double a = static_cast<double>(ws) / hs;
    // The source is relatively wider than the target, so the width is the limit. A source of 200
    // by 100 in a target of 100 by 100 has a = 2, giving a height of 50 and Top 25, Bottom 75.
    if (a >= static_cast<double>(wt) / ht) {
        // Catches the division by zero in wt / a below.
        if (a == 0) { // a source without width on a target without width
            Result = Target;
            return;
        }
        const int32_t h = Round_Int(wt / a);
        Result.Left = Target.Left;
        Result.Right = Target.Right;
        Result.Top = Int_Add(Target.Top, Int_Sub(ht, h) / 2);
        Result.Bottom = Int_Add(Result.Top, h);
    } else {
        // Here the height is the limit: 100 by 200 in 100 by 100 has a = 0.5, so the width is 50
        // and runs from 25 to 75.
        const int32_t w = Round_Int(a * ht);
        Result.Top = Target.Top;
        Result.Bottom = Target.Bottom;
        Result.Left = Int_Add(Target.Left, Int_Sub(wt, w) / 2);
        Result.Right = Int_Add(Result.Left, w);
    }
}

// ---------------------------------------------------------------------------
// Rectangles

bool Get_NormalRectXY(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, TRect &R)
{
    R = Rect_Make(std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2));
    // R is set in either case; False only says that it has no area.
    return R.Right != R.Left && R.Bottom != R.Top;
}

bool Get_NormalRect(const TRect &R, TRect &Result)
{
    // The edges are passed by value, so R and Result may be the same rectangle.
    return Get_NormalRectXY(R.Left, R.Top, R.Right, R.Bottom, Result);
}

bool Get_RectWidthExcess(const TRect &R, const TRect &Ref, int32_t Margin, int32_t &Excess)
{
    // The difference is held at 0 before the margin comes off. Widths 120 and 100 with Margin 5
    // give an Excess of 15; a narrower R gives minus Margin. Excess is set even when the result is
    // False.
    const int32_t d = std::max(Int_Sub(Rect_Width(R), Rect_Width(Ref)), 0);
    Excess = Int_Sub(d, Margin);
    return Excess > 0;
}

bool Get_RectHeightExcess(const TRect &R, const TRect &Ref, int32_t Margin, int32_t &Excess)
{
    const int32_t d = std::max(Int_Sub(Rect_Height(R), Rect_Height(Ref)), 0);
    Excess = Int_Sub(d, Margin);
    return Excess > 0;
}

bool Get_RectPullInOffset(const TRect &R, const TRect &Ref, int32_t Margin, int32_t &DX,
                          int32_t &DY)
{
    // Each axis is handled alone and stays 0 where the ranges already overlap; edges that merely
    // touch count as apart. The offset moves R until it reaches Margin into Ref: R.Left 120
    // against Ref.Right 100 with Margin 10 gives DX = -30, so R.Left becomes 90.
    DX = 0;
    DY = 0;
    if (R.Left >= Ref.Right)
        DX = Int_Sub(Int_Sub(Ref.Right, R.Left), Margin);
    else if (Ref.Left >= R.Right)
        DX = Int_Add(Int_Sub(Ref.Left, R.Right), Margin);
    if (R.Top >= Ref.Bottom)
        DY = Int_Sub(Int_Sub(Ref.Bottom, R.Top), Margin);
    else if (Ref.Top >= R.Bottom)
        DY = Int_Add(Int_Sub(Ref.Top, R.Bottom), Margin);
    return DX != 0 || DY != 0;
}

void DrawRubberBandRect(QPainter &Canvas, const TRect &R, TColor Color)
{
    TRect n;
    if (!Get_NormalRect(R, n))
        return;
    QPen pen(Color_ToQColor(Color), 0, Qt::SolidLine);
    Canvas.setPen(pen);
    Canvas.setBrush(QBrush(Canvas.brush().color(), Qt::SolidPattern));
    if (!HasRasterOps(Canvas))
        return;
    Canvas.save();
    // XOR with white inverts the colour bits, so a second call with the same rectangle restores
    // the picture. The mode and the white pen end with the restore below.
    Canvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    Canvas.setPen(QPen(Qt::white, 0));
    Canvas.drawPoints(DottedFramePixels(n, VisibleArea(Canvas)));
    Canvas.restore();
}

void InvertRubberBandRect(QPainter &Canvas, const TRect &R)
{
    TRect n;
    if (!Get_NormalRect(R, n) || !HasRasterOps(Canvas))
        return;
    // Corners rather than a size, which a band wider than the integers hold
    // could not give.
    const QRect area = QRect(QPoint(n.Left, n.Top), QPoint(n.Right - 1, n.Bottom - 1))
                           .intersected(VisibleArea(Canvas));
    // A band outside the visible area leaves nothing to invert.
    if (area.isEmpty())
        return;
    Canvas.save();
    // This mode inverts the destination and ignores the source colour, so the black below has no
    // effect on the result. Inverting the same area again restores it.
    Canvas.setCompositionMode(QPainter::RasterOp_NotDestination);
    Canvas.fillRect(area, Qt::black);
    Canvas.restore();
}

// ---------------------------------------------------------------------------
// Selection handles

void Get_HandleRect(int32_t S, int32_t X, int32_t Y, TRect &R)
{
    // The square has an odd side of 2h + 1 and so a true centre pixel: S = 7 and S = 6 both give h
    // = 3 and 7 pixels. Below 2 the half size is held at 1, which gives 3 pixels.
    const int32_t h = std::max(S / 2, 1);
    R = Rect_Make(Int_Sub(X, h), Int_Sub(Y, h), Int_Add(Int_Add(X, h), 1),
                  Int_Add(Int_Add(Y, h), 1));
}

void DrawSelectionHandles(QPainter &Canvas, const TRect &R, int32_t S, bool ThreeOnly, bool Filled,
                          TColor Color)
{
    const QBrush previous = Canvas.brush();
    // Color matters only for filled handles; hollow ones take the canvas's pen.
    const QColor color = Color_ToQColor(Color);
    if (Filled)
        Canvas.setBrush(color);
    else
        Canvas.setBrush(Qt::NoBrush);
    if (ThreeOnly) {
        for (TRectHandleTypes handle : cThreeHandles)
            DrawHandle(Canvas, R, S, handle, Filled, color);
    } else {
        for (TRectHandleTypes handle : cAllHandles)
            DrawHandle(Canvas, R, S, handle, Filled, color);
    }
    Canvas.setBrush(previous);
}

bool HitTestSelectionHandles(const TPoint &P, const TRect &R, int32_t S, TRectHandleTypes &Handle)
{
    Handle = grh_Outside;
    // A quick rejection before the handles are tried. For S of 1 or more the margin S is at least
    // the half size of a handle square, so no handle is cut off.
    const TRect reach =
        Rect_Make(Int_Sub(R.Left, S), Int_Sub(R.Top, S), Int_Add(R.Right, S), Int_Add(R.Bottom, S));
    if (!Rect_ContainsPoint(reach, P))
        return false;
    // Handles come before the interior, and the first match in the order of cAllHandles wins. On a
    // rectangle so small that the squares overlap, the top-left handle is therefore found first.
    for (TRectHandleTypes handle : cAllHandles) {
        const TPoint p = HandlePoint(R, handle);
        TRect square;
        Get_HandleRect(S, p.X, p.Y, square);
        if (PointInFigure(square, P)) {
            Handle = handle;
            return true;
        }
    }
    if (Rect_ContainsPoint(R, P)) {
        Handle = grh_Center;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Arcs on 32-bit bitmaps

void DrawArc32(TBitmap32 &Bitmap, bool Patterned, bool Closed, const TRect &R, int32_t StartAngle,
               int32_t EndAngle)
{
    // The sums are taken in double, since adding two large edges could overflow an integer. The
    // radius comes from the width alone, so the arc is circular even when R is not square.
    const double cx = (static_cast<double>(R.Left) + R.Right) / 2;
    const double cy = (static_cast<double>(R.Top) + R.Bottom) / 2;
    const double r = (static_cast<double>(R.Right) - R.Left) / 2;

    const int32_t s = StartAngle % 360;
    const int32_t e = EndAngle % 360;
    // Starts a turn earlier when the end does not lie beyond the start: 270 to 90 becomes -90 to
    // 90, a sweep of 180. Equal angles give a sweep of 360, the full circle.
    const int32_t start = s < e ? s : s - 360;
    const int32_t sweep = e - start;

    // About five pixels of arc per step, between 4 and 10 degrees.
    const int32_t step =
        r <= 0 ? 4 : Round_Int(std::clamp(5 / r * 180 / std::numbers::pi, 4.0, 10.0));
    // The remainder keeps the sign of a negative angle, so the sweep can be negative: 350 to -350
    // starts at -10 and sweeps -340. The step then has to run downwards.
    const int32_t direction = sweep < 0 ? -1 : 1;

    auto pointAt = [&](int32_t k) {
        const double t = (start + k) * std::numbers::pi / 180;
        // Angle 0 is the leftmost point and 90 the top one, as y grows downwards; increasing
        // angles run clockwise on the screen.
        return QPointF(cx - r * std::cos(t), cy - r * std::sin(t));
    };
    QList<QPointF> points;
    // Multiplying both sides by direction lets one test serve both ways. The loop stops short of
    // the sweep and the end point is added separately, so the arc ends exactly there even when the
    // sweep is no multiple of the step. The list thus holds at least one point.
    for (int32_t k = 0; k * direction < sweep * direction; k += step * direction)
        points.append(pointAt(k));
    points.append(pointAt(sweep));

    auto segment = [&](const QPointF &a, const QPointF &b, bool withEnd) {
        if (Patterned)
            Bitmap.LineFSP(a.x(), a.y(), b.x(), b.y(), withEnd);
        else
            Bitmap.LineFS(a.x(), a.y(), b.x(), b.y(), Bitmap.PenColor(), withEnd);
    };
    // withEnd is set only for the last segment of an open arc. At every other joint the next
    // segment begins at the shared point.
    for (qsizetype i = 0; i + 1 < points.size(); ++i)
        segment(points[i], points[i + 1], i + 2 == points.size() && !Closed);
    // Joins the two ends with a straight chord, not through the centre.
    if (Closed)
        segment(points.last(), points.first(), false);
}

// ---------------------------------------------------------------------------
// Grid snapping

bool SnapToStep(int32_t Step, int32_t &V)
{
    // Step -1 changes nothing and would overflow on the most negative value.
    if (Step == 0 || Step == -1)
        return false;
    // Integer division drops the remainder, so values move towards zero and not to the nearest
    // step: with Step 10, 17 becomes 10 and -17 becomes -10.
    const int32_t snapped = V / Step * Step;
    const bool changed = snapped != V;
    V = snapped;
    return changed;
}

int32_t Get_GridStep()
{
    return g_GridStep;
}

void Set_GridStep(int32_t Step)
{
    g_GridStep = Step;
}

bool SnapPointToGrid(TPoint &P)
{
    // Both axes are snapped before the results are combined; calling SnapToStep inside the ||
    // would skip Y whenever X had changed.
    const bool x = SnapToStep(g_GridStep, P.X);
    const bool y = SnapToStep(g_GridStep, P.Y);
    return x || y;
}
