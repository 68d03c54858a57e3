"""Runs the Wine tests: python3 tests/wine/run.py [-k PATTERN] [-f] [-j JOBS] [--arch A]

The tests of tests/wine/test_*.py are shared out by class among JOBS workers
(default: two per core, at least 2 and at most 8; JOBS= in the environment
works too). Each worker is a process of its own with a Wine prefix (a copy
of a template made once, build/wine/template), registry, wineserver and Xvfb
display under build/wine/worker-N; the longest classes go first. A worker
that saw a failure leaves its folder at build/wine/failed/worker-N until the
next run, and the report names it; the others are removed at the end.

--arch win64 (or STRIX_WINE_ARCH=win64) runs in 64-bit prefixes (template
build/wine/template64, workers build/wine/worker64-N): without -k, only the
groups whose behaviour a 64-bit Windows changes (WIN64_GROUPS)."""

import argparse
import json
import os
import queue
import shutil
import signal
import subprocess
import sys
import threading
import time
import traceback
import unittest
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]
BUILD_WINE = REPO / "build" / "wine"
FAILED = BUILD_WINE / "failed"
# Each architecture has a template, workers and timings of its own.
LAYOUT = {
    "win32": (BUILD_WINE / "template", "worker", BUILD_WINE / "timings.json"),
    "win64": (BUILD_WINE / "template64", "worker64", BUILD_WINE / "timings64.json"),
}
# What a 64-bit Windows changes for a 32-bit launcher: the registry views,
# the redirected system folder, Program Files (x86). The search, registry,
# cache, path, single-instance and pending-file tests, a per-user install,
# and the tests that need a 64-bit Windows (test_wow64).
WIN64_GROUPS = [
    "test_harness_selfcheck.",
    "test_jvm.",
    "test_modern.",
    "test_paths.",
    "test_peers.ArchitectureTests.",
    "test_peers.ReleaseFileTests.",
    "test_peers.RegistryFamilyTests.",
    "test_peers.SingleInstanceTests.",
    "test_safety.SearchPathTests.",
    "test_launch.PendingFileTests.",
    "test_package.PerUserInstallTests.",
    "test_safety.PendingRecordTests.",
    "test_wow64.",
]
# A worker mostly waits on Wine: two per core finished the suite in about
# 55 % of the time one per core took, on 2 cores and on 4 alike.
WORKERS_PER_CORE = 2
MAX_DEFAULT_JOBS = 8
# A class never timed before is reckoned at this many seconds per test.
GUESS_PER_TEST = 5.0

sys.path.insert(0, str(HERE))
# The table of items and messages: tests name items as ITEMS.VM_PARAMETERS.
sys.path.insert(0, str(REPO / "tools"))


def default_jobs():
    try:
        cores = len(os.sched_getaffinity(0))
    except AttributeError:
        cores = os.cpu_count() or 2
    return max(2, min(WORKERS_PER_CORE * cores, MAX_DEFAULT_JOBS))


def loader_for(patterns):
    loader = unittest.TestLoader()
    loader.testNamePatterns = [p if "*" in p else f"*{p}*" for p in patterns] or None
    return loader


