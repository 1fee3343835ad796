/*
 * Turns curve data into pixel points and paints them with QPainter as lines, spikes, bars or lines
 * with point markers. Mapping adds an item for each visible curve, plus a second one for the other
 * component of a dual plot, fills its point buffer, fixes the point count and then decides on
 * dimming. Painting works only from those stored pixels and the graph's current style. The list
 * reuses items after a clear, and it only marks removed ones, closing the gaps before the next
 * add, sort or paint.
 */
#include "MVLib/graphviews/XG_Curves_Drawing.h"

#include "MVLib/K_Math.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graphviews/XG_Curves_Mapping.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

constexpr int32_t cMaxLineWidth = 1000;

QColor ToQColor(TColor c)
{
    return Color_ToQColor(ColorToRGB(c));
}

// A pen as the platform draws it: width 0 is the thinnest (cosmetic) pen, and
// lines leave out their end pixel.
QPen PlatformPen(TColor c, int32_t aWidth, Qt::PenStyle aStyle)
{
    QPen pen(ToQColor(c));
    pen.setWidth(std::max(aWidth, 0));
    pen.setCosmetic(aWidth <= 1);
    pen.setStyle(aStyle);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void Set_PenWidth(QPainter &Canvas, int32_t aWidth)
{
    QPen pen = Canvas.pen();
    pen.setWidth(std::max(aWidth, 0));
    pen.setCosmetic(aWidth <= 1);
    Canvas.setPen(pen);
}

void Set_PenStyle(QPainter &Canvas, Qt::PenStyle aStyle)
{
    QPen pen = Canvas.pen();
    pen.setStyle(aStyle);
    Canvas.setPen(pen);
}

void Draw_Polyline(QPainter &Canvas, const TPoint *P, int32_t n)
{
    if (n <= 0)
        return;
    if (n == 1) {
        // A lone point of a polyline draws nothing on the platform.
        return;
    }
    // The buffer keeps its capacity between calls, so repainting many curves does not allocate
    // each time, and every thread has its own copy.
    thread_local std::vector<QPoint> buf;
    buf.resize(std::size_t(n));
    for (int32_t i = 0; i < n; ++i)
        buf[std::size_t(i)] = QPoint(P[i].X, P[i].Y);
    Canvas.drawPolyline(buf.data(), n);
}

// Squared distance, so callers compare against a squared limit and need no root. The 64-bit type
// matters: a gap of 50,000 pixels squares to 2,500,000,000, which no longer fits in 32 bits.
int64_t Dist2(const TPoint &a, const TPoint &b)
{
    const int64_t dx = int64_t(a.X) - b.X;
    const int64_t dy = int64_t(a.Y) - b.Y;
    return dx * dx + dy * dy;
}

} // namespace

// Range for the second component. The three phase types get a fixed scale, so the phase line does
// not follow changes of the z range; other types share the range passed in.
TMinMaxRec Get_PhaseRange(TBodeTypes aBodeType, const TMinMaxRec &azRange)
{
    if (aBodeType == btAmplPhase || aBodeType == btMagPhase || aBodeType == btLevelPhase)
        return {-200, 200};
    return azRange;
}

// ---------------------------------------------------------------------------
// One item

TDrawCurve::TDrawCurve(TKGraph_Base *aGraph, const TPoint &Pol, bool IsMainCurve, bool HasDots,
                       TCurveDataGraph *CD)
    : FPol(Pol), FGraph(aGraph), FIsMainCurve(IsMainCurve), FCD(CD)
{
    // This only makes room for the markers; FCountManu says how many are in use. Reset does not
    // resize this room, which is why Add_DrawCurve builds a new item when dots are wanted.
    if (HasDots && CD != nullptr)
        FCurveManu.resize(std::size_t(std::max(CD->NumPoints(), 0)));
}

// Prepares the item for another curve but leaves both point buffers allocated. With a null curve
// and a count of 0, Paint returns at once.
void TDrawCurve::Reset(const TPoint &Pol, bool IsMainCurve, TCurveDataGraph *CD)
{
    FPol = Pol;
    FIsMainCurve = IsMainCurve;
    FCD = CD;
    FCount = 0;
    FCountManu = 0;
    FDrawDimmed = false;
}

