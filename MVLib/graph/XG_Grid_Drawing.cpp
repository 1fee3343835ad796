/*
 * Collects a graph's grid lines, ticks and axis texts in pixels, paints them, and uses the same
 * lines to snap a value to the grid. Size_Initialize empties a line list and fixes its tick length
 * and colour, so it comes before the Add calls. Lines may carry axis values, which the snapping
 * functions at the end look up around a pixel. Axis texts are measured, moved into bounds and
 * sorted at the first paint after a change; painting then leaves out numbers that would run into
 * others, with the main level served first.
 */
#include "MVLib/graph/XG_Grid_Drawing.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Utils_Draw.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

int32_t Nearest(double v)
{
    return Round_Int(v);
}

// Texts meet when their boxes share a pixel, right and bottom exclusive.
bool RectsMeet(const TRect &a, const TRect &b)
{
    // Boxes from 0 to 10 and from 10 to 20 only touch: the larger left edge, 10, is not below the
    // smaller right edge, 10.
    return std::max(a.Left, b.Left) < std::min(a.Right, b.Right) &&
           std::max(a.Top, b.Top) < std::min(a.Bottom, b.Bottom);
}


// The stipple of a thin anti-aliased line: pen and background pixels at half
// steps, as dash lengths in pen widths.
QList<qreal> DashPatternOf(TGraphPenStyleTypes s)
{
    // The entries alternate between dash and gap, and Qt expects an even count. gps_DashDot
    // repeats after 1.5 + 0.5 + 0.5 + 0.5 = 3 pixels with a pen of width 1.
    switch (s) {
    case gps_Dash:
        return {1.5, 1.0};
    case gps_Dot:
        return {0.5, 0.5};
    case gps_DashDot:
        return {1.5, 0.5, 0.5, 0.5};
    case gps_DashDotDot:
        return {1.5, 0.5, 0.5, 0.5, 0.5, 0.5};
    case gps_Solid:
        break;
    }
    return {};
}

void DrawCircle(QPainter &Canvas, const T4Point &Pt)
{
    Draw_PolarCircle(Canvas, Pt, false);
}

} // namespace

// ---------------------------------------------------------------------------
// TGridLine

TGridLine::TGridLine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool anIsArc,
                     bool anForceSolid)
    : Pt{X0, Y0, X1, Y1}, IsArc(anIsArc), ForceSolid(anForceSolid)
{}

TGridLine::TGridLine(double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool anIsArc,
                     bool anForceSolid)
    : TGridLine(X0, Y0, X1, Y1, anIsArc, anForceSolid)
{
    FValues = {V};
}

TGridLine::TGridLine(double VL, double VR, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                     bool anIsArc, bool anForceSolid)
    : TGridLine(X0, Y0, X1, Y1, anIsArc, anForceSolid)
{
    // Index 0 gives VL and index 1 gives VR, the slot that Find_GridLinesBracketY selects with its
    // Index. IsHorizWithValue passes over a line with two values.
    FValues = {VL, VR};
}

TGridLine *TGridLine::Create_Right(double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                                   bool anIsArc, bool anForceSolid)
{
    auto *L = new TGridLine(V, X0, Y0, X1, Y1, anIsArc, anForceSolid);
    // The value of a right tick still sits at index 0; this flag is what IsRightTick looks for.
    L->IsRight = true;
    return L;
}

// HV names the axis whose value the line marks, not the way the line runs: an upright line (X0 ==
// X1) marks an x position and gives hv_Horiz. A single point counts as hv_Horiz too, since that
// test comes first. For a slanted line the result is false and HV is left unset.
bool TGridLine::HVType(THorizVertTypes &HV) const
{
    if (Pt.X0 == Pt.X1) {
        HV = hv_Horiz;
        return true;
    }
    if (Pt.Y0 == Pt.Y1) {
        HV = hv_Vert;
        return true;
    }
    return false;
}

double TGridLine::Get_Value(int32_t Index) const
{
    // An index without a value gives 0 instead of an error, so callers that must tell the two
    // apart check NumValues first.
    if (Index < 0 || Index >= NumValues())
        return 0;
    return FValues[size_t(Index)];
}

// ---------------------------------------------------------------------------
// TDrawGridList

TDrawGridList::TDrawGridList(TKGraph_Base *aGraph) : FGraph(aGraph) {}

void TDrawGridList::Size_Initialize()
{
    Clear();
    const int32_t side = std::min(FGraph->GraphRectWidth(), FGraph->GraphRectHeight());
    // The tick is a quarter of the spacer, at most a fortieth of the shorter side and at least 1
    // pixel. A spacer of 60 in a 600 by 400 rectangle gives min(15, 10) = 10; a side below 40
    // divides to 0 and is raised to 1.
    FTickSize = std::max(std::min(FGraph->Get_Spacer() / 4, side / 40), 1);
    // The colour record is fetched here and Paint uses this stored one, so a new grid colour shows
    // only after another call.
    FGridLineColor = FGraph->Get_GridLineColor(FGridLineType);
}

