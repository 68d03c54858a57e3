"""What users of Java launchers ask for: a VM options file beside the
executable, one instance per name, a download page when Java is missing,
the executable's path for the application, a 32- or 64-bit runtime, and a
first start without a version run."""

import os
import re
import shutil
import struct
import subprocess
import time

import harness
from cases import INTERNAL, INTERNAL_ERROR, JRE_KEY, NO_JVM, VERSION_CACHE, LauncherCase
from config_table import ITEMS, MESSAGES
from harness import REG_BINARY, REG_DWORD, REG_SZ, SW_MINIMIZE
COMM_PROPERTY = re.compile(r' -Dstrix\.commFile="[^"]*"')
MODERN_17 = b'openjdk version "17.0.9" 2023-10-17\n'


def java_line(version):
    return b'java version "' + version.encode() + b'"\r\n'


def pe_file(magic, machine=None, at=0x80):
    """The start of a Windows program: MZ stub, PE signature (at at), file
    header and the optional header's magic (0x10b PE32, 0x20b PE32+); it
    does not run. The machine follows the magic unless given."""
    if machine is None:
        machine = 0x8664 if magic == 0x20B else 0x14C
    data = bytearray(max(0x200, at + 0x100))
    data[0:2] = b"MZ"
    struct.pack_into("<I", data, 0x3C, at)
    data[at:at + 4] = b"PE\0\0"
    struct.pack_into("<HH", data, at + 4, machine, 0)
    struct.pack_into("<H", data, at + 24, magic)
    return bytes(data)


# The java.exe of each kind of home; None: the 32-bit double itself, a real
# program. The last one is an x64 program whose headers lie past the 4 KiB
# the launcher reads.
HEADERS = {
    "x86": None,
    "x64": pe_file(0x20B),
    "arm64": pe_file(0x20B, 0xAA64),
    "arm32": pe_file(0x10B, 0x1C4),
    "unreadable": pe_file(0x20B, at=0x1100),
}


def cache_key(java):
    return VERSION_CACHE + "\\" + (java.home_win + "\\bin\\java.exe").lower().replace("\\", "/")


class PeerCase(LauncherCase):
    def started(self, result, java):
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        return run

    def vm_part(self, cmd):
        """The command line from the executable's closing quote to the
        communication file's property."""
        head = cmd.index('.exe"') + len('.exe"')
        return cmd[head:COMM_PROPERTY.search(cmd).start()]


