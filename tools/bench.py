"""Prints the launcher's figures: start-up overhead against a bare starter,
version runs cold and warm, how soon the splash is on screen against a bare
window, how soon the watch reacts, the cost of watching (also beside a busy
temporary folder), the size of the executables; each a median over repeated
runs on this machine, under Wine; the kit's package of an application with
its runtime and that MSI's install under Wine (tools/bench_package.py). Then
the kit's builds on this machine (tools/bench_kit.py). Run it with
`make bench` (RUNS=n to change the count, LAUNCHER=path to measure another
build of the launcher, for figures before and after a change)."""

import os
import statistics
import struct
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "wine"))
sys.path.insert(0, str(REPO / "tools"))

import bench_kit  # noqa: E402
import bench_package  # noqa: E402
import harness  # noqa: E402
from cases import DPI_SYSTEM, SPLASH_CLASS, STATUS_BOX, BusyFolder, bmp24  # noqa: E402
from config_table import ITEMS  # noqa: E402

RUNS = int(os.environ.get("RUNS", "15"))
LAUNCHER = os.environ.get("LAUNCHER")
# Another build of the launcher to measure (LAUNCHER=path), say an older one
# for figures before and after a change.
LAUNCHER = os.environ.get("LAUNCHER")
JRE_KEY = "HKLM\\SOFTWARE\\JavaSoft\\Java Runtime Environment"
CACHE_KEY = "HKLM\\SOFTWARE\\tarvosoft\\strix\\jvms"


def field(result, name):
    for line in result.output:
        if line.startswith(name + "="):
            return int(line.split("=", 1)[1])
    raise AssertionError(f"no {name} in {result.output}")


def spread(values, unit="ms", scale=1.0):
    values = [v * scale for v in values]
    return (f"{statistics.median(values):8.1f} {unit}  (min {min(values):.1f}, "
            f"max {max(values):.1f}, n={len(values)})")


def to_ms(ticks):
    return ticks / 10000.0


def start_to_java(app, java, items):
    """Milliseconds from the launcher's start to the Java process's first
    instruction, one run per entry; and the command line the launcher built."""
    app.set_items(items)
    app.run(env={"JAVA_HOME": java.home_win})  # fills the version cache
    times, cmd = [], None
    for _ in range(RUNS):
        before = len(java.app_runs())
        result = app.run(env={"JAVA_HOME": java.home_win})
        run = java.app_runs()[before]
        times.append(to_ms(run["t"] - field(result, "started_at")))
        cmd = run["cmd_bytes"]
    return times, cmd


def bare_start(java, cmd):
    line = harness.TMP / "bench-cmd.txt"
    line.write_bytes(cmd)
    starter = harness.tools_dir() / "barestart.exe"
    times = []
    for _ in range(RUNS):
        before = len(java.app_runs())
        result = harness.run(starter, harness.to_win(line))
        harness.time.sleep(0.2)  # the started double logs itself
        run = java.app_runs()[before]
        times.append(to_ms(run["t"] - field(result, "started_at")))
    return times


def version_runs(app):
    java = app.add_java("registered")
    harness.reg_del(CACHE_KEY)
    harness.reg_set(JRE_KEY, "CurrentVersion", harness.REG_SZ, "1.4")
    harness.reg_set(JRE_KEY + "\\1.4", "JavaHome", harness.REG_SZ, java.home_win)
    app.set_items({ITEMS.JVM_SEARCH_SEQUENCE: "EJDK_HOME;EJAVA_HOME;Y;", ITEMS.SHOW_SPLASH: "1"})
    app.run()
    cold = len(java.version_runs())
    app.run()
    warm = len(java.version_runs()) - cold
    harness.reg_del(JRE_KEY)
    return cold, warm


