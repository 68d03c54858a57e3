"""What a single-file build needs: the jar inside the executable (classpath
entry X), waiting for Java, the console build, the splash timeout, the
support page and the launcher's own folder and path in options."""

import io
import signal
import subprocess
import tempfile
import time
import zipfile
from pathlib import Path

import harness
from cases import LauncherCase
from config_table import ITEMS, MESSAGES

KIT = harness.dist_dir() / "strix-kit"
CONSOLE_LAUNCHER = harness.dist_dir() / "launcher-console.exe"


def small_jar():
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w") as jar:
        jar.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n")
        jar.writestr("org/example/Main.class", b"\xca\xfe\xba\xbe")
    return data.getvalue()


def message(name, **values):
    text = getattr(MESSAGES, name).text
    for key, value in values.items():
        text = text.replace(f"%{key}%", value)
    return text


class SingleFileCase(LauncherCase):
    def kit_build(self, ini_text, files=None, base=None):
        """A launcher made by the kit from ini_text; the Linux path of it."""
        work = Path(tempfile.mkdtemp(prefix="kit-", dir=harness.TMP))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(work)]))
        for name, data in (files or {}).items():
            (work / name).write_bytes(data)
        (work / "app.ini").write_text(ini_text)
        out = work / "App.exe"
        args = [str(KIT), "build", str(work / "app.ini"), "-o", str(out)]
        if base:
            args += ["--base", str(base)]
        done = subprocess.run(args, capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return out

    def launch(self, items=None, script=(), source=None, dialog="ok", **kw):
        app = self.app(items, source=source)
        java = app.add_java(script=list(script))
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog=dialog, **kw)
        return app, java, result

    def app_cmd(self, java):
        (run,) = java.app_runs()
        return run["cmd"]


class SelfEntryTests(SingleFileCase):
    def test_jar_inside_puts_the_executable_first_on_the_classpath(self):
        exe = self.kit_build("[launcher]\nmainClass = org.example.Main\n"
                             "jvmSearchSequence = EJAVA_HOME;\njar = app.jar\n",
                             {"app.jar": small_jar()})
        app, java, result = self.launch(source=exe)
        self.assertEndedQuietly(result)
        self.assertIn(f' -classpath "{app.exe_win}" org.example.Main', self.app_cmd(java))

    def test_signed_launcher_still_finds_its_jar(self):
        work = Path(tempfile.mkdtemp(prefix="sign-", dir=harness.TMP))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(work)]))
        exe = self.kit_build("[launcher]\nmainClass = org.example.Main\n"
                             "jvmSearchSequence = EJAVA_HOME;\njar = app.jar\n",
                             {"app.jar": small_jar()})
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                        str(work / "key.pem"), "-out", str(work / "cert.pem"), "-days", "2",
                        "-subj", "/CN=strix test"], check=True, capture_output=True)
        signed = subprocess.run([str(KIT), "sign", str(exe), "--", "osslsigncode", "sign",
                                 "-certs", str(work / "cert.pem"), "-key", str(work / "key.pem"),
                                 "-in", "{in}", "-out", "{out}"], capture_output=True, text=True)
        self.assertEqual(signed.returncode, 0, signed.stderr)
        app, java, result = self.launch(source=exe)
        self.assertEndedQuietly(result)
        self.assertIn(f' -classpath "{app.exe_win}" org.example.Main', self.app_cmd(java))

    def test_required_self_entry_without_a_jar_names_the_executable(self):
        app, java, result = self.launch({ITEMS.CLASSPATH: "X1;"})
        self.assertMessage(result, message("CLASSPATH_MISSING", FILE_NAME=app.exe_win))
        self.assertEqual(java.app_runs(), [])

    def test_optional_self_entry_without_a_jar_is_added_quietly(self):
        app, java, result = self.launch({ITEMS.CLASSPATH: "X0;D0lib;"})
        self.assertEndedQuietly(result)
        self.assertIn(f'-classpath "{app.exe_win};{app.dir_win.lower()}\\lib"',
                      self.app_cmd(java))


