"""Second starts handed over to the running application (item 160) and
restarts on request (item 159). The double plays the application: "listen"
takes the records of the hand-over store as the Java library does and logs
them; "restart" ends with the code the launcher offers. The last tests run
the machine's own JVM with the real library instead."""

import glob
import re
import shutil
import subprocess
import tempfile
import time
from pathlib import Path

import harness
from cases import SPLASH_CLASS, LauncherCase, build_kit_launcher, wait_until
from config_table import ITEMS, MESSAGES
from harness import PREFIX

SECOND_STARTS = re.compile(r'-Dstrix\.secondStarts="([^"]+)"')
RESTART_CODE = 42
WM_CLOSE = 0x0010
# Texts in several scripts, with the quoting a shell would give them.
WORDS = ["Ελληνικά και 中文.txt", "C:\\Temp\\a b\\", "עברית", "العربية", "日本語", "", 'say "hi"']


def quoted(argument):
    """The quoting a starter uses for one argument."""
    if argument and not any(c in argument for c in ' \t"'):
        return argument
    out, slashes = '"', 0
    for c in argument:
        if c == "\\":
            slashes += 1
            continue
        out += "\\" * (2 * slashes + 1 if c == '"' else slashes) + c
        slashes = 0
    return out + "\\" * (2 * slashes) + '"'


def command_tail(arguments):
    return " ".join(quoted(a) for a in arguments)


def from_win(path):
    """The Linux name of a path on the prefix's drive C."""
    assert path[:3].upper() == "C:\\", path
    return PREFIX / "drive_c" / path[3:].replace("\\", "/")


def store_entries():
    """Every file and folder under the stores' parent, of every user."""
    return sorted(glob.glob(str(PREFIX / "drive_c/users/*/AppData/Local/strix/**"),
                            recursive=True))


def filetime_now():
    """The system time as Windows gives it: 100 ns units since 1601."""
    return int((time.time() + 11644473600) * 10**7)


class LifecycleCase(LauncherCase):
    def kestrel(self, name, script=None, items=None, source=None):
        """An application under its own single-instance name that forwards
        second starts, shows a window and listens; (app, java, env)."""
        app = self.app({ITEMS.SINGLE_INSTANCE: name, ITEMS.FORWARD_SECOND_STARTS: "1",
                        ITEMS.SHOW_SPLASH: "0", **(items or {})}, source=source)
        java = app.add_java(script=script or ["window Kestrel", "listen", "hang"])
        return app, java, {"JAVA_HOME": java.home_win}

    def first_start(self, app, java, env, **kw):
        self.assertEndedQuietly(app.run(env=env, **kw))
        self.assertTrue(wait_until(lambda: java.app_runs()), "the application did not start")
        # The application ends with the test, so the name is free for the next.
        self.addCleanup(harness.kill_under, java.home)
        return java.app_runs()[0]

    def store(self, run):
        found = SECOND_STARTS.search(run["cmd"])
        self.assertIsNotNone(found, "no -Dstrix.secondStarts property")
        return from_win(found.group(1))

    def received(self, java, count):
        self.assertTrue(wait_until(lambda: len(java.second_starts()) >= count),
                        f"{count} second starts expected, got {java.second_starts()}")
        return java.second_starts()


