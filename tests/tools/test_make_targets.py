#!/usr/bin/env python3
"""What the front door's targets build, read from make's own database of
rules (make -pq runs no recipe): `make demo` builds everything the README's
quick starts use."""

import re
import subprocess
import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def prerequisites():
    """target -> its prerequisites, as make read the Makefile."""
    done = subprocess.run(["make", "-pq", "-f", "Makefile", ".strix-no-such-target"], cwd=ROOT,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    rules = {}
    for line in done.stdout.splitlines():
        found = re.match(r"^([A-Za-z][\w.-]*):(?!=)\s*(.*)$", line)
        if found:
            rules.setdefault(found.group(1), set()).update(found.group(2).split())
    return rules


def reached(rules, target):
    seen, todo = set(), [target]
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(rules.get(name, ()))
    return seen


class MakeTargetsTest(unittest.TestCase):
    def test_demo_builds_what_the_quick_starts_use(self):
        rules = prerequisites()
        # java: dist/strix-kit and dist/maven; windows-kit: dist/windows/strix-kit.exe.
        for needed in ("win", "java", "windows-kit", "tools"):
            self.assertIn(needed, reached(rules, "demo"), f"make demo does not build {needed}")


if __name__ == "__main__":
    sys.exit(unittest.main())
