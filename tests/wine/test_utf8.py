"""A launcher whose manifest declares the UTF-8 code page, in folders whose
names hold characters outside cp1252: what the application is started with,
what the registry records, and the status text on the splash. The default
launcher in the same folders shows today's limit."""

import io
import re
import shutil
import subprocess
import tempfile
import time
import zipfile
from pathlib import Path

import harness
from cases import (INTERNAL, INTERNAL_ERROR, NO_JVM, PENDING_FILES, STATUS_BOX, VERSION_CACHE, LauncherCase,
                   SplashCase, build_kit_launcher)
from config_table import ITEMS
from harness import REG_EXPAND_SZ, REG_SZ

APP_FOLDER = "Программы-程序"
JAVA_FOLDER = "Ява-爪哇"
TEMP_FOLDER = "Темп-临时"
JAR = "Библиотека-库.jar"
STATUS = "Загрузка 程序…"
COMM_FILE = re.compile(r'-Dstrix\.commFile="([^"]+)"')


def lower_ascii(text):
    """The launcher lower-cases A to Z only."""
    return "".join(c.lower() if "A" <= c <= "Z" else c for c in text)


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

    def test_default_launcher_reaches_its_folder_by_its_short_name(self):
        """Each row: what of the layout moves to names cp1252 holds, and the
        outcome. The launcher's own folder is no such limit: the A functions
        get its short name."""
        app, java, env = self.layout(harness.dist_dir() / "launcher.exe", [])
        plain = app.add_java("jre")
        rows = [
            ("nothing", env, java, NO_JVM),
            ("the runtime", {**env, "JAVA_HOME": plain.home_win}, plain,
             INTERNAL_ERROR.format(INTERNAL.COMM_FILE_NOT_MADE)),
        ]
        for name, run_env, runtime, message in rows:
            with self.subTest(moved=name):
                self.assertMessage(app.run(env=run_env, utf8=True, dialog="ok"), message)
                self.assertEqual(runtime.app_runs(), [])
        # The error log beside the launcher is made, and the folder is named
        # without a question mark.
        result = app.run(env={"JAVA_HOME": plain.home_win}, utf8=True, dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = plain.app_runs()
        comm = COMM_FILE.search(run["cmdw"])[1]
        folder = lower_ascii(harness.short_path(harness.to_win(app.path(APP_FOLDER))))
        self.assertNotIn("?", folder)
        # The jar of the S entry by its short name too.
        jar = lower_ascii(harness.short_path(harness.to_win(app.path(APP_FOLDER, "lib", JAR))))
        classpath = f"{folder}\\lib;{jar};{folder}"
        self.assertEqual(run["cmdw"],
                         f'"{lower_ascii(plain.home_win)}\\bin\\javaw.exe"  -Dstrix.commFile="{comm}"'
                         f' -classpath "{classpath}" org.orvella.desktop.Main ')
        self.assertTrue(app.path(APP_FOLDER, "error.log").exists(), "no log beside the launcher")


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


class ForeignFolderTests(LauncherCase):
    """The default launcher (no UTF-8 code page) in a folder whose name
    cp1252 lacks: wherever it names its own folder or file through the A
    functions it uses the short form, which Wine always makes."""

    FOLDER = "\u042f\u0432\u0430"

    def foreign_app(self, items, source=None, script=None):
        # The string table is written where testkit can name the file.
        if items:
            work = Path(tempfile.mkdtemp(prefix="foreign-", dir=harness.TMP))
            self.addCleanup(shutil.rmtree, work, True)
            configured = work / "Kestrel.exe"
            shutil.copyfile(source or harness.dist_dir() / "launcher.exe", configured)
            harness.set_strings(configured, items)
            source = configured
        app = self.app(source=source, subdir=self.FOLDER, exe_name="Kestrel.exe")
        java = app.add_java(script=script)
        return app, java

    def short(self, app, *parts):
        return harness.short_path(harness.to_win(app.path(self.FOLDER, *parts)))

    def test_the_options_file_with_and_without_a_file(self):
        for present in (False, True):
            with self.subTest(file=present):
                self.clean_registry()
                app, java = self.foreign_app({ITEMS.VM_OPTIONS_FILE: "kestrel.options",
                                              ITEMS.VM_PARAMETERS: None})
                if present:
                    app.path(self.FOLDER, "kestrel.options").write_bytes(b"-Dkestrel.k=1\r\n")
                result = app.run(env={"JAVA_HOME": java.home_win}, utf8=True, dialog="ok")
                self.assertEndedQuietly(result)
                (run,) = java.app_runs()
                self.assertEqual("-Dkestrel.k=1" in run["argv"], present)

    def test_its_own_folder_and_path_for_java(self):
        app, java = self.foreign_app({ITEMS.VM_PARAMETERS: "-Dkestrel.dir=%EXEDIR%",
                                      ITEMS.APP_ARGUMENTS: "--self %EXEFILE%",
                                      ITEMS.EXE_PATH_PROPERTY: "1"})
        result = app.run(env={"JAVA_HOME": java.home_win}, utf8=True, dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        exe = self.short(app, "Kestrel.exe")
        self.assertNotIn("?", exe)
        self.assertIn("-Dkestrel.dir=" + exe.rsplit("\\", 1)[0], run["argv"])
        self.assertIn("-Dstrix.exePath=" + exe, run["argv"])
        self.assertEqual(run["argv"][-2:], ["--self", exe])

    def test_the_single_file_build_finds_its_jar(self):
        work = Path(tempfile.mkdtemp(prefix="kit-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, work, True)
        data = io.BytesIO()
        with zipfile.ZipFile(data, "w") as jar:
            jar.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n\r\n")
        (work / "app.jar").write_bytes(data.getvalue())
        (work / "app.ini").write_text("[launcher]\nmainClass = org.example.Main\n"
                                      "jvmSearchSequence = EJAVA_HOME;\njar = app.jar\n")
        subprocess.run([str(harness.dist_dir() / "strix-kit"), "build", str(work / "app.ini"), "-o", str(work / "App.exe")],
                       check=True, capture_output=True)
        app, java = self.foreign_app(None, source=work / "App.exe")
        result = app.run(env={"JAVA_HOME": java.home_win}, utf8=True, dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        self.assertIn(f' -classpath "{self.short(app, "Kestrel.exe")}" org.example.Main',
                      run["cmdw"])

    def assertHandsOver(self, app, java, env):
        """A first start, then a second one whose arguments reach the application."""
        self.assertEndedQuietly(app.run(env=env, utf8=True))
        self.addCleanup(harness.kill_under, java.home)
        (run,) = java.app_runs()
        self.assertIn("-Dstrix.secondStarts=", run["cmdw"])
        self.assertEndedQuietly(app.run("one two", env=env, utf8=True))
        deadline = time.monotonic() + 15
        while not java.second_starts() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertEqual([s["args"] for s in java.second_starts()], [["one", "two"]])
        self.assertEqual(len(java.app_runs()), 1)

    def local_app_data_in(self, folder):
        """Points the user's local application data at folder (a Windows path
        held in a variable, so the registry value stays ASCII) until the test ends."""
        key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders"
        saved = harness.reg_get(key, "Local AppData")
        if saved is None:
            self.addCleanup(harness.reg_del, key, "Local AppData")
        else:
            self.addCleanup(harness.reg_set, key, "Local AppData", saved[0], saved[1])
        harness.reg_set(key, "Local AppData", REG_EXPAND_SZ, b"%KESTREL_LOCAL%\0")
        return {"KESTREL_LOCAL": folder}

    def test_second_starts_are_handed_over_under_a_profile_the_code_page_lacks(self):
        profile = Path(tempfile.mkdtemp(prefix="profile-", dir=harness.TMP)) / self.FOLDER
        profile.mkdir()
        self.addCleanup(shutil.rmtree, profile.parent, True)
        app, java = self.foreign_app({ITEMS.SINGLE_INSTANCE: "kestrel-profile",
                                      ITEMS.FORWARD_SECOND_STARTS: "1", ITEMS.SHOW_SPLASH: "0"},
                                     script=["window Kestrel", "listen", "hang"])
        env = {"JAVA_HOME": java.home_win, **self.local_app_data_in(harness.to_win(profile))}
        self.assertHandsOver(app, java, env)
        self.assertTrue(any(profile.rglob("s-*")), "the store is not under the profile")

    def test_second_starts_are_handed_over(self):
        # The store is keyed by the launcher's long path, read wide.
        app, java = self.foreign_app({ITEMS.SINGLE_INSTANCE: "kestrel-foreign",
                                      ITEMS.FORWARD_SECOND_STARTS: "1", ITEMS.SHOW_SPLASH: "0"},
                                     script=["window Kestrel", "listen", "hang"])
        self.assertHandsOver(app, java, {"JAVA_HOME": java.home_win})
