#include "platform/P_KeyRepeat.h"

#include "support/KeyClock.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void Send(QWidget &aTarget, QEvent::Type aType, int aKey, bool aMarked = false, quint64 aStamp = 0)
{
    QKeyEvent event(aType, aKey, Qt::NoModifier, QString(), aMarked);
    event.setTimestamp(aStamp);
    QCoreApplication::sendEvent(&aTarget, &event);
}

bool IsRepeat(int aKey, bool aMarked = false, quint64 aStamp = 0)
{
    QKeyEvent press(QEvent::KeyPress, aKey, Qt::NoModifier, QString(), aMarked);
    press.setTimestamp(aStamp);
    return KeyPress_IsRepeat(press);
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

// A busy program gets to a repeat's release and press late and apart, but
// the window system gave them one time: its times tell how long the key
// was up. Where a release or a press has no time, the program's clock does.
TEST(KeyRepeat, TheWindowSystemsTimesTellHowLongTheKeyWasUp)
{
    TKeyClockScope clock;
    QWidget target;
    IsRepeat(Qt::Key_F1);
    const auto interval = static_cast<quint64>(Key_RepeatInterval());
    const struct
    {
        const char *What;
        quint64 Released, Pressed;
        int64_t Handled;
        bool Repeat;
    } cases[] = {
        {"one time, handled apart", 700000, 700000, 120, true},
        {"up for the interval, handled apart", 700000, 700000 + interval, 500, true},
        {"up for longer, handled together", 700000, 700000 + interval + 1, 0, false},
        {"a release without a time", 0, 700000, 120, false},
        {"a press without a time", 700000, 0, 120, false},
        {"no times, handled together", 0, 0, 0, true},
        {"a press timed before its release", 700000, 100, 120, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        clock.Set(1000);
        Send(target, QEvent::KeyRelease, Qt::Key_F1, false, c.Released);
        clock.Advance(c.Handled);
        EXPECT_EQ(IsRepeat(Qt::Key_F1, false, c.Pressed), c.Repeat);
    }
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
