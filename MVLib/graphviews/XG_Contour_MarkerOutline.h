#pragma once
// The iso-line of one level marker over a contour grid: one entry per cell,
// each holding the cell's segments at the marker's level, drawn over the
// rendered map and turned into the two curves that follow the line above and
// below a reference ordinate.

#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Utils.h"
#include "MVLib/graphviews/XG_Contour_Utils.h"

#include <memory>
#include <vector>

class QPainter;
class TBitmap32;
class TCurveDataGraph;

// The 32-bit bitmap's form of a colour, opaque.
TColor32 Color32(TColor aColor);

class TContourMarkerOutline : public TObject
{
public:
    // aSize empty entries.
    TContourMarkerOutline(int32_t aSize, double aMarkerLevel, bool aIsSelected);
    TContourMarkerOutline(const TContourMarkerOutline &) = delete;
    TContourMarkerOutline &operator=(const TContourMarkerOutline &) = delete;

    bool IsSelected() const { return FIsSelected; }
    double MarkerLevel() const { return FMarkerLevel; }
    int32_t Count() const { return int32_t(FMarkerOutline.size()); }
    // The record of entry Index, null when it has none (or Index lies outside).
    const TContourOutlineVertices *Line(int32_t Index) const;

    // A new zero-filled record at Index; EMVSystem 126 when Index lies outside.
    TContourOutlineVertices *Create_Line(int32_t Index);
    // Frees the record at Index again: a cell whose record holds no segment
    // keeps no memory.
    void Drop_Line(int32_t Index);

    // Every segment of every record, shifted by the graph rectangle's top-left
    // corner: anti-aliased into aBmp when one is given and the canvas copies
    // with a pen at most 1 wide, else as canvas lines. The pen is the
    // outline pen's width, 2 more when selected.
    void Draw(QPainter &aCanvas, TBitmap32 *aBmp, const TRect &aGR,
              const TContourOutlineRec &aOutlineColor) const;

    // Marks the outline matched; true when its selection changed.
    bool SetTag(bool aIsSelected);
    // True when the outline was not matched since the last check; clears the mark.
    bool CheckTag();

    // aCD1 and aCD2 come with the same abscissa: each of their points inside
    // axRange takes the nearest crossing at or above ayValue (aCD1) and below
    // it (aCD2), or the mean of all of them (cmz_Mean); points without a
    // crossing keep their values. Both curves are checked afterwards.
    void Get_CDs(const TContourMapZRec &aMapZParams, const TMinMaxRec &axRange, double ayValue,
                 TCurveDataGraph &aCD1, TCurveDataGraph &aCD2) const;

private:
    void Alloc_Lines(int32_t aSize);
    void Fill_Crossings(const TContourMapZRec &aMapZParams, const TMinMaxRec &axRange,
                        double ayValue, TCurveDataGraph &aCD1, TCurveDataGraph &aCD2) const;
    // The y of every segment at ax, split at ayRef: aAbove ascending, aBelow
    // descending, so that each starts with the crossing nearest to ayRef.
    void Collect_Crossings(const TMinMaxRec &axRange, std::vector<double> &aAbove,
                           std::vector<double> &aBelow, double ayRef, double ax) const;

    std::vector<std::unique_ptr<TContourOutlineVertices>> FMarkerOutline;
    double FMarkerLevel = 0;
    bool FIsSelected = false;
    int32_t FTag = 0;
};
