#pragma once
// Waiting for what a test checks: the event loop runs until the condition
// holds, or fails at a deadline that a sanitized build on a busy machine
// keeps with room to spare. A test never passes by the deadline, so it can be
// long; a fast machine never waits for it.

#include <QTest>

inline constexpr int cEventDeadlineMs = 30000;

template <typename TCondition>
[[nodiscard]] bool Eventually(TCondition aCondition)
{
    return QTest::qWaitFor(aCondition, cEventDeadlineMs);
}
