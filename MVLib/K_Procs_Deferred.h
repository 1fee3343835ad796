#pragma once

// Notices to the application's main form, the state of keys at the moment
// of a call, and the placing of pop-up forms so that they stay on screen.

#include "MVLib/K_Utils.h"

#include <QEvent>

class QWidget;

// ---------------------------------------------------------------------------
// The library's private messages to the main form, as Qt events of the same
// numbers.

enum TMVMessages : int32_t
{
    MVM_Modified = 0x9801,     // WParam 0: modified; 1: no longer modified
    MVM_ForeignFile = 0x9802,  // the file named on the command line is not ours
    MVM_Startup = 0x9803,      // posted by the main form to itself when first shown
    MVM_Caption = 0x9804,      // rebuild the caption
    MVM_LoadNotice = 0x980D,   // WParam 1 newer file, 2 partly read, 3 unit setting changed
    MVM_AfterStartup = 0x980E, // the first project is in place
    MVM_AfterLoad = 0x9810,    // a project was loaded
    MVM_ReadOnly = 0x9811,     // a read-only file was loaded
};

inline constexpr int32_t MVM_ModifiedSet = 0;
inline constexpr int32_t MVM_ModifiedCleared = 1;

// A private message: its type is the message number.
class TMVMessageEvent : public QEvent
{
public:
    TMVMessageEvent(int32_t Msg, int32_t WParam, int32_t LParam);
    int32_t Msg() const { return static_cast<int32_t>(type()); }
    int32_t WParam() const { return FWParam; }
    int32_t LParam() const { return FLParam; }

private:
    int32_t FWParam;
    int32_t FLParam;
};

// ---------------------------------------------------------------------------
// The main form

// Whoever creates the main form registers it here (nullptr when it goes);
// the form is watched, so a deleted form is no longer the main form.
void Set_MainForm(QWidget *Form);
QWidget *Get_MainForm();

// True when the application exists and has a main form whose window has
// been created. The notices below do nothing otherwise.
bool MainFormHandleExists();
// Posts a private message to the main form. Msg and LParam must not be
// negative (ERangeError), and Msg must lie in the range of private messages
// (QEvent::User .. QEvent::MaxUser), so that no message is taken for one of
// Qt's own events.
void PostToMainForm(int32_t Msg, int32_t WParam, int32_t LParam);
// The main form has handled the modified notice when this returns.
void Notify_MainFormModified();
// Takes back a pending not-modified notice and posts a new one, so that one
// notice waits and is handled after the events already queued.
void Notify_MainFormUnmodified();

// ---------------------------------------------------------------------------
// Key states (Qt::Key values), at the moment of the call

bool IsKeyDown(int32_t VirtualKey);
bool IsCtrlDown();
bool IsShiftDown();
bool IsCtrlShiftDown();
// Waits until Escape is up and has not been pressed since the last look, a
// second at most, working off events meanwhile so that its release can arrive.
void Wait_EscapeReleased();

// ---------------------------------------------------------------------------
// Windows

// Puts the window on top without activating, moving or sizing it; nothing
// before its window exists.
void BringToFrontNoActivate(QWidget *Form);
// R from the control's client coordinates to its parent's; (0, 0, 0, 0)
// without a parent.
void ClientRectToParent(const TRect &R, const QWidget *Control, TRect &Result);

// ---------------------------------------------------------------------------
// Pop-up placement, in screen coordinates

// Moves the control's top-left corner to P, kept on the work area of the
// monitor nearest to P and, unless NoMainFormLimit, within the main form.
void PlaceControlOnScreen(TPoint P, QWidget *Control, bool NoMainFormLimit);
void PlaceControlAtRect(const TRect &R, QWidget *Control);
// Places Form at the anchor: 0 at its client point (0, 30), 1 left of it,
// 2 above it, 3 at its right edge, 4 at its bottom edge, otherwise at its
// top-left corner.
void PlaceFormBesideControl(const QWidget *Anchor, QWidget *Form, int32_t Position);