class OptionsFileTests(PeerCase):
    OPTIONS = (b"# memory for large documents\r\n"
               b"-Xmx%HEAP%\r\n"
               b"\r\n"
               b"   -Dkestrel.share=%SHARE%\\docs  \t\r\n"
               b"-Dkestrel.rate=100%%\n"
               b"-Dkestrel.unset=%KESTREL_NOT_SET%\n"
               b"  # -Dkestrel.off=1\n"
               b"-Dkestrel.dir=C:\\Program Files\\Kestrel\\")

    def launch(self, items, options=None, args="", name="kestrel.options", env=None):
        app = self.app({ITEMS.VM_OPTIONS_FILE: name, **items})
        if options is not None:
            app.path(name).write_bytes(options)
        java = app.add_java()
        env = {"JAVA_HOME": java.home_win, **(env or {})}
        return app, java, app.run(args, env=env, dialog="ok")

    def test_options_stand_between_the_build_and_the_command_line(self):
        env = {"HEAP": "768m", "SHARE": "C:\\Shared Files"}
        cases = [
            ("after item 123 and before -J", {ITEMS.VM_PARAMETERS: "-Xms8m -Xmx64m"},
             "-J-Xmx1g data.txt",
             ' -Xms8m -Xmx64m -Xmx768m "-Dkestrel.share=C:\\Shared Files\\docs"'
             ' -Dkestrel.rate=100% -Dkestrel.unset=%KESTREL_NOT_SET%'
             ' "-Dkestrel.dir=C:\\Program Files\\Kestrel\\\\" -Xmx1g'),
            ("item 123 empty", {ITEMS.VM_PARAMETERS: None}, "",
             '  -Xmx768m "-Dkestrel.share=C:\\Shared Files\\docs" -Dkestrel.rate=100%'
             ' -Dkestrel.unset=%KESTREL_NOT_SET% "-Dkestrel.dir=C:\\Program Files\\Kestrel\\\\"'),
        ]
        for name, items, args, expected in cases:
            with self.subTest(name):
                self.clean_registry()
                _, java, result = self.launch(items, self.OPTIONS, args, env=env)
                run = self.started(result, java)
                self.assertEqual(self.vm_part(run["cmd"]), expected)
                argv = run["argv"]
                # As Java receives them: the quoted ones whole, a later -Xmx last.
                self.assertIn("-Dkestrel.share=C:\\Shared Files\\docs", argv)
                self.assertIn("-Dkestrel.dir=C:\\Program Files\\Kestrel\\", argv)
                if args:
                    self.assertEqual(argv[-1], "data.txt")

    def test_the_launchers_own_placeholders_read_as_in_item_123(self):
        app = self.app({ITEMS.VM_OPTIONS_FILE: "kestrel.options",
                        ITEMS.VM_PARAMETERS: "-Dbuild.dir=%EXEDIR% -Dbuild.exe=%EXEFILE%"})
        app.path("kestrel.options").write_bytes(b"-Dfile.dir=%EXEDIR%\n-Dfile.exe=%EXEFILE%\n")
        java = app.add_java()
        # An environment variable of the same name does not win.
        run = self.started(app.run(env={"JAVA_HOME": java.home_win, "EXEDIR": "elsewhere"}),
                           java)
        values = dict(a[2:].split("=", 1) for a in run["argv"] if a.startswith("-D"))
        self.assertEqual(values["file.dir"], values["build.dir"])
        self.assertEqual(values["file.exe"], values["build.exe"])
        self.assertEqual(values["file.exe"].lower(), app.exe_win.lower())

    def test_a_path_relative_to_the_launcher_and_a_missing_file(self):
        cases = [
            ("in a folder beside it", "conf\\kestrel.options", b"-Dk=1\n", "  -Dk=1"),
            ("missing", "kestrel.options", None, " "),
            ("missing folder", "nowhere\\kestrel.options", None, " "),
            ("only comments", "kestrel.options", b"# nothing yet\r\n\r\n", " "),
        ]
        for name, path, options, expected in cases:
            with self.subTest(name):
                self.clean_registry()
                app = self.app({ITEMS.VM_OPTIONS_FILE: path, ITEMS.VM_PARAMETERS: None})
                if options is not None:
                    target = app.path(*path.split("\\"))
                    target.parent.mkdir(parents=True, exist_ok=True)
                    target.write_bytes(options)
                java = app.add_java()
                # Started from elsewhere: the file is found beside the launcher.
                run = self.started(app.run(env={"JAVA_HOME": java.home_win}, cwd=harness.TMP),
                                   java)
                self.assertEqual(self.vm_part(run["cmd"]), expected)

    def test_a_file_that_breaks_a_rule_ends_with_its_code(self):
        longest = b"-Dk=" + b"x" * 2043
        fill = (b"-Dk=" + b"x" * 59 + b"\n") * 128  # 8192 bytes
        cases = [
            ("8192 bytes", fill, None),
            ("a line of 2047 characters", longest + b"\r\n", None),
            ("a zero byte", b"-Xmx1g\n-D\0x\n", INTERNAL.OPTIONS_FILE_UNREADABLE),
            ("UTF-16", "-Xmx1g\r\n".encode("utf-16"), INTERNAL.OPTIONS_FILE_UNREADABLE),
            ("8193 bytes", fill + b"x", INTERNAL.OPTIONS_FILE_TOO_LONG),
            ("a line of 2048 characters", longest + b"x\r\n", INTERNAL.OPTIONS_LINE_TOO_LONG),
            ("a double quote", b'-Dk="a b"\n', INTERNAL.OPTIONS_QUOTE),
            ("a double quote from a variable", b"-Dk=%QUOTED%\n", INTERNAL.OPTIONS_QUOTE),
            # What a real VM would take as its main class or its program.
            ("no dash", b"-Xmx1g\nXmx2g\n", INTERNAL.OPTIONS_NOT_AN_OPTION),
            ("no dash once replaced", b"%HEAP%\n", INTERNAL.OPTIONS_NOT_AN_OPTION),
            ("-jar and its jar on two lines", b"-jar\r\nevil.jar\r\n", INTERNAL.OPTIONS_CHOOSE_RUN),
            ("a classpath", b"-cp C:\\evil\n", INTERNAL.OPTIONS_CHOOSE_RUN),
            ("a module", b"--module=evil/Main\n", INTERNAL.OPTIONS_CHOOSE_RUN),
            ("the VM's splash", b"-splash:evil.png\n", INTERNAL.OPTIONS_CHOOSE_RUN),
            ("the launcher's own property", b"-Dstrix.commFile=C:\\evil.txt\n",
             INTERNAL.OPTIONS_CHOOSE_RUN),
            ("a second byte-order mark", b"\xef\xbb\xbf\xef\xbb\xbf-Xmx1g\n",
             INTERNAL.OPTIONS_FILE_UNREADABLE),
            ("a mark on a later line", b"-Xmx1g\n\xef\xbb\xbf-Dk=1\n",
             INTERNAL.OPTIONS_FILE_UNREADABLE),
            ("UTF-8 holding what the code page lacks",
             "\ufeff-Dkestrel.city=\u042f\u0432\u0430\n".encode("utf-8"),
             INTERNAL.OPTIONS_FILE_UNREADABLE),
        ]
        for name, options, code in cases:
            with self.subTest(name):
                self.clean_registry()
                _, java, result = self.launch({}, options,
                                              env={"QUOTED": 'say "hi"', "HEAP": "768m"})
                if code is None:
                    self.started(result, java)
                else:
                    self.assertMessage(result, INTERNAL_ERROR.format(code))
                    self.assertEqual(java.app_runs(), [])

    def test_line_ends_and_the_code_pages_of_a_file(self):
        # (name, file, the options as the command line holds them, as Java
        # receives them)
        cases = [
            ("CR only", b"-Xmx1g\r-Dkestrel.a=b\r", "  -Xmx1g -Dkestrel.a=b", None),
            ("mixed", b"-Da\r\n-Db\r-Dc\n", "  -Da -Db -Dc", None),
            ("the code page", b"-Dkestrel.city=K\xf6ln\r\n", None, "-Dkestrel.city=K\u00f6ln"),
            ("UTF-8 with its mark", "\ufeff-Dkestrel.city=K\u00f6ln\r\n".encode("utf-8"), None,
             "-Dkestrel.city=K\u00f6ln"),
            ("a # after an option is part of it", b"-Xmx1g # more memory\n",
             '  "-Xmx1g # more memory"', None),
        ]
        for name, options, vm_part, received in cases:
            with self.subTest(name):
                self.clean_registry()
                _, java, result = self.launch({ITEMS.VM_PARAMETERS: None}, options)
                run = self.started(result, java)
                if vm_part is not None:
                    self.assertEqual(self.vm_part(run["cmd"]), vm_part)
                if received is not None:
                    self.assertIn(" " + received + " ", run["cmdw"])

    def test_a_file_that_cannot_be_read(self):
        # A folder of that name exists but cannot be opened as a file.
        app = self.app({ITEMS.VM_OPTIONS_FILE: "kestrel.options"})
        app.path("kestrel.options").mkdir()
        java = app.add_java()
        self.assertMessage(app.run(env={"JAVA_HOME": java.home_win}, dialog="ok"),
                           INTERNAL_ERROR.format(INTERNAL.OPTIONS_FILE_UNREADABLE))
        self.assertEqual(java.app_runs(), [])


