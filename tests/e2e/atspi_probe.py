"""What assistive technology sees of a running program, for the end-to-end tests.

  atspi_probe.py APP list           one line per control: role|name|states
  atspi_probe.py APP focused        the name of the control with the keyboard focus
  atspi_probe.py APP toggle NAME    runs the first action of the check box NAME
"""
import sys
import time

import pyatspi

InterestingStates = ("checked", "focusable", "focused", "showing")


def application(name):
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    sys.exit(f"no application {name!r} on the accessibility bus")


def controls(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        yield child
        yield from controls(child)


def states(node):
    present = {pyatspi.stateToString(s) for s in node.getState().getStates()}
    return ",".join(s for s in InterestingStates if s in present)


def main():
    app, command = application(sys.argv[1]), sys.argv[2]
    if command == "list":
        for node in controls(app):
            print(f"{node.getRoleName()}|{node.name}|{states(node)}")
    elif command == "focused":
        print(next((n.name for n in controls(app) if "focused" in states(n)), ""))
    elif command == "toggle":
        box = next(n for n in controls(app) if n.getRoleName() == "check box" and n.name == sys.argv[3])
        box.queryAction().doAction(0)
    else:
        sys.exit(f"unknown command {command!r}")


main()