// Keeps FCount within the buffer, since the paint methods index FCurveLine up to FCount without
// further checks. A reported 12 points in a buffer of 10 becomes 10.
void TDrawCurve::FixCurveLine(int32_t NumPoints)
{
    FCount = std::clamp(NumPoints, 0, int32_t(FCurveLine.size()));
}

// Must run after FixCurveLine, because it compares the final FCount. A limit of 500 leaves a curve
// of 500 points alone and dims one of 501; a limit of 0 or less turns the test off.
void TDrawCurve::Check_DrawDimmed()
{
    const int32_t limit = CurveDefaults.CurveSelDrawLimit;
    FDrawDimmed = FGraph->StyleLayout().FCurves.DrawDimmed || (limit > 0 && limit < FCount);
}

bool TDrawCurve::IsSelected() const
{
    return FCD != nullptr && FCD->Graph() != nullptr && FCD->Selected();
}

bool TDrawCurve::HasManuPoints() const
{
    return FCD != nullptr && FCD->CanBeManipulated() && FCountManu > 0;
}

// SelMode is -1 for a faded curve, 0 for a normal one and 1 for a highlighted one, as handed down
// by TDrawCurveList::Paint.
void TDrawCurve::Paint(QPainter &Canvas, int32_t SelMode, bool IsExternal)
{
    if (FCount <= 0 || FCD == nullptr)
        return;
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Canvas.setBackgroundMode(Qt::TransparentMode);
    // The order of these replacements matters. A single point would be invisible as a polyline, so
    // it becomes a bar; on a polar graph that bar then becomes a spike from the pole to the point.
    TCurveOutlineTypes outline = FGraph->StyleLayout().FCurves.Outline;
    if (FCount == 1)
        outline = go_Bars;
    if (outline == go_Bars && FGraph->IsPolar())
        outline = go_Spikes;
    if (outline == go_LineManu && !HasManuPoints())
        outline = go_Line;
    switch (outline) {
    case go_Spikes:
        Paint_Spikes(Canvas, SelMode, IsExternal);
        break;
    case go_Bars:
        Paint_Bars(Canvas, SelMode, IsExternal);
        break;
    case go_LineManu:
        Paint_LineManu(Canvas, SelMode, IsExternal);
        break;
    default:
        Paint_Line(Canvas, SelMode, IsExternal);
        break;
    }
}

// Sets the canvas pen and also fills the fields that Draw_Symbols and the other paint steps read,
// so each paint method calls it first.
void TDrawCurve::Setup_Pen(QPainter &Canvas, int32_t SelMode, TCurveColorRec &aColor,
                           bool IsExternal)
{
    const TStyleCurveRec &st = FGraph->StyleLayout().FCurves;
    aColor = FGraph->Get_CurveColor(FCD->ColorIndex());
    Qt::PenStyle style = Qt::SolidLine;
    if (!FCD->CurvePaintStyle().ForceSolid)
        style = PenStyle_ToQt(FIsMainCurve ? st.StyleMain : st.StyleSub);
    // A width from a damaged file stays within what a pen can draw.
    const int32_t lineWidth = std::clamp(st.LineWidth, 0, cMaxLineWidth);
    // Dimming by point count or style gives the thinnest pen, except for external curves. The
    // clamp above also keeps the later addition of 2 from overflowing.
    int32_t width = (FDrawDimmed && !IsExternal) ? 0 : lineWidth;
    TColor c = aColor.C;
    if (SelMode == -1 && FIsMainCurve)
        c = FadeColor(c, 230, 0.5);
    if (SelMode == 1 && FIsMainCurve && !FDrawDimmed)
        width = lineWidth + 2;
    // This test needs the final width. With a line width of 3 a sub curve is faded, while a dimmed
    // one that is not external has width 0 here and keeps its full colour.
    if (!FIsMainCurve && width > 1)
        c = FadeColor(c, 230, 0.3);
    FPenWidth = width;
    FPenColor = c;
    Canvas.setPen(PlatformPen(c, width, style));
    FBKGroundColor = FGraph->Get_BkGroundColor(gbk_GraphRect).C;
    FSpacer = FGraph->Get_Spacer();
    FHaveSymbols = aColor.Symbol != cst_none && st.HaveSymbols;
    FSymbolDensity = st.SymbolDensity;
}

