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
- a field whose text reads as no number (emptied, or "m") is a text field
  without a value, a new object whose focus the reader is told again; with a
  number typed back it is a spin button with that value;
- the focused Length is labelled by its caption and has the caption's access
  key as its key binding;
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


class Field:
    """An input field as a reader follows it: the object that stands for it is
    renewed when its text starts or stops reading as a number (a reader keeps
    the role and interfaces it was told of an object), and is then found again
    by its name and place."""

    def __init__(self, app, name, index=0):
        self.app, self.name, self.index = app, name, index
        self._node = fields(app, name)[index]

    def node(self):
        try:
            alive = self._node.getRoleName() in FIELD_ROLES and self._node.getIndexInParent() >= 0
        except Exception:  # gone: the field is another object now
            alive = False
        if not alive:
            self._node = fields(self.app, self.name)[self.index]
        return self._node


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
    node = field.node()
    node.queryComponent().grabFocus()
    return listener.wait(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                         and e[4] == node, 3)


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

    def typed():
        try:
            return text_of(field.node()) == text
        except Exception:  # renewed between the look-up and the question
            return False
    return listener.until(typed)


def reads_as_number(text):
    try:
        float(text)
    except ValueError:
        return False
    return True


def number_as_shown(listener, field, text):
    """A field's number is on the screen or nowhere: a spin button with the
    value of its text, else a text field without a value, of which the reader
    is told the focus again."""
    listener.until(lambda: field.node().getRoleName() == ("spin button" if reads_as_number(text)
                                                          else "text"))
    node = field.node()
    role = node.getRoleName()
    has_value = "Value" in pyatspi.listInterfaces(node)
    if reads_as_number(text):
        check(role == "spin button" and has_value and node.queryValue().currentValue == float(text),
              f"{text!r} in {field.name}: a spin button of value {text}, not {role!r}")
        return
    check(role == "text" and not has_value,
          f"{text!r} in {field.name}: a text field without a value, not {role!r}"
          f"{' with a value' if has_value else ''}")
    told = listener.wait(lambda e: e[0] == "object:state-changed:focused" and e[3] == 1
                         and e[1] == "text" and e[2] == field.name, 3)
    check(bool(told) and focused(node), f"the reader is told the focus of {field.name} again")


def spin_step(app, listener):
    length = fields(app, "Length")[0]
    if not check(length.getRoleName() == "spin button",
                 f"Length is a spin button, not {length.getRoleName()!r}"):
        return
    check(take_focus(listener, Field(app, "Length")), "Length takes the focus")
    labels = [target.name for relation in length.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    check(labels == ["Length"], f"it is labelled by its caption: {labels!r}")
    key = length.queryAction().getKeyBinding(0)
    check(key == "Alt+L", f"its key binding is the caption's access key: {key!r}")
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
    kept = text_of(field.node())
    listener.clear()
    replace_text(listener, field, typed)
    number_as_shown(listener, field, typed)
    if enter:
        keys("Return")
    shown = notifications(listener, error)
    check(bool(shown), f"{typed!r} in {field.name}: a notification {error!r} shows")
    check(focused(field.node()), f"the focus stays in {field.name}")
    listener.clear()
    replace_text(listener, field, kept)
    number_as_shown(listener, field, kept)
    keys("Return")
    hidden = listener.wait(lambda e: e[0] == "object:state-changed:showing" and e[3] == 0
                           and e[1] == "notification", 4)
    check(bool(hidden), f"{field.name} reads again: the notification goes")


def refused_layout(app, listener):
    front = Field(app, "Front to Back")
    side = Field(app, "Left to Right")
    kept = []
    for field in (front, side):
        take_focus(listener, field)
        kept.append(text_of(field.node()))
        listener.clear()
        replace_text(listener, field, "0.01")
    keys("Return")
    shown = notifications(listener, "Entered values are out of range")
    check(bool(shown), "a refused layout shows a notification 'Entered values are out of range'")
    check(focused(side.node()), "the focus stays in Left to Right")
    for field, text in zip((front, side), kept):
        take_focus(listener, field)
        replace_text(listener, field, text)
    listener.clear()
    keys("Return")
    hidden = listener.wait(lambda e: e[0] == "object:state-changed:showing" and e[3] == 0
                           and e[1] == "notification", 10)
    check(bool(hidden), "the values back, the notification goes")


def properties(app, listener):
    take_focus(listener, Field(app, "Length"))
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
            error_in_field(app, listener, Field(app, "Width", 0), "", "Entry is missing")
            error_in_field(app, listener, Field(app, "Width", 1), "m", "Formatting error",
                           enter=True)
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