class WaitForJavaTests(SingleFileCase):
    def test_launcher_outlives_the_start_and_ends_with_javas_code(self):
        # (why the start is over, script, items); 259 too: the signalled
        # handle, not the code, says Java has ended.
        cases = [
            ("first window", ["window Up", "sleep 1500", ("exit", 7)],
             {ITEMS.EXIT_ON_APP_WINDOW: "1"}, 7),
            ("first window, 259", ["window Up", "sleep 1500", ("exit", 259)],
             {ITEMS.EXIT_ON_APP_WINDOW: "1"}, 259),
            ("quit message", [("comm", "Q|"), "sleep 1500", ("exit", 7)], {}, 7),
            ("splash timeout", ["sleep 2500", ("exit", 7)], {ITEMS.SPLASH_TIMEOUT: "1"}, 7),
        ]
        for why, script, items, code in cases:
            with self.subTest(why):
                app = self.app({ITEMS.WAIT_FOR_JAVA: "1", ITEMS.SHOW_SPLASH: "1", **items})
                java = app.add_java(script=script)
                running = app.start(env={"JAVA_HOME": java.home_win})
                deadline = time.monotonic() + 10
                while not java.app_runs() and time.monotonic() < deadline:
                    time.sleep(0.05)
                (run,) = java.app_runs()
                time.sleep(1.2 if why == "splash timeout" else 0.7)
                self.assertTrue(running.running(), "the launcher ended with the start")
                splash = harness.windows(pid=running.pid, cls="StrixSplashScreen")
                self.assertFalse(any(w["visible"] for w in splash), "the splash stayed")
                result = running.wait()
                self.assertEqual(result.exit_code, code)
                self.assertEqual(result.dialogs, [])
                self.assertEqual(harness.procs(under=java.home), [], "Java still ran")

    def test_error_paths_keep_exit_code_one(self):
        _, _, result = self.launch({ITEMS.WAIT_FOR_JAVA: "1", ITEMS.CLASSPATH: "D1missing;"})
        self.assertMessage(result, message("CLASSPATH_MISSING", FILE_NAME="missing"))


class SplashTimeoutTests(SingleFileCase):
    def test_timeout_ends_the_launcher_and_leaves_java_running(self):
        # (error flag, exit code, message)
        for error, code, text in (("0", 0, None), ("1", 1, message("NOT_STARTED_IN_TIME"))):
            with self.subTest(error=error):
                app = self.app({ITEMS.SPLASH_TIMEOUT: "1", ITEMS.SPLASH_TIMEOUT_ERROR: error,
                                ITEMS.SHOW_SPLASH: "1"})
                java = app.add_java(script=["sleep 8000"])
                result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
                if text is None:
                    self.assertEndedQuietly(result)
                else:
                    self.assertMessage(result, text)
                self.assertEndedBeforeJava(result, java)
                self.assertEqual(len(harness.procs(under=java.home)), 1, "Java was ended")
                harness.kill_under(java.home)

    def test_a_time_out_that_is_not_a_plain_number_is_none(self):
        # The kit refuses 1e3; a launcher made otherwise must not read it as 1.
        _, java, result = self.launch({ITEMS.SPLASH_TIMEOUT: "1e3",
                                       ITEMS.SPLASH_TIMEOUT_ERROR: "1"},
                                      script=["sleep 2500", ("exit", 0)])
        self.assertEndedQuietly(result)
        self.assertEqual(harness.procs(under=java.home), [], "the launcher left before Java ended")

    def test_window_within_the_time_wins(self):
        _, java, result = self.launch({ITEMS.SPLASH_TIMEOUT: "3", ITEMS.SPLASH_TIMEOUT_ERROR: "1",
                                       ITEMS.EXIT_ON_APP_WINDOW: "1"},
                                      script=["window Up", "sleep 5000"])
        self.assertEndedQuietly(result)
        harness.kill_under(java.home)


class LauncherPlaceholderTests(SingleFileCase):
    def test_exedir_and_exefile_in_options_arguments_and_the_options_file(self):
        app = self.app({ITEMS.VM_PARAMETERS: "-Dapp.home=%EXEDIR% -Dlog=%EXEDIR%\\logs -Dp=50%",
                        ITEMS.APP_ARGUMENTS: "--self %EXEFILE% %EXEDIRX%",
                        ITEMS.VM_OPTIONS_FILE: "app.options"})
        app.path("app.options").write_bytes(b"-Dfile.home=%EXEDIR%\n-Dfile.self=%EXEFILE%\n")
        java = app.add_java()
        # Variables of the same names lose to the launcher's own.
        result = app.run(env={"JAVA_HOME": java.home_win, "EXEDIR": "C:\\elsewhere",
                              "EXEFILE": "C:\\other.exe"})
        self.assertEndedQuietly(result)
        cmd = self.app_cmd(java)
        self.assertIn(f'javaw.exe" -Dapp.home={app.dir_win} -Dlog={app.dir_win}\\logs -Dp=50%'
                      f' -Dfile.home={app.dir_win} -Dfile.self={app.exe_win} ', cmd)
        self.assertTrue(cmd.endswith(f" --self {app.exe_win} %EXEDIRX% "), cmd)


