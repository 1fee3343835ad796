#pragma once
// The two display lists a graph fills while it lays out its axes and then
// paints into its grid picture: grid lines (segments, polar circles, ticks,
// each optionally carrying the axis value it marks) and axis texts (tick
// numbers per grid level, axis titles, headers). Tick numbers that would
// overlap are left out, level by level. The grid lists are also the index by
// which dragged values snap to grid lines.

#include "MVLib/K_Procs.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graph/XG_Utils.h"

#include <QSize>
#include <QString>

#include <cstdint>

class QPainter;
class TBitmap32;
class TKGraph_Base;

// The parameters of one text.
struct TGraphLegendDrawRec
{
    TGraphLegendItemTypes ItemType = glt_Number;
    TGraphLegendTypes LegendType = glg_Numbers;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t W = 0;
    int32_t H = 0;
    int32_t HorizAlign = 0; // 0 left, 2 right, 6 centre
    TGraphGridLevelTypes GridLevel = glt_Main;
    TGraphAxisTypes GraphAxisType = gar_DontCare;
    bool IsInside = false;
    bool IsVertical = false;
    QString S;
    TStyleGraphFontSubRec FontStyle;
    int32_t FontSize = 0;
    QSize TextExtent;
};

class TGridLine : public TObject
{
public:
    TGridLine(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool anIsArc, bool anForceSolid);
    TGridLine(double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool anIsArc,
              bool anForceSolid);
    TGridLine(double VL, double VR, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool anIsArc,
              bool anForceSolid);
    static TGridLine *Create_Right(double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                                   bool anIsArc, bool anForceSolid);

    // X0 = X1: a position along the horizontal axis (hv_Horiz); else Y0 = Y1:
    // hv_Vert; a sloped line is neither.
    bool HVType(THorizVertTypes &HV) const;
    int32_t NumValues() const { return int32_t(FValues.size()); }
    // 0 for any index outside the values.
    double Get_Value(int32_t Index) const;

    TZahlVector FValues;
    T4Point Pt;
    bool IsArc = false;
    bool IsRight = false;
    bool ForceSolid = false;
    int32_t Tmp_ZoomPos = 0;
};

class TDrawGridList : public TObjList
{
public:
    explicit TDrawGridList(TKGraph_Base *aGraph);

    TGridLine *Line(int32_t Index) const { return static_cast<TGridLine *>(Items(Index)); }
    void Set_GridLineType(TGraphGridLineTypes Value) { FGridLineType = Value; }
    TGraphGridLineTypes GridLineType() const { return FGridLineType; }
    int32_t TickSize() const { return FTickSize; }
    const TGridLineColorRec &GridLineColor() const { return FGridLineColor; }

    // Clears the list and takes tick size and colours for the graph's size.
    void Size_Initialize();
    void Add_Line(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick,
                  bool ForceSolid);
    void Add_Line(double V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, TGridTickTypes Tick,
                  bool ForceSolid);
    void Add_Line(double VL, double VR, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                  TGridTickTypes Tick, bool ForceSolid);
    void Add_Tickes_Right(double V, int32_t X0, int32_t Y0, bool ForceSolid);
    void Add_Rect(const TRect &R, bool ForceSolid);
    void Add_Arc(const TPoint &P0, int32_t R0, TGraphPolarTypes PolarType, TGridTickTypes Tick,
                 bool ForceSolid);
    // (Xi, Yi) and (Xr, Yr): inner and outer point relative to the centre,
    // y upward.
    void Add_Radial(const T4Point &Pol, double cosphi, double sinphi, int32_t Xi, int32_t Yi,
                    int32_t Xr, int32_t Yr, bool IsTick);
    // With a bitmap, thin lines are drawn anti-aliased.
    void Paint(QPainter &aCanvas, TBitmap32 *Bmp) const;

private:
    void Add_Segments(const TZahlVector &V, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1,
                      TGridTickTypes Tick, bool ForceSolid);
    TGridLine *Add_Plain(int32_t X0, int32_t Y0, int32_t X1, int32_t Y1, bool ForceSolid);

    TKGraph_Base *FGraph;
    TGraphGridLineTypes FGridLineType = ggl_GraphGrid0;
    int32_t FTickSize = 1;
    TGridLineColorRec FGridLineColor;
};