class ExePathTests(PeerCase):
    def test_the_property_follows_the_comm_file_with_the_case_kept(self):
        cases = [(None, False), ("0", False), ("1", True)]
        for value, passed in cases:
            with self.subTest(value=value):
                self.clean_registry()
                app = self.app({ITEMS.EXE_PATH_PROPERTY: value}, exe_name="Kestrel Notes.EXE",
                               subdir="Program Files/Kestrel")
                java = app.add_java()
                run = self.started(app.run(env={"JAVA_HOME": java.home_win}), java)
                cmd = run["cmd"]
                comm = COMM_PROPERTY.search(cmd)
                if passed:
                    self.assertEqual(cmd[comm.end():].split(" -classpath ")[0],
                                     f' -Dstrix.exePath="{app.exe_win}"')
                    self.assertIn("-Dstrix.exePath=" + app.exe_win, run["argv"])
                else:
                    self.assertNotIn("strix.exePath", cmd)


    def test_after_the_encoding_property_in_a_utf8_build(self):
        # A folder the ANSI code page cannot name: the path arrives whole.
        work = harness.TMP / f"kit-peers-{os.getpid()}"
        work.mkdir(exist_ok=True)
        self.addCleanup(shutil.rmtree, work, True)
        (work / "app.ini").write_text(
            "[launcher]\nmainClass = org.kestrel.Main\njvmSearchSequence = EJAVA_HOME;\n"
            "useJavaw = 1\nexePathProperty = 1\n\n[splash]\n\n[manifest]\nutf8 = 1\n",
            encoding="utf-8")
        subprocess.run([str(harness.dist_dir() / "strix-kit"), "build", str(work / "app.ini"),
                        "-o", str(work / "utf8.exe"), "--base",
                        str(harness.dist_dir() / "launcher.exe")], check=True,
                       capture_output=True)
        app = self.app(source=work / "utf8.exe", subdir="Kestrel \u042f\u0432\u0430",
                       exe_name="Kestrel.exe")
        java = app.add_java()
        result = app.run(env={"JAVA_HOME": java.home_win}, utf8=True)
        self.assertEndedQuietly(result)
        (run,) = java.app_runs()
        cmd = run["cmdw"]
        comm = COMM_PROPERTY.search(cmd)
        self.assertEqual(cmd[comm.end():].split(" -classpath ")[0],
                         f' -Dstrix.commEncoding=UTF-8 -Dstrix.exePath="{app.exe_win}"')


