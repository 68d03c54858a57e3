"""The modernJava item and the V search entry: runtimes of Java 9 and later
as their installers register them, and their version output.

A 32-bit prefix has one registry view; the 64-bit view is tested in the
64-bit prefixes (run.py --arch win64)."""

import unittest

import harness
from cases import JVM_NOT_STARTED, NO_JVM, LauncherCase
from config_table import ITEMS
from harness import REG_SZ

ROOTS = ("HKLM\\SOFTWARE", "HKCU\\Software")
# Every base key the V entry reads, cleaned under both roots.
VENDOR_KEYS = ("JavaSoft\\JDK", "JavaSoft\\JRE", "Eclipse Adoptium", "Eclipse Foundation",
               "AdoptOpenJDK", "Microsoft\\JDK", "Semeru", "Azul Systems")

MODERN_17 = b'openjdk version "17.0.9" 2023-10-17\n'
PICKED_UP = b"Picked up JAVA_TOOL_OPTIONS: -Xmx1g\r\n"
OLD_LINE = b'java version "1.4.2_10"\r\n'


def modern_items(sequence="V", minimum="11", maximum=None, modern="1"):
    return {ITEMS.MIN_JAVA_VERSION: minimum, ITEMS.MAX_JAVA_VERSION: maximum,
            ITEMS.JVM_SEARCH_SEQUENCE: sequence, ITEMS.MODERN_JAVA: modern}


