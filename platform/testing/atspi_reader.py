#!/usr/bin/python3
"""Reads a program's accessible tree from the AT-SPI bus, as a screen reader does.

  atspi_reader.py tree PID                  the application of process PID, as JSON
  atspi_reader.py wait PID TITLE SECONDS    the same, once one of its windows has that name
  atspi_reader.py focus PID SECONDS [PATH]  the node that has the keyboard focus, with its
                                            "path", once there is one (and, with PATH, once
                                            it is another than the node at PATH)
  atspi_reader.py action PID PATH ACTION    does the named action (Press, Toggle, SetFocus...)
                                            of the node at PATH ("0/3/1", child indices
                                            from the application)

The bus is the one DBUS_SESSION_BUS_ADDRESS (or the X display) names. Exit
status 0 with the JSON on standard output; 1 with the reason on standard error.
"""
import json
import sys
import time

import pyatspi

MAX_DEPTH = 64
MAX_CHILDREN = 5000
MAX_TEXT = 4000
WINDOW_ROLES = {"frame", "dialog", "window", "filler", "alert", "file chooser"}


def attempt(call, fallback):
    try:
        return call()
    except Exception:  # a node gone or an interface missing: the tree as far as it is
        return fallback


def node_of(accessible, depth=0):
    node = {
        "role": attempt(accessible.getRoleName, ""),
        "name": attempt(lambda: accessible.name or "", ""),
        "description": attempt(lambda: accessible.description or "", ""),
        "states": attempt(lambda: sorted(pyatspi.stateToString(s)
                                         for s in accessible.getState().getStates()), []),
    }
    text = attempt(accessible.queryText, None)
    if text is not None:
        node["text"] = attempt(lambda: text.getText(0, min(text.characterCount, MAX_TEXT)), "")
    action = attempt(accessible.queryAction, None)
    if action is not None:
        node["actions"] = attempt(lambda: [action.getName(i) for i in range(action.nActions)], [])
    value = attempt(accessible.queryValue, None)
    if value is not None:
        node["value"] = attempt(lambda: value.currentValue, 0.0)
    children = []
    if depth < MAX_DEPTH:
        count = attempt(lambda: accessible.childCount, 0)
        for index in range(min(count, MAX_CHILDREN)):
            child = attempt(lambda: accessible.getChildAtIndex(index), None)
            children.append(node_of(child, depth + 1) if child is not None else
                            {"role": "", "name": "", "states": ["defunct"]})
    node["children"] = children
    return node


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = attempt(lambda: desktop.getChildAtIndex(index), None)
        if app is not None and attempt(app.get_process_id, -1) == pid:
            return app
    return None


def has_window(app, title):
    for index in range(attempt(lambda: app.childCount, 0)):
        child = attempt(lambda: app.getChildAtIndex(index), None)
        if child is not None and attempt(lambda: child.name, None) == title and \
                attempt(child.getRoleName, "") in WINDOW_ROLES:
            return True
    return False


def focused(accessible, path, depth=0):
    """The deepest focused node below accessible (a view and its current item
    are both focused: the item is what a screen reader speaks). A nameless
    filler that is focused only as a part of a focused node (the viewport of
    a text area, its focus proxy) is not the node that has the focus."""
    states = attempt(lambda: accessible.getState(), None)
    if depth >= MAX_DEPTH:
        return None
    if states is not None and depth > 1 and not states.contains(pyatspi.STATE_SHOWING):
        return None
    has_focus = states is not None and states.contains(pyatspi.STATE_FOCUSED) and depth > 0
    for index in range(min(attempt(lambda: accessible.childCount, 0), MAX_CHILDREN)):
        child = attempt(lambda: accessible.getChildAtIndex(index), None)
        if child is not None:
            found = focused(child, path + [index], depth + 1)
            if found is not None and has_focus and found[0] == child and \
                    attempt(child.getRoleName, "") == "filler" and \
                    not attempt(lambda: child.name, ""):
                continue
            if found is not None:
                return found
    if has_focus:
        return accessible, path
    return None


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 1
    command, pid = argv[1], int(argv[2])
    if command == "wait":
        title, deadline = argv[3], time.monotonic() + float(argv[4])
        while True:
            app = application(pid)
            if app is not None:
                attempt(app.clear_cache, None)
                if has_window(app, title):
                    break
            if time.monotonic() > deadline:
                print("no window named %r of process %d on the bus" % (title, pid),
                      file=sys.stderr)
                return 1
            time.sleep(0.05)
        command = "tree"
    if command == "focus":
        deadline = time.monotonic() + float(argv[3])
        not_path = [int(part) for part in argv[4].split("/") if part] if len(argv) > 4 else None
        while True:
            app = application(pid)
            found = focused(app, []) if app is not None else None
            if found is not None and found[1] != not_path:
                node = node_of(found[0])
                node["path"] = found[1]
                json.dump(node, sys.stdout, ensure_ascii=False)
                return 0
            if time.monotonic() > deadline:
                print("no focus of process %d moved there in time" % pid, file=sys.stderr)
                return 1
            time.sleep(0.05)
    app = application(pid)
    if app is None:
        print("process %d has no application on the accessibility bus" % pid, file=sys.stderr)
        return 1
    if command == "tree":
        json.dump(node_of(app), sys.stdout, ensure_ascii=False)
        return 0
    if command == "action":
        node = app
        for index in (int(part) for part in argv[3].split("/") if part):
            node = node.getChildAtIndex(index)
        action = node.queryAction()
        for index in range(action.nActions):
            if action.getName(index) == argv[4]:
                return 0 if action.doAction(index) else 1
        print("no action %r there" % argv[4], file=sys.stderr)
        return 1
    print("unknown command %r" % command, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
