/*
 * Places, draws, hit-tests, drags, copies and streams the markers of a graph: a line, a level line
 * on the legend bar, a cross and a projection cross with value labels. FAbsc holds the position in
 * axis values and is what the stream stores; SetAbsc derives the pixel geometry from it, so after
 * a stream read or a change of the graph ResizeMarker has to run. A drag needs CheckForClick, then
 * SetClickOffset, then MoveMarker_Mouse, which removes the grab offset, converts pixels to values,
 * snaps them and calls SetAbsc, going back to the start position on an exception.
 */
#include "MVLib/graph/XG_Marker_Items.h"

#include "MVLib/K_Format.h"
#include "MVLib/K_Math.h"
#include "MVLib/K_Streamer.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graph/XG_Marker_Utils.h"
#include "MVLib/graph/XG_Utils_Procs.h"

#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Red sits in the lowest byte of a TColor: 0xFF0000 is pure blue, and 0x00A0FF is red 255, green
// 160, blue 0.
constexpr TColor cCrossBlue = 0xFF0000;
constexpr TColor cClampedOrange = 0x00A0FF;

// Tells whether x can be turned into a column. The tests run from cheap to dependent: the scale
// map is asked for only when the value is finite and the range is valid for its axis type.
bool MapsX(const TGraphRangeRec &RE, double x)
{
    return std::isfinite(x) && MinMax_IsValid(RE.R, RE.AxisType) &&
           Get_AxisScaleMap_X(RE).IsValid();
}

bool MapsY(const TGraphRangeRec &RE, double y)
{
    return std::isfinite(y) && MinMax_IsValid(RE.R, RE.AxisType) &&
           Get_AxisScaleMap_Y(RE).IsValid();
}

// Pins the column to the plot, so a marker whose value lies outside the shown range stands on the
// border: with Left 50 and Right 450, pixel 600 becomes 450. Callers check MapsX first.
int32_t Column(const TGraphRangeRec &RE, double x)
{
    return Marker_Clamp64(ValueToPixel_X(RE, x), RE.GR.Left, RE.GR.Right);
}

int32_t Row(const TGraphRangeRec &RE, double y)
{
    return Marker_Clamp64(ValueToPixel_Y(RE, y), RE.GR.Top, RE.GR.Bottom);
}

// A marker without a graph still gets units, default-built ones, so that its text can be
// formatted.
TDeciUnitsRec Units(TKGraph_Base *G, TGraphAxisTypes aAxis)
{
    return G ? G->Get_DeciUnits(aAxis, btReal) : TDeciUnitsRec{};
}

// The line marker's block: the position as two numbers.
void Read_PositionBlock(TKStreamer &S, T2Vector &aAbsc)
{
    // The numbers go into a copy that is handed over only after the finite check, so a broken
    // block leaves the caller's position alone.
    T2Vector a = aAbsc;
    S.ReadBegin(1);
    S.ReadZahl(a.x, 1, 0);
    S.ReadZahl(a.y, 1, 0);
    S.ReadEnd();
    if (!std::isfinite(a.x) || !std::isfinite(a.y))
        throw EBrokenStream();
    aAbsc = a;
}

// Stands for a class level that has no data of its own. The reader has to take one for each one
// written, or the stream gets out of step.
void Write_EmptyBlock(TKStreamer &S)
{
    S.WriteBegin(1);
    S.WriteEnd();
}

void Read_EmptyBlock(TKStreamer &S)
{
    S.ReadBegin(1);
    S.ReadEnd();
}

// The 1 % step of a duplicate within a linear range; x when there is no room.
double Offset_Linear(const TMinMaxRec &R, double x)
{
    // The comparison is negated so that NaN limits end here too, along with empty and reversed
    // ranges.
    if (!(R.max - 1e-30 > R.min))
        return x;
    // In a range of 0..10 the step is 0.1: 5 becomes 5.1, while 9.95 would pass the upper end at
    // 10.05 and goes down to 9.85 instead.
    const double step = (R.max - R.min) * 0.01;
    if (x + step < R.max)
        return x + step;
    if (x - step > R.min)
        return x - step;
    return x;
}

int32_t OddUp(int32_t v)
{
    return v % 2 == 0 ? v + 1 : v;
}

// The graph's picture under a point, for colours that stand out on it; the
// graph's background where the picture has no pixel.
TColor Probe_Color(TKGraph_Base *G, TPoint P)
{
    // G must not be null. The point is checked against the image first, because QImage::pixel
    // needs a valid coordinate. QRgb keeps red above blue and TColor the other way round, so the
    // channels are repacked one by one.
    const QImage &img = G->GridImage();
    if (!img.isNull() && P.X >= 0 && P.Y >= 0 && P.X < img.width() && P.Y < img.height()) {
        const QRgb c = img.pixel(P.X, P.Y);
        return TColor(qRed(c)) | TColor(qGreen(c)) << 8 | TColor(qBlue(c)) << 16;
    }
    return ColorToRGB(G->Get_BkGroundColor(gbk_GraphRect).C);
}

} // namespace

// ---------------------------------------------------------------------------
// Line

TGraphMarkerLine::TGraphMarkerLine(TKGraph_Base *aGraph)
    : TGraphMarkerLine(aGraph, mt_Line, crGraph_MoveLR)
{}

TGraphMarkerLine::TGraphMarkerLine(TKGraph_Base *aGraph, TMarkerTypes aMarkerType,
                                   int32_t aCursorMoveId)
    : TGraphItemBase(gi_Marker, aGraph), FMarkerType(aMarkerType), FCursorMoveId(aCursorMoveId)
{}

