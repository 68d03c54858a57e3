"""Common ground of the launcher's Wine tests: registry keys, message texts,
a TestCase that starts each test from a clean registry and the splash's
helpers. Test modules share nothing else: what two of them need lives here
(or in harness), never in one of them.
"""

import glob
import re
import struct
import subprocess
import threading
import time
import unittest
from pathlib import Path
from types import SimpleNamespace

import harness
from config_table import MESSAGES, load
from harness import App

LAUNCHER_SOURCES = Path(__file__).resolve().parents[2] / "launcher"

HKLM = "HKLM\\SOFTWARE"
VERSION_CACHE = HKLM + "\\tarvosoft\\strix\\jvms"
PENDING_FILES = HKLM + "\\tarvosoft\\strix\\temp"
JRE_KEY = HKLM + "\\JavaSoft\\Java Runtime Environment"
JDK_KEY = HKLM + "\\JavaSoft\\Java Development Kit"



def _template(message):
    """The message's default text with its placeholder as {} for format()."""
    return re.sub(r"%[A-Z_]+%", "{}", message.text.replace("{", "{{").replace("}", "}}"))


# The default texts as the launcher shows them; {} where it puts a value.
ERROR_TITLE = MESSAGES.ERROR_TITLE.text
NO_JVM = MESSAGES.NO_JVM.text
PATH_JVM_DAMAGED = MESSAGES.PATH_JVM_DAMAGED.text
ENV_JVM_BROKEN = _template(MESSAGES.ENV_JVM_BROKEN)
DIRECTORY_JVM_DAMAGED = _template(MESSAGES.DIRECTORY_JVM_DAMAGED)
JVM_NOT_STARTED = MESSAGES.JVM_NOT_STARTED.text
CLASSPATH_MISSING = _template(MESSAGES.CLASSPATH_MISSING)
WRONG_PARAMETERS = MESSAGES.WRONG_PARAMETERS.text
ENV_UNDEFINED = _template(MESSAGES.ENV_UNDEFINED)
INTERNAL_ERROR = _template(MESSAGES.INTERNAL_ERROR)

# The longest value of each item in bytes: its capacity less the terminator.
_CAPACITIES = {row.id: row.capacity for row in load()[0]}


def longest(item):
    return _CAPACITIES[item] - 1


def _launcher_names(pattern, files):
    found = {}
    for path in files:
        found.update((m[1], int(m[2])) for m in re.finditer(pattern, path.read_text()))
    return found


# Message 1013's codes by name, as the launcher's enumeration has them
# (INTERNAL.ITEM_TOO_LONG), so no test writes a code as a number.
INTERNAL = SimpleNamespace(**_launcher_names(
    r"\b(?:INTERNAL|ERROR)_([A-Z0-9_]+)\s*=\s*(\d+)\s*,",
    sorted((LAUNCHER_SOURCES / "base").glob("*.h"))))
# The error dialog's text box.
ERROR_LOG_TEXT = _launcher_names(r"#define\s+(IDC_ERROR_LOG_TEXT)\s+(\d+)",
                                 [LAUNCHER_SOURCES / "resources" / "resource_ids.h"])[
    "IDC_ERROR_LOG_TEXT"]

# The application's first script step in most tests: end at once, so the
# launcher ends by the "Java process has ended" rule.
QUIT_AT_ONCE = []


SPLASH_CLASS = "StrixSplashScreen"
# Generous boxes around the two lines of this build (status at 13,25 and
# version at 327,227, both 8-point Arial).
STATUS_BOX = (10, 20, 330, 46)
VERSION_BOX = (320, 222, 497, 246)


# As the kit writes [manifest] dpiAware = system and = permonitorv2.
MANIFEST = (
    '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n'
    '<assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">\r\n'
    '  <application xmlns="urn:schemas-microsoft-com:asm.v3">\r\n'
    '    <windowsSettings>\r\n{}'
    '    </windowsSettings>\r\n  </application>\r\n</assembly>\r\n')
DPI_SYSTEM = MANIFEST.format(
    '      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true'
    '</dpiAware>\r\n')
DPI_PER_MONITOR = MANIFEST.format(
    '      <dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true/pm'
    '</dpiAware>\r\n'
    '      <dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">'
    'PerMonitorV2</dpiAwareness>\r\n')
UTF8_ONLY = MANIFEST.format(
    '      <activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">'
    'UTF-8</activeCodePage>\r\n')


def bmp24(width, height, pixel):
    """A bottom-up 24-bit BMP file; pixel(x, y) -> (r, g, b), y from the top."""
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in reversed(range(height)):
        row = bytearray(stride)
        for x in range(width):
            r, g, b = pixel(x, y)
            row[3 * x:3 * x + 3] = bytes((b, g, r))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54)
            + struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835,
                          0, 0) + pixels)

def wait_until(condition, seconds=15):
    """Whether condition() came true within seconds, asked every 50 ms."""
    deadline = time.monotonic() + seconds
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def launcher_end(result):
    """The moment the launcher ended (100 ns units, the double's clock)."""
    return int(next(l for l in result.output if l.startswith("ended_at="))[len("ended_at="):])


