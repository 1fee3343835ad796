#pragma once
// What a screen reader is told of the edit inside an input field. The edit of
// a numeric field that shows its spin buttons is a spin box, as the desktop's
// own: its value is what the text reads as, between the field's limits, in
// steps of its spin step, and it tells each spin as a value change. Every
// such edit keeps its text for typing; without spin buttons it is a plain
// text field.

class QLineEdit;
class TMVNEdit;

// Makes the fields' edits known to Qt's accessibility, before the first one
// is made; once is enough.
void Install_EditAccessible();

// Tells a screen reader that the spin of aField wrote a new value.
void EditAccessible_ValueChanged(TMVNEdit *aField, double aValue);
