"""The protocol of the Wine test tools: testkit.exe calls (start programs,
dialogs and windows, captures, registry, string tables, processes) and the
byte-exact escaping the tools print.

Texts given as str are encoded cp1252, the code page of the prefix; texts
read back are decoded the same way (bytes cp1252 leaves undefined map to the
code point of the same number, as MultiByteToWideChar does).
"""

import codecs
import os
import struct
import subprocess
import tempfile
import time
import zlib
from dataclasses import dataclass, field
from pathlib import Path

from harness_env import TMP, WINE64, _scratch, _tool_path, to_win, win_names, wine_env

REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ = 1, 2, 3, 4, 7

SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED = 0, 1, 2, 3
SW_SHOWNOACTIVATE, SW_SHOW, SW_MINIMIZE, SW_SHOWMINNOACTIVE = 4, 5, 6, 7


# Extra time a harness call waits for testkit beyond the timeout it gave it.
_GRACE = 30


def _cp1252_fallback(error):
    data = error.object[error.start:error.end]
    return "".join(chr(b) for b in data), error.end


codecs.register_error("strix-ansi", _cp1252_fallback)


def to_bytes(text):
    """bytes as given; str encoded cp1252; int as its decimal text."""
    if isinstance(text, bytes):
        return text
    if isinstance(text, int):
        return str(text).encode("ascii")
    return text.encode("cp1252")


def decode(data):
    return data.decode("cp1252", errors="strix-ansi")


def escape(data):
    """The tools' escaping: \\\\ \\t \\r \\n, \\xHH for other non-printables."""
    out = []
    for b in to_bytes(data):
        if b == 0x5C:
            out.append("\\\\")
        elif b == 0x09:
            out.append("\\t")
        elif b == 0x0D:
            out.append("\\r")
        elif b == 0x0A:
            out.append("\\n")
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def unescape(text):
    """Inverse of escape; returns bytes."""
    raw = text.encode("latin-1")
    out = bytearray()
    simple = {ord("r"): 13, ord("n"): 10, ord("t"): 9, ord("\\"): 0x5C, ord("0"): 0}
    i = 0
    while i < len(raw):
        c = raw[i]
        if c == 0x5C and i + 1 < len(raw):
            e = raw[i + 1]
            if e in simple:
                out.append(simple[e])
                i += 2
                continue
            if e == ord("x") and _is_hex(raw[i + 2:i + 4]):
                out.append(int(raw[i + 2:i + 4], 16))
                i += 4
                continue
        out.append(c)
        i += 1
    return bytes(out)


def _is_hex(two):
    return len(two) == 2 and all(chr(b) in "0123456789abcdefABCDEF" for b in two)


def _fields(line):
    """Splits 'k=v<TAB>k=v' into a dict (values still escaped)."""
    result = {}
    for part in line.split("\t"):
        key, _, value = part.partition("=")
        result[key] = value
    return result


