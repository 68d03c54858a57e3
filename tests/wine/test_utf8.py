"""A launcher whose manifest declares the UTF-8 code page, in folders whose
names hold characters outside cp1252: what the application is started with,
what the registry records, and the status text on the splash. The default
launcher in the same folders shows today's limit."""

import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import harness
from cases import (INTERNAL, INTERNAL_ERROR, NO_JVM, PENDING_FILES, STATUS_BOX, VERSION_CACHE, LauncherCase,
                   SplashCase)
from config_table import ITEMS
from harness import REG_SZ

KIT = harness.dist_dir() / "strix-kit"
APP_FOLDER = "Программы-程序"
JAVA_FOLDER = "Ява-爪哇"
TEMP_FOLDER = "Темп-临时"
JAR = "Библиотека-库.jar"
STATUS = "Загрузка 程序…"
COMM_FILE = re.compile(r'-Dstrix\.commFile="([^"]+)"')


def lower_ascii(text):
    """The launcher lower-cases A to Z only."""
    return "".join(c.lower() if "A" <= c <= "Z" else c for c in text)


def build_kit_launcher(folder, status=None):
    """The default launcher's configuration, as show prints it, with the
    UTF-8 code page and, when given, another status text."""
    shown = subprocess.run([str(KIT), "show", str(harness.dist_dir() / "launcher.exe")],
                           capture_output=True, text=True, check=True).stdout
    if status is not None:
        shown = re.sub(r"(?m)^statusText = .*$", "statusText = " + status, shown)
    ini = shown + "\n[manifest]\nutf8 = 1\n"
    (folder / "app.ini").write_text(ini, encoding="utf-8")
    exe = folder / ("status.exe" if status else "utf8.exe")
    done = subprocess.run([str(KIT), "build", str(folder / "app.ini"), "-o", str(exe), "--base",
                           str(harness.dist_dir() / "launcher.exe")], capture_output=True,
                          text=True)
    if done.returncode != 0:
        raise AssertionError("strix-kit build failed:\n" + done.stderr)
    return exe


