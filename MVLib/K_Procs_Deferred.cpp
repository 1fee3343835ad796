/*
 * Connects code to the main form and places pop-ups. The registered form is held in one guarded
 * pointer, which the notices and the placement code both read, so it has to be set before they
 * have any effect. A notice is either sent and handled at once or posted to wait its turn in the
 * event queue. The placement routines turn their input into a screen point and pass it to
 * PlaceControlOnScreen, which does the clamping and the move.
 */
#include "MVLib/K_Procs_Deferred.h"

#include "platform/P_Keys.h"
#include "platform/P_Screens.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Not owned. QPointer turns null by itself when the widget is destroyed, so Get_MainForm cannot
// return a dangling pointer.
QPointer<QWidget> g_MainForm;

// Long enough for a key still held from closing a dialog to come up; short
// enough that a key that never reports its release cannot hang the program.
constexpr int cEscapeWaitLimitMs = 1000;
constexpr int cEscapePollMs = 10;

bool KeyReleased(int Key)
{
    // Both questions are asked before the result is formed. Joined directly with &&, a key that is
    // down would skip TakeKeyPressed and leave its press to be found by a later look.
    TKeySource &keys = Keys_Source();
    const bool down = keys.IsKeyDown(Key);
    const bool pressed = keys.TakeKeyPressed(Key);
    return !down && !pressed;
}

// Right and bottom exclusive, as the platform's bounds and work areas are.
TRect BoundsOf(const QRect &R)
{
    return Rect_Make(R.x(), R.y(), R.x() + R.width(), R.y() + R.height());
}

TRect ScreenBounds(const QWidget *W)
{
    if (W->isWindow())
        return BoundsOf(W->frameGeometry());
    return BoundsOf(QRect(W->mapToGlobal(QPoint(0, 0)), W->size()));
}

QSize OuterSize(const QWidget *W)
{
    return W->isWindow() ? W->frameGeometry().size() : W->size();
}

// When Lo exceeds Hi, Lo wins: V = 5 with Lo = 10 and Hi = 0 gives min 0, then max 10.
void ClampInto(int32_t &V, int32_t Lo, int32_t Hi)
{
    V = std::max(Lo, std::min(V, Hi));
}

} // namespace

// ---------------------------------------------------------------------------
// The main form

TMVMessageEvent::TMVMessageEvent(int32_t Msg, int32_t WParam, int32_t LParam)
    : QEvent(static_cast<QEvent::Type>(Msg)), FWParam(WParam), FLParam(LParam)
{}

void Set_MainForm(QWidget *Form)
{
    g_MainForm = Form;
}

QWidget *Get_MainForm()
{
    return g_MainForm.data();
}

bool MainFormHandleExists()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr &&
           !g_MainForm.isNull() && g_MainForm->testAttribute(Qt::WA_WState_Created);
}

void PostToMainForm(int32_t Msg, int32_t WParam, int32_t LParam)
{
    // The range is checked before the form, so a bad number raises even when there is no main form
    // to receive it. WParam may be negative.
    if (Msg < 0 || LParam < 0 || Msg < QEvent::User || Msg > QEvent::MaxUser)
        throw ERangeError();
    if (!MainFormHandleExists())
        return;
    // The event must come from the heap, because the queue takes ownership and deletes it after
    // delivery.
    QCoreApplication::postEvent(g_MainForm.data(), new TMVMessageEvent(Msg, WParam, LParam));
}

void Notify_MainFormModified()
{
    if (!MainFormHandleExists())
        return;
    // sendEvent delivers synchronously and does not take ownership, so the event can live on the
    // stack.
    TMVMessageEvent notice(MVM_Modified, MVM_ModifiedSet, 0);
    QCoreApplication::sendEvent(g_MainForm.data(), &notice);
}

void Notify_MainFormUnmodified()
{
    if (!MainFormHandleExists())
        return;
    // Only this routine posts the notice, so at most one is waiting.
    QCoreApplication::removePostedEvents(g_MainForm.data(), MVM_Modified);
    QCoreApplication::postEvent(g_MainForm.data(),
                                new TMVMessageEvent(MVM_Modified, MVM_ModifiedCleared, 0));
}

// ---------------------------------------------------------------------------
// Key states

bool IsKeyDown(int32_t VirtualKey)
{
    return Keys_Source().IsKeyDown(VirtualKey);
}

bool IsCtrlDown()
{
    return IsKeyDown(Qt::Key_Control);
}

bool IsShiftDown()
{
    return IsKeyDown(Qt::Key_Shift);
}

