"""Hostile surroundings: many launchers at once, runtimes that misbehave,
configurations at their limits and applications that break the rules. Each
gets a defined outcome within a bound."""


import harness
from cases import INTERNAL, INTERNAL_ERROR, NO_JVM, PENDING_FILES, VERSION_CACHE, LauncherCase
from config_table import ITEMS, MESSAGES
from harness import REG_BINARY, REG_SZ


class ConcurrencyTests(LauncherCase):
    def test_twenty_launchers_at_once(self):
        app = self.app()
        # Held long enough that a later start's purge, which deletes the files
        # no longer held, cannot remove an earlier launcher's record, however
        # slowly the twenty starts come on a loaded machine.
        java = app.add_java(script=["hold", ("comm", "Q|"), "sleep 20000"])
        runs = [app.start(env={"JAVA_HOME": java.home_win}, timeout=60) for _ in range(20)]
        results = [r.wait() for r in runs]
        self.assertEqual([r.exit_code for r in results], [0] * 20)
        (entry,) = harness.reg_keys(VERSION_CACHE)
        values = harness.reg_values(VERSION_CACHE + "\\" + entry)
        self.assertEqual(values["LastWriteTime"][0], REG_BINARY)
        self.assertEqual(len(values["LastWriteTime"][1]), 8)
        self.assertEqual(values["Version"][1].rstrip(b"\0"), b"1.4.1_02")
        # Every launcher left its held communication file behind as a record.
        records = harness.reg_values(PENDING_FILES)
        paths = {data.rstrip(b"\0") for _, data in records.values()}
        self.assertEqual(len(paths), 20, sorted(records))


class HostileRuntimeTests(LauncherCase):
    def test_misbehaving_candidates_give_way_to_the_next(self):
        cases = [
            ("hangs", {"version_hang": 1}, None),
            ("crashes", {"version_crash": 1}, b"java version"),
            ("prints a megabyte", {}, b"x" * (1 << 20)),
            ("no carriage return", {}, b'java version "1.4.1_02"' + b" " * 3000),
            ("exits at once", {"version_exit": 1}, b""),
        ]
        for why, extra, output in cases:
            with self.subTest(why):
                app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJDK_HOME;EJAVA_HOME"})
                bad = app.add_java("bad", version_out=output, extra=extra)
                good = app.add_java("good")
                result = app.run(env={"JDK_HOME": bad.home_win, "JAVA_HOME": good.home_win},
                                 timeout=40)
                self.assertEndedQuietly(result)
                self.assertEqual(len(good.app_runs()), 1)
                self.assertEqual(bad.app_runs(), [])


class HostileConfigurationTests(LauncherCase):
    def test_every_item_at_its_limit(self):
        ids = (list(range(ITEMS.APP_NAME, ITEMS.JVM_SEARCH_SEQUENCE + 1))
               + list(range(ITEMS.SPLASH_WIDTH, ITEMS.MODERN_JAVA))
               + [MESSAGES.ERROR_TITLE.id, MESSAGES.NO_JVM.id])
        items = {i: "A" * 2047 for i in ids}
        result = self.app(items).run(dialog="ok")
        self.assertMessage(result, "A" * 2047, title="A" * 2047)

    def test_long_search_sequence_and_classpath_still_work(self):
        sequence = (";" * 2047 + "EJAVA_HOME")[-2047:]
        classpath = ("D0.\\.;" * 400)[:2046] + ";"
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: sequence, ITEMS.CLASSPATH: classpath})
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win})
        self.assertEndedQuietly(result)
        cmd = java.app_runs()[0]["cmd"]
        entries = [app.dir_win.lower()] * (classpath.count(";") - 1)
        self.assertIn('-classpath "' + ";".join(entries) + '"', cmd)

    def test_environment_values_beyond_a_path(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME", ITEMS.CLASSPATH: "E0BIG;"})
        java = app.add_java()
        big = "c:\\" + "b" * 3000
        result = app.run(env={"JAVA_HOME": "c:\\" + "j" * 3000, "STRIX_JAVA_HOME": java.home_win,
                              "BIG": big})
        self.assertEndedQuietly(result)
        self.assertIn(f'-classpath "{big}"', java.app_runs()[0]["cmd"])

    def test_classpath_scan_of_500_archives(self):
        app = self.app()
        (app.path("lib")).mkdir()
        for i in range(500):
            app.path("lib", f"a{i:03d}.jar").write_bytes(b"PK")
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        # Whether 500 full paths fit in a command line depends on how deep
        # the folder lies; either way the outcome is defined.
        archive = len(app.dir_win) + len("\\lib\\a000.jar;")
        if 500 * archive + 600 < 32767:
            self.assertEndedQuietly(result)
            self.assertEqual(java.app_runs()[0]["cmd"].count(".jar;"), 500)
        else:
            self.assertMessage(result, INTERNAL_ERROR.format(INTERNAL.COMMAND_LINE_TOO_LONG))


class HostileApplicationTests(LauncherCase):
    def launch(self, script, items=None, **kw):
        app = self.app(items)
        java = app.add_java(script=script)
        return app.run(env={"JAVA_HOME": java.home_win}, dialog="ok", timeout=30, **kw)

    def test_zero_byte_hides_what_follows(self):
        app = self.app()
        java = app.add_java(script=[("comm", b"MA|\0Q|"), "sleep 1500"])
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok", timeout=30)
        self.assertEndedQuietly(result)
        # Acting on the hidden quit would end the launcher before Java.
        self.assertEndedAfterJava(result, java)

    def test_application_deleting_the_communication_file(self):
        self.assertEndedQuietly(self.launch(["delete_comm", "sleep 500", ("comm", "Q|")]))

    def test_ten_megabytes_of_standard_error_without_the_dialog(self):
        result = self.launch([("stderr_fill", 10 << 20)], {ITEMS.SHOW_ERROR_LOG: "0"})
        self.assertEndedQuietly(result)

    def test_missing_temporary_directory(self):
        app = self.app()
        java = app.add_java()
        nowhere = "C:\\no\\such\\folder"
        result = app.run(env={"JAVA_HOME": java.home_win, "TMP": nowhere, "TEMP": nowhere},
                         dialog="ok")
        self.assertMessage(result, INTERNAL_ERROR.format(INTERNAL.COMM_FILE_NOT_MADE))
        self.assertEqual(java.app_runs(), [])
