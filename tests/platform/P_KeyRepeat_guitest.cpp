#include "platform/P_KeyRepeat.h"

#include "support/KeyClock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void Send(QWidget &aTarget, QEvent::Type aType, int aKey, bool aMarked = false)
{
    QKeyEvent event(aType, aKey, Qt::NoModifier, QString(), aMarked);
    QCoreApplication::sendEvent(&aTarget, &event);
}

bool IsRepeat(int aKey, bool aMarked = false)
{
    return KeyPress_IsRepeat(QKeyEvent(QEvent::KeyPress, aKey, Qt::NoModifier, QString(), aMarked));
}

// A press is the user's when its key stayed up longer than the interval
// since the application saw it released; a marked repeat never is, and a
// release marked as a repeat is no release.
TEST(KeyRepeat, APressIsTheUsersOnceItsKeyStayedUp)
{
    TKeyClockScope clock;
    QWidget target;
    clock.Set(1000);
    EXPECT_FALSE(IsRepeat(Qt::Key_F1)) << "the first press, with no release seen";
    EXPECT_TRUE(IsRepeat(Qt::Key_F1, true));
    const int64_t interval = Key_RepeatInterval();
    const struct
    {
        const char *What;
        bool MarkedRelease;
        int64_t Up;
        bool Repeat;
    } cases[] = {
        {"with its release", false, 0, true},
        {"up for the interval", false, interval, true},
        {"up for longer", false, interval + 1, false},
        {"up for longer, with a marked release just now", true, interval + 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        clock.Set(1000);
        Send(target, QEvent::KeyRelease, Qt::Key_F1);
        clock.Advance(c.Up);
        if (c.MarkedRelease)
            Send(target, QEvent::KeyRelease, Qt::Key_F1, true);
        EXPECT_EQ(IsRepeat(Qt::Key_F1), c.Repeat);
    }
    // Another key's release is none of this key's.
    clock.Set(5000);
    Send(target, QEvent::KeyRelease, Qt::Key_F2);
    EXPECT_FALSE(IsRepeat(Qt::Key_F1));
    EXPECT_TRUE(IsRepeat(Qt::Key_F2));
}

// The releases timed on one clock mean nothing on another.
TEST(KeyRepeat, ANewClockForgetsTheReleases)
{
    QWidget target;
    {
        TKeyClockScope clock;
        clock.Set(1000);
        IsRepeat(Qt::Key_F1);
        Send(target, QEvent::KeyRelease, Qt::Key_F1);
    }
    TKeyClockScope clock;
    clock.Set(0);
    EXPECT_FALSE(IsRepeat(Qt::Key_F1));
}

} // namespace