// Both numbers are written although the line uses only x, because the derived markers take this as
// their first block and some of them need y.
void TGraphMarkerLine::WriteBlocks(TKStreamer &S) const
{
    S.WriteBegin(1);
    S.WriteZahl(FAbsc.x);
    S.WriteZahl(FAbsc.y);
    S.WriteEnd();
}

void TGraphMarkerLine::ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const
{
    Read_PositionBlock(S, aAbsc);
}

void TGraphMarkerLine::StreamWriter(TKStreamer &S) const
{
    WriteBlocks(S);
}

void TGraphMarkerLine::StreamReader(TKStreamer &S)
{
    // Reading into a copy keeps FAbsc unchanged when a later block fails. The pixel geometry is
    // not touched here and still belongs to the old position afterwards.
    T2Vector a = FAbsc;
    ReadBlocks(S, a);
    FAbsc = a;
}

// Duplicate builds its copy through this method, so each derived marker has to return its own
// class here.
std::unique_ptr<TGraphMarkerLine> TGraphMarkerLine::Create_Same() const
{
    return std::make_unique<TGraphMarkerLine>(FGraph);
}

T2Vector TGraphMarkerLine::Duplicate_Position() const
{
    if (FGraph == nullptr)
        return GetAbsc();
    return {Offset_Linear(FGraph->Get_xRangeEx().R, FAbsc.x), 0};
}

std::unique_ptr<TGraphItemBase> TGraphMarkerLine::Duplicate() const
{
    std::unique_ptr<TGraphMarkerLine> D = Create_Same();
    // The value is copied before the shift is tried, so that an exception from Duplicate_Position
    // still leaves a marker with a usable position.
    D->FAbsc = FAbsc;
    try {
        D->ResizeMarker();
        D->SetAbsc(Duplicate_Position());
    } catch (const std::exception &) {
        // The copy stays on the marker it copies.
    }
    return D;
}

TGraphSet TGraphMarkerLine::SuitableFor() const
{
    return {gt_Cartesian, gt_Polar};
}

bool TGraphMarkerLine::CheckForClick(TPoint m) const
{
    if (FGraph == nullptr)
        return false;
    const TRect G = FGraph->Get_xRangeEx().GR;
    // Widened to 64 bits so that differences of extreme coordinates cannot overflow.
    const int64_t mx = m.X, my = m.Y;
    // Vertical and horizontal lines are handled first, which also keeps the slope below from being
    // divided by zero or being zero.
    if (FM.X0 == FM.X1)
        return std::llabs(mx - FM.X0) <= 2 && G.Top - 2 <= my && my <= int64_t(G.Bottom) + 2;
    if (FM.Y0 == FM.Y1)
        return std::llabs(my - FM.Y0) <= 2 && G.Left - 2 <= mx && mx <= int64_t(G.Right) + 2;
    const double X0 = FM.X0, Y0 = FM.Y0, X1 = FM.X1, Y1 = FM.Y1;
    const double slope = (Y1 - Y0) / (X1 - X0);
    double px, py;
    // A flat line is evaluated at the mouse column, a steep one at the mouse row, so the computed
    // point moves by no more than about a pixel per mouse pixel. A line from (100,100) to
    // (200,150) has slope 0.5 and b 50; a mouse at (140,121) gives py 120, one pixel away, which
    // is a hit.
    if (std::fabs(slope) < 1) {
        const double b = (X1 * Y0 - Y1 * X0) / (X1 - X0);
        px = double(mx);
        py = std::nearbyint(slope * double(mx) + b);
    } else {
        const double b = (Y1 * X0 - X1 * Y0) / (Y1 - Y0);
        px = std::nearbyint(double(my) / slope + b);
        py = double(my);
    }
    const bool onPlot = G.Left <= px && px <= G.Right && G.Top <= py && py <= G.Bottom;
    return onPlot && std::fabs(double(mx) - px) <= 2 && std::fabs(double(my) - py) <= 2;
}

QString TGraphMarkerLine::GetAsText() const
{
    return Format_MarkerX(Units(FGraph, gar_xAxis), FAbsc.x);
}

// A line has no y value. Since ResizeMarker passes this result to SetAbsc, a y that came from the
// stream is set to 0 there.
T2Vector TGraphMarkerLine::GetAbsc() const
{
    return {FAbsc.x, 0};
}

TPoint TGraphMarkerLine::GetPosition() const
{
    return FM.P0();
}

// Lays the line along the radius at FAbsc.x degrees: 0 points up and positive angles turn
// anticlockwise. With the centre at (200,200) and R0 100, 0 degrees ends at (200,100) and 90
// degrees at (100,200). The end's row is kept within the plot, its column only within the integer
// range.
void TGraphMarkerLine::SetAbsc_Polar(const TGraphRangeRec &RE)
{
    if (!std::isfinite(FAbsc.x))
        throw ERangeError();
    const double phi = FAbsc.x * cPi / 180;
    const double R0 = RE.Pol.R0();
    T4Point M;
    M.X0 = RE.Pol.X0;
    M.Y0 = RE.Pol.Y0;
    M.X1 = Marker_Clamp64(int64_t(M.X0) + Round_Int(R0 * std::cos(cPi / 2 + phi)), INT32_MIN, INT32_MAX);
    const int64_t y1 = int64_t(M.Y0) - Round_Int(R0 * std::sin(cPi / 2 + phi));
    M.Y1 = Marker_Clamp64(y1, RE.GR.Top, RE.GR.Bottom);
    FM = M;
}

