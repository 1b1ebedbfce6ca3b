"""Reads the running tool as a screen reader does, over AT-SPI, and drives it through its
accessible actions: prints the tree, presses Scan Module, and prints what the status line
and the indicator announce; then moves the keyboard focus with Tab and prints where it lands.
Run by tools/atspi-check inside a private D-Bus session and X display."""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

APP = "TELQUIN MARLOK-F Module Clear"


def find_app():
    for _ in range(40):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == APP:
                return app
        time.sleep(0.25)
    return None


def walk(acc, depth=0):
    print("  " * depth + f"{acc.getRoleName()}: {acc.name!r}"
          + (f" description={acc.description!r}" if acc.description else ""))
    for i in range(acc.childCount):
        walk(acc.getChildAtIndex(i), depth + 1)


def find(acc, role, name=None):
    if acc.getRoleName() == role and (name is None or acc.name == name):
        return acc
    for i in range(acc.childCount):
        hit = find(acc.getChildAtIndex(i), role, name)
        if hit is not None:
            return hit
    return None


# Events are handled after they come; the name read is the one the object has by then.
def heard(event):
    try:
        source = event.source
        role = source.getRoleName()
        if event.type.startswith("object:property-change:accessible-name"):
            print(f"  name changed  {role}: {source.name!r}")
        elif event.type.startswith("object:property-change:accessible-description"):
            print(f"  description changed  {role}: {source.description!r}")
        elif event.type.startswith("object:state-changed:focused") and event.detail1:
            print(f"  focus  {role}: {source.name!r}"
                  + (f" description={source.description!r}" if source.description else ""))
    except Exception:
        pass  # an object gone by the time its event is handled (a tooltip)


def run_for(seconds):
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()


def press(app, name):
    button = find(app, "push button", name)
    action = button.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def main():
    app = find_app()
    if app is None:
        print("the tool is not on the accessibility bus", file=sys.stderr)
        return 1
    print("== tree")
    walk(app)
    for kind in ("object:property-change:accessible-name",
                 "object:property-change:accessible-description",
                 "object:state-changed:focused"):
        pyatspi.Registry.registerEventListener(heard, kind)
    for step in sys.argv[1:]:
        print(f"== {step}")
        if step == "tab":
            subprocess.run(["xdotool", "search", "--name", "TELQUIN", "windowfocus", "--sync",
                            "key", "Tab"], check=True)
            run_for(1)
        else:
            press(app, step)
            run_for(float(12))
        status = find(app, "status bar")
        print(f"  status bar now: {status.name!r} description={status.description!r}")
    return 0


sys.exit(main())