void TDrawCurve::Paint_Line(QPainter &Canvas, int32_t SelMode, bool IsExternal)
{
    TCurveColorRec color;
    Setup_Pen(Canvas, SelMode, color, IsExternal);
    Draw_Polyline(Canvas, FCurveLine.data(), FCount);
    if (FHaveSymbols)
        Draw_Symbols(Canvas, color);
}

// Relies on the pen width, colours and density stored by Setup_Pen. The pen is reset to a solid
// one, so a dashed curve style does not break up the symbol outlines.
void TDrawCurve::Draw_Symbols(QPainter &Canvas, const TCurveColorRec &aColor)
{
    if (FCount <= 0)
        return;
    // Symbol size follows the line: widths 0 and 1 both give 3, width 2 gives 4.
    const int32_t n = FPenWidth >= 1 ? FPenWidth + 2 : 3;
    Canvas.setBrush(QBrush(ToQColor(FBKGroundColor)));
    Canvas.setPen(PlatformPen(FPenColor, 1, Qt::SolidLine));
    const auto symbol = [&](const TPoint &P) { Draw_CurveSymbol(Canvas, aColor.Symbol, P.X, P.Y, n); };
    // Marks a point only when it lies farther than d from the last marked one, measured straight
    // and not along the curve. With n = 3, medium density gives d = 30, so a point exactly 30
    // pixels away is skipped.
    const auto walk = [&](int64_t aFactor) {
        const int64_t d = aFactor * n;
        TPoint last{-100, -100};
        for (int32_t i = 0; i < FCount; ++i)
            if (Dist2(FCurveLine[std::size_t(i)], last) > d * d) {
                symbol(FCurveLine[std::size_t(i)]);
                last = FCurveLine[std::size_t(i)];
            }
    };
    switch (FSymbolDensity) {
    case gsd_Narrow:
        walk(2);
        break;
    case gsd_Medium:
        walk(10);
        break;
    case gsd_Spread:
        walk(50);
        break;
    case gsd_Three:
        symbol(FCurveLine[0]);
        // The middle is taken by index, not by pixel position: 5 points give index 2, and 2 points
        // give index 0, so the first point is then marked twice.
        symbol(FCurveLine[std::size_t((FCount - 1) / 2)]);
        symbol(FCurveLine[std::size_t(FCount - 1)]);
        break;
    case gsd_Left:
        symbol(FCurveLine[0]);
        break;
    case gsd_Center:
        symbol(FCurveLine[std::size_t((FCount - 1) / 2)]);
        break;
    case gsd_Right:
        symbol(FCurveLine[std::size_t(FCount - 1)]);
        break;
    }
}

void TDrawCurve::Paint_Spikes(QPainter &Canvas, int32_t SelMode, bool IsExternal)
{
    TCurveColorRec color;
    Setup_Pen(Canvas, SelMode, color, IsExternal);
    if (FGraph->IsPolar()) {
        for (int32_t i = 0; i < FCount; ++i)
            DrawLinePts(Canvas, FPol, FCurveLine[std::size_t(i)]);
    } else {
        // Spikes start at the bottom of the graph or at the origin pixel found during mapping, so
        // in the second case they can point up or down.
        const int32_t baseY =
            FGraph->StyleLayout().FCurves.BarFromBottom ? FGraph->GraphRect().Bottom : FPol.Y;
        for (int32_t i = 0; i < FCount; ++i) {
            const TPoint &P = FCurveLine[std::size_t(i)];
            DrawLineXY(Canvas, P.X, baseY, P.X, P.Y);
        }
    }
    if (FHaveSymbols)
        Draw_Symbols(Canvas, color);
}

