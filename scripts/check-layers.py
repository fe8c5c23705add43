#!/usr/bin/env python3
"""Holds the source tree to its layering, so the build keeps what the docs say.

Two checks, both read from the tree itself:

1. Includes. docs/ARCHITECTURE.md has a table (between the markers
   `<!-- layers:begin -->` and `<!-- layers:end -->`) that says which folders
   each folder may include, and whether the folder's run scene companions
   (`run_scene_*.cpp`) may include the hub. `game/` in the table is the hub
   (the run scene's own headers at the top of game/); `game/**` is any folder
   under game/.

   What a unit depends on is everything its includes reach, followed from
   header to header, not only what it names itself: every project header a
   unit reaches must sit in a folder its row allows. The hub is the one stop:
   a unit that may include the hub is not charged for what the hub pulls in
   (the hub's own row, `game/**`, answers for that).

   Project headers are named from the repository root in quotes
   (`#include "game/interface/feedback.h"`). A relative include
   (`"../interface/feedback.h"`, or one the compiler finds from the unit's own
   folder, `"feedback.h"` or `"interface/feedback.h"`) and an angle-bracket
   project include (`<game/interface/feedback.h>`) are faults: each would let
   a unit reach a header the check cannot place.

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
QUOTED = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ANGLED = re.compile(r'^\s*#\s*include\s+<([^>]+)>')
HUB = "game/"


def layer_of(path):
    """The table row a project path belongs to."""
    parts = path.split("/")
    if parts[0] == "platform":
        return "platform/backend/" if len(parts) > 2 and parts[1] == "backend" else "platform/"
    if parts[0] == "game":
        return "game/" if len(parts) == 2 else "game/%s/" % parts[1]
    return parts[0] + "/"


def read_table(root):
    """folder -> (the folders it may include, whether its companions may include the hub)."""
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
        companions = len(cells) > 2 and cells[2].lower() == "yes"
        table[folder] = (re.findall(r"`([^`]+)`", cells[1]), companions)
    return table


def allowed(table, source_layer, target_layer):
    for entry in table.get(source_layer, ([], False))[0]:
        if entry == target_layer:
            return True
        if entry == "game/**" and target_layer.startswith("game/"):
            return True
        if entry == "platform/**" and target_layer.startswith("platform/"):
            return True
    return False


def is_companion(rel):
    name = rel.rsplit("/", 1)[-1]
    return name.startswith("run_scene_") and name.endswith(".cpp")


def may_reach(table, rel, target):
    """Whether the unit `rel` may depend on the project header `target`."""
    source_layer = layer_of(rel)
    target_layer = layer_of(target)
    if allowed(table, source_layer, target_layer):
        return True
    return target_layer == HUB and is_companion(rel) and table[source_layer][1]


def project_files(root):
    for top in SOURCE_DIRS:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    full = os.path.join(folder, name)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def scan_includes(root, rel, faults):
    """The project headers `rel` names, as (line, path); malformed ones become faults."""
    found = []
    here = os.path.dirname(os.path.join(root, rel))
    for number, line in enumerate(open(os.path.join(root, rel), encoding="utf-8", errors="replace"), 1):
        where = "%s:%d" % (rel, number)
        m = ANGLED.match(line)
        if m:
            if m.group(1).split("/")[0] in SOURCE_DIRS:
                faults.append("%s: includes <%s> in angle brackets; a project header is included in quotes "
                              "from the repository root" % (where, m.group(1)))
            continue
        m = QUOTED.match(line)
        if not m:
            continue
        target = m.group(1)
        steps = target.split("/")
        if "." in steps or ".." in steps or target.startswith("/"):
            faults.append("%s: includes \"%s\" by a relative path; name it from the repository root" % (where, target))
            continue
        if steps[0] not in SOURCE_DIRS:
            if os.path.isfile(os.path.join(here, target)):
                faults.append("%s: includes \"%s\" relative to its own folder; name it from the repository root"
                              % (where, target))
            continue  # a library's header, found on the include path
        if not os.path.isfile(os.path.join(root, target)):
            faults.append("%s: includes %s, which does not exist" % (where, target))
            continue
        found.append((number, target))
    return found


def check_includes(root, table):
    faults = []
    files = list(project_files(root))
    graph = {rel: scan_includes(root, rel, faults) for rel in files}
    for rel in files:
        source_layer = layer_of(rel)
        if source_layer not in table:
            faults.append("%s: its folder %s has no row in the layer table" % (rel, source_layer))
            continue
        # Walk what the unit reaches, remembering the first chain to each header.
        chain = {}
        todo = []
        for number, target in graph[rel]:
            if target not in chain:
                chain[target] = (number, [target])
                todo.append(target)
        while todo:
            header = todo.pop(0)
            number, path = chain[header]
            if not may_reach(table, rel, header):
                where = "%s:%d" % (rel, number)
                through = "" if len(path) == 1 else " (through %s)" % " -> ".join(path)
                faults.append("%s: %s may not include %s (%s)%s; see the layer table in docs/ARCHITECTURE.md"
                              % (where, source_layer, header, layer_of(header), through))
                continue  # one fault per forbidden header; what lies past it is that header's business
            if layer_of(header) == HUB:
                continue  # what the hub pulls in is the hub's business
            for _, nxt in graph.get(header, []):
                if nxt not in chain:
                    chain[nxt] = (number, path + [nxt])
                    todo.append(nxt)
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