def temp_files():
    """The communication files in the prefix's temporary directory."""
    return set(glob.glob(str(harness.PREFIX / "drive_c/users/*/Temp/str*.tmp")))


def build_kit_launcher(folder, status=None):
    """The default launcher's configuration, as show prints it, with the
    UTF-8 code page and, when given, another status text."""
    kit, base = str(harness.dist_dir() / "strix-kit"), str(harness.dist_dir() / "launcher.exe")
    shown = subprocess.run([kit, "show", base], capture_output=True, text=True, check=True).stdout
    if status is not None:
        shown = re.sub(r"(?m)^statusText = .*$", "statusText = " + status, shown)
    ini = shown + "\n[manifest]\nutf8 = 1\n"
    (folder / "app.ini").write_text(ini, encoding="utf-8")
    exe = folder / ("status.exe" if status else "utf8.exe")
    done = subprocess.run([kit, "build", str(folder / "app.ini"), "-o", str(exe), "--base", base],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError("strix-kit build failed:\n" + done.stderr)
    return exe


class LauncherCase(unittest.TestCase):
    """Each test starts without version cache, pending files or registered
    runtimes, as on a machine that never ran the launcher."""

    def setUp(self):
        self.clean_registry()

    def clean_registry(self):
        """Back to a registry that never saw the launcher; for each case of a
        table run in one test. Subclasses add the keys they write."""
        harness.reg_del_trees(VERSION_CACHE, PENDING_FILES, JRE_KEY, JDK_KEY)

    def app(self, items=None, **kw):
        app = App(self, **kw)
        if items:
            app.set_items(items)
        return app

    def launch(self, items=None, script=None, args="", env=None, files=(), dialog="ok", **kw):
        """Launches once with a runtime in JAVA_HOME; (app, java, result).
        files are made as small archives in the application's folder."""
        app = self.app(items)
        for name in files:
            path = app.path(name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(b"PK")
        java = app.add_java(script=script)
        result = app.run(args, env={"JAVA_HOME": java.home_win, **(env or {})}, dialog=dialog,
                         **kw)
        return app, java, result

    def assertMessage(self, result, text, title=ERROR_TITLE):
        """The launcher ended with exit code 1 after one message box."""
        self.assertFalse(result.timed_out, "the launcher did not end")
        dialog = result.dialog
        self.assertIsNotNone(dialog, "no message box was shown")
        self.assertEqual(dialog.title, title)
        self.assertEqual(dialog.message, text)
        self.assertEqual(result.exit_code, 1)

    def assertEndedQuietly(self, result):
        self.assertFalse(result.timed_out, "the launcher did not end")
        self.assertEqual(result.dialogs, [], "a message was shown")
        self.assertEqual(result.exit_code, 0)

    def assertEndedBeforeJava(self, result, java):
        """The launcher did not wait for Java: the application still runs, or
        ended, by the double's own record, after the launcher did."""
        self.assertFalse(result.timed_out, "the launcher did not end")
        ended = launcher_end(result)
        # Running first: an application that ends meanwhile has its record.
        if harness.procs(under=java.home):
            return
        ends = java.app_ends()
        self.assertTrue(ends, "the application neither runs nor recorded its end")
        self.assertGreater(ends[-1]["t"], ended, "the launcher waited for Java")

    def assertEndedAfterJava(self, result, java):
        """The launcher ended only once the application had ended."""
        ends = java.app_ends()
        self.assertTrue(ends, "the application has not ended by itself")
        self.assertGreaterEqual(launcher_end(result), ends[-1]["t"],
                                "the launcher ended before Java")


class SplashCase(LauncherCase):
    def start_watching(self, items=None, script=("sleep 4000",), show=None):
        """A launcher whose application stays up a while without a window."""
        app = self.app(items)
        java = app.add_java(script=list(script))
        running = app.start(env={"JAVA_HOME": java.home_win}, show=show)
        self.addCleanup(running.wait)
        return app, running

    def splash(self, running, wait=5):
        found = harness.windows(pid=running.pid, cls=SPLASH_CLASS, wait=wait)
        return found[0] if found else None

    def capture_splash(self, running):
        window = self.splash(running)
        self.assertIsNotNone(window, "no splash window")
        time.sleep(0.5)  # its first paint comes from the message loop
        return harness.capture(window["hwnd"])


class BusyFolder:
    """Rewrites 100 other files of a folder, one every 10 ms, while it runs."""

    def __init__(self, folder, files=100, period=0.01):
        self.folder, self.files, self.period = Path(folder), files, period
        self.writes = 0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def _run(self):
        self.folder.mkdir(parents=True, exist_ok=True)
        while not self._stop.wait(self.period):
            path = self.folder / f"other{self.writes % self.files:03d}.dat"
            with open(path, "ab") as f:
                f.write(b"x" * 64)
            self.writes += 1

    def __enter__(self):
        self._thread.start()
        return self

    def __exit__(self, *exc):
        self._stop.set()
        self._thread.join()
