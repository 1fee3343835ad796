/*
 * Supplies the non-template helpers behind TKGLegendView, the base of the legend controls. The
 * functions keep no state of their own: each works on the graph, view, label or event it is given.
 * A key or a posted message goes from the control to the graph, while colours and the default font
 * size go from the graph's settings to the control. For hints, the text is built first, then put
 * into a label that is created once and refilled for each row.
 */
#include "MVLib/graphviews/XG_Curves_LegendLink.h"
#include "MVLib/K_Procs_Canvas.h"
#include "MVLib/K_Procs_Deferred.h"
#include "MVLib/graph/XG_Style_Utils.h"
#include "MVLib/graphviews/XG_Curves_Clip_Copy.h"

#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QPalette>
#include <QScreen>
#include <QToolTip>

TRect ToTRect(const QRect &R)
{
    // Adds the width and height because QRect::right() and bottom() lie one pixel inside: left 10
    // and width 5 give 15 here, where right() gives 14.
    return {R.left(), R.top(), R.left() + R.width(), R.top() + R.height()};
}

bool IsNavigationKey(int aKey)
{
    return aKey == Qt::Key_PageUp || aKey == Qt::Key_PageDown || aKey == Qt::Key_End ||
           aKey == Qt::Key_Home || aKey == Qt::Key_Left || aKey == Qt::Key_Up ||
           aKey == Qt::Key_Right || aKey == Qt::Key_Down;
}

void Release_LegendLink(TKGraph_Curves &aGraph, TCurveLegendLink *aLink)
{
    if (aGraph.LegendListbox() == aLink)
        aGraph.Set_LegendListbox(nullptr);
    if (aGraph.LegendTreeview() == aLink)
        aGraph.Set_LegendTreeview(nullptr);
}

bool IsLegendLinkOf(const TKGraph_Curves &aGraph, const TCurveLegendLink *aLink)
{
    return aGraph.LegendListbox() == aLink || aGraph.LegendTreeview() == aLink;
}

QFont Legend_DefaultFont()
{
    QFont f(GraphDefFontName);
    f.setPointSize(cGraphDefFontSize);
    return f;
}

void Set_LegendFontSize(QWidget &aControl)
{
    QFont f = aControl.font();
    f.setPointSize(cGraphDefFontSize);
    aControl.setFont(f);
}

void Apply_LegendListColors(QWidget &aControl, const TKGraph_Curves &aGraph)
{
    QPalette pal = aControl.palette();
    const QColor c = Color_ToQColor(aGraph.Get_BkGroundColor(gbk_LegendList).C);
    pal.setColor(QPalette::Base, c);
    pal.setColor(QPalette::Window, c);
    aControl.setPalette(pal);
}

void Run_LegendKeyCommand(TKGraph_Curves &aGraph, QKeyEvent &e)
{
    // The view's own key handler has already run when keyPressEvent calls this, so other keys keep
    // the accepted state it left.
    switch (e.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        e.accept();
        aGraph.Execute_EditLegends(glt_Curve);
        break;
    case Qt::Key_Escape:
        e.accept();
        aGraph.Execute_CurvesUnSelectAll();
        break;
    case Qt::Key_Delete:
        e.accept();
        aGraph.Execute_CurvesDelete();
        break;
    default:
        break;
    }
}

void Post_LegendMsg(TKGraph_Curves *aGraph, int32_t aMsg)
{
    // The event queue takes ownership of the heap event, and the graph handles it only after the
    // caller has returned to the event loop.
    if (aGraph)
        QCoreApplication::postEvent(aGraph, new TMVMessageEvent(aMsg, 0, 0));
}

QRect LegendRowRect(const QAbstractItemView &aView, int32_t aRow, int32_t aCount)
{
    // An invalid index has row -1, so MoveFormToSelLegend gets an empty rectangle here when there
    // is no current row.
    if (aRow < 0 || aRow >= aCount)
        return {};
    QRect r = aView.visualRect(aView.model()->index(aRow, 0));
    // Moving the left edge also changes the width, so the width is set last: left 20, width 80
    // becomes 0 and 100, then the viewport's width. Top and height stay the row's.
    r.setLeft(0);
    r.setWidth(aView.viewport()->width());
    return r;
}

int32_t LegendRowAt(const QAbstractItemView &aView, const QPoint &aClientPos)
{
    const QModelIndex i = aView.indexAt(aClientPos);
    return i.isValid() ? i.row() : -1;
}

void Move_FormToLegendRow(QAbstractItemView &aView, const QRect &aRowRect, bool aHasRow,
                          QWidget *aSubCtrl)
{
    if (!aSubCtrl)
        return;
    // The row rectangle is in viewport coordinates, so the viewport, not the view with its frame,
    // maps it to the screen.
    if (aHasRow)
        PlaceControlAtRect(
            ToTRect(QRect(aView.viewport()->mapToGlobal(aRowRect.topLeft()), aRowRect.size())),
            aSubCtrl);
    else
        PlaceFormBesideControl(&aView, aSubCtrl, 0);
}

void Add_CurvesToClipList(const std::vector<TCurveDataGraph *> &aCurves,
                          TClipCurvesBase &aClipList)
{
    for (TCurveDataGraph *CD : aCurves)
        aClipList.Add_ExternalCurve(CD);
}

// ---------------------------------------------------------------------------
// Hints

QString LegendHintText(const TCurveDataGraph &CD, bool aWithProperties)
{
    QString text = CD.LegendStr();
    if (aWithProperties) {
        QStringList sheet;
        CD.Add_DataProperties(sheet, {});
        text += QStringLiteral("\r\n\r\n") + sheet.join(QStringLiteral("\r\n"));
    }
    return text;
}

QLabel *Create_LegendHintWnd(QWidget *aOwner)
{
    // Input passes through the hint, so that it never takes the pointer from
    // the row it describes.
    auto *hint = new QLabel(aOwner, Qt::ToolTip | Qt::WindowTransparentForInput);
    hint->setObjectName(QStringLiteral("LegendHint"));
    hint->setPalette(QToolTip::palette());
    hint->setForegroundRole(QPalette::ToolTipText);
    hint->setBackgroundRole(QPalette::ToolTipBase);
    hint->setAutoFillBackground(true);
    hint->setMargin(2);
    hint->setFrameShape(QFrame::Box);
    hint->setTextFormat(Qt::PlainText);
    return hint;
}

void Set_LegendHintText(QLabel &aHint, const QString &aText, const QFont &aFont)
{
    aHint.setFont(aFont);
    QString shown = aText;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    aHint.setText(shown);
    const QScreen *scr = aHint.screen();
    aHint.setMaximumWidth(scr ? scr->geometry().width() : QWIDGETSIZE_MAX);
    aHint.adjustSize();
}

QColor LegendRowFill(const TKGraph_Curves &aGraph, const QWidget &aControl)
{
    const TBkGroundColorRec bk = aGraph.Get_BkGroundColor(gbk_LegendList);
    return bk.PaintType == bp_Transparent ? aControl.palette().color(QPalette::Base)
                                          : Color_ToQColor(bk.C);
}
