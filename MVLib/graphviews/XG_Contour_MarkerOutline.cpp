/*
 * Keeps one marker level's iso-line as a list of per-cell records, draws it, and samples it into
 * two curves. The list starts with empty entries, which are filled through Create_Line and emptied
 * again through Drop_Line. Drawing and sampling walk the entries in order and hand empty ones to
 * the segment helpers as null. A tag supports matching against the markers: SetTag marks an
 * outline during a round, and CheckTag ends the round for it.
 */
#include "MVLib/graphviews/XG_Contour_MarkerOutline.h"

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_CurveDataGraph.h"
#include "platform/P_Bitmap32.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <functional>
#include <numeric>

TColor32 Color32(TColor aColor)
{
    const TColor c = ColorToRGB(aColor);
    // TColor carries red in its low byte and no alpha, so 0x302010 becomes 0xFF102030.
    return 0xFF000000u | (TColor32(Color_Red(c)) << 16) | (TColor32(Color_Green(c)) << 8) |
           TColor32(Color_Blue(c));
}

namespace {

// The list must not be empty, as the sum is divided by its size; Fill_Crossings tests for that
// first.
double Mean(const std::vector<double> &v)
{
    return std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
}

} // namespace

TContourMarkerOutline::TContourMarkerOutline(int32_t aSize, double aMarkerLevel, bool aIsSelected)
    : FMarkerLevel(aMarkerLevel), FIsSelected(aIsSelected)
{
    Alloc_Lines(aSize);
}

void TContourMarkerOutline::Alloc_Lines(int32_t aSize)
{
    FMarkerOutline.clear();
    FMarkerOutline.resize(std::size_t(std::max(aSize, 0)));
}

const TContourOutlineVertices *TContourMarkerOutline::Line(int32_t Index) const
{
    if (Index < 0 || Index >= Count())
        return nullptr;
    return FMarkerOutline[std::size_t(Index)].get();
}

// The record stays owned by the outline. Its address holds while other entries are created or
// dropped, because each record is allocated on its own.
TContourOutlineVertices *TContourMarkerOutline::Create_Line(int32_t Index)
{
    if (Index < 0 || Index >= Count())
        throw EMVSystem(126);
    auto &P = FMarkerOutline[std::size_t(Index)];
    New_OutlineVertices(P);
    return P.get();
}

void TContourMarkerOutline::Drop_Line(int32_t Index)
{
    if (Index >= 0 && Index < Count())
        FMarkerOutline[std::size_t(Index)].reset();
}

void TContourMarkerOutline::Draw(QPainter &aCanvas, TBitmap32 *aBmp, const TRect &aGR,
                                 const TContourOutlineRec &aOutlineColor) const
{
    // An outline pen of width 1 stays 1 and may be anti-aliased; selected it becomes 3 and is
    // drawn through the canvas.
    const int32_t width = aOutlineColor.PenWidth + (FIsSelected ? 2 : 0);
    // Only the width is replaced: canvas lines take the colour of the pen the caller has set,
    // while the bitmap lines use aOutlineColor.
    QPen pen = aCanvas.pen();
    pen.setWidth(std::max(width, 0));
    aCanvas.setPen(pen);
    const bool antiAliased = aBmp != nullptr &&
                             aCanvas.compositionMode() == QPainter::CompositionMode_SourceOver &&
                             width <= 1;
    const TColor32 color = Color32(aOutlineColor.C);
    if (antiAliased)
        aBmp->Set_PenColor(color);
    for (const auto &P : FMarkerOutline) {
        TPoint p0, p1;
        for (int32_t s = 0; Get_OutlineSegmentPixAt(P.get(), s, p0, p1); ++s) {
            const TPoint a{aGR.Left + p0.X, aGR.Top + p0.Y}, b{aGR.Left + p1.X, aGR.Top + p1.Y};
            if (antiAliased)
                aBmp->LineFS(a.X, a.Y, b.X, b.Y, color, true);
            else
                DrawLinePts(aCanvas, a, b);
        }
    }
}

bool TContourMarkerOutline::SetTag(bool aIsSelected)
{
    FTag = 1;
    const bool changed = FIsSelected != aIsSelected;
    FIsSelected = aIsSelected;
    return changed;
}

// Call this once per matching round, since it resets the tag: a second call without a SetTag in
// between reports the outline as unmatched.
bool TContourMarkerOutline::CheckTag()
{
    const bool unmatched = FTag != 1;
    FTag = 0;
    return unmatched;
}

// A crossing exactly on ayRef counts as above. With ayRef = 5, crossings at 7, 2, 5 and 4 give 5,
// 7 above and 4, 2 below.
void TContourMarkerOutline::Collect_Crossings(const TMinMaxRec &axRange,
                                              std::vector<double> &aAbove,
                                              std::vector<double> &aBelow, double ayRef,
                                              double ax) const
{
    aAbove.clear();
    aBelow.clear();
    for (const auto &P : FMarkerOutline) {
        double y = 0;
        for (int32_t s = 0; s < Get_OutlineSegmentCount(P.get()); ++s)
            if (Get_OutlineSegmentYAt(P.get(), s, axRange, y, ax))
                (y >= ayRef ? aAbove : aBelow).push_back(y);
    }
    std::sort(aAbove.begin(), aAbove.end());
    std::sort(aBelow.begin(), aBelow.end(), std::greater<double>());
}

void TContourMarkerOutline::Get_CDs(const TContourMapZRec &aMapZParams, const TMinMaxRec &axRange,
                                    double ayValue, TCurveDataGraph &aCD1,
                                    TCurveDataGraph &aCD2) const
{
    // Both curves are put in order also when the walk fails half way.
    try {
        Fill_Crossings(aMapZParams, axRange, ayValue, aCD1, aCD2);
    } catch (...) {
        aCD1.Check_Curve();
        aCD2.Check_Curve();
        throw;
    }
    aCD1.Check_Curve();
    aCD2.Check_Curve();
}

void TContourMarkerOutline::Fill_Crossings(const TContourMapZRec &aMapZParams,
                                           const TMinMaxRec &axRange, double ayValue,
                                           TCurveDataGraph &aCD1, TCurveDataGraph &aCD2) const
{
    std::vector<double> above, below;
    // The curves are paired by point index and x is read from aCD1 alone, so the shorter one sets
    // the limit.
    const int32_t n = std::min(aCD1.NumPoints(), aCD2.NumPoints());
    for (int32_t p = 0; p < n; ++p) {
        const double x = aCD1.Get_xAxisValue(p);
        // Written as a negation so that a NaN abscissa is skipped too.
        if (!(x >= axRange.min && x <= axRange.max))
            continue;
        Collect_Crossings(axRange, above, below, ayValue, x);
        const bool mean = aMapZParams.ProcType == cmz_Mean;
        // The two sides are independent, so a point may change in one curve only. Crossings above
        // at 5 and 7 give 6 as the mean, otherwise 5, the nearest.
        if (!above.empty())
            aCD1.Value_Mod(p, mean ? Mean(above) : above.front(), 0);
        if (!below.empty())
            aCD2.Value_Mod(p, mean ? Mean(below) : below.front(), 0);
    }
}
