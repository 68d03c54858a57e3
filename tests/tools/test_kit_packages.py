"""The kit's package check: what it reports on small trees of Java files."""

import os
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))

import kit_packages  # noqa: E402


def faults_of(sources):
    """sources: {"pe/Pe.java": text}; the faults the check finds in them."""
    with tempfile.TemporaryDirectory() as top:
        for path, text in sources.items():
            full = os.path.join(top, "org", "strix", "kit", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return kit_packages.check(top)


def java(package, body):
    return f"package org.strix.kit{'.' + package if package else ''};\n\n{body}\n"


class PackageCheckTests(unittest.TestCase):
    def test_what_is_reported(self):
        cases = [
            ("a use downwards is fine",
             {"pe/Pe.java": java("pe", "import org.strix.kit.io.Le;\nfinal class Pe { int x = Le.A; }"),
              "io/Le.java": java("io", "public final class Le { public static final int A = 1; }")},
             []),
            ("an import from a floor above",
             {"io/Le.java": java("io", "import org.strix.kit.pe.Pe;\nfinal class Le { Pe p; }"),
              "pe/Pe.java": java("pe", "public final class Pe {}")},
             ["org.strix.kit.io.Le uses org.strix.kit.pe.Pe, a package above its own"]),
            ("a whole name counts as an import",
             {"config/Ini.java": java("config", "final class Ini { Object o = org.strix.kit.Kit.class; }"),
              "Kit.java": java("", "public final class Kit {}")},
             ["org.strix.kit.config.Ini uses org.strix.kit.Kit, a package above its own"]),
            ("a package of the same floor",
             {"config/Ini.java": java("config", "import org.strix.kit.pe.Pe;\nfinal class Ini { Pe p; }"),
              "pe/Pe.java": java("pe", "public final class Pe {}")},
             ["org.strix.kit.config.Ini uses org.strix.kit.pe.Pe, a package beside its own"]),
            ("two files of one package in a loop",
             {"picture/Png.java": java("picture", "final class Png { Images i; }"),
              "picture/Images.java": java("picture", "final class Images { Png p; }")},
             ["org.strix.kit.picture.Images <-> org.strix.kit.picture.Png: these files use each other"]),
            ("names in comments and strings are no use",
             {"picture/Png.java": java("picture", "/** Images */ final class Png { String s = \"Images\"; }"),
              "picture/Images.java": java("picture", "final class Images { Png p; }")},
             []),
            ("a package with no floor",
             {"extra/X.java": java("extra", "final class X {}")},
             ["org.strix.kit.extra.X: the package org.strix.kit.extra has no floor in tools/kit_packages.py"]),
        ]
        for name, sources, expected in cases:
            with self.subTest(name):
                self.assertEqual(expected, faults_of(sources))


if __name__ == "__main__":
    unittest.main()