// The line has no values until the caller sets FValues. Frames and second ticks stay without them,
// so the snapping filters pass over them.
TGridLine *TDrawGridList::Add_Plain(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool ForceSolid)
{
    auto *L = new TGridLine(X0, Y0, X1, Y1, false, ForceSolid);
    Add(L);
    return L;
}

// Stores either the whole segment or a short tick at both of its ends, and is the common path of
// the three Add_Line overloads. V may be empty.
void TDrawGridList::Add_Segments(const TZahlVector &V, int32_t X0, int32_t Y0, int32_t X1,
                                 int32_t Y1, TGridTickTypes Tick, bool ForceSolid)
{
    if (Tick == gtt_Line) {
        Add_Plain(X0, Y0, X1, Y1, ForceSolid)->FValues = V;
        return;
    }
    // Each tick runs from its end point into the segment, whichever way the
    // segment is drawn.
    const int32_t T = FTickSize;
    TGridLine *first;
    if (Y0 == Y1) {
        // The sign of t follows the direction. With T = 5, a segment from 100 to 300 gives ticks
        // 100 to 105 and 295 to 300; from 300 to 100 it gives 300 to 295 and 105 to 100.
        const int32_t t = X1 < X0 ? -T : T;
        first = Add_Plain(X0, Y0, Int_Add(X0, t), Y0, ForceSolid);
        Add_Plain(Int_Sub(X1, t), Y1, X1, Y1, ForceSolid);
    } else if (X0 == X1) {
        // Here t counts upward, against the rows. From Y0 = 200 to Y1 = 50 with T = 5 the ticks
        // run from 200 to 195 and from 55 to 50.
        const int32_t t = Y1 > Y0 ? -T : T;
        first = Add_Plain(X0, Y0, X0, Int_Sub(Y0, t), ForceSolid);
        Add_Plain(X1, Int_Add(Y1, t), X1, Y1, ForceSolid);
    } else {
        // The row difference is negated to get an angle with y pointing up, and dy is subtracted
        // again to go back to rows. From (0, 100) to (100, 0) with T = 10, dx and dy are both 7,
        // so the ticks are (0, 100) to (7, 93) and (93, 7) to (100, 0).
        const double t = std::atan2(double(Y0 - Y1), double(X1 - X0));
        const int32_t dx = Nearest(T * std::cos(t)), dy = Nearest(T * std::sin(t));
        first = Add_Plain(X0, Y0, Int_Add(X0, dx), Int_Sub(Y0, dy), ForceSolid);
        Add_Plain(Int_Sub(X1, dx), Int_Add(Y1, dy), X1, Y1, ForceSolid);
    }
    // Only the first tick carries the values, so one grid line is not offered twice to the
    // snapping.
    first->FValues = V;
}

void TDrawGridList::Add_Line(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick,
                             bool ForceSolid)
{
    Add_Segments({}, X0, Y0, X1, Y1, Tick, ForceSolid);
}

void TDrawGridList::Add_Line(double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                             TGridTickTypes Tick, bool ForceSolid)
{
    Add_Segments({V}, X0, Y0, X1, Y1, Tick, ForceSolid);
}

void TDrawGridList::Add_Line(double VL, double VR, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                             TGridTickTypes Tick, bool ForceSolid)
{
    Add_Segments({VL, VR}, X0, Y0, X1, Y1, Tick, ForceSolid);
}

void TDrawGridList::Add_Tickes_Right(double V, int32_t X0, int32_t Y0, bool ForceSolid)
{
    // The tick runs to the left from X0, which puts it inside a right-hand axis.
    Add(TGridLine::Create_Right(V, X0, Y0, Int_Sub(X0, FTickSize), Y0, false, ForceSolid));
}

void TDrawGridList::Add_Rect(const TRect &R, bool ForceSolid)
{
    Add_Plain(R.Left, R.Bottom, R.Right, R.Bottom, ForceSolid);
    Add_Plain(R.Right, R.Top, R.Right, R.Bottom, ForceSolid);
    Add_Plain(R.Left, R.Top, R.Left, R.Bottom, ForceSolid);
    Add_Plain(R.Left, R.Top, R.Right, R.Top, ForceSolid);
}

