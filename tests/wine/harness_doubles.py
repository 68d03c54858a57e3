"""The doubles of the Wine tests: Java homes holding javad.exe with its
script (Java) and application folders holding a copy of the launcher (App)."""

import os
import shutil
import tempfile
from pathlib import Path

from harness_env import TMP, _state, _tool_path, dist_dir, setup, to_win
from harness_tools import (_fields, decode, escape, kill_under, run, set_strings,
                           split_command_line, start, unescape)

DEFAULT_VERSION_OUT = b'java version "1.4.1_02"\r\n'



def _step_text(step):
    if isinstance(step, str):
        if "\n" in step or "\r" in step:
            raise ValueError(f"script step with a line break: {step!r}")
        return step
    verb, arg = step
    return f"{verb} {arg}" if isinstance(arg, int) else f"{verb} {escape(arg)}"


class Java:
    """A Java home whose bin holds javad.exe as java.exe (and javaw.exe).

    script: steps for application runs, each a ready line ("sleep 200",
    "window Title", "hang") or (verb, argument) with the argument escaped for
    you: ("comm", b"\\x01..."), ("stderr", "text"), ("exit", 3).
    extra: more cfg keys, e.g. {"version_exit": 1, "version_hang": 1}.
    bits=64: the x86-64 build of the double (a 64-bit prefix runs it).
    bin: the folder of the programs, when it is not home/bin."""

    def __init__(self, home, javaw=True, version_out=DEFAULT_VERSION_OUT, script=None,
                 extra=None, bits=32, bin=None):
        self.home = Path(home)
        self.bin = Path(bin) if bin else self.home / "bin"
        self.bin.mkdir(parents=True, exist_ok=True)
        double = _tool_path("javad.exe", bits)
        for name in ["java.exe"] + (["javaw.exe"] if javaw else []):
            shutil.copyfile(double, self.bin / name)
        self.log_path = self.bin / "javad.log"
        self.configure(version_out, script, extra)

    @property
    def home_win(self):
        return to_win(self.home)

    def configure(self, version_out=DEFAULT_VERSION_OUT, script=None, extra=None):
        lines = []
        if version_out is not None:
            lines.append("version_out=" + escape(version_out))
        for key, value in (extra or {}).items():
            lines.append(f"{key}={value}" if isinstance(value, int) else f"{key}={escape(value)}")
        lines += ["do=" + _step_text(s) for s in script or []]
        (self.bin / "javad.cfg").write_bytes("".join(l + "\n" for l in lines).encode("ascii"))

    def invocations(self):
        """Every start of the double, oldest first: dicts t (100 ns units),
        pid, exe, cwd, flags, show, stdin, stdout, stderr (bools), mode
        ('version' or 'app'), cmd (str), cmd_bytes, argv, and cmdw: the
        command line as the program was given it (GetCommandLineW), as str."""
        if not self.log_path.exists():
            return []
        result = []
        for line in self.log_path.read_bytes().decode("ascii").splitlines():
            f = _fields(line)
            cmd = unescape(f["cmd"])
            result.append({
                "t": int(f["t"]), "pid": int(f["pid"]),
                "exe": decode(unescape(f["exe"])), "cwd": decode(unescape(f["cwd"])),
                "flags": int(f["flags"], 16), "show": int(f["show"]),
                "stdin": f["stdin"] == "1", "stdout": f["stdout"] == "1",
                "stderr": f["stderr"] == "1", "mode": f["mode"],
                "cmd": decode(cmd), "cmd_bytes": cmd, "argv": split_command_line(cmd),
                "cmdw": unescape(f["cmdw"]).decode("utf-8"),
            })
        return result

    def second_starts(self):
        """What the double, listening as the application ("listen"), took
        from the hand-over store, in the order taken: dicts t (100 ns
        units), pid, name (the record's file name), cwd and args (str, or
        bytes where a field is not UTF-8), and record (the bytes)."""
        path = Path(str(self.log_path) + ".starts")
        if not path.exists():
            return []
        result = []
        for line in path.read_bytes().decode("ascii").splitlines():
            f = _fields(line)
            record = unescape(f["record"])
            fields = record.split(b"\0")
            texts = []
            for field in fields[1:-1]:
                try:
                    texts.append(field.decode("utf-8"))
                except UnicodeDecodeError:
                    texts.append(field)
            result.append({"t": int(f["t"]), "pid": int(f["pid"]), "name": f["name"],
                           "magic": fields[0], "cwd": texts[0] if texts else None,
                           "args": texts[1:], "record": record})
        return result

    def marks(self):
        """The double's marks: (t, text) in the order written."""
        path = Path(str(self.log_path) + ".marks")
        if not path.exists():
            return []
        result = []
        for line in path.read_bytes().decode("ascii").splitlines():
            f = _fields(line)
            result.append((int(f["t"]), decode(unescape(f["mark"]))))
        return result

    def version_runs(self):
        return [i for i in self.invocations() if i["mode"] == "version"]

    def app_runs(self):
        return [i for i in self.invocations() if i["mode"] == "app"]

    def app_ends(self):
        """Every end of an application run that ended by itself (not ended
        from outside), oldest first: dicts t (100 ns units), pid, code."""
        path = Path(str(self.log_path) + ".ends")
        if not path.exists():
            return []
        return [{k: int(v) for k, v in _fields(line).items()}
                for line in path.read_text(encoding="ascii").splitlines()]


class App:
    """A fresh application folder under build/wine/tmp holding a copy of the
    launcher (as exe_name, in subdir), removed again by close() unless
    STRIX_TEST_KEEP=1. Pass the TestCase to have close() run as a clean-up."""

    def __init__(self, test=None, exe_name="launcher.exe", subdir="", source=None):
        setup()
        self.dir = Path(tempfile.mkdtemp(prefix="app-", dir=TMP))
        self.exe = self.dir / subdir / exe_name
        self.exe.parent.mkdir(parents=True, exist_ok=True)
        source = Path(source) if source else dist_dir() / "launcher.exe"
        if not source.exists():
            raise AssertionError(f"{source} is missing: build the launcher first")
        shutil.copyfile(source, self.exe)
        self.javas = []
        if test is not None:
            test.addCleanup(self.close)

    @property
    def exe_win(self):
        return to_win(self.exe)

    @property
    def dir_win(self):
        return to_win(self.dir)

    def path(self, *parts):
        return self.dir.joinpath(*parts)

    def set_items(self, items):
        set_strings(self.exe, items)

    def set_bitmap(self, bmp_path):
        set_strings(self.exe, {}, bitmap=bmp_path)

    def set_resources(self, resources):
        """(type, name or "#id", file) each, as set_strings writes them."""
        set_strings(self.exe, {}, resources=resources)

    def add_java(self, home_rel="jre", version_out=DEFAULT_VERSION_OUT, javaw=True, script=None,
                 extra=None, bits=32):
        """A Java double at home_rel (relative to the folder, or absolute)."""
        java = Java(self.dir / home_rel, javaw, version_out, script, extra, bits)
        self.javas.append(java)
        return java

    def run(self, args="", **kw):
        return run(self, args, **kw)

    def start(self, args="", **kw):
        return start(self, args, **kw)

    def close(self):
        if not _state.ready():
            return
        kill_under(self.dir)
        for java in self.javas:
            if self.dir not in java.home.parents:
                kill_under(java.home)
        if os.environ.get("STRIX_TEST_KEEP") != "1":
            shutil.rmtree(self.dir, ignore_errors=True)