class Utf8Case(SplashCase):
    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.work = Path(tempfile.mkdtemp(prefix="utf8-", dir=harness.TMP))
        cls.utf8_exe = build_kit_launcher(cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def layout(self, source, script):
        """The launcher in APP_FOLDER with JAR in its lib folder, a runtime in
        JAVA_FOLDER, TEMP in TEMP_FOLDER; (app, java, env)."""
        app = self.app(source=source, subdir=APP_FOLDER)
        app.path(APP_FOLDER, "lib").mkdir()
        app.path(APP_FOLDER, "lib", JAR).write_bytes(b"PK")
        app.path(TEMP_FOLDER).mkdir()
        java = app.add_java(JAVA_FOLDER, script=script)
        temp = harness.to_win(app.path(TEMP_FOLDER))
        return app, java, {"JAVA_HOME": java.home_win, "TEMP": temp, "TMP": temp}

    def expected_command_line(self, app, java, comm, encoding):
        home = lower_ascii(harness.to_win(app.path(APP_FOLDER)))
        lib = home + "\\lib"
        classpath = f"{lib};{lib}\\{lower_ascii(JAR)};{home}"
        return (f'"{lower_ascii(java.home_win)}\\bin\\javaw.exe"  -Dstrix.commFile="{comm}"'
                f'{encoding} -classpath "{classpath}" org.orvella.desktop.Main ')


class Utf8LaunchTests(Utf8Case):
    def test_runtime_classpath_and_records_keep_every_character(self):
        app, java, env = self.layout(self.utf8_exe, ["hold", ("comm", "Q|"), "sleep 1500"])
        result = app.run(env=env, utf8=True, dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        comm = COMM_FILE.search(run["cmdw"])[1]
        self.assertTrue(comm.lower().startswith(env["TEMP"].lower() + "\\str"), comm)
        self.assertEqual(run["cmdw"],
                         self.expected_command_line(app, java, comm, " -Dstrix.commEncoding=UTF-8"))
        self.assertEqual(java.version_runs()[0]["cmdw"].split('"')[1],
                         lower_ascii(java.home_win) + "\\bin\\java.exe")

        self.assertEqual(harness.reg_keys(VERSION_CACHE, wide=True),
                         [lower_ascii(java.home_win + "\\bin\\java.exe").replace("\\", "/")])
        records = harness.reg_values(PENDING_FILES, wide=True)
        self.assertEqual(list(records), ["file0"])
        kind, data = records["file0"]
        self.assertEqual((kind, data.decode("utf-16-le").rstrip("\0")), (REG_SZ, comm))

    def test_default_launcher_sees_question_marks(self):
        """Each row: what of the layout moves to names cp1252 holds, and the outcome."""
        app, java, env = self.layout(harness.dist_dir() / "launcher.exe", [])
        plain = app.add_java("jre")
        rows = [
            ("nothing", env, java, NO_JVM),
            ("the runtime", {**env, "JAVA_HOME": plain.home_win}, plain,
             INTERNAL_ERROR.format(INTERNAL.COMM_FILE_NOT_MADE)),
            # The error log beside the launcher cannot be made.
            ("the runtime and TEMP", {"JAVA_HOME": plain.home_win}, plain,
             INTERNAL_ERROR.format(INTERNAL.LOG_FILE_NOT_CREATED)),
        ]
        for name, run_env, runtime, message in rows:
            with self.subTest(moved=name):
                self.assertMessage(app.run(env=run_env, utf8=True, dialog="ok"), message)
                self.assertEqual(runtime.app_runs(), [])
        # Without the logs, the application starts with '?' for every
        # character cp1252 lacks.
        quiet = self.work / "no-logs.exe"
        shutil.copyfile(harness.dist_dir() / "launcher.exe", quiet)
        harness.set_strings(quiet, {ITEMS.REDIRECT_STDERR: "0", ITEMS.REDIRECT_STDOUT: "0"})
        shutil.copyfile(quiet, app.exe)
        result = app.run(env={"JAVA_HOME": plain.home_win}, utf8=True, dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = plain.app_runs()
        comm = COMM_FILE.search(run["cmdw"])[1]
        unnamed = lambda text: re.sub(r"[^\x00-\xff]", "?", text)
        app_folder = lower_ascii(harness.to_win(app.dir)) + "\\" + unnamed(APP_FOLDER)
        self.assertEqual(run["cmdw"],
                         f'"{lower_ascii(plain.home_win)}\\bin\\javaw.exe"  -Dstrix.commFile="{comm}"'
                         f' -classpath "{app_folder}\\lib;{app_folder}" org.orvella.desktop.Main ')


class Utf8StatusTests(Utf8Case):
    def watch(self, exe, script):
        app = self.app(source=exe)
        java = app.add_java(script=script)
        running = app.start(env={"JAVA_HOME": java.home_win})
        self.addCleanup(running.wait)
        time.sleep(1.5)  # the watch reads the message a moment after the start
        return self.capture_splash(running)

    def test_utf8_status_message_draws_like_the_same_status_text(self):
        by_message = self.watch(self.utf8_exe, [("comm", b"M" + STATUS.encode("utf-8") + b"|"),
                                                "sleep 4000"])
        configured = build_kit_launcher(self.work, STATUS)
        by_item = self.watch(configured, ["sleep 4000"])
        plain = self.watch(self.utf8_exe, ["sleep 4000"])
        left, top, right, bottom = STATUS_BOX
        box = [row[3 * left:3 * right] for row in by_message.rows[top:bottom]]
        self.assertEqual(box, [row[3 * left:3 * right] for row in by_item.rows[top:bottom]])
        self.assertNotEqual(box, [row[3 * left:3 * right] for row in plain.rows[top:bottom]])