// Stores the arc itself, or ticks where it meets the horizontal and vertical lines through the
// centre. For the arc, the line keeps centre, radius and polar type in place of two end points,
// and Paint tells the two apart by IsArc.
void TDrawGridList::Add_Arc(const TPoint &P0, int32_t R0, TGraphPolarTypes PolarType,
                            TGridTickTypes Tick, bool ForceSolid)
{
    const int32_t cx = P0.X, cy = P0.Y;
    if (Tick == gtt_Line) {
        Add(new TGridLine(cx, cy, R0, PolarType, true, ForceSolid));
        return;
    }
    // d is half a tick, kept at 1 or more because T / 2 is 0 for a tick of 1 pixel.
    const int32_t T = FTickSize, d = std::max(1, T / 2);
    const int32_t xl = Int_Sub(cx, R0), xr = Int_Add(cx, R0);
    const int32_t yt = Int_Sub(cy, R0), yb = Int_Add(cy, R0);
    switch (PolarType) {
    case dpt_Full:
        // On a full circle the ticks are centred on the crossing points. With centre (100, 100),
        // radius 50 and T = 6, the left one runs from (50, 103) to (50, 97).
        Add_Plain(xl, Int_Add(cy, d), xl, Int_Sub(cy, d), ForceSolid);
        Add_Plain(xr, Int_Add(cy, d), xr, Int_Sub(cy, d), ForceSolid);
        Add_Plain(Int_Sub(cx, d), yt, Int_Add(cx, d), yt, ForceSolid);
        Add_Plain(Int_Sub(cx, d), yb, Int_Add(cx, d), yb, ForceSolid);
        break;
    case dpt_SemiHi:
        // A half circle ends at its diameter, so the side ticks start there and go their full
        // length into the drawn half: from (50, 100) to (50, 94) in the same example.
        Add_Plain(xl, cy, xl, Int_Sub(cy, T), ForceSolid);
        Add_Plain(xr, cy, xr, Int_Sub(cy, T), ForceSolid);
        Add_Plain(Int_Sub(cx, d), yt, Int_Add(cx, d), yt, ForceSolid);
        break;
    case dpt_SemiLo:
        Add_Plain(xl, cy, xl, Int_Add(cy, T), ForceSolid);
        Add_Plain(xr, cy, xr, Int_Add(cy, T), ForceSolid);
        Add_Plain(Int_Sub(cx, d), yb, Int_Add(cx, d), yb, ForceSolid);
        break;
    }
}

// Xi, Yi and Xr, Yr are the inner and outer ends as offsets from the centre, with y pointing up.
// The upper half subtracts them from the row and the lower half adds them, so on a full circle one
// call gives a line and its mirror image.
void TDrawGridList::Add_Radial(const T4Point &Pol, double cosphi, double sinphi, int32_t Xi,
                               int32_t Yi, int32_t Xr, int32_t Yr, bool IsTick)
{
    const int32_t cx = Pol.X0, cy = Pol.Y0;
    const TGraphPolarTypes t = Pol.PolarType();
    const bool upper = t == dpt_Full || t == dpt_SemiHi;
    const bool lower = t == dpt_Full || t == dpt_SemiLo;
    const int32_t xo = Int_Add(cx, Xr);
    if (IsTick) {
        // A tick starts at the outer end and goes towards the centre. With centre (100, 100),
        // outer offset (30, 40), cosine 0.6, sine 0.8 and a tick size of 5, the upper one runs
        // from (130, 60) to (127, 64) and the lower one from (130, 140) to (127, 136).
        const int32_t dx = Nearest(FTickSize * cosphi), dy = Nearest(FTickSize * sinphi);
        if (upper)
            Add_Plain(xo, Int_Sub(cy, Yr), Int_Sub(xo, dx), Int_Add(Int_Sub(cy, Yr), dy), false);
        if (lower)
            Add_Plain(xo, Int_Add(cy, Yr), Int_Sub(xo, dx), Int_Sub(Int_Add(cy, Yr), dy), false);
        return;
    }
    const int32_t xi = Int_Add(cx, Xi);
    if (upper)
        Add_Plain(xo, Int_Sub(cy, Yr), xi, Int_Sub(cy, Yi), false);
    if (lower)
        Add_Plain(xo, Int_Add(cy, Yr), xi, Int_Add(cy, Yi), false);
}

