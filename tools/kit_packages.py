#!/usr/bin/env python3
"""The kit's packages keep their floors: no package uses one above it (or one beside it),
and no files use each other in a loop.

  kit_packages.py [SOURCE-DIR]   default kit/src; prints each fault, exits 1 when there is one

A file uses another when it imports it, names it whole (org.strix.kit.pe.Pe) or, in its own
package, names its class. Comments and string literals are left out first.
"""

import os
import re
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
TOP = "org.strix.kit"

# From the ground up; the packages of one floor use none of each other.
FLOORS = [
    ["io"],
    ["config", "picture", "pe"],
    [""],
    ["imports", "ship"],
    ["cli"],
]
FLOOR = {name: level for level, names in enumerate(FLOORS) for name in names}


def code_only(text):
    """The text with comments and string and character literals blanked."""
    out = []
    i, n = 0, len(text)
    while i < n:
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text[i] in "\"'":
            quote, j = text[i], i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(quote + quote)
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def short(package):
    """org.strix.kit.pe -> pe; org.strix.kit -> ''."""
    return package[len(TOP) + 1:] if package != TOP else ""


def read_files(source_dir):
    """{(package, class): code} for every .java file under source_dir."""
    files = {}
    for folder, _, names in os.walk(source_dir):
        for name in sorted(names):
            if not name.endswith(".java"):
                continue
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                code = code_only(f.read())
            found = re.search(r"^\s*package\s+([\w.]+)\s*;", code, re.M)
            package = found.group(1) if found else ""
            files[(package, name[:-len(".java")])] = code
    return files


def uses(files):
    """{file: set of files it uses}, files as (package, class)."""
    by_package = {}
    for package, cls in files:
        by_package.setdefault(package, set()).add(cls)
    graph = {}
    for (package, cls), code in files.items():
        used = set()
        for whole in re.findall(r"\b(org\.strix\.kit(?:\.[a-z]\w*)*)\.([A-Z]\w*)", code):
            if (whole[0], whole[1]) in files:
                used.add(whole)
        body = re.sub(r"^\s*(package|import)\b[^;]*;", "", code, flags=re.M)
        for other in by_package[package]:
            if other != cls and re.search(r"(?<![\w.])" + other + r"\b", body):
                used.add((package, other))
        used.discard((package, cls))
        graph[(package, cls)] = used
    return graph


def floor_faults(graph):
    faults = []
    for (package, cls), used in sorted(graph.items()):
        if not package.startswith(TOP) or short(package) not in FLOOR:
            faults.append(f"{package}.{cls}: the package {package} has no floor in tools/kit_packages.py")
            continue
        for other_package, other in sorted(used):
            if other_package == package:
                continue
            mine, theirs = FLOOR[short(package)], FLOOR.get(short(other_package), len(FLOORS))
            if theirs >= mine:
                where = "above" if theirs > mine else "beside"
                faults.append(f"{package}.{cls} uses {other_package}.{other}, a package {where} its own")
    return faults


def loops(graph):
    """The files that use each other in a loop, each loop once (Tarjan's components)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                part.append(top)
                if top == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for node in sorted(graph):
        if node not in index:
            visit(node)
    return [" <-> ".join(f"{p}.{c}" for p, c in part) + ": these files use each other" for part in found]


def check(source_dir):
    graph = uses(read_files(source_dir))
    return floor_faults(graph) + loops(graph)


def main(args):
    source_dir = args[0] if args else os.path.join(ROOT, "kit", "src")
    faults = check(source_dir)
    for fault in faults:
        print("kit packages: " + fault)
    if faults:
        return 1
    print("kit packages: every package stays on its floor, no loop between files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
