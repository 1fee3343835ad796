#!/usr/bin/python3
"""What a screen reader is told of the program on the accessibility bus.

Run by run_on_bus.sh, which gives it a session bus of its own (the
accessibility bus and its registry start from it) and an X server. It starts
the program with Qt's bridge switched on, listens as a screen reader does and
works the program from the keyboard:

- a spin step in the venue's Length sends a value change with the new text,
  and the field is a spin button (the whole value read at any caret place);
- an emptied venue Width, "m" in the stage Width and a layout refused as out
  of range each show a notification with the error's text while the focus
  stays in the field;
- the properties of a field (F3) are a text named after the field, starting
  with its title, with a caret that the arrow keys move line by line.

Exit status 0 when all holds, 1 with the failures listed, 77 when this
machine lacks the tools.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    import pyatspi
    from gi.repository import GLib
except (ImportError, ValueError) as error:
    print(f"SKIP: no AT-SPI bindings for Python ({error})")
    sys.exit(77)

if shutil.which("xdotool") is None:
    print("SKIP: xdotool is not installed")
    sys.exit(77)

PROGRAM = sys.argv[1]
TITLE = "Oryx Layout Advisor"
failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


class Listener:
    """The events a screen reader listens for, as they come."""

    TYPES = (
        "object:state-changed:showing",
        "object:state-changed:focused",
        "object:property-change:accessible-value",
        "object:text-caret-moved",
    )

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self.heard, *self.TYPES)

    def heard(self, event):
        try:
            role, name = event.source.getRoleName(), event.source.name
        except Exception:  # the object may be gone already
            role, name = "", ""
        if os.environ.get("ORYX_BUS_TRACE"):
            print(f"      {event.type} {role!r} {name!r} {event.detail1}", flush=True)
        self.events.append((event.type, role, name, event.detail1, event.source))

    def clear(self):
        self.events.clear()

    def wait(self, predicate, seconds=5.0):
        context = GLib.MainContext.default()
        end = time.time() + seconds
        while True:
            while context.iteration(False):
                pass
            found = [e for e in self.events if predicate(e)]
            if found or time.time() > end:
                return found
            time.sleep(0.02)

    def until(self, condition, seconds=5.0):
        end = time.time() + seconds
        while not condition():
            if time.time() > end:
                return False
            self.settle(0.05)
        return True

    def settle(self, seconds):
        self.wait(lambda e: False, seconds)


def descendants(root):
    stack = [root]
    while stack:
        node = stack.pop(0)
        yield node
        try:
            stack[0:0] = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except Exception:
            pass


def find(root, role, name=None):
    for node in descendants(root):
        try:
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
        except Exception:
            continue
    return None


FIELD_ROLES = ("spin button", "text")


def fields(root, name):
    """The input fields of that name, whichever role they take."""
    return [n for n in descendants(root) if n.getRoleName() in FIELD_ROLES and n.name == name]


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


def focus_window(pid):
    for _ in range(100):
        found = subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
            capture_output=True, text=True)
        windows = found.stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[-1]], check=False)
            return True
        time.sleep(0.1)
    return False


def active(app):
    return any(w is not None and w.getState().contains(pyatspi.STATE_ACTIVE) for w in app)


def take_focus(listener, field):
    listener.clear()
    field.queryComponent().grabFocus()
    return listener.wait(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                         and e[4] == field, 3)


def notifications(listener, text):
    return listener.wait(lambda e: e[0] == "object:state-changed:showing" and e[3] == 1
                         and e[1] == "notification" and e[2] == text, 4)


def replace_text(listener, field, text):
    """Types text over the field's text and waits until the program has it:
    the keys come through the X server, the reader's calls on their own bus."""
    keys("ctrl+a")
    if text:
        type_text(text)
    else:
        keys("BackSpace")
    return listener.until(lambda: text_of(field) == text)


