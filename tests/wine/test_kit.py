"""Launchers made by strix-kit: the new configuration is what the launcher
reads and does, under Wine."""

import shutil
import struct
import subprocess
import tempfile
from pathlib import Path

import harness
from cases import SPLASH_CLASS, LauncherCase
from config_table import ITEMS, MESSAGES, load

KIT = harness.dist_dir() / "strix-kit"
SPLASH_SIZE = (320, 200)
SPLASH_COLOUR = (10, 120, 200)

# Every item the launcher reads, with values this build can start with.
CONFIGURED = {
    ITEMS.APP_NAME: "Kestrel Notes",
    ITEMS.REDIRECT_STDERR: "1",
    ITEMS.STDERR_FILE: "kestrel-err.log",
    ITEMS.REDIRECT_STDOUT: "1",
    ITEMS.STDOUT_FILE: "kestrel-out.log",
    ITEMS.SHOW_ERROR_LOG: "1",
    ITEMS.USE_JAVAW: "1",
    ITEMS.SHOW_SPLASH: "1",
    ITEMS.STATUS_TEXT_X: "20",
    ITEMS.STATUS_TEXT_Y: "170",
    ITEMS.STATUS_TEXT: "Warming up",
    ITEMS.STATUS_FONT_NAME: "Tahoma",
    ITEMS.STATUS_FONT_SIZE: "9",
    ITEMS.STATUS_TEXT_COLOR: "250,250,0",
    ITEMS.VERSION_TEXT_X: "20",
    ITEMS.VERSION_TEXT_Y: "10",
    ITEMS.VERSION_TEXT: "2.1.0 \u00e9dition",
    ITEMS.VERSION_FONT_NAME: "Arial",
    ITEMS.VERSION_FONT_SIZE: "8",
    ITEMS.VERSION_TEXT_COLOR: "255,255,255",
    ITEMS.CLASSPATH: "D1.\\modules;A1.\\modules\\kestrel.jar;",
    ITEMS.MAIN_CLASS: "org.kestrel.Main",
    ITEMS.VM_PARAMETERS: "-Dkestrel.mode=kit",
    ITEMS.APP_ARGUMENTS: "--from-kit",
    ITEMS.ALLOW_VM_PASSTHROUGH: "1",
    ITEMS.MIN_JAVA_VERSION: "1.4",
    ITEMS.MAX_JAVA_VERSION: "1.4",
    ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME;",
    ITEMS.SPLASH_WIDTH: str(SPLASH_SIZE[0]),
    ITEMS.SPLASH_HEIGHT: str(SPLASH_SIZE[1]),
    ITEMS.STATUS_FONT_WEIGHT: "700",
    ITEMS.VERSION_FONT_WEIGHT: "400",
    ITEMS.EXIT_ON_APP_WINDOW: "1",
    ITEMS.WORKING_DIRECTORY: ".",
    ITEMS.SPLASH_TOPMOST: "0",
    ITEMS.MODERN_JAVA: "0",
}
NO_JVM_TEXT = "Kestrel Notes needs Java 1.4.\nPlease install it."
INI_KEYS = {row.id: row.key for row in load()[0]}


def solid_bmp(width, height, rgb):
    stride = (width * 3 + 3) & ~3
    row = bytes(reversed(rgb)) * width + b"\0" * (stride - width * 3)
    pixels = row * height
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835,
                          0, 0) + pixels)


def small_ico():
    side = 16
    image = (struct.pack("<IiiHHIIiiII", 40, side, side * 2, 1, 32, 0, 0, 0, 0, 0, 0)
             + b"\x20\x80\xf0\xff" * side * side + b"\0" * 4 * side)
    return (struct.pack("<HHH", 0, 1, 1)
            + struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), 22) + image)