bool IsCtrlShiftDown()
{
    // Two separate queries, not one snapshot; other keys held at the same time do not matter.
    return IsCtrlDown() && IsShiftDown();
}

void Wait_EscapeReleased()
{
    if (KeyReleased(Qt::Key_Escape) || QCoreApplication::instance() == nullptr)
        return;
    // The release arrives as an event, so events are worked off while waiting.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(cEscapePollMs);
    // Each tick looks again, and a press found since the previous tick keeps the loop running.
    // Other event handlers run inside loop.exec(), so callers must expect their surroundings to
    // change during the wait.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (KeyReleased(Qt::Key_Escape) || clock.elapsed() >= cEscapeWaitLimitMs)
            loop.quit();
    });
    poll.start();
    loop.exec();
}

// ---------------------------------------------------------------------------
// Windows

void BringToFrontNoActivate(QWidget *Form)
{
    if (Form == nullptr || !Form->testAttribute(Qt::WA_WState_Created))
        return;
    Form->raise();
}

void ClientRectToParent(const TRect &R, const QWidget *Control, TRect &Result)
{
    const QWidget *parent = Control != nullptr ? Control->parentWidget() : nullptr;
    if (parent == nullptr) {
        Result = Rect_Make(0, 0, 0, 0);
        return;
    }
    // The way through screen coordinates takes in the control's offset: a control at (10, 20) in
    // its parent turns (0, 0, 50, 30) into (10, 20, 60, 50).
    const QPoint topLeft = parent->mapFromGlobal(Control->mapToGlobal(QPoint(R.Left, R.Top)));
    const QPoint bottomRight =
        parent->mapFromGlobal(Control->mapToGlobal(QPoint(R.Right, R.Bottom)));
    Result = Rect_Make(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
}

// ---------------------------------------------------------------------------
// Pop-up placement

void PlaceControlOnScreen(TPoint P, QWidget *Control, bool NoMainFormLimit)
{
    if (Control == nullptr)
        return;
    const QSize size = OuterSize(Control);
    const QRect area = Screens_WorkAreaNearest(QPoint(P.X, P.Y));
    if (!area.isNull()) {
        const TRect w = BoundsOf(area);
        // Pulls back a control that would overhang: with w.Right = 1920, a width of 300 and P.X =
        // 1800, the end 2100 is too far and P.X becomes 1620.
        if (Int_Add(P.X, size.width()) > w.Right)
            P.X = Int_Sub(w.Right, size.width());
        if (Int_Add(P.Y, size.height()) > w.Bottom)
            P.Y = Int_Sub(w.Bottom, size.height());
        // For a control larger than the area the step above can go past the left or top edge;
        // clamping afterwards keeps its top-left corner in view.
        ClampInto(P.X, w.Left, w.Right);
        ClampInto(P.Y, w.Top, w.Bottom);
    }
    const QWidget *mainForm = Get_MainForm();
    if (!NoMainFormLimit && mainForm != nullptr && mainForm != Control) {
        // Only the corner is limited here, not the control's extent, and this limit comes after
        // the work area's.
        const TRect m = ScreenBounds(mainForm);
        ClampInto(P.X, m.Left, m.Right);
        ClampInto(P.Y, m.Top, m.Bottom);
    }
    // move() expects screen coordinates for a window but parent coordinates for a child, so a
    // child's target is mapped back first.
    const QPoint target(P.X, P.Y);
    if (Control->isWindow() || Control->parentWidget() == nullptr)
        Control->move(target);
    else
        Control->move(Control->parentWidget()->mapFromGlobal(target));
}

void PlaceControlAtRect(const TRect &R, QWidget *Control)
{
    PlaceControlOnScreen(Point_Make(R.Left, R.Top), Control, false);
}

void PlaceFormBesideControl(const QWidget *Anchor, QWidget *Form, int32_t Position)
{
    if (Anchor == nullptr || Form == nullptr)
        return;
    const QSize formSize = OuterSize(Form);
    QPoint offset(0, 0);
    switch (Position) {
    case 0:
        offset = QPoint(0, 30);
        break;
    case 1:
        offset = QPoint(-formSize.width(), 0);
        break;
    case 2:
        offset = QPoint(0, -formSize.height());
        break;
    case 3:
        // The last pixel column of the anchor, so the form overlaps it by one pixel: a width of
        // 100 gives x = 99.
        offset = QPoint(Anchor->width() - 1, 0);
        break;
    case 4:
        offset = QPoint(0, Anchor->height() - 1);
        break;
    default:
        break;
    }
    const QPoint p = Anchor->mapToGlobal(offset);
    PlaceControlOnScreen(Point_Make(p.x(), p.y()), Form, false);
}
