"""The environment of the Wine tests: a Wine prefix, a persistent
wineserver and an X display (Xvfb unless a usable DISPLAY is set), set up
once per process and torn down at its end.

Where: build/wine (prefix, tmp) unless STRIX_WINE_DIR names another folder,
so that several runs side by side each have a prefix, registry, wineserver
and display of their own.

The prefix's architecture is one setting, STRIX_WINE_ARCH: win32 (the
default, one registry view, as a 32-bit Windows) or win64 (a 64-bit Windows
on which the launcher runs under WoW64). A prefix of the other architecture
is never used: it is made anew, with a word on standard error.
"""

import atexit
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path, PureWindowsPath

REPO = Path(__file__).resolve().parents[2]
# Shared by every run and worker: the template prefix, the 64-bit prefix.
BUILD_WINE = REPO / "build" / "wine"
# The table of items and messages (from config_table import ITEMS, MESSAGES),
# for every entry that imports the harness: the runner, the demo, the bench.
if str(REPO / "tools") not in sys.path:
    sys.path.insert(0, str(REPO / "tools"))
WINE_DIR = Path(os.environ.get("STRIX_WINE_DIR") or BUILD_WINE).absolute()
ARCHITECTURES = ("win32", "win64")
ARCH = os.environ.get("STRIX_WINE_ARCH") or "win32"
if ARCH not in ARCHITECTURES:
    raise SystemExit(f"STRIX_WINE_ARCH={ARCH}: expected one of {', '.join(ARCHITECTURES)}")
# Debian's wine runs the 32-bit loader; a 64-bit program needs this one.
WINE64 = "/usr/lib/wine/wine64"
PREFIX = WINE_DIR / "prefix"
TMP = WINE_DIR / "tmp"

# Settings of the machine that must not reach the launcher unless a test
# passes them on purpose.
STRIPPED_VARIABLES = ("JAVA_HOME", "JDK_HOME", "STRIX_JAVA_HOME", "CLASSPATH")

class _Environment:
    def __init__(self):
        self.env = None  # set once everything is up
        self.server_env = None  # set while our wineserver runs
        self.registered = False
        self.xvfb = None
        self.display = None
        self.prefix_seconds = None

    def ready(self):
        return self.env is not None


_state = _Environment()


