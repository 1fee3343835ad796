#pragma once

// The clock that tells a user's key press from a repeat, as a test sets it:
// at the time the test names, or, until it names one, a second on at each
// reading, so that every press comes long after the last release as a
// user's own presses do. The steady clock is back when the scope goes.

#include "platform/P_KeyRepeat.h"

#include <cstdint>

class TKeyClockScope
{
public:
    TKeyClockScope()
        : FSaved(Set_KeyClock([this] { return FSet ? FNow : (FNow += 1000); }))
    {}
    ~TKeyClockScope() { Set_KeyClock(FSaved); }
    TKeyClockScope(const TKeyClockScope &) = delete;
    TKeyClockScope &operator=(const TKeyClockScope &) = delete;

    // From now on the clock stands at aNow until set again.
    void Set(int64_t aNow)
    {
        FSet = true;
        FNow = aNow;
    }
    void Advance(int64_t aMilliseconds) { Set(FNow + aMilliseconds); }

private:
    bool FSet = false;
    int64_t FNow = 0;
    TKeyClock FSaved;
};
