#!/usr/bin/python3
# Reads what a screen reader reads of one program through AT-SPI, with
# Debian's pyatspi (the client Orca is built on), and prints it as JSON.
#   read-accessible.py PID tree      every showing element of the program's
#                                    windows, depth first
#   read-accessible.py PID focus     the element that has the keyboard focus
#                                    in the active window
#   read-accessible.py PID windows   the windows alone
#   read-accessible.py PID watch-focus
#                                    runs until ended: after "ready", one
#                                    line for each element that takes the
#                                    focus
#   read-accessible.py PID watch KIND...
#                                    runs until ended: after "ready", one
#                                    line for each event of those kinds
#                                    (its kind, details, data, element)
#   read-accessible.py PID focused-anywhere
#                                    the windows and every element that says
#                                    it is focused, for a failure message
#   read-accessible.py PID act PATH NAME
#                                    runs the action NAME of the element at
#                                    PATH (child indexes from the
#                                    application, as "tree" gives them)
#   read-accessible.py PID grab-focus PATH
#                                    asks the element at PATH to take the
#                                    keyboard focus (a reader's "focus this")
# Prints "null" (tree: "[]") while the program has not registered.
import json
import os
import sys

# The reader keeps the real clock when the suite runs under a moved one
# (tools/test.sh --at), as the display server does: with the monotonic
# clock left alone, libfaketime fails every sleep of Python's (time.sleep
# raises EINVAL), and pyatspi's event loop sleeps between events, so each
# watch printed a traceback and ran without its pauses.
if "libfaketime" in os.environ.get("LD_PRELOAD", ""):
    os.environ.pop("LD_PRELOAD")
    os.execv(sys.executable, [sys.executable] + sys.argv)

import pyatspi  # noqa: E402 (after the clock is settled)

MAX_DEPTH = 40


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


TEXT_ROLES = (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_HEADING, pyatspi.ROLE_TEXT,
              pyatspi.ROLE_PARAGRAPH, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT)


def value_of(element):
    # The value a reader speaks after the name: the text a control (a
    # picker) holds, or a number's value.
    if element.getRole() not in TEXT_ROLES:
        try:
            t = element.queryText()
            if t.characterCount > 0:
                return t.getText(0, t.characterCount)
        except Exception:
            pass
    try:
        value = element.queryValue()
        text = getattr(value, "text", None)
        if text:
            return text
        return str(value.currentValue)
    except Exception:
        pass
    return None


def describe(element, path, depth):
    states = element.getState()
    names = sorted(pyatspi.stateToString(s) for s in states.getStates())
    try:
        box = element.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = [box.x, box.y, box.width, box.height]
    except Exception:
        extents = None
    try:
        action = element.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except Exception:
        actions = []
    try:
        attributes = dict(a.split(":", 1) for a in element.getAttributes() if ":" in a)
    except Exception:
        attributes = {}
    relations = {}
    try:
        for relation in element.getRelationSet():
            kind = pyatspi.relationToString(relation.getRelationType())
            relations[kind] = [relation.getTarget(i).name for i in range(relation.getNTargets())]
    except Exception:
        pass
    # Where its parent places it, as a reader asks of each element it
    # speaks: -1 when the parent does not list it.
    try:
        index = element.getIndexInParent()
    except Exception:
        index = -1
    text = None
    if element.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_HEADING, pyatspi.ROLE_TEXT):
        try:
            t = element.queryText()
            text = t.getText(0, t.characterCount)
        except Exception:
            pass
    return {
        "path": path,
        "depth": depth,
        "role": element.getRoleName(),
        "name": element.name or "",
        "description": element.description or "",
        "value": value_of(element),
        "text": text,
        "states": names,
        "extents": extents,
        "actions": actions,
        "attributes": attributes,
        "relations": relations,
        "children": element.childCount,
        "index": index,
    }


def walk(element, path, depth, out):
    if depth > MAX_DEPTH:
        return
    for i in range(element.childCount):
        try:
            child = element.getChildAtIndex(i)
        except Exception:
            continue
        if child is None:
            continue
        try:
            shown = child.getState().contains(pyatspi.STATE_SHOWING)
        except Exception:
            continue
        # A window is listed whatever it says of itself; only what is on the
        # screen is read further, as a screen reader does. (Reading inside a
        # window that is not shown was seen to crash the program.)
        if depth > 0 and not shown:
            continue
        child_path = path + [i]
        out.append(describe(child, child_path, depth))
        if shown:
            walk(child, child_path, depth + 1, out)


def focused(app):
    # The focused element of the active window: the last one of the walk
    # that says it is focused (a container that holds the focus may say so
    # too, before the element inside it).
    out = []
    walk(app, [], 0, out)
    found = None
    active = False
    for element in out:
        if element["depth"] == 0:
            active = "active" in element["states"]
            continue
        if active and "focused" in element["states"]:
            found = element
    return found


def main():
    pid = int(sys.argv[1])
    command = sys.argv[2]
    app = application_of(pid)
    if command == "tree":
        out = []
        if app is not None:
            walk(app, [], 0, out)
        print(json.dumps(out))
    elif command == "focus":
        print(json.dumps(focused(app) if app is not None else None))
    elif command == "windows":
        # The windows alone (a light read, for waiting on one).
        out = []
        if app is not None:
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None:
                    out.append(describe(child, [i], 0))
        print(json.dumps(out))
    elif command == "watch-focus":
        # What a screen reader hears as the focus moves: the program's
        # announcements that an element took the focus, one line each as
        # they come. (Reading the states instead can mislead: a list's
        # current row says it is focused whether or not the list has the
        # keyboard.)
        def taken(event):
            try:
                if event.detail1 != 1 or event.host_application.get_process_id() != pid:
                    return
                print(json.dumps(describe(event.source, [], 0)), flush=True)
            except Exception:
                pass

        pyatspi.Registry.registerEventListener(taken, "object:state-changed:focused")
        print("ready", flush=True)
        pyatspi.Registry.start()
    elif command == "watch":
        # Runs until ended: after "ready", one line for each event of the
        # kinds named after the command (as "object:text-changed"), with
        # its kind, details, data and the element it came from.
        def heard(event):
            try:
                if event.host_application.get_process_id() != pid:
                    return
                data = event.any_data
                if not isinstance(data, (str, int, float, bool)) and data is not None:
                    data = getattr(data, "name", str(data))
                print(json.dumps({"event": event.type, "detail1": event.detail1, "data": data,
                                  "element": describe(event.source, [], 0)}), flush=True)
            except Exception:
                pass

        for kind in sys.argv[3:]:
            pyatspi.Registry.registerEventListener(heard, kind)
        print("ready", flush=True)
        pyatspi.Registry.start()
    elif command == "focused-anywhere":
        # Every element that says it is focused, for a failure message.
        out = []
        if app is not None:
            walk(app, [], 0, out)
        print(json.dumps([e for e in out if e["depth"] == 0 or "focused" in e["states"]]))
    elif command == "act":
        element = app
        for i in json.loads(sys.argv[3]):
            element = element.getChildAtIndex(i)
        action = element.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == sys.argv[4]:
                print(json.dumps(bool(action.doAction(i))))
                return
        print(json.dumps(False))
    elif command == "grab-focus":
        element = app
        for i in json.loads(sys.argv[3]):
            element = element.getChildAtIndex(i)
        print(json.dumps(bool(element.queryComponent().grabFocus())))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
