"""What a hostile folder, environment or string table cannot make the
launcher do: load classes or run a java.exe from the current directory, use
an item cut short, lose a pending-file record, leave the communication file
behind, disturb a log Java still writes, or blame Java for a missing folder."""

import re
import shutil
import subprocess
import tempfile
import threading
import time
from pathlib import Path

import harness
from cases import ERROR_LOG_TEXT, PENDING_FILES, LauncherCase
from config_table import ITEMS, MESSAGES

COMM_FILE = re.compile(r'-Dstrix\.commFile="([^"]+)"')


def internal_error(code):
    return MESSAGES.INTERNAL_ERROR.text.replace("%ERROR_CODE%", str(code))


def classpath_of(run):
    """The text after -classpath on the Java command line."""
    argv = run["argv"]
    return argv[argv.index("-classpath") + 1]


def recorded_files():
    """The paths of the pending-file records (the A functions' view ends a
    string with a zero)."""
    return [data.rstrip(b"\0").decode("cp1252")
            for _, data in (harness.reg_values(PENDING_FILES) or {}).values()]


def wait_until_gone(folder, seconds=30):
    """Waits for every process whose image lies under folder to end."""
    deadline = time.monotonic() + seconds
    while harness.procs(under=folder) and time.monotonic() < deadline:
        time.sleep(0.2)


class SafetyCase(LauncherCase):
    def launch(self, items=None, script=None, cwd=None, **kw):
        """As every launch, but started from a folder of no application."""
        return super().launch(items, script, cwd=cwd if cwd is not None else harness.TMP, **kw)


class ClasspathTests(SafetyCase):
    """Java reads an empty classpath element as its current directory, which
    is wherever the user started the launcher from."""

    def test_no_empty_element_for_any_entry_kind(self):
        # Fits the item, but with the launcher's folder in front the path
        # would not fit its buffer, so it resolves to nothing.
        long_name = "n" * 2030
        # (classpath, files, variables, elements relative to the folder or as given)
        cases = [
            (None, ["lib/app.jar"], {}, ["lib", "lib\\app.jar", ""]),
            ("D0lib", [], {}, ["lib"]),
            ("A0lib;D0missing;", ["lib/x.jar"], {}, ["lib", "missing"]),
            ("S0lib;", ["lib/a.jar", "lib/b.zip"], {}, ["lib\\a.jar", "lib\\b.zip"]),
            ("S0nowhere;D0lib", [], {}, ["lib"]),
            ("E0FOO", [], {"FOO": "c:\\x;c:\\y;"}, ["=c:\\x", "=c:\\y"]),
            ("E0FOO;D0lib", [], {"FOO": ";c:\\x;;c:\\y;;"}, ["=c:\\x", "=c:\\y", "lib"]),
            ("E0FOO;E0BAR", [], {"FOO": ";;"}, []),
            ("D0" + long_name, [], {}, []),
            ("D0" + long_name + ";D0lib", [], {}, ["lib"]),
        ]
        for classpath, files, env, elements in cases:
            with self.subTest(classpath=classpath and classpath[:40], env=env):
                self.setUp()
                items = {ITEMS.CLASSPATH: classpath} if classpath is not None else None
                app, java, result = self.launch(items, files=files, env=env)
                self.assertEndedQuietly(result)
                home = app.dir_win.lower()
                expected = [e[1:] if e.startswith("=") else
                            home + ("\\" + e if e else "") for e in elements]
                self.assertEqual(classpath_of(java.app_runs()[0]), ";".join(expected))

    def test_class_planted_in_the_current_directory_is_not_on_the_classpath(self):
        app = self.app()
        planted = app.path("downloads")
        planted.mkdir()
        (planted / "Planted.class").write_bytes(b"\xca\xfe\xba\xbe")
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, cwd=planted, dialog="ok")
        self.assertEndedQuietly(result)
        run = java.app_runs()[0]
        self.assertEqual(run["cwd"].rstrip("\\").lower(), harness.to_win(planted).lower())
        elements = classpath_of(run).split(";")
        self.assertNotIn("", elements)
        self.assertNotIn(".", elements)

    def test_quote_in_a_classpath_variable_is_refused(self):
        _, java, result = self.launch({ITEMS.CLASSPATH: "E0FOO;D0lib"},
                                      env={"FOO": 'c:\\x" -Dplanted=1 "c:\\y'})
        self.assertMessage(result, internal_error(10))
        self.assertEqual(java.app_runs(), [])


