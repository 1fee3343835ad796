#pragma once
// The drag objects of the graph library: selected curves dragged from a legend
// control onto a curve graph, and a whole graph dragged onto a window that
// takes graphs.
//
// A drag carries its object under a private MIME type in mime data of our own
// that points back to the object; the object itself stays in this process, so
// a drag arriving from another program carries none. The event loop runs while
// a drag is under way, so every object the drag refers to is guarded: a curve
// or a graph that goes before the drop is never used.

#include "MVLib/graph/XG_Utils.h"

#include <QCursor>
#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QDrag;
class TClipCurvesBase;
class TClipCurvesPaste;
class TCurveDataGraph;
class TKGraph_Base;
class TKGraph_Curves;

// The private MIME type of the drags of this library.
inline constexpr char cMime_MVLibDragObject[] = "application/x-mvlib-dragobject";
// The window system's no-drop cursor number.
inline constexpr int32_t crNoDrop = -13;

// The base of the drag objects: the control the drag started from, and where
// the target last met the pointer.
class TDragControlObject : public QObject
{
public:
    explicit TDragControlObject(QWidget *AControl);

    QWidget *Control() const { return FControl.data(); }
    // The drag cursor: the curve-drag cursor where the target accepts, else
    // the no-drop cursor.
    virtual QCursor GetDragCursor(bool Accepted, int32_t X, int32_t Y) const;
    virtual int32_t GetDragCursorId(bool Accepted) const;
    // The pointer's last position over the target, in screen coordinates;
    // the target sets it before it takes the drop.
    QPoint DropScreenPos() const { return FDropScreenPos; }
    void Set_DropScreenPos(const QPoint &aPos) { FDropScreenPos = aPos; }

private:
    QPointer<QWidget> FControl;
    QPoint FDropScreenPos;
};

// What a legend control offers to a curve drag.
class TCurveDragSource
{
public:
    virtual ~TCurveDragSource() = default;
    virtual TKGraph_Curves *DragSourceGraph() const = 0;
    // Adds the selected curves in row order as external curves.
    virtual void GetSelCurvesToClipList(TClipCurvesBase &aClipList) const = 0;
};

// The selected curves of a legend control on their way to another graph.
class TCurveDragObj : public TDragControlObject
{
public:
    // AControl is a legend list box or tree (a TCurveDragSource); its
    // selected curves go into the clip list at once.
    explicit TCurveDragObj(QWidget *AControl);
    ~TCurveDragObj() override;

    TClipCurvesPaste &ClipCurves() const { return *FClipCurves; }
    // The graph the curves came from; null once it is gone.
    TKGraph_Curves *SourceGraph() const;
    // Streams the dragged curves that the source graph still holds into the
    // clip list as new curves for GraphTarget. False, with the list empty,
    // when the source graph is gone.
    bool MakeCopy(TKGraph_Curves *GraphTarget);

private:
    void Drop_LostCurves();

    std::unique_ptr<TClipCurvesPaste> FClipCurves;
    QPointer<QWidget> FSourceGraph;
    std::vector<int64_t> FCurveIDs;
};

// A whole graph on its way to a window that takes graphs.
class TGraphDragObj : public TDragControlObject
{
public:
    explicit TGraphDragObj(QWidget *AControl) : TDragControlObject(AControl) {}

    // The dragged control when it is a graph, else null.
    virtual TKGraph_Base *Graph() const;
    // EMVSystem 77 without a graph.
    TGraphTypes GraphType() const;
};

bool IsCurveDragObj(const QObject *aObj);
bool IsGraphDragObj(const QObject *aObj);

// The mime data of a drag of this library: the private type, and the object.
class TDragObjMimeData : public QMimeData
{
public:
    explicit TDragObjMimeData(TDragControlObject *aDragObj);
    TDragControlObject *DragObject() const { return FDragObj.data(); }

private:
    QPointer<TDragControlObject> FDragObj;
};

// The drag object a drag of this process carries; null for any other drag
// and once the object is gone.
TDragControlObject *DragObjectOf(const QMimeData *aMime);
// The loop that carries a drag to its target: the window system's, unless a
// test put its own in place (null restores the window system's).
using TDragExecProc = std::function<Qt::DropAction(QDrag &aDrag)>;
void Set_DragExecProc(TDragExecProc aProc);

// Runs the drag of the object from aSource as a copy, with the object's drag
// cursor, until it is dropped or cancelled. The object must outlive the call
// or be guarded by its owner.
Qt::DropAction Exec_DragObject(QWidget *aSource, TDragControlObject *aDragObj);