class TAxisLegend : public TObject
{
public:
    explicit TAxisLegend(const TGraphLegendDrawRec &aParams) : FParams(aParams) {}

    // Font and colour from the graph; an automatic colour, or one equal to
    // the background it stands on, becomes black or white against it.
    void Setup(const TKGraph_Base &Graph);
    void Calc_TextExtent(QPainter &aCanvas);
    // The text's box inflated by 2 pixels on every side.
    TRect Get_TextRect() const;
    bool IsNumGridLevel(TSet<TGraphGridLevelTypes> GridLevels) const;
    const TGraphLegendDrawRec &Params() const { return FParams; }

    TGraphLegendDrawRec FParams;
    QSize FTextExtent;
};

class TDrawAxisLegendList : public TObjList
{
public:
    explicit TDrawAxisLegendList(TKGraph_Base *aGraph) : FGraph(aGraph) {}

    TAxisLegend *Legend(int32_t Index) const { return static_cast<TAxisLegend *>(Items(Index)); }
    void Clear() override;
    void AddLegend(int32_t X, int32_t Y, int32_t W, int32_t HorizAlign, bool IsInside,
                   const QString &LegendStr, TGraphLegendItemTypes ItemType, bool IsVertical);
    void AddNumLegend(int32_t X, int32_t Y, int32_t HorizAlign, TGraphAxisTypes GraphAxisType,
                      TGraphGridLevelTypes GridLevel, const QString &LegendStr, bool IsInside);
    void PaintLegend(const TAxisLegend &aAxisLegend, QPainter &aCanvas) const;
    // Measures and sorts once per refill, then drops overlapping numbers.
    void Paint(QPainter &aCanvas);
    // The non-number text under Pt.
    bool MouseDownCheck(const TPoint &Pt, TGraphLegendItemTypes &aItemType) const;
    bool HasDrawMeasures() const { return FHasDrawMeasures; }
    // Keeps the horizontal tick numbers within the columns aLeft to aRight
    // when they are measured: a number that would reach past one edge is
    // moved in, so that it is drawn whole. Until the next Clear.
    void Set_NumberBounds(int32_t aLeft, int32_t aRight);

private:
    void Measure_AndSort(QPainter &aCanvas);
    void Keep_NumbersInBounds();
    void Paint_SubLevel(QPainter &aCanvas, TGraphGridLevelTypes aLevel);

    TKGraph_Base *FGraph;
    bool FHasDrawMeasures = false;
    bool FHasNumberBounds = false;
    int32_t FNumberLeft = 0;
    int32_t FNumberRight = 0;
};

// ---------------------------------------------------------------------------
// Snapping to grid lines. The lists are the main, first-sub and second-sub
// grid lists; pixels come before values.

bool Find_GridLinesBracketX(int32_t a, int32_t b, const TDrawGridList &L0, const TDrawGridList &L1,
                            const TDrawGridList &L2, TMinMaxIntRec &aPixels, TMinMaxRec &aValues);
bool Find_GridLinesBracketY(int32_t Index, int32_t a, int32_t b, const TDrawGridList &L0,
                            const TDrawGridList &L1, const TDrawGridList &L2,
                            TMinMaxIntRec &aPixels, TMinMaxRec &aValues);
bool Find_GridLinesBracketYRight(int32_t a, int32_t b, const TDrawGridList &L0,
                                 const TDrawGridList &L1, const TDrawGridList &L2,
                                 TMinMaxIntRec &aPixels, TMinMaxRec &aValues);
void RoundToGridLines_HV(const TRect &aGraphRect, const TMinMaxRec &aRange, int32_t aPixel,
                         double &aValue, bool aIsLargeStep, const TDrawGridList &L0,
                         const TDrawGridList &L1, const TDrawGridList &L2,
                         THorizVertTypes aDirection);
void RoundToGridLines_Dir(const TRect &aGraphRect, const TMinMaxRec &aRange, int32_t aPixel,
                          double &aValue, bool aIsLargeStep, const TDrawGridList &L0,
                          const TDrawGridList &L1, const TDrawGridList &L2, TDirTypes aDirection);
