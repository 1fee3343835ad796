#pragma once
// A contour colour map: three piecewise-linear curves, one per channel (red,
// green, blue), over a position from 0 (lowest value) to 1 (highest), with a
// ready palette of evenly spaced colours.

#include "MVLib/K_Procs.h"
#include "MVLib/K_Utils.h"

#include <QString>

#include <memory>

class TKStreamer;

class TContourColor : public TObject
{
public:
    // No points, no name, no palette.
    TContourColor() = default;
    // A copy of Source (none for null) with at least a palette of 10; the copy
    // is not marked built-in.
    explicit TContourColor(const TContourColor *Source);
    // Parses the three channel texts; a palette of 10. Malformed texts raise
    // EMVException with the reason and the map's name.
    TContourColor(const QString &aMapName, const QString &Sr, const QString &Sg, const QString &Sb);
    TContourColor(const TContourColor &) = delete;
    TContourColor &operator=(const TContourColor &) = delete;

    static std::unique_ptr<TContourColor> Create_Rainbow();
    // The built-in maps in their order: rainbow, north pole, quarla, grey.
    static std::unique_ptr<TContourColor> Create_BuildIn(int32_t aIndex);
    static constexpr int32_t NumBuildIns = 4;

    // Copies points, name and palette size; null is ignored. The built-in mark
    // stays as it is.
    void Assign(const TContourColor *Source);
    // A copy that keeps the built-in mark.
    std::unique_ptr<TContourColor> Clone() const;

    void StreamWriter(TKStreamer &S) const;
    // Empties the curves first; ends with a rebuilt palette of 10.
    void StreamReader(TKStreamer &S);

    // The colour of x within Range, ends in either order; a range of no width
    // gives the colour of its bottom. The second form gives the channel bytes.
    TColor Get_Color(const TMinMaxRec &Range, double x) const;
    void Get_Color(const TMinMaxRec &Range, double x, int32_t &r, int32_t &g, int32_t &b) const;

    int32_t NumColors() const { return FNumColors; }
    // A positive count equal to the current one does nothing; otherwise the
    // palette is rebuilt with |v| colours (a negative v forces the rebuild).
    void Set_NumColors(int32_t v);
    const TColorVector &Colors() const { return FColors; }
    const QString &MapName() const { return FMapName; }
    bool IsInternal() const { return FIsInternal; }
    // The breakpoints of a channel as TComplex: z.x position, z.y value 0..1.
    const TObjList &Rs() const { return FRs; }
    const TObjList &Gs() const { return FGs; }
    const TObjList &Bs() const { return FBs; }
    bool IsEmpty() const;

    // Scratch mark for list owners.
    bool Tmp_IsSelected = false;

private:
    void Rebuild_Palette();
    void Channel_Bytes(double t, int32_t &r, int32_t &g, int32_t &b) const;

    TObjList FRs;
    TObjList FGs;
    TObjList FBs;
    TColorVector FColors;
    int32_t FNumColors = 0;
    QString FMapName;
    bool FIsInternal = false;
};

// -1, 0 or 1 by position: the order of a channel's breakpoints.
int32_t Compare_ContourColorPoints(const TComplex *A, const TComplex *B);