class ArchitectureTests(PeerCase):
    """A 32-bit double is a real program; a 64-bit java.exe is a file with a
    PE32+ header only, so its home names its version in a release file and
    its javaw.exe is the double again."""

    def homes(self, app, log):
        small = app.add_java("jre32", extra={"log": harness.to_win(log)})
        large = app.add_java("jre64", version_out=MODERN_17, extra={"log": harness.to_win(log)})
        (large.bin / "java.exe").write_bytes(pe_file(0x20B))
        (large.home / "release").write_bytes(b'JAVA_VERSION="17.0.9"\n')
        return small, large

    def test_the_other_architecture_fails_before_its_version_is_asked(self):
        # (item 154, sequence order, the home that starts)
        cases = [
            ("64", ("jre32", "jre64"), "jre64"),
            ("32", ("jre64", "jre32"), "jre32"),
            (None, ("jre64", "jre32"), "jre64"),
            ("86", ("jre64", "jre32"), "jre64"),
        ]
        for wanted, order, chosen in cases:
            with self.subTest(wanted=wanted, order=order):
                self.clean_registry()
                app = self.app()
                log = app.path("all.log")
                javas = dict(zip(("jre32", "jre64"), self.homes(app, log)))
                app.set_items({ITEMS.JAVA_ARCHITECTURE: wanted, ITEMS.MODERN_JAVA: "1",
                               ITEMS.MIN_JAVA_VERSION: None, ITEMS.MAX_JAVA_VERSION: None,
                               ITEMS.JVM_SEARCH_SEQUENCE: "".join(f"A{javas[h].home_win};"
                                                                  for h in order)})
                result = app.run(dialog="ok")
                self.assertEndedQuietly(result)
                lines = [harness._fields(l) for l in log.read_bytes().decode().splitlines()]
                runs = [(harness.decode(harness.unescape(f["exe"])).lower(), f["mode"])
                        for f in lines]
                home = javas[chosen].home_win.lower()
                # No version run at all: the 32-bit one is asked only when chosen.
                expected = [(home + "\\bin\\java.exe", "version")] if chosen == "jre32" else []
                self.assertEqual(runs, expected + [(home + "\\bin\\javaw.exe", "app")])

    def home(self, app, name, kind, release):
        java = app.add_java(name)
        if HEADERS[kind] is not None:
            (java.bin / "java.exe").write_bytes(HEADERS[kind])
        if release:
            (java.home / "release").write_bytes(b'JAVA_VERSION="17.0.9"\n')
        return java

    def test_a_home_of_another_or_unknown_machine_is_passed_over(self):
        # (the first home's kind, item 154, whether it fits); the second home
        # is always one of the asked-for machine, with a release file. A
        # fitting first home without a release file that is no real program
        # fails its version run, and the search goes on as well.
        cases = [
            ("x86", "32", True), ("x86", "arm64", False),
            ("x64", "x64", True), ("x64", "32", False),
            ("arm64", "arm64", True), ("arm64", "64", False),
            ("arm32", "32", False), ("arm32", "arm64", False),
            ("unreadable", "32", False), ("unreadable", "64", False),
        ]
        good_kind = {"32": "x86", "x86": "x86", "64": "x64", "x64": "x64", "arm64": "arm64"}
        for kind, wanted, fits in cases:
            for release in (True, False):
                with self.subTest(kind=kind, wanted=wanted, release=release):
                    self.clean_registry()
                    app = self.app()
                    first = self.home(app, "first", kind, release)
                    good = self.home(app, "good", good_kind[wanted], True)
                    app.set_items({ITEMS.JAVA_ARCHITECTURE: wanted, ITEMS.MODERN_JAVA: "1",
                                   ITEMS.MIN_JAVA_VERSION: None, ITEMS.MAX_JAVA_VERSION: None,
                                   ITEMS.JVM_SEARCH_SEQUENCE:
                                       f"A{first.home_win};A{good.home_win};"})
                    self.assertEndedQuietly(app.run(dialog="ok"))
                    chosen = first if fits and (release or kind == "x86") else good
                    other = good if chosen is first else first
                    self.assertEqual(len(chosen.app_runs()), 1)
                    self.assertEqual(other.app_runs(), [])
                    if not fits:
                        self.assertEqual(first.version_runs(), [], "asked before passed over")

    def test_without_the_item_an_unreadable_header_is_left_to_the_version_run(self):
        for kind in ("unreadable", "arm32"):
            with self.subTest(kind=kind):
                self.clean_registry()
                app = self.app()
                java = app.add_java()
                (java.bin / "java.exe").write_bytes(b"MZ" + b"\0" * 100 if kind == "unreadable"
                                                    else HEADERS[kind])
                app.set_items({ITEMS.JVM_SEARCH_SEQUENCE: f"A{java.home_win};"})
                # Not a program: its version run fails as it always did.
                self.assertMessage(app.run(dialog="ok"), NO_JVM)
                # With the item the home is passed over without a run: the
                # same message, and nothing cached for it.
                self.clean_registry()
                app.set_items({ITEMS.JAVA_ARCHITECTURE: "32"})
                self.assertMessage(app.run(dialog="ok"), NO_JVM)
                self.assertIsNone(harness.reg_values(cache_key(java)))