def flatten(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from flatten(item)
        else:
            yield item


def unit_of(test):
    return f"{type(test).__module__}.{type(test).__qualname__}"


# ---------------------------------------------------------------------------
# A worker: runs the classes it is sent on stdin, one per line, and answers
# each with one JSON line on the stdout it had at its start.


def worker(patterns):
    answers = os.fdopen(os.dup(1), "w", buffering=1)
    # Whatever a test or a tool prints goes to the log, not into the answers.
    log = open(os.environ["STRIX_WORKER_LOG"], "a", buffering=1)
    os.dup2(log.fileno(), 1)
    os.dup2(log.fileno(), 2)
    sys.stdout = sys.stderr = log
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    import harness

    loader = loader_for(patterns)
    try:
        began = time.monotonic()
        harness.setup()
        answers.write(json.dumps({"ready": time.monotonic() - began}) + "\n")
        for line in sys.stdin:
            name = line.strip()
            if not name:
                break
            stream = _Capture(log)
            began = time.monotonic()
            try:
                suite = loader.loadTestsFromName(name)
                result = unittest.TextTestRunner(stream=stream, verbosity=2).run(suite)
                answer = {
                    "run": result.testsRun,
                    "failed": [t.id() for t, _ in result.failures + result.errors]
                    + [t.id() for t in result.unexpectedSuccesses],
                    "ok": result.wasSuccessful(),
                }
            except Exception:
                stream.write(traceback.format_exc())
                answer = {"run": 0, "failed": [name], "ok": False}
            answer.update(unit=name, seconds=time.monotonic() - began, output=stream.text())
            answers.write(json.dumps(answer) + "\n")
    finally:
        harness.teardown()
    return 0


class _Capture:
    """The runner's stream: kept for the answer and copied into the log."""

    def __init__(self, log):
        self.parts, self.log = [], log

    def write(self, text):
        self.parts.append(text)
        self.log.write(text)

    def flush(self):
        self.log.flush()

    def text(self):
        return "".join(self.parts)


# ---------------------------------------------------------------------------
# The runner


def make_template():
    """The prefix every worker starts from, made once (about 8 s); a template
    of the other architecture is made anew (harness_env.setup says so)."""
    import harness_env
    if harness_env.prefix_ready(TEMPLATE / "prefix"):
        return None
    env = dict(os.environ, STRIX_WINE_DIR=str(TEMPLATE))
    code = ("import harness, harness_env; harness.setup(); "
            "print(harness_env._state.prefix_seconds or 0)")
    done = subprocess.run([sys.executable, "-c", code], env=env, cwd=HERE, text=True,
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    if done.returncode != 0:
        raise SystemExit("making the Wine prefix failed:\n" + done.stdout)
    if not harness_env.prefix_ready(TEMPLATE / "prefix"):
        raise SystemExit(f"{TEMPLATE / 'prefix'} is not a {harness_env.ARCH} prefix:\n"
                         + done.stdout)
    # The template's server has ended (teardown at exit): its registry is on disk.
    return float(done.stdout.split()[-1])


def fresh_worker_dir(number):
    folder = BUILD_WINE / f"{WORKER}-{number}"
    if folder.exists():
        # A server left by a run that was stopped must not outlive its prefix.
        subprocess.run(["wineserver", "-k"],
                       env=dict(os.environ, WINEPREFIX=str(folder / "prefix")),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    subprocess.run(["cp", "-a", str(TEMPLATE / "prefix"), str(folder / "prefix")], check=True)
    return folder


class Worker:
    def __init__(self, number, folder, patterns):
        self.number, self.folder = number, folder
        self.log = folder / "log.txt"
        self.failed = []
        env = dict(os.environ, STRIX_WINE_DIR=str(folder), STRIX_TEST_XVFB="1",
                   STRIX_WORKER_LOG=str(self.log))
        args = [sys.executable, str(Path(__file__).resolve()), "--worker"]
        for p in patterns:
            args += ["-k", p]
        self.proc = subprocess.Popen(args, env=env, cwd=HERE, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True, bufsize=1)
        self.ready = None

    def answer(self):
        line = self.proc.stdout.readline()
        return json.loads(line) if line else None

    def send(self, text):
        """False when the worker is gone."""
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
            return True
        except OSError:
            return False

    def finish(self, abort=False):
        """Ends the worker: after its last class, or (abort) at once, through
        its SIGTERM handler, which still tears its Wine and Xvfb down."""
        if abort and self.proc.poll() is None:
            self.proc.terminate()
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            self.proc.wait(120)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()

    def where(self):
        return FAILED / self.folder.name if self.failed else self.folder


def load_timings():
    try:
        return json.loads(TIMINGS.read_text())
    except (OSError, ValueError):
        return {}


def plan(units, timings):
    """Longest first, so that the long classes do not come last."""
    def cost(name):
        return timings.get(name, GUESS_PER_TEST * units[name])
    return sorted(units, key=cost, reverse=True)


def run_parallel(units, jobs, patterns, failfast):
    # The prefixes kept by the last run's failures go now: only the latest
    # failures are kept, and the disk holds one run's worth.
    shutil.rmtree(FAILED, ignore_errors=True)
    lock = threading.Lock()
    work = queue.Queue()
    for name in plan(units, load_timings()):
        work.put(name)
    stop = threading.Event()
    timings, totals = {}, {"run": 0, "failed": []}

    folders = [None] * jobs
    copies = [threading.Thread(target=lambda i=i: folders.__setitem__(i, fresh_worker_dir(i + 1)))
              for i in range(jobs)]
    for t in copies:
        t.start()
    for t in copies:
        t.join()
    if None in folders:
        raise SystemExit("could not copy the Wine prefix for every worker")
    workers = [Worker(i + 1, folders[i], patterns) for i in range(jobs)]

    def drive(w):
        ready = w.answer()
        if not ready or "ready" not in ready:
            with lock:
                w.failed.append("(set-up)")
                totals["failed"].append(f"worker {w.number}: set-up failed, see "
                                        f"{w.where()}/log.txt")
            return
        w.ready = ready["ready"]
        while not stop.is_set():
            try:
                name = work.get_nowait()
            except queue.Empty:
                return
            answer = w.answer() if w.send(name) else None
            with lock:
                if answer is None:
                    w.failed.append(name)
                    totals["failed"].append(f"{name} (worker {w.number} ended)")
                    print(f"[worker {w.number}] {name}: the worker ended, see "
                          f"{w.where()}/log.txt", flush=True)
                    return
                timings[name] = answer["seconds"]
                totals["run"] += answer["run"]
                print(f"[worker {w.number}] {name} ({answer['seconds']:.1f} s)", flush=True)
                sys.stdout.write(answer["output"])
                if not answer["ok"]:
                    w.failed += answer["failed"]
                    totals["failed"] += [f"{t} (worker {w.number})" for t in answer["failed"]]
                    if failfast:
                        stop.set()
                sys.stdout.flush()

    threads = [threading.Thread(target=drive, args=(w,), daemon=True) for w in workers]
    finished = False
    try:
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        finished = True
    finally:
        aborted = not finished
        stop.set()
        for w in workers:
            w.finish(abort=aborted)
    left = work.qsize()
    if left and not failfast:
        totals["failed"].append(f"{left} classes not run: every worker ended early")
    # Only whole classes tell what a class costs.
    if not patterns:
        TIMINGS.write_text(json.dumps({**load_timings(), **timings}, indent=1, sort_keys=True))
    for w in workers:
        if w.failed:
            shutil.rmtree(w.where(), ignore_errors=True)
            w.where().parent.mkdir(parents=True, exist_ok=True)
            shutil.move(str(w.folder), str(w.where()))
        else:
            shutil.rmtree(w.folder, ignore_errors=True)
    return totals, workers


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("-k", dest="patterns", action="append", default=[],
                        help="only tests whose name matches (as unittest -k)")
    parser.add_argument("-f", "--failfast", action="store_true")
    parser.add_argument("-j", "--jobs", type=int, default=int(os.environ.get("JOBS") or 0),
                        help="workers, each with a prefix and a display of its own")
    parser.add_argument("--arch", choices=sorted(LAYOUT),
                        default=os.environ.get("STRIX_WINE_ARCH") or "win32",
                        help="the prefixes' architecture (win64: WIN64_GROUPS unless -k)")
    parser.add_argument("--worker", action="store_true", help=argparse.SUPPRESS)
    options = parser.parse_args()
    # One setting for the runner, its workers and the harness they import.
    os.environ["STRIX_WINE_ARCH"] = options.arch
    global TEMPLATE, WORKER, TIMINGS
    TEMPLATE, WORKER, TIMINGS = LAYOUT[options.arch]
    if options.arch == "win64" and not options.patterns and not options.worker:
        options.patterns = list(WIN64_GROUPS)
    if options.worker:
        return worker(options.patterns)

    # A run stopped from outside still tears Wine and Xvfb down (the workers
    # get the signal too).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    began = time.monotonic()
    suite = loader_for(options.patterns).discover(str(HERE), pattern="test_*.py",
                                                  top_level_dir=str(HERE))
    units, broken = {}, []
    for test in flatten(suite):
        # A module that cannot be imported shows up as a test of the loader.
        if type(test).__module__.startswith("unittest."):
            broken.append(test)
        else:
            units[unit_of(test)] = units.get(unit_of(test), 0) + 1
    if broken:
        unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite(broken))
        print(f"total {time.monotonic() - began:.1f} s")
        return 1
    if not units:
        print("no test matches")
        return 1

    jobs = max(1, min(options.jobs or default_jobs(), len(units)))
    made = make_template()
    if made:
        print(f"made the Wine prefix in {made:.1f} s", flush=True)
    print(f"{sum(units.values())} tests in {len(units)} classes, {jobs} workers, "
          f"{options.arch} prefixes", flush=True)
    totals, workers = run_parallel(units, jobs, options.patterns, options.failfast)

    print()
    print(f"ran {totals['run']} tests, {len(totals['failed'])} failed")
    for line in totals["failed"]:
        print(f"  FAILED {line}")
    for w in workers:
        if w.failed:
            print(f"worker {w.number} kept its prefix for a look: {w.where()}/prefix "
                  f"(WINEPREFIX={w.where()}/prefix wine ...; its log: {w.where()}/log.txt)")
    print(f"total {time.monotonic() - began:.1f} s")
    ok = not totals["failed"] and totals["run"] == sum(units.values())
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