// Draws one bar between baseY and top, which may lie on either side of each other. aPenSolid
// tracks the pen style across calls, so the pen is changed at most once per curve.
void TDrawCurve::Draw_Bar(QPainter &Canvas, int32_t x, int32_t left, int32_t right, int32_t top,
                          int32_t baseY, bool aFilled, bool aEmphasised, bool &aPenSolid)
{
    const auto makeSolid = [&] {
        if (!aPenSolid) {
            Set_PenStyle(Canvas, Qt::SolidLine);
            aPenSolid = true;
        }
    };
    // Too narrow for a rectangle, so the bar becomes a vertical line at the point itself. Plain
    // filled bars run with no pen, and without makeSolid this line would not show.
    if (right - left < 2) {
        if (aFilled)
            makeSolid();
        DrawLineXY(Canvas, x, baseY, x, top);
        return;
    }
    // Fills keep the platform's exclusive right and bottom edges.
    const QRect r = QRect(QPoint(std::min(left, right), std::min(top, baseY)),
                          QPoint(std::max(left, right) - 1, std::max(top, baseY) - 1));
    if (aFilled && aEmphasised) {
        makeSolid();
        Canvas.fillRect(r, Canvas.brush());
        const QPen pen = Canvas.pen();
        Canvas.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so it is shrunk by one to keep the frame on the filled area.
        Canvas.drawRect(r.adjusted(0, 0, -1, -1));
        Canvas.setBrush(QBrush(pen.color()));
    } else if (aFilled) {
        Canvas.fillRect(r, Canvas.brush());
    } else {
        int32_t c = aEmphasised ? 1 : 0;
        // The extra pixel on the left edge must point away from the base, so its sign flips for
        // bars that hang below it. With base 100, top 40 runs to 39 and top 160 runs to 161.
        if (top > baseY)
            c = -c;
        DrawLineXY(Canvas, left, baseY, left, top - c);
        DrawLineXY(Canvas, left, top, right, top);
        DrawLineXY(Canvas, right, top, right, baseY);
    }
}

void TDrawCurve::Paint_Bars(QPainter &Canvas, int32_t SelMode, bool IsExternal)
{
    TCurveColorRec color;
    // Passes 0 instead of SelMode, so selection never changes the pen width or fades the pen here;
    // bars show it through their fill and outline.
    Setup_Pen(Canvas, 0, color, IsExternal);
    const TStyleCurveRec &st = FGraph->StyleLayout().FCurves;
    const bool emphasised = SelMode != 0;
    const bool filled = st.BarType == cbt_Filled;
    bool penSolid = true;
    if (filled) {
        Set_PenWidth(Canvas, 1);
        if (emphasised) {
            Set_PenStyle(Canvas, Qt::SolidLine);
            Canvas.setBrush(QBrush(ToQColor(color.C)));
        } else {
            // Plain filled bars have no outline. penSolid records this so that Draw_Bar can bring
            // the pen back for bars drawn as a single line.
            Set_PenStyle(Canvas, Qt::NoPen);
            penSolid = false;
            Canvas.setBrush(QBrush(ToQColor(FadeColor(color.C, 230, 0.5))));
        }
    } else {
        Canvas.setBrush(Qt::NoBrush);
        Canvas.setPen(PlatformPen(color.C, 1, Qt::SolidLine));
    }
    const TRect &GR = FGraph->GraphRect();
    const int32_t baseY = st.BarFromBottom ? GR.Bottom : FPol.Y;
    const auto x = [&](int32_t i) { return FCurveLine[std::size_t(i)].X; };
    const auto bar = [&](int32_t i, int32_t left, int32_t right) {
        Clamp_Int(GR.Left, GR.Right, left);
        Clamp_Int(GR.Left, GR.Right, right);
        Draw_Bar(Canvas, x(i), left, right, FCurveLine[std::size_t(i)].Y, baseY, filled,
                 emphasised, penSolid);
    };
    // A lone point has no neighbour to take a width from, so the graph's spacer is used on both
    // sides.
    if (FCount == 1) {
        bar(0, x(0) - FSpacer, x(0) + FSpacer);
    } else {
        const int32_t n = FCount - 1;
        // Each bar reaches halfway to its neighbours, less one pixel for a gap; the end bars
        // mirror their only neighbour's half distance. For x at 100, 110 and 130 the bars span 96
        // to 104, 106 to 119 and 121 to 139, before they are held to the graph's edges.
        int32_t h = (x(1) - x(0)) / 2;
        bar(0, x(0) - h + 1, x(0) + h - 1);
        h = (x(n) - x(n - 1)) / 2;
        bar(n, x(n) - h + 1, x(n) + h - 1);
        for (int32_t i = 1; i < n; ++i)
            bar(i, x(i) - (x(i) - x(i - 1)) / 2 + 1, x(i) + (x(i + 1) - x(i)) / 2 - 1);
    }
    // All items share one painter, and the list restores it only after the last of them, so the
    // missing pen or brush set above is not left behind for the next item.
    Set_PenStyle(Canvas, Qt::SolidLine);
    QBrush b = Canvas.brush();
    b.setStyle(Qt::SolidPattern);
    Canvas.setBrush(b);
}