void TDrawGridList::Paint(QPainter &aCanvas, TBitmap32 *Bmp) const
{
    const TGridLineColorRec &C = FGridLineColor;
    if (Count() == 0 || C.PaintType == gp_Transparent)
        return;
    aCanvas.save();
    // In merge mode a pixel is combined bit by bit with what lies beneath it, so the result
    // depends on what was painted before.
    aCanvas.setCompositionMode(C.PaintType == gp_Merge ? QPainter::RasterOp_NotSourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
    aCanvas.setBackgroundMode(Qt::TransparentMode);
    aCanvas.setBrush(Qt::NoBrush);
    const bool thin = C.Penwidth <= 1;
    // Bmp is only tested for null here; the drawing itself goes through aCanvas. Merge mode and
    // pens wider than 1 stay without anti-aliasing.
    const bool smooth = thin && Bmp != nullptr && C.PaintType != gp_Merge;
    const QColor color = Color_ToQColor(C.C);
    for (int32_t i = 0; i < Count(); ++i) {
        const TGridLine &L = *Line(i);
        const bool solid = L.ForceSolid || C.Style == gps_Solid;
        QPen pen(color);
        // In Qt a width of 0 means a cosmetic pen, so the width is raised to 1.
        pen.setWidth(std::max(C.Penwidth, 1));
        if (smooth) {
            pen.setWidthF(1.0);
            // Other caps would lengthen each dash at both ends and close the half-pixel gaps of
            // the pattern.
            pen.setCapStyle(Qt::FlatCap);
            if (!solid)
                pen.setDashPattern(DashPatternOf(C.Style));
        } else {
            pen.setCapStyle(thin ? Qt::SquareCap : Qt::RoundCap);
            pen.setStyle(solid ? Qt::SolidLine : PenStyle_ToQt(C.Style));
        }
        aCanvas.setPen(pen);
        aCanvas.setRenderHint(QPainter::Antialiasing, smooth);
        if (L.IsArc) {
            DrawCircle(aCanvas, L.Pt);
        } else if (smooth) {
            // Pixel centres, the end pixel included.
            const QPointF a(L.Pt.X0 + 0.5, L.Pt.Y0 + 0.5), b(L.Pt.X1 + 0.5, L.Pt.Y1 + 0.5);
            const QPointF d = b - a;
            const double len = std::hypot(d.x(), d.y());
            // Half a pixel is added at both ends, as the flat cap adds nothing. Columns 10 to 20
            // have centres 10.5 and 20.5, and the line drawn from 10 to 21 covers all eleven
            // pixels. A line of zero length gets a fixed half step to each side, which avoids a
            // division by zero and leaves one pixel.
            const QPointF e = len > 0 ? d * (0.5 / len) : QPointF(0.5, 0);
            aCanvas.drawLine(a - e, b + e);
        } else {
            // The square cap of a one-pixel pen sets both end pixels.
            aCanvas.drawLine(L.Pt.X0, L.Pt.Y0, L.Pt.X1, L.Pt.Y1);
        }
    }
    aCanvas.restore();
}

// ---------------------------------------------------------------------------
// TAxisLegend

void TAxisLegend::Setup(const TKGraph_Base &Graph)
{
    // LegendType must be set before this call, as it selects the font data. Height, style and size
    // are taken when the text is added, while Set_LegendFont asks the graph for the font name at
    // each use.
    FParams.H = Graph.Get_FontHeight(FParams.LegendType);
    FParams.FontStyle = Graph.Get_FontStyle(FParams.LegendType);
    FParams.FontSize = Graph.Get_FontSize(FParams.LegendType);
    const TColor bk = Graph.Get_BkGroundColor(FParams.IsInside ? gbk_GraphRect : gbk_BkGround).C;
    // A colour equal to the background would make the text invisible, so it is replaced just like
    // an automatic one. The background compared is the one the text stands on, inside the graph
    // rectangle or outside it.
    if (FParams.FontStyle.ColorAuto || ColorToRGB(FParams.FontStyle.Color) == ColorToRGB(bk))
        FParams.FontStyle.Color = Get_ContrastColor(bk);
}

void TAxisLegend::Calc_TextExtent(QPainter &aCanvas)
{
    // A text is measured once and keeps its extent. The canvas must already have the text's font,
    // which Measure_AndSort sets just before. An empty text has no width and is simply measured
    // again.
    if (!FTextExtent.isEmpty())
        return;
    const QFontMetrics fm = aCanvas.fontMetrics();
    FTextExtent = QSize(fm.horizontalAdvance(FParams.S), fm.height());
    FParams.TextExtent = FTextExtent;
}

// Gives the box used for sorting and for the overlap tests. Alignment 2 ends the text at X, 6
// centres it on X, and other values start it there. Calc_TextExtent must have run first.
TRect TAxisLegend::Get_TextRect() const
{
    const int32_t w = FTextExtent.width();
    TRect r;
    r.Top = FParams.Y;
    r.Bottom = Int_Add(Int_Add(FParams.Y, FTextExtent.height()), 3);
    switch (FParams.HorizAlign) {
    case 2:
        r.Right = FParams.X;
        r.Left = Int_Sub(FParams.X, w);
        break;
    case 6:
        r.Left = Int_Sub(FParams.X, w / 2);
        r.Right = Int_Add(FParams.X, w / 2);
        break;
    default:
        r.Left = FParams.X;
        r.Right = Int_Add(FParams.X, w);
        break;
    }
    // The margin of 2 on both boxes keeps neighbouring numbers at least 4 pixels apart. A text of
    // 40 by 12 centred on X = 100 at Y = 50 gets columns 78 to 122 and rows 48 to 67.
    return {Int_Sub(r.Left, 2), Int_Sub(r.Top, 2), Int_Add(r.Right, 2), Int_Add(r.Bottom, 2)};
}

bool TAxisLegend::IsNumGridLevel(TSet<TGraphGridLevelTypes> GridLevels) const
{
    return FParams.LegendType == glg_Numbers && GridLevels.contains(FParams.GridLevel);
}

// ---------------------------------------------------------------------------
// TDrawAxisLegendList

namespace {

// Measuring and painting both go through here, so the measured extent fits the painted text. The
// size is kept at 1 or more because Qt does not accept a point size of 0 or less.
void Set_LegendFont(QPainter &aCanvas, const TKGraph_Base &Graph, const TGraphLegendDrawRec &P)
{
    QFont f(Graph.Get_FontName());
    f.setPointSize(std::max(P.FontSize, 1));
    f.setBold(P.FontStyle.StyleSet.contains(gfsBold));
    f.setItalic(P.FontStyle.StyleSet.contains(gfsItalic));
    f.setUnderline(P.FontStyle.StyleSet.contains(gfsUnderline));
    aCanvas.setFont(f);
    aCanvas.setPen(Color_ToQColor(P.FontStyle.Color));
}

} // namespace

void TDrawAxisLegendList::Clear()
{
    TObjList::Clear();
    FHasDrawMeasures = false;
    // The bounds go with the texts, so Set_NumberBounds has to be called again after a Clear.
    FHasNumberBounds = false;
}

void TDrawAxisLegendList::Set_NumberBounds(int32_t aLeft, int32_t aRight)
{
    FHasNumberBounds = true;
    FNumberLeft = aLeft;
    FNumberRight = aRight;
    // Makes the next Paint run Measure_AndSort again, which is where the bounds are applied.
    FHasDrawMeasures = false;
}

// Moves horizontal numbers sideways into the bounds by changing their X for good; wider bounds set
// later do not bring them back. It needs the measured extents.
void TDrawAxisLegendList::Keep_NumbersInBounds()
{
    if (!FHasNumberBounds)
        return;
    for (int32_t i = 0; i < Count(); ++i) {
        TGraphLegendDrawRec &P = Legend(i)->FParams;
        if (P.LegendType != glg_Numbers || P.IsVertical)
            continue;
        const int32_t w = Legend(i)->FTextExtent.width();
        int32_t left = P.X;
        if (P.HorizAlign == 2)
            left = Int_Sub(P.X, w);
        else if (P.HorizAlign == 6)
            left = Int_Sub(P.X, w / 2);
        const int32_t right = Int_Add(left, w);
        // The right edge first: a number wider than the bounds keeps its start.
        int32_t shift = 0;
        // With bounds 0 to 200, a number 40 wide centred on 190 ends at 210 and moves by -10 to X
        // = 180. One 250 wide runs from 65 to 315; a shift of -115 would start it at -50, so the
        // next test replaces it with -65 and it starts at 0.
        if (right > FNumberRight)
            shift = Int_Sub(FNumberRight, right);
        if (Int_Add(left, shift) < FNumberLeft)
            shift = Int_Sub(FNumberLeft, left);
        P.X = Int_Add(P.X, shift);
    }
}

void TDrawAxisLegendList::AddLegend(int32_t X, int32_t Y, int32_t W, int32_t HorizAlign,
                                    bool IsInside, const QString &LegendStr,
                                    TGraphLegendItemTypes ItemType, bool IsVertical)
{
    TGraphLegendDrawRec P;
    P.ItemType = ItemType;
    // The range test relies on the axis item types being consecutive in the enumeration. The
    // legend type found here selects the font in Setup and decides whether Paint may leave the
    // text out.
    if (ItemType >= glt_xAxis && ItemType <= glt_zAxis)
        P.LegendType = glg_Legends;
    else if (ItemType == glt_Marker)
        P.LegendType = glg_Marker;
    else if (ItemType == glt_Header)
        P.LegendType = glg_Header;
    else
        P.LegendType = glg_Numbers;
    P.X = X;
    P.Y = Y;
    P.W = W;
    P.HorizAlign = HorizAlign;
    P.IsInside = IsInside;
    P.IsVertical = IsVertical;
    P.S = LegendStr;
    auto *L = new TAxisLegend(P);
    Add(L);
    L->Setup(*FGraph);
    // A text added after a paint is measured and sorted in with the next one.
    FHasDrawMeasures = false;
}

void TDrawAxisLegendList::AddNumLegend(int32_t X, int32_t Y, int32_t HorizAlign,
                                       TGraphAxisTypes GraphAxisType,
                                       TGraphGridLevelTypes GridLevel, const QString &LegendStr,
                                       bool IsInside)
{
    TGraphLegendDrawRec P;
    P.X = X;
    P.Y = Y;
    P.HorizAlign = HorizAlign;
    // Axis and grid level steer the sorting and the choice of numbers in Paint. The item type and
    // legend type keep the defaults of TGraphLegendDrawRec.
    P.GraphAxisType = GraphAxisType;
    P.GridLevel = GridLevel;
    P.S = LegendStr;
    P.IsInside = IsInside;
    auto *L = new TAxisLegend(P);
    Add(L);
    L->Setup(*FGraph);
    // A text added after a paint is measured and sorted in with the next one.
    FHasDrawMeasures = false;
}

void TDrawAxisLegendList::PaintLegend(const TAxisLegend &aAxisLegend, QPainter &aCanvas) const
{
    const TGraphLegendDrawRec &P = aAxisLegend.FParams;
    if (P.S.isEmpty())
        return;
    Set_LegendFont(aCanvas, *FGraph, P);
    if (P.ItemType == glt_Number) {
        TextOut_Aligned(aCanvas, P.X, P.Y, P.S, P.HorizAlign);
    } else if (P.IsVertical) {
        // A vertical text with an alignment other than 0 or 2 is not drawn, and MouseDownCheck
        // passes over it as well.
        if (P.HorizAlign == 0)
            TextOutRotated(aCanvas, P.X, P.Y, P.S, 0);
        else if (P.HorizAlign == 2)
            TextOutRotated(aCanvas, P.X, P.Y, P.S, 1);
    } else {
        const int32_t h = Int_Add(P.H, 3);
        TRect box;
        // The box is W wide and lies to the left of X for alignment 2, otherwise to the right. For
        // alignment 6, X is therefore the left edge of the box, not the middle as it is for a
        // number.
        if (P.HorizAlign == 2)
            box = {Int_Sub(P.X, P.W), P.Y, P.X, Int_Add(P.Y, h)};
        else
            box = {P.X, P.Y, Int_Add(P.X, P.W), Int_Add(P.Y, h)};
        TextOut_Rect(aCanvas, P.S, box, P.HorizAlign);
    }
}

// The order of steps matters: the bounds need the extents, and the sorting compares boxes that the
// bounds may have moved.
void TDrawAxisLegendList::Measure_AndSort(QPainter &aCanvas)
{
    for (int32_t i = 0; i < Count(); ++i) {
        Set_LegendFont(aCanvas, *FGraph, Legend(i)->FParams);
        Legend(i)->Calc_TextExtent(aCanvas);
    }
    Keep_NumbersInBounds();
    // Lists of up to three texts keep the order in which they were added. Longer ones are
    // rearranged, so an index taken before a paint may mean another text afterwards.
    if (Count() > 3) {
        std::vector<TAxisLegend *> v;
        for (int32_t i = 0; i < Count(); ++i)
            v.push_back(Legend(i));
        // Brings texts of one axis and alignment together, from top to bottom and then left to
        // right. The paint loops compare a number only with near ones in the list, so they depend
        // on this order. Equal entries stay in the order they were added.
        std::stable_sort(v.begin(), v.end(), [](const TAxisLegend *a, const TAxisLegend *b) {
            const TGraphLegendDrawRec &p = a->FParams, &q = b->FParams;
            if (p.GraphAxisType != q.GraphAxisType)
                return p.GraphAxisType < q.GraphAxisType;
            if (p.IsVertical != q.IsVertical)
                return !p.IsVertical;
            if (p.HorizAlign != q.HorizAlign)
                return p.HorizAlign < q.HorizAlign;
            const TRect ra = a->Get_TextRect(), rb = b->Get_TextRect();
            if (ra.Top != rb.Top)
                return ra.Top < rb.Top;
            return ra.Left < rb.Left;
        });
        for (int32_t i = 0; i < Count(); ++i)
            Put(i, v[size_t(i)]);
    }
    FHasDrawMeasures = true;
}

void TDrawAxisLegendList::Paint(QPainter &aCanvas)
{
    if (Count() == 0)
        return;
    aCanvas.save();
    if (!FHasDrawMeasures)
        Measure_AndSort(aCanvas);
    aCanvas.setBackgroundMode(Qt::TransparentMode);
    bool haveLast = false;
    TRect last;
    for (int32_t i = 0; i < Count(); ++i) {
        const TAxisLegend &L = *Legend(i);
        if (L.FParams.LegendType != glg_Numbers) {
            PaintLegend(L, aCanvas);
            continue;
        }
        if (L.FParams.GridLevel != glt_Main)
            continue;
        const TRect r = L.Get_TextRect();
        // A main number is compared with the last one painted, not the last one seen. With boxes 0
        // to 30, 25 to 55 and 50 to 80, the second is dropped and the third is painted, since it
        // clears the first.
        if (haveLast && RectsMeet(r, last))
            continue;
        PaintLegend(L, aCanvas);
        last = r;
        haveLast = true;
    }
    // The finer levels come after the main one, and glt_Sub2 also gives way to glt_Sub1.
    Paint_SubLevel(aCanvas, glt_Sub1);
    Paint_SubLevel(aCanvas, glt_Sub2);
    aCanvas.restore();
}

// Paints the numbers of one finer level where they clear the nearest higher number on either side
// in the list and the last number painted by this call. A higher number blocks its place even if
// it was itself left out.
void TDrawAxisLegendList::Paint_SubLevel(QPainter &aCanvas, TGraphGridLevelTypes aLevel)
{
    TSet<TGraphGridLevelTypes> higher{glt_Main};
    if (aLevel == glt_Sub2)
        higher = {glt_Main, glt_Sub1};
    bool havePrev = false, haveLast = false;
    TRect prev, last;
    int32_t next = -1; // index of the next higher number at or after the walk
    for (int32_t i = 0; i < Count(); ++i) {
        const TAxisLegend &L = *Legend(i);
        if (L.IsNumGridLevel(higher)) {
            prev = L.Get_TextRect();
            havePrev = true;
            continue;
        }
        if (!L.IsNumGridLevel({aLevel}))
            continue;
        // The search runs again only once the walk has passed the number found. With higher
        // numbers at 0 and 3 of five entries, index 1 finds 3, index 2 reuses it, and index 4
        // searches on to 5, the count, which means there is none.
        if (next < i) {
            next = i + 1;
            while (next < Count() && !Legend(next)->IsNumGridLevel(higher))
                ++next;
        }
        const TRect r = L.Get_TextRect();
        if (havePrev && RectsMeet(r, prev))
            continue;
        if (next < Count() && RectsMeet(r, Legend(next)->Get_TextRect()))
            continue;
        if (haveLast && RectsMeet(r, last))
            continue;
        PaintLegend(L, aCanvas);
        last = r;
        haveLast = true;
    }
}

// Returns the first text in list order whose box holds the point; numbers and empty texts cannot
// be hit. The boxes come from W and H, not from the measured extents, so this also works before
// the first paint. On a miss aItemType is glt_Number.
bool TDrawAxisLegendList::MouseDownCheck(const TPoint &Pt, TGraphLegendItemTypes &aItemType) const
{
    aItemType = glt_Number;
    for (int32_t i = 0; i < Count(); ++i) {
        const TGraphLegendDrawRec &P = Legend(i)->FParams;
        if (P.S.isEmpty() || P.LegendType == glg_Numbers)
            continue;
        TRect box;
        if (P.IsVertical) {
            // A vertical text is centred on Y and its W runs along the rows: with X = 10, Y = 200,
            // W = 80 and H = 12, the box covers columns 10 to 22 and rows 160 to 240.
            if (P.HorizAlign == 0)
                box = {P.X, P.Y - P.W / 2, P.X + P.H, P.Y + P.W / 2};
            else if (P.HorizAlign == 2)
                box = {P.X - P.H, P.Y - P.W / 2, P.X, P.Y + P.W / 2};
            else
                continue;
        } else if (P.HorizAlign == 2) {
            box = {P.X - P.W, P.Y, P.X, P.Y + P.H};
        } else {
            box = {P.X, P.Y, P.X + P.W, P.Y + P.H};
        }
        if (Pt.X >= box.Left && Pt.X < box.Right && Pt.Y >= box.Top && Pt.Y < box.Bottom) {
            aItemType = P.ItemType;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Snapping

namespace {

using TLineFilter = bool (*)(const TGridLine &, int32_t);

// The pointers are borrowed from the three lists and hold only as long as those lists are
// unchanged.
std::vector<const TGridLine *> Candidates(const TDrawGridList &L0, const TDrawGridList &L1,
                                          const TDrawGridList &L2, TLineFilter aFilter,
                                          int32_t aIndex)
{
    std::vector<const TGridLine *> v;
    for (const TDrawGridList *L : {&L0, &L1, &L2})
        for (int32_t i = 0; i < L->Count(); ++i)
            if (aFilter(*L->Line(i), aIndex))
                v.push_back(L->Line(i));
    return v;
}

bool IsHorizWithValue(const TGridLine &L, int32_t)
{
    THorizVertTypes hv;
    // hv is set only when HVType returns true, so that call has to stay first in the condition.
    return L.HVType(hv) && hv == hv_Horiz && L.NumValues() == 1;
}

bool IsVertWithIndex(const TGridLine &L, int32_t aIndex)
{
    THorizVertTypes hv;
    return L.HVType(hv) && hv == hv_Vert && L.NumValues() > aIndex;
}

bool IsRightTick(const TGridLine &L, int32_t)
{
    return IsVertWithIndex(L, 0) && L.IsRight;
}

// Pixels and values are ordered separately, because values may rise or fall along the pixels. The
// callers use only the differences, which are then not negative; min of one need not belong to min
// of the other.
void OrderBrackets(TMinMaxIntRec &aPixels, TMinMaxRec &aValues)
{
    if (aPixels.min > aPixels.max)
        std::swap(aPixels.min, aPixels.max);
    if (aValues.min > aValues.max)
        std::swap(aValues.min, aValues.max);
}

// Rows grow downward: the line at or above a gives the maximum.
bool BracketRows(std::vector<const TGridLine *> v, int32_t aIndex, int32_t a, int32_t b,
                 TMinMaxIntRec &aPixels, TMinMaxRec &aValues)
{
    if (v.empty())
        return false;
    std::stable_sort(v.begin(), v.end(),
                     [](const TGridLine *p, const TGridLine *q) { return p->Pt.Y0 < q->Pt.Y0; });
    // Runs on to the last line at or above a, while the next loop stops at the first one at or
    // below b. With rows 50, 100 and 150 of values 30, 20 and 10, a = 110 and b = 111 give rows
    // 100 and 150 and values 20 and 10, which OrderBrackets then puts in order.
    for (const TGridLine *L : v)
        if (L->Pt.Y0 <= a) {
            aPixels.max = L->Pt.Y0;
            aValues.max = L->Get_Value(aIndex);
        }
    for (const TGridLine *L : v)
        if (L->Pt.Y0 >= b) {
            aPixels.min = L->Pt.Y0;
            aValues.min = L->Get_Value(aIndex);
            break;
        }
    OrderBrackets(aPixels, aValues);
    return true;
}

} // namespace

bool Find_GridLinesBracketX(int32_t a, int32_t b, const TDrawGridList &L0, const TDrawGridList &L1,
                            const TDrawGridList &L2, TMinMaxIntRec &aPixels, TMinMaxRec &aValues)
{
    std::vector<const TGridLine *> v = Candidates(L0, L1, L2, IsHorizWithValue, 0);
    if (v.empty())
        return false;
    std::stable_sort(v.begin(), v.end(),
                     [](const TGridLine *p, const TGridLine *q) { return p->Pt.X0 < q->Pt.X0; });
    // The last column at or before a gives the lower end and the first at or after b the upper
    // end. Columns 100 and 150 of values 0 and 5 around pixel 120 give a bracket of 50 pixels and
    // 5 units.
    for (const TGridLine *L : v)
        if (L->Pt.X0 <= a) {
            aPixels.min = L->Pt.X0;
            aValues.min = L->Get_Value(0);
        }
    for (const TGridLine *L : v)
        if (L->Pt.X0 >= b) {
            aPixels.max = L->Pt.X0;
            aValues.max = L->Get_Value(0);
            break;
        }
    OrderBrackets(aPixels, aValues);
    return true;
}

bool Find_GridLinesBracketY(int32_t Index, int32_t a, int32_t b, const TDrawGridList &L0,
                            const TDrawGridList &L1, const TDrawGridList &L2,
                            TMinMaxIntRec &aPixels, TMinMaxRec &aValues)
{
    // Index selects the value of a line with two values; lines without a value at that index are
    // left out.
    return BracketRows(Candidates(L0, L1, L2, IsVertWithIndex, Index), Index, a, b, aPixels,
                       aValues);
}

bool Find_GridLinesBracketYRight(int32_t a, int32_t b, const TDrawGridList &L0,
                                 const TDrawGridList &L1, const TDrawGridList &L2,
                                 TMinMaxIntRec &aPixels, TMinMaxRec &aValues)
{
    return BracketRows(Candidates(L0, L1, L2, IsRightTick, 0), 0, a, b, aPixels, aValues);
}

namespace {

bool Bracket(const TRect &aGraphRect, const TMinMaxRec &aRange, bool aColumns, int32_t a, int32_t b,
             const TDrawGridList &L0, const TDrawGridList &L1, const TDrawGridList &L2,
             TMinMaxIntRec &aPixels, TMinMaxRec &aValues, int32_t &aSize)
{
    aValues = aRange;
    if (aColumns) {
        // A side without a grid line keeps the graph's edge and the matching end of aRange.
        aPixels = {aGraphRect.Left, aGraphRect.Right};
        aSize = Int_Sub(aGraphRect.Right, aGraphRect.Left);
        return Find_GridLinesBracketX(a, b, L0, L1, L2, aPixels, aValues);
    }
    aPixels = {aGraphRect.Top, aGraphRect.Bottom};
    aSize = Int_Sub(aGraphRect.Bottom, aGraphRect.Top);
    return Find_GridLinesBracketY(0, a, b, L0, L1, L2, aPixels, aValues);
}

} // namespace

void RoundToGridLines_HV(const TRect &aGraphRect, const TMinMaxRec &aRange, int32_t aPixel,
                         double &aValue, bool aIsLargeStep, const TDrawGridList &L0,
                         const TDrawGridList &L1, const TDrawGridList &L2,
                         THorizVertTypes aDirection)
{
    TMinMaxIntRec pixels;
    TMinMaxRec values;
    int32_t size = 0;
    // The two bounds are one pixel apart so that a pixel lying on a line does not find that line
    // on both sides, which would make the bracket empty. Without suitable lines aValue stays as it
    // is.
    if (!Bracket(aGraphRect, aRange, aDirection == hv_Horiz, aPixel, Int_Add(aPixel, 1), L0, L1, L2,
                 pixels, values, size))
        return;
    // Snap_Value gets lengths, not positions: the size of the graph, the bracket in pixels and the
    // same bracket in axis units.
    aValue = Snap_Value(size, Int_Sub(pixels.max, pixels.min), aIsLargeStep,
                        values.max - values.min, aValue);
}

void RoundToGridLines_Dir(const TRect &aGraphRect, const TMinMaxRec &aRange, int32_t aPixel,
                          double &aValue, bool aIsLargeStep, const TDrawGridList &L0,
                          const TDrawGridList &L1, const TDrawGridList &L2, TDirTypes aDirection)
{
    const bool columns = aDirection == dtLeft || aDirection == dtRight;
    const bool before = aDirection == dtLeft || aDirection == dtTop;
    // The bracket is taken on the side of the movement. With lines at 100, 150 and 200 and the
    // pixel on 150, dtLeft searches from 149 and 150 and gets 100 to 150, while dtRight searches
    // from 150 and 151 and gets 150 to 200.
    const int32_t a = before ? Int_Sub(aPixel, 1) : aPixel;
    const int32_t b = before ? aPixel : Int_Add(aPixel, 1);
    TMinMaxIntRec pixels;
    TMinMaxRec values;
    int32_t size = 0;
    if (!Bracket(aGraphRect, aRange, columns, a, b, L0, L1, L2, pixels, values, size))
        return;
    const double v = Snap_Next(aDirection, size, Int_Sub(pixels.max, pixels.min), aIsLargeStep,
                               values.max - values.min, aValue);
    // aRange may be given in either order. A step that would leave it is dropped, not cut to the
    // end, so aValue stays where it was.
    const double lo = std::min(aRange.min, aRange.max), hi = std::max(aRange.min, aRange.max);
    if (v >= lo && v <= hi)
        aValue = v;
}
