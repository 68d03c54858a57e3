"""Finding the Java runtime: the search sequence, the version run and its
bounds, the version cache and the registry's installed runtimes."""

import os
import time

import harness
from cases import (ENV_JVM_BROKEN, JDK_KEY, JRE_KEY, JVM_NOT_STARTED, NO_JVM, PATH_JVM_DAMAGED,
                   DIRECTORY_JVM_DAMAGED, VERSION_CACHE, LauncherCase)
from config_table import ITEMS
from harness import REG_BINARY, REG_DWORD, REG_SZ

BOGUS_EXE = b"this is no program\r\n"


def version_line(version):
    return b'java version "' + version.encode() + b'"\r\nJava(TM) 2 Runtime Environment\r\n'


class SearchCase(LauncherCase):
    def started(self, result, java):
        """The runtime whose javaw.exe the launcher started, as the test expects."""
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        return run

    def shared_log_javas(self, app, names, version="1.5.0"):
        """Doubles that all log to one file, so the order of their runs shows."""
        log = app.path("all.log")
        javas = [app.add_java(n, version_out=version_line(version),
                              extra={"log": harness.to_win(log)}) for n in names]
        return javas, log

    def homes_in_order(self, log, javas):
        by_exe = {(j.home_win + "\\bin\\java.exe").lower(): j.home.name for j in javas}
        order = []
        for line in log.read_bytes().decode("ascii").splitlines():
            exe = harness.decode(harness.unescape(harness._fields(line)["exe"]))
            order.append(by_exe.get(exe.lower(), exe))
        return order


class SequenceTests(SearchCase):
    def test_this_build_tries_jdk_home_java_home_registry_then_fallback(self):
        app = self.app()
        javas, log = self.shared_log_javas(app, ["jdk", "java", "registered", "strix"])
        env = {"JDK_HOME": javas[0].home_win, "JAVA_HOME": javas[1].home_win,
               "STRIX_JAVA_HOME": javas[3].home_win}
        # Every double reports 1.5.0, outside this build's bounds, so each
        # place is tried once.
        harness.reg_set(JRE_KEY, "CurrentVersion", REG_SZ, "1.4")
        harness.reg_set(JRE_KEY + "\\1.4", "JavaHome", REG_SZ, javas[2].home_win)
        result = app.run(env=env, dialog="ok")
        self.assertMessage(result, NO_JVM)
        self.assertEqual(self.homes_in_order(log, javas), ["jdk", "java", "registered", "strix"])

    def test_first_verified_entry_wins(self):
        app = self.app()
        old = app.add_java("old", version_out=version_line("1.3.1_06"))
        good = app.add_java("good")
        result = app.run(env={"JDK_HOME": old.home_win, "JAVA_HOME": good.home_win,
                              "STRIX_JAVA_HOME": old.home_win})
        run = self.started(result, good)
        self.assertTrue(run["exe"].endswith("\\good\\bin\\javaw.exe"), run["exe"])
        self.assertEqual(old.app_runs(), [])

    def test_sequences_that_reach_only_the_fallback(self):
        cases = [("", "STRIX_JAVA_HOME only"), ("eJAVA_HOME;XJAVA_HOME;", "unknown letters"),
                 ("E", "an empty variable name"), ("E JAVA_HOME", "a blank in the name")]
        for sequence, why in cases:
            with self.subTest(why):
                app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: sequence} if sequence
                               else {ITEMS.JVM_SEARCH_SEQUENCE: None})
                decoy = app.add_java("decoy")
                fallback = app.add_java("fallback")
                result = app.run(env={"JAVA_HOME": decoy.home_win,
                                      "STRIX_JAVA_HOME": fallback.home_win})
                self.started(result, fallback)
                self.assertEqual(decoy.invocations(), [])

    def test_empty_entries_are_skipped(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: ";;EJAVA_HOME;;"})
        java = app.add_java()
        self.started(app.run(env={"JAVA_HOME": java.home_win}), java)

    def test_search_path_entry_finds_java_beside_the_launcher(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "Sxyz"}, subdir="bin")
        java = app.add_java(".")
        run = self.started(app.run(cwd=harness.TMP), java)
        self.assertEqual(run["argv"][0], app.dir_win.lower() + "\\bin\\javaw.exe")

    def test_relative_directory_entry_is_anchored_at_the_launcher(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "A.\\jre"})
        java = app.add_java()
        run = self.started(app.run(cwd=harness.TMP), java)
        self.assertEqual(run["argv"][0], (java.home_win + "\\bin\\javaw.exe").lower())

    def test_duplicate_entry_is_tried_again_from_the_cache(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME;EJAVA_HOME"})
        java = app.add_java(version_out=version_line("1.3.1"))
        fallback = app.add_java("fallback")
        result = app.run(env={"JAVA_HOME": java.home_win,
                              "STRIX_JAVA_HOME": fallback.home_win})
        self.started(result, fallback)
        self.assertEqual(len(java.version_runs()), 1)


class NotStartedTests(SearchCase):
    """A runtime that verified but whose javaw.exe cannot be started."""

    def test_message_names_how_the_runtime_was_found(self):
        # (sequence, launcher's folder, home, variables naming the home, message)
        cases = [
            ("S", "bin", ".", [], PATH_JVM_DAMAGED),
            ("A.\\jre", "", "jre", [], DIRECTORY_JVM_DAMAGED.format(".\\jre")),
            ("EJAVA_HOME", "", "jre", ["JAVA_HOME"], ENV_JVM_BROKEN.format("JAVA_HOME")),
            ("", "", "jre", ["STRIX_JAVA_HOME"], ENV_JVM_BROKEN.format("STRIX_JAVA_HOME")),
            ("Y", "", "jre", [], JVM_NOT_STARTED),
        ]
        for sequence, subdir, home, env, text in cases:
            with self.subTest(sequence=sequence):
                self.clean_registry()
                app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: sequence or None}, subdir=subdir)
                java = app.add_java(home)
                (java.bin / "javaw.exe").write_bytes(BOGUS_EXE)
                env = {name: java.home_win for name in env}
                harness.reg_set(JRE_KEY, "CurrentVersion", REG_SZ, "1.4")
                harness.reg_set(JRE_KEY + "\\1.4", "JavaHome", REG_SZ, java.home_win)
                self.assertMessage(app.run(env=env, cwd=harness.TMP, dialog="ok"), text)