void TGraphMarkerLine::SetAbsc(const T2Vector &aValue)
{
    // The value is stored before the pixels are worked out and stays even if that fails, so a
    // later ResizeMarker can bring the line back once the range is usable.
    FAbsc = aValue;
    if (FGraph == nullptr) {
        FM = {};
        return;
    }
    try {
        const TGraphRangeRec RE = FGraph->Get_xRangeEx();
        switch (RE.GraphType) {
        case gt_Cartesian:
        case gt_Contour: {
            if (!MapsX(RE, FAbsc.x))
                throw ERangeError();
            const int32_t x = Column(RE, FAbsc.x);
            // The first point is the lower end and the second the upper one. Draw hangs the handle
            // on Y1, so the order matters.
            FM = {x, RE.GR.Bottom, x, RE.GR.Top};
            break;
        }
        case gt_Polar:
            SetAbsc_Polar(RE);
            break;
        default:
            break;
        }
    } catch (const std::exception &) {
        FM = {};
    }
}

// The offset is an angle in degrees in a polar graph and a pixel distance elsewhere; the matching
// move method subtracts it in the same unit.
void TGraphMarkerLine::SetClickOffset(TPoint aMousePos)
{
    if (FGraph == nullptr)
        return;
    const TGraphRangeRec RE = FGraph->Get_xRangeEx();
    if (RE.GraphType == gt_Polar)
        FOff.x = PixelToAbscissa(aMousePos, RE) - FAbsc.x;
    else
        FOff.x = double(aMousePos.X) - FM.X1;
}

void TGraphMarkerLine::ResizeMarker()
{
    SetAbsc(GetAbsc());
}

// Both ends have to lie inside, with Right and Bottom exclusive; a line that merely crosses R does
// not count.
bool TGraphMarkerLine::IsInRect(const TRect &R) const
{
    auto in = [&R](int32_t x, int32_t y) {
        return R.Left <= x && x < R.Right && R.Top <= y && y < R.Bottom;
    };
    return in(FM.X0, FM.Y0) && in(FM.X1, FM.Y1);
}

// A painter set by DrawExternal takes precedence over the graph's own, which lets the same Draw
// serve both targets.
QPainter *TGraphMarkerLine::Canvas() const
{
    if (FCanvas)
        return FCanvas;
    return FGraph ? FGraph->Canvas() : nullptr;
}

void TGraphMarkerLine::DrawExternal(QPainter &Canvas)
{
    QPainter *previous = FCanvas;
    FCanvas = &Canvas;
    // The destructor puts the previous painter back even when Draw throws, so FCanvas cannot go on
    // pointing at a painter that the caller may destroy.
    struct TRestore
    {
        QPainter *&C;
        QPainter *P;
        ~TRestore() { C = P; }
    } restore{FCanvas, previous};
    Draw(pmCopy);
}

void TGraphMarkerLine::Get_HandleSize(int32_t &W, int32_t &H) const
{
    const TWHRec PS = FGraph ? FGraph->Get_PoolSize() : TWHRec{};
    // Both sizes come from the pool size and are made odd: a pool of 9 by 12 gives 6 and 4, hence
    // W 7 and H 5.
    W = OddUp(MulDiv(2, PS.W, 3));
    H = OddUp(MulDiv(1, PS.H, 3));
}

// Callers have tested FGraph before. The pen and brush are left changed, so callers wrap this in
// save and restore and set their own pen before drawing lines.
void TGraphMarkerLine::Draw_HandleTriangle(QPainter &C, const TPoint *aPoints) const
{
    const TColor fill = FSignDeletion ? cMarkerDeletionRed : FGraph->Get_GridItemColor(ggi_GraphMarker);
    QPolygon poly;
    for (int i = 0; i < 3; ++i)
        poly << QPoint(aPoints[i].X, aPoints[i].Y);
    C.setPen(Qt::NoPen);
    C.setBrush(Marker_QColor(fill));
    C.drawPolygon(poly);
}

void TGraphMarkerLine::Draw(TPenMode /*aPenMode*/)
{
    QPainter *C = Canvas();
    if (C == nullptr || FGraph == nullptr)
        return;
    C->save();
    const TGraphTypes t = FGraph->Get_xRangeEx().GraphType;
    const TColor color = FGraph->Get_GridItemColor(ggi_GraphMarker);
    if (FIsSelected) {
        int32_t W = 0, H = 0;
        Get_HandleSize(W, H);
        if (t == gt_Cartesian) {
            // The triangle stands above the plot with its tip on the line's upper end. For an end
            // at (120,40) with W 7 and H 5 the corners are (113,30), (127,30) and (120,40).
            const TPoint tri[3] = {
                {FM.X0 - W, FM.Y1 - 2 * H}, {FM.X0 + W, FM.Y1 - 2 * H}, {FM.X0, FM.Y1}};
            Draw_HandleTriangle(*C, tri);
        } else if (t == gt_Polar) {
            const TColor fill = FSignDeletion ? cMarkerDeletionRed : color;
            C->setPen(Qt::NoPen);
            C->setBrush(Marker_QColor(fill));
            C->drawEllipse(QRect(FM.X1 - W, FM.Y1 - H, 2 * W + 2, 2 * H + 1));
        }
    }
    // The handle was drawn without a pen, so the line needs its own set here.
    C->setPen(QPen(Marker_QColor(color), 1));
    DrawLineXY(*C, FM.X0, FM.Y0, FM.X1, FM.Y1);
    C->restore();
}