def write_config(folder):
    folder = Path(folder)
    (folder / "splash.bmp").write_bytes(solid_bmp(*SPLASH_SIZE, SPLASH_COLOUR))
    (folder / "app.ico").write_bytes(small_ico())
    lines = ["[launcher]"] + [f"{INI_KEYS[id]} = {value}" for id, value in CONFIGURED.items()]
    lines += ["", "[splash]", "bitmap = splash.bmp", "icon = app.ico",
              "", "[messages]", MESSAGES.NO_JVM.key + " = " + NO_JVM_TEXT.replace("\n", "\\n"),
              "", "[version]", "productName = Kestrel Notes", "productVersion = 2.1.0",
              "companyName = Kestrel Ltd"]
    ini = folder / "kestrel.ini"
    ini.write_text("\n".join(lines) + "\n", encoding="utf-8")
    return ini


class KitCase(LauncherCase):
    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.work = Path(tempfile.mkdtemp(prefix="kit-", dir=harness.TMP))
        cls.ini = write_config(cls.work)
        cls.exe = cls.work / "kestrel.exe"
        done = subprocess.run([str(KIT), "build", str(cls.ini), "-o", str(cls.exe), "--base",
                               str(harness.dist_dir() / "launcher.exe")],
                              capture_output=True, text=True)
        if done.returncode != 0:
            raise AssertionError("strix-kit build failed:\n" + done.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def kit_app(self):
        app = self.app(source=self.exe)
        app.path("modules").mkdir()
        app.path("modules", "kestrel.jar").write_bytes(b"PK")
        return app


class KitLaunchTests(KitCase):
    def test_every_item_reads_as_configured(self):
        for id, value in CONFIGURED.items():
            with self.subTest(key=INI_KEYS[id]):
                loaded = harness.loadstring(self.exe, id)
                self.assertEqual(loaded.data, harness.to_bytes(value))
        self.assertEqual(harness.loadstring(self.exe, MESSAGES.NO_JVM.id).data,
                         harness.to_bytes(NO_JVM_TEXT))
        self.assertEqual(harness.loadstring(self.exe, MESSAGES.ERROR_TITLE.id).data,
                         harness.to_bytes(MESSAGES.ERROR_TITLE.text))
        # Ids between and after the items hold nothing.
        for absent in (ITEMS.JVM_SEARCH_SEQUENCE + 1, ITEMS.SPLASH_WIDTH - 1,
                       max(INI_KEYS) + 1):
            self.assertEqual(harness.loadstring(self.exe, absent).length, 0)

    def test_starts_the_new_main_class_with_the_new_classpath(self):
        app = self.kit_app()
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        argv = run["argv"]
        modules = app.dir_win.lower() + "\\modules"
        self.assertEqual(argv[argv.index("-classpath") + 1],
                         f"{modules};{modules}\\kestrel.jar")
        self.assertEqual(argv[-2:], ["org.kestrel.Main", "--from-kit"])
        self.assertIn("-Dkestrel.mode=kit", argv)
        self.assertTrue(app.path("kestrel-err.log").exists())

    def test_overridden_message_is_shown(self):
        result = self.kit_app().run(dialog="ok")
        self.assertMessage(result, NO_JVM_TEXT)

    def test_error_dialog_names_the_new_application(self):
        app = self.kit_app()
        java = app.add_java(script=[("stderr_fill", 200), "hang"])
        result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
        self.assertEqual(result.exit_code, 1)
        self.assertEqual(result.dialog.control(0xFFFF).text,
                         "An error occured while starting up Kestrel Notes:")
        self.assertEqual(result.dialog.control(2).text, "Ok")

    def test_splash_shows_the_new_bitmap_at_its_size(self):
        app = self.kit_app()
        java = app.add_java(script=["sleep 4000"])
        running = app.start(env={"JAVA_HOME": java.home_win})
        self.addCleanup(running.wait)
        found = harness.windows(pid=running.pid, cls=SPLASH_CLASS, wait=5)
        self.assertTrue(found, "no splash window")
        window = found[0]
        left, top, right, bottom = window["rect"]
        self.assertEqual((right - left, bottom - top), SPLASH_SIZE)
        self.assertEqual(window["title"], "Kestrel Notes")
        self.assertFalse(window["topmost"])
        image = harness.capture(window["hwnd"])
        self.assertEqual(image.pixel(250, 100), SPLASH_COLOUR)
        self.assertEqual(image.pixel(SPLASH_SIZE[0] - 1, SPLASH_SIZE[1] - 1), SPLASH_COLOUR)