class SearchPathTests(LauncherCase):
    """The S entry: the launcher's own folder, then the folders of PATH."""

    def system_path(self, *folders):
        return ";".join(list(folders) + ["C:\\windows\\system32", "C:\\windows"])

    def test_java_in_the_current_directory_is_never_run(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "S"})
        planted = app.add_java("downloads")
        for path in (self.system_path(), self.system_path("."), self.system_path("")):
            with self.subTest(path=path):
                result = app.run(env={"PATH": path}, cwd=planted.bin, dialog="ok")
                self.assertMessage(result, MESSAGES.NO_JVM.text)
                self.assertEqual(planted.invocations(), [])

    def test_folders_of_path_in_order_after_the_launchers_own(self):
        app = self.app({ITEMS.JVM_SEARCH_SEQUENCE: "S"})
        first = app.add_java("first")
        second = app.add_java("second")
        planted = app.add_java("downloads")
        path = self.system_path('"' + harness.to_win(first.bin) + '"', harness.to_win(second.bin))
        result = app.run(env={"PATH": path}, cwd=planted.bin, dialog="ok")
        self.assertEndedQuietly(result)
        self.assertEqual(len(first.app_runs()), 1)
        self.assertEqual(second.invocations() + planted.invocations(), [])


class ItemLengthTests(LauncherCase):
    """A list, path or argument item that its buffer cannot hold whole is
    refused, not used cut; an item of exactly 2047 bytes still works."""

    def test_items_longer_than_their_buffer_are_refused(self):
        long_text = "x" * 3000
        cases = [
            (ITEMS.CLASSPATH, "D0lib;" + long_text),
            (ITEMS.JVM_SEARCH_SEQUENCE, "EJAVA_HOME;" + long_text),
            (ITEMS.MAIN_CLASS, "a." + long_text),
            (ITEMS.VM_PARAMETERS, "-Dx=" + long_text),
            (ITEMS.APP_ARGUMENTS, long_text + " --last-flag"),
            (ITEMS.STDERR_FILE, long_text),
            (ITEMS.STDOUT_FILE, long_text),
            (ITEMS.WORKING_DIRECTORY, long_text),
        ]
        for item, text in cases:
            with self.subTest(item=item):
                self.setUp()
                app = self.app({item: text})
                java = app.add_java()
                result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
                self.assertMessage(result, internal_error(8))
                self.assertEqual(java.app_runs(), [])

    def test_overlong_web_address_ends_the_start_before_anything_else(self):
        # Cut, the address would open another page. No runtime is there, so a
        # start that went as far as the search would say so instead.
        address = "https://example.org/" + "a" * 3000
        for item in (ITEMS.JAVA_DOWNLOAD_URL, ITEMS.SUPPORT_URL):
            with self.subTest(item=item):
                self.setUp()
                result = self.app({item: address}).run(dialog="ok")
                self.assertMessage(result, internal_error(8))
                # The refusal offers no page: the address is none it may open.
                self.assertEqual(len(result.dialog.buttons), 1)

    def test_arguments_of_exactly_2047_bytes_still_start(self):
        arguments = ("a" * 2035 + " --last-flag")
        self.assertEqual(len(arguments), 2047)
        app = self.app({ITEMS.APP_ARGUMENTS: arguments})
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        self.assertEndedQuietly(result)
        self.assertTrue(java.app_runs()[0]["cmd"].endswith(" --last-flag "))