def split_command_line(cmd):
    """argv as the C runtime splits a command line (the first word by the
    simpler rule the system applies to program names)."""
    if isinstance(cmd, bytes):
        cmd = decode(cmd)
    args = []
    i, n = 0, len(cmd)
    # Program name: up to the next blank, or the closing quote, no escapes.
    if i < n and cmd[i] == '"':
        end = cmd.find('"', 1)
        end = n if end < 0 else end
        args.append(cmd[1:end])
        i = end + 1
    else:
        while i < n and cmd[i] not in " \t":
            i += 1
        args.append(cmd[:i])
    while True:
        while i < n and cmd[i] in " \t":
            i += 1
        if i >= n:
            return args
        arg, quoted = [], False
        while i < n and (quoted or cmd[i] not in " \t"):
            if cmd[i] == "\\":
                j = i
                while j < n and cmd[j] == "\\":
                    j += 1
                count = j - i
                if j < n and cmd[j] == '"':
                    arg.append("\\" * (count // 2))
                    if count % 2:
                        arg.append('"')
                        j += 1
                    i = j
                else:
                    arg.append("\\" * count)
                    i = j
                continue
            if cmd[i] == '"':
                if quoted and i + 1 < n and cmd[i + 1] == '"':
                    arg.append('"')
                    i += 2
                    continue
                quoted = not quoted
                i += 1
                continue
            arg.append(cmd[i])
            i += 1
        args.append("".join(arg))



def testkit(*args, timeout=60, ok_codes=(0,), env=None, bits=32):
    """Runs testkit.exe with argv (in another prefix with env); returns its
    stdout lines (text, escapes kept). bits=64: the x86-64 build, in a 64-bit
    prefix, which writes and reads the 64-bit registry view as a 64-bit
    installer does."""
    loader = WINE64 if bits == 64 else "wine"
    cmd = [loader, str(_tool_path("testkit.exe", bits))] + [str(a) for a in args]
    # Files, not pipes: a Wine process that outlives testkit (a service, the
    # desktop, a double) would keep a pipe open and the read would never end.
    with tempfile.TemporaryFile(dir=TMP) as out, tempfile.TemporaryFile(dir=TMP) as err:
        try:
            code = subprocess.run(cmd, env=env or wine_env(), cwd=TMP, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=err, timeout=timeout).returncode
        except subprocess.TimeoutExpired:
            code = "hung"
        out.seek(0)
        err.seek(0)
        text = decode(out.read())
        if code not in ok_codes:
            raise AssertionError(f"testkit {' '.join(map(str, args))}: exit {code}\n"
                                 f"{text}{decode(err.read())}")
    return text.splitlines()



# ---------------------------------------------------------------------------
# Dialogs and windows


@dataclass
class Control:
    id: int
    cls: str
    style: int
    rect: tuple
    text: str


@dataclass
class Dialog:
    hwnd: int = 0
    pid: int = 0
    title: str = ""
    cls: str = ""
    style: int = 0
    exstyle: int = 0
    rect: tuple = (0, 0, 0, 0)
    screen: tuple = (0, 0)
    topmost: bool = False
    controls: list = field(default_factory=list)
    closed: bool = None

    def control(self, id):
        """The first control with that id, or None. Ids compare by their low
        16 bits, as WM_COMMAND carries them: a static of -1 in an extended
        template and one of 0xFFFF in a plain one are the same."""
        return next((c for c in self.controls if c.id & 0xFFFF == id & 0xFFFF), None)

    @property
    def message(self):
        """A message box's text (its static has id 0xFFFF)."""
        c = self.control(0xFFFF)
        return c.text if c else None

    @property
    def buttons(self):
        return [c for c in self.controls if c.cls.lower() == "button"]


def _numbers(text):
    return tuple(int(v) for v in text.split(","))


def _parse_dialogs(lines):
    """Dialog blocks of testkit output; a 'none' line ends the list."""
    dialogs, current = [], None
    for line in lines:
        key, _, value = line.partition("=")
        if line == "none":
            break
        if key == "hwnd":
            current = Dialog(hwnd=int(value))
            dialogs.append(current)
        elif current is None:
            continue
        elif key == "control":
            cid, cls, style, rect, text = value.split("\t", 4)
            current.controls.append(Control(int(cid), decode(unescape(cls)), int(style, 16),
                                            _numbers(rect), decode(unescape(text))))
        elif key in ("title", "class"):
            setattr(current, "title" if key == "title" else "cls", decode(unescape(value)))
        elif key in ("style", "exstyle"):
            setattr(current, key, int(value, 16))
        elif key == "pid":
            current.pid = int(value)
        elif key in ("rect", "screen"):
            setattr(current, key, _numbers(value))
        elif key == "topmost":
            current.topmost = value == "1"
        elif key == "closed":
            current.closed = value == "1"
    return dialogs


def dialog(pid=None, cls="#32770", close="ok", timeout=10):
    """Waits for a visible top-level window of class cls (of process pid),
    closes it as asked (ok, escape, cancel, closebox, yes, no, none); Dialog
    or None. ok clicks the first button, which in a Yes/No box is Yes; yes and
    no the button of that answer."""
    args = ["dialog", "--class", cls, "--timeout", int(timeout * 1000), "--close", close]
    if pid:
        args += ["--pid", pid]
    found = _parse_dialogs(testkit(*args, timeout=timeout + _GRACE, ok_codes=(0, 1)))
    return found[0] if found else None


def windows(pid=None, cls=None, wait=0):
    """Top-level windows (optionally of one process/class; wait seconds for
    at least one): dicts hwnd, cls, title, visible, topmost, rect, pid, style,
    exstyle."""
    args = ["windows"]
    if pid:
        args += ["--pid", pid]
    if cls:
        args += ["--class", cls]
    if wait:
        args += ["--wait", int(wait * 1000)]
    result = []
    for line in testkit(*args, timeout=wait + _GRACE):
        f = _fields(line)
        result.append({
            "hwnd": int(f["hwnd"]),
            "cls": decode(unescape(f["class"])),
            "title": decode(unescape(f["title"])),
            "visible": f["visible"] == "1",
            "topmost": f["topmost"] == "1",
            "rect": _numbers(f["rect"]),
            "pid": int(f["pid"]),
            "style": int(f["style"], 16),
            "exstyle": int(f["exstyle"], 16),
        })
    return result


def window_state(hwnd, show=None):
    """{iconic, foreground, visible} of a top-level window, after sending it
    the show command show (SW_MINIMIZE, ...) as another process would."""
    args = ["window", "--hwnd", hwnd] + (["--show", show] if show is not None else [])
    f = _fields(testkit(*args)[0])
    return {key: f[key] == "1" for key in ("iconic", "foreground", "visible")}


class Image:
    """A capture: width, height, pixel(x, y) -> (r, g, b), rows top first."""

    def __init__(self, width, height, rgb_rows):
        self.width, self.height, self.rows = width, height, rgb_rows

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[3 * x:3 * x + 3])

    get_pixel = pixel

    def colours(self):
        """Set of all (r, g, b) in the image."""
        seen = set()
        for row in self.rows:
            seen.update(zip(row[0::3], row[1::3], row[2::3]))
        return seen

    def save_png(self, path):
        """For looking at a failure; stdlib only."""
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
        raw = b"".join(b"\0" + row for row in self.rows)
        Path(path).write_bytes(
            b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def read_bmp(path):
    """A 24-bit BMP file as an Image."""
    data = Path(path).read_bytes()
    if data[:2] != b"BM":
        raise AssertionError(f"{path} is no BMP")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise AssertionError(f"{path}: {bits} bits per pixel, only 24 read")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = height - 1 - y if height > 0 else y
        start = offset + source * stride
        bgr = data[start:start + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return Image(width, abs(height), rows)


def capture(hwnd, out=None, screen_only=False):
    """The window's screen area as an Image; the BMP stays at out if given.
    An area of one colour is taken from the window's own painting instead,
    unless screen_only (then it is exactly what the screen shows, also when
    the window's thread is busy)."""
    path = Path(out) if out else Path(tempfile.mkstemp(suffix=".bmp", dir=TMP)[1])
    try:
        testkit("capture", "--hwnd", hwnd, "--out", to_win(path),
                *(["--screen-only"] if screen_only else []))
        return read_bmp(path)
    finally:
        if not out:
            path.unlink(missing_ok=True)


def ping(hwnd, timeout=0.5):
    """Sends the window a WM_NULL: (answered, seconds the call took)."""
    f = _fields(testkit("ping", "--hwnd", hwnd, "--timeout", int(timeout * 1000))[0])
    return f["answered"] == "1", int(f["ms"]) / 1000


def cover(hwnd, seconds=0.5):
    """Holds a topmost window of another process over the window's area."""
    testkit("cover", "--hwnd", hwnd, "--ms", int(seconds * 1000), timeout=seconds + _GRACE)


def screen_change(hwnd, box, timeout=5):
    """File time at which the box (window coordinates l, t, r, b) first looks
    different on screen from when this was called; None if it did not."""
    lines = testkit("screenchange", "--hwnd", hwnd, "--box", ",".join(map(str, box)),
                    "--timeout", int(timeout * 1000), timeout=timeout + _GRACE,
                    ok_codes=(0, 1))
    return int(lines[0].split("=", 1)[1]) if lines and lines[0].startswith("changed_at=") \
        else None


def post(hwnd, message):
    testkit("post", "--hwnd", hwnd, "--message", message)


def hold_folder_watch(folder_win, seconds=600):
    """A program watching a folder for changes, as a desktop's file manager
    does; end it with .kill()."""
    proc = subprocess.Popen(["wine", str(_tool_path("testkit.exe")), "watchfolder", "--dir",
                             folder_win, "--ms", str(int(seconds * 1000))], env=wine_env(), cwd=TMP,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    proc.stdout.readline()  # watching=1
    return proc


def short_path(path_win):
    """The short (8.3) form Wine gives an existing path, as str."""
    return unescape(_fields(testkit("shortpath", path_win)[0])["short"]).decode("utf-8")


def squat_instance_names(names, seconds=600):
    """A program that makes each named block first and writes its own id
    into every slot, as any program of the user may; end it with .kill()."""
    args = ["wine", str(_tool_path("testkit.exe")), "instance", "--fill", "self",
            "--ms", str(int(seconds * 1000))]
    for name in names:
        args += ["--name", name]
    proc = subprocess.Popen(args, env=wine_env(), cwd=TMP, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    proc.stdout.readline()  # squatting=1
    return proc


def replace_instance_id(names, old, new):
    """In each named block that exists, every slot holding old then holds
    new, as when an ended process's id goes to another program; the count."""
    args = ["instance", "--replace", old, new]
    for name in names:
        args += ["--name", name]
    return int(_fields(testkit(*args)[0])["replaced"])


# ---------------------------------------------------------------------------
# Starting the launcher


@dataclass
class Result:
    pid: int
    exit_code: int  # None on timeout
    timed_out: bool
    dialogs: list
    output: list  # testkit's lines
    child_output: bytes  # what the child wrote to stdout and stderr (pass_std only)

    @property
    def dialog(self):
        return self.dialogs[0] if self.dialogs else None


class Running:
    """A program started by testkit; poll while it runs, then wait()."""

    def __init__(self, cmd, scratch, timeout, host_env=None):
        self._scratch, self._timeout = scratch, timeout
        # Files rather than pipes, for the reason given in testkit().
        self._out = tempfile.TemporaryFile(dir=TMP)
        self._err = tempfile.TemporaryFile(dir=TMP)
        self._proc = subprocess.Popen(cmd, env={**wine_env(), **(host_env or {})}, cwd=TMP,
                                      stdin=subprocess.DEVNULL,
                                      stdout=self._out, stderr=self._err)
        self.pid = None
        while self.pid is None:
            first = self._lines()[:1]
            if first and first[0].startswith("pid="):
                self.pid = int(first[0][4:])
            elif self._proc.poll() is not None:
                self._proc.wait()
                lines = self._lines()
                self._close()
                raise AssertionError("testkit start failed:\n" + "\n".join(lines))
            else:
                time.sleep(0.01)

    def _lines(self):
        # pread, not seek and read: testkit shares the file's offset, and a
        # line it wrote right after a seek to 0 would overwrite the first.
        fd = self._out.fileno()
        text = decode(os.pread(fd, os.fstat(fd).st_size, 0))
        # Only whole lines: testkit may be writing the next one.
        return text[:text.rfind("\n") + 1].splitlines()

    def _close(self):
        self._out.close()
        self._err.close()
        for path in self._scratch:
            path.unlink(missing_ok=True)

    def running(self):
        return self._proc.poll() is None

    def lines(self):
        """testkit's output so far."""
        return self._lines()

    def wait(self):
        try:
            self._proc.wait(self._timeout + _GRACE)
        except subprocess.TimeoutExpired:
            self._proc.kill()
            self._proc.wait()
        lines = self._lines()
        self._err.seek(0)
        child_output = self._err.read()
        self._close()
        exit_code, timed_out = None, False
        for line in lines:
            if line.startswith("exit="):
                exit_code = int(line[5:])
            elif line == "timeout":
                timed_out = True
        if exit_code is None and not timed_out:
            raise AssertionError("testkit start gave no result:\n" + "\n".join(lines))
        return Result(self.pid, exit_code, timed_out, _parse_dialogs(lines), lines, child_output)


def _target_path(target):
    # An App (harness_doubles) or the path of an exe.
    return Path(getattr(target, "exe", target))


def start(target, args="", show=None, env=None, cwd=None, timeout=20, dialog=None,
          dialog_class="#32770", cmdline=None, pass_std=False, app_name=False, utf8=False,
          watch_window=None, host_env=None):
    """Starts target (an App or the Linux path of an exe) with the command
    line '"<exe>"' + (' ' + args if args), or exactly cmdline when given.
    show: wShowWindow with STARTF_USESHOWWINDOW, None for dwFlags 0.
    env: {name: value or None (remove)} on top of the run's environment.
    cwd: Linux or Windows path. dialog: a way to close (or a list of ways, one
    per dialog in turn) for dialogs of class dialog_class the program shows.
    pass_std: give the child standard handles; what it writes to stdout and
    stderr ends up in Result.child_output. By default it has none, as when
    started from the desktop. app_name: pass the exe to CreateProcessA apart
    (lpApplicationName), for a cmdline whose first word is not the program.
    timeout: seconds, after which the program is ended (code 99). utf8: str
    texts (command line, environment) go to the child whole, through the W
    functions, instead of in cp1252. watch_window: a window class; the
    output gets visible_at= and painted_at= (file times) of the first visible
    window of that class, painted being more than one colour on screen.
    host_env: Linux environment variables of the Wine processes (HOME for
    one), on top of the run's."""
    enc = (lambda t: t.encode("utf-8") if isinstance(t, str) else to_bytes(t)) if utf8 \
        else to_bytes
    if cmdline is None:
        cmdline = b'"' + enc(to_win(_target_path(target))) + b'"'
        if args:
            cmdline += b" " + enc(args)
    scratch = [_scratch(".cmd", enc(cmdline))]
    kit = ["wine", str(_tool_path("testkit.exe")), "start", "--timeout", int(timeout * 1000),
           "--cmd-file", to_win(scratch[0])]
    kit += ["--show", show] if show is not None else ["--no-show"]
    if pass_std:
        kit.append("--pass-std")
    if utf8:
        kit.append("--utf8")
    if app_name:
        kit += ["--app", to_win(_target_path(target))]
    if cwd is not None:
        cwd = str(cwd)
        cwd = cwd if ":" in cwd else to_win(cwd)
        if utf8:
            # Whole, in UTF-8: testkit's own arguments arrive in the code page.
            scratch.append(_scratch(".cwd", enc(cwd)))
            kit += ["--cwd-file", to_win(scratch[-1])]
        else:
            kit += ["--cwd", cwd]
    if env:
        lines = b"".join(enc(k) + b"=" + (b"" if v is None else enc(v)) + b"\n"
                         for k, v in env.items())
        scratch.append(_scratch(".env", lines))
        kit += ["--env-file", to_win(scratch[-1])]
    if dialog:
        for how in [dialog] if isinstance(dialog, str) else dialog:
            kit += ["--dialog", how]
        kit += ["--dialog-class", dialog_class]
    if watch_window:
        kit += ["--watch-window", watch_window]
    return Running([str(a) for a in kit], scratch, timeout, host_env)


def run(target, args="", show=None, env=None, cwd=None, timeout=20, dialog=None, **more):
    """start() and wait(): a Result (exit_code None when timed out; dialog is
    the first Dialog shown, or None)."""
    return start(target, args, show=show, env=env, cwd=cwd, timeout=timeout, dialog=dialog,
                 **more).wait()


# ---------------------------------------------------------------------------
# Registry, string tables, processes


def reg_set(key, name, type, data):
    """Writes exactly data (bytes, or str as cp1252 without a terminator)."""
    data = to_bytes(data)
    testkit("reg", "set", key, name or "@", type, data.hex() if data else "-")


def reg_get(key, name, wide=False):
    """(type, bytes) as RegQueryValueExA returns it (what the launcher sees),
    or as stored (UTF-16 for strings) with wide=True; None if missing."""
    line = testkit("reg", "getw" if wide else "get", key, name or "@")[0]
    if line == "missing":
        return None
    f = _fields(line)
    return int(f["type"]), bytes.fromhex(f["hex"])


def reg_del(key, name=None):
    """Deletes a value, or without name the key with all below it; quiet if absent."""
    testkit("reg", "del", key, *([name] if name else []))


def testkit64(*args, **kw):
    return testkit(*args, bits=64, **kw)


def reg_del_trees(*keys):
    """Deletes each key with all below it, in one start of testkit; quiet for
    the absent ones."""
    if keys:
        testkit("reg", "deltrees", *keys)


def reg_values(key, wide=False):
    """{name ('' for the default): (type, bytes)}, or None if the key is missing.
    wide: names and data as the W functions see them (strings as UTF-16)."""
    lines = testkit("reg", "valuesw" if wide else "values", key)
    if lines == ["missing"]:
        return None
    values = {}
    for line in lines:
        f = _fields(line)
        name = "" if f["name"] == "@" else unescape(f["name"])
        name = name if name == "" else name.decode("utf-8") if wide else decode(name)
        values[name] = (int(f["type"]), bytes.fromhex(f["hex"]))
    return values


def reg_keys(key, wide=False):
    """Names of the subkeys, or None if the key is missing; wide: as the W
    functions see them."""
    lines = testkit("reg", "keysw" if wide else "keys", key)
    if lines == ["missing"]:
        return None
    return [unescape(line[4:]).decode("utf-8") if wide else decode(unescape(line[4:]))
            for line in lines]


@dataclass
class LoadedString:
    length: int  # what LoadStringA returned
    data: bytes  # the bytes it wrote before the terminator
    wide_length: int  # the item's length in UTF-16 units
    guard_intact: bool  # nothing written past the capacity


def loadstring(exe, id, capacity=None):
    args = ["loadstring", to_win(exe), id] + ([capacity] if capacity is not None else [])
    f = _fields(testkit(*args)[0])
    return LoadedString(int(f["len"]), bytes.fromhex(f["hex"]), int(f["wlen"]),
                        f["guard"] == "1")


def set_strings(exe, items, bitmap=None, resources=()):
    """items: {id: text (str/bytes) or None (absent)} into exe's string table.
    resources: (type number, name or "#id", file) written as they are; a
    bitmap (type 2) file loses its file header, as the kit stores it."""
    spec = "-"
    scratch = None
    if items:
        lines = "".join(f"{i}\t{'-' if v is None else to_bytes(v).hex() or '-'}\n"
                        for i, v in sorted(items.items()))
        scratch = _scratch(".spec", lines.encode("ascii"))
        spec = to_win(scratch)
    try:
        extra = ["--bitmap", to_win(bitmap)] if bitmap else []
        for kind, name, path in resources:
            extra += ["--res", kind, name, to_win(path)]
        testkit("setres", to_win(exe), spec, *extra)
    finally:
        if scratch:
            scratch.unlink()


def procs(under=None):
    """Running processes (of images under a folder, by any of its names: a
    program installed into the prefix runs by its C: name): dicts pid,
    ppid, exe."""
    result = []
    for name in win_names(under) if under else [None]:
        for line in testkit("procs", *(["--under", name] if name else [])):
            f = _fields(line)
            result.append({"pid": int(f["pid"]), "ppid": int(f["ppid"]),
                           "exe": decode(unescape(f["exe"]))})
    return result


def kill_under(folder):
    """Ends every process whose image is under folder (by any of its
    names); their pids."""
    return [int(line[7:]) for name in win_names(folder) for line in testkit("killunder", name)
            if line.startswith("killed=")]
