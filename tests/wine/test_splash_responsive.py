"""The splash while the launcher is busy: its picture on screen from the
first moment, answers to messages during version runs, and a watch that
ends the launcher as soon as there is reason to, also when its folder is
busy with other files."""

import time
from pathlib import Path

import harness
from cases import SPLASH_CLASS, STATUS_BOX, BusyFolder, LauncherCase
from config_table import ITEMS

WM_CLOSE = 0x0010
SLOW_VERSION_MS = 2500


def wait_until(condition, seconds, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(step)
    return condition()


def mark_time(java, name):
    """File time of the double's last mark of that name."""
    marks = Path(str(java.log_path) + ".marks").read_text().splitlines()
    return int([m for m in marks if m.endswith("mark=" + name)][-1].split("\t")[0][2:])


class SearchTests(LauncherCase):
    """The splash during the search for a runtime (no version is cached)."""

    def start_searching(self, extra=None, bad_extra=None, script=("sleep 4000",)):
        """A launcher whose runtime answers -version slowly (extra), or after a
        candidate that misbehaves (bad_extra, in JDK_HOME, tried first)."""
        app = self.app()
        java = app.add_java("good", script=list(script), extra=extra)
        self.temp = app.path("temp")
        self.temp.mkdir()
        env = {"JAVA_HOME": java.home_win, "TMP": harness.to_win(self.temp),
               "TEMP": harness.to_win(self.temp)}
        if bad_extra:
            app.set_items({ITEMS.JVM_SEARCH_SEQUENCE: "EJDK_HOME;EJAVA_HOME"})
            env["JDK_HOME"] = app.add_java("bad", extra=bad_extra).home_win
        running = app.start(env=env, timeout=40)
        self.addCleanup(lambda: running.running() and running.wait())
        found = harness.windows(pid=running.pid, cls=SPLASH_CLASS, wait=5)
        self.assertTrue(found, "no splash window")
        return java, running, found[0]["hwnd"]

    def test_picture_on_screen_while_a_slow_version_run_goes_on(self):
        java, _, hwnd = self.start_searching(extra={"version_delay_ms": SLOW_VERSION_MS})
        time.sleep(0.5)
        during = harness.capture(hwnd, screen_only=True)
        self.assertEqual(java.app_runs(), [], "the search had ended already")
        self.assertTrue(wait_until(java.app_runs, 10), "Java was not started")
        time.sleep(0.5)
        after = harness.capture(hwnd, screen_only=True)
        self.assertGreater(len(after.colours()), 2, "no picture once Java runs")
        self.assertEqual(during.rows, after.rows, "the screen changed once the search ended")

    def test_answers_while_a_candidate_hangs(self):
        java, _, hwnd = self.start_searching(bad_extra={"version_hang": 1})
        for _ in range(3):
            time.sleep(0.8)
            answered, seconds = harness.ping(hwnd, timeout=0.5)
            self.assertTrue(answered, "the splash did not answer WM_NULL within 500 ms")
        self.assertEqual(java.app_runs(), [], "the hung candidate was given up already")

    def test_repaints_after_being_covered(self):
        java, _, hwnd = self.start_searching(extra={"version_delay_ms": 4000})
        time.sleep(0.3)
        before = harness.capture(hwnd, screen_only=True)
        self.assertGreater(len(before.colours()), 2, "no picture before it was covered")
        harness.cover(hwnd, 0.5)
        time.sleep(0.3)
        uncovered = harness.capture(hwnd, screen_only=True)
        self.assertEqual(java.app_runs(), [], "the search had ended already")
        self.assertEqual(before.rows, uncovered.rows, "the uncovered splash was not repainted")

    def test_closed_while_searching_still_ends(self):
        # The close is taken at once but acted on after the search: Java is
        # started as before, the launcher does not wait for it to end, and
        # cleans up as at any other end.
        java, running, hwnd = self.start_searching(extra={"version_delay_ms": 1500},
                                                   script=["sleep 20000"])
        time.sleep(0.3)
        harness.post(hwnd, WM_CLOSE)
        self.assertTrue(wait_until(lambda: not harness.windows(pid=running.pid,
                                                                 cls=SPLASH_CLASS), 1),
                        "the close was not answered during the search")
        result = running.wait()
        self.assertEqual(result.exit_code, 0)
        self.assertEqual(result.dialogs, [])
        self.assertTrue(wait_until(java.app_runs, 5), "Java was not started")
        self.assertTrue(harness.procs(under=java.home), "the launcher waited for Java's end")
        self.assertEqual(list(self.temp.iterdir()), [], "the communication file was left")


class WatchEventTests(LauncherCase):
    """Quit, Java's end and the first window end the launcher as they always
    did, whatever the folder of the communication file is doing."""

    def launch(self, script, items=None, busy=False, timeout=15):
        app = self.app(items)
        java = app.add_java(script=script)
        temp = app.path("temp")
        temp.mkdir()
        env = {"JAVA_HOME": java.home_win, "TMP": harness.to_win(temp),
               "TEMP": harness.to_win(temp)}
        if busy:
            with BusyFolder(temp):
                result = app.run(env=env, timeout=timeout)
        else:
            result = app.run(env=env, timeout=timeout)
        return java, temp, result

    def test_each_end_also_beside_a_busy_folder(self):
        # (why, script, items, ends before Java)
        cases = [
            ("quit", ["sleep 500", ("comm", "Q|"), "sleep 60000"], None, True),
            ("Java's end", ["sleep 500"], None, False),
            ("first window", ["sleep 500", "window App", "sleep 60000"],
             {ITEMS.EXIT_ON_APP_WINDOW: "1"}, True),
        ]
        for why, script, items, before_java in cases:
            for busy in (False, True):
                with self.subTest(why, busy=busy):
                    java, temp, result = self.launch(script, items, busy)
                    self.assertEndedQuietly(result)
                    if before_java:
                        self.assertEndedBeforeJava(result, java)
                    else:
                        self.assertEndedAfterJava(result, java)
                    self.assertEqual(len(java.app_runs()), 1)
                    left = [p.name for p in temp.iterdir() if not p.name.startswith("other")]
                    self.assertEqual(left, [], "the communication file was left behind")

    def test_no_spinning_beside_a_busy_folder(self):
        # A generous bound: a watch that ran its whole check for every change
        # in the folder, or waited without blocking, would take a core.
        java, _, result = self.launch(["sleep 3000"], busy=True)
        self.assertEndedQuietly(result)
        cpu_ms = int(next(l for l in result.output if l.startswith("cpu_ms="))[7:])
        self.assertLess(cpu_ms, 600, f"{cpu_ms} ms of CPU over a 3 s watch")

    def test_messages_in_pieces(self):
        # Each piece is a change of the folder; only a whole message counts.
        pieces = [("comm", "MHal"), "sleep 300", ("comm", "lo|"), "sleep 600", "mark status",
                  ("comm", "Q"), "sleep 600", "mark piece", ("comm", "|"), "sleep 8000"]
        app = self.app()
        java = app.add_java(script=pieces)
        running = app.start(env={"JAVA_HOME": java.home_win})
        (window,) = harness.windows(pid=running.pid, cls=SPLASH_CLASS, wait=5)
        self.assertTrue(wait_until(lambda: Path(str(java.log_path) + ".marks").exists(), 5))
        time.sleep(0.2)
        by_pieces = harness.capture(window["hwnd"])
        result = running.wait()
        self.assertEndedQuietly(result)
        ended = int(next(l for l in result.output if l.startswith("ended_at="))[9:])
        self.assertGreater(ended, mark_time(java, "piece"), "ended before the quit was whole")

        whole = self.app()
        whole_java = whole.add_java(script=[("comm", "MHallo|"), "sleep 3000"])
        running = whole.start(env={"JAVA_HOME": whole_java.home_win})
        self.addCleanup(running.wait)
        (window,) = harness.windows(pid=running.pid, cls=SPLASH_CLASS, wait=5)
        time.sleep(0.8)
        at_once = harness.capture(window["hwnd"])
        left, top, right, bottom = STATUS_BOX
        for y in range(top, bottom):
            self.assertEqual(by_pieces.rows[y][3 * left:3 * right],
                             at_once.rows[y][3 * left:3 * right], f"status line, row {y}")