bool TGraphMarkerLine::MoveMarker_Polar(TPoint m, bool aIsLargeStep, bool aIsPixByPix)
{
    const TGraphRangeRec RE = FGraph->Get_xRangeEx();
    const double dx = double(m.X) - RE.Pol.X0, dy = double(m.Y) - RE.Pol.Y0;
    // Beyond the circle, or on the missing side of a half plot, the drag counts as outside and the
    // handle takes the deletion colour. The marker still follows the angle.
    bool out = std::hypot(dx, dy) > RE.Pol.R0();
    const TGraphPolarTypes pt = RE.Pol.PolarType();
    if (pt == dpt_SemiHi)
        out = out || m.Y > RE.Pol.Y0;
    else if (pt == dpt_SemiLo)
        out = out || m.Y < RE.Pol.Y0;
    FSignDeletion = out;
    // The angle is rounded first and limited afterwards, so that rounding cannot carry it out of
    // the part of the circle the plot shows.
    double angle = PixelToAbscissa(m, RE) - FOff.x;
    if (!aIsPixByPix)
        angle = Round_ToTenth(aIsLargeStep, angle);
    Limit_PolarAngle(pt, angle);
    if (!std::isfinite(angle))
        throw ERangeError();
    SetAbsc({angle, 0});
    return false;
}

bool TGraphMarkerLine::MoveMarker_Mouse(TPoint m, bool aIsLargeStep, bool aIsPixByPix)
{
    if (FGraph == nullptr)
        return false;
    const T2Vector start = FAbsc;
    try {
        const TGraphRangeRec RE = FGraph->Get_xRangeEx();
        if (RE.GraphType == gt_Polar)
            return MoveMarker_Polar(m, aIsLargeStep, aIsPixByPix);
        const TRect &G = RE.GR;
        // Set before the plot test, so that a mouse outside the plot switches the sign while the
        // line stays where it is. Three pixels are tolerated: with Left 50, column 47 is not yet
        // outside, 46 is.
        FSignDeletion = int64_t(m.X) < int64_t(G.Left) - 3 || int64_t(m.X) > int64_t(G.Right) + 3;
        if (!Rect_ContainsPoint(G, m))
            return false;
        // Taking off the grab offset keeps the line from jumping to the pointer: grabbed 2 pixels
        // to its right, a mouse at 120 puts it at 118.
        const int32_t px = Marker_Clamp64(int64_t(m.X) - Marker_RoundOffset(FOff.x), INT32_MIN, INT32_MAX);
        double x = PixelToValue_X(px, RE);
        if (!aIsPixByPix)
            FGraph->RoundToGridLines(hv_Horiz, px, aIsLargeStep, x);
        // SetAbsc would accept such a value and merely lose the geometry, so it is refused here
        // and the handler returns to the start position.
        if (!std::isfinite(x))
            throw ERangeError();
        SetAbsc({x, 0});
        return true;
    } catch (const std::exception &) {
        SetAbsc(start);
        return false;
    }
}

bool TGraphMarkerLine::MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep)
{
    if (FGraph == nullptr || FGraph->Get_xRangeEx().GraphType != gt_Cartesian)
        return false;
    if (aDirType != dtLeft && aDirType != dtRight)
        return false;
    // RoundToGridLines changes x in place. Working on a copy leaves the marker untouched when the
    // call reports no step or the result is not finite.
    double x = FAbsc.x;
    if (!FGraph->RoundToGridLines(aDirType, FM.X0, aIsLargeStep, x) || !std::isfinite(x))
        return false;
    SetAbsc({x, 0});
    return true;
}

// ---------------------------------------------------------------------------
// Level legend

TGraphMarkerLevelLegend::TGraphMarkerLevelLegend(TKGraph_Base *aGraph)
    : TGraphMarkerLine(aGraph, mt_LevelLegend, crGraph_MoveLR)
{}

void TGraphMarkerLevelLegend::WriteBlocks(TKStreamer &S) const
{
    // The line's block comes first and the class's own after it; ReadBlocks has to follow the same
    // order.
    TGraphMarkerLine::WriteBlocks(S);
    Write_EmptyBlock(S);
}

void TGraphMarkerLevelLegend::ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const
{
    TGraphMarkerLine::ReadBlocks(S, aAbsc);
    Read_EmptyBlock(S);
}

std::unique_ptr<TGraphMarkerLine> TGraphMarkerLevelLegend::Create_Same() const
{
    return std::make_unique<TGraphMarkerLevelLegend>(FGraph);
}

T2Vector TGraphMarkerLevelLegend::Duplicate_Position() const
{
    if (FGraph == nullptr)
        return FAbsc;
    // The level is kept in FAbsc.x but belongs to the z axis, so the shift is measured on the z
    // range.
    return {Offset_Linear(FGraph->Get_zRangeEx().R, FAbsc.x), FAbsc.y};
}

TGraphSet TGraphMarkerLevelLegend::SuitableFor() const
{
    return {gt_Contour};
}

bool TGraphMarkerLevelLegend::CheckForClick(TPoint m) const
{
    if (FGraph == nullptr || !FGraph->HasLegends(false))
        return false;
    // The z range's rectangle is the legend bar, which is why the hit area spans its width and not
    // that of the plot.
    const TRect bar = FGraph->Get_zRangeEx().GR;
    return std::llabs(int64_t(m.Y) - FM.Y0) <= 2 && int64_t(bar.Left) - 2 <= m.X &&
           m.X <= int64_t(bar.Right) + 2;
}

QString TGraphMarkerLevelLegend::GetAsText() const
{
    return Format_MarkerZ(Units(FGraph, gar_zAxis), FAbsc.x);
}

