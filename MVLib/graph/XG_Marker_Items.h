#pragma once
// The markers a user places on a graph to read values: a line at an abscissa
// (a radius at an angle on polar graphs), a line across the level legend of a
// contour graph, a crosshair, and a crosshair with projection lines and value
// labels. A marker keeps its position as values and recomputes its pixels from
// the graph's mapping whenever the graph is laid out again (ResizeMarker).
//
// A marker holds its graph (never owned, may be null: then it keeps its values,
// its pixel geometry stays zero and its texts use default units). It reads the
// graph only through its ranges, type, legends, pool size, colours, units, the
// grid-line snapping and the level-legend grid lines.

#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/graph/XG_GraphItemBase.h"
#include "MVLib/graph/XG_Utils.h"

#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class TKGraph_Base;
class TKStreamer;

class TGraphMarkerLine : public TGraphItemBase
{
public:
    explicit TGraphMarkerLine(TKGraph_Base *aGraph);

    // The marker type is written by the owner ahead of these blocks. A block
    // that is broken or holds a position that is not a finite number is the
    // broken-stream error and leaves the marker as it was.
    void StreamWriter(TKStreamer &S) const override;
    void StreamReader(TKStreamer &S) override;
    std::unique_ptr<TGraphItemBase> Duplicate() const override;
    TGraphSet SuitableFor() const override;
    bool CheckForClick(TPoint aMousePos) const override;
    QString GetAsText() const override;
    int32_t GetGroup() const override { return FMarkerType; }

    virtual void SetAbsc(const T2Vector &aValue);
    virtual T2Vector GetAbsc() const;
    virtual TPoint GetPosition() const;
    virtual void SetClickOffset(TPoint aMousePos);
    virtual void ResizeMarker();
    // pmCopy draws a picture; pmNotXor the screen overlay over the cached
    // picture of the graph.
    virtual void Draw(TPenMode aPenMode);
    virtual bool MoveMarker_Mouse(TPoint aMousePos, bool aIsLargeStep, bool aIsPixByPix);
    virtual bool MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep);

    T2Vector Absc() const { return GetAbsc(); }
    void Set_Absc(const T2Vector &aValue) { SetAbsc(aValue); }
    TPoint Position() const { return GetPosition(); }
    TMarkerTypes MarkerType() const { return FMarkerType; }
    int32_t CursorMoveId() const { return FCursorMoveId; }
    bool ToBeDeleted() const { return FSignDeletion; }
    // The pixel segment (for crosses the vertical arm) and the click offset.
    const T4Point &Segment() const { return FM; }
    const T2Vector &ClickOffset() const { return FOff; }

    // Both ends of the segment in R, right and bottom excluded.
    bool IsInRect(const TRect &R) const;
    // Draws with pmCopy on Canvas; the marker's own canvas is kept.
    void DrawExternal(QPainter &Canvas);
    void ResetClickOffset() { FOff = {}; }

protected:
    TGraphMarkerLine(TKGraph_Base *aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId);
    // The class's blocks in order; readers fill aAbsc and throw on a bad block.
    virtual void WriteBlocks(TKStreamer &S) const;
    virtual void ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const;
    // A new marker of the same class on the same graph.
    virtual std::unique_ptr<TGraphMarkerLine> Create_Same() const;
    virtual T2Vector Duplicate_Position() const;
    // The canvas drawn on: the one DrawExternal gives, else the graph's.
    QPainter *Canvas() const;
    // Handle sizes W' and H' from the pool size, odd.
    void Get_HandleSize(int32_t &W, int32_t &H) const;
    void Draw_HandleTriangle(QPainter &C, const TPoint *aPoints) const;

    TMarkerTypes FMarkerType;
    T2Vector FAbsc;
    QPainter *FCanvas = nullptr;
    T4Point FM;
    T2Vector FOff;
    mutable int32_t FCursorMoveId;
    bool FSignDeletion = false;

private:
    void SetAbsc_Polar(const TGraphRangeRec &RE);
    bool MoveMarker_Polar(TPoint aMousePos, bool aIsLargeStep, bool aIsPixByPix);
};

class TGraphMarkerLevelLegend : public TGraphMarkerLine
{
public:
    explicit TGraphMarkerLevelLegend(TKGraph_Base *aGraph);

    TGraphSet SuitableFor() const override;
    bool CheckForClick(TPoint aMousePos) const override;
    QString GetAsText() const override;
    void SetAbsc(const T2Vector &aValue) override;
    void SetClickOffset(TPoint aMousePos) override;
    void ResizeMarker() override;
    void Draw(TPenMode aPenMode) override;
    bool MoveMarker_Mouse(TPoint aMousePos, bool aIsLargeStep, bool aIsPixByPix) override;
    bool MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep) override;

    double Get_Level() const { return FAbsc.x; }

protected:
    void WriteBlocks(TKStreamer &S) const override;
    void ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const override;
    std::unique_ptr<TGraphMarkerLine> Create_Same() const override;
    T2Vector Duplicate_Position() const override;
};

class TGraphMarkerCross : public TGraphMarkerLine
{
public:
    explicit TGraphMarkerCross(TKGraph_Base *aGraph);

    TGraphSet SuitableFor() const override;
    bool CheckForClick(TPoint aMousePos) const override;
    QString GetAsText() const override;
    void SetAbsc(const T2Vector &aValue) override;
    T2Vector GetAbsc() const override;
    TPoint GetPosition() const override;
    void SetClickOffset(TPoint aMousePos) override;
    void ResizeMarker() override;
    void Draw(TPenMode aPenMode) override;
    bool MoveMarker_Mouse(TPoint aMousePos, bool aIsLargeStep, bool aIsPixByPix) override;
    bool MoveMarker_Key(TDirTypes aDirType, bool aIsLargeStep) override;

    // The horizontal arm and the crossing point.
    const T4Point &Segment2() const { return FM2; }
    const TPoint &Center() const { return FCenter; }

protected:
    TGraphMarkerCross(TKGraph_Base *aGraph, TMarkerTypes aMarkerType, int32_t aCursorMoveId);
    void WriteBlocks(TKStreamer &S) const override;
    void ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const override;
    std::unique_ptr<TGraphMarkerLine> Create_Same() const override;
    T2Vector Duplicate_Position() const override;
    // The move of the whole crosshair to point P; true when it moved.
    bool Move_To(TPoint P, bool aMoveX, bool aMoveY, bool aIsLargeStep, bool aIsPixByPix);
    int32_t Arm() const;

    T4Point FM2;
    TPoint FCenter;
};

class TGraphMarkerProjection : public TGraphMarkerCross
{
public:
    explicit TGraphMarkerProjection(TKGraph_Base *aGraph);

    TGraphSet SuitableFor() const override;
    // Also picks what a drag moves and the cursor it shows.
    bool CheckForClick(TPoint aMousePos) const override;
    void Draw(TPenMode aPenMode) override;
    bool MoveMarker_Mouse(TPoint aMousePos, bool aIsLargeStep, bool aIsPixByPix) override;

    // 0 the whole crosshair, 1 x only, 2 y only.
    int32_t MoveType() const { return FMoveType; }

protected:
    void WriteBlocks(TKStreamer &S) const override;
    void ReadBlocks(TKStreamer &S, T2Vector &aAbsc) const override;
    std::unique_ptr<TGraphMarkerLine> Create_Same() const override;

private:
    void Draw_ValueLabels(QPainter &C) const;

    mutable int32_t FMoveType = 0;
};
