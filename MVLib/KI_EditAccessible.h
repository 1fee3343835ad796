#pragma once
// What a screen reader is told of the edit inside an input field. The edit of
// a numeric field that shows its spin buttons is a spin box, as the desktop's
// own, while its text reads as a number: its value is that number, between
// the field's limits, in steps of its spin step. While the text reads as no
// number (emptied, or mistyped) it is a text field with no value, so that a
// reader never tells a number that is not on the screen. Every such edit
// keeps its text for typing; without spin buttons it is a plain text field.
// As a field of the desktop's own with a buddy label, the edit is labelled
// by the label that names the field, and the label's access key is the key
// of its action.
//
// The field tells each spin as Qt's own value change; a reader is told it
// through this unit.

// Makes the fields' edits known to Qt's accessibility. Installed once where
// the program starts, before the first field is made (an edit that a reader
// asked for before keeps what it was told then).
void Install_EditAccessible();