def _display_usable(display, env):
    try:
        return subprocess.run(["xdpyinfo", "-display", display], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=10).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def _start_xvfb(env):
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        proc.kill()
        raise AssertionError("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def _wine_base_env():
    env = {k: v for k, v in os.environ.items() if k.upper() not in STRIPPED_VARIABLES}
    env.update({
        "WINEPREFIX": str(PREFIX),
        "WINEARCH": ARCH,
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
    })
    return env


def prefix_architecture(prefix):
    """win32 or win64 as the prefix's registry says (its "#arch=" line), or
    None for no prefix."""
    try:
        with open(Path(prefix) / "system.reg", encoding="utf-8", errors="replace") as f:
            for _, line in zip(range(10), f):
                if line.startswith("#arch="):
                    return line.strip().split("=", 1)[1]
    except OSError:
        pass
    return None


def prefix_ready(prefix):
    """The prefix was made whole, and for this run's architecture."""
    return (Path(prefix) / ".strix-ready").exists() and prefix_architecture(prefix) == ARCH


def setup():
    """Prefix, display and wineserver for the run; idempotent."""
    if _state.ready():
        return
    if not _state.registered:
        _state.registered = True
        atexit.register(teardown)
    env = _wine_base_env()
    display = os.environ.get("DISPLAY")
    if os.environ.get("STRIX_TEST_XVFB") == "1" or not display or not _display_usable(display, env):
        _state.xvfb, display = _start_xvfb(env)
    env["DISPLAY"] = display
    _state.display = display
    TMP.mkdir(parents=True, exist_ok=True)

    # A server left from an earlier run may talk to a display that is gone.
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    ready_mark = PREFIX / ".strix-ready"
    if not prefix_ready(PREFIX):
        found = prefix_architecture(PREFIX)
        if found and found != ARCH:
            print(f"{PREFIX} is a {found} prefix, this run wants {ARCH}: making it anew",
                  file=sys.stderr)
        began = time.monotonic()
        shutil.rmtree(PREFIX, ignore_errors=True)
        WINE_DIR.mkdir(parents=True, exist_ok=True)
        boot = subprocess.run(["wineboot", "--init"], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300)
        subprocess.run(["wineserver", "-w"], env=env, timeout=300)
        if boot.returncode != 0:
            from harness_tools import decode
            raise AssertionError("wineboot --init failed:\n" + decode(boot.stdout))
        _state.prefix_seconds = time.monotonic() - began
        ready_mark.write_text("made by tests/wine/harness.py\n")
    subprocess.run(["wineserver", "-p"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    _state.server_env = env
    # Wine's services and desktop start with the first program and stay for
    # the run; they should not inherit anything of a test's.
    subprocess.run(["wine", str(_tool_path("testkit.exe")), "windows"], env=env, cwd=TMP,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=120)
    _state.env = env
    from harness_tools import REG_DWORD, REG_SZ, reg_set
    # A crashing launcher must not open Wine's crash dialog, a window of its own.
    reg_set(r"HKCU\Software\Wine\WineDbg", "ShowCrashDialog", REG_DWORD, b"\0\0\0\0")
    # Xvfb runs no window manager: Wine would wait up to two seconds for one
    # each time a window of a program hides (the splash before a message, a
    # dialog as it closes). Windows it does not hand to a manager go at once.
    reg_set(r"HKCU\Software\Wine\X11 Driver", "Managed", REG_SZ, b"N\0")


def teardown():
    # Also after a setup that failed half-way.
    _state.env = None
    if _state.server_env is not None:
        subprocess.run(["wineserver", "-k"], env=_state.server_env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        _state.server_env = None
    if _state.xvfb is not None:
        _state.xvfb.send_signal(signal.SIGTERM)
        try:
            _state.xvfb.wait(10)
        except subprocess.TimeoutExpired:
            _state.xvfb.kill()
        _state.xvfb = None


def wine_env():
    setup()
    return dict(_state.env)


def to_win(path):
    """The Windows name of a Linux path (Wine maps / to Z:)."""
    return "Z:" + str(Path(path).absolute()).replace("/", "\\")


def prefix_win(path):
    """The C: name of a Linux path inside the prefix's drive (as a program
    installed there is started), or None for a path outside it."""
    try:
        relative = Path(path).absolute().relative_to(PREFIX / "drive_c")
    except ValueError:
        return None
    return "C:\\" + str(PureWindowsPath(relative))


def win_names(path):
    """Every Windows name of a Linux path: its Z: name, and its C: name when
    it lies inside the prefix's drive."""
    inside = prefix_win(path)
    return [to_win(path)] + ([inside] if inside else [])


def tools_dir():
    return Path(os.environ.get("STRIX_TOOLS_DIR", REPO / "build" / "win" / "tools"))


def tools64_dir():
    """The same tools built for x86-64 (make tools)."""
    return Path(os.environ.get("STRIX_TOOLS64_DIR", REPO / "build" / "win" / "tools64"))


def dist_dir():
    return REPO / "dist"


def _tool_path(name, bits=32):
    path = (tools64_dir() if bits == 64 else tools_dir()) / name
    if not path.exists():
        raise AssertionError(
            f"{path} is missing: build the tools (make tools, or the standalone "
            f"tests/support build with -DTOOLS_OUTPUT_DIR={tools_dir()})")
    return path



def _scratch(suffix, data):
    fd, name = tempfile.mkstemp(suffix=suffix, dir=TMP)
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    return Path(name)