void TGraphMarkerLevelLegend::SetAbsc(const T2Vector &aValue)
{
    FAbsc = aValue;
    // Cleared first, so that both early returns leave no geometry of the previous level behind.
    FM = {};
    if (FGraph == nullptr)
        return;
    const TGraphRangeRec RE = FGraph->Get_zRangeEx();
    if (!MapsY(RE, FAbsc.x))
        return;
    // The level is an x in FAbsc but runs vertically on the bar, so it is mapped to a row and the
    // line crosses the bar at that height.
    const int32_t y = Row(RE, FAbsc.x);
    FM = {RE.GR.Left, y, RE.GR.Right, y};
}

void TGraphMarkerLevelLegend::SetClickOffset(TPoint aMousePos)
{
    FOff.y = double(aMousePos.Y) - FM.Y1;
}

void TGraphMarkerLevelLegend::ResizeMarker()
{
    // Passes FAbsc itself, because the line's GetAbsc would replace y by 0.
    SetAbsc(FAbsc);
}

void TGraphMarkerLevelLegend::Draw(TPenMode aPenMode)
{
    QPainter *C = Canvas();
    if (C == nullptr || FGraph == nullptr || !FGraph->HasLegends(false))
        return;
    C->save();
    if (FIsSelected) {
        int32_t W = 0, H = 0;
        Get_HandleSize(W, H);
        // The handle lies to the left of the bar and points at the line's left end.
        const TPoint tri[3] = {
            {FM.X0 - 2 * W, FM.Y0 - H}, {FM.X0 - 2 * W, FM.Y0 + H}, {FM.X0, FM.Y0}};
        Draw_HandleTriangle(*C, tri);
    }
    // The colour is probed in the middle of the bar and two pixels below the line, so that the
    // contrast is taken against the level colours and not against the line itself.
    const TColor under = Probe_Color(FGraph, {(FM.X0 + FM.X1) / 2, FM.Y1 + 2});
    const TColor color = aPenMode == pmCopy ? Get_ContrastColor(under) : Get_ContrastColor3(under);
    C->setPen(QPen(Marker_QColor(color), 1));
    DrawLineXY(*C, FM.X0, FM.Y0, FM.X1, FM.Y1);
    C->restore();
}

bool TGraphMarkerLevelLegend::MoveMarker_Mouse(TPoint m, bool aIsLargeStep, bool aIsPixByPix)
{
    if (FGraph == nullptr || !FGraph->HasLegends(false))
        return false;
    const T2Vector start = FAbsc;
    try {
        const TGraphRangeRec RE = FGraph->Get_zRangeEx();
        const TRect &bar = RE.GR;
        FSignDeletion =
            int64_t(m.Y) > int64_t(bar.Bottom) + 3 || int64_t(m.Y) < int64_t(bar.Top) - 3;
        // The upper limit leaves room for the y + 1 below, which would overflow at INT32_MAX.
        const int32_t y = Marker_Clamp64(int64_t(m.Y) - Marker_RoundOffset(FOff.y), INT32_MIN, INT32_MAX - 1);
        if (!Rect_ContainsPoint(bar, {m.X, y}))
            return false;
        double level = PixelToValue_Y(y, RE);
        TMinMaxRec vals;
        TMinMaxIntRec full, pix;
        // The call asks about the single pixel step from y to y + 1 and fills the value range and
        // the two pixel ranges, whose lengths Snap_Value needs. If it fails, the level stays as
        // converted from the pixel.
        if (!aIsPixByPix && FGraph->LevelLegendGridLinesToRange(y, y + 1, vals, full, pix))
            level = Snap_Value(Marker_Clamp64(int64_t(full.max) - full.min, INT32_MIN, INT32_MAX),
                               Marker_Clamp64(int64_t(pix.max) - pix.min, INT32_MIN, INT32_MAX),
                               aIsLargeStep, vals.max - vals.min, level);
        if (!std::isfinite(level))
            throw ERangeError();
        SetAbsc({level, 0});
        return true;
    } catch (const std::exception &) {
        SetAbsc(start);
        return false;
    }
}

bool TGraphMarkerLevelLegend::MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep)
{
    if (FGraph == nullptr)
        return false;
    const TGraphRangeRec RE = FGraph->Get_zRangeEx();
    // The limits are sorted because std::clamp needs the lower one first, whichever way round the
    // range is stored.
    const double lo = std::min(RE.R.min, RE.R.max), hi = std::max(RE.R.min, RE.R.max);
    // A level outside the range starts from the nearer limit: in 0..10 a level of 12 steps on from
    // 10.
    double level = std::clamp(FAbsc.x, lo, hi);
    const int32_t row = std::min(FM.Y0, INT32_MAX - 1);
    TMinMaxRec vals;
    TMinMaxIntRec full, pix;
    if (!FGraph->LevelLegendGridLinesToRange(row, row + 1, vals, full, pix))
        return false;
    level = Snap_Next(aDirType, Marker_Clamp64(int64_t(full.max) - full.min, INT32_MIN, INT32_MAX),
                      Marker_Clamp64(int64_t(pix.max) - pix.min, INT32_MIN, INT32_MAX), aIsLargeStep,
                      vals.max - vals.min, level);
    // Written as a negated inside test so that NaN is refused as well. A step past either end
    // leaves the marker where it was.
    if (!(level >= lo && level <= hi))
        return false;
    SetAbsc({level, 0});
    return true;
}

// ---------------------------------------------------------------------------
// Cross

TGraphMarkerCross::TGraphMarkerCross(TKGraph_Base *aGraph)
    : TGraphMarkerCross(aGraph, mt_Cross, crGraph_MoveLR)
{}

TGraphMarkerCross::TGraphMarkerCross(TKGraph_Base *aGraph, TMarkerTypes aMarkerType,
                                     int32_t aCursorMoveId)
    : TGraphMarkerLine(aGraph, aMarkerType, aCursorMoveId)
{}

