/*
 * Caps Lock is worked out from a single key event by setting the case of the typed letter against
 * the Shift modifier.
 */
#include "platform/P_KeyEvents.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

TEST(KeyEvents, CapsLockFromTheCaseOfATypedLetter)
{
    // Case and Shift that disagree mean Caps Lock is on: "K" without Shift gives true, "K" with
    // Shift gives false.
    const struct
    {
        Qt::Key Key;
        const char *Text;
        Qt::KeyboardModifiers Mods;
        bool CapsLock;
    } cases[] = {
        {Qt::Key_K, "k", Qt::NoModifier, false},
        {Qt::Key_K, "K", Qt::ShiftModifier, false},
        {Qt::Key_K, "K", Qt::NoModifier, true},
        {Qt::Key_K, "k", Qt::ShiftModifier, true},
        // Digits and signs have no case: nothing to tell from them.
        {Qt::Key_1, "1", Qt::NoModifier, false},
        {Qt::Key_Comma, ",", Qt::NoModifier, false},
        {Qt::Key_Up, "", Qt::NoModifier, false},
    };
    for (const auto &c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.Key, c.Mods, QString::fromUtf8(c.Text));
        EXPECT_EQ(KeyEvent_CapsLockOn(event), c.CapsLock) << c.Text << " " << int(c.Mods);
    }
}

} // namespace