class ModernCase(LauncherCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(self.clean_vendor_keys)

    def clean_registry(self):
        super().clean_registry()
        self.clean_vendor_keys()

    def clean_vendor_keys(self):
        harness.reg_del_trees(*(root + "\\" + key for root in ROOTS for key in VENDOR_KEYS))

    def register(self, key, value, home, root="HKLM\\SOFTWARE"):
        harness.reg_set(root + "\\" + key, value, REG_SZ, home)

    def started(self, result, java):
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        return run


class InstalledRuntimeTests(ModernCase):
    def test_each_kind_of_location_is_found(self):
        # (key below the root, value, home's text as the installer writes it)
        cases = [
            ("JavaSoft\\JDK\\17", "JavaHome", "{}"),
            ("JavaSoft\\JRE\\17.0.9", "JavaHome", "{}"),
            ("Eclipse Adoptium\\JDK\\17.0.9.9\\hotspot\\MSI", "Path", "{}\\"),
            ("AdoptOpenJDK\\JRE\\17.0.9.9\\openj9\\MSI", "Path", "{}\\"),
            ("Microsoft\\JDK\\17.0.9.8\\hotspot\\MSI", "Path", "{}\\"),
            ("Semeru\\JDK\\17.0.9.9\\openj9\\MSI", "Path", "{}\\"),
            ("Azul Systems\\Zulu\\zulu-17", "InstallationPath", "{}\\"),
        ]
        for key, value, home in cases:
            with self.subTest(key):
                self.clean_registry()
                app = self.app(modern_items())
                java = app.add_java(version_out=MODERN_17)
                self.register(key, value, home.format(java.home_win))
                run = self.started(app.run(), java)
                self.assertEqual(run["argv"][0].lower(),
                                 (java.home_win + "\\bin\\javaw.exe").lower())

    def test_a_per_user_install_is_found(self):
        app = self.app(modern_items())
        java = app.add_java(version_out=MODERN_17)
        self.register("Eclipse Adoptium\\JDK\\17.0.9.9\\hotspot\\MSI", "Path",
                      java.home_win + "\\", root="HKCU\\Software")
        self.started(app.run(), java)

    def test_greatest_version_first_and_old_families_not_run(self):
        app = self.app(modern_items(minimum="10"))
        log = app.path("all.log")
        # All report 8, below the bounds, so each is tried in turn.
        javas = {name: app.add_java(name, version_out=b'openjdk version "1.8.0_392"\n',
                                    extra={"log": harness.to_win(log)})
                 for name in ("v9", "v10", "v11", "v17")}
        # By byte order 9 would pass the minimum and come first.
        self.register("JavaSoft\\JDK\\9", "JavaHome", javas["v9"].home_win)
        self.register("JavaSoft\\JDK\\10.0.2", "JavaHome", javas["v10"].home_win)
        self.register("Microsoft\\JDK\\11.0.2.7\\hotspot\\MSI", "Path", javas["v11"].home_win)
        self.register("Eclipse Adoptium\\JDK\\17.0.9.9\\hotspot\\MSI", "Path",
                      javas["v17"].home_win, root="HKCU\\Software")
        self.assertMessage(app.run(dialog="ok"), NO_JVM)
        by_exe = {(j.home_win + "\\bin\\java.exe").lower(): n for n, j in javas.items()}
        order = [by_exe.get(harness.decode(harness.unescape(harness._fields(line)["exe"]))
                            .lower(), line)
                 for line in log.read_bytes().decode("ascii").splitlines()]
        self.assertEqual(order, ["v17", "v11", "v10"])

    def test_works_with_the_1x_rules_when_modern_java_is_absent(self):
        app = self.app(modern_items(minimum="1.4", maximum="1.4", modern=None))
        java = app.add_java(version_out=OLD_LINE)
        self.register("JavaSoft\\JDK\\1.4.2", "JavaHome", java.home_win)
        self.started(app.run(), java)

    def test_a_find_that_cannot_start_names_no_entry(self):
        app = self.app(modern_items())
        java = app.add_java(version_out=MODERN_17)
        (java.bin / "javaw.exe").write_bytes(b"this is no program\r\n")
        self.register("JavaSoft\\JDK\\17", "JavaHome", java.home_win)
        self.assertMessage(app.run(dialog="ok"), JVM_NOT_STARTED)


class VersionOutputTests(ModernCase):
    def test_lenient_reading_only_with_modern_java_on(self):
        # (modernJava, version output, minimum, accepted)
        cases = [
            (None, PICKED_UP + OLD_LINE, "1.4", False),
            ("0", PICKED_UP + OLD_LINE, "1.4", False),
            ("1", PICKED_UP + OLD_LINE, "1.4", True),
            (None, MODERN_17, "11", False),
            ("1", MODERN_17, "11", True),
            ("1", b"NOTE: x\n" + PICKED_UP + MODERN_17, "11", True),
            ("1", MODERN_17, "21", False),
            ("1", b"Picked up JAVA_TOOL_OPTIONS: " + b"x" * 7000 + b"\n" + MODERN_17, "11",
             True),
            ("1", b"Picked up JAVA_TOOL_OPTIONS: " + b"x" * 9000 + b"\n" + MODERN_17, "11",
             False),
        ]
        for modern, output, minimum, accepted in cases:
            with self.subTest(modern=modern, output=output[:60], minimum=minimum):
                self.clean_registry()
                app = self.app(modern_items("EJAVA_HOME", minimum, None, modern))
                java = app.add_java(version_out=output)
                result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
                if accepted:
                    self.started(result, java)
                else:
                    self.assertMessage(result, NO_JVM)

    def test_versions_read_by_one_rule_are_not_cached_for_the_other(self):
        modern = self.app(modern_items("EJAVA_HOME", minimum=None))
        java = modern.add_java(version_out=MODERN_17)
        env = {"JAVA_HOME": java.home_win}
        self.started(modern.run(env=env), java)
        default = self.app({ITEMS.MIN_JAVA_VERSION: None, ITEMS.MAX_JAVA_VERSION: None,
                            ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
        self.assertMessage(default.run(env=env, dialog="ok"), NO_JVM)
        self.assertEqual(len(java.version_runs()), 2)


@unittest.skipUnless(harness.ARCH == "win64", "needs a 64-bit prefix (run.py --arch win64)")
class SixtyFourBitViewTests(ModernCase):
    """A 64-bit runtime registers in the 64-bit view, which a 32-bit program
    does not see by default; a 64-bit tool writes it, as its installer."""

    def clean_vendor_keys(self):
        super().clean_vendor_keys()
        harness.testkit64("reg", "deltrees",
                          *(root + "\\" + key for root in ROOTS for key in VENDOR_KEYS))

    def test_a_64_bit_view_key_is_found_from_the_32_bit_launcher(self):
        app = self.app(modern_items())
        java = app.add_java(version_out=MODERN_17, bits=64)
        key = "HKLM\\SOFTWARE\\JavaSoft\\JDK\\17"
        harness.testkit64("reg", "set", key, "JavaHome", REG_SZ, java.home_win.encode().hex())
        self.assertEqual(harness.reg_get(key, "JavaHome"), None,
                         "the key is visible without the 64-bit view")
        self.started(app.run(), java)
