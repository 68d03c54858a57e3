"""The figures of `strix-kit package`: the package of a demo application
with a 40 MB runtime folder and a 5 MB jar against its parts run alone
(`build` of the same INI, `zip -r -1` of the same folder and `wixl` of the
same .wxs), the peak resident memory of the package run, and under Wine
`msiexec /i /qn` of the MSI against copying the folder. Part of `make
bench` (inside its Wine session); alone: python3 tools/bench_package.py."""

import random
import resource
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tests" / "wine"))
sys.path.insert(0, str(REPO / "tools"))

import bench_kit  # noqa: E402
import harness  # noqa: E402

APP_NAME = "Harbor Ledger"
VERSION = "1.2.0"
JAR_MB = 5
RUNTIME_MB = 40
# A runtime's shape: a few large files (the modules image, the VM), many
# small ones (legal notices, configuration); about half of its bytes
# compress, as a jlink image's do.
RUNTIME_LAYOUT = (("lib/modules", 24 << 20, 1), ("bin/server/jvm.dll", 8 << 20, 1),
                  ("bin/lib{:02d}.dll", 160 << 10, 40), ("lib/lib{:02d}.dat", 64 << 10, 20),
                  ("legal/java.base/NOTICE{:03d}.txt", 2 << 10, 120),
                  ("conf/security/policy{:02d}.txt", 4 << 10, 10))
BLOCK = 4096
MSI_INSTALL_RUNS = 3
PEAK_GOAL_MB = 200