void TGraphMarkerCross::WriteBlocks(TKStreamer &S) const
{
    TGraphMarkerLine::WriteBlocks(S);
    Write_EmptyBlock(S);
}

void TGraphMarkerCross::ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const
{
    TGraphMarkerLine::ReadBlocks(S, aAbsc);
    Read_EmptyBlock(S);
}

std::unique_ptr<TGraphMarkerLine> TGraphMarkerCross::Create_Same() const
{
    return std::make_unique<TGraphMarkerCross>(FGraph);
}

T2Vector TGraphMarkerCross::Duplicate_Position() const
{
    if (FGraph == nullptr)
        return FAbsc;
    const TGraphRangeRec RE = FGraph->Get_xRangeEx();
    // Unlike the line's shift, this one is given the axis type. Only x changes, so the copy lies
    // at the same height as the original.
    return {Offset_MarkerAbscissa(RE.R, RE.AxisType, FAbsc.x), FAbsc.y};
}

TGraphSet TGraphMarkerCross::SuitableFor() const
{
    return {gt_Contour};
}

bool TGraphMarkerCross::CheckForClick(TPoint m) const
{
    if (FGraph == nullptr)
        return false;
    const int64_t mx = m.X, my = m.Y;
    // FM runs from the lower end to the upper one, hence Y1 is the smaller row. The ends of the
    // arms do not count as hits.
    return (std::llabs(mx - FCenter.X) <= 1 && FM.Y1 < my && my < FM.Y0) ||
           (std::llabs(my - FCenter.Y) <= 1 && FM2.X0 < mx && mx < FM2.X1);
}

QString TGraphMarkerCross::GetAsText() const
{
    return Format_MarkerXY(FAbsc, Units(FGraph, gar_xAxis), Units(FGraph, gar_yAxis));
}

int32_t TGraphMarkerCross::Arm() const
{
    // Derived from the geometry, so it is 0 while the cross has none.
    return FM.Y0 - FCenter.Y;
}

void TGraphMarkerCross::SetAbsc(const T2Vector &aValue)
{
    FAbsc = aValue;
    FM = FM2 = {};
    FCenter = {};
    if (FGraph == nullptr)
        return;
    const TGraphRangeRec xRE = FGraph->Get_xRangeEx();
    const TGraphRangeRec yRE = FGraph->Get_yRangeEx();
    // Both axes have to map. The geometry is already cleared, so a cross with only one usable
    // coordinate has no pixels at all.
    if (!MapsX(xRE, FAbsc.x) || !MapsY(yRE, FAbsc.y))
        return;
    const int32_t cx = Column(xRE, FAbsc.x), cy = Row(yRE, FAbsc.y);
    const int64_t w = int64_t(xRE.GR.Right) - xRE.GR.Left + 1;
    const int64_t h = int64_t(yRE.GR.Bottom) - yRE.GR.Top + 1;
    // The arm is a twenty-fifth of the smaller plot side: 500 by 300 pixels give 20 and 12, so 12.
    // The lower limit keeps a plot of negative size from turning the arms round, the upper one
    // keeps the cast in range.
    const int32_t arm = int32_t(std::clamp<int64_t>(std::min(w / 25, h / 25), 0, 1 << 20));
    FCenter = {cx, cy};
    FM = {cx, Marker_Clamp64(int64_t(cy) + arm, INT32_MIN, INT32_MAX), cx,
          Marker_Clamp64(int64_t(cy) - arm, INT32_MIN, INT32_MAX)};
    FM2 = {Marker_Clamp64(int64_t(cx) - arm, INT32_MIN, INT32_MAX), cy,
           Marker_Clamp64(int64_t(cx) + arm, INT32_MIN, INT32_MAX), cy};
}

T2Vector TGraphMarkerCross::GetAbsc() const
{
    return FAbsc;
}

TPoint TGraphMarkerCross::GetPosition() const
{
    return FCenter;
}

void TGraphMarkerCross::SetClickOffset(TPoint aMousePos)
{
    FOff = {double(aMousePos.X) - FCenter.X, double(aMousePos.Y) - FCenter.Y};
}

void TGraphMarkerCross::ResizeMarker()
{
    SetAbsc(FAbsc);
}

void TGraphMarkerCross::Draw(TPenMode aPenMode)
{
    QPainter *C = Canvas();
    if (C == nullptr || FGraph == nullptr)
        return;
    C->save();
    const TRect G = FGraph->Get_xRangeEx().GR;
    TColor color = cCrossBlue;
    // Two pixels to the left of and below the centre lies off both arms, so the cross does not
    // measure its own colour. Outside the plot, or in another pen mode, the blue is used.
    const TPoint probe{FCenter.X - 2, FCenter.Y + 2};
    if (aPenMode == pmCopy && Rect_ContainsPoint(G, probe))
        color = Get_ContrastColor(Probe_Color(FGraph, probe));
    // How much each arm is shortened at its ends: 0 without handles, otherwise W + 2, which starts
    // the line two pixels past the handle's tip.
    int32_t s = 0;
    if (FIsSelected) {
        int32_t W = 0, H = 0;
        Get_HandleSize(W, H);
        s = W + 2;
        const int32_t cx = FCenter.X, cy = FCenter.Y;
        // All four triangles point towards the centre. W serves as half the base and as the depth,
        // so the handles look alike in both directions.
        const TPoint top[3] = {{cx - W, FM.Y1 - 1}, {cx + W, FM.Y1 - 1}, {cx, FM.Y1 + W}};
        const TPoint bottom[3] = {{cx - W, FM.Y0 + 1}, {cx + W, FM.Y0 + 1}, {cx, FM.Y0 - W}};
        const TPoint left[3] = {{FM2.X0, cy - W}, {FM2.X0, cy + W}, {FM2.X0 + W, cy}};
        const TPoint right[3] = {{FM2.X1, cy - W}, {FM2.X1, cy + W}, {FM2.X1 - W, cy}};
        for (const TPoint *tri : {top, bottom, left, right})
            Draw_HandleTriangle(*C, tri);
    }
    C->setPen(QPen(Marker_QColor(color), 1));
    DrawLineXY(*C, FM.X1, FM.Y1 + s, FM.X0, FM.Y0 - s + 1);
    DrawLineXY(*C, FM2.X0 + s, FCenter.Y, FM2.X1 - s + 1, FCenter.Y);
    C->restore();
}