void TDrawCurve::Paint_LineManu(QPainter &Canvas, int32_t SelMode, bool IsExternal)
{
    TCurveColorRec color;
    Setup_Pen(Canvas, SelMode, color, IsExternal);
    Draw_Polyline(Canvas, FCurveLine.data(), FCount);
    if (!HasManuPoints())
        return;
    const int32_t w = FPenWidth;
    Canvas.setBrush(QBrush(Qt::yellow));
    Canvas.setPen(PlatformPen(FPenColor, 1, Qt::SolidLine));
    TRect R = FGraph->GraphRect();
    // Markers need their centre at least two pixels inside the graph. A rectangle from 0 to 100
    // accepts 2 to 98, both included.
    R = {R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2};
    const int32_t n = w < 1 ? 3 : w + 2;
    for (int32_t i = 0; i < FCountManu && i < int32_t(FCurveManu.size()); ++i) {
        const TPoint &P = FCurveManu[std::size_t(i)].P;
        if (P.X >= R.Left && P.X <= R.Right && P.Y >= R.Top && P.Y <= R.Bottom)
            Draw_CurveSymbol(Canvas, cst_circle, P.X, P.Y, n);
    }
}

// ---------------------------------------------------------------------------
// The list

TDrawCurveList::TDrawCurveList(TKGraph_Base *aGraph) : FGraph(aGraph) {}

// Items stay allocated for reuse and only FCount drops to 0. All of them are reset, spare ones
// too, so none keeps a pointer to a curve that may be deleted afterwards.
void TDrawCurveList::Clear()
{
    FCount = 0;
    FRemoved.clear();
    FPlacesKnown = false;
    FPlaces.clear();
    for (auto &item : FItems)
        item->Reset({}, true, nullptr);
}

// The list owns the returned item. Its address survives later adds, sorts and removals, because
// those move only the owning pointers, but the item is handed out again once it has been removed
// or the list cleared.
TDrawCurve *TDrawCurveList::Add_DrawCurve(const TPoint &Pol, bool IsMainCurve, bool HasDots,
                                          TCurveDataGraph *CD)
{
    // Must come first: it lowers FCount, which decides the slot used below, and the places in
    // FRemoved are only valid for the old order.
    Drop_Removed();
    FPlacesKnown = false;
    if (std::size_t(FCount) < FItems.size() && !HasDots) {
        TDrawCurve *item = FItems[std::size_t(FCount)].get();
        item->Reset(Pol, IsMainCurve, CD);
        ++FCount;
        return item;
    }
    auto item = std::make_unique<TDrawCurve>(FGraph, Pol, IsMainCurve, HasDots, CD);
    TDrawCurve *p = item.get();
    if (std::size_t(FCount) < FItems.size())
        FItems[std::size_t(FCount)] = std::move(item);
    else
        FItems.push_back(std::move(item));
    ++FCount;
    return p;
}