class ConsoleBuildTests(SingleFileCase):
    """The console build started as a console program is: by wine from this
    process, whose pipes are its standard handles."""

    def console_app(self, items=None, script=()):
        app = self.app({ITEMS.REDIRECT_STDERR: "0", ITEMS.REDIRECT_STDOUT: "0",
                        ITEMS.SHOW_SPLASH: "1", **(items or {})}, source=CONSOLE_LAUNCHER)
        java = app.add_java(script=list(script))
        return app, java

    def start_console(self, app, env):
        """env: {name: value or None (removed)} on top of Wine's."""
        full = dict(harness.wine_env())
        for name, value in env.items():
            if value is None:
                full.pop(name, None)
            else:
                full[name] = value
        process = subprocess.Popen(["wine", str(app.exe)], cwd=app.dir, env=full,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE)
        self.addCleanup(lambda: process.poll() is None and process.kill())
        return process

    def test_java_shares_the_standard_handles_and_its_code_is_passed_on(self):
        app, java = self.console_app(script=[("stdout", "out from java"),
                                             ("stderr", "err from java"), ("exit", 3)])
        process = self.start_console(app, {"JAVA_HOME": java.home_win})
        out, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 3)
        self.assertIn(b"out from java", out)
        self.assertIn(b"err from java", err)
        (run,) = java.app_runs()
        self.assertTrue(run["stdin"] and run["stdout"] and run["stderr"], run)
        self.assertEqual(harness.windows(pid=run["pid"], cls="StrixSplashScreen"), [])

    def test_log_files_still_take_the_place_of_the_handles(self):
        app, java = self.console_app({ITEMS.REDIRECT_STDOUT: "1", ITEMS.STDOUT_FILE: "out.log"},
                                     script=[("stdout", "to the file"), ("exit", 0)])
        process = self.start_console(app, {"JAVA_HOME": java.home_win})
        out, _ = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 0)
        self.assertNotIn(b"to the file", out)
        self.assertEqual(app.path("out.log").read_bytes(), b"to the file")

    def test_ctrl_c_leaves_the_launcher_waiting_for_java(self):
        # Wine turns SIGINT into Ctrl+C for the console program that gets it.
        # The Java double is a GUI program, so what Java does with Ctrl+C
        # cannot be seen here; the launcher must outlive it either way.
        app, java = self.console_app(script=["sleep 3000", ("exit", 4)])
        process = self.start_console(app, {"JAVA_HOME": java.home_win})
        deadline = time.monotonic() + 30
        while not java.app_runs() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(java.app_runs(), "Java was not started")
        time.sleep(0.3)
        process.send_signal(signal.SIGINT)
        process.communicate(timeout=60)
        self.assertEqual(process.returncode, 4)

    def test_kit_builds_a_console_launcher_from_console_1(self):
        exe = self.kit_build("[launcher]\nconsole = 1\nredirectStdout = 0\n"
                             "mainClass = org.example.Main\njvmSearchSequence = EJAVA_HOME;\n")
        shown = subprocess.run([str(KIT), "show", str(exe)], capture_output=True, text=True)
        self.assertIn("\nconsole = 1\n", shown.stdout)
        app = self.app(source=exe)
        java = app.add_java(script=[("stdout", "from a kit-built console launcher"), ("exit", 5)])
        process = self.start_console(app, {"JAVA_HOME": java.home_win})
        out, _ = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 5)
        self.assertIn(b"from a kit-built console launcher", out)

    def test_the_time_out_items_are_ignored(self):
        # No splash to time out: the launcher waits for Java, which is still
        # writing to the same console, and passes its code on.
        app, java = self.console_app({ITEMS.SPLASH_TIMEOUT: "1", ITEMS.SPLASH_TIMEOUT_ERROR: "1"},
                                     script=["sleep 2500", ("stdout", "still here"), ("exit", 6)])
        process = self.start_console(app, {"JAVA_HOME": java.home_win})
        out, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 6)
        self.assertEqual(out, b"still here")
        self.assertNotIn(message("NOT_STARTED_IN_TIME").encode(), err)

    def test_the_kit_refuses_the_time_out_items(self):
        work = Path(tempfile.mkdtemp(prefix="kit-", dir=harness.TMP))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(work)]))
        (work / "app.ini").write_text("[launcher]\nconsole = 1\nmainClass = org.example.Main\n"
                                      "splashTimeout = 5\nsplashTimeoutError = 1\n")
        done = subprocess.run([str(KIT), "build", str(work / "app.ini"), "-o", str(work / "App.exe")],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 2, done.stderr)
        self.assertIn("app.ini:4: splashTimeout = 5: a console launcher has no splash", done.stderr)
        self.assertIn("app.ini:5: splashTimeoutError = 1:", done.stderr)
        self.assertFalse((work / "App.exe").exists())

    def test_the_error_log_keeps_its_line_ends(self):
        app, java = self.console_app({ITEMS.REDIRECT_STDERR: "1", ITEMS.STDERR_FILE: "err.log",
                                      ITEMS.SHOW_ERROR_LOG: "1"},
                                     script=[("stderr", "first\r\nsecond\nthird\r\n"), ("exit", 3)])
        process = self.start_console(app, {"JAVA_HOME": java.home_win})
        _, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 1)
        self.assertEqual(err, b"first\r\nsecond\r\nthird\r\n")

    def test_messages_are_text_on_standard_error(self):
        app, _ = self.console_app({ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME;"})
        process = self.start_console(app, {"JAVA_HOME": None, "STRIX_JAVA_HOME": None})
        out, err = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 1)
        self.assertEqual(out, b"")
        self.assertEqual(err.replace(b"\r\n", b"\n"), message("NO_JVM").encode() + b"\n")


class SupportPageTests(SingleFileCase):
    PAGE = "https://support.example.org/start?app=kestrel"

    def record_browser(self):
        """Wine's shell opens web pages with the first program of its
        browser list; a script that records its argument takes that place."""
        record = Path(tempfile.mkdtemp(prefix="browser-", dir=harness.TMP))
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", str(record)]))
        script = record / "browser.sh"
        script.write_text(f'#!/bin/sh\nprintf "%s" "$1" > "{record}/opened"\n')
        script.chmod(0o755)
        key = "HKCU\\Software\\Wine\\WineBrowser"
        harness.reg_set(key, "Browsers", harness.REG_SZ, str(script))
        self.addCleanup(harness.reg_del, key, "Browsers")
        return record / "opened"

    def wait_for(self, path, seconds=15):
        deadline = time.monotonic() + seconds
        while not path.exists() and time.monotonic() < deadline:
            time.sleep(0.1)
        return path.read_text() if path.exists() else None

    def test_failure_asks_to_open_the_support_page(self):
        opened = self.record_browser()
        missing = message("CLASSPATH_MISSING", FILE_NAME="missing")
        asked = missing + message("OPEN_SUPPORT_PAGE")
        # (close the box with, page opened)
        for close, page in (("no", None), ("ok", self.PAGE)):
            with self.subTest(close=close):
                opened.unlink(missing_ok=True)
                _, java, result = self.launch({ITEMS.SUPPORT_URL: self.PAGE,
                                               ITEMS.CLASSPATH: "D1missing;"}, dialog=close)
                self.assertMessage(result, asked)
                self.assertEqual([b.text for b in result.dialog.buttons], ["&Yes", "&No"])
                self.assertEqual(self.wait_for(opened, 10 if page else 2), page)

    def test_no_jvm_and_addresses_the_shell_must_not_open_keep_a_plain_box(self):
        opened = self.record_browser()
        cases = [({ITEMS.SUPPORT_URL: self.PAGE, ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME;"},
                  {"JAVA_HOME": None}, message("NO_JVM")),
                 ({ITEMS.SUPPORT_URL: "file:///c:/windows/notepad.exe",
                   ITEMS.CLASSPATH: "D1missing;"}, {}, message("CLASSPATH_MISSING",
                                                               FILE_NAME="missing"))]
        for items, env, text in cases:
            with self.subTest(items=items):
                app = self.app(items)
                java = app.add_java()
                result = app.run(env={"JAVA_HOME": java.home_win, **env}, dialog="ok")
                self.assertMessage(result, text)
                self.assertEqual(len(result.dialog.buttons), 1)
        self.assertIsNone(self.wait_for(opened, 2))

    def test_error_dialog_is_followed_by_the_question(self):
        app = self.app({ITEMS.SUPPORT_URL: self.PAGE, ITEMS.REDIRECT_STDERR: "1",
                        ITEMS.SHOW_ERROR_LOG: "1"})
        java = app.add_java(script=[("stderr", "broken"), "sleep 3000"])
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog=["ok", "no"])
        self.assertEqual(result.exit_code, 1)
        self.assertEqual(len(result.dialogs), 2, result.dialogs)
        self.assertEqual(result.dialogs[1].message, message("OPEN_SUPPORT_PAGE"))
        harness.kill_under(java.home)
