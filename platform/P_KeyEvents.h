#pragma once

class QKeyEvent;

// What a key event tells about the toggle keys at the moment it was made.

// True when Caps Lock was on: the window system's lock state where the event
// carries one, else a letter whose case disagrees with the Shift key.
bool KeyEvent_CapsLockOn(const QKeyEvent &aEvent);