def release_file_starts():
    """Cold starts (empty version cache) with item 148 on: the version runs
    of a home whose release file names its version, and the time to Java for
    it and for a home without the file."""
    app = harness.App()
    released = app.add_java("released", version_out=b'openjdk version "17.0.9"\n')
    (released.home / "release").write_bytes(b'JAVA_VERSION="17.0.9"\n')
    plain = app.add_java("plain", version_out=b'openjdk version "17.0.9"\n')
    app.set_items({ITEMS.SHOW_SPLASH: "0", ITEMS.JVM_SEARCH_SEQUENCE: "EJAVA_HOME;",
                   ITEMS.MODERN_JAVA: "1", ITEMS.MIN_JAVA_VERSION: "11",
                   ITEMS.MAX_JAVA_VERSION: None})
    times, runs = {}, 0
    for java in (released, plain):
        times[java] = []
        for _ in range(RUNS):
            harness.reg_del(CACHE_KEY)
            before = len(java.app_runs())
            result = app.run(env={"JAVA_HOME": java.home_win})
            run = java.app_runs()[before]
            times[java].append(to_ms(run["t"] - field(result, "started_at")))
        if java is released:
            runs = len(java.version_runs())
    app.close()
    return runs, times[released], times[plain]


def quit_latency(app):
    java = app.add_java("quitting", script=["sleep 300", "mark quit", ("comm", "Q|"),
                                            "sleep 3000"])
    marks = Path(str(java.log_path) + ".marks")
    times = []
    for _ in range(RUNS):
        result = app.run(env={"JAVA_HOME": java.home_win})
        mark = int(marks.read_text().splitlines()[-1].split("\t")[0][2:])
        times.append(to_ms(field(result, "ended_at") - mark))
        harness.kill_under(java.home)
    return times


ART = REPO / "build" / "win" / "art" / "splash.bmp"


def marked(java, result, name):
    """Milliseconds from the double's last mark of that name to the end of the run."""
    marks = Path(str(java.log_path) + ".marks").read_text().splitlines()
    mark = int([m for m in marks if m.endswith("mark=" + name)][-1].split("\t")[0][2:])
    return to_ms(field(result, "ended_at") - mark)


def reaction(app, name, script, items=None, env=None):
    """Milliseconds from a step of the application to the launcher's end."""
    java = app.add_java(name, script=script)
    if items:
        app.set_items(items)
    times = []
    for _ in range(RUNS):
        result = app.run(env=dict(env or {}, JAVA_HOME=java.home_win))
        times.append(marked(java, result, name))
        harness.kill_under(java.home)
    if items:
        app.set_items({k: None for k in items})
    return times