def write_runtime_file(path, rng, size):
    """Blocks that alternate between noise and text that compresses, written
    as they are made: a child's peak memory counts from this process's own
    peak (the kernel starts it there), so the bench stays small."""
    text = (b"Copyright notice and license text of a runtime module. " * (BLOCK // 56 + 1))[:BLOCK]
    with open(path, "wb") as f:
        for offset in range(0, size, BLOCK):
            block = rng.randbytes(BLOCK) if rng.random() < 0.5 else text
            f.write(block[:size - offset])


def lay_out(work):
    """The demo's INI with its jar and runtime folder; the INI's path."""
    rng = random.Random(RUNTIME_MB)
    runtime = work / "runtime"
    for pattern, size, count in RUNTIME_LAYOUT:
        for i in range(count):
            path = runtime / pattern.format(i)
            path.parent.mkdir(parents=True, exist_ok=True)
            write_runtime_file(path, rng, size)
    for name in ("java.exe", "javaw.exe"):
        shutil.copyfile(harness.tools_dir() / "javad.exe", runtime / "bin" / name)
    (runtime / "release").write_text('JAVA_VERSION="17.0.9"\n')
    (work / "libs").mkdir()
    bench_kit.application_jar(work / "libs" / "harbor-ledger.jar", JAR_MB)
    (work / "README.txt").write_text("Harbor Ledger keeps the books of a small harbour.\n")
    ini = work / "harbor.ini"
    ini.write_text("[launcher]\n"
                   f"appName = {APP_NAME}\n"
                   "mainClass = harbor.Main\n"
                   "[splash]\n"
                   "[version]\n"
                   f"productName = {APP_NAME}\n"
                   f"productVersion = {VERSION}\n"
                   "companyName = Harbor Co\n"
                   "[package]\n"
                   "lib = libs/*.jar\n"
                   "files = README.txt\n"
                   "runtime = runtime\n"
                   "fileTypes = .hlg\n"
                   "fileTypeDescription = Harbor Ledger document\n", encoding="utf-8")
    return ini


def own_peak_kib():
    """This process's peak resident memory: no child's figure is below it."""
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss


def folder_megabytes(folder):
    return sum(p.stat().st_size for p in folder.rglob("*") if p.is_file()) / (1 << 20)


def wine_copy(source, target):
    """Seconds of one copy of a folder by Wine's xcopy, as a script would."""
    began = time.perf_counter()
    result = harness.run(r"C:\windows\system32\xcopy.exe",
                         cmdline=f'xcopy "{harness.to_win(source)}" "{harness.to_win(target)}" '
                                 "/e /i /q /y", timeout=300)
    seconds = time.perf_counter() - began
    if result.exit_code != 0:
        raise AssertionError(f"xcopy failed ({result.exit_code})")
    return seconds


def msi_install_times(msi, folder):
    """Seconds of msiexec /i /qn and of /x, per run, and of copying the app
    folder into the prefix with cp -r and with Wine's xcopy."""
    installs, removals, copies, xcopies = [], [], [], []
    target = harness.local_programs() / (APP_NAME + " copy")
    for _ in range(MSI_INSTALL_RUNS):
        began = time.perf_counter()
        code = harness.install(msi)
        installs.append(time.perf_counter() - began)
        if code != harness.ERROR_SUCCESS:
            raise AssertionError(f"msiexec /i ended with {code}")
        began = time.perf_counter()
        code = harness.uninstall(msi)
        removals.append(time.perf_counter() - began)
        if code != harness.ERROR_SUCCESS:
            raise AssertionError(f"msiexec /x ended with {code}")
        began = time.perf_counter()
        shutil.copytree(folder, target)
        copies.append(time.perf_counter() - began)
        shutil.rmtree(target)
        xcopies.append(wine_copy(folder, target))
        shutil.rmtree(target)
    return installs, removals, copies, xcopies


def seconds_spread(times):
    return (f"{statistics.median(times) * 1000:8.0f} ms  (min {min(times) * 1000:.0f}, "
            f"max {max(times) * 1000:.0f}, n={len(times)})")


def rows():
    harness.setup()
    if not shutil.which("wixl"):
        raise AssertionError("wixl is missing: make deps")
    work = REPO / "build" / "bench-package"
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    out = []
    try:
        ini = lay_out(work)
        dist = work / "out"
        kit = bench_kit.SCRIPT
        package, peak, package_runs = bench_kit.measure(
            [kit, "package", ini, "-o", dist], work)
        folder = dist / APP_NAME
        stem = f"{APP_NAME}-{VERSION}"
        msi, wxs = dist / (stem + ".msi"), dist / (stem + ".wxs")
        size = folder_megabytes(folder)
        # The same launcher by build: the INI without its [package] section.
        alone = work / "harbor-build.ini"
        alone.write_text(ini.read_text(encoding="utf-8").split("[package]")[0], encoding="utf-8")
        build, build_peak, build_runs = bench_kit.measure(
            [kit, "build", alone, "-o", work / "alone.exe"], work)
        zipped, _, zip_runs = bench_kit.measure(
            ["zip", "-r", "-1", "-q", work / "alone.zip", APP_NAME], dist)
        (work / "alone.zip").unlink()
        wixl, wixl_peak, wixl_runs = bench_kit.measure(
            ["wixl", "-o", work / "alone.msi", wxs.name], dist)
        parts = build + zipped + wixl
        out += [(f"package, {size:.0f} MB app folder ({RUNTIME_MB} MB runtime, {JAR_MB} MB jar)",
                 bench_kit.spread(package_runs)),
                ("  build alone", bench_kit.spread(build_runs)),
                ("  zip -r -1 of the folder alone", bench_kit.spread(zip_runs)),
                ("  wixl of the .wxs alone", bench_kit.spread(wixl_runs)),
                ("  package against the sum of the parts (goal <= 1.0)",
                 f"{package / parts:8.2f}  ({package * 1000:.0f} / {parts * 1000:.0f} ms)"),
                (f"  peak resident memory (goal <= {PEAK_GOAL_MB} MB)",
                 f"{peak / 1024:8.1f} MB (the largest process; wixl alone {wixl_peak / 1024:.1f}"
                 f" MB, build alone {build_peak / 1024:.1f} MB; the floor, this bench's own "
                 f"peak: {own_peak_kib() / 1024:.1f} MB)"),
                ("  MSI / zip size", f"{msi.stat().st_size / (1 << 20):8.1f} MB / "
                 f"{(dist / (stem + '.zip')).stat().st_size / (1 << 20):.1f} MB")]
        installs, removals, copies, xcopies = msi_install_times(msi, folder)
        out += [("msiexec /i /qn of that MSI under Wine", seconds_spread(installs)),
                ("  msiexec /x /qn", seconds_spread(removals)),
                ("  copying the folder, cp -r", seconds_spread(copies)),
                ("  copying the folder, Wine's xcopy /e", seconds_spread(xcopies)),
                ("  msiexec /i against xcopy",
                 f"{statistics.median(installs) / statistics.median(xcopies):8.2f}")]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return out


def main():
    try:
        found = rows()
    finally:
        harness.teardown()
    width = max(len(r[0]) for r in found)
    for name, value in found:
        print(f"{name:<{width}}  {value}")


if __name__ == "__main__":
    sys.exit(main())
