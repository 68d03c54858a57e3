"""The kit's figures: `build` of a launcher holding a 5 MB and a 100 MB jar,
the median of KIT_RUNS runs (5) of each, the JVM's start included, beside
`cp` of the same jar (the floor any build pays to write it); and the peak
resident memory of each build.
Part of `make bench`; alone: python3 tools/bench_kit.py."""

import os
import random
import shutil
import statistics
import subprocess
import sys
import time
import zipfile
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
RUNS = int(os.environ.get("KIT_RUNS", "5"))
JAR_SIZES_MB = (5, 100)
ENTRY_BYTES = 1 << 20
SCRIPT = REPO / "dist" / "strix-kit"
JAR = REPO / "build" / "java" / "strix-kit.jar"


def application_jar(path, megabytes):
    """A jar of megabytes 1 MiB entries that do not compress, as class files
    and resources of a real application mostly do not by much; stored, so
    the file is the size named."""
    rng = random.Random(megabytes)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as jar:
        jar.writestr("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\nMain-Class: app.Main\n")
        for i in range(megabytes):
            jar.writestr(f"app/data{i:03d}.bin", rng.randbytes(ENTRY_BYTES))


def timed(command, cwd):
    """Seconds of one run and its peak resident memory (KiB, the largest
    process of the run: the JVM, not the script before it)."""
    began = time.perf_counter()
    child = subprocess.Popen([str(c) for c in command], cwd=cwd, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - began
    child.returncode = os.waitstatus_to_exitcode(status)
    err = child.stderr.read()
    child.stderr.close()
    if child.returncode != 0:
        raise AssertionError(f"{command[0]} failed ({child.returncode}): {err.decode(errors='replace')}")
    return seconds, usage.ru_maxrss


def measure(command, cwd):
    runs = [timed(command, cwd) for _ in range(RUNS)]
    return statistics.median(r[0] for r in runs), max(r[1] for r in runs), runs


def spread(runs):
    times = [r[0] * 1000 for r in runs]
    return (f"{statistics.median(times):8.0f} ms  (min {min(times):.0f}, max {max(times):.0f}, "
            f"n={len(times)})")


def rows():
    for needed in (SCRIPT, JAR):
        if not needed.exists():
            raise AssertionError(f"{needed} is missing: make java first")
    work = REPO / "build" / "bench-kit"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    out = []
    try:
        # The JVM's start and the kit's fixed work: the usage, through the script
        # (which asks java its version first) and by java -jar.
        _, _, start_runs = measure([SCRIPT, "--help"], work)
        _, _, jar_start_runs = measure(["java", "-jar", JAR, "--help"], work)
        jvm_start = statistics.median(r[0] for r in start_runs)
        out += [("kit start, strix-kit --help", spread(start_runs)),
                ("kit start, java -jar strix-kit.jar --help", spread(jar_start_runs))]
        for mb in JAR_SIZES_MB:
            jar = work / f"app{mb}.jar"
            application_jar(jar, mb)
            ini = work / f"app{mb}.ini"
            ini.write_text(f"[launcher]\nmainClass = app.Main\njar = {jar.name}\n[splash]\n",
                           encoding="utf-8")
            floor, _, floor_runs = measure(["cp", jar, work / "copy.jar"], work)
            kit, kit_peak, kit_runs = measure([SCRIPT, "build", ini, "-o", work / "out.exe"], work)
            label = f"build, {mb} MB jar"
            out += [(f"cp of the {mb} MB jar (floor)", spread(floor_runs)),
                    (f"{label}, strix-kit (Java)", spread(kit_runs)),
                    (f"  peak resident memory (goal <= 160 MB)", f"{kit_peak / 1024:8.1f} MB")]
            if mb == JAR_SIZES_MB[0]:
                out.append((f"  goal <= 1000 ms", f"{kit * 1000:8.0f} ms"))
            else:
                goal = 2 * floor + jvm_start
                out.append((f"  goal <= 2 x floor + kit start = {goal * 1000:.0f} ms",
                            f"{kit * 1000:8.0f} ms"))
            (work / "copy.jar").unlink()
            jar.unlink()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return out


def main():
    found = rows()
    width = max(len(r[0]) for r in found)
    for name, value in found:
        print(f"{name:<{width}}  {value}")


if __name__ == "__main__":
    sys.exit(main())
