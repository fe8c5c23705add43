#!/usr/bin/env python3
"""Holds the source tree to its layering, so the build keeps what the docs say.

Two checks, both read from the tree itself:

1. Includes. docs/ARCHITECTURE.md has a table (between the markers
   `<!-- layers:begin -->` and `<!-- layers:end -->`) that says which folders
   each folder may include. Every `#include "..."` of a project header in
   platform/, game/, app/ and tools/ must name an existing file in a folder
   its row allows. `game/` in the table is the hub (the run scene's own
   headers at the top of game/); `game/**` is any folder under game/.
   A run scene companion unit (`run_scene_*.cpp`) may include the hub from
   any folder: that is how its operations reach the scene they belong to.

2. Headings. game/run_scene.h groups its operations under headings that name
   the file defining them (`// -- game/run/run_scene_step.cpp: ...`). Every
   heading must name an existing file, and every operation under it that is
   defined in game/ must be defined in that file.

Usage: scripts/check-layers.py [ROOT]   (default: the repository this script is in)
Exit status 0 when the tree holds, 1 with one line per fault otherwise.
"""
import os
import re
import sys

SOURCE_DIRS = ("platform", "game", "app", "tools")
SUFFIXES = (".h", ".hpp", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
HUB_HEADER = re.compile(r"^game/run_scene[\w]*\.h$")


def layer_of(path):
    """The table row a project path belongs to."""
    parts = path.split("/")
    if parts[0] == "platform":
        return "platform/backend/" if len(parts) > 2 and parts[1] == "backend" else "platform/"
    if parts[0] == "game":
        return "game/" if len(parts) == 2 else "game/%s/" % parts[1]
    return parts[0] + "/"


def read_table(root):
    text = open(os.path.join(root, "docs", "ARCHITECTURE.md"), encoding="utf-8").read()
    m = re.search(r"<!-- layers:begin -->(.*?)<!-- layers:end -->", text, re.S)
    if not m:
        return None
    table = {}
    for line in m.group(1).splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2 or not cells[0].startswith("`"):
            continue
        folder = cells[0].strip("`")
        table[folder] = re.findall(r"`([^`]+)`", cells[1])
    return table


def allowed(table, source_layer, target_layer):
    for entry in table.get(source_layer, []):
        if entry == target_layer:
            return True
        if entry == "game/**" and target_layer.startswith("game/"):
            return True
        if entry == "platform/**" and target_layer.startswith("platform/"):
            return True
    return False


def check_includes(root, table):
    faults = []
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SUFFIXES):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                source_layer = layer_of(rel)
                if source_layer not in table:
                    faults.append("%s: its folder %s has no row in the layer table" % (rel, source_layer))
                    continue
                companion = name.startswith("run_scene_") and name.endswith(".cpp")
                for number, line in enumerate(open(full, encoding="utf-8", errors="replace"), 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    if target.split("/")[0] not in SOURCE_DIRS:
                        continue  # a library's header, found on the include path
                    where = "%s:%d" % (rel, number)
                    if not os.path.isfile(os.path.join(root, target)):
                        faults.append("%s: includes %s, which does not exist" % (where, target))
                        continue
                    if companion and HUB_HEADER.match(target):
                        continue
                    target_layer = layer_of(target)
                    if not allowed(table, source_layer, target_layer):
                        faults.append("%s: %s may not include %s (%s); see the layer table in docs/ARCHITECTURE.md"
                                      % (where, source_layer, target, target_layer))
    return faults


def definitions(root):
    """Where each RunScene operation is defined: name -> files."""
    found = {}
    define = re.compile(r"^\S.*?\bRunScene::(\w+)\(")
    for folder, _, files in os.walk(os.path.join(root, "game")):
        for name in files:
            if not name.endswith(".cpp"):
                continue
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            for line in open(full, encoding="utf-8", errors="replace"):
                m = define.match(line)
                if m and not line.rstrip().endswith(";"):
                    found.setdefault(m.group(1), set()).add(rel)
    return found


def check_headings(root):
    header = os.path.join(root, "game", "run_scene.h")
    if not os.path.isfile(header):
        return []
    faults = []
    defined = definitions(root)
    heading = None
    heading_line = re.compile(r"^\s*// -- (\S+?):")
    declaration = re.compile(r"^\s+(?:static\s+|virtual\s+)?[\w:<>,*& ]+?[\s*&](\w+)\(")
    for number, line in enumerate(open(header, encoding="utf-8"), 1):
        h = heading_line.match(line)
        if h:
            heading = h.group(1)
            if not os.path.isfile(os.path.join(root, heading)):
                faults.append("game/run_scene.h:%d: the heading names %s, which does not exist" % (number, heading))
            continue
        if heading is None or line.strip().startswith("//"):
            continue
        if line.strip().startswith("#define"):
            heading = None  # the field table follows the operations
            continue
        d = declaration.match(line)
        if not d:
            continue
        files = defined.get(d.group(1))
        if files and heading not in files:
            faults.append("game/run_scene.h:%d: %s sits under %s but is defined in %s"
                          % (number, d.group(1), heading, ", ".join(sorted(files))))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    table = read_table(root)
    if table is None:
        print("docs/ARCHITECTURE.md has no layer table (<!-- layers:begin --> ... <!-- layers:end -->)")
        return 1
    faults = check_includes(root, table) + check_headings(root)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
