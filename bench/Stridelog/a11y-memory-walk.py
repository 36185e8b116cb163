#!/usr/bin/python3
# The reader's side of a11y-memory.sh: full AT-SPI tree walks of one
# program (by its process id) beside page and pane switches, with the
# program's resident memory sampled after every round. Prints one line per
# sample: "round walks switches rss_mb elements".
#
#   a11y-memory-walk.py <pid> <rounds> [walks per round]
import json
import sys
import time

import pyatspi


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def walk(element, out):
    # Every element, as a reader's review of the whole tree asks for it:
    # name, role, states, description and the children.
    try:
        out.append((element.name, element.getRoleName(), element.description))
        element.getState()
        count = element.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = element.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            walk(child, out)


def find(element, is_match):
    try:
        if is_match(element):
            return element
        count = element.childCount
    except Exception:
        return None
    for i in range(count):
        try:
            child = element.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            found = find(child, is_match)
            if found is not None:
                return found
    return None


def press(element):
    try:
        action = element.queryAction()
    except Exception:
        return False
    try:
        for i in range(action.nActions):
            if action.getName(i).lower() in ("press", "click", "toggle", "select", "setfocus"):
                return bool(action.doAction(i))
    except Exception as error:
        print("press %r: %s" % (element.name, error), file=sys.stderr, flush=True)
    return False


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


PAGES = ["Today", "History", "Heat Map", "Keyboard", "Scroll", "Lifetime", "Challenges"]
PANES = ["General", "Displays", "Keyboard", "Privacy & Data", "Updates", "About"]


def switch(app, name, roles):
    target = find(app, lambda e: e.getRoleName() in roles and (e.name == name or e.name.startswith(name + ",")
                                                                  or e.name.startswith(name + " ")))
    if target is None:
        print("no %s %r" % ("/".join(roles), name), file=sys.stderr, flush=True)
        return False
    if press(target):
        return True
    # A list's row: selected through its list.
    try:
        parent = target.parent
        parent.querySelection().selectChild(target.getIndexInParent())
        return True
    except Exception:
        print("cannot switch to %r" % name, file=sys.stderr, flush=True)
        return False


def main():
    pid = int(sys.argv[1])
    rounds = int(sys.argv[2])
    walks_per_round = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    app = None
    for _ in range(600):
        app = application_of(pid)
        if app is not None and app.childCount > 0:
            break
        time.sleep(0.1)
    if app is None:
        print("no application", flush=True)
        return 1
    walks = switches = 0
    step = 0
    for r in range(rounds + 1):
        if r > 0:
            # Pages through the sidebar, then Settings' panes, in turn.
            for _ in range(2):
                if step % 14 < 7:
                    ok = switch(app, PAGES[step % 7], ("list item",))
                else:
                    if step % 14 == 7:
                        switch(app, "Settings", ("push button", "list item"))
                        time.sleep(0.3)
                    ok = switch(app, PANES[(step % 14 - 7) % 6], ("page tab", "radio button"))
                switches += 1 if ok else 0
                step += 1
                time.sleep(0.15)
                for _ in range(walks_per_round):
                    out = []
                    walk(app, out)
                    walks += 1
        out = []
        walk(app, out)
        print(json.dumps({"round": r, "walks": walks, "switches": switches, "rss": round(rss_mb(pid), 1),
                          "elements": len(out)}), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
