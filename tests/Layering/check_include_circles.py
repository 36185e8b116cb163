#!/usr/bin/env python3
"""No circle of includes among the files of one folder.

A file and its header count as one unit ("MonthlyParts" for MonthlyParts.h
and MonthlyParts.cpp); a unit that includes another of the folder depends
on it. The folder's files are layered: a circle (BadgeCell needing
MonthlyParts while MonthlyParts draws BadgeCells) means neither can be
read, built or tested without the other. Prints each circle found and
exits 1; 0 when there is none.

Usage: check_include_circles.py ROOT FOLDER...
"""
import os
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)\.(?:h|cpp)"')


def units_of(root, folder):
    units = {}
    base = os.path.join(root, folder)
    for name in sorted(os.listdir(base)):
        if not name.endswith((".h", ".cpp")):
            continue
        unit = folder + "/" + name.rsplit(".", 1)[0]
        deps = units.setdefault(unit, set())
        with open(os.path.join(base, name), encoding="utf-8", errors="replace") as source:
            for line in source:
                match = INCLUDE.match(line)
                if match and match.group(1) != unit:
                    deps.add(match.group(1))
    return {unit: {d for d in deps if d in units} for unit, deps in units.items()}


def circles(graph):
    index, low, stack, on, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    root = argv[1]
    failed = False
    for folder in argv[2:]:
        for part in circles(units_of(root, folder)):
            print("include circle in %s: %s" % (folder, " <-> ".join(part)))
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
