/*
 * Infers Caps Lock from one key event: the X11 lock bit first, then the typed letter's case.
 */
#include "platform/P_KeyEvents.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

// The lock bit of the X11 modifier state that xcb events carry.
constexpr quint32 cX11LockMask = 0x02;

bool NativeStateHasLock(const QKeyEvent &aEvent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return (aEvent.nativeModifiers() & cX11LockMask) != 0;
}

} // namespace

bool KeyEvent_CapsLockOn(const QKeyEvent &aEvent)
{
    if (NativeStateHasLock(aEvent))
        return true;
    const QString text = aEvent.text();
    // Letters without case are neither upper nor lower, so they tell nothing.
    if (text.size() != 1 || !text.at(0).isLetter() || text.at(0).isUpper() == text.at(0).isLower())
        return false;
    const bool shift = aEvent.modifiers().testFlag(Qt::ShiftModifier);
    // With Shift, "a" gives false != true: on.
    return text.at(0).isUpper() != shift;
}