// Moves the chosen coordinates to pixel P, from which the caller has already taken the grab
// offset. FGraph must not be null, and callers catch what is thrown here. The coordinate that does
// not move keeps its exact value, because v starts as FAbsc and is not converted to a pixel and
// back.
bool TGraphMarkerCross::Move_To(TPoint P, bool aMoveX, bool aMoveY, bool aIsLargeStep,
                                bool aIsPixByPix)
{
    const TGraphRangeRec xRE = FGraph->Get_xRangeEx();
    const TGraphRangeRec yRE = FGraph->Get_yRangeEx();
    // With x moving, alone or together with y, the x range's rectangle decides whether P is
    // inside; the y range's is used only when y moves alone.
    const TRect &inside = aMoveX ? xRE.GR : yRE.GR;
    if (!Rect_ContainsPoint(inside, P))
        return false;
    T2Vector v = FAbsc;
    if (aMoveX) {
        v.x = PixelToValue_X(P.X, xRE);
        if (!aIsPixByPix)
            FGraph->RoundToGridLines(hv_Horiz, P.X, aIsLargeStep, v.x);
    }
    if (aMoveY) {
        v.y = PixelToValue_Y(P.Y, yRE);
        if (!aIsPixByPix)
            FGraph->RoundToGridLines(hv_Vert, P.Y, aIsLargeStep, v.y);
    }
    // Checked for both before SetAbsc, so that one bad coordinate cannot let the other through.
    if (!std::isfinite(v.x) || !std::isfinite(v.y))
        throw ERangeError();
    SetAbsc(v);
    return true;
}

bool TGraphMarkerCross::MoveMarker_Mouse(TPoint m, bool aIsLargeStep, bool aIsPixByPix)
{
    if (FGraph == nullptr)
        return false;
    const T2Vector start = FAbsc;
    try {
        const TPoint P{Marker_Clamp64(int64_t(m.X) - Marker_RoundOffset(FOff.x), INT32_MIN, INT32_MAX),
                       Marker_Clamp64(int64_t(m.Y) - Marker_RoundOffset(FOff.y), INT32_MIN, INT32_MAX)};
        return Move_To(P, true, true, aIsLargeStep, aIsPixByPix);
    } catch (const std::exception &) {
        // Going through SetAbsc restores the pixels together with the value.
        SetAbsc(start);
        return false;
    }
}

bool TGraphMarkerCross::MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep)
{
    if (FGraph == nullptr)
        return false;
    T2Vector v = FAbsc;
    const bool horiz = aDirType == dtLeft || aDirType == dtRight;
    // A reference into v, so that RoundToGridLines changes just the coordinate the key moves
    // along. Any direction other than left or right counts as vertical.
    double &value = horiz ? v.x : v.y;
    if (!FGraph->RoundToGridLines(aDirType, horiz ? FCenter.X : FCenter.Y, aIsLargeStep, value) ||
        !std::isfinite(value))
        return false;
    SetAbsc(v);
    return true;
}

// ---------------------------------------------------------------------------
// Projection

TGraphMarkerProjection::TGraphMarkerProjection(TKGraph_Base *aGraph)
    : TGraphMarkerCross(aGraph, mt_Projection, crGraph_Move)
{}

void TGraphMarkerProjection::WriteBlocks(TKStreamer &S) const
{
    // With the base calls this makes three blocks: the position, an empty one for the cross and an
    // empty one for the projection.
    TGraphMarkerCross::WriteBlocks(S);
    Write_EmptyBlock(S);
}

void TGraphMarkerProjection::ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const
{
    TGraphMarkerCross::ReadBlocks(S, aAbsc);
    Read_EmptyBlock(S);
}

std::unique_ptr<TGraphMarkerLine> TGraphMarkerProjection::Create_Same() const
{
    return std::make_unique<TGraphMarkerProjection>(FGraph);
}

TGraphSet TGraphMarkerProjection::SuitableFor() const
{
    return {};
}

// Besides answering, a hit records how the following drag moves: FMoveType 0 for both directions,
// 1 for x alone, 2 for y alone, with the cursor to match. It therefore has to run before
// MoveMarker_Mouse. A miss leaves both fields as they were.
bool TGraphMarkerProjection::CheckForClick(TPoint m) const
{
    if (FGraph == nullptr)
        return false;
    const int64_t mx = m.X, my = m.Y, cx = FCenter.X, cy = FCenter.Y, arm = Arm();
    const TRect &G = FGraph->GraphRect();
    // The arms are tested first because they lie inside the two strips below, which would
    // otherwise claim the click for one direction.
    if ((std::llabs(mx - cx) <= 3 && FM.Y1 < my && my < FM.Y0) ||
        (std::llabs(my - cy) <= 3 && FM2.X0 < mx && mx < FM2.X1)) {
        FMoveType = 0;
        FCursorMoveId = crGraph_Move;
        return true;
    }
    if (std::llabs(mx - cx) <= 4 && G.Top - 2 <= my && my <= int64_t(G.Bottom) + 2) {
        FMoveType = 1;
        FCursorMoveId = crGraph_MoveLR;
        return true;
    }
    // The horizontal strip is as high as the arms plus two pixels on each side: a centre row of
    // 200 with an arm of 12 catches rows 186 to 214.
    if (cy - arm - 2 <= my && my <= cy + arm + 2 && G.Left - 2 <= mx &&
        mx <= int64_t(G.Right) + 2) {
        FMoveType = 2;
        FCursorMoveId = crGraph_MoveUD;
        return true;
    }
    return false;
}

