#pragma once
// Access letters that several controls of one window share. Qt takes such a
// letter as ambiguous: each Alt+letter goes to the next of its owners in turn,
// and a button then only takes the focus, so a menu opens at every third
// press and two buttons of one letter are never pressed. Resolve_AccessKeys
// settles every letter of a window once it is built, so that each Alt+letter
// does one thing at its first press:
// - a menu of the window's menu bar keeps its letter: a label (or button)
//   with the same letter keeps its caption, and its letter opens the menu;
// - of the buttons that share a letter the first in the tab order keeps it;
//   each later one moves its mark to the next letter of its caption that no
//   menu, label or button of the window uses (it keeps the clash when its
//   caption has none);
// - a label yields its letter to a button of the same letter, which is
//   pressed; labels that share a letter move the focus in turn, as labels
//   of one letter do on every desktop.

class QWidget;

void Resolve_AccessKeys(QWidget *aWindow);
