/*
 * Checks how key state is built from Qt key events. Press and release events are sent to a plain
 * widget, and the source from Keys_Source is then asked two things: whether a key is held, and
 * whether a press is still waiting to be taken. The source is shared state, so what one test
 * leaves in it can reach the next.
 */
#include "platform/P_Keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

void SendKey(QObject *Target, QEvent::Type Type, int Key, bool AutoRepeat = false)
{
    QKeyEvent event(Type, Key, Qt::NoModifier, QString(), AutoRepeat);
    QCoreApplication::sendEvent(Target, &event);
}

TEST(AppKeys, KeysFollowTheKeyEventsOfTheApplication)
{
    Keys_StartTracking();
    TKeySource &keys = Keys_Source();
    QWidget target;
    // Drops an Escape press remembered from before, so the one taken below is this test's own.
    keys.TakeKeyPressed(Qt::Key_Escape);
    EXPECT_FALSE(keys.IsKeyDown(Qt::Key_Escape));

    SendKey(&target, QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_TRUE(keys.IsKeyDown(Qt::Key_Escape));
    SendKey(&target, QEvent::KeyRelease, Qt::Key_Escape, true); // auto-repeat: still held
    EXPECT_TRUE(keys.IsKeyDown(Qt::Key_Escape));
    SendKey(&target, QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_FALSE(keys.IsKeyDown(Qt::Key_Escape));

    // The press is remembered until it is asked for once.
    EXPECT_TRUE(keys.TakeKeyPressed(Qt::Key_Escape));
    EXPECT_FALSE(keys.TakeKeyPressed(Qt::Key_Escape));
}

TEST(AppKeys, LosingTheKeyboardReleasesHeldKeys)
{
    TKeySource &keys = Keys_Source();
    QWidget target;
    SendKey(&target, QEvent::KeyPress, Qt::Key_A);
    ASSERT_TRUE(keys.IsKeyDown(Qt::Key_A));
    // No release of A is sent; the deactivation alone must clear it.
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &deactivate);
    EXPECT_FALSE(keys.IsKeyDown(Qt::Key_A));
}

class TFixedKeys : public TKeySource
{
public:
    bool IsKeyDown(int Key) const override { return Key == Qt::Key_Shift; }
    bool TakeKeyPressed(int) override { return false; }
};

TEST(KeySource, ATestSourceStandsInForTheApplicationsKeys)
{
    TFixedKeys fixed;
    Keys_SetSource(&fixed);
    EXPECT_TRUE(Keys_Source().IsKeyDown(Qt::Key_Shift));
    // Null takes the local source out before it goes out of scope.
    Keys_SetSource(nullptr);
    EXPECT_NE(&Keys_Source(), static_cast<TKeySource *>(&fixed));
}

} // namespace