def spin_step(app, listener):
    length = fields(app, "Length")[0]
    if not check(length.getRoleName() == "spin button",
                 f"Length is a spin button, not {length.getRoleName()!r}"):
        return
    check(take_focus(listener, length), "Length takes the focus")
    before = text_of(length)
    value = length.queryValue()
    check(value.currentValue == float(before), f"its value is its text {before!r}")
    text = length.queryText()
    line = text.getTextAtOffset(text.characterCount, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(line[0] == before, f"its line read behind the caret is whole: {line[0]!r}")
    listener.clear()
    keys("Up")
    changed = listener.wait(lambda e: e[0] == "object:property-change:accessible-value"
                            and e[4] == length)
    after = text_of(length)
    check(bool(changed) and after != before,
          f"Up sends a value change: {before!r} -> {after!r}")
    check(value.currentValue == float(after), f"the value follows the text {after!r}")
    keys("Down")
    check(listener.until(lambda: text_of(length) == before), "Down spins it back")


def error_in_field(app, listener, field, typed, error, enter=False):
    check(take_focus(listener, field), f"{field.name} takes the focus")
    kept = text_of(field)
    listener.clear()
    replace_text(listener, field, typed)
    if enter:
        keys("Return")
    shown = notifications(listener, error)
    check(bool(shown), f"{typed!r} in {field.name}: a notification {error!r} shows")
    check(focused(field), f"the focus stays in {field.name}")
    replace_text(listener, field, kept)
    keys("Return")
    hidden = listener.wait(lambda e: e[0] == "object:state-changed:showing" and e[3] == 0
                           and e[1] == "notification", 4)
    check(bool(hidden), f"{field.name} reads again: the notification goes")


def refused_layout(app, listener):
    front = fields(app, "Front to Back")[0]
    side = fields(app, "Left to Right")[0]
    kept = []
    for field in (front, side):
        take_focus(listener, field)
        kept.append(text_of(field))
        listener.clear()
        replace_text(listener, field, "0.01")
    keys("Return")
    shown = notifications(listener, "Entered values are out of range")
    check(bool(shown), "a refused layout shows a notification 'Entered values are out of range'")
    check(focused(side), "the focus stays in Left to Right")
    for field, text in zip((front, side), kept):
        take_focus(listener, field)
        replace_text(listener, field, text)
    listener.clear()
    keys("Return")
    hidden = listener.wait(lambda e: e[0] == "object:state-changed:showing" and e[3] == 0
                           and e[1] == "notification", 10)
    check(bool(hidden), "the values back, the notification goes")


def properties(app, listener):
    length = fields(app, "Length")[0]
    take_focus(listener, length)
    listener.clear()
    keys("F3")
    memos = listener.wait(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                          and e[1] == "text", 5)
    if not check(bool(memos), "F3: the properties' text takes the focus"):
        return
    memo = memos[-1][4]
    check(memo.name == "Length", f"it is named after the field: {memo.name!r}")
    text = memo.queryText()
    first = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    check(first.strip() == "Length", f"the caret stands on the title: {first!r}")
    listener.clear()
    keys("Down")
    moved = listener.wait(lambda e: e[0] == "object:text-caret-moved" and e[4] == memo)
    line = text.getTextAtOffset(text.caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)[0]
    check(bool(moved) and line.strip() == "-" * 18, f"Down moves the caret to the rule: {line!r}")
    listener.clear()
    keys("Escape")
    gone = listener.wait(lambda e: e[0] == "object:state-changed:showing" and e[3] == 0, 5)
    check(bool(gone), "Escape closes the properties")


def main():
    home = tempfile.mkdtemp(prefix="oryx-bus-")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"))
    program = subprocess.Popen([PROGRAM], env=env)
    try:
        listener = Listener()
        app = None
        end = time.time() + 60
        while time.time() < end:
            desktop = pyatspi.Registry.getDesktop(0)
            app = next((a for a in desktop if a is not None and a.name == TITLE), None)
            if app is not None and fields(app, "Length"):
                break
            time.sleep(0.1)
        if not check(app is not None, "the program is on the bus"):
            return 1
        check(focus_window(program.pid), "the window takes the keyboard")
        check(listener.until(lambda: active(app), 20), "the window is active")
        spin_step(app, listener)
        widths = fields(app, "Width")
        if check(len(widths) == 2, "the venue and the stage have a Width"):
            error_in_field(app, listener, widths[0], "", "Entry is missing")
            error_in_field(app, listener, widths[1], "m", "Formatting error", enter=True)
        refused_layout(app, listener)
        properties(app, listener)
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print(f"{len(failures)} failed:\n  " + "\n  ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