class ReleaseFileTests(PeerCase):
    def modern_app(self, modern="1", minimum="11"):
        return self.app({ITEMS.MODERN_JAVA: modern, ITEMS.MIN_JAVA_VERSION: minimum,
                         ITEMS.MAX_JAVA_VERSION: None, ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME;"})

    def test_a_release_file_gives_the_version_without_a_run_and_is_cached(self):
        app = self.modern_app()
        # The double would answer 1.4, below the bound: only the file admits it.
        java = app.add_java()
        (java.home / "release").write_bytes(
            b'IMPLEMENTOR="Eclipse Adoptium"\r\nJAVA_VERSION="17.0.9"\r\nOS_ARCH="x86"\r\n')
        env = {"JAVA_HOME": java.home_win}
        self.started(app.run(env=env), java)
        self.assertEqual(java.version_runs(), [])
        # The entry a version run of this rule writes, and nothing else.
        values = harness.reg_values(cache_key(java))
        stamp = os.stat(java.bin / "java.exe").st_mtime_ns // 100 + 116444736000000000
        self.assertEqual(sorted(values), ["Machine", "ModernLastWriteTime", "ModernVersion"])
        self.assertEqual(values["Machine"], (REG_DWORD, (0x14C).to_bytes(4, "little")))
        self.assertEqual(values["ModernLastWriteTime"],
                         (REG_BINARY, stamp.to_bytes(8, "little")))
        vtype, version = values["ModernVersion"]
        self.assertEqual((vtype, version.rstrip(b"\0")), (REG_SZ, b"17.0.9"))
        # The cache answers from now on, as after a run.
        (java.home / "release").unlink()
        java.configure(version_out=java_line("1.4.2"))
        app.run(env=env)
        self.assertEqual(len(java.app_runs()), 2)
        self.assertEqual(java.version_runs(), [])

    def test_the_file_counts_only_with_148_on_and_a_line_that_names_a_version(self):
        # (item 148, release file, version runs, started)
        cases = [
            ("1", b'JAVA_VERSION="11.0.2"\n', 0, True),
            ("1", b'JAVA_VERSION="1.8.0_392"\n', 0, False),
            ("1", None, 1, False),
            ("1", b'JAVA_RUNTIME_VERSION="17.0.9+9"\n', 1, False),
            ("1", b'JAVA_VERSION=""\n', 1, False),
            (None, b'JAVA_VERSION="17.0.9"\n', 1, False),
        ]
        for modern, release, runs, started in cases:
            with self.subTest(modern=modern, release=release):
                self.clean_registry()
                app = self.modern_app(modern, minimum="11" if modern else "1.5")
                java = app.add_java()
                if release is not None:
                    (java.home / "release").write_bytes(release)
                result = app.run(env={"JAVA_HOME": java.home_win}, dialog="ok")
                self.assertEqual(len(java.version_runs()), runs)
                if started:
                    self.started(result, java)
                else:
                    self.assertMessage(result, NO_JVM)


class RegistryFamilyTests(PeerCase):
    """The Y entry's filter of JavaSoft subkeys with item 148 on."""

    def test_family_names_compare_as_numbers(self):
        # (bounds, subkey -> version its runtime reports, homes started or run)
        cases = [
            ("8..8 admits 1.8", ("8", "8"), {"1.8": "1.8.0_392"}, "1.8", ["1.8"]),
            ("a minimum of 9 admits 10", ("9", None), {"10": "10.0.2"}, "10", ["10"]),
            ("1.8.0_101 skips 1.8.0_91 unrun", ("1.8.0_101", None),
             {"1.8.0_91": "1.8.0_91", "1.8.0_202": "1.8.0_202"}, "1.8.0_202", ["1.8.0_202"]),
        ]
        for name, (minimum, maximum), subkeys, chosen, asked in cases:
            with self.subTest(name):
                self.clean_registry()
                app = self.app({ITEMS.MODERN_JAVA: "1", ITEMS.MIN_JAVA_VERSION: minimum,
                                ITEMS.MAX_JAVA_VERSION: maximum, ITEMS.JVM_SEARCH_SEQUENCE: "Y"})
                javas = {}
                for subkey, version in subkeys.items():
                    javas[subkey] = app.add_java("jre-" + subkey, version_out=java_line(version))
                    harness.reg_set(JRE_KEY + "\\" + subkey, "JavaHome", REG_SZ,
                                    javas[subkey].home_win)
                self.started(app.run(dialog="ok"), javas[chosen])
                self.assertEqual([k for k, j in javas.items() if j.version_runs()], asked)


class SingleInstanceCase(PeerCase):
    """The application's window stands for it: the double opens windows and
    stays until it is ended."""

    def kestrel(self, name="kestrel", window=None, script=None, items=None):
        app = self.app({ITEMS.SINGLE_INSTANCE: name, ITEMS.SINGLE_INSTANCE_WINDOW: window,
                        ITEMS.SHOW_SPLASH: "0", **(items or {})})
        java = app.add_java(script=script or ["window Kestrel Notes - letter.txt", "hang"])
        return app, java, {"JAVA_HOME": java.home_win}

    def application_window(self, java, title):
        # A window can exist before it is shown or titled: wait for the
        # visible one itself, generously, as a loaded machine needs.
        deadline = time.monotonic() + 30
        while not java.app_runs() and time.monotonic() < deadline:
            time.sleep(0.1)
        pid = java.app_runs()[0]["pid"]
        while True:
            found = [w for w in harness.windows(pid=pid, wait=5)
                     if w["visible"] and w["title"] == title]
            if found or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        (window,) = found
        return window["hwnd"]

    def assertBroughtUp(self, hwnd):
        # The restore is asked of the application's own thread; give it a moment.
        deadline = time.monotonic() + 5
        while True:
            state = harness.window_state(hwnd)
            if not state["iconic"] and state["foreground"] or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        self.assertEqual(state, {"iconic": False, "foreground": True, "visible": True})


class SingleInstanceTests(SingleInstanceCase):
    def test_a_second_start_brings_the_running_application_up(self):
        app, java, env = self.kestrel()
        # The first launcher ends as the window shows, as it normally does.
        self.assertEndedQuietly(app.run(env=env))
        hwnd = self.application_window(java, "Kestrel Notes - letter.txt")
        self.assertTrue(harness.window_state(hwnd, show=SW_MINIMIZE)["iconic"])
        self.assertEndedQuietly(app.run(env=env))
        self.assertBroughtUp(hwnd)
        self.assertEqual(len(java.app_runs()), 1)
        self.assertEqual(len(java.version_runs()), 1)

    def test_while_the_first_launcher_still_watches(self):
        app, java, env = self.kestrel(items={ITEMS.EXIT_ON_APP_WINDOW: "0"})
        first = app.start(env=env)
        hwnd = self.application_window(java, "Kestrel Notes - letter.txt")
        harness.window_state(hwnd, show=SW_MINIMIZE)
        self.assertEndedQuietly(app.run(env=env))
        self.assertBroughtUp(hwnd)
        self.assertTrue(first.running())
        self.assertEqual(len(java.app_runs()), 1)
        harness.kill_under(java.home)
        self.assertEndedQuietly(first.wait())

    def test_the_title_item_picks_the_window(self):
        # The palette is shown last, so it is the first window in z-order.
        app, java, env = self.kestrel(window="Kestrel Notes",
                                      script=["window Kestrel Notes", "window Palette", "hang"])
        self.assertEndedQuietly(app.run(env=env))
        main = self.application_window(java, "Kestrel Notes")
        harness.window_state(main, show=SW_MINIMIZE)
        self.assertEndedQuietly(app.run(env=env))
        self.assertBroughtUp(main)

    def test_an_ended_or_crashed_application_frees_the_name_at_once(self):
        cases = [
            ("ended", ["window Kestrel Notes", "sleep 1500", ("exit", 0)]),
            ("crashed", None),
        ]
        for name, script in cases:
            with self.subTest(name):
                self.clean_registry()
                # A name of its own: the other case's application may still run.
                app, java, env = self.kestrel("kestrel-" + name, script=script)
                self.assertEndedQuietly(app.run(env=env))
                if script is None:
                    harness.kill_under(java.home)
                deadline = time.monotonic() + 10
                while harness.procs(under=java.home) and time.monotonic() < deadline:
                    time.sleep(0.1)
                self.assertEqual(harness.procs(under=java.home), [])
                self.assertEndedQuietly(app.run(env=env))
                self.assertEqual(len(java.app_runs()), 2)

    def test_other_names_and_no_name_start_their_own(self):
        app, java, env = self.kestrel()
        self.assertEndedQuietly(app.run(env=env))
        for name in ("kestrel-2", None):
            with self.subTest(name=name):
                other, other_java, other_env = self.kestrel(name)
                self.assertEndedQuietly(other.run(env=other_env))
                self.assertEqual(len(other_java.app_runs()), 1)


def instance_names(app, item):
    """The names of an application's single-instance block: the hash of the
    item and the launcher's long path in lower case (FNV-1a, 64 bits, over
    UTF-16 little-endian units), and the item alone, as builds before the path
    counted named it, so these cases show the faults on such a build too."""
    value = 0xCBF29CE484222325
    for byte in (item + "\0" + app.exe_win.lower()).encode("utf-16-le"):
        value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return [f"Local\\strix.singleInstance.{value:016x}", "Local\\strix.singleInstance." + item]


class HostileInstanceTests(SingleInstanceCase):
    """What a stale or foreign record, or an application without a window,
    makes of a second start: never a silent end."""

    def test_a_reused_process_id_is_another_program(self):
        # The application leaves a child holding the name and ends; its id
        # then goes to an unrelated program with a window.
        app, java, env = self.kestrel(script=["spawn", ("exit", 0)])
        self.assertEndedQuietly(app.run(env=env))
        (first,) = java.app_runs()
        stranger = app.add_java("stranger", script=["window Kestrel Notes - stranger", "hang"])
        running = harness.start(stranger.bin / "javaw.exe")
        self.addCleanup(running.wait)
        self.addCleanup(harness.kill_under, stranger.home)
        self.application_window(stranger, "Kestrel Notes - stranger")
        self.assertGreater(harness.replace_instance_id(instance_names(app, "kestrel"),
                                                       first["pid"], running.pid), 0)
        self.assertEndedQuietly(app.run(env=env))
        self.assertEqual(len(java.app_runs()), 2)

    def test_a_squatters_block_does_not_keep_the_application_from_starting(self):
        app, java, env = self.kestrel()
        squatter = harness.squat_instance_names(instance_names(app, "kestrel"))
        self.addCleanup(squatter.wait)
        self.addCleanup(squatter.kill)
        self.assertEndedQuietly(app.run(env=env))
        self.assertEqual(len(java.app_runs()), 1)

    def test_an_instance_without_a_window_says_so(self):
        # It hangs before its first window; the first start times out (156).
        app, java, env = self.kestrel(script=["hang"], items={
            ITEMS.APP_NAME: "Kestrel Notes", ITEMS.SPLASH_TIMEOUT: "1"})
        self.assertEndedQuietly(app.run(env=env))
        self.assertMessage(app.run(env=env, dialog="ok"),
                           MESSAGES.ALREADY_RUNNING.text.replace("%APP_NAME%", "Kestrel Notes"))
        self.assertEqual(len(java.app_runs()), 1)

    def test_only_starts_of_the_same_executable_are_one_instance(self):
        app, java, env = self.kestrel("Editor")
        self.assertEndedQuietly(app.run(env=env))
        hwnd = self.application_window(java, "Kestrel Notes - letter.txt")
        other, other_java, other_env = self.kestrel("Editor")
        self.assertEndedQuietly(other.run(env=other_env))
        self.assertEqual(len(other_java.app_runs()), 1)
        # The first executable by another spelling of its path is the first.
        short = harness.short_path(app.exe_win)
        self.assertNotEqual(short.lower(), app.exe_win.lower())
        for spelling in (app.exe_win.upper(), short):
            with self.subTest(spelling=spelling):
                harness.window_state(hwnd, show=SW_MINIMIZE)
                self.assertEndedQuietly(app.run(cmdline='"' + spelling + '"', env=env))
                self.assertBroughtUp(hwnd)
                self.assertEqual(len(java.app_runs()), 1)


class DownloadPageTests(PeerCase):
    """The shell's handler of web addresses is replaced by a double for each
    test, which records the address it was given."""

    HANDLERS = ("HKLM\\Software\\Classes\\http\\shell\\open\\command",
                "HKLM\\Software\\Classes\\https\\shell\\open\\command")

    def setUp(self):
        super().setUp()
        saved = [harness.reg_get(key, None) for key in self.HANDLERS]
        self.addCleanup(self.restore_handlers, saved)

    def restore_handlers(self, saved):
        for key, value in zip(self.HANDLERS, saved):
            if value is None:
                harness.reg_del(key)
            else:
                harness.reg_set(key, None, value[0], value[1].rstrip(b"\0"))

    def browser(self, app):
        browser = app.add_java("browser")
        for key in self.HANDLERS:
            harness.reg_set(key, None, REG_SZ, f'"{harness.to_win(browser.bin)}\\java.exe" "%1"')
        return browser

    def no_java(self, address):
        return self.app({ITEMS.JAVA_DOWNLOAD_URL: address,
                         ITEMS.JVM_SEARCH_SEQUENCE: "EKESTREL_JAVA;"})

    def test_yes_and_no_with_a_web_address(self):
        question = NO_JVM + "\n\n" + MESSAGES.OPEN_DOWNLOAD_PAGE.text
        cases = [
            ("no", "https://example.com/java", None),
            ("yes", "https://example.com/java?from=kestrel",
             "https://example.com/java?from=kestrel"),
            ("yes", "HTTP://example.com/Java", "HTTP://example.com/Java"),
        ]
        for answer, address, opened in cases:
            with self.subTest(answer=answer, address=address):
                self.clean_registry()
                app = self.no_java(address)
                browser = self.browser(app)
                result = app.run(dialog=answer)
                self.assertMessage(result, question)
                self.assertEqual([b.text for b in result.dialog.buttons], ["&Yes", "&No"])
                deadline = time.monotonic() + (10 if opened else 1)
                while not browser.invocations() and time.monotonic() < deadline:
                    time.sleep(0.1)
                runs = browser.invocations()
                if opened is None:
                    self.assertEqual(runs, [])
                else:
                    self.assertEqual([r["argv"][1:] for r in runs], [[opened]])

    def test_other_addresses_give_the_plain_message(self):
        for address in ("file:///C:/windows/notepad.exe", "C:\\windows\\notepad.exe",
                        "https://", None):
            with self.subTest(address=address):
                self.clean_registry()
                app = self.no_java(address)
                browser = self.browser(app)
                result = app.run(dialog="ok")
                self.assertMessage(result, NO_JVM)
                self.assertEqual([b.text for b in result.dialog.buttons], ["OK"])
                self.assertEqual(browser.invocations(), [])