def build_utf8_launcher(folder):
    """This build's launcher with the UTF-8 code page in its manifest."""
    kit = harness.dist_dir() / "strix-kit"
    base = harness.dist_dir() / "launcher.exe"
    shown = subprocess.run([str(kit), "show", str(base)], capture_output=True, text=True,
                           check=True).stdout
    (folder / "app.ini").write_text(shown + "\n[manifest]\nutf8 = 1\n", encoding="utf-8")
    exe = folder / "utf8.exe"
    done = subprocess.run([str(kit), "build", str(folder / "app.ini"), "-o", str(exe), "--base",
                           str(base)], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError("strix-kit build failed:\n" + done.stderr)
    return exe


class Utf8ItemLengthTests(LauncherCase):
    """Under the UTF-8 code page an item's bytes outnumber its characters,
    and a cut keeps characters whole, so a cut can end short of the buffer."""

    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.work = Path(tempfile.mkdtemp(prefix="safety-", dir=harness.TMP))
        cls.utf8_exe = build_utf8_launcher(cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_arguments_longer_in_bytes_than_their_buffer_are_refused(self):
        app = self.app({ITEMS.APP_ARGUMENTS: "\xe9" * 1020 + " --last-flag"}, source=self.utf8_exe)
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        self.assertMessage(result, internal_error(8))
        self.assertEqual(java.app_runs(), [])

    def test_main_class_cut_by_the_full_command_line_is_refused(self):
        main_class = "\xe9" * 1000  # 2000 bytes
        app = self.app({ITEMS.MAIN_CLASS: main_class, ITEMS.CLASSPATH: "E0BIG"},
                       source=self.utf8_exe)
        java = app.add_java()
        javaw = java.home_win.lower() + "\\bin\\javaw.exe"
        comm = "C:\\users\\root\\Temp\\strffff.tmp"
        before_classpath = (f'"{javaw}"  -Dstrix.commFile="{comm}" -Dstrix.commEncoding=UTF-8'
                            ' -classpath "')
        # About 1000 bytes of room are left for the class; of two rooms one
        # byte apart, one ends a cut on a character boundary short of it.
        classpath_length = 32767 - 1000 - len(before_classpath) - 2
        for extra in (0, 1):
            with self.subTest(extra=extra):
                big = "c:\\" + "a" * (classpath_length + extra - 3)
                result = app.run(env={"JAVA_HOME": java.home_win, "BIG": big}, dialog="ok")
                self.assertMessage(result, internal_error(6))
                self.assertEqual(java.app_runs(), [])


class WorkingDirectoryTests(SafetyCase):
    def test_missing_working_directory_has_a_message_of_its_own(self):
        app, java, result = self.launch({ITEMS.WORKING_DIRECTORY: "work"})
        folder = app.dir_win.lower() + "\\work"
        self.assertMessage(result, MESSAGES.WORKING_DIRECTORY_MISSING.text.replace(
            "%DIRECTORY_NAME%", folder))
        self.assertEqual(java.app_runs(), [])

    def test_existing_working_directory_is_used(self):
        app = self.app({ITEMS.WORKING_DIRECTORY: "work"})
        app.path("work").mkdir()
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        self.assertEndedQuietly(result)
        self.assertEqual(java.app_runs()[0]["cwd"].rstrip("\\").lower(),
                         app.dir_win.lower() + "\\work")


class SplashClosedTests(LauncherCase):
    def test_closed_splash_leaves_no_file_unrecorded(self):
        app = self.app()
        java = app.add_java(script=["hold", "sleep 10000"])
        running = app.start(env={"JAVA_HOME": java.home_win}, timeout=30)
        deadline = time.monotonic() + 15
        while not java.app_runs() and time.monotonic() < deadline:
            time.sleep(0.1)
        time.sleep(1)  # the application holds the file by now
        box = harness.dialog(pid=running.pid, cls="StrixSplashScreen", close="closebox")
        self.assertIsNotNone(box, "no splash window")
        result = running.wait()
        self.assertFalse(result.timed_out, "the launcher did not end")
        self.assertEqual(result.exit_code, 0)
        comm = COMM_FILE.search(java.app_runs()[0]["cmd"])[1]
        self.assertIn(comm, recorded_files())


class ErrorLogTests(LauncherCase):
    def test_reading_the_log_does_not_disturb_java_writing_it(self):
        # Without the splash the dialog opens at the first tick, while the
        # double is still writing.
        app = self.app({ITEMS.SHOW_SPLASH: "0"})
        java = app.add_java(script=[("stderr", "first line\r\n"), ("stderr_stream", 600)])
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok", timeout=60)
        self.assertEqual(result.exit_code, 1)
        self.assertIsNotNone(result.dialog, "no error dialog")
        self.assertTrue(result.dialog.control(ERROR_LOG_TEXT).text.startswith("first line\r\n"))
        wait_until_gone(java.home)
        log = app.path("error.log").read_bytes()
        self.assertTrue(log.startswith(b"first line\r\n"), log[:40])
        lines = log[len(b"first line\r\n"):].split(b"\r\n")
        self.assertEqual(lines[-1], b"", "the last line was cut")
        numbers = lines[:-1]
        self.assertGreater(len(numbers), 100, "the double wrote too little to race the dialog")
        broken = [i for i, n in enumerate(numbers) if n != b"%08d" % i]
        self.assertEqual(broken[:3], [], "lines lost or overwritten")


class PendingRecordTests(LauncherCase):
    def test_two_recorders_and_purgers_at_once_lose_nothing(self):
        rounds = 150
        app = self.app()
        folder = app.path("pending")
        folder.mkdir()
        failures = []

        def race(tag):
            try:
                harness.testkit("pending", "--dir", harness.to_win(folder), "--tag", tag,
                                "--rounds", rounds, timeout=300)
            except AssertionError as error:
                failures.append(error)

        racers = [threading.Thread(target=race, args=(tag,)) for tag in "ab"]
        for racer in racers:
            racer.start()
        for racer in racers:
            racer.join()
        self.assertEqual(failures, [])
        recorded = recorded_files()
        kept = [harness.to_win(folder / f"{tag}-keep-{i}.tmp") for tag in "ab"
                for i in range(rounds)]
        lost = [path for path in kept if path not in recorded]
        self.assertEqual(lost, [], f"{len(lost)} of {len(kept)} records lost")
        harness.reg_del(PENDING_FILES)