void TDrawCurveList::MapGraphData_Cartesian(const TCurveDataListGraph &CDs, TAxisTypes xAxisType,
                                            TAxisTypes zAxisType, TBodeTypes BodeType,
                                            const TMinMaxRec &xRange, const TMinMaxRec &zRange,
                                            double xLigCenter, double zLigCenter,
                                            TCurveOutlineTypes /*CurveOutline*/,
                                            const TRect &GraphRect, const TRect &GraphRectClip)
{
    // One point per pixel column plus the last point of the run.
    const int64_t width = int64_t(GraphRect.Right) - GraphRect.Left + 1;
    // A graph from 0 to 799 gives 802 points of room. The 64-bit width and the clamp keep an
    // extreme or reversed rectangle from asking for a huge or negative size.
    const std::size_t room = std::size_t(std::clamp<int64_t>(width, 0, 1 << 20) + 2);
    for (int32_t i = 0; i < CDs.Get_NumCurves(); ++i) {
        TCurveDataGraph *CD = CDs.TCurveDataListBase::Get_Curve(i);
        // Skipped curves get no item, so a place in this list need not match the index in CDs.
        if (!CD->ValidData() || CD->CurvePaintStyle().Hide)
            continue;
        TPoint base;
        Get_OriginPixel(GraphRect, xRange, zRange, zAxisType, xAxisType, zLigCenter, xLigCenter,
                        base);
        const auto map = [&](bool aMain, int32_t aComp, const TMinMaxRec &aRange) {
            TDrawCurve *item = Add_DrawCurve(base, aMain, false, CD);
            std::vector<TPoint> &buf = item->LineBuffer();
            if (buf.capacity() < room)
                buf.reserve(room);
            int32_t n = 0;
            // Only the first component uses the chosen z axis type; the second is always mapped on
            // a linear scale.
            Map_CurveCartesian(GraphRect, GraphRectClip, xRange, n, buf, *CD, aComp, BodeType,
                               aComp == 1 ? zAxisType : dat_lin, xAxisType, zLigCenter,
                               xLigCenter, aRange);
            item->FixCurveLine(n);
            item->Check_DrawDimmed();
        };
        map(true, 1, zRange);
        if (CD->IsVector() && BodeType_IsDual(BodeType))
            map(false, 2, Get_PhaseRange(BodeType, zRange));
    }
}

void TDrawCurveList::MapGraphData_Polar(const TCurveDataListGraph &CDs, TAxisTypes zAxisType,
                                        TBodeTypes BodeType, const T4Point &Pol,
                                        const TMinMaxRec &zRange, double zLigCenter,
                                        TCurveOutlineTypes /*CurveOutline*/,
                                        const TRect &GraphRect)
{
    for (int32_t i = 0; i < CDs.Get_NumCurves(); ++i) {
        TCurveDataGraph *CD = CDs.TCurveDataListBase::Get_Curve(i);
        if (!CD->ValidData() || CD->CurvePaintStyle().Hide)
            continue;
        const TPoint base{Pol.X0, Pol.Y0};
        const auto map = [&](bool aMain, int32_t aComp, const TMinMaxRec &aRange) {
            TDrawCurve *item = Add_DrawCurve(base, aMain, false, CD);
            std::vector<TPoint> &buf = item->LineBuffer();
            Map_CurvePolar(GraphRect, Pol, aRange, buf, *CD, aComp, BodeType,
                           aComp == 1 ? zAxisType : dat_lin, zLigCenter);
            // The whole buffer counts as this curve's points, so Map_CurvePolar must leave nothing
            // in it from the item's earlier use.
            item->FixCurveLine(int32_t(buf.size()));
            item->Check_DrawDimmed();
        };
        map(true, 1, zRange);
        if (CD->IsVector() && BodeType_IsDual(BodeType))
            map(false, 2, Get_PhaseRange(BodeType, zRange));
    }
}

// Without a selection, or with DrawNonBold, all items are painted normally in list order.
// Otherwise selected curves go last so that they lie on top. In dimmed mode the others fade (-1)
// and the selected stay normal (0); if not, the others stay normal and the selected are
// highlighted (1).
void TDrawCurveList::Paint(QPainter &Canvas, bool DrawNonBold, bool HasSel, bool IsExternal)
{
    Drop_Removed();
    Canvas.save();
    if (DrawNonBold || !HasSel) {
        for (int32_t i = 0; i < FCount; ++i)
            Items(i)->Paint(Canvas, 0, IsExternal);
    } else {
        const bool dimmed = FGraph->StyleLayout().FCurves.DrawDimmed ||
                            CurveDefaults.CurveSelDrawType == csd_Dimmed;
        // The selection is read once, so both passes agree and each item is painted exactly once.
        std::vector<bool> sel(static_cast<std::size_t>(FCount));
        for (int32_t i = 0; i < FCount; ++i)
            sel[std::size_t(i)] = Items(i)->IsSelected();
        for (int32_t i = 0; i < FCount; ++i)
            if (!sel[std::size_t(i)])
                Items(i)->Paint(Canvas, dimmed ? -1 : 0, IsExternal);
        for (int32_t i = 0; i < FCount; ++i)
            if (sel[std::size_t(i)])
                Items(i)->Paint(Canvas, dimmed ? 0 : 1, IsExternal);
    }
    Canvas.restore();
}

