#include "MVLib/graphviews/XG_DragObjs.h"

#include "MVLib/K_Utils.h"
#include "MVLib/graph/XG_Graph_Base.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"
#include "MVLib/graphviews/XG_Graph_Curves.h"
#include "platform/P_Cursors.h"

#include <QCoreApplication>
#include <QDrag>
#include <QPixmap>

// ---------------------------------------------------------------------------
// TDragControlObject

TDragControlObject::TDragControlObject(QWidget *AControl) : FControl(AControl) {}

int32_t TDragControlObject::GetDragCursorId(bool Accepted) const
{
    return Accepted ? crGraph_DragCurves : crNoDrop;
}

QCursor TDragControlObject::GetDragCursor(bool Accepted, int32_t /*X*/, int32_t /*Y*/) const
{
    return Accepted ? Cursors_Get(crGraph_DragCurves) : QCursor(Qt::ForbiddenCursor);
}

// ---------------------------------------------------------------------------
// TCurveDragObj

TCurveDragObj::TCurveDragObj(QWidget *AControl)
    : TDragControlObject(AControl), FClipCurves(std::make_unique<TClipCurvesPaste>())
{
    const auto *source = dynamic_cast<const TCurveDragSource *>(AControl);
    if (!source)
        return;
    FSourceGraph = source->DragSourceGraph();
    source->GetSelCurvesToClipList(*FClipCurves);
    for (const TCurveDataGraph *CD : FClipCurves->CDs())
        FCurveIDs.push_back(CD->ID());
}

TCurveDragObj::~TCurveDragObj() = default;

TKGraph_Curves *TCurveDragObj::SourceGraph() const
{
    return dynamic_cast<TKGraph_Curves *>(FSourceGraph.data());
}

void TCurveDragObj::Drop_LostCurves()
{
    // The list's entries may point to freed curves: only the identifiers are
    // looked at, and the curves are taken afresh from the source graph.
    TKGraph_Curves *graph = SourceGraph();
    FClipCurves->Clear();
    if (!graph)
        return;
    for (int64_t id : FCurveIDs)
        if (TCurveDataGraph *CD = graph->Get_CurveOnID(id))
            FClipCurves->Add_ExternalCurve(CD);
}

bool TCurveDragObj::MakeCopy(TKGraph_Curves *GraphTarget)
{
    Drop_LostCurves();
    TKGraph_Curves *graph = SourceGraph();
    if (!graph || !GraphTarget)
        return false;
    FClipCurves->MakeCopy(graph, GraphTarget);
    return true;
}

// ---------------------------------------------------------------------------
// TGraphDragObj

TKGraph_Base *TGraphDragObj::Graph() const
{
    return dynamic_cast<TKGraph_Base *>(Control());
}

TGraphTypes TGraphDragObj::GraphType() const
{
    const TKGraph_Base *graph = Graph();
    if (!graph)
        throw EMVSystem(77);
    return graph->Get_GraphType();
}

bool IsCurveDragObj(const QObject *aObj)
{
    return dynamic_cast<const TCurveDragObj *>(aObj) != nullptr;
}

bool IsGraphDragObj(const QObject *aObj)
{
    return dynamic_cast<const TGraphDragObj *>(aObj) != nullptr;
}

// ---------------------------------------------------------------------------
// Mime data and the drag

TDragObjMimeData::TDragObjMimeData(TDragControlObject *aDragObj) : FDragObj(aDragObj)
{
    // Only this process can resolve the object: the payload names the
    // process, never an address.
    setData(QString::fromLatin1(cMime_MVLibDragObject),
            QByteArray::number(QCoreApplication::applicationPid()));
}

TDragControlObject *DragObjectOf(const QMimeData *aMime)
{
    const auto *mime = dynamic_cast<const TDragObjMimeData *>(aMime);
    return mime ? mime->DragObject() : nullptr;
}

namespace {

TDragExecProc &DragExecProc()
{
    static TDragExecProc proc;
    return proc;
}

} // namespace

void Set_DragExecProc(TDragExecProc aProc)
{
    DragExecProc() = std::move(aProc);
}

Qt::DropAction Exec_DragObject(QWidget *aSource, TDragControlObject *aDragObj)
{
    if (!aSource || !aDragObj)
        return Qt::IgnoreAction;
    auto *drag = new QDrag(aSource);
    drag->setMimeData(new TDragObjMimeData(aDragObj));
    // A shape cursor has no picture; Qt's own copy cursor then stands for it.
    const QPixmap pic = aDragObj->GetDragCursor(true, 0, 0).pixmap();
    if (!pic.isNull())
        drag->setDragCursor(pic, Qt::CopyAction);
    if (DragExecProc()) {
        // Qt's own loop frees the drag once it ends; this one does the same.
        const Qt::DropAction done = DragExecProc()(*drag);
        drag->deleteLater();
        return done;
    }
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}