bool TGraphMarkerProjection::MoveMarker_Mouse(TPoint m, bool aIsLargeStep, bool aIsPixByPix)
{
    if (FGraph == nullptr)
        return false;
    if (FMoveType == 0)
        return TGraphMarkerCross::MoveMarker_Mouse(m, aIsLargeStep, aIsPixByPix);
    const T2Vector start = FAbsc;
    try {
        if (FMoveType == 1) {
            const int32_t col = Marker_Clamp64(int64_t(m.X) - Marker_RoundOffset(FOff.x), INT32_MIN, INT32_MAX);
            // The row is passed as it is: y does not move, and Move_To needs it only to test that
            // the mouse is inside the plot. The other direction does the same with the column.
            return Move_To({col, m.Y}, true, false, aIsLargeStep, aIsPixByPix);
        }
        const int32_t row = Marker_Clamp64(int64_t(m.Y) - Marker_RoundOffset(FOff.y), INT32_MIN, INT32_MAX);
        return Move_To({m.X, row}, false, true, aIsLargeStep, aIsPixByPix);
    } catch (const std::exception &) {
        SetAbsc(start);
        return false;
    }
}

void TGraphMarkerProjection::Draw_ValueLabels(QPainter &C) const
{
    const TGraphRangeRec xRE = FGraph->Get_xRangeEx();
    const TGraphRangeRec yRE = FGraph->Get_yRangeEx();
    const QFontMetrics fm = C.fontMetrics();
    auto label = [&](bool clamped, const QRect &aBox, const QString &aText) {
        // The clamped colour marks a value outside the shown range, whose label stands at the
        // plot's edge instead of at its true place.
        const TColor fill =
            clamped ? cClampedOrange : ColorToRGB(FGraph->Get_BkGroundColor(gbk_Sliders).C);
        const TColor r = fill & 0xFF, g = (fill >> 8) & 0xFF, b = (fill >> 16) & 0xFF;
        // The mean of the channels decides the text colour: the orange gives (255 + 160 + 0) / 3 =
        // 138, not below 100, so its text is black.
        const bool dark = (r + g + b) / 3 < 100;
        C.fillRect(aBox, Marker_QColor(fill));
        C.setPen(QPen(Marker_QColor(dark ? clWhite : clBlack), 0));
        C.setClipRect(aBox);
        C.drawText(aBox, int(Qt::AlignLeft | Qt::AlignVCenter), aText);
        // Has to be switched off again, or the fill of the second label would be cut off by the
        // box of the first.
        C.setClipping(false);
    };
    auto text = [](const TDeciUnitsRec &U, double v) {
        return Zahl_ToUnitStr(v, U.D, UnitType_Notation(U.U), true, false);
    };
    const TDeciUnitsRec xU = Units(FGraph, gar_xAxis), yU = Units(FGraph, gar_yAxis);
    const QString xs = text(xU, FAbsc.x), ys = text(yU, FAbsc.y);
    // Taken afresh from the values, because FCenter has already been pinned to the plot and could
    // not show that a value lies outside.
    const int32_t xpx = ValueToPixel_X(xRE, FAbsc.x), ypx = ValueToPixel_Y(yRE, FAbsc.y);
    const bool xClamped = xpx < xRE.GR.Left || xpx > xRE.GR.Right;
    const bool yClamped = ypx < yRE.GR.Top || ypx > yRE.GR.Bottom;
    const int h = fm.height();
    const int xw = fm.horizontalAdvance(xs) + 2;
    label(xClamped, QRect(FCenter.X - xw / 2, xRE.GR.Bottom, xw, h), xs);
    const int yw = fm.horizontalAdvance(ys);
    // The y label ends just inside the plot: with Left 50 and a text 30 wide it starts at column
    // 20 and is 34 wide, covering columns up to 53.
    label(yClamped, QRect(yRE.GR.Left - yw, FCenter.Y - h / 2, yw + 4, h), ys);
}

void TGraphMarkerProjection::Draw(TPenMode aPenMode)
{
    QPainter *C = Canvas();
    if (C == nullptr || FGraph == nullptr)
        return;
    C->save();
    const TRect xG = FGraph->Get_xRangeEx().GR, yG = FGraph->Get_yRangeEx().GR;
    // The inner std::max keeps the upper limit from falling below the lower one in a plot without
    // extent, which std::clamp does not allow.
    const int32_t x = std::clamp(FCenter.X, xG.Left, std::max(xG.Left, xG.Right));
    const int32_t y = std::clamp(FCenter.Y, yG.Top, std::max(yG.Top, yG.Bottom));
    C->setPen(QPen(Marker_QColor(clBlack), 0));
    DrawLineXY(*C, x, xG.Top, x, xG.Bottom);
    DrawLineXY(*C, yG.Left, y, yG.Right, y);
    // In the other pen modes only the two lines are drawn, without the filled label boxes.
    if (aPenMode == pmCopy)
        Draw_ValueLabels(*C);
    C->restore();
}