class VerificationTests(SearchCase):
    def test_version_bounds(self):
        # (version output, minimum, maximum, accepted)
        cases = [
            (version_line("1.4.1_02"), "1.4", "1.4", True),
            (version_line("1.4"), "1.4", "1.4", True),
            (version_line("1.3.1_06"), "1.4", "1.4", False),
            (version_line("1.5.0"), "1.4", "1.4", False),
            (version_line("1.10"), "1.4", "1.4", False),
            (version_line("1.3.1_06"), "1.3.1", "1.4", True),
            (version_line("1.2.2"), None, None, True),
            (b'Warning: something\r\njava version "1.4.1_02"\r\n', "1.4", "1.4", False),
            (b'java version "1.4.1_02"\n', "1.4", "1.4", False),
            (b"", "1.4", "1.4", False),
        ]
        for output, low, high, accepted in cases:
            with self.subTest(output=output, low=low, high=high):
                self.clean_registry()
                app = self.app({ITEMS.MIN_JAVA_VERSION: low, ITEMS.MAX_JAVA_VERSION: high,
                                ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
                java = app.add_java(version_out=output)
                result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
                if accepted:
                    self.started(result, java)
                else:
                    self.assertMessage(result, NO_JVM)

    def test_use_javaw_only_for_exactly_1(self):
        for value, javaw, started in (("1", True, "javaw.exe"), ("1", False, None),
                                      ("2", True, "java.exe"), ("0", True, "java.exe"),
                                      (None, True, "java.exe")):
            with self.subTest(useJavaw=value, javaw=javaw):
                app = self.app({ITEMS.USE_JAVAW: value, ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
                java = app.add_java(javaw=javaw)
                result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
                if started is None:
                    self.assertMessage(result, NO_JVM)
                else:
                    run = self.started(result, java)
                    self.assertTrue(run["argv"][0].endswith("\\bin\\" + started), run["argv"])

    def test_hung_candidate_is_given_up_and_the_next_one_tried(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJDK_HOME;EJAVA_HOME"})
        hung = app.add_java("hung", extra={"version_hang": 1})
        good = app.add_java("good")
        result = app.run(env={"JDK_HOME": hung.home_win, "JAVA_HOME": good.home_win},
                         timeout=40)
        self.started(result, good)

    def test_candidate_path_too_long_fails_without_harm(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
        home = "C:\\" + "x" * 2040
        self.assertMessage(app.run(env={"JAVA_HOME": home}, dialog="ok"), NO_JVM)


class CacheTests(SearchCase):
    def entry_key(self, java):
        path = (java.home_win + "\\bin\\java.exe").lower().replace("\\", "/")
        return VERSION_CACHE + "\\" + path

    def launch(self, app, java):
        return app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")

    def test_second_start_runs_no_version_and_entry_is_exact(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
        java = app.add_java()
        self.started(self.launch(app, java), java)
        values = harness.reg_values(self.entry_key(java))
        stamp = os.stat(java.bin / "java.exe").st_mtime_ns // 100 + 116444736000000000
        self.assertEqual(values["LastWriteTime"], (REG_BINARY, stamp.to_bytes(8, "little")))
        vtype, version = values["Version"]
        self.assertEqual((vtype, version.rstrip(b"\0")), (REG_SZ, b"1.4.1_02"))
        # The double is a 32-bit program: its header's machine is recorded.
        self.assertEqual(values["Machine"], (REG_DWORD, (0x14C).to_bytes(4, "little")))
        self.launch(app, java)
        self.assertEqual(len(java.version_runs()), 1)

    def test_changed_file_or_damaged_entry_runs_again_and_rewrites(self):
        cases = [("touched", None), ("4-byte stamp", b"\1\2\3\4"),
                 ("16-byte stamp", bytes(16)), ("no version", "drop")]
        for why, damage in cases:
            with self.subTest(why):
                self.clean_registry()
                app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
                java = app.add_java()
                self.launch(app, java)
                key = self.entry_key(java)
                if damage is None:
                    later = time.time() + 10
                    os.utime(java.bin / "java.exe", (later, later))
                elif damage == "drop":
                    harness.reg_del(key, "Version")
                else:
                    harness.reg_set(key, "LastWriteTime", REG_BINARY, damage)
                self.assertEndedQuietly(self.launch(app, java))
                self.assertEqual(len(java.version_runs()), 2)
                values = harness.reg_values(key)
                self.assertEqual(len(values["LastWriteTime"][1]), 8)
                self.assertEqual(values["Version"][1].rstrip(b"\0"), b"1.4.1_02")
                self.assertEqual(values["Machine"][0], REG_DWORD)

    def test_an_entry_without_the_machine_is_a_hit_and_gains_it_from_the_header(self):
        # As every launcher of the stored layout writes it: the stamp and the
        # version of either rule, no machine. The double answers -version
        # with a version the bounds refuse, so a start shows that the stored
        # one decided.
        rules = [("text", {}, "LastWriteTime", "Version", b"1.4.1_02"),
                 ("numeric", {ITEMS.MODERN_JAVA: "1", ITEMS.MIN_JAVA_VERSION: "11",
                              ITEMS.MAX_JAVA_VERSION: None},
                  "ModernLastWriteTime", "ModernVersion", b"17.0.2")]
        for rule, items, stamp_name, version_name, version in rules:
            with self.subTest(rule):
                self.clean_registry()
                app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME", **items})
                java = app.add_java(version_out=version_line("1.3.0"))
                key = self.entry_key(java)
                stamp = os.stat(java.bin / "java.exe").st_mtime_ns // 100 + 116444736000000000
                harness.reg_set(key, stamp_name, REG_BINARY, stamp.to_bytes(8, "little"))
                harness.reg_set(key, version_name, REG_SZ, version)
                self.started(self.launch(app, java), java)
                self.assertEqual(java.version_runs(), [])
                values = harness.reg_values(key)
                self.assertEqual(sorted(values), sorted([stamp_name, version_name, "Machine"]))
                self.assertEqual(values["Machine"], (REG_DWORD, (0x14C).to_bytes(4, "little")))
                self.assertEqual(values[version_name][1].rstrip(b"\0"), version)
                # Now a whole entry: the next start reads it as it is.
                self.assertEndedQuietly(self.launch(app, java))
                self.assertEqual(java.version_runs(), [])
                self.assertEqual(harness.reg_values(key), values)

    def test_the_header_decides_the_architecture_of_an_entry_without_the_machine(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME", ITEMS.JAVA_ARCHITECTURE: "64"})
        java = app.add_java()
        key = self.entry_key(java)
        stamp = os.stat(java.bin / "java.exe").st_mtime_ns // 100 + 116444736000000000
        harness.reg_set(key, "LastWriteTime", REG_BINARY, stamp.to_bytes(8, "little"))
        harness.reg_set(key, "Version", REG_SZ, b"1.4.1_02")
        self.assertMessage(self.launch(app, java), NO_JVM)
        self.assertEqual(java.invocations(), [])
        self.assertEqual(harness.reg_values(key)["Machine"],
                         (REG_DWORD, (0x14C).to_bytes(4, "little")))

    def test_version_with_or_without_terminator_reads_the_same(self):
        for stored in (b"1.4.1_02", b"1.4.1_02\0"):
            with self.subTest(stored=stored):
                self.clean_registry()
                app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
                java = app.add_java(version_out=version_line("1.3.0"))
                self.launch(app, java)
                harness.reg_set(self.entry_key(java), "Version", REG_SZ, stored)
                self.started(self.launch(app, java), java)
                self.assertEqual(len(java.version_runs()), 1)

    def test_rejected_version_is_cached_too(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME"})
        java = app.add_java(version_out=version_line("1.5.0"))
        for _ in range(2):
            self.assertMessage(self.launch(app, java), NO_JVM)
        self.assertEqual(len(java.version_runs()), 1)


class RegistryTests(SearchCase):
    def register(self, base, version, home=None, current=None):
        if current is not None:
            harness.reg_set(base, "CurrentVersion", REG_SZ, current)
        if version is not None:
            key = base + "\\" + version
            harness.reg_set(key, "Description", REG_SZ, "installed")
            if home is not None:
                harness.reg_set(key, "JavaHome", REG_SZ, home.home_win)

    def test_no_base_keys_fails_without_a_version_run(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "Y"})
        java = app.add_java()
        self.assertMessage(app.run(dialog="ok"), NO_JVM)
        self.assertEqual(java.invocations(), [])

    def test_current_version_choice(self):
        cases = [
            ("only a JDK", {JDK_KEY: ("1.4", "1.4")}, "jdk"),
            ("JRE current filtered out", {JDK_KEY: ("1.4", "1.4"), JRE_KEY: ("1.5", "1.5")},
             "jdk"),
            ("equal: the JRE", {JDK_KEY: ("1.4", "1.4"), JRE_KEY: ("1.4", "1.4")}, "jre"),
        ]
        for why, registered, winner in cases:
            with self.subTest(why):
                self.clean_registry()
                app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "Y"})
                javas = {"jdk": app.add_java("jdk"), "jre": app.add_java("jre")}
                for base, (current, version) in registered.items():
                    name = "jdk" if base == JDK_KEY else "jre"
                    self.register(base, version, javas[name], current)
                self.started(app.run(), javas[winner])
                loser = javas["jre" if winner == "jdk" else "jdk"]
                self.assertEqual(loser.invocations(), [])

    def test_both_current_versions_empty_reads_the_base_key_itself(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "Y"})
        java = app.add_java()
        harness.reg_set(JRE_KEY, "JavaHome", REG_SZ, java.home_win)
        self.started(app.run(), java)

    def test_installed_versions_greatest_name_first_and_skipping_gaps(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "Y"})
        javas, log = self.shared_log_javas(app, ["v149", "v1410", "v14"], version="1.3.9")
        self.register(JRE_KEY, "1.4.9", javas[0])
        self.register(JRE_KEY, "1.4.10", javas[1])
        self.register(JRE_KEY, "1.4.2")  # no JavaHome: skipped
        self.register(JRE_KEY, "1.3.1_06", javas[2])  # filtered out by its name
        self.register(JDK_KEY, "1.4", javas[2])
        self.assertMessage(app.run(dialog="ok"), NO_JVM)
        self.assertEqual(self.homes_in_order(log, javas), ["v149", "v1410", "v14"])