class SecondStartTests(LifecycleCase):
    def test_arguments_in_several_scripts_arrive_whole_and_in_order(self):
        work = Path(tempfile.mkdtemp(prefix="utf8-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, work, True)
        app, java, env = self.kestrel("kestrel-scripts", source=build_kit_launcher(work))
        run = self.first_start(app, java, env, utf8=True)
        cwd = app.path("Документы")
        cwd.mkdir()
        starts = [WORDS, list(reversed(WORDS)), ["одно"]]
        for arguments in starts:
            self.assertEndedQuietly(app.run(command_tail(arguments), env=env, cwd=cwd, utf8=True))
        got = self.received(java, len(starts))
        self.assertEqual([s["args"] for s in got], starts)
        self.assertEqual({s["cwd"] for s in got}, {harness.to_win(cwd)})
        self.assertEqual([s["magic"] for s in got], [b"strix-second-start-1"] * len(starts))
        self.assertEqual(len(java.app_runs()), 1)
        # Taken, so gone; the store itself stays for the next start, with
        # the listener's mark.
        self.assertEqual([p.name for p in self.store(run).iterdir()], ["listener"])

    def test_the_longest_command_line_arrives_whole(self):
        # 32,767 UTF-16 units with the terminator, each of three bytes in
        # the launcher's UTF-8 code page.
        work = Path(tempfile.mkdtemp(prefix="utf8-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, work, True)
        app, java, env = self.kestrel("kestrel-longest", source=build_kit_launcher(work))
        self.first_start(app, java, env, utf8=True)
        room = 32766 - len(f'"{app.exe_win}" ')
        arguments = ["中" * 299] * ((room - 1) // 300)
        arguments.append("文" * (room - 300 * len(arguments)))
        self.assertEqual(len(command_tail(arguments)), room)
        self.assertEndedQuietly(app.run(command_tail(arguments), env=env, utf8=True))
        (got,) = self.received(java, 1)
        self.assertEqual(got["args"], arguments)

    def test_what_main_would_get_and_nothing_the_launcher_adds(self):
        # -J arguments are for a VM that runs already, item 124's are the
        # launcher's own: neither is handed over.
        app, java, env = self.kestrel("kestrel-routed", items={
            ITEMS.ALLOW_VM_PASSTHROUGH: "1", ITEMS.APP_ARGUMENTS: "--from-the-build"})
        self.first_start(app, java, env)
        tail = '-J-Xmx64m -J-Dx="a b" "C:\\My Files\\letter.txt" a\\\\\\"b "c\\\\" plain'
        self.assertEndedQuietly(app.run(tail, env=env))
        got = self.received(java, 1)
        expected = ["C:\\My Files\\letter.txt", 'a\\"b', "c\\", "plain"]
        self.assertEqual(got[0]["args"], expected)
        # The harness's own reading of the same tail, as main would see it.
        self.assertEqual(harness.split_command_line(tail)[2:], expected)

    def test_a_malformed_vm_argument_is_refused_as_on_a_first_start(self):
        app, java, env = self.kestrel("kestrel-malformed",
                                      items={ITEMS.ALLOW_VM_PASSTHROUGH: "1"})
        self.first_start(app, java, env)
        self.assertMessage(app.run("-J -Xmx1m doc.txt", env=env, dialog="ok"),
                           MESSAGES.WRONG_PARAMETERS.text)
        time.sleep(1)
        self.assertEqual(java.second_starts(), [])

    def test_ten_second_starts_at_once(self):
        app, java, env = self.kestrel("kestrel-ten")
        self.first_start(app, java, env)
        running = [app.start(f"doc-{i}.txt", env=env) for i in range(10)]
        for second in running:
            self.assertEndedQuietly(second.wait())
        got = self.received(java, 10)
        # Ten starts at once take the store's lock in any order: each document
        # arrives once, in the order of the stamps the lock handed out.
        self.assertEqual(sorted(s["args"][0] for s in got), sorted(f"doc-{i}.txt" for i in range(10)))
        stamps = [int(s["name"][:16], 16) for s in got]
        self.assertEqual(stamps, sorted(stamps))
        self.assertEqual(len(set(stamps)), 10)
        self.assertEqual(len(java.app_runs()), 1)

    def test_a_second_start_before_the_listener_is_kept(self):
        app, java, env = self.kestrel("kestrel-early",
                                      script=["window Kestrel", "sleep 3000", "listen", "hang"])
        self.first_start(app, java, env)
        self.assertEndedQuietly(app.run("early.txt", env=env))
        (got,) = self.received(java, 1)
        self.assertEqual(got["args"], ["early.txt"])
        listening = [t for t, text in java.marks() if text == "listening"]
        stamp = int(got["name"][:16], 16)
        # Stored before the application listened, taken after.
        self.assertLess(stamp, listening[0])
        self.assertGreater(got["t"], listening[0])

    def test_without_forwarding_the_window_comes_up_and_nothing_remains(self):
        before = store_entries()
        app, java, env = self.kestrel("kestrel-plain", items={ITEMS.FORWARD_SECOND_STARTS: None})
        run = self.first_start(app, java, env)
        self.assertNotIn("-Dstrix.secondStarts", run["cmd"])
        pid = run["pid"]
        (window,) = [w for w in harness.windows(pid=pid, wait=10) if w["visible"]]
        harness.window_state(window["hwnd"], show=6)  # SW_MINIMIZE
        self.assertEndedQuietly(app.run("letter.txt", env=env))
        self.assertTrue(wait_until(lambda: not harness.window_state(window["hwnd"])["iconic"], 5))
        self.assertEqual(store_entries(), before)
        self.assertEqual(len(java.app_runs()), 1)

    def test_a_crashed_application_leaves_nothing_for_the_next_start(self):
        # The first application never listens: the second start's record
        # waits in the store when the application dies.
        app, java, env = self.kestrel("kestrel-crash", script=["window Kestrel", "hang"])
        run = self.first_start(app, java, env)
        self.assertEndedQuietly(app.run("lost.txt", env=env))
        store = self.store(run)
        self.assertEqual(len(list(store.glob("*.start"))), 1)
        harness.kill_under(java.home)
        self.assertTrue(wait_until(lambda: not harness.procs(under=java.home)))

        java.configure(script=["window Kestrel", "listen", "hang"])
        self.first_start(app, java, env)
        self.assertEqual(len(java.app_runs()), 2)
        self.assertEndedQuietly(app.run("fresh.txt", env=env))
        got = self.received(java, 1)
        time.sleep(1)
        self.assertEqual([s["args"] for s in java.second_starts()], [["fresh.txt"]])
        self.assertEqual([s["pid"] for s in got], [java.app_runs()[1]["pid"]])

    def test_the_launcher_keeps_the_64_newest_and_none_older_than_two_minutes(self):
        app, java, env = self.kestrel("kestrel-keep", script=["window Kestrel", "hang"])
        store = self.store(self.first_start(app, java, env))
        now = filetime_now()
        second = 10**7
        expired = now - 130 * second
        waiting = [now - (70 - i) * second for i in range(64)]
        for stamp in [expired] + waiting:
            (store / f"{stamp:016x}.start").write_bytes(b"strix-second-start-1\0C:\\\0old\0")
        self.assertEndedQuietly(app.run("newest.txt", env=env))
        names = sorted(p.name for p in store.glob("*.start"))
        # The expired one and the oldest waiting one make room for the new.
        self.assertEqual(names[:-1], [f"{stamp:016x}.start" for stamp in waiting[1:]])
        self.assertEqual((store / names[-1]).read_bytes().split(b"\0")[2], b"newest.txt")

    def test_records_stamped_far_ahead_are_dropped_and_new_ones_keep_their_order(self):
        # A stamp of newest + 1 once ran round to 0 after the planted last
        # stamp, and each start then took the place of the one before.
        app, java, env = self.kestrel("kestrel-ahead", script=["window Kestrel", "hang"])
        store = self.store(self.first_start(app, java, env))
        ahead = filetime_now() + 300 * 10**7
        planted = [f"{stamp:016x}.start" for stamp in (ahead, 2**63 - 1, 2**63, 2**64 - 1)]
        for name in planted:
            (store / name).write_bytes(b"strix-second-start-1\0C:\\\0planted\0")
        for name in ("one.txt", "two.txt"):
            self.assertEndedQuietly(app.run(name, env=env))
        names = sorted(p.name for p in store.glob("*.start"))
        self.assertEqual([(store / n).read_bytes().split(b"\0")[2] for n in names],
                         [b"one.txt", b"two.txt"])
        now = filetime_now()
        self.assertTrue(all(abs(int(n[:16], 16) - now) < 60 * 10**7 for n in names), names)

    def test_launchers_whose_paths_the_code_page_shows_alike_keep_their_own_stores(self):
        # In cp1252 both folders read as "???": only the UTF-16 path tells
        # the two applications apart.
        work = Path(tempfile.mkdtemp(prefix="alike-", dir=harness.TMP))
        self.addCleanup(shutil.rmtree, work, True)
        configured = work / "Kestrel.exe"
        shutil.copyfile(harness.dist_dir() / "launcher.exe", configured)
        harness.set_strings(configured, {ITEMS.SINGLE_INSTANCE: "kestrel-alike",
                                         ITEMS.FORWARD_SECOND_STARTS: "1", ITEMS.SHOW_SPLASH: "0"})
        app = self.app(source=configured, subdir="Ява", exe_name="Kestrel.exe")
        other = app.path("Жук", "Kestrel.exe")
        other.parent.mkdir()
        shutil.copyfile(app.exe, other)
        java = app.add_java(script=["window Kestrel", "hang"])
        self.addCleanup(harness.kill_under, java.home)
        for exe in (app.exe, other):
            self.assertEndedQuietly(harness.run(exe, env={"JAVA_HOME": java.home_win}, utf8=True))
        runs = java.app_runs()
        self.assertEqual(len(runs), 2)
        self.assertEqual(len({SECOND_STARTS.search(r["cmd"]).group(1) for r in runs}), 2)

    def test_a_stale_or_strange_file_does_not_confuse_a_second_start(self):
        # A record in the making left by a start that died, one far in the
        # future, and files of other names: the next record is still taken
        # alone, and nothing is read from the strangers.
        app, java, env = self.kestrel("kestrel-strange", script=["window Kestrel", "hang"])
        run = self.first_start(app, java, env)
        store = self.store(run)
        planted = {"0000000000000001.part": b"x", "notes.txt": b"mine", "0001.start": b"y"}
        for name, data in planted.items():
            (store / name).write_bytes(data)
        self.assertEndedQuietly(app.run("one.txt", env=env))
        names = sorted(p.name for p in store.iterdir())
        self.assertEqual([n for n in names if n not in planted][0][16:], ".start")
        # The old part file was dropped, the strangers stay as they were.
        self.assertNotIn("0000000000000001.part", names)
        self.assertEqual((store / "notes.txt").read_bytes(), b"mine")
        self.assertEqual((store / "0001.start").read_bytes(), b"y")


def listener_mark(pid, created_ms):
    """A listener's mark as the Java library writes it."""
    return b"\0".join([b"strix-listener-1", str(pid).encode(), str(created_ms).encode(), b""])


class UnheardSecondStartTests(LifecycleCase):
    """A second start that only a listening application takes: until one
    listens, the start goes on as without forwarding (the window comes up,
    else message 1019), and its record still waits for a listener."""

    def minimized_window(self, java):
        pid = java.app_runs()[0]["pid"]
        self.assertTrue(wait_until(lambda: [w for w in harness.windows(pid=pid) if w["visible"]]))
        (window,) = [w for w in harness.windows(pid=pid) if w["visible"]]
        self.assertTrue(harness.window_state(window["hwnd"], show=6)["iconic"])  # SW_MINIMIZE
        return window["hwnd"]

    def listening(self, java):
        self.assertTrue(wait_until(lambda: "listening" in [t for _, t in java.marks()]))

    def test_the_window_comes_up_whether_or_not_the_application_listens(self):
        for listens in (False, True):
            with self.subTest(listens=listens):
                script = ["window Kestrel"] + (["listen"] if listens else []) + ["hang"]
                app, java, env = self.kestrel(f"kestrel-up-{int(listens)}", script=script)
                store = self.store(self.first_start(app, java, env))
                hwnd = self.minimized_window(java)
                if listens:
                    self.listening(java)
                self.assertEndedQuietly(app.run("letter.txt", env=env))
                self.assertTrue(wait_until(lambda: not harness.window_state(hwnd)["iconic"], 5))
                if listens:
                    self.assertEqual([s["args"] for s in self.received(java, 1)], [["letter.txt"]])
                else:
                    self.assertEqual(len(list(store.glob("*.start"))), 1)

    def test_without_a_window_only_a_live_listener_keeps_the_start_quiet(self):
        # It hangs before its first window; the first start times out (156).
        items = {ITEMS.APP_NAME: "Kestrel Notes", ITEMS.SPLASH_TIMEOUT: "1"}
        unshown = MESSAGES.ALREADY_RUNNING.text.replace("%APP_NAME%", "Kestrel Notes")
        rows = [
            ("no listener", ["hang"], None),
            # The application's own id with another creation time: a
            # process that took over the id of one that listened.
            ("a mark of another process", ["hang"], lambda pid: listener_mark(pid, 1)),
            ("a mark of no process", ["hang"], lambda pid: listener_mark(0x7ffffff0, 1)),
            ("a mark that is no mark", ["hang"], lambda pid: b"strix-listener-1\0" + b"9" * 70),
            ("a listener", ["listen", "hang"], None),
        ]
        for index, (name, script, planted) in enumerate(rows):
            with self.subTest(name):
                app, java, env = self.kestrel(f"kestrel-unshown-{index}", script=script,
                                              items=items)
                run = self.first_start(app, java, env)
                store = self.store(run)
                if planted:
                    (store / "listener").write_bytes(planted(run["pid"]))
                if "listen" in script:
                    self.listening(java)
                    self.assertEndedQuietly(app.run("letter.txt", env=env))
                    self.assertEqual([s["args"] for s in self.received(java, 1)], [["letter.txt"]])
                    continue
                self.assertMessage(app.run("letter.txt", env=env, dialog="ok"), unshown)
                (record,) = store.glob("*.start")
                self.assertEqual(record.read_bytes().split(b"\0")[2], b"letter.txt")
                self.assertEqual(len(java.app_runs()), 1)


class CodePageArgumentTests(LifecycleCase):
    """The default launcher (cp1252) given arguments with characters the
    code page lacks, as Explorer passes a double-clicked file: each argument
    reaches Java whole, on the first start and handed over."""

    def test_each_argument_stays_whole(self):
        app, java, env = self.kestrel("kestrel-codepage")
        report = app.path("Отчёт за 2026 год.txt")
        report.write_bytes(b"report")
        short = harness.short_path(harness.to_win(report))
        self.assertNotIn("?", short)
        # A fullwidth quote is legal in a file name; best fit made it '"'.
        arguments = ["C:\\Docs\\report\uff02 --evil=1 \uff02.txt", "\u221e",
                     harness.to_win(report), "Köln", "--open=Ява.txt"]
        expected = ["C:\\Docs\\report? --evil=1 ?.txt", "?", short, "Köln", "--open=???.txt"]
        run = self.first_start(app, java, env, args=command_tail(arguments), utf8=True)
        self.assertEqual(harness.split_command_line(run["cmdw"])[-len(arguments):], expected)
        self.assertEndedQuietly(app.run(command_tail(arguments), env=env, utf8=True))
        (got,) = self.received(java, 1)
        self.assertEqual(got["args"], expected)

    def test_a_working_directory_the_code_page_lacks_is_handed_over_whole(self):
        app, java, env = self.kestrel("kestrel-cwd")
        self.first_start(app, java, env)
        cwd = app.path("Документы")
        cwd.mkdir()
        self.assertEndedQuietly(app.run("letter.txt", env=env, cwd=cwd, utf8=True))
        (got,) = self.received(java, 1)
        self.assertEqual(got["cwd"], harness.to_win(cwd))
        self.assertEqual(got["args"], ["letter.txt"])


class RestartTests(LifecycleCase):
    def restarting(self, script, items=None):
        app = self.app({ITEMS.RESTART_EXIT_CODE: str(RESTART_CODE), ITEMS.SHOW_SPLASH: "0",
                        **(items or {})})
        java = app.add_java(script=script)
        return app, java, {"JAVA_HOME": java.home_win}

    def test_a_restart_starts_the_same_runtime_again_with_a_fresh_file(self):
        app, java, env = self.restarting(
            [("look_for_window", SPLASH_CLASS), ("restart_below", 2), ("exit", 7)],
            items={ITEMS.SHOW_SPLASH: "1"})
        result = app.run("doc.txt", env=env, dialog="ok")
        # Any other code ends the launcher as waiting for Java does.
        self.assertFalse(result.timed_out)
        self.assertEqual(result.dialogs, [])
        self.assertEqual(result.exit_code, 7)
        runs = java.app_runs()
        self.assertEqual(len(runs), 3)
        self.assertEqual(len(java.version_runs()), 1)
        comm = [re.search(r'-Dstrix\.commFile="([^"]+)"', r["cmd"]).group(1) for r in runs]
        self.assertEqual(len(set(comm)), 3)
        for count, run in enumerate(runs):
            tail = run["cmd"][run["cmd"].index("-Dstrix.commFile"):run["cmd"].index(" -classpath")]
            expected = f" -Dstrix.restartExitCode={RESTART_CODE}"
            if count:
                expected += f" -Dstrix.restartCount={count}"
            self.assertTrue(tail.endswith(expected), tail)
            self.assertTrue(run["cmd"].endswith(" doc.txt"), run["cmd"])
        # The splash is up again for every new Java.
        seen = [text for _, text in java.marks() if text.endswith(SPLASH_CLASS)]
        self.assertEqual(seen, ["seen " + SPLASH_CLASS] * 3)

    def test_a_closed_splash_is_hidden_and_the_launcher_stays_for_restarts(self):
        # Each run sleeps first, so the close comes while the first one runs.
        app, java, env = self.restarting(
            ["sleep 3000", ("look_for_window", SPLASH_CLASS), ("restart_below", 1), "sleep 3000",
             ("exit", 7)], items={ITEMS.SHOW_SPLASH: "1"})
        running = app.start(env=env, timeout=40)
        self.addCleanup(lambda: running.running() and running.wait())
        self.assertTrue(wait_until(lambda: [w for w in harness.windows(
            pid=running.pid, cls=SPLASH_CLASS) if w["visible"]], 10), "no splash")
        (splash,) = harness.windows(pid=running.pid, cls=SPLASH_CLASS)
        harness.post(splash["hwnd"], WM_CLOSE)
        self.assertTrue(wait_until(lambda: not [w for w in harness.windows(
            pid=running.pid, cls=SPLASH_CLASS) if w["visible"]], 5), "the splash stayed")
        result = running.wait()
        # Java's own end, after the restart it asked for.
        self.assertEqual(result.exit_code, 7)
        self.assertEqual(result.dialogs, [])
        self.assertEqual(len(java.app_runs()), 2)
        # Out of sight once closed, and up again for the new Java.
        seen = [text for _, text in java.marks() if text.endswith(SPLASH_CLASS)]
        self.assertEqual(seen, ["unseen " + SPLASH_CLASS, "seen " + SPLASH_CLASS])

    def test_the_console_build_restarts_with_the_same_standard_handles(self):
        app = self.app({ITEMS.RESTART_EXIT_CODE: str(RESTART_CODE), ITEMS.REDIRECT_STDERR: "0",
                        ITEMS.REDIRECT_STDOUT: "0"},
                       source=harness.dist_dir() / "launcher-console.exe")
        java = app.add_java(script=[("stdout", "run\n"), ("restart_below", 2), ("exit", 3)])
        done = subprocess.run(["wine", str(app.exe)], cwd=app.dir,
                              env={**harness.wine_env(), "JAVA_HOME": java.home_win},
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 3)
        self.assertEqual(done.stdout.count(b"run"), 3)
        runs = java.app_runs()
        self.assertEqual(len(runs), 3)
        self.assertTrue(all(r["stdout"] and r["stderr"] for r in runs), runs)

    def test_the_loop_guard_stops_the_sixth_restart_within_a_minute(self):
        app, java, env = self.restarting(["restart"])
        result = app.run(env=env, dialog="ok")
        self.assertFalse(result.timed_out)
        self.assertIsNotNone(result.dialog)
        self.assertEqual(result.dialog.message, MESSAGES.STOPPED_RESTARTING.text)
        # The restart code, not 1: a caller sees what the application asked.
        self.assertEqual(result.exit_code, RESTART_CODE)
        self.assertEqual(len(java.app_runs()), 6)

    def test_the_name_stays_held_and_names_the_new_java(self):
        app, java, env = self.restarting(
            ["window Kestrel", "sleep 1000", ("restart_below", 1), "hang"],
            items={ITEMS.SINGLE_INSTANCE: "kestrel-restart"})
        first = app.start(env=env)
        self.addCleanup(harness.kill_under, java.home)
        self.assertTrue(wait_until(lambda: len(java.app_runs()) == 2))
        second_pid = java.app_runs()[1]["pid"]
        (window,) = wait_until(lambda: [w for w in harness.windows(pid=second_pid)
                                        if w["visible"]]) and \
            [w for w in harness.windows(pid=second_pid) if w["visible"]]
        harness.window_state(window["hwnd"], show=6)  # SW_MINIMIZE
        self.assertEndedQuietly(app.run(env=env))
        self.assertTrue(wait_until(lambda: not harness.window_state(window["hwnd"])["iconic"], 5))
        self.assertEqual(len(java.app_runs()), 2)
        self.assertTrue(first.running())
        harness.kill_under(java.home)
        first.wait()


class RealJvmTests(LifecycleCase):
    """Debian's JDK as the application, started by the double as a Linux
    process, with the library's own onSecondStart and restart()."""

    PROBE = Path(__file__).with_name("jvm") / "Probe.java"

    @classmethod
    def setUpClass(cls):
        harness.setup()
        cls.work = Path(tempfile.mkdtemp(prefix="jvm-", dir=harness.TMP))
        classes = harness.REPO / "build" / "java" / "classes"
        if not (classes / "org" / "strix" / "splash" / "Splash.class").exists():
            subprocess.run([str(harness.REPO / "java" / "build.sh")], check=True,
                           capture_output=True)
        subprocess.run(["javac", "--release", "8", "-Xlint:-options", "-cp", str(classes), "-d",
                        str(cls.work), str(cls.PROBE)], check=True)
        cls.classpath = f"{classes}:{cls.work}"

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def probe_folder(self):
        folder = Path(tempfile.mkdtemp(prefix="probe-", dir=self.work))
        (folder / "run.sh").write_text(
            'D=$(dirname "$0")\n'
            '. "$D/props"\n'
            f'java -cp "{self.classpath}" -Dstrix.secondStarts="$secondStarts" '
            '${restartExitCode:+-Dstrix.restartExitCode=$restartExitCode} '
            '${restartCount:+-Dstrix.restartCount=$restartCount} Probe "$D/received"\n'
            'echo $? > "$D/exit.part" && mv "$D/exit.part" "$D/exit"\n')
        return folder

    def lines(self, folder):
        path = folder / "received"
        return path.read_text(encoding="utf-8").splitlines() if path.exists() else []

    def test_the_library_receives_second_starts_and_restarts(self):
        folder = self.probe_folder()
        # A window, since the Linux JVM's mark names no process of Wine's.
        app, java, env = self.kestrel("kestrel-jvm",
                                      script=["window Kestrel", ("jvm", str(folder))],
                                      items={ITEMS.RESTART_EXIT_CODE: str(RESTART_CODE)})
        first = app.start(env=env, timeout=90)
        self.addCleanup(harness.kill_under, java.home)
        self.assertTrue(wait_until(lambda: "started 0" in self.lines(folder), 30),
                        self.lines(folder))
        cwd = app.path("docs")
        cwd.mkdir()
        self.assertEndedQuietly(app.run('"a b" Köln', env=env, cwd=cwd))
        expected = "second " + harness.to_win(cwd) + "\ta b\x1fKöln"
        self.assertTrue(wait_until(lambda: expected in self.lines(folder), 30), self.lines(folder))
        mark = self.store(java.app_runs()[0]) / "listener"
        self.assertTrue(mark.read_bytes().startswith(b"strix-listener-1\0"))
        # restart() ends the VM with the launcher's code; the launcher starts
        # it again, and a start in between still finds the name held.
        self.assertEndedQuietly(app.run("restart", env=env))
        self.assertTrue(wait_until(lambda: "started 1" in self.lines(folder), 30),
                        self.lines(folder))
        self.assertEqual(len(java.app_runs()), 2)
        self.assertEndedQuietly(app.run("end", env=env))
        result = first.wait()
        self.assertEqual(result.exit_code, 0)
