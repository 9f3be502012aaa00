#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the house of a folder from its includes and names every arrow that runs back up.

A room is a stem: name.h and name.cpp are one room, a header or a source alone is a room too.
Room A leans on room B when A's header or source includes B's header. The rooms stand in floors,
each on the floors below it; rooms that lean on each other round a cycle share a floor, and every
arrow between them runs back up: one of them has to go for the cycle to open. Only the files
directly in a folder are its rooms (a sub-folder such as testing/ is a house of its own).

Usage: house.py FOLDER [FOLDER ...]   (paths relative to the current directory or absolute)
Exit status: 0 when no arrow runs back up in any folder, 1 when one does, 2 on a usage error.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def roots_of(folder):
    """The folders an include is looked up in besides the includer's own: every folder above."""
    roots, here = [], os.path.abspath(folder)
    while True:
        parent = os.path.dirname(here)
        if parent == here:
            return roots
        roots.append(parent)
        here = parent


def rooms_of(folder):
    """{stem: [file names]} of the sources directly in the folder."""
    rooms = {}
    for name in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(name)
        if ext in SOURCES and os.path.isfile(os.path.join(folder, name)):
            rooms.setdefault(stem, []).append(name)
    return rooms


def arrows_of(folder, rooms):
    """{(a, b): [(file, line, text)]}: a's files include b's header at these lines."""
    folder = os.path.abspath(folder)
    roots = [folder] + roots_of(folder)
    arrows = {}
    for stem, names in rooms.items():
        for name in names:
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = next((os.path.normpath(os.path.join(r, m.group(2))) for r in roots
                                   if os.path.isfile(os.path.join(r, m.group(2)))), None)
                    if target is None or os.path.dirname(target) != folder:
                        continue
                    to, ext = os.path.splitext(os.path.basename(target))
                    if to == stem or to not in rooms or ext == ".cpp":
                        continue
                    arrows.setdefault((stem, to), []).append((name, number, line.strip()))
    return arrows


def components(rooms, arrows):
    """The strongly connected components (Tarjan's, without recursion), each a sorted list."""
    leans = {r: sorted(b for (a, b) in arrows if a == r) for r in rooms}
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = 0
    for start in sorted(rooms):
        if start in index:
            continue
        work = [(start, iter(leans[start]))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            room, rest = work[-1]
            step = next(rest, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = counter
                    counter += 1
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(leans[step])))
                elif step in on_stack:
                    low[room] = min(low[room], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[room])
            if low[room] == index[room]:
                part = []
                while True:
                    r = stack.pop()
                    on_stack.discard(r)
                    part.append(r)
                    if r == room:
                        break
                found.append(sorted(part))
    return found


def floors_of(rooms, arrows, parts):
    """The floor of each component: one above the highest it leans on (0: leans on none)."""
    part_of = {r: i for i, part in enumerate(parts) for r in part}
    below = {i: set() for i in range(len(parts))}
    for (a, b) in arrows:
        if part_of[a] != part_of[b]:
            below[part_of[a]].add(part_of[b])
    floor = {}
    # Tarjan's algorithm finds a component after every component it leans on.
    for i in range(len(parts)):
        floor[i] = 1 + max((floor[j] for j in below[i]), default=-1)
    return part_of, floor


def draw(folder):
    rooms = rooms_of(folder)
    arrows = arrows_of(folder, rooms)
    parts = components(rooms, arrows)
    part_of, floor = floors_of(rooms, arrows, parts)
    print(f"== house of {folder}: {len(rooms)} rooms, {len(arrows)} arrows")
    for level in range(max(floor.values(), default=-1), -1, -1):
        here = []
        for i, part in enumerate(parts):
            if floor[i] == level:
                here.append(part[0] if len(part) == 1 else "{" + " ".join(part) + "}")
        print(f"floor {level}: " + " ".join(sorted(here)))
    cycles = [part for part in parts if len(part) > 1]
    back = 0
    for part in sorted(cycles):
        inside = sorted((a, b) for (a, b) in arrows if a in part and b in part)
        back += len(inside)
        print(f"back arrows among {{{' '.join(part)}}}: cut enough of these to open the cycle")
        for (a, b) in inside:
            where = ", ".join(f"{name}:{number}" for (name, number, _) in arrows[(a, b)])
            print(f"  {a} -> {b}   ({where})")
    print(f"back arrows: {back}")
    return back


def main(argv):
    if len(argv) < 2 or any(a.startswith("-") for a in argv[1:]):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    back = 0
    for folder in argv[1:]:
        if not os.path.isdir(folder):
            print(f"house.py: {folder}: not a folder", file=sys.stderr)
            return 2
        back += draw(folder.rstrip("/"))
    return 1 if back else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