// Moves the first selected item it finds to the end of the items in use, where it is painted last
// among equals, and then stops.
void TDrawCurveList::SortOnLastSelected()
{
    Drop_Removed();
    FPlacesKnown = false;
    for (int32_t i = 0; i < FCount; ++i)
        if (Items(i)->IsSelected()) {
            auto item = std::move(FItems[std::size_t(i)]);
            FItems.erase(FItems.begin() + i);
            // After the erase, index FCount - 1 lies behind the remaining live items and before
            // the spares. With A B C D in use and B selected, the order becomes A C D B.
            FItems.insert(FItems.begin() + (FCount - 1), std::move(item));
            return;
        }
}

bool TDrawCurveList::IsPixPointOnCurveManu(const TPoint & /*P*/, TCurveDataGraph *& /*CD*/) const
{
    return false;
}

// Empties the curve's items at once, so its pointer is no longer held, but leaves the gaps for
// Drop_Removed. Places stay valid meanwhile, so removing many curves in a row needs one lookup
// table and one compaction.
void TDrawCurveList::Remove_Curve(const TCurveDataGraph *CD)
{
    if (FCount == 0)
        return;
    Find_Places();
    const auto [first, last] = FPlaces.equal_range(CD);
    // A dual plot can give one curve two items, so every place filed under it is handled.
    for (auto it = first; it != last; ++it) {
        FItems[std::size_t(it->second)]->Reset({}, true, nullptr);
        FRemoved.push_back(it->second);
    }
    // Forgetting the places keeps a repeated call from listing them in FRemoved twice, which
    // Drop_Removed depends on.
    FPlaces.erase(first, last);
}

// Places in FRemoved are always below FCount, because FCount changes only when that list is empty
// or being emptied.
std::vector<bool> TDrawCurveList::Removed_Marks() const
{
    std::vector<bool> removed(std::size_t(FCount), false);
    for (int32_t i : FRemoved)
        removed[std::size_t(i)] = true;
    return removed;
}

// Builds the curve-to-place table when it is first needed. Anything that adds, moves or compacts
// items clears FPlacesKnown; Remove_Curve does not, since it shifts nothing.
void TDrawCurveList::Find_Places() const
{
    if (FPlacesKnown)
        return;
    FPlaces.clear();
    FPlaces.reserve(std::size_t(FCount));
    const std::vector<bool> removed = Removed_Marks();
    for (int32_t i = 0; i < FCount; ++i)
        if (!removed[std::size_t(i)])
            FPlaces.emplace(FItems[std::size_t(i)]->Curve(), i);
    FPlacesKnown = true;
}

// Closes the gaps in one pass, keeps the order of the remaining items and puts the removed ones
// behind them as spares. Removing B from A B C D gives A C D B with FCount 3, and B is reused by a
// later add.
void TDrawCurveList::Drop_Removed() const
{
    if (FRemoved.empty())
        return;
    const std::vector<bool> removed = Removed_Marks();
    std::vector<std::unique_ptr<TDrawCurve>> spare;
    spare.reserve(FRemoved.size());
    int32_t kept = 0;
    for (int32_t i = 0; i < FCount; ++i) {
        auto &item = FItems[std::size_t(i)];
        if (removed[std::size_t(i)])
            spare.push_back(std::move(item));
        else
            FItems[std::size_t(kept++)] = std::move(item);
    }
    std::move(spare.begin(), spare.end(), FItems.begin() + kept);
    FCount = kept;
    FRemoved.clear();
    FPlacesKnown = false;
}