def splash_times(app, java, slow_version=False):
    """Milliseconds from the start to the splash visible and to its picture
    on screen; slow_version: every start runs a version check of 2.5 s."""
    java.configure(script=["sleep 1500"], extra={"version_delay_ms": 2500} if slow_version else None)
    if not slow_version:
        app.run(env={"JAVA_HOME": java.home_win})  # fills the version cache
    visible, painted = [], []
    for _ in range(max(RUNS // 3, 3) if slow_version else RUNS):
        if slow_version:
            harness.reg_del(CACHE_KEY)
        result = app.run(env={"JAVA_HOME": java.home_win}, watch_window=SPLASH_CLASS)
        visible.append(to_ms(field(result, "visible_at") - field(result, "started_at")))
        painted.append(to_ms(field(result, "painted_at") - field(result, "started_at")))
    java.configure()
    return visible, painted


DESKTOP = r"HKCU\Control Panel\Desktop"


def scaled_splash_times():
    """Splash visible / painted of a launcher whose manifest declares system
    DPI awareness: at 100 %, and at 150 % (LogPixels 144) with the bitmap made
    for it (the art, each pixel taken 1.5 times). {percent: (visible, painted)}."""
    art = harness.read_bmp(ART)
    big = bmp24(750, 509, lambda x, y: art.pixel(x * 2 // 3, y * 2 // 3))
    before = harness.reg_get(DESKTOP, "LogPixels")
    times = {}
    try:
        for percent, dpi in ((100, 96), (150, 144)):
            harness.reg_set(DESKTOP, "LogPixels", harness.REG_DWORD, dpi.to_bytes(4, "little"))
            app = harness.App(source=LAUNCHER)
            manifest, bitmap = app.path("manifest.xml"), app.path("splash150.bmp")
            manifest.write_bytes(DPI_SYSTEM.encode())
            bitmap.write_bytes(big)
            app.set_resources([(24, "#1", manifest), (2, "ID_SPLASH_BMP150", bitmap)])
            times[percent] = splash_times(app, app.add_java())
            app.close()
    finally:
        if before:
            harness.reg_set(DESKTOP, "LogPixels", *before)
        else:
            harness.reg_del(DESKTOP, "LogPixels")
    return times


def bare_window_times():
    starter = harness.tools_dir() / "barewindow.exe"
    visible, painted = [], []
    for _ in range(RUNS):
        result = harness.run(starter, "1500 " + harness.to_win(ART), watch_window="BareWindow")
        visible.append(to_ms(field(result, "visible_at") - field(result, "started_at")))
        painted.append(to_ms(field(result, "painted_at") - field(result, "started_at")))
    return visible, painted


def status_latency(app):
    """Milliseconds from a status message written to the new line on screen."""
    java = app.add_java("status", script=["sleep 1500", "mark status",
                                          ("comm", "MAll modules loaded|"), "sleep 1000"])
    marks = Path(str(java.log_path) + ".marks")
    times = []
    for _ in range(RUNS):
        running = app.start(env={"JAVA_HOME": java.home_win})
        (window,) = harness.windows(pid=running.pid, cls=SPLASH_CLASS, wait=5)
        changed = harness.screen_change(window["hwnd"], STATUS_BOX, timeout=5)
        running.wait()
        mark = int(marks.read_text().splitlines()[-1].split("\t")[0][2:])
        times.append(to_ms(changed - mark))
    return times


def watching_cost(app, busy=False):
    """CPU of the launcher over a 10 s watch, with its temporary folder quiet
    or with 100 other files in it changing per second."""
    java = app.add_java("watched-busy" if busy else "watched", script=["sleep 10000"])
    temp = app.path("temp-busy" if busy else "temp")
    temp.mkdir(exist_ok=True)
    env = {"JAVA_HOME": java.home_win, "TMP": harness.to_win(temp), "TEMP": harness.to_win(temp)}
    if busy:
        with BusyFolder(temp) as folder:
            result = app.run(env=env, timeout=30)
        writes = folder.writes
    else:
        result = app.run(env=env, timeout=30)
        writes = 0
    seconds = to_ms(field(result, "ended_at") - field(result, "started_at")) / 1000
    return field(result, "cpu_ms"), seconds, field(result, "peak_ws"), writes


def second_start_times(app):
    """Milliseconds from a second launcher's process creation to the
    listener (the double, listening as the application) taking its record."""
    app.set_items({ITEMS.SINGLE_INSTANCE: "bench-second-starts", ITEMS.FORWARD_SECOND_STARTS: "1",
                   ITEMS.SHOW_SPLASH: "0"})
    java = app.add_java("listening", script=["window Bench", "listen", "hang"])
    env = {"JAVA_HOME": java.home_win}
    app.run(env=env)
    times = []
    try:
        for i in range(RUNS):
            result = app.run(f"doc-{i}.txt", env=env)
            deadline = harness.time.monotonic() + 10
            while len(java.second_starts()) <= i and harness.time.monotonic() < deadline:
                harness.time.sleep(0.01)
            times.append(to_ms(java.second_starts()[i]["t"] - field(result, "started_at")))
    finally:
        harness.kill_under(java.home)
        app.set_items({ITEMS.SINGLE_INSTANCE: None, ITEMS.FORWARD_SECOND_STARTS: None})
    return times


RESTARTS_PER_RUN = 5  # the loop guard allows five within a minute


def restart_times(app):
    """Milliseconds from a Java process's last step before it ends with the
    restart code to the next one's first instruction; and, for the same
    command line, from just before a bare CreateProcess to the double's first
    instruction."""
    app.set_items({ITEMS.RESTART_EXIT_CODE: "42", ITEMS.SHOW_SPLASH: "0"})
    java = app.add_java("restarting", script=[("restart_below", RESTARTS_PER_RUN), ("exit", 0)])
    env = {"JAVA_HOME": java.home_win}
    marks = Path(str(java.log_path) + ".marks")
    times = []
    for _ in range(max(RUNS // RESTARTS_PER_RUN, 1)):
        before = len(java.app_runs())
        app.run(env=env)
        runs = java.app_runs()[before:]
        ends = [int(m.split("\t")[0][2:]) for m in marks.read_text().splitlines()
                if m.endswith("mark=restarting")][-RESTARTS_PER_RUN:]
        times += [to_ms(new["t"] - end) for end, new in zip(ends, runs[1:])]
    # The last start (restartCount=5) goes on to exit 0.
    cmd = runs[-1]["cmd_bytes"]
    bare = []
    for _ in range(RUNS):
        before = len(java.app_runs())
        result = harness.run(java.bin / "javaw.exe", cmdline=cmd, env=env)
        bare.append(to_ms(java.app_runs()[before]["t"] - field(result, "started_at")))
    app.set_items({ITEMS.RESTART_EXIT_CODE: None})
    return times, bare


def pe_size(path):
    """File size without the resource section, and the imported DLLs."""
    data = Path(path).read_bytes()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional = struct.unpack_from("<H", data, pe + 20)[0]
    table = pe + 24 + optional
    rsrc = 0
    for i in range(sections):
        name, _, _, raw_size = struct.unpack_from("<8sIII", data, table + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            rsrc = raw_size
    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", str(path)], capture_output=True,
                          text=True).stdout
    dlls = sorted({line.split(":", 1)[1].strip().lower() for line in dump.splitlines()
                   if "DLL Name:" in line})
    return len(data) - rsrc, dlls


def main():
    harness.setup()
    rows = []
    try:
        app = harness.App(source=LAUNCHER)
        java = app.add_java()
        off, cmd = start_to_java(app, java, {ITEMS.SHOW_SPLASH: "0"})
        on, _ = start_to_java(app, java, {ITEMS.SHOW_SPLASH: "1"})
        bare = bare_start(java, cmd)
        base = statistics.median(bare)
        rows += [("start to Java, bare starter", spread(bare)),
                 ("start to Java, splash off", spread(off)),
                 ("start to Java, splash on", spread(on)),
                 ("  ratio splash off (goal <= 1.25)", f"{statistics.median(off) / base:8.2f}"),
                 ("  ratio splash on (goal <= 1.5)", f"{statistics.median(on) / base:8.2f}")]
        cold, warm = version_runs(app)
        rows.append(("version runs cold / warm (goal 1 / 0)", f"{cold:8d} / {warm}"))
        release_runs, released, plain = release_file_starts()
        rows += [(f"version runs of {RUNS} cold starts, release file (goal 0)",
                  f"{release_runs:8d}"),
                 ("cold start to Java, release file", spread(released)),
                 ("cold start to Java, no release file", spread(plain))]
        bare_visible, bare_painted = bare_window_times()
        visible, painted = splash_times(app, java)
        slow_visible, slow_painted = splash_times(app, java, slow_version=True)
        rows += [("bare window visible / painted", f"{spread(bare_visible)} / "
                  f"{statistics.median(bare_painted):.1f} ms"),
                 ("splash visible / painted", f"{spread(visible)} / "
                  f"{statistics.median(painted):.1f} ms"),
                 ("  painted after visible, bare / splash",
                  f"{statistics.median(bare_painted) - statistics.median(bare_visible):8.1f} / "
                  f"{statistics.median(painted) - statistics.median(visible):.1f} ms"),
                 ("splash visible / painted, 2.5 s version run",
                  f"{spread(slow_visible)} / {statistics.median(slow_painted):.1f} ms")]
        scaled = scaled_splash_times()
        for percent, (shown, drawn) in scaled.items():
            rows.append((f"DPI-aware splash at {percent} % visible / painted",
                         f"{spread(shown)} / {statistics.median(drawn):.1f} ms"))
        rows.append(("  150 % against 100 %, painted (goal <= 1.05)",
                     f"{statistics.median(scaled[150][1]) / statistics.median(scaled[100][1]):8.2f}"))
        quits = quit_latency(app)
        ends = reaction(app, "end", ["sleep 300", "mark end", ("exit", 0)])
        shown = reaction(app, "shown", ["sleep 300", "window_marked App", "sleep 3000"],
                         items={ITEMS.EXIT_ON_APP_WINDOW: "1"})
        status = status_latency(app)
        rows += [("quit -> exit (goal median <= 10 ms, was <= 150)", spread(quits)),
                 ("Java end -> exit (goal median <= 10 ms)", spread(ends)),
                 ("window shown -> exit", spread(shown)),
                 ("status -> screen (goal median <= 15 ms)", spread(status))]
        # The Wine server gives up its file-change instance with the last
        # watch, which costs up to 20 ms at the launcher's end; on a desktop
        # something else usually keeps one.
        held = harness.hold_folder_watch("C:\\windows")
        try:
            held_quits = reaction(app, "quit", ["sleep 300", "mark quit", ("comm", "Q|"),
                                                "sleep 3000"])
            held_ends = reaction(app, "end", ["sleep 300", "mark end", ("exit", 0)])
        finally:
            held.kill()
            held.wait()
        rows += [("  quit -> exit, another folder watched", spread(held_quits)),
                 ("  Java end -> exit, another folder watched", spread(held_ends))]
        cpu, seconds, peak, _ = watching_cost(app)
        rows.append((f"CPU over a {seconds:.1f} s watch (goal < 1 %)",
                     f"{cpu:8d} ms = {100.0 * cpu / (seconds * 1000):.2f} % of one core"))
        busy_cpu, busy_seconds, _, writes = watching_cost(app, busy=True)
        rows.append((f"  the same, {writes / busy_seconds:.0f} other files/s changing",
                     f"{busy_cpu:8d} ms = {100.0 * busy_cpu / (busy_seconds * 1000):.2f} % "
                     f"of one core"))
        rows.append(("peak working set (Wine's own mappings included)", f"{peak / 1024:8.0f} KiB"))
        handed = second_start_times(app)
        rows += [("second start -> listener", spread(handed)),
                 ("  beyond the bare starter's start (goal <= 50 ms)",
                  f"{statistics.median(handed) - base:8.1f} ms")]
        restarts, bare_create = restart_times(app)
        rows += [("Java end -> restarted Java", spread(restarts)),
                 ("bare CreateProcess -> Java", spread(bare_create)),
                 ("  restart beyond a bare CreateProcess (goal <= 20 ms)",
                  f"{statistics.median(restarts) - statistics.median(bare_create):8.1f} ms")]
        app.close()
        # The package and its installer under Wine, in this session's prefix.
        rows += bench_package.rows()
    finally:
        harness.teardown()
    sizes = {}
    for name, goal in (("launcher.exe", 48), ("tevrin.exe", 16)):
        path = LAUNCHER if LAUNCHER and name == "launcher.exe" else harness.dist_dir() / name
        size, dlls = pe_size(path)
        sizes[name] = size
        missed = ", goal missed" if size > goal * 1024 else ""
        rows.append((f"{name} without resources (goal <= {goal} KiB)",
                     f"{size / 1024:8.1f} KiB{missed}; imports {', '.join(dlls)}"))
    # The kit needs no Wine: its builds on this machine, the JVM's start included.
    rows += bench_kit.rows()
    width = max(len(r[0]) for r in rows)
    for name, value in rows:
        print(f"{name:<{width}}  {value}")
    print(f"summary: splash off {statistics.median(off) / base:.2f}x, on "
          f"{statistics.median(on) / base:.2f}x a bare start; {cold}/{warm} version runs; cold "
          f"start {statistics.median(released):.0f} ms with a release file, "
          f"{statistics.median(plain):.0f} ms without; splash "
          f"painted {statistics.median(painted):.0f} ms (bare {statistics.median(bare_painted):.0f}"
          f"), {statistics.median(slow_painted):.0f} ms with a 2.5 s version run; quit "
          f"{statistics.median(quits):.0f}, end {statistics.median(ends):.0f}, status "
          f"{statistics.median(status):.0f} ms; watch {100.0 * cpu / (seconds * 1000):.2f} % CPU"
          f" ({100.0 * busy_cpu / (busy_seconds * 1000):.2f} % busy); second start "
          f"{statistics.median(handed):.0f} ms (bare start {base:.0f}), restart "
          f"{statistics.median(restarts):.0f} ms (bare CreateProcess "
          f"{statistics.median(bare_create):.0f});"
          f" {sizes['launcher.exe'] / 1024:.1f} + {sizes['tevrin.exe'] / 1024:.1f} KiB")


if __name__ == "__main__":
    main()
