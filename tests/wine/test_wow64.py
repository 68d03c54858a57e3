"""A 32-bit launcher on 64-bit Windows (WoW64): runtimes that 64-bit
installers put where a 32-bit program does not look by default, the 64-bit
registry view and the real System32. Runs in the 64-bit prefixes only
(run.py --arch win64); the keys and files of 64-bit installers are written
by 64-bit tools, as those installers write them."""

import os
import shutil
import unittest

import harness
from cases import JRE_KEY, NO_JVM, VERSION_CACHE, LauncherCase
from config_table import ITEMS
from harness import REG_DWORD, REG_SZ

JAVA_8 = b'java version "1.8.0_391"\r\nJava(TM) SE Runtime Environment\r\n'
JAVA_8_ITEMS = {ITEMS.MIN_JAVA_VERSION: "1.8", ITEMS.MAX_JAVA_VERSION: "1.8"}
# The prefix's real folders, as a 64-bit program sees them.
WINDOWS = harness.PREFIX / "drive_c" / "windows"
SYSTEM32 = WINDOWS / "system32"
SYSWOW64 = WINDOWS / "syswow64"


def cache_entries():
    return [k.lower() for k in harness.reg_keys(VERSION_CACHE) or []]


@unittest.skipUnless(harness.ARCH == "win64", "needs a 64-bit prefix (run.py --arch win64)")
class Wow64Case(LauncherCase):
    def clean_registry(self):
        super().clean_registry()
        # The keys a 64-bit installer of Java 8 wrote.
        harness.testkit64("reg", "deltrees", JRE_KEY)

    def started(self, result, java):
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        return run


class RegisteredJava8Tests(Wow64Case):
    def register(self, java, version="1.8.0_391", bits=32):
        """As Java 8's installer of that architecture registers a runtime."""
        kit = harness.testkit64 if bits == 64 else harness.testkit
        kit("reg", "set", JRE_KEY, "CurrentVersion", REG_SZ, b"1.8".hex())
        for family in ("1.8", version):
            kit("reg", "set", JRE_KEY + "\\" + family, "JavaHome", REG_SZ,
                java.home_win.encode().hex())

    def test_a_64_bit_java_8_is_found_through_y(self):
        app = self.app({**JAVA_8_ITEMS, ITEMS.JVM_SEARCH_SEQUENCE: "Y;"})
        java = app.add_java("jre8-64", version_out=JAVA_8, bits=64)
        self.register(java, bits=64)
        self.assertIsNone(harness.reg_values(JRE_KEY), "visible in the 32-bit view")
        self.started(app.run(), java)
        # Found under two names, run once.
        self.assertEqual(len(java.version_runs()), 1)

    def test_the_32_bit_view_still_comes_first_and_each_home_is_tried_once(self):
        # (where a runtime is registered: 32, 64 or both views) -> started
        app = self.app({**JAVA_8_ITEMS, ITEMS.JVM_SEARCH_SEQUENCE: "Y;"})
        small = app.add_java("jre8-32", version_out=JAVA_8)
        large = app.add_java("jre8-64", version_out=JAVA_8, bits=64)
        self.register(small, bits=32)
        self.register(large, bits=64)
        self.started(app.run(), small)
        self.assertEqual(large.version_runs(), [])

        # One home registered in both views, out of bounds: asked once.
        self.clean_registry()
        old = app.add_java("jre7", version_out=b'java version "1.7.0_80"\r\n')
        self.register(old, bits=32)
        self.register(old, bits=64)
        self.assertMessage(app.run(dialog="ok"), NO_JVM)
        self.assertEqual(len(old.version_runs()), 1)


class SystemFolderTests(Wow64Case):
    """Java 8's installers put java.exe and javaw.exe into the system folder:
    the 64-bit one into System32, the 32-bit one into what a 32-bit program
    calls System32 (SysWOW64)."""

    def put_java(self, folder, bits):
        java = harness.Java(folder, bits=bits, bin=folder)
        names = ("java.exe", "javaw.exe", "javad.cfg", "javad.log")
        self.addCleanup(lambda: [(folder / n).unlink(missing_ok=True) for n in names])
        return java

    def run_s(self, app):
        # System32 on the path, as Windows has it.
        return app.run(env={"PATH": "C:\\windows\\system32;C:\\windows"}, dialog="ok")

    def test_s_finds_a_64_bit_java_in_system32_and_caches_the_path_that_ran(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "S;"})
        java = self.put_java(SYSTEM32, 64)
        self.started(self.run_s(app), java)
        self.assertIn("c:/windows/sysnative/java.exe", cache_entries())
        entry = harness.reg_values(VERSION_CACHE + "\\c:/windows/sysnative/java.exe")
        self.assertEqual(entry["Machine"], (REG_DWORD, (0x8664).to_bytes(4, "little")))
        self.assertNotIn("c:/windows/system32/java.exe", cache_entries())
        # The next start takes the cached entry of the file that ran.
        self.assertEndedQuietly(self.run_s(app))
        self.assertEqual(len(java.version_runs()), 1)
        self.assertEqual(len(java.app_runs()), 2)

    def test_the_real_folder_first_then_the_redirected_one_named_as_such(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "S;"})
        small = self.put_java(SYSWOW64, 32)
        large = self.put_java(SYSTEM32, 64)
        self.started(self.run_s(app), large)
        self.assertEqual(small.invocations(), [])

        self.clean_registry()
        for name in ("java.exe", "javaw.exe"):
            os.unlink(SYSTEM32 / name)
        self.started(self.run_s(app), small)
        self.assertEqual(cache_entries(), ["c:/windows/syswow64/java.exe"])

    def test_a_home_under_system32_is_seen_too(self):
        home = SYSTEM32 / "strix-jre"
        java = harness.Java(home, bits=64)
        self.addCleanup(shutil.rmtree, home, True)
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "AC:\\windows\\system32\\strix-jre;"})
        self.started(app.run(dialog="ok"), java)
        self.assertEqual(cache_entries(), ["c:/windows/sysnative/strix-jre/bin/java.exe"])
