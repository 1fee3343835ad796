#pragma once
// A drag that enters a widget, moves over it and drops at its centre, as a
// file manager sends it to the widget under the pointer.

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

// False, with nothing dropped, where the drag was refused on entering.
inline bool Drag_AndDrop(QWidget *aTarget, const QMimeData &aData)
{
    const QPoint at = aTarget->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aTarget, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aTarget, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &aData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(aTarget, &drop);
    return true;
}
