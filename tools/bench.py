"""Prints the launcher's figures: start-up overhead against a bare starter,
version runs cold and warm, quit latency, the cost of watching, and the size
of the executables. Each timed figure is a median over repeated runs on this
machine, under Wine; run it with `make bench` (RUNS=n to change the count)."""

import os
import statistics
import struct
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "wine"))

import harness  # noqa: E402
from config_table import ITEMS  # noqa: E402

RUNS = int(os.environ.get("RUNS", "15"))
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


def watching_cost(app):
    java = app.add_java("watched", script=["sleep 10000"])
    result = app.run(env={"JAVA_HOME": java.home_win}, timeout=30)
    seconds = to_ms(field(result, "ended_at") - field(result, "started_at")) / 1000
    return field(result, "cpu_ms"), seconds, field(result, "peak_ws")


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
        app = harness.App()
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
        latency = quit_latency(app)
        rows.append(("quit latency (goal median <= 150 ms)", spread(latency)))
        cpu, seconds, peak = watching_cost(app)
        rows.append((f"CPU over a {seconds:.1f} s watch (goal < 1 %)",
                     f"{cpu:8d} ms = {100.0 * cpu / (seconds * 1000):.2f} % of one core"))
        rows.append(("peak working set (Wine's own mappings included)", f"{peak / 1024:8.0f} KiB"))
        app.close()
    finally:
        harness.teardown()
    sizes = {}
    for name, goal in (("launcher.exe", 48), ("tevrin.exe", 16)):
        size, dlls = pe_size(harness.dist_dir() / name)
        sizes[name] = size
        rows.append((f"{name} without resources (goal <= {goal} KiB)",
                     f"{size / 1024:8.1f} KiB; imports {', '.join(dlls)}"))
    width = max(len(r[0]) for r in rows)
    for name, value in rows:
        print(f"{name:<{width}}  {value}")
    print(f"summary: splash off {statistics.median(off) / base:.2f}x, on "
          f"{statistics.median(on) / base:.2f}x a bare start; {cold}/{warm} version runs; "
          f"cold start {statistics.median(released):.0f} ms with a release file, "
          f"{statistics.median(plain):.0f} ms without; quit "
          f"{statistics.median(latency):.0f} ms; watch {100.0 * cpu / (seconds * 1000):.2f} % CPU;"
          f" {sizes['launcher.exe'] / 1024:.1f} + {sizes['tevrin.exe'] / 1024:.1f} KiB")


if __name__ == "__main__":
    main()
