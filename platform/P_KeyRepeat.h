#pragma once

#include <cstdint>
#include <functional>

class QKeyEvent;

// Whether a key press is the user's or the window system's repeat of a key
// held down. Qt marks a repeat as such where the window system tells it; on
// X11 it marks only some, and the others come as a release and a press like
// any the user makes, but together: a press counts as the user's only when
// its key, released before, stayed up longer than the repeat interval.

// Milliseconds on a steady clock.
using TKeyClock = std::function<int64_t()>;
// Puts aClock in place of the steady clock (an empty one brings the steady
// clock back) and forgets the releases timed on the one before; gives the
// clock it replaced.
TKeyClock Set_KeyClock(TKeyClock aClock);

// How long a released key must stay up for its next press to be the user's.
int64_t Key_RepeatInterval();

// True when aPress is a repeat: marked as one, or made before its key had
// stayed up for the repeat interval since it was released. How long it was
// up is told by the window system's times of the release and the press;
// where either has none (0), by when the application saw each.
// The first call starts watching the releases.
bool KeyPress_IsRepeat(const QKeyEvent &aPress);
